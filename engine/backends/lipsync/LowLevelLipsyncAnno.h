#pragma once

#include "engine/sound/LowLevelLipsync.h"

namespace vyke {

// The lipsync back end of the lipsync toolkit, which is not on this system: a layer that
// recognises nothing.
class cLowLevelLipsyncAnno : public iLowLevelLipsync {
 public:
  cLowLevelLipsyncAnno();
  ~cLowLevelLipsyncAnno() override;
};

}  // namespace vyke
