// The bubble slots over actors' heads: what a received chat text is, slot
// reuse, durations, the two-line split, the per-step countdown, the guild
// lines and the head heights.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/bubbles.h"

namespace ovira {
namespace {

using client::BubbleSlot;
using client::BubbleSlots;
namespace bubble = client::bubble;

// Drives the speech bubble functions one call at a time, on plain slots and with no drawing. Tests
// that need a bubble start from a fresh set, fill slots through show and let time pass through
// tick, whose callback says whether an actor is still in view. A slot ties an actor id to a name
// timer and two text lines with their own timers, and the tests read those fields straight after
// each call. Chat classification, text splitting, guild titles and head heights keep no state, so
// they are checked as plain input and output. One GuildLines value without texts is shared by the
// tests that are not about guilds.
const bubble::GuildLines kNoGuild{};

BubbleSlots freshSlots() { return BubbleSlots(client::kSpeechBubbles); }

// Finds a slot by its actor rather than by index. ADD_FAILURE marks the test as failed but does
// not stop it, so the function still has to return something: the static default slot keeps the
// returned reference valid after the call.
const BubbleSlot& slotOf(const BubbleSlots& slots, uint32_t actorId) {
    for (const BubbleSlot& s : slots) {
        if (s.actorId == actorId) return s;
    }
    static const BubbleSlot none;
    ADD_FAILURE() << "no slot for " << actorId;
    return none;
}

TEST(ClassifyChat, LeadingMarksPickTheLineKindAndTheBubble) {
    struct Case {
        const char* text;
        int32_t style, kind;
        const char* kept;
    };
    // The two-mark row matters because "@@aliados" also begins with a single "@"; testing for one
    // mark first would give kind 5 and keep "@aliados". The "@" marks are cut from the kept text,
    // while "~" and "#" stay in it. A mark with nothing behind it is still classified and leaves
    // an empty text.
    const Case cases[] = {
        {"~vendo espada", -1, 4, "~vendo espada"},
        {"@@aliados", -1, 6, "aliados"},
        {"@@", -1, 6, ""},
        {"@grupo", -1, 5, "grupo"},
        {"@", -1, 5, ""},
        {"#grito", 1, -1, "#grito"},
        {"bom dia", 0, 3, "bom dia"},
        {"", 0, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bubble::classifyChat(c.text), (bubble::ChatClass{c.style, c.kind, c.kept}));
    }
}

TEST(SplitText, FortyBytesWithoutBlanksSplitAtByte22NeverInsideACharacter) {
    const std::string plain(40, 'a');
    EXPECT_EQ(bubble::splitText(plain), std::make_pair(std::string(22, 'a'), std::string(18, 'a')));

    // Three-byte characters from byte 20: 22 falls inside the one at 20..22.
    std::string wide(20, 'a');
    for (int i = 0; i < 7; ++i) wide += "\xE2\x82\xAC";  // 41 bytes
    const auto [first, second] = bubble::splitText(wide);
    // The first line grows to take the whole character: 20 plain bytes plus 3 make 23, which
    // leaves six characters, or 18 bytes, for the second line.
    EXPECT_EQ(first.size(), 23u);
    // Joining the halves must give back the input, so the split may neither drop nor repeat a
    // byte.
    EXPECT_EQ(first + second, wide);

    // A blank two bytes before the middle starts the second line.
    const std::string spoken = "abcdefgh ijklmnopqrs";  // 20 bytes, blank at 8
    // The middle of 20 bytes is 10 and the blank sits at 8. The blank is not trimmed: the halves
    // are 8 and 12 bytes, and the second begins with it.
    EXPECT_EQ(bubble::splitText(spoken), std::make_pair(std::string("abcdefgh"), std::string(" ijklmnopqrs")));
}

TEST(BubbleShow, NameOnlyLastsLongerForANewSlotThanForTheActorsOwn) {
    BubbleSlots slots = freshSlots();
    const bubble::GuildLines guild{"<Aliados>", "[Lobos]", 1};
    ASSERT_TRUE(bubble::show(slots, "Ana", "", 7, 0, 4, guild));
    const BubbleSlot& s = slots[0];
    EXPECT_EQ(s.actorId, 7u);
    EXPECT_EQ(s.nameTimer, 100);
    EXPECT_EQ(s.name, "Ana");
    EXPECT_EQ(s.colourKind, 4);
    EXPECT_EQ(s.relationColour, 1);
    EXPECT_EQ(s.guildLine1, "<Aliados>");
    EXPECT_EQ(s.guildLine2, "[Lobos]");
    EXPECT_TRUE(s.visible());

    // Set by hand, because show takes no shop title; the next call has to clear it.
    slots[0].shopTitle = "Loja";
    ASSERT_TRUE(bubble::show(slots, "Ana", "", 7, 0, 4, kNoGuild));
    // The same actor id finds slot 0 again, and the timer is overwritten even though 100 steps
    // were left. It drops to 10 and does not keep the longer time.
    EXPECT_EQ(slots[0].nameTimer, 10);
    EXPECT_TRUE(slots[0].shopTitle.empty());
    EXPECT_TRUE(slots[0].guildLine1.empty());
}

TEST(BubbleShow, DurationsByMode) {
    struct Case {
        std::string text;
        int32_t mode;
        int32_t steps;
    };
    // Mode 0 counts the bytes of the whole text, before any split: 30 bytes give 2 x 30 + 160 =
    // 220, although a text that long is shown on two lines. The seconds in the remarks follow from
    // 40 ms a step, as 180 x 0.04 = 7.2.
    const Case cases[] = {
        {"0123456789", 0, 180},         // 2 x 10 + 160: 7.2 s
        {"#grito", 1, 1000},            // 40 s
        {"oi", 37, 37},                 // any other mode is the duration itself
        {std::string(30, 'x'), 0, 220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BubbleSlots slots = freshSlots();
        ASSERT_TRUE(bubble::show(slots, "Ana", c.text, 7, c.mode, 3, kNoGuild));
        EXPECT_EQ(slots[0].lowerTimer, c.steps);
        EXPECT_EQ(slots[0].nameTimer, 0);  // a text leaves the name timer alone
    }
}

TEST(BubbleShow, NineteenBytesOnOneLineTwentyOnTwo) {
    BubbleSlots slots = freshSlots();
    ASSERT_TRUE(bubble::show(slots, "Ana", std::string(19, 'a'), 7, 0, 3, kNoGuild));
    EXPECT_EQ(slots[0].lowerText, std::string(19, 'a'));
    EXPECT_TRUE(slots[0].upperText.empty());

    // Actor 7 still holds slot 0, so the second actor lands in slot 1. Both halves get the
    // duration of the full 20 bytes, 2 x 20 + 160 = 200, and so run out together.
    ASSERT_TRUE(bubble::show(slots, "Bia", "abcdefgh ijklmnopqrs", 8, 0, 3, kNoGuild));
    EXPECT_EQ(slots[1].upperText, "abcdefgh");
    EXPECT_EQ(slots[1].lowerText, " ijklmnopqrs");
    EXPECT_EQ(slots[1].upperTimer, 200);
    EXPECT_EQ(slots[1].lowerTimer, 200);
}

TEST(BubbleShow, ASecondShortLineMovesTheFirstUpWithItsRemainingTime) {
    BubbleSlots slots = freshSlots();
    ASSERT_TRUE(bubble::show(slots, "Ana", "oi", 7, 0, 3, kNoGuild));  // 164 steps
    // The callback answers true for every actor, so these ticks only count time down. Four of them
    // take the first line from 164 to 160, the value it must carry along when it moves up.
    for (int i = 0; i < 4; ++i) bubble::tick(slots, [](uint32_t, int32_t) { return true; });
    ASSERT_TRUE(bubble::show(slots, "Ana", "tudo bem", 7, 0, 3, kNoGuild));
    EXPECT_EQ(slots[0].upperText, "oi");
    EXPECT_EQ(slots[0].upperTimer, 160);
    EXPECT_EQ(slots[0].lowerText, "tudo bem");
    EXPECT_EQ(slots[0].lowerTimer, 176);
}

// The older line can outlive the newer one: the 19 bytes move up with 198 steps while "b" gets
// 162. After 162 ticks the lower timer is 0 and the upper one still has 36. Visibility ignores the
// upper timer, so the slot counts as free. If show did not clear that line, Ana's words would
// stand above Caio's.
TEST(BubbleShow, ANewActorDoesNotInheritTheOlderLineOfTheSlotsLastActor) {
    BubbleSlots slots = freshSlots();
    ASSERT_TRUE(bubble::show(slots, "Ana", std::string(19, 'a'), 7, 0, 3, kNoGuild));  // 198
    ASSERT_TRUE(bubble::show(slots, "Ana", "b", 7, 0, 3, kNoGuild));                   // 162
    for (int i = 0; i < 162; ++i) bubble::tick(slots, [](uint32_t, int32_t) { return true; });
    ASSERT_FALSE(slots[0].visible());
    ASSERT_GT(slots[0].upperTimer, 0);  // Ana's older line outlasts the newer one

    ASSERT_TRUE(bubble::show(slots, "Caio", "oi", 9, 0, 3, kNoGuild));
    EXPECT_EQ(slots[0].actorId, 9u);
    EXPECT_EQ(slots[0].lowerText, "oi");
    EXPECT_TRUE(slots[0].upperText.empty());
    EXPECT_EQ(slots[0].upperTimer, 0);
}

TEST(BubbleShow, SlotsAreReusedByActorThenFirstFreeAndRefusedWhenFull) {
    BubbleSlots slots = freshSlots();
    // Ids 1 to 100 fill the slots in order from index 0, so actor n sits at index n - 1. That is
    // why actor 50 is looked up at index 49 below.
    for (uint32_t id = 1; id <= 100; ++id) ASSERT_TRUE(bubble::show(slots, "n", "x", id, 0, 3, kNoGuild)) << id;
    EXPECT_FALSE(bubble::show(slots, "novo", "x", 101, 0, 3, kNoGuild));
    // Succeeds although no slot is free, because the search for the actor's own slot comes before
    // the search for a free one.
    EXPECT_TRUE(bubble::show(slots, "n", "de novo", 50, 0, 3, kNoGuild));
    EXPECT_EQ(slots[49].lowerText, "de novo");

    // Id 0 never matches a slot: each bubble without an actor takes a free one.
    BubbleSlots anonymous = freshSlots();
    ASSERT_TRUE(bubble::show(anonymous, "a", "um", 0, 0, 3, kNoGuild));
    ASSERT_TRUE(bubble::show(anonymous, "a", "dois", 0, 0, 3, kNoGuild));
    EXPECT_EQ(anonymous[0].lowerText, "um");
    EXPECT_EQ(anonymous[1].lowerText, "dois");

    // A slot whose timers ran out is free again, from the first index.
    for (int i = 0; i < 200; ++i) bubble::tick(slots, [](uint32_t, int32_t) { return true; });
    ASSERT_TRUE(bubble::show(slots, "novo", "x", 101, 0, 3, kNoGuild));
    EXPECT_EQ(slots[0].actorId, 101u);
}

TEST(BubbleTick, TimersRunDownAndAnActorOutOfViewLosesItsBubbleAtOnce) {
    BubbleSlots slots = freshSlots();
    ASSERT_TRUE(bubble::show(slots, "Ana", "", 7, 0, 3, kNoGuild));
    ASSERT_TRUE(bubble::show(slots, "Bia", "ola", 8, 0, 3, kNoGuild));
    std::set<uint32_t> inView{7, 8};
    // Captures the set by reference, so erasing an id later changes what the next tick sees.
    auto shown = [&](uint32_t id, int32_t) { return inView.count(id) > 0; };
    bubble::tick(slots, shown);
    EXPECT_EQ(slotOf(slots, 7).nameTimer, 99);
    EXPECT_EQ(slotOf(slots, 8).lowerTimer, 165);

    inView.erase(8);
    bubble::tick(slots, shown);
    // The lookup by actor 8 still succeeds: losing the bubble zeroes the timers but leaves the
    // actor id in the slot.
    EXPECT_FALSE(slotOf(slots, 8).visible());
    EXPECT_EQ(slotOf(slots, 8).lowerTimer, 0);
    EXPECT_EQ(slotOf(slots, 7).nameTimer, 98);
}

TEST(GuildTitleLines, AllianceRelationAndRankTitle) {
    struct Case {
        int32_t index;
        const char* alliance;
        uint8_t rank, relation, colour;
        const char* line1;
        const char* line2;
    };
    const Case cases[] = {
        {3, "Aliados", 0x80, 4, 1, "<Aliados> Mestre da Alian\xC3\xA7" "a", "[Lobos] Mestre da Guilda"},
        {3, "Aliados", 0x00, 4, 0, "<Aliados> Alian\xC3\xA7" "a", "[Lobos] Membro da Guilda"},
        {3, "Aliados", 0x80, 2, 2, "<Aliados> Mestre Hostil", "[Lobos] Mestre da Guilda"},
        {3, "Aliados", 0x20, 2, 0, "<Aliados> Hostil", "[Lobos] Comandante"},
        {3, "Aliados", 0x40, 8, 0, "<Aliados> Alian\xC3\xA7" "a Hostil", "[Lobos] Assistente do Mestre"},
        {3, "Aliados", 0x80, 1, 0, "<Aliados>", "[Lobos] Mestre da Guilda"},
        {3, "", 0x80, 4, 0, "", "[Lobos] Mestre da Guilda"},
        {3, "", 0x10, 0, 0, "", "[Lobos]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line1);
        const bubble::GuildLines got =
            bubble::guildTitleLines(c.index, c.alliance, "Lobos", c.rank, c.relation, c.colour, nullptr);
        EXPECT_EQ(got, (bubble::GuildLines{c.line1, c.line2, c.colour}));
    }
    // A negative index means no guild: names, rank and colour are all ignored and the result is a
    // default GuildLines.
    EXPECT_EQ(bubble::guildTitleLines(-1, "Aliados", "Lobos", 0x80, 4, 9, nullptr), bubble::GuildLines{});

    // Rank titles come from the text table when it has them.
    auto lookup = [](int number) { return number == 1300 ? std::string("Chefe") : std::string(); };
    EXPECT_EQ(bubble::guildTitleLines(3, "", "Lobos", 0x80, 0, 0, lookup).line2, "[Lobos] Chefe");
    // The lookup returns an empty string for numbers it does not know, and the built-in title is
    // then used, just as with a null lookup.
    EXPECT_EQ(bubble::guildTitleLines(3, "", "Lobos", 0x20, 0, 0, lookup).line2, "[Lobos] Comandante");
}

TEST(HeadHeight, ByBodyModelAndTheTallMonster) {
    struct Case {
        int32_t body, monster;
        float height;
    };
    // The monster number is checked first: 37 gives 280 for body 497, which is otherwise 120, and
    // for body 1. Bodies with no height of their own get 150, and neighbours need not agree, as
    // 321 gives 80 and 322 gives 150.
    const Case cases[] = {
        {497, -1, 120}, {497, 37, 280}, {1, 37, 280}, {321, 5, 80},  {339, 5, 80},  {485, 5, 100},
        {389, 5, 120},  {391, 5, 120},  {379, 5, 200}, {330, 5, 250}, {363, 5, 250}, {380, 5, 300},
        {392, 5, 300},  {322, 5, 150},  {0, -1, 150},
    };
    for (const Case& c : cases) EXPECT_EQ(bubble::headHeight(c.body, c.monster), c.height) << c.body << " " << c.monster;
}

}  // namespace
}  // namespace ovira
