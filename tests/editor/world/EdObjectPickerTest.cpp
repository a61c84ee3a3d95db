// The object picker over real engine meshes: without a list of its own it tests what the world
// shows in the viewport camera's frustum, nearest first.

#include <gtest/gtest.h>

#include <vector>

#include "editor/framework/EdLayoutViewport.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObjectPicker.h"
#include "editor/world/EdViewport.h"
#include "engine/scene/Camera.h"
#include "tests/editor/world/StaticObjectFixture.h"

namespace vyke::test {
namespace {

// A viewport the editor can focus.
class cFocusableViewport : public cEdViewport, public iEdLayoutViewport {
 public:
  explicit cFocusableViewport(cCamera* apCamera) : cEdViewport(apCamera) {}
  iEdViewport* GetMessageViewport() override { return nullptr; }
  void SetFocused(bool) override {}
  void SetInputFocus(bool) override {}
  void UpdateCameraInput(cEdInputHandler*) override {}
  iEdWindow* GetLayoutWindow() override { return nullptr; }
  void SetEnlarged(bool) override {}
  bool HasEnlargedSize() const override { return false; }
  bool SaveToElement(cXmlElement*, cXmlElement**) override { return false; }
  bool LoadFromElement(cXmlElement*) override { return false; }
};

class EdObjectPickerTest : public cStaticObjectFixture {
 protected:
  // Members outlive the editor, which keeps the last focused viewport.
  cCamera mCamera;
  cFocusableViewport mViewport{&mCamera};
};

TEST_F(EdObjectPickerTest, WithoutCandidatesTheObjectsInViewArePickedNearestFirst) {
  cEdObjStaticObject* pNear = MakeCube("Near", 1, cVector3f(0, 0, 0));
  cEdObjStaticObject* pFar = MakeCube("Far", 2, cVector3f(0, 0, -3));
  ASSERT_NE(pNear, nullptr);
  ASSERT_NE(pFar, nullptr);
  mCamera.SetPosition(cVector3f(0.5f, 0.5f, 10));
  mCamera.SetAspect(1);
  mCamera.SetNearClipPlane(0.1f);
  mCamera.SetFarClipPlane(100);
  // Straight down the view axis: the front faces at z 1 and -2.
  mViewport.SetMouseRay(cVector3f(0.5f, 0.5f, 10), cVector3f(0.5f, 0.5f, -90));
  cUIPickMethodRay ray;
  cUIPickFilter filter("Selection filter");
  filter.SetAllPass(true);
  cEdObjectPicker picker(mpWorld);
  picker.SetViewport(&mViewport);
  picker.SetPickMethod(&ray);
  picker.SetFilter(&filter);

  // Per case: where the near cube stands, whether it is excluded, whether the filter passes
  // all, and the objects picked with their distances from the ray start.
  struct {
    const char* mpWhat;
    cVector3f mvNearPos;
    bool mbExcluded;
    bool mbAllPass;
    std::vector<iEdScnObject*> mvPicked;
    std::vector<float> mvDistances;
  } vCases[] = {
      {"both in view", cVector3f(0, 0, 0), false, true, {pNear, pFar}, {9, 12}},
      {"near one behind the camera", cVector3f(0, 0, 20), false, true, {pFar}, {12}},
      {"near one excluded", cVector3f(0, 0, 0), true, true, {pFar}, {12}},
      {"a filter passing nothing", cVector3f(0, 0, 0), false, false, {}, {}},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mpWhat);
    pNear->SetTranslation(c.mvNearPos);
    mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    picker.ClearExcludedObjects();
    if (c.mbExcluded) picker.AddExcludedObject(pNear);
    filter.SetAllPass(c.mbAllPass);
    picker.SetStale();
    picker.Update();
    std::vector<iEdScnObject*> vPicked;
    std::vector<float> vDistances;
    for (int i = 0; i < picker.GetResultNum(); ++i) {
      vPicked.push_back(picker.GetResult(i)->mpObject);
      vDistances.push_back(picker.GetResult(i)->mfDistance);
    }
    EXPECT_EQ(vPicked, c.mvPicked);
    ASSERT_EQ(vDistances.size(), c.mvDistances.size());
    for (size_t i = 0; i < vDistances.size(); ++i) EXPECT_NEAR(vDistances[i], c.mvDistances[i], 1e-4f);
  }

  // Without a viewport of its own the picker picks in the editor's focused one.
  filter.SetAllPass(true);
  picker.SetViewport(nullptr);
  picker.SetStale();
  picker.Update();
  EXPECT_EQ(picker.GetResultNum(), 0);
  mpEditor->SetFocusedViewport(&mViewport);
  picker.SetStale();
  picker.Update();
  EXPECT_EQ(picker.GetFirstObject(), pNear);
}

}  // namespace
}  // namespace vyke::test
