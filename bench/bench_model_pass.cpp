// A crowded frame of the model pass: 500 model draws of 5 distinct models
// (three textured meshes each, one of them glowing, and a weapon on a bone),
// drawn through the recording fake driver. Reported with the time: the draw
// calls of one frame against the distinct render states they are made in
// (texture, blending, culling, depth writes and every model-program uniform
// but the model matrix). The goal: at most 1.2 draw calls per state.
#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/raizes_dados.h"
#include "gfx/render/renderer.h"
#include "support/escritor_bmd.h"
#include "support/escritor_imagem.h"
#include "support/fake_gl.h"
#include "support/test_model.h"
#include "support/temp_dir.h"

namespace {

using namespace ovira::gfx;

constexpr int kDraws = 500;
constexpr int kKinds = 5;

std::vector<uint8_t> solidTexture(uint8_t shade) {
    ovira::test::TgaSpec spec;
    spec.width = 4;
    spec.height = 4;
    spec.bitsPerPixel = 24;
    const std::vector<uint8_t> rgba(4 * 4 * 4, shade);
    return ovira::test::wrapPayload(ovira::test::writeTga(spec, rgba), 4);
}

// The order of the members matters: assets takes its path from root, and destruction runs
// backwards, so the renderer goes before the assets it was given a pointer to, and the temporary
// directory goes last.
struct CrowdFixture {
    ovira::test::TempDir root;
    Assets assets{root.path().string(), nullptr};
    ovira::test::FakeGl fake;
    Renderer renderer;
    std::vector<ModelDraw> draws;

    CrowdFixture() {
        RendererOptions options;
        renderer.init(&ovira::test::FakeGl::getProc, options);
        renderer.setAssets(&assets);
        for (int k = 0; k < kKinds; ++k) {
            const std::string prefix = "m" + std::to_string(k);
            const std::vector<std::string> textures = {prefix + "skin.tga", prefix + "cloth.tga",
                                                       prefix + "glow.tga"};
            for (size_t t = 0; t < textures.size(); ++t) {
                // Cuts off the four characters of ".tga": the model names m0skin.tga, while the
                // file is written as m0skin.OZT.
                const std::string stem = textures[t].substr(0, textures[t].size() - 4);
                // Each texture gets a shade of its own, from 0 to 4 * 40 + 2 * 10 = 180, which
                // fits a byte.
                root.write("Monster/" + stem + ".OZT", solidTexture(static_cast<uint8_t>(40 * k + 10 * t)));
            }
            root.write("Monster/Crowd" + std::to_string(k) + ".bmd",
                       ovira::test::writeBmd(ovira::test::twoBoneModel(textures, 2, 40.0f, 90.0f)));
        }
        root.write("Item/blade.OZT", solidTexture(250));
        root.write("Item/Blade.bmd", ovira::test::writeBmd(ovira::test::twoBoneModel({"blade.tga"}, 1, 8.0f)));
        for (int i = 0; i < kDraws; ++i) {
            // The kinds take turns, so two draws in a row never share a body model, and merging
            // only neighbours in the list would join no bodies.
            const int kind = i % kKinds;
            ModelDraw draw;
            draw.key = i;
            draw.modelPath = "Monster/Crowd" + std::to_string(kind) + ".bmd";
            const float column = static_cast<float>(i % 25), row = static_cast<float>(i / 25);
            draw.position = {1000.0f + 150.0f * column, 1000.0f + 150.0f * row, 0};
            draw.rotZ = static_cast<float>(i * 37 % 360);
            // The light depends on the kind alone, so the 100 draws of a kind agree in it. A light
            // of its own for each draw would multiply the states that countStates finds.
            draw.light = V3(0.6f, 0.6f, 0.6f) + V3(0.08f, 0.05f, 0.02f) * static_cast<float>(kind);
            ModelAttachment blade;
            blade.modelPath = "Item/Blade.bmd";
            blade.bone = 1;
            blade.offset = {10, 0, 0};
            draw.attachments = {blade};
            draws.push_back(draw);
        }
    }

    void frame() {
        // Drops the calls of the frame before, so that countStates finds those of one frame only.
        fake.clearCalls();
        renderer.streamSlotCounter = 0;
        std::vector<Renderer::ShadowCaster> casters;
        renderer.beginModelBatch();
        for (const ModelDraw& draw : draws) renderer.drawModel(draw, M4{}, Camera{}, casters);
        renderer.endModelBatch();
        benchmark::DoNotOptimize(casters.data());
    }

    // Draw calls of the last frame, and the distinct states they were made in.
    void countStates(int& calls, size_t& states) {
        // The model matrix changes from draw to draw and would make almost every call a state of
        // its own, so its location is left out of the comparison. It is a double because the
        // recorded arguments are.
        const double modelMatrix = fake.uniformLocation(renderer.modelProgram, "uModel");
        // Carried over from call to call, as GL keeps a setting until it is changed. A setting has
        // no entry before its first call, so a default left alone and the same value set
        // explicitly count as different states.
        std::map<std::string, std::string> current;  // GL state and uniforms by name
        std::set<std::map<std::string, std::string>> seen;
        calls = 0;
        auto text = [](const std::vector<double>& args, size_t from) {
            std::string out;
            for (size_t i = from; i < args.size(); ++i) out += std::to_string(args[i]) + ",";
            return out;
        };
        for (const ovira::test::GlCall& c : fake.calls) {
            if (c.name == "glEnable" || c.name == "glDisable") {
                current["cap" + std::to_string(c.args[0])] = c.name;
            } else if (c.name == "glBlendFunc" || c.name == "glDepthMask" || c.name == "glBindTexture" ||
                       c.name == "glUseProgram") {
                current[c.name] = text(c.args, 0);
            } else if (c.name.rfind("glUniform", 0) == 0 && !c.args.empty() && c.args[0] != modelMatrix) {
                // Argument 0 is the location and names the entry, the rest is the value: location
                // 3 set to 0.5 stores "0.500000," under "u3.000000".
                current["u" + std::to_string(c.args[0])] = text(c.args, 1);
            } else if (c.name == "glDrawArrays") {
                ++calls;
                // The set compares whole snapshots, so a state that is left and taken up again
                // counts once, while each draw made in it still adds to calls. Draws that could
                // have been merged therefore raise the ratio.
                seen.insert(current);
            }
        }
        states = seen.size();
    }
};

void BM_ModelPassCrowd(benchmark::State& state) {
    CrowdFixture fixture;
    for (auto _ : state) fixture.frame();
    int calls = 0;
    size_t states = 0;
    fixture.countStates(calls, states);
    state.counters["draw_calls"] = calls;
    state.counters["distinct_states"] = static_cast<double>(states);
    // 12 calls in 10 states give 1.2; a frame that drew nothing reports 0 instead of dividing by
    // zero.
    state.counters["calls_per_state"] = states ? static_cast<double>(calls) / static_cast<double>(states) : 0.0;
}
BENCHMARK(BM_ModelPassCrowd)->Unit(benchmark::kMillisecond);

}  // namespace
