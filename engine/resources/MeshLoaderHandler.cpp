/*
 * Turns each mesh or animation request into a call on the loader that GetLoaderForFile finds for
 * the file name. A file without a loader is an ordinary outcome: the cast keeps a null pointer
 * null, so each forwarding method tests it before the call and answers null or false. Loaders get
 * their managers beforehand through SetupLoader, from the resources module given to the
 * constructor.
 */
#include "engine/resources/MeshLoaderHandler.h"

#include "engine/graphics/Mesh.h"
#include "engine/resources/MeshLoader.h"
#include "engine/resources/Resources.h"

namespace vyke {

namespace {

// Only mesh loaders are added to this handler.
iMeshLoader* AsMeshLoader(iResourceLoader* apLoader) { return static_cast<iMeshLoader*>(apLoader); }

}  // namespace

cMeshLoaderHandler::cMeshLoaderHandler(cResources* apResources, cScene* apScene)
    : mpResources(apResources), mpScene(apScene) {}

// Hands over the managers as they are at this moment, so the resources module must already have
// them when a loader is added. Without a resources module the loader is left as it came.
void cMeshLoaderHandler::SetupLoader(iResourceLoader* apLoader) {
  if (mpResources == nullptr) return;
  AsMeshLoader(apLoader)->SetManagers(mpResources->GetMaterialManager(), mpResources->GetMeshManager(),
                                      mpResources->GetAnimationManager());
}

cMesh* cMeshLoaderHandler::LoadMesh(const tWString& asFile, uint32_t alFlags) {
  iMeshLoader* pLoader = AsMeshLoader(GetLoaderForFile(asFile));
  return pLoader ? pLoader->LoadMesh(asFile, alFlags) : nullptr;
}

cAnimation* cMeshLoaderHandler::LoadAnimation(const tWString& asFile, cSkeleton* apSkeleton) {
  iMeshLoader* pLoader = AsMeshLoader(GetLoaderForFile(asFile));
  return pLoader ? pLoader->LoadAnimation(asFile, apSkeleton) : nullptr;
}

bool cMeshLoaderHandler::CanStreamMesh(const tWString& asFile) {
  iMeshLoader* pLoader = AsMeshLoader(GetLoaderForFile(asFile));
  return pLoader && pLoader->CanStreamMesh(asFile);
}

bool cMeshLoaderHandler::CanStreamAnimation(const tWString& asFile) {
  iMeshLoader* pLoader = AsMeshLoader(GetLoaderForFile(asFile));
  return pLoader && pLoader->CanStreamAnimation(asFile);
}

cMesh* cMeshLoaderHandler::CreateMeshForStreaming(const tWString& asFile) {
  iMeshLoader* pLoader = AsMeshLoader(GetLoaderForFile(asFile));
  return pLoader ? pLoader->CreateMeshForStreaming(asFile) : nullptr;
}

cAnimation* cMeshLoaderHandler::CreateAnimationForStreaming(const tWString& asFile) {
  iMeshLoader* pLoader = AsMeshLoader(GetLoaderForFile(asFile));
  return pLoader ? pLoader->CreateAnimationForStreaming(asFile) : nullptr;
}

// Fills a mesh the caller already holds; on failure the result is false and nothing is deleted
// here.
bool cMeshLoaderHandler::LoadMeshData(const tWString& asFile, cMesh* apMesh, uint32_t alFlags) {
  iMeshLoader* pLoader = AsMeshLoader(GetLoaderForFile(asFile));
  return pLoader && pLoader->LoadMeshData(asFile, apMesh, alFlags);
}

bool cMeshLoaderHandler::LoadAnimationData(const tWString& asFile, cAnimation* apAnimation, uint32_t alFlags) {
  iMeshLoader* pLoader = AsMeshLoader(GetLoaderForFile(asFile));
  return pLoader && pLoader->LoadAnimationData(asFile, apAnimation, alFlags);
}

cMesh* cMeshLoaderHandler::ReadMeshAhead(const tWString& asFile, uint32_t alFlags) {
  iMeshLoader* pLoader = AsMeshLoader(GetLoaderForFile(asFile));
  return pLoader ? pLoader->ReadMeshAhead(asFile, alFlags) : nullptr;
}

cMesh* cMeshLoaderHandler::FinishMeshAhead(const tWString& asFile, cMesh* apMesh, uint32_t alFlags) {
  iMeshLoader* pLoader = AsMeshLoader(GetLoaderForFile(asFile));
  // A found loader takes over the mesh, and its result is the pointer to use from then on. Without
  // a loader the mesh is deleted here, so a caller must not touch apMesh after this call in either
  // case.
  if (pLoader) return pLoader->FinishMeshAhead(apMesh, alFlags);
  delete apMesh;
  return nullptr;
}

bool cMeshLoaderHandler::CompileMesh(const tWString& asFile, cMesh* apMesh, bool abReleaseBoneData) {
  iMeshLoader* pLoader = AsMeshLoader(GetLoaderForFile(asFile));
  // Both pointers are tested before the loader is called. Its CompileMesh gives no result, so true
  // means that the call was made, not that the graphics work succeeded.
  if (pLoader == nullptr || apMesh == nullptr) return false;
  pLoader->CompileMesh(apMesh, abReleaseBoneData);
  return true;
}

iVertexBuffer* cMeshLoaderHandler::CreateVertexBufferCopy(const tWString& asFile, cMesh* apMesh, int alElementMask,
                                                          bool abReleaseCpuData, int alBufferType, int alUsage) {
  iMeshLoader* pLoader = AsMeshLoader(GetLoaderForFile(asFile));
  if (pLoader == nullptr || apMesh == nullptr) return nullptr;
  return pLoader->CreateVertexBufferCopy(apMesh, alElementMask, abReleaseCpuData, alBufferType, alUsage);
}

bool cMeshLoaderHandler::SetKeepVertexCpuData(const tWString& asFile, bool abX) {
  iMeshLoader* pLoader = AsMeshLoader(GetLoaderForFile(asFile));
  return pLoader && pLoader->SetKeepVertexCpuData(abX);
}

}  // namespace vyke
