/*
 * Answers the guild windows' questions from the arguments alone and keeps no state between calls.
 * The cell lookups turn a point into an index counted row by row, eight to a row. The two wizard
 * functions change the caller's step in place, and the refusal check folds the caller's name tests
 * and the mark into one code.
 */
#include "ui/social/guild_rules.h"

#include <algorithm>

#include "game/social/guild.h"

namespace ovira::client {

namespace {

constexpr int kShortestGuildName = 4;

}  // namespace

lbox::Box guildListBox(int x, int bottom, int width, int height, int rows) {
    lbox::Box box;
    box.x = x;
    box.bottom = bottom;
    box.width = width;
    box.height = height;
    box.visible = rows;
    return box;
}

int guildRankTextId(uint8_t status) {
    switch (status) {
        case kGuildMaster: return 1300;
        case kGuildAssistant: return 1301;
        case kGuildCommander: return 1302;
        default: return 0;
    }
}

uint32_t guildRankColor(uint8_t status) {
    switch (status) {
        case kGuildMaster: return 0x7F3264FFu;
        case kGuildAssistant: return 0x7F5096FFu;
        case kGuildCommander: return 0x7F64C8FFu;
        default: return 0;
    }
}

// Integer division drops the remainder: level 155 with command 238 gives 15 + 23 = 38, or 15
// without the commanding class.
int guildMemberLimit(int level, int command, bool commandingClass) {
    if (!commandingClass) return level / 10;
    return std::min(level / 10 + command / 10, 80);
}

// With the origin at 450, 0, point 530, 115 gives u 30 and v 15, so 2 + 8 = cell 10.
int guildMarkCellAt(int originX, int originY, int x, int y) {
    const int u = x - originX - 50, v = y - originY - 100;
    if (u < 0 || u >= 120 || v < 0 || v >= 120) return -1;
    return u / 15 + 8 * (v / 15);
}

int guildPaletteCellAt(int originX, int originY, int x, int y) {
    const int u = x - originX - 15, v = y - originY - 260;
    if (u < 0 || u >= 160 || v < 0 || v >= 40) return -1;
    return u / 20 + 8 * (v / 20);
}

void guildWizardNext(GuildCreateStep& step) {
    if (step.flow != 1 && step.flow != 2) return;
    if (step.page == 0) {
        step.page = step.flow;
    } else if (step.page == step.flow) {
        step.page = 3;
    }
}

// From the flow's own page the whole step is reset, flow included, so a flow must be chosen again.
void guildWizardBack(GuildCreateStep& step) {
    if (step.flow != 1 && step.flow != 2) return;
    if (step.page == 3) {
        step.page = step.flow;
    } else if (step.page == step.flow) {
        step = GuildCreateStep{};
    }
}

bool guildMarkEmpty(const std::array<uint8_t, 64>& mark) {
    return std::all_of(mark.begin(), mark.end(), [](uint8_t cell) { return cell == 0; });
}

int guildCreateRefusal(bool nameRejected, bool charactersInvalid, std::string_view name,
                       const std::array<uint8_t, 64>& mark) {
    if (nameRejected) return 114;
    if (charactersInvalid) return 122;
    // Counts bytes, so a character stored in two bytes counts twice.
    if (name.size() < kShortestGuildName) return 121;
    return guildMarkEmpty(mark) ? 126 : 0;
}

}  // namespace ovira::client
