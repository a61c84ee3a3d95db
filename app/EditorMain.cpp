#include "app/EditorMain.h"

#include <cerrno>
#include <cstdlib>

#include "engine/input/Input.h"
#include "engine/input/LowLevelInput.h"
#include "engine/setup/SDLEngineSetup.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/MemoryManager.h"
#include "engine/system/System.h"
#include "engine/system/UpdateManager.h"
#include "engine/system/Updateable.h"

namespace vyke {

namespace {

// Set by tests that run the program: the number of frames to draw before leaving by itself.
const char* const kExitAfterFramesVar = "VYKE_EXIT_AFTER_FRAMES";

// Stands in for the editor until it exists: ends the engine when the window is asked to close
// (or the program to quit), or after a set number of frames. Lives on EditorMain's stack, around the engine's run.
class cEditorStandIn : public iUpdateable {
 public:
  cEditorStandIn(cEngine* apEngine, long alExitAfterFrames)
      : iUpdateable("Editor"), mpEngine(apEngine), mlFramesLeft(alExitAfterFrames) {}

  void Update(float) override {
    iLowLevelInput* pInput = mpEngine->GetInput() ? mpEngine->GetInput()->GetLowLevel() : nullptr;
    if (pInput && pInput->CheckWindowEvent(0)) {
      Log("The window was closed, leaving\n");
      mpEngine->Exit();
    }
  }

  void OnPostBufferSwap() override {
    if (mlFramesLeft > 0 && --mlFramesLeft == 0) mpEngine->Exit();
  }

 private:
  cEngine* mpEngine;
  // 0 when the program runs until its window is closed.
  long mlFramesLeft;
};

long ReadExitAfterFrames() {
  const char* pValue = std::getenv(kExitAfterFramesVar);
  if (pValue == nullptr || *pValue == '\0') return 0;
  char* pEnd = nullptr;
  errno = 0;
  long lFrames = std::strtol(pValue, &pEnd, 10);
  if (errno != 0 || *pEnd != '\0' || lFrames < 1) {
    Error("%s must be a frame count of 1 or more, not '%s'; ignoring it\n", kExitAfterFramesVar, pValue);
    return 0;
  }
  return lFrames;
}

}  // namespace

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

  cEngineInitVars vars;
  vars.msWindowCaption = "Mapwright";
  vars.msResourceDirsFile = "resources.cfg";
  cEngine* pEngine = CreateEngine(0, -1, vars);
  if (pEngine == nullptr) {
    Error("Could not create the engine\n");
  } else {
    cEditorStandIn editor(pEngine, ReadExitAfterFrames());
    pEngine->GetUpdateManager()->AddUpdate("Default", &editor);
    pEngine->Run();
    delete pEngine;
  }

  cMemoryManager::LogReport();
  return 0;
}

}  // namespace vyke
