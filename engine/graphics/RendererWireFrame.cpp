#include "engine/graphics/RendererWireFrame.h"

#include <cstring>

#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderListContainer.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderable.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

constexpr int kWireFrameCompileFlags =
    eRenderListCompileFlag_Diffuse | eRenderListCompileFlag_Translucent | eRenderListCompileFlag_Decal;
constexpr int kDiffuseList = 1;
constexpr int kDecalList = 2;
constexpr int kTranslucentList = 4;
// The instanced program's per-view block (a_mtxFrameViewProjection first), the batch block, the
// instance buffer's unit, the draw flag's float in the matrix block and one instance's record
// (the model matrix, then the colour), as the base vertex program reads them.
constexpr int kFrameBlockSize = 416;
constexpr unsigned int kInstanceUnit = 15;
constexpr int kDrawArgumentsFloat = 48;
constexpr int kInstanceVectors = 5;

iTexture* DiffuseTexture(const cRenderListCompiledObject& aRecord) {
  return aRecord.mpMaterial ? aRecord.mpMaterial->GetTexture(eMaterialTexture_Diffuse) : nullptr;
}

}  // namespace

cRendererWireFrame::cRendererWireFrame(cGraphics* apGraphics, cResources* apResources, cJobManager* apJobManager)
    : iRenderer("WireFrame", apGraphics, apResources, apJobManager, 0) {}

cRendererWireFrame::~cRendererWireFrame() { DestroyData(); }

bool cRendererWireFrame::LoadData() {
  DestroyData();
  mpDiffuseProgram = CreateBaseProgram("DiffuseShader", {"UseUv", "UseColor", "UseDiffuse"});
  // The instanced variant: this base shader switches its instanced path with UseTextureBuffer; it
  // has no UseExtendedArgs or UseStaticMeshInstancing switches, which would build the plain
  // program again.
  mpInstancedProgram = CreateBaseProgram(
      "DiffuseShader", {"UseUv", "UseColor", "UseDiffuse", "UseTextureBuffer"});
  if (mpGraphics)
    mpVertexShaderData =
        mpGraphics->CreateGpuBufferObject("Vertex Shader Data", eGpuBufferType_Uniform, kVertexShaderDataSize);
  if (mpVertexShaderData == nullptr) Error("Renderer 'WireFrame' could not make its vertex shader data buffer\n");
  if (mpDiffuseProgram == nullptr || mpInstancedProgram == nullptr || mpVertexShaderData == nullptr)
    Warning("Renderer '%s' is missing programs and draws nothing\n", msName.c_str());
  return true;
}

void cRendererWireFrame::DestroyData() {
  if (mpGraphics == nullptr) return;
  if (mpDiffuseProgram) mpGraphics->DestroyGpuProgram(mpDiffuseProgram);
  if (mpInstancedProgram) mpGraphics->DestroyGpuProgram(mpInstancedProgram);
  if (mpVertexShaderData) mpGraphics->DestroyGpuBufferObject(mpVertexShaderData);
  mpDiffuseProgram = nullptr;
  mpInstancedProgram = nullptr;
  mpVertexShaderData = nullptr;
}

void cRendererWireFrame::SetupRenderList() { CullWithoutOcclusionAndCompile(kWireFrameCompileFlags); }

void cRendererWireFrame::SetObjectMatrix(const cMatrixf* apMatrix) {
  SetModelMatrix(apMatrix);
  UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, mpDiffuseProgram);
}

void cRendererWireFrame::DrawObjectAsLines(iRenderable* apObject) {
  SetVertexBuffer(apObject->GetVertexBuffer());
  if (apObject->GetVertexBuffer()) DrawCurrent(eVertexBufferDrawType_LineStrip, 0, -1);
}

// Each record's model-view-projection matrix is made as its single draw makes it and stands in
// the instance record as the model matrix, with the identity as the view's matrix: the program
// multiplies by 1 and 0 only, so every vertex lands where its single draw would put it.
void cRendererWireFrame::PrepareInstancedRuns(const std::vector<cRenderListCompiledObject>& avRecords) {
  mvRuns.clear();
  mpFrameBlockBuffer = nullptr;
  iGpuBufferObject* pSettings = GetSettingsUniformBuffer(true);
  if (mpInstancedProgram == nullptr || mpCurrentInstanceBuffer == nullptr || pSettings == nullptr) return;
  size_t lFirst = 0;
  while (lFirst < avRecords.size()) {
    const cRenderListCompiledObject& first = avRecords[lFirst];
    iVertexBuffer* pBuffer = first.mpObject->GetVertexBuffer();
    size_t lEnd = lFirst + 1;
    while (lEnd < avRecords.size() && avRecords[lEnd].mpObject->GetVertexBuffer() == pBuffer &&
           DiffuseTexture(avRecords[lEnd]) == DiffuseTexture(first))
      ++lEnd;
    const size_t lCount = lEnd - lFirst;
    if (pBuffer == nullptr || lCount < 2) {
      lFirst = lEnd;
      continue;
    }
    if (mpFrameBlockBuffer == nullptr) {
      const int64_t lOffset = pSettings->ReserveRange(kFrameBlockSize);
      if (lOffset < 0) return;
      alignas(16) float vBlock[kFrameBlockSize / 4] = {};
      vBlock[0] = vBlock[5] = vBlock[10] = vBlock[15] = 1.0f;
      pSettings->WriteToStaging(vBlock, lOffset, kFrameBlockSize);
      mpFrameBlockBuffer = pSettings;
      mlFrameBlockOffset = static_cast<int>(lOffset);
    }
    uint32_t lStart = 0;
    float* pData = AllocateInstanceData(lCount * kInstanceVectors, lStart);
    const int64_t lBatchOffset = pData ? pSettings->ReserveRange(cRenderListObjectBatch::kBlockSize) : -1;
    // Out of room: this run and the later ones are drawn one by one; the earlier ones still go.
    if (lBatchOffset < 0) break;
    const int32_t vBatch[2] = {static_cast<int32_t>(lStart), kInstanceVectors};
    pSettings->WriteToStaging(vBatch, lBatchOffset, sizeof(vBatch));
    for (size_t i = lFirst; i < lEnd; ++i) {
      SetModelMatrix(avRecords[i].mpObject->mpModelMatrix);
      // Column by column, as the program reads a matrix.
      const cMatrixf mtxT = GetModelViewProjectionMatrix().GetTranspose();
      std::memcpy(pData, &mtxT.m[0][0], 64);
      for (int c = 16; c < 20; ++c) pData[c] = 1.0f;
      pData += kInstanceVectors * 4;
    }
    mvRuns.push_back({lFirst, lEnd, pSettings, static_cast<int>(lBatchOffset)});
    lFirst = lEnd;
  }
  SetModelMatrix(nullptr);
  if (!mvRuns.empty()) UploadFrameGpuData();
}

void cRendererWireFrame::DrawInstancedRun(const cInstancedRun& aRun, const cRenderListCompiledObject& aFirst) {
  SetGpuProgram(mpInstancedProgram);
  SetTexture(0, DiffuseTexture(aFirst));
  SetTexture(kInstanceUnit, mpCurrentInstanceBuffer);
  const float fOn = 1.0f;
  std::memcpy(mvMatrixBlock + kDrawArgumentsFloat * 4, &fOn, sizeof(fOn));
  SetModelMatrix(nullptr);
  UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, mpInstancedProgram);
  // Single draws upload the block again and must see the flag off.
  std::memset(mvMatrixBlock + kDrawArgumentsFloat * 4, 0, sizeof(fOn));
  SetUniformBuffer(eRendererUniformBlock_FrameArguments, mpFrameBlockBuffer, mlFrameBlockOffset, kFrameBlockSize);
  SetUniformBuffer(eRendererUniformBlock_BatchArguments, aRun.mpBatchBuffer, aRun.mlBatchOffset,
                   cRenderListObjectBatch::kBlockSize);
  SetVertexBuffer(aFirst.mpObject->GetVertexBuffer());
  DrawCurrentInstanced(static_cast<int>(aRun.mlEnd - aRun.mlFirst), eVertexBufferDrawType_LineStrip, 0, -1);
}

void cRendererWireFrame::RenderObjects() {
  const bool bLog = mpCurrentSettings && mpCurrentSettings->mbLog;
  if (bLog) Log("----------\n -- Start Rendering %s:\n----------\n", "WireFrame");
  if (mpCurrentRenderList == nullptr) return;

  SetDepthTestActive(true);
  SetDepthWriteActive(true);
  SetBlendMode(eMaterialBlendMode_None);
  SetChannelMode(eMaterialChannelMode_RGBA);
  SetTextureRange(nullptr, 0);
  // The solid records come sorted by program, textures and vertex buffer: each run that shares
  // its texture and buffer is one instanced draw, in the list's order. The instanced program stays
  // bound from one run to the next; a single draw takes the plain program back.
  const std::vector<cRenderListCompiledObject>& vSolid = mpCurrentRenderList->GetCompiledObjects(kDiffuseList);
  PrepareInstancedRuns(vSolid);
  size_t lNextRun = 0;
  for (size_t i = 0; i < vSolid.size();) {
    if (lNextRun < mvRuns.size() && mvRuns[lNextRun].mlFirst == i) {
      DrawInstancedRun(mvRuns[lNextRun], vSolid[i]);
      i = mvRuns[lNextRun++].mlEnd;
      continue;
    }
    const cRenderListCompiledObject& record = vSolid[i++];
    SetGpuProgram(mpDiffuseProgram);
    SetTexture(0, DiffuseTexture(record));
    SetObjectMatrix(record.mpObject->mpModelMatrix);
    DrawObjectAsLines(record.mpObject);
  }

  SetGpuProgram(mpDiffuseProgram);
  SetTextureRange(nullptr, 0);
  SetDepthWriteActive(false);
  for (const cRenderListCompiledObject& record : mpCurrentRenderList->GetCompiledObjects(kDecalList)) {
    SetBlendMode(record.mpMaterial ? record.mpMaterial->GetBlendMode() : eMaterialBlendMode_None);
    SetTexture(0, DiffuseTexture(record));
    SetObjectMatrix(record.mpObject->mpModelMatrix);
    DrawObjectAsLines(record.mpObject);
  }

  RunCallbacks(eRendererMessage_PostSolid);

  SetTextureRange(nullptr, 0);
  SetDepthWriteActive(false);
  for (const cRenderListCompiledObject& record : mpCurrentRenderList->GetCompiledObjects(kTranslucentList)) {
    iRenderable* pObject = record.mpObject;
    pObject->UpdateGraphicsForViewport(mpCurrentFrustum, mfCurrentFrameTime);
    SetBlendMode(record.mpMaterial ? record.mpMaterial->GetBlendMode() : eMaterialBlendMode_None);
    SetTexture(0, DiffuseTexture(record));
    SetObjectMatrix(pObject->GetModelMatrix(mpCurrentFrustum));
    DrawObjectAsLines(pObject);
  }

  SetGpuProgram(nullptr);
  RunCallbacks(eRendererMessage_PostTranslucent);
  if (bLog) Log("----------\n");
}

}  // namespace vyke
