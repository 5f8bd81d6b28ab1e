// Where the parts of the messenger's windows lie on the 640x480 screen: the
// frames, title buttons, bottom buttons, lists, text fields and panels the
// interface draws and clicks, the key of a letter's figure and the size of a
// letter as it goes out. Pure functions of a window record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::client {
struct MessengerWindow;
struct LetterPortrait;
}  // namespace ovira::client

namespace ovira::messengerwin {

// Interface pictures of the frames.
inline constexpr int32_t kTitlePicture = 1605;
inline constexpr int32_t kTitleButtons = 1607;
inline constexpr int32_t kResizeGrip = 1608;

// One textured (image not 0) or plain rectangle; u, v, du, dv the part of
// the picture used, as fractions of it.
struct Quad {
    int32_t image = 0;
    float x = 0, y = 0, w = 0, h = 0;
    float u = 0, v = 0, du = 1, dv = 1;
    uint8_t colour[4] = {255, 255, 255, 255};
};

struct FrameLook {
    std::vector<Quad> quads;
    bool hasTitle = false;
    float titleX = 0, titleY = 0;
    int32_t titleWidth = 0;
    uint8_t titleColour[3] = {0, 0, 0};
};

struct Rect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

// A bottom button: its number for the window's button method, the game
// text of its label, where it lies.
struct Button {
    int32_t id = 0;
    int32_t label = 0;
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Button&) const = default;
};

// hoveredButton as titleButtonAt numbers them.
FrameLook frameQuads(const client::MessengerWindow& window, bool focused, int32_t hoveredButton,
                     bool pointerOnButtons, bool buttonDown);
// 0 none, 1 minimise, 2 the second button, 3 close.
int32_t titleButtonAt(const client::MessengerWindow& window, int32_t px, int32_t py);

Rect listRect(const client::MessengerWindow& window);
Rect nameRect(const client::MessengerWindow& window);
std::vector<Button> kindButtons(const client::MessengerWindow& window);
std::vector<Button> friendPageButtons(const Rect& r);
std::vector<Button> letterPageButtons(const Rect& r);
Rect letterListRect(const Rect& r);
// The friend book's rows (14 units high, the first 2 below the top) that
// fit its list area.
int32_t bookRowCount(const Rect& list);
// Ids are the letter-reading window's button numbers (1, 2, 3, 5, 6).
std::vector<Button> readButtons(const Rect& r);
Rect letterTextRect(const Rect& r);
Rect readPortraitRect(const Rect& r);
std::vector<Button> writeButtons(const Rect& r);
// Field 0 receiver, 1 subject, any other the body.
Rect letterFieldRect(const Rect& r, int32_t field, int32_t labelWidth);
Rect writePortraitRect(const Rect& r);
Rect scrollRect(const Rect& r, int32_t widthDelta, int32_t heightDelta);
Rect memberPanelRect(const Rect& r);
Rect inviteePanelRect(const Rect& r, int32_t panelMode);
Rect inputRect(const Rect& r, int32_t panelMode);
// Button 1 the invitation panel, 2 invite.
Rect roomButtonRect(const Rect& r, int32_t button, int32_t panelMode);
// Rows of 13 pixels that fit the height.
int32_t lineCount(const Rect& r);
// Empty for a figure that is not valid.
std::string portraitKey(const client::LetterPortrait& portrait);
// The size of a letter as sent: its bytes in the wire encoding, plus one
// for every line feed (which goes out as CR LF).
size_t letterTextSize(std::string_view text);

}  // namespace ovira::messengerwin
