/*
 * Implements the decal material type, which draws in the diffuse render mode only and answers null
 * or zero flags for other modes. The textures a material has set decide its variant flags, the
 * flags choose the generated program, and the flags stored in that program then decide which
 * matrices an instance record holds. Variables travel from the resource file into the material's
 * variable object through LoadVariables, and from there into a uniform block through
 * CompileMaterialSpecifics, which must run again before a changed variable reaches the buffer.
 * GetInstanceDataSize and SetupInstancedDrawData must agree on the record's length, because the
 * record is rejected when they differ.
 */
#include "engine/graphics/MaterialType_Decal.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/system/Frustum.h"

namespace vyke {

namespace {

// The cast is unchecked and relies on the material's variables having been made by this type.
// Null, for no material or no variables yet, passes through, and callers test for it.
cMaterialType_Decal_Vars* DecalVars(cMaterial* apMaterial) {
  return apMaterial ? static_cast<cMaterialType_Decal_Vars*>(apMaterial->GetVars()) : nullptr;
}

// The material is not tested here, so callers must pass one that exists.
bool Has(cMaterial* apMaterial, eMaterialTexture aType) { return apMaterial->GetTexture(aType) != nullptr; }

}  // namespace

cMaterialType_Decal::cMaterialType_Decal(cGraphics* apGraphics, cResources* apResources)
    : iMaterialType(apGraphics, apResources) {
  mbIsTranslucent = true;
  mbIsDecal = true;
  mbHasTypeSpecificProgramVars[eMaterialRenderMode_Diffuse] = true;
  for (eMaterialTexture slot : {eMaterialTexture_Diffuse, eMaterialTexture_NMap, eMaterialTexture_Specular,
                                eMaterialTexture_Height, eMaterialTexture_DetailDiffuse})
    AddUsedTexture(slot);
  AddVarFloat("HeightMapScale", 0.05f);
  AddVarFloat("HeightMapBias", 0);
  AddVarFloat("FrenselBias", 0.2f,
              "Bias for Fresnel term. values: 0-1. Higher means that more of reflection is seen when looking "
              "straight at object.");
  AddVarFloat("FrenselPow", 8,
              "The higher the 'sharper' the reflection is, meaning that it is only clearly seen at sharp angles.");
  AddVarVec2("DetailUvMul", cVector2f(4, 4),
             "The amount the UV maps are multiplied with. The higher the more the detail maps are repeated.");
  AddVarFloat("DetailFadeStart", 5, "When the details start fading out");
  AddVarFloat("DetailFadeEnd", 10, "When details have completely faded out.");
  AddVarFloat("DetailWeight", 1, "The amount of influence of the detail texture.");
}

void cMaterialType_Decal::LoadData() {
  if (mpProgramComboManager) {
    cPrepParserVarContainer defines;
    for (const char* sDefine :
         {"UseUv", "UseColor", "UseExtendedArgs", "MaterialType_Decal", "UseTextureBuffer", "UseColorMul"})
      defines.Add(sDefine);
    // Chosen while loading because it depends on what the device can do; like the names above, it
    // goes to the whole program set and not to a single variant.
    defines.Add(ParallaxMethodDefine());
    // GetGpuProgram asks for programs with the same set number, 2, so the two must change
    // together.
    mpProgramComboManager->SetupProgramSet(2, "Diffuse", "deferred_base_vtx.vksl", "deferred_gbuffer_decal_frag.vksl",
                                           gvDecalDiffuseFlags, 11, &defines);
    mpProgramComboManager->AddUniformBlock("cVertexArguments", eRendererUniformBlock_VertexArguments, 2);
  }
  // Set even when there is no manager, so a type without graphics still counts as loaded.
  mbDataLoaded = true;
}

void cMaterialType_Decal::DestroyData() {
  if (mpProgramComboManager) mpProgramComboManager->DestroyAll();
  mbDataLoaded = false;
}

void cMaterialType_Decal::DestroyProgram(cMaterial*, eMaterialRenderMode aMode, iGpuProgram* apProgram) {
  if (mpProgramComboManager) mpProgramComboManager->DestroyGeneratedProgram(static_cast<int>(aMode), apProgram);
}

iTexture* cMaterialType_Decal::GetTextureForUnit(cMaterial* apMaterial, eMaterialRenderMode aMode, int alUnit) {
  if (aMode != eMaterialRenderMode_Diffuse) return nullptr;
  // The position in this table is the texture unit, so unit 3 gives the height map. Reordering it
  // would bind textures to the wrong samplers.
  static constexpr eMaterialTexture kUnits[5] = {eMaterialTexture_Diffuse, eMaterialTexture_NMap,
                                                 eMaterialTexture_Specular, eMaterialTexture_Height,
                                                 eMaterialTexture_DetailDiffuse};
  return alUnit >= 0 && alUnit < 5 ? apMaterial->GetTexture(kUnits[alUnit]) : nullptr;
}

uint32_t cMaterialType_Decal::GetVariantFlags(cMaterial* apMaterial, eMaterialRenderMode aMode) {
  if (aMode != eMaterialRenderMode_Diffuse) return 0;
  uint32_t lFlags = 0;
  // A normal map sets two flags: one for the mapping itself, and kD_UseNormals, which also makes
  // room for the normal matrix in each instance record.
  if (Has(apMaterial, eMaterialTexture_NMap)) lFlags |= kD_UseNormalMapping | kD_UseNormals;
  if (Has(apMaterial, eMaterialTexture_Specular)) lFlags |= kD_UseSpecular;
  if (Has(apMaterial, eMaterialTexture_Height) && kParallaxEnabled) lFlags |= kD_UseParallax;
  if (apMaterial->HasUvAnimation()) lFlags |= kD_UseUvAnimation;
  if (Has(apMaterial, eMaterialTexture_DetailDiffuse)) lFlags |= kD_UseDetailMap | kD_UseLinearDepth;
  // This has to come after the texture tests, as it looks at the bits they set. A material with
  // just a normal map ends with normal mapping, normals and full buffer; one with just a height
  // map gets parallax without the full buffer.
  if (lFlags & (kD_UseSpecular | kD_UseNormalMapping)) lFlags |= kD_UseFullBuffer;
  return lFlags;
}

iGpuProgram* cMaterialType_Decal::GetGpuProgram(cMaterial* apMaterial, eMaterialRenderMode aMode) {
  if (aMode != eMaterialRenderMode_Diffuse || !mpProgramComboManager) return nullptr;
  return mpProgramComboManager->GenerateProgram(2, apMaterial->GetVariantFlags(aMode));
}

// The colour that leaves the surface below unchanged under each blend: multiplying by 1 for Mul,
// and by 0.5 doubled, again 1, for MulX2. Other modes get zero colour with zero alpha.
cColor cMaterialType_Decal::GetNeutralColor(eMaterialBlendMode aMode) {
  switch (aMode) {
    case eMaterialBlendMode_Mul: return cColor(1, 1, 1, 1);
    case eMaterialBlendMode_MulX2: return cColor(0.5f, 0.5f, 0.5f, 1);
    default: return cColor(0, 0, 0, 0);
  }
}

void cMaterialType_Decal::WriteFrameData(float* apDest, const cFrustum* apFrustum, const iRenderer* apRenderer) {
  float vStandard[kStandardFrameDataSize / 4] = {};
  WriteStandardFrameData(vStandard, apFrustum, apRenderer);
  // 192 bytes are the first three matrices of the standard block: view-projection, projection and
  // view. The inverses are skipped, and the far and near plane values, which start at float 96
  // there, move up to float 48 here. The time is not carried over, so the result is 52 floats, or
  // 208 bytes.
  std::memcpy(apDest, vStandard, 192);
  std::memcpy(apDest + 48, vStandard + 96, 16);
}

void cMaterialType_Decal::SetupFrameSpecificData(eMaterialRenderMode, iGpuBufferObject* apBuffer, cFrustum* apFrustum,
                                                 int alOffset, int alSize, iRenderer* apRenderer) {
  if (apBuffer == nullptr || apFrustum == nullptr) return;
  // Cleared first, so a part that WriteFrameData does not fill is uploaded as zero.
  float vBlock[kFrameSpecificDataSize / 4] = {};
  WriteFrameData(vBlock, apFrustum, apRenderer);
  // The smaller size wins, so a larger request does not read beyond the local block.
  apBuffer->WriteToStaging(vBlock, alOffset, std::min(alSize, kFrameSpecificDataSize));
}

void cMaterialType_Decal::SetupMaterialSpecificData(eMaterialRenderMode, iGpuBufferObject* apBuffer, int alOffset,
                                                    int alSize, cMaterial* apMaterial, iRenderer*, int) {
  cMaterialType_Decal_Vars* p = DecalVars(apMaterial);
  if (p == nullptr) return;
  // The blend mode as set, not as last compiled: a change shows before the next compile.
  const cColor neutral = GetNeutralColor(apMaterial->GetBlendMode());
  // Floats 4 to 7 are reserved for this colour: CompileMaterialSpecifics fills 0 to 3 and 8 to 9
  // and leaves these alone. The block in the material is changed even when there is no buffer to
  // write to.
  WriteEntry(&p->mvUniformBlock[4], neutral.r, neutral.g, neutral.b, neutral.a);
  // A larger size asked for would read past the block and overwrite what follows it in the buffer.
  if (apBuffer)
    apBuffer->WriteToStaging(p->mvUniformBlock, alOffset, std::min(alSize, cMaterialType_Decal_Vars::kUniformBlockSize));
}

int cMaterialType_Decal::GetInstanceDataSize(eMaterialRenderMode, iRenderable*, cMaterial*, iGpuProgram* apProgram,
                                             iRenderer*) {
  const uint32_t lFlags = ProgramFlags(apProgram);
  // Counted in entries of four floats: four for the model matrix and one for the colour. With UV
  // animation and normals it comes to 5 + 4 + 4 = 13 entries, or 208 bytes. An addition here needs
  // the matching write in SetupInstancedDrawData.
  int lEntries = 5;
  if (lFlags & kD_UseUvAnimation) lEntries += 4;
  if (lFlags & kD_UseNormals) lEntries += 4;
  return lEntries;
}

bool cMaterialType_Decal::SetupInstancedDrawData(eMaterialRenderMode, void* apDest, iRenderable* apObject,
                                                 cMaterial* apMaterial, iGpuProgram* apProgram, int alStride,
                                                 iRenderer* apRenderer, bool) {
  if (apDest == nullptr || apObject == nullptr) return false;
  // The flags are read from the program and not from the material, as in GetInstanceDataSize, so
  // that the record fits the program it is drawn with.
  const uint32_t lFlags = ProgramFlags(apProgram);
  float* pStart = static_cast<float*>(apDest);
  // The first 16 floats are kept for the model matrix; p then steps over each optional matrix in
  // turn, UV before normal, and ends where the colour goes. With normals alone, the normal matrix
  // starts at float 16 and the colour at 32, making 36 floats, or 9 entries.
  float* p = pStart + 16;
  float* pUv = nullptr;
  if (lFlags & kD_UseUvAnimation) {
    pUv = p;
    p += 16;
  }
  float* pNormal = nullptr;
  if (lFlags & kD_UseNormals) {
    pNormal = p;
    p += 16;
  }
  // A pointer still null here tells the writer to leave that matrix out.
  WriteInstanceMatrices(apObject, apMaterial, apProgram, pStart, pUv, pNormal);
  // Decals fade with distance only; the coverage amount belongs to the surface they lie on.
  const cColor& c = apObject->GetColorMul();
  const float fFade = apRenderer ? apRenderer->GetDistanceFadeAlpha(apObject) : 1.0f;
  // The fade scales alpha only: an alpha of 0.8 at a fade of 0.5 is written as 0.4, with the
  // colour unchanged.
  p = WriteEntry(p, c.r, c.g, c.b, c.a * fFade);
  return CheckInstanceStride(apObject, apMaterial, pStart, p, alStride);
}

void cMaterialType_Decal::LoadVariables(cMaterial* apMaterial, cResourceVarsObject* apVars) {
  if (apMaterial == nullptr || apVars == nullptr) return;
  // Variables are created only when the material has none, and this must happen before they are
  // fetched below. Loading again overwrites the values in the existing object.
  if (apMaterial->GetVars() == nullptr) apMaterial->SetVars(CreateSpecificVariables());
  cMaterialType_Decal_Vars* p = DecalVars(apMaterial);
  const cResourceVarsObject& v = *apVars;
  // A file without a height scale has always read 0.1, whatever tools offer as the default.
  p->mfHeightMapScale = v.GetVarFloat("HeightMapScale", 0.1f);
  p->mfHeightMapBias = v.GetVarFloat("HeightMapBias", 0);
  p->mfFrenselBias = v.GetVarFloat("FrenselBias", 0.2f);
  p->mfFrenselPow = v.GetVarFloat("FrenselPow", 8);
  p->mvDetailUvMul = v.GetVarVector2f("DetailUvMul", cVector2f(4, 4));
  p->mfDetailFadeStart = v.GetVarFloat("DetailFadeStart", 5);
  p->mfDetailFadeEnd = v.GetVarFloat("DetailFadeEnd", 10);
  p->mfDetailWeight = v.GetVarFloat("DetailWeight", 1);
}

// The reverse of LoadVariables. The names must stay the same in both, or a value saved here would
// be replaced by its default when it is read back. A material without variables adds nothing.
void cMaterialType_Decal::GetVariableValues(cMaterial* apMaterial, cResourceVarsObject* apVars) {
  cMaterialType_Decal_Vars* p = DecalVars(apMaterial);
  if (p == nullptr || apVars == nullptr) return;
  cResourceVarsObject& v = *apVars;
  v.AddVarFloat("HeightMapScale", p->mfHeightMapScale);
  v.AddVarFloat("HeightMapBias", p->mfHeightMapBias);
  v.AddVarFloat("FrenselBias", p->mfFrenselBias);
  v.AddVarFloat("FrenselPow", p->mfFrenselPow);
  v.AddVarVector2f("DetailUvMul", p->mvDetailUvMul);
  v.AddVarFloat("DetailFadeStart", p->mfDetailFadeStart);
  v.AddVarFloat("DetailFadeEnd", p->mfDetailFadeEnd);
  v.AddVarFloat("DetailWeight", p->mfDetailWeight);
}

void cMaterialType_Decal::CompileMaterialSpecifics(cMaterial* apMaterial) {
  cMaterialType_Decal_Vars* p = DecalVars(apMaterial);
  if (p == nullptr) return;
  if (apMaterial->HasUvAnimation() || Has(apMaterial, eMaterialTexture_Height) ||
      Has(apMaterial, eMaterialTexture_CubeMap) || Has(apMaterial, eMaterialTexture_DetailDiffuse))
    apMaterial->mbHasMaterialSpecificProgramVars[eMaterialRenderMode_Diffuse] = true;
  apMaterial->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Diffuse] = true;
  // The announced size is the same constant that limits the upload in SetupMaterialSpecificData.
  apMaterial->mlMaterialSpecificDataSize[eMaterialRenderMode_Diffuse] = cMaterialType_Decal_Vars::kUniformBlockSize;
  float* b = p->mvUniformBlock;
  b[0] = p->mfDetailFadeStart;
  // The length of the fade is stored and not its end: a start of 5 and an end of 12 give 5 and 7.
  b[1] = p->mfDetailFadeEnd - p->mfDetailFadeStart;
  b[2] = p->mvDetailUvMul.x;
  b[3] = p->mvDetailUvMul.y;
  b[8] = p->mfHeightMapScale;
  b[9] = p->mfHeightMapBias;
}

}  // namespace vyke
