// The interface following the game: the windows react to the game's and the
// session's counters (no one calls the interface about changes), the modal
// requests the game queued become boxes, the game menu's entries act, and
// the quit countdown runs down.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game/siege_state.h"
#include "game/social/messenger/messenger.h"
#include "game/social/siege/siege_map.h"
#include "ui/ui.h"
#include "ui/ui_sounds.h"
#include "ui/widgets/name_checks.h"
#include "ui/widgets/text_layout.h"

namespace ovira::client {

namespace {

using namespace winbit;

// Boxes the delivery treats apart.
constexpr int kInvitationBox120 = 120;
constexpr int kSingleOkBoxes[] = {139, 151, 155};
constexpr int kTwoLineBoxes[] = {143, 144};

// The game menu's main page and its options page.
constexpr int kMenuMainPage = 110;
constexpr int kOptionsPage = 147;
// The answers of the quest box are ten at most.
constexpr int kQuestAnswersShown = 10;
// The hero's state flag that keeps every NPC window (and the hero) in place.
constexpr uint32_t kHeroHeldFlag = 0x20;
// The ticker bands: 25 steps a second, one step after a pause longer than
// 0.4 s.
constexpr double kTickerStep = 0.04;
constexpr double kTickerLongPause = 0.4;
// The event dialogue's code entry.
constexpr int32_t kTicketCodeEntry = 3;
// The messenger's letter-writing window.
constexpr int32_t kLetterWindowKind = 7;
// The logout request's kinds: leave, back to the character select, back to
// the server list.
constexpr uint8_t kLogoutLeave = 0, kLogoutSelect = 1, kLogoutServers = 2;

// Steps of 40 ms from "leave" to the end of the program: 2 s.
constexpr int kQuitSteps = 50;
constexpr double kQuitStepSeconds = 0.04;

template <size_t N>
bool oneOf(const int (&ids)[N], int id) {
    for (int v : ids) {
        if (v == id) return true;
    }
    return false;
}

}  // namespace

bool quitCountdownStep(QuitCountdown& countdown, int& announced) {
    announced = -1;
    if (!countdown.active) return false;
    if (countdown.remaining % 10 == 0) announced = countdown.remaining / 10;
    countdown.remaining -= 1;
    if (countdown.remaining < 1) {
        countdown.active = false;
        return true;
    }
    return false;
}

int exitMenuKind(ConnState state) {
    if (state == ConnState::InWorld) return kMenuScreenWorld;
    if (state == ConnState::LoggedIn || state == ConnState::CharList) return kMenuScreenCharacters;
    return kMenuScreenElsewhere;
}

void Ui::followTicketMode(int32_t mode) {
    // However the dialogue left its code entry (its close button, walking
    // away, the server's next frame, the world's end), the typed code must
    // not stay in the chat's field for the next Enter to post.
    if (mode == worldLife.seen.ticketMode) return;
    if (worldLife.seen.ticketMode == kTicketCodeEntry) {
        worldLife.chatLine.chatText.clear();
        worldLife.chatLine.chatFocus = 0;
    }
    worldLife.seen.ticketMode = mode;
}

void Ui::leftNpcWindow(int32_t kind) {
    // No window stood: nothing of one ends (what the window the server just
    // opened was given before this frame followed it stays).
    if (kind == kWindowNone) return;
    NpcWindowVisit& visit = worldLife.npcVisit;
    for (HeldSlot* held : {&mapLife.heldTrade, &mapLife.heldVault, &visit.heldChaos, &visit.heldTrainer}) {
        dropHeldItem(*held);
    }
    if ((visit.zenPopupOpen || visit.vaultZenMode >= 0) && worldLife.popup.isOpen) worldLife.popup.dismiss();
    visit = {};
    switch (kind) {
        // However the trade went (its end frame, another window over it),
        // its warning box goes with it.
        case kWindowTrade: game.endTrade(); break;
        case kWindowShop:
            // The shop's repairs end with it: no repair mode is left on
            // (nor its button pressed) for the next NPC or the bag.
            game.worldLife.repairMode = 0;
            game.worldLife.shopCursorMode = 0;
            game.worldLife.repairOffered = false;
            // So do its sale questions and their boxes: a later shop is
            // another sale, and a box left over would sit in the way of the
            // next window's questions.
            game.dropItemQuestions(kBoxSellValuable);
            break;
        // The machine's mix question goes with the machine.
        case kWindowChaos: game.endChaosVisit(); break;
        // Closed by the server or by another NPC window: the tick of
        // its agreement goes with it, so one OK never asks to move the
        // account on a window opened later.
        case kWindowSplit: game.closeSplitWindow(); break;
        // Another window the server opened over a shop being looked at
        // ends the look as closing it does: its title, seller and purchase
        // question go with it.
        case kWindowPersonalShop: game.closePersonalShop(); break;
        default: break;
    }
}

void Ui::followWorldReset() {
    if (game.worldResets == seenWindowResets) return;
    seenWindowResets = game.worldResets;
    // What the old world's NPC window, event dialogue and popup tell the
    // game as they end.
    leftNpcWindow(worldLife.seen.npcWindowKind);
    followTicketMode(0);
    worldLife.popup.dismiss();
    // Then the world's record starts afresh. The world model is rebuilt
    // with its counters back at their start, and so are the copies of them
    // (or the next world's first window, code entry or notice would look
    // old, and its first frame would take the difference for a new NPC
    // window). What the old world opened (windows, holds, the siege and pet
    // records, the master tree) ends with it, and its boxes end without an
    // answer: whoever asked is gone with the world, and an answer would
    // reach the next world's server.
    // The chat line alone may outlive it: a move to another game server
    // keeps the player in the game, and the line being typed waits through
    // the move and goes to the next server. A return to the character list
    // ends it with the world, so the next world starts with the line closed
    // (its keys the game's) and the fields afresh, as on a first entry.
    // The session's move record tells the two apart: a move whose new
    // server answered at once is over (the session is in the next world)
    // before this frame sees the reset, and it is a move all the same.
    ChatLine chatLine = std::move(worldLife.chatLine);
    worldLife = UiWorldLife{};
    mapLife = UiMapLife{};
    if (game.session.serverMove) worldLife.chatLine = std::move(chatLine);
    // The messenger's friend book closes with the other windows.
    closeAllExcept(0);
}

void Ui::followMapEnd() {
    if (game.worldLife.mapEnds == worldLife.seen.mapEnds) return;
    worldLife.seen.mapEnds = game.worldLife.mapEnds;
    mapLife = UiMapLife{};
}

void Ui::syncWindows() {
    WorldState& world = game.session.world;
    followWorldReset();
    if (game.session.state != ConnState::InWorld) return;
    dropStaleHolds();
    followTicketMode(world.dialogMode);

    if (world.windowCount != worldLife.seen.npcWindowCount) {
        worldLife.seen.npcWindowCount = world.windowCount;
        if (warpPointerHook && screenWidth > 0 && screenHeight > 0) {
            // The pointer moves into the world view that the NPC window's
            // columns leave.
            const gfx::UiLayout l = layout();
            int x = mouseX, y = mouseY;
            if (l.virtualWidth > 640.0f) {
                x = static_cast<int>(std::trunc(static_cast<float>(mouseX) / l.scaleX * (l.virtualWidth - 380.0f) /
                                                l.virtualWidth * l.scaleX));
            } else {
                const int x640 = static_cast<int>(static_cast<float>(mouseX) / l.scaleX);
                const int y480 = static_cast<int>(static_cast<float>(mouseY) / l.scaleY);
                scaleToSideColumn(x640, y480, screenWidth, screenHeight, x, y);
            }
            warpPointerHook(x, y);
            mouseX = x;
            mouseY = y;
        }
        closeAllExcept(kindBit(world.windowKind));
    }
    // The place's record ends first: its holds let go without a sound
    // before the windows that show them close.
    followMapEnd();
    if (game.mapEntries != seen.mapEntries) {
        seen.mapEntries = game.mapEntries;
        closeAllExcept(kQuest);
    }
    if (game.inventoryCloses != seen.inventoryCloses) {
        seen.inventoryCloses = game.inventoryCloses;
        closeWindow(kInventory);
        mapLife.heldInventory.slot = -1;
    }
    if (game.windowSyncCount != seen.eventWindows) {
        seen.eventWindows = game.windowSyncCount;
        closeWindow(kAbismo);
    }
    if (world.shopOpenFailCount != worldLife.seen.personalShop) {
        // The own shop's open was refused (3F 02): its window goes, and
        // with it the shop being looked at.
        worldLife.seen.personalShop = world.shopOpenFailCount;
        closeWindow(kOwnShop);
        if (openWindowMask() & kPersonalShop) {
            closeWindow(kPersonalShop);
        } else {
            game.closePersonalShop();
        }
    }
    const int kind = world.windowKind;
    if (kind != worldLife.seen.npcWindowKind) {
        leftNpcWindow(worldLife.seen.npcWindowKind);
        worldLife.seen.npcWindowKind = kind;
        if (kind != kWindowNone) {
            // The NPC window itself is open through the kind: its bit stays
            // out of both masks, so this neither opens nor closes it.
            const uint32_t bit = kindBit(kind);
            WindowSnapshot s;
            windowSnapshot(s);
            const uint32_t oldMask = s.openMask & ~bit;
            uint32_t newMask = oldMask & ~closeMaskOnOpen(bit, false);
            if (bringsInventory(bit)) newMask |= kInventory;
            if (game.worldLife.holdModalBoxes) {
                game.worldLife.holdModalBoxes = false;
            } else if (worldLife.modalBoxes.currentId != kNoticeBox) {
                // Declined, not dropped: the inviter hears no rather than
                // waiting on a box the player can no longer see.
                refuseShownBox();
            }
            applyWindowMask(oldMask, newMask);
        }
    }
}

void Ui::deliverModalRequests() {
    if (game.session.state != ConnState::InWorld) return;
    std::vector<ModalRequest> requests = std::move(game.worldLife.popupQueue);
    game.worldLife.popupQueue.clear();
    // While the game holds its boxes, every request but box 120 stays in the
    // game's queue, in its order, ahead of what comes later.
    std::vector<ModalRequest> heldBack;
    const bool holding = game.worldLife.holdModalBoxes;
    for (ModalRequest& request : requests) {
        const int id = request.kind;
        if (id == kInvitationBox120) {
            game.worldLife.holdModalBoxes = false;
        } else if (holding) {
            heldBack.push_back(std::move(request));
            continue;
        }
        RefusedBox refused;
        if (id == 0) {
            worldLife.modalBoxes.withdraw(request.value, request.withdrawnValue);
        } else if (id == kNoticeBox) {
            refused = worldLife.modalBoxes.openNotice(request.lines.empty() ? std::string() : request.lines.front());
        } else if (oneOf(kTwoLineBoxes, id)) {
            refused = worldLife.modalBoxes.openTwoLine(id, request.lines);
        } else if (id == kModalQuestBox) {
            openQuestDialog(request.value);
        } else if (oneOf(kSingleOkBoxes, id)) {
            refused = worldLife.modalBoxes.openSingleOk(id);
        } else {
            // The box keeps the request's value: each invitation answers its
            // own inviter, however many came in before the answer.
            refused = worldLife.modalBoxes.openRequest(id, request.lines, request.value, request.name);
        }
        refuseBox(refused);
        if (id == kInvitationBox120) {
            dropHeldItem(mapLife.heldInventory);
            dropHeldItem(mapLife.heldTrade);
        }
        if (id == kBoxGuildPrivateId && worldLife.modalBoxes.currentId == kBoxGuildPrivateId)
            worldLife.modalInput.clear();
    }
    game.worldLife.popupQueue.insert(game.worldLife.popupQueue.begin(), std::make_move_iterator(heldBack.begin()),
                           std::make_move_iterator(heldBack.end()));
}

void Ui::refuseBox(const RefusedBox& box) {
    if (box && box->id != 0) game.modalAnswer(box->id, false, box->value, box->name);
}

void Ui::refuseShownBox() {
    if (worldLife.modalBoxes.currentId != 0) answerShownBox(kModalCancelButton);
}

void Ui::answerModalBox(int boxId, bool yes) {
    // The shown box of that id, else the first one waiting: the answer
    // takes the box with it, so no box is answered twice.
    int value = -1;
    std::string name;
    if (worldLife.modalBoxes.currentId == boxId) {
        value = worldLife.modalBoxes.currentValue;
        name = std::move(worldLife.modalBoxes.currentName);
        worldLife.modalBoxes.close();
    } else {
        std::deque<ModalBox>& waiting = worldLife.modalBoxes.waiting;
        const auto it =
            std::find_if(waiting.begin(), waiting.end(), [boxId](const ModalBox& b) { return b.id == boxId; });
        if (it != waiting.end()) {
            value = it->value;
            name = std::move(it->name);
            waiting.erase(it);
        }
    }
    game.modalAnswer(boxId, yes, value, name);
}

void Ui::answerPrivateIdBox(bool ok) {
    const std::string member = std::move(worldLife.modalBoxes.currentName);
    worldLife.modalBoxes.close();
    game.guildKickAnswer(ok, worldLife.modalInput, member);
    worldLife.modalInput.clear();
}

void Ui::answerShownBox(int buttonKind) {
    const int id = worldLife.modalBoxes.currentId;
    if (id == 0) return;
    const bool confirmed = buttonKind == kModalOkButton;
    if (id == kBoxGuildPrivateId) {
        answerPrivateIdBox(confirmed);
        return;
    }
    const int value = worldLife.modalBoxes.currentValue;
    worldLife.modalBoxes.close();
    game.modalAnswer(id, confirmed, value);
}

void Ui::openQuestDialog(int npcTextId) {
    const quest::Texts texts = game.questTexts();
    const int count = std::clamp(texts.answerCount ? texts.answerCount(npcTextId) : 0, 0, kQuestAnswersShown);
    std::vector<std::string> answers;
    for (int i = 0; i < count; ++i) answers.push_back(texts.answer ? texts.answer(npcTextId, i) : std::string());
    refuseBox(openQuestBox(worldLife.modalBoxes, npcTextId, texts.text ? texts.text(npcTextId) : std::string(), answers,
                           texts.closing));
}

bool Ui::gameMenuBack() {
    const bool back = menuState == kMenuMainPage || menuState == kOptionsPage || menuState == kSettingsPanelMenu;
    if (back) {
        menuState = menuReturnPage;
        menuReturnPage = 0;
    } else {
        menuState = kMenuMainPage;
    }
    followMenuPage();
    return back;
}

void Ui::followMenuPage() {
    if (menuVisit.page == menuState) return;
    // However the page went (its back, a choice, the screen changing under
    // it), a drag begun on it ends, and the settings panel closes with its
    // page: its tab alone waits for the next opening.
    if (menuVisit.page == kSettingsPanelMenu) settingsPanel.open = false;
    menuVisit = MenuPageVisit{.page = menuState};
}

void Ui::serverTriggers() {
    siege::State& siegeState = siege::of(game.session.world);
    // A counter that went back belongs to a fresh siege state: no news.
    const auto news = [](int32_t counter, int32_t& seenValue) {
        const bool grew = counter > seenValue;
        seenValue = counter;
        return grew;
    };
    if (news(siegeState.stateCounter, worldLife.seen.siegeStanding) && !worldLife.windows.siegeGuard)
        toggleWindow(kSiegeGuard);
    if (news(siegeState.weaponCounter, worldLife.seen.siegeWeapon)) {
        // The weapon takes the whole right-hand column, and the hero's
        // hands: nothing else stays open beside it.
        mapLife.catapultRecord = {};
        closeAllExcept(0);
        siegewin::catapultOpen(mapLife.catapultRecord, static_cast<int32_t>(siegeState.weaponId),
                               static_cast<int32_t>(siegeState.weaponKind));
    }
    if (siegeState.leverPending != 0) {
        siegeState.leverPending = 0;
        if (!worldLife.windows.lever) toggleWindow(kLever);
    }
    if (siegeState.feeInfoPending != 0) {
        siegeState.feeInfoPending = 0;
        if (worldLife.windows.hunt) {
            openWindowRecord(worldLife.huntRecord, siegeState);
        } else {
            toggleWindow(kHunt);
        }
    }
    // A declined low price asks for the price again.
    if (game.priceBoxCount != seen.priceBoxes) {
        seen.priceBoxes = game.priceBoxCount;
        shopPriceBox();
    }
}

bool Ui::closeNpcWindows() {
    // The pet trainer holds the hero until it is closed through its own
    // window, and so does a held state of the hero.
    if (openWindowMask() & kPetTrainer) return false;
    if (const Actor* hero = game.heroActor(); hero && (hero->flags & kHeroHeldFlag) != 0) return false;
    WindowSnapshot s;
    windowSnapshot(s);
    const uint32_t oldMask = s.openMask;
    const bool ticketDialog = s.eventDialog;
    s.closeNpcWindows();
    applyWindowMask(oldMask, s.openMask);
    if (!ticketDialog) return true;
    ticketClose();
    if (warpPointerHook && screenWidth > 0 && screenHeight > 0) {
        // The pointer leaves the squeezed world view the dialog made.
        const gfx::UiLayout l = layout();
        int x = mouseX, y = mouseY;
        if (l.virtualWidth > 640.0f) {
            x = static_cast<int>(std::trunc(static_cast<float>(mouseX) / l.scaleX * l.virtualWidth /
                                            (l.virtualWidth - 380.0f) * l.scaleX));
        } else {
            scaleFromSideColumn(mouseX * 640 / screenWidth, mouseY * 480 / screenHeight, screenWidth, screenHeight, x,
                                y);
        }
        warpPointerHook(x, y);
        mouseX = x;
        mouseY = y;
    }
    return true;
}

int Ui::messengerNameEntry() const {
    // The box in front, unless another window (a letter whose field was
    // clicked) holds the keyboard.
    const Messenger& messenger = game.messenger;
    const int box = messenger.inputBox;
    if (box == 0 || !messenger.window(box) || messenger.topWindow() != box) return 0;
    const int focused = messenger.focusedWindow;
    if (focused != 0 && focused != box && messenger.window(focused)) return 0;
    return box;
}

int Ui::messengerRoomEntry() const {
    const Messenger& messenger = game.messenger;
    const int top = messenger.topWindow();
    const MessengerWindow* room = messenger.window(top);
    if (!room || (room->kind != 1 && room->kind != 2) || room->state != 0 || messenger.focusedWindow != top) return 0;
    return top;
}

int Ui::messengerLetterEntry() const {
    // Only the letter that shows its caret: one minimised, or put behind
    // another window that took the keyboard, takes no typing.
    const Messenger& messenger = game.messenger;
    const MessengerWindow* letter = messenger.window(messenger.focusedWindow);
    if (!letter || letter->kind != kLetterWindowKind || letter->sending || letter->state != 0) return 0;
    return letter->id;
}

void Ui::tickerSteps() {
    const double now = game.stepClock;
    if (tickerStepTime < 0.0 || now - tickerStepTime > kTickerLongPause) tickerStepTime = now - kTickerStep;
    // The pointer slows a band while it rests on the band's row (the mouse x
    // does not matter).
    const TickerBand band = tickerBand();
    const float pointerY = static_cast<float>(mouseY) / scaleY();
    const bool onBand = pointerHover && pointerY >= band.top - 3.0f && pointerY < band.top + band.rowHeight + 3.0f;
    const TextMeasure measure = game.chatMeasure();
    while (now >= tickerStepTime + kTickerStep) {
        tickerStates = game.tickers.advance([onBand](int32_t) { return onBand; }, measure);
        tickerStepTime += kTickerStep;
    }
}

void Ui::gameMenuChoice(int entry) {
    const bool inWorld = game.session.state == ConnState::InWorld;
    const int action = gameMenuAction(exitMenuKind(game.session.state), entry);
    const auto backToReturnPage = [this] {
        menuState = menuReturnPage;
        menuReturnPage = 0;
    };
    if (action == kMenuOptions) {
        // The settings panel when settings are attached, else the small
        // options page; leaving either goes back to where the menu was
        // opened from, not to the menu.
        menuReturnPage = 0;
        if (settings) {
            openSettingsPanel();
            return;
        }
        menuState = kOptionsPage;
        return;
    }
    if (action == kMenuNone) {
        backToReturnPage();
        return;
    }
    if (action == kMenuLeaveGame && !inWorld) {
        quitCountdown = QuitCountdown{true, kQuitSteps, -1};
        if (exitMenuHook) exitMenuHook();
        backToReturnPage();
        return;
    }
    if (inWorld) {
        game.sendHotkeys();
        game.saveChatMacros();
    }
    if (openWindowMask() & kChaos) {
        game.chatLine(game.text(592, "Para sair do jogo, feche a janela da lavadora"), kLineInfo);
    } else {
        game.worldLife.leaveRequested = true;
        const uint8_t kind = action == kMenuOtherServer        ? kLogoutServers
                             : action == kMenuOtherCharacter ? kLogoutSelect
                                                              : kLogoutLeave;
        game.session.logout(kind);
        afterLogout = kind == kLogoutLeave     ? AfterLogout::Quit
                      : kind == kLogoutServers ? AfterLogout::ServerList
                                               : AfterLogout::Nothing;
    }
    backToReturnPage();
}

// The countdown announces each whole second left in the chat and the status
// line; its last step ends the program through the shell's quit hook.
void Ui::tick() {
    followWorldReset();
    const int screen = exitMenuKind(game.session.state);
    if (screen != seen.screenKind) {
        if (seen.screenKind >= 0) {
            menuState = 0;
            menuReturnPage = 0;
            game.worldLife.leaveRequested = false;
        }
        seen.screenKind = screen;
    }
    followMenuPage();

    if (quitCountdown.active) {
        const double t = game.stepClock;
        if (quitCountdown.nextStepTime < 0) quitCountdown.nextStepTime = t;
        while (quitCountdown.active && t >= quitCountdown.nextStepTime) {
            int announced = -1;
            const bool ended = quitCountdownStep(quitCountdown, announced);
            if (announced >= 0) {
                const std::string line = tableText(380, "Voc\xC3\xAA ser\xC3\xA1 desconectado em %d .", {announced});
                game.chatLine(line, kLineInfo);
                preGame.preGameStatus = line;
            }
            if (ended && quitHook) quitHook();
            quitCountdown.nextStepTime += kQuitStepSeconds;
        }
    }

    const ConnState state = game.session.state;
    if (afterLogout != AfterLogout::Nothing && (state == ConnState::Closed || state == ConnState::Failed)) {
        const AfterLogout after = std::exchange(afterLogout, AfterLogout::Nothing);
        if (after == AfterLogout::Quit && quitHook) quitHook();
        if (after == AfterLogout::ServerList && backToServersHook) backToServersHook();
    }

    worldLife.popup.tick(game.stepClock * 1000.0);

    // A dialog the server opened (a quest talk) takes the room of every
    // other window; the dialog itself stays.
    if (game.dialogOpenCount != seen.dialogOpens) {
        seen.dialogOpens = game.dialogOpenCount;
        closeAllExcept(winbit::kQuest);
    }

    if (game.session.state == ConnState::InWorld) {
        syncWindows();
        deliverModalRequests();
        tickerSteps();
    } else {
        tickerStepTime = -1.0;
        // A chat line kept through a server move that ended at the screens
        // before the world ends there.
        if (!game.session.movingServers()) worldLife.chatLine = ChatLine{};
    }
    selectScreenTick();
    entradaAtualizar();
    loginBoxSlide();
    stepHeldListBox();
    stepFramePaces();
}

void Ui::stepFramePaces() {
    caretCounter = (caretCounter + 1) & 0x7FFFFFFF;
    stepBalloonBlink();
    stepChatArrow();
    game.messenger.stepHudBlink();
    stepChaosGlint();
    WorldState& world = game.session.world;
    if (world.siege) siegewin::stepSquadBlinks(siege::of(world).panel);
}

}  // namespace ovira::client
