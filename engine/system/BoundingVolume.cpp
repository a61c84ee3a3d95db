/*
 * Turns a local box and a transform into a world-aligned box and a radius. The setters and
 * AddArrayPoints change the inputs, and UpdateSize derives mvMin, mvMax and mfRadius from them. A
 * setter called with abUpdateSize false leaves those three out of date until UpdateSize runs,
 * which saves work when several inputs change in a row. Reference counts go to the owner while one
 * is set.
 */
#include "engine/system/BoundingVolume.h"

#include <cmath>

#include "engine/system/LowLevelSystem.h"

namespace vyke {

// The derived corners and radius are listed beside their inputs; the reference owner is not
// listed.
void cBoundingVolume::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  const tString sClass = GetScriptableClassName();
  alstMemberVars.emplace_back(sClass, "m_mtxTransform", alLevel, MemberOffset(m_mtxTransform), sizeof(m_mtxTransform),
                              eSavedVarType_Matrixf);
  alstMemberVars.emplace_back(sClass, "mvLocalMax", alLevel, MemberOffset(mvLocalMax), sizeof(mvLocalMax),
                              eSavedVarType_Vector3f);
  alstMemberVars.emplace_back(sClass, "mvLocalMin", alLevel, MemberOffset(mvLocalMin), sizeof(mvLocalMin),
                              eSavedVarType_Vector3f);
  alstMemberVars.emplace_back(sClass, "mvMax", alLevel, MemberOffset(mvMax), sizeof(mvMax), eSavedVarType_Vector3f);
  alstMemberVars.emplace_back(sClass, "mvMin", alLevel, MemberOffset(mvMin), sizeof(mvMin), eSavedVarType_Vector3f);
  alstMemberVars.emplace_back(sClass, "mfRadius", alLevel, MemberOffset(mfRadius), sizeof(mfRadius),
                              eSavedVarType_Float);
}

void cBoundingVolume::SetLocalMinMax(const cVector3f& avMin, const cVector3f& avMax, bool abUpdateSize) {
  mvLocalMin = avMin;
  mvLocalMax = avMax;
  if (abUpdateSize) UpdateSize();
}

void cBoundingVolume::SetSize(const cVector3f& avSize, bool abUpdateSize) {
  // A size of (2, 4, 6) gives the corners (1, 2, 3) and (-1, -2, -3).
  mvLocalMax = avSize * 0.5f;
  mvLocalMin = avSize * -0.5f;
  if (abUpdateSize) UpdateSize();
}

void cBoundingVolume::SetTransform(const cMatrixf& a_mtxTransform, bool abUpdateSize) {
  m_mtxTransform = a_mtxTransform;
  if (abUpdateSize) UpdateSize();
}

cBoundingVolume::cBoundingVolume(const cBoundingVolume& aOther)
    : iScriptableReferenceClass(aOther),
      m_mtxTransform(aOther.m_mtxTransform),
      mvLocalMax(aOther.mvLocalMax),
      mvLocalMin(aOther.mvLocalMin),
      mvMax(aOther.mvMax),
      mvMin(aOther.mvMin),
      mfRadius(aOther.mfRadius) {}

cBoundingVolume& cBoundingVolume::operator=(const cBoundingVolume& aOther) {
  iScriptableReferenceClass::operator=(aOther);
  m_mtxTransform = aOther.m_mtxTransform;
  mvLocalMax = aOther.mvLocalMax;
  mvLocalMin = aOther.mvLocalMin;
  mvMax = aOther.mvMax;
  mvMin = aOther.mvMin;
  mfRadius = aOther.mfRadius;
  return *this;
}

// AddRef and Release pick the counter at call time, so changing the owner between a matching pair
// would count them on different objects.
void cBoundingVolume::AddRef() {
  if (mpReferenceOwner != nullptr) {
    mpReferenceOwner->AddRef();
  } else {
    iScriptableReferenceClass::AddRef();
  }
}

void cBoundingVolume::Release() {
  if (mpReferenceOwner != nullptr) {
    mpReferenceOwner->Release();
  } else {
    iScriptableReferenceClass::Release();
  }
}

void cBoundingVolume::UpdateSize() {
  const cVector3f vLocalCenter = (mvLocalMax + mvLocalMin) * 0.5f;
  const cVector3f vLocalHalf = (mvLocalMax - mvLocalMin) * 0.5f;

  // Centre through R, half size through |R|: the tightest world-aligned box of the rotated box.
  cVector3f vCenter;
  // Only the first three columns are read, so the result leaves out the translation. A quarter
  // turn about z (rows 0 -1 0, 1 0 0, 0 0 1) takes the local box (0, 0, 0)-(2, 4, 6) to centre
  // (-2, 1, 3) and half size (2, 1, 3), that is (-4, 0, 0)-(0, 2, 6).
  cVector3f vHalf;
  for (int r = 0; r < 3; ++r) {
    const float* pRow = m_mtxTransform.m[r];
    vCenter[r] = pRow[0] * vLocalCenter.x + pRow[1] * vLocalCenter.y + pRow[2] * vLocalCenter.z;
    vHalf[r] = std::fabs(pRow[0]) * vLocalHalf.x + std::fabs(pRow[1]) * vLocalHalf.y +
               std::fabs(pRow[2]) * vLocalHalf.z;
  }

  mvMax = vCenter + vHalf;
  mvMin = vCenter - vHalf;
  mfRadius = (mvMax - mvMin).Length() * 0.5f;
}

void cBoundingVolume::AddArrayPoints(const tVertexArrayPointsVec& avArrays, int alStride) {
  // The box starts inside out, so the first vertex within these limits replaces both corners.
  mvLocalMax = cVector3f(-100000.0f);
  mvLocalMin = cVector3f(100000.0f);

  // Each vertex is read as three floats, so a shorter stride would read past the last vertex.
  if (alStride < 3) {
    Error("cBoundingVolume::AddArrayPoints: a stride of %d floats cannot hold a position!\n", alStride);
    UpdateSize();
    return;
  }

  for (const tVertexArrayPoints& array : avArrays) {
    const float* pArray = array.first;
    // An empty array may have a null address; one that claims vertices is skipped and the others
    // still count.
    if (pArray == nullptr && array.second > 0) {
      Error("cBoundingVolume::AddArrayPoints: vertex array of %d vertices has no data!\n", array.second);
      continue;
    }
    for (int k = 0; k < array.second; ++k) {
      // Widened before multiplying, so a large array cannot overflow int. With stride 8, vertex 2
      // starts at float 16.
      const float* pVtx = pArray + static_cast<ptrdiff_t>(alStride) * k;
      for (int i = 0; i < 3; ++i) {
        // Two separate tests, not an else: the first vertex has to set both corners.
        if (pVtx[i] > mvLocalMax[i]) mvLocalMax[i] = pVtx[i];
        if (pVtx[i] < mvLocalMin[i]) mvLocalMin[i] = pVtx[i];
      }
    }
  }

  UpdateSize();
}

}  // namespace vyke
