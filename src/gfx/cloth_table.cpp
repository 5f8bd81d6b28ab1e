/*
 * Reads the cloth pieces of items from a tab-separated text file and hands them out by item.
 * loadClothTable splits the text into lines and cells, readClothPiece turns the cells of one row
 * into a ClothInstance, and the rows are grouped under their section and index. The result
 * replaces one shared table, which tablePiecesFor searches, so a load must succeed before a lookup
 * can find anything.
 */
#include "gfx/cloth_table.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "data/integers.h"
#include "data/read_file.h"
#include "data/tsv_tables.h"

namespace ovira::gfx {

// The table is created on first use and shared by reference, so a load or a clear changes what
// later lookups see.
std::map<std::pair<int, int>, std::vector<ClothTableEntry>>& clothTable() {
    static std::map<std::pair<int, int>, std::vector<ClothTableEntry>> table;
    return table;
}

void clearClothTable() { clothTable().clear(); }

// The views point into text, which must outlive them. Empty fields are kept: "a,,b" gives three
// and an empty text gives one, so column counts stay exact.
std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (true) {
        const size_t end = text.find(separator, pos);
        fields.push_back(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        if (end == std::string_view::npos) return fields;
        pos = end + 1;
    }
}

// Demands exactly count finite numbers with nothing after them. On failure, out may already hold
// the first few.
bool parseFloats(std::string_view text, size_t count, float* out) {
    const std::vector<std::string_view> parts = splitAt(text, ',');
    if (parts.size() != count) return false;
    for (size_t n = 0; n < count; ++n) {
        // strtof needs a terminated string, which a view into a longer text is not.
        const std::string part(parts[n]);
        if (part.empty()) return false;
        char* end = nullptr;
        out[n] = std::strtof(part.c_str(), &end);
        if (end != part.c_str() + part.size() || !std::isfinite(out[n])) return false;
    }
    return true;
}

bool loadClothTable(const std::string& path, std::string* error) {
    std::string text;
    if (!data::readText(path, text)) {
        if (error) *error = "nao abriu " + path;
        return false;
    }
    // Rows gather in a local table first, so a bad line leaves the shared table as it was.
    std::map<std::pair<int, int>, std::vector<ClothTableEntry>> table;
    for (const data::TsvLine& line : data::splitTsvLines(text, false)) {
        auto fail = [&](const char* message) {
            if (error) *error = path + ":" + std::to_string(line.number) + ": " + message;
            return false;
        };
        const std::vector<std::string_view> cells = splitAt(line.text, '\t');
        if (cells.size() != 19) return fail("esperava 19 colunas");
        ClothTableEntry row;
        for (size_t i = 0; i < cells.size(); ++i) row.cells[i] = std::string(cells[i]);
        const std::string& item = row.cells[0];
        const size_t slash = item.find('/');
        // Exactly one slash is accepted: "7/12" is section 7, index 12.
        if (slash == std::string::npos || item.find('/', slash + 1) != std::string::npos)
            return fail("item sem secao/indice");
        row.section = std::atoi(item.substr(0, slash).c_str());
        row.index = std::atoi(item.substr(slash + 1).c_str());
        if (const char* bad = readClothPiece(row)) return fail(bad);
        table[{row.section, row.index}].push_back(std::move(row));
    }
    clothTable() = std::move(table);
    return true;
}

namespace {

// A number that becomes an integer (a level, a bone): truncated, it must
// fit 32 bits, else the conversion would be undefined.
bool truncatesToInt32(float value, int32_t& out) {
    // The negated test also refuses NaN. The upper bound is excluded because 2147483648 is one
    // more than an int32_t holds.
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

// Returns null on success, else the name or fault of the rejected column for the error message.
// The piece is built aside and stored at the end, so a refused row keeps its former piece and
// level.
const char* readClothPiece(ClothTableEntry& row) {
    const auto& c = row.cells;
    ClothInstance p;
    p.bone = leadingInt(c[2]);
    float offsets[3];
    // Joining the cells lets one call check all three; a stray comma inside a cell raises the
    // count and fails the row.
    if (!parseFloats(c[3] + "," + c[4] + "," + c[5], 3, offsets)) return "offX/offA/offB";
    p.offX = offsets[0];
    p.offA = offsets[1];
    p.offB = offsets[2];
    p.nx = leadingInt(c[6]);
    p.ny = leadingInt(c[7]);
    if (p.nx < 2 || p.ny < 2) return "nx/ny abaixo de 2";
    if (p.nx > kClothGridMost || p.ny > kClothGridMost) return "nx/ny acima de 64";
    float size[2];
    if (!parseFloats(c[8] + "," + c[9], 2, size)) return "largura/altura";
    p.width = size[0];
    p.height = size[1];
    p.texture = c[10];
    p.backTexture = c[11];
    // Base 0 lets the prefix choose the base: 0x10 is 16, 010 is 8 and 10 is ten.
    p.flags = static_cast<uint32_t>(std::strtoul(c[12].c_str(), nullptr, 0));
    // Zero scales are refused because ClothSim::triangles divides by them.
    if (!parseFloats(c[13], 2, p.uvScale) || p.uvScale[0] == 0 || p.uvScale[1] == 0) return "uv_escala";
    if (!parseFloats(c[14], 2, p.uvOffset)) return "uv_desloc";
    if (!parseFloats(c[15], 2, p.lateral)) return "lateral";
    int32_t glowMinLevel = 0;
    if (c[16] != "-") {
        // The cell holds texture, speed, minimum, maximum and lowest level: "x,2,0.3,1,9" glows
        // with texture x from level 9 on.
        const size_t comma = c[16].find(',');
        float glow[4];
        if (comma == std::string::npos || !parseFloats(std::string_view(c[16]).substr(comma + 1), 4, glow) ||
            !truncatesToInt32(glow[3], glowMinLevel)) {
            return "brilho";
        }
        p.glowTexture = c[16].substr(0, comma);
        p.glowSpeed = glow[0];
        p.glowMin = glow[1];
        p.glowMax = glow[2];
    }
    if (c[17] != "-") {
        // Spheres are parted by semicolons and hold five numbers, the last being the bone; one bad
        // sphere, even an empty one after a trailing semicolon, rejects the row.
        for (const std::string_view part : splitAt(c[17], ';')) {
            float v[5];
            ClothSphere sphere;
            if (!parseFloats(part, 5, v) || !truncatesToInt32(v[4], sphere.bone)) return "esfera";
            sphere.a = v[0];
            sphere.b = v[1];
            sphere.c = v[2];
            sphere.radius = v[3];
            p.spheres.push_back(sphere);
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
    const auto found = clothTable().find({section, index});
    if (found == clothTable().end()) return pieces;
    for (const ClothTableEntry& row : found->second) {
        pieces.push_back(row.piece);
        // Clears the glow texture in the returned copy, not in the table, so a later call with a
        // higher level still gets it.
        if (level < row.glowMinLevel) pieces.back().glowTexture.clear();
    }
    return pieces;
}

}  // namespace ovira::gfx
