// Small rules of the world maps that the renderer's passes and the world
// code share: the sea maps with their animated water, and the maps where the
// sun throws no shadows.
#pragma once

namespace ovira::gfx {

// The sea maps 24..29, with the animated water surface.
bool isRevavoMap(int map);
// Objects of the sea maps that ride the water: types 15, 29 and 32.
bool revavoSpecialObject(int map, int objectType);
// Brightness of the sea maps' object overlays at a moment: 0.3 +- 0.1.
float revavoPulse(double milliseconds);
// Sea-map objects that take the caustic overlay.
bool revavoCausticObject(int map, int objectType);
// The sea-map object whose second mesh pulses: type 34 with two meshes or more.
bool revavoPulseObject(int map, int objectType, int meshCount);
// False on the maps 10, 24..29 and 132.
bool mapHasShadows(int map);

}  // namespace ovira::gfx
