/*
 * Draws water surfaces with one shader program set for the Z pass and one for the Diffuse pass.
 * LoadVariables reads a material's values, CompileMaterialSpecifics then turns them into material
 * switches and the constant words of its uniform block, and SetupMaterialSpecificData sends a copy
 * of that block with the time and renderer words filled in. Program variants are chosen from two
 * masks: GetVariantFlags for what the material fixes, and GetObjectVariantFlags for what depends
 * on the object, world and frame. The chosen program's flags also decide the size and layout of an
 * instance record, so GetInstanceDataSize and SetupInstancedDrawData have to change together.
 */
#include "engine/graphics/MaterialType_Water.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// The cast is unchecked, so the material has to be one whose variables were made by this type. The
// result is null for a null material or for one that has no variables yet, and callers test for
// that.
cMaterialType_Water_Vars* WaterVars(cMaterial* apMaterial) {
  return apMaterial ? static_cast<cMaterialType_Water_Vars*>(apMaterial->GetVars()) : nullptr;
}

// One over a target size, and 0 before there is a target.
float Inverse(int alSize) { return alSize > 0 ? 1.0f / static_cast<float>(alSize) : 0.0f; }

// Without world fog, a water sub-mesh takes the fog of the fog area it lies in: the first active
// area of the world whose box holds the centre of the sub-mesh's volume.
cFogArea* FindFogArea(iRenderable* apObject, cWorld* apWorld) {
  // Anything other than a sub-mesh gets no area fog, so it also gets no fog flag when world fog is
  // off.
  if (apWorld == nullptr || apObject == nullptr || apObject->GetRenderType() != eRenderableType_SubMesh)
    return nullptr;
  // An object without a bounding volume falls back to its own world position as the point to test.
  cBoundingVolume* pBV = apObject->GetRenderBV();
  const cVector3f vCentre = pBV ? pBV->GetWorldCenter() : apObject->GetWorldCenterPosition();
  // Where areas overlap, the first match in the world's list wins, not the nearest or smallest
  // one.
  for (cFogArea* pArea : apWorld->GetFogAreas()) {
    if (pArea == nullptr || !pArea->IsActive()) continue;
    // The centre is moved into the area's local space, where the box is a unit cube around the
    // origin, so rotation and scale need no separate handling. With a matrix that just scales by
    // 10, a centre at x = 4 becomes 0.4 and is inside, while x = 6 becomes 0.6 and is outside. A
    // point exactly on a face counts as inside.
    const cVector3f v = cMath::MatrixMul(cMath::MatrixInverse(*pArea->GetModelMatrix(nullptr)), vCentre);
    if (std::fabs(v.x) <= 0.5f && std::fabs(v.y) <= 0.5f && std::fabs(v.z) <= 0.5f) return pArea;
  }
  return nullptr;
}

}  // namespace

cMaterialType_Water::cMaterialType_Water(cGraphics* apGraphics, cResources* apResources)
    : iMaterialType(apGraphics, apResources) {
  mbIsTranslucent = true;
  // These are the three slots the texture lookups below read: diffuse and normal map as plain
  // material textures, the cube map as a replacement for the rendered reflection.
  for (eMaterialTexture slot : {eMaterialTexture_Diffuse, eMaterialTexture_NMap, eMaterialTexture_CubeMap})
    AddUsedTexture(slot);
  // The defaults registered from here on are separate from the fallbacks in LoadVariables, which
  // repeats them as its own literals. Changing a default here does not change how a material
  // lacking that value loads; LargeSurface and HasVertexWaves already differ between the two.
  AddVarFloat("RefractionScale", 0.1f, "The amount reflection and refraction is offset by ripples in water.");
  AddVarFloat("FrenselBias", 0.2f,
              "Bias for Fresnel term. values: 0-1. Higher means that more of reflection is seen when looking "
              "straight at water.");
  AddVarFloat("FrenselPow", 8,
              "The higher the 'sharper' the reflection is, meaning that it is only clearly seen at sharp angles.");
  AddVarFloat("WaveSpeed", 1, "The speed of the waves.");
  AddVarFloat("WaveAmplitude", 1, "The size of the waves.");
  AddVarFloat("WaveFreq", 1, "The frequency of the waves.");
  AddVarFloat("ReflectionFadeStart", 0, "Where the reflection starts fading.");
  AddVarFloat("ReflectionFadeEnd", 0, "Where the reflection stops fading. 0 or less means no fading.");
  AddVarBool("HasReflection", true, "If a reflection should be shown or not.");
  AddVarBool("OcclusionCullWorldReflection", true, "If occlusion culling should be used on reflection.");
  AddVarBool("LargeSurface", true,
             "If the water will cover a large surface and will need special sorting when rendering other "
             "transperant objects.");
  AddVarBool("ReflectTerrain", false, "If reflections should show up in terrain.");
  AddVarBool("HasVertexWaves", true, "If the vertices are animated.");
  AddVarFloat("VertexWaveSpeed", 1, "The speed of the vertex waves.");
  AddVarFloat("VertexWaveAmplitude", 0.05f, "The size of the vertex waves.");
  AddVarFloat("VertexWaveFreq", 3, "The frequency of the vertex waves.");
  AddVarFloat("FadeWhenShallowMul", 0.1f,
              "This determines when the water should start fading when in shallow water. In meters.");
  AddVarFloat("FadeWhenShallowPow", 1,
              "How fast the shallow water drops off, higher means faster, lower means slower.");
}

void cMaterialType_Water::LoadData() {
  if (mpProgramComboManager) {
    cPrepParserVarContainer defines;
    // The set numbers 0 and 2 must equal the values of the Z and Diffuse render modes, because
    // GetGpuProgram and DestroyProgram cast the mode straight to a set index. The Z set is set up
    // while the defines are still empty; the texture, UV and color space defines are added
    // afterwards for the Diffuse set.
    mpProgramComboManager->SetupProgramSet(0, "Z", "water_surface_vtx.vksl", "deferred_base_frag.vksl", gvWaterZFlags,
                                           2, &defines);
    for (const char* sDefine : {"UseTextureBuffer", "UseUv", "UseVertexPosition"}) defines.Add(sDefine);
    iRenderer::AddLinearColorSpaceVars(defines);
    mpProgramComboManager->SetupProgramSet(2, "Diffuse", "water_surface_vtx.vksl", "water_surface_frag.vksl",
                                           gvWaterDiffuseFlags, 10, &defines);
    // Both sets need the same two blocks: the Z pass moves vertices with the same wave values as
    // the Diffuse pass, and the two surfaces would not line up without them.
    for (int lSet : {0, 2}) {
      mpProgramComboManager->AddUniformBlock("cVertexArguments", eRendererUniformBlock_VertexArguments, lSet);
      mpProgramComboManager->AddUniformBlock("cMaterialArguments", eRendererUniformBlock_MaterialArguments, lSet);
    }
  }
  mbDataLoaded = true;
}

void cMaterialType_Water::DestroyData() {
  if (mpProgramComboManager) mpProgramComboManager->DestroyAll();
  mbDataLoaded = false;
}

// The mode has to be the one the program was generated for, since it selects the set the program
// is looked up in.
void cMaterialType_Water::DestroyProgram(cMaterial*, eMaterialRenderMode aMode, iGpuProgram* apProgram) {
  if (mpProgramComboManager) mpProgramComboManager->DestroyGeneratedProgram(static_cast<int>(aMode), apProgram);
}

// Serves the units whose texture comes from the material itself. Units 2, 3 and 7 are answered by
// GetRendererTextureForUnit, so a unit must not be given a meaning in both. The material must not
// be null in Diffuse mode.
iTexture* cMaterialType_Water::GetTextureForUnit(cMaterial* apMaterial, eMaterialRenderMode aMode, int alUnit) {
  if (aMode != eMaterialRenderMode_Diffuse) return nullptr;
  if (alUnit == 0) return apMaterial->GetTexture(eMaterialTexture_Diffuse);
  if (alUnit == 1) return apMaterial->GetTexture(eMaterialTexture_NMap);
  return nullptr;
}

iTexture* cMaterialType_Water::GetRendererTextureForUnit(cMaterial* apMaterial, eMaterialRenderMode aMode,
                                                         iRenderer*, int alUnit) {
  if (aMode == eMaterialRenderMode_Z || apMaterial == nullptr) return nullptr;
  // Refraction and reflection are the main renderer's renders, whichever renderer draws the water.
  iRenderer* pMain = mpGraphics ? mpGraphics->GetRenderer(eRenderer_Main) : nullptr;
  switch (alUnit) {
    case 2: return apMaterial->mbRefraction && pMain ? pMain->GetInternalTexture(0) : nullptr;
    // Unit 3 is the reflection. A cube map on the material takes precedence, and the main
    // renderer's extra texture is used when there is none.
    case 3:
      if (!apMaterial->mbRefraction && !apMaterial->mbUseWorldReflection) return nullptr;
      if (iTexture* pCube = apMaterial->GetTexture(eMaterialTexture_CubeMap)) return pCube;
      return pMain ? pMain->GetExtraTexture() : nullptr;
    // The depth texture is handed out whatever the material's switches are, as long as there is a
    // main renderer.
    case 7: return pMain ? pMain->GetGBufferDepthTexture() : nullptr;
    default: return nullptr;
  }
}

// Collects the bits that stay the same for every object using the material. Fog, depth of field
// and the world reflection depend on the frame and are added by GetObjectVariantFlags.
uint32_t cMaterialType_Water::GetVariantFlags(cMaterial* apMaterial, eMaterialRenderMode aMode) {
  cMaterialType_Water_Vars* p = WaterVars(apMaterial);
  if (p == nullptr) return 0;
  if (aMode == eMaterialRenderMode_Z) return p->mbHasVertexWaves ? uint32_t(kZ_UseVertexWaves) : 0u;
  if (aMode != eMaterialRenderMode_Diffuse) return 0;
  uint32_t lFlags = 0;
  // Without a cube map the reflection bit is left unset here, because whether a world reflection
  // exists is known per frame. With one, the reflection is always available and can be fixed in
  // the material's variant.
  if (apMaterial->GetTexture(eMaterialTexture_CubeMap)) {
    lFlags |= kW_UseCubeMapReflection;
    if (p->mbHasReflection) lFlags |= kW_UseReflection;
  }
  // An end of 0 or less means no fading, so the variant without the fade code is used and the
  // start value has no effect.
  if (p->mfReflectionFadeEnd > 0) lFlags |= kW_UseReflectionFading;
  if (p->mbHasVertexWaves) lFlags |= kW_UseVertexWaves;
  if (p->mfFadeWhenShallowMul > 0) lFlags |= kW_UseFadeWhenShallow;
  if (apMaterial->mbRefraction) lFlags |= kW_UseRefraction;
  return lFlags;
}

iGpuProgram* cMaterialType_Water::GetGpuProgram(cMaterial* apMaterial, eMaterialRenderMode aMode) {
  if ((aMode != eMaterialRenderMode_Z && aMode != eMaterialRenderMode_Diffuse) || !mpProgramComboManager)
    return nullptr;
  return mpProgramComboManager->GenerateProgram(static_cast<int>(aMode), apMaterial->GetVariantFlags(aMode));
}

iGpuProgram* cMaterialType_Water::GetGpuProgramForFlags(eMaterialRenderMode aMode, cMaterial*, uint32_t alFlags,
                                                        iRenderer*) {
  // An empty mask yields no program here, unlike GetGpuProgram, which passes the material's mask
  // on even when it is 0.
  if (alFlags == 0 || !mpProgramComboManager) return nullptr;
  if (aMode != eMaterialRenderMode_Z && aMode != eMaterialRenderMode_Diffuse) return nullptr;
  return mpProgramComboManager->GenerateProgram(static_cast<int>(aMode), alFlags);
}

uint32_t cMaterialType_Water::GetObjectVariantFlags(eMaterialRenderMode aMode, iRenderable* apObject,
                                                    iRenderer* apRenderer) {
  if (aMode != eMaterialRenderMode_Diffuse || apObject == nullptr || apRenderer == nullptr) return 0;
  cMaterialType_Water_Vars* p = WaterVars(apObject->GetMaterial());
  cWorld* pWorld = apRenderer->GetCurrentWorld();
  uint32_t lFlags = 0;
  // World fog takes precedence over fog areas, and secondary fog counts only while world fog is
  // active. SetupInstancedDrawData repeats this choice when it fills in the fog values, so both
  // must keep the same order.
  if (pWorld && pWorld->GetFogActive()) {
    lFlags |= kW_UseFog;
    if (pWorld->GetSecondaryFogActive()) lFlags |= kW_UseSecondaryFog;
  } else if (FindFogArea(apObject, pWorld)) {
    lFlags |= kW_UseFog;
  }
  // A reflection frame draws into the very target the world reflection is read from, and never
  // reflects itself.
  cRenderSettings* pSettings = apRenderer->GetCurrentSettings();
  if (p && p->mbHasReflection && pSettings && pSettings->mbRenderWorldReflection && !pSettings->mbIsReflection)
    lFlags |= kW_UseReflection;
  if (pWorld && pWorld->IsDepthOfFieldActive()) lFlags |= kW_UseDepthOfField;
  return lFlags;
}

// Writes the standard frame words first and then the water's additions at fixed float positions up
// to 109, so the destination needs room for at least 110 floats.
void cMaterialType_Water::WriteFrameData(float* apDest, const cFrustum* apFrustum, iRenderer* apRenderer) {
  WriteStandardFrameData(apDest, apFrustum, apRenderer);
  cWorld* pWorld = apRenderer ? apRenderer->GetCurrentWorld() : nullptr;
  // This is the same condition that sets the secondary fog flag under world fog, so variants
  // compiled with that flag find real values here.
  if (pWorld && pWorld->GetFogActive() && pWorld->GetSecondaryFogActive()) {
    apDest[101] = pWorld->GetSecondaryFogFalloffExp();
    apDest[102] = pWorld->GetSecondaryFogStart();
    // The length of the fog range is stored, not its end: a start of 10 and an end of 50 give 40.
    apDest[103] = pWorld->GetSecondaryFogEnd() - pWorld->GetSecondaryFogStart();
    const cColor c = pWorld->GetSecondaryFogColor().ToLinearSpaceScaled(pWorld->GetSecondaryFogBrightness(), 2, false);
    WriteEntry(apDest + 104, c.r, c.g, c.b, c.a);
  } else {
    // Without secondary fog the color goes out as opaque black. Words 101 to 103 are not touched
    // in this branch and keep what the block already held.
    WriteEntry(apDest + 104, 0, 0, 0, 1);
  }
  const cVector2l vSize = apRenderer ? apRenderer->GetRenderTargetSize() : cVector2l(0, 0);
  // Lets a shader turn pixel positions into 0 to 1 coordinates by multiplying. A target 1920 wide
  // gives about 0.00052, and a missing renderer gives 0 instead of a division by zero.
  apDest[108] = Inverse(vSize.x);
  apDest[109] = Inverse(vSize.y);
}

void cMaterialType_Water::SetupFrameSpecificData(eMaterialRenderMode, iGpuBufferObject* apBuffer, cFrustum* apFrustum,
                                                 int alOffset, int alSize, iRenderer* apRenderer) {
  if (apBuffer == nullptr || apFrustum == nullptr) return;
  // The block starts zeroed so that words no branch writes are sent as 0 and not as stack garbage.
  float vBlock[kFrameSpecificDataSize / 4] = {};
  WriteFrameData(vBlock, apFrustum, apRenderer);
  // Never more than the block holds, whatever size is asked for.
  apBuffer->WriteToStaging(vBlock, alOffset, std::min(alSize, kFrameSpecificDataSize));
}

// Fills the words that depend on the time, the render target or the sender: 2, 3, 6, 7 and 12 to
// 16. The remaining used words are constants from CompileMaterialSpecifics, and the two sets must
// not overlap, or the constants would be overwritten at every send.
void cMaterialType_Water::FillSendingWords(float* apBlock, const cMaterialType_Water_Vars& aVars,
                                           iRenderer* apRenderer, int alKind) {
  const float fTime = apRenderer ? apRenderer->GetTimeCount() : 0.0f;
  const float fWidth = apRenderer ? static_cast<float>(apRenderer->GetRenderTargetSize().x) : 0.0f;
  // The wave phase is time multiplied by speed: a time count of 10 with a speed of 0.5 gives 5.
  // Without a renderer the time is 0 and the waves stand still.
  apBlock[2] = fTime * aVars.mfWaveSpeed;
  // The scale is a fraction of the target's width, so the ripple offset keeps its relative size at
  // any resolution: 0.1 on a target 1920 wide becomes 192.
  apBlock[3] = fWidth * aVars.mfRefractionScale;
  apBlock[6] = apBlock[7] = 1.0f / static_cast<float>(kReflectionSizeDivisor);
  // Sender kind 5 gets depth of field vector 0 and other kinds get vector 1. Without a renderer
  // the vector is all zeros.
  const cVector4f vDof = apRenderer ? apRenderer->GetDepthOfFieldVector(alKind == 5 ? 0 : 1) : cVector4f(0, 0, 0, 0);
  WriteEntry(apBlock + 12, vDof.x, vDof.y, vDof.z, vDof.w);
  apBlock[16] = fTime * aVars.mfVertexWaveSpeed;
}

void cMaterialType_Water::SetupMaterialSpecificData(eMaterialRenderMode, iGpuBufferObject* apBuffer, int alOffset,
                                                    int alSize, cMaterial* apMaterial, iRenderer* apRenderer,
                                                    int alKind) {
  cMaterialType_Water_Vars* p = WaterVars(apMaterial);
  if (apBuffer == nullptr || p == nullptr) return;
  float vBlock[cMaterialType_Water_Vars::kUniformBlockSize / 4];
  // Works on a copy because the block belongs to the material and may be sent again with another
  // renderer or sender kind. The stored constants stay as they were compiled.
  std::memcpy(vBlock, p->mvUniformBlock, sizeof(vBlock));
  FillSendingWords(vBlock, *p, apRenderer, alKind);
  // A larger size asked for would read past the block and overwrite what follows it in the buffer.
  apBuffer->WriteToStaging(vBlock, alOffset, std::min(alSize, cMaterialType_Water_Vars::kUniformBlockSize));
}

// Counts entries of four floats and must match what SetupInstancedDrawData writes for the same
// mode and program. Z takes 4 entries for a matrix, and Z_Dissolve adds one for the fade. A
// Diffuse program with both reflection and fog takes 5 + 4 + 1 = 10 entries, or 160 bytes.
int cMaterialType_Water::GetInstanceDataSize(eMaterialRenderMode aMode, iRenderable*, cMaterial*,
                                             iGpuProgram* apProgram, iRenderer*) {
  if (aMode == eMaterialRenderMode_Z) return 4;
  if (aMode == eMaterialRenderMode_Z_Dissolve) return 5;
  const uint32_t lFlags = ProgramFlags(apProgram);
  int lEntries = 5;
  if (lFlags & kW_UseReflection) lEntries += 4;
  if (lFlags & kW_UseFog) lEntries += 1;
  return lEntries;
}

bool cMaterialType_Water::SetupInstancedDrawData(eMaterialRenderMode aMode, void* apDest, iRenderable* apObject,
                                                 cMaterial* apMaterial, iGpuProgram* apProgram, int alStride,
                                                 iRenderer* apRenderer, bool) {
  if (apDest == nullptr || apObject == nullptr) return false;
  const uint32_t lFlags = ProgramFlags(apProgram);
  float* pStart = static_cast<float*>(apDest);
  // The first 16 floats are reserved for the object's matrix, which WriteInstanceMatrices fills
  // through pStart. The write position starts right behind them.
  float* p = pStart + 16;
  if (aMode == eMaterialRenderMode_Z || aMode == eMaterialRenderMode_Z_Dissolve) {
    WriteInstanceMatrices(apObject, apMaterial, apProgram, pStart, nullptr, nullptr);
    if (aMode == eMaterialRenderMode_Z_Dissolve) {
      // Distance fade and coverage are multiplied into one value: 0.5 of each gives 0.25. Without
      // a renderer the distance fade counts as 1 and coverage alone decides.
      const float fFade = apRenderer ? apRenderer->GetDistanceFadeAlpha(apObject) : 1.0f;
      p = WriteEntry(p, fFade * apObject->GetCoverageAmount(), 0, 0, 0);
    }
    return CheckInstanceStride(apObject, apMaterial, pStart, p, alStride);
  }

  // The second matrix sits between the first one and the fog entry, and only in programs with the
  // reflection flag. Its 16 floats are skipped before anything else is written, so the later
  // entries land where the program expects them.
  float* pNormal = nullptr;
  if (lFlags & kW_UseReflection) {
    pNormal = p;
    p += 16;
  }
  WriteInstanceMatrices(apObject, apMaterial, apProgram, pStart, nullptr, pNormal);

  // A cube map does not depend on which surface the frame's reflection was rendered for, so its
  // weight stays at 1.
  float fWeight = 1.0f;
  if (!(lFlags & kW_UseCubeMapReflection)) {
    // The reflection is rendered for one water surface a frame; any other gets none of it.
    cRenderSettings* pSettings = apRenderer ? apRenderer->GetCurrentSettings() : nullptr;
    const float fAmount =
        pSettings && pSettings->mpReflectionObject == apObject ? pSettings->mfReflectionWeight : 0.0f;
    // The settings' weight goes through a sigmoid curve, so the reflection eases in and out where
    // a linear weight would start and stop abruptly.
    fWeight = cMath::SigmoidCurve(fAmount);
  }
  cWorld* pWorld = apRenderer ? apRenderer->GetCurrentWorld() : nullptr;
  const bool bWorldFog = (lFlags & kW_UseFog) && pWorld && pWorld->GetFogActive();
  // The area is searched for again because the fog flag alone does not tell whether it was set for
  // world fog or for an area.
  cFogArea* pArea = (lFlags & kW_UseFog) && !bWorldFog ? FindFogArea(apObject, pWorld) : nullptr;
  if (bWorldFog) {
    // This entry is written with or without fog because its first float carries the reflection
    // weight. The other three hold falloff, start and range length, so fog from 5 to 30 gives a
    // start of 5 and a length of 25.
    p = WriteEntry(p, fWeight, pWorld->GetFogFalloffExp(), pWorld->GetFogStart(),
                   pWorld->GetFogEnd() - pWorld->GetFogStart());
  } else if (pArea) {
    p = WriteEntry(p, fWeight, pArea->GetFalloffExp(), pArea->GetStart(), pArea->GetEnd() - pArea->GetStart());
  } else {
    p = WriteEntry(p, fWeight, 0, 0, 0);
  }
  // The color entry follows the program's flag and not the fog that was found. If neither source
  // is available, opaque black is still written, as GetInstanceDataSize has counted the entry.
  if (lFlags & kW_UseFog) {
    cColor c(0, 0, 0, 1);
    if (bWorldFog)
      c = pWorld->GetFogColor().ToLinearSpaceScaled(pWorld->GetFogBrightness(), 2, false);
    else if (pArea)
      c = pArea->GetColor().ToLinearSpaceScaled(pArea->GetBrightness(), 2, false);
    p = WriteEntry(p, c.r, c.g, c.b, c.a);
  }
  return CheckInstanceStride(apObject, apMaterial, pStart, p, alStride);
}

void cMaterialType_Water::LoadVariables(cMaterial* apMaterial, cResourceVarsObject* apVars) {
  if (apMaterial == nullptr || apVars == nullptr) return;
  // A reload keeps the existing variables object and overwrites its values.
  // CompileMaterialSpecifics has to run afterwards, as the uniform block and the material's
  // switches are not updated here.
  if (apMaterial->GetVars() == nullptr) apMaterial->SetVars(CreateSpecificVariables());
  cMaterialType_Water_Vars* p = WaterVars(apMaterial);
  const cResourceVarsObject& v = *apVars;
  p->mbHasReflection = v.GetVarBool("HasReflection", true);
  p->mfRefractionScale = v.GetVarFloat("RefractionScale", 0.1f);
  p->mfFrenselBias = v.GetVarFloat("FrenselBias", 0.2f);
  p->mfFrenselPow = v.GetVarFloat("FrenselPow", 8);
  p->mfReflectionFadeStart = v.GetVarFloat("ReflectionFadeStart", 0);
  p->mfReflectionFadeEnd = v.GetVarFloat("ReflectionFadeEnd", 0);
  p->mfWaveSpeed = v.GetVarFloat("WaveSpeed", 1);
  p->mfWaveAmplitude = v.GetVarFloat("WaveAmplitude", 1);
  p->mfWaveFreq = v.GetVarFloat("WaveFreq", 1);
  apMaterial->mbOcclusionCullWorldReflection = v.GetVarBool("OcclusionCullWorldReflection", true);
  // Files without these words have always loaded as small surfaces without vertex waves, whatever
  // tools offer as the defaults.
  apMaterial->mbLargeSurface = v.GetVarBool("LargeSurface", false);
  apMaterial->mbReflectTerrain = v.GetVarBool("ReflectTerrain", false);
  p->mbHasVertexWaves = v.GetVarBool("HasVertexWaves", false);
  p->mfVertexWaveSpeed = v.GetVarFloat("VertexWaveSpeed", 1);
  p->mfVertexWaveAmplitude = v.GetVarFloat("VertexWaveAmplitude", 0.05f);
  p->mfVertexWaveFreq = v.GetVarFloat("VertexWaveFreq", 3);
  p->mfFadeWhenShallowMul = v.GetVarFloat("FadeWhenShallowMul", 0.1f);
  p->mfFadeWhenShallowPow = v.GetVarFloat("FadeWhenShallowPow", 1);
  // The material carries its own copy of the fade end, so it can be read without knowing the water
  // variables. Both have to be set together.
  apMaterial->mfReflectionFadeEnd = p->mfReflectionFadeEnd;
}

// The counterpart of LoadVariables, using the same names. A variable added to one has to be added
// to the other, or its value is lost when a material is written out and read back.
void cMaterialType_Water::GetVariableValues(cMaterial* apMaterial, cResourceVarsObject* apVars) {
  cMaterialType_Water_Vars* p = WaterVars(apMaterial);
  if (p == nullptr || apVars == nullptr) return;
  cResourceVarsObject& v = *apVars;
  v.AddVarBool("HasReflection", p->mbHasReflection);
  v.AddVarFloat("RefractionScale", p->mfRefractionScale);
  v.AddVarFloat("FrenselBias", p->mfFrenselBias);
  v.AddVarFloat("FrenselPow", p->mfFrenselPow);
  v.AddVarFloat("ReflectionFadeStart", p->mfReflectionFadeStart);
  v.AddVarFloat("ReflectionFadeEnd", p->mfReflectionFadeEnd);
  v.AddVarFloat("WaveSpeed", p->mfWaveSpeed);
  v.AddVarFloat("WaveAmplitude", p->mfWaveAmplitude);
  v.AddVarFloat("WaveFreq", p->mfWaveFreq);
  v.AddVarBool("OcclusionCullWorldReflection", apMaterial->mbOcclusionCullWorldReflection);
  v.AddVarBool("LargeSurface", apMaterial->mbLargeSurface);
  v.AddVarBool("ReflectTerrain", apMaterial->mbReflectTerrain);
  v.AddVarBool("HasVertexWaves", p->mbHasVertexWaves);
  v.AddVarFloat("VertexWaveSpeed", p->mfVertexWaveSpeed);
  v.AddVarFloat("VertexWaveAmplitude", p->mfVertexWaveAmplitude);
  v.AddVarFloat("VertexWaveFreq", p->mfVertexWaveFreq);
  v.AddVarFloat("FadeWhenShallowMul", p->mfFadeWhenShallowMul);
  v.AddVarFloat("FadeWhenShallowPow", p->mfFadeWhenShallowPow);
}

// Derives everything that follows from the loaded values and from the assigned textures, so the
// cube map must be in place before this runs.
void cMaterialType_Water::CompileMaterialSpecifics(cMaterial* apMaterial) {
  cMaterialType_Water_Vars* p = WaterVars(apMaterial);
  if (p == nullptr) return;
  apMaterial->mbHasMaterialSpecificProgramVars[eMaterialRenderMode_Z] = true;
  apMaterial->mbHasMaterialSpecificProgramVars[eMaterialRenderMode_Diffuse] = true;
  apMaterial->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Diffuse] = true;
  apMaterial->SetBlendMode(eMaterialBlendMode_Mul);
  // The shallow fade compares against scene depth, which comes from the renderer's textures and
  // not from the material.
  if (p->mfFadeWhenShallowMul > 0) apMaterial->mbUseRendererTextures = true;
  if (kWaterRefractionEnabled) {
    apMaterial->mbRefraction = true;
    apMaterial->mbUseRendererTextures = true;
    // The amount is kept as a magnitude, so a scale of -0.1 gives 0.1. The signed scale still
    // reaches the shader through word 3 of the block.
    apMaterial->mfRefractionAmount = std::fabs(p->mfRefractionScale);
  }
  // A reload compiles the same material again: the switches below follow the file as it is now,
  // so water that lost its vertex waves or world reflection does not keep asking for them.
  apMaterial->mbUseObjectVariantFlags = p->mbHasVertexWaves;
  // With vertex waves the shape of the surface changes in the Z pass too, so that pass also gets
  // object-specific variables, and force fields are turned off for the material.
  if (p->mbHasVertexWaves) {
    apMaterial->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Z] = true;
    apMaterial->mbAffectedByForceFields = false;
  }
  // A cube map replaces the world reflection, so such water does not ask for the scene to be
  // rendered a second time.
  apMaterial->mbUseWorldReflection =
      p->mbHasReflection && apMaterial->GetTexture(eMaterialTexture_CubeMap) == nullptr;
  if (apMaterial->mbUseWorldReflection) apMaterial->mbUseRendererTextures = true;
  for (eMaterialRenderMode mode : {eMaterialRenderMode_Diffuse, eMaterialRenderMode_Illumination})
    apMaterial->mlMaterialSpecificDataSize[mode] = cMaterialType_Water_Vars::kUniformBlockSize;
  float* b = p->mvUniformBlock;
  // The file's values are scaled to shader units: an amplitude of 1 becomes 0.04 and a frequency
  // of 1 becomes 10.
  b[0] = p->mfWaveAmplitude * 0.04f;
  b[1] = p->mfWaveFreq * 10.0f;
  b[4] = p->mfFrenselBias;
  b[5] = p->mfFrenselPow;
  // The fade is stored as the negated start and the negated length of its range: a start of 10 and
  // an end of 30 give -10 and -20.
  b[8] = -p->mfReflectionFadeStart;
  b[9] = p->mfReflectionFadeStart - p->mfReflectionFadeEnd;
  // A multiplier of 0 turns the shallow fade off, and its word is never read: it goes out as 0
  // rather than as an infinity.
  b[10] = p->mfFadeWhenShallowMul != 0 ? 1.0f / p->mfFadeWhenShallowMul : 0.0f;
  b[11] = p->mfFadeWhenShallowPow;
  // Word 16, just before these, is the vertex wave phase, which FillSendingWords sets at each
  // send.
  b[17] = p->mfVertexWaveAmplitude;
  b[18] = p->mfVertexWaveFreq;
}

// Returns the vertex wave amplitude times 1.75 in all four components: the default 0.05 gives
// 0.0875. Water without vertex waves, or a material without variables, gives zeros.
cVector4f cMaterialType_Water::GetExtraScalarVector(cMaterial* apMaterial) {
  cMaterialType_Water_Vars* p = WaterVars(apMaterial);
  if (p == nullptr || !p->mbHasVertexWaves) return cVector4f(0, 0, 0, 0);
  const float f = p->mfVertexWaveAmplitude * 1.75f;
  return cVector4f(f, f, f, f);
}

}  // namespace vyke
