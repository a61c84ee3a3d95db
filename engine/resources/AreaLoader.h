#pragma once

// iAreaLoader: makes an area object in a world for one area type of a map. Registered with the
// resources module by type; its variables are the instance variables of the area being made,
// read from the map element just before Load.

#include "engine/resources/ResourceVarsObject.h"
#include "engine/system/ID.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cWorld;

class iAreaLoader : public cResourceVarsObject {
 public:
  explicit iAreaLoader(const tString& asName) : msName(asName) {}
  ~iAreaLoader() override = default;

  virtual void Load(const tString& asName, const tID& aID, bool abActive, const cVector3f& avSize,
                    const cVector3f& avRotation, const cMatrixf& a_mtxTransform, cWorld* apWorld) = 0;

  const tString& GetName() const { return msName; }
  // Whether the loader may run when a load asks for restricted creation only.
  bool GetRestrictedLoadAllowed() const { return mbRestrictedLoadAllowed; }
  void SetRestrictedLoadAllowed(bool abX) { mbRestrictedLoadAllowed = abX; }

 private:
  tString msName;
  bool mbRestrictedLoadAllowed = false;
};

}  // namespace vyke
