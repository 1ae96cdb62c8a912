// engine/nrbf/id_table.h — object id to index lookup for the reader, bounded by the input size.
#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace engine::nrbf {

// Object ids mostly count up from 1 (inline values may count down from -1), so plain tables keep
// the lookup cheap; they never grow beyond the input size. Ids farther out go to an ordered map,
// which no choice of ids can slow down the way it could a hash table.
class IdTable {
public:
    explicit IdTable(std::size_t cap) : cap_(cap) {}
    [[nodiscard]] std::int32_t find(std::int32_t id) const {
        const std::uint64_t m = magnitude(id);
        if (m > 0 && m < cap_) {
            const std::vector<std::int32_t>& t = id > 0 ? positive_ : negative_;
            return m < t.size() ? t[m] - 1 : -1;
        }
        auto it = far_.find(id);
        return it == far_.end() ? -1 : it->second;
    }
    void insert(std::int32_t id, std::int32_t index) {
        const std::uint64_t m = magnitude(id);
        if (m > 0 && m < cap_) {
            std::vector<std::int32_t>& t = id > 0 ? positive_ : negative_;
            if (m >= t.size()) t.resize(std::min<std::uint64_t>(cap_, std::max<std::uint64_t>(m + 1, t.size() * 2)), 0);
            t[m] = index + 1;
        } else {
            far_.emplace(id, index);
        }
    }
private:
    static std::uint64_t magnitude(std::int32_t id) {
        return id < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(id)) : static_cast<std::uint64_t>(id);
    }
    std::uint64_t cap_;
    std::vector<std::int32_t> positive_;
    std::vector<std::int32_t> negative_;
    std::map<std::int32_t, std::int32_t> far_;
};

} // namespace engine::nrbf
