/*
 * Draws the GUI's pictures with simple geometry and writes them, two skin documents and two bitmap
 * fonts into one folder. WriteAll drives it: CreateImage picks a drawing by parts of the element's
 * name and paints it on a cCanvas, WriteSkin lists the same elements in XML, and the font writer
 * adds the fonts the skins refer to. Element names are the shared key, since they decide the
 * shape, the palette, the test size and the file name, so renaming an element can change its look
 * without any error.
 */
#include "tools/gui_assets/GuiAssets.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"
#include "tools/gui_assets/BitmapFontWriter.h"

namespace vyke {

namespace {

// Each list entry becomes a string, and the array is indexed with eGuiSkinGfx values, so the list
// and the enum must keep the same order.
const char* const kGfxNames[] = {
#define VYKE_GUI_ASSET_NAME(aName) #aName,
    VYKE_GUI_SKIN_GFX_LIST(VYKE_GUI_ASSET_NAME)
#undef VYKE_GUI_ASSET_NAME
};
// Paired by position with kAttributeValues below: an attribute inserted into the list needs its
// value inserted at the same place, or the later ones shift onto the wrong names.
const char* const kAttributeNames[] = {
#define VYKE_GUI_ASSET_NAME(aName) #aName,
    VYKE_GUI_SKIN_ATTRIBUTE_LIST(VYKE_GUI_ASSET_NAME)
#undef VYKE_GUI_ASSET_NAME
};

// The skins' attribute values, in eGuiSkinAttribute order.
const char* const kAttributeValues[eGuiSkinAttribute_LastEnum] = {
    "6 3",      // WindowLabelTextOffset
    "14 14",    // WindowButtonSize
    "0",        // WindowBordersOutside
    "1 1",      // ButtonPressedContentOffset
    "14 14",    // SliderButtonSize
    "1 1",      // SliderBarPadding
    "14",       // SliderBarThickness
    "14",       // ListBoxSliderWidth
    "16",       // ComboBoxButtonWidth
    "14",       // ComboBoxSliderWidth
    "8 8",      // ContextMenuItemArrowSize
    "10 10",    // ContextMenuItemCheckSize
    "4",        // ContextMenuItemHPadding
    "2",        // ContextMenuItemVPadding
    "2",        // ContextMenuItemSeparation
    "20",       // ContextMenuItemTextLeftPadding
    "20",       // ContextMenuItemTextRightPadding
    "2",        // ContextMenuSeparatorPadding
    "8",        // MainMenuItemTextPadding
    "2",        // MainMenuItemVPadding
    "2",        // MainMenuItemSeparation
    "4",        // MenuSeparatorPadding
    "2",        // MenuSeparatorHeight
    "1 0.85 0.4",  // DefaultFontHighlightColor
    "14 14",    // TabFrameButtonSize
    "2",        // TabFrameIconPadding
    "6",        // TabFrameTextLeftPadding
    "6",        // TabFrameTextRightPadding
    "0 2",      // TabFrameLabelInactiveOffset
    "0 0",      // TabFrameLabelActiveOffset
    "4",        // FirstTabOffset
    "2",        // TabSeparation
    "8 0",      // GroupHeaderOffset
    "6",        // GroupHeaderOverUpperBorder
};

// These names must match what WriteAll hands to the font writer, which appends ".fnt" to
// "gui_sans" and "gui_sans_bold".
constexpr const char* kSansFontFile = "gui_sans.fnt";
constexpr const char* kBoldFontFile = "gui_sans_bold.fnt";
// The size the glyphs are rendered at. The skins ask for 12, so text using their fonts is drawn
// smaller than its page.
constexpr int kFontPixelSize = 16;

// Case counts here: "Disabled" does not contain "Enabled", which CreateImage relies on for check
// boxes.
bool Contains(const tString& asText, const char* asPart) { return asText.find(asPart) != tString::npos; }
bool EndsWith(const tString& asText, const char* asEnd) {
  const size_t lLen = std::char_traits<char>::length(asEnd);
  // The length test comes first, as the unsigned subtraction would wrap around for a text shorter
  // than the ending.
  return asText.size() >= lLen && asText.compare(asText.size() - lLen, lLen, asEnd) == 0;
}

// The two colours (edge, fill) of the group an element belongs to.
struct tPalette {
  // mEdge colours borders and corners, mFill backgrounds.
  cColor mEdge, mFill;
};

// The first match wins, so narrower names stand before wider ones: "TabLabel" before "Tab", and
// "Tab" before "Frame", which makes "TabFrameArrowLeft" a tab element. Grey lifts blue by 6
// percent, so 0.5 gives (0.5, 0.5, 0.53).
tPalette PaletteOf(const tString& asName) {
  auto Grey = [](float afV, float afA = 1) { return cColor(afV, afV, afV * 1.06f, afA); };
  if (Contains(asName, "ButtonDown")) return {Grey(0.22f), Grey(0.26f)};
  if (Contains(asName, "ButtonUp")) return {Grey(0.52f), Grey(0.33f)};
  if (Contains(asName, "SliderHandle")) return {Grey(0.55f), Grey(0.40f)};
  if (Contains(asName, "ComboBox")) return {Grey(0.42f), Grey(0.15f)};
  if (Contains(asName, "TabLabel")) return {Grey(0.42f), Grey(0.26f)};
  if (Contains(asName, "Tab")) return {Grey(0.42f), Grey(0.21f)};
  if (Contains(asName, "Group")) return {Grey(0.36f), Grey(0.20f, 0.6f)};
  if (Contains(asName, "Frame")) return {Grey(0.30f), Grey(0.18f)};
  return {Grey(0.38f), Grey(0.23f)};
}

// A small RGBA canvas.
class cCanvas {
 public:
  // The canvas starts fully transparent, so whatever no drawing call touches stays clear.
  cCanvas(int alW, int alH) : mlW(alW), mlH(alH), mpBitmap(new cBitmap()) {
    mpBitmap->CreateData(cVector3l(alW, alH, 1), ePixelFormat_RGBA);
    mpBitmap->Clear(cColor(1, 1, 1, 0), 0, 0);
  }
  void Set(int x, int y, const cColor& aCol) {
    // Pixels outside are dropped, which lets Fill and Shape callers run over the edge.
    if (x < 0 || y < 0 || x >= mlW || y >= mlH) return;
    unsigned char* p = mpBitmap->GetData(0, 0)->mpData + (y * mlW + x) * 4;
    const float v[4] = {aCol.r, aCol.g, aCol.b, aCol.a};
    // The pixel is replaced, not blended: a colour with alpha 0.6 stores 153 whatever was there
    // before. Later drawing therefore covers earlier drawing.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(std::lround(std::clamp(v[i], 0.0f, 1.0f) * 255));
  }
  void Fill(int x0, int y0, int alW, int alH, const cColor& aCol) {
    for (int y = y0; y < y0 + alH; ++y)
      for (int x = x0; x < x0 + alW; ++x) Set(x, y, aCol);
  }
  // Every pixel whose centre is inside.
  void Shape(const std::function<bool(float, float)>& aInside, const cColor& aCol) {
    for (int y = 0; y < mlH; ++y)
      for (int x = 0; x < mlW; ++x)
        if (aInside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) Set(x, y, aCol);
  }
  // Hands the bitmap to the caller, who must delete it. Nothing may be drawn afterwards, as the
  // canvas no longer holds a bitmap.
  cBitmap* Take() { return mpBitmap.release(); }
  int W() const { return mlW; }
  int H() const { return mlH; }

 private:
  int mlW, mlH;
  std::unique_ptr<cBitmap> mpBitmap;
};

// A triangle pointing in the direction (dx, dy) inside a 16 x 16 icon.
bool InArrow(float x, float y, int alDx, int alDy) {
  // u runs along the arrow's direction and v across it, both from the centre (8, 8). Exactly one
  // of alDx and alDy should be 1 or -1. Pointing down, row 5 (u = -2.5) allows |v| up to 4.55 and
  // is 10 pixels wide, row 10 (u = 2.5) allows 1.05 and is 2 wide.
  const float u = alDx != 0 ? (x - 8) * static_cast<float>(alDx) : (y - 8) * static_cast<float>(alDy);
  const float v = alDx != 0 ? (y - 8) : (x - 8);
  // Tip at u = 4, base at u = -3.
  return u <= 4 && u >= -3 && std::fabs(v) <= (4 - u) * 0.7f;
}

const cColor kIcon(0.86f, 0.86f, 0.88f, 1);
const cColor kIconDim(0.5f, 0.5f, 0.52f, 1);
const cColor kDark(0.1f, 0.1f, 0.11f, 1);

cBitmap* CheckBox(bool abChecked, bool abEnabled) {
  cCanvas c(12, 12);
  const cColor edge = abEnabled ? kIcon : kIconDim;
  // The full square in the edge colour, then a dark one inset by a pixel, leaves a frame one pixel
  // thick. The same two-step drawing makes the tree view's box in Icon.
  c.Fill(0, 0, 12, 12, edge);
  c.Fill(1, 1, 10, 10, kDark);
  if (abChecked) {
    c.Shape([](float x, float y) { return std::fabs((y - 8) + (x - 4.5f)) < 1.2f && x > 2 && x < 5.5f; }, edge);
    c.Shape([](float x, float y) { return std::fabs((y - 8) - (x - 4.5f) * 1.2f) < 1.2f && x > 4 && x < 10; },
            edge);
  }
  return c.Take();
}

// Chooses the drawing by name, first match first. Tests on parts of a name stand among exact ones,
// so a new branch has to go above any wider test that would also catch its name.
cBitmap* Icon(const tString& asName) {
  cCanvas c(16, 16);
  if (asName == "PointerNormal") {
    c.Shape([](float x, float y) { return x >= 1 && y >= 1 && x - 1 <= (y - 1) * 0.6f && y < 14; }, kDark);
    c.Shape([](float x, float y) { return x >= 2 && y >= 3 && x - 2 <= (y - 3) * 0.5f && y < 12.5f; }, kIcon);
  } else if (asName == "PointerText") {
    c.Fill(7, 2, 2, 12, kIcon);
    c.Fill(5, 1, 6, 1, kIcon);
    c.Fill(5, 14, 6, 1, kIcon);
  } else if (asName == "WindowButtonCross") {
    c.Shape([](float x, float y) { return (std::fabs(x - y) < 1.3f || std::fabs(x + y - 16) < 1.3f) && x > 3 && x < 13; },
            kIcon);
  } else if (Contains(asName, "ArrowUp") && Contains(asName, "Vert")) {
    c.Shape([](float x, float y) { return InArrow(x, y, 0, -1); }, kIcon);
  } else if ((Contains(asName, "ArrowDown") && Contains(asName, "Vert")) || asName == "ComboBoxButtonIcon" ||
             asName == "CollapsiblePaneExpanded") {
    // The arrow helper takes y as growing downwards, so (0, 1) points down and (0, -1) up.
    c.Shape([](float x, float y) { return InArrow(x, y, 0, 1); }, kIcon);
  } else if (asName == "SliderHoriArrowUp" || asName == "TabFrameArrowLeft") {
    // For a horizontal slider "up" means left and "down" means right; its names lack "Vert", so
    // the branches above pass them by.
    c.Shape([](float x, float y) { return InArrow(x, y, -1, 0); }, kIcon);
  } else if (asName == "SliderHoriArrowDown" || asName == "TabFrameArrowRight" || asName == "MenuItemArrow" ||
             asName == "CollapsiblePaneCollapsed") {
    c.Shape([](float x, float y) { return InArrow(x, y, 1, 0); }, kIcon);
  } else if (asName == "SliderHandleHori") {
    // Three grip lines across the direction of travel, centred on the handle; the vertical handle
    // has the same turned by 90 degrees.
    for (int x : {5, 8, 11}) c.Fill(x, 4, 1, 8, kIconDim);
  } else if (asName == "SliderHandleVert") {
    for (int y : {5, 8, 11}) c.Fill(4, y, 8, 1, kIconDim);
  } else if (asName == "MenuEnabledChecked" || asName == "MenuDisabledChecked") {
    const cColor col = asName == "MenuEnabledChecked" ? kIcon : kIconDim;
    c.Shape([](float x, float y) { return std::fabs((y - 10) + (x - 6)) < 1.2f && x > 3 && x < 7; }, col);
    c.Shape([](float x, float y) { return std::fabs((y - 10) - (x - 6) * 1.3f) < 1.3f && x > 5.5f && x < 13; }, col);
  } else if (asName == "FilePickerUpButton") {
    c.Shape([](float x, float y) { return InArrow(x, y, 0, -1); }, kIcon);
    // The stem starts at row 10, the arrow's widest row, so that the two join without a gap.
    c.Fill(7, 10, 2, 4, kIcon);
  } else if (asName == "FilePickerNewDirButton" || asName == "FilePickerIconFolder") {
    const cColor folder(0.85f, 0.7f, 0.3f, 1);
    // The tab, then the body one row lower and wider. The new-folder button adds a dark plus sign
    // on top.
    c.Fill(1, 4, 6, 2, folder);
    c.Fill(1, 5, 14, 9, folder);
    if (asName == "FilePickerNewDirButton") {
      c.Fill(10, 6, 2, 6, kDark);
      c.Fill(8, 8, 6, 2, kDark);
    }
  } else if (asName == "TreeViewExpand" || asName == "TreeViewCollapse") {
    c.Fill(3, 3, 10, 10, kIconDim);
    c.Fill(4, 4, 8, 8, kDark);
    c.Fill(5, 7, 6, 2, kIcon);
    // The horizontal bar is shared; this second bar turns the minus into a plus.
    if (asName == "TreeViewExpand") c.Fill(7, 5, 2, 6, kIcon);
  } else if (Contains(asName, "FilePickerIcon")) {
    // A page with a coloured band telling the kinds apart.
    cColor band(0.6f, 0.6f, 0.6f, 1);
    // A kind not named here keeps the grey band. The folder has its own picture and is caught
    // further up.
    if (asName == "FilePickerIconGraphics") band = cColor(0.3f, 0.7f, 0.35f, 1);
    if (asName == "FilePickerIconModels") band = cColor(0.35f, 0.5f, 0.85f, 1);
    if (asName == "FilePickerIconSounds") band = cColor(0.85f, 0.45f, 0.3f, 1);
    if (asName == "FilePickerIconText") band = cColor(0.85f, 0.85f, 0.85f, 1);
    c.Fill(3, 1, 10, 14, kIcon);
    c.Fill(4, 2, 8, 12, cColor(0.95f, 0.95f, 0.95f, 1));
    c.Fill(4, 9, 8, 3, band);
  } else {
    // A name no branch knows gets a plain square, so a newly added element still has a visible
    // picture.
    c.Fill(4, 4, 8, 8, kIcon);
  }
  return c.Take();
}

bool MakeFolder(const tWString& asPath) {
  // A folder that already exists counts as success, so the tool can run again into the same place.
  if (cSystem::FolderExists(asPath) || cSystem::CreateFolder(asPath)) return true;
  Error("Could not create the folder '%s'\n", cSystem::WideToUtf8(asPath).c_str());
  return false;
}

tString ColorText(const cColor& aCol) {
  char vText[96];
  // %g drops trailing zeros and does not pad: (0.25, 0, 0, 1) becomes "0.25 0 0 1".
  std::snprintf(vText, sizeof(vText), "%g %g %g %g", aCol.r, aCol.g, aCol.b, aCol.a);
  return vText;
}

// The layout size widgets read of an element of the test skin, whose rectangles have no picture.
tString TestActiveSize(const tString& asName) {
  // The parts of names are tested before the exact names, as in CreateImage. The 2 is the
  // thickness CreateImage gives borders and corners.
  if (Contains(asName, "Border") || Contains(asName, "Corner")) return "2 2";
  // An empty result makes WriteSkin leave out active_size for the element.
  if (Contains(asName, "Background") || asName == "WindowLabel") return "";
  if (asName == "TextBoxMarker") return "2 16";
  if (asName == "MenuSeparatorLine") return "8 2";
  if (Contains(asName, "CheckBox")) return "12 12";
  // A menu item's arrow and check mark fill the room the menu's arrow and check sizes give them.
  if (asName == "MenuItemArrow") return "8 8";
  // These two sizes repeat ContextMenuItemArrowSize and ContextMenuItemCheckSize in
  // kAttributeValues and have to change together with them.
  if (asName == "MenuEnabledChecked" || asName == "MenuDisabledChecked") return "10 10";
  return "16 16";
}

}  // namespace

// Both skins share the attributes and fonts and differ only in their graphics elements, so a test
// with the rectangles sees the same attribute values as the default skin. Failure is only returned
// here; WriteAll logs it.
bool cGuiAssets::WriteSkin(const tWString& asPath, bool abTestRects) {
  cXmlDocumentTiny document("Skin");
  cXmlElement* pAttributes = document.CreateChildElement("Attributes");
  for (int i = 0; i < eGuiSkinAttribute_LastEnum; ++i) {
    cXmlElement* pEntry = pAttributes->CreateChildElement("Attribute");
    pEntry->SetAttributeString("type", kAttributeNames[i]);
    pEntry->SetAttributeString("value", kAttributeValues[i]);
  }
  cXmlElement* pFonts = document.CreateChildElement("Fonts");
  const struct {
    const char* msType;
    const char* msFile;
    cColor mColor;
  } vFonts[] = {{"Default", kSansFontFile, cColor(0.9f, 0.9f, 0.9f, 1)},
                {"Disabled", kSansFontFile, cColor(0.5f, 0.5f, 0.5f, 1)},
                {"WindowLabel", kBoldFontFile, cColor(1, 1, 1, 1)}};
  // "Default" and "Disabled" use one font file and differ in colour alone.
  for (const auto& font : vFonts) {
    cXmlElement* pEntry = pFonts->CreateChildElement("Font");
    pEntry->SetAttributeString("type", font.msType);
    pEntry->SetAttributeString("file", font.msFile);
    pEntry->SetAttributeString("size", "12 12");
    pEntry->SetAttributeString("color", ColorText(font.mColor));
  }
  cXmlElement* pGfx = document.CreateChildElement("GfxElements");
  for (int i = 0; i < eGuiSkinGfx_LastEnum; ++i) {
    const auto type = static_cast<eGuiSkinGfx>(i);
    const tString sName = kGfxNames[i];
    cXmlElement* pEntry = pGfx->CreateChildElement("Gfx");
    pEntry->SetAttributeString("type", sName);
    if (abTestRects) {
      pEntry->SetAttributeString("file", "");
      pEntry->SetAttributeString("color", ColorText(cGuiAssets::TestRectColor(type)));
      // A rectangle has no picture to take a size from, so the size is written out.
      const tString sActive = TestActiveSize(sName);
      if (!sActive.empty()) pEntry->SetAttributeString("active_size", sActive);
    } else {
      // WriteAll saves the picture under the same ImageFileName, which keeps the skin and the
      // files in step.
      pEntry->SetAttributeString("file", cGuiAssets::ImageFileName(type));
    }
  }
  return document.SaveToFile(asPath);
}

tString cGuiAssets::GfxName(eGuiSkinGfx aType) {
  // The range is checked, so a value such as eGuiSkinGfx_LastEnum yields an empty name instead of
  // reading past the table.
  return aType >= 0 && aType < eGuiSkinGfx_LastEnum ? kGfxNames[aType] : "";
}

tString cGuiAssets::ImageFileName(eGuiSkinGfx aType) {
  // "TextBoxMarker" becomes "gui_textboxmarker.tga". Names that differ only in case would share a
  // file.
  return "gui_" + cString::ToLowerCase(GfxName(aType)) + ".tga";
}

cColor cGuiAssets::TestRectColor(eGuiSkinGfx aType) {
  // Three base-5 digits of index + 1 in steps of 0.25, so no two elements share a colour and
  // every channel is exact in 8 bits (0, 64, 128, 191, 255 after rounding).
  const int lCode = static_cast<int>(aType) + 1;
  // Index 30 has code 31, whose digits 1, 1, 1 give (0.25, 0.25, 0.25). Adding 1 keeps the first
  // element from being black. Colours stay distinct for up to 125 elements; code 126 would repeat
  // code 1.
  return cColor(static_cast<float>(lCode % 5) * 0.25f, static_cast<float>((lCode / 5) % 5) * 0.25f,
                static_cast<float>((lCode / 25) % 5) * 0.25f, 1);
}

// Tests go from families of names to single names, and what is left falls through to Icon. Each
// branch returns a new bitmap that the caller deletes.
cBitmap* cGuiAssets::CreateImage(eGuiSkinGfx aType) {
  const tString sName = GfxName(aType);
  const tPalette palette = PaletteOf(sName);
  if (Contains(sName, "CheckBox")) {
    return CheckBox(Contains(sName, "Checked") && !Contains(sName, "Unchecked"), Contains(sName, "Enabled"));
  }
  if (Contains(sName, "Border")) {
    // Left and right borders are 2 wide and 8 high, the others 8 wide and 2 high. One flat colour
    // fills them.
    const bool bVertical = EndsWith(sName, "Right") || EndsWith(sName, "Left");
    cCanvas c(bVertical ? 2 : 8, bVertical ? 8 : 2);
    c.Fill(0, 0, c.W(), c.H(), palette.mEdge);
    return c.Take();
  }
  if (Contains(sName, "Corner")) {
    cCanvas c(2, 2);
    c.Fill(0, 0, 2, 2, palette.mEdge);
    return c.Take();
  }
  if (Contains(sName, "Background") || sName == "WindowLabel") {
    cCanvas c(8, 8);
    // The palette's fill applies unless one of the names below replaces it. Its alpha is kept, so
    // a group's background is partly see-through.
    cColor fill = palette.mFill;
    if (sName == "WindowLabel") fill = cColor(0.28f, 0.31f, 0.42f, 1);
    if (sName == "TabLabelBackgroundActive") fill = cColor(0.33f, 0.33f, 0.36f, 1);
    if (sName == "TextBoxBackground" || sName == "ListBoxBackground") fill = cColor(0.12f, 0.12f, 0.13f, 1);
    if (sName == "SliderVertBackground" || sName == "SliderHoriBackground") fill = cColor(0.16f, 0.16f, 0.17f, 1);
    c.Fill(0, 0, 8, 8, fill);
    return c.Take();
  }
  if (sName == "TextBoxSelectedTextBack") {
    cCanvas c(8, 8);
    c.Fill(0, 0, 8, 8, cColor(0.25f, 0.4f, 0.65f, 1));
    return c.Take();
  }
  if (sName == "TextBoxMarker") {
    cCanvas c(2, 16);
    c.Fill(0, 0, 2, 16, kIcon);
    return c.Take();
  }
  if (sName == "MenuSeparatorLine") {
    cCanvas c(8, 2);
    // A dark row above a light one makes the line look engraved.
    c.Fill(0, 0, 8, 1, cColor(0.12f, 0.12f, 0.13f, 1));
    c.Fill(0, 1, 8, 1, cColor(0.4f, 0.4f, 0.42f, 1));
    return c.Take();
  }
  return Icon(sName);
}

cBitmap* cGuiAssets::CreateMousePointer() {
  // In pixel (i, j): the tip is the upper-left pixel, which the pointer is drawn at; the left edge
  // runs down i = 0, the right edge along i = j, the foot along 0.4 i + j = 21. The white fill
  // leaves a black edge of two pixels, which stays black where the atlas's filtering blurs one,
  // so the pointer shows on light and dark alike.
  cCanvas c(kMousePointerSize.x, kMousePointerSize.y);
  // Shape passes pixel centres, so 0.5 is taken off to get i and j; in x <= y it cancels out. The
  // right corner is (15, 15), as 0.4 * 15 + 15 = 21, and the foot ends at (0, 21), which fills 16
  // x 22 exactly. Another kMousePointerSize needs new numbers here.
  c.Shape([](float x, float y) { return x <= y && 0.4f * (x - 0.5f) + (y - 0.5f) <= 21; }, cColor(0, 0, 0, 1));
  // Drawn second, over the black. The first white pixel is (2, 5).
  c.Shape([](float x, float y) { return x - 0.5f >= 2 && x <= y - 3 && 0.4f * (x - 0.5f) + (y - 0.5f) <= 18.8f; },
          cColor(1, 1, 1, 1));
  return c.Take();
}

cBitmap* cGuiAssets::CreateColorPickerPattern() {
  const int lHalf = kColorPickerPatternSize / 2;
  cCanvas c(kColorPickerPatternSize, kColorPickerPatternSize);
  // Grey covers the whole first, then white replaces two squares on the diagonal. The size must be
  // even for the four squares to be equal.
  c.Fill(0, 0, kColorPickerPatternSize, kColorPickerPatternSize, cColor(0.6f, 0.6f, 0.6f, 1));
  c.Fill(0, 0, lHalf, lHalf, cColor(1, 1, 1, 1));
  c.Fill(lHalf, lHalf, lHalf, lHalf, cColor(1, 1, 1, 1));
  return c.Take();
}

bool cGuiAssets::WriteAll(const tWString& asFolder, const tString& asSansFont, const tString& asBoldFont) {
  // Without the folder nothing can be written, so this is the one failure that ends the run early.
  // After it, each file is still attempted and bOk remembers any failure.
  if (!MakeFolder(asFolder)) return false;
  bool bOk = true;
  const auto Report = [&bOk](bool abWritten, const tWString& asPath) {
    if (abWritten) return;
    Error("Could not write the GUI file '%s'\n", cSystem::WideToUtf8(asPath).c_str());
    bOk = false;
  };
  cBitmapLoaderDevilMisc writer;
  for (int i = 0; i < eGuiSkinGfx_LastEnum; ++i) {
    const auto type = static_cast<eGuiSkinGfx>(i);
    const tWString sPath = asFolder + u"/" + cSystem::Utf8ToWide(ImageFileName(type));
    // Takes over the bitmap CreateImage returns and frees it at the end of each round.
    std::unique_ptr<cBitmap> pBitmap(CreateImage(type));
    Report(writer.SaveBitmap(pBitmap.get(), sPath, 0), sPath);
  }
  {
    const tWString sPath = asFolder + u"/" + cSystem::Utf8ToWide(kMousePointerFile);
    std::unique_ptr<cBitmap> pBitmap(CreateMousePointer());
    Report(writer.SaveBitmap(pBitmap.get(), sPath, 0), sPath);
  }
  {
    const tWString sPath = asFolder + u"/" + cSystem::Utf8ToWide(kColorPickerPatternFile);
    std::unique_ptr<cBitmap> pBitmap(CreateColorPickerPattern());
    Report(writer.SaveBitmap(pBitmap.get(), sPath, 0), sPath);
  }
  for (bool bTest : {false, true}) {
    const tWString sPath = asFolder + (bTest ? u"/gui_test_rects.skin" : u"/gui_default.skin");
    Report(WriteSkin(sPath, bTest), sPath);
  }
  // The call stands left of && so that it runs even when bOk is already false; swapped, an earlier
  // failure would skip the font. Report is not used because the font writer logs its own errors.
  bOk = cBitmapFontWriter::Write(asSansFont, kFontPixelSize, 32, 255, asFolder, "gui_sans") && bOk;
  bOk = cBitmapFontWriter::Write(asBoldFont, kFontPixelSize, 32, 255, asFolder, "gui_sans_bold") && bOk;
  return bOk;
}

}  // namespace vyke
