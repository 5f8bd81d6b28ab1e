/*
 * Checks with EXPECT_NEAR, so a mismatch does not end the test and the remaining components are
 * still compared. A matrix mismatch names its flat index, 0 to 15. The camera is one degree short
 * of a 90 degree pitch.
 */
#include "support/gfx_checks.h"

#include <gtest/gtest.h>

namespace ovira::test {

void expectNear(gfx::V3 actual, gfx::V3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void expectNear(const gfx::M4& actual, const gfx::M4& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

gfx::Camera topDownCamera(float x, float y) {
    gfx::Camera camera;
    camera.target = {x, y, 0};
    camera.yaw = -90;
    camera.pitch = 89;
    camera.distance = 2000;
    return camera;
}

}  // namespace ovira::test
