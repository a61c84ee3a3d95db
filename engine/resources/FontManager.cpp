/*
 * Loads a font file once and answers later requests with the same font and one more user.
 * CreateFontData looks for a loaded font first, then has the graphics device make one, fills it
 * according to the file extension and registers it only when that worked. Each way out after
 * BeginLoad passes EndLoad.
 */
#include "engine/resources/FontManager.h"

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/resources/FontData.h"
#include "engine/resources/ResourceBase.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

namespace {
constexpr int kFontLog = eLogLabel_Graphics | eLogLabel_Resources;
}  // namespace

cFontManager::cFontManager(cGraphics* apGraphics, cGui* apGui, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem(),
                       false),
      mpGraphics(apGraphics),
      mpGui(apGui),
      mpResources(apResources) {}

cFontManager::~cFontManager() {
  DestroyAll();
  Log(" Done with fonts\n");
}

iFontData* cFontManager::CreateFontData(const tString& asName, int alSize, uint16_t alFirstChar,
                                        uint16_t alLastChar) {
  const tString sName = cString::ToLowerCase(asName);
  BeginLoad();
  tWString sPath;
  auto* pFont = static_cast<iFontData*>(FindLoadedResource(sName, sPath));
  // A loaded font is returned as it is: alSize and the character range have no effect on it, so
  // the request that loaded it has settled them.
  if (pFont) {
    pFont->IncUserCount();
    EndLoad();
    return pFont;
  }
  iLowLevelGraphics* pLowLevel = mpResources->GetLowLevelGraphics();
  if (sPath.empty() || pLowLevel == nullptr) {
    Error(kFontLog, "Couldn't create font '%s'\n", sName.c_str());
    EndLoad();
    return nullptr;
  }

  pFont = pLowLevel->CreateFontData(sName);
  if (pFont == nullptr) {
    Error(kFontLog, "Couldn't create font '%s'\n", sName.c_str());
    EndLoad();
    return nullptr;
  }
  // The font reads its page images through this loader, so it has to be set before the file is
  // read.
  pFont->SetUp(mpResources->GetBitmapLoaderHandler());
  pFont->SetModules(mpGui, mpResources);

  const tString sExt = cString::ToLowerCase(cString::To8Char(cString::GetFileExtW(sPath)));
  bool bCreated = false;
  if (sExt == "ttf") {
    bCreated = pFont->CreateFromFontFile(sPath, alSize, alFirstChar, alLastChar);
  } else if (sExt == "fnt") {
    bCreated = pFont->CreateFromBitmapFile(sPath);
  } else {
    Error(kFontLog, "Font '%s' has an unkown extension!\n", asName.c_str());
  }
  if (!bCreated) {
    // The font has not been registered yet, so it is deleted directly instead of through its user
    // count.
    delete pFont;
    EndLoad();
    return nullptr;
  }
  pFont->SetFullPath(sPath);
  AddResource(pFont);
  pFont->IncUserCount();
  EndLoad();
  return pFont;
}

void cFontManager::Destroy(iResourceBase* apResource) { DestroyWhenUnused(apResource); }

}  // namespace vyke
