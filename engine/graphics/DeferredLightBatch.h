#pragma once

// cDeferredLightBatch: one instanced light draw of the deferred light pass: the lights of a run
// that share program, volume mesh, gobo and blend mode, with where their instance rows and the
// batch's constant block lie. Pooled by the deferred renderer and refilled every frame.

#include <cstdint>

#include "engine/graphics/MaterialEnums.h"

namespace vyke {

class cShadowMapJob;
class iGpuBufferObject;
class iGpuProgram;
class iTexture;
class iVertexBuffer;

class cDeferredLightBatch {
 public:
  static constexpr uint32_t kUniformBlockSize = 480;
  static constexpr uint32_t kDirectionalBlockSize = 896;

  iGpuBufferObject* mpUniformBuffer = nullptr;
  uint32_t mlUniformOffset = 0;
  uint32_t mlUniformSize = kUniformBlockSize;
  iGpuProgram* mpProgram = nullptr;
  iVertexBuffer* mpVertexBuffer = nullptr;
  int32_t mlIndexStart = 0;
  int32_t mlIndexCount = 0;
  eMaterialBlendMode mBlendMode = eMaterialBlendMode_Add;
  uint32_t mlFirstInstanceRow = 0;
  uint32_t mlRowsPerLight = 0;
  int32_t mlLightCount = 0;
  iTexture* mpGoboTexture = nullptr;
  int32_t mlGoboFrame = 0;
  cShadowMapJob* mpShadowJob = nullptr;
};

}  // namespace vyke
