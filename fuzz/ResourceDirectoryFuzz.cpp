// Resource-directory files, read relative to the working folder and to the file's own folder.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/resources/FileSearcher.h"
#include "engine/resources/ResourceDirectory.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

namespace {

// Passed to the directory list as its document factory; each call returns a new document on the
// heap.
iXmlDocument* CreateDocument(const tString& asName) { return new cXmlDocumentTiny(asName); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  // The paths below are relative, so the work folder has to be entered before they are created.
  fuzz::cInWorkFolder inFolder;
  std::filesystem::create_directories("mods/m/textures/deep");
  std::ofstream("mods/m/textures/deep/a.dds") << "x";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::WriteInput("mods/m/resources.cfg", apData, alSize);
  fuzz::cInWorkFolder inFolder;
  cFileSearcher searcher;
  cResourceDirectoryList directories(&searcher, CreateDocument);
  directories.LoadResourceDirsFile("mods/m/resources.cfg", false, false);
  // Loads the file again into the same list with both flags turned on, so this pass meets whatever
  // the first one added.
  directories.LoadResourceDirsFile("mods/m/resources.cfg", true, true);
  // The file lies in textures/deep, two levels below the folder of resources.cfg; whether it is
  // found depends on the input, and the result is dropped.
  searcher.GetFilePath("a.dds");
  return 0;
}
