// The terrain's "Undergrowth" sub-mode in the running editor, driven through the window's event
// queue in the top view: circles dragged out from their centre and polygons clicked point by
// point, each one undo step "Create undergrowth area"; a cancelled creation leaves nothing; the
// polygon's points edited in "Edit polygon" as one step; the creation pane and the area's pane.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdModule.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/terrain/EdEditModeTerrain.h"
#include "editor/terrain/EdEditModeUndergrowthPolygonEdit.h"
#include "editor/terrain/EdEditPaneUndergrowthArea.h"
#include "editor/terrain/EdTerrain.h"
#include "editor/terrain/EdTerrainEditSubModeUndergrowth.h"
#include "editor/terrain/EdTerrainUndergrowthArea.h"
#include "editor/terrain/EdTerrainUndergrowthAreaCreator.h"
#include "editor/terrain/EdUndergrowthSubModeCreatePane.h"
#include "editor/terrain/EdWindowTerrain.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdTimeStamp.h"
#include "editor/framework/EdWindowHandler.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetTab.h"
#include "engine/gui/WidgetTabFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "tests/app/CreatorModeFixture.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

// Half a pixel of the top view (10 units over 512 pixels), where the mouse lands off its aim.
constexpr float kPixelTol = 0.03f;

class MapwrightUndergrowthSubModeTest : public test::cCreatorModeFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cCreatorModeFixture::SetUp());
    mpTerrainMode = PickMode<cEdEditModeTerrain>(u"Terrain");
    ASSERT_NE(mpTerrainMode, nullptr);
    auto* pWindow = dynamic_cast<cEdWindowTerrain*>(mpTerrainMode->GetWindow());
    ASSERT_NE(pWindow, nullptr);
    pWindow->GetVisibleInput()->SetValue(true, true);
    pWindow->GetSubModeInput()->SetValue(4, true);
    mpSubMode = dynamic_cast<cTerrainEditSubModeUndergrowth*>(mpTerrainMode->GetCurrentSubMode());
    ASSERT_NE(mpSubMode, nullptr);
    mpPane = mpSubMode->GetPane();
    ASSERT_NE(mpPane, nullptr);
    for (int i = 0; i < 3; ++i) Frame({});
  }

  cEdMainEditionViewport* Top() const { return mpEditor->GetMainViewports()[2]; }
  cVector2f TopToSet(const cVector3f& avWorld) const {
    cCamera* pCamera = Top()->GetEngineCamera();
    const cVector3f vView = cMath::MatrixMul(pCamera->GetViewMatrix(), avWorld);
    const cVector2f vOrtho = pCamera->GetOrthoViewSize();
    const cVector3f vOrigin = Top()->GetImage()->GetGlobalPosition();
    const cVector2f vSize = Top()->GetGuiSize();
    return cVector2f(vOrigin.x + (vView.x / vOrtho.x + 0.5f) * vSize.x,
                     vOrigin.y + (0.5f - vView.y / vOrtho.y) * vSize.y);
  }
  // The mouse over the ground point (x, z) of the top view, which the brush then follows.
  void MoveOnGround(float afX, float afZ) { MoveToSet(TopToSet(cVector3f(afX, 0, afZ))); }
  void ClickGround(float afX, float afZ, Uint8 alButton = SDL_BUTTON_LEFT) {
    MoveOnGround(afX, afZ);
    Press(alButton);
    Release(alButton);
  }
  cVector2f Brush() const {
    const cVector3f& v = mpTerrainMode->GetBrushPosition();
    return cVector2f(v.x, v.z);
  }
  void SelectKind(int alIndex) {
    mpPane->GetSubTypeInput()->SetValue(alIndex, true);
    Frame({});
  }
  // The live undergrowth areas of the level.
  std::vector<iEdTerrainUndergrowthArea*> Areas() const {
    std::vector<iEdTerrainUndergrowthArea*> vAreas;
    cEdObjectIterator it;
    mpMap->GetMainObjectContainer()->GetObjectIterator(it, false);
    while (it.HasNext()) {
      auto* pArea = dynamic_cast<iEdTerrainUndergrowthArea*>(it.Next());
      if (pArea && pArea->GetID() != iEdObject::kNoID) vAreas.push_back(pArea);
    }
    return vAreas;
  }
  // A square polygon clicked corner by corner and closed on its first corner.
  cEdTerrainUndergrowthAreaPolygon* ClickSquare() {
    SelectKind(1);
    for (const cVector2f& v : {cVector2f(0, 0), cVector2f(2, 0), cVector2f(2, 2), cVector2f(0, 2), cVector2f(0, 0)})
      ClickGround(v.x, v.y);
    Frame({});
    const auto vAreas = Areas();
    return vAreas.size() == 1 ? dynamic_cast<cEdTerrainUndergrowthAreaPolygon*>(vAreas.front()) : nullptr;
  }
  cEdEditModeSelect* SelectArea(iEdScnObject* apArea) {
    auto* pSelect = dynamic_cast<cEdEditModeSelect*>(mpEditor->GetEditModeHandler()->GetEditMode(u"Select"));
    mpEditor->AddAction(pSelect->GetSelection()->CreateSelectObjectsAction(tEdScnObjList{apArea}));
    for (int i = 0; i < 3; ++i) Frame({});
    return pSelect;
  }
  static void ExpectPoint(const cVector2f& a, const cVector2f& b) {
    EXPECT_NEAR(a.x, b.x, kPixelTol);
    EXPECT_NEAR(a.y, b.y, kPixelTol);
  }

  cEdEditModeTerrain* mpTerrainMode = nullptr;
  cTerrainEditSubModeUndergrowth* mpSubMode = nullptr;
  cUndergrowthSubModeCreatePane* mpPane = nullptr;
};

TEST_F(MapwrightUndergrowthSubModeTest, ACircleDraggedFromItsCentreIsOneStepAndRedoKeepsItsRadius) {
  const size_t lSteps = Steps();
  const uint64_t lBefore = cEdTimeStamp::Now();
  MoveOnGround(0, 0);
  const cVector2f vCentre = Brush();
  Press();
  // The area exists while it is dragged, but no step is recorded yet.
  ASSERT_NE(mpSubMode->GetCreatedArea(), nullptr);
  MoveOnGround(2, 2);
  const cVector2f vEdge = Brush();
  EXPECT_EQ(Steps(), lSteps);
  Release();
  ASSERT_EQ(Steps(), lSteps + 1);
  EXPECT_EQ(LastStep(), cTerrainEditSubModeUndergrowth::kTransactionName);
  EXPECT_EQ(mpSubMode->GetActiveCreator(), nullptr);

  auto vAreas = Areas();
  ASSERT_EQ(vAreas.size(), 1u);
  auto* pCircle = dynamic_cast<cEdTerrainUndergrowthAreaCircle*>(vAreas[0]);
  ASSERT_NE(pCircle, nullptr);
  ExpectPoint(pCircle->GetCenter(), vCentre);
  // The radius is the x-z distance from the centre to where the mouse let go: 2 * sqrt(2).
  EXPECT_NEAR(pCircle->GetRadius(), std::hypot(vEdge.x - vCentre.x, vEdge.y - vCentre.y), 1e-4f);
  EXPECT_NEAR(pCircle->GetRadius(), 2.828f, 2 * kPixelTol);
  const float fRadius = pCircle->GetRadius();
  // Made now: its creation time is between the two readings of the clock.
  const uint64_t lMade = pCircle->GetCreStamp();
  EXPECT_GE(lMade, lBefore);
  EXPECT_LE(lMade, cEdTimeStamp::Now());

  mpEditor->GetActionHandler()->Undo();
  EXPECT_TRUE(Areas().empty());
  mpEditor->GetActionHandler()->Redo();
  vAreas = Areas();
  ASSERT_EQ(vAreas.size(), 1u);
  pCircle = dynamic_cast<cEdTerrainUndergrowthAreaCircle*>(vAreas[0]);
  ASSERT_NE(pCircle, nullptr);
  EXPECT_FLOAT_EQ(pCircle->GetRadius(), fRadius);
  ExpectPoint(pCircle->GetCenter(), vCentre);
  EXPECT_EQ(pCircle->GetCreStamp(), lMade);

  // Drawn without a material, it names none: saved and opened again in each format, it comes
  // back alone (the sub-mode's next area, which has no ID yet, is not saved), nothing is wrong
  // with it and nothing says so.
  for (const char* sName : {"circle.map", "circle.vkm"}) {
    SCOPED_TRACE(sName);
    const tWString sPath = cString::To16Char((mHome.Folder().Root() / "work" / sName).string());
    ASSERT_TRUE(mpMap->Save(sPath));
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
    test::cLogCapture log;
    ASSERT_TRUE(mpMap->Load(sPath));
    EXPECT_EQ(log.CountContaining("ERROR"), 0);
    EXPECT_EQ(log.CountContaining("WARNING"), 0);
    ASSERT_EQ(Areas().size(), 1u);
    EXPECT_NEAR(dynamic_cast<cEdTerrainUndergrowthAreaCircle*>(Areas()[0])->GetRadius(), fRadius, 1e-4f);
  }
}

TEST_F(MapwrightUndergrowthSubModeTest, ACancelledCreationLeavesNoAreaAndNoStep) {
  const size_t lSteps = Steps();
  // A right click during the circle's drag.
  MoveOnGround(0, 0);
  Press();
  MoveOnGround(1, 1);
  ASSERT_EQ(Areas().size(), 1u);
  Press(SDL_BUTTON_RIGHT);
  Frame({});
  EXPECT_TRUE(Areas().empty());
  EXPECT_EQ(mpSubMode->GetActiveCreator(), nullptr);
  Release();
  Release(SDL_BUTTON_RIGHT);
  EXPECT_TRUE(Areas().empty());
  EXPECT_EQ(Steps(), lSteps);

  // A polygon whose points are all right-clicked away.
  SelectKind(1);
  ClickGround(0, 0);
  ClickGround(2, 0);
  ASSERT_EQ(Areas().size(), 1u);
  ClickGround(3, 3, SDL_BUTTON_RIGHT);
  EXPECT_EQ(Areas().size(), 1u);
  ClickGround(3, 3, SDL_BUTTON_RIGHT);
  Frame({});
  EXPECT_TRUE(Areas().empty());
  EXPECT_EQ(mpSubMode->GetActiveCreator(), nullptr);
  EXPECT_EQ(Steps(), lSteps);
}

TEST_F(MapwrightUndergrowthSubModeTest, APolygonKeepsConvexAndClosesOnItsFirstPoint) {
  SelectKind(1);
  const size_t lSteps = Steps();
  ClickGround(0, 0);
  ClickGround(2, 0);
  ClickGround(2, 2);
  auto* pCreator = dynamic_cast<cEdTerrainUndergrowthAreaCreatorPolygon*>(mpSubMode->GetActiveCreator());
  ASSERT_NE(pCreator, nullptr);
  ASSERT_EQ(pCreator->GetPoints().size(), 3u);
  // Past the third point the turn goes the other way; inside the triangle the closing edge would.
  ClickGround(3, 3);
  ClickGround(1.5f, 0.5f);
  EXPECT_EQ(pCreator->GetPoints().size(), 3u);
  EXPECT_FALSE(pCreator->CanAdd());
  ClickGround(0, 2);
  ASSERT_EQ(pCreator->GetPoints().size(), 4u);
  EXPECT_EQ(Steps(), lSteps);
  // Released on the first point: the polygon is finished with its four points.
  ClickGround(0, 0);
  Frame({});
  ASSERT_EQ(Steps(), lSteps + 1);
  EXPECT_EQ(LastStep(), cTerrainEditSubModeUndergrowth::kTransactionName);
  const auto vAreas = Areas();
  ASSERT_EQ(vAreas.size(), 1u);
  auto* pPolygon = dynamic_cast<cEdTerrainUndergrowthAreaPolygon*>(vAreas[0]);
  ASSERT_NE(pPolygon, nullptr);
  const std::vector<cVector2f> vExpected = {cVector2f(0, 0), cVector2f(2, 0), cVector2f(2, 2), cVector2f(0, 2)};
  ASSERT_EQ(pPolygon->GetWorldPoints().size(), 4u);
  for (size_t i = 0; i < 4; ++i) ExpectPoint(pPolygon->GetWorldPoints()[i], vExpected[i]);
  mpEditor->GetActionHandler()->Undo();
  EXPECT_TRUE(Areas().empty());
  mpEditor->GetActionHandler()->Redo();
  ASSERT_EQ(Areas().size(), 1u);
  pPolygon = dynamic_cast<cEdTerrainUndergrowthAreaPolygon*>(Areas()[0]);
  ASSERT_NE(pPolygon, nullptr);
  ASSERT_EQ(pPolygon->GetWorldPoints().size(), 4u);
  for (size_t i = 0; i < 4; ++i) ExpectPoint(pPolygon->GetWorldPoints()[i], vExpected[i]);
}

TEST_F(MapwrightUndergrowthSubModeTest, EditPointsMovesAndInsertsAsOneStepAndCancelLeavesTheArea) {
  cEdTerrainUndergrowthAreaPolygon* pPolygon = ClickSquare();
  ASSERT_NE(pPolygon, nullptr);
  cEdEditModeSelect* pSelect = SelectArea(pPolygon);
  auto* pPane = dynamic_cast<cEdEditPaneUndergrowthArea*>(pSelect->GetEditPane());
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetCenterInput(), nullptr);
  EXPECT_EQ(pPane->GetRadiusInput(), nullptr);
  ASSERT_NE(pPane->GetEditPointsButton(), nullptr);
  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"Undergrowth"));
  Frame({});
  ClickWidget(pPane->GetEditPointsButton());
  auto* pEdit = dynamic_cast<cEdEditModeUndergrowthPolygonEdit*>(mpEditor->GetActiveEditMode());
  ASSERT_NE(pEdit, nullptr);
  ASSERT_EQ(pEdit->GetVertexNum(), 4);

  // The corner (2, 2) dragged to (3, 3); a press on the closing edge (0, 2) → (0, 0) inserts a
  // point there, first in the list, dragged to (-1, 1).
  MoveOnGround(2, 2);
  ASSERT_EQ(pEdit->GetHoveredVertex(), pEdit->GetVertex(2));
  Press();
  MoveOnGround(3, 3);
  Release();
  MoveOnGround(0, 1);
  ASSERT_EQ(pEdit->GetHoveredVertex(), nullptr);
  ASSERT_EQ(pEdit->GetHoveredEdge(), pEdit->GetEdge(3));
  Press();
  MoveOnGround(-1, 1);
  Release();
  ASSERT_EQ(pEdit->GetVertexNum(), 5);
  const std::vector<cVector2f> vMoved = {cVector2f(-1, 1), cVector2f(0, 0), cVector2f(2, 0), cVector2f(3, 3),
                                         cVector2f(0, 2)};
  const std::vector<cVector2f> vPoints = pEdit->GetPoints();
  for (size_t i = 0; i < vMoved.size(); ++i) ExpectPoint(vPoints[i], vMoved[i]);
  // Still one closed ring: every vertex starts one edge and ends one.
  ASSERT_EQ(pEdit->GetEdgeNum(), 5);
  for (int v = 0; v < 5; ++v) {
    int lStarts = 0, lEnds = 0;
    for (int e = 0; e < 5; ++e) {
      lStarts += pEdit->GetEdge(e)->mpFirst == pEdit->GetVertex(v);
      lEnds += pEdit->GetEdge(e)->mpSecond == pEdit->GetVertex(v);
    }
    EXPECT_EQ(lStarts, 1) << v;
    EXPECT_EQ(lEnds, 1) << v;
  }
  // The area itself is unchanged until "Done".
  EXPECT_EQ(pPolygon->GetWorldPoints().size(), 4u);

  const size_t lSteps = Steps();
  auto* pWindow = dynamic_cast<cEdWindowUndergrowthPolygonPointEdit*>(pEdit->GetWindow());
  ASSERT_NE(pWindow, nullptr);
  ClickWidget(pWindow->GetDoneButton());
  Frame({});
  EXPECT_EQ(mpEditor->GetActiveEditMode(), pSelect);
  // The set-points step, then the selection step.
  ASSERT_EQ(Steps(), lSteps + 2);
  ASSERT_EQ(pPolygon->GetWorldPoints().size(), 5u);
  for (size_t i = 0; i < vMoved.size(); ++i) ExpectPoint(pPolygon->GetWorldPoints()[i], vMoved[i]);
  mpEditor->GetActionHandler()->Undo();
  mpEditor->GetActionHandler()->Undo();
  ASSERT_EQ(pPolygon->GetWorldPoints().size(), 4u);
  ExpectPoint(pPolygon->GetWorldPoints()[2], cVector2f(2, 2));

  // "Cancel" goes back to the selection and changes no point.
  SelectArea(pPolygon);
  pPane = dynamic_cast<cEdEditPaneUndergrowthArea*>(pSelect->GetEditPane());
  ASSERT_NE(pPane, nullptr);
  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"Undergrowth"));
  Frame({});
  ClickWidget(pPane->GetEditPointsButton());
  pEdit = dynamic_cast<cEdEditModeUndergrowthPolygonEdit*>(mpEditor->GetActiveEditMode());
  ASSERT_NE(pEdit, nullptr);
  MoveOnGround(2, 2);
  Press();
  MoveOnGround(3, 3);
  Release();
  // A right click deletes the last vertex of the list: the ring closes from (3, 3) to the first.
  ClickGround(0, 2, SDL_BUTTON_RIGHT);
  ASSERT_EQ(pEdit->GetVertexNum(), 3);
  ASSERT_EQ(pEdit->GetEdgeNum(), 3);
  for (int e = 0; e < 3; ++e) {
    EXPECT_EQ(pEdit->GetEdge(e)->mpFirst, pEdit->GetVertex(e)) << e;
    EXPECT_EQ(pEdit->GetEdge(e)->mpSecond, pEdit->GetVertex((e + 1) % 3)) << e;
  }
  // A triangle keeps its points.
  ClickGround(0, 0, SDL_BUTTON_RIGHT);
  EXPECT_EQ(pEdit->GetVertexNum(), 3);
  const size_t lBeforeCancel = Steps();
  ClickWidget(static_cast<cEdWindowUndergrowthPolygonPointEdit*>(pEdit->GetWindow())->GetCancelButton());
  Frame({});
  EXPECT_EQ(mpEditor->GetActiveEditMode(), pSelect);
  EXPECT_EQ(Steps(), lBeforeCancel + 1);
  EXPECT_NE(LastStep().find(u"elect"), tWString::npos) << cString::To8Char(LastStep());
  ExpectPoint(pPolygon->GetWorldPoints()[2], cVector2f(2, 2));
}

TEST_F(MapwrightUndergrowthSubModeTest, TheCreationPaneStacksItsRowsAndItsEditsAreStepsOnTheTerrain) {
  // The pane in the terrain window, under the sub-mode chooser.
  for (int i = 0; i < 2; ++i) Frame({});
  Shot();
  iWidget* pBG = mpPane->GetBGWidget();
  const cVector3f vOrigin = pBG->GetGlobalPosition();
  const float fWidth = pBG->GetSize().x;
  // The button is as wide as the pane and 18 high; the rows below follow 10 apart.
  cWidgetButton* pButton = mpPane->GetMaterialEditorButton();
  ASSERT_NE(pButton, nullptr);
  EXPECT_EQ(pButton->GetText(), u"Undergrowth Material editor");
  const cColor gap = Pixel(vOrigin.x + fWidth / 2, vOrigin.y + 23);
  for (float fX : {2.0f, fWidth / 2, fWidth - 3}) {
    SCOPED_TRACE(fX);
    EXPECT_FALSE(Near(Pixel(vOrigin.x + fX, vOrigin.y + 9), gap, 0.02f));
    EXPECT_TRUE(Near(Pixel(vOrigin.x + fX, vOrigin.y + 20), gap, 0.02f));
  }
  float fBottom = 18;
  const iEdInput* vRows[] = {mpPane->GetGridSizeInput(), mpPane->GetFadeInput(), mpPane->GetMaterialInput(),
                             mpPane->GetBlendTypeInput(), mpPane->GetSubTypeInput()};
  for (const iEdInput* pRow : vRows) {
    ASSERT_NE(pRow, nullptr);
    const cVector3f vPos = pRow->GetHandle()->GetLocalPosition();
    EXPECT_FLOAT_EQ(vPos.y, fBottom + 10) << fBottom;
    // The 10 rows between are the pane's bare background.
    for (float fX : {2.0f, fWidth / 2, fWidth - 3})
      EXPECT_TRUE(Near(Pixel(vOrigin.x + fX, vOrigin.y + fBottom + 5), gap, 0.02f)) << fBottom;
    fBottom = vPos.y + pRow->GetHandle()->GetSize().y;
  }
  ASSERT_EQ(mpPane->GetBlendTypeInput()->GetNumValues(), 2);
  EXPECT_EQ(mpPane->GetBlendTypeInput()->GetValueString(0), u"Add");
  EXPECT_EQ(mpPane->GetBlendTypeInput()->GetValueString(1), u"Sub");
  EXPECT_EQ(mpPane->GetBlendTypeInput()->GetSelectedUserValue(), 0);
  EXPECT_EQ(mpPane->GetMaterialInput()->GetFilters(), tWStringVec{u"*.tum"});
  EXPECT_EQ(mpPane->GetMaterialInput()->GetCategory(), u"Undergrowth Materials");
  EXPECT_EQ(mpPane->GetSubTypeInput()->GetValueString(0), u"Circle");
  EXPECT_EQ(mpPane->GetSubTypeInput()->GetValueString(1), u"Polygon");

  // "GridSize" and "Fade" are one step each on the terrain.
  cEdTerrain* pTerrain = mpMap->GetTerrain();
  mpPane->OnRefresh();
  EXPECT_FLOAT_EQ(mpPane->GetGridSizeInput()->GetValue(), pTerrain->GetUndergrowthGridSize());
  const float fGrid = pTerrain->GetUndergrowthGridSize();
  const float fFadeStart = pTerrain->GetUndergrowthFadeStart();
  size_t lSteps = Steps();
  TypeInto(mpPane->GetGridSizeInput()->GetInputWidget(0), "4");
  ASSERT_EQ(Steps(), lSteps + 1);
  EXPECT_FLOAT_EQ(pTerrain->GetUndergrowthGridSize(), 4);
  TypeInto(mpPane->GetFadeInput()->GetInputWidget(0), "5");
  ASSERT_EQ(Steps(), lSteps + 2);
  EXPECT_FLOAT_EQ(pTerrain->GetUndergrowthFadeStart(), 5);
  mpEditor->GetActionHandler()->Undo();
  mpEditor->GetActionHandler()->Undo();
  EXPECT_FLOAT_EQ(pTerrain->GetUndergrowthGridSize(), fGrid);
  EXPECT_FLOAT_EQ(pTerrain->GetUndergrowthFadeStart(), fFadeStart);

  // "Sub" reaches the next area.
  mpPane->GetBlendTypeInput()->SetValue(1, true);
  lSteps = Steps();
  MoveOnGround(0, 0);
  Press();
  MoveOnGround(1, 0);
  Release();
  ASSERT_EQ(Steps(), lSteps + 1);
  ASSERT_EQ(Areas().size(), 1u);
  EXPECT_EQ(Areas()[0]->GetBlendType(), 1);
}

// The pane's button, clicked, opens the undergrowth material editor; a second click while it is
// open opens no other. "Fade" shows the terrain's start and end under their captions.
TEST_F(MapwrightUndergrowthSubModeTest, TheMaterialEditorButtonOpensOneEditorAndFadeShowsBothEnds) {
  for (int i = 0; i < 2; ++i) Frame({});
  auto Editors = [&] {
    cEdWindowHandler* pHandler = mpEditor->GetWindowHandler();
    int lCount = 0;
    for (const auto* plst : {&pHandler->GetLiveWindows(), &pHandler->GetPendingWindows()})
      for (iEdWindow* pWindow : *plst)
        if (pWindow->GetName() == u"Viewport: Undergrowth Material editor" && !pHandler->IsQueuedForDestruction(pWindow))
          ++lCount;
    return lCount;
  };
  ASSERT_EQ(Editors(), 0);
  cWidgetButton* pButton = mpPane->GetMaterialEditorButton();
  ASSERT_NE(pButton, nullptr);
  for (int lClick = 1; lClick <= 2; ++lClick) {
    ClickWidget(pButton);
    for (int i = 0; i < 3; ++i) Frame({});
    EXPECT_EQ(Editors(), 1) << "click " << lClick;
  }

  cEdInputVec2* pFade = mpPane->GetFadeInput();
  ASSERT_EQ(pFade->GetCaptionNum(), 2);
  EXPECT_EQ(pFade->GetCaption(0)->GetText(), u"Start");
  EXPECT_EQ(pFade->GetCaption(1)->GetText(), u"End");
  cEdTerrain* pTerrain = mpMap->GetTerrain();
  pTerrain->SetUndergrowthFadeStart(7);
  pTerrain->SetUndergrowthFadeEnd(19);
  mpPane->OnRefresh();
  EXPECT_EQ(pFade->GetValue(), cVector2f(7, 19));
  // "GridSize" and both "Fade" boxes step by 0.5.
  for (iWidget* pWidget : {mpPane->GetGridSizeInput()->GetInputWidget(0), pFade->GetInputWidget(0), pFade->GetInputWidget(1)}) {
    auto* pBox = dynamic_cast<cWidgetTextBox*>(pWidget);
    ASSERT_NE(pBox, nullptr);
    EXPECT_FLOAT_EQ(pBox->GetNumericAdd(), 0.5f);
  }
}

TEST_F(MapwrightUndergrowthSubModeTest, TheAreaPaneShowsItsKindsRowsAndEachEditIsOneStep) {
  MoveOnGround(0, 0);
  Press();
  MoveOnGround(1, 0);
  Release();
  ASSERT_EQ(Areas().size(), 1u);
  auto* pCircle = dynamic_cast<cEdTerrainUndergrowthAreaCircle*>(Areas()[0]);
  ASSERT_NE(pCircle, nullptr);
  cEdEditModeSelect* pSelect = SelectArea(pCircle);
  auto* pPane = dynamic_cast<cEdEditPaneUndergrowthArea*>(pSelect->GetEditPane());
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetEditPointsButton(), nullptr);
  ASSERT_NE(pPane->GetCenterInput(), nullptr);
  ASSERT_NE(pPane->GetRadiusInput(), nullptr);
  cWidgetTab* pTab = pPane->GetTabFrame()->GetTab(u"Undergrowth");
  ASSERT_NE(pTab, nullptr);
  ASSERT_NE(pPane->GetTabFrame()->GetTab(u"General"), nullptr);
  pPane->GetTabFrame()->SetFocusedTab(pTab);
  Frame({});
  // From (10, 10) down, 5 apart.
  float fY = 10;
  const iEdInput* vRows[] = {pPane->GetMaterialInput(), pPane->GetBlendTypeInput(), pPane->GetMaxInfluenceInput(),
                             pPane->GetFadeBorderInput(), pPane->GetCenterInput(), pPane->GetRadiusInput()};
  for (const iEdInput* pRow : vRows) {
    EXPECT_EQ(pRow->GetHandle()->GetLocalPosition(), cVector3f(10, fY, pRow->GetHandle()->GetLocalPosition().z)) << fY;
    fY += pRow->GetHandle()->GetSize().y + 5;
  }

  struct cCase {
    iEdInput* mpInput;
    int mlWidget;
    const char* msTyped;
    float mfStored;
  };
  const cCase vCases[] = {
      {pPane->GetMaxInfluenceInput(), 0, "0.5", 0.5f},
      // No influence below 0.
      {pPane->GetMaxInfluenceInput(), 0, "-1", 0},
      {pPane->GetFadeBorderInput(), 0, "0.25", 0.25f},
      {pPane->GetRadiusInput(), 0, "3", 3},
      {pPane->GetCenterInput(), 0, "1.5", 1.5f},
  };
  const auto Read = [&](const cCase& aCase) {
    if (aCase.mpInput == pPane->GetMaxInfluenceInput()) return pCircle->GetMaxInfluence();
    if (aCase.mpInput == pPane->GetFadeBorderInput()) return pCircle->GetFadeBorder();
    if (aCase.mpInput == pPane->GetRadiusInput()) return pCircle->GetRadius();
    return pCircle->GetCenter().x;
  };
  for (const cCase& aCase : vCases) {
    SCOPED_TRACE(aCase.msTyped);
    const float fBefore = Read(aCase);
    const size_t lSteps = Steps();
    TypeInto(aCase.mpInput->GetInputWidget(aCase.mlWidget), aCase.msTyped);
    ASSERT_EQ(Steps(), lSteps + 1);
    EXPECT_NEAR(Read(aCase), aCase.mfStored, 1e-5f);
    mpEditor->GetActionHandler()->Undo();
    EXPECT_NEAR(Read(aCase), fBefore, 1e-5f);
    mpEditor->GetActionHandler()->Redo();
  }
  const size_t lSteps = Steps();
  pPane->GetBlendTypeInput()->SetValue(1, true);
  ASSERT_EQ(Steps(), lSteps + 1);
  EXPECT_EQ(pCircle->GetBlendType(), 1);
  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(pCircle->GetBlendType(), 0);

  // "Material" picks ".tum" files of its own category, and a file picked is one step.
  EXPECT_EQ(pPane->GetMaterialInput()->GetFilters(), tWStringVec{u"*.tum"});
  EXPECT_EQ(pPane->GetMaterialInput()->GetCategory(), u"Undergrowth Materials");
  AddAssets("plants", {{"meadow.tum", "<UndergrowthMaterial MaxDensity=\"2\" />\n"}});
  const tWString sMeadow = u"meadow.tum";
  const tString sMaterialBefore = pCircle->GetMaterialFile();
  size_t lMaterialSteps = Steps();
  pPane->GetMaterialInput()->SetValueString(sMeadow, true);
  ASSERT_EQ(Steps(), lMaterialSteps + 1);
  const tString sPicked = pCircle->GetMaterialFile();
  EXPECT_TRUE(sPicked.size() >= 10 && sPicked.compare(sPicked.size() - 10, 10, "meadow.tum") == 0) << sPicked;
  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(pCircle->GetMaterialFile(), sMaterialBefore);

  // The general tab holds name, position, rotation and scale, from (10, 10) down, 5 apart.
  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"General"));
  Frame({});
  fY = 10;
  const iEdInput* vGeneral[] = {pPane->GetNameInput(), pPane->GetPositionInput(), pPane->GetRotationInput(),
                                pPane->GetScaleInput()};
  for (const iEdInput* pRow : vGeneral) {
    ASSERT_NE(pRow, nullptr);
    EXPECT_EQ(pRow->GetHandle()->GetLocalPosition(), cVector3f(10, fY, pRow->GetHandle()->GetLocalPosition().z)) << fY;
    fY += pRow->GetHandle()->GetSize().y + 5;
  }

  // A polygon's tab ends with the 200 x 25 "Edit points" button instead.
  mpEditor->GetEditModeHandler()->SetActiveEditMode(mpTerrainMode);
  Frame({});
  cEdTerrainUndergrowthAreaPolygon* pPolygon = nullptr;
  SelectKind(1);
  for (const cVector2f& v : {cVector2f(-4, -4), cVector2f(-2, -4), cVector2f(-2, -2), cVector2f(-4, -4)})
    ClickGround(v.x, v.y);
  Frame({});
  for (iEdTerrainUndergrowthArea* pArea : Areas()) {
    if (auto* p = dynamic_cast<cEdTerrainUndergrowthAreaPolygon*>(pArea)) pPolygon = p;
  }
  ASSERT_NE(pPolygon, nullptr);
  SelectArea(pPolygon);
  pPane = dynamic_cast<cEdEditPaneUndergrowthArea*>(pSelect->GetEditPane());
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetCenterInput(), nullptr);
  EXPECT_EQ(pPane->GetRadiusInput(), nullptr);
  cWidgetButton* pButton = pPane->GetEditPointsButton();
  ASSERT_NE(pButton, nullptr);
  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"Undergrowth"));
  for (int i = 0; i < 2; ++i) Frame({});
  Shot();
  const cVector3f vButton = pButton->GetGlobalPosition();
  const cVector3f vFade = pPane->GetFadeBorderInput()->GetHandle()->GetLocalPosition();
  EXPECT_FLOAT_EQ(pButton->GetLocalPosition().y, vFade.y + pPane->GetFadeBorderInput()->GetHandle()->GetSize().y + 5);
  // The tab's background right of and below the button, its face inside it.
  const cColor bg = Pixel(vButton.x + 210, vButton.y + 12);
  EXPECT_TRUE(Near(Pixel(vButton.x + 100, vButton.y + 30), bg, 0.02f));
  for (const cVector2f& v : {cVector2f(5, 5), cVector2f(195, 5), cVector2f(5, 20), cVector2f(195, 20)})
    EXPECT_FALSE(Near(Pixel(vButton.x + v.x, vButton.y + v.y), bg, 0.02f)) << v.x << " " << v.y;
}

// The creation pane's "Material" (no start folder of its own: the working folder) reaches the
// next area; the point-edit window shows "Done" 100 × 25 at (10, 10) and "Cancel" 10 below it.
TEST_F(MapwrightUndergrowthSubModeTest, TheCreationMaterialReachesTheAreaAndThePointButtonsSitTopLeft) {
  for (int i = 0; i < 2; ++i) Frame({});
  EXPECT_EQ(mpPane->GetMaterialInput()->GetStartFolder(), cString::GetFilePathW(mpEditor->GetWorkingDir()));
  AddAssets("plants", {{"meadow.tum", "<UndergrowthMaterial MaxDensity=\"2\" />\n"}});
  mpPane->GetMaterialInput()->SetValueString(u"meadow.tum", true);
  EXPECT_EQ(mpPane->GetMaterialFile(), u"meadow.tum");
  MoveOnGround(0, 0);
  Press();
  MoveOnGround(1, 0);
  Release();
  ASSERT_EQ(Areas().size(), 1u);
  const tString sFile = Areas()[0]->GetMaterialFile();
  EXPECT_TRUE(sFile.size() >= 10 && sFile.compare(sFile.size() - 10, 10, "meadow.tum") == 0) << sFile;
  mpEditor->GetActionHandler()->Undo();
  ASSERT_TRUE(Areas().empty());

  cEdTerrainUndergrowthAreaPolygon* pPolygon = ClickSquare();
  ASSERT_NE(pPolygon, nullptr);
  cEdEditModeSelect* pSelect = SelectArea(pPolygon);
  auto* pPane = dynamic_cast<cEdEditPaneUndergrowthArea*>(pSelect->GetEditPane());
  ASSERT_NE(pPane, nullptr);
  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"Undergrowth"));
  Frame({});
  ClickWidget(pPane->GetEditPointsButton());
  auto* pEdit = dynamic_cast<cEdEditModeUndergrowthPolygonEdit*>(mpEditor->GetActiveEditMode());
  ASSERT_NE(pEdit, nullptr);
  auto* pWindow = dynamic_cast<cEdWindowUndergrowthPolygonPointEdit*>(pEdit->GetWindow());
  ASSERT_NE(pWindow, nullptr);
  for (int i = 0; i < 2; ++i) Frame({});
  Shot();
  const cVector3f vOrigin = pWindow->GetBGWidget()->GetGlobalPosition();
  const cColor bare = Pixel(vOrigin.x + 5, vOrigin.y + 5);
  const struct {
    const char* mpName;
    cWidgetButton* mpButton;
    float mfTop;
  } vButtons[] = {{"Done", pWindow->GetDoneButton(), 10}, {"Cancel", pWindow->GetCancelButton(), 45}};
  for (const auto& b : vButtons) {
    SCOPED_TRACE(b.mpName);
    ASSERT_NE(b.mpButton, nullptr);
    EXPECT_EQ(b.mpButton->GetText(), cString::To16Char(b.mpName));
    EXPECT_EQ(b.mpButton->GetLocalPosition().x, 10);
    EXPECT_EQ(b.mpButton->GetLocalPosition().y, b.mfTop);
    EXPECT_EQ(b.mpButton->GetSize(), cVector2f(100, 25));
    // Near its corners, clear of the caption, the face is drawn; just outside it the bare window.
    for (const cVector2f& vIn : {cVector2f(12, b.mfTop + 2), cVector2f(107, b.mfTop + 22)})
      EXPECT_FALSE(Near(Pixel(vOrigin.x + vIn.x, vOrigin.y + vIn.y), bare, kPixelTol)) << vIn.x << "," << vIn.y;
    for (const cVector2f& vOut : {cVector2f(7, b.mfTop + 12), cVector2f(113, b.mfTop + 12), cVector2f(60, b.mfTop + 28)})
      EXPECT_TRUE(Near(Pixel(vOrigin.x + vOut.x, vOrigin.y + vOut.y), bare, kPixelTol)) << vOut.x << "," << vOut.y;
  }
  ClickWidget(pWindow->GetCancelButton());
  Frame({});
  EXPECT_EQ(mpEditor->GetActiveEditMode(), pSelect);
}

// Only "GridSize" and "Fade" make steps: a refresh from the terrain shows its values without
// one, and the material, blend type and area kind change the next area alone.
TEST_F(MapwrightUndergrowthSubModeTest, OnlyGridSizeAndFadeEditsAreStepsAndARefreshMakesNone) {
  for (int i = 0; i < 2; ++i) Frame({});
  cEdTerrain* pTerrain = mpMap->GetTerrain();
  pTerrain->SetUndergrowthGridSize(6);
  pTerrain->SetUndergrowthFadeStart(3);
  pTerrain->SetUndergrowthFadeEnd(12);
  const size_t lSteps = Steps();
  mpPane->OnRefresh();
  Frame({});
  EXPECT_FLOAT_EQ(mpPane->GetGridSizeInput()->GetValue(), 6);
  EXPECT_EQ(mpPane->GetFadeInput()->GetValue(), cVector2f(3, 12));
  EXPECT_EQ(Steps(), lSteps);

  AddAssets("plants", {{"meadow.tum", "<UndergrowthMaterial MaxDensity=\"2\" />\n"}});
  mpPane->GetMaterialInput()->SetValueString(u"meadow.tum", true);
  EXPECT_EQ(Steps(), lSteps);
  mpPane->GetBlendTypeInput()->SetValue(1, true);
  EXPECT_EQ(mpPane->GetBlendType(), 1);
  EXPECT_EQ(Steps(), lSteps);
  SelectKind(1);
  EXPECT_EQ(Steps(), lSteps);
  SelectKind(0);
  EXPECT_EQ(Steps(), lSteps);
  EXPECT_FLOAT_EQ(pTerrain->GetUndergrowthGridSize(), 6);
  EXPECT_FLOAT_EQ(pTerrain->GetUndergrowthFadeStart(), 3);
  EXPECT_FLOAT_EQ(pTerrain->GetUndergrowthFadeEnd(), 12);

  // The second "Fade" box is the end, typed in the window.
  TypeInto(mpPane->GetFadeInput()->GetInputWidget(1), "20");
  ASSERT_EQ(Steps(), lSteps + 1);
  EXPECT_FLOAT_EQ(pTerrain->GetUndergrowthFadeStart(), 3);
  EXPECT_FLOAT_EQ(pTerrain->GetUndergrowthFadeEnd(), 20);
  mpEditor->GetActionHandler()->Undo();
  EXPECT_FLOAT_EQ(pTerrain->GetUndergrowthFadeEnd(), 12);
}

}  // namespace
}  // namespace vyke
