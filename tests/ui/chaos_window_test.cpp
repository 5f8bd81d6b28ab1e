// The chaos machine's box while a mix runs: the glints from the moment the
// mix is sent until fifty frames after the server's answer, the box that
// keeps its items while the answer is awaited, and the preview of a carried
// item that the machine will not take (a mix running, an item bound to its
// owner).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_rig.h"
#include "support/test_world.h"
#include "support/ui_rig.h"
#include "ui/ui.h"

namespace {

using ovira::ConnState;
using ovira::gfx::Quad;
using ovira::test::UiRig;

constexpr uint32_t kBoxTakes = 0x5AFFB399u;
constexpr uint32_t kBoxRefuses = 0x5A1A33FFu;

// The centre of a cell of the machine's box (8 x 4 at 275, 110).
int mixCellX(int slot) { return 275 + 20 * (slot % 8) + 10; }
int mixCellY(int slot) { return 110 + 20 * (slot / 8) + 10; }

struct MixBoxRig : UiRig {
    MixBoxRig() {
        atState(ConnState::InWorld);
        session.world.windowKind = ovira::kWindowChaos;
        game.worldLife.chaosProgramPending = false;
    }
    size_t solidCells(uint32_t colour) const {
        size_t n = 0;
        for (const Quad& q : list.quads()) n += q.texture == 0 && q.colour == colour ? 1 : 0;
        return n;
    }
};

// States 1 (waiting) to 50 glint, one glint a box item and frame; from an
// answer (2) on the window counts one a frame; past 50 the glints stop.
// The item carried from the box does not glint.
TEST(ChaosBox, GlintsWhileTheMixWaitsAndFiftyFramesAfter) {
    struct Case {
        int state;
        int held;  // the carried box slot, -1 none
        size_t glints;
        int after;
    };
    const Case cases[] = {
        {0, -1, 0, 0},  {1, -1, 2, 1},  {2, -1, 2, 3},  {49, -1, 2, 50}, {50, -1, 2, 51},
        {51, -1, 0, 52}, {52, -1, 0, 53}, {49, 9, 1, 50}, {-1, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " held " + std::to_string(c.held));
        MixBoxRig rig;
        rig.session.world.chaosBox[0] = ovira::test::makeItem(5);
        rig.session.world.chaosBox[9] = ovira::test::makeItem(6);
        rig.session.world.chaosState = c.state;
        rig.ui.holdItem(rig.ui.worldLife.npcVisit.heldChaos, ovira::client::kMoveChaosBox, c.held);
        rig.frame();
        for (const char* key : {"tex:Effect/flare01.jpg", "tex:Effect/Shiny02.jpg"}) {
            EXPECT_EQ(ovira::test::quadsKeyed(rig.list, key).size(), c.glints) << key;
        }
        EXPECT_EQ(ovira::test::quadsKeyed(rig.list, "tex:Effect/Shiny01.jpg").size(), 2 * c.glints);
        EXPECT_EQ(rig.session.world.chaosState, c.after);
    }
}

// The machine's answer (C1 86, the mix failed) ends the wait: the box
// glints 49 frames more, however often a frame is built. A press in every
// frame builds the interface once more and counts nothing. Before, each
// build counted a frame of the glint: the presses halved it.
TEST(ChaosBox, TheGlintAfterTheAnswerKeepsTheFramesPaceWhateverBuildsIt) {
    UiRig rig;
    ASSERT_TRUE(rig.enterWorld());
    rig.serverSends({0xC1, 0x04, 0x30, 0x03});  // the machine's window
    rig.steps(1);
    ASSERT_EQ(rig.session.world.windowKind, ovira::kWindowChaos);
    rig.game.chaosProgram(0);
    rig.session.world.chaosBox[0] = ovira::test::makeItem(5);
    rig.session.world.chaosState = 1;  // as the game sets it when it sends the mix
    rig.serverSends({0xC1, 0x04, 0x86, 0x00});
    rig.steps(1);
    ASSERT_EQ(rig.session.world.chaosState, 2);
    int glinting = 0;
    for (int frame = 0; frame < 80; ++frame) {
        rig.frame();
        glinting += ovira::test::quadsKeyed(rig.list, "tex:Effect/flare01.jpg").empty() ? 0 : 1;
        rig.press(100, 100);
        rig.release();
    }
    EXPECT_EQ(glinting, 49);
}

// While the mix waits for its answer an item of the box cannot be taken
// out; before the mix and once the answer came it can.
TEST(ChaosBox, NothingIsPickedUpWhileTheMixWaits) {
    for (const int state : {0, 1, 2, 50}) {
        SCOPED_TRACE(state);
        MixBoxRig rig;
        rig.session.world.chaosBox[9] = ovira::test::makeItem(5);
        rig.session.world.chaosState = state;
        rig.frame(mixCellX(9), mixCellY(9));
        rig.press(mixCellX(9), mixCellY(9));
        EXPECT_EQ(rig.ui.worldLife.npcVisit.heldChaos.slot, state == 1 ? -1 : 9);
    }
}

// An item carried over the box shows where it would land: blue where the
// machine takes it, red while a mix runs or its answer shows, and for items
// bound to their owner (at the levels that bind them).
TEST(ChaosBox, CarriedItemPreviewIsRedWhileMixingAndForBoundItems) {
    struct Case {
        int state;
        int index, level;
        uint32_t colour;
    };
    const Case cases[] = {
        {0, 5, 0, kBoxTakes},      {1, 5, 0, kBoxRefuses},    {2, 5, 0, kBoxRefuses},    {51, 5, 0, kBoxRefuses},
        {0, 434, 0, kBoxTakes},    {0, 435, 0, kBoxRefuses},  {0, 436, 0, kBoxRefuses},  {0, 437, 0, kBoxTakes},
        {0, 459, 12, kBoxTakes},   {0, 459, 13, kBoxRefuses}, {0, 469, 1, kBoxRefuses},  {0, 469, 3, kBoxTakes},
        {0, 469, 4, kBoxRefuses}, {0, 470, 4, kBoxTakes},     {0, 471, 0, kBoxRefuses},  {0, 474, 0, kBoxRefuses},
        {0, 475, 0, kBoxTakes},
    };
    for (const bool fromBox : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(fromBox ? "from the box, " : "from the bag, ") + "state " +
                         std::to_string(c.state) + " item " + std::to_string(c.index) + " level " +
                         std::to_string(c.level));
            MixBoxRig rig;
            ovira::test::defineClassicItem(rig.game, c.index, [](ovira::data::ItemDef& def) {
                def.name = "Pedra";
                def.Width = 1;
                def.Height = 1;
            });
            rig.session.world.chaosState = c.state;
            const ovira::Item item = ovira::test::makeItem(c.index, static_cast<int16_t>(c.level));
            if (fromBox) {
                rig.session.world.chaosBox[2] = item;
                rig.ui.holdItem(rig.ui.worldLife.npcVisit.heldChaos, ovira::client::kMoveChaosBox, 2);
            } else {
                rig.session.world.inventory[20] = item;
                rig.ui.holdItem(rig.ui.mapLife.heldInventory, ovira::client::kMoveInventory, 20);
            }
            rig.frame(mixCellX(12), mixCellY(12));
            EXPECT_EQ(rig.solidCells(kBoxTakes), c.colour == kBoxTakes ? 1u : 0u);
            EXPECT_EQ(rig.solidCells(kBoxRefuses), c.colour == kBoxRefuses ? 1u : 0u);
        }
    }
}

}  // namespace
