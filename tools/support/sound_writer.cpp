/*
 * Produces audio files as byte vectors in three separate ways: a WAV header followed by the
 * samples, an MP3 stream from the LAME encoder, and repeated fixed MPEG frames that need no
 * encoder.
 */
#include "support/sound_writer.h"

#include <lame/lame.h>

#include "support/bytes.h"

namespace ovira::test {

std::vector<uint8_t> wavFile16(const std::vector<int16_t>& samples, int channels, int rate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const uint32_t blockAlign = static_cast<uint32_t>(channels * 2);
    Bytes b;
    // The RIFF size leaves out its own first eight bytes: 4 for WAVE, 24 for the format chunk and
    // 8 for the data chunk's header make 36. 100 samples give 200 data bytes, a RIFF size of 236
    // and a file of 244 bytes.
    b.raw("RIFF").u32(36 + dataBytes).raw("WAVE");
    b.raw("fmt ").u32(16).u16(1).u16(channels).u32(rate).u32(rate * blockAlign).u16(blockAlign).u16(16);
    b.raw("data").u32(dataBytes);
    for (int16_t s : samples) b.u16(static_cast<uint16_t>(s));
    return b.data();
}

std::vector<uint8_t> lameMp3(const std::vector<int16_t>& interleaved, int channels, int rate) {
    lame_global_flags* lame = lame_init();
    if (!lame) return {};
    lame_set_num_channels(lame, channels);
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_mode(lame, channels == 1 ? MONO : STEREO);
    lame_set_brate(lame, 64);
    lame_set_quality(lame, 7);
    // Makes LAME reserve a frame at the start of the stream, which the information frame
    // overwrites at the end.
    lame_set_bWriteVbrTag(lame, 1);
    std::vector<uint8_t> out;
    // Applies the settings above, so it has to follow them and come before any encoding.
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return out;
    }
    // Samples per channel: 1000 interleaved stereo values are 500 frames.
    const int frames = static_cast<int>(interleaved.size()) / channels;
    // LAME's worst case is 1.25 times the samples plus 7200 bytes; the rest is extra room, as the
    // flush and the information frame reuse this buffer.
    std::vector<uint8_t> buffer(static_cast<size_t>(frames) * 5 / 4 + 7200 + 16384);
    int n = channels == 1
                ? lame_encode_buffer(lame, const_cast<short*>(interleaved.data()), nullptr, frames, buffer.data(),
                                     static_cast<int>(buffer.size()))
                : lame_encode_buffer_interleaved(lame, const_cast<short*>(interleaved.data()), frames,
                                                 buffer.data(), static_cast<int>(buffer.size()));
    // A negative result is an error code, not a length, so nothing is appended.
    if (n >= 0) out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    n = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    if (n >= 0) out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    // The information frame (encoder delay and padding) goes back at the start.
    const size_t tagSize = lame_get_lametag_frame(lame, buffer.data(), buffer.size());
    // Overwritten in place rather than inserted, since the reserved frame is already in the
    // stream.
    if (tagSize > 0 && tagSize <= out.size()) std::copy(buffer.begin(), buffer.begin() + tagSize, out.begin());
    lame_close(lame);
    return out;
}

std::vector<uint8_t> silentMpeg2Frames(int count) {
    // FF F3: sync, MPEG-2, Layer III, no CRC. 80: 64 kbit/s, 22050 Hz, no
    // padding. 00: stereo. A frame is 72 x 64000 / 22050 = 208 bytes; the 17
    // bytes of side information and the rest are zero.
    Bytes b;
    for (int i = 0; i < count; ++i) b.hex("FF F3 80 00").zeros(208 - 4);
    return b.data();
}

}  // namespace ovira::test
