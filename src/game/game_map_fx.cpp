// The game's side of the map effects: carrying out a map-effect frame, the
// anchor point of a placed object that the effects start from, the order the
// effects walk the placed objects in and their states as a map starts.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "game/game.h"
#include "game/timed_object_rules.h"
#include "gfx/effects/map_effects.h"
#include "gfx/math/skeleton.h"
#include "gfx/scene/object_rules.h"

namespace ovira::client {

void Game::applyMapFx(const gfx::mapfx::Frame& frame) {
    for (const auto& light : frame.lights) {
        frameLights.push_back(
            {light.x, light.y, static_cast<float>(light.range), light.red, light.green, light.blue});
    }
    const Actor* hero = heroActor();
    const gfx::V3 heroPosition = hero ? hero->position() : gfx::V3{};
    for (const auto& e : frame.effects) {
        EffectRequest r;
        r.type = e.type;
        r.subType = e.subType;
        r.position = e.pos;
        r.light = {e.light[0], e.light[1], e.light[2]};
        r.heroPosition = heroPosition;
        r.heroId = -1;
        startEffect(r);
    }
    for (const auto& j : frame.joints) {
        EffectRequest r;
        r.type = j.kind;
        r.subType = j.sub;
        r.position = j.pos;
        r.endPoint = j.targetPos;
        r.angles = j.angle;
        r.width = j.width;
        createJoint(r);
    }
    for (const auto& s : frame.sprites) {
        gfx::SpriteDraw d;
        d.texture = gfx::mapfx::textureFile(s.id);
        d.position = s.pos;
        d.size = s.size;
        for (int i = 0; i < 3; ++i) d.colour[i] = s.color[i];
        spriteDraws.push_back(std::move(d));
    }
    for (int32_t id : frame.sounds) playSound(gfx::mapfx::soundFile(id), nullptr, 1.0f);
    if (frame.setQuake) cameraRig.cameraKick = frame.quake;
    for (const auto& p : frame.particles)
        particle(p.type, p.pos, p.angle, {p.light[0], p.light[1], p.light[2]}, p.subType, p.scale, -1);
}

void Game::mapFxTick() {
    const Actor* hero = heroActor();
    if (!hero) return;
    const gfx::V3 heroPosition = hero->position();
    if (loadedMap.objectFxMap != mapNumber || loadedMap.objectFx.size() != world.placed.size()) startMapObjectStates();
    gfx::mapfx::Frame frame;
    // Last step's count of the objects that can spark picks this step's
    // flash and spark; the walk below counts them again.
    const int sparks = loadedMap.mapFxSparks;
    loadedMap.mapFxSparks = 0;
    const gfx::mapfx::Random draw = [this] { return random(); };
    const bool castleMap = mapNumber >= 18 && mapNumber <= 23;
    const bool labyrinth = loadedMap.labirintoRunning;
    const int flash = castleMap
                          ? gfx::mapfx::castleLightning(heroPosition, hero->facing, labyrinth, sparks, 0, draw, frame)
                          : gfx::mapfx::ambientFx(mapNumber, heroPosition, sparks, draw, frame);

    // Only the sky map and the castle maps do anything at their objects.
    if (mapNumber == 10 || castleMap) {
        const gfx::GroundFrustum area = gfx::groundFrustum(heroPosition, mapNumber, viewWidth(), 0);
        int pending = flash;
        walkObjectsInView(area, [&](size_t i, bool visible) {
            const gfx::Placed& object = world.placed[i];
            if (visible && mapNumber == 10) {
                gfx::mapfx::skyObjectFx(object.type, static_cast<int32_t>(i), object.position,
                                        {0, 0, object.heading}, flash, loadedMap.mapFxSparks, draw, frame);
            } else if (visible) {
                loadedMap.castle.countSparks(object.type, pending, loadedMap.mapFxSparks, loadedMap.objectFx[i]);
            }
            if (castleMap) {
                loadedMap.castle.collapseTick(mapNumber, object.type, object.position, heroPosition.z,
                                              loadedMap.objectFx[i], draw, frame);
            }
        });
    }
    refreshObjects();
    loadedMap.castle.collapseStep(mapNumber);
    applyMapFx(frame);
}

void Game::refreshObjects() {
    if (loadedMap.objectBytesMap != mapNumber) {
        loadedMap.objectBytes.assign(world.placed.size(), 255);
        loadedMap.objectBytesMap = mapNumber;
    }
    if (worldLife.timedObjects.countdown < 0) return;
    if (worldLife.timedObjects.map != mapNumber) {
        --worldLife.timedObjects.countdown;
        return;
    }
    std::vector<int32_t> types, keys;
    types.reserve(world.placed.size());
    keys.reserve(world.placed.size());
    for (const gfx::Placed& object : world.placed) {
        types.push_back(object.type);
        keys.push_back(rules::placedBlockKey(object.position.x, object.position.y));
    }
    std::vector<uint16_t>* grid = attributes.size() == size_t(256) * 256 ? &attributes : nullptr;
    rules::timedObjectRemoval(worldLife.timedObjects, mapNumber, types, keys, loadedMap.objectBytes, grid);
}

gfx::V3 Game::mapObjectAnchor(const gfx::Placed& object) {
    // One point per object type, found on its model once; a type names
    // another model on another map, so the points are kept per map.
    if (loadedMap.objectAnchorsMap != mapNumber) {
        loadedMap.objectAnchors.clear();
        loadedMap.objectAnchorsMap = mapNumber;
    }
    auto found = loadedMap.objectAnchors.find(object.type);
    if (found == loadedMap.objectAnchors.end()) {
        gfx::V3 local{0, 0, 0};
        std::string folder, file;
        const data::BmdModel* model =
            gfx::objectModelPath(mapNumber, object.type, folder, file) ? loadModel(folder + "/" + file) : nullptr;
        if (model) {
            const std::vector<gfx::M4> bones = gfx::boneMatrices(*model, 0, 0.0f, {});
            if (!bones.empty()) local = gfx::transformPoint(bones.front(), {0, 0, 0});
        }
        found = loadedMap.objectAnchors.emplace(object.type, local).first;
    }
    return gfx::transformPoint(object.model, found->second);
}

const std::vector<int32_t>& Game::mapObjectOrder() {
    if (loadedMap.objectOrderMap == mapNumber && loadedMap.objectOrder.size() == world.placed.size())
        return loadedMap.objectOrder;
    // Block by block of 16 x 16 tiles, so an effect walk meets the objects
    // of one block together; within a block the file order stays.
    auto blockOf = [this](int32_t i) {
        const gfx::V3& p = world.placed[size_t(i)].position;
        return rules::placedBlockKey(p.x, p.y);
    };
    loadedMap.objectOrder.resize(world.placed.size());
    std::iota(loadedMap.objectOrder.begin(), loadedMap.objectOrder.end(), 0);
    std::stable_sort(loadedMap.objectOrder.begin(), loadedMap.objectOrder.end(),
                     [&](int32_t a, int32_t b) { return blockOf(a) < blockOf(b); });
    loadedMap.objectOrderMap = mapNumber;
    return loadedMap.objectOrder;
}

void Game::walkObjectsInView(const gfx::GroundFrustum& area, const std::function<void(size_t, bool)>& visit) {
    constexpr float kSectorUnits = 1600.0f;
    for (const int32_t index : mapObjectOrder()) {
        const size_t i = static_cast<size_t>(index);
        const gfx::Placed& object = world.placed[i];
        const float sectorX = 16.0f * std::floor(object.position.x / kSectorUnits) + 8.0f;
        const float sectorY = 16.0f * std::floor(object.position.y / kSectorUnits) + 8.0f;
        if (!gfx::insideGroundFrustum(area, sectorX, sectorY, -180.0f)) continue;
        visit(i, gfx::insideGroundFrustum(area, object.position.x / 100.0f, object.position.y / 100.0f,
                                          gfx::frustumMargin(mapNumber, object.type)));
    }
}

void Game::startMapObjectStates() {
    // The states of the placed objects of the map loaded now; what was kept
    // about the map before ended with it (endMap). The castle event and its
    // labyrinth run over these states: they start again with them.
    loadedMap.castle = gfx::mapfx::CastleState{};
    loadedMap.labirintoRunning = false;
    const size_t objects = world.placed.size();
    loadedMap.objectFx.assign(objects, gfx::mapfx::ObjectFx{});
    loadedMap.objectFxMap = mapNumber;
    loadedMap.objectBytes.assign(objects, 255);
    loadedMap.objectBytesMap = mapNumber;
    if (mapNumber >= 18 && mapNumber <= 23) {
        for (size_t i = 0; i < objects; ++i) {
            gfx::mapfx::initObject(world.placed[i].type, world.placed[i].position.z, loadedMap.objectFx[i]);
        }
    }
}

}  // namespace ovira::client
