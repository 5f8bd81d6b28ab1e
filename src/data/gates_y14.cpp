/*
 * Parses two line-based text tables, one of gates and one of destinations, into the tables the
 * caller passes in. Both readers empty their output first, cut off comments, skip the lines they
 * cannot use and fail only when no entry is left. Gates land at the position their first number
 * names, while destinations are appended in the order read. readUnsigned and takeQuoted advance
 * the caller's position, so consecutive calls walk through a line field by field.
 */
#include "data/gates_y14.h"

#include <cstdint>
#include <limits>

#include "data/tsv_tables.h"
#include "data/text.h"
#include "plataforma/ascii.h"

namespace ovira::data {

namespace {

constexpr uint64_t kMaxU32 = 4294967295ULL;
constexpr uint64_t kMaxGateIndex = 65535;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One unsigned number the way a stream extraction finds it (white space
// skipped, the number ends at the first non-digit), except that a minus sign
// is refused rather than wrapped: these fields are unsigned.
bool readUnsigned(std::string_view line, size_t& pos, uint64_t& value) {
    while (pos < line.size() && isAsciiSpace(line[pos])) ++pos;
    if (pos < line.size() && line[pos] == '+') ++pos;
    if (pos >= line.size() || !isDigit(line[pos])) return false;
    uint64_t v = 0;
    for (; pos < line.size() && isDigit(line[pos]); ++pos) {
        v = v * 10 + static_cast<uint64_t>(line[pos] - '0');
        // Checked after each digit, so v is at most kMaxU32 before the next step and v * 10 + 9
        // cannot overflow 64 bits.
        if (v > kMaxU32) return false;
    }
    value = v;
    return true;
}

}  // namespace

LoadResult readGateText(std::string_view text, std::vector<GateDef>& gates, size_t* refused) {
    gates.clear();
    size_t bad = 0;
    std::vector<bool> defined;
    for (std::string_view line : splitLines(text, false)) {
        if (line.size() > 1) {
            const size_t comment = line.find("//");
            if (comment != std::string_view::npos) line = line.substr(0, comment);
        }
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;

        uint64_t v[10] = {};
        size_t pos = 0;
        bool ok = true;
        for (uint64_t& n : v) {
            if (!readUnsigned(line, pos, n)) {
                ok = false;
                break;
            }
        }
        if (!ok || v[0] > kMaxGateIndex) {
            ++bad;
            continue;
        }
        const auto index = static_cast<size_t>(v[0]);
        // Fills every position up to the index, so a first line for gate 5 creates rows 0 to 5;
        // the index limit above keeps this to 65536 entries.
        while (gates.size() <= index) {
            GateDef fresh;
            fresh.row = static_cast<int32_t>(gates.size());
            gates.push_back(fresh);
        }
        // Tracked apart from gates because a gate defined with all zeros would look just like a
        // filler entry.
        defined.resize(gates.size(), false);
        if (defined[index]) continue;  // the first definition wins
        defined[index] = true;
        GateDef& g = gates[index];
        g.row = static_cast<int32_t>(index);
        int32_t* fields[8] = {&g.flag, &g.map, &g.x1, &g.y1, &g.x2, &g.y2, &g.target, &g.extra};
        // v[0] is the index, so field k takes v[k + 1]. Values above the signed maximum wrap:
        // 4294967295 is stored as -1.
        for (size_t k = 0; k < 8; ++k) *fields[k] = static_cast<int32_t>(static_cast<uint32_t>(v[k + 1]));
        g.level = static_cast<uint32_t>(v[9]);
    }
    if (refused) *refused = bad;
    if (gates.empty()) return LoadResult::failure("gate.txt: nenhum portão");
    return LoadResult::success();
}

bool takeQuoted(std::string_view line, size_t& pos, std::string& text) {
    if (pos >= line.size()) return false;
    const size_t open = line.find('"', pos);
    if (open == std::string_view::npos) return false;
    const size_t close = line.find('"', open + 1);
    if (close == std::string_view::npos) return false;
    text = std::string(line.substr(open + 1, close - open - 1));
    // Only a complete pair of quotes moves pos and writes text; after a failure both are as they
    // were.
    pos = close + 1;
    return true;
}

LoadResult readMoveReqText(std::string_view input, MoveTable& table) {
    table.header = 0;
    table.destinations.clear();
    // The lines below are views into this string, so it must live until the loop ends.
    const std::string text = textAsUtf8(input);
    for (std::string_view line : splitLines(text, false)) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > 1) {
            // A "//" inside the quoted names is part of a name.
            const size_t comment = line.find("//");
            const size_t quote = line.find('"');
            if (comment != std::string_view::npos && (quote == std::string_view::npos || comment < quote)) {
                line = line.substr(0, comment);
            }
        }
        size_t pos = 0;
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        if (pos >= line.size() || !isDigit(line[pos])) continue;

        int64_t index = 0;
        for (size_t i = pos; i < line.size() && isDigit(line[i]); ++i) {
            index = index * 10 + (line[i] - '0');
            // Clamping at each digit keeps the next multiplication within 64 bits; an overlong
            // index becomes 2147483647 and does not by itself drop the line.
            if (index > std::numeric_limits<int32_t>::max()) index = std::numeric_limits<int32_t>::max();
        }
        std::string name;
        std::string secondName;
        size_t at = pos;
        if (!takeQuoted(line, at, name) || !takeQuoted(line, at, secondName)) continue;
        uint64_t cost = 0;
        uint64_t level = 0;
        uint64_t third = 0;
        // Reading goes on after the second name's closing quote, and the line holds the cost
        // before the level.
        if (!readUnsigned(line, at, cost) || !readUnsigned(line, at, level) || !readUnsigned(line, at, third)) continue;
        if (index == 0) continue;

        MoveDest d;
        d.index = static_cast<int32_t>(index);
        d.requiredLevel = static_cast<uint32_t>(level);
        d.cost = static_cast<uint32_t>(cost);
        d.third = static_cast<uint32_t>(third);
        d.name = std::move(name);
        d.secondName = std::move(secondName);
        table.destinations.push_back(std::move(d));
    }
    table.header = static_cast<uint32_t>(table.destinations.size());
    if (table.destinations.empty()) return LoadResult::failure("movereq: nenhum destino");
    return LoadResult::success();
}

}  // namespace ovira::data
