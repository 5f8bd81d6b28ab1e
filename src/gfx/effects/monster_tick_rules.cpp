// The per-step effect rules of monster and NPC models. Every random draw is
// one call of the caller's generator, made in a fixed order even when its
// value goes unused, because the generator is shared with the rest of the
// game.
#include <array>
#include <cmath>
#include <utility>

#include "gfx/effects/monster_fx.h"

namespace ovira::gfx::monsterfx {

namespace {

// An empty generator yields 0 for every draw, so the tests below for a zero remainder all succeed
// and drawn offsets fall on their low end.
int tickDraw(const Random& random) { return random ? random() : 0; }

At boneAt(int32_t bone, V3 offset = {}) { return At{bone, {}, offset}; }

// x and y within 32 of the actor, z within 16, drawn in that order.
At scatterOffset(const Random& random) {
    // Separate statements pin the draw order. For draws of zero or more, x and y run from -32 to
    // 31 and z from -16 to 15: a draw of 70 gives 70 % 64 - 32 = -26.
    const float x = static_cast<float>(tickDraw(random) % 64 - 32);
    const float y = static_cast<float>(tickDraw(random) % 64 - 32);
    const float z = static_cast<float>(tickDraw(random) % 32 - 16);
    return At{-1, {}, {x, y, z}};
}

// Both ends belong to the window.
bool between(float frame, float low, float high) { return frame >= low && frame <= high; }

void addJoint(FxSet& out, int32_t kind, int32_t subType, At from, At to, float width, V3 angle, bool faceActor) {
    out.joints.push_back({kind, subType, std::move(from), std::move(to), width, angle, faceActor});
}

// Beams strung along a skeleton, turned with the actor.
template <size_t N>
void chain(FxSet& out, const std::array<std::pair<int32_t, int32_t>, N>& bones, float width) {
    for (const auto& [a, b] : bones) addJoint(out, 1556, 7, boneAt(a), boneAt(b), width, {}, true);
}

// A dying actor leaves before the generator is touched. A living one uses one draw, or four when
// the one-in-four chance passes, since scatterOffset adds three.
void sparksAtRandomOffset(const TickInput& in, const Random& random, FxSet& out, int32_t type) {
    if (in.dying) return;
    if (tickDraw(random) % 4 != 0) return;
    ParticleRequest& p = out.addParticle(type, 0, scatterOffset(random));
    if (in.modelType == 339) p.light = {in.flicker, 0.4f * in.flicker, 0.2f * in.flicker};
}

// The glowing wings and fumes of the model types 321, 322, 325 and 339.
void emberRule(const TickInput& in, const Random& random, FxSet& out) {
    const float v = in.flicker;
    // The 1 : 0.4 : 0.2 colour ratio matches the light that sparksAtRandomOffset gives this
    // model's sparks, so glow and sparks follow the same flicker.
    if (in.modelType == 339) out.addGlow(boneAt(7), 1452, 1.0f, v, 0.4f * v, 0.2f * v);
    sparksAtRandomOffset(in, random, out, in.map == 2 ? 1522 : 1523);
}

// The lightning that runs over the whole skeleton of monster 63.
void boltWeb(const TickInput& in, FxSet& out) {
    // The pair tables below hold positions in this array, not bone numbers. The pair {0, 2}
    // therefore joins bones 5 and 33, and reordering the array would rewire every bolt.
    static constexpr std::array<int32_t, 35> kBones = {5,  6,  33, 53, 35, 49, 50, 45, 46, 41, 42, 37,
                                                       38, 11, 31, 13, 27, 28, 23, 24, 19, 20, 15, 16,
                                                       54, 55, 62, 69, 70, 77, 2,  79, 81, 84, 86};
    using Pair = std::pair<int32_t, int32_t>;
    // The last four pairs repeat earlier ones with their ends swapped, {6, 5} after {5, 6} for
    // instance, so those stretches get a second bolt running the other way.
    static constexpr std::array<Pair, 15> kLeft = {
        {{0, 2}, {2, 3}, {2, 4}, {4, 5}, {5, 6}, {4, 7}, {7, 8}, {4, 9}, {9, 10}, {4, 11}, {11, 12}, {6, 5},
         {8, 7}, {10, 9}, {12, 11}}};
    static constexpr std::array<Pair, 15> kRight = {
        {{0, 13}, {13, 14}, {13, 15}, {15, 16}, {16, 17}, {15, 18}, {18, 19}, {15, 20}, {20, 21}, {15, 22},
         {22, 23}, {17, 16}, {19, 18}, {21, 20}, {23, 22}}};
    static constexpr std::array<Pair, 4> kTail = {{{29, 28}, {28, 27}, {34, 33}, {33, 30}}};
    static constexpr std::array<Pair, 4> kHead = {{{26, 25}, {25, 24}, {32, 31}, {31, 30}}};
    // The particle sits on the pair's first bone and is aimed from the second bone to the first,
    // so swapping a pair moves the bolt as well as turning it.
    const auto bolt = [&out](Pair pair, float scale) {
        addBolt(out, 2, kBones[size_t(pair.first)], kBones[size_t(pair.second)], kBones[size_t(pair.first)], scale);
    };
    // One index walks both tables, so they must keep the same length.
    for (size_t k = 0; k < kLeft.size(); ++k) {
        // Entries 11 to 14 are the swapped pairs, and they run at half scale.
        const float scale = k < 11 ? 1.0f : 0.5f;
        bolt(kLeft[k], scale);
        bolt(kRight[k], scale);
    }
    for (size_t k = 0; k < kTail.size(); ++k) {
        bolt(kTail[k], 0.6f);
        bolt(kHead[k], 0.6f);
    }
    // Two further bolts join on even milliseconds, which brings the web from 38 bolts to 40 in
    // such a step.
    if (in.timeMs % 2 == 0) {
        addBolt(out, 2, 2, 5, 2, 1.3f);
        addBolt(out, 3, 6, 5, 2, 0.5f);
    }
}

// Monster 63 takes the web and returns before the spark helpers, so it uses no draws. Other
// monsters with this model get two pulsing bolts and the sparks of their current action.
void stormRule(const TickInput& in, const Random& random, FxSet& out) {
    if (in.monster == 63) {
        boltWeb(in, out);
        out.addLight(-1.3f, -1.3f, -1.3f, 3);  // it darkens the ground around it
        return;
    }
    // The sine swings f between 0.4 and 1.0, about once every 3.1 seconds. At timeMs 785 the sine
    // is close to 1 and f is close to 1.0.
    const float f = 0.7f + 0.3f * static_cast<float>(std::sin(static_cast<double>(in.timeMs) * 0.002));
    for (const auto& [bone, from] : {std::pair{62, 55}, std::pair{77, 70}}) {
        ParticleRequest& p = addBolt(out, 1, bone, from, bone, 0.2f);
        // addBolt switches aimLength on, so it has to be cleared after the call.
        p.aimLength = false;
        p.light = {f, f / 2, f / 2};
    }
    scatterSparks(in, random, out);
    sparkBurst(in, random, out);
}

// Four flames that leap from a point to the actor's feet.
void flameFan(FxSet& out, const Random& random, const At& from, float baseTilt, bool everyFlame, V3 light) {
    // Each flame uses two draws, or three when everyFlame is false, whether or not its particle is
    // then skipped. A baseTilt of 150 gives tilts from 150 to 209 degrees.
    for (int i = 0; i < 4; ++i) {
        const float a1 = static_cast<float>(tickDraw(random) % 60) + baseTilt;
        const float a3 = static_cast<float>(tickDraw(random) % 30);
        addJoint(out, 1559, 0, from, At{}, 10, {a1, 0, a3}, false);
        // Only the particle is left out here, as the joint has already been added. When everyFlame
        // is true the test stops early and makes no draw.
        if (!everyFlame && tickDraw(random) % 2 == 0) continue;
        ParticleRequest& p = out.addParticle(1477, 0, from);
        // addParticle turns useHeading on. Clearing it goes with giving the particle the same
        // angle as its joint.
        p.useHeading = false;
        p.angle = {a1, 0, a3};
        p.light = light;
    }
}

}  // namespace

// The returned reference points into the particles vector, so callers must finish with it before
// anything else is added, because growth can move the elements.
ParticleRequest& FxSet::addParticle(int32_t type, int32_t subType, At at) {
    ParticleRequest p;
    p.type = type;
    p.subType = subType;
    p.at = std::move(at);
    p.useHeading = true;
    particles.push_back(std::move(p));
    return particles.back();
}

// As with addParticle, the reference lasts only until the next attachment is added.
Attachment& FxSet::addGlow(At at, int32_t spriteId, float size, float r, float g, float b) {
    Attachment a;
    a.bone = at.bone;
    a.boneName = std::move(at.boneName);
    a.offset = at.offset;
    a.textureId = spriteId;
    a.size = size;
    a.colour = {r, g, b};
    attachments.push_back(std::move(a));
    return attachments.back();
}

// The bolt's own position and the two ends of its aim are separate bones, so it need not sit at
// either end. The returned particle lets a caller override these settings, as stormRule does.
ParticleRequest& addBolt(FxSet& out, int32_t subType, int32_t bone, int32_t fromBone, int32_t toBone, float scale) {
    ParticleRequest& p = out.addParticle(1502, subType, boneAt(bone));
    p.useHeading = false;
    p.aim = true;
    p.aimLength = true;
    p.aimFrom = boneAt(fromBone);
    p.aimTo = boneAt(toBone);
    p.scale = scale;
    return p;
}

void scatterSparks(const TickInput& in, const Random& random, FxSet& out) {
    // No draws are made outside action 2. Inside it, x and y each land between -100 and 99, at the
    // actor's own height.
    if (in.action != 2) return;
    const float x = static_cast<float>(tickDraw(random) % 200 - 100);
    const float y = static_cast<float>(tickDraw(random) % 200 - 100);
    out.addParticle(1523, 0, At{-1, {}, {x, y, 0}}).groundLight = true;
}

void sparkBurst(const TickInput& in, const Random& random, FxSet& out) {
    // The window is one frame wide and keeps no record of having fired: each step whose frame lies
    // in it adds twenty sparks and uses sixty draws.
    if (in.action != 6 || in.frame < 8 || in.frame >= 9) return;
    for (int i = 0; i < 20; ++i) out.addParticle(1523, 1, scatterOffset(random));
}

// The model type alone picks the rule, and types without a case add nothing. Conditions are
// ordered so that a chance is drawn only after the cheaper tests pass; moving a draw forward would
// shift the sequence for every later user of the generator.
void tickRules(const TickInput& in, const Random& random, FxSet& out) {
    const float v = in.flicker;
    switch (in.modelType) {
        case 319: {
            const bool window = (in.action == 0 && between(in.frame, 15, 20)) ||
                                (in.action == 1 && between(in.frame, 20, 25)) ||
                                (in.action == 2 && (between(in.frame, 2, 3) || between(in.frame, 5, 6)));
            if (window && tickDraw(random) % 2 == 0) out.addParticle(1522, 0, boneAt(24, {0, -4, 0})).groundLight = true;
            break;
        }
        case 321:
            // This draw for the height, 32 to 63, comes ahead of those in emberRule.
            if (in.action == 3 && in.frame <= 4)
                out.addParticle(1497, 1, boneAt(7, {0, static_cast<float>(tickDraw(random) % 32 + 32), 0}));
            emberRule(in, random, out);
            break;
        case 322:
        case 325:
        case 339:
            emberRule(in, random, out);
            break;
        case 324:
            sparkBurst(in, random, out);
            break;
        case 330:
            if (in.effectKind != 2) break;
            for (int i = 0; i < 10; ++i) {
                // The draw is made before the bone count is looked at, so ten draws are used even
                // without bones, when the particle falls back to bone -1. With 20 bones, a draw of
                // 47 picks bone 7.
                const int r = tickDraw(random);
                out.addParticle(1497, 0, boneAt(in.boneCount >= 1 ? r % in.boneCount : -1));
            }
            out.addLight(v, 0.2f * v, 0, 2);
            break;
        case 331:
        case 332:
            if (tickDraw(random) % 4 == 0) out.addParticle(1522, 0, boneAt(22)).groundLight = true;
            break;
        case 348:
            if (tickDraw(random) % 2 == 0) out.addParticle(1497, 0, boneAt(2));
            break;
        case 351: {
            static constexpr std::array<std::pair<int32_t, int32_t>, 4> kCastBones = {
                {{3, 33}, {4, 20}, {8, 41}, {9, 49}}};
            // The four actions differ, so at most one entry matches and puts both particles on its
            // bone.
            for (const auto& [action, bone] : kCastBones) {
                if (in.action != action) continue;
                out.addParticle(1482, 0, boneAt(bone)).light = {0.6f, 1.0f, 0.8f};
                out.addParticle(1497, 0, boneAt(bone)).light = {1.0f, 0.6f, 1.0f};
            }
            // The bone count test guards the remainder against division by zero. Unlike model type
            // 330, a model without bones uses no draws here.
            if (in.action == 6 && in.frame < 12 && in.boneCount > 0)
                for (int i = 0; i < 20; ++i)
                    out.addParticle(1497, 0, boneAt(tickDraw(random) % in.boneCount)).light = {0.1f, 0.8f, 0.6f};
            break;
        }
        case 352:
            if (!in.dying && in.effectKind == 1 && tickDraw(random) % 4 == 0)
                out.addParticle(1523, 0, scatterOffset(random));
            break;
        case 360:
        case 361:
            // The two helpers answer to different actions, 2 and 6, so at most one of them adds
            // anything in a step.
            scatterSparks(in, random, out);
            sparkBurst(in, random, out);
            break;
        case 362:
        case 364:
        case 407:
            scatterSparks(in, random, out);
            break;
        case 363:
            stormRule(in, random, out);
            break;
        case 367:
            if (tickDraw(random) % 5 == 0) {
                // The offset goes from -10 to 10 in whole steps before scaling, which reaches
                // about 36.6 either way.
                const float x = static_cast<float>(tickDraw(random) % 21 - 10) * 3.6571429f;
                const float y = static_cast<float>(tickDraw(random) % 21 - 10) * 3.6571429f;
                out.groundMarks.push_back({x, y, 1507, 0, 0.65f});
            }
            break;
        case 370: {
            static constexpr std::array<std::pair<int32_t, int32_t>, 14> kLimbs = {
                {{2, 3}, {3, 4}, {4, 5}, {2, 10}, {10, 11}, {2, 18}, {18, 22}, {22, 23}, {23, 24}, {24, 25},
                 {18, 31}, {31, 32}, {32, 33}, {33, 34}}};
            chain(out, kLimbs, 14);
            break;
        }
        case 443:
            // The sound is queued on every step inside the window, not once per action.
            if (in.action == 0 && between(in.frame, 5, 10)) out.sounds.push_back(160);
            out.addLight(v, 0.4f * v, 0, 3);
            if (in.action == 0 && between(in.frame, 5, 6)) flameFan(out, random, boneAt(17), 150, true, {1, 1, 1});
            break;
        case 448:
            if (tickDraw(random) % 256 == 0) out.sounds.push_back(160);
            break;
        case 453:
            if (tickDraw(random) % 64 == 0) out.sounds.push_back(161);
            break;
        case 482:
            if (in.action != 0) break;
            out.addLight(0.5f * v, 0.3f * v, 0, 3);
            // With everyFlame false this always uses twelve draws, three per flame, however many
            // particles are skipped.
            flameFan(out, random, boneAt(37, {0, 5, 10}), 90, false, {0.5f * v, 0.3f * v, 0});
            break;
        default:
            break;
    }
}

void monster73Chains(FxSet& out) {
    static constexpr std::array<std::pair<int32_t, int32_t>, 4> kLinks = {{{13, 14}, {14, 15}, {15, 16}, {22, 23}}};
    chain(out, kLinks, 20);
}

// Monster 69 always uses thirteen draws, one for the shared brightness and four for each of three
// sparks. Monster 75 uses none.
void monsterSparks(int32_t monster, int32_t boneCount, const Random& random, FxSet& out) {
    if (monster == 69) {
        const float k = static_cast<float>(tickDraw(random) % 30 + 70) * 0.01f;
        for (int i = 0; i < 3; ++i) {
            // Declarators are evaluated left to right, so the order c, d, e, f is fixed. f is
            // drawn even when there are no bones and bone 0 is used instead.
            const int c = tickDraw(random), d = tickDraw(random), e = tickDraw(random), f = tickDraw(random);
            const int32_t bone = boneCount < 1 ? 0 : f % boneCount;
            const V3 offset(static_cast<float>(c % 20 - 10), static_cast<float>(d % 20 - 10),
                            static_cast<float>(e % 20 - 10));
            out.addParticle(1478, 3, boneAt(bone, offset)).light = {0.6f * k, 0.7f * k, 0.8f * k};
        }
    } else if (monster == 75) {
        out.addParticle(1497, 0, boneAt(18)).scale = 0.3f;
    }
}

void bossEyes(int32_t modelType, int32_t action, const Random& random, FxSet& out) {
    if (modelType == 400) {
        for (const char* eye : {"Monster81_EyeRight", "Monster81_EyeLeft"})
            out.addGlow(At::named(eye), 1452, 0.5f, 0.9f, 0.2f, 0.1f);
        // The chance is drawn only in actions 2 and 10, and a second draw then picks sound 501 or
        // 502.
        if ((action == 2 || action == 10) && tickDraw(random) % 15 == 0)
            out.sounds.push_back(tickDraw(random) % 2 + 501);
    } else if (modelType == 406) {
        for (const char* eye : {"Monster87_LeftEye", "Monster87_RightEye"})
            for (int i = 0; i < 2; ++i) out.addGlow(At::named(eye, {0, -2, 0}), 1452, 0.5f, 0.9f, 0.2f, 0.1f);
    }
}

}  // namespace ovira::gfx::monsterfx
