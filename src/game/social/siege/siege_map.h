// The castle siege's tactical map: the sprites the panel is drawn from (the
// map image around the hero, dots for who is in view, the server's markers
// and the seven squads with their orders) and the answer to a press on it
// (zoom, opacity, and the commander's squad orders). Pure functions over the
// siege state's map panel; the interface turns the sprites into quads and
// sends the requests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/siege_state.h"

namespace ovira::siegewin {

inline constexpr int32_t kSiegeMapSide = 256;  // tiles of the castle map
inline constexpr int32_t kSiegeViewSide = 128;  // the shown square, 640x480 units

// One picture of the panel; an empty texture is a solid rectangle.
// Positions in 640x480 units, colour channels 0..1.
struct SiegeMapSprite {
    std::string texture;
    float x = 0, y = 0, w = 0, h = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float r = 1, g = 1, b = 1, a = 1;
};

struct SiegeMapColour {
    float r = 1, g = 1, b = 1, a = 1;
};

// An actor in view (not the hero) as the map sees it.
struct SiegeMapActor {
    int32_t x = 0, y = 0;  // tiles
    int32_t kind = 0;      // 1 player, 2 monster, 4 NPC
    int32_t index = 0;     // monster index
    uint32_t flags = 0;    // siege side bits 0x40000 / 0x80000
};

struct SiegeMapInputState {
    int32_t x = 0, y = 0;  // 640x480 units
    bool left = false, right = false, toggle = false;
    bool typing = false;  // the chat input is open: the toggle key types
};

struct SiegeMapResult {
    bool shown = false;
    bool over = false;  // the pointer lies on the panel
    bool leftUsed = false, rightUsed = false;
    std::vector<std::vector<uint8_t>> requests;
};

using SiegeMapSprites = std::vector<SiegeMapSprite>;

// A sprite of the map's picture table by id; the texture coordinates are
// given for the padded picture and scaled to its real size. Unknown ids and
// pictures without a size add nothing.
void addTableSprite(SiegeMapSprites& list, int32_t id, float x, float y, float w, float h, float u, float v,
                    float spanU, float spanV, const SiegeMapColour& colour);
void addSolidSprite(SiegeMapSprites& list, float x, float y, float w, float h, const SiegeMapColour& colour);
// The decimal digits of number from the digit strip, centred on x.
void addSiegeNumber(SiegeMapSprites& list, float x, float y, int32_t number, float w, float h,
                    const SiegeMapColour& colour);
// The squads with an order, on the map whose top left is (left, top); a
// squad given a new order shows it blinking while its counter runs down.
void drawSiegeSquads(SiegeMapSprites& list, const siege::MapPanel& panel, int32_t left, int32_t top);
// Once a frame, drawn or not: each squad's blink counter runs one down.
void stepSquadBlinks(siege::MapPanel& panel);

// The panel's sprites; writes the panel's zoom (0 or less becomes 1) and
// scroll. The scroll keeps the shown square inside the map.
SiegeMapSprites siegeMapSprites(siege::MapPanel& panel, int32_t role, int32_t heroX, int32_t heroY,
                                uint32_t heroFlags, const std::vector<SiegeMapActor>& actors,
                                const std::vector<siege::MapMarker>& markers, int32_t mouseX, int32_t mouseY);

// A press, a right press or the toggle key on the panel. Orders target the
// tile under the pointer, within the map.
SiegeMapResult applySiegeMapInput(siege::MapPanel& panel, int32_t role, const SiegeMapInputState& input);

}  // namespace ovira::siegewin
