// The client's game object: the actors of the current map and the hero, the
// loaded map, the clocks of the fixed 40 ms step, the effect pools, the data
// tables the game looks things up in, and the game-side state of the
// windows. One instance per run, built by the shell after the session and
// stepped every frame on the main thread; it reads the session and its world
// state freely and sends requests only through Session::send.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/bmd.h"
#include "data/content_catalog.h"
#include "data/item_sets.h"
#include "data/skills.h"
#include "data/items.h"
#include "data/items_ext.h"
#include "data/por_merge.h"
#include "data/classic_tables.h"
#include "data/ptbr_texts.h"
#include "gfx/world/world.h"
#include "gfx/effects/ambient_creatures.h"
#include "data/data_roots.h"
#include "data/monster_sounds.h"
#include "game/actor.h"
#include "game/bubbles.h"
#include "game/buff_state.h"
#include "game/chaos.h"
#include "game/chat_commands.h"
#include "game/chat_log.h"
#include "game/chat_window.h"
#include "game/game_records.h"
#include "game/game_seams.h"
#include "game/game_loaded_map_life.h"
#include "game/game_map_life.h"
#include "game/game_step_life.h"
#include "game/game_world_life.h"
#include "game/gates.h"
#include "game/items/character_stats.h"
#include "game/items/chaos_mix.h"
#include "game/items/equip_rules.h"
#include "game/items/item_grid.h"
#include "game/items/item_rules.h"
#include "game/items/jewel_mix.h"
#include "game/items/pet_trainer.h"
#include "game/items/set_bonus.h"
#include "game/social/guild.h"
#include "game/social/quest.h"
#include "game/items/trade_memory.h"
#include "game/monster_skill_steps.h"
#include "game/notices.h"
#include "game/npc_chatter.h"
#include "game/path_finder.h"
#include "game/picking.h"
#include "game/skill_keys.h"
#include "game/skill_use.h"
#include "game/social.h"
#include "game/timed_object_rules.h"
#include "game/world_state_rules.h"
#include "gfx/effects/actor_effects.h"
#include "gfx/effects/weapon_trails.h"
#include "gfx/effects/blood_marks.h"
#include "gfx/effects/monster_fx.h"
#include "gfx/effects/monster_steps.h"
#include "gfx/effects/effect_pools.h"
#include "gfx/effects/map_objects.h"
#include "gfx/effects/ravens.h"
#include "gfx/math/camera.h"
#include "gfx/scene/companion_flight.h"
#include "net/readers.h"
#include "net/readers_world.h"
#include "net/chat_rooms.h"
#include "net/session.h"

namespace ovira::client {

// Seconds of one game step.
inline constexpr double kStepSeconds = 0.04;
// The most steps one frame runs, a second of game time: the shell's frames
// stay far below it, and a longer frame is cut to it, so no frame time
// however large keeps the frame from ending.
inline constexpr int kMaxStepsPerUpdate = 25;
// The event log keeps at most this many lines; past it the oldest are
// dropped in one block.
inline constexpr size_t kEventLogMax = 4000;
inline constexpr size_t kEventLogDrop = 1000;
// A per-tile grid counts only when it covers the whole 256 x 256 map.
inline constexpr size_t kGridCells = 256 * 256;
// No facing forced on the hero.
inline constexpr float kNoForcedFacing = 1.0e9f;

struct CommandContext;
struct CommandEffects;

// Inventory size of an item, in bag cells.
struct ItemCells {
    int32_t width = 1;
    int32_t height = 1;

    friend bool operator==(const ItemCells&, const ItemCells&) = default;
};

// The item and skill tables with the later edition's rows merged in
// (itemTable, itemTableLoaded, skillTable and the por* maps) are the game's
// own members, so that the merge fills them in place.
class Game : public data::ItemSkillTables {
public:
    Game(Session& session, const gfx::Assets& assets, const ContentCatalog& catalog);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // ---- hooks: installed by the user interface, the shell and the input
    // queue; each is called only when set.
    // Leave every NPC window before the hero walks the path it found; false
    // (a window that holds the hero) keeps it standing.
    std::function<bool()> canStartWalk;
    // Bit mask of the open windows.
    std::function<uint32_t()> openWindows;
    // A different map is about to load (old number, new number).
    std::function<void(int, int)> onMapChange;
    // After the pump of every step: apply the input time-stamped up to the
    // step time (seconds).
    std::function<void(double)> onStep;
    // The input queue's entry: replaces onStep (empty: no input is applied).
    void setStepInputHook(std::function<void(double)> hook) { onStep = std::move(hook); }
    // Width of a text in 640x480 units.
    std::function<float(const std::string&)> textWidth;
    // How far above its bottom the interface draws the docked chat window.
    std::function<int32_t()> chatLift;
    // The interface's character wrap of a box text: at most maxLines lines
    // of fewer than width characters. Without it the text stays one line.
    std::function<std::vector<std::string>(const std::string& text, int maxLines, int width)> wrapByCharacters;

    // Later parts of the game plug into the step and the pump here.
    GameSeams seams;

    // ---- construction
    // The character to select; the session keeps it (the one home of the
    // chosen character's name), so a selection made by the session itself,
    // the unattended login's pick of the list's first character, names the
    // hero just the same.
    void setCharacterName(const std::string& name);
    // The chosen character's name: the session's, read fresh.
    const std::string& selectedCharacter() const { return session.selectedCharacter; }
    void setMacroFile(const std::string& path);

    // ---- start-up tables: the shell reads them once after building the
    // game, in this order, and none of them stops the start-up.
    // The classic record tables, and under the extended profile the
    // Portuguese item and skill tables; one line per table is appended to
    // *report when given.
    void loadBmdTables(std::string* report = nullptr);
    // Under the extended profile the later edition's gate and move tables of
    // the tables folder replace the classic ones; how many did (0..2).
    int loadY14Tables(const std::string& tablesFolder, std::string* report = nullptr);
    // The monster table text: each valid line sets its monster, the others
    // keep theirs. Refused lines are told on warnings.
    void loadMonsterNames(const std::string& path, std::FILE* warnings = stderr);
    // The Portuguese overrides of the pt-br folder; the number of text.tsv
    // entries read. Refused lines are told on warnings.
    size_t loadPtBr(const std::string& folder, std::FILE* warnings = stderr);
    // The chaos-machine files; a refused file leaves the game's table as it
    // was and says why in *error.
    bool loadChaosRates(const std::string& path, std::string* error = nullptr);
    bool loadChaosRecipes(const std::string& path, std::string* error = nullptr);
    // Reads the macro file set with setMacroFile from disk; false when there
    // is none or it cannot be opened.
    bool loadMacros();
    // Writes the macros over the macro file (when the world ends, and at an
    // exit from within it); false when there is no path or the file cannot
    // be written, and the old file then stays.
    bool saveChatMacros();
    // The first name of each class wins.
    void setNpcNames(const std::vector<data::NpcNameEntry>& entries);
    // skills may be null.
    void mergePortugueseTables(const std::vector<data::PorItemRow>& rows, const std::vector<data::SkillPorRow>* skills);

    // ---- frame update and fixed step
    // Frame entry: runs the whole 40 ms steps that dt completes, or only
    // pumps the network when none is due; dt counts up to kMaxStepsPerUpdate
    // steps.
    void update(double dt);
    // Fraction of the next step already accumulated (1 with interpolation off).
    float stepAlpha() const;
    // The time the scene is drawn at: up to one step behind stepClock.
    double renderClock() const;
    // The game's random generator: 0..32767.
    int random();
    // The same generator for the effects engine's rules.
    gfx::RandomSource randomSource() { return [this] { return random(); }; }
    // Game time in milliseconds.
    int64_t nowMs() const { return static_cast<int64_t>(stepClock * 1000.0); }
    // The same on the 32-bit millisecond clock of the notices and tickers.
    uint32_t clockMs() const { return static_cast<uint32_t>(nowMs()); }
    // The clock of the gate, teleport and skill-throttle rules: game time
    // plus 65536 ms, which keeps a fresh game clear of their 3000 ms rule.
    // 64 bits wide, so a long session never wraps it and locks the gates.
    int64_t gateNowMs() const { return nowMs() + 65536; }
    // The camera snaps towards the hero by min(t x 12, 1) of the way, or the
    // fixed-mode rig places it.
    void followCamera(double t);

    // ---- scene filling
    // Describes the world at the drawn moment for the renderer: empties the
    // frame's lists and fills them from the actors, ground items, flares,
    // pets and carried flags. Writes only into the frame, apart from the
    // drop records of ground items seen for the first time.
    void fillScene(gfx::SceneFrame& frame) const;
    // What the effects' draws ask of the game: the siege ground, the map,
    // the owner's weapon and the terrain light.
    gfx::effects::DrawEnv effectDrawEnv() const;
    // The effect table at the drawn moment: live slots blended t of the way
    // from the last step, the slot order kept.
    std::vector<gfx::effects::Effect> effectsAt(float t) const;
    // The model of an effect type; false for a type without one.
    bool effectModelOf(int32_t type, std::string& model) const;
    // An actor's height; false for an id of 0 or less or without an actor.
    bool actorHeight(int32_t id, float& z) const;
    // An actor's monster effect kind for its weapon trail, 0 for none.
    int32_t actorMonsterKind(int32_t id) const;
    // The two colours of a player's weapon trail of that base colour, from
    // the weapon-glow table; false leaves the trail its own colour.
    bool trailColours(int32_t id, int64_t ms, gfx::V3 base, gfx::V3& first, gfx::V3& second) const;
    // What seats a rider on its mount; zero when not riding.
    gfx::V3 mountOffset(const Actor& actor) const;
    // Height of a ground item hopping back after the hero was refused it for
    // a full bag; -1 once it has landed, without a note, or off the ground.
    float dropHeight(int32_t groundItemId, float hoverHeight) const;

    // ---- camera, projection and picking
    // The camera of the frame being drawn: blended from the last step's
    // unless it jumped.
    gfx::Camera drawCamera() const;
    // The actor's position for the frame being drawn.
    gfx::V3 drawPosition(const Actor& actor) const;
    // Pixels, y downwards, through the drawn camera; false behind it.
    bool toScreen(gfx::V3 point, int width, int height, float& x, float& y) const;
    // What lies under the mouse: an actor, a ground item, a placed object or
    // the ground, in the order the hero's state asks for.
    PickTarget pickAt(const gfx::Camera& camera, float mouseX, float mouseY, int width, int height);
    // The ground tile under the mouse; kind 0 for the sky.
    PickTarget pickGround(const gfx::Camera& camera, float mouseX, float mouseY, int width, int height) const;
    // The locked target while the lock holds, else what lies under the mouse.
    PickTarget hoverTarget(const gfx::Camera& camera, float mouseX, float mouseY, int width, int height);
    // Index of the usable placed object drawn under the point, -1 none.
    int objectAtScreen(const gfx::Camera& camera, float mouseX, float mouseY, int width, int height) const;
    // Lights the usable objects in view and focuses the given one.
    void focusNearestObject(int index);
    // The type of the focused placed object, -1 none.
    int focusedObject() const;
    void rotateCamera(float degrees);
    void zoomCamera(float delta);

    // ---- network pump, leaving the world, map loading
    void pumpNetwork();
    // Brings the loaded map in line with the world state's map number; a
    // failed load leaves an empty world of that number. Always true.
    bool loadMap(std::string* error = nullptr);
    void buildOverview();
    void logEvent(const std::string& text);

    // ---- packet application
    // Applies one received frame: counts it and hands it to the handler of
    // its head code (and sub code); frames the game does not handle change
    // nothing else.
    void applyPacket(const RxPacket& packet);
    // A plain notice box with one line.
    void noticeBox(const std::string& line);
    // Asks the interface for a box (the one way rules raise one).
    void queueBox(PopupRequest box);

    // ---- world entry, warps, map state and notices
    // Head 1C: the hero is placed on a tile, on this map or another.
    void warpPacket(const std::vector<uint8_t>& frame, size_t h);
    // Head 46: the server opens or closes tiles.
    void tileAttributesPacket(const std::vector<uint8_t>& frame, size_t h);
    // Head 9B, on the castle maps 18..23: the event's state, its sounds, the
    // walls a collapse leaves and the figures' opening pose.
    void mapStatePacket(const std::vector<uint8_t>& frame, size_t h);
    // F3 03 (joined) and F3 04 (respawned).
    void worldJoinedPacket(const std::vector<uint8_t>& frame, size_t h);
    // F3 23: a guild pair was announced.
    void guildPairPacket();
    // One random help hint into the upper ticker, when the help bar is on
    // and the band is idle.
    void showHint();
    // F3 30: the key configuration the server keeps for the character.
    void applyKeyConfig(const proto::KeyConfig& config);
    // F3 40.
    void eventPopup(int32_t type, int32_t a, int32_t b);
    // A notice box with one game text (empty when the table has none).
    void textBox(int32_t number);
    // Head 0D: a scrolling server notice.
    void noticePacket(const std::vector<uint8_t>& frame, size_t h);

    // ---- item, money and NPC-window answers
    // Head 20: drop sounds of items that were just dropped.
    void groundItemsPacket(const std::vector<uint8_t>& frame, size_t h);
    // Head 21: the item being picked up may have left the ground.
    void groundItemsGonePacket(const std::vector<uint8_t>& frame, size_t h);
    // Head 22 and F9 23: the pick-up answers.
    void pickupAnswerPacket(const std::vector<uint8_t>& frame, size_t h);
    void itemObtainedPacket(const std::vector<uint8_t>& frame);
    // Head 28: an inventory item was removed; an emptied hand reloads.
    void itemRemovedPacket(const std::vector<uint8_t>& frame, size_t h);
    // Puts arrows or bolts from the bag into the free hand; the result of
    // the move request, false when there was nothing to move.
    bool reloadAmmo();
    // Head 2C: the stat fruit's result box.
    void fruitResultPacket(const std::vector<uint8_t>& frame, size_t h);
    // Head 30: an NPC window opened.
    void npcWindowPacket(const std::vector<uint8_t>& frame, size_t h);
    // Head 31, answers 3 and 5.
    void mixAnswerPacket(const std::vector<uint8_t>& frame, size_t h);
    // Head B2, answers 17 (siege mode) and 1A (taxes).
    void siegeAnswerPacket(const std::vector<uint8_t>& frame, size_t h);
    // After every pump in the world: turns what the siege state queued into
    // chat lines, notices, popups, requests, terrain blocking, gate sounds
    // and animations, weapon shots and the castle map's file swap.
    void siegeDrain();
    // Head 86: the chaos mix result.
    void chaosResultPacket(const std::vector<uint8_t>& frame, size_t h);
    // Head 99: the server-split answers.
    void serverSplitPacket(const std::vector<uint8_t>& frame, size_t h);
    // The display name of an item, with " +level" when it has a level.
    std::string itemName(const Item& item) const;

    // ---- small commands and lookups
    // Asks the server for one stat point on stat (the request's stat byte).
    bool addPoint(int32_t stat);
    // Ends the NPC conversation and closes its window on the server.
    void questClose();
    // The server-split window's clicks in layout coordinates: 0 nothing, 1
    // the agreement box toggled, 2 the move question asked, 3 closed.
    int32_t splitWindowClick(int32_t x, int32_t y);
    // Digits the keypad takes in that mode: the private id or the PIN.
    static int32_t vaultKeyLength(int32_t keypadMode);
    // The item a modal box (its kind and value) shows; false when it shows
    // none.
    bool modalItem(int32_t kind, int32_t value, Item& out) const;
    // Opens a question of that box about the item in the bag slot and
    // answers its number, the box's value.
    int32_t askAboutItem(int32_t box, int32_t slot);
    // The question of that box and number, taken out; nullopt when there is
    // none or its item has left its slot.
    std::optional<ItemQuestion> takeItemQuestion(int32_t box, int32_t number);
    // The open question of that box and number whose item still lies in its
    // slot; nullptr when none.
    const ItemQuestion* itemQuestion(int32_t box, int32_t number) const;
    // Forgets every question of that box and withdraws their boxes (the
    // place it was asked at closed).
    void dropItemQuestions(int32_t box);
    // Starts the confirmation of box 152 that step names (the chaos mix, the
    // split move) and answers the number its box carries as its value.
    int32_t askConfirmation(int32_t step);
    // The confirmation a box of that kind and value answers (the step), 0
    // when it answers none: a sale's box, a box of an ended or later one.
    int32_t confirmationAnswered(int32_t box, int32_t value) const;
    // Ends the confirmation of that step, if it waits, and withdraws its box.
    void endConfirmation(int32_t step);
    // Withdraws the box of that kind and value, shown, waiting or not taken
    // yet, without an answer.
    void withdrawBox(int32_t box, int32_t value);
    // The quest's name: the override, else the quest record's; empty when
    // neither exists.
    std::string questName(int32_t questIndex) const;

    // ---- actor actions, skills and slides
    // Head 18: an action or emote of a figure.
    void actionPacket(const std::vector<uint8_t>& frame);
    // Head 1E: an area skill started; the hero keeps its own animation.
    void areaSkillPacket(const std::vector<uint8_t>& frame, size_t h);
    // Head 19: a skill used on a target.
    void skillHitPacket(const std::vector<uint8_t>& frame, size_t h);
    // Head 1A: magic that hits several targets.
    void multiHitPacket(const std::vector<uint8_t>& frame, size_t h);
    // Head 65: markers and guild ranks of figures in view.
    void figureMarksPacket(const std::vector<uint8_t>& frame, size_t h);
    // Head BA with byte 3 = 0x28: a cast marker.
    void castMarkerPacket(const std::vector<uint8_t>& frame, size_t h);
    // Head D0: a figure is pushed to a tile.
    void slidePacket(const std::vector<uint8_t>& frame, size_t h);
    // Animates a monster skill and queues the timed steps of its script;
    // false without a living caster or without a script (then a plain
    // attack plays and the miss is counted).
    bool startMonsterSkill(const proto::SkillUse& record);
    // 497 for a player body, else the actor's bodyId.
    int32_t actorBody(const Actor& actor) const;
    // The caster animation a skill answer asks for: -3 none, -2 an attack,
    // -1 an attack action chosen for the body, 0 or more that action.
    void skillAction(Actor& actor, int32_t code, int32_t skill);
    // The fade look of a figure vanishing (off) or coming into view (on).
    void teleportLook(Actor& actor, bool on);

    // ---- monster skill effect steps
    using MskillPending = client::MskillPending;
    // Once per step: fires the due steps in queue order, then ages the timed
    // models.
    void mskillStep();
    void mskillFire(const MskillPending& step);

    // ---- damage, deaths, experience and levels
    // One floating number over the actor; dropped when every record of the
    // pool is in use.
    void addDamageNumber(const Actor& actor, int32_t value, float r, float g, float b, float size, float heightOffset);
    // The numbers of one hit by its kind byte: 0 damage is a miss.
    void showDamage(const Actor& actor, bool isHero, int32_t damage, uint8_t kind);
    // Experience for a kill, with the victim's death.
    void killNotice(const proto::KillExperience& record);
    void levelUpFx(Actor& actor);
    // The words of a player's pk level; empty for levels without any.
    std::string pkStatusText(int32_t level) const;

    // ---- buffs and debuffs
    // Stores the new state word of the actor and runs the visual commands
    // of the change.
    void applyBuffFx(Actor& actor, const BuffState& change);
    // The extension state word of an actor; false when no actor has the id.
    bool statusPacket(uint32_t id, uint64_t value);

    // ---- lookups
    std::string text(int number, const std::string& fallback) const;
    Actor* findActor(uint32_t id);
    const Actor* findActor(uint32_t id) const;
    // The actor the hero's task (attack, talk, skill) is on while it is the
    // object the task was given; null otherwise.
    Actor* taskTarget();
    const Actor* taskTarget() const;
    // The actor the hero last attacked while it is the object he attacked;
    // null once it has gone, also when a newcomer took its id.
    const Actor* attackTarget() const;
    Actor* heroActor();
    const Actor* heroActor() const;
    // The actor under the pointer (mapLife.hoveredActor); null when none.
    Actor* hoveredActorRecord();
    const Actor* hoveredActorRecord() const;
    std::string actorName(const Actor& actor) const;
    std::string monsterName(int monsterIndex) const;
    int32_t monsterLevel(int monsterIndex) const;
    // The display title of a map: a game text for maps up to 32, the map
    // names file above; "Mapa " and the number when neither has one.
    std::string mapTitle(unsigned mapNumber) const;
    std::string skillName(int skillId, const std::string& fallback) const;
    int64_t charLevel() const;
    int32_t heroClass() const;
    const ItemIdEntry* catalogItem(int itemIndex) const;
    ItemCells itemCells(int itemIndex) const;
    bool inSafeZone(const Actor& actor) const;
    bool heroInSafeZone() const;
    int32_t heroGroundTexture() const;
    // The first tile layer's byte at the actor's tile; -1 without the layer.
    int32_t groundTexture(const Actor& actor) const;
    // The ambient loop of the current map on that ground texture: the
    // labyrinth's own while its event runs on the maps 18..23, else the
    // general rule of the map (the seam; silence when none is installed).
    std::string ambientSound(int32_t groundTexture) const;
    // The attribute grid as the path finder and the map windows read it.
    TileGrid walkGrid() const;
    float heightAt(float x, float y) const;
    // The item table's definition, or null when the table is not loaded or
    // has no such item.
    const data::ItemDef* itemDef(int itemIndex) const;
    // ---- item records, descriptions and values
    // The extension record of an item the item table does not define: the
    // later-edition row's for its code, else the catalog's; null when none
    // (or when the table defines the item).
    const data::ExtItemDef* extItem(int itemIndex) const;
    // The definition's words, else the extension record's, else zeros.
    calc::ItemBase itemBase(int itemIndex) const;
    // The item's cells in a grid, as itemCells gives them.
    void itemSize(int itemIndex, int32_t& width, int32_t& height) const;
    int32_t itemMaxDurability(const Item& item) const;
    // Zen by mode (0 buy, 1 sell, 2 repair base).
    int64_t itemValue(const Item& item, const calc::ItemBase& base, int32_t mode) const;
    // The description at the hero's level, with the later edition's
    // requirements and the horse's own rule.
    calc::ItemInfo computeItemInfo(const Item& item, const calc::ItemBase& base) const;
    // The later edition's requirement row of the item, when there is one,
    // replaces the description's requirements.
    void applyExtItemStats(const Item& item, calc::ItemInfo& info) const;

    // ---- the hero's worn items and statistics
    // The worn items as the set rules read them (no slots without set
    // tables, none for the slot whose item is on the cursor).
    calc::Equipment equipmentInfo() const;
    calc::WornItem equippedInfo(int32_t slot) const;
    calc::StatInput statInput() const;
    calc::Stats statResult() const;

    // ---- bag, moves and the ground
    // The bag's index-and-durability view.
    void bagCells(BagCells& out) const;
    // An item-move request waits for the server's answer.
    bool itemMovePending() const;
    // Moves an item inside the hero's inventory (bag and equipment).
    bool moveItem(int32_t fromSlot, int32_t toSlot);
    // Throws an item on the tile below the hero; false without a hero.
    bool dropItem(int32_t slot);
    // Throws an inventory item on a tile; true also when the item is too
    // valuable to throw (the drag ends, nothing is sent).
    bool dropItemAt(int32_t slot, int32_t tileX, int32_t tileY);

    // ---- equipment
    HandItems handItems() const;
    EquipNeeds equipNeeds(const Item& item) const;
    EquipLimits equipLimits() const;
    bool equipCheck(const Item& item, int32_t targetSlot) const;
    // Source kinds as in the item-move request (0 inventory, 1 trade offer,
    // 2 vault, 3 chaos box, 4 own shop, 5 trainer box).
    bool equipItem(int32_t sourceKind, int32_t sourceSlot, const Item& item, int32_t targetSlot);
    // The item worn there may not be taken off.
    bool equipLocked(int32_t slot) const;
    calc::SetStatTotals setBonus() const;
    // Arrows or bolts in the bag for the hero's bow or crossbow.
    int32_t ammoCount() const;

    // ---- item use, quick slots and confirmation answers
    // The right-click use of a bag item.
    bool useInventoryItem(int32_t slot);
    // The use kind the inventory window offers (0: none).
    int32_t itemUseKind(const Item& item) const;
    // The classic index whose use rules the item follows: an extension
    // item's rule code when it names one, else its own index.
    int32_t itemRuleIndex(const Item& item) const;
    // Starts the use cool-down and sends the use request.
    void useItemRequest(int32_t slot);
    // The script runner's use: no item checks.
    bool useItem(int32_t slot);
    // An inventory item dropped onto another (jewels and upgrade items).
    bool applyItemOn(int32_t sourceSlot, int32_t targetSlot);
    // A skill lacks mana: 3 a potion was used or the cool-down runs, 4 none
    // usable.
    int32_t manaPotion();
    int32_t quickSlotCount(int32_t quickSlot) const;
    bool quickSlotUse(int32_t quickSlot);
    // The answer of a confirmation box, by box kind; value and name are the
    // box's own (the inviter's id of a party invitation box, the member of
    // a private-ID box; -1 and empty when none).
    void modalAnswer(int32_t kind, bool yes, int32_t value = -1, const std::string& name = {});

    // ---- NPC shop, selling and repair
    // Sends the buy request for a slot of the NPC shop; a sent request counts
    // as a purchase.
    bool buyItem(int32_t shopSlot);
    // 0 refused (or the request could not be sent), 1 sale sent, 2 the
    // player is asked first (box 152).
    int32_t sellItem(int32_t slot);
    bool repairAll();
    int64_t repairAllCost() const;
    // Repair kind 0 a bag item, 1 a worn item; flag 1 from the inventory
    // window's own button, 0 at an NPC.
    bool repairItem(int32_t slot, int32_t kind, int32_t flag);
    // -1 when the item needs no repair.
    int64_t repairPrice(const Item& item) const;
    // What a repair of the item in that inventory slot costs, as the shop
    // shows it (the tooltip's rounded price; with all, its share of the
    // footer's repair-all sum); -1 when it needs none or is not repaired.
    int64_t repairCharge(const Item& item, int32_t slot, bool all) const;
    // What the NPC shop asks for the item: its buying value with the shop's
    // tax, the price the shop's tooltip shows.
    int64_t shopBuyPrice(const Item& item) const;
    // What the NPC shop pays for the item: its selling value, the price the
    // tooltip of a carried item shows while the shop is open.
    int64_t shopSellPrice(const Item& item) const;
    // Both return the new repair button state (0 released, 2 pressed).
    int32_t toggleRepairMode();
    int32_t toggleRepairButton(bool pressed);

    // ---- vault
    // Drops an item onto the vault grid at column x, row y; source kinds as
    // in the item-move request.
    bool vaultDrop(int32_t sourceKind, int32_t sourceSlot, const Item& item, int32_t x, int32_t y);
    // Moves an item between the bag and the first free place of the vault
    // (from kind 0) or of the bag (from kind 2); no PIN is asked.
    bool vaultAutoMove(int32_t sourceKind, int32_t sourceSlot, const Item& item);
    // A click on a vault item with a free hand.
    bool retrieveFromVault(int32_t vaultSlot);
    // A vault item dragged to an inventory slot; a locked vault keeps the
    // move until the server accepts the PIN.
    bool vaultTake(int32_t vaultSlot, const Item& item, int32_t targetSlot);
    // Direction 0 deposits, anything else withdraws.
    bool vaultMoney(int32_t direction, int64_t amount);
    int64_t vaultStorageFee(int64_t level, bool locked) const;
    // The lock button: the keypad to unlock (mode 3) or to set a PIN (4).
    void vaultLock();
    // Opens the keypad with freshly shuffled digit keys.
    void vaultKeypad(int32_t mode);
    // Keys 0..9 the digit keys, 10 erase, 11 confirm, 12 close.
    void vaultKeypadKey(int32_t key);
    // Closes the keypad and overwrites the typed digits before they go.
    void closeVaultKeypad();
    // A vault keypad outlives no vault: once the vault is gone the keypad
    // closes and its digits are wiped. Run after every applied frame.
    void vaultGoneCheck();
    // The vault visit ended (the vault gone, or a new NPC window): its
    // keypad and the take-out waiting on its PIN end with it.
    void endVaultVisit();
    // The vault PIN answer (head 0x83, results 10..13) after the world
    // state read it.
    void vaultLockAnswer(const std::vector<uint8_t>& frame, size_t h);

    // ---- personal shop
    // The own shop window opened: the hero sets up his shop.
    void shopEditMode();
    bool shopOpen(const std::string& name);
    bool shopPickItem(int32_t bagSlot, int32_t shopSlot);
    bool shopEditPrice(int32_t shopSlot);
    // Ends the pending entry, and the question whether to sell it that cheap.
    void shopPickClear();
    // -1 no pending entry, 0 committed, 1 the player is asked first, 2 a
    // price below 0 or above 2^32 - 1 refused with a chat line (the entry
    // stays, to be priced again).
    int32_t shopSetPrice(const std::string& typed);
    void shopPriceCommit();
    // The price question waits on the pending entry.
    bool shopPriceAsked() const;
    // The pending entry's item still lies in its source slot, in the shop
    // being set up.
    bool shopEntryStands() const;
    bool shopMoveItem(int32_t fromSlot, int32_t toSlot);
    bool shopTakeItem(int32_t shopSlot, int32_t bagSlot);
    // 0 not setting up, 1 refused, 2 ready to open, 3 open request re-sent.
    int32_t shopStart();
    void shopRequestOpen();
    bool shopClose();
    bool shopBuyAsk(int32_t viewedSlot);
    // Leaves the viewed shop of another player.
    void closePersonalShop();
    // The personal shop frames (head 0x3F) after the world state read them.
    void shopPacket(const std::vector<uint8_t>& frame, size_t h);
    // The objects leaving the view (head 0x14): a seller among them takes
    // the look at his shop with him.
    void viewLeftPacket(const std::vector<uint8_t>& frame, size_t h);
    // Ends the look at another player's shop when it belongs to the id.
    void endShopLookOf(int32_t id);

    // ---- pet trainer
    // Pages 0 and 1 also empty the trainer box.
    void trainerSelect(int32_t page);
    // The page while the trainer is open, else 0.
    int32_t trainerState() const;
    bool trainerDrop(int32_t sourceKind, int32_t sourceSlot, const Item& item, int32_t x, int32_t y);
    bool trainerTake(int32_t boxSlot, const Item& item, int32_t targetSlot);
    PetMixCheck trainerMixKind() const;
    bool trainerMix();
    // which 1 the Zari Reduv, anything else the Rera Dediv; -1 when that pet
    // is not worn.
    int64_t trainerHealPrice(int32_t which) const;
    // which 0 the Zari Reduv, 1 the Rera Dediv.
    bool trainerHeal(int32_t which);
    // Refuses while items lie in the trainer box.
    bool trainerClose();

    // ---- chaos machine
    using ChaosView = chaos::ChaosView;
    // The box's mix, rate and zen, worked out anew from the session's box.
    ChaosView chaosView() const;
    // The recipe step of the view: a later server's recipe book when the
    // built-in rules found no mix.
    void applyChaosRecipe(ChaosView& view) const;
    std::string chaosTitle(const ChaosView& view) const;
    // The title of a recipe or of the later edition's mixes; false leaves
    // out alone.
    bool chaosMixTitle(const ChaosView& view, std::string& out) const;
    // 0 nothing happened, 1 a refusal was told, 2 the question box opened
    // (only with confirm).
    int32_t chaosCombine(bool confirm);
    // The answer of the question box 152 that chaosCombine opened.
    void chaosConfirmAnswer(bool yes);
    // The machine's window went, however it went: its mix question ends,
    // its box withdrawn.
    void endChaosVisit();
    // Source kinds as in the item-move request; x, y the box cell.
    bool chaosDrop(int32_t sourceKind, int32_t sourceSlot, const Item& item, int32_t x, int32_t y);
    bool chaosTake(int32_t boxSlot, const Item& item, int32_t inventorySlot);
    // The machine is open and idle.
    bool chaosOpen() const;
    // Closes the open NPC service window; holding: an item is on the cursor.
    // The chaos machine refuses while it or the cursor holds an item.
    bool closeChaos(bool holding);
    // The server raises items beyond +15.
    bool laterEditionServer() const;
    // The program box's choice: 0 "Lavagem Especial", 1 "Criar Arma de Chaos".
    void chaosProgram(int32_t program);
    // The NPC window answer (head 0x30) after the world state read it: the
    // chaos machine asks for its program, the jewel mixer opens.
    void npcWindowMixes(const std::vector<uint8_t>& frame, size_t h);

    // ---- jewel mixer
    // In state 161: 0 combine, anything else dissolve.
    void jewelPickMode(int32_t mode);
    // In states 162 and 164: 0 Bless, anything else Soul.
    void jewelPickItem(int32_t kind);
    // In state 162: combine step x 10 jewels, step 1..3.
    void jewelPack(int32_t step);
    // In state 164: row 0..7 of the visible bundle list.
    void jewelSelect(int32_t row);
    void jewelDissolve();
    // In state 166: the shown answer was read.
    void jewelConfirm();
    // One step back, or closed (the close request then goes out).
    void jewelStep();
    void jewelClose();
    int32_t jewelFreeCells() const;
    // The fallback of a jewel-mix text; empty for other ids.
    static const char* jewelResultText(int textId);
    // The answer of the question box 163.
    void jewelBoxAnswer(bool yes);
    // The jewel-mix answer (head 0xBC).
    void jewelPacket(const std::vector<uint8_t>& frame, size_t h);

    // ---- trade
    // An item dropped onto the own offer at column x, row y; source kinds
    // as in the item-move request.
    bool tradeDrop(int32_t sourceKind, int32_t sourceSlot, const Item& item, int32_t x, int32_t y);
    // An offered item moved back into the inventory.
    bool tradeTake(int32_t offerSlot, const Item& item, int32_t targetSlot);
    // The hero picked up an item of his own offer with the mouse.
    void tradePickUp();
    // Offers zen; too much, or more than the hero has, asks nothing of the
    // server and says why in a box.
    bool tradeMoney(int64_t amount);
    // The OK and cancel buttons; freeHand is true when the mouse holds no
    // item. The cancel answers whether its request was sent.
    bool tradeOk(bool freeHand);
    bool tradeCancel(bool freeHand);
    // The trade window was closed by the interface (the inventory closed
    // with it): while trading, the cancel request is sent once, both offers
    // are emptied and the trade interaction ends. True when it was sent.
    bool closeTrade();
    // The trade frames 0x36 (request), 0x37 (answer), 0x38 and 0x39 (the
    // partner's offer changed) and 0x3D (end) after the world state read
    // them; h is the head's offset.
    void tradePacket(int head, const std::vector<uint8_t>& frame, size_t h);
    // The answer of the warning box 148 before accepting the trade.
    void tradeWarningAnswer(bool yes);
    // The trade ended (its end frame, its window closed, its world left):
    // its record starts afresh, and a warning box still asking about its OK
    // goes with it.
    void endTrade();
    // Remembers what left the partner's offer since the last look.
    void rememberWithdrawn();
    // Recomputes the changed partner slots and the change warning flag.
    void tradeItemsChanged();
    TradeItemView tradeItemView(const Item& item) const;

    // ---- party and invitations
    // The party frames 0x42 (member list), 0x43 (the hero left) and 0x44
    // (health levels); h is the head's offset in the frame.
    void partyPacket(int head, const std::vector<uint8_t>& frame, size_t h);
    // Sends the kick of the member at index when the hero may kick him.
    bool partyKick(int32_t index);
    // Records the pending invitation and queues its question box.
    void invitationPacket(int32_t kind, const std::string& name, int32_t id, bool soccer);
    // The party invitation frame (head 0x40) at head offset h.
    void partyInvitationFrame(const std::vector<uint8_t>& frame, size_t h);
    // Duel, guild war and soccer frames (heads 0x60, 0x62, 0x63, 0xAA, 0xAB,
    // 0xAC) after the world state read them; h is the head's offset.
    void pvpPacket(int head, const std::vector<uint8_t>& frame, size_t h);
    // The guild challenge frame (head 0x61), after the world state read the
    // guild's name and the soccer flag from it: its question box.
    void guildChallengeFrame(const std::vector<uint8_t>& frame, size_t h);
    // Answers the pending duel request: 1 accept, 0 refuse.
    void duelAnswer(int32_t answer);
    // Plays a gesture on the hero and announces it to the server.
    void heroGesture(int32_t action, int32_t announced);
    // The answer of an invitation box; see modalAnswer.
    void invitationAnswer(int32_t kind, bool yes, int32_t value);
    // A click in the duel request box (virtual 640x480): answers the
    // pending duel on its yes or no button; the region, as duelBoxHit.
    int32_t duelBoxClick(int32_t x, int32_t y);

    // ---- guild and alliance (heads 50..54, 56, E1, E5, E6, E9, EB)
    void guildPacket(int head, const std::vector<uint8_t>& frame, size_t h);
    // The answer of a guild question: yes and no are the popup's two flags;
    // it acts on what the question was asked about, nothing read later.
    void guildAction(const GuildQuestion& question, bool yes, bool no);
    // Refuses a question the interface could not show.
    void declineGuildRequest(const GuildQuestion& question);
    bool guildKickAsk(int32_t index);
    bool guildRankRemoveAsk(int32_t index);
    bool allianceKickAsk(int32_t index);
    bool guildPickMember(int32_t index);
    void guildAssignRank(uint8_t status);
    void guildDisbandAsk();
    void allianceLeave();
    // The answer of the private-ID popup (box 125): member is the name the
    // box was asked for (empty: nobody to remove).
    void guildKickAnswer(bool ok, const std::string& privateId, const std::string& member);
    // Queues the private-ID popup that removes this member.
    void guildPrivateIdBox(const std::string& member);
    void guildListRequest();
    // The guild window opened (its opening's record starts afresh and the
    // member list is asked for) and closed (the record ends).
    void guildWindowOpened();
    void guildWindowClosed();
    // Asks the server for the alliance list unless it was asked for, or
    // came, since it was last emptied.
    void allianceListRequest();
    // Closing the split-server agreement window.
    void closeSplitWindow();

    // ---- timed events and the event NPC window
    // Entry requests of the event-entry window; 0 nothing done, 1 refused
    // with a box, 2 sent, 3 (Vadar Uzarid) level out of range.
    int32_t enterCidadela(int32_t castle);
    int32_t enterAbismo(int32_t square);
    // Heads 90, 91, 93, 94, 9A, 9D, AF; h is the head's offset.
    void eventPacket(int head, const std::vector<uint8_t>& frame, size_t h);
    // The entry-result text of event 2 (Didav Erozuv) or 3 (Dedez Avovuv).
    std::string eventEntryText(int32_t event, int32_t result) const;
    bool eventChipRegister();
    bool ticketExchange(const std::string& code);
    // The stone exchange of a kind-4 event window; whether it was sent.
    bool luckyNumberSubmit();
    void eventChipClose();
    // The per-step work of the Dedez Avovuv castle maps: the map effects of
    // the placed objects and the ground in view of the hero.
    void chaosFrame();
    // Carries out one map-effect frame: lights, effects, joints, sprites,
    // sounds, the quake and particles, in that order.
    void applyMapFx(const gfx::mapfx::Frame& frame);
    // The world point of a placed object's first bone; its position when its
    // model cannot be read or has no bones.
    gfx::V3 mapObjectAnchor(const gfx::Placed& object);
    // The indices of the map's placed objects by blocks of 16 x 16 tiles,
    // kept until the map or its object count changes.
    const std::vector<int32_t>& mapObjectOrder();
    // Walks the placed objects in mapObjectOrder whose block of 16 x 16
    // tiles lies in the visible ground area, telling each whether the object
    // itself is in view.
    void walkObjectsInView(const gfx::GroundFrustum& area, const std::function<void(size_t, bool)>& visit);
    // The per-object states of a map that was just loaded, stamped with it,
    // and a fresh castle event.
    void startMapObjectStates();
    // Once per effect step: what the map shows by itself around the local
    // player and at its placed objects in view, carried out at once.
    void mapFxTick();
    // The timed object event of the map effects' step (and the reset of the
    // visibility bytes as a map starts).
    void refreshObjects();
    // Once per effect step: the pets and mounts with their owners (the
    // helper's sparkles, the Zari Reduv's strike), then the ravens and the
    // flags some actors carry.
    void petsTick();
    void ravensTick();

    // ---- quests and NPC dialogue
    // The hero facts and dialogue texts the quest engine reads, fresh for
    // each use.
    quest::Context questContext();
    quest::Texts questTexts() const;
    // The NPC dialogue window opened: the talk of the NPC's quest.
    void dialogOpen();
    // A click in the dialogue window (virtual 640x480); true when an answer
    // was hit and carried out.
    bool dialogClick(int32_t x, int32_t y);
    // The accept button of the quest talk; whether the request was sent,
    // and whether it would be.
    bool questAccept();
    bool questAcceptable();
    // The NPC text of a number; empty when the dialogue table lacks it.
    std::string dialogText(int32_t number) const;
    // The next dialogue of an answer (column 0..9), -1 out of range.
    int32_t eventTableValue(int32_t dialogue, int32_t column) const;
    // The effect of a skill-master record the server sent.
    void skillMasterFx(const QuestReward& record);

    // Players, catalog models drawn like players, and the player body.
    bool isPlayerLike(const Actor& actor) const;
    // The path finder's obstacle test: a tile where another living actor
    // stands.
    TileBlocker tileBlocker(uint32_t selfId) const;
    // The hero exists and is stunned; each true answer is counted.
    bool stunned();

    // ---- actors: the per-step tick, animation and action choice
    void actorTick(Actor& actor, double dt);
    // One 40 ms animation step.
    void actorAnimate(Actor& actor);
    // Switches the animation action; false when refused.
    bool setAction(Actor& actor, int action);
    // The action that belongs to the actor's movement state.
    void stateAction(Actor& actor);
    // The standing action of a player body.
    int standAction(const Actor& actor) const;
    // One step of the idle head turning; the new pitch.
    float headTurn(Actor& actor);
    // The shared model of a path; null when it cannot be read (tried once a
    // run).
    const data::BmdModel* loadModel(const std::string& path);
    // The cached action list of a model; null when it has none.
    const std::vector<ActionInfo>* modelActions(const std::string& path);

    // ---- movement and the hero walk
    // One movement step of an actor other than the hero.
    void actorMoveTick(Actor& actor);
    // The hero's part of the game step.
    void heroWalk(double dt);
    void heroMoveStep(Actor& hero);
    bool heroWalking() const;
    // Tells the server the path the hero walks, from its start tile.
    void sendWalkPath(const std::vector<TilePoint>& points);
    // Tells the server the actor's tile and facing.
    void sendFacing(const Actor& actor);
    void sendAction(int direction, int actionCode);
    // Spin, slide and bounce; true while a slide runs.
    bool specialMotion(Actor& actor);
    void slideStep(Actor& actor);

    // ---- gates and travel
    // The gates of the hero's tile: refusal lines, the gate request, and the
    // key settings saved before a castle gate.
    void gateStep(Actor& hero);
    // Travel to an entry of the warp list through the move command; false
    // for an index outside the list.
    bool teleportTo(int destination);

    // ---- skill use
    // The full check of a skill use and, when allowed, the use. Skill 0 is
    // the skill of the selected slot.
    SkillUse skillBlockReason(const PickTarget& target, uint8_t forced, int32_t skill);
    // Uses a permitted skill; target may be null.
    void castSkill(int32_t skill, int32_t slot, Actor* target);
    void startSkillAttack(Actor& actor, int32_t skill);
    // The target's id, or 0xFFFF when a skill may not take it.
    uint16_t castSkillTargetCheck(const Actor* target, uint8_t forced) const;
    void sendSkillUse(int32_t skill, uint16_t target);
    void sendAreaSkill(Actor& hero, int32_t skill, uint16_t target);
    SkillUse teleportAlly(Actor& hero, Actor* target);
    // No wall stands between two tiles; true without a complete grid.
    bool lineClear(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
    SkillInfo skillInfo(int32_t skill) const;
    // The party member under the pointer for a party skill; -1 none.
    int32_t partySkillTarget(float px, float py, int32_t listX, bool suppress);

    // ---- skill keys and the skill button
    // The skill button went down (with what lay under the pointer and the
    // forced-attack value) or up. Either way the held skill no longer
    // follows the pointer until the input queue says so (aiming).
    void rightButton(bool down, const PickTarget& target, uint8_t value);
    // While the button is held its skill goes where it is aimed now: the
    // pointer's pick, a hold-to-repeat's current target or a script's
    // monster replaces what the press stored.
    void aimHeldSkill(const PickTarget& target, uint8_t value);
    // Once per hero step.
    void skillButtonStep();
    // Ends the automatic-attack lock and its repetition, the charge and the
    // button's flags: the hero's death and his revive end them.
    void dropSkillButton();
    bool selectSkillKey(int32_t key);
    bool selectPetCommand(int32_t n, bool enabled);
    bool autoSelectSkill(bool enabled);
    // Binds a number key to a skill slot; the key leaves any other slot.
    void setSkillKey(int32_t slot, int32_t key);
    int32_t skillAt(int32_t slot) const;
    // -1 while the hero runs no attack sequence; 2 while a skill attack on
    // a monster is under way: repeating on the locked monster, or walking
    // into reach of the monster the skill was aimed at.
    int32_t heroAttackState() const;
    // A slot of the skill list (0..63) or a raven command (120..123)
    // becomes the selected skill; any other value leaves it as it was.
    void setCurrentSkill(int32_t slot);
    // What the worn sets add to the damage of a skill of that element; 0
    // without set tables.
    int32_t skillDamageBonus(int32_t element) const;
    // How much of the key's skill cooldown is left, 0..1.
    float keyCooldown(int32_t key) const;
    void setQuickSlot(int32_t index, int32_t item, int32_t level);
    // Saves the key settings on the server; false outside the world.
    bool sendHotkeys();

    // ---- the hero task and click commands
    // A press on another player selects him (the picked player), for the
    // commands that ask a player for something; false for anyone else.
    bool pickPlayer(uint32_t actorId);
    // The player a reference keeps while its id still names him (the same
    // name), else null; playerRef keeps one.
    const Actor* playerAt(const PlayerRef& ref) const;
    static PlayerRef playerRef(const Actor& actor);
    // The picked player's id while he is in view, else -1.
    int32_t pickedPlayerId() const;
    // The kind of the invitation box that waits for the hero's answer, 0
    // none: the window keys wait for it.
    int32_t pendingRequest() const;
    // The hero lies dead from the server's kill until the respawn: in that
    // time no command, click or step starts a task, a walk or a potion.
    bool heroDead() const;
    void walkTo(int32_t tileX, int32_t tileY);
    // The walk order of a held mouse button; suppress (Shift) keeps the
    // hero where it is.
    void goTo(int32_t tileX, int32_t tileY, bool suppress);
    void attack(uint32_t actorId);
    void pickUp(int32_t groundItemId);
    void talk(uint32_t actorId);
    // The nearest ground item within reach; false when there is none.
    bool pickUpNearby();
    // A left click on what lies under the pointer; noWalk (Shift) keeps the
    // hero standing, forced (Ctrl) attacks players too.
    void click(const PickTarget& target, bool noWalk, bool forced);
    // One step of the hero's task, after the hero walk.
    void updateTask();
    void useObject(Actor& hero);
    // Walks towards the followed player; false when nobody is followed (a
    // follow whose player left reads as none and ends).
    bool followTarget();
    // The first ground item within 300 units of the hero; -1 when none.
    int32_t nearGroundItem() const;
    // Finds a path to within range tiles of the goal and starts walking it;
    // false when there is none or the interface holds the hero back.
    bool walkRequest(int32_t goalX, int32_t goalY, float range);

    // ---- attacks
    // May the hero attack this actor? forced is the Ctrl of a click.
    bool attackable(const Actor& target, bool forced) const;
    void relationFacts(const Actor& target, bool forced, TargetFacts& targetFacts, HeroFacts& heroFacts) const;
    void startAttack(Actor& actor, int32_t code);
    void heroAttack();
    // One animation step of a running attack; true when it ended in it.
    bool attackStep(Actor& actor);
    // A running skill's step as the skill-effect rules see it, and their
    // answer taken over: the counter and its limit, the caster's frame, the
    // target's shock, the aim point and the calls.
    gfx::skillfx::SkillStep skillStepInput(Actor& actor, const Actor* target);
    void applySkillStep(Actor& actor, Actor* target, const gfx::skillfx::SkillStepResult& answer);
    // The hit at the end of an attack: the caster's calls, then the hit list.
    void attackEnd(Actor& actor);
    // The swings of the hit list with the blow's blood between its plain and
    // its deferred entries, then the target's calls.
    void hitListEffects(Actor& actor, Actor* target, const gfx::skillfx::CastInput& cast,
                        const std::vector<HitEntry>& entries);

    // ---- hero synchronisation
    // Brings the hero and the actors in view in line with the world state.
    void syncHero();
    void reviveHero();
    std::string summonedName(const ViewportObject& entry) const;
    void syncPets();
    void syncActorMarks();
    void linkParty();

    // ---- skill, hit and death visuals of actors; model setup
    // Runs a call list of the effect rules for the actor; the target may be
    // null.
    void applySkillCalls(Actor& actor, const std::vector<gfx::skillfx::Call>& calls, const Actor* target);
    // The effects of one weapon swing; kind is a style character ('.', '3',
    // '4') or 0.
    void swingEffects(Actor& actor, int32_t kind, int32_t value, int32_t extra, const Actor& other);
    // World point of the right or left hand of a posed player body; 100
    // above the feet otherwise.
    gfx::V3 handPoint(const Actor& actor, bool left, gfx::V3 offset);
    // Effect `effectId` at up to 20 random vertices of one mesh of the body.
    void meshSparks(Actor& actor, int32_t row, int32_t effectId);
    // The sparks of glowing weapons, once per step.
    void weaponSparkTick();
    void deathBlood(Actor& actor);
    // One 40 ms step of a dying body.
    void deathTick(Actor& actor);
    // A body that leaves the list takes its own view entry with what the
    // world kept of it, as its leaving the view would; a newer entry under
    // its id (a new generation) is another object's and stays.
    void bodyLeaves(const Actor& actor);
    // One step of the hit-shock shaking; an empty bone list uses the pose.
    void skeletonShock(Actor& actor, const std::vector<gfx::skillfx::Bone>& bones);
    // A monster's attack step as its step rules see it (pose, target,
    // weapon bones, ground light), and their answer taken over: the step
    // counter, the flag bits and the calls, run with the target.
    gfx::skillfx::MonsterStep monsterStepInput(Actor& actor, const Actor* target);
    void applyMonsterStep(Actor& actor, const gfx::skillfx::MonsterStepResult& result, const Actor* target);
    // One step of a running monster attack: the step rules' calls (bolts,
    // meteors, rings of sparks) carried out with the monster's target.
    void monsterSkillStep(Actor& actor, Actor* target);
    // The choreography of the great boss bodies, once per step: their calls
    // run without a target, their once flag stays on the actor.
    void bossSkillStep(Actor& actor);
    // Bone matrices of the actor's body at a frame.
    using BoneSource = std::function<std::vector<gfx::M4>(float frame)>;
    // One step of the weapon trail: the trail rule asked about the pose,
    // and its samples added when it draws one.
    void weaponBlur(Actor& actor, const BoneSource& bones = {});
    TrailQuery trailQuery(const Actor& actor) const;
    // The samples of a step of the trail the rule decided on: the two hand
    // bones, ten times over the last step when sampled.
    void addTrailSamples(Actor& actor, const TrailDecision& decision, const BoneSource& bones = {});
    // The idle sound of the bone-burst bodies.
    void actorSound(Actor& actor, bool reseed);
    // The idle sound of the first creature of the monster sound table, which
    // the bone-burst bodies borrow; empty unless a catalog row uses that
    // creature's model.
    std::string creatureSoundFile() const;
    // One of the sounds of the actor's model: kind 0 idle, 1 attack, 2 death.
    void modelSound(Actor& actor, int kind);
    // A death's bursts, dying state and death sound; again on later steps
    // of the death without a second sound.
    void monsterDeathFx(Actor& actor);
    // The flinch, pain sound and gate debris of an actor that was hit.
    void hitReaction(Actor& actor);
    // The action, sound, flashes and joints of an actor whose viewport entry
    // changed; withDebris lets a summoned wall throw its debris.
    void actorEventFx(Actor& actor, const ViewportRecord& record, bool withDebris);
    // A castle gate that comes into view stands open or closed as its state
    // word says, and its tiles block the way while it is closed.
    void castleGateInView(Actor& gate, const ViewportRecord& record);
    // The blood of a blow at the end of an attack on a bleeding target.
    void hitBlood(const Actor& attacker, const Actor& target);
    // The stains of a bleeding body on the ground, near its blood bone,
    // placed through bonePoint.
    void bloodAtBones(int32_t body, const BonePointFn& bonePoint, gfx::V3 light);
    // Twenty sparks thrown up from 80 above the point; with the flash an
    // explosion glow at their centre.
    void sparkBurst(gfx::V3 point, bool withFlash);
    // The head height of a body, for the hit rules.
    float bodyHeadHeight(const Actor& actor) const;
    // The terrain light under an actor; white without a light grid.
    gfx::V3 actorGroundLight(const Actor& actor) const;
    // The per-tick effects of a monster body: its glows and bone sprites of
    // this tick, and what its effect program starts.
    void monsterTickFx(Actor& actor, float lightValue);
    // Carries out one program of the monster effect rules for the actor.
    void runMonsterProgram(Actor& actor, const gfx::monsterfx::FxSet& program);
    // World points of attachment points of the actor's current pose, in order;
    // a missing bone gives the actor's position raised by 100.
    std::vector<gfx::V3> attachPoints(const Actor& actor, const std::vector<const gfx::monsterfx::At*>& points);
    // Where the bone of exactly that name of the actor's posed model stands;
    // false without the actor, an action, its model or such a bone.
    bool namedBonePoint(uint32_t actorId, const std::string& boneName, gfx::V3& out);
    // Fills the actor's body, parts, attachments and scale from the catalog.
    void setupActorModel(Actor& actor);

    // ---- damage numbers, name colours and speech bubbles
    int32_t pkLevel(const Actor& actor) const;
    // 0xAABBGGRR.
    static uint32_t pkColor(int32_t level);
    // Where an actor's name and bubble sit.
    float bubbleHeight(const Actor& actor) const;
    // False when the actor is out of view or the bubble list is full.
    bool speechBubble(Actor& actor, const std::string& text, int value);
    // The actor a bubble slot speaks for, while the slot's id still names
    // him (not an object that came in under his id since); null otherwise.
    const Actor* bubbleSpeaker(uint32_t actorId, int32_t generation) const;

    // ---- chat lines, notices and bubbles
    // A line without a speaker into both chat stores: kind 1 for
    // information, 2 for refusals and warnings.
    void chatLine(const std::string& text, int32_t kind);
    // Turns the chat, whisper and notice records the session collected in
    // the last pump into lines, notices and bubbles, and takes them.
    void chatLines();
    // A chat text on its way to the server: the repeat guard, the name and
    // dead-hero rules and the whisper switch come first; true when a chat
    // packet was handed to the session.
    bool sendChatText(const std::string& text);
    // A whisper to the named player; true when the session took it.
    bool sendWhisper(const std::string& target, const std::string& text);
    // What a typed text or a chat macro led to, for the interface.
    struct ChatResult {
        bool handled = false;       // a local command: not sent as chat
        bool openTeleport = false;  // the interface opens the teleport window
        bool sent = false;          // a chat packet went to the session
        bool openShop = false;      // the interface opens the hero's own shop window
    };
    // A typed text (openWindows: the interface's open-window mask) or a
    // chat macro (fromMacro, mask 0): runs the slash commands and their
    // requests, then sends what is left as chat.
    ChatResult submitChat(const std::string& text, uint32_t openWindows, bool fromMacro);
    // Plays the gesture of the first emote keyword in the text and tells the
    // server; false when the text has none or there is no hero.
    bool keywordEmote(const std::string& text);
    // Once per step in the world from the input queue: while the macro
    // modifier is held (enabled), each digit key of keys (bit 0 key 1 ... bit
    // 9 key 0) sends its macro, and the cool-down starts.
    void sendChatMacros(bool enabled, uint32_t keys);
    // The text table without fallback: empty when the table has no text.
    std::string textLookup(int number) const;
    // The speech bubble over the first player, else the first monster,
    // shown under that name; false when none is or the bubble was refused.
    bool speechBubbleByName(const std::string& name, const std::string& text, int32_t style);
    // The guild lines over an actor's head.
    bubble::GuildLines bubbleGuild(const Actor& actor) const;
    // The text measure of the chat and the notices (measureText).
    TextMeasure chatMeasure() const;
    // The chat view as the window shows it (only the rows that fit above the
    // interface's lift): what new lines and every clamp count.
    ChatView shownChatView() const;
    // Once per step in the world: a help tip for the hero's level goes to
    // the idle upper ticker every interval of the tip table.
    void tipStep();

    // ---- the messenger and its chat rooms (social/messenger/game_messenger.cpp)
    // The windows' buttons, the chat with a friend and the friend book's
    // key: each refreshes the messenger, runs it and carries out what it
    // asked for; nothing outside the world.
    void messengerBoxButton(int32_t windowId, int32_t button);
    void messengerFriendButton(int32_t button);
    void messengerLetterButton(int32_t windowId, int32_t button);
    void messengerLetterPanelButton(int32_t button);
    void messengerRoomButton(int32_t windowId, int32_t button);
    void messengerWriteButton(int32_t windowId, int32_t button);
    void messengerChatWith(const std::string& name);
    void messengerOpenFriends();
    // The line typed into a chat room goes to the room; false when the
    // window is no open room, its line is empty or the send failed.
    bool messengerRoomSay(int32_t windowId);
    // The Escape key: true when it closes the top messenger window.
    bool messengerEscape();
    // The messenger's copy of the hero's level, name and status text.
    void messengerSync();
    void applyMessengerEffects(const MessengerEffects& fx);
    // Drops the rooms whose windows went, feeds the messenger what the
    // rooms received and keeps them alive; every step, in or out of the world.
    void chatRoomsTick();
    // A friend, letter or room frame of the game server (C0..CB).
    void messengerPacket(int head, const std::vector<uint8_t>& frame);
    // Once per step in the world, with the keys since the last step.
    void messengerStep();
    // Once per entry into the world.
    void messengerStart();
    // The hero goes from one map to another: into, out of or between the
    // castle maps the messenger's windows are put away.
    void messengerMapChange(int32_t from, int32_t to);

    // ---- the command window and the right-click player command
    // (command_window.h)
    // The target is the picked player, or the actor given.
    CommandContext commandContext(uint32_t openWindows) const;
    CommandContext commandContext(uint32_t openWindows, int32_t targetId) const;
    void applyCommandEffects(const CommandEffects& effects);
    // Requests the typed commands and the command window share: the guild
    // join (its answers go to that player), and the guild relation with the
    // truce gesture first when asked and the hero is there.
    void guildJoinRequest(int32_t target);
    void guildRelationRequest(uint8_t kind, uint8_t mode, int32_t target, bool gesture);

    // ---- small services of the step
    // Queues a sound for the shell's audio; positional at the actor when an
    // actor other than the hero is given.
    void playSound(const std::string& path, const Actor* actor, float volume);
    // Starts an effect; the slot, or -1 when none was started.
    int spawnEffect(int32_t type, int32_t subType, gfx::V3 position, uint32_t owner, gfx::V3 angle,
                    const EffectValues& values = {});
    // The one way an effect starts in the effect list, whoever asks (the
    // game's rules, the skill calls, the map effects, the renderer): the
    // request is completed from the world (the owner's scale, position and
    // heading, the hero's position) and handed to the list; the slot, or -1
    // when the list is full.
    int startEffect(const EffectRequest& request);
    // What the effect list's tick rules may ask of the world this step; the
    // game's hooks go into the lists first.
    gfx::effects::TickEnv effectTickEnv();
    // The living scenery's step: creatures spawned, moved and aged about the
    // hero, their sounds, effects, joints and lights, the crows' eyes.
    void ambientTick();
    // The sparkle a full armour set of +10 and more throws off this step.
    void setSparkle(Actor& actor);
    // The glow joints, particles and sparks of a few special weapons that
    // players hold or carry.
    void weaponTickFx();
    // The particles players shed by map and action, and the smoke of actors
    // still appearing.
    void playerParticles();
    void appearSmoke(Actor& actor);
    gfx::ambient::AmbientEnv ambientEnv();
    gfx::V3 creatureBonePoint(const gfx::ambient::Creature& creature, int32_t bone, gfx::V3 offset);
    // The model of an effect type from the skill-model table; null without
    // a row or a readable file.
    const data::BmdModel* effectModel(int32_t modelId);
    // The key count and loop facts of an effect model's action; 0 keys for
    // an action or model that is not there.
    gfx::effects::AnimInfo effectAnimInfo(int32_t modelId, int32_t action);
    // The world points of every bone of the effect's model as the effect is
    // placed, with each bone's dummy flag; false without the model.
    bool effectBonePositions(const gfx::effects::Effect& effect, std::vector<gfx::V3>& points,
                             std::vector<bool>& flags);
    // The kind number of the item in the actor's first hand; -1 none.
    int32_t weaponKind(int32_t actorId);
    // A water splash for the renderer, kept only on the sea maps.
    void queueSeaEvent(int32_t cellX, int32_t cellY, int32_t radius, int32_t strength);
    // Installs the game's callbacks into the effect list once (the test is
    // the joint hook): joints, sounds, hit reports, the cast serial,
    // particles and sprites.
    void hookEffects();
    // Starts a joint (a beam, trail or chain) in the joint list; owner 0
    // means none. The request carries the owner's place, the clock and the
    // cast serial. The slot, or -1 when the list refused it.
    int createJoint(int32_t kind, int32_t sub, gfx::V3 pos, gfx::V3 targetPos, uint32_t owner, float width,
                    gfx::V3 angle, int32_t param1, int32_t param2, int32_t param3);
    // A joint of a call list: from its position to its end point, with its
    // width; the target, value and flag are the start's three further values.
    int createJoint(const EffectRequest& request);
    // The one way a joint starts, whoever asks; counts it for the run report.
    int startJoint(const gfx::effects::JointSpec& spec);
    // What the joints may ask of the world this step.
    gfx::joints::JointEnv jointEnv();
    // A point in a bone's own frame, placed with the actor's current pose,
    // facing, scale and position; fallback without a model, action or bone.
    gfx::V3 actorBonePosition(const Actor& actor, int32_t bone, gfx::V3 offset, gfx::V3 fallback);
    // Reports the targets an effect of the local player hits around a point
    // to the server; false when the ground refuses the hit or no target was
    // found. A staff character sends nothing but still reports true.
    bool sendAreaHit(const gfx::effects::Effect& effect, gfx::V3 centre, float radius, bool flag);
    // True for the hero; else whether the camera can see the actor.
    bool actorVisible(const Actor& actor) const;

    // ---- what the joints ask of the game while they step (the effects
    // engine hands these to its joint list every effect step)
    // A bone of an actor at its current, blended pose: `local` in model
    // space, `world` placed with the actor's position, facing and scale.
    // False for ids outside 1..0x3FFFFFFF, a missing actor or model, no
    // action, or a bone the model lacks.
    bool jointBoneMatrix(int32_t actorId, int32_t bone, gfx::M4& world, gfx::M4& local);
    // A live effect slot (0..199): its position and its second point.
    bool effectPoints(int32_t slot, gfx::V3& position, gfx::V3& point) const;
    // Place a live effect slot at a point; setEffect with reset also levels
    // its tilt, and effect kinds above 5 take their full scale.
    void moveEffect(int32_t slot, gfx::V3 point);
    void setEffect(int32_t slot, gfx::V3 point, bool reset);
    // The skill sound of an id, else its swing sound; nothing without one.
    void playSoundId(int32_t soundId);
    // Where a living monster (not dead, not in state 5) stands; where an
    // actor's carried flag stands while it shows.
    bool monsterPoint(int32_t actorId, gfx::V3& point) const;
    bool markedPoint(int32_t actorId, gfx::V3& point) const;
    // A white sprite of the joint texture of an id, for the next frame;
    // nothing for an id without a texture.
    void addJointSprite(int32_t textureId, gfx::V3 position, float size, float rotation,
                        const float* colour = nullptr);
    // An effect start with no owner, aimed from the hero's position; the slot.
    int spawnJointEffect(int32_t type, int32_t subType, gfx::V3 position, gfx::V3 angle, gfx::V3 light);
    // What the game's particles ask of the world while they step; the pixel
    // heights of the particle textures are read once each.
    gfx::ParticleEnv particleEnv();
    // The ground stains take the ground's light where they lie, the frame's
    // lamps included.
    void tickGroundMarks();
    // A particle of the game's pool at the step's clock; the slot. It draws
    // from the game's random source unless given another, and flies toward
    // the target when its type takes one.
    int particle(int32_t type, gfx::V3 position, gfx::V3 angle, gfx::V3 light, int32_t subType, float scale,
                 int32_t owner, const gfx::RandomSource* random = nullptr, const gfx::V3* target = nullptr);
    // The siege ground (attribute 0x100) under a point, only while the siege
    // runs and the whole grid is known.
    bool siegeBlockedPoint(gfx::V3 point) const;
    // A light of this frame.
    void addJointLight(gfx::V3 colour, float range, gfx::V3 position);
    JointValues jointValues() const;
    // One of the personal shop windows (the hero's own or another player's)
    // is open: the interface's window mask, read through openWindows.
    bool shopWindowOpen() const;
    // Width of a text in 640x480 units: the hook's, else 6 per character.
    float measureText(const std::string& text) const;
    void clearTask();
    void removeFinishedActors();
    void rebuildActorList();
    bool inWorld() const;

    // ---- references held for the whole life of the game
    Session& session;
    const gfx::Assets& assets;
    const ContentCatalog& catalog;

    // ---- the map
    data::World world;
    // Advanced each time the world above is replaced or changed in place
    // (the siege swaps the castle map's light and attributes): a reload of
    // the same map must reach whoever holds a copy of the old one (the
    // renderer).
    uint64_t worldRevision = 0;
    int mapNumber = -1;
    std::vector<uint16_t> attributes;  // 256 x 256 by tile y, then x; bit 0 safe zone
    OverviewImage overview;
    // The loaded map's figures (and below, its ground items and the notes on
    // them) stay the game's own: endMap ends them at a map change and the
    // world's end, but a gate warp on the same map keeps what the server
    // still shows, so no map record holds them.
    std::map<uint32_t, Actor> actors;
    std::vector<Actor*> actorList;  // id order
    // The server the player plays on: the name chosen in the server list, or
    // the address or word the run connected by; photos and deletions name it.
    std::string currentServerName;
    std::vector<EventLine> eventLog;

    // ---- clocks and counters of the fixed step
    double stepAccumulator = 0;
    double frameClock = 0;
    double stepTime = 0;
    uint64_t stepCount = 0;
    double stepClock = 0;
    // The hero's attack and magic speed, which every player body animates
    // at: worked out from the hero's statistics once a step, before the
    // actors, instead of once for each body in view (the statistics read
    // every worn piece, the set table and the options).
    std::array<int32_t, 2> stepHeroSpeeds{};
    int32_t worldTicks = 0;
    bool interpolate = true;
    // Run aids of the command line for pictures of the hero: the action it
    // stands in (-1: its own) and the way it faces, in degrees
    // (kNoForcedFacing: its own).
    int32_t forcedAction = -1;
    float forcedFacing = kNoForcedFacing;
    // The names of items on the ground are drawn ("ToqueNomesChao"; the
    // touch "Nomes" button and the controller flip it).
    bool groundNameLabels = false;
    StepTimers timers;
    uint32_t randomSeed = 0x13579BDF;

    // ---- the previous step, for drawing between steps (game_step_life.h)
    GameStepLife lastStep;

    // ---- countdowns
    int32_t itemUseLock = 0;    // steps
    int32_t chatMacroLock = 0;  // steps of the chat-macro cool-down

    // ---- what the step and the pump compare
    bool wasInWorld = false;
    bool worldEntryDone = false;
    bool pumpWasInWorld = false;
    int32_t worldResets = 0;
    // The castle-siege flag the server sets (head B2 17), kept once, in the
    // siege state: map 30's light map and attributes, the siege-ground
    // picking rules, the object focus and the siege skills all read it here.
    bool siegeMode() const;
    // The hero's state bits: its actor's own, with the siege side (B2 19)
    // the attack rule and the siege map read.
    uint32_t heroStateFlags() const;

    // ---- hero, walk, attacks and skills (the task and the walk's tiles:
    // mapLife)
    WalkBookkeeping walk;
    // The width of the view in virtual units: the cursor record's width.
    int viewWidth() const;
    AttackState combat;  // the skill keys and cool-downs (the skill chosen: worldLife)
    // What the world the hero is in opened and told (game_world_life.h):
    // it ends with the world (forgetWorld).
    GameWorldLife worldLife;
    // What names the actors of this map (game_map_life.h): it ends with the
    // map (leaveMap) and with the world.
    GameMapLife mapLife;
    // ---- skill use: what the last check decided and why
    SkillPoint skillPoint;
    std::string blockReason;  // empty when the last refusal gave no reason
    uint8_t forcedFlag = 0;
    bool autoAttack = false;  // an option of the key configuration
    // The help bar option of the key configuration.
    bool helpBarShown = true;
    uint8_t areaCounter = 0;     // sub-code of the skills 8 and 9
    int64_t lastSkillSendMs = 0; // gate time of the last skill request the throttle passed
    // The skill button and its charge: worldLife.
    // Ground items refused for a full bag, by id: the stepClock of the refusal.
    std::map<int32_t, double> fullBagNotes;
    // Raised at each NPC dialog the synchronisation opens; the interface
    // closes every other window when it changes, to make room for it.
    int32_t dialogOpenCount = 0;
    uint32_t stunRefusals = 0;
    // Player names that slow some animations down (the frame advance's name
    // test).
    std::vector<std::string> namePrefixes;
    NpcChatterTimer chatterTimer;

    // ---- models and images
    std::map<std::string, std::shared_ptr<const data::BmdModel>> models;  // null: unreadable
    std::map<std::string, std::vector<ActionInfo>> actionLists;

    // ---- camera, picking and the input folded into the step
    gfx::Camera camera;
    CameraRig cameraRig;
    // The aspect of the world view's projection; the shell gives each world
    // frame's before the game fills it.
    float viewAspect = 16.0f / 9.0f;

    // ---- tables the lookups read; filled by the table loaders (the item
    // and skill tables are those of the base)
    std::vector<std::string> texts;  // by text number
    // The numbers asked of the text table that it lacked, so the caller's
    // fallback was shown; the exit report lists them.
    mutable std::set<int> textsFallenBack;
    calc::SetTable setTable;
    data::MoveTable moveTable;
    std::vector<std::string> moveNamesOriginal;  // the destinations' names as read
    bool moveTableFromY14 = false;
    std::vector<data::GateDef> gates;
    std::vector<std::string> filterWords;
    std::vector<std::string> filterNameWords;
    std::vector<data::QuestDef> quests;
    std::vector<data::DialogEntry> dialogs;
    std::map<int32_t, data::ActionPairs> dialogActionOverrides;  // by dialog number
    data::SlideTable slides;
    std::map<int32_t, std::string> npcNames;  // by NPC class
    std::map<int32_t, MonsterInfo> monsters;  // the Portuguese names are written straight in
    // "Customs/MapNames.ini" as mapTitle read it the first time (empty when
    // missing); the file is not read again while the game runs.
    mutable std::optional<std::string> mapNamesIni;
    MonsterSounds monsterSounds;
    // Portuguese texts that the lookups take before the classic tables'.
    std::map<int32_t, std::string> questNameOverrides;
    std::map<int32_t, std::string> dialogAnswerOverrides;  // dialog x 100 + answer
    std::map<int32_t, std::string> dialogTextOverrides;
    std::map<int32_t, std::string> itemNameOverrides;
    std::map<int32_t, std::string> skillNameOverrides;
    std::map<int32_t, std::string> slideTipOverrides;  // level group x 100 + tip
    chaos::Rates chaosRates;
    chaos::RecipeBook chaosRecipes;
    // What the game keeps about the map loaded now (game_loaded_map_life.h):
    // the map effects' states and the effects on its ground. It ends with
    // the loaded map (endMap).
    GameLoadedMapLife loadedMap;

    // ---- what the step and the packets queue for the frame
    // One-shot: the next drawn frame takes the list whole; what no frame took
    // by the next update is dropped there, so the list never outgrows one
    // frame's worth of steps.
    mutable std::vector<QueuedRecord> queuedRecords;
    // Ground items by id; the scene filling adds them as it draws them.
    mutable std::map<int32_t, DropRecord> drops;
    std::vector<SoundEvent> soundEvents;
    GameStatistics statistics;

    // ---- pools of the effects engine
    gfx::effects::EffectList effectList;
    gfx::ParticlePool particlePool;
    std::map<int, float> particleSpriteHeights;  // by particle type, read once each
    gfx::effects::JointList jointList;
    // The trails are drawn smooth, in the colours of the weapon glow, while
    // the weapon-glow trail setting is on and its table has level rows.
    bool smoothTrails = false;
    std::vector<gfx::PetSlot> pets = std::vector<gfx::PetSlot>(gfx::kPetSlots);
    uint32_t petFollowerState = 0;  // the flying pets' shared random state
    std::vector<gfx::CompanionSpark> petSparkles;
    // What the effect tick leaves for the frames until the next tick: the
    // map effects' lights and camera-facing sprites.
    std::vector<gfx::DynamicLight> frameLights;
    // The effects' splashes on the sea maps; the next scene fill hands them
    // to the renderer and empties the list.
    mutable std::vector<gfx::WaterRipple> revavoEvents;
    // The effect models' action facts by model id, read once each.
    std::map<int32_t, std::vector<gfx::effects::AnimInfo>> animInfoCache;
    std::vector<gfx::SpriteDraw> spriteDraws;
    uint8_t castSerial = 0;  // weapon swings, read by effect spawns
    uint32_t burstSeed = 1;    // the spark ring of a swing draws from its own generator
    uint32_t sparkSteps = 0;   // steps seen by the weapon sparks
    // An actor of the first creature model was set up: the bone-burst
    // bodies may use its idle sound.
    bool creatureSound = false;

    // ---- monster skills: pending steps in insertion order, the timed
    // models on the ground, steps fired, and announced skills without a
    // script
    std::vector<MskillPending> mskillQueue;
    std::vector<MskillModel> mskillModels;
    uint64_t mskillSteps = 0;
    int32_t unscriptedMonsterSkills = 0;

    // ---- chat, notices, messenger, party
    ChatLog chatLog;
    SystemLog systemLog;
    ChatView chatView;
    // The chat window's background is drawn at 1 - this alpha.
    float chatTransparency = kChatTransparencyDefault;
    // Set by the player's whisper switch: received whispers are dropped.
    bool whispersOff = false;
    // The player's "/filter" words: received chat passes when it holds one.
    ChatFilter chatFilter;
    // Sent chat: the anti-repeat guard and how many chat packets went out.
    ChatRepeatGuard chatGuard;
    int32_t chatSentCount = 0;
    // Other players' personal-shop titles are drawn.
    bool shopTitlesShown = true;
    // The guild's counters (its lists and notices: worldLife).
    GuildCounters guildCounters;
    // The option flag of the key configuration: a sound on every whisper.
    bool whisperSound = false;
    Tickers tickers;
    MapBanner mapBanner;
    Messenger messenger;
    MessengerInput messengerInput;
    ChatClient chatClient;
    std::array<std::string, kChatMacros> macros{};
    std::string macroPath;

    // ---- the keys and the pointer as the input queue folds them each step
    bool altHeld = false;
    bool groundLabelsOn = false;  // flipped by each new press of Alt
    // Alt goes down or up; a new press flips the ground-label toggle.
    void setAltHeld(bool down);
    // Ground labels show while the toggle is on or Alt is held.
    bool groundLabelsShown() const { return groundLabelsOn || altHeld; }
    // The actor and ground item under the pointer: mapLife; what the
    // pointer carries: worldLife.inputFold.

    // ---- items and trade
    // The item each potion quick slot (Q, W, E) is bound to, and its level.
    std::array<int32_t, 3> quickSlots{448, 452, 456};
    std::array<int32_t, 3> quickSlotLevels{};
    // The most boxes worldLife.popupQueue holds (queueBox).
    static constexpr size_t kPopupQueueMax = 16;
    // Open item questions kept; past it the oldest is forgotten (a box the
    // interface withdrew unanswered leaves its question behind).
    static constexpr size_t kItemQuestionsMax = 16;
    // The slots the confirmation boxes act on: worldLife.
    // The NPC conversation: worldLife. A teleport request waiting for its
    // warp: worldLife.gateState.
    // The repair and shop cursor modes: worldLife.
    // Buy requests sent; the run log reports them as "buys".
    uint32_t purchases = 0;
    // Raised when a rule wants the interface to bring its windows in line
    // with the NPC interaction again.
    int32_t windowSyncCount = 0;
    // Raised when the hero is placed on a (new) map and when an event entry
    // request goes out (the inventory closes); the interface compares them
    // with its own copies.
    int32_t mapEntries = 0;
    int32_t inventoryCloses = 0;

    // ---- personal shop (the item being priced: worldLife)
    // Raised when the price question is answered no: the price box reopens.
    // The interface compares its copy, so it keeps rising across worlds.
    int32_t priceBoxCount = 0;

    // ---- pet trainer (its page: worldLife)
    // Raised after a recovery: the tooltip asks for the pet information
    // again. The interface compares its copy, so it keeps rising.
    int32_t petHealCount = 0;

private:
    bool isHeroId(const Actor& actor) const;
    // The next number of a question of this world (an item question, a
    // confirmation of box 152): its box's value.
    int32_t newQuestionNumber();
    // Handlers of the frames of damage, deaths, levels and state bits; each
    // takes the frame and its header size and ignores a frame too short for
    // its fields.
    void damagePacket(const std::vector<uint8_t>& frame, size_t h);
    void killPacket(const std::vector<uint8_t>& frame);
    void levelUpPacket(const std::vector<uint8_t>& frame, size_t h);
    void pkLinePacket(const std::vector<uint8_t>& frame);
    void stateBitsPacket(const std::vector<uint8_t>& frame, size_t h);
    void stateEffectEndPacket(const std::vector<uint8_t>& frame, size_t h);
    void extensionPacket(const RxPacket& packet, size_t h);
    void f3Packet(const std::vector<uint8_t>& frame, size_t h);
    // The bone matrices of the actor's current pose, blended from its
    // previous key; empty without a loaded model or an action.
    std::vector<gfx::M4> poseBones(const Actor& actor);
    // The effect slot when it is in use; null otherwise.
    const gfx::effects::Effect* liveEffect(int32_t slot) const;
    // translation x rotation about z x scale of the actor.
    gfx::M4 modelTransform(const Actor& actor) const;
    // The skill number of a skill-list slot (slots 120..123 stand for
    // themselves), 0 when none; and the slot of a skill number (its last
    // entry), -1 when absent.
    int32_t skillOfSlot(int32_t slot) const;
    int32_t slotOfSkill(int32_t skill) const;
    // The record a skill's costs, range and cooldown come from (58 takes
    // 40's); null outside the table.
    const data::SkillDef* skillRecord(int32_t skill) const;
    // The hero's skill list by slot.
    SkillSlots skillSlots() const;
    SkillUse castOrApproach(int32_t skill, int32_t slot, Actor& target, float range, bool lineDemanded, bool line);
    // The teleport skill to the skill point.
    SkillUse teleportSkill(Actor& hero);
    // A new movement state with its timers at 0.
    void enterState(Actor& actor, int32_t state);
    // Advances the frame of the current action; false when it wrapped or
    // ended. A player body takes the hero's speeds (heroSpeedsForAnimation).
    bool advanceFrame(Actor& actor, const ActionInfo& info, bool playerBody, int32_t attackSpeed = 0,
                      int32_t magicSpeed = 0);
    // The right-hand item's definition (a classic one or an extension
    // record) says it takes both hands.
    bool twoHandedRight(const Actor& actor) const;
    // The actor's appearance with each hand's item as the classic item it
    // acts as (actingItemCode): what the stance, step and blow rules read.
    Appearance actingAppearance(const Actor& actor) const;
    // The hero's attack and magic speed for the animation rates.
    void heroSpeedsForAnimation(int32_t& attackSpeed, int32_t& magicSpeed) const;
    void animateParts(Actor& actor, bool playerBody, int32_t attackSpeed, int32_t magicSpeed);
    void npcIdleTalk(Actor& actor);
    void animationEnded(Actor& actor, bool playerBody);
    // A body that picks its next action at random when one ends: monsters
    // numbered 120 and above, and figures without a monster number that
    // are no monsters (the NPCs' idle variants).
    bool picksVariantAtRandom(const Actor& actor) const;
    void step();
    void snapshotPrevious();
    void markerAura();
    void effectsBlock();
    void tickDamageNumbers();
    void chaosIdleCheck();
    // Gives up on a pick-up or an item move whose answer did not come in
    // time, and tells the player.
    void answerTimeouts();
    void expireFlares();
    // The second half of fillScene: ground items, flares, decals (with those
    // the actors left), sprites, pets and carried flags.
    void fillSceneItems(gfx::SceneFrame& frame, std::vector<gfx::DecalDraw>& actorDecals) const;
    // The frame's header values that come from the world state and the
    // siege, the map-effect lights, and the lists drawn from the effects
    // engine, the timed skill models, the ambient creatures, the dark
    // spirits and the loose sparks and sprites.
    void fillSceneLists(gfx::SceneFrame& frame) const;
    // One ambient creature (index in its list) drawn at the step fraction
    // t; the fliers (extra) also take their event passes and glows.
    void ambientDraw(const gfx::ambient::Creature& c, size_t index, bool extra,
                     const std::vector<TrackedSnapshot>& prev, float t, gfx::SceneFrame& frame) const;
    void leaveWorld();
    // The running visuals of the world the hero was in, all placed in its
    // coordinates and tied to its actors' ids and effect slots, end with it
    // (on leaving it and on a map change): the effects, joints and
    // particles, a monster skill's steps still to come and its models on
    // the ground, and the pets, which the next sync makes again beside
    // their owners.
    void endWorldEffects();
    // The loaded map ends (a map change, and the world's ending): its
    // running visuals, its actors and ground items with the notes on them,
    // the hero's task and walk, and the map record (leaveMap).
    void endMap();
    // What names the actors of the map the hero leaves (targets, the
    // follow, the repeat lock, the picked player, the bubbles) ends with
    // it: at a map change or a gate warp the next actors take the same ids.
    // The hero's own words go along with him.
    void leaveMap();
    // What the game kept of the world it left: its copies of the world
    // model's counters go back to a fresh model's values (the model is
    // rebuilt for the next world), and what the server opened in it (boxes
    // and their questions, the mixer, the split agreement, the keypad, the
    // pending invitation, the talk) ends without a word to the server,
    // which has forgotten it.
    void forgetWorld();
    // The vault or a trade is open: tells the player and answers true.
    bool refuseWhileVaultOrTrade();
    // The jewel mixer's refused check and its question box.
    void jewelRefused(int32_t textId);
    void jewelQuestion(int questionText, const char* questionFallback, const std::string& amount, int costText,
                       const char* costFallback);
    // One step of the game's generator; the whole new seed.
    uint32_t advanceSeed();
    // The attack action of a caster whose skill leaves the choice to its
    // body.
    int32_t chosenAttackAction(Actor& actor);
};

}  // namespace ovira::client
