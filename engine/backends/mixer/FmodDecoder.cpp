/*
 * Turns a WAV or Ogg Vorbis file held in memory into interleaved float samples with a channel
 * count and rate. DecodeSound picks the decoder from the first four bytes: DecodeWav walks the
 * RIFF chunks itself, while DecodeOgg lets vorbisfile read the memory through the Mem callbacks.
 * Both take 1 to 8 channels, 1000 to 384000 Hz and at most kMaxDecodedSamples samples, counted
 * over all channels. On failure they return false with a reason in asError, and aOut is not to be
 * used, as DecodeOgg fills it while it goes.
 */
#include "engine/backends/mixer/FmodDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace vyke::fmod {

namespace {

// Little-endian on any host. The top byte is widened to unsigned first, since shifting it as an
// int could run into the sign bit.
uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr uint16_t kWavPcm = 1, kWavFloat = 3, kWavExtensible = 0xFFFE;

// A read cursor over borrowed bytes, which must outlive it. mlPos stays at or below mlSize, so the
// subtraction in MemRead cannot wrap.
struct tMemoryFile {
  const uint8_t* mpData;
  size_t mlSize;
  size_t mlPos = 0;
};

size_t MemRead(void* apOut, size_t alSize, size_t alCount, void* apFile) {
  auto* pFile = static_cast<tMemoryFile*>(apFile);
  if (alSize == 0) return 0;
  // Whole items only, as with fread: 10 bytes left and items of 4 give 2 items, and the position
  // moves by 8.
  const size_t lCount = std::min(alCount, (pFile->mlSize - pFile->mlPos) / alSize);
  std::memcpy(apOut, pFile->mpData + pFile->mlPos, lCount * alSize);
  pFile->mlPos += lCount * alSize;
  return lCount;
}

int MemSeek(void* apFile, ogg_int64_t alOffset, int alWhence) {
  auto* pFile = static_cast<tMemoryFile*>(apFile);
  ogg_int64_t lBase = alWhence == SEEK_SET ? 0 : alWhence == SEEK_CUR ? static_cast<ogg_int64_t>(pFile->mlPos)
                                                                       : static_cast<ogg_int64_t>(pFile->mlSize);
  const ogg_int64_t lPos = lBase + alOffset;
  // The position just past the last byte is valid, which vorbisfile needs to find the length. A
  // refused seek leaves the position unchanged.
  if (lPos < 0 || lPos > static_cast<ogg_int64_t>(pFile->mlSize)) return -1;
  pFile->mlPos = static_cast<size_t>(lPos);
  return 0;
}

long MemTell(void* apFile) { return static_cast<long>(static_cast<tMemoryFile*>(apFile)->mlPos); }

}  // namespace

bool DecodeWav(const uint8_t* apData, size_t alSize, tDecodedSound& aOut, std::string& asError) {
  if (alSize < 12 || std::memcmp(apData, "RIFF", 4) != 0 || std::memcmp(apData + 8, "WAVE", 4) != 0) {
    asError = "not a RIFF WAVE file";
    return false;
  }
  size_t lPos = 12;
  bool bFormat = false;
  uint16_t lTag = 0, lChannels = 0, lBits = 0, lBlockAlign = 0;
  uint32_t lRate = 0;
  while (lPos + 8 <= alSize) {
    const uint8_t* pChunk = apData + lPos;
    const uint32_t lChunkSize = Read32(pChunk + 4);
    const size_t lBodyPos = lPos + 8;
    const size_t lLeft = alSize - lBodyPos;
    if (std::memcmp(pChunk, "fmt ", 4) == 0) {
      if (lChunkSize < 16 || lChunkSize > lLeft) {
        asError = "truncated format chunk";
        return false;
      }
      const uint8_t* pFmt = apData + lBodyPos;
      lTag = Read16(pFmt);
      lChannels = Read16(pFmt + 2);
      lRate = Read32(pFmt + 4);
      lBlockAlign = Read16(pFmt + 12);
      lBits = Read16(pFmt + 14);
      if (lTag == kWavExtensible) {
        if (lChunkSize < 40) {
          asError = "truncated extensible format";
          return false;
        }
        // The extensible form keeps the actual format tag in the first two bytes of its sub-format
        // GUID, at offset 24.
        lTag = Read16(pFmt + 24);
      }
      bFormat = true;
    } else if (std::memcmp(pChunk, "data", 4) == 0) {
      if (!bFormat) {
        asError = "data before the format chunk";
        return false;
      }
      if (lChunkSize > lLeft) {
        asError = "truncated data chunk";
        return false;
      }
      const bool bPcm = lTag == kWavPcm && (lBits == 8 || lBits == 16 || lBits == 24 || lBits == 32);
      const bool bFloat = lTag == kWavFloat && (lBits == 32 || lBits == 64);
      if (!bPcm && !bFloat) {
        asError = "unsupported sample format";
        return false;
      }
      const int lBytes = lBits / 8;
      // The block size must match tightly packed samples, 4 bytes for 16-bit stereo. This also
      // makes lBlockAlign nonzero for the remainder below.
      if (lChannels < 1 || lChannels > 8 || lRate < 1000 || lRate > 384000 || lBlockAlign != lChannels * lBytes) {
        asError = "bad format values";
        return false;
      }
      if (lChunkSize % lBlockAlign != 0) {
        asError = "truncated sample frame";
        return false;
      }
      // Counts samples, not frames: one second of stereo at 44100 Hz is 88200.
      const size_t lCount = lChunkSize / lBytes;
      if (lCount == 0 || lCount > kMaxDecodedSamples) {
        asError = lCount == 0 ? "no samples" : "too many samples";
        return false;
      }
      // aOut is first touched here, after all the checks, so a rejected WAV leaves it as it was.
      aOut.mlChannels = lChannels;
      aOut.mlFrequency = static_cast<int>(lRate);
      aOut.mvSamples.resize(lCount);
      const uint8_t* p = apData + lBodyPos;
      for (size_t i = 0; i < lCount; ++i, p += lBytes) {
        float fValue = 0;
        if (bFloat) {
          if (lBytes == 4) {
            std::memcpy(&fValue, p, 4);
          } else {
            double fWide;
            std::memcpy(&fWide, p, 8);
            fValue = static_cast<float>(fWide);
          }
          // Only NaN differs from itself; it becomes silence.
          if (!(fValue == fValue)) fValue = 0;
        } else if (lBytes == 1) {
          // 8-bit WAV samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 about
          // 0.992.
          fValue = (static_cast<int>(p[0]) - 128) / 128.0f;
        } else if (lBytes == 2) {
          fValue = static_cast<int16_t>(Read16(p)) / 32768.0f;
        } else if (lBytes == 3) {
          // The three bytes go into the top of the word so that the shift back down extends the
          // sign: FF FF FF becomes -256, then -1.
          const int32_t lValue = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (uint32_t(p[2]) << 24)) >> 8;
          fValue = lValue / 8388608.0f;
        } else {
          fValue = static_cast<int32_t>(Read32(p)) / 2147483648.0f;
        }
        aOut.mvSamples[i] = fValue;
      }
      return true;
    }
    // Chunks are padded to even sizes.
    const size_t lNext = lBodyPos + static_cast<size_t>(lChunkSize) + (lChunkSize & 1);
    // The first test catches a sum that wrapped where size_t is 32 bits; the second ends the walk
    // when the chunk reaches past the data.
    if (lNext <= lPos || lNext > alSize) break;
    lPos = lNext;
  }
  asError = bFormat ? "no data chunk" : "no format chunk";
  return false;
}

bool DecodeOgg(const uint8_t* apData, size_t alSize, tDecodedSound& aOut, std::string& asError) {
  tMemoryFile file{apData, alSize};
  OggVorbis_File vf;
  // There is no close callback, because the memory belongs to the caller.
  const ov_callbacks callbacks{MemRead, MemSeek, nullptr, MemTell};
  if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) {
    asError = "not an Ogg Vorbis stream";
    return false;
  }
  // From here on failures clear bOk instead of returning, so that ov_clear is reached on each
  // path.
  bool bOk = true;
  const vorbis_info* pInfo = ov_info(&vf, -1);
  if (pInfo == nullptr || pInfo->channels < 1 || pInfo->channels > 8 || pInfo->rate < 1000 || pInfo->rate > 384000) {
    asError = "bad stream format";
    bOk = false;
  }
  const int lChannels = bOk ? pInfo->channels : 0;
  if (bOk) {
    aOut.mlChannels = lChannels;
    aOut.mlFrequency = static_cast<int>(pInfo->rate);
    aOut.mvSamples.clear();
    // Sized once from the stream's own length, so the samples are not moved each time they grow.
    const ogg_int64_t lTotal = ov_pcm_total(&vf, -1);
    // The reservation is only a hint. An unknown or oversized total skips it, and the loop below
    // enforces the limit on what is really decoded.
    if (lTotal > 0 && static_cast<uint64_t>(lTotal) * lChannels <= kMaxDecodedSamples)
      aOut.mvSamples.reserve(static_cast<size_t>(lTotal) * lChannels);
  }
  while (bOk) {
    float** ppPcm = nullptr;
    int lBitstream = 0;
    const long lFrames = ov_read_float(&vf, &ppPcm, 4096, &lBitstream);
    if (lFrames == 0) break;
    // Any negative result, a gap in the data included, rejects the whole sound.
    if (lFrames < 0) {
      asError = "broken Vorbis stream";
      bOk = false;
      break;
    }
    // A chained file can switch format between links, but the interleaving below relies on one
    // channel count throughout.
    const vorbis_info* pLink = ov_info(&vf, lBitstream);
    if (pLink == nullptr || pLink->channels != lChannels) {
      asError = "the channel count changes inside the stream";
      bOk = false;
      break;
    }
    if (aOut.mvSamples.size() + static_cast<size_t>(lFrames) * lChannels > kMaxDecodedSamples) {
      asError = "too many samples";
      bOk = false;
      break;
    }
    const size_t lStart = aOut.mvSamples.size();
    aOut.mvSamples.resize(lStart + static_cast<size_t>(lFrames) * lChannels);
    float* pOut = aOut.mvSamples.data() + lStart;
    for (int c = 0; c < lChannels; ++c) {
      const float* pIn = ppPcm[c];
      for (long f = 0; f < lFrames; ++f) {
        const float fValue = pIn[f];
        // Decoded peaks may pass 1.0 and are kept up to 4. Each channel arrives in its own array:
        // in stereo, frame 3 of channel 1 lands at index 7.
        pOut[f * lChannels + c] = fValue == fValue ? std::clamp(fValue, -4.0f, 4.0f) : 0.0f;
      }
    }
  }
  if (bOk && aOut.mvSamples.empty()) {
    asError = "no samples";
    bOk = false;
  }
  ov_clear(&vf);
  return bOk;
}

// The size is tested first so that the comparison never reads past short data; each decoder then
// checks the rest of its format itself.
bool DecodeSound(const uint8_t* apData, size_t alSize, tDecodedSound& aOut, std::string& asError) {
  if (alSize >= 4 && std::memcmp(apData, "OggS", 4) == 0) return DecodeOgg(apData, alSize, aOut, asError);
  if (alSize >= 4 && std::memcmp(apData, "RIFF", 4) == 0) return DecodeWav(apData, alSize, aOut, asError);
  asError = "neither a WAV nor an OGG file";
  return false;
}

}  // namespace vyke::fmod
