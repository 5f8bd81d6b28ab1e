// The calls the input queue makes into the interface, the game and the
// touch shell. The touch buttons belong to the program's shell, above the
// queue; the interface's and the game's operations are installed by the
// queue itself (useUiHandlers and its constructor), and the queue's tests
// put recorders in their place. An empty one is skipped and a query answers
// its neutral value.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include "game/picking.h"
#include "gfx/math/camera.h"

namespace ovira::client {

struct StepInputSeams {
    // ---- the interface
    // A left release in touch mode (a dragged skill or potion onto a touch
    // button); true when it bound something.
    std::function<bool(int x, int y)> touchRelease;
    // True when an element under the pointer took the wheel.
    std::function<bool(int delta)> wheel;
    // Typed UTF-8 text for the focused field.
    std::function<void(const std::string& text)> textInput;
    // The interface's key handler, with its key value (1..25).
    std::function<void(int uiKey)> keyPress;
    // Keys belong to the interface (a field focused, a text popup, not in the
    // world ...); false when not installed.
    std::function<bool()> capturesKeys;
    // A digit in touch mode; true when handled.
    std::function<bool(int digit, bool ctrl)> touchDigitKey;
    // Layout x where the open right-hand windows begin, and the HUD's right
    // edge; 640 (nothing open) when not installed.
    std::function<float()> windowsLeftEdge;
    std::function<float()> hudRightEdge;
    // Q, W, E: use (or with ctrl, bind) a potion quick slot.
    std::function<bool(int slot, bool ctrl)> quickSlotKey;

    // ---- the game
    // Escape for the messenger: true when it closes its top window.
    std::function<bool()> messengerEnter;
    // Picks under a window point: (camera, x, y, width, height).
    std::function<PickTarget(const gfx::Camera&, int x, int y, int width, int height)> pickAt;
    std::function<PickTarget(const gfx::Camera&, int x, int y, int width, int height)> pickGround;
    std::function<PickTarget(const gfx::Camera&, int x, int y, int width, int height)> hoverTarget;
    // The interactive world object under the point; -1 when none.
    std::function<int(const gfx::Camera&, int x, int y, int width, int height)> objectAtScreen;
    std::function<void(int objectIndex)> focusNearestObject;
    std::function<void(float angle)> rotateCamera;
    std::function<void(float delta)> zoomCamera;
    // A skill waits for its target under the pointer.
    std::function<bool()> aiming;
};

// Every seam of the record by name, one a line, for the seam census test;
// a member added to the record without its line here fails that test's
// build.
inline constexpr auto kStepInputSeamMembers = std::make_tuple(
    std::pair{"touchRelease", &StepInputSeams::touchRelease},
    std::pair{"wheel", &StepInputSeams::wheel},
    std::pair{"textInput", &StepInputSeams::textInput},
    std::pair{"keyPress", &StepInputSeams::keyPress},
    std::pair{"capturesKeys", &StepInputSeams::capturesKeys},
    std::pair{"touchDigitKey", &StepInputSeams::touchDigitKey},
    std::pair{"windowsLeftEdge", &StepInputSeams::windowsLeftEdge},
    std::pair{"hudRightEdge", &StepInputSeams::hudRightEdge},
    std::pair{"quickSlotKey", &StepInputSeams::quickSlotKey},
    std::pair{"messengerEnter", &StepInputSeams::messengerEnter},
    std::pair{"pickAt", &StepInputSeams::pickAt},
    std::pair{"pickGround", &StepInputSeams::pickGround},
    std::pair{"hoverTarget", &StepInputSeams::hoverTarget},
    std::pair{"objectAtScreen", &StepInputSeams::objectAtScreen},
    std::pair{"focusNearestObject", &StepInputSeams::focusNearestObject},
    std::pair{"rotateCamera", &StepInputSeams::rotateCamera},
    std::pair{"zoomCamera", &StepInputSeams::zoomCamera},
    std::pair{"aiming", &StepInputSeams::aiming});

}  // namespace ovira::client
