// The run log of "--log FILE": one JSON object per line, appended at the
// start, on the first frame in the world, every five seconds of game time
// and at the end, so an unattended run leaves an account a script can read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace ovira {
class Session;
}

namespace ovira::client {

class Game;

// One line's values, in the order they are written.
struct RunLogRecord {
    double t = 0;  // the game's clock
    std::string kind;
    std::string phase;
    int map = 0, x = 0, y = 0;
    int cx = -1, cy = -1;  // the hero's actor; -1 before it exists
    long long life = 0, zen = 0;
    size_t inv = 0, objs = 0, ground = 0;
    unsigned rx = 0, kills = 0, attacks = 0, moves = 0, snaps = 0, pickups = 0, buys = 0, chats = 0, dmg = 0,
             taken = 0, malformed = 0;
    // The effects engine's counts, after the report's own fields: effects
    // and joints running now, and those started over the run.
    unsigned effectsLive = 0, effects = 0, jointsLive = 0, joints = 0;
};

// The line with its newline. Texts are escaped, so a line is always one valid
// JSON object; extra (raw JSON members, "" for none) goes before the brace.
std::string formatRunLogLine(const RunLogRecord& record, const std::string& extra = "");

// The record of this moment of the run.
RunLogRecord takeRunLogRecord(const Game& game, const Session& session, const std::string& kind);

class TraceWriter {
public:
    // Opens the file for appending when path is not empty; a file that cannot
    // be opened leaves the log off without a word (error() says why). With sounds set (the
    // diagnostic OVIRA_LOG_SONS) every sound the game asks for gets a "som"
    // record of its own, and the rain's loop a "laco" record when it starts
    // or ends, heard or not.
    TraceWriter(const std::string& path, const Game& game, const Session& session, bool sounds = false);

    // Appends one record and flushes; nothing once the stream failed.
    void write(const std::string& kind, const std::string& extra = "");
    bool on() const { return out_.is_open() && out_.good(); }
    // Why the log went off (the system's reason for the failed open or
    // write); empty while it is on or was never asked for.
    const std::string& error() const { return error_; }
    // The "som" records of the frame's sound requests and the "laco" record
    // of a change of the rain's loop (its file, "" for none), when asked for.
    void writeSounds(const std::string& rainLoop);

private:
    std::ofstream out_;
    std::string error_;
    const bool sounds_;
    std::string rainLoop_;  // the rain's loop named last
    const Game& game_;
    const Session& session_;
};

// The game-time pacing of the "tick" records: the first comes at once.
struct RunLogTicks {
    double next = 0;
    bool due(double gameClock) {
        if (gameClock < next) return false;
        next = gameClock + 5.0;
        return true;
    }
};

}  // namespace ovira::client
