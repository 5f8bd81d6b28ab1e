// Small rules of the world maps that the renderer's passes and the world
// code share: the sea maps with their animated water, and the maps where the
// sun throws no shadows.
#pragma once

namespace ovira::gfx {

// The sea maps 24..29, with the animated water surface.
bool isRevavoMap(int map);
// Objects of the sea maps that ride the water: types 15, 29 and 32.
bool revavoSpecialObject(int map, int objectType);
// False on the maps 10, 24..29 and 132.
bool mapHasShadows(int map);

}  // namespace ovira::gfx
