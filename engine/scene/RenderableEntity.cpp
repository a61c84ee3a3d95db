/*
 * Saves and loads the renderer-side members of a scene entity and implements the placeholder
 * renderable. The object has two base parts, iRenderable and iEntity3D, and the members listed
 * here live in the first. Listing, saving and loading must therefore all measure offsets from the
 * iRenderable part.
 */
#include "engine/scene/RenderableEntity.h"

#include "engine/system/BoundingVolume.h"

namespace vyke {

size_t iRenderableEntity::RenderableOffset(const void* apMember) const {
  // The cast to iRenderable comes before the cast to bytes, because converting to a base class may
  // shift the pointer.
  return static_cast<size_t>(static_cast<const char*>(apMember) -
                             reinterpret_cast<const char*>(static_cast<const iRenderable*>(this)));
}

void iRenderableEntity::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // Each base class gets the next higher level, so an entry's level tells which class its offset
  // belongs to.
  iEntity3D::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "iRenderableEntity";
  auto add = [&](const char* asName, const void* apMember, size_t alSize, int alType) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, RenderableOffset(apMember), alSize, alType);
  };
  add("mlRenderFlags", &mlRenderFlags, sizeof(mlRenderFlags), eSavedVarType_Int32);
  add("mbIsVisible", &mbIsVisible, sizeof(mbIsVisible), eSavedVarType_Bool);
  add("mIlluminationColor", &mIlluminationColor, sizeof(cColor), eSavedVarType_Color);
  add("mfCoverageAmount", &mfCoverageAmount, sizeof(float), eSavedVarType_Float);
  add("mfLiquidAmount", &mfLiquidAmount, sizeof(float), eSavedVarType_Float);
}

void iRenderableEntity::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                           int alLevel) {
  iEntity3D::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  char* pBase = reinterpret_cast<char*>(static_cast<iRenderable*>(this));
  // Entries of other levels are measured from another start; reading them from pBase would hit the
  // wrong memory.
  for (const cMemberVarInfo& info : alstMemberVars)
    if (info.mlLevel == alLevel)
      SaveVar(apData, info.msName, info.mlType, pBase + info.mlOffset, info.mlPointerOffset, info.mlSize);
}

void iRenderableEntity::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                           int alLevel) {
  iEntity3D::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  // Has to be the same start as in RenderableOffset and SaveScriptableVars, or the values land in
  // other members.
  char* pBase = reinterpret_cast<char*>(static_cast<iRenderable*>(this));
  for (const cMemberVarInfo& info : alstMemberVars)
    if (info.mlLevel == alLevel)
      LoadVar(apData, info.msName, info.mlType, pBase + info.mlOffset, info.mlPointerOffset, info.mlSize);
}

cDummyRenderable::cDummyRenderable(const tString& asName) : iRenderableEntity(asName) {
  mbApplyTransformToBV = true;
  mpBoundingVolume->SetSize(cVector3f(0, 0, 0), true);
}

cMatrixf* cDummyRenderable::GetModelMatrix(cFrustum* apFrustum) {
  (void)apFrustum;
  // Copied into a member so that the returned pointer outlives the call; the next call overwrites
  // it.
  m_mtxModelMatrix = GetWorldMatrix();
  return &m_mtxModelMatrix;
}

}  // namespace vyke
