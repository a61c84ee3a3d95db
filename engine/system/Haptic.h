#pragma once

#include "engine/system/Updateable.h"

namespace vyke {

class iLowLevelHaptic;

// The haptic module: rumble devices on the haptic back end. This build has no haptic back
// end, so the engine never makes one; the set-up interface keeps the slot.
class cHaptic : public iUpdateable {
 public:
  explicit cHaptic(iLowLevelHaptic* apLowLevelHaptic);
  ~cHaptic() override;

  iLowLevelHaptic* GetLowLevel() const { return mpLowLevelHaptic; }

 private:
  iLowLevelHaptic* mpLowLevelHaptic;
};

}  // namespace vyke
