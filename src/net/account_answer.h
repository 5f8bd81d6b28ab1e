// The connect server's answer to an account check or creation: exactly
// C1 07 F4 30 01, then the operation and the result byte.
#pragma once

#include <cstdint>
#include <vector>

namespace ovira::proto {

struct AccountResult {
    uint8_t op = 0;
    int result = -1;

    friend bool operator==(const AccountResult&, const AccountResult&) = default;
};

// True with out filled only for the exact seven-byte answer.
bool readAccountResult(const std::vector<uint8_t>& frame, AccountResult& out);

}  // namespace ovira::proto
