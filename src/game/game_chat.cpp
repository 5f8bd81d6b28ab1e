// The game's side of the chat: the lines game rules tell the player, the
// chat, whisper and notice records the session collected turned into chat
// lines, notices and speech bubbles, the guild lines of a bubble and the
// help tips of the ticker.
#include <algorithm>

#include "game/chat_commands.h"
#include "game/colours.h"
#include "game/game.h"

namespace ovira::client {

namespace {

constexpr const char* kWhisperSound = "Sound/iWhisper.wav";
constexpr int kGuildNoticeFormatText = 483;
constexpr const char* kGuildNoticeFormat = "[Aviso da guilda] %s";
// The guild window lists a guild notice in rows of this width.
constexpr float kGuildNoticeWidth = 110.0f;
constexpr int32_t kGuildNoticeRows = 5;
constexpr int32_t kNoticeTypeGuild = 2;
constexpr int32_t kNoticeTypePink = 3;
constexpr int32_t kNoticeBoardServer = 0;
constexpr int32_t kNoticeBoardOther = 1;

// Lines with a speaker that the system log leaves to the chat window.
bool speakerKind(int32_t kind) {
    return kind == kLineWhisper || (kind >= kLineNormal && kind <= kLineDoubleAt);
}

}  // namespace

TextMeasure Game::chatMeasure() const {
    return [this](const std::string& text) { return measureText(text); };
}

std::string Game::textLookup(int number) const { return text(number, std::string()); }

ChatView Game::shownChatView() const { return chatLog.shownView(chatView, chatLift ? chatLift() : 0); }

void Game::chatLine(const std::string& line, int32_t kind) {
    const TextMeasure measure = chatMeasure();
    chatLog.add(shownChatView(), std::string(), line, kind, measure);
    systemLog.add(std::string(), line, kind, measure);
}

void Game::chatLines() {
    // Taken whole: a record is handled once, and the list never grows
    // across pumps.
    const std::vector<ServerMessage> records = std::move(session.world.messages);
    session.world.messages.clear();
    const TextMeasure measure = chatMeasure();
    auto chatFilterPasses = [this](const std::string& s) { return passesChatFilter(chatFilter, s); };

    for (const ServerMessage& record : records) {
        std::string name;
        std::string line;
        int32_t kind = kLineInfo;
        switch (record.kind) {
            case ServerMessage::Chat: {
                const bubble::ChatClass chat = bubble::classifyChat(record.text);
                bool bubbleShown = false;
                if (chat.bubbleStyle >= 0 && inWorld())
                    bubbleShown = speechBubbleByName(record.name, chat.text, chat.bubbleStyle);
                // A "#" line is meant for the bubble only.
                if (chat.lineKind < 0 && !bubbleShown) continue;
                if (!chatFilterPasses(chat.text) && !chatFilterPasses(record.name)) continue;
                name = record.name;
                line = chat.text;
                kind = chat.lineKind < 0 ? kLineNormal : chat.lineKind;
                break;
            }
            case ServerMessage::Whisper:
                if (whispersOff) continue;
                if (whisperSound) playSound(kWhisperSound, nullptr, 1.0f);
                name = record.name;
                line = record.text;
                kind = kLineWhisper;
                break;
            case ServerMessage::Notice:
                if (record.value == kNoticeTypeGuild) {
                    const std::string shown = fillName(text(kGuildNoticeFormatText, kGuildNoticeFormat), record.text);
                    worldLife.noticeBoard.push(shown, kNoticeBoardOther, measure);
                    for (const std::string& row : wrapText(record.text, kGuildNoticeWidth, kGuildNoticeRows, measure)) {
                        if (!row.empty()) worldLife.guildNotices.add(row);
                    }
                    ++guildCounters.notices;
                    continue;
                }
                line = record.text;
                kind = record.value == kNoticeTypePink ? kLineNoticeType3 : kLineInfo;
                break;
            case ServerMessage::NoticePlain:
                worldLife.noticeBoard.push(record.text, kNoticeBoardServer, measure);
                continue;
            default:
                // A status record has no text: its empty line ages the log.
                line = record.text;
                kind = kLineInfo;
                break;
        }
        chatLog.add(shownChatView(), name, line, kind, measure);
        if (kind != kLineNoticeType3 && (name.empty() || !speakerKind(kind))) systemLog.add(name, line, kind, measure);
    }
}

// The one tip scheduler: every interval of the slide table, a tip for the
// hero's level goes to the upper band (showHint picks and pushes it).
void Game::tipStep() {
    // A tip waits for the band to be clear rather than queue behind a notice.
    if (!tickers.tipsArmed || slides.interval == 0 || tickers.upper.alpha != 0) return;
    const uint32_t now = clockMs();
    if (uint64_t(now - tickers.tipsLast) < uint64_t(slides.interval) * 1000u) return;
    tickers.tipsLast = now;
    showHint();
}

bool Game::speechBubbleByName(const std::string& name, const std::string& line, int32_t style) {
    // Players first, then monsters; NPCs never speak through chat.
    for (const int32_t kind : {kActorPlayer, kActorMonster}) {
        for (auto& [id, actor] : actors) {
            if (actor.kind != kind || actorName(actor) != name) continue;
            return speechBubble(actor, line, style);
        }
    }
    return false;
}

bubble::GuildLines Game::bubbleGuild(const Actor& actor) const {
    const WorldState& w = session.world;
    const ObjectGuildState* guild = w.findObject(static_cast<int32_t>(actor.id));
    if (!guild) return {};
    std::string allianceName, guildName;
    if (guild->guildIndex >= 0 && size_t(guild->guildIndex) < std::min(w.guilds.size(), WorldState::kGuildTableSize)) {
        const GuildEntry& entry = w.guilds[size_t(guild->guildIndex)];
        allianceName = entry.allianceName;
        guildName = entry.name;
    }
    // The third byte holds the alliance relation (2 hostile, 4 allied, 8
    // hostile alliance); the computed relation (none, own guild, war) picks
    // the speech background.
    return bubble::guildTitleLines(guild->guildIndex, allianceName, guildName, guild->status, guild->third,
                                   guild->relation, [this](int number) { return textLookup(number); });
}

}  // namespace ovira::client
