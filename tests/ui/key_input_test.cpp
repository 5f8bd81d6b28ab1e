// Keys, typed text and the wheel on the real game: the fields that take
// them first, their limits and Backspace, the chat input, the window keys,
// the Escape order, the potion keys, and the small rules of the game menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "game/chat_log.h"
#include "support/test_world.h"
#include "support/ui_rig.h"
#include "ui/key_input.h"
#include "ui/ui.h"

namespace {

using ovira::ConnState;
using ovira::client::Ui;
using ovira::client::UiKey;
using ovira::test::UiRig;

// The game menu's main page.
constexpr int kMenuMainPage = 110;

struct KeyRig : UiRig {
    KeyRig() { EXPECT_TRUE(enterWorld()); }
    void keys(std::initializer_list<UiKey> list) {
        for (UiKey k : list) ui.keyPress(k);
    }
};

TEST(ChatKeys, TextLimitIsWholeAndBackspaceTakesWholeCharacters) {
    KeyRig rig;
    rig.ui.keyPress(UiKey::Enter);
    ASSERT_TRUE(rig.ui.worldLife.chatLine.chatInputOpen);
    rig.ui.textInput(std::string(88, 'x'));
    rig.ui.textInput("abc");
    EXPECT_EQ(rig.ui.worldLife.chatLine.chatText.size(), 88u);  // 91 > 90: nothing
    rig.ui.textInput("ab");
    EXPECT_EQ(rig.ui.worldLife.chatLine.chatText.size(), 90u);

    rig.ui.worldLife.chatLine.chatText = "a\xC3\xA7\xC3\xA3o";  // "ação"
    rig.ui.keyPress(UiKey::Backspace);
    EXPECT_EQ(rig.ui.worldLife.chatLine.chatText, "a\xC3\xA7\xC3\xA3");
    rig.ui.keyPress(UiKey::Backspace);
    EXPECT_EQ(rig.ui.worldLife.chatLine.chatText, "a\xC3\xA7");

    // A clicked field is replaced by what comes next.
    rig.ui.worldLife.chatLine.chatTextSelected = true;
    rig.ui.textInput("novo");
    EXPECT_EQ(rig.ui.worldLife.chatLine.chatText, "novo");
    rig.ui.worldLife.chatLine.chatFocus = 1;
    rig.ui.worldLife.chatLine.whisperTarget = "Fulano";
    rig.ui.worldLife.chatLine.whisperSelected = true;
    rig.ui.keyPress(UiKey::Backspace);
    EXPECT_EQ(rig.ui.worldLife.chatLine.whisperTarget, "");
    rig.ui.textInput("NomeMuitoLongo");  // 14 > 10
    EXPECT_EQ(rig.ui.worldLife.chatLine.whisperTarget, "");
}

TEST(ChatKeys, EnterSendsChatCommandsWhispersOrNothing) {
    KeyRig rig;
    const size_t chatBefore = rig.framesWithHead(0x00).size();
    rig.keys({UiKey::Enter, UiKey::Enter});  // open, then Enter on empty text
    EXPECT_FALSE(rig.ui.worldLife.chatLine.chatInputOpen);
    EXPECT_TRUE(rig.ui.worldLife.chatLine.typedHistory.empty());

    // "/" goes to the chat commands even with a whisper target; plain text
    // goes to the whisper target.
    rig.ui.worldLife.chatLine.whisperTarget = "Amiga";
    rig.ui.keyPress(UiKey::Enter);
    rig.ui.textInput("/2 bom dia");
    rig.ui.keyPress(UiKey::Enter);
    EXPECT_EQ(rig.game.macros[1], "bom dia");
    rig.ui.keyPress(UiKey::Enter);
    rig.ui.textInput("oi");
    rig.ui.keyPress(UiKey::Enter);
    rig.steps(2);
    const auto whispers = rig.framesWithHead(0x02);
    ASSERT_EQ(whispers.size(), 1u);
    const std::string whisper(whispers[0].begin(), whispers[0].end());
    EXPECT_NE(whisper.find("Amiga"), std::string::npos);
    EXPECT_NE(whisper.find("oi"), std::string::npos);
    EXPECT_EQ(rig.framesWithHead(0x00).size(), chatBefore);  // no plain chat went out
    EXPECT_EQ(rig.ui.worldLife.chatLine.typedHistory, (std::vector<std::string>{"/2 bom dia", "oi"}));
    EXPECT_TRUE(rig.ui.worldLife.chatLine.chatText.empty());

    // The chat commands ask for the teleport window.
    rig.ui.worldLife.chatLine.whisperTarget.clear();
    rig.keys({UiKey::Enter});
    rig.ui.textInput("/move");
    rig.keys({UiKey::Enter});
    EXPECT_TRUE(rig.ui.worldLife.windows.teleport);

    // Escape empties and closes, and sends nothing.
    rig.keys({UiKey::Enter});
    rig.ui.textInput("rascunho");
    rig.keys({UiKey::Escape});
    EXPECT_FALSE(rig.ui.worldLife.chatLine.chatInputOpen);
    EXPECT_TRUE(rig.ui.worldLife.chatLine.chatText.empty());
    EXPECT_EQ(rig.ui.worldLife.chatLine.typedHistory.size(), 3u);
}

TEST(EscapeKey, HeldItemThenWindowThenGameMenu) {
    KeyRig rig;
    rig.ui.worldLife.windows.inventory = true;
    rig.session.world.inventory[14] = ovira::test::makeItem(1);
    rig.ui.holdItem(rig.ui.mapLife.heldInventory, ovira::client::kMoveInventory, 14);
    rig.game.soundEvents.clear();
    rig.ui.keyPress(UiKey::Escape);
    EXPECT_EQ(rig.ui.mapLife.heldInventory.slot, -1);
    EXPECT_TRUE(rig.ui.worldLife.windows.inventory);
    ASSERT_EQ(rig.game.soundEvents.size(), 2u);
    EXPECT_EQ(rig.game.soundEvents[1].path, "Sound/pGetItem.wav");
    rig.ui.keyPress(UiKey::Escape);
    EXPECT_FALSE(rig.ui.worldLife.windows.inventory);
    EXPECT_EQ(rig.ui.menuState, 0);
    rig.ui.keyPress(UiKey::Escape);
    EXPECT_EQ(rig.ui.menuState, kMenuMainPage);  // the game menu opens
}

TEST(EscapeKey, BoxesTreeAndMenuPageComeFirst) {
    KeyRig rig;
    // A box that Escape does not answer keeps the game menu shut.
    rig.ui.worldLife.modalBoxes.openRequest(128, {"x"});
    rig.ui.keyPress(UiKey::Escape);
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 128);
    EXPECT_EQ(rig.ui.menuState, 0);
    rig.ui.worldLife.modalBoxes.close();

    // An invitation is refused.
    rig.ui.worldLife.modalBoxes.openRequest(119, {"convite"});
    rig.ui.keyPress(UiKey::Escape);
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 0);

    rig.ui.worldLife.masterTree = true;
    rig.ui.worldLife.windows.party = true;
    rig.ui.keyPress(UiKey::Escape);
    EXPECT_FALSE(rig.ui.worldLife.masterTree);
    EXPECT_TRUE(rig.ui.worldLife.windows.party);

    // The help box (F1) goes with the next Escape, before the windows.
    rig.ui.keyPress(UiKey::F1);
    ASSERT_EQ(rig.ui.worldLife.helpPage, 1);
    rig.ui.keyPress(UiKey::Escape);
    EXPECT_EQ(rig.ui.worldLife.helpPage, 0);
    EXPECT_TRUE(rig.ui.worldLife.windows.party);
    // Among the windows it lies below: the teleport list (M) opened over it
    // in the same corner covers it.
    rig.keys({UiKey::F1, UiKey::M});
    rig.frame();
    int helpBox = -1, teleportBox = -1;
    const auto& quads = rig.list.quads();
    for (size_t i = 0; i < quads.size(); ++i) {
        if (quads[i].colour != 0xCC000000u) continue;
        if (quads[i].x0 == 4 && helpBox < 0) helpBox = static_cast<int>(i);
        if (quads[i].x0 == 1 && teleportBox < 0) teleportBox = static_cast<int>(i);
    }
    ASSERT_GE(helpBox, 0);
    ASSERT_GE(teleportBox, 0);
    EXPECT_LT(helpBox, teleportBox);
    rig.keys({UiKey::M, UiKey::Escape});

    rig.game.worldLife.holdModalBoxes = true;
    rig.ui.keyPress(UiKey::Escape);
    EXPECT_TRUE(rig.ui.worldLife.windows.party);
    rig.game.worldLife.holdModalBoxes = false;

    // On the game menu Escape goes back one page (to none) and leaves the
    // windows.
    rig.ui.menuState = kMenuMainPage;
    rig.ui.keyPress(UiKey::Escape);
    EXPECT_EQ(rig.ui.menuState, 0);
    EXPECT_TRUE(rig.ui.worldLife.windows.party);

    // A popup takes Escape before everything.
    std::vector<int> answers;
    ASSERT_TRUE(rig.ui.worldLife.popup.open({"Sim ou n\xC3\xA3o?"}, 0x4, [&](int code) {
        answers.push_back(code);
        return true;
    }, 0));
    rig.ui.menuState = 0;
    rig.ui.keyPress(UiKey::Escape);
    EXPECT_EQ(answers, std::vector<int>{80});
    EXPECT_TRUE(rig.ui.worldLife.windows.party);
}

TEST(WindowKeys, ToggleOpenAndClose) {
    KeyRig rig;
    struct Case {
        UiKey key;
        uint32_t bit;
    };
    for (const Case& c : {Case{UiKey::C, 0x2000000}, Case{UiKey::I, 0x4000000}, Case{UiKey::M, 0x2},
                          Case{UiKey::P, 0x4}, Case{UiKey::G, 0x10}, Case{UiKey::D, 0x200}}) {
        rig.ui.keyPress(c.key);
        EXPECT_EQ(rig.ui.openWindowMask() & c.bit, c.bit) << static_cast<int>(c.key);
        rig.ui.keyPress(c.key);
        EXPECT_EQ(rig.ui.openWindowMask() & c.bit, 0u) << static_cast<int>(c.key);
    }
    rig.keys({UiKey::F1});
    EXPECT_EQ(rig.ui.worldLife.helpPage, 1);
    rig.keys({UiKey::F1, UiKey::F1});
    EXPECT_EQ(rig.ui.worldLife.helpPage, 0);
    rig.keys({UiKey::A});
    EXPECT_TRUE(rig.ui.worldLife.masterTree);
}

// "/personalshop" typed with the inventory closed opens the shop with the
// bag it is set up from; where another window holds the screen, a line
// says the shop could not open instead of nothing at all.
TEST(ChatKeys, ThePersonalShopCommandOpensTheShopOrSaysWhyNot) {
    KeyRig rig;
    rig.session.world.level = 60;
    const auto say = [&](const std::string& text) {
        rig.ui.keyPress(UiKey::Enter);
        rig.ui.textInput(text);
        rig.ui.keyPress(UiKey::Enter);
    };
    ASSERT_FALSE(rig.ui.worldLife.windows.inventory);
    say("/personalshop");
    EXPECT_TRUE(rig.ui.worldLife.windows.ownShop);
    EXPECT_TRUE(rig.ui.worldLife.windows.inventory);

    rig.ui.closeWindow(ovira::client::Ui::kOwnShopBit);
    rig.ui.closeWindow(ovira::client::Ui::kInventoryBit);
    // An NPC shop is open: the own shop cannot open beside it.
    rig.serverSends({0xC1, 0x04, 0x30, 0x01});  // an NPC shop
    rig.steps(2);
    rig.takeSystemLog();
    say("/personalshop");
    EXPECT_FALSE(rig.ui.worldLife.windows.ownShop);
    EXPECT_NE(rig.takeSystemLog().find("A loja n\xC3\xA3o p\xC3\xB4" "de ser aberta"), std::string::npos);
}

// The sent-lines history keeps the newest lines of a long session.
TEST(ChatKeys, TheSentLinesHistoryIsBounded) {
    KeyRig rig;
    const size_t kept = ovira::client::ChatLine::kTypedHistoryKept;
    for (size_t i = 0; i < kept + 10; ++i) {
        rig.ui.keyPress(UiKey::Enter);
        rig.ui.textInput("/" + std::to_string(i % 9 + 1) + " linha" + std::to_string(i));
        rig.ui.keyPress(UiKey::Enter);
    }
    ASSERT_EQ(rig.ui.worldLife.chatLine.typedHistory.size(), kept);
    EXPECT_EQ(rig.ui.worldLife.chatLine.typedHistory.back(), "/" + std::to_string((kept + 9) % 9 + 1) + " linha" +
                                                     std::to_string(kept + 9));
    EXPECT_EQ(rig.ui.worldLife.chatLine.typedHistory.front(), "/" + std::to_string(10 % 9 + 1) + " linha10");
}

TEST(WindowKeys, RepairAndOwnShopKeys) {
    KeyRig rig;
    rig.session.world.level = 60;
    rig.ui.worldLife.windows.inventory = true;
    rig.session.world.windowKind = ovira::kWindowVault;
    rig.ui.keyPress(UiKey::R);
    EXPECT_EQ(rig.game.worldLife.repairMode, 0);  // the vault is open beside the inventory
    rig.session.world.windowKind = ovira::kWindowNone;
    rig.ui.keyPress(UiKey::R);
    EXPECT_EQ(rig.game.worldLife.repairMode, 1);
    rig.ui.keyPress(UiKey::R);
    EXPECT_EQ(rig.game.worldLife.repairMode, 0);

    rig.ui.keyPress(UiKey::S);
    EXPECT_TRUE(rig.ui.worldLife.windows.ownShop);
    rig.ui.keyPress(UiKey::S);
    EXPECT_FALSE(rig.ui.worldLife.windows.ownShop);
    rig.session.world.level = 5;
    rig.ui.keyPress(UiKey::S);
    EXPECT_FALSE(rig.ui.worldLife.windows.ownShop);
}

TEST(FieldKeys, PopupEntryAndGuildKickText) {
    KeyRig rig;
    std::vector<int> answers;
    ASSERT_TRUE(rig.ui.worldLife.popup.open({"Nome"}, 0x12, [&](int code) {
        answers.push_back(code);
        return true;
    }, 0));
    EXPECT_FALSE(rig.ui.typedTextIsSecret()) << "a name is no secret";
    rig.ui.textInput("a\xC3\xA7");
    rig.ui.keyPress(UiKey::Backspace);
    EXPECT_EQ(rig.ui.worldLife.popup.input, "a");
    rig.ui.keyPress(UiKey::C);  // ignored: no window opens
    EXPECT_FALSE(rig.ui.worldLife.windows.character);
    EXPECT_TRUE(rig.ui.capturesKeys());
    rig.ui.keyPress(UiKey::Enter);
    EXPECT_EQ(answers, std::vector<int>{2});
    EXPECT_FALSE(rig.ui.capturesKeys());

    // The private ID goes to the guild's member removal with the member the
    // kick question named.
    rig.game.worldLife.guild.members = {ovira::GuildMember{"Ana"}};
    rig.ui.worldLife.modalBoxes.openRequest(125, {"remover"}, -1, "Ana");
    EXPECT_TRUE(rig.ui.wantsTextInput());
    EXPECT_TRUE(rig.ui.typedTextIsSecret()) << "the private id, drawn masked";
    rig.ui.textInput("12 34");
    rig.ui.textInput("5678901");
    rig.ui.keyPress(UiKey::Backspace);
    rig.ui.keyPress(UiKey::Enter);
    const std::vector<uint8_t> removal = {0xC1, 0x17, 0x53, 'A', 'n', 'a', 0, 0, 0, 0, 0, 0, 0,
                                          '1',  '2',  '3',  '4', '5', '6', '7', '8', '9', 0};
    EXPECT_EQ(rig.framesWithHead(0x53), std::vector<std::vector<uint8_t>>{removal});
    EXPECT_EQ(rig.ui.worldLife.modalBoxes.currentId, 0);
    EXPECT_TRUE(rig.ui.worldLife.modalInput.empty());
}

TEST(FieldKeys, TicketCodeTakesTheChatText) {
    KeyRig rig;
    rig.session.world.dialogMode = 3;
    rig.ui.worldLife.chatLine.chatFocus = 1;
    EXPECT_TRUE(rig.ui.typedTextIsSecret()) << "kept out of the logs as the request keeps it out of the trace";
    rig.ui.textInput("ABCD-EFGH-IJKL-MN");
    EXPECT_EQ(rig.ui.worldLife.chatLine.chatText, "ABCD-EFGH-IJ");
    EXPECT_EQ(rig.ui.worldLife.chatLine.chatFocus, 0);
    rig.ui.keyPress(UiKey::Enter);  // ignored
    EXPECT_FALSE(rig.ui.worldLife.chatLine.chatInputOpen);
    rig.ui.keyPress(UiKey::Backspace);
    EXPECT_EQ(rig.ui.worldLife.chatLine.chatText, "ABCD-EFGH-I");
    EXPECT_TRUE(rig.ui.wantsTextInput());
    EXPECT_FALSE(rig.ui.quickSlotKey(0, false));  // the dialog keeps the potions
}

TEST(FieldKeys, QuestionsBeforeAndInTheWorld) {
    UiRig rig;
    rig.atState(ConnState::CharList);
    EXPECT_TRUE(rig.ui.capturesKeys());
    EXPECT_FALSE(rig.ui.wantsTextInput());
    rig.ui.preGame.creatingCharacter = true;
    EXPECT_TRUE(rig.ui.wantsTextInput());
    rig.ui.textInput("Heroina");
    rig.ui.textInput("Longa");  // 12 > 10
    rig.ui.keyPress(UiKey::Backspace);
    EXPECT_EQ(rig.ui.preGame.newCharacterName, "Heroin");

    rig.ui.preGame.messageCode = 113;
    EXPECT_TRUE(rig.ui.wantsTextInput());
    rig.ui.textInput("1234567");
    rig.ui.textInput("8");
    EXPECT_EQ(rig.ui.preGame.messageInput, "1234567");
    // Enter answers the box with OK: the code goes out (nowhere here) and
    // the box closes with its text.
    rig.ui.keyPress(UiKey::Enter);
    EXPECT_EQ(rig.ui.preGame.messageCode, 0);
    EXPECT_TRUE(rig.ui.preGame.messageInput.empty());
    rig.ui.preGame.messageCode = 112;
    EXPECT_FALSE(rig.ui.wantsTextInput());

    rig.atState(ConnState::InWorld);
    EXPECT_FALSE(rig.ui.capturesKeys());
    // The guild creation window takes the keys on its name page, reached as
    // a player reaches it: the guild window's create button, then "create".
    rig.ui.keyPress(UiKey::G);
    rig.press(597, 359);
    rig.release();
    EXPECT_FALSE(rig.ui.capturesKeys());  // the question page
    rig.press(545, 100);
    rig.release();
    EXPECT_TRUE(rig.ui.capturesKeys());
    rig.ui.textInput("Guardioes");  // 9 > 8
    rig.ui.textInput("Guarda");
    rig.ui.keyPress(UiKey::Backspace);
    EXPECT_EQ(rig.ui.worldLife.guildCreate.guildCreateName, "Guard");
    // A two-byte character goes in and out whole.
    rig.ui.textInput("\xC3\xA7");
    EXPECT_EQ(rig.ui.worldLife.guildCreate.guildCreateName, "Guard\xC3\xA7");
    rig.ui.keyPress(UiKey::Backspace);
    EXPECT_EQ(rig.ui.worldLife.guildCreate.guildCreateName, "Guard");
}

TEST(FieldKeys, LetterFieldsAndMessengerNameEntry) {
    KeyRig rig;
    ovira::client::MessengerEffects fx;
    const int letterId = rig.game.messenger.openWindow(7, 10, 10, "Carta", fx);
    ASSERT_NE(letterId, 0);
    ovira::client::MessengerWindow& letter = *rig.game.messenger.window(letterId);
    // The letter has the keyboard: its letters are no window keys.
    EXPECT_TRUE(rig.ui.wantsTextInput());
    EXPECT_TRUE(rig.ui.capturesKeys());

    rig.ui.textInput("Ana \xC3\xA7Maria1234");  // the blank and "ç" are refused one by one
    EXPECT_EQ(letter.receiver, "AnaMaria12");
    rig.ui.keyPress(UiKey::Enter);  // to the subject
    EXPECT_EQ(letter.cursorField, 1);
    rig.ui.textInput(std::string(31, 's') + "\xC3\xA7\xC3\xA7");  // "ç" is one byte on the wire
    EXPECT_EQ(letter.subject, std::string(31, 's') + "\xC3\xA7");
    rig.ui.keyPress(UiKey::Backspace);
    EXPECT_EQ(letter.subject, std::string(31, 's'));
    rig.ui.keyPress(UiKey::Tab);
    rig.ui.textInput(std::string(998, 'b'));
    rig.ui.keyPress(UiKey::Enter);  // 998 + 2 for the line feed
    EXPECT_EQ(letter.body.size(), 999u);
    rig.ui.keyPress(UiKey::Enter);  // would be 1002
    EXPECT_EQ(letter.body.size(), 999u);
    rig.ui.keyPress(UiKey::Tab);
    EXPECT_EQ(letter.cursorField, 0);
    // The open chat input takes the keys instead.
    rig.ui.worldLife.chatLine.chatInputOpen = true;
    rig.ui.keyPress(UiKey::Tab);
    EXPECT_EQ(letter.cursorField, 0);
    rig.ui.worldLife.chatLine.chatInputOpen = false;

    // The add-friend box in front takes the name before the letter does;
    // Enter adds the friend and empties the entry.
    const std::string bodyBefore = letter.body;
    rig.game.messenger.friendPageButton(1, {}, fx);
    rig.steps(1);  // the box comes in front with the keys
    const int entryWindow = rig.game.messenger.inputBox;
    ASSERT_NE(entryWindow, 0);
    EXPECT_EQ(rig.ui.messengerNameEntry(), entryWindow);
    const auto entry = [&] { return rig.game.messenger.window(entryWindow); };
    rig.ui.textInput("Nome Longo\xC3\xA7" "Demais");
    EXPECT_EQ(entry()->input, "Nome Longo");
    rig.ui.keyPress(UiKey::Backspace);
    EXPECT_EQ(entry()->input, "Nome Long");
    rig.ui.keyPress(UiKey::Enter);
    EXPECT_TRUE(!entry() || entry()->input.empty());
    EXPECT_EQ(letter.body, bodyBefore);
}

// Only the letter that shows its caret takes typing and keys: minimised,
// it leaves them to the game until it is brought back.
TEST(FieldKeys, ALetterTypesOnlyWhileItHasTheKeyboard) {
    KeyRig rig;
    ovira::client::MessengerEffects fx;
    const int letterId = rig.game.messenger.openWindow(7, 10, 10, "Carta", fx);
    ASSERT_NE(letterId, 0);
    const auto letter = [&] { return rig.game.messenger.window(letterId); };
    rig.ui.textInput("Ana");
    EXPECT_EQ(letter()->receiver, "Ana");

    rig.game.messenger.pushEvent(2, letterId);  // its minimise button
    rig.steps(1);
    ASSERT_EQ(letter()->state, 3);
    EXPECT_FALSE(rig.ui.capturesKeys());
    EXPECT_FALSE(rig.ui.wantsTextInput());
    rig.ui.textInput("Maria");
    rig.ui.keyPress(UiKey::Backspace);
    EXPECT_EQ(letter()->receiver, "Ana");

    rig.game.messenger.pushEvent(1, letterId);  // brought back
    rig.steps(1);
    EXPECT_TRUE(rig.ui.capturesKeys());
    rig.ui.textInput("Bia");
    EXPECT_EQ(letter()->receiver, "AnaBia");
}

TEST(QuickSlots, BlockedByWindowsAndBoxesAndAssignedWhileHovering) {
    KeyRig rig;
    // Ctrl+W over a bagged potion +2 binds W to it.
    ovira::Item potion;
    potion.index = 14 * 32 + 3;
    potion.level = 2;
    rig.session.world.inventory[20] = potion;
    rig.ui.worldLife.windows.inventory = true;
    rig.frame(475, 230);  // on bag slot 20
    EXPECT_TRUE(rig.ui.quickSlotKey(1, true));
    EXPECT_EQ(rig.game.quickSlots[1], potion.index);
    EXPECT_EQ(rig.game.quickSlotLevels[1], 2);
    rig.ui.worldLife.windows.inventory = false;
    rig.frame(0, 0);
    rig.session.world.windowKind = ovira::kWindowShop;
    EXPECT_FALSE(rig.ui.quickSlotKey(0, false));
    rig.session.world.windowKind = ovira::kWindowNone;
    rig.ui.worldLife.modalBoxes.openNotice("aviso");
    EXPECT_FALSE(rig.ui.quickSlotKey(0, false));
}

// A bound potion is used by its key only while the hero can act: not dead,
// and in neither of the two states that hold it (4 and 5); the states beside
// them do not stop it.
TEST(QuickSlots, UseWaitsForAHeroThatCanAct) {
    struct Case {
        bool dead;
        int32_t state;
        bool used;
    } cases[] = {{false, 0, true}, {true, 0, false}, {false, 3, true}, {false, 4, false},
                 {false, 5, false}, {false, 6, true}, {true, 6, false}};
    for (const Case& c : cases) {
        KeyRig rig;
        ovira::Item potion;
        potion.index = 14 * 32 + 3;
        potion.level = 2;
        rig.session.world.inventory[20] = potion;
        rig.game.setQuickSlot(0, potion.index, potion.level);
        rig.putHero(100, 100);
        auto* hero = rig.game.heroActor();
        ASSERT_NE(hero, nullptr);
        hero->dead = c.dead;
        hero->state = c.state;
        EXPECT_EQ(rig.ui.quickSlotKey(0, false), c.used) << c.dead << " " << c.state;
    }
}

// Ctrl+Q/W/E bind the item under the pointer in whichever grid shows it:
// the bag, the NPC shop's goods, the vault, the partner's offer and a
// browsed personal shop.
TEST(QuickSlots, CtrlBindsTheItemHoveredInEveryGrid) {
    using ovira::Item;
    using ovira::WorldState;
    const Item draught{.index = 14 * 32 + 4, .level = 3, .durability = 1};
    struct Case {
        const char* grid;
        void (*show)(ovira::test::UiRig&, const Item&);
        int x, y;  // the pointer on the item
    };
    const Case cases[] = {
        {"bag",
         [](ovira::test::UiRig& r, const Item& item) {
             r.session.world.inventory[13] = item;
             r.ui.worldLife.windows.inventory = true;
         },
         495, 210},
        {"NPC shop",
         [](ovira::test::UiRig& r, const Item& item) {
             r.session.world.windowKind = ovira::kWindowShop;
             r.session.world.npcList = {{1, item}};
         },
         305, 60},
        {"vault",
         [](ovira::test::UiRig& r, const Item& item) {
             r.session.world.windowKind = ovira::kWindowVault;
             r.session.world.npcList = {{1, item}};
         },
         305, 60},
        {"partner's offer",
         [](ovira::test::UiRig& r, const Item& item) {
             r.session.world.windowKind = ovira::kWindowTrade;
             r.session.world.trade.partnerItems[3] = item;
         },
         345, 80},
        {"browsed shop",
         [](ovira::test::UiRig& r, const Item& item) {
             WorldState& world = r.session.world;
             world.windowKind = ovira::kWindowPersonalShop;
             world.shopMode = 2;
             world.viewedItems[76] = item;
         },
         285, 120},
    };
    for (const Case& c : cases) {
        KeyRig rig;
        c.show(rig, draught);
        rig.frame(c.x, c.y);
        rig.frame(c.x, c.y);
        EXPECT_TRUE(rig.ui.quickSlotKey(2, true)) << c.grid;
        EXPECT_EQ(rig.game.quickSlots[2], draught.index) << c.grid;
        EXPECT_EQ(rig.game.quickSlotLevels[2], 3) << c.grid;
    }
}

// Over the gothic bar the chat box gives up rows that would run off the
// top; the wheel scrolls the chat only where the box is drawn, not over the
// world above it where the rows it gave up would have been.
TEST(Wheel, TheGothicChatTakesTheWheelOnlyWhereItIsDrawn) {
    KeyRig rig;
    rig.ui.gothicInterface = true;
    for (int i = 0; i < 80; ++i) rig.game.chatLine("linha " + std::to_string(i), 0);
    // F4 to the tallest docked box.
    for (int i = 0; i < 8 && !(rig.game.chatView.docked && rig.game.chatView.lines == 30); ++i) {
        rig.ui.keyPress(UiKey::F4);
    }
    ASSERT_TRUE(rig.game.chatView.docked);
    ASSERT_EQ(rig.game.chatView.lines, 30);
    rig.frame();
    const ovira::client::ChatLog& log = rig.game.chatLog;
    const int fitted = ovira::client::fitChatLines(30, log.bottom - 12);
    ASSERT_LT(fitted, 30) << "the gothic bar cuts the tallest box";
    // The scroll column, as hitScroll places it, 12 units lower on screen
    // than the gothic lift draws it.
    const int x = log.width + log.x - 20;
    const int drawnTop = log.bottom - 6 - (ovira::client::chatWindowHeight(fitted) - 2) - 12;
    const auto wheelAt = [&](int y) {
        rig.frame(x, y);
        const int before = rig.game.chatLog.scroll;
        rig.ui.wheel(1);  // back into the older lines
        const bool moved = rig.game.chatLog.scroll != before;
        rig.ui.wheel(-1);
        return moved;
    };
    EXPECT_TRUE(wheelAt(drawnTop + 10)) << "inside the drawn box";
    EXPECT_FALSE(wheelAt(drawnTop - 20)) << "over the world above it";
}

// Page Up and Page Down turn the gothic box by the rows it shows, as its
// track does: 27 of the tallest 30, up to the oldest line and back.
TEST(ChatKeys, PagesTurnByTheRowsTheGothicBoxShows) {
    KeyRig rig;
    rig.ui.gothicInterface = true;
    for (int i = 0; i < 80; ++i) rig.game.chatLine("linha " + std::to_string(i), 0);
    for (int i = 0; i < 8 && !(rig.game.chatView.docked && rig.game.chatView.lines == 30); ++i) {
        rig.ui.keyPress(UiKey::F4);
    }
    ASSERT_EQ(rig.game.chatView.lines, 30);
    rig.frame();
    ASSERT_EQ(ovira::client::fitChatLines(30, rig.game.chatLog.bottom - 12), 27);
    struct Step {
        UiKey key;
        int scroll;
    };
    const Step steps[] = {
        {UiKey::PageUp, 27}, {UiKey::PageUp, 53}, {UiKey::PageUp, 53},  // 80 - 27: the oldest line on top
        {UiKey::PageDown, 26}, {UiKey::PageDown, 0}, {UiKey::PageDown, 0},
    };
    for (const Step& s : steps) {
        rig.ui.keyPress(s.key);
        rig.frame();
        EXPECT_EQ(rig.game.chatLog.scroll, s.scroll);
    }
}

TEST(Wheel, VolumeRowOfTheOptionsPage) {
    KeyRig rig;
    rig.ui.menuState = 147;
    rig.frame(300, 125);  // 640 x 480, row 4
    struct Case {
        int level, delta, after;
    };
    for (const Case& c : {Case{9, 1, 9}, Case{0, -1, 0}, Case{4, 2, 5}, Case{4, -3, 3}, Case{4, 0, 4}}) {
        rig.ui.volumeLevel = c.level;
        EXPECT_TRUE(rig.ui.wheel(c.delta));
        EXPECT_EQ(rig.ui.volumeLevel, c.after);
    }
    rig.ui.mouseY = 95;  // row 3
    EXPECT_FALSE(rig.ui.wheel(1));

    // Over the settings panel the wheel is the panel's, with or without
    // settings: down (a notch <= 0) the next page, up the previous one.
    rig.ui.menuState = 28721;
    EXPECT_TRUE(rig.ui.wheel(0));
    ovira::client::Settings settings;
    rig.ui.settings = &settings;
    rig.ui.openSettingsPanel();
    rig.ui.settingsPanel.tab = 8;  // "Controle": thirteen rows
    rig.ui.screenWidth = 300;
    rig.ui.screenHeight = 240;  // one column of eight rows
    EXPECT_TRUE(rig.ui.wheel(0));
    EXPECT_EQ(rig.ui.settingsPanel.page, 1);
    EXPECT_TRUE(rig.ui.wheel(2));
    EXPECT_EQ(rig.ui.settingsPanel.page, 0);
    EXPECT_TRUE(rig.ui.wheel(2));
    EXPECT_EQ(rig.ui.settingsPanel.page, 0);
}

TEST(MenuRules, SmallFunctions) {
    using namespace ovira::client;
    const std::pair<int, int> help[] = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {4, 0}};
    for (const auto& [page, next] : help) EXPECT_EQ(nextHelpPage(page), next) << page;
    const std::pair<int, int> rates[] = {{30, 60}, {60, 120}, {120, 144}, {144, 0}, {0, 30}, {75, 60}, {-1, 60}};
    for (const auto& [rate, next] : rates) EXPECT_EQ(nextFrameRateChoice(rate), next) << rate;
    struct Row {
        float x, y;
        int row;
    };
    for (const Row& r : {Row{260, 30, 1}, Row{379.9f, 51.9f, 1}, Row{380, 40, 0}, Row{259.9f, 40, 0},
                         Row{300, 52, 0}, Row{300, 150, 5}, Row{300, 232, 6}, Row{300, 254, 0}}) {
        EXPECT_EQ(optionsRowAt(r.x, r.y), r.row) << r.x << "," << r.y;
    }
    // The options page's rows: the first and last have their places, the
    // numbers beside them none.
    EXPECT_EQ(optionsRowRect(0), (MenuRect{260, 30, 120, 22}));
    EXPECT_EQ(optionsRowRect(6), (MenuRect{260, 232, 120, 22}));
    EXPECT_EQ(optionsRowRect(-1), MenuRect{});
    EXPECT_EQ(optionsRowRect(7), MenuRect{});
    EXPECT_EQ(volumeSliderLevel(149, 100), 9);
    EXPECT_EQ(volumeSliderLevel(97, 100), 0);
    EXPECT_EQ(volumeSliderLevel(170, 100), 9);
    EXPECT_EQ(volumeSliderLevel(112, 100), 2);
    EXPECT_TRUE(inVolumeSlider(100, 127, 100));
    EXPECT_TRUE(inVolumeSlider(149, 134, 100));
    EXPECT_FALSE(inVolumeSlider(150, 130, 100));
    EXPECT_FALSE(inVolumeSlider(120, 135, 100));
    EXPECT_EQ(ovira::messengerwin::letterTextSize("a\n\xC3\xA7"), 4u);  // "ç" is one byte on the wire
}

}  // namespace
