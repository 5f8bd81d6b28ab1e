/*
 * Breaks override and monster texts into lines and turns each usable line into an entry.
 * readIdTextTsv loads a file and passes its text to forEachIdText, which hands entries to a
 * callback, while the other parsers fill containers. In the line tables a bad line does not end
 * the parse: it is skipped, and a key or index out of range also leaves a message through refuse.
 * Levels, lives and action pairs are clamped to 32 bits instead.
 */
#include "data/ptbr_texts.h"

#include <algorithm>
#include <filesystem>

#include "data/read_file.h"
#include "data/tsv_tables.h"
#include "data/text.h"

namespace ovira::data {

namespace {

// Held in 64 bits so that keys are compared before they are narrowed.
constexpr int64_t kLowestKey = std::numeric_limits<int32_t>::min();

// Only backslash-n is translated; other backslashes stay, including one at the end. Two
// backslashes and an n give one backslash and a line feed.
std::string unescapeLineFeeds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// One "file:line: message" line more on *refusals.
void refuse(std::string* refusals, std::string_view fileName, int line, const std::string& message) {
    if (!refusals) return;
    // The message is built in its own string and then appended, so earlier refusals stay in place.
    std::string one;
    tsvError(&one, fileName, line, message);
    *refusals += one + "\n";
}

int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, kLowestKey, std::numeric_limits<int32_t>::max()));
}

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

size_t forEachIdText(std::string_view text, std::string_view fileName, int32_t maxKey, const IdTextSink& take,
                     std::string* refusals) {
    size_t calls = 0;
    for (const TsvLine& line : splitTsvLines(text, false)) {
        const size_t tab = line.text.find('\t');
        if (tab == std::string_view::npos) continue;
        const int64_t key = leadingInt(line.text.substr(0, tab));
        // The range check must precede the cast below, or a large key would wrap onto some other
        // entry. With maxKey 65535, key 65536 is refused and the remaining lines still load.
        if (key > maxKey || key < kLowestKey) {
            refuse(refusals, fileName, line.number,
                   formatString("numero %lld fora de %lld..%d; linha ignorada", static_cast<long long>(key),
                                static_cast<long long>(kLowestKey), maxKey));
            continue;
        }
        take(static_cast<int32_t>(key), unescapeLineFeeds(line.text.substr(tab + 1)));
        ++calls;
    }
    return calls;
}

size_t readIdTextTsv(const std::string& path, const IdTextSink& take, int32_t maxKey, std::string* refusals) {
    std::string text;
    // A file that cannot be read gives 0, the same result as a file without entries, and adds
    // nothing to refusals.
    if (!data::readText(path, text)) return 0;
    return forEachIdText(text, std::filesystem::path(path).filename().string(), maxKey, take, refusals);
}

// The pairs are views into text, so the caller must keep that buffer alive and unchanged while
// using them.
std::vector<std::pair<std::string_view, std::string_view>> keyTextLines(std::string_view text) {
    std::vector<std::pair<std::string_view, std::string_view>> out;
    for (const TsvLine& line : splitTsvLines(text, false)) {
        const size_t tab = line.text.find('\t');
        if (tab == std::string_view::npos || tab == 0) continue;
        out.emplace_back(line.text.substr(0, tab), line.text.substr(tab + 1));
    }
    return out;
}

// After a failure pairs still holds what was parsed before the bad token, so the contents count
// only when the result is true.
bool parseActionPairs(std::string_view text, ActionPairs& pairs) {
    pairs.clear();
    size_t pos = 0;
    for (;;) {
        while (pos < text.size() && isBlankOrTab(text[pos])) ++pos;
        if (pos >= text.size()) return true;
        size_t end = pos;
        while (end < text.size() && !isBlankOrTab(text[end])) ++end;
        const std::string_view token = text.substr(pos, end - pos);
        pos = end;
        const size_t colon = token.find(':');
        // Both sides need a character: "3:12" passes, ":12" and "3:" fail. The split is at the
        // first colon, so "3:4:5" fails later because "4:5" is no whole number.
        if (colon == std::string_view::npos || colon == 0 || colon + 1 == token.size()) return false;
        int64_t next = 0, action = 0;
        if (!parseWholeInt(token.substr(0, colon), next) || !parseWholeInt(token.substr(colon + 1), action))
            return false;
        pairs.emplace_back(clamp32(next), clamp32(action));
        // A dialog entry has ten answers.
        if (pairs.size() > 10) return false;
    }
}

std::vector<MonsterRow> parseMonsterTable(std::string_view text, std::string_view fileName, std::string* refusals) {
    std::vector<MonsterRow> rows;
    // A line that starts with "#" is left out like in every other table; a
    // CR at a line's end sits after the numbers, where it changes nothing.
    for (const TsvLine& numbered : splitTsvLines(text, false)) {
        std::string_view line = numbered.text;
        while (!line.empty() && isBlankOrTab(line.front())) line.remove_prefix(1);
        if (line.empty() || line.starts_with("//")) continue;
        const size_t open = line.find('"');
        // Without an opening quote close becomes npos too, so the single test below catches a
        // missing first or second quote.
        const size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
        if (close == std::string_view::npos) continue;
        const std::string_view before = line.substr(0, open);
        // Must come before leadingInt, which reads a blank text as 0 and would make such a line
        // monster 0.
        if (trimAscii(before).empty()) continue;
        const int64_t index = leadingInt(before);
        if (index > std::numeric_limits<int32_t>::max()) {
            refuse(refusals, fileName, numbered.number,
                   formatString("indice %lld acima de %d; linha ignorada", static_cast<long long>(index),
                                std::numeric_limits<int32_t>::max()));
            continue;
        }
        // With larger values refused above, this leaves 0 to the 32-bit maximum, so the cast below
        // loses nothing.
        if (index < 0) continue;
        MonsterRow row;
        row.index = static_cast<int32_t>(index);
        const std::string_view name = line.substr(open + 1, close - open - 1);
        row.name = classicToUtf8(name.data(), name.size());
        const std::string_view after = line.substr(close + 1);
        int64_t level = 0, life = 0;
        // For " 12 300" the scan uses 3 characters for level 12 and life is read from " 300".
        // Without a level number life is not tried, and both stay 0.
        const size_t used = scanLeadingInt(after, level);
        if (used != 0) scanLeadingInt(after.substr(used), life);
        row.level = clamp32(level);
        row.life = clamp32(life);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace ovira::data
