// The companions' step: pets and mounts with their owners, the ravens, and
// the flags and signs some actors carry.
#include <cmath>
#include <vector>

#include "game/game.h"
#include "gfx/effects/body_rules.h"
#include "gfx/effects/pets.h"
#include "gfx/effects/ravens.h"
#include "gfx/math/skeleton.h"

namespace ovira::client {

namespace {

constexpr int32_t kStrikeMount = 191;
constexpr int32_t kStrikeAction = 3;
constexpr int32_t kStrikeWave = 1706;
constexpr int32_t kFinalBlow = 247;
// Compared with the pet in the owner's appearance; a match sets the high flag that the raven's
// flight receives.
constexpr int32_t kHorseItem = 420;
constexpr const char* kRavenModel = "Skill/DarkSpirit.bmd";
constexpr float kRavenScale = 0.7f;
// The last bone index tried for sparkles, itself included; a model with fewer bones ends the loop
// earlier.
constexpr int32_t kRavenBoneLimit = 65;

gfx::effects::AnimInfo companionAnim(const ActionInfo& info) { return {info.keyCount, info.loops, info.skipLast}; }

// Advances a companion's frame when its model's actions are known.
// False when the action wrapped or ended.
bool stepCompanionFrame(const std::vector<ActionInfo>* list, int32_t action, float& frame, float step,
                        int32_t& prevAction, float& prevFrame) {
    // Without a known action the frame stays where it is and the answer is true, so a caller
    // waiting for the action's end is not told that it ended.
    if (!list || action < 0 || size_t(action) >= list->size()) return true;
    return gfx::advanceAnimFrame(frame, step, companionAnim((*list)[size_t(action)]), action, prevAction, prevFrame);
}

}  // namespace

// For each live slot: gather the owner's state, let the slot choose its action, switch to it, fire
// the strike of that action, and only then advance the frame.
void Game::petsTick() {
    // Existing sparks are stepped before new ones are added, so a new spark takes its first step
    // on the next tick.
    gfx::stepCompanionSparks(petSparkles);
    for (gfx::PetSlot& slot : pets) {
        if (!slot.live) continue;
        const Actor* owner = findActor(slot.owner);
        if (!owner) {
            // The slot is only marked free, not erased, which keeps the loop over the slots valid.
            slot.live = false;
            continue;
        }
        gfx::PetOwner context;
        context.position = owner->position();
        context.yaw = owner->facing;
        context.action = owner->action;
        context.safeZone = inSafeZone(*owner);
        // The death motion's counter stops after 255 steps; the owner is
        // dead until the server revives it, and its mount stays faded.
        context.dying = owner->dying.step != 0 || owner->dead;
        if (slot.kind == gfx::kHelperModel) {
            // Four sparks a tick, each from four draws. The draws stand in separate statements
            // because C++ does not fix the order in which call arguments are evaluated. The sparks
            // start at the position the slot had before its update below.
            for (int i = 0; i < 4; ++i) {
                // Drawn in this order: x, y, z, then the size.
                const auto x = static_cast<uint32_t>(random());
                const auto y = static_cast<uint32_t>(random());
                const auto z = static_cast<uint32_t>(random());
                const auto size = static_cast<uint32_t>(random());
                petSparkles.push_back(gfx::newCompanionSpark(slot.position, x, y, z, size));
            }
        }
        const int32_t action = slot.update(context, mapNumber, petFollowerState);
        const std::vector<ActionInfo>* list = modelActions(slot.modelPath());
        // A negative action asks for no change. An action beyond the model's list is refused: with
        // 3 actions, 2 is taken and 3 is not. When the list is not known, the action is taken as
        // it comes.
        if (action >= 0 && action != slot.action && (!list || list->size() > size_t(action))) {
            slot.prevAction = slot.action;
            slot.prevFrame = slot.frame;
            slot.action = action;
            slot.frame = 0;
        }
        // Tested after the switch above and before the frame advances, so the strike also sees
        // frame 0 of its action. A mount faded to zero does not strike.
        if (slot.kind == kStrikeMount && slot.action == kStrikeAction && slot.alpha > 0) {
            const gfx::ZariReduvStrike strike = gfx::zariReduvStrike(slot, stepCount, [this] { return random(); });
            const gfx::V3 angle{0, 0, slot.facing};
            if (strike.wave) spawnEffect(kStrikeWave, 0, slot.position, 0, angle);
            for (const auto& point : strike.ring) spawnEffect(point.effect, 0, point.position, 0, angle);
            if (strike.shake) cameraRig.cameraKick = strike.shakeValue;
            // Only this effect carries the owner's id; the wave and the ring are spawned with
            // owner 0.
            if (strike.finalBlow) spawnEffect(kFinalBlow, 2, slot.position, owner->id, angle);
        }
        stepCompanionFrame(list, slot.action, slot.frame, slot.speed, slot.prevAction, slot.prevFrame);
    }
}

void Game::ravensTick() {
    const Actor* hero = heroActor();
    // The area is centred on the hero, or on the origin when there is none, and serves all ravens
    // of this tick.
    const gfx::GroundFrustum area =
        gfx::groundFrustum(hero ? hero->position() : gfx::V3{}, mapNumber, viewWidth(), 0);
    const std::vector<ActionInfo>* ravenActions = modelActions(kRavenModel);
    const data::BmdModel* ravenModel = loadModel(kRavenModel);
    const auto ravenWorld = [](const gfx::Raven& raven) {
        // The scale applies first, then the turn, then the move, so the raven's position itself is
        // not scaled.
        return gfx::multiply(gfx::multiply(gfx::translation(raven.position), gfx::anglesToMatrix(raven.angles)),
                             gfx::scaleMatrix(kRavenScale));
    };
    // A bone's point in the world; dummies allowed. False without the bone.
    const auto ravenBonePoint = [&](const gfx::Raven& raven, int32_t bone, gfx::V3 offset, gfx::V3& out) {
        // On failure the output point is left untouched. Callers rely on this by filling it with a
        // fallback before the call.
        if (!ravenModel || bone < 0 || size_t(bone) >= ravenModel->bones.size()) return false;
        if (raven.action < 0 || size_t(raven.action) >= ravenModel->actions.size()) return false;
        // The whole pose is computed again for each point asked for, so every further call costs a
        // full set of bone matrices.
        const std::vector<gfx::M4> bones = gfx::boneMatrices(*ravenModel, raven.action, raven.frame, {});
        if (size_t(bone) >= bones.size()) return false;
        out = gfx::transformPoint(gfx::multiply(ravenWorld(raven), bones[size_t(bone)]), offset);
        return true;
    };

    // The loop has no increment of its own: erasing gives the next raven, and the other path
    // advances at the end of the body.
    for (auto it = loadedMap.ravens.begin(); it != loadedMap.ravens.end();) {
        Actor* owner = findActor(it->first);
        if (!owner) {
            it = loadedMap.ravens.erase(it);
            continue;
        }
        RavenCompanion& companion = it->second;
        gfx::Raven& raven = companion.flight;
        gfx::raven::Owner context;
        context.position = owner->position();
        context.angles = {0, 0, owner->facing};
        context.perch = inSafeZone(*owner);
        context.high = owner->appearance.pet == kHorseItem;
        // Each bone point comes with a fallback above the owner, 150 units here and 140 for the
        // return point.
        context.perchPoint = actorBonePosition(*owner, 37, {-10, 0, 10}, owner->position() + gfx::V3{0, 0, 150});
        context.returnPoint = actorBonePosition(*owner, 42, {}, owner->position() + gfx::V3{0, 0, 140});

        // The hooks hold references to this raven and its companion, so they must not be kept
        // beyond this pass of the loop.
        gfx::raven::Hooks hooks;
        hooks.random = [this] { return random(); };
        hooks.setAction = [&raven, ravenActions](int32_t action) {
            // True is returned only when an action really starts, from frame 0. Asking for the
            // running action again does not restart it.
            if (action == raven.action || action < 0) return false;
            if (ravenActions && size_t(action) >= ravenActions->size()) return false;
            raven.prevAction = raven.action;
            raven.prevFrame = raven.frame;
            raven.action = action;
            raven.frame = 0;
            return true;
        };
        hooks.animate = [&raven, ravenActions](float step) {
            return stepCompanionFrame(ravenActions, raven.action, raven.frame, step, raven.prevAction,
                                      raven.prevFrame);
        };
        // The raven's target is the actor it was sent at: a newcomer under
        // its id is none.
        hooks.targetPosition = [this, &companion](uint32_t id, gfx::V3& out) {
            const Actor* a = id > 0 && id == companion.target.id ? resolveActor(*this, companion.target) : nullptr;
            if (!a) return false;
            out = a->position();
            return true;
        };
        hooks.stepCounter = static_cast<int32_t>(worldTicks);
        hooks.boneParticle = [&](int32_t bone) {
            // The raven's own position stands in when the bone cannot be found.
            gfx::V3 at = raven.position;
            ravenBonePoint(raven, bone, {}, at);
            particlePool.clockMs = nowMs();
            particle(1478, at, raven.angles, {0.3f, 0.4f, 0.7f}, 5, 0.65f, -1);
        };
        gfx::raven::FlyResult flight;
        gfx::raven::fly(flight, raven, context, hooks);
        if (flight.shout) playSound("Sound/DSpirit_Shout.wav", owner, 1.0f);

        // World units become tiles of 100: 12345 lies in tile 123. Rounding down keeps -50 in tile
        // -1, where a plain cast would give 0.
        const bool visible = gfx::insideGroundFrustum(area, std::floor(raven.position.x / 100.0f),
                                                      std::floor(raven.position.y / 100.0f), -20.0f);
        gfx::raven::AttackFx attack;
        gfx::raven::attackFx(attack, raven, visible, owner->z, true, [this] { return random(); });
        if (attack.sparkleParity >= 0 && ravenModel) {
            // Every second bone sparkles: parity 0 takes 0, 2, 4 up to 64, and parity 1 takes 1,
            // 3, 5 up to 65.
            for (int32_t b = attack.sparkleParity; b <= kRavenBoneLimit; b += 2) {
                if (size_t(b) >= ravenModel->bones.size()) break;
                if (ravenModel->bones[size_t(b)].dummy) continue;
                gfx::V3 at;
                if (ravenBonePoint(raven, b, {}, at)) particle(1452, at, raven.angles, {1.0f, 0.6f, 0.4f}, 6, 1.3f, -1);
            }
        }
        for (const float width : attack.beamWidths)
            createJoint(1452, 1, raven.position, raven.position, 0, width, raven.angles, -1, 0, 0);
        if (attack.strike) spawnEffect(276, 3, raven.position, 0, attack.strikeAngle);
        if (attack.diveMark) {
            gfx::V3 beak = raven.position;
            // Bone 6 exists only from 7 bones on; otherwise the mark stays at the raven's
            // position.
            if (ravenModel && ravenModel->bones.size() >= 7) ravenBonePoint(raven, 6, {50, 0, 0}, beak);
            spawnEffect(272, 0, beak, 0, raven.angles);
        }
        companion.attacking = attack.active;
        ++it;
    }

    // Flags and signs carried on a bone.
    for (auto& [id, a] : actors) {
        // Cleared first, so an actor that has lost its relation or whose model is not ready does
        // not keep showing the old flag.
        a.flagShown = false;
        if (a.relation != 4 && a.relation != 5) continue;
        if (!a.modelReady) continue;
        const bool flag = a.relation == 4;
        const gfx::V3 fallback = a.position() + gfx::V3{0, 0, 120};
        // Relation 4 hangs the flag on bone 2, relation 5 the sign on bone 20 with an offset; both
        // fall back to a point 120 units above the actor.
        a.flagPos = flag ? actorBonePosition(a, 2, {}, fallback) : actorBonePosition(a, 20, {70, -5, 0}, fallback);
        a.flagShown = true;
        const char* model = flag ? "Skill/ManyFlag.bmd" : "Skill/QoSign.bmd";
        float ignoredFrame = 0;
        int32_t ignoredAction = 0;
        // Only flagFrame lasts from tick to tick. The previous action and frame are written to
        // throwaway variables.
        stepCompanionFrame(modelActions(model), 0, a.flagFrame, 0.5f, ignoredAction, ignoredFrame);
    }
}

}  // namespace ovira::client
