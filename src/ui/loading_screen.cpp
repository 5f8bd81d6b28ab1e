/*
 * Tracks whether the loading picture is due and draws it. begin or mapChanged raises the state,
 * counting a start only when nothing was showing, and mapChanged also records the map to wait for.
 * finish then drops back to idle once the loaded map agrees with the game's. Drawing reads none of
 * that state: it refills the list from the window size alone.
 */
#include "ui/loading_screen.h"

#include "gfx/draw_list.h"
#include "gfx/math/camera.h"

namespace ovira::client {

namespace {

struct LoadingTile {
    const char* key;
    float x, y, width, height;  // 640x480 design units
};

// Together they cover the design band y 100..356 across the whole width.
constexpr LoadingTile loadingTiles[] = {
    {"tex:Local/Loading01.jpg", 0, 100, 256, 256},
    {"tex:Local/Loading02.jpg", 256, 100, 128, 256},
    {"tex:Local/Loading03.jpg", 384, 100, 256, 256},
};
constexpr float kLoadingBandTop = 100;
constexpr float kLoadingBandBottom = 356;

}  // namespace

void LoadingScreenState::reset() {
    state = 0;
    targetMap = -1;
}

void LoadingScreenState::begin() {
    if (state == 0) ++count;
    state = 1;
    targetMap = -1;
}

void LoadingScreenState::mapChanged(int from, int to) {
    if (to < 0 || to == from) return;
    if (state == 0) {
        ++count;
        state = 2;
    }
    targetMap = to;
}

void LoadingScreenState::finish(bool inWorld, int loadedMap, int gameMap) {
    if (state == 0 || !inWorld || loadedMap < 0 || loadedMap != gameMap) return;
    // With no target, whatever map is loaded ends the screen. With target 3, a loaded map 2 keeps
    // it up even though the game agrees on 2.
    if (targetMap < 0 || loadedMap == targetMap) reset();
}

void drawLoadingScreen(gfx::DrawList& list, int width, int height, int /*targetMap*/) {
    list.clear();
    list.quad(gfx::DrawList::kWhite, 0, 0, static_cast<float>(width), static_cast<float>(height), 0xFF000000u, 0,
              0, 1, 1);
    const gfx::ScreenFit fit = gfx::loadingScreenFit(width, height, kLoadingBandTop, kLoadingBandBottom);
    for (const LoadingTile& tile : loadingTiles) {
        list.quad(tile.key, tile.x * fit.scaleX + fit.offsetX, tile.y * fit.scaleY + fit.offsetY,
                  tile.width * fit.scaleX, tile.height * fit.scaleY, 0xFFFFFFFFu, 0, 0, 1, 1);
    }
}

}  // namespace ovira::client
