// The figures of the login and character-select scenes: the standing player
// figure, the fixed and crew figures of the login scene, one figure per
// character in its slot, and the pointer's pick among them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gfx/cloth_table.h"
#include "gfx/scene/pregame_scene.h"
#include "support/ui_rig.h"
#include "ui/player_figure.h"
#include "ui/ui.h"

namespace {

using ovira::ConnState;
using ovira::client::Appearance;
using ovira::client::playerFigure;
using ovira::gfx::ModelDraw;
using ovira::proto::CharacterEntry;
using ovira::test::UiRig;

CharacterEntry character(uint8_t slot, const std::string& name) {
    CharacterEntry e;
    e.slot = slot;
    e.name = name;
    e.level = 10;
    e.appearance.assign(18, 0xFF);
    e.appearance[0] = 0x20;  // class 1
    return e;
}

TEST(PlayerFigure, StandsIdleAndLoopsAtSixFramesASecond) {
    UiRig rig;
    Appearance a;
    a.cls = 3;
    const ModelDraw d = playerFigure(rig.catalog, a, 2.5);
    EXPECT_EQ(d.modelPath, "Player/Player.bmd");
    EXPECT_EQ(d.action, 1);
    EXPECT_FLOAT_EQ(d.frame, 15.0f);
    EXPECT_TRUE(d.loop);
    EXPECT_FALSE(d.blendPrevious);
    EXPECT_EQ(d.skinClass, 6);
    EXPECT_FLOAT_EQ(d.scale, 0.95f);
    EXPECT_TRUE(d.attachments.empty());
}

// The list's figure is the player's own: its wings shed every feather, not
// the third another player's wings shed in the world.
TEST(PlayerFigure, TheWingsShedEveryFeatherAsTheHerosDo) {
    UiRig rig;
    Appearance a;
    a.cls = 1;
    a.wings = 2;
    EXPECT_TRUE(playerFigure(rig.catalog, a, 0).fullWingGlints);
}

// Six days into a run the list's figure stands as in the run's first
// seconds: frame after frame at 60 a second its stand moves on by a tenth of
// a key. A float of the run's seconds times six moved it by quarters and
// held it between.
TEST(PlayerFigure, SixDaysIntoARunTheStandMovesEveryFrame) {
    UiRig rig;
    const Appearance a;
    for (const double start : {10.0, 150.0 * 3600.0}) {
        float last = playerFigure(rig.catalog, a, start).frame;
        for (int frame = 1; frame <= 30; ++frame) {
            const float now = playerFigure(rig.catalog, a, start + frame / 60.0).frame;
            EXPECT_NEAR(now - last, 0.1f, 1e-3f) << start << " s, frame " << frame;
            last = now;
        }
    }
}

TEST(PlayerFigure, TheCapeClassShowsItsRobeOnlyWithTheCape) {
    UiRig rig;
    Appearance a;
    a.cls = 4;
    const ModelDraw bare = playerFigure(rig.catalog, a, 0);
    ASSERT_GE(bare.clothPieces.size(), 3u);
    EXPECT_EQ(bare.hiddenClothPieces, 1u << 2);
    a.wings = 446;
    EXPECT_EQ(playerFigure(rig.catalog, a, 0).hiddenClothPieces, 0u);
}

// The armour's own cloth rows dress the character list's figure as they
// dress the world's: a classic armour by its number, after the class's
// built-in pieces. Before, the list showed the built-in pieces alone and a
// cape worn in the world was missing there.
TEST(PlayerFigure, WearsTheArmoursClothRowsAsTheWorldDoes) {
    UiRig rig;
    ovira::gfx::clearClothTable();
    ovira::gfx::ClothTableEntry row;
    row.section = 8;
    row.index = 5;
    row.piece.width = 40;
    ovira::gfx::clothTable()[{8, 5}] = {row};
    Appearance a;
    a.cls = 1;
    const size_t builtIn = playerFigure(rig.catalog, a, 0).clothPieces.size();
    a.armour = 5;
    const ModelDraw dressed = playerFigure(rig.catalog, a, 0);
    ASSERT_EQ(dressed.clothPieces.size(), builtIn + 1);
    EXPECT_FLOAT_EQ(dressed.clothPieces.back().width, 40.0f);
    a.armour = 6;  // no rows of its own
    EXPECT_EQ(playerFigure(rig.catalog, a, 0).clothPieces.size(), builtIn);
    ovira::gfx::clearClothTable();
}

// A full armour set of +9 and more shines on the character list as in the
// world: the body's prism level (the lowest level of the set) and the glows
// on both arms. Before, the list's figure wore the set dull.
TEST(PlayerFigure, AFullSetOfNineOrMoreShinesAsInTheWorld) {
    struct Case {
        const char* what;
        int cls;
        std::array<int32_t, 5> ids;
        std::array<int32_t, 5> levels;
        int prism;  // 0: no shine
    };
    const Case cases[] = {
        {"a full set of +9 and more", 1, {5, 5, 5, 5, 5}, {9, 11, 10, 9, 12}, 9},
        {"one piece at +8", 1, {5, 5, 5, 5, 5}, {9, 9, 9, 8, 9}, 0},
        {"one piece of another set", 1, {5, 5, 6, 5, 5}, {9, 9, 9, 9, 9}, 0},
        {"the helmless class without a helm", 3, {-1, 7, 7, 7, 7}, {0, 10, 10, 10, 10}, 10},
        {"another class without a helm", 1, {-1, 7, 7, 7, 7}, {0, 10, 10, 10, 10}, 0},
    };
    UiRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Appearance a;
        a.cls = c.cls;
        for (int i = 0; i < 5; ++i) {
            a.piece(i) = c.ids[static_cast<size_t>(i)];
            a.pieceLevel(i) = c.levels[static_cast<size_t>(i)];
        }
        const ModelDraw d = playerFigure(rig.catalog, a, 1.0);
        EXPECT_EQ(d.prismLevel, c.prism);
        std::vector<int32_t> bones;
        for (const ovira::gfx::BoneSprite& s : d.boneSprites) bones.push_back(s.bone);
        if (c.prism > 0) {
            EXPECT_EQ(bones, (std::vector<int32_t>{33, 27, 26, 42, 36, 35}));
            for (const ovira::gfx::BoneSprite& s : d.boneSprites) EXPECT_FALSE(s.texture.empty());
        } else {
            EXPECT_TRUE(bones.empty());
        }
    }
}

// A held item's bright mesh is that of the model its path names: the
// classic candle blade (model 510) lights its second mesh; an extension
// blade of its own model that borrows 510's glow lights none.
TEST(PlayerFigure, TheBrightMeshIsThatOfTheModelTheItemsPathNames) {
    UiRig rig;
    rig.catalog.modelTable[510] = "Item/Candeia.bmd";
    rig.catalog.itemIds[3002] = {3002, 0, 21, "Item/Crepusculo.bmd"};
    rig.catalog.glowRules[3002] = {510, -1, true, true};
    Appearance a;
    a.rightHand = 5;
    a.leftHand = 3002;
    const ModelDraw d = playerFigure(rig.catalog, a, 0);
    ASSERT_EQ(d.attachments.size(), 2u);
    EXPECT_EQ(d.attachments[0].brightMesh, 1);
    EXPECT_EQ(d.attachments[1].glowModel, 510);
    EXPECT_EQ(d.attachments[1].brightMesh, -1);
}

// The one item whose bright mesh takes its light from the caller (model
// 672, item 167) shines on the list at the half light its icon and its
// ground model show, not dark; its other meshes stay as they are.
TEST(PlayerFigure, TheCallersGlowModelShinesAtHalfLightAsItsIconDoes) {
    UiRig rig;
    rig.catalog.modelTable[672] = "Item/Lanterna.bmd";
    Appearance a;
    a.rightHand = 167;
    const ModelDraw d = playerFigure(rig.catalog, a, 1.25);
    ASSERT_EQ(d.attachments.size(), 1u);
    EXPECT_EQ(d.attachments[0].brightMesh, 1);
    EXPECT_FLOAT_EQ(d.attachments[0].brightLight, 0.5f);
}

TEST(LoginSceneFigures, ThreeFixedFiguresAndTheCrewWhenTheSettingIsOn) {
    UiRig rig;
    rig.ui.tripulacaoIntro = false;
    const std::vector<ModelDraw> fixed = rig.ui.loginSceneFigures();
    ASSERT_EQ(fixed.size(), 3u);
    EXPECT_FLOAT_EQ(fixed[0].position.x, -200);
    EXPECT_FLOAT_EQ(fixed[0].position.y, -750);
    EXPECT_FLOAT_EQ(fixed[0].position.z, 250);
    EXPECT_FLOAT_EQ(fixed[0].rotZ, 180);
    EXPECT_FLOAT_EQ(fixed[0].scale, 0.6f);
    EXPECT_FLOAT_EQ(fixed[0].light.x, 0.3f);
    EXPECT_EQ(fixed[0].skinClass, 2);  // class 1
    EXPECT_EQ(fixed[1].skinClass, 0);  // class 0
    EXPECT_EQ(fixed[2].skinClass, 4);  // class 2
    EXPECT_EQ(fixed[2].slot, -1);

    rig.ui.tripulacaoIntro = true;
    const std::vector<ModelDraw> all = rig.ui.loginSceneFigures();
    ASSERT_EQ(all.size(), 5u);
    for (int i = 0; i < 2; ++i) {
        const ModelDraw& crew = all[static_cast<size_t>(3 + i)];
        EXPECT_EQ(crew.key, 0x717000 + i);
        EXPECT_EQ(crew.slot, 1);
        EXPECT_EQ(crew.slotTag, 0);
        EXPECT_FLOAT_EQ(crew.scale, 0.75f);  // 0.6 on a ship drawn at 0.8
        EXPECT_FLOAT_EQ(crew.light.y, 0.4f);
        // Capes, robes and their sparkle in the same shade as the body.
        EXPECT_FLOAT_EQ(crew.clothLight.x, 0.4f);
        EXPECT_FLOAT_EQ(crew.clothLight.z, 0.4f);
        EXPECT_FLOAT_EQ(crew.clothSparkle, 0.4f);
        EXPECT_FLOAT_EQ(crew.position.z, 325);
    }
    EXPECT_EQ(all[3].skinClass, 8);  // class 4, cape on: the robe shows
    EXPECT_EQ(all[3].hiddenClothPieces, 0u);
    EXPECT_FLOAT_EQ(all[4].rotZ, 190);
}

TEST(LoginSceneFigures, TheSceneGivesWayOnceTheLoginIsAccepted) {
    UiRig rig;
    const struct {
        ConnState state;
        bool login, select;
    } cases[] = {
        {ConnState::Idle, true, false},        {ConnState::CsList, true, false},
        {ConnState::LoginSent, true, false},   {ConnState::LoggedIn, false, true},
        {ConnState::CharList, false, true},    {ConnState::InWorld, false, false},
        {ConnState::Closed, true, false},
    };
    for (const auto& c : cases) {
        rig.atState(c.state);
        EXPECT_EQ(rig.ui.loginSceneActive(), c.login) << static_cast<int>(c.state);
        EXPECT_EQ(rig.ui.atCharacterSelect(), c.select) << static_cast<int>(c.state);
    }
}

TEST(SelectSceneFigures, OneFigurePerCharacterInItsSlot) {
    UiRig rig;
    rig.atState(ConnState::CharList);
    EXPECT_TRUE(rig.ui.selectSceneFigures().empty());

    rig.session.characterList.entries = {character(1, "Alfa"), character(0, "Beta"), character(4, "Gama")};
    const std::vector<ModelDraw> figures = rig.ui.selectSceneFigures();
    ASSERT_EQ(figures.size(), 3u);
    EXPECT_EQ(figures[0].key, 0x5E1001);
    EXPECT_FLOAT_EQ(figures[0].rotZ, 0);
    EXPECT_FLOAT_EQ(figures[0].position.x, 100);
    EXPECT_FLOAT_EQ(figures[0].position.y, 0);
    EXPECT_FLOAT_EQ(figures[1].rotZ, -15);
    EXPECT_FLOAT_EQ(figures[1].position.x, 0);
    EXPECT_FLOAT_EQ(figures[2].rotZ, 45);
    EXPECT_FLOAT_EQ(figures[2].position.x, 400);
    EXPECT_FLOAT_EQ(figures[2].position.y, 150);
    EXPECT_EQ(figures[0].skinClass, 2);
}

TEST(SelectSceneFigures, TheHoveredAndTheSelectedFigureAreLitWhileTheOthersPulse) {
    UiRig rig;
    rig.atState(ConnState::CharList);
    rig.session.characterList.entries = {character(0, "Alfa"), character(1, "Beta"), character(2, "Gama")};
    rig.game.stepClock = 0;  // the pulse's middle: 0.45
    rig.ui.screenWidth = 800;
    rig.ui.screenHeight = 600;
    // The pointer halfway up slot 2's figure.
    float headX = 0, headY = 0, feetX = 0, feetY = 0;
    const ovira::gfx::V3 base = ovira::gfx::selectSlotOffset(2);
    ASSERT_TRUE(ovira::gfx::selectSceneCamera({base.x, base.y, 190}, 800, 600, headX, headY));
    ASSERT_TRUE(ovira::gfx::selectSceneCamera(base, 800, 600, feetX, feetY));
    rig.ui.mouseX = static_cast<int>(feetX);
    rig.ui.mouseY = static_cast<int>((headY + feetY) / 2);
    EXPECT_EQ(rig.ui.hoveredSlot(), 2);
    rig.ui.preGame.selectedSlot = 0;
    EXPECT_EQ(rig.ui.selectedEntryIndex(), 0);
    std::vector<ModelDraw> figures = rig.ui.selectSceneFigures();
    ASSERT_EQ(figures.size(), 3u);
    EXPECT_FLOAT_EQ(figures[0].light.x, 1.0f);
    EXPECT_FLOAT_EQ(figures[1].light.x, 0.45f);
    EXPECT_FLOAT_EQ(figures[2].light.z, 1.0f);
    // Capes and robes, and their sparkle, take each figure's light.
    for (const ModelDraw& figure : figures) {
        EXPECT_FLOAT_EQ(figure.clothLight.y, figure.light.y);
        EXPECT_FLOAT_EQ(figure.clothSparkle, figure.light.x);
    }

    rig.ui.mouseX = 0;
    rig.ui.mouseY = 0;
    EXPECT_EQ(rig.ui.hoveredSlot(), -1);
    rig.ui.preGame.selectedSlot = 3;  // no character there
    EXPECT_EQ(rig.ui.selectedEntryIndex(), -1);
}

}  // namespace
