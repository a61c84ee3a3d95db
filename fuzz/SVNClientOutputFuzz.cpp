// What the version-control client prints, as the commands parse it: the error code and message
// of its own lines, and the results of "info" and "status".

#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/map/EdSVNCommand.h"
#include "engine/system/String.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tString sText(reinterpret_cast<const char*>(apData), alSize);
  const tString sLineEnds = "\n\r";
  tStringVec vLines;
  cString::GetStringVec(sText, vLines, &sLineEnds);
  cEdSVNCmdStatus status(nullptr);
  status.ParseLines(vLines);
  cEdSVNCmdInfo info(nullptr);
  info.ParseLines(vLines);
  cEdSVNCmdCommit commit(nullptr, {u"a.map"}, u"m");
  commit.ParseLines(vLines);
  return 0;
}
