/*
 * Fills a ContentCatalog from the tab-separated text tables of one folder. loadContentCatalog
 * reads them in a fixed order, because later tables replace or complete entries of earlier ones,
 * and adds a line to the report for what it read. The actor and slot model tables are required.
 * Some tables land outside the catalog, in the NPC class and pet tables and behind c.services,
 * whose functions must be set before the call. When a load fails, what was read up to then stays
 * in the catalog.
 */
#include "data/content_catalog.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "data/read_file.h"
#include "data/pacote.h"
#include "data/pets.h"
#include "plataforma/ascii.h"
#include "data/integers.h"

namespace ovira::client {

namespace {

// Like atol: blanks, sign, digits; 0 when there are none. Saturates
// instead of the undefined overflow of the C function.
int32_t readLong(const std::string& text) {
    size_t pos = 0;
    int64_t value = 0;
    // A failed scan becomes 0, so the result alone cannot tell "abc" from "0"; startsWithNumber
    // makes that difference.
    if (!scanInt(text, pos, INT32_MIN, INT32_MAX, IntOverflow::Saturate, value)) return 0;
    return static_cast<int32_t>(value);
}

// Text without a number gives 0, and anything after the number is ignored: "1.5x" is 1.5. strtod
// follows the C locale, so the decimal point depends on it.
float readFloat(const std::string& text) { return static_cast<float>(std::strtod(text.c_str(), nullptr)); }

// The result is false so that a caller can report and leave in one return statement. error may be
// null.
bool missing(std::string* error, const std::string& folder, const char* name) {
    if (error) *error = "missing " + folder + "/" + name;
    return false;
}


}  // namespace

// Starts with one empty field, so the result has at least one and f[0] can be read without a
// check. Empty fields keep their place: "a", tab, tab, "b" gives three fields.
std::vector<std::string> splitTabFields(std::string_view line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\r') continue;
        if (c == '\t') fields.emplace_back();
        else fields.back().push_back(c);
    }
    return fields;
}

std::vector<std::vector<std::string>> readTextLines(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    // The fields drop every CR themselves; a line of a lone CR is a row.
    for (const std::string_view line : splitLines(text, false)) {
        // A '#' makes a comment only as the first character of the line. The test for an empty
        // line must come first, since line[0] needs a character.
        if (line.empty() || line[0] == '#') continue;
        rows.push_back(splitTabFields(line));
    }
    return rows;
}

// The pointer leads into the catalog's own table and is null for an unknown id; loading another
// row with that id changes the model behind it.
const ActorModel* ContentCatalog::findActorModel(int32_t id) const {
    auto found = actorModels.find(id);
    return found != actorModels.end() ? &found->second : nullptr;
}

// Returns a copy; an unknown id and an entry with an empty path both give an empty string.
std::string ContentCatalog::modelPath(int32_t id) const {
    auto found = modelTable.find(id);
    return found != modelTable.end() ? found->second : std::string();
}

// path and second are left untouched when the number is unknown.
bool ContentCatalog::skillModel(int32_t number, std::string& path, std::string& second) const {
    auto found = skillModels.find(number);
    if (found == skillModels.end()) return false;
    path = found->second.first;
    second = found->second.second;
    return true;
}

const ItemIdEntry* ContentCatalog::findItemIdEntry(int32_t code) const {
    auto found = itemIds.find(code);
    return found != itemIds.end() ? &found->second : nullptr;
}

// A record replaces the whole entry with the same code; entries with other codes stay.
void ContentCatalog::mergeItemIds(const std::map<int32_t, ItemIdEntry>& records) {
    for (const auto& [code, record] : records) itemIds[code] = record;
}

namespace {

// Whether a field reads as a whole number as readLong takes it: blanks, a
// sign and at least one digit first.
bool startsWithNumber(const std::string& field) {
    // Looks only at the start of the field, as readLong does: " -12x" counts as a number, "-" and
    // "x12" do not.
    size_t at = field.find_first_not_of(" \t");
    if (at == std::string::npos) return false;
    if (field[at] == '+' || field[at] == '-') ++at;
    return at < field.size() && field[at] >= '0' && field[at] <= '9';
}

// The rows of the actor table. Every monster and NPC takes its model here: a
// row that cannot be a model (a line split by blanks instead of tabs, an id
// that is no number) is still skipped, but said in the catalog's warnings,
// so a damaged file does not make them vanish without a word.
void readActorModels(ContentCatalog& c, std::string_view text) {
    int lineNumber = 0;
    for (const std::string_view line : splitLines(text, false)) {
        // Counted before the comment and blank lines are passed over, so the number in a warning
        // is the line's place in the file. That is why this loop does not use readTextLines.
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = splitTabFields(line);
        const std::string where = "actor_models.txt linha " + std::to_string(lineNumber) + ": ";
        if (f.size() < 4) {
            c.warnings.push_back(where + std::to_string(f.size()) +
                                 " campo(s) separados por tab, s\xC3\xA3o precisos 4; linha ignorada");
            continue;
        }
        if (!startsWithNumber(f[0]) || !startsWithNumber(f[3])) {
            c.warnings.push_back(where + "id ou modelo cl\xC3\xA1ssico n\xC3\xA3o \xC3\xA9 n\xC3\xBAmero");
        }
        ActorModel m;
        m.id = readLong(f[0]);
        // "-" stands for no path, so that the column is not left blank.
        m.path = f[1] == "-" ? std::string() : f[1];
        m.scale = readFloat(f[2]);
        m.classicModel = readLong(f[3]);
        if (f.size() >= 5) {
            const std::string& options = f[4];
            m.playerLike = options.find("player-like") != std::string::npos;
            const size_t parts = options.find("parts=");
            if (parts != std::string::npos) {
                std::string piece;
                // Goes one step past the end, where a made-up comma stores the last piece:
                // "parts=a,b" gives "a" and "b". Empty pieces are dropped.
                for (size_t i = parts + 6; i <= options.size(); ++i) {
                    const char ch = i < options.size() ? options[i] : ',';
                    if (ch == ',' || isSpaceOrTab(ch)) {
                        if (!piece.empty()) m.parts.push_back(piece);
                        piece.clear();
                    } else {
                        piece.push_back(ch);
                    }
                }
            }
            m.parseOptions(options);
        }
        c.actorModels[m.id] = std::move(m);
    }
}

// Reads the extension rows, which need three fields instead of four and give no warnings. The
// fourth field is not read, but options are still looked for in the fifth. A row replaces the
// whole model of the same id, so nothing of the base row remains. The result counts accepted rows,
// repeated ids included.
size_t readActorModelsExt(ContentCatalog& c, std::string_view text) {
    size_t rows = 0;
    for (const auto& f : readTextLines(text)) {
        if (f.size() < 3) continue;
        ++rows;
        ActorModel m;
        m.id = readLong(f[0]);
        m.path = f[1] == "-" ? std::string() : f[1];
        m.scale = readFloat(f[2]);
        m.fromExtension = 1;
        if (f.size() >= 5) {
            m.playerLike = f[4].find("player-like") != std::string::npos;
            m.parseOptions(f[4]);
        }
        c.actorModels[m.id] = std::move(m);
    }
    return rows;
}

size_t readItemIds(ContentCatalog& c, std::string_view text) {
    size_t rows = 0;
    for (const auto& f : readTextLines(text)) {
        if (f.size() < 4) continue;
        ItemIdEntry e;
        e.code = readLong(f[0]);
        // Skips negative codes before the row is counted. A code that is no number reads as 0 and
        // passes.
        if (e.code < 0) continue;
        ++rows;
        e.group = readLong(f[1]);
        e.index = readLong(f[2]);
        e.modelPath = f[3] == "-" ? std::string() : f[3];
        if (f.size() >= 6) {
            e.width = readLong(f[4]);
            e.height = readLong(f[5]);
            // Anything below 2, whether zero, negative or unreadable, becomes 1, so a size read
            // here is at least one cell. Rows with fewer than six fields keep the defaults of
            // ItemIdEntry.
            if (e.width < 2) e.width = 1;
            if (e.height < 2) e.height = 1;
        }
        if (f.size() >= 7) e.bowKind = readLong(f[6]);
        c.itemIds[e.code] = std::move(e);
    }
    return rows;
}

// One line of the load report.
void reportRead(ContentCatalog& c, const char* file, size_t count, const char* what) {
    c.report.push_back(std::string(file) + ": " + std::to_string(count) + " " + what);
}

// The extension statistics are optional: a text that does not parse is
// neither reported nor a reason to stop the load, and gets no count line.
void readExtItemStats(ContentCatalog& c, std::string_view text) {
    if (!c.itemStatsExt.parse(text, nullptr)) return;
    const ovira::data::ItemStatsExt& ext = c.itemStatsExt;
    c.report.push_back("item_stats_ext.txt: " + std::to_string(ext.items.size()) + " itens, " +
                       std::to_string(ext.sets.size()) + " conjuntos, " + std::to_string(ext.setTypes.size()) +
                       " tipos de conjunto");
}

}  // namespace

bool loadContentCatalog(ContentCatalog& c, const std::string& folder, std::string* error) {
    // Without the renderer's services the mesh and cloth tables would be
    // skipped and the model sets built without wing generations or weapon
    // bones, all without a word; refuse before anything is read.
    const CatalogServices& services = c.services;
    if (!services.clearItemMeshTable || !services.readItemMeshTable || !services.clearItemClothTable ||
        !services.readItemClothTable || !services.itemMeshRows || !services.itemClothItems ||
        !services.wingGeneration || !services.trailBones) {
        if (error) *error = "renderer services not set (ovira::gfx::catalogServices)";
        return false;
    }
    const auto file = [&folder](const char* name) { return folder + "/" + name; };
    std::string text;

    if (!data::readText(file("actor_models.txt"), text)) return missing(error, folder, "actor_models.txt");
    readActorModels(c, text);
    // Tested before the extension table is read, whose rows would otherwise hide that the base
    // table gave nothing.
    if (c.actorModels.empty()) {
        // No monster or NPC could be shown: the file is damaged, not short.
        if (error) *error = folder + "/actor_models.txt sem nenhum modelo v\xC3\xA1lido";
        return false;
    }
    reportRead(c, "actor_models.txt", c.actorModels.size(), "modelos");

    if (!data::readText(file("slot_models.txt"), text)) return missing(error, folder, "slot_models.txt");
    // Where an id is repeated in this file, the last row wins.
    for (const auto& f : readTextLines(text))
        if (f.size() >= 2) c.modelTable[readLong(f[0])] = f[1];
    reportRead(c, "slot_models.txt", c.modelTable.size(), "modelos");

    // Optional: without the file the load goes on and the report has no line for it.
    if (data::readText(file("skill_models.txt"), text)) {
        for (const auto& f : readTextLines(text))
            if (f.size() >= 2) c.skillModels[readLong(f[0])] = {f[1], f.size() >= 3 ? f[2] : std::string()};
        reportRead(c, "skill_models.txt", c.skillModels.size(), "modelos");
    }

    // Called whether or not the file is there, and a false result ends the load; the check for the
    // file below decides only about the report line.
    if (!readNpcClasses(file("npc_classes_ext.txt"), error)) return false;
    if (qo::pacote::existe(file("npc_classes_ext.txt")))
        reportRead(c, "npc_classes_ext.txt", npcClassTable().size(), "classes");

    // Has to follow actor_models.txt, as its rows are meant to win over base rows with the same
    // id.
    if (data::readText(file("actor_models_ext.txt"), text))
        reportRead(c, "actor_models_ext.txt", readActorModelsExt(c, text), "modelos");
    if (data::readText(file("item_ids_ext.txt"), text)) reportRead(c, "item_ids_ext.txt", readItemIds(c, text), "itens");

    // Both tables are cleared before the files are looked for, so a folder without them does not
    // keep the rows of an earlier load.
    services.clearItemMeshTable();
    services.clearItemClothTable();
    if (qo::pacote::existe(file("item_cloths_y14.txt"))) {
        // The file may be absent, but once present it must read well: a failure here ends the
        // load, unlike a bad item_stats_ext.txt. The mesh, glow and monster effect tables follow
        // the same rule.
        if (!services.readItemClothTable(file("item_cloths_y14.txt"), error)) return false;
        reportRead(c, "item_cloths_y14.txt", services.itemClothItems(), "itens");
    }
    if (qo::pacote::existe(file("item_meshes_y14.txt"))) {
        if (!services.readItemMeshTable(file("item_meshes_y14.txt"), error)) return false;
        reportRead(c, "item_meshes_y14.txt", services.itemMeshRows(), "modelos");
    }

    if (data::readText(file("item_stats_ext.txt"), text)) readExtItemStats(c, text);

    if (!loadPetTable(file("pets_y14.txt"), error)) return false;
    if (qo::pacote::existe(file("pets_y14.txt"))) reportRead(c, "pets_y14.txt", petTable().size(), "itens");

    if (qo::pacote::existe(file("item_glow_ext.txt"))) {
        if (!readItemGlowTable(c, file("item_glow_ext.txt"), error)) return false;
        reportRead(c, "item_glow_ext.txt", c.glowRules.size(), "itens");
    }
    if (qo::pacote::existe(file("monster_skill_fx.txt"))) {
        if (!readMonsterSkillFx(c.monsterSkillFx, file("monster_skill_fx.txt"), error)) return false;
        reportRead(c, "monster_skill_fx.txt", c.monsterSkillFx.units.size(), "unidades");
    }

    if (data::readText(file("item_models_rv.txt"), text)) {
        size_t rows = 0;
        for (const auto& f : readTextLines(text)) {
            if (f.size() < 2) continue;
            const int32_t code = readLong(f[0]);
            // The accepted codes 0 to 511 become model ids 505 to 1016.
            if (code < 0 || code > 511) continue;
            // Counts accepted rows, including those whose id already had a model, so the reported
            // number can be higher than the number of models added.
            ++rows;
            // emplace leaves an existing entry alone: a model from slot_models.txt wins over one
            // from here, and the first of two rows with the same code wins. This table must
            // therefore be read after slot_models.txt.
            c.modelTable.emplace(code + 505, f[1]);
        }
        reportRead(c, "item_models_rv.txt", rows, "modelos");
    }
    return true;
}

}  // namespace ovira::client
