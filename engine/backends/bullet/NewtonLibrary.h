#pragma once

// iNewtonLibrary: the flat rigid-body library interface the physics back end is written
// against. Handles are opaque; matrices are 16 floats with the axes and the position in rows
// (an engine matrix transposed). cNewtonLibraryBullet runs it on the Bullet library; tests run
// the back end on a scripted stand-in. Owned by the low-level physics object; a library object
// is used from one thread at a time, and its steps are single-threaded, except that the world
// queries (ray cast, box walk, shape collide) may run on several threads at once while nothing
// changes the world (the scripted stand-in keeps to one thread).

#include <cmath>
#include <cstdint>

namespace vyke {

struct NewtonWorld;
struct NewtonBody;
struct NewtonCollision;
struct NewtonJoint;
struct NewtonMaterial;

// Called once per step for every awake body that has mass, before the step integrates.
using NewtonApplyForceAndTorque = void (*)(const NewtonBody* apBody, float afTimeStep, int alThreadIndex);
// Called after a step with the new matrix of a body that moved.
using NewtonSetTransform = void (*)(const NewtonBody* apBody, const float* apMatrix, int alThreadIndex);
// Per hit of a world ray cast; 0 ends the cast, any other value lets it go on.
using NewtonWorldRayFilterCallback = float (*)(const NewtonBody* apBody, const float* apHitNormal, int alCollisionID,
                                               void* apUserData, float afIntersectParam);
// Asked before a body is tested against the ray; 0 skips the body.
using NewtonWorldRayPrefilterCallback = unsigned (*)(const NewtonBody* apBody, const NewtonCollision* apCollision,
                                                     void* apUserData);
// Per body of a box visit; the return value is ignored.
using NewtonBodyIterator = int (*)(const NewtonBody* apBody, void* apUserData);
// Asked once per step for every pair of bodies whose boxes touch; 0 keeps them from colliding.
using NewtonOnAABBOverlap = int (*)(const NewtonMaterial* apMaterial, const NewtonBody* apBody0,
                                    const NewtonBody* apBody1, int alThreadIndex);
// Called once per touching pair after its contacts were found and before the solver runs.
using NewtonContactsProcess = void (*)(const NewtonJoint* apContact, float afTimeStep, int alThreadIndex);
// Serialisation: the writer gets each block to keep; the reader must fill exactly alSize bytes
// and returns 0 when it cannot, which fails the read.
using NewtonSerializeCallback = void (*)(void* apHandle, const void* apBuffer, int alSize);
using NewtonDeserializeCallback = int (*)(void* apHandle, void* apBuffer, int alSize);
// A user joint's rows are asked for once per solver update; the rows it adds hold that update.
using NewtonUserBilateralCallback = void (*)(const NewtonJoint* apJoint, float afTimeStep, int alThreadIndex);
using NewtonUserBilateralGetInfoCallback = void (*)(const NewtonJoint* apJoint, void* apInfo);
// One polygon of a collision for debug drawing: alVertexCount points, three floats each.
using NewtonCollisionIterator = void (*)(void* apUserData, int alVertexCount, const float* apFaceArray, int alFaceId);

// What a slider's callback may ask of the solver for one update: an acceleration along the pin,
// with the friction bounds of the row that gives it (0 for a bound lets the row push one way only).
struct NewtonHingeSliderUpdateDesc {
  float m_accel = 0;
  float m_minFriction = -1e30f;
  float m_maxFriction = 1e30f;
  float m_timestep = 0;
  // Where the stop acceleration aims; set by NewtonSliderCalculateStopAccel.
  float m_stopPosit = 0;
};
// Called once per solver update; 1 when it filled the description, 0 to leave the slider free.
using NewtonSliderCallback = unsigned (*)(const NewtonJoint* apJoint, NewtonHingeSliderUpdateDesc* apDesc);

// Collision ids the back end gives its shapes; a height field's contacts and ray hits carry the
// attribute of the touched cell.
constexpr int kNewtonHeightFieldID = 6;

class iNewtonLibrary {
 public:
  virtual ~iNewtonLibrary() = default;

  // ---- Worlds ----
  virtual NewtonWorld* NewtonCreate() = 0;
  virtual void NewtonDestroy(NewtonWorld* apWorld) = 0;
  // One step: force callbacks, contacts (overlap and contact callbacks), solve, transform
  // callbacks. A zero step still finds and reports contacts.
  virtual void NewtonUpdate(NewtonWorld* apWorld, float afTimeStep) = 0;
  virtual void NewtonSetWorldSize(NewtonWorld* apWorld, const float* apMin, const float* apMax) = 0;
  virtual void NewtonSetSolverModel(NewtonWorld* apWorld, int alModel) = 0;
  virtual void NewtonSetFrictionModel(NewtonWorld* apWorld, int alModel) = 0;
  virtual void NewtonSetPlatformArchitecture(NewtonWorld* apWorld, int alMode) = 0;
  virtual void NewtonSetThreadsCount(NewtonWorld* apWorld, int alThreads) = 0;
  virtual int NewtonGetMaxThreadsCount(const NewtonWorld* apWorld) = 0;
  // Nanoseconds the last NewtonUpdate spent: 0 in all, 1 in the force callbacks, 2 finding
  // contacts, 3 handing them to the contact callbacks, 4 solving, 5 integrating, 6 in the
  // transform callbacks; 0 for any other counter.
  virtual unsigned NewtonReadPerformanceTicks(const NewtonWorld* apWorld, unsigned alCounter) = 0;

  // ---- Queries ----
  virtual void NewtonWorldRayCast(NewtonWorld* apWorld, const float* apP0, const float* apP1,
                                  NewtonWorldRayFilterCallback aFilter, void* apUserData,
                                  NewtonWorldRayPrefilterCallback aPrefilter) = 0;
  virtual void NewtonWorldForEachBodyInAABBDo(const NewtonWorld* apWorld, const float* apP0, const float* apP1,
                                              NewtonBodyIterator aCallback, void* apUserData) = 0;
  // Hands every polygon of the collision placed at the matrix to the callback, in world space.
  // Height fields and a layer without polygons hand over nothing.
  virtual void NewtonCollisionForEachPolygonDo(const NewtonCollision* apCollision, const float* apMatrix,
                                               NewtonCollisionIterator aCallback, void* apUserData) {
    (void)apCollision, (void)apMatrix, (void)aCallback, (void)apUserData;
  }
  // The hit parameter along p0..p1 in the collision's own space, or 1.2 for no hit.
  virtual float NewtonCollisionRayCast(const NewtonCollision* apCollision, const float* apP0, const float* apP1,
                                       float* apNormal, int* apAttribute) = 0;
  // Contacts of two collisions at two matrices: up to alMaxSize positions, normals (3 floats
  // each) and penetration depths; returns the count.
  virtual int NewtonCollisionCollide(const NewtonWorld* apWorld, int alMaxSize, const NewtonCollision* apCollisionA,
                                     const float* apMatrixA, const NewtonCollision* apCollisionB,
                                     const float* apMatrixB, float* apContacts, float* apNormals,
                                     float* apPenetration, int alThreadIndex) = 0;

  // ---- Bodies ----
  virtual NewtonBody* NewtonCreateBody(NewtonWorld* apWorld, const NewtonCollision* apCollision,
                                       const float* apMatrix) = 0;
  virtual void NewtonDestroyBody(NewtonWorld* apWorld, NewtonBody* apBody) = 0;
  virtual void NewtonBodySetUserData(NewtonBody* apBody, void* apUserData) = 0;
  virtual void* NewtonBodyGetUserData(const NewtonBody* apBody) = 0;
  virtual NewtonWorld* NewtonBodyGetWorld(const NewtonBody* apBody) = 0;
  virtual void NewtonBodySetMatrix(NewtonBody* apBody, const float* apMatrix) = 0;
  virtual void NewtonBodyGetMatrix(const NewtonBody* apBody, float* apMatrix) = 0;
  // Mass 0 makes the body static.
  virtual void NewtonBodySetMassMatrix(NewtonBody* apBody, float afMass, float afIxx, float afIyy, float afIzz) = 0;
  virtual void NewtonBodyGetMassMatrix(const NewtonBody* apBody, float* apMass, float* apIxx, float* apIyy,
                                       float* apIzz) = 0;
  virtual void NewtonBodySetCentreOfMass(NewtonBody* apBody, const float* apCom) = 0;
  virtual void NewtonBodyGetCentreOfMass(const NewtonBody* apBody, float* apCom) = 0;
  virtual void NewtonBodySetVelocity(NewtonBody* apBody, const float* apVelocity) = 0;
  virtual void NewtonBodyGetVelocity(const NewtonBody* apBody, float* apVelocity) = 0;
  virtual void NewtonBodySetOmega(NewtonBody* apBody, const float* apOmega) = 0;
  virtual void NewtonBodyGetOmega(const NewtonBody* apBody, float* apOmega) = 0;
  virtual void NewtonBodySetForce(NewtonBody* apBody, const float* apForce) = 0;
  // Force and torque of the current step; only meaningful inside the force callback.
  virtual void NewtonBodyAddForce(NewtonBody* apBody, const float* apForce) = 0;
  virtual void NewtonBodyAddTorque(NewtonBody* apBody, const float* apTorque) = 0;
  // Changes the velocity at the world point by apDeltaVelocity.
  virtual void NewtonBodyAddImpulse(NewtonBody* apBody, const float* apDeltaVelocity, const float* apPoint) = 0;
  virtual void NewtonBodySetLinearDamping(NewtonBody* apBody, float afDamping) = 0;
  virtual float NewtonBodyGetLinearDamping(const NewtonBody* apBody) = 0;
  virtual void NewtonBodySetAngularDamping(NewtonBody* apBody, const float* apDamping) = 0;
  virtual void NewtonBodyGetAngularDamping(const NewtonBody* apBody, float* apDamping) = 0;
  virtual void NewtonBodySetAutoSleep(NewtonBody* apBody, int alState) = 0;
  virtual int NewtonBodyGetAutoSleep(const NewtonBody* apBody) = 0;
  virtual void NewtonBodySetFreezeState(NewtonBody* apBody, int alState) = 0;
  // 1 while the body sleeps.
  virtual int NewtonBodyGetSleepState(const NewtonBody* apBody) = 0;
  virtual void NewtonBodySetContinuousCollisionMode(NewtonBody* apBody, unsigned alState) = 0;
  virtual int NewtonBodyGetContinuousCollisionMode(const NewtonBody* apBody) = 0;
  virtual void NewtonBodySetMaterialGroupID(NewtonBody* apBody, int alGroupID) = 0;
  virtual int NewtonBodyGetMaterialGroupID(const NewtonBody* apBody) = 0;
  virtual void NewtonBodySetCollision(NewtonBody* apBody, const NewtonCollision* apCollision) = 0;
  virtual NewtonCollision* NewtonBodyGetCollision(const NewtonBody* apBody) = 0;
  virtual void NewtonBodySetTransformCallback(NewtonBody* apBody, NewtonSetTransform aCallback) = 0;
  virtual void NewtonBodySetForceAndTorqueCallback(NewtonBody* apBody, NewtonApplyForceAndTorque aCallback) = 0;
  // The body's touching pairs of the last step; destroying one wakes the body.
  virtual NewtonJoint* NewtonBodyGetFirstContactJoint(const NewtonBody* apBody) = 0;
  virtual NewtonJoint* NewtonBodyGetNextContactJoint(const NewtonBody* apBody, const NewtonJoint* apJoint) = 0;
  virtual void NewtonDestroyJoint(NewtonWorld* apWorld, const NewtonJoint* apJoint) = 0;
  virtual NewtonBody* NewtonJointGetBody0(const NewtonJoint* apJoint) = 0;
  virtual NewtonBody* NewtonJointGetBody1(const NewtonJoint* apJoint) = 0;

  // ---- Constraints between a child (body 0) and a parent (body 1, null: the world) ----
  // Points and directions in world space. A constraint goes when NewtonDestroyJoint is called on
  // it; once one of its bodies is destroyed it no longer acts, and its handle stays valid for
  // NewtonDestroyJoint until the world is destroyed.
  virtual NewtonJoint* NewtonConstraintCreateBall(NewtonWorld* apWorld, const float* apPivot, NewtonBody* apChild,
                                                  NewtonBody* apParent) = 0;
  // The cone about the pin and the twist about it, in radians; 0 leaves that one free.
  virtual void NewtonBallSetConeLimits(NewtonJoint* apBall, const float* apPin, float afMaxConeAngle,
                                       float afMaxTwistAngle) = 0;
  virtual void NewtonBallGetJointAngle(const NewtonJoint* apBall, float* apAngles) = 0;
  virtual void NewtonBallGetJointOmega(const NewtonJoint* apBall, float* apOmega) = 0;
  virtual void NewtonBallGetJointForce(const NewtonJoint* apBall, float* apForce) = 0;
  virtual NewtonJoint* NewtonConstraintCreateSlider(NewtonWorld* apWorld, const float* apPivot, const float* apPin,
                                                    NewtonBody* apChild, NewtonBody* apParent) = 0;
  virtual void NewtonSliderSetUserCallback(NewtonJoint* apSlider, NewtonSliderCallback aCallback) = 0;
  virtual float NewtonSliderGetJointPosit(const NewtonJoint* apSlider) = 0;
  virtual float NewtonSliderGetJointVeloc(const NewtonJoint* apSlider) = 0;
  virtual void NewtonSliderGetJointForce(const NewtonJoint* apSlider, float* apForce) = 0;
  // The acceleration that brings the slider to the distance in this update.
  virtual float NewtonSliderCalculateStopAccel(const NewtonJoint* apSlider, NewtonHingeSliderUpdateDesc* apDesc,
                                               float afDistance) = 0;
  // A joint made only of the rows its callback adds, at most alMaxRows of them per update.
  virtual NewtonJoint* NewtonConstraintCreateUserJoint(NewtonWorld* apWorld, int alMaxRows,
                                                       NewtonUserBilateralCallback aSubmit,
                                                       NewtonUserBilateralGetInfoCallback aGetInfo,
                                                       NewtonBody* apChild, NewtonBody* apParent) = 0;
  // Holds the child's point p0 on the parent's point p1 along the direction.
  virtual void NewtonUserJointAddLinearRow(NewtonJoint* apJoint, const float* apP0, const float* apP1,
                                           const float* apDir) = 0;
  // Turns the child against the parent by the angle about the direction.
  virtual void NewtonUserJointAddAngularRow(NewtonJoint* apJoint, float afRelativeAngle, const float* apDir) = 0;
  // These three change the last row added.
  virtual void NewtonUserJointSetRowStiffness(NewtonJoint* apJoint, float afStiffness) = 0;
  virtual void NewtonUserJointSetRowMinimumFriction(NewtonJoint* apJoint, float afFriction) = 0;
  virtual void NewtonUserJointSetRowMaximumFriction(NewtonJoint* apJoint, float afFriction) = 0;
  // The force a row of the last update applied.
  virtual float NewtonUserJointGetRowForce(const NewtonJoint* apJoint, int alRow) = 0;
  virtual void NewtonJointSetUserData(NewtonJoint* apJoint, void* apUserData) = 0;
  virtual void* NewtonJointGetUserData(const NewtonJoint* apJoint) = 0;
  // 1: the two bodies collide with each other.
  virtual void NewtonJointSetCollisionState(NewtonJoint* apJoint, int alState) = 0;
  virtual int NewtonJointGetCollisionState(const NewtonJoint* apJoint) = 0;
  virtual void NewtonJointSetStiffness(NewtonJoint* apJoint, float afStiffness) = 0;
  virtual float NewtonJointGetStiffness(const NewtonJoint* apJoint) = 0;

  // ---- Collisions; a created collision belongs to the caller until released ----
  virtual NewtonCollision* NewtonCreateNull(NewtonWorld* apWorld) = 0;
  virtual NewtonCollision* NewtonCreateBox(NewtonWorld* apWorld, float afDx, float afDy, float afDz, int alID,
                                           const float* apOffsetMatrix) = 0;
  virtual NewtonCollision* NewtonCreateSphere(NewtonWorld* apWorld, float afRx, float afRy, float afRz, int alID,
                                              const float* apOffsetMatrix) = 0;
  // Cylinders and capsules lie along x.
  virtual NewtonCollision* NewtonCreateCylinder(NewtonWorld* apWorld, float afRadius, float afHeight, int alID,
                                                const float* apOffsetMatrix) = 0;
  virtual NewtonCollision* NewtonCreateCapsule(NewtonWorld* apWorld, float afRadius, float afHeight, int alID,
                                               const float* apOffsetMatrix) = 0;
  virtual NewtonCollision* NewtonCreateCompoundCollision(NewtonWorld* apWorld, int alCount,
                                                         NewtonCollision* const* apCollisions, int alID) = 0;
  virtual NewtonCollision* NewtonCreateSceneCollision(NewtonWorld* apWorld, int alID) = 0;
  virtual NewtonCollision* NewtonCreateTreeCollision(NewtonWorld* apWorld, int alID) = 0;
  virtual void NewtonTreeCollisionBeginBuild(NewtonCollision* apTree) = 0;
  virtual void NewtonTreeCollisionAddFace(NewtonCollision* apTree, int alVertexCount, const float* apVertices,
                                          int alStrideInBytes, int alFaceAttribute) = 0;
  virtual void NewtonTreeCollisionEndBuild(NewtonCollision* apTree, int alOptimize) = 0;
  // alWidth × alHeight samples along x and z, alHorizontalScale apart; heights are the
  // elevations times alVerticalScale; one attribute per sample, read as the cell's.
  virtual NewtonCollision* NewtonCreateHeightFieldCollision(NewtonWorld* apWorld, int alWidth, int alHeight,
                                                            int alGridsDiagonals, const uint16_t* apElevations,
                                                            const int8_t* apAttributes, float afHorizontalScale,
                                                            float afVerticalScale, int alID) = 0;
  virtual void NewtonReleaseCollision(const NewtonWorld* apWorld, const NewtonCollision* apCollision) = 0;
  virtual int NewtonCollisionGetUserID(const NewtonCollision* apCollision) = 0;
  virtual void NewtonCollisionSerialize(const NewtonWorld* apWorld, const NewtonCollision* apCollision,
                                        NewtonSerializeCallback aCallback, void* apHandle) = 0;
  // Null when the stream is cut short or not a collision.
  virtual NewtonCollision* NewtonCreateCollisionFromSerialization(NewtonWorld* apWorld,
                                                                  NewtonDeserializeCallback aCallback,
                                                                  void* apHandle) = 0;
  virtual float NewtonConvexCollisionCalculateVolume(const NewtonCollision* apCollision) = 0;
  // The inertia of unit mass (three diagonal values) and the centre of mass.
  virtual void NewtonConvexCollisionCalculateInertialMatrix(const NewtonCollision* apCollision, float* apInertia,
                                                            float* apOrigin) = 0;

  // ---- Materials and contacts ----
  virtual int NewtonMaterialGetDefaultGroupID(const NewtonWorld* apWorld) = 0;
  virtual int NewtonMaterialCreateGroupID(NewtonWorld* apWorld) = 0;
  virtual void NewtonMaterialSetDefaultSoftness(NewtonWorld* apWorld, int alId0, int alId1, float afValue) = 0;
  virtual void NewtonMaterialSetDefaultElasticity(NewtonWorld* apWorld, int alId0, int alId1, float afValue) = 0;
  virtual void NewtonMaterialSetDefaultFriction(NewtonWorld* apWorld, int alId0, int alId1, float afStatic,
                                                float afKinetic) = 0;
  virtual void NewtonMaterialSetContinuousCollisionMode(NewtonWorld* apWorld, int alId0, int alId1, int alState) = 0;
  virtual void NewtonMaterialSetCollisionCallback(NewtonWorld* apWorld, int alId0, int alId1, void* apUserData,
                                                  NewtonOnAABBOverlap aOverlap,
                                                  NewtonContactsProcess aProcess) = 0;
  // The single contacts of a touching pair, as materials.
  virtual void* NewtonContactJointGetFirstContact(const NewtonJoint* apContactJoint) = 0;
  virtual void* NewtonContactJointGetNextContact(const NewtonJoint* apContactJoint, void* apContact) = 0;
  virtual NewtonMaterial* NewtonContactGetMaterial(const void* apContact) = 0;
  virtual unsigned NewtonMaterialGetContactFaceAttribute(const NewtonMaterial* apMaterial) = 0;
  // How fast the two bodies approach along the normal (positive when closing).
  virtual float NewtonMaterialGetContactNormalSpeed(const NewtonMaterial* apMaterial) = 0;
  virtual float NewtonMaterialGetContactTangentSpeed(const NewtonMaterial* apMaterial, int alIndex) = 0;
  // The normal points from the other body towards apBody.
  virtual void NewtonMaterialGetContactPositionAndNormal(const NewtonMaterial* apMaterial, const NewtonBody* apBody,
                                                         float* apPosition, float* apNormal) = 0;
  // A touching pair's contacts at once, for a callback that asks each of them the same: the
  // largest normal speed and the tangent speed of largest size (each starting from the values
  // passed in), and the sums of the positions and of the normals towards body 0. Gives what the
  // calls above give, contact by contact in their order; a library may answer it in one pass.
  struct cContactSums {
    float mfMaxNormalSpeed = 0;
    float mfMaxTangentSpeed = 0;
    float mvPosition[3] = {0, 0, 0};
    float mvNormal[3] = {0, 0, 0};
    int mlCount = 0;
  };
  virtual void NewtonContactJointSumContacts(const NewtonJoint* apContactJoint, cContactSums& aSums) {
    const NewtonBody* pBody0 = NewtonJointGetBody0(apContactJoint);
    for (void* pContact = NewtonContactJointGetFirstContact(apContactJoint); pContact;
         pContact = NewtonContactJointGetNextContact(apContactJoint, pContact)) {
      const NewtonMaterial* pMaterial = NewtonContactGetMaterial(pContact);
      const float fNormal = NewtonMaterialGetContactNormalSpeed(pMaterial);
      if (fNormal > aSums.mfMaxNormalSpeed) aSums.mfMaxNormalSpeed = fNormal;
      for (int d = 0; d < 2; ++d) {
        const float fTangent = NewtonMaterialGetContactTangentSpeed(pMaterial, d);
        if (std::fabs(fTangent) > std::fabs(aSums.mfMaxTangentSpeed)) aSums.mfMaxTangentSpeed = fTangent;
      }
      float vPos[3], vNormal[3];
      NewtonMaterialGetContactPositionAndNormal(pMaterial, pBody0, vPos, vNormal);
      for (int k = 0; k < 3; ++k) {
        aSums.mvPosition[k] += vPos[k];
        aSums.mvNormal[k] += vNormal[k];
      }
      ++aSums.mlCount;
    }
  }
  // Whether a touching pair has a contact made in this update: the bodies have just met, or one
  // moved into the other. A library that keeps no contacts between updates answers false.
  virtual bool NewtonContactJointHasNewContact(const NewtonJoint* apContactJoint) {
    (void)apContactJoint;
    return false;
  }
  virtual void NewtonMaterialSetContactElasticity(const NewtonMaterial* apMaterial, float afRestitution) = 0;
  virtual void NewtonMaterialSetContactFrictionCoef(const NewtonMaterial* apMaterial, float afStatic,
                                                    float afKinetic, int alIndex) = 0;
};

}  // namespace vyke
