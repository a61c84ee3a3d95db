#include "engine/resources/WorldLoaderHandler.h"

namespace vyke {

cWorldLoaderHandler::cWorldLoaderHandler(cResources* apResources, cGraphics* apGraphics, cScene* apScene,
                                         cPhysics* apPhysics)
    : mpResources(apResources), mpGraphics(apGraphics), mpScene(apScene), mpPhysics(apPhysics) {}

void cWorldLoaderHandler::SetupLoader(iResourceLoader* apLoader) {
  // Only world loaders are added to this handler.
  static_cast<iWorldLoader*>(apLoader)->SetEngineModules(mpScene, mpGraphics, mpResources, mpPhysics);
}

}  // namespace vyke
