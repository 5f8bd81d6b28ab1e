// Where the frame build calls drawing that lives above the interface: the
// touch controls belong to the program's shell. Each is a function object
// the shell installs; an empty one is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "net/item.h"

namespace ovira::gfx {
class DrawList;
}

namespace ovira::client {

class Ui;

using RequestFrames = std::vector<std::vector<uint8_t>>;

struct UiSeams {
    // Draws one window or screen (and registers its regions) when it shows.
    using Draw = std::function<void(Ui&, gfx::DrawList&)>;

    // ---- in the world, in the order the build calls them
    // After the whole interface: the touch "Usar" button.
    Draw usarToqueDesenhar;
};

// Every seam of the record by name, one a line, for the seam census test;
// a member added to the record without its line here fails that test's
// build.
inline constexpr auto kUiSeamMembers = std::make_tuple(
    std::pair{"usarToqueDesenhar", &UiSeams::usarToqueDesenhar});

}  // namespace ovira::client
