// What belongs to an actor itself rather than to a skill: the sounds of its
// model, the flinch of a hit, the blood of a blow, the bursts and sounds of
// a death, and what it shows when its viewport entry changes.
#include <string>

#include "data/appearance.h"
#include "data/monster_rules.h"
#include "game/game.h"
#include "game/game_rules.h"
#include "game/items/item_rules.h"
#include "game/siege_state.h"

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
constexpr int32_t kCrystalShard = 264;
constexpr int32_t kRevavoJoint = 1552;
constexpr int32_t kTeleportEffect = 1478;
constexpr int32_t kTeleportAction = 105;
// The flash and the bolt of a summoned creature, and the debris its
// summoned walls throw as they fall into place.
constexpr int32_t kSummonFlashEffect = 236;
constexpr int32_t kSummonBoltParticle = 1493;
constexpr int32_t kWallDebrisJoint = 1557;
constexpr int32_t kFirstWall = 152;
constexpr int32_t kLastWall = 157;
// The respawn countdown a figure that came back to life starts with.
constexpr int32_t kRespawnTicks = 150;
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
        flinch(kPlayerHitAction);
        // A fresh flinch starts its action at frame 0; a blow that lands
        // while the body still flinches from the last one finds it further
        // on and stays quiet.
        if (actor.frame != 0.0f) return;
        if (boneBurst(actor.effectKind))
            playSound("Sound/mBone1.wav", &actor, 1.0f);
        else
            playSound(painSound(actor.appearance.cls & 7, random()), &actor, 1.0f);
        return;
    }
    if (actor.action == 3 || actor.action == 4) return;
    flinch(kHitAction);
    const int32_t monster = monsterNumberFromPath(actor.modelPath);
    if (actor.frame == 0.0f && actor.kind == kActorMonster) {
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

void Game::bloodAtBones(int32_t body, const BonePointFn& bonePoint, gfx::V3 light) {
    const int32_t bone = gfx::bloodBone(body);
    const float colour[3] = {light.x, light.y, light.z};
    loadedMap.groundMarks.addDeathBlood([&](gfx::V3 offset) { return bonePoint(bone, offset); }, colour,
                                        randomSource());
}

void Game::sparkBurst(gfx::V3 point, bool withFlash) {
    constexpr int32_t kSpark = 1477;
    constexpr int32_t kExplosion = 1517;
    const gfx::V3 base{point.x, point.y, point.z + 80};
    gfx::V3 angle;
    for (int k = 0; k < 20; ++k) {
        const int climb = random() % 60 + 150;
        const int heading = random() % 30;
        angle = {static_cast<float>(climb), 0, static_cast<float>(heading)};
        particle(kSpark, base, angle, {1, 1, 1}, 2, 1.0f, -1);
    }
    if (withFlash) particle(kExplosion, base, angle, {0.7f, 0.7f, 0.7f}, 0, 1.0f, -1);
}

float Game::bodyHeadHeight(const Actor& a) const {
    const bool player = a.kind == kActorPlayer;
    return bubble::headHeight(player ? kPlayerBody : bodyModelNumber(a.modelPath), player ? -1 : a.monsterIndex);
}

void Game::hitBlood(const Actor& attacker, const Actor& target) {
    const int32_t body = isPlayerLike(target) ? kPlayerBody : target.bodyId;
    const bool bleeds = gfx::bleedKind(body) != 0;
    const gfx::V3 angle{0, 0, attacker.facing};
    const gfx::HitPoints hit = gfx::hitBloodPoints(
        body, bleeds, target.position(), [this] { return random(); },
        [&](gfx::V3 point) { loadedMap.blood.spawn(point, angle, randomSource()); });
    // Shards bounce off the spraying body at each impact point: an effect of
    // the effect list (the joint list has no such kind and would show none).
    for (const gfx::V3& point : hit.points) spawnEffect(kCrystalShard, 0, point, 0, angle);
    // A spraying body rings as crystal under the blow.
    if (hit.flag) soundEvents.push_back(SoundEvent{"Sound/eHitCristal.wav"});
}

void Game::actorEventFx(Actor& actor, const ViewportRecord& record, bool withDebris) {
    const gfx::V3 p = actor.position();
    const bool playerLike = isPlayerLike(actor);
    // The record's state word against the one the actor shows: what is
    // already running keeps running, and only the difference is applied.
    const auto takeRecordState = [&] {
        applyBuffFx(actor, stateStarted(actor.flags, record.stateFlags, playerLike, false));
    };
    if (record.respawned) {
        actor.lastStateAction = -1;
        actor.flags = 0;
        takeRecordState();
        actor.facing = static_cast<float>(random() % 360);
        return;
    }
    actor.targetAlpha = 1.0f;
    actor.fadePhase = 0;
    if (record.entered) {
        actor.flags = 0;
        takeRecordState();
        castleGateInView(actor, record);
        if (!record.appear) return;
        // It appears before the player's eyes.
        const AppearSound appear = monsterAppearSound(record.type, actor.modelPath == kPlayerModelPath);
        if (appear.action >= 0) setAction(actor, appear.action);
        if (!appear.sound.empty()) playSound(appear.sound, &actor, 1.0f);
        // These two rise out of a cloud of smoke.
        if ((record.type == 53 || record.type == 54) && actor.kind != kActorPlayer) actor.appearTicks = 60;
        if (!record.spawnFx) return;
        spawnEffect(kSummonFlashEffect, 0, p, actor.id, {});
        particle(kSummonBoltParticle, p, {0, 0, actor.facing}, actorGroundLight(actor), 2, 1.0f,
                 static_cast<int32_t>(actor.id));
        if (record.type >= kFirstWall && record.type <= kLastWall && actor.kind != kActorPlayer) {
            // A summoned wall drops into place.
            actor.frame = 0;
            playSound("Sound/eWallFall.wav", &actor, 1.0f);
            if (withDebris) {
                for (const float width : {60.0f, 50.0f, 50.0f, 60.0f}) {
                    createJoint(kWallDebrisJoint, 1, p, p, 0, static_cast<float>(random() % 10) + width,
                                {0, 0, actor.facing}, 0, 0, 0);
                }
            }
        }
        return;
    }
    actor.lastStateAction = -1;
    const bool teleported = record.moveKind == kTeleportMove;
    if (teleported) {
        setAction(actor, kTeleportAction);
        if (actor.action == kTeleportAction) {
            actor.frame = 5;
            actor.lastStateAction = kTeleportAction;
        }
        actor.fadePhase = 3;
        spawnEffect(kTeleportEffect, 0, p, 0, {0, 0, actor.facing});
        playSound("Sound/sMagic.wav", &actor, 1.0f);
    } else {
        const int32_t special = classSpecialAction(record.moveKind, actor.appearance.cls & 7);
        if (special >= 0) {
            setAction(actor, special);
            if (actor.action == special) actor.lastStateAction = special;
        }
    }
    if (record.appear) spawnEffect(kArrivalEffect, 0, p, actor.id, {});
    if (mapNumber >= 24 && mapNumber <= 29)
        createJoint(kRevavoJoint, 8, p, p, actor.id, 20.0f, {0, 0, actor.facing}, -1, 0, 0);
    if (!teleported) actor.flags = 0;
    takeRecordState();
}

void Game::castleGateInView(Actor& gate, const ViewportRecord& record) {
    if (mapNumber != siege::kCastleMap || record.type != siege::kGateNpc) return;
    if (record.stateFlags != 0 && record.stateFlags != kGateOpenState) return;
    const bool closed = record.stateFlags == 0;
    setAction(gate, closed ? 0 : 1);
    siege::AttributeChange block;
    if (!siege::gateBlockRect(record.tileX, record.tileY, closed, block)) return;
    loadMap();
    if (attributes.size() != kGridCells) return;
    rules::setAttributeRect(&attributes, block.x, block.y, block.width, block.height, block.bits, closed);
}

std::string Game::creatureSoundFile() const {
    const MonsterSounds::Row* row = creatureSound ? monsterSounds.find(0) : nullptr;
    return row ? (*row)[MonsterSounds::kIdle1] : std::string();
}

}  // namespace ovira::client
