// The graphics settings as the renderer takes them: each key the readers use
// moves its own field and no other, so a slider of the panel reaches what it
// names.
#include "ui/graphics_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"

namespace ovira::client {
namespace {

// Holds the results of all three readers together, so that a key which leaks into another reader's
// record shows up as a difference.
struct Records {
    gfx::PostFxSettings postFx;
    gfx::RtSettings rayTracing;
    GlowSettings glow;
};

// All three readers get the same settings, whichever of them the key under test belongs to.
Records read(const Settings& settings) {
    return {readPostFxSettings(settings), readRayTracingSettings(settings), readGlowSettings(settings)};
}

// The first two records are compared whole with their own ==, which can't say what differs, so the
// message prints the fields that were read. The glow record is compared field by field; a field
// added to it goes unchecked until it gets a line here.
void expectSame(const Records& got, const Records& want) {
    EXPECT_TRUE(got.postFx == want.postFx)
        << "bloom " << got.postFx.bloom << " intensity " << got.postFx.intensity << " radius " << got.postFx.radius
        << " quality " << got.postFx.quality << " heat " << got.postFx.heat << " samples " << got.postFx.samples;
    EXPECT_TRUE(got.rayTracing == want.rayTracing)
        << "on " << got.rayTracing.on << " shadows " << got.rayTracing.shadows << " occlusion "
        << got.rayTracing.occlusion << " quality " << got.rayTracing.quality << " full "
        << got.rayTracing.fullResolution << " strength " << got.rayTracing.strength << " radius "
        << got.rayTracing.aoRadius;
    EXPECT_EQ(got.glow.quality, want.glow.quality);
    EXPECT_EQ(got.glow.others, want.glow.others);
}

// What the desktop defaults give: bloom off at intensity and radius 1.00,
// high bloom quality, no heat, no antialiasing; ray tracing off with shadows
// and occlusion, medium quality at half resolution, strength 0.70, radius
// 250; high glow quality, reduced glow of the others.
Records desktopDefaults() {
    // Written out by hand rather than read from a Settings object, so the expected values don't
    // come from the code under test. A changed default has to be changed here too, or both tests
    // fail.
    Records r;
    r.postFx.bloom = false;
    r.postFx.intensity = 1.0f;
    r.postFx.radius = 1.0f;
    r.postFx.quality = 1;
    r.postFx.heat = false;
    r.postFx.samples = 0;
    r.rayTracing.on = false;
    r.rayTracing.shadows = true;
    r.rayTracing.occlusion = true;
    r.rayTracing.quality = 1;
    r.rayTracing.fullResolution = false;
    r.rayTracing.strength = 0.7f;
    r.rayTracing.aoRadius = 250;
    r.glow.quality = 2;
    r.glow.others = false;
    return r;
}

TEST(GraphicsSettings, TheDefaultsGiveTheDefaultRecords) { expectSame(read(Settings(0)), desktopDefaults()); }

// Each row stores one value, applies the matching change to a copy of the defaults and compares
// everything. This catches a key that does nothing as well as one that moves a second field.
TEST(GraphicsSettings, EachKeyMovesItsOwnFieldOnly) {
    struct Row {
        const char* key;
        int32_t value;  // as stored: hundredths for the fractional keys
        // Edits the expected records, not the settings. The lambdas capture nothing, which lets
        // them convert to this plain function pointer.
        void (*change)(Records&);
    };
    // Every value differs from its default; a row holding the default would pass even if the
    // reader ignored the key. Fractional keys are divided by 100, so 250 becomes 2.5 and 35
    // becomes 0.35, while RtRaioAo is taken as it is, 50 staying 50.
    const Row rows[] = {
        {"Bloom", 1, [](Records& r) { r.postFx.bloom = true; }},
        {"BloomIntensidade", 250, [](Records& r) { r.postFx.intensity = 2.5f; }},
        {"BloomIntensidade", 0, [](Records& r) { r.postFx.intensity = 0.0f; }},
        {"BloomIntensidade", 400, [](Records& r) { r.postFx.intensity = 4.0f; }},
        {"BloomRaio", 150, [](Records& r) { r.postFx.radius = 1.5f; }},
        {"BloomRaio", 50, [](Records& r) { r.postFx.radius = 0.5f; }},
        {"BloomRaio", 200, [](Records& r) { r.postFx.radius = 2.0f; }},
        {"BloomQualidade", 0, [](Records& r) { r.postFx.quality = 0; }},
        {"DistorcaoCalor", 1, [](Records& r) { r.postFx.heat = true; }},
        {"Antiserrilhado", 2, [](Records& r) { r.postFx.samples = 2; }},
        {"Antiserrilhado", 8, [](Records& r) { r.postFx.samples = 8; }},
        {"RayTracing", 1, [](Records& r) { r.rayTracing.on = true; }},
        {"RtSombras", 0, [](Records& r) { r.rayTracing.shadows = false; }},
        {"RtOclusao", 0, [](Records& r) { r.rayTracing.occlusion = false; }},
        {"RtQualidade", 0, [](Records& r) { r.rayTracing.quality = 0; }},
        {"RtQualidade", 2, [](Records& r) { r.rayTracing.quality = 2; }},
        {"RtResolucao", 1, [](Records& r) { r.rayTracing.fullResolution = true; }},
        {"RtForca", 35, [](Records& r) { r.rayTracing.strength = 0.35f; }},
        {"RtForca", 0, [](Records& r) { r.rayTracing.strength = 0.0f; }},
        {"RtForca", 100, [](Records& r) { r.rayTracing.strength = 1.0f; }},
        {"RtRaioAo", 50, [](Records& r) { r.rayTracing.aoRadius = 50; }},
        {"RtRaioAo", 800, [](Records& r) { r.rayTracing.aoRadius = 800; }},
        {"BrilhoQualidade", 0, [](Records& r) { r.glow.quality = 0; }},
        {"BrilhoQualidade", 1, [](Records& r) { r.glow.quality = 1; }},
        {"BrilhoOutros", 1, [](Records& r) { r.glow.others = true; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + "=" + std::to_string(row.value));
        // New for each row, so a value stored by one row can't carry over into the next.
        Settings settings(0);
        // If the key or value were refused, the settings would keep their defaults and the
        // comparison below would wrongly point at the reader, so the test stops here.
        ASSERT_TRUE(settings.set(row.key, row.value));
        Records want = desktopDefaults();
        row.change(want);
        expectSame(read(settings), want);
    }
}

}  // namespace
}  // namespace ovira::client
