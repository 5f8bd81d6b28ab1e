// Attacks: whether the hero may attack an actor, and the short attack state
// of any actor: its start with the swing animation and sound, its steps
// under the skill-effect rules, and the hit that ends it.
#include <cmath>

#include "data/appearance.h"
#include "data/monster_rules.h"
#include "game/game.h"
#include "game/game_rules.h"
#include "game/skill_use.h"
#include "gfx/effects/monster_steps.h"
#include "gfx/effects/skill_cast_calls.h"
#include "gfx/effects/skill_steps.h"
#include "gfx/effects/weapon_rules.h"

namespace ovira::client {

namespace {

constexpr int32_t kTwinSwingMonster = 32;
constexpr int32_t kRandomGroup = 4;
constexpr int32_t kWeaponModelBase = 505;
constexpr int32_t kShockSteps = 35;
constexpr int32_t kSwingSound = 535;
constexpr int32_t kDrainCode = 3;
constexpr int32_t kRingCode = 76;
constexpr int32_t kDrainJoint = 1556;
constexpr int32_t kDrainParticle = 1482;

// True for effect kinds 209, 210 and 211, whose swings get their own sounds in startAttack.
bool boneBurstBody(int32_t effectKind) { return effectKind >= 209 && effectKind <= 211; }

// An empty hand must stay -1: adding the base would give 504 instead. Item 0 gives 505.
int32_t weaponModel(int32_t item) { return item >= 0 ? item + kWeaponModelBase : -1; }

// The swings at the end of an attack; the requests the game passes over
// never reach the list.
std::vector<HitEntry> hitEntries(const gfx::skillfx::CastInput& f) {
    std::vector<HitEntry> entries;
    for (const gfx::SwingRequest& r : gfx::swingRequests(f.model, f.casterAction, f.playerLike, f.skill, f.hasTarget)) {
        if (r.skip) continue;
        HitEntry e;
        e.kind = r.skillCode;
        e.skill = r.skillValue;
        e.value = r.multi;
        e.withTarget = r.atTarget;
        e.sound = r.sound;
        entries.push_back(e);
    }
    return entries;
}

}  // namespace

// Both structs are reset first, so callers may pass used ones. The target's guild must be filled
// in before the hero's facts, because h.targetGuild is looked up from it.
void Game::relationFacts(const Actor& target, bool forced, TargetFacts& t, HeroFacts& h) const {
    const WorldState& w = session.world;
    t = TargetFacts{};
    // Players are 0, monsters 1 and other kinds 2.
    t.kind = target.kind == kActorPlayer ? 0 : target.kind == kActorMonster ? 1 : 2;
    t.isHero = target.isHero || isHeroId(target);
    t.id = static_cast<uint16_t>(target.id);
    t.name = target.name;
    const auto entry = w.viewport.find(static_cast<int32_t>(target.id));
    // A target that is not in the viewport counts as having a player-kill level of 0.
    t.pkLevel = entry != w.viewport.end() ? entry->second.pkLevel : 0;
    if (const ObjectGuildState* guild = w.findObject(static_cast<int32_t>(target.id)))
        t.guild = *guild;
    else
        t.guild = ObjectGuildState{0, 0, 0, 0, 0};
    t.relation = static_cast<int32_t>(target.relation);
    t.flags = target.flags;

    // An index that is negative or past the guild list gives an empty name.
    const auto guildName = [&w](int32_t index) {
        return index >= 0 && size_t(index) < w.guilds.size() ? w.guilds[size_t(index)].name : std::string();
    };
    h = HeroFacts{};
    h.blocked = worldLife.inputFold.carrying;
    h.forced = forced;
    h.map = mapNumber;
    h.siege = siegeMode();
    const Actor* hero = heroActor();
    h.relation = hero ? static_cast<int32_t>(hero->relation) : 0;
    h.flags = heroStateFlags();
    h.heroGuild = guildName(w.heroGuild.guildIndex);
    h.warActive = w.warActive != 0;
    h.warColours = w.warColours != 0;
    h.duelActive = w.duelActive != 0;
    h.duelId = static_cast<uint16_t>(w.duelOpponentId);
    h.duelName = w.duelOpponentName;
    h.targetGuild = guildName(t.guild.guildIndex);
}

bool Game::attackable(const Actor& target, bool forced) const {
    // The hero is recognised by flag or by id and refused before the facts are gathered, so even a
    // forced attack cannot turn on him.
    if (target.isHero || isHeroId(target)) return false;
    TargetFacts t;
    HeroFacts h;
    relationFacts(target, forced, t, h);
    return rules::attackAllowed(t, h);
}

// Sets the attack up in one of three ways: player-like bodies, monsters with an attack group, and
// the rest. The code is stored before the animation is chosen and again at the end, so it holds
// the caller's value whatever the calls between do to it.
void Game::startAttack(Actor& a, int32_t code) {
    if (a.dead) return;
    enterState(a, kStateAttack);
    // Step 1 marks the attack as running; attackStep does nothing while the step is 0.
    a.attackStep = 1;
    a.attackCode = code;
    const int32_t monster = monsterNumberFromPath(a.modelPath);

    if (isPlayerLike(a)) {
        const int32_t action =
            actingAppearance(a).attackAction(twoHandedRight(a), inSafeZone(a), a.attackCount, random());
        setAction(a, action);
        // The swing is heard only if the animation stands exactly at frame 0, so an attack that
        // joins an animation already under way stays silent.
        if (a.frame == 0) {
            const int32_t r = random();
            if (!boneBurstBody(a.effectKind)) {
                playSound(weaponSwingSound(a.appearance, r), &a, 1.0f);
            } else {
                playSound((r & 1) ? "Sound/eSwingWeapon2.wav" : "Sound/eSwingWeapon1.wav", &a, 1.0f);
                actorSound(a, false);
            }
        }
        a.attackCount += 1;
    } else if (const int32_t group = monsterAttackGroup(a.monsterIndex);
               a.kind == kActorMonster && monster != kTwinSwingMonster && group != 0) {
        const int32_t action = monsterAttackAction(group, code, group == kRandomGroup ? random() : 0, a.action);
        // Setting the action is skipped when it is already the current one, so a repeated attack
        // lets the running animation go on.
        if (action != a.action) setAction(a, action);
        if (a.frame == 0) modelSound(a, 1);
        a.attackCount += 1;
    } else {
        // The two draws are named to fix their order; as call arguments they could be evaluated
        // either way round.
        const int32_t first = random();
        const int32_t second = random();
        setAction(a, defaultMonsterAttackAction(monster, a.attackCount, first, second));
        if (a.kind == kActorMonster && a.frame == 0) modelSound(a, 1);
        // The count goes up by two here and by one in the other branches, so on this path an even
        // count stays even.
        a.attackCount += 2;
    }
    a.attackCode = code;
}

void Game::heroAttack() {
    if (Actor* hero = heroActor()) startAttack(*hero, 0);
}

gfx::skillfx::SkillStep Game::skillStepInput(Actor& a, const Actor* target) {
    const bool player = isPlayerLike(a);
    gfx::skillfx::SkillStep q;
    q.skill = a.attackCode;
    q.step = a.attackStep;
    q.model = player ? kPlayerBody : bodyModelNumber(a.modelPath);
    q.casterAction = a.action;
    q.frame = a.frame;
    q.casterPos = a.position();
    q.casterAngle = {0, 0, a.facing};
    // Player actions 37 and 38 count as left-hand swings, and this picks both the hand point and
    // the weapon model below.
    const bool leftSwing = player && (a.action == 37 || a.action == 38);
    if (a.attackCode == 43 || a.attackCode == 47) q.handPoint = handPoint(a, leftSwing, {});
    if (player) q.weaponModel = weaponModel(leftSwing ? a.appearance.leftHand : a.appearance.rightHand);
    q.targetAlive = target && !target->dead;
    return q;
}

// Writes the rules' answer back to the actor. attackStep later advances from this step and limit,
// so they must be stored before it tests them.
void Game::applySkillStep(Actor& a, Actor* target, const gfx::skillfx::SkillStepResult& answer) {
    a.attackStep = answer.step;
    a.attackEndStep = answer.limit;
    // Both frames move together, leaving the animation between 4 and 5 instead of blending from
    // wherever it was.
    if (answer.frameJump) {
        a.frame = 5;
        a.prevFrame = 4;
    }
    if (answer.shockTarget && target) target->shockSteps = kShockSteps;
    if (answer.aimSet) a.aimPoint = answer.aimPoint;
    // The new target id takes effect at the next lookup; the calls below still go to the target
    // passed in.
    if (answer.retarget && mapLife.hoveredActor >= 0) a.targetId = mapLife.hoveredActor;
    applySkillCalls(a, answer.calls, target);
}

// Runs one step of the attack and returns true only on the step that ends it. The target is looked
// up by id each time, since it may have gone, and is then null.
bool Game::attackStep(Actor& a) {
    if (a.attackStep > 0) {
        Actor* target = a.targetId >= 0 ? findActor(static_cast<uint32_t>(a.targetId)) : nullptr;
        const bool player = isPlayerLike(a);
        applySkillStep(a, target, gfx::skillfx::stepCalls(skillStepInput(a, target), randomSource()));

        // A player's drain runs a bolt pair from its hand to the target; its
        // ring drops a bolt pair on the target from four points above it.
        if (player && target) {
            const gfx::skillfx::CallFrame frame{a.position(), {0, 0, a.facing}, {1, 1, 1}, target->position()};
            std::vector<gfx::skillfx::Call> calls;
            if (a.attackCode == kDrainCode) {
                gfx::skillfx::twinBeamJoints(frame, handPoint(a, false, {0, -130, 0}), calls);
            } else if (a.attackCode == kRingCode && a.attackStep == 1) {
                // The four points stand round the attacker, 120 away and 400 up. With facing 0
                // they are at (x, y-120), (x+120, y), (x, y+120) and (x-120, y). Two joints, 50
                // and 10 wide, start from each, eight in total.
                for (int quarter = 0; quarter < 4; ++quarter) {
                    const float angle = (a.facing + 90.0f * static_cast<float>(quarter)) * 0.017453292f;
                    const gfx::V3 from{a.x + std::sin(angle) * 120.0f, a.y - std::cos(angle) * 120.0f, a.z + 400.0f};
                    for (const float width : {50.0f, 10.0f})
                        gfx::skillfx::addTargetJoint(calls, frame, kDrainJoint, 0, from, {-60, 0, a.facing}, width);
                }
                calls.push_back(
                    gfx::skillfx::particleCall(kDrainParticle, 0, a.position(), frame.casterAngle, {1, 1, 1}));
            }
            applySkillCalls(a, calls, target);
        }

        if (a.kind == kActorMonster) monsterSkillStep(a, target);
    }

    // The step is tested again because applySkillStep may have set it to 0; such an attack neither
    // advances nor reaches attackEnd.
    if (a.attackStep > 0 && gfx::skillfx::advanceStep(a.attackStep, a.attackEndStep)) {
        attackEnd(a);
        return true;
    }
    return false;
}

// Gathers the facts of the blow, then starts the cast's effects before the swings and hits. The
// attack code and hit mark are read throughout, so they are cleared last, and the mark serves one
// blow.
void Game::attackEnd(Actor& a) {
    Actor* target = a.targetId >= 0 ? findActor(static_cast<uint32_t>(a.targetId)) : nullptr;
    const bool player = isPlayerLike(a);

    gfx::skillfx::CastInput f;
    f.skill = a.attackCode;
    f.model = player ? kPlayerBody : bodyModelNumber(a.modelPath);
    f.monsterIndex = player ? 0 : a.monsterIndex;
    f.playerLike = player;
    f.casterPos = a.position();
    f.casterAngle = {0, 0, a.facing};
    // The hero's skill lands where the skill was aimed; others where the
    // server said, else at their own feet.
    int32_t hitX = a.tileX, hitY = a.tileY;
    // The aimed point counts only for the hero, with a non-zero code and a point set; a plain
    // attack falls through to the server's tile.
    if (a.isHero && a.attackCode != 0 && skillPoint.set) {
        hitX = skillPoint.tileX;
        hitY = skillPoint.tileY;
    } else if (a.hitTileX >= 0 && a.hitTileY >= 0) {
        hitX = a.hitTileX;
        hitY = a.hitTileY;
    }
    f.groundHeight = heightAt(tileCentre(hitX), tileCentre(hitY));
    f.groundPoint = {tileCentre(hitX), tileCentre(hitY), f.groundHeight};
    if (a.attackCode == 64 || a.attackCode == 75) {
        f.handRight = handPoint(a, false, {});
        f.handLeft = handPoint(a, true, {});
    }
    if (a.attackCode == 61) f.weaponPoint = actorBonePosition(a, 0, {80, 0, 20}, a.position() + gfx::V3{0, 0, 100});
    f.tileX = a.tileX;
    f.tileY = a.tileY;
    if (player) {
        f.weaponRight = weaponModel(a.appearance.rightHand);
        f.weaponLeft = weaponModel(a.appearance.leftHand);
    }
    f.casterAction = a.action;
    f.killMark = a.hitFxKind;
    // Without a target these fields keep their defaults. They must be settled before hitEntries,
    // which reads hasTarget to choose the swings.
    if (target) {
        f.hasTarget = true;
        f.targetPos = target->position();
        f.targetAngle = {0, 0, target->facing};
        f.toTarget = rules::facingToPoint(a.x, a.y, target->x, target->y);
        f.targetHeadHeight = bodyHeadHeight(*target);
    }
    const HandItems hands = handItems();
    // This looks at the hero's hands whoever is attacking. Both must hold items from 128 to 159:
    // 128 and 159 pass, 128 with an empty hand does not.
    f.heroHandFlag = heroActor() && hands.right >= 128 && hands.right <= 159 && hands.left >= 128 && hands.left <= 159;

    applySkillCalls(a, gfx::skillfx::castCalls(f, randomSource()), nullptr);
    hitListEffects(a, target, f, hitEntries(f));
    a.attackCode = 0;
    a.hitFxKind = 0;
}

void Game::hitListEffects(Actor& a, Actor* target, const gfx::skillfx::CastInput& f,
                          const std::vector<HitEntry>& entries) {
    // The list is walked twice, so entries marked deferred come after the blood and the others
    // before it.
    const auto walk = [&](bool deferred) {
        for (const HitEntry& e : entries) {
            if (e.deferred != deferred) continue;
            // An entry meant for the target falls back to the attacker when there is none, so the
            // reference is always valid.
            const Actor& other = e.withTarget && target ? *target : a;
            swingEffects(a, e.kind, slotOfSkill(e.skill), e.value, other);
            if (e.sound) {
                const std::string file = gfx::swingSoundFile(kSwingSound);
                if (!file.empty()) playSound(file, nullptr, 1.0f);
            }
        }
    };
    walk(false);
    // Where the blow struck the target: its blood, and the sprays of a body
    // that has them.
    if (target) hitBlood(a, *target);
    walk(true);
    // The hit effects come last and need a target; the cast effects in attackEnd were started
    // without one.
    if (target) applySkillCalls(a, gfx::skillfx::hitCalls(f, randomSource()), target);
}

}  // namespace ovira::client
