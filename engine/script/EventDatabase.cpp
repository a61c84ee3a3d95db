/*
 * Keeps the tables of an event database and the lifetime of what they hold. Owners, scenes,
 * triggers, fact names and texts are each found through a hash index and then used by their
 * position in a vector, so positions must not shift between clears. AddEvent files each event
 * under its owner, scene and trigger, and SetupData sorts those lists for the queries. Clear
 * empties everything but keeps the containers themselves, while Retire also lets the containers go
 * and makes the guarded calls fail from then on.
 */
#include "engine/script/EventDatabase.h"

#include <algorithm>
#include <cmath>

#include "engine/script/FactStateContainer.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

cEventDatabase::cEventDatabase(const tString& asName) : msName(asName) {
  // The default memory is an ordinary entry of mvContainers, so Retire releases it with the others
  // and needs no separate step.
  ResetStringValues();
  mpDefaultMemory = CreateFactStateContainer();
}

cEventDatabase::~cEventDatabase() {
  // Retire may have run already through the owner; calling it again would only log a refusal.
  if (!mbRetired) Retire();
}

void cEventDatabase::Retire() {
  if (RefusedAsRetired("Retire")) return;
  // Has to run before mbRetired is set, since Clear refuses a retired database, and before the
  // containers are released, since it clears each of them.
  Clear();
  for (cFactStateContainer* pContainer : mvContainers) {
    pContainer->Detach();
    pContainer->Release();
  }
  mvContainers.clear();
  mpDefaultMemory = nullptr;
  mbRetired = true;
}

bool cEventDatabase::RefusedAsRetired(const char* apCall) const {
  if (!mbRetired) return false;
  Error(eLogLabel_AI, "Eventdatabase '%s' was destroyed; %s is refused!\n", msName.c_str(), apCall);
  return true;
}

void cEventDatabase::ReleaseAll() {
  for (cEvent* pEvent : mvEvents) {
    // Scripts may keep the event alive past this release; the null pointer is what makes its later
    // Add calls refuse instead of reaching into this database.
    pEvent->mpDatabase = nullptr;
    pEvent->Release();
  }
  for (cEventOwner* pOwner : mvOwners) pOwner->Release();
  for (cEventScene* pScene : mvScenes) pScene->Release();
  for (cEventTrigger* pTrigger : mvTriggers) pTrigger->Release();
  mvEvents.clear();
  mvOwners.clear();
  mvScenes.clear();
  mvTriggers.clear();
}

void cEventDatabase::ResetStringValues() {
  mvStringValues.clear();
  // Slot 0 is a placeholder that is never entered in mStringIndex, so real texts start at 1 and no
  // text shares the value 0 that a missing fact reads as.
  mvStringValues.push_back({"", -1, 0});
}

void cEventDatabase::InsertName(tNameIndex& aIndex, const tString& asName, int alIdx) {
  // A multimap inserts after the entries with an equal key.
  aIndex.insert({cString::GetHash(asName), alIdx});
}

// Returns the position of the name, or -1. The hash only narrows the search; aTextOf supplies the
// text stored at a position for the real comparison.
template <class tTextOf>
int cEventDatabase::FindName(const tNameIndex& aIndex, const tString& asName, int alCount, tTextOf aTextOf) {
  // Names that share a hash are told apart by their texts, also when only one has the hash.
  auto range = aIndex.equal_range(cString::GetHash(asName));
  for (auto it = range.first; it != range.second; ++it) {
    const int lIdx = it->second;
    if (lIdx >= 0 && lIdx < alCount && aTextOf(lIdx) == asName) return lIdx;
  }
  return -1;
}

// The new object's id is its position in avItems, so the vector may only grow or be cleared as a
// whole together with its index.
template <class T>
T* cEventDatabase::GetNamed(std::vector<T*>& avItems, tNameIndex& aIndex, const tString& asName, bool abCreate) {
  const int lIdx = FindName(aIndex, asName, static_cast<int>(avItems.size()),
                            [&](int i) -> const tString& { return avItems[i]->GetName(); });
  if (lIdx >= 0) return avItems[lIdx];
  if (!abCreate) return nullptr;
  const int lNew = static_cast<int>(avItems.size());
  avItems.push_back(new T(asName, lNew));
  InsertName(aIndex, asName, lNew);
  return avItems.back();
}

cEventOwner* cEventDatabase::GetOwner(const tString& asName, bool abCreate) {
  if (RefusedAsRetired("GetOwner")) return nullptr;
  return GetNamed(mvOwners, mOwnerIndex, asName, abCreate);
}

cEventScene* cEventDatabase::GetScene(const tString& asName, bool abCreate) {
  if (RefusedAsRetired("GetScene")) return nullptr;
  // An empty name stands for no scene. Callers turn the null into scene id -1.
  if (asName.empty()) return nullptr;
  return GetNamed(mvScenes, mSceneIndex, asName, abCreate);
}

cEventTrigger* cEventDatabase::GetTrigger(const tString& asName, bool abCreate) {
  if (RefusedAsRetired("GetTrigger")) return nullptr;
  return GetNamed(mvTriggers, mTriggerIndex, asName, abCreate);
}

int cEventDatabase::FindFactId(const tString& asName) const {
  return FindName(mFactIndex, asName, static_cast<int>(mvFactNames.size()),
                  [&](int i) -> const tString& { return mvFactNames[i]; });
}

// Ids are handed out from 0 in order of first use and stay the same until Clear.
int cEventDatabase::GetFactId(const tString& asName) {
  const int lIdx = FindFactId(asName);
  if (lIdx >= 0) return lIdx;
  const int lNew = static_cast<int>(mvFactNames.size());
  mvFactNames.push_back(asName);
  InsertName(mFactIndex, asName, lNew);
  return lNew;
}

int cEventDatabase::FindStringValue(const tString& asText) const {
  return FindName(mStringIndex, asText, static_cast<int>(mvStringValues.size()),
                  [&](int i) -> const tString& { return mvStringValues[i].msText; });
}

// Tries three places in turn: the slot that already has the text, a slot nobody refers to, and a
// new slot at the end. If slot 1 holds "a" with no references, adding "b" renames slot 1 to "b"
// and returns 1 with a count of 1, while adding "a" again just revives it.
int cEventDatabase::AddStringValueRef(const tString& asText) {
  int lIdx = FindStringValue(asText);
  if (lIdx < 0) {
    for (size_t i = 1; i < mvStringValues.size(); ++i) {
      if (mvStringValues[i].mlRefCount > 0) continue;
      cStringValue& reused = mvStringValues[i];
      // The old text's index entry must go before the slot is renamed. Several entries can share
      // the hash, so the one that points at this slot is looked for.
      auto range = mStringIndex.equal_range(cString::GetHash(reused.msText));
      for (auto it = range.first; it != range.second; ++it) {
        if (it->second == static_cast<int>(i)) {
          mStringIndex.erase(it);
          break;
        }
      }
      reused.msText = asText;
      InsertName(mStringIndex, asText, static_cast<int>(i));
      lIdx = static_cast<int>(i);
      break;
    }
  }
  if (lIdx < 0) {
    lIdx = static_cast<int>(mvStringValues.size());
    mvStringValues.push_back({asText, lIdx, 0});
    InsertName(mStringIndex, asText, lIdx);
  }
  ++mvStringValues[lIdx].mlRefCount;
  return lIdx;
}

// Fact values carry the index as a float, hence the rounding. Slot 0 and indices past the end are
// ignored. A text whose count reaches 0 stays in the table and can still be found until its slot
// is reused.
void cEventDatabase::ReleaseStringValue(float afIndex) {
  const long lIdx = std::lround(afIndex);
  if (lIdx < 1 || lIdx >= static_cast<long>(mvStringValues.size())) return;
  --mvStringValues[lIdx].mlRefCount;
}

int cEventDatabase::GetStringValueRefCount(int alIdx) const {
  if (alIdx < 0 || alIdx >= static_cast<int>(mvStringValues.size())) return 0;
  return mvStringValues[alIdx].mlRefCount;
}

// Owner, trigger and scene are created on first use. Event names need not be unique, as nothing
// looks an event up by name.
cEvent* cEventDatabase::AddEvent(const tString& asName, const tString& asOwner, const tString& asTrigger,
                                 const tString& asScene) {
  if (RefusedAsRetired("AddEvent")) return nullptr;
  const int lId = static_cast<int>(mvEvents.size());
  cEvent* pEvent = new cEvent(asName, lId, this);
  mvEvents.push_back(pEvent);
  pEvent->mlOwnerId = GetOwner(asOwner, true)->GetId();
  cEventScene* pScene = GetScene(asScene, true);
  pEvent->mlSceneId = pScene ? pScene->GetId() : -1;
  pEvent->mlTriggerId = GetTrigger(asTrigger, true)->GetId();
  // The event goes to the end of its list, which may break the order by criterion count; clearing
  // mbSetUp has it restored before the next query.
  mmapKeyLists[tKey(pEvent->mlOwnerId, pEvent->mlSceneId, pEvent->mlTriggerId)].push_back(lId);
  mbSetUp = false;
  return pEvent;
}

cEvent* cEventDatabase::GetEvent(int alIdx) const {
  if (RefusedAsRetired("GetEvent")) return nullptr;
  if (alIdx < 0 || alIdx >= static_cast<int>(mvEvents.size())) {
    Error(eLogLabel_AI, "Event %d does not exist in eventdatabase '%s'!\n", alIdx, msName.c_str());
    return nullptr;
  }
  return mvEvents[alIdx];
}

cFactStateContainer* cEventDatabase::CreateFactStateContainer() {
  if (RefusedAsRetired("CreateFactStateContainer")) return nullptr;
  cFactStateContainer* pContainer = new cFactStateContainer(this);
  mvContainers.push_back(pContainer);
  return pContainer;
}

void cEventDatabase::DestroyFactStateContainer(cFactStateContainer* apContainer) {
  if (RefusedAsRetired("DestroyFactStateContainer")) return;
  if (apContainer == nullptr) return;
  if (apContainer == mpDefaultMemory) {
    Error(eLogLabel_AI, "The default memory of eventdatabase '%s' can not be destroyed!\n", msName.c_str());
    return;
  }
  // The query list is emptied only by QueryBegin and Clear, so a container stays locked after its
  // query has run until one of them is called. This also protects mpQueryMemory, which QueryBegin
  // puts in the same list.
  if (std::find(mvQueryFactStates.begin(), mvQueryFactStates.end(), apContainer) != mvQueryFactStates.end()) {
    Error(eLogLabel_AI, "A fact state container in use by the query of eventdatabase '%s' can not be destroyed!\n",
          msName.c_str());
    return;
  }
  auto it = std::find(mvContainers.begin(), mvContainers.end(), apContainer);
  if (it == mvContainers.end()) {
    Error(eLogLabel_AI, "Fact state container does not belong to eventdatabase '%s'!\n", msName.c_str());
    return;
  }
  mvContainers.erase(it);
  apContainer->Detach();
  apContainer->Release();
}

// Does nothing unless an event or a criterion was added since the last run, so queries can call it
// each time.
void cEventDatabase::SetupData() {
  if (RefusedAsRetired("SetupData")) return;
  if (mbSetUp) return;
  for (cEvent* pEvent : mvEvents) {
    pEvent->mvCriteria.shrink_to_fit();
    pEvent->mvActions.shrink_to_fit();
  }
  for (auto& entry : mmapKeyLists) {
    // Most criteria first, so the first event that holds is also the most specific one. With
    // counts 1, 3, 3 the list becomes 3, 3, 1, and the stable sort leaves the two equal events in
    // the order they had.
    std::stable_sort(entry.second.begin(), entry.second.end(), [this](int a, int b) {
      return mvEvents[a]->GetCriterionNum() > mvEvents[b]->GetCriterionNum();
    });
  }
  mbSetUp = true;
}

void cEventDatabase::Clear() {
  if (RefusedAsRetired("Clear")) return;
  ReleaseAll();
  mmapKeyLists.clear();
  mvFactNames.clear();
  ResetStringValues();
  mvQueryFactStates.clear();
  mOwnerIndex.clear();
  mSceneIndex.clear();
  mTriggerIndex.clear();
  mFactIndex.clear();
  mStringIndex.clear();
  // Every container's fact ids and string indices named entries of the tables just emptied.
  for (cFactStateContainer* pContainer : mvContainers) pContainer->Clear();
  // Without a memory PerformEventActions does nothing, so a new QueryBegin is needed before
  // actions take effect again.
  mpQueryMemory = nullptr;
  mbSetUp = false;
}

}  // namespace vyke
