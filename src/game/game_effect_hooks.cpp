// What the effect list asks of the world: the hooks the game installs once
// (joints, sounds, hit reports, the cast serial, particles, sprites), the
// callbacks of every effect step, and the report of an effect's hits to the
// server. Each answers false, 0 or nothing for an actor, slot, grid or table
// entry that is not there.
#include <algorithm>
#include <cmath>

#include "game/area_hit_rules.h"
#include "game/game.h"
#include "game/skill_use.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

constexpr int32_t kLastActorId = 0x3FFFFFFF;
constexpr int32_t kFirstFlier = 0x40000000;
constexpr int32_t kFirstWalker = 0x40000100;
constexpr uint16_t kBlockedGround = 0x04 | 0x08 | 0x10;
constexpr int32_t kSiegeMap = 30;
constexpr int kExplosionSoundCode = 64;
constexpr const char* kExplosionSound = "Sound/eExplosion.wav";
// Skills whose area hits make their targets flash, and for how many steps.
constexpr int32_t kFlashSkillA = 8, kFlashSkillB = 9;
constexpr int32_t kHitFlashSteps = 10;

bool actorIdInRange(int32_t id) { return id >= 1 && id <= kLastActorId; }

gfx::V3 rgbOf(const float* rgb) { return rgb ? gfx::V3{rgb[0], rgb[1], rgb[2]} : gfx::V3{1, 1, 1}; }

// The tile number of a coordinate held to the map's 256 tiles, so a centre
// off the map still names the edge tile it lies beyond.
uint8_t tileByte(float coordinate) {
    const float tile = coordinate * 0.01f;
    if (!(tile > 0.0f)) return 0;
    return tile >= 255.0f ? 255 : static_cast<uint8_t>(tile);
}

// The tile under a point, truncated toward zero; false outside the grid.
bool tileOf(gfx::V3 p, size_t& cell) {
    const auto tx = static_cast<int32_t>(p.x * 0.01f);
    const auto ty = static_cast<int32_t>(p.y * 0.01f);
    if (tx < 0 || tx > 255 || ty < 0 || ty > 255) return false;
    cell = size_t(ty) * 256 + size_t(tx);
    return true;
}

}  // namespace

void Game::hookEffects() {
    using gfx::effects::JointCall;
    if (effectList.createJoint) return;
    effectList.createJoint = [this](const JointCall& c) {
        gfx::effects::JointSpec s = gfx::effects::effectJointSpec(effectList, c);
        s.timeMs = nowMs();
        // An effect's joint keeps serial 0: only the joints the game starts
        // itself are stamped with the cast serial.
        if (c.ownerActor >= 0) {
            s.owner = c.ownerActor;
            s.ownerIsEffect = false;
            if (const Actor* a = findActor(static_cast<uint32_t>(c.ownerActor))) {
                s.ownerPos = a->position();
                s.ownerAngle = {0, 0, a->facing};
            }
        }
        return startJoint(s);
    };
    effectList.playSound = [this](int soundId) { playSoundId(soundId); };
    effectList.areaHit = [this](const gfx::effects::Effect& e, gfx::V3 centre, float radius) {
        return sendAreaHit(e, centre, radius, false);
    };
    effectList.nextSerial = [this] { ++castSerial; };
    // An effect's particles draw from the effect list's own random source,
    // so the list's rules stay in step with what they start; the target is
    // the point the particles fly toward.
    effectList.createParticle = [this](int type, gfx::V3 pos, gfx::V3 angle, const float* light, int subType,
                                    float scale, const gfx::effects::RandomFn& random, int owner) {
        particle(type, pos, angle, rgbOf(light), subType, scale, owner, &random);
    };
    effectList.createParticleAt = [this](int type, gfx::V3 pos, gfx::V3 angle, const float* light, int subType,
                                      float scale, const gfx::effects::RandomFn& random, gfx::V3 target) {
        particle(type, pos, angle, rgbOf(light), subType, scale, -1, &random, &target);
    };
    effectList.addSprite = [this](int id, gfx::V3 pos, float size, const float* light, float rotation) {
        addJointSprite(id, pos, size, rotation, light);
    };
    // The particle pool asks the same of the world: an actor's hands and
    // bones, and the sound of a burst. Only the explosion asks for a sound.
    particlePool.soundEvent = [this](int code) {
        if (code == kExplosionSoundCode) playSound(kExplosionSound, nullptr, 1.0f);
    };
    // A hand is a posed player's; any hand but the first is the left.
    particlePool.handPosition = [this](int owner, int hand, gfx::V3 offset, gfx::V3& out) {
        const Actor* a = actorIdInRange(owner) ? findActor(static_cast<uint32_t>(owner)) : nullptr;
        if (!a || a->kind != kActorPlayer || a->action < 0 || !loadModel(a->modelPath)) return false;
        out = handPoint(*a, hand != 0, offset);
        return true;
    };
    // A bone is followed on a body with the player's skeleton while the
    // actor is still seen and still in the list the game steps.
    particlePool.bonePosition = [this](int owner, int bone, gfx::V3& out) {
        const Actor* a = actorIdInRange(owner) ? findActor(static_cast<uint32_t>(owner)) : nullptr;
        if (!a || !isPlayerLike(*a) || !(a->alpha > 0.0f)) return false;
        if (std::find(actorList.begin(), actorList.end(), a) == actorList.end()) return false;
        out = actorBonePosition(*a, bone, {}, a->position() + gfx::V3{0, 0, 100});
        return true;
    };
    particlePool.namedBonePosition = [this](int owner, const char* name, gfx::V3& out) {
        return actorIdInRange(owner) && name && namedBonePoint(static_cast<uint32_t>(owner), name, out);
    };
}

gfx::effects::TickEnv Game::effectTickEnv() {
    hookEffects();
    gfx::effects::TickEnv env;
    const int32_t heroId = session.world.heroId > 0 ? static_cast<int32_t>(session.world.heroId) : -1;
    env.heroId = heroId;
    if (const Actor* hero = heroActor()) env.heroPos = hero->position();
    env.revavoMap = mapNumber >= 24 && mapNumber <= 29;
    env.animInfo = [this](int type, int action) { return effectAnimInfo(type, action); };
    env.bonePositions = [this](const gfx::effects::Effect& e, std::vector<gfx::V3>& points, std::vector<bool>& flags) {
        return effectBonePositions(e, points, flags);
    };
    env.weaponKind = [this](int actorId) { return weaponKind(actorId); };
    env.queueEvent = [this](int a, int b, int c, int d) { queueSeaEvent(a, b, c, d); };
    env.objectPos = [this](int id, gfx::V3& out) {
        if (actorIdInRange(id)) {
            const Actor* a = findActor(static_cast<uint32_t>(id));
            if (a) out = a->position();
            return a != nullptr;
        }
        // A ground creature of kind 178 is followed at the point it recorded.
        const auto creature = [&out](const std::vector<gfx::ambient::Creature>& table, int k, bool ground) {
            if (k < 0 || size_t(k) >= table.size() || !table[size_t(k)].live) return false;
            const gfx::ambient::Creature& c = table[size_t(k)];
            out = ground && c.type == 178 ? c.recorded : c.position;
            return true;
        };
        if (id >= kFirstFlier && id < kFirstWalker) return creature(loadedMap.ambient.first, id - kFirstFlier, false);
        if (id >= kFirstWalker) return creature(loadedMap.ambient.second, id - kFirstWalker, true);
        return false;
    };
    env.objectAngle = [this](int id, gfx::V3& out) {
        const Actor* a = actorIdInRange(id) ? findActor(static_cast<uint32_t>(id)) : nullptr;
        if (a) out = {0, 0, a->facing};
        return a != nullptr;
    };
    env.bonePos = [this](int id, int bone, gfx::V3 offset, gfx::V3& out) {
        const Actor* a = actorIdInRange(id) ? findActor(static_cast<uint32_t>(id)) : nullptr;
        if (!a || a->action < 0 || !loadModel(a->modelPath)) return false;
        out = actorBonePosition(*a, bone, offset, a->position() + gfx::V3{0, 0, 100});
        return true;
    };
    env.blockedAt = [this](gfx::V3 p) {
        if (attributes.size() != kGridCells) return false;
        size_t cell = 0;
        return !tileOf(p, cell) || (attributes[cell] & kBlockedGround) != 0;
    };
    env.attrAt = [this](gfx::V3 p) {
        size_t cell = 0;
        return attributes.size() == kGridCells && tileOf(p, cell) ? int(attributes[cell]) : 0;
    };
    env.attrBit8At = [this](gfx::V3 p) { return siegeBlockedPoint(p); };
    env.actorNear = [this, heroId](const gfx::effects::Effect& e, float radius) {
        for (const Actor* a : actorList) {
            if (a->isHero || static_cast<int32_t>(a->id) == heroId || a->id == e.owner) continue;
            if (!actorAlive(*a)) continue;
            if (std::hypot(a->x - e.position.x, a->y - e.position.y) <= radius) return true;
        }
        return false;
    };
    env.sessionValue = [this](int key) {
        for (const SkillEntry& s : session.world.skills) {
            if (s.slot == key) return s.skill;
        }
        return 0;
    };
    env.effectHit = [this](const gfx::effects::Effect& e, float radius) {
        return sendAreaHit(e, e.position, radius, false);
    };
    env.playSoundAt = [this](int soundId, gfx::V3) { playSoundId(soundId); };
    env.sparkBurst = [this](gfx::V3 p) { sparkBurst(p, true); };
    env.heightAt = [this](float x, float y) { return heightAt(x, y); };
    env.sendRequest = [this](int a, int b) {
        session.send(proto::buildEffectEvent(static_cast<uint8_t>(a), static_cast<uint8_t>(b)), false);
    };
    env.setShake = [this](float v) { cameraRig.cameraKick = v; };
    env.actorFlags = [this](int id, unsigned& out) {
        const Actor* a = id > 0 ? findActor(static_cast<uint32_t>(id)) : nullptr;
        if (a) out = a->flags;
        return a != nullptr;
    };
    env.addLight = [this](gfx::V3 p, const float* rgb, int range) {
        addJointLight(rgbOf(rgb), static_cast<float>(range), p);
    };
    return env;
}

bool Game::sendAreaHit(const gfx::effects::Effect& effect, gfx::V3 centre, float radius, bool flag) {
    size_t cell = 0;
    const bool onGrid = attributes.size() == kGridCells && tileOf(centre, cell);
    const uint16_t attribute = onGrid ? attributes[cell] : 0;
    const bool siege = siegeMode();
    if (!rules::areaHitAllowed(mapNumber, siege, attribute)) return false;
    const int32_t heroId = session.world.heroId;
    std::vector<AreaCandidate> candidates;
    candidates.reserve(actorList.size());
    for (const Actor* a : actorList) {
        AreaCandidate c;
        c.alive = actorAlive(*a);
        c.self = a->isHero || static_cast<int32_t>(a->id) == heroId;
        c.side = a->kind == kActorPlayer    ? rules::kAreaSidePlayer
                 : a->kind == kActorMonster ? rules::kAreaSideMonster
                                            : rules::kAreaSideOther;
        c.id = static_cast<int16_t>(a->id);
        c.x = a->x;
        c.y = a->y;
        candidates.push_back(c);
    }
    const bool playersAllowed = siege && mapNumber == kSiegeMap;
    const std::vector<uint16_t> ids = rules::areaHitTargets(candidates, centre.x, centre.y, radius,
                                                            static_cast<int16_t>(effect.arg0), playersAllowed);
    if (ids.empty()) return false;
    // The last entry of the slot wins.
    int32_t skill = 0;
    for (const SkillEntry& s : session.world.skills) {
        if (s.slot == (effect.arg1 & 0xFF)) skill = s.skill;
    }
    if (skill == kFlashSkillA || skill == kFlashSkillB) {
        for (const uint16_t id : ids) {
            Actor* a = findActor(id);
            if (!a) continue;
            const bool unmarked = a->kind == kActorMonster && rules::ignoresHitMark(a->monsterIndex, mapNumber);
            const bool marked = a->kind == kActorPlayer || (a->kind == kActorMonster && !unmarked);
            if (marked) a->hitFlash = kHitFlashSteps;
        }
    }
    if (!rules::isStaffName(selectedCharacter())) {
        session.send(proto::buildAreaHit(static_cast<uint8_t>(skill), tileByte(centre.x), tileByte(centre.y),
                                         static_cast<uint8_t>(effect.serial), ids, flag ? 1 : 0),
                     false);
    }
    return true;
}

}  // namespace ovira::client
