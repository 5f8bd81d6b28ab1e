/*
 * Maps connection states to display names and a server's capability bits to the value limits in
 * force.
 */
#include "net/session_config.h"

#include <cstdint>
#include <limits>

namespace ovira {

const char* connStateName(int state) {
    // Names sit at their ConnState values, so a new state needs its name at the same index.
    static const char* const kNames[] = {"idle",      "cs-connected", "cs-list",  "gs-connecting",
                                         "gs-hello",  "login-sent",   "logged-in", "char-list",
                                         "in-world",  "closed",       "failed"};
    if (state < 0 || state >= static_cast<int>(sizeof kNames / sizeof kNames[0])) return "?";
    return kNames[state];
}

ServerLimits limitsForCapabilities(uint32_t flags) {
    // Each limit keeps its default until its own bit lifts it: flags 0x41 raise itemIndexMax and
    // mapMax to 65535, moneyMax stays 2147483647.
    ServerLimits limits;
    if (hasCapability(flags, Capability::WideItem)) limits.itemIndexMax = 65535;
    if (hasCapability(flags, Capability::WideZen)) limits.moneyMax = std::numeric_limits<int64_t>::max();
    if (hasCapability(flags, Capability::WideStats)) limits.statMax = std::numeric_limits<uint32_t>::max();
    if (hasCapability(flags, Capability::WideMap)) limits.mapMax = 65535;
    if ((flags & kCapabilityFifthLimit) != 0) limits.fifthMax = 65535;
    return limits;
}

}  // namespace ovira
