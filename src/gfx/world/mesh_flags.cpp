/*
 * Turns the letters behind a texture name's first underscore into a bit mask, and gives 0 for the
 * whole name once an inspected character is not one of the four.
 */
#include "gfx/world/mesh_flags.h"

namespace ovira::gfx {

uint32_t meshFlagsFromTextureName(std::string_view textureName) {
    const size_t underscore = textureName.find('_');
    if (underscore == std::string_view::npos) return 0;
    std::string_view tail = textureName.substr(underscore);
    tail = tail.substr(0, tail.find('.'));
    if (tail.find_first_of("RHSN") == std::string_view::npos || tail.size() < 2) return 0;
    // Keeps the underscore and four letters, so a_RHSNzz.jpg still gives 0x01010101.
    tail = tail.substr(0, 5);
    uint32_t flags = 0;
    for (char c : tail.substr(1)) {
        switch (c) {
            case 'R': flags |= kMeshFlagR; break;
            case 'H': flags |= kMeshFlagH; break;
            case 'S': flags |= kMeshFlagS; break;
            case 'N': flags |= kMeshFlagN; break;
            default: return 0;
        }
    }
    return flags;
}

}  // namespace ovira::gfx
