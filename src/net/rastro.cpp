/*
 * Collects the traffic of named connections in steps and renders them as JSON text for a file.
 * Received frames, sent packets and events become one text line apiece and land in the step that
 * stepFor picks for their connection. Bytes are written as lowercase hex, with the marked secrets
 * of a packet and the codes of a server move zeroed before they turn into text. Received lines
 * count towards a memory limit; events and sent lines do not. writeJson only reads the steps
 * gathered so far, and writeFile stores its result.
 */
#include "net/rastro.h"

#include <algorithm>
#include <cstdio>

#include "data/texto.h"
#include "net/quadros.h"
#include "plataforma/arquivo_atomico.h"

namespace ovira {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

// The high half of the byte comes first, so 0x0A gives "0a" and byte n of the input sits at
// characters 2n and 2n+1. Offsets named in a "masked=" suffix count bytes, not characters.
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
        const auto b = static_cast<uint8_t>(ch);
        uint32_t codePoint = 0;
        const size_t length = b > 0x7E && mode == JsonText::Utf8 ? decodeSequence(text, pos, codePoint) : 0;
        if (length > 0) {
            out.append(text.substr(pos, length));
            // The loop adds the last step itself: a three-byte sequence at 5 moves pos to 7 here
            // and to 8 by ++pos.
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

// Gives "kind hex", followed by " masked=offset+length,..." when the packet marks secrets that lie
// inside it.
std::string traceSendLine(std::string_view kind, const TxPacket& packet) {
    std::string line(kind);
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
        // A range that starts past the end is dropped, which also keeps the unsigned subtraction
        // below from wrapping. In a packet of 20 bytes, a range at 14 of length 10 is named 14+6.
        if (r.offset >= packet.bytes.size()) continue;
        const size_t length = std::min(r.length, packet.bytes.size() - r.offset);
        if (!ranges.empty()) ranges += ',';
        ranges += std::to_string(r.offset) + "+" + std::to_string(length);
    }
    if (!ranges.empty()) line += " masked=" + ranges;
    return line;
}

// The label "-" is what findOrAddStep looks for when it returns to a step of this connection.
TraceStep& TraceRecorder::addStep(const std::string& conn) {
    steps_.push_back(TraceStep{"-", conn, {}, {}, {}, {}});
    return steps_.back();
}

// Searches from the newest step back, so the latest step still labelled "-" wins.
TraceStep& TraceRecorder::findOrAddStep(const std::string& conn) {
    for (size_t i = steps_.size(); i-- > 0;) {
        if (steps_[i].conn == conn && steps_[i].label == "-") return steps_[i];
    }
    return addStep(conn);
}

// The last step is taken whatever its label, as long as the connection matches. With steps A and B
// both labelled "-", a new line for A goes back into the first step instead of opening a third.
TraceStep& TraceRecorder::stepFor(const std::string& conn) {
    if (!steps_.empty() && steps_.back().conn == conn) return steps_.back();
    return findOrAddStep(conn);
}

void TraceRecorder::event(const std::string& conn, const std::string& text) { stepFor(conn).events.push_back(text); }

// Builds a line such as "C1 F1/00 c10c..." from the type, the head and sub codes and the whole
// frame. A frame too short for a code shows head 00 or sub "--" and is still recorded.
void TraceRecorder::rx(const std::string& conn, uint8_t type, const std::vector<uint8_t>& frame) {
    if (rxFull_) return;
    const size_t h = frame.empty() ? 2 : frameHeadOffset(frame[0]);
    const unsigned head = h < frame.size() ? frame[h] : 0;
    char sub[3] = "--";
    if (h + 1 < frame.size()) std::snprintf(sub, sizeof sub, "%02X", frame[h + 1]);
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "C%x %02X/%s ", type & 0x0Fu, head, sub);
    std::string line = prefix;
    // The four codes of a map-server move admit their holder to the next
    // server, like the password of a login.
    constexpr size_t kMoveCodesAt = 24, kMoveCodesSize = 16;
    // The offset 24 holds for a head at byte 2; a longer frame header shifts the codes by the same
    // amount. It must agree with the layout readMapServerMove reads.
    const size_t codesAt = kMoveCodesAt + (h - 2);
    if (head == 0xB1 && h + 1 < frame.size() && frame[h + 1] == 0x00 && frame.size() > codesAt) {
        std::vector<uint8_t> masked = frame;
        // A cut-off frame is masked as far as it goes: 30 bytes with the codes at 24 give
        // "masked=24+6".
        const size_t end = std::min(masked.size(), codesAt + kMoveCodesSize);
        std::fill(masked.begin() + static_cast<std::ptrdiff_t>(codesAt),
                  masked.begin() + static_cast<std::ptrdiff_t>(end), uint8_t{0});
        line += hexLower(masked) + " masked=" + std::to_string(codesAt) + "+" + std::to_string(end - codesAt);
    } else {
        line += hexLower(frame);
    }
    // A server that floods the connection must not fill the memory through
    // the trace: past the limit received frames are no longer recorded.
    if (rxBytes_ + line.size() > kTraceRxLimit) {
        // Set before the event is added, so the early return above keeps the notice from being
        // repeated. The line that would cross the limit is dropped whole.
        rxFull_ = true;
        event(conn, "rx-trace-full:64MiB");
        return;
    }
    rxBytes_ += line.size();
    stepFor(conn).rx.push_back(std::move(line));
}

void TraceRecorder::rx(const std::string& conn, const RxPacket& packet) { rx(conn, packet.type, packet.bytes); }

void TraceRecorder::tx(const std::string& conn, const TxPacket& packet, bool enciphered) {
    stepFor(conn).tx.push_back(traceSendLine(enciphered ? "E" : "P", packet));
}

void TraceRecorder::autoSend(const std::string& conn, const std::string& kind, const TxPacket& packet) {
    stepFor(conn).autoSent.push_back(traceSendLine(kind, packet));
}

// extraMeta is inserted unescaped after a comma, so it must already be valid JSON members without
// braces or a leading comma.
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

// error may be null and is written only on failure.
bool TraceRecorder::writeFile(const std::string& path, const std::string& scenario, const std::string& extraMeta,
                              std::string* error) const {
    // The trace holds account names, server addresses and everything the
    // servers said: only its owner may read it.
    if (!plataforma::gravarArquivoPrivado(path, writeJson(scenario, extraMeta))) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace ovira
