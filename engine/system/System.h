#pragma once

// cSystem: static platform helpers (time, files, folders, clipboard, message boxes,
// threads, timers and child processes). Each group below is implemented in its own .cpp.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/system/Date.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cSystem {
 public:
  // ---- Platform services (System.cpp, SystemText.cpp, SystemFolders.cpp, SystemDesktop.cpp) ----
  // Paths are UTF-16 and cross the system-call boundary as UTF-8, backslashes turned into "/".
  static tString ToSystemPath(const tWString& asPath);
  // Proper UTF-16 <-> UTF-8 (surrogate pairs joined); invalid input becomes U+FFFD.
  static tString WideToUtf8(const tWString& asText);
  static tWString Utf8ToWide(const tString& asText);

  static void InitApplicationTime();
  static uint32_t GetApplicationTime();
  static uint64_t GetApplicationTimeMicroSecs();
  static void Sleep(uint32_t alMilliSecs);

  static cDate GetDate();
  static cDate FileModifiedDate(const tWString& asFilePath);
  // A file time (seconds since the epoch) as the local date FileModifiedDate gives.
  static cDate DateFromFileTime(int64_t alSeconds);
  static cDate FileCreationDate(const tWString& asFilePath);

  // The caller closes the returned file.
  static FILE* FileOpen(const tWString& asFileName, const tWString& asMode);
  static bool FileExists(const tWString& asFileName);
  // FileExists and, when it holds, FileModifiedDate into aDate, without opening the file.
  static bool FileExistsWithDate(const tWString& asFileName, cDate& aDate);
  static uint32_t GetFileSize(const tWString& asFileName);
  static uint32_t GetFileSizeFromStat(const tWString& asFilePath);
  static bool ReadFileData(const tWString& asFilePath, unsigned char* apBuffer, size_t alLength);
  // A zero byte follows the data and alSize counts it; the caller frees the result with delete[].
  static unsigned char* ReadWholeFile(const tWString& asFilePath, size_t& alSize);
  // The length of an open regular file in bytes, from its descriptor; -1 for anything else
  // (a pipe, a folder, a failed stat). The file position is not moved.
  static int64_t GetOpenFileLength(FILE* apFile);
  // Reads an open regular file from its start into avData, followed by alPadding zero bytes
  // that are not part of its size. False (avData empty) when it can't be sized or read whole.
  static bool ReadOpenFile(FILE* apFile, std::vector<unsigned char>& avData, size_t alPadding = 0);
  static void RemoveFile(const tWString& asFileName);
  // Makes what was written to a file, or the entries of a folder, reach the disk.
  static bool SyncToDisk(const tWString& asPath);
  static void RemoveFiles(const tWString& asFolder, const tWStringList& alstFileNames);
  static bool CloneFile(const tWString& asSrcFileName, const tWString& asDestFileName, bool abFailIfExists);
  static tWString GetFullFilePath(const tWString& asFilePath);

  static bool CreateFolder(const tWString& asPath);
  static bool FolderExists(const tWString& asPath);
  static bool RemoveFolder(const tWString& asPath, bool abDeleteAllFiles, bool abDeleteAllSubFolders);
  static void FindFilesInDir(tWStringList& alstStrings, const tWString& asDir, const tWString& asMask,
                             bool abAddHidden);
  static void FindFoldersInDir(tWStringList& alstStrings, const tWString& asDir, bool abAddHidden,
                               bool abAddUpFolder);
  static tWString GetWorkingDir();
  static bool SetWorkingDir(const tWString& asPath);
  static tWString GetExecutablePath();
  // The result ends in "/"; empty for an unknown type or on failure.
  static tWString GetSystemSpecialPath(eSystemPath aPathType);
  static uint32_t GetSystemAvailableDrives();

  static void CopyTextToClipboard(const tWString& asText);
  static tWString LoadTextFromClipboard();

  static tWString GetComputerName();
  static tWString GetUserName();
  static bool HasWindowFocus(const tWString& asWindowCaption);

  static void GetAvailableVideoModes(std::vector<class cVideoMode>& avModes, int alMinBpp, int alMinRefreshRate);
  static void GetAvailableVideoDrivers(tStringVec& avDrivers);

  // The command line is split into arguments (double quotes group) and run without a shell.
  static bool RunCommandLine(const tWString& asCommandLine, const tWString& asWorkingDir, bool abHideWindow);
  static bool RunProgram(const tWString& asProgram, const tWString& asArguments, const tWString& asWorkingDir,
                         bool abHideWindow);

  // ---- Threads, mutexes, sleep conditions and timers (SystemThreads.cpp) ----
  // Every object returned belongs to the caller. The class keys declare the interfaces
  // (Thread.h, Mutex.h, ThreadSleepCondition.h, Timer.h) without including them here.
  static class iThread* CreateThread(class iThreadedFunc* apFunc, bool abStart, const tString& asName);
  static class iMutex* CreateMutex();
  static class iThreadSleepCondition* CreateThreadSleepCondition();
  static class iTimer* CreateTimer();
  // Full-barrier read-modify-write on an aligned 64-bit value. Increment and decrement
  // return the new value, AtomicAdd the value from before the addition.
  static int64_t AtomicIncrement(int64_t* apValue);
  static int64_t AtomicDecrement(int64_t* apValue);
  static int64_t AtomicAdd(int64_t* apValue, int64_t alAddend);
  static int GetNumberOfProcessors();

  // ---- Child processes and pipes (SystemProcess.cpp) ----
  // Null (and an error logged) when the pipe cannot be made. See Pipe.h and ProcessSetupInfo.h.
  static class iPipe* CreatePipe(bool abInheritRead, bool abInheritWrite);
  static class iProcessSetupInfo* CreateProcessSetupInfo();
  // Splits an argument text as a command line would: blanks separate, double quotes group
  // (and give empty arguments), backslashes escape only quotes. Nothing is expanded.
  static tWStringVec SplitArguments(const tWString& asArguments);

  // ---- System module (SystemModule.cpp) ----
  // The engine's system module is this class as an object: made by the set-up object on
  // the system back end, owned by the engine. The static helpers above need no instance.
  explicit cSystem(iLowLevelSystem* apLowLevelSystem);
  ~cSystem();
  cSystem(const cSystem&) = delete;
  cSystem& operator=(const cSystem&) = delete;

  iLowLevelSystem* GetLowLevel() const { return mpLowLevelSystem; }
  // The caller owns the timer.
  class cLogicTimer* CreateLogicTimer(int alUpdatesPerSec);

 private:
  iLowLevelSystem* mpLowLevelSystem;
};

}  // namespace vyke
