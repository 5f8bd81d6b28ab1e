// The shell's per-frame step after the interface update: saves and prints
// the settings the panel changed and carries each change over to the part of
// the program it concerns (window, frame pacing, grass and shadows,
// textures, interface style, controller defaults), once per touched group.
#pragma once

#include <set>

struct SDL_Window;

namespace ovira::gfx {
class Renderer;
}

namespace ovira::client {

class Game;
class Settings;
class Ui;
struct LaunchOptions;
namespace prefs {
class Store;
}

// References into the entry function's objects, fixed before the first frame.
struct ChangedSettingsEnv {
    Ui& ui;
    Settings& settings;
    prefs::Store& store;
    bool persist;
    Game& game;
    LaunchOptions& options;
    SDL_Window* window;  // null when headless
    int& drawableWidth;
    int& drawableHeight;
    gfx::Renderer& renderer;
    int& worldMapLoaded;
    int& textureReloadCountdown;
    int lastVolumeLevel;
};

// Runs the step once; answers the groups that were applied (ascending).
std::set<int> applyChangedSettings(ChangedSettingsEnv& env);

}  // namespace ovira::client
