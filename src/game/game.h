// The client's game object: the actors of the current map and the hero, the
// loaded map, the clocks of the fixed 40 ms step, the effect pools, the data
// tables the game looks things up in, and the game-side state of the
// windows. One instance per run, built by the shell after the session and
// stepped every frame on the main thread; it reads the session and its world
// state freely and sends requests only through Session::send.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/bmd.h"
#include "data/catalogo.h"
#include "data/habilidades.h"
#include "data/itens.h"
#include "gfx/world/world.h"
#include "data/raizes_dados.h"
#include "data/sons_monstro.h"
#include "game/actor.h"
#include "game/game_records.h"
#include "game/game_seams.h"
#include "game/npc_chatter.h"
#include "game/path_finder.h"
#include "game/social.h"
#include "gfx/effects/actor_effects.h"
#include "gfx/effects/effect_pools.h"
#include "gfx/math/camera.h"
#include "net/sala_chat.h"
#include "net/sessao.h"

namespace ovira::client {

// Seconds of one game step.
inline constexpr double kStepSeconds = 0.04;
// The event log keeps at most this many lines; past it the oldest are
// dropped in one block.
inline constexpr size_t kEventLogMax = 4000;
inline constexpr size_t kEventLogDrop = 1000;
// A per-tile grid counts only when it covers the whole 256 x 256 map.
inline constexpr size_t kGridCells = 256 * 256;

// Inventory size of an item, in bag cells.
struct ItemCells {
    int32_t width = 1;
    int32_t height = 1;

    friend bool operator==(const ItemCells&, const ItemCells&) = default;
};

class Game {
public:
    Game(Session& session, const gfx::Assets& assets, const ContentCatalog& catalog);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // ---- hooks: installed by the user interface, the shell and the input
    // queue; each is called only when set.
    // May the hero start walking the path it found? False keeps it standing.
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

    // Later parts of the game plug into the step and the pump here.
    GameSeams seams;

    // ---- construction
    // Also the session's character name to select.
    void setCharacterName(const std::string& name);
    void setMacroFile(const std::string& path);

    // ---- frame update and fixed step
    // Frame entry: runs the whole 40 ms steps that dt completes, or only
    // pumps the network when none is due.
    void update(double dt);
    // Fraction of the next step already accumulated (1 with interpolation off).
    float stepAlpha() const;
    // The time the scene is drawn at: up to one step behind stepClock.
    double renderClock() const;
    // The game's random generator: 0..32767.
    int random();
    // Game time in milliseconds.
    int64_t nowMs() const { return static_cast<int64_t>(stepClock * 1000.0); }
    // The camera snaps towards the hero by min(t x 12, 1) of the way, or the
    // fixed-mode rig places it.
    void followCamera(double t);

    // ---- network pump, leaving the world, map loading
    void pumpNetwork();
    // Brings the loaded map in line with the world state's map number; a
    // failed load leaves an empty world of that number. Always true.
    bool loadMap(std::string* error = nullptr);
    void buildOverview();
    void logEvent(const std::string& text);

    // ---- lookups
    std::string text(int number, const std::string& fallback) const;
    Actor* findActor(uint32_t id);
    const Actor* findActor(uint32_t id) const;
    Actor* heroActor();
    const Actor* heroActor() const;
    std::string actorName(const Actor& actor) const;
    std::string monsterName(int monsterIndex) const;
    int32_t monsterLevel(int monsterIndex) const;
    std::string skillName(int skillId, const std::string& fallback) const;
    int64_t charLevel() const;
    int32_t heroClass() const;
    const ItemIdEntry* catalogItem(int itemIndex) const;
    ItemCells itemCells(int itemIndex) const;
    bool inSafeZone(const Actor& actor) const;
    bool heroInSafeZone() const;
    int32_t heroGroundTexture() const;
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
    // Players, catalog models drawn like players, and the player body.
    bool isPlayerLike(const Actor& actor) const;
    // The first living actor on the tile other than selfId, in id order; 0
    // when none.
    uint32_t actorAtTile(int32_t x, int32_t y, uint32_t selfId) const;
    // The path finder's obstacle test: every other living actor's tile.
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

    // ---- small services of the step
    // Queues a sound for the shell's audio; positional at the actor when an
    // actor other than the hero is given.
    void playSound(const std::string& path, const Actor* actor, float volume);
    // Starts an effect; the slot, or -1 when none was started.
    int spawnEffect(int32_t type, int32_t subType, gfx::V3 position, uint32_t owner, gfx::V3 angle);
    // True for the hero; else whether the camera can see the actor.
    bool actorVisible(const Actor& actor) const;
    // Width of a text in 640x480 units: the hook's, else 6 per character.
    float measureText(const std::string& text) const;
    void resetTask();
    void removeFinishedActors();
    void rebuildActorList();
    bool inWorld() const;

    // ---- references held for the whole life of the game
    Session& session;
    const gfx::Assets& assets;
    const ContentCatalog& catalog;

    // ---- the map
    data::World world;
    int mapNumber = -1;
    std::vector<uint16_t> attributes;  // 256 x 256 by tile y, then x; bit 0 safe zone
    OverviewImage overview;
    std::map<uint32_t, Actor> actors;
    std::vector<Actor*> actorList;  // id order
    std::string selectedCharacter;
    std::vector<EventLine> eventLog;

    // ---- clocks and counters of the fixed step
    double stepAccumulator = 0;
    double frameClock = 0;
    double stepTime = 0;
    uint64_t stepCount = 0;
    double stepClock = 0;
    int32_t worldTicks = 0;
    bool interpolate = true;
    StepTimers timers;
    uint32_t seed = 0x13579BDF;
    uint32_t petSeed = 0x2468ACE1;

    // ---- the previous step, for drawing between steps
    bool prevValid = false;
    int prevMap = -1;
    gfx::Camera prevCamera;
    std::vector<TrackedSnapshot> prevEffects;
    std::vector<TrackedSnapshot> prevPets;
    std::vector<TrackedSnapshot> prevAmbientFirst;
    std::vector<TrackedSnapshot> prevAmbientSecond;
    std::map<uint32_t, gfx::V3> prevRavens;  // by owner

    // ---- countdowns
    int32_t itemUseLock = 0;    // steps
    int32_t tradeLock = 0;      // steps
    int32_t chatMacroLock = 0;  // steps

    // ---- what the step and the pump compare
    uint32_t pickupCount = 0;  // the world state's item pickups last seen
    bool wasInWorld = false;
    bool worldEntryDone = false;
    double allianceListAt = -1.0;  // stepClock of a scheduled alliance-list request
    IdleTile chaosIdle;
    bool pumpWasInWorld = false;
    bool heroEffectPending = false;
    int32_t worldResets = 0;
    bool leaveRequested = false;
    // The castle-siege flag the server sets; map 30 loads its siege light
    // map while it is on.
    bool siegeMode = false;

    // ---- hero, walk, attacks and skills
    HeroTask task;
    WalkBookkeeping walk;
    AttackState attack;
    PickupState pickup;
    uint32_t lastAttackTarget = 0;
    int32_t mountCode = -1;
    uint32_t stunRefusals = 0;
    // Player names that slow some animations down (the frame advance's name
    // test).
    std::vector<std::string> namePrefixes;
    NpcChatterTimer chatterTimer;

    // ---- models and images
    std::map<std::string, std::shared_ptr<const data::BmdModel>> models;  // null: unreadable
    std::map<std::string, std::vector<ActionInfo>> actionLists;
    std::map<int32_t, float> imageWidths;

    // ---- camera
    gfx::Camera camera;
    CameraRig cameraRig;
    float viewAspect = 16.0f / 9.0f;

    // ---- tables the lookups read; filled by the table loaders
    std::vector<std::string> texts;
    std::map<int32_t, MonsterEntry> monsterTable;
    std::map<int32_t, std::string> skillNames;
    std::map<int32_t, ItemIdEntry> itemOverrides;  // used only when not empty
    data::ItemTable extItems;                      // an entry is in use when it has a name
    std::map<int32_t, std::string> itemNames;
    data::SkillTable skillTable;
    MonsterSounds monsterSounds;
    // The event of the maps 18..23 runs (kept by the map-effect handling).
    bool labirintoRunning = false;

    // ---- what the step and the packets queue for the frame
    std::vector<DamageNumber> damageNumbers = std::vector<DamageNumber>(kDamageNumbers);
    std::vector<Flare> flares;
    std::vector<SoundEvent> soundEvents;
    GameStatistics statistics;

    // ---- pools of the effects engine
    gfx::effects::EffectList effects;
    gfx::ParticlePool particles;
    gfx::DecalPool decals;
    gfx::RingList rings;
    gfx::effects::JointList joints;
    gfx::TrailList trails;
    std::vector<gfx::PetSlot> pets = std::vector<gfx::PetSlot>(gfx::kPetSlots);
    std::map<uint32_t, gfx::Raven> ravens;  // by owner
    gfx::AmbientCreatures ambient;

    // ---- chat, notices, messenger, party
    ChatLog chatLog;
    ChatLog systemLog;
    ChatView chatView;
    NoticeBoard noticeBoard;
    Tickers tickers;
    MapBanner mapBanner;
    Messenger messenger;
    MessengerInput messengerInput;
    ChatClient chatClient;
    PartyList party;
    std::vector<SpeechBubble> bubbles = std::vector<SpeechBubble>(kSpeechBubbles);
    std::array<std::string, kChatMacros> chatMacros{};
    std::string macroPath;

    // ---- the keys and the pointer as the input queue folds them each step
    bool altHeld = false;
    bool groundLabelsOn = false;  // flipped by each new press of Alt
    uint32_t hoverActorId = 0;    // 0 none
    int32_t hoverItemId = 0;      // ground item, 0 none
    int32_t hoverObjectIndex = -1;
    PointerLayout pointerLayout;
    bool carrying = false;  // the pointer carries an item of any container
    int32_t carriedItemCode = -1;
    int32_t carriedEquipSlot = -1;  // 0..11 when the carried item is equipment
    PickTarget aimTarget;           // what a skill aims at while aiming
    bool aimCtrl = false;

    // ---- items and trade
    std::array<int32_t, 3> quickSlots{448, 452, 456};
    // Repair mode (0 off, 1 on) and the NPC shop's cursor mode (0 buying, 1
    // selling look, 2 repairing); both end when the inventory closes.
    int32_t repairMode = 0;
    int32_t shopCursorMode = 0;
    // Written by the interface every frame in the world: one of the personal
    // shop windows is open.
    bool personalShopWindowOpen = false;
    std::array<TradeSlot, kTradeSlots> partnerTradeSlots{};

private:
    bool isHeroId(const Actor& actor) const;
    // A new movement state with its timers at 0.
    void enterState(Actor& actor, int32_t state);
    // Advances the frame of the current action; false when it wrapped or
    // ended.
    bool advanceFrame(Actor& actor, const ActionInfo& info, bool playerBody);
    // The right-hand item's definition says it takes both hands.
    bool twoHandedRight(const Actor& actor) const;
    // The hero's attack and magic speed for the animation rates.
    void heroSpeedsForAnimation(int32_t& attackSpeed, int32_t& magicSpeed) const;
    void animateParts(Actor& actor, bool playerBody);
    void npcIdleTalk(Actor& actor);
    void animationEnded(Actor& actor, bool playerBody);
    void step();
    void snapshotPrevious();
    void markerAura();
    void effectsBlock();
    void tickDamageNumbers();
    void chaosIdleCheck();
    void expireFlares();
    void leaveWorld();
};

}  // namespace ovira::client
