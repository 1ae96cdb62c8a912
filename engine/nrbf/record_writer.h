// engine/nrbf/record_writer.h — appends single [MS-NRBF] records and their parts to a byte buffer.
// The graph writer builds on it; tests use it to lay out streams by hand.
#pragma once
#include "engine/nrbf/graph.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0, ClassWithId = 1, SystemClassWithMembers = 2, ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4, ClassWithMembersAndTypes = 5, BinaryObjectString = 6,
    BinaryArray = 7, MemberPrimitiveTyped = 8, MemberReference = 9, ObjectNull = 10, MessageEnd = 11,
    BinaryLibrary = 12, ObjectNullMultiple256 = 13, ObjectNullMultiple = 14, ArraySinglePrimitive = 15,
    ArraySingleObject = 16, ArraySingleString = 17,
};

/// Every function appends; nothing checks that the records make a valid stream. Library fields of
/// the ClassInfo and MemberType arguments here are library ids as written, not Graph indices.
class RecordWriter {
public:
    void header(std::int32_t rootId, std::int32_t headerId = -1, std::int32_t major = 1, std::int32_t minor = 0);
    void library(std::int32_t libraryId, std::string_view name);
    void classWithMembersAndTypes(std::int32_t id, const ClassInfo& info, std::int32_t libraryId);
    void systemClassWithMembersAndTypes(std::int32_t id, const ClassInfo& info);
    void classWithMembers(std::int32_t id, const ClassInfo& info, std::int32_t libraryId);
    void systemClassWithMembers(std::int32_t id, const ClassInfo& info);
    void classWithId(std::int32_t id, std::int32_t metadataId);
    /// Header of a BinaryArray; the elements follow.
    void binaryArray(std::int32_t id, ArrayShape shape, const std::vector<std::int32_t>& lengths,
                     const std::vector<std::int32_t>& lowerBounds, const MemberType& elementType);
    void arraySingleObject(std::int32_t id, std::int32_t length);
    void arraySingleString(std::int32_t id, std::int32_t length);
    void arraySinglePrimitive(std::int32_t id, std::int32_t length, PrimitiveType type);
    void objectString(std::int32_t id, std::string_view text);
    void memberPrimitiveTyped(PrimitiveType type, std::uint64_t bits, std::string_view decimal = {});
    void memberReference(std::int32_t id);
    void objectNull();
    void objectNullMultiple(std::int32_t count);
    void objectNullMultiple256(std::uint8_t count);
    void messageEnd();

    /// A bare primitive value (no record header), as class members with types and primitive arrays
    /// hold them. Decimal takes its text from `decimal`.
    void primitive(PrimitiveType type, std::uint64_t bits, std::string_view decimal = {});
    void single(float v);
    void u8(std::uint8_t v) { out_.push_back(v); }
    void i32(std::int32_t v);
    /// The 7-bit variable length prefix, then the UTF-8 bytes.
    void lengthPrefixedString(std::string_view s);

    /// Room for `n` more bytes at the end, for callers that lay out fixed-size records themselves.
    [[nodiscard]] std::uint8_t* append(std::size_t n) {
        out_.resize(out_.size() + n);
        return out_.data() + out_.size() - n;
    }

    [[nodiscard]] const std::vector<std::uint8_t>& bytes() const { return out_; }
    [[nodiscard]] std::vector<std::uint8_t> take() { return std::move(out_); }
    void reserve(std::size_t n) { out_.reserve(n); }

private:
    void record(RecordType t) { out_.push_back(static_cast<std::uint8_t>(t)); }
    void classInfo(std::int32_t id, const ClassInfo& info);
    void memberTypeInfo(const ClassInfo& info);
    void additionalInfo(const MemberType& type);
    void le(std::uint64_t v, int bytes);
    std::vector<std::uint8_t> out_;
};

} // namespace engine::nrbf
