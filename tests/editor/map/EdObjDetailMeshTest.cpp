// Detail mesh entities over a real engine: each placed copy is an object whose record the
// engine's detail-mesh container holds, named after its mesh, scaled uniformly, coloured in
// steps of 1/255 and hidden with its type.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editor/world/EdObjectActions.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/MaterialManager.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "tests/editor/map/DetailMeshMapFixture.h"
#include "tests/support/MainRendererFrame.h"

namespace vyke {
namespace {

class EdObjDetailMesh : public test::cDetailMeshMapFixture {
 protected:
  void Step() {
    float fStep = 1.0f / 60;
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Update, &fStep);
    Main()->Update();
  }
  static std::set<std::pair<float, float>> PlacesOf(const std::vector<cDetailMeshInstance>& avRecords) {
    std::set<std::pair<float, float>> setOut;
    for (const cDetailMeshInstance& rec : avRecords) setOut.insert({rec.mvPosition.x, rec.mvPosition.z});
    return setOut;
  }
};

TEST_F(EdObjDetailMesh, CopiesAreNamedAfterTheirMeshAndHeldByTheEngine) {
  cEdObjDetailMeshEntity* pFirst = Place("grass/tuft.dae", cVector3f(1, 0, 2));
  cEdObjDetailMeshEntity* pSecond = Place("grass/tuft.dae", cVector3f(-3, 0, 4));
  ASSERT_TRUE(pFirst && pSecond);
  EXPECT_EQ(pFirst->GetName(), u"Detail_tuft_0000");
  EXPECT_EQ(pSecond->GetName(), u"Detail_tuft_0001");
  ASSERT_EQ(mpMap->GetDetailMeshes().size(), 1u);
  cEdDetailMesh* pMesh = mpMap->GetDetailMeshes()[0].get();
  EXPECT_EQ(pFirst->GetDetailMesh(), pMesh);
  EXPECT_NEAR(pMesh->GetRadius(), kCubeRadius, 1e-5f);
  cEdDetailMeshInstanceList* pList = pMesh->GetInstanceList(Me());
  ASSERT_NE(pList, nullptr);
  EXPECT_EQ(pList->GetObjects(), (std::vector<cEdObjDetailMeshEntity*>{pFirst, pSecond}));
  tString sMesh;
  ASSERT_TRUE(pFirst->GetPropertyString(cTypeDetailMeshEntity::kPropMesh, sMesh));
  EXPECT_EQ(sMesh, "grass/tuft.dae");

  const std::vector<cDetailMeshInstance> vRecords = EngineRecords();
  ASSERT_EQ(vRecords.size(), 2u);
  EXPECT_EQ(PlacesOf(vRecords), (std::set<std::pair<float, float>>{{1, 2}, {-3, 4}}));
  for (const cDetailMeshInstance& rec : vRecords) EXPECT_NEAR(rec.mfRadius, kCubeRadius, 1e-5f);
}

// Scaling is uniform by the first component; the radius follows it. Colours keep whole steps of
// 1/255 and no alpha.
TEST_F(EdObjDetailMesh, ScaleIsUniformAndColoursAreBytes) {
  cEdObjDetailMeshEntity* pCopy = Place("rocks.dae", cVector3f(0, 0, 0));
  ASSERT_NE(pCopy, nullptr);
  pCopy->SetScale(cVector3f(2, 3, 4));
  EXPECT_EQ(pCopy->GetScale(), cVector3f(2, 2, 2));
  EXPECT_NEAR(pCopy->GetInstance().mfRadius, 2 * kCubeRadius, 1e-5f);

  ASSERT_TRUE(pCopy->SetPropertyColor(cTypeDetailMeshEntity::kPropColor, cColor(0.5f, 0.5f, 0.5f, 0.3f)));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pCopy->GetInstance().mvColor[i], 127);
  cColor back;
  ASSERT_TRUE(pCopy->GetPropertyColor(cTypeDetailMeshEntity::kPropColor, back));
  EXPECT_NEAR(back.r, 0.498f, 5e-4f);
  EXPECT_NEAR(back.b, 0.498f, 5e-4f);
  EXPECT_EQ(back.a, 1);

  // The engine's copy took both.
  Main()->UpdateModifiedObjects();
  const std::vector<cDetailMeshInstance> vRecords = EngineRecords();
  ASSERT_EQ(vRecords.size(), 1u);
  EXPECT_NEAR(vRecords[0].mfRadius, 2 * kCubeRadius, 1e-5f);
  EXPECT_EQ(vRecords[0].mvColor[1], 127);
}

// A removal leaves the numbers of the others taken: the next copy takes the next free one.
TEST_F(EdObjDetailMesh, NamesAreNotRepeatedAfterARemoval) {
  std::vector<iEdObject*> vCopies;
  for (float fX : {0.0f, 1.0f, 2.0f}) vCopies.push_back(Place("grass/tuft.dae", cVector3f(fX, 0, 0)));
  ASSERT_EQ(vCopies.back()->GetName(), u"Detail_tuft_0002");
  mpEditor->AddAction(new cEdActionDeleteObjects({vCopies[1]}));
  Step();
  cEdObjDetailMeshEntity* pNext = Place("grass/tuft.dae", cVector3f(5, 0, 0));
  ASSERT_NE(pNext, nullptr);
  EXPECT_EQ(pNext->GetName(), u"Detail_tuft_0003");
  std::set<tWString> setNames;
  for (cEdObjDetailMeshEntity* pObject : All()) setNames.insert(pObject->GetName());
  EXPECT_EQ(setNames.size(), 3u);
  EXPECT_EQ(mpMap->GetDetailMeshes()[0]->GetInstanceList(Me())->GetCount(), 3u);
}

// Removing a record moves another into its slot: after a deletion and its undo every remaining
// copy is still drawn at its own place, once.
TEST_F(EdObjDetailMesh, DeletingAndUndoingKeepsEveryRecordAtItsPlace) {
  std::vector<iEdObject*> vCopies;
  for (float fX : {0.0f, 1.0f, 2.0f, 3.0f}) vCopies.push_back(Place("stone.dae", cVector3f(fX, 0, fX)));
  mpEditor->AddAction(new cEdActionDeleteObjects({vCopies[0]}));
  Step();
  EXPECT_EQ(PlacesOf(EngineRecords()), (std::set<std::pair<float, float>>{{1, 1}, {2, 2}, {3, 3}}));
  EXPECT_EQ(EngineRecords().size(), 3u);
  Actions()->Undo();
  Step();
  EXPECT_EQ(PlacesOf(EngineRecords()), (std::set<std::pair<float, float>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  EXPECT_EQ(EngineRecords().size(), 4u);
  // Each copy still writes its own engine record.
  for (cEdObjDetailMeshEntity* pObject : All()) {
    pObject->SetTranslation(pObject->GetTranslation() + cVector3f(0, 10, 0));
  }
  for (const cDetailMeshInstance& rec : EngineRecords()) EXPECT_EQ(rec.mvPosition.y, 10);
}

TEST_F(EdObjDetailMesh, HidingTheTypeSetsTheHiddenBitOfEveryRecord) {
  Place("moss.dae", cVector3f(0, 0, 0));
  Place("moss.dae", cVector3f(4, 0, 0));
  for (bool bVisible : {false, true}) {
    SCOPED_TRACE(bVisible);
    mpType->SetVisible(bVisible);
    for (cEdObjDetailMeshEntity* pObject : All()) pObject->UpdateVisibility();
    const std::vector<cDetailMeshInstance> vRecords = EngineRecords();
    ASSERT_EQ(vRecords.size(), 2u);
    for (const cDetailMeshInstance& rec : vRecords) {
      EXPECT_EQ((rec.mlFlags & cDetailMeshInstance::kFlag_Hidden) != 0, !bVisible);
    }
  }
}

// A binary mesh name in any letter case reaches the scene file's detail mesh; a name that loads
// nothing leaves the copy without a mesh and without a record.
TEST_F(EdObjDetailMesh, MeshNamesResolveToOneDetailMeshPerMesh) {
  struct tCase {
    const char* msFile;
    const char* msStored;
    size_t mlMeshes;
  };
  const tCase vCases[] = {{"alpha.dae", "alpha.dae", 1}, {"alpha.MSH", "alpha.dae", 1}, {"alpha.Msh", "alpha.dae", 1},
                          {"missing.dae", "", 1},         {"", "", 1},                  {"beta.dae", "beta.dae", 2}};
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msFile);
    const size_t lRecords = EngineRecords().size();
    cEdObjDetailMeshEntity* pCopy = Place(c.msFile, cVector3f(0, 0, 0));
    ASSERT_NE(pCopy, nullptr);
    tString sMesh;
    ASSERT_TRUE(pCopy->GetPropertyString(cTypeDetailMeshEntity::kPropMesh, sMesh));
    EXPECT_EQ(sMesh, c.msStored);
    EXPECT_EQ(mpMap->GetDetailMeshes().size(), c.mlMeshes);
    EXPECT_EQ(EngineRecords().size(), lRecords + (std::string(c.msStored).empty() ? 0 : 1));
  }
  // A loaded copy moved to a mesh that does not load leaves its list and the engine.
  cEdObjDetailMeshEntity* pCopy = Newest();
  ASSERT_TRUE(pCopy->SetPropertyString(cTypeDetailMeshEntity::kPropMesh, "missing.dae"));
  EXPECT_EQ(pCopy->GetDetailMesh(), nullptr);
  EXPECT_TRUE(mpMap->GetDetailMesh(u"beta.dae")->GetInstanceList(Me())->GetObjects().empty());
}

// The renderer draws the copies from the engine world's container: one batch of the copies in
// view, none of a copy behind the eye, none while the type is hidden.
TEST_F(EdObjDetailMesh, TheRendererDrawsTheCopiesInViewFromTheContainer) {
  iLowLevelGraphics* pDevice = mpEngine->GetGraphics()->GetLowLevel();
  test::cMainFrameView view(pDevice);
  cWorld* pWorld = mpMap->GetEngineWorld();
  pWorld->SetFogActive(false);
  pWorld->SetSkyBoxActive(false);
  iRenderer* pRenderer = mpEngine->GetGraphics()->GetRenderer(eRenderer_Main);
  ASSERT_NE(pRenderer, nullptr);
  auto InView = [&]() {
    pRenderer->Render(0.02f, view.mCamera.GetFrustum(), pWorld, &view.mSettings, &view.mTarget, false, nullptr);
    pDevice->FlushRendering();
    int lCount = 0;
    for (const cRenderListDetailMeshBatch& batch : view.mSettings.mpRenderList->GetDetailMeshSet(0).mvDetailBatches) {
      lCount += batch.mlInstanceCount;
    }
    return lCount;
  };
  // The unit cube's corners at 0 and 1: centred on the view axis 5 to 6 in front of the eye.
  Place("rocks.dae", cVector3f(-0.5f, -0.5f, -6));
  Place("rocks.dae", cVector3f(0.5f, -0.5f, -9));
  Place("rocks.dae", cVector3f(-0.5f, -0.5f, 20));
  // The document's texture is not there; the copies are drawn with a material of the installation.
  cMaterial* pMaterial = mpEngine->GetResources()->GetMaterialManager()->CreateMaterial("debug_material.mat");
  ASSERT_NE(pMaterial, nullptr);
  cSubMesh* pSub = mpMap->GetDetailMesh(u"rocks.dae")->GetMesh()->GetSubMesh(0);
  pSub->SetMaterial(pMaterial);
  EXPECT_EQ(InView(), 2);
  mpType->SetVisible(false);
  for (cEdObjDetailMeshEntity* pObject : All()) pObject->UpdateVisibility();
  EXPECT_EQ(InView(), 0);
}

}  // namespace
}  // namespace vyke
