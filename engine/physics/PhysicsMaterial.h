#pragma once

// iPhysicsMaterial: a named surface kind of a physics world (grass, rock, mud), identified by a
// small integer id. The world owns its materials; every world has "Default".

#include "engine/system/SystemTypes.h"

namespace vyke {

class iPhysicsMaterial {
 public:
  iPhysicsMaterial(const tString& asName, int alId) : msName(asName), mlId(alId) {}
  virtual ~iPhysicsMaterial() = default;
  iPhysicsMaterial(const iPhysicsMaterial&) = delete;
  iPhysicsMaterial& operator=(const iPhysicsMaterial&) = delete;

  const tString& GetName() const { return msName; }
  int GetId() const { return mlId; }

 private:
  tString msName;
  int mlId;
};

}  // namespace vyke
