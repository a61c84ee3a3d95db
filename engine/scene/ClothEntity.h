#pragma once

// cClothEntity: a physics cloth drawn as a two-sided sheet in world space, rebuilt once per
// frame while the cloth moves. Owned by its world; the cloth belongs to the physics world.

#include "engine/scene/RenderableEntity.h"

namespace vyke {

class cGraphics;
class cMaterialManager;
class cResources;
class iLowLevelGraphics;
class iPhysicsCloth;

class cClothEntity : public iRenderableEntity {
 public:
  cClothEntity(const tString& asName, cResources* apResources, cGraphics* apGraphics, iPhysicsCloth* apCloth);
  ~cClothEntity() override;

  tString GetScriptableClassName() const override { return "cClothEntity"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

  cMaterial* GetMaterial() override { return mpMaterial; }
  iVertexBuffer* GetVertexBuffer() override { return mpVtxBuffer; }
  // Null for a frustum (world-space vertices); the world matrix without one.
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override;
  eRenderableType GetRenderType() override { return eRenderableType_Rope; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  void UpdateGraphicsForFrame(float afFrameTime) override;
  bool IsVisible() override;
  eEntityType GetEntityType() const override { return eEntityType_ClothEntity; }
  // The box of the particles grown by their radius, recomputed only after the cloth moved.
  cBoundingVolume* GetBoundingVolume() override;

  // The physics cloth drawn, null once it is gone: a script may destroy it before the entity.
  iPhysicsCloth* GetPhysicsCloth() const;
  // Takes over one user of the material; the previous one is not released.
  void SetMaterial(cMaterial* apMaterial) { mpMaterial = apMaterial; }
  // Writes the colour in linear space to both sides.
  void SetColor(const cColor& aColor);
  const cColor& GetColor() const { return mColor; }
  // Stored for saving; the texture coordinates made at construction stay.
  void SetUVScale(const cVector2f& avScale) { mvUVScale = cVector2f(1 / avScale.x, 1 / avScale.y); }
  cVector2f GetUVScale() const { return cVector2f(1 / mvUVScale.x, 1 / mvUVScale.y); }

 private:
  cMaterialManager* mpMaterialManager = nullptr;
  iLowLevelGraphics* mpLowLevelGraphics = nullptr;
  cMaterial* mpMaterial = nullptr;
  iVertexBuffer* mpVtxBuffer = nullptr;
  iPhysicsCloth* mpCloth;
  cVector2f mvUVScale = cVector2f(1, 1);
  cColor mColor = cColor(1, 1, 1, 1);
  int mlLastUpdateCount = -1;
  int mlLastBVUpdateCount = -1;
  cMatrixf m_mtxModelMatrix;
};

}  // namespace vyke
