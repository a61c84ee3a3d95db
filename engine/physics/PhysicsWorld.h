#pragma once

// iPhysicsWorld: the simulation of one world's bodies, made by the physics back end and
// owned by the physics module (or handed to the scene world to destroy with its entities).
// It owns its shapes, bodies, joints and materials and hands out their ids; the back end fills
// the lists and runs the solver. Main thread, except AddBodyToUpdateSet (see there).

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "engine/system/IDManager.h"
#include "engine/system/ID.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/MathTypes.h"
#include "engine/system/STLIterator.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBinaryBuffer;
class cCharacterBodyJob;
class cCollideData;
class cPhysicsQueuedQueries;
struct cPhysicsAABBQuery;
struct cPhysicsRayQuery;
struct cPhysicsWorldCollisionQuery;
class cHeightMap;
class cJobManager;
class iCharacterBody;
class iCollideShape;
class iPhysicsRayCallback;
class iPhysicsWorldCollisionCallback;
class cWorld;
class iPhysicsBody;
class iPhysicsJoint;
class iPhysicsJointBall;
class iPhysicsJointHinge;
class iPhysicsJointSlider;
class iPhysicsMaterial;
class iVertexBuffer;
class iPhysicsRope;
class iPhysicsCloth;
class iPhysicsController;
class iLowLevelGraphics;
class cFrustum;

using tPhysicsBodyList = std::list<iPhysicsBody*>;
using tPhysicsRopeList = std::list<iPhysicsRope*>;
using tPhysicsClothList = std::list<iPhysicsCloth*>;
using tPhysicsControllerList = std::list<iPhysicsController*>;
using tPhysicsJointList = std::list<iPhysicsJoint*>;
using tCharacterBodyList = std::list<iCharacterBody*>;
using cPhysicsBodyIterator = cSTLIterator<iPhysicsBody*, tPhysicsBodyList>;
using cPhysicsJointIterator = cSTLIterator<iPhysicsJoint*, tPhysicsJointList>;

class iPhysicsWorld : public iScriptableBaseClass {
 public:
  // The back end makes the material "Default", id 0.
  iPhysicsWorld();
  virtual ~iPhysicsWorld();
  iPhysicsWorld(const iPhysicsWorld&) = delete;
  iPhysicsWorld& operator=(const iPhysicsWorld&) = delete;

  tString GetScriptableClassName() const override { return "iPhysicsWorld"; }
  // The gravity is the one member saved by name.
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;

  // At most this many materials, ids 0 to 254.
  static constexpr int kMaxMaterials = 255;
  // A new material with the next id; a name already taken keeps its first material for name
  // lookups. Null, logged, once the world holds kMaxMaterials.
  virtual iPhysicsMaterial* CreateMaterial(const tString& asName);
  // Exact name, the first material of it; null when none.
  iPhysicsMaterial* GetMaterialFromName(const tString& asName) const;
  // Null for ids out of range.
  iPhysicsMaterial* GetMaterialFromId(int alId) const;
  int GetMaterialNum() const { return static_cast<int>(mvMaterials.size()); }

  // ---- The step ----
  // The controllers, the active ropes and cloths, then the before-step updates, the update set's clean-up, the solver step, the joints of moving
  // bodies and the after-step updates; then the queued queries.
  virtual void PostUpdate(float afTimeStep);
  // Once per variable update of the scene world: runs the queued queries.
  void VariableUpdate(float afTimeStep);
  // One solver step; a world without a solver does nothing.
  virtual void Simulate(float afTimeStep) { (void)afTimeStep; }
  // May be called from the solver's threads: the set has its own lock.
  void AddBodyToUpdateSet(iPhysicsBody* apBody);
  const std::set<iPhysicsBody*>& GetUpdateSet() const { return msetUpdateBodies; }
  // Joints updated after each step: those of a moving body, until their update needs no more
  // (their bodies rest and their move sound is over) or they break.
  const std::set<iPhysicsJoint*>& GetJointUpdateSet() const { return msetUpdateJoints; }
  // True for a body destroyed during the running contact pass (see BeginContactPass).
  bool IsBodyGone(const iPhysicsBody* apBody) const;
  bool IsBeingDestroyed() const { return mbBeingDestroyed; }
  // When set, the back end keeps the position of every single contact of a step for its debug
  // drawing; nothing in the program sets it.
  void SetSaveContactPoints(bool abX) { mbSaveContactPoints = abX; }
  bool GetSaveContactPoints() const { return mbSaveContactPoints; }
  void SetGravity(const cVector3f& avGravity) { mvGravity = avGravity; }
  const cVector3f& GetGravity() const { return mvGravity; }

  // ---- Box queries and shape tests ----
  // Appends the bodies whose boxes touch [min, max]; earlier elements stay.
  virtual void GetBodiesInAABB(const cVector3f& avMin, const cVector3f& avMax, std::vector<iPhysicsBody*>& avBodies) {
    (void)avMin, (void)avMax, (void)avBodies;
  }
  // Fades out, at that speed, the roll and scrape sounds of every body and the move sound of every
  // joint that still play, and lets go of all of them.
  void FadeoutAllLoopSounds(float afFadeSpeed);
  // Wakes (abEnabled) the bodies with mass in the box; with false it leaves them as they are.
  void EnableBodiesInAABB(const cVector3f& avMin, const cVector3f& avMax, bool abEnabled);
  // Tests the shape at the transform against the world's bodies; true when it touches one. The
  // push vector gets per axis the largest push of all contacts.
  bool CheckShapeWorldCollision(cVector3f* apPushVector, iCollideShape* apShape, const cMatrixf& a_mtxTransform,
                                iPhysicsBody* apSkipBody, bool abSkipStatic, bool abIsCharacter,
                                iPhysicsWorldCollisionCallback* apCallback, bool abCollideCharacter,
                                int alMinPushStrength, int alCollideFlags, int alThreadIdx);

  // Links the physics world to its scene world, whose job manager it then uses; the first job
  // manager sets the job slot count, 4 x (its workers + 1).
  virtual void SetWorld(cWorld* apWorld, cJobManager* apJobManager);
  cWorld* GetWorld() const { return mpWorld; }
  cJobManager* GetJobManager() const { return mpJobManager; }
  // The jobs of each kind a batch is split over; 0 before a job manager was given.
  int GetJobSlotCount() const;
  // The character-body jobs, made at the first step with active characters, one per job slot.
  int GetCharacterBodyJobNum() const { return static_cast<int>(mvCharacterBodyJobs.size()); }

  // ---- Queued queries: run together as jobs by RunQueuedQueries ----
  // Refused, with an error and false, without a callback (or shape), or with rays that don't
  // match their ends and groups.
  bool QueueAABBQuery(std::unique_ptr<cPhysicsAABBQuery> apQuery);
  bool QueueRayQuery(std::unique_ptr<cPhysicsRayQuery> apQuery);
  bool QueueWorldCollisionQuery(std::unique_ptr<cPhysicsWorldCollisionQuery> apQuery);
  cPhysicsQueuedQueries* GetQueuedQueries() const { return mpQueuedQueries.get(); }

  // The object with that identifier; null when it is stale or was never given.
  virtual iPhysicsBody* GetPhysicsBodyFromID(const tID& aID) const;
  iPhysicsJoint* GetPhysicsJointFromID(const tID& aID) const;
  // Tears the body down and deletes it; a body not in the list is left alone.
  virtual void DestroyBody(iPhysicsBody* apBody);
  // Removes the joint's id and deletes it.
  void DestroyJoint(iPhysicsJoint* apJoint);
  // Tells the callback of the bodies the segment from avOrigin to avEnd crosses, every hit
  // along it; with abUsePrefilter the callback's BeforeIntersect may skip bodies first. Casts
  // from different worker threads pass their thread index. A world without ray casts reports
  // nothing.
  virtual void CastRay(iPhysicsRayCallback* apCallback, const cVector3f& avOrigin, const cVector3f& avEnd,
                       bool abCalcDist, bool abCalcNormal, bool abCalcPoint, bool abUsePrefilter,
                       int alThreadIndex) {
    (void)apCallback, (void)avOrigin, (void)avEnd, (void)abCalcDist, (void)abCalcNormal, (void)abCalcPoint;
    (void)abUsePrefilter, (void)alThreadIndex;
  }
  // Tests shape A at a_mtxA against shape B at a_mtxB, writing up to alMaxPoints contacts into
  // aCollideData (sized for them by the caller) and setting its point count; true when they
  // touch. A world without shape tests finds no contact.
  virtual bool CheckShapeCollision(iCollideShape* apShapeA, const cMatrixf& a_mtxA, iCollideShape* apShapeB,
                                   const cMatrixf& a_mtxB, cCollideData& aCollideData, int alMaxPoints,
                                   bool abCorrectNormalDirection, int alThreadIndex);
  // The box the simulation covers; the scene world hands it over with minimum below maximum.
  virtual void SetWorldSize(const cVector3f& avMin, const cVector3f& avMax) = 0;

  // ---- Shapes, owned by the world; a world without a solver makes none (null) ----
  // The offsets are relative to the body; null for none.
  virtual iCollideShape* CreateBoxShape(const cVector3f& avSize, const cMatrixf* apOffset) {
    (void)avSize, (void)apOffset;
    return nullptr;
  }
  virtual iCollideShape* CreateSphereShape(float afRadius, const cMatrixf* apOffset) {
    (void)afRadius, (void)apOffset;
    return nullptr;
  }
  virtual iCollideShape* CreateCylinderShape(float afRadius, float afHeight, const cMatrixf* apOffset) {
    (void)afRadius, (void)afHeight, (void)apOffset;
    return nullptr;
  }
  virtual iCollideShape* CreateCapsuleShape(float afRadius, float afHeight, const cMatrixf* apOffset) {
    (void)afRadius, (void)afHeight, (void)apOffset;
    return nullptr;
  }
  // One shape of several, in their order.
  virtual iCollideShape* CreateCompundShape(const std::vector<iCollideShape*>& avShapes) {
    (void)avShapes;
    return nullptr;
  }
  // A static scene holding the shapes as its parts; it collides with nothing itself.
  virtual iCollideShape* CreateStaticSceneShape(const std::vector<iCollideShape*>& avShapes) {
    (void)avShapes;
    return nullptr;
  }
  // The triangles of the buffer's positions and indices.
  virtual iCollideShape* CreateMeshShape(iVertexBuffer* apVtxBuffer) {
    (void)apVtxBuffer;
    return nullptr;
  }
  // One user less; at none the shape is deleted. A shape of another world is refused, logged.
  virtual void DestroyShape(iCollideShape* apShape);
  // A terrain's height field: the map's values scaled by the maximum height, texels a unit
  // apart, one physics-material index per texel; avOffset receives where the body goes.
  virtual iCollideShape* CreateHeightMapShape(cHeightMap* apHeightMap, float afUnitSize, float afMaxHeight,
                                              const std::vector<unsigned char>& avMaterials, cVector3f& avOffset) {
    (void)apHeightMap, (void)afUnitSize, (void)afMaxHeight, (void)avMaterials, (void)avOffset;
    return nullptr;
  }
  // A mesh shape in the back end's own bytes, for the map cache. A world that cannot store shapes
  // writes nothing and returns false, and reads null.
  virtual bool SaveMeshShapeToBuffer(iCollideShape* apShape, cBinaryBuffer* apBuffer) {
    (void)apShape, (void)apBuffer;
    return false;
  }
  virtual iCollideShape* LoadMeshShapeFromBuffer(cBinaryBuffer* apBuffer) {
    (void)apBuffer;
    return nullptr;
  }
  // A new body of the world with the shape; mass 0 makes it static.
  virtual iPhysicsBody* CreateBody(const tString& asName, iCollideShape* apShape, float afMass) {
    (void)asName, (void)apShape, (void)afMass;
    return nullptr;
  }

  // ---- Joints between a parent (null: the world) and a child body; pivot and pin in world space ----
  virtual iPhysicsJointHinge* CreateJointHinge(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin,
                                               iPhysicsBody* apParent, iPhysicsBody* apChild) {
    (void)asName, (void)avPivot, (void)avPin, (void)apParent, (void)apChild;
    return nullptr;
  }
  virtual iPhysicsJointBall* CreateJointBall(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin,
                                             iPhysicsBody* apParent, iPhysicsBody* apChild) {
    (void)asName, (void)avPivot, (void)avPin, (void)apParent, (void)apChild;
    return nullptr;
  }
  virtual iPhysicsJointSlider* CreateJointSlider(const tString& asName, const cVector3f& avPivot,
                                                 const cVector3f& avPin, iPhysicsBody* apParent,
                                                 iPhysicsBody* apChild) {
    (void)asName, (void)avPivot, (void)avPin, (void)apParent, (void)apChild;
    return nullptr;
  }

  // ---- Character bodies, owned by the world (engine/physics/PhysicsWorldCharacters.cpp) ----
  // A world without a solver makes none (null).
  virtual iCharacterBody* CreateCharacterBody(const tString& asName, const cVector3f& avSize) {
    (void)asName, (void)avSize;
    return nullptr;
  }
  // Removes its id and deletes it; one this world doesn't hold is logged and left alone.
  void DestroyCharacterBody(iCharacterBody* apCharacter);
  iCharacterBody* GetCharacterBodyFromID(const tID& aID) const;
  // The first of that name, else null.
  iCharacterBody* GetCharacterBody(const tString& asName) const;
  const tCharacterBodyList& GetCharacterBodies() const { return mlstCharacterBodies; }
  // ---- Ropes, cloth and controllers, owned by the world and stepped first in PostUpdate ----
  // A rope of one segment from the start to the end position.
  virtual iPhysicsRope* CreateRope(const tString& asName, const cVector3f& avStartPos, const cVector3f& avEndPos) {
    (void)asName, (void)avStartPos, (void)avEndPos;
    return nullptr;
  }
  // An alDimension x alDimension sheet of the size (x, z); null, logged, for a dimension below 2
  // or above kMaxClothDimension.
  virtual iPhysicsCloth* CreateCloth(const tString& asName, const cVector3f& avStartPos, const cVector2f& avSize,
                                     int alDimension) {
    (void)asName, (void)avStartPos, (void)avSize, (void)alDimension;
    return nullptr;
  }
  virtual iPhysicsController* CreateController(const tString& asName) {
    (void)asName;
    return nullptr;
  }
  // Deletes it; one that is not the world's is left alone.
  void DestroyRope(iPhysicsRope* apRope);
  void DestroyCloth(iPhysicsCloth* apCloth);
  void DestroyController(iPhysicsController* apController);
  const tPhysicsRopeList& GetRopes() const { return mlstRopes; }
  const tPhysicsClothList& GetCloths() const { return mlstCloths; }
  const tPhysicsControllerList& GetControllers() const { return mlstControllers; }
  static constexpr int kMaxClothDimension = 512;
  // The longest solver step; ropes and cloth size their impulses by it.
  virtual float GetMaxTimeStep() const { return 1.0f / 60.0f; }
  // The longest step a world takes at once (its solver steps at most this many max time steps);
  // a longer one is cut to it for everything that steps, so ropes, cloth and characters never
  // see a step the bodies do not.
  static constexpr int kMaxSolverSteps = 600;
  float GetLongestStep() const { return GetMaxTimeStep() * kMaxSolverSteps; }

  // ---- Debug drawing through the graphics' immediate batch; a world without shapes draws nothing ----
  // The shapes of the active bodies near and inside the frustum shaded, the outlines of those
  // touching its near plane, then the contact points; abClear clears the frame first.
  virtual void RenderDebugGeometry(iLowLevelGraphics* apLowLevel, cFrustum* apFrustum, bool abClear) {
    (void)apLowLevel, (void)apFrustum, (void)abClear;
  }
  // One shape at the transform in the colour.
  virtual void RenderShapeDebugGeometry(iCollideShape* apShape, const cMatrixf& a_mtxTransform,
                                        iLowLevelGraphics* apLowLevel, const cColor& aColor) {
    (void)apShape, (void)a_mtxTransform, (void)apLowLevel, (void)aColor;
  }

  // Gives a loaded body or joint its stored id (space, inner, location); nothing happens when
  // it has it already or the id is refused.
  void SetBodyID(iPhysicsBody* apBody, uint32_t alSpace, uint32_t alInner, uint32_t alLocation);
  void SetJointID(iPhysicsJoint* apJoint, uint32_t alSpace, uint32_t alInner, uint32_t alLocation);

  // Solver settings of the loaders; a world without a solver ignores them.
  virtual void SetAccuracyLevel(int alLevel) { (void)alLevel; }
  virtual void SetMaxTimeStep(float afTimeStep) { (void)afTimeStep; }
  // What the settings are now; a world without a solver answers zero sizes and level 0.
  virtual const cVector3f& GetWorldSizeMin() const;
  virtual const cVector3f& GetWorldSizeMax() const;
  virtual int GetAccuracyLevel() const { return 0; }
  // The solver's threads: a count of 0 or less is ignored, a larger one limited to the back
  // end's maximum and handed on only when it differs from the current count.
  void SetNumberOfThreads(int alThreads);
  virtual int GetNumberOfThreads() const { return 1; }
  virtual int GetMaxNumberOfThreads() const { return 1; }
  // The solver's performance counters 0 to 7 of its last update, in that order; a world without
  // a solver answers 0 for each.
  virtual void GetPerformanceTicks(int& alTicks0, int& alTicks1, int& alTicks2, int& alTicks3, int& alTicks4,
                                   int& alTicks5, int& alTicks6, int& alTicks7) const {
    alTicks0 = alTicks1 = alTicks2 = alTicks3 = alTicks4 = alTicks5 = alTicks6 = alTicks7 = 0;
  }
  // The hit parameter of origin..end on the shape at the transform (above 1: no hit) and the
  // normal there; the points are in world space unless abLocalRayPositions.
  virtual float CastRayOnShape(iCollideShape* apShape, const cMatrixf& a_mtxTransform, const cVector3f& avOrigin,
                               const cVector3f& avEnd, cVector3f* apOutNormal, bool abLocalRayPositions) {
    (void)apShape, (void)a_mtxTransform, (void)avOrigin, (void)avEnd, (void)abLocalRayPositions;
    if (apOutNormal) *apOutNormal = cVector3f(0, 0, 0);
    return 2;
  }
  // Frees the records of the internal request lists (before a map is reloaded into the world):
  // the queued queries, whose callbacks belong to the map being replaced.
  virtual void ClearRecordLists() { ClearQueuedQueries(); }
  // Destroys every static body but apKeep (the terrain's, which the terrain keeps) and those of
  // height fields.
  virtual void DestroyStaticBodies(iPhysicsBody* apKeep);
  // Destroys every joint and every body that is not static.
  virtual void DestroyDynamicObjects();
  // Runs everything queued so far as jobs on the job manager, waits, then hands each result to
  // its callback on this thread; nothing without a job manager. Once per step and per variable
  // update.
  virtual void RunQueuedQueries();
  // Frees every queued record and those of a run in progress, without calling back.
  void ClearQueuedQueries();

  // Set once the scene world is compiled: new bodies, joints and character bodies then
  // register in the script space.
  void SetCompiled(bool abX) { mbCompiled = abX; }
  bool IsCompiled() const { return mbCompiled; }

  // The factories above, returning the new object's id (tID_Invalid when none was made).
  tID CreateBodyID(const tString& asName, iCollideShape* apShape, float afMass);
  tID CreateJointBallID(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin,
                        iPhysicsBody* apParent, iPhysicsBody* apChild);
  tID CreateJointHingeID(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin,
                         iPhysicsBody* apParent, iPhysicsBody* apChild);
  tID CreateJointSliderID(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin,
                          iPhysicsBody* apParent, iPhysicsBody* apChild);
  tID CreateCharacterBodyID(const tString& asName, const cVector3f& avSize);
  // The first object of that name (or unique id), else null.
  iPhysicsBody* GetBody(const tString& asName) const;
  iPhysicsJoint* GetJoint(const tString& asName) const;
  iPhysicsRope* GetRope(const tString& asName) const;
  iPhysicsCloth* GetCloth(const tString& asName) const;
  iPhysicsRope* GetRopeFromUniqueID(int alID) const;
  iPhysicsCloth* GetClothFromUniqueID(int alID) const;
  bool JointExists(const iPhysicsJoint* apJoint) const;
  const tPhysicsBodyList& GetBodies() const { return mlstBodies; }
  const tPhysicsJointList& GetJoints() const { return mlstJoints; }
  // New iterators over the live lists, with one reference the caller releases.
  cPhysicsBodyIterator* GetBodyIterator() { return new cPhysicsBodyIterator(&mlstBodies); }
  cPhysicsJointIterator* GetJointIterator() { return new cPhysicsJointIterator(&mlstJoints); }

 protected:
  // Hands a new thread count to the solver.
  virtual void SetSolverThreads(int alThreads) { (void)alThreads; }
  // A new id for a new body or joint: space 1 once compiled, else 0.
  void AssignBodyID(iPhysicsBody* apBody);
  void AssignJointID(iPhysicsJoint* apJoint);
  // Enters a material the back end made under its name (first one wins) and its id.
  void AddMaterial(iPhysicsMaterial* apMaterial);
  void AddShape(iCollideShape* apShape) { mlstShapes.push_back(apShape); }
  // Enters a new character into the list and gives it a new id.
  void AddCharacterBody(iCharacterBody* apCharacter);
  // Update of every active character as jobs of the job manager (on this thread without one),
  // then PostSimulationUpdate of each on this thread; part of PostUpdate, before the solver.
  void UpdateCharacterBodies(float afTimeStep);
  // Deletes every character; with abRemoveIDs their ids are freed first.
  void DestroyCharacterBodies(bool abRemoveIDs);
  // Enter what a back end's factory made; the world then owns it.
  void AddRope(iPhysicsRope* apRope) { mlstRopes.push_back(apRope); }
  void AddCloth(iPhysicsCloth* apCloth) { mlstCloths.push_back(apCloth); }
  void AddController(iPhysicsController* apController) { mlstControllers.push_back(apController); }
  // Checks the arguments of CreateCloth; logs and answers false when they are refused.
  bool CheckClothArgs(const tString& asName, const cVector2f& avSize, int alDimension) const;
  // Everything the world holds, in the order the back end's destructor needs.
  void DestroyAll();
  void SetBeingDestroyed() { mbBeingDestroyed = true; }

  tPhysicsBodyList mlstBodies;
  tPhysicsJointList mlstJoints;
  std::list<iCollideShape*> mlstShapes;
  tPhysicsRopeList mlstRopes;
  tPhysicsClothList mlstCloths;
  tPhysicsControllerList mlstControllers;
  // Emptied by whatever deletes joints without DestroyJoint.
  std::set<iPhysicsJoint*> msetUpdateJoints;
  cVector3f mvGravity = cVector3f(0, -9.81f, 0);

  // Frees the object's id; logged when it has none here.
  void RemoveBodyID(iPhysicsBody* apBody);
  void RemoveJointID(iPhysicsJoint* apJoint);

  // While the contact pass calls the collide callbacks, a body they destroy is torn down at once
  // but freed when the pass ends, so the pass can skip the records that name it.
  void BeginContactPass() { mbInContactPass = true; }
  void EndContactPass();

 private:
  void TearDownBody(iPhysicsBody* apBody);

  bool mbInContactPass = false;
  std::vector<iPhysicsBody*> mvGoneBodies;

  cWorld* mpWorld = nullptr;
  cJobManager* mpJobManager = nullptr;
  std::unique_ptr<cPhysicsQueuedQueries> mpQueuedQueries;
  bool mbCompiled = false;
  bool mbBeingDestroyed = false;
  bool mbSaveContactPoints = false;
  std::map<tString, iPhysicsMaterial*> mmapMaterials;
  std::vector<std::unique_ptr<iPhysicsMaterial>> mvMaterials;
  cIDManager mBodyIDs;
  cIDManager mJointIDs;
  tCharacterBodyList mlstCharacterBodies;
  cIDManager mCharacterBodyIDs;
  // The character step's job slots (4 per thread of the job manager) and their shares.
  std::vector<std::unique_ptr<cCharacterBodyJob>> mvCharacterBodyJobs;
  std::vector<int> mvCharacterBodyShares;
  std::vector<iCharacterBody*> mvActiveCharacterBodies;
  // Guards msetUpdateBodies against bodies the solver's threads add.
  std::mutex mUpdateSetMutex;
  std::set<iPhysicsBody*> msetUpdateBodies;
};

}  // namespace vyke
