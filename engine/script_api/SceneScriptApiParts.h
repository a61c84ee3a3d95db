#pragma once

// The two halves of the scene module's registration, called in this order by
// RegisterSceneScriptApi: the entity classes (bases, nodes, meshes, billboards, particles),
// then the world and what hangs in it (areas, ropes, sounds, lights, worlds, cameras,
// viewports and the rest). The lights are registered by the second half, after the exposure
// areas and before the environment particles that name the spot light.

namespace vyke {

class iLowLevelScript;

void RegisterSceneEntitiesScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterSceneWorldScriptApi(iLowLevelScript* apLowLevelScript);
// Mask boxes, the light base, spot, point, box and directional lights, in that order.
void RegisterSceneLightScriptApi();

}  // namespace vyke
