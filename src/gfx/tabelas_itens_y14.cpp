/*
 * Keeps two process-wide lookup tables, filled from tab-separated text, and answers small fixed
 * questions about items and models. Text passes through one line reader into a row parser: mesh
 * rows are stored as they are read, while cloth rows gather in a local map that replaces the
 * shared one after the whole text has passed. Lookups see whatever is stored at that moment, so
 * loading has to come first, and the table functions take no lock. catalogServices packs the
 * functions into one record for the catalog to call.
 */
#include "gfx/tabelas_itens_y14.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "data/inteiros.h"
#include "data/pacote.h"
#include "data/texto.h"
#include "gfx/render/mesh_states.h"
#include "data/tabelas_tsv.h"

namespace ovira::gfx {

namespace {

// Leaves `text` as it was when the file does not open, so callers report the failure without
// looking at it.
bool readText(const std::string& path, std::string& text) {
    qo::pacote::Arquivo file(path);
    if (!file.good()) return false;
    text = file.str();
    return true;
}

// Lines with their numbers; one trailing CR dropped; empty and "#" lines
// left out.
template <typename Fn>
bool eachLine(std::string_view text, Fn&& fn) {
    // The first false from `fn` ends the walk and becomes the result, which is how a bad row stops
    // a load. A text with no usable lines counts as success.
    for (const data::TsvLine& line : data::splitTsvLines(text, false))
        if (!fn(line.number, line.text)) return false;
    return true;
}

}  // namespace

std::string itemMeshKey(std::string_view modelPath) {
    const size_t slash = modelPath.find_last_of("/\\");
    // Two models with the same file name in different folders share one key, and so one row.
    return lowerAscii(slash == std::string_view::npos ? modelPath : modelPath.substr(slash + 1));
}

std::map<std::string, std::string>& itemMeshTable() {
    static std::map<std::string, std::string> table;
    return table;
}

void clearMeshModeTable() { itemMeshTable().clear(); }

void addItemMeshRow(std::string_view name, std::string_view letters) {
    std::string kept;
    for (char c : letters)
        if (c == 'a' || c == 'h' || c == 'n') kept.push_back(c);
    // Letters are read in pairs, one pair per mesh. "a-n" filters down to "an" and is stored for
    // one mesh; "ahn" has three letters and is dropped, which leaves an earlier row for that model
    // in place.
    if (kept.empty() || kept.size() % 2 != 0) return;
    itemMeshTable()[itemMeshKey(name)] = kept;
}

bool hasItemMeshRow(std::string_view modelPath) { return itemMeshTable().count(itemMeshKey(modelPath)) != 0; }

int itemMeshModeAt(std::string_view modelPath, std::string_view textureName, int mesh, int brightMesh, int level) {
    if (level <= 10) {
        const auto& table = itemMeshTable();
        auto row = table.find(itemMeshKey(modelPath));
        if (row != table.end()) {
            bool everyMeshHidden = true;
            // Even positions hold the looks below level 11. With "hahn" both are h, so level 5 is
            // passed on as 11; with "hann" they are h and n, so it stays 5. addItemMeshRow refuses
            // empty rows, so a true result does not come from a loop that never ran.
            for (size_t i = 0; i < row->second.size(); i += 2) everyMeshHidden = everyMeshHidden && row->second[i] == 'h';
            if (everyMeshHidden) level = 11;
        }
    }
    return itemMeshCode(modelPath, textureName, mesh, brightMesh, level);
}

bool loadItemMeshes(const std::string& path, std::string* error) {
    std::string text;
    if (!readText(path, text)) {
        if (error) *error = "sem " + path;
        return false;
    }
    // Nothing is cleared first: new rows go over those already present, so a reload that must lose
    // old rows calls clearMeshModeTable beforehand.
    return readItemMeshes(text, path, error);
}

bool readItemMeshes(std::string_view text, const std::string& path, std::string* error) {
    return eachLine(text, [&](int number, std::string_view line) {
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            if (error) *error = path + ":" + std::to_string(number) + ": linha sem malhas";
            return false;
        }
        std::string_view rest = line.substr(tab + 1);
        // The letters end at the second tab and later columns are ignored. Letters that
        // addItemMeshRow refuses are passed over without an error.
        addItemMeshRow(line.substr(0, tab), rest.substr(0, rest.find('\t')));
        return true;
    });
}

std::map<std::pair<int, int>, std::vector<ItemClothRow>>& itemClothTable() {
    static std::map<std::pair<int, int>, std::vector<ItemClothRow>> table;
    return table;
}

void clearItemClothTable() { itemClothTable().clear(); }

bool readItemClothTable(const std::string& path, std::string* error) {
    std::string text;
    if (!readText(path, text)) {
        if (error) *error = "nao abriu " + path;
        return false;
    }
    // Rows gather here and reach the shared table after the last line has passed, so a bad line
    // halfway leaves the old contents whole.
    std::map<std::pair<int, int>, std::vector<ItemClothRow>> table;
    bool ok = eachLine(text, [&](int number, std::string_view line) {
        auto fail = [&](const char* message) {
            if (error) *error = path + ":" + std::to_string(number) + ": " + message;
            return false;
        };
        ItemClothRow row;
        size_t count = 0, pos = 0;
        while (true) {
            size_t tab = line.find('\t', pos);
            std::string_view cell = line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos);
            // Cells past the array are counted but not stored, so a line with too many columns
            // fails the count below instead of writing out of bounds.
            if (count < row.cells.size()) row.cells[count] = std::string(cell);
            ++count;
            if (tab == std::string_view::npos) break;
            pos = tab + 1;
        }
        if (count != 19) return fail("esperava 19 colunas");
        const std::string& item = row.cells[0];
        size_t slash = item.find('/');
        // Exactly one slash is accepted: "7/12" becomes section 7, index 12, while "7" and "7/1/2"
        // are refused.
        if (slash == std::string::npos || item.find('/', slash + 1) != std::string::npos)
            return fail("item sem secao/indice");
        row.section = std::atoi(item.substr(0, slash).c_str());
        row.index = std::atoi(item.substr(slash + 1).c_str());
        if (const char* bad = readClothPiece(row)) return fail(bad);
        table[{row.section, row.index}].push_back(std::move(row));
        return true;
    });
    if (!ok) return false;
    // This replaces the old rows instead of merging with them. References into the previous
    // contents do not outlive it.
    itemClothTable() = std::move(table);
    return true;
}

namespace {

// The parts of `text` between commas, each a whole, finite floating-point
// number; exactly `count` of them, none empty.
bool floatList(std::string_view text, size_t count, float* out) {
    size_t n = 0;
    size_t pos = 0;
    while (true) {
        const size_t comma = text.find(',', pos);
        const std::string part(text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
        // The count is tested before the write, so a longer list cannot run past `out`. A trailing
        // comma leaves an empty last part and fails: "1,2," is refused for a count of 2.
        if (part.empty() || n == count) return false;
        char* end = nullptr;
        out[n++] = std::strtof(part.c_str(), &end);
        // The end pointer rejects trailing text such as "1.5x", and the finite test rejects "nan"
        // and overflowing values such as "1e50". On failure `out` may be partly written.
        if (end != part.c_str() + part.size() || !std::isfinite(out[n - 1])) return false;
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    return n == count;
}

// A number that becomes an integer (a level, a bone): truncated, it must
// fit 32 bits, else the conversion would be undefined.
bool truncatesToInt32(float value, int32_t& out) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // upper bound is exclusive because 2147483648 itself does not fit; 11.9 passes and becomes 11.
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) return false;
    out = static_cast<int32_t>(value);
    return true;
}

// The leading decimal number of a cell, 0 when there is none.
int leadingInt(std::string_view text) {
    size_t pos = 0;
    int32_t value = 0;
    return scanInt32(text, pos, value) ? value : 0;
}

}  // namespace

const char* readClothPiece(ItemClothRow& row) {
    const auto& c = row.cells;
    // The piece is built apart and moved into the row at the end, so a bad field leaves the row's
    // piece and glow level unchanged.
    ClothInstance p;
    p.bone = leadingInt(c[2]);
    float offsets[3];
    // Joining the cells with commas lets one call check all three. An empty cell, or one with a
    // comma of its own, breaks the count and is refused.
    if (!floatList(c[3] + "," + c[4] + "," + c[5], 3, offsets)) return "offX/offA/offB";
    p.offX = offsets[0];
    p.offA = offsets[1];
    p.offB = offsets[2];
    p.nx = leadingInt(c[6]);
    p.ny = leadingInt(c[7]);
    if (p.nx < 2 || p.ny < 2) return "nx/ny abaixo de 2";
    if (p.nx > kClothGridMost || p.ny > kClothGridMost) return "nx/ny acima de 64";
    float size[2];
    if (!floatList(c[8] + "," + c[9], 2, size)) return "largura/altura";
    p.width = size[0];
    p.height = size[1];
    p.texture = c[10];
    p.backTexture = c[11];
    // Base 0 lets the prefix choose the notation: "16", "0x10" and "020" all give 16. A cell
    // without a number gives 0.
    p.flags = static_cast<uint32_t>(std::strtoul(c[12].c_str(), nullptr, 0));
    if (!floatList(c[13], 2, p.uvScale) || p.uvScale[0] == 0 || p.uvScale[1] == 0) return "uv_escala";
    if (!floatList(c[14], 2, p.uvOffset)) return "uv_desloc";
    if (!floatList(c[15], 2, p.lateral)) return "lateral";
    int32_t glowMinLevel = 0;
    if (c[16] != "-") {
        const size_t comma = c[16].find(',');
        float glow[4];
        // The cell is a texture name followed by four numbers. "glow.jpg,1,0.2,0.8,13" gives speed
        // 1, range 0.2 to 0.8 and level 13; "-" means no glow, with the level left at 0.
        if (comma == std::string::npos || !floatList(std::string_view(c[16]).substr(comma + 1), 4, glow) ||
            !truncatesToInt32(glow[3], glowMinLevel)) {
            return "brilho";
        }
        p.glowTexture = c[16].substr(0, comma);
        p.glowSpeed = glow[0];
        p.glowMin = glow[1];
        p.glowMax = glow[2];
    }
    if (c[17] != "-") {
        std::string_view spheres = c[17];
        while (true) {
            const size_t semicolon = spheres.find(';');
            float v[5];
            ClothSphere sphere;
            // Each group holds three coordinates, a radius and a bone, and groups are parted by
            // semicolons. A semicolon at the end leaves an empty group, which is refused.
            if (!floatList(spheres.substr(0, semicolon), 5, v) || !truncatesToInt32(v[4], sphere.bone)) return "esfera";
            sphere.a = v[0];
            sphere.b = v[1];
            sphere.c = v[2];
            sphere.radius = v[3];
            p.spheres.push_back(sphere);
            if (semicolon == std::string_view::npos) break;
            spheres.remove_prefix(semicolon + 1);
        }
    }
    if (c[18] == "linear") p.linearFilter = true;
    else if (c[18] != "nearest") return "filtro";
    row.piece = std::move(p);
    row.glowMinLevel = glowMinLevel;
    return nullptr;
}

std::vector<ClothInstance> tablePiecesFor(int section, int index, int level) {
    std::vector<ClothInstance> pieces;
    const auto found = itemClothTable().find({section, index});
    if (found == itemClothTable().end()) return pieces;
    for (const ItemClothRow& row : found->second) {
        pieces.push_back(row.piece);
        // The glow is removed from the copy, so the stored row keeps it for higher levels. With a
        // glow level of 13, level 12 loses the layer and 13 keeps it.
        if (level < row.glowMinLevel) pieces.back().glowTexture.clear();
    }
    return pieces;
}

namespace weaponaura {

int geracaoDaAsa(int group, int index) {
    // Both ends are included. The ranges below do not overlap, so their order does not matter, and
    // gaps such as 153, 179 and 426 fall through to 0.
    auto in = [index](int a, int b) { return index >= a && index <= b; };
    if (group == 13) return index == 30 ? 2 : 0;
    if (group != 12) return 0;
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
    // The fallback is written first and replaced on a match. Models 319 and 349 need rows because
    // they use the same two bones with the hands exchanged.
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

bool isDeziveModel(int itemCode) { return itemCode == ovira::client::kDezivePetCode; }

ovira::client::CatalogServices catalogServices() {
    ovira::client::CatalogServices services;
    services.clearItemMeshTable = clearMeshModeTable;
    services.readItemMeshTable = loadItemMeshes;
    services.clearItemClothTable = clearItemClothTable;
    services.readItemClothTable = readItemClothTable;
    // Counted at call time, so the number follows later loads. The cloth count below is of
    // distinct items, not rows: an item with three pieces counts once.
    services.itemMeshRows = [] { return itemMeshTable().size(); };
    services.itemClothItems = [] { return itemClothTable().size(); };
    services.wingGeneration = weaponaura::geracaoDaAsa;
    services.trailBones = [](int model) {
        int bones[2];
        trailBones(model, bones);
        return std::pair<int, int>(bones[0], bones[1]);
    };
    return services;
}

}  // namespace ovira::gfx
