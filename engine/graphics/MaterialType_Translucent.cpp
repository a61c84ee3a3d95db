/*
 * Picks the programs, textures and draw data for translucent materials. LoadVariables fills a
 * material's variables, and CompileMaterialSpecifics turns them into switches on the material and
 * a packed uniform block. GetVariantFlags and GetObjectVariantFlags translate switches and object
 * state into bit masks, from which the combo manager of the blend mode generates a program. The
 * flags a program was built with then decide the size and layout of its instance records, so the
 * size calculation and the record writer must stay in step. Fog range and depth-of-field words
 * join the material block only when it is sent.
 */
#include "engine/graphics/MaterialType_Translucent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"

namespace vyke {

namespace {

using T = cMaterialType_Translucent;

// The cast is unchecked, so the material must carry the variables class of this type. A null
// material and a material without variables both give null.
cMaterialType_Translucent_Vars* TranslucentVars(cMaterial* apMaterial) {
  return apMaterial ? static_cast<cMaterialType_Translucent_Vars*>(apMaterial->GetVars()) : nullptr;
}

// Reads the material without a null test. The callers have already fetched its variables by then,
// which proves that it exists.
bool Has(cMaterial* apMaterial, eMaterialTexture aType) { return apMaterial->GetTexture(aType) != nullptr; }

// A size of zero or less gives 0 instead of a division by zero: 512 gives 1/512, and 0 gives 0.
float Inverse(int alSize) { return alSize > 0 ? 1.0f / static_cast<float>(alSize) : 0.0f; }

// Indexed by manager. The first five follow the order in which GetManagerIndex numbers the blend
// modes, so a change in that enum has to be repeated here. The sixth entry repeats the additive
// define.
const char* const kvBlendDefines[T::kBlendManagerNum] = {"BlendMode_Add",   "BlendMode_Mul",
                                                         "BlendMode_MulX2", "BlendMode_Alpha",
                                                         "BlendMode_PremulAlpha", "BlendMode_Add"};

// Sizes in bytes. The first two also set the length of the byte vectors in the constructor, so
// each of those vectors is as long as its uniform buffer.
constexpr int kVertexShaderDataSize = 660;
constexpr int kFragmentShaderDataSize = 280;
constexpr int kBoneDataSize = 3072;

}  // namespace

// The null tests further down let the type exist without graphics or resources: its slots and
// variables are still declared, while the managers and buffers are left empty.
cMaterialType_Translucent::cMaterialType_Translucent(cGraphics* apGraphics, cResources* apResources)
    : iMaterialType(apGraphics, apResources),
      mvVertexShaderBytes(kVertexShaderDataSize, 0),
      mvFragmentShaderBytes(kFragmentShaderDataSize, 0) {
  mbIsTranslucent = true;
  for (eMaterialTexture slot : {eMaterialTexture_Diffuse, eMaterialTexture_NMap, eMaterialTexture_CubeMap,
                                eMaterialTexture_CubeMapAlpha, eMaterialTexture_Height, eMaterialTexture_Liquid})
    AddUsedTexture(slot);

  // These declarations give names, defaults and descriptions. The values a material really gets
  // come from LoadVariables, which passes defaults of its own, so a new variable needs an entry
  // here, in LoadVariables and in GetVariableValues.
  AddVarBool("Refraction", false,
             "If the material has refraction (distortion of bg). Uses NMap and/or normals of mesh");
  AddVarBool("RefractionEdgeCheck", true,
             "If true, there is no bleeding with foreground objects, but takes some extra power.");
  AddVarBool("RefractionNormals", false,
             "If normals should be used when refracting. If no NMap is set this is forced true!");
  AddVarBool("RefractionAlphaBlend", false, "If the refraction strength should fade out with the alpha of the material");
  AddVarFloat("RefractionScale", 0.1f, "The amount refraction offsets the background");
  AddVarFloat("FrenselBias", 0.2f,
              "Bias for Fresnel term. values: 0-1. Higher means that more of reflection is seen when looking "
              "straight at the surface.");
  AddVarFloat("FrenselPow", 8,
              "The higher the 'sharper' the reflection is, meaning that it is only clearly seen at sharp angles.");
  AddVarFloat("RimLightMul", 0,
              "The amount of rim light based on the reflection. This gives an edge to the object. Values: 0 - inf "
              "(although 1.0f should be used for max)");
  AddVarFloat("RimLightPow", 8, "The sharpness of the rim lighting.");
  AddVarBool("AffectedByLightLevel", false, "The material alpha is affected by the light level.");
  AddVarFloat("FogWeight", 1,
              "How fast the object should fade away in the fog. Lower means that it takes longer range to fade out. "
              "Values: 0-1");
  // The sway variables are declared by this one call, yet LoadVariables and GetVariableValues
  // handle them by name, one at a time.
  AddSwayVars();
  AddVarBool("ScrollingNoiseActive", false, "If the alpha of the model should be affected by noise moving in the air");
  AddVarFloat("ScrollingNoiseSpeed", 0.8f, "The speed of the scrolling noise");
  AddVarFloat("ScrollingNoiseScale", 8, "The size of the scrolling noise particles");
  AddVarFloat("ScrollingNoiseDetail", 1,
              "How detailed the scrolling noise is. The higher the value the more the alpha gets affected");
  AddVarBool("AngleFadeActive", false, "If the triangles should fade out at steep viewing angles");
  AddVarBool("AffectedByDepthOfField", true, "Should the material be affected by depth of field blur");
  AddVarBool("SoftParticleActive", false, "Removes hard edges where the particle intersects geometry");
  AddVarBool("SoftPartSphereBillboard", false,
             "If the billboard should be thicker in the middle and thinner near the edges (Only works for "
             "billboards)");
  AddVarFloat("SoftPartThickness", 1, "The perceived thickness of the particle, measured in meters");
  AddVarFloat("SoftPartAlphaBasedThickness", 1,
              "The percived thickness of the particle based on the alpha channel of the particle, measured in meters");
  AddVarFloat("SoftPartDepthBias", 0.01f,
              "Moves the soft particle closer to or further away from the camera (Negative value only work for "
              "point billboards)");
  AddVarColor("LiquidTrickleColor", cColor(0, 0, 0, 1), "The color and alpha of the liquid");
  AddVarBool("LiquidTrickleLoopFade", false,
             "If the liquid animation should loop and fade in again after it has faded out");
  AddVarVec2("LiquidTrickleFadeSpeed", cVector2f(0.5f, 0.5f),
             "How fast the liquid fades in and then stays before fading out again. Unit is in seconds (Fade In, "
             "Fade Out)");
  AddVarFloat("LiquidTrickleEdgeSize", 0.5f,
              "The size of the normal map edge generated by the trickling liquid (Only used with refraction or "
              "EnvMap)");
  AddVarFloat("LiquidTrickleDryness", 0.5f,
              "How long the generated liquid normal map should stay before drying back to the original normal map "
              "(Only used with refraction or EnvMap)");

  if (apGraphics && apResources) {
    // The managers are named Blend0, Blend1 and so on. If either pointer is null the array stays
    // empty, which LoadData, DestroyData and the program lookups test for.
    for (int i = 0; i < kBlendManagerNum; ++i)
      mvBlendManagers[i] = std::make_unique<ProgramComboManager>("Blend" + cString::ToString(i), apGraphics,
                                                                 apResources, kMaterialRenderModeNum);
  }
  mbHasTypeSpecificProgramVars[eMaterialRenderMode_Diffuse] = true;
  mbHasTypeSpecificProgramVars[eMaterialRenderMode_Illumination] = true;
  if (apGraphics) {
    // The three buffers are held as raw pointers, and the destructor gives them back to the
    // graphics object.
    mpVertexShaderData = apGraphics->CreateGpuBufferObject("Vertex Shader Data", eGpuBufferType_Uniform,
                                                           kVertexShaderDataSize);
    mpFragmentShaderData = apGraphics->CreateGpuBufferObject("Fragment Shader Data", eGpuBufferType_Uniform,
                                                             kFragmentShaderDataSize);
    mpBoneData = apGraphics->CreateGpuBufferObject("Bone Data", eGpuBufferType_Uniform, kBoneDataSize);
  }
}

// Frees the uniform buffers only. The noise texture is not touched here; DestroyData releases it.
cMaterialType_Translucent::~cMaterialType_Translucent() {
  if (mpGraphics) {
    for (iGpuBufferObject* pBuffer : {mpVertexShaderData, mpFragmentShaderData, mpBoneData})
      if (pBuffer) mpGraphics->DestroyGpuBufferObject(pBuffer);
  }
}

// Gives null for an index out of range as well as for an empty slot. GetManagerIndex answers -1
// for a blend mode without programs, and this range test turns that into null for ManagerFor.
ProgramComboManager* cMaterialType_Translucent::GetBlendManager(int alIdx) const {
  return alIdx >= 0 && alIdx < kBlendManagerNum ? mvBlendManagers[alIdx].get() : nullptr;
}

// Subtracting the first mode makes Add 0 and the mode after it 1. This relies on the modes from
// Add to PremulAlpha having consecutive values; a mode outside that range gives -1.
int cMaterialType_Translucent::GetManagerIndex(eMaterialBlendMode aMode) {
  return aMode >= eMaterialBlendMode_Add && aMode <= eMaterialBlendMode_PremulAlpha
             ? static_cast<int>(aMode) - eMaterialBlendMode_Add
             : -1;
}

// Registers two program sets in each manager: set 0 for the depth pass and set 2 for blended
// drawing, which the diffuse and illumination modes share. DestroyProgram, GetGpuProgram and
// GetGpuProgramForFlags use the same two numbers, so they have to change together.
void cMaterialType_Translucent::LoadData() {
  for (int k = 0; k < kBlendManagerNum; ++k) {
    ProgramComboManager* pManager = mvBlendManagers[k].get();
    if (pManager == nullptr) continue;
    // A fresh container for each manager keeps the blend define of one from reaching the programs
    // of the next.
    cPrepParserVarContainer defines;
    iRenderer::AddLinearColorSpaceVars(defines);
    defines.Add("MaterialType_Translucent");
    // The depth set is registered before the defines below are added, so its programs are set up
    // without the colour and blend defines.
    pManager->SetupProgramSet(0, "Z", "deferred_base_vtx.vksl", "deferred_base_frag.vksl", gvTranslucentZFlags, 7,
                              &defines);
    // The illumination programs get their texture coordinates through the variant mask instead:
    // GetVariantFlags sets kT_UseUv in that mode only when a cube map alpha, a liquid texture or a
    // normal map is present.
    if (k != kIlluminationManager) defines.Add("UseUv");
    for (const char* sDefine :
         {"UseTextureBuffer", "UseColor", "UseColorMul", "IsTransperantMaterial", "UseExtendedArgs"})
      defines.Add(sDefine);
    defines.Add(kvBlendDefines[k]);
    pManager->SetupProgramSet(2, "Diffuse", "deferred_base_vtx.vksl", "deferred_transparent_frag.vksl",
                              gvTranslucentDiffuseFlags, 33, &defines);
    // Only the two sets registered above are visited; nothing is registered under index 1 here.
    for (int lSet : {0, 2}) {
      pManager->AddUniformBlock("cVertexArguments", eRendererUniformBlock_VertexArguments, lSet);
      pManager->AddUniformBlock("cMaterialArguments", eRendererUniformBlock_MaterialArguments, lSet);
    }
  }
  cTextureManager* pTextures = mpResources ? mpResources->GetTextureManager() : nullptr;
  // The null test keeps a second LoadData from creating the texture again while the first one is
  // still held.
  if (pTextures && mpNoiseTexture == nullptr)
    mpNoiseTexture = pTextures->Create3D("core_value_noise.dds", true, eTextureUsage_Normal, 0, false);
  mbDataLoaded = true;
}

// Undoes LoadData but keeps the manager objects, so that LoadData can fill them again. Setting
// mpNoiseTexture to null is what makes the next LoadData create the texture anew.
void cMaterialType_Translucent::DestroyData() {
  for (auto& pManager : mvBlendManagers)
    if (pManager) pManager->DestroyAll();
  cTextureManager* pTextures = mpResources ? mpResources->GetTextureManager() : nullptr;
  if (pTextures && mpNoiseTexture) pTextures->Destroy(mpNoiseTexture);
  mpNoiseTexture = nullptr;
  mbDataLoaded = false;
}

// The illumination pass has a manager of its own, whatever the blend mode of the material. For the
// other modes abLastCompiled chooses between the current blend mode, which belongs to the programs
// already built, and the one set on the material for the next build.
ProgramComboManager* cMaterialType_Translucent::ManagerFor(cMaterial* apMaterial, eMaterialRenderMode aMode,
                                                           bool abLastCompiled) const {
  if (aMode == eMaterialRenderMode_Illumination) return mvBlendManagers[kIlluminationManager].get();
  const eMaterialBlendMode blend = abLastCompiled ? apMaterial->GetCurrentBlendMode() : apMaterial->GetBlendMode();
  return GetBlendManager(GetManagerIndex(blend));
}

void cMaterialType_Translucent::DestroyProgram(cMaterial* apMaterial, eMaterialRenderMode aMode,
                                               iGpuProgram* apProgram) {
  if (apMaterial == nullptr) return;
  // A program has to go back to the manager that generated it. The blend mode may have been
  // changed since then, so this lookup asks for the last compiled mode, whereas GetGpuProgram asks
  // for the newly set one.
  if (ProgramComboManager* pManager = ManagerFor(apMaterial, aMode, true))
    pManager->DestroyGeneratedProgram(aMode == eMaterialRenderMode_Z ? 0 : 2, apProgram);
}

// Builds the program for the features of the material itself. Unlike the flag-driven variant
// below, it reads the material at once, so the caller must pass one.
iGpuProgram* cMaterialType_Translucent::GetGpuProgram(cMaterial* apMaterial, eMaterialRenderMode aMode) {
  if (aMode != eMaterialRenderMode_Z && aMode != eMaterialRenderMode_Diffuse &&
      aMode != eMaterialRenderMode_Illumination)
    return nullptr;
  const uint32_t lFlags = apMaterial->GetVariantFlags(aMode);
  // An empty mask here means that the material has no environment pass. In the depth and diffuse
  // modes 0 is an ordinary mask and still leads to a program.
  if (aMode == eMaterialRenderMode_Illumination && lFlags == 0) return nullptr;
  ProgramComboManager* pManager = ManagerFor(apMaterial, aMode, false);
  if (pManager == nullptr) {
    // Stays silent when the managers were never created, because then the lookup fails for each
    // blend mode and the material is not the cause.
    if (mvBlendManagers[0])
      Error("Translucent material '%s' has blend mode %d, which has no programs\n", apMaterial->GetName().c_str(),
            static_cast<int>(apMaterial->GetBlendMode()));
    return nullptr;
  }
  return pManager->GenerateProgram(aMode == eMaterialRenderMode_Z ? 0 : 2, lFlags);
}

// Builds a program for a mask that the caller has put together. It differs from GetGpuProgram in
// two ways: a mask of 0 means nothing to build in any mode, and a blend mode without a manager
// gives null with no error message.
iGpuProgram* cMaterialType_Translucent::GetGpuProgramForFlags(eMaterialRenderMode aMode, cMaterial* apMaterial,
                                                              uint32_t alFlags, iRenderer*) {
  if (alFlags == 0 || apMaterial == nullptr) return nullptr;
  // The type draws no variants in the dissolving depth pass nor in mode 3: a mask given for them
  // would otherwise build a blend-set program for a pass it was never meant for.
  if (aMode != eMaterialRenderMode_Z && aMode != eMaterialRenderMode_Diffuse &&
      aMode != eMaterialRenderMode_Illumination)
    return nullptr;
  ProgramComboManager* pManager = ManagerFor(apMaterial, aMode, false);
  return pManager ? pManager->GenerateProgram(aMode == eMaterialRenderMode_Z ? 0 : 2, alFlags) : nullptr;
}

// Answers for textures that belong to the material or to this type. Units 2 and 7 end in the
// default case because GetRendererTextureForUnit supplies them, and the depth pass gets nothing
// from here.
iTexture* cMaterialType_Translucent::GetTextureForUnit(cMaterial* apMaterial, eMaterialRenderMode aMode, int alUnit) {
  cMaterialType_Translucent_Vars* p = TranslucentVars(apMaterial);
  if (p == nullptr || (aMode != eMaterialRenderMode_Diffuse && aMode != eMaterialRenderMode_Illumination))
    return nullptr;
  const bool bDiffuse = aMode == eMaterialRenderMode_Diffuse;
  // In the geometry pass the cube maps serve refraction only; the illumination pass adds them.
  const bool bCubeMaps = !bDiffuse || (p->mbRefraction && kRefractionEnabled);
  switch (alUnit) {
    // The illumination pass only adds the environment on top, so it takes no diffuse texture.
    case 0: return bDiffuse ? apMaterial->GetTexture(eMaterialTexture_Diffuse) : nullptr;
    case 1: return apMaterial->GetTexture(eMaterialTexture_NMap);
    case 3: return bCubeMaps ? apMaterial->GetTexture(eMaterialTexture_CubeMap) : nullptr;
    case 4: return bCubeMaps ? apMaterial->GetTexture(eMaterialTexture_CubeMapAlpha) : nullptr;
    case 5: return apMaterial->GetTexture(eMaterialTexture_Height);
    // One noise texture serves all materials of the type. It exists only between LoadData and
    // DestroyData, so outside that span the unit is empty even when noise is active.
    case 6: return p->mbScrollingNoiseActive ? mpNoiseTexture : nullptr;
    case 8: return apMaterial->GetTexture(eMaterialTexture_Liquid);
    default: return nullptr;
  }
}

iTexture* cMaterialType_Translucent::GetRendererTextureForUnit(cMaterial* apMaterial, eMaterialRenderMode aMode,
                                                               iRenderer* apRenderer, int alUnit) {
  cMaterialType_Translucent_Vars* p = TranslucentVars(apMaterial);
  if (p == nullptr || aMode == eMaterialRenderMode_Z) return nullptr;
  // The main renderer supplies the depth texture and stands in for a missing apRenderer, so
  // without it no unit is answered.
  iRenderer* pMain = mpGraphics ? mpGraphics->GetRenderer(eRenderer_Main) : nullptr;
  if (pMain == nullptr) return nullptr;
  // The copy of the image behind the object, which the drawing renderer makes before the draw:
  // the renderers keep no other image of what lies behind, so refraction samples this one.
  if (alUnit == 2) {
    if (!apMaterial->mbRefraction) return nullptr;
    return (apRenderer ? apRenderer : pMain)->GetRefractionTexture();
  }
  // The same three conditions set mbUseRendererTextures in CompileMaterialSpecifics, so a new use
  // of the depth texture has to be added in both places. The depth comes from the main renderer
  // even when another renderer draws.
  if (alUnit == 7 && (p->mbSoftParticleActive || !apMaterial->GetDepthTest() || apMaterial->mbRefraction))
    return pMain->GetGBufferDepthTexture();
  return nullptr;
}

// Builds the part of the mask that depends on the material alone; GetObjectVariantFlags covers the
// object and the world. It reads the settled refraction switch from the material and not the raw
// variable, so CompileMaterialSpecifics has to run first. A material without variables gives 0.
uint32_t cMaterialType_Translucent::GetVariantFlags(cMaterial* apMaterial, eMaterialRenderMode aMode) {
  cMaterialType_Translucent_Vars* p = TranslucentVars(apMaterial);
  if (p == nullptr) return 0;
  const bool bRefracts = apMaterial->mbRefraction;
  const bool bHeight = Has(apMaterial, eMaterialTexture_Height);
  uint32_t l = 0;
  // The sway and particle flags that the geometry and illumination passes share.
  auto addSwayAndParticle = [&]() {
    // The direction and map flags only refine the sway, so they are never set without kT_UseSway.
    if (p->mbSwayActive) {
      l |= kT_UseSway;
      if (p->mbSwaySingleDir) l |= kT_UseSwaySingleDir;
      if (bHeight) l |= kT_UseSwayMap;
    }
  };
  // These four tests are independent of one another: a spherical billboard or a negative bias is
  // flagged even when soft particles are off. A bias of exactly 0 does not count as negative.
  auto addStepFive = [&]() {
    if (p->mbScrollingNoiseActive) l |= kT_UseScrollingNoise;
    if (p->mbSoftParticleActive) l |= kT_UseSoftParticle;
    if (p->mbSoftPartSphereBillboard) l |= kT_UseSphericalBillboard;
    if (p->mfSoftPartDepthBias < 0) l |= kT_NegativeDepthBias;
  };
  switch (aMode) {
    case eMaterialRenderMode_Z:
      // Depth programs have their own kZ_ bits, so the lambda above, which sets kT_ bits, cannot
      // be used. Sway has to be flagged in this pass too, or the depth would not follow the moving
      // surface.
      if (p->mbSwayActive) {
        l |= kZ_UseSway;
        if (p->mbSwaySingleDir) l |= kZ_UseSwaySingleDir;
        if (bHeight) l |= kZ_UseSwayMap;
      }
      return l;
    case eMaterialRenderMode_Diffuse:
      if (apMaterial->HasUvAnimation()) l |= kT_UseUvAnimation;
      if (Has(apMaterial, eMaterialTexture_Diffuse)) l |= kT_UseDiffuseMap;
      // Switching off the depth test is what asks for the halo variant. The same condition makes
      // GetRendererTextureForUnit hand out the depth texture on unit 7.
      if (!apMaterial->GetDepthTest()) l |= kT_UseHalo;
      if (bRefracts) {
        l |= kT_UseRefraction;
        // In this pass the cube map only accompanies refraction. A material that has a cube map
        // but does not refract shows it through the illumination pass instead.
        if (Has(apMaterial, eMaterialTexture_CubeMap)) {
          l |= kT_UseEnvMap | kT_UseNormals;
          if (Has(apMaterial, eMaterialTexture_CubeMapAlpha)) l |= kT_UseCubeMapAlpha;
        }
        if (p->mbRefractionNormals) l |= kT_UseScreenNormal | kT_UseNormals | kT_RefractNormals;
        if (p->mbRefractionAlphaBlend) l |= kT_UseAlphaBlendRefraction;
      }
      addSwayAndParticle();
      if (p->mbAngleFadeActive) l |= kT_UseAngleFade;
      addStepFive();
      // This has to come before the normal map test below, which looks for kT_UseNormals.
      if (p->mbAffectedByLightLevel) l |= kT_Lit | kT_UseNormals;
      if (Has(apMaterial, eMaterialTexture_Liquid)) l |= kT_UseLiquid;
      // The next three tests build on one another and must keep their order. Take a refracting
      // material with a normal map, RefractionNormals off and no light level: it gets
      // kT_UseNormalMap alone. Give it a cube map and kT_UseEnvMap brings in kT_UseScreenNormal
      // and kT_UseNormalMapping as well. Light level without refraction brings in the normal map,
      // but not normal mapping.
      if (Has(apMaterial, eMaterialTexture_NMap) && ((l & kT_UseNormals) || bRefracts)) l |= kT_UseNormalMap;
      if ((l & kT_UseNormalMap) && (l & kT_UseEnvMap)) l |= kT_UseScreenNormal | kT_UseNormals;
      if ((l & kT_UseNormalMap) && (l & (kT_RefractNormals | kT_UseEnvMap))) l |= kT_UseNormalMapping;
      return l;
    case eMaterialRenderMode_Illumination:
      // The additive environment pass of a surface that shows its cube map instead of refracting.
      if (bRefracts || !Has(apMaterial, eMaterialTexture_CubeMap)) return 0;
      l |= kT_UseEnvMap | kT_UseNormals;
      // Each feature that needs texture coordinates asks for them itself, since the illumination
      // manager is set up without UseUv. A plain cube map therefore runs without them.
      if (Has(apMaterial, eMaterialTexture_CubeMapAlpha)) l |= kT_UseCubeMapAlpha | kT_UseUv;
      if (!apMaterial->GetDepthTest()) l |= kT_UseHalo;
      addSwayAndParticle();
      addStepFive();
      if (Has(apMaterial, eMaterialTexture_Liquid)) l |= kT_UseLiquid | kT_UseUv;
      if (p->mbAffectedByLightLevel) l |= kT_Lit | kT_UseNormals;
      if (Has(apMaterial, eMaterialTexture_NMap) && (l & kT_UseNormals))
        l |= kT_UseNormalMapping | kT_UseNormalMap | kT_UseUv;
      return l;
    default: return 0;
  }
}

// Adds the flags that depend on the object, the world and the renderer, using the same kZ_ and kT_
// bits as GetVariantFlags so that both masks can be joined. Without a renderer there is no world
// either, and only flags taken from the object itself remain.
uint32_t cMaterialType_Translucent::GetObjectVariantFlags(eMaterialRenderMode aMode, iRenderable* apObject,
                                                          iRenderer* apRenderer) {
  if (apObject == nullptr) return 0;
  cMaterial* pMaterial = apObject->GetMaterial();
  cMaterialType_Translucent_Vars* p = TranslucentVars(pMaterial);
  if (p == nullptr) return 0;
  // Force fields act through the sway, so they are not counted for a material without it. One
  // field selects the single-field variant; two or more select the four-field variant, which also
  // makes the instance record larger.
  const int lFields = p->mbSwayActive && apRenderer ? apRenderer->CountForceFieldsAffecting(apObject) : 0;
  cWorld* pWorld = apRenderer ? apRenderer->GetCurrentWorld() : nullptr;
  uint32_t l = 0;
  switch (aMode) {
    case eMaterialRenderMode_Z:
      if (lFields == 1) l |= kZ_UseSingleForceField;
      if (lFields >= 2) l |= kZ_UseFourForceFields;
      return l;
    case eMaterialRenderMode_Diffuse:
    case eMaterialRenderMode_Illumination: {
      const bool bFog = pWorld && pWorld->GetFogActive() && pMaterial->mbAffectedByFog;
      if (bFog) l |= kT_UseFog;
      // Secondary fog needs the primary fog to apply, while the underwater flag is set even when
      // bFog is false. The illumination pass uses neither of them.
      if (aMode == eMaterialRenderMode_Diffuse) {
        if (bFog && pWorld->GetSecondaryFogActive()) l |= kT_UseSecondaryFog;
        if (pWorld && pWorld->GetFogUnderwater()) l |= kT_UseUnderwaterFog;
      }
      // A non-null pWorld proves that apRenderer is non-null too, which is why the renderer is
      // called here without a test of its own.
      if (pWorld && pWorld->IsDepthOfFieldActive() && !apRenderer->IsRenderingReflection() &&
          p->mbAffectedByDepthOfField)
        l |= kT_UseDepthOfField;
      if (apObject->IsSkinnedAndAnimated()) l |= kT_UseSkeleton;
      // Both flags enlarge the instance record: a UV matrix of 64 bytes, even if the material has
      // no UV animation, and 16 bytes for the render colour of the object.
      if (apObject->GetRenderType() == eRenderableType_GuiSet) l |= kT_UseUvAnimation | kT_UseFadeColor;
      if (apObject->GetRenderType() == eRenderableType_ParticleEmitter) l |= kT_IsParticle;
      if (lFields == 1) l |= kT_UseSingleForceField;
      if (lFields >= 2) l |= kT_UseFourForceFields;
      return l;
    }
    default: return 0;
  }
}

// Adds fog and target size to the standard frame data. The destination needs room for at least 114
// floats and should arrive zeroed, because words 101 and 102 are written only when the matching
// fog is active.
void cMaterialType_Translucent::WriteFrameData(float* apDest, const cFrustum* apFrustum, iRenderer* apRenderer) {
  WriteStandardFrameData(apDest, apFrustum, apRenderer);
  // Both fog colours start as black with alpha 1, so they hold a defined value when there is no
  // world or its fog is off.
  WriteEntry(apDest + 104, 0, 0, 0, 1);
  WriteEntry(apDest + 108, 0, 0, 0, 1);
  cWorld* pWorld = apRenderer ? apRenderer->GetCurrentWorld() : nullptr;
  if (pWorld && pWorld->GetFogActive()) {
    apDest[101] = pWorld->GetFogFalloffExp();
    const cColor c = pWorld->GetFogColor().ToLinearSpaceScaled(pWorld->GetFogBrightness(), 2, false);
    WriteEntry(apDest + 104, c.r, c.g, c.b, c.a);
    // Secondary fog counts only within active primary fog, the same rule that
    // GetObjectVariantFlags applies to its flag.
    if (pWorld->GetSecondaryFogActive()) {
      apDest[102] = pWorld->GetSecondaryFogFalloffExp();
      const cColor c2 =
          pWorld->GetSecondaryFogColor().ToLinearSpaceScaled(pWorld->GetSecondaryFogBrightness(), 2, false);
      WriteEntry(apDest + 108, c2.r, c2.g, c2.b, c2.a);
    }
  }
  const cVector2l vSize = apRenderer ? apRenderer->GetRenderTargetSize() : cVector2l(0, 0);
  // The inverse size is stored: a target of 1920 by 1080 gives about 0.00052 and 0.00093. Without
  // a renderer the size is taken as 0 by 0, and Inverse then gives 0 for both.
  apDest[112] = Inverse(vSize.x);
  apDest[113] = Inverse(vSize.y);
}

void cMaterialType_Translucent::SetupFrameSpecificData(eMaterialRenderMode, iGpuBufferObject* apBuffer,
                                                       cFrustum* apFrustum, int alOffset, int alSize,
                                                       iRenderer* apRenderer) {
  if (apBuffer == nullptr || apFrustum == nullptr) return;
  // Zero filled, so that words which WriteFrameData skips do not carry stack contents into the
  // buffer.
  float vBlock[kFrameSpecificDataSize / 4] = {};
  WriteFrameData(vBlock, apFrustum, apRenderer);
  // The smaller size wins, so the write stays within both the caller's range and the local block;
  // a shorter range cuts off the tail.
  apBuffer->WriteToStaging(vBlock, alOffset, std::min(alSize, kFrameSpecificDataSize));
}

// Fills words 24 to 31, which depend on the renderer and the world and so cannot be settled when
// the material is compiled. CompileMaterialSpecifics leaves exactly these words alone.
void cMaterialType_Translucent::FillSendingWords(float* apBlock, const cMaterialType_Translucent_Vars& aVars,
                                                 iRenderer* apRenderer, int alKind) {
  cVector4f vDof = apRenderer ? apRenderer->GetDepthOfFieldVector(alKind == 5 ? 0 : 1) : cVector4f(0, 0, 0, 0);
  // Materials the blur leaves alone, and renderers without a blur, draw the object whole.
  if (!aVars.mbAffectedByDepthOfField || (vDof.z == 0 && vDof.w == 0)) vDof = cVector4f(0, 0, 1, 0);
  WriteEntry(apBlock + 24, vDof.x, vDof.y, vDof.z, vDof.w);
  cWorld* pWorld = apRenderer ? apRenderer->GetCurrentWorld() : nullptr;
  // Without a world all four distances are 0, and both ranges below come out as 0 too.
  const float fStart = pWorld ? pWorld->GetFogStart() : 0.0f;
  const float fEnd = pWorld ? pWorld->GetFogEnd() : 0.0f;
  const float fSecondStart = pWorld ? pWorld->GetSecondaryFogStart() : 0.0f;
  const float fSecondEnd = pWorld ? pWorld->GetSecondaryFogEnd() : 0.0f;
  // A lower weight moves the fog's end away: the object fades out over a longer range.
  const float fWeight = aVars.mfFogWeight;
  // Each fog is stored as start and length, not start and end. A start of 10 and an end of 50 give
  // a length of 40 at weight 1, but 50 / 0.5 - 10 = 90 at weight 0.5, while the start stays at 10.
  // The division needs a weight above zero, which LoadVariables provides by clamping it.
  WriteEntry(apBlock + 28, fStart, fEnd / fWeight - fStart, fSecondStart, fSecondEnd / fWeight - fSecondStart);
}

void cMaterialType_Translucent::SetupMaterialSpecificData(eMaterialRenderMode, iGpuBufferObject* apBuffer,
                                                          int alOffset, int alSize, cMaterial* apMaterial,
                                                          iRenderer* apRenderer, int alKind) {
  cMaterialType_Translucent_Vars* p = TranslucentVars(apMaterial);
  if (apBuffer == nullptr || p == nullptr) return;
  float vBlock[cMaterialType_Translucent_Vars::kUniformBlockSize / 4];
  // Works on a copy, so the compiled block stays as it is and can be sent for several renderers,
  // each time with the fog and blur words that fit.
  std::memcpy(vBlock, p->mvUniformBlock, sizeof(vBlock));
  FillSendingWords(vBlock, *p, apRenderer, alKind);
  apBuffer->WriteToStaging(vBlock, alOffset, std::min(alSize, cMaterialType_Translucent_Vars::kUniformBlockSize));
}

// Gives the bytes of one record for a mask, not counting bones. Each addition stands for one block
// written by SetupInstancedDrawData, so a change in one method needs the same change in the other.
int cMaterialType_Translucent::GetInstanceDataBytes(eMaterialRenderMode aMode, uint32_t alFlags) {
  switch (aMode) {
    case eMaterialRenderMode_Z:
    // The matrix takes 64 bytes, and the block for four force fields adds 144, which makes 208. A
    // single force field takes no room in the record.
    case eMaterialRenderMode_Z_Dissolve: return (alFlags & kZ_UseFourForceFields) ? 208 : 64;
    case eMaterialRenderMode_Diffuse:
    case eMaterialRenderMode_Illumination: {
      // The base of 96 is the 64-byte matrix plus 16 bytes each for colour and fade; normals or
      // angle fade add a second matrix of 64. With normals, fog and light level the record takes
      // 160 + 16 + 64 = 240 bytes.
      int lBytes = (alFlags & (kT_UseNormals | kT_UseAngleFade)) ? 160 : 96;
      if (alFlags & kT_UseUvAnimation) lBytes += 64;
      if (alFlags & kT_UseLiquid) lBytes += 16;
      if (alFlags & kT_UseFourForceFields) lBytes += 144;
      if (alFlags & kT_UseFadeColor) lBytes += 16;
      if (alFlags & kT_UseFog) lBytes += 16;
      if (alFlags & kT_Lit) lBytes += 64;
      return lBytes;
    }
    default: return 0;
  }
}

int cMaterialType_Translucent::GetInstanceDataSize(eMaterialRenderMode aMode, iRenderable* apObject, cMaterial*,
                                                   iGpuProgram* apProgram, iRenderer*) {
  int lBytes = GetInstanceDataBytes(aMode, ProgramFlags(apProgram));
  // Each bone takes 32 bytes, and the result is counted in units of 16 bytes. A depth record with
  // 10 bones has 64 + 320 = 384 bytes, which is returned as 24. A negative bone count is taken as
  // 0.
  if (apObject && apObject->IsSkinnedAndAnimated()) lBytes += 32 * std::max(apObject->GetBoneTransformCount(), 0);
  return lBytes / 16;
}

// Writes one instance record. The flags the program was built with decide which blocks appear, not
// the present settings of the material, and the order of the blocks is part of the layout. If the
// destination, the object or the variables are missing, it writes nothing and returns false.
bool cMaterialType_Translucent::SetupInstancedDrawData(eMaterialRenderMode aMode, void* apDest,
                                                       iRenderable* apObject, cMaterial* apMaterial,
                                                       iGpuProgram* apProgram, int alStride, iRenderer* apRenderer,
                                                       bool) {
  cMaterialType_Translucent_Vars* pVars = TranslucentVars(apMaterial);
  if (apDest == nullptr || apObject == nullptr || pVars == nullptr) return false;
  const uint32_t lFlags = ProgramFlags(apProgram);
  const bool bZ = aMode == eMaterialRenderMode_Z || aMode == eMaterialRenderMode_Z_Dissolve;
  float* pStart = static_cast<float*>(apDest);
  // The first 16 floats are kept for the object's matrix. From here on p marks the next free
  // float.
  float* p = pStart + 16;
  if (bZ) {
    WriteInstanceMatrices(apObject, apMaterial, apProgram, pStart, nullptr, nullptr);
  } else {
    // The UV and normal blocks are only reserved at first. WriteInstanceMatrices then fills them
    // in one call and gets null for a block the program does not have.
    float* pUv = nullptr;
    if (lFlags & kT_UseUvAnimation) {
      pUv = p;
      p += 16;
    }
    float* pNormal = nullptr;
    if (lFlags & (kT_UseNormals | kT_UseAngleFade)) {
      pNormal = p;
      p += 16;
    }
    WriteInstanceMatrices(apObject, apMaterial, apProgram, pStart, pUv, pNormal);
    const cColor& c = aMode == eMaterialRenderMode_Illumination ? apObject->GetIlluminationColor()
                                                                 : apObject->GetColorMul();
    p = WriteEntry(p, c.r, c.g, c.b, c.a);
    const float fFade = apRenderer ? apRenderer->GetDistanceFadeAlpha(apObject) : 1.0f;
    const float fCoverage = apObject->GetCoverageAmount();
    // Coverage enters squared, so a fade of 0.5 with a coverage of 0.5 gives 0.5 * 0.25 = 0.125.
    // Without a renderer the distance fade counts as 1.
    p = WriteEntry(p, fFade * fCoverage * fCoverage, 1, 0, 0);
    // The liquid amount belongs to the object while the timing and edge settings come from the
    // material, so objects that share a material can show different amounts.
    if (lFlags & kT_UseLiquid)
      p = WriteLiquidEntry(p, apObject->GetLiquidAmount(), apRenderer ? apRenderer->GetTimeCount() : 0.0f,
                           pVars->mbLiquidTrickleLoopFade, pVars->mvLiquidTrickleFadeSpeed,
                           pVars->mfLiquidTrickleEdgeSize, pVars->mfLiquidTrickleDryness);
    if (lFlags & kT_UseFadeColor) {
      const cColor fade = apObject->GetRenderColor();
      p = WriteEntry(p, fade.r, fade.g, fade.b, fade.a);
    }
    if (lFlags & kT_UseFog) {
      // With no renderer the entry is still written, as zeros, because the flag has already
      // claimed its place and the blocks after it must not shift.
      const cColor fog = apRenderer ? apRenderer->GetFogAreaColor(apObject, pVars->mfFogWeight) : cColor(0, 0, 0, 0);
      p = WriteEntry(p, fog.r, fog.g, fog.b, fog.a);
    }
    if (lFlags & kT_Lit) {
      // The light probe the renderer's jobs computed this frame, one row per colour channel,
      // transposed for a program that reads by columns; an object the renderer holds no probe
      // for gets none.
      const float* pProbe = apRenderer ? apRenderer->FindLitTranslucentData(apObject) : nullptr;
      const bool bTransposed = MatrixLayout(apProgram) == 1;
      // Row 1, column 2 of the probe goes to p[6] when rows are kept and to p[9] when the matrix
      // is transposed.
      for (int lRow = 0; lRow < 4; ++lRow)
        for (int lCol = 0; lCol < 4; ++lCol)
          p[bTransposed ? lCol * 4 + lRow : lRow * 4 + lCol] = pProbe ? pProbe[lRow * 4 + lCol] : 0.0f;
      p += 16;
    }
  }
  // The depth and colour masks use separate bits for the same feature, so the pass decides which
  // one to test.
  const bool bFields = bZ ? (lFlags & kZ_UseFourForceFields) != 0 : (lFlags & kT_UseFourForceFields) != 0;
  if (bFields) {
    if (apRenderer)
      apRenderer->GetForceFieldInstanceData(apObject, pVars->mfSwayForceFieldMul, pVars->mfSwayForceFieldMax, p);
    // Moves on by nine entries, 36 floats or 144 bytes, the amount that GetInstanceDataBytes
    // counts for this block.
    p += 9 * 4;
  }
  return FinishInstanceRecord(apObject, apMaterial, pStart, p, alStride);
}

// Reads the variables into the material's variables object and reuses that object on a later load.
// Each field is assigned, so a name that has gone from the file falls back to its default instead
// of keeping the old value. The switches and the uniform block do not follow until
// CompileMaterialSpecifics runs.
void cMaterialType_Translucent::LoadVariables(cMaterial* apMaterial, cResourceVarsObject* apVars) {
  if (apMaterial == nullptr || apVars == nullptr) return;
  if (apMaterial->GetVars() == nullptr) apMaterial->SetVars(CreateSpecificVariables());
  cMaterialType_Translucent_Vars* p = TranslucentVars(apMaterial);
  const cResourceVarsObject& v = *apVars;
  p->mbRefraction = v.GetVarBool("Refraction", false);
  p->mbRefractionEdgeCheck = v.GetVarBool("RefractionEdgeCheck", true);
  // Files without these words have always refracted with the normals at full scale, whatever
  // tools offer as the defaults.
  p->mbRefractionNormals = v.GetVarBool("RefractionNormals", true);
  p->mbRefractionAlphaBlend = v.GetVarBool("RefractionAlphaBlend", false);
  p->mfRefractionScale = v.GetVarFloat("RefractionScale", 1);
  p->mfFrenselBias = v.GetVarFloat("FrenselBias", 0.2f);
  p->mfFrenselPow = v.GetVarFloat("FrenselPow", 8);
  p->mfRimLightMul = v.GetVarFloat("RimLightMul", 0);
  p->mfRimLightPow = v.GetVarFloat("RimLightPow", 8);
  p->mbAffectedByLightLevel = v.GetVarBool("AffectedByLightLevel", false);
  // The fog range is divided by the weight: it stays above zero.
  p->mfFogWeight = cMath::Clamp(v.GetVarFloat("FogWeight", 1), 1e-7f, 1.0f);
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
  // The vectors in a file need not have unit length. The adjusted vectors replace the ones read,
  // so GetVariableValues later writes out the adjusted ones.
  NormalizeSwayVector(p->mvSwaySingleDirVector);
  NormalizeSwayVector(p->mvSwaySingleSampleVector);
  p->mbScrollingNoiseActive = v.GetVarBool("ScrollingNoiseActive", false);
  p->mfScrollingNoiseSpeed = v.GetVarFloat("ScrollingNoiseSpeed", 0.8f);
  p->mfScrollingNoiseScale = v.GetVarFloat("ScrollingNoiseScale", 8);
  p->mfScrollingNoiseDetail = v.GetVarFloat("ScrollingNoiseDetail", 1);
  p->mbAngleFadeActive = v.GetVarBool("AngleFadeActive", false);
  p->mbAffectedByDepthOfField = v.GetVarBool("AffectedByDepthOfField", true);
  p->mbSoftParticleActive = v.GetVarBool("SoftParticleActive", false);
  p->mbSoftPartSphereBillboard = v.GetVarBool("SoftPartSphereBillboard", false);
  p->mfSoftPartThickness = v.GetVarFloat("SoftPartThickness", 1);
  p->mfSoftPartAlphaBasedThickness = v.GetVarFloat("SoftPartAlphaBasedThickness", 1);
  p->mfSoftPartDepthBias = v.GetVarFloat("SoftPartDepthBias", 0.01f);
  p->mLiquidTrickleColor = v.GetVarColor("LiquidTrickleColor", cColor(0, 0, 0, 1));
  p->mbLiquidTrickleLoopFade = v.GetVarBool("LiquidTrickleLoopFade", false);
  p->mvLiquidTrickleFadeSpeed = v.GetVarVector2f("LiquidTrickleFadeSpeed", cVector2f(0.5f, 0.5f));
  p->mfLiquidTrickleEdgeSize = v.GetVarFloat("LiquidTrickleEdgeSize", 0.5f);
  p->mfLiquidTrickleDryness = v.GetVarFloat("LiquidTrickleDryness", 0.5f);
}

// The reverse of LoadVariables. Names and types have to agree with it, or a saved value would be
// lost and read back as a default. Values come out as loading adjusted them, for instance a fog
// weight of 5 as 1.
void cMaterialType_Translucent::GetVariableValues(cMaterial* apMaterial, cResourceVarsObject* apVars) {
  cMaterialType_Translucent_Vars* p = TranslucentVars(apMaterial);
  if (p == nullptr || apVars == nullptr) return;
  cResourceVarsObject& v = *apVars;
  v.AddVarBool("Refraction", p->mbRefraction);
  v.AddVarBool("RefractionNormals", p->mbRefractionNormals);
  v.AddVarBool("RefractionAlphaBlend", p->mbRefractionAlphaBlend);
  v.AddVarFloat("RefractionScale", p->mfRefractionScale);
  v.AddVarFloat("FrenselBias", p->mfFrenselBias);
  v.AddVarFloat("FrenselPow", p->mfFrenselPow);
  v.AddVarFloat("RimLightMul", p->mfRimLightMul);
  v.AddVarFloat("RimLightPow", p->mfRimLightPow);
  v.AddVarBool("AffectedByLightLevel", p->mbAffectedByLightLevel);
  v.AddVarFloat("FogWeight", p->mfFogWeight);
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
  v.AddVarVector3f("SwaySingleDirVector", p->mvSwaySingleDirVector);
  v.AddVarVector3f("SwaySingleSampleVector", p->mvSwaySingleSampleVector);
  v.AddVarBool("ScrollingNoiseActive", p->mbScrollingNoiseActive);
  v.AddVarFloat("ScrollingNoiseSpeed", p->mfScrollingNoiseSpeed);
  v.AddVarFloat("ScrollingNoiseScale", p->mfScrollingNoiseScale);
  v.AddVarFloat("ScrollingNoiseDetail", p->mfScrollingNoiseDetail);
  v.AddVarBool("AngleFadeActive", p->mbAngleFadeActive);
  v.AddVarBool("AffectedByDepthOfField", p->mbAffectedByDepthOfField);
  v.AddVarBool("SoftParticleActive", p->mbSoftParticleActive);
  v.AddVarBool("SoftPartSphereBillboard", p->mbSoftPartSphereBillboard);
  v.AddVarFloat("SoftPartThickness", p->mfSoftPartThickness);
  v.AddVarFloat("SoftPartAlphaBasedThickness", p->mfSoftPartAlphaBasedThickness);
  v.AddVarFloat("SoftPartDepthBias", p->mfSoftPartDepthBias);
  v.AddVarColor("LiquidTrickleColor", p->mLiquidTrickleColor);
  v.AddVarBool("LiquidTrickleLoopFade", p->mbLiquidTrickleLoopFade);
  v.AddVarVector2f("LiquidTrickleFadeSpeed", p->mvLiquidTrickleFadeSpeed);
  v.AddVarFloat("LiquidTrickleEdgeSize", p->mfLiquidTrickleEdgeSize);
  v.AddVarFloat("LiquidTrickleDryness", p->mfLiquidTrickleDryness);
  // Written last, so a saved material keeps the setting its author chose.
  v.AddVarBool("RefractionEdgeCheck", p->mbRefractionEdgeCheck);
}

// Derives the switches on the material that the flag and texture methods read, then packs the
// uniform block. It has to run again after the variables change, and before flags or programs are
// requested.
void cMaterialType_Translucent::CompileMaterialSpecifics(cMaterial* apMaterial) {
  cMaterialType_Translucent_Vars* p = TranslucentVars(apMaterial);
  if (p == nullptr) return;
  static constexpr eMaterialRenderMode kModes[3] = {eMaterialRenderMode_Z, eMaterialRenderMode_Diffuse,
                                                    eMaterialRenderMode_Illumination};
  for (eMaterialRenderMode mode : kModes) {
    apMaterial->mbHasMaterialSpecificProgramVars[mode] = true;
    apMaterial->mbHasObjectSpecificProgramVars[mode] = true;
  }
  apMaterial->mbAffectedByLightLevel = p->mbAffectedByLightLevel;
  apMaterial->mbAffectedByDepthOfField = p->mbAffectedByDepthOfField;
  // Settled on every compile, so a material whose variables changed loses what no longer holds.
  const bool bRefracts = p->mbRefraction && kRefractionEnabled && p->mfRefractionScale != 0;
  apMaterial->mbRefraction = bRefracts;
  // The amount drops the sign: a scale of -0.1 gives 0.1 here, while word 3 of the uniform block
  // keeps -0.1.
  if (bRefracts) apMaterial->mfRefractionAmount = std::fabs(p->mfRefractionScale);
  apMaterial->mbUseEnvMap = Has(apMaterial, eMaterialTexture_CubeMap) && !bRefracts;
  // Set on every compile, like the switches above: a material read again without sway stops
  // asking for per-object variants and force fields.
  apMaterial->mbUseObjectVariantFlags = p->mbSwayActive;
  apMaterial->mbAffectedByForceFields = p->mbSwayActive && p->mbSwayForceFieldAffected;
  apMaterial->mbUseRendererTextures = p->mbSoftParticleActive || bRefracts || !apMaterial->GetDepthTest();
  apMaterial->mlMaterialSpecificDataSize[eMaterialRenderMode_Diffuse] = cMaterialType_Translucent_Vars::kUniformBlockSize;
  apMaterial->mlMaterialSpecificDataSize[eMaterialRenderMode_Illumination] =
      cMaterialType_Translucent_Vars::kUniformBlockSize;

  // The indices below count floats, four to an entry. Several entries are shared by unrelated
  // features, so check who owns each word before writing a whole entry.
  float* b = p->mvUniformBlock;
  if (p->mbSwayActive) {
    // Word 3 belongs to the refraction scale, so its old value is passed through. It gets its real
    // value after the sway block, because it is needed with sway off as well.
    WriteEntry(b + 0, p->mfSwayFreq, p->mfSwayAmplitude, p->mfSwaySpeed, b[3]);
    // Written word by word because word 7, the last of this entry, belongs to the liquid texture.
    b[4] = p->mvSwayOctaveMuls.x;
    b[5] = p->mvSwayOctaveMuls.y;
    b[6] = p->mvSwayOctaveMuls.z;
    b[8] = p->mvSwaySingleDirVector.x;
    b[9] = p->mvSwaySingleDirVector.y;
    b[10] = p->mvSwaySingleDirVector.z;
    b[11] = p->mfSwayYFreqMul;
    b[12] = p->mvSwaySingleSampleVector.x;
    b[13] = p->mvSwaySingleSampleVector.y;
    b[14] = p->mvSwaySingleSampleVector.z;
  }
  b[3] = p->mfRefractionScale;
  // Without a liquid texture these words keep what they held. GetVariantFlags tests the same
  // texture before it sets kT_UseLiquid, so no liquid variant is chosen in that case.
  if (iTexture* pLiquid = apMaterial->GetTexture(eMaterialTexture_Liquid)) {
    // The longer side counts, so a texture of 512 by 256 gives 1/512.
    b[7] = Inverse(std::max(pLiquid->GetWidth(), pLiquid->GetHeight()));
    const cColor& c = p->mLiquidTrickleColor;
    WriteEntry(b + 16, c.r, c.g, c.b, c.a);
  }
  // The speed is stored at a quarter of its value: the default of 0.8 becomes 0.2.
  b[15] = p->mfScrollingNoiseSpeed * 0.25f;
  b[20] = 1.0f / p->mfScrollingNoiseScale;
  b[21] = p->mfSoftPartDepthBias;
  b[22] = p->mfSoftPartThickness;
  b[23] = p->mfSoftPartAlphaBasedThickness;
  WriteEntry(b + 32, p->mfRimLightMul, p->mfRimLightPow, p->mfFrenselBias, p->mfFrenselPow);
}

// The scalar of this type is the fog weight, the same value that scales the fog range in
// FillSendingWords. A material without variables gives 1, which leaves the fog range unstretched.
float cMaterialType_Translucent::GetMaterialScalar(cMaterial* apMaterial) {
  cMaterialType_Translucent_Vars* p = TranslucentVars(apMaterial);
  return p ? p->mfFogWeight : 1.0f;
}

}  // namespace vyke
