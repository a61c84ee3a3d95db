/*
 * Copies the default script byte for byte to the map's script path, unless a file is already
 * there. A default that can't be opened ends the call silently with nothing made; only a failed
 * write or commit is logged.
 */
#include "editor/map/VykeMapLevelScript.h"

#include <fstream>
#include <iterator>
#include <string>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/SafeFileWriter.h"
#include "engine/system/System.h"

namespace vyke {

void CreateVykeMapLevelScript(const tWString& asScript, const char* asDefaultScript) {
  if (cSystem::FileExists(asScript)) return;
  std::ifstream source(asDefaultScript, std::ios::binary);
  if (!source) return;
  const std::string sText((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  cSafeFileWriter file(asScript);
  if (!file.Write(sText.data(), sText.size()) || !file.Commit()) {
    Error("Could not create level script %s: %s\n", cSystem::WideToUtf8(asScript).c_str(), file.GetError().c_str());
  }
}

}  // namespace vyke
