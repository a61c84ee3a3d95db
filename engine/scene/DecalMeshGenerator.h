#pragma once

// cDecalMeshGenerator: cuts projected decals from a level's triangles. Made and owned by the
// graphics module; its generation comes with the decal work, this holds what it is made with.

namespace vyke {

class cResources;
class iLowLevelGraphics;

class cDecalMeshGenerator {
 public:
  cDecalMeshGenerator(iLowLevelGraphics* apLowLevelGraphics, cResources* apResources)
      : mpLowLevelGraphics(apLowLevelGraphics), mpResources(apResources) {}

  iLowLevelGraphics* GetLowLevelGraphics() const { return mpLowLevelGraphics; }
  cResources* GetResources() const { return mpResources; }

 private:
  iLowLevelGraphics* mpLowLevelGraphics;
  cResources* mpResources;
};

}  // namespace vyke
