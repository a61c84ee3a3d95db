/*
 * Picks a bitmap loader by the file given, passes loading and saving on to it, and gathers the
 * numbered frames of an animation into a list of bitmaps. Single files go through LoadBitmap,
 * which also names the result. LoadAnimatedBitmaps takes its frame list from
 * GetAnimationFramePaths and sends each path through that same LoadBitmap. When no loader takes a
 * file, the single-file methods return null or false without a message; only the animation path
 * logs errors.
 */
#include "engine/resources/BitmapLoaderHandler.h"

#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoader.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

// The value is one bit, so it combines with other flags; alFlags still reaches the loaders with
// this bit in it.
constexpr int kQuietFlag = 0x2;
constexpr int kAnimLabel = eLogLabel_Graphics | eLogLabel_Resources;

tWString FramePath(const tWString& asPrefix, int alFrame, const tWString& asSuffix) {
  return asPrefix + cString::To16Char(cString::ToString(alFrame, 2)) + asSuffix;
}

}  // namespace

cBitmapLoaderHandler::cBitmapLoaderHandler(cResources* apResources, iLowLevelGraphics* apLowLevelGraphics)
    : mpResources(apResources), mpLowLevelGraphics(apLowLevelGraphics) {}

void cBitmapLoaderHandler::SetupLoader(iResourceLoader* apLoader) {
  // Only bitmap loaders are added to this handler.
  static_cast<iBitmapLoader*>(apLoader)->SetLowLevelGraphics(mpLowLevelGraphics);
}

iBitmapLoader* cBitmapLoaderHandler::GetBitmapLoader(const tWString& asFile) {
  return static_cast<iBitmapLoader*>(GetLoaderForFile(asFile));
}

cBitmap* cBitmapLoaderHandler::LoadBitmap(const tWString& asFile, int alFlags, int alMaxSize) {
  iBitmapLoader* pLoader = GetBitmapLoader(asFile);
  if (pLoader == nullptr) return nullptr;
  cBitmap* pBitmap = pLoader->LoadBitmap(asFile, alFlags, alMaxSize);
  if (pBitmap) pBitmap->SetFileName(cString::GetFileNameW(asFile));
  return pBitmap;
}

bool cBitmapLoaderHandler::SaveBitmap(cBitmap* apBitmap, const tWString& asFile, int alFlags) {
  iBitmapLoader* pLoader = GetBitmapLoader(asFile);
  return pLoader && pLoader->SaveBitmap(apBitmap, asFile, alFlags);
}

// The disk is asked last, so a file whose loader cannot do this costs no file test.
bool cBitmapLoaderHandler::LoadsCompressedData(const tWString& asFile) {
  iBitmapLoader* pLoader = GetBitmapLoader(asFile);
  return pLoader && pLoader->LoadsCompressedData() && cSystem::FileExists(asFile);
}

std::vector<cBitmap*> cBitmapLoaderHandler::LoadAnimatedBitmaps(const tWString& asFile, int alFlags, int alMaxSize) {
  const bool bReport = (alFlags & kQuietFlag) == 0;
  std::vector<cBitmap*> vBitmaps;
  const tString sFile = cSystem::WideToUtf8(asFile);

  int lPos = cString::GetLastStringPosW(asFile, u"01");
  if (lPos < 0) {
    if (bReport) Error(kAnimLabel, "First frame of animation '%s' must contain '01'!\n", sFile.c_str());
    return vBitmaps;
  }
  tWString sPrefix = asFile.substr(0, static_cast<size_t>(lPos));
  tWString sSuffix = asFile.substr(static_cast<size_t>(lPos) + 2);
  // For "fire01.png" the suffix is ".png" and passes; for "fire01b.png" it is "b.png" and is
  // refused.
  if (sSuffix.empty() || sSuffix[0] != u'.') {
    if (bReport) {
      Error(kAnimLabel, "First frame of animation '%s' must contain '01' before extension test '%s' '%s'!\n",
            sFile.c_str(), cSystem::WideToUtf8(sPrefix).c_str(), cSystem::WideToUtf8(sSuffix).c_str());
    }
    return vBitmaps;
  }

  // The marker and the dot were checked above, so an empty list here means that frame 1 itself
  // does not exist.
  const tWStringVec vPaths = GetAnimationFramePaths(asFile);
  if (vPaths.empty()) {
    if (bReport) Error(kAnimLabel, "No textures found for animation %s\n", cSystem::WideToUtf8(sPrefix + sSuffix).c_str());
    return vBitmaps;
  }

  for (const tWString& sPath : vPaths) {
    cBitmap* pBitmap = LoadBitmap(sPath, alFlags, alMaxSize);
    if (pBitmap == nullptr) {
      if (bReport) Error(kAnimLabel, "Couldn't load bitmap '%s'!\n", cSystem::WideToUtf8(sPath).c_str());
      // The list holds raw pointers, so the frames loaded so far must be freed before it is
      // cleared, or they would leak.
      for (cBitmap* pLoaded : vBitmaps) delete pLoaded;
      vBitmaps.clear();
      return vBitmaps;
    }
    vBitmaps.push_back(pBitmap);
  }
  return vBitmaps;
}

// With fire01.png, fire02.png and fire04.png on disk the result has two paths, as the scan stops
// at the missing 03.
tWStringVec cBitmapLoaderHandler::GetAnimationFramePaths(const tWString& asFirstFrame) {
  tWStringVec vPaths;
  const int lPos = cString::GetLastStringPosW(asFirstFrame, u"01");
  if (lPos < 0) return vPaths;
  const tWString sPrefix = asFirstFrame.substr(0, static_cast<size_t>(lPos));
  const tWString sSuffix = asFirstFrame.substr(static_cast<size_t>(lPos) + 2);
  if (sSuffix.empty() || sSuffix[0] != u'.') return vPaths;
  // Frame n replaces the "01" by its number, so a suffix with several dots keeps them all.
  for (int lFrame = 1; cSystem::FileExists(FramePath(sPrefix, lFrame, sSuffix)); ++lFrame) {
    vPaths.push_back(FramePath(sPrefix, lFrame, sSuffix));
  }
  return vPaths;
}

}  // namespace vyke
