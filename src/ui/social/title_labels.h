// The labels that float over players: the personal-shop titles (a tag and
// the owner's name on the top row, the title on one or two rows below) and
// the shop row of a speech bubble. Their colours by category and PK level,
// the split of a long title into two rows, the short form of a name, and
// the labels' size, place and overlap rules (all in window pixels). Also
// the rule that says what the label of the actor under the pointer is.
// Pure functions: the overlay draws what they say.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovira::client {

// The colour functions take a category code (0 for the shop titles, the
// speaker's relation for a bubble), the PK level and whether the label is
// highlighted. Category 2 or 8 and PK levels 4 to 6 are the alarm colours.
// Box behind each part of the top row.
uint32_t shopLabelColor(int32_t category, int32_t pkLevel, bool highlighted);
// The leading tag text of the top row.
uint32_t shopTitleShadow(int32_t category, int32_t pkLevel, bool highlighted);
// The owner's name (and a bubble's shop title).
uint32_t shopTitleColor(int32_t category, int32_t pkLevel, bool highlighted);

// A title of more than 20 characters goes on two rows cut at the middle
// (the first row takes the smaller half); else one row and an empty second.
std::pair<std::string, std::string> splitShopTitle(std::string_view title);
// A text of 15 characters or more shortened to 12 and "..".
std::string shortShopTitle(std::string_view text);

// What the pointer's actor shows: 0 nothing, 1 its name bubble, 2 its name
// at the top of the screen. kindClass is 0 for NPCs, 1 for monsters, 2 for
// players.
int hoverLabelRule(int kindClass, bool attacking, bool hasShop);

// One title label of a frame, in window pixels: the top row holds the tag
// and the name side by side, the two text lines (when not empty) follow.
struct TitleLabel {
    int32_t id = 0;
    std::string firstLine;
    std::string secondLine;
    int32_t tagWidth = 0, nameWidth = 0, firstWidth = 0, secondWidth = 0;
    int32_t x = 0, y = 0, w = 0, h = 0;

    // Width of the widest row (with its margins) and one line height per row.
    void measure(int32_t lineHeight);
    // Centred on the anchor (truncated), lifted by 36/480 of the screen.
    void placeAbove(float anchorX, float anchorY, int32_t screenHeight);
    // A box of a label kept inside the screen and above the bottom bar (the
    // lowest 47/480 of the screen).
    static void keepIn(float& x, float& y, float w, float h, int32_t screenWidth, int32_t screenHeight);
};

// One pass in order: each label moves off every other one it covers (below
// it when its top is at or under the other's middle, else above), then all
// are kept inside the screen, 4 pixels short of the right edge.
void separateTitleLabels(std::vector<TitleLabel>& labels, int32_t screenWidth, int32_t screenHeight);

}  // namespace ovira::client
