#pragma once

// The pieces of the scene module's registration, called in this order by RegisterSceneScriptApi:
// the entity classes up to the particle systems (bases, nodes, meshes, billboards, particles),
// the areas and effects (fog areas, force fields, beams, cloth, ropes, sound entities, lens
// flares, GUI-set entities, exposure areas), the lights, then the world and what hangs in it
// (environment particles, terrain, cameras, worlds with their iterators, viewports).

namespace vyke {

class iLowLevelScript;

void RegisterSceneEntitiesScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterSceneAreaAndEffectScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterSceneLightsScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterSceneWorldScriptApi(iLowLevelScript* apLowLevelScript);

}  // namespace vyke
