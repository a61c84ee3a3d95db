#pragma once

// The two halves of the scene module's registration, called in this order by
// RegisterSceneScriptApi: the entity classes (bases, nodes, meshes, billboards, particles,
// lights), then the world and what hangs in it (worlds, cameras, viewports and the rest).

namespace vyke {

class iLowLevelScript;

void RegisterSceneEntitiesScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterSceneWorldScriptApi(iLowLevelScript* apLowLevelScript);

}  // namespace vyke
