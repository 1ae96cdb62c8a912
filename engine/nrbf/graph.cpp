/*
 * Builds and queries an object graph kept in flat lists that point to each other by index. Adding
 * an object appends its values to one shared list, and the object remembers its slice of it;
 * metadata and texts sit in lists of their own. Indices stay valid as the lists grow, but pointers
 * and references into them do not, so finish adding before holding on to a lookup's result or a
 * cursor.
 */
#include "engine/nrbf/graph.h"

#include <cassert>
#include <cstring>

namespace engine::nrbf {

bool isValuePrimitive(std::uint8_t code) noexcept {
    return code >= 1 && code <= 16 && code != 4;
}

int ClassInfo::memberIndex(std::string_view member) const {
    // With duplicate names the first one wins.
    for (std::size_t i = 0; i < memberNames.size(); ++i)
        if (memberNames[i] == member) return static_cast<int>(i);
    return -1;
}

std::int32_t Graph::addLibrary(std::int32_t id, std::string name) {
    libraries.push_back({id, std::move(name)});
    return static_cast<std::int32_t>(libraries.size() - 1);
}

std::int32_t Graph::addClass(ClassInfo info) {
    assert((!info.typed || info.memberTypes.size() == info.memberNames.size()) && "one type per member");
    classes.push_back(std::move(info));
    return static_cast<std::int32_t>(classes.size() - 1);
}

std::int32_t Graph::addClassObject(std::int32_t id, std::int32_t classIndex, const std::vector<Value>& members) {
    assert(classIndex >= 0 && classIndex < static_cast<std::int32_t>(classes.size()) && "unknown class");
    assert(members.size() == classes[classIndex].memberNames.size() && "one value per member");
    // The slice starts at the old end of the list: with 10 values stored, three members take 10 to
    // 12.
    Object o{Object::Kind::Class, id, classIndex, static_cast<std::uint32_t>(values.size()),
             static_cast<std::uint32_t>(members.size())};
    values.insert(values.end(), members.begin(), members.end());
    objects.push_back(o);
    return static_cast<std::int32_t>(objects.size() - 1);
}

std::int32_t Graph::addArrayObject(std::int32_t id, ArrayInfo info, const std::vector<Value>& entries) {
    arrays.push_back(std::move(info));
    // The count is of entries, not elements: one object and a null run of 5 make two entries for
    // an array of length 6.
    Object o{Object::Kind::Array, id, static_cast<std::int32_t>(arrays.size() - 1),
             static_cast<std::uint32_t>(values.size()), static_cast<std::uint32_t>(entries.size())};
    values.insert(values.end(), entries.begin(), entries.end());
    objects.push_back(o);
    return static_cast<std::int32_t>(objects.size() - 1);
}

std::int32_t Graph::addStringObject(std::int32_t id, std::string text) {
    strings.push_back(std::move(text));
    objects.push_back({Object::Kind::String, id, static_cast<std::int32_t>(strings.size() - 1), 0, 0});
    return static_cast<std::int32_t>(objects.size() - 1);
}

const Value* Graph::member(const Object& o, std::string_view name) const {
    if (o.kind != Object::Kind::Class) return nullptr;
    int i = classOf(o).memberIndex(name);
    return i < 0 ? nullptr : &values[o.first + static_cast<std::uint32_t>(i)];
}

const Object* Graph::target(const Value& v) const {
    // The range test also turns away an object value whose index is still -1.
    if (v.kind != Value::Kind::Object || v.index < 0 || v.index >= static_cast<std::int32_t>(objects.size()))
        return nullptr;
    return &objects[static_cast<std::size_t>(v.index)];
}

std::uint64_t Graph::elementCount(const Object& o) const {
    if (o.kind != Object::Kind::Array) return 0;
    // Lengths 2 and 3 give 6; a single zero length gives 0.
    std::uint64_t n = 1;
    for (std::int32_t len : arrayOf(o).lengths) n *= static_cast<std::uint64_t>(len);
    return n;
}

ElementCursor::ElementCursor(const Graph& graph, const Object& array)
    : entry_(graph.values.data() + array.first), end_(entry_ + array.count) {}

const Value* ElementCursor::next() {
    // One shared null stands for all the nulls of a run, so callers must not tell elements apart
    // by address.
    static const Value NULL_VALUE{};
    if (runLeft_ > 0) {
        --runLeft_;
        return &NULL_VALUE;
    }
    while (entry_ != end_) {
        const Value* v = entry_++;
        if (v->kind != Value::Kind::NullRun) return v;
        // A run of 3 hands out one null here and leaves 2 for the next calls; a run of 0 is
        // skipped.
        if (v->bits > 0) {
            runLeft_ = v->bits - 1;
            return &NULL_VALUE;
        }
    }
    return nullptr;
}

} // namespace engine::nrbf
