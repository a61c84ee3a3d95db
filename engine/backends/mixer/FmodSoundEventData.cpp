/*
 * Describes one event through the library's info-only event, which is fetched anew by system id
 * for each read or write. SetUp copies what should outlast such a lookup: the id, the category
 * path, the parameter list and the key-off index. It runs at construction and again after a
 * successful Reload, so it has to replace the earlier results. The property getters go through
 * IntProperty or FloatProperty and fall back to a default when the lookup fails.
 */
#include "engine/backends/mixer/FmodSoundEventData.h"

#include "engine/backends/mixer/FmodEventLibrary.h"
#include "engine/sound/SoundEventProject.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cFmodSoundEventData::cFmodSoundEventData(const tString& asName, iSoundEventProject* apProject, fmod::Event* apInfo,
                                         fmod::EventSystem* apEventSystem)
    : iSoundEventData(asName, apProject), mpEventSystem(apEventSystem) {
  // The owning system asks for the system id right after construction, so the id has to be read
  // here.
  SetUp(apInfo);
}

cFmodSoundEventData::~cFmodSoundEventData() {
  fmod::Event* pInfo = GetFmodEvent();
  fmod::EventGroup* pGroup = nullptr;
  // When the library no longer has the event there is nothing to free, and the failed lookup skips
  // the call.
  if (pInfo && pInfo->getParentGroup(&pGroup) == fmod::OK && pGroup) pGroup->freeEventData(pInfo, true);
}

fmod::Event* cFmodSoundEventData::GetFmodEvent() const {
  fmod::Event* pInfo = nullptr;
  // An id of zero stands for no event, which is the state before SetUp has read one and after a
  // failed Reload.
  if (mlSystemId == 0 || mpEventSystem->getEventBySystemID(mlSystemId, fmod::EVENT_INFOONLY, &pInfo) != fmod::OK)
    return nullptr;
  return pInfo;
}

void cFmodSoundEventData::SetUp(fmod::Event* apInfo) {
  if (apInfo == nullptr) return;
  fmod::EVENT_INFO info{};
  apInfo->getInfo(nullptr, nullptr, &info);
  mlSystemId = info.systemid;

  // The path of the categories above the event, the top one left out.
  msCategoryPath.clear();
  fmod::EventCategory* pCategory = nullptr;
  apInfo->getCategory(&pCategory);
  // Walks from the event's own category upwards and puts each name in front of the path so far.
  // With "steps" inside "sfx" inside "master", the first pass gives "steps", the second
  // "sfx/steps", and "master" adds nothing because it has no parent.
  while (pCategory) {
    const char* pName = nullptr;
    pCategory->getInfo(nullptr, &pName);
    fmod::EventCategory* pParent = nullptr;
    if (pCategory->getParentCategory(&pParent) != fmod::OK) break;
    if (pParent && pName) msCategoryPath = msCategoryPath.empty() ? tString(pName) : tString(pName) + "/" + msCategoryPath;
    pCategory = pParent;
  }

  int lNum = 0;
  apInfo->getNumParameters(&lNum);
  mvParams.resize(lNum);
  for (int i = 0; i < lNum; ++i) {
    fmod::EventParameter* pParam = nullptr;
    // A parameter that can't be read is skipped but keeps its slot, so a position in mvParams
    // stays equal to the library's parameter index.
    if (apInfo->getParameterByIndex(i, &pParam) != fmod::OK || pParam == nullptr) continue;
    const char* pName = nullptr;
    float fMin = 0, fMax = 0;
    pParam->getInfo(nullptr, &pName);
    pParam->getRange(&fMin, &fMax);
    mvParams[i] = cSoundEventParamInfo(pName ? pName : "", i, fMin, fMax);
  }
  CheckParamHashCollisions();

  // Cleared first because a reload may find the event without the key-off parameter it had before.
  mlKeyOffParamIndex = -1;
  const char* pKeyOff = nullptr;
  // GetParamFromName searches the list filled above, so this step has to follow the loop.
  if (lNum > 0 && apInfo->getProperty("KeyOffParamName", &pKeyOff, false) == fmod::OK && pKeyOff) {
    const cSoundEventParamInfo* pParam = GetParamFromName(pKeyOff);
    if (pParam) {
      mlKeyOffParamIndex = pParam->mlIndex;
    } else {
      Error(eLogLabel_Sound, "Param  '%s' (to be used as keyoff) does not exist in sound event '%s'\n", pKeyOff,
            GetName().c_str());
    }
  }
}

// Does nothing and reports success unless the project has its reload flag set, so the project must
// be reloaded before its event data.
bool cFmodSoundEventData::Reload() {
  if (GetProject() == nullptr || !GetProject()->GetReloadFlag()) return true;
  fmod::Event* pInfo = nullptr;
  // Looks the event up by name, since the stored id belongs to the project as it was loaded
  // before; SetUp then stores the new id.
  const fmod::RESULT result = mpEventSystem->getEvent(GetName().c_str(), fmod::EVENT_INFOONLY, &pInfo);
  if (result != fmod::OK) {
    Error(eLogLabel_Sound, "Could not reload event data '%s'. Cause: %s\n", GetName().c_str(),
          fmod::ErrorString(result));
    // With the id at zero, every later lookup gives null: properties answer their defaults and the
    // load state is missing.
    mlSystemId = 0;
    return false;
  }
  SetUp(pInfo);
  ++mlReloadCount;
  return true;
}

int cFmodSoundEventData::GetLoadState() const {
  fmod::Event* pInfo = GetFmodEvent();
  fmod::EVENT_STATE state = 0;
  if (pInfo == nullptr || pInfo->getState(&state) != fmod::OK) return eSoundEventLoadState_Missing;
  // Wave data that is not loaded yet counts as loading. Missing is kept for a failed lookup, a
  // failed state query or the library's error state.
  if (state == fmod::EVENT_STATE_LOADING || state == fmod::EVENT_STATE_UNLOADED) return eSoundEventLoadState_Loading;
  if (state == fmod::EVENT_STATE_ERROR) return eSoundEventLoadState_Missing;
  return eSoundEventLoadState_Ready;
}

int cFmodSoundEventData::IntProperty(int alIndex, int alDefault) const {
  fmod::Event* pInfo = GetFmodEvent();
  int lValue = alDefault;
  // Returns alDefault itself on failure, so nothing the failed call may have left in lValue gets
  // out.
  if (pInfo == nullptr || pInfo->getPropertyByIndex(alIndex, &lValue, false) != fmod::OK) return alDefault;
  return lValue;
}

float cFmodSoundEventData::FloatProperty(int alIndex) const {
  fmod::Event* pInfo = GetFmodEvent();
  float fValue = 0;
  if (pInfo == nullptr || pInfo->getPropertyByIndex(alIndex, &fValue, false) != fmod::OK) return 0;
  return fValue;
}

bool cFmodSoundEventData::Is3D() const { return IntProperty(fmod::EVENTPROPERTY_MODE, 0) == static_cast<int>(fmod::MODE_3D); }

bool cFmodSoundEventData::IsOneShot() const { return IntProperty(fmod::EVENTPROPERTY_ONESHOT, 0) == 1; }

bool cFmodSoundEventData::IsHeadRelative() const {
  return IntProperty(fmod::EVENTPROPERTY_3D_POSITION, 0) == static_cast<int>(fmod::MODE_3D_HEADRELATIVE);
}

int cFmodSoundEventData::GetMaxPlaybacks() const { return IntProperty(fmod::EVENTPROPERTY_MAX_PLAYBACKS, 0); }

// Maps the library's numbers 1 to 5 to the engine's values, so 3 becomes StealQuietest. The
// default of 0, used when the event can't be read, ends up as LastEnum together with any other
// number.
eSoundMaxPlaybacksBehaviour cFmodSoundEventData::GetMaxPlaybacksBehaviour() const {
  switch (IntProperty(fmod::EVENTPROPERTY_MAX_PLAYBACKS_BEHAVIOR, 0)) {
    case 1: return eSoundMaxPlaybacksBehaviour_StealOldest;
    case 2: return eSoundMaxPlaybacksBehaviour_StealNewest;
    case 3: return eSoundMaxPlaybacksBehaviour_StealQuietest;
    case 4: return eSoundMaxPlaybacksBehaviour_JustFail;
    case 5: return eSoundMaxPlaybacksBehaviour_JustFailIfQuietest;
    default: return eSoundMaxPlaybacksBehaviour_LastEnum;
  }
}

float cFmodSoundEventData::GetDefaultVolume() const { return FloatProperty(fmod::EVENTPROPERTY_VOLUME); }

float cFmodSoundEventData::GetMinDistance() const { return FloatProperty(fmod::EVENTPROPERTY_3D_MINDISTANCE); }

float cFmodSoundEventData::GetMaxDistance() const { return FloatProperty(fmod::EVENTPROPERTY_3D_MAXDISTANCE); }

void cFmodSoundEventData::SetDefaultPosition(const cVector3f& avX) {
  const fmod::VECTOR v{avX.x, avX.y, avX.z};
  // The null arguments leave velocity and orientation as they are; only the position is set.
  if (fmod::Event* pInfo = GetFmodEvent()) pInfo->set3DAttributes(&v, nullptr, nullptr);
}

void cFmodSoundEventData::SetDefaultVolume(float afX) {
  if (fmod::Event* pInfo = GetFmodEvent()) pInfo->setVolume(afX);
}

void cFmodSoundEventData::SetDefaultOrientation(const cVector3f& avX) {
  const fmod::VECTOR v{avX.x, avX.y, avX.z};
  if (fmod::Event* pInfo = GetFmodEvent()) pInfo->set3DAttributes(nullptr, nullptr, &v);
}

}  // namespace vyke
