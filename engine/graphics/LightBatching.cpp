#include "engine/graphics/LightBatching.h"

#include <algorithm>
#include <functional>

#include "engine/scene/Light.h"
#include "engine/scene/LightBox.h"

namespace vyke {

namespace {

// Identities order pointers of any kind in one fixed order.
template <class T>
bool IdLess(const T* apA, const T* apB) {
  return std::less<const T*>()(apA, apB);
}

bool UsesHarmonics(iLight* apLight) { return static_cast<cLightBox*>(apLight)->GetUseSphericalHarmonics(); }
int BlendRank(iLight* apLight) {
  return cLightBatching::GetBoxBlendRank(static_cast<cLightBox*>(apLight)->GetBlendFunc());
}

bool BoxLess(iLight* apA, iLight* apB) {
  const int lRankA = BlendRank(apA);
  const int lRankB = BlendRank(apB);
  if (lRankA != lRankB) return lRankA < lRankB;
  const bool bShA = UsesHarmonics(apA);
  const bool bShB = UsesHarmonics(apB);
  if (bShA != bShB) return !bShA;
  if (lRankA == 0) return IdLess(apA, apB);
  return false;
}

bool NormalLess(iLight* apA, iLight* apB) {
  const bool bMaskA = apA->GetMask() != nullptr;
  const bool bMaskB = apB->GetMask() != nullptr;
  if (bMaskA != bMaskB) return !bMaskA;
  iTexture* pGoboA = apA->GetGoboTexture();
  iTexture* pGoboB = apB->GetGoboTexture();
  if (pGoboA != pGoboB) return IdLess(pGoboA, pGoboB);
  if (pGoboA && apA->GetGoboNextFrame() != apB->GetGoboNextFrame())
    return apA->GetGoboNextFrame() < apB->GetGoboNextFrame();
  if (apA->GetLightType() != apB->GetLightType()) return apA->GetLightType() < apB->GetLightType();
  const bool bSpecA = apA->GetDiffuseColor().a > 0;
  const bool bSpecB = apB->GetDiffuseColor().a > 0;
  if (bSpecA != bSpecB) return !bSpecA;
  if (pGoboA && apA->GetLightMode() != apB->GetLightMode()) return apA->GetLightMode() < apB->GetLightMode();
  return false;
}

bool ShadowedLess(iLight* apA, iLight* apB) {
  // The size choice caches each light's rounded camera distance in its liquid amount.
  if (apA->GetLiquidAmount() != apB->GetLiquidAmount()) return apA->GetLiquidAmount() < apB->GetLiquidAmount();
  if (apA->GetShadowMapResolution() != apB->GetShadowMapResolution())
    return apA->GetShadowMapResolution() > apB->GetShadowMapResolution();
  if (apA->GetGoboTexture() != apB->GetGoboTexture()) return IdLess(apA->GetGoboTexture(), apB->GetGoboTexture());
  return IdLess(apA, apB);
}

}  // namespace

int cLightBatching::GetBoxBlendRank(int alBlendFunc) {
  switch (alBlendFunc) {
    case eLightBoxBlendFunc_Replace: return 0;
    case eLightBoxBlendFunc_Blend: return 1;
    case eLightBoxBlendFunc_Add: return 2;
    default: return alBlendFunc;
  }
}

bool cLightBatching::Less(eDeferredLightGroup aGroup, iLight* apA, iLight* apB) {
  switch (aGroup) {
    case eDeferredLightGroup_Box: return BoxLess(apA, apB);
    case eDeferredLightGroup_Normal: return NormalLess(apA, apB);
    case eDeferredLightGroup_Shadowed: return ShadowedLess(apA, apB);
    default: return false;
  }
}

bool cLightBatching::Breaks(eDeferredLightGroup aGroup, iLight* apPrev, iLight* apNext) {
  if (aGroup == eDeferredLightGroup_Box) {
    const int lRankPrev = BlendRank(apPrev);
    const int lRankNext = BlendRank(apNext);
    if (lRankNext > lRankPrev) return true;
    return lRankNext == lRankPrev && UsesHarmonics(apNext) && !UsesHarmonics(apPrev);
  }
  return Less(aGroup, apPrev, apNext) || Less(aGroup, apNext, apPrev);
}

void cLightBatching::Sort(eDeferredLightGroup aGroup, tLightVec& avLights, tLightVec& avScratch) {
  const size_t lCount = avLights.size();
  if (lCount < 2) return;
  avScratch.resize(lCount);
  auto less = [aGroup](iLight* apA, iLight* apB) { return Less(aGroup, apA, apB); };
  // Bottom-up: merge neighbouring sorted runs of doubling width; std::merge takes from the left
  // run on ties, which keeps the sort stable.
  tLightVec* pSrc = &avLights;
  tLightVec* pDst = &avScratch;
  for (size_t lWidth = 1; lWidth < lCount; lWidth *= 2) {
    for (size_t lStart = 0; lStart < lCount; lStart += 2 * lWidth) {
      const size_t lMid = std::min(lStart + lWidth, lCount);
      const size_t lEnd = std::min(lStart + 2 * lWidth, lCount);
      std::merge(pSrc->begin() + lStart, pSrc->begin() + lMid, pSrc->begin() + lMid, pSrc->begin() + lEnd,
                 pDst->begin() + lStart, less);
    }
    std::swap(pSrc, pDst);
  }
  if (pSrc != &avLights) std::copy(pSrc->begin(), pSrc->end(), avLights.begin());
}

void cLightBatching::SplitRuns(eDeferredLightGroup aGroup, const tLightVec& avLights, tRunVec& avRuns) {
  avRuns.clear();
  const int lCount = static_cast<int>(avLights.size());
  int lFirst = 0;
  for (int j = 1; j < lCount; ++j) {
    if (Breaks(aGroup, avLights[j - 1], avLights[j])) {
      avRuns.emplace_back(lFirst, j);
      lFirst = j;
    }
  }
  if (lCount > 0) avRuns.emplace_back(lFirst, lCount);
}

}  // namespace vyke
