#pragma once

// The two halves of the scene module's registration, called in this order by
// RegisterSceneScriptApi: the entity classes (bases, nodes, meshes, billboards, particles),
// then the world and what hangs in it (fog areas to exposure areas, the lights, environment
// particles, terrain, cameras, worlds and viewports). The lights are entity classes but are
// registered by the world half, after the exposure areas and right before the environment
// particles.

namespace vyke {

class iLowLevelScript;

void RegisterSceneEntitiesScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterSceneWorldScriptApi(iLowLevelScript* apLowLevelScript);
// Light-mask boxes, then the light base, spot, point, box and directional lights.
void RegisterSceneLightsScriptApi();

}  // namespace vyke
