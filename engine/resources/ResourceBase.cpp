/*
 * Keeps a resource's path, user count and the file date that HasChanged later compares with the
 * date on disk. The date is recorded whenever a non-empty path is set on a tracking resource.
 */
#include "engine/resources/ResourceBase.h"

#include <cstdio>
#include <ctime>

#include "engine/system/System.h"

namespace vyke {

// Read only when a resource is constructed, so switching it leaves existing resources as they are.
bool iResourceBase::mbForbidChangeTracking = false;

namespace {

uint32_t ClockSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

bool SameDate(const cDate& aA, const cDate& aB) {
  return aA.seconds == aB.seconds && aA.minutes == aB.minutes && aA.hours == aB.hours &&
         aA.month_day == aB.month_day && aA.month == aB.month && aA.year == aB.year;
}

}  // namespace

iResourceBase::iResourceBase(const tString& asName, const tWString& asFullPath, bool abTrackChanges,
                             int64_t alFileTime)
    : msName(asName), mbTrackChanges(abTrackChanges && !mbForbidChangeTracking) {
  if (mbTrackChanges) mlTime = ClockSeconds();
  SetFullPath(asFullPath, alFileTime);
}

void iResourceBase::SetFullPath(const tWString& asPath) { SetFullPath(asPath, 0); }

void iResourceBase::SetFullPath(const tWString& asPath, int64_t alFileTime) {
  msFullPath = asPath;
  if (msFullPath.empty() || !mbTrackChanges) return;
  // A time of 0 means unknown and costs a lookup of the file's date.
  mFileDate = alFileTime != 0 ? cSystem::DateFromFileTime(alFileTime) : cSystem::FileModifiedDate(msFullPath);
}

void iResourceBase::IncUserCount() {
  ++mlUserCount;
  if (mbTrackChanges) mlTime = ClockSeconds();
}

void iResourceBase::DecUserCount() {
  uint32_t lCount = mlUserCount.load();
  // A failed exchange reloads lCount, so when two threads release the last user, one goes from 1
  // to 0 and the other sees 0 and stops.
  while (lCount > 0 && !mlUserCount.compare_exchange_weak(lCount, lCount - 1)) {
  }
}

bool iResourceBase::HasChanged() {
  if (msFullPath.empty()) return true;
  if (!mbTrackChanges) return false;
  // Tests for a difference, not for a later date, so a file replaced by an older one counts as
  // changed too.
  return !SameDate(cSystem::FileModifiedDate(msFullPath), mFileDate);
}

bool iResourceBase::SourceFileExists() {
  if (msFullPath.empty()) return true;
  FILE* pFile = cSystem::FileOpen(msFullPath, u"rb");
  if (pFile == nullptr) return false;
  std::fclose(pFile);
  return true;
}

}  // namespace vyke
