// Server address texts: the dotted-address test, the IPv4 name lookup and
// its messages, and the "host:port" parser.
#include "net/socket.h"

#include "plataforma/tcp_socket.h"

namespace ovira {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The colon is not included, so in "a:b:80", cut at its last colon, the name "a:b" is refused.
bool isHostChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '-' ||
           c == '.' || c == '_';
}

}  // namespace

// Exactly four groups of one to three digits, each at most 255, with nothing after them. Leading
// zeros pass.
bool isDottedIPv4(const std::string& text) {
    int groups = 0;
    size_t i = 0;
    for (;;) {
        size_t start = i;
        int value = 0;
        // Reads up to four digits, one more than allowed, so that a long group is noticed while
        // value stays too small to overflow.
        while (i < text.size() && isDigit(text[i]) && i - start < 4) {
            value = value * 10 + (text[i] - '0');
            ++i;
        }
        size_t digits = i - start;
        // No digits means an empty text, a doubled dot or a trailing dot, as in "1.2.3.".
        if (digits < 1 || digits > 3 || value > 255) return false;
        ++groups;
        if (i == text.size()) return groups == 4;
        if (text[i] != '.' || groups == 4) return false;
        ++i;
    }
}

std::string resolverErrorText(int code) {
    switch (code) {
    case plataforma::kLookupNoMemory: return "sem memória para resolver o nome";
    case plataforma::kLookupNoIPv4: return "o nome não tem endereço IPv4";
    case plataforma::kLookupNotFound: return "nome não encontrado no DNS";
    case plataforma::kLookupTryAgain: return "o DNS não respondeu (tente de novo)";
    case plataforma::kLookupServerFailure: return "falha no servidor de DNS";
    default: return "erro " + std::to_string(code) + " do getaddrinfo";
    }
}

// address is written only on success and error only on failure; either may be null.
bool resolveIPv4(const std::string& host, std::string* address, std::string* error) {
    if (host.empty()) {
        if (error) *error = "endereço vazio";
        return false;
    }
    std::string found;
    int code = plataforma::lookupIPv4(host, nullptr, &found);
    if (code != 0) {
        if (error) *error = "não foi possível resolver o nome \"" + host + "\": " + resolverErrorText(code);
        return false;
    }
    // A lookup can report success and still give no text; that counts as a failure, so a caller
    // never gets an empty address.
    if (found.empty()) {
        if (error) *error = "não foi possível resolver o nome \"" + host + "\": endereço ilegível";
        return false;
    }
    if (address) *address = found;
    return true;
}

// Writes host and port only after every check has passed, so a failure leaves both as they were.
// The name is checked by its characters alone and is not looked up here.
bool parseServerAddress(const std::string& text, std::string* host, uint16_t* port,
                        std::string* error) {
    auto fail = [&](const char* reason) {
        if (error) *error = "endereço do servidor inválido \"" + text + "\": " + reason;
        return false;
    };
    size_t colon = text.rfind(':');
    if (text.empty() || colon == std::string::npos)
        return fail("falta a porta (nome:porta ou ip:porta)");
    std::string name = text.substr(0, colon);
    std::string portText = text.substr(colon + 1);
    if (name.empty()) return fail("falta o nome ou o IP");
    for (char c : name) {
        if (!isHostChar(c)) return fail("caractere inválido no nome");
    }
    // Five digits at most keep the value below 100000, so the sum cannot overflow; 70000 gets
    // through here and fails the range test.
    if (portText.empty() || portText.size() > 5) return fail("porta inválida");
    unsigned value = 0;
    for (char c : portText) {
        if (!isDigit(c)) return fail("porta inválida");
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < 1 || value > 65535) return fail("porta fora de 1..65535");
    if (host) *host = name;
    if (port) *port = static_cast<uint16_t>(value);
    return true;
}

}  // namespace ovira
