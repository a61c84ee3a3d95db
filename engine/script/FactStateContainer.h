#pragma once

#include <cstdint>
#include <vector>

#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cEventDatabase;

enum eFactValueKind : uint8_t {
  eFactValueKind_Number = 1,
  eFactValueKind_String = 2,
};

// One fact value: numbers as they are, strings as the index of the database's string value.
struct cFactStateValue {
  float mfValue = 0;
  uint8_t mlKind = eFactValueKind_Number;
};

// A memory of facts: an open-addressed table from fact id to value. Made and owned by an event
// database; scripts may hold extra references, so a container the database let go of stays
// valid but no longer names facts (its operations then log an error and do nothing).
class cFactStateContainer : public iScriptableReferenceClass {
 public:
  explicit cFactStateContainer(cEventDatabase* apDatabase);

  tString GetScriptableClassName() const override { return "cFactStateContainer"; }

  void SetFact(const tString& asName);
  void SetFactString(const tString& asName, const tString& asValue);
  void SetFactFloat(const tString& asName, float afValue);
  void SetFactInt(const tString& asName, int alValue);
  void RemoveFact(const tString& asName);
  int GetSize() const { return mlCount; }
  // Forgets every fact; the table keeps its size.
  void Clear();

  // ---- By fact id, for the database and its queries ----
  const cFactStateValue* Find(int alFactId) const;
  // Overwrites the value of a held fact or inserts it.
  void Set(int alFactId, const cFactStateValue& aValue);
  void Remove(int alFactId);
  int GetSlotNum() const { return static_cast<int>(mvSlots.size()); }

  cEventDatabase* GetDatabase() const { return mpDatabase; }
  // The database lets go of the container (it was destroyed or the database is going away).
  void Detach() { mpDatabase = nullptr; }

 private:
  struct cSlot {
    uint8_t mbUsed = 0;
    int mlFactId = 0;
    cFactStateValue mValue;
  };

  int HomeSlot(int alFactId) const { return alFactId % static_cast<int>(mvSlots.size()); }
  int FindSlot(int alFactId) const;
  void InsertNew(int alFactId, const cFactStateValue& aValue);
  void SetNumber(const tString& asName, float afValue);
  bool CheckAttached(const tString& asName) const;

  cEventDatabase* mpDatabase;
  std::vector<cSlot> mvSlots;
  int mlCount = 0;
};

}  // namespace vyke
