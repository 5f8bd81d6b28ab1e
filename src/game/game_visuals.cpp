// What is seen of an actor's skills, hits and death: the effect call lists,
// weapon swings and sparks, blood, the death steps, hit shocks and weapon
// trails, each started in the game's own effect lists; and the build of an
// actor's model description from the content catalog.
#include <algorithm>
#include <array>

#include "data/appearance.h"
#include "data/monster_rules.h"
#include "game/game.h"
#include "game/game_rules.h"
#include "gfx/effects/monster_fx.h"
#include "gfx/effects/skill_cast_calls.h"
#include "gfx/effects/skill_steps.h"
#include "gfx/effects/weapon_rules.h"
#include "gfx/math/skeleton.h"
#include "gfx/item_tables_y14.h"
#include "gfx/world/terrain_queries.h"

namespace ovira::client {

namespace {

// Particle calls with this id go to the map's blood list in applySkillCalls instead of to
// particle().
constexpr int32_t kBloodCall = 1508;
// Death steps a vanished body waits in the list before it is removed.
constexpr int32_t kRemovalSteps = 1;
// Effect type of a stroke thrown at another actor. It is the one swing effect for which
// swingEffects fills in a target.
constexpr int32_t kAimedSwingEffect = 311;
constexpr int32_t kBurstJoint = 1559;
constexpr int kBurstTries = 15;
constexpr float kBurstHeight = 130.0f;
constexpr double kBurstFlareSeconds = 0.35;
// Bone indices of the hands in the player skeleton. addTrailSamples starts from them too, but lets
// gfx::trailBones replace them for other bodies.
constexpr int32_t kRightHandBone = 33;
constexpr int32_t kLeftHandBone = 42;
// A mesh corner sparks when its draw is a multiple of this, so 90 passes and 91 does not;
// kMeshSparkMax then caps the sparks of one meshSparks call.
constexpr int kMeshSparkChance = 45;
constexpr int kMeshSparkMax = 20;
// Counted in calls of weaponSparkTick, not in seconds.
constexpr uint32_t kWeaponSparkPeriod = 30;
constexpr int32_t kWeaponSparkEffect = 1580;
constexpr int32_t kWeaponSparkBonus = 276;
constexpr int32_t kWeaponSparkSound = 463;
constexpr uint32_t kGlowingWeapons = 0x800;
constexpr uint32_t kGlowSuppressed = 0x4000;
constexpr int32_t kGoreEffect = 202;
constexpr int kGoreCount = 10;
// On this map skeletonShock returns at once and uses up none of the actor's shock steps.
constexpr int32_t kShockFreeMap = 30;
// Monster index whose player-like figure takes its scale from classModelScale instead of from its
// catalog row.
constexpr int32_t kCatalogHeroModel = 297;

// Both ends belong to the range: 24 and 29 pass, 23 and 30 do not.
bool revavoMap(int32_t map) { return map >= 24 && map <= 29; }

// The item model of a hand's item index; -1 for an empty hand.
int32_t handModel(int32_t itemIndex) { return itemIndex >= 0 ? itemIndex + 505 : -1; }

// Weapon models that glow on one side of the hand or the other.
int32_t sparkSide(int32_t model, int32_t otherwise) { return model >= 633 && model <= 664 ? 1 : otherwise; }

// The strokes of a swing: each arrow of a bow's fan is one stroke, with the
// kind and sound of its own arrow flag.
SwingPlan swingPlan(int32_t rightWeapon, int32_t extra, int32_t kind) {
    // Only the low byte of extra reaches the fan, so 257 gives the same fan as 1.
    const gfx::ShotFan fan = gfx::shotFan(rightWeapon, static_cast<uint8_t>(extra), kind);
    SwingPlan plan;
    for (size_t i = 0; i < fan.offsets.size(); ++i) {
        // offsets and arrowFlags run in parallel, one entry per arrow, so a fan must fill both to
        // the same length.
        const gfx::ShotKind shot = gfx::shotKind(kind, fan.arrowFlags[i]);
        plan.strokes.push_back({fan.offsets[i], shot.kind, shot.soundId, shot.missile});
    }
    plan.facingChange = fan.turn;
    plan.burst = fan.extra;
    return plan;
}

}  // namespace

// Takes model space to world space. Bone matrices stay in model space, so callers multiply this on
// the left of a bone matrix to get a world point.
gfx::M4 Game::modelTransform(const Actor& a) const { return gfx::headingMatrix(a.position(), a.facing, a.scale); }

// Blends from the previous action's frame to the current one. With no previous action it blends
// within the current action. The result is empty when the model does not load or no action is set,
// so callers must check a bone index against its size.
std::vector<gfx::M4> Game::poseBones(const Actor& a) {
    const data::BmdModel* model = loadModel(a.modelPath);
    if (!model || a.action < 0) return {};
    const int32_t from = a.prevAction >= 0 ? a.prevAction : a.action;
    return gfx::blendedBoneMatrices(*model, from, a.prevFrame, a.action, a.frame, gfx::BoneTurn{});
}

// Runs a list of calls in order, turning each into an effect, joint, sound, particle, swing or
// spark burst. target may be null; calls owned by the target then carry owner -1. Call kinds
// without a case are skipped.
void Game::applySkillCalls(Actor& actor, const std::vector<gfx::skillfx::Call>& calls, const Actor* target) {
    hookEffects();
    const Actor* hero = heroActor();
    for (const gfx::skillfx::Call& call : calls) {
        // An owner mode that is neither actor nor target leaves this null. An effect then gets
        // owner -1, scale 1 and facing 0 instead of values taken from a figure.
        const Actor* owner = call.ownerMode == gfx::skillfx::kOwnerActor ? &actor
                             : call.ownerMode == gfx::skillfx::kOwnerTarget ? target
                                                                        : nullptr;
        const int32_t ownerId = owner ? static_cast<int32_t>(owner->id) : -1;
        // Effects name their target in targetId, joints in value.
        const int32_t named = call.kind == gfx::skillfx::kCallJoint ? call.value : call.targetSlot;
        // aimAtCasterTarget wins over whatever the call itself names, and uses the actor's target
        // at the moment the call runs.
        const int32_t targetId = call.aimAtCasterTarget ? actor.targetId : named;
        // The tag is turned into a slot here, at run time. Where a tag is present, the slot
        // replaces the call's value for an effect and its extra for a joint.
        const int32_t skillSlot = call.skillTag != 0 ? slotOfSkill(call.skillTag) : -1;
        // The record of an effect, joint or particle start.
        EffectRequest r;
        r.type = call.id;
        r.subType = call.sub;
        r.position = call.pos;
        r.angles = call.angle;
        r.light = call.light;
        r.owner = ownerId;
        r.target = targetId;
        switch (call.kind) {
            case gfx::skillfx::kCallEffect:
                r.value = call.skillTag != 0 ? skillSlot : call.value;
                r.value2 = call.extra;
                r.scale = owner ? owner->scale : 1.0f;
                r.facing = owner ? owner->facing : 0.0f;
                // The hero may be absent, in which case the request carries the origin as his
                // position.
                r.heroPosition = hero ? hero->position() : gfx::V3{};
                r.castSerial = castSerial;
                r.heroId = session.world.heroId;
                startEffect(r);
                break;
            case gfx::skillfx::kCallJoint:
                r.endPoint = call.pos2;
                r.width = call.width;
                r.value = call.skillTag != 0 ? skillSlot : call.extra;
                r.flag = call.useAreaSerial ? actor.skillSub : 0;
                createJoint(r);
                break;
            case gfx::skillfx::kCallSound: {
                // Three sound tables are tried in turn and the first that knows the id wins, so an
                // id found in the skill table hides the same id in the NPC or swing table. An id
                // unknown to all three plays nothing.
                std::string file = gfx::skillfx::soundFile(call.id);
                if (file.empty()) file = gfx::npcSoundFile(call.id, mapNumber);
                if (file.empty()) file = gfx::swingSoundFile(call.id);
                if (!file.empty()) playSound(file, call.soundAtCaster ? &actor : nullptr, 1.0f);
                break;
            }
            case gfx::skillfx::kCallSparks:
                sparkBurst(call.pos, true);
                break;
            case gfx::skillfx::kCallParticle:
                if (call.id == kBloodCall) {
                    loadedMap.blood.spawn(call.pos, call.angle, randomSource());
                } else {
                    particle(call.id, call.pos, call.angle, call.light, call.sub, call.scale, ownerId);
                }
                break;
            case gfx::skillfx::kCallSwing:
                // The actor is passed as its own counterpart, because a swing call names no other
                // figure; an aimed stroke started from here has the swinger as its target.
                swingEffects(actor, 0, 0, 0, actor);
                break;
            case gfx::skillfx::kCallQueued:
                // Off these maps the call is dropped. On them the position and width lose their
                // fractions, as the record holds whole numbers: 12.9 becomes 12.
                if (revavoMap(mapNumber))
                    queuedRecords.push_back({static_cast<int32_t>(call.pos.x),
                                             static_cast<int32_t>(call.pos.y),
                                             static_cast<int32_t>(call.width), call.targetSlot});
                break;
            case gfx::skillfx::kCallMeshSparks:
                // For this kind of call sub is the index of the mesh and id is the effect to start
                // at its corners.
                meshSparks(actor, call.sub, call.id);
                break;
            default:
                break;
        }
    }
}

// Finds the weapon models in both hands, asks swingPlan for the strokes, then starts a sound and
// effects for each stroke. After the last one it turns the actor and, if the plan asks for it,
// adds a ring of joints and a flare. An aimed stroke ends the whole method early.
void Game::swingEffects(Actor& actor, int32_t kind, int32_t value, int32_t extra, const Actor& other) {
    int32_t right = -1, left = -1;
    if (isPlayerLike(actor)) {
        right = handModel(actor.appearance.rightHand);
        left = handModel(actor.appearance.leftHand);
    } else {
        const int32_t monster = monsterNumberFromPath(actor.modelPath);
        // A body that is not player-like holds no items, so its weapon models come from a table
        // keyed by its number plus 319; monster 5 looks up 324. Without a number or a table entry
        // there is no swing at all, not even a sound.
        if (monster < 0 || !gfx::monsterWeaponModels(monster + 319, right, left)) return;
    }
    const SwingPlan plan = swingPlan(right, extra, kind);
    // kind is compared with character codes: 46, 51 and 52. The serial goes up before the loop, so
    // the strokes of one swing share one castSerial and differ from those of the swing before.
    if (kind == '.' || kind == '3' || kind == '4' || plan.strokes.size() >= 2) ++castSerial;

    const Actor* hero = heroActor();
    for (const SwingStroke& stroke : plan.strokes) {
        if (stroke.soundId >= 0) {
            const std::string file = gfx::swingSoundFile(stroke.soundId);
            if (!file.empty()) playSound(file, &actor, 1.0f);
        }
        EffectRequest r;
        r.position = actor.position();
        // The stroke's angle is relative to the swinger, so facing 90 with an offset of 15 gives
        // 105. The facing used is the one from before the plan's turn is applied.
        r.angles = {0, 0, stroke.angle + actor.facing};
        r.owner = static_cast<int32_t>(actor.id);
        r.level = extra;
        r.value = value;
        r.value2 = stroke.effectKind;
        r.scale = actor.scale;
        r.facing = actor.facing;
        r.heroPosition = hero ? hero->position() : gfx::V3{};
        r.castSerial = castSerial;
        r.heroId = session.world.heroId;
        if (stroke.aimed) {
            // An aimed stroke is thrown at the other actor; the swinger keeps
            // its facing and no sparks ring it.
            r.type = kAimedSwingEffect;
            r.target = static_cast<int32_t>(other.id);
            startEffect(r);
            return;
        }
        // One stroke can start two effects, one for the right hand's model and one for the left's.
        // A negative result means that the model has none.
        for (const int32_t effect : {gfx::bowShotEffect(right), gfx::quiverShotEffect(left)}) {
            if (effect < 0) continue;
            r.type = effect;
            startEffect(r);
        }
    }
    // Applied once and after the loop. Turning the actor earlier would shift the angles of the
    // strokes still to come.
    actor.facing += plan.facingChange;

    if (!plan.burst) return;
    const gfx::V3 at(actor.x, actor.y, actor.z + kBurstHeight);
    // These are tries, not joints: each one may be skipped by the bit test below, so the number of
    // joints varies from swing to swing.
    for (int i = 0; i < kBurstTries; ++i) {
        const uint32_t old = burstSeed;
        // Unsigned arithmetic wraps at 32 bits by design. The seed moves on before the skip test,
        // so a skipped try cannot repeat itself. From seed 0 the next is 505908858, and the test
        // value for 0 has its low bit set after the shift, so that try is skipped.
        burstSeed = 505908858u - burstSeed * 1443076087u;
        if (((old * 26633u - 29062u) >> 16) & 1u) continue;
        EffectRequest j;
        j.type = kBurstJoint;
        j.subType = 3;
        j.position = j.endPoint = at;
        // The upper bits of the old seed give a whole angle from 0 to 359; an upper half of 500
        // gives 140.
        j.angles = {0, 0, static_cast<float>(((old >> 16) & 0x7FFF) % 360)};
        j.owner = static_cast<int32_t>(actor.id);
        j.width = 10.0f;
        createJoint(j);
    }
    // The flare is added once for the burst, even if all tries were skipped. It records stepClock
    // as its start.
    loadedMap.flares.push_back({static_cast<int32_t>(at.x), static_cast<int32_t>(at.y), static_cast<int32_t>(at.z),
                                stepClock, kBurstFlareSeconds});
}

// World position of a hand, with offset measured in the hand bone's own space. Figures that are
// not player-like, and poses too short to hold the bone, get a point 100 above the actor's
// position, and offset is then ignored.
gfx::V3 Game::handPoint(const Actor& actor, bool left, gfx::V3 offset) {
    if (isPlayerLike(actor)) {
        const std::vector<gfx::M4> bones = poseBones(actor);
        const size_t bone = size_t(left ? kLeftHandBone : kRightHandBone);
        if (bone < bones.size())
            return gfx::transformPoint(gfx::multiply(modelTransform(actor), bones[bone]), offset);
    }
    return {actor.x, actor.y, actor.z + 100.0f};
}

// Scatters an effect over the corners of one mesh in the actor's current pose. Nothing happens
// when the model does not load, no action is set or row is not one of its meshes.
void Game::meshSparks(Actor& actor, int32_t row, int32_t effectId) {
    const data::BmdModel* model = loadModel(actor.modelPath);
    if (!model || actor.action < 0 || row < 0 || size_t(row) >= model->meshes.size()) return;
    const std::vector<gfx::M4> bones = poseBones(actor);
    const gfx::M4 place = modelTransform(actor);
    const data::BmdMesh& mesh = model->meshes[size_t(row)];
    int made = 0;
    for (const data::BmdTriangle& face : mesh.triangles) {
        const uint32_t corners = std::min<uint32_t>(face.polygon, 4);
        for (uint32_t k = 0; k < corners; ++k) {
            // The draw comes before the cap is tested, so this loop takes one random number per
            // corner even after the cap is reached. Stopping early would change what later users
            // of the shared random source receive.
            const int draw = random();
            if (draw % kMeshSparkChance != 0 || made >= kMeshSparkMax) continue;
            const int vi = face.vertexIndex[k];
            // A corner with a bad vertex index is passed over and does not count towards the cap.
            if (vi < 0 || size_t(vi) >= mesh.vertices.size()) continue;
            const data::BmdVertex& v = mesh.vertices[size_t(vi)];
            gfx::V3 p(v.position[0], v.position[1], v.position[2]);
            // The vertex is stored relative to its bone, so the bone matrix has to come first and
            // the actor's placement second. A vertex without a valid bone is treated as already
            // being in model space.
            if (v.node >= 0 && size_t(v.node) < bones.size()) p = gfx::transformPoint(bones[size_t(v.node)], p);
            ++made;
            EffectRequest r;
            r.type = effectId;
            r.position = gfx::transformPoint(place, p);
            r.owner = static_cast<int32_t>(actor.id);
            startEffect(r);
        }
    }
}

// Works on one call in thirty and returns on the others. On that call the visible player-like
// actors whose weapons glow, and whose glow is not suppressed, get their sparks together.
void Game::weaponSparkTick() {
    if (++sparkSteps % kWeaponSparkPeriod != 0) return;
    for (Actor* a : actorList) {
        if (!isPlayerLike(*a) || a->alpha <= 0) continue;
        if ((a->flags & kGlowingWeapons) == 0 || (a->flags & kGlowSuppressed) != 0) continue;
        // Drawn once per actor, so both hands get the extra glow or neither does; the chance is
        // about one in twenty.
        const bool bonus = random() % 20 == 0;
        // Item index 143 becomes model 648, which the test below leaves out for the right hand.
        const int32_t right = handModel(a->appearance.rightHand);
        const int32_t left = handModel(a->appearance.leftHand);
        const int32_t rightSide = sparkSide(right, -1);
        // Bows and quivers do not spark.
        const std::array<bool, 2> takesPart{right != 648, left != 640 && !(left >= 697 && left <= 728)};
        // A left model outside 633 to 664 takes over the right hand's side. With right 640 and
        // left 600 both sides are 1; with neither in the range both are -1.
        const std::array<int32_t, 2> side{rightSide, sparkSide(left, rightSide)};
        for (int hand = 0; hand < 2; ++hand) {
            if (!takesPart[size_t(hand)]) continue;
            EffectRequest r;
            r.type = kWeaponSparkEffect;
            r.subType = 1;
            r.position = handPoint(*a, hand == 1, {});
            r.owner = static_cast<int32_t>(a->id);
            r.angles = {0, 0, a->facing};
            // The rings read the side and the bone as their first two values.
            r.target = side[size_t(hand)];
            r.value = hand == 1 ? kLeftHandBone : kRightHandBone;
            startEffect(r);
            if (bonus) {
                EffectRequest glow;
                glow.type = kWeaponSparkBonus;
                glow.subType = hand;
                glow.position = r.position;
                glow.light = {1.0f, 0.6f, 0.3f};
                glow.owner = r.owner;
                startEffect(glow);
            }
        }
        const std::string file = gfx::skillfx::soundFile(kWeaponSparkSound);
        if (!file.empty()) playSound(file, a, 1.0f);
    }
}

// Picks what a dying body sheds by its bleedKind: nothing for 0, a batch of gore effects for 2,
// and blood placed at the bones for any other kind.
void Game::deathBlood(Actor& actor) {
    const int32_t body = isPlayerLike(actor) ? kPlayerBody : actor.bodyId;
    const int32_t mode = gfx::bleedKind(body);
    if (mode == 0) return;
    if (mode == 2) {
        // A body that turns to gore disappears at once, but the hero's own figure stays visible.
        if (heroActor() != &actor) actor.alpha = 0;
        EffectRequest r;
        r.type = kGoreEffect;
        r.position = actor.position();
        r.angles = {0, 0, actor.facing};
        r.owner = static_cast<int32_t>(actor.id);
        for (int i = 0; i < kGoreCount; ++i) startEffect(r);
        return;
    }
    const std::vector<gfx::M4> bones = poseBones(actor);
    const gfx::M4 place = modelTransform(actor);
    const BonePointFn bonePoint = [&](int32_t bone, gfx::V3 offset) {
        // A bone missing from the pose falls back to the actor's own transform, so blood still
        // appears at the body instead of at the map's origin.
        if (bone < 0 || size_t(bone) >= bones.size()) return gfx::transformPoint(place, offset);
        return gfx::transformPoint(gfx::multiply(place, bones[size_t(bone)]), offset);
    };
    bloodAtBones(body, bonePoint, actorGroundLight(actor));
}

// Plain white stands in when the terrain has no usable light, so what is tinted with it keeps its
// full colour.
gfx::V3 Game::actorGroundLight(const Actor& actor) const {
    return world.terrain.lightUsable() ? gfx::terrainLightAt(world.terrain, actor.x, actor.y) : gfx::V3(1, 1, 1);
}

// One step of an actor's death: moves the body, fades it, starts its sparks and closing effect,
// and finally marks it gone. It also counts down to removal, so it has to go on being called after
// the body has vanished.
void Game::deathTick(Actor& actor) {
    gfx::V3 pos = actor.position();
    const gfx::DeathContext context{mapNumber, isPlayerLike(actor) ? kPlayerBody : actor.bodyId, actor.isHero};
    // The step works on a local copy of the position, which is written back to the actor below. It
    // draws from the game's own random source.
    const gfx::DeathStep step = actor.dying.advance(pos, context, [this] { return random(); });
    actor.x = pos.x;
    actor.y = pos.y;
    actor.z = pos.z;
    // A body that burst stays unseen while its motion runs on.
    if (actor.dying.fade >= 1 && !actor.exploded) actor.alpha = std::clamp(actor.dying.alpha, 0.0f, 1.0f);
    for (const gfx::V3& p : step.sparks) sparkBurst(p, true);
    if (step.finished) monsterDeathFx(actor);
    // The countdown ticks before it is armed, so a body that vanishes is
    // still in the list for the frame that shows it gone and leaves on the
    // next death step, taking its viewport entry with it: the next hero
    // synchronisation must not bring a dead figure back.
    const bool removed = gfx::removalCountdown(actor.deathCount);
    if (actor.dying.vanished) {
        actor.alpha = 0;
        // The countdown is armed only when none is running. Setting it again on each step would
        // keep pushing the removal back.
        if (!removed && actor.deathCount <= 0) actor.deathCount = kRemovalSteps;
    }
    // The hero's figure is not removed here, even when its countdown has run out. Others are only
    // marked gone; the actor object itself is not deleted, so it can still be read in bodyLeaves.
    if (removed && heroActor() != &actor) {
        actor.gone = true;
        bodyLeaves(actor);
    }
}

void Game::bodyLeaves(const Actor& actor) {
    // Only the body's own entry goes, with what the world kept of it (a
    // shop title, its equipment tables): an object the server brought back
    // under the id while the body was dying (a new generation) is a new
    // one, made at the next synchronisation.
    const auto entry = session.world.viewport.find(static_cast<int32_t>(actor.id));
    if (entry != session.world.viewport.end() && entry->second.generation == actor.viewGeneration) {
        session.world.viewport.erase(entry);
        session.world.forgetObject(static_cast<int32_t>(actor.id));
    }
}

// Plays one step of a shock over the skeleton and uses up one of the actor's shock steps. Bones
// handed in by the caller are used as they are; an empty list means they are worked out from the
// current pose.
void Game::skeletonShock(Actor& actor, const std::vector<gfx::skillfx::Bone>& bones) {
    if (mapNumber == kShockFreeMap || actor.shockSteps <= 0) return;
    std::vector<gfx::skillfx::Bone> list = bones;
    if (list.empty()) {
        if (const data::BmdModel* model = loadModel(actor.modelPath)) {
            const std::vector<gfx::M4> pose = poseBones(actor);
            const gfx::M4 place = modelTransform(actor);
            // Stops at the shorter of the pose and the model's bone list, since parent and dummy
            // flag come from the model and the position from the pose. Bones keep their order, so
            // a parent index still points at the right entry.
            for (size_t i = 0; i < pose.size() && i < model->bones.size(); ++i) {
                gfx::skillfx::Bone b;
                b.position = gfx::transformPoint(gfx::multiply(place, pose[i]), {});
                b.parent = model->bones[i].parent;
                b.flag = model->bones[i].dummy ? 1 : 0;
                list.push_back(b);
            }
        }
    }
    applySkillCalls(actor, gfx::skillfx::shockCalls(list, {0, 0, actor.facing}, randomSource()), nullptr);
    // Counted down even if the bone list came out empty, so a model that fails to load cannot keep
    // the shock going.
    --actor.shockSteps;
}

// Collects what gfx::trailStyle decides by. Weapon models and levels are filled in for players
// alone; other kinds are told apart by their monster index, which is -1 for a player.
TrailQuery Game::trailQuery(const Actor& actor) const {
    TrailQuery q;
    q.model = bodyModelNumber(actor.modelPath);
    q.monsterIndex = actor.kind == kActorPlayer ? -1 : actor.monsterIndex;
    q.action = actor.action;
    q.frame = actor.frame;
    if (actor.kind == kActorPlayer) {
        q.weaponModels = {handModel(actor.appearance.rightHand), handModel(actor.appearance.leftHand)};
        q.weaponValues = {actor.appearance.rightLevel, actor.appearance.leftLevel};
    }
    return q;
}

// The actor must have an action. Whether a trail is drawn is decided by trailStyle; source is
// merely passed on to supply the bones.
void Game::weaponBlur(Actor& actor, const BoneSource& source) {
    if (actor.action < 0) return;
    const TrailDecision d = gfx::trailStyle(trailQuery(actor));
    if (d.draw) addTrailSamples(actor, d, source);
}

// Adds the trail's edge, a base and a tip point in world space, for the current frame or for
// several sampled frames. A given source supplies the bones; without one they come from the model
// at the current action.
void Game::addTrailSamples(Actor& actor, const TrailDecision& d, const BoneSource& source) {
    const int32_t body = bodyModelNumber(actor.modelPath);
    int hands[2] = {kRightHandBone, kLeftHandBone};
    // The player's hand bones are the starting values, and trailBones may overwrite them for
    // another body.
    if (body != kPlayerBody) gfx::trailBones(body, hands);
    const data::BmdModel* model = loadModel(actor.modelPath);
    auto bonesAt = [&](float frame) -> std::vector<gfx::M4> {
        if (source) return source(frame);
        if (!model) return {};
        return gfx::boneMatrices(*model, actor.action, frame, gfx::BoneTurn{});
    };
    gfx::WeaponTrailList& trails = loadedMap.trails;
    const bool live = std::any_of(trails.slots.begin(), trails.slots.end(), [&](const gfx::WeaponTrail& t) {
        return t.live && t.owner == static_cast<int32_t>(actor.id);
    });
    // A trail that starts afresh resets the actor's blur time. While one of its trails is live the
    // time is left alone, so it marks the beginning of the whole swing.
    if (!live) actor.blurTime = stepClock;

    const gfx::M4 place = modelTransform(actor);
    auto addAt = [&](float frame) {
        const std::vector<gfx::M4> bones = bonesAt(frame);
        // ends selects a hand for each end of the edge: 0 and 1 span the two hands, while 0 and 0
        // put both on one bone, kept apart by their offsets. Other values are clamped to 0 or 1.
        const size_t base = size_t(hands[std::clamp(d.ends[0], 0, 1)]);
        const size_t tip = size_t(hands[std::clamp(d.ends[1], 0, 1)]);
        // A bone the skeleton lacks drops this sample alone. A negative bone number becomes a huge
        // size_t and is caught here as well.
        if (base >= bones.size() || tip >= bones.size()) return;
        trails.add(static_cast<int32_t>(actor.id), gfx::transformPoint(gfx::multiply(place, bones[base]), d.baseOffset),
                   gfx::transformPoint(gfx::multiply(place, bones[tip]), d.tipOffset), d.colour, d.kind, d.sampled, 0);
    };
    if (d.sampled) {
        // Sampling several times within one animation step keeps a fast swing's trail curved where
        // single frames would give straight jumps.
        for (float frame : gfx::trailSampleTimes(actor.frame, actor.animSpeed)) addAt(frame);
    } else {
        addAt(actor.frame);
    }
}

void Game::actorSound(Actor& actor, bool reseed) {
    // The drawn number is thrown away; the call just moves the shared random sequence on by one.
    if (reseed) random();
    const std::string file = creatureSoundFile();
    if (!file.empty()) playSound(file, &actor, 1.0f);
}

// Rebuilds the model description from the actor's kind, monster index and appearance. modelReady
// is cleared first and set again only once a model is found, so it must be checked after the call:
// a failed lookup leaves the old modelPath in place.
void Game::setupActorModel(Actor& actor) {
    actor.modelReady = false;
    actor.partPaths.clear();
    actor.partList.clear();
    actor.partIndex = -1;
    actor.parts.clear();
    actor.scale = 1.0f;
    actor.bodyId = -1;
    // What the last model's ticks left belongs to that model: its glowing
    // skin, its lights and bone glows, and the kind its death, voice and
    // swings went by. A figure that changes its body (a player back from a
    // monster form) keeps none of it.
    actor.idleFx = {};
    actor.fxPoints.clear();
    actor.fxItems.clear();
    actor.effectKind = 0;

    if (actor.kind != kActorPlayer || actor.useCatalogModel) {
        const ActorModel* row = catalog.findActorModel(actor.monsterIndex);
        // Set before the row is checked, so an actor without a catalog row still gets an effect
        // kind.
        actor.effectKind = actorEffectKind(row, actor.monsterIndex);
        if (!row) return;
        if (!row->path.empty()) {
            actor.modelPath = row->path;
            actor.scale = row->scaleForMap(mapNumber);
            actor.partPaths = row->parts;
            if (row->playerLike) {
                // The row's look replaces the actor's appearance, so a player-like monster's hands
                // can then be read just like a player's. The model set below also replaces the
                // part paths copied above.
                actor.appearance = appearanceFromModel(*row);
                const ModelSet set = catalog.actorModelSet(*row, actor.effectKind, 0);
                actor.partPaths = set.parts;
                actor.partList = set.partSpecs;
                actor.partIndex = set.skin;
                actor.parts = set.attachments;
                // Has to come after scaleForMap, whose result it overrides.
                if (actor.monsterIndex == kCatalogHeroModel) actor.scale = classModelScale(0, true);
            } else {
                actor.parts = catalog.actorModelPaths(*row);
            }
            actor.bodyId = row->classicModel;
            actor.modelReady = true;
            // The first creature model has an idle sound the bone-burst
            // bodies borrow.
            if (monsterNumberFromPath(row->path) == 0) creatureSound = true;
        } else if (row->classicModel >= 0) {
            std::string path, second;
            // An unknown model returns with modelReady still false and bodyId still -1.
            if (!catalog.skillModel(row->classicModel, path, second)) return;
            actor.modelPath = path;
            if (!second.empty()) actor.partPaths = {second};
            // Here the row's plain scale is used, with no adjustment for the map.
            actor.scale = row->scale;
            actor.bodyId = row->classicModel;
            actor.modelReady = true;
        }
        return;
    }

    // A player using his own model is built from appearance alone, so that must be up to date
    // first. His bodyId stays -1 and his effectKind 0 from the reset above.
    const ModelSet set = catalog.playerModelSet(actor.appearance);
    actor.modelPath = set.bodyPath;
    actor.partPaths = set.parts;
    actor.partList = set.partSpecs;
    actor.partIndex = set.skin;
    actor.parts = set.attachments;
    actor.scale = classModelScale(actor.appearance.cls, false);
    actor.modelReady = true;
}

}  // namespace ovira::client
