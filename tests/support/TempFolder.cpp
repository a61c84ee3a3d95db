/*
 * Creates a uniquely named folder and resolves relative names against its root, while the second
 * class swaps the process-wide working folder, so nested swaps must unwind in reverse order.
 */
#include "tests/support/TempFolder.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

#include "engine/system/System.h"

namespace vyke::test {

namespace fs = std::filesystem;

cTempFolder::cTempFolder() {
  // mkdtemp overwrites the X characters in place, so this must be a writable array and is read
  // back afterwards.
  char sTemplate[] = "/tmp/vyke_test_XXXXXX";
  if (mkdtemp(sTemplate) == nullptr) throw std::runtime_error("mkdtemp failed");
  mRoot = sTemplate;
}

cTempFolder::~cTempFolder() {
  // The error-code overload keeps a failed removal from throwing out of the destructor.
  std::error_code error;
  fs::remove_all(mRoot, error);
}

tWString cTempFolder::Path(const std::string& asRelative) const {
  // Joining an empty name would leave a trailing slash on the root.
  fs::path path = asRelative.empty() ? mRoot : mRoot / asRelative;
  return cSystem::Utf8ToWide(path.string());
}

tWString cTempFolder::Write(const std::string& asRelative, const std::string& asContent) {
  fs::path path = mRoot / asRelative;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << asContent;
  return Path(asRelative);
}

tWString cTempFolder::MakeFolder(const std::string& asRelative) {
  fs::create_directories(mRoot / asRelative);
  return Path(asRelative);
}

cWorkingFolder::cWorkingFolder(const fs::path& aPath) : mPrevious(fs::current_path()) { fs::current_path(aPath); }

cWorkingFolder::~cWorkingFolder() {
  std::error_code error;
  fs::current_path(mPrevious, error);
}

}  // namespace vyke::test
