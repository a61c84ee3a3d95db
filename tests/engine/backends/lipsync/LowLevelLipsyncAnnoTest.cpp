/*
 * Runs the lipsync back end on real files in a temporary folder, from sound to phoneme records and
 * on to the enciphered cache and back. The fixture writes a small model, triggers, a lexicon and
 * synthetic speech before it constructs the back end, because the constructor already looks for
 * the model. The expected segments, sample values and file sizes follow from the known signal.
 * Cache files are also taken apart or made by hand with cBinaryBuffer, so the layout is checked
 * apart from the back end's own reader and writer. Log captures tell silent refusals from reported
 * failures.
 */
#include "engine/backends/lipsync/LowLevelLipsyncAnno.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/backends/lipsync/AnnoLipsyncResult.h"
#include "engine/backends/lipsync/OGGLipsyncAudioSource.h"
#include "engine/resources/ResourceBase.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// 16 samples a millisecond, so the segments below are whole numbers of samples: 4800, 1600 and
// 3200.
constexpr int kRate = 16000;

// 0.3 s of a 200 Hz tone, 0.1 s of silence, 0.2 s of hiss: a vowel and an "s".
std::vector<float> Speech() {
  std::vector<float> v = test::SineSamples(1, kRate, 200, 0.5f, kRate * 3 / 10);
  v.resize(v.size() + kRate / 10, 0.0f);
  // The fixed seed makes each call return the same samples, which the tests rely on when they call
  // Speech again for its size.
  uint32_t lSeed = 7;
  for (int i = 0; i < kRate / 5; ++i) {
    lSeed = lSeed * 1664525u + 1013904223u;
    // The upper 24 bits divided by 2^24 lie in [0, 1), so the noise lies in [-0.5, 0.5). The
    // unsigned multiplication above may wrap; that is well defined.
    v.push_back((static_cast<float>(lSeed >> 8) / 16777216.0f - 0.5f));
  }
  return v;
}

std::string Bytes(const std::vector<uint8_t>& av) { return std::string(av.begin(), av.end()); }

// A file that cannot be opened gives an empty vector, which is how a test sees that no cache was
// written.
std::vector<uint8_t> ReadFile(const tWString& asPath) {
  std::ifstream in(std::filesystem::path(cString::S16BitToUTF8(asPath)), std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// googletest makes a new fixture object for each test, so files written by one test are not seen
// by the next.
class LowLevelLipsyncAnnoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder.Write("anno/HiQ40_20_38generic.hmm", "ANNO-MODEL 1\nsilence 0.02\nfricative 0.3\nwindow 20\n");
    mFolder.Write("anno/anno.trig", "triggers\n");
    // A line holds a word and then its phonemes; "hi" is the word the text-guided test looks up.
    mFolder.Write("anno/en_lexicon.alex", "# words\nhi h AY\n");
    mFolder.Write("voices/voice.wav", Bytes(test::WavBytes(1, kRate, Speech())));
    // The same bytes under an upper-case extension, so only the name can be the reason for a
    // refusal.
    mFolder.Write("voices/voice.WAV", Bytes(test::WavBytes(1, kRate, Speech())));
    mFolder.Write("voices/x.ogg", Bytes(test::OggBytes(2, kRate, Speech2())));
    // Must come after the writes above, since the constructor reads the folder. The path is passed
    // with its closing slash.
    mpLipsync = std::make_unique<cLowLevelLipsyncAnno>(mFolder.Path("anno") + u"/");
  }
  // Doubles each mono sample into an interleaved stereo pair, so both channels carry the same
  // signal.
  static std::vector<float> Speech2() {
    std::vector<float> vMono = Speech(), v;
    for (float f : vMono) v.insert(v.end(), {f, f});
    return v;
  }
  // Takes ownership of the raw pointer; null stays null. The static cast relies on the back end
  // creating cAnnoLipsyncResult objects.
  std::unique_ptr<cAnnoLipsyncResult> Result(iLipsyncResult* apResult) {
    return std::unique_ptr<cAnnoLipsyncResult>(static_cast<cAnnoLipsyncResult*>(apResult));
  }

  // Declared before the back end, so it is destroyed after it and the folder outlives its user.
  test::cTempFolder mFolder;
  std::unique_ptr<cLowLevelLipsyncAnno> mpLipsync;
};

TEST_F(LowLevelLipsyncAnnoTest, SpeechIsCutIntoAVowelAndAHissAtTheirTimes) {
  ASSERT_TRUE(mpLipsync->HasModel());
  ASSERT_TRUE(mpLipsync->HasLexicon());
  test::cLogCapture log;
  // Extensions are matched by case. An unsupported one gives null without a log line, unlike a
  // failed analysis.
  EXPECT_EQ(mpLipsync->CreateResultFromSound(mFolder.Path("voices/voice.WAV")), nullptr);
  EXPECT_EQ(mpLipsync->CreateResultFromSound(mFolder.Path("voices/voice.mp3")), nullptr);
  EXPECT_TRUE(log.Lines().empty());

  auto pResult = Result(mpLipsync->CreateResultFromSound(mFolder.Path("voices/voice.wav")));
  ASSERT_NE(pResult, nullptr);
  EXPECT_TRUE(pResult->GetName().empty());
  EXPECT_EQ(pResult->GetFramesPerSecond(), 30);
  const auto& vRecords = pResult->GetPhonemeList()->mvRecords;
  ASSERT_EQ(vRecords.size(), 2u);
  // 400 zero crossings a second over 16000 samples: 0.025 a sample, an open vowel.
  EXPECT_STREQ(vRecords[0].msLabel, "AA");
  EXPECT_EQ(vRecords[0].mlStartMs, 0);
  EXPECT_EQ(vRecords[0].mlEndMs, 300);
  // Percentages are relative to the loudest segment: the tone's rms of about 0.354 counts as 100,
  // the hiss's 0.289 as about 81.6.
  EXPECT_FLOAT_EQ(vRecords[0].mfPercent, 100);
  EXPECT_STREQ(vRecords[1].msLabel, "s");
  EXPECT_EQ(vRecords[1].mlStartMs, 400);
  EXPECT_EQ(vRecords[1].mlEndMs, 600);
  // Uniform noise of amplitude 0.5 against a sine of 0.5: rms (0.5 / sqrt 3) / (0.5 / sqrt 2).
  EXPECT_NEAR(vRecords[1].mfPercent, 100 * std::sqrt(2.0f / 3.0f), 2.0f);

  // Guided by the text, the segments take the text's phonemes in order.
  auto pText = Result(mpLipsync->CreateResultFromSoundWithText(mFolder.Path("voices/voice.wav"), "Hi!"));
  ASSERT_NE(pText, nullptr);
  const auto& vText = pText->GetPhonemeList()->mvRecords;
  // "Hi!" finds the lexicon's "hi", so case and punctuation do not matter. Its two phonemes fall
  // one to each segment and replace the labels found from the sound.
  ASSERT_EQ(vText.size(), 2u);
  EXPECT_STREQ(vText[0].msLabel, "h");
  EXPECT_STREQ(vText[1].msLabel, "AY");
  // With null as the first argument the letters alone decide: "sh" and "ng" each give one phoneme,
  // and the space gives none.
  EXPECT_EQ(anno::Transcribe(nullptr, "she sang"), (std::vector<std::string>{"SH", "EH", "s", "AA", "NG"}));
}

TEST_F(LowLevelLipsyncAnnoTest, WithoutAModelAnalysesFailWithTheToolkitsStatus) {
  // Capturing starts before the constructor runs, because the constructor itself logs the missing
  // model.
  test::cLogCapture log;
  cLowLevelLipsyncAnno missing(mFolder.Path("nothing") + u"/");
  EXPECT_FALSE(missing.HasModel());
  // The program runs without models: noted at start, not an error.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{std::string(anno::StatusText(anno::eStatus_NoModel)) + "\n"}));
  // Drops the start-up line, so the count below covers only the failed analysis.
  log.Clear();
  EXPECT_EQ(missing.CreateResultFromSound(mFolder.Path("voices/voice.wav")), nullptr);
  EXPECT_EQ(log.Count(std::string(anno::StatusText(anno::eStatus_NoModel)) + "\n"), 1);
  missing.GenerateResultFile(mFolder.Path("voices/voice.wav"), "");
  // The line as it stands, without a line break.
  EXPECT_EQ(log.Count("Unable to generate lipsync for file " + cString::S16BitToUTF8(mFolder.Path("voices/voice.wav"))),
            1);
}

TEST_F(LowLevelLipsyncAnnoTest, OggDecodingFollowsItsChunksAndRoundsSamples) {
  // Samples are scaled by 32767, rounded and then clamped to 16 bits: 0.5 gives 16383.5 and so
  // 16384, while -1.5 is clamped to -32768. That is why -1 gives -32767 and not the lowest value.
  const struct {
    float mfIn;
    int mlOut;
  } vCases[] = {{1.0f, 32767}, {-1.0f, -32767}, {1.5f, 32767}, {-1.5f, -32768}, {0, 0}, {0.5f, 16384}};
  for (const auto& c : vCases) EXPECT_EQ(cOGGLipsyncAudioSource::ToPcm16(c.mfIn), c.mlOut) << c.mfIn;

  // No page in a short file: the data is used up, no PCM; a full chunk without a page is no Ogg.
  cOGGLipsyncAudioSource source;
  std::vector<uint8_t> vZeros(1000, 0);
  EXPECT_TRUE(source.LoadBytes(vZeros.data(), vZeros.size()));
  EXPECT_EQ(source.GetSize(), 0u);
  vZeros.assign(10000, 0);
  EXPECT_FALSE(source.LoadBytes(vZeros.data(), vZeros.size()));

  // A stereo stream decodes interleaved at its own rate, each channel the signal written.
  ASSERT_TRUE(source.LoadFile(mFolder.Path("voices/x.ogg")));
  // The eight bytes hold the rate as 32 bits, then the bits per sample and the channel count as 16
  // bits each. memcpy reads them without asking for any alignment of the byte array.
  uint8_t vFormat[8];
  EXPECT_EQ(source.GetFormat(vFormat), 0);
  int32_t lRate;
  int16_t lBits, lChannels;
  std::memcpy(&lRate, vFormat, 4);
  std::memcpy(&lBits, vFormat + 4, 2);
  std::memcpy(&lChannels, vFormat + 6, 2);
  EXPECT_EQ(lRate, kRate);
  EXPECT_EQ(lBits, 16);
  EXPECT_EQ(lChannels, 2);
  // The size is in bytes: 9600 samples, two channels and two bytes each make 38400.
  EXPECT_EQ(source.GetSize(), Speech().size() * 4);
  std::vector<int16_t> vPcm(source.GetSize() / 2);
  // Asking for 100 bytes more than there are must return only what is left; otherwise the read
  // would run past vPcm. The next read finds the end and returns 0.
  EXPECT_EQ(source.Read(vPcm.data(), source.GetSize() + 100), source.GetSize());
  EXPECT_EQ(source.Read(vPcm.data(), 2), 0u);
  // One period is 16000 / 200 = 80 samples, so sample 420 is 5.25 periods in. The tolerance below
  // allows for the lossy coding.
  const size_t lQuarter = 420;  // 26.25 ms into the tone: a peak
  EXPECT_NEAR(vPcm[lQuarter * 2], 16384, 600);
  EXPECT_EQ(vPcm[lQuarter * 2], vPcm[lQuarter * 2 + 1]);

  auto pResult = Result(mpLipsync->CreateResultFromSound(mFolder.Path("voices/x.ogg")));
  ASSERT_NE(pResult, nullptr);
  EXPECT_EQ(pResult->GetPhonemeList()->mvRecords.size(), 2u);
}

TEST_F(LowLevelLipsyncAnnoTest, TheCacheIsWrittenEncipheredAndReadBackEqual) {
  const tWString sSound = mFolder.Path("voices/x.ogg");
  mpLipsync->GenerateResultFile(sSound, "");
  const tWString sCache = mFolder.Path("voices/lipsync/x.anno");
  EXPECT_EQ(cLowLevelLipsyncAnno::GetCachePath(sSound), sCache);
  const std::vector<uint8_t> vFile = ReadFile(sCache);
  ASSERT_FALSE(vFile.empty());
  // The cipher works on blocks of 8 bytes, so the file is padded to a multiple of 8.
  ASSERT_EQ(vFile.size() % 8, 0u);

  // The same result, built as the writer built it, gives the expected length and frames.
  auto pExpected = Result(mpLipsync->CreateResultFromSoundWithText(sSound, ""));
  pExpected->BuildFrames(30);
  // 12 bytes of header, then 12 bytes a frame and 7 an entry. One frame with two entries would
  // take 12 + 12 + 14 = 38 bytes, padded to 40.
  size_t lLength = 12;
  for (int i = 0; i < pExpected->GetArticulationNum(); ++i)
    lLength += 12 + 7 * pExpected->GetArticulation(i)->GetEntryNum();
  ASSERT_EQ(vFile.size(), (lLength + 7) / 8 * 8);

  cBinaryBuffer plain;
  ASSERT_TRUE(plain.LoadFromFile(sCache));
  plain.Decrypt({0x6C697073u ^ 0x01010101u, 0x796E6321u ^ 0x01010101u, 0x5679656Bu ^ 0x01010101u,
                 0x2E616E6Eu ^ 0x01010101u});
  std::vector<uint8_t> vPlain(plain.GetSize());
  plain.SetPos(0);
  plain.GetData(vPlain.data(), vPlain.size());
  EXPECT_EQ(vPlain[0], 'O');
  EXPECT_EQ(vPlain[1], 'N');
  EXPECT_EQ(vPlain[2], 'N');
  EXPECT_EQ(vPlain[3], 'A');
  // The padding is filled with bytes of value 1, not 0.
  for (size_t i = lLength; i < vPlain.size(); ++i) EXPECT_EQ(vPlain[i], 1) << i;
  // The first half of the blocks, rounded up, is enciphered; the rest is stored plain.
  const size_t lBlocks = vFile.size() / 8, lCiphered = (lBlocks + 1) / 2;
  EXPECT_NE(std::memcmp(vFile.data(), vPlain.data(), 8), 0);
  EXPECT_EQ(std::memcmp(vFile.data() + lCiphered * 8, vPlain.data() + lCiphered * 8, (lBlocks - lCiphered) * 8), 0);

  auto pLoaded = Result(mpLipsync->LoadResult(sCache));
  ASSERT_NE(pLoaded, nullptr);
  EXPECT_EQ(pLoaded->GetName(), "x.anno");
  // The header is only magic, version and frame count, so the rate has to be worked out again from
  // the frame times.
  EXPECT_EQ(pLoaded->GetFramesPerSecond(), 30);
  ASSERT_EQ(pLoaded->GetArticulationNum(), pExpected->GetArticulationNum());
  for (int i = 0; i < pLoaded->GetArticulationNum(); ++i) {
    const iArticulation* a = pLoaded->GetArticulation(i);
    const iArticulation* b = pExpected->GetArticulation(i);
    EXPECT_FLOAT_EQ(a->GetStartTime(), b->GetStartTime());
    EXPECT_FLOAT_EQ(a->GetEndTime(), b->GetEndTime());
    ASSERT_EQ(a->GetEntryNum(), b->GetEntryNum());
    for (int k = 0; k < a->GetEntryNum(); ++k) {
      EXPECT_EQ(a->GetEntryPhoneme(k), b->GetEntryPhoneme(k));
      EXPECT_FLOAT_EQ(a->GetEntryWeight(k), b->GetEntryWeight(k));
    }
  }

  // While file dates are not tracked nothing is written.
  std::filesystem::remove(std::filesystem::path(cString::S16BitToUTF8(sCache)));
  // The flag is static and shared by all resources, so it is set back before the check; left on,
  // it would stop later tests from writing their caches.
  iResourceBase::SetForbidChangeTracking(true);
  mpLipsync->GenerateResultFile(sSound, "");
  iResourceBase::SetForbidChangeTracking(false);
  EXPECT_TRUE(ReadFile(sCache).empty());
}

// Writes an enciphered cache file of the given plain bytes.
void WriteCache(const tWString& asPath, const std::vector<int32_t>& avWords, size_t alExtraBytes = 0) {
  // The words are magic, version and frame count, then start, end and entry count for a frame; the
  // extra zero bytes stand where entries would be. Encrypt comes after the last byte is added, so
  // it covers the whole content.
  cBinaryBuffer buffer(asPath);
  for (int32_t l : avWords) buffer.AddInt32(l);
  for (size_t i = 0; i < alExtraBytes; ++i) buffer.AddInt8(0);
  buffer.Encrypt({0x6C697073u ^ 0x01010101u, 0x796E6321u ^ 0x01010101u, 0x5679656Bu ^ 0x01010101u,
                  0x2E616E6Eu ^ 0x01010101u});
  buffer.Save();
}

TEST_F(LowLevelLipsyncAnnoTest, CacheFilesAreCheckedBeforeTheirFramesAreTrusted) {
  const int32_t kMagic = cLowLevelLipsyncAnno::kCacheMagic;
  // A later version has no frames this reader knows.
  WriteCache(mFolder.Path("v1.anno"), {kMagic, 1, 5});
  // Version 1 gives a valid but empty result, although the header announces 5 frames.
  auto pResult = Result(mpLipsync->LoadResult(mFolder.Path("v1.anno")));
  ASSERT_NE(pResult, nullptr);
  EXPECT_TRUE(pResult->IsValid());
  EXPECT_EQ(pResult->GetArticulationNum(), 0);

  // 13 bytes are no whole number of 8-byte blocks.
  mFolder.Write("short.anno", std::string(13, 'x'));
  // Announces 1000 frames but holds the start of just one.
  WriteCache(mFolder.Path("many.anno"), {kMagic, 0, 1000, 0, 10, 1});
  // 11 entries need 77 bytes and 80 are there, so the entry count itself must be the reason for
  // the refusal.
  WriteCache(mFolder.Path("eleven.anno"), {kMagic, 0, 1, 0, 10, 11}, 80);
  WriteCache(mFolder.Path("negative.anno"), {kMagic, 0, -1});
  // 3 entries need 21 bytes. Only 7 are there, and padding the 31 bytes to 32 adds just one more.
  WriteCache(mFolder.Path("cut.anno"), {kMagic, 0, 1, 0, 10, 3}, 7);
  WriteCache(mFolder.Path("foreign.anno"), {0x12345678, 0, 0});
  for (const char* sName : {"short.anno", "many.anno", "eleven.anno", "negative.anno", "cut.anno", "foreign.anno"}) {
    // A fresh capture for each name, so the expected count of 1 belongs to that file alone.
    test::cLogCapture log;
    EXPECT_EQ(mpLipsync->LoadResult(mFolder.Path(sName)), nullptr) << sName;
    EXPECT_EQ(log.Count("Failed to read lipsync file " + cString::S16BitToUTF8(mFolder.Path(sName)) +
                        " , file corrupt or wrong type"),
              1)
        << sName;
  }
  // A cache that cannot be written beside its sound (here a file stands where its folder
  // would be) is logged, not written.
  mFolder.Write("blocked/voice.wav", Bytes(test::WavBytes(1, kRate, Speech())));
  mFolder.Write("blocked/lipsync", "a file");
  test::cLogCapture log;
  mpLipsync->GenerateResultFile(mFolder.Path("blocked/voice.wav"), "");
  EXPECT_EQ(log.CountContaining("Could not write lipsync file "), 1);
  // The file in the way must keep its content; the failed write may not replace it.
  EXPECT_EQ(ReadFile(mFolder.Path("blocked/lipsync")), (std::vector<uint8_t>{'a', ' ', 'f', 'i', 'l', 'e'}));
}

}  // namespace
}  // namespace vyke
