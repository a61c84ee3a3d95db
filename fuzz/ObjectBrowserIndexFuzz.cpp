// The object browser's index cache, "StaticObjects.index", read when a browser window is made
// and written back after the first scan of its folders.

#include <cstddef>
#include <cstdint>

#include "editor/browsers/EdObjectBrowserIndex.h"
#include "engine/system/System.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

namespace {
class cFuzzEntry : public iEdObjectBrowserEntry {
 public:
  using iEdObjectBrowserEntry::iEdObjectBrowserEntry;
  bool AcceptEntity(iEntity3D*) override { return true; }
  bool IsAvailable() override { return true; }
};

class cFuzzCreator : public iEdObjectBrowserEntryCreator {
 public:
  iEdVirtualFileAttachment* CreateAttachment(cEdVirtualFile* apFile) override { return new cFuzzEntry(apFile); }
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::cInWorkFolder inFolder;
  fuzz::WriteInput("StaticObjects.index", apData, alSize);
  // A folder with one mesh, so the records read meet a file.
  cSystem::CreateFolder(u"static");
  fuzz::WriteInput("static/rock01.dae", reinterpret_cast<const uint8_t*>("x"), 1);
  iEdObjectBrowserIndex index(nullptr, u"StaticObjects", u"dae", {cSystem::GetWorkingDir()}, new cFuzzCreator());
  index.Init();
  index.SetCacheChanged();
  index.SaveCache();
  return 0;
}
