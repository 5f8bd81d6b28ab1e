// The game's side of sending typed chat: the last checks before a chat
// packet goes out.
#include "data/texto.h"
#include "game/game.h"
#include "net/pedidos.h"

namespace ovira::client {

namespace {

bool heroDown(const Actor& hero) { return hero.dead || hero.state == kStateDying || hero.state == kStateDead; }

}  // namespace

bool Game::sendChatText(const std::string& text) {
    // The guard counts a text dropped below as sent: retyping it at once
    // stays quiet as well.
    if (text.empty() || !chatGuard.allow(text)) return false;
    if (selectedCharacter.size() >= 6 && selectedCharacter.find("holvan") != std::string::npos &&
        text[0] != '/' && text[0] != '!')
        return false;
    const Actor* hero = heroActor();
    if (hero && heroDown(*hero)) {
        if (startsWith(text, this->text(260, "/move"))) return false;
    } else if (text[0] == '/') {
        if (startsWith(text, this->text(264, "/whisper off"))) {
            whispersOff = true;
            chatLine(this->text(267, "Sussurros desativados"), kLineInfo);
            return false;
        }
        if (startsWith(text, this->text(265, "/whisper on"))) {
            whispersOff = false;
            chatLine(this->text(268, "Sussurros ativados"), kLineInfo);
            return false;
        }
    }
    ++chatSentCount;
    return session.send(proto::buildChat(selectedCharacter, cutChatText(toWireText(text))));
}

}  // namespace ovira::client
