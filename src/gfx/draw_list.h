// The per-frame list of 2-D quads that the interface, the font and the
// updater screen fill and the renderer draws after the 3-D scene, and the
// layout that maps the virtual 640x480 screen onto a window of any size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::gfx {

// One screen-aligned textured quad, in window pixels (origin top-left, y down).
struct Quad {
    float x0 = 0, y0 = 0;        // top-left corner
    float x1 = 0, y1 = 0;        // bottom-right corner
    float u0 = 0, v0 = 0;        // texture coordinate at the top-left corner
    float u1 = 0, v1 = 0;        // texture coordinate at the bottom-right corner
    uint32_t colour = 0;         // 0xAABBGGRR
    int32_t texture = 0;         // index into the texture-key vector
    uint8_t additive = 0;        // 1: additive blending
};

// Quads in drawing order plus the texture keys they use. There is no notion
// of windows, clipping or depth: later quads cover earlier ones.
class DrawList {
public:
    static constexpr std::string_view kWhite = "white";

    // Empties the quads (keeping their storage) and resets the keys to "white".
    void clear();

    // Index of the key; a new key is appended. Keys compare byte for byte.
    int textureIndex(std::string_view key);

    // Appends a textured quad covering (x, y, w, h).
    void quad(std::string_view key, float x, float y, float w, float h, uint32_t colour,
              float u0, float v0, float u1, float v1);
    // A solid rectangle: texture index 0, which "white" holds after clear().
    void rect(float x, float y, float w, float h, uint32_t colour);
    // Four solid rectangles: top, bottom, left, right (corners covered twice).
    void outlineRect(float x, float y, float w, float h, uint32_t colour, float thickness);
    // Appends a quad as it is; the font uses this with an index it looked up once.
    void append(const Quad& q) { quads_.push_back(q); }

    // The most recently appended quad; the list must not be empty.
    Quad& last() { return quads_.back(); }

    size_t count() const { return quads_.size(); }
    // The quads from index `from` on (empty when `from` is past the end), for
    // scopes that move or clip what was drawn inside them.
    std::span<Quad> quadsFrom(size_t from);
    const std::vector<Quad>& quads() const { return quads_; }
    const std::vector<std::string>& textureKeys() const { return keys_; }

private:
    std::vector<std::string> keys_;
    std::vector<Quad> quads_;
};

// How one window size maps the virtual screen: 480 units high and at least
// 640 wide. Computed on demand from the current window size.
struct UiLayout {
    int width = 1;
    int height = 1;
    float scaleX = 1.0f / 640.0f;
    float scaleY = 1.0f / 480.0f;
    float virtualWidth = 640.0f;

    UiLayout(int w, int h);

    // The virtual x that keeps a position designed for a 640-wide screen at
    // the same distance from the right edge.
    int fromRight(int x) const;
    // Pixels to move a 640-wide design: anchor 2 right, 1 centre, others 0.
    float offsetX(int anchor) const;
};

}  // namespace ovira::gfx
