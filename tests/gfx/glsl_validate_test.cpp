// Every program's GLSL, as written and as adapted for OpenGL ES, passes the
// reference compiler's front end, so a shader mistake shows up even on a
// driver that would accept it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gfx/gl/gl_functions.h"
#include "gfx/raytrace/ray_tracer.h"
#include "gfx/raytrace/rt_programs.h"
#include "gfx/render/shaders.h"
#include "support/temp_dir.h"
#include "support/test_renderer.h"

namespace {

using namespace ovira::gfx;

// Runs a shell command and returns what it wrote to standard output; callers add 2>&1 to catch
// error messages as well. The status is 0 only when the command ended with exit code 0, and -1
// when the pipe could not be opened.
std::string run(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // Closing waits for the command to end and yields its status, so it comes after the output has
    // been read to its end.
    status = pclose(pipe);
    return out;
}

TEST(GlslValidate, EveryProgramCompilesForDesktopAndEs) {
    int status = 0;
    // Probes for the tool first, so that a missing validator is reported as such and not as a
    // failure of every shader.
    run("glslangValidator --version > /dev/null 2>&1", status);
    ASSERT_EQ(status, 0) << "glslangValidator (glslang-tools) is needed";
    ovira::test::TempDir dir;
    // Both calls must hand back the same container, since begin and end of two separate copies
    // would not form a range.
    std::vector<shaders::ProgramSource> programs(ovira::test::initPrograms().begin(), ovira::test::initPrograms().end());
    programs.insert(programs.end(), shaders::postPrograms().begin(), shaders::postPrograms().end());
    // An empty list would let the loops below pass without checking a single shader.
    ASSERT_FALSE(programs.empty());
    for (const shaders::ProgramSource& p : programs) {
        for (bool es : {false, true}) {
            const std::pair<std::string_view, const char*> stages[] = {{p.vertex, "vert"}, {p.fragment, "frag"}};
            for (const auto& [source, stage] : stages) {
                // The validator picks the shader stage from the file extension, so the name has to
                // end in .vert or .frag. The -es part keeps the two variants apart in the
                // directory.
                std::string name = std::string(p.name) + (es ? "-es." : ".") + stage;
                // The copy into a string adds the closing null that c_str() promises and a
                // string_view does not.
                std::string text = adaptShaderSource(std::string(source).c_str(), es);
                auto path = dir.write(name, text);
                std::string out = run("glslangValidator '" + path.string() + "' 2>&1", status);
                EXPECT_EQ(status, 0) << name << "\n" << out;
            }
        }
    }
}

// The ray tracer's programs are desktop-only (GLSL 4.30, compute).
TEST(GlslValidate, RayTracerProgramsCompile) {
    int status = 0;
    run("glslangValidator --version > /dev/null 2>&1", status);
    ASSERT_EQ(status, 0) << "glslangValidator (glslang-tools) is needed";
    ovira::test::TempDir dir;
    const std::string header(rtprog::kHeader);
    // Here too the extension selects the stage, with .comp for compute. The full-screen vertex
    // shader is the one source passed without the header or the trace assembler.
    const std::pair<std::string, std::string> sources[] = {
        {"gbuffer.comp", header + std::string(rtprog::kGbuffer)},
        {"sombra.comp", assembleTraceSource(false)},
        {"oclusao.comp", assembleTraceSource(true)},
        {"temporal.comp", header + std::string(rtprog::kTemporal)},
        {"atrous.comp", header + std::string(rtprog::kAtrous)},
        {"compor.vert", std::string(rtprog::kFullScreenVertex)},
        {"compor.frag", header + std::string(rtprog::kComposite)},
    };
    for (const auto& [name, text] : sources) {
        auto path = dir.write(name, text);
        std::string out = run("glslangValidator '" + path.string() + "' 2>&1", status);
        // EXPECT lets the loop go on, so one run reports every program that fails.
        EXPECT_EQ(status, 0) << name << "\n" << out;
    }
}

}  // namespace
