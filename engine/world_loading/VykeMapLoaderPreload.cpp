// The preload cache: the material files a loaded map uses, for the streamer to load early.

#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RenderableContainer_Manager.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/Resources.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"
#include "engine/world_loading/VykeMapLoader.h"

namespace vyke {

namespace {

constexpr int kPreloadErrorLabel = eLogLabel_Scene | eLogLabel_Resources;  // 160

// The buffer holds 127 characters and snprintf cuts longer text. Coordinates get six decimals, so
// (1, 2.5, -3) becomes "1.000000 : 2.500000 : -3.000000".
tString FormatPosition(const cVector3f& avPos) {
  char sBuffer[128];
  std::snprintf(sBuffer, sizeof(sBuffer), "%f : %f : %f", avPos.x, avPos.y, avPos.z);
  return sBuffer;
}

}  // namespace

// The result keeps its final slash, which NormalisePreloadPath relies on to cut cleanly:
// "C:\Games\Vyke" gives "c:/games/". A directory without a slash gives an empty string, and that
// switches the cutting off.
tString iVykeMapLoader::PreloadBaseFolder(const tString& asWorkingDir) {
  tString sDir = cString::ReplaceCharTo(cString::ToLowerCase(asWorkingDir), "\\", "/");
  const size_t lLast = sDir.rfind('/');
  return lLast == tString::npos ? tString() : sDir.substr(0, lLast + 1);
}

// The base folder must come from PreloadBaseFolder, since the search compares lower-case text with
// forward slashes. With base "c:/games/", "C:\Games\Vyke\Wall.mat" becomes "vyke/wall.mat". A name
// without the base in it is still lower-cased and keeps its full length.
tString iVykeMapLoader::NormalisePreloadPath(const tString& asName, const tString& asBaseFolder) {
  tString sPath = cString::ReplaceCharTo(cString::ToLowerCase(asName), "\\", "/");
  if (!asBaseFolder.empty()) {
    const size_t lPos = sPath.find(asBaseFolder);
    if (lPos != tString::npos) sPath = sPath.substr(lPos + asBaseFolder.size());
  }
  return sPath;
}

// Gathers materials from the render containers, then the mesh entities, then the detail meshes.
// The order matters for the debug position: a path keeps the position it was first met with.
bool iVykeMapLoader::WritePreloadCache(const tWString& asMapPath) {
  if (mpWorld == nullptr || GetResources() == nullptr) return false;
  const tString sBase = PreloadBaseFolder(cString::To8Char(cSystem::GetWorkingDir()));
  std::set<tString> setSeen;
  std::map<tString, tString> mapPositions;
  auto add = [&](cMaterial* apMaterial, const tString& asPosition) {
    if (apMaterial == nullptr) return;
    const tString sPath = NormalisePreloadPath(apMaterial->GetName(), sBase);
    // The insert succeeds just the first time a path comes up, so a material used by many objects
    // is written once.
    if (setSeen.insert(sPath).second) mapPositions[sPath] = asPosition;
  };

  // A container manager takes the place of the separate static and dynamic containers, which are
  // asked for only when there is none.
  std::vector<iRenderableContainer*> vContainers;
  if (mpWorld->GetContainerManager())
    vContainers.push_back(mpWorld->GetContainerManager());
  else
    for (eWorldContainerType type : {eWorldContainerType_Static, eWorldContainerType_Dynamic})
      if (iRenderableContainer* pContainer = mpWorld->GetRenderableContainer(type)) vContainers.push_back(pContainer);
  for (iRenderableContainer* pContainer : vContainers) {
    for (iRenderable* pRenderable : *pContainer->GetObjectSet()) {
      if (pRenderable == nullptr) continue;
      cMaterial* pMaterial = pRenderable->GetMaterial();
      if (pMaterial && pRenderable->GetRenderBV())
        add(pMaterial, FormatPosition(pRenderable->GetRenderBV()->GetWorldCenter()));
    }
  }
  // This pass reads the materials of the meshes themselves, so it also adds those that no
  // container object yielded. An entity without a bounding volume passes an empty position, and
  // the attribute is then left out of the file.
  for (const tMeshEntityList* pList : {&mpWorld->GetStaticMeshEntities(), &mpWorld->GetDynamicMeshEntities()}) {
    for (cMeshEntity* pEntity : *pList) {
      cMesh* pMesh = pEntity->GetMesh();
      if (pMesh == nullptr) continue;
      const tString sPosition =
          pEntity->GetBoundingVolume() ? FormatPosition(pEntity->GetBoundingVolume()->GetWorldCenter()) : tString();
      for (int i = 0; i < pMesh->GetSubMeshNum(); ++i) add(pMesh->GetSubMesh(i)->GetMaterial(), sPosition);
    }
  }
  if (cDetailMeshContainer* pDetails = mpWorld->GetDetailMeshes()) {
    for (int i = 0; i < pDetails->GetDetailMeshNum(); ++i) {
      cDetailMesh* pDetail = pDetails->GetDetailMesh(i);
      if (pDetail == nullptr) continue;
      for (int j = 0; j < pDetail->GetSubMeshNum(); ++j)
        if (cDetailSubMesh* pPart = pDetail->GetSubMesh(j)) add(pPart->GetMaterial(), "DetailMesh");
    }
  }

  std::unique_ptr<iXmlDocument> pDoc(GetResources()->CreateXmlDocument("PreloadCache"));
  if (pDoc == nullptr) return false;
  cXmlElement* pMaterials = pDoc->CreateChildElement("Materials");
  // The set is sorted, so the same materials are written in the same order whatever order the
  // world lists its objects in.
  for (const tString& sPath : setSeen) {
    cXmlElement* pMaterial = pMaterials->CreateChildElement("Material");
    pMaterial->SetAttributeString("Path", sPath);
    const tString& sPosition = mapPositions[sPath];
    if (!sPosition.empty()) pMaterial->SetAttributeString("DebugPos", sPosition);
  }
  return pDoc->SaveToFile(cString::SetFileExtW(asMapPath, u"preload_cache"));
}

// The lists are emptied before the check, so a refused document leaves nothing from an earlier
// read. A missing list is no failure: the result is still true and that list stays empty.
bool iVykeMapLoader::ReadPreloadCache(iXmlDocument* apDocument, cPreloadCacheLists& aLists) {
  aLists = cPreloadCacheLists();
  if (apDocument == nullptr || apDocument->GetValue() != "PreloadCache") {
    Error(kPreloadErrorLabel, "The document is no preload cache\n");
    return false;
  }
  auto readList = [apDocument](const char* asName, std::vector<tString>& avList) {
    cXmlElement* pList = apDocument->GetFirstElement(asName);
    if (pList == nullptr) return;
    for (cXmlNodeListIterator it = pList->GetChildIterator(); it.HasNext();)
      if (cXmlElement* pEntry = it.Next()->ToElement()) avList.push_back(pEntry->GetAttributeString("Path", ""));
  };
  readList("Materials", aLists.mvMaterials);
  readList("EntFiles", aLists.mvEntityFiles);
  readList("ParticleSystems", aLists.mvParticleSystems);
  std::vector<tString> vNodes;
  readList("AINodes", vNodes);
  // The names become "<map>_<name>.nodes" beside the map: nothing may lead out of that folder.
  for (const tString& sName : vNodes) {
    // "guards" passes, while "../guards", "c:guards" and an empty name are skipped. Two dots are
    // refused anywhere in the name, so "a..b" goes too, and the remaining names are still read.
    if (sName.empty() || sName.find_first_of("/\\:") != tString::npos || sName.find("..") != tString::npos) {
      Error(kPreloadErrorLabel, "AI node name '%s' of the preload cache is not a plain name, skipped\n", sName.c_str());
      continue;
    }
    aLists.mvAINodes.push_back(sName);
  }
  return true;
}

}  // namespace vyke
