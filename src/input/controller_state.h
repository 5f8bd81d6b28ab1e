// What a game controller's buttons, triggers and sticks mean: the press
// state of one controller, the events its raw input turns into (actions in
// play, cursor moves, clicks, closes and scrolls while the interface needs
// the player), the second row of actions under the modifier, the stick
// dead zone, and the geometry of the virtual cursor that hops between click
// regions. Pure functions over plain records; the shell carries the events
// out. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "input/controller_buttons.h"

namespace ovira::client {

// Button indices of the controller layer.
enum ControllerButton : int {
    kPadA = 0, kPadB, kPadX, kPadY, kPadLB, kPadRB, kPadLT, kPadRT,
    kPadSelect, kPadStart, kPadL3, kPadR3, kPadUp, kPadDown, kPadLeft, kPadRight,
};

// Action codes the shell carries out in a special way.
enum ControllerActionCode : uint8_t {
    kPadActionNone = 0,
    kPadActionContext = 1,
    kPadActionSkill1 = 2,
    kPadActionSkill10 = 11,
    kPadActionPotionQ = 12,
    kPadActionPotionE = 14,
    kPadActionNextTarget = 15,
    kPadActionLockTarget = 16,
    kPadActionPickUp = 17,
    kPadActionMenu = 18,
    kPadActionInventory = 19,
    kPadActionCharacter = 20,
    kPadActionMap = 21,
    kPadActionHunt = 22,
    kPadActionTeleport = 23,
    kPadActionChat = 24,
    kPadActionModifier = 25,
    kPadActionGroundNames = 26,
};

// One event of the controller layer for the shell.
struct ControllerEvent {
    enum Kind : uint8_t { Action = 0, Move = 1, Choose = 2, Use = 3, Close = 4, Scroll = 5, Spare = 6 };
    uint8_t kind = Action;
    uint8_t action = 0;  // Action only
    uint8_t down = 0;    // 1 pressed, 0 released
    int param = 0;       // Move: 0 up, 1 right, 2 down, 3 left; Scroll: +1 or -1

    friend bool operator==(const ControllerEvent&, const ControllerEvent&) = default;
};

using ControllerEvents = std::vector<ControllerEvent>;

// The press state of the one controller the program drives, after the
// player's bindings.
struct ControllerState {
    ControllerBindings bindings{};
    std::array<uint8_t, kControllerButtonCount> heldAction{};  // 0 none
    std::array<uint8_t, kControllerButtonCount> navigationHeld{};
    std::array<uint8_t, kControllerButtonCount> navigationKind{};  // read only while its button is held
    bool modifier = false;
    std::array<bool, 2> triggerHeld{};  // left, right
    bool flickArmed = true;
    float flickX = 0, flickY = 0;  // the last flick's direction, unit length

    // Every press ends (held actions, navigation presses, the modifier, the
    // triggers) and the flick is armed again; the bindings, the navigation
    // kinds and the last flick's direction stay.
    void reset();
    // The right stick after the dead zone: one event when it leaves 0.7,
    // re-armed below 0.3.
    ControllerEvents stickFlick(float x, float y, bool navigation);
};

// A press or release of button b: in navigation most buttons move, choose,
// use, close or scroll; otherwise the bound action (second row while the
// modifier is held).
ControllerEvents controllerButtonEvent(ControllerState& state, int button, bool pressed, bool navigation);
// The action of a button in the current row, without touching any state.
uint8_t effectiveControllerAction(const ControllerBindings& bindings, int button, bool modifier);
// An analogue trigger as a button with hysteresis: pressed above 0.55,
// released below 0.35.
ControllerEvents controllerTriggerEvent(ControllerState& state, bool left, float value, bool navigation);

// A raw axis value as -1..1.
float controllerAxisValue(int raw);
// The stick with a round dead zone (zone clamped to 0..0.95), rescaled so
// that the edge of the zone is 0 and full tilt stays 1.
void radialDeadZone(float x, float y, float zone, float& outX, float& outY);
// The point 0.16 screen heights from (x, y) in the stick's direction,
// clamped to the screen.
void stickCursor(float x, float y, float stickX, float stickY, int width, int height, float& outX, float& outY);

// A rectangle of the cursor's destinations, window pixels; one with no
// width or height is ignored.
struct PadRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// The rectangle that holds the point, else the one whose centre is nearest;
// -1 when none counts.
int nearestRegion(const std::vector<PadRect>& rects, float x, float y);
// The best rectangle ahead in a direction (0 up, 1 right, 2 down, 3 left),
// favouring those in line; -1 when none.
int nextRegionInDirection(const std::vector<PadRect>& rects, float x, float y, int direction);

// What the context button does: 0 nothing, 1 attack, 2 pick up, 3 talk.
// distance: tiles to the preferred target, -1 none; contextKind: the kind of
// the context action (5 pick up, 7 talk, anything else neither).
int contextButtonMode(int distance, int contextKind);
// 12, 13, 14 give the quick slots 0, 1, 2; else -1.
int controllerPotionSlot(int action);
// The number key of a skill action: '1'..'9', '0'; else 0.
int bindingDigitKey(int action);

}  // namespace ovira::client
