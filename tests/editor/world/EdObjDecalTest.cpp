#include "editor/world/EdObjDecal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdFileIndex.h"
#include "editor/world/EdViewport.h"
#include "editor/world/EdObjectIcon.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/Resources.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "tests/editor/world/KindRenderFixture.h"
#include "tests/support/TempFolder.h"

namespace vyke::test {
namespace {

// A 4 x 4 texture of one colour.
void WriteDds(const tWString& asPath, unsigned char alValue) {
  cBitmap bitmap;
  bitmap.SetUpData(1, 1);
  bitmap.SetPixelFormat(ePixelFormat_BGRA);
  bitmap.SetSize(cVector3l(4, 4, 1));
  std::vector<unsigned char> vBytes(4 * 4 * 4, alValue);
  for (size_t i = 3; i < vBytes.size(); i += 4) vBytes[i] = 255;
  bitmap.GetData(0, 0)->SetData(vBytes.data(), static_cast<int>(vBytes.size()));
  cBitmapLoaderDDS writer;
  writer.SaveBitmap(&bitmap, asPath, 0);
}

class EdObjDecalTest : public cKindRenderFixture {
 protected:
  static constexpr float kWall = 10;

  void AddKinds() override {
    AddWallType();
    mpDecalType = new cTypeDecal();
    ASSERT_TRUE(mpWorld->AddType(mpDecalType));
    mFolder.MakeFolder("res");
    WriteDds(mFolder.Path("res/black.dds"), 0);
    mFolder.Write("res/soot.mat", R"(<Material><Main Type="decal" BlendMode="Mul" /><TextureUnits>)"
                                  R"(<Diffuse File="black.dds" /></TextureUnits></Material>)");
    mFolder.Write("res/paint.mat", R"(<Material><Main Type="decal" BlendMode="Mul" /><TextureUnits>)"
                                   R"(<Diffuse File="black.dds" /></TextureUnits></Material>)");
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), true);
  }
  // A decal element on the wall's face: its up axis, the projection axis, along +z towards the
  // camera; 2 wide along x and y, 1 deep.
  cXmlElement* DecalElement(const tString& asName, int alID) {
    cXmlElement* pElement = NewElement("Decal", asName, alID);
    pElement->SetAttributeInt("MaterialIndex", -1);
    pElement->SetAttributeString("Material", "soot.mat");
    pElement->SetAttributeFloat("Offset", 0.05f);
    pElement->SetAttributeVector3f("WorldPos", cVector3f(0, 0, -kWall));
    pElement->SetAttributeVector3f("Rotation", cVector3f(cMath::ToRad(90), 0, 0));
    pElement->SetAttributeVector3f("Scale", cVector3f(2, 1, 2));
    return pElement;
  }
  cEdObjDecal* LoadDecal(cXmlElement* apElement) { return Load<cEdObjDecal>(apElement); }

  cTempFolder mFolder;
  cTypeDecal* mpDecalType = nullptr;
};

TEST_F(EdObjDecalTest, ADecalOnAWallShowsItsMaterialOnlyInsideItsBox) {
  ASSERT_NE(MakeWall(kWall), nullptr);
  // A lamp in front of the wall lights it.
  cXmlElement* pLamp = NewElement("PointLight", "Lamp", 20);
  pLamp->SetAttributeFloat("Radius", 30);
  pLamp->SetAttributeVector3f("WorldPos", cVector3f(0, 0, -kWall + 4));
  ASSERT_NE(Load<iEdObjLight>(pLamp), nullptr);
  Render();
  const std::vector<unsigned char> vBare = mvPixels;
  cEdObjDecal* pDecal = LoadDecal(DecalElement("soot", 1));
  ASSERT_NE(pDecal, nullptr);
  // The box's up axis points at the camera.
  const cMatrixf& mtxRotation = pDecal->GetRotationMatrix(true);
  ASSERT_NEAR(mtxRotation.m[2][1], 1, 1e-4f);
  ASSERT_NE(pDecal->GetMesh(), nullptr);
  EXPECT_FALSE(pDecal->GetIcon()->IsVisible());
  Render();

  // The black soot multiplies the wall's colour away inside the 2 x 2 square around the centre;
  // outside it the wall is as it was.
  int lChecked = 0;
  for (float fX : {-1.6f, -0.6f, 0.0f, 0.6f, 1.6f}) {
    for (float fY : {-1.6f, -0.6f, 0.0f, 0.6f, 1.6f}) {
      const cVector2l vPixel = ScreenOf(cVector3f(fX, fY, -kWall));
      const bool bInside = std::fabs(fX) < 1 && std::fabs(fY) < 1;
      const cColor now = Pixel(vPixel.x, vPixel.y);
      const std::vector<unsigned char> vNow = mvPixels;
      mvPixels = vBare;
      const cColor bare = Pixel(vPixel.x, vPixel.y);
      mvPixels = vNow;
      ASSERT_GT(bare.r + bare.g + bare.b, 0.05f) << "the wall is seen";
      if (bInside) {
        EXPECT_LT(now.r + now.g + now.b, 3.0f / 255) << fX << "," << fY;
      } else {
        EXPECT_LT(Difference(now, bare), 3.0f / 255) << fX << "," << fY;
      }
      ++lChecked;
    }
  }
  EXPECT_EQ(lChecked, 25);
  // The surface picker's own type map is as before the build.
  EXPECT_EQ(mpWorld->GetSurfacePicker()->GetSurfaceTypes().size(), 1u);
  EXPECT_TRUE(mpWorld->GetSurfacePicker()->GetSurfaceTypes().at(mpWallType));
}

TEST_F(EdObjDecalTest, TheBuiltMeshIsStoredAndShownAgainOnLoadUntilTheDecalChanges) {
  cKindWall* pWall = MakeWall(kWall);
  ASSERT_NE(pWall, nullptr);
  cEdObjDecal* pDecal = LoadDecal(DecalElement("soot", 1));
  ASSERT_NE(pDecal, nullptr);
  ASSERT_NE(pDecal->GetMesh(), nullptr);
  // Offset 0.05: sqrt(0.04 / 0.09) * 32 + 0.5 = 21.8.
  EXPECT_EQ(pDecal->GetEngineObject()->GetMeshEntity()->GetSubMeshEntity(0)->mlDecalOrder, 21);
  iVertexBuffer* pBuilt = pDecal->GetMesh()->GetSubMesh(0)->GetVertexBuffer();
  const int lVerts = pBuilt->GetVertexNum();
  cXmlElement* pSaved = Save(pDecal);
  EXPECT_EQ(pSaved->GetAttributeString("MaterialIndex"), "0");
  EXPECT_EQ(pSaved->GetAttribute("Material"), nullptr);
  EXPECT_EQ(pSaved->GetAttributeString("OnWall"), "true");
  cXmlElement* pMeshElement = pSaved->GetFirstElement("DecalMesh");
  ASSERT_NE(pMeshElement, nullptr);
  EXPECT_EQ(pMeshElement->GetAttributeInt("NumVerts", 0), lVerts);
  EXPECT_EQ(ChildNames(pMeshElement),
            (std::vector<std::string>{"Positions", "Normals", "Tangents", "TexCoords", "Indices"}));

  // The wall goes: a decal read from the saved element still shows the stored mesh.
  Destroy(pDecal);
  Destroy(pWall);
  Refresh();
  pSaved->SetAttributeInt("ID", 2);
  cEdObjDecal* pAgain = LoadDecal(pSaved);
  ASSERT_NE(pAgain, nullptr);
  ASSERT_NE(pAgain->GetMesh(), nullptr);
  EXPECT_EQ(pAgain->GetMesh()->GetSubMesh(0)->GetVertexBuffer()->GetVertexNum(), lVerts);
  // Once changed it is built anew, on nothing now: no mesh, the icon instead.
  pAgain->SetTranslation(cVector3f(0, 0, -kWall - 0.001f));
  pAgain->UpdateEntity(true);
  EXPECT_EQ(pAgain->GetMesh(), nullptr);
  EXPECT_TRUE(pAgain->GetIcon()->IsVisible());
  // Without a mesh it writes empty counts and no arrays, and loads to be built again.
  cXmlElement* pEmpty = Save(pAgain);
  pMeshElement = pEmpty->GetFirstElement("DecalMesh");
  ASSERT_NE(pMeshElement, nullptr);
  EXPECT_EQ(pMeshElement->GetAttributeString("NumVerts"), "0");
  EXPECT_EQ(pMeshElement->GetAttributeString("NumInds"), "0");
  EXPECT_TRUE(ChildNames(pMeshElement).empty());
}

// Records the flat fills a drawing asks for.
class cFlatRecorder : public cEdViewport {
 public:
  cFlatRecorder() : cEdViewport(nullptr) {}
  void DrawMeshEntityFlat(cMeshEntity* apEntity, const cColor& aColor, cRendererCallbackFunctions*) override {
    mvDrawn.emplace_back(apEntity, aColor);
  }
  std::vector<std::pair<cMeshEntity*, cColor>> mvDrawn;
};

TEST_F(EdObjDecalTest, ASelectedBuiltDecalOutlinesItsMeshFaintlyExceptInStageOne) {
  ASSERT_NE(MakeWall(kWall), nullptr);
  cEdObjDecal* pDecal = LoadDecal(DecalElement("soot", 1));
  ASSERT_NE(pDecal, nullptr);
  ASSERT_NE(pDecal->GetMesh(), nullptr);
  cMeshEntity* pEntity = pDecal->GetEngineObject()->GetMeshEntity();
  auto* pMode = new iEdEditMode(mpEditor, u"Select");
  mpEditor->GetEditModeHandler()->AddEditMode(pMode);
  mpEditor->GetEditModeHandler()->SetActiveEditMode(pMode);
  cRendererCallbackFunctions functions(mpEngine->GetGraphics()->GetRenderer(eRenderer_Main));
  using tDrawn = std::vector<std::pair<cMeshEntity*, cColor>>;
  const tDrawn vOutline = {{pEntity, cColor(0.8f, 0.8f, 0.8f, 0.25f)}};
  struct cCase {
    bool mbSelected;
    int mlStage;
    bool mbOutlined;
  };
  for (const cCase& c : {cCase{false, 3, false}, cCase{true, 3, true}, cCase{true, 0, true}, cCase{true, 1, false}}) {
    SCOPED_TRACE(testing::Message() << "selected " << c.mbSelected << " stage " << c.mlStage);
    if (c.mbSelected) pDecal->AddSelectingEditMode(pMode);
    ASSERT_EQ(pDecal->IsSelected(), c.mbSelected);
    cFlatRecorder viewport;
    cEdViewportDrawData data;
    data.mpViewport = &viewport;
    data.mpFunctions = &functions;
    data.mlStage = c.mlStage;
    pDecal->DrawObjectHelpers(&data);
    EXPECT_EQ(viewport.mvDrawn, c.mbOutlined ? vOutline : tDrawn());
    pDecal->RemoveSelectingEditMode(pMode);
  }
}

TEST_F(EdObjDecalTest, AnUntrustedStoredMeshIsBuiltAnew) {
  ASSERT_NE(MakeWall(kWall), nullptr);
  struct cCase {
    const char* msWhat;
    const char* msVerts;
    const char* msInds;
    const char* msIndices;
  };
  const cCase vCases[] = {
      {"index past the vertices", "3", "3", "0 1 7"},
      {"fewer indices than counted", "3", "6", "0 1 2"},
      {"fewer vertices than counted", "30", "3", "0 1 2"},
  };
  int lID = 10;
  for (const cCase& c : vCases) {
    cXmlElement* pElement = DecalElement("broken" + std::to_string(lID), lID);
    cXmlElement* pMesh = pElement->CreateChildElement("DecalMesh");
    pMesh->SetAttributeString("NumVerts", c.msVerts);
    pMesh->SetAttributeString("NumInds", c.msInds);
    pMesh->CreateChildElement("Positions")->SetAttributeString("Array", "0 0 0 1 1 0 0 1 0 1 0 1 ");
    pMesh->CreateChildElement("Normals")->SetAttributeString("Array", "0 0 1 0 0 1 0 0 1 ");
    pMesh->CreateChildElement("Tangents")->SetAttributeString("Array", "1 0 0 1 1 0 0 1 1 0 0 1 ");
    pMesh->CreateChildElement("TexCoords")->SetAttributeString("Array", "0 0 0 1 0 0 0 1 0 ");
    pMesh->CreateChildElement("Indices")->SetAttributeString("Array", c.msIndices);
    cEdObjDecal* pDecal = LoadDecal(pElement);
    ASSERT_NE(pDecal, nullptr) << c.msWhat;
    // Built from the wall: many more vertices than the three stored ones.
    ASSERT_NE(pDecal->GetMesh(), nullptr) << c.msWhat;
    EXPECT_GT(pDecal->GetMesh()->GetSubMesh(0)->GetVertexBuffer()->GetVertexNum(), 3) << c.msWhat;
    ++lID;
  }
}

TEST_F(EdObjDecalTest, ATrialObjectLeavesTheStoredMeshToTheObjectThatKeepsIt) {
  cKindWall* pWall = MakeWall(kWall);
  ASSERT_NE(pWall, nullptr);
  cEdObjDecal* pDecal = LoadDecal(DecalElement("soot", 1));
  ASSERT_NE(pDecal, nullptr);
  cXmlElement* pSaved = Save(pDecal);
  Destroy(pDecal);
  Destroy(pWall);
  Refresh();
  // An action's validation makes an object of the data and drops it unfinished.
  auto* pData = static_cast<cEdObjDecalData*>(mpDecalType->CreateData());
  ASSERT_TRUE(pData->LoadFromElement(pSaved));
  ASSERT_NE(pData->GetLoadedMesh(), nullptr);
  iEdObject* pTrial = pData->CreateObject(nullptr);
  ASSERT_NE(pTrial, nullptr);
  delete pTrial;
  ASSERT_NE(pData->GetLoadedMesh(), nullptr);
  // The real object shows it.
  iEdObject* pReal = pData->CreateObject(mpWorld->GetMainObjectContainer());
  ASSERT_NE(pReal, nullptr);
  pReal->FinishCreation(true);
  ASSERT_NE(static_cast<cEdObjDecal*>(pReal)->GetMesh(), nullptr);
}

TEST_F(EdObjDecalTest, ValuesAsStoredAndTheMaterialAsAFileOfTheIndex) {
  ASSERT_NE(MakeWall(kWall), nullptr);
  // Offsets outside [0.01, 0.1], not-a-number among them, are replaced by one inside.
  for (float fOffset : {0.5f, 0.0f, std::numeric_limits<float>::quiet_NaN()}) {
    cXmlElement* pElement = DecalElement("off", 3);
    pElement->SetAttributeFloat("Offset", fOffset);
    cEdObjDecal* pDecal = LoadDecal(pElement);
    ASSERT_NE(pDecal, nullptr);
    float fStored = -1;
    ASSERT_TRUE(pDecal->GetPropertyFloat(cTypeDecal::eProp_Offset, fStored));
    EXPECT_GE(fStored, 0.01f) << fOffset;
    EXPECT_LE(fStored, 0.1f) << fOffset;
    Destroy(pDecal);
  }
  cXmlElement* pElement = DecalElement("soot", 1);
  pElement->SetAttributeVector2f("SubDiv", cVector2f(2.9f, 3.2f));
  cEdObjDecal* pDecal = LoadDecal(pElement);
  ASSERT_NE(pDecal, nullptr);
  cVector2f vSubDiv;
  ASSERT_TRUE(pDecal->GetPropertyVector2f(cTypeDecal::eProp_SubDiv, vSubDiv));
  EXPECT_EQ(vSubDiv, cVector2f(2, 3));

  // -1 as the cap asks for a rebuild every time; another cap only when it changes.
  for (int lCap : {-1, 250}) {
    int lRebuilds = 0;
    for (int i = 0; i < 2; ++i) {
      pDecal->UpdateEntity(true);
      pDecal->SetPropertyInt(cTypeDecal::eProp_MaxTriangles, lCap);
      lRebuilds += pDecal->IsMeshDirty() ? 1 : 0;
    }
    EXPECT_EQ(lRebuilds, lCap == -1 ? 2 : 1) << lCap;
  }

  // An export names the material; a save gives its number.
  cEdIndexedFile* pSoot = pDecal->GetMaterialFile();
  ASSERT_NE(pSoot, nullptr);
  EXPECT_EQ(pSoot->GetUsers(), 1);
  cXmlElement exported("Exported", nullptr);
  mpWorld->mpFormat->mpWriteInto = &exported;
  ASSERT_TRUE(mpWorld->ExportObjects({pDecal}, u"/dev/null"));
  mpWorld->mpFormat->mpWriteInto = nullptr;
  cXmlElement* pExported = exported.GetFirstElement("Decal");
  ASSERT_NE(pExported, nullptr);
  EXPECT_EQ(pExported->GetAttributeString("Material"), pSoot->GetPath());
  EXPECT_EQ(pExported->GetAttributeString("MaterialIndex"), "-1");
  // The exported element loads to the same material file.
  pExported->SetAttributeInt("ID", 5);
  cEdObjDecal* pFromExport = LoadDecal(pExported);
  ASSERT_NE(pFromExport, nullptr);
  EXPECT_EQ(pFromExport->GetMaterialFile(), pSoot);
  Destroy(pFromExport);

  // A new material rebuilds the mesh and releases the old file; a destroyed decal releases its own.
  pDecal->UpdateEntity(true);
  pDecal->SetMaterial("paint.mat");
  EXPECT_TRUE(pDecal->IsMeshDirty());
  EXPECT_EQ(pSoot->GetUsers(), 0);
  cEdIndexedFile* pPaint = pDecal->GetMaterialFile();
  ASSERT_NE(pPaint, nullptr);
  EXPECT_EQ(pPaint->GetUsers(), 1);
  pDecal->UpdateEntity(true);
  ASSERT_NE(pDecal->GetMesh()->GetSubMesh(0)->GetMaterial(), nullptr);
  EXPECT_NE(pDecal->GetMesh()->GetSubMesh(0)->GetMaterial()->GetName().find("paint.mat"), tString::npos);
  Destroy(pDecal);
  EXPECT_EQ(pPaint->GetUsers(), 0);

  // A material that names no file of the index: the decal is not loaded.
  cXmlElement* pLost = DecalElement("lost", 4);
  pLost->SetAttributeInt("MaterialIndex", 7);
  cLogCapture log;
  EXPECT_EQ(LoadDecal(pLost), nullptr);
}

// The surface picker's own flags neither fill a decal's missing target attributes nor limit the
// decal, and every build, on a surface or on nothing, leaves the picker's flags as they were.
TEST_F(EdObjDecalTest, AMissingTargetAttributeIsOnWhateverThePickerSays) {
  ASSERT_NE(MakeWall(kWall), nullptr);
  cEdSurfacePicker* pPicker = mpWorld->GetSurfacePicker();
  const tEdDecalTargets mapOff = {{mpWallType, false}};
  pPicker->SetSurfaceTypes(mapOff);
  cXmlElement* pElement = DecalElement("soot", 1);
  ASSERT_EQ(pElement->GetAttribute("OnWall"), nullptr);
  cEdObjDecal* pDecal = LoadDecal(pElement);
  ASSERT_NE(pDecal, nullptr);
  EXPECT_EQ(pDecal->GetTargets(), (tEdDecalTargets{{mpWallType, true}}));
  EXPECT_NE(pDecal->GetMesh(), nullptr) << "the wall, on for the decal, receives it";
  EXPECT_EQ(pPicker->GetSurfaceTypes(), mapOff);
  // Moved off the wall it is built on nothing; the picker's flags are still its own.
  pDecal->SetTranslation(cVector3f(0, 0, -kWall - 3));
  pDecal->UpdateEntity(true);
  EXPECT_EQ(pDecal->GetMesh(), nullptr);
  EXPECT_EQ(pPicker->GetSurfaceTypes(), mapOff);
  // A target switched off in the element keeps the decal off the wall.
  cXmlElement* pOff = DecalElement("off", 2);
  pOff->SetAttributeBool("OnWall", false);
  pPicker->SetSurfaceTypes({{mpWallType, true}});
  cEdObjDecal* pNotOnWall = LoadDecal(pOff);
  ASSERT_NE(pNotOnWall, nullptr);
  EXPECT_EQ(pNotOnWall->GetTargets(), (tEdDecalTargets{{mpWallType, false}}));
  EXPECT_EQ(pNotOnWall->GetMesh(), nullptr);
  EXPECT_TRUE(pPicker->GetSurfaceTypes().at(mpWallType));
}

TEST(DecalArrayNumberTest, ThreeDecimalsCutWithoutTrailingZeros) {
  const std::pair<float, const char*> vCases[] = {
      {1.5f, "1.5"}, {2.0f, "2"}, {0.12345f, "0.123"}, {0.0004f, "0"}, {-0.0004f, "-0"}, {-3.9999f, "-3.999"}};
  for (const auto& [fValue, sText] : vCases) EXPECT_EQ(DecalArrayNumber(fValue), sText) << fValue;
  EXPECT_EQ(DecalDrawOrder(0.01f), 0);
  EXPECT_EQ(DecalDrawOrder(0.05f), 21);
  EXPECT_EQ(DecalDrawOrder(0.1f), 32);
}

}  // namespace
}  // namespace vyke::test
