// The modal box queue, its openers, the character wrap and the layout
// answers of the modal window.
#include "ui/modal_box.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "data/utf8_cut.h"
#include "game/social/guild.h"

namespace ovira::client {

namespace {

constexpr int kDuelTicketBox = 154;
constexpr int kGuildInviteBox = 127;
constexpr int kShownAtOnceBox = 120;
constexpr int kWrapLines = 7;
constexpr int kWrapWidth = 38;

std::vector<ModalButton> okCancel(float okX, float cancelX, float y, float width) {
    return {{kModalOkButton, okX, y, width, 21}, {kModalCancelButton, cancelX, y, width, 21}};
}

}  // namespace

bool isInvitationBox(int id) { return (id >= 118 && id <= 120) || id == kGuildInviteBox; }

// Overwrites every current field, so nothing of the previous box survives. Id 0 means nothing is
// shown, and its value is forced to -1.
void ModalBoxQueue::takeCurrent(ModalBox box) {
    currentId = box.id;
    currentLines = std::move(box.lines);
    currentButtons = std::move(box.buttons);
    currentAnswers = std::move(box.answers);
    currentValue = box.id == 0 ? -1 : box.value;
    currentName = std::move(box.name);
}

// Moves the shown box out, then resets the slot with an empty box, because moved-from vectors and
// strings have no guaranteed contents. Until the next takeCurrent the queue counts as showing
// nothing.
ModalBox ModalBoxQueue::releaseCurrent() {
    ModalBox box{currentId, std::move(currentLines), std::move(currentButtons), std::move(currentAnswers),
                 currentValue, std::move(currentName)};
    takeCurrent({});
    return box;
}

// The numbered answers are checked as well as the buttons because openQuestBox gives its box no
// buttons at all.
bool ModalBoxQueue::currentAsks() const {
    if (!currentAnswers.empty()) return true;
    return std::any_of(currentButtons.begin(), currentButtons.end(),
                       [](const ModalButton& b) { return b.kind == kModalCancelButton; });
}

RefusedBox ModalBoxQueue::show(ModalBox box) {
    if (currentId == 0) {
        takeCurrent(std::move(box));
        return std::nullopt;
    }
    // With 16 boxes already waiting the new one goes straight back to the caller, and the shown
    // box and the line stay as they were.
    if (waiting.size() >= kWaitingMax) return box;
    waiting.push_back(std::move(box));
    return std::nullopt;
}

void ModalBoxQueue::close() {
    if (waiting.empty()) {
        takeCurrent({});
        return;
    }
    takeCurrent(std::move(waiting.front()));
    waiting.pop_front();
}

// Text that needs more than seven wrapped lines loses the rest.
RefusedBox ModalBoxQueue::openNotice(const std::string& text) {
    return show({kNoticeBox, wrapByCharacters(text, kWrapLines, kWrapWidth),
                 {{kModalOkButton, 71, 140, 70, 21}}, {}, -1, {}});
}

RefusedBox ModalBoxQueue::openSingleOk(int id) {
    // Box 139 has seven rows in modalBoxGeometry, and its button sits at 260 instead of 130.
    return show({id, {}, {{kModalOkButton, 71, id == 139 ? 260.0f : 130.0f, 70, 21}}, {}, -1, {}});
}

RefusedBox ModalBoxQueue::openTwoLine(int id, const std::vector<std::string>& lines) {
    // The min keeps the end iterator inside the vector when fewer than two lines are given.
    std::vector<std::string> firstTwo(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(2, lines.size())));
    return show({id, std::move(firstTwo), {{kModalOkButton, 71, 38, 70, 21}}, {}, -1, {}});
}

RefusedBox ModalBoxQueue::openRequest(int id, const std::vector<std::string>& lines, int value,
                                      const std::string& name) {
    if (id == 0) {
        // Here value is passed as the id to withdraw, and withdraw's own value stays -1, so the
        // first box of that id goes whatever it carries. With value left at -1 only a shown box
        // that asks nothing is closed.
        withdraw(value);
        return std::nullopt;
    }
    std::vector<std::string> boxLines;
    float rowY = 90;
    if (id == kDuelTicketBox) {
        for (const std::string& line : lines) {
            // The seven-line limit applies to each given line separately, so two long lines can
            // fill up to fourteen.
            for (std::string& part : wrapByCharacters(line, kWrapLines, kWrapWidth)) boxLines.push_back(std::move(part));
        }
        rowY = 120;
    } else {
        boxLines = lines;
    }
    // A default pair that the two checks below replace for invitations and the private-ID box; the
    // later assignment wins.
    std::vector<ModalButton> buttons = okCancel(21, 120, rowY, 70);
    if (isInvitationBox(id)) buttons = okCancel(21, 121, 38, 70);
    if (id == kBoxGuildPrivateId) buttons = okCancel(110, 160, 38, 40);
    ModalBox box{id, std::move(boxLines), std::move(buttons), {}, value, name};
    // The duel's ticket question keeps a guild challenge away. The
    // challenge is refused at once rather than dropped: a dropped one would
    // leave the declaring guild waiting for an answer that never comes.
    if (currentId == kDuelTicketBox && id == kGuildInviteBox) return box;
    if (id == kShownAtOnceBox && currentId != 0) {
        // A trade request comes first; the box it covers waits at the head
        // of the line, its question still open. Replacing it outright would
        // lose that question with nobody having answered it.
        waiting.push_front(releaseCurrent());
        takeCurrent(std::move(box));
        // Checked after the push: if 16 were waiting, the covered box makes 17, and the newest one
        // at the back is handed back for refusal. The covered box is at the front, so it is not
        // the one given up.
        if (waiting.size() <= kWaitingMax) return std::nullopt;
        ModalBox last = std::move(waiting.back());
        waiting.pop_back();
        return last;
    }
    return show(std::move(box));
}

void ModalBoxQueue::withdraw(int id, int value) {
    // A question withdrawn by whoever asked it: its box goes unanswered,
    // and no other box with it. A withdrawal that names no box (the guild
    // join's result) ends only a box that asks nothing: a question shown
    // at that moment belongs to someone else and still waits for its
    // answer.
    if (id < 1) {
        if (!currentAsks()) close();
        return;
    }
    // A value of -1 matches any box of the id. With id 127 and value 5, a 127 box carrying 6
    // stays.
    const auto asked = [id, value](int boxId, int boxValue) { return boxId == id && (value == -1 || boxValue == value); };
    // The shown box is tried first and ends the search, so one call removes at most one box even
    // when several match.
    if (asked(currentId, currentValue)) {
        close();
        return;
    }
    const auto it = std::find_if(waiting.begin(), waiting.end(), [&](const ModalBox& b) { return asked(b.id, b.value); });
    if (it != waiting.end()) waiting.erase(it);
}

// Turns a point into a zero-based answer index. With 2 lines and 3 answers the text starts at 139
// - 9 * 5 = 94 and the answers at 94 + 36 = 130, so y 150 gives offset 20 and answer 1, the second
// one. The window must draw with the same geometry or clicks land on the wrong row.
int ModalBoxQueue::answerAt(float x, float y) const {
    if (currentId != kModalQuestBox) return -1;
    const int lineCount = static_cast<int>(currentLines.size());
    const int answerCount = static_cast<int>(currentAnswers.size());
    // The answers stand where the window draws them: right after the lines.
    const ModalBoxGeometry g = modalBoxGeometry(currentId, answerCount, lineCount);
    const float offset = y - g.lineStep * static_cast<float>(lineCount) - g.textTop;
    if (offset < 0.0f || offset >= g.lineStep * static_cast<float>(answerCount)) return -1;
    // Accepts x strictly between 212 and 426.
    if (std::fabs(319.0f - x) >= 107.0f) return -1;
    const int answer = static_cast<int>(offset / g.lineStep);
    return answer < std::max(answerCount, 1) ? answer : -1;
}

RefusedBox openQuestBox(ModalBoxQueue& queue, int dialogId, const std::string& npcText,
                        const std::vector<std::string>& answers, const std::string& closingLine) {
    std::vector<std::string> numbered;
    for (size_t i = 0; i < answers.size(); ++i) {
        const std::string full = std::to_string(i + 1) + ") " + answers[i];
        // Each answer is held to one line, since answerAt counts one row per answer. front() is
        // valid because wrapByCharacters returns at least one line, even for empty text.
        numbered.push_back(wrapByCharacters(full, 1, kWrapWidth).front());
    }
    // A dialog without answers still gets one row to click, the closing line; dialogId travels as
    // the box's value.
    if (numbered.empty()) numbered.push_back("1) " + closingLine);
    return queue.show(
        {kModalQuestBox, wrapByCharacters(npcText, kWrapLines, kWrapWidth), {}, std::move(numbered), dialogId, {}});
}

// Works on character indices and turns them into byte offsets only when cutting, so a multi-byte
// character is not split. A line holds at most width - 1 characters, 37 for width 38. With width
// 10, "hello world foo" first fills nine characters, finds the space at index 5 within reach and
// yields "hello ", trailing space included; the next line starts at "world".
std::vector<std::string> wrapByCharacters(const std::string& text, int maxLines, int width) {
    // Character boundaries: a sequence cut short by the end takes what is left.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size();) {
        starts.push_back(i);
        i = nextCharacter(text, i);
    }
    const size_t count = starts.size();
    // An index one past the last character maps to the end of the text, so the last character's
    // length can be taken like the others.
    const auto bytesAt = [&](size_t c) { return c < count ? starts[c] : text.size(); };
    const auto isSpace = [&](size_t c) { return bytesAt(c + 1) - starts[c] == 1 && text[starts[c]] == ' '; };
    // Width 38 gives 10, so a space counts only among the last nine characters of a full line; an
    // earlier one is ignored and the word is cut.
    const size_t nearSpace = static_cast<size_t>(std::min(width / 2, 10));

    std::vector<std::string> lines;
    size_t pos = 0;
    while (true) {
        const size_t lineStart = pos;
        size_t used = 0;
        std::ptrdiff_t lastSpace = -1;
        while (pos < count && static_cast<int>(used + 1) < width) {
            if (isSpace(pos)) lastSpace = static_cast<std::ptrdiff_t>(pos);
            ++used;
            ++pos;
        }
        if (pos >= count) {
            lines.push_back(text.substr(starts.empty() ? 0 : bytesAt(lineStart), text.size() - bytesAt(lineStart)));
            return lines;
        }
        size_t end = pos;
        if (lastSpace >= 0 && pos - static_cast<size_t>(lastSpace) < nearSpace) end = static_cast<size_t>(lastSpace) + 1;
        // A width that fits no character still moves on by one.
        if (end == lineStart) end = lineStart + 1;
        lines.push_back(text.substr(bytesAt(lineStart), bytesAt(end) - bytesAt(lineStart)));
        pos = end;
        // The limit is tested after a line is added, so maxLines 0 still gives one line. Reaching
        // it drops the remaining text.
        if (static_cast<int>(lines.size()) >= maxLines || pos >= count) return lines;
    }
}

ModalBoxGeometry modalBoxGeometry(int id, int answerCount, int lineCount) {
    ModalBoxGeometry g;
    const int rows = lineCount + answerCount;
    switch (id) {
        case 138:
        case 139:
        case 140:
        case 141:
        case 151:
        case 155:
            g.framed = true;
            g.rows = (id == 139 || id == 151) ? 7 : 4;
            // Nine is half the line step of 18, so the lines and answers together are centred on y
            // 139.
            g.textTop = 139.0f - 9.0f * static_cast<float>(rows);
            if (id == kModalQuestBox) {
                // The frame grows with the text between 4 and 9 rows: 12 lines and answers give
                // 265 / 40 = 6. From 8 of them on, the text start stops at 70 and the block grows
                // only downwards.
                g.rows = std::clamp((18 * rows + 49) / 40, 4, 9);
                g.textTop = std::max(g.textTop, 70.0f);
            }
            break;
        case 148:
        case 150:
        case 152:
        case 153:
        case 154:
        case 163:
            g.framed = true;
            g.itemLayout = true;
            if (id == 163) {
                g.top = 210;
                g.rows = 3;
                g.centreX = 325;
            } else {
                g.top = 100;
                g.rows = id == kDuelTicketBox ? 4 : 3;
                g.centreX = id == kDuelTicketBox ? 320.0f : 350.0f;
            }
            g.textTop = g.top + 30.0f;
            break;
        default: break;
    }
    return g;
}

// The early returns make boxes 154 and 150 ignore itemMode. For the others, modes 2 to 4 move the
// centre to 320, box 163 included; with top 100, mode 2 puts the title at 125 and the first line
// at 159.
ModalTextLayout modalTextLayout(int id, int itemMode, float top) {
    ModalTextLayout t;
    t.firstLineY = top + 30.0f;
    if (id == kDuelTicketBox) {
        t.centreX = 320;
        return t;
    }
    t.centreX = id == 163 ? 325.0f : 350.0f;
    if (id == 150) return t;
    if (itemMode == 2) {
        t.centreX = 320;
        t.hasTitle = true;
        t.titleY = top + 25.0f;
        t.firstLineY = top + 59.0f;
    } else if (itemMode == 3) {
        t.centreX = 320;
        t.firstLineY = top + 15.0f;
    } else if (itemMode == 4) {
        t.centreX = 320;
        t.firstLineY = top + 45.0f;
    }
    return t;
}

ModalLineStyle modalLineStyle(int itemMode, int lineIndex) {
    if (itemMode == 6) return lineIndex == 0 ? ModalLineStyle{1, 0, 0, true} : ModalLineStyle{1, 1, 1, false};
    if (itemMode == 2) return {0.9f, 0.9f, 1.0f, true};
    if (itemMode == 1 && lineIndex == 0) return {1, 0, 0, true};
    // The index counts from zero, so this is the fourth line.
    if (itemMode == 3 && lineIndex == 3) return {1, 0.1f, 0.1f, true};
    return {1, 0.7f, 0, true};
}

// Kinds up to 4 count on from 601, so 4 gives 605; unlisted higher kinds add 607, so 5 gives 612.
int chaosMixTitleText(int mixKind) {
    if (mixKind <= 4) return 601 + mixKind;
    switch (mixKind) {
        case 11: return 614;
        case 12: return 618;
        case 15: return 1413;
        case 16: return 1414;
        case 17: return 1415;
        case 22:
        case 23: return 664;
        case 24: return 1172;
        default: return mixKind + 607;
    }
}

void scaleToSideColumn(int x, int y, int widthPx, int heightPx, int& outX, int& outY) {
    // Integer division truncates before the window scale is applied, so x 1 and 2 both land on 0.
    // On a 1280-pixel window x 320 becomes 130 units, then pixel 260.
    outX = widthPx * (x * 260 / 640) / 640;
    outY = heightPx * y / 480;
}

void scaleFromSideColumn(int x, int y, int widthPx, int heightPx, int& outX, int& outY) {
    // Stretches the column back to full width: on a 1280-pixel window x 130 becomes 320 units,
    // then pixel 640. The input is in 640x480 units, not the pixels scaleToSideColumn returns.
    outX = widthPx * (x * 640 / 260) / 640;
    outY = heightPx * y / 480;
}

}  // namespace ovira::client
