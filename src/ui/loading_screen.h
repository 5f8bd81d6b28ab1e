// The loading screen between choosing a character and the first world
// frame, and at every map change: the small state record the shell drives,
// and the screen itself (a black backdrop with three picture tiles).
#pragma once

namespace ovira::gfx {
class DrawList;
}

namespace ovira::client {

struct LoadingScreenState {
    int state = 0;       // 0 not showing, 1 entering the world, 2 changing map
    int targetMap = -1;  // the map that must be loaded first; -1 any
    int count = 0;       // loading screens started so far

    bool active() const { return state != 0; }
    void reset();
    // A character was chosen and its select request went out.
    void begin();
    // The hero's map changes; an entry already in progress only takes the target.
    void mapChanged(int from, int to);
    // Ends the screen once the renderer holds the game's map (and the target,
    // when one is set) in the world.
    void finish(bool inWorld, int loadedMap, int gameMap);
};

// Refills the list with the loading screen for a window of this size; the
// target map does not change the picture.
void drawLoadingScreen(gfx::DrawList& list, int width, int height, int targetMap);

}  // namespace ovira::client
