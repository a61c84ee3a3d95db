// The static-object, primitive and particle-system panes in the level editor: a mesh that does
// not load leaves the object's own, "Fetch defaults" is one step, a plane's texture angle is
// typed in degrees and its material may be cleared, and each particle-system distance box edits
// the distance its label names; the colour pickers show on the static object while open.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>

#include "editor/framework/EdInputColor.h"
#include "editor/framework/EdInputFile.h"
#include "editor/framework/EdInputNumber.h"
#include "editor/framework/EdInputValues.h"
#include "editor/panes/EdEditPaneParticleSystem.h"
#include "editor/panes/EdEditPanePrimitive.h"
#include "editor/panes/EdEditPaneStaticObject.h"
#include "editor/world/EdObjParticleSystem.h"
#include "editor/world/EdObjPlane.h"
#include "editor/world/EdObjPrimitive.h"
#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdStaticObjectDefaults.h"
#include "engine/gui/WidgetButton.h"
#include "engine/gui/WidgetDummy.h"
#include "engine/gui/WidgetFrame.h"
#include "engine/gui/WidgetTextBox.h"
#include "engine/system/XmlElement.h"
#include "tests/app/MapEditSupport.h"
#include "tests/app/ObjectPaneFixture.h"
#include "tests/support/ColladaDocuments.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;

// Each test puts an object in the map, takes its pane from Select, works the pane's inputs through
// the fixture's Enter, Click and Frame, then compares two things: the property read back from the
// object and the growth of UndoSteps(). Values a test sets up directly on an object never go
// through a pane, so a count that must ignore them is taken after the setup, or the checks show
// that they add no step.
class MapwrightMeshPanesTest : public test::cObjectPaneFixture {
 protected:
  void AddFiles() override {
    // Both meshes hold the same cube, so only the file name tells which of them the object has.
    mHome.Folder().Write("res/cube.dae", test::CubeDocument());
    mHome.Folder().Write("res/other.dae", test::CubeDocument());
    mHome.Folder().Write("res/smoke.ps", R"(<ParticleSystem Version="1"><ParticleEmitter MaxParticleNum="2" )"
                                         R"(MinLifeSpan="100" MaxLifeSpan="100" /></ParticleSystem>)");
  }
  iEdScnObject* MakeCrate() {
    // The mesh is given by its full path, which is why the tests compare only the file name part
    // of what the object stores.
    return test::MakeStaticObject(mpMap, "Crate", 1, cString::To8Char(mHome.Folder().Path("res/cube.dae")),
                                  cVector3f(0, 0, 0));
  }
  bool Bool(iEdObject* apObject, int alId) {
    // The result of GetPropertyBool is not looked at; starting from false, a true can only be a
    // value the object wrote.
    bool bValue = false;
    apObject->GetPropertyBool(alId, bValue);
    return bValue;
  }
};

// One baseline serves the whole test: the refused mesh leaves the count at lBefore, the accepted
// one brings it to lBefore + 1 and the fetch to lBefore + 2. An extra step anywhere shifts every
// later check.
TEST_F(MapwrightMeshPanesTest, AMeshThatDoesNotLoadLeavesTheObjectsOwnAndFetchDefaultsIsOneStep) {
  auto* pCrate = dynamic_cast<cEdObjStaticObject*>(MakeCrate());
  ASSERT_NE(pCrate, nullptr);
  auto* pPane = Select<cEdEditPaneStaticObject>(pCrate);
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetActiveInput(), nullptr);
  EXPECT_FALSE(pPane->GetPoseButton()->IsEnabled());  // no skeleton

  const size_t lBefore = UndoSteps();
  Enter(pPane, u"General", pPane->GetMeshInput(), "missing.dae");
  EXPECT_EQ(UndoSteps(), lBefore);
  tString sMesh;
  pCrate->GetPropertyString(cTypeStaticObject::kPropFilename, sMesh);
  EXPECT_EQ(cString::GetFileName(sMesh), "cube.dae");
  // The box goes back to the object's mesh after a refusal, unlike the material box of the
  // primitive pane below, which keeps the refused text.
  EXPECT_EQ(cString::GetFileName(cString::To8Char(pPane->GetMeshInput()->GetValueText())), "cube.dae");

  Enter(pPane, u"General", pPane->GetMeshInput(), "other.dae");
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  pCrate->GetPropertyString(cTypeStaticObject::kPropFilename, sMesh);
  EXPECT_EQ(cString::GetFileName(sMesh), "other.dae");

  // The mesh has no entry yet: every flag is fetched as on, in one step, and the entry is made.
  pPane = dynamic_cast<cEdEditPaneStaticObject*>(mpSelect->GetEditPane());
  ASSERT_NE(pPane, nullptr);
  for (int lId : {cTypeStaticObject::ePropId_CastShadows, cTypeStaticObject::ePropId_Collides,
                  cTypeStaticObject::ePropId_IsOccluder}) {
    // All three flags are off before the fetch, so each has to be changed by it to read true
    // afterwards. Set on the object directly, they add nothing to the history: the fetch is still
    // expected to be step lBefore + 2.
    pCrate->SetPropertyBool(lId, false);
  }
  cEdStaticObjectDefaults* pDefaults = cTypeStaticObject::GetDefaults();
  ASSERT_NE(pDefaults, nullptr);
  // The entries are keyed by the mesh path just as the object stores it, widened to 16 bits. The
  // path is read again here because the key must be that of the mesh now in use.
  pCrate->GetPropertyString(cTypeStaticObject::kPropFilename, sMesh);
  EXPECT_EQ(pDefaults->GetEntries().count(cString::To16Char(sMesh)), 0u);
  // The tab is focused and a pass run before the click, so that it is in front when the button is
  // pressed.
  pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"Static Object"));
  Pass();
  Click(pPane->GetFetchButton());
  for (int i = 0; i < 2; ++i) Frame();
  EXPECT_EQ(UndoSteps(), lBefore + 2);
  EXPECT_TRUE(Bool(pCrate, cTypeStaticObject::ePropId_CastShadows));
  EXPECT_TRUE(Bool(pCrate, cTypeStaticObject::ePropId_Collides));
  EXPECT_TRUE(Bool(pCrate, cTypeStaticObject::ePropId_IsOccluder));
  EXPECT_EQ(pDefaults->GetEntries().count(cString::To16Char(sMesh)), 1u);
  // A single undo has to turn the flags off again; were each flag a step of its own, only the last
  // one set would go back.
  Undo();
  EXPECT_FALSE(Bool(pCrate, cTypeStaticObject::ePropId_CastShadows));
  EXPECT_FALSE(Bool(pCrate, cTypeStaticObject::ePropId_IsOccluder));
}

TEST_F(MapwrightMeshPanesTest, APlanesTextureAngleIsTypedInDegreesAndItsMaterialMayBeCleared) {
  cXmlElement root("Objects", nullptr);
  cXmlElement* pElement = root.CreateChildElement("Plane");
  pElement->SetAttributeString("Name", "Floor");
  pElement->SetAttributeInt("ID", 8);
  pElement->SetAttributeVector3f("EndCorner", cVector3f(2, 0, 2));
  auto* pPlane = Load<iEdScnObjPrimitive>(u"Primitive.Plane", pElement);
  ASSERT_NE(pPlane, nullptr);
  // Set before the count is taken, this gives the refusal further down a known value to keep.
  pPlane->SetPropertyString(cTypePrimitive::eProp_Material, "grid.mat");
  auto* pPane = Select<cEdEditPanePrimitive>(pPlane);
  ASSERT_NE(pPane, nullptr);
  EXPECT_NE(pPane->GetTabFrame()->GetTab(u"Plane"), nullptr);
  EXPECT_EQ(pPane->GetActiveInput(), nullptr);

  const size_t lBefore = UndoSteps();
  Enter(pPane, u"Plane", pPane->GetTextureAngleInput(), "90");
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  float fAngle = 0;
  pPlane->GetPropertyFloat(cTypePlane::eProp_TextureAngle, fAngle);
  // 90 typed becomes 90 * pi / 180, about 1.5708, in the object, while the box still reads 90. The
  // box gets the wider tolerance because going back to degrees multiplies a rounding error by
  // about 57.
  EXPECT_NEAR(fAngle, std::numbers::pi_v<float> / 2, 1e-6f);
  EXPECT_NEAR(pPane->GetTextureAngleInput()->GetValue(), 90, 1e-3f);

  // A material that does not load is refused; an empty one is taken.
  Enter(pPane, u"Primitive", pPane->GetMaterialInput(), "missing.mat");
  // Still the one step of the angle: the refused material adds none.
  EXPECT_EQ(UndoSteps(), lBefore + 1);
  tString sKept;
  pPlane->GetPropertyString(cTypePrimitive::eProp_Material, sKept);
  EXPECT_EQ(cString::GetFileName(sKept), "grid.mat");
  EXPECT_EQ(pPane->GetMaterialInput()->GetValueText(), u"missing.mat");
  Enter(pPane, u"Primitive", pPane->GetMaterialInput(), "");
  EXPECT_EQ(UndoSteps(), lBefore + 2);
  // Starts as a word no material has, so an empty result must have been written by the object and
  // is not just an untouched string.
  tString sMaterial = "unread";
  pPlane->GetPropertyString(cTypePrimitive::eProp_Material, sMaterial);
  EXPECT_EQ(sMaterial, "");
}

TEST_F(MapwrightMeshPanesTest, EachFadeDistanceBoxEditsTheDistanceItsLabelNames) {
  cXmlElement root("Objects", nullptr);
  cXmlElement* pElement = root.CreateChildElement("ParticleSystem");
  pElement->SetAttributeString("Name", "Smoke");
  pElement->SetAttributeInt("ID", 7);
  // The bare name refers to the file written by AddFiles.
  pElement->SetAttributeString("File", "smoke.ps");
  auto* pSystem = Load<cEdObjParticleSystem>(u"Particle System", pElement);
  ASSERT_NE(pSystem, nullptr);
  auto* pPane = Select<cEdEditPaneParticleSystem>(pSystem);
  ASSERT_NE(pPane, nullptr);
  EXPECT_EQ(pPane->GetActiveInput(), nullptr);
  struct cCase {
    const char16_t* msLabel;
    int mlId;
    const char* msTyped;
    float mfValue;
  };
  // The four numbers differ from each other and from the 0 that fValue starts with, so a box tied
  // to the wrong distance, or a property that is not read, fails its check.
  const cCase kCases[] = {
      {u"Min End", cTypeParticleSystem::eProp_MinFadeDistanceEnd, "11", 11},
      {u"Min Start", cTypeParticleSystem::eProp_MinFadeDistanceStart, "12", 12},
      {u"Max Start", cTypeParticleSystem::eProp_MaxFadeDistanceStart, "13", 13},
      {u"Max End", cTypeParticleSystem::eProp_MaxFadeDistanceEnd, "14", 14},
  };
  for (const cCase& c : kCases) {
    auto* pInput = Input<cEdInputNumber>(pPane, c.msLabel);
    ASSERT_NE(pInput, nullptr) << cString::To8Char(c.msLabel);
    // Counted anew for each box, so every entry has to be exactly one step by itself.
    const size_t lBefore = UndoSteps();
    Enter(pPane, u"Particle System", pInput, c.msTyped);
    EXPECT_EQ(UndoSteps(), lBefore + 1) << cString::To8Char(c.msLabel);
    float fValue = 0;
    pSystem->GetPropertyFloat(c.mlId, fValue);
    EXPECT_FLOAT_EQ(fValue, c.mfValue) << cString::To8Char(c.msLabel);
  }
  // The connect pair stands as the billboard's: 5 right of the name box, 12 below its row's top.
  const cVector3f vButton = pPane->GetConnectButton()->GetGlobalPosition();
  // Both positions are global, so the pane's own place drops out of the differences. With a text
  // box 100 wide, the button would have to stand 105 right of the row's handle.
  const cVector3f vRow = pPane->GetConnectedLightInput()->GetHandle()->GetGlobalPosition();
  EXPECT_FLOAT_EQ(vButton.x - vRow.x, pPane->GetConnectedLightInput()->GetTextBox()->GetSize().x + 5);
  EXPECT_FLOAT_EQ(vButton.y - vRow.y, 12);
}

TEST_F(MapwrightMeshPanesTest, EachColourPickerShowsOnTheObjectAtOnceAndItsOkIsOneUndoStep) {
  const cColor kGrey(0.5f, 0.5f, 0.5f, 1), kGreen(0, 1, 0, 1);
  struct cCase {
    const char16_t* msLabel;
    int mlProp;
    int mlOtherProp;
  };
  // The two cases swap the properties, so each colour is once the edited one and once the one that
  // must stay grey.
  for (const cCase& c : {cCase{u"Diffuse color mul", cTypeStaticObject::kPropColorMul, cTypeStaticObject::kPropIllumColor},
                         cCase{u"Illum color mul", cTypeStaticObject::kPropIllumColor, cTypeStaticObject::kPropColorMul}}) {
    SCOPED_TRACE(cString::To8Char(c.msLabel));
    auto* pCrate = dynamic_cast<cEdObjStaticObject*>(MakeCrate());
    ASSERT_NE(pCrate, nullptr);
    // Both colours start from the same grey, which differs from the typed green, so a change to
    // either shows.
    pCrate->SetPropertyColor(c.mlProp, kGrey);
    pCrate->SetPropertyColor(c.mlOtherProp, kGrey);
    auto* pPane = Select<cEdEditPaneStaticObject>(pCrate);
    ASSERT_NE(pPane, nullptr);
    pPane->GetTabFrame()->SetFocusedTab(pPane->GetTabFrame()->GetTab(u"Static Object"));
    for (int i = 0; i < 2; ++i) Frame();
    auto* pInput = Input<cEdInputColor>(pPane, c.msLabel);
    ASSERT_NE(pInput, nullptr);
    // Reads the object afresh at each call, so the checks see its present colour and not the one
    // the picker shows.
    auto Color = [&](int alProp) {
      cColor col;
      pCrate->GetPropertyColor(alProp, col);
      return col;
    };
    const size_t lBefore = UndoSteps();
    Click(pInput->GetSwatch());
    for (int i = 0; i < 2; ++i) Frame();
    cWidgetTextBox* pHex = nullptr;
    cWidgetButton* pOk = nullptr;
    ASSERT_TRUE(FindPickerHexAndOk(pHex, pOk)) << "no colour picker";
    Click(pHex);
    // Red 00, green FF, blue 00, alpha FF: the channels come out as exactly 0 or 1, which lets the
    // checks compare with kGreen without a tolerance.
    TypeOver("00FF00FF", 10);
    for (int i = 0; i < 2; ++i) Frame();
    // Shown on the object while the picker is open, on its own colour only, with no step yet.
    EXPECT_EQ(Color(c.mlProp), kGreen);
    EXPECT_EQ(Color(c.mlOtherProp), kGrey);
    EXPECT_EQ(UndoSteps(), lBefore);
    Click(pOk);
    for (int i = 0; i < 2; ++i) Frame();
    // The preview has already turned the object green, so OK has to record a step although the
    // colour no longer changes.
    EXPECT_EQ(UndoSteps(), lBefore + 1);
    EXPECT_EQ(Color(c.mlProp), kGreen);
    Undo();
    // The step must hold the colour from before the picker opened: had it taken the previewed one
    // as the old value, undo would leave the object green.
    EXPECT_EQ(Color(c.mlProp), kGrey);
    EXPECT_EQ(Color(c.mlOtherProp), kGrey);
  }
}

}  // namespace
}  // namespace vyke
