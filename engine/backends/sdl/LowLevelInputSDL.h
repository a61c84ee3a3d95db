#pragma once

#include "engine/input/LowLevelInput.h"

namespace vyke {

class iLowLevelGraphics;

// The SDL input back end on the graphics back end's window. Until its devices exist it
// reports the window as focused.
class cLowLevelInputSDL : public iLowLevelInput {
 public:
  explicit cLowLevelInputSDL(iLowLevelGraphics* apLowLevelGraphics);
  ~cLowLevelInputSDL() override;

  bool HasInputFocus() override;

 private:
  iLowLevelGraphics* mpLowLevelGraphics;
};

}  // namespace vyke
