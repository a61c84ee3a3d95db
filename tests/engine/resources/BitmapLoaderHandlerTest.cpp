/*
 * Checks how cBitmapLoaderHandler picks a loader by file extension, passes bitmap calls on to it
 * and gathers numbered files into an animation. Two fake loaders are registered in a fixed order,
 * and each writes its latest call into a string that the tests compare afterwards. The files are
 * real ones in a temporary folder, since both the fakes and the handler's search for frames depend
 * on what exists on disk. Error messages are part of the tested behaviour, so a log capture is set
 * up before the calls whose output is counted.
 */
#include "engine/resources/BitmapLoaderHandler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoader.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// Reads any existing file whose content is not "bad" as a 1x1 bitmap and records its calls.
class cFakeBitmapLoader : public iBitmapLoader {
 public:
  cFakeBitmapLoader(const char* asName, std::initializer_list<const char*> alstExts, bool abCompressed = false)
      : msName(asName), mbCompressed(abCompressed) {
    for (const char* sExt : alstExts) AddSupportedExtension(sExt);
  }

  // The call is recorded before the file is opened, so a load that fails still shows up in
  // msLastCall with its flags and size limit.
  cBitmap* LoadBitmap(const tWString& asFile, int alFlags, int alMaxSize) override {
    msLastCall = "load " + cSystem::WideToUtf8(asFile) + " " + std::to_string(alFlags) + " " + std::to_string(alMaxSize);
    std::ifstream file(cSystem::WideToUtf8(asFile));
    std::string sContent;
    // The comma operator reads the first line and then compares it; `!file` short-circuits, so a
    // missing file is never read. An empty file leaves sContent empty, which differs from "bad"
    // and therefore loads.
    if (!file || (std::getline(file, sContent), sContent == "bad")) return nullptr;
    cBitmap* pBitmap = new cBitmap();
    pBitmap->CreateData(cVector3l(1, 1, 1), ePixelFormat_RGBA);
    // The bitmap is handed over as a raw pointer, so the tests have to free what comes back,
    // through unique_ptr or CountAndDelete.
    return pBitmap;
  }
  bool SaveBitmap(cBitmap*, const tWString& asFile, int alFlags) override {
    msLastCall = "save " + cSystem::WideToUtf8(asFile) + " " + std::to_string(alFlags);
    return true;
  }
  bool LoadsCompressedData() override { return mbCompressed; }

  std::string msName;
  bool mbCompressed;
  std::string msLastCall;
};

class BitmapLoaderHandlerTest : public ::testing::Test {
 protected:
  // Both loaders claim "dds", so the order of the two AddLoader calls decides which one answers
  // for it. Swapping them would break the tests that expect mpDds.
  void SetUp() override {
    mpDds = new cFakeBitmapLoader("dds", {"dds"}, true);
    mpMisc = new cFakeBitmapLoader("misc", {"png", "dds", "tga"});
    mHandler.AddLoader(mpDds);
    mHandler.AddLoader(mpMisc);
  }
  // Frames count from 1 and are padded to at least two digits: 1 gives "01", 12 gives "12" and 101
  // gives "101".
  void WriteFrames(const std::string& asPrefix, int alCount, const std::string& asSuffix = ".png") {
    for (int i = 1; i <= alCount; ++i) mFolder.Write(asPrefix + cString::ToString(i, 2) + asSuffix, "ok");
  }
  std::vector<cBitmap*> LoadAnim(const std::string& asFirst, int alFlags = 0) {
    return mHandler.LoadAnimatedBitmaps(mFolder.Path(asFirst), alFlags, 0);
  }
  // The pointers in the vector dangle after this call, so file names must be checked before it.
  static size_t CountAndDelete(const std::vector<cBitmap*>& avBitmaps) {
    for (cBitmap* pBitmap : avBitmaps) delete pBitmap;
    return avBitmaps.size();
  }

  test::cTempFolder mFolder;
  // A made-up address that is compared but never dereferenced here. It must stay declared above
  // mHandler, because members are initialised in declaration order and mHandler's initialiser
  // reads it.
  iLowLevelGraphics* mpGraphics = reinterpret_cast<iLowLevelGraphics*>(0x1234);
  cBitmapLoaderHandler mHandler{nullptr, mpGraphics};
  cFakeBitmapLoader* mpDds = nullptr;
  cFakeBitmapLoader* mpMisc = nullptr;
};

TEST_F(BitmapLoaderHandlerTest, LoaderHandler_PicksFirstRegisteredLoaderForLoweredExtension) {
  struct {
    const char* msFile;
    iResourceLoader* mpExpected;
  } vCases[] = {
      {"wall.DDS", mpDds},
      {"a/b.c/wall.dds", mpDds},
      {"sky.Png", mpMisc},
      {"x.tga", mpMisc},
  };
  for (const auto& c : vCases) {
    EXPECT_EQ(mHandler.GetLoaderForFile(tString(c.msFile)), c.mpExpected) << c.msFile;
    EXPECT_EQ(mHandler.GetLoaderForFile(cString::To16Char(c.msFile)), c.mpExpected) << c.msFile;
  }
}

TEST_F(BitmapLoaderHandlerTest, LoaderHandler_UnclaimedOrMissingExtensionIsAnError) {
  test::cLogCapture log;
  EXPECT_EQ(mHandler.GetLoaderForFile(tString("model.msh")), nullptr);
  EXPECT_EQ(mHandler.GetLoaderForFile(tString("noextension")), nullptr);
  EXPECT_EQ(mHandler.GetLoaderForFile(tString("folder.d/noextension")), nullptr);
  EXPECT_EQ(log.Count("ERROR: No loader for file extension 'msh' found!\n"), 1);
  // Counted twice because the dot in "folder.d" belongs to the folder: that path has an empty
  // extension, just like "noextension".
  EXPECT_EQ(log.Count("ERROR: No loader for file extension '' found!\n"), 2);
}

// With no loaders registered the lookup fails without a message, unlike an unclaimed extension in
// a filled handler.
TEST_F(BitmapLoaderHandlerTest, LoaderHandler_EmptyHandlerAnswersNullSilently) {
  cBitmapLoaderHandler empty(nullptr, nullptr);
  test::cLogCapture log;
  EXPECT_EQ(empty.GetLoaderForFile(tString("wall.dds")), nullptr);
  EXPECT_EQ(empty.LoadBitmap(u"wall.dds", 0, 0), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BitmapLoaderHandlerTest, LoaderHandler_RegistrationSetsUpLoadersAndCollectsExtensions) {
  // Extensions are listed in registration order and duplicates stay, hence "dds" twice.
  EXPECT_EQ(mHandler.GetSupportedTypes(), (tStringVec{"dds", "png", "dds", "tga"}));
  EXPECT_EQ(mpDds->GetLowLevelGraphics(), mpGraphics);
  EXPECT_EQ(mpMisc->GetLowLevelGraphics(), mpGraphics);
}

TEST_F(BitmapLoaderHandlerTest, LoaderHandler_ForwardsBitmapOperationsToTheChosenLoader) {
  tWString sPath = mFolder.Write("tex/wall.dds", "ok");
  std::unique_ptr<cBitmap> pBitmap(mHandler.LoadBitmap(sPath, 4, 64));
  ASSERT_NE(pBitmap, nullptr);
  // The fake loader sets no file name, so this one comes from the handler, with the folder "tex/"
  // stripped.
  EXPECT_EQ(pBitmap->GetFileName(), u"wall.dds");
  EXPECT_EQ(mpDds->msLastCall, "load " + cSystem::WideToUtf8(sPath) + " 4 64");

  EXPECT_TRUE(mHandler.SaveBitmap(pBitmap.get(), u"out.png", 1));
  EXPECT_EQ(mpMisc->msLastCall, "save out.png 1");
  EXPECT_FALSE(mHandler.SaveBitmap(pBitmap.get(), u"out.xyz", 0));

  EXPECT_EQ(mHandler.LoadBitmap(mFolder.Write("bad.png", "bad"), 0, 0), nullptr);
}

TEST_F(BitmapLoaderHandlerTest, LoaderHandler_CompressedDataNeedsTheLoaderAndTheFile) {
  EXPECT_TRUE(mHandler.LoadsCompressedData(mFolder.Write("a.dds", "ok")));
  // The loader for "dds" answers true here, so it is the absent file that makes the result false.
  EXPECT_FALSE(mHandler.LoadsCompressedData(mFolder.Path("missing.dds")));
  EXPECT_FALSE(mHandler.LoadsCompressedData(mFolder.Write("a.png", "ok")));
}

TEST_F(BitmapLoaderHandlerTest, AnimatedBitmaps_LoadEveryFrameUpToTheFirstGap) {
  WriteFrames("fire", 12);
  EXPECT_EQ(CountAndDelete(LoadAnim("fire01.png")), 12u);

  // Frames 04 to 12 are still on disk, but the search ends at the missing 03, leaving two bitmaps.
  std::filesystem::remove(mFolder.Root() / "fire03.png");
  std::vector<cBitmap*> vBitmaps = LoadAnim("fire01.png");
  ASSERT_EQ(vBitmaps.size(), 2u);
  EXPECT_EQ(vBitmaps[1]->GetFileName(), u"fire02.png");
  CountAndDelete(vBitmaps);
}

TEST_F(BitmapLoaderHandlerTest, AnimatedBitmaps_FrameNumbersGrowPastTwoDigits) {
  WriteFrames("f", 101);
  std::vector<cBitmap*> vBitmaps = LoadAnim("f01.png");
  ASSERT_EQ(vBitmaps.size(), 101u);
  EXPECT_EQ(vBitmaps[9]->GetFileName(), u"f10.png");
  EXPECT_EQ(vBitmaps[100]->GetFileName(), u"f101.png");
  CountAndDelete(vBitmaps);
}

TEST_F(BitmapLoaderHandlerTest, AnimatedBitmaps_LastZeroOneOfThePathIsTheFrameNumber) {
  // The folder holds "01" too; only the one of the file name counts.
  WriteFrames("level01/fire", 3);
  // Creates "fx01_fire01.png" and "fx01_fire02.png". Counting up the first "01" instead would look
  // for "fx02_fire01.png" and miss the second frame.
  WriteFrames("fx01_fire", 2);
  EXPECT_EQ(CountAndDelete(LoadAnim("level01/fire01.png")), 3u);
  EXPECT_EQ(CountAndDelete(LoadAnim("fx01_fire01.png")), 2u);
}

TEST_F(BitmapLoaderHandlerTest, AnimatedBitmaps_SuffixWithSeveralDotsKeepsThem) {
  WriteFrames("smoke", 3, ".hi.png");
  EXPECT_EQ(CountAndDelete(LoadAnim("smoke01.hi.png")), 3u);
}

TEST_F(BitmapLoaderHandlerTest, AnimatedBitmaps_BadFirstFrameNamesAreReported) {
  // This file and the next exist, so their errors can come from the names alone; "ice01.png" is
  // the reverse, a well-formed name with no file.
  mFolder.Write("fire1.png", "ok");
  mFolder.Write("fire01", "ok");
  // Names relative to the folder: the temporary folder's random name could itself hold "01",
  // which the loader would take for the frame number.
  test::cWorkingFolder inFolder(mFolder.Root());
  test::cLogCapture log;
  EXPECT_TRUE(mHandler.LoadAnimatedBitmaps(u"fire1.png", 0, 0).empty());
  EXPECT_TRUE(mHandler.LoadAnimatedBitmaps(u"fire01", 0, 0).empty());
  EXPECT_TRUE(mHandler.LoadAnimatedBitmaps(u"ice01.png", 0, 0).empty());
  EXPECT_EQ(log.Count("ERROR: First frame of animation 'fire1.png' must contain '01'!\n"), 1);
  EXPECT_EQ(log.Count("ERROR: First frame of animation 'fire01' must contain '01' before extension test 'fire' ''!\n"), 1);
  EXPECT_EQ(log.Count("ERROR: No textures found for animation ice.png\n"), 1);
}

TEST_F(BitmapLoaderHandlerTest, AnimatedBitmaps_OneBadFrameLoadsNothing) {
  WriteFrames("fire", 3);
  // Overwrites the middle frame. Frame 1 is readable, yet the result is empty rather than a
  // shortened animation.
  mFolder.Write("fire02.png", "bad");
  test::cLogCapture log;
  EXPECT_TRUE(LoadAnim("fire01.png").empty());
  EXPECT_EQ(log.Count("ERROR: Couldn't load bitmap '" + cSystem::WideToUtf8(mFolder.Path("fire02.png")) + "'!\n"), 1);
}

TEST_F(BitmapLoaderHandlerTest, AnimatedBitmaps_QuietFlagSilencesMessagesAndIsPassedOn) {
  WriteFrames("fire", 2);
  mFolder.Write("fire02.png", "bad");
  test::cLogCapture log;
  EXPECT_TRUE(LoadAnim("fire1.png", 2).empty());
  EXPECT_TRUE(LoadAnim("fire01", 2).empty());
  EXPECT_TRUE(LoadAnim("ice01.png", 2).empty());
  // 6 is 4 + 2: the quiet bit 2 still works beside another flag, and the loader receives the whole
  // value 6, as the last check shows.
  EXPECT_TRUE(LoadAnim("fire01.png", 6).empty());
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(mpMisc->msLastCall, "load " + cSystem::WideToUtf8(mFolder.Path("fire02.png")) + " 6 0");
}

}  // namespace
}  // namespace vyke
