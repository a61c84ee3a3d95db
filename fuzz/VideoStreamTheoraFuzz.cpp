// Ogg files opened as Theora videos, then played, looped and copied to a texture, so that
// every page and packet a file can hold runs through the decoder and the colour conversion.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/resources/VideoStreamTheora.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/TestTexture.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  static cVideoStreamTheora_Loader loader;
  const tWString sPath = fuzz::WriteInput("input.ogv", apData, alSize);
  std::unique_ptr<iVideoStream> pStream(loader.LoadVideo(sPath));
  if (pStream == nullptr) return 0;
  cTestTexture texture;
  pStream->SetLoop(true);
  pStream->Play();
  for (int i = 0; i < 12; ++i) {
    pStream->Update(0.1f);
    pStream->CopyToTexture(&texture);
  }
  pStream->Stop();
  return 0;
}
