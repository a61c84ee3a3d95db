#pragma once

// The engine log: free writer functions shared by every part of the system, the message
// boxes of the fatal-error path, and the low-level system back end that owns the log's lock.

#include "engine/system/SystemTypes.h"

namespace vyke {

class iMutex;

// Subsystem labels of the labelled log writers; bit masks that may be combined.
enum eLogLabel : int {
  eLogLabel_None = 0,
  eLogLabel_Sound = 1,
  eLogLabel_Physics = 2,
  eLogLabel_Graphics = 4,
  eLogLabel_Gui = 8,
  eLogLabel_Input = 16,
  eLogLabel_Resources = 32,
  eLogLabel_AI = 64,
  eLogLabel_Scene = 128,
  eLogLabel_Script = 256,
  eLogLabel_Game = 512,
  eLogLabel_All = -1,
};

// Kinds passed to the log listener.
enum eLogKind : unsigned {
  eLogKind_Log = 0,
  eLogKind_Warning = 1,
  eLogKind_Error = 2,
  eLogKind_FatalError = 3,
};

// Special folders of cSystem::GetSystemSpecialPath. The engine enums scripts pass have an int
// underneath, so any int a script gives is a value of the type (unknown ones take the default).
enum eSystemPath : int {
  eSystemPath_Desktop = 0,
  eSystemPath_Personal = 1,
  eSystemPath_Games = 2,
  eSystemPath_AppData = 3,
  eSystemPath_LastEnum = 4,
};

// Message-box kinds; each shows its own icon, Default shows none.
enum eMsgBoxType : int {
  eMsgBoxType_Info = 0,
  eMsgBoxType_Error = 1,
  eMsgBoxType_Warning = 2,
  eMsgBoxType_Default = 3,
};

// Writers take a printf-style format; none adds a line end. Texts longer than the writer's
// buffer (4095 bytes for log lines and fatal errors, 2047 for warnings and errors) are cut.
// The log is UTF-8: wide text goes in through "%s" and cSystem::WideToUtf8, since "%ls" takes
// the platform's 32-bit wchar_t, not tWString.
void Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Warning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Logs, shows a box titled "FATAL ERROR" and ends the process with exit code 1.
[[noreturn]] void FatalError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Labelled writers; alLabel is an eLogLabel mask (combinations allowed). A zero label keeps
// the line out of the file.
void Log(int alLabel, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void Warning(int alLabel, int alWarningLevel, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void Error(int alLabel, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

void SetLogFile(const tWString& asPath);
void SetUpdateLogActive(bool abX);
bool IsUpdateLogActive();
void ClearUpdateLog();

// Observer of every log call: kind (eLogKind), the complete line, label mask and level.
// Called with the log lock held, whether or not the line reached the file.
using tLogListenerFunc = void (*)(unsigned alKind, const tString& asText, int alLabel, int alLevel);
void SetLogListener(tLogListenerFunc apListener);

// While one lives on a thread, the lines that thread writes (all but fatal errors) are kept in
// it instead of reaching the file and the listener. A worker doing part of a load for the main
// thread holds its lines so that only the main thread writes the load's lines, in its order.
// Holds nest: the innermost one keeps the lines. Made and ended on one thread.
class cLogHold {
 public:
  cLogHold();
  ~cLogHold();
  cLogHold(const cLogHold&) = delete;
  cLogHold& operator=(const cLogHold&) = delete;

  bool HasLines() const { return !mvLines.empty(); }
  const tStringVec& GetLines() const { return mvLines; }
  void Keep(const tString& asLine) { mvLines.push_back(asLine); }

 private:
  cLogHold* mpOuter;
  tStringVec mvLines;
};

// The log lock; owned by cLowLevelSystemSDL, which sets it after writing the banner and
// clears it before deleting it. Writers work without locking while it is null. SetLogMutex
// returns once no writer uses the lock it replaced, so the caller may then delete that lock.
// It is called by one owner thread, never from a log listener.
void SetLogMutex(iMutex* apMutex);
iMutex* GetLogMutex();

// Modal message boxes with a printf-style wide format (%s and %ls take UTF-16 strings, %hs
// narrow ones; longer texts than 2047 code units are cut). With VYKE_HEADLESS=1 in the
// environment the caption and text go to stderr and the call returns at once.
void CreateMessageBox(eMsgBoxType aType, const tWChar* asCaption, const tWChar* fmt, ...);
void CreateMessageBox(const tWChar* asCaption, const tWChar* fmt, ...);

// The abstract system back end.
class iLowLevelSystem {
 public:
  virtual ~iLowLevelSystem() = default;
};

}  // namespace vyke
