#pragma once

// An object browser entry of the tests that takes every entity and is always there, and the
// creator that hands one to each file.

#include "editor/browsers/EdObjectBrowserIndex.h"

namespace vyke::test {

class cPlainBrowserEntry : public iEdObjectBrowserEntry {
 public:
  using iEdObjectBrowserEntry::iEdObjectBrowserEntry;
  bool AcceptEntity(iEntity3D*) override { return true; }
  bool IsAvailable() override { return true; }
};

class cPlainBrowserEntryCreator : public iEdObjectBrowserEntryCreator {
 public:
  iEdVirtualFileAttachment* CreateAttachment(cEdVirtualFile* apFile) override { return new cPlainBrowserEntry(apFile); }
};

}  // namespace vyke::test
