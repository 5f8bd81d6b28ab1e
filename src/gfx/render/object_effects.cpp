// The effects of placed objects: flares straight into the frame's billboard
// list, lights into the collect light list, particles into the renderer's
// own list and pool, and the sparkles over items lying on the ground. Every
// flicker and emission is seeded from the time and the object's index, so
// it needs no per-object storage.
#include <climits>
#include <cmath>
#include <set>

#include "data/bmd.h"
#include "gfx/effects/item_glow.h"
#include "gfx/math/scene_random.h"
#include "gfx/render/pass_routines.h"
#include "gfx/render/renderer.h"
#include "gfx/world/world.h"

namespace ovira::gfx {

namespace {

// The scene generator as the object effects draw from it.
struct EffectDraws {
    uint32_t state;
    int draw() { return static_cast<int>(sceneGenerator(state)); }
};

// Cuts off the fraction, so 1.2345 s gives 1234; the 64-bit result leaves room for a long-running
// clock.
int64_t millisecondsOf(double t) { return static_cast<int64_t>(t * 1000.0); }

// Keeps the bone pose of an object's flares and emitters at `frame`,
// recomputed only when the frame changes.
void poseObjectBones(Renderer::GpuModel& model, float frame) {
    // A model without bones keeps its pose list as it is, and objectBonePoint then answers by the
    // size of that list.
    if (!model.boneModel) return;
    // The pose lives in the model, so all placed objects sharing it reuse one result per frame.
    // The empty test forces the first pose even when the stored frame already equals the wanted
    // one.
    if (frame == model.lastBoneFrame && !model.boneMatrices.empty()) return;
    model.boneMatrices = boneMatrices(*model.boneModel, 0, frame, BoneTurn{});
    model.lastBoneFrame = frame;
}

// A point on a bone (or, for a negative bone, the object's origin plus the
// offset in world axes); false when the bone is outside the pose.
bool objectBonePoint(const Renderer::GpuModel& model, const Placed& placed, int bone, V3 offset, V3& out) {
    // The object's own turn and scale do not touch the offset here; the bone branch below applies
    // both through placed.model.
    if (bone < 0) {
        out = placed.position + offset;
        return true;
    }
    // Also covers a model that was never posed, since its list is empty; out is then left
    // unwritten, so a caller must skip the point.
    if (static_cast<size_t>(bone) >= model.boneMatrices.size()) return false;
    out = transformPoint(placed.model, transformPoint(model.boneMatrices[static_cast<size_t>(bone)], offset));
    return true;
}

// Matches the part anywhere in the path and minds upper and lower case, so "Fire01" is found in
// any folder but "fire01" is not.
bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

// Poses the model, then adds one billboard per flare, or two for a spinning one. The pose stays in
// the model afterwards, and emitObjectParticles reuses it because it only poses when the list is
// empty.
void Renderer::addObjectFlares(GpuModel& model, const Placed& placed, size_t objectIndex) {
    const double t = frameTime;
    const int64_t ms = millisecondsOf(t);
    if (model.boneModel) {
        float frame = 0.0f;
        // The key count must be positive, since fmod by zero gives NaN. With 10 keys and a speed
        // of 0.5, 30 s gives 375 frames and so frame 5. The product is taken in double so that the
        // fraction survives large times.
        if (model.animatedModel && !model.boneModel->actions.empty() && model.boneModel->actions[0].keyCount > 0) {
            frame = static_cast<float>(std::fmod(t * 25.0 * static_cast<double>(model.rule.animSpeed),
                                                 static_cast<double>(model.boneModel->actions[0].keyCount)));
        }
        poseObjectBones(model, frame);
    }
    // The time counts in 25ths of a second, so the flicker holds for 40 ms whatever the frame
    // rate. The object index sets apart objects that share a model.
    uint32_t seed = static_cast<uint32_t>(static_cast<int>(t * 25.0)) * 40503u ^
                    static_cast<uint32_t>(objectIndex) * 0x9E3779B1u;
    for (const ObjectFlare& flare : model.flares) {
        // Advanced before any flare can be skipped, so a flare's flicker depends on its place in
        // the list and not on whether earlier ones were drawn.
        seed = nextSceneState(seed);
        const float m = flare.pulse(ms, placed.heading, static_cast<int>(seed >> 8));
        V3 position;
        if (!objectBonePoint(model, placed, flare.bone, flare.offset, position)) continue;
        const SpriteTexture& texture = spriteTexture(flare.texture);
        if (texture.id == 0) continue;
        // With m 0.8 and size 2, sizePulse gives 1.6, addPulseToSize alone gives 2.8, and both
        // together give 2.4.
        const float u = (flare.sizePulse ? m : 1.0f) * flare.size + (flare.addPulseToSize ? m : 0.0f);
        Billboard b;
        b.position = position;
        b.texture = texture.id;
        b.width = u * texture.width;
        b.height = u * texture.height;
        b.colour = flare.colourPulse ? flare.colour * m : flare.colour;
        // A spinning flare is two copies turned opposite ways. The first goes in here and the
        // mirrored one through the shared push below. The angle restarts every 360 ms; at 1000 ms
        // it is 280.
        if (flare.spin) {
            const float angle = static_cast<float>(ms % 360);
            b.rotation = angle;
            billboards.push_back(b);
            b.rotation = -angle;
        }
        billboards.push_back(b);
    }
}

// Lights come from two sources: the rule for the object's type on this map, and each emitter whose
// texture is a Fire01. Neither needs a particle to have been emitted.
void Renderer::addObjectLights(const GpuModel& model, const Placed& placed, size_t objectIndex) {
    const double t = frameTime;
    const uint32_t tick60 = static_cast<uint32_t>(static_cast<int>(t * 60.0));
    if (model.objectType >= 0 && mapLife.world) {
        // The seed changes 60 times a second. Folding the high bits down and dropping the lowest
        // eight leaves a value below 2^24.
        const uint32_t h = tick60 * 0xC2B2AE3Du ^ static_cast<uint32_t>(objectIndex) * 0x85EBCA77u;
        const uint32_t seed = ((h >> 15) ^ h) >> 8;
        const ObjectAnim anim =
            objectAnimRule(mapLife.loadedMap.number, model.objectType, millisecondsOf(t), seed, placed.heading);
        // A range of zero or less means that the object gives no light at this moment.
        if (anim.lightRange > 0) {
            collectLights.push_back({placed.position.x, placed.position.y, static_cast<float>(anim.lightRange),
                                     anim.lightColour.x, anim.lightColour.y, anim.lightColour.z});
        }
    }
    const V3 o = transformPoint(placed.model, {0, 0, 0});
    const V3 x = transformPoint(placed.model, {1, 0, 0});
    const V3 y = transformPoint(placed.model, {0, 1, 0});
    // The length of the moved x axis is the object's scale, and k divides it out of both axes, so
    // an offset of 100 stays 100 units long on an object scaled by 2. A scale of zero uses 1 to
    // avoid the division.
    const float s = length(x - o);
    const float k = s == 0.0f ? 1.0f : 1.0f / s;
    for (const ObjectEmitter& emitter : model.emitters) {
        if (!contains(emitter.texture, "Fire01")) continue;
        const V3 offset = emitter.offset;
        // The offset takes part so that two fires on one object flicker apart. It goes through int
        // first, because converting a negative float straight to unsigned is undefined.
        uint32_t a = static_cast<uint32_t>(objectIndex) * 0x9E3779B1u ^
                     static_cast<uint32_t>(static_cast<int>(offset.y * 13.0f + offset.x * 7.0f)) ^ tick60 * 40503u;
        // Spreads the input over all bits, since the jitter and the brightness below each read
        // only a few of them.
        a ^= a >> 13;
        a *= 0x85EBCA77u;
        a ^= a >> 16;
        DynamicLight light;
        // The offset follows the object's turn without its scale, and the low four bits shift the
        // light by -8 to 7 units.
        light.x = o.x + (x.x - o.x) * k * offset.x + (y.x - o.x) * k * offset.y +
                  static_cast<float>(static_cast<int>(a & 15) - 8);
        light.y = o.y + (x.y - o.y) * k * offset.x + (y.y - o.y) * k * offset.y +
                  static_cast<float>(static_cast<int>((a >> 4) & 15) - 8);
        light.range = 4.0f;
        // Brightness runs from 0.6 to 1.1, the same steps and the same red, green and blue shares
        // that the Fire01 particles take in emitObjectParticles.
        const float d = static_cast<float>((a >> 8) % 6 + 6) * 0.1f;
        light.r = d;
        light.g = 0.6f * d;
        light.b = 0.4f * d;
        collectLights.push_back(light);
    }
}

// Runs every emitter once per step. With no steps due it emits nothing but still stamps the
// object, which is what keeps its clouds alive in stepParticles.
void Renderer::emitObjectParticles(GpuModel& model, const Placed& placed, size_t objectIndex, int steps) {
    // Only a fallback for a model not yet posed; an existing pose is kept, whatever its frame.
    if (model.boneModel && model.boneMatrices.empty()) poseObjectBones(model, 0.0f);
    const double t = frameTime;
    const int64_t ms = millisecondsOf(t);
    EffectDraws random{static_cast<uint32_t>(ms) * 0xC2B2AE3Du ^
                       static_cast<uint32_t>(objectIndex) * 0x85EBCA77u};
    const V3 o = transformPoint(placed.model, {0, 0, 0});
    V3 ax = transformPoint(placed.model, {1, 0, 0}) - o;
    V3 ay = transformPoint(placed.model, {0, 1, 0}) - o;
    V3 az = transformPoint(placed.model, {0, 0, 1}) - o;
    // Keeps the object's scale in e for sizes and speeds, then makes the axes unit length. A zero
    // scale leaves them alone rather than dividing by it.
    const float e = length(ax);
    if (e > 0.0f) {
        ax = ax * (1.0f / e);
        ay = ay * (1.0f / e);
        az = az * (1.0f / e);
    }
    // stepParticles compares this stamp with its step counter to tell whether the object is still
    // being processed. The index is checked because advanceParticles sizes the list.
    if (objectIndex < mapLife.objectLastEmitStep.size()) {
        mapLife.objectLastEmitStep[objectIndex] = mapLife.particleStepCounter;
    }
    const int map = mapLife.loadedMap.number;
    // Scripted bursts and the pool draw from the renderer's running seed; the plain emitters below
    // draw from the generator seeded by time and object.
    const RandomSource rendererRandom = randomSource();

    for (int repetition = 0; repetition < steps; ++repetition) {
        // Reset for each repetition so that every step decides afresh; INT_MIN matches no group,
        // as only groups from 0 up are compared.
        int lastGroup = INT_MIN;
        bool lastDecision = false;
        for (const ObjectEmitter& emitter : model.emitters) {
            if (emitter.scripted) {
                // Gives the reference something to bind to when the object has no entry; such an
                // object starts from zero each time.
                float ignoredCounter = 0.0f;
                float& counter = objectIndex < mapLife.objectScriptCounter.size()
                                     ? mapLife.objectScriptCounter[objectIndex]
                                     : ignoredCounter;
                int effect = 0;
                const std::vector<PoolSpawn> spawns = scriptedObjectBursts(map, placed.type, ms, placed.heading, e,
                                                                           rendererRandom, counter, effect);
                for (const PoolSpawn& spawn : spawns) {
                    V3 position;
                    if (spawn.bone < 0) {
                        position = o + spawn.offset;
                    } else if (!objectBonePoint(model, placed, spawn.bone, spawn.offset, position)) {
                        continue;
                    }
                    const V3 light = spawn.useObjectLight ? placed.light : spawn.light;
                    const float rgb[3] = {light.x, light.y, light.z};
                    // The pool must have this frame's clock before anything is created in it;
                    // stepParticles sets the same value before it ticks the pool.
                    mapLife.objectPool.clockMs = ms;
                    mapLife.objectPool.create(spawn.type, position, {0, 0, placed.heading}, rgb, spawn.subType,
                                              spawn.scale, rendererRandom);
                }
                if (effect != 0 && effectCallback) effectCallback(effect, o, {0, 0, placed.heading});
                continue;
            }
            bool emit;
            // The flag marks the object's cloud as existing, so later steps do not add another.
            // stepParticles clears it when a cloud runs out, and the emitter may then fire again.
            if (emitter.once) {
                emit = objectIndex < mapLife.objectCloudAlive.size() && mapLife.objectCloudAlive[objectIndex] == 0;
                if (emit) mapLife.objectCloudAlive[objectIndex] = 1;
            } else if (emitter.period >= 1) {
                // Emits in the last tenth of each period: for 1000 ms, at remainders 901 to 999.
                // The clock is fixed for the frame, so all repetitions get the same answer.
                emit = ms % emitter.period > static_cast<int64_t>(emitter.period) * 9 / 10;
            } else if (emitter.group >= 0 && emitter.group == lastGroup) {
                // Neighbouring emitters of one group share a single draw, so they fire together or
                // not at all.
                emit = lastDecision;
            } else {
                // A chance below 2 emits without drawing and leaves the remembered group decision
                // untouched.
                emit = emitter.chance < 2 || random.draw() % emitter.chance == 0;
                if (emitter.chance >= 2) {
                    lastGroup = emitter.group;
                    lastDecision = emit;
                }
            }
            if (!emit) continue;
            // The pose is indexed without a check further down, so a bone outside it has to be
            // turned away here.
            if (emitter.bone >= 0 && static_cast<size_t>(emitter.bone) >= model.boneMatrices.size()) continue;
            const SpriteTexture& texture = spriteTexture(emitter.texture);
            if (texture.id == 0) continue;

            for (int n = 0; n < emitter.count; ++n) {
                V3 local = emitter.offset;
                if (emitter.jitter > 0.0f) {
                    // A jitter below 1 becomes 0 as an integer, and the test on j keeps it out of
                    // the modulo. For a jitter of 10, remainders 0 to 9 shift x and z by -5 to 4.
                    const int j = static_cast<int>(emitter.jitter);
                    local.x += static_cast<float>(j > 0 ? random.draw() % j : 0) - emitter.jitter / 2;
                    local.z += static_cast<float>(j > 0 ? random.draw() % j : 0) - emitter.jitter / 2;
                }
                ObjectParticle p;
                if (emitter.bone < 0) {
                    // Unit axes turn the offset with the object but do not scale it, unlike the
                    // bone branch, which passes through the whole model matrix.
                    p.position = o + ax * local.x + ay * local.y + az * local.z;
                } else {
                    p.position = transformPoint(
                        placed.model, transformPoint(model.boneMatrices[static_cast<size_t>(emitter.bone)], local));
                }
                if (emitter.spread > 0) {
                    // The spread is along world axes: 10 turns remainders 0 to 9 into -5 to 4.
                    const int s = emitter.spread;
                    p.position.x += static_cast<float>(random.draw() % s - s / 2);
                    p.position.y += static_cast<float>(random.draw() % s - s / 2);
                    p.position.z += static_cast<float>(random.draw() % s - s / 2);
                }
                p.subType = emitter.subType;
                p.texture = texture.id;
                p.width = texture.width;
                p.height = texture.height;
                // The texture name decides before the subtype does, so the order of these tests
                // matters. The kind chosen here selects the motion in stepParticles, and each kind
                // gives phase and speed its own use.
                const std::string& name = emitter.texture;
                if (contains(name, "Fire01")) {
                    p.kind = 5;
                    // Must agree with the cell formula in stepParticles, which counts age down
                    // from 24 and shows each of the four cells for six steps.
                    p.life = 24;
                    p.subType = random.draw() & 3;
                    // The bits give 32 to 47, so the speed is -3.2 to -4.7, and the minus sends
                    // the flame against the object's y axis.
                    p.speed = -static_cast<float>((random.draw() & 15) | 32) * 0.1f;
                    p.direction = ay;
                    // Subtype 0 starts at 1.28 to 1.91 because it shrinks with age; the others
                    // start at 1 and grow.
                    p.scale = p.subType != 0 ? 1.0f : static_cast<float>((random.draw() & 63) | 128) * 0.01f;
                    const float l = static_cast<float>(random.draw() % 6 + 6) * 0.1f;
                    p.colour = {l, 0.6f * l, 0.4f * l};
                    p.cells = 4;
                } else if (contains(name, "smoke01") && emitter.subType == 2) {
                    p.kind = 6;
                    p.life = 50;
                    p.scale = static_cast<float>((random.draw() & 63) | 64) * 0.01f;
                    p.rotation = static_cast<float>(random.draw() % 360);
                    // Serves as the climb per step, 6.0 to 9.1 at the start.
                    p.phase = static_cast<float>((random.draw() & 31) + 60) * 0.1f;
                } else if (contains(name, "clouds")) {
                    p.kind = 4;
                    p.life = 30;
                    // Links the cloud to its object's stamp and flag, through which stepParticles
                    // prolongs its life or frees the emitter.
                    p.owner = static_cast<int32_t>(objectIndex);
                    p.phase = static_cast<float>(random.draw() % 1000);
                    p.position.x += static_cast<float>(random.draw() % 500 - 250);
                    p.position.y += static_cast<float>(random.draw() % 500 - 250);
                    p.position.z += static_cast<float>(random.draw() % 20 + 20);
                    // Taken after the last change of height, since the hover recomputes z from it
                    // at every step.
                    p.baseHeight = p.position.z;
                    p.spinBase = static_cast<float>(random.draw() % 100) * 0.01f;
                    p.scale = static_cast<float>(random.draw() % 20 + 180) * 0.01f;
                    p.spinRate = static_cast<float>(random.draw() % 30) * 0.01f + e;
                    p.colour = {0.1f, 0.1f, 0.1f};
                } else if (contains(name, "Shiny01")) {
                    p.kind = 1;
                    p.life = 18;
                } else if (emitter.subType == 6) {
                    p.kind = 2;
                    p.life = 30;
                    p.phase = static_cast<float>(random.draw() % 1000);
                    p.scale = static_cast<float>(random.draw() % 20 + 180) * 0.01f;
                    p.position.x += static_cast<float>(random.draw() % 200 - 100) * e;
                    p.position.y += static_cast<float>(random.draw() % 200 - 100) * e;
                    p.position.z += static_cast<float>(random.draw() % 20 + 20);
                    p.baseHeight = p.position.z;
                    p.rotation = p.position.z;
                } else if (emitter.subType == 7) {
                    p.kind = 3;
                    p.life = 30;
                    // Speed, like the starting size below, grows with the object's scale: 6 to 9
                    // units per step at scale 1.
                    p.speed = static_cast<float>((random.draw() & 3) + 6) * e;
                    p.direction = ay;
                    p.phase = static_cast<float>(random.draw() % 200) * 0.005f;
                    p.scale = static_cast<float>(random.draw() % 20 + 120) * e * 0.01f;
                    p.rotation = static_cast<float>(random.draw() % 360);
                } else {
                    p.kind = 0;
                    p.life = 16;
                    p.scale = static_cast<float>((random.draw() & 31) + 48) * 0.01f;
                    p.rotation = static_cast<float>(random.draw() % 360);
                }
                // A full list drops the new particle and keeps the old ones.
                if (mapLife.objectParticles.size() < kMaxObjectParticles) mapLife.objectParticles.push_back(p);
            }
        }
    }
}

void Renderer::shineGroundItems(const std::vector<ShiningItem>& items, int steps) {
    std::set<int32_t> present;
    for (const ShiningItem& item : items) present.insert(item.itemId);
    // Runs even when no step is due, so that an id which vanishes and later returns starts its
    // count anew.
    std::erase_if(mapLife.groundItemSparkles, [&present](const auto& entry) { return !present.count(entry.first); });
    if (steps <= 0 || items.empty()) return;
    const SpriteTexture& texture = spriteTexture("Effect/Shiny01.jpg");
    for (int step = 0; step < steps; ++step) {
        for (const ShiningItem& item : items) {
            // The server gives a picked item's id to the next drop: one lying
            // elsewhere under the id is a newcomer, which sparkles at once.
            RendererMapLife::ItemSparkle& sparkle = mapLife.groundItemSparkles[item.itemId];
            if (sparkle.x != item.position.x || sparkle.y != item.position.y) {
                sparkle = {item.position.x, item.position.y, 0};
            }
            int32_t& counter = sparkle.steps;
            // Sparkles at counts 0, 48, 96 and so on. The count also advances while the texture is
            // missing, so a beat without it is skipped, not postponed.
            if (counter % 48 == 0 && texture.id != 0) {
                // Two statements fix the order of the draws, which C++ leaves open between the
                // arguments of one call.
                const int r1 = nextRandom(shineSeed);
                const int r2 = nextRandom(shineSeed);
                const V3 offset = shinyOffset(item.angles, r1, r2);
                // Both sit at the same point; stepParticles draws subtype 1 at three quarters of
                // the size and turns it.
                for (int subType = 0; subType < 2; ++subType) {
                    if (mapLife.objectParticles.size() >= kMaxObjectParticles) break;
                    ObjectParticle p;
                    p.kind = 1;
                    p.position = item.position + offset;
                    // stepParticles derives the size from the remaining life, so the sparkle has
                    // none until its first step.
                    p.scale = 0;
                    p.life = 18;
                    p.subType = subType;
                    p.texture = texture.id;
                    p.width = texture.width;
                    p.height = texture.height;
                    mapLife.objectParticles.push_back(p);
                }
            }
            counter += 1;
        }
    }
}

}  // namespace ovira::gfx
