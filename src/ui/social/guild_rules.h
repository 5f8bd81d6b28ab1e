// The guild windows' small rules: the rank names and row tints, the member
// limit the master sees, where a point lies on the mark canvas and its
// palette, the pages of the creation window, the check of a new guild's name
// and mark, and the places of the guild window's list boxes. Nothing here
// draws.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/widgets/list_box.h"

namespace ovira::client {

// A guild window's list box: left edge, bottom edge, width and height in
// virtual units, and the rows that show.
lbox::Box guildListBox(int x, int bottom, int width, int height, int rows);

// The creation window's pages: 0 the question, the flow's own page (1 the
// name and the mark while a guild is being created, flow 1), 3 the
// confirmation; flow 0 before one is chosen.
struct GuildCreateStep {
    int32_t flow = 0;
    int32_t page = 0;

    friend bool operator==(const GuildCreateStep&, const GuildCreateStep&) = default;
};

// The longest guild name the creation window takes, in bytes.
inline constexpr size_t kGuildNameBytes = 8;

// The rank name's text number of a guild status byte; 0 for an ordinary
// member.
int guildRankTextId(uint8_t status);
// The tint of a member row by status; 0 none.
uint32_t guildRankColor(uint8_t status);
// How many members the guild master may lead: a tenth of the level, and for
// the commanding class also a tenth of the command, at most 80.
int guildMemberLimit(int level, int command, bool commandingClass);

// The mark cell under a point of the creation window laid out from
// (originX, originY), -1 off the canvas; the palette entry likewise.
int guildMarkCellAt(int originX, int originY, int x, int y);
int guildPaletteCellAt(int originX, int originY, int x, int y);

// Next and back between the creation pages; a pair in no known flow stays.
void guildWizardNext(GuildCreateStep& step);
void guildWizardBack(GuildCreateStep& step);

// The message code that refuses a new guild's name or mark, 0 when both
// pass: 114 a forbidden name, 122 a refused character, 121 fewer than 4
// bytes, 126 an empty mark, in that order.
int guildCreateRefusal(bool nameRejected, bool charactersInvalid, std::string_view name,
                       const std::array<uint8_t, 64>& mark);
// True when no cell of the mark is painted.
bool guildMarkEmpty(const std::array<uint8_t, 64>& mark);

}  // namespace ovira::client
