// The messenger and party state that the game object holds for the social
// windows: the messenger (messenger/messenger.h), its HUD button, the party list and
// the chat macros' count. The chat logs are in chat_log.h, the notices in
// notices.h and the speech bubbles in bubbles.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/social/messenger/messenger.h"

namespace ovira::client {


// One piece of the messenger's button on the HUD: which picture (1613 the
// letter, 1614 the friend, any other the plain button), where it goes in
// 640x480 units, and the part of the picture it shows, in picture pixels.
struct HudButtonPiece {
    int32_t iconId = 0;
    float x = 0, y = 0, width = 0, height = 0;
    float u = 0, v = 0, uSize = 0, vSize = 0;
};

struct PartyMember {
    std::string name;
    // The member's actor in view; -1 none, -3 the hero's own entry while no
    // actor stands for it.
    int32_t id = -1;
    uint32_t flags = 0;  // that actor's state flags
};

struct PartyList {
    std::vector<PartyMember> members;
};

inline constexpr size_t kChatMacros = 10;

}  // namespace ovira::client
