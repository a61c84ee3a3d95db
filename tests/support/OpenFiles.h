#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace vyke::test {

// The files the process holds open that lie under the given folder, by their paths: a reader or
// writer that forgets to close its file leaves it here.
inline std::vector<std::string> OpenFilesIn(const std::filesystem::path& aDir) {
  std::vector<std::string> vFiles;
  std::error_code error;
  const std::string sDir = std::filesystem::weakly_canonical(aDir, error).string();
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code linkError;
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), linkError);
    if (!linkError && target.string().rfind(sDir, 0) == 0) vFiles.push_back(target.string());
  }
  return vFiles;
}

}  // namespace vyke::test
