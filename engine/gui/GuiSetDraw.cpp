// cGuiSet's draw pass, draw queue and rendering.

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiPixelRect.h"
#include "engine/gui/GuiSet.h"
#include "engine/resources/FontData.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "engine/graphics/PrepParserVarContainer.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

// Shared by every set, as the formatted text is drawn at once.
wchar_t gsFormatBuffer[1024];

// The element mask given to UpdateBatchBuffer must match what AddVertexToBatchPosColorTex fills
// in: position, colour and one texture coordinate.
int BatchElements() {
  return GetElementBit(eVertexBufferElement_Position) | GetElementBit(eVertexBufferElement_Color0) |
         GetElementBit(eVertexBufferElement_TexCoord0);
}

// The projection the device builds for the same orthographic volume (y down).
cMatrixf OrthoMinMax(const cVector3f& avMin, const cVector3f& avMax) {
  // Taking the height as min minus max makes it negative, which turns y over: avMin.y lands at +1
  // (top) and avMax.y at -1. For x from 0 to 800, 0 gives -800/800 = -1 and 800 gives 2 - 1 = +1.
  const float fWidth = avMax.x - avMin.x;
  const float fHeight = avMin.y - avMax.y;
  const float fDepth = avMax.z - avMin.z;
  return cMatrixf(2.0f / fWidth, 0, 0, -(avMin.x + avMax.x) / fWidth, 0, 2.0f / fHeight, 0,
                  -(avMin.y + avMax.y) / fHeight, 0, 0, -2.0f / fDepth, -(avMin.z + avMax.z) / fDepth, 0, 0, 0, 1);
}

}  // namespace

//////////////////////////////////////////////////////////////////////////
// Draw pass
//////////////////////////////////////////////////////////////////////////

void cGuiSet::DrawAll(float afTimeStep) {
  // The widgets start from the root clip area and the pointer goes back to it afterwards, so draws
  // made between passes are not cut by an area a widget left behind.
  if (!mbActive) return;
  mpCurrentClipArea = &mRootClipArea;
  mpRootWidget->Draw(afTimeStep, &mRootClipArea);
  mpCurrentClipArea = &mRootClipArea;
}

void cGuiSet::PostSceneDrawAll(float afTimeValue) {
  if (mbActive) mpRootWidget->PostSceneDrawPass(afTimeValue);
}

// Queues the pointer image at the mouse position. apObject is cast without a check, so it must be
// the cGuiSet itself. The result is false whether or not anything was drawn.
bool cGuiSet::DrawPointer(void* apObject, iWidget* apWidget, const cGuiMessageData& aData) {
  (void)apWidget;
  (void)aData;
  auto* pSet = static_cast<cGuiSet*>(apObject);
  if (!pSet->HasFocus() || !pSet->mbDrawMouse || pSet->mpCurrentPointer == nullptr) return false;
  pSet->DrawGfx(pSet->mpCurrentPointer, cVector3f(pSet->mvMousePos.x, pSet->mvMousePos.y, pSet->mfMouseZ),
                pSet->mpCurrentPointer->GetImageSize());
  return false;
}

// Turns one element into a cGuiDrawItem, or two when its frames are blended, and puts it in
// mDrawQueue. Nothing reaches the device here; Render later reads the queue, so the elements and
// clip areas the items point to must live until then.
void cGuiSet::DrawGfx(cGuiGfxElement* apGfx, const cVector3f& avPos, const cVector2f& avSize, const cColor& aColor,
                      eGuiMaterial aMaterial, float afRotationAngle, bool abUseCustomPivot,
                      const cVector3f& avCustomPivot, bool abUseCustomUv, const cVector2f& avUvMin,
                      const cVector2f& avUvMax, const cColor& aVtxColor0, const cColor& aVtxColor1,
                      const cColor& aVtxColor2, const cColor& aVtxColor3) {
  if (apGfx == nullptr || mpCurrentClipArea == nullptr) return;
  // A clip area with a zero side shows nothing, while a negative width means no clipping and skips
  // the overlap test below.
  if (mpCurrentClipArea->mfWidth == 0 || mpCurrentClipArea->mfHeight == 0) return;

  const cVector3f vPos = avPos + apGfx->GetOffset() + mvDrawOffset;
  const cVector2f& vImageSize = apGfx->GetImageSize();
  if (mpCurrentClipArea->mfWidth > 0) {
    const cVector2f vTestSize = avSize.x < 0 ? vImageSize : avSize;
    if (!mpCurrentClipArea->Overlaps(vPos.x, vPos.y, vTestSize.x, vTestSize.y)) return;
  }
  // Runs after the clip tests, so elements that are not queued skip the refresh.
  apGfx->RefreshImages();

  cGuiDrawItem item;
  item.mpGfx = apGfx;
  item.mvPos = vPos;
  // A negative size asks for the image's own size, axis by axis: (-1, 20) on a 64 by 32 image
  // gives 64 by 20.
  item.mvSize = cVector2f(avSize.x < 0 ? vImageSize.x : avSize.x, avSize.y < 0 ? vImageSize.y : avSize.y);
  // eGuiMaterial_LastEnum stands for no explicit choice and leaves the pointer null; users of the
  // item go through GetDrawMaterial() instead of reading this field.
  item.mpMaterial = aMaterial == eGuiMaterial_LastEnum || mpGui == nullptr ? nullptr : mpGui->GetMaterial(aMaterial);
  item.mpClipArea = mpCurrentClipArea;
  // Entry i tints vertex i of the element in RenderQueue, so this order must follow the element's
  // vertex order.
  item.mvColors = {aColor * aVtxColor0, aColor * aVtxColor1, aColor * aVtxColor2, aColor * aVtxColor3};
  if (afRotationAngle != 0) {
    item.mbRotated = true;
    item.mfAngle = afRotationAngle;
    // The pivot is measured from the item's position, not from the set's origin; without a custom
    // one it is the middle, (50, 20) for a 100 by 40 item.
    item.mvPivot = abUseCustomPivot ? avCustomPivot : cVector3f(item.mvSize.x * 0.5f, item.mvSize.y * 0.5f, 0);
  }
  if (abUseCustomUv) {
    // Map the wanted part into the element's own uv rectangle, between its first and third vertex.
    const cVector3f& vUv0 = apGfx->GetVertex(0).mvTex;
    const cVector3f& vUv2 = apGfx->GetVertex(2).mvTex;
    // With an element spanning u 0.2 to 0.6 in its texture, a wanted u of 0.5 becomes 0.2 + 0.4 *
    // 0.5 = 0.4, so values from 0 to 1 stay inside the element's own part.
    auto map = [&](float afU, float afV) {
      return cVector3f(vUv0.x + (vUv2.x - vUv0.x) * afU, vUv0.y + (vUv2.y - vUv0.y) * afV, vUv0.z);
    };
    item.mbCustomUv = true;
    item.mvUv = {map(avUvMin.x, avUvMin.y), map(avUvMax.x, avUvMin.y), map(avUvMax.x, avUvMax.y),
                 map(avUvMin.x, avUvMax.y)};
  }

  // A blended element is queued as two items, one per frame, with weights that add up to 1, and
  // returns before the single insert at the end.
  if (apGfx->GetFrameBlending()) {
    int lFrame0 = 0;
    int lFrame1 = 0;
    const float fWeight = apGfx->GetFrameBlendState(lFrame0, lFrame1);
    const bool bAdditive = item.GetDrawMaterial() && mpGui &&
                           item.GetDrawMaterial() == mpGui->GetMaterial(eGuiMaterial_Additive);
    auto queue = [&](int alFrame, float afWeight, float afZOffset) {
      cGuiDrawItem copy = item;
      copy.mlFrame = alFrame;
      for (cColor& color : copy.mvColors) {
        // Additive light sums linearly, so the weight scales the whole colour. Otherwise only
        // alpha changes, by the root of the weight: 0.25 and 0.75 give factors 0.5 and about 0.87.
        if (bAdditive) {
          color = color * cColor(afWeight, afWeight, afWeight, afWeight);
        } else {
          color.a *= std::sqrt(afWeight);
        }
      }
      // The two copies end up 0.002 apart in z, so they do not share one depth; additive copies
      // keep the same z.
      if (!bAdditive) copy.mvPos.z += afZOffset;
      mDrawQueue.insert(copy);
    };
    queue(lFrame0, fWeight, -0.001f);
    queue(lFrame1, 1 - fWeight, 0.001f);
    return;
  }
  item.mlFrame = apGfx->GetTextureFrame();
  mDrawQueue.insert(item);
}

// Queues one DrawGfx per glyph, moving a pen along x. Glyph offsets, sizes and advances are
// fractions of avSize: an advance of 0.5 at width 20 moves the pen 10 units. avPos.x is the left
// edge, middle or right edge of the text, depending on aAlign.
void cGuiSet::DrawFont(const tWString& asText, iFontData* apFont, const cVector3f& avPos, const cVector2f& avSize,
                       const cColor& aColor, eFontAlign aAlign, eGuiMaterial aMaterial) {
  if (asText.empty() || apFont == nullptr) return;
  // Fonts loaded outside a skin get their glyph graphics the first time they are drawn.
  if (mpGui) mpGui->CreateFontGlyphGfx(apFont);
  float fX = avPos.x;
  if (aAlign == eFontAlign_Center) fX -= apFont->GetLength(avSize, asText) * 0.5f;
  if (aAlign == eFontAlign_Right) fX -= apFont->GetLength(avSize, asText);
  for (char16_t c : asText) {
    // Characters outside the font's range, or without a glyph, are skipped and do not move the
    // pen.
    if (c < apFont->GetFirstChar() || c > apFont->GetLastChar()) continue;
    // The glyph table starts at the font's first character.
    const cGlyph* pGlyph = apFont->GetGlyph(static_cast<int>(c) - apFont->GetFirstChar());
    if (pGlyph == nullptr) continue;
    DrawGfx(pGlyph->mpGuiGfx,
            cVector3f(fX + avSize.x * pGlyph->mvOffset.x, avPos.y + avSize.y * pGlyph->mvOffset.y, avPos.z),
            cVector2f(avSize.x * pGlyph->mvSize.x, avSize.y * pGlyph->mvSize.y), aColor, aMaterial);
    fX += pGlyph->mfAdvance * avSize.x;
  }
}

// Formats into the shared buffer, then draws left aligned with the normal font material. At most
// 1023 characters are kept. Two calls must not overlap in time, since every set writes to the same
// buffer.
void cGuiSet::DrawFontFormatted(iFontData* apFont, const cVector3f& avPos, const cVector2f& avSize,
                                const cColor& aColor, const wchar_t* asFormat, ...) {
  if (asFormat == nullptr || apFont == nullptr) return;
  va_list args;
  va_start(args, asFormat);
  const int lCount = std::vswprintf(gsFormatBuffer, 1024, asFormat, args);
  va_end(args);
  // vswprintf reports -1 when the text was cut; what fits is still in the buffer.
  gsFormatBuffer[1023] = 0;
  if (lCount < 0 && gsFormatBuffer[0] == 0) return;
  tWString sText;
  for (const wchar_t* pC = gsFormatBuffer; *pC; ++pC) sText.push_back(static_cast<char16_t>(*pC));
  DrawFont(sText, apFont, avPos, avSize, aColor, eFontAlign_Left, eGuiMaterial_FontNormal);
}

// The queued items point at clip areas, so the queue is emptied before the child areas are
// destroyed, and the current area returns to the root so that it does not point at one of them.
void cGuiSet::ClearDrawQueue() {
  mDrawQueue.clear();
  mRootClipArea.DestroyChildren();
  mpCurrentClipArea = &mRootClipArea;
}

// Sets the ratio and offset that ScissorPixels uses when the set is drawn into a texture; Render
// keeps them only while mbRenderToTexture is on and overwrites them for other 2D sets.
void cGuiSet::SetTexturePixelMapping(const cVector2f& avPixelPos, const cVector2f& avPixelSize, float afScale) {
  // A zero virtual axis would divide by zero; such a set has nothing to map and keeps ratio 1.
  auto ratio = [afScale](float afPixels, float afVirtual) {
    return afVirtual > 0 ? std::min(afPixels / afVirtual, afScale) : 1.0f;
  };
  mvPixelRatio = cVector2f(ratio(avPixelSize.x, mvVirtualSize.x), ratio(avPixelSize.y, mvVirtualSize.y));
  auto offset = [afScale](float afPos, float afRatio, float afVirtualOffset) {
    // The position is divided by the ratio because ScissorPixels multiplies the sum again. With
    // 400 pixels for 800 units and scale 1 the ratio is 0.5, so pixel 100 is stored as 200 and
    // comes back as 100.
    return (afRatio != 0 ? afPos / afRatio : 0) + afVirtualOffset * afScale;
  };
  mvPixelOffset = cVector2f(offset(avPixelPos.x, mvPixelRatio.x, mvVirtualSizeOffset.x),
                            offset(avPixelPos.y, mvPixelRatio.y, mvVirtualSizeOffset.y));
}

//////////////////////////////////////////////////////////////////////////
// Rendering
//////////////////////////////////////////////////////////////////////////

void cGuiSet::Render(cFrustum* apFrustum) {
  iLowLevelGraphics* pLowLevel = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  if (pLowLevel == nullptr) return;
  cMatrixf mtxModelViewProjection = cMatrixf_Identity;
  // A 3D set is tested against the scene's depth but does not write its own, so its layers cannot
  // hide each other through the depth buffer.
  if (mbIs3D) {
    if (apFrustum == nullptr) return;
    pLowLevel->SetDepthTestActive(true);
    pLowLevel->SetDepthWriteActive(false);
    const float fDepth = mfVirtualMaxZ - mfVirtualMinZ;
    // Scales virtual units to the set's size in the world, turning y over since the set counts it
    // downwards: 800 units over a width of 2 give 0.0025 each. An axis with no extent gets scale 0
    // instead of a division by zero.
    const cVector3f vScale(mvVirtualSize.x > 0 ? mv3DSize.x / mvVirtualSize.x : 0,
                           mvVirtualSize.y > 0 ? -mv3DSize.y / mvVirtualSize.y : 0,
                           fDepth != 0 ? mv3DSize.z / fDepth : 0);
    cMatrixf mtxScale = cMath::MatrixScale(vScale);
    mtxScale.SetTranslation(cVector3f(vScale.x * mvVirtualSizeOffset.x, vScale.y * mvVirtualSizeOffset.y, 0));
    const cMatrixf mtxModelView =
        cMath::MatrixMul(apFrustum->GetViewMatrix(), cMath::MatrixMul(m3DTransform, mtxScale));
    pLowLevel->SetMatrix(eMatrix_ModelView, mtxModelView);
    pLowLevel->SetCullActive(mbCullBackface);
    // The same transform is kept as one matrix for the set's own program, which gets it from
    // RenderQueue rather than from the device's matrices.
    mtxModelViewProjection = cMath::MatrixMul(apFrustum->GetProjectionMatrix(), mtxModelView);
  } else {
    pLowLevel->SetDepthTestActive(false);
    pLowLevel->SetDepthWriteActive(false);
    pLowLevel->SetIdentityMatrix(eMatrix_ModelView);
    const cVector3f vMin(-mvVirtualSizeOffset.x, -mvVirtualSizeOffset.y, mfVirtualMinZ);
    const cVector3f vMax(mvVirtualSize.x - mvVirtualSizeOffset.x, mvVirtualSize.y - mvVirtualSizeOffset.y,
                         mfVirtualMaxZ);
    pLowLevel->SetOrthoProjectionMinMax(vMin, vMax);
    mtxModelViewProjection = OrthoMinMax(vMin, vMax);
    // For a texture target the mapping from SetTexturePixelMapping stays. Otherwise it is worked
    // out anew from the bound frame buffer, or from the screen when none is bound: 1600 pixels for
    // 800 units give ratio 2, so a clip edge at 100 falls on pixel 200.
    if (!mbRenderToTexture) {
      mvPixelOffset = mvVirtualSizeOffset;
      cVector2f vTarget = pLowLevel->GetScreenSizeFloat();
      if (pLowLevel->GetCurrentFrameBuffer()) {
        const cVector2l& vSize = pLowLevel->GetCurrentFrameBufferSize();
        vTarget = cVector2f(static_cast<float>(vSize.x), static_cast<float>(vSize.y));
      }
      // Not capped at 1: a window larger than the virtual screen scales the GUI up, and a
      // capped ratio would cut every clip area at the fraction of its place.
      auto ratio = [](float afPixels, float afVirtual) { return afVirtual > 0 ? afPixels / afVirtual : 1.0f; };
      mvPixelRatio = cVector2f(ratio(vTarget.x, mvVirtualSize.x), ratio(vTarget.y, mvVirtualSize.y));
    }
  }
  RenderQueue(mtxModelViewProjection);
  // Culling was turned off above only for a 3D set that shows its back, so it is turned on again
  // for whatever is drawn next.
  if (mbIs3D && !mbCullBackface) pLowLevel->SetCullActive(true);
}

void cGuiSet::ApplyScissor(cGuiClipArea* apArea) {
  iLowLevelGraphics* pLowLevel = mpGraphics->GetLowLevel();
  // As ListVisibleDraws: an area without a positive width (NaN included) clips nothing.
  if (apArea == nullptr || !(apArea->mfWidth > 0)) {
    pLowLevel->SetScissorActive(false);
    return;
  }
  const cGuiPixelRect rect = ScissorPixels(apArea);
  pLowLevel->SetScissorActive(true);
  // Edges that cross give a size of 0 here, never a negative one.
  pLowLevel->SetScissorRect(cVector2l(rect.mlX0, rect.mlY0),
                            cVector2l(std::max(rect.mlX1 - rect.mlX0, 0), std::max(rect.mlY1 - rect.mlY0, 0)));
}

// Creates the program and the white texture on the first call and afterwards only reports whether
// the program exists. The flag is set before the attempt, so a failure is logged once and not on
// every render.
bool cGuiSet::CreateRenderObjects() {
  if (mbRenderObjectsTried) return mpProgram != nullptr;
  mbRenderObjectsTried = true;
  iLowLevelGraphics* pLowLevel = mpGraphics->GetLowLevel();
  cPrepParserVarContainer vars;
  mpProgram = mpGraphics->CreateGpuProgramFromShaders("GuiSet", "gui_vtx.vksl", "gui_frag.vksl", &vars);
  if (mpProgram == nullptr) {
    Error(eLogLabel_Gui, "GUI set '%s' could not create its draw program; it draws with the device's own\n",
          msName.c_str());
    return false;
  }
  // Id 0 is the one RenderQueue passes to SetMatrixf, so both must change together.
  mpProgram->GetVariableAsId("a_mtxModelViewProjection", 0);
  // One white pixel, bound by RenderQueue for runs that have no texture.
  mpWhiteTexture = pLowLevel->CreateTexture("GuiSetWhite", eTextureType_2D, eTextureUsage_Normal);
  const unsigned char vWhite[4] = {255, 255, 255, 255};
  if (mpWhiteTexture) mpWhiteTexture->CreateFromRawData(cVector3l(1, 1, 1), ePixelFormat_RGBA, vWhite);
  return true;
}

// Draws the queue in three steps: ListVisibleDraws decides what still shows and under which
// scissor, all quads go into one batch, and each run of draws with equal state becomes one draw
// call. Runs only join neighbours, so the queue's order is kept.
void cGuiSet::RenderQueue(const cMatrixf& a_mtxModelViewProjection) {
  if (mDrawQueue.empty()) return;
  iLowLevelGraphics* pLowLevel = mpGraphics->GetLowLevel();
  pLowLevel->SetTexture(0, nullptr);
  // The indices below count from 0, so the batch must be empty before the first vertex.
  pLowLevel->ClearBatch();

  std::vector<tGuiDraw> vDraws;
  ListVisibleDraws(vDraws);

  // One run per stretch of draws with the same texture, material, scissor and frame.
  struct tRun {
    iTexture* mpTexture;
    iGuiMaterial* mpMaterial;
    // Points into vDraws, which must not change while the runs are in use.
    const tGuiDraw* mpScissor;
    int mlFrame;
    int mlFirst;
    int mlCount;
  };
  // Compares only what the scissor mode uses: rectangles by value, clip areas by pointer, and two
  // draws without a scissor are always equal.
  auto sameScissor = [](const tGuiDraw* apA, const tGuiDraw* apB) {
    if (apA->mScissor != apB->mScissor) return false;
    switch (apA->mScissor) {
      case eGuiDrawScissor::Rect:
        return apA->mRect == apB->mRect;
      case eGuiDrawScissor::ClipArea:
        return apA->mpItem->mpClipArea == apB->mpItem->mpClipArea;
      case eGuiDrawScissor::None:
        break;
    }
    return true;
  };
  std::vector<tRun> vRuns;
  int lIndex = 0;
  for (const tGuiDraw& draw : vDraws) {
    const cGuiDrawItem& item = *draw.mpItem;
    cGuiGfxElement* pGfx = item.mpGfx;
    const float fCos = std::cos(item.mfAngle);
    const float fSin = std::sin(item.mfAngle);
    for (int i = 0; i < 4; ++i) {
      const cVertex& vtx = pGfx->GetVertex(i);
      cVector3f vPos;
      // Rotation works around the pivot in scaled units, then moves back. For a 100 by 40 item
      // with pivot (50, 20) and a quarter turn, corner (0, 0) becomes (-50, -20), turns to (20,
      // -50) and ends at (70, -30) from the item's position.
      if (item.mbRotated) {
        const float fX = vtx.mvPos.x * item.mvSize.x - item.mvPivot.x;
        const float fY = vtx.mvPos.y * item.mvSize.y - item.mvPivot.y;
        vPos = cVector3f(fX * fCos - fY * fSin + item.mvPivot.x + item.mvPos.x,
                         fX * fSin + fY * fCos + item.mvPivot.y + item.mvPos.y, item.mvPos.z);
      } else {
        vPos = cVector3f(item.mvPos.x + vtx.mvPos.x * item.mvSize.x, item.mvPos.y + vtx.mvPos.y * item.mvSize.y,
                         item.mvPos.z);
      }
      pLowLevel->AddVertexToBatchPosColorTex(vPos, vtx.mCol * item.mvColors[static_cast<size_t>(i)],
                                             item.mbCustomUv ? item.mvUv[static_cast<size_t>(i)] : vtx.mvTex);
      pLowLevel->AddIndexToBatch(lIndex + i);
    }
    iTexture* pTexture = pGfx->GetTexture(0);
    iGuiMaterial* pMaterial = item.GetDrawMaterial();
    if (vRuns.empty() || vRuns.back().mpTexture != pTexture || vRuns.back().mpMaterial != pMaterial ||
        !sameScissor(vRuns.back().mpScissor, &draw) || vRuns.back().mlFrame != item.mlFrame) {
      vRuns.push_back(tRun{pTexture, pMaterial, &draw, item.mlFrame, lIndex, 0});
    }
    // Counts are in vertices, four per quad. Two draws of one kind and a third of another give
    // runs starting at 0 with 8 and at 8 with 4.
    vRuns.back().mlCount += 4;
    lIndex += 4;
  }
  if (vRuns.empty()) return;

  pLowLevel->BeginDebugGroup("Gui");
  // The whole batch is uploaded once, before any run is drawn; the runs then only pick ranges of
  // it.
  pLowLevel->UpdateBatchBuffer(BatchElements());
  const bool bProgram = CreateRenderObjects();
  if (bProgram) {
    pLowLevel->SetCurrentGpuProgram(mpProgram);
    mpProgram->Bind();
    mpProgram->SetMatrixf(0, a_mtxModelViewProjection);
  }
  const tRun* pPrev = nullptr;
  for (const tRun& run : vRuns) {
    // State is set only where it differs from the previous run; the first run has no predecessor
    // and sets its own.
    if (pPrev == nullptr || run.mpMaterial != pPrev->mpMaterial)
      if (run.mpMaterial) run.mpMaterial->BeginRendering();
    if (pPrev == nullptr || !sameScissor(run.mpScissor, pPrev->mpScissor)) {
      switch (run.mpScissor->mScissor) {
        case eGuiDrawScissor::Rect: {
          const cGuiPixelRect& rect = run.mpScissor->mRect;
          pLowLevel->SetScissorActive(true);
          pLowLevel->SetScissorRect(cVector2l(rect.mlX0, rect.mlY0),
                                    cVector2l(rect.mlX1 - rect.mlX0, rect.mlY1 - rect.mlY0));
          break;
        }
        case eGuiDrawScissor::ClipArea:
          ApplyScissor(run.mpScissor->mpItem->mpClipArea);
          break;
        case eGuiDrawScissor::None:
          pLowLevel->SetScissorActive(false);
          break;
      }
    }
    if (pPrev == nullptr || run.mpTexture != pPrev->mpTexture || run.mlFrame != pPrev->mlFrame) {
      iTexture* pTexture = run.mpTexture;
      if (pTexture && run.mlFrame > 0) {
        // A frame without a texture of its own falls back to the element's main texture.
        if (iTexture* pFrame = pTexture->GetFrameTexture(run.mlFrame)) pTexture = pFrame;
      }
      pLowLevel->SetTexture(0, pTexture ? pTexture : mpWhiteTexture);
    }
    // The last argument is the end of the range, not its length: the run starting at 8 with 4
    // vertices is drawn as 8 to 12.
    pLowLevel->DrawBatchRange(eVertexBufferDrawType_Quad, run.mlFirst, run.mlFirst + run.mlCount);
    pPrev = &run;
  }
  pLowLevel->ClearBatch();
  if (bProgram) {
    mpProgram->UnBind();
    pLowLevel->SetCurrentGpuProgram(nullptr);
  }
  // Texture, scissor and blending are switched off, so the last run's state does not reach later
  // drawing.
  pLowLevel->SetTexture(0, nullptr);
  pLowLevel->SetScissorActive(false);
  pLowLevel->SetBlendActive(false);
  pLowLevel->EndDebugGroup("Gui");
}

// Converts a clip area from set units to target pixels with the current mvPixelOffset and
// mvPixelRatio, which must be set first. With offset 0 and ratio 2, x 100 and width 50.5 give
// edges 200 and 301. The result is not limited to the target.
cGuiPixelRect cGuiSet::ScissorPixels(const cGuiClipArea* apArea) const {
  // The start's pixel plus the length's whole pixels; far out (infinite and NaN ones too) the end
  // is the sum's own pixel, so that the edges stay ints where the target is.
  auto span = [](float afFrom, float afLength, int& alFrom, int& alTo) {
    // Within this limit the length fits an int and its fraction is simply dropped. A comparison
    // with NaN is false, so NaN takes the other branch as well.
    constexpr float kFar = 1.0e6f;
    alFrom = GuiWholePixels(afFrom);
    alTo = std::fabs(afFrom) <= kFar && std::fabs(afLength) <= kFar ? alFrom + static_cast<int>(afLength)
                                                                     : GuiWholePixels(afFrom + afLength);
  };
  cGuiPixelRect rect;
  span((mvPixelOffset.x + apArea->mfX) * mvPixelRatio.x, mvPixelRatio.x * apArea->mfWidth, rect.mlX0, rect.mlX1);
  span((mvPixelOffset.y + apArea->mfY) * mvPixelRatio.y, mvPixelRatio.y * apArea->mfHeight, rect.mlY0, rect.mlY1);
  return rect;
}

// Fills avDraws in queue order with what can still be seen. A first pass from the top collects
// opaque rectangles and cuts the items below them; a second goes from the bottom up and writes the
// draws. The entries point into mDrawQueue, so the queue must stay unchanged while they are used.
void cGuiSet::ListVisibleDraws(std::vector<tGuiDraw>& avDraws) const {
  avDraws.clear();
  avDraws.reserve(mDrawQueue.size());
  iLowLevelGraphics* pLowLevel = mpGraphics->GetLowLevel();
  iGuiMaterial* pOpaque = mpGui ? mpGui->GetMaterial(eGuiMaterial_Diffuse) : nullptr;
  const cVector2l& vTargetSize = pLowLevel->GetCurrentFrameBufferSize();
  // Depth tests decide what shows in a 3D set, and its quads have no place in the target's pixels.
  if (mbIs3D || mvVirtualSize.x <= 0 || mvVirtualSize.y <= 0 || vTargetSize.x <= 0 || vTargetSize.y <= 0) {
    for (const cGuiDrawItem& item : mDrawQueue) avDraws.push_back(tGuiDraw{&item, eGuiDrawScissor::ClipArea, {}});
    return;
  }
  // Set coordinates to the target's pixels, as the orthographic projection into the viewport maps them.
  const cVector2l& vViewPos = pLowLevel->GetFrameBufferViewportPosition();
  const cVector2l& vViewSize = pLowLevel->GetFrameBufferViewportSize();
  // A viewport 1600 pixels wide over 800 units gives scale 2, so an item at x 100 with width 50
  // spans 200 to 300 from the viewport's left edge.
  const cVector2f vScale(static_cast<float>(vViewSize.x) / mvVirtualSize.x,
                         static_cast<float>(vViewSize.y) / mvVirtualSize.y);
  const cGuiPixelRect target{0, 0, vTargetSize.x, vTargetSize.y};

  // The corners' bounds of an item's quad in the target's pixels, before any scissor.
  struct tExtent {
    float mfX0, mfY0, mfX1, mfY1;
  };
  // Rotation is left out here, so the result may only be relied on for unrotated items; rotated
  // ones use their scissor as reach and never become covers.
  auto extentOf = [&](const cGuiDrawItem& aItem) {
    tExtent extent{0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
      const cVector3f& vPos = aItem.mpGfx->GetVertex(i).mvPos;
      const float fX = static_cast<float>(vViewPos.x) +
                       (aItem.mvPos.x + vPos.x * aItem.mvSize.x + mvVirtualSizeOffset.x) * vScale.x;
      const float fY = static_cast<float>(vViewPos.y) +
                       (aItem.mvPos.y + vPos.y * aItem.mvSize.y + mvVirtualSizeOffset.y) * vScale.y;
      extent.mfX0 = i == 0 ? fX : std::min(extent.mfX0, fX);
      extent.mfX1 = i == 0 ? fX : std::max(extent.mfX1, fX);
      extent.mfY0 = i == 0 ? fY : std::min(extent.mfY0, fY);
      extent.mfY1 = i == 0 ? fY : std::max(extent.mfY1, fY);
    }
    return extent;
  };
  // An unrotated rectangle drawn with the opaque material replaces every pixel it covers, whatever
  // was drawn there before.
  auto isOpaqueRectangle = [&](const cGuiDrawItem& aItem) {
    if (pOpaque == nullptr || aItem.mbRotated || aItem.GetDrawMaterial() != pOpaque) return false;
    float fX[2] = {0, 0};
    float fY[2] = {0, 0};
    for (int i = 0; i < 4; ++i) {
      const cVector3f& vPos = aItem.mpGfx->GetVertex(i).mvPos;
      fX[0] = i == 0 ? vPos.x : std::min(fX[0], vPos.x);
      fX[1] = i == 0 ? vPos.x : std::max(fX[1], vPos.x);
      fY[0] = i == 0 ? vPos.y : std::min(fY[0], vPos.y);
      fY[1] = i == 0 ? vPos.y : std::max(fY[1], vPos.y);
    }
    // The four vertices must be the four corners of their bounds.
    int lCorners = 0;
    for (int i = 0; i < 4; ++i) {
      const cVector3f& vPos = aItem.mpGfx->GetVertex(i).mvPos;
      if ((vPos.x != fX[0] && vPos.x != fX[1]) || (vPos.y != fY[0] && vPos.y != fY[1])) return false;
      // Bit 0 to 3 marks the corner a vertex sits on: left or right adds 0 or 1, top or bottom 0
      // or 2. All four give 15 in any vertex order. A shape with no width only reaches the left
      // bits and is refused.
      lCorners |= 1 << ((vPos.x == fX[0] ? 0 : 1) + (vPos.y == fY[0] ? 0 : 2));
    }
    return lCorners == 15;
  };

  // From the top down: each item loses what the opaque rectangles drawn after it cover.
  constexpr size_t kMaxParts = 16;
  std::vector<const cGuiDrawItem*> vItems;
  vItems.reserve(mDrawQueue.size());
  for (const cGuiDrawItem& item : mDrawQueue) vItems.push_back(&item);
  std::vector<cGuiPixelRect> vCovers;
  std::vector<cGuiPixelRect> vParts;
  // Per item, from the last: its parts, or none for the whole item under the scissor of vWhole.
  std::vector<std::vector<cGuiPixelRect>> vItemParts(vItems.size());
  // An entry whose mpItem is set to null is not drawn whole: its parts in vItemParts are drawn
  // instead, or nothing if there are none.
  std::vector<tGuiDraw> vWhole(vItems.size());
  // Going backwards means vCovers holds only rectangles drawn after the current item. The
  // decrement sits in the test because an unsigned index cannot go below 0.
  for (size_t i = vItems.size(); i-- > 0;) {
    const cGuiDrawItem& item = *vItems[i];
    const bool bClipped = item.mpClipArea && item.mpClipArea->mfWidth > 0;
    const cGuiPixelRect clip = bClipped ? ScissorPixels(item.mpClipArea) : target;
    const cGuiPixelRect scissor = IntersectGuiPixelRects(clip, target);
    const tExtent extent = extentOf(item);
    // Where the item can draw: its scissor, for an unrotated one the pixels its rectangle can paint.
    const cGuiPixelRect reach =
        item.mbRotated ? scissor
                       : IntersectGuiPixelRects(
                             GuiPixelsPossiblyInside(extent.mfX0, extent.mfY0, extent.mfX1, extent.mfY1), target);
    const cGuiPixelRect area = IntersectGuiPixelRects(scissor, reach);
    // A scissor that holds all of it cuts nothing: the draw may join its neighbours under any other.
    vWhole[i] = !bClipped || (!item.mbRotated && area == reach) ? tGuiDraw{&item, eGuiDrawScissor::None, {}}
                                                                : tGuiDraw{&item, eGuiDrawScissor::Rect, clip};
    // The cut is only tried when some cover touches the item's area; otherwise the whole draw
    // chosen above stands.
    const bool bOverlapped = std::any_of(vCovers.begin(), vCovers.end(), [&](const cGuiPixelRect& aCover) {
      return !IntersectGuiPixelRects(aCover, area).IsEmpty();
    });
    // An empty area drops the item. If the cut returns true its parts replace the whole draw, and
    // no parts means the item is fully hidden. If it returns false the item is drawn whole, which
    // costs more but shows the same.
    if (area.IsEmpty() || (bOverlapped && CutGuiPixelRect(area, vCovers, kMaxParts, vParts))) {
      vWhole[i].mpItem = nullptr;
      if (!area.IsEmpty()) vItemParts[i] = vParts;
    }
    // Added after the item's own cut, so that a rectangle does not hide itself. The cover takes
    // only pixels surely inside, while the reach above takes those possibly inside: both roundings
    // lean towards drawing too much rather than leaving a gap.
    if (isOpaqueRectangle(item)) {
      const cGuiPixelRect cover = IntersectGuiPixelRects(
          GuiPixelsSurelyInside(extent.mfX0, extent.mfY0, extent.mfX1, extent.mfY1), scissor);
      if (!cover.IsEmpty()) vCovers.push_back(cover);
    }
  }
  // Back in queue order, so that blending sees the same sequence as the full queue. Each part
  // repeats the item's full quad under its own scissor rectangle.
  for (size_t i = 0; i < vItems.size(); ++i) {
    if (vWhole[i].mpItem) {
      avDraws.push_back(vWhole[i]);
      continue;
    }
    for (const cGuiPixelRect& part : vItemParts[i])
      avDraws.push_back(tGuiDraw{vItems[i], eGuiDrawScissor::Rect, part});
  }
}

}  // namespace vyke
