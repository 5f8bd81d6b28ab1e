/*
 * Plays sounds through one SDL device by summing voices in a callback on SDL's audio thread.
 * Effects are fetched and added as one-shot voices; a loop that is not cached leaves a wish on its
 * channel and its name in the loader's queue, and the caller goes on at once. Voices and wishes
 * are shared under mixerMutex, the cache and the queue under cacheMutex. The device must be open
 * before music, ambient or rain is named, because names given earlier are ignored and not
 * remembered.
 */
#include "audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace ovira::client {

namespace {

constexpr uint16_t kDeviceBufferFrames = 1024;
constexpr float kSilentVolume = 0.01f;
constexpr int kSilentMillibels = -10000;
constexpr int kTopLevel = 9;

}  // namespace

// Level 5 gives -2000 x log10(10/5), cut to -602, which millibelsToGain turns into about 0.5, the
// starting value of effectGain. Levels above 9 count as 9, or -91 and a gain of about 0.9, so full
// gain is never reached.
int volumeToMillibels(int level) {
    if (level <= 0) return kSilentMillibels;
    return static_cast<int>(-2000.0 * std::log10(10.0 / std::min(level, kTopLevel)));
}

float millibelsToGain(int millibels) {
    // The floor gives exact silence, where the formula would still leave 0.00001. Positive values
    // are held at 0, so the gain never exceeds 1.
    if (millibels <= kSilentMillibels) return 0.0f;
    return static_cast<float>(std::pow(10.0, std::min(millibels, 0) / 2000.0));
}

Audio::Audio() = default;

Audio::~Audio() {
    // The loader first: a decode it is in the middle of uses SDL's audio
    // conversion and hands its voice to the mixer, so the device and the
    // subsystem stay until it has stopped.
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        loaderStop = true;
        loadQueue.clear();
    }
    loaderWake.notify_all();
    // The join happens with cacheMutex released, because the loader needs that mutex to store what
    // it has decoded.
    if (loader.joinable()) loader.join();
    if (device != 0) {
        // After this returns the callback no longer runs.
        SDL_CloseAudioDevice(device);
        device = 0;
    }
    if (subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::lock_guard<std::mutex> lock(mixerMutex);
    voices.clear();
}

bool Audio::open(const gfx::Assets* roots, std::string* error) {
    // The roots are replaced even when the device is already open; a repeated call then succeeds
    // without opening a second one.
    dataRoots = roots;
    if (device != 0) return true;
    if (!subsystemStarted) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (error) *error = SDL_GetError();
            return false;
        }
        // Set before the device is tried, so a later open after a failed device does not start the
        // subsystem twice.
        subsystemStarted = true;  // SDL counts these; the destructor gives it back
    }
    SDL_AudioSpec desired{};
    desired.freq = kAudioRate;
    desired.format = AUDIO_S16LSB;
    desired.channels = kAudioChannels;
    desired.samples = kDeviceBufferFrames;
    desired.callback = &Audio::audioCallback;
    desired.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware uses, so the
    // mixer always writes this one format.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, 0);
    if (id == 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    device = id;
    // SDL opens a device paused; from here on the callback runs on its own thread, and voices may
    // be touched only under mixerMutex.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void Audio::play(const std::string& name, float volume, float pan) {
    if (device == 0 || name.empty() || volume <= kSilentVolume) return;
    // Fetched before the mixer lock is taken: a first use may decode, and the audio thread would
    // have to wait for that lock.
    std::shared_ptr<const Pcm> sound = load(name);
    if (!sound) return;
    std::lock_guard<std::mutex> lock(mixerMutex);
    // An effect still playing is neither restarted nor doubled.
    for (const Voice& v : voices) {
        if (v.channel == kEffect && v.sound == sound) return;
    }
    Voice v;
    v.sound = std::move(sound);
    v.volume = volume;
    // Panning only lowers the far side: 0.5 gives left 0.5 and right 1, since 1.5 is capped, and
    // -1 gives left 1 and right 0.
    v.leftGain = std::min(1.0f - pan, 1.0f);
    v.rightGain = std::min(1.0f + pan, 1.0f);
    v.loop = false;
    v.channel = kEffect;
    voices.push_back(std::move(v));
}

void Audio::setMusic(const std::string& name) {
    if (device == 0 || name == musicName) return;
    musicName = name;
    setLoop(kMusic, name, 1.0f);
}

void Audio::setAmbient(const std::string& name) {
    if (device == 0 || name == ambientName) return;
    ambientName = name;
    setLoop(kAmbient, name, 1.0f);
}

void Audio::setRain(const std::string& name) {
    if (device == 0 || name == rainName) return;
    rainName = name;
    setLoop(kRain, name, 1.0f);
}

// Takes no lock itself, as appendLoopVoice does not either: the caller must hold mixerMutex.
void Audio::removeVoicesIf(int channel) {
    std::erase_if(voices, [channel](const Voice& v) { return v.channel == channel; });
}

void Audio::appendLoopVoice(int channel, std::shared_ptr<const Pcm> sound, float volume) {
    Voice v;
    v.sound = std::move(sound);
    v.volume = volume;
    v.loop = true;
    v.channel = channel;
    voices.push_back(std::move(v));
}

void Audio::setLoop(int channel, const std::string& name, float volume) {
    // Effects have no wish to wait on, and the channel indexes the four wishes below.
    if (channel < kMusic || channel > kRain) return;
    bool wake = false;
    {
        // Held until the wish is stored, so the loader cannot add the sound to the cache between
        // the lookup and the wish; the loop would then wait for a decode already over.
        std::lock_guard<std::mutex> cacheLock(cacheMutex);
        std::shared_ptr<const Pcm> sound;
        bool deferred = false;
        if (!name.empty()) {
            auto it = cache.find(name);
            if (it != cache.end()) {
                // An empty pointer here marks a name that failed before: the channel falls silent
                // and no new decode is queued.
                sound = it->second;
            } else {
                deferred = true;
                // The set refuses a name already queued or being decoded, so two channels wanting
                // one sound share a single decode.
                if (loading.insert(name).second) {
                    loadQueue.push_back(name);
                    wake = true;
                }
            }
        }
        std::lock_guard<std::mutex> mixLock(mixerMutex);
        removeVoicesIf(channel);
        // Written in every case, so an empty or cached name also cancels what the channel was
        // waiting for.
        wishes[channel] = LoopWish{name, volume, deferred};
        if (sound) appendLoopVoice(channel, std::move(sound), volume);
    }
    if (wake) {
        if (!loader.joinable()) loader = std::thread(&Audio::loaderMain, this);
        loaderWake.notify_one();
    }
}

void Audio::stop(const std::string& name) {
    std::lock_guard<std::mutex> cacheLock(cacheMutex);
    auto it = cache.find(name);
    const bool cached = it != cache.end() && it->second;
    // A loop still waiting for the loader counts as playing: it is called off.
    const bool pending = loading.count(name) != 0;
    if (!cached && !pending) return;
    {
        std::lock_guard<std::mutex> mixLock(mixerMutex);
        if (cached) {
            const Pcm* sound = it->second.get();
            std::erase_if(voices, [sound](const Voice& v) { return v.sound.get() == sound; });
        }
        for (LoopWish& w : wishes) {
            if (w.waiting && w.name == name) w.waiting = false;
        }
    }
    // The setters return early on an unchanged name; forgetting it lets the same loop be started
    // again.
    if (ambientName == name) ambientName.clear();
    if (rainName == name) rainName.clear();
}

void Audio::stopAllButMusic() {
    {
        std::lock_guard<std::mutex> lock(mixerMutex);
        std::erase_if(voices, [](const Voice& v) { return v.channel != kMusic; });
        wishes[kAmbient].waiting = false;
        wishes[kRain].waiting = false;
    }
    ambientName.clear();
    rainName.clear();
}

void Audio::setVolumeLevel(int level) {
    volumeLevel = level;
    effectGain.exchange(millibelsToGain(volumeToMillibels(level)));
}

void Audio::audioCallback(void* user, uint8_t* stream, int byteCount) {
    // One frame is two 16-bit values, or 4 bytes, so 4096 bytes make 1024 frames.
    static_cast<Audio*>(user)->mix(reinterpret_cast<int16_t*>(stream), byteCount / 4);
}

void Audio::mix(int16_t* out, int frames) {
    if (frames <= 0) return;
    const size_t n = static_cast<size_t>(frames) * 2;
    std::vector<float> sum(n, 0.0f);
    {
        std::lock_guard<std::mutex> lock(mixerMutex);
        const float effects = effectGain.load();
        for (Voice& v : voices) {
            const float channelGain = v.channel == kMusic ? musicGain : effects;
            const float gains[2] = {channelGain * v.volume * v.leftGain, channelGain * v.volume * v.rightGain};
            const std::vector<int16_t>& samples = v.sound->samples;
            const uint64_t count = samples.size();
            for (size_t i = 0; i < n; ++i) {
                if (v.position >= count) {
                    if (!v.loop) break;
                    v.position = 0;  // the loop goes on in the same buffer, without a gap
                }
                // The parity of the output index picks the side, which matches the sound's own
                // left and right as long as its sample count is even.
                sum[i] += static_cast<float>(samples[v.position]) * gains[i & 1];
                ++v.position;
            }
        }
        // Dropping finished effects lets play start them again. A loop that ended exactly with the
        // buffer stays and wraps on the next call.
        std::erase_if(voices, [](const Voice& v) { return !v.loop && v.position >= v.sound->samples.size(); });
    }
    for (size_t i = 0; i < n; ++i) {
        // Two voices at 30000 sum to 60000 and are held at 32767; converting a float outside the
        // 16-bit range would be undefined.
        const float limited = std::clamp(sum[i], -32768.0f, 32767.0f);
        out[i] = static_cast<int16_t>(limited);  // truncated toward zero
    }
}

}  // namespace ovira::client
