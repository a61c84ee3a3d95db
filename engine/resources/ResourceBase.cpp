#include "engine/resources/ResourceBase.h"

namespace vyke {

bool iResourceBase::mbForbidChangeTracking = false;

iResourceBase::iResourceBase(const tString& asName, const tWString& asFullPath, bool abTrackChanges)
    : msName(asName), msFullPath(asFullPath), mbTrackChanges(abTrackChanges && !mbForbidChangeTracking) {}

}  // namespace vyke
