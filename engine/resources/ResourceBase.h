#pragma once

// iResourceBase: the named, file-backed part of every loaded asset, owned by the manager that keeps it (or by whoever
// made it in memory); users are counted, not owners. Resources scripts see as objects add iScriptableBaseClass.

#include <atomic>
#include <cstdint>

#include "engine/system/Date.h"
#include "engine/system/LiveObject.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class iResourceBase : public cLiveObject {
 public:
  // alFileTime: the file's modification time when its read gave it (see SetFullPath), else 0.
  iResourceBase(const tString& asName, const tWString& asFullPath, bool abTrackChanges, int64_t alFileTime = 0);
  virtual ~iResourceBase() = default;

  iResourceBase(const iResourceBase&) = delete;
  iResourceBase& operator=(const iResourceBase&) = delete;

  virtual bool Reload() = 0;
  virtual void Unload() = 0;
  virtual void Destroy() = 0;

  const tString& GetName() const { return msName; }
  const tWString& GetFullPath() const { return msFullPath; }
  void SetFullPath(const tWString& asPath);
  // SetFullPath with the file's modification time (seconds since the epoch) already known from
  // its read; 0 looks it up as SetFullPath does.
  void SetFullPath(const tWString& asPath, int64_t alFileTime);

  void IncUserCount();
  // Never goes below 0.
  void DecUserCount();
  uint32_t GetUserCount() const { return mlUserCount.load(); }
  // Seconds of the system clock at the last IncUserCount (0 when not tracking).
  uint32_t GetTime() const { return mlTime.load(); }

  // True for resources made in memory; false when not tracking; else whether the file's date moved.
  bool HasChanged();
  bool SourceFileExists();

  bool GetTracksChanges() const { return mbTrackChanges; }
  const cDate& GetFileDate() const { return mFileDate; }

  // The engine-wide switch that can forbid change tracking for every resource.
  static void SetForbidChangeTracking(bool abX) { mbForbidChangeTracking = abX; }
  static bool GetForbidChangeTracking() { return mbForbidChangeTracking; }

 private:
  tString msName;
  tWString msFullPath;
  // Atomic: the streaming threads read and raise counts while the main thread does too.
  std::atomic<uint32_t> mlUserCount{0};
  std::atomic<uint32_t> mlTime{0};
  bool mbTrackChanges;
  cDate mFileDate;

  static bool mbForbidChangeTracking;
};

}  // namespace vyke
