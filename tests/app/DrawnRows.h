#pragma once

// A list's rows read back from a screenshot of the window. Where each glyph of a row's text must
// stand follows from the list's layout (its item start, the row height, the column's label) and the
// font's glyph boxes; the pixels there must show ink over the list's background, and the row shows
// no ink outside those boxes. A list drawn behind its window, a missing row or another text of a
// different shape fail the reading.

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiSkin.h"
#include "engine/gui/Widget.h"
#include "engine/gui/WidgetComboBox.h"
#include "engine/gui/WidgetLabel.h"
#include "engine/gui/WidgetListBox.h"
#include "engine/gui/WidgetMultiPropertyListBox.h"
#include "engine/resources/FontData.h"

namespace vyke::test {

struct cDrawnRgb {
  float r, g, b;
};

// What a row of the screen shows against the text expected there.
struct cRowReading {
  int mlGlyphs = 0;         // glyphs of the text with a box (spaces have none)
  int mlGlyphsWithInk = 0;  // of those, the ones whose box shows ink
  int mlStrayInk = 0;       // window columns of the row with ink outside every glyph box
  bool mbBackground = false;  // the row beside the text shows the list's background colour
  float mfContrast = 0;  // the largest channel difference from the background inside the glyph boxes

  bool Shows() const { return mlGlyphs > 0 && mlGlyphsWithInk == mlGlyphs && mlStrayInk == 0 && mbBackground; }
  std::string Describe() const {
    std::ostringstream s;
    s << mlGlyphsWithInk << " of " << mlGlyphs << " glyphs inked, " << mlStrayInk << " stray ink columns, background "
      << (mbBackground ? "shown" : "missing");
    return s.str();
  }
};

class cDrawnRows {
 public:
  // Pixel: a window pixel's colour. ToWindow: set units to a window pixel.
  using tPixel = std::function<cDrawnRgb(int, int)>;
  using tToWindow = std::function<cVector2l(const cVector2f&)>;

  cDrawnRows(tPixel aPixel, tToWindow aToWindow) : mPixel(std::move(aPixel)), mToWindow(std::move(aToWindow)) {}

  // The colour a list box fills its rows with.
  static cDrawnRgb ListBackground(cGuiSkin* apSkin) {
    const cColor c = apSkin->GetGfx(eGuiSkinGfx_ListBoxBackground)->GetVertex(0).mCol;
    return {c.r, c.g, c.b};
  }

  // The text drawn with its left edge at avLeftTop (set units), in the widget's font, over a row
  // whose background reaches afRowRight.
  cRowReading Read(iWidget* apWidget, const tWString& asText, const cVector2f& avLeftTop, float afRowRight,
                   const cDrawnRgb& aBackground) const {
    return Read(apWidget->GetDefaultFontType(), apWidget->GetDefaultFontSize(), asText, avLeftTop, afRowRight,
                aBackground);
  }
  // The same in a font and size of the caller's.
  cRowReading Read(iFontData* apFont, const cVector2f& avSize, const tWString& asText, const cVector2f& avLeftTop,
                   float afRowRight, const cDrawnRgb& aBackground) const {
    cRowReading reading;
    iFontData* pFont = apFont;
    if (pFont == nullptr) return reading;
    const cVector2f vSize = avSize;
    // The glyph boxes in set units, as the set places them.
    struct cBox {
      float x0, y0, x1, y1;
    };
    std::vector<cBox> vBoxes;
    float fX = avLeftTop.x;
    for (char16_t c : asText) {
      if (c < pFont->GetFirstChar() || c > pFont->GetLastChar()) continue;
      const cGlyph* pGlyph = pFont->GetGlyph(static_cast<int>(c) - pFont->GetFirstChar());
      if (pGlyph == nullptr) continue;
      const float x0 = fX + vSize.x * pGlyph->mvOffset.x, y0 = avLeftTop.y + vSize.y * pGlyph->mvOffset.y;
      const float fW = vSize.x * pGlyph->mvSize.x, fH = vSize.y * pGlyph->mvSize.y;
      if (c != u' ' && fW > 0.5f && fH > 0.5f) vBoxes.push_back({x0, y0, x0 + fW, y0 + fH});
      fX += pGlyph->mfAdvance * vSize.x;
    }
    const float fTextRight = fX;
    reading.mlGlyphs = static_cast<int>(vBoxes.size());
    const auto Ink = [&](int x, int y) {
      const cDrawnRgb p = mPixel(x, y);
      return std::max({std::fabs(p.r - aBackground.r), std::fabs(p.g - aBackground.g),
                       std::fabs(p.b - aBackground.b)}) > 0.25f;
    };
    for (const cBox& box : vBoxes) {
      const cVector2l a = mToWindow(cVector2f(box.x0, box.y0)), b = mToWindow(cVector2f(box.x1, box.y1));
      bool bInk = false;
      for (int y = a.y; y <= b.y; ++y) {
        for (int x = a.x; x <= b.x; ++x) {
          bInk = Ink(x, y) || bInk;
          const cDrawnRgb p = mPixel(x, y);
          reading.mfContrast = std::max({reading.mfContrast, std::fabs(p.r - aBackground.r),
                                         std::fabs(p.g - aBackground.g), std::fabs(p.b - aBackground.b)});
        }
      }
      if (bInk) ++reading.mlGlyphsWithInk;
    }
    // Ink between the row's left edge and its right end that no glyph box (one pixel wider) covers.
    // The row's top and bottom pixel lines are left out: a focused list draws its cursor there.
    const cVector2l vFrom = mToWindow(cVector2f(avLeftTop.x - 3, avLeftTop.y + 1));
    const cVector2l vTo = mToWindow(cVector2f(std::min(fTextRight + 20, afRowRight - 2), avLeftTop.y + vSize.y - 1));
    for (int x = vFrom.x; x <= vTo.x; ++x) {
      bool bCovered = false;
      for (const cBox& box : vBoxes) {
        const int x0 = mToWindow(cVector2f(box.x0, 0)).x - 1, x1 = mToWindow(cVector2f(box.x1, 0)).x + 1;
        bCovered = bCovered || (x >= x0 && x <= x1);
      }
      if (bCovered) continue;
      bool bInk = false;
      for (int y = vFrom.y; y <= vTo.y && !bInk; ++y) bInk = Ink(x, y);
      if (bInk) ++reading.mlStrayInk;
    }
    // The row's background: a few pixels past the text, in the middle of the row.
    const float fBeside = std::min(fTextRight + 6, afRowRight - 3);
    const cVector2l vBeside = mToWindow(cVector2f(fBeside, avLeftTop.y + vSize.y * 0.5f));
    const cDrawnRgb p = mPixel(vBeside.x, vBeside.y);
    reading.mbBackground = std::fabs(p.r - aBackground.r) <= 4.0f / 255 && std::fabs(p.g - aBackground.g) <= 4.0f / 255 &&
                           std::fabs(p.b - aBackground.b) <= 4.0f / 255;
    return reading;
  }

  // Row alRow (counted from the first visible one) of a one-column list box.
  cRowReading ReadRow(iWidgetListBoxBase* apList, int alRow, const tWString& asText, const cDrawnRgb& aBackground) const {
    const cVector3f vStart = apList->GetItemStartPos();
    const cVector3f vList = apList->GetGlobalPosition();
    return Read(apList, asText, cVector2f(vStart.x + 3, vStart.y + apList->RowHeight() * static_cast<float>(alRow)),
                vList.x + apList->GetSize().x - apList->GetSliderWidth(), aBackground);
  }

  // Row alRow of a column of a multi-property list box, left or right aligned as the column is.
  cRowReading ReadCell(cWidgetMultiPropertyListBox* apList, int alRow, int alColumn, const tWString& asText,
                       bool abRightAligned, const cDrawnRgb& aBackground) const {
    cWidgetLabel* pLabel = apList->GetColumnLabel(alColumn);
    if (pLabel == nullptr) return {};
    const cVector3f vStart = apList->GetItemStartPos();
    float fX = pLabel->GetGlobalPosition().x;
    const float fRight = fX + pLabel->GetSize().x;
    if (abRightAligned) {
      iFontData* pFont = apList->GetDefaultFontType();
      fX += pLabel->GetSize().x - 10 - (pFont ? pFont->GetLength(apList->GetDefaultFontSize(), asText) : 0);
    }
    return Read(apList, asText, cVector2f(fX, vStart.y + apList->RowHeight() * static_cast<float>(alRow)),
                fRight, aBackground);
  }

  // Row alRow of a combo box's open list, counted from the first shown item.
  cRowReading ReadListRow(cWidgetComboBox* apCombo, int alRow, const tWString& asText,
                          const cDrawnRgb& aBackground) const {
    const cVector3f vList = apCombo->GetGlobalPosition() + apCombo->GetListPosition();
    return Read(apCombo, asText, cVector2f(vList.x + 3, vList.y + 2 + (apCombo->GetDefaultFontSize().y + 2) * static_cast<float>(alRow)),
                vList.x + apCombo->GetSize().x - 12, aBackground);
  }

 private:
  tPixel mPixel;
  tToWindow mToWindow;
};

}  // namespace vyke::test
