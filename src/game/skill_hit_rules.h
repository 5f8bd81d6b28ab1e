// The pure rules of other figures' actions and skills as the server reports
// them: which animation a wire action plays, which caster animation an area
// skill asks for, what a skill on a target does to caster and target, and
// the alternating attack of bodies without their own attack rule.
#pragma once

#include <cstdint>
#include <string>

namespace ovira::client {

// What a wire action of head 18 becomes.
struct EmoteResult {
    int32_t kind = 0;  // 0 play the action, 1 attack, 2 stand
    int32_t action = 0;
    std::string sound;  // played without position; empty none
};

// The facts of one skill on a target that the rule decides on.
struct SkillHitInput {
    int32_t skill = 0;
    bool casterIsHero = false;
    bool casterPlayerBody = false;
    int32_t casterBody = -1;
    int32_t casterMonster = 0;  // monsterIndex of a non-player caster, else 0
    int32_t casterPet = -1;
    bool casterSafe = false;  // only with a complete attribute grid
    int32_t casterAttackCount = 0;
    int32_t map = 0;
    bool targetFlag = false;  // bit 15 of the target id
    bool targetAlive = false;
    int32_t targetAction = 0;
    uint32_t targetFlags = 0;
};

struct SkillHitOutcome {
    bool faceTarget = false;
    int32_t code = -3;  // caster animation code for Game::skillAction
    bool restart = false;
    std::string sound1;  // without position
    std::string sound2;  // at the caster, or at the target with sound2AtTarget
    bool sound2AtTarget = false;
    bool restandTarget = false;
    uint32_t targetOr = 0;
    uint32_t targetClear = 0;
    uint32_t casterOr = 0;
    int32_t effectA = -1;  // on the target
    int32_t effectASub = 0;
    bool mirror = false;   // effectA again, sub-type 2, turned by 180 degrees
    int32_t effectB = -1;  // on the caster
    int32_t special = 0;   // 6 or 15: fade looks
    bool startStep = false;
    bool countAttack = false;
};

}  // namespace ovira::client

namespace ovira::rules {

// cls is the class in the appearance's low three bits.
client::EmoteResult emoteAction(int32_t wireAction, int32_t cls);
// The caster animation code of an area skill: -2 for bodies other than the
// player body.
int32_t areaSkillCode(int32_t skill, bool playerBody);
client::SkillHitOutcome skillHitRule(const client::SkillHitInput& in);
// 3 every third attack counted from 0, else 4; the count advances as an
// eight-bit counter.
int32_t nextAttackVariant(int32_t& attackCount);

}  // namespace ovira::rules
