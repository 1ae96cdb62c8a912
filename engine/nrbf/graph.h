// engine/nrbf/graph.h — a generic object graph of the published binary object-graph format [MS-NRBF]:
// libraries, class metadata, class / array / string objects and their values, no game knowledge.
#pragma once
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::nrbf {

/// Primitive type codes as the format numbers them (4 is unused).
enum class PrimitiveType : std::uint8_t {
    Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8, Int64 = 9,
    SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14, UInt32 = 15, UInt64 = 16,
    Null = 17, String = 18,
};

/// Member type categories of the format.
enum class BinaryType : std::uint8_t {
    Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4, ObjectArray = 5,
    StringArray = 6, PrimitiveArray = 7,
};

enum class ArrayShape : std::uint8_t {
    Single = 0, Jagged = 1, Rectangular = 2, SingleOffset = 3, JaggedOffset = 4, RectangularOffset = 5,
};

/// True for primitive codes that may carry a value (not Null, String or the unused 4).
[[nodiscard]] bool isValuePrimitive(std::uint8_t code) noexcept;

/// Declared type of a member or of array elements.
struct MemberType {
    BinaryType binaryType = BinaryType::Object;
    /// For Primitive and PrimitiveArray.
    PrimitiveType primitive = PrimitiveType::Int32;
    /// For SystemClass and Class: the full type name.
    std::string className;
    /// For Class: index into Graph::libraries.
    std::int32_t library = -1;
    friend bool operator==(const MemberType&, const MemberType&) = default;
};

/// Class metadata, shared by every object written with it.
struct ClassInfo {
    std::string name;
    /// Index into Graph::libraries, -1 for a system class.
    std::int32_t library = -1;
    std::vector<std::string> memberNames;
    /// Whether the record carried member type information; then one type per member.
    bool typed = true;
    std::vector<MemberType> memberTypes;
    /// Position of the member called `name`, or -1.
    [[nodiscard]] int memberIndex(std::string_view member) const;
};

struct ArrayInfo {
    ArrayShape shape = ArrayShape::Single;
    MemberType elementType;
    std::vector<std::int32_t> lengths;
    /// Empty unless the shape is one of the Offset ones.
    std::vector<std::int32_t> lowerBounds;
};

/// A member value or an array entry.
struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Object, NullRun };
    Kind kind = Kind::Null;
    PrimitiveType type = PrimitiveType::Null;
    /// For Object: the object is written in place here rather than referenced.
    bool inlined = false;
    /// For Object: index into Graph::objects. For Decimal: index into Graph::strings.
    std::int32_t index = -1;
    /// Primitive payload: Boolean 0/1, signed kinds sign-extended, Single and Double as their IEEE bits,
    /// Char its code point, TimeSpan and DateTime raw. For NullRun: the number of nulls.
    std::uint64_t bits = 0;

    [[nodiscard]] static Value null() { return {}; }
    [[nodiscard]] static Value nullRun(std::uint32_t count) {
        Value v;
        v.kind = Kind::NullRun;
        v.bits = count;
        return v;
    }
    [[nodiscard]] static Value object(std::int32_t objectIndex, bool inlined) {
        Value v;
        v.kind = Kind::Object;
        v.index = objectIndex;
        v.inlined = inlined;
        return v;
    }
    [[nodiscard]] static Value primitive(PrimitiveType type, std::uint64_t bits) {
        Value v;
        v.kind = Kind::Primitive;
        v.type = type;
        v.bits = bits;
        return v;
    }
    [[nodiscard]] static Value int32(std::int32_t v) {
        return primitive(PrimitiveType::Int32, static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
    }
    [[nodiscard]] static Value single(float v) {
        return primitive(PrimitiveType::Single, std::bit_cast<std::uint32_t>(v));
    }

    [[nodiscard]] bool isNull() const { return kind == Kind::Null; }
    [[nodiscard]] bool isObject() const { return kind == Kind::Object; }
    [[nodiscard]] bool is(PrimitiveType t) const { return kind == Kind::Primitive && type == t; }
    /// The payload read as the primitive; only meaningful when `is` of that type holds.
    [[nodiscard]] std::int32_t asInt32() const { return static_cast<std::int32_t>(bits); }
    [[nodiscard]] std::int64_t asInt64() const { return static_cast<std::int64_t>(bits); }
    [[nodiscard]] float asSingle() const { return std::bit_cast<float>(static_cast<std::uint32_t>(bits)); }
    [[nodiscard]] double asDouble() const { return std::bit_cast<double>(bits); }
    friend bool operator==(const Value&, const Value&) = default;
};

struct Object {
    enum class Kind : std::uint8_t { Class, Array, String };
    Kind kind = Kind::Class;
    std::int32_t id = 0;
    /// Class: index into Graph::classes; Array: into Graph::arrays; String: into Graph::strings.
    std::int32_t info = -1;
    /// Class members or array entries: Graph::values[first, first + count). Array entries may be
    /// null runs, so an array's element count is the product of its lengths, not `count`.
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct Library {
    /// Id as written in the stream, unique among libraries.
    std::int32_t id = 0;
    std::string name;
};

/// Object ids must be unique and not 0; ids of objects reached through a reference must be positive.
class Graph {
public:
    std::vector<Library> libraries;
    std::vector<ClassInfo> classes;
    std::vector<ArrayInfo> arrays;
    std::vector<std::string> strings;
    std::vector<Object> objects;
    std::vector<Value> values;
    /// Index into `objects` of the root, -1 when empty.
    std::int32_t root = -1;

    /// Adds a library and answers its index.
    std::int32_t addLibrary(std::int32_t id, std::string name);
    /// Adds class metadata and answers its index.
    std::int32_t addClass(ClassInfo info);
    /// Adds a class object with its member values (one per member of `classIndex`); answers its index.
    std::int32_t addClassObject(std::int32_t id, std::int32_t classIndex, const std::vector<Value>& members);
    /// Adds an array object with its entries; answers its index.
    std::int32_t addArrayObject(std::int32_t id, ArrayInfo info, const std::vector<Value>& entries);
    std::int32_t addStringObject(std::int32_t id, std::string text);

    [[nodiscard]] const ClassInfo& classOf(const Object& o) const { return classes[o.info]; }
    [[nodiscard]] const ArrayInfo& arrayOf(const Object& o) const { return arrays[o.info]; }
    /// The value of member `name` of class object `o`, or nullptr.
    [[nodiscard]] const Value* member(const Object& o, std::string_view name) const;
    /// The object a value refers to, or nullptr when it is not an object value.
    [[nodiscard]] const Object* target(const Value& v) const;
    /// Number of elements of array object `o` (product of its lengths).
    [[nodiscard]] std::uint64_t elementCount(const Object& o) const;
};

/// Walks an array's elements in order, expanding null runs without allocating.
class ElementCursor {
public:
    ElementCursor(const Graph& graph, const Object& array);
    /// The next element, or nullptr past the end.
    [[nodiscard]] const Value* next();
private:
    const Value* entry_;
    const Value* end_;
    std::uint64_t runLeft_ = 0;
};

} // namespace engine::nrbf
