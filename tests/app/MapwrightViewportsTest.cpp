// The level editor's four main viewports on the real display: each renders the editor's world into
// its quarter of "MainRenderTarget" and shows it in its GUI image, read back from the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "app/Mapwright.h"
#include "editor/editmodes/EdCameraController.h"
#include "editor/editmodes/EdCameraMode.h"
#include "editor/editmodes/EdGrid.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/editmodes/EdViewportCamera.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdWorld.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetImage.h"
#include "engine/scene/Camera.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "tests/app/MapwrightFixture.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

class MapwrightViewportsTest : public test::cMapwrightFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    for (int i = 0; i < 3; ++i) Pass();
  }
  // One drawn frame as the main loop draws it: the GUI's pass after the scene renders the
  // viewports, then the set is drawn over the cleared window and read back.
  void Shot() {
    mpSet->DrawAll(1.0f / 60);
    mpEngine->GetGui()->OnPostSceneDraw(1.0f / 60);
    ReadBack();
  }
  // The set position of a world point seen by an orthographic viewport.
  cVector2f OrthoToSet(cEdMainEditionViewport* apViewport, const cVector3f& avWorld) {
    cCamera* pCamera = apViewport->GetEngineCamera();
    const cVector3f vView = cMath::MatrixMul(pCamera->GetViewMatrix(), avWorld);
    const cVector2f vOrtho = pCamera->GetOrthoViewSize();
    const cVector2f vSize = apViewport->GetGuiSize();
    const cVector3f vOrigin = apViewport->GetImage()->GetGlobalPosition();
    return cVector2f(vOrigin.x + (vView.x / vOrtho.x + 0.5f) * vSize.x, vOrigin.y + (0.5f - vView.y / vOrtho.y) * vSize.y);
  }
  // Scans a few pixels across a line for the colour.
  bool FindNear(cVector2f avPos, const cVector2f& avStep, const cColor& aColor, float afTol) {
    for (int i = -3; i <= 3; ++i)
      if (Near(Pixel(avPos.x + avStep.x * i, avPos.y + avStep.y * i), aColor, afTol)) return true;
    return false;
  }

  cVector2l mvWindow = cVector2l(0, 0);
  std::vector<unsigned char> mvPixels;
};

TEST_F(MapwrightViewportsTest, FourViewportsTakeTheQuartersOfTheMainRenderTarget) {
  const auto& vViewports = mpEditor->GetMainViewports();
  ASSERT_EQ(vViewports.size(), 4u);
  iFrameBuffer* pTarget = mpEditor->GetMainRenderTarget();
  ASSERT_NE(pTarget, nullptr);
  EXPECT_EQ(pTarget->GetName(), "MainRenderTarget");
  const cVector2l vTarget = pTarget->GetSize();
  const cVector2l vHalf(vTarget.x / 2, vTarget.y / 2);
  const cVector2l vOffsets[4] = {cVector2l(0, 0), cVector2l(vHalf.x, 0), cVector2l(0, vHalf.y), vHalf};
  const tWString vModes[4] = {u"Front", u"Right", u"Top", u"Perspective"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    cEdMainEditionViewport* pViewport = vViewports[i];
    EXPECT_EQ(pViewport->GetName(), u"Viewport: MainEdition_" + cString::To16Char(std::to_string(i)));
    EXPECT_EQ(pViewport->GetRenderTarget(), pTarget);
    EXPECT_EQ(pViewport->GetRegionPosition(), vOffsets[i]);
    EXPECT_EQ(pViewport->GetRegionSize(), vHalf);
    // The region's rows counted from the bottom of the texture.
    const float* pUV = pViewport->GetImageUV();
    EXPECT_NEAR(pUV[0], static_cast<float>(vOffsets[i].x) / vTarget.x, 1e-6f);
    EXPECT_NEAR(pUV[1], static_cast<float>(vOffsets[i].y + vHalf.y) / vTarget.y - (i >= 2 ? 1 : 0), 1e-6f);
    ASSERT_NE(pViewport->GetImage(), nullptr);
    EXPECT_EQ(pViewport->GetCamera()->GetModeStateNum(), 4);
    EXPECT_EQ(pViewport->GetCamera()->GetCurrentMode()->GetName(), vModes[i]);
  }
  EXPECT_EQ(mpEditor->GetFocusedViewport(), vViewports[0]);
  ASSERT_EQ(mpEditor->GetViewportNum(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(mpEditor->GetViewport(i), vViewports[i]) << i;
  EXPECT_EQ(mpEditor->GetViewport(-1), nullptr);
  EXPECT_EQ(mpEditor->GetViewport(4), nullptr);
}

// The four widgets of the 2 x 2 grid: each at the viewport area's corner plus its offset of half
// the area, 4 units smaller than its quarter each way.
TEST_F(MapwrightViewportsTest, TheFourViewportWidgetsSitInTheirQuartersFourUnitsSmaller) {
  cEdLayoutBlock* pScreen = mpEditor->GetWindowHandler()->GetLayoutBlock(0);
  ASSERT_NE(pScreen, nullptr);
  const float fW = pScreen->mvSize.x, fH = pScreen->mvSize.y;
  const float fColumn = fW * 0.2f > 200 ? fW * 0.2f : 200;
  const cVector2f vArea(38, 22), vAreaSize(fW - fColumn - 38, fH - 50 - 22);
  const cVector2f vHalf = vAreaSize * 0.5f;
  const cVector2f vOffsets[4] = {cVector2f(0, 0), cVector2f(vHalf.x, 0), cVector2f(0, vHalf.y), vHalf};
  const auto& vViewports = mpEditor->GetMainViewports();
  ASSERT_EQ(vViewports.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const cVector3f vPos = vViewports[i]->GetBGWidget()->GetGlobalPosition();
    EXPECT_FLOAT_EQ(vPos.x, vArea.x + vOffsets[i].x);
    EXPECT_FLOAT_EQ(vPos.y, vArea.y + vOffsets[i].y);
    EXPECT_EQ(vViewports[i]->GetBGWidget()->GetSize(), vHalf - cVector2f(4, 4));
  }
}

TEST_F(MapwrightViewportsTest, TheFrontViewShowsTheBackgroundTheGridAndTheAxesUpright) {
  cEdMainEditionViewport* pFront = mpEditor->GetMainViewports()[0];
  Shot();
  // The wire-frame renderer clears to the world's background; the deferred one would be black.
  const cColor bg = static_cast<iEdWorld*>(mpEditor->GetWorld())->GetBackgroundColor();
  // Between grid lines: a point an eighth of a separation away from every line.
  const float fHalfStep = cEdGrid::GetSnapSeparation() * 0.5f;
  const cVector2f vFree = OrthoToSet(pFront, cVector3f(1 + fHalfStep, 1 + fHalfStep, 0));
  EXPECT_TRUE(Near(Pixel(vFree.x, vFree.y), bg, 0.03f)) << Pixel(vFree.x, vFree.y).ToString();
  // A grid line: grey at a quarter alpha over the background.
  const cColor grid(bg.r * 0.75f + 0.5f * 0.25f, bg.g * 0.75f + 0.5f * 0.25f, bg.b * 0.75f + 0.5f * 0.25f, 1);
  const cVector2f vLine = OrthoToSet(pFront, cVector3f(1, 1 + fHalfStep, 0));
  EXPECT_TRUE(FindNear(vLine, cVector2f(0.5f, 0), grid, 0.03f));
  // The x axis runs across the view at y = 0 in red, the y axis up it in green (the top view shows
  // z in blue there). One-pixel lines are resampled by the image, so the test asks for the
  // channel the axis colour adds: half of it over the grid line.
  auto dominant = [&](const cVector2f& avPos, const cVector2f& avStep, int alChannel) {
    for (int i = -3; i <= 3; ++i) {
      const cColor c = Pixel(avPos.x + avStep.x * i, avPos.y + avStep.y * i);
      const float v[3] = {c.r, c.g, c.b};
      if (v[alChannel] - std::max(v[(alChannel + 1) % 3], v[(alChannel + 2) % 3]) > 0.25f) return alChannel;
    }
    return -1;
  };
  EXPECT_EQ(dominant(OrthoToSet(pFront, cVector3f(1 + fHalfStep, 0, 0)), cVector2f(0, 0.5f), 0), 0);
  const cVector2f vYAxis = OrthoToSet(pFront, cVector3f(0, 2 + fHalfStep, 0));
  EXPECT_EQ(dominant(vYAxis, cVector2f(0.5f, 0), 1), 1);
  EXPECT_EQ(dominant(vYAxis, cVector2f(0.5f, 0), 2), -1);
  // Up is up: the point above the origin is above it on the screen.
  EXPECT_LT(vYAxis.y, OrthoToSet(pFront, cVector3f(0, 0, 0)).y);

  cEdMainEditionViewport* pTop = mpEditor->GetMainViewports()[2];
  const cVector2f vZAxis = OrthoToSet(pTop, cVector3f(0, 0, -2 - fHalfStep));
  EXPECT_EQ(dominant(vZAxis, cVector2f(0.5f, 0), 2), 2);
  EXPECT_EQ(dominant(OrthoToSet(pTop, cVector3f(1 + fHalfStep, 0, 0)), cVector2f(0, 0.5f), 0), 0);
}

TEST_F(MapwrightViewportsTest, TheSessionBringsBackEachViewportTheFocusAndTheEnlargedView) {
  auto* pMap = dynamic_cast<cVykeMap*>(mpEditor->GetWorld());
  ASSERT_NE(pMap, nullptr);
  const auto& vViewports = mpEditor->GetMainViewports();
  ASSERT_EQ(vViewports.size(), 4u);
  mHome.Folder().MakeFolder("levels");
  const tWString sPath = mHome.Folder().Path("levels/session.vkm");
  vViewports[1]->GetGrid()->SetHeights(cVector3f(1, 2, 3));
  vViewports[1]->SetShowAxes(false);
  mpEditor->SetFocusedViewport(vViewports[2]);
  mpEditor->SetViewportEnlarged(true);
  ASSERT_TRUE(mpEditor->IsViewportEnlarged());
  ASSERT_TRUE(pMap->Save(sPath));

  // A reset leaves the enlarged view and focuses the first viewport.
  mpEditor->Reset();
  EXPECT_FALSE(mpEditor->IsViewportEnlarged());
  EXPECT_EQ(mpEditor->GetFocusedViewport(), vViewports[0]);
  EXPECT_TRUE(vViewports[3]->IsActive());
  EXPECT_EQ(vViewports[1]->GetGrid()->GetHeights(), cVector3f(0, 0, 0));

  ASSERT_TRUE(pMap->Load(sPath));
  EXPECT_EQ(mpEditor->GetFocusedViewport(), vViewports[2]);
  EXPECT_TRUE(mpEditor->IsViewportEnlarged());
  EXPECT_TRUE(vViewports[2]->IsActive());
  EXPECT_FALSE(vViewports[0]->IsActive());
  EXPECT_EQ(vViewports[2]->GetRegionSize(), mpEditor->GetMainRenderTarget()->GetSize());
  EXPECT_EQ(vViewports[1]->GetGrid()->GetHeights(), cVector3f(1, 2, 3));
  EXPECT_FALSE(vViewports[1]->GetShowAxes());
}

TEST_F(MapwrightViewportsTest, AnEnlargedViewportCoversTheWholeViewportAreaAboveTheOthers) {
  // The viewport area from the screen's layout: beside the 38-wide side bar, under the 22-high
  // menu bar, left of the right-hand column (a fifth of the screen, 200 at least) and down to the
  // lower toolbar, 50 from the bottom.
  cEdLayoutBlock* pScreen = mpEditor->GetWindowHandler()->GetLayoutBlock(0);
  cEdLayoutBlock* pArea = mpEditor->GetWindowHandler()->GetLayoutBlock(3);
  ASSERT_NE(pScreen, nullptr);
  ASSERT_NE(pArea, nullptr);
  const float fW = pScreen->mvSize.x, fH = pScreen->mvSize.y;
  const cVector2f vAreaPos(38, 22);
  const cVector2f vAreaSize(fW - std::max(fW * 0.2f, 200.0f) - 38, fH - 50 - 22);
  EXPECT_EQ(mpEditor->GetViewportAreaPosition(), cVector3f(vAreaPos.x, vAreaPos.y, pArea->mvPos.z + 1));
  EXPECT_EQ(mpEditor->GetViewportAreaSize(), vAreaSize);

  const auto& vViewports = mpEditor->GetMainViewports();
  ASSERT_EQ(vViewports.size(), 4u);
  // The perspective view, bottom right: enlarged it starts at the area's top-left corner.
  cEdMainEditionViewport* pPerspective = vViewports[3];
  mpEditor->SetFocusedViewport(pPerspective);
  mpEditor->SetViewportEnlarged(true);
  EXPECT_TRUE(mpEditor->IsViewportEnlarged());
  ASSERT_NE(pPerspective->GetBGWidget(), nullptr);
  EXPECT_EQ(pPerspective->GetBGWidget()->GetLocalPosition(), cVector3f(vAreaPos.x, vAreaPos.y, pArea->mvPos.z + 1));
  EXPECT_GT(pPerspective->GetBGWidget()->GetGlobalPosition().z, vViewports[0]->GetBGWidget()->GetGlobalPosition().z);
  EXPECT_EQ(pPerspective->GetBGWidget()->GetSize(), vAreaSize);
  EXPECT_EQ(pPerspective->GetRegionSize(), mpEditor->GetMainRenderTarget()->GetSize());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(vViewports[i]->IsActive()) << i;

  // On screen the enlarged view reaches the area's far corner: the last pixels inside it show
  // the same view as the first ones, not what lies under the area.
  Shot();
  const cColor first = Pixel(vAreaPos.x + 1.5f, vAreaPos.y + 1.5f);
  for (const cVector2f& vCorner : {cVector2f(vAreaPos.x + vAreaSize.x - 1.5f, vAreaPos.y + 1.5f),
                                   cVector2f(vAreaPos.x + 1.5f, vAreaPos.y + vAreaSize.y - 1.5f),
                                   vAreaPos + vAreaSize - cVector2f(1.5f, 1.5f)}) {
    EXPECT_TRUE(Near(Pixel(vCorner.x, vCorner.y), first, 0.03f))
        << vCorner.x << "," << vCorner.y << ": " << Pixel(vCorner.x, vCorner.y).ToString() << " vs " << first.ToString();
  }
  // Back in the normal layout it takes its quarter again.
  mpEditor->SetViewportEnlarged(false);
  EXPECT_FALSE(mpEditor->IsViewportEnlarged());
  EXPECT_EQ(pPerspective->GetBGWidget()->GetSize(), vAreaSize * 0.5f - cVector2f(4, 4));
}

TEST_F(MapwrightViewportsTest, ThePreferencesFileBringsBackEachViewportsRenderModeAndController) {
  const auto& vViewports = mpEditor->GetMainViewports();
  ASSERT_EQ(vViewports.size(), 4u);
  // Viewport 3 shows the perspective mode; viewport 0 keeps it as a state behind "Front".
  iEdCameraModeState* pShown = vViewports[3]->GetCamera()->GetModeState(3);
  iEdCameraModeState* pBehind = vViewports[0]->GetCamera()->GetModeState(3);
  ASSERT_TRUE(vViewports[3]->GetCamera()->IsCurrentModeState(pShown));
  pShown->SetRenderMode(1);
  pShown->SetController(1);
  pBehind->SetController(1);
  ASSERT_EQ(vViewports[3]->GetRendererIndex(), 1);
  mpEditor->SaveOnExit();

  const tWString sPath = cString::SetFileExtW(mpEditor->GetLocalConfigPath(), u"prf");
  cXmlDocumentTiny doc("");
  ASSERT_TRUE(doc.CreateFromFile(sPath));
  std::vector<tString> vControllers;
  for (iXmlNode* pNode : doc.GetFirstElement("CameraControllers")->GetChildren()) vControllers.push_back(pNode->GetValue());
  EXPECT_EQ(vControllers, (std::vector<tString>{"Ortho", "Maya", "Fly"}));
  cXmlElement* pViewports = doc.GetFirstElement("Viewports");
  ASSERT_NE(pViewports, nullptr);
  ASSERT_EQ(pViewports->GetChildren().size(), 4u);
  for (iXmlNode* pViewport : pViewports->GetChildren()) {
    EXPECT_EQ(pViewport->GetValue(), "Viewport");
    ASSERT_EQ(pViewport->GetChildren().size(), 4u);
    // The orthographic modes offer one choice of each, so they write neither.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(pViewport->GetChildren()[i]->ToElement()->GetAttributes().empty());
  }
  cXmlElement* pShownElem = pViewports->GetChildren()[3]->GetChildren()[3]->ToElement();
  EXPECT_EQ(pShownElem->GetValue(), "Mode");
  EXPECT_EQ(pShownElem->GetAttributeInt("Renderer", -1), 1);
  EXPECT_EQ(pShownElem->GetAttributeInt("Controller", -1), 1);

  pShown->SetRenderMode(0);
  pShown->SetController(0);
  pBehind->SetController(0);
  ASSERT_EQ(vViewports[3]->GetRendererIndex(), 0);
  mpEditor->LoadPreferences();
  EXPECT_EQ(pShown->GetRenderMode()->msName, u"Wireframe");
  EXPECT_EQ(pShown->GetController()->GetName(), u"Fly");
  EXPECT_EQ(vViewports[3]->GetRendererIndex(), 1);
  EXPECT_EQ(pBehind->GetController()->GetName(), u"Fly");
  EXPECT_EQ(pBehind->GetRenderMode()->msName, u"Shaded");
  EXPECT_EQ(vViewports[1]->GetCamera()->GetModeState(3)->GetController()->GetName(), u"Maya");
}

}  // namespace
}  // namespace vyke
