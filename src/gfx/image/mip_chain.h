// CPU image routines of the texture upload: halving for the lowest texture
// level, power-of-two padding, and the mip chains of alpha-tested images,
// which keep their alpha-tested coverage so foliage and fences neither
// vanish nor thicken with distance.
#pragma once

#include <vector>

#include "gfx/image/image.h"

namespace ovira::gfx {

// A pixel at or above this alpha counts as solid.
inline constexpr int kCoverageThreshold = 64;

struct MipChain {
    std::vector<Image> levels;  // level 0 first, RGBA8, no HD layer
    bool wrapHorizontal = false;
    bool wrapVertical = false;
};

Image halveImage(const Image& image);
Image padToPowerOfTwo(const Image& image);
// The HD layer as an image of its own size (a plain copy without one).
Image hdLayerImage(const Image& image);
int mipLevelCount(int n);
// Spreads the colour of solid pixels outward into the transparent ones, ring
// by ring, so filtering never pulls in the black of empty texels. Alpha stays.
// Works on its own copy (pass a temporary to spare it).
Image bleedColour(Image image, int threshold = kCoverageThreshold);
// Level 0 is the image (taken over when passed as a temporary); each smaller
// level is rescaled so that it keeps the share of solid pixels level 0 has.
std::vector<Image> buildCoverageMips(Image image, int threshold = kCoverageThreshold);
// maxLevels 0 keeps every level.
MipChain buildMipChain(const Image& image, int maxLevels);

}  // namespace ovira::gfx
