// The deferred renderer's variant families: which sets share a flag table, and what tells them
// apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LightPrograms.h"
#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/resources/Resources.h"
#include "engine/system/EngineConstants.h"
#include "tests/support/CoreBoxStandIn.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// A device that offers tessellation, so the terrain defines its tessellated sets too.
class cTessellatingDevice : public test::cFakeShaderDevice {
 public:
  // Each other capability answers 0, so the tests see the effect of tessellation alone.
  int GetCaps(eGraphicCaps aCap) override { return aCap == eGraphicCaps_Tessellation ? 1 : 0; }
};

// Opens the base renderer's loaders and program pointers to the tests, so that one pass can be
// loaded without the whole of LoadData and its result inspected. The accessors hand out plain
// pointers while the renderer keeps ownership, so they must not be used after the renderer is
// gone.
class cProgramSetRenderer : public cRendererDeferred {
 public:
  using cRendererDeferred::cRendererDeferred;
  using cRendererDeferred::LoadTerrainPrograms;
  using cRendererDeferred::LoadUndergrowthPrograms;
  ProgramComboManager* Undergrowth() const { return mpUndergrowthProgramManager.get(); }
  ProgramComboManager* Terrain() const { return mpTerrainProgramManager.get(); }
  ProgramComboManager* TerrainTexture() const { return mpTerrainTextureProgramManager.get(); }
  using cRendererDeferred::mpDOFBlurProgram;
  using cRendererDeferred::mpDOFFocusProgram;
  using cRendererDeferred::mpGlareProgram;
  using cRendererDeferred::mpLocalReflectionCombineProgram;
  using cRendererDeferred::mpLocalReflectionProgram;
  using cRendererDeferred::mpSSAOBlurHoriProgram;
  using cRendererDeferred::mpSSAOBlurVerticalProgram;
  using cRendererDeferred::mpSSAODepthDownsampleProgram;
  using cRendererDeferred::mpSSAORenderProgram;
  using cRendererDeferred::mpSSAOTemporalProgram;
  using cRendererDeferred::mpSSAOUpsampleProgram;
  using cRendererDeferred::mpUnpackDepthProgram;
};

// A device that offers float textures, so the occlusion programs are made.
class cFloatTextureDevice : public test::cFakeShaderDevice {
 public:
  int GetCaps(eGraphicCaps aCap) override { return aCap == eGraphicCaps_TextureFloat ? 1 : 0; }
};

// Flattens a set's flags into name, stage mask and value, so that two lists compare with one
// equality check. Order counts: the same flags in another order are a mismatch.
std::vector<std::tuple<tString, int, int>> Flags(const cProgramComboSet* apSet) {
  std::vector<std::tuple<tString, int, int>> vFlags;
  for (const cProgramComboFlag& flag : apSet->mvFlags) vFlags.emplace_back(flag.msName, flag.mlStageMask, flag.mlValue);
  return vFlags;
}

// Gives a static table the same form as a set's flags. The table arrives as a bare pointer, so the
// caller must pass its length, which the tests take from std::size on the array itself.
std::vector<std::tuple<tString, int, int>> Flags(const cProgramComboFlag* apTable, size_t alCount) {
  std::vector<std::tuple<tString, int, int>> vFlags;
  for (size_t i = 0; i < alCount; ++i) vFlags.emplace_back(apTable[i].msName, apTable[i].mlStageMask, apTable[i].mlValue);
  return vFlags;
}

// Checks sets in pairs: both must carry the flags of one table, and something other than the flags
// must tell them apart. The light sets are defined on a manager made here, the terrain sets by the
// renderer's own loader.
TEST(RendererDeferredProgramSetsTest, SetsSharingATableDifferOnlyInTheirShaderFiles) {
  cTessellatingDevice device;
  cResources resources{nullptr, &device};
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cGraphics graphics{&device, nullptr};
  // Without resources the renderer loads no meshes or shaders; its terrain sets are defined all the same.
  cProgramSetRenderer renderer(&graphics, nullptr, nullptr);
  {
    // The capture lives only for this block, so messages logged later in the test are not held
    // back.
    test::cLogCapture quiet;  // the shader files and meshes are not there
    renderer.LoadTerrainPrograms();
  }
  // The light sets as the light data's loading defines them on the renderer's manager.
  ProgramComboManager lights("Deferred", &graphics, &resources, 3);
  cPrepParserVarContainer lightDefines;
  cLightPrograms::AddFixedDefines(lightDefines, 8, 16, 2);
  // Defines the sets directly on the local manager, so no light data has to be loaded. The defines
  // must be filled in before this call, since the sets are expected to carry them.
  cLightPrograms::DefineProgramSets(&lights, &lightDefines);

  // One row names two set ids within a single manager, the name expected of each and the flag list
  // they must both match.
  struct cPair {
    ProgramComboManager* mpManager;
    int mlFirst;
    int mlSecond;
    const char* msFirstName;
    const char* msSecondName;
    std::vector<std::tuple<tString, int, int>> mvFlags;
  };
  // The terrain's tessellated sets sit two ids above their plain ones, 0 with 2 and 1 with 3. The
  // two light sets even share a name, so only their id and files separate them.
  const cPair vPairs[] = {
      {&lights, 0, 2, "Lights", "Lights", Flags(gvDeferredLightFlags, std::size(gvDeferredLightFlags))},
      {renderer.Terrain(), 0, 2, "TerrainGBuffer", "TerrainGBuffer_Tesselation",
       Flags(gvTerrainGBufferFlags, std::size(gvTerrainGBufferFlags))},
      {renderer.Terrain(), 1, 3, "TerrainZ", "TerrainZ_Tesslation", Flags(gvTerrainZFlags, std::size(gvTerrainZFlags))},
  };
  for (const cPair& pair : vPairs) {
    ASSERT_NE(pair.mpManager, nullptr);
    const cProgramComboSet* pFirst = pair.mpManager->GetProgramSet(pair.mlFirst);
    const cProgramComboSet* pSecond = pair.mpManager->GetProgramSet(pair.mlSecond);
    // Stops before a null set is read below.
    ASSERT_TRUE(pFirst && pSecond);
    EXPECT_EQ(pFirst->msName, pair.msFirstName);
    EXPECT_EQ(pSecond->msName, pair.msSecondName);
    EXPECT_EQ(Flags(pFirst), pair.mvFlags) << pair.msFirstName;
    EXPECT_EQ(Flags(pSecond), pair.mvFlags) << pair.msSecondName;
    // Any one difference is enough. The light sets differ in their vertex shader, whereas the
    // terrain's sets 0 and 2 name the same vertex and fragment files and are told apart by the
    // tessellation flag.
    const bool bSameFiles = pFirst->msVtxShader == pSecond->msVtxShader && pFirst->msFragShader == pSecond->msFragShader &&
                            pFirst->mbTessellation == pSecond->mbTessellation;
    EXPECT_FALSE(bSameFiles) << pair.msFirstName;
  }

  const cProgramComboSet* pLights0 = lights.GetProgramSet(0);
  const cProgramComboSet* pLights2 = lights.GetProgramSet(2);
  EXPECT_EQ(pLights0->msVtxShader, "deferred_base_vtx.vksl");
  EXPECT_EQ(pLights2->msVtxShader, "deferred_light_vtx.vksl");
  EXPECT_EQ(pLights0->msFragShader, "deferred_light_frag.vksl");
  // Rules out an empty list first, because two sets without defines would pass the equality check
  // that follows.
  EXPECT_FALSE(pLights0->mvDefines.empty());
  EXPECT_EQ(pLights0->mvDefines, pLights2->mvDefines);

  // Both tessellated terrain sets take the same four files; only the plain depth set draws with
  // the base fragment shader.
  for (int lSet : {2, 3}) {
    const cProgramComboSet* pTess = renderer.Terrain()->GetProgramSet(lSet);
    EXPECT_TRUE(pTess->mbTessellation) << lSet;
    EXPECT_EQ(pTess->msVtxShader, "deferred_terrain_vtx.vksl") << lSet;
    EXPECT_EQ(pTess->msTessCtrlShader, "deferred_terrain_tess_cs.vksl") << lSet;
    EXPECT_EQ(pTess->msTessEvalShader, "deferred_terrain_tess_es.vksl") << lSet;
    EXPECT_EQ(pTess->msFragShader, "deferred_terrain_gbuffer_frag.vksl") << lSet;
  }
  // Set 3, the tessellated partner of this one, was just shown to take the G-buffer fragment
  // shader, so the pair differs in more than its tessellation stages.
  EXPECT_EQ(renderer.Terrain()->GetProgramSet(1)->msFragShader, "deferred_base_frag.vksl");

  ASSERT_NE(renderer.TerrainTexture(), nullptr);
  EXPECT_EQ(Flags(renderer.TerrainTexture()->GetProgramSet(0)),
            Flags(gvTerrainTextureFlags, std::size(gvTerrainTextureFlags)));
}

// A device without tessellation gets the terrain's plain sets alone: sets 2 and 3 stay undefined.
TEST(RendererDeferredProgramSetsTest, WithoutTessellationTheTerrainDefinesOnlyItsPlainSets) {
  // The same loader runs as in the test above and only the device differs, so a change in the sets
  // comes from the capability it reports.
  test::cFakeShaderDevice device;
  cResources resources{nullptr, &device};
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cGraphics graphics{&device, nullptr};
  test::cLogCapture quiet;  // the shader files and meshes are not there
  cProgramSetRenderer renderer(&graphics, nullptr, nullptr);
  renderer.LoadTerrainPrograms();
  ASSERT_NE(renderer.Terrain(), nullptr);
  EXPECT_EQ(renderer.Terrain()->GetProgramSet(0)->msName, "TerrainGBuffer");
  EXPECT_EQ(renderer.Terrain()->GetProgramSet(1)->msName, "TerrainZ");
  for (int lSet : {2, 3}) {
    const cProgramComboSet* pSet = renderer.Terrain()->GetProgramSet(lSet);
    // Asking for a set that was never defined gives a blank set and not null. A caller therefore
    // can't use a null check to learn whether tessellated sets exist; the empty name and files
    // show it.
    ASSERT_NE(pSet, nullptr) << lSet;
    EXPECT_TRUE(pSet->msName.empty()) << lSet;
    EXPECT_TRUE(pSet->msVtxShader.empty()) << lSet;
    EXPECT_FALSE(pSet->mbTessellation) << lSet;
    EXPECT_TRUE(pSet->mvFlags.empty()) << lSet;
  }
}

// The managers of the renderer's terrain and undergrowth passes and of tone mapping: manager, set and shader
// file names, and the table each set was handed.
TEST(RendererDeferredProgramSetsTest, PassManagersNameTheirSetsAndShaderFiles) {
  // Tessellation is on offer here, yet the sets listed below must still be plain ones, which the
  // loop checks for each row.
  cTessellatingDevice device;
  cResources resources{nullptr, &device};
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cGraphics graphics{&device, nullptr};
  test::cLogCapture quiet;  // the shader files and meshes are not there
  // Without resources the renderer loads no meshes; these sets are defined all the same.
  cProgramSetRenderer renderer(&graphics, nullptr, nullptr);
  // Each loader creates its own managers, so both must run before the table below reads their
  // pointers.
  renderer.LoadTerrainPrograms();
  renderer.LoadUndergrowthPrograms();
  cPostEffectType_ToneMapping toneMapping(&graphics, &resources);
  toneMapping.CreateGpuPrograms();

  // One row ties a manager and a set id to the names and flags expected there. The manager pointer
  // is copied when the table is built, so a loader that runs later would not be seen.
  struct cCase {
    ProgramComboManager* mpManager;
    const char* msManager;
    int mlSet;
    const char* msSet;
    const char* msVtx;
    const char* msFrag;
    std::vector<std::tuple<tString, int, int>> mvFlags;
  };
  // The two terrain rows share a vertex shader and part ways in the fragment shader and the flag
  // table, so a swap of their ids would be caught.
  const cCase vCases[] = {
      {toneMapping.GetProgramManager(), "", 0, "ToneMapping", "posteffect_tonemapping_vtx.vksl",
       "posteffect_tonemapping_frag.vksl", Flags(gvToneMappingFlags, std::size(gvToneMappingFlags))},
      {renderer.Terrain(), "Terrain", 0, "TerrainGBuffer", "deferred_terrain_vtx.vksl",
       "deferred_terrain_gbuffer_frag.vksl", Flags(gvTerrainGBufferFlags, std::size(gvTerrainGBufferFlags))},
      {renderer.Terrain(), "Terrain", 1, "TerrainZ", "deferred_terrain_vtx.vksl", "deferred_base_frag.vksl",
       Flags(gvTerrainZFlags, std::size(gvTerrainZFlags))},
      {renderer.TerrainTexture(), "TerrainTexture", 0, "TerrainTexture", "cache_terrain_vtx.vksl",
       "cache_terrain_diffuse_frag.vksl", Flags(gvTerrainTextureFlags, std::size(gvTerrainTextureFlags))},
      {renderer.Undergrowth(), "Undergrowth", 0, "Undergrowth", "deferred_undergrowth_gbuffer_vtx.vksl",
       "deferred_undergrowth_gbuffer_frag.vksl", Flags(gvUndergrowthFlags, std::size(gvUndergrowthFlags))},
  };
  for (const cCase& c : vCases) {
    // Adds the set's name to each failure message, since the rows all run through the same checks.
    SCOPED_TRACE(c.msSet);
    ASSERT_NE(c.mpManager, nullptr);
    EXPECT_EQ(c.mpManager->GetName(), c.msManager);
    const cProgramComboSet* pSet = c.mpManager->GetProgramSet(c.mlSet);
    ASSERT_NE(pSet, nullptr);
    EXPECT_EQ(pSet->msName, c.msSet);
    EXPECT_EQ(pSet->msVtxShader, c.msVtx);
    EXPECT_EQ(pSet->msFragShader, c.msFrag);
    EXPECT_FALSE(pSet->mbTessellation);
    // Compares the whole list, so a flag added to a set but not to its table fails here, and so
    // does the reverse.
    EXPECT_EQ(Flags(pSet), c.mvFlags);
  }
}

// The tone-mapping set registers its uniforms by id on every variant it generates, in this order.
TEST(RendererDeferredProgramSetsTest, ToneMappingVariantsTakeTheirUniformIds) {
  // Generating a variant needs shader text, so the two tone-mapping files are written to a
  // temporary folder. Their one-line content is enough for the fake device.
  test::cTempFolder folder;
  folder.Write("posteffect_tonemapping_vtx.vksl", "V\n");
  folder.Write("posteffect_tonemapping_frag.vksl", "F\n");
  test::cFakeShaderDevice device;
  cResources resources{nullptr, &device};
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // The folder must be known to the resources before the programs are created and a variant is
  // asked for.
  resources.AddResourceDir(folder.Path(), false);
  cGraphics graphics{&device, nullptr};
  cPostEffectType_ToneMapping toneMapping(&graphics, &resources);
  {
    test::cLogCapture quiet;  // the bloom programs' files are not there
    toneMapping.CreateGpuPrograms();
  }
  ASSERT_NE(toneMapping.GetProgramManager(), nullptr);
  // The flags are picked by bits: 5 is 1 + 4, so two of them are on, and the generated name below
  // lists those two, colour grading and bloom.
  iGpuProgram* pVariant = toneMapping.GetProgramManager()->GenerateProgram(0, 5);
  ASSERT_NE(pVariant, nullptr);
  EXPECT_EQ(pVariant->GetName(), "_ToneMapping_UseColorGrading_UseBloom");
  // Pairs are listed in the order of registration, which is not the order of the ids: 15 comes
  // before 14, and 5, 7 and 13 do not occur.
  const std::vector<std::pair<tString, int>> vExpected = {
      {"afKey", 0},        {"afExposure", 1},    {"afWhiteCut", 2},     {"afInvGammaCorrection", 3},
      {"afGradingBlendWeight", 4}, {"avBloomTint", 6}, {"avSizeWeight", 8}, {"afT", 9},
      {"avTransform0", 10}, {"avTransform1", 11}, {"afIntensity", 12},  {"afBloomFalloff", 15},
      {"avInvScreenSize", 14}};
  const auto& vRegistered = static_cast<test::cFakeProgram*>(pVariant)->mvVariables;
  // Guards the copy below, which would run past the end if fewer variables had been registered.
  ASSERT_GE(vRegistered.size(), vExpected.size());
  // Takes only as many entries as are expected, so further variables may follow, but the leading
  // ones must match in name, id and position.
  const std::vector<std::pair<tString, int>> vFirst(vRegistered.begin(), vRegistered.begin() + vExpected.size());
  EXPECT_EQ(vFirst, vExpected);
  // The variant goes back to the manager that generated it, under the same set id 0, while the
  // device is still alive.
  toneMapping.GetProgramManager()->DestroyGeneratedProgram(0, pVariant);
}

// The fog pass's set is defined when the renderer loads its data with resources at hand, with the
// packed-depth define and the colour-space defines of the mode in use.
TEST(RendererDeferredProgramSetsTest, TheFogPassDefinesItsSetOnLoading) {
  test::cCoreBoxBackEnd backEnd;  // the renderer cannot load without its unit box and light volumes
  test::cFakeShaderDevice device;
  cResources resources{&backEnd, &device};
  cGraphics graphics{&device, nullptr};
  resources.Init(&graphics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // The mode is a global that outlives this test, so its value is kept for the write-back after
  // the loop.
  const int lSavedMode = gRendererColorSpaceMode;
  struct tCase {
    int mlColorSpaceMode;
    std::vector<tString> mvDefines;
  };
  // Packed depth is expected in both modes. Mode 1 adds one colour-space define, while mode 3
  // replaces it with two others.
  const tCase vCases[] = {
      {1, {"PackedDepth", "UseLinearColorSpaceCorrection"}},
      {3, {"PackedDepth", "LinearColorSpaceCorrectionType_Hardware", "GammaCorrectCubeMaps"}},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.mlColorSpaceMode);
    // The mode has to be in place before LoadData, because the set receives its defines while
    // loading. For the same reason each case gets a fresh renderer.
    gRendererColorSpaceMode = c.mlColorSpaceMode;
    cProgramSetRenderer renderer(&graphics, &resources, nullptr);
    {
      test::cLogCapture quiet;  // the shader files, meshes and textures are not there
      renderer.LoadData();
    }
    ProgramComboManager* pFog = renderer.GetFogProgramManager();
    ASSERT_NE(pFog, nullptr);
    EXPECT_EQ(pFog->GetName(), "FogArea");
    const cProgramComboSet* pSet = pFog->GetProgramSet(0);
    ASSERT_NE(pSet, nullptr);
    EXPECT_EQ(pSet->msName, "Fog");
    EXPECT_EQ(pSet->msVtxShader, "deferred_fog_vtx.vksl");
    EXPECT_EQ(pSet->msFragShader, "deferred_fog_frag.vksl");
    EXPECT_FALSE(pSet->mbTessellation);
    EXPECT_EQ(Flags(pSet), Flags(gvDeferredFogFlags, std::size(gvDeferredFogFlags)));
    // The set's flags are the engine-wide fog table, entry for entry.
    std::vector<std::tuple<tString, int, int>> vEngineFog;
    // The two tables have different entry types, so this one is turned into the same tuples by
    // hand, with mlExtra standing where the set's flags have mlValue.
    for (const cProgramVariantFlagDef& flag : gvFogProgramVariantFlags)
      vEngineFog.emplace_back(flag.msName, flag.mlStageMask, flag.mlExtra);
    EXPECT_EQ(Flags(pSet), vEngineFog);
    std::vector<tString> vDefines;
    for (const auto& define : pSet->mvDefines) {
      vDefines.push_back(define.first);
      EXPECT_EQ(define.second, "") << define.first;
    }
    // The set keeps its defines in an order of its own.
    std::vector<tString> vWant = c.mvDefines;
    // Both lists are sorted, so the comparison ignores order but still notices a missing, extra or
    // repeated define.
    std::sort(vDefines.begin(), vDefines.end());
    std::sort(vWant.begin(), vWant.end());
    EXPECT_EQ(vDefines, vWant);
    // Releases the loaded data before the next case loads its own with another mode, and while
    // graphics and resources still exist.
    renderer.DestroyData();
  }
  gRendererColorSpaceMode = lSavedMode;
}

// Every screen-space program is built with its own defines (no colour-space define but on the
// reflection's combine step) and registers its variables under the ids its passes set them by,
// the ones no shipped shader reads included.
TEST(RendererDeferredProgramSetsTest, PostProgramsTakeTheirDefinesAndRegisterTheirVariablesUnderTheirIds) {
  test::cTempFolder folder;
  // Gives each file the programs need a plain body first. The second loop overwrites the fragment
  // files, which leaves the four vertex files as they are.
  for (const char* sFile :
       {"deferred_posteffect_quad_vtx.vksl", "deferred_unpack_depth_frag.vksl", "deferred_ssao_depth_downsample_frag.vksl",
        "deferred_ssao_blur_frag.vksl", "deferred_ssao_upsample_frag.vksl", "deferred_ssao_temporal_frag.vksl",
        "deferred_ssao_render_frag.vksl", "posteffect_quad_vtx.vksl", "deferred_base_frag.vksl",
        "deferred_dof_focus.vksl", "deferred_dof_blur_fs.vksl", "deferred_dof_vtx.vksl",
        "deferred_local_reflection_frag.vksl", "deferred_local_reflection_vtx.vksl",
        "deferred_local_reflection_combine.vksl"})
    folder.Write(sFile, "S\n");
  // Each fragment stage writes a line "+name" for every define of these it was given.
  const char* const vMarked[] = {"UseUv", "UseUnpackNormal", "SSAO_VERSION_050", "UseRotatedGrid", "UseHorizontal",
                                 "UseUpsample", "UseTemporal", "UseDownsample", "UseDiffuse", "UseColor",
                                 "UseLinearColorSpaceCorrection"};
  tString sMarkedText = "S\n";
  // For UseUv this appends an @ifdef block around the line "+UseUv", which survives only if the
  // define was given. A define missing from vMarked leaves no trace, so a new one has to be added
  // there before the test can notice it.
  for (const char* sDefine : vMarked) sMarkedText += tString("@ifdef ") + sDefine + "\n+" + sDefine + "\n@endif\n";
  for (const char* sFile :
       {"deferred_unpack_depth_frag.vksl", "deferred_ssao_depth_downsample_frag.vksl", "deferred_ssao_blur_frag.vksl",
        "deferred_ssao_upsample_frag.vksl", "deferred_ssao_temporal_frag.vksl", "deferred_ssao_render_frag.vksl",
        "deferred_base_frag.vksl", "deferred_dof_focus.vksl", "deferred_dof_blur_fs.vksl",
        "deferred_local_reflection_frag.vksl", "deferred_local_reflection_combine.vksl"})
    folder.Write(sFile, sMarkedText);
  const int lSavedMode = gRendererColorSpaceMode;
  test::cCoreBoxBackEnd backEnd;
  cFloatTextureDevice device;
  cResources resources{&backEnd, &device};
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // The files are written and their folder is registered before graphics and renderer start
  // loading.
  resources.AddResourceDir(folder.Path(), false);
  cGraphics graphics{&device, nullptr};
  {
    test::cLogCapture quiet;
    ASSERT_TRUE(graphics.Init(640, 480, 32, 60, 0, 0, -1, "", cVector2l(0, 0), &resources, nullptr, 0));
  }
  // Mode 1 would bring in UseLinearColorSpaceCorrection, so this run can show that the
  // reflection's combine step takes it and that the other programs do not.
  gRendererColorSpaceMode = 1;
  // Both flags are static members, so they apply to a renderer made afterwards; they are set
  // before loading and cleared again at the end.
  cRendererDeferred::mbSSAOLoaded = true;
  cRendererDeferred::mbLocalReflectionLoaded = true;
  {
    // The inner scope ends the renderer's life before the globals are put back and before the
    // device and resources it uses go away.
    cProgramSetRenderer renderer(&graphics, &resources, nullptr);
    {
      test::cLogCapture quiet;  // the other passes' files, meshes and textures are not there
      renderer.LoadData();
    }
    using tVars = std::vector<std::pair<tString, int>>;
    // Both blur directions register the same variables, so they share this list.
    const tVars vBlur = {{"afFarPlane", 0}, {"afDepthDifference", 2}, {"avDirection", 10}};
    using tDefines = std::set<tString>;
    struct tCase {
      const char* msWhat;
      iGpuProgram* mpProgram;
      tDefines mDefines;
      tVars mvWant;
    };
    // Ids belong to one program and are not shared across them: afFarPlane is 0 for the temporal
    // program but 8 for the occlusion one. An empty variable list means that no variable is
    // checked for that row.
    const tCase vCases[] = {
        {"unpack", renderer.mpUnpackDepthProgram, {"UseUv"}, {{"avInvScreenSize", 3}}},
        {"depth down-sampling",
         renderer.mpSSAODepthDownsampleProgram,
         {"UseUv", "UseUnpackNormal", "SSAO_VERSION_050", "UseRotatedGrid"},
         {{"avInvScreenSize", 3}}},
        {"horizontal blur", renderer.mpSSAOBlurHoriProgram, {"SSAO_VERSION_050"}, vBlur},
        {"vertical blur", renderer.mpSSAOBlurVerticalProgram, {"SSAO_VERSION_050", "UseHorizontal"}, vBlur},
        {"up-sampling",
         renderer.mpSSAOUpsampleProgram,
         {"SSAO_VERSION_050", "UseTemporal"},
         {{"afFarPlane", 0}, {"afSizeDiv", 1}, {"afPower", 3}}},
        {"temporal",
         renderer.mpSSAOTemporalProgram,
         {"SSAO_VERSION_050"},
         {{"afFarPlane", 0},
          {"a_mtxTemporalProjection", 4},
          {"avUVToView0", 5},
          {"avUVToView1", 6},
          {"afTemporalBlurAmount", 7},
          {"avScreenSize", 8},
          {"a_mtxTemporalView", 9}}},
        {"occlusion",
         renderer.mpSSAORenderProgram,
         {"SSAO_VERSION_050"},
         {{"avUVToView0", 0},
          {"avUVToView1", 1},
          {"afStepSizeMax", 2},
          {"avInvScreenSize", 3},
          {"afRadius", 4},
          {"afScreenSizeDiv", 5},
          {"a_mtxInvView", 6},
          {"afT", 7},
          {"afFarPlane", 8},
          {"afLodScale", 9}}},
        {"glare", renderer.mpGlareProgram, {"UseDiffuse", "UseUv", "UseColor"}, {}},
        {"focus",
         renderer.mpDOFFocusProgram,
         {},
         {{"afFarPlane", 0}, {"avScreenToFarPlane", 1}, {"avFocusStartEnd", 2}, {"avPoissonCoords", 11}}},
        {"blur", renderer.mpDOFBlurProgram, {}, {{"avOffsetMul", 1}}},
        {"reflection trace",
         renderer.mpLocalReflectionProgram,
         {},
         {{"avUVToView0", 0}, {"avUVToView1", 1}, {"afTest", 111}}},
        {"reflection combine", renderer.mpLocalReflectionCombineProgram, {"UseLinearColorSpaceCorrection"}, {}},
    };
    for (const tCase& c : vCases) {
      SCOPED_TRACE(c.msWhat);
      ASSERT_NE(c.mpProgram, nullptr);
      // Only the fragment stage is examined, since the marks were written to the fragment files
      // alone.
      iGpuShader* pFragment = c.mpProgram->GetShader(eGpuShaderType_Fragment);
      ASSERT_NE(pFragment, nullptr);
      tDefines defines;
      // Reads the text the fake shader was created with, after the @ifdef blocks have been
      // resolved. The cast holds because the fake device made the shader.
      std::istringstream text(static_cast<test::cFakeShader*>(pFragment)->msText);
      // Keeps the lines that begin with a plus sign and drops the sign, so "+UseUv" gives "UseUv"
      // and the "S" line is passed over.
      for (tString sLine; std::getline(text, sLine);)
        if (!sLine.empty() && sLine[0] == '+') defines.insert(sLine.substr(1));
      // The sets must be equal, so a marked define that was given without being expected fails as
      // well as a missing one.
      EXPECT_EQ(defines, c.mDefines);
      const tVars& vGot = static_cast<test::cFakeProgram*>(c.mpProgram)->mvVariables;
      for (const auto& want : c.mvWant) {
        // Looks each variable up by name, so registration order and additional variables do not
        // matter here, unlike in the tone-mapping test.
        const auto it = std::find_if(vGot.begin(), vGot.end(), [&](const auto& got) { return got.first == want.first; });
        // Must stop the test here, because the next line reads through the iterator.
        ASSERT_NE(it, vGot.end()) << want.first;
        EXPECT_EQ(it->second, want.second) << want.first;
      }
    }
    // Frees the programs while the device that made them is still there; the pointers in the table
    // are not used after this.
    renderer.DestroyData();
  }
  gRendererColorSpaceMode = lSavedMode;
  // Sets the flags to false and not to a saved value, so tests that run later start with both
  // features off.
  cRendererDeferred::mbSSAOLoaded = false;
  cRendererDeferred::mbLocalReflectionLoaded = false;
}

}  // namespace
}  // namespace vyke
