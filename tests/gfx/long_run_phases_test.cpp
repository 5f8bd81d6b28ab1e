// The pulses and sheens a player watches, six days (150 hours) into a run:
// each follows its sine frame by frame as closely as in the run's first
// seconds. A float of the run's milliseconds steps by 64 ms by then, and the
// pulses stalled and jumped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "gfx/effects/item_glow.h"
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

}  // namespace
}  // namespace ovira::gfx
