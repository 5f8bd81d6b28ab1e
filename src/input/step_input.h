// The input queue between the frame's events and the game's fixed 40 ms
// steps. The shell, the controller and the touch code push every event with
// a time in the game's clock; at push time the interface has the first claim
// on presses, left releases, the wheel, text and its keys, and what it does
// not take is queued. At the start of every step the game hands the step
// time back: the events up to it are applied in order, then the held state
// (modifiers, chat macros, hovering, the held walk, the skill aim) is folded
// into the game once. One instance, main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>

#include "game/picking.h"
#include "input/step_input_seams.h"

namespace ovira::client {

class Game;
class Ui;

// The program's own key numbers; the shell translates platform keys into
// these and pushes no key without one.
enum InputKey : int {
    kKeySpace = 32,
    kKeyDigit0 = 48,  // '0'..'9' are 48..57
    kKeyLetterA = 97,  // 'a'..'z' are 97..122
    kKeyEnter = 256,
    kKeyEscape = 257,
    kKeyBackspace = 258,
    kKeyTab = 259,
    kKeyF1 = 260,  // F1..F6 are 260..265
    kKeyF6 = 265,
    kKeyPageUp = 266,
    kKeyPageDown = 267,
    kKeyUp = 268,
    kKeyDown = 269,
    kKeyShiftLeft = 270,
    kKeyShiftRight = 271,
    kKeyCtrlLeft = 272,
    kKeyCtrlRight = 273,
    kKeyAltLeft = 274,
    kKeyAltRight = 275,
};

struct StepEvent {
    enum Type : uint8_t { Press = 0, Release = 1, Motion = 2, Wheel = 3, KeyDown = 4, KeyUp = 5, Text = 6 };

    uint8_t type = Press;  // any other value is queued and ignored
    double time = 0;       // seconds in the game's clock
    int button = 0;        // 1 left, 2 middle, 3 right; 0 for the wheel
    int x = 0, y = 0;      // pointer, window pixels
    int width = 0, height = 0;  // window size when the event was made
    int key = 0;           // InputKey of key events
    bool repeat = false;   // an automatic key repeat
    int delta = 0;         // wheel: vertical amount; motion: horizontal movement
    std::string text;      // typed UTF-8 (text events)
    bool uiTook = false;   // key down: the interface's key handler took it
    bool touch = false;    // made by a finger, not by a mouse
};

class StepInput {
public:
    // Registers deliver as the game's per-step input hook.
    StepInput(Game& game, Ui& ui);
    // Takes the hook off the game first, so the game no longer calls in.
    ~StepInput();
    StepInput(const StepInput&) = delete;
    StepInput& operator=(const StepInput&) = delete;

    // The one entry for events.
    void push(StepEvent event);
    // Applies every queued event whose time the step time reached, then the
    // held state; called by the game once per step.
    void deliver(double stepTime);

    bool altHeld() const;
    bool ctrlHeld() const;
    bool shiftHeld() const;
    // Ctrl as the push-time key handler reads it for a key: a touch
    // button's key reads none, for the Ctrl the touch target mode holds is
    // for attacks (see applyDigit).
    bool keyCtrlHeld(const StepEvent& event) const;
    // Ctrl (as keyCtrlHeld reads it), Alt or Shift is down as the keys are pushed.
    bool modifierHeld(const StepEvent& event) const;
    // The pointer of the last applied pointer event in 640x480 units.
    float pointerLayoutX() const;
    float pointerLayoutY() const;

    // The interface took a press (the shell plays the click sound).
    std::function<void()> uiClickHook;
    // Starts (true) or stops (false) the platform's text input.
    std::function<void(bool)> textInputHook;
    // Set by the shell while a skill repeats on hold.
    bool repeatHoldActive = false;
    // Pixels around a ground item's name label that still pick the item.
    float groundPickMargin = 8.0f;

    Game& game;
    Ui& ui;
    StepInputSeams seams;

    std::deque<StepEvent> events;  // in push order, times never decreasing
    double lastTime = 0;
    std::set<int> stepKeys;  // down as applied at step time
    std::set<int> pushKeys;  // down as pushed at frame time
    int pointerX = 0, pointerY = 0;
    int screenWidth = 1024, screenHeight = 768;
    bool pointerPlaced = false;  // a press, release or motion has put the pointer somewhere
    bool middleDrag = false;
    bool walkHeld = false;  // the last left press picked ground
    uint64_t lastWalkStep = 0;
    bool windowKeyUsed = false;  // a window letter was handled in this step

private:
    bool offerPress(const StepEvent& event);
    bool offerKey(const StepEvent& event);
    bool windowLetter(const StepEvent& event);
    void applyEvent(StepEvent& event);
    void applyPress(const StepEvent& event);
    // A press, release or motion moves the pointer; a wheel does not.
    void takePointer(const StepEvent& event);
    // A touch button's key (touch) never reads Ctrl: the Ctrl the touch
    // target mode holds is for attacks, and a finger leaves no hover for
    // Ctrl to bind, only the place of its last tap.
    void applyDigit(int digit, bool touch);
    void foldHeld();
    void foldCarried();
    // The walk's cursor record: where the pointer is in the world view's
    // units, whether a button is down and whether it lies over the world.
    void foldCursor();
    void foldHover(float layoutX, float layoutY);
    // What a right press or the skill aim targets at a window point: the
    // party member under it, else the picked actor, else the ground.
    PickTarget aimAt(int x, int y, int width, int height, float layoutX, float layoutY);
    bool inWorld() const;
    bool keysCaptured() const;
    // A typing field or the full-screen settings window keeps the world's keys.
    bool worldKeysHeld() const;
    void uiKey(int key);
    float windowsLeftEdge() const;
    // The game's picking under a window point, seen by the game's camera.
    PickTarget pickAt(int x, int y, int width, int height) const;
    PickTarget pickGround(int x, int y, int width, int height) const;
};

}  // namespace ovira::client
