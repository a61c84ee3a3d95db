/*
 * Holds what the rope drawings share: the material and vertex buffer they release, the bounding
 * box and the saved radius. The physics rope is only read, and its update count tells whether the
 * box is out of date. Derived classes create the vertex buffer and fill it; this class deletes it.
 */
#include "engine/scene/RopeEntity.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

// Only the upper limit is applied: 5000 becomes 1024, while zero and negative counts pass through
// and are raised by the caller.
int iRopeEntity::LimitedGeometryCount(int alNum, const char* apWhat) {
  if (alNum <= kMaxGeometryCount) return alNum;
  Warning("Rope %s %d lowered to %d\n", apWhat, alNum, kMaxGeometryCount);
  return kMaxGeometryCount;
}

iRopeEntity::iRopeEntity(const tString& asName, cResources* apResources, cGraphics* apGraphics, iPhysicsRope* apRope)
    : iRenderableEntity(asName), mpRope(apRope) {
  // Resources, graphics and rope may each be null; the matching members then keep their defaults.
  if (apResources) mpMaterialManager = apResources->GetMaterialManager();
  if (apGraphics) mpLowLevelGraphics = apGraphics->GetLowLevel();
  if (mpRope) mfRadius = mpRope->GetParticleRadius();
  // The volume is computed in world space from the particles.
  mbApplyTransformToBV = false;
}

iRopeEntity::~iRopeEntity() {
  if (mpMaterial) {
    // The material drops its data for this renderable first, while both still exist; then its user
    // is given back to the manager.
    mpMaterial->RemoveRenderableData(this);
    if (mpMaterialManager) mpMaterialManager->Destroy(mpMaterial);
  }
  delete mpVtxBuffer;
}

cMatrixf* iRopeEntity::GetModelMatrix(cFrustum* apFrustum) {
  if (apFrustum) return nullptr;
  m_mtxModelMatrix = GetWorldMatrix();
  return &m_mtxModelMatrix;
}

bool iRopeEntity::IsVisible() {
  // A rope whose red, green and blue are all zero or less counts as hidden, whatever its alpha.
  if (mColor.r <= 0 && mColor.g <= 0 && mColor.b <= 0) return false;
  return mbIsVisible;
}

cBoundingVolume* iRopeEntity::GetBoundingVolume() {
  if (mpRope == nullptr || mpRope->GetUpdateCount() == mlLastBVUpdateCount) return mpBoundingVolume;
  // Starts inside out so that the first particle sets both corners. Particles at x 2 and 5 with a
  // radius of 0.5 end as 1.5 to 5.5.
  cVector3f vMin(1000000, 1000000, 1000000), vMax(-1000000, -1000000, -1000000);
  for (int i = 0; i < mpRope->GetParticleNum(); ++i) {
    const cVector3f& vPos = mpRope->GetParticle(i)->GetPosition();
    vMin = cVector3f(std::min(vMin.x, vPos.x), std::min(vMin.y, vPos.y), std::min(vMin.z, vPos.z));
    vMax = cVector3f(std::max(vMax.x, vPos.x), std::max(vMax.y, vPos.y), std::max(vMax.z, vPos.z));
  }
  const cVector3f vPad(mfRadius, mfRadius, mfRadius);
  mpBoundingVolume->SetLocalMinMax(vMin - vPad, vMax + vPad);
  // Only the rope's count triggers a new box, so a changed radius enters it with the rope's next
  // update.
  mlLastBVUpdateCount = mpRope->GetUpdateCount();
  return mpBoundingVolume;
}

void iRopeEntity::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  iRenderableEntity::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  alstMemberVars.emplace_back("iRopeEntity", "mfRadius", alLevel, MemberOffset(mfRadius), sizeof(float),
                              eSavedVarType_Float);
}

void iRopeEntity::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                     int alLevel) {
  iRenderableEntity::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  // The radius was listed with MemberOffset, so the general version handles this level, not the
  // iRenderable-based one above.
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
}

void iRopeEntity::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                     int alLevel) {
  iRenderableEntity::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
}

}  // namespace vyke
