// The sample set's wings: four pairs of our own, one of each generation the
// wing glow knows (their item numbers fall in the generation ranges of group
// 12). Each pair is a membrane of thin panels spread across the back, under
// bright veins whose texture names carry the R letter: the veins are drawn
// additively and pulse with the wing light, the membrane takes the wing aura
// and sheds feathers from its tips.
#include "data/bmd.h"
#include "models.h"

namespace ovira::demo_data {

namespace {

struct WingKind {
    int code;           // group 12 x 32 + index
    const char* name;   // Windows-1252 bytes
    const char* stem;   // of the model and texture names
    Rgba membrane;
    Rgba veins;
    float span;         // how far each wing reaches out from the spine
};

constexpr WingKind kWings[] = {
    {384, "Asas de Garoa", "Garoa", {150, 190, 230, 255}, {215, 235, 255, 255}, 52},       // 12/0: generation 1
    {387, "Asas de Vitral", "Vitral", {80, 190, 120, 255}, {200, 255, 215, 255}, 60},      // 12/3: generation 2
    {411, "Asas de \xC2mbar", "Ambar", {220, 150, 50, 255}, {255, 225, 160, 255}, 68},     // 12/27: generation 3
    {413, "Asas de Aurora", "Aurora", {160, 80, 220, 255}, {235, 200, 255, 255}, 76},      // 12/29: generation 4
};

std::string modelPath(const WingKind& w) { return std::string("Item/Asas") + w.stem + ".bmd"; }

// The wings hang on the back bone, which looks where the body faces (+x):
// the panels stand a little behind it (-x) and spread along y, the veins lie
// on their back faces, where a camera behind the wearer sees them.
ovira::data::BmdModel wingModel(const WingKind& w) {
    ovira::data::BmdModel m = rigidModel(w.name);
    const std::string membrane = std::string("AsaPena") + w.stem + ".tga";
    const std::string veins = std::string("AsaVeio") + w.stem + "_R.tga";
    const float s = w.span;
    // The veins are mesh 0: the item glow rule makes the first mesh of some
    // wing models bright, and that is the veins here too.
    for (const float side : {-1.0f, 1.0f}) {
        box(m, veins, 0, {-4.5f, side * (8 + s / 2), 42}, {0.8f, s / 2, 1.5f});
        box(m, veins, 0, {-4.5f, side * (8 + s * 0.45f), 16}, {0.8f, 1.5f, 26});
        box(m, veins, 0, {-4.5f, side * (8 + s * 0.9f), 26}, {0.8f, 1.5f, 14});
    }
    for (const float side : {-1.0f, 1.0f}) {
        box(m, membrane, 0, {-3, side * (8 + s / 2), 22}, {1, s / 2, 22});
        box(m, membrane, 0, {-3, side * (8 + s * 0.35f), -12}, {1, s * 0.35f, 12});
    }
    return m;
}

}  // namespace

const std::vector<SampleItem>& sampleWings() {
    static const std::vector<SampleItem> wings = [] {
        std::vector<SampleItem> out;
        int generation = 1;
        for (const WingKind& w : kWings) {
            SampleItem item;
            item.code = w.code;
            item.name = w.name;
            item.path = modelPath(w);
            item.slot = kWingSlot;
            item.width = 3;
            item.height = 2;
            item.defense = 8 + 6 * generation;
            item.price = 2500 * generation;
            out.push_back(item);
            ++generation;
        }
        return out;
    }();
    return wings;
}

void writeWings(Output& out) {
    uint32_t seed = 400;
    for (const WingKind& w : kWings) {
        texture(out, std::string("Item/AsaPena") + w.stem + ".tga", w.membrane, seed++);
        texture(out, std::string("Item/AsaVeio") + w.stem + "_R.tga", w.veins, seed++);
        out.data(modelPath(w), bmd(wingModel(w)));
    }
}

}  // namespace ovira::demo_data
