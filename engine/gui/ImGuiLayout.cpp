// cImGui: layouts, groups, clip areas, widget rectangles and the draw queue.

#include <algorithm>
#include <cmath>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiDrawObject.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/ImGui.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/FontData.h"
#include "engine/resources/FontManager.h"
#include "engine/resources/Resources.h"

namespace vyke {

//////////////////////////////////////////////////////////////////////////
// Layout
//////////////////////////////////////////////////////////////////////////

cVector3f cImGui::GetLayoutPosition(const cVector3f& avPos, const cVector2f& avSize) {
  // Outside a layout the position is an offset from the current group and nothing advances. Inside
  // one, avPos shifts the item from the cursor, and each call consumes space, so a widget must ask
  // once.
  if (mContainerType != eImGuiOffset_Layout) return mCurrentGroup.mvPos + avPos;

  cImGuiLayout& layout = mCurrentLayout;
  // The vertical offset counts towards the row: an item 20 high placed 5 down needs 25. An item
  // shifted wholly above the row adds nothing.
  const float fExtent = std::max(avPos.y + avSize.y, 0.0f);
  cVector3f vBase = layout.mvCursor;
  switch (layout.mType) {
    case eImGuiLayout_XY:
      // Wraps when the item would cross the right edge, except at the start of a row, where an
      // item wider than the layout is placed anyway instead of leaving an empty row. In a width of
      // 100 with spacing 5, items 40 wide start at 0 and 45; the third would span 90 to 130, so it
      // goes to x = 0 on the next row.
      if (layout.mvCursor.x + avSize.x + avPos.x > layout.mvPos.x + layout.mvSize.x &&
          layout.mvCursor.x != layout.mvPos.x) {
        layout.mvCursor.x = layout.mvPos.x;
        layout.mfUsedHeight += layout.mvSpacing.y + layout.mfRowHeight;
        layout.mvCursor.y += layout.mvSpacing.y + layout.mfRowHeight;
        layout.mfRowHeight = 0;
      }
      // Taken again because the wrap may have moved the cursor since vBase was first set.
      vBase = layout.mvCursor;
      layout.mvCursor.x += layout.mvSpacing.x + avSize.x;
      layout.mfRowHeight = std::max(layout.mfRowHeight, fExtent);
      break;
    case eImGuiLayout_X:
      // This kind does not wrap: items run on past the right edge, and the used height is that of
      // the tallest one.
      layout.mvCursor.x += layout.mvSpacing.x + avSize.x;
      layout.mfRowHeight = std::max(layout.mfRowHeight, fExtent);
      layout.mfUsedHeight = layout.mfRowHeight;
      break;
    case eImGuiLayout_X_Tabbed:
      // Here the spacing is a tab width and the cursor moves by whole tabs: with tabs of 50, an
      // item 120 wide takes ceil(2.4) = 3 tabs, or 150. One exactly 100 wide takes 2 and leaves no
      // gap. A spacing of 0.1 or less leaves the cursor in place, which also keeps zero out of the
      // division.
      if (layout.mvSpacing.x > 0.1f) layout.mvCursor.x += std::ceil(avSize.x / layout.mvSpacing.x) * layout.mvSpacing.x;
      layout.mfRowHeight = std::max(layout.mfRowHeight, fExtent);
      layout.mfUsedHeight = layout.mfRowHeight;
      break;
    case eImGuiLayout_Y: {
      layout.mfRowHeight = std::max(layout.mfRowHeight, fExtent);
      layout.mfUsedHeight += layout.mvSpacing.y + layout.mfRowHeight;
      layout.mvCursor.y += layout.mvSpacing.y + layout.mfRowHeight;
      layout.mfRowHeight = 0;
      // The reported height stops at the bottom of the current clip area, though the cursor moves
      // on. With a clip area at y = 100 and 200 high, a layout starting at 130 has a limit of 200
      // - 30 = 170; one starting above the clip area gets the full 200.
      const float fLimit =
          mCurrentClipArea.mvSize.y + std::min(mCurrentClipArea.mvPos.y - layout.mvPos.y, 0.0f);
      if (layout.mfUsedHeight > fLimit) layout.mfUsedHeight = fLimit;
      break;
    }
    default:
      // An unknown kind places each item at the layout's own origin and advances nothing.
      vBase = layout.mvPos;
      break;
  }
  return vBase + avPos;
}

void cImGui::LayoutBegin(eImGuiLayout aType, const cVector3f& avPos, const cVector2f& avSize,
                         const cVector2f& avSpacing) {
  // A negative width stands for the group's width. It is settled first because an enclosing layout
  // advances by it; the height is passed as 0 since it is known only at LayoutEnd.
  const float fW0 = avSize.x >= 0 ? avSize.x : mCurrentGroup.mvSize.x;
  const cVector3f vPos = GetLayoutPosition(avPos, cVector2f(fW0, 0));
  const float fWidth = avSize.x >= 0 ? avSize.x : mCurrentGroup.mvSize.x - vPos.x;
  const float fHeight = avSize.y >= 0 ? avSize.y : mCurrentGroup.mvSize.y - vPos.y;

  // Groups push onto this same container stack, so layouts and groups must close in the reverse
  // order of opening. Crossing them would restore the wrong container kind. The position above had
  // to be resolved before this switch, or the new layout would be placed inside the old cursor's
  // stale state.
  mvContainerTypeStack.push_back(mContainerType);
  mContainerType = eImGuiOffset_Layout;
  mvLayoutStack.push_back(mCurrentLayout);

  // Starting from a default layout keeps the outer one's row height and used height out of the new
  // one; the outer values wait on the stack.
  mCurrentLayout = cImGuiLayout();
  mCurrentLayout.mvPos = vPos;
  mCurrentLayout.mvCursor = vPos;
  mCurrentLayout.mvSize = cVector2f(fWidth, fHeight);
  mCurrentLayout.mType = aType;
  mCurrentLayout.mvSpacing = avSpacing;
}

void cImGui::LayoutEnd() {
  // An end without a begin changes nothing.
  if (mvLayoutStack.empty()) return;
  // Read before the next line overwrites mCurrentLayout with the outer layout.
  const float fUsed = mCurrentLayout.mfUsedHeight;
  mCurrentLayout = mvLayoutStack.back();
  mvLayoutStack.pop_back();
  if (!mvContainerTypeStack.empty()) {
    mContainerType = mvContainerTypeStack.back();
    mvContainerTypeStack.pop_back();
  }
  // Hands the nested height to the outer row, which LayoutBegin had entered with a height of 0.
  mCurrentLayout.mfRowHeight = std::max(mCurrentLayout.mfRowHeight, fUsed);
}

void cImGui::AddLayoutHorizontalSpace(float afWidth, float afHeight) {
  if (mContainerType != eImGuiOffset_Layout) return;
  // Places an item that draws nothing and drops its position. The layout's own spacing is
  // therefore added as well, and in an XY layout the space can cause a wrap.
  GetLayoutPosition(cVector3f(0, 0, 0), cVector2f(afWidth, afHeight));
}

void cImGui::AddLayoutVerticalSpace(float afHeight) {
  if (mContainerType != eImGuiOffset_Layout) return;
  // Ends the open row: the cursor returns to the left edge and drops by the row height plus the
  // space, so a row 20 high and a space of 8 move it 28. The layout's own spacing is not added.
  mCurrentLayout.mvCursor.x = mCurrentLayout.mvPos.x;
  mCurrentLayout.mfUsedHeight += afHeight;
  mCurrentLayout.mvCursor.y += afHeight + mCurrentLayout.mfRowHeight;
  mCurrentLayout.mfRowHeight = 0;
}

void cImGui::GroupBegin(const cVector3f& avPos, const cVector2f& avSize, bool abClip) {
  mvGroupStack.push_back(mCurrentGroup);
  // Placed before the container kind changes, so that an enclosing layout advances.
  const cVector3f vPos = GetLayoutPosition(avPos, avSize);
  mCurrentGroup.mvPos = vPos;
  mCurrentGroup.mvSize = avSize;
  mCurrentGroup.mbClip = abClip;
  mvContainerTypeStack.push_back(mContainerType);
  mContainerType = eImGuiOffset_Group;
  // Without clipping, mCurrentClipArea stays that of the enclosing group, which the Y layout uses
  // for its height limit. With clipping, the area is tracked here for layout and also queued for
  // drawing.
  if (abClip) {
    mvClipAreaStack.push_back(mCurrentClipArea);
    mCurrentClipArea.mvPos = vPos;
    mCurrentClipArea.mvSize = avSize;
    mCurrentClipArea.mbClip = abClip;
    ClipAreaBegin(vPos, avSize);
  }
}

void cImGui::GroupEnd() {
  if (mvGroupStack.empty()) return;
  // Read before the outer group is restored: it tells whether this group pushed a clip area, and
  // so whether one must be popped.
  const bool bClipped = mCurrentGroup.mbClip;
  mCurrentGroup = mvGroupStack.back();
  mvGroupStack.pop_back();
  if (!mvContainerTypeStack.empty()) {
    mContainerType = mvContainerTypeStack.back();
    mvContainerTypeStack.pop_back();
  }
  if (bClipped && !mvClipAreaStack.empty()) {
    mCurrentClipArea = mvClipAreaStack.back();
    mvClipAreaStack.pop_back();
    ClipAreaEnd();
  }
}

void cImGui::ClipAreaBegin(const cVector3f& avPos, const cVector2f& avSize) {
  cImGuiClipArea area;
  area.mvPos = avPos;
  area.mvSize = avSize;
  mvClipAreas.push_back(area);
  // The entry holds an index, not a pointer, because the vector may move its elements as it grows.
  // The real clip area is created when DrawAll reaches the entry.
  mvDrawEntries.push_back({static_cast<int>(mvClipAreas.size()) - 1, eImGuiObjectType_ClipAreaBegin});
}

// The index is a filler: DrawAll does not read it for this kind.
void cImGui::ClipAreaEnd() { mvDrawEntries.push_back({0, eImGuiObjectType_ClipAreaEnd}); }

void cImGui::SetUpAlignment(const cVector3f& avPos, const cVector2f& avSize, cVector3f& avAlignedPos,
                            eImGuiAlign aAlignment) const {
  // The incoming position is an anchor, and the alignment says which point of the rectangle lies
  // on it; the result is the top left corner. Anchor (100, 50) with size (40, 20) gives (80, 40)
  // for CenterCenter and (60, 30) for BottomRight. Depth passes through, and an unknown alignment
  // acts as TopLeft.
  avAlignedPos = avPos;
  const float w = avSize.x;
  const float h = avSize.y;
  switch (aAlignment) {
    case eImGuiAlign_TopLeft:
      break;
    case eImGuiAlign_BottomLeft:
      avAlignedPos.y -= h;
      break;
    case eImGuiAlign_CenterLeft:
      avAlignedPos.y -= h * 0.5f;
      break;
    case eImGuiAlign_TopRight:
      avAlignedPos.x -= w;
      break;
    case eImGuiAlign_BottomRight:
      avAlignedPos.x -= w;
      avAlignedPos.y -= h;
      break;
    case eImGuiAlign_CenterRight:
      avAlignedPos.x -= w;
      avAlignedPos.y -= h * 0.5f;
      break;
    case eImGuiAlign_CenterCenter:
      avAlignedPos.x -= w * 0.5f;
      avAlignedPos.y -= h * 0.5f;
      break;
    case eImGuiAlign_TopCenter:
      avAlignedPos.x -= w * 0.5f;
      break;
    case eImGuiAlign_BottomCenter:
      avAlignedPos.x -= w * 0.5f;
      avAlignedPos.y -= h;
      break;
    default:
      break;
  }
}

cVector2f cImGui::CalcWidgetSize(const cVector2f& avArgSize, const cVector2f& avDefaultSize) const {
  cVector2f vSize = avArgSize;
  // Each axis falls back on its own, and zero counts as a real size. The test for NaN is separate
  // because NaN compares false with everything. The default may itself be negative, which
  // SetupWidgetRect then handles.
  if (vSize.x < 0 || std::isnan(vSize.x)) vSize.x = avDefaultSize.x;
  if (vSize.y < 0 || std::isnan(vSize.y)) vSize.y = avDefaultSize.y;
  return vSize;
}

void cImGui::SetupWidgetRect(const cVector3f& avInPos, const cVector2f& avInSize, cVector3f& avOutPos,
                             cVector2f& avOutSize, const cVector2f& avDefaultSize, const cImGuiGfx& aGfx) {
  avOutSize = CalcWidgetSize(avInSize, avDefaultSize);
  if (avOutSize.x < 0 && avOutSize.y < 0) avOutSize = aGfx.GetFile().empty() ? cVector2f(0, 0) : GetGfxSize(aGfx);
  // The size must be final before this call, since a layout advances by it. Alignment comes after
  // and shifts the rectangle without changing the space it took.
  const cVector3f vPos = GetLayoutPosition(avInPos, avOutSize);
  SetUpAlignment(vPos, avOutSize, avOutPos, mAlignment);
  mvPrevPosition = avOutPos;
  mvPrevSize = avOutSize;
}

cVector2f cImGui::GetUsedGfxSize(const cImGuiGfx& aGfx, const cVector2f& avCustomSize) {
  const cVector2f vImage = GetGfxSize(aGfx);
  // Unlike CalcWidgetSize, zero here also means the picture's own size, axis by axis.
  return cVector2f(avCustomSize.x > 0 ? avCustomSize.x : vImage.x, avCustomSize.y > 0 ? avCustomSize.y : vImage.y);
}

cVector2f cImGui::GetGfxSize(const cImGuiGfx& aGfx) {
  if (aGfx.GetFile().empty()) return cVector2f(0, 0);
  // Asking for a size can load the picture. When the load fails, the blank element answers, so the
  // size is then that of the blank.
  cGuiGfxElement* pElement = GetGfxElement(aGfx);
  return pElement ? pElement->GetImageSize() : cVector2f(0, 0);
}

//////////////////////////////////////////////////////////////////////////
// Draw queue
//////////////////////////////////////////////////////////////////////////

void cImGui::ApplyGfxAnimation(cGuiGfxElement* apElement, const cImGuiGfx& aGfx) {
  // Gfx that name the same file share one element, so the animation settings are written again at
  // each draw.
  if (!apElement || apElement->GetAnimationNum() <= 0) return;
  if (cGuiGfxAnimation* pAnimation = apElement->GetAnimation(0)) pAnimation->SetFrameLength(aGfx.mfAnimationTime);
  apElement->SetFrameBlending(aGfx.mbCrossfadeAnimation);
}

void cImGui::DrawGfx(const cImGuiGfx& aGfx, const cVector3f& avPos, const cVector2f& avSize, const cColor& aCol,
                     const cColor& aColTopLeft, const cColor& aColTopRight, const cColor& aColBotRight,
                     const cColor& aColBotLeft) {
  // The code below handles just the full picture; any other UV range is handed on before anything
  // is queued here.
  if (aGfx.mvUVMin.x != 0 || aGfx.mvUVMin.y != 0 || aGfx.mvUVMax.x != 1 || aGfx.mvUVMax.y != 1) {
    DrawGfxTiled(aGfx, avPos, avSize, aCol);
    return;
  }
  // The object is a snapshot: modifiers and colours are read now, so changing them later in the
  // frame does not affect what is already queued.
  cImGuiGfxObject object;
  object.mpElement = GetGfxElement(aGfx);
  ApplyGfxAnimation(object.mpElement, aGfx);
  object.mvPos = avPos + aGfx.mvOffset;
  object.mvSize = avSize;
  object.mMaterial = aGfx.mMaterial;
  object.mColor = aCol * aGfx.mColor;
  object.mfRotationAngle = mModifiers.mfRotateAngle;
  object.mbCustomPivot = mModifiers.mbRotateCustomPivot;
  if (object.mbCustomPivot) {
    // The pivot is given in the same space as the position and stored relative to it: a pivot at
    // (150, 80) for a picture at (100, 60) becomes (50, 20).
    object.mvPivot = cVector2f(mModifiers.mvRotatePivot.x - avPos.x, mModifiers.mvRotatePivot.y - avPos.y);
  }
  // The order is top left, top right, bottom right, bottom left; DrawAll passes the four on by
  // index.
  object.mvCornerColors[0] = aGfx.mColorCornerTopLeft * aColTopLeft;
  object.mvCornerColors[1] = aGfx.mColorCornerTopRight * aColTopRight;
  object.mvCornerColors[2] = aGfx.mColorCornerBotRight * aColBotRight;
  object.mvCornerColors[3] = aGfx.mColorCornerBotLeft * aColBotLeft;
  if (aGfx.mbUVFlipH || aGfx.mbUVFlipV) {
    object.mbCustomUVs = true;
    // Swapping the two ends of the range mirrors the picture on that axis.
    if (aGfx.mbUVFlipH) std::swap(object.mvUVMin.x, object.mvUVMax.x);
    if (aGfx.mbUVFlipV) std::swap(object.mvUVMin.y, object.mvUVMax.y);
  }
  mvGfxObjects.push_back(object);
  // Pictures and texts live in separate vectors; the entry list is what keeps the order of the
  // calls across them.
  mvDrawEntries.push_back({static_cast<int>(mvGfxObjects.size()) - 1, eImGuiObjectType_Gfx});
}

void cImGui::DrawFont(const tWString& asText, const cImGuiFont& aFont, const cVector3f& avPos, eFontAlign aAlign,
                      const cVector2f& avSizeMul, const cColor& aColMul) {
  iFontData* pFont = GetFontData(aFont);
  // Without a font the text is dropped and no entry is queued.
  if (!pFont) return;
  cImGuiFontObject object;
  object.msText = asText;
  object.mpFont = pFont;
  object.mvPos = avPos;
  object.mvSize = cVector2f(aFont.mvSize.x * avSizeMul.x, aFont.mvSize.y * avSizeMul.y);
  object.mMaterial = aFont.mMaterial;
  object.mColor = aFont.mColor * aColMul;
  object.mAlign = aAlign;
  mvFontObjects.push_back(std::move(object));
  mvDrawEntries.push_back({static_cast<int>(mvFontObjects.size()) - 1, eImGuiObjectType_Font});
}

uint64_t cImGui::ResourceChangeCount() const {
  cResources* pResources = mpResources ? mpResources : (mpGui ? mpGui->GetResources() : nullptr);
  // Without a file searcher the count stays 0, so a remembered failure is not retried until one is
  // present with another count.
  return pResources && pResources->GetFileSearcher() ? pResources->GetFileSearcher()->GetChangeCount() : 0;
}

bool cImGui::FailedSinceLastChange(std::unordered_map<uint64_t, uint64_t>& aFailed, uint64_t alId) const {
  auto it = aFailed.find(alId);
  if (it == aFailed.end()) return false;
  // The map holds the change count at the time of the failure. A load that failed at count 3 is
  // refused while the count is 3; at 4 the record is erased and the caller may try again. This
  // spares a missing file a new load attempt on each draw.
  if (it->second == ResourceChangeCount()) return true;
  aFailed.erase(it);
  return false;
}

cGuiGfxElement* cImGui::GetGfxElement(const cImGuiGfx& aGfx) {
  if (aGfx.GetFile().empty() || !mpGui) return mpBlankGfx;
  // The cache key is the file name's id alone, so the first gfx to load a file decides the kind of
  // element that later ones get, even if their mType differs.
  const uint64_t lId = aGfx.GetId();
  cGuiGfxElement* pElement = nullptr;
  auto it = mGfxAssets.find(lId);
  if (it != mGfxAssets.end()) {
    // The texture behind a special element can go away while the element is cached. The element is
    // then destroyed and forgotten, so that the code below can make a new one.
    if (aGfx.mType == eImGuiGfx_Special && !mpGui->HasSpecialTexture(aGfx.GetFile())) {
      mpGui->DestroyGfx(it->second);
      mGfxAssets.erase(it);
    } else {
      pElement = it->second;
    }
  }
  // A special texture appears when the program makes it, not with the resource folders.
  const bool bSpecialReady = aGfx.mType == eImGuiGfx_Special && mpGui->HasSpecialTexture(aGfx.GetFile());
  // The blank stands in for a file known to fail, and being non-null it also skips the creation
  // below. A special texture that exists now overrides its earlier failure.
  if (!pElement && !bSpecialReady && FailedSinceLastChange(mFailedGfxAssets, lId)) pElement = mpBlankGfx;
  if (!pElement) {
    const cColor white(1, 1, 1, 1);
    switch (aGfx.mType) {
      case eImGuiGfx_Image:
        pElement = mpGui->CreateGfxImage(aGfx.GetFile(), aGfx.mMaterial, white, true);
        break;
      case eImGuiGfx_ImageAnimated:
        pElement = mpGui->CreateGfxImageBuffer(aGfx.GetFile(), aGfx.mMaterial, true, white, true);
        break;
      case eImGuiGfx_Texture:
        pElement = mpGui->CreateGfxTexture(aGfx.GetFile(), aGfx.mMaterial, eTextureType_2D, white, false, true);
        break;
      case eImGuiGfx_TextureAnimated:
        pElement = mpGui->CreateGfxAnimatedTexture(aGfx.GetFile(), aGfx.mMaterial, true, eTextureType_2D, white,
                                                   false, true);
        break;
      case eImGuiGfx_Special:
        pElement = mpGui->CreateGfxSpecialTexture(aGfx.GetFile(), aGfx.mMaterial, white, true);
        break;
      default:
        break;
    }
    if (pElement) {
      mGfxAssets[lId] = pElement;
      mFailedGfxAssets.erase(lId);
    } else if (aGfx.mType >= eImGuiGfx_Image && aGfx.mType < eImGuiGfx_LastEnum) {
      // Only a load the GUI tried and failed is remembered: an unknown kind asked for nothing, so
      // the same file under a known kind still loads.
      mFailedGfxAssets[lId] = ResourceChangeCount();
    }
  }
  // Lookups go by id, so two names with the same id would share an asset. The check compares names
  // just on calls where the counter is zero.
  if (mlCollisionCheckCount == 0) GetIdFromNameAndCheckCollision(aGfx.GetFile(), eImGuiHashTable_GfxAssets);
  return pElement ? pElement : mpBlankGfx;
}

iFontData* cImGui::GetFontData(const cImGuiFont& aFont) {
  // A font without a file borrows the default font's file and id, while its own size, colour and
  // material still apply in DrawFont.
  const bool bUseDefault = aFont.GetFile().empty();
  const tString& sName = bUseDefault ? mDefaultFont.GetFile() : aFont.GetFile();
  const uint64_t lId = bUseDefault ? mDefaultFont.GetId() : aFont.GetId();
  iFontData* pFont = nullptr;
  auto it = mFontAssets.find(lId);
  if (it != mFontAssets.end()) {
    pFont = it->second;
  } else if (!sName.empty() && mpResources && mpResources->GetFontManager() &&
             !FailedSinceLastChange(mFailedFontAssets, lId)) {
    // An empty name names no file: there is nothing to ask the font manager for.
    pFont = mpResources->GetFontManager()->CreateFontData(sName, 16, 32, 255);
    if (pFont) {
      mFontAssets[lId] = pFont;
      mFailedFontAssets.erase(lId);
    } else {
      mFailedFontAssets[lId] = ResourceChangeCount();
    }
  }
  if (mlCollisionCheckCount == 0) GetIdFromNameAndCheckCollision(sName, eImGuiHashTable_FontAssets);
  // Null is possible here, as there is no blank font to fall back on; callers must test for it.
  return pFont;
}

void cImGui::DrawAll() {
  if (!mpSet) return;
  // Entries replay in call order, with pCurrent as the position in a tree of clip areas: a begin
  // goes down to a new child, an end goes back to the parent.
  cGuiClipArea* pCurrent = mpSet->GetRootClipArea();
  mpSet->SetCurrentClipArea(pCurrent);
  for (const cImGuiDrawEntry& entry : mvDrawEntries) {
    switch (entry.mType) {
      case eImGuiObjectType_Gfx: {
        const cImGuiGfxObject& o = mvGfxObjects[static_cast<size_t>(entry.mlIndex)];
        mpSet->DrawGfx(o.mpElement, o.mvPos, o.mvSize, o.mColor, o.mMaterial, o.mfRotationAngle, o.mbCustomPivot,
                       cVector3f(o.mvPivot.x, o.mvPivot.y, 0), o.mbCustomUVs, o.mvUVMin, o.mvUVMax,
                       o.mvCornerColors[0], o.mvCornerColors[1], o.mvCornerColors[2], o.mvCornerColors[3]);
        break;
      }
      case eImGuiObjectType_Font: {
        const cImGuiFontObject& o = mvFontObjects[static_cast<size_t>(entry.mlIndex)];
        mpSet->DrawFont(o.msText, o.mpFont, o.mvPos, o.mvSize, o.mColor, o.mAlign, o.mMaterial);
        break;
      }
      case eImGuiObjectType_ClipAreaBegin: {
        const cImGuiClipArea& a = mvClipAreas[static_cast<size_t>(entry.mlIndex)];
        pCurrent = pCurrent->CreateChild(a.mvPos.x, a.mvPos.y, a.mvSize.x, a.mvSize.y);
        mpSet->SetCurrentClipArea(pCurrent);
        break;
      }
      case eImGuiObjectType_ClipAreaEnd:
        // An end with no matching begin is ignored, since the root has no parent to return to.
        if (pCurrent->mpParent) {
          pCurrent = pCurrent->mpParent;
          mpSet->SetCurrentClipArea(pCurrent);
        }
        break;
      default:
        break;
    }
  }
  // A clip area left open by the queue must not limit what the set draws afterwards.
  mpSet->SetCurrentClipArea(mpSet->GetRootClipArea());
}

}  // namespace vyke
