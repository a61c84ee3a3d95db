/*
 * Turns materials whose textures are projected through a frame of their own into shader programs,
 * texture bindings and buffer contents. Loading defines a depth set, numbered 0, and a surface
 * set, numbered 2; flag bits taken from the material and from the drawn object then pick one
 * program out of a set. LoadVariables fills the material's vars and its projection frame, and
 * CompileMaterialSpecifics has to run after it, because the uniform block is derived from those
 * values. For each draw the size of the instance record and its contents are worked out by two
 * separate methods, which must agree to the byte.
 */
#include "engine/graphics/MaterialType_ProjectedUV.h"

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
#include "engine/system/Math.h"

namespace vyke {

namespace {

// The cast is unchecked and holds only for vars made by this type's CreateSpecificVariables. A
// null material, or one that has no vars yet, gives null.
cMaterialType_ProjectedUV_Vars* ProjectedVars(cMaterial* apMaterial) {
  return apMaterial ? static_cast<cMaterialType_ProjectedUV_Vars*>(apMaterial->GetVars()) : nullptr;
}

// Unlike ProjectedVars, this needs a real material: the pointer is used without a test.
bool Has(cMaterial* apMaterial, eMaterialTexture aType) { return apMaterial->GetTexture(aType) != nullptr; }

// The first of the three slots that holds a texture.
iTexture* FirstOf(cMaterial* apMaterial, eMaterialTexture aA, eMaterialTexture aB, eMaterialTexture aC) {
  // The argument order is the order of preference, so GetTextureForUnit passes the slot that
  // belongs to the unit first.
  if (iTexture* p = apMaterial->GetTexture(aA)) return p;
  if (iTexture* p = apMaterial->GetTexture(aB)) return p;
  return apMaterial->GetTexture(aC);
}

// Both depth modes share set 0, where the kZ_UseDissolve bit tells their programs apart. For a
// mode with no set the result is -1, which GetGpuProgram turns into null.
int SetForMode(eMaterialRenderMode aMode) {
  switch (aMode) {
    case eMaterialRenderMode_Z:
    case eMaterialRenderMode_Z_Dissolve: return 0;
    case eMaterialRenderMode_Diffuse: return 2;
    default: return -1;
  }
}

// Copies 16 floats, 64 bytes, in the order the matrix has in memory; a change of layout is a
// separate TransposeInPlace afterwards.
void CopyMatrix(float* apDest, const cMatrixf& a_mtx) { std::memcpy(apDest, &a_mtx.m[0][0], 64); }

void TransposeInPlace(float* apMatrix) {
  // Only elements above the diagonal are visited, each swapped with its mirror, for example index
  // 1 with 4 and 11 with 14. Visiting both halves would swap every pair back.
  for (int r = 0; r < 4; ++r)
    for (int c = r + 1; c < 4; ++c) std::swap(apMatrix[r * 4 + c], apMatrix[c * 4 + r]);
}

}  // namespace

cMaterialType_ProjectedUV::cMaterialType_ProjectedUV(cGraphics* apGraphics, cResources* apResources)
    : iMaterialType(apGraphics, apResources) {
  mbIsTranslucent = false;
  mbIsDecal = false;
  mbHasTypeSpecificProgramVars[eMaterialRenderMode_Diffuse] = true;
  for (eMaterialTexture slot :
       {eMaterialTexture_DiffuseSide, eMaterialTexture_DiffuseTop, eMaterialTexture_DiffuseBottom,
        eMaterialTexture_NMapSide, eMaterialTexture_NMapTop, eMaterialTexture_NMapBottom,
        eMaterialTexture_SpecularSide, eMaterialTexture_SpecularTop, eMaterialTexture_SpecularBottom,
        eMaterialTexture_Blend, eMaterialTexture_Diffuse, eMaterialTexture_NMap, eMaterialTexture_Specular})
    AddUsedTexture(slot);
  // The defaults given here equal the fallbacks in LoadVariables. Change them together, or a file
  // that omits a variable loads another value than the one offered here.
  AddVarFloat("TextureUVScaleSide", 4, "The scale of the side textures. Higher means bigger texture");
  AddVarFloat("TextureUVScaleTop", 4, "The scale of the top texture. Higher means bigger texture");
  AddVarFloat("TextureUVScaleBottom", 4, "The scale of the bottom texture. Higher means bigger texture");
  AddVarVec3("TextureUVOffset", cVector3f(0, 0, 0),
             "Offset applied to the texture coords. This is applied before the UV is scaled. Values between 0-1");
  AddVarVec3("PlanarUVRotation", cVector3f(0, 0, 0),
             "The rotation of the planes that determine the UV mapping. Euler Angles in degrees.");
  AddVarFloat("BlendSmoothness", 0.5f, "How smooth the blending between the angles should be. Real value between 0-1");
  AddVarFloat("NormalMapBlendImpact", 0, "The impact the normal map has on the blending angle. Real value between 0-1");
  AddVarBool("DynamicObjectSupport", false,
             "If this material work on objects that are dynamic/skinned and can move in real time. For static "
             "objects this should always be false!");
  AddVarBool("DetailTextureActive", false,
             "Apply a second layer of the same textures as detail, at a different scale.");
  AddVarFloat("DetailTextureUVScale", 0.3f, "The scale of the detail texture uv. Higher means bigger details");
  AddVarFloat("DetailBlendWeight", 0.5f,
              "Blend weight for the detail texture. Values between 0-1, 0.5 equal 50% of both");
  AddVarEnum("DetailBlendMode", "Alpha", {"Alpha", "Darken", "Lighten"},
             "Which blend mode that should be used when combining the detail texture with the normal texture.");
}

void cMaterialType_ProjectedUV::LoadData() {
  // Without a manager no set is defined, yet the type still counts as loaded; the program getters
  // then return null.
  if (mpProgramComboManager) {
    cPrepParserVarContainer defines;
    defines.Add("MaterialType_ProjectedUV");
    defines.Add("UseTextureBuffer");
    mpProgramComboManager->SetupProgramSet(0, "Z", "deferred_projected_uv_vtx.vksl", "deferred_base_frag.vksl",
                                           gvProjectedUVZFlags, 5, &defines);
    // Starts again from an empty container so that set 2 gets just the names listed below. The two
    // names used for the depth set are in that list as well.
    defines = cPrepParserVarContainer();
    for (const char* sDefine : {"UseLinearDepth", "UseUv", "UseColor", "UseColorMul", "UseNormals",
                                "UseTextureBuffer", "MaterialType_ProjectedUV"})
      defines.Add(sDefine);
    defines.Add(ParallaxMethodDefine());
    mpProgramComboManager->SetupProgramSet(2, "Diffuse", "deferred_projected_uv_vtx.vksl",
                                           "deferred_projected_uv_frag.vksl", gvProjectedUVDiffuseFlags, 18, &defines);
    // Blocks are registered per set number, after the set has been defined; a further set would
    // have to be added to this list to get them.
    for (int lSet : {0, 2}) {
      mpProgramComboManager->AddUniformBlock("cVertexArguments", eRendererUniformBlock_VertexArguments, lSet);
      mpProgramComboManager->AddUniformBlock("cMaterialArguments", eRendererUniformBlock_MaterialArguments, lSet);
    }
  }
  mbDataLoaded = true;
}

void cMaterialType_ProjectedUV::DestroyData() {
  if (mpProgramComboManager) mpProgramComboManager->DestroyAll();
  mbDataLoaded = false;
}

void cMaterialType_ProjectedUV::DestroyProgram(cMaterial*, eMaterialRenderMode aMode, iGpuProgram* apProgram) {
  // The value of the mode serves as the set number, so this relies on Z being 0 and Diffuse being
  // 2. Programs for dissolving depth were generated in set 0 and have to go back there.
  const int lSet = aMode == eMaterialRenderMode_Z_Dissolve ? 0 : static_cast<int>(aMode);
  if (mpProgramComboManager) mpProgramComboManager->DestroyGeneratedProgram(lSet, apProgram);
}

iTexture* cMaterialType_ProjectedUV::GetTextureForUnit(cMaterial* apMaterial, eMaterialRenderMode aMode, int alUnit) {
  if (aMode != eMaterialRenderMode_Diffuse) return nullptr;
  using E = eMaterialTexture;
  // Each side/top/bottom group stands in for a missing member with the others.
  switch (alUnit) {
    case 0: return FirstOf(apMaterial, E::eMaterialTexture_DiffuseSide, E::eMaterialTexture_DiffuseTop, E::eMaterialTexture_DiffuseBottom);
    case 1: return FirstOf(apMaterial, E::eMaterialTexture_DiffuseTop, E::eMaterialTexture_DiffuseBottom, E::eMaterialTexture_DiffuseSide);
    // With side and top filled but no bottom, this unit gets the top texture; the side is the last
    // resort.
    case 2: return FirstOf(apMaterial, E::eMaterialTexture_DiffuseBottom, E::eMaterialTexture_DiffuseTop, E::eMaterialTexture_DiffuseSide);
    case 3: return FirstOf(apMaterial, E::eMaterialTexture_NMapSide, E::eMaterialTexture_NMapTop, E::eMaterialTexture_NMapBottom);
    case 4: return FirstOf(apMaterial, E::eMaterialTexture_NMapTop, E::eMaterialTexture_NMapBottom, E::eMaterialTexture_NMapSide);
    case 5: return FirstOf(apMaterial, E::eMaterialTexture_NMapBottom, E::eMaterialTexture_NMapTop, E::eMaterialTexture_NMapSide);
    case 6: return FirstOf(apMaterial, E::eMaterialTexture_SpecularSide, E::eMaterialTexture_SpecularTop, E::eMaterialTexture_SpecularBottom);
    case 7: return FirstOf(apMaterial, E::eMaterialTexture_SpecularTop, E::eMaterialTexture_SpecularBottom, E::eMaterialTexture_SpecularSide);
    case 8: return FirstOf(apMaterial, E::eMaterialTexture_SpecularBottom, E::eMaterialTexture_SpecularTop, E::eMaterialTexture_SpecularSide);
    case 9: return apMaterial->GetTexture(eMaterialTexture_Blend);
    case 10: return apMaterial->GetTexture(eMaterialTexture_Diffuse);
    // Specular comes before the normal map here, the reverse of the order of the groups above.
    case 11: return apMaterial->GetTexture(eMaterialTexture_Specular);
    case 12: return apMaterial->GetTexture(eMaterialTexture_NMap);
    default: return nullptr;
  }
}

uint32_t cMaterialType_ProjectedUV::GetVariantFlags(cMaterial* apMaterial, eMaterialRenderMode aMode) {
  if (aMode == eMaterialRenderMode_Z_Dissolve) return kZ_UseDissolve;
  if (aMode != eMaterialRenderMode_Diffuse) return 0;
  // Missing vars are tolerated: the bits for detail and normal map blending stay clear, while the
  // texture bits are still worked out.
  cMaterialType_ProjectedUV_Vars* p = ProjectedVars(apMaterial);
  uint32_t lFlags = 0;
  auto any = [apMaterial](eMaterialTexture aA, eMaterialTexture aB, eMaterialTexture aC) {
    return Has(apMaterial, aA) || Has(apMaterial, aB) || Has(apMaterial, aC);
  };
  if (any(eMaterialTexture_NMapSide, eMaterialTexture_NMapTop, eMaterialTexture_NMapBottom))
    lFlags |= kP_UseNormalMapping;
  if (any(eMaterialTexture_SpecularSide, eMaterialTexture_SpecularTop, eMaterialTexture_SpecularBottom))
    lFlags |= kP_UseSpecular;
  if (any(eMaterialTexture_DiffuseSide, eMaterialTexture_DiffuseTop, eMaterialTexture_DiffuseBottom))
    lFlags |= kP_UseDiffuseMap;
  // One bottom texture of any kind is enough. For the other kinds GetTextureForUnit fills the
  // bottom unit from the top or the side.
  if (any(eMaterialTexture_NMapBottom, eMaterialTexture_SpecularBottom, eMaterialTexture_DiffuseBottom))
    lFlags |= kP_UseBottomTexture;
  if (p && p->mbDetailTextureActive) {
    lFlags |= kP_UseDetail;
    // The names are compared exactly, case included. Any other text leaves the detail layer on
    // without a blend bit.
    if (p->msDetailBlendMode == "Alpha") lFlags |= kP_DetailBlend_Alpha;
    if (p->msDetailBlendMode == "Darken") lFlags |= kP_DetailBlend_Darken;
    if (p->msDetailBlendMode == "Lighten") lFlags |= kP_DetailBlend_Lighten;
  }
  // CompileMaterialSpecifics clamps the same value to the range 0 to 1, so a negative impact
  // counts as off in both places.
  if (p && p->mfNormalMapBlendImpact > 0) lFlags |= kP_UseNormalMapBlendWeight;
  // The ordinary diffuse, normal and specular slots matter only beside a blend texture; without
  // one their bits stay clear even if the slots are filled.
  if (Has(apMaterial, eMaterialTexture_Blend)) {
    lFlags |= kP_UseBlend;
    if (Has(apMaterial, eMaterialTexture_Diffuse)) lFlags |= kP_UseBlendDiffuse;
    if (Has(apMaterial, eMaterialTexture_NMap)) lFlags |= kP_UseBlendNormal;
    if (Has(apMaterial, eMaterialTexture_Specular)) lFlags |= kP_UseBlendSpecular;
  }
  return lFlags;
}

iGpuProgram* cMaterialType_ProjectedUV::GetGpuProgram(cMaterial* apMaterial, eMaterialRenderMode aMode) {
  const int lSet = SetForMode(aMode);
  // The set is checked before the material is used, so a mode without a set gives null whatever
  // the material is.
  if (lSet < 0 || !mpProgramComboManager) return nullptr;
  return mpProgramComboManager->GenerateProgram(lSet, apMaterial->GetVariantFlags(aMode));
}

iGpuProgram* cMaterialType_ProjectedUV::GetGpuProgramForFlags(eMaterialRenderMode aMode, cMaterial*,
                                                              uint32_t alFlags, iRenderer*) {
  // Zero flags give null, not the plain program of the set.
  if (alFlags == 0 || !mpProgramComboManager) return nullptr;
  const int lSet = static_cast<int>(aMode);
  // A mode without a set of its own (1, 3, 4) has no program for objects either.
  if (lSet != 0 && lSet != 2) return nullptr;
  return mpProgramComboManager->GenerateProgram(lSet, alFlags);
}

uint32_t cMaterialType_ProjectedUV::GetObjectVariantFlags(eMaterialRenderMode aMode, iRenderable* apObject,
                                                          iRenderer* apRenderer) {
  // Only Z and Diffuse yield object bits. Dissolving depth gives 0, which GetGpuProgramForFlags
  // answers with null.
  if (apObject == nullptr) return 0;
  const bool bDetailMesh = apObject->GetRenderType() == eRenderableType_DetailMesh;
  uint32_t lFlags = 0;
  if (aMode == eMaterialRenderMode_Z) {
    if (apObject->IsSkinnedAndAnimated()) lFlags |= kZ_UseSkeleton;
    if (bDetailMesh) lFlags |= kZ_UseMeshInstancing | kZ_UseDetailMesh;
  } else if (aMode == eMaterialRenderMode_Diffuse) {
    if (apObject->IsSkinnedAndAnimated()) lFlags |= kP_UseSkeleton;
    if (bDetailMesh) lFlags |= kP_UseMeshInstancing | kP_UseDetailMesh;
    const float fFade = apRenderer ? apRenderer->GetDistanceFadeAlpha(apObject) : 1.0f;
    // Distance fading counts only while distance culling is active, and not for an occluder,
    // whereas partial coverage counts for both. With fade 0.5 and coverage 1 an ordinary object
    // gets the dissolve bit and an occluder does not; with coverage 0.8 both get it.
    const bool bCullFade = apRenderer && apRenderer->IsDistanceCullActive() && fFade < 1.0f && !apObject->IsOccluder();
    if (bCullFade || apObject->GetCoverageAmount() < 1.0f) lFlags |= kP_UseDissolve;
  }
  return lFlags;
}

void cMaterialType_ProjectedUV::SetupFrameSpecificData(eMaterialRenderMode, iGpuBufferObject* apBuffer,
                                                       cFrustum* apFrustum, int alOffset, int alSize,
                                                       iRenderer* apRenderer) {
  if (apBuffer == nullptr || apFrustum == nullptr) return;
  // Zeroed first, so that a word the standard writer leaves alone goes out as 0 and not as
  // leftover stack contents.
  float vBlock[kStandardFrameDataSize / 4] = {};
  WriteStandardFrameData(vBlock, apFrustum, apRenderer);
  // A slot smaller than the block cuts the block short instead of letting it run over what follows
  // in the buffer.
  apBuffer->WriteToStaging(vBlock, alOffset, std::min(alSize, kStandardFrameDataSize));
}

void cMaterialType_ProjectedUV::SetupMaterialSpecificData(eMaterialRenderMode, iGpuBufferObject* apBuffer,
                                                          int alOffset, int alSize, cMaterial* apMaterial, iRenderer*,
                                                          int) {
  cMaterialType_ProjectedUV_Vars* p = ProjectedVars(apMaterial);
  if (apBuffer == nullptr || p == nullptr) return;
  // Uploads the block as CompileMaterialSpecifics left it; variables changed since then do not
  // show until the material is compiled again.
  apBuffer->WriteToStaging(p->mvUniformBlock, alOffset,
                           std::min(alSize, cMaterialType_ProjectedUV_Vars::kUniformBlockSize));
}

int cMaterialType_ProjectedUV::GetInstanceDataSize(eMaterialRenderMode aMode, iRenderable* apObject, cMaterial*,
                                                   iGpuProgram* apProgram, iRenderer*) {
  int lBytes = 0;
  switch (aMode) {
    case eMaterialRenderMode_Z: lBytes = 64; break;
    case eMaterialRenderMode_Z_Dissolve: lBytes = 80; break;
    // Three matrices of 64 bytes and a colour of 16 make 208; the dissolve entry adds 16 for 224.
    // SetupInstancedDrawData must write these same parts.
    default: lBytes = (ProgramFlags(apProgram) & kP_UseDissolve) ? 224 : 208; break;
  }
  // Each bone takes 32 bytes, and a negative count is treated as none.
  if (apObject && apObject->IsSkinnedAndAnimated()) lBytes += 32 * std::max(apObject->GetBoneTransformCount(), 0);
  // The result is in units of 16 bytes: a plain surface record gives 13, and a Z record with 10
  // bones gives (64 + 320) / 16 = 24.
  return lBytes / 16;
}

bool cMaterialType_ProjectedUV::SetupInstancedDrawData(eMaterialRenderMode aMode, void* apDest,
                                                       iRenderable* apObject, cMaterial* apMaterial,
                                                       iGpuProgram* apProgram, int alStride, iRenderer* apRenderer,
                                                       bool) {
  cMaterialType_ProjectedUV_Vars* pVars = ProjectedVars(apMaterial);
  // These tests come before the first write, so a refusal here leaves the destination untouched.
  if (apDest == nullptr || apObject == nullptr || pVars == nullptr) return false;
  const uint32_t lFlags = ProgramFlags(apProgram);
  float* pStart = static_cast<float*>(apDest);
  float* p = pStart;
  const cMatrixf* pModel = apObject->GetModelMatrix(nullptr);
  // An object without a model matrix is drawn with the identity.
  const cMatrixf mtxModel = pModel ? *pModel : cMatrixf_Identity;
  CopyMatrix(p, mtxModel);
  p += 16;
  const bool bByColumns = MatrixLayout(apProgram) == 1;
  // Every pass but the depth passes is sized as the surface record (GetInstanceDataSize), so it is
  // filled as one too; a shorter fill would fail the stride check.
  if (aMode != eMaterialRenderMode_Z && aMode != eMaterialRenderMode_Z_Dissolve) {
    // A program that reads by columns takes the model transposed and the projection frame and
    // the normal-to-frame matrix as they are, so it multiplies with them from the left; one that
    // reads by rows takes each of the three the other way.
    TransposeInPlace(pStart);
    // Computed from the local copy, because the matrix at pStart has already been transposed.
    const cMatrixf mtxNormal = cMath::MatrixInverse3x3(mtxModel, false);
    CopyMatrix(p, pVars->m_mtxProjection);
    p += 16;
    CopyMatrix(p, cMath::MatrixMul(pVars->m_mtxInvProjection, mtxNormal));
    p += 16;
    // For a program that reads by rows this second transpose puts the model back as GetModelMatrix
    // gave it, and turns the projection frame and the normal matrix.
    if (!bByColumns)
      for (float* pMatrix : {pStart, pStart + 16, pStart + 32}) TransposeInPlace(pMatrix);
    const cColor& c = apObject->GetColorMul();
    p = WriteEntry(p, c.r, c.g, c.b, c.a);
  } else if (bByColumns) {
    // Depth records reach the same convention in one step: transposed for a program that reads by
    // columns, as copied for one that reads by rows.
    TransposeInPlace(pStart);
  }
  // Dissolving depth carries this entry whatever its flags say, just as its size of 80 bytes is
  // fixed. It comes last, at byte 208 of a surface record or byte 64 of a depth record. Coverage
  // 0.8 and fade 0.5 store 0.4.
  if ((lFlags & kP_UseDissolve) || aMode == eMaterialRenderMode_Z_Dissolve) {
    const float fFade = apRenderer ? apRenderer->GetDistanceFadeAlpha(apObject) : 1.0f;
    p = WriteEntry(p, apObject->GetCoverageAmount() * fFade, 0, 0, 0);
  }
  // No bones are written in this method, though GetInstanceDataSize counts them; the call gets the
  // start, the end of what was written so far and the stride.
  return FinishInstanceRecord(apObject, apMaterial, pStart, p, alStride);
}

void cMaterialType_ProjectedUV::LoadVariables(cMaterial* apMaterial, cResourceVarsObject* apVars) {
  if (apMaterial == nullptr || apVars == nullptr) return;
  // Vars that already exist are kept and overwritten, so reading a material again does not replace
  // the object.
  if (apMaterial->GetVars() == nullptr) apMaterial->SetVars(CreateSpecificVariables());
  cMaterialType_ProjectedUV_Vars* p = ProjectedVars(apMaterial);
  const cResourceVarsObject& v = *apVars;
  p->mfTextureUVScaleSide = v.GetVarFloat("TextureUVScaleSide", 4);
  p->mfTextureUVScaleTop = v.GetVarFloat("TextureUVScaleTop", 4);
  p->mfTextureUVScaleBottom = v.GetVarFloat("TextureUVScaleBottom", 4);
  p->mfBlendSmoothness = v.GetVarFloat("BlendSmoothness", 0.5f);
  p->mfNormalMapBlendImpact = v.GetVarFloat("NormalMapBlendImpact", 0);
  p->mbDetailTextureActive = v.GetVarBool("DetailTextureActive", false);
  p->mfDetailTextureUVScale = v.GetVarFloat("DetailTextureUVScale", 0.3f);
  p->mfDetailBlendWeight = v.GetVarFloat("DetailBlendWeight", 0.5f);
  p->msDetailBlendMode = v.GetVarString("DetailBlendMode", "Alpha");
  p->mvTextureUVOffset = v.GetVarVector3f("TextureUVOffset", cVector3f(0, 0, 0));
  p->mvPlanarUVRotation = v.GetVarVector3f("PlanarUVRotation", cVector3f(0, 0, 0));
  p->mbDynamicObjectSupport = v.GetVarBool("DynamicObjectSupport", false);
  // The variable is in degrees and MatrixRotate is given radians: 90 becomes about 1.571.
  const cVector3f vRad(cMath::ToRad(p->mvPlanarUVRotation.x), cMath::ToRad(p->mvPlanarUVRotation.y),
                       cMath::ToRad(p->mvPlanarUVRotation.z));
  const cMatrixf mtxRotation = cMath::MatrixRotate(vRad, eEulerRotationOrder_XYZ);
  // Offset and rotation become one frame, stored with its inverse so that SetupInstancedDrawData
  // need not invert it for each draw. Both matrices are set only here, so code that changes the
  // offset or the rotation elsewhere has to rebuild them.
  p->m_mtxProjection = cMath::MatrixMul(cMath::MatrixTranslate(p->mvTextureUVOffset), mtxRotation);
  p->m_mtxInvProjection = cMath::MatrixInverse(p->m_mtxProjection);
}

void cMaterialType_ProjectedUV::GetVariableValues(cMaterial* apMaterial, cResourceVarsObject* apVars) {
  cMaterialType_ProjectedUV_Vars* p = ProjectedVars(apMaterial);
  if (p == nullptr || apVars == nullptr) return;
  // Writes the same names that LoadVariables reads; a name dropped on either side would lose its
  // value on a round trip. The two matrices are left out because they follow from offset and
  // rotation.
  cResourceVarsObject& v = *apVars;
  v.AddVarFloat("TextureUVScaleSide", p->mfTextureUVScaleSide);
  v.AddVarFloat("TextureUVScaleTop", p->mfTextureUVScaleTop);
  v.AddVarFloat("TextureUVScaleBottom", p->mfTextureUVScaleBottom);
  v.AddVarFloat("BlendSmoothness", p->mfBlendSmoothness);
  v.AddVarFloat("NormalMapBlendImpact", p->mfNormalMapBlendImpact);
  v.AddVarBool("DetailTextureActive", p->mbDetailTextureActive);
  v.AddVarFloat("DetailTextureUVScale", p->mfDetailTextureUVScale);
  v.AddVarFloat("DetailBlendWeight", p->mfDetailBlendWeight);
  v.AddVarString("DetailBlendMode", p->msDetailBlendMode);
  v.AddVarVector3f("TextureUVOffset", p->mvTextureUVOffset);
  v.AddVarVector3f("PlanarUVRotation", p->mvPlanarUVRotation);
  v.AddVarBool("DynamicObjectSupport", p->mbDynamicObjectSupport);
}

void cMaterialType_ProjectedUV::CompileMaterialSpecifics(cMaterial* apMaterial) {
  cMaterialType_ProjectedUV_Vars* p = ProjectedVars(apMaterial);
  if (p == nullptr) return;
  apMaterial->mbHasMaterialSpecificProgramVars[eMaterialRenderMode_Diffuse] = true;
  apMaterial->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Z] = true;
  apMaterial->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Z_Dissolve] = true;
  apMaterial->mbHasObjectSpecificProgramVars[eMaterialRenderMode_Diffuse] = false;
  for (eMaterialRenderMode mode : {eMaterialRenderMode_Z, eMaterialRenderMode_Diffuse, eMaterialRenderMode_Illumination})
    apMaterial->mlMaterialSpecificDataSize[mode] = cMaterialType_ProjectedUV_Vars::kUniformBlockSize;
  float* b = p->mvUniformBlock;
  // Smoothness is stored inverted: 1 gives 0 and 0.5 gives 0.5, while 0 would give 1 and is held
  // at 0.99.
  b[0] = cMath::Clamp(1.0f - p->mfBlendSmoothness, 0.0f, 0.99f);
  b[1] = cMath::Clamp(p->mfNormalMapBlendImpact, 0.0f, 1.0f);
  b[2] = cMath::Clamp(p->mfDetailBlendWeight, 0.0f, 1.0f);
  b[3] = 1.0f / p->mfDetailTextureUVScale;
  // Scales are stored as reciprocals because a higher value has to make the texture bigger: 4
  // becomes 0.25, so the coordinates advance at a quarter of the rate. Word 7 is not written and
  // keeps its initial 0.
  b[4] = 1.0f / p->mfTextureUVScaleSide;
  b[5] = 1.0f / p->mfTextureUVScaleTop;
  b[6] = 1.0f / p->mfTextureUVScaleBottom;
}

}  // namespace vyke
