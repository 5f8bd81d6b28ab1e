// A game on a session driven by the scripted test server over in-memory
// sockets: no window, no GL. The rig walks the session into the world, lets
// the server put the hero on a map, and the game loads maps through the real
// world loader from plain terrain files that tests write into its data root.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/content_catalog.h"
#include "data/data_roots.h"
#include "game/game.h"
#include "net/session.h"
#include "support/scripted_server.h"
#include "support/temp_dir.h"

namespace ovira::test {

// C1 F3 03: the hero joins the world on this map and tile (the values that
// follow are zero).
std::vector<uint8_t> joinedFrame(uint8_t map, uint8_t x, uint8_t y);
// C1 1C: the hero is moved to another map and tile.
std::vector<uint8_t> teleportFrame(uint8_t map, uint8_t x, uint8_t y);
// C1 F1 02 01: the server lets the hero leave the world.
std::vector<uint8_t> leaveAnswerFrame();
// C1 B2 17: the server starts (on) or ends the castle siege.
std::vector<uint8_t> siegeFlagFrame(bool on);
// C2 12: a player with its thirteen appearance bytes comes into view on
// (x, y).
std::vector<uint8_t> playerInViewFrame(uint16_t id, uint8_t x, uint8_t y, const std::string& name,
                                       const std::vector<uint8_t>& appearance);

// A live effect slot of a type and sub type, owned by an actor, at a point;
// the rest as a fresh slot has it.
gfx::effects::Effect liveEffect(int32_t type, int32_t subType, uint32_t owner, gfx::V3 position = {});

// What the game's own effect lists hold now, live, in slot order: in a list
// nothing was taken from, the order they started in.
std::vector<gfx::effects::Effect> liveEffects(const client::Game& game);
std::vector<int32_t> liveEffectTypes(const client::Game& game);
std::vector<gfx::effects::Joint> liveJoints(const client::Game& game);
std::vector<gfx::PoolParticle> liveParticles(const client::Game& game);

// An actor standing on the centre of a tile that is also its destination,
// so that it stays there.
client::Actor actorOnTile(uint32_t id, int32_t kind, int32_t tileX, int32_t tileY);

// Places an actor a test built by hand on the map and gives the world state
// a viewport entry that keeps it as it is (same generation, its own tile and
// destination), so that the hero synchronisation neither moves nor removes
// it. The actor's appearance counts as valid.
client::Actor& putInView(client::Game& game, client::Actor actor);

// The game's orbit camera over the centre of a tile, as the scene filling
// puts it over the hero, drawn where it stands (no blending between steps),
// so that what is drawn at a window point is what is picked there.
void cameraOverTile(client::Game& game, int32_t tileX, int32_t tileY);

// The window point a player aims at to pick an actor: the middle of its
// body, 80 units over its feet, where the game draws it; false when that is
// behind the eye.
bool pointOverActor(const client::Game& game, const client::Actor& actor, int width, int height, float& x, float& y);

// A classic definition in the game's item table, which is marked loaded;
// fill sets the fields a test needs.
data::ItemDef& defineClassicItem(client::Game& game, int32_t index,
                                 const std::function<void(data::ItemDef&)>& fill = {});

// "World" + the map's folder number: where the world loader looks for a map.
std::string testWorldDir(int map);

// Connects the session to a game server and walks it into the world as a
// player does (login, the character list, the first character), stepping
// the game each time; true once the session is in the world.
bool walkIntoWorld(Session& session, client::Game& game, const std::string& host, uint16_t port, int maxSteps);

// The two ways the session resets the world model under the hero, for the
// tests that go through both: the return to the character list
// (GameRig::reenterWorld) and a new game-server hello
// (GameRig::reconnectWorld).
enum class WorldReset { CharacterList, NewHello };
inline constexpr WorldReset kWorldResets[] = {WorldReset::CharacterList, WorldReset::NewHello};
const char* worldResetName(WorldReset reset);

struct GameRig {
    ScriptedServer server;
    TempDir root;
    gfx::Assets assets;
    client::ContentCatalog catalog;
    Session session;
    client::Game game;

    GameRig();

    // Connects to the game server, logs in and selects the first character,
    // stepping the game; true once the session is in the world.
    bool enterWorld(int maxSteps = 50);
    // The world reset of a return to the character list: the server lets
    // the hero leave (C1 F1 02 01), the game steps out of the world, and the
    // first character is picked again on the same connection; true once the
    // session is back in the world. The server follows its answer to that
    // pick with entryFrames, as a world entry's burst brings the hero's
    // place (a joinedFrame) and bag: they are applied with the entry, before
    // the game's first step in the new world. whileOut, when given, runs at
    // the character list, once the game has stepped out of the world.
    bool reenterWorld(const std::vector<std::vector<uint8_t>>& entryFrames = {},
                      const std::function<void()>& whileOut = {}, int maxSteps = 50);
    // The world reset of a new game-server hello, as a move to another
    // game server brings it: the server sends the move (B1 00), the client
    // connects to the other server, is greeted and logs in there with the
    // move's codes (B1 01), and that server puts the hero in the world
    // (F3 03) followed by entryFrames as above. whileOut runs during the
    // move, after the new hello, before the entry.
    bool reconnectWorld(const std::vector<std::vector<uint8_t>>& entryFrames = {},
                        const std::function<void()>& whileOut = {}, int maxSteps = 50);
    // The server sends a frame to the game-server connection.
    void serverSends(const std::vector<uint8_t>& frame);
    // Whole steps of 40 ms.
    void steps(int count);
    // Event log lines equal to text.
    int eventCount(const std::string& text) const;
    // Frames the game server received with this head and sub code.
    int receivedCount(int head, int sub) const;
    // The plain bytes of every frame with this head the game server's last
    // connection received, in order.
    std::vector<std::vector<uint8_t>> framesWithHead(uint8_t head);
    // The system log's lines since the last call, joined again where the
    // log wrapped them.
    std::string takeSystemLog();
    // Walks into the world on the map (0 unless given) with flat terrain and
    // an open attribute grid, the server placing the hero on (x, y); true
    // once the hero's actor exists.
    bool enterFlatWorld(uint8_t x, uint8_t y, uint8_t map = 0);
    // An empty skill list and a skill table of blank records for every skill
    // number, with mana and AG to spare: a test teaches the skills it uses.
    void blankSkills();

private:
    // The server follows its answer to the next character pick with these.
    void sendWithNextEntry(const std::vector<std::vector<uint8_t>>& entryFrames);
};

}  // namespace ovira::test
