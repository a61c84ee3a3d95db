#pragma once

// iWorldLoader: the loader kind that reads map files into worlds. cWorldLoaderHandler: its
// registry, owned by the resources module; each loader is handed the engine modules it
// builds a world with.

#include <cstdint>

#include "engine/resources/ResourceLoader.h"

namespace vyke {

class cGraphics;
class cPhysics;
class cResources;
class cScene;
class cWorld;
class iWorldStreamerListener;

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

  // Reads the map file into a new world of the scene; null on failure. The listener may be null.
  virtual cWorld* LoadMap(const tWString& asFile, int alFlags, iWorldStreamerListener* apListener) = 0;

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

  // The loader of the file's type reads it; null when none reads it or the load fails.
  cWorld* LoadWorld(const tWString& asFile, int alFlags, iWorldStreamerListener* apListener);

 protected:
  void SetupLoader(iResourceLoader* apLoader) override;

 private:
  cResources* mpResources;
  cGraphics* mpGraphics;
  cScene* mpScene;
  cPhysics* mpPhysics;
};

// Raised by one by the map loaders and the world streamer at every map load; what uses data
// stamps it with the value, so data no load of the current map used can be told apart.
// Main thread only.
extern uint32_t glMapLoadGeneration;

}  // namespace vyke
