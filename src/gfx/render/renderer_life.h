// The renderer's state by how long it lives: what one world upload builds
// (the map), what a pre-game scene keeps while it is shown, and what one
// frame or one model draw fills. Each record ends as a whole by assigning a
// fresh one, so a state added to it ends with it:
//   RendererMapLife    at every world upload (Renderer::setWorld: a map
//                      change, a world entered again after a return to the
//                      character list or a server move, settings that hand
//                      the world over again), after its GL objects go back;
//   SelectSceneLife,
//   LoginSceneLife     when a frame of another scene is drawn (showScene):
//                      a scene shown again starts as at its first showing;
//   RendererFrameLife  at the start of every frame, world or pre-game;
//   ModelDrawLife      at the start of every model draw.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "gfx/cloth/cloth_sim.h"
#include "gfx/effects/ambient_weather.h"
#include "gfx/effects/particle_pool.h"
#include "gfx/gl/gl_functions.h"
#include "gfx/math/math3d.h"
#include "gfx/math/camera.h"
#include "gfx/render/gpu_model.h"
#include "gfx/scene/cloth_instance.h"
#include "gfx/scene/companion_flight.h"
#include "gfx/scene/glow_rules.h"
#include "gfx/scene/pregame_scene.h"
#include "gfx/weaponaura/state.h"
#include "gfx/world/piece_glow.h"

namespace ovira::data {
struct World;
}

namespace ovira::gfx {

class WaterSurface;

// What the frame and the shared lookups read of the loaded map. The
// world upload fills it when it sets a map; `set` false means no world.
struct LoadedMap {
    bool set = false;
    int32_t number = 0;
    std::function<float(float x, float y)> heightAt;    // terrain height at a world point
    const std::vector<uint16_t>* attributes = nullptr;  // 256 x 256 cells, row y, column x
};

// The animated water surface of the sea maps as the frame uses it; all
// empty while there is none. setWorld points it at the renderer's own
// surface on the sea maps.
struct WaterSurfaceView {
    std::function<float(float x, float y)> heightAt;  // world point
    const std::vector<int32_t>* heights = nullptr;    // first height layer, 256 x 256
    // Half-cell position, radii, strength and two random values 0..32767.
    std::function<void(int x, int y, int radiusX, int radiusY, int strength, int randomA, int randomB)>
        addRipple;
    // One simulation step near cell (x, y); random value 0..32767.
    std::function<void(int stepCounter, int cellX, int cellY, int64_t milliseconds, int random)> step;
    // The mesh around cell (x, y): 11 floats a vertex (position, texture
    // coordinates at float 6, colour at float 8) and triangle indices.
    std::function<void(int cellX, int cellY, std::vector<float>& vertices, std::vector<uint32_t>& indices)>
        buildMesh;
};

// A particle thrown by a placed object (or a sparkle over a ground item).
struct ObjectParticle {
    int32_t kind = 0;  // 0 spark, 1 sparkle, 2 hovering puff, 3 rising puff, 4 cloud, 5 fire, 6 smoke
    int32_t cells = 1;  // animation cells side by side in the texture
    int32_t cell = 0;
    int32_t owner = -1;  // emitting object of a cloud, else -1
    float spinRate = 0, spinBase = 0;
    V3 position;
    V3 direction;
    float speed = 0;
    float baseHeight = 0;
    float phase = 0;
    float scale = 0;
    float rotation = 0;  // degrees
    int32_t life = 0;    // steps left
    int32_t subType = 0;
    GLuint texture = 0;
    float width = 0, height = 0;  // texture size in pixels
    V3 colour{1, 1, 1};
};
inline constexpr size_t kMaxObjectParticles = 3000;

// The cloth of one drawn thing (by its draw key) kept from frame to
// frame: one simulation per cloth, the setup the draw gave, the key's
// generation it belongs to, and when it was last drawn (seconds of the
// renderer clock). The wind clock drops a state unused for 2 s, so the
// maps hold the things drawn lately only.
struct ClothState {
    std::vector<ClothSim> sims;
    ClothInstance given;
    int32_t generation = 0;
    double lastUse = 0;
};

// What one world upload builds and what is tied to that map's places, its
// placed objects' indices and its actors' and items' ids. It ends as a whole
// at the next upload (Renderer::endMap). Kept outside on purpose: the GL
// objects of the terrain, grass and water (WorldGpu, whose map part
// endMap releases; its buffers are reused from map to map), and the rain's
// count of falling drops, which keeps its value across map changes.
struct RendererMapLife {
    const data::World* world = nullptr;  // the game keeps it alive
    LoadedMap loadedMap;
    WaterSurfaceView water;
    std::unique_ptr<WaterSurface> waterSurface;  // the sea maps' own, null elsewhere
    // The placed-object models by type, built on first use; endMap gives
    // their GL objects back before the record goes.
    std::map<int32_t, GpuModel> objectModels;
    // Per placed object: its fade, the step it was last processed, its
    // once emitter has a live cloud, its scripted burst counter.
    std::vector<float> objectFades;
    double lastFadeTime = -1.0;
    std::vector<uint32_t> objectLastEmitStep;
    std::vector<uint8_t> objectCloudAlive;
    std::vector<float> objectScriptCounter;
    // The map's particles, the effects engine's pool of them, and their
    // 25 Hz clock (seconds; negative: unset; the world shown again after a
    // pre-game frame takes it again).
    std::vector<ObjectParticle> objectParticles;
    ParticlePool objectPool;
    uint32_t particleStepCounter = 0;
    double particleClock = -1.0;
    // A ground item's sparkle: the steps it has lain there, kept for the
    // item id at that place; another place under the id is another item.
    struct ItemSparkle {
        float x = 0, y = 0;
        int32_t steps = 0;
    };
    std::map<int32_t, ItemSparkle> groundItemSparkles;
    // The map's weather: its drops and their splashes.
    std::vector<WeatherDrop> weatherDrops;
    std::vector<WeatherSplash> weatherSplashes;
    // The cloth of the things drawn lately, by draw key (with the key's
    // generation): the map's actors and the pre-game figures.
    std::map<int32_t, ClothState> bodyCloth;
    std::map<int32_t, ClothState> clothPieceStates;
};

// The character list's backdrop while it is shown: the rising smoke, its
// clock (seconds; negative: not started) and its generator.
struct SelectSceneLife {
    std::vector<SmokePuff> smoke;
    double smokeClock = -1.0;
    uint32_t random = 12345;
};

// The login backdrop while it is shown: the flying companion, its sparks,
// its clock and its generator.
struct LoginSceneLife {
    CompanionFlight companion;
    std::vector<CompanionSpark> sparks;
    double clock = -1.0;
    uint32_t random = 777;
    bool started = false;
};

// What one frame sets and counts; the lists a frame fills stay the
// renderer's own, emptied every frame and kept for their memory.
struct RendererFrameLife {
    GLuint target = 0;  // 0: the scene target, or the window with drawToScreen
    WorldViewport viewport;
    // The hero of a world frame (a pre-game frame has none): draws near him
    // keep the whole glow.
    V3 heroPosition;
    bool heroPresent = false;
    int32_t strongWind = 0;
    int32_t weatherKind = 0;
    GroundFrustum frustum;
    bool frustumBuilt = false;
    // Embers, sparks and wing glints given so far out of the frame's budget.
    int32_t glintsUsed = 0;
    uint32_t drawnObjects = 0;
    uint32_t culledObjects = 0;
    uint32_t drawnModels = 0;
    bool rtActive = false;
    // The bloom is built this frame; its billboards' matrices; set while
    // the bloom source is drawn.
    bool bloomBuilt = false;
    M4 glowView, glowViewProjection;
    bool bloomReplay = false;
};

// The glow of the model draw and the item being drawn: the item's light
// and passes, the improved weapon glow and the armour-piece glow of the
// item (inactive when it has none), and the wing and prism states of the
// draw.
struct ModelDrawLife {
    ItemGlow itemGlow;
    weaponaura::Estado weaponState;
    bool weaponStateOn = false;
    weaponaura::Estado pieceState;
    bool pieceStateOn = false;
    weaponaura::EstadoDaAsa wingState;
    bool wingStateReady = false;
    weaponaura::Estado prismAura;
};

}  // namespace ovira::gfx
