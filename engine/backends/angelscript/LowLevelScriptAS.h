#pragma once

#include "engine/script/LowLevelScript.h"

namespace vyke {

// The script back end on the scripting library; it registers no API yet.
class cLowLevelScriptAS : public iLowLevelScript {
 public:
  cLowLevelScriptAS();
  ~cLowLevelScriptAS() override;

  void RegisterScriptApi(cEngine* apEngine) override;
};

}  // namespace vyke
