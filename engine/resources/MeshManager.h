#pragma once

// cMeshManager: the meshes loaded from mesh files, once per file and counted by their users,
// some of them filled in the background on its "MeshStream" thread and finished on the main
// thread. Owned by the resources module, which runs its streaming step every frame.

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/resources/ResourceManager.h"
#include "engine/resources/StreamRequestRing.h"
#include "engine/system/SystemTypes.h"
#include "engine/system/ThreadedFunc.h"

namespace vyke {

class cGraphics;
class cMesh;
class cMeshLoaderHandler;
class cResources;
class iMutex;
class iThread;
class iVertexBuffer;

// While on, CreateMesh queues the meshes whose loader can stream them. Set by any thread.
extern std::atomic<bool> gbStreamMeshLoads;

class cMeshManager : public iResourceManager, public iThreadedFunc {
 public:
  // Neither is owned; the resources module gives the file searcher and the mesh loader handler.
  cMeshManager(cGraphics* apGraphics, cResources* apResources);
  ~cMeshManager() override;

  // The loaded mesh of the name with one more user, or a newly loaded one; a name without
  // extension is tried with every extension the loaders read, in their order. Null on failure.
  cMesh* CreateMesh(const tString& asName, int alFlags);
  // The full path of the file a CreateMesh of the name would load now: empty when the mesh is
  // loaded, no file is found or no loader reads its kind. Logs nothing; any thread.
  tWString GetFileToLoad(const tString& asName);
  // Takes one user away; at none the mesh leaves the manager and is deleted. Null is ignored.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }
  void Update(float afTimeStep) override { (void)afTimeStep; }
  // Main thread: compiles what the streaming thread has filled and gives the ring's users back.
  void UpdateStreaming(float afTimeStep) override;

  // A copy, owned by the caller, of the first sub-mesh's vertex buffer of a mesh file; null when
  // the mesh does not load.
  iVertexBuffer* CreateVertexBufferFromMesh(const tString& asName, int alElementMask, bool abReleaseCpuData,
                                            int alBufferType, int alUsage);

  // Readable from any thread: a caller waits for its request until finished reaches queued.
  uint64_t GetStreamRequestsQueued() const { return mRing.GetQueued(); }
  uint64_t GetStreamRequestsFinished() const { return mRing.GetFinished(0); }

  // Switched on by the map loaders around the parts of a map whose materials are overridden.
  void SetMaterialOverrideActive(bool abX) { mbMaterialOverrideActive = abX; }
  bool IsMaterialOverrideActive() const { return mbMaterialOverrideActive.load(); }
  const tString& GetMaterialOverrideFile() const { return msMaterialOverrideFile; }

  // The body of the "MeshStream" thread.
  int RunThreadedFunc(iThread* apThread) override;

 private:
  cMeshLoaderHandler* GetLoaderHandler() const;
  // The name with the first extension that has a file, or empty (with the error logged).
  tString ResolveName(const tString& asName, cMeshLoaderHandler* apHandler);
  // CreateMesh, with streaming allowed or not whatever gbStreamMeshLoads says.
  cMesh* CreateMeshImpl(const tString& asName, int alFlags, bool abAllowStreaming);
  // The mesh as queued (two users) or loaded, or null; no user of the caller's added yet.
  cMesh* LoadNewMesh(const tWString& asFullPath, int alFlags, bool abAllowStreaming, bool& abQueued);
  // Hands one processed slot back to the main thread's side of the manager.
  void FinishRequest(cStreamRequest& aRequest, bool abReleaseBoneData);

  cGraphics* mpGraphics;
  cResources* mpResources;
  tString msMaterialOverrideFile;
  // Atomic: the map loaders switch it while loaders on other threads may read it.
  std::atomic<bool> mbMaterialOverrideActive{false};

  // Declared before the thread, which waits on it until the destructor stops it.
  cStreamRequestRing<cStreamRequest> mRing;
  std::unique_ptr<iThread> mpThread;
  // Serialises CreateMesh, Destroy and the streaming step; taken before the resource set's mutex.
  std::unique_ptr<iMutex> mpCreateMutex;
};

}  // namespace vyke
