// The master tree window on the real game: what it shows without the
// server's master data, a tree whose nodes open by their prerequisites,
// the learn and reset requests its buttons send, and its texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/server_frames.h"
#include "net/session.h"
#include "support/ui_rig.h"
#include "ui/ui.h"

namespace {

using ovira::gfx::Quad;
using ovira::proto::MasterNode;
using ovira::test::UiFont;
using ovira::test::UiRig;

using Frame = std::vector<uint8_t>;

constexpr uint32_t kOpenSlot = 0xFFBEBEBEu, kLockedSlot = 0xFF5A5A5Au, kLearnedSlot = 0xFFFFFFFFu;

MasterNode node(uint32_t id, uint8_t cell, uint32_t level, uint32_t required) {
    MasterNode n;
    n.number = id;
    n.tree = 1;
    n.position = cell;
    n.firstCost = 1;
    n.maxLevel = 20;
    n.requiredNode = required;
    n.currentLevel = level;
    n.effectByte2 = 3;
    n.effectValue1 = 10;
    n.effectValue2 = 12;
    n.name = "Vigor";
    return n;
}

struct MasterRig : UiRig {
    MasterRig() : UiRig(UiFont::Default) {
        EXPECT_TRUE(enterWorld());
        ui.worldLife.masterTree = true;
    }
    // The server's master data: a tree open or not, with reset offered.
    void masterData(uint8_t flags, uint32_t points, const std::vector<MasterNode>& nodes) {
        auto& w = session.world;
        w.capabilityFlags |= static_cast<uint32_t>(ovira::Capability::MasterLevel);
        ovira::proto::MasterLevel level;
        level.level = 5;
        level.points = points;
        level.levelLimit = 200;
        level.shownLevel = 400;
        level.flags = flags;
        w.apply(ovira::proto::writeMasterLevel(level));
        w.apply(ovira::proto::writeMasterTree(0, nodes));
    }
    // The requests F9 3A (learn) and F9 3C (reset) sent so far.
    std::vector<Frame> masterRequests(uint8_t code) {
        std::vector<Frame> out;
        for (const Frame& f : framesWithHead(0xF9))
            if (f.size() > 4 && f[4] == code) out.push_back(f);
        return out;
    }
    // The colour of the slot picture at a cell (tree 1), 0 when none.
    uint32_t slotColour(uint8_t cell) {
        const float x = (42.0f + 44.0f * static_cast<float>(cell & 3)) * ui.scaleX();
        const float y = (70.0f + 34.0f * static_cast<float>(cell >> 2)) * ui.scaleY();
        for (const Quad& q : list.quads()) {
            if (list.textureKeys()[static_cast<size_t>(q.texture)] == "tex:hud/slot.png" && q.x0 == x && q.y0 == y)
                return q.colour;
        }
        return 0;
    }
    bool drewButtons() {
        const auto& keys = list.textureKeys();
        return std::find(keys.begin(), keys.end(), "tex:Interface/op1_b_all.tga") != keys.end();
    }
};

TEST(MasterWindow, WithoutMasterDataOnlyTheFrameAndTheSentence) {
    MasterRig rig;
    rig.frame();
    EXPECT_GT(rig.list.count(), 0u);
    EXPECT_FALSE(rig.drewButtons());
    EXPECT_EQ(rig.slotColour(0), 0u);
    // The close button clears the flag.
    EXPECT_TRUE(rig.press(600, 24));
    EXPECT_FALSE(rig.ui.worldLife.masterTree);
}

TEST(MasterWindow, NodesOpenByTheirPrerequisitesAndLearnSendsTheNode) {
    MasterRig rig;
    // 10 learned to 10 opens 11; 12 waits for 13, which has no points; 14
    // needs a node that is not in the list, which counts as met.
    rig.masterData(1 | 4, 3,
                   {node(10, 0, 10, 0), node(11, 4, 0, 10), node(13, 1, 0, 0), node(12, 5, 0, 13), node(14, 2, 0, 99)});
    rig.frame();
    EXPECT_EQ(rig.slotColour(0), kLearnedSlot);
    EXPECT_EQ(rig.slotColour(4), kOpenSlot);
    EXPECT_EQ(rig.slotColour(5), kLockedSlot);
    EXPECT_EQ(rig.slotColour(2), kOpenSlot);

    struct Case {
        uint8_t cell;
        uint32_t id;
        size_t learnRequests;  // after pressing "Aprender"
    };
    const Case cases[] = {{4, 11, 1}, {5, 12, 1}, {2, 14, 2}};
    for (const Case& c : cases) {
        const int x = 42 + 44 * (c.cell & 3) + 10, y = 70 + 34 * (c.cell >> 2) + 10;
        rig.frame();
        EXPECT_TRUE(rig.press(x, y));
        EXPECT_EQ(rig.ui.worldLife.masterSelectedNode, c.id);
        rig.frame();
        rig.press(428 + 40, 388 + 10);
        ASSERT_EQ(rig.masterRequests(0x3A).size(), c.learnRequests) << c.id;
    }
    const Frame learn = rig.masterRequests(0x3A).back();
    EXPECT_EQ(learn, (Frame{0xC2, 0x00, 0x09, 0xF9, 0x3A, 14, 0, 0, 0}));

    rig.frame();
    EXPECT_TRUE(rig.press(520 + 40, 388 + 10));
    EXPECT_EQ(rig.masterRequests(0x3C).size(), 1u);
}

TEST(MasterWindow, AClosedTreeOrNoPointsLearnNothing) {
    struct Case {
        uint8_t flags;
        uint32_t points;
    };
    const Case cases[] = {{4, 3}, {1 | 4, 0}};
    for (const Case& c : cases) {
        MasterRig rig;
        rig.masterData(c.flags, c.points, {node(10, 0, 0, 0)});
        rig.ui.worldLife.masterSelectedNode = 10;
        rig.frame();
        EXPECT_TRUE(rig.drewButtons());
        rig.press(428 + 40, 388 + 10);
        rig.press(520 + 40, 388 + 10);
        EXPECT_TRUE(rig.masterRequests(0x3A).empty()) << int(c.flags) << " " << c.points;
        // Reset only while the tree is open.
        EXPECT_EQ(rig.masterRequests(0x3C).size(), (c.flags & 1) ? 1u : 0u);
    }
}

// Whether the frame holds, one after the other, exactly the quads of the
// expected drawing (a text as the font draws it where it should stand).
bool masterHoldsRun(const ovira::gfx::DrawList& frame, const ovira::gfx::DrawList& expected) {
    const std::vector<Quad>& all = frame.quads();
    const std::vector<Quad>& run = expected.quads();
    if (run.empty()) return false;
    const auto same = [&](const Quad& p, const Quad& q) {
        return p.x0 == q.x0 && p.y0 == q.y0 && p.x1 == q.x1 && p.y1 == q.y1 && p.colour == q.colour &&
               frame.textureKeys()[static_cast<size_t>(p.texture)] ==
                   expected.textureKeys()[static_cast<size_t>(q.texture)];
    };
    for (size_t start = 0; start + run.size() <= all.size(); ++start) {
        size_t i = 0;
        while (i < run.size() && same(all[start + i], run[i])) ++i;
        if (i == run.size()) return true;
    }
    return false;
}

// The chosen node's name, its level line under it and its effect beside
// that line, each where the panel under the tree puts it.
TEST(MasterWindow, TheChosenNodesLinesStandInThePanel) {
    MasterRig rig;
    rig.masterData(1 | 4, 3, {node(10, 0, 3, 0)});
    rig.ui.worldLife.masterSelectedNode = 10;
    rig.frame();
    const auto text = [&](float x, float y, const std::string& s, uint32_t colour, float size, bool bold) {
        ovira::gfx::DrawList expected;
        expected.clear();
        rig.font.drawText(expected, x, y, s, colour, size, false, bold);
        return expected;
    };
    EXPECT_TRUE(masterHoldsRun(rig.list, text(38.0f, 384.0f, "Vigor", 0xFF67BFDFu, 13.0f, true)));
    EXPECT_TRUE(masterHoldsRun(rig.list, text(38.0f, 402.0f, "N\xC3\xADvel 3 / 20", 0xFFE6E6E6u, 12.0f, false)));
    const std::string effect = ovira::client::masterEffectName(3) + " " + ovira::client::masterEffectValue(3, 10) +
                               "   (pr\xC3\xB3ximo: " + ovira::client::masterEffectValue(3, 12) + ")";
    EXPECT_TRUE(masterHoldsRun(rig.list, text(156.0f, 402.0f, effect, 0xFF78DC78u, 12.0f, false)));
}

// The character window takes its master layout (the master level's band
// that opens the tree) from the master data and its first flag alone.
TEST(MasterWindow, TheCharacterWindowsMasterBandFollowsTheFirstFlag) {
    struct Case {
        bool received;
        bool flags[3];
        bool band;
    };
    const Case cases[] = {
        {true, {true, false, false}, true},
        {true, {false, true, true}, false},
        {false, {true, true, true}, false},
        {true, {true, true, true}, true},
    };
    for (const Case& c : cases) {
        UiRig rig;
        ASSERT_TRUE(rig.enterWorld());
        rig.ui.worldLife.windows.character = true;
        ovira::MasterBlock& master = rig.session.world.master;
        master.received = c.received;
        for (size_t i = 0; i < 3; ++i) master.flags[i] = c.flags[i];
        rig.frame();
        size_t bands = 0;
        for (const Quad& q : rig.list.quads()) {
            bands += q.colour == 0xDC46281Eu && q.x0 == 474.0f && q.y0 == 96.0f ? 1 : 0;
        }
        EXPECT_EQ(bands, c.band ? 1u : 0u) << c.received << c.flags[0] << c.flags[1] << c.flags[2];
        if (!c.band) continue;
        // The band opens the tree.
        EXPECT_TRUE(rig.press(474 + 60, 96 + 8));
        EXPECT_TRUE(rig.ui.worldLife.masterTree);
    }
}

TEST(MasterWindow, TheTextsOfEffectsAndAnswers) {
    struct Case {
        int kind;
        int64_t value;
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {1, 5, "For\xC3\xA7" "a", "+5"},
        {6, -2, "Defesa", "-2"},
        {18, 3, "Chance de cr\xC3\xADtico", "+3%"},
        {22, 0, "Refletir dano", "+0%"},
        {23, 4, "", "+4"},
        {0, 1, "", "+1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ovira::client::masterEffectName(c.kind), c.name) << c.kind;
        EXPECT_EQ(ovira::client::masterEffectValue(c.kind, c.value), c.shown) << c.kind;
    }
    EXPECT_EQ(ovira::client::masterStatusText(3), "Pontos de master insuficientes.");
    EXPECT_EQ(ovira::client::masterStatusText(8), "Precisa do item \"Master Skill Reset\".");
    EXPECT_EQ(ovira::client::masterStatusText(9), "");
    EXPECT_EQ(ovira::client::masterStatusText(-1), "");
}

}  // namespace
