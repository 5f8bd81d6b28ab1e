// The slash-command interpreter, the repeat guard, the forbidden words, the
// chat filter and the cut of the chat packet's text.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/chat_commands.h"

namespace ovira::client {
namespace {

// The hero at (100, 100) facing index 0; a player beside it facing index 4
// (200 degrees: 180 x the constant truncates to 3)
// (they face each other) and one two tiles away.
ChatCommandContext heroWithNeighbours() {
    ChatCommandContext c;
    c.map = 0;
    c.level = 50;
    c.inWorld = true;
    c.players = {
        {.id = 1, .isPlayer = true, .isHero = true, .tileX = 100, .tileY = 100, .angle = 0, .name = "Heroi"},
        {.id = 2, .isPlayer = true, .tileX = 101, .tileY = 99, .angle = 200, .name = "Vizinha"},
        {.id = 3, .isPlayer = true, .tileX = 102, .tileY = 100, .angle = 200, .name = "Longe"},
    };
    // An index into players, not an id: the hero has id 1 but sits at 0. A test that adds a player
    // has to insert behind the hero or move this index too.
    c.heroIndex = 0;
    return c;
}

// The empty lookup means the built-in command words and reply texts apply, so the Portuguese lines
// expected below are the fallbacks.
ChatCommandEffects run(const std::string& text, const ChatCommandContext& c) { return runChatCommand(text, c, {}); }

// A refused command still counts as handled: at level 5 the line is consumed, an explanation is
// shown and the target stays -1.
TEST(ChatCommands, TradeNeedsLevelSixAndIsNotACommandWithTheVaultOpen) {
    ChatCommandContext c = heroWithNeighbours();
    c.level = 5;
    ChatCommandEffects fx = run("/trade", c);
    EXPECT_TRUE(fx.handled);
    EXPECT_EQ(fx.tradeTarget, -1);
    EXPECT_EQ(fx.lines, (std::vector<EffectLine>{{"Você só pode trocar depois de atingir o nível 6.", 1}}));

    c.level = 6;
    // The word after the command is ignored. The partner comes from who stands face to face with
    // the hero, not from "fulano".
    fx = run("/TRADE fulano", c);  // first word, any case
    EXPECT_TRUE(fx.handled);
    // Targets are reported by id: Vizinha is at index 1 of players but has id 2.
    EXPECT_EQ(fx.tradeTarget, 2);
    EXPECT_EQ(fx.lines, (std::vector<EffectLine>{{"Você convidou Vizinha para uma troca", 1}}));

    // Level 6 was just accepted with the same context, so the open vault alone makes the
    // difference here.
    c.openWindows = kOpenVault;
    fx = run("/trade", c);
    EXPECT_FALSE(fx.handled);  // goes out as chat
    EXPECT_EQ(fx.tradeTarget, -1);
    EXPECT_TRUE(fx.lines.empty());
}

TEST(ChatCommands, TradeStopsAtTheFirstShopAndASelectionIsNeverSearchedPast) {
    ChatCommandContext c = heroWithNeighbours();
    // Inserted right behind the hero, which keeps heroIndex valid and puts the shop owner ahead of
    // Vizinha in the list. Vizinha alone would be accepted, so the refusal shows that the search
    // ends at the shop owner instead of moving on.
    c.players.insert(c.players.begin() + 1,
                     {.id = 4, .isPlayer = true, .tileX = 99, .tileY = 100, .angle = 90, .name = "Lojista", .hasShop = true});
    ChatCommandEffects fx = run("/trade", c);
    EXPECT_EQ(fx.tradeTarget, -1);
    EXPECT_EQ(fx.lines, (std::vector<EffectLine>{{"Você não pode trocar agora", 2}}));

    c = heroWithNeighbours();
    // Index 2 is Longe, who is out of reach. Vizinha still stands beside the hero, but with a
    // selection made she is not tried as a substitute, and /party gives up without a line.
    c.targetIndex = 2;  // two tiles away
    fx = run("/party", c);
    EXPECT_TRUE(fx.handled);
    EXPECT_EQ(fx.partyTarget, -1);
    EXPECT_TRUE(fx.lines.empty());
    fx = run("/trade", c);
    EXPECT_TRUE(fx.handled);
    EXPECT_EQ(fx.tradeTarget, -1);

    c.targetIndex = 1;
    fx = run("/pt", c);
    EXPECT_EQ(fx.partyTarget, 2);
    EXPECT_EQ(fx.lines, (std::vector<EffectLine>{{"Você convidou Vizinha para entrar no seu grupo", 1}}));
}

TEST(ChatCommands, MacroSlotsAndReservedTexts) {
    const ChatCommandContext c = heroWithNeighbours();
    struct Case {
        std::string text;
        bool handled;
        int32_t slot;
        std::string macro;
    };
    // Digits 1 to 9 give slots 0 to 8 and 0 gives slot 9. A slot without text is still handled,
    // with an empty macro, while a text that is itself a reserved command leaves the slot at -1.
    // The cap is 255 bytes: 254 + 2 would be 256, so the letter is dropped, and 253 + 2 just fits.
    const Case cases[] = {
        {"/1 a b", true, 0, "a b"},
        // The shortest line that carries a text: one letter after the slot.
        {"/1 a", true, 0, "a"},
        {"/0 tchau", true, 9, "tchau"},
        {"/5", true, 4, ""},
        {"/1 /trade", false, -1, ""},
        {"/2 /PT", false, -1, ""},
        {"/3 /guildwar", false, -1, ""},
        {"/1 " + std::string(300, 'z'), true, 0, std::string(255, 'z')},
        // A two-byte letter across the 255th byte goes whole.
        {"/1 " + std::string(254, 'z') + "\xC3\xA7", true, 0, std::string(254, 'z')},
        {"/1 " + std::string(253, 'z') + "\xC3\xA7", true, 0, std::string(253, 'z') + "\xC3\xA7"},
    };
    for (const Case& k : cases) {
        const ChatCommandEffects fx = run(k.text, c);
        EXPECT_EQ(fx.handled, k.handled) << k.text;
        EXPECT_EQ(fx.macroSlot, k.slot) << k.text;
        EXPECT_EQ(fx.macroText, k.macro) << k.text;
    }
    EXPECT_EQ(macroSlotOf("/a"), -1);
    EXPECT_EQ(macroSlotOf("1 a"), -1);
}

TEST(ChatCommands, TextTableWordsReplaceTheFallbacks) {
    ChatCommandContext c = heroWithNeighbours();
    // Entry 259 replaces the trade word and 475 the invitation line. Any other number has to
    // return the fallback, or the remaining words and texts would be lost.
    const ChatTextLookup lookup = [](int n, const std::string& fallback) {
        return n == 259 ? std::string("/trocar") : n == 475 ? std::string("Convite a %s") : fallback;
    };
    ChatCommandEffects fx = runChatCommand("/trocar", c, lookup);
    EXPECT_EQ(fx.tradeTarget, 2);
    EXPECT_EQ(fx.lines, (std::vector<EffectLine>{{"Convite a Vizinha", 1}}));
    fx = runChatCommand("/Trade", c, lookup);  // the fixed word still counts
    EXPECT_EQ(fx.tradeTarget, 2);
    // A lone percent sign at the end stays as it is, and only the first %s is filled.
    EXPECT_EQ(fillName("%", "x"), "%");
    EXPECT_EQ(fillName("a %s b %s", "x"), "a x b %s");
}

TEST(ChatCommands, ShopsDuelsGuildsAndTheArena) {
    ChatCommandContext c = heroWithNeighbours();
    c.level = 5;
    ChatCommandEffects fx = run("/personalshop", c);
    EXPECT_TRUE(fx.handled);
    EXPECT_EQ(fx.lines, (std::vector<EffectLine>{{"só pode ser usado acima do nível 6.", 1}}));
    // The level is still 5, yet the line is the one about the shop, not the level: the window
    // check comes first. It also leaves the command unhandled, unlike the level refusal.
    c.openWindows = kOpenPetTrainer;
    fx = run("/PersonalShop", c);
    EXPECT_FALSE(fx.handled);
    EXPECT_EQ(fx.lines, (std::vector<EffectLine>{{"A loja não pôde ser aberta", 1}}));
    c.openWindows = 0;
    c.level = 6;
    EXPECT_TRUE(run("/personalshop", c).openShop);

    // Two blanks before the name do no harm, and the reach that limits /trade does not apply to a
    // shop looked up by name.
    fx = run("/purchase  Longe", c);  // by name, far away
    EXPECT_TRUE(fx.handled);
    EXPECT_EQ(fx.shopViewTarget, 3);
    EXPECT_EQ(fx.shopViewName, "Longe");
    // The name is taken by position, so "ver" is looked up. No player has that name, which leaves
    // the target at -1 although the command is handled.
    fx = run("quero ver /purchase", c);  // inside a sentence: the second word is the name
    EXPECT_TRUE(fx.handled);
    EXPECT_EQ(fx.shopViewTarget, -1);

    // An effect can be set while handled stays false, so a caller must not skip the effects of an
    // unhandled line.
    fx = run("/move", c);
    EXPECT_TRUE(fx.openTeleport);
    EXPECT_FALSE(fx.handled);

    fx = run("/duelstart", c);
    EXPECT_EQ(fx.duelTarget, 2);
    EXPECT_FALSE(fx.handled);
    c.inDuel = true;
    EXPECT_TRUE(run("/DuelCancel", c).duelEnd);

    fx = run("/guild", c);
    EXPECT_EQ(fx.guildJoinTarget, 2);
    c.guildStatus = 0x80;
    fx = run("/rivaloff", c);
    EXPECT_TRUE(fx.handled);
    EXPECT_EQ(fx.relationTarget, 2);
    EXPECT_EQ(fx.relationKind, 2);
    EXPECT_EQ(fx.relationMode, 2);
    EXPECT_TRUE(fx.relationGesture);
    EXPECT_EQ(fx.lines, (std::vector<EffectLine>{{"Pedido a Vizinha para cancelar a hostilidade entre Guildas", 1}}));

    // inDuel and the guild status carry over from above, yet each command gives just the map's
    // refusal.
    c.map = 20;
    for (const char* text : {"/guild", "/party", "/union", "/duelstart"}) {
        fx = run(text, c);
        EXPECT_FALSE(fx.handled) << text;
        EXPECT_EQ(fx.lines, (std::vector<EffectLine>{{"Você não pode estar no Dedez Avovuv", 1}})) << text;
    }
}

TEST(ChatCommands, APartyMemberWhoIsNotTheLeaderCannotInvite) {
    ChatCommandContext c = heroWithNeighbours();
    c.partyCount = 2;
    c.partyFirstName = "Outro";
    ChatCommandEffects fx = run("/party", c);
    EXPECT_EQ(fx.partyTarget, -1);
    EXPECT_EQ(fx.lines, (std::vector<EffectLine>{{"Você já está em uma party", 1}}));
    // Still a party of two: the invitation is allowed because the first name in the party is now
    // the hero's own.
    c.partyFirstName = "Heroi";
    EXPECT_EQ(run("/party", c).partyTarget, 2);
    // The x directly after the word does not prevent the match, so no blank is needed.
    EXPECT_TRUE(run("/filterx", c).filterCommand);
}

TEST(ChatCommands, FacingIndexTruncatesTowardZero) {
    // Indexes wrap at 8: 450 truncates to 9 and becomes 1. Below zero, -45 stays just above -1 and
    // truncates to 0, while -90 truncates to -1 and wraps to 7.
    const std::pair<float, int> cases[] = {{0, 0}, {180, 3}, {181, 4}, {359, 7}, {450, 1}, {-45, 0}, {-90, 7}};
    for (auto [angle, index] : cases) EXPECT_EQ(facingIndex(angle), index) << angle;
}

TEST(ChatRepeatGuard, SameTextWaitsSeventyStepsAnyTextTwenty) {
    ChatRepeatGuard guard;
    EXPECT_TRUE(guard.allow("oi"));
    for (int i = 0; i < 19; ++i) guard.step();
    EXPECT_FALSE(guard.allow("outra"));  // 19 steps: still too soon
    // One more step is enough, so the refused attempt neither restarted the count nor was stored
    // as the last text. Otherwise this same text would have to wait 70 steps.
    guard.step();
    EXPECT_TRUE(guard.allow("outra"));  // 20 steps
    for (int i = 0; i < 69; ++i) guard.step();
    EXPECT_FALSE(guard.allow("outra"));  // the same text within 70 steps
    guard.step();
    EXPECT_TRUE(guard.allow("outra"));
}

TEST(ChatSending, CutChatTextKeepsSixtyBytes) {
    // The terminating zero is kept only if it falls within the 60 bytes: 59 letters have one, 60
    // letters have none. Text after an inner zero is dropped.
    EXPECT_EQ(cutChatText(std::string(59, 'a')), std::string(59, 'a') + std::string(1, '\0'));
    EXPECT_EQ(cutChatText(std::string(60, 'a')), std::string(60, 'a'));
    EXPECT_EQ(cutChatText(std::string(80, 'a')), std::string(60, 'a'));
    EXPECT_EQ(cutChatText(std::string("ab\0cd", 5)), std::string("ab\0", 3));
    EXPECT_EQ(cutChatText(""), std::string(1, '\0'));
}

TEST(ChatSending, ForbiddenWordsSurviveBlanksButNotASlash) {
    // The empty entry must match nothing, or "bonito" would be refused as well.
    const std::vector<std::string> words = {"", "feio"};
    EXPECT_TRUE(containsForbiddenWord("voce e f e i o", words, true));
    // The last argument exempts texts that begin with a slash; with false they are searched too.
    EXPECT_FALSE(containsForbiddenWord("/feio", words, true));
    EXPECT_TRUE(containsForbiddenWord("/feio", words, false));
    EXPECT_FALSE(containsForbiddenWord("bonito", words, true));
}

TEST(ChatSending, ChatFilterSetsClearsAndKeepsThirtyBytes) {
    ChatFilter filter;
    EXPECT_EQ(setChatFilter(filter, "/filter"), 0);  // nothing to cancel
    // 755 reports a filter set, 756 one cleared and 0 no filter set or cleared. Repeated blanks do
    // not produce empty words.
    EXPECT_EQ(setChatFilter(filter, "/filter  loja   troca"), 755);
    EXPECT_EQ(filter.words[0], "loja");
    EXPECT_EQ(filter.words[1], "troca");
    // One of the words is enough: "troca" does not occur here.
    EXPECT_TRUE(passesChatFilter(filter, "vendo na loja"));
    EXPECT_FALSE(passesChatFilter(filter, "bom dia"));
    EXPECT_EQ(setChatFilter(filter, "/filter"), 756);
    EXPECT_TRUE(passesChatFilter(filter, "bom dia"));

    // A first word of 31 bytes is over the limit and is not shortened to fit: nothing is stored.
    EXPECT_EQ(setChatFilter(filter, "/filter " + std::string(31, 'w')), 0);
    EXPECT_TRUE(filter.words[0].empty());
    // The second word would pass 30 bytes with the first: it is dropped.
    EXPECT_EQ(setChatFilter(filter, "/filter " + std::string(20, 'a') + " " + std::string(11, 'b')), 755);
    EXPECT_EQ(filter.words[0], std::string(20, 'a'));
    EXPECT_TRUE(filter.words[1].empty());
}

}  // namespace
}  // namespace ovira::client
