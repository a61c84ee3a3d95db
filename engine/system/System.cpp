#include "engine/system/System.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

namespace vyke {

namespace {

// Written once by InitApplicationTime before any reader runs.
uint64_t gApplicationStartCount = 0;
uint64_t gPerformanceFrequency = 0;

cDate DateFromTime(time_t alTime) {
  cDate date;
  struct tm brokenDown;
  if (localtime_r(&alTime, &brokenDown) == nullptr) return date;
  date.seconds = static_cast<uint8_t>(brokenDown.tm_sec);
  date.minutes = static_cast<uint8_t>(brokenDown.tm_min);
  date.hours = static_cast<uint8_t>(brokenDown.tm_hour);
  date.month_day = static_cast<uint8_t>(brokenDown.tm_mday);
  date.month = static_cast<uint8_t>(brokenDown.tm_mon);
  date.year = static_cast<uint16_t>(brokenDown.tm_year + 1900);
  date.week_day = static_cast<uint8_t>(brokenDown.tm_wday);
  date.year_day = static_cast<uint16_t>(brokenDown.tm_yday);
  return date;
}

// Opens a regular file only: on this system a folder opens as a stream, which the callers
// would take for a file.
FILE* OpenFile(const tWString& asPath, const char* asMode) {
  FILE* pFile = std::fopen(cSystem::ToSystemPath(asPath).c_str(), asMode);
  if (pFile == nullptr) return nullptr;
  struct stat status;
  if (fstat(fileno(pFile), &status) != 0 || S_ISDIR(status.st_mode)) {
    std::fclose(pFile);
    return nullptr;
  }
  return pFile;
}

}  // namespace

void cSystem::InitApplicationTime() {
  SDL_Init(SDL_INIT_TIMER);
  gPerformanceFrequency = SDL_GetPerformanceFrequency();
  gApplicationStartCount = SDL_GetPerformanceCounter();
}

uint32_t cSystem::GetApplicationTime() { return SDL_GetTicks(); }

uint64_t cSystem::GetApplicationTimeMicroSecs() {
  if (gPerformanceFrequency == 0) return 0;
  uint64_t lElapsed = SDL_GetPerformanceCounter() - gApplicationStartCount;
  // Whole seconds and remainder apart: elapsed × 1 000 000 overflows 64 bits after about five
  // hours with a nanosecond counter.
  return (lElapsed / gPerformanceFrequency) * 1000000u +
         (lElapsed % gPerformanceFrequency) * 1000000u / gPerformanceFrequency;
}

void cSystem::Sleep(uint32_t alMilliSecs) { SDL_Delay(alMilliSecs); }

cDate cSystem::GetDate() { return DateFromTime(std::time(nullptr)); }

cDate cSystem::FileModifiedDate(const tWString& asFilePath) {
  struct stat status;
  if (stat(ToSystemPath(asFilePath).c_str(), &status) != 0) return cDate();
  return DateFromTime(status.st_mtime);
}

cDate cSystem::DateFromFileTime(int64_t alSeconds) { return DateFromTime(static_cast<time_t>(alSeconds)); }

cDate cSystem::FileCreationDate(const tWString& asFilePath) {
  struct statx status;
  if (statx(AT_FDCWD, ToSystemPath(asFilePath).c_str(), 0, STATX_BTIME | STATX_MTIME, &status) != 0) {
    return cDate();
  }
  // File systems without a birth time give the modification time, the nearest they know.
  if (status.stx_mask & STATX_BTIME) return DateFromTime(static_cast<time_t>(status.stx_btime.tv_sec));
  return DateFromTime(static_cast<time_t>(status.stx_mtime.tv_sec));
}

FILE* cSystem::FileOpen(const tWString& asFileName, const tWString& asMode) {
  return OpenFile(asFileName, WideToUtf8(asMode).c_str());
}

bool cSystem::FileExists(const tWString& asFileName) {
  FILE* pFile = OpenFile(asFileName, "rb");
  if (pFile == nullptr) return false;
  std::fclose(pFile);
  return true;
}

bool cSystem::FileExistsWithDate(const tWString& asFileName, cDate& aDate) {
  // The answer FileExists gives, a readable file that is no folder, from the file's status and
  // a permission check instead of an open and a close.
  const tString sPath = ToSystemPath(asFileName);
  struct stat status;
  if (stat(sPath.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return false;
  if (faccessat(AT_FDCWD, sPath.c_str(), R_OK, AT_EACCESS) != 0) return false;
  aDate = DateFromTime(status.st_mtime);
  return true;
}

uint32_t cSystem::GetFileSize(const tWString& asFileName) {
  FILE* pFile = OpenFile(asFileName, "rb");
  if (pFile == nullptr) return 0;
  const int64_t lSize = GetOpenFileLength(pFile);
  std::fclose(pFile);
  return lSize > 0 ? static_cast<uint32_t>(static_cast<uint64_t>(lSize) & 0xFFFFFFFFu) : 0;
}

uint32_t cSystem::GetFileSizeFromStat(const tWString& asFilePath) {
  struct stat status;
  if (stat(ToSystemPath(asFilePath).c_str(), &status) != 0) return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(status.st_size) & 0xFFFFFFFFu);
}

bool cSystem::ReadFileData(const tWString& asFilePath, unsigned char* apBuffer, size_t alLength) {
  FILE* pFile = OpenFile(asFilePath, "rb");
  if (pFile == nullptr) return false;
  // A file shorter than asked (it shrank since its size was taken) is a failed read: the
  // callers would otherwise use the buffer's unread end as the file's text.
  bool bRead = true;
  if (apBuffer && alLength > 0) bRead = std::fread(apBuffer, 1, alLength, pFile) == alLength;
  std::fclose(pFile);
  return bRead;
}

unsigned char* cSystem::ReadWholeFile(const tWString& asFilePath, size_t& alSize) {
  FILE* pFile = OpenFile(asFilePath, "rb");
  if (pFile == nullptr) return nullptr;
  const int64_t lLength = GetOpenFileLength(pFile);
  if (lLength <= 0 || static_cast<uint64_t>(lLength) >= SIZE_MAX) {
    std::fclose(pFile);
    return nullptr;
  }
  const size_t lSize = static_cast<size_t>(lLength);
  unsigned char* pData = new unsigned char[lSize + 1];
  const bool bRead = std::fread(pData, 1, lSize, pFile) == lSize;
  std::fclose(pFile);
  if (!bRead) {
    delete[] pData;
    return nullptr;
  }
  pData[lSize] = 0;
  alSize = lSize + 1;
  return pData;
}

int64_t cSystem::GetOpenFileLength(FILE* apFile) {
  if (apFile == nullptr) return -1;
  struct stat status;
  if (fstat(fileno(apFile), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return static_cast<int64_t>(status.st_size);
}

bool cSystem::ReadOpenFile(FILE* apFile, std::vector<unsigned char>& avData, size_t alPadding) {
  avData.clear();
  const int64_t lLength = GetOpenFileLength(apFile);
  if (lLength < 0 || static_cast<uint64_t>(lLength) > SIZE_MAX - alPadding) return false;
  const size_t lSize = static_cast<size_t>(lLength);
  // resize zero-fills; the file's bytes overwrite all but the padding at once.
  avData.resize(lSize + alPadding);
  if (std::fseek(apFile, 0, SEEK_SET) != 0 || std::fread(avData.data(), 1, lSize, apFile) != lSize) {
    avData.clear();
    return false;
  }
  return true;
}

void cSystem::RemoveFile(const tWString& asFileName) {
  // unlink, not remove: remove would also delete an empty folder.
  unlink(ToSystemPath(asFileName).c_str());
}

bool cSystem::SyncToDisk(const tWString& asPath) {
  const int lFd = open(ToSystemPath(asPath).c_str(), O_RDONLY | O_CLOEXEC);
  if (lFd < 0) return false;
  const bool bSynced = fsync(lFd) == 0;
  close(lFd);
  return bSynced;
}

void cSystem::RemoveFiles(const tWString& asFolder, const tWStringList& alstFileNames) {
  tWString sFolder = asFolder;
  // No folder means the working folder: a lone "/" would aim the names at the root instead.
  if (!sFolder.empty() && sFolder.back() != u'/' && sFolder.back() != u'\\') sFolder += u'/';
  for (const tWString& sName : alstFileNames) RemoveFile(sFolder + sName);
}

bool cSystem::CloneFile(const tWString& asSrcFileName, const tWString& asDestFileName, bool abFailIfExists) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path src(ToSystemPath(asSrcFileName));
  if (!fs::is_regular_file(src, error)) return false;
  fs::copy_options options = abFailIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing;
  return fs::copy_file(src, fs::path(ToSystemPath(asDestFileName)), options, error) && !error;
}

tWString cSystem::GetFullFilePath(const tWString& asFilePath) {
  namespace fs = std::filesystem;
  if (asFilePath.empty()) return tWString();
  // Built lexically, so it also works for files that do not exist yet.
  fs::path path(ToSystemPath(asFilePath));
  if (path.is_relative()) {
    std::error_code error;
    fs::path cwd = fs::current_path(error);
    if (error) return tWString();
    path = cwd / path;
  }
  return Utf8ToWide(path.lexically_normal().string());
}

tWString cSystem::GetWorkingDir() {
  std::error_code error;
  std::filesystem::path cwd = std::filesystem::current_path(error);
  if (error) return tWString();
  return Utf8ToWide(cwd.string());
}

bool cSystem::SetWorkingDir(const tWString& asPath) {
  return chdir(ToSystemPath(asPath).c_str()) == 0;
}

tWString cSystem::GetExecutablePath() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return tWString();
  return Utf8ToWide(exe.string());
}

}  // namespace vyke
