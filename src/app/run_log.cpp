/*
 * Turns the state of the game and its session into JSON lines and appends them to a file.
 * TraceWriter::write takes a fresh record, formats it and flushes it; writeSounds goes through the
 * same path, so sound records carry the full set of run values too. The writer keeps references to
 * the game and the session, which must both outlive it. After a failed open or write, on() is
 * false and later calls add nothing.
 */
#include "app/run_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "net/trace.h"
#include "net/session.h"

namespace ovira::client {

std::string formatRunLogLine(const RunLogRecord& r, const std::string& extra) {
    const std::string kind = jsonEscape(r.kind);
    const std::string phase = jsonEscape(r.phase);
    char line[640];
    // The arguments must follow the conversions one for one, in order and in type: %lld for life
    // and zen, %zu for the sizes, %u for the counters.
    std::snprintf(line, sizeof line,
                  "{\"t\":%.1f,\"k\":\"%s\",\"phase\":\"%s\",\"map\":%d,\"x\":%d,\"y\":%d,\"cx\":%d,\"cy\":%d,"
                  "\"life\":%lld,\"zen\":%lld,\"inv\":%zu,\"objs\":%zu,\"ground\":%zu,\"rx\":%u,\"kills\":%u,"
                  "\"attacks\":%u,\"moves\":%u,\"snaps\":%u,\"pickups\":%u,\"buys\":%u,\"chats\":%u,\"dmg\":%u,"
                  "\"taken\":%u,\"mal\":%u,\"effectsLive\":%u,\"effects\":%u,\"jointsLive\":%u,\"joints\":%u",
                  r.t, kind.c_str(), phase.c_str(), r.map, r.x, r.y, r.cx, r.cy, r.life, r.zen, r.inv, r.objs,
                  r.ground, r.rx, r.kills, r.attacks, r.moves, r.snaps, r.pickups, r.buys, r.chats, r.dmg, r.taken,
                  r.malformed, r.effectsLive, r.effects, r.jointsLive, r.joints);
    // The format leaves the object open, so extra must bring its own leading comma, as in
    // ,"canal":"chuva", and must already be escaped.
    return std::string(line) + extra + "}\n";
}

RunLogRecord takeRunLogRecord(const Game& game, const Session& session, const std::string& kind) {
    RunLogRecord r;
    const WorldState& world = session.world;
    r.t = game.frameClock;
    r.kind = kind;
    r.phase = Session::stateName(session.state);
    r.map = world.map;
    r.x = world.x;
    r.y = world.y;
    // Until the hero's actor exists, cx and cy keep their -1, while x and y come from the world
    // state either way.
    if (const Actor* hero = game.findActor(static_cast<uint32_t>(world.heroId))) {
        r.cx = hero->tileX;
        r.cy = hero->tileY;
    }
    r.life = world.life;
    r.zen = world.money;
    r.inv = world.inventory.size();
    r.objs = world.viewport.size();
    r.ground = world.groundItems.size();
    r.rx = static_cast<unsigned>(session.receivedCount);
    const GameStatistics& stats = game.statistics;
    r.kills = static_cast<unsigned>(stats.kills);
    r.attacks = static_cast<unsigned>(stats.attacks);
    r.moves = game.walk.moves;
    r.snaps = game.walk.snaps;
    r.pickups = static_cast<unsigned>(stats.pickups);
    r.buys = game.purchases;
    r.chats = static_cast<unsigned>(game.chatSentCount);
    r.dmg = static_cast<unsigned>(stats.damageDealt);
    r.taken = static_cast<unsigned>(stats.damageTaken);
    r.malformed = static_cast<unsigned>(world.malformedFrames);
    r.effectsLive = static_cast<unsigned>(game.effectList.liveCount());
    r.effects = static_cast<unsigned>(stats.effectsStarted);
    r.jointsLive = static_cast<unsigned>(game.jointList.liveCount());
    r.joints = static_cast<unsigned>(stats.jointsStarted);
    return r;
}

TraceWriter::TraceWriter(const std::string& path, const Game& game, const Session& session, bool sounds)
    : sounds_(sounds), game_(game), session_(session) {
    // No log was asked for: error_ stays empty and the unopened stream keeps on() false.
    if (path.empty()) return;
    // Cleared so that an older error is not taken for this one; if the open fails without setting
    // errno, EACCES stands in and error_ still gets a text.
    errno = 0;
    out_.open(path, std::ios::binary | std::ios::app);
    if (!out_.is_open()) error_ = std::strerror(errno != 0 ? errno : EACCES);
}

void TraceWriter::write(const std::string& kind, const std::string& extra) {
    // After a failed write this returns early, so error_ keeps the first reason.
    if (!on()) return;
    const std::string line = formatRunLogLine(takeRunLogRecord(game_, session_, kind), extra);
    errno = 0;
    out_ << line;
    out_.flush();
    // A full disk shows only here: the file opened, its bytes found no room.
    if (!out_.good()) error_ = std::strerror(errno != 0 ? errno : EIO);
}

void TraceWriter::writeSounds(const std::string& rainLoop) {
    if (!sounds_) return;
    for (const SoundEvent& sound : game_.soundEvents) write("som", ",\"file\":\"" + jsonEscape(sound.path) + "\"");
    // Only a change is logged: from "" to a file writes its name, back to "" writes an empty name,
    // and the same loop again writes nothing.
    if (rainLoop != rainLoop_) write("laco", ",\"canal\":\"chuva\",\"file\":\"" + jsonEscape(rainLoop) + "\"");
    rainLoop_ = rainLoop;
}

}  // namespace ovira::client
