/*
 * Decodes a whole in-memory Ogg Vorbis stream to interleaved 16-bit PCM and serves it as a
 * pull-style stream. LoadFile reads the bytes and passes them to LoadBytes, which drives libogg
 * and libvorbis page by page and fills mpPCM, the rate and the channel count. GetFormat, GetSize,
 * Read and Rewind then work from that result, so a load has to come first. Read and Rewind share
 * mlReadPos, which a new load sets back to 0.
 */
#include "engine/backends/lipsync/OGGLipsyncAudioSource.h"

#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/system/BinaryBuffer.h"

namespace vyke {

namespace {

constexpr long kChunk = 4096;
constexpr int kConversionSamples = 4096;
// The most PCM one file may decode to: about three hours of stereo at 48 kHz.
constexpr uint64_t kMaxPcmBytes = uint64_t(2) << 30;

}  // namespace

cOGGLipsyncAudioSource::cOGGLipsyncAudioSource() : mpPCM(std::make_unique<cBinaryBuffer>()) {}

cOGGLipsyncAudioSource::~cOGGLipsyncAudioSource() = default;

int cOGGLipsyncAudioSource::GetFormat(void* apFormat8Bytes) {
  uint8_t* p = static_cast<uint8_t*>(apFormat8Bytes);
  // Copied bytewise, so the destination needs no alignment; the fields are in the machine's own
  // byte order.
  std::memcpy(p, &mlRate, 4);
  std::memcpy(p + 4, &mlBits, 2);
  std::memcpy(p + 6, &mlChannels, 2);
  return 0;
}

uint32_t cOGGLipsyncAudioSource::GetSize() { return static_cast<uint32_t>(std::min<uint64_t>(mpPCM->GetSize(), 0xFFFFFFFFu)); }

uint32_t cOGGLipsyncAudioSource::Read(void* apDest, uint32_t alBytes) {
  // Compared before subtracting, since the values are unsigned. With 10 bytes left, a request for
  // 16 returns 10 and the next one 0.
  const uint64_t lLeft = mpPCM->GetSize() > mlReadPos ? mpPCM->GetSize() - mlReadPos : 0;
  const uint32_t lCount = static_cast<uint32_t>(std::min<uint64_t>(lLeft, alBytes));
  if (lCount == 0) return 0;
  mpPCM->SetPos(mlReadPos);
  mpPCM->GetData(apDest, lCount);
  mlReadPos += lCount;
  return lCount;
}

int cOGGLipsyncAudioSource::Rewind() {
  mlReadPos = 0;
  return 0;
}

int16_t cOGGLipsyncAudioSource::ToPcm16(float afSample) {
  const float fValue = std::floor(afSample * 32767.0f + 0.5f);
  // The negated test also catches NaN, which would be undefined in the cast below. 1.0 gives
  // floor(32767.5) = 32767 and -1.0 gives floor(-32766.5) = -32767.
  if (!(fValue > -32768.0f)) return -32768;
  if (fValue > 32767.0f) return 32767;
  return static_cast<int16_t>(fValue);
}

bool cOGGLipsyncAudioSource::LoadFile(const tWString& asPath) {
  cBinaryBuffer file;
  if (!file.LoadFromFile(asPath)) return false;
  std::vector<uint8_t> vBytes(file.GetSize());
  if (!vBytes.empty()) {
    file.SetPos(0);
    file.GetData(vBytes.data(), vBytes.size());
  }
  return LoadBytes(vBytes.data(), vBytes.size());
}

bool cOGGLipsyncAudioSource::LoadBytes(const uint8_t* apData, size_t alSize) {
  mpPCM->Clear();
  mlReadPos = 0;
  ogg_sync_state oy;
  ogg_sync_init(&oy);
  size_t lPos = 0;
  // Hands libogg the next chunk and returns its size, 0 once the data is used up: 10000 bytes go
  // in as 4096, 4096, 1808, then 0.
  auto feed = [&]() -> long {
    const long lCount = static_cast<long>(std::min<size_t>(kChunk, alSize - lPos));
    char* pBuffer = ogg_sync_buffer(&oy, kChunk);
    if (lCount > 0) std::memcpy(pBuffer, apData + lPos, static_cast<size_t>(lCount));
    ogg_sync_wrote(&oy, lCount);
    lPos += static_cast<size_t>(lCount);
    return lCount;
  };
  std::vector<int16_t> vConversion(kConversionSamples);
  bool bResult = false;
  // Each pass decodes one logical stream; a chained file comes back here for the next one.
  while (true) {
    ogg_page og;
    const long lBytes = feed();
    if (ogg_sync_pageout(&oy, &og) != 1) {
      // A short chunk is the end of the data; a full one without a page is no Ogg data.
      bResult = lBytes < kChunk;
      break;
    }
    ogg_stream_state os;
    vorbis_info vi;
    vorbis_comment vc;
    ogg_stream_init(&os, ogg_page_serialno(&og));
    vorbis_info_init(&vi);
    vorbis_comment_init(&vc);
    bool bOk = true;
    ogg_packet op;
    if (ogg_stream_pagein(&os, &og) < 0 || ogg_stream_packetout(&os, &op) != 1 ||
        vorbis_synthesis_headerin(&vi, &vc, &op) < 0) {
      bOk = false;
    }
    // The comment and setup headers may share a page or span several, so i counts packets, not
    // pages, and more data is fed only when libogg has no whole page left.
    for (int i = 0; bOk && i < 2;) {
      while (bOk && i < 2) {
        const int lResult = ogg_sync_pageout(&oy, &og);
        if (lResult == 0) break;
        if (lResult == 1) {
          ogg_stream_pagein(&os, &og);
          while (i < 2) {
            const int lPacket = ogg_stream_packetout(&os, &op);
            if (lPacket == 0) break;
            if (lPacket < 0 || vorbis_synthesis_headerin(&vi, &vc, &op) < 0) {
              bOk = false;
              break;
            }
            ++i;
          }
        }
      }
      if (bOk && i < 2 && feed() == 0) bOk = false;
    }
    // Also protects the division by vi.channels below.
    if (bOk && (vi.channels < 1 || vi.rate < 1)) bOk = false;
    vorbis_dsp_state vd;
    vorbis_block vb;
    const bool bDecoder = bOk && vorbis_synthesis_init(&vd, &vi) == 0;
    if (bDecoder) {
      mlRate = static_cast<int32_t>(vi.rate);
      mlBits = 16;
      mlChannels = static_cast<int16_t>(vi.channels);
      vorbis_block_init(&vd, &vb);
      // vConversion holds samples of all channels together, so stereo converts at most 2048 frames
      // at a time.
      const int lFramesPerBlock = kConversionSamples / vi.channels;
      bool bEos = false;
      while (bOk && !bEos) {
        while (bOk && !bEos) {
          const int lResult = ogg_sync_pageout(&oy, &og);
          if (lResult == 0) break;
          // A negative result means bytes were skipped to find the next page; decoding goes on
          // from there.
          if (lResult < 0) continue;
          ogg_stream_pagein(&os, &og);
          while (bOk) {
            const int lPacket = ogg_stream_packetout(&os, &op);
            if (lPacket == 0) break;
            if (lPacket < 0) continue;
            if (vorbis_synthesis(&vb, &op) == 0) vorbis_synthesis_blockin(&vd, &vb);
            float** ppPcm = nullptr;
            int lSamples;
            while ((lSamples = vorbis_synthesis_pcmout(&vd, &ppPcm)) > 0) {
              // Frames beyond lOut stay in the decoder, as vorbis_synthesis_read reports only lOut
              // as used; the loop picks them up next turn.
              const int lOut = std::min(lSamples, lFramesPerBlock);
              for (int c = 0; c < vi.channels; ++c) {
                for (int f = 0; f < lOut; ++f) {
                  vConversion[f * vi.channels + c] = ToPcm16(ppPcm[c][f]);
                }
              }
              const uint64_t lAdd = static_cast<uint64_t>(lOut) * vi.channels * 2;
              if (mpPCM->GetSize() + lAdd > kMaxPcmBytes || !mpPCM->AddData(vConversion.data(), lAdd)) bOk = false;
              vorbis_synthesis_read(&vd, lOut);
              if (!bOk) break;
            }
          }
          // Tested after the page's packets are drained, because the last page still carries
          // audio.
          if (ogg_page_eos(&og)) bEos = true;
        }
        // Data that stops without an end-of-stream page ends the stream normally, and what was
        // decoded counts.
        if (!bEos && feed() == 0) bEos = true;
      }
      vorbis_block_clear(&vb);
      vorbis_dsp_clear(&vd);
    }
    // vorbis_info goes last, since the other Vorbis states refer to it.
    ogg_stream_clear(&os);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (!bDecoder || !bOk) {
      bResult = false;
      break;
    }
  }
  ogg_sync_clear(&oy);
  mlReadPos = 0;
  return bResult;
}

}  // namespace vyke
