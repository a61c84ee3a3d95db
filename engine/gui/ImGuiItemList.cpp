// cImGui: the per-call item lists and the two widgets that choose among them, the multi-toggle
// (a grid of toggle cells) and the multi-select (one field stepped with arrows).

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/gui/ImGui.h"
#include "engine/resources/FontData.h"
#include "engine/system/String.h"

namespace vyke {

// Item texts and pictures gather in two member lists that the next multi widget reads and then
// empties, so a caller fills them again before each call. The toggle runs one button cell per item
// inside a group, while the select reads the input actions and draws its field itself. Both look
// up the stored selection under the widget name, work out the new index, and write it back and
// raise mbPrevUpdated only when it differs. Both return the new index in the same call, although
// the drawing still shows the old one.
void cImGui::AddItemStringList(const tWString& asStrList) { cString::GetStringVecW(asStrList, mvItemStrings); }

void cImGui::ClearItems() {
  mvItemStrings.clear();
  mvItemGfx.clear();
}

int cImGui::DoMultiToggle(const tString& asName, int alDefaultSelectedItem, unsigned alColumnNum,
                          const cVector2f& avSpacing, const cImGuiButtonData& aData, const cVector3f& avPos,
                          const cVector2f& avSize) {
  if (mvItemStrings.empty() && mvItemGfx.empty()) return 0;
  // Texts and pictures pair up by index, so two filled lists of different lengths cannot be
  // matched. They are dropped here so that the next widget does not inherit them.
  if (!mvItemStrings.empty() && !mvItemGfx.empty() && mvItemStrings.size() != mvItemGfx.size()) {
    ClearItems();
    return 0;
  }
  const size_t n = std::max(mvItemStrings.size(), mvItemGfx.size());
  // Zero columns, or more columns than items, gives a single row. The list is not empty here, so c
  // is at least 1 and the divisions below hold. Five items in 2 columns give r = (5 + 2 - 1) / 2 =
  // 3 rows, the last one half filled.
  const size_t c = (alColumnNum != 0 && n >= alColumnNum) ? alColumnNum : n;
  const size_t r = (n + c - 1) / c;
  // The gaps come off before the division: a width of 100 with 3 columns and a spacing of 5 leaves
  // (100 - 10) / 3 = 30 per cell.
  const cVector2f vCell((avSize.x - static_cast<float>(c - 1) * avSpacing.x) / static_cast<float>(c),
                        (avSize.y - static_cast<float>(r - 1) * avSpacing.y) / static_cast<float>(r));

  const int lSelected = GetDefaultOrCurrentInt(GetStateVarId(asName, eImGuiStateVar_SelectedItemDefault),
                                               GetStateVarId(asName, eImGuiStateVar_SelectedItem),
                                               alDefaultSelectedItem);
  // Kept apart from lSelected so that a press on an early cell does not change which cell the rest
  // of the loop treats as selected. If several cells report a press, the last one wins.
  int lChosen = lSelected;
  GroupBegin(avPos, avSize, false);
  // Read while the group is open, because GroupEnd puts the outer group back and this resolved
  // position would be lost.
  const cVector3f vGroupPos = mCurrentGroup.mvPos;
  // The cells read the lists while they run; they are emptied only after the loop.
  const tWStringVec vStrings = mvItemStrings;
  const std::vector<cImGuiGfx> vGfx = mvItemGfx;
  float cx = 0, cy = 0;
  for (size_t i = 0; i < n; ++i) {
    const tWString sText = vStrings.empty() ? tWString() : vStrings[i];
    if (!vGfx.empty()) mModifiers.mGfx.CopyFrom(vGfx[i]);
    const bool bSelected = static_cast<int>(i) == lSelected;
    // Each cell needs a name of its own for its state: the third cell of "tabs" is "tabs$2".
    if (DoButtonBase(asName + "$" + std::to_string(i), sText, aData, cVector3f(cx, cy, 0), vCell, false, true,
                     bSelected ? -1 : -2)) {
      lChosen = static_cast<int>(i);
    }
    if ((i + 1) % c == 0) {
      cx = 0;
      cy += vCell.y + avSpacing.y;
    } else {
      cx += vCell.x + avSpacing.x;
    }
  }
  GroupEnd();
  // The loop left the last cell's picture in the modifiers, where the next widget would pick it
  // up.
  if (!vGfx.empty()) mModifiers.mGfx = cImGuiGfx();
  ClearItems();
  // The last cell's record stands for none of them: the whole record is cleared, the unused
  // flag with the seven the scripts query.
  ClearPrevData();
  mbPrevUnused = false;
  mvPrevPosition = vGroupPos;
  mvPrevSize = avSize;
  if (lChosen != lSelected) {
    SetStateInt(GetStateVarId(asName, eImGuiStateVar_SelectedItem), lChosen);
    mbPrevUpdated = true;
  }
  return lChosen;
}

int cImGui::DoMultiToggle(const tString& asName, int alDefaultSelectedItem, unsigned alColumnNum,
                          const cVector2f& avSpacing, const cVector3f& avPos, const cVector2f& avSize) {
  return DoMultiToggle(asName, alDefaultSelectedItem, alColumnNum, avSpacing, mDefaultButton, avPos, avSize);
}

int cImGui::DoMultiSelect(const tString& asName, int alDefaultSelectedItem, const cImGuiMultiSelectData& aData,
                          const cVector3f& avPos, const cVector2f& avSize) {
  if (mvItemStrings.empty()) return 0;
  cVector3f vPos;
  cVector2f vSize;
  SetupWidgetRect(avPos, avSize, vPos, vSize, aData.mvDefaultSize, aData.mGfxBackground);
  UpdateWidgetFocus(asName, vPos, vSize);
  const float x = vPos.x, y = vPos.y, z = vPos.z, w = vSize.x, h = vSize.y;

  const uint64_t lSelectId = GetStateVarId(asName, eImGuiStateVar_SelectedItem);
  const int lSelected = GetDefaultOrCurrentInt(GetStateVarId(asName, eImGuiStateVar_SelectedItemDefault), lSelectId,
                                               alDefaultSelectedItem != 0 ? 1 : 0);
  const float dx = mvMousePosition.x - (x + w * 0.5f);
  const bool bFocus = mbPrevInFocus;
  // Wide enough that a stored selection at the int limits steps without overflowing.
  int64_t v = lSelected;
  if (bFocus) {
    // Marks the action as used whether or not it fired, so a focused select claims all four
    // actions on every call.
    auto Use = [this](eImGuiAction aAction) {
      mvActionUsed[aAction] = true;
      return mvActionTriggered[aAction];
    };
    // The steps add up within one call: Confirm with Right moves by two, Right with Left cancels
    // out. A click goes forward on the right half of the field.
    if (Use(eImGuiAction_MouseLeft)) v += dx > 0 ? 1 : -1;
    if (Use(eImGuiAction_Confirm)) v += 1;
    if (Use(eImGuiAction_Right)) v += 1;
    if (Use(eImGuiAction_Left)) v -= 1;
  }
  const int lCount = static_cast<int>(mvItemStrings.size());
  // Steps past either end wrap. With 4 items, 3 + 1 = 4 becomes 0 and 0 - 1 becomes 3. This is no
  // modulo: a stored 9 left over from a longer list also becomes 0.
  if (v < 0) v = lCount - 1;
  if (v >= lCount) v = 0;
  const int lNew = static_cast<int>(v);

  cColor col = aData.mColorBase * mModifiers.mColorMul;
  // The text takes just the alpha of mColorMul, so it fades with the widget without picking up its
  // tint.
  cColor text = aData.mColorText * mModifiers.mTextColorMul * mModifiers.mColorMul.a;
  if (!mModifiers.mbUseInput && aData.mbUseDisabledColor) {
    col = col * aData.mColorDisabled;
    text = text * aData.mColorDisabled;
  }
  if (aData.mbUseBackgroundGfx) DrawGfx(aData.mGfxBackground, vPos, vSize, col);
  if (aData.mbUseBackgroundInFocusGfx && bFocus) {
    DrawGfx(aData.mGfxBackgroundInFocus, cVector3f(x, y, z + 0.1f), vSize, OverlayColor());
  }
  cVector2f vArrow = aData.mvArrowSize;
  // Each axis without a positive size falls back to the left arrow's picture, and the result
  // serves both arrows.
  if (vArrow.x <= 0 || vArrow.y <= 0) {
    const cVector2f vImage = GetGfxSize(aData.mGfxArrowLeft);
    if (vArrow.x <= 0) vArrow.x = vImage.x;
    if (vArrow.y <= 0) vArrow.y = vImage.y;
  }
  const float fArrowY = y + (h - vArrow.y) * 0.5f;
  DrawGfx(aData.mGfxArrowLeft, cVector3f(x, fArrowY, z + 0.3f), vArrow, col);
  if (dx < 0 && bFocus && mbPrevMouseOver) {
    DrawGfx(aData.mGfxArrowLeftInFocus, cVector3f(x, fArrowY, z + 0.3f), vArrow, OverlayColor());
  }
  DrawGfx(aData.mGfxArrowRight, cVector3f(x + w - vArrow.x, fArrowY, z + 0.4f), vArrow, col);
  if (dx >= 0 && bFocus && mbPrevMouseOver) {
    DrawGfx(aData.mGfxArrowRightInFocus, cVector3f(x + w - vArrow.x, fArrowY, z + 0.4f), vArrow, OverlayColor());
  }
  // The stored selection may lie past a list that shrank: such an item has no text to show.
  if (lSelected >= 0 && lSelected < lCount) {
    float fTextX = x;
    if (aData.mFontAlign == eFontAlign_Center) fTextX = x + w * 0.5f;
    if (aData.mFontAlign == eFontAlign_Right) fTextX = x + w - aData.mvArrowSize.x;
    if (aData.mFontAlign == eFontAlign_Left) fTextX = x + aData.mvArrowSize.x;
    DrawFont(mvItemStrings[static_cast<size_t>(lSelected)], aData.mFont,
             cVector3f(fTextX, y + (h - GetUsedFontHeight(aData.mFont)) * 0.5f, z + 0.2f), aData.mFontAlign,
             cVector2f(1, 1), text);
  }
  // Must follow the text drawing above, which still reads mvItemStrings.
  ClearItems();
  if (lNew != lSelected) {
    SetStateInt(lSelectId, lNew);
    mbPrevUpdated = true;
  }
  return lNew;
}

int cImGui::DoMultiSelect(const tString& asName, int alDefaultSelectedItem, const cVector3f& avPos,
                          const cVector2f& avSize) {
  return DoMultiSelect(asName, alDefaultSelectedItem, mDefaultMultiSelect, avPos, avSize);
}

}  // namespace vyke
