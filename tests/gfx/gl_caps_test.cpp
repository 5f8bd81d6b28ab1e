/*
 * Checks how probeGlCaps turns a context's version and extension strings into a GlCaps, one table
 * row per pair of strings, with the fields compared one at a time.
 */
#include "gfx/gl/gl_caps.h"

#include <gtest/gtest.h>

namespace {

using ovira::gfx::GlCaps;
using ovira::gfx::probeGlCaps;

TEST(GlCaps, ProbesVersionAndExtensions) {
    struct Case {
        const char* version;
        const char* extensions;
        GlCaps expected;
    };
    // Desktop rows have a null extension list and still expect the timer, anisotropic and float
    // flags and a cap of 2048; ES rows earn those flags from the list and stay at 512. A null
    // version counts as desktop 0.0, and "4" reads as 4.0. Two spaces between extension names do
    // no harm.
    const Case cases[] = {
        {"OpenGL ES 3.0 Mesa", "GL_EXT_color_buffer_float", {1, 3, 0, 0, 0, 1, 512, 0}},
        {"4.6.0 NVIDIA", nullptr, {0, 4, 6, 1, 1, 1, 2048, 1}},
        {"OpenGL ES-CM 1.1", nullptr, {1, 1, 1, 0, 0, 0, 512, 0}},
        {"OpenGL ES 3.2", "GL_EXT_disjoint_timer_query  GL_EXT_texture_filter_anisotropic",
         {1, 3, 2, 1, 1, 0, 512, 0}},
        // Whole tokens only.
        {"OpenGL ES 3.2", "GL_EXT_disjoint_timer_query_x GL_EXT_color_buffer_half_float",
         {1, 3, 2, 0, 0, 1, 512, 0}},
        {nullptr, nullptr, {0, 0, 0, 1, 1, 1, 2048, 1}},
        {"3.3 (Core Profile) Mesa 22.3.6", nullptr, {0, 3, 3, 1, 1, 1, 2048, 1}},
        {"4", nullptr, {0, 4, 0, 1, 1, 1, 2048, 1}},
    };
    for (const Case& c : cases) {
        GlCaps g = probeGlCaps(c.version, c.extensions);
        SCOPED_TRACE(c.version ? c.version : "(null)");
        EXPECT_EQ(g.isEs, c.expected.isEs);
        EXPECT_EQ(g.major, c.expected.major);
        EXPECT_EQ(g.minor, c.expected.minor);
        EXPECT_EQ(g.timerQuery, c.expected.timerQuery);
        EXPECT_EQ(g.anisotropic, c.expected.anisotropic);
        EXPECT_EQ(g.floatColourBuffer, c.expected.floatColourBuffer);
        EXPECT_EQ(g.textureSizeCap, c.expected.textureSizeCap);
        EXPECT_EQ(g.desktop, c.expected.desktop);
    }
}

}  // namespace
