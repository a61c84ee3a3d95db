#include "editor/editmodes/ScaleManipulator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/editor/editmodes/ManipulatorTestSupport.h"

namespace vyke::test {
namespace {

class ScaleManipulatorTest : public cManipulatorFixture {
 protected:
  void SetUp() override {
    cManipulatorFixture::SetUp();
    mpBox = MakeBox(u"Crate");
    Attach(new cScaleManipulator(), mpBox);
  }
  static constexpr float kSize = 0.25f * 10;

  cBox* mpBox = nullptr;
};

TEST_F(ScaleManipulatorTest, TheXAxisChangesTheXScaleByTheDistanceDragged) {
  struct Case {
    bool mbSnap;
    cVector3f mvStartScale;
    float mfDrag;
    cVector3f mvScale;
  };
  // Snapping puts every component on the grid at once, also the two the axis leaves alone; a
  // drag far back stops at the least scale.
  for (const Case& c : {Case{false, cVector3f(1, 1, 1), 1.0f, cVector3f(2, 1, 1)},
                        Case{true, cVector3f(1.1f, 1.3f, 0.9f), 1.0f, cVector3f(2.0f, 1.25f, 1.0f)},
                        Case{false, cVector3f(1, 1, 1), -8.0f, cVector3f(0.001f, 1, 1)}}) {
    SCOPED_TRACE(c.mfDrag);
    mOwner.mbSnap = c.mbSnap;
    mpBox->SetScale(c.mvStartScale);
    const cVector3f vGrab(0.5f * kSize, 0, 0);
    mOwner.MouseOver(vGrab);
    Frame();
    ASSERT_TRUE(mpManipulator->OnMouseDown(iScnObjManipulator::kButtonLeft));
    mOwner.MouseOver(vGrab + cVector3f(c.mfDrag, 0, 0));
    Frame();
    // The drag plane holds the axis on its near side, so the perspective takes a little off
    // the distance; snapped and clamped values are exact.
    const float fTolerance = c.mbSnap || c.mfDrag < 0 ? 1e-5f : 0.03f;
    ExpectVectorNear(mpBox->GetScale(), c.mvScale, fTolerance);
    Release();
    ExpectVectorNear(mpBox->GetScale(), c.mvScale, fTolerance);
    EXPECT_EQ(UndoSteps(), 1u);
    mpHandler->Undo();
    EXPECT_EQ(mpBox->GetScale(), c.mvStartScale);
    mpHandler->GetCurrentContext()->ClearRedo();
  }
}

TEST_F(ScaleManipulatorTest, TheCircleDraggedTwiceAsFarDoublesTheScale) {
  mpBox->SetScale(cVector3f(1, 2, 0.5f));
  // Off the axes: the plane 5 units before the eye is met 0.21 and 0.42 from its centre.
  ASSERT_TRUE(Drag(cVector3f(0.3f, 0.3f, 0), cVector3f(0.6f, 0.6f, 0)));
  EXPECT_TRUE(dynamic_cast<cUniformScaler*>(mpManipulator->GetCurrentComponent()));
  ExpectVectorNear(mpBox->GetScale(), cVector3f(2, 4, 1), 1e-3f);
  EXPECT_EQ(UndoSteps(), 1u);
}

TEST_F(ScaleManipulatorTest, TheCircleGrabbedAtItsCentreIsRefused) {
  // A type that scales uniformly only, so the circle alone is there to be grabbed; the mouse
  // ray runs through the centre: the start distance is 0 and no ratio exists.
  static_cast<iEdScnObjType*>(mpWorld->GetTypeByName(u"Lamp"))
      ->SetScaleManipulatorMode(iEdScnObjType::eScaleMode_UniformOnly);
  mpBox = MakeBox(u"Lamp1", u"Lamp");
  mpManipulator->SetTargetObject(mpBox);
  mOwner.mvMouse = cVector2f(400, 300);
  Frame();
  ASSERT_NE(mpManipulator->GetCurrentComponent(), nullptr);
  EXPECT_FALSE(mpManipulator->OnMouseDown(iScnObjManipulator::kButtonLeft));
  EXPECT_FALSE(mpManipulator->IsActive());
  mOwner.MouseOver(cVector3f(0.4f, 0, 0));
  Frame();
  EXPECT_FALSE(mpManipulator->OnMouseUp(iScnObjManipulator::kButtonLeft));
  EXPECT_EQ(mpBox->GetScale(), cVector3f(1, 1, 1));
  EXPECT_EQ(UndoSteps(), 0u);
}

TEST_F(ScaleManipulatorTest, AUniformOnlyTypeShowsOnlyTheCircleUntilAnotherTargetComes) {
  auto* pLampType = static_cast<iEdScnObjType*>(mpWorld->GetTypeByName(u"Lamp"));
  pLampType->SetScaleManipulatorMode(iEdScnObjType::eScaleMode_UniformOnly);
  cBox* pLamp = MakeBox(u"Lamp1", u"Lamp");
  const auto Visible = [this]() {
    std::vector<bool> v;
    for (iManipulatorComponent* p : mpManipulator->GetComponents()) v.push_back(p->IsVisible());
    return v;
  };
  mpManipulator->SetTargetObject(pLamp);
  EXPECT_EQ(Visible(), (std::vector<bool>{false, false, false, true}));
  // A hidden axis is not grabbed even with the mouse right over it.
  mOwner.MouseOver(cVector3f(0.8f * kSize, 0, 0));
  Frame();
  EXPECT_EQ(mpManipulator->GetCurrentComponent(), nullptr);
  mpManipulator->SetTargetObject(mpBox);
  EXPECT_EQ(Visible(), (std::vector<bool>{true, true, true, true}));
}

}  // namespace
}  // namespace vyke::test
