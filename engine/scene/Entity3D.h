#pragma once

// iEntity3D: the base of every object placed in a world. It has a name, a world identifier, a
// local and a world transform kept current at once, a place under a scene node or a parent
// entity, child entities and attached nodes, an owned bounding volume and transform callbacks.
// The world creates and destroys entities (an owning entity for its parts); main thread only.

#include <list>

#include "engine/scene/Node3D.h"
#include "engine/system/ID.h"
#include "engine/system/MathTypes.h"
#include "engine/system/STLIterator.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBoundingVolume;
class iEntityCallback;
class iRenderable;

enum eEntityType {
  eEntityType_Beam,
  eEntityType_BeamEnd,
  eEntityType_Billboard,
  eEntityType_BillboardGroup,
  eEntityType_MeshEntity,
  eEntityType_SubMeshEntity,
  eEntityType_ClothEntity,
  eEntityType_DummyRenderable,
  eEntityType_RopeEntityBillboard,
  eEntityType_RopeEntity3D,
  eEntityType_FogArea,
  eEntityType_ForceField,
  eEntityType_GuiSetEntity,
  eEntityType_LensFlare,
  eEntityType_LightSpot,
  eEntityType_LightPoint,
  eEntityType_LightBox,
  eEntityType_LightDirectional,
  eEntityType_ExposureArea,
  eEntityType_LightMaskBox,
  eEntityType_PhysicsBody,
  eEntityType_ParticleSystem,
  eEntityType_ParticleEmitter,
  eEntityType_SoundEntity,
  eEntityType_LastEnum
};

using tEntityCallbackList = std::list<iEntityCallback*>;
using cEntity3DIterator = cSTLIterator<iEntity3D*, tEntity3DList>;

class iEntity3D : public iScriptableBaseClass {
 public:
  explicit iEntity3D(tString asName);
  ~iEntity3D() override;
  iEntity3D(const iEntity3D&) = delete;
  iEntity3D& operator=(const iEntity3D&) = delete;

  tString GetScriptableClassName() const override { return "iEntity3D"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // Restores the members, then recomputes the world transform and runs the callbacks once.
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

  virtual eEntityType GetEntityType() const = 0;
  virtual void UpdateLogic(float afTimeStep) { (void)afTimeStep; }
  virtual cBoundingVolume* GetBoundingVolume() { return mpBoundingVolume; }
  // The entity as the renderer sees it, null for one that is not drawn itself.
  virtual iRenderable* AsRenderable() { return nullptr; }
  // Derived classes recompute the volume's local extents here.
  virtual void UpdateBoundingVolume() {}
  virtual bool IsStatic() const { return false; }

  static const char* EntityTypeToClassName(eEntityType aType);

  // ---- Identity ----
  const tString& GetName() const { return msName; }
  void SetName(const tString& asName) { msName = asName; }
  const tID& GetID() const { return mID; }
  void SetID(const tID& aID) { mID = aID; }
  int GetUniqueID() const { return static_cast<int>(mID.mlCheck); }
  const tID& GetParentID() const { return mParentID; }
  void SetParentID(const tID& aID) { mParentID = aID; }
  void SetActive(bool abActive);
  bool IsActive() const { return mbIsActive; }

  // ---- Transform ----
  const cMatrixf& GetLocalMatrix() const { return m_mtxLocalTransform; }
  const cMatrixf& GetWorldMatrix() const { return m_mtxWorldTransform; }
  cVector3f GetLocalPosition() const { return m_mtxLocalTransform.GetTranslation(); }
  cVector3f GetWorldPosition() const { return m_mtxWorldTransform.GetTranslation(); }
  void SetPosition(const cVector3f& avPos);
  void SetMatrix(const cMatrixf& a_mtxTransform);
  // Both world setters look only at the parent entity, not at a parent node.
  void SetWorldPosition(const cVector3f& avWorldPos);
  void SetWorldMatrix(const cMatrixf& a_mtxWorldTransform);
  void UpdateWorldTransform(bool abRunCallbacks);
  cBoundingVolume* UpdateBoundingVolumeTransform();
  int GetTransformUpdateCount() const { return mlTransformUpdateCount; }
  void SetApplyTransformToBV(bool abX) { mbApplyTransformToBV = abX; }
  bool GetApplyTransformToBV() const { return mbApplyTransformToBV; }
  const cVector3f& GetCustomRotatePivot() const { return mvCustomRotatePivot; }
  void SetCustomRotatePivot(const cVector3f& avX) { mvCustomRotatePivot = avX; }

  // ---- Hierarchy ----
  // A parent entity alone does not count.
  bool HasParent() const { return mpParentNode != nullptr; }
  cNode3D* GetParentNode() const { return mpParentNode; }
  iEntity3D* GetEntityParent() const { return mpEntityParent; }
  void AddChild(iEntity3D* apEntity);
  // Leaves the child's world matrix as it was.
  void RemoveChild(iEntity3D* apEntity);
  bool IsChild(iEntity3D* apEntity) const;
  // A new iterator the caller owns.
  cEntity3DIterator* GetChildIterator() { return new cEntity3DIterator(&mlstEntityChildren); }
  const tEntity3DList& GetEntityChildren() const { return mlstEntityChildren; }
  void AddNodeChild(cNode3D* apNode);
  void RemoveNodeChild(cNode3D* apNode);
  const tNode3DList& GetNodeChildren() const { return mlstNodeChildren; }

  // ---- Callbacks (not owned) ----
  void AddCallback(iEntityCallback* apCallback) { mlstCallbacks.push_back(apCallback); }
  void RemoveCallback(iEntityCallback* apCallback) { mlstCallbacks.remove(apCallback); }

 protected:
  virtual void OnWorldMatrixUpdated() {}
  virtual void OnSetActive(bool abActive) { (void)abActive; }
  // AddChild with the child's local matrix set first: one world transform update instead of two.
  void AddChildAt(iEntity3D* apEntity, const cMatrixf& a_mtxLocal);

  tString msName;
  tID mID = tID_Invalid;
  tID mParentID = tID_Invalid;
  cMatrixf m_mtxLocalTransform;
  cMatrixf m_mtxWorldTransform;
  cBoundingVolume* mpBoundingVolume;
  cVector3f mvCustomRotatePivot = cVector3f(0, 0, 0);
  bool mbIsActive = true;
  bool mbApplyTransformToBV = true;
  // Set while UpdateWorldTransform moves the children, before this entity's own volume follows.
  bool mbUpdatingChildren = false;
  int32_t mlTransformUpdateCount = 0;
  tEntityCallbackList mlstCallbacks;

 private:
  friend class cNode3D;

  cNode3D* mpParentNode = nullptr;
  tEntity3DList mlstEntityChildren;
  iEntity3D* mpEntityParent = nullptr;
  tNode3DList mlstNodeChildren;
};

}  // namespace vyke
