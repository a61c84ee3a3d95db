#pragma once

// Names of resource files that come from a shared map: such a name must stay inside the resource
// folders, so an absolute path or one that climbs out with ".." is refused before any loader sees it.

#include "engine/system/SystemTypes.h"

namespace vyke {

bool EdPathLeavesResourceFolders(const tString& asFile);

}  // namespace vyke
