// The figures of the two 3-D scenes before the world and the pointer's pick
// among the select scene's figures.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/items/worn_overlay.h"
#include "gfx/scene/pregame_scene.h"
#include "gfx/scene/scene_rules.h"
#include "ui/player_figure.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

// What the two crew members aboard the ship wear, by row of the renderer's
// crew table.
struct CrewGear {
    int32_t rightHand;
    int32_t helm;
    int32_t body;  // armour, pants, gloves and boots
    int32_t wings;
};
// Row i dresses row i of gfx::loginShipCrew(), so the two tables must keep the same order.
constexpr CrewGear kCrewGear[2] = {{76, 28, 28, 446}, {21, -1, 23, 390}};
// Model keys are a base plus the crew row or character slot; the bases lie far enough apart that
// the two scenes' keys do not meet. Slot 3 gets 0x5E1003.
constexpr int32_t kCrewKeyBase = 0x717000;
constexpr int32_t kSelectKeyBase = 0x5E1000;

// Only the class is set; all gear stays at Appearance's own defaults.
Appearance bareAppearance(int32_t cls) {
    Appearance a;
    a.cls = cls;
    return a;
}

}  // namespace

// True for every other state, a closed or failed connection included, so the scene stays behind
// the error line as well.
bool Ui::loginSceneActive() const {
    const ConnState s = game.session.state;
    return s != ConnState::InWorld && s != ConnState::LoggedIn && s != ConnState::CharList;
}

// Each figure starts from playerFigure(), which sets pose, gear and class scale; the table row
// then replaces scale, place and light. The ship's crew follows only when tripulacaoIntro is on.
std::vector<gfx::ModelDraw> Ui::loginSceneFigures() const {
    std::vector<gfx::ModelDraw> figures;
    const double t = game.stepClock;
    for (const gfx::LoginFigure& row : gfx::loginSceneFigures()) {
        gfx::ModelDraw d = playerFigure(game.catalog, bareAppearance(row.classCode), t);
        d.position = {row.x, row.y, row.z};
        d.rotZ = row.yaw;
        d.scale = row.scale;
        d.light = {row.light, row.light, row.light};
        figures.push_back(std::move(d));
    }
    if (!tripulacaoIntro) return figures;
    const auto crew = gfx::loginShipCrew();
    const auto props = gfx::loginSceneModels();
    // Bounded by both tables, so a crew row without gear here is left out instead of being read
    // past the end.
    for (size_t i = 0; i < crew.size() && i < std::size(kCrewGear); ++i) {
        const gfx::ShipCrewFigure& row = crew[i];
        const CrewGear& gear = kCrewGear[i];
        Appearance a = bareAppearance(row.classCode);
        a.rightHand = gear.rightHand;
        a.helm = gear.helm;
        // One number serves all four slots.
        a.armour = a.pants = a.gloves = a.boots = gear.body;
        a.wings = gear.wings;
        gfx::ModelDraw d = playerFigure(game.catalog, a, t);
        d.key = kCrewKeyBase + static_cast<int32_t>(i);
        d.position = {row.x, row.y, row.z};
        d.rotZ = row.yaw;
        // Placed in the ship's frame, whose own scale must not apply twice.
        const auto prop = static_cast<size_t>(row.sceneModel);
        // A negative sceneModel becomes a huge size_t and fails the range test, so it falls back
        // to 1 like a prop without a positive scale. For example, a row scale of 0.9 in a ship
        // scaled 1.5 gives 0.6, which the ship's frame brings back to 0.9.
        const float parentScale = prop < props.size() && props[prop].scale > 0 ? props[prop].scale : 1.0f;
        d.scale = row.scale / parentScale;
        d.slot = row.sceneModel;
        d.slotTag = row.bone;
        // The crew stands in the ship's shade: its capes and their sparkle
        // dim with the body, or they would shine at full light above it.
        d.light = {row.light, row.light, row.light};
        d.attachmentLightOn = true;
        d.attachmentLight = d.light;
        d.clothLight = d.light;
        d.clothSparkle = row.light;
        figures.push_back(std::move(d));
    }
    return figures;
}

// Equipment is looked up by slot; while none is held for the slot, the appearance comes from the
// list entry alone.
Appearance Ui::selectAppearance(const proto::CharacterEntry& entry) const {
    const auto& lists = game.session.world.characterListEquipment;
    const auto found = lists.find(entry.slot);
    if (found == lists.end()) return appearanceFromCharList(entry, nullptr);
    const std::vector<WornEntry> worn = wornEntriesOf(found->second);
    return appearanceFromCharList(entry, &worn);
}

bool Ui::atCharacterSelect() const {
    const ConnState s = game.session.state;
    return s == ConnState::LoggedIn || s == ConnState::CharList;
}

std::vector<gfx::ModelDraw> Ui::selectSceneFigures() const {
    std::vector<gfx::ModelDraw> figures;
    const int hovered = hoveredSlot();
    const double now = game.stepClock;
    for (const proto::CharacterEntry& entry : game.session.characterList.entries) {
        const int slot = entry.slot;
        gfx::ModelDraw d = playerFigure(game.catalog, selectAppearance(entry), now);
        // Keyed by slot, not by place in the list, so a figure keeps its key when entries before
        // it come or go.
        d.key = kSelectKeyBase + slot;
        d.position = gfx::selectSlotOffset(slot);
        d.rotZ = gfx::selectSlotYaw(slot);
        // Hovered and selected figures light up alike, and since all are given the same clock, lit
        // figures pulse together.
        const bool lit = slot == hovered || slot == preGame.selectedSlot;
        const float light = gfx::previewPulse(static_cast<int64_t>(now * 1000.0), lit);
        d.light = {light, light, light};
        // A cape pulses with its wearer; left at full light it would glow
        // over an unlit figure.
        d.clothLight = d.light;
        d.clothSparkle = light;
        figures.push_back(std::move(d));
    }
    return figures;
}

// Each figure is picked by an upright box from head to feet, centred on the feet. The slide offset
// is added to the pointer so that both are compared in the same coordinates.
int Ui::hoveredSlot() const {
    const float px = static_cast<float>(mouseX + frameLife.slideOffset);
    const float py = static_cast<float>(mouseY);
    int best = -1;
    float bestDistance = 0;
    for (const proto::CharacterEntry& entry : game.session.characterList.entries) {
        float headX = 0, headY = 0, feetX = 0, feetY = 0;
        if (!selectSlotScreenPoints(entry.slot, screenWidth, screenHeight, headX, headY, feetX, feetY)) continue;
        // The width follows the figure's height on screen: head at 200 and feet at 400 give 44
        // pixels to each side.
        const float half = 0.22f * (feetY - headY);
        if (px < feetX - half || px > feetX + half || py < headY || py > feetY) continue;
        const float distance = std::fabs(px - feetX);
        // Where boxes overlap, the figure whose feet are nearest sideways wins; on a tie the
        // earlier entry stays.
        if (best < 0 || distance < bestDistance) {
            best = entry.slot;
            bestDistance = distance;
        }
    }
    return best;
}

// Turns the selected slot into an index into the entries, which can differ when slots are empty.
// The result is -1 when nothing is selected or the slot no longer has an entry, so callers must
// test it before indexing.
int Ui::selectedEntryIndex() const {
    if (preGame.selectedSlot < 0) return -1;
    const auto& entries = game.session.characterList.entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].slot == preGame.selectedSlot) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace ovira::client
