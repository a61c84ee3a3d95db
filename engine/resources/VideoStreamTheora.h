#pragma once

// cVideoStreamTheora: a Theora video in an Ogg file, decoded on demand while the play time runs
// ahead of the last decoded frame; rewinding reopens the file. Sound is not played.
// cVideoStreamTheora_Loader: makes the streams and owns the colour tables they all share.
// The codec libraries stay inside the .cpp.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/resources/VideoLoaderHandler.h"
#include "engine/resources/VideoStream.h"

namespace vyke {

class cVideoStreamTheora_Loader;

class cVideoStreamTheora : public iVideoStream {
 public:
  cVideoStreamTheora(const tString& asName, cVideoStreamTheora_Loader* apLoader);
  ~cVideoStreamTheora() override;

  // False (logged) when the file can't be opened, holds no Theora stream or broken headers.
  bool LoadFromFile(const tWString& asFilePath);

  void Update(float afTimeStep) override;
  void Play() override;
  void Stop() override;
  void SetPaused(bool abX) override { mbPaused = abX; }
  bool IsPaused() override { return mbPaused; }
  void SetLoop(bool abX) override { mbLooping = abX; }
  bool IsLooping() override { return mbLooping; }
  void CopyToTexture(iTexture* apTexture) override;

  bool IsPlaying() const { return mbPlaying; }
  float GetTime() const { return mfTime; }
  double GetFrameTime() const { return mfFrameTime; }
  bool IsFrameReady() const { return mbFrameReady; }
  // The RGB bytes of the last converted frame, width × height × 3.
  const std::vector<unsigned char>& GetFrameBuffer() const { return mvFrameBuffer; }

 private:
  struct tCodecState;

  int BufferData();
  bool ReadHeaders();
  bool InitDecoder();
  void Rewind();
  bool DecodeFrameToRGB();
  void CloseFile();

  cVideoStreamTheora_Loader* mpLoader;
  FILE* mpFile = nullptr;
  tWString msFilePath;
  bool mbLooping = false;
  bool mbPaused = false;
  bool mbPlaying = false;
  float mfTime = 0;
  std::vector<unsigned char> mvFrameBuffer;
  std::unique_ptr<tCodecState> mpCodec;
  int64_t mlGranulePos = -1;
  double mfFrameTime = 0;
  bool mbHasTheora = false;
  bool mbFrameReady = false;
  int mlReadSize = 4096;
  // A damaged file is reported once, not at every loop.
  bool mbReportedCutShort = false;
  // The file could not be opened again at the last rewind, which was reported.
  bool mbReportedGone = false;
};

class cVideoStreamTheora_Loader : public iVideoLoader {
 public:
  cVideoStreamTheora_Loader();
  ~cVideoStreamTheora_Loader() override;

  iVideoStream* LoadVideo(const tWString& asFile) override;

  // YUV to RGB lookups, written once here and only read afterwards.
  const unsigned char* GetTableRV() const { return mvTableRV.data(); }
  const unsigned char* GetTableBU() const { return mvTableBU.data(); }
  const uint16_t* GetTableGUV() const { return mvTableGUV.data(); }
  const unsigned char* GetTableGY() const { return mvTableGY.data(); }

 private:
  std::vector<unsigned char> mvTableRV;   // [V][Y]
  std::vector<unsigned char> mvTableBU;   // [U][Y]
  std::vector<uint16_t> mvTableGUV;       // [U][V] -> green index 0..1023
  std::vector<unsigned char> mvTableGY;   // [green index][Y]
};

}  // namespace vyke
