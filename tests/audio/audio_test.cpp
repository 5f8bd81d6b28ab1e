#include "audio/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/data_roots.h"
#include "support/bytes.h"
#include "support/env_guard.h"
#include "support/sound_writer.h"
#include "support/temp_dir.h"

using ovira::client::Audio;
using ovira::test::TempDir;

namespace {

// Audio on SDL's dummy driver with a data root of its own. The device is
// paused after opening, so no callback runs and the test mixes itself.
struct AudioRig {
    TempDir root;
    ovira::gfx::Assets assets{root.path().string(), [](const std::string&) { return std::string(); }};
    Audio audio;

    AudioRig() {
        std::string error;
        opened = audio.open(&assets, &error);
        EXPECT_TRUE(opened) << error;
        if (opened) SDL_PauseAudioDevice(audio.device, 1);
    }

    void write(const std::string& name, const std::vector<uint8_t>& bytes) { root.write(name, bytes); }
    void wav(const std::string& name, const std::vector<int16_t>& stereo) {
        write(name, ovira::test::wavFile16(stereo, 2, ovira::client::kAudioRate));
    }
    std::vector<int16_t> mix(int frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 12345);
        audio.mix(out.data(), frames);
        return out;
    }

    bool opened = false;
};

std::shared_ptr<const Audio::Pcm> pcmOf(std::vector<int16_t> samples) {
    auto pcm = std::make_shared<Audio::Pcm>();
    pcm->samples = std::move(samples);
    return pcm;
}

Audio::Voice voiceOf(std::shared_ptr<const Audio::Pcm> sound, int channel, bool loop) {
    Audio::Voice v;
    v.sound = std::move(sound);
    v.channel = channel;
    v.loop = loop;
    return v;
}

// The lines the audio printed on standard error while run ran.
template <class Run>
std::string stderrOf(Run run) {
    testing::internal::CaptureStderr();
    run();
    return testing::internal::GetCapturedStderr();
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(AudioVolume, LevelsToMillibelsAndGains) {
    struct Case {
        int level;
        int millibels;
        float gain;
    };
    const Case cases[] = {{-3, -10000, 0.0f}, {0, -10000, 0.0f}, {1, -2000, 0.1f},  {2, -1397, 0.2002f},
                          {3, -1045, 0.3003f}, {4, -795, 0.4004f},  {5, -602, 0.5f},   {6, -443, 0.6005f},
                          {7, -309, 0.7006f},  {8, -193, 0.8008f},  {9, -91, 0.9005f}, {12, -91, 0.9005f}};
    for (const Case& c : cases) {
        EXPECT_EQ(ovira::client::volumeToMillibels(c.level), c.millibels) << c.level;
        EXPECT_NEAR(ovira::client::millibelsToGain(c.millibels), c.gain, 0.0001f) << c.level;
    }
    EXPECT_EQ(ovira::client::millibelsToGain(500), 1.0f);  // never louder than the sound
}

TEST(AudioMixer, SumsClampAndTruncate) {
    Audio audio;  // no device needed to mix
    audio.effectGain = 1.0f;
    // Two voices at full scale add up past both limits; -7 x 0.1 is -0.7.
    audio.voices.push_back(voiceOf(pcmOf({30000, -30000, -7, 100}), Audio::kEffect, false));
    audio.voices.push_back(voiceOf(pcmOf({30000, -30000}), Audio::kEffect, false));
    audio.voices[0].leftGain = 1.0f;
    std::vector<int16_t> out(4);
    audio.mix(out.data(), 1);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32768);

    audio.effectGain = 0.1f;
    audio.mix(out.data(), 1);
    EXPECT_EQ(out[0], 0);   // -0.7 truncates toward zero
    EXPECT_EQ(out[1], 10);  // 100 x 0.1
}

TEST(AudioMixer, ChannelGainsPanAndLevelZero) {
    Audio audio;
    audio.setVolumeLevel(0);  // effects, ambient and rain silent; music at 0.55
    audio.voices.push_back(voiceOf(pcmOf({1000, 1000}), Audio::kMusic, true));
    audio.voices.push_back(voiceOf(pcmOf({1000, 1000}), Audio::kAmbient, true));
    std::vector<int16_t> out(2);
    audio.mix(out.data(), 1);
    EXPECT_EQ(out[0], 550);
    EXPECT_EQ(out[1], 550);

    Audio panned;
    panned.effectGain = 1.0f;
    Audio::Voice v = voiceOf(pcmOf({1000, 1000}), Audio::kEffect, false);
    v.leftGain = 1.0f;
    v.rightGain = 0.25f;
    v.volume = 0.5f;
    panned.voices.push_back(v);
    panned.mix(out.data(), 1);
    EXPECT_EQ(out[0], 500);
    EXPECT_EQ(out[1], 125);
}

TEST(AudioMixer, LoopWrapsWithoutGapAndOneShotEndsInTheBuffer) {
    Audio audio;
    audio.effectGain = 1.0f;
    audio.voices.push_back(voiceOf(pcmOf({1, 2, 3, 4, 5, 6}), Audio::kAmbient, true));
    std::vector<int16_t> out(10);
    audio.mix(out.data(), 5);
    EXPECT_EQ(out, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4}));
    audio.mix(out.data(), 2);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[1], 6);
    EXPECT_EQ(out[2], 1);

    Audio once;
    once.effectGain = 1.0f;
    once.voices.push_back(voiceOf(pcmOf({100, 200}), Audio::kEffect, false));
    std::vector<int16_t> buffer(6, 9);
    once.mix(buffer.data(), 3);
    EXPECT_EQ(buffer, (std::vector<int16_t>{100, 200, 0, 0, 0, 0}));
    EXPECT_TRUE(once.voices.empty());
}

TEST(AudioPlay, AnEffectStillPlayingIsNotDoubled) {
    AudioRig rig;
    ASSERT_TRUE(rig.opened);
    rig.wav("Sound/eHit.wav", {1000, 1000, 1000, 1000});  // two frames
    rig.audio.play("Sound/eHit.wav", 1.0f, 0.0f);
    rig.audio.play("Sound/eHit.wav", 1.0f, 0.0f);
    ASSERT_EQ(rig.audio.voices.size(), 1u);
    EXPECT_EQ(rig.mix(1)[0], 500);  // not 1000: one voice at effect gain 0.5
    // The same sound as an ambient loop does not block the effect.
    rig.audio.setAmbient("Sound/eHit.wav");
    rig.audio.finishLoads();
    rig.mix(1);  // the effect reaches its end and goes
    EXPECT_EQ(rig.audio.voices.size(), 1u);
    rig.audio.play("Sound/eHit.wav", 1.0f, -1.0f);
    ASSERT_EQ(rig.audio.voices.size(), 2u);
    EXPECT_EQ(rig.audio.voices[1].leftGain, 1.0f);
    EXPECT_EQ(rig.audio.voices[1].rightGain, 0.0f);
}

TEST(AudioPlay, NothingIsLoadedForEmptyNamesQuietVolumesOrWithoutDevice) {
    AudioRig rig;
    ASSERT_TRUE(rig.opened);
    rig.wav("Sound/a.wav", {1, 1});
    rig.audio.play("", 1.0f, 0.0f);
    rig.audio.play("Sound/a.wav", 0.01f, 0.0f);
    EXPECT_TRUE(rig.audio.cache.empty());
    Audio closed;
    closed.play("Sound/a.wav", 1.0f, 0.0f);
    closed.setMusic("Sound/a.wav");
    EXPECT_TRUE(closed.cache.empty());
    EXPECT_TRUE(closed.voices.empty());
    EXPECT_TRUE(closed.musicName.empty());
}

TEST(AudioLoops, RestartOnlyWhenTheNameChanges) {
    AudioRig rig;
    ASSERT_TRUE(rig.opened);
    rig.wav("Sound/aWind.wav", {1, 2, 3, 4, 5, 6});
    rig.audio.setAmbient("Sound/aWind.wav");
    rig.audio.finishLoads();
    ASSERT_EQ(rig.audio.voices.size(), 1u);
    rig.mix(2);
    rig.audio.setAmbient("Sound/aWind.wav");
    ASSERT_EQ(rig.audio.voices.size(), 1u);
    EXPECT_EQ(rig.audio.voices[0].position, 4u);  // not restarted
    EXPECT_TRUE(rig.audio.voices[0].loop);
    rig.audio.setAmbient("");
    EXPECT_TRUE(rig.audio.voices.empty());
    rig.audio.setAmbient("");
    EXPECT_TRUE(rig.audio.voices.empty());
    EXPECT_EQ(rig.audio.ambientName, "");
}

TEST(AudioLoops, ALoopReplacedWhileDecodingNeverStarts) {
    AudioRig rig;
    ASSERT_TRUE(rig.opened);
    rig.write("Music/a.mp3", ovira::test::silentMpeg2Frames(40));
    rig.write("Music/b.mp3", ovira::test::silentMpeg2Frames(2));
    rig.audio.setMusic("Music/a.mp3");
    rig.audio.setMusic("Music/b.mp3");
    rig.audio.finishLoads();
    ASSERT_EQ(rig.audio.voices.size(), 1u);
    EXPECT_EQ(rig.audio.voices[0].sound->samples.size(), 2u * 576 * 2);
    EXPECT_EQ(rig.audio.voices[0].channel, Audio::kMusic);
}

// True once a thread of this process sleeps in a FIFO's open, waiting for
// the other end (the kernel names that wait in the thread's wchan).
static bool someThreadWaitsForAFifoPartner() {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream wchan(task.path() / "wchan");
            std::string where;
            if (std::getline(wchan, where) && where == "wait_for_partner") return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(AudioDevice, TheDeviceStaysOpenUntilTheLoaderHasStopped) {
    // The loader is held inside a read (a FIFO that nobody writes yet) when
    // the audio goes away: the subsystem must outlive it.
    auto rig = std::make_unique<AudioRig>();
    ASSERT_TRUE(rig->opened);
    const std::filesystem::path slow = rig->root.path() / "Music" / "slow.mp3";
    std::filesystem::create_directories(slow.parent_path());
    ASSERT_EQ(mkfifo(slow.c_str(), 0600), 0);
    rig->audio.setMusic("Music/slow.mp3");

    // Wait until the loader sits in the FIFO's open (a loader that has not
    // reached its open yet may rightly skip the file and let the device go).
    ASSERT_TRUE(someThreadWaitsForAFifoPartner()) << "the loader never opened the file";

    std::atomic<bool> closing{false};
    bool upWhileLoading = true;
    std::thread writer([&] {
        while (!closing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int i = 0; i < 30; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (SDL_WasInit(SDL_INIT_AUDIO) == 0) upWhileLoading = false;
        }
        const int fd = open(slow.c_str(), O_WRONLY);  // lets the loader's open go on
        if (fd >= 0) close(fd);
    });
    testing::internal::CaptureStderr();
    closing = true;
    rig.reset();
    writer.join();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(upWhileLoading);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// An effect asked for while the loader has the same name in hand (queued
// the moment the loop asked for it, or decoding) waits for that decode
// and plays: it is not dropped, and the sound is decoded once.
TEST(AudioPlay, AnEffectTheLoaderHasInHandStillPlays) {
    AudioRig rig;
    ASSERT_TRUE(rig.opened);
    rig.write("Music/tema.mp3", ovira::test::silentMpeg2Frames(40));
    rig.audio.setMusic("Music/tema.mp3");
    rig.audio.play("Music/tema.mp3", 1.0f, 0.0f);
    rig.audio.finishLoads();
    ASSERT_EQ(rig.audio.voices.size(), 2u);
    int effects = 0;
    for (const Audio::Voice& voice : rig.audio.voices) effects += voice.channel == Audio::kEffect ? 1 : 0;
    EXPECT_EQ(effects, 1);
    EXPECT_EQ(rig.audio.voices[0].sound, rig.audio.voices[1].sound) << "decoded once";
}

TEST(AudioStop, NamesAndVoices) {
    AudioRig rig;
    ASSERT_TRUE(rig.opened);
    rig.wav("Sound/aRain.wav", {1, 1});
    rig.write("Music/castle.mp3", ovira::test::silentMpeg2Frames(2));
    rig.audio.setRain("Sound/aRain.wav");
    rig.audio.setMusic("Music/castle.mp3");
    rig.audio.finishLoads();
    ASSERT_EQ(rig.audio.voices.size(), 2u);

    rig.audio.stop("Sound/never.wav");  // never loaded: nothing changes
    EXPECT_EQ(rig.audio.voices.size(), 2u);
    EXPECT_EQ(rig.audio.rainName, "Sound/aRain.wav");

    rig.audio.stop("Music/castle.mp3");
    ASSERT_EQ(rig.audio.voices.size(), 1u);
    EXPECT_EQ(rig.audio.musicName, "Music/castle.mp3");  // kept: the same name does not start it again
    rig.audio.setMusic("Music/castle.mp3");
    EXPECT_EQ(rig.audio.voices.size(), 1u);

    rig.audio.stop("Sound/aRain.wav");
    EXPECT_TRUE(rig.audio.voices.empty());
    EXPECT_EQ(rig.audio.rainName, "");
}

TEST(AudioStop, AllButMusic) {
    AudioRig rig;
    ASSERT_TRUE(rig.opened);
    rig.wav("Sound/a.wav", {1, 1});
    rig.wav("Sound/b.wav", {2, 2});
    rig.wav("Sound/c.wav", {3, 3});
    rig.audio.setMusic("Sound/a.wav");
    rig.audio.setAmbient("Sound/b.wav");
    rig.audio.finishLoads();
    rig.audio.play("Sound/c.wav", 1.0f, 0.0f);
    ASSERT_EQ(rig.audio.voices.size(), 3u);
    rig.audio.stopAllButMusic();
    ASSERT_EQ(rig.audio.voices.size(), 1u);
    EXPECT_EQ(rig.audio.voices[0].channel, Audio::kMusic);
    EXPECT_EQ(rig.audio.ambientName, "");
    EXPECT_EQ(rig.audio.musicName, "Sound/a.wav");
}

// Stopping one sound leaves the other loops alone: a loop another name
// waits for still starts when its decode ends, and keeps its name.
TEST(AudioStop, OtherLoopsKeepTheirWish) {
    AudioRig rig;
    ASSERT_TRUE(rig.opened);
    rig.write("Music/castle.mp3", ovira::test::silentMpeg2Frames(2));
    rig.wav("Sound/aWind.wav", {4, 4, 4, 4});
    rig.audio.setMusic("Music/castle.mp3");
    rig.audio.finishLoads();
    ASSERT_EQ(rig.audio.voices.size(), 1u);

    // The rain's file is a FIFO: the loader waits in its open, and the wind
    // waits behind it.
    const std::filesystem::path slow = rig.root.path() / "Sound" / "aBlock.wav";
    ASSERT_EQ(mkfifo(slow.c_str(), 0600), 0);
    rig.audio.setRain("Sound/aBlock.wav");
    ASSERT_TRUE(someThreadWaitsForAFifoPartner()) << "the loader never opened the file";
    rig.audio.setAmbient("Sound/aWind.wav");

    rig.audio.stop("Music/castle.mp3");
    EXPECT_TRUE(rig.audio.voices.empty());
    EXPECT_EQ(rig.audio.ambientName, "Sound/aWind.wav");

    // An empty rain file lets the loader go on.
    testing::internal::CaptureStderr();
    const int fd = open(slow.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    close(fd);
    rig.audio.finishLoads();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(rig.audio.voices.size(), 1u);
    EXPECT_EQ(rig.audio.voices[0].channel, Audio::kAmbient);
    EXPECT_TRUE(rig.audio.voices[0].loop);
    EXPECT_EQ(rig.audio.ambientName, "Sound/aWind.wav");
}

TEST(AudioLoad, WavIsConvertedToStereoAtTheDeviceRate) {
    AudioRig rig;
    const std::vector<int16_t> stereo = {10, -10, 20, -20, 30, -30};
    rig.wav("Sound/s.wav", stereo);
    const std::vector<int16_t> mono = {7000, -8000, 9000};
    rig.write("Sound/m.wav", ovira::test::wavFile16(mono, 1, ovira::client::kAudioRate));
    rig.write("Sound/half.wav", ovira::test::wavFile16(std::vector<int16_t>(1000, 500), 1, 11025));
    auto s = rig.audio.load("Sound/s.wav");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->samples, stereo);
    // Mono goes to both sides; the converter works in float, so a value may
    // lose its lowest bit.
    auto m = rig.audio.load("Sound/m.wav");
    ASSERT_TRUE(m);
    ASSERT_EQ(m->samples.size(), 6u);
    for (size_t i = 0; i < mono.size(); ++i) {
        EXPECT_NEAR(m->samples[2 * i], mono[i], 1) << i;
        EXPECT_EQ(m->samples[2 * i + 1], m->samples[2 * i]) << i;
    }
    // Half the device rate: twice the frames, stereo.
    auto half = rig.audio.load("Sound/half.wav");
    ASSERT_TRUE(half);
    EXPECT_EQ(half->samples.size(), 2u * 2000);
    EXPECT_EQ(rig.audio.load("Sound/s.wav"), s);  // cached, not decoded again
}

TEST(AudioLoad, WavWriterIsPinned) {
    const std::vector<uint8_t> expected = ovira::test::fromHex(
        "52 49 46 46 28 00 00 00 57 41 56 45 66 6D 74 20 10 00 00 00 01 00 02 00 22 56 00 00 88 58 01 00"
        " 04 00 10 00 64 61 74 61 04 00 00 00 01 00 FF FF");
    EXPECT_EQ(ovira::test::wavFile16({1, -1}, 2, 22050), expected);
}

TEST(AudioLoad, Mp3DecodesToTheExpectedSampleCount) {
    AudioRig rig;
    // 1000 stereo frames of a 441 Hz tone at 22050 Hz.
    std::vector<int16_t> tone;
    for (int i = 0; i < 1000; ++i) {
        const auto v = static_cast<int16_t>(8000.0 * std::sin(i * 2.0 * 3.14159265 / 50.0));
        tone.push_back(v);
        tone.push_back(v);
    }
    const std::vector<uint8_t> mp3 = ovira::test::lameMp3(tone, 2, ovira::client::kAudioRate);
    ASSERT_FALSE(mp3.empty());
    rig.write("Music/tone.mp3", mp3);
    auto pcm = rig.audio.load("Music/tone.mp3");
    ASSERT_TRUE(pcm);
    // The encoder's delay and padding are dropped: exactly what went in.
    EXPECT_EQ(pcm->samples.size(), 2000u);
    int16_t peak = 0;
    for (int16_t v : pcm->samples) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
    EXPECT_GT(peak, 4000);
}

TEST(AudioLoad, HandBuiltSilentFramesDecode) {
    const std::vector<uint8_t> frames = ovira::test::silentMpeg2Frames(3);
    ASSERT_EQ(frames.size(), 3u * 208);
    EXPECT_EQ(ovira::test::toHex(std::vector<uint8_t>(frames.begin(), frames.begin() + 6)), "FF F3 80 00 00 00");
    AudioRig rig;
    rig.write("Music/quiet.MP3", frames);  // the suffix is compared without case
    auto pcm = rig.audio.load("Music/quiet.MP3");
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->samples.size(), 3u * 576 * 2);
    for (int16_t v : pcm->samples) ASSERT_EQ(v, 0);
    // The same frames as one channel (mode bits 11): a mono file plays too,
    // each sample on both sides.
    std::vector<uint8_t> mono = frames;
    for (size_t f = 0; f < 3; ++f) mono[f * 208 + 3] = 0xC0;
    rig.write("Music/mono.mp3", mono);
    auto monoPcm = rig.audio.load("Music/mono.mp3");
    ASSERT_TRUE(monoPcm);
    EXPECT_EQ(monoPcm->samples.size(), 3u * 576 * 2);
}

TEST(AudioLoad, MusicFallsBackToObject3) {
    AudioRig rig;
    rig.write("Object3/Music/Fendra.mp3", ovira::test::silentMpeg2Frames(2));
    EXPECT_TRUE(rig.audio.load("Music/Fendra.mp3"));
    EXPECT_EQ(rig.audio.cache.count("Music/Fendra.mp3"), 1u);
    EXPECT_EQ(rig.audio.cache.count("Object3/Music/Fendra.mp3"), 0u);
}

TEST(AudioLoad, OneLinePerMissingOrUndecodableName) {
    AudioRig rig;
    ASSERT_TRUE(rig.opened);
    rig.write(".mp3", ovira::test::silentMpeg2Frames(2));  // exactly ".mp3" goes the WAV way
    rig.write("Sound/broken.wav", std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 0});
    rig.wav("Sound/empty.wav", {});  // not one sample to play
    const std::string lines = stderrOf([&] {
        for (int i = 0; i < 2; ++i) {
            rig.audio.play("Sound/missing.wav", 1.0f, 0.0f);
            EXPECT_FALSE(rig.audio.load(".mp3"));
            EXPECT_FALSE(rig.audio.load("Sound/broken.wav"));
            EXPECT_FALSE(rig.audio.load("Sound/empty.wav"));
            rig.audio.setMusic(i == 0 ? "Music/none.mp3" : "");
            rig.audio.finishLoads();
        }
    });
    EXPECT_EQ(countOf(lines, "audio: Sound/missing.wav not found or not decodable\n"), 1u);
    EXPECT_EQ(countOf(lines, "audio: .mp3 not found or not decodable\n"), 1u);
    EXPECT_EQ(countOf(lines, "audio: Sound/broken.wav not found or not decodable\n"), 1u);
    EXPECT_EQ(countOf(lines, "audio: Sound/empty.wav not found or not decodable\n"), 1u);
    EXPECT_EQ(countOf(lines, "audio: Music/none.mp3 not found or not decodable\n"), 1u);
    EXPECT_EQ(countOf(lines, "\n"), 5u);
    EXPECT_TRUE(rig.audio.voices.empty());
    ASSERT_EQ(rig.audio.cache.count("Sound/missing.wav"), 1u);
    EXPECT_FALSE(rig.audio.cache["Sound/missing.wav"]);
}

TEST(AudioLoad, DurationLineOnlyWhenAsked) {
    ovira::test::EnvGuard env({"OVIRA_AUDIO_LOG"});
    AudioRig rig;
    rig.wav("Sound/a.wav", std::vector<int16_t>(44100, 0));  // one second
    EXPECT_EQ(stderrOf([&] { rig.audio.load("Sound/a.wav"); }), "");
    ovira::test::EnvGuard::set("OVIRA_AUDIO_LOG", "1");
    rig.wav("Sound/b.wav", std::vector<int16_t>(22050, 0));
    EXPECT_EQ(stderrOf([&] { rig.audio.load("Sound/b.wav"); }), "audio: Sound/b.wav 0.5 s\n");
}

TEST(AudioDevice, TheCallbackMixesWhileOpen) {
    AudioRig rig;
    ASSERT_TRUE(rig.opened);
    rig.wav("Sound/long.wav", std::vector<int16_t>(22050 * 2, 100));
    rig.audio.setAmbient("Sound/long.wav");
    rig.audio.finishLoads();
    SDL_PauseAudioDevice(rig.audio.device, 0);
    // The dummy driver calls back on its own thread at the device's pace.
    uint64_t position = 0;
    for (int i = 0; i < 200 && position == 0; ++i) {
        SDL_Delay(10);
        std::lock_guard<std::mutex> lock(rig.audio.mixerMutex);
        position = rig.audio.voices.empty() ? 0 : rig.audio.voices[0].position;
    }
    EXPECT_GT(position, 0u);
}
