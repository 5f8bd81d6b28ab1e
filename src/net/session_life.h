// The session's state by what it lives as long as: one TCP connection, one
// move to another game server, one world. What lives as long as the
// process (the configuration, the keys, the hooks, the counters the
// screens compare with copies of their own, the facts the connect server
// gave and the login that outlasts its connections) stays on the session
// itself.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/frames.h"
#include "net/readers.h"
#include "net/session_config.h"
#include "net/socket.h"

namespace ovira {

// Which kind of server a connection was opened to: only the connect server
// may hand the client to a game server, only a game server may move it to
// another.
enum class SessionPeer { None, ConnectServer, GameServer };

// The protocol extensions a game server granted of those the client
// offered, and the limits they lift. A server grants once per connection:
// its greeting starts the grant afresh, and the return to the character
// list keeps it, since the next character's world comes under the same
// grant and no new one will be sent.
struct CapabilityGrant {
    bool granted = false;  // at least one bit
    uint32_t flags = 0;
    uint8_t version = 0;
    std::vector<proto::CapabilityValue> values;
    ServerLimits limits;
};

// One TCP connection, from the open that makes its socket to the next open.
// Ends, in Session::open, at:
// - a connect to a connect server, or straight to a game server;
// - the game server address the connect server hands out;
// - a move to another game server.
// A close, a refusal or a broken line leaves it as it ended, so the reason
// and the last greeting stay readable until the next connection.
struct SessionConnectionLife {
    std::unique_ptr<ISocket> socket;
    std::unique_ptr<FrameEncoder> encoder;
    std::unique_ptr<FrameDecoder> decoder;
    SessionPeer peer = SessionPeer::None;
    // The game server's greeting (its version, the hero's index).
    proto::Hello hello;
    CapabilityGrant grant;
    // Keepalives are due on this connection, paced from the last one.
    bool keepaliveArmed = false;
    int64_t lastKeepaliveMs = 0;
    // Why the connection ended or could not open; empty while it stands.
    std::string lastError;
};

// A move to another game server the one the hero is in asked for, from
// its B1 00 through the new connection and the rest of that login (the new
// server's frames reach the world model from the first one on). Ends at:
// - the logout answer (F1 02);
// - a new login: a connect to a connect server or straight to a game server.
struct ServerMove {
    proto::MapServerMove target;
};

// What the session keeps of one world beside the world model, ended with
// it (Session::endWorld) at a game server's greeting (a new connection, a
// move to another server) and at the return to the character list.
struct SessionWorldLife {
    // The four bytes of the character-selected answer.
    std::array<uint8_t, 4> selectedBytes{};
    // The hero's attack and magic speeds every keepalive carries: the
    // server's (FE 07), or the game's reckoning from the hero's statistics
    // until the server says; none before either (the configured speeds).
    // Another character's world must not go on sending this hero's.
    std::optional<std::array<uint16_t, 2>> keepaliveSpeeds;
};

}  // namespace ovira
