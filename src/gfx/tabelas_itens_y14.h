// Render-side tables and pure rules that the content catalog feeds or asks:
// the process-wide item mesh and item cloth tables of the later edition's
// items, the wing generation of wing items, the weapon bones of actor models
// and the Dezive pet code. No GL here; the renderer consults the tables.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/aparencia.h"
#include "data/registros_catalogo.h"
#include "gfx/scene/cloth_instance.h"

namespace ovira::gfx {

// Key of the mesh table: the model's file name (after the last "/" or "\")
// lower-cased, so a row matches whatever folder and spelling the model file
// is found under.
std::string itemMeshKey(std::string_view modelPath);

// Model key -> per-mesh letters, two per mesh in mesh order: the mesh's look
// below item level 11, then from level 11 on (a additive, h hidden,
// n normal).
std::map<std::string, std::string>& itemMeshTable();
// Empties the table of per-model mesh modes; the content loader calls it
// before it reads the table again.
void clearMeshModeTable();
// Keeps only a, h and n of the letters; an empty or odd result is ignored.
// A later row for the same model replaces the earlier one.
void addItemMeshRow(std::string_view name, std::string_view letters);
bool hasItemMeshRow(std::string_view modelPath);
// "sem <path>" when unreadable; "<path>:<line>: linha sem malhas" for a line
// without a tab (the rows before it stay).
bool loadItemMeshes(const std::string& path, std::string* error = nullptr);
// The same over a text already read; `path` only names it in the message.
bool readItemMeshes(std::string_view text, const std::string& path, std::string* error);
// How a mesh of an item model is drawn at an item level: 0 normal,
// 1 additive, 2 bright by its texture name, 3 hidden. A model whose every
// mesh hides below level 11 shows its level-11 look at every level.
int itemMeshModeAt(std::string_view modelPath, std::string_view textureName, int mesh, int brightMesh, int level);

// One row of item_cloths_y14.txt: its 19 cells and the cloth piece they
// describe, with the item level from which its glow layer shows.
struct ItemClothRow {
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
const char* readClothPiece(ItemClothRow& row);
// The pieces of an armour item at an item level, in file order; below the
// row's glow level a piece comes without its glow layer.
std::vector<ClothInstance> tablePiecesFor(int section, int index, int level);
// (section, index) -> the rows of that armour item, in file order.
std::map<std::pair<int, int>, std::vector<ItemClothRow>>& itemClothTable();
void clearItemClothTable();
// "nao abriu <path>" when unreadable; "<path>:<line>: esperava 19 colunas",
// "...: item sem secao/indice" or the field's message for a bad row; the
// table stays as it was then.
bool readItemClothTable(const std::string& path, std::string* error);

namespace weaponaura {
// 0 (not wings) to 4.
int geracaoDaAsa(int group, int index);
}  // namespace weaponaura
// The right- and left-hand weapon bones of a classic model number; (33, 42)
// when the model is not listed.
void trailBones(int modelNumber, int out[2]);
bool isDeziveModel(int itemCode);

// The catalog's render services filled with the functions above; the shell
// hands them to the catalog before loading it.
ovira::client::CatalogServices catalogServices();

}  // namespace ovira::gfx
