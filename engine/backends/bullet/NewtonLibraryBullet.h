/*
 * Turns calls written against iNewtonLibrary into work on a Bullet simulation, with worlds,
 * bodies, joints, collisions and contact materials passed as raw handles. A caller creates a
 * world, builds collisions in it, makes bodies from them, then links bodies with joints and sorts
 * them by material group id. NewtonUpdate advances the world, and control comes back through the
 * registered callbacks, which call these same methods to add forces, submit joint rows or adjust
 * contacts. The class declares no fields, so state that lasts between calls is not kept in members
 * here.
 */
#pragma once

// cNewtonLibraryBullet: the flat rigid-body interface on the Bullet library. Each world is a
// discrete dynamics world without gravity (bodies apply it as a force in their force callback);
// material groups filter pairs before the narrowphase and see every touching pair between the
// narrowphase and the solver. Steps run on the calling thread only. Owned by the low-level
// physics object; its worlds by whoever created them.

#include "engine/backends/bullet/NewtonLibrary.h"

namespace vyke {

// Every method is marked override, so a signature that drifts from iNewtonLibrary stops the build
// instead of becoming a separate function that callers through the interface never reach. Change a
// parameter in both places together.
class cNewtonLibraryBullet : public iNewtonLibrary {
 public:
  NewtonWorld* NewtonCreate() override;
  void NewtonDestroy(NewtonWorld* apWorld) override;
  // Callbacks fired by the step run inside this call, on the caller's thread, so a slow or
  // blocking callback holds up the whole step.
  void NewtonUpdate(NewtonWorld* apWorld, float afTimeStep) override;
  void NewtonSetWorldSize(NewtonWorld* apWorld, const float* apMin, const float* apMax) override;
  void NewtonSetSolverModel(NewtonWorld* apWorld, int alModel) override;
  void NewtonSetFrictionModel(NewtonWorld* apWorld, int alModel) override;
  void NewtonSetPlatformArchitecture(NewtonWorld* apWorld, int alMode) override;
  // Because steps stay on the calling thread, a higher count cannot make the callbacks of a step
  // run in parallel.
  void NewtonSetThreadsCount(NewtonWorld* apWorld, int alThreads) override;
  int NewtonGetMaxThreadsCount(const NewtonWorld* apWorld) override;
  unsigned NewtonReadPerformanceTicks(const NewtonWorld* apWorld, unsigned alCounter) override;

  // The user pointer sits between the two callbacks, unlike in the box query below, where it comes
  // last. By Newton's convention the filter's return value limits the rest of the ray: returning
  // the hit's own parameter narrows the search to the nearest hit, while returning 1 keeps the
  // full length.
  void NewtonWorldRayCast(NewtonWorld* apWorld, const float* apP0, const float* apP1,
                          NewtonWorldRayFilterCallback aFilter, void* apUserData,
                          NewtonWorldRayPrefilterCallback aPrefilter) override;
  void NewtonWorldForEachBodyInAABBDo(const NewtonWorld* apWorld, const float* apP0, const float* apP1,
                                      NewtonBodyIterator aCallback, void* apUserData) override;
  void NewtonCollisionForEachPolygonDo(const NewtonCollision* apCollision, const float* apMatrix,
                                       NewtonCollisionIterator aCallback, void* apUserData) override;
  // No matrix is taken, so both ends are given in the collision's own space. By Newton's
  // convention the result is a fraction of the segment: 0.25 on a ray 8 long is a hit 2 from the
  // start, and a value above 1 means a miss.
  float NewtonCollisionRayCast(const NewtonCollision* apCollision, const float* apP0, const float* apP1,
                               float* apNormal, int* apAttribute) override;
  // The output arrays carry no length of their own, so the caller sizes them from alMaxSize: three
  // floats per contact for positions and for normals, one for penetration. With alMaxSize 8 that
  // is 24, 24 and 8 floats.
  int NewtonCollisionCollide(const NewtonWorld* apWorld, int alMaxSize, const NewtonCollision* apCollisionA,
                             const float* apMatrixA, const NewtonCollision* apCollisionB, const float* apMatrixB,
                             float* apContacts, float* apNormals, float* apPenetration, int alThreadIndex) override;

  NewtonBody* NewtonCreateBody(NewtonWorld* apWorld, const NewtonCollision* apCollision,
                               const float* apMatrix) override;
  void NewtonDestroyBody(NewtonWorld* apWorld, NewtonBody* apBody) override;
  void NewtonBodySetUserData(NewtonBody* apBody, void* apUserData) override;
  void* NewtonBodyGetUserData(const NewtonBody* apBody) override;
  NewtonWorld* NewtonBodyGetWorld(const NewtonBody* apBody) override;
  // The pointer type does not show the length: Newton matrices are 16 floats, with the position in
  // elements 12 to 14.
  void NewtonBodySetMatrix(NewtonBody* apBody, const float* apMatrix) override;
  void NewtonBodyGetMatrix(const NewtonBody* apBody, float* apMatrix) override;
  // Inertia is passed as three diagonal terms, already scaled by mass. Zero mass marks a body that
  // does not move under forces, in Newton as in Bullet.
  void NewtonBodySetMassMatrix(NewtonBody* apBody, float afMass, float afIxx, float afIyy, float afIzz) override;
  void NewtonBodyGetMassMatrix(const NewtonBody* apBody, float* apMass, float* apIxx, float* apIyy,
                               float* apIzz) override;
  void NewtonBodySetCentreOfMass(NewtonBody* apBody, const float* apCom) override;
  void NewtonBodyGetCentreOfMass(const NewtonBody* apBody, float* apCom) override;
  void NewtonBodySetVelocity(NewtonBody* apBody, const float* apVelocity) override;
  void NewtonBodyGetVelocity(const NewtonBody* apBody, float* apVelocity) override;
  void NewtonBodySetOmega(NewtonBody* apBody, const float* apOmega) override;
  void NewtonBodyGetOmega(const NewtonBody* apBody, float* apOmega) override;
  // Replaces the force gathered so far, whereas NewtonBodyAddForce adds to it, so calling this
  // after an add discards the earlier amount. Gravity goes through these two: a mass of 2 at 9.8
  // needs a downward force of 19.6.
  void NewtonBodySetForce(NewtonBody* apBody, const float* apForce) override;
  void NewtonBodyAddForce(NewtonBody* apBody, const float* apForce) override;
  void NewtonBodyAddTorque(NewtonBody* apBody, const float* apTorque) override;
  // Takes a wanted change of velocity, not a momentum. To give a body of mass 2 an impulse of 6
  // through its centre, pass 3.
  void NewtonBodyAddImpulse(NewtonBody* apBody, const float* apDeltaVelocity, const float* apPoint) override;
  void NewtonBodySetLinearDamping(NewtonBody* apBody, float afDamping) override;
  float NewtonBodyGetLinearDamping(const NewtonBody* apBody) override;
  // Angular damping is one value per axis, unlike the single linear value above, so the pointer
  // must reach three floats.
  void NewtonBodySetAngularDamping(NewtonBody* apBody, const float* apDamping) override;
  void NewtonBodyGetAngularDamping(const NewtonBody* apBody, float* apDamping) override;
  void NewtonBodySetAutoSleep(NewtonBody* apBody, int alState) override;
  int NewtonBodyGetAutoSleep(const NewtonBody* apBody) override;
  void NewtonBodySetFreezeState(NewtonBody* apBody, int alState) override;
  int NewtonBodyGetSleepState(const NewtonBody* apBody) override;
  void NewtonBodySetContinuousCollisionMode(NewtonBody* apBody, unsigned alState) override;
  int NewtonBodyGetContinuousCollisionMode(const NewtonBody* apBody) override;
  void NewtonBodySetMaterialGroupID(NewtonBody* apBody, int alGroupID) override;
  int NewtonBodyGetMaterialGroupID(const NewtonBody* apBody) override;
  void NewtonBodySetCollision(NewtonBody* apBody, const NewtonCollision* apCollision) override;
  NewtonCollision* NewtonBodyGetCollision(const NewtonBody* apBody) override;
  void NewtonBodySetTransformCallback(NewtonBody* apBody, NewtonSetTransform aCallback) override;
  void NewtonBodySetForceAndTorqueCallback(NewtonBody* apBody, NewtonApplyForceAndTorque aCallback) override;
  // Starts a walk over the body's contact joints; each joint returned is handed to
  // NewtonBodyGetNextContactJoint to get the following one, until null ends it.
  NewtonJoint* NewtonBodyGetFirstContactJoint(const NewtonBody* apBody) override;
  NewtonJoint* NewtonBodyGetNextContactJoint(const NewtonBody* apBody, const NewtonJoint* apJoint) override;
  void NewtonDestroyJoint(NewtonWorld* apWorld, const NewtonJoint* apJoint) override;
  NewtonBody* NewtonJointGetBody0(const NewtonJoint* apJoint) override;
  NewtonBody* NewtonJointGetBody1(const NewtonJoint* apJoint) override;

  // The child comes before the parent, here and in the other joint constructors. Both have the
  // same type, so swapping them compiles without complaint.
  NewtonJoint* NewtonConstraintCreateBall(NewtonWorld* apWorld, const float* apPivot, NewtonBody* apChild,
                                          NewtonBody* apParent) override;
  void NewtonBallSetConeLimits(NewtonJoint* apBall, const float* apPin, float afMaxConeAngle,
                               float afMaxTwistAngle) override;
  void NewtonBallGetJointAngle(const NewtonJoint* apBall, float* apAngles) override;
  void NewtonBallGetJointOmega(const NewtonJoint* apBall, float* apOmega) override;
  void NewtonBallGetJointForce(const NewtonJoint* apBall, float* apForce) override;
  NewtonJoint* NewtonConstraintCreateSlider(NewtonWorld* apWorld, const float* apPivot, const float* apPin,
                                            NewtonBody* apChild, NewtonBody* apParent) override;
  void NewtonSliderSetUserCallback(NewtonJoint* apSlider, NewtonSliderCallback aCallback) override;
  float NewtonSliderGetJointPosit(const NewtonJoint* apSlider) override;
  float NewtonSliderGetJointVeloc(const NewtonJoint* apSlider) override;
  void NewtonSliderGetJointForce(const NewtonJoint* apSlider, float* apForce) override;
  // Meant to be called from the slider callback, since it needs the update descriptor that
  // callback receives. It gives the acceleration that brings the slider to rest at the given
  // distance.
  float NewtonSliderCalculateStopAccel(const NewtonJoint* apSlider, NewtonHingeSliderUpdateDesc* apDesc,
                                       float afDistance) override;
  // alMaxRows bounds how many rows the submit callback may add in one step, so raise it when that
  // callback gains a row.
  NewtonJoint* NewtonConstraintCreateUserJoint(NewtonWorld* apWorld, int alMaxRows,
                                               NewtonUserBilateralCallback aSubmit,
                                               NewtonUserBilateralGetInfoCallback aGetInfo, NewtonBody* apChild,
                                               NewtonBody* apParent) override;
  void NewtonUserJointAddLinearRow(NewtonJoint* apJoint, const float* apP0, const float* apP1,
                                   const float* apDir) override;
  void NewtonUserJointAddAngularRow(NewtonJoint* apJoint, float afRelativeAngle, const float* apDir) override;
  // Takes no row index: this and the two friction setters act on the row added last. Call them
  // straight after adding a row, before the next one; only NewtonUserJointGetRowForce selects a
  // row by number.
  void NewtonUserJointSetRowStiffness(NewtonJoint* apJoint, float afStiffness) override;
  void NewtonUserJointSetRowMinimumFriction(NewtonJoint* apJoint, float afFriction) override;
  void NewtonUserJointSetRowMaximumFriction(NewtonJoint* apJoint, float afFriction) override;
  float NewtonUserJointGetRowForce(const NewtonJoint* apJoint, int alRow) override;
  void NewtonJointSetUserData(NewtonJoint* apJoint, void* apUserData) override;
  void* NewtonJointGetUserData(const NewtonJoint* apJoint) override;
  void NewtonJointSetCollisionState(NewtonJoint* apJoint, int alState) override;
  int NewtonJointGetCollisionState(const NewtonJoint* apJoint) override;
  void NewtonJointSetStiffness(NewtonJoint* apJoint, float afStiffness) override;
  float NewtonJointGetStiffness(const NewtonJoint* apJoint) override;

  NewtonCollision* NewtonCreateNull(NewtonWorld* apWorld) override;
  // Sizes are full side lengths, while Bullet's btBoxShape is built from half extents, so a side
  // of 2 corresponds to a half extent of 1.
  NewtonCollision* NewtonCreateBox(NewtonWorld* apWorld, float afDx, float afDy, float afDz, int alID,
                                   const float* apOffsetMatrix) override;
  // Three radii allow an ellipsoid; equal values give a true sphere.
  NewtonCollision* NewtonCreateSphere(NewtonWorld* apWorld, float afRx, float afRy, float afRz, int alID,
                                      const float* apOffsetMatrix) override;
  NewtonCollision* NewtonCreateCylinder(NewtonWorld* apWorld, float afRadius, float afHeight, int alID,
                                        const float* apOffsetMatrix) override;
  NewtonCollision* NewtonCreateCapsule(NewtonWorld* apWorld, float afRadius, float afHeight, int alID,
                                       const float* apOffsetMatrix) override;
  NewtonCollision* NewtonCreateCompoundCollision(NewtonWorld* apWorld, int alCount,
                                                 NewtonCollision* const* apCollisions, int alID) override;
  NewtonCollision* NewtonCreateSceneCollision(NewtonWorld* apWorld, int alID) override;
  NewtonCollision* NewtonCreateTreeCollision(NewtonWorld* apWorld, int alID) override;
  // Opens the build sequence: begin, then one NewtonTreeCollisionAddFace per polygon, then
  // NewtonTreeCollisionEndBuild before the tree is used for collision.
  void NewtonTreeCollisionBeginBuild(NewtonCollision* apTree) override;
  // The stride counts bytes, not floats, so tightly packed positions of three floats need 12. The
  // attribute is what contact code later reads back to tell faces apart.
  void NewtonTreeCollisionAddFace(NewtonCollision* apTree, int alVertexCount, const float* apVertices,
                                  int alStrideInBytes, int alFaceAttribute) override;
  void NewtonTreeCollisionEndBuild(NewtonCollision* apTree, int alOptimize) override;
  // Elevations are unsigned 16-bit samples multiplied by the vertical scale: a sample of 200 at
  // scale 0.01 stands 2 high. With a positive scale no point lies below the field's own origin.
  NewtonCollision* NewtonCreateHeightFieldCollision(NewtonWorld* apWorld, int alWidth, int alHeight,
                                                    int alGridsDiagonals, const uint16_t* apElevations,
                                                    const int8_t* apAttributes, float afHorizontalScale,
                                                    float afVerticalScale, int alID) override;
  void NewtonReleaseCollision(const NewtonWorld* apWorld, const NewtonCollision* apCollision) override;
  int NewtonCollisionGetUserID(const NewtonCollision* apCollision) override;
  void NewtonCollisionSerialize(const NewtonWorld* apWorld, const NewtonCollision* apCollision,
                                NewtonSerializeCallback aCallback, void* apHandle) override;
  // Reads through the callback in the order NewtonCollisionSerialize wrote, so a change to one
  // side's layout must be matched in the other.
  NewtonCollision* NewtonCreateCollisionFromSerialization(NewtonWorld* apWorld, NewtonDeserializeCallback aCallback,
                                                          void* apHandle) override;
  float NewtonConvexCollisionCalculateVolume(const NewtonCollision* apCollision) override;
  // By Newton's convention the inertia is for unit mass, so multiply it before
  // NewtonBodySetMassMatrix: 0.4 at mass 5 becomes 2. The origin is the centre of mass to pass to
  // NewtonBodySetCentreOfMass.
  void NewtonConvexCollisionCalculateInertialMatrix(const NewtonCollision* apCollision, float* apInertia,
                                                    float* apOrigin) override;

  int NewtonMaterialGetDefaultGroupID(const NewtonWorld* apWorld) override;
  int NewtonMaterialCreateGroupID(NewtonWorld* apWorld) override;
  void NewtonMaterialSetDefaultSoftness(NewtonWorld* apWorld, int alId0, int alId1, float afValue) override;
  void NewtonMaterialSetDefaultElasticity(NewtonWorld* apWorld, int alId0, int alId1, float afValue) override;
  void NewtonMaterialSetDefaultFriction(NewtonWorld* apWorld, int alId0, int alId1, float afStatic,
                                        float afKinetic) override;
  void NewtonMaterialSetContinuousCollisionMode(NewtonWorld* apWorld, int alId0, int alId1, int alState) override;
  // The overlap callback can reject a pair before contacts are computed; the process callback runs
  // once they exist but before they are solved, so changes made there affect the same step.
  void NewtonMaterialSetCollisionCallback(NewtonWorld* apWorld, int alId0, int alId1, void* apUserData,
                                          NewtonOnAABBOverlap aOverlap, NewtonContactsProcess aProcess) override;
  void* NewtonContactJointGetFirstContact(const NewtonJoint* apContactJoint) override;
  void* NewtonContactJointGetNextContact(const NewtonJoint* apContactJoint, void* apContact) override;
  NewtonMaterial* NewtonContactGetMaterial(const void* apContact) override;
  unsigned NewtonMaterialGetContactFaceAttribute(const NewtonMaterial* apMaterial) override;
  float NewtonMaterialGetContactNormalSpeed(const NewtonMaterial* apMaterial) override;
  // Index 0 or 1 picks one of the contact's two tangent directions; the friction setter below uses
  // the same numbering.
  float NewtonMaterialGetContactTangentSpeed(const NewtonMaterial* apMaterial, int alIndex) override;
  void NewtonMaterialGetContactPositionAndNormal(const NewtonMaterial* apMaterial, const NewtonBody* apBody,
                                                 float* apPosition, float* apNormal) override;
  // Fills the caller's sums for the whole joint in one call, sparing a walk from contact to
  // contact.
  void NewtonContactJointSumContacts(const NewtonJoint* apContactJoint, cContactSums& aSums) override;
  bool NewtonContactJointHasNewContact(const NewtonJoint* apContactJoint) override;
  // The const handle does not mean read-only: this changes the one contact, in place of the group
  // pair's default, and must happen before the solver runs to count in that step.
  void NewtonMaterialSetContactElasticity(const NewtonMaterial* apMaterial, float afRestitution) override;
  void NewtonMaterialSetContactFrictionCoef(const NewtonMaterial* apMaterial, float afStatic, float afKinetic,
                                            int alIndex) override;
};

}  // namespace vyke
