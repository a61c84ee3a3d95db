// An undergrowth circle dragged in the perspective view of the running editor, input sent through
// the X server to its window: its radius is the ground distance the drag spans, worked out from
// the view's camera, it comes back so from the saved level, and its outline shows in the view; a
// selected terrain decal shows its square as white lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdInputValues.h"
#include "editor/map/VykeMap.h"
#include "editor/terrain/EdEditModeTerrain.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainDecal.h"
#include "editor/terrain/EdTerrainUndergrowthArea.h"
#include "editor/terrain/EdWindowTerrain.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdSelection.h"
#include "engine/gui/WidgetButton.h"
#include "engine/scene/Camera.h"
#include "engine/system/Math.h"
#include "tests/support/EdObjectFromData.h"
#include "tests/support/TempFolder.h"
#include "tests/app/TerrainLiveEditorFixture.h"

namespace vyke {
namespace {

class MapwrightUndergrowthPerspectiveTest : public test::cTerrainLiveEditorFixture {
 protected:
  // The point of the flat ground (height 0) seen through a set position of the view, from the
  // camera's projection and view matrices; false when the ray misses the ground.
  bool GroundUnder(const cVector2f& avSet, cVector3f& avGround) {
    cCamera* pCamera = mpView->GetEngineCamera();
    const cVector2f vLocal = avSet - ViewportPoint(mpView, 0, 0);
    const cVector2f& vSize = mpView->GetGuiSize();
    const float fX = vLocal.x / vSize.x * 2 - 1, fY = 1 - vLocal.y / vSize.y * 2;
    const cMatrixf mtxInverse =
        cMath::MatrixInverse(cMath::MatrixMul(pCamera->GetProjectionMatrix(), pCamera->GetViewMatrix()));
    const cVector3f vNear = cMath::MatrixMulDivideW(mtxInverse, cVector3f(fX, fY, -1));
    // The far plane is at infinity: the point halfway in depth gives the ray's direction.
    const cVector3f vFar = cMath::MatrixMulDivideW(mtxInverse, cVector3f(fX, fY, 0));
    if (std::fabs(vFar.y - vNear.y) < 1e-6f) return false;
    const float t = -vNear.y / (vFar.y - vNear.y);
    if (t < 0) return false;
    avGround = vNear + (vFar - vNear) * t;
    return true;
  }
  // The set position a world point shows at in the view.
  cVector2f SetPosOf(const cVector3f& avWorld) {
    cCamera* pCamera = mpView->GetEngineCamera();
    const cVector3f v = cMath::MatrixMulDivideW(
        cMath::MatrixMul(pCamera->GetProjectionMatrix(), pCamera->GetViewMatrix()), avWorld);
    return ViewportPoint(mpView, v.x * 0.5f + 0.5f, 0.5f - v.y * 0.5f);
  }
  std::vector<cEdTerrainUndergrowthAreaCircle*> Circles() const {
    std::vector<cEdTerrainUndergrowthAreaCircle*> v;
    cEdObjectIterator it;
    mpMap->GetMainObjectContainer()->GetObjectIterator(it, false);
    while (it.HasNext())
      if (auto* pCircle = dynamic_cast<cEdTerrainUndergrowthAreaCircle*>(it.Next())) v.push_back(pCircle);
    return v;
  }
  // The brightest channel sum of the shot within afReach of a set position, over 3.
  float Brightest(const cVector2f& avSet, int alReach) const {
    float fMax = 0;
    for (int dy = -alReach; dy <= alReach; ++dy)
      for (int dx = -alReach; dx <= alReach; ++dx) {
        const test::cRgb c = ShotAt(avSet + cVector2f(static_cast<float>(dx), static_cast<float>(dy)));
        fMax = std::max(fMax, (c.r + c.g + c.b) / 3);
      }
    return fMax;
  }
};

TEST_F(MapwrightUndergrowthPerspectiveTest, ADraggedCircleHasTheRadiusOfTheDragAndShowsInTheView) {
  ClickWidget(SidebarButton(mpMode));
  Frames(3);
  Do([&] {
    auto* pWindow = dynamic_cast<cEdWindowTerrain*>(mpMode->GetWindow());
    ASSERT_NE(pWindow, nullptr);
    pWindow->GetVisibleInput()->SetValue(true, true);
    // "Undergrowth", the fifth sub-mode.
    pWindow->GetSubModeInput()->SetValue(4, true);
  });
  Frames(3);
  // Away from the axes the view draws through the origin.
  const cVector2f vFrom = ViewportPoint(mpView, 0.35f, 0.7f);
  const cVector2f vTo = vFrom + cVector2f(100, 0);
  MoveTo(vFrom);
  Button(1, true);
  MoveTo(vTo);
  Button(1, false);
  Frames(5);
  cVector3f vCentre, vEdge;
  float fExpected = 0;
  Do([&] {
    ASSERT_EQ(Terrain()->GetHeightAtPosition(cVector2f(0, 0)), 0.0f) << "the new terrain is flat at 0";
    ASSERT_TRUE(GroundUnder(vFrom, vCentre));
    ASSERT_TRUE(GroundUnder(vTo, vEdge));
    fExpected = std::hypot(vEdge.x - vCentre.x, vEdge.z - vCentre.z);
    const auto vCircles = Circles();
    ASSERT_EQ(vCircles.size(), 1u);
    // The mouse lands within a pixel of its aim; a pixel spans fExpected / 100 of ground here.
    EXPECT_NEAR(vCircles[0]->GetRadius(), fExpected, 2 * fExpected / 100);
    EXPECT_NEAR(vCircles[0]->GetCenter().x, vCentre.x, 2 * fExpected / 100);
    EXPECT_NEAR(vCircles[0]->GetCenter().y, vCentre.z, 2 * fExpected / 100);
    // The outline, a line brighter than the grey ground, within five pixels of points of the
    // circle; the ground at the centre is plain.
    Shot();
    const float fGround = Brightest(vFrom + cVector2f(4, 4), 1);
    for (int i = 0; i < 8; ++i) {
      const float fAngle = static_cast<float>(i) * 0.785398f;
      const cVector3f vPoint(vCircles[0]->GetCenter().x + std::cos(fAngle) * vCircles[0]->GetRadius(), 0,
                             vCircles[0]->GetCenter().y + std::sin(fAngle) * vCircles[0]->GetRadius());
      const cVector2f vSet = SetPosOf(vPoint);
      if (vSet.x < ViewportPoint(mpView, 0, 0).x + 6 || vSet.x > ViewportPoint(mpView, 1, 1).x - 6 ||
          vSet.y < ViewportPoint(mpView, 0, 0).y + 6 || vSet.y > ViewportPoint(mpView, 1, 1).y - 6)
        continue;
      EXPECT_GT(Brightest(vSet, 5), fGround + 0.1f) << "no outline at angle " << i;
    }
  });
  // Saved and opened again, the circle keeps that radius.
  test::cTempFolder folder;
  const tWString sLevel = folder.Path("level.vkm");
  float fRadius = 0;
  Do([&] {
    ASSERT_EQ(Circles().size(), 1u);
    fRadius = Circles()[0]->GetRadius();
    ASSERT_TRUE(mpMap->SaveAs(sLevel));
    ASSERT_TRUE(mpMap->Load(sLevel));
  });
  Frames(3);
  Do([&] {
    const auto vCircles = Circles();
    ASSERT_EQ(vCircles.size(), 1u);
    EXPECT_NEAR(vCircles[0]->GetRadius(), fRadius, 1e-4f);
    EXPECT_NEAR(vCircles[0]->GetRadius(), fExpected, 2 * fExpected / 100);
  });
  RunScript();
}

// The select mode over the terrain: a click on the ground selects the undergrowth area or the
// terrain decal the ground point lies in; a box dragged over both selects the area (a decal takes
// no box).
TEST_F(MapwrightUndergrowthPerspectiveTest, AClickOnTheGroundOrABoxSelectsTheTerrainObjectsThere) {
  auto* pSelect = dynamic_cast<cEdEditModeSelect*>(mpEditor->GetEditModeHandler()->GetEditMode(u"Select"));
  ASSERT_NE(pSelect, nullptr);
  const cVector2f vAreaAt = ViewportPoint(mpView, 0.35f, 0.7f), vDecalAt = ViewportPoint(mpView, 0.65f, 0.7f);
  const cVector2f vBare = ViewportPoint(mpView, 0.5f, 0.9f);
  cEdTerrainUndergrowthAreaCircle* pArea = nullptr;
  cEdTerrainDecal* pDecal = nullptr;
  auto Make = [&](const tWString& asType) {
    iEdObjectType* pType = mpMap->GetTypeByName(asType);
    return pType ? test::CreateFinishedObject(pType->CreateData(), mpMap->GetMainObjectContainer()) : nullptr;
  };
  Do([&] {
    Terrain()->SetActive(true);
    mpEditor->GetEditModeHandler()->SetActiveEditMode(pSelect);
    cVector3f vArea, vDecal, vGround;
    ASSERT_TRUE(GroundUnder(vAreaAt, vArea));
    ASSERT_TRUE(GroundUnder(vDecalAt, vDecal));
    ASSERT_TRUE(GroundUnder(vBare, vGround));
    // Each a little wider than the ground a pixel spans there, apart from each other and from
    // the bare point.
    const float fSize = std::hypot(vDecal.x - vArea.x, vDecal.z - vArea.z) / 6;
    ASSERT_GT(fSize, 0.0f);
    ASSERT_GT(std::hypot(vGround.x - vArea.x, vGround.z - vArea.z), 3 * fSize);
    ASSERT_GT(std::hypot(vGround.x - vDecal.x, vGround.z - vDecal.z), 3 * fSize);
    pArea = dynamic_cast<cEdTerrainUndergrowthAreaCircle*>(Make(u"Undergrowth Area.Circle"));
    pDecal = dynamic_cast<cEdTerrainDecal*>(Make(u"TerrainDecal"));
    ASSERT_NE(pArea, nullptr);
    ASSERT_NE(pDecal, nullptr);
    pArea->SetCircleCenter(cVector2f(vArea.x, vArea.z));
    pArea->SetCircleRadius(fSize);
    pDecal->SetDecalPosition(cVector2f(vDecal.x, vDecal.z));
    pDecal->SetDecalSize(cVector2f(2 * fSize, 2 * fSize));
  });
  Frames(3);
  auto Selected = [&](const char* asAfter, bool abArea, bool abDecal) {
    Do([&, asAfter, abArea, abDecal] {
      EXPECT_EQ(pSelect->GetSelection()->HasObject(pArea), abArea) << asAfter;
      EXPECT_EQ(pSelect->GetSelection()->HasObject(pDecal), abDecal) << asAfter;
    });
  };
  Click(vAreaAt);
  Selected("a click on the area", true, false);
  Click(vDecalAt);
  Selected("a click on the decal", false, true);
  // Bare ground selects nothing.
  Click(vBare);
  Selected("a click on bare ground", false, false);
  // A box from above the area to below the decal, let go over the ground.
  MoveTo(ViewportPoint(mpView, 0.25f, 0.6f));
  Button(1, true);
  MoveTo(ViewportPoint(mpView, 0.75f, 0.8f));
  Button(1, false);
  Selected("the box", true, false);
  RunScript();
}

// A terrain decal selected with a click shows its square on the ground as white lines: the unit
// square through the decal's matrix (turned by minus its angle about y, scaled by its size, at its
// position); unselected it has none.
TEST_F(MapwrightUndergrowthPerspectiveTest, ASelectedDecalShowsItsSquareAsWhiteLines) {
  auto* pSelect = dynamic_cast<cEdEditModeSelect*>(mpEditor->GetEditModeHandler()->GetEditMode(u"Select"));
  ASSERT_NE(pSelect, nullptr);
  const cVector2f vAt = ViewportPoint(mpView, 0.5f, 0.7f);
  cEdTerrainDecal* pDecal = nullptr;
  cVector3f vCentre;
  cVector2f vSize;
  const float fAngle = 0.5f;
  Do([&] {
    Terrain()->SetActive(true);
    mpEditor->GetEditModeHandler()->SetActiveEditMode(pSelect);
    cVector3f vSide;
    ASSERT_TRUE(GroundUnder(vAt, vCentre));
    ASSERT_TRUE(GroundUnder(ViewportPoint(mpView, 0.62f, 0.7f), vSide));
    const float fWidth = std::hypot(vSide.x - vCentre.x, vSide.z - vCentre.z);
    ASSERT_GT(fWidth, 0.0f);
    vSize = cVector2f(2 * fWidth, 1.5f * fWidth);
    iEdObjectType* pType = mpMap->GetTypeByName(u"TerrainDecal");
    ASSERT_NE(pType, nullptr);
    pDecal = dynamic_cast<cEdTerrainDecal*>(test::CreateFinishedObject(pType->CreateData(), mpMap->GetMainObjectContainer()));
    ASSERT_NE(pDecal, nullptr);
    // A material that does not load leaves the decal undrawn: only its lines show on the ground.
    pDecal->SetMaterial("no_such_decal.mat");
    pDecal->SetDecalPosition(cVector2f(vCentre.x, vCentre.z));
    pDecal->SetDecalSize(vSize);
    pDecal->SetDecalAngle(fAngle);
  });
  Frames(3);
  // Points of the square's edges and its middle, from the local square (-0.5 to 0.5).
  auto OnGround = [&](float afU, float afV) {
    const float c = std::cos(-fAngle), s = std::sin(-fAngle);
    const float x = afU * vSize.x, z = afV * vSize.y;
    return cVector3f(vCentre.x + c * x + s * z, 0.05f, vCentre.z - s * x + c * z);
  };
  auto Check = [&](bool abSelected) {
    Do([&, abSelected] {
      std::vector<cVector3f> vEdges;
      for (float t : {-0.3f, 0.0f, 0.3f})
        for (const cVector2f& v : {cVector2f(t, -0.5f), cVector2f(0.5f, t), cVector2f(t, 0.5f), cVector2f(-0.5f, t)})
          vEdges.push_back(OnGround(v.x, v.y));
      ASSERT_EQ(pSelect->GetSelection()->HasObject(pDecal), abSelected);
      Shot();
      const float fGround = Brightest(SetPosOf(OnGround(0.2f, 0.15f)), 1);
      for (const cVector3f& vPoint : vEdges) {
        const float fLine = Brightest(SetPosOf(vPoint), 3);
        if (abSelected) {
          EXPECT_GT(fLine, fGround + 0.1f) << "no white line at " << vPoint.x << "," << vPoint.z;
        } else {
          EXPECT_LT(fLine, fGround + 0.05f) << "a line while unselected at " << vPoint.x << "," << vPoint.z;
        }
      }
    });
  };
  Check(false);
  Click(vAt);
  Frames(3);
  Check(true);
  RunScript();
}

}  // namespace
}  // namespace vyke
