#pragma once

// The decoders of the sound library: a WAV or OGG (Vorbis) file in memory to float samples.
// Plain functions of bytes, so they are fuzzed without a mixer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vyke::fmod {

struct tDecodedSound {
  int mlChannels = 0;
  int mlFrequency = 0;
  // Interleaved, full scale at 1.
  std::vector<float> mvSamples;
};

// The most samples (all channels) one sound may decode to: about 25 minutes of stereo at 48 kHz.
constexpr size_t kMaxDecodedSamples = size_t(1) << 27;

// False with the reason in asError when the bytes are neither a whole WAV nor a whole OGG Vorbis
// file (truncated data, bad headers, a broken stream).
bool DecodeSound(const uint8_t* apData, size_t alSize, tDecodedSound& aOut, std::string& asError);
bool DecodeWav(const uint8_t* apData, size_t alSize, tDecodedSound& aOut, std::string& asError);
bool DecodeOgg(const uint8_t* apData, size_t alSize, tDecodedSound& aOut, std::string& asError);

}  // namespace vyke::fmod
