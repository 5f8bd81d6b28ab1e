// The protocol trace: what crossed each connection (packets sent, automatic
// packets, frames received, connection events), written as one JSON document
// at exit for unattended and diagnostic runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "net/pacote.h"

namespace ovira {

struct RxPacket;

// The most memory one recorder's lines take, across every list it keeps
// (sent, received, automatic answers, events): each line counts its text as
// the document writes it plus kTraceLineCost. A server that floods the
// connection with small frames can therefore neither grow the program nor
// the file written at exit past it (the document is built once more in
// memory when it is written).
inline constexpr size_t kTraceLimit = size_t{64} << 20;
// What holding one line costs beside its text: the string object, its heap
// block's header, a spare slot of a list that has just doubled, and the
// quotes and separator around it in the document.
inline constexpr size_t kTraceLineCost = 3 * sizeof(std::string) + 16 + 4;
// Of the limit, what stays for connection events once the lines are full, so
// that the end of each connection is still told.
inline constexpr size_t kTraceEventReserve = size_t{64} << 10;

// Two lower-case hex digits per byte, no separators.
std::string hexLower(const uint8_t* bytes, size_t size);
std::string hexLower(const std::vector<uint8_t>& bytes);

// How jsonEscape treats bytes above 0x7E: Bytes escapes each one on its own
// (the trace's form); Utf8 keeps whole valid UTF-8 characters and escapes only
// the bytes that start none, so the text reads back as written.
enum class JsonText { Bytes, Utf8 };

// JSON string escaping: \t \n \r, a backslash before '"' and '\\', \u00XX for
// every other byte below 0x20 and for the bytes above 0x7E as `mode` says.
// The result is always a valid JSON string body.
std::string jsonEscape(std::string_view text, JsonText mode = JsonText::Bytes);
// ["a", "b"] with escaped elements; [] for an empty list.
std::string jsonStringArray(const std::vector<std::string>& items);

struct TraceStep {
    std::string label;
    std::string conn;
    std::vector<std::string> tx;
    std::vector<std::string> rx;
    std::vector<std::string> events;
    std::vector<std::string> autoSent;  // "auto" in the document
};

class TraceRecorder {
public:
    // limit: as kTraceLimit, for a smaller recorder.
    explicit TraceRecorder(size_t limit = kTraceLimit);

    void event(const std::string& conn, const std::string& text);
    // A received frame: its type byte as received and its plain bytes. The
    // codes of a map-server move are written as zero bytes and listed.
    //
    // Once a line would take the recorder past its limit (less the event
    // reserve), no further frame or packet is recorded; the connection's
    // events say so once ("trace-full:64MiB"). Later events are kept while
    // the reserve lasts, each text once per connection, so that a flood of
    // one event cannot hide how the connection ended.
    void rx(const std::string& conn, uint8_t type, const std::vector<uint8_t>& frame);
    void rx(const std::string& conn, const RxPacket& packet);
    // A packet sent on the program's request, before chain and cipher.
    // Secret ranges of the packet are written as zero bytes and listed.
    void tx(const std::string& conn, const TxPacket& packet, bool enciphered);
    // A packet the session sent by itself; kind is "E" or "P".
    void autoSend(const std::string& conn, const std::string& kind, const TxPacket& packet);

    // The step that takes the records of conn (made at its first record).
    TraceStep& stepFor(const std::string& conn);
    TraceStep& findOrAddStep(const std::string& conn);
    TraceStep& addStep(const std::string& conn);

    // The whole document; extraMeta, when not empty, is written into the
    // meta object as it is (the caller supplies valid members).
    std::string writeJson(const std::string& scenario, const std::string& extraMeta) const;
    // writeJson into a file (binary, truncated), readable by its owner only.
    bool writeFile(const std::string& path, const std::string& scenario, const std::string& extraMeta,
                   std::string* error = nullptr) const;

    const std::vector<TraceStep>& steps() const { return steps_; }

private:
    // Takes a line's cost; false (and the recorder full) when it does not fit.
    bool take(const std::string& conn, size_t textBytes, bool isEvent);

    std::vector<TraceStep> steps_;
    size_t limit_;
    // What the lines held cost, as counted against the limit.
    size_t held_ = 0;
    bool full_ = false;
    // Per connection, how many events it had told when the trace filled.
    std::map<std::string, size_t> eventsAtFull_;
};

// The text of a sent packet in the trace: "E "/"P " and the hex of its plain
// bytes, secrets zeroed; a packet with secrets ends with " masked=" and the
// masked ranges as offset+length, comma-separated.
std::string traceSendLine(std::string_view kind, const TxPacket& packet);

}  // namespace ovira
