/*
 * Turns a viewer's position, orientation and lens settings into view, world, projection and move
 * matrices and a culling frustum, built lazily. Setters store a value and raise the dirty flags of
 * the results that depend on it; getters rebuild a result whose flag is up, lower the flag and
 * return the cached member. The frustum comes last in that chain, because it pulls view and
 * projection through their getters. Movement reads the move matrix, shifts the position and hands
 * it to the attachment node. A new setting has to raise the flag of each result that reads it, or
 * the getters keep returning old data.
 */
#include "engine/scene/Camera.h"

#include <cmath>

#include "engine/system/Math.h"

namespace vyke {

// Pitch starts limited to a quarter turn either way, while the yaw limits keep their default of 0
// and 0, which ClampToLimits takes as unlimited.
cCamera::cCamera()
    : mfFOV(cMath::ToRad(70.0f)),
      mfPitchLimitMin(-1.5707964f),
      mfPitchLimitMax(1.5707964f),
      mNode("", true) {
  // Members are constructed before the body runs, so the pair starts out as inverses. The view
  // flag is still up, and the first view getter rebuilds both.
  m_mtxCamera = cMath::MatrixInverse(m_mtxView);
}

// Each entry carries a member's offset and size, so retyping a member means changing its entry
// too. The view, projection and move matrices are not listed, because they are rebuilt after a
// load.
void cCamera::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  const tString sClass = GetScriptableClassName();
  auto add = [&](const char* asName, size_t alOffset, size_t alSize, int alType) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, alOffset, alSize, alType);
  };
  add("mvPosition", MemberOffset(mvPosition), sizeof(cVector3f), eSavedVarType_Vector3f);
  add("mvVelocity", MemberOffset(mvVelocity), sizeof(cVector3f), eSavedVarType_Vector3f);
  add("mfFOV", MemberOffset(mfFOV), sizeof(float), eSavedVarType_Float);
  add("mfAspect", MemberOffset(mfAspect), sizeof(float), eSavedVarType_Float);
  add("mfFarClipPlane", MemberOffset(mfFarClipPlane), sizeof(float), eSavedVarType_Float);
  add("mfNearClipPlane", MemberOffset(mfNearClipPlane), sizeof(float), eSavedVarType_Float);
  add("mvViewSize", MemberOffset(mvViewSize), sizeof(cVector2f), eSavedVarType_Vector2f);
  add("mProjectionType", MemberOffset(mProjectionType), sizeof(mProjectionType), eSavedVarType_Memory);
  add("mfPitch", MemberOffset(mfPitch), sizeof(float), eSavedVarType_Float);
  add("mfYaw", MemberOffset(mfYaw), sizeof(float), eSavedVarType_Float);
  add("mfRoll", MemberOffset(mfRoll), sizeof(float), eSavedVarType_Float);
  add("mfPitchLimitMin", MemberOffset(mfPitchLimitMin), sizeof(float), eSavedVarType_Float);
  add("mfPitchLimitMax", MemberOffset(mfPitchLimitMax), sizeof(float), eSavedVarType_Float);
  add("mfYawLimitMin", MemberOffset(mfYawLimitMin), sizeof(float), eSavedVarType_Float);
  add("mfYawLimitMax", MemberOffset(mfYawLimitMax), sizeof(float), eSavedVarType_Float);
  // The enums are listed as plain memory of their own size, so renumbering their values changes
  // what already saved data means.
  add("mRotateMode", MemberOffset(mRotateMode), sizeof(mRotateMode), eSavedVarType_Memory);
  add("mMoveMode", MemberOffset(mMoveMode), sizeof(mMoveMode), eSavedVarType_Memory);
  add("mbInfFarPlane", MemberOffset(mbInfFarPlane), sizeof(bool), eSavedVarType_Bool);
}

void cCamera::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // No setter of this class runs during a load, so the flags are raised here; otherwise the
  // getters would return matrices built from the old values.
  mbViewDirty = mbProjectionDirty = mbMoveDirty = mbFrustumDirty = true;
}

//------------------------------------------------------------------------------------------------

void cCamera::SetPosition(const cVector3f& avPos) {
  mvPosition = avPos;
  // The move matrix holds directions only, so a new position leaves its flag alone.
  mbViewDirty = mbFrustumDirty = true;
  mNode.SetPosition(mvPosition);
}

float cCamera::ClampToLimits(float afAngle, float afMin, float afMax) {
  if (afMin == 0 && afMax == 0) return afAngle;
  return cMath::Clamp(afAngle, afMin, afMax);
}

void cCamera::MarkRotationChanged() { mbViewDirty = mbMoveDirty = mbFrustumDirty = true; }

void cCamera::SetPitch(float afAngle) {
  mfPitch = ClampToLimits(afAngle, mfPitchLimitMin, mfPitchLimitMax);
  MarkRotationChanged();
}
// Goes through the setter, so the sum is clamped: at the upper limit, further positive steps
// change nothing.
void cCamera::AddPitch(float afAngle) { SetPitch(mfPitch + afAngle); }

void cCamera::SetYaw(float afAngle) {
  mfYaw = ClampToLimits(afAngle, mfYawLimitMin, mfYawLimitMax);
  MarkRotationChanged();
}
void cCamera::AddYaw(float afAngle) { SetYaw(mfYaw + afAngle); }

void cCamera::SetRoll(float afAngle) {
  mfRoll = afAngle;
  MarkRotationChanged();
}
void cCamera::AddRoll(float afAngle) { SetRoll(mfRoll + afAngle); }

void cCamera::SetPitchLimits(float afMin, float afMax) {
  mfPitchLimitMin = afMin;
  mfPitchLimitMax = afMax;
}
void cCamera::SetYawLimits(float afMin, float afMax) {
  mfYawLimitMin = afMin;
  mfYawLimitMax = afMax;
}

void cCamera::SetRotateMode(eCameraRotateMode aMode) {
  mRotateMode = aMode;
  MarkRotationChanged();
}
void cCamera::SetMoveMode(eCameraMoveMode aMode) {
  mMoveMode = aMode;
  // Walk or fly affects only the direction of movement, so view and frustum stay valid.
  mbMoveDirty = true;
}

void cCamera::SetRotationMatrix(const cMatrixf& a_mtxRot) {
  m_mtxRotation = a_mtxRot;
  // The move matrix is never built from this rotation, so its flag is not raised.
  mbViewDirty = mbFrustumDirty = true;
}
void cCamera::SetRight(const cVector3f& avVec) {
  m_mtxRotation.SetRight(avVec);
  mbViewDirty = mbFrustumDirty = true;
}
void cCamera::SetUp(const cVector3f& avVec) {
  m_mtxRotation.SetUp(avVec);
  mbViewDirty = mbFrustumDirty = true;
}
void cCamera::SetForward(const cVector3f& avVec) {
  m_mtxRotation.SetForward(avVec);
  mbViewDirty = mbFrustumDirty = true;
}

void cCamera::ResetRotation() {
  mfPitch = mfYaw = mfRoll = 0;
  m_mtxView = cMatrixf();
  m_mtxMove = cMatrixf();
  // Kept the inverse of the view, so the camera's world matrix never contradicts it.
  m_mtxCamera = cMatrixf();
  mbViewDirty = false;
  mbMoveDirty = false;
  mbFrustumDirty = true;
}

//------------------------------------------------------------------------------------------------

void cCamera::SetFOV(float afAngle) {
  // An unchanged value returns early, so setting the same FOV each frame does not force a rebuild
  // of projection and frustum.
  if (afAngle == mfFOV) return;
  mfFOV = afAngle;
  mbProjectionDirty = mbFrustumDirty = true;
}
void cCamera::SetAspect(float afAspect) {
  if (afAspect == mfAspect) return;
  mfAspect = afAspect;
  mbProjectionDirty = mbFrustumDirty = true;
}
void cCamera::SetFarClipPlane(float afX) {
  if (afX == mfFarClipPlane) return;
  mfFarClipPlane = afX;
  mbProjectionDirty = mbFrustumDirty = true;
}
void cCamera::SetNearClipPlane(float afX) {
  if (afX == mfNearClipPlane) return;
  mfNearClipPlane = afX;
  mbProjectionDirty = mbFrustumDirty = true;
}
void cCamera::SetProjectionType(eProjectionType aType) {
  if (aType == mProjectionType) return;
  mProjectionType = aType;
  mbProjectionDirty = mbFrustumDirty = true;
}
void cCamera::SetOrthoViewSize(const cVector2f& avSize) {
  mvViewSize = avSize;
  // A perspective projection does not read the view size. A size set meanwhile is still picked up
  // later, because switching the type raises both flags itself.
  if (mProjectionType == eProjectionType_Orthographic) mbProjectionDirty = mbFrustumDirty = true;
}
void cCamera::SetInifintiveFarPlane(bool abX) {
  mbInfFarPlane = abX;
  // The frustum flag stays as it is, since GetFrustum uses the finite far plane whatever this
  // setting says.
  mbProjectionDirty = true;
}

//------------------------------------------------------------------------------------------------

void cCamera::UpdateViewMatrix() {
  // The view is the inverse of the camera's placement, hence the negated position and angles. The
  // translation is the rightmost factor and so applies first: points are moved relative to the
  // camera before they are rotated.
  const cMatrixf mtxTranslate = cMath::MatrixTranslate(mvPosition * -1.0f);
  if (mRotateMode == eCameraRotateMode_EulerAngles) {
    // Applied to a point, the product turns by yaw, then pitch, then roll. Another order would let
    // roll tilt the axes of the other two.
    cMatrixf mtxRot = cMath::MatrixMul(cMath::MatrixRotateZ(-mfRoll), cMath::MatrixRotateX(-mfPitch));
    mtxRot = cMath::MatrixMul(mtxRot, cMath::MatrixRotateY(-mfYaw));
    m_mtxView = cMath::MatrixMul(mtxRot, mtxTranslate);
  } else {
    m_mtxView = cMath::MatrixMul(m_mtxRotation, mtxTranslate);
  }
  m_mtxCamera = cMath::MatrixInverse(m_mtxView);
  mbViewDirty = false;
}

// Walk uses yaw alone, so looking up or down does not lift the forward direction; fly adds pitch.
// Roll is left out in both modes, so a tilted view does not tilt movement.
void cCamera::UpdateMoveMatrix() {
  if (mRotateMode == eCameraRotateMode_EulerAngles) {
    m_mtxMove = cMath::MatrixRotateY(-mfYaw);
    if (mMoveMode == eCameraMoveMode_Fly)
      m_mtxMove = cMath::MatrixMul(cMath::MatrixRotateX(-mfPitch), m_mtxMove);
  }
  mbMoveDirty = false;
}

void cCamera::UpdateProjectionMatrix() {
  const float n = mfNearClipPlane;
  const float f = mfFarClipPlane;
  cMatrixf mtx(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  if (mProjectionType == eProjectionType_Perspective) {
    // The FOV is the full vertical angle. With 70 degrees t is about 0.700, so the vertical scale
    // is about 1.428, and dividing by an aspect of 4/3 gives a horizontal scale of about 1.071.
    const float t = std::tan(mfFOV / 2.0f);
    mtx.m[0][0] = 1.0f / (t * mfAspect);
    mtx.m[1][1] = 1.0f / t;
    mtx.m[3][2] = -1.0f;
    // These are the limits of the finite terms as f grows. With n = 0.05 and f = 1000 the finite
    // pair is about -1.0001 and -0.100005; here it is -1 and -0.1.
    if (mbInfFarPlane) {
      mtx.m[2][2] = -1.0f;
      mtx.m[2][3] = -2.0f * n;
    } else {
      mtx.m[2][2] = -(f + n) / (f - n);
      mtx.m[2][3] = -2.0f * f * n / (f - n);
    }
  } else {
    // The default size of 8/3 by 2 gives scales of 0.75 and 1. Depth maps view z of -n to -1 and
    // of -f to 1.
    mtx.m[0][0] = 2.0f / mvViewSize.x;
    mtx.m[1][1] = 2.0f / mvViewSize.y;
    mtx.m[2][2] = -2.0f / (f - n);
    mtx.m[2][3] = -(f + n) / (f - n);
    mtx.m[3][3] = 1.0f;
  }
  m_mtxProjection = mtx;
  mbProjectionDirty = false;
}

const cMatrixf& cCamera::GetViewMatrix() {
  if (mbViewDirty) UpdateViewMatrix();
  return m_mtxView;
}

const cMatrixf& cCamera::GetMatrix() {
  if (mbViewDirty) UpdateViewMatrix();
  return m_mtxCamera;
}

const cMatrixf& cCamera::GetProjectionMatrix() {
  if (mbProjectionDirty) UpdateProjectionMatrix();
  return m_mtxProjection;
}

const cMatrixf& cCamera::GetMoveMatrix() {
  if (mbMoveDirty) UpdateMoveMatrix();
  return m_mtxMove;
}

cFrustum* cCamera::GetFrustum() {
  if (!mbFrustumDirty) return &mFrustum;
  // Culling needs a far plane, so the frustum is built from the finite projection.
  const bool bInfFarPlane = mbInfFarPlane;
  // The flag is switched off for the duration of the build, and the projection marked dirty so
  // that the getter below really rebuilds it as finite.
  if (bInfFarPlane) {
    mbInfFarPlane = false;
    mbProjectionDirty = true;
  }
  const cMatrixf& mtxView = GetViewMatrix();
  const cMatrixf& mtxProj = GetProjectionMatrix();
  if (mProjectionType == eProjectionType_Perspective) {
    mFrustum.SetupPerspectiveProj(mtxProj, mtxView, mfFarClipPlane, mfNearClipPlane, mfFOV, mfAspect, mvPosition,
                                  false);
  } else {
    mFrustum.SetupOrthoProj(mtxProj, mtxView, mfFarClipPlane, mfNearClipPlane, mvViewSize, mvPosition);
  }
  // Puts the setting back. The cached projection is still the finite one, so it is marked dirty
  // and the next GetProjectionMatrix makes it infinite again.
  if (bInfFarPlane) {
    mbInfFarPlane = true;
    mbProjectionDirty = true;
  }
  mbFrustumDirty = false;
  return &mFrustum;
}

cVector3f cCamera::GetRight() { return GetViewMatrix().GetRight(); }
cVector3f cCamera::GetUp() { return GetViewMatrix().GetUp(); }
// The camera looks down negative z in view space, so the view's forward axis points backwards and
// is negated.
cVector3f cCamera::GetForward() { return GetViewMatrix().GetForward() * -1.0f; }

//------------------------------------------------------------------------------------------------

void cCamera::MoveForward(float afDist) {
  // Subtracted for the same reason: the move matrix's forward axis points behind the camera, so a
  // positive distance goes ahead.
  mvPosition -= GetMoveMatrix().GetForward() * afDist;
  mbViewDirty = mbFrustumDirty = true;
  mNode.SetPosition(mvPosition);
}

void cCamera::MoveRight(float afDist) {
  mvPosition += GetMoveMatrix().GetRight() * afDist;
  mbViewDirty = mbFrustumDirty = true;
  mNode.SetPosition(mvPosition);
}

void cCamera::MoveUp(float afDist) {
  mvPosition += GetMoveMatrix().GetUp() * afDist;
  mbViewDirty = mbFrustumDirty = true;
  mNode.SetPosition(mvPosition);
}

// Null is ignored: the node holds entities only.
void cCamera::AttachEntity(iEntity3D* apEntity) {
  if (apEntity != nullptr) mNode.AddEntity(apEntity);
}
void cCamera::RemoveEntity(iEntity3D* apEntity) { mNode.RemoveEntity(apEntity); }
void cCamera::ClearAttachedEntities() { mNode.ClearEntities(); }

//------------------------------------------------------------------------------------------------

void cCamera::UnProject(cVector3f* avPosition, cVector3f* apDirection, const cVector2f& avScreenPos,
                        const cVector2f& avVirtualScreenSize) {
  // A rotation matrix set in matrix mode need not be orthonormal, so its transpose would not
  // take view space back to the world: the true inverse does.
  const cMatrixf mtxViewToWorld = cMath::MatrixInverse(GetViewMatrix().GetRotation());

  // Maps the screen to -0.5..0.5 with y pointing up. On an 800 by 600 screen the top right corner
  // (800, 0) becomes (0.5, 0.5) and the centre becomes (0, 0).
  const float fX = avScreenPos.x / avVirtualScreenSize.x - 0.5f;
  const float fY = 0.5f - avScreenPos.y / avVirtualScreenSize.y;

  if (mProjectionType == eProjectionType_Perspective) {
    const float fNear = mfNearClipPlane;
    const float fTan = std::tan(mfFOV / 2.0f);
    // A point on the near plane, in view space: at fY = 0.5 its height is fTan times fNear, the
    // top edge of the view. The camera is the origin there, so the point is also the ray's
    // direction.
    const cVector3f vViewPoint(fX * 2.0f * fTan * fNear * mfAspect, fY * 2.0f * fTan * fNear, -fNear);
    cVector3f vDir = cMath::MatrixMul(mtxViewToWorld, vViewPoint);
    // A vector of almost no length is left as it is, since normalising would divide by nearly
    // zero.
    if (vDir.Length() > 1e-8f) vDir.Normalize();
    if (apDirection) *apDirection = vDir;
    if (avPosition) *avPosition = mvPosition;
  } else {
    const cVector3f vViewPoint(fX * mvViewSize.x, fY * mvViewSize.y, -mfNearClipPlane);
    // Orthographic rays are parallel, so the screen point moves the origin across the near plane
    // while the direction is the same for each point.
    if (avPosition) *avPosition = mvPosition + cMath::MatrixMul(mtxViewToWorld, vViewPoint);
    if (apDirection) {
      cVector3f vDir = cMath::MatrixMul(mtxViewToWorld, cVector3f(0, 0, -1));
      if (vDir.Length() > 1e-8f) vDir.Normalize();
      *apDirection = vDir;
    }
  }
}

}  // namespace vyke
