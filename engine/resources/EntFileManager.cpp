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
  const tString sName = cString::SetFileExt(cString::ToLowerCase(asName), "ent");
  BeginLoad();
  // Finding and counting the user under one lock, so that a release on another thread cannot
  // delete the file in between.
  tWString sPath;
  LockSet();
  if (iResourceBase* pLoaded = FindLoadedResource(sName, sPath)) {
    pLoaded->IncUserCount();
    UnlockSet();
    EndLoad();
    return static_cast<cEntFile*>(pLoaded);
  }
  UnlockSet();
  if (sPath.empty()) {
    Error(eLogLabel_Resources, "Couldn't find ent file '%s'\n", sName.c_str());
    EndLoad();
    return nullptr;
  }

  iXmlDocument* pDoc = mpResources->CreateXmlDocument(sName);
  if (pDoc == nullptr || !pDoc->CreateFromFile(sPath)) {
    Error(eLogLabel_Resources, "Couldn't load entity file '%s'!\n", cString::To8Char(sPath).c_str());
    delete pDoc;
    EndLoad();
    return nullptr;
  }
  auto* pFile = new cEntFile(sName, sPath, pDoc);
  cEntFile* pResult = pFile;
  LockSet();
  if (!AddResource(pFile)) {
    // The other thread read it first; everyone shares that one.
    delete pFile;
    pResult = static_cast<cEntFile*>(FindLoadedResourceByFullPath(sPath));
  }
  if (pResult) pResult->IncUserCount();
  UnlockSet();
  EndLoad();
  return pResult;
}

void cEntFileManager::Destroy(iResourceBase* apResource) {
  if (apResource == nullptr) return;
  // The count and the set change under one lock, so a creation on another thread either
  // counts itself in before or no longer finds the file.
  LockSet();
  apResource->DecUserCount();
  const bool bUnused = apResource->GetUserCount() <= 0;
  if (bUnused) RemoveResource(apResource);
  UnlockSet();
  if (bUnused) delete apResource;
}

}  // namespace vyke
