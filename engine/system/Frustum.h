#pragma once

// cFrustum: the volume a camera or a light sees, built from its projection and view matrices:
// inward planes, corner points, a bounding sphere and box, and a small volume around the eye.
// Cameras and spot and directional lights own one each; scripts receive handles to it.

#include <cstdint>

#include "engine/system/BoundingVolume.h"
#include "engine/system/Collision.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cCullBox;
class iLowLevelGraphics;
class iRenderableContainerNode;

enum eProjectionType : int32_t {
  eProjectionType_Perspective = 0,
  eProjectionType_Orthographic = 1,
  eProjectionType_LastEnum = 2,
};

enum eFrustumPlane : int {
  eFrustumPlane_Left = 0,
  eFrustumPlane_Right = 1,
  eFrustumPlane_Bottom = 2,
  eFrustumPlane_Top = 3,
  eFrustumPlane_Near = 4,
  eFrustumPlane_Far = 5,
  eFrustumPlane_LastEnum = 6,
};

class cFrustum : public iScriptableReferenceClass {
 public:
  // The two embedded volumes count their references on the frustum.
  cFrustum();
  cFrustum(const cFrustum& aOther);
  cFrustum& operator=(const cFrustum& aOther) = default;

  tString GetScriptableClassName() const override { return "cFrustum"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // Sets the other frustum up with this one's matrices, distances, origin and far-plane flag.
  void CopyScriptableVarsTo(iScriptableBaseClass* apOther, const tMemberVarInfoList& alstMemberVars,
                            int alLevel) override;

  // apFarPlaneMtx, when given, supplies the far plane (for a projection whose own far plane is infinite).
  void SetupPerspectiveProj(const cMatrixf& a_mtxProj, const cMatrixf& a_mtxView, float afFarPlane,
                            float afNearPlane, float afFOV, float afAspect, const cVector3f& avOrigin,
                            bool abInfFarPlane = false, const cMatrixf* apFarPlaneMtx = nullptr,
                            bool abObliqueNearPlane = false);
  void SetupOrthoProj(const cMatrixf& a_mtxProj, const cMatrixf& a_mtxView, float afFarPlane, float afNearPlane,
                      const cVector2f& avViewSize, const cVector3f& avOrigin, bool abInfFarPlane = false);
  // Tightens the frustum to a volume of the owner's (spot lights); null does nothing.
  void SetBoundingVolume(const cBoundingVolume* apBV);

  const cPlanef& GetPlane(eFrustumPlane aType) const;
  const cVector3f& GetVertex(int alIdx) const;
  const cMatrixf& GetProjectionMatrix() const { return m_mtxProj; }
  const cMatrixf& GetViewMatrix() const { return m_mtxView; }
  const cMatrixf& GetViewProjectionMatrix() const { return m_mtxViewProj; }
  float GetFarPlane() const { return mfFarPlane; }
  float GetNearPlane() const { return mfNearPlane; }
  float GetAspect() const { return mfAspect; }
  float GetFOV() const { return mfFOV; }
  bool GetInfFarPlane() const { return mbInfFarPlane; }
  bool GetInvertsCullMode() const { return mbInvertsCullMode; }
  void SetInvertsCullMode(bool abX) { mbInvertsCullMode = abX; }
  bool GetObliqueNearPlane() const { return mbObliqueNearPlane; }
  eProjectionType GetProjectionType() const { return mProjectionType; }
  const cVector2f& GetOrthoViewSize() const { return mvViewSize; }
  const cVector3f& GetOrigin() const { return mvOrigin; }
  const cBoundingVolume& GetOriginBV() const { return mOriginBV; }
  const cBoundingVolume& GetBoundingVolume() const { return mBoundingVolume; }
  const cVector3f& GetBoundingSphereCenter() const { return mvBoundingSphereCenter; }
  float GetBoundingSphereRadius() const { return mfBoundingSphereRadius; }
  // Row 2 of the view matrix; the frustum extends the opposite way.
  cVector3f GetForward() const { return m_mtxView.GetForward(); }
  int GetPlaneNum() const { return mbInfFarPlane ? 5 : 6; }

  bool CollidePoint(const cVector3f& avPoint) const;
  eCollision CollideSphere(const cVector3f& avCenter, float afRadius, int alMaxPlanes) const;
  // All planes are used whatever alMaxPlanes says.
  eCollision CollideAABB(const cVector3f& avMin, const cVector3f& avMax, int alMaxPlanes) const;
  eCollision CollideBoundingVolume(const cBoundingVolume* apBV) const;
  eCollision CollideFrustum(const cFrustum* apFrustum) const;
  // Bounding sphere against sphere only: never Inside.
  eCollision CollideFustrumSphere(const cVector3f& avCenter, float afRadius) const;

  // The container-cell tests live with the cells in vyke_content (engine/graphics/FrustumGraphics.cpp).
  eCollision CollideNode(const iRenderableContainerNode* apNode) const;
  eCollision CollideCullBox(const cCullBox* apBox) const;
  eCollision CollideCullBoxClipPlanes(const cCullBox* apBox) const;
  bool CheckNodeNearPlaneIntersection(const iRenderableContainerNode* apNode, float afTolerance) const;
  bool CheckCullBoxNearPlaneIntersection(const cCullBox* apBox) const;
  void Draw(iLowLevelGraphics* apLowLevelGraphics, const cColor& aColor) const;

  bool CheckSphereNearPlaneIntersection(const cVector3f& avCenter, float afRadius) const;
  bool CheckAABBNearPlaneIntersection(const cVector3f& avMin, const cVector3f& avMax) const;
  bool CheckBVNearPlaneIntersection(const cBoundingVolume& aBV) const;
  bool CheckFrustumNearPlaneIntersection(const cFrustum& aFrustum) const;
  // The other frustum taken as the pyramid from its origin to its far rectangle.
  bool CheckPyramidNearPlaneIntersection(const cFrustum& aFrustum) const;

  // The nearest crossing of the segment into the frustum; avIntersection is untouched on false.
  bool CheckLineIntersection(const cVector3f& avStart, const cVector3f& avEnd, cVector3f& avIntersection) const;
  // Appends the silhouette edges seen along avDir, two points per edge.
  void GetSilhouetteEdges(const cVector3f& avDir, tVector3fVec& avOutPoints) const;

 private:
  void SetupCommon(const cMatrixf& a_mtxProj, const cMatrixf& a_mtxView, float afFarPlane, float afNearPlane,
                   const cVector3f& avOrigin, bool abInfFarPlane, const cMatrixf* apFarPlaneMtx);
  void UpdatePlanes(const cMatrixf* apFarPlaneMtx);
  void UpdateBoundingSphere();
  void UpdateCorners();
  void UpdateObliqueCorners();
  void UpdateNearPlaneCircle();
  void UpdateBoundingVolume();

  // A box cell of a container: its sphere, eight corners and six inward planes.
  eCollision CollideBoxCell(const cVector3f& avCenter, float afRadius, const cVector3f* apCorners,
                            const cPlanef* apPlanes) const;
  eCollision CollideCornersWithPlanes(const cPlanef* apPlanes, int alPlaneNum) const;
  bool CheckNearCornersInPlanes(const cPlanef* apPlanes, int alPlaneNum, float afOffset) const;
  bool CheckNearPlaneCircleInPlanes(const cPlanef* apPlanes, int alPlaneNum) const;

  float mfFarPlane = 0;
  float mfNearPlane = 0;
  float mfAspect = 0;
  float mfFOV = 0;
  cVector2f mvViewSize;
  bool mbInfFarPlane = false;
  bool mbInvertsCullMode = false;
  bool mbObliqueNearPlane = false;
  eProjectionType mProjectionType = eProjectionType_Perspective;
  cVector3f mvOrigin;
  cBoundingVolume mOriginBV;
  cMatrixf m_mtxProj;
  cMatrixf m_mtxViewProj;
  cMatrixf m_mtxView;
  cPlanef mPlane[eFrustumPlane_LastEnum];
  float mfBoundingSphereRadius = 0;
  cVector3f mvBoundingSphereCenter;
  cBoundingVolume mBoundingVolume;
  cVector3f mvNearPlaneCircleCenter;
  float mfNearPlaneCircleRadius = 0;
  cVector3f mvPoints[8];
};

}  // namespace vyke
