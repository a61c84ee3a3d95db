// A mod's "editor/lookupdirs.cfg" read by the editor's directory handler with the creator modes'
// categories registered, as the program reads it for the mods it works on. The mod's folder
// holds a few folders a file may name; its folders must stay inside it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/framework/EdDirectoryHandler.h"
#include "engine/system/System.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  // The handler finds its documents folder in the home folder: the fuzz folder's own.
  const std::string sHome = fuzz::WorkFolder() + "/home";
  setenv("HOME", sHome.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (sHome + "/.config").c_str(), 1);
  // The program's working folder holds its own "editor" folder, which the handler looks in first.
  for (const char* sFolder : {"/home", "/editor", "/mod", "/mod/editor", "/mod/static_objects", "/mod/sounds",
                              "/mod/sounds/wind", "/outside"})
    cSystem::CreateFolder(cSystem::Utf8ToWide(fuzz::WorkFolder() + sFolder));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::cInWorkFolder inFolder;
  fuzz::WriteInput("mod/editor/lookupdirs.cfg", apData, alSize);
  cEdDirectoryHandler handler(nullptr);
  struct tCategory {
    int mlId;
    const char* msName;
  };
  static const tCategory kCategories[] = {{6, "StaticObjects"}, {7, "Entities"}, {8, "DetailMeshes"},
                                          {5, "Particles"},     {4, "Sounds"},   {2, "Billboards"}};
  for (const tCategory& category : kCategories) handler.RegisterCategory(category.mlId, category.msName);
  handler.SetModEntryPaths({cSystem::Utf8ToWide(fuzz::WorkFolder() + "/mod/entry.vkc")});
  handler.LoadLookupDirFiles();
  for (const tCategory& category : kCategories) handler.GetLookupDirs(category.mlId);
  return 0;
}
