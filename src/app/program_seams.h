// What the program reaches through a narrow door until it lives in the
// program itself: the main loop's calls into touch, controllers, hold-to-
// repeat and the auto-hunt, the overlays they draw, and the graphics
// services, with the records those calls carry.
#pragma once

#include <cstdint>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "app/graphics_hooks.h"
#include "input/step_input.h"

namespace ovira::gfx {
class DrawList;
}

namespace ovira::client {


// A finger on the touch screen, in drawable pixels. Phase 0 down, 1 move,
// 2 up (up is 2, move is 1).
struct TouchPoint {
    uint8_t phase = 0;
    int64_t finger = 0;
    float x = 0, y = 0;
    double time = 0;  // the monotonic clock
};

// A game-controller event as the window system reported it.
struct ControllerDeviceEvent {
    enum Kind : uint8_t { Axis, Button, Added, Removed };
    Kind kind = Axis;
    int32_t device = 0;  // instance id (joystick index for Added)
    int32_t code = 0;    // axis or button number
    int32_t value = 0;   // axis position, or 1 pressed / 0 released
    double time = 0;     // the frame's event time
};

// What the touch controls learn once per frame.
struct TouchFrame {
    double now = 0;  // the loop's touch clock, the one the finger events carry
    bool inWorld = false;
    bool heroOnScreen = false;
    float heroX = 0, heroY = 0;
};

// One auto-hunt tick's numbers, for the periodic "caca:" line.
struct HuntTickReport {
    int monsters = 0;
    int attackable = 0;
    bool safeZone = false;
    bool modal = false;
    bool busy = false;
    uint32_t target = 0;
    int action = 0;
};

// Services of other layers that the shell reaches through a narrow door
// until they live in the program itself.
struct ProgramSeams {
    // ---- touch, controllers, hold-to-repeat and the auto-hunt, as the main
    // loop calls them each frame; a missing one is skipped.
    // The drawable size changed (and on the first frame).
    std::function<void(int width, int height)> placeTouchLayout;
    // Each controller event polled this frame, in order.
    std::function<void(const ControllerDeviceEvent& event)> controllerEvent;
    // Once per frame after the events, with the frame-end time.
    std::function<void(double frameEnd)> controllerFrame;
    // Each finger event polled in touch mode, with the game time.
    std::function<void(const TouchPoint& point, double gameTime)> routeTouch;
    // Touch mode only: the frame's update of the touch controls (the world's
    // or those outside it); the events it gives back are pushed in order.
    std::function<std::vector<StepEvent>(const TouchFrame& frame)> touchFrame;
    // The hunt flag of the world's touch controls; without it the loop never
    // switches the hunt.
    std::function<bool()> touchHuntOn;
    // Switches the hunt on or off (from a fresh snapshot).
    std::function<void(bool on)> switchHunt;
    // In the world, every 0.25 s: snapshot, decision and action.
    std::function<HuntTickReport(double now)> huntTick;
    // The hunt key flips the touch controls' hunt flag (the loop copies it
    // into the hunt once per frame).
    std::function<void()> toggleHuntFlag;
    // Manual play pauses the hunt until the given monotonic time.
    std::function<void(double until)> pauseHunt;
    // Repeats held skill keys and clicks, once per frame.
    std::function<void(double frameEnd)> driveHoldRepeat;
    // Settings the panel changed: the "#caca" command in touch mode and the
    // controller bindings.
    std::function<void()> openHuntPanel;
    std::function<void()> reloadControllerBindings;

    // Renderer and game services of the graphics settings not built yet.
    GraphicsSeams graphics;

    // ---- the overlays of touch and controller play, drawn by the frame; a
    // missing one is skipped.
    // A game controller drives the interface.
    std::function<bool()> controllerActive;
    std::function<void(gfx::DrawList& list)> drawTouchHud;
    std::function<void(gfx::DrawList& list)> drawHuntBanner;
    std::function<void(gfx::DrawList& list)> drawTouchPanels;
    std::function<void(gfx::DrawList& list)> drawControllerHints;
};

// Every seam of the record by name, one a line, for the seam census test;
// a member added to the record without its line here fails that test's
// build.
inline constexpr auto kProgramSeamMembers = std::make_tuple(
    std::pair{"placeTouchLayout", &ProgramSeams::placeTouchLayout},
    std::pair{"controllerEvent", &ProgramSeams::controllerEvent},
    std::pair{"controllerFrame", &ProgramSeams::controllerFrame},
    std::pair{"routeTouch", &ProgramSeams::routeTouch},
    std::pair{"touchFrame", &ProgramSeams::touchFrame},
    std::pair{"touchHuntOn", &ProgramSeams::touchHuntOn},
    std::pair{"switchHunt", &ProgramSeams::switchHunt},
    std::pair{"huntTick", &ProgramSeams::huntTick},
    std::pair{"toggleHuntFlag", &ProgramSeams::toggleHuntFlag},
    std::pair{"pauseHunt", &ProgramSeams::pauseHunt},
    std::pair{"driveHoldRepeat", &ProgramSeams::driveHoldRepeat},
    std::pair{"openHuntPanel", &ProgramSeams::openHuntPanel},
    std::pair{"reloadControllerBindings", &ProgramSeams::reloadControllerBindings},
    std::pair{"graphics", &ProgramSeams::graphics},
    std::pair{"controllerActive", &ProgramSeams::controllerActive},
    std::pair{"drawTouchHud", &ProgramSeams::drawTouchHud},
    std::pair{"drawHuntBanner", &ProgramSeams::drawHuntBanner},
    std::pair{"drawTouchPanels", &ProgramSeams::drawTouchPanels},
    std::pair{"drawControllerHints", &ProgramSeams::drawControllerHints});

}  // namespace ovira::client
