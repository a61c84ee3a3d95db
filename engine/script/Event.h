/*
 * Declares the event and the records it is made of. A criterion or action names its fact by id and
 * keeps its value as a float, whether that began as a number, an integer or a text. The event only
 * stores these records; its database fills in the owner, trigger and scene ids, tests the criteria
 * in a query and carries out the actions.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cEventDatabase;

enum eEventCompareType : int {
  eEventCompareType_Equal,
  eEventCompareType_NotEqual,
  eEventCompareType_Greater,
  eEventCompareType_GreaterOrEqual,
  eEventCompareType_Lesser,
  eEventCompareType_LesserOrEqual,
  eEventCompareType_InsideInterval,
  eEventCompareType_InsideOrEqualInterval,
  // Not a comparison: the methods that add criteria refuse it.
  eEventCompareType_LastEnum
};

enum eEventOpType : int { eEventOpType_Set, eEventOpType_Add, eEventOpType_Mul, eEventOpType_Div, eEventOpType_LastEnum };

enum eEventFactValue { eEventFactValue_Int, eEventFactValue_Float, eEventFactValue_String, eEventFactValue_LastEnum };

// mfValue is the value to compare with, or the lower bound for the two interval types, which alone
// read mfMax as the upper bound.
struct cEventCriterion {
  int mlFactId = 0;
  float mfValue = 0;
  float mfMax = 0;
  int mlCompareType = eEventCompareType_Equal;
};

// With mbString set, mfValue is a string table index and mlOp is not looked at: the text simply
// replaces the fact's value.
struct cEventAction {
  int mlFactId = 0;
  float mfValue = 0;
  int mlOp = eEventOpType_Set;
  uint8_t mbString = 0;
};

// A rule of an event database: criteria on facts that must all hold, and actions that change
// facts. Held by its database (and by any script that keeps a reference); an event the
// database let go of keeps its data but takes no new criteria or actions.
class cEvent : public iScriptableReferenceClass {
 public:
  cEvent(const tString& asName, int alId, cEventDatabase* apDatabase);

  tString GetScriptableClassName() const override { return "cEvent"; }

  const tString& GetName() const { return msName; }
  int GetId() const { return mlId; }
  const tString& GetOutput() const { return msOutput; }
  void SetOutput(const tString& asOutput) { msOutput = asOutput; }
  int GetOutputId() const { return mlOutputId; }
  void SetOutputId(int alId) { mlOutputId = alId; }

  int GetOwnerId() const { return mlOwnerId; }
  int GetTriggerId() const { return mlTriggerId; }
  // -1 means the event belongs to no scene; such events are considered in queries for any scene.
  int GetSceneId() const { return mlSceneId; }

  void AddCriteria(const tString& asFact);
  void AddCriteriaFloatCompare(const tString& asFact, float afValue, int alType);
  void AddCriteriaIntCompare(const tString& asFact, int alValue, int alType);
  void AddCriteriaFloatCompare(const tString& asFact, float afMin, float afMax, int alType);
  void AddCriteriaIntCompare(const tString& asFact, int alMin, int alMax, int alType);
  void AddCriteriaStringCompare(const tString& asFact, const tString& asValue, int alType);

  void AddActionFactSet(const tString& asFact);
  void AddActionStringSet(const tString& asFact, const tString& asValue);
  void AddActionFloatOp(const tString& asFact, float afValue, int alOp);
  void AddActionIntOp(const tString& asFact, int alValue, int alOp);

  int GetCriterionNum() const { return static_cast<int>(mvCriteria.size()); }
  int GetActionNum() const { return static_cast<int>(mvActions.size()); }
  const std::vector<cEventCriterion>& GetCriteria() const { return mvCriteria; }
  const std::vector<cEventAction>& GetActions() const { return mvActions; }

 private:
  // The database writes the three ids in AddEvent, trims the vectors in SetupData and clears
  // mpDatabase when it lets the event go.
  friend class cEventDatabase;

  bool CheckAttached(const tString& asFact) const;
  void AddCriterion(const tString& asFact, float afValue, float afMax, int alType);
  void AddAction(int alFactId, float afValue, int alOp, uint8_t abString);

  tString msName;
  // Also the event's position in the database's event list, which is how the key lists refer to
  // it.
  int mlId;
  // Holds no counted reference. It is null after the database released the event, so check it
  // before use.
  cEventDatabase* mpDatabase;
  tString msOutput;
  int mlOutputId = 0;
  int mlOwnerId = 0;
  int mlTriggerId = 0;
  int mlSceneId = -1;
  std::vector<cEventCriterion> mvCriteria;
  std::vector<cEventAction> mvActions;
};

}  // namespace vyke
