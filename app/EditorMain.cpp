#include "app/EditorMain.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>

#include "app/Mapwright.h"
#include "editor/framework/Editor.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/MemoryManager.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/UpdateManager.h"
#include "engine/system/Updateable.h"

namespace vyke {

namespace {

// Set by tests that run the program: the number of frames to draw before leaving by itself.
const char* const kExitAfterFramesVar = "VYKE_EXIT_AFTER_FRAMES";

// Watches the drawn frames: logs the first one, so whoever started the program knows the window
// shows it, and ends the main loop after a set number of them. Lives on EditorMain's stack,
// around the engine's run.
class cFrameWatch : public iUpdateable {
 public:
  cFrameWatch(cEngine* apEngine, long alFrames)
      : iUpdateable("FrameWatch"), mpEngine(apEngine), mlFramesLeft(alFrames) {}

  void OnPostBufferSwap() override {
    if (!mbFirstFrameDrawn) {
      mbFirstFrameDrawn = true;
      Log("First frame drawn\n");
    }
    if (mlFramesLeft > 0 && --mlFramesLeft == 0) mpEngine->Exit();
  }

 private:
  cEngine* mpEngine;
  long mlFramesLeft;
  bool mbFirstFrameDrawn = false;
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
  // An outside library that is only loaded and freed; nothing in it is called.
  void* pBlackBox = dlopen("BlackBox.dll", RTLD_NOW | RTLD_LOCAL);

  // Data files are found relative to the executable, wherever the program was started from. Only
  // '/' separates folders here: a backslash is part of a file or folder name.
  tWString sExecutablePath = cSystem::GetExecutablePath();
  size_t lLastSlash = sExecutablePath.rfind(u'/');
  if (lLastSlash == tWString::npos || !cSystem::SetWorkingDir(sExecutablePath.substr(0, lLastSlash + 1))) {
    Error("Could not make the executable's folder the working folder\n");
  }

  tWString sCommandLine = cString::To16Char(asCommandLine);
  std::erase(sCommandLine, u'"');

  int lResult = 0;
  cMapwright* pEditor = cMapwright::GetInstance(sCommandLine);
  if (pEditor) {
    cEngine* pEngine = pEditor->Init(nullptr);
    if (pEngine) {
      Log("Mapwright started in '%s' with command line '%s'\n", cSystem::WideToUtf8(pEditor->GetWorkingDir()).c_str(),
          cSystem::WideToUtf8(sCommandLine).c_str());
      cFrameWatch frameWatch(pEngine, ReadExitAfterFrames());
      pEngine->GetUpdateManager()->AddUpdate("Default", &frameWatch);
      pEngine->Run();
      pEditor->SaveOnExit();
      pEngine->GetUpdateManager()->RemoveUpdate("Default", &frameWatch);
    } else {
      // Nothing ran: the caller must not take this for a normal end.
      lResult = 1;
    }
    iEditor::NoteOrderlyEndStep("deleting the editor");
    delete pEditor;
    iEditor::NoteOrderlyEndStep("deleting the engine");
    delete pEngine;
    iEditor::NoteOrderlyEndStep("writing the memory report");
    cMemoryManager::LogReport();
    iEditor::NoteProgramEnded();
  }

  if (pBlackBox) dlclose(pBlackBox);
  return lResult;
}

}  // namespace vyke
