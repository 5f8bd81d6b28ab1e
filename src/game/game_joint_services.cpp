// What the joints of the effects engine ask of the game while they step:
// where an actor's bone is, where an effect slot stands and where it goes,
// where a living monster or an actor's carried flag is, sounds, sprites,
// lights, effect and particle starts, the siege ground and the terrain
// height, and the step's clock values. Each answers false, or does nothing,
// for an id, slot or model that is not there.
#include "game/game.h"
#include "gfx/effects/effect_textures.h"
#include "gfx/effects/skill_cast_calls.h"
#include "gfx/effects/weapon_rules.h"
#include "gfx/image/image.h"
#include "gfx/image/image_file.h"
#include "gfx/math/skeleton.h"
#include "gfx/world/terrain_queries.h"

namespace ovira::client {

namespace {

constexpr int32_t kLastActorId = 0x3FFFFFFF;
// Bit 8 of a tile's attribute word, so it needs the 16-bit grid; a byte could not hold it.
constexpr uint16_t kSiegeGroundBit = 0x100;
constexpr int32_t kScaledEffectKind = 5;  // effect kinds above it take scale 1 when set anew

EffectRequest startRequest(int32_t type, int32_t subType, gfx::V3 position, gfx::V3 angle, gfx::V3 light) {
    EffectRequest r;
    r.type = type;
    r.subType = subType;
    r.position = position;
    r.angles = angle;
    r.light = light;
    return r;
}

}  // namespace

// The common slot check of the methods below: a slot outside the list and a slot whose effect has
// ended both give null. The pointer leads into the list itself, not to a copy, so it shows
// whatever the slot holds later.
const gfx::effects::Effect* Game::liveEffect(int32_t slot) const {
    if (slot < 0 || size_t(slot) >= effectList.slots.size()) return nullptr;
    const gfx::effects::Effect& e = effectList.slots[size_t(slot)];
    return e.live ? &e : nullptr;
}

// Gives a bone twice: local is its matrix in the model's own space, world is the same matrix
// carried through the actor's model transform. On false neither output has been written, so the
// caller must look at the result first.
bool Game::jointBoneMatrix(int32_t actorId, int32_t bone, gfx::M4& world, gfx::M4& local) {
    // The range is checked before the cast, since -1 as an unsigned id would become 4294967295.
    if (actorId < 1 || actorId > kLastActorId || bone < 0) return false;
    const Actor* a = findActor(static_cast<uint32_t>(actorId));
    if (!a || a->action < 0) return false;
    const std::vector<gfx::M4> bones = poseBones(*a);
    if (size_t(bone) >= bones.size()) return false;
    local = bones[size_t(bone)];
    world = gfx::multiply(modelTransform(*a), local);
    return true;
}

bool Game::effectPoints(int32_t slot, gfx::V3& position, gfx::V3& point) const {
    const gfx::effects::Effect* e = liveEffect(slot);
    if (!e) return false;
    position = e->position;
    point = e->point;
    return true;
}

// liveEffect hands out a const pointer, so it serves as the check only and the slot is indexed
// again for the write.
void Game::moveEffect(int32_t slot, gfx::V3 point) {
    if (liveEffect(slot)) effectList.slots[size_t(slot)].position = point;
}

// Puts a live effect at a new point. With reset the x and y angles are cleared while the z angle,
// its heading, stays.
void Game::setEffect(int32_t slot, gfx::V3 point, bool reset) {
    if (!liveEffect(slot)) return;
    gfx::effects::Effect& e = effectList.slots[size_t(slot)];
    e.position = point;
    if (reset) {
        // The tilt it took along its way.
        e.angle.x = 0;
        e.angle.y = 0;
    }
    // This does not depend on reset: subtype 5 keeps the scale it has, subtype 6 goes back to 1 at
    // each call.
    if (e.subType > kScaledEffectKind) e.scale = 1.0f;
}

// The skill sounds are asked first and the swing sounds only when they have no file, so an id
// known to both plays the skill's sound. An id known to neither stays silent.
void Game::playSoundId(int32_t soundId) {
    std::string file = gfx::skillfx::soundFile(soundId);
    if (file.empty()) file = gfx::swingSoundFile(soundId);
    if (!file.empty()) playSound(file, nullptr, 1.0f);
}

// Both the dead flag and the dead state rule a monster out, so a joint gets no point from one that
// either of them marks as fallen.
bool Game::monsterPoint(int32_t actorId, gfx::V3& point) const {
    if (actorId <= 0) return false;
    const Actor* a = findActor(static_cast<uint32_t>(actorId));
    if (!a || a->kind != kActorMonster || a->dead || a->state == kStateDead) return false;
    point = a->position();
    return true;
}

// The point is where the flag stands, which is kept apart from the actor's own position.
bool Game::markedPoint(int32_t actorId, gfx::V3& point) const {
    if (actorId <= 0) return false;
    const Actor* a = findActor(static_cast<uint32_t>(actorId));
    if (!a || !a->flagShown) return false;
    point = a->flagPos;
    return true;
}

void Game::addJointSprite(int32_t textureId, gfx::V3 position, float size, float rotation, const float* colour) {
    std::string texture = gfx::effects::jointTexture(textureId);
    if (texture.empty()) return;
    gfx::SpriteDraw s;
    s.texture = std::move(texture);
    s.position = position;
    s.size = size;
    s.rotation = rotation;
    // Exactly three floats are read. Without a colour the sprite keeps the default of its own
    // record.
    if (colour) std::copy(colour, colour + 3, s.colour);
    spriteDraws.push_back(std::move(s));
}

// Starts an effect on behalf of a joint with the game's current cast serial. Without a hero the
// position is the origin, and startEffect then leaves it so.
int Game::spawnJointEffect(int32_t type, int32_t subType, gfx::V3 position, gfx::V3 angle, gfx::V3 light) {
    const Actor* hero = heroActor();
    EffectRequest r = startRequest(type, subType, position, angle, light);
    r.heroPosition = hero ? hero->position() : gfx::V3{};
    r.heroId = session.world.heroId;
    r.castSerial = castSerial;
    return startEffect(r);
}

int Game::particle(int32_t type, gfx::V3 position, gfx::V3 angle, gfx::V3 light, int32_t subType, float scale,
                   int32_t owner, const gfx::RandomSource* random, const gfx::V3* target) {
    // The pool's clock is set before the start, so that the new particle is created against the
    // present time.
    particlePool.clockMs = nowMs();
    const float rgb[3] = {light.x, light.y, light.z};
    // A caller with no random source of its own draws from the game's.
    return particlePool.create(type, position, angle, rgb, subType, scale, random ? *random : randomSource(), owner,
                               target);
}

// The callbacks hold a pointer to this game and read its state when they are called, so the result
// must not outlive the game.
gfx::ParticleEnv Game::particleEnv() {
    gfx::ParticleEnv env;
    env.groundHeight = [this](float x, float y) { return heightAt(x, y); };
    env.spriteHeight = [this](int type) {
        // Heights are remembered by particle type. A missing or unreadable image is stored as 0 as
        // well, so its file is tried once and not for each particle.
        const auto found = particleSpriteHeights.find(type);
        if (found != particleSpriteHeights.end()) return found->second;
        gfx::Image image;
        const std::string path = gfx::ParticlePool::textureName(type);
        const float height =
            !path.empty() && gfx::loadImage(assets, path, image) ? static_cast<float>(image.height) : 0.0f;
        particleSpriteHeights.emplace(type, height);
        return height;
    };
    env.actorPosition = [this](int id, gfx::V3& out) {
        const Actor* a = id > 0 ? findActor(static_cast<uint32_t>(id)) : nullptr;
        if (!a) return false;
        out = a->position();
        return true;
    };
    env.addLight = [this](gfx::V3 pos, const float* rgb, int range) {
        addJointLight({rgb[0], rgb[1], rgb[2]}, static_cast<float>(range), pos);
    };
    return env;
}

// The light callback stays empty when the terrain has no usable light, but the marks are still
// stepped.
void Game::tickGroundMarks() {
    gfx::GroundLightFn lightAt;
    if (world.terrain.lightUsable())
        lightAt = [this](float x, float y) { return gfx::terrainLightWithLamps(world.terrain, x, y, frameLights); };
    loadedMap.groundMarks.tick(lightAt);
}

// Tiles are 100 units wide and stored row by row, 256 to a row: the point (1250, 340) lies on tile
// (12, 3), entry 3 * 256 + 12 = 780. The grid's size is checked first, as the index relies on it.
// Outside siege mode no point is blocked.
bool Game::siegeBlockedPoint(gfx::V3 point) const {
    // Negative coordinates are turned away before the division, because the cast cuts towards zero
    // and would put -50 on tile 0.
    if (!siegeMode() || attributes.size() != kGridCells || point.x < 0 || point.y < 0) return false;
    const auto x = static_cast<int32_t>(point.x / 100.0f);
    const auto y = static_cast<int32_t>(point.y / 100.0f);
    if (x > 255 || y > 255) return false;
    return (attributes[size_t(y) * 256 + size_t(x)] & kSiegeGroundBit) != 0;
}

void Game::addJointLight(gfx::V3 colour, float range, gfx::V3 position) {
    // The light's height is dropped: the record takes x, y and range, then the colour.
    frameLights.push_back({position.x, position.y, range, colour.x, colour.y, colour.z});
}

JointValues Game::jointValues() const {
    return {static_cast<uint32_t>(worldTicks), nowMs(), session.world.heroId};
}

// The offset is given in the bone's own space, so it turns with the pose and the actor. The
// fallback is returned when the actor plays no action or its model lacks the bone.
gfx::V3 Game::actorBonePosition(const Actor& actor, int32_t bone, gfx::V3 offset, gfx::V3 fallback) {
    if (actor.action < 0 || bone < 0) return fallback;
    const std::vector<gfx::M4> bones = poseBones(actor);
    if (size_t(bone) >= bones.size()) return fallback;
    return gfx::transformPoint(gfx::multiply(modelTransform(actor), bones[size_t(bone)]), offset);
}

// Both createJoint forms end here. The sound hook is set once, before the first create, because
// the start rules may call it while the joint is being made. A negative slot means that nothing
// started and is not counted.
int Game::startJoint(const gfx::effects::JointSpec& request) {
    // The start rules' own sounds are the swing sounds of their ids.
    if (!jointList.playSound) {
        jointList.playSound = [this](int soundId) {
            const std::string file = gfx::swingSoundFile(soundId);
            if (!file.empty()) playSound(file, nullptr, 1.0f);
        };
    }
    const int slot = jointList.create(request);
    if (slot >= 0) ++statistics.jointsStarted;
    return slot;
}

// Fills the joint's start record from loose values. Owner 0 means none and is passed on as -1; an
// owner that is not found keeps its id, but its position and angle stay at the record's defaults.
int Game::createJoint(int32_t kind, int32_t sub, gfx::V3 pos, gfx::V3 targetPos, uint32_t owner, float width,
                      gfx::V3 angle, int32_t param1, int32_t param2, int32_t param3) {
    constexpr int32_t kThunder = 1556;
    constexpr int32_t kHandBone = 33;
    gfx::effects::JointSpec s;
    s.kind = kind;
    s.sub = sub;
    s.pos = pos;
    s.targetPos = targetPos;
    s.angle = angle;
    s.width = width;
    s.param1 = param1;
    s.param2 = param2;
    s.param3 = param3;
    s.owner = owner == 0 ? -1 : static_cast<int32_t>(owner);
    s.timeMs = nowMs();
    s.serial = castSerial;
    if (const Actor* a = owner != 0 ? findActor(owner) : nullptr) {
        s.ownerPos = a->position();
        s.ownerAngle = {0, 0, a->facing};
        if (kind == kThunder && sub == 2) {
            // The bolt strikes from the owner's hand.
            s.bonePos = actorBonePosition(*a, kHandBone, {0, -150, 0}, a->position());
            s.hasBonePos = true;
        }
    }
    return startJoint(s);
}

// The request's fields change their names here: endPoint becomes the target position, and target,
// value and flag become the three parameters in that order.
int Game::createJoint(const EffectRequest& r) {
    const uint32_t owner = r.owner > 0 ? static_cast<uint32_t>(r.owner) : 0;
    return createJoint(r.type, r.subType, r.position, r.endPoint, owner, r.width, r.angles, r.target, r.value, r.flag);
}

// Step, time and hero id are read once, while the callbacks ask the game at each call. An
// environment kept for a later step would therefore mix old clock values with new positions.
gfx::joints::JointEnv Game::jointEnv() {
    gfx::joints::JointEnv env;
    const JointValues values = jointValues();
    env.step = static_cast<int32_t>(values.step);
    env.timeMs = values.timeMs;
    env.heroId = values.heroId > 0 ? values.heroId : -1;
    const gfx::effects::TickEnv effectEnv = effectTickEnv();
    env.objectPos = effectEnv.objectPos;
    env.attrBit8At = [this](gfx::V3 p) { return siegeBlockedPoint(p); };
    env.heightAt = [this](float x, float y) { return heightAt(x, y); };
    env.effectPos = [this](int slot, gfx::V3& pos, gfx::V3& point) { return effectPoints(slot, pos, point); };
    env.effectDir = [this](int slot, gfx::V3& out) {
        const gfx::effects::Effect* e = liveEffect(slot);
        if (e) out = e->dir;
        return e != nullptr;
    };
    // A swarm that reaches something puts its effect there and lets the
    // effect's own hit rules decide what it struck.
    env.effectHitAt = [this, effectEnv](int slot, gfx::V3 pos) {
        if (!liveEffect(slot)) return;
        // The move comes first, so that the hit rules find the effect at the place it reached.
        moveEffect(slot, pos);
        effectList.projectileHit(slot, effectEnv);
    };
    env.moveEffect = [this](int slot, gfx::V3 pos, bool level) { setEffect(slot, pos, level); };
    // This does not ask whether the effect is live: an ended one still answers with its slot's
    // number, and a slot outside the list gives 0.
    env.effectGeneration = [this](int slot) {
        return slot >= 0 && size_t(slot) < effectList.slots.size() ? effectList.slots[size_t(slot)].generation : 0u;
    };
    env.playSound = [this](int soundId) { playSoundId(soundId); };
    env.monsterPos = [this](int id, gfx::V3& out) { return monsterPoint(id, out); };
    env.actorAltPos = [this](int id, gfx::V3& out) { return markedPoint(id, out); };
    env.addSprite = [this](const gfx::joints::SpriteCall& c) {
        addJointSprite(c.texture, c.pos, c.size, c.rotation, c.color);
    };
    env.spawnEffect = [this](int type, int sub, gfx::V3 pos, gfx::V3 angle, const float* rgb) {
        // A joint that names no colour gets white, here as for lights and particles below.
        spawnJointEffect(type, sub, pos, angle, rgb ? gfx::V3{rgb[0], rgb[1], rgb[2]} : gfx::V3{1, 1, 1});
    };
    env.areaHit = [this](int variant, gfx::V3 pos, float radius, int aux, int param, int flag) {
        // The joint's values stand where an effect's keep its skill slot,
        // cast serial and locked target.
        gfx::effects::Effect e;
        e.arg1 = variant;
        e.serial = aux;
        e.arg0 = param;
        sendAreaHit(e, pos, radius, flag != 0);
    };
    env.addLight = [this](gfx::V3 pos, const float* rgb, int range) {
        addJointLight(rgb ? gfx::V3{rgb[0], rgb[1], rgb[2]} : gfx::V3{1, 1, 1}, static_cast<float>(range), pos);
    };
    env.createParticle = [this](int type, gfx::V3 pos, gfx::V3 angle, const float* rgb, int sub, float scale,
                                int owner) {
        particle(type, pos, angle, rgb ? gfx::V3{rgb[0], rgb[1], rgb[2]} : gfx::V3{1, 1, 1}, sub, scale, owner);
    };
    env.boneMatrix = [this](int id, int bone, gfx::M4& world, gfx::M4& local) {
        return jointBoneMatrix(id, bone, world, local);
    };
    return env;
}

}  // namespace ovira::client
