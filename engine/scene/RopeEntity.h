#pragma once

// iRopeEntity: the base of the two drawings of a physics rope, kept in one list by the world,
// which owns them; the rope belongs to the physics world. The vertices are in world space.

#include "engine/scene/RenderableEntity.h"

namespace vyke {

class cGraphics;
class cMaterialManager;
class cResources;
class iLowLevelGraphics;
class iPhysicsRope;

enum eRopeType : int {
  eRopeType_3D = 0,
  eRopeType_Billboard = 1,
  eRopeType_LastEnum
};

class iRopeEntity : public iRenderableEntity {
 public:
  iRopeEntity(const tString& asName, cResources* apResources, cGraphics* apGraphics, iPhysicsRope* apRope);
  ~iRopeEntity() override;

  tString GetScriptableClassName() const override { return "iRopeEntity"; }

  // The most segments and ring segments a script or file may ask for.
  static constexpr int kMaxGeometryCount = 1024;
  // Counts above the limit are lowered to it with a warning: the vertex arrays they ask for
  // would not fit. apWhat names the count in the warning.
  static int LimitedGeometryCount(int alNum, const char* apWhat);
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

  cMaterial* GetMaterial() override { return mpMaterial; }
  iVertexBuffer* GetVertexBuffer() override { return mpVtxBuffer; }
  // Null for a frustum (world-space vertices); the world matrix without one.
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override;
  eRenderableType GetRenderType() override { return eRenderableType_Rope; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  bool IsVisible() override;
  // The box of the particles grown by the radius, recomputed only after the rope moved.
  cBoundingVolume* GetBoundingVolume() override;

  iPhysicsRope* GetPhysicsRope() const { return mpRope; }
  // Takes over one user of the material; the previous one is not released.
  void SetMaterial(cMaterial* apMaterial) { mpMaterial = apMaterial; }
  virtual void SetColor(const cColor& aColor) = 0;
  const cColor& GetColor() const { return mColor; }
  // Rebuilds nothing; the next geometry build uses it.
  void SetRadius(float afX) { mfRadius = afX; }
  float GetRadius() const { return mfRadius; }
  void SetRenderableBool(bool abX) { mbRenderableBool = abX; }
  bool GetRenderableBool() const { return mbRenderableBool; }

 protected:
  cMaterialManager* mpMaterialManager = nullptr;
  iLowLevelGraphics* mpLowLevelGraphics = nullptr;
  iPhysicsRope* mpRope;
  cMaterial* mpMaterial = nullptr;
  iVertexBuffer* mpVtxBuffer = nullptr;
  float mfRadius = 0;
  cColor mColor = cColor(1, 1, 1, 1);

 private:
  bool mbRenderableBool = false;
  int mlLastBVUpdateCount = -1;
  cMatrixf m_mtxModelMatrix;
};

}  // namespace vyke
