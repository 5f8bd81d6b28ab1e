// The interface as the player sees it: the real renderer's interface pass
// under SDL's offscreen driver draws a draw list, with the font's atlas, and
// the pixels are read back (and can be written as a PNG to look at).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/draw_list.h"
#include "gfx/render/renderer.h"
#include "support/gl_context.h"
#include "ui/widgets/font.h"

namespace ovira::test {

class UiScreen {
public:
    UiScreen(int width, int height);

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }
    gfx::Renderer& renderer() { return renderer_; }

    // A picture of one colour (0xAABBGGRR) for a texture key.
    void solidTexture(const std::string& key, uint32_t colour);
    // Clears to the colour, hands the font's atlas over, draws the list and
    // reads the frame back: RGBA rows, top row first.
    bool draw(const gfx::DrawList& list, const client::Font& font, uint32_t clearColour = 0xFF000000u);

    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // The colour word (0xAABBGGRR) of a pixel of the last frame.
    uint32_t at(int x, int y) const;
    // The last frame as PNG bytes.
    std::vector<uint8_t> png() const;

private:
    GlContext context_;
    gfx::Renderer renderer_;
    int width_;
    int height_;
    bool ok_ = false;
    std::string error_;
    uint64_t atlasRevision_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace ovira::test
