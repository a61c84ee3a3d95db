#pragma once

// iRenderable: the renderer's view of a drawable object. Scene entities implement it (through
// iRenderableEntity); spatial containers and render lists hold it without owning it.

#include <cstdint>

#include "engine/system/Color.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBoundingVolume;
class cFrustum;
class cMaterial;
class iEntityCallback;
class iRenderable;
class iRenderer;
class iVertexBuffer;

enum eRenderableType {
  eRenderableType_ParticleEmitter,
  eRenderableType_SubMesh,
  eRenderableType_Light,
  eRenderableType_Billboard,
  eRenderableType_Beam,
  eRenderableType_GuiSet,
  eRenderableType_Rope,
  eRenderableType_FogArea,
  eRenderableType_TerrainPatch,
  eRenderableType_ForceField,
  eRenderableType_DetailMesh = 12,
  eRenderableType_LastEnum = 13
};

// Set by the container that holds a renderable, to hear of visibility changes.
class iRenderableCallback {
 public:
  virtual ~iRenderableCallback() = default;
  virtual void OnVisibleChange(iRenderable* apObject) = 0;
};

class iRenderable {
 public:
  iRenderable() = default;
  virtual ~iRenderable() = default;
  iRenderable(const iRenderable&) = delete;
  iRenderable& operator=(const iRenderable&) = delete;

  virtual const tString& GetRenderName() const = 0;
  virtual cMaterial* GetMaterial() = 0;
  virtual iVertexBuffer* GetVertexBuffer() = 0;
  virtual int GetIndexStart() { return 0; }
  virtual int GetIndexCount() { return -1; }
  // False when the render bounding volume lies outside the frustum.
  virtual bool CollidesWithFrustum(cFrustum* apFrustum);
  virtual cBoundingVolume* GetRenderBV() = 0;
  virtual cMatrixf* GetModelMatrix(cFrustum* apFrustum) = 0;
  virtual cVector3f GetWorldCenterPosition() = 0;
  virtual eRenderableType GetRenderType() = 0;
  // Once per frame before drawing.
  virtual void UpdateGraphicsForFrame(float afFrameTime) { (void)afFrameTime; }
  // Once per viewport before drawing; false leaves the object out of that viewport.
  virtual bool UpdateGraphicsForViewport(cFrustum* apFrustum, float afFrameTime) {
    (void)apFrustum;
    (void)afFrameTime;
    return true;
  }
  virtual bool UsesOcclusionQuery() { return false; }
  virtual void AssignOcclusionQuery(iRenderer* apRenderer) { (void)apRenderer; }
  virtual bool RetrieveOcclusionQuery(iRenderer* apRenderer) {
    (void)apRenderer;
    return true;
  }
  virtual bool IsStatic() const { return false; }
  virtual bool IsOccluder() { return false; }
  virtual bool IsExcludedFromRenderLists() { return false; }
  virtual bool IsVisible() { return mbIsVisible; }
  virtual void SetRenderableBool(bool abX) { (void)abX; }
  virtual bool GetRenderableBool() { return false; }
  virtual void OnSetVisible(bool abX) { (void)abX; }
  virtual void SetIlluminationColor(const cColor& aX) { mIlluminationColor = aX; }
  virtual cColor GetRenderColor() { return cColor(1, 1); }
  // Recomputes the world transform for drawing without telling listeners.
  virtual void UpdateTransformForRender() {}
  virtual int GetMatrixUpdateCount() = 0;
  virtual void AddCallback(iEntityCallback* apCallback) = 0;
  virtual void RemoveCallback(iEntityCallback* apCallback) = 0;
  virtual bool IsSkinnedAndAnimated() { return false; }
  // Skinning dual quaternions, two per bone (rotation, then dual part); null when not skinned.
  virtual const cQuaternion* GetBoneTransformData() { return nullptr; }
  // Bones in GetBoneTransformData.
  virtual int GetBoneTransformCount() { return 0; }

  void SetVisible(bool abX) {
    mbIsVisible = abX;
    OnSetVisible(abX);
    if (mpRenderCallback) mpRenderCallback->OnVisibleChange(this);
  }
  void SetCulledByDistance(bool abX) {
    mbIsCulledByDistance = abX;
    mfDistanceFade = 1.0f;
  }
  bool IsCulledByDistance() const { return mbIsCulledByDistance; }
  void SetCulledByFog(bool abX) { mbIsCulledByFog = abX; }
  bool IsCulledByFog() const { return mbIsCulledByFog; }
  void SetRenderCallback(iRenderableCallback* apCallback) { mpRenderCallback = apCallback; }
  int GetRenderFlags() const { return mlRenderFlags; }
  void SetRenderFlags(int alX) { mlRenderFlags = alX; }
  const cColor& GetIlluminationColor() const { return mIlluminationColor; }
  float GetCoverageAmount() const { return mfCoverageAmount; }
  void SetCoverageAmount(float afX) { mfCoverageAmount = afX; }
  float GetLiquidAmount() const { return mfLiquidAmount; }
  void SetLiquidAmount(float afX) { mfLiquidAmount = afX; }
  int GetLastRenderedFrame() const { return mlLastRenderedFrame; }
  void SetLastRenderedFrame(int alX) { mlLastRenderedFrame = alX; }

 protected:
  int32_t mlRenderFlags = 0;
  bool mbIsVisible = true;
  cColor mIlluminationColor = cColor(1, 1);
  cColor mColorMul = cColor(1, 1);
  float mfCoverageAmount = 0;
  float mfLiquidAmount = 0;
  bool mbIsCulledByDistance = true;
  bool mbIsCulledByFog = true;
  float mfDistanceFade = 1.0f;
  int mlLastRenderedFrame = -1;
  iRenderableCallback* mpRenderCallback = nullptr;
};

}  // namespace vyke
