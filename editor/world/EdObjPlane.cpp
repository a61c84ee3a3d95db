/*
 * Builds flat rectangles from two dragged points and maps their texture. The mesh is a unit plane
 * and its size sits in the object's scale, while the file format keeps the size in the end corner
 * with a scale of one; loading and saving convert between the two. The axis along which the
 * corners coincide, the flat axis, decides which coordinates feed the texture and which one is
 * left out on saving. Texture coordinates are computed on the vertex buffer, and a copy is kept
 * for the file.
 */
#include "editor/world/EdObjPlane.h"

#include <cstdio>

#include "editor/framework/Editor.h"
#include "editor/world/EdEngineMesh.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshCreator.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/setup/Engine.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

// Exact comparison. Written as a negated equality so that a NaN counts as different.
bool Differs(const cVector3f& a, const cVector3f& b) { return !(a.x == b.x && a.y == b.y && a.z == b.z); }

// The flat axis has size 0, which as a scale would make the matrix impossible to invert, so it
// becomes 1: (4, 0, 2) gives (4, 1, 2).
cVector3f OneForZero(const cVector3f& avX) {
  return cVector3f(avX.x == 0 ? 1 : avX.x, avX.y == 0 ? 1 : avX.y, avX.z == 0 ? 1 : avX.z);
}

tString Numbers(std::initializer_list<float> avValues) {
  tString sText;
  char vText[32];
  for (float f : avValues) {
    std::snprintf(vText, sizeof(vText), "%g", static_cast<double>(f));
    if (!sText.empty()) sText += ' ';
    sText += vText;
  }
  return sText;
}

}  // namespace

// ---- Mesh creator ----

void cPrimitiveMeshCreatorPlane::Begin(const cVector3f& avPoint) {
  mvPoints.clear();
  mvPoints.push_back(avPoint);
}

void cPrimitiveMeshCreatorPlane::DrawPreview(const cVector3f& avMouse, cRendererCallbackFunctions* apFunctions) {
  iLowLevelGraphics* pLow = apFunctions ? apFunctions->GetLowLevelGfx() : nullptr;
  // The preview belongs to the stage between the first and the second point; with none or both set
  // there is nothing to stretch to the mouse.
  if (pLow == nullptr || mvPoints.size() != 1) return;
  apFunctions->SetProgram(nullptr);
  apFunctions->SetTextureRange(nullptr, 0);
  apFunctions->SetMatrix(nullptr);
  const cVector3f& vFirst = mvPoints[0];
  // The mouse may lie on either side of the first point, so the corners are sorted per axis to
  // give a true minimum and maximum.
  pLow->DrawBoxMinMax(cMath::Vector3Min(vFirst, avMouse), cMath::Vector3Max(vFirst, avMouse), cColor(1, 1, 1, 1));
  pLow->DrawSphere((vFirst + avMouse) * 0.5f, 0.1f, cColor(1, 0, 0, 1), 32);
}

// Two points span an area if they agree on at most one axis. (0, 0, 0) and (4, 0, 2) agree on y
// and pass; (0, 0, 0) and (4, 0, 0) agree on two axes, make a line and are refused.
bool cPrimitiveMeshCreatorPlane::IsComplete() const {
  if (mvPoints.size() != 2) return false;
  int lEqual = 0;
  for (int i = 0; i < 3; ++i) lEqual += mvPoints[0][i] == mvPoints[1][i] ? 1 : 0;
  return lEqual <= 1;
}

// Picks the corners of the same rectangle whose difference has no negative part, for points that
// share one axis. If both other axes run backwards, swapping is enough. If one does, the other
// diagonal is taken: (0, 0, 0) and (-3, 0, 2) become (-3, 0, 0) and (0, 0, 2), a difference of (3,
// 0, 2).
void cPrimitiveMeshCreatorPlane::OrderPoints(cVector3f& avFirst, cVector3f& avSecond) {
  const cVector3f vD = avSecond - avFirst;
  int lNegative = 0, lFirstNegative = -1, lFirstPositive = -1;
  for (int i = 0; i < 3; ++i) {
    if (vD[i] < 0) {
      ++lNegative;
      if (lFirstNegative < 0) lFirstNegative = i;
    } else if (vD[i] > 0 && lFirstPositive < 0) {
      lFirstPositive = i;
    }
  }
  if (lNegative == 0) return;
  if (lNegative == 2) {
    std::swap(avFirst, avSecond);
    return;
  }
  // Both new corners are worked out from the original first point, so it is kept before avFirst is
  // changed.
  const cVector3f vStart = avFirst;
  avFirst = vStart;
  avFirst[lFirstNegative] += vD[lFirstNegative];
  avSecond = vStart;
  if (lFirstPositive >= 0) avSecond[lFirstPositive] += vD[lFirstPositive];
}

// Points (1, 0, 5) and (4, 0, 3) are ordered to (1, 0, 3) and (4, 0, 5). The result is a start
// corner of 0, an end corner of (3, 0, 2), a translation of (1, 0, 3) and a scale of (3, 1, 2).
// Does no more than the base with fewer than two points.
void cPrimitiveMeshCreatorPlane::SetUpCreationData(iEdObjectData* apData) {
  iPrimitiveMeshCreator::SetUpCreationData(apData);
  if (apData == nullptr || mvPoints.size() < 2) return;
  cVector3f vFirst = mvPoints[0], vSecond = mvPoints[1];
  OrderPoints(vFirst, vSecond);
  const cVector3f vEnd = vSecond - vFirst;
  apData->SetVec3f(cTypePlane::eProp_StartCorner, cVector3f(0, 0, 0));
  apData->SetVec3f(cTypePlane::eProp_EndCorner, vEnd);
  apData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, vFirst);
  apData->SetVec3f(cEdScnObjRoot::eVec3fProp_Scale, OneForZero(vEnd));
}

// ---- Type and data ----

cTypePlane::cTypePlane() : iPrimitiveSubType(u"Plane", "Plane", new cPrimitiveMeshCreatorPlane()) {
  // The corners load in pass 0, ahead of the texture values, because CreateMesh reads the end
  // corner and a later corner change does not rebuild the mesh.
  AddVec3fProperty(eProp_StartCorner, "StartCorner", cVector3f(0, 0, 0), 0, true);
  AddVec3fProperty(eProp_EndCorner, "EndCorner", cVector3f(0, 0, 0), 0, true);
  AddVec3fProperty(eProp_TileAmount, "TileAmount", cVector3f(1, 1, 1), 1, true);
  AddVec3fProperty(eProp_TileOffset, "TileOffset", cVector3f(0, 0, 0), 1, true);
  AddFloatProperty(eProp_TextureAngle, "TextureAngle", 0.0f, 1, true);
  AddBoolProperty(eProp_AlignToWorldCoords, "AlignToWorldCoords", false, 1, true);
}

iEdObjectData* cTypePlane::CreateTypeSpecificData() { return new cEdObjPlaneData(this); }

void cEdObjPlaneData::CopyFromObject(iEdObject* apObject) {
  iEdScnObjData::CopyFromObject(apObject);
  if (auto* pPlane = dynamic_cast<cEdObjPlane*>(apObject)) {
    // The flat axis and the corner UVs are not properties, so the base does not carry them;
    // SaveSpecificToElement needs both.
    mlFlatAxis = pPlane->GetFlatAxis();
    mvCornerUVs = pPlane->GetCornerUVs();
  }
}

// Folds the file's scale into the size. An end corner of (2, 0, 3) with scale (2, 1, 1) becomes an
// end corner of (4, 0, 3) with scale (4, 1, 3). The end corner keeps its 0, which marks the flat
// axis for the live object.
bool cEdObjPlaneData::LoadSpecificFromElement(const cXmlElement* apElement) {
  if (!iEdScnObjData::LoadSpecificFromElement(apElement)) return false;
  const cVector3f vStart = GetVec3f(cTypePlane::eProp_StartCorner);
  const cVector3f vEnd = GetVec3f(cTypePlane::eProp_EndCorner);
  const cVector3f vScale = GetVec3f(cEdScnObjRoot::eVec3fProp_Scale);
  const cVector3f vSize((vEnd.x - vStart.x) * vScale.x, (vEnd.y - vStart.y) * vScale.y,
                        (vEnd.z - vStart.z) * vScale.z);
  SetVec3f(cTypePlane::eProp_StartCorner, cVector3f(0, 0, 0));
  SetVec3f(cTypePlane::eProp_EndCorner, vSize);
  SetVec3f(cEdScnObjRoot::eVec3fProp_Scale, OneForZero(vSize));
  return true;
}

bool cEdObjPlaneData::SaveSpecificToElement(cXmlElement* apElement) {
  if (!iEdScnObjData::SaveSpecificToElement(apElement)) return false;
  const cVector3f vStart = GetVec3f(cTypePlane::eProp_StartCorner);
  const cVector3f vScale = GetVec3f(cEdScnObjRoot::eVec3fProp_Scale);
  cVector3f vEnd = vStart;
  for (int i = 0; i < 3; ++i)
    if (i != mlFlatAxis) vEnd[i] += vScale[i];
  if (mlFlatAxis < 0) vEnd = vStart;
  apElement->SetAttributeString("EndCorner", Numbers({vEnd.x, vEnd.y, vEnd.z}));
  apElement->SetAttributeString("Scale", Numbers({1, 1, 1}));
  // Attribute names count from 1, so index 0 is written as Corner1UV. With no stored UVs none are
  // written.
  for (size_t i = 0; i < mvCornerUVs.size() && i < 4; ++i) {
    apElement->SetAttributeString("Corner" + std::to_string(i + 1) + "UV",
                                  Numbers({mvCornerUVs[i].x, mvCornerUVs[i].y}));
  }
  return true;
}

iEdObject* cEdObjPlaneData::CreateTypeSpecificObject() { return new cEdObjPlane(this); }

// ---- The live object ----

void cEdObjPlane::UpdateFlatAxis() {
  // Takes the first axis whose extent is below 0.0001: corners (0, 0, 0) and (3, 0, 2) give 1. It
  // stays -1 if no axis qualifies.
  const cVector3f vExtent = mvEndCorner - mvStartCorner;
  mlFlatAxis = -1;
  for (int i = 0; i < 3; ++i) {
    if (vExtent[i] < 0.0001f) {
      mlFlatAxis = i;
      break;
    }
  }
}

bool cEdObjPlane::SetPropertyVector3f(int alId, const cVector3f& avValue) {
  cVector3f* pTarget = nullptr;
  bool bCorner = false;
  switch (alId) {
    case cTypePlane::eProp_TileAmount: pTarget = &mvTileAmount; break;
    case cTypePlane::eProp_TileOffset: pTarget = &mvTileOffset; break;
    case cTypePlane::eProp_StartCorner: pTarget = &mvStartCorner, bCorner = true; break;
    case cTypePlane::eProp_EndCorner: pTarget = &mvEndCorner, bCorner = true; break;
    default: return iEdScnObject::SetPropertyVector3f(alId, avValue);
  }
  // An unchanged value costs nothing. A changed corner renews the flat axis alone, while a changed
  // tile amount or offset rewrites the UVs of the existing mesh.
  if (Differs(*pTarget, avValue)) {
    *pTarget = avValue;
    if (bCorner) UpdateFlatAxis();
    else UpdateUVs();
  }
  return true;
}

bool cEdObjPlane::GetPropertyVector3f(int alId, cVector3f& avValue) {
  switch (alId) {
    case cTypePlane::eProp_TileAmount: avValue = mvTileAmount; return true;
    case cTypePlane::eProp_TileOffset: avValue = mvTileOffset; return true;
    case cTypePlane::eProp_StartCorner: avValue = mvStartCorner; return true;
    case cTypePlane::eProp_EndCorner: avValue = mvEndCorner; return true;
    default: return iEdScnObject::GetPropertyVector3f(alId, avValue);
  }
}

bool cEdObjPlane::SetPropertyBool(int alId, bool abValue) {
  if (alId != cTypePlane::eProp_AlignToWorldCoords) return iEdScnObjPrimitive::SetPropertyBool(alId, abValue);
  mbAlignToWorldCoords = abValue;
  UpdateUVs();
  return true;
}

bool cEdObjPlane::GetPropertyBool(int alId, bool& abValue) {
  if (alId != cTypePlane::eProp_AlignToWorldCoords) return iEdScnObjPrimitive::GetPropertyBool(alId, abValue);
  abValue = mbAlignToWorldCoords;
  return true;
}

bool cEdObjPlane::SetPropertyFloat(int alId, float afValue) {
  if (alId != cTypePlane::eProp_TextureAngle) return false;
  if (afValue != mfTextureAngle) {
    mfTextureAngle = afValue;
    UpdateUVs();
  }
  return true;
}

bool cEdObjPlane::GetPropertyFloat(int alId, float& afValue) {
  if (alId != cTypePlane::eProp_TextureAngle) return false;
  afValue = mfTextureAngle;
  return true;
}

bool cEdObjPlane::UpdateEntity(bool abForce) {
  // If the base reports false the UVs stay as they are. Otherwise they are computed again, as they
  // depend on the object's matrix.
  if (!iEdScnObjPrimitive::UpdateEntity(abForce)) return false;
  UpdateUVs();
  return true;
}

void cEdObjPlane::SetScale(const cVector3f& avX) {
  // Negative parts become 0, so (-2, 1, 3) is stored as (0, 1, 3) and the plane is never mirrored.
  iEdScnObjPrimitive::SetScale(cVector3f(std::max(avX.x, 0.0f), std::max(avX.y, 0.0f), std::max(avX.z, 0.0f)));
}

// Null while the editor, its engine or the graphics is absent.
cMesh* cEdObjPlane::CreateMesh() {
  iEditor* pEditor = iEditor::GetSingleton();
  cEngine* pEngine = pEditor ? pEditor->GetEngine() : nullptr;
  cMeshCreator* pCreator = pEngine && pEngine->GetGraphics() ? pEngine->GetGraphics()->GetMeshCreator() : nullptr;
  if (pCreator == nullptr) return nullptr;
  // Reduces the end corner to 0 or 1 per axis, as the object's scale already holds the size: (3,
  // 0, 2) gives (1, 0, 1). Using the corner itself would apply the size twice, making a width of 3
  // into 9. The UVs passed below last until UpdateUVs overwrites them.
  const cVector3f vUnit(mvEndCorner.x != 0 ? 1.0f : 0.0f, mvEndCorner.y != 0 ? 1.0f : 0.0f,
                        mvEndCorner.z != 0 ? 1.0f : 0.0f);
  // The engine logs the failure with the object's name.
  return pCreator->CreatePlane(cString::To8Char(GetName()), cVector3f(0, 0, 0), vUnit, cVector2f(1, 0),
                               cVector2f(0, 0), cVector2f(0, 1), cVector2f(1, 1), GetMaterial(), true);
}

void cEdObjPlane::UpdateUVs() {
  // Cleared ahead of the early returns, so that without a usable mesh no old UVs are left to be
  // saved.
  mvCornerUVs.clear();
  iEngineMesh* pEngine = GetEngineMesh();
  cMesh* pMesh = pEngine ? pEngine->GetMesh() : nullptr;
  cSubMesh* pSub = pMesh && pMesh->GetSubMeshNum() > 0 ? pMesh->GetSubMesh(0) : nullptr;
  iVertexBuffer* pBuffer = pSub ? pSub->GetVertexBuffer() : nullptr;
  if (pBuffer == nullptr) return;
  // The arrays are read and written in main memory, so the data has to be there before the
  // pointers are fetched.
  pBuffer->EnsureCpuData();
  const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  float* pUV = pBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);
  const int lPosStride = pBuffer->GetElementNum(eVertexBufferElement_Position);
  const int lUVStride = pBuffer->GetElementNum(eVertexBufferElement_TexCoord0);
  if (pPos == nullptr || pUV == nullptr || lPosStride < 3 || lUVStride < 2) return;
  // The world matrix ties the texture to the world, so it stays put as the plane moves. The scale
  // matrix ties it to the plane but lets it repeat instead of stretch: the unit corner (1, 0, 1)
  // at scale (3, 1, 2), with angle 0, tile 1 and offset 0, gets the UV (3, 2).
  const cMatrixf mtxMap = mbAlignToWorldCoords ? GetWorldMatrix(true) : GetScaleMatrix(true);
  const cMatrixf mtxAngle = cMath::MatrixRotateY(mfTextureAngle);
  for (int v = 0; v < pBuffer->GetVertexNum(); ++v) {
    const cVector3f vP(pPos[v * lPosStride], pPos[v * lPosStride + 1], pPos[v * lPosStride + 2]);
    const cVector3f vR = cMath::MatrixMul(mtxAngle, cMath::MatrixMul(mtxMap, vP));
    const cVector3f& t = mvTileAmount;
    const cVector3f& o = mvTileOffset;
    cVector2f vUV;
    // Uses the two axes that are not flat. The default serves flat axis 1 and also -1.
    switch (mlFlatAxis) {
      case 0: vUV = cVector2f(vR.y * t.y + o.y, vR.z * t.z + o.z); break;
      case 2: vUV = cVector2f(vR.x * t.x + o.x, vR.y * t.y + o.y); break;
      default: vUV = cVector2f(vR.x * t.x + o.x, vR.z * t.z + o.z); break;
    }
    pUV[v * lUVStride] = vUV.x;
    pUV[v * lUVStride + 1] = vUV.y;
    // Kept in vertex order, which is the order the corners are numbered in when saved.
    mvCornerUVs.push_back(vUV);
  }
  // Sends the changed texture coordinates on; the other vertex elements were not altered.
  pBuffer->UpdateData(GetElementBit(eVertexBufferElement_TexCoord0), false);
}

}  // namespace vyke
