// The models of the ambient creature kinds and the layers of the sky
// event's great flyer.
#include <gtest/gtest.h>

#include <string>

#include "gfx/effects/ambient_draw.h"

namespace ovira::gfx {
namespace {

TEST(AmbientDraw, EachKindHasItsModelAndSomeHaveNone) {
    struct Case {
        int32_t kind, map;
        std::string model;
    };
    // Kind 178 stands here twice because its model depends on the map as well as the kind: a fish
    // on map 0, a bug on map 8. An empty name means that the kind has no model to load, and -1
    // must give that too.
    const Case cases[] = {
        {173, 0, "Object1/Bird01.bmd"},    {174, 0, "Object1/Butterfly01.bmd"},
        {175, 0, "Object2/Bat01.bmd"},     {176, 0, "Object2/Rat01.bmd"},
        {177, 0, "Object7/Bug01.bmd"},     {178, 0, "Object1/Fish01.bmd"},
        {178, 8, "Object9/Bug02.bmd"},     {179, 7, "Object8/Fish02.bmd"},
        {182, 7, "Object8/Fish05.bmd"},    {186, 7, "Object8/Fish09.bmd"},
        {188, 0, "Object12/Crow01.bmd"},   {350, 10, "Monster/Monster32.bmd"},
        {352, 25, "Monster/Monster34.bmd"}, {187, 0, ""},
        {268, 0, ""},                      {-1, 0, ""},
        {351, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ambient::creatureModel(c.kind, c.map), c.model) << c.kind;
}

TEST(AmbientDraw, OnlyAnEventFlyerThatTurnedOnceShines) {
    ambient::Creature c;
    c.live = true;
    c.type = 350;
    c.alpha = 0.5f;
    // The turn count is still at its default here, so type 350 alone must not bring any layers.
    EXPECT_TRUE(ambient::eventFlyerPasses(c).empty());
    c.turns = 1;
    const auto layers = ambient::eventFlyerPasses(c);
    // This stops the test on a wrong count, since the lines below index both layers.
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].kind, 3);
    EXPECT_EQ(layers[0].texture, "Effect/Shiny01.jpg");
    EXPECT_EQ(layers[1].kind, 2);
    EXPECT_EQ(layers[1].texture, "Effect/Chrome01.jpg");
    EXPECT_FLOAT_EQ(layers[1].alpha, 0.5f);
    EXPECT_EQ(layers[0].mesh, -1);
    // The turn count stays 1, so only the changed type can empty the list.
    c.type = 352;
    EXPECT_TRUE(ambient::eventFlyerPasses(c).empty());
}

TEST(AmbientDraw, GlowColoursOfButterfliesAndCrowEyes) {
    // 100 mod 32 = 4: 0.68 and 1.32.
    const V3 butterfly = ambient::butterflyGlowColour(100);
    // The butterfly takes the 0.68: 0.2 of it is 0.136 in red, 0.4 of it is 0.272 in green and
    // blue.
    EXPECT_NEAR(butterfly.x, 0.136, 1e-6);
    EXPECT_NEAR(butterfly.y, 0.272, 1e-6);
    EXPECT_NEAR(butterfly.z, 0.272, 1e-6);
    const V3 eye = ambient::crowEyeColour(100);
    // The eye takes the 1.32 for the same input: whole in red, a fifth (0.264) in green, none in
    // blue.
    EXPECT_NEAR(eye.x, 1.32, 1e-6);
    EXPECT_NEAR(eye.y, 0.264, 1e-6);
    EXPECT_FLOAT_EQ(eye.z, 0);
}

}  // namespace
}  // namespace ovira::gfx
