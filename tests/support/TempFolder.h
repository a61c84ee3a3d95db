#pragma once

// cTempFolder: a fresh folder under /tmp for one test, removed with everything in it when the
// test ends. Files are written by relative name; missing parent folders are made.

#include <filesystem>
#include <string>

#include "engine/system/SystemTypes.h"

namespace vyke::test {

class cTempFolder {
 public:
  cTempFolder();
  ~cTempFolder();

  cTempFolder(const cTempFolder&) = delete;
  cTempFolder& operator=(const cTempFolder&) = delete;

  const std::filesystem::path& Root() const { return mRoot; }
  // The absolute path of a relative name, as the engine's wide text.
  tWString Path(const std::string& asRelative = "") const;
  // Writes the bytes as they are and returns the absolute path.
  tWString Write(const std::string& asRelative, const std::string& asContent = "");
  tWString MakeFolder(const std::string& asRelative);

 private:
  std::filesystem::path mRoot;
};

// Runs the test body in another working folder and goes back afterwards.
class cWorkingFolder {
 public:
  explicit cWorkingFolder(const std::filesystem::path& aPath);
  ~cWorkingFolder();

  cWorkingFolder(const cWorkingFolder&) = delete;
  cWorkingFolder& operator=(const cWorkingFolder&) = delete;

 private:
  std::filesystem::path mPrevious;
};

}  // namespace vyke::test
