/*
 * Defines script areas, from the type built out of a user class to the live object drawn in the
 * viewport. The type root makes one type per class, the type makes the data and the data makes the
 * live area. A type takes its colour, shape, default size and icon from the class's variables, and
 * areas ask it for them whenever they draw. An area may also have a guide mesh, an entity of the
 * engine world that has to be created and destroyed through that world.
 */
#include "editor/world/EdObjArea.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/framework/EdLoader.h"
#include "editor/framework/EdUserClass.h"
#include "editor/framework/EdVar.h"
#include "editor/world/EdObjectIcon.h"
#include "editor/world/EdResourcePath.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/resources/MeshManager.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/World.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

// Accepts "true" in any letter case; all other text, "1" and "yes" included, is false.
bool ReadBool(const tString& asText) { return cString::ToLowerCase(asText) == "true"; }

// The numbers of the text when there are exactly alCount of them.
bool ReadNumbers(const tString& asText, size_t alCount, float* apOut) {
  tFloatVec vValues;
  cString::GetFloatVec(asText, vValues);
  // apOut is untouched on a mismatch, so callers keep their defaults: "1 0 0" given as a Color,
  // which needs four numbers, changes nothing.
  if (vValues.size() != alCount) return false;
  for (size_t i = 0; i < alCount; ++i) apOut[i] = vValues[i];
  return true;
}

// A circle of 32 segments around the centre in the plane of the two axes.
void DrawCircle(cEdViewport* apViewport, const cVector3f& avCentre, float afRadius, int alAxisA, int alAxisB,
                const cColor& aColor) {
  constexpr int kSegments = 32;
  cVector3f vPrev = avCentre;
  vPrev[alAxisA] += afRadius;
  for (int i = 1; i <= kSegments; ++i) {
    // Starts at 1 because vPrev already holds the point at angle 0. Step 8 is a quarter turn, at
    // the radius along axis B, and step 32 is a full turn, which closes the ring.
    const float fAngle = 2.0f * 3.14159265f * static_cast<float>(i) / kSegments;
    cVector3f vNext = avCentre;
    vNext[alAxisA] += std::cos(fAngle) * afRadius;
    vNext[alAxisB] += std::sin(fAngle) * afRadius;
    apViewport->DrawLine(vPrev, vNext, aColor);
    vPrev = vNext;
  }
}

}  // namespace

// ---- Types ----

cTypeRootArea::cTypeRootArea() : iUserTypeRoot(u"Area", "Area", "AreaClasses.def", u"__own", u"ScriptElement") {
  SetCategoryName(0, "EditorSetupVars");
  SetCategoryName(2, "Vars");
  AddBoolProperty(iEdScnObject::kPropActive, "Active", true, 1, true);
  AddStringProperty(kPropMesh, "Mesh", "", 1, true);
}

iEdObjectType* cTypeRootArea::FindTypeForElement(const cXmlElement* apElement) {
  // Elements of other kinds are turned away before the lookup. AreaType is the type name that
  // SaveSpecificToElement writes, so an area finds its type again only while the class keeps that
  // name.
  if (apElement == nullptr || apElement->GetValue() != GetXmlElementName()) return nullptr;
  return FindTypeByName(cString::To16Char(apElement->GetAttributeString("AreaType", "")));
}

iUserTypeNode* cTypeRootArea::CreateTypeNode(cEdUserClass* apClass) { return new cTypeArea(this, apClass); }

cTypeArea::cTypeArea(iUserTypeRoot* apRoot, cEdUserClass* apClass)
    : iUserTypeNode(apRoot, apClass, u"__parent", u"__parent") {
  if (apClass == nullptr) return;
  // A temporary instance gives access to the values of the class's variables and is freed when the
  // constructor ends. Variables with other names are ignored, and one that is absent or cannot be
  // read leaves the member's default.
  std::unique_ptr<cEdUserClassInstance> pSetup(apClass->CreateInstance(0));
  for (int i = 0; i < pSetup->GetVarInstanceNum(); ++i) {
    cEdVarInstance* pVar = pSetup->GetVarInstance(i);
    const tWString& sName = pVar->GetName();
    const tString sValue = cString::To8Char(pVar->GetValue());
    float f[4];
    if (sName == u"Color") {
      if (ReadNumbers(sValue, 4, f)) mColor = cColor(f[0], f[1], f[2], f[3]);
    } else if (sName == u"ShowOrientation") {
      mbShowOrientation = ReadBool(sValue);
    } else if (sName == u"Sphere") {
      mbSphere = ReadBool(sValue);
    } else if (sName == u"DefaultSize") {
      if (ReadNumbers(sValue, 3, f)) mvDefaultSize = cVector3f(f[0], f[1], f[2]);
    } else if (sName == u"AllowRotate") {
      SetRotateManipulator(ReadBool(sValue));
    } else if (sName == u"Icon") {
      if (!sValue.empty()) msIcon = sValue;
    }
  }
}

iEdObjectData* cTypeArea::CreateTypeSpecificData() { return new cEdObjAreaData(this); }

// ---- The data ----

cEdObjAreaData::cEdObjAreaData(iEdObjectType* apType) : iUserObjData(apType) {
  // A type called Ladder gives its data the name LadderArea.
  if (apType) SetName(apType->GetName() + u"Area");
}

bool cEdObjAreaData::SaveSpecificToElement(cXmlElement* apElement) {
  // When the base class fails, AreaType is not written and the failure is passed on.
  if (!iUserObjData::SaveSpecificToElement(apElement)) return false;
  if (GetType()) apElement->SetAttributeString("AreaType", cString::To8Char(GetType()->GetName()));
  return true;
}

iEdObject* cEdObjAreaData::CreateTypeSpecificObject() { return new cEdObjArea(this); }

// ---- The live object ----

cEdObjArea::~cEdObjArea() {
  iEdScnWorld* pWorld = GetScnWorld();
  // The guide belongs to the engine world, so it is destroyed there and not deleted. With no world
  // to reach, the pointer is simply dropped.
  if (mpGuide && pWorld && pWorld->GetEngineWorld()) pWorld->GetEngineWorld()->DestroyMeshEntity(mpGuide);
}

// Null without a type or when the type is of another class, so callers check the result before
// using it.
cTypeArea* cEdObjArea::GetAreaType() const { return dynamic_cast<cTypeArea*>(GetType()); }

cObjectIcon* cEdObjArea::BuildIcon() {
  cTypeArea* pType = GetAreaType();
  return new cObjectIcon(this, pType ? pType->GetIconName() : tString("Area"));
}

bool cEdObjArea::SetPropertyString(int alId, const tString& asValue) {
  if (alId != cTypeRootArea::kPropMesh) return iUserObject::SetPropertyString(alId, asValue);
  SetMesh(asValue);
  // True says that the property id was handled, not that the mesh loaded: SetMesh may have kept
  // the previous path.
  return true;
}

bool cEdObjArea::GetPropertyString(int alId, tString& asValue) {
  if (alId != cTypeRootArea::kPropMesh) return iUserObject::GetPropertyString(alId, asValue);
  asValue = msMesh;
  return true;
}

void cEdObjArea::SetMesh(const tString& asFile) {
  // Tested before anything is loaded or changed, so a refused path leaves the current path and
  // guide in place.
  if (EdPathLeavesResourceFolders(asFile)) {
    Error("Guide mesh '%s' of area %s is outside the resource folders; it is not loaded\n", asFile.c_str(),
          cString::To8Char(GetName()).c_str());
    return;
  }
  cMesh* pMesh = nullptr;
  // A failed load also keeps the old guide. An empty path skips loading and goes on with a null
  // mesh, which removes the guide and clears the path.
  if (!asFile.empty() && !cEdLoader::LoadMesh(asFile, &pMesh)) return;
  msMesh = asFile;
  iEdScnWorld* pScnWorld = GetScnWorld();
  cWorld* pWorld = pScnWorld ? pScnWorld->GetEngineWorld() : nullptr;
  if (mpGuide && pWorld) pWorld->DestroyMeshEntity(mpGuide);
  mpGuide = nullptr;
  if (pMesh && pWorld) {
    mpGuide = pWorld->CreateMeshEntity(cString::To8Char(GetName()), pMesh, false);
    // Starts hidden; DrawObjectHelpers shows it while the area is selected.
    if (mpGuide) mpGuide->SetVisible(false);
  }
}

// Only the x scale counts, and a scale of 1 is a sphere of diameter 0.5: x = 2 gives a radius of
// 0.5.
float cEdObjArea::GetSphereRadius() const { return GetScale().x * 0.25f; }

cMatrixf cEdObjArea::GetUnscaledMatrix() {
  // Rotates first, then moves. Scale is left out so that the guide mesh keeps its own size and
  // helper lines can be given in world lengths.
  return cMath::MatrixMul(GetTranslationMatrix(), GetRotationMatrix());
}

bool cEdObjArea::UpdateEntity(bool abForce) {
  const bool bDone = iUserObject::UpdateEntity(abForce);
  // Done whatever the base class returned, so the guide follows the area on each update.
  if (mpGuide) mpGuide->SetMatrix(GetUnscaledMatrix());
  return bDone;
}

void cEdObjArea::DrawShapeLines(const cEdViewportDrawData* apData, const cColor& aColor) {
  cEdViewport* pViewport = apData ? apData->mpViewport : nullptr;
  cTypeArea* pType = GetAreaType();
  if (pViewport == nullptr || pType == nullptr) return;
  if (pType->IsSphere()) {
    const float fRadius = GetSphereRadius();
    // One circle each in the XY, XZ and YZ planes of the world; the area's rotation is not
    // applied.
    DrawCircle(pViewport, GetTranslation(), fRadius, 0, 1, aColor);
    DrawCircle(pViewport, GetTranslation(), fRadius, 0, 2, aColor);
    DrawCircle(pViewport, GetTranslation(), fRadius, 1, 2, aColor);
    return;
  }
  // The unit box from -0.5 to 0.5 under the world matrix.
  const cMatrixf& mtxWorld = GetWorldMatrix();
  cVector3f vCorners[8];
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the sides: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is (0.5,
    // -0.5, 0.5).
    const cVector3f vLocal((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    vCorners[i] = cMath::MatrixMul(mtxWorld, vLocal);
  }
  for (int i = 0; i < 8; ++i) {
    for (int lBit : {1, 2, 4}) {
      // Corners that differ in one bit share an edge. Drawing only from the corner where the bit
      // is clear gives each of the 12 edges once: corner 1 connects to 3 and 5.
      if ((i & lBit) == 0) pViewport->DrawLine(vCorners[i], vCorners[i | lBit], aColor);
    }
  }
}

void cEdObjArea::DrawShape(const cEdViewportDrawData* apData, const cColor& aColor) {
  DrawShapeLines(apData, aColor);
  // Needs only the viewport, so an area without an area type is queued too; DrawHelpers returns
  // early for it.
  if (apData && apData->mpViewport) apData->mpViewport->QueueDrawHelpers(this);
}

void cEdObjArea::DrawNormal(const cEdViewportDrawData* apData) {
  iUserObject::DrawNormal(apData);
  cTypeArea* pType = GetAreaType();
  DrawShape(apData, pType ? pType->GetColor() : cColor(1, 0, 1, 1));
}

void cEdObjArea::DrawHighlighted(const cEdViewportDrawData* apData) {
  iUserObject::DrawHighlighted(apData);
  DrawShape(apData, apData ? apData->mHighlightColor : cColor(1, 1, 1, 1));
}

void cEdObjArea::DrawSelected(const cEdViewportDrawData* apData) {
  iUserObject::DrawSelected(apData);
  DrawShape(apData, cColor(1, 1, 1, 1));
}

void cEdObjArea::DrawHelpers(const cEdViewportDrawData* apData) {
  cTypeArea* pType = GetAreaType();
  if (apData == nullptr || pType == nullptr) return;
  cRendererCallbackFunctions* pFunctions = apData->mpFunctions;
  iLowLevelGraphics* pGfx = pFunctions ? pFunctions->GetLowLevelGfx() : nullptr;
  cMatrixf mtxModel = GetUnscaledMatrix();
  if (pFunctions) {
    pFunctions->SetMatrix(&mtxModel);
    pFunctions->SetDepthTest(true);
    // Depth is tested but not written: nearer geometry hides the lines, while the lines do not
    // block what is drawn after them.
    pFunctions->SetDepthWrite(false);
  }
  if (pGfx && pType->GetShowOrientation()) {
    const cColor axes[3] = {cColor(1, 0, 0, 1), cColor(0, 1, 0, 1), cColor(0, 0, 1, 1)};
    for (int c = 0; c < 3; ++c) {
      cVector3f vTo(0, 0, 0);
      // Stops 0.1 short of half the scale: a scale of 2 gives an axis 0.9 long.
      vTo[c] = GetScale()[c] * 0.5f - 0.1f;
      pGfx->DrawLine(cVector3f(0, 0, 0), vTo, axes[c]);
    }
  }
  if (mpGuide && IsSelected() && apData->mpViewport) {
    apData->mpViewport->DrawMeshEntityFlat(mpGuide, cColor(0, 1, 0, 0.5f), pFunctions);
  }
  // SetMatrix was given the address of a local, so it is reset before mtxModel goes out of scope.
  if (pFunctions) pFunctions->SetMatrix(nullptr);
}

void cEdObjArea::DrawObjectHelpers(const cEdViewportDrawData* apData) {
  iUserObject::DrawObjectHelpers(apData);
  cTypeArea* pType = GetAreaType();
  // Set before the early return below, so a deselected guide is hidden even when there is nothing
  // to draw with.
  if (mpGuide) mpGuide->SetVisible(IsSelected());
  cRendererCallbackFunctions* pFunctions = apData ? apData->mpFunctions : nullptr;
  iLowLevelGraphics* pGfx = pFunctions ? pFunctions->GetLowLevelGfx() : nullptr;
  if (pType == nullptr || pGfx == nullptr) return;
  const cColor color = IsSelected() ? cColor(1, 1, 1, 1) : pType->GetColor();
  cMatrixf mtxModel = GetUnscaledMatrix();
  pFunctions->SetMatrix(&mtxModel);
  pFunctions->SetDepthTest(true);
  pFunctions->SetDepthWrite(false);
  for (int c = 0; c < 3; ++c) {
    // A small cross at the centre, 0.1 long on each axis whatever the area's size.
    cVector3f vFrom(0, 0, 0), vTo(0, 0, 0);
    vFrom[c] = -0.05f;
    vTo[c] = 0.05f;
    pGfx->DrawLine(vFrom, vTo, color);
  }
  // An area whose type offers scaling shows its own scale, any other the type's default size.
  // Without scaling, a default size of (1, 2, 1) gives halves of (0.5, 1, 0.5).
  cVector3f vHalf = (GetScnType() && GetScnType()->GetScaleManipulatorMode() != iEdScnObjType::eScaleMode_None
                         ? GetScale()
                         : pType->GetDefaultSize()) *
                    0.5f;
  if (pType->IsSphere()) {
    pGfx->DrawSphere(cVector3f(0, 0, 0), vHalf.x * 0.5f, color, 32);
    // Halved again to match the sphere just drawn, so the axes below end 0.1 inside it. A scale of
    // 2 gives a half of 1, a radius of 0.5, as in GetSphereRadius, and an x axis 0.4 long.
    vHalf = vHalf * 0.5f;
  } else {
    pGfx->DrawBoxMinMax(vHalf * -1.0f, vHalf, color);
  }
  if (pType->GetShowOrientation()) {
    const cColor axes[3] = {cColor(1, 0, 0, 1), cColor(0, 1, 0, 1), cColor(0, 0, 1, 1)};
    for (int c = 0; c < 3; ++c) {
      cVector3f vTo(0, 0, 0);
      vTo[c] = vHalf[c] - 0.1f;
      pGfx->DrawLine(cVector3f(0, 0, 0), vTo, axes[c]);
    }
  }
  pFunctions->SetMatrix(nullptr);
}

}  // namespace vyke
