// GoogleTest checks of the renderer's vectors and matrices, element by
// element within a tolerance.
#pragma once

#include "gfx/math/math3d.h"

namespace ovira::test {

void expectNear(gfx::V3 actual, gfx::V3 expected, float tolerance = 1e-4f);
void expectNear(const gfx::M4& actual, const gfx::M4& expected, float tolerance = 1e-4f);

}  // namespace ovira::test
