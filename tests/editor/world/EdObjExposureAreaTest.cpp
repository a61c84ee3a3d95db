#include "editor/world/EdObjExposureArea.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "editor/world/EdObjectIcon.h"
#include "editor/world/EdProp.h"
#include "editor/world/EdViewport.h"
#include "engine/scene/ExposureArea.h"
#include "engine/system/Math.h"
#include "tests/editor/world/KindFixture.h"

namespace vyke::test {
namespace {

class EdObjExposureAreaTest : public cKindFixture {
 protected:
  void AddKinds() override {
    auto* pType = new cTypeExposureArea();
    // Areas take areas as children here, so that a selected one has a link of its own to draw.
    pType->AddAttachableTypeName(u"ExposureArea");
    ASSERT_TRUE(mpWorld->AddType(pType));
    ASSERT_TRUE(pType->PostBuild());
  }
};

TEST_F(EdObjExposureAreaTest, ValuesReachTheEngineAreaAndMissingOnesTakeTheDefaults) {
  cEdObjExposureArea* pDefaults = Load<cEdObjExposureArea>(NewElement("ExposureArea", "plain", 1));
  ASSERT_NE(pDefaults, nullptr);
  cExposureArea* pEngine = pDefaults->GetEngineArea();
  ASSERT_NE(pEngine, nullptr);
  EXPECT_FLOAT_EQ(pEngine->GetExposure(), 0);
  EXPECT_FLOAT_EQ(pEngine->GetWhiteCut(), 10);
  EXPECT_FLOAT_EQ(pEngine->GetTransitionTime(), 1);

  cXmlElement* pElement = NewElement("ExposureArea", "cave", 2);
  pElement->SetAttributeFloat("Exposure", -2.5f);
  pElement->SetAttributeFloat("WhiteCut", 4);
  pElement->SetAttributeFloat("TransitionTime", 3);
  pElement->SetAttributeVector3f("WorldPos", cVector3f(1, 2, 3));
  pElement->SetAttributeVector3f("Scale", cVector3f(4, 2, 6));
  cEdObjExposureArea* pArea = Load<cEdObjExposureArea>(pElement);
  ASSERT_NE(pArea, nullptr);
  pEngine = pArea->GetEngineArea();
  ASSERT_NE(pEngine, nullptr);
  EXPECT_FLOAT_EQ(pEngine->GetExposure(), -2.5f);
  EXPECT_FLOAT_EQ(pEngine->GetWhiteCut(), 4);
  EXPECT_FLOAT_EQ(pEngine->GetTransitionTime(), 3);
  // The box is the world matrix: position and the scale as size.
  EXPECT_EQ(pEngine->GetWorldPosition(), cVector3f(1, 2, 3));
  const cMatrixf& mtx = pEngine->GetWorldMatrix();
  EXPECT_FLOAT_EQ(mtx.m[0][0], 4);
  EXPECT_FLOAT_EQ(mtx.m[2][2], 6);
  cXmlElement* pSaved = Save(pArea);
  EXPECT_EQ(pSaved->GetAttributeString("Exposure"), "-2.5");
  EXPECT_EQ(pSaved->GetAttributeString("WhiteCut"), "4");
  EXPECT_EQ(pSaved->GetAttributeString("TransitionTime"), "3");

  const size_t lAreas = Engine()->GetExposureAreas().size();
  Destroy(pArea);
  EXPECT_EQ(Engine()->GetExposureAreas().size(), lAreas - 1);
}

// The type's names and keys, its three float properties in the order they are declared with their
// defaults, all in the second list and saved; the saved element carries them in that order; ids
// the area does not own are refused both ways; the wrapper's icon.
TEST_F(EdObjExposureAreaTest, TheTypeDeclaresItsThreeValuesAndTheAreaRefusesOtherIds) {
  auto* pType = static_cast<iEdScnObjType*>(mpWorld->GetTypeByName(u"ExposureArea"));
  ASSERT_NE(pType, nullptr);
  EXPECT_EQ(pType->GetName(), u"ExposureArea");
  EXPECT_EQ(pType->GetXmlElementName(), "ExposureArea");
  EXPECT_FALSE(pType->IsSeparate());
  EXPECT_EQ(pType->GetSecondKey(), u"__own");
  EXPECT_EQ(pType->GetNameRegistryKey(), u"__own");
  const struct {
    int mlId;
    const char* msName;
    float mfDefault;
  } kProps[] = {{80000, "Exposure", 0}, {80001, "WhiteCut", 10}, {80002, "TransitionTime", 1}};
  const auto& vList = pType->GetPropList(1);
  ASSERT_EQ(vList.size(), std::size(kProps));
  EXPECT_TRUE(pType->GetPropList(0).empty());
  EXPECT_TRUE(pType->GetPropList(2).empty());
  for (size_t i = 0; i < std::size(kProps); ++i) {
    SCOPED_TRACE(kProps[i].msName);
    EXPECT_EQ(vList[i]->GetName(), kProps[i].msName);
    EXPECT_EQ(vList[i]->GetKind(), ePropType_Float);
    EXPECT_EQ(vList[i]->GetId(), kProps[i].mlId);
    EXPECT_TRUE(vList[i]->IsSaved());
    EXPECT_EQ(static_cast<cPropTyped<float>*>(vList[i].get())->GetDefault(), kProps[i].mfDefault);
  }

  cEdObjExposureArea* pArea = Load<cEdObjExposureArea>(NewElement("ExposureArea", "hall", 3));
  ASSERT_NE(pArea, nullptr);
  auto* pIconObject = dynamic_cast<cIconObjectExposureArea*>(pArea->GetEngineObject());
  ASSERT_NE(pIconObject, nullptr);
  ASSERT_NE(pIconObject->GetIcon(), nullptr);
  EXPECT_EQ(pIconObject->GetIcon()->GetIconName(), "ExposureArea");
  EXPECT_TRUE(pIconObject->HasEntity());
  EXPECT_EQ(pIconObject->GetArea(), pArea->GetEngineArea());

  for (int lId : {79999, 80003, 1, 0}) {
    float fValue = -7;
    EXPECT_FALSE(pArea->SetPropertyFloat(lId, 5)) << lId;
    EXPECT_FALSE(pArea->GetPropertyFloat(lId, fValue)) << lId;
    EXPECT_FLOAT_EQ(fValue, -7) << lId;
  }
  // The refused ids left the three values as they were.
  float fValue = 0;
  ASSERT_TRUE(pArea->GetPropertyFloat(80001, fValue));
  EXPECT_FLOAT_EQ(fValue, 10);

  // A value set on the engine area behind the object's back is overwritten by the same value set
  // again: the setters write through without comparing.
  ASSERT_TRUE(pArea->SetPropertyFloat(80000, 2));
  pArea->GetEngineArea()->SetExposure(-3);
  ASSERT_TRUE(pArea->SetPropertyFloat(80000, 2));
  EXPECT_FLOAT_EQ(pArea->GetEngineArea()->GetExposure(), 2);

  cXmlElement* pSaved = Save(pArea);
  std::vector<std::string> vOrder;
  for (const auto& attribute : pSaved->GetAttributes())
    for (const char* sName : {"Exposure", "WhiteCut", "TransitionTime"})
      if (tString(attribute.msName) == sName) vOrder.push_back(sName);
  EXPECT_EQ(vOrder, (std::vector<std::string>{"Exposure", "WhiteCut", "TransitionTime"}));
}

// Records the lines drawn, with their colours, in order.
class cLineRecorder : public cEdViewport {
 public:
  cLineRecorder() : cEdViewport(nullptr) {}
  struct cLine {
    cVector3f mvStart, mvEnd;
    cColor mColor;
  };
  void DrawLine(const cVector3f& avStart, const cVector3f& avEnd, const cColor& aColor) override {
    mvLines.push_back({avStart, avEnd, aColor});
  }
  std::vector<cLine> mvLines;
};

// Selected, the area first draws what every selected scene object draws (here the green line to
// its child), then the unit box under its world matrix in opaque white: with position (1, 2, 3)
// and size (4, 2, 6) the twelve edges span (-1, 1, 0) to (3, 3, 6).
TEST_F(EdObjExposureAreaTest, TheSelectedBoxIsDrawnWhiteAtTheAreasSize) {
  cXmlElement* pElement = NewElement("ExposureArea", "cave", 1);
  pElement->SetAttributeVector3f("WorldPos", cVector3f(1, 2, 3));
  pElement->SetAttributeVector3f("Scale", cVector3f(4, 2, 6));
  cEdObjExposureArea* pArea = Load<cEdObjExposureArea>(pElement);
  ASSERT_NE(pArea, nullptr);
  cXmlElement* pChildElement = NewElement("ExposureArea", "nook", 2);
  pChildElement->SetAttributeVector3f("WorldPos", cVector3f(20, 2, 3));
  cEdObjExposureArea* pChild = Load<cEdObjExposureArea>(pChildElement);
  ASSERT_NE(pChild, nullptr);
  pArea->AttachChild(pChild);
  cLineRecorder viewport;
  cEdViewportDrawData data;
  data.mpViewport = &viewport;
  pArea->DrawSelected(&data);
  ASSERT_EQ(viewport.mvLines.size(), 13u);
  EXPECT_EQ(viewport.mvLines[0].mColor, cColor(0, 1, 0, 1));
  EXPECT_EQ(viewport.mvLines[0].mvStart, cVector3f(1, 2, 3));
  EXPECT_EQ(viewport.mvLines[0].mvEnd, cVector3f(20, 2, 3));
  cVector3f vMin(1e9f, 1e9f, 1e9f), vMax(-1e9f, -1e9f, -1e9f);
  for (size_t i = 1; i < viewport.mvLines.size(); ++i) {
    const auto& line = viewport.mvLines[i];
    EXPECT_EQ(line.mColor, cColor(1, 1, 1, 1)) << i;
    for (const cVector3f& v : {line.mvStart, line.mvEnd}) {
      vMin = cMath::Vector3Min(vMin, v);
      vMax = cMath::Vector3Max(vMax, v);
    }
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(vMin[i], cVector3f(-1, 1, 0)[i], 1e-4f) << i;
    EXPECT_NEAR(vMax[i], cVector3f(3, 3, 6)[i], 1e-4f) << i;
  }
  pArea->DetachChild(pChild);
}

// Each value missing from an element alone takes its own default while the other two keep what
// the element gave; the engine area is made in the editor's world under the object's name; the
// kind keeps the three manipulators on.
TEST_F(EdObjExposureAreaTest, EachMissingValueAloneTakesItsDefaultAndTheEngineAreaTakesTheName) {
  auto* pType = static_cast<iEdScnObjType*>(mpWorld->GetTypeByName(u"ExposureArea"));
  ASSERT_NE(pType, nullptr);
  EXPECT_TRUE(pType->UsesTranslateManipulator());
  EXPECT_TRUE(pType->UsesRotateManipulator());
  EXPECT_EQ(pType->GetScaleManipulatorMode(), iEdScnObjType::eScaleMode_AxesAndUniform);

  const char* const kNames[3] = {"Exposure", "WhiteCut", "TransitionTime"};
  const float kGiven[3] = {-4, 7, 2.5f};
  const float kDefaults[3] = {0, 10, 1};
  for (int lMissing = 0; lMissing < 3; ++lMissing) {
    SCOPED_TRACE(kNames[lMissing]);
    const tString sName = "area" + std::to_string(lMissing);
    cXmlElement* pElement = NewElement("ExposureArea", sName, 10 + lMissing);
    for (int i = 0; i < 3; ++i)
      if (i != lMissing) pElement->SetAttributeFloat(kNames[i], kGiven[i]);
    cEdObjExposureArea* pArea = Load<cEdObjExposureArea>(pElement);
    ASSERT_NE(pArea, nullptr);
    cExposureArea* pEngine = pArea->GetEngineArea();
    ASSERT_NE(pEngine, nullptr);
    EXPECT_EQ(pEngine->GetName(), sName);
    bool bInWorld = false;
    for (cExposureArea* pListed : Engine()->GetExposureAreas()) bInWorld = bInWorld || pListed == pEngine;
    EXPECT_TRUE(bInWorld);
    const float vEngine[3] = {pEngine->GetExposure(), pEngine->GetWhiteCut(), pEngine->GetTransitionTime()};
    for (int i = 0; i < 3; ++i) {
      const float fExpected = i == lMissing ? kDefaults[i] : kGiven[i];
      float fValue = -99;
      ASSERT_TRUE(pArea->GetPropertyFloat(80000 + i, fValue));
      EXPECT_FLOAT_EQ(fValue, fExpected) << kNames[i];
      EXPECT_FLOAT_EQ(vEngine[i], fExpected) << kNames[i];
    }
  }
}

}  // namespace
}  // namespace vyke::test
