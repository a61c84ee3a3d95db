#include "engine/resources/CachedMeshLoader.h"

#include "engine/graphics/Mesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/scene/Animation.h"

namespace vyke {

iCachedMeshLoader::iCachedMeshLoader(iLowLevelGraphics* apLowLevelGraphics, cMeshLoaderMSH* apMshLoader,
                                     bool abUseMshCache, bool abAnimationCacheStrictlyNewer)
    : iMeshLoader(apLowLevelGraphics),
      mpMshLoader(apMshLoader),
      mbUseMshCache(abUseMshCache && apMshLoader),
      mbAnimationCacheStrictlyNewer(abAnimationCacheStrictlyNewer) {}

bool iCachedMeshLoader::CanStreamMesh(const tWString& asFile) {
  const tWString sMsh = cMeshLoaderMSH::GetCachePath(asFile, "msh");
  return mbUseMshCache && cMeshLoaderMSH::IsCacheUsable(asFile, sMsh) && mpMshLoader->CanStreamMesh(sMsh);
}

bool iCachedMeshLoader::CanStreamAnimation(const tWString& asFile) {
  const tWString sAnm = cMeshLoaderMSH::GetCachePath(asFile, "anm");
  return mbUseMshCache && cMeshLoaderMSH::IsCacheUsable(asFile, sAnm, mbAnimationCacheStrictlyNewer) &&
         mpMshLoader->CanStreamAnimation(sAnm);
}

cMesh* iCachedMeshLoader::CreateMeshForStreaming(const tWString& asFile) {
  if (!mbUseMshCache) return nullptr;
  cMesh* pMesh = mpMshLoader->CreateMeshForStreaming(cMeshLoaderMSH::GetCachePath(asFile, "msh"));
  if (pMesh) pMesh->SetFullPath(asFile);
  return pMesh;
}

cAnimation* iCachedMeshLoader::CreateAnimationForStreaming(const tWString& asFile) {
  if (!mbUseMshCache) return nullptr;
  cAnimation* pAnim = mpMshLoader->CreateAnimationForStreaming(cMeshLoaderMSH::GetCachePath(asFile, "anm"));
  if (pAnim) pAnim->SetFullPath(asFile);
  return pAnim;
}

bool iCachedMeshLoader::LoadMeshData(const tWString& asFile, cMesh* apMesh, uint32_t alFlags) {
  return mbUseMshCache && mpMshLoader->LoadMeshData(cMeshLoaderMSH::GetCachePath(asFile, "msh"), apMesh, alFlags);
}

bool iCachedMeshLoader::LoadAnimationData(const tWString& asFile, cAnimation* apAnimation, uint32_t alFlags) {
  return mbUseMshCache &&
         mpMshLoader->LoadAnimationData(cMeshLoaderMSH::GetCachePath(asFile, "anm"), apAnimation, alFlags);
}

void iCachedMeshLoader::CompileMesh(cMesh* apMesh, bool abReleaseBoneData) {
  if (apMesh) apMesh->Compile(abReleaseBoneData);
}

iVertexBuffer* iCachedMeshLoader::CreateVertexBufferCopy(cMesh* apMesh, int alElementMask, bool abReleaseCpuData,
                                                         int alBufferType, int alUsage) {
  return mpMshLoader ? mpMshLoader->CreateVertexBufferCopy(apMesh, alElementMask, abReleaseCpuData, alBufferType,
                                                           alUsage)
                     : nullptr;
}

bool iCachedMeshLoader::SetKeepVertexCpuData(bool abX) {
  const bool bBefore = gbKeepVertexCpuData;
  gbKeepVertexCpuData = abX;
  return bBefore;
}

}  // namespace vyke
