/*
 * Runs opaque materials through the depth, G-buffer and illumination passes: it picks programs,
 * binds textures and fills uniform blocks and instance records. The depth programs are shared,
 * defined by the first solid type to load and reached through a global pointer, while the programs
 * of the other two passes stay on each type's own manager. Material and object flags are gathered
 * separately, and the flags of the program in use then decide how long an instance record is and
 * what goes into it. Loaded variables reach the shaders only after the compile step has packed
 * them into the uniform block. Because of the shared globals, loading or unloading one solid type
 * affects the others.
 */
#include "engine/graphics/MaterialType_SolidDiffuse.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/system/Math.h"

namespace vyke {

// Borrowed pointer to the manager holding the depth set; the type that defined the set owns it. It
// is null until such a type has loaded and again once that type has given the set up, so it is
// tested before each use.
ProgramComboManager* gpSolidProgramComboManager = nullptr;
// True while a solid type holds the depth set; it keeps later types from defining the set a second
// time.
bool gbSolidZProgramSetCreated = false;

namespace {

// The cast is unchecked and relies on the material's vars having been made by this type. A null
// material or missing vars give null.
cMaterialType_SolidDiffuse_Vars* SolidVars(cMaterial* apMaterial) {
  return apMaterial ? static_cast<cMaterialType_SolidDiffuse_Vars*>(apMaterial->GetVars()) : nullptr;
}

bool Has(cMaterial* apMaterial, eMaterialTexture aType) { return apMaterial->GetTexture(aType) != nullptr; }

// Both depth modes use set 0. The numbers 2 and 4 must also be the values of their modes, because
// iMaterialType_SolidBase::DestroyProgram casts the mode to find the set.
int SetForMode(eMaterialRenderMode aMode) {
  switch (aMode) {
    case eMaterialRenderMode_Z:
    case eMaterialRenderMode_Z_Dissolve: return 0;
    case eMaterialRenderMode_Diffuse: return 2;
    case eMaterialRenderMode_Illumination: return 4;
    default: return -1;
  }
}

}  // namespace

// ---- Solid base ----

void iMaterialType_SolidBase::LoadData() {
  // Only the first type that has a manager gets in. A type without one leaves the flag clear, so
  // the next type can still define the set.
  if (!gbSolidZProgramSetCreated && mpProgramComboManager) {
    gbSolidZProgramSetCreated = true;
    // Marks this type as the one that has to give the set up in DestroyData.
    mbOwnsSolidZProgramSet = true;
    cPrepParserVarContainer defines;
    defines.Add("UseExtendedArgs");
    defines.Add("MaterialType_SolidDiffuse");
    defines.Add("UseTextureBuffer");
    // The records carry the products with the view (SetupInstancedDrawDataForView), so every set
    // tells its vertex stage to read them so.
    defines.Add("UseViewInstanceRecord");
    iRenderer::AddLinearColorSpaceVars(defines);
    mpProgramComboManager->SetupProgramSet(0, "Z", "deferred_base_vtx.vksl", "deferred_base_frag.vksl", gvSolidZFlags,
                                           14, &defines);
    mpProgramComboManager->AddUniformBlock("cVertexArguments", eRendererUniformBlock_VertexArguments, 0);
    gpSolidProgramComboManager = mpProgramComboManager.get();
  }
  // Runs for each type, whether or not it defined the depth set, because the sets made here are
  // not shared.
  LoadSolidData();
  mbDataLoaded = true;
}

void iMaterialType_SolidBase::DestroyData() {
  // The flag has to be cleared before the pointer test below, which reads it to learn whether the
  // set was given up.
  if (mbOwnsSolidZProgramSet) gbSolidZProgramSetCreated = false;
  // For the type that defined the depth set this takes the shared depth programs along, so the
  // other solid types lose theirs at the same moment.
  if (mpProgramComboManager) mpProgramComboManager->DestroyAll();
  // Once the set is given up no type holds it: until a type defines it again the depth modes have
  // no program rather than one of a set no type owns any more.
  if (gpSolidProgramComboManager == mpProgramComboManager.get() && !gbSolidZProgramSetCreated)
    gpSolidProgramComboManager = nullptr;
  mbDataLoaded = false;
}

void iMaterialType_SolidBase::DestroyProgram(cMaterial*, eMaterialRenderMode aMode, iGpuProgram* apProgram) {
  // Depth programs go back to the shared manager even when the call comes through a type that does
  // not own it, since that is where GetGpuProgram had them generated.
  if (aMode == eMaterialRenderMode_Z || aMode == eMaterialRenderMode_Z_Dissolve) {
    if (gpSolidProgramComboManager) gpSolidProgramComboManager->DestroyGeneratedProgram(0, apProgram);
  } else if (mpProgramComboManager) {
    // The mode's value is the set number here: the G-buffer mode must be 2 and the illumination
    // mode 4, as in SetForMode.
    mpProgramComboManager->DestroyGeneratedProgram(static_cast<int>(aMode), apProgram);
  }
}

// ---- Solid diffuse ----

cMaterialType_SolidDiffuse::cMaterialType_SolidDiffuse(cGraphics* apGraphics, cResources* apResources)
    : iMaterialType_SolidBase(apGraphics, apResources) {
  for (eMaterialTexture slot :
       {eMaterialTexture_Diffuse, eMaterialTexture_NMap, eMaterialTexture_Alpha, eMaterialTexture_Specular,
        eMaterialTexture_Height, eMaterialTexture_Illumination, eMaterialTexture_DissolveAlpha,
        eMaterialTexture_CubeMap, eMaterialTexture_CubeMapAlpha, eMaterialTexture_DetailDiffuse,
        eMaterialTexture_DetailNMap, eMaterialTexture_Translucency, eMaterialTexture_Liquid})
    AddUsedTexture(slot);
  mbHasTypeSpecificProgramVars[eMaterialRenderMode_Diffuse] = true;

  // Apart from the height scale, the defaults listed in this constructor equal the fallbacks in
  // LoadVariables and have to be changed together with them. The sway variables are declared by
  // AddSwayVars.
  AddVarFloat("HeightMapScale", 0.05f);
  AddVarFloat("HeightMapBias", 0);
  AddVarFloat("IlluminationBrightness", 1, "Brightness of the illumination texture");
  AddVarFloat("FrenselBias", 0.2f,
              "Bias for Fresnel term. values: 0-1. Higher means that more of reflection is seen when looking "
              "straight at object.");
  AddVarFloat("FrenselPow", 8,
              "The higher the 'sharper' the reflection is, meaning that it is only clearly seen at sharp angles.");
  AddVarBool("AlphaDissolveFilter", false,
             "If alpha values between 0 and 1 should be used and dissolve the texture. This can be useful for "
             "things like hair.");
  AddVarFloat("DissolveLayer", 0,
              "Which image to use as dissolve texture. Each image is stored in a layer in the 3D texture. Integer "
              "values");
  AddVarVec2("DetailUvMul", cVector2f(4, 4),
             "The amount the UV maps are multiplied with. The higher the more the detail maps are repeated.");
  AddVarFloat("DetailWeight_Diffuse", 1, "Weight for the diffuse detail. Valid values: 0 - 2.0");
  AddVarFloat("DetailWeight_Specular", 1, "Weight for the specular detail. Valid values: 0 - 2.0");
  AddVarFloat("DetailWeight_Normal", 1,
              "Weight for the normalmap detail. Valid values: 0 - 2.0 (inf really, but not recommended).");
  AddVarFloat("DetailFadeStart", 5, "When the details start fading out");
  AddVarFloat("DetailFadeEnd", 10, "When details have completely faded out.");
  AddSwayVars();
  AddVarColor("LiquidTrickleColor", cColor(0, 0, 0, 1), "The color and alpha of the liquid");
  AddVarColor("LiquidTrickleSpecular", cColor(0, 0, 0, 0),
              "Specular color and power of the liquid (RGB, Power). If set to (0,0,0,0) the original specular map "
              "value will be used");
  AddVarBool("LiquidTrickleLoopFade", false,
             "If the liquid animation should loop and fade in again after it has faded out");
  AddVarVec2("LiquidTrickleFadeSpeed", cVector2f(0.5f, 0.5f),
             "How fast the liquid fades in and then stays before fading out again. Unit is in seconds (Fade In, "
             "Fade Out)");
  AddVarFloat("LiquidTrickleEdgeSize", 0.5f, "The size of the normal map edge generated by the trickling liquid");
  AddVarFloat("LiquidTrickleDryness", 0.5f,
              "How long the generated liquid normal map should stay before drying back to the original normal map");
  AddVarEnum("LiquidTrickleBlendMode", "Alpha", {"Mul", "Alpha"},
             "Which blend mode that should be used when combining the liquid with the color. Specular always uses "
             "Alpha");
}

void cMaterialType_SolidDiffuse::LoadSolidData() {
  if (!mpProgramComboManager) return;
  const char* sParallax = ParallaxMethodDefine();
  cPrepParserVarContainer defines;
  for (const char* sDefine : {"MaterialType_SolidDiffuse", "UseLinearDepth", "UseUv", "UseNormals", "UseColor",
                              "UseExtendedArgs", "UseColorMul", "UseTextureBuffer", "UseViewInstanceRecord"})
    defines.Add(sDefine);
  defines.Add(sParallax);
  iRenderer::AddLinearColorSpaceVars(defines);
  // This set and set 4 use the same flag table, so a kS_ bit means the same in the G-buffer and in
  // the illumination programs.
  mpProgramComboManager->SetupProgramSet(2, "Diffuse", "deferred_base_vtx.vksl", "deferred_gbuffer_solid_frag.vksl",
                                         gvSolidDiffuseFlags, 23, &defines);
  mpProgramComboManager->AddUniformBlock("cVertexArguments", eRendererUniformBlock_VertexArguments, 2);
  // Clearing drops UseLinearDepth and UseNormals, which the illumination set does without. The
  // parallax and colour space defines are lost too and have to be added again below.
  defines.Clear();
  for (const char* sDefine : {"MaterialType_SolidDiffuse", "UseUv", "UseExtendedArgs", "UseColor", "UseColorMul",
                              "UseFourForceFields", "UseTextureBuffer", "UseViewInstanceRecord"})
    defines.Add(sDefine);
  defines.Add(sParallax);
  iRenderer::AddLinearColorSpaceVars(defines);
  // This set is also called "Diffuse"; the number 4 is what tells it from the G-buffer set.
  mpProgramComboManager->SetupProgramSet(4, "Diffuse", "deferred_base_vtx.vksl",
                                         "deferred_illumination_solid_frag.vksl", gvSolidDiffuseFlags, 23, &defines);
  mpProgramComboManager->AddUniformBlock("cVertexArguments", eRendererUniformBlock_VertexArguments, 4);
}

iTexture* cMaterialType_SolidDiffuse::GetTextureForUnit(cMaterial* apMaterial, eMaterialRenderMode aMode, int alUnit) {
  cMaterialType_SolidDiffuse_Vars* pVars = SolidVars(apMaterial);
  // A material without vars counts as not swaying.
  const bool bSway = pVars && pVars->mbSwayActive;
  switch (aMode) {
    case eMaterialRenderMode_Z:
    case eMaterialRenderMode_Z_Dissolve:
      // The unit numbers are fixed and have gaps: unit 1 is empty in the depth modes, and unit 2
      // is filled only while dissolving.
      if (alUnit == 0) return apMaterial->GetTexture(eMaterialTexture_Alpha);
      if (alUnit == 2 && aMode == eMaterialRenderMode_Z_Dissolve)
        return apMaterial->GetTexture(eMaterialTexture_DissolveAlpha);
      // The height map is bound in depth only for sway, the same condition under which
      // GetVariantFlags sets kZ_UseSwayMap.
      if (alUnit == 3 && bSway) return apMaterial->GetTexture(eMaterialTexture_Height);
      return nullptr;
    case eMaterialRenderMode_Diffuse: {
      // The index is the texture unit and the value is the material slot. Unit 4 takes no texture
      // from the material, which is marked with -1; for that mark the table holds int and not the
      // enum.
      static constexpr int kUnits[12] = {eMaterialTexture_Diffuse,      eMaterialTexture_NMap,
                                         eMaterialTexture_Specular,     eMaterialTexture_Height,
                                         -1,                            eMaterialTexture_CubeMap,
                                         eMaterialTexture_CubeMapAlpha, eMaterialTexture_Alpha,
                                         eMaterialTexture_DetailDiffuse, eMaterialTexture_DetailNMap,
                                         eMaterialTexture_Translucency, eMaterialTexture_Liquid};
      // The range test has to come first because the last condition indexes the table; -1 is never
      // cast to a slot.
      if (alUnit < 0 || alUnit >= 12 || kUnits[alUnit] < 0) return nullptr;
      return apMaterial->GetTexture(static_cast<eMaterialTexture>(kUnits[alUnit]));
    }
    case eMaterialRenderMode_Illumination:
      if (alUnit == 0) return apMaterial->GetTexture(eMaterialTexture_Illumination);
      if (alUnit == 1) return apMaterial->GetTexture(eMaterialTexture_Alpha);
      // The height map sits at unit 2 in this pass but at unit 3 in the others.
      if (alUnit == 2) return apMaterial->GetTexture(eMaterialTexture_Height);
      return nullptr;
    default: return nullptr;
  }
}

uint32_t cMaterialType_SolidDiffuse::GetVariantFlags(cMaterial* apMaterial, eMaterialRenderMode aMode) {
  cMaterialType_SolidDiffuse_Vars* pVars = SolidVars(apMaterial);
  // Without vars the dissolve pass still has to dissolve, so that one bit is kept and all others
  // are off.
  if (pVars == nullptr) return aMode == eMaterialRenderMode_Z_Dissolve ? static_cast<uint32_t>(kZ_UseDissolve) : 0u;
  const bool bAnimated = apMaterial->HasUvAnimation();
  const bool bSway = pVars->mbSwayActive;
  uint32_t lFlags = 0;
  switch (aMode) {
    case eMaterialRenderMode_Z_Dissolve:
      lFlags |= kZ_UseDissolve;
      // A map needs texture coordinates to be read, so each map bit in the depth passes brings
      // kZ_UseUv with it.
      if (Has(apMaterial, eMaterialTexture_DissolveAlpha)) lFlags |= kZ_UseDissolveAlphaMap | kZ_UseUv;
      // Dissolving depth is plain depth plus the bits above, so the flow runs on into the next
      // case on purpose.
      [[fallthrough]];
    case eMaterialRenderMode_Z:
      if (Has(apMaterial, eMaterialTexture_Alpha)) lFlags |= kZ_UseAlphaMap | kZ_UseUv;
      if (bAnimated) lFlags |= kZ_UseUvAnimation;
      if (pVars->mbAlphaDissolveFilter) lFlags |= kZ_UseAlphaUseDissolveFilter;
      if (bSway) {
        lFlags |= kZ_UseSway;
        if (pVars->mbSwaySingleDir) lFlags |= kZ_UseSwaySingleDir;
        if (Has(apMaterial, eMaterialTexture_Height)) lFlags |= kZ_UseSwayMap;
      }
      return lFlags;
    case eMaterialRenderMode_Diffuse:
      if (Has(apMaterial, eMaterialTexture_NMap)) lFlags |= kS_UseNormalMapping;
      if (Has(apMaterial, eMaterialTexture_Specular)) lFlags |= kS_UseSpecular;
      // The height map has one role at a time: parallax on a still material, sway map on a swaying
      // one. In this pass kS_UseParallax and kS_UseSwayMap therefore never occur together.
      if (Has(apMaterial, eMaterialTexture_Height) && kParallaxEnabled && !bSway) lFlags |= kS_UseParallax;
      if (Has(apMaterial, eMaterialTexture_CubeMap)) {
        lFlags |= kS_UseEnvMap;
        // The alpha mask of the cube map counts only beside a cube map; alone it changes nothing.
        if (Has(apMaterial, eMaterialTexture_CubeMapAlpha)) lFlags |= kS_UseCubeMapAlpha;
      }
      if (bAnimated) lFlags |= kS_UseUvAnimation;
      if (Has(apMaterial, eMaterialTexture_Alpha)) lFlags |= kS_UseAlpha;
      if (Has(apMaterial, eMaterialTexture_DetailDiffuse)) lFlags |= kS_UseDetailDiffuse;
      if (Has(apMaterial, eMaterialTexture_DetailNMap)) lFlags |= kS_UseDetailNormal;
      if (Has(apMaterial, eMaterialTexture_Translucency)) lFlags |= kS_UseTranslucency;
      if (bSway) {
        lFlags |= kS_UseSway;
        if (pVars->mbSwaySingleDir) lFlags |= kS_UseSwaySingleDir;
        if (Has(apMaterial, eMaterialTexture_Height)) lFlags |= kS_UseSwayMap;
      }
      if (Has(apMaterial, eMaterialTexture_Liquid)) {
        lFlags |= kS_UseLiquid;
        // The names are compared exactly, case included. Any other text leaves the liquid on
        // without a blend bit.
        if (pVars->msLiquidTrickleBlendMode == "Alpha") lFlags |= kS_LiquidBlendMode_Alpha;
        if (pVars->msLiquidTrickleBlendMode == "Mul") lFlags |= kS_LiquidBlendMode_Mul;
      }
      return lFlags;
    case eMaterialRenderMode_Illumination:
      // The same condition as in the G-buffer case, so both passes agree on whether the surface
      // uses parallax. In this pass the bit also lengthens the instance record by the normal
      // matrix.
      if (Has(apMaterial, eMaterialTexture_Height) && kParallaxEnabled && !bSway) lFlags |= kS_UseParallax;
      if (Has(apMaterial, eMaterialTexture_Alpha)) lFlags |= kS_UseAlpha;
      if (bAnimated) lFlags |= kS_UseUvAnimation;
      return lFlags;
    default: return 0;
  }
}

// Only the depth set is shared; the G-buffer and illumination sets are generated on this type's
// own manager, the one DestroyProgram gives them back to, so a second solid type's programs never
// come from sets another type defined and destroys.
iGpuProgram* cMaterialType_SolidDiffuse::GetGpuProgram(cMaterial* apMaterial, eMaterialRenderMode aMode) {
  const int lSet = SetForMode(aMode);
  if (lSet < 0) return nullptr;
  ProgramComboManager* pManager = lSet == 0 ? gpSolidProgramComboManager : mpProgramComboManager.get();
  // The flags are asked of the material and not taken from this class's own GetVariantFlags
  // directly. Before a type has defined the depth set the manager is null, and so is the result.
  return pManager ? pManager->GenerateProgram(lSet, apMaterial->GetVariantFlags(aMode)) : nullptr;
}

iGpuProgram* cMaterialType_SolidDiffuse::GetGpuProgramForFlags(eMaterialRenderMode aMode, cMaterial*,
                                                               uint32_t alFlags, iRenderer*) {
  const int lSet = SetForMode(aMode);
  // Zero flags give null, not the plain program of the set. Dissolving depth is served here as
  // well, since SetForMode folds it into set 0.
  if (lSet < 0 || alFlags == 0) return nullptr;
  ProgramComboManager* pManager = lSet == 0 ? gpSolidProgramComboManager : mpProgramComboManager.get();
  return pManager ? pManager->GenerateProgram(lSet, alFlags) : nullptr;
}

void cMaterialType_SolidDiffuse::LoadVariables(cMaterial* apMaterial, cResourceVarsObject* apVars) {
  if (apMaterial == nullptr || apVars == nullptr) return;
  // Vars that already exist are kept and overwritten; a fresh object is made only the first time.
  if (apMaterial->GetVars() == nullptr) apMaterial->SetVars(CreateSpecificVariables());
  cMaterialType_SolidDiffuse_Vars* p = SolidVars(apMaterial);
  const cResourceVarsObject& v = *apVars;
  // A file without a height scale has always read 0.1, whatever tools offer as the default.
  p->mfHeightMapScale = v.GetVarFloat("HeightMapScale", 0.1f);
  p->mfHeightMapBias = v.GetVarFloat("HeightMapBias", 0);
  p->mfIlluminationBrightness = v.GetVarFloat("IlluminationBrightness", 1);
  p->mfFrenselBias = v.GetVarFloat("FrenselBias", 0.2f);
  p->mfFrenselPow = v.GetVarFloat("FrenselPow", 8);
  p->mbAlphaDissolveFilter = v.GetVarBool("AlphaDissolveFilter", false);
  p->mfDissolveLayer = v.GetVarFloat("DissolveLayer", 0);
  p->mvDetailUvMul = v.GetVarVector2f("DetailUvMul", cVector2f(4, 4));
  p->mfDetailWeight_Diffuse = v.GetVarFloat("DetailWeight_Diffuse", 1);
  p->mfDetailWeight_Specular = v.GetVarFloat("DetailWeight_Specular", 1);
  p->mfDetailWeight_Normal = v.GetVarFloat("DetailWeight_Normal", 1);
  p->mfDetailFadeStart = v.GetVarFloat("DetailFadeStart", 5);
  p->mfDetailFadeEnd = v.GetVarFloat("DetailFadeEnd", 10);
  p->mbSwayActive = v.GetVarBool("SwayActive", false);
  p->mbSwayForceFieldAffected = v.GetVarBool("SwayForceFieldAffected", true);
  p->mfSwayFreq = v.GetVarFloat("SwayFreq", 1);
  p->mfSwayAmplitude = v.GetVarFloat("SwayAmplitude", 0.1f);
  p->mfSwaySpeed = v.GetVarFloat("SwaySpeed", 1);
  p->mvSwayOctaveMuls = v.GetVarVector3f("SwayOctaveMuls", cVector3f(0.125f, 0.25f, 1));
  p->mfSwayForceFieldMul = v.GetVarFloat("SwayForceFieldMul", 0.3f);
  p->mfSwayForceFieldMax = v.GetVarFloat("SwayForceFieldMax", 0.6f);
  p->mfSwayYFreqMul = v.GetVarFloat("SwayYFreqMul", 0);
  p->mbSwaySingleDir = v.GetVarBool("SwaySingleDir", false);
  p->mvSwaySingleDirVector = v.GetVarVector3f("SwaySingleDirVector", cVector3f(0, 0, 1));
  p->mvSwaySingleSampleVector = v.GetVarVector3f("SwaySingleSampleVector", cVector3f(1, 0, 0));
  // Done on the stored vectors, so the uniform block and GetVariableValues both work with the
  // normalized directions and not with the lengths found in the file.
  NormalizeSwayVector(p->mvSwaySingleDirVector);
  NormalizeSwayVector(p->mvSwaySingleSampleVector);
  p->mLiquidTrickleColor = v.GetVarColor("LiquidTrickleColor", cColor(0, 0, 0, 1));
  p->mLiquidTrickleSpecular = v.GetVarColor("LiquidTrickleSpecular", cColor(0, 0, 0, 0));
  p->mbLiquidTrickleLoopFade = v.GetVarBool("LiquidTrickleLoopFade", false);
  p->mvLiquidTrickleFadeSpeed = v.GetVarVector2f("LiquidTrickleFadeSpeed", cVector2f(0.5f, 0.5f));
  p->mfLiquidTrickleEdgeSize = v.GetVarFloat("LiquidTrickleEdgeSize", 0.5f);
  p->mfLiquidTrickleDryness = v.GetVarFloat("LiquidTrickleDryness", 0.5f);
  p->msLiquidTrickleBlendMode = v.GetVarString("LiquidTrickleBlendMode", "Alpha");
}

void cMaterialType_SolidDiffuse::GetVariableValues(cMaterial* apMaterial, cResourceVarsObject* apVars) {
  cMaterialType_SolidDiffuse_Vars* p = SolidVars(apMaterial);
  if (p == nullptr || apVars == nullptr) return;
  cResourceVarsObject& v = *apVars;
  // Always written, so a saved material does not fall back on the 0.1 that LoadVariables takes for
  // a missing height scale.
  v.AddVarFloat("HeightMapScale", p->mfHeightMapScale);
  v.AddVarFloat("HeightMapBias", p->mfHeightMapBias);
  v.AddVarFloat("FrenselBias", p->mfFrenselBias);
  v.AddVarFloat("FrenselPow", p->mfFrenselPow);
  v.AddVarBool("AlphaDissolveFilter", p->mbAlphaDissolveFilter);
  v.AddVarFloat("DissolveLayer", p->mfDissolveLayer);
  v.AddVarVector2f("DetailUvMul", p->mvDetailUvMul);
  v.AddVarFloat("DetailWeight_Diffuse", p->mfDetailWeight_Diffuse);
  v.AddVarFloat("DetailWeight_Specular", p->mfDetailWeight_Specular);
  v.AddVarFloat("DetailWeight_Normal", p->mfDetailWeight_Normal);
  v.AddVarFloat("DetailFadeStart", p->mfDetailFadeStart);
  v.AddVarFloat("DetailFadeEnd", p->mfDetailFadeEnd);
  v.AddVarBool("SwayActive", p->mbSwayActive);
  v.AddVarBool("SwayForceFieldAffected", p->mbSwayForceFieldAffected);
  v.AddVarFloat("SwayFreq", p->mfSwayFreq);
  v.AddVarFloat("SwayAmplitude", p->mfSwayAmplitude);
  v.AddVarFloat("SwaySpeed", p->mfSwaySpeed);
  v.AddVarVector3f("SwayOctaveMuls", p->mvSwayOctaveMuls);
  v.AddVarFloat("SwayForceFieldMul", p->mfSwayForceFieldMul);
  v.AddVarFloat("SwayForceFieldMax", p->mfSwayForceFieldMax);
  v.AddVarFloat("SwayYFreqMul", p->mfSwayYFreqMul);
  v.AddVarBool("SwaySingleDir", p->mbSwaySingleDir);
  // Written as NormalizeSwayVector left it, which can differ from the vector that was read.
  v.AddVarVector3f("SwaySingleDirVector", p->mvSwaySingleDirVector);
  v.AddVarVector3f("SwaySingleSampleVector", p->mvSwaySingleSampleVector);
  v.AddVarFloat("IlluminationBrightness", p->mfIlluminationBrightness);
  v.AddVarColor("LiquidTrickleColor", p->mLiquidTrickleColor);
  v.AddVarColor("LiquidTrickleSpecular", p->mLiquidTrickleSpecular);
  v.AddVarBool("LiquidTrickleLoopFade", p->mbLiquidTrickleLoopFade);
  v.AddVarVector2f("LiquidTrickleFadeSpeed", p->mvLiquidTrickleFadeSpeed);
  v.AddVarFloat("LiquidTrickleEdgeSize", p->mfLiquidTrickleEdgeSize);
  v.AddVarString("LiquidTrickleBlendMode", p->msLiquidTrickleBlendMode);
  v.AddVarFloat("LiquidTrickleDryness", p->mfLiquidTrickleDryness);
}

cColor cMaterialType_SolidDiffuse::GetDiffuseColorForMode(cMaterial* apMaterial, eMaterialRenderMode aMode) {
  // The mode argument stands for the flag of the renderers' call: set, the plain black.
  cMaterialType_SolidDiffuse_Vars* p = SolidVars(apMaterial);
  // A material without vars gets the same opaque black as a set flag.
  if (aMode != 0 || p == nullptr) return cColor(0, 0, 0, 1);
  const float* c = p->mvDiffuseColorConstants;
  return cColor(c[0], c[1], c[2] * c[2], c[3]);
}

void cMaterialType_SolidDiffuse::CompileSolidMaterialSpecifics(cMaterial* apMaterial) {
  cMaterialType_SolidDiffuse_Vars* p = SolidVars(apMaterial);
  // Needs vars, and has to run again after LoadVariables: SetupMaterialSpecificData uploads only
  // what is packed here.
  if (p == nullptr) return;
  apMaterial->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Z_Dissolve] = true;
  apMaterial->mbAlphaDissolveFilter = p->mbAlphaDissolveFilter;
  // Each of these textures has parameters in the uniform block: height scale and bias, the Fresnel
  // pair for the cube map, detail weights and fading, or the liquid's colours. One of them is
  // enough to mark the G-buffer pass as needing the block.
  if (Has(apMaterial, eMaterialTexture_Height) || Has(apMaterial, eMaterialTexture_CubeMap) ||
      Has(apMaterial, eMaterialTexture_DetailDiffuse) || Has(apMaterial, eMaterialTexture_DetailNMap) ||
      Has(apMaterial, eMaterialTexture_Liquid))
    apMaterial->mbHasMaterialSpecificProgramVars[eMaterialRenderMode_Diffuse] = true;
  static constexpr eMaterialRenderMode kBlockModes[3] = {eMaterialRenderMode_Z, eMaterialRenderMode_Diffuse,
                                                         eMaterialRenderMode_Illumination};
  // GetVariantFlags sets a UV animation bit in each of these passes, so all three are marked.
  if (apMaterial->HasUvAnimation())
    for (eMaterialRenderMode mode : kBlockModes) apMaterial->mbHasMaterialSpecificProgramVars[mode] = true;
  // A swaying material is marked per object too, because the force fields that act on it differ
  // from one object to the next.
  if (p->mbSwayActive) {
    for (eMaterialRenderMode mode : kBlockModes) {
      apMaterial->mbHasMaterialSpecificProgramVars[mode] = true;
      apMaterial->mbHasObjectSpecificProgramVars[mode] = true;
    }
  }
  // Set on every compile: a material read again without sway stops asking for per-object
  // variants and force fields.
  apMaterial->mbUseObjectVariantFlags = p->mbSwayActive;
  apMaterial->mbAffectedByForceFields = p->mbSwayActive && p->mbSwayForceFieldAffected;
  // The liquid amount belongs to the object and travels in its instance record.
  if (Has(apMaterial, eMaterialTexture_Liquid))
    apMaterial->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Diffuse] = true;
  for (eMaterialRenderMode mode : kBlockModes)
    apMaterial->mlMaterialSpecificDataSize[mode] = cMaterialType_SolidDiffuse_Vars::kUniformBlockSize;

  float* b = p->mvUniformBlock;
  // Words 0 to 15 are written only for a swaying material. Otherwise they keep what they held, and
  // GetVariantFlags sets no sway bit for that material.
  if (p->mbSwayActive) {
    b[0] = p->mfSwayFreq;
    b[1] = p->mfSwayAmplitude;
    b[2] = p->mfSwaySpeed;
    // Each vector starts at a multiple of four words. Words 3, 7 and 11 are left unwritten, and
    // the fourth word of the last group holds the Y frequency.
    b[4] = p->mvSwayOctaveMuls.x;
    b[5] = p->mvSwayOctaveMuls.y;
    b[6] = p->mvSwayOctaveMuls.z;
    b[8] = p->mvSwaySingleDirVector.x;
    b[9] = p->mvSwaySingleDirVector.y;
    b[10] = p->mvSwaySingleDirVector.z;
    b[12] = p->mvSwaySingleSampleVector.x;
    b[13] = p->mvSwaySingleSampleVector.y;
    b[14] = p->mvSwaySingleSampleVector.z;
    b[15] = p->mfSwayYFreqMul;
  }
  b[16] = p->mfHeightMapScale;
  b[17] = p->mfHeightMapBias;
  b[18] = p->mfFrenselBias;
  b[19] = p->mfFrenselPow;
  b[20] = p->mfDetailFadeStart;
  // Stores the length of the fade and not its end: start 5 and end 10 give 5.
  b[21] = p->mfDetailFadeEnd - p->mfDetailFadeStart;
  b[22] = p->mvDetailUvMul.x;
  b[23] = p->mvDetailUvMul.y;
  b[24] = p->mfDetailWeight_Diffuse;
  b[25] = p->mfDetailWeight_Specular;
  b[26] = p->mfDetailWeight_Normal;
  if (iTexture* pLiquid = apMaterial->GetTexture(eMaterialTexture_Liquid)) {
    // The longer side counts: a texture of 512 by 256 gives 1/512, about 0.00195.
    const int lSize = std::max(pLiquid->GetWidth(), pLiquid->GetHeight());
    // An empty texture has no texel to speak of; its size word stays 0 rather than infinite.
    b[27] = lSize > 0 ? 1.0f / static_cast<float>(lSize) : 0.0f;
    const cColor& c = p->mLiquidTrickleColor;
    const cColor& s = p->mLiquidTrickleSpecular;
    const float vLiquid[8] = {c.r, c.g, c.b, c.a, s.r, s.g, s.b, s.a};
    // Fills words 28 to 35, the colour first and then the specular colour with its power in the
    // last word.
    std::memcpy(&b[28], vLiquid, sizeof(vLiquid));
  }
  // The liquid's words keep their room even without a liquid texture, so the brightness is at word
  // 36 either way.
  b[36] = p->mfIlluminationBrightness;
  // Before the renderer has loaded the dissolve texture there is one layer to speak of.
  const int lLayers = std::max(iRenderer::GetDissolveLayerCount(), 1);
  // The half aims at the middle of a layer, where filtering along the depth of the 3D texture does
  // not mix in a neighbour. With 4 layers, layer 0 gives 0.125 and layer 3 gives 0.875.
  b[37] = (p->mfDissolveLayer + 0.5f) / static_cast<float>(lLayers);
}

// Adds up the record without its bones. Each term stands for a block that
// SetupInstancedDrawDataForView writes under the same condition, so a change in one method needs
// the same change in the other.
int cMaterialType_SolidDiffuse::GetInstanceDataBytes(eMaterialRenderMode aMode, uint32_t alFlags) {
  switch (aMode) {
    case eMaterialRenderMode_Z:
    case eMaterialRenderMode_Z_Dissolve: {
      // One matrix takes 64 bytes; nine force field entries of 16 bytes add 144, which makes 208.
      int lBytes = (alFlags & kZ_UseFourForceFields) ? 208 : 64;
      if (aMode == eMaterialRenderMode_Z_Dissolve) lBytes += 16;
      return lBytes;
    }
    case eMaterialRenderMode_Diffuse:
    case eMaterialRenderMode_Illumination: {
      // A full record has the model and normal matrices and a colour, 64 + 64 + 16 = 144.
      // Illumination without parallax has no use for the normal matrix and drops to 80. An
      // animated UV matrix adds 64 to either.
      const bool bFull = aMode == eMaterialRenderMode_Diffuse || (alFlags & kS_UseParallax);
      int lBytes = bFull ? ((alFlags & kS_UseUvAnimation) ? 208 : 144) : ((alFlags & kS_UseUvAnimation) ? 144 : 80);
      if (alFlags & kS_UseLiquid) lBytes += 16;
      if (alFlags & kS_UseFourForceFields) lBytes += 144;
      // A G-buffer record with UV animation, liquid and dissolve comes to 208 + 16 + 16 = 240
      // bytes.
      if (alFlags & kS_UseDissolve) lBytes += 16;
      return lBytes;
    }
    default: return 0;
  }
}

}  // namespace vyke

namespace vyke {

namespace {

// Expects a real object; GetObjectVariantFlags has tested for null before it calls this.
bool IsDetailMeshObject(iRenderable* apObject) { return apObject->GetRenderType() == eRenderableType_DetailMesh; }

}  // namespace

uint32_t cMaterialType_SolidDiffuse::GetObjectVariantFlags(eMaterialRenderMode aMode, iRenderable* apObject,
                                                           iRenderer* apRenderer) {
  if (apObject == nullptr) return 0;
  // No material is passed in, so the one on the object itself decides about sway.
  cMaterialType_SolidDiffuse_Vars* pVars = SolidVars(apObject->GetMaterial());
  const bool bSway = pVars && pVars->mbSwayActive;
  // The tests run from left to right, so force fields are counted only for a swaying material and
  // only when there is a renderer to ask.
  const bool bFields = bSway && apRenderer && apRenderer->CountForceFieldsAffecting(apObject) > 0;
  uint32_t lFlags = 0;
  switch (aMode) {
    case eMaterialRenderMode_Z:
    case eMaterialRenderMode_Z_Dissolve:
      if (apObject->IsSkinnedAndAnimated()) lFlags |= kZ_UseSkeleton;
      if (IsDetailMeshObject(apObject)) lFlags |= kZ_UseMeshInstancing | kZ_UseDetailMesh;
      if (bFields) lFlags |= kZ_UseFourForceFields;
      return lFlags;
    case eMaterialRenderMode_Diffuse:
    case eMaterialRenderMode_Illumination: {
      if (apObject->IsSkinnedAndAnimated()) lFlags |= kS_UseSkeleton;
      if (IsDetailMeshObject(apObject)) lFlags |= kS_UseMeshInstancing | kS_UseDetailMesh;
      if (bFields) lFlags |= kS_UseFourForceFields;
      // The illumination pass gets no dissolve bit from here: its record has the fade multiplied
      // into the colour instead.
      if (aMode == eMaterialRenderMode_Diffuse && apRenderer) {
        const float fFade = apRenderer->GetDistanceFadeAlpha(apObject);
        // Coverage and fade are multiplied, so either alone can set the bit: coverage 0.9 at fade
        // 1 gives 0.9. The same product is later written into the record's dissolve entry.
        if ((apRenderer->IsDistanceCullActive() && fFade < 1.0f && !apObject->IsOccluder()) ||
            apObject->GetCoverageAmount() * fFade < 1.0f)
          lFlags |= kS_UseDissolve;
      }
      return lFlags;
    }
    default: return 0;
  }
}

void cMaterialType_SolidDiffuse::SetupFrameSpecificData(eMaterialRenderMode, iGpuBufferObject* apBuffer,
                                                        cFrustum* apFrustum, int alOffset, int alSize,
                                                        iRenderer* apRenderer) {
  if (apBuffer == nullptr || apFrustum == nullptr) return;
  // Zeroed, so words the standard writer does not touch go out as 0.
  float vBlock[kFrameSpecificDataSize / 4] = {};
  WriteStandardFrameData(vBlock, apFrustum, apRenderer);
  // The smaller of the two sizes wins, so a short slot gets a shortened block and its neighbour in
  // the buffer is not overwritten.
  apBuffer->WriteToStaging(vBlock, alOffset, std::min<int>(alSize, kFrameSpecificDataSize));
}

void cMaterialType_SolidDiffuse::SetupMaterialSpecificData(eMaterialRenderMode, iGpuBufferObject* apBuffer,
                                                           int alOffset, int alSize, cMaterial* apMaterial, iRenderer*,
                                                           int) {
  cMaterialType_SolidDiffuse_Vars* pVars = SolidVars(apMaterial);
  if (apBuffer == nullptr || pVars == nullptr) return;
  // Sends the words packed by CompileSolidMaterialSpecifics, cut to the room in the buffer.
  apBuffer->WriteToStaging(pVars->mvUniformBlock, alOffset,
                           std::min<int>(alSize, cMaterialType_SolidDiffuse_Vars::kUniformBlockSize));
}

int cMaterialType_SolidDiffuse::GetInstanceDataSize(eMaterialRenderMode aMode, iRenderable* apObject, cMaterial*,
                                                    iGpuProgram* apProgram, iRenderer*) {
  // Goes by the flags of the program and not of the material, because object bits such as force
  // fields and dissolve lengthen the record as well.
  int lBytes = GetInstanceDataBytes(aMode, ProgramFlags(apProgram));
  // Each bone adds 32 bytes; a negative count is treated as none.
  if (apObject && apObject->IsSkinnedAndAnimated()) lBytes += 32 * std::max(apObject->GetBoneTransformCount(), 0);
  // The result is in units of 16 bytes. Every part is a multiple of 16, so nothing is lost: 240
  // bytes give 15.
  return lBytes / 16;
}

bool cMaterialType_SolidDiffuse::SetupInstancedDrawData(eMaterialRenderMode aMode, void* apDest,
                                                        iRenderable* apObject, cMaterial* apMaterial,
                                                        iGpuProgram* apProgram, int alStride, iRenderer* apRenderer,
                                                        bool) {
  // Passes no frustum; WriteViewInstanceMatrices receives the null as it stands.
  return SetupInstancedDrawDataForView(aMode, apDest, apObject, apMaterial, apProgram, alStride, apRenderer, nullptr);
}

bool cMaterialType_SolidDiffuse::SetupInstancedDrawDataForView(eMaterialRenderMode aMode, void* apDest,
                                                               iRenderable* apObject, cMaterial* apMaterial,
                                                               iGpuProgram* apProgram, int alStride,
                                                               iRenderer* apRenderer, const cFrustum* apFrustum) {
  cMaterialType_SolidDiffuse_Vars* pVars = SolidVars(apMaterial);
  // Checked before anything is written, so a refusal here leaves the destination as it was.
  if (apDest == nullptr || apObject == nullptr || pVars == nullptr) return false;
  const uint32_t lFlags = ProgramFlags(apProgram);
  const bool bZ = aMode == eMaterialRenderMode_Z || aMode == eMaterialRenderMode_Z_Dissolve;
  // Used twice below: scaling the illumination colour and filling the dissolve entry. Without a
  // renderer only the coverage counts.
  const float fFade = apObject->GetCoverageAmount() * (apRenderer ? apRenderer->GetDistanceFadeAlpha(apObject) : 1.0f);
  float* pStart = static_cast<float*>(apDest);
  float* p = pStart;

  if (bZ) {
    // Depth records hold a single matrix, so the UV and normal targets are null.
    WriteViewInstanceMatrices(apObject, apMaterial, apFrustum, p, nullptr, nullptr);
    p += 16;
  } else {
    // Room is set aside first and one call then fills all the matrices. The order in which p
    // advances fixes the layout: model, then UV if animated, then normal.
    float* pModel = p;
    p += 16;
    float* pUv = nullptr;
    if (lFlags & kS_UseUvAnimation) {
      pUv = p;
      p += 16;
    }
    float* pNormal = nullptr;
    // The opposite of bFull in GetInstanceDataBytes, negated; if the two conditions drift apart,
    // the written length no longer matches the announced one.
    if (!(aMode == eMaterialRenderMode_Illumination && !(lFlags & kS_UseParallax))) {
      pNormal = p;
      p += 16;
    }
    WriteViewInstanceMatrices(apObject, apMaterial, apFrustum, pModel, pUv, pNormal);
    if (aMode == eMaterialRenderMode_Illumination) {
      const cColor& illum = apObject->GetIlluminationColor();
      // The fade and the colour's own alpha go in as one factor: fade 0.5 and alpha 0.8 pass 0.4,
      // so the glow weakens as the object fades.
      const cColor c = illum.ToLinearSpaceScaled(fFade * illum.a, 2, false);
      p = WriteEntry(p, c.r, c.g, c.b, c.a);
    } else {
      const cColor& c = apObject->GetColorMul();
      p = WriteEntry(p, c.r, c.g, c.b, c.a);
    }
    if (lFlags & kS_UseLiquid) {
      // Without a renderer the time is taken as 0. Loop, speed, edge and dryness come from the
      // vars directly, as the uniform block does not hold them.
      p = WriteLiquidEntry(p, apObject->GetLiquidAmount(), apRenderer ? apRenderer->GetTimeCount() : 0.0f,
                           pVars->mbLiquidTrickleLoopFade, pVars->mvLiquidTrickleFadeSpeed,
                           pVars->mfLiquidTrickleEdgeSize, pVars->mfLiquidTrickleDryness);
    }
  }

  // The two flag tables give this feature different bits, so the pass has to be known before the
  // flags can be read.
  const bool bFields = bZ ? (lFlags & kZ_UseFourForceFields) != 0 : (lFlags & kS_UseFourForceFields) != 0;
  if (bFields) {
    if (apRenderer)
      apRenderer->GetForceFieldInstanceData(apObject, pVars->mfSwayForceFieldMul, pVars->mfSwayForceFieldMax, p);
    // Nine entries of four floats are the 144 bytes counted in GetInstanceDataBytes. The pointer
    // advances without a renderer too, so the entry after it stays at its place.
    p += 9 * 4;
  }
  // The test for bZ keeps a kS_ bit from being read out of depth flags, which are numbered by
  // another table. Dissolving depth has the entry whatever the flags say, just as its size always
  // includes the 16 bytes.
  if ((!bZ && (lFlags & kS_UseDissolve)) || aMode == eMaterialRenderMode_Z_Dissolve) p = WriteEntry(p, fFade, 0, 0, 0);

  // Bones are counted in GetInstanceDataSize but not written in this method; the call gets the
  // start, the end reached so far and the stride.
  return FinishInstanceRecord(apObject, apMaterial, pStart, p, alStride);
}

}  // namespace vyke
