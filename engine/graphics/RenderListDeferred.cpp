// The render list's deferred path: filling the containers, queueing their sort and compile jobs,
// the translucent entries of sets A and B with their large-surface sides, and the shadow-caster
// containers.

#include <algorithm>

#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/JobManager.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// ClassifyLargeSurface compares this with GetRenderType() cast to int, so objects of other render
// types never become the large surface.
constexpr int kRenderType_SubMesh = 1;
// Items per chunk job: enough to spread a job's cost over many objects, few enough that the
// threads share a container of a few thousand objects and none waits long for a late chunk.
constexpr int kChunkItems = 512;

// Decides whether FillTranslucentSet adds a second entry for an object. An object without a
// material, or one whose material also refracts, gets a single entry.
bool HasCubeMapWithoutRefraction(cMaterial* apMaterial) {
  return apMaterial && apMaterial->GetTexture(eMaterialTexture_CubeMap) != nullptr && !apMaterial->mbRefraction;
}

}  // namespace

// With a manager the job is only queued, so the job object must stay alive and unchanged until a
// wait. Without one it runs here, before the call returns, so each caller sets all job fields and
// fills the container first.
void cRenderList::QueueJob(iJob* apJob, cJobManager* apJobManager) {
  if (apJobManager) apJobManager->AddJob(apJob, false);
  else apJob->Execute(0);
}

// Takes the next free job of a pool that grows on demand. The pool holds pointers, so growing it
// while earlier chunk jobs are still queued does not move those jobs.
void cRenderList::QueueChunkJob(cRenderListContainer& aContainer, int alBatch, int alFirst, int alEnd,
                                cJobManager* apJobManager) {
  if (mlChunkJobsUsed == mvChunkJobs.size()) mvChunkJobs.push_back(std::make_unique<cRenderListContainerChunkJob>());
  cRenderListContainerChunkJob& job = *mvChunkJobs[mlChunkJobsUsed++];
  job.mpContainer = &aContainer;
  job.mlBatch = alBatch;
  job.mlFirst = alFirst;
  job.mlEnd = alEnd;
  QueueJob(&job, apJobManager);
}

// Splits the instance records of the containers marked in mlDeferredInstanceMask into chunk jobs.
// It reads mvObjectBatches, so the compile jobs that build those batches must have finished.
void cRenderList::QueueInstanceDataJobs(cJobManager* apJobManager) {
  for (int lType = 0; lType < eRenderListContainerType_LastEnum; ++lType) {
    if ((mlDeferredInstanceMask & (1 << lType)) == 0) continue;
    cRenderListContainer& container = mvContainers[lType];
    for (size_t b = 0; b < container.mvObjectBatches.size(); ++b) {
      const cRenderListObjectBatch& batch = container.mvObjectBatches[b];
      // A batch without an instance data pointer has no place to write records to.
      if (batch.mpInstanceData == nullptr) continue;
      // The range counts from the batch's own first object, not from the container's. A batch of
      // 1100 objects gives 0 to 512, 512 to 1024 and 1024 to 1100.
      for (int i = 0; i < batch.mlObjectCount; i += kChunkItems)
        QueueChunkJob(container, static_cast<int>(b), i, std::min(i + kChunkItems, batch.mlObjectCount), apJobManager);
    }
  }
  // Cleared so that a later wait does not write the same records again.
  mlDeferredInstanceMask = 0;
}

// Finishes queued work in stages, because each stage reads what the one before wrote: first the
// queued jobs, then the sorts of containers whose keys came from chunk jobs, then the deferred
// instance records. After StartSortJobs a call therefore ends with sorted containers, and after
// StartCompileJobs with written instance data. Without a manager the same stages run in order on
// the calling thread.
void cRenderList::WaitForJobs(cJobManager* apJobManager) {
  if (apJobManager) apJobManager->WaitForAllJobs();
  if (mlKeyedContainerMask != 0) {
    for (int lType = 0; lType < eRenderListContainerType_LastEnum; ++lType) {
      if ((mlKeyedContainerMask & (1 << lType)) == 0) continue;
      cRenderListContainerSortJob& job = mvSortJobs[lType];
      job.mpOpaque = &mvContainers[lType];
      job.mpTranslucent = nullptr;
      // The wait above has finished the key chunks, so the sort job need not compute the keys
      // again.
      job.mbKeysReady = true;
      job.mbDone = false;
      QueueJob(&job, apJobManager);
    }
    mlKeyedContainerMask = 0;
    if (apJobManager) {
      apJobManager->StartJobs();
      apJobManager->WaitForAllJobs();
    }
  }
  if (mlDeferredInstanceMask != 0) {
    QueueInstanceDataJobs(apJobManager);
    if (apJobManager) {
      apJobManager->StartJobs();
      apJobManager->WaitForAllJobs();
    }
  }
  // No chunk job is pending any more, so the pool can be handed out again from its first job.
  mlChunkJobsUsed = 0;
}

// Turns one source list into entries taken from the set's pool. The size of vEntries is also the
// index of the next free pool entry, so the caller must clear that list first. Three objects, one
// of them with a reflection, use pool entries 0 to 3.
void cRenderList::FillTranslucentSet(int alSet, const tRenderableVec& avSource) {
  std::vector<std::unique_ptr<cRenderListTranslucentEntry>>& vPool = mvTranslucentEntryPool[alSet];
  std::vector<cRenderListTranslucentEntry*>& vEntries = mvTranslucentSetEntries[alSet];
  cFrustum* pFrustum = mpRenderer && mpRenderer->GetCurrentFrustum() ? mpRenderer->GetCurrentFrustum() : mpFrustum;
  auto nextEntry = [&]() {
    if (vEntries.size() == vPool.size()) vPool.push_back(std::make_unique<cRenderListTranslucentEntry>());
    cRenderListTranslucentEntry* pEntry = vPool[vEntries.size()].get();
    vEntries.push_back(pEntry);
    return pEntry;
  };
  for (iRenderable* pObject : avSource) {
    // Worked out once per object, so its normal draw and its reflection draw carry exactly the
    // same depth.
    const float fDepth = GetObjectViewDepth(pObject, pFrustum);
    *nextEntry() = {pObject, eMaterialRenderMode_Diffuse, 0, fDepth};
    // The cube-map reflection is a second, additive draw right after the first.
    if (HasCubeMapWithoutRefraction(pObject->GetMaterial()))
      *nextEntry() = {pObject, eMaterialRenderMode_Illumination, 0, fDepth};
  }
}

// Picks one large surface for both sets together, the nearest planar one that faces the frustum
// origin, and then gives every entry in use its side of that plane. Both sets must be filled
// before this and their sorts queued after it. Without a frustum it returns early and the entries
// keep the side 0 they were filled with.
void cRenderList::ClassifyLargeSurface() {
  cFrustum* pFrustum = mpRenderer && mpRenderer->GetCurrentFrustum() ? mpRenderer->GetCurrentFrustum() : mpFrustum;
  if (pFrustum == nullptr) return;
  const cVector3f vOrigin = pFrustum->GetOrigin();
  iRenderable* pChosen = nullptr;
  cPlanef chosenPlane;
  float fChosenDistance = 0;
  for (const std::vector<cRenderListTranslucentEntry*>& vEntries : mvTranslucentSetEntries) {
    for (const cRenderListTranslucentEntry* pEntry : vEntries) {
      iRenderable* pObject = pEntry->mpObject;
      cMaterial* pMaterial = pObject->GetMaterial();
      if (static_cast<int>(pObject->GetRenderType()) != kRenderType_SubMesh || pMaterial == nullptr ||
          !pMaterial->mbLargeSurface)
        continue;
      iVertexBuffer* pBuffer = pObject->GetVertexBuffer();
      if (pBuffer == nullptr || !pBuffer->IsPlanar()) continue;
      const cMatrixf mtxWorld = pObject->mpModelMatrix ? *pObject->mpModelMatrix : cMatrixf_Identity;
      cVector3f vNormal = cMath::MatrixMul3x3(mtxWorld, pBuffer->GetPlaneNormal());
      // The matrix may scale the normal, and a plane distance is only a true length with a unit
      // normal. The length test avoids dividing by zero.
      if (vNormal.Length() > 1e-8f) vNormal.Normalize();
      const cVector3f vPoint = cMath::MatrixMul(mtxWorld, pBuffer->GetPlanePosition());
      // Drops surfaces seen from behind or edge on. With the origin at height 5 and an upward
      // surface at height 0 the product is -5, so the surface is kept, at distance 5.
      if (cMath::Vector3Dot(vPoint - vOrigin, vNormal) >= 0) continue;
      const cPlanef plane(vNormal.x, vNormal.y, vNormal.z, -cMath::Vector3Dot(vPoint, vNormal));
      const float fDistance = cMath::PlaneToPointDist(plane, vOrigin);
      // The strict comparison keeps the first surface found when two are equally far away.
      if (pChosen == nullptr || fDistance < fChosenDistance) {
        pChosen = pObject;
        chosenPlane = plane;
        fChosenDistance = fDistance;
      }
    }
  }
  for (const std::vector<cRenderListTranslucentEntry*>& vEntries : mvTranslucentSetEntries) {
    for (cRenderListTranslucentEntry* pEntry : vEntries) {
      // Without a chosen surface all entries share side 0, so the side separates nothing. The test
      // is on the object, so the surface's reflection entry gets 0 as well.
      if (pChosen == nullptr || pEntry->mpObject == pChosen) {
        pEntry->mlSide = 0;
        continue;
      }
      cBoundingVolume* pBV = pEntry->mpObject->GetRenderBV();
      const cVector3f vCentre = pBV ? pBV->GetWorldCenter() : pEntry->mpObject->GetWorldCenterPosition();
      // For an upward surface at height 0, a centre at height 2 gives 1 and one at -3 gives -1. A
      // centre exactly on the plane counts as in front.
      pEntry->mlSide = cMath::PlaneToPointDist(chosenPlane, vCentre) >= 0 ? 1 : -1;
    }
  }
}

// Fills the containers the flags ask for and queues their first jobs. Opaque containers get only
// their key chunks here and are sorted in WaitForJobs, while translucent ones get their whole sort
// job at once.
void cRenderList::StartSortJobs(int alFlags, cJobManager* apJobManager) {
  cFrustum* pFrustum = mpRenderer && mpRenderer->GetCurrentFrustum() ? mpRenderer->GetCurrentFrustum() : mpFrustum;
  // The keys in chunk jobs first; the wait for them queues the sort.
  auto start = [&](eRenderListContainerType aType, int alMode, const tRenderableVec& avObjects) {
    if (avObjects.empty()) return;
    cRenderListContainer& container = mvContainers[aType];
    container.Reset(aType, alMode, mpRenderer, pFrustum, false);
    container.Fill(avObjects);
    const int lCount = static_cast<int>(avObjects.size());
    // Batch -1 selects the key step. 1300 objects make three chunks: 0 to 512, 512 to 1024 and
    // 1024 to 1300.
    for (int i = 0; i < lCount; i += kChunkItems)
      QueueChunkJob(container, -1, i, std::min(i + kChunkItems, lCount), apJobManager);
    // One bit per container type, which WaitForJobs turns into a sort job: Decal, type 2, sets the
    // bit of value 4.
    mlKeyedContainerMask |= 1 << aType;
  };

  if (alFlags & eRenderListCompileFlag_Diffuse)
    start(eRenderListContainerType_Diffuse, eMaterialRenderMode_Diffuse, mvSolidObjects);
  if (alFlags & eRenderListCompileFlag_Z) start(eRenderListContainerType_Z, eMaterialRenderMode_Z, mvSolidObjects);

  if (alFlags & eRenderListCompileFlag_Translucent) {
    cWorld* pWorld = mpRenderer ? mpRenderer->GetCurrentWorld() : nullptr;
    const bool bDepthOfField = pWorld && pWorld->IsDepthOfFieldActive() && !mbReflection;
    // Only set A's source depends on depth of field; set B reads the in-focus list either way.
    const tRenderableVec* vSources[2] = {bDepthOfField ? &mvTranslucentOutOfFocusObjects : &mvTranslucentObjects,
                                         &mvTranslucentInFocusObjects};
    for (int lSet = 0; lSet < 2; ++lSet) {
      // Marks the whole pool, including entries this frame may not reach. Filling then overwrites
      // the side of those in use, so this has to come first.
      for (auto& pEntry : mvTranslucentEntryPool[lSet]) pEntry->mlSide = cRenderListTranslucentEntry::kUnusedSide;
      mvTranslucentSetEntries[lSet].clear();
    }
    for (int lSet = 0; lSet < 2; ++lSet) FillTranslucentSet(lSet, *vSources[lSet]);
    ClassifyLargeSurface();
    for (int lSet = 0; lSet < 2; ++lSet) {
      if (mvTranslucentSetEntries[lSet].empty()) continue;
      const auto type = lSet == 0 ? eRenderListContainerType_TranslucentA : eRenderListContainerType_TranslucentB;
      cRenderListContainer& container = mvContainers[type];
      container.Reset(type, eMaterialRenderMode_Diffuse, mpRenderer, pFrustum, false);
      container.FillEntries(mvTranslucentSetEntries[lSet]);
      cRenderListContainerSortJob& job = mvSortJobs[type];
      job.mpOpaque = nullptr;
      job.mpTranslucent = &container;
      job.mbKeysReady = false;
      job.mbDone = false;
      QueueJob(&job, apJobManager);
    }
  }

  if (alFlags & eRenderListCompileFlag_Decal)
    start(eRenderListContainerType_Decal, eMaterialRenderMode_Diffuse, mvDecalObjects);
  if (alFlags & eRenderListCompileFlag_Illumination)
    start(eRenderListContainerType_Illumination, eMaterialRenderMode_Illumination, mvIlluminationObjects);
  if (apJobManager) apJobManager->StartJobs();
}

// Queues the sort of one more shadow container and returns its index, or -1 for an empty list,
// which uses up no container. The casters are first ordered in a scratch copy by material type,
// diffuse texture and material, leaving the caller's list as it was.
int cRenderList::AddShadowCasterContainer(cFrustum* apFrustum, const tRenderableVec& avObjects,
                                          cJobManager* apJobManager) {
  if (avObjects.empty()) return -1;
  tRenderableVec& vSorted = mvShadowCasterScratch[0];
  vSorted.assign(avObjects.begin(), avObjects.end());
  auto material = [](iRenderable* apObject) { return apObject->GetMaterial(); };
  StableSortWithScratch(vSorted, mvShadowCasterScratch[1], [&](iRenderable* a, iRenderable* b) {
    cMaterial* pA = material(a);
    cMaterial* pB = material(b);
    const void* vA[3] = {pA ? pA->GetType() : nullptr, pA ? pA->GetTexture(eMaterialTexture_Diffuse) : nullptr, pA};
    const void* vB[3] = {pB ? pB->GetType() : nullptr, pB ? pB->GetTexture(eMaterialTexture_Diffuse) : nullptr, pB};
    // The first differing pointer decides, and objects without a material compare equal. std::less
    // is used because a plain < on unrelated pointers has no guaranteed order.
    for (int i = 0; i < 3; ++i)
      if (vA[i] != vB[i]) return std::less<const void*>()(vA[i], vB[i]);
    return false;
  });
  mpCompileFrustum = apFrustum;
  // The three vectors grow together, so one index finds a container and both of its jobs.
  if (mlShadowContainersUsed == static_cast<int>(mvShadowContainers.size())) {
    mvShadowContainers.push_back(std::make_unique<cRenderListContainer>());
    mvShadowSortJobs.push_back(std::make_unique<cRenderListContainerSortJob>());
    mvShadowCompileJobs.push_back(std::make_unique<cRenderListContainerCompileJob>());
  }
  const int lIdx = mlShadowContainersUsed++;
  cRenderListContainer& container = *mvShadowContainers[static_cast<size_t>(lIdx)];
  container.Reset(eRenderListContainerType_Z, eMaterialRenderMode_Z, mpRenderer, apFrustum, true);
  container.Fill(vSorted);
  cRenderListContainerSortJob& job = *mvShadowSortJobs[static_cast<size_t>(lIdx)];
  job.mpOpaque = &container;
  job.mpTranslucent = nullptr;
  // No chunk jobs are queued for a shadow container, so its sort job has to work out the keys too.
  job.mbKeysReady = false;
  job.mbDone = false;
  if (apJobManager) apJobManager->AddJob(&job, false);
  else job.Execute(0);
  return lIdx;
}

// Finishes the sorts, builds the program groups on the calling thread and queues the compile jobs.
// Another WaitForJobs must follow before the batches are used, since that wait also queues and
// finishes the deferred instance records, even without a manager.
void cRenderList::StartCompileJobs(int alFlags, bool abCompileShadowContainers, cJobManager* apJobManager) {
  WaitForJobs(apJobManager);
  if (abCompileShadowContainers && apJobManager) apJobManager->StartJobs();
  int lDeferredInstances = 0;

  auto queueCompile = [&](eRenderListContainerType aType, bool abTranslucent) {
    cRenderListContainer& container = mvContainers[aType];
    // A container not filled this frame keeps its type from an earlier one: only a filled one
    // of the right type is compiled.
    if (container.IsEmpty() || container.mType != aType) return;
    container.BuildProgramGroups();
    cRenderListContainerCompileJob& job = mvCompileJobs[aType];
    job.mpOpaque = abTranslucent ? nullptr : &container;
    job.mpTranslucent = abTranslucent ? &container : nullptr;
    // The opaque containers' instance records go to chunk jobs once the batches are made.
    job.mbDeferInstanceData = !abTranslucent;
    if (!abTranslucent) lDeferredInstances |= 1 << aType;
    job.mbDone = false;
    QueueJob(&job, apJobManager);
  };
  if (alFlags & eRenderListCompileFlag_Translucent) {
    queueCompile(eRenderListContainerType_TranslucentA, true);
    queueCompile(eRenderListContainerType_TranslucentB, true);
  }
  if (alFlags & eRenderListCompileFlag_Z) queueCompile(eRenderListContainerType_Z, false);
  if (alFlags & eRenderListCompileFlag_Diffuse) queueCompile(eRenderListContainerType_Diffuse, false);
  if (alFlags & eRenderListCompileFlag_Decal) queueCompile(eRenderListContainerType_Decal, false);
  if (alFlags & eRenderListCompileFlag_Illumination) queueCompile(eRenderListContainerType_Illumination, false);

  if (abCompileShadowContainers) {
    // BuildProgramGroups needs sorted items, so the shadow containers' sort jobs must be finished
    // before the loop.
    WaitForJobs(apJobManager);
    for (int i = 0; i < mlShadowContainersUsed; ++i) {
      cRenderListContainer& container = *mvShadowContainers[static_cast<size_t>(i)];
      if (container.IsEmpty()) continue;
      container.BuildProgramGroups();
      cRenderListContainerCompileJob& job = *mvShadowCompileJobs[static_cast<size_t>(i)];
      job.mpOpaque = &container;
      job.mpTranslucent = nullptr;
      // The deferred mask has bits only for the containers in mvContainers, so a shadow
      // container's instance records are written inside its compile job.
      job.mbDeferInstanceData = false;
      job.mbDone = false;
      QueueJob(&job, apJobManager);
    }
  }
  // Set last: the wait for the shadow containers above must not start the instance records.
  mlDeferredInstanceMask = lDeferredInstances;
  if (apJobManager) apJobManager->StartJobs();
}

}  // namespace vyke
