/*
 * Defines fog areas for the level editor, along with helpers that draw unit boxes for scene
 * objects. The type declares the properties, its data builds the live object, and the live object
 * builds an icon wrapper that holds the engine's fog area. Colour, brightness, start, end, falloff
 * and the backside flags are kept in the live object and copied to the engine area. Underwater,
 * skybox and the noise settings are held by the engine area alone, so reading them as properties
 * needs one. The wrapper's culling setters keep its own flags and the area's in step.
 */
#include "editor/world/EdObjFogArea.h"

#include "editor/world/EdScnWorld.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/World.h"
#include "engine/system/Math.h"

namespace vyke {

// The matrix must map a unit cube centred on the origin to the wanted box: a plain scale of 4 puts
// the faces 2 units either side of the centre.
void DrawWorldLineBox(cEdViewport* apViewport, const cMatrixf& a_mtxBox, const cColor& aColor) {
  if (apViewport == nullptr) return;
  cVector3f vCorners[8];
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of the index pick the positive side in x, y and z: corner 5, binary 101, is
    // (0.5, -0.5, 0.5) before the transform.
    vCorners[i] = cMath::MatrixMul(a_mtxBox, cVector3f((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                                                       (i & 4) ? 0.5f : -0.5f));
  }
  // Corners whose indices differ in one bit share an edge. Drawing only from the corner where that
  // bit is clear gives each of the 12 edges once: corner 5 draws just to 7, and corner 7 starts
  // none.
  for (int i = 0; i < 8; ++i)
    for (int lBit : {1, 2, 4})
      if ((i & lBit) == 0) apViewport->DrawLine(vCorners[i], vCorners[i | lBit], aColor);
}

void DrawWorldUnitBox(iEdScnObject* apObject, const cEdViewportDrawData* apData, const cColor& aColor) {
  if (apData) DrawWorldLineBox(apData->mpViewport, apObject->GetWorldMatrix(), aColor);
}

// Unlike DrawWorldUnitBox, this tests the selection itself and draws through the low-level
// graphics instead of the viewport's lines.
void DrawSelectedUnitBoxHelper(iEdScnObject* apObject, const cEdViewportDrawData* apData) {
  if (apData == nullptr || !apObject->IsSelected()) return;
  cRendererCallbackFunctions* pFunctions = apData->mpFunctions;
  iLowLevelGraphics* pGfx = pFunctions ? pFunctions->GetLowLevelGfx() : nullptr;
  if (pGfx == nullptr) return;
  cMatrixf mtxWorld = apObject->GetWorldMatrix();
  // With the world matrix set, the box can be given in local coordinates, and the object's
  // position, rotation and scale come from the matrix. It is passed by address, so the local copy
  // has to outlive the draw.
  pFunctions->SetMatrix(&mtxWorld);
  pGfx->DrawBoxMinMax(cVector3f(-0.5f, -0.5f, -0.5f), cVector3f(0.5f, 0.5f, 0.5f), cColor(1, 1, 1, 1));
  // Keeps later draws from inheriting this object's transform, and drops the pointer to the local
  // matrix before it goes out of scope.
  pFunctions->SetMatrix(nullptr);
}

// ---- Type and data ----

cTypeFogArea::cTypeFogArea() : iEdScnObjType(u"FogArea", "FogArea") {
  // The noise defaults (0, 8 and 0.5 per axis) and the false for underwater and skybox appear
  // again in the getters below as the answer when there is no engine area; keep both places equal.
  AddColorProperty(eProp_Color, "Color", cColor(1, 1, 1, 1), 1, true);
  AddFloatProperty(eProp_Brightness, "Brightness", 1.0f, 1, true);
  AddFloatProperty(eProp_Start, "Start", 0.0f, 1, true);
  AddFloatProperty(eProp_End, "End", 10.0f, 1, true);
  AddFloatProperty(eProp_FalloffExp, "FalloffExp", 1.0f, 1, true);
  AddBoolProperty(eProp_ShownBacksideWhenOutside, "ShownBacksideWhenOutside", false, 1, true);
  AddBoolProperty(eProp_ShownBacksideWhenInside, "ShownBacksideWhenInside", true, 1, true);
  AddBoolProperty(eProp_Underwater, "Underwater", false, 1, true);
  AddFloatProperty(eProp_NoiseStrength, "NoiseStrength", 0.0f, 1, true);
  AddFloatProperty(eProp_NoiseSize, "NoiseSize", 8.0f, 1, true);
  AddVec3fProperty(eProp_NoiseTurbulence, "NoiseTurbulence", cVector3f(0.5f, 0.5f, 0.5f), 1, true);
  AddBoolProperty(eProp_Skybox, "Skybox", false, 1, true);
  // This default differs from the wrapper's starting state, which is why Create has to align
  // wrapper and area.
  AddBoolProperty(iEdScnObject::kPropCulledByDistance, "CulledByDistance", false, 1, true);
  AddBoolProperty(iEdScnObject::kPropCulledByFog, "CulledByFog", true, 1, true);
}

iEdObjectData* cTypeFogArea::CreateTypeSpecificData() { return new cEdObjFogAreaData(this); }

iEdObject* cEdObjFogAreaData::CreateTypeSpecificObject() { return new cEdObjFogArea(this); }

// ---- The live object ----

cFogArea* cEdObjFogArea::GetEngineFogArea() const {
  // A null engine object passes through dynamic_cast as null, so this also covers an object whose
  // engine object is not built yet.
  auto* pIcon = dynamic_cast<cIconObjectFogArea*>(GetEngineObject());
  return pIcon ? pIcon->GetFogArea() : nullptr;
}

bool cEdObjFogArea::GetIsUnderwater() const {
  cFogArea* pArea = GetEngineFogArea();
  return pArea ? pArea->GetIsUnderwater() : false;
}

float cEdObjFogArea::GetNoiseStrength() const {
  cFogArea* pArea = GetEngineFogArea();
  return pArea ? pArea->GetNoiseStrength() : 0.0f;
}

float cEdObjFogArea::GetNoiseSize() const {
  cFogArea* pArea = GetEngineFogArea();
  return pArea ? pArea->GetNoiseSize() : 8.0f;
}

cVector3f cEdObjFogArea::GetNoiseTurbulence() const {
  cFogArea* pArea = GetEngineFogArea();
  return pArea ? pArea->GetNoiseTurbulence() : cVector3f(0.5f, 0.5f, 0.5f);
}

bool cEdObjFogArea::GetFogSkybox() const {
  cFogArea* pArea = GetEngineFogArea();
  return pArea ? pArea->GetFogSkybox() : false;
}

iEngineObject* cEdObjFogArea::BuildEngineObject() { return new cIconObjectFogArea(this); }

void cEdObjFogArea::DrawSelected(const cEdViewportDrawData* apData) {
  iEdScnObject::DrawSelected(apData);
  DrawWorldUnitBox(this, apData, cColor(1, 1, 1, 1));
}

void cEdObjFogArea::DrawObjectHelpers(const cEdViewportDrawData* apData) {
  iEdScnObject::DrawObjectHelpers(apData);
  DrawSelectedUnitBoxHelper(this, apData);
}

bool cEdObjFogArea::SetPropertyVector3f(int alId, const cVector3f& avValue) {
  if (alId != cTypeFogArea::eProp_NoiseTurbulence) return iEdScnObject::SetPropertyVector3f(alId, avValue);
  // No field mirrors the turbulence here; the engine area is its store.
  if (cFogArea* pArea = GetEngineFogArea()) pArea->SetNoiseTurbulence(avValue);
  return true;
}

bool cEdObjFogArea::GetPropertyVector3f(int alId, cVector3f& avValue) {
  if (alId != cTypeFogArea::eProp_NoiseTurbulence) return iEdScnObject::GetPropertyVector3f(alId, avValue);
  cFogArea* pArea = GetEngineFogArea();
  // Leaves the caller's variable untouched, whereas GetNoiseTurbulence answers with the default.
  // The result thus tells a missing area from a real value.
  if (pArea == nullptr) return false;
  avValue = pArea->GetNoiseTurbulence();
  return true;
}

bool cEdObjFogArea::SetPropertyColor(int alId, const cColor& aValue) {
  // Other colour ids are refused here, while unknown vector and bool ids are handed on to the base
  // class.
  if (alId != cTypeFogArea::eProp_Color) return false;
  mColor = aValue;
  if (cFogArea* pArea = GetEngineFogArea()) pArea->SetColor(aValue);
  return true;
}

bool cEdObjFogArea::GetPropertyColor(int alId, cColor& aValue) {
  if (alId != cTypeFogArea::eProp_Color) return false;
  aValue = mColor;
  return true;
}

// The backside flags are stored before they are forwarded, so they can be read back without an
// area. Ids not listed, the two culling flags among them, go to the base class.
bool cEdObjFogArea::SetPropertyBool(int alId, bool abValue) {
  cFogArea* pArea = GetEngineFogArea();
  switch (alId) {
    case cTypeFogArea::eProp_ShownBacksideWhenInside:
      mbShownBacksideWhenInside = abValue;
      if (pArea) pArea->SetShowBacksideWhenInside(abValue);
      return true;
    case cTypeFogArea::eProp_ShownBacksideWhenOutside:
      mbShownBacksideWhenOutside = abValue;
      if (pArea) pArea->SetShowBacksideWhenOutside(abValue);
      return true;
    case cTypeFogArea::eProp_Underwater:
      if (pArea) pArea->SetIsUnderwater(abValue);
      return true;
    case cTypeFogArea::eProp_Skybox:
      if (pArea) pArea->SetFogSkybox(abValue);
      return true;
    default: return iEdScnObject::SetPropertyBool(alId, abValue);
  }
}

bool cEdObjFogArea::GetPropertyBool(int alId, bool& abValue) {
  cFogArea* pArea = GetEngineFogArea();
  switch (alId) {
    case cTypeFogArea::eProp_ShownBacksideWhenInside: abValue = mbShownBacksideWhenInside; return true;
    case cTypeFogArea::eProp_ShownBacksideWhenOutside: abValue = mbShownBacksideWhenOutside; return true;
    case cTypeFogArea::eProp_Underwater:
      if (pArea == nullptr) return false;
      abValue = pArea->GetIsUnderwater();
      return true;
    case cTypeFogArea::eProp_Skybox:
      if (pArea == nullptr) return false;
      abValue = pArea->GetFogSkybox();
      return true;
    default: return iEdScnObject::GetPropertyBool(alId, abValue);
  }
}

// Values are taken as given: Start and End are neither clamped nor put in order here.
bool cEdObjFogArea::SetPropertyFloat(int alId, float afValue) {
  cFogArea* pArea = GetEngineFogArea();
  switch (alId) {
    case cTypeFogArea::eProp_Start:
      mfStart = afValue;
      if (pArea) pArea->SetStart(afValue);
      return true;
    case cTypeFogArea::eProp_End:
      mfEnd = afValue;
      if (pArea) pArea->SetEnd(afValue);
      return true;
    case cTypeFogArea::eProp_FalloffExp:
      mfFalloffExp = afValue;
      if (pArea) pArea->SetFalloffExp(afValue);
      return true;
    case cTypeFogArea::eProp_Brightness:
      mfBrightness = afValue;
      if (pArea) pArea->SetBrightness(afValue);
      return true;
    case cTypeFogArea::eProp_NoiseStrength:
      if (pArea) pArea->SetNoiseStrength(afValue);
      return true;
    case cTypeFogArea::eProp_NoiseSize:
      if (pArea) pArea->SetNoiseSize(afValue);
      return true;
    default: return false;
  }
}

// Follows the same split as the setter: four values are answered from fields even with no engine
// area, while the two noise values report false without one.
bool cEdObjFogArea::GetPropertyFloat(int alId, float& afValue) {
  cFogArea* pArea = GetEngineFogArea();
  switch (alId) {
    case cTypeFogArea::eProp_Start: afValue = mfStart; return true;
    case cTypeFogArea::eProp_End: afValue = mfEnd; return true;
    case cTypeFogArea::eProp_FalloffExp: afValue = mfFalloffExp; return true;
    case cTypeFogArea::eProp_Brightness: afValue = mfBrightness; return true;
    case cTypeFogArea::eProp_NoiseStrength:
      if (pArea == nullptr) return false;
      afValue = pArea->GetNoiseStrength();
      return true;
    case cTypeFogArea::eProp_NoiseSize:
      if (pArea == nullptr) return false;
      afValue = pArea->GetNoiseSize();
      return true;
    default: return false;
  }
}

// ---- The engine object ----

cIconObjectFogArea::~cIconObjectFogArea() {
  if (mpFogArea == nullptr) return;
  // The fog area is destroyed through its world, which is found by way of the parent, so the
  // parent must outlive this wrapper.
  if (cWorld* pWorld = GetEngineWorld()) pWorld->DestroyFogArea(mpFogArea);
}

cWorld* cIconObjectFogArea::GetEngineWorld() const {
  iEdScnObject* pObject = GetParent();
  iEdScnWorld* pWorld = pObject ? pObject->GetScnWorld() : nullptr;
  return pWorld ? pWorld->GetEngineWorld() : nullptr;
}

bool cIconObjectFogArea::Create(const tString& asName) {
  cWorld* pWorld = GetEngineWorld();
  if (pWorld) mpFogArea = pWorld->CreateFogArea(asName, false);
  // A new engine area starts unculled by distance while this wrapper starts culled; align them, or
  // a load that sets the wrapper's own value would be taken as no change and never reach the area.
  if (mpFogArea) {
    // Passing the wrapper its own value leaves the wrapper as it was, but the overridden setter
    // also writes to mpFogArea, so these calls must come after the area is assigned.
    SetCulledByDistance(GetCulledByDistance());
    SetCulledByFog(GetCulledByFog());
  }
  // False when the parent leads to no engine world or the world returned no area.
  return HasEntity();
}

void cIconObjectFogArea::SetWorldMatrix(const cMatrixf& amtxX) {
  if (mpFogArea) mpFogArea->SetMatrix(amtxX);
}

void cIconObjectFogArea::SetCulledByDistance(bool abX) {
  // The base class call comes without a condition, so a flag set before the area exists is kept in
  // the wrapper and reaches the area in Create.
  iIconObject::SetCulledByDistance(abX);
  if (mpFogArea) mpFogArea->SetCulledByDistance(abX);
}

void cIconObjectFogArea::SetCulledByFog(bool abX) {
  iIconObject::SetCulledByFog(abX);
  if (mpFogArea) mpFogArea->SetCulledByFog(abX);
}

cBoundingVolume* cIconObjectFogArea::GetEntityBoundingVolume() {
  // Null while there is no area, so callers must be ready for an object without a volume.
  return mpFogArea ? mpFogArea->GetBoundingVolume() : nullptr;
}

}  // namespace vyke
