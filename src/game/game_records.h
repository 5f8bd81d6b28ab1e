// The small records the game object keeps: its event log lines, the map
// overview image, the monster table rows and monster sounds, queued sounds,
// the step values the joints read, timed flares,
// floating damage numbers, the step timers, the hero task, the walk, attack
// and pick-up bookkeeping, the camera rig and the statistics counters.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/actor_mark.h"

#include "gfx/math/math3d.h"
#include "gfx/scene/scene_frame.h"
#include "net/item.h"
#include "net/world_state.h"

namespace ovira::client {

// One line of the game's event log, stamped with the game time.
struct EventLine {
    double time = 0;
    std::string text;  // UTF-8
};

// The map overview: 256 x 256 RGBA, the first row showing tile row 255. The
// shell uploads it as the texture "map" while ready is set and clears it.
struct OverviewImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool ready = false;
};

// One monster of the monster table; life is its maximum hit points, 0 when
// unknown.
struct MonsterInfo {
    std::string name;
    int32_t level = 0;
    int32_t life = 0;
};


// A sound for the shell's audio to play; positional only for actors other
// than the hero.
struct SoundEvent {
    std::string path;
    bool positional = false;
    float x = 0, y = 0;
    float volume = 1.0f;
};

// The values the joints read of the step: the world step count, the game
// clock in milliseconds and the hero's id.
struct JointValues {
    uint32_t step = 0;
    int64_t timeMs = 0;
    int32_t heroId = 0;
};

// A flare sprite shown for a while at a point.
struct Flare {
    int32_t x = 0, y = 0, z = 0;
    double start = 0;
    double duration = 0;
};

// One textured quad of a damage number: its offset from the number's world
// x and y, its size, and the part of the digit strip it shows (left, top,
// right, bottom).
struct DigitQuad {
    float dx = 0, dy = 0;
    float width = 0, height = 0;
    float left = 0, top = 0, right = 0, bottom = 0;

    friend bool operator==(const DigitQuad&, const DigitQuad&) = default;
};

// A floating damage number.
struct DamageNumber {
    bool alive = false;
    int32_t value = 0;  // -1 shows the miss picture
    float scale = 15.0f;
    float x = 0, y = 0, z = 0;
    float r = 1.0f, g = 1.0f, b = 1.0f;
    int32_t delay = 0;  // steps before it starts to rise
    bool rising = true;
    float age = 10.0f;  // the rise per step while rising
    float prevZ = 0;

    // The fade: opaque from an age of 2.5, invisible at 0.
    float alpha() const;
    // The miss picture, or one quad per decimal digit from the left.
    std::vector<DigitQuad> layout() const;
};

inline constexpr size_t kDamageNumbers = 100;

// Where a tracked object (an effect, a pet, a creature) was at the start of
// the last step.
struct TrackedSnapshot {
    gfx::V3 position;
    int32_t kind = 0;
    uint32_t owner = 0;
    bool valid = false;
};

// Step timers, in seconds: each gains 0.04 per step and runs its work once
// per whole 0.04 s it holds.
struct StepTimers {
    double actorFxTimer = 0;  // timed effects and weapon sparks
    double macroTimer = 0;    // chat-macro cooldown and the chat repeat guard
    double hudTimer = 0;      // silent-period chat lines (capped)
    double noticeTimer = 0;   // notices, tickers and the map banner (capped)
    double bubbleTimer = 0;   // speech bubbles (capped)
    double effectTimer = 0;   // effects, particles, pets, creatures, damage numbers (capped)
};

// What the hero is doing.
// The kinds of HeroTask::kind.
enum TaskKind : int32_t {
    kTaskNone = 0,
    kTaskWalk = 1,
    kTaskAttack = 2,
    kTaskPickUp = 3,
    kTaskTalk = 4,
    kTaskSkill = 5,
    kTaskUseObject = 6,
};

struct HeroTask {
    int32_t kind = 0;  // 0 none, 1 walk, 2 attack, 3 pick up, 4 talk, 5 skill, 6 use object
    int32_t tileX = 0, tileY = 0;
    // The actor attacked, talked to or aimed a skill at. The server gives a
    // freed id to the next object in view, so it is read through
    // Game::taskTarget, and a newcomer under the id ends the task.
    ActorMark target;
    // The ground item picked up, or the placed object used.
    int32_t targetId = 0;
    double startTime = 0;
    int32_t skillCode = 0;
    int32_t skillSlot = -1;
    float skillRange = 0;
    int32_t objectType = -1;
    float objectAngle = 0;
};

// What the attack rule knows about the actor it is asked about.
struct TargetFacts {
    int32_t kind = 2;  // 0 player, 1 monster, 2 anything else
    bool isHero = false;
    uint16_t id = 0;
    std::string name;
    uint8_t pkLevel = 0;
    ObjectGuildState guild{-1, 0, 0, 0, 0};
    int32_t relation = 0;
    uint32_t flags = 0;
};

// What the attack rule knows about the hero and the map.
struct HeroFacts {
    bool blocked = false;  // the pointer carries an item: no target is attacked
    bool forced = false;
    int32_t map = 0;
    bool siege = false;
    int32_t relation = 0;
    uint32_t flags = 0;
    std::string heroGuild;
    bool warActive = false;
    bool warColours = false;
    bool duelActive = false;
    uint16_t duelId = 0;
    std::string duelName;
    std::string targetGuild;
};

// The mouse as the hero walk reads it; the input queue writes it every step.
struct CursorState {
    float x = 320.0f, y = 240.0f;  // 640x480 units
    int32_t width = 640;           // of the view
    bool held = false;             // a mouse button is down
    bool inView = false;           // the hero looks and turns towards the cursor
};

// The hero walk and the server's correction of it: the pace of the walk and attack requests, the pointer they read
// and the run's counts of them; the tiles the walk named are the map's
// (WalkTiles, in GameMapLife).
struct WalkBookkeeping {
    double lastAttackTime = -100.0;
    double lastWalkTime = -100.0;
    double heroWalkAcc = 0;
    int32_t stepsSinceWalk = 1000;
    int32_t waitSteps = 6;
    bool forceWait = false;
    int32_t idleSteps = 0;
    CursorState cursor;
    uint32_t moves = 0;  // walk packets sent
    uint32_t snaps = 0;  // corrections taken from the server
};

// The tiles of one map the hero's walk named: the last one told the server
// and the goal of the last path asked.
struct WalkTiles {
    int32_t lastSentTileX = -1, lastSentTileY = -1;
    int32_t lastGoalX = -1, lastGoalY = -1;
};

inline constexpr size_t kSkillHotkeys = 256;
inline constexpr uint8_t kNoHotkey = 255;

// The player's skill keys and the skills' cool-downs. They outlive the
// world: the keys are the player's key settings (the server sends its copy
// with every entry) and a cool-down paces the player's own requests. The
// skill chosen, a slot of one hero's list, is the world's
// (GameWorldLife::selectedSkillSlot).
struct AttackState {
    std::array<uint8_t, kSkillHotkeys> skillHotkeys = [] {
        std::array<uint8_t, kSkillHotkeys> keys{};
        keys.fill(kNoHotkey);
        return keys;
    }();
    // Milliseconds left, indexed by skill slot number; grows only up to the
    // highest slot used (slots are one byte, so at most 256 entries).
    std::vector<int32_t> skillCooldowns;
};

// The game's copies of the world model's counters, each compared with its
// counter to tell news from what was seen. The world model counts from 0
// again at every world reset, so the copies go with the world: a copy left
// at the old world's value would take the next world's first news for old.
struct CounterCopies {
    int32_t revive = 0;        // respawns (F3 04)
    int32_t questState = 0;    // quest state frames
    int32_t rewards = 0;       // quest rewards
    int32_t didav = 0;         // Didav Erozuv entries
    int32_t petCommands = 0;   // pet commands
    int32_t ranking = 0;       // event rankings
    int32_t codeEntry = 0;     // event code entries
    int32_t siegeTerrain = 0;  // the siege's start and end notices on the castle map
};

// The ground item being picked up.
struct PickupState {
    GroundItem item = [] {
        GroundItem none;
        none.id = -1;
        return none;
    }();
    bool onGround = false;
    // The hero waits for this pick-up before asking for another: until its
    // answer (22 or F9 23), the item leaving the ground (21), or the time-out.
    bool pending = false;
    // The next 22 or F9 23 is this request's one answer, also when the item
    // left the ground first: the same head brings the money a purchase
    // leaves, which is no pick-up.
    bool answerDue = false;
    // Steps the request has waited for its answer.
    int32_t waitSteps = 0;
};

// How long a pick-up or an item move waits for its answer before the game
// gives up on it (5 s of 40-ms steps): a lost or unreadable answer must not
// hold every later pick-up, move and purchase back until the world is left.
inline constexpr int32_t kAnswerWaitSteps = 125;

// The fixed-mode camera rig and the smooth-follow height.
struct CameraRig {
    float distance = 1000.0f;
    float heightOffset = -88.0f;
    float cameraKick = 0;  // a pitch offset that map effects raise
    int32_t raise = 0;     // the fixed-mode rig's lift over high ground, 0..210, kept between steps
};

// What the input queue folds into the game at every step for the picking.
struct InputFold {
    bool overWindowItem = false; // the pointer is over an item in a window: ground items are not picked
    bool carrying = false;       // the pointer carries an item of any container
    int32_t carriedItemCode = -1;
    // The equipment slot (0..11) whose worn item the pointer carries, -1
    // none: the statistics and set bonuses leave that item out.
    int32_t carriedEquipSlot = -1;
};

// The placed objects the hero can use: their highlight values (one per
// placed object, built for one map) and the one in focus.
struct ObjectFocus {
    int32_t map = -1;
    std::vector<float> highlight;
    int32_t focused = -1;  // index, -1 none
};

// A record the skill calls queue for the next frame on the maps 24..29.
using QueuedRecord = gfx::QueuedRecord;

// When a ground item was first seen, and whether it tumbles down as a
// fresh drop.
struct DropRecord {
    double dropTime = 0;
    bool tumble = false;
};

// A loose spark the scene draws as a sprite.
struct SceneSpark {
    gfx::V3 position;
    float size = 1.0f;
    float brightness = 1.0f;
};

// The Dedez Avovuv idle check: where the hero stood and since when.
struct IdleTile {
    int32_t tileX = -1, tileY = -1;
    double since = 0;
};

// Counted by the packet handlers and printed by the shell at exit.
struct GameStatistics {
    int64_t packetsApplied = 0;
    int64_t kills = 0;
    int64_t deaths = 0;
    int64_t damageDealt = 0;
    int64_t damageTaken = 0;
    uint64_t experienceGained = 0;
    int64_t levelUps = 0;
    int64_t attacks = 0;  // attack, skill and teleport requests
    int64_t skillRequests = 0;
    int64_t effectsStarted = 0;  // effects the list took, over the run
    int64_t jointsStarted = 0;   // joints the list took, over the run
    int64_t pickups = 0;
    int64_t worldEntries = 0;
    int64_t mapChanges = 0;
    // Map changes to or from the castle maps that reset the messenger.
    int64_t mapChangeMessengerResets = 0;
    // Extension frames of a protocol extension the server did not grant, by
    // sub code.
    std::map<int, int64_t> ungrantedExtFrames;
};

// The plain notice box: one line, value -1.
inline constexpr int32_t kNoticeBox = 138;
// The ring of light on the ground where an actor arrives or appears.
inline constexpr int32_t kArrivalEffect = 1567;

// Where an item lies, as the item-move request names it.
inline constexpr int32_t kMoveInventory = 0;
inline constexpr int32_t kMoveTradeOffer = 1;
inline constexpr int32_t kMoveVault = 2;
inline constexpr int32_t kMoveChaosBox = 3;
inline constexpr int32_t kMoveOwnShop = 4;
inline constexpr int32_t kMoveTrainerBox = 5;
// What one zen transfer (trade or vault) may carry; the message names half
// of it.
inline constexpr int64_t kZenPerTransfer = 100'000'000;

// The sounds of an item landing in a grid and of a window button.
inline constexpr const char* kItemSound = "Sound/pGetItem.wav";
inline constexpr const char* kButtonSound = "Sound/iButtonClick.wav";

// A box the game asks the interface to open: kind 138 a plain message, 0
// with no lines closes the open box; a question's answer comes back through
// Game::modalAnswer with the box's own value (the inviter of an invitation,
// -1 when none), or, for the private-ID box, with the name it was asked
// for (Game::guildKickAnswer).
struct PopupRequest {
    int32_t kind = 0;
    std::vector<std::string> lines;
    int32_t value = -1;
    std::string name;
    // A withdrawal (kind 0) names the box by its kind in value; when this is
    // not -1 it names the box's own value too, so that of several boxes of
    // one kind only the one asked for this question goes.
    int32_t withdrawnValue = -1;

    PopupRequest() = default;
    // Only the private-ID box carries a name; every other box is asked
    // with its kind, lines and value.
    PopupRequest(int32_t boxKind, std::vector<std::string> boxLines, int32_t boxValue = -1, std::string boxName = {})
        : kind(boxKind), lines(std::move(boxLines)), value(boxValue), name(std::move(boxName)) {}

    friend bool operator==(const PopupRequest&, const PopupRequest&) = default;
};

// An entry of the siege popup queue: lines opened as a popup of that kind
// (1 an untimed message, 8 a timed notice; a duration above 0 sets its
// time-out); closeFirst closes the open popup first; an entry without lines
// only closes.
struct SiegePopup {
    std::vector<std::string> lines;
    int32_t kind = 1;
    int32_t durationMs = 0;
    uint8_t closeFirst = 0;

    friend bool operator==(const SiegePopup&, const SiegePopup&) = default;
};

// The question before selling a valuable item to the NPC shop.
inline constexpr int32_t kBoxSellValuable = 152;
// The warning before accepting a trade whose partner items changed.
inline constexpr int32_t kBoxTradeWarning = 148;
// Game::itemConfirmStep: the trade OK waits for box 148.
inline constexpr int32_t kConfirmTradeOk = 3;
// Game::itemConfirmStep: the chaos mix waits for box 152.
inline constexpr int32_t kConfirmChaosCombine = 2;

// The personal shop's questions: purchase (box 148) and price (box 153).
inline constexpr int32_t kConfirmShopBuy = 5;
inline constexpr int32_t kConfirmShopPrice = 6;
// Game::itemConfirmStep: the split-server move waits for box 152 (the
// split window's move button asks it).
inline constexpr int32_t kConfirmSplitMove = 4;
inline constexpr int32_t kBoxShopPrice = 153;
// Box 143: the split-server move asks for the private ID on the keypad.
inline constexpr int32_t kBoxSplitPrivateId = 143;
// The vault keypad's mode that takes that private ID.
inline constexpr int32_t kKeypadPrivateId = 6;

// A question about one item of the bag: the fruit to drink (box 150), the
// valuable item to sell (152), the ticket whose entry time was asked (154).
// Its box carries the number as its value, so each answer acts on the item
// it asked about, however many are open; an answer whose item no longer lies
// in its slot acts on nothing.
struct ItemQuestion {
    int32_t number = 0;
    int32_t box = 0;
    int32_t slot = -1;
    Item item;

    friend bool operator==(const ItemQuestion&, const ItemQuestion&) = default;
};

// A move out of the vault that waits for the vault's PIN: kind 0 none, 1 an
// item taken out, 2 zen withdrawn.
struct VaultPending {
    int32_t kind = 0;
    int32_t sourceSlot = -1;
    int32_t targetSlot = -1;
    Item item;
    int64_t amount = 0;
};

}  // namespace ovira::client
