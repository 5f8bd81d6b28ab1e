// What weapons, full armour sets and players start in the effect step: the
// sparkle of a full set of +10 and more, the joints, particles and sparks of
// a few special weapons, and the particles players shed by map and action.
#include <vector>

#include "data/appearance.h"
#include "game/game.h"
#include "gfx/effects/body_rules.h"
#include "gfx/effects/item_glow.h"

namespace ovira::client {

namespace {

constexpr int32_t kSparkleFlare = 1551;
constexpr int32_t kSparkleCircle = 1552;
constexpr int32_t kSparkJoint = 1559;
constexpr int32_t kSparkParticle = 1477;
// The highest pkLevel at which a weapon in the hand still starts its joint and particle requests.
// The test includes the limit, so 5 passes and 6 does not; the sparks do not ask for it.
constexpr int32_t kMostGlowPk = 5;

// The weapons whose glow starts joints, particles or sparks every step.
bool weaponWithStepFx(int32_t code) {
    // weaponTickFx skips every code missing from this list before it asks for joints, particles or
    // sparks, so a new weapon with step effects has to be added here too.
    return code == 522 || code == 523 || code == 526 || code == 536 || code == 671;
}

}  // namespace

// Splits the look into parallel arrays, where index i holds the id and the level of the same
// piece, and leaves the judgement to gfx::fullSetLevel. Only the low three bits of cls go along,
// so a cls of 9 counts as 1.
int fullSetLevelOf(const Appearance& look) {
    std::array<int, 5> ids{};
    std::array<int, 5> levels{};
    for (int i = 0; i < 5; ++i) {
        ids[size_t(i)] = look.piece(i);
        levels[size_t(i)] = look.pieceLevel(i);
    }
    return gfx::fullSetLevel(ids, levels, look.cls & 7);
}

// The rules decide from the level and the step counter, with the game's own random source, which
// parts of the sparkle start in this step; this method only carries them out. A set level below 10
// ends it before a random number is drawn.
void Game::setSparkle(Actor& a) {
    const int level = fullSetLevelOf(a.appearance);
    if (level < 10) return;
    const gfx::FullSetSparkle s =
        gfx::fullSetSparkle(level, static_cast<int>(stepCount), [this] { return random(); });
    const gfx::V3 p = a.position();
    const gfx::V3 angle{0, 0, a.facing};
    if (s.trail) createJoint(kSparkleFlare, 0, p, p, a.id, 10, angle, 0, 0, 0);
    for (int i = 0; i < s.swirls; ++i) createJoint(kSparkleFlare, 18, p, p, a.id, 20, angle, -1, i, 0);
    if (s.flare > 0) particle(kSparkleFlare, p, angle, {1, 1, 1}, 0, 0.19f, -1);
    if (s.circle) createJoint(kSparkleCircle, 7, p, p, a.id, 20, angle, 40, 1, 0);
}

void Game::weaponTickFx() {
    const gfx::RandomSource draw = [this] { return random(); };
    // Both lists live outside the loops so that their storage is reused; each is therefore cleared
    // before it is filled, or one weapon would repeat the requests of the weapon before it.
    std::vector<gfx::WeaponJointRequest> jointRequests;
    std::vector<gfx::WeaponParticleRequest> particleRequests;
    for (auto& [id, a] : actors) {
        if (a.kind != kActorPlayer || a.gone) continue;
        const bool safe = inSafeZone(a);
        const gfx::V3 fallback{a.x, a.y, a.z + 100};
        const gfx::V3 yaw{0, 0, a.facing};
        for (const ModelAttachment& part : a.parts) {
            const int32_t code = effectiveModelId(part.spec);
            if ((part.handSlot != 0 && part.handSlot != 1) || part.kind >= 0 || !weaponWithStepFx(code)) continue;
            const BackWeaponPose pose = backWeaponPose(a.appearance, part.handSlot, safe, a.action, mapNumber);
            if (!pose.visible) continue;
            // Joints and particles need the weapon in the hand. The sparks further down stand
            // outside this test, so a weapon carried on the back can still give them.
            if (pose.inHand && pkLevel(a) <= kMostGlowPk) {
                jointRequests.clear();
                gfx::weaponJointRequests(code, static_cast<double>(nowMs()), jointRequests);
                for (const gfx::WeaponJointRequest& r : jointRequests) {
                    const gfx::V3 from = actorBonePosition(a, part.bone, r.fromOffset, fallback);
                    const gfx::V3 to = actorBonePosition(a, part.bone, r.toOffset, fallback);
                    createJoint(r.kind, r.subType, from, to, r.ownerBound ? a.id : 0, r.width, yaw, -1, 0, 0);
                }
                particleRequests.clear();
                gfx::weaponParticleRequests(code, draw, particleRequests);
                for (const gfx::WeaponParticleRequest& r : particleRequests) {
                    const gfx::V3 at = actorBonePosition(a, part.bone, r.offset, fallback);
                    particle(r.type, at, r.useYaw ? yaw : r.angle, {1, 1, 1}, r.subType, r.scale, -1);
                }
            }
            const gfx::WeaponSparks sparks = gfx::weaponSparks(code, a.action, mapNumber, draw);
            if (!sparks.on) continue;
            gfx::V3 offset = sparks.offset;
            int32_t bone = part.bone;
            // Off the hand, the sparks hang from the back bone instead of the weapon's own, and
            // the pose's offset is added to theirs so that they follow the place where the weapon
            // is carried.
            if (!pose.inHand) {
                offset = offset + gfx::V3{pose.offset[0], pose.offset[1], pose.offset[2]};
                bone = kBackBone;
            }
            const gfx::V3 at = actorBonePosition(a, bone, offset, fallback);
            for (float pitch : sparks.angles) {
                const gfx::V3 angle{pitch, 0, a.facing};
                createJoint(kSparkJoint, 0, at, at, 0, 10, angle, -1, 0, 0);
                particle(kSparkParticle, at, angle, {1, 1, 1}, 0, 1.0f, -1);
            }
        }
    }
}

void Game::appearSmoke(Actor& a) {
    // The caller checks that the count is above zero, so it runs down by one per call and stops at
    // zero.
    --a.appearTicks;
    const gfx::V3 p = a.position();
    const gfx::V3 angle{0, 0, a.facing};
    // Twenty tries at one in ten give about two puffs per call, each up to 32 units off sideways
    // and 16 up or down.
    for (int i = 0; i < 20; ++i) {
        const float dx = static_cast<float>(random() % 64 - 32);
        const float dy = static_cast<float>(random() % 64 - 32);
        const float dz = static_cast<float>(random() % 32 - 16);
        if (random() % 10 == 0) particle(1523, {p.x + dx, p.y + dy, p.z + dz}, angle, {1, 1, 1}, 1, 1.0f, -1);
    }
    if (random() % 10 == 0) spawnEffect(200 + (random() & 1), 0, p, 0, angle, {-1, 0, 0});
}

void Game::playerParticles() {
    const int64_t t = nowMs();
    for (auto& [id, a] : actors) {
        if (a.exploded) continue;
        const gfx::V3 p = a.position();
        const gfx::V3 angle{0, 0, a.facing};
        // Stands before the player test, so actors of other kinds smoke as they appear too.
        if (a.appearTicks > 0) appearSmoke(a);
        if (!isPlayerLike(a)) continue;
        const data::BmdModel* model = loadModel(a.modelPath);
        // A model that did not load counts as zero bones. Every bone test below then fails, which
        // also keeps the null model from being read in the glow loop.
        const int32_t bones = model ? static_cast<int32_t>(model->bones.size()) : 0;
        // True for the first 1000 of every 10000 on the clock: 20500 leaves 500 and passes, 23000
        // leaves 3000 and does not.
        if (mapNumber == 7 && t % 10000 < 1000) {
            const int32_t bone = gfx::bloodBone(kPlayerBody);
            if (bone >= 0 && bone < bones) {
                particle(1543, actorBonePosition(a, bone, {0, 20, -10}, p), angle, {1, 1, 1}, 0, 1.0f, -1);
            }
        }
        if (mapNumber == 9) {
            for (int32_t bone : {26, 35}) {
                if ((random() & 3) == 0 && bone < bones) {
                    particle(104, actorBonePosition(a, bone, {-15, 0, 0}, p), angle, {1, 1, 1}, 0, 1.0f, -1);
                }
            }
        }
        // The glow level the server gives a figure thickens and widens the
        // sparks of its glowing pose; a level below 0 shows none.
        if ((a.action == 68 || a.action == 69) && a.glowLevel >= 0) {
            // Level 0 gives one spark per bone at scale 1.3; level 5 gives six at 1.7. With up to
            // twenty even bones, that is as many as 120 particles per figure in one call.
            const float scale = static_cast<float>(a.glowLevel) * 0.08f + 1.3f;
            for (int32_t bone = 0; bone <= 38 && bone < bones; bone += 2) {
                if (model->bones[size_t(bone)].dummy) continue;
                const gfx::V3 q = actorBonePosition(a, bone, {-15, 0, 0}, p);
                for (int32_t i = 0; i <= a.glowLevel; ++i) particle(1452, q, angle, {0.3f, 0.3f, 1.0f}, 6, scale, -1);
            }
        }
        const bool revavo = mapNumber >= 24 && mapNumber <= 29;
        const int32_t act = a.action;
        if (revavo && (act == 21 || (act >= 29 && act <= 33) || act == 75)) {
            // The offset is turned by the figure's facing, so the particle keeps to the same side
            // of the body whichever way it looks; the random scatter is added afterwards, along
            // the world's axes.
            const gfx::V3 o = gfx::transformPoint(gfx::anglesToMatrix(angle), {0, -40, 0});
            const float dx = static_cast<float>(random() % 64 - 32);
            const float dy = static_cast<float>(random() % 64 - 32);
            particle(1715, {p.x + o.x + dx, p.y + o.y + dy, p.z + o.z + 50}, angle, {0.3f, 0.3f, 0.3f}, 1, 1.0f, -1);
        }
    }
}

}  // namespace ovira::client
