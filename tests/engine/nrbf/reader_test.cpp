// tests/engine/nrbf/reader_test.cpp
#include "engine/nrbf/reader.h"
#include "engine/nrbf/record_writer.h"
#include "member_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace engine::nrbf;

namespace {

using nrbf_test::of;
using nrbf_test::prim;

ClassInfo cls(std::string name, std::vector<std::string> members, std::vector<MemberType> types = {}) {
    ClassInfo c;
    c.name = std::move(name);
    c.memberNames = std::move(members);
    // Without types the info is untyped, unless it has no members and so nothing to type. This
    // line has to come before types is moved from.
    c.typed = !types.empty() || c.memberNames.empty();
    c.memberTypes = std::move(types);
    return c;
}

ReadResult read(const RecordWriter& w) { return readGraph(w.bytes()); }

// Finds an object by its stream id, which is not its index in g.objects. A missing id fails the
// test but still returns the first object, so the graph must hold at least one. The reference
// points into the graph, which lets tests compare addresses.
const Object& objectWithId(const Graph& g, std::int32_t id) {
    for (const Object& o : g.objects)
        if (o.id == id) return o;
    ADD_FAILURE() << "no object with id " << id;
    return g.objects.front();
}

// Copies the elements out one by one, with null runs spread into single nulls, so index i here is
// index i of the array. A null pointer from next means the end; a null element is a Value with
// isNull. Do not use it on an array of huge length.
std::vector<Value> elements(const Graph& g, const Object& array) {
    std::vector<Value> out;
    ElementCursor c(g, array);
    while (const Value* v = c.next()) out.push_back(*v);
    return out;
}

} // namespace

// Written byte by byte so that an error shared by RecordWriter and the reader cannot hide. Numbers
// are little-endian and strings start with their length.
TEST(NrbfReader, ReadsHandLaidBytes) {
    const std::vector<std::uint8_t> bytes = {
        0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, // header: root 1, version 1.0
        0x0C, 2, 0, 0, 0, 3, 'L', 'i', 'b',                                // library 2 "Lib"
        0x05, 1, 0, 0, 0, 1, 'C', 1, 0, 0, 0, 1, 'v',                      // class 1 "C", one member "v"
        0x00, 0x08, 2, 0, 0, 0,                                            // Primitive Int32, library 2
        0x2A, 0, 0, 0,                                                     // v = 42
        0x0B,
    };
    ReadResult r = readGraph(bytes);
    ASSERT_TRUE(r.ok()) << r.error;
    const Graph& g = r.graph;
    ASSERT_EQ(g.libraries.size(), 1u);
    EXPECT_EQ(g.libraries[0].id, 2);
    EXPECT_EQ(g.libraries[0].name, "Lib");
    // root is an index into objects, not the id 1 from the header.
    const Object& root = g.objects[static_cast<std::size_t>(g.root)];
    EXPECT_EQ(root.id, 1);
    EXPECT_EQ(g.classOf(root).name, "C");
    // The stream names library 2, but the reader turns that into a position in g.libraries, here
    // 0.
    EXPECT_EQ(g.classOf(root).library, 0);
    const Value* v = g.member(root, "v");
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->is(PrimitiveType::Int32));
    EXPECT_EQ(v->asInt32(), 42);
    EXPECT_EQ(g.member(root, "w"), nullptr);
}

TEST(NrbfReader, ReadsEveryPrimitiveTypeBareAndBoxed) {
    // payload is the value as it stands in the stream, bits what the reader must make of it in 64
    // bits. Signed types extend their sign: 0xFF is 255 as Byte but all ones as SByte. Decimal is
    // stored as text, so its bits are not compared.
    struct Case {
        PrimitiveType type;
        std::vector<std::uint8_t> payload;
        std::uint64_t bits;
    };
    const std::vector<Case> cases = {
        {PrimitiveType::Boolean, {1}, 1},
        {PrimitiveType::Byte, {0xFF}, 255},
        {PrimitiveType::SByte, {0xFF}, static_cast<std::uint64_t>(-1)},
        {PrimitiveType::Int16, {0xFE, 0xFF}, static_cast<std::uint64_t>(-2)},
        {PrimitiveType::UInt16, {0xFE, 0xFF}, 65534},
        {PrimitiveType::Int32, {0xFD, 0xFF, 0xFF, 0xFF}, static_cast<std::uint64_t>(-3)},
        {PrimitiveType::UInt32, {0xFD, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFDu},
        {PrimitiveType::Int64, {1, 2, 3, 4, 5, 6, 7, 0x80}, 0x8007060504030201u},
        {PrimitiveType::UInt64, {1, 0, 0, 0, 0, 0, 0, 1}, 0x0100000000000001u},
        {PrimitiveType::Single, {0, 0, 0xC0, 0x3F}, 0x3FC00000u},
        {PrimitiveType::Double, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, 0x3FF8000000000000u},
        {PrimitiveType::TimeSpan, {0x10, 0x27, 0, 0, 0, 0, 0, 0}, 10000},
        {PrimitiveType::DateTime, {0, 0, 0, 0, 0, 0, 0, 0x40}, 0x4000000000000000u},
        {PrimitiveType::Char, {'A'}, 'A'},
        {PrimitiveType::Char, {0xC3, 0xA9}, 0xE9},
        {PrimitiveType::Char, {0xE2, 0x82, 0xAC}, 0x20AC},
        {PrimitiveType::Decimal, {4, '1', '2', '.', '5'}, 0},
        {PrimitiveType::Decimal, {5, '-', '1', '2', '.', '5'}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        RecordWriter w;
        w.header(1);
        // a is declared as a primitive, so its bytes follow bare. b is an Object and needs a
        // record that names the type before the same bytes.
        w.systemClassWithMembersAndTypes(1, cls("Bare", {"a", "b"}, {prim(c.type), of(BinaryType::Object)}));
        for (auto b : c.payload) w.u8(b);
        w.u8(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
        w.u8(static_cast<std::uint8_t>(c.type));
        for (auto b : c.payload) w.u8(b);
        w.messageEnd();
        ReadResult r = read(w);
        ASSERT_TRUE(r.ok()) << r.error;
        const Object& root = r.graph.objects[static_cast<std::size_t>(r.graph.root)];
        for (const char* m : {"a", "b"}) {
            const Value* v = r.graph.member(root, m);
            ASSERT_TRUE(v && v->is(c.type)) << m;
            // The value's index leads to the text in graph.strings. The payload begins with the
            // length byte, which is skipped.
            if (c.type == PrimitiveType::Decimal)
                EXPECT_EQ(r.graph.strings.at(static_cast<std::size_t>(v->index)),
                          std::string(c.payload.begin() + 1, c.payload.end()));
            else
                EXPECT_EQ(v->bits, c.bits) << m;
        }
    }

    // A class whose members are all fixed-size primitives is read in one go: every width and sign
    // extension must come out as member by member, for its first object and one reusing its metadata.
    std::vector<const Case*> fixed;
    // Char and Decimal vary in length and a Boolean byte has to be 0 or 1, so these three stay out
    // of the fixed-size class.
    for (const Case& c : cases)
        if (c.type != PrimitiveType::Boolean && c.type != PrimitiveType::Char && c.type != PrimitiveType::Decimal)
            fixed.push_back(&c);
    std::vector<std::string> names;
    std::vector<MemberType> types;
    for (const Case* c : fixed) {
        std::string name = "m";
        name += std::to_string(names.size());
        names.push_back(std::move(name));
        types.push_back(prim(c->type));
    }
    RecordWriter w;
    w.header(1);
    w.systemClassWithMembersAndTypes(1, cls("Pair", {"first", "second"}, {of(BinaryType::SystemClass), of(BinaryType::SystemClass)}));
    w.systemClassWithMembersAndTypes(2, cls("Fixed", names, types));
    for (const Case* c : fixed)
        for (auto b : c->payload) w.u8(b);
    // Object 3 writes its values alone; names and types come from object 2, so the reader must
    // know the layout by then.
    w.classWithId(3, 2);
    for (const Case* c : fixed)
        for (auto b : c->payload) w.u8(b);
    w.messageEnd();
    ReadResult r = read(w);
    ASSERT_TRUE(r.ok()) << r.error;
    for (std::int32_t id : {2, 3}) {
        const Object& o = objectWithId(r.graph, id);
        for (std::size_t i = 0; i < fixed.size(); ++i) {
            const Value* v = r.graph.member(o, names[i]);
            ASSERT_TRUE(v && v->is(fixed[i]->type)) << id << " " << names[i];
            EXPECT_EQ(v->bits, fixed[i]->bits) << id << " " << names[i];
        }
    }
}

// Samples of a linked structure: a reference before its object, metadata reused through ClassWithId,
// a string shared through a reference, and a cycle back to the root.
TEST(NrbfReader, ResolvesForwardReferencesReusedMetadataAndCycles) {
    RecordWriter w;
    w.header(1);
    const ClassInfo node = cls("Node", {"name", "next"}, {of(BinaryType::String), of(BinaryType::SystemClass, "Node")});
    w.systemClassWithMembersAndTypes(1, node);
    w.objectString(10, "first");
    w.memberReference(2); // forward
    // Object 1 is complete after its two members, so object 2 follows at top level. Its two
    // references then point back, to string 10 and to the root.
    w.classWithId(2, 1);
    w.memberReference(10); // the shared string
    w.memberReference(1);  // back to the root
    w.messageEnd();
    ReadResult r = read(w);
    ASSERT_TRUE(r.ok()) << r.error;
    const Graph& g = r.graph;
    const Object& first = objectWithId(g, 1);
    const Object& second = objectWithId(g, 2);
    EXPECT_EQ(first.info, second.info) << "ClassWithId shares the metadata";
    // For a string object, info is an index into g.strings, not into the classes.
    const Object* name = g.target(*g.member(first, "name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(g.strings[static_cast<std::size_t>(name->info)], "first");
    // inlined tells the place where the object was written from a reference to it; both lead to
    // the same target.
    EXPECT_TRUE(g.member(first, "name")->inlined);
    EXPECT_EQ(g.target(*g.member(second, "name")), name);
    EXPECT_FALSE(g.member(second, "name")->inlined);
    EXPECT_EQ(g.target(*g.member(first, "next")), &second);
    EXPECT_EQ(g.target(*g.member(second, "next")), &first);
}

// The five arrays are written inside the root, in the order of its members, and the values have to
// fill each array exactly before the next begins. Otherwise the reader would take a record for the
// wrong slot.
TEST(NrbfReader, ReadsEveryArrayForm) {
    RecordWriter w;
    w.header(1);
    w.systemClassWithMembersAndTypes(
        1, cls("Holder", {"ints", "strings", "objects", "grid", "jagged"},
               {of(BinaryType::PrimitiveArray), of(BinaryType::StringArray), of(BinaryType::ObjectArray),
                of(BinaryType::SystemClass, "System.Int16[,]"), of(BinaryType::SystemClass, "System.Int32[][]")}));
    w.arraySinglePrimitive(2, 3, PrimitiveType::Int32);
    for (int i : {7, 8, 9}) w.i32(i);
    w.arraySingleString(3, 4);
    // Four slots: the string, a second reference to it, a null and a run of one null.
    w.objectString(4, "s");
    w.memberReference(4);
    w.objectNull();
    w.objectNullMultiple256(1);
    // 1 value + 255 nulls + 343 nulls + 1 reference = 600. The short run form keeps its count in
    // one byte, so 255 is its largest.
    w.arraySingleObject(5, 600);
    w.memberPrimitiveTyped(PrimitiveType::Int32, 5);
    w.objectNullMultiple256(255);
    w.objectNullMultiple(343);
    w.memberReference(3); // an object array may hold any object
    MemberType i16 = prim(PrimitiveType::Int16);
    // Lengths 2 x 3 make 6 cells. The lower bounds -1 and 10 shift the indices but not the count.
    w.binaryArray(6, ArrayShape::RectangularOffset, {2, 3}, {-1, 10}, i16);
    for (int i = 0; i < 6; ++i) w.primitive(PrimitiveType::Int16, static_cast<std::uint64_t>(i));
    MemberType intArray;
    intArray.binaryType = BinaryType::PrimitiveArray;
    intArray.primitive = PrimitiveType::Int32;
    w.binaryArray(7, ArrayShape::Jagged, {2}, {}, intArray);
    w.arraySinglePrimitive(8, 1, PrimitiveType::Int32);
    w.i32(42);
    w.objectNull();
    w.messageEnd();
    ReadResult r = read(w);
    ASSERT_TRUE(r.ok()) << r.error;
    const Graph& g = r.graph;

    auto ints = elements(g, objectWithId(g, 2));
    ASSERT_EQ(ints.size(), 3u);
    EXPECT_EQ(ints[2].asInt32(), 9);

    auto strings = elements(g, objectWithId(g, 3));
    ASSERT_EQ(strings.size(), 4u);
    EXPECT_EQ(g.target(strings[0]), g.target(strings[1]));
    EXPECT_TRUE(strings[2].isNull() && strings[3].isNull());

    const Object& objects = objectWithId(g, 5);
    EXPECT_EQ(g.elementCount(objects), 600u);
    // At most the value, two runs and the reference; the bound also allows the runs to be joined.
    EXPECT_LE(objects.count, 4u) << "null runs are kept as runs";
    auto objs = elements(g, objects);
    ASSERT_EQ(objs.size(), 600u);
    EXPECT_TRUE(objs[0].is(PrimitiveType::Int32));
    EXPECT_TRUE(objs[1].isNull() && objs[598].isNull());
    EXPECT_EQ(g.target(objs[599]), &objectWithId(g, 3));

    const Object& grid = objectWithId(g, 6);
    EXPECT_EQ(g.arrayOf(grid).shape, ArrayShape::RectangularOffset);
    EXPECT_EQ(g.arrayOf(grid).lowerBounds, (std::vector<std::int32_t>{-1, 10}));
    auto cells = elements(g, grid);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_TRUE(cells[5].is(PrimitiveType::Int16));
    EXPECT_EQ(cells[5].asInt32(), 5);

    auto rows = elements(g, objectWithId(g, 7));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(elements(g, *g.target(rows[0]))[0].asInt32(), 42);
    EXPECT_TRUE(rows[1].isNull());
}

// Libraries may come anywhere before the end, even between member values or after the records that
// name them.
TEST(NrbfReader, AcceptsLibrariesInTheMiddleOfTheStream) {
    // Library 7 is named by a member type and library 9 by an object before their records arrive,
    // so ids can be checked only once the stream has been read. Library 8 sits between the two
    // member values and must not count as one.
    RecordWriter w;
    w.header(1);
    w.systemClassWithMembersAndTypes(1, cls("Outer", {"a", "b"}, {of(BinaryType::Class, "Inner", 7), of(BinaryType::Object)}));
    w.library(7, "Game");
    w.classWithMembers(2, cls("Inner", {}), 7);
    w.library(8, "Other");
    w.memberReference(3);
    w.classWithMembersAndTypes(3, cls("Late", {}), 9);
    w.library(9, "Last");
    w.messageEnd();
    ReadResult r = read(w);
    ASSERT_TRUE(r.ok()) << r.error;
    const Graph& g = r.graph;
    const ClassInfo& outer = g.classOf(objectWithId(g, 1));
    EXPECT_EQ(g.libraries[static_cast<std::size_t>(outer.memberTypes[0].library)].name, "Game");
    EXPECT_EQ(g.libraries[static_cast<std::size_t>(g.classOf(objectWithId(g, 3)).library)].name, "Last");
    // The record kind decides: cls marks a class without members as typed, but classWithMembers
    // carries no types.
    EXPECT_FALSE(g.classOf(objectWithId(g, 2)).typed);
}

TEST(NrbfReader, NullRunsDoNotGrowWithTheirCount) {
    // A few bytes claim 2147483647 elements. Spread out, they would need as many values, so the
    // run has to stay a single entry at most.
    RecordWriter w;
    w.header(1);
    w.arraySingleObject(1, 0x7fffffff);
    w.objectNullMultiple(0x7fffffff);
    w.messageEnd();
    ReadResult r = read(w);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.graph.elementCount(r.graph.objects[0]), 0x7fffffffu);
    EXPECT_LE(r.graph.values.size(), 1u);
}

namespace {

// One malformed stream with a part of the message it must cause; name shows up when the check
// fails.
struct Hostile {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
};

// Puts the header with root id 1 and the end record around body. Pass end = false to leave the end
// record out.
std::vector<std::uint8_t> stream(const std::function<void(RecordWriter&)>& body, bool end = true) {
    RecordWriter w;
    w.header(1);
    body(w);
    if (end) w.messageEnd();
    return w.take();
}

// An Int32 field holder with a member of `type` whose value follows.
std::vector<std::uint8_t> holder(MemberType type, const std::function<void(RecordWriter&)>& value) {
    return stream([&](RecordWriter& w) {
        // type describes the member while value writes the bytes that follow, so the two can be
        // made to disagree.
        w.systemClassWithMembersAndTypes(1, cls("H", {"m"}, {std::move(type)}));
        value(w);
    });
}

// Builds the root and depth boxes, each inside the one before, with ids from 2 to depth + 1. The
// last box ends the chain with null. The root is not counted: depth MAX_NESTING is read and one
// more is refused.
std::vector<std::uint8_t> nested(int depth) {
    return stream([&](RecordWriter& w) {
        const ClassInfo box = cls("Box", {"inner"}, {of(BinaryType::SystemClass, "Box")});
        w.systemClassWithMembersAndTypes(1, box);
        for (int i = 0; i < depth; ++i) w.classWithId(2 + i, 1);
        w.objectNull();
    });
}

} // namespace

// A row breaks one rule and expects its own reason, so a stream refused for some other cause fails
// the test. A count such as 0x7fffffff has to be held against the bytes left before memory is set
// aside for it.
TEST(NrbfReader, RefusesMalformedStreams) {
    // Length prefixes carry seven bits a byte: FF FF FF FF 07 is 0x7fffffff, valid but past the
    // data, while a last byte of 08 sets bit 31 and leaves the range. 65536 x 65536 is 2^32, which
    // 32 bits would wrap to 0. C3 needs a second byte from 80 to BF, which 41 is not, and C0 81
    // spells the value 1 in two bytes where one is enough.
    const std::vector<Hostile> cases = {
        {"empty", {}, "data ends early"},
        {"no header", {0x0B}, "no stream header"},
        {"wrong version", [] { RecordWriter w; w.header(1, -1, 2, 0); w.messageEnd(); return w.take(); }(), "version"},
        {"unknown record", stream([](RecordWriter& w) { w.u8(0x2A); }), "record type 42"},
        {"method call record", stream([](RecordWriter& w) { w.u8(21); }), "record type 21"},
        {"null at top level", stream([](RecordWriter& w) { w.objectNull(); }), "record type 10"},
        {"second header", stream([](RecordWriter& w) { w.header(1); }), "record type 0"},
        {"string far beyond the data",
         stream([](RecordWriter& w) { w.u8(6); w.i32(1); for (int b : {0xFF, 0xFF, 0xFF, 0xFF, 0x07}) w.u8(b); }),
         "beyond the end"},
        {"length prefix too wide",
         stream([](RecordWriter& w) { w.u8(6); w.i32(1); for (int b : {0xFF, 0xFF, 0xFF, 0xFF, 0x08}) w.u8(b); }),
         "prefix out of range"},
        {"member count far beyond the data",
         stream([](RecordWriter& w) { w.u8(2); w.i32(1); w.lengthPrefixedString("C"); w.i32(0x7fffffff); }),
         "member count"},
        {"negative member count",
         stream([](RecordWriter& w) { w.u8(2); w.i32(1); w.lengthPrefixedString("C"); w.i32(-1); }), "negative"},
        {"primitive array beyond the data",
         stream([](RecordWriter& w) { w.arraySinglePrimitive(1, 0x7fffffff, PrimitiveType::Int32); }), "beyond the end"},
        {"rank far beyond the data",
         stream([](RecordWriter& w) { w.u8(7); w.i32(1); w.u8(2); w.i32(0x7fffffff); }), "data ends early"},
        {"array too large",
         stream([](RecordWriter& w) { w.binaryArray(1, ArrayShape::Rectangular, {65536, 65536}, {}, of(BinaryType::Object)); }),
         "too large"},
        {"single array of rank 2",
         stream([](RecordWriter& w) { w.binaryArray(1, ArrayShape::Single, {1, 1}, {}, of(BinaryType::Object)); }), "rank"},
        {"null run beyond the array",
         stream([](RecordWriter& w) { w.arraySingleObject(1, 3); w.objectNullMultiple256(4); }), "null run beyond"},
        {"null run in a member", holder(of(BinaryType::Object), [](RecordWriter& w) { w.objectNullMultiple256(1); }),
         "null run outside"},
        {"duplicate object id",
         stream([](RecordWriter& w) { w.objectString(1, "a"); w.objectString(1, "b"); }), "duplicate object id 1"},
        {"object id 0", stream([](RecordWriter& w) { w.objectString(0, "a"); }), "object id 0"},
        {"missing reference", holder(of(BinaryType::Object), [](RecordWriter& w) { w.memberReference(9); }),
         "missing object id 9"},
        {"reference to a negative id", holder(of(BinaryType::Object), [](RecordWriter& w) { w.memberReference(-4); }),
         "invalid object id"},
        {"no root", stream([](RecordWriter& w) { w.objectString(2, "a"); }), "root object id 1"},
        {"negative root id", [] { RecordWriter w; w.header(-7); w.objectString(-7, "a"); w.messageEnd(); return w.take(); }(),
         "not positive"},
        {"unknown metadata", stream([](RecordWriter& w) { w.classWithId(1, 5); }), "metadata id 5"},
        {"metadata of a string", stream([](RecordWriter& w) { w.objectString(5, "a"); w.classWithId(1, 5); }), "metadata id 5"},
        {"missing library", stream([](RecordWriter& w) { w.classWithMembers(1, cls("C", {}), 3); }), "library id 3"},
        {"duplicate library",
         stream([](RecordWriter& w) { w.library(3, "a"); w.library(3, "b"); w.objectString(1, "s"); }), "duplicate library"},
        {"nested too deep", nested(MAX_NESTING + 1), "nested deeper"},
        {"class record for a string member",
         holder(of(BinaryType::String), [](RecordWriter& w) { w.systemClassWithMembers(2, cls("X", {})); }), "does not match"},
        {"string for a class member",
         holder(of(BinaryType::SystemClass, "X"), [](RecordWriter& w) { w.objectString(2, "s"); }), "does not match"},
        {"class for an array member",
         holder(of(BinaryType::ObjectArray), [](RecordWriter& w) { w.systemClassWithMembers(2, cls("X", {})); }),
         "does not match"},
        {"boxed primitive for a string member",
         holder(of(BinaryType::String), [](RecordWriter& w) { w.memberPrimitiveTyped(PrimitiveType::Int32, 1); }), "boxed"},
        {"reference from a string member to a class",
         stream([](RecordWriter& w) {
             // The member wants a string, but object 1 is the class object itself. Its id exists,
             // so the type has to be compared as well once the reference is resolved.
             w.systemClassWithMembersAndTypes(1, cls("H", {"m"}, {of(BinaryType::String)}));
             w.memberReference(1);
         }),
         "wrong type"},
        {"invalid primitive code", holder(prim(static_cast<PrimitiveType>(4)), [](RecordWriter&) {}), "primitive type 4"},
        {"invalid member type code",
         stream([](RecordWriter& w) { w.u8(4); w.i32(1); w.lengthPrefixedString("C"); w.i32(1); w.lengthPrefixedString("m"); w.u8(9); }),
         "member type 9"},
        {"boolean other than 0 or 1", holder(prim(PrimitiveType::Boolean), [](RecordWriter& w) { w.u8(2); }), "boolean"},
        {"broken char", holder(prim(PrimitiveType::Char), [](RecordWriter& w) { w.u8(0xC3); w.u8(0x41); }), "char"},
        {"decimal that is no number",
         holder(prim(PrimitiveType::Decimal), [](RecordWriter& w) { w.lengthPrefixedString("1.2.3"); }), "decimal"},
        {"overlong char", holder(prim(PrimitiveType::Char), [](RecordWriter& w) { w.u8(0xC0); w.u8(0x81); }), "char"},
        {"data after the end", [] { auto b = stream([](RecordWriter& w) { w.objectString(1, "a"); }); b.push_back(0); return b; }(),
         "after the end"},
        {"no end record", stream([](RecordWriter& w) { w.objectString(1, "a"); }, false), "data ends early"},
    };
    for (const Hostile& c : cases) {
        ReadResult r = readGraph(c.bytes);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.name << ": " << r.error;
        EXPECT_NE(r.error.find(" at byte "), std::string::npos) << c.name << ": " << r.error;
    }
}

// The other side of the limit: with the refused case at MAX_NESTING + 1 this fixes it exactly.
TEST(NrbfReader, NestingUpToTheLimitIsRead) {
    ReadResult r = readGraph(nested(MAX_NESTING));
    EXPECT_TRUE(r.ok()) << r.error;
}

TEST(NrbfReader, EveryTruncationIsRefused) {
    // Mixes libraries, strings, forward references, typed classes, reused metadata and a null run,
    // so that cuts fall inside many kinds of record.
    auto bytes = stream([](RecordWriter& w) {
        w.library(2, "Lib");
        w.classWithMembersAndTypes(1, cls("C", {"s", "a", "f"}, {of(BinaryType::String), of(BinaryType::ObjectArray), prim(PrimitiveType::Single)}), 2);
        w.objectString(3, "text");
        w.memberReference(4);
        w.single(1.5f);
        // 300 slots: the reference to the root, objects 5 and 6 and 297 nulls.
        w.arraySingleObject(4, 300);
        w.memberReference(1);
        w.classWithMembersAndTypes(5, cls("V", {"x", "n"}, {prim(PrimitiveType::Single), prim(PrimitiveType::Int64)}), 2);
        w.single(2.5f);
        // The Int64 n is written as two halves, low one first: 7 and 0 make 7.
        w.i32(7);
        w.i32(0);
        w.classWithId(6, 5);
        w.single(3.5f);
        w.i32(8);
        w.i32(0);
        w.objectNullMultiple(297);
    });
    // The whole stream has to be read, or the loop would pass for the wrong reason.
    ASSERT_TRUE(readGraph(bytes).ok()) << readGraph(bytes).error;
    // n stops one byte short of the full size, so even the loss of the last byte, the end record,
    // has to be noticed.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(readGraph(std::span(bytes.data(), n)).ok()) << "prefix of " << n << " bytes";
}

// Ids far beyond the stream's size and negative ids (never referenced, but usable as metadata).
TEST(NrbfReader, ResolvesIdsOfAnySize) {
    // An id says nothing about how many objects there are, so it cannot serve as an array size or
    // index. The extremes here are 0x7fffffff and -0x7fffffff.
    RecordWriter w;
    w.header(0x7fffffff);
    const ClassInfo pair = cls("Pair", {"a", "b"}, {of(BinaryType::Object), of(BinaryType::Object)});
    w.systemClassWithMembersAndTypes(0x7fffffff, pair);
    w.systemClassWithMembersAndTypes(-5, cls("Leaf", {"v"}, {prim(PrimitiveType::Int32)}));
    w.i32(1);
    w.memberReference(0x40000000);
    // Reuses the root's class. Its a is the leaf with v = 2 and its b the leaf with v = 3, both
    // read with the metadata of object -5.
    w.classWithId(0x40000000, 0x7fffffff);
    w.classWithId(-0x7fffffff, -5);
    w.i32(2);
    w.classWithId(3, -5);
    w.i32(3);
    w.messageEnd();
    ReadResult r = read(w);
    ASSERT_TRUE(r.ok()) << r.error;
    const Graph& g = r.graph;
    EXPECT_EQ(g.objects[static_cast<std::size_t>(g.root)].id, 0x7fffffff);
    const Object& far = objectWithId(g, 0x40000000);
    EXPECT_EQ(g.target(*g.member(g.objects[static_cast<std::size_t>(g.root)], "b")), &far);
    EXPECT_EQ(g.member(*g.target(*g.member(far, "a")), "v")->asInt32(), 2);
    EXPECT_EQ(g.classOf(objectWithId(g, -0x7fffffff)).name, "Leaf");

    // A negative id is never the target of a reference, yet using it twice is still refused.
    RecordWriter dup;
    dup.header(1);
    dup.objectString(1, "root");
    dup.objectString(-0x7fffffff, "a");
    dup.objectString(-0x7fffffff, "b");
    dup.messageEnd();
    EXPECT_NE(read(dup).error.find("duplicate object id"), std::string::npos);
}
