// The extra passes of the boss models.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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

    // After a hundred hours the pulse still follows the clock to the
    // millisecond: sin(360000017 x 0.0012) x 0.2 + 0.8.
    p = bossModelPasses(403, 360000017, light, 1.0f, base, false);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(p[2].alpha, 0.7248149f, 1e-5);

    EXPECT_TRUE(bossModelPasses(405, 0, light, 1.0f, base, true).empty());
    EXPECT_TRUE(bossModelPasses(497, 0, light, 1.0f, base, true).empty());
}

TEST(ModelPasses, MonsterSheensHalosAndBoneGlows) {
    const V3 light{0.5f, 0.4f, 0.2f};
    const PassBase base{2, 0.75f, 0.1f, 0.2f};
    int draws = 0;
    const std::function<int()> random = [&draws] { return ++draws == 1 ? 35 : 0; };
    struct Case {
        int32_t monster;
        std::vector<int32_t> kinds;        // of the layers, in order
        std::vector<std::string> textures;
        size_t glows;
    };
    const Case cases[] = {
        {43, {0, 3, 2}, {"", "Effect/Shiny01.jpg", "Effect/Chrome01.jpg"}, 0},
        {38, {0, 2}, {"", "Effect/Chrome01.jpg"}, 0},
        {53, {0, 3}, {"", "Effect/Shiny02.jpg"}, 0},
        {59, {0, 2}, {"", "Effect/Chrome01.jpg"}, 0},
        {73, {0, 2, 4}, {"", "Effect/Chrome01.jpg", "Effect/Chrome02.jpg"}, 21},
        {70, {}, {}, 1},
        {135, {0, 1}, {"", ""}, 0},
        {12, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monster);
        const MonsterExtras e = monsterfx::bodyLayers(c.monster, 346, 0, light, 0.9f, base, random);
        ASSERT_EQ(e.layers.size(), c.kinds.size());
        for (size_t i = 0; i < e.layers.size(); ++i) {
            EXPECT_EQ(e.layers[i].kind, c.kinds[i]);
            EXPECT_EQ(e.layers[i].texture, c.textures[i]);
            // Every layer starts from the body's own draw.
            EXPECT_FLOAT_EQ(e.layers[i].alpha, 0.9f);
            EXPECT_EQ(e.layers[i].brightMesh, 2);
            EXPECT_FLOAT_EQ(e.layers[i].uvShift[1], 0.2f);
        }
        EXPECT_EQ(e.glows.size(), c.glows);
    }

    // The plain body keeps the draw's light; a sheen takes the body's light
    // colour at its strength: model 346 is orange-red, or pale blue in the
    // alternate colouring monster 67 asks for.
    MonsterExtras e = monsterfx::bodyLayers(59, 346, 0, light, 1.0f, base, random);
    EXPECT_EQ(e.layers[0].colour, light);
    EXPECT_EQ(e.layers[1].colour, V3(0.5f, 0.1f, 0.0f));
    e = monsterfx::bodyLayers(67, 346, 0, light, 1.0f, base, random);
    EXPECT_EQ(e.layers[1].colour, V3(0.8f, 0.8f, 1.0f));

    // Monster 69: nine flares coloured by one draw (35: d = 0.75), and twelve
    // draws more.
    draws = 0;
    e = monsterfx::bodyLayers(69, 346, 0, light, 1.0f, base, random);
    ASSERT_EQ(e.glows.size(), 9u);
    EXPECT_EQ(draws, 13);
    EXPECT_TRUE(e.layers.empty());
    EXPECT_EQ(e.glows[0].bone, 10);
    EXPECT_EQ(e.glows[8].bone, 66);
    EXPECT_FLOAT_EQ(e.glows[0].size, 0.6f);
    EXPECT_NEAR(e.glows[0].colour.x, 0.6f, 1e-6);
    EXPECT_NEAR(e.glows[0].colour.z, 0.75f, 1e-6);
    EXPECT_EQ(monsterfx::glowTexture(e.glows[0].sprite), "Effect/flare01.jpg");
    EXPECT_EQ(monsterfx::glowTexture(1533), "Effect/Shiny02.jpg");
    EXPECT_EQ(monsterfx::glowTexture(1477), "");

    // Monster 73's glows: bones 13 to 26, then 52 to 58.
    e = monsterfx::bodyLayers(73, 346, 0, light, 1.0f, base, random);
    EXPECT_EQ(e.glows[13].bone, 26);
    EXPECT_EQ(e.glows[14].bone, 52);
    EXPECT_EQ(e.glows[20].colour, V3(0.1f, 0.1f, 1.0f));
    EXPECT_EQ(e.layers[2].colour, V3(1, 1, 1));

    // Monster 77 at clock 0: c = 0.5, a chrome sheen at 0.65 and two halos
    // glowing 0.45 on mesh 0, blown up 1.2 and 1.4 times.
    e = monsterfx::bodyLayers(77, 346, 0, light, 1.0f, base, random);
    ASSERT_EQ(e.layers.size(), 4u);
    EXPECT_NEAR(e.layers[1].colour.x, 0.65f, 1e-6);
    EXPECT_EQ(e.layers[2].brightMesh, 0);
    EXPECT_NEAR(e.layers[2].brightLight, 0.45f, 1e-6);
    EXPECT_FLOAT_EQ(e.layers[2].boneScale, 1.2f);
    EXPECT_FLOAT_EQ(e.layers[3].boneScale, 1.4f);
    EXPECT_TRUE(e.layers[3].texture.empty());
}

}  // namespace
}  // namespace ovira::gfx
