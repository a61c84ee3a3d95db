#pragma once

// iFontData: a font resource — its metrics, its page textures and one glyph per character code.
// Made by the graphics device, filled by its loader, owned by the font manager.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/resources/ResourceBase.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cBitmapLoaderHandler;
class cGui;
class cGuiGfxElement;
class iLowLevelGraphics;
class cResources;
class iTexture;

// One character: where its image lies on its page (pixels, top-left origin), the GUI graphic
// cut from the page that draws it (owned; null when the font was made without a GUI module) and
// its metrics in units of the font's reference size, so that multiplying by a text size gives
// screen units.
class cGlyph {
 public:
  cGlyph() = default;
  ~cGlyph();
  cGlyph(const cGlyph&) = delete;
  cGlyph& operator=(const cGlyph&) = delete;

  cGuiGfxElement* mpGuiGfx = nullptr;
  // Frees mpGuiGfx; set by the GUI module, which made it (this folder cannot delete GUI objects).
  void (*mpGuiGfxDeleter)(cGuiGfxElement*) = nullptr;
  int mlPage = 0;
  cVector2l mvImagePos = cVector2l(0, 0);
  cVector2l mvImageSize = cVector2l(0, 0);
  cVector2f mvOffset = cVector2f(0, 0);
  cVector2f mvSize = cVector2f(0, 0);
  float mfAdvance = 0;
};

class iFontData : public iResourceBase, public iScriptableBaseClass {
 public:
  // A font has no file path of its own: it is found again by its name.
  iFontData(const tString& asName, iLowLevelGraphics* apLowLevelGraphics);
  ~iFontData() override;

  // A font is made once from its file and never reloaded or unloaded.
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  tString GetScriptableClassName() const override { return "iFontData"; }

  virtual bool CreateFromFontFile(const tWString& asFileName, int alSize, uint16_t alFirstChar,
                                  uint16_t alLastChar) = 0;
  virtual bool CreateFromBitmapFile(const tWString& asFileName) = 0;

  // The loader reads page images through this; not owned.
  void SetUp(cBitmapLoaderHandler* apBitmapLoader) { mpBitmapLoader = apBitmapLoader; }
  // The modules the font manager hands every font it makes; not owned.
  void SetModules(cGui* apGui, cResources* apResources) {
    mpGui = apGui;
    mpResources = apResources;
  }
  cGui* GetGui() const { return mpGui; }
  cResources* GetResources() const { return mpResources; }

  // Metrics are divided by the reference size: x also scaled by the baseline ratio, y by the size scale.
  // The glyph's graphic is made by the GUI module (cGui::CreateFontGlyphGfx) when a GUI first uses the font:
  // fonts live in a library the GUI builds on, which cannot make GUI graphics itself.
  cGlyph* CreateGlyph(int alPage, const cVector2l& avImagePos, const cVector2l& avOffset, const cVector2l& avSize,
                      const cVector2l& avRefSize, int alAdvance) const;
  // For the GUI module's glyph graphics: null for codes without a glyph.
  cGlyph* GetGlyphForEdit(int alChar);
  bool GetGuiGlyphsMade() const { return mbGuiGlyphsMade; }
  void SetGuiGlyphsMade(bool abX) { mbGuiGlyphsMade = abX; }

  // The width of the text up to its first zero character at the size: the advances of the
  // characters the font has; other characters add nothing.
  float GetLength(const cVector2f& avSize, const char16_t* asText) const;
  float GetLength(const cVector2f& avSize, const tWString& asText) const { return GetLength(avSize, asText.c_str()); }
  // Splits the text into rows no wider than afLength, breaking at the last space before a word
  // that overflows (the space is dropped) and at every new line; a single word wider than the
  // limit overflows on its own row. Rows are appended to avRows; apRowEndsLine (optional) gets one
  // flag per row: false when the row ends by wrapping, true at a new line or the end.
  void GetWordWrapRows(float afLength, const cVector2f& avSize, const tWString& asString, tWStringVec& avRows,
                       std::vector<bool>* apRowEndsLine = nullptr) const;

  float GetHeight() const { return mfHeight; }
  iLowLevelGraphics* GetLowLevelGraphics() const { return mpLowLevelGraphics; }
  uint16_t GetFirstChar() const { return mlFirstChar; }
  uint16_t GetLastChar() const { return mlLastChar; }
  float GetBaselineRatio() const { return mfBaselineRatio; }
  float GetSizeScale() const { return mfSizeScale; }
  int GetGlyphNum() const { return static_cast<int>(mvGlyphs.size()); }
  // Null for codes without a glyph.
  const cGlyph* GetGlyph(int alChar) const;
  int GetPageNum() const { return static_cast<int>(mvPages.size()); }
  iTexture* GetPage(int alIdx) const;

 protected:
  iLowLevelGraphics* mpLowLevelGraphics;
  cBitmapLoaderHandler* mpBitmapLoader = nullptr;
  cGui* mpGui = nullptr;
  cResources* mpResources = nullptr;
  float mfHeight = 0;
  uint16_t mlFirstChar = 0;
  uint16_t mlLastChar = 0;
  float mfBaselineRatio = 1;
  float mfSizeScale = 1;
  bool mbGuiGlyphsMade = false;
  std::vector<std::unique_ptr<cGlyph>> mvGlyphs;
  // Owned by the implementation, which knows how to free textures.
  std::vector<iTexture*> mvPages;
};

}  // namespace vyke
