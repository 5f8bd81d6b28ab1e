/*
 * Turns the macro file's text into slots and back, finds the gesture a sent macro plays and lays
 * out the cool-down bar. Reading and writing both cut each line with utf8Prefix to kMacroBytes, so
 * neither passes on a longer one. The gesture search walks the table of keywordEmotes in order and
 * stops at the first hit. Apart from that constant table, nothing is kept between calls.
 */
#include "game/chat_macros.h"

#include <algorithm>

#include "data/utf8_cut.h"
#include "plataforma/ascii.h"
#include "game/colours.h"

namespace ovira::client {

void splitMacroText(std::string_view text, std::array<std::string, kChatMacros>& macros) {
    // A file saved by an editor that marks its text as UTF-8: the mark would
    // go to the chat before the first macro.
    text = withoutByteOrderMark(text);
    // An empty line between two feeds still uses up a slot and clears it: "a\n\nb" gives slot 0
    // "a", slot 1 "" and slot 2 "b".
    size_t start = 0;
    for (size_t slot = 0; slot < macros.size() && start < text.size(); ++slot) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // A file saved by an editor that ends lines with CR LF: the CR is no
        // part of the macro (it would be sent to the chat).
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        macros[slot] = std::string(utf8Prefix(line, kMacroBytes));
        // Steps over the line feed. On a last line without one, start becomes text.size() + 1,
        // which ends the loop.
        start = end + 1;
    }
}

std::string joinMacroLines(const std::array<std::string, kChatMacros>& macros) {
    std::string text;
    for (const std::string& macro : macros) {
        std::string_view line(macro);
        line = line.substr(0, line.find('\0'));
        text += utf8Prefix(line, kMacroBytes);
        text += '\n';
    }
    return text;
}

namespace {

std::vector<int> textRange(int first, int last) {
    std::vector<int> out;
    for (int n = first; n <= last; ++n) out.push_back(n);
    return out;
}

}  // namespace

const std::vector<KeywordEmote>& keywordEmotes() {
    // Order matters, as the first match wins: a text with both ";" and "^^" plays action 127, not
    // 133. The ranges leave out 291 and 317, which have entries of their own further down.
    static const std::vector<KeywordEmote> table = {
        {textRange(270, 277), {}, 111, 131},
        {textRange(278, 280), {}, 113, 132},
        {textRange(281, 286), {}, 115, 133},
        {textRange(287, 290), {}, 121, 134},
        {textRange(292, 295), {}, 119, 135},
        {textRange(296, 302), {}, 123, 136},
        // Only sent macros are searched: a semicolon typed in chat plays
        // nothing, one in a macro plays this gesture.
        {textRange(303, 305), {";"}, 127, 139},
        {textRange(306, 309), {"\xE3\x85\xA0.\xE3\x85\xA0", "\xE3\x85\x9C.\xE3\x85\x9C", "T_T"}, 125, 137},
        {{310, 311},
         {"\xE3\x85\xA1.\xE3\x85\xA1", "\xE3\x85\xA1.,\xE3\x85\xA1", "\xE3\x85\xA1,.\xE3\x85\xA1", "-.-", "-_-"},
         129,
         140},
        {textRange(312, 316), {"^^", "^.^", "^_^"}, 133, 142},
        {textRange(318, 321), {}, 117, 138},
        {textRange(322, 325), {}, 131, 141},
        {textRange(326, 329), {}, 135, 143},
        {textRange(330, 334), {}, 137, 144},
        {textRange(335, 338), {}, 139, 145},
        {textRange(339, 341), {}, 141, 146},
        {{342, 343}, {"/\xE3\x85\xA1", "\xE3\x85\xA1^"}, 142, 147},
        {textRange(344, 347), {}, 150, 148},
        {{783}, {"hustle"}, 146, 152},
        {{291}, {}, 147, 153},
        {{317}, {}, 149, 155},
        {{348}, {}, 148, 154},
    };
    return table;
}

std::optional<EmoteMatch> findKeywordEmote(std::string_view text, const std::function<std::string(int)>& lookup) {
    auto holds = [text](std::string_view word) {
        // The empty word must be refused: find would report it in every text, so a missing table
        // text would play a gesture.
        return !word.empty() && word.size() <= text.size() && text.find(word) != std::string_view::npos;
    };
    for (const KeywordEmote& e : keywordEmotes()) {
        bool found = std::any_of(e.words.begin(), e.words.end(), holds);
        // The table's texts are looked up just when no fixed word matched; an empty lookup leaves
        // the fixed words alone to decide.
        if (!found && lookup) {
            found = std::any_of(e.textNumbers.begin(), e.textNumbers.end(), [&](int n) { return holds(lookup(n)); });
        }
        if (found) return EmoteMatch{e.action, e.code};
    }
    return std::nullopt;
}

MacroCooldownBar macroCooldownBar(int32_t cooldown, int32_t anchorX) {
    MacroCooldownBar bar;
    if (cooldown <= 0) return bar;
    bar.shown = true;
    bar.labelX = static_cast<float>(anchorX - 50) * 0.5f;
    float d = std::max(0.0f, bar.labelX);
    // Keeps the bar on the screen while labelX stays as it was: anchorX 1250 gives labelX 600, and
    // as 654 is past 640, d becomes 585 and the shadow ends at 586 + 54 = 640.
    if (d + 54 > 640) d = 585;
    // Integer division, so the fill grows in whole units: 33 steps give 16, the full 100 give 50,
    // the track's width.
    const float fill = static_cast<float>(cooldown * 50 / 100);
    bar.rects = {{
        {d + 1, 405, 54, 6, rgbaWord(0, 0, 0, 128), false},
        {d, 404, 54, 6, rgbaWord(0, 51, 51, 255), true},
        {d + 2, 406, 50, 2, rgbaWord(0, 50, 50, 255), true},
        {d + 2, 406, fill, 2, rgbaWord(0, 200, 50, 255), true},
    }};
    return bar;
}

}  // namespace ovira::client
