#include "engine/resources/VideoStreamTheora.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>

#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OpenFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTexture.h"
#include "tests/support/TheoraVideoWriter.h"

namespace vyke {
namespace {

constexpr int kSize = 32;
constexpr int kFrames = 5;
constexpr int kFps = 10;
// Frame i is flat grey of luma kY0 + i * kYStep.
constexpr int kY0 = 40;
constexpr int kYStep = 30;

// Grey (chroma 128) comes out as 1.164 (Y - 16) on every channel.
int ExpectedGrey(int alFrame) {
  return std::min(255, static_cast<int>(1.164 * (kY0 + alFrame * kYStep - 16)));
}

// Keeps every frame written into it.
class cFrameTexture : public cTestTexture {
 public:
  struct tWrite {
    int mlLevel;
    cVector3l mvOffset, mvSize;
    ePixelFormat mFormat;
    std::vector<unsigned char> mvBytes;
  };
  void SetRawData(int alLevel, const cVector3l& avOffset, const cVector3l& avSize, ePixelFormat aFormat,
                  const void* apData) override {
    const auto* pBytes = static_cast<const unsigned char*>(apData);
    mvWrites.push_back({alLevel, avOffset, avSize, aFormat,
                        std::vector<unsigned char>(pBytes, pBytes + avSize.x * avSize.y * 3)});
  }
  // The frame the last write showed, by the grey it holds (-1 when it matches none).
  int LastFrame() const {
    if (mvWrites.empty()) return -1;
    const auto& vBytes = mvWrites.back().mvBytes;
    for (int f = 0; f < kFrames; ++f) {
      bool bAll = true;
      for (unsigned char lByte : vBytes) bAll = bAll && std::abs(lByte - ExpectedGrey(f)) <= 4;
      if (bAll) return f;
    }
    return -1;
  }
  std::vector<tWrite> mvWrites;
};

class VideoStreamTheoraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    msClip = mFolder.Path("clip.ogv");
    ASSERT_TRUE(test::WriteFlatTheoraVideo(cSystem::WideToUtf8(msClip), kSize, kSize, kFrames, kFps, kY0, kYStep));
  }

  std::unique_ptr<cVideoStreamTheora> Load(const tWString& asPath) {
    return std::unique_ptr<cVideoStreamTheora>(static_cast<cVideoStreamTheora*>(mLoader.LoadVideo(asPath)));
  }

  // A copy of the clip holding only its first alBytes bytes, or with one byte changed.
  tWString WriteVariant(const std::string& asName, size_t alBytes, long alFlipAt = -1) {
    std::ifstream in(std::filesystem::path(cSystem::WideToUtf8(msClip)), std::ios::binary);
    std::vector<char> vBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    vBytes.resize(std::min(alBytes, vBytes.size()));
    if (alFlipAt >= 0 && static_cast<size_t>(alFlipAt) < vBytes.size()) vBytes[alFlipAt] ^= 0x5a;
    return mFolder.Write(asName, std::string(vBytes.begin(), vBytes.end()));
  }

  size_t ClipBytes() const { return std::filesystem::file_size(cSystem::WideToUtf8(msClip)); }

  test::cTempFolder mFolder;
  tWString msClip;
  cVideoStreamTheora_Loader mLoader;
  cFrameTexture mTexture;
};

TEST_F(VideoStreamTheoraTest, TheLoaderReadsOggVideoFiles) {
  EXPECT_EQ(mLoader.GetSupportedExtensions(), tStringVec{"ogv"});
  auto pStream = Load(msClip);
  ASSERT_NE(pStream, nullptr);
  EXPECT_EQ(pStream->GetName(), "clip.ogv");
  EXPECT_EQ(pStream->GetFullPath(), msClip);
  EXPECT_EQ(pStream->GetScriptableClassName(), "iVideoStream");
  EXPECT_EQ(pStream->GetSize(), cVector2l(kSize, kSize));
  // The RGB frame is there as soon as the headers are read: three bytes a pixel.
  EXPECT_EQ(pStream->GetFrameBuffer().size(), static_cast<size_t>(kSize * kSize * 3));
  EXPECT_FALSE(pStream->IsPlaying());
  EXPECT_FALSE(pStream->IsLooping());
  EXPECT_FALSE(pStream->IsPaused());
  EXPECT_EQ(pStream->GetTime(), 0.0f);
  EXPECT_FALSE(pStream->IsFrameReady());
}

// Every frame shows in turn, the last one too, and a stream that doesn't loop then stands
// stopped at the start.
TEST_F(VideoStreamTheoraTest, PlaysEveryFrameInTurnIntoTheTextureAndStopsRewoundAtTheEnd) {
  auto pStream = Load(msClip);
  ASSERT_NE(pStream, nullptr);
  test::cLogCapture log;
  pStream->Play();
  std::vector<int> vShown;
  pStream->Update(0.05f);
  for (int i = 0; i < kFrames + 2 && pStream->IsPlaying(); ++i) {
    pStream->CopyToTexture(&mTexture);
    vShown.push_back(mTexture.LastFrame());
    pStream->Update(1.0f / kFps);
  }
  EXPECT_EQ(vShown, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(log.CountContaining("ERROR"), 0);
  EXPECT_FALSE(pStream->IsPlaying());
  EXPECT_EQ(pStream->GetTime(), 0.0f);
  EXPECT_EQ(pStream->GetFrameTime(), 0.0);
  EXPECT_FALSE(pStream->IsFrameReady());

  const auto& write = mTexture.mvWrites.front();
  EXPECT_EQ(write.mlLevel, 0);
  EXPECT_EQ(write.mvOffset, cVector3l(0, 0, 0));
  EXPECT_EQ(write.mvSize, cVector3l(kSize, kSize, 1));
  EXPECT_EQ(write.mFormat, ePixelFormat_RGB);
  // What the texture got is the stream's own RGB frame.
  EXPECT_EQ(mTexture.mvWrites.back().mvBytes, pStream->GetFrameBuffer());

  // Played again, it starts from the first frame.
  pStream->Play();
  pStream->Update(0.05f);
  pStream->CopyToTexture(&mTexture);
  EXPECT_EQ(mTexture.LastFrame(), 0);
}

TEST_F(VideoStreamTheoraTest, ALargeStepDecodesUpToThePlayTimeAndLeavesOnlyTheLastFrameReady) {
  auto pStream = Load(msClip);
  ASSERT_NE(pStream, nullptr);
  pStream->Play();
  pStream->Update(0.35f);
  EXPECT_FLOAT_EQ(pStream->GetTime(), 0.35f);
  // Decoding stops at the first frame whose time reaches the play time: frame 3, shown until 0.4.
  EXPECT_NEAR(pStream->GetFrameTime(), 0.4, 1e-9);
  // No texture to copy into: nothing happens, and the frame stays ready for a real one.
  pStream->CopyToTexture(nullptr);
  EXPECT_TRUE(pStream->IsFrameReady());
  pStream->CopyToTexture(&mTexture);
  ASSERT_EQ(mTexture.mvWrites.size(), 1u);
  EXPECT_EQ(mTexture.LastFrame(), 3);
  EXPECT_FALSE(pStream->IsFrameReady());
  // Nothing new was decoded: a second copy writes nothing.
  pStream->CopyToTexture(&mTexture);
  EXPECT_EQ(mTexture.mvWrites.size(), 1u);
}

// A coloured picture of odd size: every 2 x 2 block takes its colour from the chroma through
// the BT.601 tables; the last column and row, which no whole block covers, keep only their luma.
TEST_F(VideoStreamTheoraTest, ChromaTurnsIntoColourAndAnOddEdgeKeepsOnlyItsLuma) {
  static constexpr int kW = 33, kH = 17, kLuma = 100, kU = 90, kV = 200;
  const tWString sPath = mFolder.Path("colour.ogv");
  ASSERT_TRUE(test::WriteTheoraVideo(cSystem::WideToUtf8(sPath), kW, kH, 1, kFps,
                                     [](int, std::vector<unsigned char>& avY, std::vector<unsigned char>& avCb,
                                        std::vector<unsigned char>& avCr, int, int) {
                                       std::fill(avY.begin(), avY.end(), kLuma);
                                       std::fill(avCb.begin(), avCb.end(), kU);
                                       std::fill(avCr.begin(), avCr.end(), kV);
                                     }));
  auto pStream = Load(sPath);
  ASSERT_NE(pStream, nullptr);
  ASSERT_EQ(pStream->GetSize(), cVector2l(kW, kH));
  pStream->Play();
  pStream->Update(0.05f);
  pStream->CopyToTexture(&mTexture);
  ASSERT_EQ(mTexture.mvWrites.size(), 1u);
  const auto& write = mTexture.mvWrites.back();
  ASSERT_EQ(write.mvSize, cVector3l(kW, kH, 1));

  const double fY = 1.164 * (kLuma - 16);
  const int lR = static_cast<int>(fY + 1.596 * (kV - 128));                          // 212
  const int lG = static_cast<int>(fY - 0.813 * (kV - 128) - 0.391 * (kU - 128));     // 54
  const int lB = static_cast<int>(fY + 2.018 * (kU - 128));                          // 21
  // The encoder is lossy: a few steps of room, far less than any swap of the channels would move.
  auto Near = [](int alA, int alB) { return std::abs(alA - alB) <= 4; };
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const unsigned char* pPixel = &write.mvBytes[(static_cast<size_t>(y) * kW + x) * 3];
      if (x == kW - 1 || y == kH - 1) {
        ASSERT_TRUE(Near(pPixel[0], kLuma)) << x << "," << y << ": " << int(pPixel[0]);
        continue;
      }
      ASSERT_TRUE(Near(pPixel[0], lR) && Near(pPixel[1], lG) && Near(pPixel[2], lB))
          << x << "," << y << ": " << int(pPixel[0]) << " " << int(pPixel[1]) << " " << int(pPixel[2]);
    }
  }
}

// A picture that stands inside its frame at an offset is read from there, luma and chroma alike:
// each quarter of the picture has its own luma and each half its own chroma, and the frame
// around the picture is black. Every pixel clear of the quarters' edges (the encoder is lossy
// there) must show its quarter's colour through the BT.601 formulas.
TEST_F(VideoStreamTheoraTest, APictureAtAnOffsetInItsFrameIsReadFromThere) {
  static constexpr int kW = 20, kH = 12, kPicX = 6, kPicY = 4;
  auto Luma = [](int alCol, int alRow) { return (alCol < kW / 2 ? 80 : 160) + (alRow < kH / 2 ? 0 : 60); };
  auto ChromaU = [](int alCol) { return alCol < kW / 2 ? 90 : 170; };
  auto ChromaV = [](int alRow) { return alRow < kH / 2 ? 200 : 128; };
  const tWString sPath = mFolder.Path("offset.ogv");
  ASSERT_TRUE(test::WriteTheoraVideo(
      cSystem::WideToUtf8(sPath), kW, kH, 1, kFps,
      [&](int, std::vector<unsigned char>& avY, std::vector<unsigned char>& avCb, std::vector<unsigned char>& avCr,
          int alFrameW, int alFrameH) {
        for (int y = 0; y < alFrameH; ++y) {
          for (int x = 0; x < alFrameW; ++x) {
            const int c = x - kPicX, r = y - kPicY;
            const bool bIn = c >= 0 && c < kW && r >= 0 && r < kH;
            avY[static_cast<size_t>(y * alFrameW + x)] = static_cast<unsigned char>(bIn ? Luma(c, r) : 16);
          }
        }
        for (int y = 0; y < alFrameH / 2; ++y) {
          for (int x = 0; x < alFrameW / 2; ++x) {
            const int c = 2 * x - kPicX, r = 2 * y - kPicY;
            const bool bIn = c >= 0 && c < kW && r >= 0 && r < kH;
            avCb[static_cast<size_t>(y * alFrameW / 2 + x)] = static_cast<unsigned char>(bIn ? ChromaU(c) : 128);
            avCr[static_cast<size_t>(y * alFrameW / 2 + x)] = static_cast<unsigned char>(bIn ? ChromaV(r) : 128);
          }
        }
      },
      kPicX, kPicY));
  auto pStream = Load(sPath);
  ASSERT_NE(pStream, nullptr);
  ASSERT_EQ(pStream->GetSize(), cVector2l(kW, kH));
  pStream->Play();
  pStream->Update(0.05f);
  pStream->CopyToTexture(&mTexture);
  ASSERT_EQ(mTexture.mvWrites.size(), 1u);
  const auto& write = mTexture.mvWrites.back();
  ASSERT_EQ(write.mvSize, cVector3l(kW, kH, 1));

  auto Clamp = [](double afX) { return static_cast<int>(std::clamp(afX, 0.0, 255.0)); };
  int lChecked = 0;
  for (int r = 0; r < kH; ++r) {
    for (int c = 0; c < kW; ++c) {
      // Two pixels clear of the picture's edges and of the quarters' edges.
      const bool bClear = std::abs(c - kW / 2) >= 2 && std::abs(r - kH / 2) >= 2 && c >= 2 && c < kW - 2 &&
                          r >= 2 && r < kH - 2;
      if (!bClear) continue;
      const double fY = 1.164 * (Luma(c, r) - 16);
      const int lU = ChromaU(c) - 128, lV = ChromaV(r) - 128;
      const int vExpected[3] = {Clamp(fY + 1.596 * lV), Clamp(fY - 0.813 * lV - 0.391 * lU), Clamp(fY + 2.018 * lU)};
      const unsigned char* pPixel = &write.mvBytes[(static_cast<size_t>(r) * kW + c) * 3];
      for (int k = 0; k < 3; ++k) {
        EXPECT_LE(std::abs(pPixel[k] - vExpected[k]), 8)
            << c << "," << r << " channel " << k << ": " << int(pPixel[k]) << " for " << vExpected[k];
      }
      ++lChecked;
    }
  }
  EXPECT_EQ(lChecked, 13 * 5);
}

// The loader's tables hold the BT.601 terms clamped and then truncated, worked out here by hand:
// red 1.164 (Y - 16) + 1.596 (V - 128), blue 1.164 (Y - 16) + 2.018 (U - 128), and green through
// 0.813 (V - 128) + 0.391 (U - 128) quantised to 1024 steps from -154.112 (U = V = 0) to 152.908.
TEST_F(VideoStreamTheoraTest, ColourTablesHoldTheClampedAndTruncatedConversion) {
  struct tCase {
    const char* mpTable;
    int a, b, mlExpected;
  };
  const tCase vCases[] = {
      // Red [V][Y]: black, saturated, clamped below, the colour test's 212, just under white.
      {"RV", 128, 16, 0}, {"RV", 255, 255, 255}, {"RV", 0, 100, 0}, {"RV", 200, 100, 212}, {"RV", 128, 235, 254},
      {"RV", 129, 16, 1},
      // Blue [U][Y].
      {"BU", 90, 100, 21}, {"BU", 255, 200, 255}, {"BU", 0, 255, 19}, {"BU", 128, 17, 1},
      // Green index [U][V]: the bottom of the range, no chroma (513.5), the colour test's (659.04),
      // and both mixed corners (332.2, 690.8).
      {"GUV", 0, 0, 0}, {"GUV", 128, 128, 513}, {"GUV", 90, 200, 659}, {"GUV", 255, 0, 332}, {"GUV", 0, 255, 690},
      // and the top of the range.
      {"GUV", 255, 255, 1023},
      // Green [index][Y]: 1.164 (Y - 16) less the index's step of the range.
      {"GY", 513, 100, 97}, {"GY", 659, 100, 54}, {"GY", 0, 0, 135}, {"GY", 1023, 255, 125}, {"GY", 0, 255, 255},
  };
  for (const tCase& c : vCases) {
    const std::string sTable = c.mpTable;
    int lValue = -1;
    if (sTable == "RV") lValue = mLoader.GetTableRV()[c.a * 256 + c.b];
    if (sTable == "BU") lValue = mLoader.GetTableBU()[c.a * 256 + c.b];
    if (sTable == "GUV") lValue = mLoader.GetTableGUV()[c.a * 256 + c.b];
    if (sTable == "GY") lValue = mLoader.GetTableGY()[c.a * 256 + c.b];
    EXPECT_EQ(lValue, c.mlExpected) << sTable << "[" << c.a << "][" << c.b << "]";
  }
}

TEST_F(VideoStreamTheoraTest, APausedOrStoppedStreamNeitherAdvancesNorDecodes) {
  auto pStream = Load(msClip);
  ASSERT_NE(pStream, nullptr);
  EXPECT_EQ(pStream->GetTime(), 0.0f);
  pStream->Update(0.2f);
  EXPECT_EQ(pStream->GetTime(), 0.0f);
  EXPECT_FALSE(pStream->IsFrameReady());
  // With no frame decoded yet, a copy leaves the texture alone.
  pStream->CopyToTexture(&mTexture);
  EXPECT_TRUE(mTexture.mvWrites.empty());

  pStream->Play();
  pStream->SetPaused(true);
  pStream->Update(0.2f);
  EXPECT_EQ(pStream->GetTime(), 0.0f);
  EXPECT_FALSE(pStream->IsFrameReady());

  pStream->SetPaused(false);
  pStream->Update(0.25f);
  EXPECT_TRUE(pStream->IsFrameReady());
  pStream->Stop();
  EXPECT_FALSE(pStream->IsPlaying());
  EXPECT_EQ(pStream->GetTime(), 0.0f);
  EXPECT_FALSE(pStream->IsFrameReady());
}

// The flags read back as they were set, and a pause part way through holds the play where it is:
// neither the time nor the frame moves, nothing new is ready, and unpaused the stream goes on
// from the frame it held. Frame i stands from i / 10 s and is decoded for play times up to
// (i + 1) / 10 s.
TEST_F(VideoStreamTheoraTest, APausePartWayHoldsThePlayAndTheFlagsReadBackAsSet) {
  auto pStream = Load(msClip);
  ASSERT_NE(pStream, nullptr);
  struct tFlags {
    bool mbPaused, mbLooping;
  };
  for (const tFlags& f : {tFlags{true, false}, tFlags{false, true}, tFlags{true, true}, tFlags{false, false}}) {
    pStream->SetPaused(f.mbPaused);
    pStream->SetLoop(f.mbLooping);
    EXPECT_EQ(pStream->IsPaused(), f.mbPaused) << f.mbPaused << f.mbLooping;
    EXPECT_EQ(pStream->IsLooping(), f.mbLooping) << f.mbPaused << f.mbLooping;
  }

  pStream->Play();
  pStream->Update(0.15f);
  pStream->CopyToTexture(&mTexture);
  EXPECT_EQ(mTexture.LastFrame(), 1);
  pStream->SetPaused(true);
  EXPECT_TRUE(pStream->IsPlaying());
  for (int i = 0; i < 3; ++i) pStream->Update(1.0f);
  EXPECT_FLOAT_EQ(pStream->GetTime(), 0.15f);
  EXPECT_NEAR(pStream->GetFrameTime(), 0.2, 1e-9);
  EXPECT_FALSE(pStream->IsFrameReady());
  pStream->CopyToTexture(&mTexture);
  EXPECT_EQ(mTexture.mvWrites.size(), 1u);

  pStream->SetPaused(false);
  pStream->Update(0.1f);
  EXPECT_FLOAT_EQ(pStream->GetTime(), 0.25f);
  pStream->CopyToTexture(&mTexture);
  ASSERT_EQ(mTexture.mvWrites.size(), 2u);
  EXPECT_EQ(mTexture.LastFrame(), 2);
}

// A stop part way through rewinds there and then: played again, the stream starts over from the
// first frame and shows every frame in turn once more.
TEST_F(VideoStreamTheoraTest, AStopPartWayStartsThePlayOverFromTheFirstFrame) {
  auto pStream = Load(msClip);
  ASSERT_NE(pStream, nullptr);
  pStream->Play();
  pStream->Update(0.25f);
  pStream->CopyToTexture(&mTexture);
  ASSERT_EQ(mTexture.LastFrame(), 2);
  pStream->Stop();
  EXPECT_FALSE(pStream->IsPlaying());
  EXPECT_EQ(pStream->GetTime(), 0.0f);
  // Stopped, an update neither runs the time nor decodes.
  pStream->Update(0.25f);
  EXPECT_EQ(pStream->GetTime(), 0.0f);
  EXPECT_FALSE(pStream->IsFrameReady());

  pStream->Play();
  std::vector<int> vShown;
  pStream->Update(0.05f);
  for (int i = 0; i < kFrames + 2 && pStream->IsPlaying(); ++i) {
    pStream->CopyToTexture(&mTexture);
    vShown.push_back(mTexture.LastFrame());
    pStream->Update(1.0f / kFps);
  }
  EXPECT_EQ(vShown, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(pStream->IsPlaying());
}

// Play only starts a stream: played again part way, it goes on from where it is, and a paused
// stream stays paused until the pause is lifted.
TEST_F(VideoStreamTheoraTest, PlayPartWayGoesOnFromWhereThePlayIsAndKeepsAPause) {
  auto pStream = Load(msClip);
  ASSERT_NE(pStream, nullptr);
  pStream->Play();
  pStream->Update(0.15f);
  pStream->CopyToTexture(&mTexture);
  ASSERT_EQ(mTexture.LastFrame(), 1);
  pStream->Play();
  EXPECT_TRUE(pStream->IsPlaying());
  EXPECT_FLOAT_EQ(pStream->GetTime(), 0.15f);
  EXPECT_NEAR(pStream->GetFrameTime(), 0.2, 1e-9);
  pStream->Update(0.1f);
  EXPECT_FLOAT_EQ(pStream->GetTime(), 0.25f);
  pStream->CopyToTexture(&mTexture);
  EXPECT_EQ(mTexture.LastFrame(), 2);

  pStream->SetPaused(true);
  pStream->Play();
  EXPECT_TRUE(pStream->IsPaused());
  pStream->Update(0.1f);
  EXPECT_FLOAT_EQ(pStream->GetTime(), 0.25f);
  EXPECT_FALSE(pStream->IsFrameReady());
  pStream->SetPaused(false);
  pStream->Update(0.1f);
  pStream->CopyToTexture(&mTexture);
  EXPECT_EQ(mTexture.LastFrame(), 3);
  EXPECT_EQ(mTexture.mvWrites.size(), 3u);
}

// Streams of one loader share only its tables: two videos played side by side each keep their own
// time and frame, and one stopping leaves the other playing.
TEST_F(VideoStreamTheoraTest, TwoStreamsOfOneLoaderPlayEachAtItsOwnTime) {
  auto pFirst = Load(msClip);
  auto pSecond = Load(msClip);
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  cFrameTexture secondTexture;
  pFirst->Play();
  pFirst->Update(0.25f);
  pSecond->Play();
  pSecond->Update(0.05f);
  pFirst->CopyToTexture(&mTexture);
  pSecond->CopyToTexture(&secondTexture);
  EXPECT_EQ(mTexture.LastFrame(), 2);
  EXPECT_EQ(secondTexture.LastFrame(), 0);

  pFirst->Stop();
  pSecond->Update(0.1f);
  EXPECT_FALSE(pFirst->IsPlaying());
  EXPECT_EQ(pFirst->GetTime(), 0.0f);
  EXPECT_TRUE(pSecond->IsPlaying());
  EXPECT_FLOAT_EQ(pSecond->GetTime(), 0.15f);
  pSecond->CopyToTexture(&secondTexture);
  EXPECT_EQ(secondTexture.LastFrame(), 1);
  EXPECT_EQ(mTexture.mvWrites.size(), 1u);
}

TEST_F(VideoStreamTheoraTest, ALoopingStreamGoesOnFromTheFirstFrameAfterTheLast) {
  auto pStream = Load(msClip);
  ASSERT_NE(pStream, nullptr);
  pStream->SetLoop(true);
  pStream->Play();
  // Steps that never land on a frame's time, so each shows one definite frame.
  std::vector<int> vShown;
  for (int i = 0; i < 20; ++i) {
    pStream->Update(0.07f);
    pStream->CopyToTexture(&mTexture);
    if (vShown.empty() || vShown.back() != mTexture.LastFrame()) vShown.push_back(mTexture.LastFrame());
  }
  EXPECT_TRUE(pStream->IsPlaying());
  ASSERT_GE(vShown.size(), 7u);
  EXPECT_EQ(std::vector<int>(vShown.begin(), vShown.begin() + 7), (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));
}

// The file taken away while it plays (the open file still reads to its end): the rewind at the
// end finds no file to open again. A looping stream shows nothing more, with one line however often
// it tries again; once the file is back, the next rewind opens it and the play goes on from the
// first frame, and a later loss is reported again.
TEST_F(VideoStreamTheoraTest, AFileGoneAtTheRewindShowsNothingUntilItIsBack) {
  const tWString sCopy = mFolder.Path("copy.ogv");
  const std::filesystem::path copy(cSystem::WideToUtf8(sCopy));
  std::filesystem::copy_file(std::filesystem::path(cSystem::WideToUtf8(msClip)), copy);
  auto pStream = Load(sCopy);
  ASSERT_NE(pStream, nullptr);
  std::filesystem::remove(copy);
  pStream->SetLoop(true);
  pStream->Play();
  test::cLogCapture log;
  std::vector<int> vShown;
  for (int i = 0; i < 20; ++i) {
    pStream->Update(0.07f);
    pStream->CopyToTexture(&mTexture);
    if (vShown.empty() || vShown.back() != mTexture.LastFrame()) vShown.push_back(mTexture.LastFrame());
  }
  EXPECT_EQ(vShown, (std::vector<int>{0, 1, 2, 3, 4}));
  const std::string sLine = "ERROR: Video file '" + cSystem::WideToUtf8(sCopy) + "' could not be opened again to rewind\n";
  EXPECT_EQ(log.Count(sLine), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.LabelsContaining("could not be opened again"), std::vector<int>{4});
  EXPECT_TRUE(pStream->IsPlaying());

  std::filesystem::copy_file(std::filesystem::path(cSystem::WideToUtf8(msClip)), copy);
  for (int i = 0; i < 3; ++i) {
    pStream->Update(0.07f);
    pStream->CopyToTexture(&mTexture);
    if (vShown.back() != mTexture.LastFrame()) vShown.push_back(mTexture.LastFrame());
  }
  EXPECT_EQ(vShown, (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));
  EXPECT_EQ(log.Count(sLine), 1);

  // Gone again: the next rewind, a stop, reports it once more.
  std::filesystem::remove(copy);
  pStream->Stop();
  EXPECT_EQ(log.Count(sLine), 2);
  pStream->Play();
  pStream->Update(0.07f);
  EXPECT_FALSE(pStream->IsFrameReady());
  EXPECT_EQ(log.Count(sLine), 2);
}

// A stream that doesn't loop and found its file gone at the rewind of its end plays from the first
// frame when it is started again once the file is back, as after any other end.
TEST_F(VideoStreamTheoraTest, AStreamThatEndedWithItsFileGonePlaysAgainOnceItIsBack) {
  const tWString sCopy = mFolder.Path("copy.ogv");
  const std::filesystem::path copy(cSystem::WideToUtf8(sCopy));
  std::filesystem::copy_file(std::filesystem::path(cSystem::WideToUtf8(msClip)), copy);
  auto pStream = Load(sCopy);
  ASSERT_NE(pStream, nullptr);
  std::filesystem::remove(copy);
  test::cLogCapture log;
  const std::string sLine = "ERROR: Video file '" + cSystem::WideToUtf8(sCopy) + "' could not be opened again to rewind\n";
  for (int lRun = 0; lRun < 3; ++lRun) {
    SCOPED_TRACE(lRun);
    // The first run plays from the open file and meets the loss at its end; the second is played
    // while the file is still gone, shows nothing and stops; the third comes after it is back.
    if (lRun == 2) std::filesystem::copy_file(std::filesystem::path(cSystem::WideToUtf8(msClip)), copy);
    pStream->Play();
    std::vector<int> vShown;
    pStream->Update(0.05f);
    for (int i = 0; i < kFrames + 2 && pStream->IsPlaying(); ++i) {
      if (pStream->IsFrameReady()) {
        pStream->CopyToTexture(&mTexture);
        vShown.push_back(mTexture.LastFrame());
      }
      pStream->Update(1.0f / kFps);
    }
    const std::vector<int> vExpected = lRun == 1 ? std::vector<int>() : std::vector<int>({0, 1, 2, 3, 4});
    EXPECT_EQ(vShown, vExpected);
    EXPECT_FALSE(pStream->IsPlaying());
    EXPECT_EQ(pStream->GetTime(), 0.0f);
  }
  // Reported once for the loss, however often it was met.
  EXPECT_EQ(log.Count(sLine), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
}

// A video in a folder and file of characters beyond ASCII is opened under that name, and opened
// again under it by each rewind: a looping stream shows its frames again after the last. A file
// there that is no video is named in its line as it is spelt.
TEST_F(VideoStreamTheoraTest, AVideoAtAPathBeyondAsciiPlaysAndRewindsAndIsNamedInItsLines) {
  mFolder.MakeFolder("vid\xc3\xa9os");
  const tWString sPath = mFolder.Path("vid\xc3\xa9os/\xe5\x9c\xb0\xe5\x9b\xb3.ogv");
  ASSERT_TRUE(test::WriteFlatTheoraVideo(cSystem::WideToUtf8(sPath), kSize, kSize, kFrames, kFps, kY0, kYStep));
  auto pStream = Load(sPath);
  ASSERT_NE(pStream, nullptr);
  EXPECT_EQ(pStream->GetFullPath(), sPath);
  // Named by the narrow form of its file name: characters past 255 become underscores.
  EXPECT_EQ(pStream->GetName(), "__.ogv");
  pStream->SetLoop(true);
  pStream->Play();
  std::vector<int> vShown;
  for (int i = 0; i < 20; ++i) {
    pStream->Update(0.07f);
    pStream->CopyToTexture(&mTexture);
    if (vShown.empty() || vShown.back() != mTexture.LastFrame()) vShown.push_back(mTexture.LastFrame());
  }
  ASSERT_GE(vShown.size(), 7u);
  EXPECT_EQ(std::vector<int>(vShown.begin(), vShown.begin() + 7), (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));

  const tWString sNoVideo = mFolder.Path("vid\xc3\xa9os/\xc3\xa5.ogv");
  ASSERT_TRUE(test::WriteOggWithoutTheora(cSystem::WideToUtf8(sNoVideo)));
  test::cLogCapture log;
  EXPECT_EQ(Load(sNoVideo), nullptr);
  EXPECT_EQ(log.Count("ERROR: Found no header in video file '" + cSystem::WideToUtf8(sNoVideo) + "'\n"), 1)
      << (log.Lines().empty() ? "" : log.Lines().front());
}

// Another stream's beginning-of-stream page before or after the video's: the video is found
// beside it, on loading and again each time the stream rewinds.
TEST_F(VideoStreamTheoraTest, AVideoBesideAnotherStreamIsFoundOnLoadingAndAfterEachRewind) {
  // The other codec's first page: a short one, one longer than a chunk of 4096 bytes, so that
  // the video's first page lies beyond the first chunk read after a rewind, and one whose first
  // byte has its high bit set as the video's headers have (as some codecs' headers do).
  auto OtherStream = [](size_t alBytes, char alFirstByte) {
    ogg_stream_state other;
    ogg_stream_init(&other, 7);
    std::string sData = "\x01a header of some other codec";
    sData[0] = alFirstByte;
    sData.resize(std::max(alBytes, sData.size()), 'o');
    ogg_packet packet{};
    packet.packet = reinterpret_cast<unsigned char*>(sData.data());
    packet.bytes = static_cast<long>(sData.size());
    packet.b_o_s = 1;
    ogg_stream_packetin(&other, &packet);
    std::string sOther;
    ogg_page page;
    while (ogg_stream_flush(&other, &page)) {
      sOther.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
      sOther.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
    ogg_stream_clear(&other);
    return sOther;
  };
  std::ifstream in(std::filesystem::path(cSystem::WideToUtf8(msClip)), std::ios::binary);
  const std::string sClip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The clip's first page (the identification header alone): 27 bytes, the segment table, the body.
  ASSERT_GT(sClip.size(), 27u);
  size_t lFirstPage = 27 + static_cast<unsigned char>(sClip[26]);
  for (size_t i = 0; i < static_cast<unsigned char>(sClip[26]); ++i) lFirstPage += static_cast<unsigned char>(sClip[27 + i]);

  const std::pair<size_t, char> vOthers[] = {{0, '\x01'}, {6000, '\x01'}, {0, '\x80'}};
  for (const auto& [lOtherBytes, lFirstByte] : vOthers) {
    for (const bool bBefore : {true, false}) {
      SCOPED_TRACE(std::string(bBefore ? "before" : "after") + ", other page of " + std::to_string(lOtherBytes) +
                   ", first byte " + std::to_string(static_cast<unsigned char>(lFirstByte)));
      const std::string sOther = OtherStream(lOtherBytes, lFirstByte);
      const std::string sFile =
          bBefore ? sOther + sClip : sClip.substr(0, lFirstPage) + sOther + sClip.substr(lFirstPage);
      const tWString sPath = mFolder.Write("muxed.ogv", sFile);
      test::cLogCapture log;
      auto pStream = Load(sPath);
      ASSERT_NE(pStream, nullptr);
      EXPECT_EQ(pStream->GetSize(), cVector2l(kSize, kSize));
      pStream->SetLoop(true);
      pStream->Play();
      std::vector<int> vShown;
      for (int i = 0; i < 20; ++i) {
        pStream->Update(0.07f);
        pStream->CopyToTexture(&mTexture);
        if (vShown.empty() || vShown.back() != mTexture.LastFrame()) vShown.push_back(mTexture.LastFrame());
      }
      ASSERT_GE(vShown.size(), 7u);
      EXPECT_EQ(std::vector<int>(vShown.begin(), vShown.begin() + 7), (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));
      EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    }
  }
}

// A second video stream in the file: the first one found is the video, and the other's pages are
// passed over, on loading and after each rewind.
TEST_F(VideoStreamTheoraTest, TheFirstOfTwoVideoStreamsIsTheVideo) {
  // The other video's identification header, moved to a stream of its own serial number.
  const std::string sOtherClip = cSystem::WideToUtf8(mFolder.Path("other.ogv"));
  ASSERT_TRUE(test::WriteFlatTheoraVideo(sOtherClip, 16, 48, 2, kFps, 200, 0));
  std::string sOtherFirstPage;
  {
    std::ifstream in(std::filesystem::path(sOtherClip), std::ios::binary);
    const std::string sOther((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* pBuffer = ogg_sync_buffer(&sync, static_cast<long>(sOther.size()));
    std::memcpy(pBuffer, sOther.data(), sOther.size());
    ogg_sync_wrote(&sync, static_cast<long>(sOther.size()));
    ogg_page page;
    ASSERT_EQ(ogg_sync_pageout(&sync, &page), 1);
    ASSERT_TRUE(ogg_page_bos(&page));
    ogg_stream_state in_stream, out_stream;
    ogg_stream_init(&in_stream, ogg_page_serialno(&page));
    ogg_stream_init(&out_stream, 9);
    ogg_stream_pagein(&in_stream, &page);
    ogg_packet packet;
    ASSERT_EQ(ogg_stream_packetout(&in_stream, &packet), 1);
    ogg_stream_packetin(&out_stream, &packet);
    while (ogg_stream_flush(&out_stream, &page)) {
      sOtherFirstPage.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
      sOtherFirstPage.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
    ogg_stream_clear(&in_stream);
    ogg_stream_clear(&out_stream);
    ogg_sync_clear(&sync);
  }
  std::ifstream in(std::filesystem::path(cSystem::WideToUtf8(msClip)), std::ios::binary);
  const std::string sClip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(sClip.size(), 27u);
  size_t lFirstPage = 27 + static_cast<unsigned char>(sClip[26]);
  for (size_t i = 0; i < static_cast<unsigned char>(sClip[26]); ++i) lFirstPage += static_cast<unsigned char>(sClip[27 + i]);
  const tWString sPath =
      mFolder.Write("two_videos.ogv", sClip.substr(0, lFirstPage) + sOtherFirstPage + sClip.substr(lFirstPage));

  test::cLogCapture log;
  auto pStream = Load(sPath);
  ASSERT_NE(pStream, nullptr);
  EXPECT_EQ(pStream->GetSize(), cVector2l(kSize, kSize));
  EXPECT_EQ(pStream->GetFrameBuffer().size(), static_cast<size_t>(kSize * kSize * 3));
  pStream->SetLoop(true);
  pStream->Play();
  std::vector<int> vShown;
  for (int i = 0; i < 20; ++i) {
    pStream->Update(0.07f);
    pStream->CopyToTexture(&mTexture);
    ASSERT_EQ(mTexture.mvWrites.back().mvSize, cVector3l(kSize, kSize, 1));
    if (vShown.empty() || vShown.back() != mTexture.LastFrame()) vShown.push_back(mTexture.LastFrame());
  }
  ASSERT_GE(vShown.size(), 7u);
  EXPECT_EQ(std::vector<int>(vShown.begin(), vShown.begin() + 7), (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

// Where the system stands in the file open at asPath, or -1 when none is open. The C library
// reads files in whole blocks (4096 bytes here), so this moves by a chunk per read of a chunk.
long OpenFilePosition(const tWString& asPath) {
  const std::filesystem::path target = std::filesystem::canonical(cSystem::WideToUtf8(asPath));
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) != target || error) continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    std::string sKey;
    long lPos = -1;
    while (info >> sKey) {
      if (sKey == "pos:" && info >> lPos) return lPos;
    }
  }
  return -1;
}

// The file is read 4096 bytes at a time, never more: on loading up to the chunk that completes
// the third header packet, then one chunk whenever the frames run out, the last one up to the
// end, and on the rewind at the end again up to the headers' chunk.
TEST_F(VideoStreamTheoraTest, TheFileIsReadInChunksOf4096Bytes) {
  constexpr long kChunk = 4096;
  struct stat info {};
  ASSERT_EQ(stat("/tmp", &info), 0);
  // With larger blocks stdio would read ahead of the stream's own reads.
  if (info.st_blksize > kChunk || kChunk % info.st_blksize != 0) GTEST_SKIP() << "blocks of " << info.st_blksize;

  // Small frames of noise, so that one chunk holds a few of them; a comment puts the headers'
  // end past the first chunk.
  constexpr int kNoiseFrames = 100;
  const tWString sPath = mFolder.Path("chunks.ogv");
  ASSERT_TRUE(test::WriteTheoraVideo(
      cSystem::WideToUtf8(sPath), 16, 16, kNoiseFrames, kFps,
      [](int alFrame, std::vector<unsigned char>& avY, std::vector<unsigned char>& avCb,
         std::vector<unsigned char>& avCr, int, int) {
        unsigned lSeed = 12345u + static_cast<unsigned>(alFrame);
        for (unsigned char& lByte : avY) lByte = static_cast<unsigned char>((lSeed = lSeed * 1103515245u + 12345u) >> 24);
        std::fill(avCb.begin(), avCb.end(), 128);
        std::fill(avCr.begin(), avCr.end(), 128);
      },
      0, 0, -1, 5000));
  std::string sFile;
  {
    // Closed again before the stream opens the file, so that the stream's is the one open.
    std::ifstream in(std::filesystem::path(cSystem::WideToUtf8(sPath)), std::ios::binary);
    sFile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const long lSize = static_cast<long>(sFile.size());

  // The end of the page on which the third packet (the last header) is complete.
  long lHeadersEnd = 0;
  for (int lPackets = 0; lPackets < 3;) {
    ASSERT_LT(lHeadersEnd + 27, lSize);
    const int lSegments = static_cast<unsigned char>(sFile[static_cast<size_t>(lHeadersEnd) + 26]);
    long lLength = 27 + lSegments;
    for (int i = 0; i < lSegments; ++i) {
      const int lLacing = static_cast<unsigned char>(sFile[static_cast<size_t>(lHeadersEnd) + 27 + i]);
      lLength += lLacing;
      if (lLacing < 255) ++lPackets;
    }
    lHeadersEnd += lLength;
  }
  const long lAfterHeaders = std::min(lSize, (lHeadersEnd + kChunk - 1) / kChunk * kChunk);
  ASSERT_GT(lAfterHeaders, kChunk);
  ASSERT_GT(lSize, lAfterHeaders + 3 * kChunk) << "too few chunks of frames to tell";

  auto pStream = Load(sPath);
  ASSERT_NE(pStream, nullptr);
  EXPECT_EQ(OpenFilePosition(sPath), lAfterHeaders);

  // Half a frame per step: no step needs more than one chunk.
  pStream->Play();
  std::vector<long> vPositions{lAfterHeaders};
  for (int i = 0; i < 4 * kNoiseFrames && pStream->IsPlaying(); ++i) {
    pStream->Update(0.5f / kFps);
    const long lPos = OpenFilePosition(sPath);
    if (pStream->IsPlaying() && lPos != vPositions.back()) vPositions.push_back(lPos);
  }
  ASSERT_FALSE(pStream->IsPlaying());
  ASSERT_GE(vPositions.size(), 4u);
  EXPECT_EQ(vPositions.back(), lSize);
  for (size_t i = 1; i < vPositions.size(); ++i) {
    const long lStep = vPositions[i] - vPositions[i - 1];
    if (vPositions[i] == lSize) {
      EXPECT_GT(lStep, 0) << i;
      EXPECT_LE(lStep, kChunk) << i;
    } else {
      EXPECT_EQ(lStep, kChunk) << i;
    }
  }
  // The end rewound the stream: the file open again and read up to its headers once more.
  EXPECT_EQ(OpenFilePosition(sPath), lAfterHeaders);
}

// A file that carries sound beside the video: the sound stream's pages stand among the video's
// and are passed over, and every frame still plays, on the first run and after a rewind.
TEST_F(VideoStreamTheoraTest, AnotherStreamsPagesAmongTheFramesArePassedOver) {
  std::vector<std::string> vOther;
  {
    ogg_stream_state other;
    ogg_stream_init(&other, 7);
    for (int i = 0; i < 8; ++i) {
      std::string sData = i == 0 ? "\x01a header of some other codec" : std::string(700, static_cast<char>('a' + i));
      ogg_packet packet{};
      packet.packet = reinterpret_cast<unsigned char*>(sData.data());
      packet.bytes = static_cast<long>(sData.size());
      packet.b_o_s = i == 0;
      packet.e_o_s = i == 7;
      packet.packetno = i;
      ogg_stream_packetin(&other, &packet);
      ogg_page page;
      while (ogg_stream_flush(&other, &page)) {
        vOther.emplace_back(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        vOther.back().append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
      }
    }
    ogg_stream_clear(&other);
  }
  ASSERT_EQ(vOther.size(), 8u);
  // The clip's pages: 27 bytes, the segment table, the body.
  std::ifstream in(std::filesystem::path(cSystem::WideToUtf8(msClip)), std::ios::binary);
  const std::string sClip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> vClip;
  for (size_t lAt = 0; lAt + 27 <= sClip.size();) {
    const size_t lSegments = static_cast<unsigned char>(sClip[lAt + 26]);
    size_t lLength = 27 + lSegments;
    for (size_t i = 0; i < lSegments; ++i) lLength += static_cast<unsigned char>(sClip[lAt + 27 + i]);
    vClip.push_back(sClip.substr(lAt, lLength));
    lAt += lLength;
  }
  ASSERT_GE(vClip.size(), 3u);
  // Both first pages lead; the other stream's pages then stand after the video's headers, among
  // its frames' pages and after the last.
  std::string sFile = vOther[0] + vClip[0] + vClip[1];
  size_t lNext = 1;
  for (size_t i = 2; i < vClip.size(); ++i) {
    for (int k = 0; k < 3 && lNext < vOther.size(); ++k) sFile += vOther[lNext++];
    sFile += vClip[i];
  }
  while (lNext < vOther.size()) sFile += vOther[lNext++];

  const tWString sPath = mFolder.Write("with_sound.ogv", sFile);
  test::cLogCapture log;
  auto pStream = Load(sPath);
  ASSERT_NE(pStream, nullptr);
  pStream->SetLoop(true);
  pStream->Play();
  std::vector<int> vShown;
  for (int i = 0; i < 20; ++i) {
    pStream->Update(0.07f);
    pStream->CopyToTexture(&mTexture);
    if (vShown.empty() || vShown.back() != mTexture.LastFrame()) vShown.push_back(mTexture.LastFrame());
  }
  ASSERT_GE(vShown.size(), 7u);
  EXPECT_EQ(std::vector<int>(vShown.begin(), vShown.begin() + 7), (std::vector<int>{0, 1, 2, 3, 4, 0, 1}));
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

// The headers are read in chunks of 4096 bytes; a long comment header spreads them over several,
// on loading and again on each rewind, and a chunk that ends inside them is not yet the end.
TEST_F(VideoStreamTheoraTest, HeadersSpreadOverSeveralChunksAreFoundOnLoadingAndAfterEachRewind) {
  const tWString sPath = mFolder.Path("long_comment.ogv");
  constexpr size_t kCommentBytes = 5 * 4096;
  ASSERT_TRUE(test::WriteTheoraVideo(
      cSystem::WideToUtf8(sPath), kSize, kSize, kFrames, kFps,
      [](int alFrame, std::vector<unsigned char>& avY, std::vector<unsigned char>& avCb,
         std::vector<unsigned char>& avCr, int, int) {
        std::fill(avY.begin(), avY.end(), static_cast<unsigned char>(kY0 + alFrame * kYStep));
        std::fill(avCb.begin(), avCb.end(), 128);
        std::fill(avCr.begin(), avCr.end(), 128);
      },
      0, 0, -1, kCommentBytes));
  ASSERT_GT(std::filesystem::file_size(cSystem::WideToUtf8(sPath)), kCommentBytes);

  test::cLogCapture log;
  auto pStream = Load(sPath);
  ASSERT_NE(pStream, nullptr);
  EXPECT_EQ(pStream->GetSize(), cVector2l(kSize, kSize));
  pStream->SetLoop(true);
  pStream->Play();
  std::vector<int> vShown;
  for (int i = 0; i < 30; ++i) {
    pStream->Update(0.07f);
    pStream->CopyToTexture(&mTexture);
    if (vShown.empty() || vShown.back() != mTexture.LastFrame()) vShown.push_back(mTexture.LastFrame());
  }
  // Two rewinds: each finds the stream and its three headers again before the frames.
  ASSERT_GE(vShown.size(), 11u);
  EXPECT_EQ(std::vector<int>(vShown.begin(), vShown.begin() + 11), (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0}));
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();

  // Stopped part way, it plays from the first frame again.
  pStream->Stop();
  pStream->SetLoop(false);
  pStream->Play();
  pStream->Update(0.01f);
  pStream->CopyToTexture(&mTexture);
  EXPECT_EQ(mTexture.LastFrame(), 0);
}

TEST_F(VideoStreamTheoraTest, FilesThatAreNoUsableVideoGiveNoStreamWithTheirReason) {
  const tWString sNoVideo = mFolder.Path("sound.ogv");
  ASSERT_TRUE(test::WriteOggWithoutTheora(cSystem::WideToUtf8(sNoVideo)));
  const tWString sEmpty = mFolder.Write("empty.ogv", "");
  // The identification header sits alone on the first page; the rest of the headers follow.
  const tWString sHeadOnly = WriteVariant("head.ogv", 100);
  // The stream is found by its first header, and the second is no header of the codec.
  const tWString sBadHeader = mFolder.Path("badheader.ogv");
  ASSERT_TRUE(test::WriteTheoraWithBrokenSecondHeader(cSystem::WideToUtf8(sBadHeader), kSize, kSize));
  // The page of the other two headers left out: the stream has a hole where they were.
  const tWString sHole = mFolder.Path("hole.ogv");
  {
    std::ifstream in(std::filesystem::path(cSystem::WideToUtf8(msClip)), std::ios::binary);
    const std::string sClip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto PageLength = [&](size_t alAt) {
      size_t lLength = 27 + static_cast<unsigned char>(sClip[alAt + 26]);
      for (size_t i = 0; i < static_cast<unsigned char>(sClip[alAt + 26]); ++i) {
        lLength += static_cast<unsigned char>(sClip[alAt + 27 + i]);
      }
      return lLength;
    };
    const size_t lFirst = PageLength(0);
    const size_t lSecond = PageLength(lFirst);
    ASSERT_LT(lFirst + lSecond, sClip.size());
    mFolder.Write("hole.ogv", sClip.substr(0, lFirst) + sClip.substr(lFirst + lSecond));
  }

  struct tCase {
    tWString msPath;
    std::string msMessage;
  };
  const tCase vCases[] = {
      {sNoVideo, "Found no header in video file '%s'\n"},
      {sEmpty, "Found no header in video file '%s'\n"},
      {sHeadOnly, "End of file while searching for codec headers in '%s'.\n"},
      {sBadHeader, "Error parsing Theora stream headers in '%s'; corrupt stream?\n"},
      {sHole, "Error parsing Theora stream headers in '%s'; corrupt stream?\n"},
  };
  for (const tCase& c : vCases) {
    test::cLogCapture log;
    EXPECT_EQ(Load(c.msPath), nullptr);
    char sLine[512];
    snprintf(sLine, sizeof(sLine), c.msMessage.c_str(), cString::To8Char(c.msPath).c_str());
    EXPECT_EQ(log.Count(std::string("ERROR: ") + sLine), 1) << cString::To8Char(c.msPath);
    // Under the graphics label.
    EXPECT_EQ(log.LabelsContaining(sLine), std::vector<int>{4}) << cString::To8Char(c.msPath);
  }
  {
    // A file that does not open gives no stream and no line here: the video manager reports it.
    test::cLogCapture log;
    EXPECT_EQ(Load(mFolder.Path("nowhere.ogv")), nullptr);
    EXPECT_TRUE(log.Lines().empty());
  }
}

// A stream holds its one file open while it lives, however often it rewinds (looping or stopped),
// and closes it when it goes; a file that gives no stream is closed before the load returns.
TEST_F(VideoStreamTheoraTest, AStreamHoldsOneFileOpenAndClosesItWhenItGoes) {
  const std::vector<std::string> vNone;
  const std::vector<std::string> vClip = {std::filesystem::canonical(cSystem::WideToUtf8(msClip)).string()};
  {
    auto pStream = Load(msClip);
    ASSERT_NE(pStream, nullptr);
    EXPECT_EQ(test::OpenFilesIn(mFolder.Root()), vClip);
    pStream->SetLoop(true);
    pStream->Play();
    // Past the end three times over: three rewinds, each closing the file before opening it again.
    for (int i = 0; i < 3 * kFrames * 2; ++i) pStream->Update(0.5f / kFps);
    EXPECT_TRUE(pStream->IsPlaying());
    EXPECT_EQ(test::OpenFilesIn(mFolder.Root()), vClip);
    pStream->Stop();
    pStream->Stop();
    EXPECT_EQ(test::OpenFilesIn(mFolder.Root()), vClip);
    // Not looping, it plays to the end and stands rewound with the file open again.
    pStream->SetLoop(false);
    pStream->Play();
    for (int i = 0; i < kFrames * 4 && pStream->IsPlaying(); ++i) pStream->Update(0.5f / kFps);
    EXPECT_FALSE(pStream->IsPlaying());
    EXPECT_EQ(test::OpenFilesIn(mFolder.Root()), vClip);
  }
  EXPECT_EQ(test::OpenFilesIn(mFolder.Root()), vNone);

  const tWString sNoVideo = mFolder.Path("sound.ogv");
  ASSERT_TRUE(test::WriteOggWithoutTheora(cSystem::WideToUtf8(sNoVideo)));
  const tWString sBadHeader = mFolder.Path("badheader.ogv");
  ASSERT_TRUE(test::WriteTheoraWithBrokenSecondHeader(cSystem::WideToUtf8(sBadHeader), kSize, kSize));
  test::cLogCapture log;
  for (const tWString& sPath : {sNoVideo, sBadHeader, WriteVariant("head.ogv", 100), mFolder.Write("empty.ogv", "")}) {
    EXPECT_EQ(Load(sPath), nullptr) << cSystem::WideToUtf8(sPath);
    EXPECT_EQ(test::OpenFilesIn(mFolder.Root()), vNone) << cSystem::WideToUtf8(sPath);
  }
}

// A header may claim a picture no texture could hold, wide or high; the frame buffer is never
// sized from it.
TEST_F(VideoStreamTheoraTest, APictureTooLargeForAnyTextureGivesNoStream) {
  std::ifstream in(std::filesystem::path(cSystem::WideToUtf8(msClip)), std::ios::binary);
  const std::string sOriginal((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(sOriginal.size(), 27u);
  const uint32_t lLarge = 20000;  // within 1280 blocks of 16 (20480 pixels)
  for (bool bHigh : {false, true}) {
    SCOPED_TRACE(bHigh ? "high" : "wide");
    std::string sClip = sOriginal;
    // The first page holds the identification header alone: the frame's width and height in
    // 16-pixel blocks (16 bits at bytes 10 and 12) and the picture's width and height (24 bits
    // at bytes 14 and 17), all big-endian.
    const size_t lSegments = static_cast<unsigned char>(sClip[26]);
    size_t lBody = 0;
    for (size_t i = 0; i < lSegments; ++i) lBody += static_cast<unsigned char>(sClip[27 + i]);
    unsigned char* pHeader = reinterpret_cast<unsigned char*>(sClip.data());
    unsigned char* pBody = pHeader + 27 + lSegments;
    ASSERT_EQ(pBody[0], 0x80);
    const size_t lBlocksAt = bHigh ? 12 : 10, lPictureAt = bHigh ? 17 : 14;
    pBody[lBlocksAt] = 0x05;
    pBody[lBlocksAt + 1] = 0x00;
    pBody[lPictureAt] = static_cast<unsigned char>(lLarge >> 16);
    pBody[lPictureAt + 1] = static_cast<unsigned char>(lLarge >> 8);
    pBody[lPictureAt + 2] = static_cast<unsigned char>(lLarge);
    ogg_page page{pHeader, static_cast<long>(27 + lSegments), pBody, static_cast<long>(lBody)};
    ogg_page_checksum_set(&page);
    const tWString sPath = mFolder.Write(bHigh ? "high.ogv" : "wide.ogv", sClip);

    test::cLogCapture log;
    EXPECT_EQ(Load(sPath), nullptr);
    char sLine[512];
    snprintf(sLine, sizeof(sLine), "ERROR: Video '%s' has a picture of %u x %u pixels, which can't be shown\n",
             cString::To8Char(sPath).c_str(), bHigh ? uint32_t(kSize) : lLarge, bHigh ? lLarge : uint32_t(kSize));
    EXPECT_EQ(log.Count(sLine), 1) << (log.Lines().empty() ? "" : log.Lines().front());
  }
}

// A packet the decoder refuses becomes no frame and stops nothing: the frames around it show in
// turn and the stream plays to its end.
TEST_F(VideoStreamTheoraTest, APacketTheDecoderRefusesIsSkipped) {
  const tWString sPath = mFolder.Path("refused.ogv");
  ASSERT_TRUE(test::WriteTheoraVideo(
      cSystem::WideToUtf8(sPath), kSize, kSize, kFrames, kFps,
      [](int alFrame, std::vector<unsigned char>& avY, std::vector<unsigned char>& avCb,
         std::vector<unsigned char>& avCr, int, int) {
        std::fill(avY.begin(), avY.end(), static_cast<unsigned char>(kY0 + alFrame * kYStep));
        std::fill(avCb.begin(), avCb.end(), 128);
        std::fill(avCr.begin(), avCr.end(), 128);
      },
      0, 0, 2));
  auto pStream = Load(sPath);
  ASSERT_NE(pStream, nullptr);
  test::cLogCapture log;
  pStream->Play();
  std::vector<int> vShown;
  pStream->Update(0.05f);
  for (int i = 0; i < kFrames + 2 && pStream->IsPlaying(); ++i) {
    pStream->CopyToTexture(&mTexture);
    vShown.push_back(mTexture.LastFrame());
    pStream->Update(1.0f / kFps);
  }
  EXPECT_EQ(vShown, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(pStream->IsPlaying());
  EXPECT_EQ(log.CountContaining("ERROR"), 0);
}

// A stream that read no video (made, but never loaded, or its load failed) plays nothing: its
// time stays at 0, it has no frame to copy, and stopping it has nothing to rewind.
TEST_F(VideoStreamTheoraTest, AStreamWithoutAVideoPlaysNothing) {
  for (bool bTried : {false, true}) {
    SCOPED_TRACE(bTried ? "load failed" : "never loaded");
    cVideoStreamTheora stream("none", &mLoader);
    test::cLogCapture log;
    if (bTried) {
      const tWString sNoVideo = mFolder.Path("sound.ogv");
      ASSERT_TRUE(test::WriteOggWithoutTheora(cSystem::WideToUtf8(sNoVideo)));
      EXPECT_FALSE(stream.LoadFromFile(sNoVideo));
      log.Clear();
    }
    stream.Play();
    EXPECT_TRUE(stream.IsPlaying());
    stream.Update(1.0f);
    EXPECT_EQ(stream.GetTime(), 0.0f);
    EXPECT_FALSE(stream.IsFrameReady());
    stream.CopyToTexture(&mTexture);
    EXPECT_TRUE(mTexture.mvWrites.empty());
    EXPECT_TRUE(stream.GetFrameBuffer().empty());
    stream.Stop();
    EXPECT_FALSE(stream.IsPlaying());
    EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Lines());
  }
}

// A looping video whose file ends before its stream does says so once, word for word, however
// often it meets that end and starts again; its frames show on every round.
TEST_F(VideoStreamTheoraTest, ALoopingVideoCutShortSaysSoOnce) {
  // The clip with the end-of-stream mark of its last page taken away: every frame is there, but
  // the file ends before the stream says it does.
  std::ifstream in(std::filesystem::path(cSystem::WideToUtf8(msClip)), std::ios::binary);
  std::string sClip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t lAt = 0, lLastPage = 0, lLastLength = 0;
  while (lAt + 27 <= sClip.size()) {
    lLastPage = lAt;
    lLastLength = 27 + static_cast<unsigned char>(sClip[lAt + 26]);
    for (size_t i = 0; i < static_cast<unsigned char>(sClip[lAt + 26]); ++i) {
      lLastLength += static_cast<unsigned char>(sClip[lAt + 27 + i]);
    }
    lAt += lLastLength;
  }
  ASSERT_EQ(lAt, sClip.size());
  unsigned char* pHeader = reinterpret_cast<unsigned char*>(sClip.data()) + lLastPage;
  ASSERT_NE(pHeader[5] & 0x04, 0);
  pHeader[5] &= static_cast<unsigned char>(~0x04);
  const long lHeaderBytes = 27 + pHeader[26];
  ogg_page page{pHeader, lHeaderBytes, pHeader + lHeaderBytes, static_cast<long>(lLastLength) - lHeaderBytes};
  ogg_page_checksum_set(&page);
  const tWString sPath = mFolder.Write("cut.ogv", sClip);

  auto pStream = Load(sPath);
  ASSERT_NE(pStream, nullptr);
  pStream->SetLoop(true);
  test::cLogCapture log;
  pStream->Play();
  // A new round shows an earlier frame than the one before it.
  int lNewRounds = 0, lLast = -1;
  for (int i = 0; i < 4 * kFrames; ++i) {
    pStream->Update(1.0f / kFps);
    pStream->CopyToTexture(&mTexture);
    const int lShown = mTexture.LastFrame();
    if (lShown >= 0 && lShown < lLast) ++lNewRounds;
    if (lShown >= 0) lLast = lShown;
    mTexture.mvWrites.clear();
  }
  EXPECT_TRUE(pStream->IsPlaying());
  EXPECT_GE(lNewRounds, 2);
  EXPECT_EQ(log.Count("ERROR: Video file '" + cSystem::WideToUtf8(sPath) +
                      "' ends before its stream does; it is cut short or damaged\n"),
            1)
      << ::testing::PrintToString(log.Lines());
}

// A video file comes from outside: cut short or damaged anywhere, it plays what it can and stops.
TEST_F(VideoStreamTheoraTest, TruncatedOrDamagedStreamsPlayWhatTheyHoldAndStop) {
  const size_t lBytes = ClipBytes();
  for (size_t lCut = 0; lCut < lBytes; lCut += std::max<size_t>(1, lBytes / 40)) {
    for (long lFlip : {-1L, static_cast<long>(lCut) - 30}) {
      const tWString sPath = WriteVariant("cut.ogv", lFlip < 0 ? lCut : lBytes, lFlip);
      test::cLogCapture log;
      auto pStream = Load(sPath);
      if (pStream == nullptr) continue;
      pStream->Play();
      for (int i = 0; i < 3 * kFrames && pStream->IsPlaying(); ++i) {
        pStream->Update(1.0f / kFps);
        pStream->CopyToTexture(&mTexture);
      }
      EXPECT_FALSE(pStream->IsPlaying()) << "cut at " << lCut << ", flipped " << lFlip;
      if (lFlip < 0) {
        EXPECT_EQ(log.CountContaining("ends before its stream does"), 1) << "cut at " << lCut;
      }
    }
  }
}

}  // namespace
}  // namespace vyke
