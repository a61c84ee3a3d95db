#include "engine/input/Input.h"

namespace vyke {

cInput::cInput(iLowLevelInput* apLowLevelInput) : iUpdateable("VYKE_Input"), mpLowLevelInput(apLowLevelInput) {}

cInput::~cInput() = default;

}  // namespace vyke
