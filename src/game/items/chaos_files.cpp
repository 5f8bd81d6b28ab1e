// The chaos rates and recipes files, the built-in recipe steps and the
// matching of a box against the recipe book.
#include "game/items/chaos_files.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>

#include "data/integers.h"
#include "plataforma/ascii.h"

namespace ovira::chaos {

namespace {

// Turns the two chaos text tables into rates and a recipe book, and finds the recipe that a box's
// items fit. Both parsers work on a local copy and assign it to the caller's object as their last
// step. The recipe text is first cut into numbered sections, then built section by section, with
// recipes first because materials and results look theirs up by id. Matching reduces the box to
// plain entries, using the book's stack table for the amounts, and then tries the recipes in book
// order.
constexpr const char* kRatesPrefix = "chaos_rates_y14.txt:";
constexpr const char* kRecipesFile = "chaos_recipes_y14.txt";
constexpr std::string_view kRatesSection = "[TaxasY14]";
// Slots 0 to 31 take part in recipe matching; boxEntries leaves out items in other slots.
constexpr int32_t kRecipeBoxSlots = 32;
// The mix kinds a recipe without a button of its own may take.
constexpr int32_t kFirstFreeButton = 64;
constexpr int32_t kLastButton = 255;

// Returns false in every case, so a reader can report and leave in one statement. A null error
// pointer drops the message but still refuses.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// The whole text as one decimal number, a sign allowed.
bool wholeNumber(std::string_view text, int64_t& out) {
    size_t pos = 0;
    // Leading space is refused before the scan, because the number has to fill the text from its
    // first character.
    if (text.empty() || isAsciiSpace(text.front())) return false;
    if (!scanInt(text, pos, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                 IntOverflow::Fail, out))
        return false;
    // A scan that stops early left something behind the number, so "12x" is refused although 12
    // was read.
    return pos == text.size();
}

// Keeps the low 32 bits, so 4294967297 becomes 1. Ids pass through here both when stored and when
// looked up, which keeps the two sides equal even for numbers beyond 32 bits.
int32_t low32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

// The rates by key, in the order of the record.
struct RateKey {
    const char* key;
    int32_t Rates::*field;
};
// Ties each key of the text to its field through a member pointer, so parseRates needs no branch
// per key. Keys are compared exactly, upper and lower case included.
constexpr RateKey kRateKeys[] = {
    {"PlusRate0", &Rates::plus10},       {"PlusRate1", &Rates::plus11},       {"PlusRate2", &Rates::plus12},
    {"PlusRate3", &Rates::plus13},       {"Plus14Rate", &Rates::plus14},      {"Plus15Rate", &Rates::plus15},
    {"DsRate", &Rates::abismo},          {"BcRate", &Rates::cidadela},        {"PegasiaRate", &Rates::pegasia},
    {"CircleRate", &Rates::circle},      {"WingsRateCap", &Rates::wingsCap},  {"ZariReduvRate", &Rates::zariReduv},
    {"DarkSpiritRate", &Rates::darkSpirit},
};

bool isRecipeSpace(char c) { return isAsciiSpace(c); }

// One line cut into tokens and at most one quoted name.
struct LineScan {
    // The tokens and the name are views into the scanned line, so they have to be copied before
    // that text goes away. An empty pair of quotes gives an empty name with hasName set.
    std::vector<std::string_view> tokens;
    std::string_view name;
    bool hasName = false;
};

// Walks the line once and adds what it finds to out, so out should arrive empty. The line number
// serves the error messages alone.
bool scanRecipeLine(std::string_view line, int32_t number, LineScan& out, std::string* error) {
    size_t pos = 0;
    while (true) {
        while (pos < line.size() && isRecipeSpace(line[pos])) ++pos;
        if (pos >= line.size()) return true;
        // A comment starts only where a token could start. "5 // x" gives the token 5, while
        // "5//x" stays one token and later fails as a number; slashes inside a quoted name belong
        // to the name.
        if (line.compare(pos, 2, "//") == 0) return true;
        if (line[pos] == '"') {
            const size_t close = line.find('"', pos + 1);
            if (close == std::string_view::npos) return fail(error, recipePrefix(number) + ": aspas sem fechar");
            if (out.hasName) return fail(error, recipePrefix(number) + ": mais de um nome");
            // The quotes are left out: for "ab" with pos 0 the closing quote is at 3, so the
            // length is 3 - 0 - 1 = 2.
            out.name = line.substr(pos + 1, close - pos - 1);
            out.hasName = true;
            pos = close + 1;
            continue;
        }
        // The name closes the line: once it is read, only blanks or a comment may follow.
        if (out.hasName) return fail(error, recipePrefix(number) + ": numero depois do nome");
        const size_t start = pos;
        while (pos < line.size() && !isRecipeSpace(line[pos])) ++pos;
        out.tokens.push_back(line.substr(start, pos - start));
    }
}

// The pointer leads into the vector and dies with the next push_back that reallocates. The
// material and result builders may hold it because they add no recipes.
Recipe* findRecipe(std::vector<Recipe>& recipes, int32_t id) {
    for (Recipe& r : recipes)
        if (r.id == id) return &r;
    return nullptr;
}

bool entryError(std::string* error, const RecipeEntry& entry, const char* message) {
    return fail(error, recipePrefix(entry.line) + message);
}

// Reads section 0, whose numbers are id, button, rate, zen, zen per rate point and lowest level.
// It has to run before the material and result builders, which search the recipes made here.
bool buildRecipes(const std::vector<RecipeEntry>& entries, RecipeBook& book, std::string* error) {
    for (const RecipeEntry& e : entries) {
        const auto& n = e.numbers;
        if (n.size() != 6 || !e.hasName) return entryError(error, e, ": receita com 6 numeros e o nome entre aspas");
        // A button of -1 means the recipe has none of its own; matchRecipe then hands out a free
        // one.
        if (n[1] < -1 || n[1] > kLastButton)
            return entryError(error, e, ": botao fora de -1..255 (o tipo do C1 86 e um byte)");
        if (isReservedButton(n[1])) return entryError(error, e, ": botao de um tipo do 42.17 / Y09");
        if (n[2] < 0 || n[2] > 100) return entryError(error, e, ": taxa fora de 0..100");
        if (n[3] < 0 || n[4] < 0 || n[5] < 0) return entryError(error, e, ": zen ou nivel negativo");
        // The cost is rate x zen per rate point + zen, with the rate up to 100:
        // it must stay a 64-bit number for every rate.
        if (n[4] > (std::numeric_limits<int64_t>::max() - n[3]) / 100)
            return entryError(error, e, ": custo da receita grande demais");
        // Compares the shortened id, so two numbers that become the same 32-bit id count as a
        // repeat.
        if (findRecipe(book.recipes, low32(n[0]))) return entryError(error, e, ": receita repetida");
        Recipe r;
        r.id = low32(n[0]);
        r.button = low32(n[1]);
        r.rate = low32(n[2]);
        r.zen = n[3];
        r.zenPerRate = n[4];
        r.minLevel = low32(n[5]);
        r.name = e.name;
        book.recipes.push_back(std::move(r));
    }
    return true;
}

// Reads section 1: recipe id, material number, first and last item id, then lowest and highest
// level, option and count. Lines of one recipe with the same material number join into one
// material with several id ranges.
bool buildMaterials(const std::vector<RecipeEntry>& entries, RecipeBook& book, std::string* error) {
    // (recipe id, material number) -> the material's place in its recipe.
    std::map<std::pair<int32_t, int64_t>, size_t> seen;
    for (const RecipeEntry& e : entries) {
        const auto& n = e.numbers;
        if (n.size() != 10 || !e.hasName) return entryError(error, e, ": material com 10 numeros e o nome entre aspas");
        Recipe* recipe = findRecipe(book.recipes, low32(n[0]));
        if (!recipe) return entryError(error, e, ": material de uma receita que nao existe");
        if (n[2] < 0 || n[3] < n[2]) return entryError(error, e, ": faixa de ids invalida");
        if (n[4] < 0 || n[5] < n[4] || n[5] > 15) return entryError(error, e, ": nivel fora de 0..15");
        if (n[6] < 0 || n[7] < n[6] || n[7] > 7) return entryError(error, e, ": opcao fora de 0..7");
        // A lowest count of 0 is allowed and makes the material optional, but the highest count
        // must be at least 1.
        if (n[8] < 0 || n[9] < n[8] || n[9] == 0) return entryError(error, e, ": quantidade invalida");
        Material m;
        m.idRanges.emplace_back(low32(n[2]), low32(n[3]));
        m.levelMin = low32(n[4]);
        m.levelMax = low32(n[5]);
        m.optionMin = low32(n[6]);
        m.optionMax = low32(n[7]);
        m.countMin = low32(n[8]);
        m.countMax = low32(n[9]);
        m.name = e.name;
        const auto key = std::make_pair(recipe->id, n[1]);
        const auto it = seen.find(key);
        if (it == seen.end()) {
            // The size before the push is the place the new material is about to take, so this
            // line has to come before the push_back.
            seen.emplace(key, recipe->materials.size());
            recipe->materials.push_back(std::move(m));
            continue;
        }
        // A further line for a known material may only widen its ids. Level, option and count
        // limits have to match the first line, since the material holds one set of them; the first
        // line's name stays.
        Material& earlier = recipe->materials[it->second];
        if (earlier.levelMin != m.levelMin || earlier.levelMax != m.levelMax || earlier.optionMin != m.optionMin ||
            earlier.optionMax != m.optionMax || earlier.countMin != m.countMin || earlier.countMax != m.countMax)
            return entryError(error, e, ": faixa extra do material com nivel/opcao/quantidade diferentes");
        // Two lines for material 0 with ids 100..105 and 200..200 end as one material that accepts
        // both ranges, and their items count toward one total.
        earlier.idRanges.push_back(m.idRanges.front());
    }
    return true;
}

// Reads section 2: recipe id, item id, level, weight and the options flag. A recipe may have
// several results, kept in file order, and each weight is at least 1.
bool buildResults(const std::vector<RecipeEntry>& entries, RecipeBook& book, std::string* error) {
    for (const RecipeEntry& e : entries) {
        const auto& n = e.numbers;
        if (n.size() != 5 || !e.hasName) return entryError(error, e, ": resultado com 5 numeros e o nome entre aspas");
        Recipe* recipe = findRecipe(book.recipes, low32(n[0]));
        if (!recipe) return entryError(error, e, ": resultado de uma receita que nao existe");
        if (n[1] < 0 || n[1] > 65535) return entryError(error, e, ": id fora de 0..65535");
        if (n[2] < 0 || n[2] > 15 || n[3] < 1 || (n[4] != 0 && n[4] != 1))
            return entryError(error, e, ": nivel/peso/opcoes invalidos");
        Result r;
        r.id = low32(n[1]);
        r.level = low32(n[2]);
        r.weight = low32(n[3]);
        r.options = low32(n[4]);
        r.name = e.name;
        recipe->results.push_back(std::move(r));
    }
    return true;
}

// Reads section 3, pairs of item id and stack size without a name. A size below 2 is refused,
// because an item that does not stack is simply left out of the table.
bool buildStacks(const std::vector<RecipeEntry>& entries, RecipeBook& book, std::string* error) {
    for (const RecipeEntry& e : entries) {
        const auto& n = e.numbers;
        if (n.size() != 2 || e.hasName) return entryError(error, e, ": pilha com 2 numeros (id pilha)");
        if (n[0] < 0 || n[1] < 2 || n[1] > 65535) return entryError(error, e, ": pilha invalida");
        // emplace keeps an existing entry and reports false, which is how a second line for the
        // same item is noticed.
        if (!book.stacks.emplace(low32(n[0]), low32(n[1])).second) return entryError(error, e, ": pilha repetida");
    }
    return true;
}

// Both ends of a range belong to it, so a single item is written as a range with equal ends.
bool inIdRanges(const Material& m, int32_t index) {
    for (const auto& [first, last] : m.idRanges)
        if (index >= first && index <= last) return true;
    return false;
}

}  // namespace

// ---- rates

std::string trimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

bool parseRates(Rates& rates, std::string_view text, std::string* error) {
    // Works on a copy of the current rates: keys missing from the text keep their value, and an
    // early return leaves the caller's rates untouched.
    Rates fresh = rates;
    bool inSection = false;
    int32_t number = 0;
    for (std::string_view raw : splitLines(withoutByteOrderMark(text), false)) {
        // Counted before blank lines are skipped, so messages give the line as an editor shows it,
        // starting from 1.
        ++number;
        const std::string prefix = kRatesPrefix + std::to_string(number);
        // Cuts the line at the first semicolon. Without one, find returns npos and substr takes
        // the whole line.
        const std::string line = trimBlanks(raw.substr(0, raw.find(';')));
        if (line.empty()) continue;
        if (line.front() == '[') {
            // Another section name is an error rather than skipped; the same header may appear
            // again.
            if (line != kRatesSection) return fail(error, prefix + ": secao " + line + " (so [TaxasY14])");
            inSection = true;
            continue;
        }
        if (!inSection) return fail(error, prefix + ": chave fora da secao [TaxasY14]");
        const size_t equals = line.find('=');
        if (equals == std::string::npos) return fail(error, prefix + ": linha sem '='");
        const std::string key = trimBlanks(std::string_view(line).substr(0, equals));
        const std::string value = trimBlanks(std::string_view(line).substr(equals + 1));
        int64_t rate = 0;
        // The value is checked before the key is looked up, so a line with both wrong reports the
        // value.
        if (!wholeNumber(value, rate) || rate < 0 || rate > 100)
            return fail(error, prefix + ": " + key + " = '" + value + "' (taxa 0..100)");
        const auto it = std::find_if(std::begin(kRateKeys), std::end(kRateKeys),
                                     [&](const RateKey& k) { return key == k.key; });
        if (it == std::end(kRateKeys)) return fail(error, prefix + ": chave desconhecida " + key);
        // A key given twice is not an error; the later line wins.
        fresh.*(it->field) = static_cast<int32_t>(rate);
    }
    rates = fresh;
    return true;
}

// ---- recipes

std::string recipePrefix(int32_t line) { return std::string(kRecipesFile) + ":" + std::to_string(line); }

// Alternates between two states: with no section open it expects a section number, inside one it
// collects entries until a line holding just "end". How many numbers an entry needs is left to the
// builders.
bool readRecipeSections(std::string_view text, RecipeSections& out, std::string* error) {
    RecipeSections sections;
    int32_t open = -1;
    int32_t number = 0;
    for (std::string_view line : splitLines(withoutByteOrderMark(text), false)) {
        ++number;
        LineScan scan;
        if (!scanRecipeLine(line, number, scan, error)) return false;
        // Blank lines and pure comments yield neither token nor name and are passed over in both
        // states.
        if (scan.tokens.empty() && !scan.hasName) continue;
        if (open < 0) {
            int64_t section = -1;
            if (scan.tokens.size() != 1 || scan.hasName || !wholeNumber(scan.tokens[0], section) || section < 0 ||
                section > 3)
                return fail(error, recipePrefix(number) + ": esperado numero de secao 0..3");
            if (sections.count(static_cast<int32_t>(section)))
                return fail(error, recipePrefix(number) + ": secao " + std::to_string(section) + " repetida");
            open = static_cast<int32_t>(section);
            // Creates the section even if no entry follows, so an empty section that is opened a
            // second time is still found as repeated.
            sections[open];
            continue;
        }
        // Only a lone "end" closes the section. With anything beside it, the line is read as an
        // entry and fails because "end" is not a number.
        if (scan.tokens.size() == 1 && !scan.hasName && scan.tokens[0] == "end") {
            open = -1;
            continue;
        }
        RecipeEntry entry;
        entry.line = number;
        for (std::string_view token : scan.tokens) {
            int64_t value = 0;
            if (!wholeNumber(token, value))
                return fail(error, recipePrefix(number) + ": token nao numerico '" + std::string(token) + "'");
            entry.numbers.push_back(value);
        }
        // Copies the name out of the line, since the entry outlives the scan.
        entry.name = std::string(scan.name);
        entry.hasName = scan.hasName;
        sections[open].push_back(std::move(entry));
    }
    // Reported without a line number, as the fault shows only once the text has run out.
    if (open >= 0) return fail(error, std::string(kRecipesFile) + ": secao " + std::to_string(open) + " sem end");
    out = std::move(sections);
    return true;
}

// Takes the full 64-bit number, so the test can run before the button is shortened. The value -1
// is not in the list and passes as "no button".
bool isReservedButton(int64_t button) {
    static constexpr int64_t kReserved[] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 13, 14, 15, 16, 17, 22, 23, 24, 38, 39, 49, 50, 51};
    return std::find(std::begin(kReserved), std::end(kReserved), button) != std::end(kReserved);
}

bool parseRecipes(RecipeBook& out, std::string_view text, std::string* error) {
    RecipeSections sections;
    if (!readRecipeSections(text, sections, error)) return false;
    RecipeBook book;
    // Stands in for a section the text does not have. It is static because the lambda below
    // returns a reference to it.
    static const std::vector<RecipeEntry> kNone;
    const auto section = [&](int32_t n) -> const std::vector<RecipeEntry>& {
        const auto it = sections.find(n);
        return it == sections.end() ? kNone : it->second;
    };
    // The short circuit fixes the order and stops at the first builder that refuses, so error
    // holds that builder's message.
    if (!buildRecipes(section(0), book, error) || !buildMaterials(section(1), book, error) ||
        !buildResults(section(2), book, error) || !buildStacks(section(3), book, error))
        return false;
    // Can run only after all sections are built: each recipe needs at least one material and one
    // result. A text without recipes passes and gives a loaded but empty book.
    for (const Recipe& r : book.recipes) {
        if (r.materials.empty() || r.results.empty())
            return fail(error, std::string(kRecipesFile) + ": receita " + std::to_string(r.id) +
                                   " sem material ou sem resultado");
    }
    book.loaded = true;
    // Replaces the whole book, including any built-in steps added to it before, so
    // addBuiltinRecipes belongs after this call.
    out = std::move(book);
    return true;
}

// The steps form a chain: the first makes item 3130, the second takes five of those to make 3131,
// and the third takes one 3131 to make 3132. Values stand in the field order of BuiltinStep;
// inside a material they are item, count, stack and name.
const BuiltinStep builtinSteps[3] = {
    {25, 70, 0, 10,
     {{3127, 20, 20, "Estilhaço da Armadura"}, {3128, 20, 20, "Bênção do Guardião"}, {399, 1, 0, "Joia do Caos"}},
     3130, "Fragmento do Chifre"},
    {26, 50, 0, 10,
     {{3129, 10, 10, "Garras da Besta"}, {3130, 5, 0, "Fragmento do Chifre"}, {399, 1, 0, "Joia do Caos"}},
     3131, "Chifre Quebrado"},
    {27, 30, 10'000'000, 10,
     {{3131, 1, 0, "Chifre Quebrado"}, {464, 3, 0, "Joia da Vida"}, {399, 1, 0, "Joia do Caos"}},
     3132, "Chifre de Dezive"},
};

void addBuiltinRecipes(RecipeBook& book) {
    // Starting from 0 gives an empty book the ids 1, 2 and 3; a book whose highest id is 12 gets
    // 13, 14 and 15. Each call appends the three steps again, so call it once per book.
    int32_t highest = 0;
    for (const Recipe& r : book.recipes) highest = std::max(highest, r.id);
    int32_t next = highest + 1;
    for (const BuiltinStep& step : builtinSteps) {
        Recipe r;
        r.id = next++;
        r.button = step.button;
        r.rate = step.rate;
        r.zen = step.zen;
        r.zenPerRate = 0;
        r.minLevel = step.minLevel;
        r.name = step.name;
        for (const BuiltinMaterial& bm : step.materials) {
            Material m;
            // A built-in material is one exact item at any level from 0 to 15 and any option from
            // 0 to 7, in exactly the given count.
            m.idRanges.emplace_back(bm.item, bm.item);
            m.levelMin = 0;
            m.levelMax = 15;
            m.optionMin = 0;
            m.optionMax = 7;
            m.countMin = m.countMax = bm.count;
            m.name = bm.name;
            r.materials.push_back(std::move(m));
            // Needed for the counts to work: without this entry boxEntries would count a stack of
            // 20 as one item. It overrides a size from the file, while a stack of 0 leaves the
            // table alone.
            if (bm.stack > 0) book.stacks[bm.item] = bm.stack;
        }
        Result result;
        result.id = step.result;
        result.level = 0;
        result.weight = 1;
        result.options = 0;
        result.name = step.name;
        r.results.push_back(std::move(result));
        book.recipes.push_back(std::move(r));
    }
    book.loaded = true;
}

// ---- matching

std::vector<BoxEntry> boxEntries(const std::map<int32_t, Item>& box, const RecipeBook& book) {
    std::vector<BoxEntry> entries;
    for (const auto& [slot, item] : box) {
        if (slot < 0 || slot >= kRecipeBoxSlots || item.index < 0) continue;
        BoxEntry e;
        e.index = item.index;
        e.level = item.level;
        e.option = item.option;
        // For a listed item the durability holds the amount, so one with durability 20 counts as
        // 20 and one with 0 still as 1. Other items count as 1 whatever their durability.
        e.count = book.stacks.count(item.index) ? std::max(item.durability, 1) : 1;
        entries.push_back(e);
    }
    return entries;
}

// Gives each entry to one material, adds up the amounts, then compares each total with its limits.
// Amounts may be split over slots: two stacks of 10 meet a count of 20.
bool recipeFits(const Recipe& recipe, const std::vector<BoxEntry>& entries) {
    // An empty box is refused here, as it would otherwise fit a recipe whose materials are all
    // optional.
    if (entries.empty()) return false;
    std::vector<int64_t> totals(recipe.materials.size(), 0);
    for (const BoxEntry& e : entries) {
        size_t found = recipe.materials.size();
        // The first material that accepts the entry takes it, without trying the others later.
        // Where two materials overlap, their order in the recipe therefore decides which total
        // grows.
        for (size_t i = 0; i < recipe.materials.size(); ++i) {
            const Material& m = recipe.materials[i];
            if (e.level >= m.levelMin && e.level <= m.levelMax && e.option >= m.optionMin && e.option <= m.optionMax &&
                inIdRanges(m, e.index)) {
                found = i;
                break;
            }
        }
        // An item that no material accepts spoils the match, so a box with anything extra does not
        // fit.
        if (found == recipe.materials.size()) return false;
        totals[found] += e.count;
    }
    for (size_t i = 0; i < recipe.materials.size(); ++i) {
        const Material& m = recipe.materials[i];
        if (totals[i] < m.countMin || totals[i] > m.countMax) return false;
    }
    return true;
}

std::optional<RecipeMatch> matchRecipe(const RecipeBook& book, const std::map<int32_t, Item>& box) {
    if (!book.loaded || book.recipes.empty()) return std::nullopt;
    std::set<int32_t> used;
    // Collects the buttons of the whole book first, so the free one found below collides with no
    // recipe. A -1 in the set does no harm, as the search starts at 64.
    for (const Recipe& r : book.recipes) used.insert(r.button);
    int32_t freeButton = kFirstFreeButton;
    bool allTaken = true;
    for (int32_t b = kFirstFreeButton; b <= kLastButton; ++b) {
        if (!used.count(b)) {
            // The lowest unused kind wins: if recipes hold 64 and 65, the free button is 66. It
            // depends on the whole book, so adding a recipe can change it.
            freeButton = b;
            allTaken = false;
            break;
        }
    }
    const std::vector<BoxEntry> entries = boxEntries(box, book);
    for (size_t i = 0; i < book.recipes.size(); ++i) {
        const Recipe& r = book.recipes[i];
        if (allTaken && r.button != freeButton) continue;
        if (!recipeFits(r, entries)) continue;
        // Recipes without a button share the same free kind, so the index is what tells them
        // apart.
        return RecipeMatch{static_cast<int32_t>(i), r.button >= 0 ? r.button : freeButton};
    }
    return std::nullopt;
}

}  // namespace ovira::chaos
