/*
 * Keeps render state that outlasts a frame: GPU buffer rings, occlusion data, lens flare fades and
 * a nested settings object for reflections. A main instance creates that nested object itself,
 * passes history resets on to it and hands it selected options through CopyToReflectionSettings.
 * The copy is a snapshot, so it has to be repeated after an option changes.
 */
#include "engine/graphics/RenderSettings.h"

#include <algorithm>

#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/OcclusionCullingData.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/Texture.h"
#include "engine/system/Math.h"

namespace vyke {

// The nesting ends after one level: the reflection instance is built with true and creates neither
// occlusion data nor a further instance, hence the null checks on both pointers elsewhere.
cRenderSettings::cRenderSettings(bool abIsReflection)
    : mbIsReflection(abIsReflection), mbRenderLensFlares(!abIsReflection), mbSSAOActive(!abIsReflection) {
  mpRenderList = std::make_unique<cRenderList>();
  if (!abIsReflection) {
    mpOcclusionCullingData.reset(new cOcclusionCullingData());
    mpReflectionSettings = std::make_unique<cRenderSettings>(true);
  }
  m_mtxPrevView = cMath::MatrixTranslate(cVector3f(-1e10f, -1e10f, -1e10f));
  SetGpuDataRingSize(5);
}

cRenderSettings::~cRenderSettings() { DestroyRings(); }

void cOcclusionCullingDataDeleter::operator()(cOcclusionCullingData* apData) const {
  if (mbOwned) delete apData;
}

// Leaves ring sizes and indices untouched; SetGpuDataRingSize sets them afterwards.
void cRenderSettings::DestroyRings() {
  for (iTexture* pTexture : mvInstanceBuffers) delete pTexture;
  for (iGpuBufferObject* pBuffer : mvSettingsBuffers) delete pBuffer;
  mvInstanceBuffers.clear();
  mvSettingsBuffers.clear();
}

void cRenderSettings::SetGpuDataRingSize(int alCount) {
  if (alCount < 1) alCount = 1;
  // An unchanged size keeps the existing buffers; otherwise they are deleted and the slots start
  // as null.
  if (alCount == mlInstanceBufferRingSize && alCount == mlSettingsBufferRingSize) return;
  DestroyRings();
  mvInstanceBuffers.assign(static_cast<size_t>(alCount), nullptr);
  mvSettingsBuffers.assign(static_cast<size_t>(alCount), nullptr);
  mlInstanceBufferRingSize = alCount;
  mlSettingsBufferRingSize = alCount;
  mlInstanceBufferIndex = 0;
  mlSettingsBufferIndex = 0;
}

void cRenderSettings::ResetHistory(iRenderer* apRenderer) {
  if (mpOcclusionCullingData) mpOcclusionCullingData->Reset(apRenderer);
  if (mpReflectionSettings) mpReflectionSettings->ResetHistory(apRenderer);
  mvLensFlareRecords.clear();
  mpReflectionObject = nullptr;
  mfReflectionWeight = 0;
}

void cRenderSettings::UpdateLensFlareFades(float afFrameTime) {
  // At 1/60 s x is 0.25, so a flare at rest at 0 with target 1 reaches 0.0625 in its first step.
  // The cap limits long frames.
  const float x = std::min(15.0f * afFrameTime, 1.0f);
  for (cLensFlareRecord& record : mvLensFlareRecords) {
    // The flag is used up here, so a flare must be marked again before the next update or it fades
    // towards 0.
    if (!record.mbSeenThisFrame) record.mfTargetVisibility = 0;
    record.mbSeenThisFrame = false;
    const float fDiff = record.mfTargetVisibility - record.mfCurrentVisibility;
    // A velocity pointing away from the target is dropped, so the fade turns at once.
    if (!(fDiff * record.mfVelocity > 0)) record.mfVelocity = 0;
    record.mfVelocity += fDiff * x;
    record.mfCurrentVisibility = std::clamp(record.mfCurrentVisibility + record.mfVelocity * x, 0.0f, 1.0f);
  }
}

float cRenderSettings::GetLensFlareFade(iRenderable* apFlare) const {
  if (!mbUseLensFlareFades) return 0;
  for (const cLensFlareRecord& record : mvLensFlareRecords)
    if (record.mpFlare == apFlare) return record.mfCurrentVisibility;
  return 0;
}

void cRenderSettings::CopyToReflectionSettings() {
  cRenderSettings* pDest = mpReflectionSettings.get();
  if (pDest == nullptr) return;
  pDest->mbLog = mbLog;
  pDest->mClearColor = mClearColor;
  pDest->mlMinimumObjectsBeforeOcclusionTesting = mlMinimumObjectsBeforeOcclusionTesting;
  pDest->mlSampleVisibilityLimit = mlSampleVisibilityLimit;
  pDest->mbUseDelayedOcclusionQueries = mbUseDelayedOcclusionQueries;
  pDest->mbUseOcclusionCulling = mbUseOcclusionCulling;
  pDest->mfShadowMapBias = mfShadowMapBias;
  pDest->mfShadowMapSlopeScaleBias = mfShadowMapSlopeScaleBias;
  pDest->mlOcclusionQueryCount = mlOcclusionQueryCount;
  // Clipping and shadows are forced off for reflections, whatever the main settings say.
  pDest->mbUseClipRect = false;
  pDest->mbRenderShadows = false;
}

}  // namespace vyke
