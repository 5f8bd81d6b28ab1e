// Small rules of the keyboard and the wheel that the game menu's pages
// share with the key handler: the help pages, the frame-rate choices, the
// options page's rows and its volume slider.
#pragma once

#include <cstddef>
#include <string>
#include <vector>
#include <string_view>

#include "game/social/messenger/messenger_geometry.h"  // letterTextSize

namespace ovira::client {

// 0 for pages 3 and 4, else (page + 1) mod 3.
int nextHelpPage(int page);
// 30, 60, 120, 144, then 0 (no limit); any other value: 60, or 30 from 0.
int nextFrameRateChoice(int frameRate);
// The options page's row 1..6 under a 640-unit point, 0 none.
int optionsRowAt(float x, float y);
bool inVolumeSlider(int x, int y, int left);
// 0..9 from the slider's left edge.
int volumeSliderLevel(int x, int left);
// One step up (never past 9) or down (never below 0); delta 0 keeps it.
int stepLevel(int level, int delta);

// A rectangle of the game menu, 640 units.
struct MenuRect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const MenuRect&, const MenuRect&) = default;
};
// The exit page's text ids top to bottom for a screen kind (5 the world, 4
// the character select, else before), and the fallback of each id.
std::vector<int> exitMenuRowIds(int kind);
std::string exitMenuFallback(int id);
MenuRect exitMenuRowRect(int row);
// The row under a 640-unit point for that kind, -1 none.
int exitMenuRowAt(int x, int y, int kind);
// The options page's seven panels (row 5 the effect limitation, 44 high);
// a zero rectangle for any other row.
MenuRect optionsRowRect(int row);
// "Quadros: " and the limit, or "sem limite".
std::string frameRateLabel(int limit);
// The slider's left edge for a volume label w units wide: label, gap and
// slider together centred on x 320.
int volumeSliderLeft(int labelWidth);

}  // namespace ovira::client

