/*
 * Turns key=value text into a map, a list of keys or a list of pairs. One shared line walker does
 * the skipping and splitting and hands views into the caller's text to a callback, which copies
 * what it keeps.
 */
#include "config/ini_text.h"

namespace ovira::client {

namespace {

// Calls visit(key, value) for every pair line of the text, in order.
template <typename Visit>
void forEachPair(std::string_view text, bool cutComment, Visit visit) {
    for (const std::string_view raw : splitLines(withoutByteOrderMark(text), false)) {
        std::string_view line = trimAscii(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[') continue;
        if (cutComment && line.size() > 1) {
            // The space is required, so "a#b" stays whole while "a=3 # note" becomes "a=3". The
            // cut comes before the split and so applies to keys too.
            const size_t comment = line.find(" #");
            if (comment != std::string_view::npos) line = trimAscii(line.substr(0, comment));
        }
        const size_t eq = line.find('=');
        // Later "=" signs belong to the value: "a=b=c" gives "a" and "b=c". A line without "=" is
        // passed over silently.
        if (eq != std::string_view::npos) visit(trimAscii(line.substr(0, eq)), trimAscii(line.substr(eq + 1)));
    }
}

}  // namespace

std::map<std::string, std::string> parseIniMap(std::string_view text) {
    std::map<std::string, std::string> out;
    forEachPair(text, false, [&](std::string_view key, std::string_view value) {
        out[toLower(key)] = std::string(value);
    });
    return out;
}

std::vector<std::string> iniKeys(std::string_view text) {
    std::vector<std::string> out;
    forEachPair(text, false, [&](std::string_view key, std::string_view) { out.emplace_back(key); });
    return out;
}

std::vector<std::pair<std::string, std::string>> iniPairs(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    forEachPair(text, true, [&](std::string_view key, std::string_view value) {
        out.emplace_back(std::string(key), std::string(value));
    });
    return out;
}

}  // namespace ovira::client
