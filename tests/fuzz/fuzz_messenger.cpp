// A stream of game-server and chat-room frames, letter readings, events and
// keys through one messenger. Every frame is read as untrusted; after each
// operation the window bookkeeping must still name only open windows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/social/messenger/messenger.h"

namespace {

using ovira::client::Messenger;
using ovira::client::MessengerEffects;
using ovira::client::MessengerInput;

// Drives one messenger through the whole input, so that later operations meet the windows and
// letters earlier ones left behind. Each operation is a selector byte, a length byte and a body;
// the selector picks the handler and, for some, small arguments too. checkWindows then aborts at
// the first broken rule.
std::string fuzzTexts(int number) {
    // Placeholders in odd places, as a text table might have them.
    return number % 2 ? "%d %s %d" : "x";
}

void checkWindows(const Messenger& m) {
    if (m.order.size() != m.windows.size()) std::abort();
    for (int32_t id : m.order) {
        // With equal sizes, finding each id open and listed exactly once means that order leaves
        // out no open window.
        if (!m.window(id) || std::count(m.order.begin(), m.order.end(), id) != 1) std::abort();
    }
    for (int32_t id : m.chatWindows) {
        if (!m.window(id)) std::abort();
    }
    for (int32_t id : m.questionWindows) {
        if (!m.window(id)) std::abort();
    }
    for (const auto& tab : m.openWindows) {
        if (!m.window(tab.window)) std::abort();
    }
    if (m.friendBook != 0 && !m.window(m.friendBook)) std::abort();
    for (const auto& [id, w] : m.windows) {
        if (w.title.size() > 4096 || w.lines.size() > 100000) std::abort();
        // The cast keeps the comparison signed, so a negative index passes, and it is the only
        // kind that passes with an empty list.
        if (w.inviteeIndex >= static_cast<int32_t>(w.invitees.size())) std::abort();
    }
    for (const auto& [number, bytes] : m.letterCache) {
        if (bytes.size() > 1024) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Messenger m;
    m.heroLevel = 40;
    m.ownName = "Eu";
    MessengerEffects fx;
    m.toggleFriendBook(fx, 390, 262);
    m.openWindow(1, 100, 100, "sala", fx);

    size_t pos = 0;
    while (pos + 2 <= size) {
        const uint8_t op = data[pos];
        // The loop condition keeps this subtraction from wrapping; a length beyond the input is
        // cut to the bytes left.
        const size_t length = std::min<size_t>(data[pos + 1], size - pos - 2);
        const std::vector<uint8_t> frame(data + pos + 2, data + pos + 2 + length);
        pos += 2 + length;
        MessengerEffects out;
        switch (op % 9) {
        case 0: m.friendPacket(frame, fuzzTexts, out); break;
        case 1: m.letterPacket(frame, fuzzTexts, out); break;
        case 2: m.roomAnswer(frame, fuzzTexts, out); break;
        case 3: m.roomNotice(frame, fuzzTexts); break;
        // The quotient varies the argument independently of the case: selector 22 gives case 4 and
        // argument 2.
        case 4: m.roomMessage(op / 9 % 8, frame, fuzzTexts, out); break;
        case 5: m.readLetter(frame.empty() ? 0 : frame[0], fuzzTexts, out); break;
        case 6: {
            MessengerInput keys;
            // These bits overlap the case choice: selector 24 is case 6 with escape set, selector
            // 6 has no key set.
            keys.escape = op & 0x10;
            keys.cycleRooms = op & 0x20;
            keys.minimiseAll = op & 0x40;
            m.step(keys, out);
            break;
        }
        case 7: m.pushEvent(1 + op / 9 % 5, frame.empty() ? 0 : frame[0] % 16); break;
        case 8:
            m.toggleFriendBook(out, frame.empty() ? -1 : frame[0], 262);
            if (!frame.empty()) m.selectInvitee(frame[0] % 16, frame.size());
            break;
        }
        checkWindows(m);
    }
    MessengerEffects last;
    m.step({}, last);
    checkWindows(m);
    // The bookkeeping must still hold after shutdown, not just between operations.
    m.shutdown();
    checkWindows(m);
    return 0;
}
