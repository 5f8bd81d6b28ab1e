// What the main loop and the shell's hooks share: the run's stop flags, the
// drawable size and pointer, what scripts point at and ask to be shot, the
// renderer's world and the loading screen. The hooks hold references into
// it, so it lives as long as the program's objects.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "app/scripted_pointer.h"
#include "ui/loading_screen.h"

namespace ovira::client {

struct LoopState {
    bool running = true;        // cleared by a stop; the frame still finishes
    bool quitRequested = false;  // the entry screens' quit button
    bool failed = false;         // the run ends with exit code 1
    bool rendererLost = false;   // a rebuild failed: nothing can be drawn
    // Screenshots asked for by keys and scripts, taken in the world.
    std::vector<std::string> requestedShots;
    int drawableWidth = 0, drawableHeight = 0;
    int pointerX = 0, pointerY = 0;  // drawable pixels
    // What the scripts point at, press and click, and a window size they ask for.
    ScriptedPointer scriptedPointer;
    int worldMapLoaded = -1;  // the map whose world the renderer holds, -1 none
    // The clock of this frame for the run's own timed decisions: the touch
    // controls and the overlays of touch and controller play (a held
    // button's pulse, the target marker's bob), the hunt, the screen script,
    // the scripted character choice and the run's length. In seconds, taken
    // once as the frame begins: the steady clock, or with a fixed frame time
    // (OVIRA_DT_FIXO) the game's, so that a scripted finger presses exactly
    // as long as its script waits and an unattended run decides the same
    // whatever its frames cost, with no need to wait for the real clock.
    double runClock = 0;
    int textureReloadCountdown = 0;
    LoadingScreenState loading;
};

// The loop's clock: seconds of a steady clock.
inline double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace ovira::client
