#pragma once

// cShadowMapJob: one shadow-map render of a frame, of a spot light's pooled map or of one slice of
// the directional light's map, with the collection of its casters. Spot-light jobs are pooled by
// the deferred renderer and handed back when their light batch is recycled; the four slice jobs
// live as long as the renderer. Filled on the main thread; while its cull jobs run on workers the
// main thread leaves the caster fields alone.

#include <vector>

namespace vyke {

class cCullContainerJob;
class cFrustum;
class iFrameBuffer;
class iLight;
class iRenderable;
class iTexture;
struct cShadowMapRecord;

class cShadowMapJob {
 public:
  // Back to the state a job has when taken from the pool.
  void Reset() {
    mpDepthTexture = nullptr;
    mpFrameBuffer = nullptr;
    mpShadowMap = nullptr;
    mlstCullJobs.clear();
    mvCasters.clear();
    mbUseCullJobs = false;
  }

  iTexture* mpDepthTexture = nullptr;
  iFrameBuffer* mpFrameBuffer = nullptr;
  cShadowMapRecord* mpShadowMap = nullptr;
  iLight* mpLight = nullptr;
  bool mbClear = true;
  bool mbRender = false;
  int mlPriority = -1;
  int mlSizeIndex = 0;
  bool mbCastTerrainShadow = false;
  cFrustum* mpFrustum = nullptr;
  // x, y, width, height in the frame buffer; null for the whole buffer.
  const int* mpViewport = nullptr;
  float mfBiasMul = 1;
  float mfSlopeScaleBiasMul = 1;
  int mlCasterContainer = -1;
  int mlTerrainShadowIndex = -1;
  int mlCasterCount = 0;
  bool mbUseCullJobs = false;
  // Emptied, not freed, when the job goes back to the pool.
  std::vector<cCullContainerJob*> mlstCullJobs;
  std::vector<iRenderable*> mvCasters;
};

}  // namespace vyke
