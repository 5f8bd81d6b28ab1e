/*
 * Wires a game client to an in-process scripted server so that tests can play through a session
 * without a network. GameRig gives the session the server's keys and sockets and swaps in a world
 * loader that needs only the terrain files. enterWorld must bring the session into the world
 * first; after that a test pushes frames, steps the game and counts the logged events or the
 * frames the server received. The free functions build the frames, actors and worlds such tests
 * use.
 */
#include "support/jogo_teste.h"

#include <algorithm>

#include "data/terreno.h"
#include "support/bytes.h"
#include "support/quadros_servidor_teste.h"

namespace ovira::test {

namespace {

// Nothing binds this port: it is a key that addEndpoint and connectGameServer must both use for
// the in-memory connect to find its endpoint.
constexpr uint16_t kRigGamePort = 55901;
constexpr size_t kJoinedFrameSize = 52;

}  // namespace

std::vector<uint8_t> joinedFrame(uint8_t map, uint8_t x, uint8_t y) {
    Bytes b;
    b.u8(0xF3).u8(0x03).u8(x).u8(y).u8(map).u8(0);
    // Pads the body to 50 bytes, which leaves 2 of the 52 for the frame's header: 6 bytes are
    // written above, so 44 zeros follow.
    b.zeros(kJoinedFrameSize - 2 - b.size());
    return c1Frame(b);
}

std::vector<uint8_t> teleportFrame(uint8_t map, uint8_t x, uint8_t y) {
    return c1Frame(Bytes().u8(0x1C).u8(1).u8(map).u8(x).u8(y).u8(0));
}

std::vector<uint8_t> leaveAnswerFrame() { return c1Frame(Bytes().u8(0xF1).u8(0x02).u8(0x01)); }

client::Actor actorOnTile(uint32_t id, int32_t kind, int32_t tileX, int32_t tileY) {
    client::Actor a;
    a.id = id;
    a.kind = kind;
    a.tileX = a.destX = tileX;
    a.tileY = a.destY = tileY;
    // A tile is 100 units wide and the actor stands at its centre, so tile 3 gives 350.
    a.x = static_cast<float>(tileX) * 100.0f + 50.0f;
    a.y = static_cast<float>(tileY) * 100.0f + 50.0f;
    return a;
}

// Folder numbers run one above map numbers: map 0 is read from World1.
std::string testWorldDir(int map) { return "World" + std::to_string(map + 1); }

bool loadTestWorld(const gfx::Assets& assets, int map, data::World& world, std::string* error) {
    world = data::World{};
    world.map = map;
    world.dir = testWorldDir(map);
    std::vector<uint8_t> bytes;
    if (!assets.readFile(world.dir + "/Terrain.map", bytes)) {
        if (error) *error = "no terrain map for " + world.dir;
        return false;
    }
    const data::LoadResult read = data::readMap(bytes, false, world.terrain.layers);
    if (!read.ok) {
        if (error) *error = world.dir + " map: " + read.error;
        return false;
    }
    // Attributes are optional. A missing file is skipped, and an unreadable one leaves a message
    // in error while the load still returns true, so callers must go by the result and not by the
    // text.
    if (assets.readFile(world.dir + "/Terrain.att", bytes)) {
        const data::LoadResult att = data::readAtt(bytes, false, world.terrain.attributes);
        if (!att.ok && error) *error = world.dir + " att: " + att.error;
    }
    world.terrain.mapNumber = map;
    return true;
}

// The session's initialiser uses server, and assets uses root, so both must be declared ahead of
// the members that take them.
GameRig::GameRig()
    : assets(root.path().string(), [](const std::string&) { return std::string(); }),
      session("ovira", &server.clientKeys(), SessionConfig{}, nullptr, server.socketFactory()),
      game(session, assets, catalog) {
    server.addEndpoint("gs", kRigGamePort, ServerRole::GameServer);
    installStandardScript(server, StandardScript{});
    game.seams.worldLoader = [](const gfx::Assets& a, int map, data::World& world, std::string* error, bool) {
        return loadTestWorld(a, map, world, error);
    };
}

bool GameRig::enterWorld(int maxSteps) {
    if (!session.connectGameServer("gs", kRigGamePort)) return false;
    // Each request is tried again on later steps until its call returns true, and is then not
    // repeated while the answer is on its way.
    bool loggedIn = false, asked = false, selected = false;
    for (int i = 0; i < maxSteps && session.state != ConnState::InWorld; ++i) {
        game.update(client::kStepSeconds);
        if (session.state == ConnState::GsHello && !loggedIn) loggedIn = session.login("conta", "segredo");
        if (session.state == ConnState::LoggedIn && !asked) asked = session.requestCharacterList();
        if (session.state == ConnState::CharList && !selected && !session.characterList.entries.empty())
            selected = session.selectCharacter(session.characterList.entries.front().name);
    }
    return session.state == ConnState::InWorld;
}

void GameRig::serverSends(const std::vector<uint8_t>& frame) { server.last().sendPlain(frame); }

void GameRig::steps(int count) {
    for (int i = 0; i < count; ++i) game.update(client::kStepSeconds);
}

int GameRig::eventCount(const std::string& text) const {
    return static_cast<int>(std::count_if(game.eventLog.begin(), game.eventLog.end(),
                                          [&](const client::EventLine& e) { return e.text == text; }));
}

int GameRig::receivedCount(int head, int sub) const {
    int n = 0;
    for (const auto& connection : server.connections()) {
        if (connection->role() != ServerRole::GameServer) continue;
        for (const ClientFrame& f : connection->frames()) {
            // A negative sub matches any subcode. Frames from earlier game server connections are
            // counted too.
            if (f.head() == head && (sub < 0 || f.sub() == sub)) ++n;
        }
    }
    return n;
}

}  // namespace ovira::test
