#pragma once

#include "engine/system/SystemTypes.h"

namespace vyke {

// A named database of facts, queries and actions. Owned by the AI module.
class cEventDatabase {
 public:
  explicit cEventDatabase(const tString& asName);
  ~cEventDatabase();

  const tString& GetName() const { return msName; }

 private:
  tString msName;
};

}  // namespace vyke
