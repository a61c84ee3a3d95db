// The Select mode in the editor's window: presses, moves and releases pushed as SDL events reach
// the mode through the focused main viewport, and what it draws is read back from the window.
// The objects are boxes with their own pick geometry that draw their outline when selected.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/editmodes/EdGrid.h"
#include "editor/editmodes/EdManipulatorMaker.h"
#include "editor/editmodes/RotateManipulator.h"
#include "editor/editmodes/ScnObjManipulator.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdSelection.h"
#include "engine/resources/Resources.h"
#include "tests/editor/editmodes/ViewportFixture.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {
namespace {

// An axis-aligned box around the object's position, picked by the viewport's ray and by the
// screen rectangle of its corners; selected, it draws its outline in the highlight colour.
class cWindowBox : public iEdScnObject {
 public:
  explicit cWindowBox(iEdObjectData* apData) : iEdScnObject(apData) {}

  bool CheckRayIntersect(cEdViewport* apViewport, cVector3f* apPos, std::vector<cVector3f>*, float*) override {
    const cVector3f vStart = apViewport->GetMouseRayStart(), vDir = apViewport->GetMouseRayEnd() - vStart;
    float fNear = 0, fFar = 1;
    for (int i = 0; i < 3; ++i) {
      const float fMin = GetTranslation()[i] - kHalf, fMax = GetTranslation()[i] + kHalf;
      if (std::fabs(vDir[i]) < 1e-6f) {
        if (vStart[i] < fMin || vStart[i] > fMax) return false;
        continue;
      }
      float fA = (fMin - vStart[i]) / vDir[i], fB = (fMax - vStart[i]) / vDir[i];
      if (fA > fB) std::swap(fA, fB);
      fNear = std::max(fNear, fA);
      fFar = std::min(fFar, fB);
      if (fNear > fFar) return false;
    }
    *apPos = vStart + vDir * fNear;
    return true;
  }
  bool CheckBoxIntersect(cEdViewport* apViewport, const cRect2l& aRect) override {
    cCamera* pCamera = apViewport->GetCamera();
    const cMatrixf mtx = cMath::MatrixMul(pCamera->GetProjectionMatrix(), pCamera->GetViewMatrix());
    const cVector2f vSize(static_cast<float>(apViewport->GetSize().x), static_cast<float>(apViewport->GetSize().y));
    cVector2f vMin(1e9f, 1e9f), vMax(-1e9f, -1e9f);
    for (int i = 0; i < 8; ++i) {
      const cVector3f vCorner = GetTranslation() + cVector3f(i & 1 ? kHalf : -kHalf, i & 2 ? kHalf : -kHalf,
                                                             i & 4 ? kHalf : -kHalf);
      const cVector3f v = cMath::MatrixMulDivideW(mtx, vCorner);
      const cVector2f vPixel((v.x + 1) * 0.5f * vSize.x, (1 - v.y) * 0.5f * vSize.y);
      vMin = cVector2f(std::min(vMin.x, vPixel.x), std::min(vMin.y, vPixel.y));
      vMax = cVector2f(std::max(vMax.x, vPixel.x), std::max(vMax.y, vPixel.y));
    }
    const float fX0 = static_cast<float>(std::min(aRect.x, aRect.x + aRect.w));
    const float fX1 = static_cast<float>(std::max(aRect.x, aRect.x + aRect.w));
    const float fY0 = static_cast<float>(std::min(aRect.y, aRect.y + aRect.h));
    const float fY1 = static_cast<float>(std::max(aRect.y, aRect.y + aRect.h));
    return vMin.x <= fX1 && vMax.x >= fX0 && vMin.y <= fY1 && vMax.y >= fY0;
  }
  void DrawSelected(const cEdViewportDrawData* apData) override {
    if (auto* pViewport = dynamic_cast<iEdViewport*>(apData->mpViewport)) {
      pViewport->DrawBoxCentered(GetTranslation(), cVector3f(2 * kHalf), apData->mHighlightColor);
    }
  }

  static constexpr float kHalf = 0.5f;
};

class cWindowBoxData : public iEdScnObjData {
 public:
  explicit cWindowBoxData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override { return new cWindowBox(this); }
};

class cWindowBoxType : public iEdScnObjType {
 public:
  cWindowBoxType() : iEdScnObjType(u"WindowBox", "WindowBox") {}
  iEdObjectData* CreateTypeSpecificData() override { return new cWindowBoxData(this); }
  bool AllowNullEngineObject() const override { return true; }
};

// A selector that counts the passes it is drawn in.
class cCountingSelector : public iEdSelector {
 public:
  using iEdSelector::iEdSelector;
  bool IsBusy() const override { return false; }
  bool OnMouseDown(cEdViewport*, const cVector2l&, int) override { return false; }
  bool OnMouseUp(const cVector2l&) override { return false; }
  void Draw(const cEdViewportDrawData* apData) override {
    ++mlDraws;
    mpFunctions = apData->mpFunctions;
  }
  int mlDraws = 0;
  cRendererCallbackFunctions* mpFunctions = nullptr;
};

// A pane that only says it was made, and for which mode.
class cNotePane : public iEdPane {
 public:
  explicit cNotePane(iEditor* apEditor) : iEdPane(apEditor, u"Note pane") {}
};

// A pane that counts its refreshes.
class cCountingPane : public iEdPane {
 public:
  explicit cCountingPane(iEditor* apEditor) : iEdPane(apEditor, u"Counting pane") {}
  int mlRefreshes = 0;

 protected:
  void OnRefresh() override { ++mlRefreshes; }
};

class EdEditModeSelectWindowTest : public cViewportFixture {
 protected:
  void SetUp() override {
    cViewportFixture::SetUp();
    if (HasFatalFailure()) return;
    cEdManipulatorMaker::Install(mpEngine->GetResources()->GetMeshManager());
    mbSnap = cEdGrid::GetSnapEnabled();
    cEdGrid::SetSnapEnabled(false);
    mpType = new cWindowBoxType();
    mpEditor->mpScnWorld->AddType(mpType);
    mpEditor->mpScnWorld->GetRootType()->PostBuild();
    mpMode = new cEdEditModeSelect(mpEditor);
    mpEditor->GetEditModeHandler()->AddEditMode(mpMode);
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
    mpEditor->GetEditModeHandler()->ActivateFirstEditMode();
    // Only what the mode draws, over the viewport's clear colour.
    for (cTestMainViewport* pViewport : mpEditor->mvViewports) {
      pViewport->SetShowGrid(false);
      pViewport->SetShowAxes(false);
    }
    Frame({});
  }
  void TearDown() override {
    cEdGrid::SetSnapEnabled(mbSnap);
    cEdManipulatorMaker::Uninstall();
    cViewportFixture::TearDown();
  }

  cWindowBox* Make(const cVector3f& avPos) {
    auto* pBox =
        dynamic_cast<cWindowBox*>(MakeNamedObject(mpType, mpEditor->mpScnWorld->GetMainObjectContainer(), u"Box"));
    pBox->SetTranslation(avPos);
    // What the world's collector would list for the front view.
    mpFront->AddPickCandidate(pBox);
    mpBoxEntry = pBox->GetEntry();
    return pBox;
  }
  void Press() { Frame({MouseButton(true, SDL_BUTTON_LEFT)}); }
  void Release() {
    Frame({MouseButton(false, SDL_BUTTON_LEFT)});
    Frame({});
  }
  void Click(const cVector2l& avAt) {
    MoveTo(avAt.x, avAt.y);
    Press();
    Release();
  }
  size_t Steps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }
  const tEdScnObjList& Selected() const { return mpMode->GetSelection()->GetComponents(); }
  // Whether a white pixel lies within a pixel of the given one.
  bool WhiteNear(const cVector2l& avAt) const {
    for (int y = avAt.y - 1; y <= avAt.y + 1; ++y)
      for (int x = avAt.x - 1; x <= avAt.x + 1; ++x)
        if (Near(Pixel(x, y), cColor(1, 1, 1, 1), 0.05f)) return true;
    return false;
  }
  // Whether a pixel of that colour lies within a pixel of the given one.
  bool ColourNear(const cVector2l& avAt, const cColor& aColor) const {
    for (int y = avAt.y - 1; y <= avAt.y + 1; ++y)
      for (int x = avAt.x - 1; x <= avAt.x + 1; ++x)
        if (Near(Pixel(x, y), aColor, 0.05f)) return true;
    return false;
  }
  // Selects the box with a click and makes the manipulator of that kind current, as the pane's
  // tool buttons do.
  void TakeManipulator(cWindowBox* apBox, int alKind) {
    Click(FrontPixel(apBox->GetTranslation()));
    ASSERT_EQ(Selected(), (tEdScnObjList{apBox}));
    ASSERT_EQ(mpMode->GetManipulatorNum(), 3);
    ASSERT_EQ(mpMode->GetManipulator(alKind)->GetKind(), alKind);
    mpMode->SetCurrentManipulator(mpMode->GetManipulator(alKind));
  }
  // The window pixel of a pixel inside the front view's image.
  cVector2l FrontImagePixel(const cVector2l& avLocal) const {
    const cVector3f vOrigin = mpFront->GetImage()->GetGlobalPosition();
    return cVector2l(static_cast<int>(vOrigin.x) + avLocal.x, static_cast<int>(vOrigin.y) + avLocal.y);
  }

  // Selects the box with a click, makes the translate manipulator current as the pane's first
  // tool button does, and returns where its X arrow is grabbed: six tenths along it, the
  // arrow being a quarter unit on screen, 0.25 x 0.75 of the view's width.
  cVector2l GrabXArrowOf(cWindowBox* apBox) {
    Click(FrontPixel(apBox->GetTranslation()));
    EXPECT_EQ(Selected(), (tEdScnObjList{apBox}));
    EXPECT_EQ(mpMode->GetManipulatorNum(), 3);
    if (mpMode->GetManipulatorNum() != 3) return cVector2l(0, 0);
    EXPECT_EQ(mpMode->GetManipulator(0)->GetKind(), iEdManipulator::eKind_Translate);
    mpMode->SetCurrentManipulator(mpMode->GetManipulator(0));
    const float fArrow = 0.25f * 0.75f * ViewWidth();
    const cVector2l vGrab = FrontPixel(apBox->GetTranslation() + cVector3f(0.6f * fArrow, 0, 0));
    MoveTo(vGrab.x, vGrab.y);
    return vGrab;
  }
  float ViewWidth() const { return mpFront->GetEngineCamera()->GetOrthoViewSize().x; }
  float PixelWidth() const { return ViewWidth() / mpFront->GetGuiSize().x; }
  size_t BoxNum() const { return mpType ? mpBoxEntry->GetObjectNum(false) : 0; }

  bool mbSnap = true;
  cEdObjectTypeEntry* mpBoxEntry = nullptr;
  cWindowBoxType* mpType = nullptr;
  cEdEditModeSelect* mpMode = nullptr;
};

TEST_F(EdEditModeSelectWindowTest, AClickSelectsTheBoxUnderTheMouseAndShowsItsOutlineInWhite) {
  cWindowBox* pLeft = Make(cVector3f(-1, 0, 0));
  cWindowBox* pRight = Make(cVector3f(1, 0, 0));
  const size_t lSteps = Steps();
  Click(FrontPixel(pLeft->GetTranslation()));
  ASSERT_EQ(Selected(), (tEdScnObjList{pLeft}));
  EXPECT_EQ(Steps(), lSteps + 1) << "one \"Select objects\" step";

  Shot();
  // The outline's left and right edges, half a unit either side of each centre.
  EXPECT_TRUE(WhiteNear(FrontPixel(cVector3f(-1.5f, 0, 0))));
  EXPECT_TRUE(WhiteNear(FrontPixel(cVector3f(-0.5f, 0, 0))));
  EXPECT_FALSE(WhiteNear(FrontPixel(cVector3f(-1, 0, 0)))) << "an outline, not a filled box";
  EXPECT_FALSE(WhiteNear(FrontPixel(cVector3f(1.5f, 0, 0)))) << "the other box is not selected";
  (void)pRight;
}

TEST_F(EdEditModeSelectWindowTest, ADragPastFourPixelsDrawsTheWhiteRectangleAndSelectsTheBoxesInIt) {
  cWindowBox* pLeft = Make(cVector3f(-1, 0, 0));
  cWindowBox* pRight = Make(cVector3f(1, 0, 0));
  // From above left of the left box to below right of the right one.
  const cVector2l vFrom = FrontPixel(cVector3f(-2, 1, 0));
  MoveTo(vFrom.x, vFrom.y);
  Press();
  const cVector2l vPress = mpMode->GetMainSelector()->GetPressPosition();
  MoveTo(vFrom.x + 4, vFrom.y + 4);
  Shot();
  EXPECT_FALSE(WhiteNear(vFrom + cVector2l(4, 2))) << "no rectangle within four pixels";

  const cVector2l vTo = FrontPixel(cVector3f(2, -1, 0));
  MoveTo(vTo.x, vTo.y);
  const cVector2l vOffset = mpMode->GetMainSelector()->GetDragOffset();
  ASSERT_EQ(vOffset, vTo - vFrom);
  Shot();
  // The outline runs from the press position over the drag offset, in the view's pixels.
  const cVector2l vTopMiddle = FrontImagePixel(vPress + cVector2l(vOffset.x / 2, 0));
  const cVector2l vLeftMiddle = FrontImagePixel(vPress + cVector2l(0, vOffset.y / 2));
  const cVector2l vRightMiddle = FrontImagePixel(vPress + cVector2l(vOffset.x, vOffset.y / 2));
  EXPECT_TRUE(WhiteNear(vTopMiddle));
  EXPECT_TRUE(WhiteNear(vLeftMiddle));
  EXPECT_TRUE(WhiteNear(vRightMiddle));
  EXPECT_FALSE(WhiteNear(FrontImagePixel(vPress + cVector2l(vOffset.x / 2, vOffset.y / 4))));

  Release();
  EXPECT_EQ(Selected().size(), 2u);
  EXPECT_TRUE(pLeft->IsSelectedBy(mpMode));
  EXPECT_TRUE(pRight->IsSelectedBy(mpMode));
  Shot();
  EXPECT_FALSE(WhiteNear(vTopMiddle)) << "the rectangle goes with the release";
}

// Two boxes stacked along the front view's line of sight: a click picks one of them, a box both.
// A drag of 4 pixels on both axes is still a click; 5 on either axis is a box.
TEST_F(EdEditModeSelectWindowTest, ADragOfFourPixelsIsAClickAndFiveABox) {
  cWindowBox* pNear = Make(cVector3f(0, 0, 0));
  cWindowBox* pFar = Make(cVector3f(0, 0, -2));
  const cVector2l vAt = FrontPixel(cVector3f(0, 0, 0));
  struct cCase {
    cVector2l mvDrag;
    size_t mlSelected;
  };
  const cCase vCases[] = {{{4, 4}, 1}, {{-4, 4}, 1}, {{5, 0}, 2}, {{0, -5}, 2}, {{5, 5}, 2}};
  for (const cCase& c : vCases) {
    SCOPED_TRACE(testing::Message() << c.mvDrag.x << ", " << c.mvDrag.y);
    // From an empty selection, by a click beside both.
    Click(FrontPixel(cVector3f(-3, 2, 0)));
    ASSERT_TRUE(Selected().empty());
    MoveTo(vAt.x, vAt.y);
    Press();
    MoveTo(vAt.x + c.mvDrag.x, vAt.y + c.mvDrag.y);
    ASSERT_EQ(mpMode->GetMainSelector()->GetDragOffset(), c.mvDrag);
    Release();
    EXPECT_EQ(Selected().size(), c.mlSelected);
    if (c.mlSelected == 1) {
      EXPECT_EQ(Selected(), (tEdScnObjList{pNear})) << "the nearer one";
    }
  }
  (void)pFar;
}

// Clicks on one spot walk the objects under it from the nearest to the farthest, then to none;
// a click elsewhere starts again at the nearest.
TEST_F(EdEditModeSelectWindowTest, RepeatedClicksOnStackedBoxesGoNearThenFarThenNone) {
  cWindowBox* pNear = Make(cVector3f(0, 0, 0));
  cWindowBox* pFar = Make(cVector3f(0, 0, -2));
  const cVector2l vAt = FrontPixel(cVector3f(0, 0, 0));
  const size_t lSteps = Steps();
  Click(vAt);
  EXPECT_EQ(Selected(), (tEdScnObjList{pNear}));
  Click(vAt);
  EXPECT_EQ(Selected(), (tEdScnObjList{pFar}));
  Click(vAt);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Steps(), lSteps + 3) << "each click one \"Select objects\" step";
  Click(vAt);
  EXPECT_EQ(Selected(), (tEdScnObjList{pNear})) << "round again";
  // The same objects under another spot of the stack are the same list: the walk goes on.
  Click(vAt + cVector2l(3, 3));
  EXPECT_EQ(Selected(), (tEdScnObjList{pFar}));
}

// With Shift held a box flips each box in it: the selected one leaves, the other joins; one
// outside the box keeps its state.
TEST_F(EdEditModeSelectWindowTest, AShiftBoxTogglesEachObjectInIt) {
  cWindowBox* pLeft = Make(cVector3f(-1, 0, 0));
  cWindowBox* pRight = Make(cVector3f(1, 0, 0));
  cWindowBox* pOutside = Make(cVector3f(4, 0, 0));
  Click(FrontPixel(pLeft->GetTranslation()));
  Frame({Key(true, SDLK_LSHIFT)});
  Click(FrontPixel(pOutside->GetTranslation()));
  ASSERT_EQ(Selected(), (tEdScnObjList{pLeft, pOutside}));

  const size_t lSteps = Steps();
  const cVector2l vFrom = FrontPixel(cVector3f(-2, 1, 0)), vTo = FrontPixel(cVector3f(2, -1, 0));
  MoveTo(vFrom.x, vFrom.y);
  Press();
  MoveTo(vTo.x, vTo.y);
  Release();
  Frame({Key(false, SDLK_LSHIFT)});
  EXPECT_FALSE(pLeft->IsSelectedBy(mpMode));
  EXPECT_TRUE(pRight->IsSelectedBy(mpMode));
  EXPECT_TRUE(pOutside->IsSelectedBy(mpMode));
  EXPECT_EQ(Selected().size(), 2u);
  EXPECT_EQ(Steps(), lSteps + 1);
  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(Selected(), (tEdScnObjList{pLeft, pOutside})) << "one step back";
}

TEST_F(EdEditModeSelectWindowTest, OnlyTheMainStageDrawsTheMode) {
  cCountingSelector selector(mpMode);
  mpMode->SetSelector(&selector);
  mpFront->SetNeedsRedraw();
  Shot();
  EXPECT_GE(selector.mlDraws, 1) << "the front view's pass after its scene";
  ASSERT_NE(selector.mpFunctions, nullptr);
  // The draw message with the render functions of that pass, at each stage.
  const int lDraws = selector.mlDraws;
  cEdViewportDrawData data;
  data.mpViewport = mpFront;
  data.mpFunctions = selector.mpFunctions;
  for (int lStage : {0, 1, 2}) {
    data.mlStage = lStage;
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Draw, &data);
  }
  EXPECT_EQ(selector.mlDraws, lDraws) << "a stage other than 3 draws nothing";
  data.mlStage = 3;
  mpEditor->BroadcastModuleMsg(eEdModuleMsg_Draw, &data);
  EXPECT_EQ(selector.mlDraws, lDraws + 1);
  mpMode->SetSelector(nullptr);
}

TEST_F(EdEditModeSelectWindowTest, FocusPutsEveryGridAtTheSelectionAsOneStepAndTurnsTheCamerasAtOnce) {
  EXPECT_EQ(mpMode->Focus(), nullptr) << "nothing selected, nothing to focus on";
  const cVector3f vAt(3, 2, -1);
  cWindowBox* pBox = Make(vAt);
  mpEditor->AddAction(mpMode->GetSelection()->CreateSelectObjectsAction({pBox}));
  ASSERT_EQ(Selected(), (tEdScnObjList{pBox}));
  const size_t lSteps = Steps();

  iEdAction* pFocus = mpMode->Focus();
  ASSERT_NE(pFocus, nullptr);
  EXPECT_EQ(pFocus->GetName(), u"Focus");
  ASSERT_EQ(mpEditor->mvViewports.size(), 2u);
  for (cTestMainViewport* pViewport : mpEditor->mvViewports) {
    EXPECT_LT(cMath::Vector3Dist(pViewport->GetCamera()->GetTargetPosition(), vAt), 1e-3f)
        << "the camera turns before the step is done";
    EXPECT_EQ(pViewport->GetGrid()->GetHeights(), cVector3f(0, 0, 0));
  }
  mpEditor->AddAction(pFocus);
  EXPECT_EQ(Steps(), lSteps + 1);
  for (cTestMainViewport* pViewport : mpEditor->mvViewports) EXPECT_EQ(pViewport->GetGrid()->GetHeights(), vAt);

  mpEditor->GetActionHandler()->Undo();
  for (cTestMainViewport* pViewport : mpEditor->mvViewports) {
    EXPECT_EQ(pViewport->GetGrid()->GetHeights(), cVector3f(0, 0, 0));
    EXPECT_LT(cMath::Vector3Dist(pViewport->GetCamera()->GetTargetPosition(), vAt), 1e-3f)
        << "the camera move is not part of the step";
  }
}

TEST_F(EdEditModeSelectWindowTest, ADragOnTheXArrowMovesTheSelectionAlongXAsOneStep) {
  cWindowBox* pBox = Make(cVector3f(-1, 0, 0));
  const cVector2l vGrab = GrabXArrowOf(pBox);
  ASSERT_FALSE(HasFailure());
  // The arrows are drawn in their axis colours, the hovered one yellow.
  Shot();
  EXPECT_TRUE(Near(Pixel(vGrab.x, vGrab.y), cColor(1, 1, 0, 1))) << "hovered";
  const cVector2l vUp = FrontPixel(pBox->GetTranslation() + cVector3f(0, 0.6f * 0.25f * 0.75f * ViewWidth(), 0));
  EXPECT_TRUE(Near(Pixel(vUp.x, vUp.y), cColor(0, 1, 0, 1))) << "the Y arrow";
  const size_t lSteps = Steps();
  Press();
  ASSERT_TRUE(mpMode->GetCurrentManipulator()->IsActive()) << "the press took the arrow";
  MoveTo(vGrab.x + 20, vGrab.y + 3);
  MoveTo(vGrab.x + 40, vGrab.y + 6);
  Release();

  EXPECT_NEAR(pBox->GetTranslation().x, -1 + 40 * PixelWidth(), 1.5f * PixelWidth());
  EXPECT_FLOAT_EQ(pBox->GetTranslation().y, 0) << "the arrow moves along its axis only";
  EXPECT_FLOAT_EQ(pBox->GetTranslation().z, 0);
  EXPECT_EQ(Steps(), lSteps + 1);
  EXPECT_EQ(Selected(), (tEdScnObjList{pBox})) << "the press did not also pick";
  mpEditor->GetActionHandler()->Undo();
  EXPECT_NEAR(pBox->GetTranslation().x, -1, 1e-4f);

  // With Shift held a press on the arrow is the selector's alone: a Shift-click beside the
  // box, which changes nothing.
  MoveTo(vGrab.x, vGrab.y);
  Frame({Key(true, SDLK_LSHIFT)});
  Press();
  EXPECT_FALSE(mpMode->GetCurrentManipulator()->IsActive());
  Release();
  Frame({Key(false, SDLK_LSHIFT)});
  EXPECT_NEAR(pBox->GetTranslation().x, -1, 1e-4f);
  EXPECT_EQ(Steps(), lSteps);
}

TEST_F(EdEditModeSelectWindowTest, TheRotateRingsCircleTheSelectionAndOnlyTheGrabbedOneShowsWhileDragging) {
  cWindowBox* pBox = Make(cVector3f(-1, 0, 0));
  ASSERT_NO_FATAL_FAILURE(TakeManipulator(pBox, iEdManipulator::eKind_Rotate));
  // The rings' radius keeps a quarter unit on screen: 0.25 x 0.75 of the view's width. The front
  // view looks down -z: the Z ring shows as a circle, the X ring as an upright line through the
  // centre and the Y ring as a level one.
  const float fR = 0.25f * 0.75f * ViewWidth();
  ASSERT_GT(fR, 0.8f) << "the rings must lie outside the box's outline";
  const cVector3f vPos = pBox->GetTranslation();
  const float fDiag = std::sqrt(0.5f);
  const cVector2l vZRing = FrontPixel(vPos + cVector3f(fDiag, fDiag, 0) * fR);
  const cVector2l vZRingLeft = FrontPixel(vPos + cVector3f(-fDiag, fDiag, 0) * fR);
  const cVector2l vXRing = FrontPixel(vPos + cVector3f(0, -0.6f * fR, 0));
  const cVector2l vYRing = FrontPixel(vPos + cVector3f(0.6f * fR, 0, 0));
  MoveTo(FrontPixel(vPos + cVector3f(0, 2 * fR, 0)).x, FrontPixel(vPos + cVector3f(0, 2 * fR, 0)).y);
  Shot();
  EXPECT_TRUE(ColourNear(vZRing, cColor(0, 0, 1, 1))) << "the Z ring";
  EXPECT_TRUE(ColourNear(vXRing, cColor(1, 0, 0, 1))) << "the X ring";
  EXPECT_TRUE(ColourNear(vYRing, cColor(0, 1, 0, 1))) << "the Y ring";

  // Hovered, the whole ring takes the dim yellow.
  MoveTo(vZRing.x, vZRing.y);
  ASSERT_TRUE(dynamic_cast<cRotateManipulator*>(mpMode->GetCurrentManipulator())->IsRingHovered(2));
  Shot();
  EXPECT_TRUE(ColourNear(vZRingLeft, cColor(0.5f, 0.5f, 0, 1))) << "the hovered Z ring";
  EXPECT_TRUE(ColourNear(vXRing, cColor(1, 0, 0, 1)));

  // Grabbed: only that ring, bright yellow, and the red spoke from the centre to the grabbed
  // point (drawn over the grey line along the same way); the other rings are gone.
  const size_t lSteps = Steps();
  Press();
  ASSERT_TRUE(mpMode->GetCurrentManipulator()->IsActive());
  Frame({});
  Shot();
  EXPECT_TRUE(ColourNear(vZRingLeft, cColor(1, 1, 0, 1))) << "the grabbed Z ring";
  EXPECT_TRUE(ColourNear(FrontPixel(vPos + cVector3f(fDiag, fDiag, 0) * (0.5f * fR)), cColor(1, 0, 0, 1)))
      << "the spoke to the grabbed point";
  EXPECT_FALSE(ColourNear(vXRing, cColor(1, 0, 0, 1))) << "the X ring is not drawn while Z is grabbed";
  EXPECT_FALSE(ColourNear(vYRing, cColor(0, 1, 0, 1))) << "the Y ring is not drawn while Z is grabbed";
  // A release without a move leaves the turn where it was, and more than one step is never made.
  Release();
  EXPECT_LE(Steps(), lSteps + 1);
  EXPECT_EQ(pBox->GetRotation(), cVector3f(0, 0, 0));
}

TEST_F(EdEditModeSelectWindowTest, TheScaleCircleFacesTheViewerAtAQuarterOfTheHandleSizeAndLightsWhenHovered) {
  cWindowBox* pBox = Make(cVector3f(-1, 0, 0));
  ASSERT_NO_FATAL_FAILURE(TakeManipulator(pBox, iEdManipulator::eKind_Scale));
  const float fR = 0.25f * 0.75f * ViewWidth();
  ASSERT_GT(fR, 0.8f);
  const cVector3f vPos = pBox->GetTranslation();
  const float fDiag = std::sqrt(0.5f);
  // The circle's radius is a quarter of the handle size; its lower left lies clear of the axes
  // (+x, +y, and +z seen end on at the centre) and inside the box's outline.
  const float fCircle = 0.25f * fR;
  const cVector2l vCircle = FrontPixel(vPos + cVector3f(-fDiag, -fDiag, 0) * fCircle);
  const cVector2l vXEnd = FrontPixel(vPos + cVector3f(0.95f * fR, 0, 0));
  const cVector2l vYEnd = FrontPixel(vPos + cVector3f(0, 0.95f * fR, 0));
  const cVector2l vAway = FrontPixel(vPos + cVector3f(-2 * fR, -2 * fR, 0));
  MoveTo(vAway.x, vAway.y);
  Shot();
  EXPECT_TRUE(ColourNear(vCircle, cColor(1, 1, 1, 1))) << "the idle circle is white";
  EXPECT_TRUE(ColourNear(vXEnd, cColor(1, 0, 0, 1))) << "the X axis's box end";
  EXPECT_TRUE(ColourNear(vYEnd, cColor(0, 1, 0, 1))) << "the Y axis's box end";

  // Inside the circle the uniform scaler is current: the circle turns yellow.
  const cVector2l vInside = FrontPixel(vPos + cVector3f(-0.6f, -0.6f, 0) * fCircle);
  MoveTo(vInside.x, vInside.y);
  ASSERT_NE(mpMode->GetCurrentManipulator()->GetCurrentComponent(), nullptr);
  Shot();
  EXPECT_TRUE(ColourNear(vCircle, cColor(1, 1, 0, 1))) << "the hovered circle";
  EXPECT_TRUE(ColourNear(vXEnd, cColor(1, 0, 0, 1)));
}

TEST_F(EdEditModeSelectWindowTest, ADuplicateDragMovesNewClonesAndAStillOneLeavesNothing) {
  cWindowBox* pBox = Make(cVector3f(-1, 0, 0));
  const cVector2l vGrab = GrabXArrowOf(pBox);
  ASSERT_FALSE(HasFailure());
  const size_t lSteps = Steps();
  Frame({Key(true, SDLK_d)});
  // Held past the time a press may stay a click, released where it was pressed: the clone
  // made at the press goes again.
  Press();
  EXPECT_EQ(BoxNum(), 2u) << "the clone is made at the press";
  Frame({}, 0.2f);
  Frame({});
  Release();
  EXPECT_EQ(BoxNum(), 1u);
  EXPECT_EQ(Steps(), lSteps);
  EXPECT_EQ(Selected(), (tEdScnObjList{pBox}));
  // A quick one is a click beside the box: the clone goes before the click empties the
  // selection, whose step gives the box back.
  Press();
  Release();
  EXPECT_EQ(BoxNum(), 1u);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Steps(), lSteps + 1);
  mpEditor->GetActionHandler()->Undo();
  EXPECT_EQ(Selected(), (tEdScnObjList{pBox}));
  Frame({});

  Press();
  MoveTo(vGrab.x + 40, vGrab.y);
  Release();
  Frame({Key(false, SDLK_d)});
  ASSERT_EQ(BoxNum(), 2u);
  EXPECT_EQ(Steps(), lSteps + 1) << "the clone and its move are one step";
  EXPECT_NEAR(pBox->GetTranslation().x, -1, 1e-4f) << "the original stays";
  ASSERT_EQ(Selected().size(), 1u);
  EXPECT_NE(Selected().front(), pBox);
  EXPECT_NEAR(Selected().front()->GetTranslation().x, -1 + 40 * PixelWidth(), 1.5f * PixelWidth());
  mpEditor->GetActionHandler()->Undo();
  // Deleted objects go at the world's next update.
  Frame({});
  EXPECT_EQ(BoxNum(), 1u);
  EXPECT_EQ(Selected(), (tEdScnObjList{pBox}));
}

TEST_F(EdEditModeSelectWindowTest, EachSelectionChangeDestroysTheOldPaneAndShowsTheBuildersNewOne) {
  std::vector<cEdEditModeSelect*> vCalls;
  mpMode->SetEditPaneBuilder([&](cEdEditModeSelect* apMode) -> iEdWindow* {
    vCalls.push_back(apMode);
    return new cNotePane(mpEditor);
  });
  cWindowBox* pBox = Make(cVector3f(-1, 0, 0));
  Click(FrontPixel(pBox->GetTranslation()));
  Frame({});
  ASSERT_EQ(vCalls.size(), 1u);
  EXPECT_EQ(vCalls.front(), mpMode);
  iEdWindow* pFirst = mpMode->GetEditPane();
  ASSERT_NE(pFirst, nullptr);
  const auto& lstLive = mpEditor->GetWindowHandler()->GetLiveWindows();
  EXPECT_NE(std::find(lstLive.begin(), lstLive.end(), pFirst), lstLive.end());
  EXPECT_TRUE(pFirst->IsActive()) << "shown at once";
  // A mode pushed over Select hides the pane until Select comes back.
  mpMode->Suspend();
  EXPECT_FALSE(pFirst->IsActive());
  mpMode->Resume();
  EXPECT_TRUE(pFirst->IsActive());

  // A click on empty space clears the selection: a new pane replaces the old one.
  Click(FrontPixel(cVector3f(1.5f, 1, 0)));
  Frame({});
  ASSERT_TRUE(Selected().empty());
  EXPECT_EQ(vCalls.size(), 2u);
  EXPECT_NE(mpMode->GetEditPane(), pFirst);
  EXPECT_EQ(std::find(lstLive.begin(), lstLive.end(), pFirst), lstLive.end()) << "the old pane is gone";
}

TEST_F(EdEditModeSelectWindowTest, AChangeToTheSelectionOrASelectedObjectRefreshesThePane) {
  cCountingPane* pPane = nullptr;
  mpMode->SetEditPaneBuilder([&](cEdEditModeSelect*) -> iEdWindow* { return pPane = new cCountingPane(mpEditor); });
  cWindowBox* pBox = Make(cVector3f(-1, 0, 0));
  cWindowBox* pOther = Make(cVector3f(1, 0, 0));
  mpEditor->AddAction(mpMode->GetSelection()->CreateSelectObjectsAction({pBox}));
  Frame({});
  Frame({});
  ASSERT_NE(pPane, nullptr);
  ASSERT_EQ(mpMode->GetEditPane(), pPane);
  ASSERT_TRUE(pPane->IsActive());
  const int lRefreshes = pPane->mlRefreshes;
  mpEditor->BroadcastModuleMsg(eEdModuleMsg_ObjectModify, static_cast<iEdObject*>(pOther));
  Frame({});
  EXPECT_EQ(pPane->mlRefreshes, lRefreshes) << "an object outside the selection";
  mpEditor->BroadcastModuleMsg(eEdModuleMsg_ObjectModify, static_cast<iEdObject*>(pBox));
  Frame({});
  EXPECT_EQ(pPane->mlRefreshes, lRefreshes + 1);
  mpEditor->BroadcastModuleMsg(eEdModuleMsg_ObjectModify, static_cast<iEdObject*>(mpMode->GetSelection()));
  Frame({});
  EXPECT_EQ(pPane->mlRefreshes, lRefreshes + 2);
  EXPECT_EQ(mpMode->GetEditPane(), pPane) << "a refresh, not a new pane";
}

}  // namespace
}  // namespace vyke::test
