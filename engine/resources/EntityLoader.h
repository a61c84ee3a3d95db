#pragma once

// iEntityLoader: makes an entity in a world from an entity file's XML. The map loaders
// implement it and register it with the resources module by entity type; the world calls it
// when it creates an entity from a file.

#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cResourceVarsObject;
class cWorld;
class cXmlElement;
class iEntity3D;

class iEntityLoader {
 public:
  explicit iEntityLoader(const tString& asName) : msName(asName) {}
  virtual ~iEntityLoader() = default;

  // The created entity, or null. apInstanceVars may be null.
  virtual iEntity3D* Load(const tString& asName, int alID, bool abActive, cXmlElement* apRootElem,
                          const cMatrixf& a_mtxTransform, const cVector3f& avScale, cWorld* apWorld,
                          const tString& asFileName, const tWString& asFullPath,
                          cResourceVarsObject* apInstanceVars) = 0;

  const tString& GetName() const { return msName; }
  // Whether the loader may run when the world's caller restricts creation to such loaders.
  bool GetRestrictedLoadAllowed() const { return mbRestrictedLoadAllowed; }
  void SetRestrictedLoadAllowed(bool abX) { mbRestrictedLoadAllowed = abX; }

 private:
  tString msName;
  bool mbRestrictedLoadAllowed = false;
};

}  // namespace vyke
