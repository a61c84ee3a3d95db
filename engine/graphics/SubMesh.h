#pragma once

// cSubMesh: one vertex buffer of a mesh with its material, skin weights and colliders. Owned
// by its cMesh; owns its colliders and its vertex buffer.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/CollideShapeType.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cMaterial;
class cMaterialManager;
class iCollideShape;
class iPhysicsWorld;
class cMesh;
class iVertexBuffer;


// One skin influence as loaded.
class cVertexBonePair {
 public:
  cVertexBonePair() = default;
  cVertexBonePair(uint32_t alVtx, uint32_t alBone, float afWeight)
      : vtxIdx(alVtx), boneIdx(alBone), weight(afWeight) {}
  uint32_t vtxIdx = 0;
  uint32_t boneIdx = 0;
  float weight = 0;
};

// A collision shape description from which physics shapes are made.
class cMeshCollider : public iScriptableBaseClass {
 public:
  explicit cMeshCollider(eCollideShapeType aType) : mType(aType) {}
  tString GetScriptableClassName() const override { return "cMeshCollider"; }

  tString msName;
  eCollideShapeType mType;
  cVector3f mvSize = cVector3f(0, 0, 0);
  cMatrixf m_mtxOffset;
  bool mbCharCollider = false;
};

class cSubMesh : public iScriptableBaseClass {
 public:
  cSubMesh(const tString& asName, cMaterialManager* apMaterialManager);
  ~cSubMesh() override;

  cSubMesh(const cSubMesh&) = delete;
  cSubMesh& operator=(const cSubMesh&) = delete;

  tString GetScriptableClassName() const override { return "cSubMesh"; }

  void SetMaterial(cMaterial* apMaterial);
  cMaterial* GetMaterial() const { return mpMaterial; }
  void SetMaterialName(const tString& asName) { msMaterialName = asName; }
  const tString& GetMaterialName() const { return msMaterialName; }

  // Does not change the buffer's user count.
  void SetVertexBuffer(iVertexBuffer* apVtxBuffer, int alFirstIndex = 0, int alIndexNum = -1);
  iVertexBuffer* GetVertexBuffer() const { return mpVtxBuffer; }
  int GetFirstIndex() const { return mlFirstIndex; }
  int GetIndexNum() const { return mlIndexNum; }

  const tString& GetName() const { return msName; }

  cMeshCollider* CreateCollider(eCollideShapeType aType);
  cMeshCollider* GetCollider(int alIdx);
  int GetColliderNum() const { return static_cast<int>(mvColliders.size()); }
  // The world's shape of the one collider, or its compound of one shape per collider of a known
  // type; null without colliders (or without a world, logged).
  iCollideShape* CreateCollideShape(iPhysicsWorld* apWorld);

  void SetIsCollideShape(bool abX) { mbCollideShape = abX; }
  bool IsCollideShape() const { return mbCollideShape; }

  void SetModelScale(const cVector3f& avScale) { mvModelScale = avScale; }
  cVector3f GetModelScale() const { return mvModelScale; }
  const cMatrixf& GetLocalTransform() const { return m_mtxLocalTransform; }
  void SetLocalTransform(const cMatrixf& a_mtxTrans) { m_mtxLocalTransform = a_mtxTrans; }

  const cVector3f& GetBoundingMin() const { return mvBoundingMin; }
  const cVector3f& GetBoundingMax() const { return mvBoundingMax; }
  void SetBoundingBox(const cVector3f& avMin, const cVector3f& avMax) {
    mvBoundingMin = avMin;
    mvBoundingMax = avMax;
  }

  // Builds the four-influence bone streams from the vertex-bone pairs.
  void Compile();

  void ResizeVertexBonePairs(int alSize);
  void AddVertexBonePair(const cVertexBonePair& aPair);
  int GetVertexBonePairNum() const { return mlVertexBonePairNum; }
  cVertexBonePair& GetVertexBonePair(int alIdx) { return mvVertexBonePairs[alIdx]; }
  void ReleaseBoneData();

  // Four per vertex; null before Compile.
  const float* GetVertexWeights() const { return mvVertexWeights.empty() ? nullptr : mvVertexWeights.data(); }
  const unsigned char* GetVertexBones() const { return mvVertexBones.empty() ? nullptr : mvVertexBones.data(); }

  cMesh* GetParent() const { return mpParent; }
  void SetParent(cMesh* apParent) { mpParent = apParent; }
  int32_t GetChangeStamp() const { return mlChangeStamp; }

 private:
  tString GetParentName() const;

  tString msName;
  tString msMaterialName;
  cMaterial* mpMaterial = nullptr;
  iVertexBuffer* mpVtxBuffer = nullptr;
  int32_t mlFirstIndex = 0;
  int32_t mlIndexNum = -1;
  cVector3f mvBoundingMin = cVector3f(0, 0, 0);
  cVector3f mvBoundingMax = cVector3f(0, 0, 0);
  cMatrixf m_mtxLocalTransform;
  std::vector<cVertexBonePair> mvVertexBonePairs;
  int32_t mlVertexBonePairNum = 0;
  std::vector<std::unique_ptr<cMeshCollider>> mvColliders;
  std::vector<float> mvVertexWeights;
  std::vector<unsigned char> mvVertexBones;
  cVector3f mvModelScale = cVector3f(1, 1, 1);
  bool mbCollideShape = false;
  cMaterialManager* mpMaterialManager;
  cMesh* mpParent = nullptr;
  int32_t mlChangeStamp = 0;
};

}  // namespace vyke
