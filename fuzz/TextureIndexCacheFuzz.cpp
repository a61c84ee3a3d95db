// The texture browser's folder cache ("<key>.tls"), read when a folder is shown again and written
// back after the refresh. A second pass reads it with sub-folders, as an index of more levels does.

#include <cstddef>
#include <cstdint>

#include "editor/browsers/EditorObjectIndexTextures.h"
#include "engine/system/System.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

namespace {
class cDeepIndex : public cEditorObjectIndexTextures {
 public:
  explicit cDeepIndex(const tWString& asFolder) : cEditorObjectIndexTextures(nullptr, asFolder, "dds, mat") {
    mlSubDirLevels = 2;
  }
  iEdObjectIndexDir* CreateDir(iEdObjectIndexDir* apParent) override { return new cDeepDir(this, apParent); }

  class cDeepDir : public iEdObjectIndexDir {
   public:
    using iEdObjectIndexDir::iEdObjectIndexDir;
    iEdObjectIndexEntry* CreateEntry() override { return new cEditorObjectIndexEntryTexture(this); }
  };
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::cInWorkFolder inFolder;
  const tWString sCache = fuzz::WriteInput("cache.tls", apData, alSize);
  // A folder with an image, a material and a sub-folder, so the entries read meet files.
  cSystem::CreateFolder(u"walls");
  cSystem::CreateFolder(u"walls/old");
  fuzz::WriteInput("walls/wall.dds", reinterpret_cast<const uint8_t*>("x"), 1);
  fuzz::WriteInput("walls/stone.mat", reinterpret_cast<const uint8_t*>("<Material/>"), 11);
  fuzz::WriteInput("walls/old/brick.dds", reinterpret_cast<const uint8_t*>("x"), 1);
  const tWString sFolder = cSystem::GetWorkingDir() + u"/walls/";
  {
    cEditorObjectIndexTextures index(nullptr, sFolder, "dds, mat");
    index.SetCachePath(sCache);
    index.Rebuild();
  }
  fuzz::WriteInput("cache.tls", apData, alSize);
  cDeepIndex deep(sFolder);
  deep.SetCachePath(sCache);
  deep.Rebuild();
  deep.Refresh();
  return 0;
}
