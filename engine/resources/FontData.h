#pragma once

// iFontData: a font resource — its metrics, its page textures and one glyph per character code.
// Made by the graphics device, filled by its loader, owned by the font manager.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/resources/ResourceBase.h"
#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"

namespace vyke {

class cBitmapLoaderHandler;
class cGui;
class cResources;
class iTexture;

// One character: where its image lies on its page (pixels, top-left origin) and its metrics in
// units of the font's reference size.
class cGlyph {
 public:
  int mlPage = 0;
  cVector2l mvImagePos = cVector2l(0, 0);
  cVector2l mvImageSize = cVector2l(0, 0);
  cVector2f mvOffset = cVector2f(0, 0);
  cVector2f mvSize = cVector2f(0, 0);
  float mfAdvance = 0;
};

class iFontData : public iResourceBase, public iScriptableBaseClass {
 public:
  iFontData(const tString& asName, const tWString& asFullPath);
  ~iFontData() override;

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
  cGlyph* CreateGlyph(int alPage, const cVector2l& avImagePos, const cVector2l& avOffset, const cVector2l& avSize,
                      const cVector2l& avRefSize, int alAdvance) const;

  float GetHeight() const { return mfHeight; }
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
  cBitmapLoaderHandler* mpBitmapLoader = nullptr;
  cGui* mpGui = nullptr;
  cResources* mpResources = nullptr;
  float mfHeight = 0;
  uint16_t mlFirstChar = 0;
  uint16_t mlLastChar = 0;
  float mfBaselineRatio = 1;
  float mfSizeScale = 1;
  std::vector<std::unique_ptr<cGlyph>> mvGlyphs;
  // Owned by the implementation, which knows how to free textures.
  std::vector<iTexture*> mvPages;
};

}  // namespace vyke
