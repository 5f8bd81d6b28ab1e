// The calls the input queue makes that it cannot make directly: into the
// touch shell above it, and the picking its tests replace. The interface's
// and the game's other operations the queue calls itself. An empty one is
// skipped and a query answers its neutral value.
#pragma once

#include <cstdint>
#include <functional>
#include <tuple>
#include <utility>

#include "game/picking.h"
#include "gfx/math/camera.h"

namespace ovira::client {

struct StepInputSeams {
    // The touch buttons belong to the program's shell, above the queue.
    // A left release in touch mode (a dragged skill or potion onto a touch
    // button); true when it bound something.
    std::function<bool(int x, int y)> touchRelease;
    // A digit in touch mode; true when handled.
    std::function<bool(int digit, bool ctrl)> touchDigitKey;

    // Picks under a window point: (camera, x, y, width, height). The queue
    // installs the game's own; its tests put a chosen target in their place.
    std::function<PickTarget(const gfx::Camera&, int x, int y, int width, int height)> pickAt;
    std::function<PickTarget(const gfx::Camera&, int x, int y, int width, int height)> pickGround;
};

// Every seam of the record by name, one a line, for the seam census test;
// a member added to the record without its line here fails that test's
// build.
inline constexpr auto kStepInputSeamMembers = std::make_tuple(
    std::pair{"touchRelease", &StepInputSeams::touchRelease},
    std::pair{"touchDigitKey", &StepInputSeams::touchDigitKey},
    std::pair{"pickAt", &StepInputSeams::pickAt},
    std::pair{"pickGround", &StepInputSeams::pickGround});

}  // namespace ovira::client
