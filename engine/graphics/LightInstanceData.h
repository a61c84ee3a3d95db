#pragma once

// cLightInstanceData: what the deferred light pass hands its light programs: the variant flags
// of a light, the size and contents of its per-light record (16-byte rows of the frame's instance
// array), the light-volume matrix, the directional light's constant block and the debug
// complexity value. Plain functions of a light and the frame's values, so the layouts can be
// checked without a device. Main thread.

#include <cstdint>

#include "engine/system/MathTypes.h"
#include "engine/system/Matrix.h"

namespace vyke {

class cColor;
class cLightDirectional;
class cShadowMapJob;
class iLight;

// Bits of the "Lights" program set, in the order of its flag table.
enum eDeferredLightFlag : uint32_t {
  eDeferredLightFlag_UseBatching = 1u << 0,
  eDeferredLightFlag_UseSpecular = 1u << 1,
  eDeferredLightFlag_LightType_Spot = 1u << 2,
  eDeferredLightFlag_UseGobo = 1u << 3,
  eDeferredLightFlag_UseShadowMap = 1u << 4,
  eDeferredLightFlag_LightType_Directional = 1u << 5,
  eDeferredLightFlag_UseTranslucency = 1u << 6,
  eDeferredLightFlag_UseUnderwaterFog = 1u << 7,
  eDeferredLightFlag_DebugComplexity = 1u << 8,
  eDeferredLightFlag_UseShadowFade = 1u << 9,
  eDeferredLightFlag_GoboType_Diffuse = 1u << 10,
  eDeferredLightFlag_GoboType_Specular = 1u << 11,
  eDeferredLightFlag_BoxMask = 1u << 12,
  eDeferredLightFlag_LightType_Point = 1u << 13,
  eDeferredLightFlag_Gobo_Derivate = 1u << 14,
};

// What the frame decides about the program of a light.
struct cLightProgramContext {
  bool mbRenderWorldReflection = true;
  // The world's fog is active and underwater, and the renderer draws underwater fog.
  bool mbUnderwaterFog = false;
  bool mbDebugComplexity = false;
};

// What the frame decides about one light's record.
struct cLightRecordContext {
  cVector3f mvCameraPos = cVector3f(0, 0, 0);
  // Distance fade of the light (1 without distance culling).
  float mfFade = 1;
  bool mbTranspose = true;
  bool mbComplexityView = false;
  // The batch's shadow job, if any; its depth texture decides whether the shadow row is written.
  const cShadowMapJob* mpShadowJob = nullptr;
  // The directional light's slice job 0 is rendered this frame.
  bool mbDirectionalShadowRendered = false;
};

class cLightInstanceData {
 public:
  static constexpr float kVolumeScale = 1.12f;
  static constexpr int kMaxRows = 20;
  // Byte offsets in the light-pass constant block and the directional block.
  static constexpr int kBlockFirstRowOffset = 464;
  static constexpr int kBlockRowsPerLightOffset = 468;
  static constexpr int kDirGoboMatrixOffset = 480;
  static constexpr int kDirSliceMatrixOffset = 544;
  static constexpr int kDirSplitsNearOffset = 800;
  static constexpr int kDirSplitsFarOffset = 816;
  static constexpr int kDirSplitOffsetMulOffset = 832;
  static constexpr int kDirLightDirOffset = 848;
  static constexpr int kDirAmbientSkyOffset = 864;
  static constexpr int kDirAmbientGroundOffset = 880;

  // Variant flags of a point, spot or directional light (box lights use fixed programs).
  static uint32_t GetProgramFlags(iLight* apLight, bool abShadowed, uint32_t alBaseFlags,
                                  const cLightProgramContext& aContext);
  // Rows of the light's record.
  static int GetRowCount(iLight* apLight, bool abHasShadowJob, bool abDirectionalShadowRendered,
                         bool abComplexityView);
  // The light volume's model matrix; false (nothing written) for a directional light.
  static bool CalcLightVolumeMatrix(cMatrixf& a_mtxOut, iLight* apLight, float afScale);
  // Writes alRows rows at apDest; rows the light leaves unused are zero.
  static void WriteRecord(float* apDest, int alRows, iLight* apLight, const cLightRecordContext& aContext,
                          float afComplexity);
  // Distance from the camera to the light's bounding sphere (radius x sqrt(0.5)), at least 0.
  static float GetCameraDistance(iLight* apLight, const cVector3f& avCameraPos);
  // The debug cost of a light, 0.4/128 per unit.
  static float GetLightComplexity(iLight* apLight, const cShadowMapJob* apShadowJob);
  // Fields 480-543 and 848-891 of the directional block; a_mtxView and a_mtxInvView are the
  // camera's view matrix and its inverse.
  static void WriteDirectionalBlock(unsigned char* apBlock, cLightDirectional* apLight, const cMatrixf& a_mtxView,
                                    const cMatrixf& a_mtxInvView);
  static void WriteInt(unsigned char* apBlock, int alOffset, int32_t alValue);
  static void WriteFloats(unsigned char* apBlock, int alOffset, const float* apValues, int alCount);
  static void WriteMatrix(unsigned char* apBlock, int alOffset, const cMatrixf& a_mtx, bool abTranspose);
};

}  // namespace vyke
