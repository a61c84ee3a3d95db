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
class iRenderableContainerNode;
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

enum eRenderableFlag {
  eRenderableFlag_ShadowCaster = 1,
  eRenderableFlag_VisibleInReflection = 2,
  eRenderableFlag_VisibleInNonReflection = 4,
  eRenderableFlag_ContainerDebug = 8,
};

// Told by a renderable when its visibility or render flags change; the container that filed the
// object last sets it, so that it can mark the nodes whose aggregated flags are now stale.
class iRenderableCallback {
 public:
  virtual ~iRenderableCallback() = default;
  virtual void OnVisibleChange(iRenderable* apObject) = 0;
  virtual void OnRenderFlagsChange(iRenderable* apObject) = 0;
};

class iRenderable {
 public:
  iRenderable();
  virtual ~iRenderable() = default;
  iRenderable(const iRenderable&) = delete;
  iRenderable& operator=(const iRenderable&) = delete;

  virtual const tString& GetRenderName() const = 0;
  virtual cMaterial* GetMaterial() = 0;
  virtual iVertexBuffer* GetVertexBuffer() = 0;
  virtual int GetIndexStart() { return 0; }
  virtual int GetIndexCount() { return -1; }
  // True when the world box of the render volume overlaps the given one.
  virtual bool CollidesWithBV(cBoundingVolume* apBV);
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
  // Sets (or clears) the bits of the mask, then tells the container.
  virtual void SetRenderFlagBit(int alFlagBit, bool abSet);
  virtual bool IsStatic() const { return false; }
  virtual bool IsOccluder() { return false; }
  virtual bool IsExcludedFromRenderLists() { return false; }
  virtual bool GetCulledByDistance() { return mbCulledByDistance; }
  virtual bool GetCulledByFog() { return mbCulledByFog; }
  virtual bool IsVisible() { return mbIsVisible; }
  virtual void SetBeyondFogFlag(bool abX) { (void)abX; }
  virtual bool GetBeyondFogFlag() { return false; }
  virtual void OnSetVisible(bool abX) { (void)abX; }
  virtual void SetIlluminationColor(const cColor& aX) { mIlluminationColor = aX; }
  virtual cColor GetRenderColor() { return cColor(1, 1); }
  // Recomputes the world transform for drawing without telling listeners.
  virtual void UpdateTransformForRender() {}
  // The renderers draw every object with the same geometry whatever these say.
  virtual int GetDetailLevelCount() { return 1; }
  virtual float GetDetailLevelDistance(int alLevel) {
    (void)alLevel;
    return 0;
  }
  virtual int GetMatrixUpdateCount() = 0;
  virtual void AddCallback(iEntityCallback* apCallback) { (void)apCallback; }
  virtual void RemoveCallback(iEntityCallback* apCallback) { (void)apCallback; }
  virtual bool IsSkinnedAndAnimated() { return false; }
  // Skinning dual quaternions, two per bone (rotation, then dual part); null when not skinned.
  virtual const cQuaternion* GetBoneTransformData() { return nullptr; }
  // Bones in GetBoneTransformData; -1 for an object that is not skinned.
  virtual int GetBoneTransformCount() { return -1; }
  // One block shared by every renderable that has no data of its own for the renderer.
  virtual void* GetRenderUserData();

  void SetVisible(bool abVisible);
  // The stored flag, whatever IsVisible is overridden to answer.
  bool GetVisibleVar() const { return mbIsVisible; }
  bool GetRenderFlagBit(int alFlagBit) const { return (mlRenderFlags & alFlagBit) != 0; }
  int GetRenderFlags() const { return mlRenderFlags; }
  void SetRenderFlags(int alX) { mlRenderFlags = alX; }
  void SetCulledByDistance(bool abX) {
    mbCulledByDistance = abX;
    mfDistanceFade = 1.0f;
  }
  void SetCulledByFog(bool abX) { mbCulledByFog = abX; }
  const cColor& GetIlluminationColor() const { return mIlluminationColor; }
  // The diffuse colour multiplier the material types put in the instance data.
  const cColor& GetColorMul() const { return mColorMul; }
  void SetCoverageAmount(float afX);
  float GetCoverageAmount() const { return mfCoverageAmount; }
  // Negative amounts mean automatic; a fixed amount is never below 0.
  void UseAutomaticLiquidAmount(float afTime = 0);
  void SetLiquidAmount(float afX) { mfLiquidAmount = afX < 0 ? 0 : afX; }
  float GetLiquidAmount() const { return mfLiquidAmount; }
  int GetRenderFrameCount() const { return mlRenderFrameCount; }
  void SetRenderFrameCount(int alCount) { mlRenderFrameCount = alCount; }
  // Older names, kept for the callers that use them.
  bool IsCulledByDistance() const { return mbCulledByDistance; }
  bool IsCulledByFog() const { return mbCulledByFog; }
  int GetLastRenderedFrame() const { return mlRenderFrameCount; }
  void SetLastRenderedFrame(int alX) { mlRenderFrameCount = alX; }
  void SetRenderCallback(iRenderableCallback* apCallback) { mpContainerCallback = apCallback; }
  // The application's object this renderable stands for (the editor's scene object); the engine
  // never reads it.
  void SetUserObject(void* apObject) { mpUserObject = apObject; }
  void* GetUserObject() const { return mpUserObject; }

  // Bookkeeping of the containers, walks and render lists that hold the object.
  iRenderableCallback* mpContainerCallback = nullptr;
  iRenderableContainerNode* mpContainerNode = nullptr;
  // The slot of the object's link in the tree container that holds it, -1 outside one.
  int32_t mlContainerSlot = -1;
  int32_t mlRenderFrameCount = -1;
  int32_t mlCullPassCount = -1;
  cMatrixf* mpModelMatrix = nullptr;
  float mfDistanceFade = 1.0f;
  int8_t mlDecalOrder = 0;

 protected:
  int32_t mlRenderFlags = eRenderableFlag_VisibleInReflection | eRenderableFlag_VisibleInNonReflection;
  bool mbIsVisible = true;
  bool mbCulledByDistance = true;
  bool mbCulledByFog = true;
  cColor mIlluminationColor = cColor(1, 1);
  cColor mColorMul = cColor(1, 1);
  float mfCoverageAmount = 1;
  float mfLiquidAmount;
  void* mpUserObject = nullptr;
};

}  // namespace vyke
