// The shell's per-frame step after the interface update: saves and prints
// the settings the panel changed and carries each change over to the part of
// the program it concerns (window, frame pacing, grass and shadows,
// textures, interface style, post-processing, ray tracing, weapon glow,
// controller defaults), once per touched group.
#pragma once

#include <functional>
#include <set>
#include <string>

struct SDL_Window;

namespace ovira::gfx {
class Renderer;
}

namespace ovira::client {

class Game;
class GraphicsHooks;
class Settings;
struct HuntConfig;
struct HuntPanelValues;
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

    // ---- touch, controller and hunt doors; an absent one is skipped
    bool touchMode = false;
    std::function<void()> openHuntPanel{};                  // the "#caca" command
    std::function<void(int width, int height)> placeTouchLayout{};
    std::function<void()> reloadControllerBindings{};
    HuntConfig* hunt = nullptr;

    // Post-processing, ray tracing and weapon glow; skipped when absent.
    GraphicsHooks* graphics = nullptr;
};

// "EscalaUi" as a factor: the percentage / 100, or 1 outside 0.5..3.
double uiScaleOf(int percent);

// The hunt panel's values into the live hunt settings: applied, every line
// of their text whose value the store does not hold saved (when
// persisting, and told when any was), and the touch layout placed again
// when the joystick mode, the opacity or the skills arrangement changed.
// The values are then those of the settings as written: a panel shows what
// the next change compares with (the buffs close up behind a cleared one).
// Answers the number of keys written.
int applyHuntPanelValues(HuntPanelValues& values, HuntConfig& config, prefs::Store& store, bool persist,
                         const std::function<void()>& placeTouchLayout);

// The panel's footer once the textures were reloaded: "Texturas: " and the
// new value.
std::string textureReloadNotice(const Settings& settings);

// Runs the step once; answers the groups that were applied (ascending).
std::set<int> applyChangedSettings(ChangedSettingsEnv& env);

}  // namespace ovira::client
