// The renderer the GL pass tests draw with: a square frame of `side`
// pixels on the current test context, without planar shadows (the passes
// under test are seen alone).
#pragma once

#include <string>

#include "gfx/render/renderer.h"
#include "support/gl_context.h"

namespace ovira::test {

inline bool initSquareRenderer(gfx::Renderer& renderer, int side, std::string& error) {
    gfx::RendererOptions options;
    options.width = side;
    options.height = side;
    options.planarShadows = false;
    return renderer.init(&GlContext::getProc, options, &error);
}

}  // namespace ovira::test
