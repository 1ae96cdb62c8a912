/*
 * Turns a run of ghost samples into the bytes of a ghost file and back, as a serialized list
 * object with its classes, array and references. Writing has two routes, an object graph from
 * `toGraph` and bytes laid out directly by `encode`, and both take their class layouts from the
 * same small builder functions. Reading has one route: `decode` parses bytes into a graph, and
 * `fromGraph` has a `Decoder` check it and copy out plain samples. The object ids and member order
 * in the two writing routes must stay in step, so a change to one needs the same change in the
 * other.
 */
#include "game/ghosts/ghost_graph.h"

#include "engine/nrbf/reader.h"
#include "engine/nrbf/record_writer.h"

#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>

namespace GhostGraph {
namespace {

using namespace engine::nrbf;

// This is the id in the written stream. In a graph the same library is reached by index 0, which
// is why `toGraph` passes 0 to the class builders and `encode` passes this constant.
constexpr std::int32_t LIBRARY_ID = 2;
static_assert(std::endian::native == std::endian::little, "values are copied as little-endian");

// Class records name their library: by index in a Graph, by id in the written stream.
MemberType gameClass(std::string_view name, std::int32_t library) {
    MemberType t;
    t.binaryType = BinaryType::Class;
    t.className = std::string(name);
    t.library = library;
    return t;
}

MemberType primitiveType(PrimitiveType p) {
    MemberType t;
    t.binaryType = BinaryType::Primitive;
    t.primitive = p;
    return t;
}

// Describes a class whose members are all Single. The order of `members` is also the order in
// which both writing routes emit the values, so reordering a list here means reordering those
// loops too.
ClassInfo floats(std::string_view name, std::initializer_list<const char*> members, std::int32_t library) {
    ClassInfo c;
    c.name = std::string(name);
    c.library = library;
    for (const char* m : members) {
        c.memberNames.emplace_back(m);
        c.memberTypes.push_back(primitiveType(PrimitiveType::Single));
    }
    return c;
}

ClassInfo vectorClass(std::int32_t library) { return floats("SerializableVector3", {"x", "y", "z"}, library); }
ClassInfo quaternionClass(std::int32_t library) {
    return floats("SerializableQuaternion", {"x", "y", "z", "w"}, library);
}

// `library` names only the home of the element type of `_items`. The list is itself a system
// class, so its own library field is left unset; the decoder refuses a root that belongs to any
// library.
ClassInfo listClass(std::int32_t library) {
    ClassInfo list;
    list.name = std::string(LIST_CLASS_NAME);
    list.memberNames = {"_items", "_size", "_version"};
    list.memberTypes = {gameClass("PositionAndRotation[]", library), primitiveType(PrimitiveType::Int32),
                        primitiveType(PrimitiveType::Int32)};
    return list;
}

ClassInfo sampleClass(std::int32_t library) {
    ClassInfo sample;
    sample.name = "PositionAndRotation";
    sample.library = library;
    sample.memberNames = {"position", "rotation"};
    sample.memberTypes = {gameClass("SerializableVector3", library), gameClass("SerializableQuaternion", library)};
    return sample;
}

// Fixed-size records straight into reserved room; the per-sample records are most of a ghost file.
class Put {
public:
    // Nothing here checks bounds: `at` must point to room for exactly the records that follow.
    // `encode` finishes with each `Put` before it calls the writer again, so the pointer is not
    // used after the buffer may have moved.
    explicit Put(std::uint8_t* at) : p_(at) {}
    void u8(std::uint8_t v) { *p_++ = v; }
    void i32(std::int32_t v) {
        std::memcpy(p_, &v, 4);
        p_ += 4;
    }
    void single(float v) {
        std::memcpy(p_, &v, 4);
        p_ += 4;
    }
    void reference(std::int32_t id) {
        u8(static_cast<std::uint8_t>(RecordType::MemberReference));
        i32(id);
    }
    void classWithId(std::int32_t id, std::int32_t metadataId) {
        u8(static_cast<std::uint8_t>(RecordType::ClassWithId));
        i32(id);
        i32(metadataId);
    }
private:
    std::uint8_t* p_;
};

// One type byte and a four-byte id, as `Put::reference` writes them; `CLASS_WITH_ID_BYTES` adds a
// second id to reach 9. These sizes must change together with the `Put` methods.
constexpr std::size_t REFERENCE_BYTES = 5;
constexpr std::size_t CLASS_WITH_ID_BYTES = 9;
// Three records (sample, position, rotation) and seven floats: 3 * 9 + 7 * 4 = 55 bytes.
constexpr std::size_t SAMPLE_BYTES = 3 * CLASS_WITH_ID_BYTES + 7 * 4;

// Where the members of an expected class sit, found once per class metadata rather than per sample.
class Shapes {
public:
    struct Shape {
        bool checked = false;
        bool matches = false; // the class name and library are the expected ones
        int missing = -1;     // the first expected member it lacks, or -1
        // Position of each expected member within the stored class, usable only when `missing` is
        // -1. Four entries are enough for the largest expected class, the quaternion; a longer
        // member list needs a larger array.
        int at[4] = {};
    };
    // Holds one entry per class in the graph, filled on first use. The graph and the name strings
    // are not copied, so they must outlive this object.
    Shapes(const Graph& g, std::string_view className, std::initializer_list<const char*> members)
        : g_(g), className_(className), members_(members), shapes_(g.classes.size()) {}

    // `classIndex` must come from an object of kind Class, since it is used as an index without a
    // check. The returned reference stays valid because `shapes_` is never resized after
    // construction.
    const Shape& of(std::int32_t classIndex) {
        const auto u = static_cast<std::size_t>(classIndex);
        Shape& s = shapes_[u];
        if (!s.checked) {
            s.checked = true;
            const ClassInfo& c = g_.classes[u];
            // The sign test has to come before the lookup: a system class has a negative library,
            // which is no index into `libraries`.
            s.matches = c.name == className_ && c.library >= 0 &&
                        g_.libraries[static_cast<std::size_t>(c.library)].name == LIBRARY_NAME;
            for (std::size_t i = 0; i < members_.size() && s.missing < 0; ++i) {
                s.at[i] = c.memberIndex(members_[i]);
                if (s.at[i] < 0) s.missing = static_cast<int>(i);
            }
        }
        return s;
    }
    [[nodiscard]] std::string_view className() const { return className_; }
    [[nodiscard]] const char* member(int i) const { return members_[static_cast<std::size_t>(i)]; }
    [[nodiscard]] std::size_t size() const { return members_.size(); }

private:
    const Graph& g_;
    std::string_view className_;
    std::vector<const char*> members_;
    std::vector<Shape> shapes_;
};

class Decoder {
public:
    explicit Decoder(const Graph& g)
        : g_(g), samples_(g, "PositionAndRotation", {"position", "rotation"}),
          vectors_(g, "SerializableVector3", {"x", "y", "z"}),
          quaternions_(g, "SerializableQuaternion", {"x", "y", "z", "w"}) {}

    // Samples decoded before a failure are dropped, so a caller gets either the whole run or none
    // of it.
    Decoded run() {
        Decoded d;
        if (!decode(d.samples)) {
            d.samples.clear();
            d.error = error_;
        }
        return d;
    }

private:
    const Graph& g_;
    Shapes samples_, vectors_, quaternions_;
    std::string error_;

    // Returns false so that a check can record its reason and leave in one statement.
    bool fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    [[nodiscard]] std::string describe(const Object& o) const {
        switch (o.kind) {
        case Object::Kind::Class: {
            const ClassInfo& c = g_.classOf(o);
            const std::string library =
                c.library < 0 ? "the system library" : g_.libraries[static_cast<std::size_t>(c.library)].name;
            return "an object of class " + c.name + " in " + library;
        }
        case Object::Kind::Array:
            return "an array";
        case Object::Kind::String:
            return "a string";
        }
        return "an unknown object";
    }

    // Values are fetched through the stored member positions, so a file that lists the members as
    // z, y, x gives `at` = {2, 1, 0} and still fills `out` as x, y, z. For a vector only the first
    // three entries of `out` are written.
    bool floatsOf(const Value& v, Shapes& shapes, float (&out)[4], std::size_t sample) {
        const Object* o = g_.target(v);
        // A lambda, so the name string is built only when a message needs it and not for every
        // sample.
        auto what = [&] { return std::string(shapes.className()); };
        if (!o || o->kind != Object::Kind::Class)
            return fail("sample " + std::to_string(sample) + " has no " + what());
        // Looked up only after the kind test, because `info` is a class index for class objects
        // but an array index for arrays.
        const Shapes::Shape& shape = shapes.of(o->info);
        if (!shape.matches) return fail("sample " + std::to_string(sample) + " has no " + what());
        if (shape.missing >= 0)
            return fail("member " + std::string(shapes.member(shape.missing)) + " of " + what() +
                        " is missing");
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const Value& f = g_.values[o->first + static_cast<std::uint32_t>(shape.at[i])];
            if (!f.is(PrimitiveType::Single))
                return fail("member " + std::string(shapes.member(static_cast<int>(i))) + " of " + what() +
                            " in sample " + std::to_string(sample) + " is not a Single");
            out[i] = f.asSingle();
            if (!std::isfinite(out[i]))
                return fail("sample " + std::to_string(sample) + " has a non-finite coordinate");
        }
        return true;
    }

    // `slot` may be a null pointer as well as a null value; both are refused. `s` is assigned only
    // once both members have been read.
    bool sample(const Value* slot, std::size_t index, PositionAndRotation& s) {
        if (!slot || slot->isNull()) return fail("slot " + std::to_string(index) + " below _size is null");
        const Object* o = g_.target(*slot);
        if (!o) return fail("slot " + std::to_string(index) + " below _size holds no object");
        if (o->kind != Object::Kind::Class)
            return fail("slot " + std::to_string(index) + " holds " + describe(*o));
        const Shapes::Shape& shape = samples_.of(o->info);
        if (!shape.matches || shape.missing >= 0)
            return fail("slot " + std::to_string(index) + " holds " + describe(*o) +
                        ", not a PositionAndRotation");
        float p[4] = {}, r[4] = {};
        // `at[0]` is the position and `at[1]` the rotation, following the member list given to
        // `samples_` in the constructor. If the position fails, the rotation is not read and the
        // first reason is kept.
        if (!floatsOf(g_.values[o->first + static_cast<std::uint32_t>(shape.at[0])], vectors_, p, index) ||
            !floatsOf(g_.values[o->first + static_cast<std::uint32_t>(shape.at[1])], quaternions_, r, index))
            return false;
        s = PositionAndRotation(SerializableVector3(p[0], p[1], p[2]),
                                SerializableQuaternion(r[0], r[1], r[2], r[3]));
        return true;
    }

    bool decode(std::vector<PositionAndRotation>& out) {
        const Object* root = g_.root >= 0 ? &g_.objects[static_cast<std::size_t>(g_.root)] : nullptr;
        if (!root || root->kind != Object::Kind::Class || g_.classOf(*root).name != LIST_CLASS_NAME ||
            g_.classOf(*root).library != -1)
            return fail("the root is not a list of PositionAndRotation");
        const Value* items = g_.member(*root, "_items");
        const Value* size = g_.member(*root, "_size");
        if (!size || !size->is(PrimitiveType::Int32)) return fail("_size is missing or not an Int32");
        const Object* array = items ? g_.target(*items) : nullptr;
        if (!array || array->kind != Object::Kind::Array) return fail("_items is missing or not an array");
        const ArrayInfo& info = g_.arrayOf(*array);
        const MemberType& element = info.elementType;
        // The length count is settled here, before `lengths[0]` is used below, and the library
        // sign is tested before it serves as an index.
        if (info.shape != ArrayShape::Single || info.lengths.size() != 1 ||
            element.binaryType != BinaryType::Class || element.className != "PositionAndRotation" ||
            element.library < 0 ||
            g_.libraries[static_cast<std::size_t>(element.library)].name != LIBRARY_NAME)
            return fail("_items is not an array of PositionAndRotation");
        // `_size` may be smaller than the array: with `_size` 3 and length 4, three slots are read
        // and the fourth is never looked at.
        const std::int32_t count = size->asInt32();
        if (count < 0) return fail("_size " + std::to_string(count) + " is negative");
        if (count > info.lengths[0])
            return fail("_size " + std::to_string(count) + " is beyond the array length " +
                        std::to_string(info.lengths[0]));
        // Only non-null entries can fill a slot below _size, so they bound the allocation.
        out.reserve(std::min<std::size_t>(static_cast<std::size_t>(count), array->count));
        // Slots cannot be found by indexing the array's values directly, since one null-run value
        // stands for several slots.
        ElementCursor cursor(g_, *array);
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
            PositionAndRotation s;
            if (!sample(cursor.next(), i, s)) return false;
            out.push_back(s);
        }
        return true;
    }
};

} // namespace

Graph toGraph(const std::vector<PositionAndRotation>& samples, std::size_t capacity) {
    const std::size_t n = samples.size();
    capacity = std::max(capacity, n);
    assert(capacity <= 0x7fffffff / 3 && "too many samples for one ghost file");
    Graph g;
    // The library comes first and gets index 0, the index the class builders below are given.
    g.addLibrary(LIBRARY_ID, std::string(LIBRARY_NAME));
    const std::int32_t listClassIndex = g.addClass(listClass(0));
    const std::int32_t sampleClassIndex = g.addClass(sampleClass(0));
    const std::int32_t vectorClassIndex = g.addClass(vectorClass(0));
    const std::int32_t quaternionClassIndex = g.addClass(quaternionClass(0));

    // Objects are the list, the array and three per sample. Values are the list's three members,
    // the array slots and nine per sample (two references, three and four floats). Two samples
    // with no spare capacity need 8 objects and 23 values. Spare slots take a single value, so the
    // figure is then an upper bound.
    g.objects.reserve(2 + 3 * n);
    g.values.reserve(3 + capacity + 9 * n);
    const auto count = static_cast<std::int32_t>(n);
    // Ids as standard writers number them: the list 1, the library 2, the array 3, the samples after it.
    g.root =
        g.addClassObject(1, listClassIndex, {Value::object(1, false), Value::int32(count), Value::int32(count)});
    ArrayInfo items;
    items.elementType = gameClass("PositionAndRotation", 0);
    items.lengths = {static_cast<std::int32_t>(capacity)};
    g.arrays.push_back(std::move(items));
    // The array must be object 1, the index the list's `_items` already refers to. Its last field
    // counts stored values, not slots: 2 samples with capacity 4 give two references and one null
    // run, so 3.
    g.objects.push_back({Object::Kind::Array, 3, 0, static_cast<std::uint32_t>(g.values.size()),
                         static_cast<std::uint32_t>(n + (capacity > n ? 1 : 0))});
    // These are object indices, not ids, and point ahead to objects added below. Each sample adds
    // three objects after the list and the array, so sample 0 is at 2, sample 1 at 5.
    for (std::size_t k = 0; k < n; ++k)
        g.values.push_back(Value::object(static_cast<std::int32_t>(2 + 3 * k), false));
    if (capacity > n) g.values.push_back(Value::nullRun(static_cast<std::uint32_t>(capacity - n)));

    // Each pass must add sample, position and rotation in this order, as the indices above and
    // `index + 1` and `index + 2` depend on it. Ids run differently: all samples come first, then
    // position and rotation in pairs. With 3 samples, the samples are 4 to 6, the first pair is 7
    // and 8, and the last is 11 and 12.
    for (std::size_t k = 0; k < n; ++k) {
        const PositionAndRotation& s = samples[k];
        const auto index = static_cast<std::int32_t>(g.objects.size());
        const auto id = static_cast<std::int32_t>(4 + k);
        const auto first = static_cast<std::uint32_t>(g.values.size());
        // The sample's two values start at `first`, so its position's floats begin at `first + 2`
        // and its rotation's at `first + 5`.
        g.objects.push_back({Object::Kind::Class, id, sampleClassIndex, first, 2});
        g.values.push_back(Value::object(index + 1, true));
        g.values.push_back(Value::object(index + 2, true));
        g.objects.push_back(
            {Object::Kind::Class, static_cast<std::int32_t>(4 + n + 2 * k), vectorClassIndex, first + 2, 3});
        for (float f : {s.position.x, s.position.y, s.position.z})
            g.values.push_back(Value::single(f));
        g.objects.push_back(
            {Object::Kind::Class, static_cast<std::int32_t>(5 + n + 2 * k), quaternionClassIndex, first + 5, 4});
        for (float f : {s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w})
            g.values.push_back(Value::single(f));
    }
    return g;
}

Decoded fromGraph(const Graph& graph) {
    return Decoder(graph).run();
}

// The bytes writeGraph(toGraph(samples)) gives, laid out directly: a ghost is written as the player
// restarts or continues, and the general writer's bookkeeping per value would dominate that moment.
std::vector<std::uint8_t> encode(const std::vector<PositionAndRotation>& samples) {
    const std::size_t n = samples.size();
    assert(n <= 0x7fffffff / 3 && "too many samples for one ghost file");
    const auto count = static_cast<std::int32_t>(n);
    // Ids 4 up to `3 + count` belong to the samples, so the first position takes the next one: 7
    // for 3 samples.
    const std::int32_t firstValueId = 4 + count;
    RecordWriter w;
    w.reserve(1024 + n * (REFERENCE_BYTES + SAMPLE_BYTES));
    // Names object 1 as the root, which is the id the list is given below.
    w.header(1);
    w.library(LIBRARY_ID, LIBRARY_NAME);
    w.systemClassWithMembersAndTypes(1, listClass(LIBRARY_ID));
    // Member values follow the class record in the order `listClass` declares: `_items` as a
    // reference to array 3, then `_size` and `_version`, both set to the count.
    w.memberReference(3);
    w.i32(count);
    w.i32(count);
    w.binaryArray(3, ArrayShape::Single, {count}, {}, gameClass("PositionAndRotation", LIBRARY_ID));
    // The array holds only references; the sample records follow it in the stream, under the ids
    // named here.
    Put refs(w.append(n * REFERENCE_BYTES));
    for (std::int32_t k = 0; k < count; ++k) refs.reference(4 + k);
    // An empty run ends after an empty array. The guard also keeps `n - 1` below from wrapping
    // round to a huge size.
    if (n > 0) {
        // The first sample carries the class metadata; the others refer back to it.
        const PositionAndRotation& s = samples[0];
        w.classWithMembersAndTypes(4, sampleClass(LIBRARY_ID), LIBRARY_ID);
        w.classWithMembersAndTypes(firstValueId, vectorClass(LIBRARY_ID), LIBRARY_ID);
        for (float f : {s.position.x, s.position.y, s.position.z}) w.single(f);
        w.classWithMembersAndTypes(firstValueId + 1, quaternionClass(LIBRARY_ID), LIBRARY_ID);
        for (float f : {s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w}) w.single(f);
        // With a single sample this appends nothing and the loop does not run.
        Put out(w.append((n - 1) * SAMPLE_BYTES));
        for (std::int32_t k = 1; k < count; ++k) {
            const PositionAndRotation& p = samples[static_cast<std::size_t>(k)];
            // Every record names its own id and then the id of the first object of its class,
            // whose layout it reuses: 4, `firstValueId` and `firstValueId + 1`. For 3 samples, `k`
            // = 1 writes ids 5, 9 and 10. Each pass must fill exactly `SAMPLE_BYTES`.
            out.classWithId(4 + k, 4);
            out.classWithId(firstValueId + 2 * k, firstValueId);
            out.single(p.position.x);
            out.single(p.position.y);
            out.single(p.position.z);
            out.classWithId(firstValueId + 2 * k + 1, firstValueId + 1);
            out.single(p.rotation.x);
            out.single(p.rotation.y);
            out.single(p.rotation.z);
            out.single(p.rotation.w);
        }
    }
    w.messageEnd();
    return w.take();
}

// A parsing error is passed on unchanged with no samples; otherwise the graph is checked as a
// ghost run. The result owns its samples, so it outlives the local graph.
Decoded decode(std::span<const std::uint8_t> bytes) {
    ReadResult read = readGraph(bytes);
    if (!read.ok()) {
        Decoded d;
        d.error = read.error;
        return d;
    }
    return fromGraph(read.graph);
}

} // namespace GhostGraph
