#pragma once

// cMeshCreator: builds planes, cylinders and other meshes in code. Made and owned by the graphics module; its operations
// come with their own work, this holds what it is made with.

namespace vyke {

class cResources;
class iLowLevelGraphics;

class cMeshCreator {
 public:
  cMeshCreator(iLowLevelGraphics* apLowLevelGraphics, cResources* apResources)
      : mpLowLevelGraphics(apLowLevelGraphics), mpResources(apResources) {}

  iLowLevelGraphics* GetLowLevelGraphics() const { return mpLowLevelGraphics; }
  cResources* GetResources() const { return mpResources; }

 private:
  iLowLevelGraphics* mpLowLevelGraphics;
  cResources* mpResources;
};

}  // namespace vyke
