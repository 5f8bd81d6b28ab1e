/*
 * Answers questions about an item model by looking its id up in fixed tables or comparing it with
 * a few ids. Both row tables are searched from the top and the first fitting row wins, so the
 * order of rows is part of the rule. One table gives the bright mesh and its pulse, the other an
 * index into the shared colour list. Ids that match nothing get a neutral answer.
 */
#include "gfx/scene/item_rules.h"

#include <cmath>
#include <numbers>

#include "gfx/math/clock_phase.h"

namespace ovira::gfx {

namespace {

constexpr ItemGlowRow kGlowRows[] = {
    {ids({510, 518, 674, 711, 921}), 1, 1.0f, 0.0f, false},
    {ids({515, 519, 575, 601, {708, 710}}), 1, 0.7f, 0.3f, false},
    {ids({573}), 1, 0.8f, 0.2f, false},
    {ids({574, 889, 892, {897, 900}, 909}), 0, 1.0f, 0.0f, false},
    {ids({639, 646, 647, 671}), -2, 0.7f, 0.3f, false},
    {ids({649, 673}), -2, 0.9f, 0.2f, false},
    {ids({665, 670}), 2, 1.0f, 0.0f, false},
    {ids({672}), 1, 0.0f, 0.0f, true},
    {ids({676}), 2, 0.7f, 0.3f, false},
};

constexpr IdRange kRemainderModels{729, 888};

// The alternateOnly row must stand before the plain row for the same ids. With alternate set, 346
// gets colour 8, otherwise 1; swapped, the plain row would match first and 8 would never be
// reached.
constexpr ItemLightRow kLightRows[] = {
    {ids({346, 610}), {}, true, 8},
    {ids({346, 610}), {}, false, 1},
    {ids({354, 526, 638, 646, 674}), {}, false, 5},
    {ids({519, 670, 903, 978, 979}), {}, false, 2},
    {ids({525, 536, 578, 651}), {}, false, 10},
    {ids({577, 611, 650, 652}), {}, false, 9},
    {ids({579}), {}, false, 12},
    {ids({581, 653}), {}, false, 16},
    {ids({676}), {}, false, 17},
    {ids({713}), {}, false, 6},
    {ids({kRemainderModels}), ids({1}), false, 1},
    {ids({kRemainderModels}), ids({3}), false, 3},
    {ids({kRemainderModels}), ids({4, 14, 18}), false, 5},
    {ids({kRemainderModels}), ids({6}), false, 6},
    {ids({kRemainderModels}), ids({9, 12}), false, 2},
    {ids({kRemainderModels}), ids({13}), false, 4},
    {ids({kRemainderModels}), ids({15}), false, 7},
    {ids({kRemainderModels}), ids({16, 27}), false, 10},
    {ids({kRemainderModels}), ids({17, 19, 20}), false, 9},
    {ids({kRemainderModels}), ids({21, 24}), false, 16},
    {ids({kRemainderModels}), ids({22}), false, 17},
    {ids({kRemainderModels}), ids({23, 25}), false, 11},
    {ids({kRemainderModels}), ids({26}), false, 12},
    {ids({kRemainderModels}), ids({28}), false, 15},
};

}  // namespace

// The spans view the tables above without copying them. The header's extern declarations give
// these constants external linkage.
const std::span<const ItemGlowRow> kItemGlowRows{kGlowRows};
const std::span<const ItemLightRow> kItemLightRows{kLightRows};

// Indexed by the colour column of the light rows, so a row may name only 0 to 17.
const std::array<V3, 18> kItemLightColours = {{
    {1.0f, 0.5f, 0.0f},
    {1.0f, 0.2f, 0.0f},
    {0.0f, 0.5f, 1.0f},
    {0.0f, 0.5f, 1.0f},
    {0.0f, 0.8f, 0.4f},
    {1.0f, 1.0f, 1.0f},
    {0.6f, 0.8f, 0.4f},
    {0.9f, 0.8f, 1.0f},
    {0.8f, 0.8f, 1.0f},
    {0.5f, 0.5f, 0.8f},
    {0.75f, 0.65f, 0.5f},
    {0.35f, 0.35f, 0.6f},
    {0.47f, 0.67f, 0.6f},
    {0.0f, 0.3f, 0.6f},
    {0.65f, 0.65f, 0.55f},
    {0.2f, 0.3f, 0.6f},
    {0.8f, 0.46f, 0.25f},
    {0.65f, 0.45f, 0.3f},
}};

ItemGlowMode itemGlowMode(int modelId, double timeMs, int value) {
    // sin(0.004 ms) repeats every 500 pi ms.
    const float s = std::sin(phaseWithin(timeMs, 500.0 * std::numbers::pi) * 0.004f);
    for (const ItemGlowRow& row : kGlowRows) {
        if (!row.models.contains(modelId)) continue;
        // For values from 0 up the light steps from 0.0 to 1.0: kSteadyGlowValue 5 gives 0.5, and
        // so does 16.
        if (row.fromValue) return {row.brightMesh, static_cast<float>(value % 11) * 0.1f};
        return {row.brightMesh, row.base + row.swing * s};
    }
    return {};
}

float itemLightColor(int modelId, float strength, bool alternate, V3& out) {
    // Ids below 505 give a zero or negative remainder (346 gives -31), which does no harm: the
    // rows that test remainders cover only 729-888. Model 747 gives 242 mod 32 = 18 and so colour
    // 5, white.
    const int remainder = (modelId - 505) % 32;
    int colour = 0;
    for (const ItemLightRow& row : kLightRows) {
        if (!row.models.contains(modelId)) continue;
        if (row.alternateOnly && !alternate) continue;
        // An empty remainder list skips this test. An armour id whose remainder no row lists, such
        // as 731 with 2, keeps colour 0.
        if (row.remainders.count > 0 && !row.remainders.contains(remainder)) continue;
        colour = row.colour;
        break;
    }
    out = kItemLightColours[static_cast<size_t>(colour)] * strength;
    return out.y;
}

bool chromePassShifted(int modelId) {
    if (modelId == 519 || modelId == 638 || modelId == 646 || modelId == 670) return true;
    return kRemainderModels.contains(modelId) && (modelId - 505) % 32 == 18;
}

// Only 965 is ever replaced, and only for variants 0 and 2; another variant keeps 965 itself.
int itemModelVariant(int modelId, int variant) {
    if (modelId != 965) return modelId;
    if (variant == 0) return 1057;
    if (variant == 2) return 1058;
    return modelId;
}

// On false, colour and radius are left untouched, so the caller must test the answer before
// reading them.
bool itemLight(int modelId, V3& colour, float& radius) {
    if (modelId == 517) {
        colour = {0.8f, 0.64f, 0.4f};
        radius = 3;
        return true;
    }
    if (modelId == 524 || modelId == 651 || modelId == 675) {
        colour = {0.64f, 0.4f, 0.24f};
        radius = 2;
        return true;
    }
    return false;
}

namespace weaponaura {
// The bounds repeat kRemainderModels here and kArmourModels in the glow rules; a change to the
// range has to reach all three.
bool pecaDeArmadura(int modelId) { return modelId >= 729 && modelId <= 888; }
}  // namespace weaponaura

}  // namespace ovira::gfx
