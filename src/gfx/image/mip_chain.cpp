#include "gfx/image/mip_chain.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ovira::gfx {

namespace {

size_t pixelIndex(int x, int y, int width) {
    return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
}

uint32_t nextPowerOfTwo(uint32_t v) {
    uint32_t p = 1;
    while (p < v && p < 0x80000000u) p <<= 1;
    return p;
}

void copyIntoCanvas(const std::vector<uint8_t>& src, int sw, int sh, std::vector<uint8_t>& dst, int dw) {
    for (int y = 0; y < sh; ++y) {
        std::copy_n(&src[pixelIndex(0, y, sw)], static_cast<size_t>(sw) * 4, &dst[pixelIndex(0, y, dw)]);
    }
}

}  // namespace

Image halveImage(const Image& image) {
    if (!image.consistent()) return image;
    Image out;
    out.width = image.width > 3 ? image.width / 2 : 1;
    out.height = image.height > 3 ? image.height / 2 : 1;
    out.translucent = image.translucent;
    out.fromTga = image.fromTga;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    const int lastX = image.width - 1, lastY = image.height - 1;
    for (int y = 0; y < out.height; ++y) {
        int y0 = std::min(2 * y, lastY), y1 = std::min(2 * y + 1, lastY);
        for (int x = 0; x < out.width; ++x) {
            int x0 = std::min(2 * x, lastX), x1 = std::min(2 * x + 1, lastX);
            for (int c = 0; c < 4; ++c) {
                int sum = image.rgba[pixelIndex(x0, y0, image.width) + c] +
                          image.rgba[pixelIndex(x1, y0, image.width) + c] +
                          image.rgba[pixelIndex(x0, y1, image.width) + c] +
                          image.rgba[pixelIndex(x1, y1, image.width) + c];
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
    out.translucent = true;
    out.fromTga = image.fromTga;
    out.hdScale = image.hdScale;
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    copyIntoCanvas(image.rgba, image.width, image.height, out.rgba, w);
    if (hasValidHd(image)) {
        int s = image.hdScale;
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

int mipLevelCount(int n) {
    int levels = 1;
    while (n > 1) {
        n /= 2;
        ++levels;
    }
    return levels;
}

Image bleedColour(const Image& image, int threshold) {
    Image out = image;
    if (!image.consistent()) return out;
    const int w = image.width, h = image.height;
    const size_t count = static_cast<size_t>(w) * h;
    // 0 = open, 1 = solid or filled, 2 = queued in the current ring
    std::vector<uint8_t> mark(count, 0);
    size_t solid = 0;
    for (size_t i = 0; i < count; ++i) {
        if (image.rgba[i * 4 + 3] >= threshold) {
            mark[i] = 1;
            ++solid;
        }
    }
    if (solid == 0 || solid == count) return out;

    auto forNeighbours = [&](size_t i, const std::function<void(size_t)>& fn) {
        int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0) continue;
                int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                fn(static_cast<size_t>(ny) * w + nx);
            }
        }
    };

    std::vector<size_t> ring;
    for (size_t i = 0; i < count; ++i) {
        if (mark[i] != 0) continue;
        bool touches = false;
        forNeighbours(i, [&](size_t n) { touches = touches || mark[n] == 1; });
        if (touches) {
            mark[i] = 2;
            ring.push_back(i);
        }
    }
    std::vector<size_t> next;
    while (!ring.empty()) {
        for (size_t i : ring) {
            int sum[3] = {0, 0, 0};
            int k = 0;
            forNeighbours(i, [&](size_t n) {
                if (mark[n] != 1) return;
                for (int c = 0; c < 3; ++c) sum[c] += out.rgba[n * 4 + c];
                ++k;
            });
            if (k > 0) {
                for (int c = 0; c < 3; ++c) out.rgba[i * 4 + c] = static_cast<uint8_t>((sum[c] + k / 2) / k);
            }
        }
        next.clear();
        for (size_t i : ring) mark[i] = 1;
        for (size_t i : ring) {
            forNeighbours(i, [&](size_t n) {
                if (mark[n] == 0) {
                    mark[n] = 2;
                    next.push_back(n);
                }
            });
        }
        ring.swap(next);
    }
    return out;
}

std::vector<Image> buildCoverageMips(const Image& image, int threshold) {
    std::vector<Image> levels;
    if (!image.consistent()) return levels;
    Image base;
    base.width = image.width;
    base.height = image.height;
    base.rgba = image.rgba;
    base.translucent = image.translucent;
    base.fromTga = image.fromTga;
    levels.push_back(base);

    int w = image.width, h = image.height;
    size_t n0 = static_cast<size_t>(w) * h;
    std::vector<float> colour(n0 * 3), alpha(n0);
    std::vector<uint8_t> solid(n0);
    size_t solidCount = 0;
    for (size_t i = 0; i < n0; ++i) {
        for (int c = 0; c < 3; ++c) colour[i * 3 + c] = image.rgba[i * 4 + c];
        alpha[i] = image.rgba[i * 4 + 3];
        solid[i] = image.rgba[i * 4 + 3] >= threshold;
        solidCount += solid[i];
    }
    const double coverage = static_cast<double>(solidCount) / static_cast<double>(n0);

    while (w > 1 || h > 1) {
        int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        size_t n = static_cast<size_t>(nw) * nh;
        std::vector<float> ncolour(n * 3), nalpha(n);
        std::vector<uint8_t> nsolid(n);
        for (int y = 0; y < nh; ++y) {
            int rows[2] = {std::min(2 * y, h - 1), std::min(2 * y + 1, h - 1)};
            int rowCount = h == 1 ? 1 : 2;
            for (int x = 0; x < nw; ++x) {
                int cols[2] = {std::min(2 * x, w - 1), std::min(2 * x + 1, w - 1)};
                int colCount = w == 1 ? 1 : 2;
                float a = 0, weighted[3] = {0, 0, 0}, plain[3] = {0, 0, 0};
                bool anySolid = false;
                int m = 0;
                for (int r = 0; r < rowCount; ++r) {
                    for (int c = 0; c < colCount; ++c) {
                        size_t s = static_cast<size_t>(rows[r]) * w + cols[c];
                        a += alpha[s];
                        for (int k = 0; k < 3; ++k) {
                            weighted[k] += colour[s * 3 + k] * alpha[s];
                            plain[k] += colour[s * 3 + k];
                        }
                        anySolid = anySolid || solid[s];
                        ++m;
                    }
                }
                size_t d = static_cast<size_t>(y) * nw + x;
                for (int k = 0; k < 3; ++k) ncolour[d * 3 + k] = a > 0 ? weighted[k] / a : plain[k] / m;
                nalpha[d] = a / m;
                nsolid[d] = anySolid;
            }
        }

        double wanted = static_cast<double>(n) * coverage;
        size_t u = static_cast<size_t>(std::floor(wanted + 0.5));
        float scale = 1.0f;
        if (u > 0) {
            std::vector<float> sorted = nalpha;
            size_t k = std::min(u, n) - 1;
            std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(k), sorted.end(),
                             std::greater<float>());
            float au = sorted[k];
            if (au > 0) scale = std::clamp(static_cast<float>(threshold) / au, 0.25f, 8.0f);
        }

        Image level;
        level.width = nw;
        level.height = nh;
        level.translucent = image.translucent;
        level.fromTga = image.fromTga;
        level.rgba.resize(n * 4);
        for (size_t i = 0; i < n; ++i) {
            for (int k = 0; k < 3; ++k) {
                level.rgba[i * 4 + k] = static_cast<uint8_t>(std::min(ncolour[i * 3 + k] + 0.5f, 255.0f));
            }
            // Rounded up so that the alpha chosen to sit on the threshold
            // really reaches it and stays visible to the alpha test.
            float a = std::ceil(scale * nalpha[i] - 0.001f);
            a = std::min(a, 255.0f);
            if (!nsolid[i] && a > threshold - 1) a = static_cast<float>(threshold - 1);
            a = std::max(a, 0.0f);
            level.rgba[i * 4 + 3] = static_cast<uint8_t>(a);
        }
        levels.push_back(std::move(level));
        colour.swap(ncolour);
        alpha.swap(nalpha);
        solid.swap(nsolid);
        w = nw;
        h = nh;
    }
    return levels;
}

MipChain buildMipChain(const Image& image, int maxLevels) {
    MipChain chain;
    edgeWrapFlags(image, kCoverageThreshold, chain.wrapHorizontal, chain.wrapVertical);
    Image base = hdLayerImage(image);
    base = bleedColour(base, kCoverageThreshold);
    chain.levels = buildCoverageMips(base, kCoverageThreshold);
    if (maxLevels > 0 && static_cast<size_t>(maxLevels) < chain.levels.size()) {
        chain.levels.resize(static_cast<size_t>(maxLevels));
    }
    return chain;
}

}  // namespace ovira::gfx
