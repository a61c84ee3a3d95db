/*
 * Chooses a video loader by file and has it open the stream, after handing each loader the
 * graphics device at setup.
 */
#include "engine/resources/VideoLoaderHandler.h"

namespace vyke {

cVideoLoaderHandler::cVideoLoaderHandler(cResources* apResources, iLowLevelGraphics* apLowLevelGraphics)
    : mpResources(apResources), mpLowLevelGraphics(apLowLevelGraphics) {}

void cVideoLoaderHandler::SetupLoader(iResourceLoader* apLoader) {
  // Only video loaders are added to this handler.
  static_cast<iVideoLoader*>(apLoader)->SetLowLevelGraphics(mpLowLevelGraphics);
}

iVideoStream* cVideoLoaderHandler::LoadVideo(const tWString& asFile) {
  // Null when no loader takes the file, and equally when the loader fails.
  auto* pLoader = static_cast<iVideoLoader*>(GetLoaderForFile(asFile));
  return pLoader ? pLoader->LoadVideo(asFile) : nullptr;
}

}  // namespace vyke
