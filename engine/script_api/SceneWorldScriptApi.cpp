// The world types of the scene module in the order their declarations name each other: the
// areas and effects right after the particle systems, and, once the lights are in, the
// environment particles, terrain, camera, worlds and viewports.

#include "engine/script_api/SceneScriptApiParts.h"
#include "engine/script_api/SceneWorldScriptParts.h"

namespace vyke {

void RegisterSceneAreaAndEffectScriptApi(iLowLevelScript* apLowLevelScript) {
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
