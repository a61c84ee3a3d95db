#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/Resources.h"
#include "engine/scene/HeightMap.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

class cDDSBackEnd : public iLowLevelResources {
 public:
  void AddBitmapLoaders(cBitmapLoaderHandler* apHandler) override { apHandler->AddLoader(new cBitmapLoaderDDS()); }
};

// The graphics module's height-map loaders over a resource folder of DDS images and raw files.
class GraphicsHeightMapTest : public ::testing::Test {
 protected:
  // The folder is searched when it is added, so its files come first.
  void SetUp() override {
    mFolder.Write("maps/hill.raw", Floats({0.1f, 0.2f, 0.3f, 0.4f}));
    mFolder.Write("maps/bad.dds", "not an image");
    mSource.SetSize(cVector2l(8, 8));
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) mSource.SetValue(x, y, static_cast<float>(x * 8 + y) / 70.0f);
    std::unique_ptr<cBitmap> pImage(mSource.CreatePackedRGBBitmap());
    cBitmapLoaderDDS writer;
    ASSERT_TRUE(writer.SaveBitmap(pImage.get(), mFolder.Path("maps/hill.dds"), 0));
    // An image that loads but holds no red, green and blue to unpack.
    cBitmap grey;
    grey.CreateData(cVector3l(8, 8, 1), ePixelFormat_Luminance);
    ASSERT_TRUE(writer.SaveBitmap(&grey, mFolder.Path("maps/grey.dds"), 0));

    mpResources = std::make_unique<cResources>(&mBackEnd, nullptr);
    mpResources->AddResourceDir(mFolder.Path("maps"), false);
    mpResources->Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    test::cLogCapture quiet;
    mpGraphics = std::make_unique<cGraphics>(nullptr, nullptr);
    mpGraphics->Init(8, 8, 32, 60, 0, 0, 0, "", cVector2l(0, 0), mpResources.get(), nullptr, 0);
  }
  void TearDown() override {
    mpGraphics.reset();
    mpResources.reset();
  }
  static std::string Floats(const std::vector<float>& avValues) {
    std::string s(avValues.size() * sizeof(float), '\0');
    std::memcpy(s.data(), avValues.data(), s.size());
    return s;
  }

  test::cTempFolder mFolder;
  cHeightMap mSource;
  cDDSBackEnd mBackEnd;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cGraphics> mpGraphics;
};

TEST_F(GraphicsHeightMapTest, RawFilesLoadIntoMapsTheModuleHolds) {
  cHeightMap* pMap = mpGraphics->LoadHeightMapRaw("hill.raw", cVector2l(2, 2));
  ASSERT_NE(pMap, nullptr);
  EXPECT_EQ(mpGraphics->GetHeightMapNum(), 1u);
  EXPECT_EQ(pMap->GetValue(1, 1), 0.4f);
  EXPECT_EQ(pMap->GetFilePath(), mFolder.Path("maps/hill.raw"));

  struct Case {
    const char* sName;
    cVector2l vSize;
    const char* sLog;
  };
  const Case aCases[] = {
      {"nope.raw", cVector2l(2, 2), "ERROR: Could not find height map raw file 'nope.raw'\n"},
      {"hill.raw", cVector2l(4, 4), nullptr},  // 16 bytes for 64: refused by the map
  };
  for (const Case& c : aCases) {
    test::cLogCapture log;
    EXPECT_EQ(mpGraphics->LoadHeightMapRaw(c.sName, c.vSize), nullptr) << c.sName;
    if (c.sLog) {
      EXPECT_EQ(log.Count(c.sLog), 1);
      EXPECT_EQ(log.LabelsContaining("Could not find height map raw file"), std::vector<int>{eLogLabel_Graphics});
    }
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(mpGraphics->GetHeightMapNum(), 1u);  // a refused map is not kept
  }
  mpGraphics->DestroyHeightMap(pMap);
  EXPECT_EQ(mpGraphics->GetHeightMapNum(), 0u);
}

TEST_F(GraphicsHeightMapTest, PackedImagesSavedAsDDSReadBackTexelForTexel) {
  cHeightMap* pMap = mpGraphics->LoadHeightMapPackedRGB("hill.dds");
  ASSERT_NE(pMap, nullptr);
  EXPECT_EQ(pMap->GetFilePath(), mFolder.Path("maps/hill.dds"));
  ASSERT_EQ(pMap->GetSize(), cVector2l(8, 8));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_NEAR(pMap->GetValue(x, y), mSource.GetValue(x, y), 1.0 / 16777216.0) << x << "," << y;

  test::cLogCapture log;
  EXPECT_EQ(mpGraphics->LoadHeightMapPackedRGB("gone.dds"), nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not find height map packed rgb file 'gone.dds'\n"), 1);
  EXPECT_EQ(mpGraphics->LoadHeightMapPackedRGB("bad.dds"), nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not load height map packed rgb file '" +
                      cString::To8Char(mFolder.Path("maps/bad.dds")) + "'\n"),
            1);
  EXPECT_EQ(mpGraphics->GetHeightMapNum(), 1u);
  // A map the image cannot fill is not kept.
  EXPECT_EQ(mpGraphics->LoadHeightMapPackedRGB("grey.dds"), nullptr);
  EXPECT_EQ(log.CountContaining("Could not load height map packed rgb file"), 1);
  EXPECT_EQ(mpGraphics->GetHeightMapNum(), 1u);
  // The graphics module's errors, both of them.
  EXPECT_EQ(log.LabelsContaining("height map packed rgb file"), (std::vector<int>{eLogLabel_Graphics, eLogLabel_Graphics}));
}

// A new map is empty and a resized copy samples the nearest value: 2x2 to 4x4 steps half a
// texel, so copy (x, y) holds source (x / 2, y / 2). Both are held by the module until destroyed
// (the module's teardown frees what is left); a missing source gives no copy.
TEST_F(GraphicsHeightMapTest, NewMapsAndResizedCopiesAreHeldByTheModule) {
  cHeightMap* pEmpty = mpGraphics->CreateHeightMap();
  ASSERT_NE(pEmpty, nullptr);
  EXPECT_EQ(pEmpty->GetSize(), cVector2l(0, 0));
  EXPECT_EQ(mpGraphics->GetHeightMapNum(), 1u);

  cHeightMap* pHill = mpGraphics->LoadHeightMapRaw("hill.raw", cVector2l(2, 2));
  ASSERT_NE(pHill, nullptr);
  cHeightMap* pCopy = mpGraphics->CreateHeightMapResizedCopy(pHill, cVector2l(4, 4));
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(mpGraphics->GetHeightMapNum(), 3u);
  ASSERT_EQ(pCopy->GetSize(), cVector2l(4, 4));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pCopy->GetValue(x, y), pHill->GetValue(x / 2, y / 2)) << x << "," << y;
  EXPECT_EQ(pCopy->GetValue(3, 0), 0.2f);

  EXPECT_EQ(mpGraphics->CreateHeightMapResizedCopy(nullptr, cVector2l(4, 4)), nullptr);
  EXPECT_EQ(mpGraphics->GetHeightMapNum(), 3u);
  mpGraphics->DestroyHeightMap(pCopy);
  mpGraphics->DestroyHeightMap(pEmpty);
  EXPECT_EQ(mpGraphics->GetHeightMapNum(), 1u);
}

}  // namespace
}  // namespace vyke
