/*
 * Forces and torques from the engine pile up in two totals, and the force callback passes them to
 * the solver in each sub-step together with gravity and buoyancy, clearing them after the last
 * sub-step. Matrices from the solver come in through the transform callback: during a step they
 * are stored and queued with the world, and ApplyPendingTransform later passes them on to the
 * entity. Matrices set on the engine side travel the other way, through the entity callback.
 * Static flags of cPhysicsWorldNewton tell these callbacks which phase is running and stop a
 * matrix from echoing back. The library body is destroyed in DeleteLowLevel, not in the
 * destructor.
 */
#include "engine/backends/bullet/PhysicsBodyNewton.h"

#include <cmath>

#include "engine/backends/bullet/CollideShapeNewton.h"
#include "engine/backends/bullet/NewtonLibrary.h"
#include "engine/backends/bullet/PhysicsMaterialNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/graphics/EntityCallback.h"
#include "engine/physics/CollideShape.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

// Teleports the library body after every engine-side move of the entity.
class cPhysicsBodyNewtonCallback : public iEntityCallback {
 public:
  explicit cPhysicsBodyNewtonCallback(cPhysicsBodyNewton* apBody) : mpBody(apBody) {}
  void OnTransformUpdate(iEntity3D* apEntity) override {
    (void)apEntity;
    mpBody->OnEntityTransform();
  }

 private:
  // Not owned: the body owns this callback through mpCallback and unregisters it before it goes.
  cPhysicsBodyNewton* mpBody;
};

namespace {
// The engine keeps a translation in the last column, the library in the last row. An x offset at
// m[0][3] therefore ends up in float 12 of the 16 that are handed over.
cMatrixf LibraryMatrix(const cMatrixf& a_mtx) { return a_mtx.GetTranspose(); }
// Relies on x, y and z lying next to each other in the vector. The pointer is good only as long as
// the vector it came from.
const float* F(const cVector3f& av) { return &av.x; }
cVector3f Vec(const float* ap) { return cVector3f(ap[0], ap[1], ap[2]); }
// Horizontal push out of static geometry, in the first step, that is reported.
constexpr float kStaticOverlapLimit = 0.025f;
}  // namespace

cPhysicsBodyNewton::cPhysicsBodyNewton(const tString& asName, iPhysicsWorld* apWorld, iCollideShape* apShape,
                                       iNewtonLibrary* apLibrary, NewtonWorld* apNewtonWorld)
    : iPhysicsBody(asName, apWorld, apShape), mpLibrary(apLibrary), mpNewtonWorld(apNewtonWorld) {
  // The cast is unchecked: the shape must be a cCollideShapeNewton and must not be null.
  auto* pShape = static_cast<cCollideShapeNewton*>(apShape);
  // The library body starts at the origin without rotation. Its real place arrives through
  // OnEntityTransform once the entity is moved.
  const cMatrixf mtx = LibraryMatrix(cMatrixf_Identity);
  mpNewtonBody = mpLibrary->NewtonCreateBody(mpNewtonWorld, pShape->GetNewtonCollision(), &mtx.m[0][0]);
  mpCallback = std::make_unique<cPhysicsBodyNewtonCallback>(this);
  AddCallback(mpCallback.get());
  if (mpNewtonBody) {
    // The static callbacks get only the library body, so they find this object through its user
    // data.
    mpLibrary->NewtonBodySetUserData(mpNewtonBody, this);
    mpLibrary->NewtonBodySetForceAndTorqueCallback(mpNewtonBody, OnForceAndTorque);
    mpLibrary->NewtonBodySetTransformCallback(mpNewtonBody, OnTransform);
  }
  // A material already held by the base was stored without reaching the library body, so it is set
  // once more to pass on its group id.
  if (GetMaterial()) SetMaterial(GetMaterial());
}

cPhysicsBodyNewton::~cPhysicsBodyNewton() {
  // A pending body has been entered with the world through AddMovedBody; it is withdrawn so that
  // the world is not left with a pointer to a dead object.
  if (mbTransformPending && mpWorld) static_cast<cPhysicsWorldNewton*>(mpWorld)->ForgetMovedBody(this);
  if (mpCallback) RemoveCallback(mpCallback.get());
}

void cPhysicsBodyNewton::DeleteLowLevel() {
  if (mbTransformPending && mpWorld) static_cast<cPhysicsWorldNewton*>(mpWorld)->ForgetMovedBody(this);
  mbTransformPending = false;
  if (mpNewtonBody) mpLibrary->NewtonDestroyBody(mpNewtonWorld, mpNewtonBody);
  // With both pointers null and the flag clear, the destructor or a second call finds nothing left
  // to undo.
  mpNewtonBody = nullptr;
  if (mpCallback) RemoveCallback(mpCallback.get());
  mpCallback.reset();
}

void cPhysicsBodyNewton::RenderDebugGeometry(iLowLevelGraphics* apLowLevel, const cColor& aColor) {
  if (mpWorld) mpWorld->RenderShapeDebugGeometry(GetShape(), GetLocalMatrix(), apLowLevel, aColor);
}

void cPhysicsBodyNewton::OnSetActive(bool abActive) {
  (void)abActive;
  // While the body is inactive, OnForceAndTorque returns before it reads or clears the totals.
  // Clearing them at the switch keeps forces gathered in one state from acting in the other.
  mvTotalForce = cVector3f(0, 0, 0);
  mvTotalTorque = cVector3f(0, 0, 0);
  // A sleeping body is pushed by its last buoyancy; a body switched on or off starts without it.
  mvBuoyancyForce = cVector3f(0, 0, 0);
  mvBuoyancyTorque = cVector3f(0, 0, 0);
}

void cPhysicsBodyNewton::SetMaterial(iPhysicsMaterial* apMaterial) {
  // The base keeps the material even without a library body. A null material leaves the library's
  // group as it was.
  iPhysicsBody::SetMaterial(apMaterial);
  if (apMaterial && mpNewtonBody)
    mpLibrary->NewtonBodySetMaterialGroupID(mpNewtonBody, static_cast<cPhysicsMaterialNewton*>(apMaterial)->GetGroupID());
}

void cPhysicsBodyNewton::SetLinearVelocity(const cVector3f& avVel) {
  if (mpNewtonBody) mpLibrary->NewtonBodySetVelocity(mpNewtonBody, F(avVel));
}
cVector3f cPhysicsBodyNewton::GetLinearVelocity() const {
  float v[3] = {0, 0, 0};
  if (mpNewtonBody) mpLibrary->NewtonBodyGetVelocity(mpNewtonBody, v);
  return Vec(v);
}
void cPhysicsBodyNewton::SetAngularVelocity(const cVector3f& avVel) {
  if (mpNewtonBody) mpLibrary->NewtonBodySetOmega(mpNewtonBody, F(avVel));
}
cVector3f cPhysicsBodyNewton::GetAngularVelocity() const {
  float v[3] = {0, 0, 0};
  if (mpNewtonBody) mpLibrary->NewtonBodyGetOmega(mpNewtonBody, v);
  return Vec(v);
}

void cPhysicsBodyNewton::SetLinearDamping(float afX) {
  if (afX < 0.001f) afX = 0.001f;
  // The clamped value goes to the base and the library alike, because the getter reads the library
  // and falls back on the base when there is no library body.
  iPhysicsBody::SetLinearDamping(afX);
  if (mpNewtonBody) mpLibrary->NewtonBodySetLinearDamping(mpNewtonBody, afX);
}
float cPhysicsBodyNewton::GetLinearDamping() const {
  return mpNewtonBody ? mpLibrary->NewtonBodyGetLinearDamping(mpNewtonBody) : iPhysicsBody::GetLinearDamping();
}
void cPhysicsBodyNewton::SetAngularDamping(float afX) {
  if (afX < 0.001f) afX = 0.001f;
  iPhysicsBody::SetAngularDamping(afX);
  const cVector3f v(afX, afX, afX);
  if (mpNewtonBody) mpLibrary->NewtonBodySetAngularDamping(mpNewtonBody, F(v));
}
float cPhysicsBodyNewton::GetAngularDamping() const {
  float v[3] = {0, 0, 0};
  if (mpNewtonBody == nullptr) return iPhysicsBody::GetAngularDamping();
  mpLibrary->NewtonBodyGetAngularDamping(mpNewtonBody, v);
  // One axis speaks for all three, since SetAngularDamping writes the same value to each.
  return v[0];
}

// Zero is accepted, and the joints treat a parent of mass zero as static. The negated comparison
// is deliberate: NaN fails every comparison, so a plain test for less than zero would let it
// through.
void cPhysicsBodyNewton::SetMass(float afMass) {
  // The solver divides by the mass: a negative one or NaN would throw the body and all it touches.
  if (!(afMass >= 0) || !std::isfinite(afMass)) {
    Error(eLogLabel_Physics, "Body '%s' keeps its mass of %g: a mass of %g is refused\n", GetName().c_str(),
          static_cast<double>(mfMass), static_cast<double>(afMass));
    return;
  }
  auto* pShape = static_cast<cCollideShapeNewton*>(GetShape());
  if (mpNewtonBody && pShape) {
    float vInertia[3], vCentre[3];
    mpLibrary->NewtonConvexCollisionCalculateInertialMatrix(pShape->GetNewtonCollision(), vInertia, vCentre);
    // This replaces a centre given earlier through SetMassCenter, so a custom centre has to be set
    // after the mass.
    mpLibrary->NewtonBodySetCentreOfMass(mpNewtonBody, vCentre);
    // The inertia is computed for unit mass and scaled here: 0.4 on an axis with a mass of 10
    // gives 4.
    mpLibrary->NewtonBodySetMassMatrix(mpNewtonBody, afMass, afMass * vInertia[0], afMass * vInertia[1],
                                       afMass * vInertia[2]);
  }
  mfMass = afMass;
}

// The centre is in the body's own space; AddForceAtPosition and AddImpulse rotate it into the
// world's axes before use.
void cPhysicsBodyNewton::SetMassCenter(const cVector3f& avCentre) {
  if (mpNewtonBody) mpLibrary->NewtonBodySetCentreOfMass(mpNewtonBody, F(avCentre));
}
cVector3f cPhysicsBodyNewton::GetMassCenter() const {
  float v[3] = {0, 0, 0};
  if (mpNewtonBody) mpLibrary->NewtonBodyGetCentreOfMass(mpNewtonBody, v);
  return Vec(v);
}
cMatrixf cPhysicsBodyNewton::GetInertiaMatrix() const {
  const cVector3f vI = GetInertiaVector();
  const cMatrixf mtxRot = GetLocalMatrix().GetRotation();
  const cMatrixf mtxDiag(vI.x, 0, 0, 0, 0, vI.y, 0, 0, 0, 0, vI.z, 0, 0, 0, 0, 1);
  // R * D * transposed R turns the inertia from the body's axes to the world's. With diagonal (1,
  // 2, 3) and a quarter turn about z, the result has diagonal (2, 1, 3).
  return cMath::MatrixMul(cMath::MatrixMul(mtxRot, mtxDiag), mtxRot.GetTranspose());
}

cVector3f cPhysicsBodyNewton::GetInertiaVector() const {
  float fMass = 0, x = 0, y = 0, z = 0;
  if (mpNewtonBody) mpLibrary->NewtonBodyGetMassMatrix(mpNewtonBody, &fMass, &x, &y, &z);
  return cVector3f(x, y, z);
}

void cPhysicsBodyNewton::AddForce(const cVector3f& avForce) {
  mvTotalForce += avForce;
  // Besides waking the body, Enable clears the freeze countdown, so adding a force or torque also
  // ends a Freeze.
  Enable();
}

void cPhysicsBodyNewton::AddForceAtPosition(const cVector3f& avForce, const cVector3f& avPos) {
  mvTotalForce += avForce;
  // The torque's arm runs from the centre of mass, not from the body's origin. An arm of (1, 0, 0)
  // with a force of (0, 10, 0) adds a torque of (0, 0, 10).
  cVector3f vArm = avPos - GetLocalPosition();
  const cVector3f vCentre = GetMassCenter();
  if (vCentre != cVector3f(0, 0, 0)) vArm -= cMath::MatrixMul3x3(GetLocalMatrix(), vCentre);
  mvTotalTorque += cMath::Vector3Cross(vArm, avForce);
  Enable();
}

void cPhysicsBodyNewton::AddTorque(const cVector3f& avTorque) {
  mvTotalTorque += avTorque;
  Enable();
}

void cPhysicsBodyNewton::AddImpulse(const cVector3f& avImpulse) {
  if (mpNewtonBody == nullptr) return;
  cVector3f vPoint = GetLocalPosition();
  const cVector3f vCentre = GetMassCenter();
  // Pushing at the centre of mass in world space changes the linear velocity without adding spin.
  // Impulses skip the totals and go straight to the library, so they act once, however many
  // sub-steps follow.
  if (vCentre != cVector3f(0, 0, 0)) vPoint += cMath::MatrixMul3x3(GetLocalMatrix(), vCentre);
  mpLibrary->NewtonBodyAddImpulse(mpNewtonBody, F(avImpulse), F(vPoint));
}

void cPhysicsBodyNewton::AddImpulseAtPosition(const cVector3f& avImpulse, const cVector3f& avPos) {
  if (mpNewtonBody) mpLibrary->NewtonBodyAddImpulse(mpNewtonBody, F(avImpulse), F(avPos));
}

void cPhysicsBodyNewton::Enable() {
  if (mpNewtonBody == nullptr) return;
  // Undoes DisableSimulation, which swapped the real collision for an empty one and froze the
  // body.
  if (mbSimulationDisabled) {
    mbSimulationDisabled = false;
    mpLibrary->NewtonBodySetCollision(mpNewtonBody, static_cast<cCollideShapeNewton*>(GetShape())->GetNewtonCollision());
    mpLibrary->NewtonBodySetFreezeState(mpNewtonBody, 0);
  }
  if (mpLibrary->NewtonBodyGetSleepState(mpNewtonBody) != 0) {
    // Dropping its contacts wakes a sleeping body.
    for (NewtonJoint* pJoint = mpLibrary->NewtonBodyGetFirstContactJoint(mpNewtonBody); pJoint;) {
      // The next joint is fetched first, because the current one cannot be asked for it once
      // destroyed.
      NewtonJoint* pNext = mpLibrary->NewtonBodyGetNextContactJoint(mpNewtonBody, pJoint);
      mpLibrary->NewtonDestroyJoint(mpNewtonWorld, pJoint);
      pJoint = pNext;
    }
    // A body asleep without contacts (frozen, or resting on nothing) has none to drop; this
    // wakes it all the same.
    mpLibrary->NewtonBodySetFreezeState(mpNewtonBody, 0);
  }
  mlFreezeCountdown = 0;
}

bool cPhysicsBodyNewton::GetEnabled() const {
  return mpNewtonBody && mpLibrary->NewtonBodyGetSleepState(mpNewtonBody) == 0;
}

void cPhysicsBodyNewton::SetAutoDisable(bool abX) {
  if (mpNewtonBody) mpLibrary->NewtonBodySetAutoSleep(mpNewtonBody, abX ? 1 : 0);
}
bool cPhysicsBodyNewton::GetAutoDisable() const {
  return mpNewtonBody && mpLibrary->NewtonBodyGetAutoSleep(mpNewtonBody) != 0;
}
void cPhysicsBodyNewton::SetContinuousCollision(bool abX) {
  iPhysicsBody::SetContinuousCollision(abX);
  if (mpNewtonBody) mpLibrary->NewtonBodySetContinuousCollisionMode(mpNewtonBody, abX ? 1 : 0);
}
void cPhysicsBodyNewton::SetGravity(bool abX) {
  iPhysicsBody::SetGravity(abX);
  Enable();
}

void cPhysicsBodyNewton::OnEntityTransform() {
  // Forwarding is off while OnTransform hands a solver matrix to the entity; without this test the
  // same matrix would be written back to the library.
  if (!cPhysicsWorldNewton::sbEntityCallbackForwarding || mpNewtonBody == nullptr) return;
  // A matrix set by the engine replaces a solver matrix still waiting to be applied, so the wait
  // ends here.
  mbTransformPending = false;
  const cMatrixf mtx = LibraryMatrix(GetLocalMatrix());
  mpLibrary->NewtonBodySetMatrix(mpNewtonBody, &mtx.m[0][0]);
}

// OnTransform has already stored the new local matrix; this carries it on to the entity's world
// transform, outside the solver callback.
void cPhysicsBodyNewton::ApplyPendingTransform() {
  float vBefore[4] = {0, 0, 0, 0};
  if (mbCheckStaticOverlap) {
    cBoundingVolume* pBV = GetBoundingVolume();
    // The extents are copied as numbers before the update below can change the volume. Height is
    // left out, so a body that merely falls in its first step is not reported.
    vBefore[0] = pBV->GetMin().x, vBefore[1] = pBV->GetMin().z, vBefore[2] = pBV->GetMax().x,
    vBefore[3] = pBV->GetMax().z;
  }
  mbTransformPending = false;
  UpdateWorldTransform(true);
  if (!mbCheckStaticOverlap) return;
  // Cleared after one pass, so later movement is never taken for a push out of geometry.
  mbCheckStaticOverlap = false;
  cBoundingVolume* pBV = UpdateBoundingVolumeTransform();
  // The shifts of all four edges are added up. A slide of 0.02 along x moves both x edges and
  // counts as 0.04, which is over the limit of 0.025.
  const float fMoved = std::fabs(pBV->GetMin().x - vBefore[0]) + std::fabs(pBV->GetMin().z - vBefore[1]) +
                       std::fabs(pBV->GetMax().x - vBefore[2]) + std::fabs(pBV->GetMax().z - vBefore[3]);
  if (fMoved > kStaticOverlapLimit)
    Error(eLogLabel_Physics, "Physics body '%s' was created inside static geometry and moved %g m\n",
          GetName().c_str(), fMoved);
}

void cPhysicsBodyNewton::DisableSimulation() {
  if (mpNewtonBody == nullptr) return;
  // Enable looks at this flag to know that the real collision must be put back.
  mbSimulationDisabled = true;
  const cVector3f vZero(0, 0, 0);
  mpLibrary->NewtonBodySetVelocity(mpNewtonBody, F(vZero));
  mpLibrary->NewtonBodySetForce(mpNewtonBody, F(vZero));
  NewtonCollision* pNull = mpLibrary->NewtonCreateNull(mpNewtonWorld);
  mpLibrary->NewtonBodySetCollision(mpNewtonBody, pNull);
  // Gives up the reference from NewtonCreateNull; the body goes on using the empty collision.
  mpLibrary->NewtonReleaseCollision(mpNewtonWorld, pNull);
  mpLibrary->NewtonBodySetFreezeState(mpNewtonBody, 1);
}

// Runs inside the solver update, once per body and sub-step. Inactive bodies and bodies without
// user data leave at once, with their totals untouched.
void cPhysicsBodyNewton::OnForceAndTorque(const NewtonBody* apBody, float afTimeStep, int alThreadIndex) {
  (void)alThreadIndex;
  iNewtonLibrary* pLibrary = cPhysicsWorldNewton::spLibrary;
  auto* pBody = static_cast<cPhysicsBodyNewton*>(pLibrary->NewtonBodyGetUserData(apBody));
  if (pBody == nullptr || !pBody->IsActive()) return;
  iPhysicsWorld* pWorld = pBody->mpWorld;

  const bool bEnabled = pBody->GetEnabled();
  if (bEnabled) {
    if (!pBody->GetIsInUpdateSet()) pWorld->AddBodyToUpdateSet(pBody);
    // The countdown drops before gravity is tested. After Freeze sets 3, awake updates see 2, 1
    // and 0, and gravity and buoyancy act again in the update that sees 0. A sleeping body does
    // not count down.
    if (pBody->mlFreezeCountdown > 0) --pBody->mlFreezeCountdown;
  }
  // Gravity is this update's own, like buoyancy: added to the accumulated total, it would act
  // once more in every further sub-step of the step.
  cVector3f vForce = pBody->mvTotalForce, vTorque = pBody->mvTotalTorque;
  if (pBody->GetGravity() && pBody->mlFreezeCountdown <= 0) vForce += pWorld->GetGravity() * pBody->mfMass;
  if (pBody->mBuoyancy.mbActive && pBody->mlFreezeCountdown <= 0) {
    cVector3f vBuoyForce, vBuoyTorque;
    // Buoyancy is worked out only for an awake body, and the result is stored for use during
    // sleep. An awake body for which the calculation returns false gets no push from the water.
    if (bEnabled && pBody->GetShape() &&
        pBody->GetShape()->CalculateBuoyancy(pBody->mBuoyancy, pBody, pWorld->GetGravity(), afTimeStep, vBuoyForce,
                                             vBuoyTorque)) {
      pBody->mvBuoyancyForce = vBuoyForce;
      pBody->mvBuoyancyTorque = vBuoyTorque;
      vForce += vBuoyForce;
      vTorque += vBuoyTorque;
    } else if (!bEnabled) {
      // A sleeping body keeps the last push.
      vForce += pBody->mvBuoyancyForce;
      vTorque += pBody->mvBuoyancyTorque;
    }
  }
  NewtonBody* pNewton = pBody->mpNewtonBody;
  pLibrary->NewtonBodyAddForce(pNewton, F(vForce));
  pLibrary->NewtonBodyAddTorque(pNewton, F(vTorque));

  // The velocities are read only for a limit to hold: this runs for every awake body each update.
  const float fMaxLinear = bEnabled ? pBody->GetMaxLinearSpeed() : 0;
  if (fMaxLinear > 0) {
    const cVector3f vLinear = pBody->GetLinearVelocity();
    // Scaling the whole vector keeps its direction: a speed of 20 under a limit of 5 is multiplied
    // by 0.25. A limit of zero means none.
    if (vLinear.Length() > fMaxLinear) pBody->SetLinearVelocity(vLinear * (fMaxLinear / vLinear.Length()));
  }
  const float fMaxAngular = bEnabled ? pBody->GetMaxAngularSpeed() : 0;
  if (fMaxAngular > 0) {
    const cVector3f vAngular = pBody->GetAngularVelocity();
    if (vAngular.Length() > fMaxAngular) pBody->SetAngularVelocity(vAngular * (fMaxAngular / vAngular.Length()));
  }
  // The totals must last through all sub-steps. A force of 10 over three sub-steps acts in each of
  // them; clearing it after the first would leave a third of the push.
  if (cPhysicsWorldNewton::sbLastSubStep) {
    pBody->mvTotalForce = cVector3f(0, 0, 0);
    pBody->mvTotalTorque = cVector3f(0, 0, 0);
  }
}

void cPhysicsBodyNewton::OnTransform(const NewtonBody* apBody, const float* apMatrix, int alThreadIndex) {
  (void)alThreadIndex;
  auto* pBody = static_cast<cPhysicsBodyNewton*>(cPhysicsWorldNewton::spLibrary->NewtonBodyGetUserData(apBody));
  if (pBody == nullptr) return;
  cMatrixf mtx;
  // Transposes by hand, the reverse of LibraryMatrix: float 12, at r = 3 and c = 0, goes to
  // m[0][3], the x translation.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) mtx.m[c][r] = apMatrix[r * 4 + c];
  pBody->m_mtxLocalTransform = mtx;
  if (cPhysicsWorldNewton::sbSimulating) {
    // The pending flag keeps a body from being entered twice when several sub-steps move it. The
    // matrix stored above is then simply the latest one.
    if (!pBody->mbTransformPending) static_cast<cPhysicsWorldNewton*>(pBody->mpWorld)->AddMovedBody(pBody);
    pBody->mbTransformPending = true;
  } else {
    // Outside a step nothing collects moved bodies, so the entity is updated at once. Forwarding
    // must be switched back on afterwards, or later engine moves would no longer reach the
    // library.
    cPhysicsWorldNewton::sbEntityCallbackForwarding = false;
    pBody->UpdateWorldTransform(true);
    cPhysicsWorldNewton::sbEntityCallbackForwarding = true;
  }
}

}  // namespace vyke
