// The siege drain: what the castle-siege state queued after a network pump
// becomes chat lines, notices, popups, requests, terrain blocking, gate
// sounds and animations, weapon shots and the castle map's file swap.
#include "data/text.h"
#include "game/chat_commands.h"
#include "game/game.h"
#include "game/items/item_rules.h"
#include "game/siege_state.h"
#include "gfx/image/image_file.h"

namespace ovira::client {

namespace {

constexpr uint32_t kGateOpenFlags = 0x20000;
constexpr int32_t kImpactEffect = 1706;
constexpr int32_t kImpactSubType = 6;
constexpr int32_t kTimedPopup = 8;
constexpr int32_t kUntimedPopup = 1;

}  // namespace

void Game::siegeDrain() {
    siege::State& s = siege::of(session.world);

    // 1. Chat texts.
    for (const siege::TextLine& line : s.texts) {
        chatLine(line.text.empty() ? textLookup(static_cast<int>(line.textId)) : line.text, kLineInfo);
    }
    s.texts.clear();

    // 2. Notices.
    for (const siege::Notice& notice : s.notices) {
        std::string text = textLookup(static_cast<int>(notice.textId));
        if (text.size() > 1) text = fillName(std::move(text), fromWireText(notice.argument));
        worldLife.noticeBoard.push(text, 1, chatMeasure());
    }
    s.notices.clear();

    // 3. Message boxes, then the close requests: the first new popup closes
    // the open one, or an entry of its own does.
    for (const siege::MessageBox& box : s.messages) {
        SiegePopup popup;
        popup.lines.push_back(fillName(textLookup(static_cast<int>(box.textId)), fromWireText(box.firstArgument)));
        if (box.secondTextId >= 0) {
            popup.lines.push_back(fillName(textLookup(box.secondTextId), fromWireText(box.secondArgument)));
        }
        popup.kind = box.timed ? kTimedPopup : kUntimedPopup;
        popup.durationMs = static_cast<int32_t>(box.durationMs);
        worldLife.siegePopups.push_back(std::move(popup));
    }
    s.messages.clear();
    if (s.closeRequests != 0) {
        if (!worldLife.siegePopups.empty()) {
            worldLife.siegePopups.front().closeFirst = 1;
        } else {
            SiegePopup closeOnly;
            closeOnly.closeFirst = 1;
            worldLife.siegePopups.push_back(std::move(closeOnly));
        }
        s.closeRequests = 0;
    }

    // 4. Requests, plain.
    for (std::vector<uint8_t>& request : s.requests) session.send(TxPacket(std::move(request)));
    s.requests.clear();

    // 5. Attribute changes, on the map the world state names.
    if (!s.attributeChanges.empty()) {
        loadMap();
        if (attributes.size() == kGridCells) {
            for (const siege::AttributeChange& c : s.attributeChanges) {
                rules::setAttributeRect(&attributes, c.x, c.y, c.width, c.height, c.bits, c.set != 0);
            }
        }
        s.attributeChanges.clear();
    }

    // 6. Gate sounds, named below the client data like every other sound
    // of the siege: a "Data/" in front would point at no data root.
    for (int32_t i = 0; i < s.gateSounds; ++i) playSound("Sound/BattleCastle/oCDoorMove.wav", nullptr, 1.0f);
    s.gateSounds = 0;

    // 7. Gate changes.
    for (const siege::GateChange& change : s.gateChanges) {
        if (Actor* gate = findActor(change.id)) {
            setAction(*gate, change.open ? 1 : 0);
            gate->flags = change.open ? kGateOpenFlags : 0;
        }
    }
    s.gateChanges.clear();

    // 8. Weapon shots.
    const uint32_t heroId = static_cast<uint32_t>(session.world.heroId);
    for (const siege::Shot& shot : s.shots) {
        bool show = true;
        gfx::V3 source{shot.sourceX, shot.sourceY, shot.sourceZ};
        if (shot.hasSource) {
            Actor* weapon = findActor(static_cast<uint32_t>(shot.sourceId));
            if (weapon) {
                // The weapon plays its firing action unless its model has a
                // single one.
                if (weapon->action != 1) setAction(*weapon, 1);
                source = {weapon->x, weapon->y, shot.sourceZ};
            } else {
                show = false;  // out of view: only its sound
            }
        }
        const gfx::V3 target{shot.targetX, shot.targetY, shot.targetZ};
        // A shot aims its effect with the target point as its angle and
        // carries its own two values after a 1.
        if (show && shot.effect != 0) {
            spawnEffect(shot.effect, shot.flag, source, heroId, target, {1, shot.argument1, shot.argument2});
        }
        if (show && shot.impact) {
            const Actor* hero = heroActor();
            const int slot =
                spawnEffect(kImpactEffect, kImpactSubType, target, 0, {0, 0, hero ? hero->facing : 0.0f}, {-1, 0, 0});
            if (slot >= 0 && static_cast<size_t>(slot) < effectList.slots.size()) {
                effectList.slots[static_cast<size_t>(slot)].colour = {1.0f, 0.3f, 0.1f};
            }
        }
        playSound("Sound/BattleCastle/oSWFire.wav", nullptr, 1.0f);
    }
    s.shots.clear();

    // 9. The castle map's attribute and light files follow the siege's start
    // and end.
    if (s.terrainCounter != worldLife.seenCounts.siegeTerrain) {
        const int32_t before = worldLife.seenCounts.siegeTerrain;
        worldLife.seenCounts.siegeTerrain = s.terrainCounter;
        if (s.terrainCounter > before && mapNumber == siege::kCastleMap) {
            const bool running = s.running != 0;
            const std::string folder = "World" + std::to_string(data::worldFolderNumber(siege::kCastleMap)) + "/";
            std::vector<uint8_t> bytes;
            data::TerrainAttributes grid;
            if (assets.readFile(folder + data::attFileName(siege::kCastleMap, running), bytes) &&
                data::readAtt(bytes, true, grid).ok) {
                attributes = grid.cells;
            }
            gfx::Image light;
            if (gfx::loadImageFile(assets, world.dir + "/" + data::lightMapName(siege::kCastleMap, running), light,
                                   nullptr, false)) {
                world.terrain.light = std::move(light);
                world.terrain.attributes.cells = attributes;
                ++worldRevision;
            }
        }
    }

    // 10. A gate that opened stops being the target.
    if (s.lastOpenedGate != 0xFFFFFFFFu) {
        if (s.lastOpenedGate == mapLife.lastAttackTarget.id) mapLife.lastAttackTarget = {};
        s.lastOpenedGate = 0xFFFFFFFFu;
    }

    // 11. The skill selection the siege skill's end gives back.
    if (s.restoreSkill >= 0) {
        worldLife.selectedSkillSlot = s.restoreSkill;
        s.restoreSkill = -1;
    }
}

}  // namespace ovira::client
