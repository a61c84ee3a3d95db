#include "engine/gui/Gui.h"

namespace vyke {

cGui::cGui() : iUpdateable("VYKE_Gui") {}

cGui::~cGui() = default;

void cGui::Init(cResources* apResources, cGraphics* apGraphics, cSound* apSound, cScene* apScene, cInput* apInput) {
  mpResources = apResources;
  mpGraphics = apGraphics;
  mpSound = apSound;
  mpScene = apScene;
  mpInput = apInput;
}

}  // namespace vyke
