/*
 * Supplies the game's step with its sound hooks and, once a frame, brings the audio device in line
 * with the game. The hooks run inside the game's update and ask for sounds through the game, which
 * collects requests in soundEvents; soundFrame runs after that update, takes the queue and plays
 * it. Between frames SoundFrameState carries whether the hero was in the world and on which map,
 * so that leaving either can be noticed. The loops are worked out afresh from the game by
 * soundLoops, which touches no device.
 */
#include "app/sound_hooks.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio.h"
#include "audio/sound_rules.h"
#include "config/preferences.h"
#include "data/monster_sounds.h"
#include "game/game.h"

namespace ovira::client {

namespace {

constexpr int kStoneEffect = 9;
constexpr float kStoneHeight = 800.0f;
constexpr int32_t kStoneSpotParticle = 1452;
constexpr int32_t kStoneSpotSubType = 7;
constexpr float kStoneSpotHeight = 50.0f;
constexpr gfx::V3 kStoneSpotLight{0.3f, 0.8f, 1.0f};
constexpr const char* kTitleMusic = "Music/main_theme.mp3";
constexpr const char* kLabyrinthLoop = "Sound/iLabirinto.wav";

bool labyrinthMap(int map) { return map >= 18 && map <= 23; }

// The action is tested for a negative value before the cast, since -1 as an unsigned number would
// become a huge action code.
void heroFootsteps(Game& game, Actor& hero) {
    if (hero.action < 0 || !isWalkAction(static_cast<unsigned>(hero.action))) return;
    const int marks = footstepMarks(hero.frame, hero.stepMarks[0], hero.stepMarks[1]);
    if (marks == 0) return;
    const std::string sound = footstepSound(static_cast<unsigned>(game.mapNumber), game.heroGroundTexture(),
                                            game.heroInSafeZone(), static_cast<unsigned>(hero.action));
    if (sound.empty()) return;
    // One sound per mark counted, so a count of 2 gives two steps in the same call.
    for (int i = 0; i < marks; ++i) game.playSound(sound, nullptr, 1.0f);
}

// Every spot the rule draws for a stone is marked by a small cold flare over
// the ground, whether a stone then falls there or not.
void revavoAmbience(Game& game, Actor& hero) {
    const auto markStoneSpot = [&game, &hero](float dx, float dy) {
        game.particle(kStoneSpotParticle, hero.position() + gfx::V3(dx, dy, kStoneSpotHeight), {0, 0, hero.facing},
                      kStoneSpotLight, kStoneSpotSubType, 1.0f, static_cast<int32_t>(hero.id));
    };
    const RevavoAmbience ambience = revavoAmbientSounds(
        static_cast<unsigned>(game.mapNumber), game.worldTicks, hero.appearance.cls,
        static_cast<int>(game.charLevel()), hero.tileX, hero.tileY, static_cast<int>(game.actorList.size()),
        [&game] { return game.random(); }, markStoneSpot);
    for (const std::string& sound : ambience.sounds) game.playSound(sound, nullptr, 1.0f);
    if (ambience.stone) {
        // The stone starts 800 units above the hero's height, shifted by the rule's offset, while
        // the flares of markStoneSpot sit at 50.
        const gfx::V3 at = hero.position() + gfx::V3(ambience.stoneOffsetX, ambience.stoneOffsetY, kStoneHeight);
        game.spawnEffect(kStoneEffect, 0, at, 0, gfx::V3());
    }
}

}  // namespace

void installSoundHooks(Game& game) {
    game.seams.footsteps = heroFootsteps;
    game.seams.revavoSounds = revavoAmbience;
    game.seams.ambientLoop = ambientSoundFor;
}

void startAudio(Audio& audio, const gfx::Assets* dataRoots, bool headless, bool mute, int volumeOption,
                int storedLevel) {
    if (!headless && !mute) {
        std::string error;
        if (!audio.open(dataRoots, &error)) std::fprintf(stderr, "audio: %s (running silent)\n", error.c_str());
    }
    // Zero is a given option: --volume 0 wins over the stored level, and a negative value falls
    // back to it.
    audio.setVolumeLevel(volumeOption >= 0 ? clampVolumeLevel(volumeOption, true) : storedLevel);
}

bool loadMonsterSoundTable(MonsterSounds& table, const std::string& tablesFolder) {
    if (table.load(tablesFolder + "/monster_sounds.txt")) return true;
    std::fprintf(stderr, "monster_sounds.txt: not found\n");
    return false;
}

SoundLoops soundLoops(const Game& game, const SoundSettings& settings) {
    SoundLoops loops;
    if (!game.inWorld()) {
        if (settings.musicOn) loops.music = kTitleMusic;
        return loops;
    }
    const int ground = game.heroGroundTexture();
    if (settings.musicOn) loops.music = musicFor(game.mapNumber, game.heroInSafeZone(), ground);
    loops.ambient = game.ambientSound(ground);
    loops.rain = rainSound(game.mapNumber, ground, settings.weatherLevel);
    return loops;
}

bool soundFrame(Audio& audio, Game& game, SoundFrameState& state, const SoundSettings& settings) {
    const bool inWorld = game.inWorld();
    // Computed before wasInWorld is overwritten below, so it is true for a single frame per
    // departure.
    const bool leftWorld = state.wasInWorld && !inWorld;
    if (leftWorld) audio.stopAllButMusic();
    // The labyrinth's loop is no map's ambient rule, so a change of the
    // ambient name alone would not always end it.
    if (inWorld && labyrinthMap(state.lastMap) && !labyrinthMap(game.mapNumber)) audio.stop(kLabyrinthLoop);
    state.wasInWorld = inWorld;
    // Outside the world the last map is kept, so coming back on another map after leaving from
    // 18..23 still stops the labyrinth's loop.
    if (inWorld) state.lastMap = game.mapNumber;

    // The queue is emptied before the device is checked; otherwise a silent run would pile up
    // requests frame after frame.
    std::vector<SoundEvent> requests = std::move(game.soundEvents);
    game.soundEvents.clear();
    if (!audio.isOpen()) return leftWorld;
    const SoundLoops loops = soundLoops(game, settings);
    audio.setMusic(loops.music);
    audio.setAmbient(loops.ambient);
    audio.setRain(loops.rain);
    if (settings.soundOn) {
        for (const SoundEvent& request : requests) audio.play(request.path, request.volume, 0.0f);
    }
    return leftWorld;
}

}  // namespace ovira::client
