// tests/game/ghosts/ghost_graph_test.cpp
#include "game/ghosts/ghost_graph.h"

#include "engine/nrbf/reader.h"
#include "engine/nrbf/writer.h"
#include "tests/game/ghosts/ghost_variants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace engine::nrbf;
using ghost_variants::Variant;

namespace {

// Checks that GhostGraph turns a run into .NET binary serialization records and back without loss.
// Encoded bytes are compared with a test builder and with the general graph writer. Decoding is
// then given many valid layouts, which must yield the same samples, and graphs spoiled in one
// respect, which must yield an error and no samples. run() derives its coordinates from the index,
// so samples swapped, lost or repeated show up in a comparison.
std::vector<PositionAndRotation> run(std::size_t n) {
    std::vector<PositionAndRotation> out;
    for (std::size_t k = 0; k < n; ++k) {
        const float f = static_cast<float>(k);
        out.emplace_back(SerializableVector3(f * 1.5f, -f, 1e-3f * f), SerializableQuaternion(0.5f, -0.25f, f, 1.0f / (f + 1)));
    }
    return out;
}

} // namespace

TEST(GhostGraph, SamplesConvertFromAndToEngineTypes) {
    const engine::Quat q = engine::angleAxis(30, {0, 1, 0});
    const PositionAndRotation s(engine::Vec3(1, 2, 3), q);
    EXPECT_EQ(static_cast<engine::Vec3>(s.position), engine::Vec3(1, 2, 3));
    const engine::Quat back = s.rotation;
    // Components are compared exactly and one by one, because the conversion has to copy the
    // values and not normalise them again.
    EXPECT_EQ(back.x, q.x);
    EXPECT_EQ(back.y, q.y);
    EXPECT_EQ(back.z, q.z);
    EXPECT_EQ(back.w, q.w);
}

TEST(GhostGraph, EncodedRunsDecodeToTheSameSamples) {
    // Zero is included because an empty run has no sample record at all, yet still has to decode
    // as a success.
    for (std::size_t n : {0u, 1u, 3u, 10001u}) {
        const auto samples = run(n);
        GhostGraph::Decoded d = GhostGraph::decode(GhostGraph::encode(samples));
        ASSERT_TRUE(d.ok()) << n << ": " << d.error;
        EXPECT_EQ(d.samples, samples) << n;
    }
}

TEST(GhostGraph, WritesTheStandardLayout) {
    // The counts cover a run with no samples, one where the sample classes are written out once,
    // and one where later samples reuse the metadata of the first.
    for (std::size_t n : {0u, 1u, 4u}) {
        const auto samples = run(n);
        EXPECT_EQ(GhostGraph::encode(samples), ghost_variants::build(samples, Variant{})) << n;
    }
}

// The direct encoder and the general writer over the same graph must agree byte for byte.
TEST(GhostGraph, EncodingMatchesTheGeneralWriter) {
    for (std::size_t n : {0u, 1u, 2u, 7u, 300u}) {
        const auto samples = run(n);
        WriteResult w = writeGraph(GhostGraph::toGraph(samples));
        ASSERT_TRUE(w.ok()) << w.error;
        EXPECT_EQ(GhostGraph::encode(samples), w.bytes) << n;
    }
}

TEST(GhostGraph, CapacityAboveTheCountIsWrittenAsTrailingNulls) {
    const auto samples = run(3);
    // Capacity 300 over three samples leaves 297 empty slots, like a .NET list that has grown
    // beyond its count.
    const Graph g = GhostGraph::toGraph(samples, 300);
    WriteResult w = writeGraph(g);
    ASSERT_TRUE(w.ok()) << w.error;
    ReadResult r = readGraph(w.bytes);
    ASSERT_TRUE(r.ok()) << r.error;
    const Object& root = r.graph.objects[static_cast<std::size_t>(r.graph.root)];
    // elementCount gives the length of the array with its nulls counted singly, even when they are
    // stored as one run.
    EXPECT_EQ(r.graph.elementCount(*r.graph.target(*r.graph.member(root, "_items"))), 300u);
    // Decoding stops at _size, so the empty slots don't become samples.
    GhostGraph::Decoded d = GhostGraph::fromGraph(r.graph);
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.samples, samples);
}

TEST(GhostGraph, ReadsEveryValidLayout) {
    // Starts from the default layout and changes only what `f` touches, so a failing name points
    // at the feature that broke.
    auto with = [](const char* name, const std::function<void(Variant&)>& f) {
        Variant v;
        v.name = name;
        f(v);
        return v;
    };
    // Trailing nulls can be written singly, as runs with a one-byte count, or as one long run. 600
    // nulls need at least three of the one-byte runs, since such a count ends at 255.
    const std::vector<Variant> variants = {
        with("full metadata every time", [](Variant& v) { v.reuseMetadata = false; }),
        with("samples inline in the array", [](Variant& v) { v.samplesAfterArray = false; }),
        with("one trailing null", [](Variant& v) { v.extraCapacity = 1; v.nulls = Variant::Nulls::Single; }),
        with("trailing nulls one by one", [](Variant& v) { v.extraCapacity = 5; v.nulls = Variant::Nulls::Single; }),
        with("trailing nulls as 256 runs", [](Variant& v) { v.extraCapacity = 600; v.nulls = Variant::Nulls::Runs256; }),
        with("trailing nulls as one run", [](Variant& v) { v.extraCapacity = 1000; v.nulls = Variant::Nulls::Run; }),
        with("library before the first sample", [](Variant& v) { v.library = Variant::Library::BeforeFirstSample; }),
        with("library inside the array",
             [](Variant& v) { v.library = Variant::Library::InsideArray; v.samplesAfterArray = false; }),
        with("no member types", [](Variant& v) { v.untyped = true; v.extraCapacity = 2; }),
        with("values behind references", [](Variant& v) { v.valuesByReference = true; }),
        with("members in another order", [](Variant& v) { v.swappedMembers = true; }),
        with("list after everything", [](Variant& v) { v.listLast = true; }),
        with("negative ids for inline values", [](Variant& v) { v.standardIds = false; }),
        with("any version", [](Variant& v) { v.versionExtra = 12345; }),
        with("array in place in the list", [](Variant& v) { v.arrayInList = true; v.extraCapacity = 3; }),
        with("array and samples in place", [](Variant& v) { v.arrayInList = true; v.samplesAfterArray = false; }),
        with("all at once", [](Variant& v) {
            // Combines options that pass on their own, to catch a reader that handles them only
            // one at a time.
            v.reuseMetadata = false;
            v.untyped = true;
            v.valuesByReference = true;
            v.swappedMembers = true;
            v.listLast = true;
            v.library = Variant::Library::BeforeFirstSample;
            v.extraCapacity = 300;
        }),
    };
    for (const Variant& v : variants) {
        // With no samples several layouts have nothing to attach their metadata to, and with one
        // sample there is nothing to reuse, so both are tried besides a longer run.
        for (std::size_t n : {0u, 1u, 5u}) {
            const auto samples = run(n);
            GhostGraph::Decoded d = GhostGraph::decode(ghost_variants::build(samples, v));
            ASSERT_TRUE(d.ok()) << v.name << " with " << n << ": " << d.error;
            EXPECT_EQ(d.samples, samples) << v.name << " with " << n;
        }
    }
}

namespace {

// The graph of three samples with capacity 5 (entries: three samples, a run of two nulls), spoiled by `spoil`; objects: 0 list, 1 array, then
// per sample the sample, its position, its rotation.
GhostGraph::Decoded spoiled(const std::function<void(Graph&)>& spoil, std::size_t capacity = 5) {
    // Sample k is object 2 + 3k, with its position and rotation right after it: object 6 is the
    // position of sample 1 and object 10 the rotation of sample 2.
    Graph g = GhostGraph::toGraph(run(3), capacity);
    spoil(g);
    WriteResult w = writeGraph(g);
    // The spoiled graph still has to be writable. That way the refusal comes from the check of the
    // content and not from broken records.
    EXPECT_TRUE(w.ok()) << w.error;
    return GhostGraph::decode(w.bytes);
}

// The name has to exist in the object, since the lookup result is dereferenced unchecked. Casting
// const away is allowed because `g` itself is not const.
Value& member(Graph& g, std::size_t object, const char* name) {
    return const_cast<Value&>(*g.member(g.objects[object], name));
}

} // namespace

TEST(GhostGraph, RefusesGraphsThatAreNotAGhostRun) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<void(Graph&)> spoil;
        const char* reason;
    };
    // With five slots and three samples, a _size of 6 is the first value past the array, while 4
    // still fits but reaches the null in slot 3. Classes are numbered 0 list, 1 sample, 2 position
    // and 3 rotation.
    const std::vector<Case> cases = {
        {"negative _size", [](Graph& g) { member(g, 0, "_size") = Value::int32(-1); }, "negative"},
        {"_size beyond the array", [](Graph& g) { member(g, 0, "_size") = Value::int32(6); }, "beyond the array"},
        {"null slot below _size", [](Graph& g) { member(g, 0, "_size") = Value::int32(4); }, "slot 3 below _size is null"},
        {"slot holding the list itself", [](Graph& g) { g.values[g.objects[1].first + 1] = Value::object(0, false); },
         "slot 1 holds an object of class System.Collections.Generic.List"},
        {"slot holding the array", [](Graph& g) { g.values[g.objects[1].first] = Value::object(1, false); },
         "slot 0 holds an array"},
        {"slot holding a position", [](Graph& g) { g.values[g.objects[1].first + 2] = Value::object(3, false); },
         "not a PositionAndRotation"},
        {"sample of another library",
         [](Graph& g) {
             // The class keeps its name and only its library changes, so a match by name alone
             // would wrongly accept it.
             g.addLibrary(9, "Other");
             g.classes[1].library = 1;
         },
         "not a PositionAndRotation"},
        {"NaN coordinate", [nan](Graph& g) { member(g, 6, "y") = Value::single(nan); }, "non-finite"},
        {"infinite rotation", [inf](Graph& g) { member(g, 10, "w") = Value::single(-inf); }, "non-finite"},
        {"coordinate of the wrong type",
         [](Graph& g) {
             // The member type belongs to the class, so the x of all three positions (objects 3, 6
             // and 9) has to change with it, or values and declared type would disagree.
             g.classes[2].memberTypes[0].primitive = PrimitiveType::Double;
             member(g, 3, "x") = Value::primitive(PrimitiveType::Double, 0);
             member(g, 6, "x") = Value::primitive(PrimitiveType::Double, 0);
             member(g, 9, "x") = Value::primitive(PrimitiveType::Double, 0);
         },
         "not a Single"},
        {"missing coordinate", [](Graph& g) { g.classes[3].memberNames[3] = std::string(1, 'v'); }, "member w"},
        {"_size of the wrong type",
         [](Graph& g) {
             // The value is still the correct count of 3; the width alone makes it unacceptable.
             g.classes[0].memberTypes[1].primitive = PrimitiveType::Int64;
             member(g, 0, "_size") = Value::primitive(PrimitiveType::Int64, 3);
         },
         "_size"},
        {"no position", [](Graph& g) { member(g, 2, "position") = Value::null(); }, "no SerializableVector3"},
        {"rotation in the position", [](Graph& g) { member(g, 2, "position") = Value::object(4, false); },
         "no SerializableVector3"},
        {"root of another class", [](Graph& g) { g.classes[0].name = "System.Collections.Generic.List`1[[Other]]"; },
         "root"},
        {"array of another element type", [](Graph& g) { g.arrays[0].elementType.className = "Other"; }, "_items"},
        {"no _items", [](Graph& g) { member(g, 0, "_items") = Value::null(); }, "_items"},
    };
    for (const Case& c : cases) {
        GhostGraph::Decoded d = spoiled(c.spoil);
        EXPECT_FALSE(d.ok()) << c.name;
        // Samples decoded before the fault was found must not be handed out.
        EXPECT_TRUE(d.samples.empty()) << c.name;
        // Looking for the reason makes sure the graph was refused for the intended fault and not
        // for some other one.
        EXPECT_NE(d.error.find(c.reason), std::string::npos) << c.name << ": " << d.error;
    }
}

TEST(GhostGraph, SlotsFromSizeOnAreIgnored) {
    GhostGraph::Decoded d = spoiled([](Graph& g) {
        member(g, 0, "_size") = Value::int32(2);
        // Capacity 4 leaves a single null after the samples, so this entry is exactly slot 3. With
        // the default of 5 the entry would stand for two nulls, and replacing it would shorten the
        // array.
        g.values[g.objects[1].first + 3] = Value::object(0, false); // a foreign object past _size
    }, 4);
    ASSERT_TRUE(d.ok()) << d.error;
    auto expected = run(3);
    // With _size 2 the third sample is dropped too, although it is valid and sits in slot 2.
    expected.pop_back();
    EXPECT_EQ(d.samples, expected);
}

TEST(GhostGraph, AHugeSizeOverNullsIsRefusedWithoutAllocatingIt) {
    // _size claims two billion samples over an array of two billion nulls.
    RecordWriter h;
    // The stream is put together record by record, so a tiny input can claim an enormous array.
    h.header(1);
    h.library(2, std::string(GhostGraph::LIBRARY_NAME));
    ClassInfo list;
    list.name = std::string(GhostGraph::LIST_CLASS_NAME);
    list.memberNames = {"_items", "_size", "_version"};
    list.memberTypes = {ghost_variants::gameClass("PositionAndRotation[]"), ghost_variants::prim(PrimitiveType::Int32),
                        ghost_variants::prim(PrimitiveType::Int32)};
    h.systemClassWithMembersAndTypes(1, list);
    // Points ahead to object 3, the array, which is written only after the list.
    h.memberReference(3);
    // This is _size, and it equals the array length below, so the check against the array's end
    // passes and can't be what refuses the run.
    h.i32(0x7fffffff);
    h.i32(0);
    h.binaryArray(3, ArrayShape::Single, {0x7fffffff}, {}, ghost_variants::gameClass("PositionAndRotation"));
    // One short record stands for all 2147483647 nulls, so the input stays small however large the
    // claim is.
    h.objectNullMultiple(0x7fffffff);
    h.messageEnd();
    GhostGraph::Decoded d = GhostGraph::decode(h.bytes());
    EXPECT_FALSE(d.ok());
    // The refusal comes at slot 0. A decoder that first made room for _size samples would ask for
    // about 60 GB, at seven 4-byte floats each.
    EXPECT_NE(d.error.find("slot 0 below _size is null"), std::string::npos) << d.error;
}
