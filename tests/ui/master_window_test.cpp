// The master tree window on the real game: what it shows without the
// server's master data, a tree whose nodes open by their prerequisites,
// the learn and reset requests its buttons send, and its texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/quadros_servidor.h"
#include "net/sessao.h"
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
        ui.masterTree = true;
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
    EXPECT_FALSE(rig.ui.masterTree);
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
        EXPECT_EQ(rig.ui.masterSelectedNode, c.id);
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
        rig.ui.masterSelectedNode = 10;
        rig.frame();
        EXPECT_TRUE(rig.drewButtons());
        rig.press(428 + 40, 388 + 10);
        rig.press(520 + 40, 388 + 10);
        EXPECT_TRUE(rig.masterRequests(0x3A).empty()) << int(c.flags) << " " << c.points;
        // Reset only while the tree is open.
        EXPECT_EQ(rig.masterRequests(0x3C).size(), (c.flags & 1) ? 1u : 0u);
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
