#pragma once

// The haptic back end's interface. This build has no haptic back end: the engine makes no
// haptic module, so nothing here is called unless a program brings its own back end.

#include "engine/system/SystemTypes.h"

namespace vyke {

enum eHapticSurfaceType {
  eHapticSurfaceType_Simple = 0,
  eHapticSurfaceType_Rough = 1,
  eHapticSurfaceType_Moorcroft = 2,
  eHapticSurfaceType_Sticky = 3,
};

// A feel of a surface made by the back end, handed to the surface data of the same name.
// Opaque to the engine; the back end keeps and frees its surfaces.
class iHapticSurface {
 public:
  virtual ~iHapticSurface() = default;
  virtual eHapticSurfaceType GetType() const = 0;
};

class iLowLevelHaptic {
 public:
  virtual ~iLowLevelHaptic() = default;

  virtual iHapticSurface* CreateSimpleSurface(const tString& asName, float afDamping, float afStiffness) = 0;
  virtual iHapticSurface* CreateMoorcroftSurface(const tString& asName, float afDamping, float afStiffness,
                                                 float afDynamicFriction, float afStartingFriction,
                                                 float afTangentStiffness, float afStoppingFriction) = 0;
  virtual iHapticSurface* CreateRoughSurface(const tString& asName, float afStickyStiffness, float afMean,
                                             float afDamping, float afStiffness, float afDynamicFriction,
                                             float afStartingFriction, float afTangentStiffness,
                                             float afStoppingFriction) = 0;
  virtual iHapticSurface* CreateStickySurface(const tString& asName, float afDeadHeight, float afStickyStiffness,
                                              float afDamping, float afStiffness, float afDynamicFriction,
                                              float afStartingFriction, float afTangentStiffness,
                                              float afStoppingFriction) = 0;
};

}  // namespace vyke
