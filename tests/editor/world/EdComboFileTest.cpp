// Combo files over a real engine: static objects give the thumbnail their meshes and their mesh
// boxes, lights their icons' boxes, and a placed combo names its meshes through the numbers of
// the map that saved it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/world/EdComboFile.h"
#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdObjCompound.h"
#include "editor/world/EdObjDecal.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdTransaction.h"
#include "engine/graphics/Mesh.h"
#include "engine/scene/MeshEntity.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/Resources.h"
#include "engine/system/Math.h"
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
    // Made after the static objects' type, so that decals land on static objects.
    ASSERT_TRUE(mpWorld->AddType(new cTypeDecal()));
    Reset();
  }
  // A black decal material over a 4 x 4 texture, in a resource folder of its own.
  void WriteDecalMaterial() {
    mFolder.MakeFolder("decals");
    cBitmap bitmap;
    bitmap.SetUpData(1, 1);
    bitmap.SetPixelFormat(ePixelFormat_BGRA);
    bitmap.SetSize(cVector3l(4, 4, 1));
    std::vector<unsigned char> vBytes(4 * 4 * 4, 0);
    for (size_t i = 3; i < vBytes.size(); i += 4) vBytes[i] = 255;
    bitmap.GetData(0, 0)->SetData(vBytes.data(), static_cast<int>(vBytes.size()));
    cBitmapLoaderDDS writer;
    writer.SaveBitmap(&bitmap, mFolder.Path("decals/soot.dds"), 0);
    mFolder.Write("decals/soot.mat", R"(<Material><Main Type="decal" BlendMode="Mul" /><TextureUnits>)"
                                         R"(<Diffuse File="soot.dds" /></TextureUnits></Material>)");
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("decals"), true);
  }
  // A decal projected down onto the top face (y = 1) of the unit cube whose corner is avCorner:
  // a 0.5 x 0.5 square around the face's centre.
  cEdObjDecal* MakeDecalOnTop(int alID, const cVector3f& avCorner) {
    cXmlElement* pElement = mRoot.CreateChildElement("Decal");
    pElement->SetAttributeString("Name", "soot");
    pElement->SetAttributeInt("ID", alID);
    pElement->SetAttributeInt("MaterialIndex", -1);
    pElement->SetAttributeString("Material", "soot.mat");
    pElement->SetAttributeFloat("Offset", 0.05f);
    pElement->SetAttributeVector3f("WorldPos", avCorner + cVector3f(0.5f, 1, 0.5f));
    pElement->SetAttributeVector3f("Scale", cVector3f(0.5f, 1, 0.5f));
    auto* pDecal = dynamic_cast<cEdObjDecal*>(FinishedObjectFromElement(mpWorld->GetMainObjectContainer(), pElement));
    mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    return pDecal;
  }
  // The box of a decal's built vertices.
  static void MeshBox(cEdObjDecal* apDecal, cVector3f& avMin, cVector3f& avMax) {
    avMin = cVector3f(1e9f, 1e9f, 1e9f);
    avMax = cVector3f(-1e9f, -1e9f, -1e9f);
    cMesh* pMesh = apDecal ? apDecal->GetMesh() : nullptr;
    ASSERT_NE(pMesh, nullptr) << "the decal has no mesh";
    iVertexBuffer* pBuffer = pMesh->GetSubMesh(0)->GetVertexBuffer();
    const int lStride = pBuffer->GetElementNum(eVertexBufferElement_Position);
    const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
    ASSERT_GT(pBuffer->GetVertexNum(), 0);
    for (int i = 0; i < pBuffer->GetVertexNum(); ++i) {
      for (int c = 0; c < 3; ++c) {
        avMin[c] = std::min(avMin[c], pPos[i * lStride + c]);
        avMax[c] = std::max(avMax[c], pPos[i * lStride + c]);
      }
    }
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

// The engine names a mesh after the path it was converted from on the first load and after its
// cache file ("unit.dae.msh") when read from the cache on the next: the thumbnail names the file
// the object was placed from both times, as the map names it, with no path of this computer.
TEST_F(EdComboFileTest, TheThumbnailNamesTheObjectsSourceFileWhetherConvertedOrReadFromTheCache) {
  for (const char* sRound : {"converted", "from the cache"}) {
    SCOPED_TRACE(sRound);
    cEdObjStaticObject* pCube = MakeCube("cube", 5, cVector3f(0, 0, 0));
    ASSERT_NE(pCube, nullptr);
    cEdObjCompound* pCompound = MakeCompound({pCube});
    ASSERT_NE(pCompound, nullptr);
    cXmlElement combo("Combo", nullptr);
    cEdComboFile::Build(pCompound, &combo);
    const auto vMeshes = ChildElements(combo.GetFirstElement("Thumbnail"));
    ASSERT_EQ(vMeshes.size(), 1u);
    const tString sFile = vMeshes[0]->GetAttributeString("File");
    EXPECT_EQ(sFile, pCube->GetMeshFile()->GetPath());
    EXPECT_EQ(cString::GetFileName(sFile), "unit.dae");
    EXPECT_NE(sFile.front(), '/') << sFile;
    // The next round's load reads the cache this one wrote.
    mpWorld->GetMainObjectContainer()->DestroyObject(pCompound, true, false);
    mpWorld->GetMainObjectContainer()->DestroyObject(pCube, true, false);
    mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
    Reset();
  }
}

// A cube at x = 2 with a decal on its top (0.5 x 0.5 around (2.5, 1, 0.5)) made a compound,
// which sits between their positions at (2.25, 0.5, 0.25). The combo keeps the decal's mesh,
// relative to the compound, and the scene keeps it too; the thumbnail names the cube's source
// file. Placed at (10, 0, 5), the new decal lies on the new cube's top (y = 0.5, x and z
// 10..10.5 and 5..5.5), and every placed object has a new name and creation time, the map's own
// objects keeping theirs.
TEST_F(EdComboFileTest, ADecalOnAComponentIsKeptAndPlacedOnItsSurfaceUnderNewNames) {
  WriteDecalMaterial();
  cEdObjStaticObject* pCube = MakeCube("crate", 5, cVector3f(2, 0, 0));
  ASSERT_NE(pCube, nullptr);
  cEdObjDecal* pDecal = MakeDecalOnTop(6, cVector3f(2, 0, 0));
  ASSERT_NE(pDecal, nullptr);
  cVector3f vMin, vMax;
  ASSERT_NO_FATAL_FAILURE(MeshBox(pDecal, vMin, vMax));
  ExpectNear(vMin, cVector3f(2.25f, vMin.y, 0.25f));
  ExpectNear(vMax, cVector3f(2.75f, vMax.y, 0.75f));
  // The decal listed first: moved first, it would be projected before the cube under it moved.
  cEdObjCompound* pCompound = MakeCompound({pDecal, pCube});
  ASSERT_NE(pCompound, nullptr);
  ExpectNear(pCompound->GetTranslation(), cVector3f(2.25f, 0.5f, 0.25f));

  cXmlElement combo("Combo", nullptr);
  cEdComboFile::Build(pCompound, &combo);
  cXmlElement* pDecalElem = combo.GetFirstElement("Components")->GetFirstElement("Decal");
  ASSERT_NE(pDecalElem, nullptr);
  cXmlElement* pMeshElem = pDecalElem->GetFirstElement("DecalMesh");
  ASSERT_NE(pMeshElem, nullptr);
  EXPECT_GT(pMeshElem->GetAttributeInt("NumVerts", 0), 0) << "the combo lost the decal's mesh";
  // Its vertices relative to the compound: x, z 0..0.5, y on the face 0.5 above the centre.
  std::vector<float> vArray;
  tStringVec vNumbers;
  cString::GetStringVec(pMeshElem->GetFirstElement("Positions")->GetAttributeString("Array"), vNumbers);
  for (const tString& sNumber : vNumbers) vArray.push_back(cString::ToFloat(sNumber.c_str(), 0));
  ASSERT_EQ(vArray.size(), static_cast<size_t>(pMeshElem->GetAttributeInt("NumVerts", 0)) * 4);
  for (size_t i = 0; i < vArray.size(); i += 4) {
    EXPECT_NEAR(vArray[i], 0.25f, 0.25f + 1e-3f);
    EXPECT_NEAR(vArray[i + 1], 0.5f, 0.06f);
    EXPECT_NEAR(vArray[i + 2], 0.25f, 0.25f + 1e-3f);
  }
  // The scene's decal is where it was, with its mesh.
  mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  cVector3f vMinAfter, vMaxAfter;
  ASSERT_NO_FATAL_FAILURE(MeshBox(pDecal, vMinAfter, vMaxAfter));
  ExpectNear(vMinAfter, vMin);
  ExpectNear(vMaxAfter, vMax);
  const auto vMeshes = ChildElements(combo.GetFirstElement("Thumbnail"));
  ASSERT_EQ(vMeshes.size(), 1u);
  EXPECT_EQ(vMeshes[0]->GetAttributeString("File"), pCube->GetMeshFile()->GetPath());

  const tWString sCubeName = pCube->GetName(), sDecalName = pDecal->GetName();
  const uint64_t lCubeStamp = pCube->GetCreStamp(), lDecalStamp = pDecal->GetCreStamp();
  std::unique_ptr<cEdTransaction> pPlace(cEdComboFile::CreatePlaceAction(
      mpWorld, mpWorld->GetMainObjectContainer(), &combo, cVector3f(10, 0, 5), cVector3f(0, 0, 0)));
  ASSERT_NE(pPlace, nullptr);
  pPlace->Do();
  mpWorld->GetMainObjectContainer()->UpdateModifiedObjects();
  EXPECT_EQ(pCube->GetName(), sCubeName);
  EXPECT_EQ(pDecal->GetName(), sDecalName);
  EXPECT_EQ(pCube->GetCreStamp(), lCubeStamp);
  EXPECT_EQ(pDecal->GetCreStamp(), lDecalStamp);

  std::vector<tWString> vNames;
  int lPlaced = 0;
  cEdObjectIterator it;
  mpWorld->GetMainObjectContainer()->GetObjectIterator(it, false);
  while (it.HasNext()) {
    iEdObject* pObject = it.Next();
    if (pObject->GetID() == iEdObject::kNoID) continue;
    vNames.push_back(pObject->GetName());
    if (pObject == pCube || pObject == pDecal || pObject == pCompound) continue;
    SCOPED_TRACE(cString::To8Char(pObject->GetName()));
    EXPECT_EQ(pObject->GetName().find(u"Conflict"), tWString::npos);
    EXPECT_NE(pObject->GetCreStamp(), 0u);
    if (auto* pPlaced = dynamic_cast<cEdObjDecal*>(pObject)) {
      ASSERT_NO_FATAL_FAILURE(MeshBox(pPlaced, vMin, vMax));
      ExpectNear(vMin, cVector3f(10, vMin.y, 5));
      ExpectNear(vMax, cVector3f(10.5f, vMax.y, 5.5f));
      EXPECT_NEAR(vMin.y, 0.5f, 0.06f);
      EXPECT_NEAR(vMax.y, 0.5f, 0.06f);
      EXPECT_NE(pObject->GetCreStamp(), lDecalStamp);
      // Saved again, the placed decal writes its mesh.
      cXmlElement saved("Objects", nullptr);
      pPlaced->SaveToElement(&saved);
      cXmlElement* pSavedDecal = saved.GetFirstElement("Decal");
      ASSERT_NE(pSavedDecal, nullptr);
      EXPECT_GT(pSavedDecal->GetFirstElement("DecalMesh")->GetAttributeInt("NumVerts", 0), 0);
    } else if (dynamic_cast<cEdObjStaticObject*>(pObject)) {
      EXPECT_NE(pObject->GetCreStamp(), lCubeStamp);
    }
    ++lPlaced;
  }
  EXPECT_EQ(lPlaced, 3) << "a cube, a decal and their compound";
  std::sort(vNames.begin(), vNames.end());
  EXPECT_EQ(std::adjacent_find(vNames.begin(), vNames.end()), vNames.end()) << "two objects share a name";
}

}  // namespace
}  // namespace vyke::test
