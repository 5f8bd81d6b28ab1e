/*
 * Gathers textured and solid quads in call order, storing with each an index into a growing list
 * of texture keys. Solid rectangles use index 0 without a lookup, so clear() has to run before any
 * other key is added. UiLayout separately turns a window size into scales and a virtual width,
 * from which right-aligned and centred positions are derived.
 */
#include "gfx/draw_list.h"

#include <cmath>

namespace ovira::gfx {

void DrawList::clear() {
    quads_.clear();
    keys_.clear();
    keys_.emplace_back(kWhite);
}

int DrawList::textureIndex(std::string_view key) {
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) return static_cast<int>(i);
    }
    keys_.emplace_back(key);
    return static_cast<int>(keys_.size() - 1);
}

void DrawList::quad(std::string_view key, float x, float y, float w, float h, uint32_t colour,
                    float u0, float v0, float u1, float v1) {
    const int index = textureIndex(key);
    quads_.push_back(Quad{x, y, x + w, y + h, u0, v0, u1, v1, colour, index, 0});
}

void DrawList::rect(float x, float y, float w, float h, uint32_t colour) {
    quads_.push_back(Quad{x, y, x + w, y + h, 0, 0, 1, 1, colour, 0, 0});
}

void DrawList::outlineRect(float x, float y, float w, float h, uint32_t colour, float t) {
    rect(x, y, w, t, colour);
    rect(x, y + h - t, w, t, colour);
    rect(x, y, t, h, colour);
    rect(x + w - t, y, t, h, colour);
}

std::span<Quad> DrawList::quadsFrom(size_t from) {
    // The span views quads_ itself, so edits reach the list, and a later append may leave it
    // dangling.
    if (from >= quads_.size()) return {};
    return std::span<Quad>(quads_).subspan(from);
}

UiLayout::UiLayout(int w, int h) {
    width = w >= 1 ? w : 1;
    height = h >= 1 ? h : 1;
    scaleY = static_cast<float>(height) / 480.0f;
    // Wider than 4:3 keeps square units and widens the virtual screen;
    // otherwise the 640x480 screen is stretched to fill the window.
    if (4 * static_cast<int64_t>(height) < 3 * static_cast<int64_t>(width)) {
        // A 1920x1080 window has a scale of 2.25 and a virtual width of about 853, so offsetX(2)
        // is 480 pixels and fromRight(600) is 813.
        scaleX = scaleY;
        virtualWidth = static_cast<float>(width) / scaleY;
    } else {
        virtualWidth = 640.0f;
        scaleX = static_cast<float>(width) / 640.0f;
    }
}

int UiLayout::fromRight(int x) const {
    return static_cast<int>(std::lround(virtualWidth - 640.0f + static_cast<float>(x)));
}

float UiLayout::offsetX(int anchor) const {
    const float extra = (virtualWidth - 640.0f) * scaleX;
    if (anchor == 2) return extra;
    if (anchor == 1) return extra / 2.0f;
    return 0.0f;
}

}  // namespace ovira::gfx
