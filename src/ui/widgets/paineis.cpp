/*
 * Cuts two textures into quads on the caller's draw list. The bar is three quads with a stretched
 * middle; the message panel is a grid of nine cells at one scale, whose middle row and column
 * repeat a tile. No state is kept between calls.
 */
#include "ui/widgets/paineis.h"

#include <algorithm>

namespace ovira::client {

namespace {

// Tiles smaller than this are not worth a quad.
constexpr float kMenorPedaco = 0.01f;

}  // namespace

void drawPanel9(gfx::DrawList& list, float x, float y, float w, float h, int row, uint32_t colour) {
    if (w <= 0 || h <= 0) return;
    // A 100 by 30 bar gets caps of 8 and a middle of 84; at 10 by 30 the w / 2 bound gives caps of
    // 5 and a middle of 0.
    const float cap = std::min(h * 8.0f / 30.0f, w / 2.0f);
    const float v0 = static_cast<float>(row) * 0.25f;
    const float v1 = v0 + 0.25f;
    constexpr float kUCap = 2.0f / 27.0f;
    list.quad(kTexturaBarra, x, y, cap, h, colour, 0.0f, v0, kUCap, v1);
    list.quad(kTexturaBarra, x + cap, y, w - 2 * cap, h, colour, kUCap, v0, 1.0f - kUCap, v1);
    list.quad(kTexturaBarra, x + w - cap, y, cap, h, colour, 1.0f - kUCap, v0, 1.0f, v1);
}

void drawMessagePanel(gfx::DrawList& list, float x, float y, float w, float h, float limit, uint32_t colour) {
    if (w <= 0 || h <= 0) return;
    // The texture: columns 56, 240, 56 and rows 26, 69, 18 texture pixels.
    const float e = std::max(std::min({limit, w / 113.0f, h / 45.0f}), 0.05f);
    const float xs[4] = {x, x + 56 * e, x + w - 56 * e, x + w};
    const float ys[4] = {y, y + 26 * e, y + h - 18 * e, y + h};
    // Cuts at 56 / 352 and 296 / 352; they must change together with the pixel sizes above.
    const float us[4] = {0.0f, 0.1590909f, 0.84090906f, 1.0f};
    const float vs[4] = {0.0f, 0.2300885f, 0.84070796f, 1.0f};
    const float tileW = 240 * e;
    const float tileH = 69 * e;

    for (int i = 0; i < 3; ++i) {
        const float cellH = ys[i + 1] - ys[i];
        if (cellH < kMenorPedaco) continue;
        // The middle row and the middle column repeat their tile.
        const float stepH = i == 1 ? tileH : cellH;
        for (int j = 0; j < 3; ++j) {
            const float cellW = xs[j + 1] - xs[j];
            if (cellW < kMenorPedaco) continue;
            const float stepW = j == 1 ? tileW : cellW;
            for (float px = xs[j]; xs[j + 1] - px >= kMenorPedaco; px += stepW) {
                const float pw = std::min(stepW, xs[j + 1] - px);
                // The last tile is cropped, not squeezed: a middle 300 wide at e = 1 gives tiles
                // of 240 and 60, the second taking 0.25 of its texture column.
                const float u1 = us[j] + pw / stepW * (us[j + 1] - us[j]);
                for (float py = ys[i]; ys[i + 1] - py >= kMenorPedaco; py += stepH) {
                    const float ph = std::min(stepH, ys[i + 1] - py);
                    const float v1 = vs[i] + ph / stepH * (vs[i + 1] - vs[i]);
                    list.quad(kTexturaPainelMensagem, px, py, pw, ph, colour, us[j], vs[i], u1, v1);
                }
            }
        }
    }
}

// The cast precedes the division to keep the fraction: 720 gives 1.5.
float uiScaleForHeight(int height) { return std::max(1.0f, static_cast<float>(height) / 480.0f); }

}  // namespace ovira::client
