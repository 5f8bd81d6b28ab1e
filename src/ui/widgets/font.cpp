/*
 * Reads font faces, rasterises their glyphs into one shared coverage atlas and turns strings into
 * textured quads. load checks and keeps the face bytes; measuring and drawing ask glyphSet for a
 * size, which bakes it into free atlas rows when it is missing. A GlyphSet pointer holds until
 * resetAtlas, which load and setScale can trigger. setScale therefore belongs before a frame's
 * text is laid out, since quads already in a draw list keep their old texture coordinates.
 * uploadFontAtlasIfChanged compares revisions to pass fresh pixels on.
 */
#include "ui/widgets/font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "data/utf8_cut.h"
#include "plataforma/fonts.h"
#include "ui/widgets/font_file.h"

// Both libraries stay private to this file: nothing else bakes glyphs.
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include "stb_rect_pack.h"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include "stb_truetype.h"

namespace ovira::client {
namespace {

// Big CJK faces reach a few tens of megabytes; anything past this is not a
// font we could use, and reading it whole would only waste memory.
constexpr std::streamoff kMaxFontFileBytes = 64ll * 1024 * 1024;

// Only for bytes that passed checkFontFile.
bool initFace(stbtt_fontinfo& info, const std::vector<uint8_t>& bytes) {
    // An empty vector may give a null data pointer, so it is turned away before the library sees
    // it.
    if (bytes.empty()) return false;
    // Index 0 picks the first font of a collection, the same one checkFontFile examines. After
    // stbtt_InitFont, info points into these bytes and holds no copy, so it is good just as long
    // as the vector keeps its contents.
    const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset < 0) return false;
    return stbtt_InitFont(&info, bytes.data(), offset) != 0;
}

// Reads a face and hands it to the library only when the file is whole; a
// damaged file is named with the reason. The bytes stay empty on failure.
bool readFace(const std::string& path, std::vector<uint8_t>& bytes, stbtt_fontinfo& info) {
    // A file that cannot be read is skipped without a message; the one below is for files that
    // open but fail the check.
    if (!readFontFile(path, bytes)) return false;
    std::string reason;
    if (!checkFontFile(bytes.data(), bytes.size(), &reason)) {
        std::fprintf(stderr, "font: %s: %s\n", path.c_str(), reason.c_str());
        bytes.clear();
        return false;
    }
    if (!initFace(info, bytes)) {
        bytes.clear();
        return false;
    }
    return true;
}

float roundHalfAway(float v) { return std::round(v); }

}  // namespace

std::vector<std::string> fontPaths() {
    std::vector<std::string> paths;
    // The variable goes first so that it wins over the defaults. An unreadable value is passed
    // over, not treated as an error.
    const std::string fromEnv = plataforma::environmentVariable("OVIRA_FONT");
    if (!fromEnv.empty() && plataforma::isReadableFile(fromEnv)) paths.push_back(fromEnv);
    for (const auto& candidate : plataforma::defaultFonts()) {
        if (plataforma::isReadableFile(candidate)) paths.push_back(candidate);
    }
    return paths;
}

std::string fontPath() {
    const std::vector<std::string> paths = fontPaths();
    return paths.empty() ? std::string() : paths.front();
}

std::string boldFontPath(const std::string& regularPath) {
    const std::string fromEnv = plataforma::environmentVariable("OVIRA_FONT_BOLD");
    if (!fromEnv.empty() && plataforma::isReadableFile(fromEnv)) return fromEnv;
    // The last four characters are taken as the extension with its dot: face.ttf gives facebd.ttf,
    // faceb.ttf and face-Bold.ttf. With a shorter path the subtraction below would wrap.
    if (regularPath.size() <= 3) return {};
    const std::string stem = regularPath.substr(0, regularPath.size() - 4);
    const std::string ext = regularPath.substr(regularPath.size() - 4);
    std::vector<std::string> candidates = {stem + "bd" + ext, stem + "b" + ext,
                                           stem + "-Bold" + ext};
    // Eight is the length of "-Regular". Everything from its first occurrence on is replaced, so
    // Face-Regular.ttf leads to Face-Bold.ttf, tried last.
    if (stem.size() >= 8) {
        const auto at = stem.find("-Regular");
        if (at != std::string::npos) candidates.push_back(stem.substr(0, at) + "-Bold" + ext);
    }
    for (const auto& c : candidates) {
        if (plataforma::isReadableFile(c)) return c;
    }
    return {};
}

bool readFontFile(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    // Opening at the end lets tellg report the size, so the limits are tested before memory is
    // taken.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    // A failed tellg gives -1 and is refused here together with the empty file.
    if (size <= 0 || size > kMaxFontFileBytes) return false;
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        bytes.clear();
        return false;
    }
    return true;
}

std::vector<uint32_t> utf8CodePoints(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // The step through uint8_t matters where char is signed: 0xC3 would otherwise widen to
        // 0xFFFFFFC3 and pass for a four-byte lead.
        const auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(text[k])); };
        const uint32_t c = b(i);
        // The lead byte picks the length, tried from longest to shortest because each test is just
        // a lower bound. The bytes C3 A9 reach the two-byte branch: 3 shifted left by 6, joined
        // with 0x29, gives 0xE9.
        if (c >= 0xF0 && i + 3 < n) {
            out.push_back(((c & 0x07) << 18) | ((b(i + 1) & 0x3F) << 12) | ((b(i + 2) & 0x3F) << 6) |
                          (b(i + 3) & 0x3F));
            i += 4;
        } else if (c >= 0xE0 && i + 2 < n) {
            out.push_back(((c & 0x0F) << 12) | ((b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F));
            i += 3;
        } else if (c >= 0xC0 && i + 1 < n) {
            out.push_back(((c & 0x1F) << 6) | (b(i + 1) & 0x3F));
            i += 2;
        } else {
            out.push_back(c);
            i += 1;
        }
    }
    return out;
}

// Glyphs are stored from code point 32 on, so "A", 65, is entry 33. Swapping outsiders for "?"
// keeps the index in range; a newline, 10, would otherwise wrap to a huge unsigned index. The set
// must hold kGlyphCount glyphs, as bakeSize makes it.
const Font::Glyph& Font::glyphFor(const GlyphSet& set, uint32_t codePoint) {
    if (codePoint < static_cast<uint32_t>(kFirstCodePoint) ||
        codePoint >= static_cast<uint32_t>(kFirstCodePoint + kGlyphCount)) {
        codePoint = '?';
    }
    return set.glyphs[codePoint - kFirstCodePoint];
}

bool Font::load(const std::string& path, const std::vector<int>& sizes) {
    const std::vector<std::string> candidates = path.empty() ? fontPaths() : std::vector<std::string>{path};
    // Set before any file is tried, so that after a failure regularPath() still names the first
    // candidate for the warning.
    regularPath_ = candidates.empty() ? std::string() : candidates.front();
    // Everything from an earlier load is dropped except atlasRevision_, which keeps counting so
    // that an uploader holding an old revision notices the new atlas.
    atlas_.clear();
    sets_.clear();
    regularFace_.clear();
    boldFace_.clear();
    pixelScale_ = 1.0f;
    drawScale_ = 1.0f;
    atlasWidth_ = 0;
    atlasHeight_ = 0;
    nextFreeRow_ = 0;
    bakeFailed_ = false;
    if (regularPath_.empty()) return false;

    // Without a path of its own the font falls back to the next default
    // file when one cannot be used.
    stbtt_fontinfo info;
    bool found = false;
    for (const std::string& candidate : candidates) {
        if (readFace(candidate, regularFace_, info)) {
            regularPath_ = candidate;
            found = true;
            break;
        }
    }
    if (!found) return false;
    const std::string bold = boldFontPath(regularPath_);
    // The result may be ignored: a bold file that fails leaves boldFace_ empty, which is what
    // hasBold tests, and drawTextBold then strikes twice.
    if (!bold.empty()) readFace(bold, boldFace_, info);

    atlasWidth_ = kAtlasSize;
    atlasHeight_ = kAtlasSize;
    resetAtlas();
    // The pixel scale is 1 here, so nominal sizes are pixel sizes. bakeSize does not look for an
    // existing set, so the list should name each size once. A failed bake does not fail the load;
    // glyphSet tries again on use.
    for (const int size : sizes) {
        bakeSize(size, false);
        if (hasBold()) bakeSize(size, true);
    }
    return true;
}

// Needs the atlas dimensions set first. Clearing sets_ ends the life of pointers handed out by
// glyphSet, and the new revision makes the blank pixels count as a change.
void Font::resetAtlas() const {
    atlas_.assign(static_cast<size_t>(atlasWidth_) * static_cast<size_t>(atlasHeight_), 0);
    sets_.clear();
    nextFreeRow_ = 0;
    bakeFailed_ = false;
    ++atlasRevision_;
}

float Font::sizeForPixels(float pixels) const {
    // Rounds down to an even size: 17.9 pixels become 16, and at a pixel scale of 2 the answer is
    // 8, which glyphSet multiplies back to 16 while the draw scale is 1.
    const float even = std::max(2.0f * std::floor(pixels / 2.0f), 14.0f);
    return pixelScale_ > 0 ? even / pixelScale_ : even;
}

void Font::setScale(float s) {
    drawScale_ = 1.0f;
    // Written as a negation so that NaN, like zero and negative scales, becomes 1.
    if (!(s > 0.0f)) s = 1.0f;
    // Compared before pixelScale_ is overwritten. Starting over also frees the rows that sizes of
    // the former scale took up, and gives a full atlas another chance.
    if (!atlas_.empty() && (std::fabs(s - pixelScale_) > 0.0001f || bakeFailed_)) resetAtlas();
    pixelScale_ = s;
}

bool Font::bakeSize(int p, bool bold) const {
    const std::vector<uint8_t>& face = bold ? boldFace_ : regularFace_;
    stbtt_fontinfo info;
    if (p < 1 || atlas_.empty() || !initFace(info, face)) return false;
    // Sets are stacked downwards, each owning a band of full-width rows. A band less than p + 2
    // rows high is refused before any packing is tried.
    const int rows = atlasHeight_ - nextFreeRow_;
    if (rows < p + 2) return false;

    uint8_t* area = atlas_.data() + static_cast<size_t>(nextFreeRow_) * static_cast<size_t>(atlasWidth_);
    std::memset(area, 0, static_cast<size_t>(rows) * static_cast<size_t>(atlasWidth_));
    std::vector<stbtt_packedchar> packed(kGlyphCount);
    stbtt_pack_context ctx;
    // The packer sees the free rows as an image of its own, with one pixel of padding between
    // glyphs, so the positions it returns count from nextFreeRow_ and not from the top of the
    // atlas.
    if (!stbtt_PackBegin(&ctx, area, atlasWidth_, rows, atlasWidth_, 1, nullptr)) return false;
    stbtt_PackSetOversampling(&ctx, 1, 1);
    const int ok = stbtt_PackFontRange(&ctx, face.data(), 0, static_cast<float>(p), kFirstCodePoint,
                                       kGlyphCount, packed.data());
    stbtt_PackEnd(&ctx);
    if (!ok) {
        // Leave no half-baked coverage behind: the rows stay free.
        std::memset(area, 0, static_cast<size_t>(rows) * static_cast<size_t>(atlasWidth_));
        return false;
    }

    int ascender = 0, descender = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascender, &descender, &lineGap);
    const int span = ascender - descender;
    // The library scales a positive size so that ascender minus descender spans p pixels, and the
    // metrics follow suit. With p 18, ascender 1900, descender -500 and line gap 100, s is 0.0075,
    // the ascent 14.25 rounds to 14 and the line height 18.75 to 19.
    const float s = span > 0 ? static_cast<float>(p) / static_cast<float>(span) : 0.0f;

    GlyphSet set;
    set.pixelSize = p;
    set.bold = bold;
    set.ascent = static_cast<int>(static_cast<float>(ascender) * s + 0.5f);
    set.lineHeight = static_cast<int>(static_cast<float>(span + lineGap) * s + 0.5f);
    set.glyphs.resize(kGlyphCount);
    const float w = static_cast<float>(atlasWidth_);
    const float h = static_cast<float>(atlasHeight_);
    int lowest = nextFreeRow_;
    for (int i = 0; i < kGlyphCount; ++i) {
        const stbtt_packedchar& pc = packed[static_cast<size_t>(i)];
        Glyph& g = set.glyphs[static_cast<size_t>(i)];
        g.u0 = static_cast<float>(pc.x0) / w;
        // Adding nextFreeRow_ moves the band's own row back into atlas rows before dividing by the
        // full height.
        g.v0 = static_cast<float>(pc.y0 + nextFreeRow_) / h;
        g.u1 = static_cast<float>(pc.x1) / w;
        g.v1 = static_cast<float>(pc.y1 + nextFreeRow_) / h;
        g.xoff = pc.xoff;
        g.yoff = pc.yoff;
        g.xoff2 = pc.xoff2;
        g.yoff2 = pc.yoff2;
        g.xadvance = pc.xadvance;
        lowest = std::max(lowest, nextFreeRow_ + static_cast<int>(pc.y1));
    }
    // Two empty rows keep the next band's glyphs clear of this one's when the texture is filtered.
    nextFreeRow_ = lowest + 2;
    // sets_ is a deque, so adding a set leaves pointers to the earlier ones valid; a vector could
    // move them.
    sets_.push_back(std::move(set));
    ++atlasRevision_;
    return true;
}

const Font::GlyphSet* Font::glyphSet(float size, bool bold) const {
    // Nominal 12 at pixel scale 2.0625 is 24.75, so the set of 25 pixels is used. Sets are keyed
    // by this whole number.
    int p = static_cast<int>(roundHalfAway(size * pixelScale_ * drawScale_));
    if (p < 1) p = 1;
    if (bold && !hasBold()) bold = false;
    if (!loaded()) return nullptr;
    for (const auto& set : sets_) {
        if (set.pixelSize == p && set.bold == bold) return &set;
    }
    if (!bakeFailed_ && bakeSize(p, bold)) return &sets_.back();
    // One failure stops further baking until resetAtlas, so a full atlas does not cost a packing
    // attempt per string.
    bakeFailed_ = true;
    const GlyphSet* best = nullptr;
    for (const auto& set : sets_) {
        if (set.bold != bold) continue;
        // The nearest size of the same weight stands in; on a tie the one baked first wins. Its
        // own metrics are used, so text then comes out at that size.
        if (!best || std::abs(set.pixelSize - p) < std::abs(best->pixelSize - p)) best = &set;
    }
    return best;
}

void Font::layOut(gfx::DrawList& list, const GlyphSet& set, int textureIndex, float x, float y,
                  const std::vector<uint32_t>& codePoints, uint32_t colour, float dx,
                  float dy) const {
    // Pen and glyph boxes are in baked pixels; inv brings them into draw-list units.
    const float inv = 1.0f / drawScale_;
    const bool snap = drawScale_ == 1.0f;
    float pen = 0.0f;
    for (const uint32_t c : codePoints) {
        const Glyph& g = glyphFor(set, c);
        if (g.xoff2 > g.xoff) {
            float edge = pen + g.xoff;
            // The left edge is rounded but the pen is not, so rounding errors do not add up along
            // the line: pen 7.3 plus offset 0.4 draws at 8 while the pen goes on from 7.3.
            if (snap) edge = roundHalfAway(edge);
            gfx::Quad q;
            q.x0 = (edge + dx) * inv + x;
            q.y0 = (static_cast<float>(set.ascent) + dy + g.yoff) * inv + y;
            q.x1 = q.x0 + (g.xoff2 - g.xoff) * inv;
            q.y1 = q.y0 + (g.yoff2 - g.yoff) * inv;
            q.u0 = g.u0;
            q.v0 = g.v0;
            q.u1 = g.u1;
            q.v1 = g.v1;
            q.colour = colour;
            q.texture = textureIndex;
            q.additive = 0;
            list.append(q);
        }
        // Outside the test above, so that a glyph without a visible box, such as a space, still
        // moves the pen.
        pen += g.xadvance;
    }
}

float Font::drawText(gfx::DrawList& list, float x, float y, std::string_view text,
                     uint32_t colour, float size, bool shadow, bool bold) const {
    const GlyphSet* set = glyphSet(size, bold);
    if (!set) return 0.0f;
    const int t = list.textureIndex(kTextureKey);
    if (drawScale_ == 1.0f) {
        x = roundHalfAway(x);
        y = roundHalfAway(y);
    }
    const auto codePoints = utf8CodePoints(text);
    // Drawn before the text so that it lies underneath, one baked pixel right and down, in black
    // with the text's own alpha.
    if (shadow) layOut(list, *set, t, x, y, codePoints, colour & 0xFF000000u, 1.0f, 1.0f);
    layOut(list, *set, t, x, y, codePoints, colour, 0.0f, 0.0f);
    // Without a bold face this call drew a single strike, so the regular width is returned,
    // without the extra pixel textWidth adds for bold.
    return textWidth(text, size, bold && hasBold());
}

float Font::textWidth(std::string_view text, float size, bool bold) const {
    if (bold && !hasBold()) {
        const float regular = textWidth(text, size, false);
        // The extra pixel is the offset of drawTextBold's second strike. With no face at all the
        // width stays 0.
        return loaded() ? regular + 1.0f / drawScale_ : regular;
    }
    const GlyphSet* set = glyphSet(size, bold);
    if (!set) return 0.0f;
    float width = 0.0f;
    for (const uint32_t c : utf8CodePoints(text)) width += glyphFor(*set, c).xadvance;
    return width / drawScale_;
}

float Font::lineHeight(float size) const {
    const GlyphSet* set = glyphSet(size, false);
    // Without a set, callers still get a usable spacing for their layout.
    if (!set) return size + 2.0f;
    return static_cast<float>(set->lineHeight) / drawScale_;
}

int Font::lineHeightRounded(float size) const {
    return static_cast<int>(roundHalfAway(lineHeight(size)));
}

float Font::drawTextBold(gfx::DrawList& list, float x, float y, std::string_view text,
                         uint32_t colour, float size, bool bold) const {
    if (!bold) return drawText(list, x, y, text, colour, size, false, false);
    if (hasBold()) return drawText(list, x, y, text, colour, size, false, true);
    // No bold face: a double strike one pixel apart stands in for it.
    drawText(list, x, y, text, colour, size, false, false);
    drawText(list, x + 1.0f / drawScale_, y, text, colour, size, false, false);
    return textWidth(text, size, true);
}

std::string Font::truncated(std::string_view text, float size, float maxWidth) const {
    if (maxWidth >= textWidth(text, size, false)) return std::string(text);
    std::string s(text);
    // Measured together with the dots. With 8 pixels per character, 6 for the dots and a limit of
    // 40, six characters shrink to four, since 38 fits and 46 does not. A limit narrower than the
    // dots still returns the dots alone.
    while (!s.empty() && textWidth(s + "..", size, false) > maxWidth) {
        dropLastCharacter(s);
    }
    return s + "..";
}

float Font::drawTruncated(gfx::DrawList& list, float x, float y, std::string_view text,
                          uint32_t colour, float size, float maxWidth, bool shadow) const {
    return drawText(list, x, y, truncated(text, size, maxWidth), colour, size, shadow, false);
}

void Font::drawOutlinedCentered(gfx::DrawList& list, float cx, float cy, std::string_view text,
                                float size, uint32_t colour, bool bold) const {
    if (atlas_.empty() || text.empty()) return;
    const float x = roundHalfAway(cx - textWidth(text, size, bold) / 2.0f);
    const float y = roundHalfAway(cy - lineHeight(size) / 2.0f);
    // The outline follows the text's alpha up to 0xF0: opaque white gets 0xF0000000, while
    // 0x80FFFFFF gets 0x80000000.
    const uint32_t outline = colour >= 0xF0000000u ? 0xF0000000u : (colour & 0xFF000000u);
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            if (i == 0 && j == 0) continue;
            drawTextBold(list, x + static_cast<float>(i), y + static_cast<float>(j), text, outline,
                         size, bold);
        }
    }
    drawTextBold(list, x, y, text, colour, size, bold);
}

bool loadStartupFont(Font& font, const std::string& optionPath) {
    if (font.load(optionPath, Font::startupSizes())) return true;
    std::fprintf(stderr, "font: none found (%s) - text will not be drawn\n",
                 font.regularPath().c_str());
    return false;
}

float fontScaleFor(const gfx::UiLayout& layout) {
    // The smaller axis decides, so text does not outgrow a window stretched in one direction.
    return std::min(layout.scaleX, layout.scaleY) * (11.0f / 12.0f);
}

float fontScaleFor(int windowWidth, int windowHeight) {
    // A 1920 by 1080 window gives the smaller of 3 and 2.25, times 11/12, which is 2.0625.
    return std::min(static_cast<float>(windowWidth) / 640.0f,
                    static_cast<float>(windowHeight) / 480.0f) *
           (11.0f / 12.0f);
}

bool uploadFontAtlasIfChanged(const Font& font, uint64_t& uploadedRevision,
                              const FontAtlasUpload& upload) {
    // Revision 0 is never a loaded atlas's: every reset advances it first.
    if (font.atlasPixels().empty() || font.atlasRevision() == uploadedRevision) return false;
    // The whole atlas is handed over, after a single new size too. With an empty callback the
    // revision still counts as uploaded.
    if (upload) upload(font.atlasWidth(), font.atlasHeight(), font.atlasPixels().data());
    uploadedRevision = font.atlasRevision();
    return true;
}

}  // namespace ovira::client
