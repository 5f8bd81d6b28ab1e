// The interface's one general-purpose message box: up to ten centred lines,
// at most two buttons, an optional one-line text entry and an optional time
// bar after which it answers by itself. Its layout in 640x480 units and its
// answers; the Ui draws it (Ui::popupWindow).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ovira::client {

// Kind bits.
inline constexpr int kPopupOk = 0x1;
inline constexpr int kPopupOkCancel = 0x2;
inline constexpr int kPopupYesNo = 0x4;
inline constexpr int kPopupTimed = 0x8;
inline constexpr int kPopupTextEntry = 0x10;

// Answer codes; Escape answers the default code plus 64.
inline constexpr int kAnswerClosed = 1;
inline constexpr int kAnswerOk = 2;
inline constexpr int kAnswerCancel = 4;
inline constexpr int kAnswerYes = 8;
inline constexpr int kAnswerNo = 16;
inline constexpr int kAnswerTimeOut = 32;
inline constexpr int kAnswerEscape = 64;

inline constexpr size_t kPopupMaxLines = 10;
inline constexpr size_t kPopupLineBytes = 255;
// The line height every layout function is called with.
inline constexpr int kPopupLineHeight = 13;

// One button of the layout (640x480 units).
struct PopupButton {
    float x = 0, y = 0, width = 0, height = 0;
    int answer = 0;
    int textNumber = 0;

    friend bool operator==(const PopupButton&, const PopupButton&) = default;
};

struct UiPopup {
    std::string input;
    int maxCharacters = 10;  // the entry takes text only below this many characters
    bool digitsOnly = false;
    // Frames during which a just-closed text popup still keeps the world's
    // presses away.
    int coolDown = 0;
    bool isOpen = false;
    int kind = 0;
    // Takes the answer; false keeps the popup open.
    std::function<bool(int)> callback;
    std::vector<std::string> lines;
    int topY = -1;         // negative: placed automatically
    int duration = 5000;   // milliseconds, timed popups
    double start = 0;      // milliseconds of game time
    double deadline = 0;
    // The window (its bit) whose question this is, 0 none: the window's
    // close, however it comes, dismisses it. Set by the asker after a
    // successful open; every open and close starts it at 0.
    uint32_t window = 0;

    // Refused (false) with more than ten lines, or while one is open (then
    // the error text says so); a refused callback is dropped uncalled.
    // Lines are cut to 255 bytes, never inside a character.
    bool open(std::vector<std::string> newLines, int newKind, std::function<bool(int)> newCallback, double now,
              int top = -1, std::string* error = nullptr);

    int height(int lineHeight) const;
    float top(int lineHeight) const;
    // -1 without the text-entry bit / the timed bit.
    float textRowY(int lineHeight) const;
    float timeBarY(int lineHeight) const;
    std::vector<PopupButton> buttons(int lineHeight) const;
    // The elapsed part of the duration, 0..1.
    float progress(double now) const;

    // ---- answers
    // Closed from outside: the callback hears the default answer.
    void dismiss();
    // A button's answer; false when no popup is open.
    bool answer(int code);
    // Escape and Enter; false when the popup takes neither.
    bool keyAnswer(bool escape, bool enter);
    // Once per interface tick: the cool-down runs down, a timed popup times
    // out at its deadline.
    void tick(double now);
    // Typed text for the entry row, one character at a time within the
    // limits.
    void typeText(const std::string& text);
    // The entry takes digits only, at most maxDigits of them, from empty.
    void digitEntry(int maxDigits);

private:
    int defaultAnswer() const;
    void close();
};

}  // namespace ovira::client
