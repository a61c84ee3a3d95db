#pragma once

#include "engine/system/Updateable.h"

namespace vyke {

class iLowLevelInput;

// The input module: devices and named actions on the input back end. Made by the set-up
// object, owned by the engine.
class cInput : public iUpdateable {
 public:
  explicit cInput(iLowLevelInput* apLowLevelInput);
  ~cInput() override;

  iLowLevelInput* GetLowLevel() const { return mpLowLevelInput; }

 private:
  iLowLevelInput* mpLowLevelInput;
};

}  // namespace vyke
