// The editor's preferences file ("<editor>.prf" in the editor's home folder), read as the program
// reads it at start-up: the editor's modules made and its settings read, then the file parsed
// and handed to the modules, whose configuration handler gives it to the program's own
// preferences. The editor has no engine or window, so the main viewports' camera choices are
// not there to take the file's "Viewports"; its "Performance" switches are read and applied.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Mapwright.h"
#include "editor/framework/Editor.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/BareEditor.h"

using namespace vyke;

namespace {

class cPreferencesEditor : public test::cBareEditor {
 public:
  cPreferencesEditor() : cBareEditor("Mapwright", "Preferences") {}

 protected:
  iEdPreferences* CreatePreferences() override { return new cMapwrPreferences(this); }
};

std::unique_ptr<cPreferencesEditor> gpEditor;
tWString gsPreferences;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  // The editor's home folder lies in the documents folder: the fuzz folder's own.
  const std::string sHome = fuzz::WorkFolder() + "/home";
  setenv("HOME", sHome.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (sHome + "/.config").c_str(), 1);
  cSystem::CreateFolder(cSystem::Utf8ToWide(sHome));
  fuzz::cInWorkFolder inFolder;
  gpEditor = std::make_unique<cPreferencesEditor>();
  gpEditor->CreateModules();
  gpEditor->LoadGlobalConfig();
  gpEditor->LoadLocalConfig();
  gsPreferences = cString::SetFileExtW(gpEditor->GetLocalConfigPath(), u"prf");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  FILE* pFile = cSystem::FileOpen(gsPreferences, u"wb");
  if (pFile == nullptr) std::abort();
  if (alSize > 0 && std::fwrite(apData, 1, alSize, pFile) != alSize) std::abort();
  std::fclose(pFile);
  gpEditor->LoadPreferences();
  return 0;
}
