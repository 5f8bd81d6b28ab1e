// The session's reaction to each received frame: state moves, facts kept,
// automatic answers and requests, the world state's share and the moves to
// another server.
#include <algorithm>
#include <cstdio>
#include <string>

#include "data/saturate.h"
#include "net/requests.h"
#include "net/session.h"

namespace ovira {

// The order matters: a connect server hello ends the call, a ping is answered, the world takes the
// frame while in the game, queued guild queries go out, and only then the switch reacts. Cases
// such as 1C and FE 07 therefore read world values after this frame was applied.
void Session::dispatch(const RxPacket& frame) {
    const std::vector<uint8_t>& bytes = frame.bytes;
    if (proto::isConnectServerHello(bytes)) {
        state = ConnState::CsConnected;
        if (config.serverListOnHello) {
            if (config.serverNamesOnHello) send(proto::buildServerNamesRequest(), true);
            send(proto::buildServerListRequest(), true);
        }
        return;
    }

    const int head = frame.headCode();
    const int sub = frame.subCode();
    const bool game = inGame();
    if (game) {
        // An answered ping does not reach the world; with answerPing off it is applied like other
        // frames.
        if (head == 0x71 && config.answerPing) {
            send(proto::buildPingAnswer(), true);
            return;
        }
        world.apply(bytes);
    }

    if (!world.guildQueries.empty()) {
        std::vector<int32_t> numbers;
        // The swap empties the world's queue before anything is sent, so each queued number is
        // asked for once; with guildInfoRequests off the numbers are dropped rather than piling
        // up.
        numbers.swap(world.guildQueries);
        if (config.guildInfoRequests)
            for (int32_t number : numbers) send(proto::buildGuildInfoRequest(static_cast<uint32_t>(number)), true);
    }

    switch (head) {
    case 0x1C:
        if (config.answerMapChange && world.mapMoved != 0) {
            world.mapMoved = 0;
            send(proto::buildMapReady(), true);
        }
        break;
    case 0xB1:
        if (sub == 0x00) {
            proto::MapServerMove move;
            if (proto::readMapServerMove(bytes, move)) {
                if (const char* refusal = mapMoveRefusal(frame))
                    dropHandover("B1 00", refusal);
                else
                    onMapServerMove(move);
            }
        }
        break;
    case 0xF1:
        if (sub == 0x00) {
            proto::Hello h;
            if (proto::readHello(bytes, h)) onGameHello(h);
        } else if (sub == 0x01) {
            uint8_t result = 0;
            if (proto::readLoginResult(bytes, result)) {
                loginResult = result;
                // Counted even when the code repeats, so a screen comparing the count with its own
                // copy notices a second identical refusal.
                data::countUp(loginResultCount);
                if (result == 1) {
                    state = ConnState::LoggedIn;
                    if (config.keepaliveEnabled) {
                        connectionLife.keepaliveArmed = true;
                        sendKeepalive(true);
                    }
                } else {
                    state = ConnState::GsHello;
                }
            }
        } else if (sub == 0x02) {
            // The answer ends a pending server move whatever its result byte says; the world ends
            // only on result 1 while the hero is in it.
            serverMove.reset();
            if (bytes.size() > 4 && bytes[4] == 1 && state == ConnState::InWorld) {
                endWorld();
                // The grant is the connection's, which goes on (see
                // CapabilityGrant): the next character's world comes under it.
                world.capabilityFlags = connectionLife.grant.flags;
                // LoggedIn is the lowest state from which the F3 00 case moves on to CharList, so
                // the next readable list leads there.
                state = ConnState::LoggedIn;
                data::countUp(logoutCount);
            }
        }
        break;
    case 0xF3:
        if (sub == 0x00) {
            // Read into the session's own list: a list the reader refuses
            // leaves it empty, so no character of an earlier list stays on
            // offer after the server sent one it could not read.
            if (proto::readCharacterList(bytes, characterList)) {
                // Equipment is kept by slot, so what was noted for the previous list would
                // otherwise stay attached to the same slots of the new one.
                world.characterListEquipment.clear();
                const int s = static_cast<int>(state);
                // A list that comes before login (GsHello, 4) or in the world (InWorld, 8) is
                // stored without moving the state.
                if (s >= static_cast<int>(ConnState::LoggedIn) && state != ConnState::InWorld)
                    state = ConnState::CharList;
            }
        } else if (sub == 0x01) {
            if (bytes[0] == 0xC1 && bytes.size() > 4) {
                createResult = bytes[4];
                // Creation and deletion share one counter, so the kind says which result is the
                // new one; both are written before the count goes up.
                characterOpKind = 1;
                data::countUp(characterOpCount);
                proto::CharacterEntry entry;
                if (proto::readCharacterCreated(bytes, entry)) onCharacterCreated(entry);
            }
        } else if (sub == 0x02) {
            if (bytes[0] == 0xC1 && bytes.size() > 4) {
                deleteResult = bytes[4];
                characterOpKind = 2;
                data::countUp(characterOpCount);
                // The row to remove is found by pendingDeleteName, not from the frame; when no
                // entry has that name the list stays as it is.
                if (bytes[4] == 1) {
                    auto& entries = characterList.entries;
                    auto it = std::find_if(entries.begin(), entries.end(), [&](const proto::CharacterEntry& e) {
                        return e.name == pendingDeleteName;
                    });
                    if (it != entries.end()) entries.erase(it);
                }
            }
        } else if (sub == 0x03) {
            uint8_t four[4];
            if (proto::readCharacterSelected(bytes, four)) {
                std::copy(four, four + 4, worldLife.selectedBytes.begin());
                // The hero is the character this login asked for; the world's
                // rules about the hero's own name (shop title, duel colours)
                // read it from here.
                world.heroName = selectedCharacter;
                state = ConnState::InWorld;
            }
        }
        break;
    case 0xF4:
        if (sub == 0x03) {
            proto::ServerAddress address;
            if (proto::readServerAddress(bytes, address)) {
                if (connectionLife.peer != SessionPeer::ConnectServer) {
                    // A game server has no business sending the client elsewhere.
                    dropHandover("F4 03", "não veio do servidor de conexão");
                    break;
                }
                // The address is kept as the connect server named it; overrides apply only at
                // open. A named port 55901 is used unchanged with overridePort 0 and becomes 7000
                // with overridePort 7000.
                gameServerHost = address.host;
                gameServerPort = address.port;
                if (config.autoConnectGameServer) {
                    state = ConnState::GsConnecting;
                    open(config.hostFor(address.host), config.portFor(address.port), SessionPeer::GameServer);
                }
            }
        } else if (sub == 0x05) {
            traceEvent("cs-busy");
        } else if (sub == 0x06) {
            // Unlike the character list, this one is read into a local, so an unreadable list
            // leaves the previous one and the state in place.
            std::vector<proto::ServerListEntry> list;
            if (proto::readServerList(bytes, list)) {
                serverList = std::move(list);
                state = ConnState::CsList;
            }
        } else if (sub == 0x20) {
            if (!proto::readServerNames(bytes, serverNames)) traceEvent("cs-names-rejected");
        } else if (sub == 0x30 && !game) {
            proto::AccountResult answer;
            if (proto::readAccountResult(bytes, answer)) {
                accountResult = answer;
                data::countUp(accountResultCount);
            } else {
                traceEvent("cs-conta-rejeitada");
            }
        }
        break;
    case 0xF8:
        if (sub == 0x00) {
            proto::Capabilities caps;
            if (proto::readCapabilities(bytes, caps)) onCapabilities(caps);
        }
        break;
    case 0xFE:
        if (sub == 0x07 && config.speedsFromServer) {
            const int32_t s1 = world.attackSpeed;
            const int32_t s2 = world.magicSpeed;
            // The sum as the server's 32-bit arithmetic sees it.
            const auto sum = static_cast<int32_t>(static_cast<uint32_t>(s1) + static_cast<uint32_t>(s2));
            // Two zero speeds, or a sum that wraps negative, keep the earlier speeds: 2147483647 +
            // 1 becomes -2147483648. The addition is done unsigned because signed overflow is
            // undefined in C++. Accepted speeds are cut to their low 16 bits.
            if (sum > 0) {
                worldLife.keepaliveSpeeds =
                    std::array<uint16_t, 2>{static_cast<uint16_t>(s1), static_cast<uint16_t>(s2)};
            }
        }
        break;
    default:
        break;
    }
}

// Clears what the last world and grant left before anything is sent; the capability request then
// goes out ahead of the automatic login.
void Session::onGameHello(const proto::Hello& h) {
    connectionLife.hello = h;
    state = ConnState::GsHello;
    endWorld();
    // Written after endWorld so that the new index belongs to the fresh world.
    world.heroId = h.ownIndex;

    // A greeting starts the server's grant afresh, also a second one on the
    // same connection.
    connectionLife.grant = CapabilityGrant{};
    world.capabilityFlags = 0;
    // The cap came with the grant: a server that grants nothing again keeps
    // the classic levels (the world's reset keeps it for the return to the
    // character list, where the grant goes on).
    world.itemLevelCap = WorldState::kDefaultItemLevelCap;

    const ClientIdentity& id = config.identity;
    // Only bits both sides name are requested: server flags 0x80045 against the default 0x3FFFF
    // give 0x45. With extended at its default 0 nothing is sent.
    if (id.extended == 1 && h.extension)
        send(proto::buildCapabilities(h.extensionFlags & id.capabilities, id.capabilityValue, id.capabilityByte),
             true);

    // During a move the session logs in by itself with the codes from B1 00 and waits in
    // GsConnecting for the login result. serverMove stays set, which lets mapMoveRefusal accept a
    // further move before the hero is in the new world.
    if (serverMove) {
        state = ConnState::GsConnecting;
        const std::string& account = loginAccount.empty() ? config.account : loginAccount;
        const proto::MapServerMove& move = serverMove->target;
        const std::array<uint32_t, 4> codes = {move.codes[0], move.codes[1], move.codes[2], move.codes[3]};
        send(proto::buildMapServerLogin(account, selectedCharacter, codes, tick(), id.version, id.serial), true);
        if (config.keepaliveEnabled) {
            connectionLife.keepaliveArmed = true;
            connectionLife.lastKeepaliveMs = nowMs();
        }
    }
}

// Keeps the list in slot order. An entry with the same slot or name is removed first, so a
// repeated answer replaces the row instead of doubling it.
void Session::onCharacterCreated(const proto::CharacterEntry& entry) {
    world.characterListEquipment.erase(entry.slot);
    auto& entries = characterList.entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const proto::CharacterEntry& e) {
                                     return e.slot == entry.slot || e.name == entry.name;
                                 }),
                  entries.end());
    // Searched after the erase, which invalidates earlier iterators. With slots 0, 1, 3 and a new
    // slot 2 this finds 3 and the entry goes before it; with no higher slot it goes last.
    auto at = std::find_if(entries.begin(), entries.end(),
                           [&](const proto::CharacterEntry& e) { return e.slot > entry.slot; });
    entries.insert(at, entry);
}

void Session::onMapServerMove(const proto::MapServerMove& move) {
    // Stored before the new connection opens, because onGameHello looks at serverMove to decide on
    // the automatic login; a second move overwrites the first target.
    serverMove = ServerMove{move};
    char text[64];
    std::snprintf(text, sizeof text, ":%d", static_cast<int>(move.port));
    traceEvent("map-server-move:" + move.host + text);
    if (!isOpen()) return;
    connectionLife.socket->close();
    state = ConnState::GsConnecting;
    open(config.hostFor(move.host), config.portFor(move.port), SessionPeer::GameServer);
}

const char* Session::mapMoveRefusal(const RxPacket& frame) const {
    // The move hands the hero and the login codes to another server: only
    // the game server the hero is in may ask for it, and only enciphered.
    if (connectionLife.peer != SessionPeer::GameServer) return "não veio de um servidor de jogo";
    if (frame.type != 0xC3 && frame.type != 0xC4) return "quadro sem cifra";
    // A second B1 00 can come while the first move is still logging in, when the state is not
    // InWorld but serverMove is set.
    if (state != ConnState::InWorld && !serverMove) return "fora do mundo";
    return nullptr;
}

// Touches neither the connection nor the state; the trace names only the frame, and the reason
// goes to stderr.
void Session::dropHandover(const char* what, const char* why) {
    traceEvent(std::string("handover-dropped:") + what);
    std::fprintf(stderr, "rede: %s ignorado (%s)\n", what, why);
}

// Replaces the whole grant rather than adding to it, then copies the flags and the level cap into
// the world.
void Session::onCapabilities(const proto::Capabilities& caps) {
    CapabilityGrant& grant = connectionLife.grant;
    grant.flags = caps.flags;
    grant.version = caps.version;
    grant.values = caps.values;
    grant.granted = caps.flags != 0;
    grant.limits = limitsForCapabilities(caps.flags);
    world.capabilityFlags = caps.flags;
    int32_t cap = WorldState::kDefaultItemLevelCap;
    if (hasCapability(caps.flags, Capability::WideLevel)) {
        for (const proto::CapabilityValue& v : caps.values) {
            if (v.key == 11) {
                // Clamped while still 64 bits wide: 70000 gives 65535, and 4294967296 would turn
                // into 0 if narrowed first. The first entry with key 11 wins.
                cap = static_cast<int32_t>(std::min<uint64_t>(v.value, 65535));
                break;
            }
        }
    }
    // Written on every grant, so without WideLevel or a key 11 entry the cap goes back to the
    // default.
    world.itemLevelCap = cap;
}

}  // namespace ovira
