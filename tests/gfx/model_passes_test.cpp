// The extra passes of the boss models.
#include <gtest/gtest.h>

#include "gfx/effects/model_passes.h"

namespace ovira::gfx {
namespace {

TEST(ModelPasses, BossModelsLayerTheirMeshes) {
    const V3 light{0.5f, 0.4f, 0.2f};
    const PassBase base;
    std::vector<MeshLayer> p = bossModelPasses(401, 0, light, 0.9f, base, false);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].mesh, 0);
    EXPECT_NEAR(p[0].colour.x, 0.65f, 1e-6);  // 1.3 x the light at clock 0
    EXPECT_NEAR(p[0].colour.y, 0.52f, 1e-6);
    EXPECT_EQ(p[0].uvMesh, 0);
    EXPECT_FLOAT_EQ(p[0].uvShift[0], 0);
    EXPECT_EQ(p[1].kind, 1);
    EXPECT_FLOAT_EQ(p[1].alpha, 0.9f);
    EXPECT_EQ(p[2].colour, light);

    p = bossModelPasses(401, 12500, light, 1.0f, base, false);
    EXPECT_FLOAT_EQ(p[0].uvShift[1], 0.5f);  // (12500 mod 10000) x 0.0002

    p = bossModelPasses(406, 0, light, 0.5f, base, false);
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p[0].exceptMesh, 5);
    EXPECT_FLOAT_EQ(p[0].alpha, 0.5f);
    EXPECT_FLOAT_EQ(p[1].alpha, 1.0f);
    for (size_t i = 2; i < 6; ++i) EXPECT_EQ(p[i].texture, "Effect/Chrome01.jpg") << i;

    p = bossModelPasses(406, 0, light, 0.5f, base, true);
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(p[1].texture, "Monster/bosswing.tga");
    EXPECT_EQ(p[7].texture, "Monster/bossmap1_R.jpg");
    EXPECT_EQ(p[7].brightMesh, 0);
    EXPECT_NEAR(p[7].brightLight, 0.6f, 1e-6);

    PassBase bright;
    bright.brightMesh = 3;
    bright.brightness = 0.7f;
    p = bossModelPasses(400, 0, light, 1.0f, bright, false);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].mesh, -1);
    EXPECT_EQ(p[0].exceptMesh, 1);
    EXPECT_EQ(p[1].brightMesh, 3);
    EXPECT_FLOAT_EQ(p[1].brightLight, 0.7f);

    EXPECT_TRUE(bossModelPasses(405, 0, light, 1.0f, base, true).empty());
    EXPECT_TRUE(bossModelPasses(497, 0, light, 1.0f, base, true).empty());
}

}  // namespace
}  // namespace ovira::gfx
