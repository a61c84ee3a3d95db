/*
 * Runs the texture manager on a GL device against image files written to a temporary folder, first
 * loading at once, then through the streaming thread, then reloading. A test writes its files,
 * calls Start, and for streaming sets gbStreamTextureLoads before it creates textures. From there
 * two sides take turns: the streaming thread reads bitmaps and raises counters that the tests wait
 * on, and UpdateStreaming, called by the test, uploads what was read. The gated loader sits on the
 * reading side, where it logs the reads and can stop the thread at a preview.
 */
#include "engine/resources/TextureManager.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/graphics/Texture.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using namespace std::chrono_literals;

// Spent in full only when something fails: the waits that use it return as soon as their condition
// holds.
constexpr auto kWaitLimit = 10s;

// A bitmap of alImages images with a chain of alMips levels, the bytes of every level distinct.
std::unique_ptr<cBitmap> MakeBitmap(const cVector3l& avSize, int alMips, int alImages = 1) {
  auto pBitmap = std::make_unique<cBitmap>();
  pBitmap->SetUpData(alImages, alMips);
  pBitmap->SetPixelFormat(ePixelFormat_RGBA);
  pBitmap->SetSize(avSize);
  for (int lImage = 0; lImage < alImages; ++lImage) {
    cVector3l v = avSize;
    for (int lMip = 0; lMip < alMips; ++lMip) {
      std::vector<unsigned char> vBytes(static_cast<size_t>(v.x) * v.y * v.z * 4);
      // The cast wraps at 256. Byte 0 of image 0 is 0 on level 0, 40 on level 1 and 64 on level 8,
      // since 320 - 256 = 64.
      for (size_t i = 0; i < vBytes.size(); ++i) vBytes[i] = static_cast<unsigned char>(i + lMip * 40 + lImage);
      pBitmap->GetData(lImage, lMip)->SetData(vBytes.data(), static_cast<int>(vBytes.size()));
      // Each side halves and stops at 1, so 16 x 1 x 1 is followed by 8 x 1 x 1. Without the stop
      // a side would become 0 and the level would have no bytes.
      v = cVector3l(std::max(v.x / 2, 1), std::max(v.y / 2, 1), std::max(v.z / 2, 1));
    }
  }
  return pBitmap;
}

// Bytes of a full RGBA chain of a square 2D texture.
int ChainBytes(int alSize) {
  int lBytes = 0;
  // Ends when 1 / 2 gives 0. For size 4 the sum is 64 + 16 + 4 = 84 bytes; for 64 it is 21844 and
  // for 256 it is 349524.
  for (int s = alSize; s >= 1; s /= 2) lBytes += s * s * 4;
  return lBytes;
}

// Reads "gdds" files with the DDS loader, records every read and can hold the preview reads
// at a gate, so a test decides what the streaming thread has reached.
class cGatedBitmapLoader : public iBitmapLoader {
 public:
  struct tRead {
    tWString msFile;
    int mlFlags;
    int mlMaxSize;
    std::string msThread;
  };

  // An extension of its own keeps these files apart from plain "dds" ones, which the ungated DDS
  // loader registered beside this one handles.
  cGatedBitmapLoader() { AddSupportedExtension("gdds"); }

  // Logs the read first and waits at the gate second, so WaitForReads can return while the read is
  // still held. The lock ends with the inner block, which leaves the test free to use the other
  // methods during the actual load.
  cBitmap* LoadBitmap(const tWString& asFile, int alFlags, int alMaxSize) override {
    {
      std::unique_lock<std::mutex> lock(mMutex);
      char sName[16] = {};
      // The thread name tells streamed reads from reads on the calling thread. Linux limits such
      // names to 16 bytes with the terminator, which is the size of this buffer.
      pthread_getname_np(pthread_self(), sName, sizeof(sName));
      mvReads.push_back({asFile, alFlags, alMaxSize, sName});
      // Wakes WaitForReads. A size limit above 0 marks a preview read; a full read passes 0 and
      // goes by the gate even while previews are held.
      mCondition.notify_all();
      // Bounded, so a failing test cannot hang the thread join.
      if (alMaxSize > 0) mCondition.wait_for(lock, kWaitLimit, [&] { return !mbPreviewsHeld; });
    }
    return mDDS.LoadBitmap(asFile, alFlags, alMaxSize);
  }
  bool SaveBitmap(cBitmap* apBitmap, const tWString& asFile, int alFlags) override {
    return mDDS.SaveBitmap(apBitmap, asFile, alFlags);
  }
  bool LoadsCompressedData() override { return true; }

  // Opening the gate has to notify, or a held read would sleep on until its time limit. The same
  // condition variable serves WaitForReads, whose predicate simply checks again.
  void HoldPreviews(bool abHold) {
    std::lock_guard<std::mutex> lock(mMutex);
    mbPreviewsHeld = abHold;
    mCondition.notify_all();
  }
  // Counts reads that have begun, not finished ones, because LoadBitmap logs before it waits and
  // loads. Returns false when the limit passes first.
  bool WaitForReads(size_t alCount) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mCondition.wait_for(lock, kWaitLimit, [&] { return mvReads.size() >= alCount; });
  }
  // Returns a copy made under the lock, so a test can walk the list while the streaming thread
  // goes on appending.
  std::vector<tRead> Reads() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mvReads;
  }

 private:
  cBitmapLoaderDDS mDDS;
  // Guards mbPreviewsHeld and mvReads, which the test's thread and the streaming thread both use.
  std::mutex mMutex;
  std::condition_variable mCondition;
  bool mbPreviewsHeld = false;
  std::vector<tRead> mvReads;
};

class cTextureBackEnd : public iLowLevelResources {
 public:
  void AddBitmapLoaders(cBitmapLoaderHandler* apHandler) override {
    mpGated = new cGatedBitmapLoader();
    apHandler->AddLoader(mpGated);
    apHandler->AddLoader(new cBitmapLoaderDDS());
    apHandler->AddLoader(new cBitmapLoaderDevilMisc());
  }
  // Null until AddBitmapLoaders has run; Start checks it after Init, and TearDown allows for a
  // test that stopped earlier.
  cGatedBitmapLoader* mpGated = nullptr;
};

class TextureManagerTest : public test::cGLDeviceTest {
 protected:
  void SetUp() override { ASSERT_TRUE(gpDevice->Initialized()); }

  // The order matters. The gate opens before the manager goes, so its streaming thread is not left
  // waiting in a held read while it is joined. The manager goes before the resources it was given
  // a pointer to. The streaming switch is global and would otherwise carry over into the next
  // test.
  void TearDown() override {
    gbStreamTextureLoads = false;
    if (mBackEnd.mpGated) mBackEnd.mpGated->HoldPreviews(false);
    mpManager.reset();
    mpResources.reset();
  }

  // Saves a copy because the loader takes a bitmap it may change. The fatal check leaves just this
  // helper, not the calling test, though the test is still marked as failed.
  void WriteDDS(const std::string& asName, const cBitmap& aBitmap) {
    mFolder.MakeFolder("textures");
    cBitmapLoaderDDS saver;
    cBitmap copy(aBitmap);
    ASSERT_TRUE(saver.SaveBitmap(&copy, Path(asName), 0));
  }
  tWString Path(const std::string& asName) { return mFolder.Path("textures/" + asName); }

  // Starts the module on the written files; the manager under test is made beside its own.
  void Start() {
    mFolder.MakeFolder("textures");
    mpResources = std::make_unique<cResources>(&mBackEnd, Device());
    mpResources->AddResourceDir(mFolder.Path("textures"), false);
    mpResources->Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(mBackEnd.mpGated, nullptr);
    mpManager = std::make_unique<cTextureManager>(Graphics(), mpResources.get());
  }

  // Tests the condition before the clock, so one that already holds returns at once. The condition
  // is called again and again on the test's own thread and may do work itself, as the full ring
  // test does by uploading inside it.
  bool WaitUntil(const std::function<bool()>& aDone) {
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (!aDone()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
    return true;
  }
  // The counter also moves on when a request's full stage is skipped because the texture has no
  // users left, so reaching it does not prove that a file was read.
  bool WaitForFullLoads(uint64_t alCount) {
    return WaitUntil([&] { return mpManager->GetStreamFullLoaded() >= alCount; });
  }

  iTexture* Create2D(const std::string& asName, bool abMipMaps = true) {
    return mpManager->Create2D(asName, abMipMaps, eTextureType_2D, eTextureUsage_Normal, 0, false);
  }

  test::cTempFolder mFolder;
  cTextureBackEnd mBackEnd;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cTextureManager> mpManager;
};

// ---- Loading at once ----

TEST_F(TextureManagerTest, EveryKindLoadsOnceByNameAndIsFreedWithItsLastUser) {
  struct tKindCase {
    std::string msName;
    eTextureType mType;
    cVector3l mvSize;
    int mlImages;
    int mlFrames;
  };
  // Six images make the faces of the cube map. More than one frame means an animation made of
  // numbered files.
  const tKindCase vCases[] = {
      {"line.dds", eTextureType_1D, cVector3l(16, 1, 1), 1, 1},
      {"wall.dds", eTextureType_2D, cVector3l(32, 16, 1), 1, 1},
      {"fog.dds", eTextureType_3D, cVector3l(8, 8, 4), 1, 1},
      {"sky.dds", eTextureType_CubeMap, cVector3l(8, 8, 1), 6, 1},
      {"fire01.dds", eTextureType_2D, cVector3l(8, 8, 1), 1, 3},
  };
  for (const tKindCase& c : vCases) {
    if (c.mlFrames == 1) WriteDDS(c.msName, *MakeBitmap(c.mvSize, 2, c.mlImages));
    // The padded number replaces the "01" of the name, which gives fire01.dds, fire02.dds and
    // fire03.dds.
    for (int i = 1; c.mlFrames > 1 && i <= c.mlFrames; ++i)
      WriteDDS(cString::ReplaceStringTo(c.msName, "01", cString::ToString(i, 2)), *MakeBitmap(c.mvSize, 2, c.mlImages));
  }
  Start();

  for (const tKindCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    auto Create = [&]() -> iTexture* {
      if (c.mlFrames > 1) return mpManager->CreateAnim(c.msName, true, c.mType, eTextureUsage_Normal, 0, false);
      switch (c.mType) {
        case eTextureType_1D: return mpManager->Create1D(c.msName, true, eTextureUsage_Normal, 0, false);
        case eTextureType_3D: return mpManager->Create3D(c.msName, true, eTextureUsage_Normal, 0, false);
        case eTextureType_CubeMap: return mpManager->CreateCubeMap(c.msName, true, eTextureUsage_Normal, 0, false);
        default: return Create2D(c.msName);
      }
    };

    iTexture* pFirst = Create();
    ASSERT_NE(pFirst, nullptr);
    // Asking again under the same name adds a user to the existing texture instead of loading a
    // second one.
    iTexture* pSecond = Create();
    EXPECT_EQ(pSecond, pFirst);
    EXPECT_EQ(pFirst->GetUserCount(), 2u);
    // Holds in each round because the round before freed its texture completely, which also lets
    // the memory total equal this one texture's size.
    EXPECT_EQ(mpManager->GetResourceNum(), 1u);
    EXPECT_EQ(pFirst->GetType(), c.mType);
    EXPECT_EQ(pFirst->GetSize(), c.mvSize);
    EXPECT_EQ(pFirst->GetFullPath(), Path(c.msName));
    EXPECT_TRUE(pFirst->mbDataReady);
    EXPECT_FALSE(pFirst->mbStreamed);
    EXPECT_EQ(pFirst->GetHandleNum(), c.mlFrames);
    EXPECT_EQ(pFirst->IsAnimated(), c.mlFrames > 1);
    EXPECT_GT(pFirst->GetMemorySize(), 0);
    EXPECT_EQ(mpManager->GetTextureMemory(), pFirst->GetMemorySize());

    // Takes away one of two users, so the texture stays; the second Destroy frees it and its
    // memory.
    mpManager->Destroy(pFirst);
    EXPECT_EQ(mpManager->GetResourceNum(), 1u);
    mpManager->Destroy(pSecond);
    EXPECT_EQ(mpManager->GetResourceNum(), 0u);
    EXPECT_EQ(mpManager->GetTextureMemory(), 0);
  }
}

TEST_F(TextureManagerTest, NameWithoutExtensionFindsTheImageOfAnyBitmapFormat) {
  mFolder.MakeFolder("textures");
  cBitmapLoaderDevilMisc png;
  auto pBitmap = MakeBitmap(cVector3l(4, 4, 1), 1);
  ASSERT_TRUE(png.SaveBitmap(pBitmap.get(), Path("stone.png"), 0));
  Start();

  iTexture* pTexture = Create2D("stone");
  ASSERT_NE(pTexture, nullptr);
  EXPECT_EQ(pTexture->GetFullPath(), Path("stone.png"));
  EXPECT_EQ(Create2D("stone.png"), pTexture);
  EXPECT_EQ(pTexture->GetUserCount(), 2u);
}

TEST_F(TextureManagerTest, AnimationFramesAreNumberedFromTheLastZeroOneOfTheName) {
  // The first "01" is part of the set's name; the frame number is the last one.
  for (const char* sFrame : {"fx01_fire01.dds", "fx01_fire02.dds"}) WriteDDS(sFrame, *MakeBitmap(cVector3l(4, 4, 1), 1));
  Start();

  iTexture* pAnim = mpManager->CreateAnim("fx01_fire01.dds", false, eTextureType_2D, eTextureUsage_Normal, 0, false);
  ASSERT_NE(pAnim, nullptr);
  // Two frames show that the last "01" was counted up. Counting the first one would look for
  // fx02_fire01.dds, which does not exist.
  EXPECT_EQ(pAnim->GetHandleNum(), 2);
  EXPECT_EQ(pAnim->GetUserCount(), 1u);
  // Without extension the name is looked up through every bitmap extension.
  EXPECT_EQ(mpManager->CreateAnim("fx01_fire01", false, eTextureType_2D, eTextureUsage_Normal, 0, false), pAnim);
  EXPECT_EQ(pAnim->GetUserCount(), 2u);
}

// ---- Streaming ----

TEST_F(TextureManagerTest, StreamedTextureShowsItsPreviewThenFadesInItsFullData) {
  // Nine levels are the full chain of 256: 256, 128, 64 and so on down to 1.
  WriteDDS("big.gdds", *MakeBitmap(cVector3l(256, 256, 1), 9));
  Start();
  gbStreamTextureLoads = true;

  iTexture* pTexture = Create2D("big.gdds");
  ASSERT_NE(pTexture, nullptr);
  // Streaming hands out the texture before any pixel is there: no memory is counted and
  // mbDataReady stays false until the full data is uploaded.
  EXPECT_TRUE(pTexture->mbStreamed);
  EXPECT_FALSE(pTexture->mbDataReady);
  EXPECT_EQ(pTexture->GetMemorySize(), 0);
  EXPECT_EQ(pTexture->GetUserCount(), 2u);  // the caller's and the ring's
  ASSERT_TRUE(WaitForFullLoads(1));

  const auto vReads = mBackEnd.mpGated->Reads();
  // One read per stage: the preview limited to 64 texels, then the whole file without a limit.
  // Both come from the streaming thread.
  ASSERT_EQ(vReads.size(), 2u);
  EXPECT_EQ(vReads[0].mlFlags, 2);
  EXPECT_EQ(vReads[0].mlMaxSize, 64);
  EXPECT_EQ(vReads[1].mlFlags, 6);
  EXPECT_EQ(vReads[1].mlMaxSize, 0);
  for (const auto& read : vReads) EXPECT_EQ(read.msThread, "TextureStream");

  // A time step of 0 gives no upload budget: the preview arrives, the full data waits.
  mpManager->UpdateStreaming(0);
  EXPECT_EQ(pTexture->GetWidth(), 64);
  // 64 texels give the seven levels 64, 32, 16, 8, 4, 2 and 1, or 21844 bytes.
  EXPECT_EQ(pTexture->GetMipMapCount(), 7);
  EXPECT_EQ(pTexture->GetMemorySize(), ChainBytes(64));
  EXPECT_FALSE(pTexture->mbDataReady);
  EXPECT_EQ(mpManager->GetStreamFullFinished(), 0u);

  // From 64 to 256 are two more levels, so the fade starts at level 2. This step takes off 0.03125
  // * 16 = 0.5 and leaves 1.5. The full chain takes the preview's place in the memory total and is
  // not added to it.
  mpManager->UpdateStreaming(0.03125f);
  EXPECT_EQ(pTexture->GetWidth(), 256);
  EXPECT_EQ(pTexture->GetMipMapCount(), 9);
  EXPECT_EQ(pTexture->GetMemorySize(), ChainBytes(256));
  EXPECT_EQ(mpManager->GetTextureMemory(), ChainBytes(256));
  EXPECT_TRUE(pTexture->mbDataReady);
  // The ring gives up its user once the full data is in, which leaves the caller's.
  EXPECT_EQ(pTexture->GetUserCount(), 1u);
  // The two levels the full data added start hidden and fade in during the same step.
  EXPECT_FLOAT_EQ(pTexture->GetMinLod(), 2.0f - 0.03125f * 16.0f);

  // A texture destroyed while it fades leaves the fade list.
  mpManager->Destroy(pTexture);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
  EXPECT_EQ(mpManager->GetTextureMemory(), 0);
  mpManager->UpdateStreaming(0.01f);
}

TEST_F(TextureManagerTest, FadeLowersTheMinimumLevelOverTimeAndStopsAtZero) {
  WriteDDS("big.gdds", *MakeBitmap(cVector3l(256, 256, 1), 9));
  Start();
  gbStreamTextureLoads = true;
  iTexture* pTexture = Create2D("big.gdds");
  ASSERT_TRUE(WaitForFullLoads(1));
  mpManager->UpdateStreaming(0);

  // The budget of this step is spent before the fade, which then runs with the same step.
  mpManager->UpdateStreaming(0.03125f);
  EXPECT_EQ(pTexture->GetWidth(), 256);
  EXPECT_FLOAT_EQ(pTexture->GetMinLod(), 1.5f);
  // Takes off 0.0625 * 16 = 1, from 1.5 to 0.5. The next step would reach -0.5 and is held at 0,
  // where further steps leave it.
  mpManager->UpdateStreaming(0.0625f);
  EXPECT_FLOAT_EQ(pTexture->GetMinLod(), 0.5f);
  mpManager->UpdateStreaming(0.0625f);
  EXPECT_FLOAT_EQ(pTexture->GetMinLod(), 0.0f);
  mpManager->UpdateStreaming(0.0625f);
  EXPECT_FLOAT_EQ(pTexture->GetMinLod(), 0.0f);
}

TEST_F(TextureManagerTest, FullDataUploadsStopAtTheFramesByteBudget) {
  WriteDDS("a.gdds", *MakeBitmap(cVector3l(256, 256, 1), 9));
  WriteDDS("b.gdds", *MakeBitmap(cVector3l(256, 256, 1), 9));
  Start();
  gbStreamTextureLoads = true;
  iTexture* pA = Create2D("a.gdds");
  iTexture* pB = Create2D("b.gdds");
  ASSERT_TRUE(WaitForFullLoads(2));
  // Previews are not held to the byte budget: a step of 0 brings in both of them.
  mpManager->UpdateStreaming(0);
  ASSERT_EQ(pA->GetWidth(), 64);
  ASSERT_EQ(pB->GetWidth(), 64);

  // Room for less than one full texture: the first one passes the budget, the second waits.
  const float fStep = static_cast<float>(ChainBytes(256) / 2) / static_cast<float>(glTextureUploadBytesPerSecond);
  // An upload may start while some budget is left, even if it then overruns it: 174762 bytes are
  // allowed and a.gdds takes 349524. The overrun does not block the next step, which uploads
  // b.gdds with the same allowance.
  mpManager->UpdateStreaming(fStep);
  EXPECT_EQ(pA->GetWidth(), 256);
  EXPECT_EQ(pB->GetWidth(), 64);
  EXPECT_FALSE(pB->mbDataReady);
  mpManager->UpdateStreaming(fStep);
  EXPECT_EQ(pB->GetWidth(), 256);
  EXPECT_EQ(mpManager->GetTextureMemory(), 2 * ChainBytes(256));
}

TEST_F(TextureManagerTest, TextureWithoutMipMapsGetsNoPreview) {
  WriteDDS("flat.gdds", *MakeBitmap(cVector3l(128, 128, 1), 8));
  Start();
  gbStreamTextureLoads = true;
  // The file holds eight levels, but the caller wants none beyond the first, so there is no
  // smaller level to show early. The single read has no size limit, and nothing appears until a
  // step with a budget comes.
  iTexture* pTexture = Create2D("flat.gdds", false);
  ASSERT_TRUE(WaitForFullLoads(1));

  const auto vReads = mBackEnd.mpGated->Reads();
  ASSERT_EQ(vReads.size(), 1u);
  EXPECT_EQ(vReads[0].mlMaxSize, 0);
  mpManager->UpdateStreaming(0);
  EXPECT_EQ(pTexture->GetMemorySize(), 0);
  mpManager->UpdateStreaming(1);
  EXPECT_EQ(pTexture->GetWidth(), 128);
  EXPECT_EQ(pTexture->GetMipMapCount(), 1);
  EXPECT_TRUE(pTexture->mbDataReady);
  EXPECT_FLOAT_EQ(pTexture->GetMinLod(), 0.0f);
}

// Full-stage bitmaps that wait for the main thread hold back further full reads, while
// previews go on. A 4096 x 4096 RGBA image is exactly the most that may wait.
TEST_F(TextureManagerTest, FullReadsWaitWhileTheMostReadBytesWaitForUpload) {
  WriteDDS("huge.gdds", *MakeBitmap(cVector3l(4096, 4096, 1), 1));
  WriteDDS("next.gdds", *MakeBitmap(cVector3l(128, 128, 1), 8));
  ASSERT_EQ(int64_t{4096} * 4096 * 4, glTextureStreamMaxPendingBytes);
  Start();
  gbStreamTextureLoads = true;
  iTexture* pHuge = Create2D("huge.gdds", false);
  iTexture* pNext = Create2D("next.gdds");
  ASSERT_TRUE(WaitUntil([&] {
    // Two is right although huge.gdds has no preview to read: the preview counter also moves past
    // a request without one.
    return mpManager->GetStreamFullLoaded() >= 1 && mpManager->GetStreamPreviewsLoaded() >= 2;
  }));
  // The thread has nothing else to do; give it many chances to read the next full stage anyway.
  for (int i = 0; i < 200 && mpManager->GetStreamFullLoaded() < 2; ++i) std::this_thread::sleep_for(1ms);
  // The 4096 x 4096 bitmap fills the limit of 67108864 bytes by itself, so the full stage of
  // next.gdds must not have begun.
  EXPECT_EQ(mpManager->GetStreamFullLoaded(), 1u);
  const auto vReads = mBackEnd.mpGated->Reads();
  EXPECT_EQ(std::count_if(vReads.begin(), vReads.end(),
                          [&](const auto& aRead) { return aRead.msFile == Path("next.gdds") && aRead.mlMaxSize == 0; }),
            0);

  // Uploading the waiting bitmap lets the next full read start.
  mpManager->UpdateStreaming(1);
  EXPECT_EQ(pHuge->GetWidth(), 4096);
  // The same step that uploads the huge bitmap shows the waiting preview; the full data follows
  // after the freed room lets the thread read it.
  EXPECT_EQ(pNext->GetWidth(), 64);
  ASSERT_TRUE(WaitForFullLoads(2));
  mpManager->UpdateStreaming(1);
  EXPECT_EQ(pNext->GetWidth(), 128);
  EXPECT_TRUE(pNext->mbDataReady);
  EXPECT_EQ(mpManager->GetTextureMemory(), glTextureStreamMaxPendingBytes + ChainBytes(128));
}

TEST_F(TextureManagerTest, StreamedAnimationIsAnimatedWithItsFrameCountFromTheMomentItIsQueued) {
  for (const char* sFrame : {"flame01.gdds", "flame02.gdds", "flame03.gdds"})
    WriteDDS(sFrame, *MakeBitmap(cVector3l(128, 128, 1), 8));
  Start();
  gbStreamTextureLoads = true;
  mBackEnd.mpGated->HoldPreviews(true);

  iTexture* pAnim = mpManager->CreateAnim("flame01.gdds", true, eTextureType_2D, eTextureUsage_Normal, 0, false);
  ASSERT_NE(pAnim, nullptr);
  // Makes sure the thread is inside the first preview read, so the checks below cannot race with
  // arriving frames.
  ASSERT_TRUE(mBackEnd.mpGated->WaitForReads(1));
  // No frame has arrived: the thread is held at the first preview read.
  mpManager->UpdateStreaming(1);
  EXPECT_EQ(pAnim->GetMemorySize(), 0);
  EXPECT_FALSE(pAnim->mbDataReady);
  EXPECT_TRUE(pAnim->IsAnimated());
  EXPECT_EQ(pAnim->GetHandleNum(), 3);
  // A reload before any frame has arrived reads the animation again, not its first frame alone.
  EXPECT_TRUE(mpManager->Reload(pAnim, true));
  // The reload is a request of its own beside the one still held, which is why two full stages are
  // awaited below.
  EXPECT_EQ(mpManager->GetStreamRequestsQueued(), 2u);

  mBackEnd.mpGated->HoldPreviews(false);
  ASSERT_TRUE(WaitForFullLoads(2));
  mpManager->UpdateStreaming(0);
  EXPECT_EQ(pAnim->GetWidth(), 64);
  EXPECT_TRUE(pAnim->IsAnimated());
  EXPECT_EQ(pAnim->GetHandleNum(), 3);
  mpManager->UpdateStreaming(1);
  EXPECT_TRUE(pAnim->mbDataReady);
  EXPECT_EQ(pAnim->GetWidth(), 128);
  EXPECT_TRUE(pAnim->IsAnimated());
  EXPECT_EQ(pAnim->GetHandleNum(), 3);
  // Different frame textures show that separate images arrived, not one frame repeated three
  // times.
  EXPECT_NE(pAnim->GetFrameTexture(2), pAnim->GetFrameTexture(0));
}

TEST_F(TextureManagerTest, TextureReleasedBeforeItsFullStageIsNotReadAndIsDeletedWhenFinished) {
  WriteDDS("gone.gdds", *MakeBitmap(cVector3l(128, 128, 1), 8));
  Start();
  gbStreamTextureLoads = true;
  mBackEnd.mpGated->HoldPreviews(true);

  iTexture* pFirst = Create2D("gone.gdds");
  iTexture* pSecond = Create2D("gone.gdds");
  ASSERT_EQ(pFirst, pSecond);
  EXPECT_EQ(mpManager->GetStreamRequestsQueued(), 1u);
  // Two callers and the ring. The second Create2D found the texture in flight and queued nothing
  // new.
  EXPECT_EQ(pFirst->GetUserCount(), 3u);
  ASSERT_TRUE(mBackEnd.mpGated->WaitForReads(1));
  mpManager->Destroy(pFirst);
  mpManager->Destroy(pSecond);
  // The ring's user keeps the texture alive while its request is open, so the thread never works
  // on a deleted one.
  EXPECT_EQ(mpManager->GetResourceNum(), 1u);

  mBackEnd.mpGated->HoldPreviews(false);
  ASSERT_TRUE(WaitForFullLoads(1));
  // Just the preview was read: with the callers gone the full stage is skipped, yet counted.
  // UpdateStreaming then drops the ring's user, which deletes the texture.
  EXPECT_EQ(mBackEnd.mpGated->Reads().size(), 1u);
  mpManager->UpdateStreaming(1);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
  EXPECT_EQ(mpManager->GetTextureMemory(), 0);
}

TEST_F(TextureManagerTest, TextureAskedForAgainAfterItsFullStageWasSkippedIsQueuedAgain) {
  WriteDDS("back.gdds", *MakeBitmap(cVector3l(128, 128, 1), 8));
  Start();
  gbStreamTextureLoads = true;
  mBackEnd.mpGated->HoldPreviews(true);

  iTexture* pTexture = Create2D("back.gdds");
  ASSERT_TRUE(mBackEnd.mpGated->WaitForReads(1));
  mpManager->Destroy(pTexture);
  mBackEnd.mpGated->HoldPreviews(false);
  ASSERT_TRUE(WaitForFullLoads(1));
  // The ring still holds the texture, so the name finds the same object, but its full read has
  // already been passed over and no data is on the way.
  ASSERT_EQ(Create2D("back.gdds"), pTexture);

  // Closing the request finds a texture with a user and no full data, and queues it a second time
  // rather than leaving it unfinished.
  mpManager->UpdateStreaming(1);
  EXPECT_EQ(mpManager->GetStreamRequestsQueued(), 2u);
  EXPECT_FALSE(pTexture->mbDataReady);
  ASSERT_TRUE(WaitForFullLoads(2));
  mpManager->UpdateStreaming(1);
  EXPECT_EQ(pTexture->GetWidth(), 128);
  EXPECT_TRUE(pTexture->mbDataReady);
  EXPECT_EQ(pTexture->GetUserCount(), 1u);
}

TEST_F(TextureManagerTest, FullRingLoadsTheNextRequestAtOnceInsteadOfOverwritingALiveOne) {
  // One more than the ring holds. The gate stays shut while they are created, so no slot comes
  // free and the last one must load on the spot.
  const int lCount = cStreamRing::kSlotCount + 1;
  auto pSmall = MakeBitmap(cVector3l(4, 4, 1), 3);
  mFolder.MakeFolder("textures");
  cBitmapLoaderDDS saver;
  for (int i = 0; i < lCount; ++i) ASSERT_TRUE(saver.SaveBitmap(pSmall.get(), Path("r" + cString::ToString(i, 4) + ".gdds"), 0));
  Start();
  gbStreamTextureLoads = true;
  mBackEnd.mpGated->HoldPreviews(true);

  std::vector<iTexture*> vTextures;
  for (int i = 0; i < lCount; ++i) vTextures.push_back(Create2D("r" + cString::ToString(i, 4) + ".gdds"));
  ASSERT_TRUE(std::all_of(vTextures.begin(), vTextures.end(), [](iTexture* p) { return p != nullptr; }));
  EXPECT_EQ(mpManager->GetStreamRequestsQueued(), static_cast<uint64_t>(cStreamRing::kSlotCount));
  EXPECT_FALSE(vTextures.front()->mbDataReady);
  EXPECT_TRUE(vTextures.back()->mbDataReady);
  EXPECT_EQ(vTextures.back()->GetWidth(), 4);

  mBackEnd.mpGated->HoldPreviews(false);
  // Uploading inside the condition is needed, since requests are finished by UpdateStreaming and
  // the thread is still reading while the test waits.
  ASSERT_TRUE(WaitUntil([&] {
    mpManager->UpdateStreaming(1);
    return mpManager->GetStreamFullFinished() == mpManager->GetStreamRequestsQueued();
  }));
  EXPECT_TRUE(std::all_of(vTextures.begin(), vTextures.end(), [](iTexture* p) {
    return p->mbDataReady && p->GetWidth() == 4 && p->GetUserCount() == 1;
  }));
}

// ---- Reloading ----

TEST_F(TextureManagerTest, ReloadKeepsAnUnchangedFileAndReadsAChangedOne) {
  WriteDDS("sign.dds", *MakeBitmap(cVector3l(4, 4, 1), 1));
  Start();
  iTexture* pTexture = Create2D("sign.dds");
  ASSERT_NE(pTexture, nullptr);

  {
    test::cLogCapture capture;
    // Unforced, an unchanged file counts as success and is neither read nor logged.
    EXPECT_TRUE(mpManager->Reload(pTexture, false));
    EXPECT_TRUE(mpManager->ReloadAll(false));
    EXPECT_TRUE(capture.Lines().empty());
  }
  EXPECT_EQ(pTexture->GetWidth(), 4);

  WriteDDS("sign.dds", *MakeBitmap(cVector3l(8, 8, 1), 1));
  const auto path = mFolder.Root() / "textures" / "sign.dds";
  // Both writes can fall within one tick of the file system's clock. Moving the time on by five
  // seconds makes the change certain to be seen.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + 5s);
  {
    test::cLogCapture capture;
    EXPECT_TRUE(mpManager->Reload(pTexture, false));
    EXPECT_EQ(capture.CountContaining("reloading texture '" + cString::To8Char(Path("sign.dds")) + "'"), 1);
  }
  EXPECT_EQ(pTexture->GetWidth(), 8);
  EXPECT_EQ(mpManager->GetTextureMemory(), pTexture->GetMemorySize());
  // The reload took over the new file time; otherwise each later unforced reload would read the
  // file again.
  EXPECT_FALSE(pTexture->HasChanged());

  WriteDDS("sign.dds", *MakeBitmap(cVector3l(16, 16, 1), 1));
  {
    test::cLogCapture capture;
    // Forced, the file is read whatever its time says, and no line is logged.
    EXPECT_TRUE(mpManager->Reload(pTexture, true));
    EXPECT_TRUE(capture.Lines().empty());
  }
  EXPECT_EQ(pTexture->GetWidth(), 16);
  // One level in the file; the device builds the rest of the chain.
  EXPECT_EQ(mpManager->GetTextureMemory(), ChainBytes(16));
}

TEST_F(TextureManagerTest, ReloadOfAStreamedTextureStreamsItAgain) {
  WriteDDS("live.gdds", *MakeBitmap(cVector3l(128, 128, 1), 8));
  Start();
  gbStreamTextureLoads = true;
  iTexture* pTexture = Create2D("live.gdds");
  ASSERT_TRUE(WaitForFullLoads(1));
  mpManager->UpdateStreaming(1);
  ASSERT_TRUE(pTexture->mbDataReady);
  // Reload goes by how the texture was made, so it streams again although the switch is now off.
  gbStreamTextureLoads = false;

  WriteDDS("live.gdds", *MakeBitmap(cVector3l(256, 256, 1), 9));
  EXPECT_TRUE(mpManager->Reload(pTexture, true));
  EXPECT_FALSE(pTexture->mbDataReady);
  // The old picture stays in use while the new data is on its way; only mbDataReady drops.
  EXPECT_EQ(pTexture->GetWidth(), 128);
  ASSERT_TRUE(WaitForFullLoads(2));
  mpManager->UpdateStreaming(0);
  mpManager->UpdateStreaming(1);
  EXPECT_EQ(pTexture->GetWidth(), 256);
  EXPECT_TRUE(pTexture->mbDataReady);
  EXPECT_EQ(mpManager->GetTextureMemory(), ChainBytes(256));
}

}  // namespace
}  // namespace vyke
