#pragma once

// cGuiSkin: the look of a GUI set, read from a skin file. In this least form it keeps only its
// name: the GUI module creates it once the file was found and read as XML.

#include "engine/system/SystemTypes.h"

namespace vyke {

class cGuiSkin {
 public:
  explicit cGuiSkin(const tString& asName) : msName(asName) {}
  cGuiSkin(const cGuiSkin&) = delete;
  cGuiSkin& operator=(const cGuiSkin&) = delete;

  const tString& GetName() const { return msName; }

 private:
  tString msName;
};

}  // namespace vyke
