// The per-step effect rules of monster models: what each model type asks
// for, and how many draws of the shared generator it takes (the game's
// sequence depends on both).
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "gfx/effects/monster_fx.h"
#include "scripted_draws.h"

namespace {

using namespace ovira::gfx::monsterfx;
using ovira::gfx::V3;

using Draws = ovira::test::ScriptedDraws;

TickInput tickInput(int32_t type, int32_t action = 0, float frame = 0) {
    TickInput in;
    in.modelType = type;
    in.action = action;
    in.frame = frame;
    in.flicker = 0.5f;
    in.map = 1;
    return in;
}

// For points given by bone number. The name must be empty because a point can also be given by
// name, as bossEyes does with bone -1. A bone of -1 with no name is a point on no numbered bone.
void expectTickAt(const At& at, int32_t bone, V3 offset) {
    EXPECT_EQ(at.bone, bone);
    EXPECT_TRUE(at.boneName.empty());
    EXPECT_FLOAT_EQ(at.offset.x, offset.x);
    EXPECT_FLOAT_EQ(at.offset.y, offset.y);
    EXPECT_FLOAT_EQ(at.offset.z, offset.z);
}

TEST(MonsterTickRules, WhatEachModelTypeAddsAndHowManyDrawsItTakes) {
    // Rows fill this by position, and the last seven fields share one type, so swapping two of
    // them still compiles and checks the wrong list. The lights column is compared with out.glows
    // and marks with out.groundMarks.
    struct Case {
        const char* name;
        TickInput in;
        std::vector<int> draws;
        size_t drawsUsed, particles, joints, lights, attachments, marks, sounds;
    };
    // Dying is not one common switch: 322 falls silent and takes no draw, while 339 loses its
    // sparks but keeps its attachment.
    TickInput dying322 = tickInput(322);
    dying322.dying = true;
    TickInput dying339 = tickInput(339);
    dying339.dying = true;
    // Kinds 1 and 2 at the same model show that 330 reacts to the value 2, not to just any nonzero
    // kind. For 352 below, the value that counts is 1.
    TickInput kind1At330 = tickInput(330);
    kind1At330.effectKind = 1;
    TickInput kind2At330 = tickInput(330);
    kind2At330.effectKind = 2;
    // Both inputs have 40 bones, so only the frame can decide: 11.9 still gives 20 particles for
    // 20 draws, 12.0 gives none. The upper end of the window is exclusive.
    TickInput late351 = tickInput(351, 6, 12.0f);
    late351.boneCount = 40;
    TickInput early351 = tickInput(351, 6, 11.9f);
    early351.boneCount = 40;
    // Frame 5 is below the limit of 12, so the missing bones alone stop the rule, before it draws.
    // Model 330 differs: without bones it still takes 10 draws and adds 10 particles.
    TickInput boneless351 = tickInput(351, 6, 5);
    TickInput kind1At352 = tickInput(352);
    kind1At352.effectKind = 1;
    // The odd time matters: the web has 38 particles at 1001 ms and 40 at 1002 ms, and it takes no
    // draw at either.
    TickInput web = tickInput(363);
    web.monster = 63;
    web.timeMs = 1001;
    // A copy, so that only the parity of the millisecond differs between the two rows.
    TickInput evenWeb = web;
    evenWeb.timeMs = 1002;
    // The same model without monster 63 gets no web. Walking (action 2), it expects three
    // particles and two draws, where the action 0 input of the web test expects two particles.
    TickInput other363 = tickInput(363, 2);
    other363.timeMs = 1001;
    // Draws past the end of a script still count: 324 has an empty script and uses 60, three for
    // each of 20 particles. Many rules open with a gate draw and stop there if it fails. For 367,
    // 10 is a multiple of 5, so two more draws follow and a mark is added; 11 ends the rule after
    // one draw. The twelve draws of 482 form four groups of three, and its two particles match the
    // odd third draws, 1 and 3.
    const Case cases[] = {
        {"319 inside its window, even draw", tickInput(319, 1, 22), {4}, 1, 1, 0, 0, 0, 0, 0},
        {"319 inside its window, odd draw", tickInput(319, 2, 5.5f), {3}, 1, 0, 0, 0, 0, 0, 0},
        {"319 between its windows draws nothing", tickInput(319, 2, 4), {}, 0, 0, 0, 0, 0, 0, 0},
        {"322 alive, draw a multiple of 4", tickInput(322), {8}, 4, 1, 0, 0, 0, 0, 0},
        {"322 alive, draw not a multiple of 4", tickInput(322), {9}, 1, 0, 0, 0, 0, 0, 0},
        {"322 dying adds and draws nothing", dying322, {}, 0, 0, 0, 0, 0, 0, 0},
        {"339 dying keeps its glow", dying339, {}, 0, 0, 0, 0, 1, 0, 0},
        {"324 burst frame", tickInput(324, 6, 8.5f), {}, 60, 20, 0, 0, 0, 0, 0},
        {"324 after the burst frame", tickInput(324, 6, 9.0f), {}, 0, 0, 0, 0, 0, 0, 0},
        {"330 without effect kind 2", kind1At330, {}, 0, 0, 0, 0, 0, 0, 0},
        {"330 with effect kind 2, no bones", kind2At330, {}, 10, 10, 0, 1, 0, 0, 0},
        {"331 draw a multiple of 4", tickInput(331), {12}, 1, 1, 0, 0, 0, 0, 0},
        {"348 odd draw", tickInput(348), {7}, 1, 0, 0, 0, 0, 0, 0},
        {"351 casting (action 8)", tickInput(351, 8), {}, 0, 2, 0, 0, 0, 0, 0},
        {"351 action 6 at frame 12.0", late351, {}, 0, 0, 0, 0, 0, 0, 0},
        {"351 action 6 at frame 11.9", early351, {}, 20, 20, 0, 0, 0, 0, 0},
        {"351 action 6 without bones", boneless351, {}, 0, 0, 0, 0, 0, 0, 0},
        {"352 without effect kind 1", tickInput(352), {}, 0, 0, 0, 0, 0, 0, 0},
        {"352 with effect kind 1", kind1At352, {4}, 4, 1, 0, 0, 0, 0, 0},
        {"360 walking", tickInput(360, 2), {}, 2, 1, 0, 0, 0, 0, 0},
        {"407 standing", tickInput(407, 0), {}, 0, 0, 0, 0, 0, 0, 0},
        {"363 monster 63 at an odd millisecond", web, {}, 0, 38, 0, 1, 0, 0, 0},
        {"363 monster 63 at an even millisecond", evenWeb, {}, 0, 40, 0, 1, 0, 0, 0},
        {"363 another actor, walking", other363, {}, 2, 3, 0, 0, 0, 0, 0},
        {"367 draw a multiple of 5", tickInput(367), {10, 20, 0}, 3, 0, 0, 0, 0, 1, 0},
        {"367 other draw", tickInput(367), {11}, 1, 0, 0, 0, 0, 0, 0},
        {"370 always its chain", tickInput(370), {}, 0, 0, 14, 0, 0, 0, 0},
        {"443 outside the flame frames", tickInput(443, 1, 5), {}, 0, 0, 0, 1, 0, 0, 0},
        {"443 action 0 at frame 5.5", tickInput(443, 0, 5.5f), {}, 8, 4, 4, 1, 0, 0, 1},
        {"443 action 0 at frame 8", tickInput(443, 0, 8), {}, 0, 0, 0, 1, 0, 0, 1},
        {"448 draw a multiple of 256", tickInput(448), {512}, 1, 0, 0, 0, 0, 0, 1},
        {"448 other draw", tickInput(448), {511}, 1, 0, 0, 0, 0, 0, 0},
        {"453 draw a multiple of 64", tickInput(453), {64}, 1, 0, 0, 0, 0, 0, 1},
        {"482 outside action 0", tickInput(482, 1), {}, 0, 0, 0, 0, 0, 0, 0},
        {"482 action 0, odd and even flames", tickInput(482), {0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4}, 12, 2, 4, 1, 0, 0,
         0},
        {"unlisted model type", tickInput(320, 2, 8.5f), {}, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new script and a new program for each row, so that neither the draw count nor the
        // lists carry over from the row before.
        Draws draws{c.draws};
        MonsterFxProgram out;
        tickRules(c.in, draws.fn(), out);
        // A rule can add the right things and still fail here: one draw too many or too few shifts
        // every later user of the shared generator.
        EXPECT_EQ(draws.used, c.drawsUsed);
        EXPECT_EQ(out.particles.size(), c.particles);
        EXPECT_EQ(out.joints.size(), c.joints);
        EXPECT_EQ(out.glows.size(), c.lights);
        EXPECT_EQ(out.attachments.size(), c.attachments);
        EXPECT_EQ(out.groundMarks.size(), c.marks);
        EXPECT_EQ(out.sounds.size(), c.sounds);
    }
}

TEST(MonsterTickRules, Type321AddsItsOwnParticleThenTheEmberRuleWithoutAGlow) {
    // The 5 belongs to the particle of 321 itself, and the other four go to the ember rule: 8
    // passes its multiple-of-4 gate, then 64, 96 and 10 place the ember.
    Draws draws{{5, 8, 64, 96, 10}};
    MonsterFxProgram out;
    tickRules(tickInput(321, 3, 3), draws.fn(), out);
    EXPECT_EQ(draws.used, 5u);
    ASSERT_EQ(out.particles.size(), 2u);
    EXPECT_EQ(out.particles[0].type, 1497);
    EXPECT_EQ(out.particles[0].subType, 1);
    // The height is the first draw on top of 32: 5 + 32 = 37.
    expectTickAt(out.particles[0].at, 7, {0, 37, 0});
    EXPECT_EQ(out.particles[1].type, 1523);
    // The draws wrap before they are centred: 64 mod 64 - 32 = -32, 96 mod 64 - 32 = 0 and 10 - 16
    // = -6.
    expectTickAt(out.particles[1].at, -1, {-32, 0, -6});
    EXPECT_TRUE(out.particles[1].useHeading);
    EXPECT_TRUE(out.attachments.empty());
}

TEST(MonsterTickRules, Type339GlowsAndTintsItsSparksWithTheFlicker) {
    TickInput in = tickInput(339);
    in.map = 2;  // the sparks of map 2 are the other kind
    // The 0 passes the gate; the rest give the offset checked below: 40 - 32 = 8 twice, then 20 -
    // 16 = 4.
    Draws draws{{0, 40, 40, 20}};
    MonsterFxProgram out;
    tickRules(in, draws.fn(), out);
    ASSERT_EQ(out.attachments.size(), 1u);
    EXPECT_EQ(out.attachments[0].bone, 7);
    EXPECT_EQ(out.attachments[0].textureId, 1452);
    EXPECT_FLOAT_EQ(out.attachments[0].size, 1.0f);
    EXPECT_FLOAT_EQ(out.attachments[0].colour.y, 0.2f);
    ASSERT_EQ(out.particles.size(), 1u);
    // Map 2 gives 1522, where the ember of the 321 test, on map 1, is 1523.
    EXPECT_EQ(out.particles[0].type, 1522);
    expectTickAt(out.particles[0].at, -1, {8, 8, 4});
    EXPECT_FLOAT_EQ(out.particles[0].light.x, 0.5f);
    EXPECT_FLOAT_EQ(out.particles[0].light.z, 0.1f);
}

TEST(MonsterTickRules, PointsAnglesAndLightsOfTheOtherRules) {
    {
        MonsterFxProgram out;
        Draws draws{{4}};
        tickRules(tickInput(319, 0, 15), draws.fn(), out);
        ASSERT_EQ(out.particles.size(), 1u);
        expectTickAt(out.particles[0].at, 24, {0, -4, 0});
        EXPECT_TRUE(out.particles[0].groundLight);
    }
    {
        TickInput in = tickInput(330);
        in.effectKind = 2;
        in.boneCount = 7;
        // Each particle picks its bone with one draw, modulo the 7 bones: 10 mod 7 = 3 and 3 mod 7
        // = 3. The third particle draws past the script and lands on bone 0.
        Draws draws{{10, 3}};
        MonsterFxProgram out;
        tickRules(in, draws.fn(), out);
        ASSERT_EQ(out.particles.size(), 10u);
        EXPECT_EQ(out.particles[0].at.bone, 3);
        EXPECT_EQ(out.particles[1].at.bone, 3);
        EXPECT_EQ(out.particles[2].at.bone, 0);
        ASSERT_EQ(out.glows.size(), 1u);
        EXPECT_FLOAT_EQ(out.glows[0].g, 0.1f);
        EXPECT_FLOAT_EQ(out.glows[0].range, 2);
    }
    {
        MonsterFxProgram out;
        // The unnamed Draws lives until the end of this statement, which covers the whole call. A
        // test that reads the used count afterwards needs a named one.
        tickRules(tickInput(351, 4), Draws{}.fn(), out);
        ASSERT_EQ(out.particles.size(), 2u);
        EXPECT_EQ(out.particles[0].type, 1482);
        EXPECT_EQ(out.particles[0].at.bone, 20);
        EXPECT_FLOAT_EQ(out.particles[1].light.y, 0.6f);
    }
    {
        // The leading 0 counts as a multiple of 5, so the mark is made and the next two draws
        // shape it.
        Draws draws{{0, 31, 0}};
        MonsterFxProgram out;
        tickRules(tickInput(367), draws.fn(), out);
        ASSERT_EQ(out.groundMarks.size(), 1u);
        EXPECT_EQ(out.groundMarks[0].type, 1507);
        // Checked with an absolute tolerance, because EXPECT_FLOAT_EQ allows only a few units in
        // the last place and, around zero, would reject a tiny rounding rest.
        EXPECT_NEAR(out.groundMarks[0].dx, 0.0f, 1e-4f);
        EXPECT_NEAR(out.groundMarks[0].dy, -36.571429f, 1e-3f);
        EXPECT_FLOAT_EQ(out.groundMarks[0].size, 0.65f);
    }
    {
        // The first flame takes both draws: 65 + 90 = 155 for angle.x, and 31 leaves 1 over 30 for
        // angle.z.
        Draws draws{{65, 31}};
        MonsterFxProgram out;
        tickRules(tickInput(443, 0, 6), draws.fn(), out);
        ASSERT_EQ(out.joints.size(), 4u);
        EXPECT_EQ(out.joints[0].kind, 1559);
        expectTickAt(out.joints[0].from, 17, {});
        expectTickAt(out.joints[0].to, -1, {});
        EXPECT_FALSE(out.joints[0].useHeading);
        EXPECT_FLOAT_EQ(out.joints[0].angle.x, 155);
        EXPECT_FLOAT_EQ(out.joints[0].angle.z, 1);
        // The particle has the same angle.x as joint 0. The table agrees that the pair shares its
        // draws: 8 draws serve four joints and four particles.
        EXPECT_FLOAT_EQ(out.particles[0].angle.x, 155);
        EXPECT_FALSE(out.particles[0].useHeading);
        EXPECT_EQ(out.sounds, std::vector<int32_t>{160});
    }
    {
        // One group of three draws whose last is odd, which gives the single particle. Its angle.x
        // is 90 + 0, built as in the 443 block above.
        Draws draws{{0, 0, 1}};
        MonsterFxProgram out;
        tickRules(tickInput(482), draws.fn(), out);
        ASSERT_EQ(out.particles.size(), 1u);
        expectTickAt(out.particles[0].at, 37, {0, 5, 10});
        EXPECT_FLOAT_EQ(out.particles[0].angle.x, 90);
        EXPECT_FLOAT_EQ(out.particles[0].light.x, 0.25f);
        EXPECT_FLOAT_EQ(out.glows[0].g, 0.15f);
    }
}

TEST(MonsterTickRules, TheBoltWebOfMonster63AndTheTwoBoltsOfItsKin) {
    TickInput in = tickInput(363);
    in.monster = 63;
    // Even, so that the full web of 40 appears, including the two particles at indexes 38 and 39.
    in.timeMs = 4;
    MonsterFxProgram out;
    tickRules(in, Draws{}.fn(), out);
    ASSERT_EQ(out.particles.size(), 40u);
    // Pair 0 of the first list: table[0] = 5 aimed from table[2] = 33.
    const ParticleCall& first = out.particles[0];
    EXPECT_EQ(first.type, 1502);
    EXPECT_EQ(first.subType, 2);
    EXPECT_EQ(first.at.bone, 5);
    EXPECT_EQ(first.aimFrom.bone, 33);
    EXPECT_EQ(first.aimTo.bone, 5);
    EXPECT_TRUE(first.aim && first.aimLength && !first.useHeading);
    EXPECT_FLOAT_EQ(first.scale, 1.0f);
    // Pair 0 of the second list: table[0] aimed from table[13] = 11.
    EXPECT_EQ(out.particles[1].aimFrom.bone, 11);
    // The two lists are interleaved: step k puts its first-list bolt at index 2k and its
    // second-list bolt at 2k + 1, so 22 is 2 * 11. Indexes 0 to 29 hold the fifteen steps.
    EXPECT_FLOAT_EQ(out.particles[22].scale, 0.5f);  // k = 11
    // The tail and head pairs alternate: (29, 28) then (26, 25).
    EXPECT_EQ(out.particles[30].at.bone, 77);
    EXPECT_EQ(out.particles[30].aimFrom.bone, 70);
    EXPECT_EQ(out.particles[31].at.bone, 62);
    EXPECT_EQ(out.particles[31].aimFrom.bone, 55);
    EXPECT_FLOAT_EQ(out.particles[31].scale, 0.6f);
    // These last two lie beyond the 38 particles that an odd millisecond gives.
    EXPECT_EQ(out.particles[38].at.bone, 2);
    EXPECT_FLOAT_EQ(out.particles[38].scale, 1.3f);
    EXPECT_EQ(out.particles[39].subType, 3);
    EXPECT_EQ(out.particles[39].at.bone, 6);
    ASSERT_EQ(out.glows.size(), 1u);
    // The negative red is passed on as it is; a clamp to zero in the rule would break this.
    EXPECT_FLOAT_EQ(out.glows[0].r, -1.3f);

    TickInput kin = tickInput(363);
    kin.timeMs = 0;  // sin 0: f = 0.7
    MonsterFxProgram two;
    tickRules(kin, Draws{}.fn(), two);
    ASSERT_EQ(two.particles.size(), 2u);
    EXPECT_EQ(two.particles[1].at.bone, 77);
    // The same two bones as the web's first tail bolt, but without aimLength.
    EXPECT_EQ(two.particles[1].aimFrom.bone, 70);
    EXPECT_FALSE(two.particles[1].aimLength);
    // Half of f: 0.7 * 0.5 = 0.35.
    EXPECT_FLOAT_EQ(two.particles[1].light.y, 0.35f);
    EXPECT_FLOAT_EQ(two.particles[1].scale, 0.2f);
}

TEST(MonsterTickRules, ChainsSparksAndBossEyes) {
    MonsterFxProgram chains;
    monster73Chains(chains);
    ASSERT_EQ(chains.joints.size(), 4u);
    EXPECT_EQ(chains.joints[3].from.bone, 22);
    EXPECT_EQ(chains.joints[3].to.bone, 23);
    EXPECT_FLOAT_EQ(chains.joints[3].width, 20);
    EXPECT_TRUE(chains.joints[3].useHeading);

    // The first draw, 10, is shared by all sparks, and each spark then takes four: 1 + 3 * 4 = 13.
    // For the first spark 1, 2 and 3 less 10 give the offset -9, -8, -7, and 9 mod 4 bones gives
    // bone 1.
    Draws draws{{10, 1, 2, 3, 9}};
    MonsterFxProgram sparks;
    monsterSparks(69, 4, draws.fn(), sparks);
    EXPECT_EQ(draws.used, 13u);
    ASSERT_EQ(sparks.particles.size(), 3u);
    EXPECT_EQ(sparks.particles[0].type, 1478);
    EXPECT_EQ(sparks.particles[0].subType, 3);
    expectTickAt(sparks.particles[0].at, 1, {-9, -8, -7});
    EXPECT_FLOAT_EQ(sparks.particles[0].light.x, 0.48f);
    MonsterFxProgram boneless;
    // With a bone count of 0 the bone draw of 5 must not reach a modulo; the spark falls back to
    // bone 0.
    monsterSparks(69, 0, Draws{{0, 0, 0, 0, 5}}.fn(), boneless);
    EXPECT_EQ(boneless.particles[0].at.bone, 0);
    MonsterFxProgram small;
    monsterSparks(75, 0, Draws{}.fn(), small);
    ASSERT_EQ(small.particles.size(), 1u);
    EXPECT_FLOAT_EQ(small.particles[0].scale, 0.3f);

    // The first draw is the gate: 30 lets the sound through, while 31 below ends after that one
    // draw with no sound.
    Draws roar{{30, 1}};
    MonsterFxProgram eyes;
    bossEyes(400, 10, roar.fn(), eyes);
    ASSERT_EQ(eyes.attachments.size(), 2u);
    // The number in the name is the model type less 319: 400 gives 81 and 406 gives 87. The rest
    // of the name follows no common pattern, EyeRight here but LeftEye and RightEye for 406.
    EXPECT_EQ(eyes.attachments[0].boneName, "Monster81_EyeRight");
    EXPECT_EQ(eyes.attachments[0].bone, -1);
    EXPECT_FLOAT_EQ(eyes.attachments[0].size, 0.5f);
    EXPECT_EQ(eyes.sounds, std::vector<int32_t>{502});
    MonsterFxProgram quiet;
    Draws none{{31}};
    bossEyes(400, 2, none.fn(), quiet);
    EXPECT_TRUE(quiet.sounds.empty());
    EXPECT_EQ(none.used, 1u);
    MonsterFxProgram four;
    bossEyes(406, 0, Draws{}.fn(), four);
    ASSERT_EQ(four.attachments.size(), 4u);
    EXPECT_EQ(four.attachments[1].boneName, "Monster87_LeftEye");
    EXPECT_EQ(four.attachments[2].boneName, "Monster87_RightEye");
    EXPECT_FLOAT_EQ(four.attachments[2].offset.y, -2);
}

TEST(MonsterTickRules, SoundFilesOfTheIds) {
    // The file depends on id and map together: 160 names different files on maps 3 and 0, and 495
    // has one on map 31 but none on map 30. On map 31, 526 still has a file and 527 gives an empty
    // name.
    const struct {
        int32_t id, map;
        const char* file;
    } cases[] = {
        {160, 3, "Sound/nHarp.wav"},      {160, 0, "Sound/nBlackSmith.wav"}, {161, 31, "Sound/nMix.wav"},
        {495, 31, "Sound/w31/aW31.wav"},  {526, 31, "Sound/w31/mELOdeath.wav"},
        {501, 31, "Sound/w31/mLWidle1.wav"}, {495, 30, ""}, {527, 31, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ovira::gfx::npcSoundFile(c.id, c.map), c.file) << c.id << " " << c.map;
}

}  // namespace
