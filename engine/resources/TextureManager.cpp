/*
 * Loads textures from files, at once or through a streaming thread, and keeps count of the memory
 * they take. A name is resolved to a path, a texture already loaded from it is shared, and
 * otherwise LoadFileIntoTexture fills a texture or prepares a ring request. The thread reads a
 * preview and later the full data for each request; UpdateStreaming finishes both on the main
 * thread and fades the sharper levels in. The ring holds a user of its own on a queued texture, so
 * it outlives its last outside user until the full stage is finished.
 */
#include "engine/resources/TextureManager.h"

#include <algorithm>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/ResourceReadAhead.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureLoaderHandler.h"
#include "engine/resources/TextureStreamRequest.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Mutex.h"
#include "engine/system/MutexLock.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/Thread.h"

namespace vyke {

// Switches streaming on for new loads. A texture already marked as streamed is streamed again on
// reload even while this is false.
std::atomic<bool> gbStreamTextureLoads{false};

namespace {

constexpr int kTextureLogLabel = eLogLabel_Graphics | eLogLabel_Resources;
constexpr int kBitmapFlag_Quiet = 0x2;
constexpr int kBitmapFlag_Throttled = 0x4;
// The flags a texture loader is given for a streamed stage.
constexpr int kTextureLoaderStreamFlags = 1;

iTexture* AsTexture(iResourceBase* apResource) { return static_cast<iTexture*>(apResource); }

// Deletes the bitmaps and empties the list; the bytes they held.
int64_t DeleteBitmaps(std::vector<cBitmap*>& avBitmaps) {
  // Sums the same sizes that LoadFullStage reported, so taking the result off mlPendingBitmapBytes
  // cancels what was added for these bitmaps.
  int64_t lBytes = 0;
  for (cBitmap* pBitmap : avBitmaps) {
    lBytes += pBitmap->GetTotalDataSize();
    delete pBitmap;
  }
  avBitmaps.clear();
  return lBytes;
}

}  // namespace

cTextureManager::cTextureManager(cGraphics* apGraphics, cResources* apResources)
    : iResourceManager(apResources ? apResources->GetFileSearcher() : nullptr,
                       apResources ? apResources->GetLowLevel() : nullptr,
                       apResources ? apResources->GetLowLevelSystem() : nullptr, true),
      mpGraphics(apGraphics),
      mpResources(apResources),
      mpBitmapLoaderHandler(apResources ? apResources->GetBitmapLoaderHandler() : nullptr),
      mpTextureLoaderHandler(apResources ? apResources->GetTextureLoaderHandler() : nullptr),
      mpManagerMutex(cSystem::CreateMutex()) {
  // Last: the thread reads the members above as soon as it runs.
  mpThread.reset(cSystem::CreateThread(this, true, "TextureStream"));
  // When no thread could be made, LoadFileIntoTexture sees the null and loads everything at once.
  if (mpThread) mpThread->SetPriority(eThreadPrio_Low);
}

cTextureManager::~cTextureManager() {
  // The thread has to be stopped and joined before the slots are emptied and the textures
  // destroyed, since until then it may be writing to either.
  mRing.Stop();
  if (mpThread) mpThread->Join();
  mpThread.reset();

  // Bitmaps read for stages the main thread never finished; finished slots hold none.
  for (int i = 0; i < cStreamRing::kSlotCount; ++i) {
    DeleteBitmaps(mRing.GetSlot(i).mvFullBitmaps);
    DeleteBitmaps(mRing.GetSlot(i).mvPreviewBitmaps);
  }
  Log(" Stopped texture stream thread\n");

  DestroyAll();
  Log(" Destroyed all textures\n");
  mpManagerMutex.reset();
  mlstFadingTextures.clear();
}

// ---- Creating ----

iTexture* cTextureManager::Create1D(const tString& asName, bool abUseMipMaps, eTextureUsage aUsage,
                                    int alTextureSizeLevel, bool abSRGB) {
  return LoadFromFile(asName, {abUseMipMaps, eTextureType_1D, aUsage, alTextureSizeLevel, abSRGB}, nullptr);
}

iTexture* cTextureManager::Create2D(const tString& asName, bool abUseMipMaps, eTextureType aType,
                                    eTextureUsage aUsage, int alTextureSizeLevel, bool abSRGB) {
  return LoadFromFile(asName, {abUseMipMaps, aType, aUsage, alTextureSizeLevel, abSRGB}, nullptr);
}

iTexture* cTextureManager::Create3D(const tString& asName, bool abUseMipMaps, eTextureUsage aUsage,
                                    int alTextureSizeLevel, bool abSRGB) {
  return LoadFromFile(asName, {abUseMipMaps, eTextureType_3D, aUsage, alTextureSizeLevel, abSRGB}, nullptr);
}

iTexture* cTextureManager::CreateCubeMap(const tString& asName, bool abUseMipMaps, eTextureUsage aUsage,
                                         int alTextureSizeLevel, bool abSRGB) {
  return LoadFromFile(asName, {abUseMipMaps, eTextureType_CubeMap, aUsage, alTextureSizeLevel, abSRGB}, nullptr);
}

// Takes the name of the first frame, finds its file and shares or loads the animation. Each early
// return has to call EndLoad to match the BeginLoad at the top.
iTexture* cTextureManager::CreateAnim(const tString& asFirstFrameName, bool abUseMipMaps, eTextureType aType,
                                      eTextureUsage aUsage, int alTextureSizeLevel, bool abSRGB) {
  const tLoadSettings settings{abUseMipMaps, aType, aUsage, alTextureSizeLevel, abSRGB};
  const char* sName = asFirstFrameName.c_str();
  BeginLoad();

  // The last "01", as the bitmap loader handler numbers the frames from it.
  const int lPos = cString::GetLastStringPos(asFirstFrameName, "01");
  if (lPos < 0) {
    Error(kTextureLogLabel, "First frame of animation '%s' must contain '01'!\n", sName);
    EndLoad();
    return nullptr;
  }
  const bool bHasExt = !cString::GetFileExt(asFirstFrameName).empty();
  // For "fire01.dds" the "01" is at 4, so the character at 6 must be the dot; "fire01_a.dds" is
  // refused. A name without extension skips this test.
  if (bHasExt && asFirstFrameName.compare(static_cast<size_t>(lPos) + 2, 1, ".") != 0) {
    Error(kTextureLogLabel, "First frame of animation '%s' must contain '01' before extension!\n", sName);
    EndLoad();
    return nullptr;
  }

  tWString sPath = mpFileSearcher ? mpFileSearcher->GetFilePath(asFirstFrameName) : tWString();
  // A bare name the searcher can't find is tried with the supported bitmap extensions. FindTexture
  // either returns a loaded texture or fills sPath with the file to load.
  if (sPath.empty() && !bHasExt) {
    cMutexLock lock(mpManagerMutex.get());
    if (iTexture* pLoaded = FindTexture(asFirstFrameName, sPath)) {
      LockSet();
      pLoaded->IncUserCount();
      UnlockSet();
      EndLoad();
      return pLoaded;
    }
  }
  if (sPath.empty()) {
    Error(kTextureLogLabel, "First frame of animation '%s' could not be found!\n", sName);
    EndLoad();
    return nullptr;
  }

  // The same file may have been loaded under another name, so the path decides whether it is
  // shared.
  if (iResourceBase* pLoaded = FindLoadedResourceByFullPath(sPath)) {
    LockSet();
    pLoaded->IncUserCount();
    UnlockSet();
    EndLoad();
    return AsTexture(pLoaded);
  }

  iTexture* pTexture = LoadAnimatedFromFile(asFirstFrameName, sPath, settings, nullptr);
  EndLoad();
  return pTexture;
}

// Has three outcomes: a loaded texture; null with asFilePath set, when the file exists but isn't
// loaded; or null with an empty path, when nothing matches. No user is added, which is left to the
// caller.
iTexture* cTextureManager::FindTexture(const tString& asName, tWString& asFilePath) {
  asFilePath.clear();
  if (!cString::GetFileExt(asName).empty()) return AsTexture(FindLoadedResource(asName, asFilePath));
  if (mpBitmapLoaderHandler == nullptr) return nullptr;

  // The best match of the file searcher wins, the earlier extension on a tie.
  bool bFound = false;
  int lBestScore = 0;
  iTexture* pBest = nullptr;
  for (const tString& sExt : mpBitmapLoaderHandler->GetSupportedTypes()) {
    tWString sPath;
    int lScore = 0;
    iResourceBase* pLoaded = FindLoadedResource(cString::SetFileExt(asName, sExt), sPath, &lScore);
    if (pLoaded == nullptr && sPath.empty()) continue;
    // The strict comparison keeps the earlier extension on equal scores, and bFound lets the first
    // match in whatever its score. When the best match is a file not loaded yet, pBest goes back
    // to null, even if a weaker match was loaded.
    if (!bFound || lScore > lBestScore) {
      bFound = true;
      lBestScore = lScore;
      pBest = AsTexture(pLoaded);
      asFilePath = sPath;
    }
  }
  return pBest;
}

iTexture* cTextureManager::LoadFromFile(const tString& asName, const tLoadSettings& aSettings,
                                        iTexture* apExisting) {
  // Held until the request is queued, so no other load under this mutex can use up the ring slot
  // that was checked for, or load the same file in between.
  cMutexLock lock(mpManagerMutex.get());
  BeginLoad();

  tWString sPath;
  // A reload goes by the texture's own path; a lookup by name would just find the texture itself
  // and return it unchanged.
  if (apExisting) {
    sPath = apExisting->GetFullPath();
  } else if (iTexture* pLoaded = FindTexture(asName, sPath)) {
    // The loaded texture is shared as it is: mip map, usage and size settings asked for now are
    // not applied to it.
    pLoaded->IncUserCount();
    EndLoad();
    return pLoaded;
  }
  if (sPath.empty()) {
    if (apExisting == nullptr) Error(kTextureLogLabel, "Couldn't load texture '%s'\n", asName.c_str());
    EndLoad();
    return nullptr;
  }

  cTextureStreamRequest request;
  bool bQueued = false;
  iTexture* pTexture = LoadFileIntoTexture(asName, sPath, aSettings, apExisting, false, request, bQueued);
  // An existing texture is already listed and has its users. When adding a new one fails,
  // AddNewTexture has deleted it, and the null also keeps its request off the ring.
  if (pTexture && apExisting == nullptr && !AddNewTexture(pTexture, asName)) pTexture = nullptr;
  // Room was checked before the texture was made, under the manager mutex held since.
  if (pTexture && bQueued) mRing.Queue(std::move(request));
  EndLoad();
  return pTexture;
}

// The counterpart of LoadFromFile for a path already resolved. It does no lookup and no BeginLoad
// or EndLoad, which are the caller's part.
iTexture* cTextureManager::LoadAnimatedFromFile(const tString& asName, const tWString& asFullPath,
                                                const tLoadSettings& aSettings, iTexture* apExisting) {
  cMutexLock lock(mpManagerMutex.get());
  cTextureStreamRequest request;
  bool bQueued = false;
  iTexture* pTexture = LoadFileIntoTexture(asName, asFullPath, aSettings, apExisting, true, request, bQueued);
  // The caller's user is counted before the request is handed over, so the thread does not
  // take the texture for one nobody holds.
  if (pTexture && apExisting == nullptr && !AddNewTexture(pTexture, asName)) pTexture = nullptr;
  // Room was checked before the texture was made, under the manager mutex held since.
  if (pTexture && bQueued) mRing.Queue(std::move(request));
  return pTexture;
}

// Tries three ways in order: a texture loader, bitmaps read by the streaming thread, and bitmaps
// read right now. With abQueued set, the texture returned has no new data yet and the caller must
// queue aRequest once its own user is counted. On failure the result is null; a new texture is
// deleted, while an existing one is left to its users.
iTexture* cTextureManager::LoadFileIntoTexture(const tString& asName, const tWString& asFullPath,
                                               const tLoadSettings& aSettings, iTexture* apExisting,
                                               bool abAnimated, cTextureStreamRequest& aRequest, bool& abQueued) {
  abQueued = false;
  // A full ring isn't an error: the texture is then loaded at once on the calling thread.
  const bool bStream = (gbStreamTextureLoads.load() || (apExisting && apExisting->mbStreamed)) && mpThread &&
                       mRing.HasRoom();
  // Fills the request and takes the ring's user. For a new texture AddNewTexture adds a second one
  // for the caller, which is why a count of 1 later means that only the ring still holds it.
  auto PrepareRequest = [&](iTexture* apTexture, bool abFromBitmaps) {
    aRequest.mpTexture = apTexture;
    aRequest.msFullPath = asFullPath;
    aRequest.mbUseMipMaps = apTexture->GetUseMipMaps();
    aRequest.mbAnimated = abAnimated;
    aRequest.mbFromBitmaps = abFromBitmaps;
    aRequest.mFullStatus = eStreamRequestStatus_Queued;
    aRequest.mPreviewStatus = eStreamRequestStatus_Queued;
    // An existing texture's size is in the counter already.
    aRequest.mlCountedMemory = apTexture == apExisting ? apTexture->GetMemorySize() : 0;
    apTexture->mbDataReady = false;
    // Animated with its frame count from now on, not only once a preview has arrived.
    if (abAnimated)
      apTexture->SetPendingFrameCount(
          std::max(1, static_cast<int>(cBitmapLoaderHandler::GetAnimationFramePaths(asFullPath).size())));
    // The ring's user, given back when the full stage is finished.
    apTexture->IncUserCount();
    abQueued = true;
  };

  // A texture loader that reads the file itself comes first.
  if (mpTextureLoaderHandler) {
    iTexture* pTexture = nullptr;
    if (bStream && mpTextureLoaderHandler->CanStreamTexture(asFullPath)) {
      pTexture = abAnimated ? mpTextureLoaderHandler->CreateAnimatedTextureForStreaming(
                                  asFullPath, aSettings.mUsage, aSettings.mType, apExisting)
                            : mpTextureLoaderHandler->CreateTextureForStreaming(asFullPath, aSettings.mUsage,
                                                                                aSettings.mType, apExisting);
      if (pTexture) PrepareRequest(pTexture, false);
    } else {
      // The old size comes off before the loader can change it. With 100 bytes counted, an old
      // size of 20 and a new one of 30, the counter goes to 80 and then 110; when loading fails,
      // the 20 are put back and the bitmap path gets its turn.
      if (apExisting) mlTextureMemory -= apExisting->GetMemorySize();
      pTexture = abAnimated ? mpTextureLoaderHandler->LoadAnimatedTexture(asFullPath, aSettings.mUsage,
                                                                          aSettings.mType, apExisting, 0)
                            : mpTextureLoaderHandler->LoadTexture(asFullPath, aSettings.mUsage, aSettings.mType,
                                                                  apExisting, 0);
      if (pTexture) {
        mlTextureMemory += pTexture->GetMemorySize();
        pTexture->mbDataReady = true;
      } else if (apExisting) {
        mlTextureMemory += apExisting->GetMemorySize();
      }
    }
    if (pTexture) return pTexture;
  }

  if (mpBitmapLoaderHandler == nullptr) {
    Error(kTextureLogLabel, "No bitmap loader handler to load texture '%s' with\n", asName.c_str());
    return nullptr;
  }

  // Only files the bitmap loaders report as compressed are streamed this way; others are read
  // below, even with streaming on.
  if (bStream && mpBitmapLoaderHandler->LoadsCompressedData(asFullPath)) {
    // Nothing is destroyed here on a reload: the old data stays in use until
    // CreateFromStreamedBitmaps replaces it.
    iTexture* pTexture = apExisting;
    if (pTexture) {
      // Set again for its file date; the thread reads the request's copy of the path.
      pTexture->SetFullPath(asFullPath);
    } else {
      pTexture = NewTexture(asName, asFullPath, aSettings);
      if (pTexture == nullptr) return nullptr;
      // Remembered on the texture so that a later reload streams too, whatever
      // gbStreamTextureLoads says by then.
      pTexture->mbStreamed = true;
    }
    PrepareRequest(pTexture, true);
    return pTexture;
  }

  std::vector<cBitmap*> vBitmaps;
  if (abAnimated) {
    vBitmaps = mpBitmapLoaderHandler->LoadAnimatedBitmaps(asFullPath, 0, 0);
    if (vBitmaps.empty()) return nullptr;
  } else {
    // Data read in advance is used when there is some; otherwise the file is read here. Either way
    // the bitmap is owned by this function and freed by DeleteBitmaps.
    cBitmap* pBitmap = TakeReadAheadBitmap(asFullPath, apExisting);
    if (pBitmap == nullptr) pBitmap = mpBitmapLoaderHandler->LoadBitmap(asFullPath, 0, 0);
    if (pBitmap == nullptr) {
      Error(kTextureLogLabel, "Texture manager Couldn't load bitmap '%s'\n", cString::To8Char(asFullPath).c_str());
      return nullptr;
    }
    vBitmaps.push_back(pBitmap);
  }

  iTexture* pTexture = apExisting;
  if (pTexture) {
    // The size has to be read before DestroyHandles, so that the amount taken off is the one
    // counted for the old data.
    mlTextureMemory -= pTexture->GetMemorySize();
    pTexture->DestroyHandles();
    pTexture->SetFullPath(asFullPath);
  } else {
    // A single image's file is the texture's, and its read gave the date.
    pTexture = NewTexture(asName, asFullPath, aSettings, abAnimated ? 0 : vBitmaps.front()->GetFileTime());
    if (pTexture == nullptr) {
      DeleteBitmaps(vBitmaps);
      return nullptr;
    }
  }

  const bool bCreated = abAnimated ? pTexture->CreateAnimFromBitmapVec(vBitmaps)
                                   : pTexture->CreateFromBitmap(vBitmaps.front());
  // The bitmaps go whether or not the creation worked, so the texture must not depend on them
  // afterwards.
  DeleteBitmaps(vBitmaps);
  if (!bCreated) {
    if (abAnimated) Error(kTextureLogLabel, "Couldn't create animated texture '%s'!\n", asName.c_str());
    // An existing texture is still listed and held by its users, so only one made in this call may
    // be deleted.
    if (apExisting == nullptr) delete pTexture;
    return nullptr;
  }
  mlTextureMemory += pTexture->GetMemorySize();
  pTexture->mbDataReady = true;
  return pTexture;
}

cBitmap* cTextureManager::TakeReadAheadBitmap(const tWString& asFullPath, iTexture* apExisting) {
  // A reload reads the file as it is now.
  cResourceReadAhead* pReadAhead = mpResources && apExisting == nullptr ? mpResources->GetReadAhead() : nullptr;
  // The release hands ownership to the caller. Null just means that nothing was read ahead and the
  // caller has to load the file.
  return pReadAhead ? pReadAhead->TakeBitmap(asFullPath).release() : nullptr;
}

// Makes a texture without data that carries the load settings. They are put on it before any data
// is created, and Reload reads them back from it to load the file the same way again.
iTexture* cTextureManager::NewTexture(const tString& asName, const tWString& asFullPath,
                                      const tLoadSettings& aSettings, int64_t alFileTime) {
  iLowLevelGraphics* pLowLevel = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  iTexture* pTexture = pLowLevel ? pLowLevel->CreateTexture(asName, aSettings.mType, aSettings.mUsage) : nullptr;
  if (pTexture == nullptr) {
    Error(kTextureLogLabel, "No graphics device could create texture '%s'\n", asName.c_str());
    return nullptr;
  }
  pTexture->SetFullPath(asFullPath, alFileTime);
  pTexture->SetUseMipMaps(aSettings.mbUseMipMaps);
  pTexture->SetCreationFlag(aSettings.mbSRGB);
  pTexture->SetSizeDownScaleLevel(aSettings.mlSizeLevel);
  return pTexture;
}

bool cTextureManager::AddNewTexture(iTexture* apTexture, const tString& asName) {
  // The resource list refuses a second texture with the same full path. The new one is then taken
  // out of the memory count and deleted, so the caller must drop its pointer on false.
  if (!AddResource(apTexture, true)) {
    // Only a texture loader that names its texture after another file can get here.
    Error(kTextureLogLabel, "Texture '%s' has the full path of a texture already loaded\n", asName.c_str());
    mlTextureMemory -= apTexture->GetMemorySize();
    delete apTexture;
    return false;
  }
  apTexture->IncUserCount();
  return true;
}

// ---- Destroying and reloading ----

void cTextureManager::Destroy(iResourceBase* apResource) {
  if (apResource == nullptr) return;
  // Held from giving back the user to the delete, so LoadFromFile can't find the texture and add a
  // user in between.
  cMutexLock lock(mpManagerMutex.get());
  apResource->DecUserCount();
  if (apResource->GetUserCount() > 0) return;
  iTexture* pTexture = AsTexture(apResource);
  // The fading list holds plain pointers; one left behind would be used by the next UpdateFading
  // after the texture is gone.
  mlstFadingTextures.remove(pTexture);
  // A texture this manager did not make (the graphics module's own, handed to a light or a sky
  // box) is deleted by its maker, which still lists it: its last user given back here leaves it.
  if (!RemoveResource(pTexture)) return;
  mlTextureMemory -= pTexture->GetMemorySize();
  delete pTexture;
}

// Loads the file again into the same object, so pointers held by users stay valid. True means the
// texture is unchanged, was reloaded, or has its reload queued; in the last case the new data
// arrives through later UpdateStreaming calls.
bool cTextureManager::Reload(iTexture* apTexture, bool abForce) {
  if (apTexture == nullptr) return false;
  if (!abForce) {
    if (!apTexture->HasChanged()) return true;
    Log("reloading texture '%s'\n", cString::To8Char(apTexture->GetFullPath()).c_str());
  }

  const tLoadSettings settings{apTexture->GetUseMipMaps(), apTexture->GetType(), apTexture->GetUsage(),
                               apTexture->GetSizeDownScaleLevel(), apTexture->GetCreationFlag()};
  iTexture* pResult = nullptr;
  // Two or more handles mark an animation, which is reloaded from the path of its first frame.
  if (apTexture->GetHandleNum() < 2) {
    pResult = LoadFromFile(apTexture->GetName(), settings, apTexture);
  } else {
    BeginLoad();
    pResult = LoadAnimatedFromFile(apTexture->GetName(), apTexture->GetFullPath(), settings, apTexture);
    EndLoad();
  }
  return pResult == apTexture;
}

bool cTextureManager::ReloadAll(bool abForce) {
  std::vector<iTexture*> vTextures;
  // The pointers are copied under the set lock, and the reloads then run without holding it.
  LockSet();
  for (auto& entry : m_mapResources) vTextures.push_back(AsTexture(entry.second));
  UnlockSet();

  bool bAny = false;
  // Reload stands on the left of the "or" so that it runs for each texture; the other way round,
  // the first success would skip the rest.
  for (iTexture* pTexture : vTextures) bAny = Reload(pTexture, abForce) || bAny;
  return bAny;
}

// Lets the requests queued so far finish even above the memory limit. With 50 queued the limit
// becomes 50: the first 50 requests may pass, and the next one waits until memory drops.
void cTextureManager::MarkQueuedLoadsReady() { mlUploadLimit = mRing.GetQueued(); }

// ---- The streaming thread ----

int cTextureManager::RunThreadedFunc(iThread* apThread) {
  (void)apThread;
  // Previews go first; a full stage waits while too many read bytes wait for the main thread.
  auto HasFullWork = [this] {
    // The pending bytes are lowered on the main thread as it finishes stages, so this can turn
    // true without a new request; FinishStreaming wakes the thread for that reason.
    return mRing.HasToLoad(kStage_Full) && mlPendingBitmapBytes.load() < glTextureStreamMaxPendingBytes;
  };
  while (mRing.WaitForWork([&] { return mRing.HasToLoad(kStage_Preview) || HasFullWork(); })) {
    // Tested anew each round, so a preview queued during a long full read goes ahead of the
    // remaining full stages.
    if (mRing.HasToLoad(kStage_Preview)) {
      LoadPreviewStage(mRing.ToLoad(kStage_Preview));
      mRing.MarkLoaded(kStage_Preview);
    } else {
      // The bytes are added before MarkLoaded, because from then on the main thread may finish the
      // request and take them off again.
      mlPendingBitmapBytes += LoadFullStage(mRing.ToLoad(kStage_Full));
      mRing.MarkLoaded(kStage_Full);
    }
  }
  return 0;
}

// Reads a small version of the texture, limited by kPreviewSize, on the streaming thread. Bitmaps
// are only stored in the slot for FinishPreview to upload, whereas a texture loader fills the
// texture directly. A failure is not reported and doesn't hold back the full stage.
void cTextureManager::LoadPreviewStage(cTextureStreamRequest& aRequest) {
  bool bLoaded = false;
  if (aRequest.mbFromBitmaps) {
    // A texture without mip levels has no small levels to show first.
    if (!aRequest.mbUseMipMaps || mpBitmapLoaderHandler == nullptr) {
      aRequest.mPreviewStatus = eStreamRequestStatus_Skipped;
      return;
    }
    if (aRequest.mbAnimated) {
      aRequest.mvPreviewBitmaps =
          mpBitmapLoaderHandler->LoadAnimatedBitmaps(aRequest.msFullPath, kBitmapFlag_Quiet, kPreviewSize);
    } else if (cBitmap* pBitmap =
                   mpBitmapLoaderHandler->LoadBitmap(aRequest.msFullPath, kBitmapFlag_Quiet, kPreviewSize)) {
      aRequest.mvPreviewBitmaps.push_back(pBitmap);
    }
    bLoaded = !aRequest.mvPreviewBitmaps.empty();
  } else if (mpTextureLoaderHandler) {
    bLoaded = aRequest.mbAnimated
                  ? mpTextureLoaderHandler->LoadAnimatedTextureData(aRequest.msFullPath, aRequest.mpTexture,
                                                                    kTextureLoaderStreamFlags, kPreviewSize)
                  : mpTextureLoaderHandler->LoadTextureData(aRequest.msFullPath, aRequest.mpTexture,
                                                            kTextureLoaderStreamFlags, kPreviewSize);
  }
  aRequest.mPreviewStatus = bLoaded ? eStreamRequestStatus_Loaded : eStreamRequestStatus_Failed;
}

// Reads the full data on the streaming thread and returns the bytes of the bitmaps now waiting in
// the slot. That is 0 when the request is skipped, fails or is filled by a texture loader, as no
// bitmaps wait then.
int64_t cTextureManager::LoadFullStage(cTextureStreamRequest& aRequest) {
  // The user count is atomic; only the ring holding the texture means nobody wants it now.
  if (aRequest.mpTexture->GetUserCount() == 1) {
    aRequest.mFullStatus = eStreamRequestStatus_Skipped;
    return 0;
  }
  if (!aRequest.mbFromBitmaps) {
    const bool bLoaded =
        mpTextureLoaderHandler &&
        (aRequest.mbAnimated ? mpTextureLoaderHandler->LoadAnimatedTextureData(aRequest.msFullPath, aRequest.mpTexture,
                                                                               kTextureLoaderStreamFlags, 0)
                             : mpTextureLoaderHandler->LoadTextureData(aRequest.msFullPath, aRequest.mpTexture,
                                                                       kTextureLoaderStreamFlags, 0));
    aRequest.mFullStatus = bLoaded ? eStreamRequestStatus_Loaded : eStreamRequestStatus_Failed;
    return 0;
  }

  const int lFlags = kBitmapFlag_Quiet | kBitmapFlag_Throttled;
  if (mpBitmapLoaderHandler) {
    if (aRequest.mbAnimated) {
      aRequest.mvFullBitmaps = mpBitmapLoaderHandler->LoadAnimatedBitmaps(aRequest.msFullPath, lFlags, 0);
    } else if (cBitmap* pBitmap = mpBitmapLoaderHandler->LoadBitmap(aRequest.msFullPath, lFlags, 0)) {
      aRequest.mvFullBitmaps.push_back(pBitmap);
    }
  }
  if (aRequest.mvFullBitmaps.empty()) {
    // The error is logged by FinishFull on the main thread, and only if the texture is still
    // wanted.
    aRequest.mFullStatus = eStreamRequestStatus_Failed;
    return 0;
  }
  int64_t lBytes = 0;
  for (cBitmap* pBitmap : aRequest.mvFullBitmaps) lBytes += pBitmap->GetTotalDataSize();
  aRequest.mFullStatus = eStreamRequestStatus_Loaded;
  return lBytes;
}

// ---- Finishing on the main thread ----

void cTextureManager::UpdateStreaming(float afTimeStep) {
  // Finishing comes first, so a texture that starts to fade in this call takes its first step at
  // once.
  FinishStreaming(afTimeStep);
  UpdateFading(afTimeStep);
}

void cTextureManager::FinishStreaming(float afTimeStep) {
  // Taken before the previews, so the memory they add counts against this call's budget for full
  // stages, though the previews themselves are never held back.
  const int64_t lMemoryAtStart = mlTextureMemory;

  if (mRing.HasToFinish(kStage_Preview)) {
    while (mRing.HasToFinish(kStage_Preview)) FinishPreview(mRing.TakeToFinish(kStage_Preview));
    mRing.WakeIfNeeded();
  }

  // At 1000000 bytes per second and a step of 0.02 seconds, the budget is 20000 bytes. It is
  // tested before each texture, so the last one may go over it. With a step of 0 and no change in
  // memory, no full stage is finished.
  const double fBudget = static_cast<double>(glTextureUploadBytesPerSecond) * static_cast<double>(afTimeStep);
  int64_t lReleasedBytes = 0;
  bool bFinishedAny = false;
  // A slot's full stage is finished only after its preview, so the preview never lands on top.
  while (mRing.HasToFinish(kStage_Full)) {
    if (static_cast<double>(mlTextureMemory - lMemoryAtStart) >= fBudget) break;
    // Over the memory limit, only requests below the mark set by MarkQueuedLoadsReady go on; the
    // others stay loaded in the ring.
    if (mlTextureMemory >= glTextureStreamMemoryLimit && mRing.GetFinished(kStage_Full) >= mlUploadLimit) break;
    lReleasedBytes += FinishFull(mRing.TakeToFinish(kStage_Full));
    bFinishedAny = true;
  }
  if (bFinishedAny) {
    // Lowered before the wake-up, so the thread sees the new value when it tests whether a full
    // stage may be read.
    mlPendingBitmapBytes -= lReleasedBytes;
    mRing.WakeIfNeeded();
  }
}

// Uploads the preview if one was read. A skipped or failed preview changes nothing on the texture,
// which then waits for its full stage.
void cTextureManager::FinishPreview(cTextureStreamRequest& aRequest) {
  if (aRequest.mPreviewStatus == eStreamRequestStatus_Loaded && aRequest.mpTexture &&
      (!aRequest.mvPreviewBitmaps.empty() || !aRequest.mbFromBitmaps)) {
    if (aRequest.mbFromBitmaps) {
      CreateFromStreamedBitmaps(aRequest, aRequest.mvPreviewBitmaps);
    } else {
      CountLoaderMemory(aRequest);
    }
  }
  DeleteBitmaps(aRequest.mvPreviewBitmaps);
}

// Ends a request: uploads the full data, gives back the ring's user and returns the bytes of the
// bitmaps freed. A count of 1 means that only the ring is left, so the upload is left out and the
// texture is destroyed below.
int64_t cTextureManager::FinishFull(cTextureStreamRequest& aRequest) {
  iTexture* pTexture = aRequest.mpTexture;
  if (aRequest.mFullStatus != eStreamRequestStatus_Skipped && pTexture->GetUserCount() != 1) {
    if (aRequest.mFullStatus == eStreamRequestStatus_Failed ||
        (aRequest.mbFromBitmaps && aRequest.mvFullBitmaps.empty())) {
      Error(kTextureLogLabel, "Failed to stream in data for texture '%s'\n",
            cString::To8Char(aRequest.msFullPath).c_str());
    } else if (aRequest.mFullStatus == eStreamRequestStatus_Loaded) {
      if (!aRequest.mbFromBitmaps) {
        CountLoaderMemory(aRequest);
        AddFadingTexture(pTexture);
      } else {
        // Read before the preview is replaced. With 7 preview levels and 11 full ones the smallest
        // level drawn starts at 4, which is as sharp as the preview was, and fades to 0 from
        // there. Without earlier data the -1 rules out a fade.
        const int lPreviewLevels = pTexture->GetMemorySize() > 0 ? pTexture->GetMipMapCount() : -1;
        if (CreateFromStreamedBitmaps(aRequest, aRequest.mvFullBitmaps) && lPreviewLevels >= 0 &&
            pTexture->GetMipMapCount() > lPreviewLevels) {
          // Start at the preview's sharpest level and fade down to the new ones.
          pTexture->SetMinLod(static_cast<float>(pTexture->GetMipMapCount() - lPreviewLevels));
          AddFadingTexture(pTexture);
        }
      }
    }
  } else if (pTexture->GetUserCount() > 1) {
    // Released and asked for again before its data was read: read it after all. The slot just
    // counted as finished leaves room, and may be the one the request moves to.
    aRequest.mFullStatus = eStreamRequestStatus_Queued;
    aRequest.mPreviewStatus = eStreamRequestStatus_Queued;
    // The request is moved into the by-value parameter before a slot is written, so it may land in
    // its own old slot. Afterwards aRequest can belong to the thread and must not be touched. The
    // ring keeps its user, and 0 is returned because a skipped request has no bitmaps.
    mRing.Queue(std::move(aRequest));
    return 0;
  }

  // Destroy gives back the ring's user and deletes the texture. With other users left, it is
  // marked ready even after a failed read, as no more data will come from this request.
  if (pTexture->GetUserCount() < 2) {
    Destroy(pTexture);
  } else {
    pTexture->DecUserCount();
    pTexture->mbDataReady = true;
    pTexture->SetPendingFrameCount(0);
  }
  // The texture may be deleted by now, so the finished slot must not keep pointing to it.
  aRequest.mpTexture = nullptr;
  return DeleteBitmaps(aRequest.mvFullBitmaps);
}

// Replaces the texture's data with the given bitmaps, first the preview and later the full set.
// The list must not be empty, as a single image uses its first entry; both callers check that. The
// bitmaps stay the caller's to delete.
bool cTextureManager::CreateFromStreamedBitmaps(cTextureStreamRequest& aRequest,
                                                const std::vector<cBitmap*>& avBitmaps) {
  iTexture* pTexture = aRequest.mpTexture;
  // The old data leaves the count before the new is made, so after a failed creation it is no
  // longer counted.
  if (pTexture->GetMemorySize() > 0) {
    mlTextureMemory -= pTexture->GetMemorySize();
    pTexture->DestroyHandles();
  }
  const bool bCreated =
      aRequest.mbAnimated ? pTexture->CreateAnimFromBitmapVec(avBitmaps) : pTexture->CreateFromBitmap(avBitmaps[0]);
  if (!bCreated) {
    Error(kTextureLogLabel, "Failed to create texture '%s' with data from file '%s'\n", pTexture->GetName().c_str(),
          cString::To8Char(aRequest.msFullPath).c_str());
    return false;
  }
  mlTextureMemory += pTexture->GetMemorySize();
  return true;
}

void cTextureManager::CountLoaderMemory(cTextureStreamRequest& aRequest) {
  // The loader filled the texture on the thread; the counter follows its size, counted once.
  const int64_t lSize = aRequest.mpTexture->GetMemorySize();
  // Adds only the change since the last count: a preview of 100 bytes adds 100, and a full size of
  // 500 then adds 400.
  mlTextureMemory += lSize - aRequest.mlCountedMemory;
  aRequest.mlCountedMemory = lSize;
}

void cTextureManager::AddFadingTexture(iTexture* apTexture) {
  // A texture reloaded during its fade is already listed; a second entry would make it fade twice
  // as fast.
  if (std::find(mlstFadingTextures.begin(), mlstFadingTextures.end(), apTexture) == mlstFadingTextures.end())
    mlstFadingTextures.push_back(apTexture);
}

void cTextureManager::UpdateFading(float afTimeStep) {
  for (auto it = mlstFadingTextures.begin(); it != mlstFadingTextures.end();) {
    iTexture* pTexture = *it;
    // Lowers the limit in proportion to the time step. If kFadeSpeed were 2, a step of 0.25 would
    // take a limit of 4 to 3.5.
    const float fLod = pTexture->GetMinLod() - afTimeStep * kFadeSpeed;
    if (fLod > 0.0f) {
      pTexture->SetMinLod(fLod);
      ++it;
    } else {
      // Set to exactly 0, since the last step can go below it; the texture then leaves the list
      // with all its levels in use.
      pTexture->SetMinLod(0.0f);
      it = mlstFadingTextures.erase(it);
    }
  }
}

}  // namespace vyke
