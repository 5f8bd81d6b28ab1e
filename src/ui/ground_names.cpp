// The names of the items lying on the ground: the lookups their labels and
// the item tooltips name things with, the labels of the items in view with
// their screen rectangles, and where the label of one of them stands.
#include <string>
#include <vector>

#include "game/items/ground_labels.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

constexpr float kFadedAlpha = 0.3f;

}  // namespace

pointer::Names Ui::nomesDoChao() const {
    pointer::Names names;
    const Game& g = game;
    names.text = [&g](int number, const std::string& fallback) { return g.text(number, fallback); };
    names.itemName = [&g](int index) {
        Item item;
        item.index = index;
        return g.itemName(item);
    };
    names.skillName = [&g](int skill) { return g.skillName(skill, "#" + std::to_string(skill)); };
    names.monsterName = [&g](int index) { return g.monsterName(index); };
    if (g.setTable.loaded() && !g.setTable.records.empty()) {
        names.setName = [&g](const Item& item) { return g.setTable.setName(item.index, item.set); };
    }
    return names;
}

bool Ui::targetNameHidden() const {
    if (!hideGroundLabels(game.mapNumber, game.selectedCharacter())) return false;
    const Actor* pointed = game.hoveredActorRecord();
    return pointed && !pointed->isHero && !(pointed->dead && pointed->alpha < kFadedAlpha);
}

// On the castle event maps the ground's names stay hidden for as long as
// the hero lives, not only while the pointer rests on another creature:
// names that came and went with the pointer would give away what the event
// hides, and flicker as it passes over the crowd.
bool Ui::groundLabelsHidden() const {
    const Actor* hero = game.heroActor();
    return hero && !hero->dead && hideGroundLabels(game.mapNumber, game.selectedCharacter());
}

std::vector<GroundLabel> Ui::groundItemLabels(int exceptId) const {
    std::vector<GroundLabel> labels;
    if ((!game.groundLabelsShown() && !game.groundNameLabels) || groundLabelsHidden()) return labels;
    const pointer::Names names = nomesDoChao();
    const float width = static_cast<float>(screenWidth), height = static_cast<float>(screenHeight);
    for (const auto& [id, ground] : game.session.world.groundItems) {
        if (id == exceptId) continue;
        const float wx = static_cast<float>(ground.x) * 100.0f + 50.0f;
        const float wy = static_cast<float>(ground.y) * 100.0f + 50.0f;
        float px = 0, py = 0;
        if (!game.toScreen(gfx::V3{wx, wy, game.heightAt(wx, wy) + 20.0f}, screenWidth, screenHeight, px, py)) continue;
        if (px < 0.0f || py < 0.0f || px > width || py > height) continue;
        GroundLabel out = groundItemLabel(ground, names, px, py);
        if (out.text.empty()) continue;
        out.itemId = id;
        labels.push_back(std::move(out));
    }
    return labels;
}

GroundLabel Ui::groundItemLabel(const GroundItem& ground, const pointer::Names& names, float px, float py) const {
    const pointer::Label label = pointer::itemLabel(ground.item, ground.money != 0, ground.amount, names);
    GroundLabel out;
    if (label.text.empty()) return out;
    out.text = label.text;
    out.textColour = label.color;
    out.backgroundColour = label.outline;
    out.highlighted = label.emphasis != 0;
    const float w = font.textWidth(label.text, 12.0f);
    out.x = px - w / 2.0f - 1.0f;
    out.y = py - scaleY() * 15.0f;
    out.width = w + 2.0f;
    out.height = static_cast<float>(font.lineHeightRounded(12.0f));
    return out;
}

bool Ui::groundLabelCentre(int index, float& x, float& y, int* itemId) const {
    if (targetNameHidden() || index < 0) return false;
    const std::vector<GroundLabel> labels = groundItemLabels(0);
    if (static_cast<size_t>(index) >= labels.size()) return false;
    const GroundLabel& label = labels[static_cast<size_t>(index)];
    x = label.x + label.width / 2.0f;
    y = label.y + label.height / 2.0f;
    if (itemId) *itemId = label.itemId;
    return true;
}

int nearestGroundLabel(const std::vector<GroundLabel>& labels, int x, int y, float margin) {
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    float best = 1.0e30f;
    int chosen = 0;
    for (const GroundLabel& label : labels) {
        if (px < label.x - margin || px > label.x + label.width + margin || py < label.y - margin ||
            py > label.y + label.height + margin)
            continue;
        const float dx = label.x + label.width / 2.0f - px, dy = label.y + label.height / 2.0f - py;
        const float distance = dx * dx + dy * dy;
        if (distance < best) {
            best = distance;
            chosen = label.itemId;
        }
    }
    return chosen;
}

int Ui::groundLabelPick(int x, int y, float margin) const {
    if (targetNameHidden()) return 0;
    return nearestGroundLabel(groundItemLabels(0), x, y, margin);
}

}  // namespace ovira::client
