// The in-process demo server: a byte-stream socket that hands the session
// whole frames from a queue, and the small game server behind it that answers
// the client's requests (login, world entry, walking, combat, items, shop,
// quests) and the hooks the action script uses to make the world act.
#pragma once

#include "data/classic_tables.h"
#include "demo/demo_list.h"
#include "net/item.h"
#include "net/session_config.h"
#include "net/socket.h"
#include "plataforma/tcp_socket.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ovira {
class Session;
}

namespace ovira::client {

// The host text of the demo's server-address answer; the demo socket ignores it.
using plataforma::kDemoHost;

struct DemoConfig {
    int map = 0;
    int x = 130;
    int y = 134;
    std::string heroName = "DemoKnight";
    int heroClass = 1;
    int heroLevel = 100;
    // The character list's class limit: the classes below it can be created.
    uint8_t classLimit = 5;
    int monsterCount = 6;
    int monsterClass = 3;
    int monsterLife = 100;
    bool npcs = true;
    bool connectServer = false;
    std::map<std::string, std::string> accounts;  // registered during the run
    uint32_t seed = 7;
    std::vector<DemoListEntry> equipment;
    std::vector<DemoListEntry> ground;
    // The extension bits its hello offers. It grants none of the owning
    // bits (kOwningCapabilities): it sends no extension frame that keeps
    // those groups, and under them its classic frames would be undone.
    uint32_t extFlags = 0;
    uint64_t killExperience = 120;
    bool sendSkills = false;
    std::vector<int> skills;
    uint32_t weather = 0;
    uint8_t guildStatus = 255;
    bool pickupFailAnswer = true;
    int questNpcClass = 0;
    // With a class above 0 the world also holds the chaos machine's NPC
    // (id kMachineNpcId) of that class, and a talk to it opens the machine.
    int machineNpcClass = 0;
    // With a class above 0 the world also holds a vault keeper (id
    // kVaultNpcId) of that class, and a talk to it opens the vault.
    int vaultNpcClass = 0;
    // With a class above 0 the world also holds a pet trainer (id
    // kTrainerNpcId) of that class, and a talk to it opens the trainer.
    int trainerNpcClass = 0;
    uint8_t questState = 255;
};

// What the demo server needs to know of an item that only the client's item
// tables tell. The shell installs the client's own item rules here, so what
// the demo charges is the price the player was shown and what it hands out
// lies where the bag has room for it:
// - repairPrice: the zen a repair costs (below 0 when the smith does not
//   repair the item; `all` for a repair of everything);
// - maxDurability: the durability a repair restores, which is also the most
//   any item of the server comes with;
// - buyPrice: the zen the NPC shop asks for the item;
// - sellPrice: the zen the NPC shop pays for the item;
// - fitsBag: whether the item, its top-left cell at that bag slot (12..75),
//   covers only free bag cells of the bag given (every slot the server holds).
struct DemoItemRules {
    std::function<int64_t(const ovira::Item&, int slot, bool all)> repairPrice;
    std::function<int32_t(const ovira::Item&)> maxDurability;
    std::function<int64_t(const ovira::Item&)> buyPrice;
    std::function<int64_t(const ovira::Item&)> sellPrice;
    std::function<bool(const std::map<int, ovira::Item>& held, const ovira::Item&, int slot)> fitsBag;
};

struct DemoMonster {
    int id = 0;
    int monsterClass = 0;
    int x = 0;
    int y = 0;
    int life = 0;
    int maxLife = 0;
    bool dead = false;
};

struct DemoGroundItem {
    int id = 0;
    int x = 0;
    int y = 0;
    ovira::Item item;  // whole: the frames that show it take what their form holds
};

// One of the town's people, standing on a fixed tile.
struct DemoNpc {
    int id = 0;
    int npcClass = 0;
    int x = 0;
    int y = 0;
};

// What stands and lies on one map of the demo world. The client sees the
// hero's map only: every view the server sends (world entry, a warp, a
// boss's arrival) lists the record of that map and nothing of another.
struct DemoMapRecord {
    std::vector<DemoMonster> monsters;  // the dead stay listed
    std::vector<DemoNpc> npcs;
    // The other player, when he stands on this map, and his tile.
    bool visitor = false;
    int visitorX = 0;
    int visitorY = 0;
    std::vector<DemoGroundItem> groundItems;
};

class DemoSocket final : public ovira::ISocket {
public:
    DemoSocket() = default;
    ~DemoSocket() override = default;
    bool connect(const std::string& host, uint16_t port, int timeoutMs,
                 std::string* error = nullptr) override;
    bool send(const uint8_t* data, size_t size) override;
    std::vector<uint8_t> recv(size_t maxBytes, int timeoutMs) override;
    bool isClosed() const override { return closed_; }
    void close() override { closed_ = true; }

    void setConnectHook(std::function<void()> hook) { connectHook_ = std::move(hook); }
    // Appends one complete frame; the server's only way in.
    void push(std::vector<uint8_t> frame) { queue_.push_back(std::move(frame)); }
    size_t pending() const { return queue_.size(); }
    // The server hangs up: the frames already queued are still read, then
    // the connection reads as closed, as a server's last answer and its
    // close arrive over a real socket.
    void hangUp() { hangingUp_ = true; }

private:
    std::deque<std::vector<uint8_t>> queue_;
    bool closed_ = true;
    bool hangingUp_ = false;
    std::function<void()> connectHook_;
};

// Byte helpers every demo packet is written with.
void putU16BE(std::vector<uint8_t>& out, uint16_t v);
void appendFixed(std::vector<uint8_t>& out, std::string_view text, size_t n);
void appendItem(std::vector<uint8_t>& out, int code, int level, int durability, int excellent);
// The five-byte form of a hero's item as the bag list and the item answers
// carry it (without the set byte), and whether it holds the item whole.
std::vector<uint8_t> bagForm(const ovira::Item& item);
bool bagFormHolds(const ovira::Item& item);
// The five-byte form of an item on the ground (set byte included), and
// whether it holds the item whole.
std::vector<uint8_t> groundForm(const ovira::Item& item);
bool groundFormHolds(const ovira::Item& item);
// The 24-byte item record of the extension frames.
void appendExtendedItem(std::vector<uint8_t>& out, const ovira::Item& item);

class DemoServer {
public:
    static constexpr int kOwnIndex = 6403;
    static constexpr int kDemoMaxLife = 2400;
    static constexpr int kDemoMaxMana = 210;
    static constexpr int kDemoPotionHeal = 250;
    static constexpr int kSecondPlayerId = 77;
    // Most creatures or ground items one viewport frame lists (its count is one byte).
    static constexpr uint8_t kMaxViewportEntries = 255;
    static constexpr int kQuestNpcId = 70;
    static constexpr int kMachineNpcId = 71;
    static constexpr int kVaultNpcId = 72;
    static constexpr int kTrainerNpcId = 73;
    // The start bag's worn item: its slot and durability.
    static constexpr int kWornSlot = 20;
    static constexpr uint8_t kWornDurability = 12;

    explicit DemoServer(DemoConfig config);

    // A new demo socket per call; the session owns it, the server remembers it.
    ovira::SocketFactory factory();
    // The connect action of a fresh socket (also usable without a session).
    void onConnect();
    // Wires the server into a session built on factory(): arms the
    // connect-server dialogue, lets the session take the plain frames every
    // demo answer is, and taps every packet the session sends into handle.
    // The server must outlive the session.
    void attach(ovira::Session& session);

    void handle(const std::vector<uint8_t>& packet);
    void sendToClient(const std::vector<uint8_t>& frame);

    static std::vector<uint8_t> makeC1(uint8_t head, const std::vector<uint8_t>& body);
    static std::vector<uint8_t> makeC2(uint8_t head, const std::vector<uint8_t>& body);

    void welcome();
    void viewport();
    static std::vector<uint8_t>& nextViewportEntry(std::vector<std::vector<uint8_t>>& frames);
    void putItem(int slot, int code, int level, int excellent, int set);

    // Script hooks.
    int spawnBoss(int monsterClass);
    void bossSkill(uint32_t extSkill, int classicSkill = 0, int extraByte = 255, int v = 0,
                   int w = 0);
    void setEffectState(int target, uint64_t bits);
    void setBuffs(int target, uint32_t bits);
    void showSkill(int target, int skill);
    void openNpcWindow(int type);
    // Without rules a repair request gets no answer, a purchase costs 1200
    // and every item covers one bag cell. With them every item the server
    // holds or hands out comes as a real server sends it: no durability above
    // the item's maximum, no stack larger than it holds, at the shop's price,
    // and only where the bag has room for it whole.
    void setItemRules(DemoItemRules rules);
    // The client's gate table, which the demo world's gates follow: a gate
    // request is answered with the warp to the gate's arrival area, as a game
    // server answers it. Without a table gate requests get no answer.
    void setGates(std::vector<data::GateDef> gates);

    // Read access for tests and the scripts.
    const DemoConfig& config() const { return config_; }
    DemoSocket* socket() const { return socket_; }
    int map() const { return map_; }
    int heroX() const { return heroX_; }
    int heroY() const { return heroY_; }
    int32_t zen() const { return zen_; }
    uint32_t questBits() const { return questBits_; }
    uint32_t negotiatedFlags() const { return negotiatedFlags_; }
    bool connectServerPending() const { return connectServerPending_; }
    // The record of a map; an empty one for a map nothing was ever put on.
    const DemoMapRecord& mapRecord(int map) const;
    // The monsters and ground items of the hero's map.
    const std::vector<DemoMonster>& monsters() const { return mapRecord(map_).monsters; }
    const std::vector<DemoGroundItem>& groundItems() const { return mapRecord(map_).groundItems; }
    // The hero's items by slot (equipment, bag, own shop), whole.
    const std::map<int, ovira::Item>& items() const { return items_; }
    // The same items, each in its five-byte bag form.
    std::map<int, std::vector<uint8_t>> bag() const;
    // What the hero put into the trade offer (kind 1), the chaos box (kind
    // 3) or the trainer (kind 5), by slot; empty for any other kind.
    const std::map<int, ovira::Item>& box(int kind) const;

private:
    // Reads one masked login field of up to 10 bytes at offset.
    static std::string readLoginField(const std::vector<uint8_t>& p, size_t offset);

    void capabilities(const std::vector<uint8_t>& p, size_t h);
    void connectServerRequest(const std::vector<uint8_t>& p, uint8_t sub);
    void accountRequest(const std::vector<uint8_t>& p);
    void login(const std::vector<uint8_t>& p);
    // The logout answer; a leave of the game (kind 0) or a return to the
    // server list (kind 2) then hangs up.
    void logout(uint8_t kind);
    void characterList();
    void enterWorld();

    void walk(const std::vector<uint8_t>& p, size_t h);
    void attack(int target);
    void pickUp(const std::vector<uint8_t>& p, size_t h);
    void shop();
    void buy(int shopSlot);
    // The item of the slot leaves the bag for 300 zen.
    void sell(int slot);
    // Slot 255 repairs every worn and carried item that needs it.
    void repair(int slot);
    // The hero's zen, as the money line of the item-obtained frame.
    void sendZen();
    // Potions are used up one a use, and each heals the hero a little.
    void useItem(int slot);
    // One level-up point on a statistic (0 strength .. 4 command).
    void addStatPoint(int stat);
    void dropItem(int x, int y, int slot);
    // Moves within and between the inventory (kind 0), the hero's own shop
    // (kind 4, the inventory's slots 76 on), the trade offer (kind 1) and
    // the chaos box (kind 3), onto a free slot; any other move is refused.
    void moveItem(int fromKind, int fromSlot, int toKind, int toSlot);
    // A mix request: the chaos machine's fails and hands nothing out.
    void chaosMix();
    // The slots of a move's container kind; null for a kind the demo keeps none of.
    std::map<int, ovira::Item>* container(int kind);
    // What a world exit left in the trade offer, the chaos box and the
    // trainer goes back to the bag: the client's new world holds no box.
    void returnBoxedItems();
    void chatEcho(const std::vector<uint8_t>& p, size_t h);
    // A whisper comes back to its sender as a whisper of his own, as his
    // chat does: in the demo nobody else can read it.
    void whisperEcho(const std::vector<uint8_t>& p, size_t h);
    // A letter is answered as sent (its writing window closes and the chat
    // says so); the demo keeps no mail box, so it reaches nobody.
    void letterSent(const std::vector<uint8_t>& p, size_t h);
    // "/xmap MAP X Y" said in chat: the hero is warped there. False for any
    // other line, which is echoed like any chat.
    bool mapCommand(const std::vector<uint8_t>& p, size_t h);
    // A gate request: gate 0 is the teleport's jump to (x, y) on the hero's
    // map; an entrance of the gate table on the hero's map takes the hero to
    // the middle of its arrival area. Anything else gets no answer.
    void gateRequest(int gate, int x, int y);
    // A map warp (flag 1) to the tile, as "/xmap" and the gates send it,
    // then the view of the map arrived on.
    void warpHero(int map, int x, int y);
    // The record of the hero's map, made when first needed.
    DemoMapRecord& here() { return maps_[map_]; }
    // The boss when he stands alive on the hero's map, else -1: a boss left
    // on another map is none the client can see.
    int bossInView() const;
    // The client forgets the buffs and effect states of what it stops
    // seeing, and of what a view lists again with none; the next change for
    // such an object is measured from nothing.
    void forgetStatesOf(int id);
    // Ground items as the view and a drop show them: the classic frame for
    // the items its five bytes hold whole, the extension frame for the rest.
    void sendGroundItems(const std::vector<const DemoGroundItem*>& items);
    void questDialogue();
    void questStep(int quest);
    // The first bag slot (12..75), in slot order, where the item lies on free
    // cells only; -1 when the bag has no room for it.
    int freeBagSlot(const ovira::Item& item) const;

    DemoConfig config_;
    DemoSocket* socket_ = nullptr;
    int ownIndex_ = kOwnIndex;
    bool connectServerPending_ = false;
    // The version digits the welcome carries: those of the attached session,
    // so that a session with another version is still let in.
    std::string clientVersion_ = kDefaultClientVersion;
    int map_ = 0;
    int heroX_ = 0;
    int heroY_ = 0;
    // The demo world's maps by number: the demo's own holds the start
    // monsters, the town's people and the start ground items.
    std::map<int, DemoMapRecord> maps_;
    int nextObjectId_ = 100;
    int32_t zen_ = 500000;
    // The hero's life, experience, level-up points and statistics
    // (strength, agility, vitality, energy, command) as the demo world keeps
    // them: a point spent stays spent and counted, and the experience of a
    // kill stays earned, on the next world entry.
    int heroLife_ = 1900;
    uint64_t experience_ = 1800000;
    int levelPoints_ = 12;
    std::array<int, 5> stats_{280, 190, 240, 30, 0};
    uint32_t questBits_ = 0;
    std::map<int, ovira::Item> items_;
    uint32_t rng_ = 0;
    uint32_t negotiatedFlags_ = 0;
    int bossId_ = -1;
    std::map<int, uint64_t> effectStates_;
    std::map<int, uint32_t> buffs_;
    DemoItemRules itemRules_;
    std::vector<data::GateDef> gates_;
    // The durability of an item held to the rules' maximum (an item they
    // give no maximum keeps its own).
    ovira::Item fitted(ovira::Item item) const;
    int fullDurability(int code, int level) const;
    // The hero's trade offer (kind 1), chaos box (kind 3) and trainer box
    // (kind 5): slot -> the item, whole.
    std::map<int, std::map<int, ovira::Item>> boxes_;
};

}  // namespace ovira::client
