#pragma once

// The folders whose files level scripts may list, create, clone and remove: the resource
// directories and the user's game folder, given by whoever sets the game up. A path outside them
// is refused with a warning; with no folder given every path is refused.

#include "engine/system/SystemTypes.h"

namespace vyke {

class cScriptFileAccess {
 public:
  static void SetAllowedFolders(const tWStringVec& avFolders);
  static const tWStringVec& GetAllowedFolders();

  // True when asPath, relative paths taken from the working folder and links resolved as far as
  // the path exists, lies inside one of the allowed folders (or is one). Otherwise logs the
  // warning "<apFunction>: '<path>' is outside the game's folders, refused" and returns false.
  static bool IsAllowed(const tWString& asPath, const char* apFunction);
};

}  // namespace vyke
