// The messenger and party state that the game object holds for the social
// windows: the messenger (messenger/messenger.h), its HUD button, the party list and
// the chat macros' count. The chat logs are in chat_log.h, the notices in
// notices.h and the speech bubbles in bubbles.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/social/messenger/messenger.h"

namespace ovira::client {

// One member of the hero's party as the server lists it.
struct PartyMember {
    std::string name;    // up to 10 bytes from the wire
    int32_t number = 0;  // the member's number in the party; the kick sends it back
    int32_t map = 0;
    int32_t x = 0, y = 0;
    int32_t life = 0, maxLife = 0;
    int32_t lifeLevel = 0;  // tenths of life left, 0..10
    // The member's actor id when in the hero's view; -1 out of view, -3 the
    // hero himself, -2 only while matchView runs.
    int32_t viewId = -1;
    int32_t viewValue = 0;
};

// One actor in the hero's view, as the party refresh hands it over.
struct PartyViewEntry {
    int32_t id = 0;
    std::string name;
    int32_t value = 0;
};

// The hero's party. The member vector never shrinks: only the first count
// entries are valid, and count 0 means no party.
struct PartyList {
    std::vector<PartyMember> members;
    int32_t count = 0;

    // The members of the party now: the first count entries. Everything
    // that asks "is the hero in a party, and with whom" reads these.
    std::span<const PartyMember> valid() const {
        const auto n = static_cast<size_t>(std::clamp<int32_t>(count, 0, static_cast<int32_t>(members.size())));
        return {members.data(), n};
    }
    int32_t size() const { return static_cast<int32_t>(valid().size()); }

    // The member list packet (0x42), given the bytes after the head.
    void readList(const uint8_t* data, size_t size);
    // The health level packet (0x44), given the bytes after the head.
    void readLife(const uint8_t* data, size_t size);
    void matchView(const std::vector<PartyViewEntry>& view, const std::string& heroName);
    // The in-view member whose party bar holds the point, for a party skill;
    // -1 when none or when the hero's class and skill cannot target one.
    int32_t memberAt(int32_t x, int32_t y, int32_t right, int32_t classBits, int32_t skill, bool busy) const;
};

// Whether the hero (by name) may kick the member at index: the leader kicks
// anyone, every other member only himself.
bool nameEquals(const PartyList& list, int32_t index, const std::string& name);
// The game text that names a member's map in the party window.
int32_t partyMapText(int32_t map);
// "HP : " and the life level as tens of percent.
std::string partyLifeText(int32_t lifeLevel);

// The pending invitation another player sent the hero: kind 119 party, 120
// trade, 127 guild war or soccer, 0 none; id -1 when it carries none.
struct Invitation {
    int32_t kind = 0;
    std::string name;
    int32_t id = -1;
    bool soccer = false;
};

inline constexpr int32_t kBoxPartyInvite = 119;
inline constexpr int32_t kBoxTradeInvite = 120;
inline constexpr int32_t kBoxGuildChallenge = 127;

// The duel request box's buttons in virtual 640x480 coordinates, bounds
// included: OK drawn at (237, 250), Cancel at (332, 250), both 70 x 21.
bool overDuelOk(float x, float y);
bool overDuelCancel(float x, float y);
// The duel request box's regions in virtual 640x480 coordinates: 0
// outside, 2 the yes button, 3 the no button, 1 elsewhere inside.
int32_t duelBoxHit(int32_t x, int32_t y);

struct PartyRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PartyRect&) const = default;
};
PartyRect partyCloseRect(int32_t windowX);
PartyRect partyKickRect(int32_t windowX, int32_t index);
bool partyBarHit(int32_t barX, int32_t barY, int32_t px, int32_t py);
bool partyMarkHit(int32_t markX, int32_t markY, int32_t px, int32_t py);

inline constexpr size_t kChatMacros = 10;

}  // namespace ovira::client
