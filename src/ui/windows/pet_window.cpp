// The hero's pets beside the character window: the pet button in its lower
// right corner and the pet window with a tab for the horse and one for the
// raven (level, life gauge, experience, damage, speed, requirement, and the
// raven's commands). The pets' records come from the server's answers to
// the pet information requests the window sends.
#include <algorithm>
#include <string>

#include "game/items/pet_bars.h"
#include "net/requests.h"
#include "ui/hud/hud_pieces.h"
#include "ui/ui.h"
#include "ui/widgets/scaled_text.h"
#include "ui/widgets/text_layout.h"
#include "ui/window_rules.h"

namespace ovira::client {

namespace petwin {

// Draws the pet button while the character window is open in the world, and the framed two-tab
// window when that is open too. petWindow is the entry: it sends the horse request when
// petWindowState is 0, draws the button, and goes on to the window once the state is 2. petTab
// then picks the record in world.petInfo that petDetails writes out, or petWindowName puts one
// line in its place. Positions are kept in 640-wide units, multiplied by the scales for drawing
// and divided by them for the mouse.
constexpr float kX = 260.0f;
constexpr float kButtonX = 535.0f, kButtonY = 395.0f, kButtonSize = 24.0f;
constexpr float kCloseX = 285.0f, kCloseY = 395.0f;
constexpr float kTabX = 275.0f, kTabStep = 45.0f;
constexpr float kTabLabelWidth = 45.0f;
constexpr int kHorseItem = 420;
constexpr int kHorseSlot = 8;
// These index world.petInfo and run opposite to petTab, where 0 is the horse and 1 the raven;
// using one for the other would show the wrong pet's record.
constexpr int kRavenPet = 0, kHorsePet = 1;
constexpr int kFirstCommandSlot = 120;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kTitle = 0xFFDCDCDCu;
constexpr uint32_t kLine = 0xFFD7E6EBu;
constexpr uint32_t kBox = 0xFF99E6E6u;
constexpr float kBarWidth = 150.0f;

}  // namespace petwin

void Ui::petWindow(gfx::DrawList& list) {
    // The horse is asked for once: the answer stays until the pet window,
    // which asks for both pets, closes again.
    if (!worldLife.windows.character || game.session.state != ConnState::InWorld) return;
    const WorldState& world = game.session.world;
    const float sx = scaleX(), sy = scaleY();
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    const std::string petName = game.text(1217, "Mascote");

    if (worldLife.petWindowState == 0) {
        game.session.send(proto::buildPetInfoRequest(petwin::kHorsePet, 0, petwin::kHorseSlot));
        worldLife.petWindowState = 1;
    }
    list.quad(worldLife.windows.pet ? "tex:Interface/pet2.jpg" : "tex:Interface/pet1.jpg", petwin::kButtonX * sx,
              petwin::kButtonY * sy, petwin::kButtonSize * sx, petwin::kButtonSize * sy, petwin::kWhite, 0.0f, 0.0f,
              1.0f, 1.0f);
    if (mx >= petwin::kButtonX && mx <= petwin::kButtonX + 23.0f && my >= petwin::kButtonY &&
        my <= petwin::kButtonY + 23.0f) {
        textTip(list, petwin::kButtonX, 382.0f, petName);
    }
    // Added before the early return below, so the button can be pressed while the pet window is
    // still closed.
    addHitRegion(
        petwin::kButtonX * sx, petwin::kButtonY * sy, petwin::kButtonSize * sx, petwin::kButtonSize * sy,
        [this] {
            if (worldLife.windows.pet) {
                closeWindow(winbit::kPet);
            } else {
                toggleWindow(winbit::kPet);
            }
        },
        1);

    // Sending the request above brings the state to 1, which isn't enough: the button shows, but
    // no window is drawn until the state is 2.
    if (!worldLife.windows.pet || worldLife.petWindowState != 2) return;
    frame640(list, petwin::kX, petName, petwin::kTitle, 0, 12.0f);
    for (int i = 0; i < 2; ++i) {
        const bool selected = i == petTab;
        const float x = petwin::kTabX + petwin::kTabStep * static_cast<float>(i);
        // Both heights end at 83 (63 + 20 and 67 + 16), so the selected tab grows upwards by 4 and
        // the lower edges stay level.
        list.quad("ptex:Interface/win_button.tga", x * sx, (selected ? 63.0f : 67.0f) * sy, 49.0f * sx,
                  (selected ? 20.0f : 16.0f) * sy, selected ? petwin::kWhite : 0xFF999999u, 0.0f, 0.0f, 0.766f, 1.0f);
    }
    const ScaledText centred{font, list, sx, sy};
    // The tabs overlap at 320..324, where the second lies over the first:
    // each label is centred in the part of its own tab that the overlap
    // leaves (275..320 and 324..369) and kept to its width, so the two
    // stay whole and apart rather than meet over the overlap, as they did
    // centred on 300 and 345.
    const auto tabLabel = [&](float centreX, const std::string& text) {
        // The width is passed in pixels, hence the factor sx. The size that comes back serves both
        // measuring and drawing, or a shrunk label would sit off centre.
        const FittedText fitted = fitText(font, text, petwin::kTabLabelWidth * sx);
        font.drawText(list, centreX * sx - font.textWidth(fitted.text, fitted.size) / 2.0f, 70.0f * sy, fitted.text,
                      petwin::kWhite, fitted.size, false);
    };
    tabLabel(297.5f, game.text(1187, "Zari Reduv"));
    tabLabel(346.5f, petName);
    for (const float y : {80.0f, 380.0f}) {
        list.quad("ptex:Interface/Trading_line.jpg", petwin::kX * sx, y * sy, 190.0f * sx, 10.0f * sy, petwin::kWhite,
                  0.0f, 0.0f, 0.742f, 0.625f);
    }
    list.rect(272.0f * sx, 90.0f * sy, 166.0f * sx, 1.0f * sy, petwin::kBox);
    list.rect(272.0f * sx, 380.0f * sy, 166.0f * sx, 1.0f * sy, petwin::kBox);
    list.rect(272.0f * sx, 90.0f * sy, 1.0f * sx, 290.0f * sy, petwin::kBox);
    list.rect(438.0f * sx, 90.0f * sy, 1.0f * sx, 291.0f * sy, petwin::kBox);

    closeSquare(list, petwin::kCloseX, petwin::kCloseY, game.text(1002, "Fechar"), {.padded = false});

    const auto levelBox = [&](float y) {
        list.quad("tex:Interface/Level_box.jpg", 273.0f * sx, y * sy, 75.0f * sx, 21.0f * sy, petwin::kWhite, 0.0f,
                  0.0f, 1.0f, 1.0f);
    };
    if (petTab == 1) {
        if (world.hasRaven()) {
            levelBox(96.0f);
            levelBox(236.0f);
            centred.centered(355.0f, 20.0f, game.text(1214, "Rera Dediv"), petwin::kTitle);
            petDetails(list, world.petInfo[petwin::kRavenPet], true);
            const int selectedSlot = game.worldLife.selectedSkillSlot;
            // Slots 120 to 123 take rows at y 262, 288, 314 and 340, each cell 8 higher than its
            // label, with texts 1219 to 1222.
            for (int slot = petwin::kFirstCommandSlot; slot < petwin::kFirstCommandSlot + 4; ++slot) {
                const float y = 262.0f + 26.0f * static_cast<float>(slot - petwin::kFirstCommandSlot);
                skillCell(list, slot, 280.0f, y - 8.0f, petCommandColor(slot == selectedSlot));
                font.drawText(list, 316.0f * sx, y * sy, game.text(slot + 1099, ""), petwin::kLine, 12.0f, false);
            }
        } else {
            petWindowName(list, game.text(1169, "Sem mascote"));
        }
    } else {
        const auto horse = world.inventory.find(petwin::kHorseSlot);
        // The end check has to come first, since an empty slot gives no entry to read; another
        // item in the slot counts as no horse.
        if (horse != world.inventory.end() && horse->second.index == petwin::kHorseItem) {
            levelBox(96.0f);
            centred.centered(345.0f, 20.0f, game.text(1187, "Zari Reduv"), petwin::kTitle);
            petDetails(list, world.petInfo[petwin::kHorsePet], false);
        } else {
            petWindowName(list, substituteStrings(game.text(1233, "N\xC3\xA3o %s."), {game.text(1187, "Zari Reduv")}));
        }
    }

    // One region spans both tabs, 275 to 369 (45 + 49). The press position is read when the action
    // runs, and a negative answer from petWindowTab leaves petTab as it was.
    addHitRegion(
        petwin::kTabX * sx, 63.0f * sy, 94.0f * sx, 21.0f * sy,
        [this] {
            const int tab = petWindowTab(static_cast<int32_t>(petwin::kX), petTab,
                                         static_cast<int32_t>(static_cast<float>(clickX) / scaleX()),
                                         static_cast<int32_t>(static_cast<float>(clickY) / scaleY()));
            if (tab >= 0) petTab = tab;
        },
        1);
    addHitRegion(
        petwin::kCloseX * sx, petwin::kCloseY * sy, petwin::kButtonSize * sx, petwin::kButtonSize * sy,
        [this] { closeWindow(winbit::kPet); }, 1);
}

// The line that stands for a missing pet, dark copy first under the blue one.
void Ui::petWindowName(gfx::DrawList& list, const std::string& text) {
    const ScaledText centred{font, list, scaleX(), scaleY()};
    centred.centered(355.0f, 220.0f, text, 0xFF000000u);
    centred.centered(354.0f, 219.0f, text, 0xFF3C3CDCu);
}

// Prints whatever the record holds, so the caller must settle first that the pet is there. The
// raven flag changes just the requirement line.
void Ui::petDetails(gfx::DrawList& list, const PetState& pet, bool raven) {
    const float sx = scaleX(), sy = scaleY();
    const auto line = [&](float y, const std::string& text, uint32_t colour = petwin::kLine) {
        font.drawText(list, 280.0f * sx, y * sy, text, colour, 12.0f, false);
    };
    const int64_t level = pet.level;
    const ScaledText centred{font, list, sx, sy};
    centred.centered(310.0f, 100.0f, tableText(200, "N\xC3\xADvel: %d", {level}), 0xFFE6E6E6u);
    line(125.0f, tableText(358, "Vida: %d/%d", {pet.life, 255}));
    list.rect(280.0f * sx, 141.0f * sy, petwin::kBarWidth * sx, 4.0f * sy, 0xFF000033u);
    // Divided as floats, since whole numbers would give 0 for any life from 0 to 254. Life 102
    // gives 0.4 and a bar of 60 out of 150; life 300 is cut to 1, so the bar can't run past its
    // dark bed.
    const float fill = std::min(static_cast<float>(pet.life) / 255.0f, 1.0f);
    list.rect(280.0f * sx, 141.0f * sy, petwin::kBarWidth * fill * sx, 4.0f * sy, 0xFF000FE0u);
    line(151.0f, tableText(201, "Exp : %u/%u", {pet.experience, pet.nextExperience}));
    // The derived values aren't in display order: 0 and 1 are the damage range and 3 the rate,
    // while 2 is the speed on the next line.
    line(167.0f, tableText(203, "Dano(taxa): %d~%d (%d)", {pet.derived[0], pet.derived[1], pet.derived[3]}));
    line(183.0f, tableText(64, "Velocidade de ataque: %d", {pet.derived[2]}));
    // At level 10 the raven's line reads 10 * 15 + 185 = 335 and the horse's 10 * 2 + 218 = 238.
    if (raven) {
        line(199.0f, tableText(698, "Requer: %d de Carisma", {level * 15 + 185}));
    } else {
        line(199.0f, tableText(76, "N\xC3\xADvel necess\xC3\xA1rio : %d", {level * 2 + 218}));
    }
}

}  // namespace ovira::client
