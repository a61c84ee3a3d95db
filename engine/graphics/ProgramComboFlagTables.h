#pragma once

// The flag tables of every program set the engine defines: element i is bit i of a flag mask,
// its name an empty preprocessor variable in each stage its mask names (1 vertex, 2 fragment,
// 4 tessellation). Owners pass a table with its count (std::size) to
// ProgramComboManager::SetupProgramSet. Tables that end in an empty entry count it. Also the
// debug colours of the renderable containers' tree levels.

#include "engine/graphics/ProgramComboManager.h"
#include "engine/system/Color.h"

namespace vyke {

// Deferred renderer, fog pass: manager "FogArea", set 0 "Fog" (deferred_fog_vtx.vksl, deferred_fog_frag.vksl).
extern const cProgramComboFlag gvDeferredFogFlags[7];
// Deferred renderer, lights: the renderer's manager, sets 0 (deferred_base_vtx.vksl) and 2
// (deferred_light_vtx.vksl), both "Lights" with deferred_light_frag.vksl.
extern const cProgramComboFlag gvDeferredLightFlags[15];
// Tone mapping: manager with the empty name, set 0 "ToneMapping"
// (posteffect_tonemapping_vtx.vksl, posteffect_tonemapping_frag.vksl).
extern const cProgramComboFlag gvToneMappingFlags[5];
// Projected-UV material, set 0 "Z" (deferred_projected_uv_vtx.vksl, deferred_base_frag.vksl).
extern const cProgramComboFlag gvProjectedUVZFlags[5];
// Projected-UV material, set 2 "Diffuse" (deferred_projected_uv_vtx.vksl,
// deferred_projected_uv_frag.vksl).
extern const cProgramComboFlag gvProjectedUVDiffuseFlags[18];
// Decal material, set 2 "Diffuse" (deferred_base_vtx.vksl, deferred_gbuffer_decal_frag.vksl).
extern const cProgramComboFlag gvDecalDiffuseFlags[11];
// Water material, set 0 "Z" (water_surface_vtx.vksl, deferred_base_frag.vksl).
extern const cProgramComboFlag gvWaterZFlags[2];
// Water material, set 2 "Diffuse" (water_surface_vtx.vksl, water_surface_frag.vksl).
extern const cProgramComboFlag gvWaterDiffuseFlags[10];
// Translucent material, set 0 "Z" on each blend-mode manager (deferred_base_vtx.vksl,
// deferred_base_frag.vksl).
extern const cProgramComboFlag gvTranslucentZFlags[7];
// Translucent material, set 2 "Diffuse" on each blend-mode manager (deferred_base_vtx.vksl,
// deferred_transparent_frag.vksl). The closing empty entry is element 32, outside the mask.
extern const cProgramComboFlag gvTranslucentDiffuseFlags[33];
// Solid materials, set 0 "Z", set up once for all solid types (deferred_base_vtx.vksl,
// deferred_base_frag.vksl).
extern const cProgramComboFlag gvSolidZFlags[14];
// Solid diffuse material, sets 2 (deferred_gbuffer_solid_frag.vksl) and 4
// (deferred_illumination_solid_frag.vksl), both "Diffuse" with deferred_base_vtx.vksl.
extern const cProgramComboFlag gvSolidDiffuseFlags[23];
// Terrain G-buffer: manager "Terrain", set 0 "TerrainGBuffer" (deferred_terrain_vtx.vksl,
// deferred_terrain_gbuffer_frag.vksl) and set 2 "TerrainGBuffer_Tesselation" with
// deferred_terrain_tess_cs.vksl and deferred_terrain_tess_es.vksl.
extern const cProgramComboFlag gvTerrainGBufferFlags[6];
// Terrain Z: manager "Terrain", set 1 "TerrainZ" (deferred_terrain_vtx.vksl, deferred_base_frag.vksl)
// and set 3 "TerrainZ_Tesslation" (tessellated, deferred_terrain_gbuffer_frag.vksl).
extern const cProgramComboFlag gvTerrainZFlags[3];
// Terrain texture cache: manager "TerrainTexture", set 0 "TerrainTexture"
// (cache_terrain_vtx.vksl, cache_terrain_diffuse_frag.vksl).
extern const cProgramComboFlag gvTerrainTextureFlags[4];
// Undergrowth: manager "Undergrowth", set 0 "Undergrowth" (deferred_undergrowth_gbuffer_vtx.vksl,
// deferred_undergrowth_gbuffer_frag.vksl).
extern const cProgramComboFlag gvUndergrowthFlags[4];

// Indexed by a tree node's level (root 0) modulo 10.
extern const cColor gvRenderableContainerHashTreeColors[10];
extern const cColor gvRenderableContainerDynBoxTreeColors[10];

}  // namespace vyke
