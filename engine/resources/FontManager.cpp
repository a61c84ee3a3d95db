#include "engine/resources/FontManager.h"

#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

cFontManager::cFontManager(cGraphics* apGraphics, cGui* apGui, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem(),
                       false),
      mpGraphics(apGraphics),
      mpGui(apGui),
      mpResources(apResources) {}

cFontManager::~cFontManager() {
  DestroyAll();
  Log(" Done with fonts\n");
}

void cFontManager::Destroy(iResourceBase* apResource) { DestroyWhenUnused(apResource); }

}  // namespace vyke
