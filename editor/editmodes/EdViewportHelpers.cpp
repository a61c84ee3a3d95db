// The viewport's helper drawing: the programs and buffers every viewport keeps, the queues edit
// modes and objects fill during the pass after the post effects, and the immediate helpers.

#include <algorithm>
#include <cmath>
#include <tuple>

#include "editor/editmodes/EdCameraMode.h"
#include "editor/editmodes/EdViewportPane.h"
#include "editor/editmodes/EdViewportCamera.h"
#include "editor/framework/EdDrawable.h"
#include "editor/framework/EdEditMode.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdAuxRenderer.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdWorld.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/MaterialEnums.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/setup/Engine.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// Builds a program from a vertex and a fragment shader with no preprocessor variables, and ties
// each shader variable name to a number by which the Set calls in this file address it. A failed
// build gives null, and the drawing code tests its program for that.
iGpuProgram* MakeProgram(cGraphics* apGraphics, const tString& asName, const tString& asVtx, const tString& asFrag,
                         std::initializer_list<std::pair<int, const char*>> alUniforms) {
  cPrepParserVarContainer vars;
  iGpuProgram* pProgram = apGraphics->CreateGpuProgramFromShaders(asName, asVtx, asFrag, &vars);
  if (pProgram == nullptr) return nullptr;
  for (const auto& [lId, sName] : alUniforms) pProgram->GetVariableAsId(sName, lId);
  return pProgram;
}

void SetColor(iGpuProgram* apProgram, int alId, const cColor& aColor) {
  if (apProgram) apProgram->SetVec4f(alId, aColor.r, aColor.g, aColor.b, aColor.a);
}

bool SameColor(const cColor& a, const cColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

auto ColorKey(const cColor& a) { return std::make_tuple(a.r, a.g, a.b, a.a); }

}  // namespace

void iEdViewport::CreateHelpers() {
  cGraphics* pGraphics = mpEngine ? mpEngine->GetGraphics() : nullptr;
  iLowLevelGraphics* pLow = pGraphics ? pGraphics->GetLowLevel() : nullptr;
  if (pGraphics == nullptr || pLow == nullptr) return;
  // Written in the engine's shading language like every other shader here, so the files carry
  // its extension.
  mpComboProgram = MakeProgram(pGraphics, "ComboDrawProg", "flat_color_vtx.vksl", "flat_color_frag.vksl",
                               {{0, "a_mtxModelViewProjection"}, {5, "avColor"}, {8, "gvColor"}});
  mpBillboardProgram =
      MakeProgram(pGraphics, "BillboardDrawProg", "flat_color_vtx.vksl", "flat_texture_frag.vksl",
                  {{0, "a_mtxModelViewProjection"}, {1, "avColor"}, {2, "afBrightness"}, {3, "gvColor"}});
  // Built only in the editor of this name. Ids 0 and 5 mean the same as in the combo program, the
  // model-view-projection matrix and the colour, so FlushDrawList can set them whichever of the
  // two a call carries.
  if (mpEditor && mpEditor->GetEditorName() == "Mapwright") {
    mpTerrainMouseProgram = MakeProgram(pGraphics, "TerrainMouseDraw", "editor_terrain_vtx.vksl",
                                        "flat_color_frag.vksl",
                                        {{0, "a_mtxModelViewProjection"},
                                         {1, "a_mtxViewProjection"},
                                         {2, "avHeightMapOffsetAndScale"},
                                         {3, "avHeightMapProperties"},
                                         {4, "a_mtxModel"},
                                         {5, "avColor"},
                                         {6, "afHeightOffset"},
                                         {8, "gvColor"}});
  }

  // The billboard quad: four corners the drawing overwrites.
  mpBillboardQuad = pLow->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Quad,
                                             eVertexBufferUsage_Dynamic, false, 4, 4);
  // Positions take four floats a corner and are rewritten for each billboard by
  // WriteBillboardCorners, hence the dynamic buffer; the texture coordinates stay. Their order
  // must match the corners there: vertex 0 is right and low with (1, 1), vertex 2 left and high
  // with (0, 0).
  if (mpBillboardQuad) {
    mpBillboardQuad->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
    mpBillboardQuad->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
    const float vTex[4][3] = {{1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}};
    const float vZero[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i) {
      mpBillboardQuad->AddVertexVec3f(eVertexBufferElement_Position, vZero);
      mpBillboardQuad->AddVertexVec3f(eVertexBufferElement_TexCoord0, vTex[i]);
      mpBillboardQuad->AddIndex(static_cast<uint32_t>(i));
    }
    mpBillboardQuad->Compile(0);
  }

  // Three unit circles of 32 segments, one per axis plane.
  mpLineSphere = pLow->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Line,
                                          eVertexBufferUsage_Static, false, 96, 192);
  if (mpLineSphere) {
    mpLineSphere->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
    mpLineSphere->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
    for (int lCircle = 0; lCircle < 3; ++lCircle) {
      // Each circle has 32 vertices and 64 indices, two per segment. Circle 1 holds vertices 32 to
      // 63 and indices 64 to 127, a layout DrawCircle depends on to pick one circle out of the
      // buffer.
      const int lStart = lCircle * 32;
      for (int i = 0; i < 32; ++i) {
        const float fA = static_cast<float>(i) * kTwoPi / 32;
        const float fS = std::sin(fA), fC = std::cos(fA);
        // Circle 0 lies in the yz plane, circle 1 in xz and circle 2 in xy, so the number is that
        // of the axis the circle goes round.
        const cVector3f vPos = lCircle == 0 ? cVector3f(0, fS, fC) : (lCircle == 1 ? cVector3f(fC, 0, fS) : cVector3f(fC, fS, 0));
        mpLineSphere->AddVertexVec3f(eVertexBufferElement_Position, &vPos.x);
        mpLineSphere->AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1, 1, 1));
      }
      for (int i = 0; i < 31; ++i) {
        mpLineSphere->AddIndex(static_cast<uint32_t>(lStart + i));
        mpLineSphere->AddIndex(static_cast<uint32_t>(lStart + i + 1));
      }
      mpLineSphere->AddIndex(static_cast<uint32_t>(lStart + 31));
      mpLineSphere->AddIndex(static_cast<uint32_t>(lStart));
    }
    mpLineSphere->Compile(0);
  }

  mpLineBox = pLow->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Line,
                                       eVertexBufferUsage_Static, false, 8, 24);
  if (mpLineBox) {
    mpLineBox->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
    mpLineBox->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
    const cVector3f vCorners[8] = {{-0.5f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},
                                   {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                   {0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}};
    for (const cVector3f& vCorner : vCorners) {
      mpLineBox->AddVertexVec3f(eVertexBufferElement_Position, &vCorner.x);
      mpLineBox->AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1, 1, 1));
    }
    // Twelve edges of two indices: four along x, four along z, then four along y. The pair 0, 1
    // joins two corners that differ in x alone.
    const uint32_t vPairs[24] = {0, 1, 3, 2, 4, 5, 7, 6, 1, 5, 2, 6, 0, 4, 3, 7, 0, 3, 1, 2, 4, 7, 5, 6};
    for (uint32_t lIdx : vPairs) mpLineBox->AddIndex(lIdx);
    mpLineBox->Compile(0);
  }
  // DrawDirectionArrow writes positions into these by index, so the four vertices must be there
  // before it runs.
  for (tVertexVec& vArrow : mvArrowVertices) vArrow.assign(4, cVertex(cVector3f(0, 0, 0), cColor(1, 1, 1, 1)));
}

// The buffers are deleted here, while the programs go back through the graphics object that made
// them. The pointers are nulled afterwards, so a second call does nothing and AddDrawCall drops
// calls that would use a deleted line buffer.
void iEdViewport::DestroyHelpers() {
  delete mpBillboardQuad;
  delete mpLineSphere;
  delete mpLineBox;
  mpBillboardQuad = mpLineSphere = mpLineBox = nullptr;
  cGraphics* pGraphics = mpEngine ? mpEngine->GetGraphics() : nullptr;
  if (pGraphics) {
    for (iGpuProgram* pProgram : {mpComboProgram, mpBillboardProgram, mpTerrainMouseProgram})
      if (pProgram) pGraphics->DestroyGpuProgram(pProgram);
  }
  mpComboProgram = mpBillboardProgram = mpTerrainMouseProgram = nullptr;
}

// ---- Visible drawables ----

const std::vector<iEdDrawable*>& iEdViewport::GetVisibleDrawables() {
  // The list is collected again only after something has marked it dirty, as UpdateEngineCamera
  // does when the view changes; calls in between get the same list back.
  if (mbDrawablesDirty) {
    // Cleared before the collection, so that a mark set while collecting survives for the next
    // call.
    mbDrawablesDirty = false;
    ClearCollectedDrawables();
    if (iEdWorld* pWorld = mpEditor ? dynamic_cast<iEdWorld*>(mpEditor->GetWorld()) : nullptr)
      if (cEdObjectContainer* pObjects = pWorld->GetMainObjectContainer())
        ReserveCollectedDrawables(pObjects->GetObjectNum());
    CollectVisibleDrawables();
    NextDrawableCollection();
  }
  return GetCollectedDrawables();
}

void iEdViewport::DrawVisibleDrawables(cRendererCallbackFunctions* apFunctions) {
  cEdViewportDrawData data;
  data.mpViewport = this;
  data.mpFunctions = apFunctions;
  data.mlStage = 3;
  const int lFrame = mpAuxRenderer ? mpAuxRenderer->GetFrameNumber() : 0;
  if (auto* pMode = mpEditor ? dynamic_cast<iEdDrawable*>(mpEditor->GetActiveEditMode()) : nullptr)
    pMode->Draw(&data, 0, lFrame);
  for (iEdDrawable* pDrawable : GetVisibleDrawables()) pDrawable->Draw(&data, 0, lFrame);
}

// Copies the depth of the rendered scene into the viewport's target, so that the scene can hide
// what is drawn there afterwards. It works with the deferred renderer alone; with another one, or
// a missing buffer or target, it returns false before touching anything.
bool iEdViewport::CopySceneDepth(cRendererCallbackFunctions* apFunctions, bool abKeepFrameBuffer) {
  auto* pDeferred = apFunctions ? dynamic_cast<cRendererDeferred*>(apFunctions->GetRenderer()) : nullptr;
  iLowLevelGraphics* pLow = apFunctions ? apFunctions->GetLowLevelGfx() : nullptr;
  iFrameBuffer* pDepth = pDeferred ? pDeferred->GetGBufferFrameBuffer(0, 3) : nullptr;
  if (pDepth == nullptr || pLow == nullptr || mpTarget == nullptr) return false;
  iFrameBuffer* pCurrent = abKeepFrameBuffer ? pLow->GetCurrentFrameBuffer() : mpTarget;
  // Both rectangles sit at the region's place, the geometry buffer being drawn at the target's.
  pLow->BlitFrameBuffer(pDepth, eClearFrameBufferFlag_Depth, mpTarget, mvRegionPos, mvRegionSize, mvRegionPos,
                        cVector2l(0, 0));
  // The copy leaves other frame buffers bound.
  apFunctions->SetFrameBuffer(pCurrent, true);
  return true;
}

// ---- Queues ----

void iEdViewport::AddDrawCall(iGpuProgram* apProgram, iVertexBuffer* apBuffer, const cMatrixf& a_mtxModel,
                              const cColor& aColor, int alFirstIndex, int alIndexCount, int alList,
                              eVertexBufferDrawType aDrawType) {
  // List 0 is drawn with a depth test but no depth write, list 1 in the overlay and list 2 with no
  // depth test; FlushDrawLists sets this up. Another list number is dropped, and so is a null
  // buffer, which covers a line buffer that could not be made. The call keeps bare pointers, so
  // buffer and program must live until the flush.
  if (alList < 0 || alList > 2 || apBuffer == nullptr) return;
  cDrawCall call;
  call.mpProgram = apProgram ? apProgram : mpComboProgram;
  call.mpBuffer = apBuffer;
  call.mlFirstIndex = alFirstIndex;
  call.mlIndexCount = alIndexCount;
  call.mColor = aColor;
  call.m_mtxModel = a_mtxModel;
  call.mDrawType = aDrawType;
  mvDrawLists[alList].push_back(call);
}

namespace {

// Scales about the origin and then moves to avPos; writing the translation in last keeps it out of
// the scaling. With scale 3 and position (10, 0, 0), the point (1, 0, 0) lands on (13, 0, 0).
cMatrixf ScaleAt(const cVector3f& avScale, const cVector3f& avPos) {
  cMatrixf mtx = cMath::MatrixScale(avScale);
  mtx.SetTranslation(avPos);
  return mtx;
}

}  // namespace

void iEdViewport::DrawSphere(const cVector3f& avPos, float afRadius, const cColor& aColor, iGpuProgram* apProgram,
                             int alList) {
  AddDrawCall(apProgram, mpLineSphere, ScaleAt(cVector3f(afRadius), avPos), aColor, 0, -1, alList,
              eVertexBufferDrawType_LastEnum);
}

// Takes 64 indices, one circle's share of the sphere buffer, from the start held in mvCircleStart;
// the test keeps alCircle within that table.
void iEdViewport::DrawCircle(int alCircle, const cVector3f& avPos, float afRadius, const cColor& aColor,
                             iGpuProgram* apProgram, int alList) {
  if (alCircle < 0 || alCircle > 2) return;
  AddDrawCall(apProgram, mpLineSphere, ScaleAt(cVector3f(afRadius), avPos), aColor, mvCircleStart[alCircle], 64,
              alList, eVertexBufferDrawType_LastEnum);
}

void iEdViewport::DrawBox(const cMatrixf& a_mtxModel, const cColor& aColor, iGpuProgram* apProgram, int alList) {
  AddDrawCall(apProgram, mpLineBox, a_mtxModel, aColor, 0, -1, alList, eVertexBufferDrawType_LastEnum);
}

// avSize is the full edge length on each axis, the line box having edges of length 1: size 2 at
// centre 10 reaches from 9 to 11.
void iEdViewport::DrawBoxCentered(const cVector3f& avCentre, const cVector3f& avSize, const cColor& aColor,
                                  iGpuProgram* apProgram, int alList) {
  AddDrawCall(apProgram, mpLineBox, ScaleAt(avSize, avCentre), aColor, 0, -1, alList, eVertexBufferDrawType_LastEnum);
}

// Drawn in FlushDrawLists after list 1 and before lists 0 and 2. Lines write depth, so they can
// hide parts of list 0 that lie behind them.
void iEdViewport::DrawLine(const cVector3f& avStart, const cVector3f& avEnd, const cColor& aColor) {
  mvLines.push_back({avStart, avEnd, aColor});
}

// The position is in view space, as FlushBillboards applies the projection alone; DrawBillboard is
// the one that takes a world position.
void iEdViewport::AddBillboardDrawCall(iTexture* apTexture, const cVector3f& avViewPos, const cVector2f& avSize,
                                       const cColor& aColor, float afBrightness) {
  mvBillboards.push_back({apTexture, aColor, afBrightness, avViewPos, avSize});
}

// Holds the pointer until RunQueuedDrawHelpers, so the drawable must live that long. Repeats are
// not filtered: one queued twice draws its helpers twice.
void iEdViewport::QueueDrawHelpers(iEdDrawable* apDrawable) {
  if (apDrawable) mvQueuedHelpers.push_back(apDrawable);
}

// ---- Flushes ----

void iEdViewport::FlushDrawList(int alList, cRendererCallbackFunctions* apFunctions) {
  std::vector<cDrawCall>& vList = mvDrawLists[alList];
  iRenderer* pRenderer = apFunctions->GetRenderer();
  cFrustum* pFrustum = pRenderer ? pRenderer->GetCurrentFrustum() : nullptr;
  if (pRenderer == nullptr || pFrustum == nullptr) {
    // Dropped even though nothing was drawn, else the calls would pile up and appear in a later
    // frame.
    vList.clear();
    return;
  }
  // Groups calls that share program, buffer and colour, to change bindings seldom. Calls equal in
  // these three keep the order they were queued in; between groups that order is lost, so a caller
  // can't count on a later call in list 2 lying on top.
  std::stable_sort(vList.begin(), vList.end(), [](const cDrawCall& a, const cDrawCall& b) {
    if (a.mpProgram != b.mpProgram) return a.mpProgram < b.mpProgram;
    if (a.mpBuffer != b.mpBuffer) return a.mpBuffer < b.mpBuffer;
    return ColorKey(a.mColor) < ColorKey(b.mColor);
  });
  const cMatrixf mtxViewProj = cMath::MatrixMul(pFrustum->GetProjectionMatrix(), pFrustum->GetViewMatrix());
  iGpuProgram* pLastProgram = nullptr;
  iVertexBuffer* pLastBuffer = nullptr;
  bool bColorSet = false;
  cColor lastColor;
  for (size_t i = 0; i < vList.size(); ++i) {
    const cDrawCall& call = vList[i];
    // The first call needs its own test: pLastProgram begins as null, and a call may carry a null
    // program when the combo program could not be built. Colour is a value held by the program, so
    // a new program gets it again even if the call before had the same one.
    if (i == 0 || call.mpProgram != pLastProgram) {
      if (call.mpProgram) call.mpProgram->SetMatrixf(1, mtxViewProj);
      pRenderer->SetGpuProgram(call.mpProgram);
      pLastProgram = call.mpProgram;
      bColorSet = false;
    }
    if (i == 0 || call.mpBuffer != pLastBuffer) {
      pRenderer->SetVertexBuffer(call.mpBuffer);
      pLastBuffer = call.mpBuffer;
    }
    if (call.mpProgram) {
      if (!bColorSet || !SameColor(call.mColor, lastColor)) {
        SetColor(call.mpProgram, 5, call.mColor);
        lastColor = call.mColor;
        bColorSet = true;
      }
      // Sent for each call without comparing, since the model matrix is no part of the sort. It
      // stands on the right of the product and so acts on the vertex first.
      call.mpProgram->SetMatrixf(0, cMath::MatrixMul(mtxViewProj, call.m_mtxModel));
      call.mpProgram->SetMatrixf(4, call.m_mtxModel);
    }
    pRenderer->DrawCurrent(call.mDrawType, call.mlFirstIndex, call.mlIndexCount);
  }
  vList.clear();
}

// Draws the queues in a fixed order: list 1 in the overlay, then in the main target the lines,
// list 0 and list 2. List 2 comes last because it ignores depth, and whatever followed it could
// cover it.
void iEdViewport::FlushDrawLists(cRendererCallbackFunctions* apFunctions) {
  if (apFunctions == nullptr) return;
  iRenderer* pRenderer = apFunctions->GetRenderer();
  iLowLevelGraphics* pLow = apFunctions->GetLowLevelGfx();
  iFrameBuffer* pOverlay = mpEditor ? mpEditor->GetOverlayRenderTarget() : nullptr;
  iFrameBuffer* pMain = mpTarget;
  // List 1 in the overlay's own depth buffer: over the scene, yet hiding one another. Only list 1
  // draws there, so an empty list leaves the overlay alone: its clear is a pass over the whole
  // region, every view every frame.
  if (pLow) pLow->SetClearDepth(1.0f);
  if (pOverlay && pRenderer && !mvDrawLists[1].empty()) {
    pRenderer->SetFrameBuffer(pOverlay, true, true);
    apFunctions->SetDepthTest(true);
    apFunctions->SetDepthWrite(true);
    pRenderer->ClearFrameBuffer(eClearFrameBufferFlag_Depth, true);
  }
  apFunctions->SetStencilActive(false);
  FlushDrawList(1, apFunctions);
  if (pRenderer && pMain) pRenderer->SetFrameBuffer(pMain, true, true);
  // FlushDrawList leaves its last program and buffer bound. They are taken off here, and the
  // matrix with them, because the lines bring their own colour and end points that are already
  // placed.
  apFunctions->SetProgram(nullptr);
  apFunctions->SetMatrix(nullptr);
  apFunctions->SetVertexBuffer(nullptr);
  apFunctions->SetTextureRange(nullptr, 0);
  apFunctions->SetDepthTest(true);
  apFunctions->SetDepthWrite(true);
  if (pLow)
    for (const cLineCall& line : mvLines) pLow->DrawLine(line.mvStart, line.mvEnd, line.mColor);
  mvLines.clear();
  apFunctions->SetDepthTest(true);
  // List 0 is hidden by nearer scene parts and lines but leaves no depth itself, so its pieces
  // don't cut one another off.
  apFunctions->SetDepthWrite(false);
  FlushDrawList(0, apFunctions);
  apFunctions->SetDepthTest(false);
  apFunctions->SetDepthWrite(false);
  FlushDrawList(2, apFunctions);
  apFunctions->SetProgram(nullptr);
  apFunctions->SetVertexBuffer(nullptr);
  apFunctions->SetDepthTest(true);
  apFunctions->SetDepthWrite(true);
}

// Lays the quad flat in view space, facing the camera, with avPos in its middle. Position (10, 5,
// -20) and size (4, 2) give corners from x 8 to 12 and y 4 to 6, at z -20. The billboards share
// this one quad, so it must be drawn before the next call overwrites it.
void iEdViewport::WriteBillboardCorners(const cVector3f& avPos, const cVector2f& avSize) {
  if (mpBillboardQuad == nullptr) return;
  float* pPos = mpBillboardQuad->GetFloatArray(eVertexBufferElement_Position);
  if (pPos == nullptr) return;
  // The step between vertices is read from the buffer: with four floats, vertex 2 starts at float
  // 8, and the fourth float has to be 1 for the matrix to treat the corner as a point.
  const int lStride = mpBillboardQuad->GetElementNum(eVertexBufferElement_Position);
  const float fHw = avSize.x * 0.5f, fHh = avSize.y * 0.5f;
  const cVector2f vCorners[4] = {{avPos.x + fHw, avPos.y - fHh},
                                 {avPos.x - fHw, avPos.y - fHh},
                                 {avPos.x - fHw, avPos.y + fHh},
                                 {avPos.x + fHw, avPos.y + fHh}};
  for (int i = 0; i < 4; ++i) {
    pPos[i * lStride + 0] = vCorners[i].x;
    pPos[i * lStride + 1] = vCorners[i].y;
    pPos[i * lStride + 2] = avPos.z;
    if (lStride > 3) pPos[i * lStride + 3] = 1;
  }
  mpBillboardQuad->UpdateData(GetElementBit(eVertexBufferElement_Position), false);
}

// After the sort, texture, colour and brightness are sent only where they differ from the
// billboard before: textures A, A, B need two changes. The list is emptied at the end even if the
// program or renderer is missing, so nothing is carried into the next flush.
void iEdViewport::FlushBillboards(cRendererCallbackFunctions* apFunctions) {
  if (apFunctions == nullptr) return;
  std::stable_sort(mvBillboards.begin(), mvBillboards.end(), [](const cBillboardCall& a, const cBillboardCall& b) {
    if (a.mpTexture != b.mpTexture) return a.mpTexture < b.mpTexture;
    if (!SameColor(a.mColor, b.mColor)) return ColorKey(a.mColor) < ColorKey(b.mColor);
    return a.mfBrightness < b.mfBrightness;
  });
  iRenderer* pRenderer = apFunctions->GetRenderer();
  cFrustum* pFrustum = pRenderer ? pRenderer->GetCurrentFrustum() : nullptr;
  apFunctions->SetMatrix(nullptr);
  apFunctions->SetDepthTest(true);
  apFunctions->SetDepthWrite(true);
  apFunctions->SetBlendMode(eMaterialBlendMode_Alpha);
  apFunctions->SetVertexBuffer(mpBillboardQuad);
  apFunctions->SetProgram(mpBillboardProgram);
  if (mpBillboardProgram && pFrustum) mpBillboardProgram->SetMatrixf(0, pFrustum->GetProjectionMatrix());
  for (size_t i = 0; i < mvBillboards.size() && mpBillboardProgram && pRenderer; ++i) {
    const cBillboardCall& call = mvBillboards[i];
    if (i == 0 || call.mpTexture != mvBillboards[i - 1].mpTexture) apFunctions->SetTexture(0, call.mpTexture);
    if (i == 0 || !SameColor(call.mColor, mvBillboards[i - 1].mColor)) SetColor(mpBillboardProgram, 1, call.mColor);
    if (i == 0 || call.mfBrightness != mvBillboards[i - 1].mfBrightness)
      mpBillboardProgram->SetFloat(2, call.mfBrightness);
    WriteBillboardCorners(call.mvViewPos, call.mvSize);
    pRenderer->DrawCurrent(eVertexBufferDrawType_Quad);
  }
  apFunctions->SetProgram(nullptr);
  apFunctions->SetVertexBuffer(nullptr);
  apFunctions->SetTextureRange(nullptr, 0);
  apFunctions->SetBlendMode(eMaterialBlendMode_None);
  mvBillboards.clear();
}

void iEdViewport::RunQueuedDrawHelpers(cRendererCallbackFunctions* apFunctions) {
  cEdViewportDrawData data;
  data.mpViewport = this;
  data.mpFunctions = apFunctions;
  data.mlStage = 3;
  std::vector<iEdDrawable*> vQueued;
  // The queue is taken over before the loop, so a helper may queue drawables while it runs: those
  // go into the emptied member, wait for the next call and don't disturb the loop.
  vQueued.swap(mvQueuedHelpers);
  for (iEdDrawable* pDrawable : vQueued) pDrawable->DrawHelpers(&data);
}

// ---- Immediate helpers ----

namespace {

cMatrixf ViewProjection(cRendererCallbackFunctions* apFunctions) {
  iRenderer* pRenderer = apFunctions ? apFunctions->GetRenderer() : nullptr;
  cFrustum* pFrustum = pRenderer ? pRenderer->GetCurrentFrustum() : nullptr;
  return pFrustum ? cMath::MatrixMul(pFrustum->GetProjectionMatrix(), pFrustum->GetViewMatrix()) : cMatrixf_Identity;
}

}  // namespace

// With abManageState off, the caller must have bound the combo program and set colour and blending
// itself; aColor is then unused and the buffer stays bound on return. A run of buffers can share
// one setup this way.
void iEdViewport::DrawVertexBufferFlat(iVertexBuffer* apBuffer, const cMatrixf& a_mtxModel, const cColor& aColor,
                                       cRendererCallbackFunctions* apFunctions, bool abManageState) {
  if (apFunctions == nullptr || apBuffer == nullptr || mpComboProgram == nullptr) return;
  if (abManageState) {
    apFunctions->SetBlendMode(eMaterialBlendMode_Alpha);
    apFunctions->SetTextureRange(nullptr, 0);
    apFunctions->SetProgram(mpComboProgram);
    SetColor(mpComboProgram, 5, aColor);
    SetColor(mpComboProgram, 8, aColor);
  }
  mpComboProgram->SetMatrixf(0, cMath::MatrixMul(ViewProjection(apFunctions), a_mtxModel));
  apFunctions->SetVertexBuffer(apBuffer);
  apFunctions->DrawCurrent();
  if (abManageState) {
    apFunctions->SetVertexBuffer(nullptr);
    apFunctions->SetProgram(nullptr);
    apFunctions->SetBlendMode(eMaterialBlendMode_None);
  }
}

// Fills the mesh in one colour, each sub-mesh placed by its own matrix; one without a matrix is
// drawn as if already in world space. Blending and depth are left as the caller set them.
void iEdViewport::DrawMeshEntityFlat(cMeshEntity* apEntity, const cColor& aColor,
                                     cRendererCallbackFunctions* apFunctions) {
  if (apEntity == nullptr || apFunctions == nullptr || mpComboProgram == nullptr) return;
  apFunctions->SetTextureRange(nullptr, 0);
  apFunctions->SetProgram(mpComboProgram);
  SetColor(mpComboProgram, 5, aColor);
  SetColor(mpComboProgram, 8, aColor);
  const cMatrixf mtxViewProj = ViewProjection(apFunctions);
  for (int i = 0; i < apEntity->GetSubMeshEntityNum(); ++i) {
    cSubMeshEntity* pSub = apEntity->GetSubMeshEntity(static_cast<unsigned int>(i));
    if (pSub == nullptr || pSub->GetVertexBuffer() == nullptr) continue;
    const cMatrixf* pModel = pSub->GetModelMatrix(nullptr);
    mpComboProgram->SetMatrixf(0, pModel ? cMath::MatrixMul(mtxViewProj, *pModel) : mtxViewProj);
    apFunctions->SetVertexBuffer(pSub->GetVertexBuffer());
    apFunctions->DrawCurrent();
  }
  apFunctions->SetMatrix(nullptr);
  apFunctions->SetVertexBuffer(nullptr);
  apFunctions->SetProgram(nullptr);
}

// Tests depth but doesn't write it, so nearer things hide the lines and the lines hide nothing
// drawn later. On return the alpha blending and these depth settings are still in force.
void iEdViewport::DrawMeshEntityLines(cMeshEntity* apEntity, const cColor& aColor,
                                      cRendererCallbackFunctions* apFunctions) {
  if (apEntity == nullptr || apFunctions == nullptr || mpComboProgram == nullptr) return;
  apFunctions->SetProgram(mpComboProgram);
  mpComboProgram->SetMatrixf(0, cMath::MatrixMul(ViewProjection(apFunctions), apEntity->GetWorldMatrix()));
  SetColor(mpComboProgram, 5, aColor);
  apFunctions->SetBlendMode(eMaterialBlendMode_Alpha);
  apFunctions->SetDepthTest(true);
  apFunctions->SetDepthWrite(false);
  for (int i = 0; i < apEntity->GetSubMeshEntityNum(); ++i) {
    cSubMeshEntity* pSub = apEntity->GetSubMeshEntity(static_cast<unsigned int>(i));
    if (pSub == nullptr || pSub->GetVertexBuffer() == nullptr) continue;
    apFunctions->SetMatrix(pSub->GetModelMatrix(nullptr));
    apFunctions->SetVertexBuffer(pSub->GetVertexBuffer());
    apFunctions->DrawCurrent(eVertexBufferDrawType_Line);
  }
  apFunctions->SetVertexBuffer(nullptr);
  apFunctions->SetMatrix(nullptr);
  apFunctions->SetProgram(nullptr);
}

// Draws at once, with the depth settings the caller has made, while AddBillboardDrawCall waits for
// the flush. It can use the shared quad in between, since queued billboards write their corners
// only when they are flushed.
void iEdViewport::DrawBillboard(iTexture* apTexture, const cVector3f& avWorldPos, const cVector2f& avSize,
                                const cColor& aColor, cRendererCallbackFunctions* apFunctions,
                                eMaterialBlendMode aBlend) {
  if (apFunctions == nullptr || mpBillboardProgram == nullptr) return;
  iRenderer* pRenderer = apFunctions->GetRenderer();
  cFrustum* pFrustum = pRenderer ? pRenderer->GetCurrentFrustum() : nullptr;
  apFunctions->SetMatrix(nullptr);
  cVector3f vViewPos, vSize;
  GetViewPosAndScaledSize(avWorldPos, cVector3f(avSize.x, avSize.y, 0), &vViewPos, &vSize);
  WriteBillboardCorners(vViewPos, cVector2f(vSize.x, vSize.y));
  apFunctions->SetProgram(mpBillboardProgram);
  if (pFrustum) mpBillboardProgram->SetMatrixf(0, pFrustum->GetProjectionMatrix());
  SetColor(mpBillboardProgram, 1, aColor);
  SetColor(mpBillboardProgram, 3, aColor);
  mpBillboardProgram->SetFloat(2, 1.0f);
  apFunctions->SetBlendMode(aBlend);
  apFunctions->SetTexture(0, apTexture);
  apFunctions->SetVertexBuffer(mpBillboardQuad);
  apFunctions->DrawCurrent(eVertexBufferDrawType_Quad);
  apFunctions->SetVertexBuffer(nullptr);
  apFunctions->SetTexture(0, nullptr);
  apFunctions->SetProgram(nullptr);
  apFunctions->SetBlendMode(eMaterialBlendMode_None);
}

// Draws a line along the model's own y axis with an open four-sided head at its end. Length 10 and
// head size (0.1, 0.2) give a head 2 high and 1 out to each side, its base at y 8 and its tip at y
// 10.
void iEdViewport::DrawDirectionArrow(cRendererCallbackFunctions* apFunctions, const cMatrixf& a_mtxModel,
                                     float afLength, bool abConstantScreenSize, const cVector2f& avHeadSize,
                                     const cColor& aColor, float afOrthoFactor, float afPerspectiveDivisor) {
  iLowLevelGraphics* pLow = apFunctions ? apFunctions->GetLowLevelGfx() : nullptr;
  if (pLow == nullptr) return;
  float fLength = afLength;
  cCamera* pCamera = GetEngineCamera();
  // Here afLength gives way to a length that grows with the view: an orthographic view 50 wide and
  // a factor of 0.1 give 5, and in perspective so do a depth of 40 and a divisor of 8. With a zero
  // divisor, or no camera, afLength stays.
  if (abConstantScreenSize && pCamera) {
    const float fZ = cMath::MatrixMul(pCamera->GetViewMatrix(), a_mtxModel.GetTranslation()).z;
    if (pCamera->GetProjectionType() == eProjectionType_Orthographic)
      fLength = afOrthoFactor * pCamera->GetOrthoViewSize().x;
    else if (afPerspectiveDivisor != 0)
      fLength = std::fabs(fZ) / afPerspectiveDivisor;
  }
  const float fD = fLength * avHeadSize.x, fH = fLength * avHeadSize.y;
  const cVector3f vApex(0, 0, 0);
  // Each side is a triangle given as a quad with the tip used twice. In order they face +z, -z, +x
  // and -x.
  const cVector3f vCorners[4][4] = {{{fD, -fH, fD}, {-fD, -fH, fD}, vApex, vApex},
                                    {{fD, -fH, -fD}, vApex, vApex, {-fD, -fH, -fD}},
                                    {{fD, -fH, -fD}, {fD, -fH, fD}, vApex, vApex},
                                    {{-fD, -fH, -fD}, vApex, vApex, {-fD, -fH, fD}}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) mvArrowVertices[i][j].mvPos = vCorners[i][j];
  // The geometry has its tip at the origin; moving it up by the length puts the tail of the line
  // at the model's origin instead.
  const cMatrixf mtxModel = cMath::MatrixMul(a_mtxModel, cMath::MatrixTranslate(cVector3f(0, fLength, 0)));
  apFunctions->SetMatrix(const_cast<cMatrixf*>(&mtxModel));
  // The head is filled in the flat colour whatever the caller left bound: the device's plain
  // program takes the vertex colour alone (a textured one would tint the head with the bound
  // texture), and its open sides are seen from within as well, so no face is culled.
  apFunctions->SetProgram(nullptr);
  pLow->DrawLine(cVector3f(0, -fLength, 0), vApex, aColor);
  const bool bWasCulling = apFunctions->SetCullActive(false);
  for (const tVertexVec& vArrow : mvArrowVertices) pLow->DrawQuadColored(vArrow, aColor);
  if (bWasCulling) apFunctions->SetCullActive(true);
  apFunctions->SetMatrix(nullptr);
}

// Joins avStart and avEnd by equal pieces drawn end to end: from 0 to 10 with 4 segments they
// break at 2.5, 5 and 7.5. Fewer than one segment draws nothing, which also rules out a division
// by zero. One piece ends where the next begins by the same formula, so no gap appears.
void iEdViewport::DrawSegmentedLine(iLowLevelGraphics* apLowLevel, const cVector3f& avStart, const cVector3f& avEnd,
                                    int alSegments, const cColor& aColor) {
  if (apLowLevel == nullptr || alSegments < 1) return;
  const cVector3f vDelta = avEnd - avStart;
  for (int k = 0; k < alSegments; ++k) {
    apLowLevel->DrawLine(avStart + vDelta * (static_cast<float>(k) / alSegments),
                         avStart + vDelta * (static_cast<float>(k + 1) / alSegments), aColor);
  }
}

}  // namespace vyke
