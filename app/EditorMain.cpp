#include "app/EditorMain.h"

#include "engine/system/LowLevelSystem.h"
#include "engine/system/MemoryManager.h"
#include "engine/system/System.h"

namespace vyke {

int EditorMain(const tString& asCommandLine) {
  // The log lives in the user's application-data folder, in a folder named after the editor.
  tWString sAppData = cSystem::GetSystemSpecialPath(eSystemPath_AppData);
  if (sAppData.empty()) {
    Error("Could not find the application-data folder; logging to the working folder\n");
  } else {
    tWString sFolder = sAppData + u"Mapwright/";
    if (!cSystem::FolderExists(sFolder) && !cSystem::CreateFolder(sFolder)) {
      Error("Could not create folder '%s'\n", cSystem::WideToUtf8(sFolder).c_str());
    } else {
      SetLogFile(sFolder + u"Mapwright.log");
    }
  }
  SetUpdateLogActive(true);

  Log("Mapwright started in '%s' with command line '%s'\n",
      cSystem::WideToUtf8(cSystem::GetWorkingDir()).c_str(), asCommandLine.c_str());

  cMemoryManager::LogReport();
  return 0;
}

}  // namespace vyke
