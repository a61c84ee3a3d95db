#include "engine/resources/FrameBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Bitmap.h"
#include "engine/resources/FrameSubImage.h"
#include "engine/resources/FrameTexture.h"
#include "engine/system/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

// Counts the uploads of the atlas and keeps the calls that make them, in order.
class cAtlasTexture : public cTestTexture {
 public:
  cAtlasTexture() : cTestTexture(1, "atlas", cVector3l(1024, 1024, 1)) {}
  bool CreateFromBitmap(cBitmap* apBitmap) override {
    ++mlUploads;
    mpLastBitmap = apBitmap;
    mvCalls.push_back("create");
    return true;
  }
  void DestroyHandles() override {
    ++mlHandleDestroys;
    mvCalls.push_back("destroy");
  }
  void SetWrapS(eTextureWrap aMode) override {
    cTestTexture::SetWrapS(aMode);
    mvCalls.push_back(aMode == eTextureWrap_ClampToEdge ? "wrap s clamp to edge" : "wrap s other");
  }
  void SetWrapT(eTextureWrap aMode) override {
    cTestTexture::SetWrapT(aMode);
    mvCalls.push_back(aMode == eTextureWrap_ClampToEdge ? "wrap t clamp to edge" : "wrap t other");
  }
  int mlUploads = 0, mlHandleDestroys = 0;
  cBitmap* mpLastBitmap = nullptr;
  std::vector<std::string> mvCalls;
};

// A pixel that tells the image (alTag) and its position apart.
std::array<unsigned char, 4> Pixel(int alTag, int x, int y) {
  return {static_cast<unsigned char>(alTag), static_cast<unsigned char>(x), static_cast<unsigned char>(y), 255};
}

std::unique_ptr<cBitmap> MakeImage(int alW, int alH, int alTag, const tWString& asFile = u"") {
  auto pBitmap = std::make_unique<cBitmap>();
  pBitmap->CreateData(cVector3l(alW, alH, 1), ePixelFormat_RGBA);
  for (int y = 0; y < alH; ++y)
    for (int x = 0; x < alW; ++x) pBitmap->SetPixel(0, 0, cVector3l(x, y, 0), Pixel(alTag, x, y).data());
  pBitmap->SetFileName(asFile);
  return pBitmap;
}

std::array<unsigned char, 4> AtlasPixel(const cFrameBitmap& aAtlas, int x, int y) {
  std::array<unsigned char, 4> vPixel{};
  aAtlas.GetBitmap()->GetPixel(0, 0, cVector3l(x, y, 0), vPixel.data());
  return vPixel;
}

class FrameBitmapTest : public ::testing::Test {
 protected:
  FrameBitmapTest() {
    auto* pAtlasBitmap = new cBitmap();
    pAtlasBitmap->CreateData(cVector3l(1024, 1024, 1), ePixelFormat_RGBA);
    mpTexture = new cAtlasTexture();
    mpFrame = std::make_unique<cFrameTexture>(mpTexture, 7, nullptr, false);
    mpAtlas = std::make_unique<cFrameBitmap>(pAtlasBitmap, mpFrame.get(), 7);
  }

  // Adds the image and keeps its sub-image; the pixels are kept to compare with later.
  cFrameSubImage* Add(int alW, int alH, int alTag, bool abExpectPlaced = true) {
    auto pImage = MakeImage(alW, alH, alTag, u"/gui/image" + cString::To16Char(std::to_string(alTag)) + u".png");
    bool bPlaced = false;
    cFrameSubImage* pSub = mpAtlas->AddBitmap(pImage.get(), u"/full/path", nullptr, &bPlaced);
    EXPECT_EQ(bPlaced, abExpectPlaced);
    if (pSub) mvSubs.emplace_back(pSub);
    return pSub;
  }

  // The image's pixels lie at its record, each tagged with the image and its position.
  void ExpectPixelsAt(const cFrameSubImage* apSub, int alTag) {
    ASSERT_NE(apSub->GetRect(), nullptr);
    const cFrameRect& rect = *apSub->GetRect();
    for (int y = 0; y < rect.h; ++y)
      for (int x = 0; x < rect.w; ++x)
        ASSERT_EQ(AtlasPixel(*mpAtlas, rect.x + x, rect.y + y), Pixel(alTag, x, y)) << "image " << alTag;
  }

  cAtlasTexture* mpTexture;
  std::unique_ptr<cFrameTexture> mpFrame;
  std::unique_ptr<cFrameBitmap> mpAtlas;
  std::vector<std::unique_ptr<cFrameSubImage>> mvSubs;
};

// A new atlas: its handle and frame, nothing placed or asked for, and one free root over the
// whole bitmap; a frame starts with no images.
TEST_F(FrameBitmapTest, ANewAtlasIsOneFreeRootWithNothingPending) {
  EXPECT_EQ(mpAtlas->GetHandle(), 7);
  EXPECT_EQ(mpAtlas->GetFrameTexture(), mpFrame.get());
  EXPECT_EQ(mpAtlas->GetPicCount(), 0);
  EXPECT_EQ(mpAtlas->GetAddedSinceReorganize(), 0);
  EXPECT_FALSE(mpAtlas->NeedsUpload());
  EXPECT_FALSE(mpAtlas->NeedsReorganize());
  EXPECT_TRUE(mpAtlas->GetRects().empty());
  ASSERT_EQ(mpAtlas->GetLeaves().size(), 1u);
  const cFrameNode& root = *mpAtlas->GetLeaves()[0];
  EXPECT_EQ((std::array<int, 5>{root.x, root.y, root.w, root.h, root.mlState}),
            (std::array<int, 5>{0, 0, 1024, 1024, -1}));
  EXPECT_EQ(root.mpParent, nullptr);
  EXPECT_EQ(mpAtlas->GetNodeCount(), 1);
  // The atlas starts cleared to (255, 0, 255, 0).
  for (const cVector2l& v : {cVector2l(0, 0), cVector2l(1023, 1023), cVector2l(512, 7)})
    EXPECT_EQ(AtlasPixel(*mpAtlas, v.x, v.y), (std::array<unsigned char, 4>{255, 0, 255, 0})) << v.x << "," << v.y;
  EXPECT_EQ(mpFrame->GetPicCount(), 0);
  // Nothing to upload: an update does not touch the texture.
  EXPECT_FALSE(mpAtlas->Update());
  EXPECT_EQ(mpTexture->mlUploads, 0);
  EXPECT_EQ(mpTexture->mlHandleDestroys, 0);
}

TEST_F(FrameBitmapTest, TheFirstImageLandsInsideItsBorderAndLeavesTheRestAsTwoFreeLeaves) {
  cFrameSubImage* pSub = Add(100, 50, 1);
  ASSERT_NE(pSub, nullptr);
  EXPECT_EQ(pSub->GetName(), "image1.png");
  EXPECT_EQ(pSub->GetFullPath(), u"/full/path");
  EXPECT_EQ(pSub->GetTexture(), mpTexture);
  EXPECT_EQ(pSub->GetHandle(), 7);
  EXPECT_EQ(pSub->GetScriptableClassName(), "cFrameSubImage");
  EXPECT_EQ(pSub->GetPosition(), cVector2l(1, 1));
  EXPECT_EQ(pSub->GetSize(), cVector2l(100, 50));
  EXPECT_EQ(pSub->GetFrameSize(), cVector2l(1024, 1024));
  EXPECT_EQ(mpFrame->GetPicCount(), 1);

  std::vector<std::array<int, 4>> vFree;
  for (const cFrameNode* pLeaf : mpAtlas->GetLeaves())
    if (pLeaf->mlState < 0) vFree.push_back({pLeaf->x, pLeaf->y, pLeaf->w, pLeaf->h});
  EXPECT_EQ(vFree, (std::vector<std::array<int, 4>>{{102, 0, 922, 52}, {0, 52, 1024, 972}}));
  // The image's cell, the rest right of it and the rest below the band, in the order tried; the
  // band itself has children and is offered no more.
  std::vector<int> vStates;
  for (const cFrameNode* pLeaf : mpAtlas->GetLeaves()) vStates.push_back(pLeaf->mlState);
  EXPECT_EQ(vStates, (std::vector<int>{2, -4, -3}));
  const cFrameNode* pCell = mpAtlas->GetLeaves()[0];
  ASSERT_NE(pCell->mpParent, nullptr);
  EXPECT_EQ(pCell->mpParent->mlState, -2);
  EXPECT_EQ((std::array<int, 4>{pCell->mpParent->x, pCell->mpParent->y, pCell->mpParent->w, pCell->mpParent->h}),
            (std::array<int, 4>{0, 0, 1024, 52}));
  EXPECT_EQ(mpAtlas->GetLeaves()[1]->mlSlot, 1);
  EXPECT_EQ(mpAtlas->GetLeaves()[1]->mpParent, pCell->mpParent);
  // The cell fills the band's first slot, the band its root's first, the rest below the second.
  EXPECT_EQ(pCell->mlSlot, 0);
  EXPECT_EQ(pCell->mpParent->mlSlot, 0);
  EXPECT_EQ(mpAtlas->GetLeaves()[2]->mlSlot, 1);
  EXPECT_EQ(mpAtlas->GetLeaves()[2]->mpParent, pCell->mpParent->mpParent);
  // The root, the band, the rest below it, the cell and the rest right of it.
  EXPECT_EQ(mpAtlas->GetNodeCount(), 5);

  // Corners top-left, top-right, bottom-right, bottom-left, pulled 0.001 inward.
  const tVertexVec& vVerts = pSub->GetVertexVec();
  ASSERT_EQ(vVerts.size(), 4u);
  const float s0 = 1.0f / 1024 + 0.001f, s1 = 101.0f / 1024 - 0.001f;
  const float t0 = 1.0f / 1024 + 0.001f, t1 = 51.0f / 1024 - 0.001f;
  const float vExpected[4][4] = {{0, 0, s0, t0}, {100, 0, s1, t0}, {100, 50, s1, t1}, {0, 50, s0, t1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(vVerts[i].mvPos, cVector3f(vExpected[i][0], vExpected[i][1], 0)) << i;
    EXPECT_NEAR(vVerts[i].mvTex.x, vExpected[i][2], 1e-6f) << i;
    EXPECT_NEAR(vVerts[i].mvTex.y, vExpected[i][3], 1e-6f) << i;
    EXPECT_EQ(vVerts[i].mCol, cColor(1, 1, 1, 1));
    // The third texture coordinate and the other vertex fields are zero.
    EXPECT_EQ(vVerts[i].mvTex.z, 0.f) << i;
    EXPECT_EQ(vVerts[i].mvNorm, cVector3f(0, 0, 0)) << i;
    EXPECT_EQ(vVerts[i].mvTangent, cVector3f(0, 0, 0)) << i;
  }
  // The pixels live in the atlas: the resource has nothing of its own to reload or unload.
  EXPECT_FALSE(pSub->Reload());
  pSub->Unload();
  pSub->Destroy();
  EXPECT_EQ(pSub->GetRect(), mpAtlas->GetRects().front().get());
  EXPECT_EQ(pSub->GetTexture(), mpTexture);
  EXPECT_NEAR(pSub->GetVertexVec()[2].mvTex.x, s1, 1e-6f);

  // The next image goes right of the first.
  cFrameSubImage* pSecond = Add(20, 20, 2);
  ASSERT_NE(pSecond, nullptr);
  EXPECT_EQ(pSecond->GetPosition(), cVector2l(103, 1));
}

// A new sub-image is named by the narrow form of its bitmap's file-name part: characters below
// 256 become one byte each, others an underscore; a bitmap without a file name gives an empty name.
TEST_F(FrameBitmapTest, ASubImageIsNamedByItsBitmapsFileNameMadeNarrow) {
  const std::pair<tWString, std::string> vCases[] = {
      {u"/gui/\u00e9t\u00e9.png", "\xe9t\xe9.png"},
      {u"icons/\u4e2d.dds", "_.dds"},
      {u"plain.tga", "plain.tga"},
      {u"", ""},
  };
  for (const auto& [sFile, sName] : vCases) {
    auto pImage = MakeImage(2, 2, 1, sFile);
    bool bPlaced = false;
    std::unique_ptr<cFrameSubImage> pSub(mpAtlas->AddBitmap(pImage.get(), u"/full", nullptr, &bPlaced));
    ASSERT_NE(pSub, nullptr) << sName;
    EXPECT_EQ(pSub->GetName(), sName);
    EXPECT_EQ(pSub->GetFullPath(), u"/full");
  }
}

TEST_F(FrameBitmapTest, ImagesThatDontFitWithTheirBorderAreNotPlaced) {
  // 1021 x 1021 with its border leaves 3 pixels each way, too little to split off.
  ASSERT_NE(Add(1019, 1019, 1), nullptr);
  ASSERT_EQ(mpAtlas->GetLeaves().size(), 1u);
  EXPECT_EQ(mpAtlas->GetLeaves()[0]->mlState, 1);
  // Used whole: the root is not split.
  EXPECT_EQ(mpAtlas->GetNodeCount(), 1);
  {
    // Not fitting is the caller's to handle (a repack or a new frame): the atlas says nothing,
    // counts nothing and asks for no upload.
    ASSERT_TRUE(mpAtlas->Update());
    test::cLogCapture log;
    EXPECT_EQ(Add(1, 1, 2, false), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(mpAtlas->GetPicCount(), 1);
    EXPECT_EQ(mpAtlas->GetRects().size(), 1u);
    EXPECT_FALSE(mpAtlas->NeedsUpload());
  }

  mpAtlas->Reset();
  EXPECT_EQ(mpAtlas->GetPicCount(), 0);
  EXPECT_EQ(Add(1023, 10, 3, false), nullptr);
  EXPECT_NE(Add(1022, 10, 4), nullptr);
}

// A free leaf is used whole only when it is less than 6 pixels wider and less than 6 pixels
// higher than the image with its border; 6 to spare on either side splits it.
TEST_F(FrameBitmapTest, ALeafIsUsedWholeOnlyWhenLittleIsLeftBothWays) {
  struct tCase {
    int mlW, mlH;
    std::vector<std::array<int, 5>> mvLeaves;  // x, y, w, h, state, in the order tried
  };
  const tCase vCases[] = {
      {1019, 1019, {{0, 0, 1021, 1021, 1}}},
      {1017, 10, {{0, 0, 1019, 12, 2}, {1019, 0, 5, 12, -4}, {0, 12, 1024, 1012, -3}}},
      {10, 1017, {{0, 0, 12, 1019, 2}, {12, 0, 1012, 1019, -4}, {0, 1019, 1024, 5, -3}}},
      {1016, 1016, {{0, 0, 1018, 1018, 2}, {1018, 0, 6, 1018, -4}, {0, 1018, 1024, 6, -3}}},
      // 6 to spare one way is enough, however little is left the other.
      {1016, 1019, {{0, 0, 1018, 1021, 2}, {1018, 0, 6, 1021, -4}, {0, 1021, 1024, 3, -3}}},
      {1019, 1016, {{0, 0, 1021, 1018, 2}, {1021, 0, 3, 1018, -4}, {0, 1018, 1024, 6, -3}}},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(std::to_string(c.mlW) + " x " + std::to_string(c.mlH));
    mpAtlas->Reset();
    cFrameSubImage* pSub = Add(c.mlW, c.mlH, 1);
    ASSERT_NE(pSub, nullptr);
    EXPECT_EQ(pSub->GetPosition(), cVector2l(1, 1));
    std::vector<std::array<int, 5>> vLeaves;
    for (const cFrameNode* pLeaf : mpAtlas->GetLeaves())
      vLeaves.push_back({pLeaf->x, pLeaf->y, pLeaf->w, pLeaf->h, pLeaf->mlState});
    EXPECT_EQ(vLeaves, c.mvLeaves);
    mvSubs.clear();
  }
}

// A reset empties the atlas: its pixels take the clear colour again, every record goes and its
// sub-image is shown no more (its coordinates stay as they were), and the next image starts from
// one whole free root. A reset alone is no repack: the count of images added since one stays.
TEST_F(FrameBitmapTest, ResetClearsThePixelsAndDetachesEveryImage) {
  cFrameSubImage* pFirst = Add(10, 10, 1);
  cFrameSubImage* pSecond = Add(20, 5, 2);
  ASSERT_TRUE(pFirst && pSecond);
  mpAtlas->Reset();
  EXPECT_EQ(mpAtlas->GetPicCount(), 0);
  EXPECT_EQ(mpAtlas->GetAddedSinceReorganize(), 2);
  EXPECT_TRUE(mpAtlas->GetRects().empty());
  EXPECT_EQ(pFirst->GetRect(), nullptr);
  EXPECT_EQ(pSecond->GetRect(), nullptr);
  for (const cVector2l& v : {cVector2l(0, 0), cVector2l(5, 5), cVector2l(11, 11), cVector2l(20, 3)})
    EXPECT_EQ(AtlasPixel(*mpAtlas, v.x, v.y), (std::array<unsigned char, 4>{255, 0, 255, 0})) << v.x << "," << v.y;
  ASSERT_EQ(mpAtlas->GetLeaves().size(), 1u);
  EXPECT_EQ(mpAtlas->GetNodeCount(), 1);
  const cFrameNode& root = *mpAtlas->GetLeaves()[0];
  EXPECT_EQ((std::array<int, 5>{root.x, root.y, root.w, root.h, root.mlState}),
            (std::array<int, 5>{0, 0, 1024, 1024, -1}));

  const float fS1 = pSecond->GetVertexVec()[2].mvTex.x;
  const int lVersion = pSecond->GetUVVersion();
  pSecond->SetUVsDirty();
  pSecond->Update();
  EXPECT_EQ(pSecond->GetUVVersion(), lVersion);
  EXPECT_FLOAT_EQ(pSecond->GetVertexVec()[2].mvTex.x, fS1);

  cFrameSubImage* pThird = Add(4, 4, 3);
  ASSERT_NE(pThird, nullptr);
  EXPECT_EQ(pThird->GetPosition(), cVector2l(1, 1));
  EXPECT_EQ(mpAtlas->GetPicCount(), 1);
  ExpectPixelsAt(pThird, 3);
}

// No image, or one without pixels, has no edges to border: nothing is placed or counted.
TEST_F(FrameBitmapTest, AMissingOrEmptyImageIsNotPlaced) {
  cBitmap empty;
  for (cBitmap* pImage : {static_cast<cBitmap*>(nullptr), &empty}) {
    bool bPlaced = true;
    EXPECT_EQ(mpAtlas->AddBitmap(pImage, u"/full/path", nullptr, &bPlaced), nullptr);
    EXPECT_FALSE(bPlaced);
  }
  EXPECT_EQ(mpAtlas->GetPicCount(), 0);
  EXPECT_TRUE(mpAtlas->GetRects().empty());
  EXPECT_FALSE(mpAtlas->NeedsUpload());
  EXPECT_EQ(mpAtlas->GetLeaves().size(), 1u);
}

TEST_F(FrameBitmapTest, TheBorderRepeatsTheImagesEdgePixels) {
  cFrameSubImage* pSub = Add(3, 2, 9);
  ASSERT_NE(pSub, nullptr);
  ExpectPixelsAt(pSub, 9);
  // Cell at (0, 0): every border pixel is the nearest edge pixel of the image.
  for (int y = 0; y <= 3; ++y) {
    for (int x = 0; x <= 4; ++x) {
      if (x >= 1 && x <= 3 && y >= 1 && y <= 2) continue;
      const int lSrcX = std::clamp(x - 1, 0, 2), lSrcY = std::clamp(y - 1, 0, 1);
      EXPECT_EQ(AtlasPixel(*mpAtlas, x, y), Pixel(9, lSrcX, lSrcY)) << x << "," << y;
    }
  }
  // The rest of the atlas keeps its clear colour.
  EXPECT_EQ(AtlasPixel(*mpAtlas, 5, 0), (std::array<unsigned char, 4>{255, 0, 255, 0}));
}

TEST_F(FrameBitmapTest, DestroyingAnImageRepacksTheRestLargestFirstWithTheirPixels) {
  cFrameSubImage* pSmall = Add(10, 10, 1);
  cFrameSubImage* pGone = Add(40, 40, 2);
  cFrameSubImage* pWide = Add(60, 8, 3);
  cFrameSubImage* pTall = Add(8, 60, 4);
  ASSERT_TRUE(pSmall && pGone && pWide && pTall);
  EXPECT_TRUE(mpAtlas->Update());
  EXPECT_EQ(mpTexture->mlUploads, 1);
  // The texture is made again from the whole atlas bitmap.
  EXPECT_EQ(mpTexture->mlHandleDestroys, 1);
  EXPECT_EQ(mpTexture->mpLastBitmap, mpAtlas->GetBitmap());
  EXPECT_EQ(mpTexture->GetWrapS(), eTextureWrap_ClampToEdge);
  EXPECT_EQ(mpTexture->GetWrapT(), eTextureWrap_ClampToEdge);
  // The old handles go first, then the texture is made from the bitmap, then its wrapping is set:
  // set before, a new texture would not keep it.
  const std::vector<std::string> vOneUpload = {"destroy", "create", "wrap s clamp to edge", "wrap t clamp to edge"};
  ASSERT_EQ(mpTexture->mvCalls, vOneUpload);
  EXPECT_FALSE(mpAtlas->Update());

  mvSubs.erase(mvSubs.begin() + 1);  // pGone
  EXPECT_TRUE(mpAtlas->NeedsReorganize());
  // Its record stays, pointing at nothing, until the repack.
  ASSERT_EQ(mpAtlas->GetRects().size(), 4u);
  EXPECT_EQ((*std::next(mpAtlas->GetRects().begin()))->mpSubImage, nullptr);
  const int lVersion = pSmall->GetUVVersion();
  pSmall->Update();
  EXPECT_EQ(mpTexture->mlUploads, 2);
  // The repack's upload is made the same way.
  EXPECT_EQ(std::vector<std::string>(mpTexture->mvCalls.begin() + 4, mpTexture->mvCalls.end()), vOneUpload);
  EXPECT_EQ(mpAtlas->GetRects().size(), 3u);
  EXPECT_EQ(mpAtlas->GetAddedSinceReorganize(), 0);
  // The counts are those of the images placed again, on the atlas and on its frame.
  EXPECT_EQ(mpAtlas->GetPicCount(), 3);
  EXPECT_EQ(mpFrame->GetPicCount(), 3);
  EXPECT_EQ(pSmall->GetUVVersion(), lVersion + 1);
  // The repack is done once: the flag is cleared, and the next update neither repacks nor uploads.
  EXPECT_FALSE(mpAtlas->NeedsReorganize());
  pSmall->Update();
  EXPECT_EQ(mpTexture->mlUploads, 2);
  EXPECT_EQ(pSmall->GetUVVersion(), lVersion + 1);

  // Largest side first, the larger area among equals (wide before tall by list order), then the small one.
  EXPECT_EQ(pWide->GetRect()->x, 1);
  EXPECT_EQ(pWide->GetRect()->y, 1);
  // Too high for the band right of the wide one: below it, and the small one right of it.
  EXPECT_EQ(pTall->GetRect()->x, 1);
  EXPECT_EQ(pTall->GetRect()->y, 11);
  EXPECT_EQ(pSmall->GetRect()->x, 11);
  EXPECT_EQ(pSmall->GetRect()->y, 11);
  ExpectPixelsAt(pSmall, 1);
  ExpectPixelsAt(pWide, 3);
  ExpectPixelsAt(pTall, 4);
  // The others' coordinates follow at their own next update.
  pWide->Update();
  EXPECT_NEAR(pWide->GetVertexVec()[0].mvTex.x, 1.0f / 1024 + 0.001f, 1e-6f);
}

// Once every image of an atlas went, its next update repacks nothing: the records go, the pixels
// take the clear colour again, one free root covers the whole bitmap and the emptied atlas is
// uploaded so that the texture holds none of the old pixels.
TEST_F(FrameBitmapTest, AnAtlasWhoseImagesAllWentIsEmptiedAtItsNextUpdate) {
  ASSERT_NE(Add(30, 20, 1), nullptr);
  ASSERT_NE(Add(5, 5, 2), nullptr);
  ASSERT_TRUE(mpAtlas->Update());
  mvSubs.clear();
  EXPECT_TRUE(mpAtlas->NeedsReorganize());
  EXPECT_EQ(mpAtlas->GetRects().size(), 2u);
  EXPECT_TRUE(mpAtlas->Update());
  EXPECT_EQ(mpTexture->mlUploads, 2);
  EXPECT_FALSE(mpAtlas->NeedsReorganize());
  EXPECT_FALSE(mpAtlas->NeedsUpload());
  EXPECT_TRUE(mpAtlas->GetRects().empty());
  EXPECT_EQ(mpAtlas->GetPicCount(), 0);
  EXPECT_EQ(mpAtlas->GetAddedSinceReorganize(), 0);
  EXPECT_EQ(mpAtlas->GetNodeCount(), 1);
  ASSERT_EQ(mpAtlas->GetLeaves().size(), 1u);
  EXPECT_EQ(mpAtlas->GetLeaves()[0]->mlState, -1);
  // Where the images and their borders were: (0, 0) border, (1, 1) and (30, 20) image, (33, 1) the second.
  for (const cVector2l& v : {cVector2l(0, 0), cVector2l(1, 1), cVector2l(30, 20), cVector2l(33, 1)})
    EXPECT_EQ(AtlasPixel(*mpAtlas, v.x, v.y), (std::array<unsigned char, 4>{255, 0, 255, 0})) << v.x << "," << v.y;
}

// Equal largest sides are ordered by area: the larger image goes first although it was added later.
TEST_F(FrameBitmapTest, ARepackPutsTheLargerAreaFirstAmongEqualLargestSides) {
  ASSERT_NE(Add(30, 30, 1), nullptr);
  cFrameSubImage* pThin = Add(60, 8, 2);
  cFrameSubImage* pThick = Add(60, 20, 3);
  ASSERT_TRUE(pThin && pThick);
  mvSubs.erase(mvSubs.begin());
  pThin->Update();
  // 60 x 20 at the top left; 60 x 8 (62 x 10 with its border) fits the band right of it.
  ASSERT_NE(pThick->GetRect(), nullptr);
  EXPECT_EQ((std::array<int, 2>{pThick->GetRect()->x, pThick->GetRect()->y}), (std::array<int, 2>{1, 1}));
  ASSERT_NE(pThin->GetRect(), nullptr);
  EXPECT_EQ((std::array<int, 2>{pThin->GetRect()->x, pThin->GetRect()->y}), (std::array<int, 2>{63, 1}));
  ExpectPixelsAt(pThick, 3);
  ExpectPixelsAt(pThin, 2);
}

// Images of one size have equal keys: the repack keeps them in the order they were placed in, so
// each lands one cell further along the top row than the one before it. Enough of them that a
// sort which does not keep equal keys in order would mix them.
TEST_F(FrameBitmapTest, ARepackKeepsImagesOfEqualSizeInTheirOrder) {
  constexpr int kImages = 40;
  for (int i = 0; i < kImages; ++i) ASSERT_NE(Add(10, 10, i + 1), nullptr);
  mvSubs.erase(mvSubs.begin());
  mvSubs.front()->Update();
  for (size_t i = 0; i < mvSubs.size(); ++i) {
    ASSERT_NE(mvSubs[i]->GetRect(), nullptr) << i;
    EXPECT_EQ((std::array<int, 2>{mvSubs[i]->GetRect()->x, mvSubs[i]->GetRect()->y}),
              (std::array<int, 2>{1 + 12 * static_cast<int>(i), 1}))
        << i;
    ExpectPixelsAt(mvSubs[i].get(), static_cast<int>(i) + 2);
  }
}

// An image placed again for a sub-image that already exists moves that sub-image: no new one is
// made, the record and the sub-image point at each other, and the counts grow as for a new image.
TEST_F(FrameBitmapTest, AnExistingSubImageIsMovedOntoTheNewPlace) {
  cFrameSubImage* pSub = Add(10, 10, 1);
  ASSERT_NE(pSub, nullptr);
  EXPECT_TRUE(mpAtlas->Update());
  auto pImage = MakeImage(5, 4, 2);
  bool bPlaced = false;
  EXPECT_EQ(mpAtlas->AddBitmap(pImage.get(), u"/other", pSub, &bPlaced), nullptr);
  EXPECT_TRUE(bPlaced);
  ASSERT_EQ(mpAtlas->GetRects().size(), 2u);
  const cFrameRect* pRect = mpAtlas->GetRects().back().get();
  EXPECT_EQ(pSub->GetRect(), pRect);
  EXPECT_EQ(pRect->mpSubImage, pSub);
  // The record of its old place stays until the next repack but shows it no more.
  EXPECT_EQ(mpAtlas->GetRects().front()->mpSubImage, nullptr);
  EXPECT_EQ((std::array<int, 4>{pRect->x, pRect->y, pRect->w, pRect->h}), (std::array<int, 4>{13, 1, 5, 4}));
  EXPECT_EQ(mpAtlas->GetPicCount(), 2);
  EXPECT_EQ(mpAtlas->GetAddedSinceReorganize(), 2);
  EXPECT_EQ(mpFrame->GetPicCount(), 2);
  // Only a new sub-image asks for the upload; a repack asks for its own once all are placed.
  EXPECT_FALSE(mpAtlas->NeedsUpload());
  ExpectPixelsAt(pSub, 2);
  // The coordinates follow the new place once they are marked dirty.
  pSub->SetUVsDirty();
  pSub->Update();
  EXPECT_EQ(pSub->GetUVVersion(), 1);
  EXPECT_NEAR(pSub->GetVertexVec()[0].mvTex.x, 13.0f / 1024 + 0.001f, 1e-6f);
  EXPECT_NEAR(pSub->GetVertexVec()[2].mvTex.y, 5.0f / 1024 - 0.001f, 1e-6f);
  // Its rectangle when made stays as it was.
  EXPECT_EQ(pSub->GetPosition(), cVector2l(1, 1));
  EXPECT_EQ(pSub->GetSize(), cVector2l(10, 10));
}

// An image in another format is converted into the atlas's RGBA as it is copied, its border too:
// an RGB pixel (r, g, b) becomes (r, g, b, 255), a luminance byte l becomes (l, l, l, 255).
TEST_F(FrameBitmapTest, AnImageOfAnotherFormatIsConvertedIntoTheAtlas) {
  struct tCase {
    ePixelFormat mFormat;
    int mlBytes;
  };
  for (const tCase& c : {tCase{ePixelFormat_RGB, 3}, tCase{ePixelFormat_Luminance, 1}}) {
    SCOPED_TRACE(c.mFormat);
    mpAtlas->Reset();
    cBitmap image;
    image.CreateData(cVector3l(3, 2, 1), c.mFormat);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        const unsigned char vPixel[3] = {static_cast<unsigned char>(10 * x + y + 1), static_cast<unsigned char>(50 + x),
                                         static_cast<unsigned char>(90 + y)};
        image.SetPixel(0, 0, cVector3l(x, y, 0), vPixel);
      }
    auto Expected = [&](int x, int y) -> std::array<unsigned char, 4> {
      const unsigned char r = static_cast<unsigned char>(10 * x + y + 1);
      if (c.mlBytes == 1) return {r, r, r, 255};
      return {r, static_cast<unsigned char>(50 + x), static_cast<unsigned char>(90 + y), 255};
    };
    bool bPlaced = false;
    std::unique_ptr<cFrameSubImage> pSub(mpAtlas->AddBitmap(&image, u"", nullptr, &bPlaced));
    ASSERT_TRUE(bPlaced);
    ASSERT_NE(pSub, nullptr);
    // The cell at (0, 0) holds the image at (1, 1) and every border pixel repeats the nearest edge pixel.
    for (int y = 0; y <= 3; ++y)
      for (int x = 0; x <= 4; ++x)
        EXPECT_EQ(AtlasPixel(*mpAtlas, x, y), Expected(std::clamp(x - 1, 0, 2), std::clamp(y - 1, 0, 1)))
            << x << "," << y;
  }
}

// An atlas that goes before its sub-images leaves them without an atlas or a record: their update
// and their destruction reach nothing of it.
TEST_F(FrameBitmapTest, SubImagesOutlivingTheirAtlasNoLongerReachIt) {
  cFrameSubImage* pSub = Add(10, 10, 1);
  ASSERT_NE(pSub, nullptr);
  const cVector3f vTex = pSub->GetVertexVec()[2].mvTex;
  mpAtlas.reset();
  EXPECT_EQ(pSub->GetFrameBitmap(), nullptr);
  EXPECT_EQ(pSub->GetRect(), nullptr);
  pSub->SetUVsDirty();
  pSub->Update();
  EXPECT_EQ(pSub->GetUVVersion(), 0);
  EXPECT_EQ(pSub->GetVertexVec()[2].mvTex, vTex);
  EXPECT_EQ(pSub->GetTexture(), mpTexture);
  mvSubs.clear();
}

// Small atlases where the largest-first packing of what is left fails: the images go back in
// their earlier order, and one that fits even so no longer is shown.
TEST(FrameBitmapRepackTest, AFailedLargestFirstRepackFallsBackToTheEarlierOrder) {
  struct tCase {
    int mlAtlasSize;
    std::vector<std::array<int, 2>> mvImages;  // the first is destroyed
    std::vector<std::array<int, 2>> mvPositions;  // of the others after the repack; -1: not placed
    int mlLogLines;
  };
  const tCase vCases[] = {
      // Largest first puts 12 x 9 at the top left, and 2 x 10 no longer fits beside or below it.
      {20, {{10, 1}, {2, 10}, {12, 9}}, {{1, 1}, {5, 1}}, 0},
      // 10 x 10 takes the whole atlas (3 x 1 was right of the destroyed image); in either order 3 x 1 is left out.
      {16, {{3, 2}, {10, 10}, {3, 1}}, {{1, 1}, {-1, -1}}, 1},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.mlAtlasSize);
    auto* pAtlasBitmap = new cBitmap();
    pAtlasBitmap->CreateData(cVector3l(c.mlAtlasSize, c.mlAtlasSize, 1), ePixelFormat_RGBA);
    cFrameTexture frame(new cAtlasTexture(), 1, nullptr, false);
    cFrameBitmap atlas(pAtlasBitmap, &frame, 1);
    std::vector<std::unique_ptr<cFrameSubImage>> vSubs;
    for (size_t i = 0; i < c.mvImages.size(); ++i) {
      auto pImage = MakeImage(c.mvImages[i][0], c.mvImages[i][1], static_cast<int>(i) + 1);
      bool bPlaced = false;
      vSubs.emplace_back(atlas.AddBitmap(pImage.get(), u"", nullptr, &bPlaced));
      ASSERT_TRUE(bPlaced);
      // The atlas bitmap is smaller than its 1024 x 1024 texture: the coordinates divide by the bitmap's size.
      EXPECT_EQ(vSubs.back()->GetFrameSize(), cVector2l(c.mlAtlasSize, c.mlAtlasSize));
    }
    std::vector<int> vVersions;
    std::vector<cVector3f> vOldTex;  // bottom-right corner
    for (const auto& pSub : vSubs) {
      vVersions.push_back(pSub->GetUVVersion());
      vOldTex.push_back(pSub->GetVertexVec()[2].mvTex);
    }
    vSubs.erase(vSubs.begin());
    test::cLogCapture log;
    vSubs[0]->Update();
    EXPECT_EQ(log.CountContaining("When reorganizing images according to previous order an image still does not fit!!!"),
              c.mlLogLines);
    EXPECT_EQ(log.Count("ERROR: When reorganizing images according to previous order an image still does not fit!!!\n"),
              c.mlLogLines);
    // Under the graphics label.
    EXPECT_EQ(log.LabelsContaining("an image still does not fit"), std::vector<int>(size_t(c.mlLogLines), 4));
    for (size_t i = 0; i < vSubs.size(); ++i) {
      cFrameSubImage* pSub = vSubs[i].get();
      pSub->Update();
      if (c.mvPositions[i][0] < 0) {
        // Not shown any more: no record, and its coordinates are not recomputed.
        EXPECT_EQ(pSub->GetRect(), nullptr) << i;
        EXPECT_EQ(pSub->GetUVVersion(), vVersions[i + 1]) << i;
        EXPECT_EQ(pSub->GetVertexVec()[2].mvTex, vOldTex[i + 1]) << i;
        continue;
      }
      ASSERT_NE(pSub->GetRect(), nullptr) << i;
      EXPECT_EQ(pSub->GetRect()->x, c.mvPositions[i][0]) << i;
      EXPECT_EQ(pSub->GetRect()->y, c.mvPositions[i][1]) << i;
      EXPECT_EQ(pSub->GetUVVersion(), vVersions[i + 1] + 1) << i;
      const float fSize = static_cast<float>(c.mlAtlasSize);
      EXPECT_NEAR(pSub->GetVertexVec()[0].mvTex.x, c.mvPositions[i][0] / fSize + 0.001f, 1e-6f) << i;
      EXPECT_NEAR(pSub->GetVertexVec()[2].mvTex.y,
                  (c.mvPositions[i][1] + c.mvImages[i + 1][1]) / fSize - 0.001f, 1e-6f) << i;
      for (int y = 0; y < c.mvImages[i + 1][1]; ++y)
        for (int x = 0; x < c.mvImages[i + 1][0]; ++x)
          ASSERT_EQ(AtlasPixel(atlas, pSub->GetRect()->x + x, pSub->GetRect()->y + y),
                    Pixel(static_cast<int>(i) + 2, x, y));
    }
    EXPECT_EQ(atlas.GetAddedSinceReorganize(), 0);
    EXPECT_EQ(atlas.GetRects().size(), static_cast<size_t>(c.mlLogLines == 0 ? 2 : 1));
    // Only the images placed in the end count, on the atlas and on its frame: not those of the
    // dropped largest-first attempt, nor the one left out.
    EXPECT_EQ(atlas.GetPicCount(), c.mlLogLines == 0 ? 2 : 1);
    EXPECT_EQ(frame.GetPicCount(), c.mlLogLines == 0 ? 2 : 1);
    vSubs.clear();
  }
}

TEST_F(FrameBitmapTest, CustomImagesAreCutOnlyOutOfCustomFrames) {
  EXPECT_EQ(mpFrame->CreateCustomImage(cVector2l(0, 0), cVector2l(8, 8)), nullptr);
  // Refused, it counts no image on the atlas frame.
  EXPECT_EQ(mpFrame->GetPicCount(), 0);

  // The frame only remembers the manager that made it; it is never called here.
  int lManagerStandIn = 0;
  auto* pOwner = reinterpret_cast<iResourceManager*>(&lManagerStandIn);
  cFrameTexture custom(new cTestTexture(1, "glyphs", cVector3l(256, 128, 1)), 3, pOwner, true);
  EXPECT_EQ(custom.GetOwner(), pOwner);
  std::unique_ptr<cFrameSubImage> pGlyph(custom.CreateCustomImage(cVector2l(64, 32), cVector2l(16, 32)));
  ASSERT_NE(pGlyph, nullptr);
  EXPECT_EQ(custom.GetPicCount(), 1);
  EXPECT_EQ(pGlyph->GetFrameBitmap(), nullptr);
  EXPECT_EQ(pGlyph->GetRect(), nullptr);
  EXPECT_EQ(pGlyph->GetFrameSize(), cVector2l(256, 128));
  EXPECT_EQ(pGlyph->GetName(), "");
  EXPECT_EQ(pGlyph->GetFullPath(), u"");
  EXPECT_EQ(pGlyph->GetHandle(), 3);
  EXPECT_EQ(pGlyph->GetFrameTexture(), &custom);
  EXPECT_EQ(pGlyph->GetPosition(), cVector2l(64, 32));
  EXPECT_EQ(pGlyph->GetSize(), cVector2l(16, 32));
  EXPECT_NEAR(pGlyph->GetVertexVec()[2].mvTex.x, 80.0f / 256 - 0.001f, 1e-6f);
  EXPECT_NEAR(pGlyph->GetVertexVec()[2].mvTex.y, 64.0f / 128 - 0.001f, 1e-6f);
  // No atlas behind it: an update changes nothing.
  pGlyph->Update();
  EXPECT_EQ(pGlyph->GetUVVersion(), 0);
  EXPECT_TRUE(custom.IsCustom());
  EXPECT_FALSE(mpFrame->IsCustom());
  EXPECT_EQ(custom.GetHandle(), 3);
}

// A custom frame without a texture has no size: its images get a frame size of 0 x 0 and
// coordinates of 0 rather than a division by it. An atlas whose frame has no texture still
// clears its upload request, and an image may be placed without asking whether it was.
TEST(FrameTextureTest, AFrameWithoutATextureGivesImagesNoSizeAndNoCoordinates) {
  cFrameTexture custom(nullptr, 4, nullptr, true);
  std::unique_ptr<cFrameSubImage> pGlyph(custom.CreateCustomImage(cVector2l(2, 3), cVector2l(8, 8)));
  ASSERT_NE(pGlyph, nullptr);
  EXPECT_EQ(pGlyph->GetFrameSize(), cVector2l(0, 0));
  EXPECT_EQ(pGlyph->GetTexture(), nullptr);
  for (const cVertex& vertex : pGlyph->GetVertexVec()) EXPECT_EQ(vertex.mvTex, cVector3f(0, 0, 0));
  EXPECT_EQ(pGlyph->GetVertexVec()[2].mvPos, cVector3f(8, 8, 0));

  auto* pAtlasBitmap = new cBitmap();
  pAtlasBitmap->CreateData(cVector3l(16, 16, 1), ePixelFormat_RGBA);
  cFrameTexture frame(nullptr, 5, nullptr, false);
  cFrameBitmap atlas(pAtlasBitmap, &frame, 5);
  auto pImage = MakeImage(2, 2, 1);
  std::unique_ptr<cFrameSubImage> pSub(atlas.AddBitmap(pImage.get(), u"", nullptr, nullptr));
  ASSERT_NE(pSub, nullptr);
  EXPECT_EQ(pSub->GetPosition(), cVector2l(1, 1));
  // An atlas image's frame size is the atlas bitmap's, not its texture's: 2 x 2 at (1, 1) of 16 x 16.
  EXPECT_EQ(pSub->GetFrameSize(), cVector2l(16, 16));
  EXPECT_NEAR(pSub->GetVertexVec()[0].mvTex.x, 1.0f / 16 + 0.001f, 1e-6f);
  EXPECT_NEAR(pSub->GetVertexVec()[2].mvTex.y, 3.0f / 16 - 0.001f, 1e-6f);
  EXPECT_TRUE(atlas.NeedsUpload());
  EXPECT_TRUE(atlas.Update());
  EXPECT_FALSE(atlas.NeedsUpload());
  EXPECT_FALSE(atlas.Update());
}

// The frame owns its texture: DestroyTexture deletes it, and its sub-images show none after.
TEST(FrameTextureTest, DestroyTextureDeletesTheFramesTexture) {
  class cWatchedTexture : public cTestTexture {
   public:
    explicit cWatchedTexture(bool* apDeleted) : cTestTexture(1, "glyphs", cVector3l(64, 64, 1)), mpDeleted(apDeleted) {}
    ~cWatchedTexture() override { *mpDeleted = true; }
    bool* mpDeleted;
  };
  bool bDeleted = false;
  cFrameTexture frame(new cWatchedTexture(&bDeleted), 2, nullptr, true);
  EXPECT_EQ(frame.GetPicCount(), 0);
  std::unique_ptr<cFrameSubImage> pGlyph(frame.CreateCustomImage(cVector2l(0, 0), cVector2l(8, 8)));
  ASSERT_NE(pGlyph, nullptr);
  ASSERT_NE(pGlyph->GetTexture(), nullptr);
  frame.DestroyTexture();
  EXPECT_TRUE(bDeleted);
  EXPECT_EQ(frame.GetTexture(), nullptr);
  EXPECT_EQ(pGlyph->GetTexture(), nullptr);
  // Once more is harmless.
  frame.DestroyTexture();

  // A frame that goes takes its texture with it.
  bool bDeletedWithFrame = false;
  {
    cFrameTexture other(new cWatchedTexture(&bDeletedWithFrame), 3, nullptr, false);
    EXPECT_FALSE(bDeletedWithFrame);
  }
  EXPECT_TRUE(bDeletedWithFrame);
}

}  // namespace
}  // namespace vyke
