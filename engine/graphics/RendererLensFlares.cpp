// The per-view visibility of lens flares handed to their parts each frame, and the glare that
// summed flares throw over the screen.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/LensFlare.h"

namespace vyke {

// Moves lens flare visibility between the frame's render list, the settings and the flares. One
// method hands each flare the fade held by the current settings and recolours its active parts,
// and another reads the flares' occlusion queries into the settings' records. The glare helper
// stands apart and adds one light's glow to a grid of vertex colours.
void iRenderer::UpdateLensFlareVisibility() {
  if (mpCurrentRenderList == nullptr || mpCurrentSettings == nullptr) return;
  for (iRenderable* pRenderable : mpCurrentRenderList->mvLensFlares) {
    auto* pFlare = static_cast<cLensFlare*>(pRenderable);
    pFlare->SetRenderVisibility(mpCurrentSettings->GetLensFlareFade(pFlare));
    for (eLensFlareType type : {eLensFlareType_AnamorphicFlare, eLensFlareType_Halo}) {
      if (!pFlare->IsFlareActive(type)) continue;
      if (cLensFlareType* pPart = pFlare->GetFlareTypeRenderable(type)) pPart->UpdateColor(mpCurrentFrustum);
    }
  }
}

void iRenderer::UpdateLensFlareRecords() {
  if (mpCurrentRenderList == nullptr || mpCurrentSettings == nullptr) return;
  std::vector<cLensFlareRecord>& vRecords = mpCurrentSettings->mvLensFlareRecords;
  for (iRenderable* pRenderable : mpCurrentRenderList->mvLensFlares) {
    auto* pFlare = static_cast<cLensFlare*>(pRenderable);
    pFlare->RetrieveOcclusionQuery(this);
    const float v = pFlare->GetQueryVisibility();
    // Records are matched by the flare's address, so a flare keeps one record per settings, and a
    // new one starts at the visibility just read.
    auto it = std::find_if(vRecords.begin(), vRecords.end(),
                           [pFlare](const cLensFlareRecord& aRecord) { return aRecord.mpFlare == pFlare; });
    if (it != vRecords.end()) {
      it->mfTargetVisibility = v;
      it->mbSeenThisFrame = true;
    } else {
      vRecords.push_back({pFlare, v, v, 0, true});
    }
  }
}

void iRenderer::AddGlareToGrid(const float* apPositions, float* apColors, int alCount, const cColor& aColor,
                               const cVector3f& avScreenPos, float afAspect) {
  for (int i = 0; i < alCount; ++i) {
    const float* pPos = apPositions + 4 * i;
    const cVector3f d((pPos[0] - avScreenPos.x) * afAspect, (1 - pPos[1]) - avScreenPos.y, pPos[2] - avScreenPos.z);
    const float fSqr = d.x * d.x + d.y * d.y + d.z * d.z;
    // The weight falls with the fourth power of distance: about 1.41 at the centre, and 1.41 / 9,
    // or 0.16, at a squared distance of 0.25. It is added to the colours, so several flares sum up
    // and the caller must clear the grid first.
    const float w = std::numbers::sqrt2_v<float> / (128 * fSqr * fSqr + 1);
    float* pColor = apColors + 4 * i;
    pColor[0] += aColor.r * w;
    pColor[1] += aColor.g * w;
    pColor[2] += aColor.b * w;
    pColor[3] += aColor.a * w;
  }
}

}  // namespace vyke
