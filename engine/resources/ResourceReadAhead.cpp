/*
 * Reads mesh files, their materials' documents and their textures' bitmaps on worker threads and
 * hands each result out once, by full path. The constructor fixes the list of meshes and then
 * starts the workers, which take the next queued mesh, decode it and follow its materials to their
 * textures. Files that several meshes may share are claimed in a map first, so that one worker
 * reads each. One mutex guards states, maps and results but is not held while a file is read, and
 * the Take methods wait on the condition for a read under way.
 */
#include "engine/resources/ResourceReadAhead.h"

#include <algorithm>
#include <unordered_set>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/system/FileReader.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlDocument.h"

namespace vyke {

namespace {

// Enough to keep ahead of the main thread, which uploads what they decode.
constexpr int kMaxThreads = 8;

// An asked count is limited only by the number of meshes; the cap of kMaxThreads applies to the
// automatic one. With 0 asked, 8 cores and 3 meshes: min(8, 7) is 7, then min(7, 3) gives 3
// workers.
int ThreadCount(int alAsked, size_t alMeshes) {
  int lThreads = alAsked;
  // hardware_concurrency may answer 0, which makes this -1; the last line raises it to 1 when
  // there is a mesh to read.
  if (lThreads <= 0) lThreads = std::min(kMaxThreads, static_cast<int>(std::thread::hardware_concurrency()) - 1);
  lThreads = std::min<int64_t>(lThreads, static_cast<int64_t>(alMeshes));
  return std::max(lThreads, alMeshes > 0 ? 1 : 0);
}

}  // namespace

cResourceReadAhead::cResourceReadAhead(cResources* apResources, const tStringVec& avMeshNames, uint32_t alFlags,
                                       int alThreads)
    : mpResources(apResources), mlFlags(alFlags) {
  cMeshManager* pMeshes = mpResources ? mpResources->GetMeshManager() : nullptr;
  if (pMeshes == nullptr || mpResources->GetMeshLoaderHandler() == nullptr) return;
  for (const tString& sName : avMeshNames) {
    tWString sPath = pMeshes->GetFileToLoad(sName);
    // Two names that lead to the same file share one entry.
    if (sPath.empty() || mmapMeshIndex.count(sPath) != 0) continue;
    // The index goes in first: it copies the path, which the next line moves away, and the size
    // before the insertion is the new mesh's position.
    mmapMeshIndex.emplace(sPath, mvMeshes.size());
    mvMeshes.emplace_back().msPath = std::move(sPath);
  }
  if (mvMeshes.empty()) return;

  if (mpResources->GetReadAhead() == nullptr) {
    mpResources->SetReadAhead(this);
    // Remembered so that the destructor clears only its own registration, not that of another
    // read-ahead.
    mbRegistered = true;
  }
  const int lThreads = ThreadCount(alThreads, mvMeshes.size());
  mvThreads.reserve(static_cast<size_t>(lThreads));
  // Started last, because workers keep pointers into mvMeshes while unlocked and a growing vector
  // would invalidate them.
  for (int i = 0; i < lThreads; ++i) mvThreads.emplace_back([this] { RunWorker(); });
}

cResourceReadAhead::~cResourceReadAhead() {
  if (mbRegistered) mpResources->SetReadAhead(nullptr);
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mbStopping = true;
  }
  // Workers never wait on the condition, so the flag alone ends each one after its current mesh.
  // They must be joined before the members they use are destroyed.
  for (std::thread& thread : mvThreads) thread.join();
  // Untaken results go with their members.
}

void cResourceReadAhead::RunWorker() {
  for (;;) {
    sMesh* pMesh = nullptr;
    {
      // The shared index only moves forward and steps over meshes that TakeMesh marked as taken
      // before a worker reached them.
      std::lock_guard<std::mutex> lock(mMutex);
      while (mlNextMesh < mvMeshes.size() && mvMeshes[mlNextMesh].mState != eState::Queued) ++mlNextMesh;
      if (mbStopping || mlNextMesh == mvMeshes.size()) return;
      pMesh = &mvMeshes[mlNextMesh++];
      pMesh->mState = eState::Running;
    }
    ReadMesh(*pMesh);
    {
      // Set even when the read gave no mesh, since TakeMesh waits until the state leaves Running.
      std::lock_guard<std::mutex> lock(mMutex);
      pMesh->mState = eState::Done;
    }
    mCondition.notify_all();
  }
}

void cResourceReadAhead::ReadMesh(sMesh& aMesh) {
  std::unique_ptr<cMesh> pMesh;
  {
    // Covers the mesh's own read only; materials and bitmaps have their own holds, so a line
    // logged for a texture does not cost the mesh.
    cLogHold hold;
    pMesh.reset(mpResources->GetMeshLoaderHandler()->ReadMeshAhead(aMesh.msPath, mlFlags));
    if (hold.HasLines()) pMesh.reset();
  }
  if (pMesh == nullptr) return;

  // Under an override the materials are another file, which the main thread loads.
  cMeshManager* pMeshes = mpResources->GetMeshManager();
  if (!pMeshes->IsMaterialOverrideActive()) {
    // The mesh is still Running here, so TakeMesh returns only after this worker is through with
    // its materials. One claimed by another worker may still be in progress.
    for (int i = 0; i < pMesh->GetSubMeshNum(); ++i) {
      const tString& sMaterial = pMesh->GetSubMesh(static_cast<unsigned int>(i))->GetMaterialName();
      if (!sMaterial.empty()) ReadMaterial(sMaterial);
    }
  }
  // Written before the state says done, under the lock that publishes it.
  std::lock_guard<std::mutex> lock(mMutex);
  aMesh.mpMesh = std::move(pMesh);
}

void cResourceReadAhead::ReadMaterial(const tString& asName) {
  // Found as cMaterialManager::CreateMaterial finds it.
  cMaterialManager* pMaterials = mpResources->GetMaterialManager();
  cFileSearcher* pSearcher = mpResources->GetFileSearcher();
  if (pMaterials == nullptr || pSearcher == nullptr) return;
  const tWString sPath = pSearcher->GetFilePath(cString::SetFileExt(asName, "mat"));
  if (sPath.empty() || pMaterials->FindLoadedResourceByFullPath(sPath) != nullptr) return;
  // Once claimed, the file must reach Finish on every path, or a Take of it would wait forever.
  if (!Claim(mmapMaterials, sPath)) return;

  std::unique_ptr<iXmlDocument> pDoc;
  int64_t lFileTime = 0;
  {
    cLogHold hold;
    // The time the material will carry, taken before the read so a later change still shows.
    lFileTime = cFileReader(sPath, 0).GetModifiedTime();
    pDoc.reset(mpResources->CreateXmlDocument(""));
    // A file time of 0 counts as a failed read, like a parse error or a logged line.
    if (pDoc && (lFileTime == 0 || !pDoc->CreateFromFile(sPath) || hold.HasLines())) pDoc.reset();
  }
  // The textures' files, named as cMaterialManager::LoadMaterial names them; animated ones are
  // read frame by frame, by the main thread.
  if (cXmlElement* pUnits = pDoc ? pDoc->GetFirstElement("TextureUnits") : nullptr) {
    const tString sMaterialFolder = cString::To8Char(cString::GetFilePathW(sPath));
    for (iXmlNode* pNode : pUnits->GetChildren()) {
      cXmlElement* pUnit = pNode->ToElement();
      if (pUnit == nullptr) continue;
      tString sFile = pUnit->GetAttributeString("File");
      const tString sAnim = cString::ToLowerCase(pUnit->GetAttributeString("AnimMode", "None"));
      if (sFile.empty() || (sAnim != "none" && !sAnim.empty())) continue;
      // A name with no real folder part is looked for beside the material; one with a folder is
      // used as it stands.
      if (cString::GetFilePath(sFile).size() <= 1) sFile = sMaterialFolder + sFile;
      ReadBitmap(sFile);
    }
  }
  // A null document is finished too, which releases any waiting thread to load the file itself.
  Finish(mmapMaterials, sPath, std::move(pDoc), lFileTime);
}

void cResourceReadAhead::ReadBitmap(const tString& asName) {
  // Found as cTextureManager finds a name with an extension.
  cTextureManager* pTextures = mpResources->GetTextureManager();
  cBitmapLoaderHandler* pBitmaps = mpResources->GetBitmapLoaderHandler();
  cFileSearcher* pSearcher = mpResources->GetFileSearcher();
  if (pTextures == nullptr || pBitmaps == nullptr || pSearcher == nullptr) return;
  if (cString::GetFileExt(asName).empty()) return;
  const tWString sPath = pSearcher->GetFilePath(asName);
  if (sPath.empty() || pTextures->FindLoadedResourceByFullPath(sPath) != nullptr) return;
  if (!Claim(mmapBitmaps, sPath)) return;

  std::unique_ptr<cBitmap> pBitmap;
  {
    cLogHold hold;
    pBitmap.reset(pBitmaps->LoadBitmap(sPath, 0, 0));
    if (hold.HasLines()) pBitmap.reset();
  }
  // The levels a texture upload would halve from a file of one level, halved here instead.
  if (pBitmap) pBitmap->BuildHalvedMipMaps();
  Finish(mmapBitmaps, sPath, std::move(pBitmap));
}

template <typename T>
bool cResourceReadAhead::Claim(tFileMap<T>& amapFiles, const tWString& asPath) {
  std::lock_guard<std::mutex> lock(mMutex);
  // Entries stay in the map after they are taken, so a file already read and handed out is not
  // claimed again.
  return amapFiles.try_emplace(asPath).second;
}

template <typename T>
void cResourceReadAhead::Finish(tFileMap<T>& amapFiles, const tWString& asPath, std::unique_ptr<T> apData,
                                int64_t alFileTime) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Claim made this entry, so the lookup finds it and adds nothing.
    sFile<T>& file = amapFiles[asPath];
    file.mpData = std::move(apData);
    file.mlFileTime = alFileTime;
    file.mbDone = true;
  }
  // Meshes, materials and bitmaps share one condition, so all waiters are woken and each tests its
  // own file.
  mCondition.notify_all();
}

template <typename T>
std::unique_ptr<T> cResourceReadAhead::Take(tFileMap<T>& amapFiles, const tWString& asPath, int64_t* apFileTime) {
  std::unique_lock<std::mutex> lock(mMutex);
  const auto found = amapFiles.find(asPath);
  // An unclaimed file is not waited for, even if a worker would come to it later.
  if (found == amapFiles.end()) return nullptr;
  // A reference: a claim made while this waits may rehash the map, which keeps its elements.
  sFile<T>& file = found->second;
  mCondition.wait(lock, [&] { return file.mbDone; });
  if (apFileTime) *apFileTime = file.mlFileTime;
  // The entry stays done with null data, so a second call gets null at once.
  return std::move(file.mpData);
}

cMesh* cResourceReadAhead::TakeMesh(const tWString& asFullPath, uint32_t alFlags) {
  // The flags are set only in the constructor, so they are read without the lock.
  if (alFlags != mlFlags) return nullptr;
  std::unique_lock<std::mutex> lock(mMutex);
  const auto found = mmapMeshIndex.find(asFullPath);
  if (found == mmapMeshIndex.end()) return nullptr;
  sMesh& mesh = mvMeshes[found->second];
  // Not started: the caller loads it sooner than a worker would.
  if (mesh.mState == eState::Queued) mesh.mState = eState::Taken;
  // Only a Running mesh waits here; Queued has just become Taken, and Done passes straight
  // through.
  mCondition.wait(lock, [&] { return mesh.mState != eState::Running; });
  mesh.mState = eState::Taken;
  // Ownership goes to the caller. The pointer is null when the read failed, had not started or was
  // taken before.
  return mesh.mpMesh.release();
}

std::unique_ptr<iXmlDocument> cResourceReadAhead::TakeMaterialDocument(const tWString& asFullPath,
                                                                       int64_t& alFileTime) {
  alFileTime = 0;
  std::unique_ptr<iXmlDocument> pDoc = Take(mmapMaterials, asFullPath, &alFileTime);
  // The entry keeps its file time after the document has gone, so the time is cleared to go only
  // with a document.
  if (pDoc == nullptr) alFileTime = 0;
  return pDoc;
}

std::unique_ptr<cBitmap> cResourceReadAhead::TakeBitmap(const tWString& asFullPath) {
  return Take(mmapBitmaps, asFullPath);
}

}  // namespace vyke
