// Filling the renderer's frame, the lists side: the header values that come
// from the world state (event state, rain, the castle owner's banner), the
// map-effect lights, and the draws of the effects, joints and weapon trails,
// the timed skill models, the ambient creatures, the dark spirits and the
// loose sparks and sprites. Every position is blended to the drawn moment
// with the step fraction, as the actors are.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/monster_rules.h"
#include "game/blend.h"
#include "game/game.h"
#include "game/scene_fill.h"
#include "game/siege_state.h"
#include "gfx/effects/ambient_draw.h"
#include "gfx/effects/effect_draws.h"
#include "gfx/world/map_rules.h"
#include "gfx/world/terrain_queries.h"

namespace ovira::client {

namespace {

constexpr const char* kDarkSpiritModel = "Skill/DarkSpirit.bmd";
constexpr float kDarkSpiritScale = 0.7f;
constexpr int32_t kWispCreature = 268;        // drawn only as a joint
constexpr int32_t kButterflyCreature = 174;
constexpr int32_t kCrowCreature = 188;
constexpr int32_t kRevavoFlyer = 352;         // a black shape against the sky of the maps 24..29
constexpr uint16_t kSiegeGroundBit = 0x100;

gfx::SpriteDraw glowSprite(gfx::V3 position, float size, gfx::V3 colour) {
    gfx::SpriteDraw s;
    s.texture = "Effect/flare01.jpg";
    s.position = position;
    s.size = size;
    s.colour[0] = colour.x;
    s.colour[1] = colour.y;
    s.colour[2] = colour.z;
    return s;
}

}  // namespace

gfx::effects::DrawEnv Game::effectDrawEnv() const {
    const bool lit = world.terrain.lightUsable();
    gfx::effects::DrawEnv env;
    env.attrBit8At = [this](gfx::V3 p) {
        if (!siegeMode() || attributes.size() != kGridCells || p.x < 0 || p.y < 0) return false;
        const auto tileX = static_cast<size_t>(p.x / 100.0f);
        const auto tileY = static_cast<size_t>(p.y / 100.0f);
        if (tileX > 255 || tileY > 255) return false;
        return (attributes[tileY * 256 + tileX] & kSiegeGroundBit) != 0;
    };
    env.revavoMap = gfx::isRevavoMap(mapNumber);
    env.mapNumber = mapNumber;
    env.ownerModel = [this](int32_t id, std::string& model, std::string& folder, int32_t& level) {
        const Actor* a = id > 0 ? findActor(static_cast<uint32_t>(id)) : nullptr;
        if (!a || a->appearance.rightHand < 0) return false;
        model = catalog.itemModelPath(a->appearance.rightHand);
        folder = gfx::pathFolder(model);
        level = a->appearance.rightLevel;
        return true;
    };
    env.ownerItemKind = [this](int32_t id) {
        const Actor* a = id > 0 ? findActor(static_cast<uint32_t>(id)) : nullptr;
        return a && a->appearance.rightHand >= 0 ? catalog.itemModelId(a->appearance.rightHand) : -1;
    };
    env.terrainLight = [this, lit](gfx::V3 p) {
        return lit ? gfx::terrainLightAt(world.terrain, p.x, p.y) : gfx::V3{};
    };
    return env;
}

std::vector<gfx::effects::Effect> Game::effectsAt(float t) const {
    // The whole table keeps its slot order; only live slots move.
    std::vector<gfx::effects::Effect> copy = effectList.slots;
    for (size_t i = 0; i < copy.size() && i < lastStep.effects.size(); ++i) {
        gfx::effects::Effect& e = copy[i];
        if (e.live) e.position = blendTrackedPosition(lastStep.effects[i], true, e.position, e.type, e.owner, t);
    }
    return copy;
}

bool Game::effectModelOf(int32_t type, std::string& model) const {
    std::string texture;
    if (!catalog.skillModel(type, model, texture)) model.clear();
    return !model.empty();
}

bool Game::actorHeight(int32_t id, float& z) const {
    const Actor* a = id > 0 ? findActor(static_cast<uint32_t>(id)) : nullptr;
    if (a) z = a->z;
    return a != nullptr;
}

int32_t Game::actorMonsterKind(int32_t id) const {
    const Actor* a = id > 0 ? findActor(static_cast<uint32_t>(id)) : nullptr;
    return a ? monsterFxKind(a->monsterIndex, a->kind == kActorPlayer, mapNumber) : 0;
}

bool Game::trailColours(int32_t id, int64_t ms, gfx::V3 base, gfx::V3& first, gfx::V3& second) const {
    const Actor* a = id > 0 ? findActor(static_cast<uint32_t>(id)) : nullptr;
    if (!a || a->kind != kActorPlayer || !seams.sceneLists.weaponTrailColours) return false;
    const Appearance& look = a->appearance;
    const bool right = look.rightHand >= 0;
    const int32_t code = right ? look.rightHand : look.leftHand;
    if (code < 0) return false;
    return seams.sceneLists.weaponTrailColours(code, right ? look.rightLevel : look.leftLevel,
                                               (right ? look.rightExcellent : look.leftExcellent) != 0, ms, base,
                                               first, second);
}

void Game::ambientDraw(const gfx::ambient::Creature& c, size_t index, bool extra,
                       const std::vector<TrackedSnapshot>& prev, float t, gfx::SceneFrame& frame) const {
    if (!c.live || c.type == kWispCreature || c.type < 0) return;
    std::string path = gfx::ambient::creatureModel(c.type, mapNumber);
    if (path.empty()) return;
    const gfx::V3 position =
        index < prev.size() ? blendTrackedPosition(prev[index], true, c.position, c.type, 0, t) : c.position;
    gfx::EffectModelDraw d;
    d.modelPath = std::move(path);
    d.position = position;
    d.angles = {c.angles.x, c.angles.y, c.angles.z + 90.0f};
    d.scale = c.scale;
    d.action = c.action;
    d.frame = c.frame;
    d.brightMesh = c.drawMode;
    d.alpha = c.drawAlpha;
    const gfx::V3 ground =
        world.terrain.lightUsable() ? gfx::terrainLightAt(world.terrain, position.x, position.y) : gfx::V3{1, 1, 1};
    d.light = ground * (c.lit ? 1.0f : 0.1f) + c.colour;
    if (c.type == kRevavoFlyer && gfx::isRevavoMap(mapNumber)) d.light = {0, 0, 0};
    d.castsShadow = mapNumber != 10 && (extra || (c.type != 185 && c.type != 186));
    d.shadowZ = heightAt(position.x, position.y);
    d.shadowOpacity = 0.2f;
    if (extra) d.meshLayers = gfx::ambient::eventFlyerPasses(c);
    frame.effectModels.push_back(std::move(d));
    if (!extra) return;
    const uint32_t h = stepHash(static_cast<uint32_t>(index), worldTicks);
    if (c.type == kButterflyCreature) {
        frame.sprites.push_back(glowSprite(position, 1.0f, gfx::ambient::butterflyGlowColour(h & 0x7FFF)));
    } else if (c.type == kCrowCreature && index < loadedMap.ambient.eyePoints.size()) {
        for (uint32_t eye = 0; eye < 2; ++eye) {
            frame.sprites.push_back(glowSprite(loadedMap.ambient.eyePoints[index][eye], 0.1f,
                                               gfx::ambient::crowEyeColour((h >> eye) & 0x7FFF)));
        }
    }
}

void Game::fillSceneLists(gfx::SceneFrame& frame) const {
    const double clock = renderClock();
    const float t = stepAlpha();
    const auto ms = static_cast<int64_t>(clock * 1000.0);
    const bool lit = world.terrain.lightUsable();
    const gfx::V3 white{1, 1, 1};
    auto lightAt = [&](gfx::V3 p) { return lit ? gfx::terrainLightAt(world.terrain, p.x, p.y) : white; };

    // Header: the event state drives the wind, the rain the weather.
    frame.strongWind = session.world.eventEffect;
    frame.weatherKind = session.world.rainIntensity;

    // The castle owner's banner; its value doubles as the version that tells
    // the renderer to upload a new picture. The frame keeps the picture
    // between frames: it is drawn again only when a new mark came. The world
    // model counts the marks from 0 again in the next world, whose first
    // mark must not pass for the picture the frame and the renderer still
    // hold of the last: the world's number goes in the version's high byte.
    const siege::State& siegeState = siege::of(session.world);
    constexpr uint32_t kMarkBits = 0x00FFFFFFu;
    const uint32_t version = (static_cast<uint32_t>(siegeState.markCounter) & kMarkBits) |
                             (static_cast<uint32_t>(worldResets) << 24);
    const size_t pixels = static_cast<size_t>(siege::kBannerSide) * siege::kBannerSide;
    if (siegeState.markCounter == 0) {
        frame.bannerPixels.clear();
        frame.bannerWidth = frame.bannerHeight = 0;
        frame.bannerVersion = 0;
    } else if (frame.bannerVersion != version || frame.bannerPixels.size() != pixels) {
        frame.bannerPixels = siege::bannerImage(siegeState.ownerMark);
        frame.bannerWidth = frame.bannerHeight = siege::kBannerSide;
        frame.bannerVersion = version;
    }

    // The map effects' lights come ahead of the lights of the actors.
    frame.dynamicLights.insert(frame.dynamicLights.begin(), frameLights.begin(), frameLights.end());
    // The effects' sea splashes go to the renderer once: the shell keeps one
    // frame record across frames, so last frame's splashes must not stay in
    // it and poke the water again.
    frame.ripples = std::move(revavoEvents);
    revavoEvents.clear();

    // Effects: the camera is worked out only when there is one to draw.
    if (effectList.liveCount() > 0) {
        const gfx::Camera cam = drawCamera();
        const gfx::M4 viewProjection = gfx::multiply(cam.projection(viewAspect), cam.viewMatrix());
        const gfx::effects::EffectModelFn modelOf = [this](int32_t type, std::string& model, std::string&) {
            return effectModelOf(type, model);
        };
        gfx::effects::collectDraws(effectsAt(t), viewProjection, ms, modelOf, frame, effectDrawEnv());
    }

    // Timed skill models, fading over their last five steps.
    for (const MskillModel& m : mskillModels) {
        gfx::EffectModelDraw d;
        d.modelPath = m.file;
        d.position = {m.x, m.y, m.z};
        d.angles = {0, 0, m.facing};
        d.scale = m.scale;
        d.frame = static_cast<float>(m.age) * 0.4f;
        d.brightMesh = m.flag ? -2 : -1;
        const float fade = std::clamp(static_cast<float>(m.life - m.age) / 5.0f, 0.0f, 1.0f);
        d.light = {fade, fade, fade};
        frame.effectModels.push_back(std::move(d));
    }

    // Joints.
    if (jointList.liveCount() > 0) {
        const ActorZFn actorZ = [this](int32_t id, float& z) { return actorHeight(id, z); };
        jointList.collectDraws(ms, actorZ, frame);
    }

    // Weapon trails: smooth and in the colours of a glowing weapon while the
    // glow trail is on.
    if (loadedMap.trails.liveCount() > 0) {
        const MonsterKindFn monsterKind = [this](int32_t id) { return actorMonsterKind(id); };
        if (smoothTrails) {
            const TrailColoursFn colours = [this, ms](int32_t id, gfx::V3 base, gfx::V3& first, gfx::V3& second) {
                return trailColours(id, ms, base, first, second);
            };
            loadedMap.trails.collectSmoothDraws(monsterKind, colours, frame.trails);
        } else {
            loadedMap.trails.collectDraws(monsterKind, frame.trails);
        }
    }

    // Ambient creatures: the fliers with their extras, then the ground ones.
    for (size_t i = 0; i < loadedMap.ambient.first.size(); ++i) {
        ambientDraw(loadedMap.ambient.first[i], i, true, lastStep.ambientFirst, t, frame);
    }
    for (size_t i = 0; i < loadedMap.ambient.second.size(); ++i) {
        ambientDraw(loadedMap.ambient.second[i], i, false, lastStep.ambientSecond, t, frame);
    }

    // Dark spirits of owners in view.
    for (const auto& [owner, companion] : loadedMap.ravens) {
        const gfx::Raven& raven = companion.flight;
        if (!raven.active || !findActor(owner)) continue;
        const auto prev = lastStep.ravens.find(owner);
        const bool known = prev != lastStep.ravens.end();
        const PoseSample pose = blendPose({known ? prev->second : gfx::V3{}, 0, known}, {raven.position, 0, true}, t);
        gfx::EffectModelDraw d;
        d.modelPath = kDarkSpiritModel;
        d.textureDir = "Skill";
        d.position = pose.position;
        d.angles = raven.angles;
        d.scale = kDarkSpiritScale;
        d.action = raven.action;
        d.frame = raven.frame;
        d.light = lit ? lightAt(pose.position) + gfx::V3{0.5f, 0.5f, 0.5f} : white;
        frame.effectModels.push_back(std::move(d));
    }

    // Loose sparks, then the effect tick's own sprites as they are.
    for (const SceneSpark& s : loadedMap.sparks) frame.sprites.push_back(sparkSprite(s.position, s.size, s.brightness));
    frame.sprites.insert(frame.sprites.end(), spriteDraws.begin(), spriteDraws.end());
}

}  // namespace ovira::client
