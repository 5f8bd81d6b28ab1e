// The guild creation window: it answers the guild master's question, takes
// the new guild's name, lets the player paint its 8 x 8 mark from a
// sixteen-colour palette, shows both for a last look and sends them.
#include <cstdint>
#include <string>

#include "data/text.h"
#include "game/game_rules.h"
#include "net/requests.h"
#include "ui/ui.h"
#include "ui/ui_sounds.h"
#include "ui/widgets/name_checks.h"

namespace ovira::client {

namespace {

// Left edge of the window in virtual units. The frame and the two cell lookups start from it, but
// the drawn positions and the click rectangles are literals worked out for 450, so moving the
// window means changing them all together.
constexpr int kCreateWindowX = 450;
constexpr uint32_t kCreateTextColour = 0xFFE6E6E6u;
constexpr int kNamePage = 1;
// Must equal the page guildWizardNext ends on, just as kNamePage must equal the page of flow 1.
constexpr int kConfirmPage = 3;

// Both edges count as inside, so a button drawn at 495 with width 100 is tested as 495 to 594.
bool withinBox(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

}  // namespace

// Takes virtual units and scales them here. The slot picture reaches one unit beyond the cell on
// each side, so a cell of size 13 fills the 15 unit pitch of the canvas.
void Ui::markCell(gfx::DrawList& list, float x, float y, float size, int paletteIndex) {
    const float sx = scaleX(), sy = scaleY();
    list.quad("tex:Interface/InventoryBox2.jpg", (x - 1.0f) * sx, (y - 1.0f) * sy, (size + 2.0f) * sx,
              (size + 2.0f) * sy, 0xFFFFFFFFu, 0.0f, 0.0f, 1.0f, 1.0f);
    // Colour 0 means nothing to fill, and the bare slot picture shows.
    if (const uint32_t colour = rules::guildMarkColor(paletteIndex, true); colour != 0) {
        list.rect(x * sx, y * sy, size * sx, size * sy, colour);
    }
}

// The text button gets an empty callback because the press is handled by the region laid over it.
// A disabled button gets no region.
void Ui::createGuildButton(gfx::DrawList& list, float x, float y, float w, float h, std::string_view label,
                           bool enabled) {
    const float sx = scaleX(), sy = scaleY();
    textButton(list, x * sx, y * sy, w * sx, h * sy, label, [] {}, enabled);
    if (enabled) createGuildRegion(x, y, w, h);
}

// The region passes on only where the press fell, not which control it hit. createGuildClick works
// that out again from its own rectangles, so a control moved in the drawing code must be moved
// there too.
void Ui::createGuildRegion(float x, float y, float w, float h) {
    const float sx = scaleX(), sy = scaleY();
    addHitRegion(x * sx, y * sy, w * sx, h * sy, [this] { createGuildClick(pressX640(), pressY640()); }, 1);
}

void Ui::createGuildWindow(gfx::DrawList& list) {
    if (!worldLife.windows.createGuild) return;
    const float sx = scaleX(), sy = scaleY();
    const WorldState& world = game.session.world;
    const bool inGuild = world.heroGuild.status != kNoGuild;
    const int page = worldLife.guildCreate.guildCreateStep.page;
    const auto text = [&](float x, float y, const std::string& line, bool shadow) {
        font.drawText(list, x * sx, y * sy, line, kCreateTextColour, 12.0f, shadow);
    };

    const std::string title = page == kNamePage      ? game.text(1303, "Criar guilda")
                              : page == kConfirmPage ? game.text(228, "OK")
                                                     : game.text(180, "Guilda");
    frame640(list, static_cast<float>(kCreateWindowX), title, 0xFFDCDCDCu, 0xFF141414u, 12.0f);

    if (page == 0) {
        if (inGuild) {
            // The entry can be null even with a guild status set, and the line then shows an empty
            // name before the score.
            const GuildEntry* own = world.heroGuildEntry();
            const int32_t score = game.worldLife.guild.score;
            text(475.0f, 60.0f, formatString("%s ( Score:%d )", own ? own->name.c_str() : "", score), true);
        } else {
            text(475.0f, 60.0f, game.text(181, "Deseja se tornar Guild Master?"), true);
        }
        // Guild membership enables exactly one of these two buttons, and createGuildClick repeats
        // the same condition.
        createGuildButton(list, 495.0f, 90.0f, 100.0f, 20.0f, game.text(1303, "Criar guilda"), !inGuild);
        createGuildButton(list, 495.0f, 114.0f, 100.0f, 20.0f, game.text(1304, "Mudar logo da guilda"), inGuild);
        closeSquare(list, 475.0f, 395.0f, game.text(1002, "Fechar"), {},
                    [this] { createGuildClick(pressX640(), pressY640()); });
        // Leaves before the back and next buttons, which belong to the later pages only.
        return;
    }

    if (page == kNamePage) {
        list.quad("ptex:Interface/Item_Money.jpg", 508.0f * sx, 56.0f * sy, 110.0f * sx, 18.0f * sy, 0xFFFFFFFFu, 0.0f,
                  0.0f, 0.859f, 0.5625f);
        text(475.0f, 60.0f, game.text(182, "Nome"), false);
        inputBox(list, 513.0f, 60.0f, worldLife.guildCreate.guildCreateName, 0, textTarget() == TextTarget::GuildName);
        // Cells run row by row. Cell 10 is column 2, row 1, drawn at 531, 116 with its slot
        // starting at 530, 115, the corner where guildMarkCellAt begins to answer 10.
        for (int i = 0; i < 64; ++i) {
            markCell(list, 501.0f + 15.0f * static_cast<float>(i % 8), 101.0f + 15.0f * static_cast<float>(i / 8),
                     13.0f, worldLife.guildCreate.guildCreateMark[static_cast<size_t>(i)]);
        }
        // The palette is two rows of eight at a pitch of 20: entry 9 starts at 485, 280. The
        // single 160 by 40 region below covers all sixteen, and guildPaletteCellAt finds the
        // entry.
        for (int j = 0; j < 16; ++j) {
            const float x = 465.0f + 20.0f * static_cast<float>(j % 8), y = 260.0f + 20.0f * static_cast<float>(j / 8);
            list.quad("tex:Interface/InventoryBox2.jpg", x * sx, y * sy, 20.0f * sx, 20.0f * sy, 0xFFFFFFFFu, 0.0f,
                      0.0f, 1.0f, 1.0f);
            if (const uint32_t colour = rules::guildMarkColor(j, true); colour != 0) {
                list.rect((x + 1.0f) * sx, (y + 1.0f) * sy, 18.0f * sx, 18.0f * sy, colour);
            }
        }
        // A larger cell showing the colour now chosen for painting.
        markCell(list, 466.0f, 231.0f, 23.0f, worldLife.guildCreate.guildCreateColour);
        text(500.0f, 230.0f, game.text(183, "Depois de escolher a cor,"), true);
        text(500.0f, 245.0f, game.text(184, "desenhe o logo com o mouse."), true);
        createGuildRegion(465.0f, 260.0f, 160.0f, 40.0f);

        // The painter follows the held buttons; the right one erases, and
        // wins when both are held.
        const int cell = guildMarkCellAt(kCreateWindowX, 0, static_cast<int>(static_cast<float>(mouseX) / sx),
                                          static_cast<int>(static_cast<float>(mouseY) / sy));
        // Any answer that is not -1 lies in 0 to 63, so it indexes the mark directly.
        if (cell >= 0) {
            uint8_t& painted = worldLife.guildCreate.guildCreateMark[static_cast<size_t>(cell)];
            if (leftButtonHeld) painted = static_cast<uint8_t>(worldLife.guildCreate.guildCreateColour);
            // 0 is the value guildMarkEmpty counts as unpainted, so a fully erased mark is refused
            // again.
            if (rightButtonHeld) painted = 0;
        }
        // The callback is empty because the painting is done above from the held buttons.
        addHitRegion(500.0f * sx, 100.0f * sy, 120.0f * sx, 120.0f * sy, [] {}, 0);
    } else if (page == kConfirmPage) {
        guildBox(list, 475.0f, 65.0f, 140.0f, 20.0f, false);
        text(480.0f, 71.0f, game.text(182, "Nome") + " : " + worldLife.guildCreate.guildCreateName, true);
        guildBox(list, 519.0f, 92.0f, 53.0f, 53.0f, false);
        guildMark(list, worldLife.guildCreate.guildCreateMark, 522.0f, 95.0f, 6.0f);
    }
    createGuildButton(list, 495.0f, 360.0f, 50.0f, 18.0f, game.text(1306, "Voltar"), true);
    createGuildButton(list, 547.0f, 360.0f, 50.0f, 18.0f, game.text(1305, "Avan\xC3\xA7" "ar"), true);
}

// Acts on the page that is current at the press, and each page's branch ends before the next is
// tested, so one press moves at most one page.
void Ui::createGuildClick(int x, int y) {
    const auto click = [this] { game.playSound(uisound::kClick, nullptr, 1.0f); };
    const bool inGuild = game.session.world.heroGuild.status != kNoGuild;
    GuildCreateStep& step = worldLife.guildCreate.guildCreateStep;
    // The last unit is included: 547 + 50 - 1 = 596 and 360 + 18 - 1 = 377, matching the drawn
    // buttons.
    const bool onNext = withinBox(x, y, 547, 360, 596, 377);
    const bool onBack = withinBox(x, y, 495, 360, 544, 377);

    if (step.page == 0) {
        if (x >= 495 && x <= 594) {
            if (y >= 90 && y <= 109 && !inGuild) {
                click();
                step.page = kNamePage;
                // The flow has to be set along with the page, since guildWizardNext and
                // guildWizardBack ignore a step whose flow is neither 1 nor 2.
                step.flow = 1;
                game.session.send(proto::buildGuildMasterAnswer(1));
                return;
            }
            if (y >= 114 && y <= 133 && inGuild) {
                click();
                // Only shows a notice; the step is untouched and the window stays on the question
                // page.
                worldLife.popup.open({game.text(1269, "Fun\xC3\xA7\xC3\xA3o n\xC3\xA3o est\xC3\xA1 ativa")}, kPopupOk,
                           [](int) { return true; }, game.stepClock * 1000.0);
                return;
            }
        }
        if (withinBox(x, y, 475, 395, 498, 418)) {
            click();
            game.session.send(proto::buildGuildMasterAnswer(0));
            closeWindow(kOpenCreateGuild);
        }
        return;
    }

    if (step.page == kNamePage) {
        // Entry 0 is a valid choice, so the test is against -1 and not against zero.
        if (const int entry = guildPaletteCellAt(kCreateWindowX, 0, x, y); entry >= 0) {
            click();
            worldLife.guildCreate.guildCreateColour = entry;
            return;
        }
        if (onNext) {
            click();
            const std::string& name = worldLife.guildCreate.guildCreateName;
            const int code = guildCreateRefusal(
                nameRejected(name, game.filterNameWords, game.filterWords, game.text(457, ""), game.text(458, "")),
                nameHasInvalidCharacters(name), name, worldLife.guildCreate.guildCreateMark);
            if (code != 0) {
                // The page, name and mark stay as they are, so the player can correct them and try
                // again.
                showMessageCode(code);
            } else {
                // With flow 1 on page 1 this leads to the confirmation page. Nothing is sent until
                // that page is accepted.
                guildWizardNext(step);
            }
        } else if (onBack) {
            click();
            // Cleared here because guildWizardBack resets only the step. The painted mark and the
            // chosen colour are left alone.
            worldLife.guildCreate.guildCreateName.clear();
            guildWizardBack(step);
        }
        return;
    }

    if (step.page == kConfirmPage) {
        if (onNext) {
            click();
            // The creation request goes out before the closing answer of 0, which is sent whatever
            // the flow.
            if (step.flow == 1)
                game.session.send(proto::buildGuildCreate(worldLife.guildCreate.guildCreateName,
                                                          worldLife.guildCreate.guildCreateMark));
            game.session.send(proto::buildGuildMasterAnswer(0));
            closeWindow(kOpenCreateGuild);
        } else if (onBack) {
            click();
            // Returns to the name page with the name and mark still filled in.
            guildWizardBack(step);
        }
    }
}

}  // namespace ovira::client
