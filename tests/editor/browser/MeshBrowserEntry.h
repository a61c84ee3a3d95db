#pragma once

// A mesh entry of the object browser's tests that takes every entity and is always there, and
// the creator that hands one to each file.

#include "editor/browser/EdObjectBrowserIndex.h"

namespace vyke::test {

class cMeshEntry : public iEdObjectBrowserEntry {
 public:
  using iEdObjectBrowserEntry::iEdObjectBrowserEntry;
  bool AcceptEntity(iEntity3D*) override { return true; }
  bool IsAvailable() override { return true; }
};

class cMeshCreator : public iEdObjectBrowserEntryCreator {
 public:
  iEdVirtualFileAttachment* CreateAttachment(cEdVirtualFile* apFile) override { return new cMeshEntry(apFile); }
};

}  // namespace vyke::test
