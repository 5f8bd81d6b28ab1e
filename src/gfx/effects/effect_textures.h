// The textures that the effect lists' mesh passes name by id.
#pragma once

#include <cstdint>
#include <string>

namespace ovira::gfx {

// The image of an effect pass texture id; empty for an unknown id, which
// leaves the mesh its own texture.
std::string effectPassTexture(int32_t id);

}  // namespace ovira::gfx
