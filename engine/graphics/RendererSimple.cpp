/*
 * Draws the world in fixed passes over compiled object lists, using two programs that LoadData
 * builds and DestroyData frees. SetupRenderList has to run before RenderObjects, because it culls
 * the world and compiles the lists that the passes pick by index. The passes share the renderer's
 * device state, so a setting that one pass leaves alone carries over from the pass before it.
 */
#include "engine/graphics/RendererSimple.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderable.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

// A pass in RenderObjects needs its flag here, or its list is not asked for when the render list
// is compiled.
constexpr int kSimpleCompileFlags = eRenderListCompileFlag_Z | eRenderListCompileFlag_Diffuse |
                                    eRenderListCompileFlag_Translucent | eRenderListCompileFlag_Decal;
// These index the render list's compiled lists, so they have to follow its numbering; index 3 is
// not drawn here.
constexpr int kZList = 0;
constexpr int kDiffuseList = 1;
constexpr int kDecalList = 2;
constexpr int kTranslucentList = 4;

}  // namespace

cRendererSimple::cRendererSimple(cGraphics* apGraphics, cResources* apResources, cJobManager* apJobManager)
    : iRenderer("Simple", apGraphics, apResources, apJobManager, 0) {}

cRendererSimple::~cRendererSimple() { DestroyData(); }

bool cRendererSimple::LoadData() {
  // Frees the programs of an earlier load, so that loading again does not leak them.
  DestroyData();
  mpFlatProgram = CreateBaseProgram("FlatShader", {});
  mpDiffuseProgram = CreateBaseProgram("DiffuseShader", {"UseUv", "UseColor", "UseDiffuse"});
  // The start-up ends the program when a renderer fails, and this one is rarely used: a missing
  // program is an error and a warning that the renderer draws nothing, not a silent success.
  if (mpFlatProgram == nullptr || mpDiffuseProgram == nullptr)
    Warning("Renderer '%s' is missing programs and draws nothing\n", msName.c_str());
  return true;
}

void cRendererSimple::DestroyData() {
  if (mpGraphics == nullptr) return;
  if (mpFlatProgram) mpGraphics->DestroyGpuProgram(mpFlatProgram);
  if (mpDiffuseProgram) mpGraphics->DestroyGpuProgram(mpDiffuseProgram);
  // Cleared so that a second call, such as the destructor's after an explicit one, does not
  // destroy the same program twice.
  mpFlatProgram = nullptr;
  mpDiffuseProgram = nullptr;
}

void cRendererSimple::SetupRenderList() { CullWithoutOcclusionAndCompile(kSimpleCompileFlags); }

// The matrix is set first because the buffer update is given only the block and the program, and
// takes the matrix from the renderer's state.
void cRendererSimple::SetObjectMatrix(const cMatrixf* apMatrix, iGpuProgram* apProgram) {
  SetModelMatrix(apMatrix);
  UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, apProgram);
}

void cRendererSimple::DrawObject(iRenderable* apObject) {
  SetVertexBuffer(apObject->GetVertexBuffer());
  // Without a vertex buffer there is nothing to draw, so the object is skipped.
  if (apObject->GetVertexBuffer()) DrawCurrent();
}

void cRendererSimple::RenderObjects() {
  const bool bLog = mpCurrentSettings && mpCurrentSettings->mbLog;
  if (bLog) Log("----------\n -- Start Rendering %s:\n----------\n", "Simple");
  if (mpCurrentRenderList == nullptr) return;

  // Depth: alpha-mapped objects cut their shape in with the diffuse program.
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetDepthTestActive(true);
  SetDepthWriteActive(true);
  SetBlendMode(eMaterialBlendMode_None);
  // With no colour channel written, this pass leaves only depth behind.
  SetChannelMode(eMaterialChannelMode_None);
  SetTextureRange(nullptr, 0);
  for (const cRenderListCompiledObject& record : mpCurrentRenderList->GetCompiledObjects(kZList)) {
    iTexture* pAlpha = record.mpMaterial ? record.mpMaterial->GetTexture(eMaterialTexture_Alpha) : nullptr;
    SetTexture(0, pAlpha);
    iGpuProgram* pProgram = pAlpha ? mpDiffuseProgram : mpFlatProgram;
    SetModelMatrix(record.mpObject->mpModelMatrix);
    if (pProgram) {
      SetGpuProgram(pProgram);
      UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments, pProgram);
    }
    DrawObject(record.mpObject);
  }

  // Solid colour, once per pixel: only where the depth pass left this object's own depth.
  SetDepthTestFunc(eDepthTestFunc_Equal);
  SetDepthWriteActive(false);
  SetChannelMode(eMaterialChannelMode_RGBA);
  SetTextureRange(nullptr, 0);
  SetGpuProgram(mpDiffuseProgram);
  for (const cRenderListCompiledObject& record : mpCurrentRenderList->GetCompiledObjects(kDiffuseList)) {
    SetTexture(0, record.mpMaterial ? record.mpMaterial->GetTexture(eMaterialTexture_Diffuse) : nullptr);
    // This is the same mpModelMatrix as in the depth pass: another matrix would give other depths,
    // and the Equal test would reject the object's pixels.
    SetObjectMatrix(record.mpObject->mpModelMatrix, mpDiffuseProgram);
    DrawObject(record.mpObject);
  }

  // Equal would drop decal pixels whose depth differs from the stored one, so the test goes back
  // to LessOrEqual.
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetDepthWriteActive(false);
  SetGpuProgram(mpDiffuseProgram);
  for (const cRenderListCompiledObject& record : mpCurrentRenderList->GetCompiledObjects(kDecalList)) {
    SetBlendMode(record.mpMaterial ? record.mpMaterial->GetBlendMode() : eMaterialBlendMode_None);
    SetTexture(0, record.mpMaterial ? record.mpMaterial->GetTexture(eMaterialTexture_Diffuse) : nullptr);
    SetObjectMatrix(record.mpObject->mpModelMatrix, mpDiffuseProgram);
    DrawObject(record.mpObject);
  }

  RunCallbacks(eRendererMessage_PostSolid);

  // Depth state and program are set again, although the decals used the same, because a callback
  // can change them.
  SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  SetDepthWriteActive(false);
  SetGpuProgram(mpDiffuseProgram);
  for (const cRenderListCompiledObject& record : mpCurrentRenderList->GetCompiledObjects(kTranslucentList)) {
    iRenderable* pObject = record.mpObject;
    // The update comes first, since it can change the matrix and vertex buffer that are fetched
    // for this frustum below.
    pObject->UpdateGraphicsForViewport(mpCurrentFrustum, mfCurrentFrameTime);
    SetBlendMode(record.mpMaterial ? record.mpMaterial->GetBlendMode() : eMaterialBlendMode_None);
    SetTexture(0, record.mpMaterial ? record.mpMaterial->GetTexture(eMaterialTexture_Diffuse) : nullptr);
    SetObjectMatrix(pObject->GetModelMatrix(mpCurrentFrustum), mpDiffuseProgram);
    DrawObject(pObject);
  }

  RunCallbacks(eRendererMessage_PostTranslucent);
  if (bLog) Log("----------\n");
}

}  // namespace vyke
