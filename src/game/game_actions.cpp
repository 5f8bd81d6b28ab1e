// The frames that animate the figures in view: actions and emotes, area
// skills, skills on a target, magic on several targets, monster skills,
// markers, cast marks and slides; and the small services they share (the
// body kind, the caster animation of a skill, the fade look).
#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "game/game_rules.h"
#include "game/items/item_rules.h"
#include "game/skill_hit_rules.h"
#include "net/pacote.h"

namespace ovira::client {

namespace {

// Each handler checks the frame's length, looks its figures up by id, and writes facing, target,
// action and attack step onto the Actor, which the per-actor step then plays. Swings for skills go
// through skillAction, which turns a code from the rules into an action and the attack state.
// skillHitPacket first gathers both figures into a SkillHitInput, asks the rules for an outcome
// and then applies it, and may hand over to startMonsterSkill, which queues timed script steps.
// Random choices share one seed, so the order of draws matters.
constexpr int32_t kBouncingBody = 239;
constexpr int32_t kFadeAction = 105;
// Action 105 exists only in a list of at least 106 entries.
constexpr size_t kFadeActionsMin = 106;
constexpr int32_t kFadeEffect = 1478;
constexpr int32_t kMultiHitParticle = 1533;
constexpr int32_t kMultiHitAction = 108;
constexpr int32_t kRiderPet = 420;
// Degrees in one radian, 180 / pi.
constexpr float kDegrees = 57.29578f;

// Reads a big-endian id and drops its top bit, which some frames use as a flag: bytes 0x81 0x02
// give 0x0102, or 258. There is no bounds check here, so the caller must have tested that two
// bytes exist at this place.
uint32_t idAt(const std::vector<uint8_t>& f, size_t at) {
    return readU16be(f.data() + at) & 0x7FFFu;
}

// Back to standing; a standing actor keeps its timers.
void restand(Actor& a) {
    if (a.state == kStateStand) return;
    a.state = kStateStand;
    a.stateTime = 0;
    a.stateClock = 0;
}

// Unlike restand, this clears the timers even when the actor is already attacking, so a second
// swing counts its time from its own start.
void startAttackState(Actor& a) {
    a.stateClock = 0;
    a.state = kStateAttack;
    a.stateTime = 0;
}

// Zero degrees looks towards smaller y, hence the negated difference: a target at larger x gives
// 90, one at larger y gives 180, and one at smaller x gives -90.
float facingTowards(const Actor& from, const Actor& to) {
    return std::atan2(to.x - from.x, -(to.y - from.y)) * kDegrees;
}

}  // namespace

// A linear congruential step in unsigned arithmetic, so overflow wraps by definition. From seed 0
// it gives 2531011. Callers take bit 16 and above, because the low bits of such a generator repeat
// after very short periods.
uint32_t Game::advanceSeed() {
    randomSeed = randomSeed * 214013u + 2531011u;
    return randomSeed;
}

// Monsters whose model is marked playerLike count as player bodies too. When the catalog has no
// model for the index, the actor's own bodyId is the answer.
int32_t Game::actorBody(const Actor& actor) const {
    if (actor.kind == kActorPlayer) return kPlayerBody;
    const ActorModel* model = catalog.findActorModel(actor.monsterIndex);
    return model && model->playerLike ? kPlayerBody : actor.bodyId;
}

// Only a player body draws from the seed; the others choose from their attack count and leave the
// random sequence where it was. The shift hands the rules a value in 0..65535.
int32_t Game::chosenAttackAction(Actor& a) {
    if (actorBody(a) != kPlayerBody) return rules::nextAttackVariant(a.attackCount);
    const uint32_t s = advanceSeed();
    return rules::attackAction(a.appearance.cls & 7, a.appearance.pet, inSafeZone(a), static_cast<int32_t>(s >> 16));
}

// The code picks the route: -3 leaves the figure as it is, -2 runs the ordinary attack, -1 draws
// an attack action, and any other value is the action number itself.
void Game::skillAction(Actor& a, int32_t code, int32_t skill) {
    if (code == -3) return;
    if (code == -2) {
        startAttack(a, skill);
        return;
    }
    const int32_t action = code == -1 ? chosenAttackAction(a) : code;
    // No real action is -1, so once the actor stands again actorAnimate finds a mismatch and
    // chooses the stand afresh, instead of keeping an old recorded pose.
    a.lastStateAction = -1;
    setAction(a, action);
    startAttackState(a);
}

void Game::teleportLook(Actor& a, bool on) {
    const std::vector<ActionInfo>* list = modelActions(a.modelPath);
    // A model that did not load (null list) still takes the fade action, while a loaded one that
    // is too short keeps its current action but fades all the same.
    if ((!list || list->size() >= kFadeActionsMin) && a.action != kFadeAction) {
        const bool none = a.action < 0;
        // The old pose is kept for the blend, as in setAction. An actor without an action blends
        // from the fade action itself, at frame 0.
        a.prevAction = none ? kFadeAction : a.action;
        a.prevFrame = none ? 0 : a.frame;
        a.action = kFadeAction;
        a.frame = 0;
    }
    // Appearing starts at frame 5, not at the beginning. Recording the action as lastStateAction
    // stops actorAnimate from replacing it with the stand at the next step.
    if (a.action == kFadeAction) {
        if (on) a.frame = 5;
        a.lastStateAction = kFadeAction;
    }
    // actorTick eases alpha towards this target. Phase 1 also makes the hero lose a fixed amount
    // each step, until the phase moves on to 2.
    a.targetAlpha = on ? 1.0f : 0.0f;
    a.fadePhase = on ? 3 : 1;
    spawnEffect(kFadeEffect, 0, a.position(), 0, {0, 0, a.facing});
    playSound("Sound/sMagic.wav", &a, 1.0f);
}

void Game::actionPacket(const std::vector<uint8_t>& frame) {
    proto::ActionFrame af;
    if (!proto::readAction(frame, af)) return;
    Actor* found = findActor(af.id & 0x7FFF);
    if (!found || found->dead) return;
    Actor& a = *found;
    if (a.kind == kActorPlayer && a.appearance.pet == kRiderPet) return;
    a.walking = false;
    // Each direction step is 45 degrees and direction 1 is zero: 3 gives 90, and 0 gives -45.
    a.facing = static_cast<float>(af.direction) * 45.0f - 45.0f;
    // Other figures jump to the tile they were walking to, so the action plays at the end of their
    // path. The hero keeps the tile he is on, and both are then centred on their tile.
    if (!(a.isHero || isHeroId(a))) {
        a.tileX = a.destX;
        a.tileY = a.destY;
    }
    a.x = tileCentre(a.tileX);
    a.y = tileCentre(a.tileY);
    // The bouncing body keeps its own height, which the ground must not overwrite.
    if (a.bodyId != kBouncingBody) a.z = heightAt(a.x, a.y);

    const EmoteResult r = rules::emoteAction(af.action, a.appearance.cls & 7);
    if (r.kind == 0) {
        restand(a);
        setAction(a, r.action);
        // setAction may refuse the pose, so it is recorded only if it is really playing. Once
        // recorded, a standing player body holds it until something clears the record.
        if (a.action == r.action) a.lastStateAction = r.action;
    } else if (r.kind == 1) {
        a.lastStateAction = -1;
        startAttack(a, 0);
        a.frame = 0;
        a.targetId = -1;
    } else {
        a.lastStateAction = -1;
        // The state must be standing before stateAction runs, since that chooses the action from
        // the state.
        restand(a);
        stateAction(a);
    }
    if (!r.sound.empty()) playSound(r.sound, nullptr, 1.0f);
}

// From h the bytes are: skill at 1, caster id at 2 and 3, tile at 4 and 5, facing at 6; hence the
// minimum of h + 7.
void Game::areaSkillPacket(const std::vector<uint8_t>& f, size_t h) {
    if (f.size() < h + 7) return;
    const int32_t skill = f[h + 1];
    Actor* caster = findActor(idAt(f, h + 2));
    if (!caster) return;
    Actor& a = *caster;
    a.attackCode = skill;
    // The byte spreads a full turn over 0..255: 51 gives 72 degrees and 255 gives 360.
    a.facing = static_cast<float>(f[h + 6]) * (1.0f / 255.0f) * 360.0f;
    // The hero's swing is not started from this frame; only his facing, skill number and hit tile
    // are taken from it.
    if (!(a.isHero || isHeroId(a))) {
        const bool playerBody = actorBody(a) == kPlayerBody;
        skillAction(a, rules::areaSkillCode(skill, playerBody), skill);
        a.attackCode = skill;
        // setAction leaves the frame alone when the same action is already playing, so a repeated
        // skill needs this to begin its swing again.
        a.frame = 0;
        if (playerBody && skill == 62) playSound("Sound/sDarkEarthQuake.wav", &a, 1.0f);
    }
    a.hitTileX = f[h + 4];
    a.hitTileY = f[h + 5];
    a.attackStep = 1;
    a.targetId = -1;
    a.hitFxKind = 0;
}

void Game::skillHitPacket(const std::vector<uint8_t>& f, size_t h) {
    if (f.size() < h + 6) return;
    const int32_t skill = f[h + 1];
    // The flag shares its byte with the target's id, and idAt masks it away, so it is read
    // separately.
    const bool targetFlag = (f[h + 4] & 0x80) != 0;
    Actor* targetFound = findActor(idAt(f, h + 4));
    Actor* casterFound = findActor(idAt(f, h + 2));
    if (!targetFound || !casterFound) return;
    Actor& target = *targetFound;
    Actor& caster = *casterFound;

    // The input is a snapshot taken before anything below changes the two figures, so the rule
    // judges the state they had when the hit arrived.
    SkillHitInput in;
    in.skill = skill;
    in.casterIsHero = caster.isHero || isHeroId(caster);
    in.casterBody = actorBody(caster);
    in.casterPlayerBody = in.casterBody == kPlayerBody;
    in.casterMonster = caster.kind != kActorPlayer ? caster.monsterIndex : 0;
    in.casterPet = caster.appearance.pet;
    in.casterSafe = inSafeZone(caster);
    in.casterAttackCount = caster.attackCount;
    in.map = mapNumber;
    in.targetFlag = targetFlag;
    in.targetAlive = !target.dead && target.state != kStateDying && target.state != kStateDead;
    in.targetAction = target.action;
    in.targetFlags = target.flags;
    const SkillHitOutcome o = rules::skillHitRule(in);

    if (o.faceTarget) caster.facing = facingTowards(caster, target);
    if (skill != 59) caster.targetId = static_cast<int32_t>(target.id);
    if (!o.sound1.empty()) playSound(o.sound1, nullptr, 1.0f);
    if (o.restandTarget) {
        if (skill == 51) target.walking = false;
        target.lastStateAction = -1;
        restand(target);
        stateAction(target);
    }
    // Outcome 6 fades the caster out; 15 fades the target out and the caster in. This runs before
    // skillAction, so a code of -3 leaves the fade action playing.
    if (o.special == 6) {
        teleportLook(caster, false);
    } else if (o.special == 15) {
        teleportLook(target, false);
        teleportLook(caster, true);
    }
    skillAction(caster, o.code, skill);
    caster.attackCode = skill;
    if (o.restart) caster.frame = 0;
    // Bits are set first and cleared after, so a bit named in both masks ends up clear.
    target.flags = (target.flags | o.targetOr) & ~o.targetClear;
    caster.flags |= o.casterOr;
    if (o.effectA >= 0) {
        spawnEffect(o.effectA, o.effectASub, target.position(), target.id, {0, 0, target.facing});
        if (o.mirror) spawnEffect(o.effectA, 2, target.position(), target.id, {0, 0, target.facing + 180.0f});
    }
    if (o.effectB >= 0) spawnEffect(o.effectB, 0, caster.position(), caster.id, {0, 0, 0});
    if (!o.sound2.empty()) playSound(o.sound2, o.sound2AtTarget ? &target : &caster, 1.0f);
    // Counted after skillAction, so this swing was chosen with the old count and the next one sees
    // the new.
    if (o.countAttack) caster.attackCount += 1;
    if (o.startStep) caster.attackStep = 1;

    // Monsters of the extension tables may show the skill with a script of
    // their own, kept under the skill number + 100000.
    const int32_t key = skill + kFxLegacyBase;
    const ActorModel* model = caster.kind == kActorMonster ? catalog.findActorModel(caster.monsterIndex) : nullptr;
    // The script comes on top of the outcome already applied, and startMonsterSkill then sets
    // facing and action again by the script's own rule.
    if (model && model->fromExtension != 0 && catalog.monsterSkillFx.units.count(key) != 0) {
        proto::SkillUse use;
        use.caster = caster.id;
        use.secondId = static_cast<uint32_t>(caster.monsterIndex);
        use.skill = static_cast<uint32_t>(key);
        use.target = target.id;
        use.value1 = static_cast<uint16_t>(caster.tileX);
        use.value2 = static_cast<uint16_t>(caster.tileY);
        use.tileX = static_cast<uint16_t>(target.tileX);
        use.tileY = static_cast<uint16_t>(target.tileY);
        use.direction = 0;
        use.byte2 = 255;
        startMonsterSkill(use);
    }
}

// The caster id is at h + 1, the skill at h + 3, the count at h + 6, and two-byte target ids
// follow from h + 7. A missing caster loses only the hand effect; the targets are still handled.
void Game::multiHitPacket(const std::vector<uint8_t>& f, size_t h) {
    if (f.size() < h + 7) return;
    const size_t count = f[h + 6];
    if (Actor* caster = findActor(idAt(f, h + 1))) {
        const gfx::V3 hand = handPoint(*caster, false, {});
        for (int32_t sub : {0, 2})
            particle(kMultiHitParticle, hand, {0, 0, caster->facing}, {1.0f, 0.5f, 0.2f}, sub, 0,
                     static_cast<int32_t>(caster->id));
        playSound("Sound/sMagic.wav", caster, 1.0f);
        setAction(*caster, kMultiHitAction);
        caster->attackCode = f[h + 3];
        caster->attackStep = 1;
    }
    for (size_t i = 0; i < count; ++i) {
        const size_t at = h + 7 + 2 * i;
        // The third id (i = 2) lies at h + 11. A count larger than the frame holds ends the loop
        // here instead of reading past the end.
        if (at + 1 >= f.size()) break;
        Actor* target = findActor(idAt(f, at));
        if (!target) continue;
        // Drawn for each target found, before the damage is looked at, so the sequence does not
        // depend on the amounts. Bit 16 then gives an even chance of a flinch.
        const uint32_t s = advanceSeed();
        if ((s & 0x10000u) == 0 && target->lastDamage > 0) hitReaction(*target);
        if (target->lastDamage == 0) continue;
        // The frame carries ids only; the amount shown, and taken from the hero's life down to
        // zero at least, is the lastDamage already stored on the figure.
        addDamageNumber(*target, target->lastDamage, 1.0f, 0.6f, 0.0f, 15.0f, 0);
        if (target->isHero || isHeroId(*target))
            session.world.life = std::max<int64_t>(0, session.world.life - target->lastDamage);
    }
}

void Game::figureMarksPacket(const std::vector<uint8_t>& f, size_t h) {
    if (f.size() < h + 2) return;
    const size_t count = f[h + 1];
    for (size_t i = 0; i < count; ++i) {
        // Records are 12 bytes long, with the rank at 4, the marker at 5 and the id at 7: the
        // second starts at h + 14. A record cut short by the frame's end is dropped with all after
        // it.
        const size_t e = h + 2 + 12 * i;
        if (e + 12 > f.size()) break;
        if (Actor* a = findActor(idAt(f, e + 7))) {
            a->marker = f[e + 5];
            a->guildRank = f[e + 4];
        }
    }
}

void Game::castMarkerPacket(const std::vector<uint8_t>& f, size_t h) {
    if (f.size() <= h + 4) return;
    if (Actor* a = findActor(idAt(f, h + 1))) a->castMark = f[h + 4];
}

void Game::slidePacket(const std::vector<uint8_t>& f, size_t h) {
    if (f.size() < h + 5) return;
    Actor* found = findActor(idAt(f, h + 1));
    if (!found) return;
    Actor& a = *found;
    const int32_t x = f[h + 3];
    const int32_t y = f[h + 4];
    if (a.bodyId == kBouncingBody) {
        a.bounceVz = 20.0f;
        // The tilt comes from the tiles moved, so it must be worked out before the tile is
        // overwritten below: from (10, 10) to (12, 9) gives 400 and 800.
        a.tiltRate = {static_cast<float>(a.tileY - y) * 400.0f, static_cast<float>(x - a.tileX) * 400.0f};
        playSound("Sound/iButtonMove.wav", nullptr, 1.0f);
        sparkBurst(a.position(), false);
    }
    // Slide, destination and current tile become one, so no earlier walk target is left to pull
    // the figure away.
    a.slideX = a.destX = a.tileX = x;
    a.slideY = a.destY = a.tileY = y;
    a.slideSteps = 1;
    a.walking = false;
    if (a.isHero || isHeroId(a)) {
        mapLife.walkTiles.lastSentTileX = x;
        mapLife.walkTiles.lastSentTileY = y;
    }
}

// Returns true when a script was found for the skill, even one that shows nothing, and false when
// the caster is missing or dead or only a plain attack was started.
bool Game::startMonsterSkill(const proto::SkillUse& record) {
    const int32_t key = static_cast<int32_t>(record.skill);
    const auto unit = catalog.monsterSkillFx.units.find(key);
    Actor* found = findActor(record.caster & 0xFFFFu);
    if (!found || found->dead) return false;
    Actor& caster = *found;
    // Tested on the full 32 bits, because masking the "no target" value would give 65535, which
    // looks like an ordinary id.
    const bool targetGiven = record.target != 0xFFFFFFFFu;
    Actor* target = targetGiven ? findActor(record.target & 0xFFFFu) : nullptr;

    MskillGeometry geo;
    geo.caster = caster.position();
    // A dead target gives no position for the effects, yet the caster is still pointed at its id
    // further down.
    if (target && !target->dead) {
        geo.target = target->position();
        geo.targetKnown = true;
    }
    geo.aim = {tileCentre(record.tileX), tileCentre(record.tileY), 0};
    geo.facing = headingDegrees({geo.caster.x, geo.caster.y, geo.caster.z}, {geo.aim.x, geo.aim.y, 0},
                                static_cast<float>(record.direction) * 45.0f - 45.0f);
    geo.extraByte = record.byte2;
    geo.extraValue1 = record.effect1;
    geo.extraValue2 = record.effect2;

    if (unit == catalog.monsterSkillFx.units.end()) {
        ++unscriptedMonsterSkills;
        caster.walking = false;
        caster.facing = geo.facing;
        startAttack(caster, 0);
        if (target) caster.targetId = static_cast<int32_t>(target->id);
        return false;
    }
    const FxUnit& script = unit->second;
    // Such a script leaves before the caster is touched: no turn, no swing, nothing queued.
    if (script.noEffect) return true;

    caster.walking = false;
    caster.facing = geo.facing;
    // These codes differ from skillAction's: here -1 is the ordinary attack and -2 the drawn
    // action. Values below -2 leave the current action playing.
    if (script.action == -1) {
        startAttack(caster, 0);
    } else if (script.action == -2 || script.action >= 0) {
        const int32_t action = script.action == -2 ? chosenAttackAction(caster) : script.action;
        caster.lastStateAction = -1;
        setAction(caster, action);
        startAttackState(caster);
    }
    if (target) caster.targetId = static_cast<int32_t>(target->id);

    for (const FxStep& step : script.steps) {
        // Delays are in milliseconds on the step clock: 250 falls due a quarter of a second from
        // now. Every step carries the geometry taken at the start, and the target's id even if no
        // such figure was found.
        MskillPending p = pendingFromStep(step, stepClock + static_cast<double>(step.delay) / 1000.0);
        p.casterId = caster.id;
        p.targetId = targetGiven ? (record.target & 0xFFFFu) : 0;
        p.geometry = geo;
        p.key = key;
        mskillQueue.push_back(std::move(p));
    }
    return true;
}

}  // namespace ovira::client
