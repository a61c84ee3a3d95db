#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/script/Event.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cFactStateContainer;

// An owner of events (a character, an object); its group flags select it in multi-owner queries.
class cEventOwner : public iScriptableReferenceClass {
 public:
  cEventOwner(const tString& asName, int alId) : msName(asName), mlId(alId) {}
  tString GetScriptableClassName() const override { return "cEventOwner"; }
  const tString& GetName() const { return msName; }
  int GetId() const { return mlId; }
  int GetGroupFlags() const { return mlGroupFlags; }
  void SetGroupFlags(int alFlags) { mlGroupFlags = alFlags; }

 private:
  tString msName;
  int mlId;
  int mlGroupFlags = 0;
};

class cEventScene : public iScriptableReferenceClass {
 public:
  cEventScene(const tString& asName, int alId) : msName(asName), mlId(alId) {}
  tString GetScriptableClassName() const override { return "cEventScene"; }
  const tString& GetName() const { return msName; }
  int GetId() const { return mlId; }

 private:
  tString msName;
  int mlId;
};

class cEventTrigger : public iScriptableReferenceClass {
 public:
  cEventTrigger(const tString& asName, int alId) : msName(asName), mlId(alId) {}
  tString GetScriptableClassName() const override { return "cEventTrigger"; }
  const tString& GetName() const { return msName; }
  int GetId() const { return mlId; }

 private:
  tString msName;
  int mlId;
};

// A named rule store that scripts fill with events and query against fact-state containers.
// Owned by the AI module. Events, owners, scenes, triggers and containers are reference counted,
// so what a script holds stays valid across additions, Clear and the database's end. The database
// is counted too: the AI module holds one reference and a script handle another, so a handle kept
// after the AI module let go points at a retired, empty database instead of freed memory.
class cEventDatabase : public iScriptableReferenceClass {
 public:
  explicit cEventDatabase(const tString& asName);
  ~cEventDatabase() override;

  cEventDatabase(const cEventDatabase&) = delete;
  cEventDatabase& operator=(const cEventDatabase&) = delete;

  tString GetScriptableClassName() const override { return "cEventDatabase"; }

  const tString& GetName() const { return msName; }
  // Frees the contents and marks the database as destroyed; its owner calls it as it lets go.
  void Retire();
  bool IsRetired() const { return mbRetired; }
  void Clear();
  void SetupData();
  bool IsSetUp() const { return mbSetUp; }

  cFactStateContainer* GetDefaultMemory() const { return mpDefaultMemory; }
  cEventOwner* GetOwner(const tString& asName, bool abCreate);
  cEventScene* GetScene(const tString& asName, bool abCreate);
  cEventTrigger* GetTrigger(const tString& asName, bool abCreate);
  int GetOwnerNum() const { return static_cast<int>(mvOwners.size()); }

  cEvent* AddEvent(const tString& asName, const tString& asOwner, const tString& asTrigger, const tString& asScene);
  int GetEventNum() const { return static_cast<int>(mvEvents.size()); }
  // Null (with an error) outside 0 to GetEventNum() - 1.
  cEvent* GetEvent(int alIdx) const;

  cFactStateContainer* CreateFactStateContainer();
  void DestroyFactStateContainer(cFactStateContainer* apContainer);

  // ---- Queries ----
  void QueryBegin(cFactStateContainer* apCustomMemory);
  void QueryAddFactStates(cFactStateContainer* apContainer);
  cEvent* QueryExecute(const tString& asOwner, const tString& asTrigger, const tString& asScene, bool abPerform);
  cEvent* QueryExecuteMultiOwner(int alOwnerFlags, const tString& asTrigger, const tString& asScene,
                                 bool abPerform);
  void PerformEventActions(cEvent* apEvent);

  // ---- Name tables, for events and containers ----
  // Get-or-add of a fact name.
  int GetFactId(const tString& asName);
  // -1 when the name was never used.
  int FindFactId(const tString& asName) const;
  int GetFactNameNum() const { return static_cast<int>(mvFactNames.size()); }
  // Get-or-add of a string value with one more reference; indices start at 1.
  int AddStringValueRef(const tString& asText);
  // Drops one reference of the string value whose index the fact value holds.
  void ReleaseStringValue(float afIndex);
  // -1 when no string value holds the text.
  int FindStringValue(const tString& asText) const;
  int GetStringValueRefCount(int alIdx) const;

 private:
  friend class cEvent;
  using tNameIndex = std::multimap<uint32_t, int>;
  using tKey = std::tuple<int, int, int>;
  struct cStringValue {
    tString msText;
    int mlIdx;
    int mlRefCount;
  };

  template <class T>
  T* GetNamed(std::vector<T*>& avItems, tNameIndex& aIndex, const tString& asName, bool abCreate);
  template <class tTextOf>
  static int FindName(const tNameIndex& aIndex, const tString& asName, int alCount, tTextOf aTextOf);
  static void InsertName(tNameIndex& aIndex, const tString& asName, int alIdx);
  void ResetStringValues();
  void ReleaseAll();
  // Whether the database is retired, logged as a refusal of the call.
  bool RefusedAsRetired(const char* apCall) const;

  int FindEventInKeyList(const tKey& aKey, int alMinCriteria);
  int FindEventForOwner(int alOwner, int alTrigger, int alScene, int alMinCriteria);
  float FactValue(int alFactId) const;
  bool CriterionHolds(const cEventCriterion& aCriterion) const;

  tString msName;
  bool mbSetUp = false;
  bool mbRetired = false;
  std::map<tKey, std::vector<int>> mmapKeyLists;
  // Each element holds the database's reference.
  std::vector<cEvent*> mvEvents;
  std::vector<cEventOwner*> mvOwners;
  std::vector<cEventScene*> mvScenes;
  std::vector<cEventTrigger*> mvTriggers;
  tNameIndex mOwnerIndex, mSceneIndex, mTriggerIndex, mFactIndex, mStringIndex;
  std::vector<tString> mvFactNames;
  std::vector<cStringValue> mvStringValues;
  std::vector<cFactStateContainer*> mvContainers;
  cFactStateContainer* mpDefaultMemory = nullptr;
  cFactStateContainer* mpQueryMemory = nullptr;
  std::vector<cFactStateContainer*> mvQueryFactStates;
};

}  // namespace vyke
