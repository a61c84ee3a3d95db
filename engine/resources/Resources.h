#pragma once

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "engine/system/SystemTypes.h"
#include "engine/system/Updateable.h"

namespace vyke {

class cAnimationManager;
class cBitmapLoaderHandler;
class cEntFileManager;
class cFileSearcher;
class cFontManager;
class cGpuShaderManager;
class cGraphics;
class cGui;
class cImageManager;
class cLanguageFile;
class cLipsync;
class cMaterialManager;
class cMeshLoaderHandler;
class cMeshManager;
class cParticleManager;
class cPhysics;
class cResourceDirectory;
class cResourceDirectoryList;
class cResourceReadAhead;
class cScene;
class cScript;
class cScriptManager;
class cSound;
class cSoundEntityManager;
class cSoundManager;
class cSystem;
class cTextureLoaderHandler;
class cTextureManager;
class cVideoLoaderHandler;
class cVideoManager;
class cWorldLoaderHandler;
class iAreaLoader;
class iEntityLoader;
class iLowLevelGraphics;
class iLowLevelResources;
class iLowLevelSystem;
class iResourceManager;
class iXmlDocument;

// cResources: the engine module that owns everything that loads files: the resource
// directories and file searcher, the loader handlers, the resource managers, the language
// file, the entity and area loaders of map loading and the XML documents handed to it. Made
// by the set-up object, owned by the engine. The operations the engine calls are virtual so
// the engine's own library reaches them without linking this one.
class cResources : public iUpdateable {
 public:
  cResources(iLowLevelResources* apLowLevelResources, iLowLevelGraphics* apLowLevelGraphics,
             bool abResourcesFlag = false);
  ~cResources() override;

  cResources(const cResources&) = delete;
  cResources& operator=(const cResources&) = delete;

  // Creates the loader handlers, the managers and the back end's loaders. Once only.
  virtual void Init(cGraphics* apGraphics, cSystem* apSystem, cSound* apSound, cScene* apScene, cGui* apGui,
                    cPhysics* apPhysics, cScript* apScript, cLipsync* apLipsync);

  // Every manager in creation order.
  void Update(float afTimeStep) override;
  // Every manager's streaming step in creation order: background loads finish here.
  void VariableUpdate(float afTimeStep) override;

  // ---- Resource directories ----
  bool AddResourceDir(const tWString& asDir, bool abAddSubDirectories, const tString& asMask = "*.*",
                      bool abOverride = false);
  // Forgets a directory added without its sub-folders, and its files.
  void RemoveResourceDir(const tWString& asDir);
  void ClearResourceDirs();
  // False, with an error logged, when the file cannot be read.
  virtual bool LoadResourceDirsFile(const tString& asFile, bool abRelativeToFile, bool abOverride);
  bool AddResourceFile(const tWString& asPath, bool abLock);
  const std::list<cResourceDirectory>& GetResourceDirs() const;
  // The resource-directory files read so far, in reading order.
  const tStringVec& GetLoadedResourceDirsFiles() const { return mvResourceDirsFiles; }

  // ---- Language file ----
  bool AddLanguageFile(const tString& asFilePath, bool abAddResourceDirs);
  void ClearTranslations();
  // Empty, without a message, while no language file was added.
  const tWString& Translate(const tString& asCat, const tString& asName);

  // ---- XML documents: the module owns every document it loads or is handed ----
  iXmlDocument* LoadXmlDocument(const tString& asFile);
  // Deletes the document, also one the module did not hold.
  void DestroyXmlDocument(iXmlDocument* apDoc);
  // The earliest held document read from the file the name resolves to, or null.
  iXmlDocument* GetLoadedXmlDocument(const tString& asFile);
  void AddXmlDocument(iXmlDocument* apDoc);
  // A new empty document from the back end; the caller owns it.
  iXmlDocument* CreateXmlDocument(const tString& asRootName);

  // ---- Entity and area loaders of map loading, released at exit ----
  void AddEntityLoader(const tString& asType, std::shared_ptr<iEntityLoader> apLoader, bool abSetAsDefault = false);
  // The loader of exactly that type name, else the default one (with a warning), else null.
  iEntityLoader* GetEntityLoader(const tString& asType);
  void AddAreaLoader(const tString& asType, std::shared_ptr<iAreaLoader> apLoader, bool abSetAsDefault = false);
  iAreaLoader* GetAreaLoader(const tString& asType);

  // ---- Accessors ----
  iLowLevelResources* GetLowLevel() const { return mpLowLevelResources; }
  iLowLevelGraphics* GetLowLevelGraphics() const { return mpLowLevelGraphics; }
  // Null before Init.
  iLowLevelSystem* GetLowLevelSystem() const { return mpLowLevelSystem; }
  bool GetResourcesFlag() const { return mbResourcesFlag; }
  cFileSearcher* GetFileSearcher() const { return mpFileSearcher.get(); }
  cLanguageFile* GetLanguageFile() const { return mpLanguageFile.get(); }

  // The read-ahead of the load under way, which the mesh, material and texture managers take
  // decoded files from; null when none. Set and cleared by the read-ahead itself.
  cResourceReadAhead* GetReadAhead() const { return mpReadAhead.load(std::memory_order_acquire); }
  void SetReadAhead(cResourceReadAhead* apReadAhead) { mpReadAhead.store(apReadAhead, std::memory_order_release); }

  cMeshLoaderHandler* GetMeshLoaderHandler() const { return mpMeshLoaderHandler.get(); }
  cBitmapLoaderHandler* GetBitmapLoaderHandler() const { return mpBitmapLoaderHandler.get(); }
  cTextureLoaderHandler* GetTextureLoaderHandler() const { return mpTextureLoaderHandler.get(); }
  cWorldLoaderHandler* GetWorldLoaderHandler() const { return mpWorldLoaderHandler.get(); }
  cVideoLoaderHandler* GetVideoLoaderHandler() const { return mpVideoLoaderHandler.get(); }

  cImageManager* GetImageManager() const { return mpImageManager.get(); }
  cGpuShaderManager* GetGpuShaderManager() const { return mpGpuShaderManager.get(); }
  cParticleManager* GetParticleManager() const { return mpParticleManager.get(); }
  cSoundManager* GetSoundManager() const { return mpSoundManager.get(); }
  cFontManager* GetFontManager() const { return mpFontManager.get(); }
  cScriptManager* GetScriptManager() const { return mpScriptManager.get(); }
  cTextureManager* GetTextureManager() const { return mpTextureManager.get(); }
  cMaterialManager* GetMaterialManager() const { return mpMaterialManager.get(); }
  cMeshManager* GetMeshManager() const { return mpMeshManager.get(); }
  cSoundEntityManager* GetSoundEntityManager() const { return mpSoundEntityManager.get(); }
  cAnimationManager* GetAnimationManager() const { return mpAnimationManager.get(); }
  cVideoManager* GetVideoManager() const { return mpVideoManager.get(); }
  cEntFileManager* GetEntFileManager() const { return mpEntFileManager.get(); }
  // Every manager in creation order; empty before Init.
  const std::vector<iResourceManager*>& GetManagers() const { return mvManagers; }

 private:
  // Appends the manager to the per-frame list as it is made.
  template <class tManager>
  tManager* AddManager(std::unique_ptr<tManager>& apSlot, tManager* apManager) {
    apSlot.reset(apManager);
    mvManagers.push_back(apManager);
    return apManager;
  }

  iLowLevelResources* mpLowLevelResources;
  iLowLevelGraphics* mpLowLevelGraphics;
  iLowLevelSystem* mpLowLevelSystem = nullptr;
  bool mbResourcesFlag;
  bool mbInitialized = false;

  std::atomic<cResourceReadAhead*> mpReadAhead{nullptr};
  std::unique_ptr<cFileSearcher> mpFileSearcher;
  std::unique_ptr<cResourceDirectoryList> mpResourceDirs;
  tStringVec mvResourceDirsFiles;
  std::unique_ptr<cLanguageFile> mpLanguageFile;

  std::unique_ptr<cMeshLoaderHandler> mpMeshLoaderHandler;
  std::unique_ptr<cBitmapLoaderHandler> mpBitmapLoaderHandler;
  std::unique_ptr<cTextureLoaderHandler> mpTextureLoaderHandler;
  std::unique_ptr<cWorldLoaderHandler> mpWorldLoaderHandler;
  std::unique_ptr<cVideoLoaderHandler> mpVideoLoaderHandler;

  std::vector<iResourceManager*> mvManagers;
  std::unique_ptr<cImageManager> mpImageManager;
  std::unique_ptr<cGpuShaderManager> mpGpuShaderManager;
  std::unique_ptr<cParticleManager> mpParticleManager;
  std::unique_ptr<cSoundManager> mpSoundManager;
  std::unique_ptr<cFontManager> mpFontManager;
  std::unique_ptr<cScriptManager> mpScriptManager;
  std::unique_ptr<cTextureManager> mpTextureManager;
  std::unique_ptr<cMaterialManager> mpMaterialManager;
  std::unique_ptr<cMeshManager> mpMeshManager;
  std::unique_ptr<cSoundEntityManager> mpSoundEntityManager;
  std::unique_ptr<cAnimationManager> mpAnimationManager;
  std::unique_ptr<cVideoManager> mpVideoManager;
  std::unique_ptr<cEntFileManager> mpEntFileManager;

  std::map<tString, std::shared_ptr<iEntityLoader>> mmapEntityLoaders;
  std::shared_ptr<iEntityLoader> mpDefaultEntityLoader;
  std::map<tString, std::shared_ptr<iAreaLoader>> mmapAreaLoaders;
  std::shared_ptr<iAreaLoader> mpDefaultAreaLoader;

  std::list<iXmlDocument*> mlstXmlDocuments;
  const tWString msEmptyWString;
};

}  // namespace vyke
