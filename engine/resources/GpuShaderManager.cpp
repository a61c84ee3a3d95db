#include "engine/resources/GpuShaderManager.h"

#include "engine/resources/ResourceBase.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

cGpuShaderManager::cGpuShaderManager(cFileSearcher* apFileSearcher, iLowLevelGraphics* apLowLevelGraphics,
                                     iLowLevelResources* apLowLevelResources, iLowLevelSystem* apLowLevelSystem)
    : iResourceManager(apFileSearcher, apLowLevelResources, apLowLevelSystem, false),
      mpLowLevelGraphics(apLowLevelGraphics) {}

cGpuShaderManager::~cGpuShaderManager() {
  DestroyAll();
  Log(" Done with Gpu programs\n");
}

void cGpuShaderManager::Destroy(iResourceBase* apResource) { DestroyWhenUnused(apResource); }

void cGpuShaderManager::QueueSourceFolder(const tWString& asFolder) {
  const tWString sFolder = cString::ReplaceCharToW(asFolder, u"\\", u"/");

  tWStringList lstFolders;
  cSystem::FindFoldersInDir(lstFolders, sFolder, false, false);
  for (const tWString& sSubFolder : lstFolders) QueueSourceFolder(sFolder + u"/" + sSubFolder);

  tWStringList lstFiles;
  cSystem::FindFilesInDir(lstFiles, sFolder, u"*", false);
  for (const tWString& sFile : lstFiles) {
    const tWString sExt = cString::ToLowerCaseW(cString::GetFileExtW(sFile));
    if (sExt != u"glsl" && sExt != u"vksl") continue;
    const tWString sPath = cSystem::GetFullFilePath(sFolder + u"/" + sFile);
    mlstPendingSourceFiles.push_back(cString::ReplaceCharToW(sPath, u"\\", u"/"));
  }
}

}  // namespace vyke
