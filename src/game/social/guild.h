// The hero's guild and alliance as the game keeps them: the member and
// alliance lists, the questions the guild windows show as popups, the
// values an answer acts on, and the small rules that turn guild results
// into texts. Alliance answers append to the list until the next member
// list; it keeps the last kAllianceEntriesKept entries.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "net/guild_lists.h"

namespace ovira::client {

// Guild ranks as the server sends them.
inline constexpr GuildStatus kGuildMaster = 0x80;
inline constexpr GuildStatus kGuildAssistant = 0x40;
inline constexpr GuildStatus kGuildCommander = 0x20;
inline constexpr GuildStatus kGuildMember = 0x00;
inline constexpr GuildStatus kNoGuild = 0xFF;

// What a guild question's answer acts on, taken when it is asked and kept
// with the question until its answer: an offer or request that comes
// while the box is open, or a member list that moves the rows, changes
// nobody the answer names.
struct GuildAsked {
    uint16_t sender = 0;   // the offer's or the relation request's sender
    uint8_t relation = 0;  // 1 alliance, 2 hostility
    uint8_t request = 0;   // 1 join or declare, 2 leave or end
    // The member a removal or rank removal names, or the guild an alliance
    // removal names, as the request carries it.
    std::string name;

    friend bool operator==(const GuildAsked&, const GuildAsked&) = default;
};

// A question or message for the guild popups: popup kind 4 asks yes or no,
// 1 only tells. Kinds: 1 guild offer, 2 alliance or hostility request, 3
// dissolving, 4 kick, 5 alliance leader's refusal, 6 rank removal, 7
// alliance removal.
struct GuildQuestion {
    int32_t kind = 0;
    std::vector<std::string> lines;
    int32_t popupKind = 4;
    GuildAsked asked;

    friend bool operator==(const GuildQuestion&, const GuildQuestion&) = default;
};

// The private-ID popup whose answer removes a member (or the hero); the
// box carries the member's name (PopupRequest::name).
inline constexpr int32_t kBoxGuildPrivateId = 125;
// The question box of a guild offer answered through Game::modalAnswer.
inline constexpr int32_t kBoxGuildOffer = 118;

inline constexpr size_t kAllianceEntriesKept = 255;

// One opening of the guild window as the game keeps it: whether the
// alliance list was asked for, or came, since it was last emptied. Whoever
// wants the list asks through Game::allianceListRequest, which asks once;
// a member list or an alliance removal, which empty the list, let the next
// asking go out again. Starts afresh at the window's opening and ends at its
// close (Game::guildWindowOpened, Game::guildWindowClosed), and with the
// world: a reopened window's first look at the alliance asks again, the
// opening's member list emptying whatever list came before.
struct GuildOpening {
    bool allianceAsked = false;
};

// The guild as one world shows it: its lists, the questions its popups ask
// and the member picked for a rank change. It lives in the world record
// (GameWorldLife::guild): the next world's guild is told afresh.
struct GuildState {
    // The member picked for a rank change, for the rank popup's answer.
    uint8_t pickedRank = 0;
    std::string pickedName;
    int32_t memberCount = 0;
    int32_t score = 0;
    std::string hostileGuild;
    std::vector<GuildMember> members;
    std::vector<UnionEntry> alliance;
    GuildOpening opening;
    std::vector<GuildQuestion> questions;
};

// What outlives the world: counters the guild windows compare with their own
// copies, which keep rising (a counter that started over would match a
// copy), and the interface's popup-open flag, copied every frame.
struct GuildCounters {
    bool popupBusy = false;
    int32_t memberLists = 0;
    int32_t listChanges = 0;
    int32_t left = 0;
    int32_t created = 0;
    int32_t masterQuestions = 0;
    int32_t notices = 0;  // guild notices received
};

// The colour of a mark pixel: the low 4 bits index the palette, 0 is clear.
uint32_t guildMarkPixel(int32_t index);
// Whether a figure's cape shows its guild's mark: a visible player of a
// guild outside the labyrinth maps (18 to 23), whose mark is known or who
// belongs to the unregistered guild 1999; never when hidden.
bool capeShowsGuildMark(int32_t map, int32_t guild, bool isPlayer, float opacity, bool known, bool hidden);

}  // namespace ovira::client

namespace ovira::rules {

// Text numbers of guild results; -1 where a result has no text.
int32_t guildJoinResultText(int32_t result);
int32_t guildLeaveResultText(int32_t result);
int32_t guildCreateResultText(int32_t result);
int32_t guildAssignResultText(int32_t kind, int32_t result);
int32_t guildRelationResultText(int32_t relation, int32_t request, int32_t result);
// The three texts of an alliance or hostility request; empty for an
// unknown relation.
std::vector<int32_t> guildRelationRequestTexts(int32_t relation, int32_t request);
// The fallback of a rank or relation text; empty when it has none.
std::string guildTextFallback(int32_t id);
// The fallback of any guild text: the questions, the join, leave and
// creation results, then the rank and relation texts.
std::string guildMessageFallback(int32_t id);
// Which of the guild window's three tabs lies under the point, or -1.
int32_t guildTabAt(int32_t windowX, int32_t x, int32_t y);

}  // namespace ovira::rules
