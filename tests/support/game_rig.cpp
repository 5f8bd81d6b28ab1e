/*
 * Builds server frames by hand, sets up game state for tests and drives a session through a
 * scripted server without real time passing. Nothing moves by itself: a frame is sent, then game
 * steps are run until the session reaches the expected state or the step limit is used up. The
 * helpers that enter or re-enter the world share this pattern and return false when the state was
 * not reached. The free functions work on any Game; the GameRig methods use its own server,
 * session and game.
 */
#include "support/game_rig.h"

#include <algorithm>
#include <memory>

#include "gfx/world/world.h"
#include "net/connection_flow.h"
#include "support/bytes.h"
#include "support/server_frames.h"
#include "support/terrain_writer.h"
#include "support/world_writer.h"

namespace ovira::test {

namespace {

constexpr uint16_t kRigGamePort = 55901;
// The second game server a move takes the hero to.
constexpr uint16_t kRigMovePort = 55902;
constexpr size_t kJoinedFrameSize = 52;

}  // namespace

std::vector<uint8_t> joinedFrame(uint8_t map, uint8_t x, uint8_t y) {
    Bytes b;
    b.u8(0xF3).u8(0x03).u8(x).u8(y).u8(map).u8(0);
    // The 2 stands for the C1 type and length bytes that c1Frame puts in front. Six bytes are
    // written so far, so 52 - 2 - 6 = 44 zeros follow.
    b.zeros(kJoinedFrameSize - 2 - b.size());
    return c1Frame(b);
}

std::vector<uint8_t> teleportFrame(uint8_t map, uint8_t x, uint8_t y) {
    // Here the map comes before the tile, while the joined frame has it after.
    return c1Frame(Bytes().u8(0x1C).u8(1).u8(map).u8(x).u8(y).u8(0));
}

std::vector<uint8_t> leaveAnswerFrame() { return c1Frame(Bytes().u8(0xF1).u8(0x02).u8(0x01)); }

std::vector<uint8_t> siegeFlagFrame(bool on) { return c1Frame(Bytes().u8(0xB2).u8(0x17).u8(on ? 1 : 0)); }

std::vector<uint8_t> playerInViewFrame(uint16_t id, uint8_t x, uint8_t y, const std::string& name,
                                       const std::vector<uint8_t>& appearance) {
    // The id travels with its top bit set, 5 as 0x8005, so only the lower 15 bits tell players
    // apart.
    Bytes b = Bytes().u8(0x12).u8(1).u16be(static_cast<uint16_t>(0x8000 | id)).u8(x).u8(y);
    // The length is not checked: a list that is not thirteen bytes long shifts the name and
    // everything after it.
    for (uint8_t v : appearance) b.u8(v);
    b.zeros(3).u32(0).fixed(name, 10).u8(x).u8(y).u8(0x30);
    return c2Frame(b);
}

gfx::effects::Effect liveEffect(int32_t type, int32_t subType, uint32_t owner, gfx::V3 position) {
    gfx::effects::Effect e;
    e.live = true;
    e.type = type;
    e.subType = subType;
    e.owner = owner;
    e.position = position;
    return e;
}

namespace {

// Returns copies, so changing one does not touch the game, and a result goes stale with the next
// step.
template <class Slot>
std::vector<Slot> liveSlots(const std::vector<Slot>& slots) {
    std::vector<Slot> live;
    for (const Slot& slot : slots) {
        if (slot.live) live.push_back(slot);
    }
    return live;
}

}  // namespace

std::vector<gfx::effects::Effect> liveEffects(const client::Game& game) { return liveSlots(game.effectList.slots); }

std::vector<int32_t> liveEffectTypes(const client::Game& game) {
    std::vector<int32_t> types;
    for (const gfx::effects::Effect& e : liveEffects(game)) types.push_back(e.type);
    return types;
}

std::vector<gfx::effects::Joint> liveJoints(const client::Game& game) { return liveSlots(game.jointList.slots); }

std::vector<gfx::PoolParticle> liveParticles(const client::Game& game) { return liveSlots(game.particlePool.slots); }

client::Actor actorOnTile(uint32_t id, int32_t kind, int32_t tileX, int32_t tileY) {
    client::Actor a;
    a.id = id;
    a.kind = kind;
    a.tileX = a.destX = tileX;
    a.tileY = a.destY = tileY;
    // Tiles are 100 units wide and the 50 leads to the middle: tile 3 gives 350.
    a.x = static_cast<float>(tileX) * 100.0f + 50.0f;
    a.y = static_cast<float>(tileY) * 100.0f + 50.0f;
    return a;
}

void cameraOverTile(client::Game& game, int32_t tileX, int32_t tileY) {
    game.interpolate = false;
    game.camera.freeMode = false;
    game.camera.target = {static_cast<float>(tileX) * 100.0f + 50.0f, static_cast<float>(tileY) * 100.0f + 50.0f, 0};
}

bool pointOverActor(const client::Game& game, const client::Actor& actor, int width, int height, float& x, float& y) {
    return game.toScreen(actor.position() + gfx::V3{0, 0, 80}, width, height, x, y);
}

// The entry copies what the actor says of itself, so set the tile, destination and generation
// before the call. An actor with the same id is replaced, and the returned reference is to the
// game's own actor, not to the one passed in.
client::Actor& putInView(client::Game& game, client::Actor actor) {
    ViewportObject entry;
    entry.id = static_cast<int32_t>(actor.id);
    entry.kind = actor.kind;
    entry.cls = actor.monsterIndex;
    entry.name = actor.name;
    entry.x = actor.tileX;
    entry.y = actor.tileY;
    entry.targetX = actor.destX;
    entry.targetY = actor.destY;
    entry.direction = static_cast<uint8_t>(actor.arrivalDir);
    entry.generation = actor.viewGeneration;
    entry.transformed = actor.useCatalogModel ? 1 : 0;
    game.session.world.viewport[entry.id] = entry;
    actor.appearanceValid = true;
    // Read before the move, so that the key does not depend on an actor being moved from in the
    // same statement.
    const uint32_t id = actor.id;
    return game.actors[id] = std::move(actor);
}

std::string testWorldDir(int map) { return "World" + std::to_string(data::worldFolderNumber(map)); }

// The table grows to 512 entries at most once here, so references from earlier calls stay good
// through later ones. The index is not checked against the table's size. A second call for the
// same index keeps the other fields already set, but puts the name back to "Item" before fill
// runs.
data::ItemDef& defineClassicItem(client::Game& game, int32_t index, const std::function<void(data::ItemDef&)>& fill) {
    game.itemTableLoaded = true;
    game.itemTable.loaded = true;
    if (game.itemTable.defs.size() < 512) game.itemTable.defs.resize(512);
    data::ItemDef& def = game.itemTable.defs[static_cast<size_t>(index)];
    def.index = index;
    def.name = "Item";
    if (fill) fill(def);
    return def;
}

// The session takes its keys and sockets from the server, and the game takes the session, assets
// and catalog, so the order of the members in the struct matters: each must be built before its
// users and destroyed after them. Both endpoints are added here, but nothing connects yet.
GameRig::GameRig()
    : assets(root.path().string(), [](const std::string&) { return std::string(); }),
      session("ovira", &server.clientKeys(), SessionConfig{}, nullptr, server.socketFactory()),
      game(session, assets, catalog) {
    server.addEndpoint("gs", kRigGamePort, ServerRole::GameServer);
    server.addEndpoint("ms", kRigMovePort, ServerRole::GameServer);
    installStandardScript(server, StandardScript{});
}

bool walkIntoWorld(Session& session, client::Game& game, const std::string& host, uint16_t port, int maxSteps) {
    if (!session.connectGameServer(host, port)) return false;
    // The program's own unattended login, stepped after each game step as
    // the program steps it. The character a test named beforehand (as
    // "--char" names it) is selected; with none the flow takes the list's
    // first, and the game knows the hero by the name it picked.
    ConnectionFlow::Options options;
    options.account = "conta";
    options.password = "segredo";
    options.character = session.selectedCharacter;
    ConnectionFlow flow(session, options);
    // The login flow runs on counted game time, not on the clock, so a slow machine does not
    // change the outcome. The rig's default of 50 steps of 40 ms gives it two seconds.
    double now = 0;
    for (int i = 0; i < maxSteps && session.state != ConnState::InWorld && !flow.failed; ++i) {
        game.update(client::kStepSeconds);
        now += client::kStepSeconds;
        flow.step(now);
    }
    return session.state == ConnState::InWorld;
}

bool GameRig::enterWorld(int maxSteps) { return walkIntoWorld(session, game, "gs", kRigGamePort, maxSteps); }

const char* worldResetName(WorldReset reset) {
    return reset == WorldReset::CharacterList ? "the return to the character list" : "a new game-server hello";
}

bool GameRig::reenterWorld(const std::vector<std::vector<uint8_t>>& entryFrames,
                           const std::function<void()>& whileOut, int maxSteps) {
    serverSends(leaveAnswerFrame());
    for (int i = 0; i < maxSteps && session.state == ConnState::InWorld; ++i) steps(1);
    // The second check also protects the front() below, which needs at least one character in the
    // list.
    if (session.state == ConnState::InWorld || session.characterList.entries.empty()) return false;
    steps(1);  // a step out of the world: the game leaves it
    if (whileOut) whileOut();
    // Must come before the pick, or the answer could go out without the frames.
    sendWithNextEntry(entryFrames);
    if (!session.selectCharacter(session.characterList.entries.front().name)) return false;
    for (int i = 0; i < maxSteps && session.state != ConnState::InWorld; ++i) steps(1);
    return session.state == ConnState::InWorld;
}

bool GameRig::reconnectWorld(const std::vector<std::vector<uint8_t>>& entryFrames,
                             const std::function<void()>& whileOut, int maxSteps) {
    // Taken before the move, because the count covers every game-server connection and may already
    // hold the login of an earlier move; only a rise above it shows that this one arrived.
    const int logins = receivedCount(0xB1, 0x01);
    // Goes to the old connection. last() is asked again after the move rather than kept, since by
    // then it has to mean the new one.
    server.last().sendEnciphered(mapServerMoveFrame("ms", kRigMovePort, {1, 2, 3, 4}));
    for (int i = 0; i < maxSteps && receivedCount(0xB1, 0x01) == logins; ++i) steps(1);
    // The session must still be in the move here, so that whileOut sees the state between the
    // hello and the entry.
    if (receivedCount(0xB1, 0x01) == logins || !session.movingServers()) return false;
    steps(1);  // a step out of the world: the game leaves it
    if (whileOut) whileOut();
    // The other server answers the move's login with the hero's entry.
    server.last().sendEnciphered(characterSelectedFrame(StandardScript{}.selectedBytes));
    for (const std::vector<uint8_t>& frame : entryFrames) serverSends(frame);
    for (int i = 0; i < maxSteps && session.state != ConnState::InWorld; ++i) steps(1);
    return session.state == ConnState::InWorld;
}

void GameRig::sendWithNextEntry(const std::vector<std::vector<uint8_t>>& entryFrames) {
    if (entryFrames.empty()) return;
    // The handler stays registered after the pick. The frames are shared, so clearing them empties
    // the list for each copy of the handler, and later picks send nothing extra.
    auto burst = std::make_shared<std::vector<std::vector<uint8_t>>>(entryFrames);
    server.on(ServerRole::GameServer, 0xF3, 0x03, [burst](ServerConnection& c, const ClientFrame&) {
        for (const std::vector<uint8_t>& frame : *burst) c.sendPlain(frame);
        burst->clear();  // this pick's only
    });
}

bool GameRig::enterFlatWorld(uint8_t x, uint8_t y, uint8_t map) {
    // Written before the entry, so that the file is there when the game loads the map.
    root.write(testWorldDir(map) + "/Terrain.map", writeMap(fullLayers(0), false));
    if (!enterWorld()) return false;
    serverSends(joinedFrame(map, x, y));
    steps(2);
    // Cleared after the two steps that take in the join, so that the grid is open whatever the
    // load put there.
    game.attributes.assign(client::kGridCells, 0);
    return game.heroActor() != nullptr;
}

void GameRig::blankSkills() {
    game.skillTable.skills.assign(data::kSkillCount, data::SkillDef{});
    // Gives each record its full length, so that a test can write a field at its offset without
    // growing it. Call this before teaching skills, since it wipes the table and the list.
    for (data::SkillDef& d : game.skillTable.skills) d.record.assign(data::kSkillRecordSize, 0);
    session.world.skills.clear();
    session.world.mana = 1000;
    session.world.ag = 1000;
}

void GameRig::serverSends(const std::vector<uint8_t>& frame) { server.last().sendPlain(frame); }

void GameRig::steps(int count) {
    for (int i = 0; i < count; ++i) game.update(client::kStepSeconds);
}

int GameRig::eventCount(const std::string& text) const {
    return static_cast<int>(std::count_if(game.eventLog.begin(), game.eventLog.end(),
                                          [&](const client::EventLine& e) { return e.text == text; }));
}

// A negative sub matches frames with any sub code. Both game servers are counted, unlike
// framesWithHead, which looks at the last connection only.
int GameRig::receivedCount(int head, int sub) const {
    int n = 0;
    for (const auto& connection : server.connections()) {
        if (connection->role() != ServerRole::GameServer) continue;
        for (const ClientFrame& f : connection->frames()) {
            if (f.head() == head && (sub < 0 || f.sub() == sub)) ++n;
        }
    }
    return n;
}

std::vector<std::vector<uint8_t>> GameRig::framesWithHead(uint8_t head) {
    std::vector<std::vector<uint8_t>> out;
    for (const std::vector<uint8_t>& f : server.last().frameBytes()) {
        // A C2 frame has a two-byte length, which puts its head at offset 3 instead of 2.
        const size_t at = f[0] == 0xC2 ? 3 : 2;
        if (f.size() > at && f[at] == head) out.push_back(f);
    }
    return out;
}

std::string GameRig::takeSystemLog() {
    std::string text;
    // No separator is added, so separate messages run together too: search the result for a text
    // instead of comparing the whole.
    for (const client::ChatEntry& e : game.systemLog.entries) text += e.text;
    game.systemLog.entries.clear();
    return text;
}

}  // namespace ovira::test
