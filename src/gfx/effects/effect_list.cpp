#include "gfx/effects/effect_list.h"

#include <algorithm>

namespace ovira::gfx::effects {

int EffectList::nextRandom() {
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) & 0x7FFF);
}

int EffectList::spawn(const Spawn& request) {
    const auto free = std::find_if(slots.begin(), slots.end(), [](const Effect& e) { return !e.live; });
    if (free == slots.end()) return -1;
    const int slot = static_cast<int>(free - slots.begin());
    // A fresh slot: the serial and direction of the slot's previous effect
    // must not carry over, or a stale cast serial would reach the server in
    // the new effect's hit reports.
    Effect& e = *free;
    uint32_t parentGeneration = 0;
    if (request.parent >= 0 && size_t(request.parent) < slots.size()) {
        parentGeneration = slots[size_t(request.parent)].generation;
    }
    const uint32_t generation = e.generation + 1;
    e = Effect{};
    e.generation = generation;
    e.parentGeneration = parentGeneration;
    e.live = true;
    e.type = request.type;
    e.subType = request.subType;
    e.position = request.pos;
    e.angle = request.angle;
    e.colour = request.light;
    e.owner = request.owner < 0 ? 0u : static_cast<uint32_t>(request.owner);
    e.arg3 = request.arg3;
    e.parent = request.parent;
    e.arg0 = static_cast<int16_t>(request.arg0);
    e.arg1 = static_cast<int8_t>(request.arg1);
    e.arg2 = static_cast<int8_t>(request.arg2);
    createRules(slot, request);
    spawnExtras(slot, request);
    return slot;
}

void EffectList::clear() {
    for (Effect& e : slots) {
        const uint32_t generation = e.generation;
        e = Effect{};
        e.generation = generation;
    }
}

JointSpec effectJointSpec(const EffectList& list, const JointCall& call) {
    JointSpec s;
    s.kind = call.kind;
    s.sub = call.sub;
    s.pos = call.pos;
    s.targetPos = call.targetPos;
    s.angle = call.angle;
    s.width = call.width;
    s.param1 = call.param1;
    s.param2 = call.param2;
    s.owner = call.effectSlot;
    s.ownerIsEffect = true;
    if (call.ownerActor < 0 && call.effectSlot >= 0 && size_t(call.effectSlot) < list.slots.size()) {
        const Effect& e = list.slots[size_t(call.effectSlot)];
        s.ownerPos = e.position;
        s.ownerAngle = e.angle;
        s.ownerColor = e.colour;
        s.ownerGeneration = e.generation;
    }
    return s;
}

bool EffectList::liveAt(int slot, uint32_t generation) const {
    if (slot < 0 || size_t(slot) >= slots.size()) return false;
    const Effect& e = slots[size_t(slot)];
    return e.live && e.generation == generation;
}

int EffectList::liveCount() const {
    return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const Effect& e) { return e.live; }));
}

void EffectList::tickAll(const TickEnv& env) {
    // By index: an effect started during the pass into a higher slot is
    // ticked in this same pass.
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].live) tickOne(static_cast<int>(i), env);
    }
    phase += kPhasePerStep;
}

namespace {

// The types whose model animation the shared tail plays.
bool animated(const Effect& e) {
    if (e.type < 173 || e.type > 317) return false;
    if (e.type == 241 || e.type == 242 || e.type == 247 || e.type == 275) return false;
    if ((e.type == 200 || e.type == 201) && e.subType == 5) return false;
    if (e.type == 270 && e.subType == 3) return false;
    return e.action != 255;
}

void playAnimation(Effect& e, const TickEnv& env) {
    if (!animated(e) || !env.animInfo) return;
    const AnimInfo info = env.animInfo(e.type, e.action);
    if (info.keys <= 1) return;
    e.frame += e.animSpeed;
    if (e.frame <= 0) e.frame += static_cast<float>(info.keys - 1);
    int end = info.keys;
    if (info.loop) {
        end = info.skipLast ? info.keys - 1 : info.keys;
        if (end <= 0) return;
    }
    if (e.frame >= static_cast<float>(end)) {
        e.frame = static_cast<float>(info.keys);
        e.action = 255;
    }
}

void move(Effect& e) {
    switch (e.type) {
        case 212:
        case 268:
            e.position += e.velocity;
            return;
        case 241: case 242: case 247: case 275: case 296: case 297: case 310: case 1512: case 1513: case 1514:
            return;
        case 246:
            e.point += rotate(anglesToMatrix(e.angle), e.velocity);
            return;
        default:
            e.position += rotate(anglesToMatrix(e.angle), e.velocity);
    }
}

}  // namespace

namespace {

// The projectiles whose hits the tail tests.
bool hitsInTail(const Effect& e) {
    if (e.type == 219) return e.subType != 3 && e.subType != 4;
    return (e.type >= 220 && e.type <= 227) || e.type == 245 || e.type == 267 || e.type == 270 || e.type == 281;
}

}  // namespace

// One pass: the light's flicker, the rule of the effect's type, then the
// tail every effect shares: projectile hits, the model animation, the
// movement and the countdown. A few types run two passes per step.
void EffectList::tickOne(int slot, const TickEnv& env) {
    if (slot < 0 || static_cast<size_t>(slot) >= slots.size()) return;
    for (int pass = 0;; ++pass) {
        Effect& e = slots[static_cast<size_t>(slot)];
        if (!e.live) return;
        e.flicker = static_cast<float>(nextRandom() % 4 + 7) * 0.1f;
        if (e.life < 5) e.flicker = std::max(0.0f, e.flicker - static_cast<float>(5 - e.life) * 0.2f);
        if (!typeStep(slot, env, pass)) return;
        if (hitsInTail(e)) projectileHit(slot, env);
        playAnimation(e, env);
        move(e);
        e.life -= 1;
        if (e.life <= 0) {
            e.live = false;
            return;
        }
        const bool twice = (e.type == 194 && e.subType == 3) || (e.type == 1452 && e.subType == 0);
        if (!twice || !e.live || e.life % 2 == 0) return;
    }
}

}  // namespace ovira::gfx::effects
