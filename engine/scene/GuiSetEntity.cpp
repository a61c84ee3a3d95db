/*
 * Implements a GUI quad in the world: its lazily built mesh, its fade, and the texture matrix that
 * picks its part of a GUI texture. The matrix has two forms, one for a cell in the cache and one
 * for the corner of a directly drawn texture, and a slot of -1 selects the second. The renderer's
 * cache drives the slot methods from outside. UpdateLogic runs the fade and the refresh countdown,
 * and gives up the slot when the fade reaches 1.
 */
#include "engine/scene/GuiSetEntity.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Math.h"

namespace vyke {

void cGuiSetEntityEntityCallback::OnTransformUpdate(iEntity3D* apEntity) {
  mpOwner->SetMatrix(apEntity->GetLocalMatrix());
}

// Both apResources and apGraphics may be null: without graphics no quad is built, and without
// resources the destructor does not hand the material back. No render source is attached yet, so
// the first texture matrix scales x and y by 0. SetRenderSource does not recompute it; the slot
// and resolution setters do.
cGuiSetEntity::cGuiSetEntity(const tString& asName, cGuiSet* apSet, cResources* apResources, cGraphics* apGraphics)
    : iRenderableEntity(asName), mpGuiSet(apSet), mEntityCallback(this) {
  if (apResources) mpMaterialManager = apResources->GetMaterialManager();
  if (apGraphics) mpLowLevelGraphics = apGraphics->GetLowLevel();
  mpBoundingVolume->SetLocalMinMax(cVector3f(-1, -1, -1), cVector3f(1, 1, 1));
  SetUnslottedTextureMatrix();
}

cGuiSetEntity::~cGuiSetEntity() {
  if (mpMaterial) {
    // Detach this entity's data first, while the material is certain to exist; Destroy gives up
    // the user taken over in SetMaterial.
    mpMaterial->RemoveRenderableData(this);
    if (mpMaterialManager) mpMaterialManager->Destroy(mpMaterial);
  }
  delete mpVtxBuffer;
}

iVertexBuffer* cGuiSetEntity::GetVertexBuffer() {
  // Without a low-level graphics object this returns null, and so does a failed creation, which is
  // tried again on the next call.
  if (mpVtxBuffer || mpLowLevelGraphics == nullptr) return mpVtxBuffer;
  mpVtxBuffer = mpLowLevelGraphics->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri,
                                                       eVertexBufferUsage_Static, false, 4, 6);
  if (mpVtxBuffer == nullptr) return nullptr;
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  mpVtxBuffer->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  // Corners span -1 to 1 in x and y, matching the bounding volume. The texture coordinate of a
  // corner is (position + 1) / 2, so (1, -1) gets (1, 0).
  const cVector3f vPos[4] = {cVector3f(1, -1, 0), cVector3f(-1, -1, 0), cVector3f(-1, 1, 0), cVector3f(1, 1, 0)};
  const cVector3f vTex[4] = {cVector3f(1, 0, 0), cVector3f(0, 0, 0), cVector3f(0, 1, 0), cVector3f(1, 1, 0)};
  const cVector3f vNormal(0, 0, 1);
  for (int i = 0; i < 4; ++i) {
    mpVtxBuffer->AddVertexVec3fWithW(eVertexBufferElement_Position, &vPos[i].x, 1.0f);
    mpVtxBuffer->AddVertexVec3f(eVertexBufferElement_Normal, &vNormal.x);
    mpVtxBuffer->AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1, 1, 1));
    mpVtxBuffer->AddVertexVec3f(eVertexBufferElement_TexCoord0, &vTex[i].x);
  }
  // The front, then the back face.
  for (uint32_t lIdx : {0, 1, 2, 2, 3, 0, 2, 1, 0, 0, 3, 2}) mpVtxBuffer->AddIndex(lIdx);
  // Comes last because tangents are derived from the vertices and indices added above.
  mpVtxBuffer->Compile(eVertexCompileFlag_CreateTangents);
  return mpVtxBuffer;
}

cColor cGuiSetEntity::GetRenderColor() {
  cColor color = mColor;
  // The alpha of mColor is replaced. Amount 1 gives 0, 0.5 gives 0.75 and 0 gives 1. An inactive
  // entity also gives 1, so the deactivation at the end of a fade to 0 causes no jump.
  color.a = IsActive() ? 1 - mfFadeAmount * mfFadeAmount : 1;
  return color;
}

void cGuiSetEntity::UpdateLogic(float afTimeStep) {
  // The sign of the speed gives the direction. At either end the amount is clamped and the speed
  // zeroed, so the end actions run once per fade.
  if (mfFadeSpeed != 0) {
    mfFadeAmount += mfFadeSpeed * afTimeStep;
    if (mfFadeAmount <= 0) {
      mfFadeAmount = 0;
      mfFadeSpeed = 0;
      SetActive(false);
    } else if (mfFadeAmount >= 1) {
      mfFadeAmount = 1;
      mfFadeSpeed = 0;
      mlCacheSlot = -1;
    }
  }
  // Has no floor: it runs on below zero until SetCacheDelay starts it again.
  mfCacheDelay -= afTimeStep;
}

void cGuiSetEntity::OnSetActive(bool abActive) {
  (void)abActive;
  // Only the slot number is dropped; the texture matrix keeps its last value until one of the
  // setters below rebuilds it.
  mlCacheSlot = -1;
}

// ---- Texture cache ----

void cGuiSetEntity::SetCacheSlotRect(int alX, int alY, int alBorder, int alCellSize, int alCacheSize) {
  const float fS = static_cast<float>(alCacheSize);
  // For a cell of 256 in a cache of 1024 this is 255.5 / 1024, about 0.2495. A virtual width of
  // 512 then halves the x scale to about 0.125. The negative y scale makes the image run downwards
  // from the translated corner.
  const float fScale = (static_cast<float>(alCellSize) - 0.5f) / fS;
  cVector3f vScale(fScale, fScale, 1);
  if (mpRenderSource) {
    const float fR = static_cast<float>(kGuiResolution);
    const cVector2f& vSize = mpRenderSource->GetVirtualSize();
    vScale = cVector3f(fScale * vSize.x / fR, -fScale * vSize.y / fR, 1);
  }
  m_mtxTexture = cMath::MatrixScale(vScale);
  // Starts half a texel inside the border: with alX 0 and a border of 2, x is 2.5 / 1024. Does not
  // touch the slot number, so SetCacheSlot must be called as well, or a later SetCacheResolution
  // would replace this matrix.
  m_mtxTexture.SetTranslation(
      cVector3f((alX + alBorder + 0.5f) / fS, 1 - (alY + alBorder + 0.5f) / fS, 0));
}

void cGuiSetEntity::SetUnslottedTextureMatrix() {
  const float fW = mpRenderSource ? mpRenderSource->GetVirtualSize().x : 0;
  const float fH = mpRenderSource ? mpRenderSource->GetVirtualSize().y : 0;
  const float fR = static_cast<float>(kGuiResolution);
  // At resolution 512 this is 1024 * 2 = 2048, so a virtual size of 1024 x 768 scales by 0.5 and
  // -0.375, and v runs from 1 down to 0.625. A resolution of 0 or less counts as kGuiResolution.
  const float fD = fR * (fR / static_cast<float>(mlResolution > 0 ? mlResolution : kGuiResolution));
  m_mtxTexture = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 1, 0)),
                                  cMath::MatrixScale(cVector3f(fW / fD, -fH / fD, 1)));
}

// A slot of 0 or more leaves the matrix alone, since the cell's position comes through
// SetCacheSlotRect.
void cGuiSetEntity::SetCacheSlot(int alSlot) {
  mlCacheSlot = alSlot;
  if (mlCacheSlot < 0) SetUnslottedTextureMatrix();
}

void cGuiSetEntity::SetCacheResolution(int alResolution) {
  mlResolution = alResolution;
  if (mlCacheSlot < 0) SetUnslottedTextureMatrix();
}

// ---- Saving ----

void cGuiSetEntity::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  iRenderableEntity::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "cGuiSetEntity";
  // Of this class only the fade and the countdown are registered. Slot, stamps and texture matrix
  // belong to the running cache and are not touched by a load.
  alstMemberVars.emplace_back(sClass, "mfFadeAmount", alLevel, MemberOffset(mfFadeAmount), sizeof(float),
                              eSavedVarType_Float);
  alstMemberVars.emplace_back(sClass, "mfFadeSpeed", alLevel, MemberOffset(mfFadeSpeed), sizeof(float),
                              eSavedVarType_Float);
  alstMemberVars.emplace_back(sClass, "mfCacheDelay", alLevel, MemberOffset(mfCacheDelay), sizeof(float),
                              eSavedVarType_Float);
}

void cGuiSetEntity::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                       int alLevel) {
  iRenderableEntity::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
}

// Needs no refresh afterwards: the render colour is worked out from the fade amount on request.
void cGuiSetEntity::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                       int alLevel) {
  iRenderableEntity::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
}

}  // namespace vyke
