// The renderer's two small simulations on fixed steps of the renderer clock:
// the placed-object particles with the renderer's own pool, ambient emitters
// and weather (25 Hz, at most 25 steps a frame), and the wind samples of the
// cloth (25 Hz, at most 3 steps a frame).
#include <algorithm>
#include <cmath>

#include "gfx/cloth/cloth_sim.h"
#include "gfx/math/clock_phase.h"
#include "gfx/render/pass_routines.h"
#include "gfx/render/renderer.h"
#include "gfx/world/terrain_mesh.h"
#include "gfx/world/world.h"

namespace ovira::gfx {

namespace {

// One twenty-fifth of a second; with the cap below, a frame makes up at most one second of lost
// time.
constexpr double kParticleStep = 0.04;
constexpr int kMaxParticleSteps = 25;
constexpr int kMaxWindSteps = 3;

}  // namespace

// The function holds this renderer by pointer, so it must not outlive it. All copies draw from the
// one randomSeed, which makes the order of the draws part of the result.
RandomSource Renderer::randomSource() {
    return [this] { return nextRandom(randomSeed); };
}

// Returns how many steps were due, also when no map is loaded. The particles move before the
// weather, and both take the same number of steps.
int Renderer::advanceParticles(V3 target, V3 eye) {
    swapLightLists();

    // The per-object state starts with the map (its record is fresh at each
    // upload), one entry per placed object.
    if (mapLife.world && mapLife.objectLastEmitStep.size() != mapLife.world->placed.size()) {
        // A differing count resets all three lists together, so no flag, stamp or counter carries
        // over to an object that merely has the same index.
        const size_t placedCount = mapLife.world->placed.size();
        mapLife.objectCloudAlive.assign(placedCount, 0);
        mapLife.objectLastEmitStep.assign(placedCount, 0);
        mapLife.objectScriptCounter.assign(placedCount, 0.0f);
    }

    const double t = frameTime;
    // A clock that is unset or ahead of the frame time starts at the present, which makes no step
    // due.
    if (mapLife.particleClock < 0.0 || mapLife.particleClock > t) mapLife.particleClock = t;
    int steps = 0;
    // A clock that fell further behind catches up over the next frames.
    while (t >= mapLife.particleClock + kParticleStep && steps < kMaxParticleSteps) {
        // Advances by whole steps and keeps the rest: from 10.00 to a frame time of 10.10 it takes
        // two steps and stops at 10.08.
        mapLife.particleClock += kParticleStep;
        ++steps;
    }
    if (steps > 0) stepParticles(steps);

    if (!mapLife.world || !mapLife.loadedMap.set) return steps;
    const int map = mapLife.loadedMap.number;
    // Resizing keeps the drops in the slots that remain.
    mapLife.weatherDrops.resize(static_cast<size_t>(weatherSlots(map)));

    const auto ms = static_cast<int64_t>(t * 1000.0);
    const std::array<int, 2> wind = weatherWind(ms);
    const int goal = weatherTarget(map, frameLife.weatherKind);
    const RandomSource random = randomSource();
    const bool terrain = mapHasTerrain(map);
    const GroundHeight ground = [this, terrain](float x, float y) {
        return pointHeightUnlessSkipped(x, y, !terrain);
    };
    const std::function<bool(float, float)> noSplash = [this](float x, float y) { return groundFlag(x, y); };
    for (int step = 0; step < steps; ++step) {
        // The count moves toward its goal once per step, so a change of weather comes in
        // gradually.
        weatherActiveCount = stepToward(weatherActiveCount, goal);
        for (size_t j = 0; j < mapLife.weatherDrops.size(); ++j) {
            WeatherDrop& drop = mapLife.weatherDrops[j];
            if (drop.live) {
                // A slot is either moved or, once its drop is no longer live, offered for a new
                // one. A live drop finishes its course even when the goal has sunk.
                weatherTick(map, drop, target, ground, noSplash, random, mapLife.weatherSplashes);
            } else {
                weatherSpawn(map, static_cast<int>(j), weatherActiveCount, target, eye.y, wind, random, drop);
            }
        }
        // The test itself advances each splash, so it has to run exactly once per step, after the
        // drops have added theirs.
        std::erase_if(mapLife.weatherSplashes, [](WeatherSplash& s) { return !s.update(); });
    }
    return steps;
}

// All steps of a frame share one clock reading: motion counted by life or phase advances with each
// step, while the hover and the cloud spin land on the same value.
void Renderer::stepParticles(int steps) {
    const auto ms = static_cast<int64_t>(frameTime * 1000.0);
    const bool withGround = mapLife.world && mapLife.loadedMap.set && mapHasTerrain(mapLife.loadedMap.number);
    const GroundHeight ground = [this](float x, float y) { return pointHeight(x, y); };
    const RandomSource random = randomSource();
    // The factor is a tenth of a degree in radians, so the angle covers half a turn in 1.8 s and
    // its sine never goes negative.
    const float spinAngle = static_cast<float>(ms % 1800) * 0.0017453f;
    // The hover's sine and the spin see the clock within their periods.
    auto hover = [ms](float phase) {
        return phaseWithin(static_cast<double>(phase) + static_cast<double>(ms), 31415.926535);
    };
    // The remainder stays small enough for a float to hold every millisecond exactly.
    const auto spinMs = static_cast<float>(ms % 1000000);
    for (int step = 0; step < steps; ++step) {
        // Counted before the particles move, because the clouds below measure their object's stamp
        // against it.
        ++mapLife.particleStepCounter;
        mapLife.objectPool.clockMs = ms;
        if (effectEngine.driftWind) effectEngine.driftWind(mapLife.objectPool, random);
        if (effectEngine.tick) effectEngine.tick(mapLife.objectPool, withGround ? &ground : nullptr, random);

        for (ObjectParticle& p : mapLife.objectParticles) {
            // Keeps the life from before this step; the cell choice and the end-of-life tests
            // count from it, while the fades use the lowered value.
            const int before = p.life;
            p.life -= 1;
            const int life = p.life;
            float v = static_cast<float>(life) * 0.125f;
            switch (p.kind) {
                case 1:
                    // Ten degrees per step of life: from 18, the size grows to its peak at life 9
                    // and is back at zero when the particle is removed.
                    p.scale = std::sin(static_cast<float>(life) * 0.17453292f);
                    if (p.subType == 1) {
                        p.scale *= 0.75f;
                        p.rotation -= 12.0f;
                    }
                    break;
                case 2:
                    // Put back at every step, so this kind never ages out.
                    p.life = 10;
                    p.position.z = std::sin(hover(p.phase) * 0.0002f) * 20.0f + p.baseHeight;
                    p.colour = {0.36f, 0.3f, 0.24f};
                    p.scale = std::sin(spinAngle) * 0.5f + 1.8f;
                    break;
                case 3: {
                    const float speed = p.speed;
                    p.position.x += speed * p.direction.x;
                    p.position.y += speed * p.direction.y;
                    p.scale += 0.03f;
                    p.phase += 1.0f;
                    p.position.z += speed * p.direction.z - p.phase;
                    p.speed -= 0.1f;
                    // Full colour until the last five steps. At a life of 5 before the step, v is
                    // 4 / 8 = 0.5, and the size now shrinks by 0.07 net.
                    if (before >= 6) {
                        v = 1.0f;
                    } else {
                        p.scale -= 0.1f;
                    }
                    p.colour = V3{0.725f, 0.572f, 0.333f} * v;
                    break;
                }
                case 4: {
                    // An object stamped at step 100 renews its cloud through step 102; from 103 on
                    // the cloud ages, and its last step clears the flag so that the emitter can
                    // make a new one.
                    if (p.owner >= 0 && static_cast<size_t>(p.owner) < mapLife.objectLastEmitStep.size() &&
                        mapLife.objectLastEmitStep[static_cast<size_t>(p.owner)] + 2 >= mapLife.particleStepCounter) {
                        p.life = 50;  // its object is still being processed
                    } else if (before <= 1 && p.owner >= 0 &&
                               static_cast<size_t>(p.owner) < mapLife.objectCloudAlive.size()) {
                        mapLife.objectCloudAlive[static_cast<size_t>(p.owner)] = 0;
                    }
                    p.position.z = std::sin(hover(p.phase) * 0.0002f) * 20.0f + p.baseHeight;
                    const float e = spinMs;
                    if (p.subType == 1 || p.subType == 4) p.rotation = e * p.spinRate * 0.02f + p.spinBase;
                    if (p.subType == 2 || p.subType == 5) p.rotation = p.spinBase - e * p.spinRate * 0.02f;
                    break;
                }
                case 5: {
                    const float speed = p.speed;
                    p.position.x += speed * p.direction.x;
                    p.position.y += speed * p.direction.y;
                    p.phase += 0.004f;
                    if (p.subType != 0) {
                        p.speed *= 0.98f;
                        p.scale += p.phase;
                    } else {
                        p.scale -= 0.04f;
                    }
                    p.position.z += speed * p.direction.z + p.phase * 10.0f;
                    // Life 24 to 19 shows cell 0, 18 to 13 cell 1, 12 to 7 cell 2 and the rest
                    // cell 3.
                    p.cell = std::clamp((24 - before) / 6, 0, 3);
                    break;
                }
                case 6:
                    p.colour = V3{1, 1, 1} * (0.02f * static_cast<float>(life));
                    // The climb loses 0.1 per step; over 50 steps a start of 6.0 ends at 1.0, so
                    // the smoke slows but never sinks.
                    p.phase -= 0.1f;
                    p.position.x -= p.phase * 0.2f;
                    p.position.z += p.phase;
                    p.scale -= 0.01f;
                    break;
                default:
                    p.colour = p.subType == 4 ? V3{0.470588f, 0.394902f, 0.313726f} * v : V3{v, v, v};
                    // The rise speeds up: 0.2 in the first step, 0.4 in the second, while the
                    // colour fades with the remaining life.
                    p.phase += 0.2f;
                    p.position.z += p.phase;
                    p.scale += 0.05f;
                    break;
            }
        }
        // Removal waits until the loop is done, as erasing inside it would upset the iteration.
        std::erase_if(mapLife.objectParticles, [](const ObjectParticle& p) { return p.life <= 0; });
    }
}

void Renderer::advanceWind() {
    // The list holds this frame's samples only, and stays empty when no step is due.
    windSamples.clear();
    const double t = frameTime;
    // Cloth of things no longer drawn.
    for (std::map<int32_t, ClothState>* states : {&mapLife.bodyCloth, &mapLife.clothPieceStates}) {
        std::erase_if(*states, [t](const auto& entry) { return t - entry.second.lastUse > 2.0; });
    }
    int steps = 0;
    // An unset clock, one ahead of the time or one more than a second behind starts afresh with a
    // single step.
    if (windClock < 0.0 || windClock > t || t - windClock > 1.0) {
        windClock = t;
        steps = 1;
    } else {
        const int n = static_cast<int>((t - windClock) * 25.0);
        if (n > 0) {
            // The clock takes all due steps though at most three are simulated, so the surplus is
            // dropped, not caught up as with the particles. At 0.3 s behind, 7 steps pass and 3
            // samples are made.
            windClock += static_cast<double>(n) / 25.0;
            steps = std::min(n, kMaxWindSteps);
        }
    }
    for (int step = 0; step < steps; ++step) {
        // Five rounds make one sample, and the value carries on into the next frame.
        for (int k = 0; k < 5; ++k) windValue = windStep(windValue, nextRandom(windSeed));
        ++windStepCount;
        windSamples.push_back(windValue);
    }
}

}  // namespace ovira::gfx
