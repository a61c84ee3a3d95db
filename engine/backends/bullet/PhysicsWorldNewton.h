#pragma once

// cPhysicsWorldNewton: the physics world on one world of the library layer: the solver step with
// its sub-steps and contact processing, the world settings, ray casts, box queries and shape
// tests, and the factories of shapes, bodies, joints and materials. Made by
// cLowLevelPhysicsNewton, owned by the physics module or the scene world.

#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"

namespace vyke {

class cCollideShapeNewton;
class cPhysicsBodyNewton;
class iNewtonLibrary;
struct NewtonWorld;

// The combined values of one ordered pair of materials.
struct cPhysicsMaterialPair {
  float mfSoftness = 0;
  float mfElasticity = 0;
  float mfStaticFriction = 0;
  float mfKineticFriction = 0;
};

class cPhysicsWorldNewton : public iPhysicsWorld {
 public:
  static constexpr int kMaxContacts = 1024;

  explicit cPhysicsWorldNewton(iNewtonLibrary* apLibrary);
  ~cPhysicsWorldNewton() override;

  // Steps of at most the max time step, the last one (the rest, also 0) flagged; then the
  // contacts' surface effects and OnCollide, and the out-of-world test. A negative time or one
  // that is not a number is refused, logged.
  void Simulate(float afTimeStep) override;
  // A step of 0 or less (or not a number) is refused, logged: the solver could never end a step.
  void SetMaxTimeStep(float afTimeStep) override;
  // At most this many solver steps per Simulate; the rest of a longer time is dropped, logged.
  static constexpr int kMaxSubSteps = kMaxSolverSteps;
  float GetMaxTimeStep() const override { return mfMaxTimeStep; }
  // Switches the out-of-world test on for good.
  void SetWorldSize(const cVector3f& avMin, const cVector3f& avMax) override;
  const cVector3f& GetWorldSizeMin() const override { return mvWorldSizeMin; }
  const cVector3f& GetWorldSizeMax() const override { return mvWorldSizeMax; }
  void SetAccuracyLevel(int alLevel) override;
  int GetAccuracyLevel() const override { return mlAccuracyLevel; }
  int GetMaxNumberOfThreads() const override;
  int GetNumberOfThreads() const override { return mlNumberOfThreads; }
  // The library's counters of its last update (nanoseconds per phase, see NewtonReadPerformanceTicks).
  void GetPerformanceTicks(int& alTicks0, int& alTicks1, int& alTicks2, int& alTicks3, int& alTicks4, int& alTicks5,
                           int& alTicks6, int& alTicks7) const override;

  iCollideShape* CreateBoxShape(const cVector3f& avSize, const cMatrixf* apOffset) override;
  iCollideShape* CreateSphereShape(float afRadius, const cMatrixf* apOffset) override;
  iCollideShape* CreateCylinderShape(float afRadius, float afHeight, const cMatrixf* apOffset) override;
  iCollideShape* CreateCapsuleShape(float afRadius, float afHeight, const cMatrixf* apOffset) override;
  iCollideShape* CreateCompundShape(const std::vector<iCollideShape*>& avShapes) override;
  iCollideShape* CreateStaticSceneShape(const std::vector<iCollideShape*>& avShapes) override;
  iCollideShape* CreateMeshShape(iVertexBuffer* apVtxBuffer) override;
  // The triangles of raw arrays (what CreateMeshShape reads from a vertex buffer).
  iCollideShape* CreateMeshShape(const uint32_t* apIndices, int alIndexNum, const float* apPositions, int alStride,
                                 int alVertexNum);
  iCollideShape* CreateHeightMapShape(cHeightMap* apHeightMap, float afUnitSize, float afMaxHeight,
                                      const std::vector<unsigned char>& avMaterials, cVector3f& avOffset) override;
  bool SaveMeshShapeToBuffer(iCollideShape* apShape, cBinaryBuffer* apBuffer) override;
  // Null, logged, for a damaged blob.
  iCollideShape* LoadMeshShapeFromBuffer(cBinaryBuffer* apBuffer) override;

  iPhysicsBody* CreateBody(const tString& asName, iCollideShape* apShape, float afMass) override;
  iCharacterBody* CreateCharacterBody(const tString& asName, const cVector3f& avSize) override;
  iPhysicsJointHinge* CreateJointHinge(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin,
                                       iPhysicsBody* apParent, iPhysicsBody* apChild) override;
  iPhysicsJointBall* CreateJointBall(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin,
                                     iPhysicsBody* apParent, iPhysicsBody* apChild) override;
  iPhysicsJointSlider* CreateJointSlider(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin,
                                         iPhysicsBody* apParent, iPhysicsBody* apChild) override;
  iPhysicsMaterial* CreateMaterial(const tString& asName) override;
  iPhysicsRope* CreateRope(const tString& asName, const cVector3f& avStartPos, const cVector3f& avEndPos) override;
  iPhysicsCloth* CreateCloth(const tString& asName, const cVector3f& avStartPos, const cVector2f& avSize,
                             int alDimension) override;
  iPhysicsController* CreateController(const tString& asName) override;
  void RenderDebugGeometry(iLowLevelGraphics* apLowLevel, cFrustum* apFrustum, bool abClear) override;
  void RenderShapeDebugGeometry(iCollideShape* apShape, const cMatrixf& a_mtxTransform,
                                iLowLevelGraphics* apLowLevel, const cColor& aColor) override;

  // The box query, ray casts and shape tests may run on several job threads at once (the
  // character step, the queued queries) while nothing changes the world: each keeps its scratch
  // state on the calling thread and only reads the bodies, so they take no lock.
  void GetBodiesInAABB(const cVector3f& avMin, const cVector3f& avMax, std::vector<iPhysicsBody*>& avBodies) override;
  void CastRay(iPhysicsRayCallback* apCallback, const cVector3f& avOrigin, const cVector3f& avEnd, bool abCalcDist,
               bool abCalcNormal, bool abCalcPoint, bool abUsePrefilter, int alThreadIndex) override;
  // The hit parameter along origin..end (above 1 for no hit); the points are in world space
  // unless abLocalRayPositions.
  float CastRayOnShape(iCollideShape* apShape, const cMatrixf& a_mtxTransform, const cVector3f& avOrigin,
                       const cVector3f& avEnd, cVector3f* apOutNormal, bool abLocalRayPositions) override;
  bool CheckShapeCollision(iCollideShape* apShapeA, const cMatrixf& a_mtxA, iCollideShape* apShapeB,
                           const cMatrixf& a_mtxB, cCollideData& aCollideData, int alMaxPoints,
                           bool abCorrectNormalDirection, int alThreadIndex) override;

  // ---- Materials and contacts ----
  void SetMaterialPairsDirty() { mbMaterialPairsDirty = true; }
  void UpdateMaterialPairs();
  const cPhysicsMaterialPair* GetMaterialPair(int alA, int alB) const;
  // Called from the contact callback; beyond kMaxContacts in a step only the records of pairs with
  // a contact new in the step (abNew) are kept, so an impact is never the one dropped.
  void AddContact(iPhysicsBody* apBodyA, iPhysicsBody* apBodyB, iPhysicsMaterial* apMatA, iPhysicsMaterial* apMatB,
                  float afMaxNormalSpeed, float afMaxTangentSpeed, const cVector3f& avNormal,
                  const cVector3f& avPosition, int alContactNum, bool abNew = false);
  // True when the running step has kMaxContacts records (read by the thread that steps).
  bool GetContactsFull() const { return mlContactsUsed >= static_cast<size_t>(kMaxContacts); }
  // The records of the last step.
  std::span<const cPhysicsContactRecord> GetContacts() const { return {mvContacts.data(), mlContactsUsed}; }
  // Called from the contact callback while the contact points are saved; beyond kMaxContacts in a
  // step the points are dropped.
  void AddContactPoint(const cVector3f& avPoint);
  // The single contacts of the last step, kept only while the contact points are saved.
  const std::vector<cVector3f>& GetContactPoints() const { return mvContactPoints; }

  // The bodies the running step moved, whose matrices go to their entities after the contacts:
  // a body is added when its transform falls pending and taken out when it is torn down first.
  void AddMovedBody(cPhysicsBodyNewton* apBody) { mvMovedBodies.push_back(apBody); }
  void ForgetMovedBody(const cPhysicsBodyNewton* apBody);

  iNewtonLibrary* GetLibrary() const { return mpLibrary; }
  NewtonWorld* GetNewtonWorld() const { return mpNewtonWorld; }

  // Class-wide state the library's callbacks read: set by the thread that steps a world.
  static bool sbSimulating;
  static bool sbLastSubStep;
  // Off while the step's results are handed to the entities, so they aren't written back.
  static bool sbEntityCallbackForwarding;
  // The library of the world being stepped, for the callbacks.
  static iNewtonLibrary* spLibrary;

 protected:
  void SetSolverThreads(int alThreads) override;

 private:
  // The vertex buffers of the static mesh bodies drawn so far, kept until the world goes.
  struct cDebugMeshCache;
  struct cDebugMeshCacheDeleter {
    void operator()(cDebugMeshCache* apCache) const;
  };
  void RenderBodyDebugGeometry(iPhysicsBody* apBody);
  std::unique_ptr<cDebugMeshCache, cDebugMeshCacheDeleter> mpDebugMeshes;

  template <class tJoint>
  tJoint* NewJoint(const tString& asName, const cVector3f& avPivot, const cVector3f& avPin, iPhysicsBody* apParent,
                   iPhysicsBody* apChild);
  template <class tShape>
  tShape* AddNewShape(tShape* apShape) {
    AddShape(apShape);
    return apShape;
  }
  void ProcessContacts();
  void TestWorldBounds();

  iNewtonLibrary* mpLibrary;
  NewtonWorld* mpNewtonWorld = nullptr;
  bool mbMaterialPairsDirty = true;
  std::vector<cPhysicsMaterialPair> mvMaterialPairs;
  // Guards mvContacts, mlContactsUsed and mvContactPoints against the solver's threads.
  std::mutex mContactMutex;
  // The records of the step are the first mlContactsUsed; those past them are kept for later steps.
  std::vector<cPhysicsContactRecord> mvContacts;
  size_t mlContactsUsed = 0;
  std::vector<cVector3f> mvContactPoints;
  // Cleared, not freed, at the end of each step; a forgotten body leaves a null.
  std::vector<cPhysicsBodyNewton*> mvMovedBodies;
  cVector3f mvWorldSizeMin = cVector3f(0, 0, 0);
  cVector3f mvWorldSizeMax = cVector3f(0, 0, 0);
  float mfMaxTimeStep = 1.0f / 60.0f;
  int mlNumberOfThreads = -1;
  bool mbWorldSizeSet = false;
  int mlAccuracyLevel = ePhysicsAccuracy_High;
};

}  // namespace vyke
