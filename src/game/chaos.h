// The chaos machine's tables that the game keeps from the later edition's
// files: the success rates of chaos_rates_y14.txt and the recipe book of
// chaos_recipes_y14.txt. Plain records; the game starts with the default
// rates and an empty book.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ovira::chaos {

// Success rates in percent, in the order of the file's keys.
struct Rates {
    int32_t plus10 = 50;      // PlusRate0
    int32_t plus11 = 50;      // PlusRate1
    int32_t plus12 = 45;      // PlusRate2
    int32_t plus13 = 45;      // PlusRate3
    int32_t plus14 = 10;      // Plus14Rate
    int32_t plus15 = 10;      // Plus15Rate
    int32_t abismo = 85;      // DsRate
    int32_t cidadela = 85;    // BcRate
    int32_t pegasia = 70;     // PegasiaRate
    int32_t circle = 90;      // CircleRate
    int32_t wingsCap = 90;    // WingsRateCap
    int32_t zariReduv = 60;   // ZariReduvRate
    int32_t darkSpirit = 60;  // DarkSpiritRate

    friend bool operator==(const Rates&, const Rates&) = default;
};

struct Material {
    std::vector<std::pair<int32_t, int32_t>> idRanges;  // first, last
    int32_t levelMin = 0, levelMax = 0;
    int32_t optionMin = 0, optionMax = 0;
    int32_t countMin = 0, countMax = 0;
    std::string name;
};

struct Result {
    int32_t id = 0;
    int32_t level = 0;
    int32_t weight = 1;
    int32_t options = 0;
    std::string name;
};

struct Recipe {
    int32_t id = 0;
    int32_t button = -1;  // the mix kind sent; -1: a free one
    int32_t rate = 0;
    int64_t zen = 0;
    int64_t zenPerRate = 0;
    int32_t minLevel = 0;
    std::string name;
    std::vector<Material> materials;
    std::vector<Result> results;
};

struct RecipeBook {
    std::vector<Recipe> recipes;     // file order, built-in steps last
    std::map<int32_t, int32_t> stacks;  // item id -> stack size
    bool loaded = false;
};

}  // namespace ovira::chaos
