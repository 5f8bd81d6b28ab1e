// The game's reactions to duel, guild war and guild soccer frames: the
// texts, the duel sounds, the hero's gesture when a war starts or ends, and
// the answer to a duel request. The world state has read each frame first.
#include <array>
#include <optional>
#include <utility>

#include "game/chat_commands.h"
#include "game/game.h"
#include "game/game_rules.h"
#include "net/requests.h"

namespace ovira::client {

namespace {

// A text number paired with the wording that is passed along as its fallback.
struct PvpText {
    int32_t number;
    const char* fallback;
};

// Indexed by the result byte of frame 0x60, so the order of rows matters: byte 1 shows text 520.
// Bytes of 7 and above show nothing.
constexpr std::array<PvpText, 7> kWarDeclared = {{
    {519, "A guilda não existe"},
    {520, "Você declarou guerra"},
    {521, "O Mestre da Guilda adversária está indisponível."},
    {522, "A guilda não existe"},
    {523, "Você não pode declarar guerra agora"},
    {524, "Somente o Mestre da Guilda pode declarar guerra"},
    {525, "A declaração de guerra foi recusada"},
}};

struct WarEnd {
    PvpText text;
    bool won;
};

// Indexed by the result byte of frame 0x63: byte 1 shows text 528 and counts as a win. The draw,
// byte 6, is handled apart because it has no winner, so a seventh row here would never be reached.
constexpr std::array<WarEnd, 6> kWarEnded = {{
    {{527, "Você perdeu a guerra de guildas"}, false},
    {{528, "Você venceu a guerra de guildas!!!!"}, true},
    {{529, "Vocês venceram a Guerra!!! (O Mestre adversário saiu do jogo)"}, true},
    {{530, "Vocês perderam a Guerra!!! (O Mestre saiu do jogo)"}, false},
    {{531, "Vocês venceram a Guerra!!! (O Mestre adversário cancelou a guerra)"}, true},
    {{532, "Vocês perderam a Guerra!!! (O Mestre cancelou a guerra)"}, false},
}};
constexpr PvpText kWarDraw = {480, "Empate!!"};

constexpr int32_t kGestureDefeat = 125, kAnnounceDefeat = 137;
constexpr int32_t kGestureVictory = 131, kAnnounceVictory = 141;
constexpr int32_t kGestureWarStart = 150, kAnnounceWarStart = 148;
constexpr int32_t kNoticeKindPvp = 1;

}  // namespace

// Opponent names and the block on duel requests come from the world state and not from the frame,
// so calling this before the world has read the frame would show old values.
void Game::pvpPacket(int head, const std::vector<uint8_t>& b, size_t h) {
    const WorldState& w = session.world;
    const size_t size = b.size();
    switch (head) {
        case 0x60: {
            if (size < h + 2) return;
            const uint8_t r = b[h + 1];
            if (r < kWarDeclared.size()) chatLine(text(kWarDeclared[r].number, kWarDeclared[r].fallback), 2);
            return;
        }
        case 0x62: {
            // The soccer flag is the last byte needed, at h + 9, hence the minimum of h + 10.
            if (size < h + 10) return;
            const bool soccer = b[h + 9] != 0;
            const std::string shown =
                soccer ? text(533, "Começou uma partida de futebol com a guilda %s .")
                       : text(526, "A guerra contra %s começou!");
            noticeBoard.push(fillName(shown, w.warOpponentName), kNoticeKindPvp, chatMeasure());
            heroGesture(kGestureWarStart, kAnnounceWarStart);
            return;
        }
        case 0x63: {
            if (size < h + 2) return;
            const uint8_t r = b[h + 1];
            // A draw returns early because the code below would otherwise treat it as a defeat and
            // play that gesture.
            if (r == 6) {
                noticeBoard.push(text(kWarDraw.number, kWarDraw.fallback), kNoticeKindPvp, chatMeasure());
                return;
            }
            // This stays false for bytes outside the table: 9 shows no notice but still plays the
            // defeat gesture.
            bool won = false;
            if (r < kWarEnded.size()) {
                noticeBoard.push(text(kWarEnded[r].text.number, kWarEnded[r].text.fallback), kNoticeKindPvp,
                                 chatMeasure());
                won = kWarEnded[r].won;
            }
            if (won) heroGesture(kGestureVictory, kAnnounceVictory);
            else heroGesture(kGestureDefeat, kAnnounceDefeat);
            return;
        }
        case 0xAA:
            if (size < h + 2) return;
            // Zero is a refusal and any other value an acceptance; only the acceptance has a
            // sound.
            if (b[h + 1] != 0) {
                chatLine(fillName(text(912, "%s aceitou o seu desafio"), w.duelOpponentName), 2);
                playSound("Sound/iDuelStart.wav", nullptr, 1.0f);
            } else {
                chatLine(fillName(text(913, "%s recusou o seu desafio"), w.duelOpponentName), 2);
            }
            return;
        case 0xAB: chatLine(text(914, "O duelo foi cancelado"), 2); return;
        case 0xAC:
            // A player who blocks duel requests must not hear the window sound for one.
            if (!w.duelRequestsBlocked) playSound("Sound/iDuelWindow.wav", nullptr, 1.0f);
            return;
        default: return;
    }
}

void Game::guildChallengeFrame(const std::vector<uint8_t>& frame, size_t h) {
    if (frame.size() < h + 10) return;
    // Name and game type are taken from the world state, and of the frame only the length is
    // checked. Any nonzero warColours means soccer. The id is -1 because the guild war answer
    // names no inviter.
    invitationPacket(kBoxGuildChallenge, session.world.warOpponentName, -1, session.world.warColours != 0);
}

void Game::duelAnswer(int32_t answer) {
    WorldState& w = session.world;
    if (!w.duelChallenge) return;
    // The challenge is taken out and cleared before the answer is sent, so a second click finds
    // none and returns. The copy keeps the id and name that the answer has to repeat.
    const DuelChallenge asked = *std::exchange(w.duelChallenge, std::nullopt);
    session.send(proto::buildDuelAnswer(static_cast<uint8_t>(answer), static_cast<uint16_t>(asked.id), asked.name));
}

// Edges count as inside, so x = 237 and x = 306 both hit. The Cancel area has the same size, 95
// units further right.
bool overDuelOk(float x, float y) { return x >= 237.0f && x <= 306.0f && y >= 250.0f && y <= 270.0f; }

bool overDuelCancel(float x, float y) { return x >= 332.0f && x <= 401.0f && y >= 250.0f && y <= 270.0f; }

// Returns 0 outside the box, 1 on its body, 2 on OK and 3 on Cancel. The outer edges are
// exclusive, so x runs from 213 to 425 and y from 110 to 279. For example, (240, 260) gives 2 and
// (320, 200) gives 1.
int32_t duelBoxHit(int32_t x, int32_t y) {
    if (x <= 212 || x >= 426 || y <= 109 || y >= 280) return 0;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (overDuelOk(fx, fy)) return 2;
    if (overDuelCancel(fx, fy)) return 3;
    return 1;
}

// A click on the body sends nothing, but its 1 is still returned, so the caller can tell it from a
// click outside.
int32_t Game::duelBoxClick(int32_t x, int32_t y) {
    const int32_t hit = duelBoxHit(x, y);
    if (hit == 2 || hit == 3) duelAnswer(hit == 2 ? 1 : 0);
    return hit;
}

}  // namespace ovira::client
