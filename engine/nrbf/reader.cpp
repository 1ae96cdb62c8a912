/*
 * Turns a byte stream into an object graph, or into an error text that names a byte offset. The
 * parser goes through the input once, front to back; nested records are read by recursion from
 * value to object record and back to the values inside it. References and library ids may point
 * forward, so they are stored as placeholders and replaced by indices once the end record is
 * reached. A step that fails returns false, and its callers pass that straight up. Counts taken
 * from the stream are held against the bytes left before memory is sized by them.
 */
#include "engine/nrbf/reader.h"

#include "engine/nrbf/id_table.h"
#include "engine/nrbf/record_writer.h"

#include <bit>
#include <cstring>
#include <limits>
#include <map>

namespace engine::nrbf {
namespace {

// The readers below copy stream bytes straight into integers, which gives the right number only in
// this byte order.
static_assert(std::endian::native == std::endian::little, "values are copied as little-endian");

// What a value position accepts when its record comes in; references are checked against it once
// every object is known.
enum class Expect : std::uint8_t { Any, String, Instance, Array };

// Resolving looks for this index, so an object value that is already settled must hold 0 or more.
constexpr std::int32_t UNRESOLVED = -1;
// Starts below -1 because that already means a class without a library: the first pending entry is
// stored as -2, the second as -3.
constexpr std::int32_t PENDING_LIBRARY_BASE = -2; // library fields hold -2 - n until resolved
// Also keeps the product of array lengths from overflowing: both factors are below 2^31, so it
// stays below 2^62 when it is tested.
constexpr std::uint64_t MAX_ELEMENTS = std::numeric_limits<std::int32_t>::max();

// Reads one stream and is then used up, since run moves the graph out. It holds pointers into the
// caller's bytes, which must outlive it.
class Parser {
public:
    // The scratch lists are all made here and their number stays fixed, because arrayRecord holds
    // a reference to one while deeper levels use others. Object records go no deeper than
    // MAX_NESTING, so the depth is a valid index.
    explicit Parser(std::span<const std::uint8_t> bytes)
        : begin_(bytes.data()), p_(bytes.data()), end_(bytes.data() + bytes.size()), ids_(bytes.size() + 1),
          scratch_(MAX_NESTING + 2) {}

    ReadResult run() {
        // Typical streams spend about five bytes per value and twenty per object; reserving that
        // much up front saves the regrowth copies and stays within a small multiple of the input.
        const auto size = static_cast<std::size_t>(end_ - begin_);
        g_.values.reserve(size / 4);
        g_.objects.reserve(size / 16);
        ReadResult result;
        // On failure the half-built graph stays behind in the parser, and the caller gets the
        // error with an untouched graph.
        if (!parse()) {
            result.error = error_;
            return result;
        }
        result.graph = std::move(g_);
        return result;
    }

private:
    const std::uint8_t* begin_;
    const std::uint8_t* p_;
    const std::uint8_t* end_;
    Graph g_;
    // Maps an object id from the stream to its index in g_.objects.
    IdTable ids_;
    // Maps a library id from the stream to its index in g_.libraries.
    std::map<std::int32_t, std::int32_t> libraryIds_;
    // Stream ids of libraries that were used before their record came; a placeholder gives the
    // position in this list.
    std::vector<std::int32_t> pendingLibraries_;
    // A level needs its own list, or an array nested in another would overwrite the outer one's
    // entries. The lists keep their memory for the next array on that level.
    std::vector<std::vector<Value>> scratch_; // array entries per nesting level
    // Runs in step with g_.classes, so whoever adds a class must add an entry here too.
    std::vector<std::uint32_t> fixedBytes_;   // per class: fixedBytesOf its metadata
    std::string error_;

    [[nodiscard]] std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }
    [[nodiscard]] std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }

    // Keeps the first error and answers false, so a check can be written as one return. The offset
    // is where reading stands, which is usually just past the bytes complained about.
    bool fail(const std::string& why) {
        if (error_.empty()) error_ = why + " at byte " + std::to_string(offset());
        return false;
    }
    bool truncated() { return fail("data ends early"); }

    bool u8(std::uint8_t& v) {
        v = 0;
        if (left() < 1) return truncated();
        v = *p_++;
        return true;
    }
    // For n up to 8. The word is cleared first, so the bytes not copied are zero and a one-byte
    // read gives 0 to 255.
    bool raw(std::uint64_t& v, int n) {
        v = 0;
        if (left() < static_cast<std::size_t>(n)) return truncated();
        std::memcpy(&v, p_, static_cast<std::size_t>(n));
        p_ += n;
        return true;
    }
    bool i32(std::int32_t& v) {
        v = 0;
        if (left() < 4) return truncated();
        std::memcpy(&v, p_, 4);
        p_ += 4;
        return true;
    }
    // Refusing negative counts here is what lets callers cast the result to an unsigned size.
    bool count(std::int32_t& v, const char* what) {
        if (!i32(v)) return false;
        return v >= 0 || fail(std::string("negative ") + what + " " + std::to_string(v));
    }

    // The length comes in groups of 7 bits, lowest first, and a set high bit says that another
    // byte follows: AC 02 is 44 + (2 << 7) = 300.
    bool lengthPrefixedString(std::string& s) {
        std::uint32_t n = 0;
        for (int i = 0;; ++i) {
            std::uint8_t b;
            if (!u8(b)) return false;
            if (i == 4) {
                // Four bytes have given 28 bits, so the fifth may add 3 more for a length below
                // 2^31. The test also refuses a set high bit, so there is no sixth byte.
                if (b > 0x07) return fail("string length prefix out of range");
                n |= static_cast<std::uint32_t>(b) << 28;
                break;
            }
            n |= static_cast<std::uint32_t>(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Tested before the copy, so a false length cannot ask for a huge string.
        if (n > left()) return fail("string length " + std::to_string(n) + " beyond the end of the data");
        s.assign(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return true;
    }

    // Reads and checks the id of a new object but does not record it; addObject does that once the
    // metadata is known. Negative ids pass here, though references to them are refused.
    bool objectId(std::int32_t& id) {
        if (!i32(id)) return false;
        if (id == 0) return fail("object id 0");
        if (ids_.find(id) >= 0) return fail("duplicate object id " + std::to_string(id));
        return true;
    }

    // Answers the library's index when it is known, else a placeholder for resolve to replace. An
    // id used twice before its record gets two pending entries, which does no harm as both lead to
    // the same library.
    std::int32_t libraryRef(std::int32_t raw) {
        auto it = libraryIds_.find(raw);
        if (it != libraryIds_.end()) return it->second;
        pendingLibraries_.push_back(raw);
        return PENDING_LIBRARY_BASE - static_cast<std::int32_t>(pendingLibraries_.size() - 1);
    }

    bool primitiveCode(PrimitiveType& t) {
        std::uint8_t b;
        if (!u8(b)) return false;
        if (!isValuePrimitive(b)) return fail("invalid primitive type " + std::to_string(b));
        t = static_cast<PrimitiveType>(b);
        return true;
    }

    // Reads one UTF-8 sequence of one to three bytes, the most a 16-bit character needs; lead
    // bytes of longer sequences are refused. E2 82 AC gives 2, then 0x82, then 0x20AC.
    bool charValue(std::uint64_t& out) {
        std::uint8_t b0;
        if (!u8(b0)) return false;
        if (b0 < 0x80) {
            out = b0;
            return true;
        }
        // C0 and C1 are left out because they could only spell values below 0x80, which fit in one
        // byte.
        int more = (b0 >= 0xC2 && b0 <= 0xDF) ? 1 : (b0 >= 0xE0 && b0 <= 0xEF) ? 2 : -1;
        if (more < 0) return fail("invalid char encoding");
        std::uint32_t c = b0 & (more == 1 ? 0x1f : 0x0f);
        for (int i = 0; i < more; ++i) {
            std::uint8_t b;
            if (!u8(b)) return false;
            if ((b & 0xC0) != 0x80) return fail("invalid char encoding");
            c = (c << 6) | (b & 0x3f);
        }
        // Refuses three-byte forms of values that fit in two bytes, and surrogate halves, which
        // UTF-8 does not encode.
        if ((more == 2 && c < 0x800) || (c >= 0xD800 && c <= 0xDFFF)) return fail("invalid char encoding");
        out = c;
        return true;
    }

    // A decimal travels as its invariant text: an optional sign, digits, at most one point.
    static bool isDecimalText(std::string_view s) {
        // "-1.50" and ".5" pass; "-", "." and "1e5" do not, as at least one digit is needed and an
        // exponent is not known.
        if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
        bool digit = false, point = false;
        for (char c : s) {
            if (c >= '0' && c <= '9') {
                digit = true;
            } else if (c == '.' && !point) {
                point = true;
            } else {
                return false;
            }
        }
        return digit;
    }

    // Bytes of a primitive that is copied as it stands; 0 for those that need checking or decoding.
    static std::uint32_t fixedSize(PrimitiveType t) {
        switch (t) {
        case PrimitiveType::Byte:
        case PrimitiveType::SByte: return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: return 8;
        // Boolean ends up here because its value must be checked, Char and Decimal because their
        // length varies.
        default: return 0;
        }
    }

    // The payload of a fixed-size primitive at `at`, signed kinds sign-extended.
    static std::uint64_t fixedBits(PrimitiveType t, const std::uint8_t* at) {
        // One fixed-size copy per width: a copy of variable size into a wider word stalls the load
        // that follows it.
        auto read = [at]<class U>(U) {
            U u;
            // The address may have any alignment, so the value is copied out rather than read
            // through a cast pointer.
            std::memcpy(&u, at, sizeof u);
            return u;
        };
        // Signed kinds pass through a signed 64-bit integer: the byte FF becomes 255 as Byte, but
        // 64 set bits, or -1, as SByte.
        switch (t) {
        case PrimitiveType::Byte: return read(std::uint8_t{});
        case PrimitiveType::SByte: return static_cast<std::uint64_t>(static_cast<std::int64_t>(read(std::int8_t{})));
        case PrimitiveType::Int16: return static_cast<std::uint64_t>(static_cast<std::int64_t>(read(std::int16_t{})));
        case PrimitiveType::UInt16: return read(std::uint16_t{});
        case PrimitiveType::Int32: return static_cast<std::uint64_t>(static_cast<std::int64_t>(read(std::int32_t{})));
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return read(std::uint32_t{});
        // Takes the 8-byte kinds. A type whose fixedSize is 0 must not get here, as this would
        // read 8 bytes for it.
        default: return read(std::uint64_t{});
        }
    }

    // The target may be a slot inside g_.values, so nothing in here may add to that list. A failed
    // read leaves the slot typed but without a usable value.
    bool primitiveValue(PrimitiveType t, Value& v) {
        v = Value::primitive(t, 0);
        if (const std::uint32_t n = fixedSize(t)) {
            if (left() < n) return truncated();
            v.bits = fixedBits(t, p_);
            p_ += n;
            return true;
        }
        switch (t) {
        case PrimitiveType::Boolean:
            if (!raw(v.bits, 1)) return false;
            return v.bits <= 1 || fail("boolean value " + std::to_string(v.bits));
        case PrimitiveType::Char: return charValue(v.bits);
        case PrimitiveType::Decimal: {
            std::string text;
            if (!lengthPrefixedString(text)) return false;
            if (!isDecimalText(text)) return fail("invalid decimal text");
            // A decimal keeps its text in the shared string list, and the value holds the index
            // the text is about to get; its bits stay 0.
            v.index = static_cast<std::int32_t>(g_.strings.size());
            g_.strings.push_back(std::move(text));
            return true;
        }
        default: break;
        }
        return fail("no bare value of this primitive type");
    }

    // Reads what follows a type code, so t.binaryType must be set before the call. Strings, plain
    // objects and arrays of these carry nothing more.
    bool memberType(MemberType& t) {
        switch (t.binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: return primitiveCode(t.primitive);
        case BinaryType::SystemClass: return lengthPrefixedString(t.className);
        case BinaryType::Class: {
            std::int32_t lib;
            if (!lengthPrefixedString(t.className) || !i32(lib)) return false;
            t.library = libraryRef(lib);
            return true;
        }
        default: return true;
        }
    }

    bool binaryTypeCode(BinaryType& t) {
        std::uint8_t b;
        if (!u8(b)) return false;
        if (b > 7) return fail("invalid member type " + std::to_string(b));
        t = static_cast<BinaryType>(b);
        return true;
    }

    // Primitive would fall through to Array here, so callers must deal with bare primitives before
    // they ask.
    static Expect expectOf(const MemberType& t) {
        switch (t.binaryType) {
        case BinaryType::String: return Expect::String;
        case BinaryType::Object: return Expect::Any;
        case BinaryType::SystemClass:
        case BinaryType::Class: return Expect::Instance;
        default: return Expect::Array;
        }
    }

    // The object has an empty slice until the caller sets first and count. Its id is known from
    // here on, so a record nested inside it can neither take the same id nor miss its class
    // metadata.
    std::int32_t addObject(Object::Kind kind, std::int32_t id, std::int32_t info) {
        auto index = static_cast<std::int32_t>(g_.objects.size());
        g_.objects.push_back({kind, id, info, 0, 0});
        ids_.insert(id, index);
        return index;
    }

    bool library() {
        std::int32_t id;
        std::string name;
        if (!i32(id) || !lengthPrefixedString(name)) return false;
        // A second library with the same id is refused, since references to it would be ambiguous.
        if (libraryIds_.count(id)) return fail("duplicate library id " + std::to_string(id));
        libraryIds_.emplace(id, g_.addLibrary(id, std::move(name)));
        return true;
    }

    // The bytes of a class's values when every member is a typed fixed-size primitive, else 0.
    static std::uint32_t fixedBytesOf(const ClassInfo& info) {
        // Three Single members give 12. One Boolean among them gives 0, and so does a class
        // without members, which sends the class down the general path.
        if (!info.typed || info.memberTypes.empty()) return 0;
        std::uint32_t total = 0;
        for (const MemberType& t : info.memberTypes) {
            const std::uint32_t n = t.binaryType == BinaryType::Primitive ? fixedSize(t.primitive) : 0;
            if (n == 0) return 0;
            total += n;
        }
        return total;
    }

    // Class records: metadata, then the member values.
    bool classRecord(RecordType type, int depth, std::int32_t& index) {
        std::int32_t id;
        std::int32_t classIndex;
        // This record has only its own id and that of an earlier object, whose class it shares, so
        // no metadata is read or stored again.
        if (type == RecordType::ClassWithId) {
            std::int32_t metadataId;
            if (!objectId(id) || !i32(metadataId)) return false;
            std::int32_t meta = ids_.find(metadataId);
            // Arrays and strings have ids too, but their info index points into other lists, so
            // the kind must be checked before it is used as a class.
            if (meta < 0 || g_.objects[static_cast<std::size_t>(meta)].kind != Object::Kind::Class)
                return fail("class metadata id " + std::to_string(metadataId) + " not defined before");
            classIndex = g_.objects[static_cast<std::size_t>(meta)].info;
        } else {
            ClassInfo info;
            std::int32_t members;
            if (!objectId(id) || !lengthPrefixedString(info.name) || !count(members, "member count")) return false;
            // A name takes at least the byte of its length prefix, so a larger count cannot be
            // true; testing it first keeps the resize below within the size of the input.
            if (static_cast<std::size_t>(members) > left()) return fail("member count beyond the end of the data");
            info.memberNames.resize(static_cast<std::size_t>(members));
            for (auto& name : info.memberNames)
                if (!lengthPrefixedString(name)) return false;
            info.typed = type == RecordType::ClassWithMembersAndTypes ||
                         type == RecordType::SystemClassWithMembersAndTypes;
            if (info.typed) {
                // The names have used up input since the last test, and a type code needs one byte
                // per member.
                if (static_cast<std::size_t>(members) > left()) return truncated();
                info.memberTypes.resize(info.memberNames.size());
                // The stream holds the type codes of all members first and the details after them,
                // so the two loops cannot be merged.
                for (auto& t : info.memberTypes)
                    if (!binaryTypeCode(t.binaryType)) return false;
                for (auto& t : info.memberTypes)
                    if (!memberType(t)) return false;
            }
            if (type == RecordType::ClassWithMembersAndTypes || type == RecordType::ClassWithMembers) {
                std::int32_t lib;
                if (!i32(lib)) return false;
                info.library = libraryRef(lib);
            }
            // Must be computed before info is moved away on the next line.
            fixedBytes_.push_back(fixedBytesOf(info));
            classIndex = g_.addClass(std::move(info));
        }
        index = addObject(Object::Kind::Class, id, classIndex);
        const std::size_t n = g_.classes[static_cast<std::size_t>(classIndex)].memberNames.size();
        const auto first = static_cast<std::uint32_t>(g_.values.size());
        if (n > left()) return truncated(); // every member takes at least a byte
        // Claims the object's whole slice before a member is read, so the values of nested objects
        // land behind it. With first at 10 and three members, a nested object starts at 13 or
        // later.
        g_.values.resize(first + n);
        g_.objects[static_cast<std::size_t>(index)].first = first;
        g_.objects[static_cast<std::size_t>(index)].count = static_cast<std::uint32_t>(n);
        // Classes of fixed-size primitives only (vectors, quaternions) are most of a typical stream:
        // one bounds check, then straight copies.
        const std::uint32_t fixed = fixedBytes_[static_cast<std::size_t>(classIndex)];
        // With too few bytes left, the general path below reads on until it runs out and reports
        // the error there.
        if (fixed > 0 && left() >= fixed) {
            const ClassInfo& info = g_.classes[static_cast<std::size_t>(classIndex)];
            // These pointers hold through the loop because fixed-size primitives add neither
            // values nor classes.
            Value* out = g_.values.data() + first;
            for (std::size_t i = 0; i < n; ++i) {
                const PrimitiveType t = info.memberTypes[i].primitive;
                out[i] = Value::primitive(t, fixedBits(t, p_));
                p_ += fixedSize(t);
            }
            return true;
        }
        for (std::size_t i = 0; i < n; ++i) {
            // Fetched anew for each member, since a nested record may add a class and move the
            // whole list.
            const ClassInfo& info = g_.classes[static_cast<std::size_t>(classIndex)];
            if (info.typed && info.memberTypes[i].binaryType == BinaryType::Primitive) {
                // Straight into place: a bare primitive never adds values of its own.
                if (!primitiveValue(info.memberTypes[i].primitive, g_.values[first + i])) return false;
                continue;
            }
            // The list and the slot are passed separately because nested objects may move
            // g_.values while this member is read. Members of an untyped class accept any kind of
            // record, and null runs are ruled out, as a member is one value.
            if (!valueRecord(info.typed ? expectOf(info.memberTypes[i]) : Expect::Any, false, depth + 1, g_.values, first + i))
                return false;
        }
        return true;
    }

    // Reads the array's header and then its elements. Bare primitives go straight into g_.values;
    // other elements wait in a scratch list, because objects nested in them add values of their
    // own in between and would tear the slice apart.
    bool arrayRecord(RecordType type, int depth, std::int32_t& index) {
        std::int32_t id;
        ArrayInfo info;
        if (!objectId(id)) return false;
        if (type == RecordType::BinaryArray) {
            std::uint8_t shape;
            std::int32_t rank;
            if (!u8(shape)) return false;
            if (shape > 5) return fail("invalid array shape " + std::to_string(shape));
            info.shape = static_cast<ArrayShape>(shape);
            if (!count(rank, "array rank")) return false;
            // The two rectangular shapes may have several dimensions; the other four must have
            // exactly one.
            const bool single = info.shape == ArrayShape::Single || info.shape == ArrayShape::Jagged ||
                                info.shape == ArrayShape::SingleOffset || info.shape == ArrayShape::JaggedOffset;
            if (rank == 0 || (single && rank != 1)) return fail("invalid array rank " + std::to_string(rank));
            const bool offsets = shape >= 3;
            // A dimension takes 4 bytes for its length and, in the offset shapes, 4 more for its
            // lower bound. Dividing the bytes left by that bounds the rank before the lists are
            // sized.
            if (static_cast<std::size_t>(rank) > left() / (offsets ? 8 : 4)) return truncated();
            info.lengths.resize(static_cast<std::size_t>(rank));
            for (auto& l : info.lengths)
                if (!count(l, "array length")) return false;
            if (offsets) {
                info.lowerBounds.resize(static_cast<std::size_t>(rank));
                for (auto& b : info.lowerBounds)
                    if (!i32(b)) return false;
            }
            if (!binaryTypeCode(info.elementType.binaryType) || !memberType(info.elementType)) return false;
        } else {
            std::int32_t length;
            if (!count(length, "array length")) return false;
            info.lengths = {length};
            if (type == RecordType::ArraySinglePrimitive) {
                info.elementType.binaryType = BinaryType::Primitive;
                if (!primitiveCode(info.elementType.primitive)) return false;
            } else {
                info.elementType.binaryType =
                    type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
            }
        }
        std::uint64_t total = 1;
        for (auto l : info.lengths) {
            // Tested after each factor, so the running product cannot overflow. A zero length
            // makes the array empty whatever lengths follow it.
            total *= static_cast<std::uint64_t>(l);
            if (total > MAX_ELEMENTS) return fail("array too large");
        }
        // A copy, because info is moved into g_.arrays next and that list may move again while
        // nested arrays are read.
        const MemberType element = info.elementType;
        g_.arrays.push_back(std::move(info));
        index = addObject(Object::Kind::Array, id, static_cast<std::int32_t>(g_.arrays.size() - 1));
        if (element.binaryType == BinaryType::Primitive) {
            // An element takes at least one byte, so this bounds the reservation below by the size
            // of the input.
            if (total > left()) return fail("array length beyond the end of the data");
            const auto first = static_cast<std::uint32_t>(g_.values.size());
            g_.values.reserve(first + total);
            for (std::uint64_t i = 0; i < total; ++i) {
                Value v;
                if (!primitiveValue(element.primitive, v)) return false;
                g_.values.push_back(v);
            }
            g_.objects[static_cast<std::size_t>(index)].first = first;
            g_.objects[static_cast<std::size_t>(index)].count = static_cast<std::uint32_t>(total);
            return true;
        }
        // Arrays nested in this one run at a greater depth and use other lists, so this reference
        // and its entries stay intact.
        std::vector<Value>& entries = scratch_[static_cast<std::size_t>(depth)];
        entries.clear();
        const Expect expect = expectOf(element);
        // Counts elements, not records: in an array of 10, one object and a null run of 9 end the
        // loop after two entries. Memory grows with the records read, not with the claimed length,
        // so a huge array of nulls costs one entry.
        for (std::uint64_t remaining = total; remaining > 0;) {
            // The slot must exist before the call, because valueRecord writes to it by index.
            entries.emplace_back();
            if (!valueRecord(expect, true, depth + 1, entries, entries.size() - 1)) return false;
            const Value& v = entries.back();
            const std::uint64_t n = v.kind == Value::Kind::NullRun ? v.bits : 1;
            if (n > remaining) return fail("null run beyond the end of the array");
            remaining -= n;
            // A run of no nulls is legal but stands for no element, so it is not kept.
            if (n == 0) entries.pop_back();
        }
        // The start is taken only now: nested objects have added their values by this time, and
        // the entries go behind them as one block.
        g_.objects[static_cast<std::size_t>(index)].first = static_cast<std::uint32_t>(g_.values.size());
        g_.objects[static_cast<std::size_t>(index)].count = static_cast<std::uint32_t>(entries.size());
        g_.values.insert(g_.values.end(), entries.begin(), entries.end());
        return true;
    }

    bool stringRecord(std::int32_t& index) {
        std::int32_t id;
        std::string text;
        if (!objectId(id) || !lengthPrefixedString(text)) return false;
        // The list also holds the texts of decimals, so a position in it says nothing about the
        // number of string objects.
        g_.strings.push_back(std::move(text));
        index = addObject(Object::Kind::String, id, static_cast<std::int32_t>(g_.strings.size() - 1));
        return true;
    }

    // An object record (class, array or string); `type` has been read already.
    bool objectRecord(RecordType type, int depth, std::int32_t& index) {
        // Bounds the recursion, and with it the call stack and the index into scratch_, however
        // deeply the input nests its records.
        if (depth > MAX_NESTING) return fail("records nested deeper than " + std::to_string(MAX_NESTING));
        switch (type) {
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes: return classRecord(type, depth, index);
        case RecordType::BinaryArray:
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString: return arrayRecord(type, depth, index);
        case RecordType::BinaryObjectString: return stringRecord(index);
        default: return fail("unexpected record type " + std::to_string(static_cast<int>(type)));
        }
    }

    static bool isClassRecord(std::uint8_t t) { return t >= 1 && t <= 5; }
    static bool isArrayRecord(std::uint8_t t) { return t == 7 || (t >= 15 && t <= 17); }

    // A record in a value position: a member without a bare primitive value, or an array entry. The
    // result goes straight to out[slot] (by index: a nested record may grow `out`), which spares the
    // hot path a copy through a temporary.
    bool valueRecord(Expect expect, bool inArray, int depth, std::vector<Value>& out, std::size_t slot) {
        std::uint8_t t;
        // Library records may stand in front of a value; they are taken in here without filling
        // the slot.
        for (;;) {
            if (!u8(t)) return false;
            if (t != static_cast<std::uint8_t>(RecordType::BinaryLibrary)) break;
            if (!library()) return false;
        }
        const auto type = static_cast<RecordType>(t);
        switch (type) {
        case RecordType::ObjectNull: out[slot] = Value::null(); return true;
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
            // A run may stand for several values, which fits an array but not a member's single
            // slot.
            if (!inArray) return fail("null run outside an array");
            std::uint64_t n;
            if (type == RecordType::ObjectNullMultiple256) {
                // The short form holds its count in one byte, so it covers up to 255 nulls; the
                // other form has a 32-bit count.
                if (!raw(n, 1)) return false;
            } else {
                std::int32_t c;
                if (!count(c, "null count")) return false;
                n = static_cast<std::uint64_t>(c);
            }
            out[slot] = Value::nullRun(static_cast<std::uint32_t>(n));
            return true;
        }
        case RecordType::MemberReference: {
            std::int32_t id;
            if (!i32(id)) return false;
            if (id <= 0) return fail("reference to invalid object id " + std::to_string(id));
            // The target may come later in the stream, so the id is not looked up yet. Until
            // resolve runs, bits holds the expected kind in its upper half and the id in its
            // lower: Array (3) and id 7 give 0x300000007.
            Value ref = Value::object(UNRESOLVED, false);
            ref.bits = (static_cast<std::uint64_t>(expect) << 32) | static_cast<std::uint32_t>(id);
            out[slot] = ref;
            return true;
        }
        case RecordType::MemberPrimitiveTyped: {
            // A primitive that brings its own type code fits only where any object is allowed,
            // since the other declared types name a string, an instance or an array.
            if (expect != Expect::Any) return fail("boxed primitive where another type is declared");
            PrimitiveType pt;
            return primitiveCode(pt) && primitiveValue(pt, out[slot]);
        }
        default: break;
        }
        const bool fits = isClassRecord(t) || isArrayRecord(t) || type == RecordType::BinaryObjectString;
        if (!fits) return fail("unknown or misplaced record type " + std::to_string(t));
        // Instance accepts class and array records alike and refuses only strings; Array and
        // String accept just their own kind.
        if ((expect == Expect::String && type != RecordType::BinaryObjectString) ||
            (expect == Expect::Instance && type == RecordType::BinaryObjectString) ||
            (expect == Expect::Array && !isArrayRecord(t)))
            return fail("record type " + std::to_string(t) + " does not match the declared member type");
        std::int32_t index;
        if (!objectRecord(type, depth, index)) return false;
        // Written after the nested record is complete, when its index is known; the flag sets it
        // apart from a reference to an object written elsewhere.
        out[slot] = Value::object(index, true);
        return true;
    }

    // Runs after the last record, when all ids are known, and turns the placeholders for objects
    // and libraries into indices. Until it has succeeded, the graph must not be handed out.
    bool resolve(std::int32_t rootId) {
        for (Value& v : g_.values) {
            // Objects written in place already hold their index and were checked against the
            // declared type when they were read.
            if (v.kind != Value::Kind::Object || v.index != UNRESOLVED) continue;
            const auto id = static_cast<std::int32_t>(static_cast<std::uint32_t>(v.bits));
            const auto expect = static_cast<Expect>(v.bits >> 32);
            const std::int32_t index = ids_.find(id);
            if (index < 0) return fail("reference to missing object id " + std::to_string(id));
            const Object::Kind kind = g_.objects[static_cast<std::size_t>(index)].kind;
            // The same rules valueRecord applies to objects written in place, so a reference
            // cannot get round a declared type.
            if ((expect == Expect::String && kind != Object::Kind::String) ||
                (expect == Expect::Instance && kind == Object::Kind::String) ||
                (expect == Expect::Array && kind != Object::Kind::Array))
                return fail("reference to object id " + std::to_string(id) + " of the wrong type");
            // Building the value anew also clears the id and the expected kind out of bits.
            v = Value::object(index, false);
        }
        auto fix = [&](std::int32_t& lib) {
            // Known indices and the -1 of a class without a library lie above the placeholder
            // range and stay as they are.
            if (lib > PENDING_LIBRARY_BASE) return true;
            // Undoes the encoding of libraryRef: a field of -3 gives -2 + 3 = 1, the second
            // pending entry.
            const std::int32_t raw = pendingLibraries_[static_cast<std::size_t>(PENDING_LIBRARY_BASE - lib)];
            auto it = libraryIds_.find(raw);
            if (it == libraryIds_.end()) return fail("missing library id " + std::to_string(raw));
            lib = it->second;
            return true;
        };
        for (ClassInfo& c : g_.classes) {
            if (!fix(c.library)) return false;
            // Only the Class type names a library, so the field of the other types is left at its
            // default.
            for (MemberType& t : c.memberTypes)
                if (t.binaryType == BinaryType::Class && !fix(t.library)) return false;
        }
        for (ArrayInfo& a : g_.arrays)
            if (a.elementType.binaryType == BinaryType::Class && !fix(a.elementType.library)) return false;
        // The root too may come anywhere in the stream, so its id is looked up last.
        g_.root = ids_.find(rootId);
        if (g_.root < 0) return fail("root object id " + std::to_string(rootId) + " not defined");
        return true;
    }

    // Reads the header and then the top-level records up to the end record. A stream that stops
    // without an end record fails as data that ends early, even if its objects are complete.
    bool parse() {
        std::uint8_t t;
        if (!u8(t)) return false;
        if (t != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) return fail("no stream header");
        std::int32_t rootId, headerId, major, minor;
        if (!i32(rootId) || !i32(headerId) || !i32(major) || !i32(minor)) return false;
        // The header refers to the root, and only positive ids may be referred to.
        if (rootId <= 0) return fail("root object id " + std::to_string(rootId) + " is not positive");
        if (major != 1 || minor != 0)
            return fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        for (;;) {
            if (!u8(t)) return false;
            const auto type = static_cast<RecordType>(t);
            if (type == RecordType::MessageEnd) break;
            if (type == RecordType::BinaryLibrary) {
                if (!library()) return false;
                continue;
            }
            if (!isClassRecord(t) && !isArrayRecord(t) && type != RecordType::BinaryObjectString) {
                // Steps back so that the error names the offset of the record type byte itself.
                --p_;
                return fail("unknown or misplaced record type " + std::to_string(t));
            }
            std::int32_t index;
            // The index is not needed here: a top-level object is found through its id, by a
            // reference or as the root.
            if (!objectRecord(type, 0, index)) return false;
        }
        // The end record must be the last byte of the input, so two streams joined together are
        // refused.
        if (p_ != end_) return fail("data after the end record");
        return resolve(rootId);
    }
};

} // namespace

// Uses a new parser for each call, so calls share no state. The graph holds copies of the texts
// and values, so the bytes may be released afterwards.
ReadResult readGraph(std::span<const std::uint8_t> bytes) { return Parser(bytes).run(); }

} // namespace engine::nrbf
