#pragma once

// cResourceReadAhead: the mesh files a load is about to ask for, read on worker threads before
// the main thread needs them: each mesh's file (or its cache) decoded into its vertex and index
// arrays, its materials' files parsed, their textures' bitmaps read (with the mip levels a
// texture upload would otherwise halve on the main thread). Nothing that touches the
// graphics device or a manager's set runs there. The mesh manager takes a decoded mesh when its
// load comes (waiting while it is being decoded, loading it itself when its read had not
// started) and does only the uploads and the registration; the material and texture managers
// take the parsed documents and read bitmaps the same way.
//
// A loader makes one for the span of its load; it registers with the resources module while it
// lives, and what was not taken is dropped with it. A read that logs or fails is dropped too, so
// the main thread's own load reads that file and writes its lines where a plain load writes them.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cBitmap;
class cMesh;
class cResources;
class iXmlDocument;

class cResourceReadAhead {
 public:
  // Starts reading the meshes of the names (as cMeshManager::CreateMesh takes them, read with
  // those load flags) on at most alThreads workers, 0 for one fewer than the machine's cores.
  // Names already loaded, not found or of no mesh kind are left out; the paths are resolved
  // here, on the calling thread. Registers with the module unless another one is registered.
  cResourceReadAhead(cResources* apResources, const tStringVec& avMeshNames, uint32_t alFlags = 0,
                     int alThreads = 0);
  // Stops the reads not started, waits for those under way and drops what was not taken.
  ~cResourceReadAhead();

  cResourceReadAhead(const cResourceReadAhead&) = delete;
  cResourceReadAhead& operator=(const cResourceReadAhead&) = delete;

  // Each answers the caller's own object, once, or null: the file was not read ahead (or with
  // other flags), its read had not started (it is then never read), or it failed or logged. A
  // read under way is waited for.
  cMesh* TakeMesh(const tWString& asFullPath, uint32_t alFlags);
  // With the document, alFileTime gets the file's modification time as its read found it.
  std::unique_ptr<iXmlDocument> TakeMaterialDocument(const tWString& asFullPath, int64_t& alFileTime);
  std::unique_ptr<cBitmap> TakeBitmap(const tWString& asFullPath);

  // The mesh files queued.
  size_t GetMeshNum() const { return mvMeshes.size(); }
  int GetThreadNum() const { return static_cast<int>(mvThreads.size()); }

 private:
  enum class eState { Queued, Running, Done, Taken };
  struct sMesh {
    tWString msPath;
    eState mState = eState::Queued;
    std::unique_ptr<cMesh> mpMesh;
  };
  // A material file or bitmap one mesh's read claimed; mbDone once it was read.
  template <typename T>
  struct sFile {
    bool mbDone = false;
    std::unique_ptr<T> mpData;
    int64_t mlFileTime = 0;
  };
  template <typename T>
  using tFileMap = std::unordered_map<tWString, sFile<T>>;

  void RunWorker();
  void ReadMesh(sMesh& aMesh);
  void ReadMaterial(const tString& asName);
  void ReadBitmap(const tString& asName);
  // True when the caller is the first to claim the file: it then reads it and calls Finish.
  template <typename T>
  bool Claim(tFileMap<T>& amapFiles, const tWString& asPath);
  template <typename T>
  void Finish(tFileMap<T>& amapFiles, const tWString& asPath, std::unique_ptr<T> apData, int64_t alFileTime = 0);
  template <typename T>
  std::unique_ptr<T> Take(tFileMap<T>& amapFiles, const tWString& asPath, int64_t* apFileTime = nullptr);

  cResources* mpResources;
  uint32_t mlFlags;
  bool mbRegistered = false;

  // Guards everything below but the threads; mCondition tells of every read that ended.
  std::mutex mMutex;
  std::condition_variable mCondition;
  // Fixed once the workers start: only the states and results change.
  std::vector<sMesh> mvMeshes;
  std::unordered_map<tWString, size_t> mmapMeshIndex;
  size_t mlNextMesh = 0;
  bool mbStopping = false;
  tFileMap<iXmlDocument> mmapMaterials;
  tFileMap<cBitmap> mmapBitmaps;

  std::vector<std::thread> mvThreads;
};

}  // namespace vyke
