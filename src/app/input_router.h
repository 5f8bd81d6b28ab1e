// What becomes of the window system's keyboard, pointer and text events:
// the key table, drawable coordinates, the hunt key and the pause of the
// auto-hunt on manual input, and the pushes into the input queue.
#pragma once

#include <cstdint>
#include <functional>

#include "input/step_input.h"

union SDL_Event;

namespace ovira::client {

struct ScriptedPointer;

// The program's key number of a window-system key code; 0 for keys not used
// (the left and right arrows among them).
int toUiKey(int32_t keyCode);

// The hunt-toggle choice of a key, numbered as the "TeclaCaca" setting:
// Home 0, End 1, Insert 2, F7 3, F8 4, F9 5, any other key 6 (none).
int huntKeyChoiceOf(int32_t keyCode);
inline constexpr int kHuntKeyNone = 6;  // kHuntKeyChoiceNone of the hunt rules

// The hunt key toggles only when one is configured, the pressed key is it,
// it is no auto-repeat, the hero is in the world and no field takes keys.
bool huntKeyPressed(int configured, int pressed, bool repeat, bool inWorld, bool capturesKeys);

// Window points to drawable pixels, rounded; a window size below 2 counts as 1.
int toDrawable(double value, int drawableSize, int windowSize);

// A manual click or key, judged for whether it pauses the auto-hunt.
struct HuntInputEvent {
    uint8_t kind = 0;  // 0 click, 1 key
    int button = 0;
    int key = 0;
    bool inWorld = false;
    bool overInterface = false;
    bool interfaceBusy = false;
    bool touchSynthesised = false;

    // Only the player's own digit keys, space, and left or right clicks on
    // the world pause the hunt.
    bool pausesHunt() const;
};

// One frame's view of the shell for the router, and the doors it goes through.
struct EventRoute {
    double time = 0;  // the frame's event time
    int drawableWidth = 0, drawableHeight = 0;
    int windowWidth = 0, windowHeight = 0;
    int huntKeySetting = kHuntKeyNone;
    bool inWorld = false;
    bool capturesKeys = false;
    // The touch controls take the fingers: the mouse events the window
    // system makes of a finger are dropped, so that a finger acts once.
    bool touchControls = false;
    std::function<bool(int x, int y)> overInterface;
    // Touch mode: the desktop mouse's left button as a finger on the touch
    // buttons and panels (phase 0 down, 1 move, 2 up, at the event's time);
    // true when it took the event.
    std::function<bool(uint8_t phase, int x, int y, double time)> mouseFinger;
    std::function<void(StepEvent)> push;
    std::function<void()> toggleHunt;
    // Only for input that pauses the hunt.
    std::function<void(const HuntInputEvent&)> pauseHunt;
    std::function<void()> shotRequested;           // F12
    std::function<void(bool clean)> photoRequested;  // PrintScreen, clean with Shift
};

// Routes a key, text, pointer or wheel event; answers false for any other
// kind, which the caller handles itself.
bool routeInputEvent(const SDL_Event& event, EventRoute& route, int& pointerX, int& pointerY);

// A pointer event that the controller cursor or a script command makes (a
// StepEvent type; the button is dropped for the wheel): the shell's pointer
// moves to the rounded point and the scripted pointer gives the pointer back.
void injectPointerEvent(const EventRoute& route, uint8_t type, int button, float x, float y, double time,
                        int& pointerX, int& pointerY, ScriptedPointer& scripted);

// A key tapped by the controller or a script: down, then up, at one time.
void injectKeyTap(const EventRoute& route, int key, double time);

}  // namespace ovira::client
