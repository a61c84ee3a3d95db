/*
 * Decides whether a script may touch a path, by comparing its resolved form with a process-wide
 * list of allowed folders. Both sides go through the same resolution, so relative paths and links
 * compare equal to what they point at.
 */
#include "engine/script_api/ScriptFileAccess.h"

#include <filesystem>
#include <system_error>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

tWStringVec& AllowedFolders() {
  static tWStringVec svFolders;
  return svFolders;
}

// The absolute path with ".", ".." and the links of its existing part resolved; empty on failure.
std::filesystem::path Resolved(const tWString& asPath) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(cSystem::ToSystemPath(asPath), error);
  if (error) return {};
  // Unlike canonical, this accepts a path whose last parts do not exist yet, as for a file about
  // to be created.
  path = std::filesystem::weakly_canonical(path, error);
  if (error) return {};
  return path.lexically_normal();
}

// Compares whole path elements, not characters: /game/save2 is not inside /game/save.
bool IsInside(const std::filesystem::path& aPath, const std::filesystem::path& aFolder) {
  auto folder = aFolder.begin();
  auto part = aPath.begin();
  for (; folder != aFolder.end(); ++folder, ++part) {
    // A trailing separator leaves an empty last element.
    if (folder->empty()) continue;
    if (part == aPath.end() || *part != *folder) return false;
  }
  return true;
}

}  // namespace

void cScriptFileAccess::SetAllowedFolders(const tWStringVec& avFolders) { AllowedFolders() = avFolders; }

const tWStringVec& cScriptFileAccess::GetAllowedFolders() { return AllowedFolders(); }

bool cScriptFileAccess::IsAllowed(const tWString& asPath, const char* apFunction) {
  const std::filesystem::path path = asPath.empty() ? std::filesystem::path() : Resolved(asPath);
  if (!path.empty()) {
    for (const tWString& sFolder : AllowedFolders()) {
      const std::filesystem::path folder = Resolved(sFolder);
      // An empty folder has no elements to mismatch and would admit every path, so one that fails
      // to resolve is skipped.
      if (!folder.empty() && IsInside(path, folder)) return true;
    }
  }
  Warning("%s: '%s' is outside the game's folders, refused\n", apFunction, cSystem::WideToUtf8(asPath).c_str());
  return false;
}

}  // namespace vyke
