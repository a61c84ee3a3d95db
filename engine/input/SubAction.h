#pragma once

#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

// One input an action listens to. Reference counted (1 after construction): whoever holds a
// reference releases it, and the last release deletes the sub-action.
class iSubAction : public iScriptableManagedHandleClass {
 public:
  tString GetScriptableClassName() const override { return "iSubAction"; }

  virtual bool IsTriggered() = 0;
  // 1 when triggered, else 0, unless the input has a strength.
  virtual float GetValue() { return IsTriggered() ? 1.0f : 0.0f; }
  virtual tString GetInputName() = 0;
  virtual tString GetInputType() = 0;
  virtual tString GetInputIdString() = 0;

 protected:
  // Only Release deletes.
  ~iSubAction() override = default;
};

}  // namespace vyke
