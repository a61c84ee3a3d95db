#pragma once

// A map document over a real engine with the detail mesh entities' type and a resource folder of
// unit cubes (corners at 0 and 1, so a detail mesh radius of sqrt(3)): "grass/tuft.dae",
// "rocks.dae", "stone.dae", "moss.dae", "alpha.dae" and "beta.dae".

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/framework/EdActionHandler.h"
#include "editor/map/EdDetailMesh.h"
#include "editor/map/EdObjDetailMesh.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "editor/map/VykeMapFileFormatSplitTrackDetailMeshes.h"
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdObjectData.h"
#include "engine/resources/Resources.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "tests/editor/map/MapDocumentFixture.h"
#include "tests/support/ColladaDocuments.h"

namespace vyke::test {

// A map that lets a test read tracks as a load does.
class cDetailMeshMap : public cVykeMap {
 public:
  using cVykeMap::cVykeMap;
  using iEdWorld::SetLoading;
};

class cDetailMeshMapEditor : public cMapDocumentEditor {
 public:
  cDetailMeshMapEditor() : cMapDocumentEditor("Detail Mesh Test") {}

 protected:
  iEdDocument* CreateWorld() override { return mpMap = new cDetailMeshMap(this); }
  // The detail meshes' edit mode brings their type; this editor has the type alone.
  void CreateEditModes() override {
    if (mpMap && mpMap->GetTypeByName(u"Detail Mesh Entity") == nullptr) mpMap->AddType(new cTypeDetailMeshEntity());
  }
};

class cDetailMeshMapFixture : public cMapDocumentFixture<cDetailMeshMapEditor> {
 protected:
  static constexpr float kCubeRadius = 1.7320508f;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartEditor(new cDetailMeshMapEditor()));
    mFolder.MakeFolder("res/grass");
    for (const char* sFile : {"grass/tuft.dae", "rocks.dae", "stone.dae", "moss.dae", "alpha.dae", "beta.dae"}) {
      mFolder.Write(std::string("res/") + sFile, UnitCubeDocument());
    }
    // A mesh without size: every corner at the origin.
    mFolder.Write("res/point.dae",
                  DaeDocument(DaeAsset(), "<library_geometries>" +
                                              DaeGeometry("pt", "0 0 0 0 0 0 0 0 0", 3, "0 1 0", 1, "0 0", 1,
                                                          DaeTriangles("pt", "0 0 0 1 0 0 2 0 0")) +
                                              "</library_geometries>" +
                                              DaeScene("<node id=\"pt-node\"><instance_geometry url=\"#pt\"/></node>")));
    mpEngine->GetResources()->AddResourceDir(mFolder.Path("res"), true);
    mFolder.MakeFolder("levels");
    msMain = mFolder.Path("levels/hall.vkm");
    mpEditor->BroadcastModuleMsg(eEdModuleMsg_Reset);
    mpType = mpMap->GetDetailMeshType();
    ASSERT_NE(mpType, nullptr);
  }

  cEdObjectContainer* Main() const { return mpMap->GetMainObjectContainer(); }
  void SetLoading(bool abX) { static_cast<cDetailMeshMap*>(mpMap)->SetLoading(abX); }
  // The map's detail mesh of a file, also when a file read named it in its stored form.
  cEdDetailMesh* Mesh(const tWString& asFile) const {
    cEdDetailMesh* pMesh = mpMap->GetDetailMesh(asFile);
    return pMesh ? pMesh : mpMap->GetDetailMesh(mpEditor->GetRelativePath(asFile));
  }
  cDetailMeshContainer* Engine() const { return mpMap->GetEngineWorld()->GetDetailMeshes(); }
  tString Me() const { return mpEditor->GetUserId(); }
  cEdActionHandler* Actions() const { return mpEditor->GetActionHandler(); }

  // A detail mesh entity of the file at the position, made by a create action as a creator
  // mode makes it; null when it was not made.
  cEdObjDetailMeshEntity* Place(const tString& asFile, const cVector3f& avPos, const cColor& aColor = cColor(1, 1)) {
    iEdObjectData* pData = mpType->CreateData();
    pData->SetName(u"Detail");
    mpMap->AssignCurrentSection(pData);
    pData->SetString(cTypeDetailMeshEntity::kPropMesh, asFile);
    pData->SetColor(cTypeDetailMeshEntity::kPropColor, aColor);
    pData->SetVec3f(0, avPos);
    const size_t lBefore = Main()->GetObjectNum();
    pData->SetEntry(mpType->GetContainerEntry(Main()));
    mpEditor->AddAction(new cEdActionCreateObject(pData, true, false, nullptr));
    Main()->UpdateModifiedObjects();
    if (Main()->GetObjectNum() == lBefore) return nullptr;
    return Newest();
  }
  // The detail mesh entity with the highest ID.
  cEdObjDetailMeshEntity* Newest() const {
    cEdObjDetailMeshEntity* pBest = nullptr;
    for (cEdObjDetailMeshEntity* pObject : All()) {
      if (pBest == nullptr || pObject->GetID() > pBest->GetID()) pBest = pObject;
    }
    return pBest;
  }
  std::vector<cEdObjDetailMeshEntity*> All() const {
    std::vector<cEdObjDetailMeshEntity*> vOut;
    cEdObjectIterator it;
    mpType->GetObjectIterator(it);
    while (it.HasNext()) {
      if (auto* p = dynamic_cast<cEdObjDetailMeshEntity*>(it.Next())) vOut.push_back(p);
    }
    return vOut;
  }
  // Every record the engine container holds.
  std::vector<cDetailMeshInstance> EngineRecords() const {
    std::vector<cDetailMeshInstance> vOut;
    for (int i = 0; i < Engine()->GetCellNum(); ++i) {
      const auto& vCell = Engine()->GetCell(i)->GetInstances();
      vOut.insert(vOut.end(), vCell.begin(), vCell.end());
    }
    return vOut;
  }
  cVykeMapFileFormatSplit* Format() const { return static_cast<cVykeMapFileFormatSplit*>(mpMap->GetFileFormat("Split")); }
  cVykeMapFileFormatSplitTrackDetailMeshes* Track() const {
    for (const auto& pTrack : Format()->GetTracks()) {
      if (auto* p = dynamic_cast<cVykeMapFileFormatSplitTrackDetailMeshes*>(pTrack.get())) return p;
    }
    return nullptr;
  }

  cTypeDetailMeshEntity* mpType = nullptr;
  tWString msMain;
};

}  // namespace vyke::test
