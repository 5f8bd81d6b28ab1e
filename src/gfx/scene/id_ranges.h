// Lists of inclusive number ranges (maps, object types, bones, model ids)
// with which the rule tables of the scene are written, so a table row reads
// like "maps 11-17, types 9 and 10".
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

namespace ovira::gfx {

struct IdRange {
    int32_t first = 0;
    int32_t last = -1;  // empty

    constexpr IdRange() = default;
    constexpr IdRange(int32_t only) : first(only), last(only) {}
    constexpr IdRange(int32_t from, int32_t to) : first(from), last(to) {}
    constexpr bool contains(int32_t v) const { return v >= first && v <= last; }
};

inline constexpr int kMaxIdRanges = 8;

struct IdRanges {
    std::array<IdRange, kMaxIdRanges> ranges{};
    int32_t count = 0;

    constexpr bool contains(int32_t v) const {
        for (int32_t i = 0; i < count; ++i)
            if (ranges[static_cast<size_t>(i)].contains(v)) return true;
        return false;
    }
};

// ids({6, 145, 146}) or ids({{11, 17}, 52}); a longer list than
// kMaxIdRanges does not compile.
consteval IdRanges ids(std::initializer_list<IdRange> list) {
    IdRanges out;
    for (const IdRange& range : list) {
        if (out.count == kMaxIdRanges) throw "ids: too many ranges";
        out.ranges[static_cast<size_t>(out.count++)] = range;
    }
    return out;
}

}  // namespace ovira::gfx
