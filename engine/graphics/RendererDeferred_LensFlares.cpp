// The deferred renderer's last stage: the multi-iris parts of the frame's lens flares, faded by
// distance and fog, then the full-screen glare of every visible flare as one additive grid whose
// vertex colours are summed on the CPU.

#include <algorithm>
#include <cmath>

#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {
// The renderer's default textures are black, white, grey...; the glare grid's colours go through white.
constexpr int kWhiteDefaultTexture = 1;
}  // namespace

// Draws in two stages: multi-iris parts one draw per flare, then the glare of the flares summed
// into mpGlareGrid and drawn once. Reflections skip both, and so does a frame whose mvLensFlares
// is empty, whatever mvLensFlareThirdParts holds.
void cRendererDeferred::RenderLensFlaresAndGlare() {
  if (!mpCurrentSettings->mbRenderLensFlares || mpCurrentRenderList->mvLensFlares.empty() ||
      mpCurrentSettings->mbIsReflection)
    return;
  LogPassStart("LensFlaresAndGlare");
  SetDepthTestActive(false);
  SetCullActive(false);
  SetVertexBuffer(nullptr);
  SetGpuProgram(mpGlareProgram);

  for (iRenderable* pRenderable : mpCurrentRenderList->mvLensFlareThirdParts) {
    auto* pFlare = static_cast<cLensFlare*>(pRenderable);
    cMaterial* pMaterial = pFlare->GetFlareMaterial(eLensFlareType_MultiIris);
    if (pMaterial == nullptr || pMaterial->GetTexture(eMaterialTexture_Diffuse) == nullptr) continue;
    // The material scalar divides the fog end below, so a larger value shortens the fog ramp for
    // this iris; a material without a type counts as 1.
    const float c = pMaterial->GetType() ? pMaterial->GetType()->GetMaterialScalar(pMaterial) : 1.0f;
    float a = pFlare->GetRenderVisibility();
    if (IsDistanceCullActive()) a *= GetDistanceFadeAlpha(pFlare);
    if (mpCurrentWorld && mpCurrentWorld->GetFogActive()) {
      const float d = (pFlare->GetWorldPosition() - mpCurrentFrustum->GetOrigin()).Length();
      const float s = mpCurrentWorld->GetFogStart();
      const float e = mpCurrentWorld->GetFogEnd();
      const float fAlpha = mpCurrentWorld->GetFogColor().a;
      // With start 10, end 100 and c 2 the ramp is 100 / 2 - 10 = 40 long. A flare at distance 30
      // gets f = 20 / 40 = 0.5; with exponent 1 and fog alpha 0.8, a is scaled by 0.2 * 0.5 + 0.5
      // = 0.6.
      const float fDiv = e / c - s;
      // A fog whose scaled end meets its start has no ramp: the iris is wholly in it.
      float f = fDiv != 0 ? std::clamp((d - s) / fDiv, 0.0f, 1.0f) : 1.0f;
      f = std::pow(f, mpCurrentWorld->GetFogFalloffExp());
      a *= (1 - fAlpha) * f + (1 - f);
    }
    // Written as a negated test so that a NaN is skipped along with zero and negative values.
    if (!(a > 0)) continue;
    SetBlendMode(pMaterial->GetBlendMode());
    SetTexture(0, pMaterial->GetTexture(eMaterialTexture_Diffuse));
    // The vertices are built with this frame's alpha, so this has to come before the buffer is
    // bound and drawn.
    pFlare->BuildMultiIris(mpCurrentFrustum, a);
    SetVertexBuffer(pFlare->GetMultiIrisVertexBuffer());
    DrawCurrent();
  }

  mGlareColor = cColor(0, 0, 0, 1);
  float* pPositions = mpGlareGrid ? mpGlareGrid->GetFloatArray(eVertexBufferElement_Position) : nullptr;
  float* pColors = mpGlareGrid ? mpGlareGrid->GetFloatArray(eVertexBufferElement_Color0) : nullptr;
  const int lCount = mpGlareGrid ? mpGlareGrid->GetVertexNum() : 0;
  // AddGlareToGrid accumulates into the colours, four floats per vertex, so last frame's sum must
  // be wiped first.
  if (pColors) std::fill(pColors, pColors + 4 * lCount, 0.0f);
  const cVector2l& vViewport = GetRenderTargetSize();
  const float r = vViewport.y > 0 ? static_cast<float>(vViewport.x) / static_cast<float>(vViewport.y) : 1.0f;
  for (iRenderable* pRenderable : mpCurrentRenderList->mvLensFlares) {
    auto* pFlare = static_cast<cLensFlare*>(pRenderable);
    const float v = mpCurrentSettings->GetLensFlareFade(pFlare);
    if (!(v > 0) || !pFlare->HasVisibleFlare()) continue;
    float k = 1;
    if (IsDistanceCullActive()) k *= GetDistanceFadeAlpha(pFlare);
    cVector3f vScreen;
    const cColor color = pFlare->CalcGlare(mpCurrentFrustum, vScreen, v) * k;
    if (!(color.r + color.g + color.b > 0)) continue;
    mGlareColor = mGlareColor + color;
    if (pPositions && pColors) AddGlareToGrid(pPositions, pColors, lCount, color, vScreen, r);
  }
  // A sum of at most one 8-bit colour step is not worth a full-screen draw: 0.001 in each channel
  // gives 0.003, below 0.0039.
  if (mpGlareGrid && mGlareColor.r + mGlareColor.g + mGlareColor.b > 1.0f / 255.0f) {
    // Only the colours were changed on the CPU, so only that element is uploaded.
    mpGlareGrid->UpdateData(GetElementBit(eVertexBufferElement_Color0), false);
    SetGpuProgram(mpGlareProgram);
    SetOrthoProjection(cVector2f(1, 1), -100, 100);
    SetModelMatrix(nullptr);
    // The block carries the matrices, so it is updated after the projection and model matrix are
    // set.
    UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, mpGlareProgram);
    SetBlendMode(eMaterialBlendMode_Add);
    SetTexture(0, GetDefaultTexture(kWhiteDefaultTexture));
    SetVertexBuffer(mpGlareGrid);
    DrawCurrent();
    SetFrustumProjection();
  }
  SetDepthTestActive(true);
  SetCullActive(true);
  LogPassEnd();
}

}  // namespace vyke
