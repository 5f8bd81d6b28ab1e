// Sound files for the audio tests: a 16-bit PCM WAV writer, MP3 made at
// test time with the LAME encoder, and silent MPEG-2 Layer III frames put
// together byte by byte.
#pragma once

#include <cstdint>
#include <vector>

namespace ovira::test {

// A RIFF/WAVE file of 16-bit little-endian PCM; samples are interleaved
// when channels is 2.
std::vector<uint8_t> wavFile16(const std::vector<int16_t>& samples, int channels, int rate);

// The samples encoded as MP3 by LAME (constant 64 kbit/s, with the encoder's
// information frame); empty when the encoder fails.
std::vector<uint8_t> lameMp3(const std::vector<int16_t>& interleaved, int channels, int rate);

// count frames of MPEG-2 Layer III at 22050 Hz, 64 kbit/s, stereo, whose
// side information is all zero: each decodes to 576 silent stereo frames.
std::vector<uint8_t> silentMpeg2Frames(int count);

}  // namespace ovira::test
