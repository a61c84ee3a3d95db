/*
 * Draws a strip between two world points as one quad, whose vertices 0 and 1 lie at the beam's own
 * position and 2 and 3 at its end. UpdateGraphicsForFrame turns the two positions into an axis, a
 * midpoint and a length, and GetModelMatrix uses axis and midpoint to turn the quad toward a
 * viewer, so the frame update has to come first. Colours take another path: the setters of the
 * beam and of its end write straight into their own two vertices.
 */
#include "engine/scene/Beam.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

// ---- End ----

void cBeamEnd::SetColor(const cColor& aColor) {
  if (aColor == mColor) return;
  mColor = aColor;
  mpBeam->WriteEndColor();
}

void cBeamEnd::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  // Base members are listed one level up. Saving and loading pass the same levels, so the three
  // methods must change together.
  iEntity3D::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  alstMemberVars.emplace_back("cBeamEnd", "mColor", alLevel, MemberOffset(mColor), sizeof(cColor),
                              eSavedVarType_Color);
}

void cBeamEnd::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iEntity3D::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
}

void cBeamEnd::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iEntity3D::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // The far end's vertices are written by the setter only: a loaded colour would otherwise be
  // drawn as the colour the beam had before.
  const cColor color = mColor;
  // Adding 1 to red, as from 0.5 to 1.5, makes the equality test in SetColor fail, so the write
  // happens.
  mColor = cColor(color.r + 1, color.g, color.b, color.a);
  SetColor(color);
}

// ---- Beam ----

cBeam::cBeam(const tString& asName, cResources* apResources, cGraphics* apGraphics) : iRenderableEntity(asName) {
  if (apResources) mpMaterialManager = apResources->GetMaterialManager();
  if (apGraphics) mpLowLevelGraphics = apGraphics->GetLowLevel();
  mbCulledByDistance = false;
  // The volume spans both ends in world space.
  mbApplyTransformToBV = false;

  // Without graphics there is no buffer. The beam still works out its axis and midpoint, and the
  // code that writes vertices checks for null.
  if (mpLowLevelGraphics)
    mpVtxBuffer = mpLowLevelGraphics->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri,
                                                         eVertexBufferUsage_Dynamic, false, 4, 6);
  if (mpVtxBuffer) {
    mpVtxBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
    mpVtxBuffer->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
    mpVtxBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
    mpVtxBuffer->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
    // A placeholder quad until the first rebuild. Its corner order must match kPos in
    // UpdateGraphicsForFrame and the vertex pairs used by WriteColor.
    const float fW = mvSize.x / 2, fH = mvSize.y / 2;
    const cVector3f vPos[4] = {cVector3f(fW, -fH, 0), cVector3f(-fW, -fH, 0), cVector3f(-fW, fH, 0),
                               cVector3f(fW, fH, 0)};
    const cVector3f vTex[4] = {cVector3f(1, 1, 0), cVector3f(0, 1, 0), cVector3f(0, 0, 0), cVector3f(1, 0, 0)};
    const cVector3f vNormal(0, 0, 1);
    for (int i = 0; i < 4; ++i) {
      mpVtxBuffer->AddVertexVec3fWithW(eVertexBufferElement_Position, &vPos[i].x, 1.0f);
      mpVtxBuffer->AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1, 1, 1));
      mpVtxBuffer->AddVertexVec3f(eVertexBufferElement_TexCoord0, &vTex[i].x);
      mpVtxBuffer->AddVertexVec3f(eVertexBufferElement_Normal, &vNormal.x);
    }
    for (uint32_t lIdx : {0, 1, 2, 2, 3, 0}) mpVtxBuffer->AddIndex(lIdx);
    mpVtxBuffer->Compile(eVertexCompileFlag_CreateTangents);
  }

  mpEnd = new cBeamEnd(asName + "_end", this);
  mpEnd->AddCallback(&mEndCallback);
  mpBoundingVolume->SetSize(cVector3f(mvSize.x, mvSize.y, mvSize.x));
}

cBeam::~cBeam() {
  // mEndCallback is a member and is destroyed after this body, so it still exists while the end it
  // was registered with is deleted.
  delete mpEnd;
  if (mpMaterial) {
    // Done before the material is handed back, since Destroy may free it.
    mpMaterial->RemoveRenderableData(this);
    if (mpMaterialManager) mpMaterialManager->Destroy(mpMaterial);
  }
  delete mpVtxBuffer;
}

bool cBeam::IsVisible() {
  // A start colour with no positive channel hides the whole beam; alpha and the end's colour are
  // not looked at.
  if (mColor.r <= 0 && mColor.g <= 0 && mColor.b <= 0) return false;
  return mbIsVisible;
}

void cBeam::SetSize(const cVector2f& avSize) {
  mvSize = avSize;
  mpBoundingVolume->SetSize(cVector3f(mvSize.x, mvSize.y, mvSize.x));
  // The vertices are not written here: UpdateGraphicsForFrame does that once a transform count
  // differs from the one it stored.
  UpdateWorldTransform(true);
}

void cBeam::SetTileHeight(bool abX) {
  if (abX == mbTileHeight) return;
  mbTileHeight = abX;
  UpdateWorldTransform(true);
}

void cBeam::WriteColor(int alFirstVertex, const cColor& aLinear, float afAlpha) {
  if (mpVtxBuffer == nullptr) return;
  float* pCol = mpVtxBuffer->GetFloatArray(eVertexBufferElement_Color0);
  if (pCol == nullptr) return;
  // Alpha itself is written unchanged; only the colour channels may be scaled by it, 0.8 at alpha
  // 0.5 becoming 0.4. A vertex has four colour floats, so first vertex 2 fills floats 8 to 15.
  const float fMul = mbMultiplyAlphaWithColor ? afAlpha : 1.0f;
  for (int v = alFirstVertex; v < alFirstVertex + 2; ++v) {
    pCol[v * 4 + 0] = aLinear.r * fMul;
    pCol[v * 4 + 1] = aLinear.g * fMul;
    pCol[v * 4 + 2] = aLinear.b * fMul;
    pCol[v * 4 + 3] = afAlpha;
  }
  mpVtxBuffer->UpdateData(GetElementBit(eVertexBufferElement_Color0), false);
}

void cBeam::WriteStartColor() {
  // Brightness is applied after the conversion to linear space, so 2 doubles the linear value.
  // Alpha is taken from mColor unconverted.
  cColor linear = mColor.ToLinearSpace(2.0f, false);
  linear.r *= mfBrightness;
  linear.g *= mfBrightness;
  linear.b *= mfBrightness;
  WriteColor(0, linear, mColor.a);
}

void cBeam::WriteEndColor() {
  const cColor& color = mpEnd->GetColor();
  WriteColor(2, color.ToLinearSpace(2.0f, false), color.a);
}

void cBeam::SetColor(const cColor& aColor) {
  if (aColor == mColor) return;
  mColor = aColor;
  WriteStartColor();
}

void cBeam::SetBrightness(float afBrightness) {
  if (afBrightness == mfBrightness) return;
  mfBrightness = afBrightness;
  WriteStartColor();
}

void cBeam::UpdateGraphicsForFrame(float afFrameTime) {
  (void)afFrameTime;
  // Both counts must match for the old strip to stand. The stored ones start at -1, which no count
  // running up from zero equals, so the first call then builds the strip.
  if (GetTransformUpdateCount() == mlLastTransformCount && mpEnd->GetTransformUpdateCount() == mlLastEndTransformCount)
    return;
  const cVector3f vStart = GetWorldPosition();
  const cVector3f vDelta = mpEnd->GetWorldPosition() - vStart;
  mvMidPosition = vStart + vDelta * 0.5f;
  mvAxis = vDelta;
  // Normalize returns the length the vector had before. From (0,0,0) to (0,4,0) the midpoint is
  // (0,2,0), the axis (0,1,0) and the length 4, so local y runs from -2 at the beam to 2 at its
  // end.
  const float fLength = mvAxis.Normalize();

  if (mpVtxBuffer) {
    float* pPos = mpVtxBuffer->GetFloatArray(eVertexBufferElement_Position);
    float* pTex = mpVtxBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);
    if (pPos && pTex) {
      const float fW = mvSize.x / 2, fH = fLength / 2;
      // With tiling off, or a tile length of zero that can't be divided by, v is 0 at the far end
      // and one texture covers the whole beam.
      const float fT = mbTileHeight && mvSize.y != 0 ? -fLength / mvSize.y : 0.0f;
      const float kPos[4][2] = {{fW, -fH}, {-fW, -fH}, {-fW, fH}, {fW, fH}};
      const float kTex[4][2] = {{1, 1}, {0, 1}, {0, fT}, {1, fT}};
      for (int v = 0; v < 4; ++v) {
        pPos[v * 4 + 0] = kPos[v][0], pPos[v * 4 + 1] = kPos[v][1], pPos[v * 4 + 2] = 0, pPos[v * 4 + 3] = 1;
        pTex[v * 3 + 0] = kTex[v][0], pTex[v * 3 + 1] = kTex[v][1];
      }
      mpVtxBuffer->UpdateData(
          GetElementBit(eVertexBufferElement_Position) | GetElementBit(eVertexBufferElement_TexCoord0), false);
    }
  }
  mlLastTransformCount = GetTransformUpdateCount();
  mlLastEndTransformCount = mpEnd->GetTransformUpdateCount();
}

cMatrixf* cBeam::GetModelMatrix(cFrustum* apFrustum) {
  if (apFrustum == nullptr) return &m_mtxWorldTransform;
  cVector3f vToViewer = apFrustum->GetOrigin() - GetWorldPosition();
  vToViewer.Normalize();
  // An axis pointing straight at the viewer makes the cross product below zero, which leaves no
  // right direction.
  if (mvAxis == vToViewer) Warning("Beam Right vector is not correct! Contact programmer!\n");
  // Axis (0,1,0) and viewer direction (0,0,1) give right (1,0,0) and forward (0,0,1): the axis
  // stays fixed and the strip turns only about it.
  cVector3f vRight = cMath::Vector3Cross(mvAxis, vToViewer);
  vRight.Normalize();
  const cVector3f vForward = cMath::Vector3Cross(vRight, mvAxis);
  const cVector3f vCols[4] = {vRight, mvAxis, vForward, mvMidPosition};
  m_mtxTempTransform = cMatrixf();
  for (int lCol = 0; lCol < 4; ++lCol) {
    m_mtxTempTransform.m[0][lCol] = vCols[lCol].x;
    m_mtxTempTransform.m[1][lCol] = vCols[lCol].y;
    m_mtxTempTransform.m[2][lCol] = vCols[lCol].z;
  }
  // The matrix is a member that the next call with a frustum overwrites, so its values must be
  // used or copied before then. It carries no scale, as width and length are already in the
  // vertices.
  return &m_mtxTempTransform;
}

void cBeam::UpdateBoundingVolume() {
  // The constructor sets the size before it has made the end.
  if (mpEnd == nullptr) return;
  const cVector3f vP = GetWorldPosition(), vE = mpEnd->GetWorldPosition();
  // The strip reaches half its width to each side of the axis, so a full width of padding holds it
  // in every turn. Ends (0,0,0) and (0,4,0) with width 1 give (-1,-1,-1) to (1,5,1).
  const cVector3f vPad(mvSize.x, mvSize.x, mvSize.x);
  const cVector3f vMin(std::min(vP.x, vE.x), std::min(vP.y, vE.y), std::min(vP.z, vE.z));
  const cVector3f vMax(std::max(vP.x, vE.x), std::max(vP.y, vE.y), std::max(vP.z, vE.z));
  mpBoundingVolume->SetLocalMinMax(vMin - vPad, vMax + vPad, false);
}

void cBeam::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  iRenderableEntity::AddScriptableMemberVars(alstMemberVars, alLevel + 1);
  const tString sClass = "cBeam";
  auto add = [&](const char* asName, size_t alOffset, size_t alSize, int alType, size_t alPtrOffset = 0) {
    alstMemberVars.emplace_back(sClass, asName, alLevel, alOffset, alSize, alType, alPtrOffset);
  };
  add("mvSize", MemberOffset(mvSize), sizeof(cVector2f), eSavedVarType_Vector2f);
  add("mvAxis", MemberOffset(mvAxis), sizeof(cVector3f), eSavedVarType_Vector3f);
  add("mvMidPosition", MemberOffset(mvMidPosition), sizeof(cVector3f), eSavedVarType_Vector3f);
  add("mbTileHeight", MemberOffset(mbTileHeight), sizeof(bool), eSavedVarType_Bool);
  add("mbMultiplyAlphaWithColor", MemberOffset(mbMultiplyAlphaWithColor), sizeof(bool), eSavedVarType_Bool);
  add("mColor", MemberOffset(mColor), sizeof(cColor), eSavedVarType_Color);
  // A class member is saved as the object's own data: it is listed without a size.
  add("mpEnd", MemberOffset(mpEnd), 0, eSavedVarType_ClassPtr, ScriptableBaseOffset<cBeamEnd>());
}

void cBeam::SaveScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iRenderableEntity::SaveScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::SaveScriptableVars(apData, alstMemberVars, alLevel);
}

void cBeam::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) {
  iRenderableEntity::LoadScriptableVars(apData, alstMemberVars, alLevel + 1);
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  // Disturb the stored colour so the setter's equality check doesn't skip the vertex write.
  const cColor color = mColor;
  mColor = cColor(color.r + 1, color.g, color.b, color.a);
  SetColor(color);
}

}  // namespace vyke
