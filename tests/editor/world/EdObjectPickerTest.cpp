// The object picker over real engine meshes: without a list of its own it tests what the world
// shows in the viewport camera's frustum, nearest first.

#include <gtest/gtest.h>

#include <vector>

#include "editor/framework/EdLayoutViewport.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdObjectPicker.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/scene/Camera.h"
#include "engine/system/Math.h"
#include "tests/editor/world/StaticObjectFixture.h"
#include "tests/support/RecordingLowLevelGraphics.h"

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

// Keeps the spheres and lines it is asked to draw.
class cSphereDevice : public cRecordingLowLevelGraphics {
 public:
  struct tSphere {
    cVector3f mvCenter;
    float mfRadius;
    cColor mColor;
    int mlSegments;
  };
  void DrawSphere(const cVector3f& avCenter, float afRadius, const cColor& aColor, int alSegments) override {
    mvSpheres.push_back({avCenter, afRadius, aColor, alSegments});
  }
  std::vector<tSphere> mvSpheres;
};

class cSphereRenderer : public iRenderer {
 public:
  explicit cSphereRenderer(iLowLevelGraphics* apDevice) : iRenderer("spheres", nullptr, nullptr, nullptr) {
    SetupRenderFunctions(apDevice);
  }
};

// The debug drawing marks each hit with a green sphere of radius 2, and the last hit's triangle
// with green lines when it has one.
TEST_F(EdObjectPickerTest, TheDebugDrawingMarksEveryHitWithAGreenSphere) {
  MakeCube("Near", 1, cVector3f(0, 0, 0));
  MakeCube("Far", 2, cVector3f(0, 0, -3));
  mCamera.SetPosition(cVector3f(0.5f, 0.5f, 10));
  mCamera.SetAspect(1);
  mCamera.SetNearClipPlane(0.1f);
  mCamera.SetFarClipPlane(100);
  mViewport.SetMouseRay(cVector3f(0.5f, 0.5f, 10), cVector3f(0.5f, 0.5f, -90));
  cUIPickMethodRay ray;
  cUIPickFilter filter("Selection filter");
  filter.SetAllPass(true);
  cEdObjectPicker picker(mpWorld);
  picker.SetViewport(&mViewport);
  picker.SetPickMethod(&ray);
  picker.SetFilter(&filter);
  mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  picker.Update();
  ASSERT_EQ(picker.GetResultNum(), 2);

  cSphereDevice device;
  cSphereRenderer renderer(&device);
  cRendererCallbackFunctions functions(&renderer);
  picker.DrawDebug(&functions);
  const cColor green(0, 1, 0, 1);
  // The front faces of the cubes, at z 1 and -2, nearest first.
  const cVector3f vHits[] = {cVector3f(0.5f, 0.5f, 1), cVector3f(0.5f, 0.5f, -2)};
  ASSERT_EQ(device.mvSpheres.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(cMath::Vector3Dist(device.mvSpheres[i].mvCenter, vHits[i]), 0, 1e-4f) << i;
    EXPECT_FLOAT_EQ(device.mvSpheres[i].mfRadius, 2.0f);
    EXPECT_EQ(device.mvSpheres[i].mColor, green);
    EXPECT_EQ(device.mvSpheres[i].mlSegments, 32);
  }
  // The far cube's hit triangle lies in its front face.
  const std::vector<cVector3f>& vTriangle = picker.GetResult(1)->mvTriangle;
  ASSERT_EQ(vTriangle.size(), 3u);
  ASSERT_EQ(device.mvLines.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(vTriangle[i].z, -2, 1e-4f);
    EXPECT_EQ(device.mvLines[i].mvBegin, vTriangle[i]);
    EXPECT_EQ(device.mvLines[i].mvEnd, vTriangle[(i + 1) % 3]);
    EXPECT_EQ(device.mvLines[i].mColor, green);
  }

  // With nothing picked nothing is drawn.
  filter.SetAllPass(false);
  picker.SetStale();
  picker.Update();
  device.mvSpheres.clear();
  device.mvLines.clear();
  picker.DrawDebug(&functions);
  EXPECT_TRUE(device.mvSpheres.empty());
  EXPECT_TRUE(device.mvLines.empty());
}

}  // namespace
}  // namespace vyke::test
