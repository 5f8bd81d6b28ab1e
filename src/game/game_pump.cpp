// The network pump, the only place the game reads the network; leaving the
// world; loading the map of the world state and its overview image; the
// game's event log.
#include <algorithm>
#include <cstdio>

#include "game/game.h"
#include "game/siege_state.h"
#include "gfx/image/image_file.h"
#include "gfx/world/tile_textures.h"

namespace ovira::client {

namespace {

constexpr int kOverviewSize = 256;
constexpr uint8_t kOverviewAlpha = 235;
// Tiles with either of these attribute bits are drawn darker on the overview.
constexpr uint16_t kOverviewShadeBits = 0x0C;

struct Colour {
    float r = 0.4f, g = 0.4f, b = 0.4f;
};

// The average colour of a tile texture, from every k-th pixel; grey when the
// texture cannot be read.
Colour tileColour(const gfx::Assets& assets, int map, const std::string& dir, int tile) {
    Colour c;
    gfx::Image image;
    const std::string path = gfx::tileTexturePath(map, dir, tile);
    if (path.empty() || !gfx::loadImage(assets, path, image) || !image.consistent()) return c;
    const size_t pixels = size_t(image.width) * size_t(image.height);
    const size_t stride = std::max<size_t>(pixels / 4096, 1);
    double r = 0, g = 0, b = 0;
    size_t n = 0;
    for (size_t i = 0; i < pixels; i += stride, ++n) {
        r += image.rgba[i * 4];
        g += image.rgba[i * 4 + 1];
        b += image.rgba[i * 4 + 2];
    }
    c.r = static_cast<float>(r / double(n) / 255.0);
    c.g = static_cast<float>(g / double(n) / 255.0);
    c.b = static_cast<float>(b / double(n) / 255.0);
    return c;
}

uint8_t overviewChannel(float brightness, float channel) {
    return static_cast<uint8_t>(std::min(brightness * channel * 255.0f, 255.0f));
}

}  // namespace

void Game::pumpNetwork() {
    pumpSession(session, kMaxPollsPerPump);
    for (const RxPacket& frame : session.takeReceived()) {
        // A frame of a world after the one the game is in: that world ended
        // in the world model, also when no pump saw a step out of it (a move
        // whose new server put the hero in within this pump).
        if (pumpWasInWorld && frame.world != worldLife.modelWorld) leaveWorld();
        applyPacket(frame);
    }
    chatLines();

    if (inWorld()) {
        if (!pumpWasInWorld) worldLife.modelWorld = session.worldEnds;
        pumpWasInWorld = true;
        const int mapBefore = mapNumber;
        loadMap();
        syncHero();
        if (worldLife.heroEffectPending) {
            if (const Actor* hero = heroActor()) {
                spawnEffect(kArrivalEffect, 0, hero->position(), hero->id, {});
                worldLife.heroEffectPending = false;
            }
        }
        if (mapBefore != session.world.map) {
            followCamera(1.0);
            lastStep.valid = false;
        }
        syncPets();
        syncActorMarks();
        linkParty();
        removeFinishedActors();
        rebuildActorList();
    } else if (pumpWasInWorld) {
        leaveWorld();
    }
}

void Game::leaveWorld() {
    // The macros typed in this world are kept however it ended: a dropped
    // connection and a return to the list never pass the exit's save. A
    // failed save keeps the old file.
    saveChatMacros();
    // The world's ending ends its map too: its effects, the creatures of its
    // sky and its ravens go with it, even where the next entry is on the same
    // map under the same hero id (each new raven asks for its record, which
    // the world model no longer holds).
    endMap();
    // The loaded world stays; the next entry reloads because no map is set.
    mapNumber = -1;
    forgetWorld();
    ++worldResets;
    logEvent("de volta à seleção de personagem");
    pumpWasInWorld = false;
}

void Game::endWorldEffects() {
    effectList.clear();
    // A joint follows an actor id or an effect slot, which the next world
    // gives to others; a barrier's rings would circle the next character
    // for good, as no end of it comes for an actor that never had it.
    jointList.clear();
    particlePool.clear();
    // Pending steps would fire at the old world's points, at whatever actor
    // of the next world took their caster's id.
    mskillQueue.clear();
    mskillModels.clear();
    // A flying pet kept would fly back from the old map's place for half a
    // minute; made again, it starts beside its owner.
    for (gfx::PetSlot& slot : pets) slot.live = false;
    petSparkles.clear();
}

void Game::endMap() {
    endWorldEffects();
    // The map effects' states and the effects on the map's ground
    // (game_loaded_map_life.h).
    loadedMap = GameLoadedMapLife{};
    // The loaded map's actors and ground items, and the notes kept on them.
    actors.clear();
    actorList.clear();
    drops.clear();
    fullBagNotes.clear();
    // The next map's actors reuse ids: no target, follow, lock, pick or
    // bubble of the old one names them, also when their view comes in the
    // same pump as the warp that brought the hero here; the hero's task and
    // the tiles his walk told the server go with them (game_map_life.h).
    leaveMap();
}

void Game::leaveMap() {
    GameMapLife fresh;
    // Kept on purpose: the hero's own words. He is the one actor the next
    // place shows under the same id as this one, and his bubble never ends
    // by visibility; a world reset, which may bring another character,
    // ends it with the rest.
    const auto heroId = static_cast<uint32_t>(session.world.heroId);
    for (size_t i = 0; i < mapLife.bubbles.size() && i < fresh.bubbles.size(); ++i) {
        if (heroId != 0 && mapLife.bubbles[i].actorId == heroId) fresh.bubbles[i] = mapLife.bubbles[i];
    }
    mapLife = std::move(fresh);
    ++worldLife.mapEnds;
}

bool Game::loadMap(std::string* error) {
    const int n = session.world.map;
    if (n < 0 || n == mapNumber) return true;
    if (onMapChange) onMapChange(mapNumber, n);

    data::World fresh;
    std::string loadError;
    const bool loaded = data::loadWorld(assets, n, fresh, &loadError, siege::of(session.world).running != 0);
    if (!loaded) {
        if (error) *error = loadError;
        logEvent("mapa " + std::to_string(n) + " falhou: " + loadError);
        fresh = data::World{};
        fresh.map = n;
    }
    if (!loadError.empty()) std::fprintf(stderr, "map %d (%s): %s\n", n, fresh.dir.c_str(), loadError.c_str());

    // However the hero left the map he stood on (a gate, a warp, dying and
    // coming back elsewhere), the messenger sees the change once, here.
    if (mapNumber >= 0) messengerMapChange(mapNumber, n);
    endMap();
    world = std::move(fresh);
    ++worldRevision;
    mapNumber = n;
    attributes = world.terrain.attributes.cells;
    startMapObjectStates();
    buildOverview();
    ++mapEntries;
    logEvent("mapa carregado: " + std::to_string(n));
    return true;
}

void Game::buildOverview() {
    overview = OverviewImage{};
    overview.width = overview.height = kOverviewSize;
    overview.rgba.assign(size_t(kOverviewSize) * kOverviewSize * 4, 0);

    std::array<Colour, gfx::kTileCount> colours;
    for (int i = 0; i < gfx::kTileCount; ++i) colours[size_t(i)] = tileColour(assets, mapNumber, world.dir, i);

    const data::TerrainMap& layers = world.terrain.layers;
    if (layers.layer1.size() != kGridCells) {
        overview = OverviewImage{};
        return;
    }
    // The second layer is blended in only where both it and the alpha layer
    // cover the whole map; a short one is no layer at all.
    const bool blended = layers.layer2.size() == kGridCells && layers.alpha.size() == kGridCells;
    const gfx::Image& light = world.terrain.light;
    const bool lit = light.consistent();
    const bool shaded = attributes.size() == kGridCells;

    for (int y = 0; y < kOverviewSize; ++y) {
        for (int x = 0; x < kOverviewSize; ++x) {
            const size_t i = size_t(y) * kOverviewSize + size_t(x);
            const uint8_t t1 = layers.layer1[i];
            Colour c = colours[t1 < gfx::kTileCount ? t1 : 0];
            if (blended && layers.layer2[i] < gfx::kTileCount) {
                const Colour& c2 = colours[layers.layer2[i]];
                const float a = layers.alpha[i] / 255.0f;
                c = {(1 - a) * c.r + a * c2.r, (1 - a) * c.g + a * c2.g, (1 - a) * c.b + a * c2.b};
            }
            float l = 1.0f;
            if (lit) {
                const size_t column = size_t(std::min(x, light.width - 1));
                const size_t row = size_t(std::min(255 - y, light.height - 1));
                const uint8_t* p = &light.rgba[(row * size_t(light.width) + column) * 4];
                l = (p[0] + p[1] + p[2]) / 765.0f;
            }
            const float s = shaded && (attributes[i] & kOverviewShadeBits) ? 0.55f : 1.0f;
            const float brightness = (0.9f * l + 0.55f) * s;
            uint8_t* out = &overview.rgba[(size_t(255 - y) * kOverviewSize + size_t(x)) * 4];
            out[0] = overviewChannel(brightness, c.r);
            out[1] = overviewChannel(brightness, c.g);
            out[2] = overviewChannel(brightness, c.b);
            out[3] = kOverviewAlpha;
        }
    }
    overview.ready = true;
}

void Game::logEvent(const std::string& line) {
    eventLog.push_back({stepClock, line});
    if (eventLog.size() > kEventLogMax) eventLog.erase(eventLog.begin(), eventLog.begin() + kEventLogDrop);
}

}  // namespace ovira::client
