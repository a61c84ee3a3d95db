/*
 * Serves the renderable interface straight from public fields, so a test changes a field and the
 * next query sees it. The bounding volume and the model matrix are separate state that SetPosition
 * moves together, and SetBones fills the bone count and data as a pair.
 */
#pragma once

// cTestRenderable: a renderable with the fields the renderer and the render lists read, set
// directly by the test. Header-only.

#include <memory>

#include "engine/graphics/Renderable.h"
#include "engine/system/BoundingVolume.h"

namespace vyke::test {

class cTestRenderable : public iRenderable {
 public:
  explicit cTestRenderable(const tString& asName = "obj", cMaterial* apMaterial = nullptr,
                           eRenderableType aType = eRenderableType_SubMesh)
      : msName(asName), mpMaterial(apMaterial), mType(aType) {
    // A unit cube about the origin: after SetPosition to (5, 0, 0) it spans 4.5 to 5.5 in x.
    mBV.SetLocalMinMax(cVector3f(-0.5f, -0.5f, -0.5f), cVector3f(0.5f, 0.5f, 0.5f));
    mfCoverageAmount = 1;
  }

  const tString& GetRenderName() const override { return msName; }
  cMaterial* GetMaterial() override { return mpMaterial; }
  iVertexBuffer* GetVertexBuffer() override { return mpVertexBuffer; }
  // Clearing mbHasBV makes this return null, but GetWorldCenterPosition goes on reading mBV.
  cBoundingVolume* GetRenderBV() override { return mbHasBV ? &mBV : nullptr; }
  cMatrixf* GetModelMatrix(cFrustum*) override { return mbHasMatrix ? &m_mtxModel : nullptr; }
  cVector3f GetWorldCenterPosition() override { return mBV.GetWorldCenter(); }
  eRenderableType GetRenderType() override { return mType; }
  // Constant, so a move through SetPosition can't be noticed by comparing this count.
  int GetMatrixUpdateCount() override { return 0; }
  void AddCallback(iEntityCallback*) override {}
  void RemoveCallback(iEntityCallback*) override {}
  bool UsesOcclusionQuery() override { return mbUsesQuery; }
  bool IsOccluder() override { return mbOccluder; }
  bool IsStatic() const override { return mbStatic; }
  bool IsExcludedFromRenderLists() override { return mbExcluded; }
  bool UpdateGraphicsForViewport(cFrustum*, float) override { return mbShowInViewport; }
  void SetBeyondFogFlag(bool abX) override { mbBeyondFog = abX; }
  bool GetBeyondFogFlag() override { return mbBeyondFog; }
  // Follows from the bone count alone; SetBones(0) makes the object unskinned again.
  bool IsSkinnedAndAnimated() override { return mlBones > 0; }
  int GetBoneTransformCount() override { return mlBones; }
  const cQuaternion* GetBoneTransformData() override { return mvBoneData.get(); }

  void SetPosition(const cVector3f& avPos) {
    // Both have to move: writing only one field would leave the volume and the matrix at different
    // places.
    mBV.SetPosition(avPos);
    m_mtxModel.SetTranslation(avPos);
  }
  void SetBones(int alBones) {
    mlBones = alBones;
    // Two quaternions per bone, so 3 bones give 6 entries. The old array is freed here, which
    // invalidates pointers returned earlier by GetBoneTransformData.
    mvBoneData = std::make_unique<cQuaternion[]>(static_cast<size_t>(alBones) * 2);
    // The first argument is the entry's index, so each entry differs and a wrong offset or order
    // shows up in the data.
    for (int i = 0; i < alBones * 2; ++i)
      mvBoneData[static_cast<size_t>(i)] = cQuaternion(static_cast<float>(i), 1.0f, 2.0f, 3.0f);
  }
  void SetColorMul(const cColor& aColor) { mColorMul = aColor; }

  tString msName;
  cMaterial* mpMaterial;
  eRenderableType mType;
  iVertexBuffer* mpVertexBuffer = nullptr;
  cBoundingVolume mBV;
  cMatrixf m_mtxModel = cMatrixf_Identity;
  bool mbHasBV = true;
  bool mbHasMatrix = true;
  bool mbUsesQuery = false;
  bool mbOccluder = false;
  bool mbStatic = false;
  bool mbExcluded = false;
  bool mbShowInViewport = true;
  bool mbBeyondFog = false;
  int mlBones = 0;
  std::unique_ptr<cQuaternion[]> mvBoneData;
};

}  // namespace vyke::test
