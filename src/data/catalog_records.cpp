/*
 * Reads the options column of an actor model into its fields and answers which scale applies on a
 * map. The column is split at spaces and tabs; each word is tried as a map scale first, then as a
 * two-letter key with a value. Fields whose word is absent keep what they had, so parsing into a
 * used record mixes old and new values. scaleForMap looks in the table filled here and falls back
 * to the general scale.
 */
#include "data/catalog_records.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include "plataforma/ascii.h"
#include "data/saturate.h"

namespace ovira::client {

namespace {

// A C integer literal with automatic base at the start of text; *rest (when
// given) points behind it. false when no number starts there.
bool readLiteral(const char* text, int32_t& value, const char** rest = nullptr) {
    char* end = nullptr;
    // Base 0 follows the prefix: "0x10" gives 16 and "010" gives 8.
    long long v = std::strtoll(text, &end, 0);
    if (rest) *rest = end;
    if (end == text) return false;
    value = data::satCast<int32_t>(v);
    return true;
}


}  // namespace

void ActorModel::parseOptions(std::string_view column) {
    size_t i = 0;
    while (i < column.size()) {
        while (i < column.size() && isSpaceOrTab(column[i])) ++i;
        size_t start = i;
        while (i < column.size() && !isSpaceOrTab(column[i])) ++i;
        // Only blanks were left, so there is no further word.
        if (i == start) break;
        const std::string word(column.substr(start, i - start));
        constexpr std::string_view kMapScale = "se:mapa==";
        if (word.size() > 8 && word.compare(0, kMapScale.size(), kMapScale) == 0) {
            const char* p = word.c_str() + kMapScale.size();
            char* after = nullptr;
            const int32_t map = data::satCast<int32_t>(std::strtoll(p, &after, 10));
            const std::string_view rest(after);
            constexpr std::string_view kBits = ":0xc=";
            if (rest.size() >= kBits.size() && rest.substr(0, kBits.size()) == kBits) {
                const uint32_t bits =
                    static_cast<uint32_t>(std::strtoull(std::string(rest.substr(kBits.size())).c_str(), nullptr, 0));
                // The number is the bit pattern of a float, not its value:
                // "se:mapa==7:0xc=0x3f800000" stores 1.0 for map 7.
                float value = 0;
                std::memcpy(&value, &bits, sizeof value);
                mapScales[map] = value;
            }
            continue;
        }
        const size_t eqPos = word.find('=');
        if (eqPos == std::string::npos || eqPos != 2) continue;
        const std::string key = word.substr(0, 2);
        const std::string value = word.substr(3);
        int32_t number = 0;
        if (key == "bm" || key == "lv" || key == "wg" || key == "st") {
            // The result is not tested: a value without a number, such as "bm=", stores 0 rather
            // than leaving the default -1.
            readLiteral(value.c_str(), number);
            (key == "bm" ? bm : key == "lv" ? lv : key == "wg" ? wg : st) = number;
        } else if (key == "wr" || key == "wl") {
            const char* rest = nullptr;
            readLiteral(value.c_str(), number, &rest);
            int32_t level = 0;
            // "wr=12:3" gives 12 with level 3; without the colon the level becomes 0.
            if (rest && *rest == ':') readLiteral(rest + 1, level);
            (key == "wr" ? wr : wl) = number;
            (key == "wr" ? wrLevel : wlLevel) = level;
        } else if (key == "eq") {
            eq.clear();
            size_t piece = 0;
            // Stops at the first piece that is not a number, so "5,,6" keeps only 5. The list was
            // cleared above, so a later eq word replaces an earlier one.
            while (piece <= value.size()) {
                size_t comma = value.find(',', piece);
                if (comma == std::string::npos) comma = value.size();
                int32_t item = 0;
                if (!readLiteral(value.substr(piece, comma - piece).c_str(), item)) break;
                eq.push_back(item);
                piece = comma + 1;
            }
        }
    }
}

float ActorModel::scaleForMap(int32_t map) const {
    auto found = mapScales.find(map);
    return found != mapScales.end() ? found->second : scale;
}

}  // namespace ovira::client
