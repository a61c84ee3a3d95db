#pragma once

// cTextureManager: the textures loaded from image files, once per file and counted by their
// users. While streaming is switched on, textures are returned empty and filled in two stages
// on its "TextureStream" thread: a small preview first, then the full data, uploaded within a
// per-second byte budget and faded in. Owned by the resources module, which runs its streaming
// step every frame.

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/StreamRequestRing.h"
#include "engine/resources/TextureStreamRequest.h"
#include "engine/system/SystemTypes.h"
#include "engine/system/ThreadedFunc.h"

namespace vyke {

class cBitmap;
class cBitmapLoaderHandler;
class cGraphics;
class cResources;
class cTextureLoaderHandler;
class iMutex;
class iTexture;
class iThread;

// While on, texture loads are queued for streaming when the file allows it. Set by any thread.
extern std::atomic<bool> gbStreamTextureLoads;

// The thread starts no full-stage read while this many bytes of read bitmaps wait.
inline constexpr int64_t glTextureStreamMaxPendingBytes = 67108864;
// Above this much texture memory, full data is uploaded only for requests before the upload limit.
inline constexpr int64_t glTextureStreamMemoryLimit = 1073741824;
// One frame may add this many bytes per second of its time step.
inline constexpr int64_t glTextureUploadBytesPerSecond = 62914560;

class cTextureManager : public iResourceManager, public iThreadedFunc {
 public:
  // The largest mip level, in pixels, that a preview holds.
  static constexpr int kPreviewSize = 64;
  // Levels of detail per second by which a fading texture's minimum level drops.
  static constexpr float kFadeSpeed = 16.0f;

  // Neither is owned; the loader handlers are taken from the resources module.
  cTextureManager(cGraphics* apGraphics, cResources* apResources);
  ~cTextureManager() override;

  // The loaded texture of the name with one more user, or a newly loaded one; null on failure.
  // A name without extension is tried with every bitmap extension.
  iTexture* Create1D(const tString& asName, bool abUseMipMaps, eTextureUsage aUsage, int alTextureSizeLevel,
                     bool abSRGB);
  iTexture* Create2D(const tString& asName, bool abUseMipMaps, eTextureType aType, eTextureUsage aUsage,
                     int alTextureSizeLevel, bool abSRGB);
  iTexture* Create3D(const tString& asName, bool abUseMipMaps, eTextureUsage aUsage, int alTextureSizeLevel,
                     bool abSRGB);
  // From one file whose bitmap holds the six faces.
  iTexture* CreateCubeMap(const tString& asName, bool abUseMipMaps, eTextureUsage aUsage, int alTextureSizeLevel,
                          bool abSRGB);
  // From the numbered frames name01.ext, name02.ext, ...; the last "01" of the name is the number.
  iTexture* CreateAnim(const tString& asFirstFrameName, bool abUseMipMaps, eTextureType aType,
                       eTextureUsage aUsage, int alTextureSizeLevel, bool abSRGB);

  // Takes one user away; at none the texture leaves the manager and is deleted. Null is ignored.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }
  void Update(float afTimeStep) override { (void)afTimeStep; }
  // Main thread: uploads what the thread has read, then fades in the levels the full data added.
  void UpdateStreaming(float afTimeStep) override;

  // Without force, a texture whose file has not changed is kept and true is answered.
  bool Reload(iTexture* apTexture, bool abForce);
  // True when at least one texture answered true.
  bool ReloadAll(bool abForce);
  // Requests queued until now may upload their full data even above the memory limit.
  void MarkQueuedLoadsReady();

  // Bytes of texture data the manager's textures hold. Main thread.
  int64_t GetTextureMemory() const { return mlTextureMemory; }
  uint64_t GetStreamRequestsQueued() const { return mRing.GetQueued(); }
  uint64_t GetStreamPreviewsLoaded() const { return mRing.GetLoaded(kStage_Preview); }
  uint64_t GetStreamFullLoaded() const { return mRing.GetLoaded(kStage_Full); }
  uint64_t GetStreamFullFinished() const { return mRing.GetFinished(kStage_Full); }
  // How many of the queued requests the last MarkQueuedLoadsReady let pass the memory limit.
  uint64_t GetStreamUploadLimit() const { return mlUploadLimit; }

  // The body of the "TextureStream" thread.
  int RunThreadedFunc(iThread* apThread) override;

 private:
  // The two stages of a request: the small preview first, then the full data.
  static constexpr int kStage_Preview = 0;
  static constexpr int kStage_Full = 1;

  // What a load is asked to make; the texture's own settings when reloading.
  struct tLoadSettings {
    bool mbUseMipMaps;
    eTextureType mType;
    eTextureUsage mUsage;
    int mlSizeLevel;
    bool mbSRGB;
  };

  // The loaded texture of the name, or null with asFilePath the file to load (empty when none).
  iTexture* FindTexture(const tString& asName, tWString& asFilePath);
  iTexture* LoadFromFile(const tString& asName, const tLoadSettings& aSettings, iTexture* apExisting);
  iTexture* LoadAnimatedFromFile(const tString& asName, const tWString& asFullPath, const tLoadSettings& aSettings,
                                 iTexture* apExisting);
  // Queues or loads the file into a new or the existing texture; a new one is not yet in the set.
  // Null on failure, with a new texture deleted. A queued request is handed back in aRequest.
  iTexture* LoadFileIntoTexture(const tString& asName, const tWString& asFullPath, const tLoadSettings& aSettings,
                                iTexture* apExisting, bool abAnimated, cTextureStreamRequest& aRequest,
                                bool& abQueued);
  // The file's bitmap read ahead for the load under way, or null; never for a reload.
  cBitmap* TakeReadAheadBitmap(const tWString& asFullPath, iTexture* apExisting);
  // Adds a new texture to the set with the caller's user; false (texture deleted) when it cannot be.
  bool AddNewTexture(iTexture* apTexture, const tString& asName);
  // alFileTime: the file's modification time when its read gave it, else 0.
  iTexture* NewTexture(const tString& asName, const tWString& asFullPath, const tLoadSettings& aSettings,
                       int64_t alFileTime = 0);

  void LoadPreviewStage(cTextureStreamRequest& aRequest);
  int64_t LoadFullStage(cTextureStreamRequest& aRequest);
  void FinishStreaming(float afTimeStep);
  void FinishPreview(cTextureStreamRequest& aRequest);
  // The bytes of the read bitmaps it released.
  int64_t FinishFull(cTextureStreamRequest& aRequest);
  // Creates the texture's data from read bitmaps; the manager's counter follows its size.
  bool CreateFromStreamedBitmaps(cTextureStreamRequest& aRequest, const std::vector<cBitmap*>& avBitmaps);
  void CountLoaderMemory(cTextureStreamRequest& aRequest);
  void AddFadingTexture(iTexture* apTexture);
  void UpdateFading(float afTimeStep);

  cGraphics* mpGraphics;
  cResources* mpResources;
  cBitmapLoaderHandler* mpBitmapLoaderHandler;
  cTextureLoaderHandler* mpTextureLoaderHandler;

  // Main thread only.
  int64_t mlTextureMemory = 0;
  std::list<iTexture*> mlstFadingTextures;

  // Declared before the thread, which waits on it until the destructor stops it.
  cStreamRequestRing<cTextureStreamRequest> mRing{2};
  std::unique_ptr<iThread> mpThread;
  // Bytes of full-stage bitmaps read and not yet uploaded. Atomic: the thread adds before it marks
  // a full stage loaded, the main thread subtracts before it wakes the thread, and the thread's
  // wait reads it under the ring's lock.
  std::atomic<int64_t> mlPendingBitmapBytes{0};
  // Serialises loading, reloading and destroying; taken before the resource set's mutex.
  std::unique_ptr<iMutex> mpManagerMutex;
  // Main thread only.
  uint64_t mlUploadLimit = 0;
};

}  // namespace vyke
