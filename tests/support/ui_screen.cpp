/*
 * Renders draw lists offscreen and keeps the last frame's pixels for tests to inspect. The
 * constructor sets up the context and then the renderer; if either fails, error_ holds the reason
 * and draw returns false. Textures must be set before the draw that uses them.
 */
#include "support/ui_screen.h"

#include "support/image_encoding.h"

namespace ovira::test {

UiScreen::UiScreen(int width, int height) : context_(4, 3, width, height), width_(width), height_(height) {
    if (!context_.ok()) {
        error_ = context_.error();
        return;
    }
    gfx::RendererOptions options;
    options.width = width;
    options.height = height;
    ok_ = renderer_.init(&GlContext::getProc, options, &error_);
}

void UiScreen::solidTexture(const std::string& key, uint32_t colour) {
    gfx::Image image;
    image.width = image.height = 1;
    // The low byte is red, so 0xFF0000FF becomes 255, 0, 0, 255.
    image.rgba = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), uint8_t(colour >> 24)};
    renderer_.setTexture(key, image);
}

bool UiScreen::draw(const gfx::DrawList& list, const client::Font& font, uint32_t clearColour) {
    if (!ok_) return false;
    client::uploadFontAtlasIfChanged(font, atlasRevision_, [this](int w, int h, const uint8_t* atlas) {
        renderer_.setFontAtlas(w, h, atlas);
    });
    auto& gl = renderer_.gl;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, renderer_.sceneFramebuffer);
    gl.glViewport(0, 0, width_, height_);
    // Alpha is fixed at 1; the top byte of clearColour is ignored.
    gl.glClearColor(float(clearColour & 0xFF) / 255.0f, float((clearColour >> 8) & 0xFF) / 255.0f,
                    float((clearColour >> 16) & 0xFF) / 255.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    renderer_.drawUi(list);
    return renderer_.readFrame(pixels_);
}

uint32_t UiScreen::at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    // Returns 0 before any frame has been read. Keep x below the width: in a 640-wide frame, (640,
    // 0) indexes the same pixel as (0, 1).
    if (i + 3 >= pixels_.size()) return 0;
    return uint32_t(pixels_[i]) | uint32_t(pixels_[i + 1]) << 8 | uint32_t(pixels_[i + 2]) << 16 |
           uint32_t(pixels_[i + 3]) << 24;
}

std::vector<uint8_t> UiScreen::png() const { return encodePng(width_, height_, pixels_); }

}  // namespace ovira::test
