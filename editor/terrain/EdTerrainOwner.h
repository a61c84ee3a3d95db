#pragma once

// iEdTerrainOwner: what the terrain's edit mode, panes and terrain objects ask of the world that
// holds the editor terrain. The map document implements it; the terrain library finds it by a
// cast of the editor's world, so it never includes the map.

#include "engine/system/MathTypes.h"

namespace vyke {

class cEdTerrain;

class iEdTerrainOwner {
 public:
  virtual ~iEdTerrainOwner() = default;

  virtual cEdTerrain* GetTerrain() const = 0;
  // Where the mouse ray of the latest terrain-object pick met the terrain; false when it missed.
  virtual bool GetTerrainPickPoint(cVector3f& avPoint) const = 0;
};

}  // namespace vyke
