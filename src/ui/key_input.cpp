// Where keys, typed text and the wheel go: the popup's entry, the messenger
// and letter fields, the guild name, the modal text, the ticket code and
// the chat input first, then the window keys; before the world the coded
// box, the account screens, the character screens and the classic login.
#include "ui/key_input.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "data/bounded_list.h"
#include "data/text.h"
#include "data/utf8_cut.h"
#include "net/requests.h"
#include "ui/ui.h"
#include "ui/ui_sounds.h"
#include "ui/widgets/fields.h"

namespace ovira::client {

namespace {

using namespace winbit;

constexpr size_t kChatTextLimit = 90;
constexpr size_t kWhisperTargetLimit = 10;
constexpr size_t kMessengerNameLimit = 10;
constexpr size_t kLetterRecipientLimit = 10;
constexpr size_t kRoomLineLimit = 100;  // wire bytes a room line carries
constexpr size_t kLetterBodyLimit = 1000;
constexpr size_t kModalTextLimit = 10;
constexpr size_t kTicketCodeLimit = 12;
constexpr size_t kCodedBoxLimit = 7;  // the private ID's length
constexpr size_t kCharacterNameLimit = 10;
constexpr size_t kLoginFieldLimit = 20;
constexpr int kCodedBoxWithText = 113;
constexpr int kTicketCodeEntry = 3;
constexpr int kOptionsPage = 147;
constexpr int kVolumeRow = 4;
// Windows that keep the potion keys: the NPC conversation, trade, vault,
// chaos, own shop, the event entries, split, pet trainer, the shops and the
// guild creation.
constexpr uint32_t kQuickSlotBlockers = 0x7F968;
// With only the inventory of these open, R repairs the hero's own items.
constexpr uint32_t kSelfRepairWindows = 0x4011160;
constexpr int64_t kSelfRepairLevel = 50;
constexpr int64_t kOwnShopLevel = 6;

// Every button of the box confirms (a notice with its one OK button).
bool shownBoxOnlyConfirms(const ModalBoxQueue& boxes) {
    if (boxes.currentButtons.empty()) return false;
    for (const ModalButton& button : boxes.currentButtons) {
        if (button.kind != kModalOkButton) return false;
    }
    return true;
}

// A character the room, subject and letter fields take: anything but a
// control byte (multi-byte characters pass).
bool notControl(std::string_view character) { return static_cast<unsigned char>(character.front()) >= 32; }

}  // namespace

// ---- small rules

int nextHelpPage(int page) { return (page == 3 || page == 4) ? 0 : (page + 1) % 3; }

int nextFrameRateChoice(int frameRate) {
    switch (frameRate) {
        case 30: return 60;
        case 60: return 120;
        case 120: return 144;
        case 144: return 0;
        default: return frameRate != 0 ? 60 : 30;
    }
}

int optionsRowAt(float x, float y) {
    if (!(x >= 260.0f && x < 380.0f)) return 0;
    constexpr float tops[] = {30, 60, 90, 120, 150, 232};
    for (int row = 0; row < 6; ++row) {
        if (y >= tops[row] && y < tops[row] + 22.0f) return row + 1;
    }
    return 0;
}

bool inVolumeSlider(int x, int y, int left) { return x >= left && x < left + 50 && y >= 127 && y <= 134; }

int volumeSliderLevel(int x, int left) { return std::clamp((x - left) / 5, 0, 9); }

int stepLevel(int level, int delta) {
    if (delta > 0) return level >= 9 ? 9 : level + 1;
    if (delta < 0) return std::max(level - 1, 0);
    return level;
}

std::vector<int> exitMenuRowIds(int kind) {
    if (kind == 5) return {381, 382, 383, 385, 384};
    if (kind == 4) return {381, 382, 385, 384};
    return {381, 385, 384};
}

std::string exitMenuFallback(int id) {
    switch (id) {
        case 381: return "Sair do jogo";
        case 382: return "Escolher servidor";
        case 383: return "Escolher personagem";
        case 384: return "Cancelar";
        case 385: return "Op\xC3\xA7\xC3\xB5" "es";
        default: return {};
    }
}

MenuRect exitMenuRowRect(int row) { return {260, 60 + 30 * row, 120, 22}; }

int exitMenuRowAt(int x, int y, int kind) {
    const int rows = static_cast<int>(exitMenuRowIds(kind).size());
    if (x < 260 || x >= 380) return -1;
    for (int i = 0; i < rows; ++i) {
        if (y >= 60 + 30 * i && y < 82 + 30 * i) return i;
    }
    return -1;
}

MenuRect optionsRowRect(int row) {
    constexpr int tops[] = {30, 60, 90, 120, 150, 180, 232};
    if (row < 0 || row > 6) return {};
    return {260, tops[row], 120, row == 5 ? 44 : 22};
}

std::string frameRateLabel(int limit) {
    return "Quadros: " + (limit > 0 ? std::to_string(limit) : std::string("sem limite"));
}

int volumeSliderLeft(int labelWidth) { return labelWidth - (labelWidth + 54) / 2 + 324; }

// ---- the questions

bool Ui::ticketCodeEntryOpen() const {
    return game.session.state == ConnState::InWorld && game.session.world.dialogMode == kTicketCodeEntry;
}

// Every field that takes typing keeps the game's keys while it has them:
// the letters of a word are not window keys, nor potion keys, nor the hunt's.
bool Ui::capturesKeys() const {
    if (game.session.state != ConnState::InWorld) return true;
    if (worldLife.chatLine.chatInputOpen || (worldLife.popup.isOpen && (worldLife.popup.kind & kPopupTextEntry)) ||
        ticketCodeEntryOpen() || worldLife.modalBoxes.currentId == kBoxGuildPrivateId || guildNameEntry()) {
        return true;
    }
    // The messenger's own fields: the add-friend box in front, a room's line
    // or a letter that has the messenger's keyboard.
    return messengerNameEntry() != 0 || messengerRoomEntry() != 0 || messengerLetterEntry() != 0;
}

// The settings window covers the whole screen, the world included: what
// lies behind it takes no key the player cannot see land. The exit menu
// and its options page are small and leave the world in sight, keys and
// all, as the windows do.
bool Ui::fullScreenMenuOpen() const { return menuState == kSettingsPanelMenu; }

bool Ui::wantsTextInput() const {
    if (fullScreenMenuOpen()) return false;
    if (game.session.state != ConnState::InWorld) {
        if (entryScreenActive()) return entry.wantsText;
        if (preGame.messageCode != 0) return preGame.messageCode == kCodedBoxWithText;
        if (preGame.creatingCharacter) return true;
        return game.session.state == ConnState::GsHello && !preGame.accountScreensOn;
    }
    return capturesKeys();
}

// ---- keys

void Ui::openOwnShopFromChat() {
    // The shop is set up from the bag: a closed inventory opens with it,
    // as the S key would need it open.
    if ((openWindowMask() & kInventory) == 0) toggleWindow(kInventory);
    if ((openWindowMask() & kOwnShop) != 0 || toggleWindow(kOwnShop)) return;
    // Another window holds the screen (a trade, an NPC, a box): the player
    // hears why nothing opened.
    game.chatLine(game.text(1121, "A loja n\xC3\xA3o p\xC3\xB4" "de ser aberta"), kLineInfo);
}

void Ui::personalShopKey() {
    const uint32_t mask = openWindowMask();
    WindowSnapshot s;
    windowSnapshot(s);
    if (!(mask & kInventory) || s.tradeLevel() != 0 || game.charLevel() < kOwnShopLevel) return;
    if (mask & kOwnShop) {
        closeWindow(kOwnShop);
    } else {
        toggleWindow(kOwnShop);
    }
}

void Ui::keyPress(UiKey key) {
    const auto click = [&] { game.playSound(uisound::kClick, nullptr, 1.0f); };
    // Between two game servers no screen is up to take a key.
    if (game.session.movingServers()) return;
    // The settings window has no typing and no keys of its own: Escape
    // closes it, anything else would act on what it hides.
    if (fullScreenMenuOpen()) {
        if (key == UiKey::Escape) {
            click();
            gameMenuBack();
        }
        return;
    }

    if (game.session.state != ConnState::InWorld) {
        if (preGame.messageCode != 0) {
            if (key == UiKey::Escape || key == UiKey::Enter) {
                titleBoxAnswer(key == UiKey::Enter);
            } else if (key == UiKey::Backspace && preGame.messageCode == kCodedBoxWithText) {
                dropLastByte(preGame.messageInput);
            }
            return;
        }
        if (menuState == 0 && entradaTecla(key)) return;
        if (key == UiKey::Escape) {
            click();
            gameMenuBack();
            return;
        }
        const ConnState state = game.session.state;
        if (state == ConnState::LoggedIn || state == ConnState::CharList) {
            if (preGame.creatingCharacter) {
                if (key == UiKey::Backspace) dropLastByte(preGame.newCharacterName);
                if (key == UiKey::Enter) selectScreenAction(kSelectCreate);
            } else if (key == UiKey::Enter && preGame.selectedSlot >= 0) {
                click();
                enterWorld();
            }
            return;
        }
        if (preGame.accountScreensOn) return;
        if (key == UiKey::Tab) preGame.loginFocus = preGame.loginFocus == 0 ? 1 : 0;
        if (key == UiKey::Enter && state == ConnState::GsHello && gameLoginHook) gameLoginHook();
        if (key == UiKey::Backspace) {
            dropLastByte(preGame.loginFocus == 0 ? preGame.loginAccount : preGame.loginPassword);
        }
        return;
    }

    syncWindows();
    if ((key == UiKey::Escape || key == UiKey::Enter) &&
        worldLife.popup.keyAnswer(key == UiKey::Escape, key == UiKey::Enter)) {
        return;
    }
    if (worldLife.popup.isOpen && (worldLife.popup.kind & kPopupTextEntry)) {
        if (key == UiKey::Backspace) dropLastCharacter(worldLife.popup.input);
        return;
    }
    if (const int entry = messengerNameEntry(); entry != 0) {
        if (key == UiKey::Backspace) {
            if (MessengerWindow* window = game.messenger.window(entry)) {
                dropLastByte(window->input);
                window->inputReady = false;  // the picked name is being retyped
            }
            return;
        }
        if (key == UiKey::Enter) {
            game.messengerBoxButton(entry, 1);
            return;
        }
    }
    if (const int room = messengerRoomEntry(); room != 0 && !worldLife.chatLine.chatInputOpen) {
        if (key == UiKey::Backspace) {
            if (MessengerWindow* window = game.messenger.window(room)) dropLastCharacter(window->input);
            return;
        }
        if (key == UiKey::Enter) {
            game.messengerRoomSay(room);
            return;
        }
    }
    if (MessengerWindow* letter = game.messenger.window(messengerLetterEntry());
        letter && !worldLife.chatLine.chatInputOpen &&
        (key == UiKey::Backspace || key == UiKey::Enter || key == UiKey::Tab)) {
        std::string* fields[] = {&letter->receiver, &letter->subject, &letter->body};
        const int field = std::clamp(letter->cursorField, 0, 2);
        if (key == UiKey::Backspace) {
            dropLastCharacter(*fields[field]);
        } else if (key == UiKey::Enter && field == 2) {
            if (messengerwin::letterTextSize(letter->body + "\n") <= kLetterBodyLimit) letter->body += '\n';
        } else {
            letter->cursorField = (field + 1) % 3;
        }
        return;
    }
    if (key == UiKey::Enter && !worldLife.chatLine.chatInputOpen) {
        // A player picked in the world while the add-friend box is open put
        // his name in it: Enter takes that name, even with a window without
        // typing in front of the box. A room or a letter that has the
        // keyboard took its Enter above.
        const Messenger& messenger = game.messenger;
        if (const MessengerWindow* box = messenger.window(messenger.inputBox); box && box->inputReady) {
            game.messengerBoxButton(messenger.inputBox, 1);
            return;
        }
    }
    if (guildNameEntry() && key == UiKey::Backspace) {
        // A name may hold two-byte characters: one goes whole.
        dropLastCharacter(worldLife.guildCreate.guildCreateName);
        return;
    }
    if (worldLife.modalBoxes.currentId == kBoxGuildPrivateId) {
        if (key == UiKey::Backspace) {
            dropLastByte(worldLife.modalInput);
        } else if (key == UiKey::Escape || key == UiKey::Enter) {
            answerPrivateIdBox(key == UiKey::Enter);
        }
        return;
    }
    if (ticketCodeEntryOpen()) {
        if (key == UiKey::Backspace) {
            dropLastByte(worldLife.chatLine.chatText);
            return;
        }
        if (key == UiKey::Enter) return;
    }

    // The chat window's keys: the same actions as its buttons, the pages and
    // the remembered whisper targets.
    const auto chatAction = [&](ChatAction action) {
        // A page is the rows the box shows, as for the wheel and the track:
        // over the gothic bar the box may show fewer rows than its size.
        const ChatWindowState state{game.chatLog, game.chatView, game.chatTransparency, whisperHistory,
                                    worldLife.chatLine.whisperTarget, chatLift()};
        if (!chatWindowAction(action, state, openWindowMask())) return;
        // A name stepped in is not the clicked field's text any more: the
        // next key edits it. At either end nothing changed, and a clicked
        // field stays marked for replacing.
        if (action == ChatAction::WhisperBack || action == ChatAction::WhisperForward)
            worldLife.chatLine.whisperSelected = false;
        click();
    };
    switch (key) {
        case UiKey::F2: chatAction(ChatAction::ToggleNormal); return;
        case UiKey::F3: chatAction(ChatAction::ToggleInput); return;
        case UiKey::F4: chatAction(ChatAction::CycleSize); return;
        case UiKey::PageUp:
            pageWindowLists(true);
            chatAction(ChatAction::PageBack);
            return;
        case UiKey::PageDown:
            pageWindowLists(false);
            chatAction(ChatAction::PageForward);
            return;
        case UiKey::Up: chatAction(ChatAction::WhisperBack); return;
        case UiKey::Down: chatAction(ChatAction::WhisperForward); return;
        default: break;
    }

    // A box with nothing to choose (a notice) takes Enter as its OK, before
    // the chat bar would open: Enter confirms a box everywhere else, and
    // while the notice stands it holds the potion keys, so a chat bar
    // opened behind it would leave the player stuck with both.
    if (!worldLife.chatLine.chatInputOpen && key == UiKey::Enter && worldLife.modalBoxes.currentId != 0 &&
        shownBoxOnlyConfirms(worldLife.modalBoxes)) {
        answerShownBox(kModalOkButton);
        return;
    }

    if (worldLife.chatLine.chatInputOpen) {
        if (key == UiKey::Enter) {
            if (!worldLife.chatLine.chatText.empty()) {
                appendNewest(worldLife.chatLine.typedHistory, worldLife.chatLine.chatText, ChatLine::kTypedHistoryKept);
                if (!worldLife.chatLine.whisperTarget.empty() && worldLife.chatLine.chatText.front() != '/') {
                    game.sendWhisper(worldLife.chatLine.whisperTarget, worldLife.chatLine.chatText);
                } else {
                    const Game::ChatResult result =
                        game.submitChat(worldLife.chatLine.chatText, openWindowMask(), false);
                    if (result.openTeleport) worldLife.windows.teleport = true;
                    if (result.openShop) openOwnShopFromChat();
                }
            }
            worldLife.chatLine.chatText.clear();
            worldLife.chatLine.chatInputOpen = false;
        } else if (key == UiKey::Escape) {
            worldLife.chatLine.chatText.clear();
            worldLife.chatLine.chatInputOpen = false;
        } else if (key == UiKey::Backspace) {
            std::string& field =
                worldLife.chatLine.chatFocus == 1 ? worldLife.chatLine.whisperTarget : worldLife.chatLine.chatText;
            bool& replace = worldLife.chatLine.chatFocus == 1 ? worldLife.chatLine.whisperSelected
                                                              : worldLife.chatLine.chatTextSelected;
            if (replace) {
                field.clear();
                replace = false;
            } else {
                dropLastCharacter(field);
            }
        }
        return;
    }
    worldKey(key);
}

void Ui::hudButtonKey(UiKey key) {
    if (game.session.state != ConnState::InWorld) return;
    syncWindows();
    worldKey(key);
}

void Ui::worldKey(UiKey key) {
    const auto click = [&] { game.playSound(uisound::kClick, nullptr, 1.0f); };
    const uint32_t mask = openWindowMask();
    const auto windowKey = [&](uint32_t bit) {
        if (mask & bit) {
            closeWindow(bit);
        } else {
            toggleWindow(bit);
        }
    };
    const bool holding =
        mapLife.heldInventory.slot >= 0 || mapLife.heldTrade.slot >= 0 || mapLife.heldVault.slot >= 0;
    const bool shopRepairs = (mask & kShop) && game.worldLife.repairOffered && !holding;
    switch (key) {
        case UiKey::C: windowKey(kCharacter); return;
        case UiKey::I: windowKey(kInventory); return;
        case UiKey::M: windowKey(kTeleport); return;
        case UiKey::P: windowKey(kParty); return;
        case UiKey::T: windowKey(kQuest); return;
        case UiKey::G: windowKey(kGuild); return;
        case UiKey::D: windowKey(kCommand); return;
        case UiKey::Tab:
            worldLife.minimapShown = !worldLife.minimapShown;
            siegeMapInput(false, false, true);
            return;
        case UiKey::OpenChat:
        case UiKey::Enter: worldLife.chatLine.chatInputOpen = true; return;
        case UiKey::F1:
            worldLife.helpPage = nextHelpPage(worldLife.helpPage);
            click();
            return;
        case UiKey::B:
            if (shopRepairs) game.toggleRepairMode();
            return;
        case UiKey::R:
            if (shopRepairs) {
                game.toggleRepairButton(true);
            } else if ((mask & kSelfRepairWindows) == kInventory && game.charLevel() >= kSelfRepairLevel) {
                toggleSelfRepair();
            }
            return;
        case UiKey::S: personalShopKey(); return;
        case UiKey::F: {
            if (game.worldLife.leaveRequested) return;
            WindowSnapshot s;
            windowSnapshot(s);
            if (s.mayOpen(kFriendList)) {
                game.messengerOpenFriends();
                playWindowSounds();
            }
            return;
        }
        case UiKey::A: worldLife.masterTree = !worldLife.masterTree; return;
        case UiKey::Escape: break;
        default: return;
    }

    // Escape: the game menu's page, held boxes, the skill tree, the help
    // box, an invitation, held items, the lowest window, and last the game
    // menu.
    click();
    if (menuState != 0) {
        gameMenuBack();
        return;
    }
    if (game.worldLife.holdModalBoxes) return;
    if (worldLife.masterTree) {
        worldLife.masterTree = false;
        return;
    }
    // The help box is a window like the others: Escape puts it away.
    if (worldLife.helpPage != 0) {
        worldLife.helpPage = 0;
        return;
    }
    if (isInvitationBox(worldLife.modalBoxes.currentId)) {
        const int box = worldLife.modalBoxes.currentId;
        const int value = worldLife.modalBoxes.currentValue;
        worldLife.modalBoxes.close();
        game.modalAnswer(box, false, value);
        return;
    }
    if (holding) {
        dropHeldItem(mapLife.heldInventory);
        dropHeldItem(mapLife.heldTrade);
        dropHeldItem(mapLife.heldVault);
        return;
    }
    WindowSnapshot s;
    windowSnapshot(s);
    const uint32_t oldMask = s.openMask;
    if (s.closeFirst() != 0) {
        applyWindowMask(oldMask, s.openMask);
        playWindowSounds();
        return;
    }
    if (worldLife.modalBoxes.currentId == 0) gameMenuBack();
}

// ---- typed text

// Where typed text goes: the first field in this order that takes it. One
// rule for typing and for whether what is typed is a secret.
Ui::TextTarget Ui::textTarget() const {
    // During a move to another server nothing takes typing: no screen
    // before the world is up (its login fields are not the player's now),
    // and the line being written waits for the next world.
    if (game.session.movingServers()) return TextTarget::None;
    if (fullScreenMenuOpen()) return TextTarget::None;
    if (game.session.state != ConnState::InWorld) {
        if (preGame.messageCode != 0) {
            return preGame.messageCode == kCodedBoxWithText ? TextTarget::CodedBox : TextTarget::None;
        }
        if (entryScreenActive()) return TextTarget::EntryForm;
        if (preGame.creatingCharacter) return TextTarget::NewCharacterName;
        return preGame.accountScreensOn ? TextTarget::None : TextTarget::ClassicLogin;
    }
    if (worldLife.popup.isOpen && (worldLife.popup.kind & kPopupTextEntry)) return TextTarget::Popup;
    if (messengerNameEntry() != 0) return TextTarget::MessengerName;
    if (messengerRoomEntry() != 0 && !worldLife.chatLine.chatInputOpen) return TextTarget::RoomLine;
    if (game.messenger.window(messengerLetterEntry()) && !worldLife.chatLine.chatInputOpen) return TextTarget::Letter;
    if (guildNameEntry()) return TextTarget::GuildName;
    if (worldLife.modalBoxes.currentId == kBoxGuildPrivateId) return TextTarget::GuildPrivate;
    if (ticketCodeEntryOpen()) return TextTarget::TicketCode;
    return worldLife.chatLine.chatInputOpen ? TextTarget::Chat : TextTarget::None;
}

bool Ui::typedTextIsSecret() const {
    switch (textTarget()) {
        case TextTarget::CodedBox:
        case TextTarget::GuildPrivate:
        // Drawn plainly, but the request keeps it out of the trace: a code
        // worth a ticket to whoever reads it.
        case TextTarget::TicketCode: return true;
        case TextTarget::EntryForm: return entryFieldMasked();
        case TextTarget::ClassicLogin: return preGame.loginFocus != 0;
        default: return false;
    }
}

void Ui::textInput(const std::string& text) {
    switch (textTarget()) {
        case TextTarget::None: return;
        case TextTarget::CodedBox: appendWhole(preGame.messageInput, text, kCodedBoxLimit); return;
        case TextTarget::EntryForm: entradaTexto(text); return;
        case TextTarget::NewCharacterName:
            appendWhole(preGame.newCharacterName, text, kCharacterNameLimit);
            return;
        case TextTarget::ClassicLogin:
            appendWhole(preGame.loginFocus == 0 ? preGame.loginAccount : preGame.loginPassword, text, kLoginFieldLimit);
            return;
        case TextTarget::Popup: worldLife.popup.typeText(text); return;
        case TextTarget::MessengerName:
            if (MessengerWindow* window = game.messenger.window(messengerNameEntry())) {
                appendEach(window->input, text, singleByteIn(32, 126), withinBytes(kMessengerNameLimit));
                window->inputReady = false;  // the name is typed now, not picked
            }
            return;
        case TextTarget::RoomLine:
            if (MessengerWindow* window = game.messenger.window(messengerRoomEntry())) {
                appendEach(window->input, text, notControl,
                           [](const std::string& line) { return toWireText(line).size() <= kRoomLineLimit; });
            }
            return;
        case TextTarget::Letter: {
            MessengerWindow* letter = game.messenger.window(messengerLetterEntry());
            const int field = std::clamp(letter->cursorField, 0, 2);
            if (field == 0) {
                // Names go out single-byte.
                appendEach(letter->receiver, text, singleByteIn(33, 126), withinBytes(kLetterRecipientLimit));
            } else if (field == 1) {
                appendEach(letter->subject, text, notControl, [](const std::string& subject) {
                    return toWireText(subject).size() <= proto::kLetterSubjectWidth;
                });
            } else {
                appendEach(letter->body, text, notControl, [](const std::string& body) {
                    return messengerwin::letterTextSize(body) <= kLetterBodyLimit;
                });
            }
            return;
        }
        case TextTarget::GuildName: appendWhole(worldLife.guildCreate.guildCreateName, text, kGuildNameBytes); return;
        case TextTarget::GuildPrivate:
            appendEach(worldLife.modalInput, text, singleByteIn(33, 126), withinBytes(kModalTextLimit));
            return;
        case TextTarget::TicketCode:
            worldLife.chatLine.chatFocus = 0;
            appendEach(worldLife.chatLine.chatText, text, singleByteIn(32, 126), withinBytes(kTicketCodeLimit));
            return;
        case TextTarget::Chat: {
            const bool target = worldLife.chatLine.chatFocus == 1;
            std::string& field = target ? worldLife.chatLine.whisperTarget : worldLife.chatLine.chatText;
            bool& replace = target ? worldLife.chatLine.whisperSelected : worldLife.chatLine.chatTextSelected;
            if (replace) {
                field.clear();
                replace = false;
            }
            appendWhole(field, text, target ? kWhisperTargetLimit : kChatTextLimit);
            return;
        }
    }
}

// ---- the wheel

bool Ui::wheel(int delta) {
    if (menuState == kSettingsPanelMenu) {
        // Wheel up shows the previous page, down the next; the wheel is the
        // panel's either way.
        if (settings) wheelSettingsPanel(settingsPanel, delta < 1 ? 1 : -1, panelScreen(), panelEnv(), *settings,
                                         measurePanelText());
        return true;
    }
    const bool inWorld = game.session.state == ConnState::InWorld;
    const gfx::UiLayout l = layout();
    // The chat window and the game menu are centred on wide screens.
    const float x640 = (static_cast<float>(mouseX) - (l.virtualWidth - 640.0f) * l.scaleX / 2.0f) / l.scaleX;
    const float y640 = static_cast<float>(mouseY) / l.scaleY;
    if (inWorld && delta != 0 && pointerOnFriendBookList()) {
        // Wheel up shows the rows above.
        game.messenger.scrollBook(-delta);
        return true;
    }
    if (inWorld && delta != 0 && worldLife.windows.guild && game.session.world.heroGuild.status != kNoGuild) {
        lbox::Box& box = worldLife.guildWindow.guildTab == 1   ? worldLife.guildWindow.guildMemberBox
                         : worldLife.guildWindow.guildTab == 2 ? worldLife.guildWindow.guildAllianceBox
                                         : worldLife.guildWindow.guildNoticeBox;
        if (box.contains(frameLife.guildPointer.x, frameLife.guildPointer.y)) {
            box.wheel(delta);
            return true;
        }
    }
    if (inWorld && delta != 0 && worldLife.windows.siegeGuard &&
        worldLife.siegeGuardRecord.tab == siegewin::kGuardListTab &&
        siegewin::guardListRect().contains(static_cast<int32_t>(frameLife.siegeGuardPointer.x),
                                           static_cast<int32_t>(frameLife.siegeGuardPointer.y))) {
        // Only the list under the pointer moves.
        pageSiegeGuardList(delta > 0);
        return true;
    }
    if (inWorld && menuState == 0 && delta != 0 && game.chatView.docked) {
        const ChatView view = drawnChatView();
        const auto lift = static_cast<float>(chatLift());
        if (game.chatLog.hitScroll(view, x640, y640 + lift)) {
            game.chatLog.scrollBy(view, -3 * delta);
            return true;
        }
    }
    if (inWorld && jewelListWheel(delta, x640, y640)) return true;
    if (menuState == kOptionsPage && optionsRowAt(x640, y640) == kVolumeRow) {
        volumeLevel = stepLevel(volumeLevel, delta);
        return true;
    }
    return false;
}

// ---- potion keys

bool Ui::quickSlotKey(int slot, bool assign) {
    if (fullScreenMenuOpen()) return false;
    if (assign && frameLife.hoverIndex >= 0) {
        // The potion key takes the hovered item's index and level, whichever
        // grid shows it.
        game.setQuickSlot(slot, frameLife.hoverIndex, frameLife.hoverLevel);
        return true;
    }
    if ((openWindowMask() & kQuickSlotBlockers) || worldLife.modalBoxes.currentId != 0 ||
        game.session.world.dialogMode != 0) {
        return false;
    }
    const Actor* hero = game.heroActor();
    if (!hero || hero->dead || hero->state == 4 || hero->state == 5) return false;
    return game.quickSlotUse(slot);
}

}  // namespace ovira::client
