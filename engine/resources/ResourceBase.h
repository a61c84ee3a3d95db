#pragma once

// iResourceBase: the named, file-backed part of every resource (textures, shaders, ...).
// Its owner is whoever owns the resource.

#include "engine/system/SystemTypes.h"

namespace vyke {

class iResourceBase {
 public:
  iResourceBase(const tString& asName, const tWString& asFullPath, bool abTrackChanges);
  virtual ~iResourceBase() = default;

  virtual bool Reload() = 0;
  virtual void Unload() = 0;
  virtual void Destroy() = 0;

  const tString& GetName() const { return msName; }
  const tWString& GetFullPath() const { return msFullPath; }
  void SetFullPath(const tWString& asPath) { msFullPath = asPath; }
  bool GetTracksChanges() const { return mbTrackChanges; }

  // The engine-wide switch that can forbid change tracking for every resource.
  static void SetForbidChangeTracking(bool abX) { mbForbidChangeTracking = abX; }
  static bool GetForbidChangeTracking() { return mbForbidChangeTracking; }

 private:
  tString msName;
  tWString msFullPath;
  bool mbTrackChanges;

  static bool mbForbidChangeTracking;
};

}  // namespace vyke
