// Server frames for the scripted test server, and the standard way in.
#include "support/scripted_server.h"

#include "support/bytes.h"
#include "support/server_frames.h"

namespace ovira::test {

namespace {

void appendText(Bytes& b, const std::string& text, size_t width) { b.fixed(text, width); }

}  // namespace

std::vector<uint8_t> csHelloFrame() { return {0xC1, 0x04, 0x00, 0x01}; }

// Uses the C2 form, whose two-byte length leaves room for long lists. Four bytes come first and
// each server adds four, so two servers make a 12-byte body and a 15-byte frame. The count goes
// high byte first, unlike the ids.
std::vector<uint8_t> serverListFrame(const std::vector<std::pair<uint16_t, uint8_t>>& servers) {
    Bytes b;
    b.u8(0xF4).u8(0x06).u16be(static_cast<uint16_t>(servers.size()));
    for (const auto& [id, load] : servers) b.u16(id).u8(load).u8(0);
    return c2Frame(b);
}

std::vector<uint8_t> serverAddressFrame(const std::string& host, uint16_t port) {
    Bytes b;
    b.u8(0xF4).u8(0x03);
    appendText(b, host, 16);
    b.u16(port);
    return c1Frame(b);
}

// The extension adds seven bytes behind the five-byte version: 'R', 'V', a 1 and the flags, which
// takes the frame from 12 bytes to 19. Without extension, extensionFlags is ignored.
std::vector<uint8_t> gameHelloFrame(uint16_t ownIndex, const std::string& version, bool extension,
                                    uint32_t extensionFlags) {
    Bytes b;
    b.u8(0xF1).u8(0x00).u8(0x01).u16be(ownIndex);
    appendText(b, version, 5);
    if (extension) b.u8('R').u8('V').u8(1).u32(extensionFlags);
    return c1Frame(b);
}

std::vector<uint8_t> loginResultFrame(uint8_t result) { return c1Frame(Bytes().u8(0xF1).u8(0x01).u8(result)); }

std::vector<uint8_t> capabilitiesFrame(uint32_t flags, uint8_t version,
                                       const std::vector<std::pair<uint8_t, uint64_t>>& values) {
    Bytes b;
    // These 11 bytes are followed by nine for each entry. With the two bytes c1Frame adds, the
    // one-byte length has room for 26 entries: 13 + 26 x 9 = 247.
    b.u8(0xF8).u8(0x00).u32(flags).u8(version).u8(0).u8(0).u8(0).u8(static_cast<uint8_t>(values.size()));
    for (const auto& [key, value] : values) b.u8(key).u64(value);
    return c1Frame(b);
}

std::vector<uint8_t> characterListFrame(const std::vector<ScriptCharacter>& characters, uint8_t classLimit,
                                        uint8_t secondByte) {
    Bytes b;
    b.u8(0xF3).u8(0x00).u8(classLimit).u8(secondByte).u8(static_cast<uint8_t>(characters.size()));
    for (const ScriptCharacter& c : characters) {
        // An entry must stay 16 bytes: 1 + 10 + 1 + 2 + 1 + 1. Two characters make a 39-byte
        // frame; 15 are the most a one-byte length can cover (7 + 15 x 16 = 247).
        b.u8(c.slot);
        appendText(b, c.name, 10);
        b.u8(0).u16(c.level).u8(0).u8(0x20);
    }
    return c1Frame(b);
}

std::vector<uint8_t> characterSelectedFrame(const std::array<uint8_t, 4>& bytes) {
    return c1Frame(Bytes().u8(0xF3).u8(0x03).u8(bytes[0]).u8(bytes[1]).u8(bytes[2]).u8(bytes[3]));
}

std::vector<uint8_t> mapServerMoveFrame(const std::string& host, uint16_t port,
                                        const std::array<uint32_t, 4>& codes) {
    Bytes b;
    b.u8(0xB1).u8(0x00);
    appendText(b, host, 16);
    // The two spare bytes put the codes at offset 24 of the 40-byte frame.
    b.u16(port).u8(0).u8(0);
    for (uint32_t code : codes) b.u32(code);
    return c1Frame(b);
}

// Builds the frames while installing, so later changes to s don't reach the server. Answers are
// chosen by head and sub code alone: a login request gets result 1 whatever it carries.
void installStandardScript(ScriptedServer& server, const StandardScript& s) {
    server.onConnect(ServerRole::ConnectServer, {plainReply(csHelloFrame())});
    server.answer(ServerRole::ConnectServer, 0xF4, 0x06, {plainReply(serverListFrame({{0, 10}, {1, 80}}))});
    server.answer(ServerRole::ConnectServer, 0xF4, 0x03, {plainReply(serverAddressFrame(s.gameHost, s.gamePort))});

    server.onConnect(ServerRole::GameServer,
                     {plainReply(gameHelloFrame(s.heroIndex, s.version, s.capabilityFlags != 0, s.capabilityFlags))});
    server.answer(ServerRole::GameServer, 0xF8, 0x00, {plainReply(capabilitiesFrame(s.capabilityFlags, 1))});
    server.answer(ServerRole::GameServer, 0xF1, 0x01, {plainReply(loginResultFrame(1))});
    server.answer(ServerRole::GameServer, 0xF3, 0x00, {plainReply(characterListFrame(s.characters))});
    server.answer(ServerRole::GameServer, 0xF3, 0x03, {encipheredReply(characterSelectedFrame(s.selectedBytes))});
}

}  // namespace ovira::test
