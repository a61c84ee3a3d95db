/*
 * Holds what box, point and spot lights have in common: their shared property list, the live
 * object, its copy data and the icon wrapper that owns the engine light. Values reach the engine
 * in two ways. Radius, colours and similar values are written at once, while gobo and flicker
 * changes only raise a flag, which UpdateEntity and ApplyFlicker later act on in one go. The light
 * also keeps two-way links to its mask, billboards and particle systems; those whose engine side
 * is not ready wait in lists of their own, and the light counts as not yet updated until these are
 * empty.
 */
#include "editor/world/EdObjLight.h"

#include <algorithm>

#include "editor/world/EdObjBillboard.h"
#include "editor/world/EdObjLightBox.h"
#include "editor/world/EdObjLightMask.h"
#include "editor/world/EdObjLightPoint.h"
#include "editor/world/EdObjLightSpot.h"
#include "editor/world/EdObjParticleSystem.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/Light.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/World.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

// Case does not matter, and a text that is not recognised counts as diffuse. The text is therefore
// not kept: "SPECULAR" becomes 2 and is written back as "Specular", and an unknown word comes back
// as "Diffuse".
int GoboTypeFromString(const tString& asText) {
  const tString sText = cString::ToLowerCase(asText);
  if (sText == "specular") return 2;
  if (sText == "diffusespecular") return 3;
  return 1;
}

tString GoboTypeToString(int alType) {
  if (alType == 2) return "Specular";
  if (alType == 3) return "DiffuseSpecular";
  return "Diffuse";
}

// UpdateEntity casts the result straight to eTextureAnimMode, so these numbers must stay in step
// with that enum. Unknown text means no animation.
int GoboAnimModeFromString(const tString& asText) {
  const tString sText = cString::ToLowerCase(asText);
  if (sText == "loop") return 1;
  if (sText == "oscillate") return 2;
  return 0;
}

// ---- Types ----

cTypeLight::cTypeLight() : iEdScnObjType(u"Light", "", false, u"__own", u"__own") {
  // These are the properties of every kind of light; iEdObjLight's property methods below answer
  // for them by the same ids.
  AddBoolProperty(eBoolProp_CastShadows, "CastShadows", false, 1, true);
  AddStringProperty(eStringProp_ShadowResolution, "ShadowResolution", "High", 1, true);
  AddBoolProperty(eBoolProp_ShadowsAffectStatic, "ShadowsAffectStatic", true, 1, true);
  AddBoolProperty(eBoolProp_ShadowsAffectDynamic, "ShadowsAffectDynamic", true, 1, true);
  AddFloatProperty(eFloatProp_Radius, "Radius", 1.0f, 1, true);
  AddStringProperty(eStringProp_Gobo, "Gobo", "", 1, true);
  AddStringProperty(eStringProp_GoboType, "GoboType", "", 1, true);
  AddStringProperty(eStringProp_GoboAnimMode, "GoboAnimMode", "None", 1, true);
  AddFloatProperty(eFloatProp_GoboAnimFrameTime, "GoboAnimFrameTime", 1.0f, 1, true);
  AddFloatProperty(eFloatProp_GoboAnimStartTime, "GoboAnimStartTime", 0.0f, 1, true);
  AddColorProperty(eColorProp_Diffuse, "DiffuseColor", cColor(1, 1, 1, 1), 1, true);
  AddBoolProperty(eBoolProp_FlickerActive, "FlickerActive", false, 1, true);
  AddFloatProperty(eFloatProp_FlickerOnMinLength, "FlickerOnMinLength", 0.0f, 1, true);
  AddFloatProperty(eFloatProp_FlickerOnMaxLength, "FlickerOnMaxLength", 0.0f, 1, true);
  AddStringProperty(eStringProp_FlickerOnPS, "FlickerOnPS", "", 1, true);
  AddStringProperty(eStringProp_FlickerOnSound, "FlickerOnSound", "", 1, true);
  AddFloatProperty(eFloatProp_FlickerOffMinLength, "FlickerOffMinLength", 0.0f, 1, true);
  AddFloatProperty(eFloatProp_FlickerOffMaxLength, "FlickerOffMaxLength", 0.0f, 1, true);
  AddStringProperty(eStringProp_FlickerOffPS, "FlickerOffPS", "", 1, true);
  AddStringProperty(eStringProp_FlickerOffSound, "FlickerOffSound", "", 1, true);
  AddColorProperty(eColorProp_FlickerOff, "FlickerOffColor", cColor(0, 0, 0, 1), 1, true);
  AddFloatProperty(eFloatProp_FlickerOffRadius, "FlickerOffRadius", 0.0f, 1, true);
  AddBoolProperty(eBoolProp_FlickerFade, "FlickerFade", false, 1, true);
  AddFloatProperty(eFloatProp_FlickerOnFadeMinLength, "FlickerOnFadeMinLength", 0.0f, 1, true);
  AddFloatProperty(eFloatProp_FlickerOnFadeMaxLength, "FlickerOnFadeMaxLength", 0.0f, 1, true);
  AddFloatProperty(eFloatProp_FlickerOffFadeMinLength, "FlickerOffFadeMinLength", 0.0f, 1, true);
  AddFloatProperty(eFloatProp_FlickerOffFadeMaxLength, "FlickerOffFadeMaxLength", 0.0f, 1, true);
  // "No mask" is the value a light reads back when it has none, also for a new light, so an
  // object that one day gets the ID 0 can never take a new light as connected.
  AddUIntProperty(eUIntProp_ConnectedLightMaskID, "ConnectedLightMaskID", kNoMask, 2, true);
  AddBoolProperty(eBoolProp_AffectedBySSAO, "AffectedBySSAO", true, 1, true);
  AddFloatProperty(eFloatProp_Brightness, "Brightness", 1.0f, 1, true);
  AddBoolProperty(iEdScnObject::kPropCulledByDistance, "CulledByDistance", true, 1, true);
  AddBoolProperty(iEdScnObject::kPropCulledByFog, "CulledByFog", true, 1, true);
}

// The three kinds are added once: a repeated call finds the children there and returns true. The
// first kind that cannot be added ends the chain, so the later ones are not even created and Init
// fails.
bool cTypeLight::Init() {
  iEdScnObjType::Init();
  // The box, sphere and vector shape creators of the three kinds are made by the lights creator
  // mode in the same order: shape creators belong to the edit modes, which this library is below.
  if (GetChildTypeNum() > 0) return true;
  return AddChildType(new cTypeBoxLight()) && AddChildType(new cTypePointLight()) && AddChildType(new cTypeSpotLight());
}

iLightSubType::iLightSubType(const tWString& asName, const tString& asXmlElementName)
    : iEdScnObjType(asName, asXmlElementName, false, u"__parent", u"__parent") {}

// ---- The live object ----

iEdObjLight::iEdObjLight(iEdObjectData* apData) : iEdScnObject(apData) {}

// Unhooks the light from everything that points back at it, beginning with the mask, so that no
// partner keeps a pointer to a deleted light.
iEdObjLight::~iEdObjLight() {
  if (mpMask) mpMask->RemoveLight(this);
  cEdObjectContainer* pContainer = GetContainer();
  // When the whole container is being destroyed, the billboards are about to go as well, so
  // renaming their light and marking them modified is left out.
  const bool bAllGo = pContainer && pContainer->IsDestroying();
  // Works on copies, because RemoveConnectedBillboard erases from the very lists that would
  // otherwise be looped over.
  std::vector<cEdObjBillboard*> vBillboards = mvBillboards;
  vBillboards.insert(vBillboards.end(), mvBillboardsWaiting.begin(), mvBillboardsWaiting.end());
  for (cEdObjBillboard* pBillboard : vBillboards) {
    RemoveConnectedBillboard(pBillboard);
    // A billboard that stays behind is connected to no light, unless a light of its name took it.
    if (!bAllGo && pBillboard->GetConnectedLight() == nullptr) {
      pBillboard->SetConnectedLight(tWString());
      pBillboard->SetModified(true);
    }
  }
  // A system keeps its light's name.
  std::vector<cEdObjParticleSystem*> vSystems = mvParticleSystems;
  vSystems.insert(vSystems.end(), mvParticleSystemsWaiting.begin(), mvParticleSystemsWaiting.end());
  for (cEdObjParticleSystem* pSystem : vSystems) RemoveConnectedParticleSystem(pSystem);
}

// Links a billboard to this light. It enters the waiting list first, and AttachWaiting moves it on
// as soon as both engine sides exist, which may be within this same call. A billboard is in at
// most one of the two lists: one already attached is turned away at the top, and a second call for
// a waiting one adds no second entry.
void iEdObjLight::AddConnectedBillboard(cEdObjBillboard* apBillboard) {
  if (apBillboard == nullptr || apBillboard->GetEngineObject() == nullptr) return;
  if (std::find(mvBillboards.begin(), mvBillboards.end(), apBillboard) != mvBillboards.end()) return;
  if (std::find(mvBillboardsWaiting.begin(), mvBillboardsWaiting.end(), apBillboard) == mvBillboardsWaiting.end())
    mvBillboardsWaiting.push_back(apBillboard);
  // A billboard is listed by one light at a time. The former light has to let go before
  // SetListingLight below overwrites the only pointer to it.
  if (apBillboard->GetListingLight() && apBillboard->GetListingLight() != this)
    apBillboard->GetListingLight()->RemoveConnectedBillboard(apBillboard);
  apBillboard->SetListingLight(this);
  apBillboard->SetConnectedLightObject(this);
  SetModified(true);
  AttachWaiting();
}

// Can be called for a billboard the light does not list: erasing then changes nothing. The name of
// the light stored in the billboard is not cleared here; the destructor does that itself where it
// is wanted.
void iEdObjLight::RemoveConnectedBillboard(cEdObjBillboard* apBillboard) {
  if (apBillboard == nullptr) return;
  std::erase(mvBillboards, apBillboard);
  std::erase(mvBillboardsWaiting, apBillboard);
  // Cleared only while it still names this light, so that a billboard another light has taken over
  // keeps its new owner.
  if (apBillboard->GetListingLight() == this) apBillboard->SetListingLight(nullptr);
  iLight* pLight = GetEngineLight();
  cBillboard* pEngine = apBillboard->GetEngineBillboard();
  if (pLight && pEngine) pLight->RemoveBillboard(pEngine);
}

// Follows the same steps as AddConnectedBillboard, including the hand-over from a former light,
// with the particle system's own pair of lists.
void iEdObjLight::AddConnectedParticleSystem(cEdObjParticleSystem* apSystem) {
  if (apSystem == nullptr || apSystem->GetEngineObject() == nullptr) return;
  if (std::find(mvParticleSystems.begin(), mvParticleSystems.end(), apSystem) != mvParticleSystems.end()) return;
  if (std::find(mvParticleSystemsWaiting.begin(), mvParticleSystemsWaiting.end(), apSystem) ==
      mvParticleSystemsWaiting.end())
    mvParticleSystemsWaiting.push_back(apSystem);
  if (apSystem->GetListingLight() && apSystem->GetListingLight() != this)
    apSystem->GetListingLight()->RemoveConnectedParticleSystem(apSystem);
  apSystem->SetListingLight(this);
  apSystem->SetConnectedLightObject(this);
  SetModified(true);
  AttachWaiting();
}

void iEdObjLight::RemoveConnectedParticleSystem(cEdObjParticleSystem* apSystem) {
  if (apSystem == nullptr) return;
  std::erase(mvParticleSystems, apSystem);
  std::erase(mvParticleSystemsWaiting, apSystem);
  if (apSystem->GetListingLight() == this) apSystem->SetListingLight(nullptr);
  iLight* pLight = GetEngineLight();
  cParticleSystem* pEngine = apSystem->GetEngineParticleSystem();
  if (pLight && pEngine) pLight->RemoveParticleSystem(pEngine);
}

// Moves every waiting object whose engine side exists over to the attached list. It runs after
// each new connection and on each UpdateEntity that the base class lets through, so an object that
// is late is simply tried again. Without an engine light nothing moves.
void iEdObjLight::AttachWaiting() {
  iLight* pLight = GetEngineLight();
  if (pLight == nullptr) return;
  for (auto it = mvBillboardsWaiting.begin(); it != mvBillboardsWaiting.end();) {
    cEdObjBillboard* pBillboard = *it;
    cBillboard* pEngine = pBillboard->GetEngineBillboard();
    // Not ready yet: the entry stays in place and the loop goes on, so one late billboard does not
    // hold up those behind it.
    if (pEngine == nullptr) {
      ++it;
      continue;
    }
    pLight->AttachBillboard(pEngine, pBillboard->GetColor(), pBillboard->GetBrightness());
    mvBillboards.push_back(pBillboard);
    // The erase makes the old iterator invalid and returns the next entry, which is why the loop
    // header has no increment.
    it = mvBillboardsWaiting.erase(it);
  }
  for (auto it = mvParticleSystemsWaiting.begin(); it != mvParticleSystemsWaiting.end();) {
    cEdObjParticleSystem* pSystem = *it;
    cParticleSystem* pEngine = pSystem->GetEngineParticleSystem();
    if (pEngine == nullptr) {
      ++it;
      continue;
    }
    // The engine light keeps its attached systems by ID. One that is there already is not attached
    // a second time, but still leaves the waiting list, or the light would never count as
    // finished.
    const std::vector<tID>& vAttached = pLight->GetAttachedParticleSystems();
    if (std::find(vAttached.begin(), vAttached.end(), pEngine->GetID()) == vAttached.end())
      pLight->AttachParticleSystem(pEngine);
    mvParticleSystems.push_back(pSystem);
    it = mvParticleSystemsWaiting.erase(it);
  }
}

// Stores IDs and not pointers, so the data stays usable after the billboards it was taken from are
// gone.
void iEdObjLightData::CopyFromObject(iEdObject* apObject) {
  iEdScnObjData::CopyFromObject(apObject);
  // The data may be filled more than once; without the clear, IDs from an earlier copy would be
  // connected too.
  mvBillboardIDs.clear();
  if (auto* pLight = dynamic_cast<iEdObjLight*>(apObject))
    for (cEdObjBillboard* pBillboard : pLight->GetConnectedBillboards()) mvBillboardIDs.push_back(pBillboard->GetID());
}

// Connections are made in pass 2 only, since the billboards have to be found in the container by
// ID. An ID that leads to no billboard becomes null in the cast, and AddConnectedBillboard ignores
// null.
void iEdObjLightData::CopyToObject(iEdObject* apObject, int alPass) {
  iEdScnObjData::CopyToObject(apObject, alPass);
  auto* pLight = dynamic_cast<iEdObjLight*>(apObject);
  cEdObjectContainer* pContainer = pLight ? pLight->GetContainer() : nullptr;
  if (alPass != 2 || pContainer == nullptr) return;
  for (uint32_t lID : mvBillboardIDs)
    pLight->AddConnectedBillboard(dynamic_cast<cEdObjBillboard*>(pContainer->GetObjectByID(lID)));
}

// Null while there is no engine object or it has no light yet, so every caller checks before it
// writes through.
iLight* iEdObjLight::GetEngineLight() const {
  auto* pIcon = dynamic_cast<iIconObjectLight*>(GetEngineObject());
  return pIcon ? pIcon->GetLight() : nullptr;
}

// Sets the lower end of a range and pushes the upper end along if needed, so that the minimum
// never passes the maximum. From 1 to 3, a new minimum of 5 gives 5 to 5. The value set last wins,
// whatever order the two arrive in: from 0 to 0, a minimum of 2 gives 2 to 2, and a maximum of 4
// then gives 2 to 4.
void iEdObjLight::SetMin(float& afMin, float& afMax, float afX) {
  afMin = afX;
  if (afX > afMax) afMax = afX;
  mbFlickerChanged = true;
}

// The mirror of SetMin: from 5 to 5, a new maximum of 2 pulls the minimum down and gives 2 to 2.
void iEdObjLight::SetMax(float& afMin, float& afMax, float afX) {
  afMax = afX;
  if (afX < afMin) afMin = afX;
  mbFlickerChanged = true;
}

bool iEdObjLight::SetPropertyFloat(int alId, float afValue) {
  switch (alId) {
    case cTypeLight::eFloatProp_Radius: SetRadius(afValue); return true;
    case cTypeLight::eFloatProp_FalloffPow: SetFalloffPow(afValue); return true;
    case cTypeLight::eFloatProp_GoboAnimFrameTime:
      // The flag is raised only for a real change, because it makes UpdateEntity load the gobo
      // texture again.
      if (mfGoboFrameTime != afValue) {
        mfGoboFrameTime = afValue;
        mbGoboChanged = true;
      }
      return true;
    case cTypeLight::eFloatProp_GoboAnimStartTime:
      if (mfGoboStartTime != afValue) {
        mfGoboStartTime = afValue;
        mbGoboChanged = true;
      }
      return true;
    case cTypeLight::eFloatProp_FlickerOnMinLength: SetFlickerOnMinLength(afValue); return true;
    case cTypeLight::eFloatProp_FlickerOnMaxLength: SetFlickerOnMaxLength(afValue); return true;
    case cTypeLight::eFloatProp_FlickerOffMinLength: SetFlickerOffMinLength(afValue); return true;
    case cTypeLight::eFloatProp_FlickerOffMaxLength: SetFlickerOffMaxLength(afValue); return true;
    case cTypeLight::eFloatProp_FlickerOffRadius:
      // Stored only; the engine takes all flicker values together when ApplyFlicker runs.
      mfFlickerOffRadius = afValue;
      mbFlickerChanged = true;
      return true;
    case cTypeLight::eFloatProp_FlickerOnFadeMinLength: SetFlickerOnFadeMinLength(afValue); return true;
    case cTypeLight::eFloatProp_FlickerOnFadeMaxLength: SetFlickerOnFadeMaxLength(afValue); return true;
    case cTypeLight::eFloatProp_FlickerOffFadeMinLength: SetFlickerOffFadeMinLength(afValue); return true;
    case cTypeLight::eFloatProp_FlickerOffFadeMaxLength: SetFlickerOffFadeMaxLength(afValue); return true;
    case cTypeLight::eFloatProp_Brightness: SetBrightness(afValue); return true;
    default: return false;
  }
}

bool iEdObjLight::GetPropertyFloat(int alId, float& afValue) {
  switch (alId) {
    case cTypeLight::eFloatProp_Radius: afValue = mfRadius; return true;
    case cTypeLight::eFloatProp_FalloffPow: afValue = mfFalloffPow; return true;
    case cTypeLight::eFloatProp_GoboAnimFrameTime: afValue = mfGoboFrameTime; return true;
    case cTypeLight::eFloatProp_GoboAnimStartTime: afValue = mfGoboStartTime; return true;
    case cTypeLight::eFloatProp_FlickerOnMinLength: afValue = mfFlickerOnMin; return true;
    case cTypeLight::eFloatProp_FlickerOnMaxLength: afValue = mfFlickerOnMax; return true;
    case cTypeLight::eFloatProp_FlickerOffMinLength: afValue = mfFlickerOffMin; return true;
    case cTypeLight::eFloatProp_FlickerOffMaxLength: afValue = mfFlickerOffMax; return true;
    case cTypeLight::eFloatProp_FlickerOffRadius: afValue = mfFlickerOffRadius; return true;
    case cTypeLight::eFloatProp_FlickerOnFadeMinLength: afValue = mfOnFadeMin; return true;
    case cTypeLight::eFloatProp_FlickerOnFadeMaxLength: afValue = mfOnFadeMax; return true;
    case cTypeLight::eFloatProp_FlickerOffFadeMinLength: afValue = mfOffFadeMin; return true;
    case cTypeLight::eFloatProp_FlickerOffFadeMaxLength: afValue = mfOffFadeMax; return true;
    case cTypeLight::eFloatProp_Brightness: afValue = mfBrightness; return true;
    default: return false;
  }
}

bool iEdObjLight::SetPropertyBool(int alId, bool abValue) {
  switch (alId) {
    case cTypeLight::eBoolProp_FlickerActive:
      mbFlickerActive = abValue;
      mbFlickerChanged = true;
      return true;
    case cTypeLight::eBoolProp_FlickerFade:
      mbFlickerFade = abValue;
      mbFlickerChanged = true;
      return true;
    case cTypeLight::eBoolProp_CastShadows:
      mbCastShadows = abValue;
      if (iLight* pLight = GetEngineLight()) pLight->SetCastShadows(abValue);
      return true;
    // Not sent from here: iIconObjectLight::UpdateEnabledState reads this and the dynamic switch
    // together and passes them on as one number.
    case cTypeLight::eBoolProp_ShadowsAffectStatic: mbShadowsAffectStatic = abValue; return true;
    case cTypeLight::eBoolProp_ShadowsAffectDynamic: mbShadowsAffectDynamic = abValue; return true;
    case cTypeLight::eBoolProp_AffectedBySSAO: mbAffectedBySSAO = abValue; return true;
    default: return iEdScnObject::SetPropertyBool(alId, abValue);
  }
}

bool iEdObjLight::GetPropertyBool(int alId, bool& abValue) {
  switch (alId) {
    case cTypeLight::eBoolProp_FlickerActive: abValue = mbFlickerActive; return true;
    case cTypeLight::eBoolProp_FlickerFade: abValue = mbFlickerFade; return true;
    case cTypeLight::eBoolProp_CastShadows: abValue = mbCastShadows; return true;
    case cTypeLight::eBoolProp_ShadowsAffectStatic: abValue = mbShadowsAffectStatic; return true;
    case cTypeLight::eBoolProp_ShadowsAffectDynamic: abValue = mbShadowsAffectDynamic; return true;
    case cTypeLight::eBoolProp_AffectedBySSAO: abValue = mbAffectedBySSAO; return true;
    default: return iEdScnObject::GetPropertyBool(alId, abValue);
  }
}

// The diffuse colour goes to the engine light at once, while the flicker-off colour waits for
// ApplyFlicker with the other flicker values.
bool iEdObjLight::SetPropertyColor(int alId, const cColor& aValue) {
  if (alId == cTypeLight::eColorProp_Diffuse) {
    SetDiffuseColor(aValue);
    return true;
  }
  if (alId == cTypeLight::eColorProp_FlickerOff) {
    mFlickerOffColor = aValue;
    mbFlickerChanged = true;
    return true;
  }
  return false;
}

bool iEdObjLight::GetPropertyColor(int alId, cColor& aValue) {
  if (alId == cTypeLight::eColorProp_Diffuse) aValue = mDiffuseColor;
  else if (alId == cTypeLight::eColorProp_FlickerOff) aValue = mFlickerOffColor;
  else return false;
  return true;
}

bool iEdObjLight::SetPropertyString(int alId, const tString& asValue) {
  // Shared by the four flicker texts. It returns true so that a case can store, flag and report
  // success in one statement.
  auto setFlickerText = [this](tString& asTarget, const tString& asText) {
    asTarget = asText;
    mbFlickerChanged = true;
    return true;
  };
  switch (alId) {
    case cTypeLight::eStringProp_Gobo: SetGobo(asValue); return true;
    case cTypeLight::eStringProp_GoboType:
      // Goes to the engine at once and leaves mbGoboChanged alone: the type is a light mode and
      // needs no new texture.
      mlGoboType = GoboTypeFromString(asValue);
      if (iLight* pLight = GetEngineLight()) pLight->SetLightMode(mlGoboType);
      return true;
    case cTypeLight::eStringProp_GoboAnimMode: SetGoboAnimMode(asValue); return true;
    case cTypeLight::eStringProp_FlickerOnSound: return setFlickerText(msFlickerOnSound, asValue);
    case cTypeLight::eStringProp_FlickerOffSound: return setFlickerText(msFlickerOffSound, asValue);
    case cTypeLight::eStringProp_FlickerOnPS: return setFlickerText(msFlickerOnPS, asValue);
    case cTypeLight::eStringProp_FlickerOffPS: return setFlickerText(msFlickerOffPS, asValue);
    case cTypeLight::eStringProp_ShadowResolution: msShadowResolution = asValue; return true;
    default: return iEdScnObject::SetPropertyString(alId, asValue);
  }
}

bool iEdObjLight::GetPropertyString(int alId, tString& asValue) {
  switch (alId) {
    case cTypeLight::eStringProp_Gobo: asValue = msGobo; return true;
    case cTypeLight::eStringProp_GoboType: asValue = GetGoboType(); return true;
    case cTypeLight::eStringProp_GoboAnimMode: asValue = msGoboAnimMode; return true;
    case cTypeLight::eStringProp_FlickerOnSound: asValue = msFlickerOnSound; return true;
    case cTypeLight::eStringProp_FlickerOffSound: asValue = msFlickerOffSound; return true;
    case cTypeLight::eStringProp_FlickerOnPS: asValue = msFlickerOnPS; return true;
    case cTypeLight::eStringProp_FlickerOffPS: asValue = msFlickerOffPS; return true;
    case cTypeLight::eStringProp_ShadowResolution: asValue = msShadowResolution; return true;
    default: return iEdScnObject::GetPropertyString(alId, asValue);
  }
}

// True means that the id was known; a mask that SetConnectedLightMaskID turns down still gives
// true, and the old ID then reads back.
bool iEdObjLight::SetPropertyUInt(int alId, uint32_t alValue) {
  if (alId != cTypeLight::eUIntProp_ConnectedLightMaskID) return false;
  SetConnectedLightMaskID(alValue);
  return true;
}

bool iEdObjLight::GetPropertyUInt(int alId, uint32_t& alValue) {
  if (alId != cTypeLight::eUIntProp_ConnectedLightMaskID) return false;
  alValue = mlConnectedMaskID;
  return true;
}

// There are three outcomes. kNoMask disconnects the light; an ID that belongs to some other kind
// of object is refused with a warning and changes nothing; any other ID is taken, whether or not a
// mask object is found for it.
void iEdObjLight::SetConnectedLightMaskID(uint32_t alID) {
  if (alID != cTypeLight::kNoMask) {
    cEdObjectContainer* pContainer = GetContainer();
    iEdObject* pFound = pContainer ? pContainer->GetObjectByID(alID) : nullptr;
    iEdObjectType* pMaskType = GetType() && GetType()->GetWorld() ? GetType()->GetWorld()->GetTypeByName(u"LightMask")
                                                                   : nullptr;
    // A mask not loaded as an object of its own (a kind this editor keeps as read) keeps its ID.
    if (pFound && (pMaskType == nullptr || !pFound->GetType()->IsA(pMaskType))) {
      Warning("Object %u is no light mask; light %s keeps its mask\n", alID, cString::To8Char(GetName()).c_str());
      return;
    }
    SetConnectedLightMask(dynamic_cast<iEdObjLightMask*>(pFound), true);
  } else {
    SetConnectedLightMask(nullptr, true);
  }
  // Has to come last. For an ID without an object, SetConnectedLightMask(nullptr) has just written
  // kNoMask into this member, and this line puts the asked ID back. With 42 not found, the light
  // has no mask to use but still reads back 42.
  mlConnectedMaskID = alID;
}

// Switches the mask on both sides: the old one drops the light, the new one lists it, and the
// engine light gets the new engine mask or null. Passing false for abNotifyOld leaves the old
// mask's list as it is, so its caller has to see to that. The ID member is kept in step with the
// pointer.
void iEdObjLight::SetConnectedLightMask(iEdObjLightMask* apMask, bool abNotifyOld) {
  if (mpMask && mpMask != apMask && abNotifyOld) mpMask->RemoveLight(this);
  mpMask = apMask;
  if (mpMask) {
    mpMask->AddLight(this);
    mlConnectedMaskID = mpMask->GetID();
  } else {
    mlConnectedMaskID = cTypeLight::kNoMask;
  }
  if (iLight* pLight = GetEngineLight()) pLight->SetMask(mpMask ? mpMask->GetEngineMask() : nullptr);
}

// Only notes the name; the texture is loaded in UpdateEntity. Setting the same name again returns
// early and so causes no second load.
void iEdObjLight::SetGobo(const tString& asFile) {
  if (asFile == msGobo) return;
  msGobo = asFile;
  mbGoboChanged = true;
}

// Writes to the engine even when the value is unchanged. ApplyFlicker relies on this when it sends
// the stored radius again, so an early return like the one in SetBrightness would break it.
void iEdObjLight::SetRadius(float afX) {
  mfRadius = afX;
  if (iLight* pLight = GetEngineLight()) pLight->SetRadius(afX);
}

void iEdObjLight::SetDiffuseColor(const cColor& aColor) {
  mDiffuseColor = aColor;
  if (iLight* pLight = GetEngineLight()) pLight->SetDiffuseColor(aColor);
}

void iEdObjLight::SetFalloffPow(float afX) {
  if (afX == mfFalloffPow) return;
  mfFalloffPow = afX;
  if (iLight* pLight = GetEngineLight()) pLight->SetFalloffPow(afX);
}

void iEdObjLight::SetBrightness(float afX) {
  if (afX == mfBrightness) return;
  mfBrightness = afX;
  if (iLight* pLight = GetEngineLight()) pLight->SetBrightness(afX);
}

// The text is kept and compared exactly as given, so "Loop" after "loop" counts as a change
// although both mean the same mode. The mode also goes into loading the texture, which is why a
// change asks for a reload.
void iEdObjLight::SetGoboAnimMode(const tString& asMode) {
  if (asMode == msGoboAnimMode) return;
  msGoboAnimMode = asMode;
  mbGoboChanged = true;
}

// The engine light's own mode is preferred; the stored number answers only while there is no
// engine light.
tString iEdObjLight::GetGoboType() const {
  iLight* pLight = GetEngineLight();
  return GoboTypeToString(pLight ? pLight->GetLightMode() : mlGoboType);
}

// Sends the whole flicker setup in one go, as SetFlicker takes all values together. The flag
// gathers edits: ten changed flicker properties cost one call, and a call with nothing changed
// returns at once.
void iEdObjLight::ApplyFlicker() {
  if (!mbFlickerChanged) return;
  mbFlickerChanged = false;
  iLight* pLight = GetEngineLight();
  if (pLight == nullptr) return;
  // The engine takes the light's colour and radius at this call as its on state.
  SetRadius(mfRadius);
  pLight->SetDiffuseColor(mDiffuseColor);
  pLight->SetFlickerActive(mbFlickerActive);
  pLight->SetFlicker(mFlickerOffColor, mfFlickerOffRadius, mfFlickerOnMin, mfFlickerOnMax, msFlickerOnSound,
                     msFlickerOnPS, mfFlickerOffMin, mfFlickerOffMax, msFlickerOffSound, msFlickerOffPS, mbFlickerFade,
                     mfOnFadeMin, mfOnFadeMax, mfOffFadeMin, mfOffFadeMax);
}

// Once the base class has done its part, attaches what was waiting and brings the gobo up to date.
// The result is false while the base class declines or while a connected object still waits.
bool iEdObjLight::UpdateEntity(bool abForce) {
  if (!iEdScnObject::UpdateEntity(abForce)) return false;
  AttachWaiting();
  iLight* pLight = GetEngineLight();
  // Without an engine light the flag stays up, so the gobo is applied on the first update that has
  // one. Name, mode and both times are sent together, since any of them may have raised the flag.
  if (mbGoboChanged && pLight) {
    iTexture* pTexture = msGobo.empty() ? nullptr : LoadGoboTexture(msGobo, msGoboAnimMode);
    // A gobo that does not load keeps its name, so the map still names it when saved; the
    // light shines without one meanwhile.
    if (pTexture == nullptr && !msGobo.empty() && GetType() && GetType()->GetXmlElementName() != "BoxLight") {
      Error("Gobo %s of light %s could not be loaded\n", msGobo.c_str(), cString::To8Char(GetName()).c_str());
    }
    pLight->SetGoboTexture(pTexture);
    pLight->SetGoboAnimMode(static_cast<eTextureAnimMode>(GoboAnimModeFromString(msGoboAnimMode)));
    pLight->SetGoboAnimFrameTime(mfGoboFrameTime);
    pLight->SetGoboAnimStartTime(mfGoboStartTime);
    mbGoboChanged = false;
  }
  // A connected object without its engine object yet keeps the light modified until it has one.
  return !HasWaitingAttachments();
}

void iEdObjLight::DrawObjectHelpers(const cEdViewportDrawData* apData) {
  iEdScnObject::DrawObjectHelpers(apData);
  iEdScnObjType* pType = GetScnType();
  // A light without a type counts as enabled, so only a type that is switched off hides the
  // helpers.
  if (apData == nullptr || !IsSelected() || (pType && !pType->IsEnabled())) return;
  if (cRendererCallbackFunctions* pFunctions = apData->mpFunctions) {
    pFunctions->SetDepthTest(true);
    pFunctions->SetDepthWrite(false);
    // The helpers of each kind start with the model matrix reset and set their own if they need
    // one.
    pFunctions->SetMatrix(nullptr);
  }
  // Reached even when there are no renderer functions, so DrawLightHelpers must check
  // apData->mpFunctions before it uses them.
  DrawLightHelpers(apData);
}

// ---- The engine object ----

iIconObjectLight::iIconObjectLight(iEdObjLight* apParent, const tString& asKindText)
    : iIconObject(apParent, "Light" + asKindText) {}

iIconObjectLight::~iIconObjectLight() {
  // The wrapper owns the light and hands it back to the world that made it. The way there leads
  // through the parent, which therefore has to be alive still.
  if (mpLight == nullptr) return;
  if (cWorld* pWorld = GetEngineWorld()) pWorld->DestroyLight(mpLight);
}

iRenderable* iIconObjectLight::GetRenderable() const { return mpLight; }

cWorld* iIconObjectLight::GetEngineWorld() const {
  iEdScnObject* pObject = GetParent();
  iEdScnWorld* pWorld = pObject ? pObject->GetScnWorld() : nullptr;
  return pWorld ? pWorld->GetEngineWorld() : nullptr;
}

// Does nothing before the engine light exists, so a matrix given earlier is not remembered here.
void iIconObjectLight::SetWorldMatrix(const cMatrixf& amtxX) {
  if (mpLight) mpLight->SetMatrix(amtxX);
}

// The point where held-back flicker changes reach the engine. The unchecked cast of the parent
// holds because the constructor accepts only an iEdObjLight.
void iIconObjectLight::UpdateEnabledState() {
  iIconObject::UpdateEnabledState();
  auto* pObject = static_cast<iEdObjLight*>(GetParent());
  pObject->ApplyFlicker();
  if (mpLight) {
    // Packs the two switches into one number: 1 for static, 2 for dynamic, 3 for both and 0 for
    // neither.
    mpLight->SetShadowCastersAffected((pObject->GetShadowsAffectStatic() ? 1 : 0) +
                                      (pObject->GetShadowsAffectDynamic() ? 2 : 0));
  }
}

// The base class handles the icon and this adds the light itself, which shines only while its type
// is both visible and enabled. A light without a type is treated as if both were true.
void iIconObjectLight::UpdateVisibility() {
  iIconObject::UpdateVisibility();
  if (mpLight == nullptr) return;
  iEdScnObject* pObject = GetParent();
  iEdScnObjType* pType = pObject->GetScnType();
  // A light a clip plane hides goes dark with its icon.
  mpLight->SetVisible((pType == nullptr || (pType->IsVisible() && pType->IsEnabled())) && !pObject->IsClipped());
}

}  // namespace vyke
