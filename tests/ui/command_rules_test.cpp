// The command window's rules on their own: which row a point hits, which
// commands the chosen player allows and why not, and what each command asks
// for once it reaches him.
#include "ui/command_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ovira::client;

// A hero of level 50 on tile (100, 100) in no guild, and a live player
// "Bia" (id 7) two tiles away on both axes, also in no guild.
CommandContext baseContext() {
    // Fields left unset keep the defaults of CommandContext, and several rows lean on them: the
    // alliance row that changes only the two guild statuses expects state 1, so noAlliance must
    // start out true.
    CommandContext c;
    c.hero.id = 1;
    c.hero.alive = true;
    c.hero.isPlayer = true;
    c.hero.isHero = true;
    c.hero.tileX = 100;
    c.hero.tileY = 100;
    c.hero.name = "Heroi";
    c.hasTarget = true;
    c.target.id = 7;
    c.target.alive = true;
    c.target.isPlayer = true;
    // The target stands exactly at the limit of reach: |102 - 100| = 2 and |98 - 100| = 2. Moving
    // either coordinate one tile further, to x 103 or y 97, puts it out of reach, which the tests
    // below use.
    c.target.tileX = 102;
    c.target.tileY = 98;
    c.target.name = "Bia";
    // High enough for a trade, which needs level 6, so that rule refuses only the rows that lower
    // the level themselves.
    c.level = 50;
    c.inWorld = true;
    return c;
}

// Only the name matters here: the party rows mark who is a member with "Heroi" and "Bia", so these
// must stay equal to the names set in baseContext().
PartyMember member(const std::string& name) {
    PartyMember m;
    m.name = name;
    return m;
}

// The fallback itself: the game has no text table here.
std::string fallbackOnly(int, const std::string& fallback) { return fallback; }

TEST(CommandRules, RowsAnswerInsideTheirOpenHitBand) {
    struct Case {
        float x, y;
        int row;
    };
    // Values just inside an edge (100.5, 495.5, 602.9) sit beside the edges themselves, so turning
    // a strict comparison into an inclusive one fails here. A point in no row answers 0.
    const Case cases[] = {
        {500, 82, 1},     {500, 100.5f, 1}, {500, 81, 0},   {500, 101, 0},  // row 1 spans 81..101, open
        {495, 90, 0},     {495.5f, 90, 1},  {602.9f, 90, 1}, {603, 90, 0},  // 495..603, open
        {550, 110, 2},    {550, 370, 11},   {550, 381, 0},  {550, 60, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(commandRowAt(c.x, c.y, 450, 0), c.row) << c.x << "," << c.y;
    }
    // The text numbers do not run in step with the rows: row 1 gives 943 and row 11 gives 949, not
    // 953, so the number can't be worked out as an offset. Row 12 is past the last row and has no
    // text.
    EXPECT_EQ(commandLabelText(1), 943);
    EXPECT_EQ(commandLabelText(11), 949);
    EXPECT_EQ(commandLabelText(12), 0);
}

TEST(CommandRules, AvailabilityFollowsReachPartyAndGuilds) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table can't capture anything; whatever a
        // row needs must be set through the context it receives.
        void (*change)(CommandContext&);
        int command;
        // 1 means allowed and 0 refused. 254 says the hero leads no guild, 255 that the target
        // leads none.
        int state;
        // Reach is answered apart from the state: a target three tiles away still has state 1 with
        // reach 0, while a stranger who can't be followed has state 0 with reach 1.
        int reach;
    };
    // The rows also pin the order of the guild checks. With neither side a master, command 6 gives
    // 254 and not 255, so the hero is judged before the target. For command 5 a hero already in a
    // guild gives 0 even though the target leads none, which alone would give 255.
    const Case cases[] = {
        {"two tiles away is in reach", [](CommandContext&) {}, 1, 1, 1},
        {"three tiles away is not", [](CommandContext& c) { c.target.tileX = 103; }, 1, 1, 0},
        {"a dead target is not", [](CommandContext& c) { c.target.alive = false; }, 1, 1, 0},
        {"a stranger may be invited", [](CommandContext&) {}, 3, 1, 1},
        {"a stranger may not be followed", [](CommandContext&) {}, 10, 0, 1},
        {"a member is not invited again",
         [](CommandContext& c) { c.party = {member("Heroi"), member("Bia")}; }, 3, 0, 1},
        {"a member may be followed",
         [](CommandContext& c) { c.party = {member("Heroi"), member("Bia")}; }, 10, 1, 1},
        {"the hero in a guild joins none", [](CommandContext& c) { c.hero.guildIndex = 4; c.hero.guildStatus = 0; },
         5, 0, 1},
        {"a target leading no guild takes nobody", [](CommandContext&) {}, 5, 255, 1},
        {"a guild master takes members",
         [](CommandContext& c) { c.target.guildIndex = 9; c.target.guildStatus = 0x80; }, 5, 1, 1},
        {"a hero who leads no guild makes no alliance", [](CommandContext&) {}, 6, 254, 1},
        {"nor hostility", [](CommandContext&) {}, 7, 254, 1},
        {"nor ends one", [](CommandContext&) {}, 8, 254, 1},
        {"two masters without alliances ally",
         [](CommandContext& c) {
             // Both sides need status 0x80: with the hero's alone the answer is 255, with neither
             // it is 254.
             c.hero.guildStatus = 0x80;
             c.target.guildStatus = 0x80;
         },
         6, 1, 1},
        {"a guild already allied does not",
         [](CommandContext& c) {
             c.hero.guildStatus = 0x80;
             c.target.guildStatus = 0x80;
             // The one difference from the row before, so the fall from 1 to 0 comes from this
             // flag alone.
             c.noAlliance = false;
         },
         6, 0, 1},
        {"a master facing a plain member", [](CommandContext& c) { c.hero.guildStatus = 0x80; }, 6, 255, 1},
        {"hostility with a plain member", [](CommandContext& c) { c.hero.guildStatus = 0x80; }, 7, 255, 1},
        {"hostility between masters",
         [](CommandContext& c) {
             c.hero.guildStatus = 0x80;
             c.target.guildStatus = 0x80;
         },
         8, 1, 1},
    };
    for (const Case& c : cases) {
        // Built anew for each row, so a change made by one row can't reach the next.
        CommandContext context = baseContext();
        c.change(context);
        const CommandAvailability bytes = commandAvailability(c.command, context);
        // The result is indexed by command number, with one further entry, kCommandReachByte, for
        // the reach.
        EXPECT_EQ(bytes[static_cast<size_t>(c.command)], c.state) << c.name;
        EXPECT_EQ(bytes[kCommandReachByte], c.reach) << c.name;
    }
    // No chosen command, or nobody chosen: everything offered, nothing in reach.
    CommandContext nobody = baseContext();
    // The target's data stays in place, alive and two tiles away, so reach 0 must come from this
    // flag. Command 10 shows that the party rule is skipped too: it would give 0 for a stranger
    // but gives 1 here.
    nobody.hasTarget = false;
    const CommandAvailability none = commandAvailability(3, nobody);
    EXPECT_EQ(none[3], 1);
    EXPECT_EQ(none[10], 1);
    EXPECT_EQ(none[kCommandReachByte], 0);
}

TEST(CommandRules, RefusalTextsByState) {
    struct Case {
        int command;
        int state;
        int text;
    };
    // Text 0 means there is nothing to say: for an allowed command (3 in state 1), for a refused
    // trade (1 in state 0) and for no command at all, where -1 wins even over state 255. In the
    // row for command 5 the 255 is a text number, not a state.
    const Case cases[] = {
        {6, 255, 507}, {7, 254, 1320}, {3, 1, 0},  {3, 0, 257},  {5, 0, 255},
        {6, 0, 1313},  {10, 0, 937},   {1, 0, 0},  {-1, 255, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(commandRefusalText(c.command, static_cast<uint8_t>(c.state)), c.text) << c.command << "/" << c.state;
    }
}

TEST(CommandRules, EffectsOfEachCommand) {
    struct Case {
        const char* name;
        int command;
        void (*change)(CommandContext&);
        // False does not mean that something was asked for. Trading while the own shop is open,
        // and following a stranger, are both handled without a refusal, a target or a line.
        bool refused;
        // True in every trade row of the table, whatever its outcome, and false in the others.
        bool closesWindow;
        // Each is the id of the player to ask, 7 for Bia, or -1 for no request. A row sets at most
        // one of them, so a command that also fills another's target fails.
        int tradeTarget, partyTarget, guildTarget, relationTarget, followTarget, duelTarget;
        // Ending a duel is a flag of its own, and duelTarget stays -1 with it.
        bool duelEnd;
        std::vector<EffectLine> lines;
    };
    const auto none = [](CommandContext&) {};
    // The accented letters are written as their UTF-8 bytes, such as C3 AA for the e with
    // circumflex. One literal is split before its last "a" because a hex escape takes in every hex
    // digit that follows it, and that "a" is one.
    const Case cases[] = {
        {"trade", 1, none, false, true, 7, -1, -1, -1, -1, -1, false,
         {{"Voc\xC3\xAA convidou Bia para uma troca", 1}}},
        // A refused trade closes the window as an asked one does.
        {"trade below level 6", 1, [](CommandContext& c) { c.level = 5; }, true, true, -1, -1, -1, -1, -1, -1, false,
         {{"Voc\xC3\xAA s\xC3\xB3 pode trocar depois de atingir o n\xC3\xADvel 6.", 1}}},
        {"trade at level 6", 1, [](CommandContext& c) { c.level = 6; }, false, true, 7, -1, -1, -1, -1, -1, false,
         {{"Voc\xC3\xAA convidou Bia para uma troca", 1}}},
        {"trade at level 7", 1, [](CommandContext& c) { c.level = 7; }, false, true, 7, -1, -1, -1, -1, -1, false,
         {{"Voc\xC3\xAA convidou Bia para uma troca", 1}}},
        {"trade with a player selling in his shop", 1, [](CommandContext& c) { c.target.busy = true; }, true, true,
         -1, -1, -1, -1, -1, -1, false, {{"Voc\xC3\xAA n\xC3\xA3o pode trocar agora", 2}}},
        {"trade while the own shop is open", 1, [](CommandContext& c) { c.openWindows = 0x800; }, false, true, -1, -1,
         -1, -1, -1, -1, false, {}},
        {"party", 3, none, false, false, -1, 7, -1, -1, -1, -1, false,
         {{"Voc\xC3\xAA convidou Bia para entrar no seu grupo", 1}}},
        {"party while in another's party", 3,
         [](CommandContext& c) { c.party = {member("Chefe"), member("Heroi")}; }, true, false, -1, -1, -1, -1, -1, -1,
         false, {{"Voc\xC3\xAA j\xC3\xA1 est\xC3\xA1 em uma party", 1}}},
        {"guild join", 5, [](CommandContext& c) { c.target.guildIndex = 2; c.target.guildStatus = 0x80; }, false,
         false, -1, -1, 7, -1, -1, -1, false,
         {{"Voc\xC3\xAA enviou um pedido a Bia para entrar na sua guilda", 1}}},
        {"alliance", 6,
         [](CommandContext& c) {
             c.hero.guildStatus = 0x80;
             c.target.guildStatus = 0x80;
         },
         false, false, -1, -1, -1, 7, -1, -1, false, {{"Pedido a Bia para formar alian\xC3\xA7" "a", 1}}},
        {"follow a member", 10, [](CommandContext& c) { c.party = {member("Heroi"), member("Bia")}; }, false, false,
         -1, -1, -1, -1, 7, -1, false, {}},
        {"duel", 11, none, false, false, -1, -1, -1, -1, -1, 7, false, {}},
        {"duel with the partner ends it", 11,
         [](CommandContext& c) {
             // The partner is recognised by name: "Bia" equals the target's name, so the command
             // ends the duel, while "Outro" in the next row leads to a refusal.
             c.inDuel = true;
             c.duelPartner = "Bia";
         },
         false, false, -1, -1, -1, -1, -1, -1, true, {}},
        {"duel while in another duel", 11,
         [](CommandContext& c) {
             c.inDuel = true;
             c.duelPartner = "Outro";
         },
         true, false, -1, -1, -1, -1, -1, -1, false,
         {{"Voc\xC3\xAA n\xC3\xA3o pode desafiar, pois ele j\xC3\xA1 est\xC3\xA1 em um duelo", 2}}},
        {"a command not offered does nothing", 10, none, false, false, -1, -1, -1, -1, -1, -1, false, {}},
    };
    for (const Case& c : cases) {
        CommandContext context = baseContext();
        c.change(context);
        // fallbackOnly ignores the text number, so the expected lines are the built-in texts with
        // the target's name filled in.
        const CommandEffects fx = buildCommandEffects(c.command, context, fallbackOnly);
        // Holds for refused rows as well: handled says that the command was dealt with, not that
        // it was granted.
        EXPECT_TRUE(fx.handled) << c.name;
        EXPECT_EQ(fx.refused, c.refused) << c.name;
        EXPECT_EQ(fx.closesWindow, c.closesWindow) << c.name;
        EXPECT_EQ(fx.tradeTarget, c.tradeTarget) << c.name;
        EXPECT_EQ(fx.partyTarget, c.partyTarget) << c.name;
        EXPECT_EQ(fx.guildJoinTarget, c.guildTarget) << c.name;
        EXPECT_EQ(fx.relationTarget, c.relationTarget) << c.name;
        EXPECT_EQ(fx.followTarget, c.followTarget) << c.name;
        EXPECT_EQ(fx.duelTarget, c.duelTarget) << c.name;
        EXPECT_EQ(fx.duelEnd, c.duelEnd) << c.name;
        // Compares the whole list, so an extra, missing or reordered line fails too.
        EXPECT_EQ(fx.lines, c.lines) << c.name;
    }

    // The shop list and the whisper carry the target's name.
    const CommandEffects shop = buildCommandEffects(2, baseContext(), fallbackOnly);
    EXPECT_EQ(shop.shopViewTarget, 7);
    EXPECT_EQ(shop.shopViewName, "Bia");
    EXPECT_TRUE(shop.closesWindow);
    const CommandEffects whisper = buildCommandEffects(4, baseContext(), fallbackOnly);
    EXPECT_TRUE(whisper.whisper);
    EXPECT_EQ(whisper.whisperName, "Bia");
    EXPECT_FALSE(whisper.closesWindow);

    // Out of reach nothing is handled.
    CommandContext far = baseContext();
    // Now |97 - 100| = 3 while x is still 2 away: one axis too far is enough.
    far.target.tileY = 97;
    const CommandEffects outOfReach = buildCommandEffects(1, far, fallbackOnly);
    EXPECT_FALSE(outOfReach.handled);
    EXPECT_EQ(outOfReach.tradeTarget, -1);
    // The player gets no message either, unlike with a refusal.
    EXPECT_TRUE(outOfReach.lines.empty());
}

}  // namespace
