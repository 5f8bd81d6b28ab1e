// The veteran NPC's panel: four tabs (castle gate, guardian statue, tax,
// lord's shop) and the close button. The lord's shop tab moves the panel
// left and brings the inventory beside it for a guild master; one region
// over the panel turns a press into the tab, inventory and close changes.
#include <string>
#include <vector>

#include "game/social/guild.h"
#include "ui/ui.h"
#include "ui/widgets/text_layout.h"
#include "ui/window_rules.h"
#include "ui/windows/event_window_rules.h"

namespace ovira::client {

namespace seniorwin {

// Draws a four-tab panel and turns presses on it into state changes. seniorWindow draws from
// worldLife.seniorTab, which also sets where the panel stands, and lays one region over the whole
// of it. A press there runs seniorPanelClick, which gathers the current state into a SeniorPress,
// lets seniorClick decide and applies the result, so a new tab shows at the next draw. Both work
// out the tax block through heroGuildNamed and seniorTabBlocked, which keeps the colour and the
// press in agreement.
constexpr int kTabs = 4;
constexpr int kTaxTab = 2;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kOther = 0xFF999999u;
constexpr uint32_t kBlocked = 0xFF0000FFu;
constexpr uint32_t kUnderline = 0xFF8D9092u;

struct TabText {
    int id;
    const char* fallback;
};
// The position in this table is the tab number, so kTaxTab must follow if the order changes.
constexpr TabText kTabTexts[kTabs] = {{1589, "Port\xC3\xA3o do castelo"},
                                      {1590, "Est\xC3\xA1tua guardi\xC3\xA3"},
                                      {1591, "Ajustar imposto"},
                                      {1640, "Loja do Lorde"}};

}  // namespace seniorwin

namespace {

// Whether the hero's guild record names a guild (or an alliance), and
// whether the hero has a valid guild at all.
bool heroGuildNamed(const WorldState& world, bool& valid) {
    const int32_t index = world.heroGuild.guildIndex;
    // Checked before the table is indexed: a negative or too large index gives valid = false and
    // no name, instead of a read outside guilds.
    valid = index >= 0 && index < static_cast<int32_t>(WorldState::kGuildTableSize);
    if (!valid) return false;
    const GuildEntry& entry = world.guilds[static_cast<size_t>(index)];
    return !entry.allianceName.empty() || !entry.name.empty();
}

}  // namespace

void Ui::seniorWindow(gfx::DrawList& list) {
    // Resetting the tab while the panel is closed makes the next opening start at the first tab,
    // with the panel at that tab's place.
    if (game.session.world.windowKind != kWindowVeteran || !(openWindowMask() & winbit::kVeteran)) {
        worldLife.seniorTab = 0;
        return;
    }
    const WorldState& world = game.session.world;
    const float sx = scaleX(), sy = scaleY();
    const float panelX = seniorPanelX(worldLife.seniorTab);
    bool guildValid = false;
    const bool named = heroGuildNamed(world, guildValid);
    const bool taxBlocked = seniorTabBlocked(guildValid, world.heroGuild.status, named);

    frame640(list, panelX, game.text(1588, "NPC Veterano"), seniorwin::kWhite, 0, 12.0f);
    const int lineHeight = font.lineHeightRounded(12.0f);
    for (int i = 0; i < seniorwin::kTabs; ++i) {
        const bool selected = i == worldLife.seniorTab;
        const float x = panelX + 15.0f + 40.0f * static_cast<float>(i);
        // The selected tab starts 2 higher and is 2 taller, so it spans 48 to 66 against 50 to 66
        // and the lower edges stay level.
        const float d = selected ? 2.0f : 0.0f;
        const float top = 50.0f - d, height = 16.0f + d;
        list.quad("ptex:Interface/win_button.tga", x * sx, top * sy, 40.0f * sx, height * sy, seniorwin::kWhite, 0.0f,
                  0.0f, 0.75f, 0.9375f);
        // The block is tested first, so the tax tab keeps the blocked colour even when selected.
        const uint32_t colour = i == seniorwin::kTaxTab && taxBlocked ? seniorwin::kBlocked
                                : selected                           ? seniorwin::kWhite
                                                                     : seniorwin::kOther;
        const seniorwin::TabText& label = seniorwin::kTabTexts[i];
        const std::vector<std::string> lines = wrapWords(font, game.text(label.id, label.fallback), 38.0f * sx, 2, true);
        const auto draw = [&](const std::string& line, float pixelY) {
            font.drawTextBold(list, (x + 20.0f) * sx - font.textWidth(line, 12.0f, true) / 2.0f, pixelY, line, colour,
                              12.0f, true);
        };
        if (lines.size() == 1) {
            draw(lines[0], (selected ? 53.0f : 54.0f) * sy);
        } else if (lines.size() >= 2) {
            const float pixelHeight = height * sy;
            // Two lines never step further than half the tab, so both fit. With sy 1, a selected
            // tab of 18 pixels and a line height of 14, the step is 9 and the lines start at 47
            // and 56.
            const float step = std::min(static_cast<float>(lineHeight), pixelHeight / 2.0f);
            const float first = (pixelHeight - 2.0f * step) / 2.0f + top * sy - 1.0f;
            draw(lines[0], first);
            draw(lines[1], first + step);
        }
        if (!selected) list.rect(x * sx, 65.0f * sy, 40.0f * sx, 1.0f * sy, seniorwin::kUnderline);
    }

    closeSquare(list, panelX + 25.0f, 395.0f, game.text(1002, "Fechar"));
    addHitRegion(panelX * sx, 0.0f, 190.0f * sx, 433.0f * sy, [this] { seniorPanelClick(); }, 1);
}

void Ui::seniorPanelClick() {
    const WorldState& world = game.session.world;
    WindowSnapshot snapshot;
    windowSnapshot(snapshot);
    bool guildValid = false;
    const bool named = heroGuildNamed(world, guildValid);
    SeniorPress press;
    press.x = pressX640();
    press.y = pressY640();
    press.tab = worldLife.seniorTab;
    press.popupOpen = worldLife.popup.isOpen;
    press.busy = snapshot.exchangeBusy;
    press.guildMaster = world.heroGuild.guildIndex >= 0 && world.heroGuild.status == kGuildMaster;
    press.taxBlocked = seniorTabBlocked(guildValid, world.heroGuild.status, named);
    const SeniorClick result = seniorClick(press);
    // A negative tab means the press chose none, so the current one stays.
    if (result.tab >= 0) worldLife.seniorTab = result.tab;
    // Closing goes before opening: if a result carried both, the inventory would end up open.
    if (result.closeInventory) worldLife.windows.inventory = false;
    if (result.openInventory) worldLife.windows.inventory = true;
    if (result.closeWindow) closeWindow(winbit::kVeteran);
}

}  // namespace ovira::client
