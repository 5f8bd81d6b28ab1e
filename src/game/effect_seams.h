// The effect services the game's actor visuals call: the effect list, the
// joints, particles, blood and sparks, the sound-file tables, and the rule
// tables of swings, trails, shocks and deaths. The effects code installs
// each; an empty one is skipped (a lookup then finds nothing), so the
// visuals run, and can be counted, with whatever is installed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "gfx/effects/skill_calls.h"
#include "gfx/effects/weapon_trails.h"
#include "gfx/math/math3d.h"
#include "net/world_state.h"

namespace ovira::client {

class Game;
struct Actor;

// The three further integers an effect start carries (a target actor or a
// size, then two per-type values); zeros for most starts.
using EffectValues = std::array<int32_t, 3>;

// One start of an effect in the effect list, of a joint (a beam or ribbon
// between points) or of a particle: what the call lists and the swings hand
// to the effects. Each service reads the fields it knows.
struct EffectRequest {
    int32_t type = 0;
    int32_t subType = 0;
    gfx::V3 position;
    gfx::V3 angles;
    gfx::V3 light{1, 1, 1};
    int32_t owner = -1;  // actor id, -1 none
    int32_t target = -1;  // joints: their first further value
    int32_t level = 0;
    int32_t value = 0;    // joints: their second further value
    int32_t value2 = 0;
    int32_t flag = 0;    // joints: their third further value (the actor's skill sub-code)
    float scale = 1.0f;  // effects: the owner's; particles: their own
    float facing = 0;    // the owner's
    gfx::V3 heroPosition;
    int32_t castSerial = 0;
    int32_t heroId = 0;
    // Joints drawn between two points: the far end and the joint's width.
    gfx::V3 endPoint;
    float width = 0;
};

// One stroke of a weapon swing: its angle off the facing and the effect it
// leaves; an aimed stroke is thrown at the other actor instead.
struct SwingStroke {
    float angle = 0;
    int32_t effectKind = 0;
    int32_t soundId = -1;  // of the swing sound table; -1 silent
    bool aimed = false;
};

struct SwingPlan {
    std::vector<SwingStroke> strokes;
    float facingChange = 0;
    bool burst = false;  // a ring of sparks around the swinger
};

// What the weapon-trail rule is asked about an actor's pose, and its answer.
using TrailQuery = gfx::TrailQuery;
using TrailDecision = gfx::TrailStyle;

using BonePointFn = std::function<gfx::V3(int32_t bone, gfx::V3 offset)>;
// One entry of a body's hit list.
struct HitEntry {
    bool deferred = false;
    int32_t kind = 0;
    int32_t skill = 0;  // the slot of this skill in the hero's list goes with the visual
    int32_t value = 0;
    bool withTarget = false;
    bool sound = false;  // the swing sound 535
};

struct EffectSeams {
    // Installs the game's callbacks into the effect list before a spawn.
    std::function<void(Game&)> hookEffects;
    // Slots, -1 when none was free.
    std::function<int(Game&, const EffectRequest&)> spawn;
    std::function<int(Game&, const EffectRequest&)> createJoint;
    std::function<int(Game&, const EffectRequest&)> particle;
    std::function<void(Game&, gfx::V3 position, gfx::V3 angles)> blood;
    std::function<void(Game&, gfx::V3 point, bool secondBurst)> sparkBurst;

    // Sound files by id; empty when the table has none.
    std::function<std::string(int32_t id)> skillSoundFile;
    std::function<std::string(int32_t id, int32_t map)> swingSoundFile;
    std::function<std::string(int32_t id, int32_t map)> npcSoundFile;

    // The two weapon models a monster model holds; false when it holds none.
    std::function<bool(int32_t model, int32_t& right, int32_t& left)> monsterWeaponModels;
    std::function<SwingPlan(int32_t rightWeapon, int32_t extra, int32_t kind)> swingPlan;
    std::function<TrailDecision(const TrailQuery&)> trailRule;
    // Adds a base and a tip point to the actor's weapon trail, in the
    // decision's kind and colour.
    std::function<void(Game&, Actor&, gfx::V3 base, gfx::V3 tip, const TrailDecision&)> trailPoint;
    // The calls of a hit shock over a posed skeleton.
    std::function<std::vector<gfx::skillfx::Call>(Game&, const std::vector<gfx::skillfx::Bone>&, gfx::V3 angles)>
        shockCalls;
    // Drops at the body's blood bones, placed through bonePoint.
    std::function<void(Game&, int32_t body, const BonePointFn& bonePoint, gfx::V3 light)> bloodAtBones;
    std::function<void(Game&, Actor&)> monsterDeathFx;
    // The hit action, sounds and particles of an actor that took damage.
    std::function<void(Game&, Actor&)> hitReaction;

    // ---- the skill-effect rules of attacks
    // One game step of a running skill: its calls, its next counter and
    // what it does to the caster and the target.
    std::function<gfx::skillfx::SkillStepResult(Game&, const gfx::skillfx::SkillStep&)> skillStepRule;
    // The caster's and the target's calls at the end of an attack.
    std::function<std::vector<gfx::skillfx::Call>(Game&, const gfx::skillfx::CastInput&)> castCalls;
    std::function<std::vector<gfx::skillfx::Call>(Game&, const gfx::skillfx::CastInput&)> hitCalls;
    std::function<std::vector<HitEntry>(Game&, const gfx::skillfx::CastInput&)> hitList;
    // The monster skill script of one attack step with its commands run.
    std::function<void(Game&, Actor&, Actor* target)> monsterSkillStep;
    // The head height of a body, for the hit rules.
    std::function<float(const Game&, const Actor&)> headHeight;

};

// Every seam of the record by name, one a line, for the seam census test;
// a member added to the record without its line here fails that test's
// build.
inline constexpr auto kEffectSeamMembers = std::make_tuple(
    std::pair{"hookEffects", &EffectSeams::hookEffects},
    std::pair{"spawn", &EffectSeams::spawn},
    std::pair{"createJoint", &EffectSeams::createJoint},
    std::pair{"particle", &EffectSeams::particle},
    std::pair{"blood", &EffectSeams::blood},
    std::pair{"sparkBurst", &EffectSeams::sparkBurst},
    std::pair{"skillSoundFile", &EffectSeams::skillSoundFile},
    std::pair{"swingSoundFile", &EffectSeams::swingSoundFile},
    std::pair{"npcSoundFile", &EffectSeams::npcSoundFile},
    std::pair{"monsterWeaponModels", &EffectSeams::monsterWeaponModels},
    std::pair{"swingPlan", &EffectSeams::swingPlan},
    std::pair{"trailRule", &EffectSeams::trailRule},
    std::pair{"trailPoint", &EffectSeams::trailPoint},
    std::pair{"shockCalls", &EffectSeams::shockCalls},
    std::pair{"bloodAtBones", &EffectSeams::bloodAtBones},
    std::pair{"monsterDeathFx", &EffectSeams::monsterDeathFx},
    std::pair{"hitReaction", &EffectSeams::hitReaction},
    std::pair{"skillStepRule", &EffectSeams::skillStepRule},
    std::pair{"castCalls", &EffectSeams::castCalls},
    std::pair{"hitCalls", &EffectSeams::hitCalls},
    std::pair{"hitList", &EffectSeams::hitList},
    std::pair{"monsterSkillStep", &EffectSeams::monsterSkillStep},
    std::pair{"headHeight", &EffectSeams::headHeight});

}  // namespace ovira::client
