// The lipsync back end's model, trigger and lexicon files, read as the back end reads its model
// folder when it is made, then a short spoken sound analysed with its text through them, so the
// model's settings and the lexicon's words reach the analysis and the transcription.
// The input: the model's length and the triggers' length (two bytes each, little-endian), then
// the model, the triggers and the lexicon, each cut at the input's end.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/lipsync/LowLevelLipsyncAnno.h"
#include "engine/sound/LipsyncResult.h"
#include "engine/system/System.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/SoundFiles.h"

using namespace vyke;

namespace {
tWString gsSpeech;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  cSystem::CreateFolder(cSystem::Utf8ToWide(fuzz::WorkFolder() + "/anno"));
  // A voiced stretch, a hiss and a pause: every kind of segment the analysis tells apart.
  std::vector<float> vSpeech = test::SineSamples(1, 16000, 200, 0.5f, 3200);
  for (int i = 0; i < 1600; ++i) vSpeech.push_back(static_cast<float>(i * 7919 % 1000) / 1000.0f - 0.5f);
  vSpeech.resize(vSpeech.size() + 1600, 0.0f);
  const std::vector<uint8_t> vWav = test::WavBytes(1, 16000, vSpeech);
  gsSpeech = fuzz::WriteInput("speech.wav", vWav.data(), vWav.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  if (alSize < 4) return 0;
  const size_t lModel = std::min<size_t>(apData[0] | (apData[1] << 8), alSize - 4);
  const size_t lTriggers = std::min<size_t>(apData[2] | (apData[3] << 8), alSize - 4 - lModel);
  const uint8_t* pModel = apData + 4;
  const uint8_t* pTriggers = pModel + lModel;
  const uint8_t* pLexicon = pTriggers + lTriggers;
  fuzz::WriteInput("anno/HiQ40_20_38generic.hmm", pModel, lModel);
  fuzz::WriteInput("anno/anno.trig", pTriggers, lTriggers);
  fuzz::WriteInput("anno/en_lexicon.alex", pLexicon, static_cast<size_t>(apData + alSize - pLexicon));
  cLowLevelLipsyncAnno lipsync(cSystem::Utf8ToWide(fuzz::WorkFolder() + "/anno/"));
  std::unique_ptr<iLipsyncResult> pResult(lipsync.CreateResultFromSoundWithText(gsSpeech, "Hello world, a quick test"));
  if (pResult) pResult->BuildFrames(30);
  return 0;
}
