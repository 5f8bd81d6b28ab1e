/*
 * Turns packets, frames and connection events into text lines, holds them per connection under a
 * memory budget, and renders them as one JSON document. The recording methods build a line, weigh
 * it with textWeight and ask take for room; once take has charged it, the line goes to the step
 * that stepFor picks. The first line that does not fit sets full_, which nothing here clears:
 * packets and frames are then dropped before they are formatted, and only events may still draw on
 * the reserve.
 */
#include "net/trace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/text.h"
#include "net/frames.h"
#include "plataforma/atomic_file.h"

namespace ovira {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The limit as the full-trace event names it.
std::string limitText(size_t limit) {
    // Uses the largest unit that divides the limit exactly: 65536 gives "64KiB", 1536 gives
    // "1536B".
    if (limit % (size_t{1} << 20) == 0) return std::to_string(limit >> 20) + "MiB";
    if (limit % 1024 == 0) return std::to_string(limit >> 10) + "KiB";
    return std::to_string(limit) + "B";
}

// At most a quarter of the limit, so a small recorder keeps room for lines and limit - reserve
// cannot wrap: a 100 KiB limit reserves 25 KiB, the default one 64 KiB.
size_t eventReserve(size_t limit) { return std::min(kTraceEventReserve, limit / 4); }

// What a line's text weighs: the memory its string holds, or its escaped
// form in the document when that is longer.
size_t textWeight(const std::string& line, bool mayNeedEscapes) {
    return std::max(line.capacity(), mayNeedEscapes ? jsonEscape(line).size() : line.size());
}

}  // namespace

std::string hexLower(const uint8_t* bytes, size_t size) {
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(kHexDigits[bytes[i] >> 4]);
        out.push_back(kHexDigits[bytes[i] & 15]);
    }
    return out;
}

std::string hexLower(const std::vector<uint8_t>& bytes) { return hexLower(bytes.data(), bytes.size()); }

std::string jsonEscape(std::string_view text, JsonText mode) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size(); ++pos) {
        const char ch = text[pos];
        // char may be signed: without the cast a high byte could be negative, pass the test for
        // below 0x20 and index kHexDigits out of bounds.
        const auto b = static_cast<uint8_t>(ch);
        uint32_t codePoint = 0;
        const size_t length = b > 0x7E && mode == JsonText::Utf8 ? decodeSequence(text, pos, codePoint) : 0;
        if (length > 0) {
            out.append(text.substr(pos, length));
            pos += length - 1;
            continue;
        }
        switch (b) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                if (b < 0x20 || b > 0x7E) {
                    out += "\\u00";
                    out.push_back(kHexDigits[b >> 4]);
                    out.push_back(kHexDigits[b & 15]);
                } else {
                    out.push_back(ch);
                }
        }
    }
    return out;
}

std::string jsonStringArray(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ", ";
        out += '"';
        out += jsonEscape(items[i]);
        out += '"';
    }
    out += ']';
    return out;
}

std::string traceSendLine(std::string_view kind, const TxPacket& packet) {
    std::string line;
    line.reserve(kind.size() + 1 + 2 * packet.bytes.size());
    line += kind;
    line += ' ';
    if (packet.secrets.empty()) {
        line += hexLower(packet.bytes);
        return line;
    }
    line += hexLower(packet.maskedBytes());
    // The masked ranges are named so that a reader of the trace sees that
    // the zeros are not what went out.
    std::string ranges;
    for (const SecretRange& r : packet.secrets) {
        // A range starting past the end is dropped, which also keeps the subtraction below from
        // wrapping; one that runs over is cut. In a 12-byte packet, offset 10 with length 8 is
        // listed as 10+2.
        if (r.offset >= packet.bytes.size()) continue;
        const size_t length = std::min(r.length, packet.bytes.size() - r.offset);
        if (!ranges.empty()) ranges += ',';
        ranges += std::to_string(r.offset) + "+" + std::to_string(length);
    }
    if (!ranges.empty()) line += " masked=" + ranges;
    return line;
}

TraceRecorder::TraceRecorder(size_t limit) : limit_(limit) {}

// Charges a line before it is stored, so a caller that gets true must push that line. The call may
// add a step for the note, which can move the elements of steps_; callers therefore look up their
// step after it, not before.
bool TraceRecorder::take(const std::string& conn, size_t textBytes, bool isEvent) {
    const size_t cost = textBytes + kTraceLineCost;
    if (!full_ && held_ + cost <= limit_ - eventReserve(limit_)) {
        held_ += cost;
        return true;
    }
    if (!full_) {
        full_ = true;
        // Counted before the note is pushed, so for a connection with one step the note and later
        // events lie past the mark, where event looks for repeats. With several steps, emplace
        // keeps the first one's count.
        for (const TraceStep& s : steps_) eventsAtFull_.emplace(s.conn, s.events.size());
        std::string note = "trace-full:" + limitText(limit_);
        const size_t noteCost = note.capacity() + kTraceLineCost;
        if (held_ + noteCost <= limit_) {
            held_ += noteCost;
            stepFor(conn).events.push_back(std::move(note));
        }
    }
    // Only events may go on into the reserve, up to the whole limit. An event that itself filled
    // the recorder comes through here too, after the note has been paid for.
    if (!isEvent || held_ + cost > limit_) return false;
    held_ += cost;
    return true;
}

TraceStep& TraceRecorder::addStep(const std::string& conn) {
    steps_.push_back(TraceStep{"-", conn, {}, {}, {}, {}});
    return steps_.back();
}

TraceStep& TraceRecorder::findOrAddStep(const std::string& conn) {
    // Searched from the newest step back. Steps with a label other than "-" are passed over, and a
    // new step is made when none is left.
    for (size_t i = steps_.size(); i-- > 0;) {
        if (steps_[i].conn == conn && steps_[i].label == "-") return steps_[i];
    }
    return addStep(conn);
}

TraceStep& TraceRecorder::stepFor(const std::string& conn) {
    // The last step is used whatever its label. Otherwise the connection's own step is taken up
    // again, so records arriving for a, b, a make two steps, not three.
    if (!steps_.empty() && steps_.back().conn == conn) return steps_.back();
    return findOrAddStep(conn);
}

void TraceRecorder::event(const std::string& conn, const std::string& text) {
    if (full_) {
        const std::vector<std::string>& told = stepFor(conn).events;
        const auto mark = eventsAtFull_.find(conn);
        // Only texts told since the fill count as repeats; one told before it can be told once
        // more. The clamp covers a step with fewer events than the mark, and a connection without
        // a mark is searched from 0.
        const size_t from = mark == eventsAtFull_.end() ? 0 : std::min(mark->second, told.size());
        if (std::find(told.begin() + static_cast<std::ptrdiff_t>(from), told.end(), text) != told.end()) return;
    }
    std::string line = text;
    if (take(conn, textWeight(line, true), true)) stepFor(conn).events.push_back(std::move(line));
}

void TraceRecorder::rx(const std::string& conn, uint8_t type, const std::vector<uint8_t>& frame) {
    if (full_) return;
    const size_t h = frame.empty() ? 2 : frameHeadOffset(frame[0]);
    const unsigned head = h < frame.size() ? frame[h] : 0;
    char sub[3] = "--";
    if (h + 1 < frame.size()) std::snprintf(sub, sizeof sub, "%02X", frame[h + 1]);
    char prefix[32];
    // A type of 0xC3 with head F3 and sub 03 gives "C3 F3/03 ". The type comes from the argument,
    // not from frame[0].
    std::snprintf(prefix, sizeof prefix, "C%x %02X/%s ", type & 0x0Fu, head, sub);
    std::string line;
    line.reserve(std::strlen(prefix) + 2 * frame.size());
    line += prefix;
    // The four codes of a map-server move admit their holder to the next
    // server, like the password of a login; a room answer's ticket admits
    // its holder to the chat room, as the join that sends it back does.
    constexpr size_t kMoveCodesAt = 24, kMoveCodesSize = 16;
    constexpr size_t kRoomTicketAt = 20, kRoomTicketSize = 4;
    size_t secretAt = 0, secretSize = 0;
    if (head == 0xB1 && h + 1 < frame.size() && frame[h + 1] == 0x00) {
        // The offset is counted for a head at byte 2; a head at byte 3 moves it from 24 to 25.
        secretAt = kMoveCodesAt + (h - 2);
        secretSize = kMoveCodesSize;
    } else if (head == 0xCA) {
        secretAt = kRoomTicketAt + (h - 2);
        secretSize = kRoomTicketSize;
    }
    if (secretSize > 0 && frame.size() > secretAt) {
        std::vector<uint8_t> masked = frame;
        // A frame that ends inside the secret is masked to its end, and the suffix gives the
        // length really masked: 22 bytes with the ticket at 20 end in "masked=20+2".
        const size_t end = std::min(masked.size(), secretAt + secretSize);
        std::fill(masked.begin() + static_cast<std::ptrdiff_t>(secretAt),
                  masked.begin() + static_cast<std::ptrdiff_t>(end), uint8_t{0});
        line += hexLower(masked) + " masked=" + std::to_string(secretAt) + "+" + std::to_string(end - secretAt);
    } else {
        line += hexLower(frame);
    }
    if (!take(conn, textWeight(line, false), false)) return;
    stepFor(conn).rx.push_back(std::move(line));
}

void TraceRecorder::rx(const std::string& conn, const RxPacket& packet) { rx(conn, packet.type, packet.bytes); }

void TraceRecorder::tx(const std::string& conn, const TxPacket& packet, bool enciphered) {
    if (full_) return;
    std::string line = traceSendLine(enciphered ? "E" : "P", packet);
    if (take(conn, textWeight(line, false), false)) stepFor(conn).tx.push_back(std::move(line));
}

void TraceRecorder::autoSend(const std::string& conn, const std::string& kind, const TxPacket& packet) {
    if (full_) return;
    std::string line = traceSendLine(kind, packet);
    if (take(conn, textWeight(line, false), false)) stepFor(conn).autoSent.push_back(std::move(line));
}

std::string TraceRecorder::writeJson(const std::string& scenario, const std::string& extraMeta) const {
    std::string out = "{\n";
    out += "  \"meta\": {\"client\": \"ovira-bot\", \"scenario\": \"" + jsonEscape(scenario) + "\"";
    if (!extraMeta.empty()) out += ", " + extraMeta;
    out += "},\n";
    out += "  \"steps\": [\n";
    for (size_t i = 0; i < steps_.size(); ++i) {
        const TraceStep& s = steps_[i];
        out += "    {\"label\": \"" + jsonEscape(s.label) + "\", \"conn\": \"" + jsonEscape(s.conn) + "\", \"tx\": " +
               jsonStringArray(s.tx) + ", \"rx\": " + jsonStringArray(s.rx) +
               ", \"events\": " + jsonStringArray(s.events) + ", \"auto\": " + jsonStringArray(s.autoSent) + "}";
        if (i + 1 < steps_.size()) out += ',';
        out += '\n';
    }
    out += "  ]\n";
    out += "}\n";
    return out;
}

bool TraceRecorder::writeFile(const std::string& path, const std::string& scenario, const std::string& extraMeta,
                              std::string* error) const {
    // The trace holds account names, server addresses and everything the
    // servers said: only its owner may read it. It replaces the last one
    // whole or not at all, so a full disk leaves the last good trace.
    std::string why;
    if (!plataforma::writeFilePrivately(path, writeJson(scenario, extraMeta), &why)) {
        if (error) *error = "cannot write " + path + " (" + why + ")";
        return false;
    }
    return true;
}

}  // namespace ovira
