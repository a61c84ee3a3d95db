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

}  // namespace
}  // namespace vyke
