// The composite fields of the requests: letter body and photo byte, guild
// mark and the guild creation payload.
#include "net/requests.h"

#include "net/requests_fields.h"

#include <cmath>
#include <limits>

namespace ovira::proto {

int detail::truncToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

std::vector<uint8_t> encodeLetterBody(std::string_view text) {
    const std::string wire = toWireText(text);
    // Lines end in CR LF first, whatever the window gave us.
    std::string t;
    t.reserve(wire.size() + 16);
    for (size_t i = 0; i < wire.size(); ++i) {
        if (wire[i] == '\n' && (i == 0 || wire[i - 1] != '\r')) t.push_back('\r');
        t.push_back(wire[i]);
    }
    // The body is a zero-terminated text: it ends at the first zero, and
    // never reaches past its 1000th byte counted before the breaks shrink.
    if (size_t z = t.find('\0'); z != std::string::npos) t.resize(z);
    if (t.size() > kMaxLetterBody) t.resize(kMaxLetterBody);

    auto breakAt = [&](size_t i) -> size_t {  // length of a line break at i, 0 if none
        if (i >= t.size() || t[i] != '\r') return 0;
        // A lone CR counts as a line break of its own.
        return (i + 1 < t.size() && t[i + 1] == '\n') ? 2 : 1;
    };
    std::vector<uint8_t> body;
    body.reserve(kMaxLetterBody);
    size_t i = 0;
    while (i < t.size() && body.size() < kMaxLetterBody) {
        if (size_t len = breakAt(i)) {
            body.push_back('\n');
            i += len;
            // An empty line would vanish on the reader's side: keep one blank.
            if (breakAt(i) && body.size() < kMaxLetterBody) body.push_back(' ');
            continue;
        }
        body.push_back(static_cast<uint8_t>(t[i]));
        ++i;
    }
    return body;
}

uint8_t letterPhotoByte(float rotationDegrees, float zoom) {
    const int angle = detail::truncToInt(rotationDegrees * (1.0f / 6.0f)) & 0x3F;
    const int zoomStep = detail::truncToInt((zoom * 100.0f - 80.0f + 5.0f) * 0.1f);
    return static_cast<uint8_t>((static_cast<unsigned>(zoomStep) << 6) | static_cast<unsigned>(angle));
}

std::array<uint8_t, 32> packGuildMark(const std::array<uint8_t, 64>& cells) {
    std::array<uint8_t, 32> out{};
    for (size_t i = 0; i < cells.size(); ++i) {
        const uint8_t v = cells[i] & 0x0F;
        out[i / 2] = static_cast<uint8_t>(i % 2 == 0 ? v << 4 : out[i / 2] | v);
    }
    return out;
}

std::vector<uint8_t> guildCreatePayload(std::string_view guildName,
                                        const std::array<uint8_t, 64>& cells) {
    std::vector<uint8_t> out;
    out.reserve(41);
    out.push_back(0);
    const auto name = fixedBytes(guildName, kGuildNameWidth);
    out.insert(out.end(), name.begin(), name.end());
    const auto mark = packGuildMark(cells);
    out.insert(out.end(), mark.begin(), mark.end());
    return out;
}

}  // namespace ovira::proto
