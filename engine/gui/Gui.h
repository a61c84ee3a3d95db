#pragma once

#include "engine/system/Updateable.h"

namespace vyke {

class cGraphics;
class cInput;
class cResources;
class cScene;
class cSound;

// The GUI module: GUI sets, skins and widgets drawn over the scene. Owned by the engine.
class cGui : public iUpdateable {
 public:
  cGui();
  ~cGui() override;

  virtual void Init(cResources* apResources, cGraphics* apGraphics, cSound* apSound, cScene* apScene,
                    cInput* apInput);

  cResources* GetResources() const { return mpResources; }
  cGraphics* GetGraphics() const { return mpGraphics; }

 private:
  cResources* mpResources = nullptr;
  cGraphics* mpGraphics = nullptr;
  cSound* mpSound = nullptr;
  cScene* mpScene = nullptr;
  cInput* mpInput = nullptr;
};

}  // namespace vyke
