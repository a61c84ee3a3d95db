#pragma once

// Points HOME and the configuration folder at a fresh temporary folder while it lives, so the
// editor's home folder (under the documents folder) is made there, and runs in a working folder
// of its own.

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/TempFolder.h"

namespace vyke::test {

class cHomeEnvironment {
 public:
  cHomeEnvironment() {
    Save("HOME", msHome);
    Save("XDG_CONFIG_HOME", msConfig);
    setenv("HOME", (mFolder.Root() / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (mFolder.Root() / "home" / ".config").c_str(), 1);
    mFolder.MakeFolder("home");
    mFolder.MakeFolder("work");
  }
  ~cHomeEnvironment() {
    Restore("HOME", msHome);
    Restore("XDG_CONFIG_HOME", msConfig);
  }

  cTempFolder& Folder() { return mFolder; }
  std::filesystem::path Documents() const { return mFolder.Root() / "home" / "Documents"; }
  std::filesystem::path Work() const { return mFolder.Root() / "work"; }

 private:
  static void Save(const char* asName, std::optional<std::string>& asValue) {
    if (const char* pValue = std::getenv(asName)) asValue = pValue;
  }
  static void Restore(const char* asName, const std::optional<std::string>& asValue) {
    if (asValue) {
      setenv(asName, asValue->c_str(), 1);
    } else {
      unsetenv(asName);
    }
  }

  cTempFolder mFolder;
  std::optional<std::string> msHome, msConfig;
};

}  // namespace vyke::test
