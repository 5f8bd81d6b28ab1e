/*
 * Maps a model id and item level to a glow level, and that level to a mesh colour and a list of
 * extra passes. itemLevelGlow caps the level by the render quality, picks a colour and passes from
 * the result, then appends whatever excellentGlowPass returns. Nothing is kept between calls; time
 * enters only through sine waves, so equal arguments give equal glows.
 */
#include "gfx/scene/glow_rules.h"

#include <algorithm>
#include <cmath>

#include "gfx/scene/id_ranges.h"
#include "gfx/scene/item_rules.h"

namespace ovira::gfx {

namespace {

constexpr IdRanges kGlowNone = ids({900, 951, {1061, 1062}, {1064, 1065}, {1069, 1070}, {1073, 1074}, 1088});
constexpr IdRanges kGlowNine = ids({896, {901, 903}, {905, 908}});
// The twelve ranges of glow level 8 are spread over two lists because one IdRanges holds at most
// kMaxIdRanges, which is 8.
constexpr IdRanges kGlowEightA = ids({904, {919, 920}, 924, 931, {965, 967}, 969, 975, {978, 979}});
constexpr IdRanges kGlowEightB = ids({984, {1057, 1058}, 1066, 1072});
constexpr IdRange kGlowlessSet{889, 895};
constexpr IdRange kArmourModels{729, 888};

constexpr int kShinePass = 0x44;
constexpr int kSecondShinePass = 0x48;
constexpr int kChromePass = 0x240;
constexpr int kMetalPass = 0x1040;
constexpr int kShimmerPass = 0x42;
constexpr int kAncientPass = 0x840;

GlowPass lightPass(int modelId, int flags, int texture) {
    GlowPass pass{flags, texture, {}, 1.0f};
    itemLightColor(modelId, 1.0f, false, pass.colour);
    return pass;
}

GlowPass chromePass(int modelId, int flags, V3 colour) {
    // A colour of {0.8, 0.8, 0.8} becomes {0, 0.4, 0.8} for a shifted model.
    if (chromePassShifted(modelId)) colour = {0.0f, colour.y * 0.5f, colour.z};
    return {flags, 3, colour, 1.0f};
}

}  // namespace

int itemGlowLevel(int m, int level) {
    if (m == 640 || m == 648) return level == 0 ? 0 : 2 * level + 1;
    if (kGlowNone.contains(m)) return 0;
    if (kGlowNine.contains(m)) return 9;
    if (m == 973) return level >= 1 && level <= 5 ? 7 : 9;
    if (kGlowEightA.contains(m) || kGlowEightB.contains(m)) return 8;
    if (m >= 970 && m <= 972) return 2 * level;
    if (m == 1063) return level == 13 ? 13 : 9;
    // This can fall below zero: level 5 gives -5. itemLevelGlow reads that as no glow, since it
    // needs more than 2.
    if (m == 1067) return 2 * level - 15;
    if (m == 1068) return level - 1;
    if (m == 1071) return level + 7;
    if (kGlowlessSet.contains(m)) return 0;
    return level;
}

std::vector<GlowPass> excellentGlowPass(int m, bool excellent, int quality, double timeMs, bool ancient) {
    const double t = timeMs;
    // Excellent wins over ancient, so an item with both gets only the shimmer. An excluded model
    // falls through and can still get the ancient pass.
    if (excellent && quality > 0 && !kGlowlessSet.contains(m) && m != 951) {
        // s swings between 0 and 1 about every 3.1 seconds, moving the colour from pure blue to
        // {1, 0.3, 0}.
        const float s = static_cast<float>((std::sin(0.002 * t) + 1.0) / 2.0);
        return {{kShimmerPass, 0, {s, 0.3f * s, 1.0f - s}, 1.0f}};
    }
    if (ancient && quality > 0) {
        // Model 732 gives 227 mod 32 = 3 and is warm. The armour test below keeps ids outside
        // 729-888 cool whatever their remainder.
        const int group = (m - 505) % 32;
        const bool warm = kArmourModels.contains(m) && (group == 3 || group == 9 || group == 17);
        const V3 colour = warm ? V3{1.0f, 0.7f, 0.2f} : V3{0.1f, 0.6f, 1.0f};
        return {{kAncientPass, 3, colour, static_cast<float>(0.4 + 0.5 * std::sin(0.001 * t))}};
    }
    return {};
}

ItemGlow itemLevelGlow(int m, int level, bool excellent, int quality, V3 base, double timeMs, bool ancient) {
    int g = itemGlowLevel(m, level);
    // The caps are 5, 7, 9 and 11 for qualities 0 to 3, each landing in a branch that quality
    // admits. Level 13 at quality 2 becomes 9 and draws the two shine passes.
    if (quality < 4) g = std::min(g, 2 * quality + 5);
    ItemGlow glow{base, {}};
    if (g > 2 && m != 968) {
        // The pulse stays between 0.45 and 0.75 and repeats about every 1.6 seconds.
        const float h = static_cast<float>(0.6 + 0.15 * std::sin(0.004 * timeMs));
        if (g <= 4) {
            glow.colour = {h * base.x, 0.6f * h * base.y, 0.6f * h * base.z};
        } else if (g <= 6) {
            glow.colour = {0.5f * h * base.x, 0.7f * h * base.y, h * base.z};
        } else if (quality > 0) {
            if (g <= 8) {
                glow.colour = base * 0.8f;
                glow.passes = {lightPass(m, kShinePass, 1)};
            } else if (g <= 10 && quality >= 2) {
                glow.colour = base * 0.9f;
                glow.passes = {lightPass(m, kShinePass, 1), lightPass(m, kSecondShinePass, 2)};
            } else if (g >= 11 && g <= 12 && quality >= 3) {
                glow.colour = base * 0.9f;
                // chromePass reads glow.colour, so the dimming to 0.9 has to be set first.
                glow.passes = {chromePass(m, kChromePass, glow.colour), lightPass(m, kSecondShinePass, 2),
                               lightPass(m, kShinePass, 1)};
            } else if (g >= 13 && g <= 15 && quality >= 4) {
                glow.colour = base * 0.9f;
                glow.passes = {chromePass(m, kMetalPass, glow.colour), lightPass(m, kSecondShinePass, 2),
                               lightPass(m, kShinePass, 1)};
            }
        }
    }
    // This runs outside the level test, so an excellent item at level 0, or model 968, still
    // shimmers.
    for (GlowPass& pass : excellentGlowPass(m, excellent, quality, timeMs, ancient)) glow.passes.push_back(pass);
    return glow;
}

}  // namespace ovira::gfx
