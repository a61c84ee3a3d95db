// The world types of the scene module in two parts: fog areas to exposure areas, registered
// before the lights, and environment particles to viewports, after them.

#include "engine/script_api/SceneScriptApiParts.h"
#include "engine/script_api/SceneWorldScriptParts.h"

namespace vyke {

void RegisterSceneWorldEntitiesScriptApi(iLowLevelScript* apLowLevelScript) {
  (void)apLowLevelScript;
  world_script::RegisterFogForceFieldAndBeamTypes();
  world_script::RegisterClothAndRopeTypes();
  world_script::RegisterSoundFlareGuiExposureTypes();
}

void RegisterSceneWorldScriptApi(iLowLevelScript* apLowLevelScript) {
  (void)apLowLevelScript;
  world_script::RegisterEnvironmentParticlesType();
  world_script::RegisterTerrainAndCameraTypes();
  world_script::RegisterWorldAndIteratorTypes();
  world_script::RegisterViewportTypes();
}

}  // namespace vyke
