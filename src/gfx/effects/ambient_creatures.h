// The living scenery around the hero: birds, crows, bats and butterflies in
// the air, fish in the water, rats and bugs on the ground, light wisps and
// the great flyers of the sky event. Every creature is made, moved and
// dropped here around the hero's position with the game's random source;
// what they ask of the world (sounds, effects, joints, a darkening light)
// comes back as requests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/effects/actor_effects.h"
#include "gfx/math/math3d.h"

namespace ovira::gfx::ambient {

// What one step hands to the creatures.
struct AmbientEnv {
    int32_t map = 0;
    V3 hero;
    int64_t ms = 0;      // the game clock
    int32_t step = 0;    // the game's step counter
    int32_t skyEvent = 0;  // 0 none, 1 or 3 during the event
    std::function<int()> random;  // 0..32767
    std::function<float(float x, float y)> terrainHeight;
    // By tile index (y / 100) x 256 + (x / 100 & 255): the attribute word
    // (0 without a full grid) and the first texture layer (-1 without one).
    std::function<int(uint16_t tile)> attributeAt;
    std::function<int(uint16_t tile)> layerAt;
    // Actions of a kind's model; -1 without one.
    std::function<int(int32_t kind)> actionCount;
    // Moves the creature's frame on by step in its action.
    std::function<void(ambient::Creature& creature, float step)> animate;

    int rnd() const { return random ? random() : 0; }
    float height(float x, float y) const { return terrainHeight ? terrainHeight(x, y) : 0.0f; }
    int attribute(uint16_t tile) const { return attributeAt ? attributeAt(tile) : 0; }
    int layer(uint16_t tile) const { return layerAt ? layerAt(tile) : -1; }
};

struct SoundRequest {
    int32_t sound = 0;
    V3 position;
};
struct JointRequest {
    int32_t kind = 0, subType = 0;
    float width = 0;
    int32_t index = 0;
    bool ground = false;  // of the ground table
};
struct EffectRequest {
    int32_t effect = 0, subType = 0;
    V3 position;
};

// What the creatures ask for in one step.
struct AmbientRequests {
    std::vector<SoundRequest> sounds;
    std::vector<JointRequest> joints;
    std::vector<EffectRequest> effects;
    bool light = false;  // the darkening around the hero of the sky event
};

uint16_t tileIndex(float x, float y);

void tickFliers(std::vector<ambient::Creature>& fliers, const AmbientEnv& env, AmbientRequests& requests);
// True when the map uses all ten ground creatures.
bool tickGround(std::vector<ambient::Creature>& ground, const AmbientEnv& env, AmbientRequests& requests);

void spawnFlier(ambient::Creature& creature, int index, const AmbientEnv& env);
void spawnEventFlier(ambient::Creature& creature, const AmbientEnv& env);
bool spawnSkyCreature(ambient::Creature& creature, int index, const AmbientEnv& env);
bool spawnReefFish(ambient::Creature& creature, const AmbientEnv& env);
bool spawnRevavoFlyer(ambient::Creature& creature, const AmbientEnv& env);

void flyStep(std::vector<ambient::Creature>& fliers, int index, const AmbientEnv& env);
void birdStep(ambient::Creature& creature, const AmbientEnv& env);
void butterflyStep(ambient::Creature& creature, const AmbientEnv& env);
void flock(std::vector<ambient::Creature>& table, int count, int index);
void fadeStep(ambient::Creature& creature);

// The file of a creature sound id; empty for an id without one.
std::string creatureSound(int32_t id);

}  // namespace ovira::gfx::ambient
