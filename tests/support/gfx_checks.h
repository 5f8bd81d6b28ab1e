// GoogleTest checks of the renderer's vectors and matrices, element by
// element within a tolerance, and the camera the frame tests look through.
#pragma once

#include "gfx/math/camera.h"
#include "gfx/math/math3d.h"

namespace ovira::test {

void expectNear(gfx::V3 actual, gfx::V3 expected, float tolerance = 1e-4f);
void expectNear(const gfx::M4& actual, const gfx::M4& expected, float tolerance = 1e-4f);

// Straight down onto the ground point (x, y) from 2000 units up: +x right,
// +y up on the screen.
gfx::Camera topDownCamera(float x, float y);

}  // namespace ovira::test
