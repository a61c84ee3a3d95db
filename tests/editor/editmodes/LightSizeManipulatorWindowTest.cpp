// The radius handle of point lights dragged through the editor's window: the first selected
// light's radius follows the mouse in the front view's world units, stops at 0.001, and the
// drag is one undoable step back to the radius it started from.

#include <gtest/gtest.h>

#include <algorithm>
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
#include "editor/world/EdSelection.h"
#include "engine/resources/Resources.h"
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

  bool mbSnap = true;
  cEdEditModeSelect* mpMode = nullptr;
};

TEST_F(LightSizeManipulatorWindowTest, TheRadiusHandleDragsTheFirstSelectedLightOnly) {
  struct {
    const char* mpName;
    int mlDx;
  } vCases[] = {{"outwards", 60}, {"past zero", -150}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mpName);
    const cVector3f vPos(-1.1f, 0, 0);
    auto* pFirst = Make<iEdObjLight>(u"Light.Point", vPos);
    auto* pSecond = Make<iEdObjLight>(u"Light.Point", cVector3f(2, 1, 0));
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    Select({pFirst, pSecond});
    // Lights are moved and turned, never scaled: the radius handle comes instead.
    ASSERT_EQ(Kinds(), (std::vector<int>{iEdManipulator::eKind_Translate, iEdManipulator::eKind_Rotate,
                                         iEdManipulator::eKind_LightRadius}));
    mpMode->SetCurrentManipulator(mpMode->GetManipulator(2));
    // The one handle lies along x from the selection's centre, a quarter of the view long.
    const cVector3f vCentre = mpMode->GetSelection()->GetTranslation();
    const cVector2l vGrab = FrontPixel(vCentre + cVector3f(0.125f * ViewWidth(), 0, 0));
    MoveTo(vGrab.x, vGrab.y);
    MoveTo(vGrab.x, vGrab.y);
    const size_t lSteps = Steps();
    Frame({MouseButton(true, SDL_BUTTON_LEFT)});
    for (int i = 1; i <= 10; ++i) Frame({MouseMotion(vGrab.x + c.mlDx * i / 10, vGrab.y)});
    Frame({MouseButton(false, SDL_BUTTON_LEFT)});
    Frame({});

    const float fExpected = std::max(1 + c.mlDx * UnitsPerPixel(), 0.001f);
    EXPECT_NEAR(pFirst->GetRadius(), fExpected, 1e-3f);
    EXPECT_FLOAT_EQ(pSecond->GetRadius(), 1);
    EXPECT_EQ(Steps(), lSteps + 1) << "one step per drag";
    mpEditor->GetActionHandler()->Undo();
    Frame({});
    EXPECT_FLOAT_EQ(pFirst->GetRadius(), 1);
    Select({});
  }
}

TEST_F(LightSizeManipulatorWindowTest, ABoxLightIsMovedAndSizedOnly) {
  auto* pBox = Make<cEdObjBoxLight>(u"Light.Box", cVector3f(0, 0, 0));
  ASSERT_NE(pBox, nullptr);
  Select({pBox});
  EXPECT_EQ(Kinds(), (std::vector<int>{iEdManipulator::eKind_Translate, iEdManipulator::eKind_LightBoxSize}));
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
    iEdObjectData* pData = pType->CreateData();
    pData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, cVector3f(-0.5f, 0, 0));
    auto* pObject =
        dynamic_cast<iEdScnObject*>(CreateFinishedObject(pData, mpEditor->mpScnWorld->GetMainObjectContainer()));
    ASSERT_NE(pObject, nullptr);
    auto Size = [&] {
      if (auto* pLight = dynamic_cast<cEdObjBoxLight*>(pObject)) return pLight->GetBoxSize();
      return static_cast<cEdObjLightMaskBox*>(pObject)->GetBoxSize();
    };
    ASSERT_EQ(Size(), cVector3f(1, 1, 1));
    Select({pObject});
    iEdManipulator* pManipulator = FindManipulator(c.mlKind);
    ASSERT_NE(pManipulator, nullptr);
    mpMode->SetCurrentManipulator(pManipulator);
    // The x handle lies along x from the object's centre, a quarter of the view long.
    const cVector2l vGrab = FrontPixel(pObject->GetTranslation() + cVector3f(0.125f * ViewWidth(), 0, 0));
    MoveTo(vGrab.x, vGrab.y);
    MoveTo(vGrab.x, vGrab.y);
    const size_t lSteps = Steps();
    constexpr int kDx = 60;
    Frame({MouseButton(true, SDL_BUTTON_LEFT)});
    for (int i = 1; i <= 10; ++i) Frame({MouseMotion(vGrab.x + kDx * i / 10, vGrab.y)});
    Frame({MouseButton(false, SDL_BUTTON_LEFT)});
    Frame({});

    EXPECT_NEAR(Size().x, 1 + kDx * UnitsPerPixel(), 1e-3f);
    EXPECT_FLOAT_EQ(Size().y, 1);
    EXPECT_FLOAT_EQ(Size().z, 1);
    EXPECT_EQ(Steps(), lSteps + 1) << "one step per drag";
    mpEditor->GetActionHandler()->Undo();
    Frame({});
    EXPECT_EQ(Size(), cVector3f(1, 1, 1));
    Select({});
  }
}

}  // namespace
}  // namespace vyke::test
