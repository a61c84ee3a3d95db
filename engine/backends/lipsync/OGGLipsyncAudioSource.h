#pragma once

#include <cstdint>
#include <memory>

#include "engine/backends/lipsync/AnnoToolkit.h"

namespace vyke {

class cBinaryBuffer;

// An OGG Vorbis file decoded whole to 16-bit PCM for the lipsync analysis; chained streams
// decode one after another into the same PCM.
class cOGGLipsyncAudioSource : public anno::IAnnoPCMStream {
 public:
  cOGGLipsyncAudioSource();
  ~cOGGLipsyncAudioSource() override;

  // Copies the 8-byte format (int32 rate, int16 bits, int16 channels).
  int GetFormat(void* apFormat8Bytes) override;
  uint32_t GetSize() override;
  uint32_t Read(void* apDest, uint32_t alBytes) override;
  int Rewind() override;

  // False when the file cannot be read or holds no whole Vorbis stream. Data that ends before
  // any page (a short last chunk) is no stream and gives true with no PCM.
  bool LoadFile(const tWString& asPath);
  bool LoadBytes(const uint8_t* apData, size_t alSize);

  // floor(x * 32767 + 0.5), clipped to the 16-bit range.
  static int16_t ToPcm16(float afSample);

  int GetRate() const { return mlRate; }
  int GetChannels() const { return mlChannels; }

 private:
  int32_t mlRate = 0;
  int16_t mlBits = 16;
  int16_t mlChannels = 0;
  std::unique_ptr<cBinaryBuffer> mpPCM;
  uint64_t mlReadPos = 0;
};

}  // namespace vyke
