// The game's side of the living scenery: once a step the creatures around
// the hero are spawned, moved and aged, and what they ask for becomes
// sounds, effects, joints and lights; the crows' eyes and the sky event's
// lightning points follow their models' bones.
#include <algorithm>

#include "game/game.h"
#include "gfx/effects/ambient_creatures.h"
#include "gfx/effects/ambient_draw.h"
#include "gfx/math/skeleton.h"

namespace ovira::client {

namespace {

// Joint owner ids are one of these bases plus a table index, so flier 3 becomes 0x40000003 and
// ground creature 3 becomes 0x40000103. The bases lie 256 apart: a flier index of 256 or more
// would run into the ground creatures' ids.
constexpr uint32_t kFirstFlierOwner = 0x40000000;
constexpr uint32_t kFirstGroundOwner = 0x40000100;
constexpr int32_t kCrow = 188;
constexpr int32_t kEventFlyer = 350;
constexpr int32_t kGrid = 256;

}  // namespace

// Map, time, step and sky event are copied here, while the callbacks capture this and read the
// game's state when called. The result must therefore not outlive the Game. Without a hero,
// env.hero keeps its default.
gfx::ambient::AmbientEnv Game::ambientEnv() {
    gfx::ambient::AmbientEnv env;
    env.map = mapNumber;
    if (const Actor* hero = heroActor()) env.hero = hero->position();
    env.ms = nowMs();
    env.step = worldTicks;
    env.skyEvent = session.world.eventEffect;
    env.random = [this] { return random(); };
    env.terrainHeight = [this](float x, float y) { return heightAt(x, y); };
    // A full table has 256 * 256 = 65536 entries, exactly the range of a uint16_t tile, so the
    // size test doubles as the bounds check. Before the table is loaded a tile reads as 0.
    env.attributeAt = [this](uint16_t tile) {
        return attributes.size() == size_t{kGrid} * kGrid ? static_cast<int>(attributes[tile]) : 0;
    };
    // A missing layer answers -1, which cannot be mistaken for a stored byte of 0 to 255.
    env.layerAt = [this](uint16_t tile) {
        const std::vector<uint8_t>& layer = world.terrain.layers.layer1;
        return layer.size() == size_t{kGrid} * kGrid ? static_cast<int>(layer[tile]) : -1;
    };
    // -1 means the kind has no model path or its actions cannot be had; 0 would mean a model
    // without actions.
    env.actionCount = [this](int32_t kind) {
        const std::string path = gfx::ambient::creatureModel(kind, mapNumber);
        const std::vector<ActionInfo>* actions = path.empty() ? nullptr : modelActions(path);
        return actions ? static_cast<int>(actions->size()) : -1;
    };
    // A creature whose action is outside its model's list is left on its present frame, which also
    // keeps the index below in range.
    env.animate = [this](gfx::ambient::Creature& c, float step) {
        const std::string path = gfx::ambient::creatureModel(c.type, mapNumber);
        const std::vector<ActionInfo>* actions = path.empty() ? nullptr : modelActions(path);
        if (!actions || c.action < 0 || size_t(c.action) >= actions->size()) return;
        const ActionInfo& info = (*actions)[size_t(c.action)];
        gfx::advanceAnimFrame(c.frame, step, {info.keyCount, info.loops, info.skipLast}, c.action, c.prevAction,
                              c.prevFrame);
    };
    return env;
}

// The world point of an offset on a bone of a creature's model, placed as
// the creature is drawn; the offset placed directly when the model has too
// few bones.
gfx::V3 Game::creatureBonePoint(const gfx::ambient::Creature& c, int32_t bone, gfx::V3 offset) {
    // The innermost matrix applies first: the point is scaled, then turned with 90 degrees added
    // to the heading, then moved to the creature's position.
    const gfx::M4 place = gfx::multiply(
        gfx::translation(c.position),
        gfx::multiply(gfx::anglesToMatrix({c.angles.x, c.angles.y, c.angles.z + 90.0f}), gfx::scaleMatrix(c.scale)));
    const data::BmdModel* model = loadModel(gfx::ambient::creatureModel(c.type, mapNumber));
    // A negative bone turns into a huge size_t and fails this test, so it falls back to the direct
    // placing, as a negative action does.
    if (model && model->bones.size() > size_t(bone) && c.action >= 0) {
        const std::vector<gfx::M4> bones =
            gfx::blendedBoneMatrices(*model, c.prevAction, c.prevFrame, c.action, c.frame, gfx::BoneTurn{});
        if (size_t(bone) < bones.size()) return gfx::transformPoint(gfx::multiply(place, bones[size_t(bone)]), offset);
    }
    return gfx::transformPoint(place, offset);
}

void Game::ambientTick() {
    // Both lists are emptied before the hero test, so a step without a hero shows nothing left
    // over from the last one.
    frameLights.clear();
    spriteDraws.clear();
    const Actor* hero = heroActor();
    if (!hero) return;
    // The tables keep their size and only their creatures are reset. Taking the change count here
    // also keeps the sky test below from firing in the same step.
    if (loadedMap.ambient.map != mapNumber) {
        std::fill(loadedMap.ambient.first.begin(), loadedMap.ambient.first.end(), gfx::ambient::Creature{});
        std::fill(loadedMap.ambient.second.begin(), loadedMap.ambient.second.end(), gfx::ambient::Creature{});
        loadedMap.ambient.map = mapNumber;
        // Fresh creatures fly under the sky as it is now: the change count
        // is taken again (a new world starts it over at 0).
        loadedMap.ambient.skyChanges = session.world.eventEffectCount;
    }
    const gfx::ambient::AmbientEnv env = ambientEnv();
    if (session.world.eventEffectCount != loadedMap.ambient.skyChanges) {
        // The sky changed: the fliers go, the ground creatures stay.
        loadedMap.ambient.skyChanges = session.world.eventEffectCount;
        for (gfx::ambient::Creature& c : loadedMap.ambient.first) c.live = false;
    }
    // The two ticks only collect requests. These are carried out after both tables have moved, so
    // joints start from this step's positions.
    gfx::ambient::AmbientRequests requests;
    gfx::ambient::tickFliers(loadedMap.ambient.first, env, requests);
    gfx::ambient::tickGround(loadedMap.ambient.second, env, requests);

    for (const gfx::ambient::SoundRequest& s : requests.sounds) {
        const std::string file = gfx::ambient::creatureSound(s.sound);
        if (!file.empty()) playSound(file, nullptr, 1.0f);
    }
    for (const gfx::ambient::EffectRequest& e : requests.effects) spawnEffect(e.effect, e.subType, e.position, 0, {});
    for (const gfx::ambient::JointRequest& j : requests.joints) {
        const std::vector<gfx::ambient::Creature>& table =
            j.ground ? loadedMap.ambient.second : loadedMap.ambient.first;
        // The index comes from the request and must be checked against the table it names before
        // use.
        if (j.index < 0 || size_t(j.index) >= table.size()) continue;
        const gfx::ambient::Creature& c = table[size_t(j.index)];
        gfx::effects::JointSpec s;
        s.kind = j.kind;
        s.sub = j.subType;
        s.pos = s.targetPos = s.ownerPos = c.position;
        s.angle = s.ownerAngle = c.angles;
        s.owner = static_cast<int32_t>((j.ground ? kFirstGroundOwner : kFirstFlierOwner) + uint32_t(j.index));
        s.width = j.width;
        s.ownerColor = c.colour;
        s.timeMs = nowMs();
        startJoint(s);
    }
    for (size_t k = 0; k < loadedMap.ambient.first.size(); ++k) {
        const gfx::ambient::Creature& c = loadedMap.ambient.first[k];
        // Eye points share the flier's slot number. Slots without a live crow are skipped, not
        // cleared, so an old pair stays there until another crow fills the slot.
        if (!c.live || c.type != kCrow || k >= loadedMap.ambient.eyePoints.size()) continue;
        loadedMap.ambient.eyePoints[k] = {creatureBonePoint(c, 1, {-5, 0, 0}), creatureBonePoint(c, 1, {5, 0, 0})};
    }
    if (requests.light) frameLights.push_back({env.hero.x, env.hero.y, 16.0f, -0.3f, -0.3f, -0.2f});
    // What follows belongs to the sky event alone; work needed on ordinary steps has to go above
    // this return.
    if (env.skyEvent == 0) return;
    for (size_t k = 0; k < loadedMap.ambient.first.size() && k < loadedMap.ambient.lightningPoints.size(); ++k) {
        const gfx::ambient::Creature& c = loadedMap.ambient.first[k];
        if (!c.live || c.type != kEventFlyer) continue;
        // The point is kept under the flier's slot number and also used for this step's red
        // sprite. As with the eyes, skipped slots keep their former value.
        loadedMap.ambient.lightningPoints[k] = creatureBonePoint(c, 11, {0, -50, 0});
        gfx::SpriteDraw s;
        s.texture = "Effect/lightning2.jpg";
        s.position = loadedMap.ambient.lightningPoints[k];
        s.colour[0] = 1;
        s.colour[1] = 0;
        s.colour[2] = 0;
        spriteDraws.push_back(std::move(s));
    }
}

}  // namespace ovira::client
