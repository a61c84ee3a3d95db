#pragma once

// iEntityLoader: makes an entity in a world from an entity file's XML. The map loaders
// implement it and register it with the resources module by entity type; the world calls it
// when it creates an entity from a file.

#include <cstdint>
#include <vector>

#include "engine/system/ID.h"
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

  // With the entity's whole id and a pose for the skeleton of hash alSkeletonHash (0: none). A
  // loader without ids of its own hands the inner number (or -1) to Load and ignores the pose.
  virtual iEntity3D* LoadWithID(const tString& asName, const tID& aID, bool abActive, cXmlElement* apRootElem,
                                const cMatrixf& a_mtxTransform, const cVector3f& avScale, cWorld* apWorld,
                                const tString& asFileName, const tWString& asFullPath,
                                cResourceVarsObject* apInstanceVars, int32_t alSkeletonHash,
                                const std::vector<float>& avPose) {
    (void)alSkeletonHash, (void)avPose;
    const int lID = aID == tID_Invalid ? -1 : static_cast<int>(aID.mlCheck);
    return Load(asName, lID, abActive, apRootElem, a_mtxTransform, avScale, apWorld, asFileName, asFullPath,
                apInstanceVars);
  }

  const tString& GetName() const { return msName; }
  // Whether the loader may run when the world's caller restricts creation to such loaders.
  bool GetRestrictedLoadAllowed() const { return mbRestrictedLoadAllowed; }
  void SetRestrictedLoadAllowed(bool abX) { mbRestrictedLoadAllowed = abX; }

 private:
  tString msName;
  bool mbRestrictedLoadAllowed = false;
};

}  // namespace vyke
