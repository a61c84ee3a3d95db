// The per-frame choice of the GUI texture cache for GUI-set entities: resolutions, cells handed
// out least recently used first, cells kept across frames while nothing takes them, and GUIs
// that are large on screen.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/graphics/RenderList.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/scene/GuiSetEntity.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/support/SixtyDegreeView.h"
#include "tests/support/TestGuiSource.h"

namespace vyke {
namespace {

// The deferred renderer without a device: the cache's sizes and cells are set as its targets
// would set them for a render width.
class cGuiRenderer : public cRendererDeferred {
 public:
  cGuiRenderer() : cRendererDeferred(nullptr, nullptr, nullptr) { SizeFor(1280); }
  void SizeFor(int alWidth) {
    mlSpatialGuiScale = SpatialGuiScaleForWidth(alWidth);
    mlSpatialGuiCacheSize = mlSpatialGuiBaseSize * mlSpatialGuiScale / 2;
    mlSpatialGuiCellSize = mlSpatialGuiBaseSize * mlSpatialGuiScale / 8;
    mvSpatialGuiCellFrames.assign(16, -1);
  }
  using cRendererDeferred::mfTanHalfFov;
  using cRendererDeferred::mpCurrentFrustum;
  using cRendererDeferred::mpCurrentRenderList;
  using cRendererDeferred::mvCameraPos;
};

// With s = 1 (render width below 1536) a GUI fits a 128 cell when (m - 16) < 128; otherwise the
// next even number above 1.5 m, at most 1024. With s = 2 the cell is 256 and (m - 16) x 2 < 256.
TEST(SpatialGuiTest, ResolutionsFollowTheScreenSize) {
  cGuiRenderer renderer;
  struct tCase {
    int mlWidth, mlUnits;
    bool mbFits;
    int mlResolution;
  };
  const tCase cases[] = {{1280, 100, true, 128}, {1280, 143, true, 128}, {1280, 144, false, 218},
                         {1280, 145, false, 218}, {1280, 1000, false, 1024}, {1536, 143, true, 256},
                         {1536, 144, false, 218}, {4096, 143, true, 512}};
  for (const tCase& c : cases) {
    renderer.SizeFor(c.mlWidth);
    bool bFits = false;
    EXPECT_EQ(cRendererDeferred::GetSpatialGuiResolution(c.mlUnits, bFits), c.mlResolution) << c.mlWidth << " " << c.mlUnits;
    EXPECT_EQ(bFits, c.mbFits) << c.mlWidth << " " << c.mlUnits;
  }
  renderer.SizeFor(1280);
}

class SpatialGuiEntityTest : public ::testing::Test {
 protected:
  SpatialGuiEntityTest() {
    test::SetUpSixtyDegreeView(mFrustum);
    mRenderer.mpCurrentFrustum = &mFrustum;
    mRenderer.mfTanHalfFov = std::tan(cMath::ToRad(30));
    mRenderer.mpCurrentRenderList = &mList;
  }
  // A GUI far away: small on screen, so it fits a cell and is not large.
  cGuiSetEntity* NewEntity() {
    mvEntities.push_back(std::make_unique<cGuiSetEntity>("gui", nullptr, nullptr, nullptr));
    cGuiSetEntity* pEntity = mvEntities.back().get();
    pEntity->SetRenderSource(&mSource);
    pEntity->SetPosition(cVector3f(0, 0, -90));
    pEntity->SetCacheDelay(0);
    mList.mvGuiSets.push_back(pEntity);
    return pEntity;
  }
  void NextFrame() {
    iRenderer::IncRenderFrameCount();
    mRenderer.UpdateSpatialGuiEntities();
  }
  cGuiRenderer mRenderer;
  cFrustum mFrustum;
  cRenderList mList;
  test::cTestGuiSource mSource{cVector2f(1024, 512)};
  std::vector<std::unique_ptr<cGuiSetEntity>> mvEntities;
};

TEST_F(SpatialGuiEntityTest, ACellIsDrawnOnceAndReusedWhileNothingTakesIt) {
  cGuiSetEntity* pEntity = NewEntity();
  NextFrame();
  EXPECT_EQ(pEntity->GetCacheSlot(), 0);
  EXPECT_TRUE(pEntity->GetDrawnByCache());
  EXPECT_TRUE(pEntity->GetImageRefreshed());
  EXPECT_EQ(mRenderer.GetSpatialGuiCellFrame(0), iRenderer::GetRenderFrameCount());
  for (int i = 0; i < 3; ++i) {
    NextFrame();
    EXPECT_EQ(pEntity->GetCacheSlot(), 0);
    EXPECT_TRUE(pEntity->GetDrawnByCache());
    EXPECT_FALSE(pEntity->GetImageRefreshed()) << i;
    EXPECT_EQ(mRenderer.GetSpatialGuiCellFrame(0), iRenderer::GetRenderFrameCount());
  }
  // Updated once per frame: a second walk in the same frame changes nothing.
  pEntity->SetImageRefreshed(true);
  mRenderer.UpdateSpatialGuiEntities();
  EXPECT_TRUE(pEntity->GetImageRefreshed());
}

// The second entity of a frame takes a free cell, not the first one's fresh one; when all 16 are
// taken the oldest stamp is reused, and its former owner redraws into a new cell next update.
TEST_F(SpatialGuiEntityTest, CellsAreHandedOutLeastRecentlyUsedFirst) {
  std::vector<cGuiSetEntity*> vEntities;
  for (int i = 0; i < 16; ++i) vEntities.push_back(NewEntity());
  NextFrame();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(vEntities[static_cast<size_t>(i)]->GetCacheSlot(), i);

  // Only entity 5 stays in the list for a while, so the others' cells age.
  mList.mvGuiSets = {vEntities[5]};
  NextFrame();
  NextFrame();
  cGuiSetEntity* pNew = NewEntity();
  mList.mvGuiSets = {vEntities[5], pNew};
  NextFrame();
  EXPECT_EQ(pNew->GetCacheSlot(), 0);  // the first of the oldest stamps
  EXPECT_TRUE(pNew->GetImageRefreshed());
  EXPECT_FALSE(vEntities[5]->GetImageRefreshed());

  mList.mvGuiSets = {vEntities[0]};
  NextFrame();
  EXPECT_TRUE(vEntities[0]->GetImageRefreshed());
  EXPECT_EQ(vEntities[0]->GetCacheSlot(), 1);
}

TEST_F(SpatialGuiEntityTest, ANegativeThresholdIsAlwaysLargeAndRedrawnEveryFrame) {
  cGuiSetEntity* pEntity = NewEntity();
  pEntity->SetRangeFactor(-1);
  for (int i = 0; i < 3; ++i) {
    NextFrame();
    // It fits a cell, so it is drawn into the least recently used one each frame.
    EXPECT_TRUE(pEntity->GetImageRefreshed()) << i;
    EXPECT_TRUE(pEntity->GetDrawnByCache());
  }
  // Close enough to be large by the threshold too.
  pEntity->SetRangeFactor(0.05f);
  pEntity->SetPosition(cVector3f(0, 0, -2));
  NextFrame();
  EXPECT_TRUE(pEntity->GetImageRefreshed());
}

// A GUI that refreshes (delay above 0) gives its cell back each update: it alternates between
// being drawn directly at the fitted resolution and into a fresh cell.
TEST_F(SpatialGuiEntityTest, ARefreshingGuiGivesItsCellBack) {
  cGuiSetEntity* pEntity = NewEntity();
  pEntity->SetCacheDelay(1);
  NextFrame();
  EXPECT_EQ(pEntity->GetCacheSlot(), 0);
  EXPECT_TRUE(pEntity->GetDrawnByCache());
  NextFrame();
  EXPECT_EQ(pEntity->GetCacheSlot(), -1);
  EXPECT_FALSE(pEntity->GetDrawnByCache());
  EXPECT_TRUE(pEntity->GetImageRefreshed());
  EXPECT_EQ(pEntity->GetCacheResolution(), 128);
  EXPECT_EQ(mRenderer.GetSpatialGuiCellFrame(0), -1);
}

TEST_F(SpatialGuiEntityTest, InactiveEntitiesAndEntitiesWithoutAGuiAreSkipped) {
  cGuiSetEntity* pInactive = NewEntity();
  pInactive->SetActive(false);
  cGuiSetEntity* pBare = NewEntity();
  pBare->SetRenderSource(nullptr);
  pBare->SetImageRefreshed(true);
  NextFrame();
  EXPECT_FALSE(pInactive->GetImageRefreshed());
  EXPECT_FALSE(pBare->GetImageRefreshed());
  EXPECT_EQ(pInactive->GetCacheSlot(), -1);
  EXPECT_EQ(mRenderer.RenderSpatialGuiTexture(pBare, false), nullptr);
  EXPECT_EQ(mRenderer.RenderSpatialGuiTexture(nullptr, true), nullptr);
}

}  // namespace
}  // namespace vyke
