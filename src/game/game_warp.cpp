// World entry, warps, tile attributes, the key configuration, event popups
// and the scrolling server notices: the handlers that keep the game's
// picture of the place in line with the server.
#include <algorithm>

#include "data/text.h"
#include "game/game.h"
#include "game/game_rules.h"
#include "game/items/item_rules.h"
#include "game/social/messenger/messenger.h"
#include "net/readers_world.h"

namespace ovira::client {

namespace {

constexpr int32_t kWarpFadeEffect = 1478;
constexpr int32_t kGuildPairEffect = 1550;
constexpr int32_t kWarpFadeAction = 105;
constexpr int32_t kEventBox = 141;
constexpr uint32_t kHintColour = 0xFFC8DCE6;
constexpr int32_t kHintTickerKind = 1;
// The castle event's states: its labyrinth runs, and the plain chaos after it.
constexpr int32_t kLabyrinthState = 0x99;
constexpr int32_t kChaosState = 0x9E;
// The tile bit of a wall that the path finder and the line of sight stop at.
constexpr uint16_t kWallBit = 0x08;
// The pose every figure strikes when the event opens, where its body has it.
constexpr int32_t kEventPoseAction = 150;
constexpr float kEventPoseFacing = 180.0f;

gfx::V3 tileCentre(int32_t x, int32_t y) { return {x * 100.0f + 50.0f, y * 100.0f + 50.0f, 0.0f}; }

}  // namespace

void Game::warpPacket(const std::vector<uint8_t>& frame, size_t /*h*/) {
    proto::TeleportFrame warp;
    if (!proto::readTeleport(frame, warp)) return;
    const bool mapWarp = warp.flag != 0;
    worldLife.gateState.arrive(mapWarp, gateNowMs());

    if (mapWarp) {
        // The warp emptied the view, the seller of a shop being looked at
        // with it: the look ends as leaving its window does.
        closePersonalShop();
        if (warp.map != mapNumber) chatLine(text(484, "Bem-vindo a ") + mapTitle(warp.map), kLineInfo);
        mapBanner.show(warp.map);
        // A new place starts with empty ticker bands (their queues stay).
        tickers.reset(clockMs());
    }
    const int32_t oldMap = mapNumber;
    if (warp.map != oldMap) {
        loadMap();
        syncHero();
    }

    Actor* hero = heroActor();
    if (!hero) return;
    hero->walking = false;
    hero->slideSteps = 0;
    hero->tileX = warp.x;
    hero->tileY = warp.y;
    const gfx::V3 centre = tileCentre(warp.x, warp.y);
    hero->x = centre.x;
    hero->y = centre.y;
    hero->facing = warp.direction * 45.0f - 45.0f;
    hero->z = heightAt(hero->x, hero->y);
    // No drawing between the old place and the new one.
    hero->prevState.valid = false;
    followCamera(1.0);
    lastStep.valid = false;
    mapLife.walkTiles.lastSentTileX = warp.x;
    mapLife.walkTiles.lastSentTileY = warp.y;

    if (!mapWarp) {
        // A short jump on the same map: the hero fades in where it lands.
        setAction(*hero, kWarpFadeAction);
        if (hero->action == kWarpFadeAction) {
            hero->frame = 5;
            hero->lastStateAction = kWarpFadeAction;
        }
        hero->targetAlpha = 1.0f;
        hero->fadePhase = 3;
        spawnEffect(kWarpFadeEffect, 0, hero->position(), 0, {0, 0, hero->facing});
        playSound("Sound/sMagic.wav", hero, 1.0f);
        return;
    }

    ++statistics.mapChanges;
    // A gate took the hero to another place, on this map too: the actors
    // he targeted, followed or heard there are left behind, and his task
    // with them. The server put him on the gate's tile.
    leaveMap();
    mapLife.walkTiles.lastSentTileX = warp.x;
    mapLife.walkTiles.lastSentTileY = warp.y;
    hero->z = heightAt(hero->x, hero->y);

    walk.stepsSinceWalk = 0;
    walk.waitSteps = 6;
    // Kept on purpose: the other figures' ravens, whose owners the server
    // still shows on this map; the hero's own starts again beside him.
    loadedMap.ravens.erase(hero->id);
    spawnEffect(kArrivalEffect, 0, hero->position(), hero->id, {0, 0, 0});
}

void Game::tileAttributesPacket(const std::vector<uint8_t>& frame, size_t h) {
    if (h < 2 || frame.size() <= h) return;
    // The grid must belong to the current map before it changes.
    loadMap();
    std::vector<uint16_t>* grid = attributes.size() == kGridCells ? &attributes : nullptr;
    tileAttributeChange(frame.data() + h - 2, frame.size() - h + 2, mapNumber, grid, loadedMap.mapGateFx);
}

void Game::mapStatePacket(const std::vector<uint8_t>& frame, size_t h) {
    if (!rules::isDedezAvovuvMap(mapNumber) || h < 2 || frame.size() <= h) return;
    gfx::mapfx::CastleMessage message;
    loadedMap.castle.onMessage(frame.data() + h - 2, frame.size() - h + 2, mapNumber, message);
    if (message.state == kLabyrinthState) {
        loadedMap.labirintoRunning = true;
    } else if (message.state == kChaosState ||
               std::find(message.states.begin(), message.states.end(), kLabyrinthState) != message.states.end()) {
        loadedMap.labirintoRunning = false;
    }
    for (const int32_t sound : message.sounds) playSound(gfx::mapfx::soundFile(sound), nullptr, 1.0f);
    // The walls belong to the grid of the map the hero stands on.
    loadMap();
    if (attributes.size() == kGridCells) {
        for (const gfx::mapfx::TileRect& wall : message.walls)
            rules::setAttributeRect(&attributes, wall.x, wall.y, wall.width, wall.height, kWallBit, true);
    }
    if (!message.pose) return;
    for (auto& [id, a] : actors) {
        if (!isPlayerLike(a)) continue;
        a.facing = kEventPoseFacing;
        const data::BmdModel* body = loadModel(a.modelPath);
        if (!body || body->actions.size() <= size_t(kEventPoseAction)) continue;
        const std::vector<ActionInfo>* list = modelActions(a.modelPath);
        if ((list && list->size() <= size_t(kEventPoseAction)) || a.action == kEventPoseAction) continue;
        a.prevAction = a.action < 0 ? kEventPoseAction : a.action;
        a.prevFrame = a.action < 0 ? 0.0f : a.frame;
        a.action = kEventPoseAction;
        a.frame = 0;
    }
}

void Game::worldJoinedPacket(const std::vector<uint8_t>& frame, size_t h) {
    ++statistics.worldEntries;
    mapBanner.show(session.world.map);
    // Entering (or coming back to life) puts the hero down where the server
    // says: a gate or teleport taken before waits for no warp any more. The
    // hero's figure reaches the server's tile a few steps later: until it
    // has left the gate it waited in, that gate is not taken again.
    const int32_t waitedIn = worldLife.gateState.takenGate;
    worldLife.gateState = GateState{};
    worldLife.gateState.unansweredGate = waitedIn;
    if (frame.size() <= h + 1 || frame[h + 1] != 0x03) return;
    if (!wasInWorld && !worldEntryDone) messengerStart();
    worldLife.heroEffectPending = true;
    tickers.reset(clockMs());
    showHint();
}

void Game::guildPairPacket() {
    const Actor* hero = heroActor();
    if (!hero) return;
    gfx::V3 at = tileCentre(hero->tileX, hero->tileY);
    at.z = heightAt(at.x, at.y);
    spawnEffect(kGuildPairEffect, 0, at, 0, {0, 0, 0});
}

void Game::showHint() {
    if (!inWorld() || !helpBarShown) return;
    if (!tickers.upper.queue.empty() || tickers.upper.busy()) return;
    const TipChoice choice = pickTip(slides, charLevel(), random());
    if (choice.index < 0 || choice.band < 0) return;
    const auto override = slideTipOverrides.find(choice.index + choice.band * 100);
    const std::string& hint = override != slideTipOverrides.end()
                                  ? override->second
                                  : slides.groups[size_t(choice.band)].tips[size_t(choice.index)];
    // The slide table's show time is the speed the tip crosses the band at.
    tickers.push(1, 0, hint, kHintTickerKind, slides.showTime, kHintColour);
}

void Game::applyKeyConfig(const proto::KeyConfig& config) {
    hotkeysFromConfig(config, skillSlots(), combat.skillHotkeys);
    autoAttack = config.autoAttack;
    whisperSound = config.whisperSound;
    helpBarShown = config.helpBarShown;
    // The configuration names only the items: a level bound to another item
    // (or by another character) does not pass to the new one.
    for (size_t i = 0; i < quickSlots.size(); ++i) {
        if (quickSlots[i] != config.quickItems[i]) quickSlotLevels[i] = 0;
    }
    quickSlots = config.quickItems;
    chatView.docked = config.chatShown;
    if (config.chatShown) chatView.lines = config.chatLines;
    chatTransparency = config.chatAlpha > 0.0f ? config.chatAlpha : kChatTransparencyDefault;
    chatLog.place(chatView, openWindows ? openWindows() : 0u);
}

void Game::eventPopup(int32_t type, int32_t a, int32_t b) {
    switch (type) {
        case 0: {
            gfx::V3 at = tileCentre(a, b);
            at.z = heightAt(at.x, at.y);
            spawnEffect(kGuildPairEffect, 0, at, 0, {0, 0, 0});
            break;
        }
        case 1: textBox(a < 20 ? a + 650 : a + 810); break;
        case 2: playSound("Sound/eMedal.wav", nullptr, 1.0f); break;
        case 3: textBox(a + 710); break;
        case 5: queueBox({kEventBox, {}, a}); break;
        case 6: textBox(449); break;
        case 13: textBox(1826); break;
        case 47: case 48: case 49: textBox(type + 1776); break;
        default: break;
    }
}

void Game::textBox(int32_t number) { noticeBox(textLookup(number)); }

void Game::noticePacket(const std::vector<uint8_t>& frame, size_t /*h*/) {
    // A notice that came just before a move to another server is still the
    // player's news: the move keeps the player in the game.
    if (!inWorld() && !session.movingServers()) return;
    proto::Notice notice;
    if (!proto::readNoticeFull(frame, notice)) return;
    if (notice.type < 10 || notice.type > 15 || notice.text.empty()) return;
    tickers.push(notice.count, notice.delay, fromWireText(notice.text), notice.type - 10, notice.speed * 0.1f,
                 notice.colour);
}

}  // namespace ovira::client
