// Sound loading: the data roots' bytes, MP3 through libmpg123 and WAV
// through SDL, one conversion to the device format, the cache, and the
// loader thread that decodes loops away from the main thread.
#include <SDL.h>
#include <mpg123.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "audio/audio.h"
#include "data/data_roots.h"
#include "data/text.h"

namespace ovira::client {

namespace {

constexpr std::string_view kMusicFolder = "Music/";
constexpr std::string_view kMusicFallbackFolder = "Object3/";
constexpr std::string_view kMp3Suffix = ".mp3";
// Divides a count of sample values, across the channels together, for the length that decode logs:
// 88200 values print as 2.0 s.
constexpr double kValuesPerSecond = 44100.0;
constexpr size_t kMp3ReadChunk = 64 * 1024;

bool isMp3Name(const std::string& name) {
    const std::string lower = toLower(name);
    // The strict comparison means a name that is nothing but ".mp3" goes to the WAV decoder.
    return lower.size() > kMp3Suffix.size() && lower.ends_with(kMp3Suffix);
}

// Sixteen-bit signed output at whatever rate and channel count the file
// has; SDL converts the rest.
bool decodeMp3(const std::vector<uint8_t>& bytes, Audio::Pcm& pcm) {
    // decode runs on the loader thread and on whichever thread calls load, so two first decodes
    // can meet here; call_once lets one initialise while the other waits.
    static std::once_flag initOnce;
    std::call_once(initOnce, [] { mpg123_init(); });
    int err = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &err);
    if (!handle) return false;
    // Frees the handle on every return below, the early failures included.
    struct Closer {
        mpg123_handle* h;
        ~Closer() {
            mpg123_close(h);
            mpg123_delete(h);
        }
    } closer{handle};
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clears the accepted output formats so that the loop can allow signed 16-bit alone, at each
    // rate the library knows. The AUDIO_S16SYS given to convert relies on this.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(handle) != MPG123_OK) return false;
    // The whole file goes in at once. When it is used up, mpg123_read asks for more input, and the
    // loop takes that as the end.
    if (mpg123_feed(handle, bytes.data(), bytes.size()) != MPG123_OK) return false;

    std::vector<uint8_t> decoded;
    std::vector<uint8_t> chunk(kMp3ReadChunk);
    // Rate and channels stay 0 until the stream announces its format; the channel check after the
    // loop rejects one that never did.
    SampleFormat format{AUDIO_S16SYS, 0, 0};
    for (;;) {
        size_t done = 0;
        const int ret = mpg123_read(handle, chunk.data(), chunk.size(), &done);
        if (ret == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(handle, &rate, &channels, &encoding);
            format.rate = static_cast<int>(rate);
            format.channels = channels;
        }
        // Appended before the result is tested, so bytes delivered together with the final status
        // are kept.
        decoded.insert(decoded.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(done));
        if (ret != MPG123_OK && ret != MPG123_NEW_FORMAT) break;  // the end, or a broken stream
    }
    // A stream that breaks after some audio still yields what was decoded up to there.
    if (format.channels < 1 || decoded.empty()) return false;
    return Audio::convert(decoded.data(), static_cast<uint32_t>(decoded.size()), format, pcm);
}

bool decodeWav(const std::vector<uint8_t>& bytes, Audio::Pcm& pcm) {
    // SDL reads straight from bytes without copying, so the vector must outlive the stream.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) return false;
    SDL_AudioSpec spec{};
    uint8_t* buffer = nullptr;
    uint32_t length = 0;
    // The 1 makes SDL close the stream, on failure too.
    if (!SDL_LoadWAV_RW(stream, 1, &spec, &buffer, &length)) return false;
    const bool ok = Audio::convert(buffer, length, SampleFormat{spec.format, spec.channels, spec.freq}, pcm);
    SDL_FreeWAV(buffer);
    return ok;
}

}  // namespace

// SDL converts in place and the data may grow on the way, so the work buffer holds length times
// len_mult bytes: 1000 bytes with a len_mult of 4 need 4000. target is written only on success.
bool Audio::convert(const uint8_t* bytes, uint32_t length, const SampleFormat& source, Pcm& target) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, source.sdlFormat, static_cast<uint8_t>(source.channels), source.rate,
                          AUDIO_S16LSB, kAudioChannels, kAudioRate) < 0)
        return false;
    const size_t workLength = size_t(length) * size_t(std::max(cvt.len_mult, 1));
    std::vector<uint8_t> work(workLength, 0);
    if (length > 0) std::memcpy(work.data(), bytes, length);
    cvt.len = static_cast<int>(length);
    cvt.buf = work.data();
    size_t resultLength = length;
    // Without a needed conversion the source bytes pass through unchanged and resultLength stays
    // the source length.
    if (cvt.needed) {
        if (SDL_ConvertAudio(&cvt) < 0) return false;
        resultLength = static_cast<size_t>(cvt.len_cvt);
    }
    target.samples.resize(resultLength / 2);  // an odd last byte is dropped
    if (!target.samples.empty()) std::memcpy(target.samples.data(), work.data(), target.samples.size() * 2);
    return true;
}

// Takes no lock itself; load and loaderMain both call it with cacheMutex released, so a long
// decode holds up no one else. Returns null on any failure.
std::shared_ptr<const Audio::Pcm> Audio::decode(const std::string& name) const {
    std::vector<uint8_t> bytes;
    bool found = dataRoots && dataRoots->readFile(name, bytes);
    // The fallback keeps the whole name: "Music/Pub.mp3" is looked up as "Object3/Music/Pub.mp3".
    if (!found && dataRoots && name.starts_with(kMusicFolder))
        found = dataRoots->readFile(std::string(kMusicFallbackFolder) + name, bytes);
    auto pcm = std::make_shared<Pcm>();
    bool ok = found && !bytes.empty();
    if (ok) ok = isMp3Name(name) ? decodeMp3(bytes, *pcm) : decodeWav(bytes, *pcm);
    // A sound without a single sample cannot be played (nor looped).
    if (ok) ok = !pcm->samples.empty();
    if (!ok) {
        std::fprintf(stderr, "audio: %s not found or not decodable\n", name.c_str());
        return nullptr;
    }
    if (std::getenv("OVIRA_AUDIO_LOG"))
        std::fprintf(stderr, "audio: %s %.1f s\n", name.c_str(), double(pcm->samples.size()) / kValuesPerSecond);
    return pcm;
}

std::shared_ptr<const Audio::Pcm> Audio::load(const std::string& name) {
    {
        std::unique_lock<std::mutex> lock(cacheMutex);
        // The loader has it in hand (queued or decoding): its result comes no
        // later than one of our own would, and the sound is decoded once.
        loaderIdle.wait(lock, [&] { return !loading.count(name) || loaderStop; });
        auto it = cache.find(name);
        // A stored null is a hit too: a sound that failed once is not tried again while its entry
        // stays.
        if (it != cache.end()) return it->second;
    }
    std::shared_ptr<const Pcm> sound = decode(name);
    std::lock_guard<std::mutex> lock(cacheMutex);
    cache[name] = sound;
    return sound;
}

// Waits on loading rather than loadQueue, because a name leaves the queue before its decoding
// starts.
void Audio::finishLoads() {
    std::unique_lock<std::mutex> lock(cacheMutex);
    loaderIdle.wait(lock, [this] { return loading.empty() || loaderStop; });
}

void Audio::loaderMain() {
    std::unique_lock<std::mutex> lock(cacheMutex);
    for (;;) {
        loaderWake.wait(lock, [this] { return loaderStop || !loadQueue.empty(); });
        // Stopping wins over queued names, which stay undecoded.
        if (loaderStop) break;
        const std::string name = loadQueue.front();
        loadQueue.pop_front();
        lock.unlock();
        std::shared_ptr<const Pcm> sound = decode(name);
        lock.lock();
        cache[name] = sound;
        // The name leaves loading under the same lock that filled the cache, so load finds it in
        // one or the other.
        loading.erase(name);
        {
            // Taken while cacheMutex is held. Code that needs both must lock in this order, or the
            // two threads can deadlock.
            std::lock_guard<std::mutex> mixLock(mixerMutex);
            for (int channel = kMusic; channel <= kRain; ++channel) {
                LoopWish& wish = wishes[channel];
                // The wish may have changed during the decode, so only channels still waiting for
                // this name are served. After a failed decode the wish is cleared without a voice.
                if (!wish.waiting || wish.name != name) continue;
                wish.waiting = false;
                if (sound) appendLoopVoice(channel, sound, wish.volume);
            }
        }
        // Wakes a load waiting for this name, and the wait for an idle loader.
        loaderIdle.notify_all();
    }
    // Releases load and finishLoads, whose waits also end on loaderStop.
    loaderIdle.notify_all();
}

}  // namespace ovira::client
