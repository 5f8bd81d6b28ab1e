/*
 * Answers two fixed lookups from constants in the code: a wing generation from an item's group and
 * index, and a pair of bones from a model number. Both are total: an unknown input gets a default
 * instead of an error.
 */
#include "gfx/item_model_rules.h"

namespace ovira::gfx {

namespace weaponaura {

int geracaoDaAsa(int group, int index) {
    auto in = [index](int a, int b) { return index >= a && index <= b; };
    if (group == 13) return index == 30 ? 2 : 0;
    if (group != 12) return 0;
    // The index sets of the four generations do not overlap, so the order of these tests is free,
    // but neighbours can differ: 269 is generation 2 while 268 and 270 are 3.
    if (in(0, 2) || index == 41 || in(130, 135) || index == 278) return 1;
    if (in(3, 6) || index == 42 || index == 49 || in(154, 178) || in(262, 265) || index == 269 ||
        in(279, 282) || in(422, 425) || in(427, 429))
        return 2;
    if (in(27, 28) || in(36, 40) || index == 43 || index == 50 || index == 152 || in(266, 268) ||
        index == 270 || in(430, 433))
        return 3;
    if (index == 29 || in(180, 198) || in(414, 421)) return 4;
    return 0;
}

}  // namespace weaponaura

void trailBones(int modelNumber, int out[2]) {
    struct Row {
        int model, right, left;
    };
    static constexpr Row kRows[] = {
        {319, 42, 33}, {349, 42, 33}, {320, 19, 14}, {322, 26, 36}, {323, 41, 32}, {324, 41, 32},
        {329, 41, 32}, {327, 29, 38}, {330, 30, 39}, {335, 30, 39}, {348, 30, 39}, {353, 30, 39},
        {354, 30, 39}, {372, 30, 39}, {376, 30, 39}, {337, 26, 35}, {338, 31, 22}, {340, 24, 19},
        {341, 25, 16}, {343, 39, 30}, {345, 16, 25}, {346, 17, 28}, {355, 52, 65}, {359, 20, 33},
        {360, 23, 42}, {361, 43, 42}, {363, 55, 70}, {365, 39, 39}, {366, 27, 38}, {367, 32, 43},
        {371, 36, 45}, {408, 36, 45}, {374, 27, 18}, {378, 33, 20}, {379, 1, 1},   {383, 29, 49},
        {385, 13, 14}, {386, 56, 42}, {387, 60, 60}, {388, 41, 51},
    };
    // The default goes in first, so both elements are set even when no row matches. The rows are
    // not sorted by model (329 comes before 327), which is why the search is linear.
    out[0] = 33;
    out[1] = 42;
    for (const Row& row : kRows) {
        if (row.model == modelNumber) {
            out[0] = row.right;
            out[1] = row.left;
            return;
        }
    }
}

}  // namespace ovira::gfx
