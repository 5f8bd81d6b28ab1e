// The classic and later-edition record tables the game reads at start-up,
// with their one-line report each; the monster table, the map titles and
// the chaos-machine and monster-sound files.
#include "game/game_tables.h"

#include <algorithm>
#include <string_view>

#include "data/read_file.h"
#include "data/pacote.h"
#include "data/gates_y14.h"
#include "data/item_bmd_tables.h"
#include "data/text.h"
#include "game/game.h"
#include "game/items/chaos_files.h"
#include "game/social.h"

namespace ovira::client {

namespace {

// The loaders call this without testing report, so a null report simply means that nobody wants
// the lines.
void appendLine(std::string* report, const std::string& line) {
    if (report) *report += line;
}

// The word goes into the report and nowhere else: neither the item table nor the skill table is
// switched off here when the two sums differ.
const char* checksumWord(uint32_t stored, uint32_t computed) { return stored == computed ? "ok" : "BAD"; }

// A view into the caller's bytes, not a copy: it must be used up before the vector is refilled or
// resized. loadBmdTables reuses one buffer for file after file, so it parses the view at once, and
// mapTitle copies it into a string.
std::string_view asText(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The names keep the order of the destinations, so entry i here belongs to destination i of the
// table. Clearing first makes a reload replace the list instead of adding to it.
void copyNames(const data::MoveTable& table, std::vector<std::string>& names) {
    names.clear();
    for (const data::MoveDest& d : table.destinations) names.push_back(d.name);
}

// With a null error the failure is silent; the loaders of optional files use that and carry on
// without the file.
bool openText(const std::string& path, std::string& text, std::string* error) {
    if (data::readText(path, text)) return true;
    if (error) *error = path + ": nao encontrado";
    return false;
}

}  // namespace

bool readPrimaryRootFile(const gfx::Assets& assets, const std::string& relative, std::vector<uint8_t>& bytes) {
    const std::string path = data::resolveDataPath(assets.primaryRoot, relative);
    return !path.empty() && qo::pacote::lerArquivo(path, bytes);
}

void Game::loadBmdTables(std::string* report) {
    const bool extended = session.config.identity.extended == 1;
    // One buffer serves all the reads below, so whatever a table needs from a file must be parsed
    // out before the next read.
    std::vector<uint8_t> bytes;

    if (readPrimaryRootFile(assets, "Local/item.bmd", bytes)) {
        // The flag is kept both in the game and in the table, and the two must agree. When the
        // file is missing neither is touched, and a table loaded earlier stays in use.
        itemTableLoaded = data::readItemBmd(bytes, 0, itemTable).ok;
        itemTable.loaded = itemTableLoaded;
        appendLine(report, formatString("item.bmd: %zu records, checksum %s\n", itemTable.defs.size(),
                                        checksumWord(itemTable.storedChecksum, itemTable.computedChecksum)));
    } else {
        appendLine(report, "item.bmd: not found\n");
    }

    // The sets are used only when both files are whole: a set type pointing
    // into a different option file would give wrong bonuses.
    setTable.clear();
    // The option file needs a buffer of its own: both files are read before either is parsed, and
    // a shared one would lose the set types.
    std::vector<uint8_t> optionBytes;
    data::SetTypeTable setTypes;
    data::SetOptionTable setOptions;
    if (readPrimaryRootFile(assets, "Local/ItemSetType.bmd", bytes) &&
        readPrimaryRootFile(assets, "Local/ItemSetOption.bmd", optionBytes) &&
        data::readItemSetType(bytes, setTypes).ok && data::readItemSetOption(optionBytes, setOptions).ok) {
        // A mismatch in either file leaves setTable empty, as it was cleared above, even though
        // both files parsed.
        const bool whole = setTypes.storedChecksum == setTypes.computedChecksum &&
                           setOptions.storedChecksum == setOptions.computedChecksum;
        if (whole) {
            setTable.fill(setTypes.entries, setOptions.records);
            setTable.applyExtensions(catalog.itemStatsExt, extended);
        }
        // The entries are one flat list with kSetTypeEntrySize values to a record, hence the
        // division to get the number of records.
        appendLine(report, formatString("ItemSetType/ItemSetOption.bmd: %zu / %zu records, checksum %s\n",
                                        setTypes.entries.size() / data::kSetTypeEntrySize,
                                        setOptions.records.size(), whole ? "ok" : "BAD (sets off)"));
    } else {
        appendLine(report, "ItemSetType/ItemSetOption.bmd: not found\n");
    }

    if (readPrimaryRootFile(assets, "Local/Text.bmd", bytes)) {
        const bool ok = data::readTextBmd(bytes, texts).ok;
        appendLine(report, formatString("Text.bmd: %zu texts%s\n", texts.size(), ok ? "" : " (error)"));
    } else {
        appendLine(report, "Text.bmd: not found\n");
    }

    if (readPrimaryRootFile(assets, "Local/movereq.bmd", bytes)) {
        data::readMoveReqBmd(bytes, moveTable);
        // The names as the file gives them are held apart from moveTable. loadY14Tables refreshes
        // this copy when it replaces the table, so that both come from the same file.
        copyNames(moveTable, moveNamesOriginal);
        appendLine(report, formatString("movereq.bmd: %zu destinations\n", moveTable.destinations.size()));
    }

    // The gate table lies in the data root itself, not under Local/.
    if (readPrimaryRootFile(assets, "Gate.bmd", bytes)) {
        data::readGateBmd(bytes, gates);
        appendLine(report, formatString("Gate.bmd: %zu gates\n", gates.size()));
    }

    if (readPrimaryRootFile(assets, "Local/Skill.bmd", bytes)) {
        const bool ok = data::readSkillBmd(bytes, skillTable).ok;
        appendLine(report, formatString("Skill.bmd: %zu skills, checksum %s%s\n", skillTable.skills.size(),
                                        checksumWord(skillTable.storedChecksum, skillTable.computedChecksum),
                                        ok ? "" : " (error)"));
    }

    // Only the extended profile reads these two files. Their rows are collected first and merged
    // in one call, after item.bmd and Skill.bmd have been read; either file is enough by itself.
    if (extended) {
        std::vector<data::PorItemRow> rows;
        std::vector<data::SkillPorRow> skills;
        bool skillsRead = false;
        if (assets.readFile("Local/Por/item_por.bmd", bytes)) {
            std::string error;
            if (!data::readItemPor(bytes, rows, &error)) {
                // Drops whatever the reader stored before it refused the file, so that the
                // rows.empty() test below sees no item rows.
                rows.clear();
                appendLine(report, "item_por.bmd: fora do layout do Y14 (" + error + "), ignorado\n");
            }
        }
        if (assets.readFile("Local/Por/skill_por.txt", bytes)) {
            std::string error;
            skillsRead = data::readSkillPor(asText(bytes), skills, &error, "skill_por.txt");
            if (!skillsRead) appendLine(report, error + " (skill_por.txt ignorado)\n");
        }
        // A null pointer says that no skill file was accepted, which is different from an accepted
        // file with an empty list.
        if (!rows.empty() || skillsRead) mergePortugueseTables(rows, skillsRead ? &skills : nullptr);
        if (porItemCount != 0 || porSkillCount != 0) {
            appendLine(report, formatString("perfil y14: %zu itens (item_por.bmd), %zu skills (skill_por.txt)\n",
                                            porItemCount, porSkillCount));
        }
    }

    // A broken filter file keeps the words there were.
    const struct {
        const char* file;
        data::FilterKind kind;
        // A reference, so that the loop can write straight into the game's lists although the
        // array itself is const.
        std::vector<std::string>& words;
    } filters[] = {{"Filter.bmd", data::FilterKind::kChat, filterWords},
                   {"FilterName.bmd", data::FilterKind::kName, filterNameWords}};
    for (const auto& filter : filters) {
        if (!readPrimaryRootFile(assets, std::string("Local/") + filter.file, bytes)) continue;
        data::FilterTable table;
        // The words are parsed into a local table and moved over only on success, so the count
        // reported below is that of the words in force, new or old.
        if (data::readFilterBmd(bytes, filter.kind, table).ok) filter.words = std::move(table.words);
        appendLine(report, formatString("%s: %zu words\n", filter.file, filter.words.size()));
    }

    if (readPrimaryRootFile(assets, "Local/Quest.bmd", bytes)) {
        data::readQuestBmd(bytes, quests);
        appendLine(report, formatString("Quest.bmd: %zu quests\n", quests.size()));
    }

    if (readPrimaryRootFile(assets, "Local/Dialog.bmd", bytes)) {
        data::readDialogBmd(bytes, dialogs);
        // The Portuguese answer actions outlive a reload of the dialogs.
        applyPairOverrides(dialogs, dialogActionOverrides);
        appendLine(report, formatString("Dialog.bmd: %zu entries\n", dialogs.size()));
    }

    if (readPrimaryRootFile(assets, "Local/Slide.bmd", bytes)) {
        data::readSlideBmd(bytes, slides);
        appendLine(report, formatString("Slide.bmd: %u s, %zu/%zu/%zu tips\n", slides.interval,
                                        slides.groups[0].tips.size(), slides.groups[1].tips.size(),
                                        slides.groups[2].tips.size()));
    }

    if (readPrimaryRootFile(assets, "Local/NpcName(Chs).txt", bytes)) {
        setNpcNames(data::parseNpcNames(asText(bytes)));
        appendLine(report, formatString("NpcName(Chs).txt: %zu names\n", npcNames.size()));
    }
}

// Returns how many tables were replaced, 0 to 2. It has to run after loadBmdTables, which would
// otherwise read Gate.bmd and movereq.bmd back over these tables.
int Game::loadY14Tables(const std::string& tablesFolder, std::string* report) {
    if (session.config.identity.extended != 1) return 0;
    int replaced = 0;
    std::string text;

    if (openText(tablesFolder + "/gate-y14.txt", text, nullptr)) {
        // Parsing goes into a fresh list, so a refused text leaves the gates of Gate.bmd as they
        // were.
        std::vector<data::GateDef> fresh;
        size_t refused = 0;
        const data::LoadResult r = data::readGateText(text, fresh, &refused);
        if (r.ok) {
            gates = std::move(fresh);
            ++replaced;
            // Gates with flag 1 count as entrances: flags 1, 2, 1, 0 are reported as 4 gates, 2 of
            // them entrances. The cast is there because count_if returns a signed number and the
            // format expects a size_t.
            const auto entrances =
                static_cast<size_t>(std::count_if(gates.begin(), gates.end(), [](const data::GateDef& g) { return g.flag == 1; }));
            appendLine(report, formatString("gate-y14.txt: %zu portões (%zu de entrada), %zu linhas ignoradas\n",
                                            gates.size(), entrances, refused));
        } else {
            appendLine(report, "gate-y14.txt: " + r.error + " (fica o Gate.bmd)\n");
        }
    }

    if (openText(tablesFolder + "/movereq-y14.txt", text, nullptr)) {
        data::MoveTable fresh;
        const data::LoadResult r = data::readMoveReqText(text, fresh);
        if (r.ok) {
            moveTable = std::move(fresh);
            // Set only once the text has been accepted, together with the table it describes.
            moveTableFromY14 = true;
            copyNames(moveTable, moveNamesOriginal);
            ++replaced;
            appendLine(report, formatString("movereq-y14.txt: %zu destinos\n", moveTable.destinations.size()));
        } else {
            appendLine(report, "movereq-y14.txt: " + r.error + " (fica o movereq.bmd)\n");
        }
    }
    return replaced;
}

void Game::setNpcNames(const std::vector<data::NpcNameEntry>& entries) {
    npcNames.clear();
    // emplace does not overwrite: if the list gives the same npcClass twice, the first name stays.
    for (const data::NpcNameEntry& e : entries) npcNames.emplace(e.npcClass, e.name);
}

// Supplies the game's own item statistics and item ids to the data-side merge; skills may be null
// when there is no skill list to merge.
void Game::mergePortugueseTables(const std::vector<data::PorItemRow>& rows,
                                 const std::vector<data::SkillPorRow>* skills) {
    data::mergePortugueseTables(*this, rows, skills, catalog.itemStatsExt.items, catalog.itemIds);
}

void Game::loadMonsterNames(const std::string& path, std::FILE* warnings) {
    std::string text;
    if (!openText(path, text, nullptr)) return;
    std::string refusals;
    // Rows are added to the monsters already known, and a repeated index overwrites the earlier
    // row, so the last one wins. The names can be moved out because the parsed rows are discarded
    // after the loop.
    for (data::MonsterRow& row : data::parseMonsterTable(text, path, &refusals))
        monsters[row.index] = MonsterInfo{std::move(row.name), row.level, row.life};
    if (warnings && !refusals.empty()) std::fputs(refusals.c_str(), warnings);
}

// Numbers 0 to 32 come from the text table and 33 upwards from MapNames.ini. When no title is
// found the result is the fallback, such as "Mapa 40" for map 40.
std::string Game::mapTitle(unsigned mapNumber) const {
    const std::string fallback = formatString("Mapa %u", mapNumber);
    // The classic maps have their titles in the text table, by the same
    // numbers the party window shows.
    if (mapNumber <= 32) return text(partyMapText(static_cast<int32_t>(mapNumber)), fallback);
    // Read once, at the first title asked for: the heads-up display asks
    // every frame. A file that is missing or too short reads as empty.
    if (!mapNamesIni) {
        std::vector<uint8_t> bytes;
        // The header "[MapTitles]" alone takes 11 characters, so a file of 10 bytes or fewer
        // cannot hold a title.
        const bool read = assets.readFile("Customs/MapNames.ini", bytes) && bytes.size() > 10;
        // The empty string is stored as well: it marks the file as already tried, so a missing one
        // is not looked for again at each call.
        mapNamesIni = read ? std::string(asText(bytes)) : std::string();
    }
    const std::string_view ini = *mapNamesIni;
    const size_t section = ini.find("[MapTitles]");
    if (section == std::string_view::npos) return fallback;
    // The key must start a line and meet "=" at once; the search runs on
    // past later section headers.
    const std::string key = "\n" + std::to_string(mapNumber) + "=";
    // For map 40 the key is "\n40=", so a line "140=" does not match, and neither does "40 =" with
    // a space.
    const size_t at = ini.find(key, section);
    if (at == std::string_view::npos) return fallback;
    const size_t from = at + key.size();
    // Stopping at either character keeps the carriage return of a Windows line ending out of the
    // title. A last line without an ending runs to the end of the file.
    const size_t end = ini.find_first_of("\r\n", from);
    return std::string(ini.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
}

bool Game::loadChaosRates(const std::string& path, std::string* error) {
    std::string text;
    if (!openText(path, text, error)) return false;
    chaos::Rates rates;  // the defaults for the keys the file leaves out
    if (!chaos::parseRates(rates, text, error)) return false;
    // Reached only after a full parse, so a refused file leaves the rates in force unchanged.
    chaosRates = rates;
    return true;
}

bool Game::loadChaosRecipes(const std::string& path, std::string* error) {
    std::string text;
    chaos::RecipeBook book;
    if (!openText(path, text, error) || !chaos::parseRecipes(book, text, error)) {
        // The built-in steps are the program's own, not the file's: without
        // a file, or with one refused, the machine still knows them. A book
        // loaded before stays as it was.
        if (!chaosRecipes.loaded) {
            // A new book is used here, not the one above, which may hold recipes from the part
            // parsed before the refusal.
            chaos::RecipeBook builtins;
            chaos::addBuiltinRecipes(builtins);
            chaosRecipes = std::move(builtins);
        }
        // False speaks of the file only: the machine may well have its built-in recipes by now.
        return false;
    }
    // The file's book gets the built-in recipes too, so they are there whether or not a file was
    // loaded.
    chaos::addBuiltinRecipes(book);
    chaosRecipes = std::move(book);
    return true;
}

}  // namespace ovira::client
