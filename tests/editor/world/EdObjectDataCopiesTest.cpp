// Objects saved through reused data copies write the bytes their fresh copies write, and
// elements read through reused data make the objects fresh data make, in orders where a data
// filled again could keep a value of the object before.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/world/EdObjStaticObject.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectDataCopies.h"
#include "editor/world/EdScnObjData.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/editor/world/StaticObjectFixture.h"
#include "tests/support/EdObjectFromData.h"

namespace vyke::test {
namespace {

constexpr int kPropTag = 60;

// A marker answers its tag only when told to; its data writes the links a copy takes from it.
class cMarker : public iEdScnObject {
 public:
  using iEdScnObject::iEdScnObject;
  bool GetPropertyString(int alId, tString& asValue) override {
    if (alId != kPropTag) return iEdScnObject::GetPropertyString(alId, asValue);
    if (!mbAnswers) return false;
    asValue = msTag;
    return true;
  }
  bool mbAnswers = false;
  tString msTag;
};

class cMarkerData : public iEdScnObjData {
 public:
  using iEdScnObjData::iEdScnObjData;
  bool ResetForCopy() override {
    ResetScnDataForCopy();
    return true;
  }
  iEdObject* CreateTypeSpecificObject() override { return new cMarker(this); }
  bool SaveSpecificToElement(cXmlElement* apElement) override {
    if (!iEdScnObjData::SaveSpecificToElement(apElement)) return false;
    apElement->SetAttributeInt("ParentID", GetParentID());
    return true;
  }
};

class cMarkerType : public iEdScnObjType {
 public:
  cMarkerType() : iEdScnObjType(u"Marker", "Marker") { AddStringProperty(kPropTag, "Tag", "none"); }
  iEdObjectData* CreateTypeSpecificData() override { return new cMarkerData(this); }
  bool AllowNullEngineObject() const override { return true; }
};

std::string Printed(const cXmlElement& aRoot) {
  cXmlWriter text;
  aRoot.WriteXml(text, 0);
  return std::string(text.GetText());
}

class EdObjectDataCopiesTest : public cStaticObjectFixture {
 protected:
  void SetUp() override {
    cStaticObjectFixture::SetUp();
    if (HasFatalFailure()) return;
    mpMarkerType = new cMarkerType();
    mpWorld->AddType(mpMarkerType);
    mpMarkerType->SetWorld(mpWorld);
    ASSERT_TRUE(mpMarkerType->Init());
    // Markers hold static objects and markers as children.
    mpMarkerType->AddAttachableTypeName(u"Static Object");
    mpMarkerType->AddAttachableTypeName(u"Marker");
    ASSERT_TRUE(mpMarkerType->PostBuild());
    // The main container takes an entry for the new type.
    Reset();
  }

  cMarker* MakeMarker(const tWString& asName, bool abAnswers, const tString& asTag) {
    iEdObject* pObject = MakeNamedObject(mpMarkerType, mpWorld->GetMainObjectContainer(), asName);
    if (pObject == nullptr) return nullptr;
    auto* pMarker = static_cast<cMarker*>(pObject);
    pMarker->mbAnswers = abAnswers;
    pMarker->msTag = asTag;
    return pMarker;
  }

  // The objects saved with a fresh copy each and through one set of reused copies.
  void ExpectSameBytes(const std::vector<iEdObject*>& avObjects) {
    cXmlElement fresh("Objects", nullptr);
    cXmlElement reused("Objects", nullptr);
    cEdObjectDataCopies copies;
    for (iEdObject* pObject : avObjects) {
      ASSERT_NE(pObject, nullptr);
      ASSERT_TRUE(pObject->SaveToElement(&fresh));
      ASSERT_TRUE(pObject->SaveToElement(&reused, nullptr, &copies));
    }
    EXPECT_EQ(Printed(reused), Printed(fresh));
  }

  // Each element read in turn into an object of the main container, through the spares when
  // given, then every object finished as an open finishes them.
  std::vector<iEdObject*> ReadAll(const std::vector<cXmlElement*>& avElements, cEdObjectDataCopies* apSpares) {
    std::vector<iEdObject*> vObjects;
    for (cXmlElement* pElement : avElements) {
      vObjects.push_back(iEdObjectData::CreateObjectFromElement(
          mpWorld->GetMainObjectContainer(), mpWorld->GetTypeByXmlElement(pElement), pElement, apSpares));
    }
    mpWorld->FinishAllObjects(true);
    return vObjects;
  }

  cMarkerType* mpMarkerType = nullptr;
};

TEST_F(EdObjectDataCopiesTest, ACopyFilledAgainKeepsNothingOfTheObjectBefore) {
  // A static object read without its mesh writes its kept element; the next must not.
  cXmlElement* pLost = NewElement("Lost", "gone.dae", 12);
  pLost->SetAttributeString("Extra", "kept");
  cEdObjStaticObject* pLostObject = Load(pLost);
  cXmlElement* pShaded = NewElement("Shaded", "cube.dae", 13);
  pShaded->SetAttributeString("Collides", "false");
  pShaded->SetAttributeString("ColorMul", "0.5 0.25 0.125 1");
  pShaded->SetAttributeString("IllumBrightness", "0.3");
  cEdObjStaticObject* pShadedObject = Load(pShaded);
  cEdObjStaticObject* pPlain = MakeCube("Plain", 14, cVector3f(0, 0, 0));
  cEdObjStaticObject* pChild = MakeCube("Child", 11, cVector3f(4, 5, 6));

  // A marker with children, then one with a parent and a tag it answers, then one with neither:
  // the children, the parent and the tag of a fresh copy are none, none and the default.
  cMarker* pParent = MakeMarker(u"Parent", false, "");
  cMarker* pTagged = MakeMarker(u"Tagged", true, "red & \"blue\"");
  cMarker* pUntagged = MakeMarker(u"Untagged", false, "");
  ASSERT_NE(pParent, nullptr);
  ASSERT_NE(pTagged, nullptr);
  ASSERT_NE(pUntagged, nullptr);
  pParent->AttachChild(pChild);
  pParent->AttachChild(pTagged);

  const std::vector<iEdObject*> vObjects = {pParent, pTagged, pUntagged, pLostObject, pShadedObject, pPlain,
                                            pChild,  pTagged, pParent,   pUntagged,   pLostObject,   pPlain};
  ExpectSameBytes(vObjects);

  // The cases wrote what they stand for, so the comparison above holds something.
  cXmlElement fresh("Objects", nullptr);
  for (iEdObject* pObject : vObjects) ASSERT_TRUE(pObject->SaveToElement(&fresh));
  std::vector<cXmlElement*> vSaved;
  for (iXmlNode* pNode : fresh.GetChildren()) vSaved.push_back(pNode->ToElement());
  ASSERT_EQ(vSaved.size(), vObjects.size());
  ASSERT_NE(vSaved[0]->GetFirstElement("Children"), nullptr);
  EXPECT_EQ(vSaved[0]->GetFirstElement("Children")->GetChildren().size(), 2u);
  EXPECT_EQ(vSaved[1]->GetAttributeString("Tag"), "red & \"blue\"");
  EXPECT_EQ(vSaved[1]->GetAttributeInt("ParentID", -2), static_cast<int>(pParent->GetID()));
  EXPECT_EQ(vSaved[1]->GetFirstElement("Children"), nullptr);
  EXPECT_EQ(vSaved[2]->GetAttributeString("Tag"), "none");
  EXPECT_EQ(vSaved[2]->GetAttributeInt("ParentID", -2), -1);
  EXPECT_EQ(vSaved[3]->GetAttributeString("Extra"), "kept");
  EXPECT_FALSE(vSaved[4]->GetAttributeBool("Collides", true));
  EXPECT_EQ(vSaved[5]->GetAttributeString("Extra", "none"), "none");
  EXPECT_TRUE(vSaved[5]->GetAttributeBool("Collides", false));
}

TEST_F(EdObjectDataCopiesTest, OneDataPerTypeIsReusedAndAKindThatCannotResetGetsAFreshCopy) {
  cEdObjStaticObject* pFirst = MakeCube("First", 20, cVector3f(1, 0, 0));
  cEdObjStaticObject* pSecond = MakeCube("Second", 21, cVector3f(2, 0, 0));
  cMarker* pMarker = MakeMarker(u"Marker", true, "x");
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  ASSERT_NE(pMarker, nullptr);

  cEdObjectDataCopies copies;
  iEdObjectData* pCopy = copies.CopyOf(pFirst);
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(pCopy->GetName(), u"First");
  iEdObjectData* pMarkerCopy = copies.CopyOf(pMarker);
  EXPECT_NE(pMarkerCopy, pCopy);
  EXPECT_EQ(copies.CopyOf(pSecond), pCopy);
  EXPECT_EQ(pCopy->GetName(), u"Second");
  EXPECT_EQ(pCopy->GetVec3f(cEdScnObjRoot::eVec3fProp_Translation), cVector3f(2, 0, 0));
  EXPECT_EQ(copies.CopyOf(pMarker), pMarkerCopy);
  EXPECT_EQ(copies.CopyOf(nullptr), nullptr);

  // A kind derived from the static object's data may hold more than that data resets.
  class cDerivedData : public cEdObjStaticObjectData {
   public:
    using cEdObjStaticObjectData::cEdObjStaticObjectData;
  };
  cDerivedData derived(mpStaticType);
  EXPECT_FALSE(derived.ResetForCopy());
}

TEST_F(EdObjectDataCopiesTest, ElementsReadThroughSparesMakeTheObjectsThatFreshDataMake) {
  // Values off their defaults, a mesh that is missing, an element with none of the optional
  // attributes, a marker naming a child that comes later, a marker without children, the child.
  cXmlElement* pShaded = NewElement("Shaded", "cube.dae", 30);
  pShaded->SetAttributeString("Collides", "false");
  pShaded->SetAttributeString("ColorMul", "0.5 0.25 0.125 1");
  pShaded->SetAttributeString("Scale", "2 3 4");
  pShaded->SetAttributeString("IllumBrightness", "0.3");
  cXmlElement* pLost = NewElement("Lost", "gone.dae", 31);
  pLost->SetAttributeString("Extra", "kept");
  cXmlElement* pPlain = NewElement("Plain", "unit.dae", 32);
  cXmlElement* pParent = mRoot.CreateChildElement("Marker");
  pParent->SetAttributeString("Name", "Parent");
  pParent->SetAttributeInt("ID", 33);
  pParent->CreateChildElement("Children")->CreateChildElement("Child")->SetAttributeInt("ID", 35);
  cXmlElement* pBare = mRoot.CreateChildElement("Marker");
  pBare->SetAttributeString("Name", "Bare");
  pBare->SetAttributeInt("ID", 34);
  cXmlElement* pChild = NewElement("Child", "unit.dae", 35);
  const std::vector<cXmlElement*> vElements = {pShaded, pLost, pPlain, pParent, pBare, pChild};

  auto savedText = [](const std::vector<iEdObject*>& avObjects) {
    cXmlElement saved("Objects", nullptr);
    for (iEdObject* pObject : avObjects) {
      if (pObject == nullptr || !pObject->SaveToElement(&saved)) return std::string("failed");
    }
    return Printed(saved);
  };
  test::cLogCapture freshLog;
  const std::string sFresh = savedText(ReadAll(vElements, nullptr));
  const int lFreshErrors = freshLog.CountContaining("Mesh file not found for object Lost");
  Reset();

  test::cLogCapture sparesLog;
  cEdObjectDataCopies spares;
  const std::vector<iEdObject*> vObjects = ReadAll(vElements, &spares);
  EXPECT_EQ(savedText(vObjects), sFresh);
  EXPECT_EQ(lFreshErrors, 1);
  EXPECT_EQ(sparesLog.CountContaining("Mesh file not found for object Lost"), 1);

  // The cases stand for what they are there for.
  ASSERT_EQ(vObjects.size(), vElements.size());
  auto* pShadedObject = static_cast<cEdObjStaticObject*>(vObjects[0]);
  auto* pPlainObject = static_cast<cEdObjStaticObject*>(vObjects[2]);
  auto* pChildObject = static_cast<cEdObjStaticObject*>(vObjects[5]);
  EXPECT_FALSE(pShadedObject->GetCollides());
  EXPECT_TRUE(pPlainObject->GetCollides());
  EXPECT_EQ(pPlainObject->GetScale(), cVector3f(1, 1, 1));
  EXPECT_NE(static_cast<cEdObjStaticObject*>(vObjects[1])->GetKeptElement(), nullptr);
  EXPECT_EQ(pPlainObject->GetKeptElement(), nullptr);
  EXPECT_EQ(pChildObject->GetParent(), vObjects[3]);
  EXPECT_TRUE(static_cast<cMarker*>(vObjects[4])->GetChildren().empty());
}

TEST_F(EdObjectDataCopiesTest, ASpareMadeBeforeItsTypeChangedIsNotTakenAgain) {
  cEdObjectDataCopies spares;
  iEdObjectData* pFirst = spares.Take(mpMarkerType);
  ASSERT_NE(pFirst, nullptr);
  pFirst->SetName(u"Used");
  spares.GiveBack(pFirst);
  iEdObjectData* pAgain = spares.Take(mpMarkerType);
  EXPECT_EQ(pAgain, pFirst);
  EXPECT_EQ(pAgain->GetName(), u"Marker");
  spares.GiveBack(pAgain);

  mpMarkerType->AddIntProperty(61, "Count", 7);
  std::unique_ptr<iEdObjectData> pNew(spares.Take(mpMarkerType));
  ASSERT_NE(pNew, nullptr);
  EXPECT_EQ(pNew->GetInt(61), 7);
  EXPECT_EQ(spares.Take(nullptr), nullptr);
}

}  // namespace
}  // namespace vyke::test
