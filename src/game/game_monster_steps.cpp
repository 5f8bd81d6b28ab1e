// A monster's attack steps as its step rules see them, and their answers
// carried out: the bone points come from one pose of the body taken for the
// step, the answer's calls run like any skill's.
#include <memory>

#include "game/game.h"
#include "data/monster_rules.h"
#include "gfx/effects/boss_skill_calls.h"
#include "gfx/effects/weapon_rules.h"
#include "gfx/math/skeleton.h"
#include "gfx/scene/scene_rules.h"
#include "gfx/item_tables_y14.h"

namespace ovira::client {

namespace {

// Where a bone query lands when the model has no such bone: above the feet.
constexpr float kStepBoneLift = 100.0f;

// World points of the bones of one posed model.
gfx::skillfx::BonePointFn posedBonePoint(std::vector<gfx::M4> bones, gfx::M4 place, gfx::V3 fallback) {
    auto pose = std::make_shared<const std::vector<gfx::M4>>(std::move(bones));
    return [pose, place, fallback](int32_t bone, gfx::V3 offset) {
        if (bone < 0 || static_cast<size_t>(bone) >= pose->size()) return fallback;
        return gfx::transformPoint(gfx::multiply(place, (*pose)[static_cast<size_t>(bone)]), offset);
    };
}

}  // namespace

gfx::skillfx::MonsterStep Game::monsterStepInput(Actor& actor, const Actor* target) {
    gfx::skillfx::MonsterStep in;
    in.monsterIndex = actor.monsterIndex;
    in.skill = actor.attackCode;
    in.step = actor.attackStep;
    in.casterAction = actor.action;
    in.casterPos = actor.position();
    in.casterAngle = {0, 0, actor.facing};
    in.casterLight = actorGroundLight(actor);
    in.map = mapNumber;
    if (target) {
        in.hasTarget = true;
        in.targetPos = target->position();
        in.targetAngle = {0, 0, target->facing};
    }
    int bones[2] = {33, 42};
    gfx::trailBones(actorBody(actor), bones);
    in.trailBone1 = bones[0];
    in.trailBone2 = bones[1];
    const int32_t monster = monsterNumberFromPath(actor.modelPath);
    int32_t right = -1, left = -1;
    if (monster >= 0 && gfx::monsterWeaponModels(monster + 319, right, left))
        in.weaponModel = right;
    in.timeMs = nowMs();
    if (const Actor* hero = heroActor()) in.heroPos = hero->position();

    // One pose for every bone query of the step.
    const gfx::V3 lifted = actor.position() + gfx::V3{0, 0, kStepBoneLift};
    const gfx::M4 place = modelTransform(actor);
    const data::BmdModel* model = loadModel(actor.modelPath);
    in.boneCount = model ? static_cast<int32_t>(model->bones.size()) : 0;
    in.bonePoint = posedBonePoint(poseBones(actor), place, lifted);
    if (monster >= 0) {
        // The model one number up, posed like the body; the body's own
        // bones stand in where it has none.
        const data::BmdModel* other = actor.action >= 0 ? loadModel(gfx::nextMonsterModelPath(actor.modelPath)) : nullptr;
        if (other) {
            const int32_t from = actor.prevAction >= 0 ? actor.prevAction : actor.action;
            const gfx::skillfx::BonePointFn own = in.bonePoint;
            const gfx::skillfx::BonePointFn next = posedBonePoint(
                gfx::blendedBoneMatrices(*other, from, actor.prevFrame, actor.action, actor.frame, gfx::BoneTurn{}),
                place, lifted);
            const size_t count = other->bones.size();
            in.otherBonePoint = [own, next, count](int32_t bone, gfx::V3 offset) {
                return bone >= 0 && static_cast<size_t>(bone) < count ? next(bone, offset) : own(bone, offset);
            };
        } else {
            in.otherBonePoint = in.bonePoint;
        }
    }
    return in;
}

void Game::applyMonsterStep(Actor& actor, const gfx::skillfx::MonsterStepResult& result, const Actor* target) {
    if (result.stepOverride >= 0) actor.attackStep = result.stepOverride;
    actor.flags |= result.actorFlags;
    applySkillCalls(actor, result.calls, target);
}

void Game::monsterSkillStep(Actor& actor, Actor* target) {
    gfx::skillfx::MonsterStepResult result;
    monsterStepInput(actor, target).calls(randomSource(), result);
    applyMonsterStep(actor, result, target);
}

void Game::bossSkillStep(Actor& actor) {
    const int32_t body = actorBody(actor);
    if (body != 401 && body != 406) return;
    gfx::monsterfx::BossInput in;
    in.modelType = body;
    in.action = actor.action;
    in.frame = actor.frame;
    in.once = actor.bossOnce;
    in.position = actor.position();
    in.angle = {0, 0, actor.facing};
    // Lit as the ground it stands on, like the rest of its body's effects:
    // a white burst and white rocks would glare on a dim map.
    in.light = actorGroundLight(actor);
    in.pointResolver = [this, &actor](const gfx::monsterfx::At& at) { return attachPoints(actor, {&at}).front(); };
    for (const auto& [id, other] : actors) {
        if (other.kind != kActorPlayer || other.dead || other.state == kStateDying || other.state == kStateDead)
            continue;
        in.nearbyPlayers.push_back({other.position(), {0, 0, other.facing}});
    }
    gfx::monsterfx::BossResult out;
    gfx::monsterfx::bossSkillCalls(in, [this] { return random(); }, out);
    actor.bossOnce = out.once;
    applySkillCalls(actor, out.calls, nullptr);
    // A vanished boss counts as burst: a death motion that follows must not
    // fade it back in.
    if (out.vanish && !actor.isHero) {
        actor.exploded = true;
        actor.alpha = 0;
        actor.targetAlpha = 0;
        actor.fadePhase = 2;
    }
}

}  // namespace ovira::client
