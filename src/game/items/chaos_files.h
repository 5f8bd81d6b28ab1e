// The chaos machine's two text tables of the later edition: the success
// rates (chaos_rates_y14.txt, one INI section of thirteen keys) and the
// recipe book (chaos_recipes_y14.txt, four numbered sections), their
// readers with every refusal message, the recipe steps every book gets, and
// the matching of a chaos box against the book. A refused file changes
// nothing: the first error names its line and the reader stops there.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/chaos.h"
#include "net/item.h"

namespace ovira::chaos {

// ---- rates file

// Starts from the values already in rates, which keep what the text leaves
// out; only a text accepted whole is written back.
bool parseRates(Rates& rates, std::string_view text, std::string* error);

// The text without leading and trailing blanks, tabs, carriage returns and
// line feeds.
std::string trimBlanks(std::string_view text);

// ---- recipes file

// One line of a section: its numbers and its quoted name.
struct RecipeEntry {
    int32_t line = 0;
    std::vector<int64_t> numbers;
    std::string name;
    bool hasName = false;
};
using RecipeSections = std::map<int32_t, std::vector<RecipeEntry>>;

// "chaos_recipes_y14.txt:" and the line number.
std::string recipePrefix(int32_t line);

// The tokenizer: the entries of every section by section number.
bool readRecipeSections(std::string_view text, RecipeSections& out, std::string* error);

// Fills out and marks it loaded; a refused text leaves out as it was.
bool parseRecipes(RecipeBook& out, std::string_view text, std::string* error);

// The mix kinds that the built-in rules send themselves: a recipe may not
// use them as its button.
bool isReservedButton(int64_t button);

// A built-in step: three materials and one result.
struct BuiltinMaterial {
    int32_t item = 0;
    int32_t count = 0;
    int32_t stack = 0;  // 0: the item does not stack
    const char* name = "";
};
struct BuiltinStep {
    int32_t button = 0;
    int32_t rate = 0;
    int64_t zen = 0;
    int32_t minLevel = 0;
    BuiltinMaterial materials[3];
    int32_t result = 0;
    const char* name = "";
};
extern const BuiltinStep builtinSteps[3];

// Appends the built-in steps after the highest recipe id and marks the book
// loaded.
void addBuiltinRecipes(RecipeBook& book);

// One box item as the recipes see it.
struct BoxEntry {
    int32_t index = 0;
    int32_t level = 0;
    int32_t option = 0;
    int32_t count = 1;  // the stack size for items the book stacks

    friend bool operator==(const BoxEntry&, const BoxEntry&) = default;
};
std::vector<BoxEntry> boxEntries(const std::map<int32_t, Item>& box, const RecipeBook& book);

bool recipeFits(const Recipe& recipe, const std::vector<BoxEntry>& entries);

struct RecipeMatch {
    int32_t recipe = -1;  // index in the book
    int32_t kind = 0;     // the mix kind to send

    friend bool operator==(const RecipeMatch&, const RecipeMatch&) = default;
};
// The first recipe in book order that the box fits.
std::optional<RecipeMatch> matchRecipe(const RecipeBook& book, const std::map<int32_t, Item>& box);

}  // namespace ovira::chaos
