// Monster skill effect steps: the queued steps fire at their due time in
// the order they were queued, each as effects, a joint, skill-effect calls,
// timed models, a sound or sparks at the points of its anchor; the timed
// models age once a step.
#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "game/game_rules.h"
#include "gfx/effects/skill_cast_calls.h"

namespace ovira::client {

// Copies the stored geometry into the context that the shared anchor code reads, then converts its
// points. The extra values travel under other names: extraByte as the shape, extraValue1 as the
// cone angle, extraValue2 as the area size. Callers must allow for an empty list.
std::vector<gfx::V3> MskillGeometry::anchorPoints(int32_t anchor, int32_t count) const {
    FxContext context;
    context.caster = {caster.x, caster.y, caster.z};
    context.target = {target.x, target.y, target.z};
    context.aim = {aim.x, aim.y, aim.z};
    context.hasTarget = targetKnown;
    context.heading = facing;
    context.shape = extraByte;
    context.coneAngle = extraValue1;
    context.areaSize = extraValue2;
    std::vector<gfx::V3> points;
    for (const FxPoint& p : fxTargetPoints(anchor, count, context)) points.push_back({p[0], p[1], p[2]});
    return points;
}

// Copies only what the table step holds, with width going to value and scale to size. The caster
// id, target id and geometry are not filled in here, so the caller must set them before the step
// is queued, because mskillFire reads all three.
MskillPending pendingFromStep(const FxStep& step, double due) {
    MskillPending p;
    p.due = due;
    p.kind = step.kind;
    p.type = step.type;
    p.subType = step.sub;
    p.anchor = step.where;
    p.secondAnchor = step.to;
    p.count = step.repeat;
    p.value = step.width;
    p.text = step.file;
    p.size = step.scale;
    p.life = step.life;
    p.height = step.height;
    p.flag = step.additive ? 1 : 0;
    return p;
}

// One pass in queue order, not in order of due time: with the clock at 5, entries due at 5 and
// then 3 both fire now, the 5 first. An entry that is not yet due keeps its place.
void Game::mskillStep() {
    for (size_t i = 0; i < mskillQueue.size();) {
        if (mskillQueue[i].due > stepClock) {
            ++i;
            continue;
        }
        // The step is moved out and erased before it fires, so mskillFire's reference stays valid
        // whatever happens to the queue meanwhile. The index does not advance, because the next
        // entry has slid into this place.
        const MskillPending due = std::move(mskillQueue[i]);
        mskillQueue.erase(mskillQueue.begin() + static_cast<std::ptrdiff_t>(i));
        mskillFire(due);
    }
    // Models added by the steps just fired are aged in this same pass, so one with a life of 1 is
    // gone before the call returns.
    for (MskillModel& m : mskillModels) ++m.age;
    std::erase_if(mskillModels, [](const MskillModel& m) { return m.age >= m.life; });
}

// Actors are looked up when the step fires, not when it was queued, so the effects appear where
// caster and target stand now. Only positions are refreshed: the facing stays the one stored with
// the step.
void Game::mskillFire(const MskillPending& step) {
    Actor* caster = findActor(step.casterId);
    Actor* target = step.targetId != 0 ? findActor(step.targetId) : nullptr;
    // A dead target counts as gone: its last stored position is used, and the skill call below
    // makes no hit calls on it.
    const bool liveTarget = target && !target->dead;
    // A caster or target that has gone leaves the stored geometry in place.
    MskillGeometry geo = step.geometry;
    if (caster) geo.caster = caster->position();
    if (liveTarget) {
        geo.target = target->position();
        geo.targetKnown = true;
    }
    const gfx::V3 angle{0, 0, geo.facing};
    const uint32_t owner = caster ? caster->id : 0;
    // Drops the height of the anchor point and measures the lift from the terrain under it.
    const auto ground = [this](const gfx::V3& p, float lift) { return gfx::V3{p.x, p.y, heightAt(p.x, p.y) + lift}; };
    ++mskillSteps;

    switch (step.kind) {
        case kFxEffect:
            hookEffects();
            for (const gfx::V3& p : geo.anchorPoints(step.anchor, step.count))
                spawnEffect(step.type, step.subType, ground(p, 0), owner, angle);
            break;
        case kFxJoint: {
            const std::vector<gfx::V3> from = geo.anchorPoints(step.anchor, 1);
            const std::vector<gfx::V3> to = geo.anchorPoints(step.secondAnchor, 1);
            // A joint needs a point at both ends; without either one nothing is made.
            if (from.empty() || to.empty()) break;
            EffectRequest r;
            r.type = step.type;
            r.subType = step.subType;
            r.position = ground(from[0], 100.0f);
            r.endPoint = ground(to[0], 80.0f);
            r.owner = static_cast<int32_t>(owner);
            r.width = step.value;
            r.angles = angle;
            r.target = 0;
            createJoint(r);
            break;
        }
        case kFxSkillCall: {
            if (!caster) break;
            for (const gfx::V3& p : geo.anchorPoints(step.anchor, step.count)) {
                const gfx::V3 at = ground(p, 0);
                gfx::skillfx::CastInput f;
                f.skill = step.type;
                f.model = caster->kind == kActorPlayer ? kPlayerBody : bodyModelNumber(caster->modelPath);
                f.monsterIndex = caster->monsterIndex;
                // The call is made as if cast from the anchor point, not from the caster's own
                // position. The direction to the target below is measured from there too.
                f.casterPos = at;
                f.casterAngle = {0, 0, geo.facing};
                f.groundPoint = at;
                f.groundHeight = at.z;
                f.casterAction = caster->action;
                if (liveTarget) {
                    f.hasTarget = true;
                    f.targetPos = target->position();
                    f.targetAngle = {0, 0, target->facing};
                    f.toTarget = rules::facingToPoint(at.x, at.y, target->x, target->y);
                }
                applySkillCalls(*caster, gfx::skillfx::castCalls(f, randomSource()), nullptr);
                if (liveTarget) applySkillCalls(*caster, gfx::skillfx::hitCalls(f, randomSource()), target);
            }
            break;
        }
        case kFxModel:
            for (const gfx::V3& p : geo.anchorPoints(step.anchor, step.count)) {
                // At the limit the remaining points are dropped; models already showing are kept.
                if (mskillModels.size() >= kMskillModelMax) break;
                const gfx::V3 at = ground(p, step.height);
                mskillModels.push_back({step.text, at.x, at.y, at.z, geo.facing, step.size, step.life, 0, step.flag});
            }
            break;
        case kFxSound: playSound(step.text, caster, 1.05f); break;
        case kFxSpark:
            for (const gfx::V3& p : geo.anchorPoints(step.anchor, step.count)) sparkBurst(ground(p, 80.0f), true);
            break;
        default: break;
    }
}

}  // namespace ovira::client
