#pragma once

#include <cstdint>

#include "engine/scene/Node3D.h"
#include "engine/system/Frustum.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class iEntity3D;

enum eCameraRotateMode : int32_t {
  eCameraRotateMode_EulerAngles = 0,
  eCameraRotateMode_Matrix = 1,
  eCameraRotateMode_LastEnum = 2,
};

enum eCameraMoveMode : int32_t {
  eCameraMoveMode_Walk = 0,
  eCameraMoveMode_Fly = 1,
  eCameraMoveMode_LastEnum = 2,
};

// The viewer of a world: position, angles or a rotation matrix, projection settings, and the
// matrices and frustum derived from them. Setters only mark what changed; getters rebuild it.
// Created and owned by the scene module; viewports and renderers only read it.
class cCamera : public iScriptableBaseClass {
 public:
  cCamera();
  ~cCamera() override = default;
  cCamera(const cCamera&) = delete;
  cCamera& operator=(const cCamera&) = delete;

  tString GetScriptableClassName() const override { return "cCamera"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

  // ---- Position and angles ----
  void SetPosition(const cVector3f& avPos);
  const cVector3f& GetPosition() const { return mvPosition; }
  void SetVelocity(const cVector3f& avVel) { mvVelocity = avVel; }
  const cVector3f& GetVelocity() const { return mvVelocity; }

  void SetPitch(float afAngle);
  void AddPitch(float afAngle);
  void SetYaw(float afAngle);
  void AddYaw(float afAngle);
  void SetRoll(float afAngle);
  void AddRoll(float afAngle);
  float GetPitch() const { return mfPitch; }
  float GetYaw() const { return mfYaw; }
  float GetRoll() const { return mfRoll; }

  // Both limits 0 means no limit; the current angle is kept until it next changes.
  void SetPitchLimits(float afMin, float afMax);
  void SetYawLimits(float afMin, float afMax);
  float GetPitchMinLimit() const { return mfPitchLimitMin; }
  float GetPitchMaxLimit() const { return mfPitchLimitMax; }
  float GetYawMinLimit() const { return mfYawLimitMin; }
  float GetYawMaxLimit() const { return mfYawLimitMax; }

  void SetRotateMode(eCameraRotateMode aMode);
  eCameraRotateMode GetRotateMode() const { return mRotateMode; }
  void SetMoveMode(eCameraMoveMode aMode);
  eCameraMoveMode GetMoveMode() const { return mMoveMode; }

  // The rotation used in matrix rotate mode; the setters write one row unchanged.
  void SetRotationMatrix(const cMatrixf& a_mtxRot);
  const cMatrixf& GetRotationMatrix() const { return m_mtxRotation; }
  void SetRight(const cVector3f& avVec);
  void SetUp(const cVector3f& avVec);
  void SetForward(const cVector3f& avVec);
  void ResetRotation();

  // ---- Projection ----
  void SetFOV(float afAngle);
  float GetFOV() const { return mfFOV; }
  void SetAspect(float afAspect);
  float GetAspect() const { return mfAspect; }
  void SetFarClipPlane(float afX);
  float GetFarClipPlane() const { return mfFarClipPlane; }
  void SetNearClipPlane(float afX);
  float GetNearClipPlane() const { return mfNearClipPlane; }
  void SetProjectionType(eProjectionType aType);
  eProjectionType GetProjectionType() const { return mProjectionType; }
  void SetOrthoViewSize(const cVector2f& avSize);
  const cVector2f& GetOrthoViewSize() const { return mvViewSize; }
  void SetInifintiveFarPlane(bool abX);
  bool GetInifintiveFarPlane() const { return mbInfFarPlane; }

  // ---- Derived data ----
  const cMatrixf& GetViewMatrix();
  // The camera's world matrix: the inverse of the view.
  const cMatrixf& GetMatrix();
  const cMatrixf& GetProjectionMatrix();
  const cMatrixf& GetMoveMatrix();
  // Always built from a finite far plane, also when the projection's is infinite.
  cFrustum* GetFrustum();
  cVector3f GetRight();
  cVector3f GetUp();
  cVector3f GetForward();

  // ---- Movement ----
  void MoveForward(float afDist);
  void MoveRight(float afDist);
  void MoveUp(float afDist);

  // ---- Attached entities: they follow the position, not the rotation ----
  void AttachEntity(iEntity3D* apEntity);
  void RemoveEntity(iEntity3D* apEntity);
  void ClearAttachedEntities();
  cNode3D* GetAttachmentNode() { return &mNode; }

  // A point of a virtual screen of the given size as a ray; either output may be null.
  void UnProject(cVector3f* avPosition, cVector3f* apDirection, const cVector2f& avScreenPos,
                 const cVector2f& avVirtualScreenSize);

 private:
  void UpdateViewMatrix();
  void UpdateMoveMatrix();
  void UpdateProjectionMatrix();
  void MarkRotationChanged();
  static float ClampToLimits(float afAngle, float afMin, float afMax);

  cVector3f mvPosition{0, 0, 0};
  cVector3f mvVelocity{0, 0, 0};
  float mfFOV;
  float mfAspect = 4.0f / 3.0f;
  float mfFarClipPlane = 1000.0f;
  float mfNearClipPlane = 0.05f;
  cVector2f mvViewSize{8.0f / 3.0f, 2.0f};
  eProjectionType mProjectionType = eProjectionType_Perspective;
  float mfPitch = 0;
  float mfYaw = 0;
  float mfRoll = 0;
  float mfPitchLimitMin;
  float mfPitchLimitMax;
  float mfYawLimitMin = 0;
  float mfYawLimitMax = 0;
  eCameraRotateMode mRotateMode = eCameraRotateMode_EulerAngles;
  eCameraMoveMode mMoveMode = eCameraMoveMode_Fly;
  cMatrixf m_mtxView;
  cMatrixf m_mtxCamera;
  cMatrixf m_mtxProjection;
  cMatrixf m_mtxMove;
  cMatrixf m_mtxRotation;
  cNode3D mNode;
  cFrustum mFrustum;
  bool mbInfFarPlane = false;
  bool mbViewDirty = true;
  bool mbProjectionDirty = true;
  bool mbMoveDirty = true;
  bool mbFrustumDirty = true;
};

}  // namespace vyke
