// The on-screen touch controls at run time: a touch layout placed into the
// usable part of the window, the shell's callbacks, and the state of the
// fingers on the joystick, the buttons and the open screen. Fingers come in
// one event at a time (touch) and the frame's update runs once per frame;
// both answer the input events the shell pushes into the step queue: a tap
// on the world is a left click, a drag a held left button, a long press a
// right press, two fingers a pinch zoom, and the joystick walks by holding
// the left button ahead of the hero. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "input/touch_layout.h"
#include "input/step_input.h"

namespace ovira::client {

// Where and how the layout is placed; the shell sets it whenever the
// window size or a touch setting changes.
struct TouchPlacement {
    int width = 1920, height = 1080;
    float scale = 2.625f;  // pixels per dp
    float marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    double rightPressTime = 0.4;
    float dragThreshold = 12;  // dp
    float pinchStep = 36;      // dp
    float walkReach = 0.16f;   // of the window height
    float joystickDeadZone = 0.18f;
    float opacity = 1.0f;
    uint8_t joystickMode = 0;  // 0 fixed, 1 floating, 2 off
    bool dragAim = true;
    double potionHoldTime = 0.45;
    float aimRange = 110;       // dp
    float swipeDistance = 40;   // dp
    bool holdRepeat = true;
    double skillHoldTime = 0.3;

    float usableWidth() const { return static_cast<float>(width) - marginLeft - marginRight; }
    float usableHeight() const { return static_cast<float>(height) - marginTop - marginBottom; }
};

// Pixels per dp for a window and the interface scale: the window's short
// side is 411 dp, so the controls keep one size whichever way a phone is
// held (its long side would make a portrait phone's controls twice as
// large, too large for its width).
float touchScaleFor(int width, int height, float uiScale);

// One finger event in window pixels: kind 0 down, 1 move, 2 up.
struct TouchEvent {
    uint8_t kind = 0;
    int64_t finger = 0;
    float x = 0, y = 0;
    double time = 0;
};

struct TouchCircle {
    float x = 0, y = 0, radius = 0;
};

struct TouchAim {
    float dx = 0, dy = 0, strength = 0;
    bool inCancelZone = false;
};

// A StepEvent of a type and button at a point rounded to whole pixels.
StepEvent makeTouchEvent(uint8_t type, int button, float x, float y);

// size x size RGBA: black, its alpha covering the part of a disc swept
// clockwise from 12 o'clock up to fraction (0..1) of the turn.
std::vector<uint8_t> cooldownPieMask(int size, float fraction);

class TouchControls {
public:
    // ---- the shell's callbacks, each called only when set
    std::function<bool(int x, int y)> pointOnInterface;
    std::function<bool()> itemCarried;
    std::function<void()> chatOpened;
    std::function<void()> nextTarget;
    std::function<void()> contextAction;
    std::function<std::string()> contextLabel;
    std::function<void()> manualInput;
    std::function<void()> openHuntPanel;
    std::function<void()> lockTarget;
    std::function<void(int key)> useSkillKey;
    std::function<void()> openSkillPicker;
    std::function<void()> openTeleportList;
    std::function<bool()> combatPossible;
    std::function<void(int key, float dx, float dy, float strength)> aimSkill;
    std::function<void(int slot, float x, float y)> potionPicker;
    std::function<void(int ms)> vibrate;
    std::function<bool(int key, bool down)> holdSkill;
    std::function<void()> toggleGroundNames;
    std::function<bool(float x, float y)> pickLabel;
    std::function<void(int x, int y)> openUse;

    // The client's one hunt switch, which the "Auto" button flips; the
    // shell points it at its own (null: the button does nothing).
    bool* huntOn = nullptr;

    void setLayout(const TouchLayout& layout, const TouchPlacement& placement);
    const TouchLayout& layout() const { return layout_; }
    const TouchPlacement& placement() const { return placement_; }

    TouchCircle buttonRect(int i) const;
    TouchCircle cancelZone() const;
    TouchCircle joystickPlacement() const;
    bool joystickCovered() const;
    bool joystickAccepts(float x, float y) const;
    bool buttonHidden(int i) const;
    // The shown button a finger at (x, y) would press, -1 none.
    int buttonUnder(float x, float y) const { return hitButton(x, y); }
    std::string buttonLabel(int i) const;
    int buttonKey(int i) const;
    bool holdPress(int i, int64_t finger, int key);
    void releaseHold();
    TouchAim aimVector() const;
    void stopWalking(std::vector<StepEvent>& events);
    // Lets go of every finger the controls hold without what its lift would
    // do (no tap, cast or potion): the pointer buttons and keys they hold go
    // up, the joystick, hold, aim and screen points end. For fingers whose
    // lift the controls will never see (the world they pressed in is gone).
    void releaseFingers(std::vector<StepEvent>& out);

    std::vector<StepEvent> touch(const TouchEvent& event);
    std::vector<StepEvent> update(double now, bool heroOnScreen, float heroX, float heroY);

    // ---- state the drawing reads
    bool buttonPressed(int i) const {
        return i >= 0 && static_cast<size_t>(i) < fingers_.slots.size() && fingers_.slots[static_cast<size_t>(i)] != -1;
    }
    bool joystickHeld() const { return fingers_.joystickFinger != -1; }
    float joystickVectorX() const { return fingers_.joystickVx; }
    float joystickVectorY() const { return fingers_.joystickVy; }
    bool floatingCentreSet() const { return fingers_.floatX != -1 || fingers_.floatY != -1; }
    int aimButton() const { return fingers_.aim.button; }
    bool aimDragging() const { return fingers_.aim.button >= 0 && fingers_.aim.dragging; }
    int holdButton() const { return fingers_.hold.active ? fingers_.hold.button : -1; }
    bool walking() const { return fingers_.walking; }

    bool menuOpen = false;
    bool collapsed = false;
    int targetMode = 0;
    int selectedKey = 0;
    int page = 0;

private:
    struct ScreenPoint {
        int64_t finger = 0;
        float startX = 0, startY = 0, x = 0, y = 0;
        double startTime = 0;
        int state = 0;  // 0 still, 1 dragging, 2 right press, 3 pinch or long press on the interface
        bool onInterface = false;
    };

    int hitButton(float x, float y) const;
    void fingerDown(const TouchEvent& e, std::vector<StepEvent>& out);
    void pressButton(int i, const TouchEvent& e, std::vector<StepEvent>& out);
    void fingerMove(const TouchEvent& e, std::vector<StepEvent>& out);
    void fingerUp(const TouchEvent& e, std::vector<StepEvent>& out);
    bool combat() const { return combatPossible && combatPossible(); }
    bool onInterface(float x, float y) const {
        return pointOnInterface && pointOnInterface(static_cast<int>(x), static_cast<int>(y));
    }
    void manual() {
        if (manualInput) manualInput();
    }
    void buzz(int ms) {
        if (vibrate) vibrate(ms);
    }
    int pageKey(const TouchButton& b) const;
    void releaseKeysOfOldLayout(std::vector<StepEvent>& out);

    TouchLayout layout_{0.11f, 0.66f, 70, true, {}};
    TouchPlacement placement_;
    // Keys held down by fingers on the buttons of a layout that was
    // replaced; their key up leads the next events.
    std::vector<int> keysToRelease_;

    struct AimPress {
        int button = -1;
        int64_t finger = -1;
        int key = 0;
        float x = 0, y = 0;
        bool dragging = false;
        double time = 0;
    };
    struct PotionPress {
        int button = -1;
        int64_t finger = -1;
        double time = 0;
        bool cancelled = false;
    };
    struct Swipe {
        int64_t finger = -1;
        float startY = 0;
        bool done = false;
    };
    struct Hold {
        int button = -1;
        int64_t finger = -1;
        int key = 0;
        bool active = false;
        int64_t turnedFinger = -1;
        int64_t triedFinger = -1;
    };
    // The fingers on the controls, each from its down to its lift: what they
    // press, the joystick and its walk, the points on the open screen and
    // their pinch. releaseFingers gives a fresh record (the slots again one
    // per button); a new layout ends the presses of the old buttons (aim,
    // potion, swipe, hold and slots) and keeps the joystick and the screen
    // points, which press no button.
    struct Fingers {
        std::vector<int64_t> slots;  // one per button: its finger, -1 free
        std::vector<ScreenPoint> points;
        float pinchLast = 0, pinchAccum = 0;
        int64_t joystickFinger = -1;
        float joystickVx = 0, joystickVy = 0;
        float floatX = -1, floatY = -1;  // a floating joystick's centre, -1 unset
        bool walking = false;            // the joystick holds the left button at the walk point
        float walkX = 0, walkY = 0;
        AimPress aim;
        PotionPress potion;
        Swipe swipe;
        Hold hold;
    };
    Fingers fingers_;
};

}  // namespace ovira::client
