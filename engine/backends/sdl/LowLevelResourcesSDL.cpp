#include "engine/backends/sdl/LowLevelResourcesSDL.h"

#include <memory>

#include "engine/backends/assimp/FbxImporterAssimp.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/resources/MeshLoaderCollada.h"
#include "engine/resources/MeshLoaderFBX.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/resources/VideoStreamTheora.h"

namespace vyke {

cLowLevelResourcesSDL::cLowLevelResourcesSDL(iLowLevelGraphics* apLowLevelGraphics)
    : mpLowLevelGraphics(apLowLevelGraphics) {}

cLowLevelResourcesSDL::~cLowLevelResourcesSDL() = default;

// DDS first, so that it keeps its extension when the image-library loader claims it too.
void cLowLevelResourcesSDL::AddBitmapLoaders(cBitmapLoaderHandler* apHandler) {
  if (apHandler == nullptr) return;
  apHandler->AddLoader(new cBitmapLoaderDDS());
  apHandler->AddLoader(new cBitmapLoaderDevilMisc());
}

// No texture loader reads files directly on this platform.
void cLowLevelResourcesSDL::AddOtherLoaders(cTextureLoaderHandler* apHandler) { (void)apHandler; }

// The COLLADA and FBX loaders, which cache through the MSH loader, come after it.
void cLowLevelResourcesSDL::AddMeshLoaders(cMeshLoaderHandler* apHandler) {
  if (apHandler == nullptr) return;
  auto* pMshLoader = new cMeshLoaderMSH(mpLowLevelGraphics);
  apHandler->AddLoader(pMshLoader);
  apHandler->AddLoader(new cMeshLoaderCollada(mpLowLevelGraphics, pMshLoader, true));
  apHandler->AddLoader(
      new cMeshLoaderFBX(mpLowLevelGraphics, pMshLoader, true, std::make_unique<cFbxImporterAssimp>()));
}

void cLowLevelResourcesSDL::AddVideoLoaders(cVideoLoaderHandler* apHandler) {
  if (apHandler == nullptr) return;
  apHandler->AddLoader(new cVideoStreamTheora_Loader());
}

}  // namespace vyke
