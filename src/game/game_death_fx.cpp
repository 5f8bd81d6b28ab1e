// What belongs to an actor itself rather than to a skill: the sounds of its
// model, the flinch of a hit, the blood of a blow, the bursts and sounds of
// a death, and what it shows when its viewport entry changes.
#include <string>

#include "data/aparencia.h"
#include "data/regras_monstro.h"
#include "game/game.h"
#include "game/game_rules.h"
#include "game/items/item_rules.h"
#include "game/siege_estado.h"

namespace ovira::client {

namespace {

constexpr int32_t kBoneBurstFirst = 209;
constexpr int32_t kBoneBurstLast = 211;
constexpr int32_t kVoiceKind = 9;
constexpr int32_t kSplitBody = 344;
constexpr int32_t kBurstBody = 349;
constexpr int32_t kHitAction = 5;
constexpr int32_t kPlayerHitAction = 152;
constexpr int32_t kSilentMonster = 14;
constexpr int32_t kGateMonster = 61;
constexpr int32_t kDebrisParticle = 1523;
constexpr int32_t kSprayJoint = 264;
constexpr int32_t kRevavoJoint = 1552;
constexpr int32_t kAppearEffect = 1567;
// The state word of an open castle gate; a closed one has none.
constexpr uint32_t kGateOpenState = 0x20000;

bool boneBurst(int32_t effectKind) { return effectKind >= kBoneBurstFirst && effectKind <= kBoneBurstLast; }
bool ridingPet(int32_t pet) { return pet >= 418 && pet <= 420; }
bool labyrinthMap(int32_t map) { return map >= 18 && map <= 23; }

}  // namespace

void Game::modelSound(Actor& actor, int kind) {
    // Sample models named by word carry no number in their path; their rows
    // are kept under the monster type.
    int32_t n = monsterNumberFromPath(actor.modelPath);
    if (n < 0 && actor.kind == kActorMonster) n = actor.monsterIndex;
    const MonsterSounds::Row* row = n >= 0 ? monsterSounds.find(n) : nullptr;
    if (!row || kind < 0 || kind > 2) return;
    int choice = MonsterSounds::kDeath;
    if (kind != 2) {
        const bool second = (random() & 1) != 0;
        choice = (kind == 0 ? MonsterSounds::kIdle1 : MonsterSounds::kAttack1) + (second ? 1 : 0);
    }
    std::string file = (*row)[size_t(choice)];
    if (file.empty() || file == "-") return;
    if (actor.effectKind == kVoiceKind) {
        const std::string voice = monsterVoiceSound(n, choice);
        if (!voice.empty()) file = voice;
    }
    playSound(file, &actor, 1.0f);
}

void Game::monsterDeathFx(Actor& actor) {
    const bool playerLike = isPlayerLike(actor);
    const bool bursts = playerLike ? boneBurst(actor.effectKind)
                                   : actor.bodyId == kSplitBody || actor.bodyId == kBurstBody;
    const gfx::V3 p = actor.position();
    const gfx::V3 a{0, 0, actor.facing};
    if (bursts) {
        if (heroActor() != &actor) actor.exploded = true;
        actor.alpha = 0;
        if (actor.bodyId == kSplitBody && !playerLike) {
            for (int i = 0; i < 8; ++i) {
                spawnEffect(229, 0, p, 0, a);
                spawnEffect(230, 0, p, 0, a);
            }
        } else {
            spawnEffect(213, 0, p, 0, a);
            for (int i = 0; i < 10; ++i) spawnEffect(214, 0, p, 0, a);
        }
        playSound("Sound/mBone2.wav", &actor, 1.0f);
    }
    if (actor.state != kStateDying) {
        enterState(actor, kStateDying);
        stateAction(actor);
    }
    // Only the first call of a death sounds.
    if (actor.frame != 0.0f) return;
    if (labyrinthMap(mapNumber)) {
        playSound((random() & 1) ? "Sound/eMonsterBoom2.wav" : "Sound/eMonsterBoom1.wav", &actor, 1.0f);
    } else if (playerLike && boneBurst(actor.effectKind)) {
        const std::string file = creatureSoundFile();
        if (!file.empty()) playSound(file, &actor, 1.0f);
    } else if (playerLike) {
        random();
        playSound(deathSound(actor.appearance.cls & 7), &actor, 1.0f);
    } else if (actor.kind == kActorMonster) {
        modelSound(actor, 2);
    }
    actor.frame = 0.001f;
}

void Game::hitReaction(Actor& actor) {
    if (actor.gone || actor.dead || actor.state == kStateDying || actor.state == kStateDead) return;
    const auto flinch = [&](int32_t action) {
        setAction(actor, action);
        if (actor.state != kStateWalk) enterState(actor, kStateHit);
    };
    if (isPlayerLike(actor)) {
        if (ridingPet(actor.appearance.pet) || actor.action == 62 || actor.action == 63 || actor.action == 68)
            return;
        const bool first = actor.frame == 0.0f;
        flinch(kPlayerHitAction);
        if (!first) return;
        if (boneBurst(actor.effectKind))
            playSound("Sound/mBone1.wav", &actor, 1.0f);
        else
            playSound(painSound(actor.appearance.cls & 7, random()), &actor, 1.0f);
        return;
    }
    if (actor.action == 3 || actor.action == 4) return;
    const bool first = actor.frame == 0.0f;
    flinch(kHitAction);
    const int32_t monster = monsterNumberFromPath(actor.modelPath);
    if (first && actor.kind == kActorMonster) {
        if (monster == kSilentMonster) return;
        modelSound(actor, 1);
    }
    if (monster != kGateMonster) return;
    const gfx::V3 light = actorGroundLight(actor);
    for (int i = 0; i < 5; ++i) {
        if (random() & 1) continue;
        const float dx = static_cast<float>(random() % 128 - 64);
        const float dz = static_cast<float>(random() % 50 + 200);
        particle(kDebrisParticle, {actor.x + dx, actor.y, actor.z + dz}, {0, 0, actor.facing}, light, 0, 1.0f, -1);
    }
    playSound("Sound/eHitGate.wav", &actor, 1.0f);
}

void Game::hitBlood(const Actor& attacker, const Actor& target) {
    const int32_t body = isPlayerLike(target) ? kPlayerBody : target.bodyId;
    const bool bleeds = gfx::bleedKind(body) != 0;
    const gfx::V3 angle{0, 0, attacker.facing};
    const gfx::HitPoints hit = gfx::hitBloodPoints(
        body, bleeds, target.position(), [this] { return random(); },
        [&](gfx::V3 point) {
            if (seams.fx.blood) seams.fx.blood(*this, point, angle);
        });
    for (const gfx::V3& point : hit.points) createJoint(kSprayJoint, 0, point, point, 0, 0, angle, 0, 0, 0);
    // A spraying body rings as crystal under the blow.
    if (hit.flag) soundEvents.push_back(SoundEvent{"Sound/eHitCristal.wav"});
}

void Game::actorEventFx(Actor& actor, const ViewportObject& entry, bool isNew) {
    const gfx::V3 p = actor.position();
    actor.targetAlpha = 1.0f;
    actor.fadePhase = 0;
    // The record's state word is the whole truth about the actor's states:
    // the visuals start from none, so an aura already running restarts once
    // instead of doubling.
    const auto takeRecordState = [&] {
        actor.flags = 0;
        applyBuffFx(actor, stateStarted(0, static_cast<uint32_t>(entry.state), isPlayerLike(actor), actor.isHero));
    };
    if (isNew) {
        takeRecordState();
        castleGateInView(actor, entry);
        if (!entry.isNew) return;
        // It appears before the player's eyes.
        const AppearSound appear = monsterAppearSound(entry.cls, actor.modelPath == kPlayerModelPath);
        if (appear.action >= 0) setAction(actor, appear.action);
        if (!appear.sound.empty()) playSound(appear.sound, &actor, 1.0f);
        // These two rise out of a cloud of smoke.
        if ((entry.cls == 53 || entry.cls == 54) && actor.kind != kActorPlayer) actor.appearTicks = 60;
        if (entry.cls >= 152 && entry.cls <= 157 && actor.kind != kActorPlayer) {
            actor.frame = 0;
            playSound("Sound/eWallFall.wav", &actor, 1.0f);
        }
        return;
    }
    if (entry.isNew) spawnEffect(kAppearEffect, 0, p, actor.id, {});
    if (mapNumber >= 24 && mapNumber <= 29)
        createJoint(kRevavoJoint, 8, p, p, actor.id, 20.0f, {0, 0, actor.facing}, -1, 0, 0);
    takeRecordState();
}

void Game::castleGateInView(Actor& gate, const ViewportObject& entry) {
    if (mapNumber != siege::kCastleMap || entry.cls != siege::kGateNpc) return;
    const uint32_t state = static_cast<uint32_t>(entry.state);
    if (state != 0 && state != kGateOpenState) return;
    const bool closed = state == 0;
    setAction(gate, closed ? 0 : 1);
    siege::AttributeChange block;
    if (!siege::gateBlockRect(entry.x, entry.y, closed, block)) return;
    loadMap();
    if (attributes.size() != kGridCells) return;
    rules::setAttributeRect(&attributes, block.x, block.y, block.width, block.height, block.bits, closed);
}

std::string Game::creatureSoundFile() const {
    const MonsterSounds::Row* row = creatureSound ? monsterSounds.find(0) : nullptr;
    return row ? (*row)[MonsterSounds::kIdle1] : std::string();
}

}  // namespace ovira::client
