/*
 * Files visible renderables into one vector per category and, on request, turns some of them into
 * sorted draw records. Setup stores the frame time, frustum, renderer and reflection flag that
 * AddObject reads, so it comes first; AddObject then updates each object and routes it by render
 * type and material. Compile reads the filed vectors through a table of steps, fills one record
 * per object and sorts the records. The vectors hold borrowed pointers. The light-level blocks are
 * owned here and move between the in-use entries and a free list until the destructor deletes
 * them.
 */
#include "engine/graphics/RenderList.h"

#include <algorithm>
#include <functional>

#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/Light.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr int kRenderType_LensFlare = 11;

// A null type counts as not translucent, so an object without a material takes the same branch as
// a solid one.
bool IsPlainTranslucent(iMaterialType* apType) { return apType && apType->IsTranslucent() && !apType->IsDecal(); }

// -1, 0 or 1 by address, so the sorts are total and stable across runs of one process.
int ComparePtr(const void* apA, const void* apB) {
  // The built-in < gives no guaranteed order for pointers into unrelated objects; std::less does.
  if (std::less<const void*>()(apA, apB)) return -1;
  if (std::less<const void*>()(apB, apA)) return 1;
  return 0;
}
// Uses the same three-way result as ComparePtr, so a comparator can test key after key and stop at
// the first that is not 0.
int CompareFloat(float afA, float afB) { return afA < afB ? -1 : (afB < afA ? 1 : 0); }
int CompareTextures(const cRenderListCompiledObject& a, const cRenderListCompiledObject& b) {
  // The lowest unit that differs decides. An empty unit compares as a null pointer, so 0 means
  // that all units match.
  for (int i = 0; i < kMaterialTextureUnitNum; ++i)
    if (int c = ComparePtr(a.mvTextures[i], b.mvTextures[i])) return c;
  return 0;
}

// Puts objects with the same material, then the same vertex buffer, next to each other. Objects
// equal in both keep the order of the source list, because Compile sorts stably.
bool LessZ(const cRenderListCompiledObject& a, const cRenderListCompiledObject& b) {
  if (int c = ComparePtr(a.mpMaterial, b.mpMaterial)) return c < 0;
  return ComparePtr(a.mpVertexBuffer, b.mpVertexBuffer) < 0;
}

// Occluders go last; within each half, equal programs, textures, buffers and matrices become
// neighbours. The object address as the last key leaves no ties between different objects.
bool LessDiffuse(const cRenderListCompiledObject& a, const cRenderListCompiledObject& b) {
  if (a.mbOccluder != b.mbOccluder) return !a.mbOccluder;
  if (int c = ComparePtr(a.mpProgram, b.mpProgram)) return c < 0;
  if (int c = CompareTextures(a, b)) return c < 0;
  if (int c = ComparePtr(a.mpVertexBuffer, b.mpVertexBuffer)) return c < 0;
  if (int c = ComparePtr(a.mpModelMatrix, b.mpModelMatrix)) return c < 0;
  return ComparePtr(a.mpObject, b.mpObject) < 0;
}

// Ascending view-space z. A record whose depth was never worked out counts as 0.
bool LessDecal(const cRenderListCompiledObject& a, const cRenderListCompiledObject& b) { return a.mfDepth < b.mfDepth; }

bool HasSpecularOrNormalMap(const cRenderListCompiledObject& a) {
  return a.mpMaterial &&
         (a.mpMaterial->GetTexture(eMaterialTexture_Specular) || a.mpMaterial->GetTexture(eMaterialTexture_NMap));
}

// Objects with neither a specular nor a normal map come first. The world centre is a last
// tie-break, compared by x, then y, then z.
bool LessIllumination(const cRenderListCompiledObject& a, const cRenderListCompiledObject& b) {
  const bool bA = HasSpecularOrNormalMap(a), bB = HasSpecularOrNormalMap(b);
  if (bA != bB) return !bA;
  if (int c = CompareTextures(a, b)) return c < 0;
  if (int c = ComparePtr(a.mpVertexBuffer, b.mpVertexBuffer)) return c < 0;
  if (int c = ComparePtr(a.mpModelMatrix, b.mpModelMatrix)) return c < 0;
  const cVector3f vA = a.mpObject->GetWorldCenterPosition(), vB = b.mpObject->GetWorldCenterPosition();
  if (int c = CompareFloat(vA.x, vB.x)) return c < 0;
  if (int c = CompareFloat(vA.y, vB.y)) return c < 0;
  return CompareFloat(vA.z, vB.z) < 0;
}

iTexture* IlluminationTexture(const cRenderListCompiledObject& a) {
  return a.mpMaterial ? a.mpMaterial->GetTexture(eMaterialTexture_Illumination) : nullptr;
}

// Groups by illumination texture, buffer and matrix, then puts the lower illumination alpha first.
// Depth plays no part in this order.
bool LessTranslucent(const cRenderListCompiledObject& a, const cRenderListCompiledObject& b) {
  if (int c = ComparePtr(IlluminationTexture(a), IlluminationTexture(b))) return c < 0;
  if (int c = ComparePtr(a.mpVertexBuffer, b.mpVertexBuffer)) return c < 0;
  if (int c = ComparePtr(a.mpModelMatrix, b.mpModelMatrix)) return c < 0;
  return a.mpObject->GetIlluminationColor().a < b.mpObject->GetIlluminationColor().a;
}

// One row per compiled list: the flag that asks for it, its index in mvCompiledObjects, the mode
// that programs and textures are looked up with, and its order. The mode need not match the flag's
// name: decals and illumination use the diffuse mode, translucents the illumination mode.
struct cCompileStep {
  int mlFlag;
  int mlListIndex;
  eMaterialRenderMode mMode;
  bool (*mpLess)(const cRenderListCompiledObject&, const cRenderListCompiledObject&);
};
// The order the lists are compiled in.
const cCompileStep kvCompileSteps[] = {
    {eRenderListCompileFlag_Z, 0, eMaterialRenderMode_Z, LessZ},
    {eRenderListCompileFlag_Diffuse, 1, eMaterialRenderMode_Diffuse, LessDiffuse},
    {eRenderListCompileFlag_Decal, 2, eMaterialRenderMode_Diffuse, LessDecal},
    {eRenderListCompileFlag_Illumination, 3, eMaterialRenderMode_Diffuse, LessIllumination},
    {eRenderListCompileFlag_Translucent, 4, eMaterialRenderMode_Illumination, LessTranslucent},
};

void RemoveExcluded(tRenderableVec& avObjects) {
  for (size_t i = 0; i < avObjects.size();) {
    if (avObjects[i]->IsExcludedFromRenderLists()) {
      // The last object fills the gap and i stays put, so that object is tested next. With A
      // excluded, [A, B, C] becomes [C, B] and C is looked at in slot 0.
      avObjects[i] = avObjects.back();
      avObjects.pop_back();
    } else {
      ++i;
    }
  }
}

}  // namespace

cRenderList::cRenderList() = default;

cRenderList::~cRenderList() {
  // Clear moves the blocks in use to the free list, so the loop after it reaches them all.
  Clear();
  for (float* pBlock : mlstFreeLightLevelBlocks) delete[] pBlock;
}

// Only stores the values; objects already filed stay until Clear.
void cRenderList::Setup(float afFrameTime, cFrustum* apFrustum, iRenderer* apRenderer, bool abReflection) {
  mfFrameTime = afFrameTime;
  mpFrustum = apFrustum;
  mpRenderer = apRenderer;
  mbReflection = abReflection;
}

void cRenderList::ReturnLightLevelBlocks() {
  // The entries must be walked before they are cleared, since they hold the only pointers to the
  // blocks in use.
  for (auto& entry : mvLightLevelObjects) mlstFreeLightLevelBlocks.push_back(entry.second);
  mvLightLevelObjects.clear();
  mmapLightLevelIndex.clear();
}

// Pending objects are not touched, so what AddObjectLater queued survives until AddPendingObjects.
void cRenderList::Clear() {
  for (tRenderableVec* pList :
       {&mvOcclusionQueryObjects, &mvSolidObjects, &mvTranslucentObjects, &mvTranslucentInFocusObjects,
        &mvTranslucentOutOfFocusObjects, &mvDecalObjects, &mvIlluminationObjects, &mvLights, &mvFogAreas,
        &mvForceFields, &mvLensFlares, &mvLensFlareThirdParts, &mvGuiSets, &mvBoxLights, &mvReflectionObjects})
    pList->clear();
  for (tRenderListCompiledVec& vCompiled : mvCompiledObjects) vCompiled.clear();
  ReturnLightLevelBlocks();
  for (cRenderListContainer& container : mvContainers) container.Clear();
  for (auto& pContainer : mvShadowContainers) pContainer->Clear();
  // Resetting the count keeps the pooled containers for reuse, while GetShadowContainer returns
  // null for every index until new ones are taken.
  mlShadowContainersUsed = 0;
  mlChunkJobsUsed = 0;
  mlKeyedContainerMask = 0;
  mlDeferredInstanceMask = 0;
  for (cRenderListDetailMeshSet& set : mvDetailMeshSets) set.Clear();
}

// Updates run before filing, and an object may land in several vectors or in none. For lens flares
// the method calls itself on the flare's parts.
void cRenderList::AddObject(iRenderable* apObject) {
  if (apObject == nullptr) return;
  const int lRenderType = static_cast<int>(apObject->GetRenderType());
  // Terrain patches are drawn by the terrain's own passes, never from the lists.
  if (lRenderType == eRenderableType_TerrainPatch) return;

  cMaterial* pMaterial = apObject->GetMaterial();
  // In a reflection render, surfaces that show the world reflection themselves are left out.
  if (mbReflection && pMaterial && pMaterial->mbUseWorldReflection) return;
  iMaterialType* pType = pMaterial ? pMaterial->GetType() : nullptr;

  const int lFrame = iRenderer::GetRenderFrameCount();
  // Many objects can share a material, and an object can be added for several frustums in one
  // frame; the frame stamps limit both of these updates to once per frame.
  if (pMaterial && pMaterial->mlRenderFrameCount != lFrame) {
    pMaterial->mlRenderFrameCount = lFrame;
    pMaterial->UpdateBeforeRendering(mfFrameTime);
  }
  if (apObject->mlRenderFrameCount != lFrame) {
    apObject->mlRenderFrameCount = lFrame;
    apObject->UpdateGraphicsForFrame(mfFrameTime);
  }
  // The viewport update has no frame stamp, since its result depends on the frustum; false drops
  // the object. Plain translucent objects skip the call because of the short circuit.
  if (!IsPlainTranslucent(pType) && !apObject->UpdateGraphicsForViewport(mpFrustum, mfFrameTime)) return;

  // Kept on the object for SetupCompiledObject, which copies the pointer. Adding the object again
  // with another frustum replaces it.
  apObject->mpModelMatrix = apObject->GetModelMatrix(mpFrustum);
  // Recorded ahead of the switch, so lights and objects without a material can be listed for
  // queries too.
  if (apObject->UsesOcclusionQuery()) mvOcclusionQueryObjects.push_back(apObject);

  switch (lRenderType) {
    case eRenderableType_Light: {
      mvLights.push_back(apObject);
      if (static_cast<iLight*>(apObject)->GetLightType() == eLightType_Box) mvBoxLights.push_back(apObject);
      return;
    }
    case eRenderableType_FogArea: mvFogAreas.push_back(apObject); return;
    case eRenderableType_ForceField: {
      auto* pField = static_cast<cForceField*>(apObject);
      // Both limits are strict: a radius of exactly 0.001f is left out.
      if (pField->IsActive() && pField->GetFinalForce() > 0.001f && pField->GetRadius() > 0.001f)
        mvForceFields.push_back(apObject);
      return;
    }
    case kRenderType_LensFlare: {
      if (pMaterial == nullptr) return;
      mvLensFlares.push_back(apObject);
      // The streak and the halo are drawn as translucent objects; the iris chain by the flare pass.
      auto* pFlare = static_cast<cLensFlare*>(apObject);
      // Each part passes through all of AddObject's tests, and a null part returns at once.
      for (eLensFlareType type : {eLensFlareType_AnamorphicFlare, eLensFlareType_Halo})
        if (pFlare->IsFlareActive(type)) AddObject(pFlare->GetFlareTypeRenderable(type));
      if (pFlare->IsFlareActive(eLensFlareType_MultiIris)) mvLensFlareThirdParts.push_back(apObject);
      return;
    }
    default: break;
  }
  if (pMaterial == nullptr) return;

  // A material without a type is filed as solid.
  if (pType == nullptr || !pType->IsTranslucent()) {
    mvSolidObjects.push_back(apObject);
    const cColor& illum = apObject->GetIlluminationColor();
    // The object stays in the solid list as well. Black with alpha 1 adds nothing here, nor does a
    // bright colour with alpha 0.
    if (pMaterial->GetTexture(eMaterialTexture_Illumination) && illum.a > 0 &&
        (illum.r > 0 || illum.g > 0 || illum.b > 0))
      mvIlluminationObjects.push_back(apObject);
    return;
  }
  // Reached only by translucent types, so a decal type that is not translucent has been filed as
  // solid.
  if (pType->IsDecal()) {
    mvDecalObjects.push_back(apObject);
    return;
  }

  mvTranslucentObjects.push_back(apObject);
  if (pMaterial->mbAffectedByLightLevel) {
    // The size before the append is the index the new entry will get: with three entries present
    // the object maps to 3.
    mmapLightLevelIndex[apObject] = static_cast<int>(mvLightLevelObjects.size());
    float* pBlock;
    if (mlstFreeLightLevelBlocks.empty()) {
      pBlock = new float[kLightLevelBlockFloats]();
    } else {
      // A recycled block still holds its earlier values; only a newly allocated one starts at
      // zero.
      pBlock = mlstFreeLightLevelBlocks.back();
      mlstFreeLightLevelBlocks.pop_back();
    }
    mvLightLevelObjects.emplace_back(apObject, pBlock);
  }
  cWorld* pWorld = mpRenderer ? mpRenderer->GetCurrentWorld() : nullptr;
  if (pWorld && pWorld->IsDepthOfFieldActive() && !mpRenderer->IsRenderingReflection()) {
    if (pMaterial->mbAffectedByDepthOfField) {
      // The two tests are independent, so an object can be in both lists: 0.4 out of focus with
      // 0.7 in focus files it twice, while 0 and 1 files it only as in focus.
      float fOutOfFocus = 0, fInFocus = 0;
      mpRenderer->GetDepthOfFieldRange(apObject, fOutOfFocus, fInFocus);
      if (fOutOfFocus > 0) mvTranslucentOutOfFocusObjects.push_back(apObject);
      if (fInFocus <= 1.0f) mvTranslucentInFocusObjects.push_back(apObject);
    } else {
      mvTranslucentInFocusObjects.push_back(apObject);
    }
  }
  // Stays empty in a reflection render, where such materials returned near the top.
  if (pMaterial->mbUseWorldReflection && lRenderType == eRenderableType_SubMesh)
    mvReflectionObjects.push_back(apObject);
  if (lRenderType == eRenderableType_GuiSet) mvGuiSets.push_back(apObject);
}

void cRenderList::AddPendingObjects() {
  // Nothing that AddObject sets off may call AddObjectLater on this list, since push_back could
  // move the vector being walked.
  for (iRenderable* pObject : mvPendingObjects) AddObject(pObject);
  mvPendingObjects.clear();
}

void cRenderList::RemoveExcludedObjects() {
  for (tRenderableVec* pList : {&mvTranslucentObjects, &mvDecalObjects, &mvSolidObjects, &mvIlluminationObjects,
                                &mvReflectionObjects, &mvTranslucentInFocusObjects})
    RemoveExcluded(*pList);
  // These entries need a loop of their own because the block of a removed object has to go back to
  // the free list.
  for (size_t i = 0; i < mvLightLevelObjects.size();) {
    if (mvLightLevelObjects[i].first->IsExcludedFromRenderLists()) {
      mlstFreeLightLevelBlocks.push_back(mvLightLevelObjects[i].second);
      mvLightLevelObjects[i] = mvLightLevelObjects.back();
      mvLightLevelObjects.pop_back();
    } else {
      ++i;
    }
  }
  // The swaps moved entries to other slots, so the index is rebuilt from the final positions.
  mmapLightLevelIndex.clear();
  for (size_t i = 0; i < mvLightLevelObjects.size(); ++i)
    mmapLightLevelIndex[mvLightLevelObjects[i].first] = static_cast<int>(i);
  mvLensFlareThirdParts.clear();
}

// Only the listed vectors change. Records already compiled keep their contents until the next
// Compile for their flag.
void cRenderList::ClearAllButOccluders() {
  mvTranslucentObjects.clear();
  mvDecalObjects.clear();
  mvIlluminationObjects.clear();
  mvTranslucentInFocusObjects.clear();
  mvTranslucentOutOfFocusObjects.clear();
  for (size_t i = 0; i < mvSolidObjects.size();) {
    if (!mvSolidObjects[i]->IsOccluder()) {
      mvSolidObjects[i] = mvSolidObjects.back();
      mvSolidObjects.pop_back();
    } else {
      ++i;
    }
  }
}

void cRenderList::SortBoxLights() {
  // Negated values put the highest blend function first: 2 gives -2, ahead of -1. Replace takes
  // -LastEnum, which precedes the others as long as their values stay below LastEnum.
  auto key = [](iRenderable* apLight) {
    const int lFunc = static_cast<cLightBox*>(apLight)->GetBlendFunc();
    return lFunc == eLightBoxBlendFunc_Replace ? -eLightBoxBlendFunc_LastEnum : -lFunc;
  };
  // Ties are broken by address, so the order is total and a plain sort (which needs no buffer)
  // gives what a stable one would.
  std::sort(mvBoxLights.begin(), mvBoxLights.end(), [&](iRenderable* a, iRenderable* b) {
    const int lA = key(a), lB = key(b);
    if (lA != lB) return lA < lB;
    return std::less<iRenderable*>()(a, b);
  });
}

void cRenderList::SetupCompiledObject(cRenderListCompiledObject& aObject, iRenderable* apRenderable,
                                      eMaterialRenderMode aMode) {
  aObject.mpObject = apRenderable;
  aObject.mpModelMatrix = apRenderable->mpModelMatrix;
  aObject.mbOccluder = apRenderable->IsOccluder();
  aObject.mpVertexBuffer = apRenderable->GetVertexBuffer();
  cMaterial* pMaterial = apRenderable->GetMaterial();
  aObject.mpMaterial = pMaterial;
  iMaterialType* pType = pMaterial ? pMaterial->GetType() : nullptr;

  // The type may pick a program for this very object; if it gives none, the material's own program
  // for the mode is used.
  aObject.mpProgram = pType ? pType->GetGpuProgramForObject(aMode, apRenderable, mpRenderer) : nullptr;
  if (aObject.mpProgram == nullptr && pMaterial) aObject.mpProgram = pMaterial->GetProgram(aMode);

  // Falls back unit by unit, so renderer textures and the material's own can be mixed in one
  // record.
  for (int i = 0; i < kMaterialTextureUnitNum; ++i) {
    iTexture* pTexture = nullptr;
    if (pMaterial && pMaterial->mbUseRendererTextures && pType)
      pTexture = pType->GetRendererTextureForUnit(pMaterial, aMode, mpRenderer, i);
    if (pTexture == nullptr && pMaterial) pTexture = pMaterial->GetTextureInUnit(aMode, i);
    aObject.mvTextures[i] = pTexture;
  }
  // Runs after the loop so that it replaces whatever the material put in unit 0.
  if (apRenderable->GetRenderType() == eRenderableType_GuiSet && mpRenderer)
    aObject.mvTextures[0] = mpRenderer->GetOutputTexture();

  // The renderer's current frustum takes precedence over the one given to Setup. Without a frustum
  // or a volume the depth keeps the record's default of 0.
  cFrustum* pFrustum = mpRenderer ? mpRenderer->GetCurrentFrustum() : mpFrustum;
  if (pFrustum && apRenderable->GetRenderBV()) aObject.mfDepth = GetObjectViewDepth(apRenderable, pFrustum);
}

float cRenderList::GetObjectViewDepth(iRenderable* apObject, cFrustum* apFrustum) {
  cBoundingVolume* pBV = apObject->GetRenderBV();
  if (apFrustum == nullptr || pBV == nullptr) return 0;
  cMaterial* pMaterial = apObject->GetMaterial();
  cVector3f vPoint = pBV->GetWorldCenter();
  // A translucent object sorts by the point where the view ray enters its box.
  if (IsPlainTranslucent(pMaterial ? pMaterial->GetType() : nullptr)) {
    cVector3f vHit;
    // If the line misses the box, the centre stays the reference point.
    if (cMath::CheckAABBLineIntersection(pBV->GetMin(), pBV->GetMax(), apFrustum->GetOrigin(), vPoint, &vHit,
                                         nullptr))
      vPoint = vHit;
  }
  return cMath::MatrixMul(apFrustum->GetViewMatrix(), vPoint).z;
}

// A list whose flag is not set keeps what an earlier call left in it. Flags of 5, for example,
// rebuild Z and diffuse only.
void cRenderList::Compile(int alFlags) {
  for (const cCompileStep& step : kvCompileSteps) {
    if ((alFlags & step.mlFlag) == 0) continue;
    tRenderListCompiledVec& vCompiled = mvCompiledObjects[step.mlListIndex];
    vCompiled.clear();
    // Z and diffuse both read the solid objects; the other three steps switch to their own source.
    const tRenderableVec* pSource = &mvSolidObjects;
    if (step.mlFlag == eRenderListCompileFlag_Translucent) pSource = &mvTranslucentObjects;
    else if (step.mlFlag == eRenderListCompileFlag_Decal) pSource = &mvDecalObjects;
    else if (step.mlFlag == eRenderListCompileFlag_Illumination) pSource = &mvIlluminationObjects;

    for (iRenderable* pObject : *pSource) {
      // Objects hidden by fog are skipped only at a scalar of exactly 1; at 0.9 they are still
      // compiled. The Z list, index 0, takes them regardless.
      if (step.mlListIndex != 0 && pObject->GetBeyondFogFlag()) {
        cMaterial* pMaterial = pObject->GetMaterial();
        iMaterialType* pType = pMaterial ? pMaterial->GetType() : nullptr;
        if (pType && pType->GetMaterialScalar(pMaterial) == 1.0f) continue;
      }
      // The record is filled in place; the reference from back() holds only until the next
      // emplace_back.
      vCompiled.emplace_back();
      SetupCompiledObject(vCompiled.back(), pObject, step.mMode);
    }
    std::stable_sort(vCompiled.begin(), vCompiled.end(), step.mpLess);
  }
}

void cRenderList::PrintContents() {
  auto printList = [](const char* asTitle, const tRenderableVec& avObjects) {
    Log("%s", asTitle);
    for (iRenderable* pObject : avObjects) {
      cMaterial* pMaterial = pObject->GetMaterial();
      // Temporary strings live to the end of the full call, so these c_str pointers stay valid
      // while Log runs.
      Log(" '%s' Mat: '%s' RenderCount: %d\n", pObject->GetRenderName().c_str(),
          pMaterial ? pMaterial->GetName().c_str() : "", pObject->mlRenderFrameCount);
    }
  };
  Log("---------------------------------\n");
  Log("------ RENDER LIST CONTENTS -----\n");
  printList("Trans Objects:\n", mvTranslucentObjects);
  printList("Solid Objects:\n", mvSolidObjects);
  printList("Decal Objects:\n", mvDecalObjects);
  printList("Illum Objects:\n", mvIlluminationObjects);
  Log("---------------------------------\n");
}

}  // namespace vyke
