/*
 * Keeps an editor billboard and the engine billboard it stands for in step. The property setters
 * store a value and raise flags; the icon's refresh then calls SyncEngineBillboard, which makes
 * the engine billboard anew when the type changed, hands over the values and clears the flags. The
 * link to a light is stored as a name and looked up when needed, while mpListingLight tells which
 * light holds the object now. That light must be let go before the name changes or the engine
 * billboard is destroyed. The type and data classes declare the properties and carry the ranges to
 * and from XML.
 */
#include "editor/world/EdObjBillboard.h"

#include <cmath>

#include "editor/framework/EdLoader.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/Light.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

// Not-a-number parts always count as changed.
bool Differs(float a, float b) { return !(a == b); }
bool Differs(const cVector2f& a, const cVector2f& b) { return Differs(a.x, b.x) || Differs(a.y, b.y); }
bool Differs(const cVector3f& a, const cVector3f& b) {
  return Differs(a.x, b.x) || Differs(a.y, b.y) || Differs(a.z, b.z);
}

}  // namespace

int BillboardTypeFromName(const tString& asName) { return GetBillboardTypeFromName(asName); }

// ---- Type and data ----

cTypeBillboard::cTypeBillboard() : iEdScnObjType(u"Billboard", "Billboard") {
  SetScaleManipulatorMode(eScaleMode_None);
  // Ids are unique only within one value type: 20 is the type name as a string, the size as a
  // vector2 and the offset as a float. A new property needs a free id among those of its own value
  // type.
  AddStringProperty(eProp_Type, "BillboardType", gvBillboardTypeNames[0], 0, true);
  AddStringProperty(eProp_MaterialFile, "MaterialFile", "", 0, true);
  AddBoolProperty(eProp_IsHalo, "IsHalo", false, 0, true);
  AddVec2fProperty(eProp_Size, "BillboardSize", cVector2f(1, 1), 0, true);
  AddVec3fProperty(eProp_HaloSourceSize, "HaloSourceSize", cVector3f(0.3f, 0.3f, 0.3f), 0, true);
  AddFloatProperty(eProp_Offset, "BillboardOffset", 0.0f, 0, true);
  AddColorProperty(eProp_Color, "BillboardColor", cColor(1, 1, 1, 1), 0, true);
  AddStringProperty(eProp_ConnectLight, "ConnectLight", "", 2, true);
  AddFloatProperty(eProp_Brightness, "Brightness", 1.0f, 1, true);
  AddBoolProperty(iEdScnObject::kPropCulledByDistance, "CulledByDistance", false, 1, true);
  AddBoolProperty(iEdScnObject::kPropCulledByFog, "CulledByFog", true, 1, true);
  // The ranges pass false where the other properties pass true; the data class reads and writes
  // them itself as four separate attributes.
  AddVec2fProperty(eProp_RangeMin, "RangeMin", cVector2f(-1, -1), 1, false);
  AddVec2fProperty(eProp_RangeMax, "RangeMax", cVector2f(-1, -1), 1, false);
}

iEdObjectData* cTypeBillboard::CreateTypeSpecificData() { return new cEdObjBillboardData(this); }

// The base part loads first, and if it fails the ranges are left as they were. In each pair x is
// the start and y the end.
bool cEdObjBillboardData::LoadSpecificFromElement(const cXmlElement* apElement) {
  if (!iEdScnObjData::LoadSpecificFromElement(apElement)) return false;
  SetVec2f(cTypeBillboard::eProp_RangeMin, cVector2f(apElement->GetAttributeFloat("RangeMinStart", -1),
                                                    apElement->GetAttributeFloat("RangeMinEnd", -1)));
  SetVec2f(cTypeBillboard::eProp_RangeMax, cVector2f(apElement->GetAttributeFloat("RangeMaxStart", -1),
                                                    apElement->GetAttributeFloat("RangeMaxEnd", -1)));
  return true;
}

// Must write the same four attribute names that LoadSpecificFromElement reads, or a saved range
// comes back as -1.
bool cEdObjBillboardData::SaveSpecificToElement(cXmlElement* apElement) {
  if (!iEdScnObjData::SaveSpecificToElement(apElement)) return false;
  const cVector2f& vMin = GetVec2f(cTypeBillboard::eProp_RangeMin);
  const cVector2f& vMax = GetVec2f(cTypeBillboard::eProp_RangeMax);
  apElement->SetAttributeFloat("RangeMinStart", vMin.x);
  apElement->SetAttributeFloat("RangeMinEnd", vMin.y);
  apElement->SetAttributeFloat("RangeMaxStart", vMax.x);
  apElement->SetAttributeFloat("RangeMaxEnd", vMax.y);
  return true;
}

iEdObject* cEdObjBillboardData::CreateTypeSpecificObject() { return new cEdObjBillboard(this); }

// ---- The live object ----

cEdObjBillboard::~cEdObjBillboard() {
  // Goes by the light that holds the object now, not by a lookup of the name, so the light is left
  // without a pointer to a destroyed object.
  if (mpListingLight) mpListingLight->RemoveConnectedBillboard(this);
}

// Null both before the engine object is built and between its building and the first refresh, so
// callers have to check.
cBillboard* cEdObjBillboard::GetEngineBillboard() const {
  auto* pIcon = dynamic_cast<cIconEntityBB*>(GetEngineObject());
  return pIcon ? pIcon->GetBillboard() : nullptr;
}

// The icon starts without an engine billboard; Recreate makes it during the first sync.
iEngineObject* cEdObjBillboard::BuildEngineObject() { return new cIconEntityBB(this); }

// mbChanged and mbRecreate start out true, so the first sync does the full set-up even if no
// property was ever set.
void cEdObjBillboard::OnFinishCreation(bool abDeleteData) {
  iEdScnObject::OnFinishCreation(abDeleteData);
  SetModified(true);
}

// Like the other setters here, returns true for a known id even when the value is unchanged; the
// result says that the id was handled, not that something changed.
bool cEdObjBillboard::SetPropertyVector3f(int alId, const cVector3f& avValue) {
  if (alId != cTypeBillboard::eProp_HaloSourceSize) return iEdScnObject::SetPropertyVector3f(alId, avValue);
  if (Differs(avValue, mvHaloSourceSize)) {
    mvHaloSourceSize = avValue;
    mbChanged = true;
  }
  return true;
}

bool cEdObjBillboard::GetPropertyVector3f(int alId, cVector3f& avValue) {
  if (alId != cTypeBillboard::eProp_HaloSourceSize) return iEdScnObject::GetPropertyVector3f(alId, avValue);
  avValue = mvHaloSourceSize;
  return true;
}

// An id that is none of these three is refused here and not passed on to the base class.
bool cEdObjBillboard::SetPropertyVector2f(int alId, const cVector2f& avValue) {
  cVector2f* pTarget = nullptr;
  if (alId == cTypeBillboard::eProp_Size) pTarget = &mvSize;
  else if (alId == cTypeBillboard::eProp_RangeMin) pTarget = &mvRangeMin;
  else if (alId == cTypeBillboard::eProp_RangeMax) pTarget = &mvRangeMax;
  else return false;
  if (Differs(avValue, *pTarget)) {
    *pTarget = avValue;
    mbChanged = true;
  }
  return true;
}

bool cEdObjBillboard::GetPropertyVector2f(int alId, cVector2f& avValue) {
  if (alId == cTypeBillboard::eProp_Size) avValue = mvSize;
  else if (alId == cTypeBillboard::eProp_RangeMin) avValue = mvRangeMin;
  else if (alId == cTypeBillboard::eProp_RangeMax) avValue = mvRangeMax;
  else return false;
  return true;
}

bool cEdObjBillboard::SetPropertyColor(int alId, const cColor& aValue) {
  if (alId != cTypeBillboard::eProp_Color) return false;
  if (!(aValue == mColor)) {
    mColor = aValue;
    // The colour has a flag of its own because it may have to go through the connected light,
    // while size, offset and ranges are simply written again at each sync.
    mbChanged = mbColorChanged = true;
  }
  return true;
}

bool cEdObjBillboard::GetPropertyColor(int alId, cColor& aValue) {
  if (alId != cTypeBillboard::eProp_Color) return false;
  aValue = mColor;
  return true;
}

bool cEdObjBillboard::SetPropertyString(int alId, const tString& asValue) {
  switch (alId) {
    case cTypeBillboard::eProp_Type:
      if (asValue != msType) {
        msType = asValue;
        // The engine billboard gets its type when it is created, so another type means making a
        // new one.
        mbChanged = mbRecreate = true;
      }
      return true;
    case cTypeBillboard::eProp_MaterialFile: SetMaterialFile(asValue); return true;
    case cTypeBillboard::eProp_ConnectLight: SetConnectedLight(cString::To16Char(asValue)); return true;
    default: return iEdScnObject::SetPropertyString(alId, asValue);
  }
}

bool cEdObjBillboard::GetPropertyString(int alId, tString& asValue) {
  switch (alId) {
    case cTypeBillboard::eProp_Type: asValue = msType; return true;
    case cTypeBillboard::eProp_MaterialFile: asValue = msMaterialFile; return true;
    case cTypeBillboard::eProp_ConnectLight: asValue = cString::To8Char(msConnectedLightName); return true;
    default: return iEdScnObject::GetPropertyString(alId, asValue);
  }
}

bool cEdObjBillboard::SetPropertyBool(int alId, bool abValue) {
  if (alId != cTypeBillboard::eProp_IsHalo) return iEdScnObject::SetPropertyBool(alId, abValue);
  if (abValue != mbIsHalo) {
    mbIsHalo = abValue;
    mbChanged = true;
  }
  return true;
}

bool cEdObjBillboard::GetPropertyBool(int alId, bool& abValue) {
  if (alId != cTypeBillboard::eProp_IsHalo) return iEdScnObject::GetPropertyBool(alId, abValue);
  abValue = mbIsHalo;
  return true;
}

bool cEdObjBillboard::SetPropertyFloat(int alId, float afValue) {
  if (alId == cTypeBillboard::eProp_Offset) {
    // A NaN offset compares as different each time, so setting it again raises the flag again.
    if (Differs(afValue, mfOffset)) {
      mfOffset = afValue;
      mbChanged = true;
    }
    return true;
  }
  if (alId == cTypeBillboard::eProp_Brightness) {
    if (Differs(afValue, mfBrightness)) {
      mfBrightness = afValue;
      mbChanged = mbColorChanged = true;
    }
    return true;
  }
  return false;
}

bool cEdObjBillboard::GetPropertyFloat(int alId, float& afValue) {
  if (alId == cTypeBillboard::eProp_Offset) afValue = mfOffset;
  else if (alId == cTypeBillboard::eProp_Brightness) afValue = mfBrightness;
  else return false;
  return true;
}

void cEdObjBillboard::SetWorldMatrix(const cMatrixf& amtxX) {
  // The base class may take a scale from the matrix, so the present one is kept aside and put back
  // afterwards.
  const cVector3f vScale = GetScale();
  iEdScnObject::SetWorldMatrix(amtxX);
  SetScale(vScale);
}

// Only notes the name; the material is loaded at the next sync, so several changes before it cost
// one load.
void cEdObjBillboard::SetMaterialFile(const tString& asFile) {
  if (asFile == msMaterialFile) return;
  msMaterialFile = asFile;
  mbChanged = mbMaterialChanged = true;
}

// Walks from the object to its world, the "Light" type and that type's entry for the object's
// container; a missing link on the way gives null. The name must match exactly, and the first
// match ends the search.
iEdObjLight* FindLightObjectByName(const iEdObject* apObject, const tWString& asName) {
  if (apObject == nullptr || asName.empty()) return nullptr;
  iEdObjectType* pType = apObject->GetType();
  iEdWorld* pWorld = pType ? pType->GetWorld() : nullptr;
  iEdObjectType* pLights = pWorld ? pWorld->GetTypeByName(u"Light") : nullptr;
  cEdObjectContainer* pContainer = apObject->GetContainer();
  cEdObjectTypeEntry* pEntry = pLights && pContainer ? pLights->GetContainerEntry(pContainer) : nullptr;
  if (pEntry == nullptr) return nullptr;
  cEdObjectIterator it;
  pEntry->GetObjectIterator(it, true, false);
  while (it.HasNext()) {
    iEdObject* pObject = it.Next();
    if (pObject->GetName() == asName) return dynamic_cast<iEdObjLight*>(pObject);
  }
  return nullptr;
}

// Does nothing when no light lists the object. The stored name stays, so the next colour sync can
// connect to the same light again.
void cEdObjBillboard::DetachFromLight() {
  if (mpListingLight) mpListingLight->RemoveConnectedBillboard(this);
}

void cEdObjBillboard::SetConnectedLight(const tWString& asName) {
  if (asName == msConnectedLightName) return;
  // Has to come before the new name is stored, so that the old light drops the object. The new
  // light takes it in at the next sync, which mbColorChanged brings about.
  DetachFromLight();
  msConnectedLightName = asName;
  mbChanged = mbColorChanged = mbLightChanged = true;
  SetModified(true);
}

void cEdObjBillboard::SetConnectedLightObject(iEdObjLight* apLight) {
  // A null light equals a failed lookup, so the name is checked too. With the name "Lamp" and no
  // such light, passing null goes on and clears the name; with an empty name it returns here.
  if (apLight == GetConnectedLight() && (apLight != nullptr || msConnectedLightName.empty())) return;
  DetachFromLight();
  msConnectedLightName = apLight ? apLight->GetName() : tWString();
  mbChanged = mbColorChanged = mbLightChanged = true;
  SetModified(true);
}

// The early returns leave mbChanged set, so a sync that finds no engine object or no billboard is
// tried again at the next refresh.
void cEdObjBillboard::SyncEngineBillboard() {
  if (!mbChanged) return;
  auto* pIcon = dynamic_cast<cIconEntityBB*>(GetEngineObject());
  if (pIcon == nullptr) return;
  // Recreate runs only when the type is flagged. The new billboard has no material yet, so the
  // material is flagged to be loaded again below.
  if (mbRecreate && pIcon->Recreate(msType)) {
    mbRecreate = false;
    mbMaterialChanged = true;
    // A new engine billboard is in no light's list yet.
    mbColorChanged = true;
  }
  cBillboard* pBillboard = pIcon->GetBillboard();
  if (pBillboard == nullptr) return;
  pBillboard->SetSize(mvSize);
  pBillboard->SetForwardOffset(mfOffset);
  pBillboard->SetIsHalo(mbIsHalo);
  pBillboard->SetHaloSourceSize(mvHaloSourceSize);
  pBillboard->SetRangeMin(mvRangeMin.x, mvRangeMin.y);
  pBillboard->SetRangeMax(mvRangeMax.x, mvRangeMax.y);
  if (mbColorChanged) {
    mbColorChanged = false;
    // The light hands the billboard to its engine light again with the new base colour.
    iEdObjLight* pLightObject = GetConnectedLight();
    // A light that is found but has no engine light yet cannot tint the billboard, so the object's
    // own colour and brightness are used.
    if (pLightObject && pLightObject->GetEngineLight()) {
      pLightObject->RemoveConnectedBillboard(this);
      pLightObject->AddConnectedBillboard(this);
    } else {
      pBillboard->SetColor(mColor);
      pBillboard->SetBrightness(mfBrightness);
    }
  }
  mbLightChanged = false;
  if (mbMaterialChanged) {
    cMaterial* pMaterial = nullptr;
    // With an empty file name pMaterial stays null, and the billboard is left without a material.
    if (!msMaterialFile.empty()) cEdLoader::LoadMaterial(msMaterialFile, &pMaterial);
    // The billboard owns one user of its material; the one it had is given back.
    cMaterial* pOld = pBillboard->GetMaterial();
    // The new material is loaded and set before the old one is given back, so the billboard does
    // not point at a released material, and a material that is both old and new keeps a user
    // throughout.
    pBillboard->SetMaterial(pMaterial);
    iEdScnWorld* pScnWorld = GetScnWorld();
    cWorld* pWorld = pScnWorld ? pScnWorld->GetEngineWorld() : nullptr;
    if (pOld && pWorld && pWorld->GetResources()) pWorld->GetResources()->GetMaterialManager()->Destroy(pOld);
    mbMaterialChanged = false;
  }
  mbChanged = false;
}

void cEdObjBillboard::DrawSelected(const cEdViewportDrawData* apData) {
  iEdScnObject::DrawSelected(apData);
  cEdViewport* pViewport = apData ? apData->mpViewport : nullptr;
  if (!mbIsHalo || pViewport == nullptr) return;
  // The halo's occlusion box: the unit box turned, scaled by the source size and placed.
  cMatrixf mtxBox = cMath::MatrixMul(GetRotationMatrix(), cMath::MatrixScale(mvHaloSourceSize));
  mtxBox.SetTranslation(GetTranslation());
  cVector3f vCorners[8];
  for (int i = 0; i < 8; ++i) {
    // Bits 1, 2 and 4 of i choose the positive side in x, y and z: corner 5 is (0.5, -0.5, 0.5).
    // With a source size of 0.3 that lies 0.15 from the centre along each axis.
    vCorners[i] = cMath::MatrixMul(mtxBox, cVector3f((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                                                     (i & 4) ? 0.5f : -0.5f));
  }
  // Joins each corner to those that have one more bit set, which draws the 12 edges once each:
  // corner 0 goes to 1, 2 and 4, and corner 7 starts none.
  for (int i = 0; i < 8; ++i)
    for (int lBit : {1, 2, 4})
      if ((i & lBit) == 0) pViewport->DrawLine(vCorners[i], vCorners[i | lBit], cColor(0, 1, 0, 1));
}

void cEdObjBillboard::DrawObjectHelpers(const cEdViewportDrawData* apData) {
  iEdScnObject::DrawObjectHelpers(apData);
  if (apData == nullptr || !IsSelected()) return;
  cRendererCallbackFunctions* pFunctions = apData->mpFunctions;
  iLowLevelGraphics* pGfx = pFunctions ? pFunctions->GetLowLevelGfx() : nullptr;
  if (pGfx == nullptr) return;
  pFunctions->SetDepthTest(true);
  pFunctions->SetDepthWrite(false);
  // The bounding volume's corners are drawn without an object matrix, as they are already in world
  // space.
  pFunctions->SetMatrix(nullptr);
  pFunctions->SetProgram(nullptr);
  cBillboard* pBillboard = GetEngineBillboard();
  if (cBoundingVolume* pBV = pBillboard ? pBillboard->GetBoundingVolume() : nullptr)
    pGfx->DrawBoxMinMax(pBV->GetMin(), pBV->GetMax(), cColor(1, 1, 1, 1));
  // The axis types show the axis they turn about.
  if (!msType.empty() && (msType[0] == 'A' || msType[0] == 'F') && apData->mpViewport) {
    apData->mpViewport->DrawDirectionArrow(pFunctions, GetWorldMatrix(), 1, true, cVector2f(0.05f, 0.4f),
                                           cColor(1, 1, 1, 1), 0.1f, 4.0f);
  }
  if (mbIsHalo) {
    cMatrixf mtxWorld = GetWorldMatrix();
    pFunctions->SetMatrix(&mtxWorld);
    // This box is given in local space, half the source size to each side of the origin, so it
    // needs the world matrix set just before.
    pGfx->DrawBoxMinMax(mvHaloSourceSize * -0.5f, mvHaloSourceSize * 0.5f, cColor(0, 1, 0, 1));
    // Set back so that whatever is drawn next is not placed by this object's matrix.
    pFunctions->SetMatrix(nullptr);
  }
}

// ---- The engine object ----

cIconEntityBB::~cIconEntityBB() {
  // The object already let go of its light: this runs after the object's own destructor.
  if (mpBillboard == nullptr) return;
  if (cWorld* pWorld = GetEngineWorld()) pWorld->DestroyBillboard(mpBillboard);
}

cWorld* cIconEntityBB::GetEngineWorld() const {
  iEdScnObject* pObject = GetParent();
  iEdScnWorld* pWorld = pObject ? pObject->GetScnWorld() : nullptr;
  return pWorld ? pWorld->GetEngineWorld() : nullptr;
}

// The world is checked before anything is destroyed, so without one the present billboard stays.
// If creation fails after that, mpBillboard is null and HasEntity returns false.
bool cIconEntityBB::Recreate(const tString& asTypeName) {
  cWorld* pWorld = GetEngineWorld();
  if (pWorld == nullptr) return false;
  if (mpBillboard) {
    // The light must drop the billboard before it is destroyed. The cast holds because the
    // constructor accepts only a cEdObjBillboard as parent.
    static_cast<cEdObjBillboard*>(GetParent())->DetachFromLight();
    pWorld->DestroyBillboard(mpBillboard);
    mpBillboard = nullptr;
  }
  // The size, the empty material and the last argument are only starting values;
  // SyncEngineBillboard writes the real ones right after.
  mpBillboard = pWorld->CreateBillboard(cString::To8Char(GetParent()->GetName()), cVector2f(1, 1),
                                        static_cast<eBillboardType>(BillboardTypeFromName(asTypeName)), "", false);
  if (mpBillboard == nullptr) return false;
  // The renderable leads back to the object, as a mesh's sub-meshes do.
  mpBillboard->SetUserObject(GetParent());
  // Moves made before the billboard existed were skipped by SetWorldMatrix, so the object's
  // present placement is taken here.
  mpBillboard->SetMatrix(GetParent()->GetWorldMatrix());
  // A billboard of another type is culled as the object says, as the one it replaces was.
  mpBillboard->SetCulledByDistance(GetCulledByDistance());
  mpBillboard->SetCulledByFog(GetCulledByFog());
  return true;
}

void cIconEntityBB::SetWorldMatrix(const cMatrixf& amtxX) {
  if (mpBillboard) mpBillboard->SetMatrix(amtxX);
}

void cIconEntityBB::UpdateEnabledState() {
  iIconObject::UpdateEnabledState();
  // This is the refresh that carries property changes to the engine; SyncEngineBillboard returns
  // at once when nothing is flagged.
  static_cast<cEdObjBillboard*>(GetParent())->SyncEngineBillboard();
}

void cIconEntityBB::UpdateVisibility() {
  iIconObject::UpdateVisibility();
  if (mpBillboard == nullptr) return;
  iEdScnObject* pObject = GetParent();
  iEdScnObjType* pType = pObject->GetScnType();
  // Shown only if the type is visible and the object is not clipped; an object without a type
  // counts as having a visible one.
  mpBillboard->SetVisible((pType == nullptr || pType->IsVisible()) && !pObject->IsClipped());
}

iRenderable* cIconEntityBB::GetRenderable() const { return mpBillboard; }

// Null until the first successful Recreate, as is GetRenderable.
cBoundingVolume* cIconEntityBB::GetEntityBoundingVolume() {
  return mpBillboard ? mpBillboard->GetBoundingVolume() : nullptr;
}

}  // namespace vyke
