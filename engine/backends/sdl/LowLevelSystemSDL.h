#pragma once

// The system back end; the engine's set-up object owns it. It writes the log banner and owns
// the log's lock for as long as it lives, and deletes an installed profiler when it goes.

#include "engine/system/LowLevelSystem.h"

namespace vyke {

class cLowLevelSystemSDL : public iLowLevelSystem {
 public:
  cLowLevelSystemSDL();
  ~cLowLevelSystemSDL() override;

  cLowLevelSystemSDL(const cLowLevelSystemSDL&) = delete;
  cLowLevelSystemSDL& operator=(const cLowLevelSystemSDL&) = delete;
};

}  // namespace vyke
