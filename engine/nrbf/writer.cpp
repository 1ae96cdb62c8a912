/*
 * Turns an in-memory object graph into a byte stream by walking it from the root and emitting
 * records through a RecordWriter. Objects marked inline are written in place by recursion; for
 * others a reference goes out and the target joins a queue that is drained later. One flag per
 * object keeps it from being written twice, and one id per class tells whether its metadata can be
 * reused. Values are checked during the walk, so a failure stops it midway and the caller gets the
 * first error instead of bytes.
 */
#include "engine/nrbf/writer.h"

#include "engine/nrbf/reader.h"
#include "engine/nrbf/record_writer.h"

#include <deque>

namespace engine::nrbf {
namespace {

// Good for a single run: the output, the flags and the queue are not reset. The graph is held by
// reference and must outlive the writer.
class GraphWriter {
public:
    explicit GraphWriter(const Graph& g)
        : g_(g), written_(g.objects.size(), false), metadataId_(g.classes.size(), 0) {}

    WriteResult run() {
        WriteResult result;
        if (write()) {
            result.bytes = out_.take();
        } else {
            result.error = error_;
        }
        return result;
    }

private:
    const Graph& g_;
    RecordWriter out_;
    std::vector<bool> written_;
    std::vector<std::int32_t> metadataId_; // 0 until the class's metadata has been written
    std::deque<std::int32_t> queue_;
    std::string error_;

    // Keeps only the first reason and returns false, so a check can end with `return fail(...)`.
    // The text must not be empty, because WriteResult::ok takes an empty error for success.
    bool fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        return false;
    }

    [[nodiscard]] bool validObject(std::int32_t index) const {
        return index >= 0 && static_cast<std::size_t>(index) < g_.objects.size();
    }

    bool libraryId(std::int32_t index, std::int32_t& id) {
        if (index < 0 || static_cast<std::size_t>(index) >= g_.libraries.size())
            return fail("library index " + std::to_string(index) + " out of range");
        id = g_.libraries[static_cast<std::size_t>(index)].id;
        return true;
    }

    // Replaces the library index in `t` by that library's id, so it must be given a copy and not
    // the graph's own type. Types other than Class pass unchanged.
    bool memberTypeIds(MemberType& t) {
        return t.binaryType != BinaryType::Class || libraryId(t.library, t.library);
    }

    // Whether object `index` may stand where `type` is declared (nullptr: anything goes).
    bool fits(const MemberType* type, std::int32_t index) {
        if (!type) return true;
        // Only the kind of object is compared, not its class name; a slot declared as a class
        // therefore takes arrays too. Primitive slots refuse objects, and the remaining types are
        // array types.
        const Object::Kind kind = g_.objects[static_cast<std::size_t>(index)].kind;
        switch (type->binaryType) {
        case BinaryType::Object: return true;
        case BinaryType::String: return kind == Object::Kind::String;
        case BinaryType::SystemClass:
        case BinaryType::Class: return kind != Object::Kind::String;
        case BinaryType::Primitive: return false;
        default: return kind == Object::Kind::Array;
        }
    }

    // A value in record form: the declared type is not a primitive one.
    bool valueRecord(const Value& v, const MemberType* type, int depth) {
        switch (v.kind) {
        // Null is accepted before the declared type is looked at, so it fits any slot that takes
        // records.
        case Value::Kind::Null: out_.objectNull(); return true;
        case Value::Kind::NullRun: return fail("null run outside an array");
        case Value::Kind::Primitive:
            if (type && type->binaryType != BinaryType::Object)
                return fail("boxed primitive where another type is declared");
            if (!isValuePrimitive(static_cast<std::uint8_t>(v.type))) return fail("invalid primitive type");
            out_.memberPrimitiveTyped(v.type, v.bits, decimalText(v));
            return true;
        case Value::Kind::Object: break;
        }
        if (!validObject(v.index)) return fail("object index " + std::to_string(v.index) + " out of range");
        if (!fits(type, v.index)) return fail("object does not match the declared member type");
        const auto u = static_cast<std::size_t>(v.index);
        // In-place writing happens only at the first inline slot reached while the object is
        // unwritten; later slots fall through to a reference. That path needs a positive id, while
        // an object written in place only needs one other than 0.
        if (v.inlined && !written_[u] && v.index != g_.root) return object(v.index, depth + 1);
        const std::int32_t id = g_.objects[u].id;
        if (id <= 0) return fail("referenced object id " + std::to_string(id) + " is not positive");
        out_.memberReference(id);
        // The same target may be queued several times before its turn; drain skips the repeats.
        if (!written_[u]) queue_.push_back(v.index);
        return true;
    }

    std::string_view decimalText(const Value& v) {
        if (v.type != PrimitiveType::Decimal) return {};
        if (v.index < 0 || static_cast<std::size_t>(v.index) >= g_.strings.size()) return {};
        return g_.strings[static_cast<std::size_t>(v.index)];
    }

    // A bare value carries no record type of its own, so a reader decodes it by the declared type
    // alone. The types must match exactly, or everything after the value would be read at the
    // wrong offset.
    bool bare(const Value& v, PrimitiveType type) {
        if (v.kind != Value::Kind::Primitive || v.type != type)
            return fail("value does not match its declared primitive type");
        if (type == PrimitiveType::Decimal && (v.index < 0 || static_cast<std::size_t>(v.index) >= g_.strings.size()))
            return fail("decimal text missing");
        out_.primitive(type, v.bits, decimalText(v));
        return true;
    }

    bool classObject(const Object& o, int depth) {
        if (o.info < 0 || static_cast<std::size_t>(o.info) >= g_.classes.size()) return fail("class index out of range");
        const ClassInfo& info = g_.classes[static_cast<std::size_t>(o.info)];
        if (info.typed && info.memberTypes.size() != info.memberNames.size()) return fail("one type per member needed");
        // The sum is taken in 64 bits, so a large `first` plus `count` cannot wrap around and pass
        // the range check.
        if (o.count != info.memberNames.size() || o.first + static_cast<std::uint64_t>(o.count) > g_.values.size())
            return fail("class object has the wrong number of values");
        std::int32_t& meta = metadataId_[static_cast<std::size_t>(o.info)];
        if (meta != 0) {
            out_.classWithId(o.id, meta);
        } else {
            // A copy, because library indexes are replaced by ids below and the graph is const.
            ClassInfo written = info;
            for (MemberType& t : written.memberTypes)
                if (!memberTypeIds(t)) return false;
            std::int32_t lib = 0;
            const bool system = info.library < 0;
            if (!system && !libraryId(info.library, lib)) return false;
            if (info.typed) {
                system ? out_.systemClassWithMembersAndTypes(o.id, written)
                       : out_.classWithMembersAndTypes(o.id, written, lib);
            } else {
                system ? out_.systemClassWithMembers(o.id, written) : out_.classWithMembers(o.id, written, lib);
            }
            // Set before the members are written, so that a member object of the same class,
            // nested in place, already refers to this metadata instead of repeating it.
            meta = o.id;
        }
        for (std::uint32_t i = 0; i < o.count; ++i) {
            const Value& v = g_.values[o.first + i];
            const MemberType* type = info.typed ? &info.memberTypes[i] : nullptr;
            if (type && type->binaryType == BinaryType::Primitive) {
                if (!bare(v, type->primitive)) return false;
            } else if (!valueRecord(v, type, depth)) {
                return false;
            }
        }
        return true;
    }

    // Writes the pending nulls in the shortest suitable form and leaves `run` at 0. A run of 1 is
    // a plain null, 2 to 255 use the one-byte count, and longer ones a signed 32-bit count:
    // 3000000000 becomes records of 2147483647 and 852516353.
    void nulls(std::uint64_t& run) {
        while (run > 0) {
            if (run == 1) {
                out_.objectNull();
                run = 0;
            } else if (run <= 255) {
                out_.objectNullMultiple256(static_cast<std::uint8_t>(run));
                run = 0;
            } else {
                const std::uint64_t n = std::min<std::uint64_t>(run, 0x7fffffff);
                out_.objectNullMultiple(static_cast<std::int32_t>(n));
                run -= n;
            }
        }
    }

    bool arrayObject(const Object& o, int depth) {
        if (o.info < 0 || static_cast<std::size_t>(o.info) >= g_.arrays.size()) return fail("array index out of range");
        const ArrayInfo& info = g_.arrays[static_cast<std::size_t>(o.info)];
        if (o.first + static_cast<std::uint64_t>(o.count) > g_.values.size()) return fail("array entries out of range");
        // Shapes numbered 3 and up carry one lower bound per dimension; the others must have none.
        const bool offsets = static_cast<std::uint8_t>(info.shape) >= 3;
        if (info.lengths.empty() || (offsets ? info.lowerBounds.size() != info.lengths.size() : !info.lowerBounds.empty()))
            return fail("array lengths and lower bounds do not match its shape");
        const std::uint64_t total = g_.elementCount(o);
        const MemberType& element = info.elementType;
        if (info.shape == ArrayShape::Single && element.binaryType == BinaryType::Object) {
            out_.arraySingleObject(o.id, info.lengths[0]);
        } else if (info.shape == ArrayShape::Single && element.binaryType == BinaryType::String) {
            out_.arraySingleString(o.id, info.lengths[0]);
        } else if (info.shape == ArrayShape::Single && element.binaryType == BinaryType::Primitive) {
            out_.arraySinglePrimitive(o.id, info.lengths[0], element.primitive);
        } else {
            // Everything without a dedicated single-array record, such as class elements or
            // several dimensions, goes out as a general array that spells out its shape and
            // element type.
            MemberType written = element;
            if (!memberTypeIds(written)) return false;
            out_.binaryArray(o.id, info.shape, info.lengths, info.lowerBounds, written);
        }
        if (element.binaryType == BinaryType::Primitive) {
            // Primitive elements have no null form, so runs cannot shorten the list and the entry
            // count must equal the length.
            if (o.count != total) return fail("primitive array has the wrong number of elements");
            for (std::uint32_t i = 0; i < o.count; ++i)
                if (!bare(g_.values[o.first + i], element.primitive)) return false;
            return true;
        }
        std::uint64_t seen = 0;
        std::uint64_t run = 0;
        for (std::uint32_t i = 0; i < o.count; ++i) {
            const Value& v = g_.values[o.first + i];
            // A NullRun entry keeps its length in `bits`. An object, a run of 8 and another object
            // are 3 entries but count as 10 elements.
            const std::uint64_t n = v.kind == Value::Kind::NullRun ? v.bits : 1;
            seen += n;
            if (v.kind == Value::Kind::NullRun || v.kind == Value::Kind::Null) {
                run += n;
                continue;
            }
            // Pending nulls must go out before the next value to keep element positions; adjacent
            // Null and NullRun entries have been added into one run by then.
            nulls(run);
            if (!valueRecord(v, &element, depth)) return false;
        }
        nulls(run);
        return seen == total || fail("array entries do not add up to its length");
    }

    bool object(std::int32_t index, int depth) {
        if (depth > MAX_NESTING) return fail("objects nested deeper than " + std::to_string(MAX_NESTING));
        const auto u = static_cast<std::size_t>(index);
        // Marked before the contents are written, so a cycle back to this object becomes a
        // reference instead of endless recursion.
        written_[u] = true;
        const Object& o = g_.objects[u];
        if (o.id == 0) return fail("object id 0");
        switch (o.kind) {
        case Object::Kind::Class: return classObject(o, depth);
        case Object::Kind::Array: return arrayObject(o, depth);
        case Object::Kind::String:
            if (o.info < 0 || static_cast<std::size_t>(o.info) >= g_.strings.size()) return fail("string index out of range");
            out_.objectString(o.id, g_.strings[static_cast<std::size_t>(o.info)]);
            return true;
        }
        return fail("invalid object kind");
    }

    bool drain() {
        // Writing an object can queue more, so the loop runs until nothing is left. Each queued
        // object starts again at depth 0, since only in-place nesting uses the call stack.
        while (!queue_.empty()) {
            const std::int32_t next = queue_.front();
            queue_.pop_front();
            if (!written_[static_cast<std::size_t>(next)] && !object(next, 0)) return false;
        }
        return true;
    }

    bool write() {
        if (!validObject(g_.root)) return fail("no root object");
        if (g_.objects[static_cast<std::size_t>(g_.root)].id <= 0) return fail("the root's id is not positive");
        out_.reserve(64 + g_.values.size() * 5 + g_.objects.size() * 6);
        out_.header(g_.objects[static_cast<std::size_t>(g_.root)].id);
        for (const Library& lib : g_.libraries) out_.library(lib.id, lib.name);
        if (!object(g_.root, 0) || !drain()) return false;
        // Draining after each leftover object writes what it references before the scan moves on;
        // the flags then make the scan skip those.
        for (std::size_t i = 0; i < g_.objects.size(); ++i)
            if (!written_[i] && (!object(static_cast<std::int32_t>(i), 0) || !drain())) return false;
        out_.messageEnd();
        return true;
    }
};

} // namespace

WriteResult writeGraph(const Graph& graph) { return GraphWriter(graph).run(); }

} // namespace engine::nrbf
