#pragma once

// cEdStaticObjectDefaults: per mesh file, the switches a new static object of that mesh starts
// with, kept in "editor/StaticObjectDefaults.lst". The list is read again only when the file is
// newer than the last read or write, and written only when it changed.

#include <map>

#include "engine/system/Date.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdStaticObjectDefaults {
 public:
  struct tEntry {
    bool mbCollides = true;
    bool mbCastShadows = true;
    bool mbIsOccluder = true;
    bool mbCulledByDistance = true;
    bool mbCulledByFog = true;
  };

  explicit cEdStaticObjectDefaults(const tWString& asFile = u"editor/StaticObjectDefaults.lst") : msFile(asFile) {}

  // Made with every switch on when missing.
  tEntry& GetEntry(const tWString& asPath);
  void Load();
  // False, logged and still dirty, when the file could not be written.
  bool Save();
  // A caller that changed an entry's switches.
  void SetDirty() { mbDirty = true; }
  bool IsDirty() const { return mbDirty; }
  const cDate& GetDate() const { return mDate; }
  const std::map<tWString, tEntry>& GetEntries() const { return mmapEntries; }
  const tWString& GetFile() const { return msFile; }

 private:
  tWString msFile;
  cDate mDate;
  bool mbDirty = false;
  bool mbLoading = false;
  std::map<tWString, tEntry> mmapEntries;
};

}  // namespace vyke
