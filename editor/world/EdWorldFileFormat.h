#pragma once

// iEdWorldFileFormat: one file format the world opens and saves. The world owns its formats and
// asks them in registration order; the formats themselves come with the map document.

#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

class iEdObject;
class iEdWorld;

class iEdWorldFileFormat {
 public:
  iEdWorldFileFormat(iEdWorld* apWorld, const tString& asName) : mpWorld(apWorld), msName(asName) {}
  virtual ~iEdWorldFileFormat() = default;
  // Reading and writing the files of one map; the world drives the steps around them.
  virtual bool Load(const tWString& asPath) {
    (void)asPath;
    return false;
  }
  virtual bool Save(const tWString& asPath) {
    (void)asPath;
    return false;
  }
  // After a successful save: the main container is saved.
  virtual void PostSave();
  // Notes the modification dates of the files just read.
  virtual void StoreFileDates() {}
  // Looks for files of the open map that were changed on disk outside the editor; a format of
  // one file has nothing to look at.
  virtual void CheckForExternalChanges() {}
  // A file saved under a new name starts a new shared identity.
  virtual void ClearSharedState() {}
  iEdWorldFileFormat(const iEdWorldFileFormat&) = delete;
  iEdWorldFileFormat& operator=(const iEdWorldFileFormat&) = delete;

  virtual bool CanLoad(const tWString& asPath, bool abForLoading) = 0;
  // What the format keeps between files, forgotten on every world reset.
  virtual void ResetSharedState() {}
  virtual void OnCreateLayout() {}
  // Writes the objects to an export file; false when nothing was written.
  virtual bool ExportObjects(const std::vector<iEdObject*>& avObjects, const tWString& asPath) {
    (void)avObjects, (void)asPath;
    return false;
  }
  // Reads an export file, building its objects into the list; false when nothing was read.
  virtual bool ImportObjects(const tWString& asPath, std::vector<iEdObject*>& avObjects) {
    (void)asPath, (void)avObjects;
    return false;
  }

  // The extension of its files, without the dot; the file pickers filter by it.
  virtual tWString GetExtension() const { return tWString(); }

  iEdWorld* GetWorld() const { return mpWorld; }
  const tString& GetName() const { return msName; }

  // What a load did to the map's files that the user must hear of; the world shows it in a
  // message once the load is over.
  void AddLoadNotice(const tWString& asText) { msLoadNotice += (msLoadNotice.empty() ? u"" : u"\n") + asText; }
  tWString TakeLoadNotice() {
    tWString sNotice;
    sNotice.swap(msLoadNotice);
    return sNotice;
  }

 private:
  iEdWorld* mpWorld;
  tString msName;
  tWString msLoadNotice;
};

}  // namespace vyke
