// A light mask's connect mode driven through the editor's window: clicks on the lights' icons in
// the front view connect and disconnect them, one undoable step each, and a click on empty space
// ends the mode.

#include "editor/editmodes/EdLightMaskConnector.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/editmodes/EdEditModeSelect.h"
#include "editor/editmodes/EdManipulatorMaker.h"
#include "editor/framework/EdActionHandler.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/EdUndoContext.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjLightMask.h"
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdSelection.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Light.h"
#include "engine/system/XmlElement.h"
#include "tests/editor/editmodes/SelectModeStart.h"
#include "tests/editor/editmodes/ViewportFixture.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {
namespace {

class EdLightMaskConnectorWindowTest : public cViewportFixture {
 protected:
  void SetUp() override {
    cViewportFixture::SetUp();
    if (HasFatalFailure()) return;
    cEdManipulatorMaker::Install(mpEngine->GetResources()->GetMeshManager());
    mpEditor->mpScnWorld->AddType(new cTypeLight());
    mpEditor->mpScnWorld->AddType(new cTypeLightMask());
    mpMode = StartSelectMode(mpEditor, [this] { Frame({}); });
  }
  void TearDown() override {
    mpConnector.reset();
    cEdManipulatorMaker::Uninstall();
    cViewportFixture::TearDown();
  }

  template <class T>
  T* Make(const tWString& asType, const cVector3f& avPos) {
    iEdObjectType* pType = mpEditor->mpScnWorld->GetTypeByName(asType);
    if (pType == nullptr) return nullptr;
    iEdObjectData* pData = pType->CreateData();
    pData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, avPos);
    auto* pObject = dynamic_cast<T*>(CreateFinishedObject(pData, mpEditor->mpScnWorld->GetMainObjectContainer()));
    mpEditor->mpScnWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    return pObject;
  }
  // A press and release on the world point in the front view, the mouse resting there first.
  void ClickAt(const cVector3f& avWorld) {
    const cVector2l vPixel = FrontPixel(avWorld);
    MoveTo(vPixel.x, vPixel.y);
    MoveTo(vPixel.x, vPixel.y);
    Frame({MouseButton(true, SDL_BUTTON_LEFT)});
    Frame({MouseButton(false, SDL_BUTTON_LEFT)});
    Frame({});
  }
  static uint32_t MaskID(iEdObjLight* apLight) {
    uint32_t lID = 0;
    apLight->GetPropertyUInt(cTypeLight::eUIntProp_ConnectedLightMaskID, lID);
    return lID;
  }
  static tString SavedMaskID(iEdObjLight* apLight) {
    cXmlElement parent("Objects", nullptr);
    cXmlElement* pElement = nullptr;
    if (!apLight->SaveToElement(&parent, &pElement) || pElement == nullptr) return "(not saved)";
    return pElement->GetAttributeString("ConnectedLightMaskID", "(none)");
  }
  void Select(const tEdScnObjList& avObjects) {
    mpEditor->AddAction(mpMode->GetSelection()->CreateSelectObjectsAction(avObjects));
    Frame({});
  }
  // Whether a white pixel lies within two pixels of a window point.
  bool WhiteNear(const cVector2l& avAt) const {
    for (int y = avAt.y - 2; y <= avAt.y + 2; ++y)
      for (int x = avAt.x - 2; x <= avAt.x + 2; ++x)
        if (x >= 0 && y >= 0 && x < mvWindow.x && y < mvWindow.y && Near(Pixel(x, y), cColor(1, 1, 1, 1), 0.1f))
          return true;
    return false;
  }
  size_t Steps() const { return mpEditor->GetActionHandler()->GetCurrentContext()->GetUndoNum(); }
  void Undo() {
    mpEditor->GetActionHandler()->Undo();
    Frame({});
  }

  cEdEditModeSelect* mpMode = nullptr;
  std::unique_ptr<cEdLightMaskConnector> mpConnector;
};

TEST_F(EdLightMaskConnectorWindowTest, ClicksConnectAndDisconnectLightsAndEmptySpaceEndsTheMode) {
  auto* pMask = Make<cEdObjLightMaskBox>(u"LightMask.Box", cVector3f(0, -3, 0));
  const cVector3f vPosA(-2, 0, 0), vPosB(2, 0, 0);
  auto* pA = Make<iEdObjLight>(u"Light.Point", vPosA);
  auto* pB = Make<iEdObjLight>(u"Light.Point", vPosB);
  ASSERT_NE(pMask, nullptr);
  ASSERT_NE(pA, nullptr);
  ASSERT_NE(pB, nullptr);
  EXPECT_EQ(SavedMaskID(pA), "4294967295");
  mpConnector = std::make_unique<cEdLightMaskConnector>(mpMode, pMask);
  mpConnector->Start();
  ASSERT_EQ(mpMode->GetSelector(), mpConnector->GetHighlighter());
  const size_t lSteps = Steps();
  const uint32_t lMask = pMask->GetID();

  ClickAt(vPosA);
  EXPECT_EQ(MaskID(pA), lMask);
  EXPECT_EQ(pMask->GetLights(), (std::vector<iEdObjLight*>{pA}));
  ASSERT_NE(pA->GetEngineLight(), nullptr);
  EXPECT_EQ(pA->GetEngineLight()->GetMask(), pMask->GetEngineMask());
  ClickAt(vPosB);
  // The second click on a connected light disconnects it: "no mask" is always 4294967295.
  ClickAt(vPosA);
  EXPECT_EQ(MaskID(pA), cTypeLight::kNoMask);
  EXPECT_EQ(SavedMaskID(pA), "4294967295");
  EXPECT_EQ(pA->GetEngineLight()->GetMask(), nullptr);
  EXPECT_EQ(pMask->GetLights(), (std::vector<iEdObjLight*>{pB}));
  EXPECT_EQ(Steps(), lSteps + 3) << "one step per click";
  EXPECT_TRUE(mpConnector->IsConnecting());

  // Undo takes back one click at a time.
  Undo();
  EXPECT_EQ(MaskID(pA), lMask);
  EXPECT_EQ(pMask->GetLights(), (std::vector<iEdObjLight*>{pB, pA}));
  Undo();
  EXPECT_EQ(MaskID(pB), cTypeLight::kNoMask);
  EXPECT_EQ(pMask->GetLights(), (std::vector<iEdObjLight*>{pA}));

  // Empty space ends the mode: the select mode has its main selector back, nothing changed.
  ClickAt(cVector3f(0, 1.5f, 0));
  EXPECT_FALSE(mpConnector->IsConnecting());
  EXPECT_EQ(mpMode->GetSelector(), mpMode->GetMainSelector());
  EXPECT_EQ(Steps(), lSteps + 1);
}

TEST_F(EdLightMaskConnectorWindowTest, LightsAndMasksThatGoLeaveNoConnectionBehind) {
  auto* pMask = Make<cEdObjLightMaskBox>(u"LightMask.Box", cVector3f(0, -3, 0));
  const cVector3f vPos(-2, 0, 0);
  auto* pLight = Make<iEdObjLight>(u"Light.Point", vPos);
  auto* pOther = Make<iEdObjLight>(u"Light.Point", cVector3f(2, 0, 0));
  ASSERT_NE(pMask, nullptr);
  ASSERT_NE(pLight, nullptr);
  ASSERT_NE(pOther, nullptr);
  pLight->SetConnectedLightMaskID(pMask->GetID());
  pOther->SetConnectedLightMaskID(pMask->GetID());
  ASSERT_EQ(pMask->GetLights().size(), 2u);

  // A deleted light leaves the mask's list.
  mpEditor->AddAction(new cEdActionDeleteObjects({pLight}));
  Frame({});
  EXPECT_EQ(pMask->GetLights(), (std::vector<iEdObjLight*>{pOther}));

  // A connector that goes while connecting ends the mode with it.
  mpConnector = std::make_unique<cEdLightMaskConnector>(mpMode, pMask);
  mpConnector->Start();
  ASSERT_NE(mpMode->GetSelector(), mpMode->GetMainSelector());
  mpConnector.reset();
  EXPECT_EQ(mpMode->GetSelector(), mpMode->GetMainSelector());
  ClickAt(vPos);

  // A deleted mask leaves its lights with no mask, marked modified, their engine lights unmasked.
  mpEditor->AddAction(new cEdActionDeleteObjects({pMask}));
  Frame({});
  EXPECT_EQ(MaskID(pOther), cTypeLight::kNoMask);
  EXPECT_EQ(pOther->GetConnectedLightMask(), nullptr);
  ASSERT_NE(pOther->GetEngineLight(), nullptr);
  EXPECT_EQ(pOther->GetEngineLight()->GetMask(), nullptr);
}

TEST_F(EdLightMaskConnectorWindowTest, WithoutLightsAClickedObjectIsIgnored) {
  // No light in the world: the highlighter lets any object be hovered, here the mask itself.
  const cVector3f vMaskPos(0, 0, 0);
  auto* pMask = Make<cEdObjLightMaskBox>(u"LightMask.Box", vMaskPos);
  ASSERT_NE(pMask, nullptr);
  mpConnector = std::make_unique<cEdLightMaskConnector>(mpMode, pMask);
  mpConnector->Start();
  const size_t lSteps = Steps();
  ClickAt(vMaskPos);
  EXPECT_EQ(mpConnector->GetHighlighter() ? mpConnector->GetHighlighter()->GetHoveredObject() : nullptr, pMask);
  EXPECT_TRUE(mpConnector->IsConnecting());
  EXPECT_EQ(Steps(), lSteps);
  EXPECT_TRUE(pMask->GetLights().empty());
}

TEST_F(EdLightMaskConnectorWindowTest, ASelectedMaskShowsItsBoxInWhiteAndConnectingStartsFromItsLights) {
  const cVector3f vCentre(0.5f, -1, 0), vSize(3, 2, 1);
  iEdObjectType* pType = mpEditor->mpScnWorld->GetTypeByName(u"LightMask.Box");
  ASSERT_NE(pType, nullptr);
  iEdObjectData* pData = pType->CreateData();
  pData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, vCentre);
  pData->SetVec3f(cTypeLightMaskBox::kPropSize, vSize);
  auto* pMask = dynamic_cast<cEdObjLightMaskBox*>(CreateFinishedObject(pData, mpEditor->mpScnWorld->GetMainObjectContainer()));
  ASSERT_NE(pMask, nullptr);
  auto* pLight = Make<iEdObjLight>(u"Light.Point", cVector3f(4, 2, 0));
  ASSERT_NE(pLight, nullptr);
  pLight->SetConnectedLightMaskID(pMask->GetID());

  // The middles of the box's four sides as the front view sees it, from centre and size.
  const cVector3f vHalf = vSize * 0.5f;
  const cVector3f vSides[] = {vCentre + cVector3f(-vHalf.x, 0, 0), vCentre + cVector3f(vHalf.x, 0, 0),
                              vCentre + cVector3f(0, -vHalf.y, 0), vCentre + cVector3f(0, vHalf.y, 0)};
  Shot();
  for (const cVector3f& v : vSides) EXPECT_FALSE(WhiteNear(FrontPixel(v))) << "unselected, at " << v.x << " " << v.y;
  Select({pMask});
  Shot();
  for (const cVector3f& v : vSides) EXPECT_TRUE(WhiteNear(FrontPixel(v))) << "selected, at " << v.x << " " << v.y;
  // Halfway between the centre and a side is inside the box, not on its lines.
  EXPECT_FALSE(WhiteNear(FrontPixel(vCentre + cVector3f(-vHalf.x * 0.5f, vHalf.y * 0.5f, 0))));

  // Connecting begins with the lights the mask already has highlighted.
  mpConnector = std::make_unique<cEdLightMaskConnector>(mpMode, pMask);
  mpConnector->Start();
  ASSERT_NE(mpConnector->GetHighlighter(), nullptr);
  EXPECT_EQ(mpConnector->GetHighlighter()->GetHighlightedObjects(), (tEdScnObjList{pLight}));
  Select({});
}

}  // namespace
}  // namespace vyke::test
