#pragma once

namespace vyke {

class cEngine;

// The script back end: the scripting language's engine, modules and contexts. Owned by the
// engine's set-up object.
class iLowLevelScript {
 public:
  virtual ~iLowLevelScript() = default;

  // Registers the whole engine API for scripts.
  virtual void RegisterScriptApi(cEngine* apEngine) = 0;
};

}  // namespace vyke
