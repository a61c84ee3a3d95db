// The world types of the scene module, registered after the scene entities in the order their
// declarations name each other.

#include "engine/script_api/SceneScriptApiParts.h"
#include "engine/script_api/SceneWorldScriptParts.h"

namespace vyke {

void RegisterSceneWorldScriptApi(iLowLevelScript* apLowLevelScript) {
  (void)apLowLevelScript;
  world_script::RegisterFogForceFieldAndBeamTypes();
  world_script::RegisterClothAndRopeTypes();
  world_script::RegisterSoundFlareGuiExposureTypes();
  RegisterSceneLightScriptApi();
  world_script::RegisterEnvironmentParticlesType();
  world_script::RegisterTerrainAndCameraTypes();
  world_script::RegisterWorldAndIteratorTypes();
  world_script::RegisterViewportTypes();
}

}  // namespace vyke
