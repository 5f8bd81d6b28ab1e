// The wait for the overlay network before the first connection: the run
// polls the network's state until it settles (at most 90 s), says so every
// 5 s, and shows the state on a black screen unless it is headless.
#pragma once

#include <SDL.h>

#include <string>

namespace ovira::gfx {
class Renderer;
}

namespace ovira::client {

class Font;

// The longest the wait lasts, and how often it says where it is.
inline constexpr double kOverlayWaitSeconds = 90.0;
inline constexpr double kOverlayWaitReportSeconds = 5.0;
inline constexpr double kOverlayWaitPassSeconds = 0.033;

struct OverlayWait {
    int state = 0;          // the last state read
    std::string text;       // its text for the player
    double seconds = 0;     // how long the wait lasted
    bool windowClosed = false;
};

// The screen of the wait; with window null (a headless run) nothing is drawn.
struct OverlayWaitScreen {
    SDL_Window* window = nullptr;
    gfx::Renderer* renderer = nullptr;
    const Font* font = nullptr;
};

// Waits while the started network is still joining (states 1 and 4),
// printing "rede: <state text>" at once and every 5 s.
OverlayWait waitForOverlayNetwork(const OverlayWaitScreen& screen);

// What the run says when the wait did not end connected: the network gave
// up (its own text) or it was still trying when the time ran out.
std::string overlayWaitFailureText(int state, const std::string& stateText);

}  // namespace ovira::client
