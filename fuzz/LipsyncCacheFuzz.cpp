// Lipsync cache files (".anno", enciphered) read by the lipsync back end, then the result asked
// for its mouth shapes across its length, so frames of any count and timing run through the
// queries.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/backends/lipsync/LowLevelLipsyncAnno.h"
#include "engine/sound/LipsyncResult.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

namespace {
std::unique_ptr<cLowLevelLipsyncAnno> gpLipsync;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  // No model is needed to read caches.
  gpLipsync = std::make_unique<cLowLevelLipsyncAnno>(u"no_model/");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("input.anno", apData, alSize);
  std::unique_ptr<iLipsyncResult> pResult(gpLipsync->LoadResult(sPath));
  if (!pResult) return 0;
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
  pResult->BuildFrames(30);
  pResult->Clear();
  return 0;
}
