// The messenger inside the game: the methods the windows and keys call, the
// refresh of the messenger's copy of the hero, carrying out its effects
// records (chat lines, sounds, requests, chat-room connections), the server's
// messenger frames, the per-step work, world entry and map changes.
#include "data/text.h"
#include "game/game.h"
#include "game/items/item_rules.h"
#include "game/social/messenger/messenger.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

constexpr int32_t kLowLevelText = 1067;

const char* messengerSoundFile(int32_t code) {
    switch (code) {
    case 28: return "Sound/iCreateWindow.wav";
    case 42: return "Sound/iFLogInAlert.wav";
    case 41: return "Sound/iFMailAlert.wav";
    case 40: return "Sound/iFMSGAlert.wav";
    default: return "Sound/iButtonClick.wav";
    }
}

}  // namespace

void Game::messengerSync() {
    messenger.heroLevel = static_cast<int32_t>(charLevel());
    messenger.lowLevelShown = chatLog.hasRecent(textLookup(kLowLevelText), 1);
    messenger.statusText = textLookup(messenger.statusTextId);
    messenger.ownName = selectedCharacter();
}

namespace {

// One messenger operation from a window or a key: only in the world; the
// messenger sees the hero as he is now, and what it asks for is carried out
// at once.
template <class Operation>
void messengerOperation(Game& game, Operation&& operation) {
    if (!game.inWorld()) return;
    game.messengerSync();
    MessengerEffects fx;
    operation([&game](int number) { return game.textLookup(number); }, fx);
    game.applyMessengerEffects(fx);
}

}  // namespace

void Game::messengerBoxButton(int32_t windowId, int32_t button) {
    messengerOperation(*this, [&](const TextTableLookup& l, MessengerEffects& fx) {
        messenger.boxButton(windowId, button, l, fx);
    });
}

void Game::messengerFriendButton(int32_t button) {
    messengerOperation(*this, [&](const TextTableLookup& l, MessengerEffects& fx) {
        messenger.friendPageButton(button, l, fx);
    });
}

void Game::messengerLetterButton(int32_t windowId, int32_t button) {
    messengerOperation(*this, [&](const TextTableLookup& l, MessengerEffects& fx) {
        messenger.letterWindowButton(windowId, button, l, fx);
    });
}

void Game::messengerLetterPanelButton(int32_t button) {
    messengerOperation(*this, [&](const TextTableLookup& l, MessengerEffects& fx) {
        messenger.letterPageButton(button, l, fx);
    });
}

void Game::messengerRoomButton(int32_t windowId, int32_t button) {
    messengerOperation(*this, [&](const TextTableLookup& l, MessengerEffects& fx) {
        messenger.roomButton(windowId, button, l, fx);
    });
}

void Game::messengerWriteButton(int32_t windowId, int32_t button) {
    const Actor* hero = heroActor();
    const bool mounted = hero && rules::isMountItem(hero->appearance.pet);
    const ForbiddenWordTest forbidden = [this](const std::string& text) {
        return containsForbiddenWord(text, filterWords, false);
    };
    messengerOperation(*this, [&](const TextTableLookup& l, MessengerEffects& fx) {
        messenger.writeButton(windowId, button, forbidden, mounted, l, fx);
    });
}

void Game::messengerChatWith(const std::string& name) {
    uint8_t state = 253;
    for (const Messenger::Friend& f : messenger.friends) {
        if (f.name == name) state = f.state;
    }
    messengerOperation(*this, [&](const TextTableLookup& l, MessengerEffects& fx) {
        messenger.chatWith(name, state, l, fx);
    });
}

bool Game::messengerRoomSay(int32_t windowId) {
    MessengerWindow* room = messenger.window(windowId);
    if (!room || (room->kind != 1 && room->kind != 2) || room->room < 0 || room->input.empty()) return false;
    // The room's own connection carries the line; the room shows it when
    // the chat server relays it.
    if (!chatClient.send(room->room, proto::buildChatText(toWireText(room->input)), false)) return false;
    room->input.clear();
    return true;
}

void Game::messengerOpenFriends() {
    messengerOperation(*this, [&](const TextTableLookup&, MessengerEffects& fx) {
        messenger.toggleFriendBook(fx, 390, 262);
    });
}

bool Game::messengerEscape() {
    if (!inWorld()) return false;
    const MessengerWindow* top = messenger.window(messenger.topWindow());
    if (!top || top->state != 0 || !top->closesOnEscape) return false;
    messengerInput.escape = true;
    return true;
}

void Game::applyMessengerEffects(const MessengerEffects& fx) {
    for (int32_t number : fx.textLines) chatLine(number < 0 ? std::string() : textLookup(number), kLineInfo);
    if (fx.requestFriendList) session.send(proto::buildFriendListRequest());
    for (int32_t code : fx.sounds) playSound(messengerSoundFile(code), nullptr, 1.0f);
    for (const MessengerEffects::Line& line : fx.lines) chatLine(line.text, line.kind);
    // A failed send only means the request is lost with the connection.
    if (!fx.chatRequest.empty()) session.send(proto::buildRoomRequest(fx.chatRequest));
    for (const MessengerEffects::Invitation& invite : fx.invitations) {
        session.send(proto::buildRoomInvite(invite.name, static_cast<uint16_t>(invite.room),
                                            static_cast<uint32_t>(invite.window)));
    }
    for (int32_t room : fx.roomsToLeave) chatClient.close(room);
    if (!fx.friendAdd.empty()) session.send(proto::buildFriendAdd(fx.friendAdd));
    if (!fx.friendDelete.empty()) session.send(proto::buildFriendDelete(fx.friendDelete));
    for (const MessengerEffects::FriendAnswer& answer : fx.friendAnswers)
        session.send(proto::buildFriendAnswer(answer.accept ? 1 : 0, answer.name));
    for (int32_t number : fx.letterReads) session.send(proto::buildLetterRead(static_cast<uint16_t>(number)));
    for (int32_t number : fx.letterDeletes) session.send(proto::buildLetterDelete(static_cast<uint16_t>(number)));
    for (const MessengerEffects::LetterSend& letter : fx.letterSends) {
        // The receiver is typed text; the field holds it as the wire does.
        session.send(proto::buildLetterSend(static_cast<uint32_t>(letter.window), toWireText(letter.receiver),
                                            letter.subject, letter.figureByte, letter.poseByte, letter.body));
    }
    for (const MessengerEffects::RoomConnection& c : fx.roomConnections) {
        // The game server's host override stands for every server host the
        // servers name, the room's too; without one the room is where the
        // answer says.
        chatClient.host = session.config.overrideHost;
        if (!chatClient.open(c.room, c.window, c.host, static_cast<uint32_t>(c.ticket))) {
            if (MessengerWindow* room = messenger.window(c.window)) room->room = -1;
        }
    }
}

void Game::chatRoomsTick() {
    for (int room : chatClient.roomIds()) {
        const MessengerWindow* win = messenger.window(chatClient.windowOf(room));
        if (!win || win->room != room) chatClient.drop(room);
    }
    // A room's connect runs beside the game: the step only picks up how it
    // ended, never waits for it.
    const std::vector<ChatMessage> received = chatClient.poll();
    const TextTableLookup lookup = [this](int number) { return textLookup(number); };
    for (const ChatConnectFailure& failed : chatClient.takeFailures()) {
        MessengerWindow* room = messenger.window(failed.windowId);
        if (!room || room->room != failed.roomId) continue;
        room->room = -1;
        // The window says its room is gone, or it would take lines that go
        // nowhere without a word.
        messenger.roomCutOff(failed.windowId, lookup);
    }
    if (!received.empty()) {
        messengerSync();
        for (const ChatMessage& message : received) {
            MessengerEffects fx;
            messenger.roomMessage(message.windowId, message.bytes, lookup, fx);
            applyMessengerEffects(fx);
        }
    }
    chatClient.keepalive(nowMs());
}

void Game::messengerPacket(int head, const std::vector<uint8_t>& frame) {
    messengerSync();
    MessengerEffects fx;
    const TextTableLookup lookup = [this](int number) { return textLookup(number); };
    if (head >= 0xC0 && head <= 0xC4) messenger.friendPacket(frame, lookup, fx);
    else if (head >= 0xC5 && head <= 0xC8) messenger.letterPacket(frame, lookup, fx);
    else if (head == 0xCA) messenger.roomAnswer(frame, lookup, fx);
    else if (head == 0xCB) messenger.roomNotice(frame, lookup);
    applyMessengerEffects(fx);
}

void Game::messengerStep() {
    messengerSync();
    MessengerEffects fx;
    messenger.step(messengerInput, fx);
    applyMessengerEffects(fx);
}

void Game::messengerStart() {
    worldEntryDone = true;
    MessengerEffects fx;
    messenger.reset(fx);
    messenger.emptyLists();
    applyMessengerEffects(fx);
    messenger.armSwitcher();
}

void Game::messengerMapChange(int32_t from, int32_t to) {
    const auto castleMap = [](int32_t map) { return map >= 18 && map <= 23; };
    if (from == to || !(castleMap(from) || castleMap(to))) return;
    ++statistics.mapChangeMessengerResets;
    messengerSync();
    MessengerEffects fx;
    messenger.minimiseAll(true, false, fx);
    // Refused while a single box is open.
    if (messenger.friendBook != 0) messenger.closeWindow(messenger.friendBook);
    applyMessengerEffects(fx);
}

}  // namespace ovira::client
