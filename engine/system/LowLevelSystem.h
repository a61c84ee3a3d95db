#pragma once

// The engine log: free writer functions shared by every part of the system, and the
// low-level system back end that owns the log's lock.

#include "engine/system/SystemTypes.h"

namespace vyke {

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

// Writers take a printf-style format; none adds a line end.
void Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Warning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void FatalError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Labelled writers; alLabel is an eLogLabel mask (combinations allowed).
void Log(int alLabel, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void Warning(int alLabel, int alWarningLevel, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void Error(int alLabel, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

void SetLogFile(const tWString& asPath);
void SetUpdateLogActive(bool abX);
bool IsUpdateLogActive();
void ClearUpdateLog();

// The abstract system back end.
class iLowLevelSystem {
 public:
  virtual ~iLowLevelSystem() = default;
};

}  // namespace vyke
