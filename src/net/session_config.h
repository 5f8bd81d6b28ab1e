// What the game connection is told to do: the client's login identity, the
// session's configuration record, the connection states, the capability
// bits a server may grant and the limits they lift.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ovira {

// The client version (five digits) and serial (16 bytes) the login carries;
// the values the server in use expects.
inline constexpr const char* kDefaultClientVersion = "10442";
inline constexpr const char* kDefaultClientSerial = "OviraQo42x17RVcl";
// The capabilities offered at login: all eighteen low bits.
inline constexpr uint32_t kDefaultCapabilities = 0x3FFFF;

struct ClientIdentity {
    int extended = 0;  // 1: answer an extended hello with the capability request
    std::string version = kDefaultClientVersion;
    std::string serial = kDefaultClientSerial;
    uint32_t capabilities = kDefaultCapabilities;
    uint32_t capabilityValue = 1;
    uint8_t capabilityByte = 1;
};

struct SessionConfig {
    ClientIdentity identity;
    std::string account;   // map-server login account when no login was sent
    std::string password;  // for the unattended login; the session never reads it
    bool serverListOnHello = true;
    bool serverNamesOnHello = true;
    bool autoConnectGameServer = true;
    std::string overrideHost;
    int overridePort = 0;
    // Where to connect for a server the servers name: the override, when
    // one is set, stands for every host and port they give.
    std::string hostFor(const std::string& named) const { return overrideHost.empty() ? named : overrideHost; }
    uint16_t portFor(uint16_t named) const {
        return overridePort != 0 ? static_cast<uint16_t>(overridePort) : named;
    }
    bool keepaliveEnabled = true;
    int keepalivePeriodMs = 20000;
    bool questsAfterSelect = true;
    bool strictSerial = true;
    bool answerMapChange = true;
    bool speedsFromServer = true;
    bool answerPing = true;
    bool guildInfoRequests = true;
    bool rejectPlain = true;
    int connectTimeoutMs = 3000;
    uint16_t keepaliveSpeed1 = 0;
    uint16_t keepaliveSpeed2 = 0;
    // Empty: steady-clock milliseconds (the tick truncated to 32 bits). Tests
    // install their own so that nothing ever waits for real time.
    std::function<uint32_t()> tickSource;
    std::function<int64_t()> clock;
};

enum class ConnState : int {
    Idle = 0,
    CsConnected = 1,
    CsList = 2,
    GsConnecting = 3,
    GsHello = 4,
    LoginSent = 5,
    LoggedIn = 6,
    CharList = 7,
    InWorld = 8,
    Closed = 9,
    Failed = 10,
};

// "idle" .. "failed"; "?" for any other value.
const char* connStateName(int state);
inline const char* connStateName(ConnState state) { return connStateName(static_cast<int>(state)); }

// Protocol extensions the client offers and a server grants.
enum class Capability : uint32_t {
    WideItem = 0x1,
    WideZen = 0x2,
    WideStats = 0x4,
    WideExp = 0x8,
    WideMap = 0x40,
    Buffs64 = 0x200,
    CharsetV2 = 0x400,
    Inventory = 0x800,
    MonsterSkill = 0x2000,
    KillExp64 = 0x4000,
    WideLevel = 0x8000,
    WideGate = 0x10000,
    MasterLevel = 0x20000,
};
// The unnamed bit that lifts the fifth limit.
inline constexpr uint32_t kCapabilityFifthLimit = 0x20;
// The bits under which the extension frames own a group of the world's
// values (the inventory, money, vitals and statistics, experience, the map
// number): a classic frame no longer changes that group.
inline constexpr uint32_t kOwningCapabilities = 0x1 | 0x2 | 0x4 | 0x8 | 0x40;

inline bool hasCapability(uint32_t flags, Capability bit) {
    return (flags & static_cast<uint32_t>(bit)) != 0;
}

// Value limits that depend on what the server granted.
struct ServerLimits {
    int32_t itemIndexMax = 511;
    int64_t moneyMax = 2147483647;
    uint32_t statMax = 65535;
    int32_t mapMax = 255;
    int32_t fifthMax = 255;

    friend bool operator==(const ServerLimits&, const ServerLimits&) = default;
};

ServerLimits limitsForCapabilities(uint32_t flags);

}  // namespace ovira
