#pragma once

// The four parts of the scene module's registration, called in this order by
// RegisterSceneScriptApi: the entity classes (bases, nodes, meshes, billboards, particles), the
// world's entities from fog areas to exposure areas, the lights, then the environment particles,
// terrain, cameras, the world and viewports.

namespace vyke {

class iLowLevelScript;

void RegisterSceneEntitiesScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterSceneWorldEntitiesScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterSceneLightScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterSceneWorldScriptApi(iLowLevelScript* apLowLevelScript);

}  // namespace vyke
