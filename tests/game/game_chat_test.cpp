// The game's side of the chat on a game in the world of the scripted
// server: received chat, whisper and notice records turned into the lines of
// both logs, notices and bubbles; the lines of game rules; the stores'
// timers in the step; the help tips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "support/bytes.h"
#include "support/game_rig.h"
#include "support/server_frames.h"
#include "support/table_writer.h"

namespace ovira {
namespace {

using client::Actor;
using client::ChatEntry;
using client::Game;
using client::NoticeSlot;
using ovira::ServerMessage;
using test::GameRig;

constexpr uint32_t kChatHero = 0x1234;  // the scripted server's hero index
constexpr uint32_t kAnaId = 60;
constexpr uint32_t kOrcId = 61;

// A game in the world with the player "Ana" and a monster named "Orc" in
// view.
struct ChatRig : GameRig {
    ChatRig() {
        ok = enterWorld();
        // Start from empty stores whatever the way into the world left.
        game.chatLog = client::ChatLog{};
        game.systemLog = client::SystemLog{};
        game.worldLife.noticeBoard = client::NoticeBoard{};
        game.soundEvents.clear();
        Actor ana = test::actorOnTile(kAnaId, client::kActorPlayer, 20, 20);
        ana.name = "Ana";
        game.actors[kAnaId] = ana;
        Actor orc = test::actorOnTile(kOrcId, client::kActorMonster, 22, 20);
        orc.name = "Orc";
        game.actors[kOrcId] = orc;
        // The orbit camera looks at both, so their bubbles pass the view test.
        game.camera.freeMode = false;
        game.camera.target = {2100, 2050, 0};
    }
    void receive(std::vector<ServerMessage> records) {
        session.world.messages = std::move(records);
        game.chatLines();
    }
    bool ok = false;
};

class GameChat : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.ok); }
    ChatRig rig;
    Game& g = rig.game;
};

std::vector<ChatEntry> entriesOf(const std::deque<ChatEntry>& entries) { return {entries.begin(), entries.end()}; }

const client::BubbleSlot* bubbleOf(const Game& g, uint32_t actorId) {
    for (const auto& s : g.mapLife.bubbles) {
        if (s.actorId == actorId) return &s;
    }
    return nullptr;
}

TEST_F(GameChat, ASyntheticFeedFillsEachStore) {
    rig.receive({
        {ServerMessage::Chat, "Ana", "~vendo espada", 0},
        {ServerMessage::Chat, "Ana", "@@aliados", 0},
        {ServerMessage::Chat, "Ana", "@grupo", 0},
        {ServerMessage::Chat, "Ana", "#socorro", 0},
        {ServerMessage::Chat, "Sumido", "#ninguem", 0},  // no such actor: no bubble, no line
        {ServerMessage::Chat, "Ana", "bom dia", 0},
        {ServerMessage::Whisper, "Caio", "psiu", 0},
        {ServerMessage::NoticePlain, "", "Servidor reinicia", 0},
        {ServerMessage::Notice, "", "Evento hoje", 1},
        {ServerMessage::Notice, "", "Reuniao", 2},
        {ServerMessage::Notice, "", "Promocao", 3},
        {ServerMessage::Numbered, "", "", 7},
    });

    EXPECT_EQ(entriesOf(g.chatLog.entries), (std::vector<ChatEntry>{
                                                {"", "Promocao", 7, 0},
                                                {"", "Evento hoje", 1, 0},
                                                {"Caio", "psiu", 0, 0},
                                                {"Ana", "bom dia", 3, 0},
                                                {"Ana", "#socorro", 3, 0},
                                                {"Ana", "grupo", 5, 0},
                                                {"Ana", "aliados", 6, 0},
                                                {"Ana", "~vendo espada", 4, 0},
                                            }));
    // Only lines without a speaker reach the system log; the status record
    // leaves an empty one.
    EXPECT_EQ(entriesOf(g.systemLog.entries), (std::vector<ChatEntry>{
                                                  {"", "Evento hoje", 1, 0},
                                                  {"", "", 1, 0},
                                              }));
    ASSERT_EQ(g.worldLife.noticeBoard.count, 2);
    EXPECT_EQ(g.worldLife.noticeBoard.slots[0], (NoticeSlot{"Servidor reinicia", 0}));
    EXPECT_EQ(g.worldLife.noticeBoard.slots[1], (NoticeSlot{"[Aviso da guilda] Reuniao", 1}));
    EXPECT_EQ(g.worldLife.guildNotices.lines, (std::vector<std::string>{"Reuniao"}));
    EXPECT_EQ(g.guildCounters.notices, 1);

    // "#" and plain chat speak over Ana: the newer line below, the "#" line
    // above with its long time.
    const client::BubbleSlot* ana = bubbleOf(g, kAnaId);
    ASSERT_NE(ana, nullptr);
    EXPECT_EQ(ana->name, "Ana");
    EXPECT_EQ(ana->upperText, "#socorro");
    EXPECT_EQ(ana->upperTimer, 1000);
    EXPECT_EQ(ana->lowerText, "bom dia");
    EXPECT_EQ(ana->lowerTimer, 174);

    EXPECT_TRUE(rig.session.world.messages.empty());
    rig.receive({});
    EXPECT_EQ(g.chatLog.entries.size(), 8u);  // each record is handled once
}

TEST_F(GameChat, BubblesFindPlayersBeforeMonstersAndNeverNpcs) {
    // A monster with the same name as a later player: the player speaks.
    Actor twin = test::actorOnTile(59, client::kActorMonster, 24, 20);
    twin.name = "Ana";
    g.actors[59] = twin;
    Actor npc = test::actorOnTile(62, client::kActorNpc, 25, 20);
    npc.name = "Guarda";
    g.actors[62] = npc;

    rig.receive({{ServerMessage::Chat, "Ana", "ola", 0},
                 {ServerMessage::Chat, "Orc", "grr", 0},
                 {ServerMessage::Chat, "Guarda", "#alto", 0}});
    ASSERT_NE(bubbleOf(g, kAnaId), nullptr);
    EXPECT_EQ(bubbleOf(g, 59), nullptr);
    ASSERT_NE(bubbleOf(g, kOrcId), nullptr);
    EXPECT_EQ(bubbleOf(g, kOrcId)->lowerText, "grr");
    EXPECT_EQ(bubbleOf(g, 62), nullptr);
    EXPECT_EQ(g.chatLog.entries.size(), 2u);  // the NPC's "#" line had no bubble

    // Outside the world no bubble shows: a "#" line is dropped, a plain one
    // is kept.
    rig.serverSends(test::leaveAnswerFrame());
    rig.steps(1);
    ASSERT_FALSE(g.inWorld());
    g.mapLife.bubbles = client::BubbleSlots(client::kSpeechBubbles);
    rig.receive({{ServerMessage::Chat, "Ana", "#fora", 0}, {ServerMessage::Chat, "Ana", "fora", 0}});
    EXPECT_EQ(g.chatLog.entries.front(), (ChatEntry{"Ana", "fora", 3, 0}));
    EXPECT_EQ(g.chatLog.entries.size(), 3u);
    for (const auto& slot : g.mapLife.bubbles) EXPECT_FALSE(slot.visible());
}

TEST_F(GameChat, WhispersOffLeaveNoLineAndNoSound) {
    g.whisperSound = true;
    g.whispersOff = true;
    g.soundEvents.clear();
    rig.receive({{ServerMessage::Whisper, "Caio", "psiu", 0}});
    EXPECT_TRUE(g.chatLog.entries.empty());
    EXPECT_TRUE(g.soundEvents.empty());

    g.whispersOff = false;
    rig.receive({{ServerMessage::Whisper, "Caio", "psiu", 0}});
    ASSERT_EQ(g.soundEvents.size(), 1u);
    EXPECT_EQ(g.soundEvents[0].path, "Sound/iWhisper.wav");
    EXPECT_FALSE(g.soundEvents[0].positional);

    g.whisperSound = false;
    rig.receive({{ServerMessage::Whisper, "Caio", "de novo", 0}});
    EXPECT_EQ(g.soundEvents.size(), 1u);
    EXPECT_EQ(g.chatLog.entries.size(), 2u);
}

TEST_F(GameChat, TheChatFilterKeepsLinesWhoseTextOrSpeakerPasses) {
    ASSERT_EQ(client::setChatFilter(g.chatFilter, "/filter espada"), 755);
    rig.receive({{ServerMessage::Chat, "Ana", "bom dia", 0},
                 {ServerMessage::Chat, "Ana", "vendo espada", 0},
                 {ServerMessage::Chat, "espadachim", "oi", 0},
                 {ServerMessage::Whisper, "Caio", "psiu", 0}});  // whispers are not filtered
    std::vector<std::string> texts;
    for (const ChatEntry& e : g.chatLog.entries) texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"psiu", "oi", "vendo espada"}));
    // The bubble came before the filter.
    ASSERT_NE(bubbleOf(g, kAnaId), nullptr);
    EXPECT_EQ(bubbleOf(g, kAnaId)->upperText, "bom dia");
}

// The frames of one head the game server received, as hex.
std::vector<std::string> framesWithHead(ChatRig& rig, int head) {
    std::vector<std::string> out;
    for (const auto& f : rig.server.last().frames()) {
        if (f.head() == head) out.push_back(test::toHex(f.bytes));
    }
    return out;
}

TEST_F(GameChat, SentChatPassesTheGuardAndTheWhisperSwitchStaysLocal) {
    g.setCharacterName("Heroi");
    const size_t before = framesWithHead(rig, 0x00).size();
    EXPECT_TRUE(g.sendChatText("ol\xC3\xA1"));  // goes out in CP1252 with a closing zero
    EXPECT_FALSE(g.sendChatText("ol\xC3\xA1"));  // the same text again at once
    rig.steps(20);
    EXPECT_FALSE(g.sendChatText("/whisper off agora"));  // a prefix is enough; never sent
    EXPECT_TRUE(g.whispersOff);
    EXPECT_EQ(g.chatLog.entries.front().text, "Sussurros desativados");
    rig.steps(20);
    EXPECT_FALSE(g.sendChatText("/whisper on"));
    EXPECT_FALSE(g.whispersOff);
    EXPECT_EQ(g.chatSentCount, 1);
    rig.steps(5);
    const std::vector<std::string> frames = framesWithHead(rig, 0x00);
    ASSERT_EQ(frames.size(), before + 1);
    EXPECT_EQ(frames.back(), "C1 11 00 48 65 72 6F 69 00 00 00 00 00 6F 6C E1 00");
}

// The hero on the tile beside Ana, the two facing each other, at level 10.
Actor& heroBesideAna(ChatRig& rig) {
    const auto heroId = static_cast<uint32_t>(rig.session.world.heroId);
    Actor& hero = rig.game.actors[heroId] = test::actorOnTile(heroId, client::kActorPlayer, 21, 20);
    hero.isHero = true;
    hero.facing = 270;
    rig.game.actors[kAnaId].facing = 90;
    rig.session.world.level = 10;
    rig.game.setCharacterName("Heroi");
    // Narrow letters: every line stays whole in the chat log.
    rig.game.textWidth = [](const std::string&) { return 1.0f; };
    return hero;
}

TEST_F(GameChat, TypedCommandsSendTheirRequestsAndOnlyTheRestGoesOutAsChat) {
    heroBesideAna(rig);
    ASSERT_TRUE(g.heroActor());
    const size_t chatsBefore = framesWithHead(rig, 0x00).size();

    Game::ChatResult r = g.submitChat("/trade", 0, false);
    EXPECT_TRUE(r.handled);
    EXPECT_FALSE(r.sent);
    EXPECT_EQ(g.chatLog.entries.front().text, "Você convidou Ana para uma troca");
    EXPECT_EQ(framesWithHead(rig, 0x36), (std::vector<std::string>{"C1 05 36 00 3C"}));

    // With the vault open the word is no command: it goes out as chat.
    r = g.submitChat("/trade", client::kOpenVault, false);
    EXPECT_FALSE(r.handled);
    EXPECT_TRUE(r.sent);
    EXPECT_EQ(framesWithHead(rig, 0x36).size(), 1u);
    ASSERT_EQ(framesWithHead(rig, 0x00).size(), chatsBefore + 1);

    // The teleport word opens the window and is chat as well.
    rig.steps(71);
    r = g.submitChat("/move", 0, false);
    EXPECT_TRUE(r.openTeleport);
    EXPECT_TRUE(r.sent);

    // A macro command stores and clicks; the digit 0 is slot 9.
    g.soundEvents.clear();
    r = g.submitChat("/1 a b", 0, false);
    EXPECT_TRUE(r.handled);
    EXPECT_EQ(g.macros[0], "a b");
    ASSERT_EQ(g.soundEvents.size(), 1u);
    EXPECT_EQ(g.soundEvents[0].path, "Sound/iButtonClick.wav");
    g.macros[9] = "antes";
    EXPECT_TRUE(g.submitChat("/0", 0, false).handled);
    EXPECT_EQ(g.macros[9], "");

    // The filter is set here and the text is chat too.
    rig.steps(71);
    r = g.submitChat("/filter espada escudo", 0, false);
    EXPECT_FALSE(r.handled);
    EXPECT_TRUE(r.sent);
    EXPECT_EQ(g.chatFilter.words[1], "escudo");
    EXPECT_EQ(g.chatLog.entries.front().text, "O filtro foi ativado");
    EXPECT_EQ(framesWithHead(rig, 0x00).size(), chatsBefore + 3);
}

TEST_F(GameChat, EndingAHostilityMakesTheGestureBeforeTheRequest) {
    Actor& hero = heroBesideAna(rig);
    hero.facing = -90;  // the same way as 270, which the packet says
    hero.state = client::kStateWalk;
    hero.walking = true;
    ASSERT_TRUE(g.pickPlayer(kAnaId));  // picked directly: the facing does not matter
    rig.session.world.heroGuild.status = 0x80;
    const Game::ChatResult r = g.submitChat("/rivaloff", 0, false);
    EXPECT_TRUE(r.handled);
    EXPECT_FALSE(r.sent);
    EXPECT_EQ(hero.action, 141);
    EXPECT_EQ(hero.lastStateAction, 141);
    EXPECT_EQ(hero.state, client::kStateStand);
    EXPECT_FALSE(hero.walking);
    EXPECT_EQ(framesWithHead(rig, 0x18).back(), "C1 05 18 07 92");
    EXPECT_EQ(framesWithHead(rig, 0xE5), (std::vector<std::string>{"C1 07 E5 02 02 00 3C"}));
    EXPECT_EQ(g.chatLog.entries.front().text, "Pedido a Ana para cancelar a hostilidade entre Guildas");

    // Asking a master to take the hero in remembers whom the answers go to.
    rig.session.world.heroGuild.status = 0xFF;
    EXPECT_TRUE(g.submitChat("/guild", 0, false).handled);
    EXPECT_EQ(g.worldLife.guildOfferSender, kAnaId);
    EXPECT_EQ(framesWithHead(rig, 0x50), (std::vector<std::string>{"C1 05 50 00 3C"}));
}

TEST_F(GameChat, LeavingOrMacrosSkipTheCommandsAndForbiddenWordsAreReplaced) {
    heroBesideAna(rig);
    g.filterWords = {"feio"};
    g.worldLife.leaveRequested = true;
    Game::ChatResult r = g.submitChat("/party", 0, false);
    EXPECT_FALSE(r.handled);
    EXPECT_TRUE(r.sent);
    EXPECT_TRUE(framesWithHead(rig, 0x40).empty());  // no invitation
    g.worldLife.leaveRequested = false;

    rig.steps(71);
    EXPECT_TRUE(g.submitChat("voce e f e i o", 0, false).sent);
    const std::vector<std::string> chats = framesWithHead(rig, 0x00);
    ASSERT_FALSE(chats.empty());
    // "Heroi" in 10 bytes, then "Eu te amo" and its zero.
    EXPECT_EQ(chats.back(), "C1 17 00 48 65 72 6F 69 00 00 00 00 00 45 75 20 74 65 20 61 6D 6F 00");

    // A macro on a map of the Dedez Avovuv sends nothing.
    rig.steps(71);
    g.mapNumber = 18;
    EXPECT_FALSE(g.submitChat("ola", 0, true).sent);
    EXPECT_EQ(framesWithHead(rig, 0x00).size(), chats.size());
}

TEST_F(GameChat, MacroKeywordsPlayAGestureAndTellTheServer) {
    Actor& hero = heroBesideAna(rig);
    struct Case {
        int32_t startAction;
        int32_t cls;
        std::string text;
        int32_t action;  // the hero's action afterwards
        std::string packet;
    };
    const Case cases[] = {
        {1, 0, "^^ bom dia", 133, "C1 05 18 07 8E"},
        {1, 2, "^^ bom dia", 134, "C1 05 18 07 8E"},  // the second body kind: one further
        {96, 2, "hustle", 146, "C1 05 18 07 98"},      // ... except 141 to 150
        {40, 0, "T_T", 40, "C1 05 18 07 89"},          // walking or fighting: the packet only
    };
    for (const Case& c : cases) {
        hero.action = c.startAction;
        hero.appearance.cls = c.cls;
        const size_t before = framesWithHead(rig, 0x18).size();
        EXPECT_TRUE(g.keywordEmote(c.text)) << c.text;
        EXPECT_EQ(hero.action, c.action) << c.text;
        const std::vector<std::string> actions = framesWithHead(rig, 0x18);
        ASSERT_EQ(actions.size(), before + 1) << c.text;
        EXPECT_EQ(actions.back(), c.packet) << c.text;
    }
    EXPECT_FALSE(g.keywordEmote("nada"));

    // Typed chat plays nothing; a macro with the same text does.
    hero.action = 1;
    hero.appearance.cls = 0;
    g.submitChat("^^ oi", 0, false);
    EXPECT_EQ(hero.action, 1);
    g.submitChat("^^ oi", 0, true);
    EXPECT_EQ(hero.action, 133);
}

// A semicolon is a keyword of sent macros only: typed in the chat it plays
// nothing, sent by the macro keys (Alt and 1) it plays its gesture, ahead of
// the smile of a later entry, and tells the server.
TEST_F(GameChat, ASemicolonInASentMacroPlaysItsGesture) {
    Actor& hero = heroBesideAna(rig);
    hero.action = 1;
    g.submitChat("bom dia; ^^", 0, false);
    EXPECT_EQ(hero.action, 1);
    EXPECT_TRUE(framesWithHead(rig, 0x18).empty());
    rig.steps(71);
    g.macros[0] = "bom dia; ^^";
    g.sendChatMacros(true, 0x1);
    EXPECT_EQ(hero.action, 127);
    EXPECT_EQ(framesWithHead(rig, 0x18), (std::vector<std::string>{"C1 05 18 07 8B"}));
}

TEST_F(GameChat, MacroKeysSendEachSelectedSlotAndStartTheCoolDown) {
    heroBesideAna(rig);
    g.macros[0] = "primeiro";
    g.macros[1] = "segundo";
    const size_t before = framesWithHead(rig, 0x00).size();
    g.sendChatMacros(false, 0x3);  // the modifier is not held
    EXPECT_EQ(g.chatMacroLock, 0);
    g.sendChatMacros(true, 0x3);
    // Slot 1 met the repeat guard right behind slot 0.
    EXPECT_EQ(framesWithHead(rig, 0x00).size(), before + 1);
    EXPECT_EQ(g.chatMacroLock, 100);
    rig.steps(99);
    g.sendChatMacros(true, 0x2);
    EXPECT_EQ(framesWithHead(rig, 0x00).size(), before + 1);
    rig.steps(1);
    g.sendChatMacros(true, 0x2);
    EXPECT_EQ(framesWithHead(rig, 0x00).size(), before + 2);
}

TEST_F(GameChat, GuildNoticeFormatAndRows) {
    g.texts.assign(484, std::string());
    g.texts[483] = "Guilda: %s! (%s)";
    // 100 bytes in rows of 110 units at 6 per character: five rows of 18,
    // the rest is not listed.
    const std::string notice(100, 'n');
    rig.receive({{ServerMessage::Notice, "", notice, 2}});
    EXPECT_EQ(g.worldLife.noticeBoard.slots[0].text.substr(0, 8), "Guilda: ");
    EXPECT_EQ(g.worldLife.guildNotices.lines, std::vector<std::string>(5, std::string(18, 'n')));

    g.texts[483] = "%";  // too short to hold "%s": shown as it is
    rig.receive({{ServerMessage::Notice, "", "x", 2}});
    EXPECT_EQ(g.worldLife.noticeBoard.slots[size_t(g.worldLife.noticeBoard.count - 1)].text, "%");

    g.texts[483] = "Guilda: %s! (%s)";
    rig.receive({{ServerMessage::Notice, "", "y", 2}});
    EXPECT_EQ(g.worldLife.noticeBoard.slots[size_t(g.worldLife.noticeBoard.count - 1)].text, "Guilda: y! (%s)");
    EXPECT_EQ(g.guildCounters.notices, 3);
    EXPECT_TRUE(g.chatLog.entries.empty());
}

TEST_F(GameChat, ALongLineKeepsTwoRowsInTheChatLogAndAllInTheSystemLog) {
    const std::string text = std::string(35, 'a') + " " + std::string(34, 'b');  // 70 bytes
    g.chatLine(text, 2);
    // Rows of 30 characters at 180 units; the last 10 are not kept.
    EXPECT_EQ(entriesOf(g.chatLog.entries), (std::vector<ChatEntry>{
                                                {"", "aaaaa " + std::string(24, 'b'), 2, 0},
                                                {"", std::string(30, 'a'), 2, 0},
                                            }));
    ASSERT_EQ(g.systemLog.entries.size(), 2u);
    EXPECT_EQ(g.systemLog.entries[0].text, std::string(35, 'a'));
    EXPECT_EQ(g.systemLog.entries[1].text, " " + std::string(34, 'b'));
    EXPECT_EQ(g.systemLog.entries[1].name, "          ");
}

TEST_F(GameChat, AQuietSpellOf151StepsAddsASpacerAndAgesTheFloatingLog) {
    g.chatView.docked = false;
    g.chatLine("ola", 1);
    rig.steps(150);
    EXPECT_EQ(g.chatLog.entries.back().age, 0);
    EXPECT_EQ(g.systemLog.entries.size(), 1u);
    rig.steps(1);
    EXPECT_EQ(g.chatLog.entries.back().age, 1);
    ASSERT_EQ(g.systemLog.entries.size(), 2u);
    EXPECT_EQ(g.systemLog.entries.back(), (ChatEntry{"", "", 0, 0}));
    EXPECT_EQ(g.chatLog.entries.size(), 1u);
}

TEST_F(GameChat, NoticesTickersAndBannerRunInTheWorld) {
    g.worldLife.noticeBoard.push("aviso", 0, g.chatMeasure());
    g.tickers.reset(g.clockMs());
    g.tickers.push(1, 0, "rolando", 4, 0, 0xFFFFFFFFu);
    g.mapBanner.show(7);
    rig.steps(1);
    EXPECT_EQ(g.worldLife.noticeBoard.timer, 299);
    EXPECT_NE(g.tickers.lower.display.find("rolando"), std::string::npos);
    EXPECT_EQ(g.mapBanner.state, 1);
    EXPECT_FLOAT_EQ(g.mapBanner.alpha, 0.215f);
}

TEST_F(GameChat, TheHerosBubbleSurvivesTheViewTestOthersDoNot) {
    g.actors[kChatHero] = test::actorOnTile(kChatHero, client::kActorPlayer, 30, 30);
    ASSERT_TRUE(client::bubble::show(g.mapLife.bubbles, "Arqueira", "oi", kChatHero, 0, 3, {}));
    ASSERT_TRUE(client::bubble::show(g.mapLife.bubbles, "Orc", "grr", kOrcId, 0, 3, {}));
    g.camera.target = {20000, 20000, 0};  // nothing in view
    rig.steps(1);
    ASSERT_NE(bubbleOf(g, kChatHero), nullptr);
    EXPECT_TRUE(bubbleOf(g, kChatHero)->visible());
    EXPECT_FALSE(bubbleOf(g, kOrcId)->visible());
}

// Ana and the newcomer stand in the view the steps keep.
Actor newcomerUnderAnasId(Game& g) {
    Actor bia = test::actorOnTile(kAnaId, client::kActorPlayer, 20, 20);
    bia.name = "Bia";
    bia.viewGeneration = g.actors[kAnaId].viewGeneration + 1;
    return bia;
}

TEST_F(GameChat, ABubbleEndsWhenItsSpeakersIdNamesANewcomerBeforeTheStep) {
    test::putInView(g, g.actors[kAnaId]);
    rig.receive({{ServerMessage::Chat, "Ana", "#ola a todos", 0}});
    ASSERT_NE(bubbleOf(g, kAnaId), nullptr);
    ASSERT_TRUE(bubbleOf(g, kAnaId)->visible());

    // Ana leaves and Bia comes in under her id before the next step: the
    // view sync gives Bia a record of her own, with her entry's generation.
    test::putInView(g, newcomerUnderAnasId(g));
    rig.steps(1);
    EXPECT_FALSE(bubbleOf(g, kAnaId)->visible());
}

TEST_F(GameChat, ANewcomerUnderTheIdTakesOverTheSlotBeforeTheStep) {
    test::putInView(g, g.actors[kAnaId]);
    rig.receive({{ServerMessage::Chat, "Ana", "#ola a todos", 0}});
    test::putInView(g, newcomerUnderAnasId(g));
    // Bia speaks before the step that would end Ana's bubble: her line
    // goes below no "#ola a todos".
    rig.receive({{ServerMessage::Chat, "Bia", "oi", 0}});
    const client::BubbleSlot* slot = bubbleOf(g, kAnaId);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->name, "Bia");
    EXPECT_EQ(slot->lowerText, "oi");
    EXPECT_EQ(slot->upperTimer, 0);
    rig.steps(1);
    EXPECT_TRUE(bubbleOf(g, kAnaId)->visible());
}

// The tips come from the game's slide table as its loader reads it.
TEST_F(GameChat, AHelpTipGoesToTheIdleUpperTickerEveryInterval) {
    data::SlideTable slides;
    slides.interval = 10;
    slides.showTime = 4.0f;
    slides.groups[0] = {1000, 1, {"Dica do dia"}};
    rig.root.write("Local/Slide.bmd", test::writeSlideBmd(slides));
    g.loadBmdTables();
    // Entering the world armed the tips; disarmed, they wait for a map entry.
    g.tickers.tipsArmed = false;
    rig.steps(300);
    EXPECT_TRUE(g.tickers.upper.display.empty());

    g.tickers.reset(g.clockMs());
    rig.steps(245);
    EXPECT_TRUE(g.tickers.upper.queue.empty());
    EXPECT_TRUE(g.tickers.upper.display.empty());
    rig.steps(10);
    EXPECT_NE(g.tickers.upper.display.find("Dica do dia"), std::string::npos);
    EXPECT_EQ(g.tickers.upper.colour, 0xFFC8DCE6u);  // 230, 220, 200, 255
    EXPECT_EQ(g.tickers.upper.maxSpeed, 4.0f);
}

TEST_F(GameChat, ReceivedChatReachesTheLogsThroughThePump) {
    rig.serverSends(test::c1Frame(test::Bytes().u8(0x00).fixed("Ana", 10).raw("bom dia")));
    rig.steps(2);
    ASSERT_FALSE(g.chatLog.entries.empty());
    EXPECT_EQ(g.chatLog.entries.front(), (ChatEntry{"Ana", "bom dia", 3, 0}));
    ASSERT_NE(bubbleOf(g, kAnaId), nullptr);
}

}  // namespace
}  // namespace ovira
