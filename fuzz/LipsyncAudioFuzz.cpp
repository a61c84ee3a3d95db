// Speech files analysed by the lipsync back end's own WAV and OGG readers, over the model,
// triggers and lexicon the program installs, with and without the spoken text, then the result
// built into frames and asked for its mouth shapes, as generating a sound's lipsync does.
// The first byte chooses: bit 0 an OGG file (else WAV), bit 1 the text; the rest is the file.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/backends/lipsync/LowLevelLipsyncAnno.h"
#include "engine/sound/LipsyncResult.h"
#include "engine/system/System.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

namespace {
std::unique_ptr<cLowLevelLipsyncAnno> gpLipsync;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  gpLipsync = std::make_unique<cLowLevelLipsyncAnno>(cSystem::Utf8ToWide(VYKE_ANNO_DATA_FOLDER));
  // Without the model every analysis stops before the readers.
  if (!gpLipsync->HasModel() || !gpLipsync->HasLexicon()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  if (alSize < 1) return 0;
  const bool bOgg = (apData[0] & 1) != 0;
  const bool bText = (apData[0] & 2) != 0;
  const tWString sPath = fuzz::WriteInput(bOgg ? "speech.ogg" : "speech.wav", apData + 1, alSize - 1);
  std::unique_ptr<iLipsyncResult> pResult(
      bText ? gpLipsync->CreateResultFromSoundWithText(sPath, "hello there, quiet xylophone")
            : gpLipsync->CreateResultFromSound(sPath));
  if (!pResult) return 0;
  pResult->BuildFrames(30);
  const float fLength = pResult->GetTotalLength();
  for (int i = -1; i <= 9; ++i) {
    iArticulation* pCurrent = nullptr;
    iArticulation* pNext = nullptr;
    pResult->GetMouthShapeAtTime(fLength * static_cast<float>(i) * 0.125f, &pCurrent, &pNext);
    for (iArticulation* p : {pCurrent, pNext}) {
      if (p == nullptr) continue;
      for (int k = 0; k < p->GetEntryNum(); ++k) {
        p->GetEntryPhoneme(k);
        p->GetEntryWeight(k);
      }
    }
  }
  return 0;
}
