#include "editor/editmodes/ScnObjManipulator.h"

#include <gtest/gtest.h>

#include "editor/editmodes/EdManipulatorMaker.h"
#include "editor/editmodes/ManipulatorShape.h"
#include "editor/editmodes/ScaleManipulator.h"
#include "editor/editmodes/TranslateManipulator.h"
#include "tests/editor/editmodes/ManipulatorTestSupport.h"

namespace vyke::test {
namespace {

using ScnObjManipulatorTest = cManipulatorFixture;

TEST_F(ScnObjManipulatorTest, APressIsTakenOnlyWithTheLeftButtonOverAComponent) {
  cBox* pBox = MakeBox(u"Crate");
  Attach(new cTranslateManipulator(), pBox);
  // Nothing under the mouse: the select mode goes on with its own handling.
  mOwner.MouseOver(cVector3f(-2, -2, 0));
  Frame();
  EXPECT_EQ(mpManipulator->GetCurrentComponent(), nullptr);
  EXPECT_FALSE(mpManipulator->OnMouseDown(iScnObjManipulator::kButtonLeft));
  // Over the X arrow: the right button is not taken, the left one is.
  mOwner.MouseOver(cVector3f(1.2f, 0, 0));
  Frame();
  EXPECT_EQ(mpManipulator->GetCurrentComponent(), mpManipulator->GetComponents()[0]);
  EXPECT_FALSE(mpManipulator->OnMouseDown(4));
  EXPECT_TRUE(mpManipulator->OnMouseDown(iScnObjManipulator::kButtonLeft));
  // While the drag is on, a busy selector is cancelled so the press ends no box selection.
  mOwner.mbSelectorBusy = true;
  Frame();
  EXPECT_EQ(mOwner.mlCancels, 1);
}

TEST_F(ScnObjManipulatorTest, WithoutATargetNothingIsHitOrDrawn) {
  Attach(new cTranslateManipulator(), nullptr);
  mOwner.MouseOver(cVector3f(1.2f, 0, 0));
  Frame();
  EXPECT_EQ(mpManipulator->GetCurrentComponent(), nullptr);
  EXPECT_FALSE(mpManipulator->OnMouseDown(iScnObjManipulator::kButtonLeft));
}

TEST_F(ScnObjManipulatorTest, TheHandlesKeepTheirScreenSizeAtAnyDistanceAndZoom) {
  cEdManipulatorView view;
  view.mvCameraPos = cVector3f(0, 0, 10);
  view.mvCameraForward = cVector3f(0, 0, -1);
  EXPECT_FLOAT_EQ(view.GetScreenConstantSize(cVector3f(3, 1, 0), 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(view.GetScreenConstantSize(cVector3f(3, 1, -10), 0.25f), 5.0f);
  view.mbOrtho = true;
  for (float fWidth : {4.0f, 40.0f}) {
    view.mfOrthoViewWidth = fWidth;
    EXPECT_FLOAT_EQ(view.GetScreenConstantSize(cVector3f(3, 1, -10), 0.25f), 0.25f * 0.75f * fWidth);
  }
}

TEST_F(ScnObjManipulatorTest, SnappingTakesTheNearestStepWithHalvesGoingUp) {
  Attach(new cTranslateManipulator(), nullptr);
  struct cCase {
    bool mbSnap;
    float mfValue, mfStep, mfExpected;
  };
  // The manipulators snap as the grid does: floor(value / step + 0.5) steps.
  const cCase vCases[] = {
      {true, 0.125f, 0.25f, 0.25f},   {true, -0.125f, 0.25f, 0.0f}, {true, -0.13f, 0.25f, -0.25f},
      {true, -0.375f, 0.25f, -0.25f}, {true, 0.3f, 0.25f, 0.25f},   {false, -0.125f, 0.25f, -0.125f},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.mfValue);
    mOwner.mbSnap = c.mbSnap;
    EXPECT_FLOAT_EQ(mpManipulator->SnapValue(c.mfValue, c.mfStep), c.mfExpected);
  }
}

TEST_F(ScnObjManipulatorTest, TheRodIsHitOnlyWhereItStands) {
  const cManipulatorShape rod = cManipulatorShape::Rod(0.1f, 1, 6);
  struct Case {
    cVector3f mvStart, mvEnd;
    bool mbHit;
  };
  for (const Case& c : {Case{cVector3f(-1, 0.5f, 0), cVector3f(1, 0.5f, 0), true},
                        Case{cVector3f(-1, 1.2f, 0), cVector3f(1, 1.2f, 0), false},
                        Case{cVector3f(-1, 0.5f, 0.2f), cVector3f(1, 0.5f, 0.2f), false},
                        Case{cVector3f(0, 2, 0), cVector3f(0, -1, 0), true}}) {
    float fT = -1;
    EXPECT_EQ(rod.CheckLineIntersection(c.mvStart, c.mvEnd, cMatrixf_Identity, nullptr, &fT), c.mbHit);
    if (c.mbHit) {
      EXPECT_GT(fT, 0);
    }
  }
}

TEST_F(ScnObjManipulatorTest, TheInstalledMakerGivesTheTypesTheRealManipulators) {
  cEdManipulatorMaker::Install(nullptr);
  tEdManipulatorVec vList;
  static_cast<iEdScnObjType*>(mpWorld->GetTypeByName(u"Box"))->CreateManipulators(vList);
  ASSERT_EQ(vList.size(), 3u);
  const char* vNames[] = {"GenericTranslate", "GenericRotate", "GenericScale"};
  const char* vIcons[] = {"icon_translate.tga", "icon_rotate.tga", "icon_scale.tga"};
  for (size_t i = 0; i < vList.size(); ++i) {
    auto* p = dynamic_cast<iScnObjManipulator*>(vList[i]);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetKind(), static_cast<int>(i));
    EXPECT_EQ(p->GetName(), vNames[i]);
    EXPECT_EQ(p->GetIconFile(), vIcons[i]);
    EXPECT_TRUE(p->IsInitialised());
  }
  EXPECT_EQ(static_cast<iScnObjManipulator*>(vList[0])->GetComponents().size(), 6u);
  EXPECT_TRUE(static_cast<iScnObjManipulator*>(vList[1])->GetComponents().empty());
  EXPECT_EQ(static_cast<iScnObjManipulator*>(vList[2])->GetComponents().size(), 4u);
  for (iEdManipulator* p : vList) delete p;
  cEdManipulatorMaker::Uninstall();
  EXPECT_EQ(iEdManipulator::GetMaker(), nullptr);
}

}  // namespace
}  // namespace vyke::test
