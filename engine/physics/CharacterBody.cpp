/*
 * Keeps a character as a list of alternative sizes, each a shape and a physics body at the same
 * index, of which one is current. The position is the centre of the current size, so changes of
 * size and feet positions go through half its height. SetPosition is the hub: it moves the current
 * body, then the camera and the attached entity, and last takes the snapshot of the step's start.
 * Collision queries test a shape at a given place without moving the character, and loading
 * restores the raw members before it switches to the saved size.
 */
#include "engine/physics/CharacterBody.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/physics/CharacterBodyCallbacks.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Camera.h"
#include "engine/scene/World.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float Radians(float afDegrees) { return afDegrees * kPi / 180.0f; }

// The full height of a size's shape: a sphere's shape records its radius as its height.
float ShapeHeight(const iCollideShape* apShape) {
  if (apShape == nullptr) return 0;
  // A sphere of radius 0.5 thus counts as 1 high, while a cylinder's own height is used as it is.
  return apShape->GetType() == eCollideShapeType_Sphere ? 2 * apShape->GetWidth() : apShape->GetHeight();
}

// The list must hold at least one value, since the sum is divided by its size.
template <class T>
T Average(const std::list<T>& alstValues) {
  T sum = T();
  for (const T& value : alstValues) sum += value;
  return sum / static_cast<float>(alstValues.size());
}

// Drops the oldest values from the front, so a lowered limit takes effect at the next push. With a
// limit of 3, pushing 4 onto 1, 2, 3 leaves 2, 3, 4, whose average is 3.
template <class T>
void PushAndTrim(std::list<T>& alstValues, const T& aValue, int alMax) {
  alstValues.push_back(aValue);
  while (static_cast<int>(alstValues.size()) > alMax && !alstValues.empty()) alstValues.pop_front();
}

}  // namespace

// The slope limits are kept as cosines, about 0.017 for 89 degrees and 0.707 for 45, and a
// character 1.8 high gets step sizes of 0.36. The size given here becomes index 0, which
// UpdateCamera relies on as the standing size.
iCharacterBody::iCharacterBody(const tString& asName, iPhysicsWorld* apWorld, const cVector3f& avSize)
    : msName(asName),
      mpWorld(apWorld),
      mvSize(avSize),
      mfGroundAngleMinCos(std::cos(Radians(89))),
      mfMaxNoSlideSlopeAngleCos(std::cos(Radians(45))),
      mfMaxStepSize(0.2f * avSize.y),
      mfMaxStepSizeInAir(0.2f * avSize.y) {
  AddSize(avSize, true, false);
  mpCurrentShape = mvShapes[0];
  mpCurrentBody = mvBodies[0];
  mpCallbackCollideGravity = std::make_unique<cCharacterBodyCollideGravity>(this);
  mpCallbackCollidePush = std::make_unique<cCharacterBodyCollidePush>(this);
  mpRayCallback = std::make_unique<cCharacterBodyRay>();
  StoreStepStart();
}

// Each body loses its pointer to the character before it is destroyed, so it never refers back to
// a half-destroyed one. The physics world must still exist at this point.
iCharacterBody::~iCharacterBody() {
  for (iPhysicsBody* pBody : mvBodies) {
    if (pBody == nullptr) continue;
    pBody->SetCharacterBody(nullptr);
    mpWorld->DestroyBody(pBody);
  }
}

// Appends one shape and one body, even when creating them failed and the entry is null. That keeps
// both lists the same length and the indexes matched, and it is why other methods test for null.
void iCharacterBody::AddSize(const cVector3f& avSize, bool abSphereWithinTolerance, bool abExtra) {
  const float fRadius = std::max(avSize.x, avSize.z) * 0.5f;
  // The first size may miss a sphere by just under 0.01, an extra size must match exactly. (0.6,
  // 0.605, 0.6) becomes a sphere of radius 0.3 as the first size, but a cylinder as an extra one.
  const bool bSphere = abSphereWithinTolerance ? std::fabs(2 * fRadius - avSize.y) < 0.01f
                                               : avSize.x == avSize.y && avSize.y == avSize.z;
  iCollideShape* pShape = nullptr;
  if (bSphere) {
    pShape = mpWorld->CreateSphereShape(fRadius, nullptr);
  } else {
    // A quarter turn about Z takes the x axis to the y axis, which stands a cylinder lying along x
    // upright.
    const cMatrixf mtxOffset = cMath::MatrixRotateZ(kPi / 2);
    pShape = mpWorld->CreateCylinderShape(fRadius, avSize.y, &mtxOffset);
  }
  iPhysicsBody* pBody = pShape ? mpWorld->CreateBody(msName, pShape, 0) : nullptr;
  if (pBody == nullptr) {
    Error(eLogLabel_Physics, "Could not create the body of character body '%s'\n", msName.c_str());
  } else {
    if (abExtra) pBody->SetScriptableIsSaved(GetScriptableIsSaved());
    pBody->SetGravity(false);
    pBody->SetIsCharacter(true);
    pBody->OnCollideFlagsChanged();
    pBody->SetCharacterBody(this);
    // Only the current size's body may be active, and an extra size is not current until
    // SetActiveSize picks it.
    if (abExtra) pBody->SetActive(false);
    pBody->SetCollideFlags(mlCollideFlags);
    pBody->OnCollideFlagsChanged();
    pBody->SetCollideCharacter(true);
    pBody->OnCollideFlagsChanged();
  }
  mvShapes.push_back(pShape);
  mvBodies.push_back(pBody);
}

// The new size is added but not selected. The hook runs once the lists have grown, so the index it
// gets can already be used.
int iCharacterBody::AddExtraSize(const cVector3f& avSize) {
  AddSize(avSize, false, true);
  const int lIdx = GetSizeNum() - 1;
  OnExtraSizeAdded(lIdx);
  return lIdx;
}

void iCharacterBody::SetActiveSize(int alIdx) {
  if (alIdx == mlCurrentShapeIdx) return;
  if (alIdx < 0 || alIdx >= GetSizeNum()) {
    Error(eLogLabel_Physics, "Character body '%s' has no size %d (it has %d)\n", msName.c_str(), alIdx, GetSizeNum());
    return;
  }
  // Must be read before mvSize changes, as it needs the old height.
  const float fFeetY = mvPosition.y - mvSize.y / 2;
  if (mpCurrentBody) mpCurrentBody->SetActive(false);
  mlCurrentShapeIdx = alIdx;
  mpCurrentShape = mvShapes[static_cast<size_t>(alIdx)];
  mpCurrentBody = mvBodies[static_cast<size_t>(alIdx)];
  // The size before the move, so the camera and entity placed by it see the new height.
  const float fWidth = mpCurrentShape ? mpCurrentShape->GetWidth() : 0;
  // GetWidth is taken as a radius, so x and z both become the diameter: a size made with x 0.6 and
  // z 0.4 reads 0.6 for both after a switch.
  mvSize = cVector3f(2 * fWidth, ShapeHeight(mpCurrentShape), 2 * fWidth);
  // Smooth, so the camera and entity histories survive and the change of height is averaged out
  // instead of jumping.
  SetPosition(cVector3f(mvPosition.x, fFeetY + mvSize.y / 2, mvPosition.z), true);
  if (mpCurrentBody) mpCurrentBody->SetActive(mbActive && mbPhysicsBodyActive);
  OnActiveSizeChanged(alIdx);
}

iCollideShape* iCharacterBody::GetShape(int alIdx) const {
  if (alIdx < 0 || alIdx >= GetSizeNum()) {
    Error(eLogLabel_Physics, "Character body '%s' has no size %d (it has %d)\n", msName.c_str(), alIdx, GetSizeNum());
    return nullptr;
  }
  return mvShapes[static_cast<size_t>(alIdx)];
}

// Unlike GetShape, a bad index gives null without logging an error.
iPhysicsBody* iCharacterBody::GetBody(int alIdx) const {
  if (alIdx < 0 || alIdx >= GetSizeNum()) return nullptr;
  return mvBodies[static_cast<size_t>(alIdx)];
}

// Places the character without counting the jump as movement: the last position is set too, so
// GetVelocity gives zero until the position changes again.
void iCharacterBody::SetPosition(const cVector3f& avPos, bool abSmooth) {
  mvLastPosition = mvPosition = avPos;
  if (mpCurrentBody) mpCurrentBody->SetPosition(avPos);
  // Without smoothing, the old samples must go, or the averages would drag the camera and entity
  // back towards the place just left.
  if (!abSmooth) {
    mlstCameraPos.clear();
    mlstEntityPos.clear();
    mlstEntityYPos.clear();
  }
  UpdateCamera(0);
  UpdateEntity();
  StoreStepStart();
}

void iCharacterBody::SetActive(bool abX) {
  if (abX == mbActive) return;
  mbActive = abX;
  // The body is active only while both mbActive and mbPhysicsBodyActive are true;
  // SetPhysicsBodyActive and SetActiveSize apply the same rule.
  if (mpCurrentBody) mpCurrentBody->SetActive(abX && mbPhysicsBodyActive);
}

void iCharacterBody::SetPhysicsBodyActive(bool abX) {
  mbPhysicsBodyActive = abX;
  if (mpCurrentBody) mpCurrentBody->SetActive(abX && mbActive);
}

void iCharacterBody::SetCollideFlags(uint32_t alFlags) {
  if (alFlags == mlCollideFlags) return;
  mlCollideFlags = alFlags;
  // The bodies of sizes not in use get the flags too, so a later change of size needs no update.
  for (iPhysicsBody* pBody : mvBodies) {
    if (pBody == nullptr) continue;
    pBody->SetCollideFlags(alFlags);
    pBody->OnCollideFlagsChanged();
  }
}

void iCharacterBody::OnSetScriptableIsSaved() {
  for (iPhysicsBody* pBody : mvBodies)
    if (pBody) pBody->SetScriptableIsSaved(GetScriptableIsSaved());
}

// ---- Queries ----

bool iCharacterBody::CheckCollisionAtPosition(cVector3f& avPush, const cVector3f& avPos,
                                              iPhysicsWorldCollisionCallback* apCallback, int alSizeIdx) {
  // A negative index means the current shape. Without a shape the result is false and the push
  // zero.
  iCollideShape* pShape = alSizeIdx < 0 ? mpCurrentShape : GetShape(alSizeIdx);
  avPush = cVector3f(0, 0, 0);
  if (pShape == nullptr) return false;
  return mpWorld->CheckShapeWorldCollision(&avPush, pShape, cMath::MatrixTranslate(avPos), mpCurrentBody, false, true,
                                           apCallback, true, mlMinPushStrength, static_cast<int>(mlCollideFlags),
                                           mlThreadIdx);
}

bool iCharacterBody::CheckCharacterFits(const cVector3f& avPos, bool abFeetPosition, int alSizeIdx,
                                        cVector3f* apPushBack) {
  // Without a shape the answer is no, and apPushBack is left unwritten.
  iCollideShape* pShape = alSizeIdx < 0 ? mpCurrentShape : GetShape(alSizeIdx);
  if (pShape == nullptr) return false;
  cVector3f vPos = avPos;
  // Uses the height of the size being tested, not the current one: feet at y 2 with a size 1.8
  // high put the centre at 2.9.
  if (abFeetPosition) vPos.y += ShapeHeight(pShape) / 2;
  cVector3f vPush(0, 0, 0);
  mpWorld->CheckShapeWorldCollision(&vPush, pShape, cMath::MatrixTranslate(vPos), mpCurrentBody, false, true, nullptr,
                                    true, mlMinPushStrength, static_cast<int>(mlCollideFlags), mlThreadIdx);
  if (apPushBack) *apPushBack = vPush;
  // The push decides, not the call's return value: the character fits when nothing pushes it out.
  return vPush == cVector3f(0, 0, 0);
}

bool iCharacterBody::CheckRayIntersection(const cVector3f& avStart, const cVector3f& avEnd, float* apDistance,
                                          cVector3f* apNormal) {
  // One callback object serves all the rays, so an earlier hit must be cleared first. On a miss
  // the output pointers are left unwritten.
  mpRayCallback->Reset();
  mpWorld->CastRay(mpRayCallback.get(), avStart, avEnd, apDistance != nullptr, apNormal != nullptr, false, false,
                   mlThreadIdx);
  if (!mpRayCallback->mbCollide) return false;
  if (apDistance) *apDistance = mpRayCallback->mfMinDist;
  if (apNormal) *apNormal = mpRayCallback->mvNormal;
  return true;
}

// ---- Mass and movement ----

void iCharacterBody::SetMass(float afMass) {
  // Written as a negated comparison so that NaN, for which every comparison is false, is refused
  // along with zero and negative values. isfinite then refuses infinity.
  if (!(afMass > 0) || !std::isfinite(afMass)) {
    Error(eLogLabel_Physics, "Character body '%s' cannot have mass %g: it must be above 0\n", msName.c_str(),
          static_cast<double>(afMass));
    return;
  }
  mfMass = afMass;
  StoreStepStart();
}

void iCharacterBody::SetMaxPositiveMoveSpeed(eCharDir aDir, float afX) { mfMaxPosMoveSpeed[aDir] = std::fabs(afX); }

// The sign of the argument does not matter: 3 and -3 both store -3, and the positive limit
// likewise stores 3.
void iCharacterBody::SetMaxNegativeMoveSpeed(eCharDir aDir, float afX) { mfMaxNegMoveSpeed[aDir] = -std::fabs(afX); }

// Input adds up until it is cleared, so two calls with 0.5 count as 1. Even a multiplier of 0
// marks the direction as moving.
void iCharacterBody::Move(eCharDir aDir, float afMul) {
  mfMoveInput[aDir] += afMul;
  mbMoving[aDir] = true;
}

// Clears speed, input and velocity in all directions, but leaves the position and any force
// waiting in mvForce.
void iCharacterBody::StopMovement() {
  for (int d = 0; d < eCharDir_LastEnum; ++d) {
    mfMoveSpeed[d] = 0;
    mfMoveInput[d] = 0;
    mbMoving[d] = false;
    mfMoveAcc[d] = 0;
  }
  mvVelocity = cVector3f(0, 0, 0);
}

void iCharacterBody::SetFeetPosition(const cVector3f& avPos, bool abSmooth) {
  SetPosition(cVector3f(avPos.x, avPos.y + mvSize.y / 2, avPos.z), abSmooth);
}

cVector3f iCharacterBody::GetFeetPosition() const {
  return cVector3f(mvPosition.x, mvPosition.y - mvSize.y / 2, mvPosition.z);
}

// Measured from the distance between the last two positions, not read from mvVelocity. A time of 0
// or less gives zero instead of a division by it.
cVector3f iCharacterBody::GetVelocity(float afFrameTime) const {
  if (afFrameTime <= 0) return cVector3f(0, 0, 0);
  return (mvPosition - mvLastPosition) / afFrameTime;
}

void iCharacterBody::UpdateMoveMatrix() {
  // The turn and the directions hang on the angles alone: made again only when their bits changed.
  const uint32_t lPitchBits = std::bit_cast<uint32_t>(mfPitch), lYawBits = std::bit_cast<uint32_t>(mfYaw);
  // Comparing bits rather than values makes 0 and -0 count as different, and an unchanged NaN as
  // the same.
  if (!mbMoveTurnValid || lPitchBits != mlMoveTurnPitchBits || lYawBits != mlMoveTurnYawBits) {
    m_mtxMove = cMath::MatrixRotate(cVector3f(mfPitch, mfYaw, 0), eEulerRotationOrder_XYZ);
    mvForward = cMath::MatrixMul3x3(m_mtxMove, cVector3f(0, 0, -1));
    mvRight = cMath::MatrixMul3x3(m_mtxMove, cVector3f(1, 0, 0));
    mvUp = cMath::MatrixMul3x3(m_mtxMove, cVector3f(0, 1, 0));
    mlMoveTurnPitchBits = lPitchBits;
    mlMoveTurnYawBits = lYawBits;
    mbMoveTurnValid = true;
  }
  // Done on every call, since the position can change while the angles stay the same.
  m_mtxMove.SetTranslation(mvPosition);
}

// ---- Gravity, forces and ground ----

void iCharacterBody::SetGravityActive(bool abX) {
  mbGravityActive = abX;
  // Ground contact is counted afresh after each call, even one that does not change the setting.
  mlOnGroundCount = 0;
}

// Reads and clears in one step, so a force is handed out once and a second call gives zero unless
// more was added.
cVector3f iCharacterBody::TakeForce() {
  const cVector3f vForce = mvForce;
  mvForce = cVector3f(0, 0, 0);
  return vForce;
}

// Position, height and mass are captured together, so callers must have set all their new values
// first. This is why SetActiveSize changes mvSize before it calls SetPosition.
void iCharacterBody::StoreStepStart() {
  mvStepStartPosition = mvPosition;
  mfStepStartHeight = mvSize.y;
  mfStepStartMass = mfMass;
}

// Takes radians, while the constructor converts its defaults from degrees.
void iCharacterBody::SetGroundAngleMin(float afAngle) { mfGroundAngleMinCos = std::cos(afAngle); }
// The clamp keeps acos from returning NaN for a value outside -1 to 1. The cosine drops the sign,
// so an angle of -0.5 is read back as 0.5.
float iCharacterBody::GetGroundAngleMin() const { return std::acos(std::clamp(mfGroundAngleMinCos, -1.0f, 1.0f)); }
void iCharacterBody::SetMaxNoSlideSlopeAngle(float afAngle) { mfMaxNoSlideSlopeAngleCos = std::cos(afAngle); }
float iCharacterBody::GetMaxNoSlideSlopeAngle() const {
  return std::acos(std::clamp(mfMaxNoSlideSlopeAngleCos, -1.0f, 1.0f));
}

// Carries the character along with the body it stands on. It first applies the body's movement
// since the previous call, then reads the platform velocity at the feet, and last stores the
// body's matrix for the next call; storing it earlier would make that movement zero.
void iCharacterBody::UpdateGravityAttachment() {
  iPhysicsBody* pBody = mpGravityAttachedBody;
  if (pBody == nullptr) {
    // On stepping off, the last platform velocity becomes the carried velocity, which stays zero
    // while the character is attached.
    if (mpPrevGravityAttachedBody) mvCarriedVelocity = mvPlatformVelocity;
    return;
  }
  mvCarriedVelocity = cVector3f(0, 0, 0);
  const cMatrixf& mtxWorld = pBody->GetWorldMatrix();
  // On first contact the stored matrix does not yet describe this body's last place, so no
  // movement is taken from it.
  if (pBody == mpPrevGravityAttachedBody) {
    if (pBody->GetGravityAttachmentRotation()) {
      if (!mbAttachedBodyInverseValid) {
        m_mtxAttachedBodyInverse = cMath::MatrixInverse(m_mtxAttachedBody);
        mbAttachedBodyInverseValid = true;
      }
      const cMatrixf& mtxInverse = m_mtxAttachedBodyInverse;
      // The inverse takes the position into the body's old space and the new matrix brings it back
      // out. If a body slides from x 1 to 1.5 without turning, a character at 1.2 is 0.2 from its
      // origin and ends at 1.7.
      mvPosition = cMath::MatrixMul(cMath::MatrixMul(mtxWorld, mtxInverse), mvPosition);
      if (mbRotateYawWhenGravityAttached) {
        const cMatrixf mtxTurn = cMath::MatrixMul(mtxWorld.GetRotation(), mtxInverse.GetRotation());
        // Follows where the body's turn sends the forward direction (0, 0, -1); only its flat part
        // matters for yaw.
        cVector3f vDir = cMath::MatrixMul(mtxTurn, cVector3f(0, 0, -1));
        vDir.y = 0;
        // A turn that tips forward almost straight up or down leaves no usable flat direction to
        // normalise, so the yaw is kept.
        if (vDir.Length() > 0.0001f) {
          vDir.Normalize();
          float fAngle = std::acos(std::clamp(-vDir.z, -1.0f, 1.0f));
          // acos gives no sign, so x supplies it. Forward turned to (1, 0, 0) gives pi/2, negated
          // because positive yaw swings forward towards -x. A half turn, where x is 0, counts as
          // -pi.
          if (vDir.x > 0 || (vDir.x == 0 && vDir.z > 0)) fAngle = -fAngle;
          mfYaw += fAngle;
          UpdateMoveMatrix();
        }
      }
    } else {
      // Follows the body's shift alone: its rotation neither swings the character around nor turns
      // it.
      mvPosition += mtxWorld.GetTranslation() - m_mtxAttachedBody.GetTranslation();
    }
  }
  if (pBody->GetGravityAttachmentVelocity()) {
    // Read at the feet after the move above, so a turning body gives the speed of the spot stood
    // on. Axes that are not selected are set to zero.
    const cVector3f vVel = pBody->GetVelocityAtPosition(GetFeetPosition());
    switch (pBody->GetGravityAttachmentVelocityAxes()) {
      case eVelocityAxes_XZ:
        mvPlatformVelocity = cVector3f(vVel.x, 0, vVel.z);
        break;
      case eVelocityAxes_Y:
        mvPlatformVelocity = cVector3f(0, vVel.y, 0);
        break;
      case eVelocityAxes_XYZ:
        mvPlatformVelocity = vVel;
        break;
      default:
        break;
    }
  } else {
    mvPlatformVelocity = cVector3f(0, 0, 0);
  }
  // A body standing still keeps its inverse, the same bits as it would be made again.
  if (std::memcmp(m_mtxAttachedBody.m, mtxWorld.m, sizeof(m_mtxAttachedBody.m)) != 0) {
    m_mtxAttachedBody = mtxWorld;
    // The inverse is made again only when the rotation branch next needs it.
    mbAttachedBodyInverseValid = false;
  }
}

// ---- Camera ----

void iCharacterBody::SetCamera(cCamera* apCamera) {
  mpCamera = apCamera;
  UpdateCamera(0);
}

void iCharacterBody::SetCameraPosAdd(const cVector3f& avX) {
  mvCameraPosAdd = avX;
  UpdateCamera(0);
}

void iCharacterBody::SetCameraUseSmoothing(bool abX) {
  mbCameraUseSmoothing = abX;
  // Samples from before the switch would otherwise be mixed into the new average.
  mlstCameraPos.clear();
  UpdateCamera(0);
}

void iCharacterBody::UpdateCamera(float afTimeStep) {
  if (mpCamera == nullptr) return;
  if (!mbCameraUpdateActive) {
    // With updates off, the history is emptied so that smoothing does not start from stale places
    // once they resume.
    mlstCameraPos.clear();
    return;
  }
  // Sideways and forward parts follow the view directions, the height part is along world y. The
  // offset is added after smoothing, so a change to it shows at once.
  const cVector3f vOffset = mvRight * mvCameraPosAdd.x + mvForward * mvCameraPosAdd.z + cVector3f(0, mvCameraPosAdd.y, 0);
  // The eye stays at the top of the standing size whichever size is active.
  cVector3f vEye(mvPosition.x, mvPosition.y - mvSize.y / 2 + ShapeHeight(mvShapes[0]), mvPosition.z);
  if (mlCameraSmoothPosNum > 0 && mbCameraUseSmoothing) {
    // Every call adds a sample, including those with a time step of 0 from the setters and
    // SetPosition.
    PushAndTrim(mlstCameraPos, vEye, mlCameraSmoothPosNum);
    vEye = Average(mlstCameraPos);
  }
  mpCamera->SetPosition(vEye + vOffset);
  if (afTimeStep > 0 && mbUpdateCameraVelocity) mpCamera->SetVelocity((mvPosition - mvLastPosition) / afTimeStep);
  if (mbUpdateCameraYaw) {
    mpCamera->SetYaw(mfYaw);
    // Read back so that both agree if the camera stores the angle in another form than it was
    // given.
    mfYaw = mpCamera->GetYaw();
  }
}

// ---- Entity ----

void iCharacterBody::SetEntity(iEntity3D* apEntity) {
  // Only the ID and type are kept, and GetEntity looks the entity up again at each use. A null
  // entity detaches the current one.
  mEntityID = apEntity ? apEntity->GetID() : tID_Invalid;
  mEntityType = apEntity ? apEntity->GetEntityType() : eEntityType_LastEnum;
  UpdateEntity();
}

iEntity3D* iCharacterBody::GetEntity() const {
  if (mEntityID == tID_Invalid) return nullptr;
  // Physics bodies are looked up in the physics world, other entities in the scene world, which
  // may be absent.
  if (mEntityType == eEntityType_PhysicsBody) return mpWorld->GetPhysicsBodyFromID(mEntityID);
  cWorld* pWorld = mpWorld->GetWorld();
  return pWorld ? pWorld->GetEntityFromID(mEntityID) : nullptr;
}

void iCharacterBody::SetEntityOffset(const cMatrixf& a_mtxX) {
  m_mtxEntityOffset = a_mtxX;
  UpdateEntity();
}

// Has an effect only while entity smoothing is on and mlEntitySmoothPosNum is above 0; the other
// paths of UpdateEntity do not use it.
void iCharacterBody::SetEntityPostOffset(const cMatrixf& a_mtxX) {
  m_mtxEntityPostOffset = a_mtxX;
  UpdateEntity();
}

void iCharacterBody::SetEntityUseSmoothing(bool abX) {
  mbEntityUseSmoothing = abX;
  mlstEntityPos.clear();
  mlstEntityYPos.clear();
  UpdateEntity();
}

void iCharacterBody::UpdateEntity() {
  iEntity3D* pEntity = GetEntity();
  if (pEntity == nullptr) return;
  // Yaw and roll apply in full, while pitch is scaled, so an amount of 0 keeps the entity upright
  // as the character looks up or down.
  cMatrixf mtxRot =
      cMath::MatrixRotate(cVector3f(mfEntityPitchAmount * mfPitch, mfYaw, mfRoll), eEulerRotationOrder_ZXY);
  if (!mbEntityUseSmoothing) {
    mtxRot.SetTranslation(mvPosition);
    pEntity->SetMatrix(cMath::MatrixMul(mtxRot, m_mtxEntityOffset));
    return;
  }
  float fY = mvPosition.y;
  if (mbEntitySmoothYPos) {
    PushAndTrim(mlstEntityYPos, mvPosition.y, mlEntitySmoothYPosNum);
    fY = Average(mlstEntityYPos);
  }
  if (mlEntitySmoothPosNum <= 0) {
    mtxRot.SetTranslation(cVector3f(mvPosition.x, fY, mvPosition.z));
    pEntity->SetMatrix(cMath::MatrixMul(mtxRot, m_mtxEntityOffset));
    return;
  }
  PushAndTrim(mlstEntityPos, mvPosition, mlEntitySmoothPosNum);
  cVector3f vAverage = Average(mlstEntityPos);
  // Height has its own history and sample count, so it can be smoothed more or less than the
  // sideways movement.
  if (mbEntitySmoothYPos) vAverage.y = fY;
  cMatrixf mtxPlaced = cMath::MatrixMul(m_mtxEntityPostOffset, mtxRot);
  // The averaged position is added after the post offset, which therefore turns the entity about
  // the character's centre and not about the world's origin.
  mtxPlaced.SetTranslation(mtxPlaced.GetTranslation() + vAverage);
  pEntity->SetMatrix(cMath::MatrixMul(mtxPlaced, m_mtxEntityOffset));
}

// ---- Saving ----

void iCharacterBody::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  const tString sClass = "iCharacterBody";
  auto add = [&](const char* asName, const void* apMember, size_t alSize, int alType) {
    // Members are described by their byte offset from this object, so the size and type given must
    // match the member exactly.
    const size_t lOffset =
        static_cast<size_t>(static_cast<const char*>(apMember) - reinterpret_cast<const char*>(this));
    alstMemberVars.emplace_back(sClass, asName, alLevel, lOffset, alSize, alType);
  };
  add("mbActive", &mbActive, sizeof(bool), eSavedVarType_Bool);
  add("mID", &mID, sizeof(tID), eSavedVarType_ID);
  add("mfMass", &mfMass, sizeof(float), eSavedVarType_Float);
  add("mvPosition", &mvPosition, sizeof(cVector3f), eSavedVarType_Vector3f);
  add("mvLastPosition", &mvLastPosition, sizeof(cVector3f), eSavedVarType_Vector3f);
  add("mfYaw", &mfYaw, sizeof(float), eSavedVarType_Float);
  add("mfPitch", &mfPitch, sizeof(float), eSavedVarType_Float);
  add("mfRoll", &mfRoll, sizeof(float), eSavedVarType_Float);
  add("mfMoveSpeed[0]", &mfMoveSpeed[0], sizeof(float), eSavedVarType_Float);
  add("mfMoveSpeed[1]", &mfMoveSpeed[1], sizeof(float), eSavedVarType_Float);
  add("mvVelocity", &mvVelocity, sizeof(cVector3f), eSavedVarType_Vector3f);
  // Loading writes this index raw, and LoadScriptableVars then turns it into a real switch of
  // size. mvSize is not listed because that switch rebuilds it.
  add("mlCurrentShapeIdx", &mlCurrentShapeIdx, sizeof(int), eSavedVarType_Int32);
  add("mbUpdateCameraYaw", &mbUpdateCameraYaw, sizeof(bool), eSavedVarType_Bool);
  add("mbBuoyancyActive", &mbBuoyancyActive, sizeof(bool), eSavedVarType_Bool);
  add("mfBuoyancyDensity", &mfBuoyancyDensity, sizeof(float), eSavedVarType_Float);
  add("mBuoyancySurface", &mBuoyancySurface, sizeof(cPlanef), eSavedVarType_Planef);
  add("mbCameraUseSmoothing", &mbCameraUseSmoothing, sizeof(bool), eSavedVarType_Bool);
  add("mbEntitySmoothYPos", &mbEntitySmoothYPos, sizeof(bool), eSavedVarType_Bool);
  add("mbGravityActive", &mbGravityActive, sizeof(bool), eSavedVarType_Bool);
  add("mfMaxGravitySpeed", &mfMaxGravitySpeed, sizeof(float), eSavedVarType_Float);
  add("mbCustomGravity", &mbCustomGravity, sizeof(bool), eSavedVarType_Bool);
  add("mvCustomGravity", &mvCustomGravity, sizeof(cVector3f), eSavedVarType_Vector3f);
  add("mfClimbForwardMul", &mfClimbForwardMul, sizeof(float), eSavedVarType_Float);
  add("mfClimbHeightAdd", &mfClimbHeightAdd, sizeof(float), eSavedVarType_Float);
  add("mbClimbing", &mbClimbing, sizeof(bool), eSavedVarType_Bool);
  add("mbAccurateClimbing", &mbAccurateClimbing, sizeof(bool), eSavedVarType_Bool);
  add("mbCameraUpdateActive", &mbCameraUpdateActive, sizeof(bool), eSavedVarType_Bool);
}

void iCharacterBody::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                        int alLevel) {
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
  // The camera pointer itself is not saved, only whether there was one.
  SaveVarBool(apData, "mpCameraNull", mpCamera == nullptr);
  OnScriptableVarsSavedOrLoaded(false);
}

void iCharacterBody::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                        int alLevel) {
  const int lPreviousIdx = mlCurrentShapeIdx;
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // Copied because SetActiveSize below overwrites both through SetPosition, working from the size
  // before loading. With that size 1.8 high and a saved one 0.9 high at y 0.45, the feet come out
  // at -0.45 and the centre at 0.
  const cVector3f vPosition = mvPosition, vLastPosition = mvLastPosition;
  const int lLoadedIdx = mlCurrentShapeIdx;
  if (lLoadedIdx < 0 || lLoadedIdx >= GetSizeNum()) {
    Error(eLogLabel_Physics, "Character body '%s' was saved with size %d, which it does not have (it has %d)\n",
          msName.c_str(), lLoadedIdx, GetSizeNum());
    // A bad index keeps the size in use before loading, so the index still matches the current
    // shape and body.
    mlCurrentShapeIdx = lPreviousIdx;
  } else {
    // Forces the switch, so the loaded size's body is the active one even when it is the current.
    mlCurrentShapeIdx = -1;
    SetActiveSize(lLoadedIdx);
  }
  mvPosition = vPosition;
  mvLastPosition = vLastPosition;
  if (mpCurrentBody) mpCurrentBody->SetPosition(mvPosition);
  StoreStepStart();
  // Can only take the camera away: if one was set when saving, mpCamera stays as it is now.
  if (LoadVarBool(apData, "mpCameraNull")) mpCamera = nullptr;
  OnScriptableVarsSavedOrLoaded(true);
}

}  // namespace vyke
