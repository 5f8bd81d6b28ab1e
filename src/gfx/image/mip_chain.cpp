/*
 * Builds the mip levels of a texture so that alpha-tested shapes keep their covered area as they
 * shrink. buildMipChain takes the HD layer if it is valid, spreads the colour of solid pixels into
 * the clear ones, then halves down to 1 x 1 while rescaling alpha at each level. Bleeding comes
 * before halving because a block whose pixels are all clear is averaged from their plain colours.
 * halveImage, padToPowerOfTwo and mipLevelCount stand apart from that path.
 */
#include "gfx/image/mip_chain.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace ovira::gfx {

namespace {

size_t pixelIndex(int x, int y, int width) {
    return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
}

// Gives 8 for both 5 and 8, and 1 for 0. The loop stops at 2^31, since one more shift would make p
// zero and never end.
uint32_t nextPowerOfTwo(uint32_t v) {
    uint32_t p = 1;
    while (p < v && p < 0x80000000u) p <<= 1;
    return p;
}

// Copies row by row because the two strides differ; dst must be at least as wide and as high as
// the source.
void copyIntoCanvas(const std::vector<uint8_t>& src, int sw, int sh, std::vector<uint8_t>& dst, int dw) {
    for (int y = 0; y < sh; ++y) {
        std::copy_n(&src[pixelIndex(0, y, sw)], static_cast<size_t>(sw) * 4, &dst[pixelIndex(0, y, dw)]);
    }
}

}  // namespace

Image halveImage(const Image& image) {
    if (!image.consistent()) return image;
    Image out;
    // Sides of 1, 2 and 3 all become 1. A side of 5 becomes 2, and its last column or row is not
    // sampled. The result carries no HD layer.
    out.width = image.width > 3 ? image.width / 2 : 1;
    out.height = image.height > 3 ? image.height / 2 : 1;
    out.translucent = image.translucent;
    out.fromTga = image.fromTga;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    const int lastX = image.width - 1, lastY = image.height - 1;
    for (int y = 0; y < out.height; ++y) {
        // The clamp acts only on a side of one pixel, whose single row or column is then counted
        // twice, so the divisor stays 4.
        int y0 = std::min(2 * y, lastY), y1 = std::min(2 * y + 1, lastY);
        for (int x = 0; x < out.width; ++x) {
            int x0 = std::min(2 * x, lastX), x1 = std::min(2 * x + 1, lastX);
            for (int c = 0; c < 4; ++c) {
                int sum = image.rgba[pixelIndex(x0, y0, image.width) + c] +
                          image.rgba[pixelIndex(x1, y0, image.width) + c] +
                          image.rgba[pixelIndex(x0, y1, image.width) + c] +
                          image.rgba[pixelIndex(x1, y1, image.width) + c];
                // Adding 2 rounds to nearest: a sum of 6 gives 2, and the largest sum, 1020, gives
                // 255.
                out.rgba[pixelIndex(x, y, out.width) + c] = static_cast<uint8_t>((sum + 2) >> 2);
            }
        }
    }
    return out;
}

Image padToPowerOfTwo(const Image& image) {
    if (!image.consistent()) return image;
    int w = static_cast<int>(nextPowerOfTwo(static_cast<uint32_t>(image.width)));
    int h = static_cast<int>(nextPowerOfTwo(static_cast<uint32_t>(image.height)));
    if (w == image.width && h == image.height) return image;
    Image out;
    out.width = w;
    out.height = h;
    // The added area is clear black, so even an opaque picture becomes translucent once padded.
    out.translucent = true;
    out.fromTga = image.fromTga;
    out.hdScale = image.hdScale;
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    copyIntoCanvas(image.rgba, image.width, image.height, out.rgba, w);
    if (hasValidHd(image)) {
        int s = image.hdScale;
        // The HD canvas grows by the same factor, so both layers keep the same proportions: 100 x
        // 60 with scale 2 becomes 128 x 64 and 256 x 128.
        out.hdRgba.assign(static_cast<size_t>(w) * s * static_cast<size_t>(h) * s * 4, 0);
        copyIntoCanvas(image.hdRgba, image.width * s, image.height * s, out.hdRgba, w * s);
    }
    return out;
}

Image hdLayerImage(const Image& image) {
    Image out;
    out.translucent = image.translucent;
    out.fromTga = image.fromTga;
    if (hasValidHd(image)) {
        out.width = image.width * image.hdScale;
        out.height = image.height * image.hdScale;
        out.rgba = image.hdRgba;
    } else {
        out.width = image.width;
        out.height = image.height;
        out.rgba = image.rgba;
    }
    return out;
}

// Counts halvings down to 1: 640 passes through 320, 160, 80, 40, 20, 10, 5, 2 and 1, which makes
// 10 levels. Values of 1 or less give 1.
int mipLevelCount(int n) {
    int levels = 1;
    while (n > 1) {
        n /= 2;
        ++levels;
    }
    return levels;
}

// Works outward in rings from the pixels whose alpha reaches the threshold, giving each remaining
// pixel the mean colour of its finished neighbours. Alpha is never changed. The picture is taken
// by value and edited in place, so a caller that moves it in pays for no copy.
Image bleedColour(Image image, int threshold) {
    if (!image.consistent()) return image;
    const int w = image.width, h = image.height;
    uint8_t* const rgba = image.rgba.data();
    // The marks have a border of one pixel that is never open nor solid, so
    // that the eight neighbours of any pixel are at fixed offsets, without
    // bounds checks or divisions: this runs several times per open pixel.
    enum : uint8_t { kOpen = 0, kSolid = 1, kQueued = 2, kBorder = 3 };
    const size_t stride = static_cast<size_t>(w) + 2;
    std::vector<uint8_t> mark(stride * (static_cast<size_t>(h) + 2), kBorder);
    size_t solid = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * w * 4;
        uint8_t* marks = &mark[(static_cast<size_t>(y) + 1) * stride + 1];
        for (int x = 0; x < w; ++x) {
            const bool isSolid = row[x * 4 + 3] >= threshold;
            marks[x] = isSolid ? kSolid : kOpen;
            solid += isSolid;
        }
    }
    // With no solid pixel there is no colour to spread, and with only solid ones there is nothing
    // to fill.
    if (solid == 0 || solid == static_cast<size_t>(w) * h) return image;

    // A pixel as its place among the marks and among the pixels (both fit
    // 32 bits: pictures stay below 2^26 pixels).
    struct Spot {
        uint32_t mark;
        uint32_t pixel;
    };
    const ptrdiff_t sw = static_cast<ptrdiff_t>(stride), pw = w;
    // Both tables list the neighbours in the same order, so one index d serves marks and pixels. A
    // step off the picture meets kBorder first, so its pixel offset is never followed.
    const ptrdiff_t markSteps[8] = {-sw - 1, -sw, -sw + 1, -1, 1, sw - 1, sw, sw + 1};
    const ptrdiff_t pixelSteps[8] = {-pw - 1, -pw, -pw + 1, -1, 1, pw - 1, pw, pw + 1};

    std::vector<Spot> ring;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t m = (static_cast<size_t>(y) + 1) * stride + static_cast<size_t>(x) + 1;
            if (mark[m] != kOpen) continue;
            bool touches = false;
            for (ptrdiff_t step : markSteps) touches = touches || mark[m + step] == kSolid;
            if (touches) {
                // Marked as queued rather than solid, or the rest of this scan would take it for a
                // source and put pixels further out into the first ring.
                mark[m] = kQueued;
                ring.push_back({static_cast<uint32_t>(m), static_cast<uint32_t>(static_cast<size_t>(y) * w + x)});
            }
        }
    }
    // One look at each ring pixel's neighbours: the solid ones give its
    // colour, the open ones form the next ring. Neither depends on the other
    // pixels of the ring, which count as neither until the ring is done.
    std::vector<Spot> next;
    while (!ring.empty()) {
        next.clear();
        for (const Spot& spot : ring) {
            int sum[3] = {0, 0, 0};
            int k = 0;
            for (int d = 0; d < 8; ++d) {
                const size_t m = spot.mark + markSteps[d];
                if (mark[m] == kSolid) {
                    const uint8_t* p = rgba + (spot.pixel + pixelSteps[d]) * 4;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                    ++k;
                } else if (mark[m] == kOpen) {
                    // Marking at once keeps a pixel that touches several ring members from being
                    // queued twice.
                    mark[m] = kQueued;
                    next.push_back({static_cast<uint32_t>(m), static_cast<uint32_t>(spot.pixel + pixelSteps[d])});
                }
            }
            if (k > 0) {
                // Adding k / 2 rounds to nearest: a sum of 200 over 3 neighbours gives 67.
                for (int c = 0; c < 3; ++c)
                    rgba[size_t{spot.pixel} * 4 + c] = static_cast<uint8_t>((sum[c] + k / 2) / k);
            }
        }
        // Only now does the ring count as solid, which gives each pixel of the next ring at least
        // one coloured neighbour.
        for (const Spot& spot : ring) mark[spot.mark] = kSolid;
        ring.swap(next);
    }
    return image;
}

namespace {

// One level of the coverage chain while it is built: colour and alpha kept
// in floats (not rounded between levels) and whether any solid pixel of the
// base lies below each pixel.
struct CoverageLevel {
    int width = 0, height = 0;
    std::vector<float> colour;  // 3 per pixel
    std::vector<float> alpha;
    std::vector<uint8_t> solid;
};

// Level 0 read straight from the picture's bytes, so that the largest level
// is never copied into floats.
struct BaseLevelView {
    // Borrowed from the picture, which must stay in place while the view is read.
    const uint8_t* rgba;
    int threshold;
    float colour(size_t i, int k) const { return rgba[i * 4 + static_cast<size_t>(k)]; }
    float alpha(size_t i) const { return rgba[i * 4 + 3]; }
    bool solid(size_t i) const { return rgba[i * 4 + 3] >= threshold; }
};

// Offers the same three accessors as BaseLevelView, so halveCoverage can read either. The level
// viewed must not be the one being written.
struct FloatLevelView {
    const CoverageLevel* level;
    float colour(size_t i, int k) const { return level->colour[i * 3 + static_cast<size_t>(k)]; }
    float alpha(size_t i) const { return level->alpha[i]; }
    bool solid(size_t i) const { return level->solid[i] != 0; }
};

// The next smaller level: each pixel from its (up to) 2 x 2 sources, colour
// weighted by alpha (plain when all are clear).
template <class View>
void halveCoverage(const View& source, int w, int h, CoverageLevel& out) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    const size_t n = static_cast<size_t>(nw) * nh;
    out.width = nw;
    out.height = nh;
    out.colour.resize(n * 3);
    out.alpha.resize(n);
    out.solid.resize(n);
    // A side of one pixel is sampled once, so the divisor m below is 4, 2 or 1.
    const int rowCount = h == 1 ? 1 : 2, colCount = w == 1 ? 1 : 2;
    for (int y = 0; y < nh; ++y) {
        const int rows[2] = {std::min(2 * y, h - 1), std::min(2 * y + 1, h - 1)};
        for (int x = 0; x < nw; ++x) {
            const int cols[2] = {std::min(2 * x, w - 1), std::min(2 * x + 1, w - 1)};
            float a = 0, weighted[3] = {0, 0, 0}, plain[3] = {0, 0, 0};
            bool anySolid = false;
            for (int r = 0; r < rowCount; ++r) {
                for (int c = 0; c < colCount; ++c) {
                    const size_t s = static_cast<size_t>(rows[r]) * w + cols[c];
                    const float sa = source.alpha(s);
                    a += sa;
                    for (int k = 0; k < 3; ++k) {
                        const float sc = source.colour(s, k);
                        weighted[k] += sc * sa;
                        plain[k] += sc;
                    }
                    anySolid = anySolid || source.solid(s);
                }
            }
            const int m = rowCount * colCount;
            const size_t d = static_cast<size_t>(y) * nw + x;
            // Weighting keeps clear pixels from tinting visible ones: 200 at alpha 255 beside 0 at
            // alpha 0 gives 200, not 100. When the alpha sum is 0, the plain mean avoids dividing
            // by zero.
            for (int k = 0; k < 3; ++k) out.colour[d * 3 + k] = a > 0 ? weighted[k] / a : plain[k] / m;
            out.alpha[d] = a / m;
            // One solid source is enough, so the mark carries down through all smaller levels.
            out.solid[d] = anySolid;
        }
    }
}

}  // namespace

// Level 0 keeps the picture's own bytes; each smaller level gets its alpha scaled so that about
// the same share of pixels passes the threshold. An inconsistent image gives no levels.
std::vector<Image> buildCoverageMips(Image image, int threshold) {
    std::vector<Image> levels;
    if (!image.consistent()) return levels;
    const bool translucent = image.translucent, fromTga = image.fromTga;
    Image base;
    base.width = image.width;
    base.height = image.height;
    base.rgba = std::move(image.rgba);
    base.translucent = translucent;
    base.fromTga = fromTga;
    levels.push_back(std::move(base));
    // Good only until the first push_back in the loop, which may move the elements. Later rounds
    // therefore read from current, not from here.
    const Image& first = levels.front();

    const size_t n0 = static_cast<size_t>(first.width) * first.height;
    size_t solidCount = 0;
    for (size_t i = 0; i < n0; ++i) solidCount += first.rgba[i * 4 + 3] >= threshold;
    const double coverage = static_cast<double>(solidCount) / static_cast<double>(n0);

    CoverageLevel current, smaller;
    std::vector<float> sorted;
    int w = first.width, h = first.height;
    while (w > 1 || h > 1) {
        if (levels.size() == 1) {
            halveCoverage(BaseLevelView{first.rgba.data(), threshold}, w, h, smaller);
        } else {
            halveCoverage(FloatLevelView{&current}, w, h, smaller);
        }
        const size_t n = static_cast<size_t>(smaller.width) * smaller.height;

        const double wanted = static_cast<double>(n) * coverage;
        // The number of pixels that should pass at this level: a coverage of 0.3 over 16 pixels
        // wants 4.8, so 5. When it rounds to 0, alpha is left unscaled.
        const size_t u = static_cast<size_t>(std::floor(wanted + 0.5));
        float scale = 1.0f;
        if (u > 0) {
            sorted.assign(smaller.alpha.begin(), smaller.alpha.end());
            const size_t k = std::min(u, n) - 1;
            // Puts the u-th largest alpha at index k without sorting the rest; scaling that value
            // to the threshold lets about u pixels pass.
            std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(k), sorted.end(),
                             std::greater<float>());
            const float au = sorted[k];
            // With a threshold of 128 and au of 64 the scale is 2. The clamp bounds the change, so
            // an au of 8 reaches only 64.
            if (au > 0) scale = std::clamp(static_cast<float>(threshold) / au, 0.25f, 8.0f);
        }

        Image level;
        level.width = smaller.width;
        level.height = smaller.height;
        level.translucent = translucent;
        level.fromTga = fromTga;
        level.rgba.resize(n * 4);
        for (size_t i = 0; i < n; ++i) {
            for (int k = 0; k < 3; ++k) {
                level.rgba[i * 4 + k] = static_cast<uint8_t>(std::min(smaller.colour[i * 3 + k] + 0.5f, 255.0f));
            }
            // Rounded up so that the alpha chosen to sit on the threshold
            // really reaches it and stays visible to the alpha test.
            float a = std::ceil(scale * smaller.alpha[i] - 0.001f);
            a = std::min(a, 255.0f);
            // A pixel with nothing solid beneath it in the base stays just under the threshold,
            // however large the scale.
            if (!smaller.solid[i] && a > threshold - 1) a = static_cast<float>(threshold - 1);
            a = std::max(a, 0.0f);
            level.rgba[i * 4 + 3] = static_cast<uint8_t>(a);
        }
        levels.push_back(std::move(level));
        // The next round halves these unscaled floats, so alpha corrections do not pile up from
        // level to level. The old buffers are reused as output and overwritten in full.
        std::swap(current, smaller);
        w = current.width;
        h = current.height;
    }
    return levels;
}

MipChain buildMipChain(const Image& image, int maxLevels) {
    MipChain chain;
    // Wrapping is judged on the base pixels, even when the levels come from the HD layer.
    edgeWrapFlags(image, kCoverageThreshold, chain.wrapHorizontal, chain.wrapVertical);
    // One copy of the picture, bled and then taken over as level 0.
    chain.levels = buildCoverageMips(bleedColour(hdLayerImage(image), kCoverageThreshold), kCoverageThreshold);
    // Keeps the largest levels: a limit of 4 cuts a chain of 10 to its first 4. Zero or a negative
    // limit keeps them all.
    if (maxLevels > 0 && static_cast<size_t>(maxLevels) < chain.levels.size()) {
        chain.levels.resize(static_cast<size_t>(maxLevels));
    }
    return chain;
}

}  // namespace ovira::gfx
