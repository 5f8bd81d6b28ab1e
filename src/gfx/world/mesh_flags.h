// The render letters a model mesh carries in its texture name (the part
// after the first '_'): R bright, H hidden, S and N for the mesh states.
#pragma once

#include <cstdint>
#include <string_view>

namespace ovira::gfx {

// One byte per letter, R in the lowest byte.
inline constexpr uint32_t kMeshFlagR = 0x00000001u;
inline constexpr uint32_t kMeshFlagH = 0x00000100u;
inline constexpr uint32_t kMeshFlagS = 0x00010000u;
inline constexpr uint32_t kMeshFlagN = 0x01000000u;

// The letters after the first '_' up to the extension, at most four of them;
// any other character there means the name carries no letters at all.
uint32_t meshFlagsFromTextureName(std::string_view textureName);

}  // namespace ovira::gfx
