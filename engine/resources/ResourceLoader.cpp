/*
 * Picks the loader for a file by matching its lower-cased extension against those each loader
 * declared, in the order the loaders were added.
 */
#include "engine/resources/ResourceLoader.h"

#include <algorithm>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

bool iResourceLoader::IsSupported(const tString& asExt) const {
  return std::find(mvExtensions.begin(), mvExtensions.end(), asExt) != mvExtensions.end();
}

iResourceLoaderHandler::~iResourceLoaderHandler() = default;

void iResourceLoaderHandler::AddLoader(iResourceLoader* apLoader) {
  if (apLoader == nullptr) {
    Error(eLogLabel_Resources, "Can't add a null resource loader!\n");
    return;
  }
  // Owned before the setup call, so the loader is freed with the handler whatever happens next.
  mvLoaders.emplace_back(apLoader);
  SetupLoader(apLoader);
  // Read after SetupLoader, so extensions added there are listed too. The list is a copy: one
  // added later is found by GetLoaderForFile but missing from GetSupportedTypes.
  const tStringVec& vExts = apLoader->GetSupportedExtensions();
  mvSupportedTypes.insert(mvSupportedTypes.end(), vExts.begin(), vExts.end());
}

iResourceLoader* iResourceLoaderHandler::GetLoaderForFile(const tString& asFileName) {
  if (mvLoaders.empty()) return nullptr;

  tString sExt = cString::ToLowerCase(cString::GetFileExt(asFileName));
  for (const auto& pLoader : mvLoaders) {
    if (pLoader->IsSupported(sExt)) return pLoader.get();
  }
  Error(eLogLabel_Resources, "No loader for file extension '%s' found!\n", sExt.c_str());
  return nullptr;
}

iResourceLoader* iResourceLoaderHandler::GetLoaderForFile(const tWString& asFileName) {
  return GetLoaderForFile(cString::To8Char(asFileName));
}

}  // namespace vyke
