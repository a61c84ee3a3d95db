// The drawing helpers every pass shares: the frame's GPU data, the matrix block, drawing one
// renderable outside the compiled lists, texture runs, occlusion boxes, the sky box and quads.

#include <cmath>
#include <cstring>

#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/OcclusionQuery.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderable.h"
#include "engine/graphics/RenderableContainerNode.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Carries engine state to the device for single draws. Callers reserve stretches of one shared
// instance array, which is uploaded along with the settings' uniform data, and matrices go into
// one shared block just before a draw reads them. An object is drawn by binding its textures,
// program, model matrix and vertex buffer and then refreshing the block, since the draw depends on
// all of that state. The occlusion box and the sky use the same setters and leave some state
// changed for what is drawn next. The remaining helpers build, load or move vertex buffers, or
// answer small questions about the renderer.
constexpr int kDrawLogLabel = eLogLabel_Graphics;
constexpr int kInstanceTextureStep = 512;

// A renderer clock: above 10000 it goes on from its remainder, so what runs by it keeps its float
// precision.
void AdvanceClock(float& afClock, float afStep) {
  afClock += afStep;
  // A clock at 9999.5 stepped by 1 reaches 10000.5 and goes on from 0.5; exactly 10000 is kept.
  if (afClock > 10000.0f) afClock = cMath::Modulus(afClock, 10000.0f);
}

// Addresses go into the frame log as numbers, like the other frame-log lines.
int AddressForLog(const void* apPointer) { return static_cast<int>(reinterpret_cast<intptr_t>(apPointer)); }

// Programs read matrices column by column, the engine keeps them row by row.
void WriteGpuMatrix(unsigned char* apDest, const cMatrixf& a_mtx) {
  const cMatrixf mtxT = a_mtx.GetTranspose();
  std::memcpy(apDest, &mtxT.m[0][0], 64);
}

}  // namespace

// Reserves alCount elements of four floats each. The compare-exchange claims the range only if no
// other caller moved the count meanwhile; otherwise lStart is reloaded and the space check runs
// again, so two callers never get overlapping ranges. alStart counts elements, not floats: a start
// of 10 points at float 40. On failure the count stays as it was, and alStart is 0, which is also
// a valid start, so callers must test the returned pointer.
float* iRenderer::AllocateInstanceData(uint64_t alCount, uint32_t& alStart) {
  uint64_t lStart = mlInstanceDataCount.load();
  do {
    // A batch that does not fit gets nothing: writing it would run past the frame's array.
    if (alCount > kInstanceDataElements || lStart > kInstanceDataElements - alCount) {
      Error(kDrawLogLabel, "Ran out of instance data (%llu + %llu / %llu elements)\n",
            static_cast<unsigned long long>(lStart), static_cast<unsigned long long>(alCount),
            static_cast<unsigned long long>(kInstanceDataElements));
      alStart = 0;
      return nullptr;
    }
  } while (!mlInstanceDataCount.compare_exchange_weak(lStart, lStart + alCount));
  alStart = static_cast<uint32_t>(lStart);
  return mpInstanceData.get() + lStart * 4;
}

iGpuBufferObject* iRenderer::GetSettingsUniformBuffer(bool abWanted) {
  if (!abWanted || mpCurrentSettings == nullptr) return nullptr;
  return mpCurrentSettings->GetCurrentSettingsBuffer();
}

// Sends what the frame gathered on the CPU: first the settings' uniform data, then the instance
// array. The two are independent, so an overfull uniform buffer does not hold back the instance
// data. Anything reserved after this call is not part of the upload.
void iRenderer::UploadFrameGpuData() {
  if (iGpuBufferObject* pSettings = GetSettingsUniformBuffer(true)) {
    const int64_t lUsed = pSettings->GetUsedSize();
    if (lUsed != 0) {
      const int64_t lCapacity = pSettings->GetBlockSize();
      if (lUsed > lCapacity) {
        // The buffer keeps only what fits its staging area; an overfull one is not sent.
        Error(kDrawLogLabel, "Ran out of uniform buffer data (%d / %d). Tell a programmer!\n",
              static_cast<int>(lUsed), static_cast<int>(lCapacity));
        pSettings->ResetWritePosition();
      } else {
        pSettings->FlushStaging();
      }
    }
  }

  const uint64_t lCount = mlInstanceDataCount.load();
  if (lCount == 0 || mpCurrentInstanceBuffer == nullptr) return;
  // One texel holds one element. The count is rounded up to a multiple of 512, so 512 stays 512
  // and 513 becomes 1024. The upload reads that many elements, so the array has to reach up to the
  // rounded count and not just to the last one reserved.
  const int lTexels = static_cast<int>((lCount + kInstanceTextureStep - 1) & ~uint64_t(kInstanceTextureStep - 1));
  const auto* pData = reinterpret_cast<const unsigned char*>(mpInstanceData.get());
  // The texture only ever grows: a wider one is kept and overwritten from texel 0, and texels past
  // lTexels keep older data that no range of this frame points at.
  if (mpCurrentInstanceBuffer->GetWidth() < lTexels) {
    mpCurrentInstanceBuffer->DestroyHandles();
    mpCurrentInstanceBuffer->CreateFromRawData(cVector3l(lTexels, 1, 1), ePixelFormat_RGBA32, pData);
  } else {
    mpCurrentInstanceBuffer->SetRawData(0, cVector3l(0, 0, 0), cVector3l(lTexels, 1, 1), ePixelFormat_RGBA32, pData);
  }
}

// Rebuilds the whole block from the renderer's current matrices, so it must run after the model,
// view or projection matrix was set and before the draw. There is one block for all draws, and
// each call replaces what the last one wrote.
void iRenderer::UpdateMatrixUniformBuffer(int alSlot, iGpuProgram* apProgram) {
  if (apProgram == nullptr) return;
  WriteGpuMatrix(mvMatrixBlock + 0, GetProjectionMatrixForRender());
  WriteGpuMatrix(mvMatrixBlock + 64, GetModelViewProjectionMatrix());
  WriteGpuMatrix(mvMatrixBlock + 128, GetModelViewMatrix());
  // Each matrix takes 64 bytes, so the model-view matrix ends at 192. Bytes 192 to 255 are not
  // written here, and the model matrix starts at 256. These offsets are the layout the programs
  // read.
  WriteGpuMatrix(mvMatrixBlock + 256, GetModelMatrixForRender());
  WriteGpuMatrix(mvMatrixBlock + 320, GetNormalMatrix());
  if (mpMatrixUniformBuffer) mpMatrixUniformBuffer->SetData(mvMatrixBlock, kMatrixBlockSize);
  apProgram->SetUniformBlock(alSlot, mpMatrixUniformBuffer);
}

// Draws one object into depth with whatever targets are bound. With a null apFrustum the object's
// stored mpModelMatrix is used, so the caller must have brought it up to date first, as
// AddObjectAndDrawOccluder does for candidates.
void iRenderer::DrawRenderableImmediately(iRenderable* apObject, cFrustum* apFrustum) {
  if (apObject == nullptr) return;
  cMaterial* pMaterial = apObject->GetMaterial();
  float fFade = apObject->GetCoverageAmount();
  if (mbDistanceCullActive) fFade *= GetDistanceFadeAlpha(apObject);
  // Coverage and distance fade multiply: full coverage at a distance alpha of 0.5 gives 0.5 and
  // takes the dissolve mode. Only an object with nothing faded takes the plain depth mode.
  const eMaterialRenderMode mode = fFade >= 1.0f ? eMaterialRenderMode_Z : eMaterialRenderMode_Z_Dissolve;

  SetBlendMode(eMaterialBlendMode_None);
  SetMaterialTextures(mode, pMaterial);
  SetProgramForRenderable(mode, apObject);
  SetModelMatrix(apFrustum ? apObject->GetModelMatrix(apFrustum) : apObject->mpModelMatrix);
  SetVertexBuffer(apObject->GetVertexBuffer());
  // The program reads this object's matrices from the block, not those of the last draw.
  UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, GetCurrentGpuProgram());
  DrawCurrentRenderable(mode, apObject, -1);
}

// Skinned objects, detail meshes and materials with per-object flags ask the material type for a
// program made for this object. All others, and those for which the type has none, use the
// material's own program for the mode. Without a material the program stays null and is unbound.
void iRenderer::SetProgramForRenderable(eMaterialRenderMode aMode, iRenderable* apObject) {
  cMaterial* pMaterial = apObject ? apObject->GetMaterial() : nullptr;
  iGpuProgram* pProgram = nullptr;
  if (pMaterial) {
    iMaterialType* pType = pMaterial->GetType();
    if (pType && (apObject->IsSkinnedAndAnimated() || pMaterial->mbUseObjectVariantFlags ||
                  apObject->GetRenderType() == eRenderableType_DetailMesh))
      pProgram = pType->GetGpuProgramForObject(aMode, apObject, this);
    if (pProgram == nullptr) pProgram = pMaterial->GetProgram(aMode);
  }
  SetMaterialProgram(aMode, pMaterial, pProgram);
}

void iRenderer::SetMaterialProgram(eMaterialRenderMode aMode, cMaterial* apMaterial, iGpuProgram* apProgram) {
  // Recorded even when the program is null, so the current mode follows the last call and not the
  // last program that was bound.
  mlCurrentMaterialMode = aMode;
  // Unbinding falls back to the device's own small program, so a draw is never made with none.
  SetGpuProgram(apProgram);
  if (apProgram == nullptr || apMaterial == nullptr) return;
  iMaterialType* pType = apMaterial->GetType();
  if (pType == nullptr) return;
  const bool bLog = mpCurrentSettings && mpCurrentSettings->mbLog;
  // Variables shared by the whole type are set before those of the single material, so where both
  // write the same one, the material's value is the one that stays.
  if (pType->HasTypeSpecificProgramVars(aMode)) {
    if (bLog)
      Log("  Setting up type specific program vars for material type %d/'%s'\n", AddressForLog(pType),
          pType->GetName().c_str());
    pType->SetupTypeSpecificProgramVars(aMode, apProgram, this);
  }
  if (apMaterial->mbHasMaterialSpecificProgramVars[aMode]) {
    if (bLog)
      Log("  Setting up material specific program vars for material %d/'%s'\n", AddressForLog(apMaterial),
          apMaterial->GetName().c_str());
    pType->SetupMaterialSpecificProgramVars(aMode, apProgram, apMaterial, this);
  }
}

// Goes through every unit, including those the material leaves empty, so that no texture of an
// earlier draw stays bound. A null material therefore clears them all.
void iRenderer::SetMaterialTextures(eMaterialRenderMode aMode, cMaterial* apMaterial) {
  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();
  if (pLowLevel == nullptr) return;
  const bool bLog = mpCurrentSettings && mpCurrentSettings->mbLog;
  iMaterialType* pType = apMaterial ? apMaterial->GetType() : nullptr;
  for (int i = 0; i < kMaterialTextureUnitNum; ++i) {
    iTexture* pTexture = nullptr;
    if (apMaterial) {
      // A texture the renderer supplies for this unit comes first; the material's own is only
      // asked for when there is none.
      if (apMaterial->mbUseRendererTextures && pType)
        pTexture = pType->GetRendererTextureForUnit(apMaterial, aMode, this, i);
      if (pTexture == nullptr) pTexture = apMaterial->GetTextureInUnit(aMode, i);
    }
    SetTexture(static_cast<unsigned int>(i), pTexture);
    if (bLog) {
      if (pTexture)
        Log("  Setting texture unit: %d, %d/'%s'\n", i, AddressForLog(pTexture), pTexture->GetName().c_str());
      else
        Log("  Setting texture unit: %d, 'NULL\n", i);
    }
  }
}

// Expects program, textures and vertex buffer to be bound already. It sets the variables that
// depend on the object and then draws: alInstances of -1 means a plain draw, any other value an
// instanced one. Without a program or an object the variables are skipped, but the draw is still
// made.
void iRenderer::DrawCurrentRenderable(eMaterialRenderMode aMode, iRenderable* apObject, int alInstances) {
  const bool bLog = mpCurrentSettings && mpCurrentSettings->mbLog;
  if (apObject && bLog) Log("   Drawing '%s'\n", apObject->GetRenderName().c_str());
  iGpuProgram* pProgram = GetCurrentGpuProgram();
  if (pProgram && apObject) {
    cMaterial* pMaterial = apObject->GetMaterial();
    iMaterialType* pType = pMaterial ? pMaterial->GetType() : nullptr;
    if (pType) {
      // Only objects that need variables of their own pay for this call. The distance fade is
      // tested last, so its alpha is computed only while distance culling is on and for objects
      // that are not occluders.
      if (pMaterial->mbHasObjectSpecificProgramVars[aMode] || apObject->IsSkinnedAndAnimated() ||
          apObject->GetRenderType() == eRenderableType_GuiSet ||
          (mbDistanceCullActive && !apObject->IsOccluder() && GetDistanceFadeAlpha(apObject) < 1.0f))
        pType->MaterialTypeHook17(aMode, pProgram, apObject, this);
      pType->MaterialTypeHook18(aMode, pProgram, apObject, pMaterial, this);
    }
  }
  if (alInstances == -1) DrawCurrent(eVertexBufferDrawType_LastEnum, 0, -1);
  else DrawCurrentInstanced(alInstances, eVertexBufferDrawType_LastEnum, 0, -1);
}

// apRunEnds splits the units into consecutive runs, each entry being the unit after the run's
// last. Runs at even positions are bound and those at odd positions are left alone. Ends of 2, 5
// and 8 bind units 0 to 1, skip 2 to 4 and bind 5 to 7. Entries are read until the runs reach the
// last unit, so the array must go on that far.
void iRenderer::BindTextureRuns(iTexture* const* apTextures, const int* apRunEnds) {
  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();
  if (pLowLevel == nullptr || apTextures == nullptr || apRunEnds == nullptr) return;
  int lStart = 0;
  for (int i = 0; i < kMaterialTextureUnitNum && lStart < kMaterialTextureUnitNum; ++i) {
    const int lEnd = std::min(apRunEnds[i], kMaterialTextureUnitNum);
    if ((i % 2) == 0 && lEnd > lStart)
      pLowLevel->SetTextures(const_cast<iTexture**>(apTextures + lStart), static_cast<unsigned int>(lStart),
                             static_cast<unsigned int>(lEnd - lStart));
    // An end at or before the current start makes an empty run: the start never moves back, yet
    // the run still counts for the alternation.
    lStart = std::max(lStart, lEnd);
  }
}

// Draws the node's box, counted by apQuery if there is one. DrawQueryBox replaces the view matrix
// and turns culling off, and neither is put back here: the caller restores them, as IssueNodeQuery
// does.
void iRenderer::RenderNodeOcclusionBox(iRenderableContainerNode* apNode, iOcclusionQuery* apQuery) {
  if (apNode == nullptr || mpCurrentFrustum == nullptr) return;
  // The box must be tested against the depth buffer without entering it, or it would hide what is
  // drawn after it.
  SetDepthWriteActive(false);
  SetGpuProgram(mpDepthOnlyProgram);
  cMatrixf mtxBox = cMath::MatrixScale(apNode->GetSize());
  if (const cMatrixf* pTransform = apNode->GetBoxTransform()) mtxBox = cMath::MatrixMul(*pTransform, mtxBox);
  // Replaces any translation that came with the node's transform, so the box sits at the centre of
  // its bounds: a minimum of 2 and a maximum of 6 on an axis put it at 4.
  mtxBox.SetTranslation((apNode->mvMax + apNode->mvMin) * 0.5f);
  if (apQuery) apQuery->Begin();
  DrawQueryBox(mtxBox);
  if (apQuery) apQuery->End();
  if (mpCurrentSettings) ++mpCurrentSettings->mlOcclusionBoxCount;
}

// Builds a unit cube with eight shared corners and a separate index range for each place the
// camera can be in around it. DrawQueryBox then draws only the range for the camera's region.
iVertexBuffer* iRenderer::CreateQueryBoxVertexBuffer() {
  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();
  if (pLowLevel == nullptr) return nullptr;
  iVertexBuffer* pBuffer = pLowLevel->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri,
                                                         eVertexBufferUsage_Static, true, 8, 27 * 36);
  if (pBuffer == nullptr) return nullptr;
  pBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  // Corner i has x at +0.5 when bit 2 is set, y when bit 1, z when bit 0.
  for (int i = 0; i < 8; ++i) {
    const float vPos[3] = {(i & 4) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 1) ? 0.5f : -0.5f};
    pBuffer->AddVertexVec3f(eVertexBufferElement_Position, vPos);
  }
  // Per region of the camera around the unit box (below, within or above its slab on each axis),
  // the triangles of the faces it sees; inside the box, all six.
  int lStart = 0;
  // The numbering must match DrawQueryBox, which computes x * 9 + y * 3 + z with 0 for below, 1
  // for within and 2 for above. A camera above on x, within on y and below on z is in region 21,
  // which decodes to sides 1, 0 and -1 and gets two faces, or 12 indices.
  for (int lRegion = 0; lRegion < 27; ++lRegion) {
    const int vSide[3] = {lRegion / 9 - 1, (lRegion / 3) % 3 - 1, lRegion % 3 - 1};
    const bool bInside = vSide[0] == 0 && vSide[1] == 0 && vSide[2] == 0;
    int lCount = 0;
    for (int lAxis = 0; lAxis < 3; ++lAxis) {
      for (int lSign : {-1, 1}) {
        if (!bInside && vSide[lAxis] != lSign) continue;
        const int lBit = 4 >> lAxis;
        const int lOther1 = 4 >> ((lAxis + 1) % 3), lOther2 = 4 >> ((lAxis + 2) % 3);
        const int lBase = lSign > 0 ? lBit : 0;
        // The four corners share the axis bit and run around the face. For the upper x face the
        // base is 4 and the corners are 4, 6, 7 and 5. The lower face takes the same path from 0,
        // so the two wind opposite ways as seen from outside, and the box has to be drawn with
        // culling off.
        const uint32_t v0 = lBase, v1 = lBase | lOther1, v2 = lBase | lOther1 | lOther2, v3 = lBase | lOther2;
        for (uint32_t lIndex : {v0, v1, v2, v2, v3, v0}) pBuffer->AddIndex(lIndex);
        lCount += 6;
      }
    }
    mvQueryBoxRanges[lRegion][0] = lStart;
    mvQueryBoxRanges[lRegion][1] = lCount;
    lStart += lCount;
  }
  if (!pBuffer->Compile(0, true, true)) {
    Error(kDrawLogLabel, "Could not compile the occlusion query box vertex buffer\n");
    delete pBuffer;
    return nullptr;
  }
  return pBuffer;
}

// Draws the sky from a matrix that turns clip positions back into directions, so that it follows
// the camera's rotation but not its position. Depth is tested but not written, and depth writing
// is still off on return.
void iRenderer::RenderSkyBox() {
  if (mpCurrentWorld == nullptr || !mpCurrentWorld->GetSkyBoxActive() || mpSkyBoxProgram == nullptr) return;
  const bool bLog = mpCurrentSettings && mpCurrentSettings->mbLog;
  if (bLog) Log("----------\n -- Start Rendering %s:\n----------\n", "BasicSkyBox");

  SetVertexBuffer(nullptr);
  SetDepthTestActive(true);
  SetDepthWriteActive(false);
  SetCullActive(false);
  SetBlendMode(eMaterialBlendMode_None);
  SetChannelMode(eMaterialChannelMode_RGBA);
  // With no model matrix set, the model-view matrix read below is the view alone.
  SetModelMatrix(nullptr);

  // A reflection does not store its own projection but uses the one kept from the last sky drawn
  // outside a reflection.
  if (!IsRenderingReflection()) m_mtxSkyBoxProjection = GetProjectionMatrixForRender();
  SetGpuProgram(mpSkyBoxProgram);

  cMatrixf mtxView = GetModelViewMatrix();
  // Dropping the camera's position keeps the sky at the same distance wherever the camera goes.
  // The bottom row is reset as well, so that only the rotation part is inverted.
  mtxView.SetTranslation(cVector3f(0, 0, 0));
  mtxView.m[3][0] = mtxView.m[3][1] = mtxView.m[3][2] = 0;
  mtxView.m[3][3] = 1;
  const cMatrixf mtxInvViewProj = cMath::MatrixInverse(cMath::MatrixMul(m_mtxSkyBoxProjection, mtxView));
  mpSkyBoxProgram->SetMatrixf(0, mtxInvViewProj);

  iTexture* pSky = mpCurrentWorld->GetSkyBoxTexture();
  // Clamping keeps filtering at a face's border from blending in texels of its opposite edge.
  if (pSky) pSky->SetWrapSTR(eTextureWrap_ClampToEdge);
  else pSky = mvDefaultTextures[4];
  SetTexture(0, pSky);

  SetVertexBuffer(mpCurrentWorld->GetSkyBoxVertexBuffer());
  DrawCurrent();

  SetCullActive(true);
  if (bLog) Log("----------\n");
}

// Builds a quad in the XY plane whose corners run from avPos along x, then y, and back. Returns
// null if the buffer cannot be created or compiled; one that fails to compile is deleted here.
iVertexBuffer* iRenderer::CreateQuadVertexBuffer(eVertexBufferType aType, const cVector3f& avPos,
                                                 const cVector2f& avSize, const cVector2f& avUVMin,
                                                 const cVector2f& avUVMax, bool abFlipV) {
  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();
  if (pLowLevel == nullptr) return nullptr;
  iVertexBuffer* pBuffer =
      pLowLevel->CreateVertexBuffer(aType, eVertexBufferDrawType_Quad, eVertexBufferUsage_Dynamic, false, 0, 0);
  if (pBuffer == nullptr) return nullptr;
  pBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  pBuffer->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  pBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  pBuffer->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  pBuffer->CreateElementArray(eVertexBufferElement_Tangent, eVertexBufferElementFormat_Float, 4);

  // Flipping swaps only V: with UVs from 0 to 1, the corners at avPos.y get V 1 and the others V
  // 0.
  const float fVStart = abFlipV ? avUVMax.y : avUVMin.y;
  const float fVEnd = abFlipV ? avUVMin.y : avUVMax.y;
  const cVector3f vPos[4] = {avPos, avPos + cVector3f(avSize.x, 0, 0), avPos + cVector3f(avSize.x, avSize.y, 0),
                             avPos + cVector3f(0, avSize.y, 0)};
  const cVector3f vUV[4] = {cVector3f(avUVMin.x, fVStart, 0), cVector3f(avUVMax.x, fVStart, 0),
                            cVector3f(avUVMax.x, fVEnd, 0), cVector3f(avUVMin.x, fVEnd, 0)};
  const float vNormal[3] = {0, 0, 1};
  const float vTangent[3] = {0, 1, 0};
  for (int i = 0; i < 4; ++i) {
    pBuffer->AddVertexVec3f(eVertexBufferElement_Position, &vPos[i].x);
    pBuffer->AddVertexVec3f(eVertexBufferElement_TexCoord0, &vUV[i].x);
    pBuffer->AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1));
    pBuffer->AddVertexVec3f(eVertexBufferElement_Normal, vNormal);
    pBuffer->AddVertexVec3fWithW(eVertexBufferElement_Tangent, vTangent, 1);
    pBuffer->AddIndex(static_cast<uint32_t>(i));
  }
  if (!pBuffer->Compile(0, true, true)) {
    Error(kDrawLogLabel, "Could not compile a quad vertex buffer\n");
    delete pBuffer;
    return nullptr;
  }
  return pBuffer;
}

// Moves a quad in place, using the same corner order as CreateQuadVertexBuffer so that texture
// coordinates still match their corners. Only x, y and z are written; a fourth component keeps its
// value. Without abUpdate just the CPU copy changes, and the caller has to send it later.
void iRenderer::SetQuadVertexPositions(iVertexBuffer* apBuffer, const cVector3f& avPos, const cVector2f& avSize,
                                       bool abUpdate) {
  if (apBuffer == nullptr) return;
  float* pPos = apBuffer->GetFloatArray(eVertexBufferElement_Position);
  const int lStride = apBuffer->GetElementNum(eVertexBufferElement_Position);
  if (pPos == nullptr || lStride < 3 || apBuffer->GetVertexNum() < 4) return;
  const cVector3f vPos[4] = {avPos, avPos + cVector3f(avSize.x, 0, 0), avPos + cVector3f(avSize.x, avSize.y, 0),
                             avPos + cVector3f(0, avSize.y, 0)};
  for (int i = 0; i < 4; ++i) {
    pPos[i * lStride + 0] = vPos[i].x;
    pPos[i * lStride + 1] = vPos[i].y;
    pPos[i * lStride + 2] = vPos[i].z;
  }
  if (abUpdate) apBuffer->UpdateData(GetElementBit(eVertexBufferElement_Position), false);
}

// A missing resource or mesh manager ends in the same fatal error as a mesh that cannot be loaded.
iVertexBuffer* iRenderer::LoadVertexBufferFromMesh(const tString& asMesh, eVertexBufferType aType,
                                                   bool abReleaseCpuData) {
  cMeshManager* pMeshes = mpResources ? mpResources->GetMeshManager() : nullptr;
  iVertexBuffer* pBuffer = pMeshes ? pMeshes->CreateVertexBufferFromMesh(asMesh, iVertexBuffer::kAllElementBits,
                                                                         abReleaseCpuData, aType,
                                                                         eVertexBufferUsage_Static)
                                   : nullptr;
  if (pBuffer == nullptr) FatalError("Could not load vertex buffer from mesh '%s'\n", asMesh.c_str());
  return pBuffer;
}

void iRenderer::IncreaseTimeCount(float afStep) { AdvanceClock(mfTimeCount, afStep); }

void iRenderer::UpdateAnimationTime(float afStep) { AdvanceClock(mfAnimationTime, afStep); }

iTexture* iRenderer::GetDefaultTexture(int alIdx) const {
  if (alIdx < 0 || alIdx >= kDefaultTextureNum) return nullptr;
  return mvDefaultTextures[alIdx];
}

bool iRenderer::IsRenderingReflection() const { return mpCurrentSettings && mpCurrentSettings->mbIsReflection; }

}  // namespace vyke
