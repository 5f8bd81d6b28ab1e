// The guild windows' ties to the game and to the one popup: the prompts and
// notices the game queued become popups, the guild windows open and close
// as the game's guild counters move, and the rank appointment the guild
// master makes is drawn inside the popup.
#include <string>
#include <utility>
#include <vector>

#include "ui/ui.h"
#include "ui/widgets/text_layout.h"

namespace ovira::client {

namespace {

// The guild window's own questions (leaving, expelling, demoting and the
// alliance's); the offers and relation requests of other players come
// before them.
constexpr int32_t kFirstWindowPrompt = 3;
constexpr int32_t kLastWindowPrompt = 7;

}  // namespace

void Ui::guildSync() {
    GuildState& guild = game.worldLife.guild;
    for (GuildQuestion& prompt : std::exchange(guild.questions, {})) {
        const int32_t kind = prompt.kind;
        std::vector<std::string> lines = std::move(prompt.lines);
        // The popup keeps the question: its answer goes to whoever asked
        // in it, whatever came after. A question of a world left ends
        // unanswered when the world's reset closes it: whoever asked is
        // gone, and the answer would reach the next world's server.
        // Escape answers as the box's own default does: a Sim/Não box's
        // "Não", so a relation request is refused, not left unanswered.
        const auto answer = [this, prompt, world = game.worldResets](int code) {
            worldLife.popupFromGuild = false;
            const int plain = code & ~kAnswerEscape;
            if (game.worldResets == world) game.guildAction(prompt, plain == kAnswerYes, plain == kAnswerNo);
            return true;
        };
        // One that finds the popup taken is answered at once: an offer or a
        // relation request is refused, the window's own questions dropped.
        if (!worldLife.popup.open(std::move(lines), prompt.popupKind, answer, game.stepClock * 1000.0)) {
            game.declineGuildRequest(prompt);
        } else if (kind >= kFirstWindowPrompt && kind <= kLastWindowPrompt) {
            worldLife.popupFromGuild = true;
        }
    }
    siegePopupSync();
    game.guildCounters.popupBusy = worldLife.popup.isOpen;

    if (game.guildCounters.left != seen.guildLeft) {
        seen.guildLeft = game.guildCounters.left;
        closeWindow(kOpenGuild);
    }
    if (game.guildCounters.created != seen.guildCreated) {
        seen.guildCreated = game.guildCounters.created;
        closeWindow(kOpenCreateGuild);
    }
    // The guild master's question opens the creation window, or closes one
    // already open (whose close answers the master).
    if (game.guildCounters.masterQuestions != seen.guildMasterQuestions) {
        seen.guildMasterQuestions = game.guildCounters.masterQuestions;
        toggleWindow(kOpenCreateGuild);
    }
}

void Ui::rankPopupWindow(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    messageBoxFrame(list, 55.0f, 150);
    frameLife.windowRects.push_back(WindowRect{214.0f * sx, 55.0f * sy, 213.0f * sx, 250.0f * sy});
    addHitRegion(214.0f * sx, 55.0f * sy, 213.0f * sx, 250.0f * sy, [] {}, 0);

    uint8_t& choice = worldLife.guildRankChoice;
    // The two options' boxes, each pressed where it is drawn.
    const std::pair<float, GuildStatus> options[] = {{74.0f, kGuildAssistant}, {94.0f, kGuildCommander}};
    for (const auto& option : options) guildBox(list, 234.0f, option.first, 170.0f, 20.0f, choice == option.second);

    const std::string rankName = choice == kGuildAssistant ? game.text(1301, "Assistente do Mestre")
                                                          : game.text(1302, "Comandante");
    const std::pair<float, std::string> lines[] = {
        {79.0f, game.text(1311, "Nomear Assistente do Comandante da Guilda")},
        {101.0f, game.text(1312, "Nomear Comandante de Batalha")},
        {130.0f, substituteStrings(game.text(1314, "'%s em %s"), {game.worldLife.guild.pickedName, rankName})},
        {148.0f, game.text(1315, "Deseja ser nomeado?")},
    };
    for (const auto& [y, line] : lines) {
        const float size = fitTextSize(font, line, 166.0f * sx);
        font.drawText(list, 319.0f * sx - font.textWidth(line, size) / 2.0f, y * sy, line, 0xFFD7E6EBu, size, false);
    }

    for (const auto& option : options) {
        const GuildStatus rank = option.second;
        addHitRegion(
            234.0f * sx, option.first * sy, 170.0f * sx, 20.0f * sy, [this, rank] { worldLife.guildRankChoice = rank; }, 1);
    }
    textButton(list, 269.0f * sx, 172.0f * sy, 50.0f * sx, 18.0f * sy, game.text(228, "OK"),
               [this] {
                   game.guildAssignRank(worldLife.guildRankChoice);
                   worldLife.popup.dismiss();
               },
               true);
    textButton(list, 324.0f * sx, 172.0f * sy, 50.0f * sx, 18.0f * sy, game.text(229, "Cancelar"),
               [this] { worldLife.popup.dismiss(); }, true);
}

}  // namespace ovira::client
