// The quads of the billboard list: the render mode a record asks for and the
// six billboard-program vertices (11 floats each) of its two triangles.
#pragma once

#include <vector>

#include "gfx/render/renderer.h"

namespace ovira::gfx {

inline constexpr size_t kBillboardFloats = 11;

// blendMode when not negative, else 4 when darkening, else the mode of the
// blend kind (0..3 give 3, 4, 2, 5).
int billboardRenderMode(const Renderer::Billboard& b);

// Camera right and up from the view's first two rows; `alpha` goes to every
// vertex.
void appendBillboardQuad(std::vector<float>& out, const Renderer::Billboard& b, V3 right, V3 up, float alpha);

}  // namespace ovira::gfx
