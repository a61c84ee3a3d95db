/*
 * Walks a tree of nodes to find the renderables in a frustum, either filling the renderer's own
 * render list or appending filtered shadow casters to a caller's vector. Both walks refresh stale
 * nodes, take a new walk number and descend recursively, dropping a subtree as soon as its box
 * fails. The walk number, stamped on each object reached, keeps an object from being handled
 * twice. Changes reported by objects only mark nodes; the aggregates are recomputed when the next
 * walk begins.
 */
#include "engine/graphics/RenderableContainer.h"

#include <cstdint>

#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/RenderFunctions.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "engine/graphics/Renderer.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

// One step of the generator x * 16807 mod 2147483647, split by Schrage's method so that no product
// leaves 32 bits: 127773 and 2836 are the quotient and remainder of 2147483647 / 16807. For lQ =
// 127773 the difference is -2836, which the correction turns into 2147480811, and the shift gives
// 268435101. Just the low 32 bits of the address take part, so pointers that differ higher up
// share a hash and are told apart by the set's own comparison.
size_t cRenderablePointerHash::operator()(const iRenderable* apObject) const {
  const uint32_t lLow = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(apObject));
  const int32_t lQ = static_cast<int32_t>((lLow ^ 0xDEADBEEFu) & 0x7FFFFFFFu);
  int32_t lR = 16807 * (lQ % 127773) - 2836 * (lQ / 127773);
  if (lR < 0) lR += 2147483647;
  return static_cast<size_t>(lR >> 3);
}

cRenderableSet::cRenderableSet() {
  // dense_hash_set needs its empty key before the first insertion and a deleted key before the
  // first erase. Neither value may be stored as an element, so address 1 and null can never be
  // members.
  set_empty_key(reinterpret_cast<iRenderable*>(uintptr_t{1}));
  set_deleted_key(nullptr);
}

void iRenderableContainer::UpdateDirtyNodes() {
  iRenderableContainerNode* pRoot = GetRoot();
  if (pRoot) {
    // Testing the root alone is enough because marking a node marks its ancestors too.
    if (pRoot->mbNeedsFlagUpdate) pRoot->UpdateFlags();
    if (pRoot->mbNeedsBoundsUpdate) pRoot->UpdateBounds();
  }
  UpdateBeforeCulling();
}

void iRenderableContainer::MarkObjectChanged(iRenderable* apObject) {
  if (apObject == nullptr || apObject->mpContainerNode == nullptr) return;
  apObject->mpContainerNode->SetNeedsFlagUpdate();
}

void iRenderableContainer::CullAndCollectVisible(iRenderer* apRenderer, int alRenderFlags) {
  if (apRenderer == nullptr) return;
  UpdateDirtyNodes();
  cFrustum* pFrustum = apRenderer->GetCurrentFrustum();
  iRenderableContainerNode* pRoot = GetRoot();
  if (pFrustum == nullptr || pRoot == nullptr) return;
  // The counter is shared by all containers and each node reads it afresh, so a walk must finish
  // before another starts; otherwise the remaining nodes would see a new number and take handled
  // objects again.
  IncreaseWalkCount();
  CullNode(apRenderer, pFrustum, pRoot, alRenderFlags, false);
}

void iRenderableContainer::CollectObjectsInFrustum(iRenderer* apRenderer, tRenderableVec& avObjects,
                                                   cFrustum* apFrustum, int alObjectFilter, float afMinRadius,
                                                   cBoundingVolume* apBV) {
  if (apRenderer == nullptr || apFrustum == nullptr) return;
  IncreaseWalkCount();
  UpdateDirtyNodes();
  iRenderableContainerNode* pRoot = GetRoot();
  if (pRoot == nullptr) return;
  CollectNode(apRenderer, avObjects, apFrustum, pRoot, alObjectFilter, afMinRadius, apBV, false);
}

void iRenderableContainer::CullNode(iRenderer* apRenderer, cFrustum* apFrustum, iRenderableContainerNode* apNode,
                                    int alRenderFlags, bool abInside) {
  apNode->UpdateBeforeUse();
  eCollision collision = eCollision_Inside;
  if (!abInside) collision = apFrustum->CollideNode(apNode);
  apNode->mFrustumCollision = collision;
  if (collision == eCollision_Outside) return;
  // This test is made even below a node wholly inside the frustum, since the clip planes can still
  // cut off part of such a subtree.
  if (!apRenderer->CheckBoxAgainstClipPlanes(*apNode, apNode->mbAllCulledByFog)) return;

  const bool bInside = collision == eCollision_Inside;
  for (iRenderableContainerNode* pChild : apNode->mlstChildNodes)
    CullNode(apRenderer, apFrustum, pChild, alRenderFlags, bInside);

  const int lWalk = GetWalkCount();
  for (iRenderable* pObject : apNode->mlstObjects) {
    // An object filed in several nodes is handled by the first one the walk reaches.
    if (pObject->mlCullPassCount == lWalk) continue;
    // Stamped before the tests, so an object that fails them is not tried again through another
    // node.
    pObject->mlCullPassCount = lWalk;
    if (!apRenderer->CheckRenderableIsVisible(pObject, alRenderFlags)) continue;
    // The object's own volume is tested only when the node straddles the frustum's border.
    if (!bInside && !pObject->CollidesWithFrustum(apFrustum)) continue;
    apRenderer->AddObjectToRenderList(pObject);
  }
}

bool iRenderableContainer::PassesCollectTests(iRenderer* apRenderer, iRenderable* apObject, cFrustum* apFrustum,
                                              int alObjectFilter, float afMinRadius, cBoundingVolume* apBV,
                                              bool abInside) {
  if (!apRenderer->CheckRenderableIsVisible(apObject, eRenderableFlag_ShadowCaster)) return false;
  // Any value outside the three filters, such as 0, rejects every object.
  switch (alObjectFilter) {
    case eRenderableCollectFilter_All:
      break;
    case eRenderableCollectFilter_Static:
      if (!apObject->IsStatic()) return false;
      break;
    case eRenderableCollectFilter_Dynamic:
      if (apObject->IsStatic()) return false;
      break;
    default:
      return false;
  }
  cMaterial* pMaterial = apObject->GetMaterial();
  if (pMaterial == nullptr) return false;
  // A material without a type passes as not translucent, while an object without a material has
  // already been dropped.
  if (pMaterial->GetType() && pMaterial->GetType()->IsTranslucent()) return false;
  cBoundingVolume* pRenderBV = apObject->GetRenderBV();
  // A radius equal to the minimum passes; an object without a render volume never does.
  if (pRenderBV == nullptr || pRenderBV->GetRadius() < afMinRadius) return false;
  if (apBV && !cMath::CheckBVIntersection(*pRenderBV, *apBV)) return false;
  if (!abInside && !apObject->CollidesWithFrustum(apFrustum)) return false;
  return apRenderer->ShadowCasterPlaneTest(apObject, nullptr);
}

void iRenderableContainer::CollectNode(iRenderer* apRenderer, tRenderableVec& avObjects, cFrustum* apFrustum,
                                       iRenderableContainerNode* apNode, int alObjectFilter, float afMinRadius,
                                       cBoundingVolume* apBV, bool abInside) {
  apNode->UpdateBeforeUse();
  eCollision collision = eCollision_Inside;
  if (!abInside) collision = apFrustum->CollideNode(apNode);
  apNode->mFrustumCollision = collision;
  if (collision == eCollision_Outside) return;
  if (!apRenderer->CheckBoxAgainstClipPlanes(*apNode, apNode->mbAllCulledByFog)) return;

  const bool bInside = collision == eCollision_Inside;
  for (iRenderableContainerNode* pChild : apNode->mlstChildNodes)
    CollectNode(apRenderer, avObjects, apFrustum, pChild, alObjectFilter, afMinRadius, apBV, bInside);

  const int lWalk = GetWalkCount();
  for (iRenderable* pObject : apNode->mlstObjects) {
    if (pObject->mlCullPassCount == lWalk) continue;
    pObject->mlCullPassCount = lWalk;
    if (!PassesCollectTests(apRenderer, pObject, apFrustum, alObjectFilter, afMinRadius, apBV, bInside)) continue;
    const int lFrame = apRenderer->GetCurrentFrameCount();
    // Several collecting walks can reach the same object in one frame, for instance with different
    // frustums. The stored frame number lets only the first of them run the per-frame update, so
    // its time step is not applied again.
    if (pObject->mlRenderFrameCount != lFrame) {
      pObject->mlRenderFrameCount = lFrame;
      pObject->UpdateGraphicsForFrame(apRenderer->GetCurrentFrameTime());
    }
    avObjects.push_back(pObject);
  }
}

const cColor& iRenderableContainer::GetDebugColor(int alDepth, bool abDynBoxTree) {
  // The remainder of a negative number is negative in C++, so 10 is added and the remainder taken
  // again: -3 becomes 7 and 13 becomes 3, always an index from 0 to 9.
  const int lIdx = ((alDepth % 10) + 10) % 10;
  return abDynBoxTree ? gvRenderableContainerDynBoxTreeColors[lIdx] : gvRenderableContainerHashTreeColors[lIdx];
}

// Boxes are depth tested but leave the depth buffer as it was, so later draws are not hidden by
// them. The former state is not restored here; the caller must set what it needs afterwards.
void iRenderableContainer::SetDebugDrawState(iRenderFunctions* apFunctions) {
  apFunctions->SetDepthTestActive(true);
  apFunctions->SetDepthWriteActive(false);
  apFunctions->SetBlendMode(eMaterialBlendMode_None);
  apFunctions->SetGpuProgram(nullptr);
  apFunctions->SetTextureRange(nullptr, 0, iRenderFunctions::kMaxTextureUnits - 1);
  apFunctions->SetModelMatrix(nullptr);
}

// Visibility and render flags are gathered by the same node update, so one mark serves both.
void cRenderableContainerObjectCallback::OnVisibleChange(iRenderable* apObject) { OnRenderFlagsChange(apObject); }

void cRenderableContainerObjectCallback::OnRenderFlagsChange(iRenderable* apObject) {
  // An object that is in no node has no aggregate to refresh.
  if (apObject == nullptr || apObject->mpContainerNode == nullptr) return;
  apObject->mpContainerNode->SetNeedsFlagUpdate();
}

}  // namespace vyke
