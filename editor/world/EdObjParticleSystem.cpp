/*
 * Places particle systems in the editor's level and keeps the engine's copy in step with them.
 * Property setters on the live object mostly store a value and raise a flag; the icon's
 * UpdateEnabledState later acts on the flags, making the engine system again for a new file and
 * handing over the colour, brightness and fade values. The link to a light is the exception, as it
 * takes effect at once. It is held as a name on this side and as a listing on the light's side,
 * and the listing is taken down before the engine system is replaced.
 */
#include "editor/world/EdObjParticleSystem.h"

#include <algorithm>

#include "editor/world/EdObjBillboard.h"
#include "editor/world/EdObjLight.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/scene/Light.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/World.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

// ---- Type and data ----

cTypeParticleSystem::cTypeParticleSystem() : iEdScnObjType(u"Particle System", "ParticleSystem") {
  // Ids are unique per value kind, not per type: File, Color, FadeAtDistance and
  // MinFadeDistanceStart are all 100 and are told apart by the setter that receives them. The
  // number before the last argument is the load pass: the file comes first, the plain values next,
  // the light's name last.
  AddStringProperty(eProp_File, "File", "", 0, true);
  AddColorProperty(eProp_Color, "Color", cColor(1, 1, 1, 1), 1, true);
  AddFloatProperty(eProp_Brightness, "Brightness", 1.0f, 1, true);
  AddBoolProperty(eProp_FadeAtDistance, "FadeAtDistance", true, 1, true);
  AddFloatProperty(eProp_MinFadeDistanceStart, "MinFadeDistanceStart", 2.0f, 1, true);
  AddFloatProperty(eProp_MaxFadeDistanceStart, "MaxFadeDistanceStart", 100.0f, 1, true);
  AddFloatProperty(eProp_MinFadeDistanceEnd, "MinFadeDistanceEnd", 1.0f, 1, true);
  AddFloatProperty(eProp_MaxFadeDistanceEnd, "MaxFadeDistanceEnd", 110.0f, 1, true);
  AddBoolProperty(iEdScnObject::kPropCulledByDistance, "CulledByDistance", true, 1, true);
  AddBoolProperty(iEdScnObject::kPropCulledByFog, "CulledByFog", true, 1, true);
  AddStringProperty(eProp_ConnectLight, "ConnectLight", "", 2, true);
}

iEdObjectData* cTypeParticleSystem::CreateTypeSpecificData() { return new cEdObjDataParticleSystem(this); }

iEdObject* cEdObjDataParticleSystem::CreateTypeSpecificObject() { return new cEdObjParticleSystem(this); }

// ---- The live object ----

cEdObjParticleSystem::~cEdObjParticleSystem() {
  // Goes by the stored pointer rather than the name, so the light that really lists this object
  // drops it even if that light has been renamed since.
  if (mpListingLight) mpListingLight->RemoveConnectedParticleSystem(this);
}

// Null until the icon is in place, and also while the icon has no system, as with an empty file.
cParticleSystem* cEdObjParticleSystem::GetEngineParticleSystem() const {
  auto* pIcon = dynamic_cast<cIconEntityPS*>(GetEngineObject());
  return pIcon ? pIcon->GetSystem() : nullptr;
}

iEngineObject* cEdObjParticleSystem::BuildEngineObject() {
  auto* pIcon = new cIconEntityPS(this);
  // Acts on the file flag straight away, so a file already set has its engine system when the icon
  // is returned. Without a file the icon is returned all the same, with no system in it.
  pIcon->UpdateEnabledState();
  return pIcon;
}

void cEdObjParticleSystem::OnFinishCreation(bool abDeleteData) {
  iEdScnObject::OnFinishCreation(abDeleteData);
  SetModified(true);
}

bool cEdObjParticleSystem::SetPropertyColor(int alId, const cColor& aValue) {
  if (alId != cTypeParticleSystem::eProp_Color) return false;
  mColor = aValue;
  // The engine system is not touched here; the flag makes the next UpdateEnabledState hand over
  // the whole set of values.
  mbValuesChanged = true;
  return true;
}

bool cEdObjParticleSystem::GetPropertyColor(int alId, cColor& aValue) {
  if (alId != cTypeParticleSystem::eProp_Color) return false;
  aValue = mColor;
  return true;
}

bool cEdObjParticleSystem::SetPropertyString(int alId, const tString& asValue) {
  if (alId == cTypeParticleSystem::eProp_File) {
    // Setting the same file again must not raise the flag, since that would destroy the running
    // system and start it anew.
    if (asValue != msFile) {
      msFile = asValue;
      mbFileChanged = true;
    }
    return true;
  }
  if (alId == cTypeParticleSystem::eProp_ConnectLight) {
    // The property travels as an 8 bit string while object names are wide, hence the conversion
    // here and its reverse in the getter.
    SetConnectedLight(cString::To16Char(asValue));
    return true;
  }
  return iEdScnObject::SetPropertyString(alId, asValue);
}

bool cEdObjParticleSystem::GetPropertyString(int alId, tString& asValue) {
  if (alId == cTypeParticleSystem::eProp_File) asValue = msFile;
  else if (alId == cTypeParticleSystem::eProp_ConnectLight) asValue = cString::To8Char(msConnectedLightName);
  else return iEdScnObject::GetPropertyString(alId, asValue);
  return true;
}

bool cEdObjParticleSystem::SetPropertyBool(int alId, bool abValue) {
  if (alId == cTypeParticleSystem::eProp_FadeAtDistance) {
    mbFadeAtDistance = abValue;
    mbValuesChanged = true;
    iEdScnObject::SetPropertyBool(alId, abValue);
    // The base knows no such id: its false would call a value that was taken refused.
    return true;
  }
  return iEdScnObject::SetPropertyBool(alId, abValue);
}

bool cEdObjParticleSystem::GetPropertyBool(int alId, bool& abValue) {
  if (alId == cTypeParticleSystem::eProp_FadeAtDistance) {
    abValue = mbFadeAtDistance;
    return true;
  }
  return iEdScnObject::GetPropertyBool(alId, abValue);
}

// The five floats share the flag raised after the switch. An unknown id returns before it, so a
// refused value causes no update.
bool cEdObjParticleSystem::SetPropertyFloat(int alId, float afValue) {
  switch (alId) {
    case cTypeParticleSystem::eProp_MinFadeDistanceStart: mfMinFadeDistanceStart = afValue; break;
    case cTypeParticleSystem::eProp_MaxFadeDistanceStart: mfMaxFadeDistanceStart = afValue; break;
    case cTypeParticleSystem::eProp_MinFadeDistanceEnd: mfMinFadeDistanceEnd = afValue; break;
    case cTypeParticleSystem::eProp_MaxFadeDistanceEnd: mfMaxFadeDistanceEnd = afValue; break;
    case cTypeParticleSystem::eProp_Brightness: mfBrightness = afValue; break;
    default: return false;
  }
  mbValuesChanged = true;
  return true;
}

bool cEdObjParticleSystem::GetPropertyFloat(int alId, float& afValue) {
  switch (alId) {
    case cTypeParticleSystem::eProp_MinFadeDistanceStart: afValue = mfMinFadeDistanceStart; return true;
    case cTypeParticleSystem::eProp_MaxFadeDistanceStart: afValue = mfMaxFadeDistanceStart; return true;
    case cTypeParticleSystem::eProp_MinFadeDistanceEnd: afValue = mfMinFadeDistanceEnd; return true;
    case cTypeParticleSystem::eProp_MaxFadeDistanceEnd: afValue = mfMaxFadeDistanceEnd; return true;
    case cTypeParticleSystem::eProp_Brightness: afValue = mfBrightness; return true;
    default: return false;
  }
}

// Looked up afresh on each call, so the result follows renames and deletions and can be null.
iEdObjLight* cEdObjParticleSystem::GetConnectedLight() const {
  return FindLightObjectByName(this, msConnectedLightName);
}

void cEdObjParticleSystem::AttachToLight() {
  if (iEdObjLight* pLightObject = GetConnectedLight()) pLightObject->AddConnectedParticleSystem(this);
}

void cEdObjParticleSystem::DetachFromLight() {
  // Uses the light that lists the object, not the name, so it still finds the right one when the
  // name has changed or no longer matches a light.
  if (mpListingLight) mpListingLight->RemoveConnectedParticleSystem(this);
}

// The old light is left before the new one is joined, and the name is stored in between because
// AttachToLight searches by it. Going from LampA to LampB, LampA drops the object, the name
// becomes LampB, and LampB is found and adds it. Giving the current name again returns early and
// does not repeat the search.
void cEdObjParticleSystem::SetConnectedLight(const tWString& asName) {
  if (asName == msConnectedLightName) return;
  DetachFromLight();
  msConnectedLightName = asName;
  AttachToLight();
}

void cEdObjParticleSystem::SetConnectedLightObject(iEdObjLight* apLight) {
  SetConnectedLight(apLight ? apLight->GetName() : tWString());
}

void cEdObjParticleSystem::DrawObjectHelpers(const cEdViewportDrawData* apData) {
  iEdScnObject::DrawObjectHelpers(apData);
  if (apData == nullptr || !IsSelected()) return;
  cRendererCallbackFunctions* pFunctions = apData->mpFunctions;
  iLowLevelGraphics* pGfx = pFunctions ? pFunctions->GetLowLevelGfx() : nullptr;
  if (pGfx == nullptr) return;
  pFunctions->SetDepthTest(true);
  // The arrow is hidden by nearer geometry but leaves the depth buffer as it was, so it cannot
  // hide what is drawn after it.
  pFunctions->SetDepthWrite(false);
  // The direction the system emits along, the same size on screen at any distance.
  if (apData->mpViewport)
    apData->mpViewport->DrawDirectionArrow(pFunctions, GetWorldMatrix(), 1, true, cVector2f(0.05f, 0.4f),
                                           cColor(1, 1, 1, 1), 0.1f, 4.0f);
  // Clears the model matrix, so the arrow's placement does not carry over to later drawing.
  pFunctions->SetMatrix(nullptr);
}

// ---- The engine object ----

cIconEntityPS::~cIconEntityPS() {
  // The world made the system, so the world destroys it. It is reached through the parent, which
  // must still be usable when the icon goes.
  if (mpSystem == nullptr) return;
  if (cWorld* pWorld = GetEngineWorld()) pWorld->DestroyParticleSystem(mpSystem);
}

cWorld* cIconEntityPS::GetEngineWorld() const {
  iEdScnObject* pObject = GetParent();
  iEdScnWorld* pWorld = pObject ? pObject->GetScnWorld() : nullptr;
  return pWorld ? pWorld->GetEngineWorld() : nullptr;
}

// Without a world the old system is left alone. With one, the old system goes first, so an empty
// file or a failed creation ends with no system and false.
bool cIconEntityPS::Recreate() {
  cWorld* pWorld = GetEngineWorld();
  if (pWorld == nullptr) return false;
  auto* pObject = static_cast<cEdObjParticleSystem*>(GetParent());
  if (mpSystem) {
    // Must come before the destruction: the light lists the object, and through it the system that
    // is about to go.
    pObject->DetachFromLight();
    pWorld->DestroyParticleSystem(mpSystem);
    mpSystem = nullptr;
  }
  if (pObject->msFile.empty()) return false;
  // Kept when it dies, and made again: the editor plays every system on and on.
  mpSystem = pWorld->CreateParticleSystem(cString::To8Char(pObject->GetName()), pObject->msFile,
                                          pObject->GetScale(), false);
  if (mpSystem == nullptr) return false;
  mpSystem->SetCulledByDistance(GetCulledByDistance());
  mpSystem->SetRecreateWhenDead(true);
  // SetWorldMatrix drops moves made while there is no system, so a new one has to be given the
  // object's present matrix.
  mpSystem->SetMatrix(pObject->GetWorldMatrix());
  // Comes after the system is stored, so that the object joins the light's list with a system of
  // its own.
  pObject->AttachToLight();
  return true;
}

void cIconEntityPS::SetWorldMatrix(const cMatrixf& amtxX) {
  if (mpSystem) mpSystem->SetMatrix(amtxX);
}

void cIconEntityPS::SetCulledByDistance(bool abX) {
  iIconObject::SetCulledByDistance(abX);
  if (mpSystem) mpSystem->SetCulledByDistance(abX);
}

// The order matters: first the file, as it decides whether a system exists, then visibility and
// culling, then the changed values. With no system it returns before the values flag is cleared,
// so values set early wait for the first system.
void cIconEntityPS::UpdateEnabledState() {
  iIconObject::UpdateEnabledState();
  auto* pObject = static_cast<cEdObjParticleSystem*>(GetParent());
  // The flag is cleared on success alone, so a file that could not be loaded is tried again at the
  // next refresh.
  if (pObject->mbFileChanged && Recreate()) pObject->mbFileChanged = false;
  if (mpSystem == nullptr) return;
  iEdScnObjType* pType = pObject->GetScnType();
  // Shown when the object is not clipped and its type is visible; an object without a type counts
  // as visible. UpdateVisibility applies the same rule, and the two must agree.
  mpSystem->SetVisible((pType == nullptr || pType->IsVisible()) && !pObject->IsClipped());
  mpSystem->SetCulledByDistance(GetCulledByDistance());
  if (!pObject->mbValuesChanged) return;
  pObject->mbValuesChanged = false;
  mpSystem->SetColor(pObject->mColor);
  mpSystem->SetFadeAtDistance(pObject->mbFadeAtDistance);
  mpSystem->SetMinFadeDistanceStart(pObject->mfMinFadeDistanceStart);
  mpSystem->SetMinFadeDistanceEnd(pObject->mfMinFadeDistanceEnd);
  mpSystem->SetMaxFadeDistanceStart(pObject->mfMaxFadeDistanceStart);
  mpSystem->SetMaxFadeDistanceEnd(pObject->mfMaxFadeDistanceEnd);
  mpSystem->SetBrightness(pObject->mfBrightness);
}

void cIconEntityPS::UpdateVisibility() {
  iIconObject::UpdateVisibility();
  if (mpSystem == nullptr) return;
  iEdScnObject* pObject = GetParent();
  iEdScnObjType* pType = pObject->GetScnType();
  mpSystem->SetVisible((pType == nullptr || pType->IsVisible()) && !pObject->IsClipped());
}

}  // namespace vyke
