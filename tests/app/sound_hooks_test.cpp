// The shell's sound work on the real game and audio (SDL's dummy driver):
// the loops that follow the hero's map and ground, the game's queued
// requests, leaving the world and the labyrinth maps, and the hooks the
// game's step calls for footsteps and the map's ambient rule.
#include "app/sound_hooks.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "data/monster_sounds.h"
#include "support/env_guard.h"
#include "support/sound_writer.h"
#include "support/ui_rig.h"
#include "support/temp_dir.h"

namespace {

using ovira::ConnState;
using ovira::client::Audio;
using ovira::client::SoundFrameState;
using ovira::client::SoundSettings;

// The game in the world on map 0 with its hero, and an open audio device
// on the game's data root, paused so that the test sees every voice.
struct SoundRig : ovira::test::UiRig {
    Audio audio;
    SoundFrameState state;
    SoundSettings settings;
    bool opened = false;

    SoundRig() {
        std::string error;
        opened = audio.open(&assets, &error);
        EXPECT_TRUE(opened) << error;
        if (opened) SDL_PauseAudioDevice(audio.device, 1);
        ovira::client::installSoundHooks(game);
        atState(ConnState::InWorld);
        game.mapNumber = 0;
        putHero(10, 10);
        ground(0);
    }

    void ground(uint8_t texture) { game.world.terrain.layers.layer1.assign(ovira::client::kGridCells, texture); }
    void wav(const std::string& name) {
        root.write(name, ovira::test::wavFile16(std::vector<int16_t>(8, 100), 2, ovira::client::kAudioRate));
    }
    void frame() {
        ovira::client::soundFrame(audio, game, state, settings);
        audio.finishLoads();
    }
    int effectsPlaying() const {
        int n = 0;
        for (const Audio::Voice& v : audio.voices) n += v.channel == Audio::kEffect;
        return n;
    }
};

TEST(SoundFrame, LoopsFollowTheMapAndTheGround) {
    struct Case {
        int map;
        uint8_t texture;
        bool safe;
        int weather;
        bool musicOn;
        const char* music;
        const char* ambient;
        const char* rain;
    };
    const Case cases[] = {
        {0, 4, true, 2, true, "Music/Pub.mp3", "", ""},
        {0, 0, true, 2, true, "Music/main_theme.mp3", "Sound/aWind.wav", "Sound/aRain.wav"},
        {0, 0, false, 0, true, "", "Sound/aWind.wav", ""},
        {0, 0, true, 1, false, "", "Sound/aWind.wav", "Sound/aRain.wav"},
        {5, 0, false, 1, true, "Music/Subterra.mp3", "", ""},
        {26, 0, false, 0, true, "Music/revavo.mp3", "Sound/aRevavo.wav", ""},
    };
    for (const Case& c : cases) {
        SoundRig rig;
        ASSERT_TRUE(rig.opened);
        rig.game.mapNumber = c.map;
        rig.ground(c.texture);
        if (c.safe) rig.markSafeZone(10, 10);
        rig.settings.weatherLevel = c.weather;
        rig.settings.musicOn = c.musicOn;
        rig.frame();
        EXPECT_EQ(rig.audio.musicName, c.music) << c.map << " " << int(c.texture);
        EXPECT_EQ(rig.audio.ambientName, c.ambient) << c.map << " " << int(c.texture);
        EXPECT_EQ(rig.audio.rainName, c.rain) << c.map << " " << int(c.texture);
    }
}

TEST(SoundFrame, OutsideTheWorldTheTitleMusicAlone) {
    SoundRig rig;
    ASSERT_TRUE(rig.opened);
    rig.atState(ConnState::CharList);
    rig.frame();
    EXPECT_EQ(rig.audio.musicName, "Music/main_theme.mp3");
    EXPECT_EQ(rig.audio.ambientName, "");
    rig.settings.musicOn = false;
    rig.frame();
    EXPECT_EQ(rig.audio.musicName, "");
}

TEST(SoundFrame, QueuedRequestsPlayOnceWithSoundsOnAndAreDroppedOtherwise) {
    SoundRig rig;
    ASSERT_TRUE(rig.opened);
    rig.wav("Sound/eHit.wav");
    rig.wav("Sound/eMiss.wav");
    rig.game.playSound("Sound/eHit.wav", nullptr, 1.0f);
    rig.game.playSound("Sound/eMiss.wav", nullptr, 0.5f);
    rig.frame();
    EXPECT_TRUE(rig.game.soundEvents.empty());
    EXPECT_EQ(rig.effectsPlaying(), 2);

    rig.audio.stop("Sound/eHit.wav");
    rig.audio.stop("Sound/eMiss.wav");
    rig.settings.soundOn = false;
    rig.game.playSound("Sound/eHit.wav", nullptr, 1.0f);
    rig.frame();
    EXPECT_TRUE(rig.game.soundEvents.empty());
    EXPECT_EQ(rig.effectsPlaying(), 0);

    Audio closed;  // without a device the requests go all the same
    rig.game.playSound("Sound/eHit.wav", nullptr, 1.0f);
    ovira::client::soundFrame(closed, rig.game, rig.state, rig.settings);
    EXPECT_TRUE(rig.game.soundEvents.empty());
    EXPECT_TRUE(closed.musicName.empty());
}

TEST(SoundFrame, LeavingTheWorldKeepsOnlyTheMusic) {
    SoundRig rig;
    ASSERT_TRUE(rig.opened);
    rig.wav("Sound/aWind.wav");
    rig.wav("Sound/eHit.wav");
    rig.markSafeZone(10, 10);
    rig.frame();
    rig.game.playSound("Sound/eHit.wav", nullptr, 1.0f);
    rig.frame();
    ASSERT_EQ(rig.audio.voices.size(), 2u);  // the wind and the effect (no music file)
    rig.atState(ConnState::Closed);
    // The frame the world is left says so (the shell then closes the windows), once.
    EXPECT_TRUE(ovira::client::soundFrame(rig.audio, rig.game, rig.state, rig.settings));
    EXPECT_TRUE(rig.audio.voices.empty());
    EXPECT_EQ(rig.audio.ambientName, "");
    EXPECT_FALSE(ovira::client::soundFrame(rig.audio, rig.game, rig.state, rig.settings));
}

TEST(SoundFrame, TheLabyrinthLoopRunsWithItsEventAndStopsWhenTheMapsAreLeft) {
    SoundRig rig;
    ASSERT_TRUE(rig.opened);
    rig.wav("Sound/iLabirinto.wav");
    rig.game.mapNumber = 20;
    rig.frame();
    EXPECT_EQ(rig.audio.ambientName, "Sound/aChaos.wav");
    rig.game.loadedMap.labirintoRunning = true;
    rig.frame();
    EXPECT_EQ(rig.audio.ambientName, "Sound/iLabirinto.wav");
    // The map's effects also play it as a one-shot; leaving stops that too.
    rig.game.playSound("Sound/iLabirinto.wav", nullptr, 1.0f);
    rig.frame();
    EXPECT_EQ(rig.effectsPlaying(), 1);
    rig.game.mapNumber = 10;
    rig.frame();
    EXPECT_EQ(rig.effectsPlaying(), 0);
    EXPECT_EQ(rig.audio.ambientName, "Sound/aHeaven.wav");
}

TEST(SoundHooks, HeroFootstepsFromTheWalkCycle) {
    SoundRig rig;
    ovira::client::Actor& hero = *rig.game.heroActor();
    hero.action = 15;
    hero.frame = 5.0f;  // both marks in one step
    rig.game.seams.footsteps(rig.game, hero);
    ASSERT_EQ(rig.game.soundEvents.size(), 2u);
    EXPECT_EQ(rig.game.soundEvents[0].path, "Sound/pWalk(Grass).wav");
    rig.game.seams.footsteps(rig.game, hero);
    EXPECT_EQ(rig.game.soundEvents.size(), 2u);  // not again until the cycle wraps

    rig.game.soundEvents.clear();
    hero.stepMarks = {false, false};
    hero.action = 30;  // a walk action without a footstep
    rig.game.seams.footsteps(rig.game, hero);
    EXPECT_TRUE(rig.game.soundEvents.empty());
}

// On the maps 24..29 every spot the ambience draws for a falling stone is
// marked by a small cold flare, 50 units over the ground around the hero.
TEST(SoundHooks, TheRevavoAmbienceMarksItsStoneSpots) {
    SoundRig rig;
    rig.game.mapNumber = 25;
    ovira::client::Actor& hero = *rig.game.heroActor();
    hero.facing = 90;
    int flares = 0;
    for (int step = 1; step <= 200; ++step) {
        rig.game.worldTicks = step;
        rig.game.seams.revavoSounds(rig.game, hero);
        for (ovira::gfx::PoolParticle& p : rig.game.particlePool.slots) {
            if (!p.live || p.type != 1452) continue;
            EXPECT_EQ(p.subType, 7);
            EXPECT_LE(std::abs(p.pos.x - hero.x), 400.0f);
            EXPECT_LE(std::abs(p.pos.y - hero.y), 400.0f);
            EXPECT_FLOAT_EQ(p.pos.z, hero.z + 50.0f);
            EXPECT_FLOAT_EQ(p.angle.z, 90.0f);
            EXPECT_FLOAT_EQ(p.light[0], 0.3f);
            EXPECT_FLOAT_EQ(p.light[1], 0.8f);
            EXPECT_FLOAT_EQ(p.light[2], 1.0f);
            EXPECT_EQ(p.owner, static_cast<int32_t>(hero.id));
            p.live = 0;  // counted once
            ++flares;
        }
    }
    // About one step in six draws a spot.
    EXPECT_GT(flares, 10);
    EXPECT_LT(flares, 100);
}

TEST(SoundStart, DeviceAndLevelFromTheOptions) {
    struct Case {
        bool headless, mute;
        int volumeOption, stored;
        bool open;
        int level;
        float gain;
    };
    const Case cases[] = {
        {false, false, -1, 7, true, 7, 0.7006f},  // no option: the stored level
        {false, false, 3, 7, true, 3, 0.3003f},
        {true, false, 12, 7, false, 5, 0.5f},  // out of range: the default
        {true, false, 10, 7, false, 5, 0.5f},
        {true, false, 9, 7, false, 9, 0.90053f},
        {false, true, -4, 7, false, 7, 0.7006f},  // a negative option is no option
        {false, true, -2, 7, false, 7, 0.7006f},
        {false, false, 0, 7, true, 0, 0.0f},
    };
    for (const Case& c : cases) {
        Audio audio;
        ovira::client::startAudio(audio, nullptr, c.headless, c.mute, c.volumeOption, c.stored);
        EXPECT_EQ(audio.isOpen(), c.open) << c.volumeOption;
        EXPECT_EQ(audio.volumeLevel, c.level) << c.volumeOption;
        EXPECT_NEAR(audio.effectGain.load(), c.gain, 0.0001f) << c.volumeOption;
    }
}

TEST(SoundStart, ADeviceThatCannotOpenLeavesTheGameSilent) {
    ovira::test::EnvGuard env({"SDL_AUDIODRIVER"});
    ovira::test::EnvGuard::set("SDL_AUDIODRIVER", "nenhum");
    Audio audio;
    testing::internal::CaptureStderr();
    ovira::client::startAudio(audio, nullptr, false, false, 4, 7);
    const std::string lines = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(audio.isOpen());
    EXPECT_EQ(lines.rfind("audio: ", 0), 0u) << lines;
    EXPECT_NE(lines.find(" (running silent)\n"), std::string::npos) << lines;
    EXPECT_EQ(audio.volumeLevel, 4);
    audio.play("Sound/a.wav", 1.0f, 0.0f);  // and every playing operation does nothing
    EXPECT_TRUE(audio.voices.empty());
}

TEST(SoundStart, MonsterSoundTableFromTheTablesFolder) {
    ovira::test::TempDir dir;
    ovira::client::MonsterSounds table;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ovira::client::loadMonsterSoundTable(table, dir.path().string()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "monster_sounds.txt: not found\n");
    dir.write("monster_sounds.txt", "0 a.wav - - - b.wav\n");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ovira::client::loadMonsterSoundTable(table, dir.path().string()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(table.find(0), nullptr);
    EXPECT_EQ((*table.find(0))[4], "Sound/b.wav");
}

}  // namespace
