// What the joints of the effects engine ask of the game while they step:
// where an actor's bone is, where an effect slot stands and where it goes,
// where a living monster or an actor's carried flag is, sounds, sprites,
// lights, effect and particle starts, the siege ground and the terrain
// height, and the step's clock values. Each answers false, or does nothing,
// for an id, slot or model that is not there.
#include "game/game.h"
#include "gfx/effects/effect_textures.h"
#include "gfx/math/skeleton.h"

namespace ovira::client {

namespace {

constexpr int32_t kLastActorId = 0x3FFFFFFF;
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

const gfx::effects::Effect* Game::liveEffect(int32_t slot) const {
    if (slot < 0 || size_t(slot) >= effects.slots.size()) return nullptr;
    const gfx::effects::Effect& e = effects.slots[size_t(slot)];
    return e.live ? &e : nullptr;
}

bool Game::jointBoneMatrix(int32_t actorId, int32_t bone, gfx::M4& world, gfx::M4& local) {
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

bool Game::effectTarget(int32_t slot, gfx::V3& point) const {
    const gfx::effects::Effect* e = liveEffect(slot);
    if (!e) return false;
    point = e->dest;
    return true;
}

void Game::moveEffect(int32_t slot, gfx::V3 point) {
    if (liveEffect(slot)) effects.slots[size_t(slot)].position = point;
}

void Game::setEffect(int32_t slot, gfx::V3 point, bool reset) {
    if (!liveEffect(slot)) return;
    gfx::effects::Effect& e = effects.slots[size_t(slot)];
    e.position = point;
    if (reset) {
        // The tilt it took along its way.
        e.angle.x = 0;
        e.angle.y = 0;
    }
    if (e.subType > kScaledEffectKind) e.scale = 1.0f;
}

void Game::playSoundId(int32_t soundId) {
    std::string file = seams.fx.skillSoundFile ? seams.fx.skillSoundFile(soundId) : std::string();
    if (file.empty() && seams.fx.swingSoundFile) file = seams.fx.swingSoundFile(soundId, mapNumber);
    if (!file.empty()) playSound(file, nullptr, 1.0f);
}

bool Game::monsterPoint(int32_t actorId, gfx::V3& point) const {
    if (actorId <= 0) return false;
    const Actor* a = findActor(static_cast<uint32_t>(actorId));
    if (!a || a->kind != kActorMonster || a->dead || a->state == kStateDead) return false;
    point = a->position();
    return true;
}

bool Game::markedPoint(int32_t actorId, gfx::V3& point) const {
    if (actorId <= 0) return false;
    const Actor* a = findActor(static_cast<uint32_t>(actorId));
    if (!a || !a->flag.shown) return false;
    point = a->flag.position;
    return true;
}

void Game::addJointSprite(int32_t textureId, gfx::V3 position, float size, float rotation) {
    std::string texture = gfx::effects::jointTexture(textureId);
    if (texture.empty()) return;
    gfx::SpriteDraw s;
    s.texture = std::move(texture);
    s.position = position;
    s.size = size;
    s.rotation = rotation;
    spriteDraws.push_back(std::move(s));
}

int Game::spawnJointEffect(int32_t type, int32_t subType, gfx::V3 position, gfx::V3 angle, gfx::V3 light) {
    if (!seams.fx.spawn) return -1;
    if (seams.fx.hookEffects) seams.fx.hookEffects(*this);
    const Actor* hero = heroActor();
    EffectRequest r = startRequest(type, subType, position, angle, light);
    r.heroPosition = hero ? hero->position() : gfx::V3{};
    r.heroId = session.world.heroId;
    r.swingCounter = worldTicks;
    return seams.fx.spawn(*this, r);
}

int Game::particle(int32_t type, gfx::V3 position, gfx::V3 angle, gfx::V3 light, int32_t subType, float scale,
                   int32_t owner) {
    if (!seams.fx.particle) return -1;
    particles.clockMs = nowMs();
    EffectRequest r = startRequest(type, subType, position, angle, light);
    r.scale = scale;
    r.owner = owner;
    return seams.fx.particle(*this, r);
}

bool Game::siegeBlockedPoint(gfx::V3 point) const {
    if (!siegeMode() || attributes.size() != kGridCells || point.x < 0 || point.y < 0) return false;
    const auto x = static_cast<int32_t>(point.x / 100.0f);
    const auto y = static_cast<int32_t>(point.y / 100.0f);
    if (x > 255 || y > 255) return false;
    return (attributes[size_t(y) * 256 + size_t(x)] & kSiegeGroundBit) != 0;
}

void Game::addJointLight(gfx::V3 colour, float range, gfx::V3 position) {
    frameLights.push_back({position.x, position.y, range, colour.x, colour.y, colour.z});
}

JointValues Game::jointValues() const {
    return {static_cast<uint32_t>(worldTicks), nowMs(), session.world.heroId};
}

}  // namespace ovira::client
