#include "engine/resources/WorldLoaderHandler.h"

namespace vyke {

uint32_t glMapLoadGeneration = 0;

cWorldLoaderHandler::cWorldLoaderHandler(cResources* apResources, cGraphics* apGraphics, cScene* apScene,
                                         cPhysics* apPhysics)
    : mpResources(apResources), mpGraphics(apGraphics), mpScene(apScene), mpPhysics(apPhysics) {}

void cWorldLoaderHandler::SetupLoader(iResourceLoader* apLoader) {
  // Only world loaders are added to this handler.
  static_cast<iWorldLoader*>(apLoader)->SetEngineModules(mpScene, mpGraphics, mpResources, mpPhysics);
}

cWorld* cWorldLoaderHandler::LoadWorld(const tWString& asFile, int alFlags, iWorldStreamerListener* apListener) {
  // Only world loaders are added to this handler.
  auto* pLoader = static_cast<iWorldLoader*>(GetLoaderForFile(asFile));
  if (pLoader == nullptr) return nullptr;
  return pLoader->LoadMap(asFile, alFlags, apListener);
}

}  // namespace vyke
