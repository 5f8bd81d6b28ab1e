// One model of the frame whose meshes cast shadows: the planar shadow pass
// projects them, the ray tracer traces them.
#pragma once

#include <vector>

#include "gfx/math/math3d.h"
#include "gfx/math/skeleton.h"

namespace ovira::gfx {

struct ShadowCaster {
    M4 model;
    std::vector<PosedMesh> meshes;  // three vertices a triangle
};

}  // namespace ovira::gfx
