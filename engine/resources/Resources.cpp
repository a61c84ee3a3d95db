/*
 * Builds, drives and tears down the engine's file loading. The constructor makes only the file
 * searcher and the directory list; Init adds the loader handlers and managers, and the update
 * calls then walk the managers through one list of raw pointers. Directory, language and XML
 * requests are passed to the objects behind them, with names resolved to paths by the shared
 * searcher. Most of these objects hold raw pointers to each other or to this module, so the order
 * of creation and release matters.
 */
#include "engine/resources/Resources.h"

#include <algorithm>

#include "engine/resources/AnimationManager.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/EntFileManager.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/FontManager.h"
#include "engine/resources/GpuShaderManager.h"
#include "engine/resources/ImageManager.h"
#include "engine/resources/LanguageFile.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/ParticleManager.h"
#include "engine/resources/ResourceDirectory.h"
#include "engine/resources/ScriptManager.h"
#include "engine/resources/SoundEntityManager.h"
#include "engine/resources/SoundManager.h"
#include "engine/resources/TextureLoaderHandler.h"
#include "engine/resources/TextureManager.h"
#include "engine/resources/VideoLoaderHandler.h"
#include "engine/resources/VideoManager.h"
#include "engine/resources/WorldLoaderHandler.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"

namespace vyke {

namespace {

// Ends in a newline itself, so printing it with "%s\n" leaves a blank line after the rule.
const char* const kDashes = "--------------------------------------------------------\n";

// The registered loader of the type, else the default one; the messages name the loader kind.
template <class tLoader>
tLoader* FindLoader(const std::map<tString, std::shared_ptr<tLoader>>& amapLoaders,
                    const std::shared_ptr<tLoader>& apDefault, const tString& asType, const char* asWarning) {
  auto it = amapLoaders.find(asType);
  if (it != amapLoaders.end()) return it->second.get();

  // asWarning is used as the format text, so it must hold exactly one "%s" for the type name. The
  // warning comes even when a default loader then takes over.
  Warning(asWarning, asType.c_str());
  if (apDefault == nullptr) return nullptr;
  Log("Using default loader!\n");
  return apDefault.get();
}

}  // namespace

// Members are initialised in the order the class declares them, so the searcher already exists
// when the directory list receives its pointer. The callback captures this module, which is why
// the list must not outlive it.
cResources::cResources(iLowLevelResources* apLowLevelResources, iLowLevelGraphics* apLowLevelGraphics,
                       bool abResourcesFlag)
    : iUpdateable("Resources"),
      mpLowLevelResources(apLowLevelResources),
      mpLowLevelGraphics(apLowLevelGraphics),
      mbResourcesFlag(abResourcesFlag),
      mpFileSearcher(std::make_unique<cFileSearcher>()),
      mpResourceDirs(std::make_unique<cResourceDirectoryList>(
          mpFileSearcher.get(), [this](const tString& asRootName) { return CreateXmlDocument(asRootName); })) {}

cResources::~cResources() {
  Log("Exiting Resources Module\n");
  Log("%s", kDashes);

  // Only this module's references are dropped here; a loader that is also shared elsewhere lives
  // on. The default is usually a second reference to a loader in the map, so both must go.
  mmapEntityLoaders.clear();
  mpDefaultEntityLoader.reset();
  mmapAreaLoaders.clear();
  mpDefaultAreaLoader.reset();

  // The list holds plain pointers that the module owns, so clearing it alone would free nothing.
  for (iXmlDocument* pDoc : mlstXmlDocuments) delete pDoc;
  mlstXmlDocuments.clear();

  // The release order is written out by hand and is not the reverse of creation. Until mvManagers
  // is cleared below, it still holds pointers to the managers deleted here, so nothing may walk it
  // in between.
  mpFontManager.reset();
  mpScriptManager.reset();
  mpParticleManager.reset();
  mpSoundManager.reset();
  mpMeshManager.reset();
  mpMaterialManager.reset();
  mpGpuShaderManager.reset();
  mpImageManager.reset();
  mpTextureManager.reset();
  mpSoundEntityManager.reset();
  mpAnimationManager.reset();
  mpVideoManager.reset();
  mpEntFileManager.reset();
  Log(" All resources deleted\n");

  // Managers were given the raw searcher pointer when they were made, so it has to outlive them.
  mpFileSearcher.reset();

  mpMeshLoaderHandler.reset();
  mpBitmapLoaderHandler.reset();
  mpTextureLoaderHandler.reset();
  mpWorldLoaderHandler.reset();
  mpVideoLoaderHandler.reset();

  // The language file was given a raw pointer to the directory list and therefore goes before it.
  mpLanguageFile.reset();

  // The searcher is gone: the directories are dropped without emptying it again.
  mpResourceDirs.reset();
  mvManagers.clear();

  Log("%s\n", kDashes);
}

void cResources::Init(cGraphics* apGraphics, cSystem* apSystem, cSound* apSound, cScene* apScene, cGui* apGui,
                      cPhysics* apPhysics, cScript* apScript, cLipsync* apLipsync) {
  if (mbInitialized) {
    Error(eLogLabel_Resources, "The resources module is already initialized\n");
    return;
  }
  // Set before any work is done. A second run would replace each manager in its slot while
  // mvManagers kept the pointers to the deleted ones.
  mbInitialized = true;

  Log("Initializing Resources Module\n");
  Log("%s", kDashes);

  // Must come before the managers are made: some read GetLowLevelSystem() from this module in
  // their constructors and would otherwise receive null.
  mpLowLevelSystem = apSystem ? apSystem->GetLowLevel() : nullptr;

  Log(" Creating loader handlers \n");
  mpMeshLoaderHandler = std::make_unique<cMeshLoaderHandler>(this, apScene);
  mpBitmapLoaderHandler = std::make_unique<cBitmapLoaderHandler>(this, mpLowLevelGraphics);
  mpTextureLoaderHandler = std::make_unique<cTextureLoaderHandler>(this, mpLowLevelGraphics);
  mpWorldLoaderHandler = std::make_unique<cWorldLoaderHandler>(this, apGraphics, apScene, apPhysics);
  mpVideoLoaderHandler = std::make_unique<cVideoLoaderHandler>(this, mpLowLevelGraphics);

  Log(" Creating resource managers\n");
  // The order of these calls is also the order in which Update and VariableUpdate visit the
  // managers. A manager's getter on this module returns null until its own line has run.
  AddManager(mpImageManager, new cImageManager(this, mpLowLevelGraphics, mpLowLevelSystem));
  AddManager(mpGpuShaderManager, new cGpuShaderManager(mpFileSearcher.get(), mpLowLevelGraphics,
                                                       mpLowLevelResources, mpLowLevelSystem));
  AddManager(mpParticleManager, new cParticleManager(apGraphics, this));
  AddManager(mpSoundManager, new cSoundManager(apSound, this));
  AddManager(mpFontManager, new cFontManager(apGraphics, apGui, this));
  AddManager(mpScriptManager, new cScriptManager(apScript, this));
  AddManager(mpTextureManager, new cTextureManager(apGraphics, this));
  AddManager(mpMaterialManager, new cMaterialManager(apGraphics, this));
  AddManager(mpMeshManager, new cMeshManager(apGraphics, this));
  AddManager(mpSoundEntityManager, new cSoundEntityManager(apSound, this));
  AddManager(mpAnimationManager, new cAnimationManager(apGraphics, apLipsync, this));
  AddManager(mpVideoManager, new cVideoManager(apGraphics, this));
  AddManager(mpEntFileManager, new cEntFileManager(this));

  Log(" Adding loaders to handlers \n");
  // The handlers are filled only when there is a back end; without one they exist but get no
  // loaders here.
  if (mpLowLevelResources) {
    mpLowLevelResources->AddBitmapLoaders(mpBitmapLoaderHandler.get());
    mpLowLevelResources->AddMeshLoaders(mpMeshLoaderHandler.get());
    mpLowLevelResources->AddVideoLoaders(mpVideoLoaderHandler.get());
    mpLowLevelResources->AddOtherLoaders(mpTextureLoaderHandler.get());
  }
  // The map loaders of both formats live above this library: the engine adds them to the world
  // loader handler right after this call.

  mpGpuShaderManager->QueueSourceFolder(u"core/shaders");

  Log("%s\n", kDashes);
}

void cResources::Update(float afTimeStep) {
  // The list is empty before Init, so an early call does nothing.
  for (iResourceManager* pManager : mvManagers) pManager->Update(afTimeStep);
}

void cResources::VariableUpdate(float afTimeStep) {
  for (iResourceManager* pManager : mvManagers) pManager->UpdateStreaming(afTimeStep);
}

bool cResources::AddResourceDir(const tWString& asDir, bool abAddSubDirectories, const tString& asMask,
                                bool abOverride) {
  return mpResourceDirs->AddResourceDir(asDir, abAddSubDirectories, asMask, abOverride);
}

void cResources::RemoveResourceDir(const tWString& asDir) { mpResourceDirs->RemoveResourceDir(asDir); }

void cResources::ClearResourceDirs() { mpResourceDirs->ClearResourceDirs(); }

bool cResources::LoadResourceDirsFile(const tString& asFile, bool abRelativeToFile, bool abOverride) {
  if (!mpResourceDirs->LoadResourceDirsFile(asFile, abRelativeToFile, abOverride)) return false;
  // Only files that were read are recorded, and one read twice is listed twice. ClearResourceDirs
  // leaves this record as it is.
  mvResourceDirsFiles.push_back(asFile);
  return true;
}

bool cResources::AddResourceFile(const tWString& asPath, bool abLock) {
  return mpResourceDirs->AddResourceFile(asPath, abLock);
}

const std::list<cResourceDirectory>& cResources::GetResourceDirs() const { return mpResourceDirs->GetDirectories(); }

bool cResources::AddLanguageFile(const tString& asFilePath, bool abAddResourceDirs) {
  // Made on first use and kept, so later files are loaded into the same object. It also stays when
  // LoadFile fails, and Translate then asks it instead of returning the empty text.
  if (mpLanguageFile == nullptr) {
    mpLanguageFile = std::make_unique<cLanguageFile>(this, mpResourceDirs.get());
  }
  return mpLanguageFile->LoadFile(asFilePath, abAddResourceDirs);
}

// The next AddLanguageFile starts with a new object. Text references obtained from Translate may
// lead into the dropped one, so they should not be kept across this call.
void cResources::ClearTranslations() { mpLanguageFile.reset(); }

const tWString& cResources::Translate(const tString& asCat, const tString& asName) {
  // The result is a reference, so the empty text has to be a member that outlives the call.
  if (mpLanguageFile == nullptr) return msEmptyWString;
  return mpLanguageFile->Translate(asCat, asName);
}

iXmlDocument* cResources::CreateXmlDocument(const tString& asRootName) {
  if (mpLowLevelResources == nullptr) {
    Error(eLogLabel_Resources, "No resources back end to create XML documents with\n");
    return nullptr;
  }
  return mpLowLevelResources->CreateXmlDocument(asRootName);
}

iXmlDocument* cResources::LoadXmlDocument(const tString& asFile) {
  // Each call reads the file again and yields a separate document; GetLoadedXmlDocument is the way
  // to reuse one already held.
  const tWString sPath = mpFileSearcher->GetFilePath(asFile);
  if (sPath.empty()) {
    Error(eLogLabel_Resources, "Could not load XML document '%s'\n", asFile.c_str());
    return nullptr;
  }

  iXmlDocument* pDoc = CreateXmlDocument("");
  if (pDoc == nullptr) return nullptr;
  if (!pDoc->CreateFromFile(sPath)) {
    Error(eLogLabel_Resources, "Could not parse/load XML from %s\n", cString::To8Char(sPath).c_str());
    // The document has not joined the list yet, so it has to be deleted here.
    delete pDoc;
    return nullptr;
  }
  mlstXmlDocuments.push_back(pDoc);
  return pDoc;
}

void cResources::DestroyXmlDocument(iXmlDocument* apDoc) {
  if (apDoc == nullptr) return;
  auto it = std::find(mlstXmlDocuments.begin(), mlstXmlDocuments.end(), apDoc);
  // Taken off the list before it is deleted, or the destructor would delete it a second time.
  if (it != mlstXmlDocuments.end()) mlstXmlDocuments.erase(it);
  delete apDoc;
}

iXmlDocument* cResources::GetLoadedXmlDocument(const tString& asFile) {
  if (mlstXmlDocuments.empty()) return nullptr;
  const tWString sPath = mpFileSearcher->GetFilePath(asFile);
  // Without this check, a name that resolves to nothing could match a held document whose own path
  // is empty.
  if (sPath.empty()) return nullptr;
  auto it = std::find_if(mlstXmlDocuments.begin(), mlstXmlDocuments.end(),
                         [&](iXmlDocument* apDoc) { return apDoc->GetPath() == sPath; });
  return it != mlstXmlDocuments.end() ? *it : nullptr;
}

// Ownership passes to the module, which deletes the document in DestroyXmlDocument or at exit.
void cResources::AddXmlDocument(iXmlDocument* apDoc) {
  if (apDoc == nullptr) return;
  // Held twice, it would be deleted twice at exit.
  if (std::find(mlstXmlDocuments.begin(), mlstXmlDocuments.end(), apDoc) != mlstXmlDocuments.end()) {
    Error(eLogLabel_Resources, "XML document '%s' is already held by the resources module\n",
          cString::To8Char(apDoc->GetPath()).c_str());
    return;
  }
  mlstXmlDocuments.push_back(apDoc);
}

void cResources::AddEntityLoader(const tString& asType, std::shared_ptr<iEntityLoader> apLoader,
                                 bool abSetAsDefault) {
  if (apLoader == nullptr) {
    Error(eLogLabel_Resources, "No entity loader given for type '%s'\n", asType.c_str());
    return;
  }
  // The default is copied first because the move below empties apLoader. Registering a type again
  // replaces its map entry, but the default changes only when the flag is set.
  if (abSetAsDefault) mpDefaultEntityLoader = apLoader;
  mmapEntityLoaders[asType] = std::move(apLoader);
}

iEntityLoader* cResources::GetEntityLoader(const tString& asType) {
  // The result is a plain pointer that shares no ownership, so it lasts only while the loader
  // stays registered or is held elsewhere.
  return FindLoader(mmapEntityLoaders, mpDefaultEntityLoader, asType, "No loader for type '%s' found!\n");
}

void cResources::AddAreaLoader(const tString& asType, std::shared_ptr<iAreaLoader> apLoader, bool abSetAsDefault) {
  if (apLoader == nullptr) {
    Error(eLogLabel_Resources, "No area loader given for type '%s'\n", asType.c_str());
    return;
  }
  // As with entity loaders, the copy for the default must precede the move. Area types have their
  // own map and default, so one name can serve in both.
  if (abSetAsDefault) mpDefaultAreaLoader = apLoader;
  mmapAreaLoaders[asType] = std::move(apLoader);
}

iAreaLoader* cResources::GetAreaLoader(const tString& asType) {
  return FindLoader(mmapAreaLoaders, mpDefaultAreaLoader, asType, "No loader for area type '%s' found!\n");
}

}  // namespace vyke
