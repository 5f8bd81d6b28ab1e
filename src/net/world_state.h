// The network-side picture of the game world: the hero's values, what is in
// view, the item containers, guild, event and pet state, with the counters
// the game and the windows read. Plain data owned by the session and fed
// with every game-server frame; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "net/attached_state.h"
#include "net/item.h"
#include "net/server_frames.h"

namespace ovira::siege {
struct State;  // owned by the social and events layer, carried here
}

namespace ovira {

// The character name the servers reserve for their staff: its holders are
// hidden from view lists, marked over their heads, and see what the
// castle maps hide from players.
inline constexpr std::string_view kReservedCharacterName = "holvan";

// Guild data of one object (or of the hero).
struct ObjectGuildState {
    int32_t guildIndex = -1;  // index into WorldState::guilds, -1 none
    uint8_t status = 0xFF;
    uint8_t second = 0;
    uint8_t third = 0;
    uint8_t relation = 0;  // 0 none, 1 the hero's guild, 2 the guild at war with it

    friend bool operator==(const ObjectGuildState&, const ObjectGuildState&) = default;
};

// Another player's duel challenge: who sent it.
struct DuelChallenge {
    int32_t id = 0;
    std::string name;

    friend bool operator==(const DuelChallenge&, const DuelChallenge&) = default;
};

// One player, monster or NPC in view.
struct ViewportObject {
    int32_t id = 0;     // 15 bits
    int32_t kind = 1;   // 0 player, 1 monster, 2 NPC
    int32_t cls = 0;    // player: first appearance byte; monster or NPC: its number
    std::string name;   // at most 10 raw wire bytes
    int32_t x = 0, y = 0;
    int32_t targetX = 0, targetY = 0;
    uint8_t direction = 0;  // 0..15
    uint8_t pkLevel = 0;
    std::vector<uint8_t> appearance;  // players: 13 bytes
    uint8_t isNew = 0;                // bit 15 of the wire id
    int32_t generation = 0;           // viewport generation when written
    int32_t enteredGeneration = 0;    // generation of the list that brought this figure in; a re-listing keeps it
    uint8_t classNibble = 0;
    uint8_t typeBits = 0;
    uint8_t typeTopBit = 0;
    int32_t state = 0;
    uint8_t summoned = 0;
    std::string ownerName;
    std::map<int32_t, Item> equipment;
    ObjectGuildState guild;
    uint8_t listed = 0;
    uint8_t transformed = 0;
    uint8_t siegeMark = 0;  // the byte the castle siege stores on an object

    friend bool operator==(const ViewportObject&, const ViewportObject&) = default;
};

struct GroundItem {
    int32_t id = 0;
    int32_t x = 0, y = 0;
    Item item;
    uint8_t money = 0;  // 1 when the entry is money
    int64_t amount = 0;
    uint8_t isNew = 0;

    friend bool operator==(const GroundItem&, const GroundItem&) = default;
};

// Chat, whisper and notice texts waiting for the game.
struct ServerMessage {
    enum Kind : int32_t { Chat = 0, Whisper = 1, Notice = 2, NoticePlain = 3, Numbered = 4 };
    int32_t kind = Chat;
    std::string name;
    std::string text;  // UTF-8
    int32_t value = 0;

    friend bool operator==(const ServerMessage&, const ServerMessage&) = default;
};

struct ContainerEntry {
    int32_t slot = 0;
    Item item;

    friend bool operator==(const ContainerEntry&, const ContainerEntry&) = default;
};

struct SkillEntry {
    int32_t slot = 0;
    int32_t skill = 0;
    int32_t level = 0;

    friend bool operator==(const SkillEntry&, const SkillEntry&) = default;
};

struct GuildEntry {
    int32_t number = -1;  // -1: free
    std::string allianceName;
    std::string name;
    std::array<uint8_t, 64> mark{};  // 8x8 colour indexes 0..15

    friend bool operator==(const GuildEntry&, const GuildEntry&) = default;
};

// The guild table, indexed by guild index. It is kept in small blocks
// rather than one: at 2000 entries one block would be large enough for the
// allocator to map fresh pages for every world state made or reset, which
// is what dominates sanitizer and fuzzing runs that make one per input.
using GuildTable = std::deque<GuildEntry>;

// One row of an event's results; the three numbers are signed on the wire
// (a server sends -1 where it has no value).
struct RankingEntry {
    std::string name;
    int32_t score = 0;
    int32_t reward1 = 0;
    int32_t reward2 = 0;

    friend bool operator==(const RankingEntry&, const RankingEntry&) = default;
};

struct EquipmentSlot {
    int32_t index = -1;  // -1: none
    int32_t level = 0;
    uint8_t excellent = 0;     // the item's excellent bits
    uint8_t otherOptions = 0;  // the entry's last byte, kept as sent

    friend bool operator==(const EquipmentSlot&, const EquipmentSlot&) = default;
};

// One master-tree entry, numbers in wire order.
using MasterSkillEntry = proto::MasterNode;

struct PetState {
    uint32_t experience = 0;
    uint32_t nextExperience = 0;
    uint16_t level = 0;
    uint16_t life = 0;
    std::array<uint16_t, 4> derived{};
    // The slot the answer that last filled these figures named: whose they
    // are (the record is shared by every pet of its kind). -1 before any.
    int16_t slot = -1;

    friend bool operator==(const PetState&, const PetState&) = default;
};

// What the last pet frame changed, for the pet windows.
struct PetUpdate {
    uint8_t firstPetBesideRaven = 0;  // the first pet's record changed while the raven is worn
    int32_t firstPetAction = 0;       // 1 or 2 for the first pet's action codes 254 and 255
    int32_t ravenAction = 0;          // 1 or 2 for the raven's action codes 254 and 255
    uint8_t ravenRefreshed = 0;       // the raven's record was taken from the frame

    friend bool operator==(const PetUpdate&, const PetUpdate&) = default;
};

// The trade grids are 8 x 4 cells: a slot a frame names beyond them would
// be kept where no grid shows it.
inline constexpr int32_t kTradeCells = 32;
inline bool tradeCell(int32_t slot) { return slot >= 0 && slot < kTradeCells; }

struct TradeState {
    std::string partnerName;
    int32_t partnerLevel = 0;
    int32_t response = -1;
    int32_t partnerGuild = 0;
    uint8_t partnerReady = 0;
    uint8_t ownReady = 0;
    uint8_t closed = 0;
    int32_t endResult = -1;
    int64_t partnerMoney = 0;
    int64_t ownMoney = 0;
    int64_t moneyAsked = 0;
    std::map<int32_t, Item> partnerItems;
    std::map<int32_t, Item> ownItems;
    // What left the partner's offer (taken out, or still on it when the
    // trade was cancelled), oldest first, until the game has remembered it:
    // the offer is applied before the game sees the frame.
    std::vector<Item> partnerWithdrawn;

    friend bool operator==(const TradeState&, const TradeState&) = default;
};

struct MasterBlock {
    bool received = false;
    bool flags[3] = {false, false, false};
    int64_t level = 0;
    int64_t levelLimit = 0;
    int64_t shownLevel = 0;
    int64_t points = 0;
    int64_t values[3] = {0, 0, 0};
    std::vector<MasterSkillEntry> skills;
    int32_t listKey = -1;
    int32_t levelFrames = 0;
    int32_t treeFrames = 0;
    int32_t levelsGained = 0;
    int32_t extensionByte = -1;
    int32_t extensionValue = 0;

    friend bool operator==(const MasterBlock&, const MasterBlock&) = default;
};

// Remaining times of the three timed effects (head 29).
struct TimedEffects {
    uint8_t flags = 0;  // bit 0, 1, 3 for effects 0, 1, 2
    std::array<int32_t, 3> remaining{};
    int32_t frames = 0;

    friend bool operator==(const TimedEffects&, const TimedEffects&) = default;
};

struct QuestReward {
    int32_t id = 0;
    int32_t kind = 0;
    int32_t value = 0;

    friend bool operator==(const QuestReward&, const QuestReward&) = default;
};

struct DidavEntry {
    int32_t id = 0;
    int32_t value = 0;

    friend bool operator==(const DidavEntry&, const DidavEntry&) = default;
};

struct PetAttack {
    int32_t id = 0;
    int32_t target = 0;
    int32_t kind = 0;

    friend bool operator==(const PetAttack&, const PetAttack&) = default;
};

struct NameColour {
    float r = 1.0f, g = 1.0f, b = 1.0f;
};

class WorldState;

// Calls the world state makes into higher layers, installed by them (the
// siege state, the NPC class table and the event maps live above the
// network layer). Not
// part of the state: kept by reset and ignored by comparisons. A missing
// hook leaves the frame unhandled, or the work undone.
struct WorldHooks {
    // Frames B2..B9 and BB; the result is the handler's result.
    std::function<bool(WorldState&, const std::vector<uint8_t>&)> siegeFrame;
    // After every frame handed to apply, whatever its result.
    std::function<void(WorldState&)> afterFrame;
    // Further classes outside the built-in NPC ranges that are NPCs all the
    // same, beyond the program's NPC class table (which is always asked).
    std::function<bool(int32_t cls)> isNpcClass;
    // The timed event of a map (the game's rule); without it no map holds
    // one, and the event frames that need an event map change nothing.
    std::function<int32_t(int32_t map)> eventOfMap;

    friend bool operator==(const WorldHooks&, const WorldHooks&) { return true; }
};

// NPC window kinds (WorldState::windowKind).
enum NpcWindowKind : int32_t {
    kWindowNone = 0,
    kWindowShop = 1,
    kWindowVault = 2,
    kWindowTrade = 3,
    kWindowChaos = 4,
    kWindowAbismo = 5,
    kWindowSplit = 6,
    kWindowCidadela = 7,
    kWindowPetTrainer = 8,
    kWindowVeteran = 9,
    kWindowPersonalShop = 10,
};

// The script name of an NPC window kind: "shop", "vault", ... and "none"
// for no window or a kind it does not know.
const char* npcWindowName(int32_t kind);

// Shop modes (WorldState::shopMode).
inline constexpr int32_t kShopNone = -1;
inline constexpr int32_t kShopOwn = 1;
inline constexpr int32_t kShopViewing = 2;

class WorldState {
public:
    static constexpr size_t kGuildTableSize = 2000;
    static constexpr size_t kQuestBytes = 50;
    static constexpr size_t kRewardListMax = 64;
    static constexpr size_t kChatRecordsKept = 64;
    static constexpr size_t kDidavListMax = 16;
    static constexpr size_t kPetAttackMax = 32;
    static constexpr size_t kGuildsAskedWhileFullKept = 512;
    static constexpr size_t kObjectsInViewKept = 400;
    static constexpr size_t kGroundItemsKept = 400;
    // The most entries each table of F9 41, 42 and 43 keeps. A server sends
    // an object's equipment just before or after the object comes into view,
    // so a table may hold entries for objects not in view yet; past this
    // size those are dropped (all but the newest).
    static constexpr size_t kObjectTablesKept = 2 * kObjectsInViewKept;
    static constexpr int32_t kDefaultItemLevelCap = 15;

    WorldState();

    // Applies one game-server frame (the plain bytes of a received C1 or C2
    // frame). True when a handler recognised the frame, also when it was
    // malformed; false for frames the world state does not handle. A
    // malformed frame only raises malformedFrames (and its head's count).
    bool apply(const std::vector<uint8_t>& frame);

    // Value equality of everything the state holds (the hooks excepted).
    friend bool operator==(const WorldState&, const WorldState&) = default;

    // Back to a fresh state, keeping only the hero's id and name, the item
    // level cap and the chat records the game has not taken yet (the
    // capability flags are cleared too).
    void reset();

    // Bookkeeping of a C1 or C2 frame the client is sending, before it is
    // enciphered: what a later answer needs to know about the request.
    void noteSent(const std::vector<uint8_t>& frame);

    // The hero's own guild state for the hero's id, else that viewport
    // object's, else null.
    ObjectGuildState* findObject(int32_t id);
    const ObjectGuildState* findObject(int32_t id) const;

    // The raven pet sits in inventory slot 1.
    bool hasRaven() const;

    // Index of the registered guild entry with this number, else -1.
    int32_t guildIndexOf(int32_t number) const;
    // The hero's guild entry: the table entry at the hero's guild index,
    // null when that index lies outside the table.
    const GuildEntry* heroGuildEntry() const;

    // Red or blue name of a war, guild pair or duel party; false and white
    // when none applies.
    bool nameColour(int32_t id, const std::string& name, int32_t guildIndex, NameColour& out) const;

    // Leaves another player's personal shop (only while viewing one).
    void closeViewedShop();

    // Relation bytes of the hero and of every viewport object.
    void refreshRelations();

    // One guild state's relation byte: 1 for the hero's guild, 2 for the
    // guild at war with it, else 0. An opponent known only by name is looked
    // up among the guilds first.
    void relateGuild(ObjectGuildState& g);

    // Index of the first guild of that name in the guild table, or -1.
    int32_t guildIndexByName(const std::string& name) const;

    // Forgets the objects in view when the hero changes map: viewport,
    // ground items, stun values, equipment of players and every shop title
    // except the hero's own.
    void clearObjectsInView();

    // Forgets what is kept about an object (its 15-bit id) that left the
    // view or was pushed out of it: its shop title and, unless it is the
    // hero, its stun value and equipment tables.
    void forgetObject(int32_t id);

    // Called after an F9 41, 42 or 43 frame stored data for `newest`: a
    // table past kObjectTablesKept loses every entry of an object neither in
    // view, nor the hero, nor `newest`.
    void trimObjectTables(int32_t newest);

    static const char* kindName(int32_t kind);

    // Appends to the bounded lists, dropping the oldest entries past their
    // limit (rewards 64, Didav Erozuv 16, pet attacks 32).
    void addReward(const QuestReward& reward);
    void addDidavEntry(const DidavEntry& entry);
    void addPetAttack(const PetAttack& attack);

    // ---- hero position and core values
    int32_t map = -1;
    int32_t x = -1, y = -1;
    int32_t direction = 0;
    int64_t level = 0;
    uint32_t capabilityFlags = 0;
    int32_t itemLevelCap = kDefaultItemLevelCap;
    int32_t cappedLevelCount = 0;

    // ---- extension tables and counters
    std::map<int32_t, std::vector<uint16_t>> equipmentLevels;  // F9 42, by object id
    int32_t equipmentLevelsCount = 0;
    std::map<int32_t, std::vector<EquipmentSlot>> extendedEquipment;  // F9 43, by object id
    int32_t extendedEquipmentCount = 0;
    std::map<int32_t, std::vector<EquipmentSlot>> characterListEquipment;  // F9 14, by character slot
    int32_t characterListEquipmentCount = 0;
    int32_t extItemsApplied = 0;
    int32_t extItemsRefused = 0;
    int32_t extShopEntries = 0;

    // ---- money, life and experience
    int64_t money = 0;
    int64_t life = 0, maxLife = 0;
    int64_t mana = 0, maxMana = 0;
    int64_t ag = 0, maxAg = 0;
    int64_t experience = 0;
    int64_t nextExperience = 0;

    // ---- master tree
    MasterBlock master;

    // ---- statistics
    int32_t strength = 0, agility = 0, vitality = 0, energy = 0, command = 0;
    int32_t levelUpPoints = 0;
    int32_t pkLevel = 0;
    int32_t statusByte = 0;
    int32_t attackSpeed = 0, magicSpeed = 0;
    uint8_t heroClass = 0;
    // The skill tooltip reads these two bytes of the hero's statistics: bit
    // 1 of the bonus flags adds to a weapon skill's damage, the combo flag
    // shows a knight's combo line. No frame the client reads fills them, so
    // they stay 0.
    uint8_t bonusFlags = 0;
    uint8_t comboFlag = 0;
    uint8_t joined = 0;
    uint8_t mapMoved = 0;
    int32_t f304Count = 0, f305Count = 0, f306Count = 0;  // F3 04, F3 05, F3 06 applied
    int32_t teleportByte = -1;
    int32_t questListCount = 0;

    TimedEffects timedEffects;
    int32_t fruitTotal = 0;

    // ---- quests: quest i in bits 2*(i%4) of byte i/4
    std::array<uint8_t, kQuestBytes> questBytes{};
    int32_t currentQuest = 0;
    int32_t highestQuest = 0;
    uint8_t questListReceived = 0;
    int32_t questListFrames = 0;
    int32_t questStateFrames = 0;
    uint8_t thirdQuestDone = 0;
    std::vector<QuestReward> rewards;  // newest last, at most kRewardListMax
    int32_t rewardCount = 0;

    // ---- items and skills
    std::map<int32_t, Item> inventory;  // 0..11 equipment, 12..75 bag, above: personal shop
    std::vector<SkillEntry> skills;

    // ---- environment
    int32_t eventEffect = 0;
    int32_t eventEffectCount = 0;
    int32_t rainIntensity = 0;

    // ---- in view
    // At most kObjectsInViewKept objects and kGroundItemsKept ground items:
    // when a server puts one more in view (it may never take them away
    // again), the one farthest from the hero goes (of two as far, the higher
    // id), so a flood of objects can grow neither the memory nor the game's
    // step, which animates every object in view.
    std::map<int32_t, ViewportObject> viewport;
    std::map<int32_t, GroundItem> groundItems;
    std::vector<ServerMessage> messages;
    // The newest chat records received (at most kChatRecordsKept, oldest
    // first) and how many came in all: the game takes `messages`, the action
    // script looks here for the lines that came after it spoke.
    std::vector<ServerMessage> chatRecords;
    int64_t chatRecordCount = 0;

    // ---- NPC windows
    int32_t windowKind = kWindowNone;
    int32_t windowByte = -1;
    int32_t windowCount = 0;
    std::array<int32_t, 6> chaosParams{};
    uint8_t windowOption = 0;   // byte 12 window option
    uint8_t jewelMixerPending = 0;    // window byte 9: the game opens the jewel mixer and clears it
    uint8_t siegeRequestPending = 0;  // window byte 13: the game sends the siege request B2 00 and clears it
    // Shop goods, vault contents or the veteran's exchange: the list of the
    // window the server opened last (each new window starts without one).
    std::vector<ContainerEntry> npcList;
    int64_t vaultMoney = 0;
    int32_t vaultLockState = -1;
    uint8_t vaultLocked = 0;
    uint8_t vaultLockKind12 = 0;  // the PIN was accepted on this visit; every end of the visit clears it
    TradeState trade;
    std::map<int32_t, Item> chaosBox;
    int32_t chaosState = 0;
    int32_t lastMixResult = -1;
    int32_t mixResultCount = 0;
    int32_t chaosBoxListCount = 0;    // chaos box contents received
    int32_t trainerBoxListCount = 0;  // trainer box contents received
    std::map<int32_t, Item> trainerBox;

    // ---- event windows
    // The event timer of F3 22: which event it counts for and its value. A war
    // ends it; a duel ends it when the kind is 2.
    int32_t eventTimerKind = 0;
    int32_t eventTimerValue = 0;
    std::string eventName1, eventName2;  // F3 24
    int32_t eventNameValue1 = 0, eventNameValue2 = 0;
    int32_t eventEntryState = 0;
    int32_t eventEntryCount = 0;
    std::vector<DidavEntry> didavList;  // at most kDidavListMax
    int32_t didavCount = 0;
    int32_t rankingKind = 0;
    int32_t eventResultFlag = 0;  // picks one of the two sets of result texts
    int32_t eventOwnRank = 0;     // the hero's place in a ranking
    std::vector<RankingEntry> eventResults;  // entry 0 the hero's own, then the ranking
    int32_t rankingCount = 0;
    int32_t dialogMode = 0;            // the event NPC's window: 1 to 4, 0 closed
    int32_t eventRegisteredCount = 0;  // items the hero has registered with that NPC
    std::array<uint16_t, 3> ticketCode{};
    int32_t codeEntrySerial = 0;  // moves on with every new code entry
    std::string codeResultText;   // the answer to a sent code, empty when none
    int32_t eventTextByte = -1;
    int32_t eventTextCount = 0;
    std::array<uint8_t, 4> eventBytes{};

    // ---- personal shops
    std::map<int32_t, std::string> shopTitles;
    uint8_t ownShopOpen = 0;
    std::string shopTitle;
    // The hero's own shop name while another player's shop is viewed in
    // shopTitle: a name typed for a shop not yet open comes back with it.
    std::string ownShopTitle;
    int32_t shopMode = kShopNone;
    int32_t sellerId = 0;
    std::string sellerName;
    std::map<int32_t, Item> viewedItems;
    std::map<int32_t, int64_t> viewedPrices;
    std::map<int32_t, int64_t> ownPrices;
    int32_t pendingBuySlot = -1;
    int32_t priceResult = -1;
    int32_t priceRemovedCount = 0;
    int32_t shopOpenFailCount = 0;
    int32_t shopViewResult = -1;
    int32_t shopViewCount = 0;
    int32_t shopBuyResult = -1;
    int32_t shopBuyCount = 0;
    int32_t shopErrorCount = 0;
    int32_t shopRefreshCount = 0;

    // ---- guilds, guild war and duel
    GuildTable guilds;  // always kGuildTableSize entries
    int32_t registeredGuilds = 0;
    ObjectGuildState heroGuild;
    uint8_t warActive = 0;
    std::string warOpponentName;
    int32_t warOpponentIndex = -1;
    uint8_t warColours = 0;
    uint8_t warSide = 0;
    uint8_t guildPairActive = 0;
    std::string guildPairNames[2];
    int32_t guildPairValues[2] = {0, 0};
    uint8_t duelActive = 0;
    int32_t duelOpponentId = 0;
    std::string duelOpponentName;
    // The challenge the duel box asks about, with its challenger, from its
    // arrival until it is answered or the challenger cancels it: the box
    // and its answer read only this, so another duel's frames meanwhile
    // (which move the opponent fields) change nobody it answers.
    std::optional<DuelChallenge> duelChallenge;
    uint8_t duelRequestsBlocked = 0;  // written each frame by the interface: the ticket question is shown
    int32_t duelOwnScore = 0;
    int32_t duelOpponentScore = 0;
    std::vector<int32_t> guildQueries;  // taken by the session after every frame
    int32_t guildQueryCount = 0;
    // The latest numbers queued while the table had no room, oldest first:
    // each is asked for once while it is here. At most
    // kGuildsAskedWhileFullKept; past that the oldest goes (and may be asked
    // for again), so a server naming ever new guilds cannot grow it.
    std::deque<int32_t> guildsAskedWhileFull;

    // ---- pets (0 the zari reduv, 1 the raven)
    std::array<PetState, 2> petInfo{};
    // Written each frame by the HUD; they choose where a pet frame takes the
    // pet's life from: the slot-8 item's durability, or the HUD's own value
    // (with petHudBagOnly, only for a pet in the bag, slot 12 and up).
    uint8_t petLifeFromSlot = 0, petLifeFromHud = 0, petHudBagOnly = 0;
    int32_t petHudLife = 0;
    PetUpdate lastPetUpdate;
    int32_t petInfoCount = 0;  // A9 applied
    int32_t petCommandState = 0;
    int32_t petCommandTarget = 0xFFFF;
    int32_t petCommandCount = 0;
    std::vector<PetAttack> petAttacks;  // at most kPetAttackMax

    // ---- other
    int32_t summonLife = 0;  // F3 20: the summoned creature's life; 0 after a respawn
    AttachedState<siege::State> siege;  // filled by the siege layer on first use
    int32_t buyResultSlot = -1;
    int32_t pendingMoveSlot = -1;
    int32_t pendingMoveSourceKind = 0;
    int32_t pendingMoveTargetKind = 0;
    int32_t pendingSellSlot = -1;
    int32_t appliedMoveCount = 0;
    int32_t lastMoveResult = -1;
    int32_t dropResultCount = 0;
    int32_t extItemCount = 0;
    std::set<int32_t> deadIds;
    int32_t skillUseCount = 0;        // F9 52
    int32_t experienceFrameCount = 0; // F9 53
    std::map<uint16_t, int64_t> stuns;  // F9 41
    int32_t stunCount = 0;
    int32_t viewportGeneration = 0;
    int32_t malformedFrames = 0;
    std::map<int32_t, int32_t> framesByHead;
    int32_t heroId = 0;  // set by the session from the hello
    std::string heroName;

    WorldHooks hooks;  // installed by higher layers; survives reset

private:
    // A fresh state around a guild table that is already cleared.
    explicit WorldState(GuildTable clearedTable);
};

}  // namespace ovira
