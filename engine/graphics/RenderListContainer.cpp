/*
 * Turns a flat array of items into nested draw batches: material type groups hold program groups,
 * which hold material batches, which hold object batches. The steps run in a fixed order: Reset, a
 * fill, the sort, BuildProgramGroups, then the compile, with the sort and compile wrapped in jobs.
 * They communicate through each item's mlKey, which is rewritten at each stage, from type to
 * variant to program group to material to geometry, so no stage can be skipped or run again alone.
 * Each later sort stays inside a run found earlier, which keeps the outer grouping intact.
 */
#include "engine/graphics/RenderListContainer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/Renderer.h"

namespace vyke {

namespace {

// Marks a variant key whose object takes its material's own program.
constexpr int64_t kMaterialProgramBit = int64_t(1) << 34;
// A translucent key holds variant flags in bits 0 to 31, the material program bit at 34, blend
// mode plus one from 36 and render mode from 40. The blend field thus has four bits and must not
// exceed 15.
constexpr int kBlendKeyShift = 36;
constexpr int kModeKeyShift = 40;
// Nine bits from here to the top of the key, so the decal order outranks the type address below
// it.
constexpr int kDecalOrderShift = 55;
constexpr int kRenderType_GuiSet = 5;

// Serves for grouping equal pointers; the order between different ones carries no meaning and can
// change from run to run. Null gives 0, which the type split drops.
int64_t AddressKey(const void* apPointer) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(apPointer)); }

iMaterialType* TypeOf(iRenderable* apObject) {
  cMaterial* pMaterial = apObject ? apObject->GetMaterial() : nullptr;
  return pMaterial ? pMaterial->GetType() : nullptr;
}

}  // namespace

// Has to come before the fill, because Clear empties the items too.
void cRenderListContainer::Reset(eRenderListContainerType aType, int alRenderMode, iRenderer* apRenderer,
                                 cFrustum* apFrustum, bool abShadow) {
  Clear();
  mType = aType;
  mlRenderMode = alRenderMode;
  mpRenderer = apRenderer;
  mpFrustum = apFrustum;
  mbShadow = abShadow;
}

// The vectors keep their capacity, so a container reused each frame soon stops allocating. The
// sort scratch is not cleared, as each merge pass writes it before reading it.
void cRenderListContainer::Clear() {
  mvMaterialTypeGroups.clear();
  mvProgramGroups.clear();
  mvMaterialBatches.clear();
  mvObjectBatches.clear();
  mvItems.clear();
  mvMaterialTypeRuns.clear();
  mvProgramRuns.clear();
  mvMaterialRuns.clear();
  mvGeometryRuns.clear();
}

// The item pointer is untyped, and ObjectOf casts it by container type. This fill therefore
// belongs to opaque containers and FillEntries to translucent ones.
void cRenderListContainer::Fill(const std::vector<iRenderable*>& avObjects) {
  mvItems.resize(avObjects.size());
  for (size_t i = 0; i < avObjects.size(); ++i) mvItems[i].mpObject = avObjects[i];
}

// Entries are borrowed and must outlive the compile; SortTranslucent also changes their depth in
// place.
void cRenderListContainer::FillEntries(const std::vector<cRenderListTranslucentEntry*>& avEntries) {
  mvItems.resize(avEntries.size());
  for (size_t i = 0; i < avEntries.size(); ++i) mvItems[i].mpObject = avEntries[i];
}

iRenderable* cRenderListContainer::ObjectOf(const cRenderListContainerItem& aItem) const {
  if (IsTranslucent()) return static_cast<cRenderListTranslucentEntry*>(aItem.mpObject)->mpObject;
  return static_cast<iRenderable*>(aItem.mpObject);
}

int cRenderListContainer::ModeOf(const cRenderListContainerItem& aItem) const {
  // The mode belongs to the entry, so one object can be listed several times with different modes.
  if (IsTranslucent()) return static_cast<cRenderListTranslucentEntry*>(aItem.mpObject)->mlRenderMode;
  // A depth container draws what is fading out with the dissolve mode its key was made for: that
  // mode's program, textures and instance records.
  if (mlRenderMode == eMaterialRenderMode_Z && IsDissolving(ObjectOf(aItem))) return eMaterialRenderMode_Z_Dissolve;
  return mlRenderMode;
}

bool cRenderListContainer::IsDissolving(iRenderable* apObject) const {
  // Full opacity means a product of 1. A fade of 0.5 with coverage 1 gives 0.5 and dissolves;
  // without a renderer the fade counts as 1.
  const float fFade = mpRenderer ? mpRenderer->GetDistanceFadeAlpha(apObject) : 1.0f;
  return fFade * apObject->GetCoverageAmount() < 1.0f;
}

//------------------------------------------------------------------------------------------------
// Keys, sorting and runs

int64_t cRenderListContainer::VariantKey(iRenderable* apObject, int alMode) const {
  // The key says which program variant the object needs, and in opaque containers 0 means that it
  // is not drawn.
  cMaterial* pMaterial = apObject->GetMaterial();
  iMaterialType* pType = pMaterial ? pMaterial->GetType() : nullptr;
  if (pType == nullptr) return 0;
  int lMode = alMode;
  if (alMode == eMaterialRenderMode_Z) {
    // Outside shadow maps the depth container draws only what the fog hides wholly.
    if (!apObject->GetBeyondFogFlag() && !mbShadow) return 0;
    if (IsDissolving(apObject)) lMode = eMaterialRenderMode_Z_Dissolve;
  } else if (apObject->GetBeyondFogFlag() && pType->GetMaterialScalar(pMaterial) == 1.0f) {
    // Only a scalar of exactly 1 drops the object. A partly fogged one, at 0.5 for instance, goes
    // on to get a key here.
    return 0;
  }
  const auto mode = static_cast<eMaterialRenderMode>(lMode);
  const uint32_t f = pType->GetVariantFlags(pMaterial, mode);
  const uint32_t o = pType->GetObjectVariantFlags(mode, apObject, mpRenderer);
  // Either branch gives a non-zero key. Flags of 3 with no object flags become 0x400000003, the
  // material's own program; with object flags of 4 they become 7, a lookup by flags.
  return o != 0 ? static_cast<int64_t>(f | o) : (static_cast<int64_t>(f) | kMaterialProgramBit);
}

void cRenderListContainer::StableSort(int alFirst, int alEnd) {
  // The range is half-open, and fewer than two items are in order already.
  if (alEnd - alFirst < 2) return;
  // A merge sort on the (object, key) pairs, its buffer kept with the container.
  const size_t lCount = static_cast<size_t>(alEnd - alFirst);
  cRenderListContainerItem* pItems = mvItems.data() + alFirst;
  // Most frames hand over runs already in order (one material type, one variant): nothing to move.
  size_t lSorted = 1;
  while (lSorted < lCount && !(pItems[lSorted].mlKey < pItems[lSorted - 1].mlKey)) ++lSorted;
  if (lSorted == lCount) return;
  // Sized for all the items and not just this range, so later and larger ranges in the same
  // container need no further growth.
  if (mvSortScratch.size() < lCount) mvSortScratch.resize(mvItems.size());
  cRenderListContainerItem* pScratch = mvSortScratch.data();
  // Sorted stretches double in width on each pass: five items take passes of width 1, 2 and 4.
  for (size_t lWidth = 1; lWidth < lCount; lWidth *= 2) {
    for (size_t lLeft = 0; lLeft < lCount; lLeft += 2 * lWidth) {
      // Clamping handles a short tail. With five items and width 2, the last block starts at 4 and
      // both ends become 5, so its right half is empty.
      const size_t lMid = std::min(lLeft + lWidth, lCount), lRight = std::min(lLeft + 2 * lWidth, lCount);
      // The merge takes the left item on equal keys, which is what makes the sort stable.
      size_t a = lLeft, b = lMid, out = lLeft;
      // Halves already in order are copied as they stand.
      if (lMid < lRight && !(pItems[lMid].mlKey < pItems[lMid - 1].mlKey)) {
        std::copy(pItems + lLeft, pItems + lRight, pScratch + lLeft);
        continue;
      }
      while (a < lMid && b < lRight) pScratch[out++] = pItems[b].mlKey < pItems[a].mlKey ? pItems[b++] : pItems[a++];
      while (a < lMid) pScratch[out++] = pItems[a++];
      while (b < lRight) pScratch[out++] = pItems[b++];
    }
    // Each pass reads pItems, so the merged result must be back there before the width doubles.
    std::copy(pScratch, pScratch + lCount, pItems);
  }
}

// Finds stretches of equal neighbouring keys as half-open ranges. Equal keys that are apart give
// separate runs, so callers wanting full grouping sort first.
void cRenderListContainer::SplitRuns(int alFirst, int alEnd, std::vector<cRenderListRun>& avRuns,
                                     bool abDropZero) const {
  avRuns.clear();
  int lStart = alFirst;
  // Going up to alEnd itself closes the last run. Keys 7, 7, 0, 9 from index 0 give {0, 2} and {3,
  // 4} when zeros are dropped, and also {2, 3} when they are kept. An empty range gives no runs.
  for (int i = alFirst + 1; i <= alEnd; ++i) {
    if (i < alEnd && mvItems[static_cast<size_t>(i)].mlKey == mvItems[static_cast<size_t>(lStart)].mlKey) continue;
    if (!(abDropZero && mvItems[static_cast<size_t>(lStart)].mlKey == 0)) avRuns.push_back({lStart, i});
    lStart = i;
  }
}

// The route without chunk jobs; those call ComputeItemKeys on parts of the array and leave only
// SortOpaqueByKeys for afterwards.
void cRenderListContainer::SortOpaque() {
  ComputeItemKeys(0, static_cast<int>(mvItems.size()));
  SortOpaqueByKeys();
}

// Writes only the items in its range, so chunks that do not overlap can fill the keys of one
// container side by side.
void cRenderListContainer::ComputeItemKeys(int alFirst, int alEnd) {
  const bool bDecal = mType == eRenderListContainerType_Decal;
  for (int i = alFirst; i < alEnd; ++i) {
    cRenderListContainerItem& item = mvItems[static_cast<size_t>(i)];
    iRenderable* pObject = ObjectOf(item);
    int64_t lKey = AddressKey(TypeOf(pObject));
    // The order goes above the address, so decals sort by order first and by type within it. One
    // type can then own several type groups. Orders from 0 to 255 keep the signed key from going
    // negative.
    if (bDecal && lKey != 0) {
      lKey &= ~(int64_t(0x1FF) << kDecalOrderShift);
      lKey |= static_cast<int64_t>(pObject->mlDecalOrder) << kDecalOrderShift;
    }
    item.mlKey = lKey;
    // Without a type the object is dropped; without a program variant too.
    item.mlVariantKey = lKey != 0 ? VariantKey(pObject, mlRenderMode) : 0;
    // The two remaining keys are not set for a dropped item. Nothing reads them, because its zero
    // key is left out when the runs are split.
    if (item.mlVariantKey == 0) continue;
    item.mlMaterialKey = MaterialKey(pObject);
    item.mlGeometryKey = GeometryKey(pObject);
  }
}

// Expects ComputeItemKeys to have covered all the items. It groups by type first and then by
// variant inside each type, so mvMaterialTypeRuns stays valid for the group building and the
// compile.
void cRenderListContainer::SortOpaqueByKeys() {
  const int lCount = static_cast<int>(mvItems.size());
  StableSort(0, lCount);
  SplitRuns(0, lCount, mvMaterialTypeRuns, true);
  for (const cRenderListRun& run : mvMaterialTypeRuns) {
    for (int i = run.mlFirst; i < run.mlEnd; ++i) {
      cRenderListContainerItem& item = mvItems[static_cast<size_t>(i)];
      // Items with a variant of 0 stay in the type run for now; the split in BuildProgramGroups
      // leaves them out.
      item.mlKey = item.mlVariantKey;
    }
    StableSort(run.mlFirst, run.mlEnd);
  }
}

void cRenderListContainer::SortTranslucent() {
  // With no items the minimum and maximum would keep their starting limits and give a meaningless
  // range.
  if (mvItems.empty()) return;
  float fMin = std::numeric_limits<float>::max(), fMax = -std::numeric_limits<float>::max();
  for (cRenderListContainerItem& item : mvItems) {
    auto* pEntry = static_cast<cRenderListTranslucentEntry*>(item.mpObject);
    // The sign is flipped in the entry itself, so a second sort of the same entries would reverse
    // their order.
    pEntry->mfDepth = -pEntry->mfDepth;
    fMin = std::min(fMin, pEntry->mfDepth);
    fMax = std::max(fMax, pEntry->mfDepth);
  }
  // The margin of 4 on each side avoids a division by zero when all depths are equal, and keeps
  // the fraction off 0 and 1 so that the scaled value fits in 32 bits.
  const double fLo = static_cast<double>(fMin) - 4.0, fHi = static_cast<double>(fMax) + 4.0;
  for (cRenderListContainerItem& item : mvItems) {
    const auto* pEntry = static_cast<cRenderListTranslucentEntry*>(item.mpObject);
    // Flipped depths of 10 and 20 give limits of 6 and 24. The first becomes 1 - 4/18, about 0.78,
    // and the second 1 - 14/18, about 0.22, so the larger flipped depth is drawn first.
    const double fDepth = 1.0 - (static_cast<double>(pEntry->mfDepth) - fLo) / (fHi - fLo);
    uint32_t lLow = static_cast<uint32_t>(static_cast<int64_t>(fDepth * 4294967296.0));
    // The lowest bit is given up for the mode: at the same depth a diffuse draw comes before the
    // object's draws in other modes.
    lLow = (lLow & ~1u) | (pEntry->mlRenderMode != eMaterialRenderMode_Diffuse ? 1u : 0u);
    // The side fills the upper half and so outweighs any depth. Its sign is kept, which puts -1
    // before 0 and 0 before 1.
    item.mlKey = static_cast<int64_t>(static_cast<uint64_t>(static_cast<int64_t>(pEntry->mlSide)) << 32) |
                 static_cast<int64_t>(lLow);
  }
  const int lCount = static_cast<int>(mvItems.size());
  StableSort(0, lCount);
  // The draw order is settled by now. The items get new keys but are not sorted again, so one type
  // can appear in several runs, split wherever another type lies between.
  for (cRenderListContainerItem& item : mvItems) item.mlKey = AddressKey(TypeOf(ObjectOf(item)));
  SplitRuns(0, lCount, mvMaterialTypeRuns, true);
  for (const cRenderListRun& run : mvMaterialTypeRuns) {
    for (int i = run.mlFirst; i < run.mlEnd; ++i) {
      cRenderListContainerItem& item = mvItems[static_cast<size_t>(i)];
      iRenderable* pObject = ObjectOf(item);
      // The material cannot be null here, because objects without a type were left out of these
      // runs.
      const int64_t lBlend = static_cast<int64_t>(pObject->GetMaterial()->GetBlendMode()) + 1;
      // The mode is part of the key too: an object's mode-2 draw and its additive reflection
      // must never share a program group, or the reflection would draw with the mode-2 program.
      const int64_t lMode = ModeOf(item);
      item.mlKey = VariantKey(pObject, ModeOf(item)) | (lBlend << kBlendKeyShift) | (lMode << kModeKeyShift);
    }
  }
}

//------------------------------------------------------------------------------------------------
// Program groups (main thread)

void cRenderListContainer::BuildProgramGroups() {
  const bool bTranslucent = IsTranslucent();
  for (const cRenderListRun& typeRun : mvMaterialTypeRuns) {
    // All items of a type run share the type, so the first one can answer for them.
    iMaterialType* pType = TypeOf(ObjectOf(mvItems[static_cast<size_t>(typeRun.mlFirst)]));
    const int lFirstGroup = static_cast<int>(mvProgramGroups.size());
    SplitRuns(typeRun.mlFirst, typeRun.mlEnd, mvProgramRuns, true);
    for (const cRenderListRun& keyRun : mvProgramRuns) {
      // Equal keys mean equal variant flags, so the program found for the first item serves the
      // whole run.
      const cRenderListContainerItem& first = mvItems[static_cast<size_t>(keyRun.mlFirst)];
      cMaterial* pMaterial = ObjectOf(first)->GetMaterial();
      const auto mode = static_cast<eMaterialRenderMode>(ModeOf(first));
      const int64_t lKey = first.mlKey;
      // Bit 34 selects the material's own program. Otherwise the low 32 bits are the variant
      // flags, and the mask removes the blend and mode fields that translucent keys carry above
      // them.
      iGpuProgram* pProgram =
          (lKey & kMaterialProgramBit) != 0
              ? pType->GetGpuProgram(pMaterial, mode)
              : pType->GetGpuProgramForFlags(mode, pMaterial, static_cast<uint32_t>(lKey & 0xFFFFFFFF), mpRenderer);
      // Stays 0 when no program was found, and the compile's split then skips these items.
      int64_t lGroupKey = 0;
      if (pProgram) {
        mvProgramGroups.push_back({pProgram, 0, 0});
        // Taken after the push, so keys count from 1 and 0 is free to mean no program. The first
        // group of the container gets 1 and CompileRun subtracts it again.
        lGroupKey = static_cast<int64_t>(mvProgramGroups.size());
      }
      for (int i = keyRun.mlFirst; i < keyRun.mlEnd; ++i) mvItems[static_cast<size_t>(i)].mlKey = lGroupKey;
    }
    const int lEndGroup = static_cast<int>(mvProgramGroups.size());
    // A type for which no program was found gets no group, and so no uniform block either.
    if (lEndGroup == lFirstGroup) continue;
    // One block serves the whole type group, so translucent items share the diffuse one even when
    // their own modes differ.
    const int lMode = bTranslucent ? eMaterialRenderMode_Diffuse : mlRenderMode;
    cRenderListMaterialTypeGroup group;
    group.mpType = pType;
    if (mpRenderer) mpRenderer->GetUniformBlock(pType, lMode, mpFrustum, group.mpUniformBuffer, group.mlUniformOffset);
    group.mlUniformSize = pType->GetFrameSpecificDataSize(static_cast<eMaterialRenderMode>(lMode));
    group.mlFirstProgramGroup = lFirstGroup;
    group.mlEndProgramGroup = lEndGroup;
    mvMaterialTypeGroups.push_back(group);
  }
}

//------------------------------------------------------------------------------------------------
// Compiling (worker)

void SetupMaterialBatch(cRenderListMaterialBatch& aBatch, cMaterial* apMaterial, int alMode, int alContainerType,
                        iRenderer* apRenderer) {
  const auto mode = static_cast<eMaterialRenderMode>(alMode);
  aBatch.mlRenderMode = alMode;
  aBatch.mpMaterial = apMaterial;
  aBatch.mlContainerType = alContainerType;
  // Starts with the material's own tables. They are replaced below only when both frame
  // allocations succeed, so a failed one still leaves a usable batch.
  aBatch.mpTextures = apMaterial->GetUnitTextures(mode);
  aBatch.mpTextureUnitRuns = apMaterial->GetUnitRanges(mode);
  iMaterialType* pType = apMaterial->GetType();
  if (apMaterial->mbUseRendererTextures && pType && apRenderer) {
    auto** pTextures = reinterpret_cast<iTexture**>(apRenderer->AllocateFramePointers(kMaterialTextureUnitNum));
    int* pRuns = apRenderer->AllocateFrameInts(kMaterialTextureUnitNum);
    if (pTextures && pRuns) {
      bool bBound[kMaterialTextureUnitNum];
      for (int i = 0; i < kMaterialTextureUnitNum; ++i) {
        iTexture* pTexture = pType->GetRendererTextureForUnit(apMaterial, mode, apRenderer, i);
        // The type's choice wins for each unit, with the material's texture as the fallback.
        pTextures[i] = pTexture ? pTexture : apMaterial->GetTextureInUnit(mode, i);
        bBound[i] = pTextures[i] != nullptr;
      }
      // Runs alternate bind, leave, bind ... starting with a run to bind; each entry is the
      // first unit of the next run and the list ends at 16.
      int lRun = 0;
      bool bBinding = true;
      for (int i = 0; i < kMaterialTextureUnitNum; ++i)
        if (bBound[i] != bBinding) {
          pRuns[lRun++] = i;
          bBinding = !bBinding;
        }
      pRuns[lRun] = kMaterialTextureUnitNum;
      aBatch.mpTextures = pTextures;
      aBatch.mpTextureUnitRuns = pRuns;
    }
  }
  aBatch.mlUniformSize = apMaterial->mlMaterialSpecificDataSize[alMode];
  // A null buffer marks a batch without uniform data, which WriteBatchData skips. It stays null
  // when the size is 0 or no range could be reserved.
  aBatch.mpUniformBuffer = nullptr;
  aBatch.mlUniformOffset = 0;
  if (aBatch.mlUniformSize > 0 && apRenderer) {
    if (iGpuBufferObject* pBuffer = apRenderer->GetSettingsUniformBuffer(true)) {
      // Only reserves the range; the contents are written later by WriteBatchData. A negative
      // offset means that the reservation failed.
      const int64_t lOffset = pBuffer->ReserveRange(aBatch.mlUniformSize);
      if (lOffset >= 0) {
        aBatch.mpUniformBuffer = pBuffer;
        aBatch.mlUniformOffset = static_cast<int32_t>(lOffset);
      }
    }
  }
}

void ApplyTextureDelta(cRenderListMaterialBatch& aBatch, const cRenderListMaterialBatch& aPrevious,
                       iRenderer* apRenderer) {
  // Shortens the list of units to bind by those the previous batch already has. Materials with
  // renderer textures keep their full list.
  cMaterial* pMaterial = aBatch.mpMaterial;
  if (pMaterial == nullptr || pMaterial->mbUseRendererTextures || aBatch.mpTextures == nullptr ||
      aBatch.mpTextureUnitRuns == nullptr || aPrevious.mpTextures == nullptr)
    return;
  bool bSame[kMaterialTextureUnitNum] = {};
  bool bWholeRunSame = false;
  int lStart = 0;
  // Walks the alternating runs: an ending list of 2, 3, 4, 16 binds units 0 and 1, leaves 2, binds
  // 3 and leaves the rest. Even positions are the runs to bind.
  for (int r = 0; r < kMaterialTextureUnitNum && lStart < kMaterialTextureUnitNum; ++r) {
    const int lEnd = std::min(aBatch.mpTextureUnitRuns[r], kMaterialTextureUnitNum);
    if ((r % 2) == 0 && lEnd > lStart) {
      bool bAll = true;
      for (int u = lStart; u < lEnd; ++u) {
        bSame[u] = aBatch.mpTextures[u] == aPrevious.mpTextures[u];
        bAll = bAll && bSame[u];
      }
      bWholeRunSame = bWholeRunSame || bAll;
    }
    lStart = lEnd;
  }
  // A new list is made only if at least one whole run matches. A match on part of a run alone
  // leaves the list as it is.
  if (!bWholeRunSame || apRenderer == nullptr) return;
  int* pRuns = apRenderer->AllocateFrameInts(kMaterialTextureUnitNum);
  if (pRuns == nullptr) return;
  int lRun = 0;
  bool bBinding = true;
  for (int u = 0; u < kMaterialTextureUnitNum; ++u) {
    // Units that match or are empty are left alone. If units 0, 1 and 3 are bound and only 3
    // matches, the new list is 2, 16.
    const bool bBind = aBatch.mpTextures[u] != nullptr && !bSame[u];
    if (bBind != bBinding) {
      pRuns[lRun++] = u;
      bBinding = !bBinding;
    }
  }
  pRuns[lRun] = kMaterialTextureUnitNum;
  aBatch.mpTextureUnitRuns = pRuns;
}

// The caller guarantees that the range shares one program, material and mode, so the first object
// supplies the values for the whole batch.
void cRenderListContainer::AddObjectBatch(int alFirst, int alEnd, const cRenderListProgramGroup& aGroup, int alMode) {
  cRenderListContainerItem* pItems = mvItems.data() + alFirst;
  iRenderable* pFirst = ObjectOf(*pItems);
  cMaterial* pMaterial = pFirst->GetMaterial();
  iMaterialType* pType = pMaterial->GetType();
  cRenderListObjectBatch batch;
  // Points into mvItems, so the array must not be resized, nor this range reordered, until the
  // instance records are written.
  batch.mpItems = pItems;
  batch.mpVertexBuffer = pFirst->GetVertexBuffer();
  batch.mlIndexStart = pFirst->GetIndexStart();
  batch.mlIndexCount = pFirst->GetIndexCount();
  batch.mpProgram = aGroup.mpProgram;
  batch.mpMaterial = pMaterial;
  batch.mlRenderMode = alMode;
  // The material's blend mode counts only in the diffuse mode, and there a refracting material is
  // drawn with none. Every other mode gets the additive setting.
  if (alMode == eMaterialRenderMode_Diffuse)
    batch.mlBlendMode = pMaterial->mbRefraction ? eMaterialBlendMode_None : pMaterial->GetBlendMode();
  else
    batch.mlBlendMode = eMaterialBlendMode_Add;
  batch.mlObjectCount = alEnd - alFirst;
  const auto mode = static_cast<eMaterialRenderMode>(alMode);
  batch.mlInstanceSize = pType->GetInstanceDataSize(mode, pFirst, pMaterial, aGroup.mpProgram, mpRenderer);
  if (mpRenderer) {
    // Sizes are in vectors of four floats: three objects of size 5 need 15 vectors, or 60 floats.
    const uint64_t lVectors = static_cast<uint64_t>(batch.mlObjectCount) * static_cast<uint64_t>(batch.mlInstanceSize);
    uint32_t lStart = 0;
    if (lVectors > 0) {
      batch.mpInstanceData = mpRenderer->AllocateInstanceData(lVectors, lStart);
      // Without rows of its own the batch would be drawn with another batch's: it is left out.
      if (batch.mpInstanceData == nullptr) return;
    }
    batch.mlInstanceOffset = static_cast<int32_t>(lStart);
    if (iGpuBufferObject* pBuffer = mpRenderer->GetSettingsUniformBuffer(true)) {
      const int64_t lOffset = pBuffer->ReserveRange(cRenderListObjectBatch::kBlockSize);
      // If no range is free the batch is still added, just without a uniform buffer.
      if (lOffset >= 0) {
        batch.mpUniformBuffer = pBuffer;
        batch.mlUniformOffset = static_cast<int32_t>(lOffset);
        batch.mlUniformSize = cRenderListObjectBatch::kBlockSize;
      }
    }
  }
  mvObjectBatches.push_back(batch);
}

void cRenderListContainer::AddMaterialBatch(cMaterial* apMaterial, int alMode, int alFirstObjectBatch) {
  // Claims every object batch from alFirstObjectBatch to the current end, so it must run before
  // the next material adds any.
  cRenderListMaterialBatch batch;
  SetupMaterialBatch(batch, apMaterial, alMode, mType, mpRenderer);
  batch.mlFirstObjectBatch = alFirstObjectBatch;
  batch.mlEndObjectBatch = static_cast<int32_t>(mvObjectBatches.size());
  mvMaterialBatches.push_back(batch);
}

// Builds the material and object batches of one program group. Opaque items are sorted by material
// and then by geometry to make the batches as large as possible; translucent ones keep their depth
// order and merge only with neighbours.
void cRenderListContainer::CompileRun(int alFirst, int alEnd, bool abTranslucent) {
  // alFirst..alEnd is one run of equal program keys.
  const int64_t lProgramKey = mvItems[static_cast<size_t>(alFirst)].mlKey;
  // Program keys count from 1. The key has to be read before the loop below overwrites it with the
  // material key.
  cRenderListProgramGroup& group = mvProgramGroups[static_cast<size_t>(lProgramKey - 1)];
  const int lFirstMaterialBatch = static_cast<int>(mvMaterialBatches.size());

  // The opaque items carry both keys from ComputeItemKeys.
  auto materialKey = [this, abTranslucent](const cRenderListContainerItem& aItem) {
    return abTranslucent ? MaterialKey(ObjectOf(aItem)) : aItem.mlMaterialKey;
  };
  auto geometryKey = [this, abTranslucent](const cRenderListContainerItem& aItem) {
    return abTranslucent ? GeometryKey(ObjectOf(aItem)) : aItem.mlGeometryKey;
  };

  for (int i = alFirst; i < alEnd; ++i) mvItems[static_cast<size_t>(i)].mlKey = materialKey(mvItems[static_cast<size_t>(i)]);
  if (!abTranslucent) StableSort(alFirst, alEnd);
  // Zero is not a drop mark at this level, so every item stays in a run.
  SplitRuns(alFirst, alEnd, mvMaterialRuns, false);
  // The inner split fills mvGeometryRuns, which leaves the vector being walked here unchanged.
  for (const cRenderListRun& materialRun : mvMaterialRuns) {
    const cRenderListContainerItem& first = mvItems[static_cast<size_t>(materialRun.mlFirst)];
    cMaterial* pMaterial = ObjectOf(first)->GetMaterial();
    const int lMode = ModeOf(first);
    const int lFirstObjectBatch = static_cast<int>(mvObjectBatches.size());
    for (int i = materialRun.mlFirst; i < materialRun.mlEnd; ++i)
      mvItems[static_cast<size_t>(i)].mlKey = geometryKey(mvItems[static_cast<size_t>(i)]);
    if (abTranslucent) {
      int lStart = materialRun.mlFirst;
      for (int i = materialRun.mlFirst + 1; i <= materialRun.mlEnd; ++i) {
        // The end of the run closes the last batch. Geometry keys 5, 5, 8, 5 give batches of two,
        // one and one: the last 5 may not join the first two, as it would then be drawn before the
        // 8.
        bool bSplit = i == materialRun.mlEnd;
        if (!bSplit) {
          iRenderable* pObject = ObjectOf(mvItems[static_cast<size_t>(i)]);
          // A GUI set, a queried object or a refracting one always starts a new batch, even if its
          // geometry equals that of the object before it.
          bSplit = static_cast<int>(pObject->GetRenderType()) == kRenderType_GuiSet || pObject->UsesOcclusionQuery() ||
                   pObject->GetMaterial()->mbRefraction ||
                   mvItems[static_cast<size_t>(i)].mlKey != mvItems[static_cast<size_t>(i - 1)].mlKey;
        }
        if (!bSplit) continue;
        AddObjectBatch(lStart, i, group, lMode);
        lStart = i;
      }
    } else {
      StableSort(materialRun.mlFirst, materialRun.mlEnd);
      SplitRuns(materialRun.mlFirst, materialRun.mlEnd, mvGeometryRuns, false);
      for (const cRenderListRun& geometryRun : mvGeometryRuns)
        AddObjectBatch(geometryRun.mlFirst, geometryRun.mlEnd, group, lMode);
    }
    // Object batches can be left out when instance memory runs short, and a material with none
    // left gets no batch.
    if (static_cast<int>(mvObjectBatches.size()) > lFirstObjectBatch)
      AddMaterialBatch(pMaterial, lMode, lFirstObjectBatch);
  }
  const int lEndMaterialBatch = static_cast<int>(mvMaterialBatches.size());
  if (lEndMaterialBatch > lFirstMaterialBatch) {
    group.mlFirstMaterialBatch = lFirstMaterialBatch;
    group.mlEndMaterialBatch = lEndMaterialBatch;
  }
}

int64_t cRenderListContainer::MaterialKey(iRenderable* apObject) {
  // The low half is the low 32 bits of the material address, the high half bits 16 to 47 of the
  // buffer address. Material 0x7F0012345680 with buffer 0x7F00ABCD1240 gives 0x7F00ABCD12345680.
  // One material can therefore get several batches when its buffers lie far apart.
  const auto lMaterial = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(apObject->GetMaterial()));
  const auto lBuffer = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(apObject->GetVertexBuffer()));
  return static_cast<int64_t>((lMaterial & 0xFFFFFFFFu) | (((lBuffer >> 16) & 0xFFFFFFFFu) << 32));
}

int64_t cRenderListContainer::GeometryKey(iRenderable* apObject) {
  // The index start takes the low 24 bits and the buffer address the rest: buffer 0x1000 with
  // start 0x30 gives 0x1000000030. Parts of one buffer with different starts are thus kept in
  // separate batches.
  const auto lBuffer = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(apObject->GetVertexBuffer()));
  return static_cast<int64_t>((lBuffer << 24) | (static_cast<uint64_t>(apObject->GetIndexStart()) & 0xFFFFFF));
}

// The range counts objects within the batch, not items of the container. Only the rows of that
// range are written, so several chunks can share one batch.
void cRenderListContainer::WriteInstanceData(int alBatch, int alFirst, int alEnd) const {
  const cRenderListObjectBatch& batch = mvObjectBatches[static_cast<size_t>(alBatch)];
  if (batch.mpInstanceData == nullptr) return;
  iMaterialType* pType = batch.mpMaterial->GetType();
  const auto mode = static_cast<eMaterialRenderMode>(batch.mlRenderMode);
  // A range that reaches past the batch is cut to its object count.
  const int lEnd = std::min(alEnd, batch.mlObjectCount);
  for (int i = alFirst; i < lEnd; ++i) {
    // The size counts four-float vectors, hence the factor: object 3 at size 5 starts 60 floats
    // in.
    float* pDest = batch.mpInstanceData + static_cast<size_t>(i) * static_cast<size_t>(batch.mlInstanceSize) * 4;
    pType->SetupInstancedDrawDataForView(mode, pDest, ObjectOf(batch.mpItems[i]), batch.mpMaterial, batch.mpProgram,
                                         batch.mlInstanceSize, mpRenderer, mpFrustum);
  }
}

// Runs after all batches exist, and fills the uniform ranges reserved while they were made.
void cRenderListContainer::WriteBatchData(bool abWriteInstanceData) {
  for (const cRenderListMaterialBatch& batch : mvMaterialBatches) {
    if (batch.mpUniformBuffer == nullptr) continue;
    batch.mpMaterial->GetType()->SetupMaterialSpecificData(static_cast<eMaterialRenderMode>(batch.mlRenderMode),
                                                           batch.mpUniformBuffer, batch.mlUniformOffset,
                                                           batch.mlUniformSize, batch.mpMaterial, mpRenderer, mType);
  }
  for (size_t b = 0; b < mvObjectBatches.size(); ++b) {
    const cRenderListObjectBatch& batch = mvObjectBatches[b];
    if (batch.mpUniformBuffer) {
      // The batch's first vector and its vectors per object, in that order; only these two
      // integers of the reserved block are written.
      const int32_t vBlock[2] = {batch.mlInstanceOffset, batch.mlInstanceSize};
      batch.mpUniformBuffer->WriteToStaging(vBlock, batch.mlUniformOffset, sizeof(vBlock));
    }
    // When this is off, chunk jobs must write the records once this compile is done.
    if (abWriteInstanceData) WriteInstanceData(static_cast<int>(b), 0, batch.mlObjectCount);
  }
}

void cRenderListContainer::CompileOpaque(bool abWriteInstanceData) {
  for (const cRenderListRun& typeRun : mvMaterialTypeRuns) {
    // Splits by the group numbers that BuildProgramGroups left in mlKey. CompileRun then replaces
    // them, so a second compile needs the earlier steps again.
    SplitRuns(typeRun.mlFirst, typeRun.mlEnd, mvProgramRuns, true);
    // CompileRun reuses the other run vectors, so the program runs are walked by index.
    for (size_t p = 0; p < mvProgramRuns.size(); ++p) {
      const cRenderListRun run = mvProgramRuns[p];
      CompileRun(run.mlFirst, run.mlEnd, false);
    }
  }
  // Carried across program and type groups, so a batch is compared with the one before it in group
  // order. Drawing the batches in another order would make the shortened lists wrong.
  const cRenderListMaterialBatch* pPrevious = nullptr;
  for (const cRenderListMaterialTypeGroup& typeGroup : mvMaterialTypeGroups)
    for (int g = typeGroup.mlFirstProgramGroup; g < typeGroup.mlEndProgramGroup; ++g) {
      const cRenderListProgramGroup& group = mvProgramGroups[static_cast<size_t>(g)];
      for (int m = group.mlFirstMaterialBatch; m < group.mlEndMaterialBatch; ++m) {
        cRenderListMaterialBatch& batch = mvMaterialBatches[static_cast<size_t>(m)];
        if (pPrevious) ApplyTextureDelta(batch, *pPrevious, mpRenderer);
        // The pointer stays valid because no material batch is added after the first loop.
        pPrevious = &batch;
      }
    }
  WriteBatchData(abWriteInstanceData);
}

// No texture delta is applied here, so each batch keeps its full list of units.
void cRenderListContainer::CompileTranslucent() {
  for (const cRenderListRun& typeRun : mvMaterialTypeRuns) {
    SplitRuns(typeRun.mlFirst, typeRun.mlEnd, mvProgramRuns, true);
    for (size_t p = 0; p < mvProgramRuns.size(); ++p) {
      const cRenderListRun run = mvProgramRuns[p];
      CompileRun(run.mlFirst, run.mlEnd, true);
    }
  }
  WriteBatchData(true);
}

//------------------------------------------------------------------------------------------------
// Jobs

void cRenderListContainerSortJob::Execute(int) {
  if (mpOpaque) {
    // With the keys ready, the job relies on every key chunk having finished; otherwise it works
    // them out itself first.
    if (mbKeysReady) mpOpaque->SortOpaqueByKeys();
    else mpOpaque->SortOpaque();
  }
  if (mpTranslucent) mpTranslucent->SortTranslucent();
  mbDone = true;
}

void cRenderListContainerCompileJob::Execute(int) {
  // Deferring skips just the instance records; the batches and their uniform data are complete
  // when the job ends.
  if (mpOpaque) mpOpaque->CompileOpaque(!mbDeferInstanceData);
  if (mpTranslucent) mpTranslucent->CompileTranslucent();
  mbDone = true;
}

void cRenderListContainerChunkJob::Execute(int) {
  if (mpContainer == nullptr) return;
  // A negative batch selects the key work, where the range means container items. Otherwise it
  // means objects inside that batch, which must already be compiled.
  if (mlBatch < 0) mpContainer->ComputeItemKeys(mlFirst, mlEnd);
  else mpContainer->WriteInstanceData(mlBatch, mlFirst, mlEnd);
}

}  // namespace vyke
