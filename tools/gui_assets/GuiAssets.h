#pragma once

// cGuiAssets: the GUI's look, built in code: the default skin "gui_default.skin" with one image
// per graphics element, the filled-rectangle test skin "gui_test_rects.skin" (every element a
// plain colour, for tests that read pixels back) and the bitmap fonts both skins name, rendered
// from outline fonts, the immediate-mode GUI's default mouse pointer and the colour picker's check
// pattern. The build runs vyke_gui_assets into the installation's core/gui folder.

#include "engine/gui/GuiSkinTypes.h"
#include "engine/system/MathTypes.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBitmap;

class cGuiAssets {
 public:
  // Everything below the folder (created when needed); false, each failure logged, when any
  // file could not be written.
  static bool WriteAll(const tWString& asFolder, const tString& asSansFont, const tString& asBoldFont);

  // One of the two skins: the default one (images) or the test one (filled rectangles).
  static bool WriteSkin(const tWString& asPath, bool abTestRects);

  // The test skin's colour of an element: distinct for every element, opaque.
  static cColor TestRectColor(eGuiSkinGfx aType);
  // The picture of an element in the default skin; the caller owns it.
  static cBitmap* CreateImage(eGuiSkinGfx aType);
  // The file name of that picture in the default skin.
  static tString ImageFileName(eGuiSkinGfx aType);
  static tString GfxName(eGuiSkinGfx aType);

  // The default mouse pointer of every immediate-mode GUI context: a white arrow with a black edge,
  // its tip at the upper-left pixel; the caller owns it.
  static constexpr const char* kMousePointerFile = "core_gui_mouse_pointer.tga";
  static constexpr cVector2l kMousePointerSize = cVector2l(16, 22);
  static cBitmap* CreateMousePointer();

  // The check pattern the colour picker draws behind its swatches, so that a transparent colour
  // shows as such: 16 x 16, four 8 x 8 squares, white at the upper left and lower right, grey
  // (0.6) at the other two; the caller owns it.
  static constexpr const char* kColorPickerPatternFile = "gui_def_colorpicker_bgpattern.tga";
  static constexpr int kColorPickerPatternSize = 16;
  static cBitmap* CreateColorPickerPattern();
};

}  // namespace vyke
