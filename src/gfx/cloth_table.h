// The process-wide cloth table of the later edition's armour items: the
// cloth pieces (capes, robes) an armour item adds to its wearer, read from
// item_cloths_y14.txt by the content catalog and asked by the scene filler.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gfx/scene/cloth_instance.h"

namespace ovira::gfx {

// One row of item_cloths_y14.txt: its 19 cells and the cloth piece they
// describe, with the item level from which its glow layer shows.
struct ClothTableEntry {
    int section = 0;
    int index = 0;
    std::array<std::string, 19> cells;
    ClothInstance piece;
    int glowMinLevel = 0;
};
// Reads the piece of a row from its cells; the message of the first bad
// field ("offX/offA/offB", "nx/ny abaixo de 2", "largura/altura",
// "uv_escala", "uv_desloc", "lateral", "brilho", "esfera", "filtro"), or
// nullptr.
const char* readClothPiece(ClothTableEntry& row);
// The pieces of an armour item at an item level, in file order; below the
// row's glow level a piece comes without its glow layer.
std::vector<ClothInstance> tablePiecesFor(int section, int index, int level);
// (section, index) -> the rows of that armour item, in file order.
std::map<std::pair<int, int>, std::vector<ClothTableEntry>>& clothTable();
void clearClothTable();
// "nao abriu <path>" when unreadable; "<path>:<line>: esperava 19 colunas",
// "...: item sem secao/indice" or the field's message for a bad row; the
// table stays as it was then.
bool loadClothTable(const std::string& path, std::string* error = nullptr);

// The fields of `text` between separators: every separator ends a field, so
// empty fields stay, also at the end.
std::vector<std::string_view> splitAt(std::string_view text, char separator);
// The parts of `text` between commas, each a whole, finite floating-point
// number; exactly `count` of them, none empty.
bool parseFloats(std::string_view text, size_t count, float* out);

}  // namespace ovira::gfx
