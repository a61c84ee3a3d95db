// Combo files over a real engine: static objects give the thumbnail their meshes and their mesh
// boxes, lights their icons' boxes, and a placed combo names its meshes through the numbers of
// the map that saved it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/world/EdComboFile.h"
#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjCompound.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdTransaction.h"
#include "engine/system/String.h"
#include "tests/editor/world/StaticObjectFixture.h"
#include "tests/support/EdObjectFromData.h"
#include "tests/support/XmlChildElements.h"

namespace vyke::test {
namespace {

void ExpectNear(const cVector3f& avGot, const cVector3f& avWant) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(avGot[i], avWant[i], 1e-4f) << "component " << i;
}

class EdComboFileTest : public cStaticObjectFixture {
 protected:
  void SetUp() override {
    cStaticObjectFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(mpWorld->AddType(new cTypeLight()));
    ASSERT_TRUE(mpWorld->AddType(new cTypeCompound()));
    Reset();
  }
  cEdObjCompound* MakeCompound(const tEdScnObjList& alstComponents) {
    auto* pCompound = dynamic_cast<cEdObjCompound*>(
        MakeNamedObject(mpWorld->GetTypeByName(u"Compound"), mpWorld->GetMainObjectContainer(), u"Compound"));
    if (pCompound == nullptr) return nullptr;
    for (iEdScnObject* pObject : alstComponents) pCompound->AddComponent(pObject);
    pCompound->RebuildRelativeMatricesIfDirty();
    mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    return pCompound;
  }
  iEdScnObject* MakeLamp(int alID, const cVector3f& avPos) {
    cXmlElement* pElement = mRoot.CreateChildElement("PointLight");
    pElement->SetAttributeString("Name", "lamp");
    pElement->SetAttributeInt("ID", alID);
    pElement->SetAttributeVector3f("WorldPos", avPos);
    iEdObject* pObject = iEdObjectData::CreateObjectFromElement(mpWorld->GetMainObjectContainer(), pElement);
    if (pObject) pObject->FinishCreation(true);
    mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    return dynamic_cast<iEdScnObject*>(pObject);
  }
};

// Unit cubes (corners 0 and 1 of the object) at x = 0 and 2 and a lamp at x = 1: the compound
// sits at x = 1, the cubes' boxes span x -1..0 and 1..2 and y, z 0..1 relative to it, the lamp's
// icon adds 0.03 around the centre. Only the cubes give thumbnail meshes, in ID order.
TEST_F(EdComboFileTest, MeshesGiveTheThumbnailAndIconsTheirPickBox) {
  cEdObjStaticObject* pRight = MakeCube("right", 5, cVector3f(2, 0, 0));
  iEdScnObject* pLamp = MakeLamp(7, cVector3f(1, 0, 0));
  cEdObjStaticObject* pLeft = MakeCube("left", 9, cVector3f(0, 0, 0));
  ASSERT_NE(pRight, nullptr);
  ASSERT_NE(pLeft, nullptr);
  ASSERT_NE(pLamp, nullptr);
  cEdObjCompound* pCompound = MakeCompound({pLeft, pLamp, pRight});
  ASSERT_NE(pCompound, nullptr);
  ExpectNear(pCompound->GetTranslation(), cVector3f(1, 0, 0));

  cXmlElement root("Combo", nullptr);
  cEdComboFile::Build(pCompound, &root);
  cXmlElement* pCompoundElem = root.GetFirstElement("Compound");
  ASSERT_NE(pCompoundElem, nullptr);
  ExpectNear(pCompoundElem->GetAttributeVector3f("BVMin"), cVector3f(-1, -0.03f, -0.03f));
  ExpectNear(pCompoundElem->GetAttributeVector3f("BVMax"), cVector3f(2, 1, 1));

  std::vector<std::string> vComponents;
  for (cXmlElement* pElem : ChildElements(root.GetFirstElement("Components"))) {
    vComponents.push_back(pElem->GetValue() + " " + pElem->GetAttributeString("Name"));
  }
  EXPECT_EQ(vComponents, (std::vector<std::string>{"StaticObject right", "PointLight lamp", "StaticObject left"}));

  const auto vMeshes = ChildElements(root.GetFirstElement("Thumbnail"));
  ASSERT_EQ(vMeshes.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(cString::GetFileName(vMeshes[i]->GetAttributeString("File")), "unit.dae");
    ExpectNear(vMeshes[i]->GetAttributeVector3f("MatrixRight"), cVector3f(1, 0, 0));
    ExpectNear(vMeshes[i]->GetAttributeVector3f("MatrixUp"), cVector3f(0, 1, 0));
    ExpectNear(vMeshes[i]->GetAttributeVector3f("MatrixForward"), cVector3f(0, 0, 1));
  }
  ExpectNear(vMeshes[0]->GetAttributeVector3f("MatrixTranslation"), cVector3f(1, 0, 0));
  ExpectNear(vMeshes[1]->GetAttributeVector3f("MatrixTranslation"), cVector3f(-1, 0, 0));
}

// The combo saved the cube as file 0 of its index; the map it is placed in has another mesh as
// its file 0. The placed objects load the combo's own file, not the one the number means here.
// The world's files are those of the user's section: here the unnamed one, as objects without
// a section are.
TEST_F(EdComboFileTest, APlacedComboNamesItsMeshesThroughItsOwnIndex) {
  mpEditor->SetUserId("");
  auto Cube = [&](const tString& asName, int alID, const tString& asFile, const cVector3f& avPos) {
    cXmlElement* pElement = NewElement(asName, asFile, alID);
    pElement->SetAttributeVector3f("WorldPos", avPos);
    cEdObjStaticObject* pObject = Load(pElement);
    mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    return pObject;
  };
  cEdObjStaticObject* pLeft = Cube("left", 5, "unit.dae", cVector3f(0, 0, 0));
  cEdObjStaticObject* pRight = Cube("right", 6, "unit.dae", cVector3f(2, 0, 0));
  ASSERT_NE(pLeft, nullptr);
  ASSERT_NE(pRight, nullptr);
  ASSERT_EQ(pLeft->GetMeshFile()->GetNumber(), 0);
  cEdObjCompound* pCompound = MakeCompound({pLeft, pRight});
  ASSERT_NE(pCompound, nullptr);
  cXmlElement combo("Combo", nullptr);
  cEdComboFile::Build(pCompound, &combo);

  // Another map: its first file is the other cube.
  Reset();
  cEdObjStaticObject* pOther = Cube("other", 3, "cube.dae", cVector3f(0, 0, 0));
  ASSERT_NE(pOther, nullptr);
  ASSERT_EQ(pOther->GetMeshFile()->GetNumber(), 0);

  std::unique_ptr<cEdTransaction> pPlace(cEdComboFile::CreatePlaceAction(
      mpWorld, mpWorld->GetMainObjectContainer(), &combo, cVector3f(10, 0, 5), cVector3f(0, 0, 0)));
  ASSERT_NE(pPlace, nullptr);
  pPlace->Do();
  mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();

  int lPlaced = 0;
  cEdObjectIterator it;
  mpWorld->GetMainObjectContainer()->GetObjectIterator(it, false);
  while (it.HasNext()) {
    auto* pStatic = dynamic_cast<cEdObjStaticObject*>(it.Next());
    if (pStatic == nullptr || pStatic == pOther) continue;
    SCOPED_TRACE(cString::To8Char(pStatic->GetName()));
    ASSERT_NE(pStatic->GetMeshFile(), nullptr);
    EXPECT_EQ(cString::GetFileName(pStatic->GetMeshFile()->GetPath()), "unit.dae");
    EXPECT_NE(pStatic->GetEngineMesh(), nullptr);
    EXPECT_NEAR(pStatic->GetTranslation().z, 5, 1e-4f);
    ++lPlaced;
  }
  EXPECT_EQ(lPlaced, 2);
  // The other map's object keeps its own mesh and number.
  EXPECT_EQ(cString::GetFileName(pOther->GetMeshFile()->GetPath()), "cube.dae");
  EXPECT_EQ(pOther->GetMeshFile()->GetNumber(), 0);
}

}  // namespace
}  // namespace vyke::test
