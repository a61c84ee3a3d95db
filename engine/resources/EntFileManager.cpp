#include "engine/resources/EntFileManager.h"

#include "engine/resources/EntFile.h"
#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlDocument.h"

namespace vyke {

cEntFileManager::cEntFileManager(cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem(),
                       true),
      mpResources(apResources) {}

cEntFileManager::~cEntFileManager() {
  DestroyAll();
  Log(" Done with ent files\n");
}

cEntFile* cEntFileManager::CreateEntFile(const tString& asName) {
  tWString sPath;
  if (iResourceBase* pLoaded = FindLoadedResource(asName, sPath)) {
    pLoaded->IncUserCount();
    return static_cast<cEntFile*>(pLoaded);
  }
  if (sPath.empty()) {
    Error(eLogLabel_Resources, "Couldn't find entity file '%s'\n", asName.c_str());
    return nullptr;
  }
  iXmlDocument* pDoc = mpResources->CreateXmlDocument("");
  if (pDoc == nullptr || !pDoc->CreateFromFile(sPath)) {
    Error(eLogLabel_Resources, "Couldn't load entity file '%s'\n", cString::To8Char(sPath).c_str());
    delete pDoc;
    return nullptr;
  }
  auto* pFile = new cEntFile(asName, sPath, pDoc);
  pFile->IncUserCount();
  if (!AddResource(pFile)) {
    // Another thread read it first; use that one.
    delete pFile;
    iResourceBase* pFirst = FindLoadedResourceByFullPath(sPath);
    if (pFirst) pFirst->IncUserCount();
    return static_cast<cEntFile*>(pFirst);
  }
  return pFile;
}

void cEntFileManager::Destroy(iResourceBase* apResource) { DestroyWhenUnused(apResource); }

}  // namespace vyke
