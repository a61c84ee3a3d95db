/*
 * Carries out undoable changes to irradiance sets: their properties, their box light members and
 * the sets themselves. Actions on a set's properties and members hold IDs rather than pointers and
 * look the objects up on each run, so they still reach a set that was removed and then restored
 * under its old ID. What undo needs is captured before the change, by Create or a constructor.
 * Modifications end in Changed, which tells the map and the editor, while build steps open a build
 * status window.
 */
#include "editor/map/EdIrradianceSetActions.h"

#include <cmath>

#include "editor/framework/EdWindowHandler.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdWindowIrradianceSetsBuildStatus.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdIrradianceSet.h"
#include "editor/world/EdObjLightBox.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdTransaction.h"

namespace vyke {

namespace {

cVykeMap* MapOf(cEdIrradianceSet* apSet) { return apSet ? apSet->GetMap() : nullptr; }

// The map is told before the editor's modules, so a module reacting to the broadcast finds the map
// already notified.
void Changed(cVykeMap* apMap) {
  if (apMap == nullptr) return;
  apMap->OnIrradianceSetChanged();
  if (iEditor* pEditor = apMap->GetEditor()) pEditor->BroadcastModuleMsg(eEdModuleMsg_WorldParamsChange);
}

// NaN on either side counts as a difference, even NaN against NaN, while 0 and -0 count as equal.
// Being a non-template, this overload wins for floats over the template below.
bool Differs(float afA, float afB) { return std::isunordered(afA, afB) || afA != afB; }
template <class T>
bool Differs(const T& aA, const T& aB) {
  return aA != aB;
}

}  // namespace

// ---- Set-addressed actions ----

iEdActionIrradianceSetModifier::iEdActionIrradianceSetModifier(const tWString& asLabel, cEdIrradianceSet* apSet)
    : iEdMapAction(asLabel, MapOf(apSet)), mlSetID(apSet ? apSet->GetID() : -1) {}

cEdIrradianceSet* iEdActionIrradianceSetModifier::GetSet() const {
  return mpMap ? mpMap->GetIrradianceSetByID(mlSetID) : nullptr;
}

// Searches the main object container only; the cast also turns an ID that belongs to another kind
// of object into null.
cEdObjBoxLight* iEdActionIrradianceSetModifier::FindLight(uint32_t alID) const {
  cEdObjectContainer* pMain = mpMap ? mpMap->GetMainObjectContainer() : nullptr;
  return pMain ? dynamic_cast<cEdObjBoxLight*>(pMain->GetObjectByID(alID)) : nullptr;
}

// mlIndex is counted separately for each value type: 0 is the light boost here, but the bounce
// number for int and fog for bool. Read and Apply must keep the same mapping, or an old value
// would return to another property. An unknown index gives false.
template <>
bool cEdActionSetIrradianceSetProperty<float>::Read(cEdIrradianceSet* apSet, float& aValue) const {
  if (mlIndex == 0) aValue = apSet->GetLightBoost();
  else if (mlIndex == 1) aValue = apSet->GetMaxDistance();
  else return false;
  return true;
}

template <>
bool cEdActionSetIrradianceSetProperty<int>::Read(cEdIrradianceSet* apSet, int& aValue) const {
  if (mlIndex == 0) aValue = apSet->GetBounceNum();
  else if (mlIndex == 1) aValue = apSet->GetQuality();
  else if (mlIndex == 2) aValue = apSet->GetPriority();
  else return false;
  return true;
}

template <>
bool cEdActionSetIrradianceSetProperty<bool>::Read(cEdIrradianceSet* apSet, bool& aValue) const {
  if (mlIndex == 0) aValue = apSet->GetUseFog();
  else if (mlIndex == 1) aValue = apSet->GetUseDepthOfField();
  else if (mlIndex == 2) aValue = apSet->GetUseSkybox();
  else return false;
  return true;
}

template <>
bool cEdActionSetIrradianceSetProperty<tString>::Read(cEdIrradianceSet* apSet, tString& aValue) const {
  if (mlIndex != 0 && mlIndex != 1) return false;
  aValue = apSet->GetPropertyText(mlIndex);
  return true;
}

template <>
void cEdActionSetIrradianceSetProperty<float>::Apply(const float& aValue) {
  cEdIrradianceSet* pSet = GetSet();
  if (pSet == nullptr) return;
  if (mlIndex == 0) pSet->SetLightBoost(aValue);
  else if (mlIndex == 1) pSet->SetMaxDistance(aValue);
  Changed(mpMap);
}

template <>
void cEdActionSetIrradianceSetProperty<int>::Apply(const int& aValue) {
  cEdIrradianceSet* pSet = GetSet();
  if (pSet == nullptr) return;
  if (mlIndex == 0) pSet->SetBounceNum(aValue);
  else if (mlIndex == 1) pSet->SetQuality(aValue);
  else if (mlIndex == 2) pSet->SetPriority(aValue);
  Changed(mpMap);
}

template <>
void cEdActionSetIrradianceSetProperty<bool>::Apply(const bool& aValue) {
  cEdIrradianceSet* pSet = GetSet();
  if (pSet == nullptr) return;
  if (mlIndex == 0) pSet->SetUseFog(aValue);
  else if (mlIndex == 1) pSet->SetUseDepthOfField(aValue);
  else if (mlIndex == 2) pSet->SetUseSkybox(aValue);
  Changed(mpMap);
}

template <>
void cEdActionSetIrradianceSetProperty<tString>::Apply(const tString& aValue) {
  cEdIrradianceSet* pSet = GetSet();
  if (pSet == nullptr) return;
  // Index 1 reaches the same quality as int index 1, but converts it from text first.
  if (mlIndex == 0) pSet->SetName(aValue);
  else if (mlIndex == 1) pSet->SetQuality(cEdIrradianceSet::QualityFromText(aValue));
  Changed(mpMap);
}

template <class T>
bool cEdActionSetIrradianceSetProperty<T>::Create() {
  // False means there is nothing to do: the set is missing, the index unknown or the value
  // unchanged. A boost of 1.5 over 1.5 is refused, 2 over 1.5 accepted.
  cEdIrradianceSet* pSet = GetSet();
  if (pSet == nullptr || !Read(pSet, mOld)) return false;
  return Differs(mOld, mNew);
}

// The Read and Apply specialisations must stay above these lines, since specialising a member
// after its class is instantiated is ill-formed. Create is defined in this .cpp, so a further
// value type needs its own line here.
template class cEdActionSetIrradianceSetProperty<float>;
template class cEdActionSetIrradianceSetProperty<int>;
template class cEdActionSetIrradianceSetProperty<bool>;
template class cEdActionSetIrradianceSetProperty<tString>;

// ---- Members ----

cEdActionIrradianceSetAddLight::cEdActionIrradianceSetAddLight(cEdIrradianceSet* apSet, cEdObjBoxLight* apLight)
    : iEdActionIrradianceSetModifier(u"Add light to irradiance set", apSet),
      mlLightID(apLight ? apLight->GetID() : iEdObject::kNoID) {
  if (apLight == nullptr) return;
  // Taken at construction, before this action makes the light join, so a redo can't overwrite them
  // with values that membership has changed.
  apLight->GetPropertyBool(cTypeBoxLight::kPropUseSphericalHarmonics, mbUsedSH);
  apLight->GetPropertyInt(cTypeBoxLight::kPropBlendFunc, mlBlendFunc);
}

void cEdActionIrradianceSetAddLight::DoModify() {
  cEdIrradianceSet* pSet = GetSet();
  cEdObjBoxLight* pLight = FindLight(mlLightID);
  if (pSet == nullptr || pLight == nullptr) return;
  pSet->AddLight(pLight);
  Changed(mpMap);
}

void cEdActionIrradianceSetAddLight::UndoModify() {
  cEdIrradianceSet* pSet = GetSet();
  cEdObjBoxLight* pLight = FindLight(mlLightID);
  if (pSet == nullptr || pLight == nullptr) return;
  // The light leaves first and gets its old settings back afterwards, so whatever leaving does to
  // them is overruled.
  pSet->RemoveLight(pLight);
  pLight->SetUseSphericalHarmonics(mbUsedSH);
  pLight->SetBlendFunc(mlBlendFunc);
  Changed(mpMap);
}

cEdActionIrradianceSetRemoveLight::cEdActionIrradianceSetRemoveLight(cEdIrradianceSet* apSet,
                                                                     cEdObjBoxLight* apLight)
    : iEdActionIrradianceSetModifier(u"Remove light from irradiance set", apSet),
      mlLightID(apLight ? apLight->GetID() : iEdObject::kNoID) {}

void cEdActionIrradianceSetRemoveLight::DoModify() {
  cEdIrradianceSet* pSet = GetSet();
  cEdObjBoxLight* pLight = FindLight(mlLightID);
  if (pSet == nullptr || pLight == nullptr) return;
  pSet->RemoveLight(pLight);
  Changed(mpMap);
}

void cEdActionIrradianceSetRemoveLight::UndoModify() {
  cEdIrradianceSet* pSet = GetSet();
  cEdObjBoxLight* pLight = FindLight(mlLightID);
  if (pSet == nullptr || pLight == nullptr) return;
  pSet->AddLight(pLight);
  Changed(mpMap);
}

// ---- Whole sets ----

void cEdActionAddIrradianceSet::DoModify() {
  // The first run creates the set and keeps its ID; a redo restores it under that ID, so later
  // actions that stored the ID find their set again. With ID 7, do creates 7, undo removes it and
  // redo brings 7 back. If creation fails, mlID stays negative and the next run tries again.
  cEdIrradianceSet* pSet = mlID < 0 ? mpMap->AddIrradianceSet(msName) : mpMap->RestoreIrradianceSet(msName, mlID);
  if (pSet && mlID < 0) mlID = pSet->GetID();
  Changed(mpMap);
}

void cEdActionAddIrradianceSet::UndoModify() {
  // Removal goes by name, so msName must follow when the set is renamed after its creation.
  mpMap->RemoveIrradianceSet(msName);
  Changed(mpMap);
}

cEdActionRemoveIrradianceSet::cEdActionRemoveIrradianceSet(cVykeMap* apMap, cEdIrradianceSet* apSet)
    : iEdMapAction(u"Remove irradiance set", apMap),
      msName(apSet ? apSet->GetName() : tString()),
      mlID(apSet ? apSet->GetID() : -1),
      mfLightBoost(apSet ? apSet->GetLightBoost() : 1),
      mfMaxDistance(apSet ? apSet->GetMaxDistance() : 200),
      mlBounceNum(apSet ? apSet->GetBounceNum() : 3),
      mlQuality(apSet ? apSet->GetQuality() : 1),
      mbUseFog(apSet ? apSet->GetUseFog() : true),
      mbUseDepthOfField(apSet ? apSet->GetUseDepthOfField() : true),
      mbUseSkybox(apSet ? apSet->GetUseSkybox() : true) {
  if (apSet == nullptr) return;
  // Members are noted while the set still has them, since DoModify takes the set away and undo has
  // to join them again.
  for (cEdObjBoxLight* pLight : apSet->GetLights()) mvLightIDs.push_back(pLight->GetID());
}

void cEdActionRemoveIrradianceSet::DoModify() {
  mpMap->RemoveIrradianceSet(msName);
  Changed(mpMap);
}

void cEdActionRemoveIrradianceSet::UndoModify() {
  cEdIrradianceSet* pSet = mpMap->RestoreIrradianceSet(msName, mlID);
  if (pSet == nullptr) return;
  pSet->SetLightBoost(mfLightBoost);
  pSet->SetMaxDistance(mfMaxDistance);
  pSet->SetBounceNum(mlBounceNum);
  pSet->SetQuality(mlQuality);
  pSet->SetUseFog(mbUseFog);
  pSet->SetUseDepthOfField(mbUseDepthOfField);
  pSet->SetUseSkybox(mbUseSkybox);
  cEdObjectContainer* pMain = mpMap->GetMainObjectContainer();
  for (uint32_t lID : mvLightIDs) {
    if (auto* pLight = pMain ? dynamic_cast<cEdObjBoxLight*>(pMain->GetObjectByID(lID)) : nullptr) pSet->AddLight(pLight);
  }
  Changed(mpMap);
}

// Null only for a null set; an empty list gives an empty transaction. A light leaves the default
// set, index 0, only if it is a member now and that set isn't the target. Joining comes before
// leaving, so such a light is never without a set. Two lights, the first in the default set, make
// three actions: add, remove, add.
cEdTransaction* CreateAddLightsAction(cEdIrradianceSet* apSet, const std::vector<cEdObjBoxLight*>& avLights) {
  if (apSet == nullptr) return nullptr;
  cVykeMap* pMap = apSet->GetMap();
  cEdIrradianceSet* pDefault = pMap ? pMap->GetIrradianceSet(0) : nullptr;
  auto* pTransaction = new cEdTransaction(u"Add lights to IrrSet");
  for (cEdObjBoxLight* pLight : avLights) {
    if (pLight == nullptr) continue;
    pTransaction->AddAction(new cEdActionIrradianceSetAddLight(apSet, pLight));
    if (pDefault && pDefault != apSet && pDefault->HasLight(pLight)) {
      pTransaction->AddAction(new cEdActionIrradianceSetRemoveLight(pDefault, pLight));
    }
  }
  return pTransaction;
}

cEdActionBuildIrradianceSet::cEdActionBuildIrradianceSet(cVykeMap* apMap, const cEdIrradianceSet* apSet,
                                                         bool abBuildOnUndo)
    : iEdAction(u"Build Irradiance set"),
      mpMap(apMap),
      mlSetID(apSet ? apSet->GetID() : -1),
      mbBuildOnUndo(abBuildOnUndo) {}

// The set is looked up by ID at build time, so the step also works on a set that was removed and
// restored. Without a window handler nothing is built.
void cEdActionBuildIrradianceSet::Build() {
  iEditor* pEditor = mpMap ? mpMap->GetEditor() : nullptr;
  cEdWindowHandler* pHandler = pEditor ? pEditor->GetWindowHandler() : nullptr;
  if (pHandler == nullptr) return;
  auto* pWindow = new cEdWindowIrradianceSetsBuildStatus(pEditor);
  pWindow->AddSet(mpMap->GetIrradianceSetByID(mlSetID));
  pHandler->AddPopUp(pWindow, true, true);
}

}  // namespace vyke
