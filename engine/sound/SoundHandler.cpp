/*
 * Starts sounds from files, sound entities and event paths, and wraps each in an entry that the
 * handler owns until it has finished. The play methods get a channel or event first, under the
 * channel mutex, then register the entry in both a list and an id map. Volume and speed
 * multipliers live in two tables indexed by id; Update combines them per sound type, advances
 * their fades, then updates the entries and deletes those that are done. Callers can therefore
 * hold an entry pointer only together with its id, to be checked with IsValid.
 */
#include "engine/sound/SoundHandler.h"

#include <algorithm>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SoundEntityManager.h"
#include "engine/resources/SoundManager.h"
#include "engine/sound/LowLevelSound.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundData.h"
#include "engine/sound/SoundDSP.h"
#include "engine/sound/SoundEntityData.h"
#include "engine/sound/SoundEvent.h"
#include "engine/sound/SoundEventData.h"
#include "engine/sound/SoundEventSystem.h"
#include "engine/scene/World.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/Mutex.h"
#include "engine/system/MutexLock.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

// The slot of a type in the combined multipliers: World, WorldClean, GuiWorld, anything else Gui.
int MulSlot(uint32_t alType) {
  // Compares whole values, not bits, so a mask of several types lands in the last slot. GroupSlot
  // numbers GuiWorld and Gui the other way round, so the two results must not be mixed.
  switch (alType) {
    case eSoundEntryType_World: return 0;
    case eSoundEntryType_WorldClean: return 1;
    case eSoundEntryType_GuiWorld: return 2;
    default: return 3;
  }
}

// The channel group of a type: World, WorldClean, Gui (anything else), GuiWorld.
int GroupSlot(uint32_t alType) {
  switch (alType) {
    case eSoundEntryType_World: return 0;
    case eSoundEntryType_WorldClean: return 1;
    case eSoundEntryType_GuiWorld: return 3;
    default: return 2;
  }
}

// Must list the types in the order of MulSlot: Update fills the combined slots by this table, and
// the getters read them through MulSlot.
const uint32_t kSlotTypes[4] = {eSoundEntryType_World, eSoundEntryType_WorldClean, eSoundEntryType_GuiWorld,
                                eSoundEntryType_Gui};

}  // namespace

cSoundHandler::cSoundHandler(iLowLevelSound* apLowLevelSound, cResources* apResources)
    : mpLowLevelSound(apLowLevelSound),
      mpEventSystem(apLowLevelSound ? apLowLevelSound->GetEventSystem() : nullptr),
      mpResources(apResources),
      mpEntryMutex(cSystem::CreateMutex()),
      mpChannelMutex(cSystem::CreateMutex()),
      mpLowPassSettings(std::make_unique<cSoundDSPSettings_LowPass>()),
      mpHighPassSettings(std::make_unique<cSoundDSPSettings_HighPass>()) {
  if (mpLowLevelSound == nullptr) return;
  // The names follow the order of GroupSlot, which picks the group later. Without a master group
  // the four groups are still made, just not put below one.
  const char* vNames[4] = {"WorldChannels", "WorldCleanChannels", "GuiChannels", "GuiWorldChannels"};
  iSoundChannelGroup* pMaster = mpLowLevelSound->GetMasterChannelGroup();
  for (int i = 0; i < 4; ++i) {
    mvChannelGroups[i].reset(mpLowLevelSound->CreateChannelGroup(vNames[i]));
    if (mvChannelGroups[i] && pMaster) pMaster->AddGroup(mvChannelGroups[i].get());
  }
}

cSoundHandler::~cSoundHandler() {
  // Channels leave their groups' library objects before those go.
  for (cSoundEntry* pEntry : mlstEntries) delete pEntry;
  mlstEntries.clear();
  m_mapEntries.clear();
  for (auto& pGroup : mvChannelGroups) pGroup.reset();
}

iSoundChannelGroup* cSoundHandler::GetChannelGroup(uint32_t alType) const {
  return mvChannelGroups[GroupSlot(alType)].get();
}

// Leaves one of three codes in alCode on failure: 1 when the sound cannot be loaded, 2 when no
// channel could be had, 3 when the data is not ready yet. On success alCode is not written. Not
// being ready takes precedence over a failed open.
iSoundChannel* cSoundHandler::CreateChannelFromFile(const tString& asName, bool abStream, bool abLoop, bool ab3D,
                                                    bool abNonBlocking, int& alCode) {
  cSoundManager* pManager = mpResources ? mpResources->GetSoundManager() : nullptr;
  iSoundData* pData = pManager ? pManager->CreateSoundData(asName, abStream, abLoop, ab3D, abNonBlocking) : nullptr;
  if (pData == nullptr) {
    alCode = 1;
    Error(eLogLabel_Sound, "Could not load sound '%s'\n", asName.c_str());
    return nullptr;
  }
  bool bNotReady = false;
  iSoundChannel* pChannel = pData->CreateChannel(!abNonBlocking, &bNotReady);
  if (pChannel) return pChannel;
  // A file that turned out not to be a sound is a load failure, not a lack of channels.
  alCode = bNotReady ? 3 : pData->HasFailedToOpen() ? 1 : 2;
  // A stream still opening goes on opening for the next try, not started over each time.
  if (abStream && bNotReady) pManager->KeepOpeningStream(pData);
  else if (abStream) pManager->Destroy(pData);
  return nullptr;
}

// List and map must hold the same entries: the list owns them and sets the update order, the map
// answers IsValid by id.
cSoundEntry* cSoundHandler::AddEntry(cSoundEntry* apEntry) {
  cMutexLock lock(mpEntryMutex.get());
  mlstEntries.push_back(apEntry);
  m_mapEntries[apEntry->GetId()] = apEntry;
  return apEntry;
}

// Returns null on failure, with the code from CreateChannelFromFile in apErrorCode; an empty name
// returns null without writing a code. The handler owns the returned entry.
cSoundEntry* cSoundHandler::Play(const tString& asName, bool abLoop, float afVolume, const cVector3f& avPos,
                                 float afMinDist, float afMaxDist, uint32_t alType, bool abRelative, bool ab3D,
                                 int alPriority, bool abStream, bool abNonBlocking, int* apErrorCode) {
  (void)abRelative;
  if (asName.empty()) return nullptr;
  iSoundChannel* pChannel = nullptr;
  {
    cMutexLock lock(mpChannelMutex.get());
    int lCode = 1;
    pChannel = CreateChannelFromFile(asName, abStream, abLoop, ab3D, abNonBlocking, lCode);
    if (pChannel == nullptr) {
      // Code 3 is not logged here, since a sound that is still opening may well start on a later
      // try.
      if (lCode == 1) Error(eLogLabel_Sound, "Can't find sound '%s'!\n", asName.c_str());
      else if (lCode == 2) Error(eLogLabel_Sound, "Could not start sound '%s', too many sounds playing!\n", asName.c_str());
      if (apErrorCode) *apErrorCode = lCode;
      return nullptr;
    }
    pChannel->SetChannelGroup(GetChannelGroup(alType));
    pChannel->SetPriority(alPriority);
    pChannel->SetMinDistance(afMinDist);
    pChannel->SetMaxDistance(afMaxDist);
    pChannel->SetPosition(avPos);
    // The channel starts mute; the requested volume is handed to the entry instead.
    pChannel->SetVolume(0);
    pChannel->SetLooping(abLoop);
  }
  auto* pEntry = new cSoundEntry(asName, afVolume, 1.0f, alType, mlNextId, eSoundEntryDataType_Channel, this);
  pEntry->SetChannel(pChannel);
  AddEntry(pEntry);
  pEntry->SetReverbActive(alType == eSoundEntryType_World);
  // Silent mode still makes and registers an entry, so callers get the same kind of result; only
  // the channel is stopped at once.
  if (mbSilent) {
    pChannel->SetLooping(false);
    pChannel->Stop();
  }
  ++mlNextId;
  return pEntry;
}

cSoundEntry* cSoundHandler::Play3D(const tString& asName, bool abLoop, float afVolume, const cVector3f& avPos,
                                   float afMinDist, float afMaxDist, uint32_t alType, bool abRelative, int alPriority,
                                   bool abStream, bool abNonBlocking, int* apErrorCode) {
  return Play(asName, abLoop, afVolume, avPos, afMinDist, afMaxDist, alType, abRelative, true, alPriority, abStream,
              abNonBlocking, apErrorCode);
}

cSoundEntry* cSoundHandler::PlayGui(const tString& asName, bool abLoop, float afVolume, const cVector3f& avPos,
                                    uint32_t alType, int* apErrorCode) {
  return Play(asName, abLoop, afVolume, avPos, -1, -1, alType, true, false, 0, false, false, apErrorCode);
}

cSoundEntry* cSoundHandler::PlaySoundEntityGui(const tString& asName, bool abLoop, float afVolume, uint32_t alType,
                                               const cVector3f& avPos, int* apErrorCode) {
  cSoundEntityManager* pManager = mpResources ? mpResources->GetSoundEntityManager() : nullptr;
  cSoundEntityData* pData = pManager ? pManager->CreateSoundEntity(asName) : nullptr;
  if (pData == nullptr) return nullptr;
  // The volumes multiply: a request of 0.5 for an entity with volume 0.8 plays at 0.4. A missing
  // entity or an empty sound name returns null without writing apErrorCode.
  const tString sFile = pData->GetRandomSoundName(true);
  if (sFile.empty()) return nullptr;
  return Play(sFile, abLoop, afVolume * pData->GetVolume(), avPos, -1, -1, alType, true, false, 0,
              pData->GetStream(), false, apErrorCode);
}

// Writes code 1 when the data or the event cannot be made and 2 when the event was refused by its
// playback limit. A refusal is an ordinary outcome, so it is not logged.
cSoundEntry* cSoundHandler::PlaySoundEvent(const tString& asPath, float afVolume, const cVector3f& avPos,
                                           const cVector3f& avOrientation, bool abNonBlocking, int* apErrorCode) {
  iSoundEvent* pEvent = nullptr;
  uint32_t lType = eSoundEntryType_WorldClean;
  {
    cMutexLock lock(mpChannelMutex.get());
    iSoundEventData* pData = mpEventSystem ? mpEventSystem->CreateEventData(asPath, 1, abNonBlocking) : nullptr;
    if (pData == nullptr) {
      if (apErrorCode) *apErrorCode = 1;
      Error(eLogLabel_Sound, "Could not find sound event data %s\n", asPath.c_str());
      return nullptr;
    }
    pData->SetDefaultPosition(avPos);
    pData->SetDefaultVolume(afVolume);
    pData->SetDefaultOrientation(avOrientation);
    bool bRefused = false;
    pEvent = mpEventSystem->CreateEvent(pData, &bRefused);
    if (pEvent == nullptr) {
      if (apErrorCode) *apErrorCode = bRefused ? 2 : 1;
      if (!bRefused) Error(eLogLabel_Sound, "Could not found sound event %s\n", asPath.c_str());
      return nullptr;
    }
    // The category's parent path, without the separator, names the entry type.
    const tString sPath = pData->GetCategoryPath();
    // "World/Steps" becomes "world", "A/B/C" becomes "a/b", and a path without a separator is used
    // whole. The result is lower case, so the names in msEventCategories have to be lower case to
    // match. Without a match the type stays WorldClean, which gets no reverb.
    const size_t lSep = sPath.find_last_of("/\\");
    const tString sCategory = cString::ToLowerCase(lSep == tString::npos ? sPath : sPath.substr(0, lSep));
    if (sCategory == msEventCategories[2]) lType = eSoundEntryType_Gui;
    else if (sCategory == msEventCategories[0]) lType = eSoundEntryType_World;
    else if (sCategory == msEventCategories[3]) lType = eSoundEntryType_GuiWorld;
    pEvent->SetPosition(avPos);
    pEvent->SetReverbActive(lType == eSoundEntryType_World);
  }
  auto* pEntry =
      new cSoundEntry(asPath, afVolume, pEvent->GetSpeed(), lType, mlNextId, eSoundEntryDataType_Event, this);
  pEntry->SetEvent(pEvent);
  AddEntry(pEntry);
  if (mbSilent) pEvent->Stop(false);
  ++mlNextId;
  return pEntry;
}

// AddEntry appends, so of several entries with one name the oldest is found. Stop and IsPlaying
// therefore speak for that one alone.
cSoundEntry* cSoundHandler::GetEntry(const tString& asName) {
  for (cSoundEntry* pEntry : mlstEntries)
    if (pEntry->GetName() == asName) return pEntry;
  return nullptr;
}

bool cSoundHandler::Stop(const tString& asName, bool abPlayEnd) {
  cSoundEntry* pEntry = GetEntry(asName);
  if (pEntry == nullptr) return false;
  pEntry->Stop(abPlayEnd);
  return true;
}

// alTypes is a bit mask, here and in the three methods below. Entries stay listed after the call;
// Update removes them once they report that they are done.
void cSoundHandler::StopAll(uint32_t alTypes, bool abPlayEnd) {
  for (cSoundEntry* pEntry : mlstEntries)
    if (pEntry->GetType() & alTypes) pEntry->Stop(abPlayEnd);
}

void cSoundHandler::PauseAll(uint32_t alTypes) {
  for (cSoundEntry* pEntry : mlstEntries)
    if (pEntry->GetType() & alTypes) pEntry->SetPaused(true);
}

void cSoundHandler::ResumeAll(uint32_t alTypes) {
  for (cSoundEntry* pEntry : mlstEntries)
    if (pEntry->GetType() & alTypes) pEntry->SetPaused(false);
}

void cSoundHandler::FadeOutAll(uint32_t alTypes, float afFadeSpeed, bool abDisableStop) {
  for (cSoundEntry* pEntry : mlstEntries) {
    if (!(pEntry->GetType() & alTypes)) continue;
    pEntry->FadeOut(afFadeSpeed);
    if (abDisableStop) pEntry->SetStopDisabled(true);
  }
}

bool cSoundHandler::IsPlaying(const tString& asName) {
  cSoundEntry* pEntry = GetEntry(asName);
  return pEntry && pEntry->IsPlaying();
}

// Looks up the id and never reads through apEntry, so the question can be asked about an entry
// that Update has already deleted.
bool cSoundHandler::IsValid(cSoundEntry* apEntry, int alId) {
  if (apEntry == nullptr) return false;
  cMutexLock lock(mpEntryMutex.get());
  return m_mapEntries.count(alId) > 0;
}

// ---- Global multipliers ----

cSoundGlobalMulEntry* cSoundHandler::GetGlobalMulEntry(tGlobalMulTable& avTable, int alId, bool abCreate) {
  // The id is the index into the table, and an empty slot is a free id. Creating id 5 in a table
  // of two grows it to six and leaves 2 to 4 empty, for AddGlobalMulEntry to hand out later. The
  // upper bound keeps a stray id from growing the table without end.
  if (alId < 0) return nullptr;
  if (alId >= kMaxGlobalMulIds) {
    if (abCreate) {
      Error(eLogLabel_Sound, "Global volume or speed id %d is past the largest id %d; the call is ignored\n", alId,
            kMaxGlobalMulIds - 1);
    }
    return nullptr;
  }
  if (alId >= static_cast<int>(avTable.size())) {
    if (!abCreate) return nullptr;
    avTable.resize(static_cast<size_t>(alId) + 1);
  }
  if (!avTable[alId] && abCreate) avTable[alId] = std::make_unique<cSoundGlobalMulEntry>();
  return avTable[alId].get();
}

// Hands out the lowest free id, so an id whose entry was destroyed at its target can soon belong
// to another caller. Returns -1 when the table is full.
int cSoundHandler::AddGlobalMulEntry(tGlobalMulTable& avTable) {
  for (size_t i = 0; i < avTable.size(); ++i)
    if (!avTable[i]) {
      avTable[i] = std::make_unique<cSoundGlobalMulEntry>();
      return static_cast<int>(i);
    }
  if (static_cast<int>(avTable.size()) >= kMaxGlobalMulIds) {
    Error(eLogLabel_Sound, "All %d global volume or speed ids are taken; the call is ignored\n", kMaxGlobalMulIds);
    return -1;
  }
  avTable.push_back(std::make_unique<cSoundGlobalMulEntry>());
  return static_cast<int>(avTable.size()) - 1;
}

// A negative id asks for a new entry. If none is free, the -1 passes through GetGlobalMulEntry,
// which returns null for it, and comes back to the caller.
int cSoundHandler::SetGlobalMul(tGlobalMulTable& avTable, float afValue, uint32_t alTypes, int alId) {
  if (alId < 0) alId = AddGlobalMulEntry(avTable);
  cSoundGlobalMulEntry* pEntry = GetGlobalMulEntry(avTable, alId, true);
  if (pEntry == nullptr) return -1;
  pEntry->mlAffectedTypes = alTypes;
  // Setting the target as well ends a running fade; otherwise the next update would move the value
  // on towards the old target.
  pEntry->mfValue = pEntry->mfTarget = afValue;
  return alId;
}

int cSoundHandler::FadeGlobalMul(tGlobalMulTable& avTable, float afTarget, float afSpeed, uint32_t alTypes, int alId,
                                 bool abDestroy) {
  if (alId < 0) alId = AddGlobalMulEntry(avTable);
  cSoundGlobalMulEntry* pEntry = GetGlobalMulEntry(avTable, alId, true);
  if (pEntry == nullptr) return -1;
  pEntry->mlAffectedTypes = alTypes;
  pEntry->mfTarget = afTarget;
  // The fade starts from the current value, and UpdateGlobalMulFades relies on the sign of the
  // speed to see when the target is passed. Going from 1 to 0.25 with a speed of 0.5 needs -0.5.
  pEntry->mfSpeed = cMath::GetCorrectSignOfSpeed(pEntry->mfValue, afTarget, afSpeed);
  pEntry->mbDestroyAtTarget = abDestroy;
  return alId;
}

int cSoundHandler::SetGlobalVolume(float afValue, uint32_t alTypes, int alId) {
  return SetGlobalMul(mvGlobalVolumes, afValue, alTypes, alId);
}
int cSoundHandler::SetGlobalSpeed(float afValue, uint32_t alTypes, int alId) {
  return SetGlobalMul(mvGlobalSpeeds, afValue, alTypes, alId);
}
int cSoundHandler::FadeGlobalVolume(float afTarget, float afSpeed, uint32_t alTypes, int alId, bool abDestroy) {
  return FadeGlobalMul(mvGlobalVolumes, afTarget, afSpeed, alTypes, alId, abDestroy);
}
int cSoundHandler::FadeGlobalSpeed(float afTarget, float afSpeed, uint32_t alTypes, int alId, bool abDestroy) {
  return FadeGlobalMul(mvGlobalSpeeds, afTarget, afSpeed, alTypes, alId, abDestroy);
}

// Reads what the last Update combined, so a newly set multiplier shows here only after the next
// Update.
float cSoundHandler::GetGlobalVolume(uint32_t alType) const { return mvCombinedVolume[MulSlot(alType)]; }
float cSoundHandler::GetGlobalSpeed(uint32_t alType) const { return mvCombinedSpeed[MulSlot(alType)]; }

// Reads the entry itself rather than the combined result; an unknown or freed id gives 1, the
// factor that changes nothing.
float cSoundHandler::GetGlobalVolumeFromId(int alId) const {
  return alId >= 0 && alId < static_cast<int>(mvGlobalVolumes.size()) && mvGlobalVolumes[alId]
             ? mvGlobalVolumes[alId]->mfValue
             : 1.0f;
}

float cSoundHandler::GetGlobalSpeedFromId(int alId) const {
  return alId >= 0 && alId < static_cast<int>(mvGlobalSpeeds.size()) && mvGlobalSpeeds[alId]
             ? mvGlobalSpeeds[alId]->mfValue
             : 1.0f;
}

// With 0.5 on all types and 0.8 on World alone, World gets 0.4 and Gui 0.5. No matching entry
// gives 1.
float cSoundHandler::CombineGlobalMul(const tGlobalMulTable& avTable, uint32_t alTypes) {
  float fResult = 1;
  for (const auto& pEntry : avTable)
    if (pEntry && (pEntry->mlAffectedTypes & alTypes)) fResult *= pEntry->mfValue;
  return fResult;
}

void cSoundHandler::UpdateGlobalMulFades(tGlobalMulTable& avTable, float afTimeStep) {
  for (auto& pEntry : avTable) {
    if (!pEntry) continue;
    if (pEntry->mfValue != pEntry->mfTarget) {
      pEntry->mfValue += pEntry->mfSpeed * afTimeStep;
      // A step can pass the target, so the value is set to it exactly: from 0.5 with speed -0.5
      // and a step of 1 it would reach 0 and is put back to 0.25. The equality tests here depend
      // on that assignment.
      if ((pEntry->mfSpeed >= 0 && pEntry->mfValue >= pEntry->mfTarget) ||
          (pEntry->mfSpeed < 0 && pEntry->mfValue <= pEntry->mfTarget))
        pEntry->mfValue = pEntry->mfTarget;
    }
    // Empties the slot instead of erasing it, as erasing would shift the ids behind it. The factor
    // then drops out of the product, so a fade that destroys its entry ends without a jump only
    // when its target is 1.
    if (pEntry->mbDestroyAtTarget && pEntry->mfValue == pEntry->mfTarget) pEntry.reset();
  }
}

void cSoundHandler::FadeLowPassFilter(float afCutOff, float afResonance, float afTime, uint32_t alAffectedTypes) {
  (void)afTime;
  (void)alAffectedTypes;
  // No filter set is ever made, so a filter fade only changes the stored settings.
  mpLowPassSettings->SetCutOffFreq(afCutOff);
  mpLowPassSettings->SetResonance(afResonance);
}

void cSoundHandler::FadeHighPassFilter(float afCutOff, float afResonance, float afTime, uint32_t alAffectedTypes) {
  (void)afTime;
  (void)alAffectedTypes;
  mpHighPassSettings->SetCutOffFreq(afCutOff);
  mpHighPassSettings->SetResonance(afResonance);
}

bool cSoundRayCallback::BeforeIntersect(iPhysicsBody* apBody) { return apBody->GetBlocksSound(); }

bool cSoundRayCallback::OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) {
  (void)apBody, (void)apParams;
  // One blocking body settles the answer, so nothing about the hit itself is read.
  mbBlocked = true;
  return false;
}

bool cSoundHandler::CheckSoundIsBlocked(const cVector3f& avSoundPosition) {
  if (mpWorld == nullptr) return false;
  iPhysicsWorld* pPhysicsWorld = mpWorld->GetPhysicsWorld();
  if (pPhysicsWorld == nullptr) return false;
  // The callback object is shared by all checks, so an earlier hit would still be set without this
  // reset. The result is read straight after the cast, so two checks must not overlap.
  mSoundRayCallback.mbBlocked = false;
  pPhysicsWorld->CastRay(&mSoundRayCallback, avSoundPosition, mpLowLevelSound->GetListenerPosition(), false, false,
                         false, true, 0);
  return mSoundRayCallback.mbBlocked;
}

void cSoundHandler::Update(float afTimeStep) {
  // Combining comes before the fades advance, so a fade step is heard from the next update on.
  for (int i = 0; i < 4; ++i) {
    mvCombinedVolume[i] = CombineGlobalMul(mvGlobalVolumes, kSlotTypes[i]);
    mvCombinedSpeed[i] = CombineGlobalMul(mvGlobalSpeeds, kSlotTypes[i]);
  }
  UpdateGlobalMulFades(mvGlobalVolumes, afTimeStep);
  UpdateGlobalMulFades(mvGlobalSpeeds, afTimeStep);

  cMutexLock lock(mpEntryMutex.get());
  for (auto it = mlstEntries.begin(); it != mlstEntries.end();) {
    cSoundEntry* pEntry = *it;
    // False means the entry is done. Its id has to leave the map before the delete, while GetId
    // can still be called; from then on IsValid fails for it.
    if (pEntry->Update(afTimeStep)) {
      ++it;
      continue;
    }
    m_mapEntries.erase(pEntry->GetId());
    it = mlstEntries.erase(it);
    delete pEntry;
  }
}

}  // namespace vyke
