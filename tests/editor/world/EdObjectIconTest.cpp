/*
 * Checks the icons that stand in for editor objects, against a real engine world seen by a 90
 * degree camera. A small lamp kind of three classes supplies the objects: the type creates the
 * data, the data creates the lamp, and the lamp builds its icon. The fixture registers that type,
 * and the tests then place lamps on the camera's axis and read back the icon's renderable, its
 * screen size and its answers to ray and rectangle picks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "editor/world/EdIconObject.h"
#include "editor/world/EdObjectIcon.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Camera.h"
#include "engine/scene/RenderableEntity.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/editor/world/EngineScnWorldFixture.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {
namespace {

// A lamp shown only by its icon, as the light kinds are.
class cIconLamp : public iEdScnObject {
 public:
  explicit cIconLamp(iEdObjectData* apData) : iEdScnObject(apData) {}
  cObjectIcon* BuildIcon() override { return new cObjectIcon(this, "Light"); }
};

class cIconLampData : public iEdScnObjData {
 public:
  explicit cIconLampData(iEdObjectType* apType) : iEdScnObjData(apType) {}
  iEdObject* CreateTypeSpecificObject() override { return new cIconLamp(this); }
};

class cIconLampType : public iEdScnObjType {
 public:
  cIconLampType() : iEdScnObjType(u"IconLamp", "IconLamp") {}
  iEdObjectData* CreateTypeSpecificData() override { return new cIconLampData(this); }
  // The lamp brings nothing but an icon, so its type has to accept an object with no engine object
  // behind it.
  bool AllowNullEngineObject() const override { return true; }
};

constexpr int kScreen = 1000;

class EdObjectIconTest : public cEngineScnWorldFixture {
 protected:
  // The base SetUp runs first because the world and its root type are used right after it;
  // TearDown goes the other way round and ends with the base.
  void SetUp() override {
    cEngineScnWorldFixture::SetUp();
    mpType = new cIconLampType();
    mpWorld->GetRootType()->AddChildType(mpType);
    mpType->SetWorld(mpWorld);
    Reset();
    // Looking down -z with a field of view of 90 degrees: tan(fov / 2) is 1.
    mCamera.SetFOV(std::numbers::pi_v<float> / 2);
    mCamera.SetAspect(1);
    mCamera.SetNearClipPlane(0.1f);
    mCamera.SetFarClipPlane(500);
    mViewport.SetSize(cVector2l(kScreen, kScreen));
  }
  void TearDown() override {
    mpEditor->New();
    cEngineScnWorldFixture::TearDown();
  }

  // Gives null when creation fails, so callers assert on the result. The move is followed by
  // UpdateModifiedObjects() before the lamp is handed out; tests that move a lamp again and then
  // pick it repeat that call.
  cIconLamp* MakeLamp(const cVector3f& avPos) {
    iEdObject* pObject = MakeNamedObject(mpType, mpWorld->GetMainObjectContainer(), u"Lamp");
    if (pObject == nullptr) return nullptr;
    auto* pLamp = static_cast<cIconLamp*>(pObject);
    pLamp->SetTranslation(avPos);
    mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    return pLamp;
  }

  cCamera mCamera;
  // Takes the camera's address, so it stays declared after mCamera: members are built in this
  // order and destroyed in reverse.
  cEdViewport mViewport{&mCamera};
  cIconLampType* mpType = nullptr;
};

TEST_F(EdObjectIconTest, TheIconStandsInTheEngineWorldWithItsGeneratedImages) {
  cIconLamp* pLamp = MakeLamp(cVector3f(1, 2, -3));
  ASSERT_NE(pLamp, nullptr);
  cObjectIcon* pIcon = pLamp->GetIcon();
  ASSERT_NE(pIcon, nullptr);
  ASSERT_NE(pIcon->GetTexture(), nullptr);
  ASSERT_NE(pIcon->GetSelectedTexture(), nullptr);
  EXPECT_EQ(pIcon->GetTexture()->GetWidth(), 32);

  cDummyRenderable* pDummy = pIcon->GetDummyRenderable();
  ASSERT_NE(pDummy, nullptr);
  EXPECT_EQ(pDummy->GetName(), "Dummy_Lamp");
  EXPECT_EQ(pDummy->GetUserObject(), pLamp);
  EXPECT_EQ(pDummy->GetWorldPosition(), cVector3f(1, 2, -3));
  // A renamed object keeps the renderable's old name until its icon is rebuilt.
  pLamp->SetName(u"Renamed");
  EXPECT_EQ(pDummy->GetName(), "Dummy_Lamp");
  // Rebuilding replaces the icon, so it is fetched again below instead of through pIcon or pDummy.
  // The count of one shows that the old renderable is gone.
  ASSERT_TRUE(pLamp->CreateIcon());
  EXPECT_EQ(pLamp->GetIcon()->GetDummyRenderable()->GetName(), "Dummy_Renamed");
  EXPECT_EQ(Engine()->GetDummyRenderables().size(), 1u);

  // The pick walk over the engine's containers finds the object through its icon.
  pLamp->SetTranslation(cVector3f(0, 0, -5));
  mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  cEdViewport::NextPickRound();
  mpWorld->CollectPickCandidates(&mViewport);
  EXPECT_EQ(mViewport.GetPickCandidates(), std::vector<iEdScnObject*>{pLamp});
}

TEST_F(EdObjectIconTest, AnIconKeepsItsScreenSizeAtAnyDistance) {
  // The pick box is 0.06 wide one unit in front of the camera: 0.06 / (2 tan(fov / 2)) of the
  // screen, wherever the icon stands.
  const float fExpected = 0.06f / 2 * kScreen;
  for (float fDistance : {2.0f, 20.0f, 200.0f}) {
    SCOPED_TRACE(fDistance);
    cIconLamp* pLamp = MakeLamp(cVector3f(0, 0, -fDistance));
    ASSERT_NE(pLamp, nullptr);
    cBoundingVolume* pVolume = pLamp->GetIcon()->GetPickingVolume(&mViewport, cVector3f(0.06f, 0.06f, 0.06f));
    cRect2l rect;
    ASSERT_TRUE(cMath::GetClipRectFromBV(rect, *pVolume, *mCamera.GetFrustum(), mViewport.GetSize(), 0));
    // The box's near face is a little nearer than its centre.
    const float fNearScale = fDistance / (fDistance - pVolume->GetSize().z / 2);
    // With a depth of 0.06 times the distance, the near face lies at 0.97 of it. At 20 the box is
    // 1.2 deep, the scale is 20 / 19.4 = 1.031, and 30 pixels become about 30.9.
    EXPECT_NEAR(rect.w, fExpected * fNearScale, 2);
    EXPECT_NEAR(rect.h, fExpected * fNearScale, 2);

    // A ray at 0.02 of the distance to the side hits (the box reaches 0.03), at 0.04 misses.
    cVector3f vPos;
    float fT = -1;
    // The ray runs to twice the lamp's distance, so the centre lies at t = 0.5 and the near face
    // at 0.97 / 2 = 0.485.
    mViewport.SetMouseRay(cVector3f(0, 0, 0), cVector3f(0.02f, 0, -1) * 2 * fDistance);
    EXPECT_TRUE(pLamp->CheckRayIntersect(&mViewport, &vPos, nullptr, &fT));
    EXPECT_NEAR(fT, (fDistance - pVolume->GetSize().z / 2) / (2 * fDistance), 1e-3f);
    mViewport.SetMouseRay(cVector3f(0, 0, 0), cVector3f(0.04f, 0, -1) * 2 * fDistance);
    EXPECT_FALSE(pLamp->CheckRayIntersect(&mViewport, &vPos, nullptr, &fT));
    // What the viewports draw: 0.1 one unit in front of the camera, scaled the same way.
    pLamp->GetIcon()->PreDraw(&mViewport);
    EXPECT_NEAR(pLamp->GetIcon()->GetViewPosition().z, -fDistance, 1e-3f);
    EXPECT_NEAR(pLamp->GetIcon()->GetViewSize().x, 0.1f * fDistance, 1e-3f);
    // The next pass makes its lamp under the same name, so this one goes first.
    mpWorld->GetMainObjectContainer()->DestroyObject(pLamp, true, false);
  }
}

TEST_F(EdObjectIconTest, ARectangleNeverPicksAnIconBehindTheCamera) {
  const cRect2l wholeScreen(0, 0, kScreen, kScreen);
  cIconLamp* pLamp = MakeLamp(cVector3f(0, 0, -5));
  ASSERT_NE(pLamp, nullptr);
  EXPECT_TRUE(pLamp->CheckBoxIntersect(&mViewport, wholeScreen));
  // The lamp projects to the middle of the screen, near pixel 500, well outside this corner.
  EXPECT_FALSE(pLamp->CheckBoxIntersect(&mViewport, cRect2l(0, 0, 100, 100)));

  pLamp->SetTranslation(cVector3f(0, 0, 5));
  mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  // Dividing by a negative depth would also project this point to the screen's centre, so only a
  // check of the depth can turn it down.
  EXPECT_FALSE(pLamp->CheckBoxIntersect(&mViewport, wholeScreen));

  // Hidden icons stay pickable.
  pLamp->SetTranslation(cVector3f(0, 0, -5));
  mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  // The switch is static and outlives the test, hence the reset at the end.
  cObjectIcon::SetIconsVisible(false);
  EXPECT_TRUE(pLamp->CheckBoxIntersect(&mViewport, wholeScreen));
  cObjectIcon::SetIconsVisible(true);
}

TEST_F(EdObjectIconTest, AnIconWrapperPicksAndShowsItsIcon) {
  cIconLamp* pLamp = MakeLamp(cVector3f(0, 0, -5));
  ASSERT_NE(pLamp, nullptr);
  class cWrapper : public iIconObject {
   public:
    explicit cWrapper(iEdScnObject* apObject) : iIconObject(apObject, "Sound") {}
  } wrapper(pLamp);
  ASSERT_NE(wrapper.GetIcon()->GetTexture(), nullptr);
  EXPECT_TRUE(wrapper.Create("x"));
  mViewport.SetMouseRay(cVector3f(0, 0, 0), cVector3f(0, 0, -10));
  cVector3f vPos;
  float fT = -1;
  EXPECT_TRUE(wrapper.CheckRayIntersect(&mViewport, &vPos, nullptr, &fT));
  mpType->SetVisible(false);
  // Carries the type's visibility over to the wrapper's icon and on to the icon's renderable.
  wrapper.UpdateVisibility();
  EXPECT_FALSE(wrapper.GetIcon()->IsVisible());
  EXPECT_FALSE(wrapper.GetIcon()->GetDummyRenderable()->IsVisible());
  mpType->SetVisible(true);
  wrapper.UpdateVisibility();
  EXPECT_TRUE(wrapper.GetIcon()->IsVisible());
}

}  // namespace
}  // namespace vyke::test
