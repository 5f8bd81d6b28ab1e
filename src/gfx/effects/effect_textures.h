// The textures that the effect lists' mesh passes and the joints name by
// id.
#pragma once

#include <cstdint>
#include <string>

namespace ovira::gfx {

// The image of an effect pass texture id; empty for an unknown id, which
// leaves the mesh its own texture.
std::string meshPassTexture(int32_t id);

namespace effects {
// The texture of a joint, or of a sprite a joint or an effect asks for, by
// id; empty for an id without one (such a joint is stepped but not drawn).
std::string jointTexture(int32_t id);
}  // namespace effects

}  // namespace ovira::gfx
