// The calls the input queue makes that it cannot make directly: into the
// touch shell above it. The interface's and the game's operations, its
// picking too, the queue calls itself. An empty one is skipped.
#pragma once

#include <functional>
#include <tuple>
#include <utility>

namespace ovira::client {

struct StepInputSeams {
    // The touch buttons belong to the program's shell, above the queue.
    // A left release in touch mode (a dragged skill or potion onto a touch
    // button); true when it bound something.
    std::function<bool(int x, int y)> touchRelease;
    // A digit in touch mode; true when handled.
    std::function<bool(int digit, bool ctrl)> touchDigitKey;
};

// Every seam of the record by name, one a line, for the seam census test;
// a member added to the record without its line here fails that test's
// build.
inline constexpr auto kStepInputSeamMembers = std::make_tuple(
    std::pair{"touchRelease", &StepInputSeams::touchRelease},
    std::pair{"touchDigitKey", &StepInputSeams::touchDigitKey});

}  // namespace ovira::client
