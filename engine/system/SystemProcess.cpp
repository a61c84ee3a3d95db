/*
 * Builds the POSIX pipe and process setup objects behind their interfaces, and splits one command
 * line into arguments by a single pass that tracks quoting and whether an argument has begun.
 */
#include "engine/system/LowLevelSystem.h"
#include "engine/system/PipePosix.h"
#include "engine/system/ProcessSetupInfoPosix.h"
#include "engine/system/System.h"

namespace vyke {

iPipe* cSystem::CreatePipe(bool abInheritRead, bool abInheritWrite) {
  auto* pPipe = new cPipePosix();
  // A pipe that fails to open is deleted here, so the caller gets either a created pipe or null.
  if (!pPipe->Create(abInheritRead, abInheritWrite)) {
    Error("Error creating pipe");
    delete pPipe;
    return nullptr;
  }
  return pPipe;
}

iProcessSetupInfo* cSystem::CreateProcessSetupInfo() { return new cProcessSetupInfoPosix(); }

tWStringVec cSystem::SplitArguments(const tWString& asArguments) {
  tWStringVec vArgs;
  tWString sCurrent;
  bool bInArg = false;
  bool bQuoted = false;
  const size_t lSize = asArguments.size();
  for (size_t i = 0; i < lSize; ++i) {
    tWChar c = asArguments[i];
    if (c == u'\\') {
      size_t lEnd = i;
      while (lEnd < lSize && asArguments[lEnd] == u'\\') ++lEnd;
      size_t lCount = lEnd - i;
      bInArg = true;
      if (lEnd < lSize && asArguments[lEnd] == u'"') {
        // 2n backslashes before a quote give n and a grouping quote, 2n+1 give n and a literal one.
        sCurrent.append(lCount / 2, u'\\');
        if (lCount % 2 == 1) {
          sCurrent += u'"';
          i = lEnd;
        } else {
          // Stops one short so that the loop's increment lands on the quote, which then toggles
          // grouping: a\\"b c" becomes the one argument a\b c.
          i = lEnd - 1;
        }
      } else {
        sCurrent.append(lCount, u'\\');
        i = lEnd - 1;
      }
    } else if (c == u'"') {
      bQuoted = !bQuoted;
      // Marking the argument as begun here lets "" yield an empty argument instead of vanishing.
      bInArg = true;
    } else if ((c == u' ' || c == u'\t') && !bQuoted) {
      if (bInArg) vArgs.push_back(sCurrent);
      sCurrent.clear();
      bInArg = false;
    } else {
      sCurrent += c;
      bInArg = true;
    }
  }
  // An unclosed quote runs to the end of the text, and its argument is still kept.
  if (bInArg) vArgs.push_back(sCurrent);
  return vArgs;
}

}  // namespace vyke
