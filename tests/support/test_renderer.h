// The renderer the GL pass tests draw with: a square frame of `side`
// pixels on the current test context, without planar shadows (the passes
// under test are seen alone).
#pragma once

#include <array>
#include <string>

#include "gfx/render/renderer.h"
#include "gfx/render/shaders.h"
#include "support/gl_context.h"

namespace ovira::test {

inline bool initSquareRenderer(gfx::Renderer& renderer, int side, std::string& error) {
    gfx::RendererOptions options;
    options.width = side;
    options.height = side;
    options.planarShadows = false;
    return renderer.init(&GlContext::getProc, options, &error);
}

// The programs Renderer::init builds, in its order, for the tests that
// compile or validate every source.
inline const std::array<gfx::shaders::ProgramSource, 8>& initPrograms() {
    using namespace gfx::shaders;
    static const std::array<ProgramSource, 8> programs = {{
        {"terrain", kTerrainVertex, kTerrainFragment},
        {"model", kModelVertex, kModelFragment},
        {"flat", kFlatVertex, kFlatFragment},
        {"billboard", kBillboardVertex, kBillboardFragment},
        {"weapon-aura", kAuraVertex, kAuraFragment},
        {"grass", kGrassVertex, kGrassFragment},
        {"ui", kUiVertex, kUiFragment},
        {"vertex-colour", kVertexColourVertex, kVertexColourFragment},
    }};
    return programs;
}

}  // namespace ovira::test
