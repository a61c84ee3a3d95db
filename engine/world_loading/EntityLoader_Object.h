#pragma once

// cEntityLoader_Object: builds the objects an entity file describes in a world — the mesh entity
// with its sub-meshes, extra animations, the lights, billboards, particle systems, sounds and
// lens flares that travel with it, sockets and procedural animations — places them with the
// caller's transform and gives every object an id derived from the entity's. The world owns
// what it creates; the loader only remembers the last load's objects for the caller to read.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/graphics/SubMesh.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/resources/EntityLoader.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/ProcAnimation.h"
#include "engine/system/ID.h"
#include "engine/system/Math.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"
#include "engine/world_loading/EntityBodyExtraData.h"

namespace vyke {

class cBillboard;
class cBoneState;
class cLensFlare;
class cMesh;
class cMeshEntity;
class cParticleSystem;
class cSoundEntity;
class cWorld;
class cXmlElement;
class iCollideShape;
class iEntity3D;
class iLight;
class iPhysicsBody;
class iPhysicsWorld;

class cEntityLoader_Object : public iEntityLoader, public cResourceVarsObject {
 public:
  explicit cEntityLoader_Object(const tString& asName);
  ~cEntityLoader_Object() override;

  // The mesh entity, or null without "ModelData", "Mesh" or a usable mesh. apInstanceVars may be
  // null; avPose holds 7 floats per bone (rotation w, x, y, z, then position) for the skeleton of
  // hash alSkeletonHash, 0 for none.
  cMeshEntity* Load(const tString& asName, const tID& aID, bool abActive, cXmlElement* apRootElem,
                    const cMatrixf& a_mtxTransform, const cVector3f& avScale, cWorld* apWorld,
                    const tString& asFileName, const tWString& asFullPath, cResourceVarsObject* apInstanceVars,
                    int32_t alSkeletonHash, const std::vector<float>& avPose);
  // The world's entry: a negative id leaves the id to the world, another one asks for that inner.
  iEntity3D* Load(const tString& asName, int alID, bool abActive, cXmlElement* apRootElem,
                  const cMatrixf& a_mtxTransform, const cVector3f& avScale, cWorld* apWorld, const tString& asFileName,
                  const tWString& asFullPath, cResourceVarsObject* apInstanceVars) override;
  // The map loaders' entry: the tID form above.
  iEntity3D* LoadWithID(const tString& asName, const tID& aID, bool abActive, cXmlElement* apRootElem,
                        const cMatrixf& a_mtxTransform, const cVector3f& avScale, cWorld* apWorld,
                        const tString& asFileName, const tWString& asFullPath, cResourceVarsObject* apInstanceVars,
                        int32_t alSkeletonHash, const std::vector<float>& avPose) override;

  // ---- Name tables: any letter case, whole words; unknown ones are logged ----
  static eCollideShapeType ToCollideShapeType(const tString& asType);
  static ePhysicsJointType ToJointType(const tString& asType);
  static eAnimationEventType ToAnimationEventType(const tString& asType);
  static eProcAnimType ToProcAnimType(const tString& asType);
  static eEasing ToEasing(const tString& asType);
  // Bit 1 for an "x", 2 for a "y", 4 for a "z" anywhere in the text.
  static unsigned int ToAxisFlags(const tString& asAxes);

  // ---- What the last load made ----
  const tID& GetEntityID() const { return mEntityID; }
  cMeshEntity* GetMeshEntity() const { return mpEntity; }
  cMesh* GetMesh() const { return mpMesh; }
  bool IsAnimated() const { return mbAnimated; }
  const tString& GetEntityType() const { return msEntityType; }
  const tString& GetEntitySubType() const { return msEntitySubType; }
  const std::vector<iLight*>& GetLights() const { return mvLights; }
  const std::vector<cParticleSystem*>& GetParticleSystems() const { return mvParticleSystems; }
  const std::vector<cBillboard*>& GetBillboards() const { return mvBillboards; }
  const std::vector<cSoundEntity*>& GetSoundEntities() const { return mvSoundEntities; }
  const std::vector<cLensFlare*>& GetLensFlares() const { return mvLensFlares; }
  const std::vector<iPhysicsBody*>& GetBodies() const { return mvBodies; }
  const std::vector<iPhysicsJoint*>& GetJoints() const { return mvJoints; }
  const std::vector<cEntityBodyExtraData>& GetBodyExtraData() const { return mvBodyExtraData; }

  iLight* GetLightByName(const tString& asName) const;
  cBillboard* GetBillboardByID(const tID& aID) const;
  cParticleSystem* GetParticleSystemByID(const tID& aID) const;
  // Rotation (XYZ) times scale, moved to the position.
  static cMatrixf CreateTransformMatrix(const cVector3f& avPos, const cVector3f& avRot, const cVector3f& avScale);

 protected:
  // Around every load that found "ModelData"; the end only after a load that succeeded.
  virtual void OnLoadBegin(cXmlElement* apRootElem, const cMatrixf& a_mtxTransform, cWorld* apWorld,
                           cResourceVarsObject* apInstanceVars) = 0;
  virtual void OnLoadEnd(cXmlElement* apRootElem, const cMatrixf& a_mtxTransform, cWorld* apWorld,
                         cResourceVarsObject* apInstanceVars) = 0;

  // Load switches, written by a subclass before Load.
  bool mbLoadAnimations = true;
  bool mbLoadParticleSystems = true;
  bool mbLoadBillboards = true;
  bool mbLoadSounds = true;
  bool mbLoadLensFlares = true;
  bool mbLoadLights = true;
  bool mbStatic = false;

  tID mEntityID = tID_Invalid;
  bool mbActive = true;
  cVector3f mvScale = cVector3f(1, 1, 1);
  float mfMeanScale = 1;
  tString msEntityFileName;
  tString msEntityType;
  tString msEntitySubType;

 private:
  void Reset();
  // A file name the entity file gives, completed with the entity file's folder when its own
  // folder has at most alMaxFolderLength characters; empty, with an error, when it would leave
  // the resource folders.
  tString CompleteFileName(const tString& asFile, const tWString& asFullPath, size_t alMaxFolderLength) const;
  void LoadSubMeshes(cXmlElement* apMeshElem, std::vector<iEntity3D*>& avSubEntities);
  void LoadAnimations(cXmlElement* apAnimationsElem, cWorld* apWorld, const tWString& asFullPath);
  void LoadWorldEntities(cXmlElement* apEntitiesElem, const tString& asName, cWorld* apWorld,
                         cResourceVarsObject* apInstanceVars, std::vector<iEntity3D*>& avSubEntities);
  using tCollideShapeMap = std::multimap<int, iCollideShape*>;
  using tPhysicsBodyMap = std::multimap<int, iPhysicsBody*>;
  using tBoneStateMap = std::map<int, cBoneState*>;
  using tDeferredJointVec = std::vector<std::pair<cXmlElement*, iPhysicsBody*>>;

  // The bones the file names (into the bone map), what hangs under them, and their sockets;
  // the number of bones found.
  int LoadBones(cXmlElement* apBonesElem, const tWString& asFullPath, std::vector<iEntity3D*>& avAttach,
                tBoneStateMap& amapBones);
  void LoadProcAnimations(cXmlElement* apProcElem, const tString& asName);

  // ---- Bodies, shapes and joints ----
  void LoadShapesAndBodies(cXmlElement* apModelElem, iPhysicsWorld* apPhysicsWorld, std::vector<iEntity3D*>& avAttach,
                           tBoneStateMap& amapBones);
  iCollideShape* CreateCollideShape(cXmlElement* apElem, iPhysicsWorld* apPhysicsWorld, const cVector3f& avScale);
  iCollideShape* CreateBodyShape(cXmlElement* apBodyElem, iPhysicsWorld* apPhysicsWorld, tCollideShapeMap& amapShapes);
  void LoadBodyProperties(iPhysicsBody* apBody, cXmlElement* apBodyElem, iPhysicsWorld* apPhysicsWorld);
  // Exactly one of apBody and apBone is given.
  void AttachChildren(cXmlElement* apElem, iPhysicsBody* apBody, cBoneState* apBone, std::vector<iEntity3D*>& avAttach,
                      tBoneStateMap& amapBones, bool abRemoveFound, bool abClaimBones);
  static void AttachChildToEntity(iEntity3D* apParent, const cMatrixf& a_mtxInvParent, iEntity3D* apChild);
  iPhysicsJoint* CreateJointFromElement(const tString& asName, cXmlElement* apElem, iPhysicsWorld* apPhysicsWorld,
                                        const cMatrixf& a_mtxTransform, const cVector3f& avScale, bool abDefer);
  void LoadJointProperties(iPhysicsJoint* apJoint, cXmlElement* apElem, iPhysicsWorld* apPhysicsWorld);
  // Creates the joint of the element and keeps it with its settings.
  void AddJointFromElement(const tString& asName, cXmlElement* apElem, iPhysicsWorld* apPhysicsWorld,
                           const cMatrixf& a_mtxTransform, bool abDefer);
  void AttachToRoot(std::vector<iEntity3D*>& avAttach);
  void PlaceBodies(const cMatrixf& a_mtxTransform);
  void LoadJointsAndPose(const tString& asName, cXmlElement* apModelElem, iPhysicsWorld* apPhysicsWorld,
                         const cMatrixf& a_mtxTransform, int32_t alSkeletonHash, const std::vector<float>& avPose);
  void ApplyPose(const tString& asName, iPhysicsWorld* apPhysicsWorld, const cMatrixf& a_mtxTransform,
                 int32_t alSkeletonHash, const std::vector<float>& avPose);
  void SetPhysicsIDs(iPhysicsWorld* apPhysicsWorld);
  void LoadUserVariables(cXmlElement* apRootElem);

  bool mbAttachWholeMesh = false;
  bool mbAnimated = false;
  cMeshEntity* mpEntity = nullptr;
  cMesh* mpMesh = nullptr;
  std::vector<iLight*> mvLights;
  std::vector<cParticleSystem*> mvParticleSystems;
  std::vector<cBillboard*> mvBillboards;
  std::vector<cSoundEntity*> mvSoundEntities;
  std::vector<cLensFlare*> mvLensFlares;
  std::vector<std::pair<iLight*, cBillboard*>> mvLightBillboards;
  std::vector<std::pair<iLight*, cParticleSystem*>> mvLightParticleSystems;
  std::vector<iPhysicsBody*> mvBodies;
  std::vector<iPhysicsJoint*> mvJoints;
  std::vector<cEntityBodyExtraData> mvBodyExtraData;
  // Joints without a parent body that wait for the stored pose; their elements belong to the
  // document of the running load.
  tDeferredJointVec mvDeferredJoints;
  tPhysicsBodyMap mmapBodies;
};

}  // namespace vyke
