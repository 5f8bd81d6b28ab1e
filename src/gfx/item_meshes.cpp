/*
 * Holds, in one map shared by the whole process, the letters that say how each mesh of an item
 * model is drawn. Text flows from loadItemMeshes through readItemMeshes to addItemMeshRow, which
 * filters and stores it; itemMeshModeAt reads it back to adjust the level before itemMeshCode
 * decides. Loading adds to what is there, so clearMeshModeTable has to run first when old rows
 * should go.
 */
#include "gfx/item_meshes.h"

#include "data/read_file.h"
#include "data/tsv_tables.h"
#include "data/text.h"
#include "gfx/render/mesh_states.h"

namespace ovira::gfx {

std::string itemMeshKey(std::string_view modelPath) {
    const size_t slash = modelPath.find_last_of("/\\");
    return toLower(slash == std::string_view::npos ? modelPath : modelPath.substr(slash + 1));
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
    // Two letters make one mesh, so the count is tested after filtering: "a-h" is kept as "ah",
    // while "ahn" is dropped and leaves an earlier row for the model as it was.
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
            // Even positions hold the looks below level 11. "hnha" hides both meshes there, so
            // level 3 is raised to 11; "hnna" shows its second mesh and stays at 3.
            for (size_t i = 0; i < row->second.size(); i += 2) everyMeshHidden = everyMeshHidden && row->second[i] == 'h';
            if (everyMeshHidden) level = 11;
        }
    }
    return itemMeshCode(modelPath, textureName, mesh, brightMesh, level);
}

bool loadItemMeshes(const std::string& path, std::string* error) {
    std::string text;
    if (!data::readText(path, text)) {
        if (error) *error = "sem " + path;
        return false;
    }
    return readItemMeshes(text, path, error);
}

bool readItemMeshes(std::string_view text, const std::string& path, std::string* error) {
    for (const data::TsvLine& line : data::splitTsvLines(text, false)) {
        const size_t tab = line.text.find('\t');
        if (tab == std::string_view::npos) {
            if (error) *error = path + ":" + std::to_string(line.number) + ": linha sem malhas";
            return false;
        }
        const std::string_view rest = line.text.substr(tab + 1);
        // Without a second tab, find gives npos and substr takes the whole rest; further columns
        // are ignored.
        addItemMeshRow(line.text.substr(0, tab), rest.substr(0, rest.find('\t')));
    }
    return true;
}

}  // namespace ovira::gfx
