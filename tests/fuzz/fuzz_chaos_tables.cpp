// The chaos rates and recipes files under any text, and the box rules under
// any box the bytes make: an accepted file leaves only values in their
// ranges, a refused one leaves the records as they were with a message that
// names the file; a matched recipe and a classified box give kinds the mix
// request can carry, with rates of 0..100 and zen of 0 or more.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "game/items/chaos_files.h"
#include "game/items/chaos_mix.h"

namespace {

using namespace ovira;

// A search from position 0 backwards can match only at the start, so this tests the prefix without
// scanning the rest.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

void checkRates(const std::string& text) {
    chaos::Rates rates;
    // Set before the parse so that the comparison with the copy can show a refused file that reset
    // or partly filled the record.
    rates.plus10 = 7;
    const chaos::Rates before = rates;
    std::string error;
    if (chaos::parseRates(rates, text, &error)) {
        // Member pointers let one loop test the fields; a rate added to the struct goes unchecked
        // until it is listed here.
        for (int32_t chaos::Rates::*field :
             {&chaos::Rates::plus10, &chaos::Rates::plus11, &chaos::Rates::plus12, &chaos::Rates::plus13,
              &chaos::Rates::plus14, &chaos::Rates::plus15, &chaos::Rates::abismo, &chaos::Rates::cidadela,
              &chaos::Rates::pegasia, &chaos::Rates::circle, &chaos::Rates::wingsCap, &chaos::Rates::zariReduv,
              &chaos::Rates::darkSpirit}) {
            if (rates.*field < 0 || rates.*field > 100) std::abort();
        }
    } else if (!(rates == before) || !startsWith(error, "chaos_rates_y14.txt:")) {
        std::abort();
    }
}

chaos::RecipeBook checkRecipes(const std::string& text) {
    chaos::RecipeBook book;
    // A refused parse must leave just this one stack entry, no recipes and loaded still false.
    book.stacks[1] = 2;
    std::string error;
    if (!chaos::parseRecipes(book, text, &error)) {
        if (book.loaded || book.stacks.size() != 1 || !book.recipes.empty()) std::abort();
        if (!startsWith(error, "chaos_recipes_y14.txt")) std::abort();
        return {};
    }
    for (const chaos::Recipe& r : book.recipes) {
        if (r.button < -1 || r.button > 255 || chaos::isReservedButton(r.button)) std::abort();
        if (r.rate < 0 || r.rate > 100 || r.zen < 0 || r.zenPerRate < 0) std::abort();
        int64_t cost = 0;
        // The dearest case, rate 100, has to fit in 64 bits: zenPerRate 10,000 with zen 50,000
        // gives 1,050,000. The sum is tried only once the product has fitted.
        if (__builtin_mul_overflow(int64_t{100}, r.zenPerRate, &cost) || __builtin_add_overflow(cost, r.zen, &cost))
            std::abort();
        if (r.materials.empty() || r.results.empty()) std::abort();
        for (const chaos::Material& m : r.materials) {
            if (m.idRanges.empty() || m.levelMin < 0 || m.levelMax > 15 || m.optionMax > 7) std::abort();
        }
    }
    // Added after the loop, so the range checks above see parsed recipes only, while matching sees
    // both. A refused file returns an empty book without these.
    chaos::addBuiltinRecipes(book);
    return book;
}

// Up to 32 box items of eight bytes each from the end of the input.
chaos::Box boxFrom(const uint8_t* data, size_t size) {
    chaos::Box box;
    for (size_t i = 0; i + 8 <= size && box.size() < 32; i += 8) {
        // Items are cut backwards from the end: 20 bytes give items at offsets 12 and 4, and the
        // first 4 bytes go unused. The loop condition keeps this pointer inside the input.
        const uint8_t* b = data + size - i - 8;
        Item item;
        item.index = (b[0] | (b[1] << 8)) % 5000;
        // Levels run 0..19, so some lie above the 15 that a recipe material may ask for.
        item.level = static_cast<int16_t>(b[2] % 20);
        item.option = static_cast<int16_t>(b[3] % 8);
        item.luck = b[4] & 1;
        item.excellent = b[5];
        item.durability = b[6];
        // Two items landing on the same cell leave the later one, so the box can hold fewer items
        // than were read.
        box[b[7] % 40] = item;
    }
    return box;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkRates(text);
    const chaos::RecipeBook book = checkRecipes(text);
    const chaos::Box box = boxFrom(data, size);
    if (const auto match = chaos::matchRecipe(book, box)) {
        if (match->recipe < 0 || static_cast<size_t>(match->recipe) >= book.recipes.size()) std::abort();
        if (match->kind < 0 || match->kind > 255) std::abort();
    }
    // Makes up the cell facts from the item alone: index 7 gives width 2 and height 4, durability
    // 10 gives a value of 500,000.
    const auto cell = [](const Item& item) {
        chaos::CellInfo info;
        if (item.option > 3) info.options.push_back({80, 4});
        if (item.luck) info.options.push_back({84, 1});
        info.value = static_cast<int64_t>(item.durability) * 50'000;
        info.width = 1 + item.index % 3;
        info.height = 1 + item.index % 4;
        return info;
    };
    const std::array<int32_t, 6> vadar = {10, 20, 30, 40, 50, 60};
    for (int32_t featureLevel : {15, 20}) {
        // An empty input still gets here with an empty box, so the first byte is read only when
        // there is one.
        chaos::ChaosView view = chaos::classifyBox(box, cell, size ? data[0] % 20 : 0, featureLevel);
        if (view.kind != 0 && !chaos::isMixKind(view.kind) && view.kind != -2 && view.kind != -8 && view.kind != -24)
            std::abort();
        // Durability alone is the measure here, so the value passed on to the rates differs from
        // the one the cell callback gave.
        view.boxValue = chaos::boxValue(box, [](const Item& item) { return static_cast<int64_t>(item.durability); });
        // Uses default rates; whatever the text set in checkRates stays local to that function.
        const chaos::MixRates rates = chaos::mixRates(view, view.boxValue, vadar, 0, featureLevel, chaos::Rates{});
        if (rates.rate < 0 || rates.rate > 100 || rates.zen < 0) std::abort();
        // Starting from 0 makes a size that was never filled in fail the lower bound.
        int32_t width = 0, height = 0;
        view.resultSize(width, height);
        if (width < 1 || height < 1 || width > 5 || height > 4) std::abort();
    }
    return 0;
}
