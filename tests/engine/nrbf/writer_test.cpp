// tests/engine/nrbf/writer_test.cpp
#include "engine/nrbf/reader.h"
#include "engine/nrbf/record_writer.h"
#include "engine/nrbf/writer.h"
#include "member_types.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine::nrbf;

namespace {

using nrbf_test::of;
using nrbf_test::prim;

// The library argument is an index into the graph's libraries, not a library id, and -1 marks a
// class that has none. Names and types run in parallel: slot i of an object takes name i and type
// i.
ClassInfo cls(std::string name, std::int32_t library, std::vector<std::string> members, std::vector<MemberType> types) {
    ClassInfo c;
    c.name = std::move(name);
    c.library = library;
    c.memberNames = std::move(members);
    c.memberTypes = std::move(types);
    return c;
}

// A graph with every kind of object and value: typed and untyped classes, metadata used twice, an
// inline value, a forward and a backward reference, a shared string, arrays with null runs.
Graph richGraph() {
    Graph g;
    g.addLibrary(5, "Game, Version=1.0.0.0");
    const auto node = g.addClass(cls("Node", 0, {"label", "next", "weight", "extra"},
                                     {of(BinaryType::String), of(BinaryType::Class, "Node", 0), prim(PrimitiveType::Double),
                                      of(BinaryType::Object)}));
    // An untyped class lists names without types, so typed is switched off by hand and the values
    // alone say what they hold.
    ClassInfo loose = cls("Loose", -1, {"a", "b"}, {});
    loose.typed = false;
    const auto looseClass = g.addClass(std::move(loose));
    // Object indices: 0 root, 1 second node, 2 string, 3 array, 4 loose.
    g.root = g.addClassObject(1, node, {Value::object(2, true), Value::object(1, false),
                                        Value::primitive(PrimitiveType::Double, 0x3FF0000000000000u), Value::object(3, true)});
    // The root holds the string inline and refers to this node before it is written, while this
    // node points back at both, so the graph has a cycle and a shared string. Values name objects
    // by index; the first argument here is the id.
    g.addClassObject(2, node, {Value::object(2, false), Value::object(0, false), Value::primitive(PrimitiveType::Double, 0), Value::null()});
    g.addStringObject(3, "shared");
    ArrayInfo arr;
    arr.elementType = of(BinaryType::Object);
    arr.lengths = {400};
    // The entries must fill the declared length: 1 + 1 + 3 + 1 + 394 = 400. A null run is one
    // value that covers many elements.
    g.addArrayObject(4, arr, {Value::int32(-7), Value::null(), Value::nullRun(3), Value::object(4, true), Value::nullRun(394)});
    // The ids jump from 4 to 6 and leave 5 to the library, so this object has index 4 but id 6.
    g.addClassObject(6, looseClass, {Value::single(2.5f), Value::object(1, false)});
    return g;
}

} // namespace

TEST(NrbfWriter, WritesTheStandardByteLayout) {
    Graph g;
    g.addLibrary(2, "Lib");
    const auto c = g.addClass(cls("C", 0, {"v"}, {prim(PrimitiveType::Int32)}));
    g.root = g.addClassObject(1, c, {Value::int32(42)});
    // Fixed bytes catch a mistake that the writer shares with the reader or with RecordWriter,
    // which the tests below would let through.
    const std::vector<std::uint8_t> expected = {
        0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0x0C, 2, 0, 0, 0, 3, 'L', 'i', 'b',
        0x05, 1, 0, 0, 0, 1, 'C', 1, 0, 0, 0, 1, 'v', 0x00, 0x08, 2, 0, 0, 0, 0x2A, 0, 0, 0, 0x0B,
    };
    WriteResult w = writeGraph(g);
    ASSERT_TRUE(w.ok()) << w.error;
    EXPECT_EQ(w.bytes, expected);
}

TEST(NrbfWriter, OutputReadsBackToTheSameGraph) {
    const Graph g = richGraph();
    WriteResult w = writeGraph(g);
    ASSERT_TRUE(w.ok()) << w.error;
    ReadResult r = readGraph(w.bytes);
    ASSERT_TRUE(r.ok()) << r.error;
    const Graph& back = r.graph;

    ASSERT_EQ(back.objects.size(), g.objects.size());
    // Objects are paired by id because reading may number them differently: the string has index 2
    // here, but it is written inside the root, ahead of the node with index 1.
    for (const Object& o : g.objects) {
        const Object* b = nullptr;
        for (const Object& x : back.objects)
            if (x.id == o.id) b = &x;
        ASSERT_NE(b, nullptr) << o.id;
        EXPECT_EQ(b->kind, o.kind) << o.id;
        EXPECT_EQ(back.elementCount(*b), g.elementCount(o)) << o.id;
        // Strings and arrays are held to kind and element count only. The array must still count
        // 400 elements, however its nulls are split into runs.
        if (o.kind != Object::Kind::Class) continue;
        EXPECT_EQ(back.classOf(*b).name, g.classOf(o).name);
        EXPECT_EQ(back.classOf(*b).typed, g.classOf(o).typed);
        for (std::uint32_t i = 0; i < o.count; ++i) {
            const Value& want = g.values[o.first + i];
            const Value& got = back.values[b->first + i];
            ASSERT_EQ(got.kind, want.kind) << o.id << "." << i;
            if (want.isObject()) {
                // Indices may differ between the two graphs, so references are compared by the id
                // of the object they lead to.
                EXPECT_EQ(back.target(got)->id, g.target(want)->id) << o.id << "." << i;
            } else {
                EXPECT_EQ(got.type, want.type);
                // Raw bits are compared, so a floating-point value must survive exactly, with no
                // tolerance.
                EXPECT_EQ(got.bits, want.bits);
            }
        }
    }
    const Object& root = back.objects[static_cast<std::size_t>(back.root)];
    EXPECT_EQ(root.id, 1);
    EXPECT_EQ(back.libraries[0].id, 5);
    // Writing what was read gives the same bytes.
    WriteResult again = writeGraph(back);
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(again.bytes, w.bytes);
}

TEST(NrbfWriter, ReusesMetadataAndMergesNulls) {
    Graph g;
    ClassInfo point = cls("P", -1, {"x"}, {prim(PrimitiveType::Int32)});
    const auto p = g.addClass(point);
    ArrayInfo arr;
    arr.elementType = of(BinaryType::SystemClass, "P");
    arr.shape = ArrayShape::SingleOffset;
    arr.lengths = {300};
    arr.lowerBounds = {0};
    // The array is added first, so its entries use indices that the next two calls will fill:
    // index 1 becomes id 2 and index 2 becomes id 3. Two objects and 298 nulls make up the length
    // of 300.
    std::vector<Value> entries = {Value::object(1, false), Value::object(2, true)};
    for (int i = 0; i < 298; ++i) entries.push_back(Value::null());
    g.root = g.addArrayObject(1, arr, entries);
    g.addClassObject(2, p, {Value::int32(1)});
    g.addClassObject(3, p, {Value::int32(2)});
    WriteResult w = writeGraph(g);
    ASSERT_TRUE(w.ok()) << w.error;

    RecordWriter expected;
    expected.header(1);
    expected.binaryArray(1, ArrayShape::SingleOffset, {300}, {0}, of(BinaryType::SystemClass, "P"));
    expected.memberReference(2);
    // Id 3 is inline in the array and so is written before id 2, though it was added later. Being
    // the first of its class, it carries the names and types.
    expected.systemClassWithMembersAndTypes(3, point);
    expected.i32(2);
    // The 298 separate null entries must come out as one record.
    expected.objectNullMultiple(298);
    // Id 2 is only referenced in the array, so it follows the array and borrows its metadata from
    // id 3.
    expected.classWithId(2, 3);
    expected.i32(1);
    expected.messageEnd();
    EXPECT_EQ(w.bytes, expected.bytes());
}

TEST(NrbfWriter, RefusesGraphsThatDoNotFitTheirTypes) {
    // Each spoil function makes one edit to a graph that the round-trip test shows to be writable,
    // so a refusal can be put down to that edit.
    struct Case {
        const char* name;
        std::function<void(Graph&)> spoil;
    };
    // Offsets from objects[0].first pick the root's slots: 0 is label, 1 is next, 2 is weight, 3
    // is extra. A run of 2 in slot 3 covers two elements where a member has room for one.
    const std::vector<Case> cases = {
        {"no root", [](Graph& g) { g.root = -1; }},
        {"root with a negative id", [](Graph& g) { g.objects[0].id = -1; }},
        {"single in an Double member", [](Graph& g) { g.values[g.objects[0].first + 2] = Value::single(1); }},
        {"class in a string member", [](Graph& g) { g.values[g.objects[0].first + 0] = Value::object(1, false); }},
        {"string in a class member", [](Graph& g) { g.values[g.objects[0].first + 1] = Value::object(2, false); }},
        {"boxed primitive in a class member", [](Graph& g) { g.values[g.objects[0].first + 1] = Value::int32(1); }},
        {"null run in a member", [](Graph& g) { g.values[g.objects[0].first + 3] = Value::nullRun(2); }},
        {"dangling object index", [](Graph& g) { g.values[g.objects[0].first + 1] = Value::object(99, false); }},
        {"entries short of the length", [](Graph& g) { g.arrays[0].lengths = {401}; }},
        {"referenced object with a negative id", [](Graph& g) { g.objects[1].id = -2; }},
        {"missing library", [](Graph& g) { g.libraries.clear(); }},
    };
    for (const Case& c : cases) {
        // A fresh graph for each case keeps the edits from piling up.
        Graph g = richGraph();
        c.spoil(g);
        WriteResult w = writeGraph(g);
        EXPECT_FALSE(w.ok()) << c.name;
        EXPECT_FALSE(w.error.empty()) << c.name;
    }
}

TEST(NrbfWriter, RefusesInlineChainsDeeperThanReadersAccept) {
    Graph g;
    ClassInfo box = cls("Box", -1, {"inner"}, {of(BinaryType::SystemClass, "Box")});
    const auto b = g.addClass(box);
    // With N for MAX_NESTING, the loop makes N + 2 objects joined by N + 1 inline links, one more
    // than is allowed. Object i has id i + 1 and holds object i + 1; the last holds null.
    const int depth = MAX_NESTING + 1;
    for (int i = 0; i <= depth; ++i)
        g.addClassObject(i + 1, b, {i < depth ? Value::object(i + 1, true) : Value::null()});
    g.root = 0;
    EXPECT_FALSE(writeGraph(g).ok());
    // Each object has a single value, so values[i] is the member of object i. Clearing this one
    // cuts the last link and leaves exactly MAX_NESTING of them.
    g.values[static_cast<std::size_t>(depth - 1)] = Value::null(); // one level less
    WriteResult w = writeGraph(g);
    ASSERT_TRUE(w.ok()) << w.error;
    // The reader must accept the deepest chain that the writer lets through.
    EXPECT_TRUE(readGraph(w.bytes).ok());
}
