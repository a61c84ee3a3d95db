/*
 * Turns the visible detail-mesh instances of a frame into instanced draw batches, once for the
 * diffuse mode and once for the illumination mode. CompileDetailMeshes groups the instances by
 * mesh, flags sub-meshes hidden by fog and queues items for the drawable sub-meshes;
 * CompileDetailMeshSet then sorts the items and cuts them into nested runs of type, program,
 * material and geometry. The resulting groups and batches refer to each other by index ranges into
 * the set's flat vectors. Compiling only appends to those vectors, so Clear has to run before each
 * compile or old batches remain.
 */
#include "engine/graphics/RenderListDetailMeshSet.h"

#include <algorithm>
#include <functional>

#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/system/Frustum.h"

namespace vyke {

// CompileDetailMeshes returns early without touching the sets when nothing is visible, so this
// call is also what leaves them empty in that case. The vectors keep their storage for the next
// fill.
void cRenderListDetailMeshSet::Clear() {
  mvMaterialTypeGroups.clear();
  mvProgramGroups.clear();
  mvMaterialBatches.clear();
  mvDetailBatches.clear();
  mvItems.clear();
  mvMaterialTypeRuns.clear();
  mvProgramRuns.clear();
  mvMaterialRuns.clear();
  mvGeometryRuns.clear();
}

namespace {

// Relies on the item having a sub-mesh, which holds because CompileDetailMeshes queues no item
// without one.
cMaterial* MaterialOf(const cRenderListDetailMeshItem& aItem) { return aItem.mpSubMesh->GetMaterial(); }
iMaterialType* TypeOf(const cRenderListDetailMeshItem& aItem) {
  cMaterial* pMaterial = MaterialOf(aItem);
  return pMaterial ? pMaterial->GetType() : nullptr;
}

// std::less gives a total order even for pointers to unrelated objects, which the built-in
// comparison does not promise and the item sort needs.
bool LessPointer(const void* apA, const void* apB) { return std::less<const void*>()(apA, apB); }

// Runs of consecutive items for which the test against the run's first item holds.
template <typename tSame>
void SplitItemRuns(const std::vector<cRenderListDetailMeshItem>& avItems, int alFirst, int alEnd,
                   std::vector<cRenderListRun>& avRuns, tSame aSame) {
  // Runs are half-open: items A A B over 0 to 3 give {0,2} and {2,3}. The loop goes one step past
  // the last item to close the final run, and an empty range gives no runs. Because the output is
  // cleared here, each nesting level needs its own vector while the outer loop is still walking
  // its runs.
  avRuns.clear();
  int lStart = alFirst;
  for (int i = alFirst + 1; i <= alEnd; ++i) {
    if (i < alEnd && aSame(avItems[static_cast<size_t>(lStart)], avItems[static_cast<size_t>(i)])) continue;
    avRuns.push_back({lStart, i});
    lStart = i;
  }
}

// Reads the fog flag, so the flag must already be set for this frame. A program chosen for the
// sub-mesh itself wins over the one for its material; null means there is nothing to draw with.
iGpuProgram* DetailProgram(cDetailSubMesh* apSubMesh, cMaterial* apMaterial, eMaterialRenderMode aMode,
                           iRenderer* apRenderer) {
  if (apSubMesh->GetBeyondFogFlag()) return nullptr;
  iMaterialType* pType = apMaterial->GetType();
  iGpuProgram* pProgram = pType->GetGpuProgramForObject(aMode, apSubMesh, apRenderer);
  return pProgram ? pProgram : pType->GetGpuProgram(apMaterial, aMode);
}

}  // namespace

// The batches keep pointers into mvDetailMeshInstances, so that vector must stay unchanged from
// the end of the sort until the batches are no longer used.
void cRenderList::CompileDetailMeshes(cDetailMeshContainer* apContainer) {
  mvDetailMeshInstances.clear();
  mpCompileFrustum = mpRenderer ? mpRenderer->GetCurrentFrustum() : mpFrustum;
  if (apContainer == nullptr) return;
  apContainer->GetVisibleInstances(mvDetailMeshInstances);
  if (mvDetailMeshInstances.empty()) return;

  // Runs only join neighbours, so copies of one mesh have to be adjacent first. The stable sort
  // keeps the container's order within a mesh.
  StableSortWithScratch(mvDetailMeshInstances, mvDetailMeshInstanceScratch,
                        [](const cDetailMeshInstance* a, const cDetailMeshInstance* b) {
                          return a->mlDetailMesh < b->mlDetailMesh;
                        });
  mvDetailMeshRuns.clear();
  const int lInstances = static_cast<int>(mvDetailMeshInstances.size());
  // Mesh indices 3 3 7 give the runs {0,2} and {2,3}; the extra pass at i == lInstances closes the
  // last one.
  for (int i = 0, lStart = 0; i <= lInstances; ++i) {
    if (i < lInstances && mvDetailMeshInstances[static_cast<size_t>(i)]->mlDetailMesh ==
                              mvDetailMeshInstances[static_cast<size_t>(lStart)]->mlDetailMesh)
      continue;
    if (i > lStart) mvDetailMeshRuns.push_back({lStart, i});
    lStart = i;
  }

  cRenderListDetailMeshSet& set2 = mvDetailMeshSets[0];
  cRenderListDetailMeshSet& set4 = mvDetailMeshSets[1];
  set2.mvItems.clear();
  set4.mvItems.clear();
  for (const cRenderListRun& run : mvDetailMeshRuns) {
    cDetailMesh* pMesh =
        apContainer->GetDetailMesh(mvDetailMeshInstances[static_cast<size_t>(run.mlFirst)]->mlDetailMesh);
    if (pMesh == nullptr) continue;
    // The mesh lies beyond the fog when its nearest visible copy does.
    float fNearestSqr = -1;
    // Without a renderer or a frustum the distance stays at -1. That switches the fog test off
    // below and also keeps a null mpRenderer from being dereferenced there.
    if (mpRenderer && mpCompileFrustum) {
      const cVector3f& vCamera = mpCompileFrustum->GetOrigin();
      for (int i = run.mlFirst; i < run.mlEnd; ++i) {
        const cDetailMeshInstance* pInstance = mvDetailMeshInstances[static_cast<size_t>(i)];
        // Measured to the surface of the instance's sphere: a centre 10 away with radius 2 gives
        // 8, compared as 64. The clamp covers a camera inside the sphere, where 1 - 5 = -4 would
        // otherwise square to 16 and look distant.
        const float fDist = std::max((pInstance->mvPosition - vCamera).Length() - pInstance->mfRadius, 0.0f);
        if (fNearestSqr < 0 || fDist * fDist < fNearestSqr) fNearestSqr = fDist * fDist;
      }
    }
    const bool bBeyondFog = fNearestSqr >= 0 && mpRenderer->IsBeyondOpaqueFog(fNearestSqr);
    for (int s = 0; s < pMesh->GetSubMeshNum(); ++s) {
      cDetailSubMesh* pSubMesh = pMesh->GetSubMesh(s);
      // Written as true or false on each compile, so a mesh that comes back out of the fog loses
      // the flag. This must precede the DetailProgram calls, which read it.
      if (pSubMesh) pSubMesh->SetBeyondFogFlag(bBeyondFog && pSubMesh->GetCulledByFog());
      cMaterial* pMaterial = pSubMesh ? pSubMesh->GetMaterial() : nullptr;
      iMaterialType* pType = pMaterial ? pMaterial->GetType() : nullptr;
      // Past this check both material and type exist, which the comparator in CompileDetailMeshSet
      // counts on when it reads the diffuse texture without a null test.
      if (pType == nullptr || pType->IsDecal() || pType->IsTranslucent()) continue;
      // A diffuse item is queued only with a program, whereas an illumination item may carry a
      // null one and is sorted out during grouping.
      if (iGpuProgram* pProgram = DetailProgram(pSubMesh, pMaterial, eMaterialRenderMode_Diffuse, mpRenderer))
        set2.mvItems.push_back({pProgram, pSubMesh, run.mlFirst, run.mlEnd});
      if (pMaterial->GetTexture(eMaterialTexture_Illumination))
        set4.mvItems.push_back({DetailProgram(pSubMesh, pMaterial, eMaterialRenderMode_Illumination, mpRenderer),
                                pSubMesh, run.mlFirst, run.mlEnd});
    }
  }

  for (int lSet = 0; lSet < 2; ++lSet)
    CompileDetailMeshSet(lSet, lSet == 0 ? eMaterialRenderMode_Diffuse : eMaterialRenderMode_Illumination);
}

// Works in three passes: build the batches and reserve their buffer ranges, work out texture
// changes in draw order, then write the uniform and instance data. The levels are linked by index
// because the vectors can reallocate while they grow.
void cRenderList::CompileDetailMeshSet(int alSetIdx, int alMode) {
  cRenderListDetailMeshSet& set = mvDetailMeshSets[alSetIdx];
  std::vector<cRenderListDetailMeshItem>& vItems = set.mvItems;
  const auto mode = static_cast<eMaterialRenderMode>(alMode);
  // Program is the leading key, so one material type can come up in several type runs: (P1,T1),
  // (P1,T2), (P2,T1) gives three runs and three type groups. The texture key brings materials with
  // the same diffuse texture together within a program and type. Full ties keep their queue order.
  StableSortWithScratch(vItems, set.mvItemScratch, [](const cRenderListDetailMeshItem& a, const cRenderListDetailMeshItem& b) {
    const void* vA[4] = {a.mpProgram, TypeOf(a), MaterialOf(a)->GetTexture(eMaterialTexture_Diffuse), MaterialOf(a)};
    const void* vB[4] = {b.mpProgram, TypeOf(b), MaterialOf(b)->GetTexture(eMaterialTexture_Diffuse), MaterialOf(b)};
    for (int i = 0; i < 4; ++i)
      if (vA[i] != vB[i]) return LessPointer(vA[i], vB[i]);
    return false;
  });
  mvDetailMeshItemObjects.clear();
  for (const cRenderListDetailMeshItem& item : vItems) mvDetailMeshItemObjects.push_back(item.mpSubMesh);
  if (vItems.empty()) return;

  const int lItems = static_cast<int>(vItems.size());
  SplitItemRuns(vItems, 0, lItems, set.mvMaterialTypeRuns,
                [](const cRenderListDetailMeshItem& a, const cRenderListDetailMeshItem& b) { return TypeOf(a) == TypeOf(b); });
  for (const cRenderListRun& typeRun : set.mvMaterialTypeRuns) {
    iMaterialType* pType = TypeOf(vItems[static_cast<size_t>(typeRun.mlFirst)]);
    const int lFirstGroup = static_cast<int>(set.mvProgramGroups.size());
    // Items without a program sort first and open no group: they keep index 0.
    iGpuProgram* pPrevious = nullptr;
    for (int i = typeRun.mlFirst; i < typeRun.mlEnd; ++i) {
      cRenderListDetailMeshItem& item = vItems[static_cast<size_t>(i)];
      if (item.mpProgram != pPrevious) set.mvProgramGroups.push_back({item.mpProgram, 0, 0});
      pPrevious = item.mpProgram;
      // Counted from the start of the type run: its first program gets 1, the next 2. The number
      // is stored on the sub-mesh, which both sets share, so compiling the second set overwrites
      // the values of the first.
      item.mpSubMesh->mlProgramIndex = static_cast<int>(set.mvProgramGroups.size()) - lFirstGroup;
    }
    const int lEndGroup = static_cast<int>(set.mvProgramGroups.size());
    // A type run in which no item has a program gets no type group, so the draw-order walk never
    // enters it.
    if (lEndGroup > lFirstGroup) {
      cRenderListMaterialTypeGroup group;
      group.mpType = pType;
      if (mpRenderer) mpRenderer->GetUniformBlock(pType, alMode, mpCompileFrustum, group.mpUniformBuffer, group.mlUniformOffset);
      group.mlUniformSize = pType->GetFrameSpecificDataSize(mode);
      group.mlFirstProgramGroup = lFirstGroup;
      group.mlEndProgramGroup = lEndGroup;
      set.mvMaterialTypeGroups.push_back(group);
    }

    // Compares the indices written by the loop above, so that loop must have finished for the
    // whole type run.
    SplitItemRuns(vItems, typeRun.mlFirst, typeRun.mlEnd, set.mvProgramRuns,
                  [](const cRenderListDetailMeshItem& a, const cRenderListDetailMeshItem& b) {
                    return a.mpSubMesh->mlProgramIndex == b.mpSubMesh->mlProgramIndex;
                  });
    for (const cRenderListRun& programRun : set.mvProgramRuns) {
      const int lFirstMaterialBatch = static_cast<int>(set.mvMaterialBatches.size());
      SplitItemRuns(vItems, programRun.mlFirst, programRun.mlEnd, set.mvMaterialRuns,
                    [](const cRenderListDetailMeshItem& a, const cRenderListDetailMeshItem& b) {
                      return MaterialOf(a) == MaterialOf(b);
                    });
      for (const cRenderListRun& materialRun : set.mvMaterialRuns) {
        const int lFirstBatch = static_cast<int>(set.mvDetailBatches.size());
        // Geometry is not a sort key, so these runs simply follow the item order. Each item still
        // becomes a separate batch, since a batch covers one item's instance range.
        SplitItemRuns(vItems, materialRun.mlFirst, materialRun.mlEnd, set.mvGeometryRuns,
                      [](const cRenderListDetailMeshItem& a, const cRenderListDetailMeshItem& b) {
                        return a.mpSubMesh->GetVertexBuffer() == b.mpSubMesh->GetVertexBuffer() &&
                               a.mpSubMesh->GetIndexStart() == b.mpSubMesh->GetIndexStart();
                      });
        for (const cRenderListRun& geometryRun : set.mvGeometryRuns) {
          for (int i = geometryRun.mlFirst; i < geometryRun.mlEnd; ++i) {
            const cRenderListDetailMeshItem& item = vItems[static_cast<size_t>(i)];
            cRenderListDetailMeshBatch batch;
            batch.mpInstances = mvDetailMeshInstances.data() + item.mlFirstInstance;
            batch.mlInstanceCount = item.mlEndInstance - item.mlFirstInstance;
            batch.mpVertexBuffer = item.mpSubMesh->GetVertexBuffer();
            batch.mlIndexStart = item.mpSubMesh->GetIndexStart();
            batch.mlIndexCount = item.mpSubMesh->GetIndexCount();
            const float fRadius = item.mpSubMesh->GetDetailMesh()->GetRadius();
            // A mesh of no extent would scale its copies by infinity; they keep their own radius.
            batch.mfInvMeshRadius = fRadius > 0 ? 1.0f / fRadius : 1.0f;
            if (mpRenderer) {
              uint32_t lStart = 0;
              // Space is requested in vectors, three per instance, so 5 copies ask for 15. The
              // last loop of this method writes 12 floats per copy and depends on this size.
              batch.mpInstanceData = mpRenderer->AllocateInstanceData(
                  static_cast<uint64_t>(batch.mlInstanceCount) * cRenderListDetailMeshBatch::kInstanceVectors, lStart);
              // Without rows of its own the batch would be drawn with another batch's: it is left out.
              if (batch.mpInstanceData == nullptr) continue;
              batch.mlInstanceOffset = static_cast<int32_t>(lStart);
              // When there is no buffer, or ReserveRange returns a negative offset, the batch
              // stays in the set with a null mpUniformBuffer and the final pass skips its block.
              if (iGpuBufferObject* pBuffer = mpRenderer->GetSettingsUniformBuffer(true)) {
                const int64_t lOffset = pBuffer->ReserveRange(cRenderListObjectBatch::kBlockSize);
                if (lOffset >= 0) {
                  batch.mpUniformBuffer = pBuffer;
                  batch.mlUniformOffset = static_cast<int32_t>(lOffset);
                  batch.mlUniformSize = cRenderListObjectBatch::kBlockSize;
                }
              }
            }
            set.mvDetailBatches.push_back(batch);
          }
        }
        // Batches may have been left out above; a material run with none remaining gets no
        // material batch.
        if (static_cast<int>(set.mvDetailBatches.size()) > lFirstBatch) {
          cRenderListMaterialBatch materialBatch;
          SetupMaterialBatch(materialBatch, MaterialOf(vItems[static_cast<size_t>(materialRun.mlFirst)]), alMode,
                             eRenderListContainerType_Diffuse, mpRenderer);
          materialBatch.mlFirstObjectBatch = lFirstBatch;
          materialBatch.mlEndObjectBatch = static_cast<int32_t>(set.mvDetailBatches.size());
          set.mvMaterialBatches.push_back(materialBatch);
        }
      }
      const int lEndMaterialBatch = static_cast<int>(set.mvMaterialBatches.size());
      // The program group then keeps its initial 0,0 range, which later loops treat as empty.
      if (lEndMaterialBatch == lFirstMaterialBatch) continue;
      // The batches go to the first group of this type run with the run's program; an item
      // without a program finds none and is never drawn.
      iGpuProgram* pProgram = vItems[static_cast<size_t>(programRun.mlFirst)].mpProgram;
      for (int g = lFirstGroup; g < lEndGroup && pProgram; ++g) {
        cRenderListProgramGroup& group = set.mvProgramGroups[static_cast<size_t>(g)];
        if (group.mpProgram != pProgram) continue;
        group.mlFirstMaterialBatch = lFirstMaterialBatch;
        group.mlEndMaterialBatch = lEndMaterialBatch;
        break;
      }
    }
  }

  // In draw order: a batch no group reaches is never bound, so the next one must not count on
  // its textures.
  const cRenderListMaterialBatch* pPreviousBatch = nullptr;
  for (const cRenderListMaterialTypeGroup& typeGroup : set.mvMaterialTypeGroups)
    for (int g = typeGroup.mlFirstProgramGroup; g < typeGroup.mlEndProgramGroup; ++g) {
      const cRenderListProgramGroup& group = set.mvProgramGroups[static_cast<size_t>(g)];
      for (int m = group.mlFirstMaterialBatch; m < group.mlEndMaterialBatch; ++m) {
        cRenderListMaterialBatch& batch = set.mvMaterialBatches[static_cast<size_t>(m)];
        // The first batch reached has no predecessor and stays as SetupMaterialBatch left it.
        if (pPreviousBatch) ApplyTextureDelta(batch, *pPreviousBatch, mpRenderer);
        pPreviousBatch = &batch;
      }
    }

  for (const cRenderListMaterialBatch& batch : set.mvMaterialBatches)
    if (batch.mpUniformBuffer)
      batch.mpMaterial->GetType()->SetupMaterialSpecificData(mode, batch.mpUniformBuffer, batch.mlUniformOffset,
                                                             batch.mlUniformSize, batch.mpMaterial, mpRenderer,
                                                             eRenderListContainerType_Diffuse);
  for (const cRenderListDetailMeshBatch& batch : set.mvDetailBatches) {
    if (batch.mpUniformBuffer) {
      // The block holds where the batch's instance data starts and how many vectors each copy
      // takes.
      const int32_t vBlock[2] = {batch.mlInstanceOffset, cRenderListDetailMeshBatch::kInstanceVectors};
      batch.mpUniformBuffer->WriteToStaging(vBlock, batch.mlUniformOffset, sizeof(vBlock));
    }
    if (batch.mpInstanceData == nullptr) continue;
    float* p = batch.mpInstanceData;
    for (int i = 0; i < batch.mlInstanceCount; ++i) {
      const cDetailMeshInstance* pInstance = batch.mpInstances[i];
      const cQuaternion q = pInstance->mRotation.ToQuaternion();
      // The scale is the copy's radius over the mesh radius, so radius 3 on a mesh of radius 2
      // gives 1.5. Colour channels are divided by 255, mapping 255 to 1, and the fourth component
      // is fixed at 1.
      const float vData[12] = {pInstance->mvPosition.x, pInstance->mvPosition.y, pInstance->mvPosition.z,
                               pInstance->mfRadius * batch.mfInvMeshRadius,
                               q.v.x, q.v.y, q.v.z, q.w,
                               pInstance->mvColor[0] / 255.0f, pInstance->mvColor[1] / 255.0f,
                               pInstance->mvColor[2] / 255.0f, 1.0f};
      std::copy(vData, vData + 12, p);
      p += 12;
    }
  }
}

}  // namespace vyke
