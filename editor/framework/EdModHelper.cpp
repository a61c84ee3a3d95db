/*
 * Runs the outside program with its output sent to a pipe, waits for it, then splits the gathered
 * text into lines and appends those that pass the folder test.
 */
#include "editor/framework/EdModHelper.h"

#include <memory>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/Pipe.h"
#include "engine/system/Process.h"
#include "engine/system/ProcessSetupInfo.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

bool cEdModHelperProgram::ListItemFolders(const tWString& asLogPath, tWStringVec& avFolders) {
  // Declared first and so destroyed last: the setup holds a raw pointer to this pipe.
  std::unique_ptr<iPipe> pPipe(cSystem::CreatePipe(false, true));
  std::unique_ptr<iProcessSetupInfo> pSetup(cSystem::CreateProcessSetupInfo());
  if (pPipe == nullptr || pSetup == nullptr) return false;
  pSetup->SetShowWindow(true);
  pSetup->SetStdOut(pPipe.get());
  std::unique_ptr<iProcess> pProcess(pSetup->StartProcess(msProgram, tWStringVec{asLogPath}, msWorkingFolder));
  if (pProcess == nullptr) {
    Error("Could not start the mod helper '%s'\n", cSystem::WideToUtf8(msProgram).c_str());
    return false;
  }
  // The wait reads the pipe as the helper writes; at the time-out the helper and whatever it
  // started are killed.
  if (!pProcess->Finish(mlTimeOutMs < 0 ? iProcess::kInfinite : static_cast<uint32_t>(mlTimeOutMs))) {
    Error("The mod helper '%s' did not end within %d ms and was stopped\n", cSystem::WideToUtf8(msProgram).c_str(),
          mlTimeOutMs);
  }
  tString sText;
  for (tString sChunk = pPipe->Read(); !sChunk.empty(); sChunk = pPipe->Read()) sText += sChunk;

  // The length is given because a plain C string would end at the null character and lose it as a
  // separator.
  const tString sLineEnds("\n\r\0", 3);
  tStringVec vLines;
  cString::GetStringVec(sText, vLines, &sLineEnds);
  for (const tString& sLine : vLines) {
    // Slashes are unified before the test, so "\mods\a" passes as "/mods/a", while "C:\a" is
    // skipped for not starting with a slash.
    tWString sFolder = cString::To16Char(cString::ReplaceCharTo(sLine, "\\", "/"));
    if (sFolder.empty() || sFolder[0] != u'/' || !cSystem::FolderExists(sFolder)) {
      Warning("Mod helper line '%s' is no existing absolute folder, skipped\n", sLine.c_str());
      continue;
    }
    avFolders.push_back(sFolder);
  }
  return true;
}

}  // namespace vyke
