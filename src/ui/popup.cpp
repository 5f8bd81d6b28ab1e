// The popup box: opening, layout, answers and drawing.
#include "ui/popup.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/utf8_cut.h"
#include "ui/ui.h"
#include "ui/widgets/fields.h"

namespace ovira::client {

namespace {

// With none of these bits set, height() takes back the button row; the timed and text-entry bits
// stay out of the mask because they add rows of their own.
constexpr int kPopupButtonBits = kPopupOk | kPopupOkCancel | kPopupYesNo;
constexpr int kPopupCoolDownFrames = 10;
constexpr const char* kPopupBusyText = "J\xC3\xA1 existe uma janela de popup aberta.";

}  // namespace

bool UiPopup::open(std::vector<std::string> newLines, int newKind, std::function<bool(int)> newCallback, double now,
                   int top, std::string* error) {
    // Both refusals come before any field is written, so a refused open leaves the popup on screen
    // and its callback as they were. Too many lines leaves the error text unset.
    if (newLines.size() > kPopupMaxLines) return false;
    if (isOpen) {
        if (error) *error = kPopupBusyText;
        return false;
    }
    // A line is cut at a whole character: half a character would show as
    // garbage in the box.
    for (std::string& line : newLines) line = std::string(utf8Prefix(line, kPopupLineBytes));
    lines = std::move(newLines);
    kind = newKind;
    callback = std::move(newCallback);
    topY = top;
    // The entry falls back to ten characters of any kind and window to 0, so digitEntry() and the
    // asker's window bit must come after a successful open, never before it.
    input.clear();
    maxCharacters = 10;
    digitsOnly = false;
    window = 0;
    start = now;
    // duration is read here and is not reset by open or close, so a timed asker sets it
    // beforehand. now must be in milliseconds, like duration.
    deadline = now + duration;
    isOpen = true;
    return true;
}

// Two lines with an OK button at line height 13 give 2 * 15 + 63 = 93. The 63 already holds the
// button row, which is why a popup without buttons loses 20 and comes to 73.
int UiPopup::height(int lineHeight) const {
    int h = 0;
    for (const std::string& line : lines) {
        if (!line.empty()) h += lineHeight + 2;
    }
    if ((kind & kPopupButtonBits) == 0) h -= 20;
    if (kind & kPopupTextEntry) h += 17;
    h += 63;
    if (kind & kPopupTimed) h += 17;
    return h;
}

// Automatic placement centres the box on y 130 until its top would pass 40; from there it grows
// downwards only. A height of 93 gives 130 - 46 = 84, while a height of 182 or more stays at 40.
float UiPopup::top(int lineHeight) const {
    if (topY >= 0) return static_cast<float>(topY);
    const int c = height(lineHeight) / 2;
    return c < 91 ? static_cast<float>(130 - c) : 40.0f;
}

float UiPopup::textRowY(int lineHeight) const {
    if ((kind & kPopupTextEntry) == 0) return -1.0f;
    return top(lineHeight) + 20.0f + 15.0f * static_cast<float>(lines.size());
}

// The bar's row is 17 units high and follows the entry row if there is one; the bar starts 7 units
// into it.
float UiPopup::timeBarY(int lineHeight) const {
    if ((kind & kPopupTimed) == 0) return -1.0f;
    float y = top(lineHeight) + 20.0f + 15.0f * static_cast<float>(lines.size());
    if (kind & kPopupTextEntry) y += 17.0f;
    return y + 7.0f;
}

// Rows stack as lines, entry, time bar, buttons, so the 17-unit steps here must match those in
// height() and timeBarY(). If several button bits are set the first tested wins, in the same order
// as defaultAnswer(), which keeps Escape in step with the buttons shown.
std::vector<PopupButton> UiPopup::buttons(int lineHeight) const {
    float y = top(lineHeight) + 20.0f + 15.0f * static_cast<float>(lines.size());
    if (kind & kPopupTextEntry) y += 17.0f;
    if (kind & kPopupTimed) y += 17.0f;
    if (kind & kPopupOk) return {{295, y, 50, 18, kAnswerOk, 228}};
    if (kind & kPopupOkCancel) return {{260, y, 50, 18, kAnswerOk, 228}, {330, y, 50, 18, kAnswerCancel, 229}};
    if (kind & kPopupYesNo) return {{260, y, 50, 18, kAnswerYes, 1037}, {330, y, 50, 18, kAnswerNo, 1038}};
    return {};
}

float UiPopup::progress(double now) const {
    const double span = deadline - start;
    // An empty span counts as fully elapsed, which also avoids dividing by zero.
    if (span <= 0.0) return 1.0f;
    return static_cast<float>(std::clamp((now - start) / span, 0.0, 1.0));
}

// Where there are two buttons, the default is the refusing one.
int UiPopup::defaultAnswer() const {
    if (kind & kPopupOk) return kAnswerOk;
    if (kind & kPopupOkCancel) return kAnswerCancel;
    if (kind & kPopupYesNo) return kAnswerNo;
    return kAnswerClosed;
}

// The cool-down starts only for text popups. kind, lines and input keep their values until the
// next open.
void UiPopup::close() {
    if (kind & kPopupTextEntry) coolDown = kPopupCoolDownFrames;
    isOpen = false;
    window = 0;
}

void UiPopup::dismiss() {
    if (!isOpen) return;
    // The callback is emptied before the call, so a nested answer or dismiss cannot run it twice.
    // Its return value is ignored here: unlike answer(), a dismissal closes the popup even if the
    // callback says false.
    std::function<bool(int)> taken = std::move(callback);
    callback = nullptr;
    if (taken) taken(defaultAnswer());
    close();
}

bool UiPopup::answer(int code) {
    if (!isOpen) return false;
    if (callback) {
        // Taken out for the call: the callback may open the next popup once
        // this one is closed, and must not be destroyed while it runs.
        std::function<bool(int)> taken = std::move(callback);
        // A moved-from std::function has no specified content, so it is emptied explicitly for the
        // test after the call.
        callback = nullptr;
        if (!taken(code)) {
            // A refused answer puts the callback back for the next try, unless another was set
            // meanwhile. The result is still true, since the answer was heard.
            if (!callback) callback = std::move(taken);
            return true;
        }
    }
    close();
    return true;
}

bool UiPopup::keyAnswer(bool escape, bool enter) {
    if (!isOpen) return false;
    // The sum keeps both facts readable: Escape on an OK/Cancel popup arrives as 4 + 64 = 68, on
    // Yes/No as 16 + 64 = 80.
    if (escape) return answer(defaultAnswer() + kAnswerEscape);
    // Enter answers only popups with a text entry; for others false tells the caller that the key
    // went unused.
    if (!enter || (kind & kPopupTextEntry) == 0) return false;
    if (kind & (kPopupOk | kPopupOkCancel)) return answer(kAnswerOk);
    if (kind & kPopupYesNo) return answer(kAnswerYes);
    return answer(kAnswerClosed);
}

void UiPopup::tick(double now) {
    if (!isOpen) {
        if (coolDown > 0) --coolDown;
        return;
    }
    // If the callback refuses the time-out the popup stays open past its deadline, and the
    // callback is asked again on every later tick.
    if ((kind & kPopupTimed) && now >= deadline) answer(kAnswerTimeOut);
}

void UiPopup::typeText(const std::string& text) {
    // The limit is raised to at least 0 because a negative one would turn into a huge size_t.
    appendEach(input, text, digitsOnly ? singleByteIn('0', '9') : CharacterTest{},
               withinCharacters(static_cast<size_t>(std::max(maxCharacters, 0))));
}

void UiPopup::digitEntry(int maxDigits) {
    input.clear();
    digitsOnly = true;
    maxCharacters = maxDigits;
}

// ---- drawing

void Ui::popupWindow(gfx::DrawList& list) {
    if (!worldLife.popup.isOpen) return;
    // The rank popup shares this popup's state but has its own drawing, so nothing below, hit
    // region included, is added for it.
    if (worldLife.guildRankPopup) {
        rankPopupWindow(list);
        return;
    }
    const float sx = scaleX(), sy = scaleY();
    const int h = worldLife.popup.height(kPopupLineHeight);
    const float top = worldLife.popup.top(kPopupLineHeight);
    messageBoxFrame(list, top, h);
    frameLife.windowRects.push_back({214.0f * sx, top * sy, 213.0f * sx, static_cast<float>(h) * sy});
    // Clicks on the box never reach what lies under it.
    addHitRegion(214.0f * sx, top * sy, 213.0f * sx, static_cast<float>(h) * sy, [] {}, 0);

    for (size_t i = 0; i < worldLife.popup.lines.size(); ++i) {
        const std::string& line = worldLife.popup.lines[i];
        // An empty line is not drawn but keeps its index, so it leaves a 15-unit gap.
        if (line.empty()) continue;
        const float y = top + 20.0f + 15.0f * static_cast<float>(i);
        font.drawText(list, 320.0f * sx - font.textWidth(line, 12.0f) / 2.0f, y * sy, line, 0xFFD7E6EBu, 12.0f, true);
    }
    const double nowSeconds = game.stepClock;
    const float rowY = worldLife.popup.textRowY(kPopupLineHeight);
    if (rowY >= 0.0f) {
        list.quad("tex:Interface/Item_Money.jpg", 264.0f * sx, rowY * sy, 113.0f * sx, 18.0f * sy, 0xFFFFFFFFu, 0.0f,
                  0.0f, 1.0f, 1.0f);
        // The caret blinks twice a second.
        const bool caretOn = static_cast<int64_t>(std::trunc(nowSeconds * 2.0)) % 2 != 0;
        font.drawText(list, 270.0f * sx, (rowY + 2.0f) * sy, worldLife.popup.input + (caretOn ? "_" : " "), 0xFFA0E6FFu,
                      12.0f, true);
        fieldBackground(list, 264.0f * sx, rowY * sy, 113.0f * sx, 18.0f * sy);
    }
    const float barY = worldLife.popup.timeBarY(kPopupLineHeight);
    if (barY >= 0.0f) {
        // The popup's times are in milliseconds, while the step clock runs in seconds.
        const float p = worldLife.popup.progress(nowSeconds * 1000.0);
        list.quad("tex:Interface/Progress_Back.jpg", 245.0f * sx, barY * sy, 150.0f * sx, 12.0f * sy, 0xFFFFFFFFu,
                  0.0f, 0.0f, 1.0f, 1.0f);
        if (p > 0.0f) {
            // p scales both the width and the texture's right edge, so the picture is uncovered
            // rather than squeezed: at 0.25 the bar is 37.5 units wide and shows the first
            // quarter.
            list.quad("tex:Interface/Progress.jpg", 241.0f * sx, barY * sy, 150.0f * p * sx, 12.0f * sy, 0xFFFFFFFFu,
                      0.0f, 0.0f, p, 1.0f);
        }
    }
    for (const PopupButton& b : worldLife.popup.buttons(kPopupLineHeight)) {
        const char* fallback = b.textNumber == 228 ? "OK"
                               : b.textNumber == 229 ? "Cancelar"
                               : b.textNumber == 1037 ? "Sim"
                                                      : "N\xC3\xA3o";
        // Copied because the handler runs after this temporary button list is gone.
        const int code = b.answer;
        textButton(list, b.x * sx, b.y * sy, b.width * sx, b.height * sy, game.text(b.textNumber, fallback),
                   [this, code] { worldLife.popup.answer(code); }, true);
    }
}

}  // namespace ovira::client
