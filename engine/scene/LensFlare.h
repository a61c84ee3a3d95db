#pragma once

// cLensFlare: the camera artefact of a bright source: an anamorphic streak, a halo and a chain
// of multi-iris reflections, plus a glare value for the renderer, all fading with the angle to
// the camera, the distance, the screen border and occlusion. Owned by its world; its three
// kinds are drawn through the cLensFlareType proxies it owns.

#include <array>
#include <memory>

#include "engine/scene/RenderableEntity.h"

namespace vyke {

class cBoundingVolume;
class cGraphics;
class cLensFlare;
class cMaterialManager;
class cResources;
class iLowLevelGraphics;

enum eLensFlareType : int {
  eLensFlareType_AnamorphicFlare = 0,
  eLensFlareType_Halo = 1,
  eLensFlareType_MultiIris = 2,
  eLensFlareType_LastEnum = 3
};

// Render types of their own, unused by every other renderable, that only the lens-flare pass
// handles: the flare and its kinds.
inline constexpr int kLensFlareRenderType = 11;
inline constexpr int kLensFlareTypeRenderType = 10;

// One kind of a lens flare as a renderable; forwards almost everything to its flare.
class cLensFlareType : public iRenderable {
 public:
  cLensFlareType(cLensFlare* apFlare, eLensFlareType aType) : mpFlare(apFlare), mType(aType) {}

  const tString& GetRenderName() const override;
  cMaterial* GetMaterial() override;
  iVertexBuffer* GetVertexBuffer() override;
  // The streak and the halo draw the first side of the shared quad only, as their flare does;
  // the whole quad holds that side twice more.
  int GetIndexStart() override;
  int GetIndexCount() override;
  bool CollidesWithFrustum(cFrustum* apFrustum) override;
  cBoundingVolume* GetRenderBV() override;
  // The flare's camera-facing matrix times this kind's local matrix.
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override;
  cVector3f GetWorldCenterPosition() override;
  eRenderableType GetRenderType() override { return static_cast<eRenderableType>(kLensFlareTypeRenderType); }
  bool IsExcludedFromRenderLists() override { return true; }
  bool IsVisible() override;
  int GetMatrixUpdateCount() override;
  void AddCallback(iEntityCallback* apCallback) override;
  void RemoveCallback(iEntityCallback* apCallback) override;
  eLensFlareType GetFlareType() const { return mType; }
  // The colour this kind is drawn with, from its flare's render visibility as seen from the frustum.
  void UpdateColor(cFrustum* apFrustum);
  cColor GetRenderColor() override { return mColor; }

 private:
  cLensFlare* mpFlare;
  eLensFlareType mType;
  cMatrixf m_mtxModel;
  cColor mColor = cColor(0, 0, 0, 0);
};

class cLensFlare : public iRenderableEntity {
 public:
  static constexpr int kMaxMultiIrisCount = 1024;
  static constexpr int kMaxMultiIrisAtlasCells = 256;

  cLensFlare(const tString& asName, cGraphics* apGraphics, cResources* apResources);
  // Releases the materials and the shared quad.
  ~cLensFlare() override;

  // ---- Renderable ----
  cMaterial* GetMaterial() override;
  iVertexBuffer* GetVertexBuffer() override { return mpVtxBuffer; }
  int GetIndexStart() override { return 0; }
  int GetIndexCount() override { return 6; }
  bool CollidesWithFrustum(cFrustum* apFrustum) override;
  // Faces the camera and grows with the angular factor; the world matrix without a frustum.
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override;
  eRenderableType GetRenderType() override { return static_cast<eRenderableType>(kLensFlareRenderType); }
  bool UpdateGraphicsForViewport(cFrustum* apFrustum, float afFrameTime) override {
    (void)apFrustum;
    (void)afFrameTime;
    return true;
  }
  bool UsesOcclusionQuery() override { return true; }
  void AssignOcclusionQuery(iRenderer* apRenderer) override;
  bool RetrieveOcclusionQuery(iRenderer* apRenderer) override;
  bool IsVisible() override { return mbIsVisible && HasVisibleFlare(); }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }

  // ---- Entity ----
  eEntityType GetEntityType() const override { return eEntityType_LensFlare; }
  tString GetScriptableClassName() const override { return "cLensFlare"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void UpdateLogic(float afTimeStep) override;
  void UpdateBoundingVolume() override;

  // ---- Kinds; a kind is shown when it is on and has a material ----
  void SetFlareActive(eLensFlareType aType, bool abX);
  bool IsFlareActive(eLensFlareType aType) const;
  // On, material or not.
  bool IsFlareSwitchedOn(eLensFlareType aType) const;
  void SetFlareColor(eLensFlareType aType, const cColor& aColor);
  cColor GetFlareColor(eLensFlareType aType) const;
  void SetFlareSize(eLensFlareType aType, const cVector2f& avSize);
  cVector2f GetFlareSize(eLensFlareType aType) const;
  // Stores only; the old material is not released.
  void SetMaterial(eLensFlareType aType, cMaterial* apMaterial);
  cMaterial* GetFlareMaterial(eLensFlareType aType) const;
  cLensFlareType* GetFlareTypeRenderable(eLensFlareType aType) const;
  eLensFlareType GetFirstActiveType() const;
  bool HasVisibleFlare() const;

  // ---- Fading and ranges ----
  void FadeIn(float afTime);
  void FadeOut(float afTime);
  float GetFade() const { return mfFade; }
  float GetFadeSpeed() const { return mfFadeSpeed; }
  void SetRangeMax(float afStart, float afEnd);
  void SetRangeMin(float afStart, float afEnd);
  void DisableRangeMax() { mfRangeMaxEnd = -1; }
  void DisableRangeMin() { mfRangeMinEnd = -1; }
  float GetRangeMaxStart() const { return mfRangeMaxStart; }
  float GetRangeMaxEnd() const { return mfRangeMaxEnd; }
  float GetRangeMinStart() const { return mfRangeMinStart; }
  float GetRangeMinEnd() const { return mfRangeMinEnd; }
  void SetGlareRange(float afStart, float afEnd);
  float GetGlareRangeMaxStart() const { return mfGlareRangeMaxStart; }
  float GetGlareRangeMaxEnd() const { return mfGlareRangeMaxEnd; }

  // ---- Cones: full angles in, cosines of the half angles kept ----
  void SetOuterFieldOfView(float afAngle);
  void SetInnerFieldOfView(float afAngle);
  void SetGlareFieldOfView(float afAngle);
  float GetOuterFieldOfView() const;
  float GetInnerFieldOfView() const;
  float GetGlareFieldOfView() const;
  float GetOuterFieldOfViewCos() const { return mfOuterFieldOfView; }
  float GetInnerFieldOfViewCos() const { return mfInnerFieldOfView; }
  float GetGlareFieldOfViewCos() const { return mfGlareFieldOfView; }
  // Seen from every side.
  void SetAsPointLight();

  // ---- Plain settings ----
  void SetGlareBrightness(float afX) { mfGlareBrightness = afX; }
  float GetGlareBrightness() const { return mfGlareBrightness; }
  void SetGlareStareAt(float afX) { mfGlareStareAt = afX; }
  float GetGlareStareAt() const { return mfGlareStareAt; }
  // Clamped to 0..1.
  void SetSizeChangeBasedOnDistance(float afX);
  float GetSizeChangeBasedOnDistance() const { return mfSizeChangeBasedOnDistance; }
  // Columns and rows, each held to 1..kMaxMultiIrisAtlasCells.
  void SetMultiIrisTextureAtlasGrid(const cVector2l& avGrid);
  const cVector2l& GetMultiIrisTextureAtlasGrid() const { return mvMultiIrisTextureAtlasGrid; }
  void SetMultiIrisSeed(int alX) { mlMultiIrisSeed = alX; }
  int GetMultiIrisSeed() const { return mlMultiIrisSeed; }
  // Held to 0..kMaxMultiIrisCount, with an error outside.
  void SetMultiIrisCount(int alX);
  int GetMultiIrisCount() const { return mlMultiIrisCount; }
  void SetFlareSourceSize(const cVector3f& avSize) { mvFlareSourceSize = avSize; }
  const cVector3f& GetFlareSourceSize() const { return mvFlareSourceSize; }
  void SetUseParentMeshForOcclusion(bool abX) { mbUseParentMeshForOcclusion = abX; }
  bool GetUseParentMeshForOcclusion() const { return mbUseParentMeshForOcclusion; }
  void SetShrinkWhenOccluded(bool abX) { mbShrinkWhenOccluded = abX; }
  bool GetShrinkWhenOccluded() const { return mbShrinkWhenOccluded; }
  void SetMultiplyGlareWithMultiIris(bool abX) { mbMultiplyGlareWithMultiIris = abX; }
  bool GetMultiplyGlareWithMultiIris() const { return mbMultiplyGlareWithMultiIris; }
  void SetBrightness(float afX) { mfBrightness = afX; }
  float GetBrightness() const { return mfBrightness; }
  void SetRenderVisibility(float afX) { mfRenderVisibility = afX; }
  float GetRenderVisibility() const { return mfRenderVisibility; }
  float GetQueryVisibility() const { return mfQueryVisibility; }
  const cMatrixf& GetOcclusionMatrix() const { return m_mtxOcclusion; }

  // ---- For the renderer's lens-flare pass ----
  cColor CalcFlareColor(eLensFlareType aType, cFrustum* apFrustum, float afVisibility);
  // The local matrix of a kind for the visibility; identity for the multi-iris and kinds not shown.
  const cMatrixf& CalcFlareTypeMatrix(eLensFlareType aType, cFrustum* apFrustum, float afVisibility);
  // The glare colour and its screen position (0..1; zero when there is no glare).
  cColor CalcGlare(cFrustum* apFrustum, cVector3f& avScreenPos, float afVisibility);
  // Fills the flare's own buffer with the iris quads; only when the multi-iris kind is shown.
  void BuildMultiIris(cFrustum* apFrustum, float afVisibility);
  iVertexBuffer* GetMultiIrisVertexBuffer() const { return mpMultiIrisVtxBuffer.get(); }

 private:
  // The quantities every calculation shares, for one camera frustum.
  struct tViewTerms {
    cVector3f mvToCamera;  // d: from the source to the camera, normalised
    float mfDistance;      // |c - p|
    float mfViewZ;         // z of the source in view space, negative in front
    cVector3f mvScreen;    // s: the source on screen, -1..1
    cVector3f mvAxis;      // A: the source's axis; it faces along -A
    float mfViewDistance;  // |V p|
  };
  tViewTerms CalcViewTerms(cFrustum* apFrustum) const;
  float DistanceFactor(float afViewZ) const;
  float AngularFactor(const tViewTerms& aTerms) const;
  // How much a kind of the given size keeps of itself across the screen border.
  static float BorderFactor(const tViewTerms& aTerms, float afHalfExtent);

  cMaterialManager* mpMaterialManager = nullptr;
  iLowLevelGraphics* mpLowLevelGraphics = nullptr;
  std::array<bool, eLensFlareType_LastEnum> mbFlareActive{};
  std::array<cColor, eLensFlareType_LastEnum> mFlareColor{cColor(1, 1), cColor(1, 1), cColor(1, 1)};
  std::array<cVector2f, eLensFlareType_LastEnum> mvFlareSize{cVector2f(0.25f, 0.0625f), cVector2f(0.125f, 0.125f),
                                                              cVector2f(0.125f, 0.125f)};
  std::array<cMaterial*, eLensFlareType_LastEnum> mpMaterials{};
  std::array<std::unique_ptr<cLensFlareType>, eLensFlareType_LastEnum> mpFlareTypes;
  cVector2l mvMultiIrisTextureAtlasGrid = cVector2l(1, 1);
  int32_t mlMultiIrisSeed;
  int32_t mlMultiIrisCount = 16;
  iVertexBuffer* mpVtxBuffer = nullptr;
  std::unique_ptr<iVertexBuffer> mpMultiIrisVtxBuffer;
  float mfSizeChangeBasedOnDistance = 0.5f;
  bool mbUseParentMeshForOcclusion = true;
  bool mbShrinkWhenOccluded = true;
  bool mbMultiplyGlareWithMultiIris = false;
  float mfRangeMaxStart = -1, mfRangeMaxEnd = -1;
  float mfRangeMinStart = -1, mfRangeMinEnd = -1;
  float mfOuterFieldOfView = -1;
  float mfInnerFieldOfView = -1;
  float mfGlareBrightness = 0.5f;
  float mfGlareFieldOfView = 1.0f;
  float mfGlareStareAt = 0.2f;
  float mfGlareRangeMaxStart = -1, mfGlareRangeMaxEnd = -1;
  float mfFade = 1.0f;
  float mfFadeSpeed = 1.0f;
  float mfBrightness = 1.0f;
  float mfRenderVisibility = 1.0f;
  cVector3f mvFlareSourceSize = cVector3f(0.5f, 0.5f, 0.5f);
  std::unique_ptr<cBoundingVolume> mpSourceBV;
  bool mbSourceSizeChanged = true;
  int32_t mlSourceBVTransformCount = -1;
  float mfQueryVisibility = 1.0f;
  cMatrixf m_mtxOcclusion;
  std::array<cMatrixf, eLensFlareType_LastEnum> m_mtxFlareType;
  cMatrixf m_mtxModel;
};

}  // namespace vyke
