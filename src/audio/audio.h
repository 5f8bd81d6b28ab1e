// The audio device and its software mixer: one SDL playback device at 22050
// Hz, 16-bit stereo, mixing one-shot effects and three named loops (music,
// ambient, rain) on SDL's audio thread, with a cache of sounds decoded once a
// run and converted at load to the device format. Loops load on a worker
// thread, so a large music file is never decoded on the main thread in the
// middle of a frame; nothing is ever decoded with the mixer mutex held.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace ovira::gfx {
class Assets;
}

namespace ovira::client {

// The device format, which every decoded sound is converted to.
inline constexpr int kAudioRate = 22050;
inline constexpr int kAudioChannels = 2;

// The volume curve of the effects, ambient and rain: level 0..9 to
// millibels, and millibels to a linear gain.
int volumeToMillibels(int level);
float millibelsToGain(int millibels);

// Decoded samples as a decoder hands them over: SDL's format number (an
// SDL_AudioFormat), channel count and rate.
struct SampleFormat {
    uint16_t sdlFormat = 0;
    int channels = 0;
    int rate = 0;
};

class Audio {
public:
    enum Channel { kEffect = 0, kMusic = 1, kAmbient = 2, kRain = 3 };

    // One decoded sound: interleaved stereo (left, right) at 22050 frames a
    // second; never changed after loading.
    struct Pcm {
        std::vector<int16_t> samples;
    };

    // One playing sound.
    struct Voice {
        std::shared_ptr<const Pcm> sound;
        uint64_t position = 0;  // next value of the interleaved samples
        float volume = 1.0f;
        float leftGain = 1.0f;   // for the even (left) output values
        float rightGain = 1.0f;  // for the odd (right) output values
        bool loop = false;
        int channel = kEffect;
    };

    Audio();
    // Closes the device before anything else, so no callback runs during
    // teardown; waits for the loader thread.
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Stores the data roots, then opens and starts the default playback
    // device. False with SDL's error text when that fails; the object stays
    // usable without a device and every playing operation then does nothing.
    bool open(const gfx::Assets* dataRoots, std::string* error = nullptr);
    bool isOpen() const { return device != 0; }

    // A one-shot effect; pan -1 full left, 0 centre, 1 full right. Nothing
    // for an empty name, a volume of 0.01 or less, without a device, or
    // while the same sound already plays as an effect.
    void play(const std::string& name, float volume, float pan);
    // The three loops: each restarts only when its name changes; the empty
    // name silences the channel.
    void setMusic(const std::string& name);
    void setAmbient(const std::string& name);
    void setRain(const std::string& name);
    // Replaces what the channel plays by a loop of the sound (none for the
    // empty name). A sound not decoded yet starts once the loader has it,
    // unless the channel was given something else meanwhile.
    void setLoop(int channel, const std::string& name, float volume);
    // Every voice that plays this sound; the ambient and rain names are
    // forgotten when they are this name, the music name never is.
    void stop(const std::string& name);
    void stopAllButMusic();
    // Effects, ambient and rain follow the level; music keeps its gain.
    void setVolumeLevel(int level);

    // The cached sound, decoding it on first use; empty when it is missing,
    // cannot be decoded, or is being decoded by the loader right now.
    std::shared_ptr<const Pcm> load(const std::string& name);
    // Converts decoded sample bytes to the device format into target.
    static bool convert(const uint8_t* bytes, uint32_t length, const SampleFormat& source, Pcm& target);
    // Waits until the loader has nothing left to decode (tests, shut-down).
    void finishLoads();

    // SDL's callback: byte count / 4 stereo frames of 16-bit output.
    static void audioCallback(void* user, uint8_t* stream, int byteCount);
    // Fills frames x 2 output values with the sum of the voices.
    void mix(int16_t* out, int frames);

    const gfx::Assets* dataRoots = nullptr;  // not owned
    uint32_t device = 0;                     // SDL device id; 0 while none is open
    std::mutex mixerMutex;                   // guards voices (and the loop wishes)
    std::vector<Voice> voices;               // in start order
    // Sound name (exact) to its decoded sound; an empty pointer records a
    // name that failed. Written by the main thread and the loader under
    // cacheMutex.
    std::map<std::string, std::shared_ptr<const Pcm>> cache;
    std::string musicName, ambientName, rainName;
    int volumeLevel = 5;
    std::atomic<float> effectGain{0.5f};
    const float musicGain = 0.55f;

private:
    // What a loop channel waits for while its sound is being decoded.
    struct LoopWish {
        std::string name;
        float volume = 1.0f;
        bool waiting = false;
    };

    // Reads and decodes a sound with no lock held; prints the failure line
    // or, with OVIRA_AUDIO_LOG, the duration.
    std::shared_ptr<const Pcm> decode(const std::string& name) const;
    void appendLoopVoice(int channel, std::shared_ptr<const Pcm> sound, float volume);
    void removeVoicesIf(int channel);
    void loaderMain();

    // Lock order: cacheMutex before mixerMutex, never the other way.
    std::mutex cacheMutex;
    std::condition_variable loaderWake;
    // Signalled as each name is decoded: an idle loader, or a name a load waits for.
    std::condition_variable loaderIdle;
    std::deque<std::string> loadQueue;  // names waiting for the loader
    std::set<std::string> loading;      // queued or being decoded
    bool loaderStop = false;
    bool subsystemStarted = false;  // this object's start of SDL's audio
    std::thread loader;
    LoopWish wishes[4];
};

}  // namespace ovira::client
