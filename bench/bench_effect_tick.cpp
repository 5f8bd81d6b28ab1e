// One tick of 1,000 live effects: five full effect lists of 200 slots, a
// mix of the types a busy fight keeps running (debris, projectiles, bolts,
// missiles, auras, wheels, falling stars, orbs, smoke), with every hook and
// callback installed and doing nothing, so the time is the rules' own.
// Every iteration ticks the same starting state again (restored outside
// the timing): a missile or a bolt ticked thousands of times over would
// reach speeds no real one lives to see. The budget is 2 % of the 40 ms
// step: 0.8 ms per iteration.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "gfx/effects/effect_list.h"

namespace {

using namespace ovira::gfx;
using namespace ovira::gfx::effects;

struct Kind {
    int type, sub;
    V3 velocity;
    float fallSpeed, animSpeed;
};

constexpr std::array<Kind, 20> kMix = {{
    {9, 0, {1, 0, 0}, 0, 1},
    {194, 3, {0, -12, 0}, 0, 0.3f},
    {202, 0, {5, 0, 0}, 5, 0.3f},
    {206, 0, {0, -60, 0}, 0, 0.3f},
    {221, 0, {0, -40, 0}, 0, 0.3f},
    {226, 0, {0, -30, 0}, 4, 0.3f},
    {242, 1, {}, 0, 0.3f},
    {263, 0, {1, 1, 0}, 6, 0.3f},
    {275, 0, {0, -26, 0}, 2, 10},
    {279, 0, {0, -40, 0}, 120, -40},
    {290, 0, {}, 0, 0.3f},
    {296, 0, {0.1f, 0.1f, 5}, 2, 28},
    {310, 1, {0, -5, 0}, 2, 10},
    {313, 0, {1, 1, 0}, 4, 0.3f},
    {1452, 1, {}, 0, 0},
    {1478, 0, {}, 0, 0.3f},
    {1482, 0, {0, -60, 0}, 0, 0.3f},
    {1569, 1, {}, 0, 0.3f},
    {1573, 1, {}, 10, 0.3f},
    {206, 0, {0, 30, 0}, 0, 0.3f},
}};

void installHooks(EffectList& list) {
    list.createJoint = [](const JointCall&) { return 0; };
    list.createParticle = [](int, V3, V3, const float*, int, float, const RandomFn&, int) {};
    list.createParticleAt = [](int, V3, V3, const float*, int, float, const RandomFn&, V3) {};
    list.addSprite = [](int, V3, float, const float*, float) {};
}

TickEnv busyWorld() {
    TickEnv env;
    env.animInfo = [](int, int) { return AnimInfo{12, true, false}; };
    env.objectPos = [](int, V3& out) {
        out = {12800, 12800, 0};
        return true;
    };
    env.objectAngle = [](int, V3& out) {
        out = {0, 0, 90};
        return true;
    };
    env.bonePos = [](int, int, V3 offset, V3& out) {
        out = V3{12800, 12800, 120} + offset;
        return true;
    };
    env.heroId = 1;
    env.heroPos = {12800, 12800, 0};
    env.attrBit8At = [](V3) { return false; };
    env.actorNear = [](const Effect&, float) { return false; };
    env.sessionValue = [](int) { return 0; };
    env.heightAt = [](float, float) { return -1e6f; };
    env.actorFlags = [](int, unsigned& out) {
        out = 0x10;
        return true;
    };
    env.addLight = [](V3, const float*, int) {};
    env.playSoundAt = [](int, V3) {};
    env.weaponKind = [](int) { return 0; };
    return env;
}

void BM_TickThousandEffects(benchmark::State& state) {
    std::vector<EffectList> lists(5);
    int k = 0;
    for (EffectList& list : lists) {
        installHooks(list);
        for (Effect& e : list.slots) {
            const Kind& kind = kMix[size_t(k++) % kMix.size()];
            e.live = true;
            e.type = kind.type;
            e.subType = kind.sub;
            e.owner = 1;
            e.position = {12800.0f + float(k % 40) * 10, 12800, 300};
            e.point = e.position;
            e.velocity = kind.velocity;
            e.fallSpeed = kind.fallSpeed;
            e.animSpeed = kind.animSpeed;
            e.life = 40;
        }
    }
    std::vector<std::vector<Effect>> start;
    for (const EffectList& list : lists) start.push_back(list.slots);
    const TickEnv env = busyWorld();
    for (auto _ : state) {
        for (EffectList& list : lists) list.tickAll(env);
        benchmark::DoNotOptimize(lists.front().slots.front().position);
        state.PauseTiming();
        for (size_t i = 0; i < lists.size(); ++i) lists[i].slots = start[i];
        state.ResumeTiming();
    }
    int live = 0;
    for (const EffectList& list : lists) live += list.liveCount();
    state.counters["live"] = live;
}
BENCHMARK(BM_TickThousandEffects)->Unit(benchmark::kMicrosecond);

}  // namespace
