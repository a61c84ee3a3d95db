#pragma once

// cNode3D: a transform node in a tree of nodes, with attached entities whose world transforms
// follow it. Owned by whoever created it (a world's root, a mesh's node tree, a camera); a node
// made with auto-delete owns and deletes its children. Main thread only.

#include <list>

#include "engine/system/MathTypes.h"
#include "engine/system/STLIterator.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iEntity3D;
class cNode3D;

using tNode3DList = std::list<cNode3D*>;
using tEntity3DList = std::list<iEntity3D*>;
using cNode3DIterator = cSTLIterator<cNode3D*, tNode3DList>;

class cNode3D : public iScriptableBaseClass {
 public:
  cNode3D(const tString& asName, bool abAutoDeleteChildren);
  ~cNode3D() override;
  cNode3D(const cNode3D&) = delete;
  cNode3D& operator=(const cNode3D&) = delete;

  tString GetScriptableClassName() const override { return "cNode3D"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  // ---- Tree ----
  // The child keeps an identity world matrix until its next update.
  cNode3D* CreateChild(const tString& asName = "", bool abAutoDeleteChildren = true);
  // Neither leaves the old parent's list nor recomputes the world matrix.
  void SetParent(cNode3D* apNode);
  // Appends to the child list only.
  void AddChild(cNode3D* apChild);
  // Removes the first occurrence; a child that still names this node as parent forgets it, so
  // no link outlives the lists.
  void RemoveChild(cNode3D* apNode);
  cNode3D* GetParent() const { return mpParent; }
  iEntity3D* GetParentEntity() const { return mpEntityParent; }
  // Whether the node deletes its children when it goes.
  bool GetAutoDeleteChildren() const { return mbAutoDeleteChildren; }
  // A new iterator the caller owns.
  cNode3DIterator* GetChildIterator() { return new cNode3DIterator(&mlstNodes); }
  cNode3DIterator GetChildIteratorValue() { return cNode3DIterator(&mlstNodes); }
  const tNode3DList& GetChildren() const { return mlstNodes; }
  int GetChildNum() const { return static_cast<int>(mlstNodes.size()); }
  const tString& GetName() const { return msName; }

  // ---- Attached entities ----
  // False, changing nothing, when the entity already hangs under a node.
  bool AddEntity(iEntity3D* apEntity);
  bool RemoveEntity(iEntity3D* apEntity);
  // Empties the list; entities still naming this node forget it.
  void ClearEntities();
  void UpdateEntityChildren();
  const tEntity3DList& GetEntities() const { return mlstEntities; }

  // ---- Flags ----
  void SetActive(bool abX) { mbActive = abX; }
  bool IsActive() const { return mbActive; }
  void SetCustomFlags(int alX) { mlCustomFlags = alX; }
  int GetCustomFlags() const { return mlCustomFlags; }
  int SetVisible(bool abX, bool abCascade);

  // ---- Transform ----
  const cMatrixf& GetLocalMatrix() const { return m_mtxLocalTransform; }
  const cMatrixf& GetWorldMatrix() const { return m_mtxWorldTransform; }
  cVector3f GetLocalPosition() const { return m_mtxLocalTransform.GetTranslation(); }
  cVector3f GetWorldPosition() const { return m_mtxWorldTransform.GetTranslation(); }
  void SetPosition(const cVector3f& avPos);
  void SetMatrix(const cMatrixf& a_mtxTransform, bool abSetChildrenUpdated = true);
  // Subtracts only the parent node's translation, not its rotation.
  void SetWorldPosition(const cVector3f& avWorldPos);
  void SetWorldMatrix(const cMatrixf& a_mtxWorldTransform);

  void AddRotation(const cQuaternion& aqRotation, bool abNormalize = true);
  void AddRotation(const cVector3f& avRot, eEulerRotationOrder aOrder);
  void NormalizeRotation();
  // Takes no part in any matrix update.
  void AddScale(const cVector3f& avScale);
  void AddTranslation(const cVector3f& avTrans);
  // Folds the pending rotation and translation into the local matrix.
  void UpdateMatrix(bool abSetChildrenUpdated);

  void SetUsePreTransform(bool abX) { mbUsePreTransform = abX; }
  void SetUsePostTransform(bool abX) { mbUsePostTransform = abX; }
  void SetPreTransform(const cMatrixf& a_mtxX) { m_mtxPreTransform = a_mtxX; }
  void SetPostTransform(const cMatrixf& a_mtxX) { m_mtxPostTransform = a_mtxX; }
  bool GetUsePreAnimTransform() const { return mbUsePreTransform; }
  bool GetUsePostAnimTransform() const { return mbUsePostTransform; }
  const cMatrixf& GetPreAnimTransform() const { return m_mtxPreTransform; }
  const cMatrixf& GetPostAnimTransform() const { return m_mtxPostTransform; }
  void ApplyPreAnimTransform(bool abSetChildrenUpdated);
  void ApplyPostAnimTransform(bool abSetChildrenUpdated);
  // Folds pre-transform, pending rotation and translation and post-transform into the local
  // matrix; the caller recomputes the world matrix afterwards.
  void UpdateMatrixWithAnimTransforms();

  void SetWorldTransformUpdated(bool abSetChildrenUpdated);
  void ForceWorldTransformUpdate() { SetWorldTransformUpdated(true); }

  const cQuaternion& GetPendingRotation() const { return mqRotation; }
  const cQuaternion& GetRotationSum() const { return mqRotationSum; }
  const cVector3f& GetPendingTranslation() const { return mvTranslation; }
  const cVector3f& GetScale() const { return mvScale; }

 private:
  friend class iEntity3D;

  void ComposeRotation(const cQuaternion& aqRotation);
  void FoldRotationAndTranslation();
  void ResetPending();

  tString msName;
  bool mbActive = true;
  int32_t mlCustomFlags = 0;
  bool mbAutoDeleteChildren;
  cMatrixf m_mtxLocalTransform;
  cMatrixf m_mtxWorldTransform;
  bool mbUsePreTransform = false;
  bool mbUsePostTransform = false;
  cMatrixf m_mtxPreTransform;
  cMatrixf m_mtxPostTransform;
  cQuaternion mqRotation;
  cQuaternion mqRotationSum = cQuaternion(0, 0, 0, 0);
  cVector3f mvScale = cVector3f(1, 1, 1);
  cVector3f mvTranslation = cVector3f(0, 0, 0);
  cNode3D* mpParent = nullptr;
  iEntity3D* mpEntityParent = nullptr;
  tEntity3DList mlstEntities;
  tNode3DList mlstNodes;
};

}  // namespace vyke
