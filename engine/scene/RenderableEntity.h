#pragma once

// iRenderableEntity: a drawable scene object, the renderer's iRenderable answered from the
// entity side. Owned by its world (or by the entity it is a part of).

#include <utility>

#include "engine/graphics/Renderable.h"
#include "engine/scene/Entity3D.h"

namespace vyke {

class iRenderableEntity : public iRenderable, public iEntity3D {
 public:
  explicit iRenderableEntity(tString asName) : iRenderable(), iEntity3D(std::move(asName)) {}

  iRenderable* AsRenderable() override { return this; }
  const tString& GetRenderName() const override { return GetName(); }
  cBoundingVolume* GetRenderBV() override { return GetBoundingVolume(); }
  cVector3f GetWorldCenterPosition() override { return GetWorldPosition(); }
  bool IsStatic() const override { return mbStatic; }
  void SetStatic(bool abX) { mbStatic = abX; }
  void UpdateTransformForRender() override { UpdateWorldTransform(false); }
  void AddCallback(iEntityCallback* apCallback) override { iEntity3D::AddCallback(apCallback); }
  void RemoveCallback(iEntityCallback* apCallback) override { iEntity3D::RemoveCallback(apCallback); }

  tString GetScriptableClassName() const override { return "iRenderableEntity"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

 protected:
  bool mbStatic = false;

 private:
  // The saved members of this level belong to the iRenderable part and are offset from it.
  size_t RenderableOffset(const void* apMember) const;
};

// A placeholder renderable without geometry, made by the world on request.
class cDummyRenderable : public iRenderableEntity {
 public:
  explicit cDummyRenderable(const tString& asName);

  cMaterial* GetMaterial() override { return nullptr; }
  iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  cMatrixf* GetModelMatrix(cFrustum* apFrustum) override;
  eRenderableType GetRenderType() override { return eRenderableType_LastEnum; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  eEntityType GetEntityType() const override { return eEntityType_DummyRenderable; }

  tString GetScriptableClassName() const override { return "cDummyRenderable"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override {
    iRenderableEntity::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  }
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override {
    iRenderableEntity::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  }
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override {
    iRenderableEntity::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  }

 private:
  cMatrixf m_mtxModelMatrix;
};

}  // namespace vyke
