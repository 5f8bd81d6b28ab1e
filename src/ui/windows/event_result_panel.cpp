// The event results inside the framed result boxes: the ranking table with
// the hero's own row (kind 139), the rewards (151) and the kills (155). It
// draws text only; the box and its button are the modal window's.
#include <cstdio>
#include <string>
#include <vector>

#include "game/social/events.h"
#include "ui/ui.h"

namespace ovira::client {

namespace resultpanel {

// Draws one of three result texts, chosen by the kind passed in, from the result list and flag the
// session's world holds. The first list entry is the hero's own and the rest are the ranked
// players, so an empty list draws nothing. The reward and kill texts read just the first entry;
// the ranking walks the rest and then adds the hero's row below. Positions are in 640-wide design
// units and are multiplied by the window's scale as the text is drawn.
constexpr int kRanking = 139;
constexpr int kRewards = 151;
constexpr int kKills = 155;
constexpr float kFirstRowY = 126.0f, kRowStep = 16.0f;
constexpr float kOwnLabelY = 286.0f, kOwnRowY = 302.0f;
constexpr float kColumns[] = {219.0f, 235.0f, 287.0f, 345.0f, 383.0f};
constexpr int kHeaderTexts[] = {680, 0, 682, 683, 684};
constexpr uint32_t kHeading = 0xFF7FFF7Fu;

// Each colour byte times its factor, truncated; alpha kept.
uint32_t scaleColour(uint32_t colour, float fr, float fg, float fb) {
    // Works on one byte at the given shift, with red in the lowest byte. Factors must stay within
    // 0 to 1, since a larger one would spill into the next channel. White by 0.5, 0.5 and 1.0
    // gives 127, 127 and 255, so 0xFFFF7F7F.
    const auto part = [colour](int shift, float factor) {
        return static_cast<uint32_t>(static_cast<float>((colour >> shift) & 0xFFu) * factor) << shift;
    };
    return (colour & 0xFF000000u) | part(0, fr) | part(8, fg) | part(16, fb);
}

// The format must take exactly one long long, as "%6lld" does. Longer output would be cut at 31
// characters.
std::string formatted(const char* format, long long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace resultpanel

void Ui::drawCentredText(gfx::DrawList& list, float y, const std::string& text, uint32_t colour, bool shadow) {
    // The text width is already in pixels, so half of it comes off after the centre 320 has been
    // scaled.
    font.drawText(list, 320.0f * scaleX() - font.textWidth(text, 12.0f) / 2.0f, y * scaleY(), text, colour, 12.0f,
                  shadow);
}

void Ui::eventResultPanel(gfx::DrawList& list, int kind) {
    using namespace resultpanel;
    const WorldState& world = game.session.world;
    const std::vector<RankingEntry>& results = world.eventResults;
    // Must come before front() below, which is undefined on an empty list.
    if (results.empty()) return;
    const float sx = scaleX(), sy = scaleY();
    const bool flag = world.eventResultFlag != 0;
    const RankingEntry& own = results.front();
    const auto filled = [&](int id, const char* fallback, int64_t value) {
        // The number goes in as text, so a %d in the format does not limit the 64-bit value.
        return fillFormatArgs(game.text(id, fallback), {std::to_string(value)});
    };

    if (kind == kRewards) {
        drawCentredText(list, 70.0f, game.text(flag ? 857 : 859, ""), kHeading, false);
        drawCentredText(list, 86.0f, game.text(flag ? 858 : 860, ""), kHeading, false);
        drawCentredText(list, 106.0f, filled(861, "Exp recebida: %d", own.reward1), 0xFFD2FFD2u, true);
        if (flag) drawCentredText(list, 130.0f, filled(862, "Zen recebido: %d", own.reward2), 0xFFD2D2FFu, true);
        // Without the flag there is no zen line, and the points move up into its place at 130.
        drawCentredText(list, flag ? 154.0f : 130.0f, filled(863, "Pontos: %d", own.score), 0xFFFFD2D2u, true);
        return;
    }
    if (kind == kKills) {
        const std::string title = game.text(1152, "Quest");
        // The quest title stands in the second line when the flag is set and in the first when it
        // is not.
        drawCentredText(list, 80.0f, flag ? game.text(1151, "") : title + " " + game.text(860, ""), kHeading, false);
        drawCentredText(list, 96.0f, flag ? title + " " + game.text(858, "") : game.text(1153, ""), kHeading, false);
        drawCentredText(list, 126.0f, filled(861, "Exp recebida: %d", own.reward1), 0xFFD2FFD2u, true);
        drawCentredText(list, 146.0f, filled(1162, "Monstros abatidos: %d", own.score), 0xFFD2FFD2u, true);
        // The same field that holds the zen in the rewards text is the count of players here.
        drawCentredText(list, 166.0f, filled(1163, "Jogadores abatidos: %d", own.reward2), 0xFFD2FFD2u, true);
        return;
    }
    if (kind != kRanking) return;

    const auto text = [&](float x, float y, const std::string& line, uint32_t colour) {
        font.drawText(list, x * sx, y * sy, line, colour, 12.0f, false);
    };
    text(229.0f, 70.0f, game.text(647, ""), kHeading);
    const Actor* hero = game.heroActor();
    // Without a hero actor the name is filled in as empty text.
    text(229.0f, 86.0f, fillFormatArgs(game.text(648, ""), {hero ? hero->name : std::string()}), kHeading);

    // A long header pushes the next one to its right.
    const uint32_t headerColour = scaleColour(0xFFFFFFFFu, 0.5f, 0.5f, 1.0f);
    float end = 0.0f;
    for (int k = 0; k < 5; ++k) {
        // The name column has no header. Skipping it leaves end at the first header's right edge,
        // so that header may run on over the name column.
        if (kHeaderTexts[k] == 0) continue;
        const std::string header = game.text(kHeaderTexts[k], "");
        // The third header starts at 297 unless the first ends beyond 293, as 4 units are kept
        // between them.
        const float x = std::max(end + 4.0f, kColumns[k] + (k == 2 ? 10.0f : 0.0f));
        text(x, 110.0f, header, headerColour);
        end = x + font.textWidth(header, 12.0f) / sx;
    }

    const auto row = [&](float y, long long rank, const RankingEntry& entry, bool mine) {
        const auto tint = [mine](uint32_t colour) { return mine ? scaleColour(colour, 0.9f, 0.9f, 0.0f) : colour; };
        text(kColumns[0], y, formatted("%2lld", rank), tint(0xFFFFFFFFu));
        text(kColumns[1], y, entry.name, tint(0xFFFFFFFFu));
        text(kColumns[2], y, formatted("%10lld", entry.score), tint(0xFFFFD2D2u));
        text(kColumns[3], y, formatted("%6lld", entry.reward1), tint(0xFFD2FFD2u));
        text(kColumns[4], y, formatted("%6lld", entry.reward2), tint(0xFFD2D2FFu));
    };
    // The ranked rows stop where the next would reach the own rows' label,
    // however long a list the server sends.
    for (size_t h = 0; h + 1 < results.size(); ++h) {
        const float y = kFirstRowY + kRowStep * static_cast<float>(h);
        // Ten rows fit: the tenth starts at 270 and ends at 286, just touching the label, while an
        // eleventh would end at 302.
        if (y + kRowStep > kOwnLabelY) break;
        // Entry 0 is the hero's, so a player's index in the list is also the rank shown.
        row(y, static_cast<long long>(h + 1), results[h + 1], false);
    }
    text(kColumns[0], kOwnLabelY, game.text(685, "Minhas infos"), 0xFF00E5E5u);
    // The hero's rank comes from its own field, because the first place in the list says nothing
    // about it.
    row(kOwnRowY, world.eventOwnRank, own, true);
}

}  // namespace ovira::client
