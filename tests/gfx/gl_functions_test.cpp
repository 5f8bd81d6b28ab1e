/*
 * Runs the table of GL entry points against a fake driver that counts calls by name. A table is
 * first filled by loadGlFunctions, then altered in place: installGlObjectTracker puts hooks over
 * the calls that create objects, and installGlesFunctions replaces the timer and uniform lookup
 * slots on ES. The tracker and the uniform location cache are reached without going through a
 * table, so tests have to mind what an earlier install left there. Teardown, per-program uniform
 * caching and the shader header swap are covered as well.
 */
#include "gfx/gl/gl_functions.h"

#include <gtest/gtest.h>

#include "gfx/gl/gl_caps.h"
#include "gfx/gl/shader_program.h"
#include "support/fake_gl.h"

namespace {

using namespace ovira::gfx;
using ovira::test::FakeGl;

TEST(GlFunctions, LoadsEveryRequiredSlotAndReportsTheMissingOnes) {
    struct Case {
        const char* hidden;
        bool ok;
    };
    // Rows for the first and last slots show that the ends of the list are loaded like the middle.
    const Case cases[] = {
        {nullptr, true},
        {"glPolygonOffset", false},      // required
        {"glBlitFramebuffer", true},     // optional
        {"glGetIntegerv", true},         // optional, last slot
        {"glActiveTexture", false},      // required, first slot
    };
    for (const Case& c : cases) {
        FakeGl fake;
        if (c.hidden) fake.hidden.insert(c.hidden);
        GlFunctions gl;
        EXPECT_EQ(loadGlFunctions(gl, &FakeGl::getProc), c.ok) << (c.hidden ? c.hidden : "none");
        // Holds in the failing rows too: with the first slot missing, the loader reports false but
        // still goes on to fill later ones.
        EXPECT_NE(gl.glViewport, nullptr);
        // A missing optional function leaves its slot null while the load succeeds, so code that
        // uses one has to test the slot first.
        if (c.hidden && std::string(c.hidden) == "glBlitFramebuffer") {
            EXPECT_EQ(gl.glBlitFramebuffer, nullptr);
        }
    }
}

TEST(GlFunctions, TrackerRecordsOnlyNonZeroNames) {
    FakeGl fake;
    GlFunctions gl;
    ASSERT_TRUE(loadGlFunctions(gl, &FakeGl::getProc));
    GlObjectTracker tracker;
    installGlObjectTracker(gl, &tracker);
    // The driver hands out 5, 0 and 7; zero names no object, so the tracker keeps 5 and 7.
    fake.nextNames = {5, 0, 7};
    GLuint names[3] = {};
    gl.glGenTextures(3, names);
    EXPECT_EQ(tracker.textures, (std::vector<uint32_t>{5, 7}));
    // This call returns its name instead of writing it to an array, so its hook has to record the
    // return value.
    GLuint program = gl.glCreateProgram();
    EXPECT_EQ(tracker.programs, (std::vector<uint32_t>{program}));
    GLuint vao = 0, buffer = 0, fbo = 0, rbo = 0, query = 0;
    gl.glGenVertexArrays(1, &vao);
    gl.glGenBuffers(1, &buffer);
    gl.glGenFramebuffers(1, &fbo);
    gl.glGenRenderbuffers(1, &rbo);
    gl.glGenQueries(1, &query);
    EXPECT_EQ(tracker.vertexArrays, (std::vector<uint32_t>{vao}));
    EXPECT_EQ(tracker.buffers, (std::vector<uint32_t>{buffer}));
    EXPECT_EQ(tracker.framebuffers, (std::vector<uint32_t>{fbo}));
    EXPECT_EQ(tracker.renderbuffers, (std::vector<uint32_t>{rbo}));
    EXPECT_EQ(tracker.queries, (std::vector<uint32_t>{query}));
    // The hooks hold a pointer to the tracker, a local here, so it is taken away before it goes
    // out of scope.
    installGlObjectTracker(gl, nullptr);
}

// If the second install took the hook for the driver's own function, one call would be recorded
// twice or would forward to itself without end.
TEST(GlFunctions, InstallingTwiceCallsTheDriverOnce) {
    FakeGl fake;
    GlFunctions gl;
    ASSERT_TRUE(loadGlFunctions(gl, &FakeGl::getProc));
    GlObjectTracker tracker;
    installGlObjectTracker(gl, &tracker);
    installGlObjectTracker(gl, &tracker);
    GLuint name = 0;
    gl.glGenTextures(1, &name);
    EXPECT_EQ(fake.count("glGenTextures"), 1);
    EXPECT_EQ(tracker.textures, (std::vector<uint32_t>{name}));

    // Without a tracker the hooks still forward and record nothing.
    installGlObjectTracker(gl, nullptr);
    gl.glGenTextures(1, &name);
    EXPECT_EQ(fake.count("glGenTextures"), 2);
    // Still the one name from the first call: taking the tracker away does not empty its list.
    EXPECT_EQ(tracker.textures.size(), 1u);
}

TEST(GlFunctions, TeardownDeletesInOrderAndProgramsLast) {
    FakeGl fake;
    GlFunctions gl;
    ASSERT_TRUE(loadGlFunctions(gl, &FakeGl::getProc));
    GlObjectTracker tracker;
    installGlObjectTracker(gl, &tracker);
    // The array is overwritten by call after call, so the tracker's lists are what teardown has to
    // work from. Creation order differs on purpose from the deletion order expected below.
    GLuint n[2];
    gl.glGenBuffers(1, n);
    gl.glGenTextures(2, n);
    gl.glGenVertexArrays(1, n);
    gl.glGenRenderbuffers(1, n);
    gl.glGenFramebuffers(1, n);
    GLuint p1 = gl.glCreateProgram();
    GLuint p2 = gl.glCreateProgram();
    GLuint queries[4];
    gl.glGenQueries(4, queries);
    fake.clearCalls();
    deleteTrackedGlObjects(gl, &FakeGl::getProc, tracker);
    // Queries come after the programs. Array deletes take a whole list in one call, so two
    // textures make one entry, while glDeleteProgram takes a single name and appears twice, in
    // creation order.
    EXPECT_EQ(fake.sequence(),
              (std::vector<std::string>{"glDeleteFramebuffers", "glDeleteRenderbuffers", "glDeleteTextures",
                                        "glDeleteVertexArrays", "glDeleteBuffers", "glDeleteProgram",
                                        "glDeleteProgram", "glDeleteQueries"}));
    EXPECT_EQ(fake.named("glDeleteQueries")[0].names, std::vector<uint32_t>(queries, queries + 4));
    EXPECT_TRUE(tracker.queries.empty());
    EXPECT_EQ(fake.named("glDeleteTextures")[0].names.size(), 2u);
    EXPECT_EQ(fake.named("glDeleteProgram")[0].args[0], p1);
    EXPECT_EQ(fake.named("glDeleteProgram")[1].args[0], p2);
    EXPECT_TRUE(tracker.textures.empty());
    EXPECT_TRUE(tracker.programs.empty());
    // Teardown also unhooks the tracker, so objects made later are not added to a list already
    // dealt with.
    EXPECT_EQ(currentGlObjectTracker(), nullptr);
}

TEST(GlFunctions, TeardownWithoutGetProcLeavesProgramsButEmptiesTheList) {
    FakeGl fake;
    GlFunctions gl;
    ASSERT_TRUE(loadGlFunctions(gl, &FakeGl::getProc));
    GlObjectTracker tracker;
    installGlObjectTracker(gl, &tracker);
    gl.glCreateProgram();
    GLuint query = 0;
    gl.glGenQueries(1, &query);
    fake.clearCalls();
    // Program and query deletion depend on getProc. With none, neither call is made, yet both
    // lists are emptied, so a second teardown would find no names in them.
    deleteTrackedGlObjects(gl, nullptr, tracker);
    EXPECT_EQ(fake.count("glDeleteProgram"), 0);
    EXPECT_EQ(fake.count("glDeleteQueries"), 0);
    EXPECT_TRUE(tracker.programs.empty());
    EXPECT_TRUE(tracker.queries.empty());
}

// A program asks the driver once for each of its uniforms, misses included;
// another program, or the same object holding a newly built program, asks
// again.
TEST(ShaderProgram, CachesUniformLocationsPerProgram) {
    FakeGl fake;
    fake.missingUniforms.insert("uNone");
    GlFunctions gl;
    ASSERT_TRUE(loadGlFunctions(gl, &FakeGl::getProc));
    ShaderProgram three = 3, four = 4;
    const GLint a = three.uniform(gl, "uVP");
    EXPECT_EQ(a, fake.uniformLocation(3, "uVP"));
    EXPECT_EQ(three.uniform(gl, std::string("uVP").c_str()), a);  // by name, not by pointer
    EXPECT_EQ(fake.count("glGetUniformLocation"), 1);
    four.uniform(gl, "uVP");
    EXPECT_EQ(fake.count("glGetUniformLocation"), 2);
    EXPECT_EQ(three.uniform(gl, "uNone"), -1);
    // The miss is remembered as -1, so this repeat leaves the driver's count at 3.
    EXPECT_EQ(three.uniform(gl, "uNone"), -1);
    EXPECT_EQ(fake.count("glGetUniformLocation"), 3);
    three = 4;  // rebuilt: what was known of program 3 goes
    EXPECT_EQ(three.uniform(gl, "uVP"), fake.uniformLocation(4, "uVP"));
    // The count goes from 3 to 4 although `four` already asked program 4 for this name: each
    // ShaderProgram keeps its own answers.
    EXPECT_EQ(fake.count("glGetUniformLocation"), 4);
    EXPECT_EQ(static_cast<GLuint>(three), 4u);
}

TEST(GlFunctions, EsTimerResultsFollowTheExtension) {
    struct Case {
        const char* version;
        const char* extensions;
        bool timer;
    };
    const Case cases[] = {
        {"OpenGL ES 3.0 Fake", "", false},
        {"OpenGL ES 3.2", "GL_EXT_disjoint_timer_query", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        FakeGl fake;
        GlFunctions gl;
        ASSERT_TRUE(loadGlFunctions(gl, &FakeGl::getProc));
        installGlesFunctions(gl, &FakeGl::getProc, probeGlCaps(c.version, c.extensions));
        if (!c.timer) {
            // Without the timer extension the result slots go, even though
            // core names were loaded.
            EXPECT_EQ(gl.glGetQueryObjectiv, nullptr);
            EXPECT_EQ(gl.glGetQueryObjectui64v, nullptr);
            // Query creation stays loaded without the extension, so a filled glGenQueries does not
            // mean that results can be read; the result slots tell that.
            EXPECT_NE(gl.glGenQueries, nullptr);
            continue;
        }
        // With it they take the extension's names.
        ASSERT_NE(gl.glGetQueryObjectiv, nullptr);
        GLint v = 0;
        gl.glGetQueryObjectiv(1, 2, &v);
        // The fake counts by the name looked up, so this shows the slot now leads to the EXT
        // function and not the core one.
        EXPECT_EQ(fake.count("glGetQueryObjectivEXT"), 1);
    }
}

// On ES every uniform lookup made through the table, the shader programs'
// and the ray tracer's alike, asks the driver once per program and name.
TEST(GlFunctions, EsUniformLookupsGoThroughTheLocationCache) {
    FakeGl fake;
    fake.missingUniforms.insert("uNone");
    GlFunctions gl;
    ASSERT_TRUE(loadGlFunctions(gl, &FakeGl::getProc));
    installGlesFunctions(gl, &FakeGl::getProc, probeGlCaps("OpenGL ES 3.0 Fake", ""));
    // The slot itself is swapped, so callers of the table get the cache without knowing of it.
    EXPECT_EQ(gl.glGetUniformLocation, &cachedGetUniformLocation);
    struct Case {
        GLuint program;
        const char* name;
        int driverCalls;  // after the lookup
    };
    // The counts run on from row to row. A repeat adds nothing, even for the miss on uNone;
    // another program asks again; "uV" is a key apart from "uVP". The null name asks once, as the
    // fifth call, and is kept as "", so the last row finds it and the count stays at 5.
    const Case cases[] = {{3, "uVP", 1}, {3, "uVP", 1}, {4, "uVP", 2}, {3, "uNone", 3}, {3, "uNone", 3},
                          {3, "uV", 4}, {3, nullptr, 5}, {3, "", 5}};
    for (const Case& c : cases) {
        const GLint location = gl.glGetUniformLocation(c.program, c.name);
        const std::string name = c.name ? c.name : "";
        EXPECT_EQ(location, name == "uNone" ? -1 : fake.uniformLocation(c.program, name)) << name;
        EXPECT_EQ(fake.count("glGetUniformLocation"), c.driverCalls) << c.program << " " << name;
    }
    // Keys run by program, then by the name's bytes, a prefix first.
    std::vector<std::pair<uint32_t, std::string>> keys;
    for (const auto& [key, location] : uniformLocationCache()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::pair<uint32_t, std::string>>{{3, ""}, {3, "uNone"}, {3, "uV"}, {3, "uVP"},
                                                                    {4, "uVP"}}));
    // A renderer set up again starts from an empty cache and does not wrap
    // the cached lookup in itself.
    installGlesFunctions(gl, &FakeGl::getProc, probeGlCaps("OpenGL ES 3.0 Fake", ""));
    EXPECT_TRUE(uniformLocationCache().empty());
    gl.glGetUniformLocation(3, "uVP");
    // One call more than the 5 above: the emptied cache had to ask, and the lookup reached the
    // driver directly.
    EXPECT_EQ(fake.count("glGetUniformLocation"), 6);
}

TEST(GlFunctions, DesktopIsLeftAlone) {
    FakeGl fake;
    GlFunctions gl;
    ASSERT_TRUE(loadGlFunctions(gl, &FakeGl::getProc));
    auto before = gl.glGetUniformLocation;
    // The same install call is made for a desktop context and must change neither the uniform
    // lookup nor the timer result slots, although no extensions are given.
    installGlesFunctions(gl, &FakeGl::getProc, probeGlCaps("4.6.0 NVIDIA", nullptr));
    EXPECT_EQ(gl.glGetUniformLocation, before);
    EXPECT_NE(gl.glGetQueryObjectiv, nullptr);
}

TEST(GlFunctions, ShaderHeaderSwap) {
    // GLSL wants #version ahead of other code, so the desktop line is replaced, not preceded. ES
    // fragment shaders have no default precision for float or sampler2DArray, hence the precision
    // lines.
    const std::string es =
        "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
        "precision highp sampler2DArray;\n";
    EXPECT_EQ(es.size(), 119u);
    struct Case {
        const char* source;
        bool isEs;
        std::string expected;
    };
    // On ES the desktop version text goes together with a line break of either kind after it. The
    // match needs no break, so "corex" leaves "x", and a source with no version line simply gains
    // the header. Desktop sources pass unchanged, carriage return included. A null source gives an
    // empty string, without a header even on ES.
    const Case cases[] = {
        {"#version 330 core\r\nvoid main(){}", true, es + "void main(){}"},
        {"#version 330 core\nvoid main(){}", true, es + "void main(){}"},
        {"#version 330 core\r\nvoid main(){}", false, "#version 330 core\r\nvoid main(){}"},
        {"void main(){}", true, es + "void main(){}"},
        {"#version 330 corex", true, es + "x"},
        {nullptr, true, ""},
        {nullptr, false, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(adaptShaderSource(c.source, c.isEs), c.expected);
}

}  // namespace
