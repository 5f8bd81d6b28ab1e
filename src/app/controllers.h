// The shell's side of game controllers: opening the one controller the
// program drives (hot-plug included), turning its buttons, triggers and
// sticks into actions in play or into a virtual cursor over the click
// regions while the interface needs the player, rumble on a hit, the hint
// bar, and the virtual controller that unattended runs attach and drive
// through the window system's own virtual joystick.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/program_seams.h"
#include "input/hunt_decision.h"
#include "input/controller_state.h"

namespace ovira {
class Session;
}

namespace ovira::gfx {
class DrawList;
}

namespace ovira::client {

class TouchShell;

class Font;
class Game;
class Settings;
class SkillKeys;
class StepInput;
class TargetLock;
class Ui;
struct LaunchOptions;
struct LoopState;

// The window system's game-controller button as the layer's button index;
// -1 for those the layer does not use (the guide button among them).
int controllerButtonIndex(int platformButton);

// A script's axis value (clamped to -1..1) as the window system's axis:
// halves round away from zero. A trigger's value (0..1) spans the whole
// axis, its rest at the axis' low end, as the controller mapping reads it.
int16_t virtualAxisValue(double value, bool trigger = false);
// The virtual controller's axis of a script's name (lx ly rx ry lt rt);
// -1 for another name.
int virtualAxisIndex(const std::string& name);
// Whether that axis is one of the two triggers.
bool virtualAxisIsTrigger(int axis);

// How hard a hit of lost life rumbles: four times its share of the
// maximum life (at least 1), between 0.25 and 1.
double rumbleStrength(int64_t lost, int64_t maxLife);

// The hint bar's entries: (button name, label).
using HintEntries = std::vector<std::pair<std::string, std::string>>;

// The hint bar's rows: its entries, of the given widths, taken in order
// into a row while the row stays within room; a row holds at least one
// entry. Gives the index of each row's first entry.
std::vector<size_t> hintRowStarts(const std::vector<float>& widths, float room);

// What the program's input devices reach: the game, the interface and the
// queue, the settings, the target lock and the loop's shared state.
struct InputDeviceEnv {
    Game& game;
    Session& session;
    Ui& ui;
    Font& font;
    StepInput& input;
    Settings& settings;
    TargetLock& targetLock;
    LoopState& loop;
    const LaunchOptions& options;
    SDL_Window* window = nullptr;
    // Manual play pauses the auto-hunt; flips the hunt's switch; routes a
    // finger. Each may be empty.
    std::function<void()> pauseHunt;
    std::function<void()> toggleHunt;
    std::function<void(const TouchPoint& point, double gameTime)> routeTouch;
    // What the context button does here and now: the hunt's own rule (a
    // ground item to pick up, else an NPC close enough to talk to). Empty:
    // nothing.
    std::function<HuntAction()> contextAction;
};


class GameControllers {
public:
    GameControllers(const InputDeviceEnv& env, SkillKeys& skillKeys);
    // Closes the controller and the haptic device and detaches the virtual
    // controller, before the window system ends.
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    // A controller is open and the "Controle" setting is on.
    bool active() const;
    // The controller moves a cursor over the interface instead of the hero.
    bool controllerInterfaceMode() const;

    // One device event of the window system, in poll order.
    void handleEvent(const ControllerDeviceEvent& event);
    // Once per frame after the events; frameEnd is the frame's game time.
    void frame(double frameEnd);
    // The hint bar shows while a controller plays, "ControleDicas" is on
    // and the settings screen is not up; its bottom edge in pixels, 0 while
    // it does not show.
    bool hintsShown() const;
    float hintBarBottom() const;
    void drawHints(gfx::DrawList& list);
    HintEntries hintEntries() const;
    void reloadBindings();

    void openController(int deviceIndex);
    void closeController();
    // The program's own controller for unattended runs, seen by the loop as
    // an ordinary device arriving; false when the window system refuses it.
    bool attachVirtualController();
    void detachVirtual();
    // Named buttons and axes of the virtual controller ("a", "lx" ...);
    // false for a name the table lacks or without a virtual controller.
    bool setVirtualButton(const std::string& name, bool pressed);
    bool setVirtualAxis(const std::string& name, double value);

    void dispatchControllerEvent(const ControllerEvent& event, double time, bool fromStick);

    // The touch controls' buzz: with "ToqueVibrar" on, the open haptic
    // device rumbles at strength 0.45 for ms milliseconds; without one,
    // nothing happens.
    void touchVibrate(int ms);
    // Rumbles the open controller when it has motors, else the haptic
    // device opened at start; false when neither is there to rumble.
    bool rumble(float strength, int ms);
    // The first haptic device of the window system that rumbles, kept open
    // until the end; quietly none when the haptic subsystem is not started
    // or offers no such device.
    void openHaptic();

    const ControllerState& state() const { return state_; }
    bool walking() const { return walk_.has_value(); }
    // The hero's world ended (a return to the character list, a server
    // move): what the controller kept of it ends too.
    void endWorld() { worldLife_ = {}; }

    // The touch panels and popup lists, which the controller taps, walks
    // and closes while one is open, and whose teleport list its travel
    // action opens in touch mode; none before the program sets it.
    TouchShell* touch = nullptr;

private:
    std::vector<PadRect> cursorDestinations();
    bool touchPanelShown() const;
    void takePointerIfUnset();
    void injectPointer(uint8_t type, int button, float x, float y, double time);
    void injectKey(int key, double time);
    void releaseWalk(double time);
    // Every button still down goes up through its ordinary release.
    void releaseHeldButtons();
    void dispatchAction(const ControllerEvent& event, double time, bool fromStick);
    void contextPress(double time);
    void vibrate();
    std::string hintLabel(uint8_t action) const;
    // The hint bar laid out: its entries with their coin and entry widths,
    // its rows (first entry and width of each), the glyph size and the
    // text sizes, and its top and height in pixels.
    struct HintBar {
        HintEntries entries;
        std::vector<float> entryWidths, rowWidths;
        std::vector<size_t> starts;
        float glyph = 0, labelText = 0, glyphText = 0, rim = 0, pitch = 0, top = 0, panelHeight = 0;
        float nameSize(const std::string& name) const { return name.size() >= 3 ? glyphText * 0.8f : glyphText; }
    };
    HintBar hintBar() const;

    // The open controller, from its connection to its removal: closing it
    // gives a fresh record, once every button it held has gone up.
    struct Link {
        SDL_GameController* handle = nullptr;  // closed before the record ends
        SDL_JoystickID instance = -1;
        std::array<float, 6> axes{};  // -1..1, in the window system's axis order
        bool aHeld = false;           // A's synthetic left click is down at the cursor
        bool stickMoved = false;      // the left stick moved the cursor last frame
    };
    // The left stick walking the hero: the synthetic left button held at the
    // walk point, from the first push until the stick rests, the interface
    // takes the controller, the world ends or the controller goes.
    struct StickWalk {
        float x = 0, y = 0;
    };
    // The hero's world as the controller saw it last frame.
    struct WorldLife {
        int64_t lastLife = -1;  // the hero's life, for the rumble of a hit
    };

    InputDeviceEnv env_;
    SkillKeys& skillKeys_;
    Link link_;
    std::optional<StickWalk> walk_;
    WorldLife worldLife_;
    // The player's bindings and the press state of the buttons; the press
    // state ends with each connection (ControllerState::reset).
    ControllerState state_;
    SDL_Joystick* virtualJoystick_ = nullptr;
    SDL_Haptic* haptic_ = nullptr;
    // The virtual cursor, -1 unset: it takes the pointer the first time it
    // is used, and again after the stick walked the hero.
    float virtualCursorX_ = -1, virtualCursorY_ = -1;
    // The last synthetic finger of a panel tap: each tap takes the next one,
    // far above the system's finger numbers.
    int64_t panelFinger_ = 1000000;
    double previousFrame_ = -1;  // the game time of the last frame's controller step
};

}  // namespace ovira::client
