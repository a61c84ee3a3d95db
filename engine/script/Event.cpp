/*
 * Builds up the criteria and actions of one event. The Add methods check, directly or through
 * their float form, that a database still holds the event, then check the compare type where the
 * caller gives one, and store a small record. Fact names become ids and texts become string table
 * indices through the database, so a query compares nothing but floats. A new criterion also marks
 * the database as not set up, because its event lists are ordered by criterion count.
 */
#include "engine/script/Event.h"

#include "engine/script/EventDatabase.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cEvent::cEvent(const tString& asName, int alId, cEventDatabase* apDatabase)
    : msName(asName), mlId(alId), mpDatabase(apDatabase) {}

// Must come before any use of mpDatabase, which is null once the database has released its events;
// a script may still hold the event then.
bool cEvent::CheckAttached(const tString& asFact) const {
  if (mpDatabase != nullptr) return true;
  Error(eLogLabel_AI, "Fact '%s' given to event '%s', which no event database holds any more! Skipping\n",
        asFact.c_str(), msName.c_str());
  return false;
}

// Expects an attached event and a compare type the caller has checked. Clearing mbSetUp makes the
// next SetupData sort again, as one more criterion can move this event ahead of others in its
// list.
void cEvent::AddCriterion(const tString& asFact, float afValue, float afMax, int alType) {
  cEventCriterion criterion;
  criterion.mlFactId = mpDatabase->GetFactId(asFact);
  criterion.mfValue = afValue;
  criterion.mfMax = afMax;
  criterion.mlCompareType = alType;
  mvCriteria.push_back(criterion);
  mpDatabase->mbSetUp = false;
}

// Holds while the fact equals 1, the value AddActionFactSet stores. A fact that was never set
// reads as 0 in a query, so it fails.
void cEvent::AddCriteria(const tString& asFact) {
  if (!CheckAttached(asFact)) return;
  AddCriterion(asFact, 1.0f, 0.0f, eEventCompareType_Equal);
}

void cEvent::AddCriteriaFloatCompare(const tString& asFact, float afValue, int alType) {
  if (!CheckAttached(asFact)) return;
  if (alType == eEventCompareType_LastEnum) {
    Error(eLogLabel_AI, "Fact '%s' in event '%s' for eventdatabase '%s' has is invalid compare type LastEnum! Skipping\n",
          asFact.c_str(), msName.c_str(), mpDatabase->GetName().c_str());
    return;
  }
  if (alType == eEventCompareType_InsideInterval || alType == eEventCompareType_InsideOrEqualInterval) {
    Error(eLogLabel_AI,
          "Fact '%s' in event '%s' for eventdatabase '%s' has is a single value criterion with an interval compare! "
          "This is not allowed! Skipping\n",
          asFact.c_str(), msName.c_str(), mpDatabase->GetName().c_str());
    return;
  }
  AddCriterion(asFact, afValue, 0.0f, alType);
}

// The value is kept as a float, which is exact for whole numbers up to 16777216; 16777217 would be
// stored as 16777216.
void cEvent::AddCriteriaIntCompare(const tString& asFact, int alValue, int alType) {
  AddCriteriaFloatCompare(asFact, static_cast<float>(alValue), alType);
}

void cEvent::AddCriteriaFloatCompare(const tString& asFact, float afMin, float afMax, int alType) {
  if (!CheckAttached(asFact)) return;
  if (alType == eEventCompareType_LastEnum) {
    Error(eLogLabel_AI, "Fact '%s' in event '%s' for eventdatabase '%s' has is invalid compare type LastEnum! Skipping\n",
          asFact.c_str(), msName.c_str(), mpDatabase->GetName().c_str());
    return;
  }
  if (alType != eEventCompareType_InsideInterval && alType != eEventCompareType_InsideOrEqualInterval) {
    Error(eLogLabel_AI,
          "Fact '%s' in event '%s' for eventdatabase '%s' has is a interval criterion with a single value compare! "
          "This is not allowed! Skipping\n",
          asFact.c_str(), msName.c_str(), mpDatabase->GetName().c_str());
    return;
  }
  AddCriterion(asFact, afMin, afMax, alType);
}

void cEvent::AddCriteriaIntCompare(const tString& asFact, int alMin, int alMax, int alType) {
  AddCriteriaFloatCompare(asFact, static_cast<float>(alMin), static_cast<float>(alMax), alType);
}

void cEvent::AddCriteriaStringCompare(const tString& asFact, const tString& asValue, int alType) {
  if (!CheckAttached(asFact)) return;
  if (alType != eEventCompareType_Equal && alType != eEventCompareType_NotEqual) {
    Error(eLogLabel_AI,
          "Fact '%s' in event '%s' for eventdatabase '%s' has is invalid compare type! Must be == or != for string. "
          "Skipping\n",
          asFact.c_str(), msName.c_str(), mpDatabase->GetName().c_str());
    return;
  }
  // The fact name comes first, as with every other criterion.
  const int lFactId = mpDatabase->GetFactId(asFact);
  cEventCriterion criterion;
  criterion.mlFactId = lFactId;
  // Each text has one index in the table, so comparing indices compares texts. The reference taken
  // here keeps the index from being given to another text while the criterion needs it.
  criterion.mfValue = static_cast<float>(mpDatabase->AddStringValueRef(asValue));
  criterion.mlCompareType = alType;
  mvCriteria.push_back(criterion);
  mpDatabase->mbSetUp = false;
}

// Leaves mbSetUp alone, unlike AddCriterion, since the order of the event lists depends on
// criteria only.
void cEvent::AddAction(int alFactId, float afValue, int alOp, uint8_t abString) {
  cEventAction action;
  action.mlFactId = alFactId;
  action.mfValue = afValue;
  action.mlOp = alOp;
  action.mbString = abString;
  mvActions.push_back(action);
}

void cEvent::AddActionFactSet(const tString& asFact) {
  if (!CheckAttached(asFact)) return;
  AddAction(mpDatabase->GetFactId(asFact), 1.0f, eEventOpType_Set, 0);
}

void cEvent::AddActionStringSet(const tString& asFact, const tString& asValue) {
  if (!CheckAttached(asFact)) return;
  const int lFactId = mpDatabase->GetFactId(asFact);
  // The action holds its own reference to the text, so the index stays valid even while no fact
  // has that value.
  AddAction(lFactId, static_cast<float>(mpDatabase->AddStringValueRef(asValue)), eEventOpType_Set, 1);
}

// The operation is stored unchecked; one that PerformEventActions does not know leaves the fact's
// number as it was.
void cEvent::AddActionFloatOp(const tString& asFact, float afValue, int alOp) {
  if (!CheckAttached(asFact)) return;
  AddAction(mpDatabase->GetFactId(asFact), afValue, alOp, 0);
}

void cEvent::AddActionIntOp(const tString& asFact, int alValue, int alOp) {
  AddActionFloatOp(asFact, static_cast<float>(alValue), alOp);
}

}  // namespace vyke
