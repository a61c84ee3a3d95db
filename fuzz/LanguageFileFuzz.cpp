// Language files with their resource folders. The private folder, as the working folder,
// holds a small tree, so resource folders that stay inside it are scanned for real.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/resources/FileSearcher.h"
#include "engine/resources/LanguageFile.h"
#include "engine/resources/ResourceDirectory.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

namespace {

iXmlDocument* CreateDocument(const tString& asName) { return new cXmlDocumentTiny(asName); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  fuzz::cInWorkFolder inFolder;
  std::filesystem::create_directories("lang/fonts/deep");
  std::ofstream("lang/fonts/deep/a.fnt") << "x";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  fuzz::WriteInput("lang/input.lang", apData, alSize);
  fuzz::cInWorkFolder inFolder;
  cFileSearcher searcher;
  searcher.AddDirectory(u"lang", "*.*", false, true, false, false);
  cResourceDirectoryList directories(&searcher, CreateDocument);
  cLanguageFile language(&searcher, &directories, CreateDocument);
  if (language.LoadFile("lang/input.lang", true)) {
    language.Translate("Main", "Title", false);
  }
  return 0;
}
