// The layered terrain sub-modes' brush outlines in the running editor, read back from the top
// view: the yellow inner and green outer circle where the radii put them, nothing between or
// outside, and no outline while the mouse is off the terrain or the terrain is hidden.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/Mapwright.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/terrain/EdEditModeTerrain.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainBrush.h"
#include "editor/terrain/EdTerrainEditSubModeUndergrowth.h"
#include "editor/terrain/EdTerrainLayer.h"
#include "editor/terrain/EdTerrainUndergrowthAreaCreator.h"
#include "editor/world/EdViewport.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdWorld.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetImage.h"
#include "engine/scene/Camera.h"
#include "engine/system/Math.h"
#include "tests/app/MapwrightFixture.h"

namespace vyke {
namespace {

constexpr float kInner = 1.5f;
constexpr float kOuter = 3.5f;

class EdTerrainBrushOutlineTest : public test::cMapwrightFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    mpMode = dynamic_cast<cEdEditModeTerrain*>(mpEditor->GetEditModeHandler()->GetEditMode(u"Terrain"));
    ASSERT_NE(mpMode, nullptr);
    mpTerrain = dynamic_cast<cVykeMap*>(mpEditor->GetWorld())->GetTerrain();
    ASSERT_NE(mpTerrain, nullptr);
    mpEditor->GetEditModeHandler()->SetActiveEditMode(mpMode);
    mpEditor->Update(1.0f / 60);
  }

  // Makes the sub-mode's brush current with the test's radii.
  void UseBrush(int alSubMode, int alBrush) {
    auto* pSub = dynamic_cast<iTerrainEditSubModeLayered*>(mpMode->GetSubMode(alSubMode));
    ASSERT_NE(pSub, nullptr);
    mpMode->SetCurrentSubMode(pSub);
    iEdTerrainBrush* pBrush = pSub->GetBrush(alBrush);
    ASSERT_NE(pBrush, nullptr);
    pSub->SetCurrentBrush(pBrush);
    pBrush->SetOuterRadius(kOuter, false);
    pBrush->SetInnerRadius(kInner, false);
    ASSERT_EQ(pBrush->GetInnerRadius(), kInner);
    ASSERT_EQ(pBrush->GetOuterRadius(), kOuter);
  }

  void Draw() {
    mpSet->DrawAll(1.0f / 60);
    mpEngine->GetGui()->OnPostSceneDraw(1.0f / 60);
    ReadBack();
  }

  // The set position of a world point on the top view.
  cVector2f ToSet(const cVector3f& avWorld) const {
    cEdMainEditionViewport* pTop = mpEditor->GetMainViewports()[2];
    cCamera* pCamera = pTop->GetEngineCamera();
    const cVector3f vView = cMath::MatrixMul(pCamera->GetViewMatrix(), avWorld);
    const cVector2f vOrtho = pCamera->GetOrthoViewSize();
    const cVector2f vSize = pTop->GetGuiSize();
    const cVector3f vOrigin = pTop->GetImage()->GetGlobalPosition();
    return cVector2f(vOrigin.x + (vView.x / vOrtho.x + 0.5f) * vSize.x,
                     vOrigin.y + (0.5f - vView.y / vOrtho.y) * vSize.y);
  }

  // How yellow and how green the most coloured pixel within two set units of a point is: the
  // view's one-pixel lines are resampled by its image, so a line shows at about two thirds.
  float Yellowest(const cVector2f& avSet) const {
    return Most(avSet, [](const cColor& c) { return std::min(c.r, c.g) - c.b; });
  }
  float Greenest(const cVector2f& avSet) const {
    return Most(avSet, [](const cColor& c) { return c.g - std::max(c.r, c.b); });
  }
  template <class F>
  float Most(const cVector2f& avSet, F aScore) const {
    float fBest = -1;
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx) fBest = std::max(fBest, aScore(Pixel(avSet.x + dx * 0.5f, avSet.y + dy * 0.5f)));
    return fBest;
  }
  cVector3f OnCircle(float afRadius, float afAngle) const {
    return mvPos + cVector3f(std::cos(afAngle) * afRadius, 0, std::sin(afAngle) * afRadius);
  }

  static constexpr float kLine = 0.3f;
  const cVector3f mvPos = cVector3f(1, 0, -1);
  cEdEditModeTerrain* mpMode = nullptr;
  cEdTerrain* mpTerrain = nullptr;
};

TEST_F(EdTerrainBrushOutlineTest, TheCurrentBrushShowsItsInnerAndOuterCircleAtTheBrush) {
  struct cCase {
    int mlSubMode;
    int mlBrush;
    const char* msName;
  };
  // Raise/Lower and Flatten add their height lines, which the top view sees end on.
  for (const cCase& c : {cCase{0, 0, "Raise/Lower"}, cCase{0, 1, "Flatten"}, cCase{1, 0, "Texture Add"},
                         cCase{2, 0, "Paint"}}) {
    SCOPED_TRACE(c.msName);
    ASSERT_NO_FATAL_FAILURE(UseBrush(c.mlSubMode, c.mlBrush));
    mpTerrain->SetActive(true);
    mpMode->SetMouseHit(true, mvPos, cVector2f(0.5f, 0.5f));
    Draw();
    for (int i = 0; i < 8; ++i) {
      const float fAngle = (static_cast<float>(i) + 0.3f) * cMath::ToRad(45);
      EXPECT_GT(Yellowest(ToSet(OnCircle(kInner, fAngle))), kLine) << "inner " << i;
      EXPECT_LT(Greenest(ToSet(OnCircle(kInner, fAngle))), kLine) << "inner " << i;
      EXPECT_GT(Greenest(ToSet(OnCircle(kOuter, fAngle))), kLine) << "outer " << i;
      EXPECT_LT(Yellowest(ToSet(OnCircle(kOuter, fAngle))), kLine) << "outer " << i;
      // Inside the inner circle away from the centre, between the circles, and outside.
      for (float fRadius : {0.7f, 2.5f, 4.5f}) {
        const cVector2f vSet = ToSet(OnCircle(fRadius, fAngle));
        EXPECT_LT(Yellowest(vSet), kLine) << fRadius << " " << i;
        EXPECT_LT(Greenest(vSet), kLine) << fRadius << " " << i;
      }
    }
  }
}

TEST_F(EdTerrainBrushOutlineTest, NoOutlineWhileTheMouseIsOffTheTerrainOrTheTerrainIsHidden) {
  ASSERT_NO_FATAL_FAILURE(UseBrush(0, 0));
  struct cCase {
    bool mbActive;
    bool mbHit;
    const char* msName;
  };
  // The first row shows the points do meet the outline when it is drawn.
  for (const cCase& c : {cCase{true, true, "shown"}, cCase{true, false, "mouse off the terrain"},
                         cCase{false, true, "terrain hidden"}, cCase{true, true, "shown again"}}) {
    SCOPED_TRACE(c.msName);
    const bool bShown = c.mbActive && c.mbHit;
    mpTerrain->SetActive(c.mbActive);
    // A hit first, so that a miss keeps the last brush position.
    mpMode->SetMouseHit(true, mvPos, cVector2f(0.5f, 0.5f));
    mpMode->SetMouseHit(c.mbHit, mvPos, cVector2f(0.5f, 0.5f));
    Draw();
    for (int i = 0; i < 8; ++i) {
      const float fAngle = (static_cast<float>(i) + 0.3f) * cMath::ToRad(45);
      EXPECT_EQ(Yellowest(ToSet(OnCircle(kInner, fAngle))) > kLine, bShown) << i;
      EXPECT_EQ(Greenest(ToSet(OnCircle(kOuter, fAngle))) > kLine, bShown) << i;
    }
  }
}

// Outlines are given at height 0 and lifted by the viewport's terrain-following program: on a
// terrain raised to 0.237 of its maximum height 10, the front view shows the brush's outer circle,
// the decal preview and an undergrowth polygon's rubber band at 2.37, not at 0 nor lifted twice.
TEST_F(EdTerrainBrushOutlineTest, OutlinesLieOnTheRaisedTerrainInTheFrontView) {
  constexpr float kHeight = 0.237f;
  mpTerrain->SetMaxHeight(10);
  const float fY = kHeight * 10;
  iEdTerrainLayer* pLayer = mpTerrain->GetHeightMapLayer();
  ASSERT_NE(pLayer, nullptr);
  const int lSize = pLayer->GetSize();
  iEdTerrainDataMapHelper* pHelper = pLayer->GetHelper();
  tEdTerrainDataMap* pFlat = pHelper->CreateData(cVector2l(lSize, lSize), pLayer->GetPixelFormat());
  for (int y = 0; y < lSize; ++y)
    for (int x = 0; x < lSize; ++x) pHelper->SetValue(pFlat, cVector2l(x, y), kHeight);
  pLayer->WriteRegion(pFlat, cVector2l(0, 0), true);
  pHelper->DestroyData(pFlat);
  mpTerrain->SetActive(true);

  // The orthographic view that shows the world's y axis upright and looks along z.
  cEdMainEditionViewport* pFront = nullptr;
  for (cEdMainEditionViewport* pViewport : mpEditor->GetMainViewports()) {
    cCamera* pView = pViewport->GetEngineCamera();
    if (pView == nullptr || pView->GetProjectionType() != eProjectionType_Orthographic) continue;
    const cVector3f vUp = cMath::MatrixMul3x3(pView->GetViewMatrix(), cVector3f(0, 1, 0));
    const cVector3f vDepth = cMath::MatrixMul3x3(pView->GetViewMatrix(), cVector3f(0, 0, 1));
    if (vUp.y > 0.99f && std::fabs(vDepth.z) > 0.99f) pFront = pViewport;
  }
  ASSERT_NE(pFront, nullptr);
  cCamera* pCamera = pFront->GetEngineCamera();
  auto FrontToSet = [&](float afX, float afY) {
    const cVector3f vView = cMath::MatrixMul(pCamera->GetViewMatrix(), cVector3f(afX, afY, 0));
    const cVector2f vOrtho = pCamera->GetOrthoViewSize();
    const cVector3f vOrigin = pFront->GetImage()->GetGlobalPosition();
    const cVector2f vSize = pFront->GetGuiSize();
    return cVector2f(vOrigin.x + (vView.x / vOrtho.x + 0.5f) * vSize.x,
                     vOrigin.y + (0.5f - vView.y / vOrtho.y) * vSize.y);
  };

  // The outer circle (3.5 around x 0.5) seen edge on; x 0 is the y axis, which the view draws green.
  ASSERT_NO_FATAL_FAILURE(UseBrush(0, 0));
  mpMode->SetMouseHit(true, cVector3f(0.5f, fY, 0), cVector2f(0.5f, 0.5f));
  Draw();
  for (float fX : {-2.5f, 1.5f, 3.5f}) {
    EXPECT_GT(Greenest(FrontToSet(fX, fY)), kLine) << "brush " << fX;
    EXPECT_LT(Greenest(FrontToSet(fX, 0)), kLine) << "brush " << fX;
  }

  // The decal preview's unit square (the pane's size 1 × 1) around the brush at x 0.35, edge on.
  mpMode->SetCurrentSubMode(mpMode->GetSubMode(3));
  mpMode->SetMouseHit(true, cVector3f(0.35f, fY, 0), cVector2f(0.5f, 0.5f));
  Draw();
  auto Whitest = [&](const cVector2f& avSet) {
    return Most(avSet, [](const cColor& c) { return std::min({c.r, c.g, c.b}); });
  };
  // A white line resamples to about two thirds; the view's grey grid lines stay near a third.
  constexpr float kWhiteLine = 0.5f;
  for (float fX : {0.15f, 0.55f}) {
    EXPECT_GT(Whitest(FrontToSet(fX, fY)), kWhiteLine) << "decal " << fX;
    EXPECT_LT(Whitest(FrontToSet(fX, 2 * fY)), kWhiteLine) << "decal " << fX;
  }

  auto* pSub = dynamic_cast<cTerrainEditSubModeUndergrowth*>(mpMode->GetSubMode(4));
  ASSERT_NE(pSub, nullptr);
  mpMode->SetCurrentSubMode(pSub);
  pSub->SetSelectedTypeIndex(1);
  auto* pPolygon = dynamic_cast<cEdTerrainUndergrowthAreaCreatorPolygon*>(pSub->GetCreatorFor(pSub->GetSelectedType()));
  ASSERT_NE(pPolygon, nullptr);
  cEdViewportClick left;
  left.mbLeft = true;
  auto Brush = [&](float afX, float afZ) {
    mpMode->SetMouseHit(true, cVector3f(afX, fY, afZ), cVector2f(0.5f, 0.5f));
    pPolygon->Update();
  };
  // The press starts the creation; each release adds the point under the brush. The band then
  // runs green from the second point (2, 0) to the brush at (-1, 1).
  Brush(-2, 0);
  mpMode->DispatchMessage(eEdModuleMsg_ViewportMouseDown, &left);
  Brush(-2, 0);
  pPolygon->OnMouseUp(&left);
  Brush(2, 0);
  pPolygon->OnMouseUp(&left);
  Brush(-1, 1);
  ASSERT_EQ(pPolygon->GetPoints().size(), 2u);
  ASSERT_TRUE(pPolygon->CanAdd());
  Draw();
  for (float fX : {-0.6f, 0.7f, 1.4f}) {
    EXPECT_GT(Greenest(FrontToSet(fX, fY)), kLine) << "band " << fX;
    EXPECT_LT(Greenest(FrontToSet(fX, 0)), kLine) << "band " << fX;
    // Where a band from the point on the terrain to the brush above it would run.
    EXPECT_LT(Greenest(FrontToSet(fX, fY * (2 - fX) / 3)), kLine) << "band " << fX;
  }

  // Each point takes the height under it: with only the half of positive x raised (texel x from
  // half the size on, where world x = (texel + 0.5) * S / size - S / 2 passes 0), the brush's
  // outer circle around x 0.5 lies on the ground at x -2.5 and on the raised half at x 3.5.
  tEdTerrainDataMap* pHalf = pHelper->CreateData(cVector2l(lSize, lSize), pLayer->GetPixelFormat());
  for (int y = 0; y < lSize; ++y)
    for (int x = 0; x < lSize; ++x) pHelper->SetValue(pHalf, cVector2l(x, y), x >= lSize / 2 ? kHeight : 0);
  pLayer->WriteRegion(pHalf, cVector2l(0, 0), true);
  pHelper->DestroyData(pHalf);
  ASSERT_NO_FATAL_FAILURE(UseBrush(0, 0));
  mpMode->SetMouseHit(true, cVector3f(0.5f, fY, 0), cVector2f(0.5f, 0.5f));
  Draw();
  EXPECT_GT(Greenest(FrontToSet(3.5f, fY)), kLine) << "raised half";
  EXPECT_LT(Greenest(FrontToSet(3.5f, 0)), kLine) << "raised half";
  EXPECT_GT(Greenest(FrontToSet(-2.5f, 0)), kLine) << "ground half";
  EXPECT_LT(Greenest(FrontToSet(-2.5f, fY)), kLine) << "ground half";
}

}  // namespace
}  // namespace vyke
