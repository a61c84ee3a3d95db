#pragma once

// iWorldLoader: the loader kind that reads map files into worlds. cWorldLoaderHandler: its
// registry, owned by the resources module; each loader is handed the engine modules it
// builds a world with.

#include "engine/resources/ResourceLoader.h"

namespace vyke {

class cGraphics;
class cPhysics;
class cResources;
class cScene;

class iWorldLoader : public iResourceLoader {
 public:
  void SetEngineModules(cScene* apScene, cGraphics* apGraphics, cResources* apResources, cPhysics* apPhysics) {
    mpScene = apScene;
    mpGraphics = apGraphics;
    mpResources = apResources;
    mpPhysics = apPhysics;
  }

  cScene* GetScene() const { return mpScene; }
  cGraphics* GetGraphics() const { return mpGraphics; }
  cResources* GetResources() const { return mpResources; }
  cPhysics* GetPhysics() const { return mpPhysics; }

 private:
  cScene* mpScene = nullptr;
  cGraphics* mpGraphics = nullptr;
  cResources* mpResources = nullptr;
  cPhysics* mpPhysics = nullptr;
};

class cWorldLoaderHandler : public iResourceLoaderHandler {
 public:
  // None is owned.
  cWorldLoaderHandler(cResources* apResources, cGraphics* apGraphics, cScene* apScene, cPhysics* apPhysics);

 protected:
  void SetupLoader(iResourceLoader* apLoader) override;

 private:
  cResources* mpResources;
  cGraphics* mpGraphics;
  cScene* mpScene;
  cPhysics* mpPhysics;
};

}  // namespace vyke
