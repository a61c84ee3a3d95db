#include "engine/graphics/RendererWireFrame.h"

#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderList.h"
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
  mpInstancedProgram = CreateBaseProgram(
      "DiffuseShader", {"UseUv", "UseColor", "UseDiffuse", "UseExtendedArgs", "UseStaticMeshInstancing"});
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

void cRendererWireFrame::RenderObjects() {
  const bool bLog = mpCurrentSettings && mpCurrentSettings->mbLog;
  if (bLog) Log("----------\n -- Start Rendering %s:\n----------\n", "WireFrame");
  if (mpCurrentRenderList == nullptr) return;

  SetDepthTestActive(true);
  SetDepthWriteActive(true);
  SetBlendMode(eMaterialBlendMode_None);
  SetChannelMode(eMaterialChannelMode_RGBA);
  SetGpuProgram(mpDiffuseProgram);
  SetTextureRange(nullptr, 0);
  for (const cRenderListCompiledObject& record : mpCurrentRenderList->GetCompiledObjects(kDiffuseList)) {
    SetTexture(0, DiffuseTexture(record));
    SetObjectMatrix(record.mpObject->mpModelMatrix);
    DrawObjectAsLines(record.mpObject);
  }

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
