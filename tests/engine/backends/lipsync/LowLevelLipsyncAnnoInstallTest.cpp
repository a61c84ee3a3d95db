// The lipsync back end as the program makes it: over its default model folder "core/anno/" of
// the installation (the program runs in its own folder), where the build puts the default model,
// triggers and lexicon.

#include "engine/backends/lipsync/LowLevelLipsyncAnno.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backends/lipsync/AnnoLipsyncResult.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

constexpr int kRate = 16000;

TEST(LowLevelLipsyncAnnoInstallTest, TheInstalledDefaultsLoadAndAnalyseSpeechWithTheLexicon) {
  // 0.3 s of a 200 Hz tone, 0.1 s of silence and 0.2 s more of the tone: two voiced segments.
  std::vector<float> vSpeech = test::SineSamples(1, kRate, 200, 0.5f, kRate * 3 / 10);
  vSpeech.resize(vSpeech.size() + kRate / 10, 0.0f);
  const std::vector<float> vTail = test::SineSamples(1, kRate, 200, 0.5f, kRate / 5);
  vSpeech.insert(vSpeech.end(), vTail.begin(), vTail.end());
  test::cTempFolder folder;
  const std::vector<uint8_t> vWav = test::WavBytes(1, kRate, vSpeech);
  folder.Write("voice.wav", std::string(vWav.begin(), vWav.end()));

  const tWString sWorkingDir = cSystem::GetWorkingDir();
  ASSERT_TRUE(cSystem::SetWorkingDir(cString::To16Char(VYKE_INSTALL_DIR)));
  test::cLogCapture log;
  std::unique_ptr<cLowLevelLipsyncAnno> pLipsync = std::make_unique<cLowLevelLipsyncAnno>();
  cSystem::SetWorkingDir(sWorkingDir);
  EXPECT_TRUE(log.Lines().empty());
  ASSERT_TRUE(pLipsync->HasModel());
  ASSERT_TRUE(pLipsync->HasLexicon());

  std::unique_ptr<cAnnoLipsyncResult> pPlain(
      static_cast<cAnnoLipsyncResult*>(pLipsync->CreateResultFromSound(folder.Path("voice.wav"))));
  ASSERT_NE(pPlain, nullptr);
  const auto& vPlain = pPlain->GetPhonemeList()->mvRecords;
  ASSERT_EQ(vPlain.size(), 2u);
  EXPECT_EQ(vPlain[0].mlEndMs, 300);
  EXPECT_EQ(vPlain[1].mlStartMs, 400);

  // "hello" is in the lexicon as four phonemes (the letter rules would give five).
  std::unique_ptr<cAnnoLipsyncResult> pText(
      static_cast<cAnnoLipsyncResult*>(pLipsync->CreateResultFromSoundWithText(folder.Path("voice.wav"), "Hello")));
  ASSERT_NE(pText, nullptr);
  std::vector<std::string> vLabels;
  for (const auto& record : pText->GetPhonemeList()->mvRecords) vLabels.emplace_back(record.msLabel);
  EXPECT_EQ(vLabels, (std::vector<std::string>{"h", "EH", "l", "OW"}));
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace vyke
