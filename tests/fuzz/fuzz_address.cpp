// Server address texts and letter bodies: both come from the player (the
// command line, the configuration, the letter window). The parser must hold
// its rules on any text, and the letter body must always fit its field.
#include "net/requests.h"
#include "net/socket.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        const auto body = ovira::proto::encodeLetterBody(text);
        if (body.size() > ovira::proto::kMaxLetterBody) std::abort();
        for (uint8_t b : body) {
            if (b == 0 || b == '\r') std::abort();
        }
        const auto packet = ovira::proto::buildLetterSend(1, text, text, 0, 0, text);
        if (packet.bytes.size() != 54 + body.size()) std::abort();
        return 0;
    }
    std::string host, error;
    uint16_t port = 0;
    if (ovira::parseServerAddress(text, &host, &port, &error)) {
        if (host.empty() || port == 0 || !error.empty()) std::abort();
        std::string again;
        uint16_t againPort = 0;
        if (!ovira::parseServerAddress(host + ":" + std::to_string(port), &again, &againPort) ||
            again != host || againPort != port)
            std::abort();
    } else {
        const std::string lead = "endereço do servidor inválido \"" + text + "\": ";
        if (error.compare(0, lead.size(), lead) != 0) std::abort();
    }
    (void)ovira::isDottedIPv4(text);
    return 0;
}
