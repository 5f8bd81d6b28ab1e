/*
 * Checks an account answer's length and fixed head, then copies out its last two bytes; a refused
 * frame leaves out untouched.
 */
#include "net/account_answer.h"

namespace ovira::proto {

bool readAccountResult(const std::vector<uint8_t>& frame, AccountResult& out) {
    if (frame.size() != 7) return false;
    if (frame[0] != 0xC1 || frame[1] != 0x07 || frame[2] != 0xF4 || frame[3] != 0x30 || frame[4] != 0x01)
        return false;
    out.op = frame[5];
    out.result = frame[6];
    return true;
}

}  // namespace ovira::proto
