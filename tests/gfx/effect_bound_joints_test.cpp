// Joints bound to an effect: they follow their effect (never an actor that
// happens to carry the slot's number as its id), end or stay put when it
// has gone, and let go of the slot once another effect has taken it.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/effects/effect_list.h"
#include "gfx/effects/joint_list.h"

namespace ovira::gfx::effects {
namespace {

using joints::JointEnv;

Spawn spawnOf(int type, int sub, V3 pos = {3000, 4000, 200}) {
    Spawn s;
    s.type = type;
    s.subType = sub;
    s.pos = pos;
    return s;
}

// The two lists, wired as the game wires them, and a world with an actor
// under every id, far from the effects.
struct Rig {
    EffectList effects;
    JointList joints;
    const V3 actor{1000, 2000, 50};
    std::vector<int> hitSlots;
    std::vector<int> movedSlots;

    Rig() {
        effects.createJoint = [this](const JointCall& c) { return joints.create(effectJointSpec(effects, c)); };
    }

    const Effect* live(int slot) const {
        const Effect& e = effects.slots[size_t(slot)];
        return e.live ? &e : nullptr;
    }

    JointEnv env() {
        JointEnv e;
        e.objectPos = [this](int, V3& out) {
            out = actor;
            return true;
        };
        e.effectPos = [this](int slot, V3& pos, V3& point) {
            const Effect* f = live(slot);
            if (f) {
                pos = f->position;
                point = f->point;
            }
            return f != nullptr;
        };
        e.effectDir = [this](int slot, V3& out) {
            const Effect* f = live(slot);
            if (f) out = f->dir;
            return f != nullptr;
        };
        e.effectHitAt = [this](int slot, V3 pos) {
            hitSlots.push_back(slot);
            if (live(slot)) effects.slots[size_t(slot)].position = pos;
        };
        e.moveEffect = [this](int slot, V3 pos, bool) {
            movedSlots.push_back(slot);
            if (live(slot)) effects.slots[size_t(slot)].position = pos;
        };
        e.effectGeneration = [this](int slot) { return effects.slots[size_t(slot)].generation; };
        return e;
    }

    // The live joint of a kind and sub-type, or none.
    const Joint* joint(int kind, int sub) const {
        for (const Joint& j : joints.slots) {
            if (j.live && j.kind == kind && j.sub == sub) return &j;
        }
        return nullptr;
    }
};

// The effects that bind a joint to their own slot at their start. Slot 1
// holds the effect, and an unrelated actor has id 1.
struct BoundStart {
    int type, sub;
    int kind, jointSub;
    bool endsWithEffect;  // else it keeps its place when its effect has gone
};

const BoundStart kBoundStarts[] = {
    {243, 0, 1560, 5, true},   // the lasting laser of a falling stone
    {194, 6, 1522, 0, false},  // smoke behind a falling rock
    {194, 8, 1522, 0, false},
    {208, 1, 1564, 1, false},  // the trail of a rising flame
};

TEST(EffectBoundJoints, FollowTheirEffectNotTheActorWithTheSlotsNumber) {
    for (const BoundStart& row : kBoundStarts) {
        SCOPED_TRACE(testing::Message() << row.type << "/" << row.sub);
        Rig rig;
        ASSERT_EQ(rig.effects.spawn(spawnOf(228, 0)), 0);
        ASSERT_EQ(rig.effects.spawn(spawnOf(row.type, row.sub)), 1);
        const Joint* j = rig.joint(row.kind, row.jointSub);
        ASSERT_NE(j, nullptr);
        const JointEnv env = rig.env();
        for (int step = 0; step < 3; ++step) {
            rig.effects.slots[1].position += V3{10, 0, -40};
            rig.joints.tick(env);
            ASSERT_TRUE(j->live);
            EXPECT_EQ(j->head, rig.effects.slots[1].position) << step;
        }
        const V3 last = j->head;
        rig.effects.slots[1].live = false;
        rig.joints.tick(env);
        EXPECT_EQ(j->live, !row.endsWithEffect);
        if (!row.endsWithEffect) {
            EXPECT_EQ(j->head, last);
        }
    }
}

// Joints bound to an effect slot, and what they would do to another effect
// that takes the slot: follow it, strike with it or move it.
struct SlotBinding {
    const char* name;
    int kind, sub;
    int param1, param2;
};

const SlotBinding kSlotBindings[] = {
    {"laser", 1560, 5, -1, 0},
    {"smoke", 1522, 0, -1, 0},
    {"flame trail", 1564, 1, -1, 0},
    {"rings", 1552, 1, 30, 0},
    {"striking swarm", 1551, 11, -1, 1},
    {"rising wave", 1709, 18, -1, 0},
};

TEST(EffectBoundJoints, LetGoOfTheirSlotWhenAnotherEffectTakesIt) {
    for (const SlotBinding& row : kSlotBindings) {
        SCOPED_TRACE(row.name);
        Rig rig;
        ASSERT_EQ(rig.effects.spawn(spawnOf(228, 0)), 0);
        ASSERT_EQ(rig.effects.spawn(spawnOf(228, 0)), 1);
        JointCall c;
        c.kind = row.kind;
        c.sub = row.sub;
        c.pos = c.targetPos = rig.effects.slots[1].position;
        c.effectSlot = 1;
        c.width = 60;
        c.param1 = row.param1;
        c.param2 = row.param2;
        const int slot = rig.joints.create(effectJointSpec(rig.effects, c));
        ASSERT_GE(slot, 0);
        const Joint& j = rig.joints.slots[size_t(slot)];
        // Its effect ends, and another far away takes the slot before the
        // joints' next step.
        rig.effects.slots[1].live = false;
        const V3 far{9000, 9000, 900};
        ASSERT_EQ(rig.effects.spawn(spawnOf(228, 0, far)), 1);
        rig.joints.tick(rig.env());
        EXPECT_TRUE(rig.hitSlots.empty());
        EXPECT_TRUE(rig.movedSlots.empty());
        EXPECT_EQ(rig.effects.slots[1].position, far);
        EXPECT_GT(length(j.head - far), 1000.0f);
    }
}

// A rider follows its parent's slot only while its parent holds it.
TEST(EffectBoundJoints, ARiderEndsWhenAnotherEffectTakesItsParentsSlot) {
    Rig rig;
    ASSERT_EQ(rig.effects.spawn(spawnOf(228, 0)), 0);
    Spawn rider = spawnOf(258, 0);
    rider.parent = 0;
    ASSERT_EQ(rig.effects.spawn(rider), 1);
    rig.effects.slots[1].life = 100;
    rig.effects.slots[0].live = false;
    ASSERT_EQ(rig.effects.spawn(spawnOf(228, 0, {9000, 9000, 900})), 0);
    rig.effects.tickAll(TickEnv{});
    EXPECT_FALSE(rig.effects.slots[1].live);
}

}  // namespace
}  // namespace ovira::gfx::effects
