/*
 * Loads billboard objects from XML elements built in memory, then checks them from three sides:
 * the editor object, the engine billboard it drives, and the element written when it is saved. A
 * property is set by an attribute before loading or by a setter afterwards; several checks come
 * only after UpdateEntity or Refresh has carried the change through. A type change replaces the
 * engine billboard, so it is fetched from the object again after such an update. The light tests
 * also follow the link from both ends, through destruction, deletion and undo. Elements outlive
 * the objects made from them, which lets a test load the same element twice.
 */
#include "editor/world/EdObjBillboard.h"

#include <gtest/gtest.h>

#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjectActions.h"
#include "engine/graphics/Material.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/Light.h"
#include "engine/system/ID.h"
#include "engine/system/Math.h"
#include "tests/editor/world/KindFixture.h"

namespace vyke::test {
namespace {

class EdObjBillboardTest : public cKindFixture {
 protected:
  // Only the billboard type is added here, so the PointLight elements further down rely on a type
  // registered outside this class. A failed ASSERT_TRUE returns from AddKinds alone.
  void AddKinds() override { ASSERT_TRUE(mpWorld->AddType(new cTypeBillboard())); }
  cEdObjBillboard* LoadBillboard(cXmlElement* apElement) { return Load<cEdObjBillboard>(apElement); }
};

TEST_F(EdObjBillboardTest, TypeNamesAreKeptAsWrittenAndUnknownOnesArePoints) {
  struct cCase {
    const char* msName;
    eBillboardType mType;
  };
  // Matching is case sensitive: "Axis" gives the axis type, while "axis" and the empty name fall
  // back to Point. The expected saved text is the input name in every row, so the fallback must
  // not overwrite what was written.
  const cCase vCases[] = {{"Point", eBillboardType_Point},
                          {"Axis", eBillboardType_Axis},
                          {"FixedAxis", eBillboardType_FixedAxis},
                          {"axis", eBillboardType_Point},
                          {"", eBillboardType_Point}};
  // The objects of earlier rows stay in the world while the loop runs, so each gets its own ID and
  // name: bb1 with ID 1, up to bb5 with ID 5.
  int lID = 1;
  for (const cCase& c : vCases) {
    cXmlElement* pElement = NewElement("Billboard", "bb" + std::to_string(lID), lID);
    pElement->SetAttributeString("BillboardType", c.msName);
    cEdObjBillboard* pObject = LoadBillboard(pElement);
    ASSERT_NE(pObject, nullptr) << c.msName;
    ASSERT_NE(pObject->GetEngineBillboard(), nullptr) << c.msName;
    EXPECT_EQ(pObject->GetEngineBillboard()->GetType(), c.mType) << c.msName;
    // The back link is compared as an iEdScnObject pointer. The cast matters because a base class
    // pointer can hold another address than the derived one.
    EXPECT_EQ(pObject->GetEngineBillboard()->GetUserObject(), static_cast<iEdScnObject*>(pObject)) << c.msName;
    EXPECT_EQ(Save(pObject)->GetAttributeString("BillboardType"), c.msName);
    ++lID;
  }
  // Changing the type makes the engine billboard again, with the material it had.
  cXmlElement* pElement = NewElement("Billboard", "textured", 50);
  pElement->SetAttributeString("MaterialFile", "debug_material.mat");
  cEdObjBillboard* pObject = LoadBillboard(pElement);
  ASSERT_NE(pObject, nullptr);
  ASSERT_NE(pObject->GetEngineBillboard(), nullptr);
  EXPECT_NE(pObject->GetEngineBillboard()->GetMaterial(), nullptr);
  // Without the attribute the type is the first of the list, and is saved as it.
  EXPECT_EQ(pObject->GetEngineBillboard()->GetType(), eBillboardType_Point);
  // The default "none" tells a missing attribute apart from a written "Point".
  EXPECT_EQ(Save(pObject)->GetAttributeString("BillboardType", "none"), "Point");
  pObject->SetPropertyString(cTypeBillboard::eProp_Type, "FixedAxis");
  // The setter is followed by an update before the new type is checked. The engine billboard is
  // then asked for again, since a pointer taken earlier would mean the replaced one.
  pObject->UpdateEntity(true);
  ASSERT_NE(pObject->GetEngineBillboard(), nullptr);
  EXPECT_EQ(pObject->GetEngineBillboard()->GetType(), eBillboardType_FixedAxis);
  EXPECT_NE(pObject->GetEngineBillboard()->GetMaterial(), nullptr);
  // Looking the name up in the engine must find the replacement, so the old billboard may not keep
  // holding "textured".
  EXPECT_EQ(Engine()->GetBillboard("textured"), pObject->GetEngineBillboard());
  // The new engine billboard leads back to the object too.
  EXPECT_EQ(pObject->GetEngineBillboard()->GetUserObject(), static_cast<iEdScnObject*>(pObject));
}

TEST_F(EdObjBillboardTest, TheCullingPropertiesReachTheEngineBillboardAndOutliveATypeChange) {
  cXmlElement* pElement = NewElement("Billboard", "far", 60);
  pElement->SetAttributeBool("CulledByDistance", false);
  pElement->SetAttributeBool("CulledByFog", true);
  cEdObjBillboard* pObject = LoadBillboard(pElement);
  ASSERT_NE(pObject, nullptr);
  ASSERT_NE(pObject->GetEngineBillboard(), nullptr);
  EXPECT_FALSE(pObject->GetEngineBillboard()->IsCulledByDistance());
  EXPECT_TRUE(pObject->GetEngineBillboard()->IsCulledByFog());
  // No update stands between the setter and the check: a culling change has to reach the existing
  // engine billboard at once, unlike the type change below.
  ASSERT_TRUE(pObject->SetPropertyBool(iEdScnObject::kPropCulledByFog, false));
  EXPECT_FALSE(pObject->GetEngineBillboard()->IsCulledByFog());
  ASSERT_TRUE(pObject->SetPropertyBool(iEdScnObject::kPropCulledByDistance, true));
  EXPECT_TRUE(pObject->GetEngineBillboard()->IsCulledByDistance());
  // Both flags are now false on the object, and the billboard made for the new type has to take
  // them from there.
  ASSERT_TRUE(pObject->SetPropertyBool(iEdScnObject::kPropCulledByDistance, false));

  // A new engine billboard of another type is culled as the object says.
  pObject->SetPropertyString(cTypeBillboard::eProp_Type, "Axis");
  pObject->UpdateEntity(true);
  ASSERT_NE(pObject->GetEngineBillboard(), nullptr);
  ASSERT_EQ(pObject->GetEngineBillboard()->GetType(), eBillboardType_Axis);
  EXPECT_FALSE(pObject->GetEngineBillboard()->IsCulledByDistance());
  EXPECT_FALSE(pObject->GetEngineBillboard()->IsCulledByFog());
  cXmlElement* pSaved = Save(pObject);
  // The default passed is true, so a flag left out of the saved element would fail here instead of
  // passing as false.
  EXPECT_FALSE(pSaved->GetAttributeBool("CulledByDistance", true));
  EXPECT_FALSE(pSaved->GetAttributeBool("CulledByFog", true));
}

TEST_F(EdObjBillboardTest, RangesAreFourNumbersMinusOneWhenUnset) {
  cEdObjBillboard* pUnset = LoadBillboard(NewElement("Billboard", "unset", 1));
  ASSERT_NE(pUnset, nullptr);
  cXmlElement* pSaved = Save(pUnset);
  // The values are compared as text, so the unset number must be written as exactly "-1", with no
  // decimals.
  for (const char* sName : {"RangeMinStart", "RangeMinEnd", "RangeMaxStart", "RangeMaxEnd"})
    EXPECT_EQ(pSaved->GetAttributeString(sName), "-1") << sName;
  // Only the four numbers carry the ranges.
  EXPECT_EQ(pSaved->GetAttribute("RangeMin"), nullptr);
  EXPECT_EQ(pSaved->GetAttribute("RangeMax"), nullptr);

  cXmlElement* pElement = NewElement("Billboard", "set", 2);
  pElement->SetAttributeFloat("RangeMinStart", 1.5f);
  pElement->SetAttributeFloat("RangeMinEnd", 2);
  // RangeMaxEnd is left out, which mixes set and unset numbers: 1.5, 2 and 20 arrive as given, and
  // the fourth must still be -1 in the engine and in the save.
  pElement->SetAttributeFloat("RangeMaxStart", 20);
  cEdObjBillboard* pSet = LoadBillboard(pElement);
  ASSERT_NE(pSet, nullptr);
  cBillboard* pEngine = pSet->GetEngineBillboard();
  ASSERT_NE(pEngine, nullptr);
  EXPECT_FLOAT_EQ(pEngine->GetRangeMinStart(), 1.5f);
  EXPECT_FLOAT_EQ(pEngine->GetRangeMinEnd(), 2);
  EXPECT_FLOAT_EQ(pEngine->GetRangeMaxStart(), 20);
  EXPECT_FLOAT_EQ(pEngine->GetRangeMaxEnd(), -1);
  pSaved = Save(pSet);
  EXPECT_EQ(pSaved->GetAttributeString("RangeMinStart"), "1.5");
  EXPECT_EQ(pSaved->GetAttributeString("RangeMaxEnd"), "-1");
}

// A billboard's children and its unique ID come back with it: saved, read again and saved once more.
TEST_F(EdObjBillboardTest, ChildrenAndUIDAreKeptThroughASaveAndALoad) {
  // The child is loaded first, so ID 7 already names an object when the parent refers to it. The
  // null parent checked below is therefore not caused by a missing child.
  cEdObjBillboard* pChildObject = LoadBillboard(NewElement("Billboard", "child", 7));
  ASSERT_NE(pChildObject, nullptr);
  cXmlElement* pElement = NewElement("Billboard", "parent", 8);
  pElement->CreateChildElement("Children")->CreateChildElement("Child")->SetAttributeUInt("ID", 7);
  pElement->SetAttributeID("UID", tID(0, 8, 3));
  // The ID's text form is taken from the element before loading and serves as the reference for
  // both saves.
  const tString sUID = pElement->GetAttributeString("UID");
  ASSERT_FALSE(sUID.empty());
  // A fatal assertion inside the lambda leaves only the lambda, and the test goes on. The trace
  // text says which of the two saves failed.
  auto Check = [&](cXmlElement* apSaved, const char* asWhen) {
    SCOPED_TRACE(asWhen);
    ASSERT_NE(apSaved, nullptr);
    EXPECT_EQ(apSaved->GetAttributeString("UID"), sUID);
    cXmlElement* pChildren = apSaved->GetFirstElement("Children");
    ASSERT_NE(pChildren, nullptr);
    cXmlElement* pChild = pChildren->GetFirstElement("Child");
    ASSERT_NE(pChild, nullptr);
    EXPECT_EQ(pChild->GetAttributeUInt("ID", 0), 7u);
  };
  cEdObjBillboard* pParent = LoadBillboard(pElement);
  ASSERT_NE(pParent, nullptr);
  // A billboard takes no children: the one named stays unlinked, and is still written back.
  EXPECT_EQ(pChildObject->GetParent(), nullptr);
  EXPECT_TRUE(pParent->GetChildren().empty());
  cXmlElement* pSaved = Save(pParent);
  Check(pSaved, "first save");
  // The saved element carries the same ID and name as the parent, so the parent is removed before
  // the element is loaded. The element itself must survive its object.
  Destroy(pParent);
  Refresh();
  cEdObjBillboard* pAgain = LoadBillboard(pSaved);
  ASSERT_NE(pAgain, nullptr);
  Check(Save(pAgain), "saved again after reading the save");
}

TEST_F(EdObjBillboardTest, AWorldMatrixMovesAndTurnsButNeverScales) {
  cXmlElement* pElement = NewElement("Billboard", "bb", 1);
  pElement->SetAttributeVector2f("BillboardSize", cVector2f(3, 4));
  cEdObjBillboard* pObject = LoadBillboard(pElement);
  ASSERT_NE(pObject, nullptr);
  // The matrix combines a turn of 0.5 about y with a uniform scale of 2. The translation is set
  // afterwards, so it stays (1, 2, 3) and is not doubled.
  cMatrixf mtx = cMath::MatrixMul(cMath::MatrixRotateY(0.5f), cMath::MatrixScale(cVector3f(2, 2, 2)));
  mtx.SetTranslation(cVector3f(1, 2, 3));
  pObject->SetWorldMatrix(mtx);
  EXPECT_NEAR(pObject->GetTranslation().x, 1, 1e-5f);
  EXPECT_NEAR(pObject->GetTranslation().z, 3, 1e-5f);
  // The angle must come back as 0.5 although the matrix's axes have length 2. The scale is
  // dropped: the object's scale stays 1 and its size stays 3 by 4 instead of becoming 6 by 8.
  EXPECT_NEAR(pObject->GetRotation().y, 0.5f, 1e-5f);
  EXPECT_EQ(pObject->GetScale(), cVector3f(1, 1, 1));
  cVector2f vSize;
  ASSERT_TRUE(pObject->GetPropertyVector2f(cTypeBillboard::eProp_Size, vSize));
  EXPECT_EQ(vSize, cVector2f(3, 4));
  pObject->UpdateEntity(true);
  EXPECT_EQ(pObject->GetEngineBillboard()->GetSize(), cVector2f(3, 4));
  // Billboards get no scale manipulator.
  EXPECT_EQ(pObject->GetScnType()->GetScaleManipulatorMode(), iEdScnObjType::eScaleMode_None);
}

TEST_F(EdObjBillboardTest, AConnectedLightTintsTheBillboardUntilDisconnected) {
  cXmlElement* pLightElement = NewElement("PointLight", "Lamp", 10);
  pLightElement->SetAttributeColor("DiffuseColor", cColor(1, 0.5f, 0.25f, 1));
  pLightElement->SetAttributeFloat("Brightness", 2);
  iEdObjLight* pLight = Load<iEdObjLight>(pLightElement);
  ASSERT_NE(pLight, nullptr);
  ASSERT_NE(pLight->GetEngineLight(), nullptr);

  cXmlElement* pElement = NewElement("Billboard", "glow", 11);
  pElement->SetAttributeString("ConnectLight", "Lamp");
  pElement->SetAttributeColor("BillboardColor", cColor(0.5f, 0.5f, 0.5f, 1));
  pElement->SetAttributeFloat("Brightness", 3);
  cEdObjBillboard* pObject = LoadBillboard(pElement);
  ASSERT_NE(pObject, nullptr);
  cBillboard* pEngine = pObject->GetEngineBillboard();
  ASSERT_NE(pEngine, nullptr);
  EXPECT_EQ(pObject->GetConnectedLight(), pLight);
  ASSERT_EQ(pLight->GetEngineLight()->GetAttachedBillboards().size(), 1u);
  // The light's colour multiplies the billboard's own per channel: 0.5 * 1, 0.5 * 0.5 and 0.5 *
  // 0.25 give 0.5, 0.25 and 0.125. Brightness multiplies as well, 3 * 2 = 6.
  EXPECT_EQ(pEngine->GetColor(), cColor(0.5f, 0.25f, 0.125f, 1));
  EXPECT_FLOAT_EQ(pEngine->GetBrightness(), 6);

  // An empty name disconnects: the billboard's own colour and brightness again.
  pObject->SetPropertyString(cTypeBillboard::eProp_ConnectLight, "");
  Refresh();
  EXPECT_EQ(pObject->GetConnectedLight(), nullptr);
  EXPECT_TRUE(pLight->GetEngineLight()->GetAttachedBillboards().empty());
  // pEngine is still the pointer from before the disconnect, so changing the connection must keep
  // the same engine billboard, unlike a type change.
  EXPECT_EQ(pEngine->GetColor(), cColor(0.5f, 0.5f, 0.5f, 1));
  EXPECT_FLOAT_EQ(pEngine->GetBrightness(), 3);
  EXPECT_EQ(Save(pObject)->GetAttributeString("ConnectLight"), "");

  // A name that names no light is kept as written, unconnected.
  pObject->SetPropertyString(cTypeBillboard::eProp_ConnectLight, "Nobody");
  Refresh();
  EXPECT_EQ(pObject->GetConnectedLight(), nullptr);
  EXPECT_EQ(Save(pObject)->GetAttributeString("ConnectLight"), "Nobody");

  // A destroyed billboard leaves its light's list; a destroyed light leaves no dangling link.
  pObject->SetPropertyString(cTypeBillboard::eProp_ConnectLight, "Lamp");
  Refresh();
  ASSERT_EQ(pLight->GetEngineLight()->GetAttachedBillboards().size(), 1u);
  Destroy(pObject);
  EXPECT_TRUE(pLight->GetEngineLight()->GetAttachedBillboards().empty());
  // The first billboard is gone, so its element can be loaded again under the same name and ID. It
  // still names "Lamp", and the light is destroyed while this second billboard exists.
  cEdObjBillboard* pOther = LoadBillboard(pElement);
  ASSERT_NE(pOther, nullptr);
  Destroy(pLight);
  EXPECT_EQ(pOther->GetConnectedLight(), nullptr);
  // Setting a colour and updating after the light's end makes the billboard work out its colour
  // again with no light to read from.
  pOther->SetPropertyColor(cTypeBillboard::eProp_Color, cColor(1, 0, 0, 1));
  pOther->UpdateEntity(true);
  EXPECT_EQ(pOther->GetEngineBillboard()->GetColor(), cColor(1, 0, 0, 1));
}

// The light keeps the billboards connected to it. Deleting the light leaves them connected to no
// light; undoing the delete brings the light back with its billboards attached again.
TEST_F(EdObjBillboardTest, ALightKeepsItsBillboardsAndTakesThemBackWhenItsDeleteIsUndone) {
  iEdObjLight* pLight = Load<iEdObjLight>(NewElement("PointLight", "Lamp", 10));
  ASSERT_NE(pLight, nullptr);
  cXmlElement* pElement = NewElement("Billboard", "glow", 11);
  pElement->SetAttributeString("ConnectLight", "Lamp");
  cEdObjBillboard* pObject = LoadBillboard(pElement);
  ASSERT_NE(pObject, nullptr);
  EXPECT_EQ(pLight->GetConnectedBillboards(), std::vector<cEdObjBillboard*>{pObject});
  // The billboard was attached while loading, so nothing may be left waiting on the light.
  EXPECT_FALSE(pLight->HasWaitingAttachments());

  cEdActionDeleteObjects deleteLight({pLight});
  ASSERT_TRUE(deleteLight.Create());
  deleteLight.Do();
  // The parked light goes at the container's next update.
  mpWorld->GetMainObjectContainer()->Update();
  // pLight is not used from here on. The saved name is empty while the light is deleted, whereas a
  // name that never matched a light, such as "Nobody" above, is written back unchanged.
  EXPECT_EQ(pObject->GetConnectedLight(), nullptr);
  EXPECT_EQ(Save(pObject)->GetAttributeString("ConnectLight"), "");

  deleteLight.Undo();
  Refresh();
  Refresh();
  // The light is found again by its ID 10 and not through the old pointer. The cast gives null if
  // that ID is missing or belongs to another kind of object.
  auto* pBack = dynamic_cast<iEdObjLight*>(mpWorld->GetMainObjectContainer()->GetObjectByID(10));
  ASSERT_NE(pBack, nullptr);
  EXPECT_EQ(pBack->GetConnectedBillboards(), std::vector<cEdObjBillboard*>{pObject});
  EXPECT_EQ(pObject->GetConnectedLight(), pBack);
  EXPECT_EQ(Save(pObject)->GetAttributeString("ConnectLight"), "Lamp");
  ASSERT_NE(pBack->GetEngineLight(), nullptr);
  // The editor's list and the engine light's list are separate, so both have to hold the billboard
  // again.
  EXPECT_EQ(pBack->GetEngineLight()->GetAttachedBillboards().size(), 1u);
}

// A billboard destroyed while its deleted light still waits to go leaves the light's lists, so
// the light's end never reaches it.
TEST_F(EdObjBillboardTest, ABillboardGoneBeforeItsParkedLightLeavesTheLightsLists) {
  iEdObjLight* pLight = Load<iEdObjLight>(NewElement("PointLight", "Lamp", 10));
  ASSERT_NE(pLight, nullptr);
  cXmlElement* pElement = NewElement("Billboard", "glow", 11);
  pElement->SetAttributeString("ConnectLight", "Lamp");
  cEdObjBillboard* pObject = LoadBillboard(pElement);
  ASSERT_NE(pObject, nullptr);
  ASSERT_EQ(pLight->GetConnectedBillboards().size(), 1u);
  // After this call the light is parked but still readable until the container's update, which is
  // why its lists can be checked once the billboard is destroyed.
  mpWorld->GetMainObjectContainer()->DestroyObject(pLight, false, true);
  Destroy(pObject);
  EXPECT_TRUE(pLight->GetConnectedBillboards().empty());
  EXPECT_TRUE(pLight->GetEngineLight()->GetAttachedBillboards().empty());
  // No expectation follows: the test passes if removing the light here runs through without
  // touching the destroyed billboard.
  mpWorld->GetMainObjectContainer()->Update();
}

}  // namespace
}  // namespace vyke::test
