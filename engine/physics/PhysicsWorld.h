#pragma once

// iPhysicsWorld: the simulation of one world's bodies, made by the physics back end and
// owned by the physics module (or handed to the scene world to destroy with its entities).
// It owns its bodies and joints; the back end fills the lists.

#include <list>
#include <map>
#include <memory>
#include <vector>

#include "engine/system/ID.h"
#include "engine/system/MathTypes.h"
#include "engine/system/STLIterator.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBinaryBuffer;
class cCollideData;
class cHeightMap;
class cJobManager;
class iCollideShape;
class iPhysicsRayCallback;
class cWorld;
class iPhysicsBody;
class iPhysicsJoint;
class iPhysicsJointBall;
class iPhysicsJointHinge;
class iPhysicsJointSlider;
class iPhysicsMaterial;
class iVertexBuffer;

using tPhysicsBodyList = std::list<iPhysicsBody*>;
using tPhysicsJointList = std::list<iPhysicsJoint*>;
using cPhysicsBodyIterator = cSTLIterator<iPhysicsBody*, tPhysicsBodyList>;
using cPhysicsJointIterator = cSTLIterator<iPhysicsJoint*, tPhysicsJointList>;

class iPhysicsWorld {
 public:
  // Every world starts with the material "Default", id 0.
  iPhysicsWorld();
  virtual ~iPhysicsWorld();
  iPhysicsWorld(const iPhysicsWorld&) = delete;
  iPhysicsWorld& operator=(const iPhysicsWorld&) = delete;

  // ---- Materials ----
  // The material of the name, made with the next id when the world has none of that name yet.
  iPhysicsMaterial* CreateMaterial(const tString& asName);
  // Exact name; null when none.
  iPhysicsMaterial* GetMaterialFromName(const tString& asName) const;

  // Links the physics world to its scene world, whose job manager it then uses.
  virtual void SetWorld(cWorld* apWorld, cJobManager* apJobManager) {
    mpWorld = apWorld;
    mpJobManager = apJobManager;
  }
  cWorld* GetWorld() const { return mpWorld; }
  cJobManager* GetJobManager() const { return mpJobManager; }

  // The body of the list with that identifier; null when none has it.
  virtual iPhysicsBody* GetPhysicsBodyFromID(const tID& aID) const;
  // Removes and deletes the body.
  virtual void DestroyBody(iPhysicsBody* apBody) = 0;
  // Tells the callback of the bodies the segment from avOrigin to avEnd crosses. Casts from
  // different worker threads pass their thread index so they never share scratch state. A world
  // without ray casts reports nothing.
  virtual void CastRay(iPhysicsRayCallback* apCallback, const cVector3f& avOrigin, const cVector3f& avEnd,
                       bool abCalcDist, bool abCalcNormal, bool abCalcPoint, int alThreadIndex) {
    (void)apCallback, (void)avOrigin, (void)avEnd, (void)abCalcDist, (void)abCalcNormal, (void)abCalcPoint;
    (void)alThreadIndex;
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
  // The triangles of the buffer's positions and indices.
  virtual iCollideShape* CreateMeshShape(iVertexBuffer* apVtxBuffer) {
    (void)apVtxBuffer;
    return nullptr;
  }
  // Frees a shape no body took.
  virtual void DestroyShape(iCollideShape* apShape) { (void)apShape; }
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

  // Gives a body or joint the id (space, inner, location).
  void SetBodyID(iPhysicsBody* apBody, uint32_t alSpace, uint32_t alInner, uint32_t alLocation);
  void SetJointID(iPhysicsJoint* apJoint, uint32_t alSpace, uint32_t alInner, uint32_t alLocation);

  // Solver settings of the loaders; a world without a solver ignores them.
  virtual void SetAccuracyLevel(int alLevel) { (void)alLevel; }
  virtual void SetMaxTimeStep(float afTimeStep) { (void)afTimeStep; }
  // Frees the records of the internal request lists (before a map is reloaded into the world).
  virtual void ClearRecordLists() {}
  // Destroys every static body but apKeep (the terrain's, which the terrain keeps).
  virtual void DestroyStaticBodies(iPhysicsBody* apKeep) { (void)apKeep; }
  // Destroys every joint, character body and body that is not static.
  virtual void DestroyDynamicObjects() {}

  // The per-step work after the scene world's logic step.
  virtual void PostUpdate(float afTimeStep) { (void)afTimeStep; }
  // Runs the queued ray casts and box queries as jobs; once per variable update.
  virtual void RunQueuedQueries() {}

  // Set once the scene world is compiled: new bodies, joints and character bodies then
  // register in the script space.
  void SetCompiled(bool abX) { mbCompiled = abX; }
  bool IsCompiled() const { return mbCompiled; }

  const tPhysicsBodyList& GetBodies() const { return mlstBodies; }
  const tPhysicsJointList& GetJoints() const { return mlstJoints; }
  // New iterators over the live lists, with one reference the caller releases.
  cPhysicsBodyIterator* GetBodyIterator() { return new cPhysicsBodyIterator(&mlstBodies); }
  cPhysicsJointIterator* GetJointIterator() { return new cPhysicsJointIterator(&mlstJoints); }

 protected:
  tPhysicsBodyList mlstBodies;
  tPhysicsJointList mlstJoints;

 private:
  cWorld* mpWorld = nullptr;
  cJobManager* mpJobManager = nullptr;
  bool mbCompiled = false;
  std::map<tString, std::unique_ptr<iPhysicsMaterial>> mmapMaterials;
};

}  // namespace vyke
