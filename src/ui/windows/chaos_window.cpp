// The chaos machine: its program and tax, the 8 x 4 box the player lays
// items into, where a carried item would land, what the server would make
// of the contents (name, chance, zen and warnings) and the mix button; the
// glints while a mix waits for its answer; and the small box in which the
// player picks one of the machine's two programs. The game decides and
// sends; these windows draw and call it.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "game/items/chaos_mix.h"
#include "game/items/item_info.h"
#include "game/items/item_rules.h"
#include "ui/ui.h"
#include "ui/ui_sounds.h"
#include "ui/windows/chaos_recipe_panel.h"
#include "ui/widgets/text_layout.h"

namespace ovira::client {

namespace chaoswin {

constexpr float kLeft = 260.0f;
// The program box's left and right edges.
constexpr float kBoxLeft = 213.0f, kBoxRight = 426.0f;
constexpr float kGridX = 275.0f, kGridY = 110.0f;
constexpr int kCols = 8, kRows = 4;
constexpr float kMixX = 335.0f, kMixY = 300.0f, kMixW = 44.0f, kMixH = 32.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kTitle = 0xFFDCDCDCu;
constexpr uint32_t kTitleBack = 0xFF141414u;
constexpr uint32_t kInfoBack = 0x80282828u;
constexpr uint32_t kInfo = 0xFFFFE6D2u;
constexpr uint32_t kWarning = 0xFF1432FFu;
constexpr uint32_t kRecipe = 0xFF30FFFFu;
constexpr uint32_t kBadMix = 0xFF3030FFu;
// An answer sets the state to 2 and each frame's tick counts one on
// before the frame is drawn, so the first frame after the answer draws 3:
// the glint shows while the state is at most one past kGlintFrames.
constexpr int kGlintFrames = 50;
constexpr int kLastGlintState = kGlintFrames + 1;

uint32_t nextGlintValue(uint32_t& state) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7FFFu;
}

// One glint of a box item (its colour factors, size and offset in a cell)
// drawn from the window's own generator; the flat glint shows no spin.
chaos::Sparkle chaosGlint(uint32_t& state) {
    return chaos::sparkle([&state] { return static_cast<int>(nextGlintValue(state)); });
}

}  // namespace chaoswin

void Ui::chaosWindow(gfx::DrawList& list) {
    WorldState& world = game.session.world;
    if (world.windowKind != kWindowChaos) return;
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    const float cell = std::min(sx, sy) * 20.0f;
    // A line of text at (x, y) (640 units), centred on x when asked, on a
    // box when it has a colour.
    const auto line = [&](float x, float y, const std::string& text, uint32_t colour, uint32_t box, bool centre) {
        const float left = centre ? x - font.textWidth(text, 12.0f) / 2.0f / sx : x;
        chaosLabel(font, list, sx, sy, left, y, text, colour, box);
    };

    frame640(list, chaoswin::kLeft, "", chaoswin::kWhite, 0, 12.0f);
    const int program = game.worldLife.chaosProgramChoice;
    if (program == 0 || program == 1) {
        line(355.0f, 8.0f, program == 0 ? game.text(735, "Lavagem Especial") : game.text(736, "Criar Arma de Chaos"),
             chaoswin::kTitle, chaoswin::kTitleBack, true);
        line(355.0f, 20.0f,
             fillTextArgs(game.text(1623, "Imposto: %d%% (alterar)"), {std::to_string(game.worldLife.chaosTaxPercent)}, false),
             chaoswin::kTitle, chaoswin::kTitleBack, true);
    } else {
        line(355.0f, 12.0f, game.text(583, "Chaos"), chaoswin::kTitle, chaoswin::kTitleBack, true);
    }

    const float gx = chaoswin::kGridX * sx, gy = chaoswin::kGridY * sy;
    itemGrid(
        list, gx, gy, chaoswin::kCols, chaoswin::kRows, cell, world.chaosBox, 0, worldLife.npcVisit.heldChaos.slot,
        [this](int slot) {
            if (game.session.world.chaosState == 1 || mapLife.heldInventory.slot >= 0 ||
                worldLife.npcVisit.heldChaos.slot >= 0 || game.itemMovePending() || game.session.world.chaosBox.count(slot) == 0)
                return;
            holdItem(worldLife.npcVisit.heldChaos, kMoveChaosBox, slot);
            game.playSound(uisound::kItemBack, nullptr, 1.0f);
        },
        nullptr);

    // Glints over the box while a mix waits and shortly after its answer.
    if (world.chaosState >= 1 && world.chaosState <= chaoswin::kLastGlintState) {
        for (const auto& [slot, item] : world.chaosBox) {
            if (item.index < 0 || slot == worldLife.npcVisit.heldChaos.slot) continue;
            const chaos::Sparkle g = chaoswin::chaosGlint(glintSeed);
            const float cx = chaoswin::kGridX + 20.0f * static_cast<float>(slot % chaoswin::kCols) + g.offsetX;
            const float cy = chaoswin::kGridY + 20.0f * static_cast<float>(slot / chaoswin::kCols) + g.offsetY;
            const uint32_t colour = 0xFF000000u + (static_cast<uint32_t>(0.2f * 255.0f) << 16) +
                                    (static_cast<uint32_t>(std::min(g.green, 1.0f) * 255.0f) << 8) +
                                    static_cast<uint32_t>(std::min(g.red, 1.0f) * 255.0f);
            const std::pair<const char*, float> pieces[] = {{"tex:Effect/Shiny01.jpg", g.size},
                                                            {"tex:Effect/Shiny01.jpg", g.size},
                                                            {"tex:Effect/Shiny02.jpg", 3.0f * g.size},
                                                            {"tex:Effect/flare01.jpg", 6.0f * g.size}};
            for (const auto& [key, side] : pieces) {
                list.quad(key, (cx - side / 2.0f) * sx, (cy - side / 2.0f) * sy, side * sx, side * sy, colour, 0.0f,
                          0.0f, 1.0f, 1.0f);
                list.last().additive = 1;
            }
        }
    }

    // A carried item over the box.
    const Item* carried = nullptr;
    int source = -1, sourceSlot = -1;
    if (mapLife.heldInventory.slot >= 0) {
        carried = containerItem(world, kMoveInventory, mapLife.heldInventory.slot);
        source = kMoveInventory;
        sourceSlot = mapLife.heldInventory.slot;
    } else if (worldLife.npcVisit.heldChaos.slot >= 0) {
        carried = containerItem(world, kMoveChaosBox, worldLife.npcVisit.heldChaos.slot);
        source = kMoveChaosBox;
        sourceSlot = worldLife.npcVisit.heldChaos.slot;
    }
    if (carried) {
        const Item item = *carried;
        const bool good = game.chaosOpen() && !rules::isBoundItem(item.index, item.level);
        const DropCheck check =
            heldDropPreview(list, world.chaosBox, 0, chaoswin::kCols, chaoswin::kRows, gx, gy, cell, item,
                            source == kMoveChaosBox ? sourceSlot : -1, good);
        addHitRegion(gx, gy, chaoswin::kCols * cell, chaoswin::kRows * cell,
                     [this, source, sourceSlot, check] { chaosDropOn(source, sourceSlot, check); }, 1);
    }

    // What the machine would make of the box.
    const Game::ChaosView view = game.chaosView();
    if (view.kind != chaos::kMixNone || view.recipe >= 0) {
        const uint32_t titleColour =
            view.recipe >= 0 || view.kind > 0 ? chaoswin::kRecipe : chaoswin::kBadMix;
        line(280.0f, 50.0f, game.chaosTitle(view), titleColour, chaoswin::kInfoBack, false);
        const std::string name = game.text(591, "Lavagem");
        line(280.0f, 70.0f,
             fillTextArgs(game.text(584, "%s chance de sucesso: %d%%"), {name, std::to_string(view.rate)}, false),
             chaoswin::kInfo, chaoswin::kInfoBack, false);
        const bool bundle = view.kind == chaos::kMixBlessBundle || view.kind == chaos::kMixSoulBundle;
        line(280.0f, 90.0f,
             fillTextArgs(bundle ? game.text(1636, "Zen necess\xC3\xA1rio para a po\xC3\xA7\xC3\xA3o")
                                 : game.text(1622, "Quantidade de zen recomendada"),
                          {formatThousands(view.zen)}, true),
             chaoswin::kInfo, chaoswin::kInfoBack, false);
        line(280.0f, 210.0f, fillTextArgs(game.text(586, "Voc\xC3\xAA precisa de Joia do Caos %s"), {name}, false),
             chaoswin::kWarning, chaoswin::kInfoBack, false);
        line(280.0f, 225.0f, game.text(587, "para come\xC3\xA7" "ar a lavagem"), chaoswin::kWarning,
             chaoswin::kInfoBack, false);
        const auto warn = [&](float y, int id, const std::string& fallback) {
            line(280.0f, y, game.text(id, fallback), chaoswin::kWarning, chaoswin::kInfoBack, false);
        };
        const int k = view.kind;
        if (bundle) {
            warn(270.0f, 590, "Voc\xC3\xAA perder\xC3\xA1 o item");
        } else if (k == chaos::kMixPlus10 || k == chaos::kMixPlus11 || k == chaos::kMixPlus12 || k == chaos::kMixPlus13) {
            warn(240.0f, 606, "Ao elevar para +10 ou +11");
            warn(255.0f, 607, "Existe a possibilidade");
            warn(270.0f, 608, "de o item desaparecer");
        } else if (k == chaos::kMixPegasia || k == chaos::kMixCircle) {
            warn(240.0f, 610, "Considere que, se falhar,");
            warn(255.0f, 611, "voc\xC3\xAA pode perder os itens");
        } else if (program == 1) {
            line(280.0f, 240.0f, fillTextArgs(game.text(588, "Cuidado"), {name}, false), chaoswin::kWarning,
                 chaoswin::kInfoBack, false);
            warn(255.0f, 589, "se a lavagem falhar");
            warn(270.0f, 590, "Voc\xC3\xAA perder\xC3\xA1 o item");
        }
    }

    // The mix button.
    const bool overMix = mx >= chaoswin::kMixX * sx && mx < (chaoswin::kMixX + chaoswin::kMixW) * sx &&
                         my >= chaoswin::kMixY * sy && my < (chaoswin::kMixY + chaoswin::kMixH) * sy;
    list.quad(overMix && leftButtonHeld ? "ptex:Interface/mix_button2.jpg" : "ptex:Interface/mix_button1.jpg",
              chaoswin::kMixX * sx, chaoswin::kMixY * sy, chaoswin::kMixW * sx, chaoswin::kMixH * sy, chaoswin::kWhite,
              0.0f, 0.0f, 0.6875f, 1.0f);
    if (overMix) line(357.0f, 287.0f, game.text(591, "Lavagem"), chaoswin::kWhite, chaoswin::kInfoBack, true);
    addHitRegion(chaoswin::kMixX * sx, chaoswin::kMixY * sy, chaoswin::kMixW * sx, chaoswin::kMixH * sy,
                 [this] { game.chaosCombine(mapLife.heldInventory.slot < 0 && worldLife.npcVisit.heldChaos.slot < 0); }, 1);

    chaosY14(list, chaoswin::kLeft, view);
}

void Ui::stepChaosGlint() {
    // Past its glint the state goes on counting (a state above 1 is an
    // answered mix), but never past what it holds.
    int32_t& state = game.session.world.chaosState;
    if (state > 1 && state < std::numeric_limits<int32_t>::max()) ++state;
}

void Ui::chaosDropOn(int sourceKind, int sourceSlot, const DropCheck& check) {
    dropOnBox(sourceKind, sourceSlot, check, kMoveChaosBox, chaoswin::kCols, worldLife.npcVisit.heldChaos,
              [this](int kind, int slot, const Item& item, int x, int y) { return game.chaosDrop(kind, slot, item, x, y); });
}

// How far the program box moves left so that it does not cover the machine:
// on a wide screen, or with the windows shrunk, the machine lies further
// right than on a 640-wide screen, and the box goes just far enough for its
// right edge to meet the machine's left edge, never past the screen's left
// edge. Pixels, in the frame of the scope the box is drawn in.
float Ui::chaosProgramBoxShift() const {
    const float sx = scaleX();
    if (layout().virtualWidth <= 640.0f && !gothicInterface) return 0.0f;
    const float machineX = gothicInterface ? (0.1f * 640.0f + 0.9f * chaoswin::kLeft) * sx : chaoswin::kLeft * sx;
    const float slide = static_cast<float>(frameLife.slideOffset);
    const float machineLeft = extraWidth() + machineX - slide;
    const float overlap = chaoswin::kBoxRight * sx - machineLeft;
    return overlap > 0.0f ? std::min(chaoswin::kBoxLeft * sx + slide, overlap) : 0.0f;
}

void Ui::chaosProgramBox(gfx::DrawList& list) {
    if (!game.worldLife.chaosProgramPending) return;
    DrawScope slide(*this, list, -chaosProgramBoxShift());
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX), my = static_cast<float>(mouseY);
    constexpr float kU = 0.83203125f;
    list.quad("ptex:Interface/Message_box2.jpg", 213.0f * sx, 120.0f * sy, 213.0f * sx, 5.0f * sy, chaoswin::kWhite,
              0.0f, 0.0f, kU, 0.625f);
    for (int i = 0; i < 5; ++i) {
        list.quad("ptex:Interface/Message_box1.jpg", 213.0f * sx, (125.0f + 40.0f * static_cast<float>(i)) * sy,
                  213.0f * sx, 40.0f * sy, chaoswin::kWhite, 0.0f, 0.0f, kU, 0.625f);
    }
    list.quad("ptex:Interface/Message_box2.jpg", 213.0f * sx, 325.0f * sy, 213.0f * sx, 5.0f * sy, chaoswin::kWhite,
              0.0f, 0.0f, kU, 0.625f);
    const WindowRect rect{213.0f * sx, 120.0f * sy, 213.0f * sx, 210.0f * sy};
    frameLife.windowRects.push_back(rect);
    addHitRegion(rect.x, rect.y, rect.width, rect.height, [] {}, 0);

    const auto centred = [&](float y, const std::string& text, uint32_t colour, bool shadow) {
        font.drawText(list, 320.0f * sx - font.textWidth(text, 12.0f) / 2.0f, y * sy, text, colour, 12.0f, shadow);
    };
    centred(130.0f, game.text(734, "Escolha o programa de lavagem"), 0xFF00B2FFu, true);
    const std::pair<int, float> notes[] = {{872, 150.0f}, {873, 160.0f}, {870, 240.0f}, {871, 250.0f}};
    for (const auto& [id, y] : notes) font.drawText(list, 248.0f * sx, y * sy, game.text(id, ""), 0xFFD7E6EBu, 12.0f);
    for (int p = 0; p < 2; ++p) {
        const float top = 180.0f + 85.0f * static_cast<float>(p);
        const bool over = mx >= 245.0f * sx && mx < 395.0f * sx && my >= top * sy && my < (top + 35.0f) * sy;
        list.quad("ptex:Interface/Message_box.jpg", 245.0f * sx, top * sy, 150.0f * sx, 35.0f * sy,
                  over ? chaoswin::kWhite : 0xFFB2B2B2u, 0.0f, 0.0f, kU, 1.0f);
        centred(top + 11.0f, game.text(735 + p, p == 0 ? "Lavagem Especial" : "Criar Arma de Chaos"), 0xFFFFF0C8u,
                true);
        addHitRegion(245.0f * sx, top * sy, 150.0f * sx, 35.0f * sy,
                     [this, p] {
                         game.playSound(uisound::kClick, nullptr, 1.0f);
                         game.chaosProgram(p);
                     },
                     1);
    }
}

}  // namespace ovira::client
