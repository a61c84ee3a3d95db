/*
 * Defines constant tables of named flags for program sets, plus two colour lists. Each flag row
 * holds a name, a stage mask and an extra number. The fog table is converted from an engine table,
 * while the others are written out here. A mask belongs to the row and not to the name: the same
 * flag can have a different mask in another table.
 */
#include "engine/graphics/ProgramComboFlagTables.h"

#include <cstddef>

#include "engine/system/EngineConstants.h"

namespace vyke {

namespace {
// Copies field by field from one struct type to the other. The index is not checked and must lie
// inside the engine table; the calls below use 0 to 6, so an eighth fog flag needs one more call
// and a longer array.
cProgramComboFlag EngineFogFlag(size_t alIdx) {
  const cProgramVariantFlagDef& flag = gvFogProgramVariantFlags[alIdx];
  return {flag.msName, flag.mlStageMask, flag.mlExtra};
}
}  // namespace

// The engine's fog flag table in the form program sets take. That table is constant-initialised,
// so it is whole before this one is built, whatever order the files start in.
const cProgramComboFlag gvDeferredFogFlags[7] = {EngineFogFlag(0), EngineFogFlag(1), EngineFogFlag(2),
                                                 EngineFogFlag(3), EngineFogFlag(4), EngineFogFlag(5),
                                                 EngineFogFlag(6)};

// Masks join bits, so 3 is 1 + 2. Among the extra numbers, 2056 is 2048 + 8 and so contains the 8
// of the two GoboType rows. The length is written out: a sixteenth row would not compile, while a
// missing one would leave a value-initialised entry at the end.
const cProgramComboFlag gvDeferredLightFlags[15] = {
    {"UseBatching", 3, 0},
    {"UseSpecular", 3, 0},
    {"LightType_Spot", 3, 0},
    {"UseGobo", 3, 0},
    {"UseShadowMap", 3, 4},
    {"LightType_Directional", 3, 0},
    {"UseTranslucency", 2, 0},
    {"UseUnderwaterFog", 2, 0},
    {"DebugComplexity", 3, 0},
    {"UseShadowFade", 3, 0},
    {"GoboType_Diffuse", 2, 8},
    {"GoboType_Specular", 3, 8},
    {"BoxMask", 3, 0},
    {"LightType_Point", 3, 0},
    {"Gobo_Derivate", 2, 2056},
};

// Each row has mask 2 and extra 0.
const cProgramComboFlag gvToneMappingFlags[5] = {
    {"UseColorGrading", 2, 0},
    {"UseBlendGrading", 2, 0},
    {"UseBloom", 2, 0},
    {"UseFilmGrain", 2, 0},
    {"UseSRGB", 2, 0},
};

// The length counts the last row, whose mask is 0: four flags and that row make 5. Other tables
// below end the same way; a flag added before that row raises the length by one.
const cProgramComboFlag gvProjectedUVZFlags[5] = {
    {"UseSkeleton", 1, 0},
    {"UseMeshInstancing", 1, 0},
    {"UseDissolve", 3, 0},
    {"UseDetailMesh", 1, 0},
    {"", 0, 0},
};

// UseSkeleton and UseMeshInstancing have mask 3 here but 1 in gvProjectedUVZFlags, so rows cannot
// be copied between the two unchanged.
const cProgramComboFlag gvProjectedUVDiffuseFlags[18] = {
    {"UseSpecular", 2, 0},
    {"UseNormalMapping", 3, 0},
    {"UseDiffuseMap", 2, 0},
    {"UseBottomTexture", 2, 0},
    {"UseNormalMapBlendWeight", 2, 0},
    {"UseDetail", 2, 0},
    {"DetailBlend_Alpha", 2, 0},
    {"DetailBlend_Darken", 2, 0},
    {"DetailBlend_Lighten", 2, 0},
    {"UseSkeleton", 3, 0},
    {"UseBlend", 3, 0},
    {"UseBlendDiffuse", 2, 0},
    {"UseBlendNormal", 3, 0},
    {"UseBlendSpecular", 2, 0},
    {"UseMeshInstancing", 3, 0},
    {"UseDissolve", 3, 0},
    {"UseDetailMesh", 1, 0},
    {"", 0, 0},
};

// UseNormals has mask 1 here and 3 in gvTranslucentDiffuseFlags.
const cProgramComboFlag gvDecalDiffuseFlags[11] = {
    {"UseUvAnimation", 1, 0},
    {"UseSpecular", 2, 0},
    {"UseParallax", 3, 0},
    {"UseIllumination", 2, 0},
    {"UseNormalMapping", 3, 0},
    {"UseFullBuffer", 2, 0},
    {"UseSkeleton", 1, 0},
    {"UseDetailMap", 3, 0},
    {"UseLinearDepth", 1, 0},
    {"UseNormals", 1, 0},
    {"", 0, 0},
};

// UseVertexWaves has the same mask in both water tables but sits at index 0 here and 4 in the
// next, so an index into one does not fit the other.
const cProgramComboFlag gvWaterZFlags[2] = {
    {"UseVertexWaves", 1, 0},
    {"", 0, 0},
};

const cProgramComboFlag gvWaterDiffuseFlags[10] = {
    {"UseReflection", 3, 0},
    {"UseCubeMapReflection", 2, 1},
    {"UseReflectionFading", 2, 1},
    {"UseFog", 3, 0},
    {"UseVertexWaves", 1, 0},
    {"UseFadeWhenShallow", 2, 0},
    {"UseDepthOfField", 3, 0},
    {"UseSecondaryFog", 2, 0},
    {"UseRefraction", 3, 0},
    {"", 0, 0},
};

// All six flags recur with equal masks in gvTranslucentDiffuseFlags; a change to one table does
// not reach the other.
const cProgramComboFlag gvTranslucentZFlags[7] = {
    {"UseSkeleton", 1, 0},
    {"UseSway", 1, 0},
    {"UseSingleForceField", 1, 0},
    {"UseFourForceFields", 1, 0},
    {"UseSwaySingleDir", 1, 0},
    {"UseSwayMap", 1, 0},
    {"", 0, 0},
};

// Holds 32 flags and the zero row. UseSkeleton is at index 8 here and at 0 in the table above.
const cProgramComboFlag gvTranslucentDiffuseFlags[33] = {
    {"UseFog", 3, 0},
    {"UseUvAnimation", 1, 0},
    {"UseRefraction", 3, 0},
    {"UseNormalMapping", 3, 0},
    {"UseEnvMap", 3, 0},
    {"UseDiffuseMap", 2, 0},
    {"UseCubeMapAlpha", 2, 0},
    {"UseScreenNormal", 2, 0},
    {"UseSkeleton", 1, 0},
    {"UseSway", 1, 0},
    {"UseSingleForceField", 1, 0},
    {"UseFourForceFields", 1, 0},
    {"UseSwaySingleDir", 1, 0},
    {"UseScrollingNoise", 3, 0},
    {"UseAngleFade", 1, 0},
    {"UseSoftParticle", 3, 0},
    {"UseSphericalBillboard", 2, 0},
    {"NegativeDepthBias", 1, 0},
    {"UseLiquid", 3, 0},
    {"UseUnderwaterFog", 2, 0},
    {"UseDepthOfField", 3, 0},
    {"UseHalo", 3, 0},
    {"Lit", 3, 0},
    {"UseAlphaBlendRefraction", 2, 0},
    {"IsParticle", 2, 0},
    {"UseFadeColor", 3, 0},
    {"UseSecondaryFog", 2, 0},
    {"UseNormals", 3, 0},
    {"UseNormalMap", 2, 0},
    {"RefractNormals", 2, 0},
    {"UseUv", 3, 0},
    {"UseSwayMap", 1, 0},
    {"", 0, 0},
};

// UseSway has mask 1 here and 3 in gvSolidDiffuseFlags, while UseDissolve has 3 in both.
const cProgramComboFlag gvSolidZFlags[14] = {
    {"UseAlphaMap", 2, 0},
    {"UseUvAnimation", 1, 0},
    {"UseDissolve", 3, 0},
    {"UseDissolveAlphaMap", 2, 0},
    {"UseAlphaUseDissolveFilter", 2, 0},
    {"UseSkeleton", 1, 0},
    {"UseSway", 1, 0},
    {"UseSwaySingleDir", 1, 0},
    {"UseMeshInstancing", 1, 0},
    {"UseDetailMesh", 1, 0},
    {"UseFourForceFields", 1, 0},
    {"UseUv", 3, 0},
    {"UseSwayMap", 1, 0},
    {"", 0, 0},
};

// UseParallax is the one row with an extra number other than 0.
const cProgramComboFlag gvSolidDiffuseFlags[23] = {
    {"UseNormalMapping", 3, 0},
    {"UseSpecular", 2, 0},
    {"UseParallax", 3, 1},
    {"UseUvAnimation", 1, 0},
    {"UseSkeleton", 1, 0},
    {"UseEnvMap", 3, 0},
    {"UseCubeMapAlpha", 2, 0},
    {"UseIllumination", 2, 0},
    {"UseAlpha", 2, 0},
    {"UseDetailDiffuse", 2, 0},
    {"UseDetailNormal", 2, 0},
    {"UseTranslucency", 2, 0},
    {"UseSway", 3, 0},
    {"UseSwaySingleDir", 1, 0},
    {"UseLiquid", 3, 0},
    {"LiquidBlendMode_Mul", 2, 0},
    {"LiquidBlendMode_Alpha", 2, 0},
    {"UseMeshInstancing", 1, 0},
    {"UseDissolve", 3, 0},
    {"UseDetailMesh", 1, 0},
    {"UseFourForceFields", 1, 0},
    {"UseSwayMap", 1, 0},
    {"", 0, 0},
};

// Mask 7 is 1 + 2 + 4: a third bit that no table written out above uses.
const cProgramComboFlag gvTerrainGBufferFlags[6] = {
    {"UseVertexNormalMapping", 7, 0},
    {"UseMipMap", 1, 0},
    {"UseWallMapping", 2, 0},
    {"UseTextureArray", 7, 0},
    {"UseTextureBuffer", 7, 0},
    {"UseCheapMaterial", 3, 0},
};

// These three flags stand in gvTerrainGBufferFlags with the same masks, at other indices.
const cProgramComboFlag gvTerrainZFlags[3] = {
    {"UseMipMap", 1, 0},
    {"UseTextureArray", 7, 0},
    {"UseTextureBuffer", 7, 0},
};

// No zero row at the end, so the length equals the number of flags.
const cProgramComboFlag gvTerrainTextureFlags[4] = {
    {"UseBaseTexture", 2, 0},
    {"ContainsNormalMaps", 2, 0},
    {"UseDetailAmount", 2, 0},
    {"UseBump", 2, 0},
};

// UseTextureBuffer has mask 1 here, against 7 in the two terrain tables that list it.
const cProgramComboFlag gvUndergrowthFlags[4] = {
    {"UseWind", 1, 0},
    {"UseSingleForceField", 1, 0},
    {"UseFourForceFields", 1, 0},
    {"UseTextureBuffer", 1, 0},
};

// Valid indices are 0 to 9; a larger number has to be wrapped or limited before the lookup.
const cColor gvRenderableContainerHashTreeColors[10] = {cColor(1, 1, 1, 1), cColor(1, 0, 1, 1), cColor(1, 1, 0, 1), cColor(0, 1, 1, 1), cColor(0, 0, 1, 1), cColor(0, 1, 0, 1), cColor(1, 0, 0, 1), cColor(1, 0.5f, 1, 1), cColor(1, 1, 0.5f, 1), cColor(1, 0.5f, 0.5f, 1)};
// Equals the table above except for entry 0, which is (1, 0, 1, 1) instead of (1, 1, 1, 1) and so
// matches entry 1.
const cColor gvRenderableContainerDynBoxTreeColors[10] = {cColor(1, 0, 1, 1), cColor(1, 0, 1, 1), cColor(1, 1, 0, 1), cColor(0, 1, 1, 1), cColor(0, 0, 1, 1), cColor(0, 1, 0, 1), cColor(1, 0, 0, 1), cColor(1, 0.5f, 1, 1), cColor(1, 1, 0.5f, 1), cColor(1, 0.5f, 0.5f, 1)};

}  // namespace vyke
