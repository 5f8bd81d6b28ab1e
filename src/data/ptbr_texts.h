// The program's Portuguese text override files (a number, a tab and a text
// on each line), the answer-action pairs of a dialog override, and the
// classic monster table text (index, quoted name, level and life). The
// parsers take a whole text; the readers open a path through the package
// layer, where a missing file reads as an empty one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovira::data {

// A text.tsv number grows the game's text list up to it, so one line must
// not ask for more than this; the keys of the other files only index maps and
// may use the 32-bit range.
inline constexpr int32_t kMaxTextNumber = 65535;
inline constexpr int32_t kMaxMapKey = std::numeric_limits<int32_t>::max();

using IdTextSink = std::function<void(int32_t number, const std::string& text)>;

// One entry per line: lines end at LF, a CR before it is dropped, empty
// lines, lines starting with "#" and lines without a TAB are skipped. The key
// is the number at the line's start as atol reads it (no digits give 0); the
// text is everything after the first TAB, with each backslash-"n" turned into
// a line feed. take is called once per entry in file order; the result is the
// number of calls. A key above maxKey or below the 32-bit range makes no call:
// the line is refused with "fileName:line: ..." and a line feed appended to
// *refusals.
size_t forEachIdText(std::string_view text, std::string_view fileName, int32_t maxKey, const IdTextSink& take,
                     std::string* refusals);

// The same over a data file; the messages name the path's last component.
size_t readIdTextTsv(const std::string& path, const IdTextSink& take, int32_t maxKey = kMaxMapKey,
                     std::string* refusals = nullptr);

// The key and the value of each "movereq.tsv" line, in file order: CR
// dropped, empty and "#" lines skipped, and so is a line whose first TAB is
// missing or is its first byte. Nothing in the value is translated.
std::vector<std::pair<std::string_view, std::string_view>> keyTextLines(std::string_view text);

// A dialog answer list: blank-separated "next:action" tokens, each side a
// whole decimal number. Fails on any other token and past ten pairs; pairs is
// cleared first. A text of blanks only is an empty list.
using ActionPairs = std::vector<std::pair<int32_t, int32_t>>;  // (next entry, action code)
bool parseActionPairs(std::string_view text, ActionPairs& pairs);

// One monster of the classic monster table.
struct MonsterRow {
    int32_t index = 0;
    std::string name;  // UTF-8
    int32_t level = 0;
    int32_t life = 0;
};

// Lines end at LF; leading blanks and TABs are skipped; blank lines, "//"
// lines and lines starting with "#" are comments. The name is the text between the line's first two
// double quotes (CP1252, up to a zero byte); the index is the number that
// starts the text before the first quote (a word there reads as 0); level
// and life are the two numbers after the closing quote, 0 when missing. A
// line without two quotes, with a blank index or a negative one is skipped
// silently. An index beyond the 32-bit range is refused with
// "fileName:line: ..." and a line feed appended to *refusals.
std::vector<MonsterRow> parseMonsterTable(std::string_view text, std::string_view fileName, std::string* refusals);

}  // namespace ovira::data
