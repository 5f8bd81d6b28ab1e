// The models the demo's effects are drawn with, the skill-model table that
// names them by effect type, and the explosion's sound and picture sheet.
// Every shape is a handful of boxes of our own: rocks and shards, rings and
// columns of fire, cracks that glow in the ground, stars and the bursts of a
// blow.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content.h"
#include "models.h"
#include "support/sound_writer.h"

namespace ovira::demo_data {

namespace {

using V3 = std::array<float, 3>;

struct Box {
    const char* texture;  // below "Skill/"
    V3 centre;
    V3 half;
};

// One effect type and the model it is drawn with. The mesh of the first
// texture named comes first: the types that light one mesh light mesh 0.
struct EffectModel {
    int type;
    const char* path;
    std::vector<Box> boxes;
};

struct EffectTexture {
    const char* name;
    Rgba colour;
};

// The colours of the effect pictures. The falling stones are a violet
// slate that nothing else in the demo's world shows.
const EffectTexture kEffectTextures[] = {
    {"Lasca.tga", {150, 110, 60, 255}},    {"Ardosia.tga", {140, 80, 190, 255}},
    {"Chama.tga", {255, 150, 40, 255}},    {"Brasa.tga", {255, 110, 30, 255}},
    {"Lume.tga", {255, 230, 150, 255}},    {"Magma.tga", {255, 90, 20, 255}},
    {"Basalto.tga", {70, 60, 64, 255}},    {"Anel.tga", {120, 200, 255, 255}},
    {"Estrela.tga", {255, 240, 180, 255}},
};

// A ring of n boxes of half size h around the origin at radius r.
std::vector<Box> boxRing(const char* texture, int n, float r, V3 h) {
    std::vector<Box> boxes;
    for (int k = 0; k < n; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(n);
        boxes.push_back({texture, {r * std::cos(a), r * std::sin(a), 0}, h});
    }
    return boxes;
}

std::vector<Box> joined(std::vector<Box> a, const std::vector<Box>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<EffectModel>& effectModels() {
    static const std::vector<EffectModel> models = {
        // A chip of wood the sea throws up.
        {9, "Skill/Lasca.bmd", {{"Lasca.tga", {0, 0, 0}, {6, 14, 3}}}},
        // A falling fire: a stone in a glowing shell (the shell is lit).
        {194, "Skill/BolaFogo.bmd",
         {{"Ardosia.tga", {0, 0, 0}, {18, 18, 18}}, {"Chama.tga", {0, 0, 0}, {26, 26, 26}}}},
        // The stones that fall around a great blow, and their shards.
        {200, "Skill/Pedra01.bmd", {{"Ardosia.tga", {0, 0, 0}, {16, 13, 11}}, {"Ardosia.tga", {8, 6, 9}, {9, 9, 8}}}},
        {201, "Skill/Pedra02.bmd", {{"Ardosia.tga", {0, 0, 0}, {11, 18, 10}}, {"Ardosia.tga", {-6, 8, 7}, {8, 7, 7}}}},
        {202, "Skill/Estilhaco.bmd", {{"Brasa.tga", {0, 0, 0}, {6, 6, 6}}}},
        // The shade a wandering spirit leaves behind it each step: three
        // crossed plates of a soft spot, which darken what lies behind.
        {208, "Skill/Alma.bmd",
         {{"Sombra.jpg", {0, 0, 0}, {14, 14, 0.5f}}, {"Sombra.jpg", {0, 0, 0}, {14, 0.5f, 14}},
          {"Sombra.jpg", {0, 0, 0}, {0.5f, 14, 14}}}},
        // A ring of fire on the ground and a column rising from it.
        {203, "Skill/AnelFogo.bmd", boxRing("Chama.tga", 12, 120, {22, 22, 10})},
        {204, "Skill/ColunaFogo.bmd",
         {{"Chama.tga", {0, 0, 60}, {30, 30, 60}}, {"Chama.tga", {0, 0, 170}, {20, 20, 50}},
          {"Chama.tga", {0, 0, 250}, {10, 10, 30}}}},
        // The flash of a burst: three crossed bars.
        {244, "Skill/Explosao.bmd",
         {{"Lume.tga", {0, 0, 40}, {70, 8, 8}}, {"Lume.tga", {0, 0, 40}, {8, 70, 8}},
          {"Lume.tga", {0, 0, 40}, {8, 8, 70}}}},
        // The ground a fury blow breaks: craters with magma under their
        // slabs, flung blocks, cracks running out, dust and pebbles.
        {248, "Skill/Cratera01.bmd",
         joined({{"Magma.tga", {0, 0, 2}, {50, 50, 2}}}, boxRing("Basalto.tga", 8, 55, {16, 12, 8}))},
        {249, "Skill/Cratera02.bmd",
         joined({{"Magma.tga", {0, 0, 2}, {36, 36, 2}}}, boxRing("Basalto.tga", 6, 42, {14, 12, 10}))},
        {250, "Skill/Cratera03.bmd", boxRing("Basalto.tga", 10, 70, {18, 10, 5})},
        {251, "Skill/Bloco01.bmd", {{"Magma.tga", {0, 0, 1}, {22, 22, 1}}, {"Basalto.tga", {0, 0, 14}, {18, 14, 14}}}},
        {252, "Skill/Bloco02.bmd", {{"Magma.tga", {0, 0, 1}, {18, 26, 1}}, {"Basalto.tga", {0, 0, 12}, {14, 20, 12}}}},
        {253, "Skill/Bloco03.bmd", {{"Basalto.tga", {0, 0, 10}, {16, 16, 10}}}},
        {254, "Skill/Fenda01.bmd",
         {{"Magma.tga", {0, 0, 1}, {6, 50, 1}}, {"Basalto.tga", {12, 0, 4}, {5, 48, 4}},
          {"Basalto.tga", {-12, 0, 4}, {5, 48, 4}}}},
        {255, "Skill/Fenda02.bmd", {{"Magma.tga", {0, 0, 1}, {4, 44, 1}}, {"Basalto.tga", {9, 0, 3}, {4, 42, 3}}}},
        {256, "Skill/Poeira.bmd", {{"Basalto.tga", {0, 0, 0}, {30, 30, 14}}}},
        {257, "Skill/Seixo.bmd", {{"Basalto.tga", {0, 0, 0}, {9, 8, 7}}}},
        // The ring that rides on a shot (drawn 12 and 24 times its size).
        {258, "Skill/Anel.bmd", boxRing("Anel.tga", 8, 9, {2, 2, 1})},
        // Falling stars: a bright cross in a halo.
        {296, "Skill/Estrela01.bmd",
         {{"Estrela.tga", {0, 0, 0}, {30, 5, 5}}, {"Estrela.tga", {0, 0, 0}, {5, 30, 5}},
          {"Estrela.tga", {0, 0, 0}, {5, 5, 30}}}},
        {297, "Skill/Estrela02.bmd", {{"Estrela.tga", {0, 0, 0}, {22, 22, 6}}, {"Estrela.tga", {0, 0, 0}, {6, 6, 22}}}},
        // The horned boss's stomp: the boulder that darkens the ground while
        // the stones fall, its twin, and the burst they come out of.
        {314, "Skill/RochaChefe01.bmd",
         {{"Ardosia.tga", {0, 0, 40}, {60, 50, 40}}, {"Ardosia.tga", {20, 10, 90}, {30, 30, 20}}}},
        {315, "Skill/RochaChefe02.bmd", {{"Ardosia.tga", {0, 0, 30}, {45, 55, 30}}}},
        {316, "Skill/Estouro.bmd",
         {{"Ardosia.tga", {0, 0, 30}, {40, 8, 8}}, {"Ardosia.tga", {0, 0, 30}, {8, 40, 8}},
          {"Ardosia.tga", {0, 0, 30}, {8, 8, 40}}}},
    };
    return models;
}

// The explosion: a burst of noise that thins out over a third of a second.
std::vector<int16_t> explosion() {
    constexpr int kRate = 22050;
    const int count = kRate / 3;
    Noise noise(0xB00Bu);
    std::vector<int16_t> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float v = static_cast<float>(noise.jitter(1000)) / 1000.0f * std::exp(-9.0f * t) +
                        0.3f * std::sin(2 * 3.14159265f * 55.0f * t) * std::exp(-6.0f * t);
        out.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 28000.0f)));
    }
    return out;
}

// A soft spot: white in the middle, black at the rim.
std::vector<uint8_t> softSpot(int side) {
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(side * side * 4));
    const float c = (side - 1) * 0.5f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float g = std::max(0.0f, 1.0f - std::hypot(x - c, y - c) / (side * 0.5f));
            const auto v = static_cast<uint8_t>(255 * g * g);
            rgba.insert(rgba.end(), {v, v, v, 255});
        }
    }
    return rgba;
}

// The explosion's sheet: sixteen cells of 32 x 32 in four rows, read one
// after another as the explosion plays, each a glow that grows and dims.
std::vector<uint8_t> explosionSheet() {
    constexpr int kCell = 32, kSide = 4 * kCell;
    std::vector<uint8_t> rgba(static_cast<size_t>(kSide * kSide * 4), 0);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int frame = (y / kCell) * 4 + x / kCell;
            const float reach = 0.45f + 0.035f * static_cast<float>(frame);  // of the half cell
            const float strength = 1.0f - 0.055f * static_cast<float>(frame);
            const float cx = static_cast<float>(x % kCell) - (kCell - 1) * 0.5f;
            const float cy = static_cast<float>(y % kCell) - (kCell - 1) * 0.5f;
            const float r = std::hypot(cx, cy) / (kCell * 0.5f) / reach;
            const float g = std::max(0.0f, 1.0f - r) * strength;
            uint8_t* p = &rgba[static_cast<size_t>((y * kSide + x) * 4)];
            p[0] = static_cast<uint8_t>(255 * std::min(1.0f, g * 1.3f));
            p[1] = static_cast<uint8_t>(190 * g * g + 40 * g);
            p[2] = static_cast<uint8_t>(90 * g * g);
            p[3] = 255;
        }
    }
    return rgba;
}

}  // namespace

std::string skillModelTable() {
    std::string table = std::string("# effect\tmodel\n219\t") + kArrowModel + "\n";
    for (const EffectModel& m : effectModels()) table += std::to_string(m.type) + "\t" + m.path + "\n";
    return table;
}

void writeEffectModels(Output& out) {
    for (const EffectModel& m : effectModels()) {
        data::BmdModel model = rigidModel("Efeito");
        for (const Box& b : m.boxes) box(model, b.texture, 0, b.centre, b.half);
        out.data(m.path, bmd(model));
    }
    uint32_t seed = 0xEF00;
    for (const EffectTexture& t : kEffectTextures) {
        const std::string path = std::string("Skill/") + t.name;
        out.data(wrappedPath(path), wrappedPicture(path, 32, 32, clothPixels(32, t.colour, seed++)));
    }
    out.data(wrappedPath("Skill/Sombra.jpg"), wrappedPicture("Skill/Sombra.jpg", 32, 32, softSpot(32)));
    out.data("Sound/eExplosion.wav", ovira::test::wavFile16(explosion(), 1, 22050));
    const std::string sheet = "Effect/Explotion01.jpg";
    out.data(wrappedPath(sheet), wrappedPicture(sheet, 128, 128, explosionSheet()));
}

}  // namespace ovira::demo_data
