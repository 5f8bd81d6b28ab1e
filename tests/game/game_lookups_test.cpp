// The game's lookups and their fallbacks when a table, an id or a grid is
// missing, as one table of cases.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/game.h"
#include "support/game_rig.h"

namespace ovira {
namespace {

using client::Actor;
using client::Game;
using test::GameRig;

// Puts the game's lookup methods through one table of cases. Each case has a setup that fills the
// rig, a question that turns one lookup's answer into a string, and the expected string. The loop
// at the end builds a new rig per case, runs the setup, asks the question on a const Game and
// compares. The setups mostly pair a source with a missing, empty or competing one, so the table
// fixes both the order in which sources are consulted and the value that remains when none
// answers.
constexpr uint32_t kHero = 0x1234;

// Fills in the id, kind and tile only, so the name stays empty and the world position stays at its
// default. Cases that need a name or a monster index set it on the returned copy.
Actor actorAt(uint32_t id, int32_t kind, int32_t tileX, int32_t tileY) {
    Actor a;
    a.id = id;
    a.kind = kind;
    a.tileX = tileX;
    a.tileY = tileY;
    return a;
}

TEST(GameLookups, FallbacksTable) {
    struct Case {
        const char* what;
        std::function<void(GameRig&)> setUp;
        // Answers are strings so that names, numbers, sizes and yes/no results fit one table. The
        // const reference also limits a question to the const methods of Game.
        std::function<std::string(const Game&)> ask;
        std::string expected;
    };
    auto none = [](GameRig&) {};
    // Entry 1 exists but is empty, which must give the caller's fallback just as an index outside
    // the table does. With three entries, 2 is the last valid index and 3 the first one past the
    // end.
    auto withTexts = [](GameRig& r) { r.game.texts = {"zero", "", "dois"}; };
    auto withMonsters = [](GameRig& r) { r.game.monsters[3] = {"Lobo", 12, 300}; };
    // The hero is described in two places that must agree: the session's world holds the id, and
    // the game's actor map holds the actor under that same id.
    auto withHero = [](GameRig& r) {
        r.session.world.heroId = kHero;
        Actor hero = actorAt(kHero, client::kActorPlayer, 10, 20);
        // 0x2B is 101011 in binary; its low three bits are 011, hence 3. Returning the byte whole
        // would give 43.
        hero.appearance.cls = 0x2B;  // class 3 in the low bits
        r.game.actors[kHero] = hero;
    };
    auto safeGrid = [](GameRig& r) {
        r.game.attributes.assign(client::kGridCells, 0);
        // Cells are stored row by row, y times 256 plus x, so this is cell 5130, the tile withHero
        // stands on. The wrapping case asks for tile (266, 276): less 256 on both axes that is
        // (10, 20), the same cell.
        r.game.attributes[20 * 256 + 10] = 0x01;
    };
    auto characters = [](GameRig& r) {
        r.session.characterList.entries = {{0, "Mago", 12, 0, {}}, {1, "Arqueira", 57, 0, {}}};
    };
    // Floats go through std::to_string as well, which prints six decimals; that is why the height
    // case expects 0.000000 and not 0.
    auto number = [](auto value) { return std::to_string(value); };
    auto cells = [](client::ItemCells c) { return std::to_string(c.width) + "x" + std::to_string(c.height); };

    // The two hero class cases read different encodings. The actor's byte keeps the class in its
    // low bits, while the world state's 0x40 has none of those set and still yields 2, which
    // matches its top three bits (0x40 >> 5).
    const Case cases[] = {
        {"text in range", withTexts, [](const Game& g) { return g.text(2, "x"); }, "dois"},
        {"text empty entry", withTexts, [](const Game& g) { return g.text(1, "reserva"); }, "reserva"},
        {"text negative", withTexts, [](const Game& g) { return g.text(-1, "reserva"); }, "reserva"},
        {"text past the table", withTexts, [](const Game& g) { return g.text(3, "reserva"); }, "reserva"},
        {"text without a table", none, [](const Game& g) { return g.text(0, "reserva"); }, "reserva"},
        {"monster name", withMonsters, [](const Game& g) { return g.monsterName(3); }, "Lobo"},
        {"unknown monster name", withMonsters, [](const Game& g) { return g.monsterName(7); }, "#7"},
        {"negative monster name", none, [](const Game& g) { return g.monsterName(-2); }, "#-2"},
        {"monster level", withMonsters, [=](const Game& g) { return number(g.monsterLevel(3)); }, "12"},
        {"unknown monster level", withMonsters, [=](const Game& g) { return number(g.monsterLevel(7)); }, "0"},
        {"unnamed monster takes the table name",
         [](GameRig& r) { r.game.monsters[7] = {"Urso", 1, 1}; },
         [](const Game& g) {
             Actor a = actorAt(1, client::kActorMonster, 0, 0);
             // The actor has no name of its own, so its index picks the table entry.
             a.monsterIndex = 7;
             return g.actorName(a);
         },
         "Urso"},
        {"unnamed unknown monster", none,
         [](const Game& g) {
             Actor a = actorAt(1, client::kActorMonster, 0, 0);
             // No table knows index 7 here, so the name becomes the index behind a hash sign, as
             // monsterName does.
             a.monsterIndex = 7;
             return g.actorName(a);
         },
         "#7"},
        {"named monster keeps its name", none,
         [](const Game& g) {
             Actor a = actorAt(1, client::kActorNpc, 0, 0);
             a.name = "Guarda";
             return g.actorName(a);
         },
         "Guarda"},
        {"unnamed NPC takes the NPC name table's name",
         [](GameRig& r) {
             // Both tables know 253 under different names, so the answer shows which is asked
             // first: the NPC names come before the monster table.
             r.game.npcNames[253] = "Guarda Otavio";
             r.game.monsters[253] = {"Sentinela", 1, 1};
         },
         [](const Game& g) {
             Actor a = actorAt(1, client::kActorNpc, 0, 0);
             a.monsterIndex = 253;
             return g.actorName(a);
         },
         "Guarda Otavio"},
        {"NPC left out of the NPC name table", [](GameRig& r) { r.game.monsters[253] = {"Sentinela", 1, 1}; },
         [](const Game& g) {
             Actor a = actorAt(1, client::kActorNpc, 0, 0);
             // Only the monster table holds 253 in this case, so an NPC falls through to it before
             // ending at the hash form.
             a.monsterIndex = 253;
             return g.actorName(a);
         },
         "Sentinela"},
        {"a monster is not named by the NPC name table", [](GameRig& r) { r.game.npcNames[7] = "Guarda"; },
         [](const Game& g) {
             Actor a = actorAt(1, client::kActorMonster, 0, 0);
             // The kind decides, not the index: the NPC table has an entry 7, yet a monster skips
             // it and ends at the hash form.
             a.monsterIndex = 7;
             return g.actorName(a);
         },
         "#7"},
        {"player without a name stays unnamed", withMonsters,
         [](const Game& g) {
             Actor a = actorAt(1, client::kActorPlayer, 0, 0);
             // Index 3 is a real entry (Lobo), so an empty answer proves that players are kept out
             // of the monster table.
             a.monsterIndex = 3;
             return g.actorName(a);
         },
         ""},
        {"skill name", [](GameRig& r) { r.game.skillNameOverrides[41] = "Golpe"; },
         [](const Game& g) { return g.skillName(41, "?"); }, "Golpe"},
        {"unknown skill name", none, [](const Game& g) { return g.skillName(41, "habilidade"); }, "habilidade"},
        {"skill table name",
         [](GameRig& r) {
             // A size of 42 makes 41 the last valid index. The cases further down use the same
             // size to ask for 42 and -1, which must both give the fallback, and for 41 with its
             // name left empty.
             r.game.skillTable.skills.resize(42);
             r.game.skillTable.skills[41].name = "Estocada";
         },
         [](const Game& g) { return g.skillName(41, "?"); }, "Estocada"},
        {"Portuguese name over the table's",
         [](GameRig& r) {
             r.game.skillTable.skills.resize(42);
             r.game.skillTable.skills[41].name = "Estocada";
             // The override and the table record are both present, and the override wins.
             r.game.skillNameOverrides[41] = "Golpe";
         },
         [](const Game& g) { return g.skillName(41, "?"); }, "Golpe"},
        {"unnamed table record keeps the fallback", [](GameRig& r) { r.game.skillTable.skills.resize(42); },
         [](const Game& g) { return g.skillName(41, "habilidade"); }, "habilidade"},
        {"skill past the table keeps the fallback", [](GameRig& r) { r.game.skillTable.skills.resize(42); },
         [](const Game& g) { return g.skillName(42, "habilidade") + g.skillName(-1, "!"); }, "habilidade!"},
        {"char level from the world state",
         [=](GameRig& r) {
             characters(r);
             r.game.setCharacterName("Arqueira");
             // The list gives Arqueira level 57, so 80 can only come from the world state, which
             // takes precedence.
             r.session.world.level = 80;
         },
         [=](const Game& g) { return number(g.charLevel()); }, "80"},
        {"char level from the character list",
         [=](GameRig& r) {
             characters(r);
             // With no level set in the world state, the list entry whose name matches is used:
             // 57, not the 12 of the first entry.
             r.game.setCharacterName("Arqueira");
         },
         [=](const Game& g) { return number(g.charLevel()); }, "57"},
        {"char level names compare exactly",
         [=](GameRig& r) {
             characters(r);
             // Differs from the entry only in the case of its first letter; no entry matches, and
             // the level is 0.
             r.game.setCharacterName("arqueira");
         },
         [=](const Game& g) { return number(g.charLevel()); }, "0"},
        {"hero class from the hero actor", withHero, [=](const Game& g) { return number(g.heroClass()); }, "3"},
        {"hero class from the world state", [](GameRig& r) { r.session.world.heroClass = 0x40; },
         [=](const Game& g) { return number(g.heroClass()); }, "2"},
        {"hero found", withHero, [](const Game& g) { return std::to_string(g.heroActor()->tileY); }, "20"},
        {"no hero", none, [](const Game& g) { return std::string(g.heroActor() ? "hero" : "none"); }, "none"},
        {"unknown actor", withHero, [](const Game& g) { return std::string(g.findActor(99) ? "found" : "none"); },
         "none"},
        {"safe zone", [=](GameRig& r) {
             withHero(r);
             safeGrid(r);
         },
         [](const Game& g) { return std::string(g.heroInSafeZone() ? "safe" : "open"); }, "safe"},
        {"safe zone of another tile", safeGrid,
         [](const Game& g) { return std::string(g.inSafeZone(actorAt(2, 1, 11, 20)) ? "safe" : "open"); }, "open"},
        {"tile coordinates wrap at 256", safeGrid,
         [](const Game& g) { return std::string(g.inSafeZone(actorAt(2, 1, 266, 276)) ? "safe" : "open"); },
         "safe"},
        {"safe zone without a whole grid",
         [=](GameRig& r) {
             withHero(r);
             // One cell short of the 65536 of a full grid, with every cell marked safe. An answer
             // of open shows that the size is checked before any cell is read.
             r.game.attributes.assign(65535, 1);
         },
         [](const Game& g) { return std::string(g.heroInSafeZone() ? "safe" : "open"); }, "open"},
        {"safe zone without a hero", safeGrid,
         [](const Game& g) { return std::string(g.heroInSafeZone() ? "safe" : "open"); }, "open"},
        {"ground texture",
         [=](GameRig& r) {
             withHero(r);
             r.game.world.terrain.layers.layer1.assign(client::kGridCells, 4);
             // Only the hero's cell holds 7 and the rest hold 4, so swapped or shifted coordinates
             // would show up as 4.
             r.game.world.terrain.layers.layer1[20 * 256 + 10] = 7;
         },
         [=](const Game& g) { return number(g.heroGroundTexture()); }, "7"},
        {"ground texture without a layer", withHero, [=](const Game& g) { return number(g.heroGroundTexture()); },
         "-1"},
        {"ground texture without a hero",
         [](GameRig& r) { r.game.world.terrain.layers.layer1.assign(client::kGridCells, 4); },
         [=](const Game& g) { return number(g.heroGroundTexture()); }, "-1"},
        {"catalog item", [](GameRig& r) { r.catalog.itemIds[100] = {100, 3, 4, "Item/a.bmd", 2, 3, -1, -1}; },
         [=](const Game& g) { return cells(g.itemCells(100)); }, "2x3"},
        {"override item",
         [](GameRig& r) {
             r.catalog.itemIds[100] = {100, 3, 4, "Item/a.bmd", 2, 3, -1, -1};
             // Same id as the catalog entry but another model path, which tells the two sources
             // apart; the override is preferred.
             r.game.porItemIds[100] = {100, 3, 4, "Item/b.bmd", 1, 4, -1, -1};
         },
         [](const Game& g) { return g.catalogItem(100)->modelPath; }, "Item/b.bmd"},
        {"overrides without the index fall back",
         [](GameRig& r) {
             r.catalog.itemIds[100] = {100, 3, 4, "Item/a.bmd", 2, 3, -1, -1};
             // The override map is not empty but lacks 100, so the fallback to the catalog is
             // decided per id, not for the map as a whole.
             r.game.porItemIds[101] = {101, 3, 5, "Item/b.bmd", 1, 4, -1, -1};
         },
         [](const Game& g) { return g.catalogItem(100)->modelPath; }, "Item/a.bmd"},
        {"unknown item", none, [](const Game& g) { return std::string(g.catalogItem(5) ? "item" : "none"); },
         "none"},
        {"unknown item is one cell", none, [=](const Game& g) { return cells(g.itemCells(5)); }, "1x1"},
        {"extended item of width 0",
         [](GameRig& r) {
             r.game.itemTableLoaded = true;
             r.game.itemTable.defs.resize(10);
             r.game.itemTable.defs[5].name = "Pedra";
             // A width of 0 is raised to 1, giving 1x1. The catalog entry below says 2x2, so the
             // result also shows that the extended table answered.
             r.game.itemTable.defs[5].Width = 0;
             r.game.itemTable.defs[5].Height = 1;
             r.catalog.itemIds[5] = {5, 0, 5, "", 2, 2, -1, -1};
         },
         [=](const Game& g) { return cells(g.itemCells(5)); }, "1x1"},
        {"extended entry not in use falls back",
         [](GameRig& r) {
             r.game.itemTableLoaded = true;
             // Entry 5 is in range but has no name, which marks it as not in use; the size then
             // comes from the catalog.
             r.game.itemTable.defs.resize(10);
             r.catalog.itemIds[5] = {5, 0, 5, "", 2, 2, -1, -1};
         },
         [=](const Game& g) { return cells(g.itemCells(5)); }, "2x2"},
        {"extended table not loaded",
         [](GameRig& r) {
             // itemTableLoaded stays unset, so the width of 3 is ignored, and with no catalog
             // entry the size is the default single cell.
             r.game.itemTable.defs.resize(10);
             r.game.itemTable.defs[5].name = "Pedra";
             r.game.itemTable.defs[5].Width = 3;
         },
         [=](const Game& g) { return cells(g.itemCells(5)); }, "1x1"},
        {"walk grid without attributes", none,
         [](const Game& g) { return std::string(g.walkGrid().cells ? "grid" : "none"); }, "none"},
        {"walk grid", safeGrid,
         [](const Game& g) {
             const client::TileGrid w = g.walkGrid();
             return std::to_string(w.width) + "x" + std::to_string(w.height) + " " + std::to_string(w.cells->size());
         },
         "256x256 65536"},
        {"height without heights", none, [=](const Game& g) { return number(g.heightAt(500, 500)); }, "0.000000"},
    };
    for (const Case& c : cases) {
        // State must not leak between cases: many of them rely on a table being empty, so the rig
        // is built inside the loop.
        GameRig rig;
        c.setUp(rig);
        EXPECT_EQ(c.ask(rig.game), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace ovira
