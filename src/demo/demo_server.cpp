// The demo socket, the demo server's construction, its dispatch of client
// packets, and the dialogue from the first connection to the hero in the world.
#include "demo/demo_server.h"

#include "net/pacote.h"
#include "net/requests.h"
#include "net/session.h"

#include <algorithm>
#include <array>
#include "data/appearance.h"
#include "data/integers.h"
#include "net/readers_world.h"

namespace ovira::client {

// ---- Socket ----

bool DemoSocket::connect(const std::string&, uint16_t, int, std::string*) {
    closed_ = false;
    hangingUp_ = false;
    queue_.clear();
    if (connectHook_) connectHook_();
    return true;
}

bool DemoSocket::send(const uint8_t*, size_t) { return !closed_; }

std::vector<uint8_t> DemoSocket::recv(size_t maxBytes, int) {
    if (queue_.empty()) {
        if (hangingUp_) closed_ = true;
        return {};
    }
    std::vector<uint8_t> frame = std::move(queue_.front());
    queue_.pop_front();
    if (frame.size() > maxBytes) frame.resize(maxBytes);
    return frame;
}

// ---- Byte helpers ----

void putU16BE(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void appendFixed(std::vector<uint8_t>& out, std::string_view text, size_t n) {
    for (size_t i = 0; i < n; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

namespace {

ovira::Item makeItem(int code, int level, int durability, int excellent, int set) {
    ovira::Item item;
    item.index = code;
    item.level = static_cast<int16_t>(level);
    item.excellent = excellent;
    item.set = set;
    item.durability = durability;
    return item;
}

void appendEncoded(std::vector<uint8_t>& out, const ovira::Item& item) {
    uint8_t bytes[5];
    item.encode(bytes);
    out.insert(out.end(), bytes, bytes + 5);
}

std::vector<uint8_t> encoded(const ovira::Item& item) {
    std::vector<uint8_t> out;
    appendEncoded(out, item);
    return out;
}

constexpr std::array<std::pair<uint16_t, uint8_t>, 6> kServerList = {
    {{0, 23}, {1, 61}, {2, 100}, {20, 8}, {21, 168}, {40, 77}}};

std::vector<int> defaultSkills(int heroClass) {
    switch (heroClass & 7) {
    case 0: return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    case 2: return {24, 26, 27, 28, 52};
    case 3: return {1, 3, 4, 7, 55, 56};
    case 4: return {60, 61, 62, 65};
    default: return {19, 20, 21, 22, 23, 41, 42, 43};
    }
}

// Skill records that still fit one C1 frame (3 header, 2 count bytes, 3 each).
constexpr size_t kMaxSkillRecords = (255 - 5) / 3;
// Longest body a C1 frame can count.
constexpr size_t kMaxC1Body = 255 - 3;
// Where a letter's body starts in the send request (C2 form less its second
// length byte): the window number, receiver, subject, figure, pose and
// body length come first.
constexpr size_t kLetterBodyAt = 3 + 4 + 10 + 32 + 1 + 1 + 2;

}  // namespace

void appendItem(std::vector<uint8_t>& out, int code, int level, int durability, int excellent) {
    appendEncoded(out, makeItem(code, level & 0xFF, durability, excellent, 0));
}

std::vector<uint8_t> bagForm(const ovira::Item& item) {
    ovira::Item wire = item;
    wire.set = 0;
    return encoded(wire);
}

std::vector<uint8_t> groundForm(const ovira::Item& item) { return encoded(item); }

namespace {

// Whether reading the five bytes back gives the item itself.
bool readsBackAs(const std::vector<uint8_t>& bytes, const ovira::Item& item) {
    ovira::Item back;
    return ovira::decodeItem(bytes.data(), back) && back == item;
}

}  // namespace

bool bagFormHolds(const ovira::Item& item) { return readsBackAs(bagForm(item), item); }

bool groundFormHolds(const ovira::Item& item) { return readsBackAs(groundForm(item), item); }

void appendExtendedItem(std::vector<uint8_t>& out, const ovira::Item& item) {
    ovira::putU32(out, static_cast<uint32_t>(item.index));
    ovira::putU16(out, static_cast<uint16_t>(item.level));
    ovira::putU16(out, static_cast<uint16_t>(item.option));
    ovira::putU32(out, (item.skill ? 1u : 0u) | (item.luck ? 2u : 0u));
    ovira::putU32(out, static_cast<uint32_t>(item.excellent));
    ovira::putU32(out, static_cast<uint32_t>(item.set));
    ovira::putU32(out, static_cast<uint32_t>(item.durability));
}

// ---- Construction ----

DemoServer::DemoServer(DemoConfig config) : config_(std::move(config)) {
    heroX_ = config_.x;
    heroY_ = config_.y;
    map_ = config_.map;
    questBits_ = config_.questState;
    rng_ = config_.seed;

    static constexpr int kStart[][3] = {{0, 3, 3},    {1, 192, 0}, {2, 224, 0},  {3, 256, 2},
                                        {4, 288, 0},  {5, 320, 0}, {6, 352, 0},  {12, 451, 0},
                                        {13, 451, 0}, {20, 33, 1}, {22, 480, 0}};
    for (const auto& s : kStart) putItem(s[0], s[1], s[2], 0, 0);
    // The sword in the hand carries its skill: the class's weapon skills
    // need it.
    items_[0].skill = 1;
    // The axe in the bag comes worn down: something for the smith to mend.
    items_[kWornSlot].durability = kWornDurability;

    for (const DemoListEntry& e : config_.equipment) {
        if (e.code < 0) {
            items_.erase(e.place);
        } else {
            putItem(e.place, e.code, e.level, e.excellent, e.set);
        }
    }

    // Everyone the run starts with lives on the demo's own map.
    DemoMapRecord& home = maps_[map_];
    for (int i = 0; i < config_.monsterCount; ++i) {
        DemoMonster m;
        m.id = nextObjectId_++;
        m.monsterClass = config_.monsterClass;
        m.x = heroX_ + (i % 3) * 2 + i / 3 + 2;
        m.y = heroY_ + (i / 3) * 3 - 2;
        m.life = m.maxLife = config_.monsterLife;
        home.monsters.push_back(m);
    }
    // The town's people stand on fixed tiles around the map's entry position.
    if (config_.npcs) {
        home.npcs.push_back({66, 251, heroX_ - 4, heroY_ + 1});
        home.npcs.push_back({61, 253, heroX_ - 3, heroY_ - 3});
    }
    if (config_.questNpcClass > 0) home.npcs.push_back({kQuestNpcId, config_.questNpcClass, heroX_ - 2, heroY_ + 2});
    if (config_.machineNpcClass > 0)
        home.npcs.push_back({kMachineNpcId, config_.machineNpcClass, heroX_ - 2, heroY_ - 1});
    if (config_.vaultNpcClass > 0) home.npcs.push_back({kVaultNpcId, config_.vaultNpcClass, heroX_ + 2, heroY_ - 1});
    if (config_.trainerNpcClass > 0)
        home.npcs.push_back({kTrainerNpcId, config_.trainerNpcClass, heroX_ + 2, heroY_ + 1});
    home.visitor = true;
    home.visitorX = heroX_ + 1;
    home.visitorY = heroY_ + 3;

    for (const DemoListEntry& e : config_.ground) {
        if (e.code < 0) continue;
        DemoGroundItem g;
        g.id = nextObjectId_++;
        g.x = heroX_ - (e.place % 3) * 2 - 1;
        g.y = heroY_ + (e.place / 3) * 2 + 1;
        g.item = makeItem(e.code, e.level, 255, e.excellent, e.set);
        home.groundItems.push_back(std::move(g));
    }
}

void DemoServer::putItem(int slot, int code, int level, int excellent, int set) {
    items_[slot] = makeItem(code, level, 255, excellent, set);
}

std::map<int, std::vector<uint8_t>> DemoServer::bag() const {
    std::map<int, std::vector<uint8_t>> out;
    for (const auto& [slot, item] : items_) out[slot] = bagForm(item);
    return out;
}

const std::map<int, ovira::Item>& DemoServer::box(int kind) const {
    static const std::map<int, ovira::Item> kNone;
    const auto it = boxes_.find(kind);
    return it == boxes_.end() ? kNone : it->second;
}

const DemoMapRecord& DemoServer::mapRecord(int map) const {
    static const DemoMapRecord kEmpty;
    const auto it = maps_.find(map);
    return it == maps_.end() ? kEmpty : it->second;
}

ovira::Item DemoServer::fitted(ovira::Item item) const {
    if (!itemRules_.maxDurability) return item;
    const int most = std::min(itemRules_.maxDurability(item), 255);
    if (most > 0 && item.durability > most) item.durability = most;
    return item;
}

int DemoServer::fullDurability(int code, int level) const {
    return fitted(makeItem(code, level, 255, 0, 0)).durability;
}

void DemoServer::setItemRules(DemoItemRules rules) {
    itemRules_ = std::move(rules);
    // What was made before the rules were known: the starting items and the
    // items lying on the ground.
    for (auto& [slot, item] : items_) item = fitted(item);
    for (auto& [map, record] : maps_)
        for (DemoGroundItem& g : record.groundItems) g.item = fitted(g.item);
}

ovira::SocketFactory DemoServer::factory() {
    return [this]() -> std::unique_ptr<ovira::ISocket> {
        auto sock = std::make_unique<DemoSocket>();
        sock->setConnectHook([this] { onConnect(); });
        socket_ = sock.get();
        return sock;
    };
}

void DemoServer::attach(ovira::Session& session) {
    connectServerPending_ = config_.connectServer;
    clientVersion_ = session.config.identity.version;
    session.config.rejectPlain = false;
    session.setSendObserver([this](const std::vector<uint8_t>& packet) { handle(packet); });
}

void DemoServer::onConnect() {
    if (connectServerPending_)
        sendToClient({0xC1, 0x04, 0x00, 0x01});
    else
        welcome();
}

// ---- Frames ----

std::vector<uint8_t> DemoServer::makeC1(uint8_t head, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out{0xC1, static_cast<uint8_t>(body.size() + 3), head};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> DemoServer::makeC2(uint8_t head, const std::vector<uint8_t>& body) {
    const size_t length = body.size() + 4;
    std::vector<uint8_t> out{0xC2, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length),
                             head};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void DemoServer::sendToClient(const std::vector<uint8_t>& frame) {
    if (socket_) socket_->push(frame);
}

// ---- Dispatch ----

void DemoServer::handle(const std::vector<uint8_t>& p) {
    if (p.size() < 3) return;
    const size_t h = frameHeadOffset(p[0]) - 2;  // a C2 frame's second length byte
    rng_ = rng_ * 1664525u + 1013904223u;
    if (p.size() <= 2 + h) return;  // a C2 header with no head byte
    const uint8_t head = p[2 + h];
    const bool hasSub = p.size() > 3 + h;
    const int sub = hasSub ? p[3 + h] : -1;
    const size_t n = p.size();

    if (head == 0xF8 && sub == 0x00 && config_.extFlags != 0 && n >= 8 + h) {
        capabilities(p, h);
        return;
    }
    if (connectServerPending_ && head == 0xF4) {
        if (sub == 0x06 || sub == 0x03) connectServerRequest(p, static_cast<uint8_t>(sub));
        else if (sub == 0x30 && n >= 26) accountRequest(p);
        return;
    }
    if (head == 0xF3) {
        if (sub == 0x00) characterList();
        else if (sub == 0x03) enterWorld();
        else if (sub == 0x06 && n >= 5 + h) addStatPoint(p[4 + h]);
        return;
    }
    switch (head) {
    case 0x19:
        if (n >= 6 + h)
            sendToClient(makeC1(0x19, {p[3 + h], static_cast<uint8_t>(ownIndex_ >> 8),
                                       static_cast<uint8_t>(ownIndex_),
                                       static_cast<uint8_t>(p[4 + h] | 0x80), p[5 + h]}));
        return;
    case 0x1E:
        if (n >= 7 + h)
            sendToClient(makeC1(0x1E, {p[3 + h], static_cast<uint8_t>(ownIndex_ >> 8),
                                       static_cast<uint8_t>(ownIndex_), p[4 + h], p[5 + h],
                                       p[6 + h]}));
        return;
    case 0xD9:
        if (n >= 7 + h) attack(readU16be(p.data() + 3 + h));
        return;
    case 0x22:
        if (n >= 5 + h) pickUp(p, h);
        return;
    case 0xD7:
        if (n >= 6 + h) walk(p, h);
        return;
    case 0x1C:
        if (n >= 6 + h) gateRequest(p[3 + h], p[4 + h], p[5 + h]);
        return;
    default: break;
    }
    // The gate request of the wide gate table: F9 80, the gate as a u16.
    if (head == 0xF9 && sub == 0x80 && n >= 6 + h) {
        gateRequest(p[4 + h] | (p[5 + h] << 8), 0, 0);
        return;
    }
    if (head == 0xF1) {
        if (sub == 0x01) login(p);
        else if (sub == 0x02 && n >= 5 + h) logout(p[4 + h]);
        return;
    }
    if (config_.questNpcClass > 0) {
        if (head == 0xA0) {
            sendToClient(makeC1(0xA0, {0x03, static_cast<uint8_t>(questBits_)}));
            return;
        }
        if (head == 0x30 && n >= 5 + h && (readU16be(p.data() + 3 + h) & 0x7FFF) == kQuestNpcId) {
            questDialogue();
            return;
        }
        if (head == 0xA2) {
            if (n >= 5 + h) questStep(p[3 + h] & 3);
            return;
        }
    }
    switch (head) {
    case 0x30:
        if (n < 5 + h) return;
        if (config_.machineNpcClass > 0 && (readU16be(p.data() + 3 + h) & 0x7FFF) == kMachineNpcId) {
            // The chaos machine, with no tax and no parameters of its own.
            sendToClient(makeC1(0x30, {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
        } else if (config_.vaultNpcClass > 0 && (readU16be(p.data() + 3 + h) & 0x7FFF) == kVaultNpcId) {
            // The vault: its window, then its (empty) list.
            sendToClient(makeC1(0x30, {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
            sendToClient(makeC1(0x31, {0x00, 0x00}));
        } else if (config_.trainerNpcClass > 0 && (readU16be(p.data() + 3 + h) & 0x7FFF) == kTrainerNpcId) {
            // The pet trainer, with no tax.
            sendToClient(makeC1(0x30, {0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
        } else {
            shop();
        }
        return;
    case 0x32:
        if (n >= 4 + h) buy(p[3 + h]);
        return;
    case 0x33:
        if (n >= 4 + h) sell(p[3 + h]);
        return;
    case 0x34:
        if (n >= 5 + h) repair(p[3 + h]);
        return;
    case 0x26:
        if (n >= 5 + h) useItem(p[3 + h]);
        return;
    case 0x23:
        if (n >= 6 + h) dropItem(p[3 + h], p[4 + h], p[5 + h]);
        return;
    case 0x24:
        if (n >= 12 + h) moveItem(p[3 + h], p[4 + h], p[10 + h], p[11 + h]);
        return;
    case 0x86:
        if (n >= 4 + h) chaosMix();
        return;
    case 0x00:
        if (n >= 14 + h && !mapCommand(p, h)) chatEcho(p, h);
        return;
    case 0x02:
        if (n >= 14 + h) whisperEcho(p, h);
        return;
    case 0x31:
    case 0x82: sendToClient({0xC1, 0x03, 0x82}); return;
    case 0xC5:
        if (n >= kLetterBodyAt + h) letterSent(p, h);
        return;
    default: return;
    }
}

// ---- Connection and login ----

void DemoServer::welcome() {
    std::vector<uint8_t> body{0x00, 0x01};
    putU16BE(body, static_cast<uint16_t>(ownIndex_));
    appendFixed(body, clientVersion_, 5);
    if (config_.extFlags != 0) {
        body.push_back('R');
        body.push_back('V');
        body.push_back(0x01);
        ovira::putU32(body, config_.extFlags);
    }
    sendToClient(makeC1(0xF1, body));
}

void DemoServer::capabilities(const std::vector<uint8_t>& p, size_t h) {
    const uint32_t offered = ovira::proto::readU32Le(p, 4 + h);
    negotiatedFlags_ = config_.extFlags & offered & ~ovira::kOwningCapabilities;
    std::vector<uint8_t> body{0x00};
    ovira::putU32(body, negotiatedFlags_);
    body.push_back(0x01);
    if (negotiatedFlags_ & 0x8000u) {
        body.insert(body.end(), {0x00, 0x00, 0x00, 0x01, 0x0B});
        ovira::putU32(body, 100);
        ovira::putU32(body, 0);
    }
    sendToClient(makeC1(0xF8, body));
}

void DemoServer::connectServerRequest(const std::vector<uint8_t>&, uint8_t sub) {
    if (sub == 0x06) {
        std::vector<uint8_t> body{0x06};
        putU16BE(body, static_cast<uint16_t>(kServerList.size()));
        for (const auto& [code, load] : kServerList) {
            ovira::putU16(body, code);
            body.push_back(load);
            body.push_back(0x00);
        }
        sendToClient(makeC2(0xF4, body));
        return;
    }
    std::vector<uint8_t> body{0x03};
    appendFixed(body, kDemoHost, 16);
    body.push_back(0x00);
    body.push_back(0x00);
    sendToClient(makeC1(0xF4, body));
    connectServerPending_ = false;
}

std::string DemoServer::readLoginField(const std::vector<uint8_t>& p, size_t offset) {
    std::string out;
    for (size_t i = 0; i < 10 && offset + i < p.size(); ++i) {
        const uint8_t c = ovira::proto::accountMasked(p[offset + i], i);
        if (c == 0) break;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

void DemoServer::accountRequest(const std::vector<uint8_t>& p) {
    const uint8_t action = p[5];
    const std::string name = readLoginField(p, 6);
    const std::string password = readLoginField(p, 16);
    uint8_t result = 5;
    if (action == 1) {
        const auto it = config_.accounts.find(name);
        result = (!config_.accounts.empty() && (it == config_.accounts.end() || it->second != password))
                     ? 1
                     : 0;
    } else if (action == 2) {
        if (config_.accounts.count(name)) {
            result = 6;
        } else {
            config_.accounts[name] = password;
            result = 0;
        }
    }
    sendToClient(makeC1(0xF4, {0x30, 0x01, action, result}));
}

void DemoServer::login(const std::vector<uint8_t>& p) {
    bool ok = true;
    // With accounts set, a request too short to hold both fields carries no
    // account to check, so it is refused rather than let in unchecked.
    constexpr size_t kLoginFieldsEnd = 24;
    if (!config_.accounts.empty()) {
        ok = false;
        if (p.size() >= kLoginFieldsEnd) {
            const auto it = config_.accounts.find(readLoginField(p, 4));
            ok = it != config_.accounts.end() && it->second == readLoginField(p, 14);
        }
    }
    sendToClient(makeC1(0xF1, {0x01, static_cast<uint8_t>(ok ? 1 : 0)}));
    if (!ok) connectServerPending_ = config_.connectServer;
}

void DemoServer::logout(uint8_t kind) {
    sendToClient(makeC1(0xF1, {0x02, kind}));
    constexpr uint8_t kLeaveTheGame = 0, kBackToServers = 2;
    // A player going back to the server list leaves this game server as one
    // leaving the game does; his next connection is to the connect server.
    if (kind == kBackToServers) connectServerPending_ = config_.connectServer;
    if ((kind == kLeaveTheGame || kind == kBackToServers) && socket_) socket_->hangUp();
}

void DemoServer::characterList() {
    // The figure wears what the hero wears now, as the world shows him: the
    // hands hold their items (one-byte codes; anything else shows an empty
    // hand), the pieces of armour show their index within their group (a
    // missing piece, or one of another group, is not worn), the wings their
    // number, each at its level.
    constexpr int kNone = 31;  // a piece of armour not worn
    constexpr int kEmptyHand = 0xFF;
    constexpr int kWingsSlot = 7;
    std::array<int, 2> hands{kEmptyHand, kEmptyHand};
    std::array<int, 5> pieces{kNone, kNone, kNone, kNone, kNone};
    std::array<int, 7> levels{};  // the hands', then the pieces'
    uint8_t wings = 0;
    if (const auto worn = items_.find(kWingsSlot);
        worn != items_.end() && worn->second.index >= 387 && worn->second.index <= 390)
        wings = static_cast<uint8_t>(worn->second.index - 386);
    for (size_t place = 0; place < levels.size(); ++place) {
        const auto worn = items_.find(static_cast<int>(place));
        if (worn == items_.end()) continue;
        const ovira::Item& item = worn->second;
        if (place < 2) {
            if (item.index < 0 || item.index >= kEmptyHand) continue;
            hands[place] = item.index;
        } else {
            const int group = 5 + static_cast<int>(place);  // slot 2 holds the helms, group 7
            if (item.index < 0 || item.index / 32 != group) continue;
            pieces[place - 2] = item.index % 32;
        }
        levels[place] = appearanceLevelCode(item.level);
    }
    uint32_t levelBits = 0;
    for (size_t i = 0; i < levels.size(); ++i) levelBits |= static_cast<uint32_t>(levels[i]) << (3 * i);
    uint8_t highBits = 0;
    for (size_t i = 0; i < pieces.size(); ++i) highBits |= static_cast<uint8_t>(((pieces[i] >> 4) & 1) << (7 - i));
    const auto low = [&pieces](size_t i) { return static_cast<uint8_t>(pieces[i] & 15); };
    std::vector<uint8_t> body{0x00, config_.classLimit, 0x00, 0x01, 0x00};
    appendFixed(body, config_.heroName, 10);
    body.push_back(0x00);
    ovira::putU16(body, static_cast<uint16_t>(config_.heroLevel));
    body.push_back(0x00);
    // Wings and pet: the wings' number in the ninth byte, no pet.
    body.insert(body.end(), {static_cast<uint8_t>(config_.heroClass << 5), static_cast<uint8_t>(hands[0]),
                             static_cast<uint8_t>(hands[1]), static_cast<uint8_t>(low(0) << 4 | low(1)),
                             static_cast<uint8_t>(low(2) << 4 | low(3)), static_cast<uint8_t>(low(4) << 4 | 0x0F),
                             static_cast<uint8_t>(levelBits >> 16), static_cast<uint8_t>(levelBits >> 8),
                             static_cast<uint8_t>(levelBits), static_cast<uint8_t>(highBits | wings), 0x00, 0x00,
                             0x00});
    body.push_back(config_.guildStatus);
    sendToClient(makeC1(0xF3, body));
}

void DemoServer::enterWorld() {
    // The client's world starts empty at every entry: the effect states and
    // buffs it was told of went with the old one, so the next change is
    // measured from nothing and sent in full.
    effectStates_.clear();
    buffs_.clear();
    returnBoxedItems();
    std::vector<uint8_t> pos{0x03, static_cast<uint8_t>(heroX_), static_cast<uint8_t>(heroY_),
                             static_cast<uint8_t>(map_), 0x03};
    ovira::putU32(pos, static_cast<uint32_t>(std::min<uint64_t>(experience_, UINT32_MAX)));
    ovira::putU32(pos, 2200000);
    ovira::putU16(pos, static_cast<uint16_t>(levelPoints_));
    for (int v : {stats_[0], stats_[1], stats_[2], stats_[3], heroLife_, kDemoMaxLife, 180, kDemoMaxMana, 120, 140, 0})
        ovira::putU16(pos, static_cast<uint16_t>(v));
    ovira::putU32(pos, static_cast<uint32_t>(zen_));
    pos.push_back(0x03);
    pos.insert(pos.end(), 5, 0x00);
    ovira::putU16(pos, static_cast<uint16_t>(stats_[4]));
    sendToClient(makeC1(0xF3, pos));

    std::vector<uint8_t> bag{0x10, 0x00};
    uint8_t count = 0;
    bool leftOut = false;
    for (const auto& [slot, item] : items_) {
        // An item the short form cannot hold whole (a code above 511, a
        // level above 15, a set) comes in the extended list instead.
        if (!bagFormHolds(item)) {
            leftOut = true;
            continue;
        }
        const std::vector<uint8_t> bytes = bagForm(item);
        bag.push_back(static_cast<uint8_t>(slot));
        bag.insert(bag.end(), bytes.begin(), bytes.end());
        ++count;
    }
    bag[1] = count;
    sendToClient(makeC2(0xF3, bag));

    if (config_.weather >= 16) sendToClient(makeC1(0x0F, {static_cast<uint8_t>(config_.weather)}));

    if (leftOut) {
        // The extended list takes the place of the whole inventory, so it
        // lists every item, those of the short list too.
        std::vector<uint8_t> ext{0x10};
        ovira::putU16(ext, static_cast<uint16_t>(items_.size()));
        for (const auto& [slot, item] : items_) {
            ovira::putU16(ext, static_cast<uint16_t>(slot));
            appendExtendedItem(ext, item);
        }
        sendToClient(makeC2(0xF9, ext));
    }

    if (config_.sendSkills) {
        std::vector<int> skills = config_.skills.empty() ? defaultSkills(config_.heroClass) : config_.skills;
        // A longer list could not be counted by one frame's length byte.
        if (skills.size() > kMaxSkillRecords) skills.resize(kMaxSkillRecords);
        std::vector<uint8_t> body{0x11, static_cast<uint8_t>(skills.size()), 0x00};
        for (size_t i = 0; i < skills.size(); ++i) {
            body.push_back(static_cast<uint8_t>(i));
            body.push_back(static_cast<uint8_t>(skills[i]));
            body.push_back(0x00);
        }
        sendToClient(makeC1(0xF3, body));
    }

    viewport();
}

// The viewport frames' entry count is one byte: a list longer than that goes
// out in several frames of at most kMaxViewportEntries each, so neither the
// count nor the frame length ever wraps. Returns the body the next entry is
// written to, its count already raised.
std::vector<uint8_t>& DemoServer::nextViewportEntry(std::vector<std::vector<uint8_t>>& frames) {
    if (frames.empty() || frames.back()[0] == kMaxViewportEntries) frames.push_back({0x00});
    ++frames.back()[0];
    return frames.back();
}

void DemoServer::viewport() {
    const DemoMapRecord& map = here();
    std::vector<std::vector<uint8_t>> frames;
    // Every figure the view lists comes to the client with no state.
    auto creature = [&](int id, int cls, int x, int y, uint8_t dir) {
        forgetStatesOf(id);
        std::vector<uint8_t>& body = nextViewportEntry(frames);
        putU16BE(body, static_cast<uint16_t>(id | 0x8000));
        putU16BE(body, static_cast<uint16_t>(cls));
        body.insert(body.end(), 4, 0x00);
        for (int v : {x, y, x, y}) body.push_back(static_cast<uint8_t>(v));
        body.push_back(dir);
        body.insert(body.end(), 3, 0x00);
    };
    for (const DemoMonster& m : map.monsters)
        if (!m.dead) creature(m.id, m.monsterClass, m.x, m.y, 0x50);
    for (const DemoNpc& npc : map.npcs) creature(npc.id, npc.npcClass, npc.x, npc.y, 0x30);
    for (const std::vector<uint8_t>& body : frames) sendToClient(makeC2(0x13, body));

    if (map.visitor) {
        forgetStatesOf(kSecondPlayerId);
        const auto x = static_cast<uint8_t>(map.visitorX), y = static_cast<uint8_t>(map.visitorY);
        std::vector<uint8_t> player{0x01, 0x80, 0x4D, x, y};
        player.insert(player.end(), {0x40, 0xFF, 0xFF, 0xAA, 0xAA, 0xAF, 0x09, 0xFB, 0x00, 0x00, 0x40, 0x00, 0x00});
        player.insert(player.end(), 7, 0x00);
        appendFixed(player, "Jandiro", 10);
        player.insert(player.end(), {x, y, 0x50, 0x00, 0x00, 0x00});
        sendToClient(makeC2(0x12, player));
    }

    std::vector<const DemoGroundItem*> ground;
    for (const DemoGroundItem& g : map.groundItems) ground.push_back(&g);
    sendGroundItems(ground);
}

void DemoServer::sendGroundItems(const std::vector<const DemoGroundItem*>& items) {
    std::vector<std::vector<uint8_t>> classic;
    std::vector<const DemoGroundItem*> wide;
    for (const DemoGroundItem* g : items) {
        if (!groundFormHolds(g->item)) {
            wide.push_back(g);
            continue;
        }
        std::vector<uint8_t>& body = nextViewportEntry(classic);
        body.insert(body.end(), {static_cast<uint8_t>((g->id >> 8) | 0x80), static_cast<uint8_t>(g->id),
                                 static_cast<uint8_t>(g->x), static_cast<uint8_t>(g->y)});
        const std::vector<uint8_t> bytes = groundForm(g->item);
        body.insert(body.end(), bytes.begin(), bytes.end());
    }
    for (const std::vector<uint8_t>& body : classic) sendToClient(makeC2(0x20, body));
    // The extension's list: id, x, y (u16 each), the new flag, the item whole.
    for (size_t first = 0; first < wide.size(); first += kMaxViewportEntries) {
        const size_t count = std::min<size_t>(kMaxViewportEntries, wide.size() - first);
        std::vector<uint8_t> body{0x22};
        ovira::putU16(body, static_cast<uint16_t>(count));
        for (size_t i = first; i < first + count; ++i) {
            const DemoGroundItem& g = *wide[i];
            for (int v : {g.id, g.x, g.y}) ovira::putU16(body, static_cast<uint16_t>(v));
            body.push_back(0x01);
            appendExtendedItem(body, g.item);
        }
        sendToClient(makeC2(0xF9, body));
    }
}

void DemoServer::forgetStatesOf(int id) {
    effectStates_.erase(id);
    buffs_.erase(id);
}

bool DemoServer::mapCommand(const std::vector<uint8_t>& p, size_t h) {
    // The line after the speaker's 10-byte name, up to its terminator.
    const size_t begin = 13 + h;
    std::string_view line(reinterpret_cast<const char*>(p.data()) + begin, p.size() - begin);
    line = line.substr(0, line.find('\0'));
    constexpr std::string_view kCommand = "/xmap";
    if (!line.starts_with(kCommand)) return false;
    size_t at = kCommand.size();
    int64_t map = 0, x = 0, y = 0;
    for (int64_t* value : {&map, &x, &y}) {
        if (!ovira::scanInt(line, at, 0, 255, ovira::IntOverflow::Fail, *value)) return false;
    }
    warpHero(static_cast<int>(map), static_cast<int>(x), static_cast<int>(y));
    return true;
}

void DemoServer::warpHero(int map, int x, int y) {
    // A map warp (flag 1): the client leaves everything it saw behind but
    // the hero, and on another map it makes the hero's own figure anew.
    const bool anotherMap = map != map_;
    const auto forgotten = [this, anotherMap](const auto& entry) { return anotherMap || entry.first != ownIndex_; };
    std::erase_if(effectStates_, forgotten);
    std::erase_if(buffs_, forgotten);
    map_ = map;
    heroX_ = x;
    heroY_ = y;
    sendToClient(makeC1(0x1C, {0x01, static_cast<uint8_t>(map), static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                               0x01}));
    viewport();
}

void DemoServer::setGates(std::vector<data::GateDef> gates) { gates_ = std::move(gates); }

void DemoServer::gateRequest(int gate, int x, int y) {
    if (gates_.empty()) return;
    if (gate == 0) {
        // The teleport: a jump on the same map (flag 0), which the client
        // fades the hero in at.
        heroX_ = x;
        heroY_ = y;
        sendToClient(makeC1(0x1C, {0x00, static_cast<uint8_t>(map_), static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                   0x01}));
        return;
    }
    if (size_t(gate) >= gates_.size()) return;
    const data::GateDef& entrance = gates_[size_t(gate)];
    if (entrance.flag != 1 || entrance.map != map_) return;
    if (entrance.target < 0 || size_t(entrance.target) >= gates_.size()) return;
    const data::GateDef& arrival = gates_[size_t(entrance.target)];
    const int tileX = (arrival.x1 + arrival.x2) / 2;
    const int tileY = (arrival.y1 + arrival.y2) / 2;
    if (arrival.map < 0 || arrival.map > 255 || tileX < 0 || tileX > 255 || tileY < 0 || tileY > 255) return;
    warpHero(arrival.map, tileX, tileY);
}

void DemoServer::chatEcho(const std::vector<uint8_t>& p, size_t h) {
    // A C2 chat could carry more than one C1 frame can count; the echo keeps
    // what fits rather than sending a frame with a wrapped length.
    const size_t begin = 3 + h;
    const size_t end = std::min(p.size(), begin + kMaxC1Body);
    sendToClient(makeC1(0x00, std::vector<uint8_t>(p.begin() + static_cast<std::ptrdiff_t>(begin),
                                                    p.begin() + static_cast<std::ptrdiff_t>(end))));
}

void DemoServer::whisperEcho(const std::vector<uint8_t>& p, size_t h) {
    // The receiver's name makes way for the sender's; the text keeps its
    // bytes up to its end.
    const size_t begin = 13 + h;
    const size_t end = std::find(p.begin() + static_cast<std::ptrdiff_t>(begin), p.end(), 0) - p.begin();
    std::vector<uint8_t> body;
    appendFixed(body, config_.heroName, 10);
    body.insert(body.end(), p.begin() + static_cast<std::ptrdiff_t>(begin),
                p.begin() + static_cast<std::ptrdiff_t>(std::min(end, begin + kMaxC1Body - 10)));
    sendToClient(makeC1(0x02, body));
}

void DemoServer::letterSent(const std::vector<uint8_t>& p, size_t h) {
    // The request's first field numbers the writing window; the answer gives
    // it back with result 1 (sent).
    std::vector<uint8_t> body{0x01};
    body.insert(body.end(), p.begin() + static_cast<std::ptrdiff_t>(3 + h),
                p.begin() + static_cast<std::ptrdiff_t>(7 + h));
    sendToClient(makeC1(0xC5, body));
}

}  // namespace ovira::client
