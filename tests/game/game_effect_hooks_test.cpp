// The game's effect services and the hooks it puts into the effect list:
// joints started with their owner's place, joints an effect asks for, and
// the hit reports of the local player's effects as the server receives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "support/bytes.h"
#include "support/jogo_teste.h"

namespace ovira {
namespace {

using client::Actor;
using client::EffectRequest;
using client::Game;
using test::GameRig;

constexpr uint8_t kHeroTileX = 120, kHeroTileY = 130;

struct World {
    GameRig rig;
    Game& g = rig.game;

    bool enter() {
        if (!rig.enterFlatWorld(kHeroTileX, kHeroTileY)) return false;
        rig.blankSkills();
        return true;
    }
    // An actor placed by hand, in the actor list once a step has run.
    void place(uint32_t id, int32_t kind, int32_t tileX, int32_t tileY) {
        test::putInView(g, test::actorOnTile(id, kind, tileX, tileY));
        rig.steps(1);
    }
    // An effect of the local player, started the way the game starts them,
    // with the cast serial it is stamped with.
    int heroEffect(int32_t type, gfx::V3 at, uint8_t serial, int32_t skillSlot) {
        EffectRequest r;
        r.type = type;
        r.position = at;
        r.owner = r.heroId = static_cast<int32_t>(rig.session.world.heroId);
        r.castSerial = serial;
        r.value = skillSlot;
        return g.startEffect(r);
    }
    std::vector<std::string> areaHits() {
        rig.steps(1);
        std::vector<std::string> out;
        for (const auto& f : rig.framesWithHead(0x1D)) out.push_back(test::toHex(f));
        return out;
    }
};

TEST(EffectServices, AJointCarriesItsOwnersPlaceOrNone) {
    GameRig rig;
    Game& g = rig.game;
    Actor owner = test::actorOnTile(12, client::kActorPlayer, 30, 40);
    owner.facing = 45;
    g.actors[12] = owner;

    // Owner 0 is no owner: the orbiting flare circles its start point's goal.
    const int none = g.createJoint(268, 0, {1, 2, 3}, {7, 8, 9}, 0, 10, {}, 0, 0, 0);
    ASSERT_GE(none, 0);
    EXPECT_EQ(g.jointList.slots[size_t(none)].target, -1);
    EXPECT_EQ(g.jointList.slots[size_t(none)].targetPos, gfx::V3{});  // the owner's place, none

    const int owned = g.createJoint(268, 0, {1, 2, 3}, {7, 8, 9}, 12, 10, {}, 0, 0, 0);
    ASSERT_GE(owned, 0);
    EXPECT_EQ(g.jointList.slots[size_t(owned)].target, 12);
    EXPECT_EQ(g.jointList.slots[size_t(owned)].targetPos, (gfx::V3{3050, 4050, 0}));

    // The owner's bolt strikes from its hand; without a model that is its
    // own position. Another bolt keeps its goal.
    const int bolt = g.createJoint(1556, 2, {}, {}, 12, 10, {}, 0, 0, 0);
    ASSERT_GE(bolt, 0);
    EXPECT_EQ(g.jointList.slots[size_t(bolt)].targetPos, (gfx::V3{3050, 4050, 0}));
    const int other = g.createJoint(1556, 1, {}, {}, 12, 10, {}, 0, 0, 0);
    ASSERT_GE(other, 0);
    EXPECT_EQ(g.jointList.slots[size_t(other)].targetPos, gfx::V3{});

    EXPECT_EQ(g.createJoint(1453, 0, {}, {}, 12, 10, {}, 0, 0, 0), -1);
    EXPECT_EQ(g.statistics.jointsStarted, 4);
}

TEST(EffectServices, AJointAnEffectAsksForTakesTheEffectsPlaceEvenAfterItEnded) {
    GameRig rig;
    Game& g = rig.game;
    g.hookEffects();
    ASSERT_TRUE(g.effectList.createJoint);
    gfx::effects::Effect& slot7 = g.effectList.slots[7];
    slot7.live = false;
    slot7.position = {100, 200, 300};
    slot7.colour = {0.2f, 0.3f, 0.4f};

    gfx::effects::JointCall call;
    call.kind = 1551;  // a flare in its owner's colour
    call.effectSlot = 7;
    call.width = 5;
    const int slot = g.effectList.createJoint(call);
    ASSERT_GE(slot, 0);
    const gfx::effects::Joint& j = g.jointList.slots[size_t(slot)];
    EXPECT_TRUE(j.ownerIsEffect);
    EXPECT_EQ(j.target, 7);
    EXPECT_EQ(j.color, (gfx::V3{0.2f, 0.3f, 0.4f}));

    // An actor owner, even actor 0, wins over the effect.
    call.ownerActor = 0;
    const int byActor = g.effectList.createJoint(call);
    ASSERT_GE(byActor, 0);
    EXPECT_FALSE(g.jointList.slots[size_t(byActor)].ownerIsEffect);
    EXPECT_EQ(g.jointList.slots[size_t(byActor)].target, 0);
    EXPECT_EQ(g.jointList.slots[size_t(byActor)].color, (gfx::V3{1, 1, 1}));
}

TEST(EffectServices, AHitReportCarriesTheSerialOfItsOwnEffect) {
    World w;
    ASSERT_TRUE(w.enter());
    w.g.hookEffects();
    w.rig.session.world.skills.push_back({3, 9, 1});
    w.place(0x0123, client::kActorMonster, kHeroTileX + 2, kHeroTileY);
    const gfx::V3 at{12250, 13050, 0};

    // The burst (244) reports its hits at once, stamped with serial 0x21.
    const int first = w.heroEffect(244, at, 0x21, 3);
    ASSERT_EQ(first, 0);
    EXPECT_EQ(w.areaHits(), (std::vector<std::string>{"C1 0B 1D 09 7A 82 21 01 01 23 00"}));
    w.g.effectList.slots[0].live = false;

    // A sweep (1512) takes no serial of its own: reusing slot 0 it reports 0,
    // never the burst's 0x21.
    const int second = w.heroEffect(1512, at, 0x30, 3);
    ASSERT_EQ(second, 0);
    const std::vector<std::string> hits = w.areaHits();
    ASSERT_GT(hits.size(), 1u);
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_EQ(hits[i].substr(18, 2), "00") << hits[i];
}

// The storm an effect of the local player starts sweeps around its point
// and reports what it sweeps over with the serial of the cast, not with
// whatever its slot held before.
TEST(EffectServices, TheHerosStormReportsItsHitsWithTheSerialOfItsCast) {
    World w;
    ASSERT_TRUE(w.enter());
    w.g.hookEffects();
    w.rig.session.world.skills.push_back({3, 9, 1});
    w.g.jointList.slots[0].aux = 0x66;  // left by an earlier joint
    w.g.castSerial = 0x2B;
    gfx::effects::JointCall storm;
    storm.kind = 1564;
    storm.pos = storm.targetPos = {12050, 13050, 100};
    storm.width = 150;
    storm.param1 = 0;  // no locked target
    storm.param2 = 3;  // the skill slot
    storm.ownerActor = static_cast<int32_t>(w.rig.session.world.heroId);
    const int slot = w.g.effectList.createJoint(storm);
    ASSERT_EQ(slot, 0);
    // A monster on the tile where the sweep begins, 180 from its centre.
    const gfx::V3 head = w.g.jointList.slots[0].head;
    const auto tileX = static_cast<int32_t>(head.x / 100), tileY = static_cast<int32_t>(head.y / 100);
    w.place(0x0123, client::kActorMonster, tileX, tileY);
    w.rig.framesWithHead(0x1D);  // nothing before the storm steps

    w.g.jointList.tick(w.g.jointEnv());
    const std::vector<std::string> hits = w.areaHits();
    ASSERT_FALSE(hits.empty());
    const std::string first = "C1 0B 1D 09 " + test::toHex(std::vector<uint8_t>{uint8_t(tileX), uint8_t(tileY)}) +
                              " 2B 01 01 23 00";
    EXPECT_EQ(hits[0], first);
    for (const std::string& h : hits) EXPECT_EQ(h.substr(18, 2), "2B") << h;
}

TEST(EffectServices, AHitReportNeedsATargetAndGroundThatTakesIt) {
    World w;
    ASSERT_TRUE(w.enter());
    w.place(0x0123, client::kActorMonster, kHeroTileX + 2, kHeroTileY);
    gfx::effects::Effect e;
    e.serial = 5;
    // Out of reach: nothing chosen, nothing sent.
    EXPECT_FALSE(w.g.sendAreaHit(e, {5000, 5000, 0}, 300, false));
    // A player is no target outside the siege unless it is the locked one.
    w.place(0x0200, client::kActorPlayer, kHeroTileX - 2, kHeroTileY);
    EXPECT_FALSE(w.g.sendAreaHit(e, {11850, 13050, 0}, 100, false));
    e.arg0 = 0x0200;
    EXPECT_TRUE(w.g.sendAreaHit(e, {11850, 13050, 0}, 100, true));
    EXPECT_EQ(w.areaHits(), (std::vector<std::string>{"C1 0B 1D 00 76 82 05 01 02 00 01"}));

    // A staff character sends nothing, yet the hit counts.
    w.g.selectedCharacter = "xholvanx";
    EXPECT_TRUE(w.g.sendAreaHit(e, {11850, 13050, 0}, 100, false));
    EXPECT_EQ(w.areaHits().size(), 1u);
}

}  // namespace
}  // namespace ovira
