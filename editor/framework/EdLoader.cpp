/*
 * Loads resources by file name for the editor, either to hand them to the caller or, when apOut is
 * null, just to learn whether they load. The managers and the world are reached through the editor
 * singleton, and a load returns false when they are not there. Texture and material loads first
 * call FindableWhereStored, which may add the file's folder to the resource folders, because the
 * managers look files up by name. LoadMesh can be served from an active name cache instead of the
 * mesh manager. A resource that is handed out is not destroyed here; one loaded as a probe is.
 */
#include "editor/framework/EdLoader.h"

#include "editor/framework/EdDocument.h"
#include "editor/framework/EdMeshNameCache.h"
#include "editor/framework/Editor.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/EntFile.h"
#include "engine/resources/EntFileManager.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/ResourceReadAhead.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/World.h"
#include "engine/scene/WorldXmlObjects.h"
#include "engine/setup/Engine.h"
#include "engine/sound/SoundEntity.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

// The path ends before a file name (empty, or a folder's): GetFileName empty, without making
// the name, as every object of a map asks for its mesh here.
bool NamesNoFile(const tString& asFile) { return asFile.empty() || asFile.back() == '/' || asFile.back() == '\\'; }

// Each step is tested, so callers need to check just the final pointer.
cResources* EditorResources() {
  iEditor* pEditor = iEditor::GetSingleton();
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  return pEngine ? pEngine->GetResources() : nullptr;
}

// Null when there is no editor or it has no world; particle systems and sounds cannot be created
// then.
cWorld* EditorWorld() {
  iEditor* pEditor = iEditor::GetSingleton();
  return pEditor && pEditor->GetWorld() ? pEditor->GetWorld()->GetEngineWorld() : nullptr;
}

// Ends a load in one of two ways: with apOut the resource goes to the caller, without it the
// resource goes straight back to its manager. The return value is taken from the pointer alone,
// which is compared with null and not followed, so it holds after Destroy as well.
template <class T>
bool Hand(T* apResource, T** apOut, iResourceManager* apManager) {
  if (apOut) {
    *apOut = apResource;
  } else if (apResource && apManager) {
    apManager->Destroy(apResource);
  }
  return apResource != nullptr;
}

}  // namespace

// The kinds 0 to 3 are 1D, 2D, cube map and 3D, as the switch below has them. The animated load
// casts the same number to eTextureType, so the order of that enum has to agree with the switch.
bool cEdLoader::LoadTexture(const tString& asFile, int alKind, iTexture** apOut, bool abMipMaps,
                            const tString& asAnimMode, bool abDownScale) {
  // Cleared before the first return, so a failed load leaves null and not the caller's old
  // pointer.
  if (apOut) *apOut = nullptr;
  // The engine's texture manager has no down-scaled load; the flag only picks which loads
  // would take it.
  (void)abDownScale;
  if (asFile.empty() || alKind < 0 || alKind > 3) return false;
  // Has to come before the load, which finds the file by its name. The result is ignored, since
  // false may just mean that no folder had to be added.
  FindableWhereStored(asFile);
  cResources* pResources = EditorResources();
  cTextureManager* pManager = pResources ? pResources->GetTextureManager() : nullptr;
  if (pManager == nullptr) return false;

  iTexture* pTexture = nullptr;
  if (StringToTextureAnimMode(asAnimMode) != eTextureAnimMode_None) {
    pTexture = pManager->CreateAnim(asFile, abMipMaps, static_cast<eTextureType>(alKind), eTextureUsage_Normal, 0,
                                    false);
    // A file that does not load as an animation is tried once more as a single texture. The second
    // call ends there because "none" maps to eTextureAnimMode_None and takes the other branch.
    if (pTexture == nullptr) return LoadTexture(asFile, alKind, apOut, abMipMaps, "none", abDownScale);
  } else {
    switch (alKind) {
      case 0: pTexture = pManager->Create1D(asFile, abMipMaps, eTextureUsage_Normal, 0, false); break;
      case 1: pTexture = pManager->Create2D(asFile, abMipMaps, eTextureType_2D, eTextureUsage_Normal, 0, false); break;
      case 2: pTexture = pManager->CreateCubeMap(asFile, abMipMaps, eTextureUsage_Normal, 0, false); break;
      default: pTexture = pManager->Create3D(asFile, abMipMaps, eTextureUsage_Normal, 0, false); break;
    }
  }
  return Hand<iTexture>(pTexture, apOut, pManager);
}

bool cEdLoader::LoadTexture2D(const tString& asFile, iTexture** apOut, bool abMipMaps, const tString& asAnimMode,
                              bool abDownScale) {
  return LoadTexture(asFile, 1, apOut, abMipMaps, asAnimMode, abDownScale);
}

bool cEdLoader::LoadCubeMap(const tString& asFile, iTexture** apOut, bool abMipMaps, const tString& asAnimMode) {
  return LoadTexture(asFile, 2, apOut, abMipMaps, asAnimMode, true);
}

bool cEdLoader::LoadTexture3D(const tString& asFile, iTexture** apOut, bool abMipMaps) {
  return LoadTexture(asFile, 3, apOut, abMipMaps, "none", false);
}

bool cEdLoader::LoadMaterial(const tString& asFile, cMaterial** apOut) {
  if (apOut) *apOut = nullptr;
  if (NamesNoFile(asFile)) return false;
  cResources* pResources = EditorResources();
  cMaterialManager* pManager = pResources ? pResources->GetMaterialManager() : nullptr;
  if (pManager == nullptr) return false;
  FindableWhereStored(asFile);
  return Hand<cMaterial>(pManager->CreateMaterial(asFile), apOut, pManager);
}

bool cEdLoader::LoadMesh(const tString& asFile, cMesh** apOut) {
  if (apOut) *apOut = nullptr;
  if (NamesNoFile(asFile)) return false;
  cResources* pResources = EditorResources();
  cMeshManager* pManager = pResources ? pResources->GetMeshManager() : nullptr;
  if (pManager == nullptr) return false;
  // The cache is used just for meshes that are handed out, as a probe would destroy its mesh at
  // once. A cache that does not serve this manager is ignored, and the mesh is loaded as if there
  // were none.
  cEdMeshNameCache* pCache = apOut ? cEdMeshNameCache::GetActive() : nullptr;
  if (pCache && !pCache->Serves(pManager)) pCache = nullptr;
  if (pCache) {
    if (cMesh* pKept = pCache->Take(asFile)) {
      *apOut = pKept;
      return true;
    }
  }
  cMesh* pMesh = pManager->CreateMesh(asFile, 0);
  // The cache is told the outcome even when the load failed, so Keep has to accept a null mesh.
  if (pCache) pCache->Keep(asFile, pMesh);
  return Hand<cMesh>(pMesh, apOut, pManager);
}

// Names that are empty or end in a slash are left out. The result is null just when there are no
// resources; an empty list still gives an object, which the caller owns.
std::unique_ptr<cResourceReadAhead> cEdLoader::ReadMeshesAhead(const tStringVec& avFiles) {
  cResources* pResources = EditorResources();
  if (pResources == nullptr) return nullptr;
  tStringVec vFiles;
  vFiles.reserve(avFiles.size());
  for (const tString& sFile : avFiles) {
    if (!NamesNoFile(sFile)) vFiles.push_back(sFile);
  }
  return std::make_unique<cResourceReadAhead>(pResources, vFiles);
}

// Particle systems are made in the editor's world and not by a resource manager, so a probe has to
// remove its system from that same world.
bool cEdLoader::LoadParticleSystem(const tString& asFile, cParticleSystem** apOut) {
  if (apOut) *apOut = nullptr;
  if (NamesNoFile(asFile)) return false;
  cWorld* pWorld = EditorWorld();
  if (pWorld == nullptr) return false;
  cParticleSystem* pSystem = pWorld->CreateParticleSystem("", asFile, cVector3f(1, 1, 1));
  if (apOut) {
    *apOut = pSystem;
  } else if (pSystem) {
    pWorld->DestroyParticleSystem(pSystem);
  }
  return pSystem != nullptr;
}

bool cEdLoader::LoadSound(const tString& asFile, cSoundEntity** apOut, int* apStatus) {
  if (apOut) *apOut = nullptr;
  // 2 is set in advance and stays when the load fails or the sound has neither of the two data
  // types below; 0 stands for sound entity data and 1 for a sound event.
  if (apStatus) *apStatus = 2;
  if (asFile.empty()) return false;
  cWorld* pWorld = EditorWorld();
  if (pWorld == nullptr) return false;
  cSoundEntity* pSound = pWorld->CreateSoundEntityEx("", asFile, false, false);
  // The type has to be read here, before a probe's sound is destroyed further down.
  if (pSound && apStatus) {
    if (pSound->GetDataType() == eSoundEntityDataType_SoundEntityData) *apStatus = 0;
    else if (pSound->GetDataType() == eSoundEntityDataType_SoundEvent) *apStatus = 1;
  }
  if (apOut) {
    *apOut = pSound;
  } else if (pSound) {
    pWorld->DestroySoundEntity(pSound);
  }
  return pSound != nullptr;
}

// Checks that the mesh named in an entity file loads, following ModelData, Mesh and its Filename
// attribute. A missing element gives false, and nothing is kept in either case.
bool cEdLoader::LoadEntityMesh(const tString& asFile) {
  cResources* pResources = EditorResources();
  cEntFileManager* pEntFiles = pResources ? pResources->GetEntFileManager() : nullptr;
  cMeshManager* pMeshes = pResources ? pResources->GetMeshManager() : nullptr;
  if (pEntFiles == nullptr || pMeshes == nullptr || asFile.empty()) return false;
  cEntFile* pEntFile = pEntFiles->CreateEntFile(asFile);
  if (pEntFile == nullptr) return false;
  bool bLoaded = false;
  cXmlElement* pRoot = pEntFile->GetXmlElement();
  cXmlElement* pModel = pRoot ? pRoot->GetFirstElement("ModelData") : nullptr;
  cXmlElement* pMesh = pModel ? pModel->GetFirstElement("Mesh") : nullptr;
  if (pMesh) {
    cMesh* pLoaded = pMeshes->CreateMesh(pMesh->GetAttributeString("Filename", ""), 0);
    bLoaded = pLoaded != nullptr;
    if (pLoaded) pMeshes->Destroy(pLoaded);
  }
  // Destroyed last, because the elements read above were reached through this file.
  pEntFiles->Destroy(pEntFile);
  return bLoaded;
}

// Adds the folder of asFound to the resource folders, so that asName can be looked up there. For
// "door.dds" found as "D:\props\door.dds", the full path becomes "D:/props/door.dds" and the
// folder D:/props is added.
bool cEdLoader::MakeFolderFindable(cResources* apResources, const tString& asName, const tWString& asFound) {
  cFileSearcher* pSearcher = apResources ? apResources->GetFileSearcher() : nullptr;
  if (pSearcher == nullptr || asName.empty() || asFound.empty()) return false;
  // The searcher keeps full paths with forward slashes, built as this one is.
  const tWString sFull = cString::ReplaceCharToW(cSystem::GetFullFilePath(asFound), u"\\", u"/");
  // The name already leads to this very file, so there is nothing to add. A different file of the
  // same name does not stop the folder from being added.
  if (pSearcher->GetFilePath(asName) == sFull) return false;
  // Only the file's own folder: its sub-folders stay out, as they did for the browser.
  return apResources->AddResourceDir(cFileSearcher::GetFolderOfPath(sFull), false, "*.*");
}

// Looks for the file as the name is written, then beside the open map, and makes the folder of the
// first hit findable. False covers both "not found" and "nothing to add", so it is no sign of a
// missing file.
bool cEdLoader::FindableWhereStored(const tString& asName) {
  cResources* pResources = EditorResources();
  cFileSearcher* pSearcher = pResources ? pResources->GetFileSearcher() : nullptr;
  if (pSearcher == nullptr || NamesNoFile(asName)) return false;
  // The common cases ask the searcher only: a bare name it knows (the editor's own icons and
  // defaults), or a name that gives the file it is written as.
  const tWString sIndexed = pSearcher->GetFilePath(asName);
  // A name that has a folder goes on even when the searcher knows it, since the indexed file may
  // be another one of the same name.
  if (!sIndexed.empty() && cString::GetFilePath(asName).empty()) return false;
  const tWString sWritten = cSystem::Utf8ToWide(asName);
  const tWString sFull = cString::ReplaceCharToW(cSystem::GetFullFilePath(sWritten), u"\\", u"/");
  if (!sIndexed.empty() && sIndexed == sFull) return false;
  if (cSystem::FileExists(sWritten)) return MakeFolderFindable(pResources, asName, sWritten);
  iEditor* pEditor = iEditor::GetSingleton();
  const tWString sMap = pEditor && pEditor->GetWorld() ? pEditor->GetWorld()->GetFileName() : tWString();
  const bool bAbsolute = asName[0] == '/' || asName[0] == '\\';
  // Without a map file name there is no folder to look beside, and a name that starts with a slash
  // is not relative to one. Reading asName[0] is allowed because NamesNoFile has turned away empty
  // names.
  if (sMap.empty() || bAbsolute) return false;
  // The map's folder and the name are joined directly, so the folder has to keep its final slash:
  // "C:/maps/house.map" and "tex/wall.dds" give "C:/maps/tex/wall.dds".
  const tWString sBeside = cString::GetFilePathW(sMap) + sWritten;
  return cSystem::FileExists(sBeside) && MakeFolderFindable(pResources, asName, sBeside);
}

}  // namespace vyke
