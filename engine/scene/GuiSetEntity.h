#pragma once

// cGuiSetEntity: a GUI set standing in the world as a double-sided quad that can fade, with the
// bookkeeping the renderer's GUI texture cache keeps on it (slot, refresh countdown, texture
// matrix). Owned by its world; the set is not.

#include "engine/graphics/EntityCallback.h"
#include "engine/scene/GuiSetRenderSource.h"
#include "engine/scene/RenderableEntity.h"

namespace vyke {

class cGraphics;
class cGuiSet;
class cGuiSetEntity;
class cMaterialManager;
class cResources;
class iLowLevelGraphics;

// Makes its owner follow the local matrix of the entity it is registered with.
class cGuiSetEntityEntityCallback : public iEntityCallback {
 public:
  explicit cGuiSetEntityEntityCallback(cGuiSetEntity* apOwner) : mpOwner(apOwner) {}
  void OnTransformUpdate(iEntity3D* apEntity) override;

 private:
  cGuiSetEntity* mpOwner;
};

class cGuiSetEntity : public iRenderableEntity {
 public:
  cGuiSetEntity(const tString& asName, cGuiSet* apSet, cResources* apResources, cGraphics* apGraphics);
  ~cGuiSetEntity() override;

  // ---- Renderable ----
  cMaterial* GetMaterial() override { return mpMaterial; }
  // The quad, made on the first call.
  iVertexBuffer* GetVertexBuffer() override;
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override {
    (void)apFrustum;
    return &m_mtxWorldTransform;
  }
  eRenderableType GetRenderType() override { return eRenderableType_GuiSet; }
  bool IsVisible() override { return mbIsVisible; }
  void SetBeyondFogFlag(bool abX) override { mbRenderableBool = abX; }
  bool GetBeyondFogFlag() override { return mbRenderableBool; }
  cColor GetRenderColor() override;
  // The texture matrix that maps the quad onto the GUI's cell or direct-texture corner; the
  // translucent material reads it through the renderable's user data.
  void* GetRenderUserData() override { return &m_mtxTexture; }
  const cMatrixf& GetTextureMatrix() const { return m_mtxTexture; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }

  // ---- Entity ----
  eEntityType GetEntityType() const override { return eEntityType_GuiSetEntity; }
  tString GetScriptableClassName() const override { return "cGuiSetEntity"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void UpdateLogic(float afTimeStep) override;

  // ---- GUI set entity ----
  cGuiSet* GetGuiSet() const { return mpGuiSet; }
  // Takes over one user of the material.
  void SetMaterial(cMaterial* apMaterial) { mpMaterial = apMaterial; }
  iEntityCallback* GetEntityCallback() { return &mEntityCallback; }
  void SetFadeAmount(float afX) { mfFadeAmount = afX; }
  float GetFadeAmount() const { return mfFadeAmount; }
  void SetFadeSpeed(float afX) { mfFadeSpeed = afX; }
  float GetFadeSpeed() const { return mfFadeSpeed; }
  void SetCacheDelay(float afX) { mfCacheDelay = afX; }
  float GetCacheDelay() const { return mfCacheDelay; }
  void SetRangeFactor(float afX) { mfRangeFactor = afX; }
  float GetRangeFactor() const { return mfRangeFactor; }
  void SetColor(const cColor& aColor) { mColor = aColor; }

  // The set the GUI texture cache draws, attached by whoever places a GUI set in the world (the
  // world holds the set only as an opaque pointer); the cache skips entities without one.
  void SetRenderSource(iGuiSetRenderSource* apSource) { mpRenderSource = apSource; }
  iGuiSetRenderSource* GetRenderSource() const { return mpRenderSource; }
  bool HasGuiSet() const { return mpRenderSource != nullptr; }
  // Drawn into the set before the set renders into its texture; not owned.
  void SetImmediateGui(iImmediateGuiSource* apGui) { mpImmediateGui = apGui; }
  iImmediateGuiSource* GetImmediateGui() const { return mpImmediateGui; }

  // ---- The GUI texture cache's bookkeeping ----
  // Points the texture matrix at the cell whose corner is (alX, alY); the cell and cache sizes
  // follow the render resolution, so the renderer hands over the ones in use.
  void SetCacheSlotRect(int alX, int alY, int alBorder, int alCellSize, int alCacheSize);
  void SetCacheSlot(int alSlot);
  int GetCacheSlot() const { return mlCacheSlot; }
  void SetCacheResolution(int alResolution);
  int GetCacheResolution() const { return mlResolution; }
  void SetCacheStamp(int alX) { mlCacheStamp = alX; }
  int GetCacheStamp() const { return mlCacheStamp; }
  void SetFrameStamp(int alX) { mlFrameStamp = alX; }
  int GetFrameStamp() const { return mlFrameStamp; }
  void SetDrawnByCache(bool abX) { mbDrawnByCache = abX; }
  bool GetDrawnByCache() const { return mbDrawnByCache; }
  void SetImageRefreshed(bool abX) { mbImageRefreshed = abX; }
  bool GetImageRefreshed() const { return mbImageRefreshed; }

  // The GUI's reference resolution in pixels: a direct drawing at resolution r covers
  // r / kGuiResolution of the direct texture at every render scale.
  static constexpr int kGuiResolution = 1024;

 protected:
  void OnSetActive(bool abActive) override;

 private:
  void SetUnslottedTextureMatrix();

  cMaterialManager* mpMaterialManager = nullptr;
  iLowLevelGraphics* mpLowLevelGraphics = nullptr;
  cGuiSet* mpGuiSet;
  cMaterial* mpMaterial = nullptr;
  iVertexBuffer* mpVtxBuffer = nullptr;
  cGuiSetEntityEntityCallback mEntityCallback;
  float mfFadeAmount = 1;
  float mfFadeSpeed = 0;
  float mfCacheDelay = 1.0f / 15.0f;
  int mlCacheSlot = -1;
  int mlCacheStamp = -5;
  int mlFrameStamp = -1;
  float mfRangeFactor = 0.05f;
  int mlResolution = kGuiResolution;
  bool mbRenderableBool = false;
  bool mbDrawnByCache = false;
  bool mbImageRefreshed = false;
  cColor mColor = cColor(0.1f, 0.1f, 0.9f, 1);
  cMatrixf m_mtxTexture;
  iGuiSetRenderSource* mpRenderSource = nullptr;
  iImmediateGuiSource* mpImmediateGui = nullptr;
};

}  // namespace vyke
