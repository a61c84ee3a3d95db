#include "engine/resources/ImageManager.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/FrameBitmap.h"
#include "engine/resources/FrameSubImage.h"
#include "engine/resources/FrameTexture.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

class cPageDevice : public cRecordingLowLevelGraphics {
 public:
  iTexture* CreateTexture(const tString& asName, eTextureType aType, eTextureUsage aUsage) override {
    ++mlMade;
    msName = asName;
    mType = aType;
    mUsage = aUsage;
    return new cTestTexture(1, asName, cVector3l(1024, 1024, 1));
  }
  int mlMade = 0;
  tString msName;
  eTextureType mType = eTextureType_LastEnum;
  eTextureUsage mUsage = eTextureUsage_LastEnum;
};

// Tells its test when it is deleted.
class cWatchedTexture : public cTestTexture {
 public:
  explicit cWatchedTexture(bool* apDeleted) : cTestTexture(1, "fontpage", cVector3l(256, 256, 1)), mpDeleted(apDeleted) {}
  ~cWatchedTexture() override { *mpDeleted = true; }
  bool* mpDeleted;
};

class cImageBackEnd : public iLowLevelResources {
 public:
  void AddBitmapLoaders(cBitmapLoaderHandler* apHandler) override { apHandler->AddLoader(new cBitmapLoaderDevilMisc()); }
};

class ImageManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteImage("gui/button.tga", 16, 8);
    WriteImage("gui/other.tga", 4, 4);
    // The same name in two kinds: the handler's first listed extension wins.
    WriteImage("gui/twin.tga", 2, 2);
    WriteImage("gui/twin.png", 3, 3);
    mpResources = std::make_unique<cResources>(&mBackEnd, &mDevice);
    mpResources->AddResourceDir(mFolder.Path("gui"), false);
    mpResources->Init(nullptr, &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    mpManager = mpResources->GetImageManager();
  }
  void WriteImage(const std::string& asRelative, int alW, int alH) {
    const tWString sPath = mFolder.Write(asRelative, "");
    cBitmap bitmap;
    bitmap.CreateData(cVector3l(alW, alH, 1), ePixelFormat_RGBA);
    bitmap.Clear(cColor(1, 0, 0, 1), 0, 0);
    cBitmapLoaderDevilMisc writer;
    ASSERT_TRUE(writer.SaveBitmap(&bitmap, sPath, 0));
  }

  test::cTempFolder mFolder;
  cSystem mSystem{nullptr};
  cImageBackEnd mBackEnd;
  cPageDevice mDevice;
  std::unique_ptr<cResources> mpResources;
  cImageManager* mpManager = nullptr;
};

TEST_F(ImageManagerTest, OneFileAskedTwiceIsOneImageWithTwoUsers) {
  cFrameSubImage* pImage = mpManager->CreateImage("button.tga");
  ASSERT_NE(pImage, nullptr);
  EXPECT_EQ(mpManager->CreateImage("button.tga"), pImage);
  EXPECT_EQ(pImage->GetUserCount(), 2u);
  EXPECT_EQ(pImage->GetSize(), cVector2l(16, 8));
  EXPECT_EQ(mpManager->GetFrameNum(), 1);
  EXPECT_EQ(mpManager->GetResourceNum(), 1u);

  mpManager->Destroy(pImage);
  EXPECT_EQ(mpManager->GetResourceNum(), 1u);
  EXPECT_EQ(mpManager->GetFrameNum(), 1);
  mpManager->Destroy(pImage);
  // It was the page's only image: the page and its texture go too.
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
  EXPECT_EQ(mpManager->GetFrameNum(), 0);
  EXPECT_EQ(mpManager->GetTextureFrameNum(), 0);
}

// A name without its extension finds the image already loaded from the file, and the other way
// round: one image, one user per call.
TEST_F(ImageManagerTest, ANameWithOrWithoutItsExtensionSharesTheLoadedImage) {
  cFrameSubImage* pImage = mpManager->CreateImage("button.tga");
  ASSERT_NE(pImage, nullptr);
  EXPECT_EQ(mpManager->CreateImage("button"), pImage);
  EXPECT_EQ(pImage->GetUserCount(), 2u);
  cFrameSubImage* pOther = mpManager->CreateImage("other");
  ASSERT_NE(pOther, nullptr);
  EXPECT_EQ(mpManager->CreateImage("other.tga"), pOther);
  EXPECT_EQ(pOther->GetUserCount(), 2u);
  EXPECT_EQ(mpManager->GetResourceNum(), 2u);
  EXPECT_EQ(mDevice.mlMade, 1);
  for (cFrameSubImage* p : {pImage, pImage, pOther, pOther}) mpManager->Destroy(p);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
  EXPECT_EQ(mpManager->GetFrameNum(), 0);
}

TEST_F(ImageManagerTest, ImagesShareAPageUntilTheLastOneGoes) {
  cFrameSubImage* pA = mpManager->CreateImage("button.tga");
  cFrameSubImage* pB = mpManager->CreateImage("other");
  ASSERT_NE(pA, nullptr);
  ASSERT_NE(pB, nullptr);
  EXPECT_EQ(pA->GetFrameTexture(), pB->GetFrameTexture());
  EXPECT_EQ(mDevice.mlMade, 1);
  // A page is an RGBA atlas of 1024 x 1024 pixels; its images' frame size is the atlas's.
  ASSERT_NE(pA->GetFrameBitmap(), nullptr);
  EXPECT_EQ(pA->GetFrameBitmap(), pB->GetFrameBitmap());
  EXPECT_EQ(pA->GetFrameBitmap()->GetBitmap()->GetPixelFormat(), ePixelFormat_RGBA);
  EXPECT_EQ(pA->GetFrameBitmap()->GetBitmap()->GetSize(), cVector3l(1024, 1024, 1));
  EXPECT_EQ(pA->GetFrameSize(), cVector2l(1024, 1024));
  mpManager->Destroy(pA);
  EXPECT_EQ(mpManager->GetFrameNum(), 1);
  mpManager->Destroy(pB);
  EXPECT_EQ(mpManager->GetFrameNum(), 0);
  // Handles are never reused.
  cFrameSubImage* pC = mpManager->CreateImage("other.tga");
  ASSERT_NE(pC, nullptr);
  EXPECT_EQ(pC->GetFrameTexture()->GetHandle(), 1);
}

TEST_F(ImageManagerTest, ANameWithoutExtensionTakesTheFirstListedExtensionOnEqualScores) {
  const tStringVec& vTypes = mpResources->GetBitmapLoaderHandler()->GetSupportedTypes();
  const auto itTga = std::find(vTypes.begin(), vTypes.end(), "tga");
  const auto itPng = std::find(vTypes.begin(), vTypes.end(), "png");
  ASSERT_NE(itTga, vTypes.end());
  ASSERT_NE(itPng, vTypes.end());
  cFrameSubImage* pImage = mpManager->CreateImage("twin");
  ASSERT_NE(pImage, nullptr);
  EXPECT_EQ(pImage->GetSize(), itTga < itPng ? cVector2l(2, 2) : cVector2l(3, 3));
}

// Without an extension the candidate whose folders match the name's best wins, though its
// extension is listed later.
TEST_F(ImageManagerTest, ANameWithoutExtensionTakesTheBestMatchingFoldersOverTheListOrder) {
  const tStringVec& vTypes = mpResources->GetBitmapLoaderHandler()->GetSupportedTypes();
  const auto itTga = std::find(vTypes.begin(), vTypes.end(), "tga");
  const auto itPng = std::find(vTypes.begin(), vTypes.end(), "png");
  ASSERT_NE(itTga, vTypes.end());
  ASSERT_NE(itPng, vTypes.end());
  const std::string sFirst = itTga < itPng ? "tga" : "png", sLater = itTga < itPng ? "png" : "tga";
  WriteImage("score/pick." + sFirst, 2, 2);
  WriteImage("score/deep/pick." + sLater, 3, 3);
  mpResources->AddResourceDir(mFolder.Path("score"), true);

  cFrameSubImage* pDeep = mpManager->CreateImage("deep/pick");
  ASSERT_NE(pDeep, nullptr);
  EXPECT_EQ(pDeep->GetSize(), cVector2l(3, 3));
  cFrameSubImage* pPlain = mpManager->CreateImage("pick");
  ASSERT_NE(pPlain, nullptr);
  EXPECT_EQ(pPlain->GetSize(), cVector2l(2, 2));
  // With both loaded, the scores still choose: each name finds its own image again, one more user.
  EXPECT_EQ(mpManager->CreateImage("deep/pick"), pDeep);
  EXPECT_EQ(mpManager->CreateImage("pick"), pPlain);
  EXPECT_EQ(mpManager->CreateImage("deep/pick"), pDeep);
  EXPECT_EQ(pDeep->GetUserCount(), 3u);
  EXPECT_EQ(pPlain->GetUserCount(), 2u);
  EXPECT_EQ(mpManager->GetResourceNum(), 2u);
  for (cFrameSubImage* p : {pPlain, pPlain, pDeep, pDeep, pDeep}) mpManager->Destroy(p);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
}

TEST_F(ImageManagerTest, FailuresAreReportedAndLeaveNothingBehind) {
  test::cLogCapture log;
  EXPECT_EQ(mpManager->CreateImage("missing.tga"), nullptr);
  EXPECT_EQ(log.Count("ERROR: Couldn't load image 'missing.tga'\n"), 1);

  cBitmap wide;
  wide.CreateData(cVector3l(1100, 20, 1), ePixelFormat_RGBA);
  EXPECT_EQ(mpManager->PlaceBitmap(&wide, u"wide.tga", -1), nullptr);
  EXPECT_EQ(log.CountContaining("Bitmap doesn't fit in frame, make sure it's not bigger than 1020x1020!\n"), 1);
  // Neither the first page nor the extra one made for the misfit stays behind empty.
  EXPECT_EQ(mpManager->GetFrameNum(), 0);
  EXPECT_EQ(mpManager->GetTextureFrameNum(), 0);
  // A page that already holds images stays when a misfit comes.
  cFrameSubImage* pButton = mpManager->CreateImage("button.tga");
  ASSERT_NE(pButton, nullptr);
  EXPECT_EQ(mpManager->PlaceBitmap(&wide, u"wide.tga", -1), nullptr);
  EXPECT_EQ(mpManager->GetFrameNum(), 1);
  EXPECT_EQ(pButton->GetFrameTexture()->GetHandle(), 2);
  // 1022 fits with its border, 1023 does not.
  cBitmap edge;
  edge.CreateData(cVector3l(1022, 1022, 1), ePixelFormat_RGBA);
  cFrameSubImage* pEdge = mpManager->PlaceBitmap(&edge, u"edge.tga", -1);
  EXPECT_NE(pEdge, nullptr);
  delete pEdge;

  cBitmap small;
  small.CreateData(cVector3l(4, 4, 1), ePixelFormat_RGBA);
  EXPECT_EQ(mpManager->PlaceBitmap(&small, u"small.tga", 77), nullptr);
  EXPECT_EQ(log.CountContaining("Image didn't fit frame 77!\n"), 1);
  mpManager->Destroy(pButton);
}

// A file that is there but holds no picture the loaders read is refused with the path; every
// error line carries the graphics and resources labels; the manager's end says it is done.
TEST_F(ImageManagerTest, AFileThatIsNoPictureIsRefusedWithItsPathAndTheLinesCarryTheirLabels) {
  const tWString sBad = mFolder.Write("bad/broken.tga", "this is no picture");
  mpResources->AddResourceDir(mFolder.Path("bad"), false);
  test::cLogCapture log;
  EXPECT_EQ(mpManager->CreateImage("broken.tga"), nullptr);
  EXPECT_EQ(log.Count("ERROR: Imagemanager Couldn't load bitmap '" + cString::To8Char(sBad) + "'\n"), 1);
  EXPECT_EQ(mpManager->GetFrameNum(), 0);
  EXPECT_EQ(mpManager->CreateImage("missing.tga"), nullptr);
  const int lLabels = eLogLabel_Graphics | eLogLabel_Resources;
  for (const char* sPart : {"Imagemanager Couldn't load bitmap", "Couldn't load image 'missing.tga'"})
    for (int lLabel : log.LabelsContaining(sPart)) EXPECT_EQ(lLabel, lLabels) << sPart;
  EXPECT_FALSE(log.LabelsContaining("Couldn't load image 'missing.tga'").empty());

  log.Clear();
  mpResources.reset();
  EXPECT_EQ(log.Count(" Done with images\n"), 1);
}

// An image that finds no room on a page makes the page repack when more than one image was placed
// on it since its last repack, though only one is left: the room of the one that went is used
// again. A page that is full even so leaves the image to a new page, its own images in place.
TEST_F(ImageManagerTest, AFullPageIsRepackedBeforeANewPageIsOpened) {
  WriteImage("big/upper.tga", 1020, 300);
  WriteImage("big/lower.tga", 1020, 300);
  WriteImage("big/tall.tga", 1020, 500);
  WriteImage("big/tall2.tga", 1020, 500);
  mpResources->AddResourceDir(mFolder.Path("big"), false);
  cFrameSubImage* pUpper = mpManager->CreateImage("upper.tga");
  cFrameSubImage* pLower = mpManager->CreateImage("lower.tga");
  ASSERT_TRUE(pUpper && pLower);
  ASSERT_NE(pLower->GetRect(), nullptr);
  EXPECT_EQ((std::array<int, 2>{pLower->GetRect()->x, pLower->GetRect()->y}), (std::array<int, 2>{1, 303}));
  mpManager->Destroy(pUpper);
  ASSERT_EQ(mpManager->GetFrameNum(), 1);
  cFrameBitmap* pPage = pLower->GetFrameBitmap();
  ASSERT_NE(pPage, nullptr);
  EXPECT_EQ(pPage->GetPicCount(), 1);

  // 1022 x 502 with its border: only the 420 rows below the two images are free until the repack.
  cFrameSubImage* pTall = mpManager->CreateImage("tall.tga");
  ASSERT_NE(pTall, nullptr);
  EXPECT_EQ(mpManager->GetFrameNum(), 1);
  EXPECT_EQ(pTall->GetFrameBitmap(), pPage);
  EXPECT_EQ(pPage->GetRects().size(), 2u);
  ASSERT_TRUE(pLower->GetRect() && pTall->GetRect());
  EXPECT_EQ((std::array<int, 2>{pLower->GetRect()->x, pLower->GetRect()->y}), (std::array<int, 2>{1, 1}));
  EXPECT_EQ((std::array<int, 2>{pTall->GetRect()->x, pTall->GetRect()->y}), (std::array<int, 2>{1, 303}));
  // The page's next update runs the repack the destroyed image asked for, the larger image first,
  // and the coordinates follow.
  pLower->Update();
  EXPECT_EQ((std::array<int, 2>{pTall->GetRect()->y, pLower->GetRect()->y}), (std::array<int, 2>{1, 503}));
  EXPECT_NEAR(pLower->GetVertexVec()[0].mvTex.y, 503.0f / 1024 + 0.001f, 1e-6f);

  // 220 rows are left: the page holds two images and repacks, and still has no room, so the next
  // tall image goes to a new page.
  cFrameSubImage* pTall2 = mpManager->CreateImage("tall2.tga");
  ASSERT_NE(pTall2, nullptr);
  EXPECT_EQ(mpManager->GetFrameNum(), 2);
  EXPECT_NE(pTall2->GetFrameBitmap(), pPage);
  ASSERT_NE(pTall2->GetRect(), nullptr);
  EXPECT_EQ((std::array<int, 2>{pTall2->GetRect()->x, pTall2->GetRect()->y}), (std::array<int, 2>{1, 1}));
  EXPECT_EQ((std::array<int, 2>{pTall->GetRect()->y, pLower->GetRect()->y}), (std::array<int, 2>{1, 503}));
  EXPECT_EQ(pPage->GetRects().size(), 2u);
  mpManager->Destroy(pTall2);
  mpManager->Destroy(pTall);
  mpManager->Destroy(pLower);
  EXPECT_EQ(mpManager->GetFrameNum(), 0);
}

// A page that holds one image, placed there once, is not repacked when the next image finds no
// room: the image goes to a new page and the first keeps its place and its coordinates.
TEST_F(ImageManagerTest, APageWithOneImagePlacedOnceIsNotRepacked) {
  WriteImage("big/first.tga", 1020, 600);
  WriteImage("big/second.tga", 1020, 600);
  mpResources->AddResourceDir(mFolder.Path("big"), false);
  cFrameSubImage* pFirst = mpManager->CreateImage("first.tga");
  ASSERT_NE(pFirst, nullptr);
  cFrameBitmap* pPage = pFirst->GetFrameBitmap();
  ASSERT_NE(pPage, nullptr);
  EXPECT_EQ(pPage->GetPicCount(), 1);
  EXPECT_EQ(pPage->GetAddedSinceReorganize(), 1);
  pFirst->Update();
  ASSERT_EQ(pFirst->GetUVVersion(), 0);

  cFrameSubImage* pSecond = mpManager->CreateImage("second.tga");
  ASSERT_NE(pSecond, nullptr);
  EXPECT_EQ(mpManager->GetFrameNum(), 2);
  EXPECT_NE(pSecond->GetFrameBitmap(), pPage);
  // A repack would have placed it again and marked its coordinates: neither happened.
  EXPECT_EQ(pPage->GetAddedSinceReorganize(), 1);
  EXPECT_FALSE(pPage->NeedsUpload());
  pFirst->Update();
  EXPECT_EQ(pFirst->GetUVVersion(), 0);
  ASSERT_NE(pFirst->GetRect(), nullptr);
  EXPECT_EQ((std::array<int, 2>{pFirst->GetRect()->x, pFirst->GetRect()->y}), (std::array<int, 2>{1, 1}));
  mpManager->Destroy(pSecond);
  mpManager->Destroy(pFirst);
  EXPECT_EQ(mpManager->GetFrameNum(), 0);
}

// A page is a 1024 x 1024 RGBA bitmap with a plain 2D texture named "ImageFrame"; an image asked
// for a page by its handle goes to that page.
TEST_F(ImageManagerTest, APageIsAnRgbaBitmapWithAnImageFrameTextureAndTakesImagesByItsHandle) {
  cFrameSubImage* pButton = mpManager->CreateImage("button.tga");
  ASSERT_NE(pButton, nullptr);
  EXPECT_EQ(mDevice.mlMade, 1);
  EXPECT_EQ(mDevice.msName, "ImageFrame");
  EXPECT_EQ(mDevice.mType, eTextureType_2D);
  EXPECT_EQ(mDevice.mUsage, eTextureUsage_Normal);
  cFrameBitmap* pPage = pButton->GetFrameBitmap();
  ASSERT_NE(pPage, nullptr);
  ASSERT_NE(pPage->GetBitmap(), nullptr);
  EXPECT_EQ(pPage->GetBitmap()->GetSize(), cVector3l(1024, 1024, 1));
  EXPECT_EQ(pPage->GetBitmap()->GetPixelFormat(), ePixelFormat_RGBA);
  EXPECT_EQ(pPage->GetFrameTexture(), pButton->GetFrameTexture());
  EXPECT_FALSE(pButton->GetFrameTexture()->IsCustom());
  EXPECT_EQ(pPage->GetHandle(), 0);

  cFrameSubImage* pOther = mpManager->CreateImage("other.tga", pPage->GetHandle());
  ASSERT_NE(pOther, nullptr);
  EXPECT_EQ(pOther->GetFrameBitmap(), pPage);
  EXPECT_EQ(pPage->GetPicCount(), 2);
  EXPECT_EQ(mDevice.mlMade, 1);
  mpManager->Destroy(pOther);
  mpManager->Destroy(pButton);
}

// A picture file too wide for any page is refused through both lines with the asked name, and
// neither an image nor a page stays behind.
TEST_F(ImageManagerTest, AFileTooWideForAPageIsRefusedWithBothLines) {
  WriteImage("wide/wide.tga", 1100, 20);
  mpResources->AddResourceDir(mFolder.Path("wide"), false);
  test::cLogCapture log;
  EXPECT_EQ(mpManager->CreateImage("wide"), nullptr);
  EXPECT_EQ(log.Count("ERROR: Imagemanager couldn't create image 'wide'\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Couldn't load image 'wide'\n"), 1);
  EXPECT_EQ(log.CountContaining("not bigger than 1020x1020!"), 1);
  for (int lLabel : log.LabelsContaining("Imagemanager couldn't create image"))
    EXPECT_EQ(lLabel, eLogLabel_Graphics | eLogLabel_Resources);
  EXPECT_EQ(mpManager->GetResourceNum(), 0u);
  EXPECT_EQ(mpManager->GetFrameNum(), 0);
  EXPECT_EQ(mpManager->GetTextureFrameNum(), 0);
}

// Each failure's line carries the graphics and resources labels, whichever step failed.
TEST_F(ImageManagerTest, EveryFailureLineCarriesTheGraphicsAndResourcesLabels) {
  mFolder.Write("bad/broken.tga", "this is no picture");
  mpResources->AddResourceDir(mFolder.Path("bad"), false);
  WriteImage("wide/wide.tga", 1100, 20);
  mpResources->AddResourceDir(mFolder.Path("wide"), false);
  cFrameSubImage* pButton = mpManager->CreateImage("button.tga");
  ASSERT_NE(pButton, nullptr);
  test::cLogCapture log;
  EXPECT_EQ(mpManager->CreateImage("missing.tga"), nullptr);
  EXPECT_EQ(mpManager->CreateImage("broken.tga"), nullptr);
  EXPECT_EQ(mpManager->CreateImage("wide.tga"), nullptr);
  cBitmap small;
  small.CreateData(cVector3l(4, 4, 1), ePixelFormat_RGBA);
  EXPECT_EQ(mpManager->PlaceBitmap(&small, u"small.tga", 9), nullptr);

  struct tCase {
    const char* msLine;
    size_t mlTimes;
  };
  const tCase vCases[] = {
      {"Couldn't load image 'missing.tga'\n", 1},
      {"Imagemanager Couldn't load bitmap '", 1},
      {"Imagemanager couldn't create image 'wide.tga'\n", 1},
      {"Couldn't load image 'wide.tga'\n", 1},
      {"Bitmap doesn't fit in frame, make sure it's not bigger than 1020x1020!\n", 1},
      {"Image didn't fit frame 9!\n", 1},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msLine);
    const std::vector<int> vLabels = log.LabelsContaining(c.msLine);
    ASSERT_EQ(vLabels.size(), c.mlTimes);
    for (int lLabel : vLabels) EXPECT_EQ(lLabel, eLogLabel_Graphics | eLogLabel_Resources);
  }
  mpManager->Destroy(pButton);
}

// An image asked for a page that is there but too full for it is refused with that page's
// handle; the page keeps its images and takes the next one that fits.
TEST_F(ImageManagerTest, AnImageTooBigForTheAskedPageIsRefusedAndThePageStays) {
  cFrameSubImage* pButton = mpManager->CreateImage("button.tga");
  ASSERT_NE(pButton, nullptr);
  cFrameBitmap* pPage = pButton->GetFrameBitmap();
  ASSERT_NE(pPage, nullptr);
  const int lHandle = pPage->GetHandle();
  test::cLogCapture log;
  cBitmap full;
  full.CreateData(cVector3l(1022, 1022, 1), ePixelFormat_RGBA);
  EXPECT_EQ(mpManager->PlaceBitmap(&full, u"full.tga", lHandle), nullptr);
  EXPECT_EQ(log.CountContaining("Image didn't fit frame " + std::to_string(lHandle) + "!\n"), 1);
  EXPECT_EQ(mpManager->GetFrameNum(), 1);
  EXPECT_EQ(pPage->GetPicCount(), 1);
  EXPECT_EQ(pButton->GetFrameTexture()->GetPicCount(), 1);

  cFrameSubImage* pOther = mpManager->CreateImage("other.tga", lHandle);
  ASSERT_NE(pOther, nullptr);
  EXPECT_EQ(pOther->GetFrameBitmap(), pPage);
  // Both counts go up with each image and down with each one given back.
  EXPECT_EQ(pPage->GetPicCount(), 2);
  EXPECT_EQ(pButton->GetFrameTexture()->GetPicCount(), 2);
  mpManager->Destroy(pOther);
  EXPECT_EQ(pPage->GetPicCount(), 1);
  EXPECT_EQ(pButton->GetFrameTexture()->GetPicCount(), 1);
  mpManager->Destroy(pButton);
  EXPECT_EQ(mpManager->GetFrameNum(), 0);
}

// With no page yet, an image asked for a page that is not there is refused with that handle, and
// the page opened for it, left empty, does not stay; the next page takes the next handle.
TEST_F(ImageManagerTest, AnImageAskedForAMissingPageBeforeAnyPageLeavesNoPage) {
  test::cLogCapture log;
  cBitmap small;
  small.CreateData(cVector3l(4, 4, 1), ePixelFormat_RGBA);
  EXPECT_EQ(mpManager->PlaceBitmap(&small, u"small.tga", 5), nullptr);
  EXPECT_EQ(log.CountContaining("Image didn't fit frame 5!\n"), 1);
  EXPECT_EQ(mpManager->GetFrameNum(), 0);
  EXPECT_EQ(mpManager->GetTextureFrameNum(), 0);
  cFrameSubImage* pButton = mpManager->CreateImage("button.tga");
  ASSERT_NE(pButton, nullptr);
  EXPECT_EQ(pButton->GetFrameTexture()->GetHandle(), 1);
  mpManager->Destroy(pButton);
}

// Giving back no image changes nothing.
TEST_F(ImageManagerTest, GivingBackANullImageDoesNothing) {
  cFrameSubImage* pButton = mpManager->CreateImage("button.tga");
  ASSERT_NE(pButton, nullptr);
  mpManager->Destroy(nullptr);
  EXPECT_EQ(pButton->GetUserCount(), 1u);
  EXPECT_EQ(mpManager->GetResourceNum(), 1u);
  EXPECT_EQ(mpManager->GetFrameNum(), 1);
  mpManager->Destroy(pButton);
}

// An outside texture goes, with its frame and handle, when its last image is given back.
TEST_F(ImageManagerTest, AnOutsideTextureGoesWithItsLastImage) {
  bool bDeleted = false;
  cFrameTexture* pFrame = mpManager->CreateTextureFrame(new cWatchedTexture(&bDeleted));
  ASSERT_NE(pFrame, nullptr);
  EXPECT_EQ(pFrame->GetHandle(), 0);
  cFrameSubImage* pFirst = pFrame->CreateCustomImage(cVector2l(0, 0), cVector2l(8, 8));
  cFrameSubImage* pSecond = pFrame->CreateCustomImage(cVector2l(8, 0), cVector2l(8, 8));
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  EXPECT_EQ(pFrame->GetPicCount(), 2);
  mpManager->Destroy(pFirst);
  EXPECT_FALSE(bDeleted);
  EXPECT_EQ(pFrame->GetPicCount(), 1);
  EXPECT_EQ(mpManager->GetTextureFrameNum(), 1);
  mpManager->Destroy(pSecond);
  EXPECT_TRUE(bDeleted);
  EXPECT_EQ(mpManager->GetTextureFrameNum(), 0);
  // The next page takes the next handle, not the one given back.
  cFrameSubImage* pButton = mpManager->CreateImage("button.tga");
  ASSERT_NE(pButton, nullptr);
  EXPECT_EQ(pButton->GetFrameTexture()->GetHandle(), 1);
  mpManager->Destroy(pButton);
}

TEST_F(ImageManagerTest, OutsideTexturesGetTheirOwnHandles) {
  cFrameSubImage* pImage = mpManager->CreateImage("button.tga");
  ASSERT_NE(pImage, nullptr);
  cFrameTexture* pFrame = mpManager->CreateTextureFrame(new cTestTexture(1, "fontpage", cVector3l(256, 256, 1)));
  ASSERT_NE(pFrame, nullptr);
  EXPECT_TRUE(pFrame->IsCustom());
  EXPECT_EQ(pFrame->GetHandle(), 1);
  EXPECT_EQ(mpManager->GetTextureFrameNum(), 2);
}

// An image takes its size plus one pixel of border on every side: 1022 pixels fit a page either
// way, 1023 fit in none, and a refusal leaves the pages as they were.
TEST_F(ImageManagerTest, AnImageNeedsItsSizePlusTwoPixelsOfBorderOnAPage) {
  struct tCase {
    int mlW, mlH;
    bool mbFits;
  };
  const tCase vCases[] = {{1022, 1, true}, {1, 1022, true}, {1023, 1, false}, {1, 1023, false}, {1023, 1023, false}};
  for (const tCase& c : vCases) {
    SCOPED_TRACE(std::to_string(c.mlW) + "x" + std::to_string(c.mlH));
    test::cLogCapture log;
    const int lPagesBefore = mpManager->GetFrameNum();
    cBitmap bitmap;
    bitmap.CreateData(cVector3l(c.mlW, c.mlH, 1), ePixelFormat_RGBA);
    cFrameSubImage* pImage = mpManager->PlaceBitmap(&bitmap, u"edge.tga", -1);
    EXPECT_EQ(pImage != nullptr, c.mbFits);
    EXPECT_EQ(log.CountContaining("Bitmap doesn't fit in frame, make sure it's not bigger than 1020x1020!\n"),
              c.mbFits ? 0 : 1);
    if (pImage) {
      EXPECT_EQ(pImage->GetSize(), cVector2l(c.mlW, c.mlH));
      ASSERT_NE(pImage->GetRect(), nullptr);
      EXPECT_EQ((std::array<int, 2>{pImage->GetRect()->x, pImage->GetRect()->y}), (std::array<int, 2>{1, 1}));
      delete pImage;
    } else {
      EXPECT_EQ(mpManager->GetFrameNum(), lPagesBefore);
    }
  }
}

// The loaded image of a name, or none with the file to load: the path is filled in for a file
// that is there and not loaded yet, and left empty for a name that finds no file.
TEST_F(ImageManagerTest, FindingAnImageGivesTheLoadedOneOrTheFileToLoad) {
  tWString sPath = u"stale";
  EXPECT_EQ(mpManager->FindImage("button.tga", sPath), nullptr);
  EXPECT_TRUE(cString::GetFileNameW(sPath) == u"button.tga") << cString::To8Char(sPath);
  sPath = u"stale";
  EXPECT_EQ(mpManager->FindImage("button", sPath), nullptr);
  EXPECT_TRUE(cString::GetFileNameW(sPath) == u"button.tga") << cString::To8Char(sPath);
  for (const char* sMissing : {"missing.tga", "missing"}) {
    sPath = u"stale";
    EXPECT_EQ(mpManager->FindImage(sMissing, sPath), nullptr) << sMissing;
    EXPECT_TRUE(sPath.empty()) << sMissing;
  }

  cFrameSubImage* pButton = mpManager->CreateImage("button.tga");
  ASSERT_NE(pButton, nullptr);
  for (const char* sName : {"button.tga", "button"}) {
    tWString sFound;
    EXPECT_EQ(mpManager->FindImage(sName, sFound), pButton) << sName;
  }
  // Finding does not add a user.
  EXPECT_EQ(pButton->GetUserCount(), 1u);
  mpManager->Destroy(pButton);
}

// The manager's end frees what is still registered: an outside texture no image gave back goes
// with it, as do the pages of images still held.
TEST_F(ImageManagerTest, TheManagersEndFreesOutsideTexturesStillRegistered) {
  bool bDeleted = false;
  cFrameTexture* pFrame = mpManager->CreateTextureFrame(new cWatchedTexture(&bDeleted));
  ASSERT_NE(pFrame, nullptr);
  ASSERT_NE(mpManager->CreateImage("button.tga"), nullptr);
  EXPECT_EQ(mpManager->GetTextureFrameNum(), 2);
  test::cLogCapture log;
  mpResources.reset();
  EXPECT_TRUE(bDeleted);
  EXPECT_EQ(log.Count(" Done with images\n"), 1);
}

}  // namespace
}  // namespace vyke
