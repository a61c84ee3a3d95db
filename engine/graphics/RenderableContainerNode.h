#pragma once

// iRenderableContainerNode: a node of a spatial container of renderables. The container keeps
// the node's sphere, box corners and inward box planes up to date; frustums test against them.

#include "engine/system/MathTypes.h"

namespace vyke {

class iRenderableContainerNode {
 public:
  virtual ~iRenderableContainerNode() = default;

  cVector3f mvMin;
  cVector3f mvMax;
  // Sphere around the box: half its diagonal, centred on it.
  float mfRadius = 0;
  cVector3f mvCenter;
  // (X,Y,Z), (X,Y,z), (X,y,Z), (X,y,z), (x,Y,Z), (x,Y,z), (x,y,Z), (x,y,z); capitals are the maximum.
  cVector3f mvCorners[8];
  // Positive side inside the box: -x, +x, -y, +y, -z, +z facing faces in that order.
  cPlanef mvPlanes[6];
};

}  // namespace vyke
