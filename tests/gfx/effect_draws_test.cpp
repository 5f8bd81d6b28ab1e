// The draw records of the live effects: which effects are seen, what model,
// sprite, light, decal and ring records each kind hands the frame, and the
// mesh passes of effect models.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/effects/effect_draws.h"

namespace {

using namespace ovira::gfx;
using namespace ovira::gfx::effects;

// With the identity as view-projection every plane is one unit from the
// origin, so an effect at x = -1 - d lies d units outside the left plane.
const M4 kView = M4::identity();

// Sets the three fields that decide how an effect is drawn; every other field keeps its Effect
// default, so each test assigns just the state it checks.
Effect live(int32_t type, int32_t subType = 0) {
    Effect e;
    e.live = true;
    e.type = type;
    e.subType = subType;
    return e;
}

// Every effect type has a model under "Skill/", but type 9.
const EffectModelFn kModels = [](int32_t type, std::string& model, std::string& texture) {
    // False means the type has no model. collectDraws must then add no record for the effect,
    // which the tests use by putting a type 9 effect beside a drawn one.
    if (type == 9) return false;
    model = "Skill/fx" + std::to_string(type) + ".bmd";
    texture = "Skill/";
    return true;
};

// Runs one collection into a fresh frame, so the record counts a test reads come from its own
// effects alone. The time in milliseconds matters to the turning rings, whose test passes 1500.
SceneFrame collect(const std::vector<Effect>& effects, const DrawEnv& env = {}, int64_t ms = 1000) {
    SceneFrame frame;
    collectDraws(effects, kView, ms, kModels, frame, env);
    return frame;
}

TEST(EffectDraws, KindsByTypeAndSubtype) {
    struct Case {
        int32_t type, subType, kind;
    };
    // The sub-type can switch a type off as well as on: 1565 draws on the ground with sub-type 1
    // but not with 0, while 1502 does so with 0 but not with 3. Matching on the type alone would
    // fail these pairs.
    const Case cases[] = {
        {9, 0, kDrawModel},          {62, 0, kDrawModel},      {194, 7, kDrawModel},      {274, 0, kDrawModel},
        {274, 1, kDrawNone},         {241, 0, kDrawJointsOnly}, {247, 0, kDrawOwnerCopy}, {1513, 0, kDrawSparkTrail},
        {1502, 3, kDrawNone},        {1502, 0, kDrawGround},   {1565, 0, kDrawNone},      {1565, 1, kDrawGround},
        {1566, 6, kDrawNone},        {1566, 7, kDrawGround},   {673, 0, kDrawModel},      {318, 0, kDrawNone},
        {188, 0, kDrawNone},
    };
    for (const Case& c : cases) EXPECT_EQ(drawKind(c.type, c.subType), c.kind) << c.type << "/" << c.subType;
}

TEST(EffectDraws, OnlyEffectsWithinReachOfTheViewAreDrawn) {
    Effect near = live(200), far = live(200), dead = live(200);
    // The left plane lies at x = -1, so this effect is 399 units outside it and the next one 401.
    // The pair brackets the reach: one is still drawn and the other is dropped, though both
    // centres are out of view.
    near.position = {-1 - 399.0f, 0, 0};
    far.position = {-1 - 401.0f, 0, 0};
    dead.live = false;
    // The drawn effect comes last, so the single record at index 0 also shows that skipped effects
    // leave no empty entry behind.
    const SceneFrame frame = collect({far, dead, near});
    ASSERT_EQ(frame.effectModels.size(), 1u);
    EXPECT_FLOAT_EQ(frame.effectModels[0].position.x, -400.0f);
}

TEST(EffectDraws, AModelTakesTheEffectsState) {
    Effect e = live(200);
    e.position = {1, 2, 3};
    e.angle = {0, 0, 45};
    e.scale = 1.5f;
    // Action 255 must not reach the draw record as it is: the record is expected to hold action 0,
    // while the fractional frame 4.5 passes through unchanged.
    e.action = 255;
    e.frame = 4.5f;
    e.colour = {0.2f, 0.4f, 0.6f};
    e.alpha = 0.7f;
    e.flags = 128;
    e.brightness = 3;
    Effect noModel = live(9);
    const SceneFrame frame = collect({e, noModel});
    ASSERT_EQ(frame.effectModels.size(), 1u);
    const EffectModelDraw& d = frame.effectModels[0];
    EXPECT_EQ(d.modelPath, "Skill/fx200.bmd");
    EXPECT_EQ(d.textureDir, "Skill/");
    EXPECT_EQ(d.action, 0);
    EXPECT_FLOAT_EQ(d.frame, 4.5f);
    EXPECT_FLOAT_EQ(d.brightLight, 3.0f);
    // The effect's own flags are combined with the plain pass flag 2, so 128 | 2 = 130. The single
    // mesh pass below carries the same value.
    EXPECT_EQ(d.renderMode, 130);
    ASSERT_EQ(d.meshPasses.size(), 1u);
    EXPECT_EQ(d.meshPasses[0].flags, 130u);
    EXPECT_FLOAT_EQ(d.meshPasses[0].colour.z, 0.6f);
}

TEST(EffectDraws, AHiddenModelHasNoPassesAndAReflectionDrawsTwice) {
    Effect hidden = live(194, 7);
    // Variant -2 hides the meshes, not the record. The model still takes its place in the frame
    // with an empty pass list, which is why three records are expected: one hidden, and two for
    // the mirrored effect.
    hidden.variant = -2;
    Effect mirrored = live(306);
    mirrored.position = {0, 0, 150};
    mirrored.point = {0, 0, 100};
    const SceneFrame frame = collect({hidden, mirrored});
    ASSERT_EQ(frame.effectModels.size(), 3u);
    EXPECT_TRUE(frame.effectModels[0].meshPasses.empty());
    EXPECT_FALSE(frame.effectModels[1].mirror);
    EXPECT_TRUE(frame.effectModels[2].mirror);
    // The effect floats 50 above its point (150 - 100). The reflection turns that height downwards
    // from a level 400 above the point: 100 + 400 - 50 = 450.
    EXPECT_FLOAT_EQ(frame.effectModels[2].position.z, 100 + 400 - 50.0f);
}

TEST(EffectDraws, AnOwnerCopyShowsTheOwnersWeaponWhileItLasts) {
    DrawEnv env;
    // Stands in for the lookup of an owner's weapon. It knows owner 12 only; for owner 13 it
    // returns false, and the copy must then be left out even though its life has not run out.
    env.ownerModel = [](int32_t id, std::string& model, std::string& folder, int32_t& level) {
        if (id != 12) return false;
        model = "Item/Blade.bmd";
        folder = "Item/";
        level = 9;
        return true;
    };
    env.ownerItemKind = [](int32_t) { return 600; };
    // The copy's light is the ground light plus the effect's colour. For blue that is 0.5 + 0.3 =
    // 0.8, the value checked below.
    env.terrainLight = [](V3) { return V3{0.5f, 0.5f, 0.5f}; };
    struct Case {
        int32_t type, life, arg2;
        uint32_t owner;
        bool drawn;
    };
    // Type 247 shows while its life is above 10, so 11 is drawn and 10 is not, and an arg2 of 1
    // hides it even at life 20. Type 242 has no such limit and is still drawn at life 1.
    const Case cases[] = {
        {247, 11, 0, 12, true}, {247, 10, 0, 12, false}, {247, 20, 1, 12, false},
        {242, 1, 0, 12, true},  {242, 5, 0, 13, false},
    };
    for (const Case& c : cases) {
        Effect e = live(c.type);
        e.life = c.life;
        e.arg2 = c.arg2;
        e.owner = c.owner;
        e.position = {10, 10, 10};
        e.angle = {30, 40, 50};
        e.yawOffset = 5;
        e.colour = {0.1f, 0.2f, 0.3f};
        const SceneFrame frame = collect({e}, env);
        ASSERT_EQ(frame.effectModels.size(), c.drawn ? 1u : 0u) << c.type << " life " << c.life;
        // An undrawn case has no record, so reading index 0 below would run past the end of the
        // vector.
        if (!c.drawn) continue;
        const EffectModelDraw& d = frame.effectModels[0];
        EXPECT_EQ(d.modelPath, "Item/Blade.bmd");
        EXPECT_EQ(d.glowModel, 600);
        EXPECT_EQ(d.glowLevel, 9);
        EXPECT_FLOAT_EQ(d.light.z, 0.8f);
        // Type 242 is raised by 100, from 10 to 110, and stands upright: its x angle becomes 0 and
        // its yaw gains the offset, 50 + 5 = 55. Type 247 keeps the effect's position and angles
        // as they are.
        EXPECT_FLOAT_EQ(d.position.z, c.type == 242 ? 110.0f : 10.0f);
        EXPECT_FLOAT_EQ(d.angles.x, c.type == 242 ? 0.0f : 30.0f);
        EXPECT_FLOAT_EQ(d.angles.z, c.type == 242 ? 55.0f : 50.0f);
    }
}

TEST(EffectDraws, ASparkTrailEndsOnTheSiegeGround) {
    Effect trail = live(1512);
    trail.velocity = {10, 0, 0};
    trail.scale = 0.5f;
    trail.colour = {1, 0.5f, 0.25f};
    // Placed after the trail in the list: a blocked trail must end its own steps only, not the
    // collection of the effects that follow it.
    Effect later = live(200);
    DrawEnv env;
    // The trail is stopped where it would reach x = 40.
    env.attrBit8At = [](V3 p) { return p.x >= 40; };
    const SceneFrame frame = collect({trail, later}, env);
    // The trail steps by its velocity from x = 0, giving sprites at 0, 10, 20 and 30; the step to
    // 40 is refused and adds nothing. There is one light fewer than there are sprites, and the
    // last light sits on the last sprite.
    ASSERT_EQ(frame.sprites.size(), 4u);
    ASSERT_EQ(frame.dynamicLights.size(), 3u);
    EXPECT_EQ(frame.sprites[0].texture, "Effect/Spark03.OZJ");
    EXPECT_FLOAT_EQ(frame.sprites[3].position.x, 30.0f);
    EXPECT_FLOAT_EQ(frame.sprites[3].size, 0.5f);
    EXPECT_FLOAT_EQ(frame.dynamicLights[2].x, 30.0f);
    EXPECT_FLOAT_EQ(frame.dynamicLights[2].range, 2.0f);
    EXPECT_FLOAT_EQ(frame.dynamicLights[2].b, 0.25f);
    EXPECT_EQ(frame.effectModels.size(), 1u);
    // Unblocked, all thirty.
    EXPECT_EQ(collect({trail}).sprites.size(), 30u);
}

TEST(EffectDraws, GroundTexturesBecomeDecals) {
    Effect crater = live(1590);
    // For this type the point holds the decal's size in units of 100, so 4.5 by 2.5 becomes 450 by
    // 250. The yaw of 70 set next must have no effect: the decal's angle stays 0.
    crater.point = {4.5f, 2.5f, 0};
    crater.angle = {0, 0, 70};
    crater.colour = {0.3f, 0.3f, 0.3f};
    Effect bolt = live(1493);
    bolt.life = 10;
    bolt.scale = 1.5f;
    bolt.angle = {0, 0, 30};
    Effect fading = bolt;
    // Same bolt near its end. At life 10 it has full colour, and at life 3 the colour has dropped
    // to 3 x 0.1 = 0.3.
    fading.life = 3;
    Effect wave = live(1706, 0);
    wave.scale = 2;
    DrawEnv env;
    env.mapNumber = 25;
    const SceneFrame frame = collect({crater, bolt, fading, wave}, env);
    // Decals come out in the order of the effects, and the checks below index them on that basis.
    ASSERT_EQ(frame.decals.size(), 4u);
    const DecalDraw& c = frame.decals[0];
    EXPECT_EQ(c.texture, "Effect/cratered.ozt");
    EXPECT_FLOAT_EQ(c.width, 450.0f);
    EXPECT_FLOAT_EQ(c.height, 250.0f);
    EXPECT_FLOAT_EQ(c.angle, 0.0f);
    EXPECT_FALSE(c.additive);
    EXPECT_FLOAT_EQ(c.heightBias, 5.0f);
    const DecalDraw& b = frame.decals[1];
    EXPECT_FLOAT_EQ(b.width, 150.0f);
    EXPECT_FLOAT_EQ(b.height, 150.0f);
    // The decal turns the opposite way to the effect's yaw, so 30 becomes -30. Its size is the
    // scale times 100, here 1.5 to 150.
    EXPECT_FLOAT_EQ(b.angle, -30.0f);
    EXPECT_FLOAT_EQ(b.color[0], 1.0f);
    EXPECT_TRUE(b.additive);
    EXPECT_NEAR(frame.decals[2].color[2], 0.3f, 1e-6f);
    // A shock wave on the sea maps follows the water.
    EXPECT_TRUE(frame.decals[3].onWater);
    // A decal that follows the water takes no lift, unlike the crater on the ground, which is
    // raised by 5.
    EXPECT_FLOAT_EQ(frame.decals[3].heightBias, 0.0f);
    EXPECT_FLOAT_EQ(frame.decals[3].width, 200.0f);
}

TEST(EffectDraws, GroundTextureSizesAndColours) {
    struct Case {
        int32_t type, subType, life;
        float size;
        V3 colour;
    };
    // The colours are a base tint times the fade f. For 1566 sub-type 2 at life 3 the tint (0.4,
    // 1, 0.6) times 0.6 gives (0.24, 0.6, 0.36). A size of 0 marks a row for which groundTexture
    // must return false.
    const Case cases[] = {
        {1566, 0, 10, 1.5f, {0.4f, 0.6f, 1}},
        {1566, 2, 3, 2.55f, {0.24f, 0.6f, 0.36f}},  // fading: f = 0.6
        {1566, 7, 35, 2.45f, {0.45f, 0.2f, 0.1f}},  // f = (40 - 35) x 0.1
        {1567, 2, 8, 5.5f, {0.8f, 0.32f, 0.16f}},   // f = 1 - 2 x 0.1
        {1567, 2, 14, 3.3f, {1, 0.4f, 0.2f}},
        {1567, 0, 20, 0, {1, 0.4f, 0.2f}},           // not drawn
    };
    for (const Case& c : cases) {
        Effect e = live(c.type, c.subType);
        e.life = c.life;
        GroundTexture g;
        // The result and the filled fields are checked separately: for the undrawn row the
        // function returns false, yet colour and texture are still compared.
        EXPECT_EQ(groundTexture(e, 0, 0, g), c.size > 0) << c.type << "/" << c.subType;
        EXPECT_NEAR(g.size, c.size, 1e-5f) << c.type << "/" << c.subType;
        EXPECT_NEAR(g.colour.x, c.colour.x, 1e-5f) << c.type << "/" << c.subType;
        EXPECT_NEAR(g.colour.y, c.colour.y, 1e-5f) << c.type << "/" << c.subType;
        EXPECT_NEAR(g.colour.z, c.colour.z, 1e-5f) << c.type << "/" << c.subType;
        EXPECT_EQ(g.texture, "Effect/Magic_Ground2.OZJ");
    }
    GroundTexture none;
    EXPECT_FALSE(groundTexture(live(200), 0, 0, none));
    // The flames flicker with the frame's random value.
    Effect flame = live(1502);
    GroundTexture g;
    ASSERT_TRUE(groundTexture(flame, 0, 3, g));
    // A random value of 3 takes green to 1.1, so the flicker may go above 1 and is not clamped
    // here.
    EXPECT_FLOAT_EQ(g.colour.y, 1.1f);
}

TEST(EffectDraws, TheMagicCircleAddsTwoTurningRings) {
    Effect circle = live(1567, 1);
    circle.life = 10;
    circle.position = {100, 50, 20};
    // The turn is a tenth of a degree per millisecond, so 1500 gives 150 degrees, one ring each
    // way.
    const SceneFrame frame = collect({circle}, {}, 1500);
    ASSERT_EQ(frame.effectQuads.size(), 2u);
    EXPECT_EQ(frame.decals.size(), 1u);
    for (const QuadBatchDraw& ring : frame.effectQuads) {
        EXPECT_EQ(ring.texture, "Effect/Magic_Circle1.jpg");
        EXPECT_TRUE(ring.depthTest);
        ASSERT_EQ(ring.quads.size(), 12u);
        // Ground corners at the inner radius, top corners 200 higher.
        const QuadBatchDraw::Quad& q = ring.quads[0];
        EXPECT_NEAR(length(q.corners[0] - circle.position), 90.0f, 1e-3f);
        EXPECT_NEAR(q.corners[2].z - circle.position.z, 200.0f, 1e-3f);
    }
    // Turned by 150 degrees and by -150 degrees.
    const V3 a = frame.effectQuads[0].quads[0].corners[0] - circle.position;
    const V3 b = frame.effectQuads[1].quads[0].corners[0] - circle.position;
    // Both corners lie 90 from the centre, so the dot product over 90 x 90 is the cosine of the
    // angle between them, cos 300 = 0.5. Rings turning the same way would give 1.
    EXPECT_NEAR(dot(a, b) / (90.0f * 90.0f), std::cos(300.0f * 3.14159265f / 180.0f), 1e-4f);
    // Another sub-type of the same type keeps the ground decal but gets no rings.
    Effect alone = live(1567, 2);
    alone.life = 14;
    const SceneFrame second = collect({alone});
    EXPECT_TRUE(second.effectQuads.empty());
    EXPECT_EQ(second.decals.size(), 1u);
}

TEST(EffectDraws, MeshPassesByType) {
    struct Case {
        int32_t type, subType, variant;
        // Flags and textures run in parallel, one entry per pass in drawing order. A texture of -1
        // means the pass names no texture of its own.
        std::vector<uint32_t> flags;
        std::vector<int32_t> textures;
        V3 lastColour;
    };
    // Its blue, 0.7, matches none of the tints in the table, so a pass that takes the light can be
    // told from one that sets its own colour.
    const V3 light{0.9f, 0.8f, 0.7f};
    // The flags are bits added together: 68 is 64 + 4, 72 is 64 + 8 and 4160 is 4096 + 64. Variant
    // 99 yields no pass for 296, and for 192 the variant itself, 7, comes back as the texture of
    // both passes.
    const Case cases[] = {
        {200, 0, 3, {2}, {-1}, light},
        {263, 0, 3, {2, 68, 72}, {-1, 1472, 1472}, {0.3f, 0.3f, 1}},
        {263, 3, 3, {68}, {1472}, {0.1f, 0.6f, 0.3f}},
        {203, 2, 3, {2}, {1704}, {0.5f, 0.5f, 1}},
        {203, 3, 3, {2}, {1704}, {0.5f, 0.5f, 1}},
        {203, 1, 3, {2}, {-1}, light},
        {203, 4, 3, {2}, {-1}, light},
        {197, 0, 3, {2}, {-1}, {1, 1, 1}},
        // 204: sub-types 3 and 4 tint deep blue.
        {204, 3, 3, {2}, {-1}, {0.1f, 0.1f, 10}},
        {204, 4, 3, {2}, {-1}, {0.1f, 0.1f, 10}},
        {204, 2, 3, {2}, {-1}, light},
        {204, 5, 3, {2}, {-1}, light},
        {263, 2, 3, {68}, {1472}, {0.1f, 0.3f, 0.6f}},
        {264, 2, 3, {68}, {1472}, {0.1f, 0.3f, 0.6f}},
        {264, 3, 3, {68}, {1472}, {0.1f, 0.6f, 0.3f}},
        {264, 1, 3, {2, 68, 72}, {-1, 1472, 1472}, {0.3f, 0.3f, 1}},
        {263, 4, 3, {2, 68, 72}, {-1, 1472, 1472}, {0.3f, 0.3f, 1}},
        // 273: sub-types 3 to 5 take their own texture on the whole model.
        {273, 3, 3, {2}, {1710}, light},
        {273, 5, 3, {2}, {1710}, light},
        {273, 2, 3, {2}, {-1}, light},
        {273, 6, 3, {2}, {-1}, light},
        {262, 0, 3, {2}, {-1}, light},
        {262, 2, 3, {2}, {-1}, light},
        {273, 4, 3, {2}, {1710}, light},
        {296, 0, 3, {2, 68}, {-1, -1}, {1, 0.2f, 0.1f}},
        {296, 0, 99, {}, {}, light},
        // 298 and 299: subtype 1 adds the glowing pass, 2 and 3 tint green.
        {298, 1, 3, {2, 68}, {-1, -1}, {1, 0.2f, 0.1f}},
        {298, 0, 3, {2}, {-1}, light},
        {299, 3, 3, {2}, {-1}, {0.5f, 1, 0.3f}},
        {299, 4, 3, {2}, {-1}, light},
        {262, 1, 3, {4160, 2}, {-1, -1}, light},
        {192, 0, 7, {2, 2}, {7, 7}, light},
    };
    for (const Case& c : cases) {
        MeshPassInput in;
        in.type = c.type;
        in.subType = c.subType;
        in.variant = c.variant;
        in.light = light;
        in.auxF = 0.25f;
        const std::vector<MeshPass> passes = meshPasses(in);
        // Stops the test on a wrong count, since the loop below indexes the expected lists by the
        // number of passes returned.
        ASSERT_EQ(passes.size(), c.flags.size()) << c.type << "/" << c.subType;
        for (size_t i = 0; i < passes.size(); ++i) {
            EXPECT_EQ(passes[i].flags, c.flags[i]) << c.type << " pass " << i;
            EXPECT_EQ(passes[i].textureId, c.textures[i]) << c.type << " pass " << i;
            // The input's auxF must reach every pass in the table as its horizontal texture shift,
            // the extra glowing passes included.
            EXPECT_FLOAT_EQ(passes[i].uvShift[0], 0.25f);
        }
        // The row without passes has no last element, and back() on an empty vector is undefined.
        if (!passes.empty()) EXPECT_FLOAT_EQ(passes.back().colour.z, c.lastColour.z) << c.type;
    }
    // The chrome sheet of 307 runs faster and half seen.
    MeshPassInput sheet;
    sheet.type = 307;
    sheet.auxF = 0.1f;
    const std::vector<MeshPass> passes = meshPasses(sheet);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[1].exceptMesh, -1);
    EXPECT_FLOAT_EQ(passes[1].alpha, 0.5f);
    // The second pass shifts five times as fast as auxF: 0.1 x 5 = 0.5. The types in the table
    // above pass auxF on unscaled.
    EXPECT_FLOAT_EQ(passes[1].uvShift[0], 0.5f);
}

}  // namespace
