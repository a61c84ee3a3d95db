#pragma once

#include "engine/resources/LowLevelResources.h"

namespace vyke {

class iLowLevelGraphics;

// The SDL resources back end, made on the graphics back end.
class cLowLevelResourcesSDL : public iLowLevelResources {
 public:
  explicit cLowLevelResourcesSDL(iLowLevelGraphics* apLowLevelGraphics);
  ~cLowLevelResourcesSDL() override;

 private:
  iLowLevelGraphics* mpLowLevelGraphics;
};

}  // namespace vyke
