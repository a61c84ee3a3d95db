/*
 * Ball, slider and hinge joints are built here on joints of the library. The shared template
 * resolves both engine bodies to library bodies and destroys the joint, while each kind's
 * constructor creates it and stores itself as user data. The ball hands its limits to the library,
 * the slider enforces them from a callback during the solver update, and the hinge submits all its
 * constraint rows itself. The callbacks reach their joint through cPhysicsWorldNewton::spLibrary,
 * which must name the library being stepped. Slider and hinge remember where they stood in the
 * previous update, which is how they notice a child coming back from a limit.
 */
#include "engine/backends/bullet/PhysicsJointNewton.h"

#include <cmath>

#include "engine/backends/bullet/NewtonLibrary.h"
#include "engine/backends/bullet/PhysicsBodyNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// An angle change this large between two updates is a jump across ±π, not a turn.
constexpr float kWrapAngle = 5.2359877f;
// A child whose centre lies nearer its pin than this is held at a limit by a turning row.
constexpr float kMinLimitArm = 0.01f;
// A hinge child further than this from its pivot has drifted.
constexpr float kMaxDriftSqr = 0.05f * 0.05f;

// Null comes back for a null body and for one of another backend. As a joint's parent, null stands
// for the fixed world.
NewtonBody* NewtonBodyOf(iPhysicsBody* apBody) {
  auto* pBody = dynamic_cast<cPhysicsBodyNewton*>(apBody);
  return pBody ? pBody->GetNewtonBody() : nullptr;
}

cVector3f Column(const cMatrixf& a_mtx, int alCol) {
  return cVector3f(a_mtx.m[0][alCol], a_mtx.m[1][alCol], a_mtx.m[2][alCol]);
}

// Columns 0 to 2 hold the axes and column 3 the origin. The bottom row is not written, so the
// matrix should start as identity.
void SetColumn(cMatrixf& a_mtx, int alCol, const cVector3f& avV) {
  a_mtx.m[0][alCol] = avV.x;
  a_mtx.m[1][alCol] = avV.y;
  a_mtx.m[2][alCol] = avV.z;
}

// A vector too short to divide by is returned unchanged, so the result is not guaranteed to have
// unit length.
cVector3f NormalisedIfLong(const cVector3f& avV) {
  const float fLength = avV.Length();
  return fLength > 1e-8f ? avV / fLength : avV;
}

void ZeroVelocities(iPhysicsBody* apBody) {
  apBody->SetAngularVelocity(cVector3f(0, 0, 0));
  apBody->SetLinearVelocity(cVector3f(0, 0, 0));
}

// A missing parent means the joint hangs on the world, which cannot move either.
bool ParentIsStatic(iPhysicsBody* apParent) { return apParent == nullptr || apParent->GetMass() == 0; }

// Declared early because the constructors pass these functions to the library; the definitions
// stand at the end, after the methods they call.
void SubmitHinge(const NewtonJoint* apJoint, float afTimeStep, int alThreadIndex);
// Creating a user joint takes an info callback, and the hinge has nothing to report through it.
void HingeInfo(const NewtonJoint*, void*) {}
unsigned SliderUpdate(const NewtonJoint* apJoint, NewtonHingeSliderUpdateDesc* apDesc);

}  // namespace

// ---- Every kind ----

template <class tKind>
iPhysicsJointNewton<tKind>::iPhysicsJointNewton(const tString& asName, iPhysicsBody* apParent, iPhysicsBody* apChild,
                                                iPhysicsWorld* apWorld, const cVector3f& avPivot,
                                                const cVector3f& avPin, iNewtonLibrary* apLibrary,
                                                NewtonWorld* apNewtonWorld)
    : tKind(asName, avPivot, avPin, apParent, apChild, apWorld),
      mpLibrary(apLibrary),
      mpNewtonWorld(apNewtonWorld),
      mpNewtonParent(NewtonBodyOf(apParent)),
      mpNewtonChild(NewtonBodyOf(apChild)) {}

template <class tKind>
iPhysicsJointNewton<tKind>::~iPhysicsJointNewton() {
  // The library joint is destroyed only while at least one body is still attached; with both gone,
  // the handle is left alone.
  if (mpNewtonJoint && (this->GetParentBody() || this->GetChildBody()))
    mpLibrary->NewtonDestroyJoint(mpNewtonWorld, mpNewtonJoint);
}

template <class tKind>
void iPhysicsJointNewton<tKind>::SetCollideBodies(bool abX) {
  // The handle is used unchecked here and in the calls below, so they are valid only after the
  // derived constructor has created the joint.
  mpLibrary->NewtonJointSetCollisionState(mpNewtonJoint, abX ? 1 : 0);
}

template <class tKind>
bool iPhysicsJointNewton<tKind>::GetCollideBodies() const {
  return mpLibrary->NewtonJointGetCollisionState(mpNewtonJoint) != 0;
}

template <class tKind>
void iPhysicsJointNewton<tKind>::SetStiffness(float afX) {
  mpLibrary->NewtonJointSetStiffness(mpNewtonJoint, afX);
}

template <class tKind>
float iPhysicsJointNewton<tKind>::GetStiffness() const {
  return mpLibrary->NewtonJointGetStiffness(mpNewtonJoint);
}

// The template's methods are defined in this source file, so each kind must be instantiated here;
// a new kind without its own line would fail to link.
template class iPhysicsJointNewton<iPhysicsJointBall>;
template class iPhysicsJointNewton<iPhysicsJointHinge>;
template class iPhysicsJointNewton<iPhysicsJointSlider>;

// ---- Ball ----

cPhysicsJointBallNewton::cPhysicsJointBallNewton(const tString& asName, iPhysicsBody* apParent, iPhysicsBody* apChild,
                                                 iPhysicsWorld* apWorld, const cVector3f& avPivot,
                                                 const cVector3f& avPin, iNewtonLibrary* apLibrary,
                                                 NewtonWorld* apNewtonWorld)
    : iPhysicsJointNewton(asName, apParent, apChild, apWorld, avPivot, avPin, apLibrary, apNewtonWorld) {
  // The library takes the child before the parent, the reverse of the engine's order. Swapping
  // them would turn round the sense of the joint's measurements.
  mpNewtonJoint = mpLibrary->NewtonConstraintCreateBall(mpNewtonWorld, &avPivot.x, mpNewtonChild, mpNewtonParent);
  mpLibrary->NewtonJointSetUserData(mpNewtonJoint, this);
}

void cPhysicsJointBallNewton::SetConeLimits(float afMaxConeAngle, float afMaxTwistAngle) {
  // The library enforces the cone and twist itself; the base only keeps the values for its
  // getters.
  mpLibrary->NewtonBallSetConeLimits(mpNewtonJoint, &GetStartPinDir().x, afMaxConeAngle, afMaxTwistAngle);
  iPhysicsJointBall::SetConeLimits(afMaxConeAngle, afMaxTwistAngle);
}

cVector3f cPhysicsJointBallNewton::GetAngles() {
  cVector3f v(0, 0, 0);
  mpLibrary->NewtonBallGetJointAngle(mpNewtonJoint, &v.x);
  return v;
}

cVector3f cPhysicsJointBallNewton::GetAngularVelocity() {
  cVector3f v(0, 0, 0);
  mpLibrary->NewtonBallGetJointOmega(mpNewtonJoint, &v.x);
  return v;
}

float cPhysicsJointBallNewton::GetForceSize() {
  cVector3f v(0, 0, 0);
  mpLibrary->NewtonBallGetJointForce(mpNewtonJoint, &v.x);
  // The size is the length of the force vector: (3, 0, 4) gives 5.
  return v.Length();
}

// ---- Slider ----

cPhysicsJointSliderNewton::cPhysicsJointSliderNewton(const tString& asName, iPhysicsBody* apParent,
                                                     iPhysicsBody* apChild, iPhysicsWorld* apWorld,
                                                     const cVector3f& avPivot, const cVector3f& avPin,
                                                     iNewtonLibrary* apLibrary, NewtonWorld* apNewtonWorld)
    : iPhysicsJointNewton(asName, apParent, apChild, apWorld, avPivot, avPin, apLibrary, apNewtonWorld) {
  mpNewtonJoint = mpLibrary->NewtonConstraintCreateSlider(mpNewtonWorld, &avPivot.x, &avPin.x, mpNewtonChild,
                                                          mpNewtonParent);
  mpLibrary->NewtonJointSetUserData(mpNewtonJoint, this);
  // The slider's limits live in this callback; without it the child would slide without end.
  mpLibrary->NewtonSliderSetUserCallback(mpNewtonJoint, SliderUpdate);
}

cVector3f cPhysicsJointSliderNewton::GetVelocity() {
  // The library gives a signed speed along the pin, so a negative one yields a vector against the
  // pin direction.
  return GetPinDir() * mpLibrary->NewtonSliderGetJointVeloc(mpNewtonJoint);
}

float cPhysicsJointSliderNewton::GetForceSize() {
  cVector3f v(0, 0, 0);
  mpLibrary->NewtonSliderGetJointForce(mpNewtonJoint, &v.x);
  return v.Length();
}

float cPhysicsJointSliderNewton::GetDistance() { return mpLibrary->NewtonSliderGetJointPosit(mpNewtonJoint); }

// Returns 1 when the solver should use the acceleration and friction bound written to apDesc, and
// 0 when the child may slide freely.
unsigned cPhysicsJointSliderNewton::OnSliderUpdate(NewtonHingeSliderUpdateDesc* apDesc) {
  const float fX = mpLibrary->NewtonSliderGetJointPosit(mpNewtonJoint);
  const float fMin = GetMinDistance(), fMax = GetMaxDistance();
  // Both limits at zero mean no limits, not a slider locked at zero.
  if (fMin == 0 && fMax == 0) return 0;
  CheckLimitAutoSleep(fMin, fMax, fX);
  if (fX < fMin) {
    SetMinLimitHit();
    apDesc->m_accel = mpLibrary->NewtonSliderCalculateStopAccel(mpNewtonJoint, apDesc, fMin);
    // A zero bound makes the stop one-sided: it can push the child back into range but never hold
    // it there. With limits 0 to 0.5 and a position of 0.52, the branch below stops at 0.5 and
    // closes the opposite bound.
    apDesc->m_minFriction = 0;
    mfPreviousPosition = fX;
    return 1;
  }
  if (fX > fMax) {
    SetMaxLimitHit();
    apDesc->m_accel = mpLibrary->NewtonSliderCalculateStopAccel(mpNewtonJoint, apDesc, fMax);
    apDesc->m_maxFriction = 0;
    mfPreviousPosition = fX;
    return 1;
  }
  iPhysicsBody* pChild = GetChildBody();
  // A sticky limit catches the child on its way back: with a maximum of 0.5, a previous position
  // of 0.52 and a current one of 0.49, its velocities are cleared so that it rests there. This
  // needs a static parent, since the velocities are zeroed in world terms and would tear the child
  // from a moving one.
  if (pChild && ParentIsStatic(GetParentBody()) &&
      ((GetStickyMaxLimit() && fMax < mfPreviousPosition) || (GetStickyMinLimit() && fMin > mfPreviousPosition)))
    ZeroVelocities(pChild);
  LeaveLimits();
  // Stored last, because the sticky test above needs the position of the update before.
  mfPreviousPosition = fX;
  return 0;
}

// ---- Hinge ----

cPhysicsJointHingeNewton::cPhysicsJointHingeNewton(const tString& asName, iPhysicsBody* apParent,
                                                   iPhysicsBody* apChild, iPhysicsWorld* apWorld,
                                                   const cVector3f& avPivot, const cVector3f& avPin,
                                                   iNewtonLibrary* apLibrary, NewtonWorld* apNewtonWorld)
    : iPhysicsJointNewton(asName, apParent, apChild, apWorld, avPivot, avPin, apLibrary, apNewtonWorld) {
  // SubmitConstraints adds up to six rows, one for a limit, two for turning and three for the
  // pivot, so kRowCapacity must not be lower than that.
  mpNewtonJoint = mpLibrary->NewtonConstraintCreateUserJoint(mpNewtonWorld, kRowCapacity, SubmitHinge, HingeInfo,
                                                             mpNewtonChild, mpNewtonParent);
  // The pointer is stored as exactly this class, and SubmitHinge casts it back to the same class
  // from void. Storing a base pointer instead could give a wrong address.
  mpLibrary->NewtonJointSetUserData(mpNewtonJoint, this);

  const cVector3f vFront = NormalisedIfLong(GetPinDir());
  // Any direction not parallel to the pin will do for building the two axes across it. A pin of
  // (0, 1, 0) gives (1, 0, 1) before scaling, and vA becomes about (0.707, 0, -0.707).
  cVector3f vAux = NormalisedIfLong(cVector3f(1 - vFront.x, 1 - vFront.y, 1 - vFront.z));
  // A pin along (1, 1, 1) yields itself as the helper, and the cross product would be zero. Uneven
  // factors bend the helper away from it.
  if (vAux == vFront) vAux = NormalisedIfLong(cVector3f(1.5f * vAux.x, 0.5f * vAux.y, 2 * vAux.z));
  const cVector3f vA = NormalisedIfLong(cMath::Vector3Cross(vFront, vAux));
  const cVector3f vB = NormalisedIfLong(cMath::Vector3Cross(vFront, vA));
  cMatrixf mtxFrame = cMatrixf_Identity;
  SetColumn(mtxFrame, 0, vA);
  SetColumn(mtxFrame, 1, vFront);
  SetColumn(mtxFrame, 2, vB);
  SetColumn(mtxFrame, 3, GetPivotPoint());

  // Both bodies keep the same world frame, each in its own space, so the two frames coincide at
  // creation and the angle starts at 0. The child must not be null; without a parent the frame
  // stays in world space.
  m_mtxChildPinFrame = cMath::MatrixMul(cMath::MatrixInverse(apChild->GetLocalMatrix()), mtxFrame);
  m_mtxParentPinFrame =
      apParent ? cMath::MatrixMul(cMath::MatrixInverse(apParent->GetLocalMatrix()), mtxFrame) : mtxFrame;
}

cMatrixf cPhysicsJointHingeNewton::ChildFrame() const {
  return cMath::MatrixMul(GetChildBody()->GetLocalMatrix(), m_mtxChildPinFrame);
}

cMatrixf cPhysicsJointHingeNewton::ParentFrame() const {
  return GetParentBody() ? cMath::MatrixMul(GetParentBody()->GetLocalMatrix(), m_mtxParentPinFrame)
                         : m_mtxParentPinFrame;
}

// The sine and cosine of the turn from the child's first axis to the parent's go to atan2, giving
// a signed angle from -π to π. A child turned by 0.5 about the pin against its parent therefore
// reads -0.5.
float cPhysicsJointHingeNewton::Angle(const cMatrixf& a_mtxChild, const cMatrixf& a_mtxParent) {
  const cVector3f vX0 = Column(a_mtxChild, 0), vY0 = Column(a_mtxChild, 1), vX1 = Column(a_mtxParent, 0);
  return std::atan2(cMath::Vector3Dot(cMath::Vector3Cross(vX0, vX1), vY0), cMath::Vector3Dot(vX0, vX1));
}

float cPhysicsJointHingeNewton::GetAngle() {
  if (GetChildBody() == nullptr) return 0;
  return Angle(ChildFrame(), ParentFrame());
}

cVector3f cPhysicsJointHingeNewton::GetAngularVelocity() {
  if (GetChildBody() == nullptr) return cVector3f(0, 0, 0);
  cVector3f vOmega = GetChildBody()->GetAngularVelocity();
  if (GetParentBody()) vOmega -= GetParentBody()->GetAngularVelocity();
  // Only the part of the relative spin about the pin counts as hinge motion; the rest is dropped.
  return GetPinDir() * cMath::Vector3Dot(vOmega, GetPinDir());
}

float cPhysicsJointHingeNewton::GetForceSize() {
  // Only the pivot rows push; the layer reads 0 for the turning rows.
  float fSum = 0;
  // Magnitudes are added, so opposite rows do not cancel: 3 and -4 give 7, where the length of a
  // vector would give 5.
  for (int i = 0; i < kRowCapacity; ++i) fSum += std::fabs(mpLibrary->NewtonUserJointGetRowForce(mpNewtonJoint, i));
  return fSum;
}

void cPhysicsJointHingeNewton::SubmitConstraints(float afTimeStep, int alThreadIndex) {
  (void)afTimeStep, (void)alThreadIndex;
  iPhysicsBody* pChild = GetChildBody();
  if (pChild == nullptr) return;
  // Both frames describe the same hinge, one as the child sees it and one as the parent does. Any
  // difference besides a turn about the pin is error for the rows below to remove.
  const cMatrixf mtxM0 = ChildFrame(), mtxM1 = ParentFrame();
  const cVector3f vP0 = mtxM0.GetTranslation(), vP1 = mtxM1.GetTranslation();
  const cVector3f vX0 = Column(mtxM0, 0), vY0 = Column(mtxM0, 1);
  const cVector3f vY1 = Column(mtxM1, 1);

  const float fArmLength = ArmLength(vP0, vY0);
  // With the centre almost on the pin, dividing by the arm would blow up, so an axis of the frame
  // stands in. Either way vArm, vAcross and vY0 are perpendicular to one another.
  const cVector3f vArm = fArmLength > kMinLimitArm ? ArmOf(vP0, vY0) / fArmLength : vX0;
  const cVector3f vAcross = cMath::Vector3Cross(vY0, vArm);

  // The solver takes the rows in turn and the last one it solves wins: the limit goes first, so
  // that the pivot rows it would undo are solved after it. On an arm it stops the child's centre
  // across the arm: a pure turn about the centre fights the pivot rows, which move the centre.
  auto addLimit = [&](float afError) {
    if (fArmLength > kMinLimitArm) {
      // The angular error becomes a distance at the arm's end: -0.1 rad on an arm of 0.5 puts the
      // target 0.05 behind the centre, against vAcross.
      const cVector3f vCentre = vP0 + vArm * fArmLength, vTarget = vCentre + vAcross * (afError * fArmLength);
      mpLibrary->NewtonUserJointAddLinearRow(mpNewtonJoint, &vCentre.x, &vTarget.x, &vAcross.x);
    } else {
      mpLibrary->NewtonUserJointAddAngularRow(mpNewtonJoint, afError, &vY0.x);
    }
    // This setter names no row and acts on the one added last, so it must directly follow the add.
    // The friction bounds set after addLimit depend on the same order.
    mpLibrary->NewtonUserJointSetRowStiffness(mpNewtonJoint, 1.0f);
  };
  const float fMin = GetMinAngle(), fMax = GetMaxAngle();
  // As with the slider, two zero limits mean a free hinge.
  if (fMax != 0 || fMin != 0) {
    const float fAngle = Angle(mtxM0, mtxM1);
    CheckLimitAutoSleep(fMin, fMax, fAngle);
    // The angle flips sign at half a turn: from 3.1 to -3.1 is a difference of 6.2, though the
    // child hardly moved. Neither limit is applied in such an update, or the child would be driven
    // the long way round.
    const bool bWrapped = std::fabs(mfPreviousAngle - fAngle) > kWrapAngle;
    if (fAngle < fMin && !bWrapped) {
      SetMinLimitHit();
      addLimit(fAngle - fMin);
      // One-sided, so the limit can turn the child back into range but not keep it from leaving
      // the stop.
      mpLibrary->NewtonUserJointSetRowMaximumFriction(mpNewtonJoint, 0);
    } else if (fAngle > fMax && !bWrapped) {
      SetMaxLimitHit();
      addLimit(fAngle - fMax);
      mpLibrary->NewtonUserJointSetRowMinimumFriction(mpNewtonJoint, 0);
    } else {
      // The sticky rule matches the slider's, but a wrapped angle is excluded because the previous
      // value then says nothing about a limit.
      if (!bWrapped && ParentIsStatic(GetParentBody()) &&
          ((GetStickyMaxLimit() && fMax < mfPreviousAngle) || (GetStickyMinLimit() && fMin > mfPreviousAngle)))
        ZeroVelocities(pChild);
      LeaveLimits();
    }
    mfPreviousAngle = fAngle;
  }

  // The pin axes held parallel by turning, about the arm and across it.
  const cVector3f vTilt = cMath::Vector3Cross(vY0, vY1);
  // The length of vTilt is the sine of the angle between the pins, close to the angle itself when
  // small: 0.1 rad gives about 0.0998. Its parts along the two directions are the errors to turn
  // away.
  for (const cVector3f& vDir : {vArm, vAcross})
    mpLibrary->NewtonUserJointAddAngularRow(mpNewtonJoint, cMath::Vector3Dot(vTilt, vDir), &vDir.x);
  // The pivot held along the arm, across it and along the pin: rows set at an angle to the arm
  // share its load and converge slowly.
  for (const cVector3f& vDir : {vArm, vAcross, vY0})
    mpLibrary->NewtonUserJointAddLinearRow(mpNewtonJoint, &vP0.x, &vP1.x, &vDir.x);

  const float fDistSqr = (vP1 - vP0).SqrLength();
  // Squares are compared to spare a root: 0.06 units off gives 0.0036, above 0.0025. NaN would
  // pass the comparison as no drift, hence the separate check.
  const bool bDrifted = fDistSqr > kMaxDriftSqr || !cMath::IsValidFloat(fDistSqr);
  if (bDrifted && GetAllowPositionReset() && pChild->IsActive()) {
    Error("----------- IMPORTANT START -----------\n");
    Error("Body %s jumped more than 0.05 units (%f)- restoring!\n", pChild->GetName().c_str(), std::sqrt(fDistSqr));
    Error("----------- IMPORTANT END -----------\n");
    // The reset is only requested here, since this code runs inside the solver step; ResetPosition
    // does the actual move.
    SetResetPending();
  } else if (bDrifted && !mbDriftLogged) {
    // Said once, so that a child left off its pivot with the reset off is not a silent fault.
    mbDriftLogged = true;
    Warning(eLogLabel_Physics, 1, "Hinge '%s': body %s is %g units off its pivot and position reset is off\n",
            GetName().c_str(), pChild->GetName().c_str(), std::sqrt(fDistSqr));
  }
}

cVector3f cPhysicsJointHingeNewton::ArmOf(const cVector3f& avPivot, const cVector3f& avPin) const {
  const cMatrixf& mtxChild = GetChildBody()->GetLocalMatrix();
  const cVector3f vCentre =
      mtxChild.GetTranslation() + cMath::MatrixMul3x3(mtxChild, GetChildBody()->GetMassCenter());
  const cVector3f vArm = vCentre - avPivot;
  // Removing the part along the pin leaves the shortest way from the hinge axis to the centre of
  // mass. For a pivot at the origin, pin (0, 1, 0) and centre (0.4, 1, 0) the arm is (0.4, 0, 0).
  // The pin must have unit length for this.
  return vArm - avPin * cMath::Vector3Dot(vArm, avPin);
}

float cPhysicsJointHingeNewton::ArmLength(const cVector3f& avPivot, const cVector3f& avPin) const {
  return ArmOf(avPivot, avPin).Length();
}

void cPhysicsJointHingeNewton::ResetPosition() {
  iPhysicsBody* pChild = GetChildBody();
  if (pChild == nullptr) return;
  // Solves child * pin frame = parent frame for the child's matrix. The frames then match
  // completely, so the hinge returns to its starting angle as well as to its pivot.
  pChild->SetMatrix(cMath::MatrixMul(ParentFrame(), cMath::MatrixInverse(m_mtxChildPinFrame)));
  if (!pChild->IsActive()) {
    pChild->SetActive(true);
    pChild->Enable();
  }
  // The speed gathered while drifting would otherwise carry the child straight off its pivot
  // again.
  ZeroVelocities(pChild);
}

namespace {

// The library's callbacks run inside the step of the world whose layer spLibrary names.
void SubmitHinge(const NewtonJoint* apJoint, float afTimeStep, int alThreadIndex) {
  void* pData = cPhysicsWorldNewton::spLibrary->NewtonJointGetUserData(apJoint);
  static_cast<cPhysicsJointHingeNewton*>(pData)->SubmitConstraints(afTimeStep, alThreadIndex);
}

unsigned SliderUpdate(const NewtonJoint* apJoint, NewtonHingeSliderUpdateDesc* apDesc) {
  void* pData = cPhysicsWorldNewton::spLibrary->NewtonJointGetUserData(apJoint);
  // The returned value goes back to the library unchanged and decides whether the stop is applied.
  return static_cast<cPhysicsJointSliderNewton*>(pData)->OnSliderUpdate(apDesc);
}

}  // namespace

}  // namespace vyke
