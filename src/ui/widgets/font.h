// The interface's TrueType text: one 2048x2048 coverage atlas holding the
// code points 32 to 383 of a regular and an optional bold face, baked per
// pixel size on first use, drawn as one quad per glyph into the draw list
// under the texture key "font", and measured in draw-list pixels.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/draw_list.h"

namespace ovira::client {

// The regular font files to try when none is given, best first: OVIRA_FONT
// when it names a readable file, then the readable default files of the
// system.
std::vector<std::string> fontPaths();
// The first of them; empty when there is none.
std::string fontPath();
// The bold companion of a regular font file: OVIRA_FONT_BOLD when readable,
// else the first readable of <stem>bd, <stem>b, <stem>-Bold and (for
// "-Regular" files) the "-Bold" name; empty when there is none.
std::string boldFontPath(const std::string& regularPath);
// Reads the whole file; false when it cannot be opened, is empty or is larger
// than any font file could reasonably be.
bool readFontFile(const std::string& path, std::vector<uint8_t>& bytes);

// Code points of a UTF-8 text, decoded leniently: a lead byte without room
// for its sequence, or a stray continuation byte, is taken as the Latin-1
// character of that value. Continuation bytes are not checked.
std::vector<uint32_t> utf8CodePoints(std::string_view text);

class Font {
public:
    static constexpr int kFirstCodePoint = 32;
    static constexpr int kGlyphCount = 352;  // 32..383
    static constexpr int kAtlasSize = 2048;
    static constexpr std::string_view kTextureKey = "font";

    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;             // atlas texture coordinates
        float xoff = 0, yoff = 0, xoff2 = 0, yoff2 = 0;   // box relative to the pen on the baseline
        float xadvance = 0;
    };

    struct GlyphSet {
        int pixelSize = 1;
        bool bold = false;
        int ascent = 0;
        int lineHeight = 0;
        std::vector<Glyph> glyphs;  // index = code point - 32
    };

    // The nominal sizes the shell and the updater screen load.
    static std::vector<int> startupSizes() { return {12, 14, 18}; }

    Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Loads the regular face (the given path, or the first of fontPaths() that
    // is a whole font when empty), finds the bold face and bakes each size in
    // both faces at pixel scale 1. A damaged file is refused with a message
    // before the glyph library reads it.
    bool load(const std::string& path, const std::vector<int>& sizes);

    // The factor from nominal size to pixel size for this frame; a change of
    // more than 0.0001 (or an earlier failed bake) clears the atlas so that
    // sizes are baked again on first use.
    void setScale(float pixelScale);

    float drawText(gfx::DrawList& list, float x, float y, std::string_view text, uint32_t colour,
                   float size, bool shadow = false, bool bold = false) const;
    float drawTextBold(gfx::DrawList& list, float x, float y, std::string_view text,
                       uint32_t colour, float size, bool bold) const;
    // The text, or as much of it as fits maxWidth with ".." appended.
    std::string truncated(std::string_view text, float size, float maxWidth) const;
    // Draws the text, or as much of it as fits with ".." appended.
    float drawTruncated(gfx::DrawList& list, float x, float y, std::string_view text,
                        uint32_t colour, float size, float maxWidth, bool shadow = false) const;
    void drawOutlinedCentered(gfx::DrawList& list, float cx, float cy, std::string_view text,
                              float size, uint32_t colour, bool bold = false) const;

    float textWidth(std::string_view text, float size, bool bold = false) const;
    float lineHeight(float size) const;
    int lineHeightRounded(float size) const;

    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    const std::vector<uint8_t>& atlasPixels() const { return atlas_; }
    uint64_t atlasRevision() const { return atlasRevision_; }

    float pixelScale() const { return pixelScale_; }
    // The size whose text stands about `pixels` tall in the drawable: an
    // even pixel size of at least 14, in the font's own units.
    float sizeForPixels(float pixels) const;
    // Transforms of the interface divide placed metrics by this factor; they
    // multiply it during their callback and restore it afterwards.
    float drawScale() const { return drawScale_; }
    void setDrawScale(float s) const { drawScale_ = s; }

    bool loaded() const { return !regularFace_.empty(); }
    bool hasBold() const { return !boldFace_.empty(); }
    const std::string& regularPath() const { return regularPath_; }

    // The baked set for a nominal size, baking it when missing; null when the
    // font has no face or nothing could be baked.
    const GlyphSet* glyphSet(float size, bool bold) const;

    // The glyph for a code point; anything outside 32..383 is shown as "?".
    static const Glyph& glyphFor(const GlyphSet& set, uint32_t codePoint);

private:
    void resetAtlas() const;
    bool bakeSize(int pixelSize, bool bold) const;
    void layOut(gfx::DrawList& list, const GlyphSet& set, int textureIndex, float x, float y,
                const std::vector<uint32_t>& codePoints, uint32_t colour, float dx,
                float dy) const;

    // Baking happens while text is drawn, through a const reference: the
    // atlas is a cache of the faces, not part of the font's visible value.
    mutable std::vector<uint8_t> atlas_;
    mutable std::deque<GlyphSet> sets_;
    mutable int nextFreeRow_ = 0;
    mutable bool bakeFailed_ = false;
    mutable uint64_t atlasRevision_ = 0;
    float pixelScale_ = 1.0f;
    mutable float drawScale_ = 1.0f;
    int atlasWidth_ = 0;
    int atlasHeight_ = 0;
    std::vector<uint8_t> regularFace_;
    std::vector<uint8_t> boldFace_;
    std::string regularPath_;
};

// Loads the start-up sizes from the "--font" path (empty: the default file);
// on failure prints the warning that text will not be drawn, naming the path
// tried, and the program goes on without text.
bool loadStartupFont(Font& font, const std::string& optionPath);

// The pixel scale for a frame laid out at this window size: text keeps its
// proportion to the virtual screen, a little smaller than the plain scale.
float fontScaleFor(const gfx::UiLayout& layout);
// The same for the updater screen, which has no layout of its own.
float fontScaleFor(int windowWidth, int windowHeight);

// Hands the atlas to the renderer when it has pixels and changed since the
// revision last handed over; `uploadedRevision` then takes the new revision.
// Setting `uploadedRevision` to 0 forces the next upload (a new renderer).
using FontAtlasUpload = std::function<void(int width, int height, const uint8_t* pixels)>;
bool uploadFontAtlasIfChanged(const Font& font, uint64_t& uploadedRevision,
                              const FontAtlasUpload& upload);

}  // namespace ovira::client
