// The deferred renderer's undergrowth: the frame preparation that collects the visible batches of
// the cells near the camera, copies their instance data into the frame's instance array and
// builds one draw record per material; the G-buffer pass that draws them instanced from the
// terrain's merged mesh buffer; and the simplified copy of a material (three upright quads with
// a picture of the mesh).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/ProgramComboFlagTables.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/UndergrowthDrawList.h"
#include "engine/graphics/Vertex.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/UndergrowthCacheEntry.h"
#include "engine/scene/UndergrowthMaterial.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

// Each frame runs in two stages: UpdateUndergrowthDrawList does the gathering, copying and record
// building, and RenderUndergrowthGBuffer later only walks the finished records. The stages share
// the record list, the visible batch list and the instance buffer, so the update has to come
// first. Programs are loaded on the first update that has a terrain and a frustum. That update
// also makes missing simplified materials, which renders to a temporary frame buffer before the
// terrain's vertex buffer is built.
constexpr int kUndergrowthSimplificationMvpVar = 25;

}  // namespace

// The loaded flag is set before the graphics check, so a renderer without graphics does not come
// back here every frame. In that case both program pointers stay unset, records get a null program
// and the G-buffer pass skips them.
void cRendererDeferred::LoadUndergrowthPrograms() {
  mbUndergrowthProgramsLoaded = true;
  if (!mpGraphics) return;
  mpUndergrowthProgramManager = std::make_unique<ProgramComboManager>("Undergrowth", mpGraphics, mpResources, 1);
  mpUndergrowthProgramManager->SetupProgramSet(0, "Undergrowth", "deferred_undergrowth_gbuffer_vtx.vksl",
                                               "deferred_undergrowth_gbuffer_frag.vksl", gvUndergrowthFlags, 4, nullptr);
  mpUndergrowthProgramManager->AddUniformBlock("cUndergrowthArguments", 0, 0);
  // The simplification program is created through the terrain texture manager and so exists only
  // if that manager does.
  if (mpTerrainTextureProgramManager) {
    cPrepParserVarContainer defines;
    for (const char* sDefine : {"UseUv", "UseColor", "UseDiffuse", "UseAlpha"}) defines.Add(sDefine);
    mpUndergrowthSimplificationProgram = mpTerrainTextureProgramManager->CreateProgramFromShaders(
        "Undergrowth Simiplication Program", "cache_terrain_vtx.vksl", "base_frag.vksl", &defines, true);
    if (mpUndergrowthSimplificationProgram)
      mpUndergrowthSimplificationProgram->GetVariableAsId("a_mtxModelViewProjection", kUndergrowthSimplificationMvpVar);
  }
}

// Draw records hold raw program pointers, so they are dropped before the manager that made those
// programs goes away. Clearing the loaded flag lets the next update load everything again.
void cRendererDeferred::DestroyUndergrowthPrograms() {
  mvUndergrowthDrawRecords.clear();
  mvVisibleUndergrowthBatches.clear();
  mpUndergrowthProgramManager.reset();
  // Owned and deleted by the terrain texture program manager.
  mpUndergrowthSimplificationProgram = nullptr;
  mbUndergrowthProgramsLoaded = false;
}

// Both lists are emptied before any early return, so a frame without terrain, frustum or visible
// batches leaves nothing for the G-buffer pass to draw from the frame before.
void cRendererDeferred::UpdateUndergrowthDrawList() {
  mvUndergrowthDrawRecords.clear();
  mvVisibleUndergrowthBatches.clear();
  cTerrain* pTerrain = GetFrameTerrain();
  if (!pTerrain || !mpCurrentFrustum) return;
  if (!mbUndergrowthProgramsLoaded) LoadUndergrowthPrograms();

  if (gbUseSimplifiedUndergrowth) {
    // A material is tried only while it wants a copy, has none and has not failed; the failure
    // mark is what stops a hopeless material from being rendered again each frame.
    for (const auto& pMaterial : pTerrain->GetUndergrowthMaterials())
      if (pMaterial->mbWantsSimplifiedCopy && !pMaterial->GetSimplifiedMaterial() && !pMaterial->mbSimplifiedCopyFailed)
        CreateSimplifiedUndergrowthMaterial(pMaterial.get());
  }
  // Built after the copies, so a mesh made just above already exists when the merged buffer is put
  // together. The records made below read the materials' index ranges, which must match this
  // buffer.
  pTerrain->BuildUndergrowthVertexBuffer();

  const cVector3f vCamera = mpCurrentFrustum->GetOrigin();
  CollectUndergrowthCells(pTerrain, vCamera, mvUndergrowthCells);
  CollectVisibleUndergrowthBatches(pTerrain, mvUndergrowthCells, mpCurrentFrustum, GetRenderFrameCount(),
                                   mvVisibleUndergrowthBatches);
  if (mvVisibleUndergrowthBatches.empty()) return;
  // The runs index into the visible batch list by first position and count, so that list must not
  // be reordered or changed from here until the copy loop ends.
  SplitUndergrowthBatchRuns(mvVisibleUndergrowthBatches, mvUndergrowthRuns);

  std::vector<cForceField*> vFields;
  if (mpCurrentRenderList)
    for (iRenderable* pRenderable : mpCurrentRenderList->mvForceFields)
      vFields.push_back(static_cast<cForceField*>(pRenderable));
  // The array has a fixed size and starts out null; only the first lFieldNum entries hold selected
  // fields.
  cForceField* vKept[kMaxUndergrowthForceFields] = {};
  const int lFieldNum = SelectUndergrowthForceFields(vFields, vCamera, pTerrain->GetUndergrowthFadeEnd(), vKept);

  // One block on the stack serves all records: the frame values are written once, then
  // AddUndergrowthDrawRecord fills in each material's values and copies the whole block out before
  // the next record reuses it.
  alignas(16) unsigned char vBlock[kUndergrowthUniformBlockSize];
  // Wrapping keeps the time small enough for a float to hold fine steps, about a thousandth near
  // the top of the range. A count of 10003.5 becomes 3.5.
  const float fTime = std::fmod(GetTimeCount(), 10000.0f);
  const cVector4f vForce = FillUndergrowthFrameBlock(vBlock, mpCurrentFrustum, pTerrain, fTime, vKept, lFieldNum);

  uint64_t lInstances = 0;
  for (const cUndergrowthBatch* pBatch : mvVisibleUndergrowthBatches) lInstances += pBatch->mvInstances.size();
  if (lInstances == 0) return;
  // The instance array is shared with the terrain; what does not fit is not drawn.
  const uint64_t lLeft = kInstanceDataElements - std::min<uint64_t>(GetInstanceDataCount(), kInstanceDataElements);
  // The division rounds down, so an instance is never written partly. If an instance took 4
  // entries and 10 were left, 2 instances would fit.
  const uint64_t lFitting = std::min<uint64_t>(lInstances, lLeft / kUndergrowthInstanceDataEntries);
  if (lFitting < lInstances)
    Warning("Undergrowth has run out of instance data: %llu of %llu instances are drawn\n",
            static_cast<unsigned long long>(lFitting), static_cast<unsigned long long>(lInstances));
  if (lFitting == 0) return;
  uint32_t lStart = 0;
  // lStart is counted in entries, while pEntries points to floats. An entry is four floats, which
  // is why the copy below multiplies by 4 and the first entry given to a record does not.
  float* pEntries = AllocateInstanceData(lFitting * kUndergrowthInstanceDataEntries, lStart);
  if (!pEntries) return;

  uint64_t lCursor = 0;  // instances written so far
  // lCursor runs on across all runs, so their instances lie back to back and each record needs
  // only a start and a count. With room for 100 instances and a first run of batches with 60 and
  // 70, the copies are 60 and 40, the record gets 100, and the next run writes nothing and ends
  // the loop.
  for (const cUndergrowthBatchRun& run : mvUndergrowthRuns) {
    const uint64_t lRunStart = lCursor;
    for (int i = run.mlFirst; i < run.mlFirst + run.mlCount && lCursor < lFitting; ++i) {
      const cUndergrowthBatch* pBatch = mvVisibleUndergrowthBatches[static_cast<size_t>(i)];
      const uint64_t lCopy = std::min<uint64_t>(pBatch->mvInstances.size(), lFitting - lCursor);
      std::memcpy(pEntries + lCursor * kUndergrowthInstanceDataEntries * 4, pBatch->mvInstanceData.data(),
                  lCopy * kUndergrowthInstanceDataEntries * 4 * sizeof(float));
      lCursor += lCopy;
    }
    // A run that wrote nothing ends the loop, so no record is made with an instance count of zero.
    if (lCursor == lRunStart) break;
    AddUndergrowthDrawRecord(static_cast<int>(lStart + lRunStart * kUndergrowthInstanceDataEntries),
                             static_cast<int>(lCursor - lRunStart), vBlock, run.mpMaterial, vForce, lFieldNum,
                             pTerrain);
  }
}

// Expects apBlock to hold the frame values already. The record keeps no pointer to the block, only
// the buffer range its bytes were copied to, so the caller may reuse the block at once.
void cRendererDeferred::AddUndergrowthDrawRecord(int alFirstEntry, int alInstanceCount, unsigned char* apBlock,
                                                 cUndergrowthMaterial* apMaterial, const cVector4f& avForce,
                                                 int alForceFieldCount, cTerrain* apTerrain) {
  FillUndergrowthMaterialBlock(apBlock, apMaterial, apTerrain, avForce, alForceFieldCount, alFirstEntry);
  cUndergrowthDrawRecord record;
  if (iGpuBufferObject* pBuffer = GetSettingsUniformBuffer(true)) {
    // A negative offset means no range was reserved; nothing is written then and the record's
    // uniform buffer is left unset. Each record has a range of its own, so later records do not
    // overwrite earlier ones.
    const int64_t lOffset = pBuffer->ReserveRange(kUndergrowthUniformBlockSize);
    if (lOffset >= 0) {
      record.mpUniformBuffer = pBuffer;
      record.mlUniformOffset = static_cast<int>(lOffset);
      pBuffer->WriteToStaging(apBlock, record.mlUniformOffset, kUndergrowthUniformBlockSize);
    }
  }
  record.mlUniformSize = kUndergrowthUniformBlockSize;
  // The flags depend on the material and on the number of force fields, so one material may use
  // different programs in different frames.
  const uint32_t lFlags = GetUndergrowthProgramFlags(apMaterial, alForceFieldCount);
  record.mpProgram = mpUndergrowthProgramManager ? mpUndergrowthProgramManager->GenerateProgram(0, lFlags) : nullptr;
  record.mpDiffuseTexture = apMaterial->mpDiffuseTexture;
  record.mlFirstIndex = apMaterial->mlFirstIndex;
  record.mlIndexCount = apMaterial->mlIndexCount;
  record.mlInstanceCount = alInstanceCount;
  record.mpMaterial = apMaterial;
  record.mlFirstEntry = alFirstEntry;
  mvUndergrowthDrawRecords.push_back(record);
}

// Draws what the update left behind. All records share one vertex buffer and one instance texture,
// bound once before the loop; from record to record only the program, uniform range, diffuse
// texture, index range and instance count change.
void cRendererDeferred::RenderUndergrowthGBuffer() {
  if (mvUndergrowthDrawRecords.empty() || !mpCurrentSettings || !mpCurrentSettings->mbRenderTerrain ||
      mvVisibleUndergrowthBatches.empty())
    return;
  cTerrain* pTerrain = GetFrameTerrain();
  if (!pTerrain || !pTerrain->GetUndergrowthVertexBuffer()) return;
  LogPassStart("UndergrowthGBuffer");
  SetChannelMode(eMaterialChannelMode_RGBA, -1);
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetDepthTestActive(true);
  SetDepthWriteActive(true);
  SetBlendMode(eMaterialBlendMode_None);
  // Culling is off so that blades and quads show from both sides; it is switched back on after the
  // loop because the state outlives this pass.
  SetCullActive(false);
  SetVertexBuffer(pTerrain->GetUndergrowthVertexBuffer());
  // The instance data is read as a texture in unit 15. Each record's uniform block was filled with
  // its first entry, which tells where in the shared array its instances begin.
  SetTexture(15, mpCurrentInstanceBuffer);
  for (const cUndergrowthDrawRecord& record : mvUndergrowthDrawRecords) {
    if (!record.mpProgram || record.mlIndexCount <= 0) continue;
    SetGpuProgram(record.mpProgram);
    if (record.mpUniformBuffer)
      SetUniformBuffer(0, record.mpUniformBuffer, record.mlUniformOffset, record.mlUniformSize);
    SetTexture(0, record.mpDiffuseTexture);
    DrawCurrentInstanced(record.mlInstanceCount, eVertexBufferDrawType_Tri, record.mlFirstIndex, record.mlIndexCount);
  }
  SetCullActive(true);
  LogPassEnd();
}

// Measures the base mesh, builds three quads around its vertical axis and renders the mesh's
// diffuse texture onto a picture for them. Success hands the copy to the material; a flat mesh or
// a failed picture sets the failure mark instead. A missing or empty base mesh returns without the
// mark, so a later frame may try again.
void cRendererDeferred::CreateSimplifiedUndergrowthMaterial(cUndergrowthMaterial* apMaterial) {
  const cUndergrowthBaseMesh* pBase = apMaterial ? apMaterial->GetBaseMesh() : nullptr;
  if (pBase == nullptr || pBase->mvPositions.empty()) return;

  float fMinY = 1e30f, fMaxY = -1e30f, fMaxRadiusSqr = 0;
  double fWeighted = 0, fWeights = 0;
  for (const cVector3f& p : pBase->mvPositions) {
    fMinY = std::min(fMinY, p.y);
    fMaxY = std::max(fMaxY, p.y);
    fMaxRadiusSqr = std::max(fMaxRadiusSqr, p.x * p.x + p.z * p.z);
    // Vertices near height zero dominate this average: at y = 0 the weight is 1000, at y = 1 only
    // about 0.5. The result stands for how far the foot of the mesh spreads. The 0.001 keeps the
    // division finite at y = 0.
    const double w = 1.0 / (2.0 * p.y * p.y + 0.001);
    fWeighted += w * p.SqrLength();
    fWeights += w;
  }
  const float fHeight = fMaxY - fMinY;
  // l is the radius of the circle the quad corners stand on; a largest squared radius of 1.5 gives
  // l = 1. The negated tests that follow also catch a NaN, which a plain "less than" would let
  // through.
  const float l = std::sqrt(fMaxRadiusSqr) / 1.2247449f;
  // A flat or pointlike mesh has no picture to take: no copy, and no retry every frame.
  if (!(fHeight > 1e-6f) || !(l > 1e-6f)) {
    Warning("Undergrowth material '%s' has a flat base mesh; no simplified copy is made\n",
            apMaterial->GetName().c_str());
    apMaterial->mbSimplifiedCopyFailed = true;
    return;
  }
  // The top corners sit 15 degrees in from the ends of a diameter, so a top edge is 2 * l *
  // cos(15), about 1.93 * l. The bottom angle is clamped between 0 and that same angle, so the
  // lower edge is never shorter than the upper one.
  const float fTop = cMath::ToRad(30) * 0.5f;
  const float fBottom = cMath::Clamp((std::sqrt(static_cast<float>(fWeighted / fWeights)) / 1.2247449f) / l, 0.0f, 1.0f) * fTop;

  auto pCopy = std::make_unique<cUndergrowthMaterial>(apMaterial->GetName() + "_Simple", mpResources, mpGraphics);
  auto pMesh = std::make_unique<cUndergrowthBaseMesh>(0);
  const float kPi = std::numbers::pi_v<float>;
  for (int q = 0; q < 3; ++q) {
    const float b = static_cast<float>(q) * 2 * kPi / 3;
    const uint32_t lFirst = static_cast<uint32_t>(pMesh->mvPositions.size());
    // Corner order is bottom, top, top, bottom, going round the quad. The texture coordinates
    // below follow it with v = 0 at the top, and the view built later relies on it for its facing
    // direction.
    pMesh->mvPositions.push_back(cVector3f(std::cos(b + fBottom) * l, fMinY, std::sin(b + fBottom) * l));
    pMesh->mvPositions.push_back(cVector3f(std::cos(b + fTop) * l, fMaxY, std::sin(b + fTop) * l));
    pMesh->mvPositions.push_back(cVector3f(std::cos(b + kPi - fTop) * l, fMaxY, std::sin(b + kPi - fTop) * l));
    pMesh->mvPositions.push_back(cVector3f(std::cos(b + kPi - fBottom) * l, fMinY, std::sin(b + kPi - fBottom) * l));
    for (const cVector3f& t : {cVector3f(0, 1, 0), cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(1, 1, 0)})
      pMesh->mvTexCoords.push_back(t);
    pMesh->mlVertexNum += 4;
    // Indices are offset by the quad's first vertex, 0, 4 and 8, giving 18 indices over 12
    // vertices.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) pMesh->mvIndices.push_back(lFirst + i);
  }
  // The corners are copied out here because the mesh is moved into the copy on the next line and
  // pMesh is empty afterwards.
  const std::vector<cVector3f> vQuad(pMesh->mvPositions.begin(), pMesh->mvPositions.begin() + 4);
  pCopy->SetBaseMesh(std::move(pMesh));

  iLowLevelGraphics* pLowLevel = GetLowLevelGraphicsForRender();
  // Without a diffuse texture or graphics the copy is still made, only with no picture.
  if (apMaterial->mpDiffuseTexture && mpGraphics && pLowLevel) {
    iFrameBuffer* pFrameBuffer = mpGraphics->CreateFrameBuffer("Undergrowth temp buffer");
    const cVector2l vSize = GetSimplifiedUndergrowthTextureSize(l, fHeight);
    iTexture* pTexture = mpGraphics->CreateTexture("Projected Diffuse Texture", eTextureType_2D,
                                                   eTextureUsage_RenderTarget);
    bool bValid = pFrameBuffer && pTexture && vSize.x > 0 && vSize.y > 0;
    if (bValid) {
      pTexture->SetUseMipMaps(true);
      pTexture->SetCreationFlag(true);
      pTexture->SetWrapSTR(eTextureWrap_ClampToEdge);
      bValid = pTexture->CreateFromRawData(cVector3l(vSize.x, vSize.y, 1), ePixelFormat_RGBA, nullptr);
    }
    if (bValid) {
      pFrameBuffer->SetTexture2D(0, pTexture, 0);
      bValid = pFrameBuffer->CompileAndValidate();
    }
    if (!bValid) {
      Error("Could not create the projected undergrowth texture for mesh %s\n", apMaterial->GetName().c_str());
      if (pTexture) mpGraphics->DestroyTexture(pTexture);
      if (pFrameBuffer) mpGraphics->DestroyFrameBuffer(pFrameBuffer);
      // Remembered: a picture that cannot be made would otherwise be tried, logged and allocated
      // again every frame.
      apMaterial->mbSimplifiedCopyFailed = true;
      return;
    }

    // Looking at the first quad from its front.
    cVector3f vN = cMath::Vector3Cross(vQuad[0], vQuad[1]) + cMath::Vector3Cross(vQuad[1], vQuad[2]) +
                   cMath::Vector3Cross(vQuad[2], vQuad[3]) + cMath::Vector3Cross(vQuad[3], vQuad[0]);
    // vN sums the cross products of successive corners, which gives the normal even if the quad is
    // a trapezoid. Crossing with the up axis gives the right vector, and a second cross gives an
    // up vector square to both.
    cVector3f vR = cMath::Vector3Cross(vN, cVector3f(0, 1, 0));
    cVector3f vU = cMath::Vector3Cross(vR, vN);
    // Very short vectors are left alone, which avoids a division by zero.
    for (cVector3f* pV : {&vN, &vU, &vR})
      if (pV->Length() > 1e-8f) *pV = *pV / pV->Length();
    const cMatrixf mtxView = cMath::MatrixUnitVectors(vR, vU, vN, cVector3f(0, 0, 0));
    const cMatrixf mtxProj = cMath::MatrixOrthographicProjection(cVector3f(-l, fMaxY, -100), cVector3f(l, fMinY, 100));

    SetViewMatrix(mtxView);
    SetProjectionMatrix(&mtxProj);
    // Without a depth test the draw order alone decides what covers what, which is why the
    // triangles are sorted below. Alpha blending over a fully transparent clear leaves the gaps
    // between leaves transparent.
    SetDepthTestActive(false);
    SetDepthWriteActive(false);
    SetCullActive(false);
    SetBlendMode(eMaterialBlendMode_Alpha);
    SetChannelMode(eMaterialChannelMode_RGBA, -1);
    // Remembered so that whatever target was bound before can be put back after the picture is
    // drawn.
    iFrameBuffer* pPrevious = pLowLevel->GetCurrentFrameBuffer();
    SetFrameBuffer(pFrameBuffer, false, true);
    pLowLevel->SetClearColor(cColor(0, 0, 0, 0));
    pLowLevel->SetClearDepth(1);
    ClearFrameBuffer(eClearFrameBufferFlag_Color | eClearFrameBufferFlag_Depth, false);

    if (mpUndergrowthSimplificationProgram)
      mpUndergrowthSimplificationProgram->SetMatrixf(kUndergrowthSimplificationMvpVar, cMath::MatrixMul(mtxProj, mtxView));
    SetGpuProgram(mpUndergrowthSimplificationProgram);
    SetTexture(0, apMaterial->mpDiffuseTexture);

    // Back to front by view depth, ties in index order.
    struct tTriangle {
      tVertexVec mvVertices;
      float mfKey = 0;
    };
    std::vector<tTriangle> vTriangles;
    // The bound leaves out an incomplete triple at the end of the index list.
    for (size_t i = 0; i + 2 < pBase->mvIndices.size(); i += 3) {
      tTriangle triangle;
      bool bValidIndices = true;
      for (size_t c = 0; c < 3; ++c) {
        const uint32_t lIdx = pBase->mvIndices[i + c];
        // One index out of range discards its whole triangle; a vertex that merely lacks a texture
        // coordinate uses zero.
        if (lIdx >= pBase->mvPositions.size()) {
          bValidIndices = false;
          break;
        }
        const cVector3f& vPos = pBase->mvPositions[lIdx];
        const cVector3f vTex = lIdx < pBase->mvTexCoords.size() ? pBase->mvTexCoords[lIdx] : cVector3f(0, 0, 0);
        triangle.mvVertices.emplace_back(vPos, vTex, cColor(1, 1, 1, 1));
        // The key is the sum of the three view depths. Dividing by three would not change the
        // order.
        triangle.mfKey += cMath::MatrixMul(mtxView, vPos).z;
      }
      if (bValidIndices) vTriangles.push_back(std::move(triangle));
    }
    // The stable sort keeps triangles of equal depth in mesh order, so the picture comes out the
    // same each time.
    std::stable_sort(vTriangles.begin(), vTriangles.end(),
                     [](const tTriangle& a, const tTriangle& b) { return a.mfKey < b.mfKey; });
    for (const tTriangle& triangle : vTriangles) pLowLevel->DrawTriangle(triangle.mvVertices);

    SetFrameBuffer(pPrevious, false, true);
    SetFrustumProjection();
    // Only the frame buffer was temporary; the texture lives on as the copy's diffuse texture.
    mpGraphics->DestroyFrameBuffer(pFrameBuffer);
    pCopy->mpDiffuseTexture = pTexture;
  }
  // release() gives up ownership, so the unique pointer does not delete the copy the material now
  // refers to.
  apMaterial->SetSimplifiedMaterial(pCopy.release());
}

}  // namespace vyke
