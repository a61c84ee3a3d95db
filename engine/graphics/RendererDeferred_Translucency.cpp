// The deferred renderer's translucent pass: the render list's two compiled translucent sets drawn
// straight into the lit image with their blend modes, the depth of field run between them.
// Refracting materials get a fresh copy of the image behind them first, GUI sets in the world
// their texture.

#include <algorithm>
#include <cmath>

#include "engine/graphics/Material.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderListContainer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/GuiSetEntity.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// The loop in RenderTranslucent walks from the frame slot up to the batch slot, so the frame slot
// has to stay the lowest of these three and the batch slot the highest.
constexpr int kFrameBlockSlot = eRendererUniformBlock_FrameArguments;
constexpr int kMaterialBlockSlot = eRendererUniformBlock_MaterialArguments;
constexpr int kBatchBlockSlot = eRendererUniformBlock_BatchArguments;
constexpr unsigned int kLinearDepthUnit = 7;
constexpr unsigned int kInstanceUnit = 15;

}  // namespace

// Runs before each of the two sets, since the depth of field between them changes the bindings.
// Depth is tested but not written, so opaque geometry still hides translucent surfaces while these
// don't cut each other out of the depth buffer.
void cRendererDeferred::SetTranslucentPassState() {
  SetVertexBuffer(nullptr);
  SetDepthTestActive(true);
  SetDepthWriteActive(false);
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetTexture(kLinearDepthUnit, GetLinearDepthTexture());
  SetTexture(kInstanceUnit, mpCurrentInstanceBuffer);
}

void cRendererDeferred::RenderTranslucent() {
  if (!mpCurrentSettings->mbUseDelayedOcclusionQueries) UpdateLensFlareRecords();
  LogPassStart("Translucent");
  SetTranslucentPassState();
  const float fTanHalfFov = std::tan(mpCurrentFrustum->GetFOV() * 0.5f);
  // Clamping makes a refracted lookup that runs past the image border repeat the edge texel
  // instead of wrapping round to the opposite side.
  for (iTexture* pTexture : mpRefractionTexture)
    if (pTexture) pTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
  for (iRenderable* pObject : mpCurrentRenderList->mvTranslucentObjects)
    pObject->UpdateGraphicsForViewport(mpCurrentFrustum, mfCurrentFrameTime);

  BeginInstancedDraws();
  // Set A is drawn before RenderDepthOfField and so is part of the image that pass works on. Set B
  // is drawn on top afterwards and is left untouched by it.
  for (int lSet = 0; lSet < 2; ++lSet) {
    const cRenderListContainer& container = mpCurrentRenderList->GetContainer(
        lSet == 0 ? eRenderListContainerType_TranslucentA : eRenderListContainerType_TranslucentB);
    RenderTranslucentContainer(container, fTanHalfFov);
    if (lSet == 0) {
      // The instanced section is closed around the depth of field and reopened afterwards, so that
      // pass runs outside it. The pass state and the uniform slots are then reset;
      // RenderTranslucentContainer binds all three blocks again for the second set.
      EndInstancedDraws();
      RenderDepthOfField();
      SetTranslucentPassState();
      for (int i = kFrameBlockSlot; i <= kBatchBlockSlot; ++i) SetUniformBuffer(i, nullptr, 0, 0);
      BeginInstancedDraws();
    }
  }
  EndInstancedDraws();
  // The last material drawn may have switched the depth test off, so it is turned back on for
  // whatever follows.
  SetDepthTestActive(true);
  SetCullActive(true);
  LogPassEnd();
}

// Walks the compiled container from the outside in: type group, program group, material batch,
// object batch. Each level holds a half-open index range into the next level's array, and state is
// set at the outermost level where it changes, so the inner loops rely on bindings made further
// out.
void cRendererDeferred::RenderTranslucentContainer(const cRenderListContainer& aContainer, float afTanHalfFov) {
  const cVector2l vScreen = GetRenderTargetSize();
  for (const cRenderListMaterialTypeGroup& typeGroup : aContainer.mvMaterialTypeGroups) {
    SetUniformBuffer(kFrameBlockSlot, typeGroup.mpUniformBuffer, typeGroup.mlUniformOffset, typeGroup.mlUniformSize);
    for (int g = typeGroup.mlFirstProgramGroup; g < typeGroup.mlEndProgramGroup; ++g) {
      const cRenderListProgramGroup& programGroup = aContainer.mvProgramGroups[static_cast<size_t>(g)];
      SetGpuProgram(programGroup.mpProgram);
      UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, programGroup.mpProgram);
      for (int m = programGroup.mlFirstMaterialBatch; m < programGroup.mlEndMaterialBatch; ++m) {
        const cRenderListMaterialBatch& materialBatch = aContainer.mvMaterialBatches[static_cast<size_t>(m)];
        cMaterial* pMaterial = materialBatch.mpMaterial;
        SetUniformBuffer(kMaterialBlockSlot, materialBatch.mpUniformBuffer, materialBatch.mlUniformOffset,
                         materialBatch.mlUniformSize);
        BindTextureRuns(materialBatch.mpTextures, materialBatch.mpTextureUnitRuns);
        if (pMaterial) SetDepthTestActive(pMaterial->GetDepthTest());
        for (int b = materialBatch.mlFirstObjectBatch; b < materialBatch.mlEndObjectBatch; ++b) {
          const cRenderListObjectBatch& batch = aContainer.mvObjectBatches[static_cast<size_t>(b)];
          // The item's object pointer holds a translucent entry, not the renderable itself, hence
          // the extra step. The visibility checks below look at this one entry, but their outcome
          // decides the whole instanced draw.
          auto* pEntry = static_cast<cRenderListTranslucentEntry*>(batch.mpItems ? batch.mpItems->mpObject : nullptr);
          iRenderable* pObject = pEntry ? pEntry->mpObject : nullptr;
          if (pObject == nullptr) continue;
          if (pObject->UsesOcclusionQuery() && !pObject->RetrieveOcclusionQuery(this)) continue;

          bool bDisturbed = false;
          iTexture* pGuiTexture = nullptr;
          if (pObject->GetRenderType() == eRenderableType_GuiSet && batch.mlRenderMode == eMaterialRenderMode_Diffuse) {
            if (!IsPlaneFacingCamera(pObject, mpCurrentFrustum)) continue;
            auto* pEntity = static_cast<cGuiSetEntity*>(pObject);
            // The choice of texture must agree with the way the set was drawn. A refresh renders
            // into a texture in the middle of the pass, so it counts as disturbing the bindings.
            pGuiTexture = pEntity->GetDrawnByCache() ? mpSpatialGuiCacheTexture : mpSpatialGuiTexture;
            if (pEntity->GetImageRefreshed()) {
              RenderSpatialGuiTexture(pEntity, true);
              bDisturbed = true;
            }
          }
          if (pMaterial && pMaterial->mbRefraction && batch.mlRenderMode == eMaterialRenderMode_Diffuse) {
            if (!IsPlaneFacingCamera(pObject, mpCurrentFrustum)) continue;
            const float d = GetObjectViewDepth(pObject);
            // The refraction margin shrinks with distance and is capped close up. With an amount
            // of 0.1, a depth of -4 gives 0.25 * 0.1 = 0.025, while -0.1 would give 10, is limited
            // to 3 and yields 0.3. The small constant avoids dividing by zero at depth 0.
            const float s = std::min(1.0f / (std::abs(d) + 1e-7f), 3.0f) * pMaterial->mfRefractionAmount;
            const cRect2l rect = GetExpandedScreenRect(pObject, s, mpCurrentFrustum, vScreen, afTanHalfFov);
            // Copied per batch, so translucent objects drawn earlier show through this one. Only
            // the object's expanded rectangle is copied, to the same position in the texture.
            if (iTexture* pRefraction = mpRefractionTexture[GetRenderKind()])
              CopyFrameBufferToTexture(pRefraction, cVector2l(rect.x, rect.y), cVector2l(rect.w, rect.h),
                                       cVector2l(rect.x, rect.y), true);
            bDisturbed = true;
          }
          // The GUI render and the copy may leave other state bound, so what the outer loops set
          // is put back here before drawing.
          if (bDisturbed) {
            SetGpuProgram(programGroup.mpProgram);
            BindTextureRuns(materialBatch.mpTextures, materialBatch.mpTextureUnitRuns);
            if (pMaterial) SetDepthTestActive(pMaterial->GetDepthTest());
            SetTexture(kLinearDepthUnit, GetLinearDepthTexture());
            SetTexture(kInstanceUnit, mpCurrentInstanceBuffer);
            SetUniformBuffer(kFrameBlockSlot, typeGroup.mpUniformBuffer, typeGroup.mlUniformOffset,
                             typeGroup.mlUniformSize);
            SetUniformBuffer(kMaterialBlockSlot, materialBatch.mpUniformBuffer, materialBatch.mlUniformOffset,
                             materialBatch.mlUniformSize);
          }
          // Has to come after BindTextureRuns, which could otherwise replace the GUI image on unit
          // 0.
          if (pGuiTexture) SetTexture(0, pGuiTexture);
          SetUniformBuffer(kBatchBlockSlot, batch.mpUniformBuffer, batch.mlUniformOffset, batch.mlUniformSize);
          SetVertexBuffer(batch.mpVertexBuffer);
          SetBlendMode(static_cast<eMaterialBlendMode>(batch.mlBlendMode));
          DrawCurrentInstanced(batch.mlObjectCount, eVertexBufferDrawType_LastEnum, batch.mlIndexStart,
                               batch.mlIndexCount);
        }
      }
    }
  }
}

cColor cRendererDeferred::GetFogAreaColor(iRenderable* apObject, float afFogWeight) {
  (void)afFogWeight;  // the same value as the material type's scalar, which the blend reads itself
  return GetTranslucentFogColor(apObject);
}

// Packs the focus end, the ramp's slope and a pair that splits the alpha. For a ramp value f, the
// pairs (1, -1) and (0, 1) give 1 - f and f, which add up to one.
cVector4f cRendererDeferred::GetDepthOfFieldVector(int alIdx) {
  // An object reaching both sides of the focus end is drawn in both sets; each draw takes its
  // share of the alpha, so together they add the object once.
  if (IsRenderingReflection() || mpCurrentWorld == nullptr || !mpCurrentWorld->IsDepthOfFieldActive())
    return cVector4f(0, 0, 1, 0);
  const float fStart = mpCurrentWorld->GetDepthOfFieldFocusStart();
  const float fEnd = mpCurrentWorld->GetDepthOfFieldFocusEnd();
  // The floor on the falloff prevents division by zero. Equal start and end make fDiv zero, and k
  // then becomes 0 instead of infinite.
  const float fDiv = (fStart - fEnd) * 0.5f / std::max(mpCurrentWorld->GetDepthOfFieldFalloff(), 1e-15f);
  const float k = fDiv != 0 ? 1.0f / fDiv : 0.0f;
  return alIdx == 0 ? cVector4f(fEnd, k, 1, -1) : cVector4f(fEnd, k, 0, 1);
}

// Evaluates the ramp at the far and near ends of the bounding sphere. Both outputs are zeroed
// first, so the early return leaves them defined. The slope must be computed as in
// GetDepthOfFieldVector, or the range won't match the alpha split.
void cRendererDeferred::GetDepthOfFieldRange(iRenderable* apObject, float& afOutOfFocus, float& afInFocus) {
  afOutOfFocus = 0;
  afInFocus = 0;
  if (apObject == nullptr || mpCurrentWorld == nullptr || mpCurrentFrustum == nullptr) return;
  cBoundingVolume* pBV = apObject->GetRenderBV();
  const float z = cMath::MatrixMul(mpCurrentFrustum->GetViewMatrix(), pBV->GetWorldCenter()).z;
  const float r = pBV->GetRadius();
  const float fStart = mpCurrentWorld->GetDepthOfFieldFocusStart();
  const float fEnd = mpCurrentWorld->GetDepthOfFieldFocusEnd();
  const float fFalloff = std::max(mpCurrentWorld->GetDepthOfFieldFalloff(), 1e-15f);
  const float fDiv = (fStart - fEnd) * 0.5f / fFalloff;
  const float k = fDiv != 0 ? 1.0f / fDiv : 0.0f;
  // View z is negative in front of the camera, so adding fEnd gives zero at the focus end. With
  // start 2, end 6 and falloff 1, k is -0.5; an object at z = -6 with radius 1 gets 0.5 and 0, so
  // it straddles the end. Values aren't capped at 1.
  afOutOfFocus = std::max(0.0f, k * (z - r + fEnd));
  afInFocus = std::max(0.0f, k * (z + r + fEnd));
}

}  // namespace vyke
