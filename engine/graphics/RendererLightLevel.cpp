// How much light the frame's lights throw on a volume, for objects that light themselves
// during the frame (the environment particles).

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/graphics/RenderList.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Estimates the light reaching a volume as one luminance number. The sun is taken in full, point
// and spot lights that touch the volume are added with their falloff, and box lights are gathered
// first and then blended in a fixed order into a weighted average. Colours are squared before
// their luminance is taken, and distances are shortened by half the volume's radius so that large
// volumes catch light sooner.
float Luminance(float afR, float afG, float afB) { return 0.2126f * afR + 0.7153f * afG + 0.0721f * afB; }

// The luminance of the colour made linear (power 2) and scaled.
float LinearLuminance(const cColor& aColor, float afFactor) {
  return Luminance(aColor.r * aColor.r, aColor.g * aColor.g, aColor.b * aColor.b) * afFactor;
}

float SmoothStep(float afEdge0, float afEdge1, float afX) {
  const float t = std::clamp((afX - afEdge0) / (afEdge1 - afEdge0), 0.0f, 1.0f);
  return 3 * t * t - 2 * t * t * t;
}

// The vector from the volume's centre to the light, shortened by half the volume's radius.
cVector3f ToLight(const cVector3f& avLightPos, const cVector3f& avCentre, float afRadius, float& afDist) {
  cVector3f v = avLightPos - avCentre;
  const float fLength = v.Length();
  afDist = std::max(fLength - 0.5f * afRadius, 0.001f);
  if (fLength > 0) v = v * (afDist / fLength);
  return v;
}

}  // namespace

// Without a render list only the sun counts; without a volume the result is 0.
float iRenderer::GetLightLevel(cBoundingVolume* apBV) {
  if (apBV == nullptr) return 0;
  const cVector3f vCentre = apBV->GetWorldCenter();
  const float fRadius = apBV->GetRadius();
  const cVector3f vSize = apBV->GetSize();

  float fLight = 0;
  if (mpCurrentWorld && mpCurrentWorld->GetDirectionalLightActive()) {
    if (cLightDirectional* pSun = mpCurrentWorld->GetDirectionalLight())
      fLight = LinearLuminance(pSun->GetDiffuseColor(), pSun->GetBrightness());
  }
  if (mpCurrentRenderList == nullptr) return fLight;

  std::vector<cLightBox*> vBoxes;
  for (iRenderable* pRenderable : mpCurrentRenderList->mvLights) {
    if (!pRenderable->CollidesWithBV(apBV)) continue;
    auto* pLight = static_cast<iLight*>(pRenderable);
    if (pLight->GetLightType() == eLightType_Box) {
      vBoxes.push_back(static_cast<cLightBox*>(pLight));
      continue;
    }
    if (pLight->GetLightType() != eLightType_Point && pLight->GetLightType() != eLightType_Spot) continue;
    float fDist = 0;
    const cVector3f v = ToLight(pLight->GetWorldPosition(), vCentre, fRadius, fDist);
    // With a light radius of 10, a centre distance of 5 and a volume radius of 2, the shortened
    // distance is 4 and the falloff (1 - 0.4) * 0.5 = 0.3. A radius of 0 gives nothing.
    float a = pLight->GetRadius() > 0 ? std::max(1.0f - fDist / pLight->GetRadius(), 0.0f) * 0.5f : 0.0f;
    if (a <= 0) continue;
    if (pLight->GetFalloffPow() != 1.0f) a = std::pow(a, pLight->GetFalloffPow());
    if (pLight->GetLightType() == eLightType_Spot) {
      auto* pSpot = static_cast<cLightSpot*>(pLight);
      if (pSpot->GetLightMode() == 2) continue;
      const cMatrixf mtxInv = cMath::MatrixInverse(pSpot->GetWorldMatrix());
      const cVector3f vZ(mtxInv.m[2][0], mtxInv.m[2][1], mtxInv.m[2][2]);
      const float c = cMath::Vector3Dot(v, vZ) / fDist;
      const float fCone = 1.0f - std::cos(pSpot->GetFOV() * 0.5f);
      // t is 0 on the spot's axis and 1 at the edge of its cone, where the light ends; at 0.25
      // half of it is left.
      const float t = fCone > 0 ? std::min(std::max(1.0f - c, 0.0f) / fCone, 1.0f) : 1.0f;
      float s = 1.0f - std::sqrt(t);
      if (pSpot->GetSpotFalloffPow() != 1.0f) s = std::pow(s, pSpot->GetSpotFalloffPow());
      a *= s;
    }
    fLight += LinearLuminance(pLight->GetDiffuseColor(), pLight->GetBrightness() * a);
  }

  // Replacing boxes come first, as they scale down what was summed before them; the others follow
  // by descending blend value. The address settles ties, so the order does not depend on the
  // list's.
  std::stable_sort(vBoxes.begin(), vBoxes.end(), [](cLightBox* a, cLightBox* b) {
    auto key = [](cLightBox* l) {
      return l->GetBlendFunc() == eLightBoxBlendFunc_Replace ? -eLightBoxBlendFunc_LastEnum : -l->GetBlendFunc();
    };
    if (key(a) != key(b)) return key(a) < key(b);
    return std::less<cLightBox*>()(a, b);
  });
  float fSum = 0;
  // A tiny starting weight keeps the final division defined when no box contributes.
  float fWeight = 1.0f / 65535.0f;
  for (cLightBox* pBox : vBoxes) {
    float fDist = 0;
    const cVector3f v = ToLight(pBox->GetWorldPosition(), vCentre, fRadius, fDist);
    const cVector3f& vBoxSize = pBox->GetSize();
    // A box 4 wide and a volume 2 wide reach 2 + 0.5 = 2.5, so a distance of 1.25 gives 0.5; from
    // 1 on the volume is outside.
    const float q[3] = {std::abs(v.x) / (0.5f * vBoxSize.x + 0.25f * vSize.x),
                        std::abs(v.y) / (0.5f * vBoxSize.y + 0.25f * vSize.y),
                        std::abs(v.z) / (0.5f * vBoxSize.z + 0.25f * vSize.z)};
    const float w[3] = {std::max(1 - q[0], 0.0f), std::max(1 - q[1], 0.0f), std::max(1 - q[2], 0.0f)};
    const float m = std::min({w[0], w[1], w[2]});
    // Any axis at its border makes this 0 without dividing by zero.
    const float h = m > 0 ? std::sqrt(1.0f / (1.0f / w[0] + 1.0f / w[1] + 1.0f / w[2])) : 0.0f;
    const float g = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    const float fBevel = pBox->GetBevel();
    const float fH = SmoothStep(0, 1, h);
    // The edges are reversed, so the value falls from 1 at the centre to 0 at the limit. That
    // limit is the root of 3 with no bevel, which reaches the corners, and 1 with full bevel,
    // which makes a sphere.
    const float fG = SmoothStep(std::sqrt(3 * (1 - fBevel) + fBevel), 0, g);
    const float f = SmoothStep(0, 0.125f, m) * fH * fH * fG * fG;
    // The small addition keeps the exponent above 0, so a falloff of 0 still gives 0 outside the
    // box instead of 1.
    const float E = std::pow(f, pBox->GetFalloffPow() + 0.00001f) * pBox->GetWeight();
    if (E <= 0) continue;
    const cColor& d = pBox->GetDiffuseColor();
    float vK[3] = {d.r * d.r * pBox->GetBrightness(), d.g * d.g * pBox->GetBrightness(),
                   d.b * d.b * pBox->GetBrightness()};
    if (pBox->GetIrradianceSetNum() > 0) {
      const cVector3f& vFirst = pBox->GetIrradiance()[0];
      vK[0] *= vFirst.x;
      vK[1] *= vFirst.y;
      vK[2] *= vFirst.z;
    }
    const float l = Luminance(vK[0], vK[1], vK[2]);
    switch (pBox->GetBlendFunc()) {
      case eLightBoxBlendFunc_Replace:
        // At E = 1 everything before is dropped, leaving l with weight 1. Adding scales by the
        // weight so far, so that the final division leaves l * E.
        fSum = (1 - E) * fSum + E * (l * E * E);
        fWeight = (1 - E) * fWeight + E * E;
        break;
      case eLightBoxBlendFunc_Add: fSum += l * fWeight * E; break;
      default:
        fSum += l * E * f;
        fWeight += f * pBox->GetWeight();
        break;
    }
  }
  return fSum / fWeight + fLight;
}

}  // namespace vyke
