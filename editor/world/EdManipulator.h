#pragma once

// The transform manipulators types hand to the select mode, in the least form the scene objects
// need until the viewports bring the handles that draw and drag.

#include "engine/system/SystemTypes.h"

namespace vyke {

class iEdManipulator {
 public:
  explicit iEdManipulator(const tString& asName) : msName(asName) {}
  virtual ~iEdManipulator() = default;
  iEdManipulator(const iEdManipulator&) = delete;
  iEdManipulator& operator=(const iEdManipulator&) = delete;

  virtual void Init() { mbInitialised = true; }
  const tString& GetName() const { return msName; }
  bool IsInitialised() const { return mbInitialised; }

 private:
  tString msName;
  bool mbInitialised = false;
};

class cTranslateManipulator : public iEdManipulator {
 public:
  cTranslateManipulator() : iEdManipulator("Translate") {}
};

class cRotateManipulator : public iEdManipulator {
 public:
  cRotateManipulator() : iEdManipulator("Rotate") {}
};

class cScaleManipulator : public iEdManipulator {
 public:
  explicit cScaleManipulator(const tString& asName) : iEdManipulator(asName) {}
  // Uniform only disables the three axis handles.
  void SetUniformOnly(bool abX) { mbUniformOnly = abX; }
  bool IsUniformOnly() const { return mbUniformOnly; }

 private:
  bool mbUniformOnly = false;
};

}  // namespace vyke
