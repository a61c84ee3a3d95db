#pragma once

#include "engine/system/Updateable.h"

namespace vyke {

class iLowLevelLipsync;

// The lipsync module on the lipsync back end. Made by the set-up object, owned by the
// engine; not registered for updates.
class cLipsync : public iUpdateable {
 public:
  explicit cLipsync(iLowLevelLipsync* apLowLevelLipsync);
  ~cLipsync() override;

  iLowLevelLipsync* GetLowLevel() const { return mpLowLevelLipsync; }

 private:
  iLowLevelLipsync* mpLowLevelLipsync;
};

}  // namespace vyke
