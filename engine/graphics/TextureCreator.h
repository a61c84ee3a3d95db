#pragma once

// cTextureCreator: generates the renderers' procedural textures. Made and owned by the graphics module; its operations
// come with their own work, this holds what it is made with.

namespace vyke {

class cResources;
class iLowLevelGraphics;

class cTextureCreator {
 public:
  cTextureCreator(iLowLevelGraphics* apLowLevelGraphics, cResources* apResources)
      : mpLowLevelGraphics(apLowLevelGraphics), mpResources(apResources) {}

  iLowLevelGraphics* GetLowLevelGraphics() const { return mpLowLevelGraphics; }
  cResources* GetResources() const { return mpResources; }

 private:
  iLowLevelGraphics* mpLowLevelGraphics;
  cResources* mpResources;
};

}  // namespace vyke
