// Frames that animate the figures in view (actions, area skills, skills on
// a target, magic on several targets, marks and slides) and the monster
// skill steps: their queue, their firing by kind and the timed models.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "support/game_rig.h"
#include "support/server_frames.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using client::MskillPending;
using test::Bytes;

// The ids read differently with their bytes swapped, so a frame parsed in the wrong byte order
// finds no actor. Bit 15 is clear in all three, which leaves it free as the flag used in the skill
// test.
constexpr uint32_t kStageHero = 0x0111;
constexpr uint32_t kStageBeast = 0x0222;
constexpr uint32_t kStageRider = 0x0333;

// The hero, a monster and another player, each on its own tile; what the
// frames start is read from the game's own effect lists.
struct Stage {
    // The rig must stay declared before the reference to its game, since members are initialised
    // in the order they are declared.
    test::GameRig rig;
    Game& g = rig.game;

    Stage() {
        rig.session.world.heroId = kStageHero;
        Actor hero = test::actorOnTile(kStageHero, client::kActorPlayer, 10, 10);
        hero.isHero = true;
        g.actors[kStageHero] = hero;
        Actor beast = test::actorOnTile(kStageBeast, client::kActorMonster, 14, 10);
        beast.monsterIndex = 9;
        g.actors[kStageBeast] = beast;
        g.actors[kStageRider] = test::actorOnTile(kStageRider, client::kActorPlayer, 12, 12);
    }
    std::vector<int32_t> effects() const { return test::liveEffectTypes(g); }
    std::vector<gfx::PoolParticle> particles() const { return test::liveParticles(g); }
    std::vector<gfx::effects::Joint> joints() const { return test::liveJoints(g); }
    // A burst throws twenty sparks of particle 1477.
    size_t sparkBursts() const {
        // The division drops a remainder, so a burst with fewer than twenty sparks would count as
        // none.
        size_t sparks = 0;
        for (const gfx::PoolParticle& p : particles()) sparks += p.type == 1477 ? 1 : 0;
        return sparks / 20;
    }
    int soundsOf(const std::string& prefix) const {
        int n = 0;
        // Searching backwards from position 0 can match at the start alone, so this tests for a
        // prefix.
        for (const auto& e : g.soundEvents) n += e.path.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // Sends a frame down the same path as a received packet. The packet's type is the first byte
    // of the whole frame, not the first byte of the body, which is what tells the frames here
    // apart.
    void apply(const Bytes& body) {
        RxPacket p;
        p.bytes = test::c1Frame(body);
        p.type = p.bytes[0];
        g.applyPacket(p);
    }
    // Throws if the actor is missing, where indexing with brackets would quietly add an empty one.
    Actor& actor(uint32_t id) { return g.actors.at(id); }
    std::vector<std::string> sounds() const {
        std::vector<std::string> paths;
        for (const auto& e : g.soundEvents) paths.push_back(e.path);
        return paths;
    }
    void script(int32_t key, client::FxUnit unit) { rig.catalog.monsterSkillFx.units[key] = std::move(unit); }
};

// The delay is in milliseconds, while the game's stepClock runs in seconds.
client::FxStep soundStep(const std::string& file, int32_t delay) {
    client::FxStep s;
    s.kind = client::kFxSound;
    s.file = file;
    s.delay = delay;
    return s;
}

// The aimed tile is fixed at the hero's, (10, 10), whichever target is passed, so a monster on its
// starting tile has to turn towards -x.
proto::SkillUse beastUses(uint32_t skill, uint32_t target) {
    proto::SkillUse use;
    use.caster = kStageBeast;
    use.skill = skill;
    use.target = target;
    use.tileX = 10;
    use.tileY = 10;
    return use;
}

TEST(ActorActionFrame, ARiderOfPet420IsLeftAlone) {
    Stage s;
    Actor& rider = s.actor(kStageRider);
    rider.appearance.pet = 420;
    rider.facing = 33;
    // The destination is one tile ahead of where the rider stands. The ignored frame leaves the
    // rider on tile 12; the accepted one puts it on tile 13 at once, at x = 13 * 100 + 50 = 1350.
    rider.destX = 13;
    s.apply(Bytes().u8(0x18).u16be(kStageRider).u8(3).u8(128));
    EXPECT_EQ(rider.facing, 33);
    EXPECT_EQ(rider.tileX, 12);
    EXPECT_EQ(rider.action, -1);

    rider.appearance.pet = -1;
    rider.appearance.cls = 2;
    s.apply(Bytes().u8(0x18).u16be(kStageRider).u8(3).u8(128));
    EXPECT_EQ(rider.facing, 90);
    EXPECT_EQ(rider.tileX, 13);
    EXPECT_EQ(rider.x, 1350);
    EXPECT_EQ(rider.action, 157);
    EXPECT_EQ(rider.lastStateAction, 157);
}

TEST(AreaSkillFrame, TheHeroKeepsItsAnimation) {
    Stage s;
    Actor& hero = s.actor(kStageHero);
    hero.action = 7;
    hero.state = client::kStateStand;
    hero.hitFxKind = 4;
    hero.targetId = 5;
    // After the skill and the caster come the aimed tile and a direction byte, where 255 stands
    // for a full turn: 51 * 360 / 255 = 72 degrees. The hero's animation is left alone, but its
    // attack fields are set and its old target is dropped.
    s.apply(Bytes().u8(0x1E).u8(10).u16be(kStageHero).u8(30).u8(31).u8(51));
    EXPECT_EQ(hero.action, 7);
    EXPECT_EQ(hero.state, client::kStateStand);
    EXPECT_EQ(hero.attackCode, 10);
    EXPECT_FLOAT_EQ(hero.facing, 72.0f);
    EXPECT_EQ(hero.hitTileX, 30);
    EXPECT_EQ(hero.hitTileY, 31);
    EXPECT_EQ(hero.attackStep, 1);
    EXPECT_EQ(hero.targetId, -1);
    EXPECT_EQ(hero.hitFxKind, 0);

    // Another player plays the skill's own action.
    Actor& rider = s.actor(kStageRider);
    s.apply(Bytes().u8(0x1E).u8(10).u16be(kStageRider).u8(30).u8(31).u8(0));
    EXPECT_EQ(rider.action, 108);
    EXPECT_EQ(rider.state, client::kStateAttack);
    EXPECT_EQ(rider.attackCode, 10);
}

TEST(SkillHitFrame, ComboStartsAtTheCasterWithoutTurning) {
    Stage s;
    Actor& rider = s.actor(kStageRider);
    rider.facing = 12;
    rider.targetId = 77;
    // Skill 59 is handled apart: it starts its effect and sound at the caster and leaves facing
    // and target as they were, though the frame names the beast.
    s.apply(Bytes().u8(0x19).u8(59).u16be(kStageRider).u16be(kStageBeast));
    EXPECT_EQ(rider.facing, 12);
    EXPECT_EQ(rider.targetId, 77);
    EXPECT_EQ(s.effects(), std::vector<int32_t>{271});
    EXPECT_EQ(s.sounds(), std::vector<std::string>{"Sound/eCombo.wav"});

    // A plain skill turns the caster towards the target (+x is 90 degrees)
    // and makes it the caster's target; bit 15 of the target id is a flag.
    s.actor(kStageRider).tileY = 10;
    s.actor(kStageRider).y = 1050;
    // The rider has been moved onto the beast's row so that the direction is purely along x.
    // Unless the flag bit were removed, the target id would match no actor.
    s.apply(Bytes().u8(0x19).u8(1).u16be(kStageRider).u16be(kStageBeast | 0x8000));
    EXPECT_FLOAT_EQ(rider.facing, 90.0f);
    EXPECT_EQ(rider.targetId, int32_t(kStageBeast));
    EXPECT_EQ(rider.attackStep, 1);
    EXPECT_EQ(rider.state, client::kStateAttack);
}

TEST(MultiHitFrame, NumbersReactionsAndTheHerosLife) {
    Stage s;
    s.rig.session.world.life = 30;
    s.actor(kStageHero).lastDamage = 50;
    s.actor(kStageRider).lastDamage = 0;
    // The frame carries no damage; the numbers come from lastDamage set beforehand. The hero's 50
    // against a life of 30 stops at 0. The rider's 0 shows no damage number, and the unknown id
    // 0x7777 adds neither a number nor a particle.
    s.apply(Bytes().u8(0x1A).u16be(kStageBeast).u8(9).u8(0).u8(0).u8(3).u16be(kStageHero).u16be(kStageRider).u16be(0x7777));
    EXPECT_EQ(s.rig.session.world.life, 0);
    int numbers = 0;
    for (const auto& d : s.g.loadedMap.damageNumbers) numbers += d.alive ? 1 : 0;
    EXPECT_EQ(numbers, 1);
    ASSERT_EQ(s.particles().size(), 2u);
    EXPECT_EQ(s.particles()[0].type, 1533);
    EXPECT_EQ(s.particles()[1].subType, 2);
    EXPECT_EQ(s.actor(kStageBeast).action, 108);
    EXPECT_EQ(s.actor(kStageBeast).attackCode, 9);

    // A count past the frame's end stops at the first id that does not fit.
    s.actor(kStageHero).lastDamage = 5;
    s.rig.session.world.life = 30;
    // The count claims nine ids but just one whole id and a stray byte follow. The hero's hit
    // still applies, 30 - 5 = 25, even though the caster is unknown too.
    s.apply(Bytes().u8(0x1A).u16be(0x7777).u8(9).u8(0).u8(0).u8(9).u16be(kStageHero).u8(1));
    EXPECT_EQ(s.rig.session.world.life, 25);
}

TEST(SlideFrame, TheBouncingBodyTiltsTowardsItsSlide) {
    Stage s;
    Actor& beast = s.actor(kStageBeast);
    beast.bodyId = 239;
    // The beast slides from tile 14 to 15 along x, so just the second tilt rate is set. Its tile
    // and destination change at once, while slideX and slideSteps hold the slide itself.
    s.apply(Bytes().u8(0xD0).u16be(kStageBeast).u8(15).u8(10));
    EXPECT_EQ(beast.tiltRate[0], 0.0f);
    EXPECT_EQ(beast.tiltRate[1], 400.0f);
    EXPECT_EQ(beast.bounceVz, 20.0f);
    EXPECT_EQ(s.sparkBursts(), 1u);
    EXPECT_EQ(beast.tileX, 15);
    EXPECT_EQ(beast.destX, 15);
    EXPECT_EQ(beast.slideX, 15);
    EXPECT_EQ(beast.slideSteps, 1);

    s.apply(Bytes().u8(0xD0).u16be(kStageHero).u8(11).u8(9));
    // A slide of the hero also updates the last tile sent, so that the walk bookkeeping agrees
    // with where the server has put it. Its body gets no tilt.
    EXPECT_EQ(s.g.mapLife.walkTiles.lastSentTileX, 11);
    EXPECT_EQ(s.g.mapLife.walkTiles.lastSentTileY, 9);
    EXPECT_EQ(s.actor(kStageHero).tiltRate[1], 0.0f);
}

TEST(MarkFrames, MarkersRanksAndCastMarks) {
    Stage s;
    Bytes marks;
    marks.u8(0x65).u8(2);
    // A record is 12 bytes: four skipped, the rank, the marker, one skipped, the id with its high
    // byte first, then three more. The second record ends after 8 bytes, in the middle of the id,
    // and the rider must stay unmarked.
    marks.zeros(4).u8(9).u8(1).zeros(1).u8(kStageBeast >> 8).u8(kStageBeast & 0xFF).zeros(3);
    marks.zeros(4).u8(8).u8(1).zeros(1).u8(kStageRider >> 8);  // cut short: not applied
    s.apply(marks);
    EXPECT_EQ(s.actor(kStageBeast).marker, 1);
    EXPECT_EQ(s.actor(kStageBeast).guildRank, 9);
    EXPECT_EQ(s.actor(kStageRider).marker, -1);

    s.apply(Bytes().u8(0xBA).u16be(kStageRider).u8(0x28).u8(6));
    EXPECT_EQ(s.actor(kStageRider).castMark, 6);
}

TEST(MonsterSkill, StepsFireAtTheirTimesInQueueOrder) {
    Stage s;
    client::FxUnit unit;
    unit.action = 2;
    // The steps are deliberately out of time order. The late one must not hold back the two due at
    // 40 ms, and those two must fire in the order they were queued.
    unit.steps = {soundStep("Sound/late.wav", 80), soundStep("Sound/first.wav", 40), soundStep("Sound/second.wav", 40)};
    s.script(5, unit);
    s.g.stepClock = 1.0;
    EXPECT_TRUE(s.g.startMonsterSkill(beastUses(5, kStageHero)));
    Actor& beast = s.actor(kStageBeast);
    EXPECT_EQ(beast.action, 2);
    EXPECT_EQ(beast.state, client::kStateAttack);
    EXPECT_EQ(beast.targetId, int32_t(kStageHero));
    EXPECT_FLOAT_EQ(beast.facing, -90.0f);  // the aimed tile lies towards -x
    ASSERT_EQ(s.g.mskillQueue.size(), 3u);

    // Starting the skill just fills the queue. At the starting time nothing is due yet; at 1.05
    // the 40 ms steps are, and at 1.1 the 80 ms one.
    s.g.mskillStep();
    EXPECT_TRUE(s.sounds().empty());
    s.g.stepClock = 1.05;
    s.g.mskillStep();
    EXPECT_EQ(s.sounds(), (std::vector<std::string>{"Sound/first.wav", "Sound/second.wav"}));
    s.g.stepClock = 1.1;
    s.g.mskillStep();
    EXPECT_EQ(s.sounds().back(), "Sound/late.wav");
    EXPECT_TRUE(s.g.mskillQueue.empty());
    EXPECT_EQ(s.g.mskillSteps, 3u);
}

TEST(MonsterSkill, WithoutAScriptTheMonsterAttacksAndTheMissIsCounted) {
    Stage s;
    // False means that no script was run. The monster still attacks, so the fight goes on without
    // the scripted effects.
    EXPECT_FALSE(s.g.startMonsterSkill(beastUses(6, kStageHero)));
    EXPECT_EQ(s.g.unscriptedMonsterSkills, 1);
    EXPECT_EQ(s.actor(kStageBeast).state, client::kStateAttack);

    // A unit declared without steps changes nothing; a dead caster neither.
    Stage quiet;
    client::FxUnit none;
    none.noEffect = true;
    quiet.script(6, none);
    EXPECT_TRUE(quiet.g.startMonsterSkill(beastUses(6, kStageHero)));
    EXPECT_EQ(quiet.actor(kStageBeast).state, client::kStateStand);
    quiet.actor(kStageBeast).dead = true;
    quiet.script(7, client::FxUnit{});
    // The unit for skill 7 exists, so the false comes from the dead caster, and it is not counted
    // as a missing script.
    EXPECT_FALSE(quiet.g.startMonsterSkill(beastUses(7, kStageHero)));
    EXPECT_EQ(quiet.g.unscriptedMonsterSkills, 0);
}

TEST(MonsterSkill, TimedModelsAreCappedAndAgedInTheirOwnStep) {
    Stage s;
    // With 60 models already there, just four of the ten fit under the cap of 64; the others are
    // dropped and the older ones stay.
    s.g.mskillModels.assign(60, client::MskillModel{"Data/x.bmd", 0, 0, 0, 0, 1, 100, 0, 0});
    MskillPending many;
    many.kind = client::kFxModel;
    many.anchor = client::kFxMonster;
    many.count = 10;
    many.life = 3;
    many.casterId = kStageBeast;
    many.text = "Effect/pedra.bmd";
    s.g.mskillFire(many);
    EXPECT_EQ(s.g.mskillModels.size(), 64u);
    EXPECT_EQ(s.g.mskillModels.back().file, "Effect/pedra.bmd");
    EXPECT_EQ(s.g.mskillModels.back().x, 1450);

    // Life 1 is gone in the step that made it; life 3 is seen after two.
    s.g.mskillModels.clear();
    MskillPending brief = many;
    brief.count = 1;
    brief.life = 1;
    s.g.mskillQueue = {brief, many};
    s.g.mskillQueue[1].count = 1;
    // A step fires the queue first and ages the models afterwards, which is why a model of life 1
    // does not outlast it. The life field still reads 3 after ageing, so the time passed is kept
    // apart from it.
    s.g.mskillStep();
    ASSERT_EQ(s.g.mskillModels.size(), 1u);
    EXPECT_EQ(s.g.mskillModels[0].life, 3);
    s.g.mskillStep();
    EXPECT_EQ(s.g.mskillModels.size(), 1u);
    s.g.mskillStep();
    EXPECT_TRUE(s.g.mskillModels.empty());
}

TEST(MonsterSkill, ADeadTargetGetsCastCallsOnly) {
    Stage s;
    // Two calls of one skill, each a cast at the caster and a hit on the target. Once the target
    // is dead the casts go on, from two effects to four, while the hit sounds stay at two.
    MskillPending calls;
    calls.kind = client::kFxSkillCall;
    calls.type = 12;
    calls.anchor = client::kFxTarget;
    calls.count = 2;
    calls.casterId = kStageBeast;
    calls.targetId = kStageHero;
    // Skill 12 casts its flash (effect 1512); its hit is a blow's sound.
    s.g.mskillFire(calls);
    EXPECT_EQ(s.effects(), (std::vector<int32_t>{1512, 1512}));
    EXPECT_EQ(s.soundsOf("Sound/eShortBlow") + s.soundsOf("Sound/eBlow"), 2);

    s.actor(kStageHero).dead = true;
    s.g.mskillFire(calls);
    EXPECT_EQ(s.effects().size(), 4u);
    EXPECT_EQ(s.soundsOf("Sound/eShortBlow") + s.soundsOf("Sound/eBlow"), 2);

    // Without its caster the step does nothing but count.
    calls.casterId = 0x7777;
    s.g.mskillFire(calls);
    EXPECT_EQ(s.effects().size(), 4u);
    // The counter goes up for each step handed to mskillFire, including the one whose caster is
    // not in view.
    EXPECT_EQ(s.g.mskillSteps, 3u);
}

TEST(MonsterSkill, EffectsJointsSparksAndOtherKinds) {
    Stage s;
    MskillPending step;
    step.casterId = kStageBeast;
    step.targetId = kStageHero;
    step.kind = client::kFxEffect;
    step.type = 321;
    step.anchor = client::kFxMonster;
    step.count = 3;
    s.g.mskillFire(step);
    EXPECT_EQ(s.effects(), (std::vector<int32_t>{321, 321, 321}));

    step.kind = client::kFxJoint;
    step.type = 1556;  // a bolt the joint list takes
    step.anchor = client::kFxMonster;
    step.secondAnchor = client::kFxTarget;
    step.value = 12.5f;
    // The count is still 3 from the effect step, yet one joint appears: a joint is made once
    // whatever the count. It starts at the beast, and its target field holds the caster's id.
    s.g.mskillFire(step);
    ASSERT_EQ(s.joints().size(), 1u);
    EXPECT_EQ(s.joints()[0].kind, 1556);
    EXPECT_EQ(s.joints()[0].head.x, 1450);
    EXPECT_EQ(s.joints()[0].width, 12.5f);
    EXPECT_EQ(s.joints()[0].target, int32_t(kStageBeast));

    step.kind = client::kFxSpark;
    step.count = 2;
    s.g.mskillFire(step);
    EXPECT_EQ(s.sparkBursts(), 2u);

    // A kind outside the known ones is counted and starts nothing, so a script with such a step
    // does not break the rest.
    step.kind = 9;
    s.g.mskillFire(step);
    EXPECT_EQ(s.g.mskillSteps, 4u);
    EXPECT_EQ(s.effects().size(), 3u);
}

TEST(MonsterSkill, TheExtensionFrameNeedsItsCapability) {
    Stage s;
    client::FxUnit unit;
    unit.action = -3;
    unit.steps = {soundStep("Sound/x.wav", 0)};
    s.script(40, unit);
    const auto frame = test::extFrame(
        0x52, Bytes().u32(kStageBeast).u32(9).u32(40).u32(kStageHero).zeros(4).u16(10).u16(10).u8(3).zeros(6));
    RxPacket p;
    p.bytes = frame;
    p.type = frame[0];
    // The same packet is applied twice. Without the capability flag it is ignored; with it the
    // skill starts. Its step has a delay of 0 but still waits in the queue, since steps fire in
    // mskillStep and not while the frame is read.
    s.g.applyPacket(p);
    EXPECT_TRUE(s.g.mskillQueue.empty());
    s.rig.session.world.capabilityFlags = 0x2000;
    s.g.applyPacket(p);
    EXPECT_EQ(s.g.mskillQueue.size(), 1u);
    EXPECT_EQ(s.g.mskillQueue[0].targetId, kStageHero);
}

}  // namespace
}  // namespace ovira
