/*
 * Finds the event that best fits the current facts and applies its actions. QueryBegin picks the
 * memory and starts the list of containers, QueryAddFactStates appends more, and the execute calls
 * then pick the holding event with the most criteria from the sorted lists. Facts are read from
 * all the containers in the query, but actions read and write the memory alone. The list stays in
 * place after an execute, so several queries can follow one QueryBegin.
 */
#include <cmath>

#include "engine/script/Event.h"
#include "engine/script/EventDatabase.h"
#include "engine/script/FactStateContainer.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

void cEventDatabase::QueryBegin(cFactStateContainer* apCustomMemory) {
  if (RefusedAsRetired("QueryBegin")) return;
  mvQueryFactStates.clear();
  // Only this database's containers may join its query: it holds no reference of theirs, and only
  // its own destroy call knows to keep them while the query uses them.
  if (apCustomMemory != nullptr && apCustomMemory->GetDatabase() != this) {
    Error(eLogLabel_AI, "A fact state container of another eventdatabase can not be the memory of '%s'!\n",
          msName.c_str());
    apCustomMemory = nullptr;
  }
  mpQueryMemory = apCustomMemory != nullptr ? apCustomMemory : mpDefaultMemory;
  // The memory comes first in the list, so its value for a fact hides the values in containers
  // added later.
  mvQueryFactStates.push_back(mpQueryMemory);
}

void cEventDatabase::QueryAddFactStates(cFactStateContainer* apContainer) {
  if (RefusedAsRetired("QueryAddFactStates")) return;
  if (apContainer == nullptr) return;
  if (apContainer->GetDatabase() != this) {
    Error(eLogLabel_AI, "A fact state container of another eventdatabase can not join the query of '%s'!\n",
          msName.c_str());
    return;
  }
  mvQueryFactStates.push_back(apContainer);
}

// The first container that has the fact decides. A fact found in none of them counts as 0, so a
// missing fact satisfies a test such as "less than 1".
float cEventDatabase::FactValue(int alFactId) const {
  for (const cFactStateContainer* pContainer : mvQueryFactStates) {
    const cFactStateValue* pValue = pContainer->Find(alFactId);
    if (pValue != nullptr) return pValue->mfValue;
  }
  return 0.0f;
}

// Equality is exact, with no tolerance. For an interval from 1 to 5, a fact of 1 fails
// InsideInterval but passes InsideOrEqualInterval. An unknown compare type never holds, which
// keeps its event from being chosen.
bool cEventDatabase::CriterionHolds(const cEventCriterion& aCriterion) const {
  const float fFact = FactValue(aCriterion.mlFactId);
  const float fValue = aCriterion.mfValue;
  switch (aCriterion.mlCompareType) {
    case eEventCompareType_Equal: return fFact == fValue;
    case eEventCompareType_NotEqual: return fFact != fValue;
    case eEventCompareType_Greater: return fFact > fValue;
    case eEventCompareType_GreaterOrEqual: return fFact >= fValue;
    case eEventCompareType_Lesser: return fFact < fValue;
    case eEventCompareType_LesserOrEqual: return fFact <= fValue;
    case eEventCompareType_InsideInterval: return fValue < fFact && fFact < aCriterion.mfMax;
    case eEventCompareType_InsideOrEqualInterval: return fValue <= fFact && fFact <= aCriterion.mfMax;
    default: return false;
  }
}

// Returns the id of the first event whose criteria all hold, or -1. Relies on SetupData having
// sorted the list. An event without criteria always holds, so it serves as a fallback at the end
// of its list.
int cEventDatabase::FindEventInKeyList(const tKey& aKey, int alMinCriteria) {
  // A key without events gets an empty list here, and the search returns -1.
  const std::vector<int>& vList = mmapKeyLists[aKey];
  for (int lId : vList) {
    const cEvent* pEvent = mvEvents[lId];
    // The counts only fall from here on, so no later event can reach the minimum either.
    if (pEvent->GetCriterionNum() < alMinCriteria) return -1;
    bool bHolds = true;
    for (const cEventCriterion& criterion : pEvent->GetCriteria()) {
      if (!CriterionHolds(criterion)) {
        bHolds = false;
        break;
      }
    }
    if (bHolds) return lId;
  }
  return -1;
}

// Looks at the scene's own events and at those without a scene. A query without a scene passes -1
// and sees only the latter.
int cEventDatabase::FindEventForOwner(int alOwner, int alTrigger, int alScene, int alMinCriteria) {
  int lSceneEvent = -1;
  if (alScene >= 0) {
    lSceneEvent = FindEventInKeyList(tKey(alOwner, alScene, alTrigger), alMinCriteria);
    if (lSceneEvent >= 0) {
      const int lCount = mvEvents[lSceneEvent]->GetCriterionNum();
      // From a minimum of -1, a scene event with 2 criteria raises it to 3, so an event without a
      // scene replaces it only by being more specific.
      if (alMinCriteria < lCount) alMinCriteria = lCount + 1;
    }
  }
  const int lFreeEvent = FindEventInKeyList(tKey(alOwner, -1, alTrigger), alMinCriteria);
  return lFreeEvent >= 0 ? lFreeEvent : lSceneEvent;
}

cEvent* cEventDatabase::QueryExecute(const tString& asOwner, const tString& asTrigger, const tString& asScene,
                                     bool abPerform) {
  if (RefusedAsRetired("QueryExecute")) return nullptr;
  SetupData();
  // Names the database has not seen are added by the query itself, so the returned pointer can be
  // used directly, and the name keeps its id for later events.
  const int lOwner = GetOwner(asOwner, true)->GetId();
  cEventScene* pScene = GetScene(asScene, true);
  const int lScene = pScene ? pScene->GetId() : -1;
  const int lTrigger = GetTrigger(asTrigger, true)->GetId();
  // A minimum of -1 admits events with no criteria at all.
  const int lId = FindEventForOwner(lOwner, lTrigger, lScene, -1);
  cEvent* pResult = lId >= 0 ? mvEvents[lId] : nullptr;
  if (abPerform) PerformEventActions(pResult);
  return pResult;
}

cEvent* cEventDatabase::QueryExecuteMultiOwner(int alOwnerFlags, const tString& asTrigger, const tString& asScene,
                                               bool abPerform) {
  if (RefusedAsRetired("QueryExecuteMultiOwner")) return nullptr;
  SetupData();
  cEventScene* pScene = GetScene(asScene, true);
  const int lScene = pScene ? pScene->GetId() : -1;
  const int lTrigger = GetTrigger(asTrigger, true)->GetId();
  int lMin = -1;
  cEvent* pResult = nullptr;
  for (const cEventOwner* pOwner : mvOwners) {
    // An owner needs every requested bit: for flags 3, an owner with 7 takes part and one with 1
    // does not. Flags of 0 select every owner.
    if ((pOwner->GetGroupFlags() & alOwnerFlags) != alOwnerFlags) continue;
    const int lId = FindEventForOwner(pOwner->GetId(), lTrigger, lScene, lMin);
    if (lId < 0) continue;
    pResult = mvEvents[lId];
    // A later owner has to do strictly better: after an event with 2 criteria, the next needs at
    // least 3. On a tie the owner created first wins.
    lMin = pResult->GetCriterionNum() + 1;
  }
  if (abPerform) PerformEventActions(pResult);
  return pResult;
}

// Actions run in the order they were added, and each reads the memory afresh, so a second action
// on a fact sees the result of the first. A null event, as from a query that found nothing, is
// ignored.
void cEventDatabase::PerformEventActions(cEvent* apEvent) {
  if (RefusedAsRetired("PerformEventActions")) return;
  if (apEvent == nullptr || mpQueryMemory == nullptr) return;
  // Another database's fact ids and string values mean nothing in this one's memory.
  if (apEvent->mpDatabase != this) {
    Error(eLogLabel_AI, "Event '%s' is not of eventdatabase '%s'; its actions are not performed!\n",
          apEvent->GetName().c_str(), msName.c_str());
    return;
  }
  for (const cEventAction& action : apEvent->GetActions()) {
    // Only the memory is consulted, not the other containers of the query. If a fact is 5 in an
    // added container and absent from the memory, adding 1 stores 1, and that value then hides the
    // 5.
    const cFactStateValue* pCurrent = mpQueryMemory->Find(action.mlFactId);
    const float fCurrent = pCurrent ? pCurrent->mfValue : 0.0f;
    cFactStateValue value;
    if (action.mbString) {
      if (pCurrent != nullptr && pCurrent->mlKind == eFactValueKind_String) ReleaseStringValue(pCurrent->mfValue);
      const long lIdx = std::lround(action.mfValue);
      // The fact takes a reference of its own beside the action's. Setting the text it already has
      // drops the count by one and raises it again; no slot can be reused in between, as only
      // AddStringValueRef does that.
      if (lIdx >= 1 && lIdx < static_cast<long>(mvStringValues.size())) ++mvStringValues[lIdx].mlRefCount;
      value.mfValue = action.mfValue;
      value.mlKind = eFactValueKind_String;
    } else {
      switch (action.mlOp) {
        case eEventOpType_Set: value.mfValue = action.mfValue; break;
        case eEventOpType_Add: value.mfValue = fCurrent + action.mfValue; break;
        case eEventOpType_Mul: value.mfValue = fCurrent * action.mfValue; break;
        case eEventOpType_Div: value.mfValue = fCurrent / action.mfValue; break;
        default: value.mfValue = fCurrent; break;
      }
      value.mlKind = eFactValueKind_Number;
    }
    mpQueryMemory->Set(action.mlFactId, value);
  }
}

}  // namespace vyke
