/*
 * Gives scripts the engine's logging, file, clipboard, video and profiling functions by pairing
 * script declarations with C++ functions. RegisterSystemScriptApi does the pairing: logging goes
 * in first under plain names, then a table of declarations goes in under the cSystem prefix. Some
 * table entries point straight at cSystem, others at small wrappers in the unnamed namespace that
 * check paths, fill script arrays or supply fixed arguments. Script arrays arrive as untyped
 * pointers and are reached through the back end's function table, so the element type in a
 * declaration must match the type the wrapper writes. Enums named in the table have to be
 * registered before this runs, or the functions that use them are left out.
 */
#include <algorithm>
#include <vector>

#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptApiModules.h"
#include "engine/script_api/ScriptFileAccess.h"
#include "engine/system/Date.h"
#include "engine/system/EngineConstants.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Profiler.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/VideoMode.h"

namespace vyke {

namespace {

// ---- Log: the script's text is always the argument of a fixed format ----
void ScriptLog(const tString& asText) { Log("%s", asText.c_str()); }
// The line break is joined to the text here, while the warning and error wrappers carry it in
// their format string; ScriptLog adds none, so a script can build one line from several calls.
void ScriptLogNewLine(const tString& asText) { Log("%s", (asText + "\n").c_str()); }
void ScriptWarning(const tString& asText) { Warning("%s\n", asText.c_str()); }
void ScriptError(const tString& asText) { Error("%s\n", asText.c_str()); }
void ScriptFatalError(const tString& asText) { FatalError("%s\n", asText.c_str()); }
// Scripts pass labels as unsigned values and the engine's labelled functions take int, hence the
// cast in the three labelled wrappers.
void ScriptLogLabeled(uint32_t alLabel, const tString& asText) {
  Log(static_cast<int>(alLabel), "%s", asText.c_str());
}
void ScriptWarningLabeled(uint32_t alLabel, int alWarningLevel, const tString& asText) {
  Warning(static_cast<int>(alLabel), alWarningLevel, "%s\n", asText.c_str());
}
void ScriptErrorLabeled(uint32_t alLabel, const tString& asText) {
  Error(static_cast<int>(alLabel), "%s\n", asText.c_str());
}
// Scripts may give the label before or after the text. The label-last forms just reorder their
// arguments and call the label-first ones, so a change to the output is made in one place.
void ScriptLogLabelLast(const tString& asText, uint32_t alLabel) { ScriptLogLabeled(alLabel, asText); }
void ScriptWarningLabelLast(const tString& asText, uint32_t alLabel, int alWarningLevel) {
  ScriptWarningLabeled(alLabel, alWarningLevel, asText);
}
void ScriptErrorLabelLast(const tString& asText, uint32_t alLabel) { ScriptErrorLabeled(alLabel, asText); }

// ---- Files: what changes or lists the disk stays inside the game's folders ----
void RemoveFile(const tWString& asFileName) {
  // The second argument of IsAllowed is the name of the script function making the request. With a
  // void result, the script gets no return value that tells a refusal from a removal.
  if (cScriptFileAccess::IsAllowed(asFileName, "cSystem_RemoveFile")) cSystem::RemoveFile(asFileName);
}
bool CloneFile(const tWString& asSrcFileName, const tWString& asDestFileName, bool abFailIfExists) {
  // Both ends of the copy have to pass, the source as well as the destination. The check stops at
  // the first refusal, so a refused source means the destination is not looked at.
  if (!cScriptFileAccess::IsAllowed(asSrcFileName, "cSystem_CloneFile") ||
      !cScriptFileAccess::IsAllowed(asDestFileName, "cSystem_CloneFile")) {
    return false;
  }
  return cSystem::CloneFile(asSrcFileName, asDestFileName, abFailIfExists);
}
bool CreateFolder(const tWString& asPath) {
  // The path check stands left of the && so that the disk is not touched for a refused path. False
  // therefore means either refused or failed, here and in RemoveFolder.
  return cScriptFileAccess::IsAllowed(asPath, "cSystem_CreateFolder") && cSystem::CreateFolder(asPath);
}
// cSystem::RemoveFolder removes a link as the link and never empties what it points to.
bool RemoveFolder(const tWString& asPath, bool abDeleteAllFiles, bool abDeleteAllSubFolders) {
  return cScriptFileAccess::IsAllowed(asPath, "cSystem_RemoveFolder") &&
         cSystem::RemoveFolder(asPath, abDeleteAllFiles, abDeleteAllSubFolders);
}

// Script arrays through the back end's array functions; false (logged) without them.
bool HasArrays() {
  // The three functions are tested together because the callers below use them without further
  // checks; a back end that supplies two of them counts as having none.
  const cScriptArrayFuncs& funcs = GetScriptArrayFuncs();
  if (funcs.mpGetSize && funcs.mpResize && funcs.mpAt) return true;
  Error(eLogLabel_Script, "The script back end gives no access to script arrays!\n");
  return false;
}

// Appends after what the array holds.
void AppendToArray(void* apArray, const tWStringList& alstNames) {
  // The null test comes first, so a null array is skipped without the error that HasArrays logs.
  if (apArray == nullptr || !HasArrays()) return;
  const cScriptArrayFuncs& funcs = GetScriptArrayFuncs();
  // The old size has to be read before the resize, as it is the index of the first new element.
  // With 2 strings held and 3 names found, the array grows to 5 and the names land at indices 2, 3
  // and 4.
  uint32_t lIdx = funcs.mpGetSize(apArray);
  funcs.mpResize(apArray, lIdx + static_cast<uint32_t>(alstNames.size()));
  for (const tWString& sName : alstNames) *static_cast<tWString*>(funcs.mpAt(apArray, lIdx++)) = sName;
}

// Replaces what the array holds, unlike AppendToArray: an array of 5 given 2 values ends with 2,
// and an empty vector empties it. T must be the element type in the script declaration, because
// the pointer from mpAt is cast to T without a check.
template <class T>
void FillArray(void* apArray, const std::vector<T>& avValues) {
  if (apArray == nullptr || !HasArrays()) return;
  const cScriptArrayFuncs& funcs = GetScriptArrayFuncs();
  funcs.mpResize(apArray, static_cast<uint32_t>(avValues.size()));
  for (size_t i = 0; i < avValues.size(); ++i) {
    *static_cast<T*>(funcs.mpAt(apArray, static_cast<uint32_t>(i))) = avValues[i];
  }
}

// The names are collected in an engine list first and then copied over, as the script array cannot
// be handed to cSystem. A refused folder leaves the script's array as it was.
void FindFilesInDir(void* apStrings, const tWString& asDir, const tWString& asMask, bool abAddHidden) {
  if (!cScriptFileAccess::IsAllowed(asDir, "cSystem_FindFilesInDir")) return;
  tWStringList lstNames;
  cSystem::FindFilesInDir(lstNames, asDir, asMask, abAddHidden);
  AppendToArray(apStrings, lstNames);
}
void FindFoldersInDir(void* apStrings, const tWString& asDir, bool abAddHidden, bool abAddUpFolder) {
  if (!cScriptFileAccess::IsAllowed(asDir, "cSystem_FindFoldersInDir")) return;
  tWStringList lstNames;
  cSystem::FindFoldersInDir(lstNames, asDir, abAddHidden, abAddUpFolder);
  AppendToArray(apStrings, lstNames);
}

// ScriptFunction takes a function, so the global variable needs this one to be reachable. It
// returns a reference to the global itself, not to a temporary.
const tString& GetPlatformName() { return gsPlatformName; }

// The message is passed as an argument of a fixed format, as in the log wrappers, so a percent
// sign in it is printed and not read as a format code.
void ScriptCreateMessageBox(eMsgBoxType aType, const tWString& asCaption, const tWString& asMessage) {
  CreateMessageBox(aType, asCaption.c_str(), u"%s", asMessage.c_str());
}

void GetAvailableVideoDrivers(void* apDrivers) {
  tStringVec vDrivers;
  cSystem::GetAvailableVideoDrivers(vDrivers);
  FillArray(apDrivers, vDrivers);
}

// The first two arrays run in parallel: index i in both describes one mode. The rates do not
// follow them. Take 1920x1080 at 60, 1920x1080 at 144 and 1280x720 at 60, each with 32 bits:
// removing duplicates gives sizes 1280x720 and 1920x1080, depths 32 and 32, but rates 30, 60 and
// 144.
void GetAvailableVideoModes(void* apScreenSizes, void* apBpps, void* apMinRefreshRates, int alMinBpp,
                            int alMinRefreshRate, bool abRemoveDuplicates) {
  std::vector<cVideoMode> vModes;
  cSystem::GetAvailableVideoModes(vModes, alMinBpp, alMinRefreshRate);
  // One list of rates for all modes, begun with 30 and built before duplicates go.
  std::vector<int> vRates{30};
  for (const cVideoMode& mode : vModes) {
    // Keeps the rates in the order they are first met; a mode running at 30 adds nothing, since
    // the list starts with it.
    if (std::find(vRates.begin(), vRates.end(), mode.mlRefreshRate) == vRates.end()) {
      vRates.push_back(mode.mlRefreshRate);
    }
  }
  if (abRemoveDuplicates) {
    // std::unique drops equal neighbours only, so equal sizes must first be brought together. The
    // sort is stable to keep modes of one size in the order cSystem listed them, which decides the
    // survivor below.
    std::stable_sort(vModes.begin(), vModes.end(), [](const cVideoMode& aA, const cVideoMode& aB) {
      if (aA.mvScreenSize.x != aB.mvScreenSize.x) return aA.mvScreenSize.x < aB.mvScreenSize.x;
      return aA.mvScreenSize.y < aB.mvScreenSize.y;
    });
    // Sizes alone are compared, so the first listed mode of a size stays and its colour depth is
    // the one reported: 800x600 at 16 bits followed by 800x600 at 32 bits leaves 16.
    vModes.erase(std::unique(vModes.begin(), vModes.end(),
                             [](const cVideoMode& aA, const cVideoMode& aB) {
                               return aA.mvScreenSize == aB.mvScreenSize;
                             }),
                 vModes.end());
  }
  std::vector<cVector2l> vSizes;
  std::vector<int> vBpps;
  for (const cVideoMode& mode : vModes) {
    vSizes.push_back(mode.mvScreenSize);
    vBpps.push_back(mode.mlBitsPerPixel);
  }
  FillArray(apScreenSizes, vSizes);
  FillArray(apBpps, vBpps);
  FillArray(apMinRefreshRates, vRates);
}

// Start and end pass the same category and the same last argument, so a pair differs in nothing
// but the name the script gives; keep the two in step when changing either.
void ScriptProfileStart(const tString& asName) { ProfileStart(asName, "script", 0); }
void ScriptProfileEnd(const tString& asName) { ProfileEnd(asName, "script", 0); }

// One row of the table below. mpNeededEnum names an enum the declaration uses, or is null when the
// row is registered without a condition.
struct cSystemFunction {
  const char* mpDecl;
  cScriptFuncPtr mFunc;
  const char* mpNeededEnum;
};

}  // namespace

void RegisterSystemScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);
  // An empty prefix gives the log functions bare names. Several share a name and differ in their
  // parameters, so a script's call is matched by its argument types and order.
  SetGlobalFunctionPrefix("");
  RegisterGlobalFunction("void Log(const tString&in asString)", ScriptFunction(&ScriptLog));
  RegisterGlobalFunction("void LogNewLine(const tString&in asString)", ScriptFunction(&ScriptLogNewLine));
  RegisterGlobalFunction("void Warning(const tString&in asString)", ScriptFunction(&ScriptWarning));
  RegisterGlobalFunction("void Error(const tString&in asString)", ScriptFunction(&ScriptError));
  RegisterGlobalFunction("void FatalError(const tString&in asString)", ScriptFunction(&ScriptFatalError));
  RegisterGlobalFunction("void Log(uint aLabel, const tString&in asString)", ScriptFunction(&ScriptLogLabeled));
  RegisterGlobalFunction("void Warning(uint aLabel, int alWarningLevel, const tString&in asString)",
                         ScriptFunction(&ScriptWarningLabeled));
  RegisterGlobalFunction("void Error(uint aLabel,const tString&in asString)", ScriptFunction(&ScriptErrorLabeled));
  RegisterGlobalFunction("void Log(const tString&in asString, uint aLabel)", ScriptFunction(&ScriptLogLabelLast));
  RegisterGlobalFunction("void Warning(const tString&in asString, uint aLabel, int alWarningLevel)",
                         ScriptFunction(&ScriptWarningLabelLast));
  RegisterGlobalFunction("void Error(const tString&in asString, uint aLabel)", ScriptFunction(&ScriptErrorLabelLast));

  SetGlobalFunctionPrefix("cSystem");
  // The declaration text and the function are tied together by hand: parameter order and types
  // must agree on both sides, with a script array matching a void pointer. Unqualified names such
  // as RemoveFile mean the wrappers above, not the cSystem functions of the same name.
  const cSystemFunction kFunctions[] = {
      {"uint GetFileSize(const tWString&in asFileName)", ScriptFunction(&cSystem::GetFileSize), nullptr},
      {"bool FileExists(const tWString&in asFileName)", ScriptFunction(&cSystem::FileExists), nullptr},
      {"void RemoveFile(const tWString&in asFileName)", ScriptFunction(&RemoveFile), nullptr},
      {"bool CloneFile(const tWString&in asSrcFileName,const tWString&in asDestFileName,\tbool abFailIfExists)",
       ScriptFunction(&CloneFile), nullptr},
      {"bool CreateFolder(const tWString&in asPath)", ScriptFunction(&CreateFolder), nullptr},
      {"bool RemoveFolder(const tWString&in asPath, bool abDeleteAllFiles, bool abDeleteAllSubFolders)",
       ScriptFunction(&RemoveFolder), nullptr},
      {"bool FolderExists(const tWString&in asPath)", ScriptFunction(&cSystem::FolderExists), nullptr},
      {"tWString GetFullFilePath(const tWString&in asFilePath)", ScriptFunction(&cSystem::GetFullFilePath), nullptr},
      {"cDate FileModifiedDate(const tWString&in asFilePath)", ScriptFunction(&cSystem::FileModifiedDate), nullptr},
      {"cDate FileCreationDate(const tWString&in asFilePath)", ScriptFunction(&cSystem::FileCreationDate), nullptr},
      {"void FindFilesInDir(array<tWString> &inout avStrings, const tWString&in asDir, const tWString&in asMask, "
       "bool abAddHidden)",
       ScriptFunction(&FindFilesInDir), nullptr},
      {"void FindFoldersInDir(array<tWString> &inout avtStrings, const tWString&in asDir, bool abAddHidden, bool "
       "abAddUpFolder)",
       ScriptFunction(&FindFoldersInDir), nullptr},
      {"tWString GetWorkingDir()", ScriptFunction(&cSystem::GetWorkingDir), nullptr},
      {"const tString& GetPlatformName()", ScriptFunction(&GetPlatformName), nullptr},
      {"bool HasWindowFocus(const tWString &in asWindowCaption)", ScriptFunction(&cSystem::HasWindowFocus), nullptr},
      {"uint GetApplicationTime()", ScriptFunction(&cSystem::GetApplicationTime), nullptr},
      {"void Sleep (uint alMilliSecs)", ScriptFunction(&cSystem::Sleep), nullptr},
      {"void Wrapper_CreateMessageBox(eMsgBoxType aType, const tWString&in asCaption, const tWString&in asMessage)",
       ScriptFunction(&ScriptCreateMessageBox), "eMsgBoxType"},
      {"cDate GetDate()", ScriptFunction(&cSystem::GetDate), nullptr},
      {"void CopyTextToClipboard(const tWString &in asText)", ScriptFunction(&cSystem::CopyTextToClipboard), nullptr},
      {"tWString LoadTextFromClipboard()", ScriptFunction(&cSystem::LoadTextFromClipboard), nullptr},
      {"tWString GetSystemSpecialPath(eSystemPath aPathType)", ScriptFunction(&cSystem::GetSystemSpecialPath),
       "eSystemPath"},
      {"uint GetSystemAvailableDrives()", ScriptFunction(&cSystem::GetSystemAvailableDrives), nullptr},
      {"void GetAvailableVideoDrivers(array<tString> &inout avDrivers)", ScriptFunction(&GetAvailableVideoDrivers),
       nullptr},
      {"void GetAvailableVideoModes(array<cVector2l> &inout avScreenSizes, array<int> &inout avBpps, array<int> "
       "&inout avMinRefreshRates, int alMinBpp, int alMinRefreshRate, bool abRemoveDuplicates)",
       ScriptFunction(&GetAvailableVideoModes), nullptr},
      {"void ProfileStart (const tString&in asName)", ScriptFunction(&ScriptProfileStart), nullptr},
      {"void ProfileEnd (const tString&in asName)", ScriptFunction(&ScriptProfileEnd), nullptr},
  };
  for (const cSystemFunction& function : kFunctions) {
    // A declaration naming an unknown enum is passed over without a message. If eSystemPath is not
    // registered, GetSystemSpecialPath is absent from scripts and the remaining rows still go in.
    if (function.mpNeededEnum != nullptr && FindScriptEnum(function.mpNeededEnum) == nullptr) continue;
    RegisterGlobalFunction(function.mpDecl, function.mFunc);
  }
  // The prefix outlives this function, so it is cleared to keep later registrations from landing
  // under cSystem.
  SetGlobalFunctionPrefix("");
}

}  // namespace vyke
