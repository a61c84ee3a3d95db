/*
 * Passes each texture call to the loader registered for the file, picked anew from the path every
 * time. The answer is null or false both when no loader takes the file and when the loader itself
 * fails, so callers can't tell the two apart and need another way to load. No state is kept
 * between a create call and the data call that follows it.
 */
#include "engine/resources/TextureLoaderHandler.h"

namespace vyke {

cTextureLoaderHandler::cTextureLoaderHandler(cResources* apResources, iLowLevelGraphics* apLowLevelGraphics)
    : mpResources(apResources), mpLowLevelGraphics(apLowLevelGraphics) {}

// The cast is unchecked: a loader of another kind added here would be called through the wrong
// type, here and in GetTextureLoader.
void cTextureLoaderHandler::SetupLoader(iResourceLoader* apLoader) {
  // Only texture loaders are added to this handler.
  static_cast<iTextureLoader*>(apLoader)->SetLowLevelGraphics(mpLowLevelGraphics);
}

iTexture* cTextureLoaderHandler::LoadTexture(const tWString& asFile, eTextureUsage aUsage, eTextureType aType,
                                             iTexture* apExisting, int alFlags) {
  iTextureLoader* pLoader = GetTextureLoader(asFile);
  return pLoader ? pLoader->LoadTexture(asFile, aUsage, aType, apExisting, alFlags) : nullptr;
}

iTexture* cTextureLoaderHandler::LoadAnimatedTexture(const tWString& asFile, eTextureUsage aUsage, eTextureType aType,
                                                     iTexture* apExisting, int alFlags) {
  iTextureLoader* pLoader = GetTextureLoader(asFile);
  return pLoader ? pLoader->LoadAnimatedTexture(asFile, aUsage, aType, apExisting, alFlags) : nullptr;
}

// Asked before the streaming create calls, which don't test this themselves.
bool cTextureLoaderHandler::CanStreamTexture(const tWString& asFile) {
  iTextureLoader* pLoader = GetTextureLoader(asFile);
  return pLoader && pLoader->CanStreamTexture(asFile);
}

iTexture* cTextureLoaderHandler::CreateTextureForStreaming(const tWString& asFile, eTextureUsage aUsage,
                                                           eTextureType aType, iTexture* apExisting) {
  iTextureLoader* pLoader = GetTextureLoader(asFile);
  return pLoader ? pLoader->CreateTextureForStreaming(asFile, aUsage, aType, apExisting) : nullptr;
}

iTexture* cTextureLoaderHandler::CreateAnimatedTextureForStreaming(const tWString& asFile, eTextureUsage aUsage,
                                                                   eTextureType aType, iTexture* apExisting) {
  iTextureLoader* pLoader = GetTextureLoader(asFile);
  return pLoader ? pLoader->CreateAnimatedTextureForStreaming(asFile, aUsage, aType, apExisting) : nullptr;
}

// The texture manager calls this from its streaming thread, so the loader lookup and the loader's
// own work must not depend on the main thread.
bool cTextureLoaderHandler::LoadTextureData(const tWString& asFile, iTexture* apTexture, int alFlags, int alMaxSize) {
  iTextureLoader* pLoader = GetTextureLoader(asFile);
  return pLoader && pLoader->LoadTextureData(asFile, apTexture, alFlags, alMaxSize);
}

bool cTextureLoaderHandler::LoadAnimatedTextureData(const tWString& asFile, iTexture* apTexture, int alFlags,
                                                    int alMaxSize) {
  iTextureLoader* pLoader = GetTextureLoader(asFile);
  return pLoader && pLoader->LoadAnimatedTextureData(asFile, apTexture, alFlags, alMaxSize);
}

}  // namespace vyke
