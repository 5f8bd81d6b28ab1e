// Read-only questions the game, the windows and the shell ask the game: texts
// by number, actor and monster names and levels, the hero's level and
// class, item records and sizes, and the terrain facts of a tile. Missing
// tables, ids or grids give a fallback, never an error.
#include <algorithm>

#include "data/text.h"
#include "game/game.h"
#include "game/siege_state.h"

namespace ovira::client {

namespace {

// The answers are read afresh from the loaded tables, the actor map and the session; the one thing
// written is text()'s record of the numbers that fell back. Hero and hovered-actor questions go
// through findActor, so an id that names nobody gives null, and the hero questions here test for
// it. Returned pointers point into the game's own containers and last only as long as the entry
// does. inSafeZone and groundTexture share this row-by-row index, which wraps both coordinates to
// 0-255: tile x 3, y 2 is cell 2 * 256 + 3 = 515.
size_t tileIndex(const Actor& actor) { return size_t(actor.tileY & 255) * 256 + size_t(actor.tileX & 255); }

}  // namespace

bool Game::siegeMode() const { return siege::of(session.world).running != 0; }

// The siege's side flags count even while the hero has no actor record.
uint32_t Game::heroStateFlags() const {
    const Actor* hero = heroActor();
    return (hero ? hero->flags : 0u) | siege::of(session.world).sideFlags;
}

// An empty entry counts as missing. A number that falls back is recorded, but a negative one gives
// the fallback without a record.
std::string Game::text(int number, const std::string& fallback) const {
    if (number >= 0 && size_t(number) < texts.size() && !texts[size_t(number)].empty()) return texts[size_t(number)];
    if (number >= 0) textsFallenBack.insert(number);
    return fallback;
}

Actor* Game::findActor(uint32_t id) {
    auto it = actors.find(id);
    return it == actors.end() ? nullptr : &it->second;
}

const Actor* Game::findActor(uint32_t id) const {
    auto it = actors.find(id);
    return it == actors.end() ? nullptr : &it->second;
}

Actor* Game::heroActor() { return findActor(static_cast<uint32_t>(session.world.heroId)); }

const Actor* Game::heroActor() const { return findActor(static_cast<uint32_t>(session.world.heroId)); }

Actor* Game::hoveredActorRecord() {
    // The sign test has to come before the cast: -1 would turn into the id 4294967295, while 0 is
    // a real id.
    return mapLife.hoveredActor >= 0 ? findActor(static_cast<uint32_t>(mapLife.hoveredActor)) : nullptr;
}

const Actor* Game::hoveredActorRecord() const {
    return mapLife.hoveredActor >= 0 ? findActor(static_cast<uint32_t>(mapLife.hoveredActor)) : nullptr;
}

std::string Game::actorName(const Actor& actor) const {
    // A player's name is returned even when empty, so a player is never given a name from the
    // monster table.
    if (actor.kind == kActorPlayer || !actor.name.empty()) return actor.name;
    // An NPC is named by the NPC name table; the monster table is the
    // fallback for classes it leaves out.
    if (actor.kind == kActorNpc) {
        const auto named = npcNames.find(actor.monsterIndex);
        if (named != npcNames.end() && !named->second.empty()) return named->second;
    }
    return monsterName(actor.monsterIndex);
}

std::string Game::monsterName(int monsterIndex) const {
    auto it = monsters.find(monsterIndex);
    // A monster the table lacks shows its number, so 42 reads "#42"; a listed one with an empty
    // name stays empty.
    return it != monsters.end() ? it->second.name : formatString("#%d", monsterIndex);
}

int32_t Game::monsterLevel(int monsterIndex) const {
    auto it = monsters.find(monsterIndex);
    return it != monsters.end() ? it->second.level : 0;
}

std::string Game::skillName(int skillId, const std::string& fallback) const {
    // The Portuguese name first, then the skill table's own; a record
    // without a name leaves the caller's fallback.
    auto it = skillNameOverrides.find(skillId);
    // An override wins even when its text is empty, unlike the skill table's name below.
    if (it != skillNameOverrides.end()) return it->second;
    if (skillId >= 0 && size_t(skillId) < skillTable.skills.size()) {
        const std::string& name = skillTable.skills[size_t(skillId)].name;
        if (!name.empty()) return name;
    }
    return fallback;
}

int64_t Game::charLevel() const {
    // A session level of 0 or less counts as not known yet; the character list's entry for the
    // selected name then answers, and 0 means neither had it.
    if (session.world.level > 0) return session.world.level;
    for (const auto& entry : session.characterList.entries) {
        if (entry.name == selectedCharacter()) return entry.level;
    }
    return 0;
}

int32_t Game::heroClass() const {
    // The two sources pack the class differently: the actor's appearance holds it in the low three
    // bits, the session value above five lower bits, so a session value of 64 gives class 2.
    if (const Actor* hero = heroActor()) return hero->appearance.cls & 7;
    return session.world.heroClass >> 5;
}

const ItemIdEntry* Game::catalogItem(int itemIndex) const {
    // An entry here hides the catalog's entry for the same index; an index missing here is still
    // looked up in the catalog.
    if (!porItemIds.empty()) {
        auto it = porItemIds.find(itemIndex);
        if (it != porItemIds.end()) return &it->second;
    }
    auto it = catalog.itemIds.find(itemIndex);
    return it != catalog.itemIds.end() ? &it->second : nullptr;
}

ItemCells Game::itemCells(int itemIndex) const {
    if (itemTableLoaded && itemIndex >= 0 && size_t(itemIndex) < itemTable.defs.size()) {
        const data::ItemDef& def = itemTable.defs[size_t(itemIndex)];
        // A row without a name counts as absent and leaves the size to the catalog. A named row
        // takes at least one cell each way, so 0 by 3 becomes 1 by 3.
        if (!def.name.empty()) return {std::max(def.Width, 1), std::max(def.Height, 1)};
    }
    if (const ItemIdEntry* entry = catalogItem(itemIndex)) return {entry->width, entry->height};
    return {};
}

bool Game::inSafeZone(const Actor& actor) const {
    // The size test comes first because an unloaded grid has no cell to read; such a map has no
    // safe zone. Only the lowest attribute bit is looked at, so other bits on the tile do not
    // matter.
    return attributes.size() == kGridCells && (attributes[tileIndex(actor)] & 1) != 0;
}

bool Game::heroInSafeZone() const {
    const Actor* hero = heroActor();
    return hero && inSafeZone(*hero);
}

int32_t Game::heroGroundTexture() const {
    const Actor* hero = heroActor();
    return hero ? groundTexture(*hero) : -1;
}

int32_t Game::groundTexture(const Actor& actor) const {
    const std::vector<uint8_t>& layer = world.terrain.layers.layer1;
    // -1 stands for no ground layer, since 0 is a valid texture number.
    if (layer.size() != kGridCells) return -1;
    return layer[tileIndex(actor)];
}

int32_t Game::skillOfSlot(int32_t slot) const {
    // The four slots past the skill list stand for their own numbers.
    if (slot >= 120 && slot <= 123) return slot;
    for (const SkillEntry& e : session.world.skills) {
        // The first entry with the slot wins, and a slot the list lacks gives 0.
        if (e.slot == slot) return e.skill;
    }
    return 0;
}

// Gives -1 for a skill not in the list, as 0 can be a slot. The special numbers 120 to 123 get no
// shortcut here: skill 121 gives -1 unless the list holds it.
int32_t Game::slotOfSkill(int32_t skill) const {
    // A skill the list holds twice answers with its last entry.
    int32_t slot = -1;
    for (const SkillEntry& e : session.world.skills) {
        if (e.skill == skill) slot = e.slot;
    }
    return slot;
}

std::string Game::ambientSound(int32_t groundTexture) const {
    // The running labyrinth replaces the map's usual loop whatever the ground is. Otherwise the
    // hook chooses, and without a hook the name is empty.
    if (loadedMap.labirintoRunning && mapNumber >= 18 && mapNumber <= 23) return "Sound/iLabirinto.wav";
    return seams.ambientLoop ? seams.ambientLoop(static_cast<unsigned>(mapNumber), groundTexture) : std::string();
}

TileGrid Game::walkGrid() const {
    TileGrid grid;
    // The grid borrows the attributes by pointer, so it must not be kept past a change of the
    // map's attributes.
    if (!attributes.empty()) grid.cells = &attributes;
    return grid;
}

const data::ItemDef* Game::itemDef(int itemIndex) const {
    if (!itemTableLoaded || itemIndex < 0 || size_t(itemIndex) >= itemTable.defs.size()) return nullptr;
    const data::ItemDef& def = itemTable.defs[size_t(itemIndex)];
    // Unnamed rows give null, the same rule itemCells follows, so a caller never gets a blank
    // record.
    return def.name.empty() ? nullptr : &def;
}

// Any one of three signs is enough: the actor's kind, its body, or the flag on its catalog model.
// A monster without a catalog model fails the last one.
bool Game::isPlayerLike(const Actor& actor) const {
    if (actor.kind == kActorPlayer || actor.bodyId == kPlayerBody) return true;
    const ActorModel* model = catalog.findActorModel(actor.monsterIndex);
    return model && model->playerLike;
}

float Game::heightAt(float x, float y) const { return world.terrain.heightAt(x, y); }

}  // namespace ovira::client
