#pragma once

// iMaterialType: the base of the material types the graphics module registers by name and owns.
// This base holds what the module drives (name and data loading); the types grow on it.

#include "engine/system/SystemTypes.h"

namespace vyke {

class cGraphics;
class cResources;

class iMaterialType {
 public:
  iMaterialType(cGraphics* apGraphics, cResources* apResources) : mpGraphics(apGraphics), mpResources(apResources) {}
  virtual ~iMaterialType() = default;

  iMaterialType(const iMaterialType&) = delete;
  iMaterialType& operator=(const iMaterialType&) = delete;

  void SetName(const tString& asName) { msName = asName; }
  const tString& GetName() const { return msName; }

  virtual void LoadData() { mbDataLoaded = true; }
  virtual void DestroyData() { mbDataLoaded = false; }
  bool IsDataLoaded() const { return mbDataLoaded; }

 protected:
  cGraphics* mpGraphics;
  cResources* mpResources;
  tString msName;
  bool mbDataLoaded = false;
};

}  // namespace vyke
