/*
 * Turns each call into the bytes of one record, or of a part of one, at the end of out_. Record
 * methods put the type byte first and then their fields in wire order, sharing classInfo,
 * memberTypeInfo and additionalInfo where layouts overlap. The class and array methods write only
 * the leading part, so the caller must follow with the matching number of values. No state besides
 * the buffer is kept, and arguments are guarded by asserts alone, which vanish under NDEBUG.
 */
#include "engine/nrbf/record_writer.h"

#include <bit>
#include <cassert>
#include <cstring>

namespace engine::nrbf {

// le copies v straight from memory, so on a big-endian host it would pick up the high bytes
// instead of the low ones.
static_assert(std::endian::native == std::endian::little, "values are copied as little-endian");

// Keeps the low `bytes` bytes of v and drops the rest: le(0x1234, 2) appends 34 12. `bytes` must
// not exceed 8, or the copy reads past v.
void RecordWriter::le(std::uint64_t v, int bytes) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out_.insert(out_.end(), p, p + bytes);
}

void RecordWriter::i32(std::int32_t v) { le(static_cast<std::uint32_t>(v), 4); }

// Copies the bit pattern instead of converting the number, so 1.0f becomes 00 00 80 3F.
void RecordWriter::single(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    le(b, 4);
}

void RecordWriter::lengthPrefixedString(std::string_view s) {
    assert(s.size() <= 0x7fffffffu && "string too long for the format");
    auto n = static_cast<std::uint32_t>(s.size());
    // Seven bits go out per byte, lowest first, with the high bit set while more follow: 300 gives
    // AC 02. The test comes last so that an empty string still gets its single zero length byte.
    do {
        auto b = static_cast<std::uint8_t>(n & 0x7f);
        n >>= 7;
        if (n) b |= 0x80;
        out_.push_back(b);
    } while (n);
    out_.insert(out_.end(), s.begin(), s.end());
}

void RecordWriter::header(std::int32_t rootId, std::int32_t headerId, std::int32_t major, std::int32_t minor) {
    record(RecordType::SerializedStreamHeader);
    i32(rootId);
    i32(headerId);
    i32(major);
    i32(minor);
}

void RecordWriter::library(std::int32_t libraryId, std::string_view name) {
    record(RecordType::BinaryLibrary);
    i32(libraryId);
    lengthPrefixedString(name);
}

void RecordWriter::classInfo(std::int32_t id, const ClassInfo& info) {
    i32(id);
    lengthPrefixedString(info.name);
    i32(static_cast<std::int32_t>(info.memberNames.size()));
    for (const auto& m : info.memberNames) lengthPrefixedString(m);
}

// Serves class members and array elements alike. Kinds that reach the default are fully described
// by their type byte and add nothing.
void RecordWriter::additionalInfo(const MemberType& type) {
    switch (type.binaryType) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray: u8(static_cast<std::uint8_t>(type.primitive)); break;
    case BinaryType::SystemClass: lengthPrefixedString(type.className); break;
    case BinaryType::Class:
        lengthPrefixedString(type.className);
        i32(type.library);
        break;
    default: break;
    }
}

void RecordWriter::memberTypeInfo(const ClassInfo& info) {
    assert(info.memberTypes.size() == info.memberNames.size() && "one type per member");
    // Two passes are needed because the type bytes of all members come before any extra data. A
    // Primitive member followed by a SystemClass one gives two type bytes, then the primitive's
    // code, then the class name.
    for (const auto& t : info.memberTypes) u8(static_cast<std::uint8_t>(t.binaryType));
    for (const auto& t : info.memberTypes) additionalInfo(t);
}

void RecordWriter::classWithMembersAndTypes(std::int32_t id, const ClassInfo& info, std::int32_t libraryId) {
    record(RecordType::ClassWithMembersAndTypes);
    classInfo(id, info);
    memberTypeInfo(info);
    i32(libraryId);
}

void RecordWriter::systemClassWithMembersAndTypes(std::int32_t id, const ClassInfo& info) {
    record(RecordType::SystemClassWithMembersAndTypes);
    classInfo(id, info);
    memberTypeInfo(info);
}

// Leaves out member types, so info.memberTypes is ignored here and may be empty.
void RecordWriter::classWithMembers(std::int32_t id, const ClassInfo& info, std::int32_t libraryId) {
    record(RecordType::ClassWithMembers);
    classInfo(id, info);
    i32(libraryId);
}

void RecordWriter::systemClassWithMembers(std::int32_t id, const ClassInfo& info) {
    record(RecordType::SystemClassWithMembers);
    classInfo(id, info);
}

// metadataId is the object id of an earlier class record whose names and types this object reuses.
void RecordWriter::classWithId(std::int32_t id, std::int32_t metadataId) {
    record(RecordType::ClassWithId);
    i32(id);
    i32(metadataId);
}

void RecordWriter::binaryArray(std::int32_t id, ArrayShape shape, const std::vector<std::int32_t>& lengths,
                               const std::vector<std::int32_t>& lowerBounds, const MemberType& elementType) {
    record(RecordType::BinaryArray);
    i32(id);
    u8(static_cast<std::uint8_t>(shape));
    i32(static_cast<std::int32_t>(lengths.size()));
    // The count written above covers lengths only. lowerBounds has none and is not checked against
    // shape, so pass it empty unless the shape carries offsets, and then with one entry per
    // dimension.
    for (auto l : lengths) i32(l);
    for (auto b : lowerBounds) i32(b);
    u8(static_cast<std::uint8_t>(elementType.binaryType));
    additionalInfo(elementType);
}

void RecordWriter::arraySingleObject(std::int32_t id, std::int32_t length) {
    record(RecordType::ArraySingleObject);
    i32(id);
    i32(length);
}

void RecordWriter::arraySingleString(std::int32_t id, std::int32_t length) {
    record(RecordType::ArraySingleString);
    i32(id);
    i32(length);
}

void RecordWriter::arraySinglePrimitive(std::int32_t id, std::int32_t length, PrimitiveType type) {
    record(RecordType::ArraySinglePrimitive);
    i32(id);
    i32(length);
    u8(static_cast<std::uint8_t>(type));
}

void RecordWriter::objectString(std::int32_t id, std::string_view text) {
    record(RecordType::BinaryObjectString);
    i32(id);
    lengthPrefixedString(text);
}

void RecordWriter::memberPrimitiveTyped(PrimitiveType type, std::uint64_t bits, std::string_view decimal) {
    record(RecordType::MemberPrimitiveTyped);
    u8(static_cast<std::uint8_t>(type));
    primitive(type, bits, decimal);
}

void RecordWriter::memberReference(std::int32_t id) {
    record(RecordType::MemberReference);
    i32(id);
}

void RecordWriter::objectNull() { record(RecordType::ObjectNull); }

void RecordWriter::objectNullMultiple(std::int32_t count) {
    record(RecordType::ObjectNullMultiple);
    i32(count);
}

// The count is a single byte, so longer runs than 255 need objectNullMultiple.
void RecordWriter::objectNullMultiple256(std::uint8_t count) {
    record(RecordType::ObjectNullMultiple256);
    u8(count);
}

void RecordWriter::messageEnd() { record(RecordType::MessageEnd); }

// Takes the value from the low bytes of bits, so an Int16 of -2 goes out as FE FF. Decimal ignores
// bits and writes its text.
void RecordWriter::primitive(PrimitiveType type, std::uint64_t bits, std::string_view decimal) {
    switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: le(bits, 1); break;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: le(bits, 2); break;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: le(bits, 4); break;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: le(bits, 8); break;
    case PrimitiveType::Decimal: lengthPrefixedString(decimal); break;
    case PrimitiveType::Char: {
        auto c = static_cast<std::uint32_t>(bits);
        // A lone surrogate has no valid UTF-8 form, and the three branches below cover nothing
        // above 0xFFFF.
        assert(c < 0x10000 && (c < 0xD800 || c > 0xDFFF) && "a char is one UTF-16 unit, not a surrogate");
        if (c < 0x80) {
            u8(static_cast<std::uint8_t>(c));
        } else if (c < 0x800) {
            u8(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
            u8(static_cast<std::uint8_t>(0x80 | (c & 0x3f)));
        } else {
            // Splits the unit into 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
            u8(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
            u8(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3f)));
            u8(static_cast<std::uint8_t>(0x80 | (c & 0x3f)));
        }
        break;
    }
    case PrimitiveType::Null:
    case PrimitiveType::String: assert(false && "no bare value of this primitive type"); break;
    }
}

} // namespace engine::nrbf
