// Small rules of the world maps that the renderer's passes, the game and the
// world overlay share: the sea maps with their animated water, caustics and
// gates, and the maps where the sun throws no shadows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ovira::gfx {

// The sea maps 24..29, with the animated water surface.
bool isRevavoMap(int map);
// Objects of the sea maps that ride the water: types 15, 29 and 32.
bool revavoSpecialObject(int map, int objectType);
// Brightness of the sea maps' object overlays at a moment: 0.3 +- 0.1.
float causticLight(double milliseconds);
// Sea-map objects that take the caustic overlay.
bool revavoCausticObject(int map, int objectType);
// The sea-map object whose second mesh pulses: type 34 when meshCount (one
// more than the highest mesh number) is 2 or more.
bool revavoType34Variant(int map, int objectType, int meshCount);
// The caustic picture of frame 0..31: "Object8/wt05.jpg", "Object8/wt12.jpg".
std::string causticTexturePath(int frame);
// False on the maps 10, 24..29 and 132.
bool mapHasShadows(int map);

}  // namespace ovira::gfx

namespace ovira::client {

// The sea maps' gates are the actors whose model has this kind.
bool revavoGateKind(int32_t kind);
// 1 when a gate's flag byte is set and the low four bits of its value byte
// exceed 5, else 0: the number its label shows.
int revavoGateFlag(uint8_t flag, uint8_t value);
// name + " ." + text, the text's first "%d" given the number.
std::string revavoGateLabel(std::string_view name, std::string_view text, int number);

}  // namespace ovira::client
