/*
 * Tells whether a file name starts at a root or drive or has ".." as a whole part: "a/../b" does,
 * "a..b" does not.
 */
#include "editor/world/EdResourcePath.h"

#include <algorithm>

#include "engine/system/String.h"

namespace vyke {

bool EdPathLeavesResourceFolders(const tString& asFile) {
  if (asFile.empty()) return false;
  if (asFile[0] == '/' || asFile[0] == '\\' || (asFile.size() > 1 && asFile[1] == ':')) return true;
  tStringVec vParts;
  const tString sSeparators = "/\\";
  cString::GetStringVec(asFile, vParts, &sSeparators);
  return std::find(vParts.begin(), vParts.end(), "..") != vParts.end();
}

}  // namespace vyke
