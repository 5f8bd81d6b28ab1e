// The pulses and sheens a player watches, six days (150 hours) into a run:
// each follows its sine frame by frame as closely as in the run's first
// seconds. A float of the run's milliseconds steps by 64 ms by then, and the
// pulses stalled and jumped. And the joints that wander with the game step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/effects/item_glow.h"
#include "gfx/effects/joint_list.h"
#include "gfx/render/mesh_states.h"
#include "gfx/scene/item_rules.h"
#include "gfx/scene/pregame_scene.h"
#include "gfx/scene/scene_rules.h"

namespace ovira::gfx {
namespace {

constexpr double kSixDaysMs = 150.0 * 3600.0 * 1000.0;

TEST(LongRunPhases, PulsesFollowTheirSinesSixDaysIntoARun) {
    struct Case {
        const char* what;
        std::function<double(double ms)> shown;     // what the code gives at ms
        std::function<double(double ms)> written;   // the pulse, written out
    };
    const Case cases[] = {
        {"the bright mesh of model 649", [](double ms) { return itemGlowMode(649, ms, 0).alpha; },
         [](double ms) { return 0.9 + 0.2 * std::sin(ms * 0.004); }},
        {"the beams of model 522",
         [](double ms) {
             std::vector<WeaponJointRequest> beams;
             weaponJointRequests(522, ms, beams);
             return beams.empty() ? -1.0 : beams[0].width;
         },
         [](double ms) { return 10.0 * std::sin(ms * 0.004) + 20.0; }},
        {"the chrome sheen's sine", [](double ms) { return chromeUniform(ms / 1000.0)[2]; },
         [](double ms) { return std::sin(ms * 0.002); }},
        {"the chrome sheen's cosine", [](double ms) { return chromeUniform(ms / 1000.0)[3]; },
         [](double ms) { return std::cos(ms * 0.001); }},
        {"the grey of body 228",
         [](double ms) {
             V3 light;
             return actorLight(228, light, {}, true, ms).x;
         },
         [](double ms) { return (std::sin(ms * 0.003) + 1.0) * 0.5; }},
        {"the character list's logo", [](double ms) { return logoPulse(static_cast<int64_t>(ms)); },
         [](double ms) { return 0.9 + 0.2 * std::sin(std::floor(ms) * 0.002); }},
    };
    for (const Case& c : cases) {
        for (const double start : {1000.0, kSixDaysMs}) {
            for (int frame = 0; frame < 120; ++frame) {
                const double ms = start + frame * 1000.0 / 60.0;
                ASSERT_NEAR(c.shown(ms), c.written(ms), 1e-3) << c.what << " at " << ms << " ms";
            }
        }
    }
}

// The wander of the flares and orbits that circle an actor: each joint
// drifts with the game step from a start of its slot (53731 apart), so at
// the top slots from the first step and at every slot after 2^24 steps the
// step is a whole number a float no longer holds. A joint in a high slot,
// at the first steps and 2^25 steps (two weeks) into a run, drifts every
// step along its written-out direction, as one in a low slot does.
TEST(LongRunPhases, JointsInHighSlotsDriftEveryStepEvenWeeksIntoARun) {
    const auto written = [](int64_t n) {
        // The callers' frequencies are floats.
        const double a = double(n + 55555) * 0.048f, b = double(n) * 0.0613f, c = double(n + 11111) * 0.1113f;
        return V3{float(std::sin(a) * std::sin(b) * std::cos(c) - std::cos(a) * std::sin(c)),
                  float(std::sin(a) * std::sin(b) * std::sin(c) + std::cos(a) * std::cos(c)),
                  float(std::sin(a) * std::cos(b))};
    };
    for (const int slot : {2, 3, 312, 313, 498, 499}) {
        for (const int64_t start : {int64_t{0}, int64_t{1} << 25}) {
            V3 last{9, 9, 9};
            for (int64_t step = start; step < start + 40; ++step) {
                const int64_t n = ((slot & 1) != 0 ? step : -step) + int64_t{slot} * 53731;
                const V3 d = effects::noiseDir(n, 0.048f, 0.0613f, 0.1113f);
                const V3 w = written(n);
                ASSERT_NEAR(d.x, w.x, 1e-2) << "slot " << slot << " step " << step;
                ASSERT_NEAR(d.y, w.y, 1e-2) << "slot " << slot << " step " << step;
                ASSERT_NEAR(d.z, w.z, 1e-2) << "slot " << slot << " step " << step;
                ASSERT_NE(d, last) << "slot " << slot << " step " << step;
                last = d;
            }
        }
    }

    // An orbit that wanders about its actor (268, sub-type 1) in a high
    // slot: its head and its blue move every step.
    for (const int64_t start : {int64_t{0}, int64_t{1} << 25}) {
        effects::JointList list;
        effects::Joint& j = list.slots[450];
        j.live = true;
        j.kind = j.texture = 268;
        j.sub = 1;
        j.target = 4;
        j.life = 1000;
        j.maxPoints = 20;
        joints::JointEnv env;
        env.objectPos = [](int id, V3& out) {
            out = {100, 200, 0};
            return id == 4;
        };
        V3 lastHead{};
        float lastBlue = -1;
        for (int64_t step = start; step < start + 40; ++step) {
            env.step = static_cast<int32_t>(step);
            list.tick(env);
            ASSERT_TRUE(j.live);
            EXPECT_NE(j.head, lastHead) << "step " << step;
            EXPECT_NE(j.color.z, lastBlue) << "step " << step;
            lastHead = j.head;
            lastBlue = j.color.z;
        }
    }
}

}  // namespace
}  // namespace ovira::gfx
