// What the interface draws over the 3-D world, under every window: the label
// of what the pointer is on, the names of the items on the ground, the sea
// gates' labels, the party members' life bars, the shop balloons, the speech
// bubbles and the floating damage numbers.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/items/ground_labels.h"
#include "gfx/math/camera.h"
#include "gfx/world/map_rules.h"
#include "ui/social/title_labels.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

constexpr float kOverlayTextSize = 12.0f;
// Colours here are packed alpha, blue, green, red from the top byte down, the order the damage
// numbers build below, so this is an opaque dark red with red 0x64 = 100.
constexpr uint32_t kTopNameBack = 0xFF000064u;
constexpr uint32_t kTopNameText = 0xFFC8E6FFu;
constexpr float kGateLift = 370.0f;
constexpr float kPartyBarLift = 40.0f;  // above the bubble point: -60 + 100
constexpr int kPartyBarSegments = 10;
// Span that turns the step accumulator into a 0..1 blend: 0.01 accumulated gives 0.01 / 0.04 =
// 0.25.
constexpr float kNumberStep = 0.04f;

// One colour channel of 0..1 as its byte.
uint32_t overlayChannel(float value) {
    // The clamp keeps the result within 0..255, so a shifted channel cannot spill into its
    // neighbour; adding 0.5 rounds, so 0.5 becomes 128 and 1.2 becomes 255.
    return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

void Ui::overlayLabelBox(gfx::DrawList& list, const GroundLabel& label) {
    if (label.text.empty()) return;
    list.rect(label.x, label.y, label.width, label.height, label.backgroundColour);
    // The text starts one pixel inside the box, half of the two pixels that the pointed item's
    // label adds to its text width.
    font.drawTextBold(list, label.x + 1.0f, label.y, label.text, label.textColour, kOverlayTextSize,
                      label.highlighted);
}

// Fills the list in a fixed order: pointer and ground labels, gates, party bars, shop balloons,
// speech bubbles, damage numbers. Projected points and the mouse are in pixels; interface units
// become pixels through sx and sy.
void Ui::worldOverlay(gfx::DrawList& list) {
    const float sx = scaleX(), sy = scaleY();
    const WorldState& world = game.session.world;
    const float lineHeight = static_cast<float>(font.lineHeightRounded(kOverlayTextSize));

    // The pointer's actor, unless it is the hero or a fading corpse.
    Actor* hovered = game.hoveredActorRecord();
    // A corpse keeps its label until its alpha drops under 0.3; clearing the pointer here spares
    // the code below any further test.
    if (hovered && (hovered->isHero || (hovered->dead && hovered->alpha < 0.3f))) hovered = nullptr;

    // This test covers the ground names at the end of the block as well as the pointer's own
    // label.
    if (!targetNameHidden()) {
        // A ground item wins over an actor under the pointer, but with ground labels hidden the
        // actor gets its turn.
        const auto ground = world.groundItems.find(game.mapLife.hoveredGroundItem);
        if (ground != world.groundItems.end() && !groundLabelsHidden()) {
            // The pointed item's label stands centred above the pointer.
            const pointer::Label label =
                pointer::itemLabel(ground->second.item, ground->second.money != 0, ground->second.amount, nomesDoChao());
            GroundLabel placed;
            placed.text = label.text;
            placed.textColour = label.color;
            placed.backgroundColour = label.outline;
            placed.highlighted = label.emphasis != 0;
            placed.width = font.textWidth(label.text, kOverlayTextSize) + 2.0f;
            placed.height = lineHeight;
            placed.x = static_cast<float>(mouseX) - placed.width / 2.0f;
            // The box ends two pixels above the pointer, since its height is lineHeight.
            placed.y = static_cast<float>(mouseY) - lineHeight - 2.0f;
            overlayLabelBox(list, placed);
        } else if (hovered) {
            const int kindClass = hovered->kind == kActorNpc ? 0 : hovered->kind == kActorMonster ? 1 : 2;
            // Shop titles are looked up by the low 15 bits of the actor's id, so 0x8005 is sought
            // as 5.
            const bool hasShop = world.shopTitles.count(static_cast<int32_t>(hovered->id & 0x7FFF)) != 0;
            // Rule 2 puts the name in a banner at the top of the screen, rule 1 asks for a bubble
            // at the actor, and any other result draws nothing.
            switch (hoverLabelRule(kindClass, game.heroAttackState() != -1, hasShop)) {
                case 2: {
                    const std::string name = game.actorName(*hovered);
                    const float width = font.textWidth(name, kOverlayTextSize);
                    // Half the HUD's right edge is scaled to pixels before half the pixel width
                    // comes off: edge 640, sx 1.5 and width 100 give 480 - 50 = 430.
                    const float x = static_cast<float>(hudRightEdge()) * 0.5f * sx - width / 2.0f;
                    const float y = 10.0f * sy;
                    list.rect(x - 2.0f, y - 1.0f, width + 4.0f, lineHeight + 1.0f, kTopNameBack);
                    font.drawText(list, x, y, name, kTopNameText, kOverlayTextSize, false);
                    break;
                }
                case 1: game.speechBubble(*hovered, std::string(), 0); break;
                default: break;
            }
        }
        for (const GroundLabel& label : groundItemLabels(game.mapLife.hoveredGroundItem)) overlayLabelBox(list, label);
    }

    // The sea gates tell how many keys they still want.
    for (const auto& [id, actor] : game.actors) {
        if (actor.kind == kActorPlayer || !revavoGateKind(actor.effectKind)) continue;
        gfx::V3 at = game.drawPosition(actor);
        at.z += kGateLift;
        float px = 0, py = 0;
        if (!game.toScreen(at, screenWidth, screenHeight, px, py) || px < 0.0f || py < 0.0f) continue;
        // A gate without a viewport record still gets its label, with 0 as the number.
        const auto record = world.viewport.find(static_cast<int32_t>(id));
        const int number = record == world.viewport.end()
                               ? 0
                               : revavoGateFlag(record->second.summoned, record->second.pkLevel);
        const std::string label =
            revavoGateLabel(game.monsterName(actor.monsterIndex), game.text(1176, "%d para Revavo"), number);
        const float width = font.textWidth(label, kOverlayTextSize, true);
        list.rect(px - width / 2.0f, py, width, lineHeight, kTopNameBack);
        font.drawTextBold(list, px - width / 2.0f, py, label, kTopNameText, kOverlayTextSize, true);
    }

    // The party members in view carry their life over their heads.
    for (const PartyMember& member : game.worldLife.partyList.valid()) {
        // A negative id must go before the unsigned cast, which would turn -1 into 4294967295.
        if (member.viewId < 0) continue;
        const Actor* actor = game.findActor(static_cast<uint32_t>(member.viewId));
        if (!actor) continue;
        const gfx::V3 at = game.drawPosition(*actor);
        float px = 0, py = 0;
        if (!game.toScreen(gfx::V3{at.x, at.y, game.bubbleHeight(*actor) + kPartyBarLift}, screenWidth, screenHeight,
                           px, py))
            continue;
        // Flooring to whole interface units keeps the bar's parts aligned with each other: px 502
        // at sx 1.5 gives 334, and the bar starts at 315.
        const float M = std::floor(px / sx), H = std::floor(py / sy);
        const float bx = M - 19.0f;
        const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
        if (partyMarkHit(static_cast<int32_t>(M), static_cast<int32_t>(H), static_cast<int32_t>(std::floor(mx)),
                         static_cast<int32_t>(std::floor(my)))) {
            const std::string text = partyLifeText(member.lifeLevel);
            const float width = font.textWidth(text, kOverlayTextSize);
            list.quad(gfx::DrawList::kWhite, bx * sx, (H - 6.0f) * sy, width + 2.0f, lineHeight, 0xFFD2E6FFu, 0.0f,
                      0.0f, 1.0f, 1.0f);
            font.drawText(list, bx * sx + 1.0f, (H - 6.0f) * sy, text, 0xFF000000u, kOverlayTextSize, false);
        }
        list.quad(gfx::DrawList::kWhite, (bx + 1.0f) * sx, (H + 1.0f) * sy, 42.0f * sx, 5.0f * sy, 0x80000000u, 0.0f,
                  0.0f, 1.0f, 1.0f);
        const auto glow = [&](float x, float y, float w, float h, uint32_t colour) {
            list.rect(x * sx, y * sy, w * sx, h * sy, colour);
            // The flag goes on the newest list entry, so it must directly follow the rect it
            // belongs to.
            list.last().additive = 1;
        };
        glow(bx, H, 42.0f, 5.0f, 0xFF000033u);
        glow(bx + 2.0f, H + 2.0f, 38.0f, 1.0f, 0xFF000A32u);
        // Levels above 10 are capped and a level of 0 or less lights nothing, leaving the empty
        // frame. Level 7 draws k = 0 to 6, the last at bx + 26.
        const int segments = std::min(member.lifeLevel, kPartyBarSegments);
        for (int k = 0; k < segments; ++k)
            glow(bx + 2.0f + 4.0f * static_cast<float>(k), H + 2.0f, 3.0f, 2.0f, 0xFF000AFAu);
    }

    shopTitleBalloons(list);
    speechBubbles(list);

    // The damage numbers face the camera.
    gfx::V3 forward, right, up;
    game.drawCamera().axes(forward, right, up);
    // Without interpolation the blend is 1, which shows the current height.
    const float t = game.interpolate ? std::min(static_cast<float>(game.stepAccumulator) / kNumberStep, 1.0f) : 1.0f;
    for (const DamageNumber& number : game.loadedMap.damageNumbers) {
        if (!number.alive) continue;
        const uint32_t colour = overlayChannel(number.alpha()) << 24 | overlayChannel(number.b) << 16 |
                                overlayChannel(number.g) << 8 | overlayChannel(number.r);
        // Only the height is blended: from 100 to 110 at t = 0.25 the number stands at 102.5.
        const float z = number.prevZ + (number.z - number.prevZ) * t;
        for (const DigitQuad& glyph : number.layout()) {
            const gfx::V3 centre{number.x + glyph.dx, number.y + glyph.dy, z};
            // The corners are offset along the camera's own axes, a to the upper left and b to the
            // lower right, which keeps the digit facing the viewer.
            const gfx::V3 a = centre - right * (glyph.width / 2.0f) + up * (glyph.height / 2.0f);
            const gfx::V3 b = centre + right * (glyph.width / 2.0f) - up * (glyph.height / 2.0f);
            float ax = 0, ay = 0, bx = 0, by = 0;
            // If either corner fails to project, only this digit is dropped; the rest of the
            // number goes on.
            if (!game.toScreen(a, screenWidth, screenHeight, ax, ay) ||
                !game.toScreen(b, screenWidth, screenHeight, bx, by))
                continue;
            // The size comes from the two projected corners, so digits shrink with distance under
            // a perspective camera.
            list.quad("tex:Interface/FontTest.tga", ax, ay, bx - ax, by - ay, colour, glyph.left, glyph.top,
                      glyph.right, glyph.bottom);
        }
    }
}

}  // namespace ovira::client
