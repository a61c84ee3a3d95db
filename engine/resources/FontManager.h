#pragma once

#include <cstdint>

#include "engine/resources/ResourceManager.h"

namespace vyke {

class cGraphics;
class cGui;
class cResources;
class iFontData;

// cFontManager: the fonts loaded from font files, once per file.
// Owned by the resources module, which updates it every frame.
class cFontManager : public iResourceManager {
 public:
  cFontManager(cGraphics* apGraphics, cGui* apGui, cResources* apResources);
  ~cFontManager() override;

  // The font of the file (case ignored) with one more user: "ttf" files are rendered at alSize
  // for the characters alFirstChar to alLastChar, "fnt" files are bitmap fonts. Null (logged)
  // when the file is missing or of another kind.
  iFontData* CreateFontData(const tString& asName, int alSize = 16, uint16_t alFirstChar = 32,
                            uint16_t alLastChar = 255);

  // Takes one user away; the resource is deleted when none is left.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

 private:
  cGraphics* mpGraphics;
  cGui* mpGui;
  cResources* mpResources;
};

}  // namespace vyke
