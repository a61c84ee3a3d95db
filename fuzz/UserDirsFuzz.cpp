// The desktop's "user-dirs.dirs" in the user's configuration folder, read as the program finds
// its desktop, documents and games folders. The home and configuration folders are the fuzz
// folder's own; since the folders found are made, inputs that could name a folder outside it
// (an absolute path or "..") are skipped, and "$WORK" stands for the fuzz folder, so absolute
// paths are read inside it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

namespace {
std::string gsHome;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  gsHome = fuzz::WorkFolder() + "/home";
  setenv("HOME", gsHome.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (fuzz::WorkFolder() + "/config").c_str(), 1);
  cSystem::CreateFolder(cSystem::Utf8ToWide(fuzz::WorkFolder() + "/config"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  std::string sText(reinterpret_cast<const char*>(apData), alSize);
  if (sText.find("..") != std::string::npos || sText.find("\"/") != std::string::npos) return -1;
  for (size_t lAt = sText.find("$WORK"); lAt != std::string::npos; lAt = sText.find("$WORK", lAt))
    sText.replace(lAt, 5, fuzz::WorkFolder() + "/home/abs");
  fuzz::WriteInput("config/user-dirs.dirs", reinterpret_cast<const uint8_t*>(sText.data()), sText.size());
  std::error_code error;
  std::filesystem::remove_all(gsHome, error);
  std::filesystem::create_directory(gsHome, error);
  for (eSystemPath path : {eSystemPath_Desktop, eSystemPath_Personal, eSystemPath_Games})
    cSystem::GetSystemSpecialPath(path);
  return 0;
}
