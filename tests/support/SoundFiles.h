/*
 * Builds interleaved float samples, then encodes such a vector into the bytes of a whole sound
 * file held in memory. Sample c of frame f sits at f * channels + c throughout, so an encoder must
 * be given the channel count its samples were built with. No state is kept between calls.
 */
#pragma once

// Sound files for tests and fuzz seeds: 16-bit or float WAV bytes and OGG Vorbis bytes (through
// the Vorbis encoder) from interleaved float samples, and the sine and constant signals they hold.

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

namespace vyke::test {

// All channels of a frame get the same value: at rate 8 and frequency 2, frames 0 to 3 hold 0,
// afAmplitude, about 0 and -afAmplitude.
inline std::vector<float> SineSamples(int alChannels, int alRate, float afFrequency, float afAmplitude,
                                      int alFrames) {
  std::vector<float> v(static_cast<size_t>(alFrames) * alChannels);
  for (int f = 0; f < alFrames; ++f)
    for (int c = 0; c < alChannels; ++c)
      v[f * alChannels + c] =
          afAmplitude * std::sin(2 * std::numbers::pi_v<float> * afFrequency * static_cast<float>(f) / alRate);
  return v;
}

inline std::vector<float> ConstantSamples(int alChannels, float afValue, int alFrames) {
  return std::vector<float>(static_cast<size_t>(alFrames) * alChannels, afValue);
}

// alBits 16 (PCM) or 32 (float).
inline std::vector<uint8_t> WavBytes(int alChannels, int alRate, const std::vector<float>& avSamples, int alBits = 16) {
  std::vector<uint8_t> v;
  // Shifting the bytes out low first gives WAV's little-endian order whatever the host's own order
  // is.
  auto put32 = [&](uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
  };
  auto put16 = [&](uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
  };
  const uint32_t lBytes = static_cast<uint32_t>(avSamples.size()) * (alBits / 8);
  v.insert(v.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header make 36.
  put32(36 + lBytes);
  v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(16);
  put16(alBits == 32 ? 3 : 1);
  put16(static_cast<uint16_t>(alChannels));
  put32(static_cast<uint32_t>(alRate));
  put32(static_cast<uint32_t>(alRate * alChannels * (alBits / 8)));
  put16(static_cast<uint16_t>(alChannels * (alBits / 8)));
  put16(static_cast<uint16_t>(alBits));
  v.insert(v.end(), {'d', 'a', 't', 'a'});
  put32(lBytes);
  for (float f : avSamples) {
    if (alBits == 32) {
      uint32_t x;
      std::memcpy(&x, &f, 4);
      put32(x);
    } else {
      // Without the clamp, a sample beyond full scale would wrap in the 16-bit cast; 1 becomes
      // 32767 and -1 becomes -32767.
      const float fClamped = f < -1 ? -1 : (f > 1 ? 1 : f);
      put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(fClamped * 32767))));
    }
  }
  return v;
}

// Returns no bytes when the encoder refuses the channel count or rate.
inline std::vector<uint8_t> OggBytes(int alChannels, int alRate, const std::vector<float>& avSamples) {
  std::vector<uint8_t> vOut;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, alChannels, alRate, 0.6f) != 0) {
    vorbis_info_clear(&vi);
    return vOut;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  ogg_page og;
  // A page points into the stream's own memory, so its bytes are copied out before the next stream
  // call.
  auto putPage = [&]() {
    vOut.insert(vOut.end(), og.header, og.header + og.header_len);
    vOut.insert(vOut.end(), og.body, og.body + og.body_len);
  };
  while (ogg_stream_flush(&os, &og) != 0) putPage();
  const int lFrames = static_cast<int>(avSamples.size()) / alChannels;
  // The equality allows one last pass with no frames: 1500 frames go in as 1024, 476 and 0.
  for (int lDone = 0; lDone <= lFrames;) {
    const int lCount = std::min(1024, lFrames - lDone);
    if (lCount > 0) {
      float** ppBuffer = vorbis_analysis_buffer(&vd, lCount);
      for (int f = 0; f < lCount; ++f)
        for (int c = 0; c < alChannels; ++c) ppBuffer[c][f] = avSamples[(lDone + f) * alChannels + c];
    }
    // A count of 0 tells the encoder that the stream ends, which lets it release the last blocks.
    vorbis_analysis_wrote(&vd, lCount);
    lDone += lCount;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) putPage();
      }
    }
    // lDone no longer grows here, so the loop condition alone would never end it.
    if (lCount == 0) break;
  }
  while (ogg_stream_flush(&os, &og) != 0) putPage();
  ogg_stream_clear(&os);
  // The block and the encoder state go before the info they were set up from.
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return vOut;
}

}  // namespace vyke::test
