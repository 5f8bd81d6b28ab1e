// A frame as text: the lines two runs compare, each written out here.
#include "gfx/scene/frame_text.h"

#include <gtest/gtest.h>

namespace ovira::gfx {
namespace {

// Places round to whole pixels, texture coordinates to thousandths; the
// atlas's glyphs keep their place and colour but not where the atlas put
// them, which is the order a run first drew them in.
TEST(FrameText, TheDrawListsQuadsWithTheirKeysPlacesAndColours) {
    DrawList list;
    list.clear();
    list.rect(10.4f, 20.6f, 5.0f, 5.0f, 0x80000000u);
    list.quad("font", 1.0f, 2.0f, 7.0f, 9.0f, 0xFFFFFFFFu, 0.25f, 0.5f, 0.2625f, 0.55f);
    list.quad("tex:Interface/ok.jpg", 284.0f, 320.0f, 70.0f, 21.0f, 0xFFFFFFFFu, 0.0f, 0.0f, 0.5469f, 0.6563f);
    list.last().additive = 1;
    EXPECT_EQ(drawListText(list, "font"),
              "quad white 10 21 15 26 0 0 1000 1000 80000000\n"
              "quad font 1 2 8 11 FFFFFFFF\n"
              "quad tex:Interface/ok.jpg 284 320 354 341 0 0 547 656 FFFFFFFF add\n");
}

// The header, then each list; a model's animation frame and the game time
// are left out, so two runs that show the same thing at other moments agree.
TEST(FrameText, TheScenesThingsWithoutTheClock) {
    SceneFrame frame;
    frame.time = 123.4f;
    frame.heroLevel = 100;
    frame.heroClass = 1;
    frame.objectVisibility = {255, 255, 0, 255};
    ModelDraw hero;
    hero.key = 77;
    hero.isHero = true;
    hero.modelPath = "Player/Player.bmd";
    hero.position = {13050.4f, 13449.6f, 90.0f};
    hero.rotZ = 90.0f;
    hero.action = 3;
    hero.frame = 7.25f;
    hero.partPaths = {"Player/Capuz.bmd"};
    // A held weapon's look: its glow model and level, excellent and ancient
    // marks as the parts' glows carry them.
    ModelAttachment blade;
    blade.modelPath = "Item/Blade.bmd";
    blade.glowModel = 508;
    blade.level = 7;
    blade.ancient = true;
    hero.attachments.push_back(blade);
    frame.models.push_back(hero);
    EffectModelDraw bird;
    bird.modelPath = "Object1/Bird01.bmd";
    bird.position = {100.0f, 200.0f, 300.0f};
    bird.frame = 3.0f;
    frame.effectModels.push_back(bird);
    DecalDraw decal;
    decal.texture = "Effect/Mark.jpg";
    decal.x = 50.0f;
    decal.y = 60.0f;
    decal.width = decal.height = 80.0f;
    frame.decals.push_back(decal);
    EXPECT_EQ(sceneFrameText(frame),
              "header quality 4 wind 0 weather 0 hero 100/1 view 640 banner 0x0\n"
              "visibility 2x255 1x0 1x255\n"
              "model Player/Player.bmd key 77 hero at 13050 13450 90 turn 90 scale 1000 action 3 alpha 1000 outlines 0"
              " part Player/Capuz.bmd with Item/Blade.bmd/508+7a cloth 0\n"
              "decal Effect/Mark.jpg at 50 60 size 80 80\n"
              "effect Object1/Bird01.bmd at 100 200 300 action 0\n");
}

}  // namespace
}  // namespace ovira::gfx
