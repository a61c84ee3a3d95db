// Configuration files, loaded and read through the typed getters.

#include <cstddef>
#include <cstdint>

#include "engine/system/ConfigFile.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("input.cfg", apData, alSize);
  cConfigFile config(sPath);
  tString sError;
  if (!config.Load(&sError)) return 0;
  // The seeds use these sections and keys; mutations reach every getter's parser.
  config.GetString("Main", "Name", "");
  config.GetStringW("Main", "Name", u"");
  config.GetInt("Main", "Count", 0);
  config.GetFloat("Main", "Scale", 0);
  config.GetBool("Main", "Enabled", false);
  config.GetVector2f("Vectors", "V2f", cVector2f(0));
  config.GetVector3f("Vectors", "V3f", cVector3f(0));
  config.GetVector2l("Vectors", "V2l", cVector2l(0));
  config.GetVector3l("Vectors", "V3l", cVector3l(0));
  config.GetColor("Vectors", "Color", cColor(0, 0));
  return 0;
}
