// The boxes over the heads of players with an open personal shop: their
// colours by relation and PK level, the split of a long title into two
// rows, the short form a speech bubble shows, and the balloons' size,
// place and overlap rules (all in window pixels). Also the rule that says
// what the label of the actor under the pointer is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovira::client {

// Box colour of a shop row.
uint32_t shopLabelColor(int32_t relation, int32_t pkLevel, bool highlighted);
// Colour of the shop word before the owner's name.
uint32_t shopTitleShadow(int32_t relation, int32_t pkLevel, bool highlighted);
// Colour of the owner's name and of the title.
uint32_t shopTitleColor(int32_t relation, int32_t pkLevel, bool highlighted);

// A title of more than 20 characters goes on two rows cut at the middle;
// else one row and an empty second.
std::pair<std::string, std::string> splitShopTitle(std::string_view title);
// A title of 15 characters or more shortened to 12 and "..".
std::string shortShopTitle(std::string_view title);

// What the pointer's actor shows: 0 nothing, 1 its name bubble, 2 its name
// at the top of the screen. kindClass is 0 for NPCs, 1 for monsters, 2 for
// players.
int hoverLabelRule(int kindClass, bool attacking, bool hasShop);

namespace balloon {

// One balloon of a frame, in window pixels.
struct Record {
    uint32_t actorId = 0;
    std::string line1, line2;
    int32_t prefixWidth = 0, nameWidth = 0, width1 = 0, width2 = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
};

void size(Record& r, int32_t lineHeight);
// Centred on the projected head point, lifted by 36/480 of the window.
void place(Record& r, int32_t x, int32_t y, int32_t windowHeight);
// Pushes each balloon off the ones it covers, then keeps all inside the
// window.
void separate(std::vector<Record>& records, int32_t windowWidth, int32_t windowHeight);
// A box of the balloon kept inside the window above the bottom bar.
void keepIn(int32_t& x, int32_t& y, int32_t boxWidth, int32_t lineHeight, int32_t windowWidth,
            int32_t windowHeight);

}  // namespace balloon
}  // namespace ovira::client
