// The level editor's lower toolbar on the real window: its layout, and each control driven by
// mouse clicks and keys pushed through the window's event queue, read back from the editor and
// from the window's pixels.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <utility>

#include "app/Mapwright.h"
#include "editor/editmodes/EdCameraController.h"
#include "editor/editmodes/EdCameraMode.h"
#include "editor/editmodes/EdGrid.h"
#include "editor/editmodes/EdLowerToolbarLevel.h"
#include "editor/editmodes/EdMainEditionViewport.h"
#include "editor/editmodes/EdViewportCamera.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/framework/EdWindowHandler.h"
#include "editor/world/EdClipPlane.h"
#include "editor/world/EdObjectIcon.h"
#include "editor/world/EdScnWorld.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetGroup.h"
#include "engine/gui/WidgetImage.h"
#include "engine/input/Input.h"
#include "engine/input/Mouse.h"
#include "engine/setup/Engine.h"
#include "tests/app/QueuedEventsFixture.h"

namespace vyke {
namespace {

class MapwrightLowerToolbarTest : public test::cQueuedEventsFixture {
 protected:
  void SetUp() override {
    // Process-wide switches the toolbar flips: every case starts from the program's defaults.
    cEdGrid::SetSnapEnabled(true);
    cEdGrid::SetSnapSeparation(0.25f);
    cObjectIcon::SetIconsVisible(true);
    ASSERT_NO_FATAL_FAILURE(StartWithQueuedEvents());
    for (iEdWindow* pWindow : mpEditor->GetWindowHandler()->GetLiveWindows()) {
      if (auto* pBar = dynamic_cast<cEdLowerToolbarLevel*>(pWindow)) mpBar = pBar;
    }
    ASSERT_NE(mpBar, nullptr);
    mpWorld = dynamic_cast<iEdScnWorld*>(mpEditor->GetWorld());
    ASSERT_NE(mpWorld, nullptr);
    for (int i = 0; i < 3; ++i) Frame({});
  }
  void Type(cEdInputNumber* apInput, const char* asText) { TypeInto(apInput->GetInputWidget(0), asText); }
  // A click where the pane shows nothing but its background.
  void ClickBarePane() {
    const cVector3f vBar = mpBar->GetBGWidget()->GetGlobalPosition();
    ClickAt(cVector2f(vBar.x + 650, vBar.y + 15));
  }
  // The mouse rests on a viewport's image, which takes the focus.
  void Hover(cEdMainEditionViewport* apViewport) {
    const cVector2l v = ToWindow(Centre(apViewport->GetImage()));
    Frame({test::MouseMotionEvent(v.x, v.y)});
    Frame({});
    Frame({});
  }
  cVector3f Local(iWidget* apWidget) const {
    return apWidget->GetGlobalPosition() - mpBar->GetBGWidget()->GetGlobalPosition();
  }
  // The brightest grey level inside the widget in the last shot: its text, when it has one.
  float Brightest(iWidget* apWidget) const {
    const cVector3f& vPos = apWidget->GetGlobalPosition();
    const cVector2f& vSize = apWidget->GetSize();
    float fMax = 0;
    for (float y = vPos.y + 2; y < vPos.y + vSize.y - 2; y += 0.5f) {
      for (float x = vPos.x + 2; x < vPos.x + vSize.x - 2; x += 0.5f) {
        const cColor c = Pixel(x, y);
        fMax = std::max(fMax, (c.r + c.g + c.b) / 3);
      }
    }
    return fMax;
  }
  // The grey level 0..255 of a window pixel of the last shot, top-left origin.
  int Grey(int alX, int alY) const {
    const size_t lIdx = (static_cast<size_t>(mvWindow.y - 1 - alY) * mvWindow.x + static_cast<size_t>(alX)) * 4;
    return (mvPixels[lIdx] + mvPixels[lIdx + 1] + mvPixels[lIdx + 2]) / 3;
  }
  cEdMainEditionViewport* Viewport(int alIdx) const { return mpEditor->GetMainViewports()[alIdx]; }

  cEdLowerToolbarLevel* mpBar = nullptr;
  iEdScnWorld* mpWorld = nullptr;
};

TEST_F(MapwrightLowerToolbarTest, GroupsSitSideBySideAlongTheBottomOfTheWindow) {
  cEdLayoutBlock* pBlock = mpEditor->GetWindowHandler()->GetLayoutBlock(5);
  ASSERT_NE(pBlock, nullptr);
  EXPECT_EQ(mpBar->GetName(), u"Lower Toolbar");
  EXPECT_TRUE(mpBar->IsActive());
  EXPECT_FLOAT_EQ(mpBar->GetBGWidget()->GetGlobalPosition().x, pBlock->mvPos.x);
  EXPECT_FLOAT_EQ(mpBar->GetBGWidget()->GetGlobalPosition().y, pBlock->mvPos.y);

  struct cPlace {
    iWidget* mpWidget;
    float mfX;
    cVector2f mvSize;
  };
  const cPlace vPlaces[] = {
      {mpBar->GetGridGroup(), 5, cVector2f(200, 43)},   {mpBar->GetLightGroup(), 205, cVector2f(40, 40)},
      {mpBar->GetViewGroup(), 245, cVector2f(59, 40)},  {mpBar->GetClipPlaneGroup(), 304, cVector2f(275, 43)},
      {mpBar->GetBackupButton(), 579, cVector2f(20, 20)}, {mpBar->GetUpdateButton(), 599, cVector2f(100, 20)},
      {mpBar->GetCommitButton(), 699, cVector2f(100, 20)},
  };
  for (const cPlace& place : vPlaces) {
    ASSERT_NE(place.mpWidget, nullptr);
    SCOPED_TRACE(place.mfX);
    EXPECT_FLOAT_EQ(Local(place.mpWidget).x, place.mfX);
    EXPECT_FLOAT_EQ(Local(place.mpWidget).y, 5);
    EXPECT_EQ(place.mpWidget->GetSize(), place.mvSize);
  }
  EXPECT_EQ(static_cast<cWidgetGroup*>(mpBar->GetGridGroup())->GetText(), u"Grid Controls");
  EXPECT_EQ(mpBar->GetClipPlaneGroup()->GetText(), u"Clip planes");
  // Inside the groups, at the places the layout gives them.
  EXPECT_EQ(Local(mpBar->GetSnapButton()), cVector3f(5 + 33, 5 + 10, Local(mpBar->GetSnapButton()).z));
  EXPECT_EQ(Local(mpBar->GetIconsButton()).x, 205 + 21);
  EXPECT_EQ(Local(mpBar->GetPointLightButton()).y, 5 + 21);
  EXPECT_EQ(Local(mpBar->GetFocusButton()), cVector3f(245 + 40, 5 + 21, Local(mpBar->GetFocusButton()).z));
  EXPECT_EQ(mpBar->GetSnapButton()->GetToolTip(), u"Toggle grid snapping");
  EXPECT_EQ(mpBar->GetPlaneAxisButton()->GetToolTip(), u"Cycle through clip plane alignments");
  // This editor has no version-control handler: the sync buttons are hidden and disabled.
  for (cWidgetButton* pButton : {mpBar->GetBackupButton(), mpBar->GetUpdateButton(), mpBar->GetCommitButton()}) {
    EXPECT_FALSE(pButton->IsVisible());
    EXPECT_FALSE(pButton->IsEnabled());
  }

  // On the window: where the hidden sync buttons would be, the same bare pane as right of them;
  // the buttons' own drawing where the groups are; the white snap image inside its button.
  Shot();
  const cVector3f vBar = mpBar->GetBGWidget()->GetGlobalPosition();
  const cColor pane = Pixel(vBar.x + 900, vBar.y + 15);
  for (float x : {580.0f, 610.0f, 750.0f}) EXPECT_TRUE(Near(Pixel(vBar.x + x, vBar.y + 15), pane, 0.02f)) << x;
  for (iWidget* pButton : {static_cast<iWidget*>(mpBar->GetAmbientLightButton()), static_cast<iWidget*>(mpBar->GetAddPlaneButton())}) {
    const cVector2f v = Centre(pButton) - cVector2f(0, pButton->GetSize().y * 0.5f - 1);
    EXPECT_FALSE(Near(Pixel(v.x, v.y), pane, 0.03f)) << Pixel(v.x, v.y).ToString();
  }
  const cVector3f vSnap = mpBar->GetSnapButton()->GetGlobalPosition();
  bool bWhite = false;
  for (float y = vSnap.y + 2; y < vSnap.y + 23; y += 0.5f)
    for (float x = vSnap.x + 2; x < vSnap.x + 23; x += 0.5f) bWhite = bWhite || Near(Pixel(x, y), cColor(1, 1, 1, 1), 0.05f);
  EXPECT_TRUE(bWhite);
}

// Every button with a label shows it: inside the button, off its 2-pixel edge, the label's pixels
// stand out from the face, and their middle is the button's, as the button centres its text.
// With a plane selected and the perspective view focused, every one of them is enabled.
TEST_F(MapwrightLowerToolbarTest, EveryLabelledButtonShowsItsLabelAtItsCentre) {
  Click(mpBar->GetAddPlaneButton());
  ASSERT_NE(mpBar->GetSelectedClipPlane(), nullptr);
  Hover(Viewport(3));
  ASSERT_EQ(mpEditor->GetFocusedViewport(), Viewport(3));
  Shot();
  const std::pair<const char*, cWidgetButton*> vButtons[] = {
      {"grid axis", mpBar->GetGridAxisButton()},   {"A", mpBar->GetAmbientLightButton()},
      {"P", mpBar->GetPointLightButton()},         {"I", mpBar->GetIconsButton()},
      {"LT", mpBar->GetLockToGridButton()},        {"F", mpBar->GetFocusButton()},
      {"+", mpBar->GetAddPlaneButton()},           {"-", mpBar->GetRemovePlaneButton()},
      {"plane axis", mpBar->GetPlaneAxisButton()}, {"side", mpBar->GetPlaneSideButton()}};
  for (const auto& [sName, pButton] : vButtons) {
    SCOPED_TRACE(sName);
    ASSERT_NE(pButton, nullptr);
    ASSERT_FALSE(pButton->GetText().empty());
    ASSERT_TRUE(pButton->IsEnabled());
    const cVector3f& vPos = pButton->GetGlobalPosition();
    const cVector2f& vSize = pButton->GetSize();
    const cVector2l vMin = ToWindow(cVector2f(vPos.x + 2, vPos.y + 2));
    const cVector2l vMax = ToWindow(cVector2f(vPos.x + vSize.x - 2, vPos.y + vSize.y - 2));
    // The face: the most common grey inside.
    std::map<int, int> mapCounts;
    for (int y = vMin.y; y < vMax.y; ++y)
      for (int x = vMin.x; x < vMax.x; ++x) ++mapCounts[Grey(x, y)];
    const int lFace = std::max_element(mapCounts.begin(), mapCounts.end(), [](const auto& a, const auto& b) {
                        return a.second < b.second;
                      })->first;
    int lLabel = 0;
    float fSumX = 0, fSumY = 0;
    for (int y = vMin.y; y < vMax.y; ++y) {
      for (int x = vMin.x; x < vMax.x; ++x) {
        if (std::abs(Grey(x, y) - lFace) < 40) continue;
        ++lLabel;
        fSumX += static_cast<float>(x);
        fSumY += static_cast<float>(y);
      }
    }
    ASSERT_GE(lLabel, 3) << "the label's pixels";
    const cVector2l vCentre = ToWindow(cVector2f(vPos.x + vSize.x / 2, vPos.y + vSize.y / 2));
    EXPECT_NEAR(fSumX / static_cast<float>(lLabel), static_cast<float>(vCentre.x), 2.5f);
    EXPECT_NEAR(fSumY / static_cast<float>(lLabel), static_cast<float>(vCentre.y), 3.0f);
  }
}

TEST_F(MapwrightLowerToolbarTest, GridControlsFollowTheFocusedViewportAndOrthographicViewsDisableCycling) {
  cEdMainEditionViewport* pPerspective = Viewport(3);
  Hover(pPerspective);
  ASSERT_EQ(mpEditor->GetFocusedViewport(), pPerspective);
  cEdGrid* pGrid = pPerspective->GetGrid();
  const int lAxis = pGrid->GetAxis();
  EXPECT_EQ(mpBar->GetGridAxisButton()->GetText(), tWString(pGrid->GetAxisName()));
  EXPECT_TRUE(mpBar->GetGridAxisButton()->IsEnabled());
  EXPECT_TRUE(mpBar->GetLockToGridButton()->IsEnabled());
  Shot();
  const float fAxisText = Brightest(mpBar->GetGridAxisButton());
  const float fLockText = Brightest(mpBar->GetLockToGridButton());

  // The axis button cycles the focused viewport's grid one step, undoably.
  Click(mpBar->GetGridAxisButton());
  EXPECT_EQ(pGrid->GetAxis(), (lAxis + 1) % 3);
  EXPECT_EQ(mpBar->GetGridAxisButton()->GetText(), tWString(iEdAxisAlignedPlane::GetAxisName((lAxis + 1) % 3)));
  // A typed height replaces only the grid's own axis' height.
  const cVector3f vHeights = pGrid->GetHeights();
  Type(mpBar->GetGridHeightInput(), "2.5");
  cVector3f vExpected = vHeights;
  vExpected[pGrid->GetAxis()] = 2.5f;
  EXPECT_EQ(pGrid->GetHeights(), vExpected);
  EXPECT_FLOAT_EQ(mpBar->GetGridHeightInput()->GetValue(), 2.5f);
  mpEditor->GetActionHandler()->Undo();
  mpEditor->GetActionHandler()->Undo();
  Frame({});
  EXPECT_EQ(pGrid->GetAxis(), lAxis);
  EXPECT_EQ(mpBar->GetGridAxisButton()->GetText(), tWString(pGrid->GetAxisName()));

  // "LT" sets the perspective controller's lock to the grid.
  iEdCameraController* pController = pPerspective->GetCamera()->GetCurrentModeState()->GetController();
  const bool bLock = pController->GetLockToGrid();
  EXPECT_EQ(mpBar->GetLockToGridButton()->IsPressed(), bLock);
  Click(mpBar->GetLockToGridButton());
  EXPECT_EQ(pController->GetLockToGrid(), !bLock);
  Click(mpBar->GetLockToGridButton());
  EXPECT_EQ(pController->GetLockToGrid(), bLock);

  // The front view is orthographic: no plane cycling, no lock; a click on the greyed button does
  // nothing. Focusing it shows its own grid.
  cEdMainEditionViewport* pFront = Viewport(0);
  pFront->GetGrid()->SetHeights(cVector3f(1, 2, 3));
  Hover(pFront);
  ASSERT_EQ(mpEditor->GetFocusedViewport(), pFront);
  EXPECT_FALSE(mpBar->GetGridAxisButton()->IsEnabled());
  EXPECT_FALSE(mpBar->GetLockToGridButton()->IsEnabled());
  // Greyed out on the window: their captions are drawn darker than while they were enabled.
  Shot();
  EXPECT_LT(Brightest(mpBar->GetGridAxisButton()), fAxisText - 0.15f);
  EXPECT_LT(Brightest(mpBar->GetLockToGridButton()), fLockText - 0.15f);
  EXPECT_EQ(mpBar->GetGridAxisButton()->GetText(), tWString(pFront->GetGrid()->GetAxisName()));
  EXPECT_FLOAT_EQ(mpBar->GetGridHeightInput()->GetValue(), pFront->GetGrid()->GetHeight());
  const int lFrontAxis = pFront->GetGrid()->GetAxis();
  const size_t lSteps = UndoSteps();
  Click(mpBar->GetGridAxisButton());
  EXPECT_EQ(pFront->GetGrid()->GetAxis(), lFrontAxis);
  EXPECT_EQ(UndoSteps(), lSteps);
}

TEST_F(MapwrightLowerToolbarTest, SnappingTogglesOnXAndTheSeparationTakesOnlyValuesTheGridAccepts) {
  ASSERT_TRUE(mpBar->GetSnapButton()->IsPressed());
  Press(SDLK_x);
  EXPECT_FALSE(cEdGrid::GetSnapEnabled());
  EXPECT_FALSE(mpBar->GetSnapButton()->IsPressed());
  Click(mpBar->GetSnapButton());
  EXPECT_TRUE(cEdGrid::GetSnapEnabled());
  EXPECT_TRUE(mpBar->GetSnapButton()->IsPressed());

  struct cCase {
    const char* msTyped;
    float mfSeparation;
  };
  // 0.1 or less is refused and the box shows the old value again; above 1 the grid clamps.
  const cCase vCases[] = {{"0.05", 0.25f}, {"0.1", 0.25f}, {"0.5", 0.5f}, {"3", 1.0f}};
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msTyped);
    Type(mpBar->GetSnapSeparationInput(), c.msTyped);
    EXPECT_FLOAT_EQ(cEdGrid::GetSnapSeparation(), c.mfSeparation);
    EXPECT_FLOAT_EQ(mpBar->GetSnapSeparationInput()->GetValue(), c.mfSeparation);
  }
  // Undo reaches the box too.
  mpEditor->GetActionHandler()->Undo();
  Frame({});
  EXPECT_FLOAT_EQ(cEdGrid::GetSnapSeparation(), 0.5f);
  EXPECT_FLOAT_EQ(mpBar->GetSnapSeparationInput()->GetValue(), 0.5f);
}

TEST_F(MapwrightLowerToolbarTest, LightAndIconButtonsShowAndHideByClickOrKey) {
  iEdWorld* pWorld = mpWorld;
  ASSERT_TRUE(pWorld->IsAmbientLightVisible());
  ASSERT_TRUE(pWorld->IsPointLightVisible());
  EXPECT_TRUE(mpBar->GetAmbientLightButton()->IsPressed());
  EXPECT_TRUE(mpBar->GetIconsButton()->IsPressed());

  Press(SDLK_a);
  EXPECT_FALSE(pWorld->IsAmbientLightVisible());
  EXPECT_FALSE(mpBar->GetAmbientLightButton()->IsPressed());
  Click(mpBar->GetPointLightButton());
  EXPECT_FALSE(pWorld->IsPointLightVisible());
  Press(SDLK_p);
  EXPECT_TRUE(pWorld->IsPointLightVisible());
  Press(SDLK_i);
  EXPECT_FALSE(cObjectIcon::GetIconsVisible());
  Click(mpBar->GetIconsButton());
  EXPECT_TRUE(cObjectIcon::GetIconsVisible());
  Click(mpBar->GetAmbientLightButton());
  EXPECT_TRUE(pWorld->IsAmbientLightVisible());
  EXPECT_TRUE(mpBar->GetAmbientLightButton()->IsPressed());
}

TEST_F(MapwrightLowerToolbarTest, SpaceEnlargesTheFocusedViewportAndFocusWithoutAnActionDoesNothing) {
  cEdMainEditionViewport* pPerspective = Viewport(3);
  Hover(pPerspective);
  ASSERT_EQ(mpEditor->GetFocusedViewport(), pPerspective);
  const cVector2f vNormal = pPerspective->GetGuiSize();
  // Onto a bare part of the pane, off the viewports, so the focus stays.
  ClickBarePane();
  Press(SDLK_SPACE);
  EXPECT_TRUE(mpEditor->IsViewportEnlarged());
  EXPECT_TRUE(mpBar->GetEnlargeButton()->IsPressed());
  EXPECT_TRUE(pPerspective->IsActive());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Viewport(i)->IsActive()) << i;
  EXPECT_GT(pPerspective->GetGuiSize().x, vNormal.x * 1.5f);
  Click(mpBar->GetEnlargeButton());
  EXPECT_FALSE(mpEditor->IsViewportEnlarged());
  EXPECT_FALSE(mpBar->GetEnlargeButton()->IsPressed());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Viewport(i)->IsActive()) << i;
  EXPECT_EQ(pPerspective->GetGuiSize(), vNormal);
  // A reset leaves the enlarged view.
  Press(SDLK_SPACE);
  ASSERT_TRUE(mpEditor->IsViewportEnlarged());
  mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
  Frame({});
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Viewport(i)->IsActive()) << i;
  EXPECT_EQ(pPerspective->GetGuiSize(), vNormal);
  EXPECT_FALSE(mpBar->GetEnlargeButton()->IsPressed());

  // The Select mode has nothing to focus on: "F" adds no step.
  const size_t lSteps = UndoSteps();
  Press(SDLK_f);
  Click(mpBar->GetFocusButton());
  EXPECT_EQ(UndoSteps(), lSteps);
}

TEST_F(MapwrightLowerToolbarTest, ClipPlanesAreAddedCycledFlippedAndRemovedFromTheList) {
  cEdInputEnum* pList = mpBar->GetClipPlaneList();
  // A reset empties the list, and the IDs start again at 0.
  Click(mpBar->GetAddPlaneButton());
  ASSERT_EQ(pList->GetNumValues(), 1);
  mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
  Frame({});
  Frame({});
  ASSERT_EQ(pList->GetNumValues(), 0);
  // Nothing selected: the plane's controls are greyed and "-", axis and side do nothing.
  EXPECT_FALSE(mpBar->GetPlaneAxisButton()->IsEnabled());
  EXPECT_FALSE(mpBar->GetPlaneSideButton()->IsEnabled());
  const size_t lSteps = UndoSteps();
  Click(mpBar->GetRemovePlaneButton());
  mpBar->OnClipPlaneButtonPressed(mpBar->GetPlaneAxisButton());
  mpBar->OnClipPlaneButtonPressed(mpBar->GetPlaneSideButton());
  EXPECT_EQ(UndoSteps(), lSteps);

  Click(mpBar->GetAddPlaneButton());
  Click(mpBar->GetAddPlaneButton());
  ASSERT_EQ(pList->GetNumValues(), 2);
  EXPECT_EQ(pList->GetValueString(0), u"0");
  EXPECT_EQ(pList->GetValueString(1), u"1");
  EXPECT_EQ(pList->GetValue(), 1);
  cEdClipPlane* pPlane = mpBar->GetSelectedClipPlane();
  ASSERT_NE(pPlane, nullptr);
  EXPECT_EQ(pPlane->GetID(), 1);
  EXPECT_EQ(mpBar->GetPlaneAxisButton()->GetText(), u"YZ");
  EXPECT_EQ(mpBar->GetPlaneSideButton()->GetText(), u"Pos");
  EXPECT_TRUE(mpBar->GetPlaneActiveInput()->GetValue());
  EXPECT_TRUE(mpBar->GetPlaneAxisButton()->IsEnabled());

  for (const char16_t* sAxis : {u"XZ", u"XY", u"YZ"}) {
    Click(mpBar->GetPlaneAxisButton());
    EXPECT_EQ(mpBar->GetPlaneAxisButton()->GetText(), tWString(sAxis));
  }
  EXPECT_EQ(pPlane->GetAxis(), 0);
  Click(mpBar->GetPlaneSideButton());
  EXPECT_FALSE(pPlane->GetCullingOnPositiveSide());
  EXPECT_EQ(mpBar->GetPlaneSideButton()->GetText(), u"Neg");
  mpBar->GetPlaneActiveInput()->SetValue(false, true);
  Frame({});
  EXPECT_FALSE(pPlane->IsActive());
  // A typed height, then O steps it up a quarter.
  Type(mpBar->GetPlaneHeightInput(), "1.5");
  EXPECT_FLOAT_EQ(pPlane->GetHeight(), 1.5f);
  // Off the box, so the keys reach the shortcuts: O steps the height up a quarter, L down.
  ClickBarePane();
  Press(SDLK_o);
  EXPECT_FLOAT_EQ(pPlane->GetHeight(), 1.75f);
  Press(SDLK_l);
  Press(SDLK_l);
  EXPECT_FLOAT_EQ(pPlane->GetHeight(), 1.25f);
  EXPECT_FLOAT_EQ(pPlane->GetHeights().y, 0);

  // "-" removes the selected plane and leaves nothing selected.
  Click(mpBar->GetRemovePlaneButton());
  EXPECT_EQ(mpWorld->GetClipPlane(1), nullptr);
  ASSERT_EQ(pList->GetNumValues(), 1);
  EXPECT_EQ(pList->GetValue(), -1);
  EXPECT_EQ(mpBar->GetSelectedClipPlane(), nullptr);
  EXPECT_FALSE(mpBar->GetPlaneHeightInput()->GetInputWidget(0)->IsEnabled() &&
               mpBar->GetPlaneSideButton()->IsEnabled());
  // Undoing the removal and then both additions: the list follows the world each time.
  mpEditor->GetActionHandler()->Undo();
  Frame({});
  EXPECT_EQ(pList->GetNumValues(), 2);
  while (mpWorld->GetClipPlanes().size() > 0 && mpEditor->GetActionHandler()->CanUndo()) {
    mpEditor->GetActionHandler()->Undo();
    Frame({});
    EXPECT_EQ(pList->GetNumValues(), static_cast<int>(mpWorld->GetClipPlanes().size()));
  }
  EXPECT_EQ(pList->GetNumValues(), 0);
  EXPECT_EQ(mpBar->GetSelectedClipPlane(), nullptr);
}

}  // namespace
}  // namespace vyke
