#pragma once

// cBillboard: a textured quad placed in a world, turned toward the viewer (point), about one axis
// (axis) or kept as placed and drawn from both sides (fixed axis), with optional fades by distance
// and an opacity driven by occlusion queries (halo). Owned by its world; drawn by its group when
// it has one.

#include <list>

#include "engine/scene/RenderableEntity.h"

namespace vyke {

class cBillboard;
class cBillboardGroup;
class cGraphics;
class cMaterialManager;
class cResources;
class iLowLevelGraphics;

using tBillboardList = std::list<cBillboard*>;

enum eBillboardType : int {
  eBillboardType_Point,
  eBillboardType_Axis,
  eBillboardType_FixedAxis,
  eBillboardType_LastEnum
};

class cBillboard : public iRenderableEntity {
 public:
  cBillboard(const tString& asName, const cVector2f& avSize, eBillboardType aType, cResources* apResources,
             cGraphics* apGraphics);
  ~cBillboard() override;

  // ---- Renderable ----
  cMaterial* GetMaterial() override { return mpMaterial; }
  iVertexBuffer* GetVertexBuffer() override { return mpSharedQuad; }
  int GetIndexStart() override { return mType == eBillboardType_FixedAxis ? 6 : 0; }
  int GetIndexCount() override { return mType == eBillboardType_FixedAxis ? 12 : 6; }
  bool CollidesWithFrustum(cFrustum* apFrustum) override;
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override;
  eRenderableType GetRenderType() override { return eRenderableType_Billboard; }
  bool UpdateGraphicsForViewport(cFrustum* apFrustum, float afFrameTime) override;
  bool UsesOcclusionQuery() override { return mbIsHalo; }
  void AssignOcclusionQuery(iRenderer* apRenderer) override;
  bool RetrieveOcclusionQuery(iRenderer* apRenderer) override;
  bool IsExcludedFromRenderLists() override { return true; }
  bool IsVisible() override;
  void SetBeyondFogFlag(bool abX) override { mbRenderableBool = abX; }
  bool GetBeyondFogFlag() override { return mbRenderableBool; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }

  // ---- Entity ----
  eEntityType GetEntityType() const override { return eEntityType_Billboard; }
  tString GetScriptableClassName() const override { return "cBillboard"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // Re-applies halo alpha, colour and brightness so the drawing colour follows the loaded values.
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void UpdateBoundingVolume() override;

  // ---- Billboard ----
  // Takes over one user of the material, released through the material manager at destruction.
  void SetMaterial(cMaterial* apMaterial) { mpMaterial = apMaterial; }
  void SetSize(const cVector2f& avSize);
  const cVector2f& GetSize() const { return mvSize; }
  eBillboardType GetType() const { return mType; }
  // Kept normalised; a zero axis stays zero.
  void SetAxis(const cVector3f& avAxis);
  const cVector3f& GetAxis() const { return mvAxis; }
  void SetForwardOffset(float afOffset) { mfForwardOffset = afOffset; }
  float GetForwardOffset() const { return mfForwardOffset; }
  void SetColor(const cColor& aColor);
  const cColor& GetColor() const { return mColor; }
  void SetBrightness(float afX);
  float GetBrightness() const { return mfBrightness; }
  void SetHaloAlpha(float afX);
  float GetHaloAlpha() const { return mfHaloAlpha; }
  void SetRangeMax(float afRangeMaxStart, float afRangeMaxEnd);
  void SetRangeMin(float afRangeMinStart, float afRangeMinEnd);
  float GetRangeMaxStart() const { return mfRangeMaxStart; }
  float GetRangeMaxEnd() const { return mfRangeMaxEnd; }
  float GetRangeMinStart() const { return mfRangeMinStart; }
  float GetRangeMinEnd() const { return mfRangeMinEnd; }
  float GetRangeFade() const { return mfRangeFade; }
  // Turning it on hides the billboard until the first occlusion result.
  void SetIsHalo(bool abX);
  bool IsHalo() const { return mbIsHalo; }
  void SetHaloSourceSize(const cVector3f& avSize);
  const cVector3f& GetHaloSourceSize() const { return mvHaloSourceSize; }
  // The colour multiplier the renderer draws with: linear colour × brightness × halo × range fade.
  const cColor& GetDrawColor() const { return mColorMul; }

  // The group that draws the billboard; set by the world only.
  cBillboardGroup* GetBillboardGroup() const { return mpBillboardGroup; }
  void SetBillboardGroup(cBillboardGroup* apGroup) { mpBillboardGroup = apGroup; }
  cBillboardGroup* GetGroup() const { return mpBillboardGroup; }
  void SetGroup(cBillboardGroup* apGroup) { mpBillboardGroup = apGroup; }

  // The quad every billboard draws with, counted by users; null without a device.
  static iVertexBuffer* GetSharedQuad() { return mpSharedQuad; }
  static int GetSharedQuadUsers() { return mlSharedQuadUsers; }
  // Every user (billboards, lens flares) takes one and gives it back.
  static void CreateSharedQuad(iLowLevelGraphics* apLowLevelGraphics);
  static void ReleaseSharedQuad();

 private:
  void UpdateDrawColor();

  cMaterialManager* mpMaterialManager = nullptr;
  iLowLevelGraphics* mpLowLevelGraphics = nullptr;
  cMaterial* mpMaterial = nullptr;
  cMatrixf m_mtxHaloOcclusion;
  cMatrixf m_mtxTempTransform;
  eBillboardType mType;
  cVector2f mvSize;
  cVector3f mvAxis = cVector3f(0, 1, 0);
  bool mbIsHalo = false;
  // Set once the degenerate axis was logged, for the world up direction it was logged with.
  bool mbRightVectorWarned = false;
  cVector3f mvRightVectorWarnedUp = cVector3f(0, 0, 0);
  cVector3f mvHaloSourceSize = cVector3f(1, 1, 1);
  cBoundingVolume* mpHaloSourceBV = nullptr;
  bool mbHaloSourceSizeChanged = true;
  int mlHaloBVTransformCount = -1;
  float mfForwardOffset = 0;
  cColor mColor = cColor(1, 1, 1, 1);
  float mfHaloAlpha = 1;
  float mfRangeMaxStart = -1, mfRangeMaxEnd = -1;
  float mfRangeMinStart = -1, mfRangeMinEnd = -1;
  float mfRangeFade = 1;
  float mfBrightness = 1;
  bool mbRenderableBool = false;
  cBillboardGroup* mpBillboardGroup = nullptr;

  // Main thread only, like the billboards themselves.
  static iVertexBuffer* mpSharedQuad;
  static int mlSharedQuadUsers;
};

}  // namespace vyke
