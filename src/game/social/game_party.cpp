// The game's party frames, the kick request, and other players' invitations
// (party, trade, guild challenge) as question boxes and their answers.
#include "game/chat_commands.h"
#include "game/game.h"
#include "game/game_rules.h"
#include "net/pacote.h"
#include "net/requests.h"

namespace ovira::client {

// Passes on the bytes after the head, which sits at offset h.
void Game::partyPacket(int head, const std::vector<uint8_t>& frame, size_t h) {
    // The lists are read from the byte after the head.
    const uint8_t* data = frame.size() > h + 1 ? frame.data() + h + 1 : nullptr;
    // With h = 2, a frame of 5 bytes leaves 2. A frame that ends at its head gives a null pointer
    // with size 0, and the list readers are called with that pair.
    const size_t size = data ? frame.size() - h - 1 : 0;
    switch (head) {
        case 0x42:
            worldLife.partyList.readList(data, size);
            return;
        case 0x43:
            // Only the count is reset; the member rows keep their old contents, so readers must
            // stay below count.
            worldLife.partyList.count = 0;
            chatLine(text(502, "Você saiu do grupo"), 1);
            return;
        case 0x44: worldLife.partyList.readLife(data, size); return;
        default: return;
    }
}

bool Game::partyKick(int32_t index) {
    // This check has to pass before the row is used, since the access below tests no range itself.
    // The request carries the number stored in the row, not the row's index.
    if (!nameEquals(worldLife.partyList, index, selectedCharacter())) return false;
    const auto number = static_cast<uint8_t>(worldLife.partyList.members[static_cast<size_t>(index)].number);
    session.send(proto::buildPartyKick(number));
    return true;
}

void Game::invitationPacket(int32_t kind, const std::string& name, int32_t id, bool soccer) {
    // A single slot holds the latest invitation, so a new one replaces the last even though older
    // boxes may still be queued.
    worldLife.invitation = {kind, name, id, soccer};
    // Remembered as a fallback for an answer that comes without a box value.
    if (kind == kBoxPartyInvite && id >= 0) worldLife.partyInviterId = static_cast<uint16_t>(id);
    PopupRequest box;
    box.kind = kind;
    switch (kind) {
        case kBoxPartyInvite:
            box.lines = {name, text(425, "Você recebeu um convite para o grupo")};
            // Each party box keeps its own inviter, so that answering an
            // older box does not answer whoever invited last.
            box.value = id;
            break;
        case kBoxTradeInvite: box.lines = {name, text(419, "Quer negociar com você")}; break;
        case kBoxGuildChallenge: {
            const std::string first = fillName(text(430, "A guilda %s desafia você"), name);
            box.lines = {first, soccer ? text(432, "Você foi convidado para jogar futebol") : text(431, "para a guerra.")};
            break;
        }
        // An unknown kind queues no box, although it has already been recorded as the latest
        // invitation.
        default: return;
    }
    queueBox(std::move(box));
}

void Game::partyInvitationFrame(const std::vector<uint8_t>& frame, size_t h) {
    if (frame.size() < h + 3) return;
    const int32_t id = readU16be(frame.data() + h + 1);
    // The lookup uses the id without its top bit, while the full id goes into the box for the
    // answer. An inviter out of view still raises a box, with an empty name line.
    const Actor* inviter = findActor(static_cast<uint32_t>(id & 0x7FFF));
    invitationPacket(kBoxPartyInvite, inviter ? inviter->name : std::string(), id, false);
}

void Game::invitationAnswer(int32_t kind, bool yes, int32_t value) {
    // The slot is cleared only if it holds the same kind, so answering a trade box does not forget
    // a party invitation that came later.
    if (worldLife.invitation.kind == kind) worldLife.invitation = {};
    const uint8_t answer = yes ? 1 : 0;
    switch (kind) {
        case kBoxTradeInvite: session.send(proto::buildTradeAnswer(answer)); return;
        case kBoxPartyInvite: {
            // The box's own inviter wins; a negative value falls back to the last one recorded.
            const uint16_t inviter = value >= 0 ? static_cast<uint16_t>(value) : worldLife.partyInviterId;
            session.send(proto::buildPartyAnswer(answer, inviter));
            return;
        }
        case kBoxGuildChallenge: session.send(proto::buildGuildWarAnswer(answer)); return;
        case kBoxGuildOffer: session.send(proto::buildGuildJoinAnswer(answer, worldLife.guildOfferSender)); return;
        default: return;
    }
}

}  // namespace ovira::client
