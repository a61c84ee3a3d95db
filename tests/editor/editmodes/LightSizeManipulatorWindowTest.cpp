// The radius handle of point lights dragged through the editor's window: the first selected
// light's radius follows the mouse in the front view's world units, stops at 0.001, and the
// drag is one undoable step back to the radius it started from. The size handle's circle rings
// the light's centre on screen in every view.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/editmodes/EdGrid.h"
#include "editor/editmodes/EdManipulatorMaker.h"
#include "editor/editmodes/ScnObjManipulator.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/world/EdManipulator.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjLightBox.h"
#include "editor/world/EdObjLightMask.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectIcon.h"
#include "editor/world/EdSelection.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Light.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/system/String.h"
#include "tests/editor/editmodes/SelectModeStart.h"
#include "tests/editor/editmodes/ViewportFixture.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {
namespace {

class LightSizeManipulatorWindowTest : public cViewportFixture {
 protected:
  void SetUp() override {
    cViewportFixture::SetUp();
    if (HasFatalFailure()) return;
    cEdManipulatorMaker::Install(mpEngine->GetResources()->GetMeshManager());
    mbSnap = cEdGrid::GetSnapEnabled();
    cEdGrid::SetSnapEnabled(false);
    mpEditor->mpScnWorld->AddType(new cTypeLight());
    mpEditor->mpScnWorld->AddType(new cTypeLightMask());
    mpMode = StartSelectMode(mpEditor, [this] { Frame({}); });
  }
  void TearDown() override {
    cObjectIcon::SetIconsVisible(true);
    cEdGrid::SetSnapEnabled(mbSnap);
    cEdManipulatorMaker::Uninstall();
    cViewportFixture::TearDown();
  }

  template <class T>
  T* Make(const tWString& asType, const cVector3f& avPos) {
    iEdObjectType* pType = mpEditor->mpScnWorld->GetTypeByName(asType);
    if (pType == nullptr) return nullptr;
    iEdObjectData* pData = pType->CreateData();
    pData->SetFloat(cTypeLight::eFloatProp_Radius, 1);
    pData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, avPos);
    return dynamic_cast<T*>(CreateFinishedObject(pData, mpEditor->mpScnWorld->GetMainObjectContainer()));
  }
  void Select(const tEdScnObjList& avObjects) {
    mpEditor->AddAction(mpMode->GetSelection()->CreateSelectObjectsAction(avObjects));
    Frame({});
  }
  iEdManipulator* FindManipulator(int alKind) const {
    for (int i = 0; i < mpMode->GetManipulatorNum(); ++i)
      if (mpMode->GetManipulator(i)->GetKind() == alKind) return mpMode->GetManipulator(i);
    return nullptr;
  }
  std::vector<int> Kinds() const {
    std::vector<int> vKinds;
    for (int i = 0; i < mpMode->GetManipulatorNum(); ++i) vKinds.push_back(mpMode->GetManipulator(i)->GetKind());
    return vKinds;
  }
  float ViewWidth() const { return mpFront->GetEngineCamera()->GetOrthoViewSize().x; }
  float UnitsPerPixel() const { return ViewWidth() / mpFront->GetGuiSize().x; }
  size_t Steps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }

  // The window pixel of a point given in a view's camera space, through the camera's projection.
  static cVector2l ViewSpacePixel(cTestMainViewport* apViewport, const cVector3f& avView) {
    cCamera* pCamera = apViewport->GetEngineCamera();
    const cMatrixf& mtxProj = pCamera->GetProjectionMatrix();
    float vClip[4];
    for (int r = 0; r < 4; ++r)
      vClip[r] = mtxProj.m[r][0] * avView.x + mtxProj.m[r][1] * avView.y + mtxProj.m[r][2] * avView.z + mtxProj.m[r][3];
    const cVector3f vOrigin = apViewport->GetImage()->GetGlobalPosition();
    const cVector2f vSize = apViewport->GetGuiSize();
    return cVector2l(static_cast<int>(std::lround(vOrigin.x + (vClip[0] / vClip[3] + 1) * 0.5f * vSize.x)),
                     static_cast<int>(std::lround(vOrigin.y + (1 - vClip[1] / vClip[3]) * 0.5f * vSize.y)));
  }
  // Whether a white pixel lies within two pixels of a point.
  bool WhiteNear(const cVector2l& avAt) const {
    for (int y = avAt.y - 2; y <= avAt.y + 2; ++y)
      for (int x = avAt.x - 2; x <= avAt.x + 2; ++x)
        if (x >= 0 && y >= 0 && x < mvWindow.x && y < mvWindow.y && Near(Pixel(x, y), cColor(1, 1, 1, 1), 0.1f))
          return true;
    return false;
  }

  bool mbSnap = true;
  cEdEditModeSelect* mpMode = nullptr;
};

TEST_F(LightSizeManipulatorWindowTest, TheRadiusHandleDragsTheFirstSelectedLightOnly) {
  struct {
    const char* mpName;
    const char16_t* msType;
    float mfStart;
    int mlDx;
    bool mbSnap;
  } vCases[] = {{"point light outwards", u"Light.Point", 1, 60, false},
                {"point light past zero", u"Light.Point", 1, -150, false},
                {"spot light outwards", u"Light.Spot", 1.5f, 60, false},
                {"point light outwards on the snap", u"Light.Point", 1, 70, true}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mpName);
    cEdGrid::SetSnapEnabled(c.mbSnap);
    const cVector3f vPos(-1.1f, 0, 0);
    auto* pFirst = Make<iEdObjLight>(c.msType, vPos);
    auto* pSecond = Make<iEdObjLight>(c.msType, cVector3f(2, 1, 0));
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    pFirst->SetRadius(c.mfStart);
    Select({pFirst, pSecond});
    // Lights are moved and turned, never scaled: the radius handle comes instead.
    ASSERT_EQ(Kinds(), (std::vector<int>{iEdManipulator::eKind_Translate, iEdManipulator::eKind_Rotate,
                                         iEdManipulator::eKind_LightRadius}));
    EXPECT_EQ(mpMode->GetManipulator(2)->GetName(), "LightRadius");
    auto* pRadius = dynamic_cast<iScnObjManipulator*>(mpMode->GetManipulator(2));
    ASSERT_NE(pRadius, nullptr);
    EXPECT_EQ(pRadius->GetComponents().size(), 1u) << "one axis only";
    mpMode->SetCurrentManipulator(mpMode->GetManipulator(2));
    // The one handle lies along x from the selection's centre, a quarter of the view long.
    const cVector3f vCentre = mpMode->GetSelection()->GetTranslation();
    const cVector2l vGrab = FrontPixel(vCentre + cVector3f(0.125f * ViewWidth(), 0, 0));
    MoveTo(vGrab.x, vGrab.y);
    MoveTo(vGrab.x, vGrab.y);
    const size_t lSteps = Steps();
    Frame({MouseButton(true, SDL_BUTTON_LEFT)});
    for (int i = 1; i <= 10; ++i) Frame({MouseMotion(vGrab.x + c.mlDx * i / 10, vGrab.y)});
    // The radius the mouse reached, on the scale's snap of a quarter when snapping is on.
    float fReached = c.mfStart + c.mlDx * UnitsPerPixel();
    if (c.mbSnap) {
      const float fSteps = fReached / 0.25f;
      ASSERT_GT(std::fabs(fSteps - std::floor(fSteps) - 0.5f), 0.05f) << "too close to a half step to tell";
      fReached = std::floor(fSteps + 0.5f) * 0.25f;
      ASSERT_NE(fReached, c.mfStart);
    }
    const float fExpected = std::max(fReached, 0.001f);
    // While the button is still down the light and its engine light already have the reached radius.
    EXPECT_NEAR(pFirst->GetRadius(), fExpected, 1e-3f);
    ASSERT_NE(pFirst->GetEngineLight(), nullptr);
    EXPECT_NEAR(pFirst->GetEngineLight()->GetRadius(), fExpected, 1e-3f);
    EXPECT_EQ(Steps(), lSteps) << "no step before the button is let go";
    // The change is the radius's, against the start: a light's scale never moves.
    EXPECT_TRUE(pRadius->HasTransformChanged());
    Frame({MouseButton(false, SDL_BUTTON_LEFT)});
    Frame({});

    EXPECT_NEAR(pFirst->GetRadius(), fExpected, 1e-3f);
    EXPECT_FLOAT_EQ(pSecond->GetRadius(), 1);
    EXPECT_EQ(Steps(), lSteps + 1) << "one step per drag";
    mpEditor->GetActionHandler()->Undo();
    Frame({});
    EXPECT_FLOAT_EQ(pFirst->GetRadius(), c.mfStart) << "back to the radius the drag began with";
    EXPECT_FLOAT_EQ(pFirst->GetEngineLight()->GetRadius(), c.mfStart);
    EXPECT_FALSE(pRadius->HasTransformChanged()) << "back at the start radius";
    // The step sets the reached radius again when it is redone.
    mpEditor->GetActionHandler()->Redo();
    Frame({});
    EXPECT_NEAR(pFirst->GetRadius(), fExpected, 1e-3f);
    EXPECT_NEAR(pFirst->GetEngineLight()->GetRadius(), fExpected, 1e-3f);
    Select({});
    cEdGrid::SetSnapEnabled(false);
  }
}

TEST_F(LightSizeManipulatorWindowTest, BoxLightsAndLightMasksAreMovedAndSizedOnly) {
  struct {
    const char16_t* msType;
    int mlKind;
    const char* msName;
  } vCases[] = {{u"Light.Box", iEdManipulator::eKind_LightBoxSize, "LightSize"},
                {u"LightMask.Box", iEdManipulator::eKind_LightMaskBoxSize, "LightMaskBoxSize"}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(cString::To8Char(c.msType));
    auto* pBox = Make<iEdScnObject>(c.msType, cVector3f(0, 0, 0));
    ASSERT_NE(pBox, nullptr);
    Select({pBox});
    EXPECT_EQ(Kinds(), (std::vector<int>{iEdManipulator::eKind_Translate, c.mlKind}));
    ASSERT_NE(FindManipulator(c.mlKind), nullptr);
    EXPECT_EQ(FindManipulator(c.mlKind)->GetName(), c.msName);
    // The scale handle's own components: three axes and the uniform scaler.
    auto* pSize = dynamic_cast<iScnObjManipulator*>(FindManipulator(c.mlKind));
    ASSERT_NE(pSize, nullptr);
    EXPECT_EQ(pSize->GetComponents().size(), 4u);
    Select({});
  }
}

TEST_F(LightSizeManipulatorWindowTest, TheBoxSizeXHandleDragsTheBoxOfBoxLightsAndLightMasks) {
  struct {
    const char16_t* msType;
    int mlKind;
  } vCases[] = {{u"Light.Box", iEdManipulator::eKind_LightBoxSize},
                {u"LightMask.Box", iEdManipulator::eKind_LightMaskBoxSize}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(cString::To8Char(c.msType));
    iEdObjectType* pType = mpEditor->mpScnWorld->GetTypeByName(c.msType);
    ASSERT_NE(pType, nullptr);
    auto MakeAt = [&](const cVector3f& avPos) {
      iEdObjectData* pData = pType->CreateData();
      pData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, avPos);
      return dynamic_cast<iEdScnObject*>(CreateFinishedObject(pData, mpEditor->mpScnWorld->GetMainObjectContainer()));
    };
    iEdScnObject* pObject = MakeAt(cVector3f(-0.5f, 0, 0));
    iEdScnObject* pSecond = MakeAt(cVector3f(2, 1, 0));
    ASSERT_NE(pObject, nullptr);
    ASSERT_NE(pSecond, nullptr);
    auto SizeOf = [](iEdScnObject* apObject) {
      if (auto* pLight = dynamic_cast<cEdObjBoxLight*>(apObject)) return pLight->GetBoxSize();
      return static_cast<cEdObjLightMaskBox*>(apObject)->GetBoxSize();
    };
    // The size the engine's light or mask has.
    auto EngineSize = [&] {
      if (auto* pLight = dynamic_cast<cEdObjBoxLight*>(pObject))
        return pLight->GetEngineBoxLight() ? pLight->GetEngineBoxLight()->GetSize() : cVector3f(-1, -1, -1);
      cLightMaskBox* pMask = static_cast<cEdObjLightMaskBox*>(pObject)->GetEngineMask();
      return pMask ? pMask->GetBoxSize() : cVector3f(-1, -1, -1);
    };
    auto Size = [&] { return SizeOf(pObject); };
    ASSERT_EQ(Size(), cVector3f(1, 1, 1));
    // Per axis: its direction, and the mouse's drag in pixels along it on the front view (y up).
    struct {
      const char* mpAxis;
      cVector3f mvDir;
      int mlDx, mlDy;
    } vAxes[] = {{"x", cVector3f(1, 0, 0), 60, 0},
                 {"y", cVector3f(0, 1, 0), 0, -60},
                 {"x past zero", cVector3f(1, 0, 0), -150, 0}};
    for (const auto& axis : vAxes) {
      SCOPED_TRACE(axis.mpAxis);
      // Both selected: the handle sits at the selection's centre and sizes the first only.
      Select({pObject, pSecond});
      iEdManipulator* pManipulator = FindManipulator(c.mlKind);
      ASSERT_NE(pManipulator, nullptr);
      mpMode->SetCurrentManipulator(pManipulator);
      // Each handle lies along its axis from the object's centre, a quarter of the view long.
      const cVector3f vCentre = mpMode->GetSelection()->GetTranslation();
      const cVector2l vGrab = FrontPixel(vCentre + axis.mvDir * (0.125f * ViewWidth()));
      MoveTo(vGrab.x, vGrab.y);
      MoveTo(vGrab.x, vGrab.y);
      const size_t lSteps = Steps();
      // Only the grabbed axis's side changes, by the drag in world units, and never below 0.001.
      const float fDrag = (axis.mlDx - axis.mlDy) * UnitsPerPixel();
      if (fDrag < 0) {
        ASSERT_LT(1 + fDrag, 0.f) << "the drag passes zero";
      }
      cVector3f vExpected(1, 1, 1);
      for (int k = 0; k < 3; ++k)
        if (axis.mvDir[k] != 0) vExpected[k] = std::max(1 + fDrag, 0.001f);
      auto ExpectNear = [](const cVector3f& avGot, const cVector3f& avWant) {
        EXPECT_NEAR(avGot.x, avWant.x, 1e-3f);
        EXPECT_NEAR(avGot.y, avWant.y, 1e-3f);
        EXPECT_NEAR(avGot.z, avWant.z, 1e-3f);
      };
      Frame({MouseButton(true, SDL_BUTTON_LEFT)});
      for (int i = 1; i <= 10; ++i) Frame({MouseMotion(vGrab.x + axis.mlDx * i / 10, vGrab.y + axis.mlDy * i / 10)});
      // While the button is still down the object and its engine light or mask have the reached size.
      ExpectNear(Size(), vExpected);
      ExpectNear(EngineSize(), vExpected);
      EXPECT_EQ(Steps(), lSteps) << "no step before the button is let go";
      // The change is the box size's, against the start: the object's scale never moves.
      auto* pSizeManipulator = dynamic_cast<iScnObjManipulator*>(pManipulator);
      ASSERT_NE(pSizeManipulator, nullptr);
      EXPECT_TRUE(pSizeManipulator->HasTransformChanged());
      Frame({MouseButton(false, SDL_BUTTON_LEFT)});
      Frame({});

      ExpectNear(Size(), vExpected);
      EXPECT_EQ(SizeOf(pSecond), cVector3f(1, 1, 1)) << "the second selected keeps its size";
      EXPECT_EQ(Steps(), lSteps + 1) << "one step per drag";
      mpEditor->GetActionHandler()->Undo();
      Frame({});
      EXPECT_EQ(Size(), cVector3f(1, 1, 1));
      EXPECT_EQ(EngineSize(), cVector3f(1, 1, 1));
      EXPECT_FALSE(pSizeManipulator->HasTransformChanged()) << "back at the start size";
      // The step sets the reached size again when it is redone, on the object and the engine's.
      mpEditor->GetActionHandler()->Redo();
      Frame({});
      ExpectNear(Size(), vExpected);
      ExpectNear(EngineSize(), vExpected);
      mpEditor->GetActionHandler()->Undo();
      Frame({});
      Select({});
    }
  }
}

// The size handle's circle, grabbed in the perspective view, scales the whole box: its drag plane
// faces the mouse ray's start from 5 units before it, towards the object, and the box grows by how
// much farther from that plane's centre the mouse ray meets the plane than where the drag began.
// Worked out from the view's own mouse rays, on all three axes, live in the engine and as one
// undoable step.
TEST_F(LightSizeManipulatorWindowTest, TheSizeCircleScalesAllThreeSidesOfTheBox) {
  struct {
    const char16_t* msType;
    int mlKind;
  } vCases[] = {{u"Light.Box", iEdManipulator::eKind_LightBoxSize},
                {u"LightMask.Box", iEdManipulator::eKind_LightMaskBoxSize}};
  cCamera* pCamera = mpPerspective->GetEngineCamera();
  // On the view axis, 8 ahead of the eye.
  const cVector3f vAhead = pCamera->GetPosition() + pCamera->GetForward() * 8.0f;
  for (const auto& c : vCases) {
    SCOPED_TRACE(cString::To8Char(c.msType));
    auto* pObject = Make<iEdScnObject>(c.msType, vAhead);
    ASSERT_NE(pObject, nullptr);
    auto Size = [&] {
      if (auto* pLight = dynamic_cast<cEdObjBoxLight*>(pObject)) return pLight->GetBoxSize();
      return static_cast<cEdObjLightMaskBox*>(pObject)->GetBoxSize();
    };
    auto EngineSize = [&] {
      if (auto* pLight = dynamic_cast<cEdObjBoxLight*>(pObject))
        return pLight->GetEngineBoxLight() ? pLight->GetEngineBoxLight()->GetSize() : cVector3f(-1, -1, -1);
      cLightMaskBox* pMask = static_cast<cEdObjLightMaskBox*>(pObject)->GetEngineMask();
      return pMask ? pMask->GetBoxSize() : cVector3f(-1, -1, -1);
    };
    ASSERT_EQ(Size(), cVector3f(1, 1, 1));
    Select({pObject});
    iEdManipulator* pManipulator = FindManipulator(c.mlKind);
    ASSERT_NE(pManipulator, nullptr);
    mpMode->SetCurrentManipulator(pManipulator);
    // Off the object's centre along a diagonal, inside the circle, then twice as far out.
    const float fDiagonal = std::sqrt(0.5f);
    const cVector2l vGrab = ViewSpacePixel(mpPerspective, cVector3f(0.15f * fDiagonal, 0.15f * fDiagonal, -5));
    const cVector2l vEnd = ViewSpacePixel(mpPerspective, cVector3f(0.3f * fDiagonal, 0.3f * fDiagonal, -5));
    MoveTo(vGrab.x, vGrab.y);
    MoveTo(vGrab.x, vGrab.y);
    const cVector3f vStart = mpPerspective->GetMouseRayStart();
    const cVector3f vNormal = cMath::Vector3Normalize(vStart - pObject->GetTranslation());
    const cVector3f vPlaneCentre = vStart - vNormal * 5.0f;
    // Where a ray meets the plane, as its distance from the plane's centre.
    auto OffCentre = [&](const cVector3f& avFrom, const cVector3f& avTo) {
      const cVector3f vDir = avTo - avFrom;
      const float fT = cMath::Vector3Dot(vPlaneCentre - avFrom, vNormal) / cMath::Vector3Dot(vDir, vNormal);
      return (avFrom + vDir * fT - vPlaneCentre).Length();
    };
    const float fGrabbed = OffCentre(vStart, mpPerspective->GetMouseRayEnd());
    ASSERT_GT(fGrabbed, 0.05f);
    const size_t lSteps = Steps();
    Frame({MouseButton(true, SDL_BUTTON_LEFT)});
    for (int i = 1; i <= 10; ++i)
      Frame({MouseMotion(vGrab.x + (vEnd.x - vGrab.x) * i / 10, vGrab.y + (vEnd.y - vGrab.y) * i / 10)});
    const float fExpected = OffCentre(mpPerspective->GetMouseRayStart(), mpPerspective->GetMouseRayEnd()) / fGrabbed;
    ASSERT_GT(fExpected, 1.5f);
    // The view's rays and the handle's may start a hair apart on the near plane: a hundredth's room.
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(Size()[k], fExpected, 0.01f) << k;
      EXPECT_FLOAT_EQ(EngineSize()[k], Size()[k]) << k;
    }
    EXPECT_EQ(Steps(), lSteps) << "no step before the button is let go";
    Frame({MouseButton(false, SDL_BUTTON_LEFT)});
    Frame({});
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(Size()[k], fExpected, 0.01f) << k;
    EXPECT_EQ(Steps(), lSteps + 1) << "one step per drag";
    mpEditor->GetActionHandler()->Undo();
    Frame({});
    EXPECT_EQ(Size(), cVector3f(1, 1, 1));
    EXPECT_EQ(EngineSize(), cVector3f(1, 1, 1));
    Select({});
  }
}

// The size handle's circle faces the viewer around the light's centre, with a radius of a quarter
// of the handle's on-screen size: 0.25 x 0.75 x the view width in the orthographic front view,
// 0.25 x the depth in the perspective view. It is white while the mouse is elsewhere; the light
// and its box are blue, the grid, axes and icons are off.
TEST_F(LightSizeManipulatorWindowTest, TheSizeCircleRingsTheLightsCentreInEveryView) {
  iEdObjectType* pType = mpEditor->mpScnWorld->GetTypeByName(u"Light.Box");
  ASSERT_NE(pType, nullptr);
  iEdObjectData* pData = pType->CreateData();
  pData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, cVector3f(0.5f, -0.25f, 0.3f));
  pData->SetColor(cTypeLight::eColorProp_Diffuse, cColor(0, 0, 1, 1));
  auto* pLight = dynamic_cast<cEdObjBoxLight*>(CreateFinishedObject(pData, mpEditor->mpScnWorld->GetMainObjectContainer()));
  ASSERT_NE(pLight, nullptr);
  cObjectIcon::SetIconsVisible(false);
  for (cTestMainViewport* pViewport : {mpFront, mpPerspective}) {
    pViewport->SetShowGrid(false);
    pViewport->SetShowAxes(false);
  }
  Select({pLight});
  iEdManipulator* pManipulator = FindManipulator(iEdManipulator::eKind_LightBoxSize);
  ASSERT_NE(pManipulator, nullptr);
  mpMode->SetCurrentManipulator(pManipulator);
  Frame({});
  for (cTestMainViewport* pViewport : {mpFront, mpPerspective}) pViewport->SetNeedsRedraw();
  Shot();

  for (cTestMainViewport* pViewport : {mpFront, mpPerspective}) {
    const bool bOrtho = pViewport == mpFront;
    SCOPED_TRACE(bOrtho ? "front" : "perspective");
    cCamera* pCamera = pViewport->GetEngineCamera();
    const cVector3f vCentre = cMath::MatrixMul(pCamera->GetViewMatrix(), pLight->GetTranslation());
    const float fSize = bOrtho ? 0.25f * 0.75f * pCamera->GetOrthoViewSize().x : 0.25f * std::fabs(vCentre.z);
    const float fRadius = 0.25f * fSize;
    // On the diagonals, clear of the handle's axes.
    for (int lCorner = 0; lCorner < 4; ++lCorner) {
      const float fAngle = cMath::ToRad(45.0f + 90.0f * static_cast<float>(lCorner));
      const cVector2l vAt =
          ViewSpacePixel(pViewport, vCentre + cVector3f(std::cos(fAngle), std::sin(fAngle), 0) * fRadius);
      EXPECT_TRUE(WhiteNear(vAt)) << "no circle at " << vAt.x << ", " << vAt.y;
    }
  }
}

}  // namespace
}  // namespace vyke::test
