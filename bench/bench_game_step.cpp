// One fixed game step, and the scene filling of one frame, with 500 actors
// in view, on a session in the world of the scripted test server (in
// memory, no window, no GL). In the step the actors are what a crowded map
// holds: bodies with models and action lists (players on the player body,
// monsters on their own), animating, and walking paths that cross each
// other's rows, turned round whenever they arrive. The step's budget is 2 %
// of its 40 ms, 0.8 ms; the time per iteration is one step, or one filled
// frame. A second step has 100 players in view around a hero in a full set.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "data/bmd.h"
#include "game/game.h"
#include "support/bmd_writer.h"
#include "support/game_rig.h"
#include "support/terrain_writer.h"
#include "support/test_world.h"

namespace {

constexpr uint32_t kActorsInView = 500;
constexpr uint32_t kFirstId = 100;

// Enters the world of the scripted server and puts 500 actors in view;
// false (with the error set) when the
// session did not get there.
// A model with `actions` actions of eight keys each.
std::vector<uint8_t> modelWithActions(size_t actions) {
    ovira::data::BmdModel model;
    model.name = "banco";
    model.actions.resize(actions);
    for (auto& a : model.actions) a.keyCount = 8;
    return ovira::test::writeBmd(model);
}

std::string modelOf(const ovira::client::Actor& a) {
    return a.kind == 0 ? "Player/Player.bmd" : "Monster/Monster0" + std::to_string(1 + a.id % 3) + ".bmd";
}

// Sends the actor six tiles along its row or column and back, through the
// tiles of its neighbours.
void walkOn(ovira::client::Actor& a) {
    const bool across = a.id % 2 == 0;
    const int32_t way = a.tileX % 2 == 0 ? 1 : -1;
    std::vector<ovira::client::TilePoint> points;
    for (int32_t k = 0; k <= 6; ++k) {
        points.push_back(across ? ovira::client::TilePoint{a.tileX + way * k, a.tileY}
                                : ovira::client::TilePoint{a.tileX, a.tileY + way * k});
    }
    a.path = ovira::client::ActorPath{points, 0, 0};
    a.destX = points.back().first;
    a.destY = points.back().second;
    a.walking = true;
    a.state = ovira::client::kStateWalk;
}

bool enterWith500Actors(ovira::test::GameRig& rig, benchmark::State& state) {
    ovira::data::TerrainMap flat;
    flat.layer1.assign(ovira::data::TerrainMap::kLayerSize, 0);
    flat.layer2.assign(ovira::data::TerrainMap::kLayerSize, 255);
    flat.alpha.assign(ovira::data::TerrainMap::kLayerSize, 0);
    rig.root.write("World1/Terrain.map", ovira::test::writeMap(flat, false));
    rig.root.write("Player/Player.bmd", modelWithActions(163));
    for (const char* monster : {"Monster/Monster01.bmd", "Monster/Monster02.bmd", "Monster/Monster03.bmd"})
        rig.root.write(monster, modelWithActions(8));
    if (!rig.enterWorld()) {
        state.SkipWithError("the session did not reach the world");
        return false;
    }
    rig.serverSends(ovira::test::joinedFrame(0, 128, 128));
    rig.steps(2);

    ovira::client::Game& game = rig.game;
    ovira::WorldState& world = rig.session.world;
    for (uint32_t i = 0; i < kActorsInView; ++i) {
        const uint32_t id = kFirstId + i;
        ovira::client::Actor a;
        a.id = id;
        a.kind = static_cast<int32_t>(i % 3);
        a.monsterIndex = a.kind == 0 ? 0 : static_cast<int32_t>(i % 200);
        a.tileX = a.destX = static_cast<int32_t>(100 + i % 50);
        a.tileY = a.destY = static_cast<int32_t>(100 + i / 50);
        a.x = a.tileX * 100.0f + 50.0f;
        a.y = a.tileY * 100.0f + 50.0f;
        a.marker = a.kind == 0 && i % 7 == 0 ? 1 : -1;
        a.action = 1;
        game.actors[id] = a;

        ovira::ViewportObject o;
        o.id = static_cast<int32_t>(id);
        o.kind = a.kind;
        o.cls = a.monsterIndex;
        o.x = a.tileX;
        o.y = a.tileY;
        world.viewport[o.id] = o;
    }
    game.rebuildActorList();
    return true;
}

void BM_GameStepWith500Actors(benchmark::State& state) {
    ovira::test::GameRig rig;
    if (!enterWith500Actors(rig, state)) return;
    ovira::client::Game& game = rig.game;
    for (auto& [id, a] : game.actors) {
        if (id < kFirstId) continue;
        a.modelReady = true;
        a.modelPath = modelOf(a);
        a.action = -1;  // the step picks the action of the state
        walkOn(a);
    }

    for (auto _ : state) {
        game.update(ovira::client::kStepSeconds);
        // Whoever arrived sets off again, so every step has walkers.
        for (auto& [id, a] : game.actors) {
            if (id >= kFirstId && !a.walking) walkOn(a);
        }
        benchmark::DoNotOptimize(game.actorList.data());
    }
    if (game.actors.size() < kActorsInView) state.SkipWithError("actors were dropped");
    state.SetItemsProcessed(state.iterations());
    state.counters["actors"] = static_cast<double>(game.actors.size());
}
BENCHMARK(BM_GameStepWith500Actors)->Unit(benchmark::kMicrosecond);

// The scene filling of one frame with the same 500 actors: one model draw
// each, with the buff flares of every eleventh.
void BM_FillSceneWith500Actors(benchmark::State& state) {
    ovira::test::GameRig rig;
    if (!enterWith500Actors(rig, state)) return;
    uint32_t i = 0;
    for (auto& [id, a] : rig.game.actors) {
        if (id < kFirstId) continue;
        a.modelReady = true;
        a.modelPath = a.kind == 0 ? "Player/Player.bmd" : "Monster/Monster03.bmd";
        a.stateBits = i++ % 11 == 0 ? uint64_t{1} << 41 : 0;
    }
    const ovira::client::Game& game = rig.game;
    ovira::gfx::SceneFrame frame;
    for (auto _ : state) {
        game.fillScene(frame);
        benchmark::DoNotOptimize(frame.models.data());
    }
    if (frame.models.size() < kActorsInView) state.SkipWithError("actors were not drawn");
    state.SetItemsProcessed(state.iterations());
    state.counters["models"] = static_cast<double>(frame.models.size());
}
BENCHMARK(BM_FillSceneWith500Actors)->Unit(benchmark::kMicrosecond);

// ---- 100 players in view while the hero wears a full set of excellent
// pieces of one set (the statistics then read every slot, the set table and
// the options): every player body animates at the hero's attack and magic
// speed. BM_HeroStatistics is one full computation of the hero's
// statistics, for scale.

constexpr uint32_t kPlayersInView = 100;
constexpr uint32_t kFirstPlayerId = 1000;
// The worn pieces' item numbers, one a slot, all of set 1.
constexpr int32_t kFirstPiece = 300;

// Set 1 holds every piece; each count of pieces adds strength and minimum
// damage lines, and the whole set more.
ovira::calc::SetTable setOfAllPieces() {
    std::vector<ovira::data::SetOptionRecord> records(2);
    for (auto& r : records) {
        r.bytes.fill(255);
        for (size_t i = 44; i <= 55; ++i) r.bytes[i] = 10;
        for (size_t i = 71; i <= 75; ++i) r.bytes[i] = 1;
        for (size_t i = 32; i <= 43; ++i) r.bytes[i] = static_cast<uint8_t>(i % 6);
    }
    records[1].name = "Conjunto";
    std::vector<uint8_t> types(512 * 4, 0);
    for (int32_t slot = 0; slot < ovira::calc::kEquipmentSlots; ++slot) types[(kFirstPiece + slot) * 4] = 1;
    ovira::calc::SetTable table;
    table.fill(types, records);
    return table;
}

bool enterWithPlayers(ovira::test::GameRig& rig, benchmark::State& state) {
    rig.root.write("Player/Player.bmd", modelWithActions(163));
    if (!rig.enterFlatWorld(128, 128)) {
        state.SkipWithError("the session did not reach the world");
        return false;
    }
    ovira::client::Game& game = rig.game;
    ovira::WorldState& world = rig.session.world;
    world.strength = world.agility = world.vitality = world.energy = 400;
    game.setTable = setOfAllPieces();
    for (int32_t slot = 0; slot < ovira::calc::kEquipmentSlots; ++slot) {
        ovira::test::defineClassicItem(game, kFirstPiece + slot, [](ovira::data::ItemDef& d) {
            d.DamageMin = 20;
            d.DamageMax = 30;
            d.Defense = 15;
            d.AttackSpeed = 10;
            d.Durability = 40;
            d.SetOptionStatType = 1;
        });
        world.inventory[slot] = ovira::test::makeItem(kFirstPiece + slot, 9, 40, 0x3F, 1 | 4);
    }
    for (uint32_t i = 0; i < kPlayersInView; ++i) {
        ovira::client::Actor a = ovira::test::actorOnTile(kFirstPlayerId + i, 0, static_cast<int32_t>(110 + i % 20),
                                                          static_cast<int32_t>(110 + i / 20));
        a.modelPath = "Player/Player.bmd";
        a.modelReady = true;
        a.action = -1;  // the step picks the action of the state
        ovira::test::putInView(game, a);
    }
    game.rebuildActorList();
    return true;
}

void BM_StepWith100Players(benchmark::State& state) {
    ovira::test::GameRig rig;
    if (!enterWithPlayers(rig, state)) return;
    ovira::client::Game& game = rig.game;
    for (auto _ : state) {
        game.update(ovira::client::kStepSeconds);
        benchmark::DoNotOptimize(game.actorList.data());
    }
    if (game.actors.size() < kPlayersInView) state.SkipWithError("players were dropped");
    state.counters["actors"] = static_cast<double>(game.actors.size());
}
BENCHMARK(BM_StepWith100Players)->Unit(benchmark::kMicrosecond);

void BM_HeroStatistics(benchmark::State& state) {
    ovira::test::GameRig rig;
    if (!enterWithPlayers(rig, state)) return;
    const ovira::client::Game& game = rig.game;
    for (auto _ : state) benchmark::DoNotOptimize(game.statResult().attackSpeed);
}
BENCHMARK(BM_HeroStatistics)->Unit(benchmark::kMicrosecond);

}  // namespace
