#pragma once

// cConfigFile: a configuration file of named sections (top-level XML elements) holding named
// keys (attributes), read and written with typed getters and setters. Saving replaces the
// file safely; with background saving on it runs on a thread named "Config". Used from one
// thread; the save thread reads only the snapshot.

#include <atomic>
#include <memory>

#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"
#include "engine/system/ThreadedFunc.h"

class TiXmlDocument;
class TiXmlElement;

namespace vyke {

class iThread;

class cConfigFile : public iScriptableBaseClass, public iThreadedFunc {
 public:
  cConfigFile(const tWString& asFile, bool abBackgroundSave = false);
  ~cConfigFile() override;

  cConfigFile(const cConfigFile&) = delete;
  cConfigFile& operator=(const cConfigFile&) = delete;

  tString GetScriptableClassName() const override { return "cConfigFile"; }
  void AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) override;
  // Restores the path and then loads the file it names.
  void LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars, int alLevel) override;

  // With an error string given, a file that does not parse sets it to "Corrupt".
  bool Load(tString* apErrorString = nullptr);
  // With background saving on, true at once: the save's own result comes from WaitForSave.
  bool Save();
  // The result of the last save, after waiting for a background save still running; true
  // before any save.
  bool WaitForSave();

  void SetFileLocation(const tWString& asFile) { msFile = asFile; }
  const tWString& GetFileLocation() const { return msFile; }

  // ---- Reading; the default when the section or the key is missing ----
  tString GetString(const tString& asLevel, const tString& asName, const tString& asDefault) const;
  tWString GetStringW(const tString& asLevel, const tString& asName, const tWString& asDefault) const;
  int GetInt(const tString& asLevel, const tString& asName, int alDefault) const;
  float GetFloat(const tString& asLevel, const tString& asName, float afDefault) const;
  bool GetBool(const tString& asLevel, const tString& asName, bool abDefault) const;
  cVector2f GetVector2f(const tString& asLevel, const tString& asName, const cVector2f& avDefault) const;
  cVector3f GetVector3f(const tString& asLevel, const tString& asName, const cVector3f& avDefault) const;
  cVector2l GetVector2l(const tString& asLevel, const tString& asName, const cVector2l& avDefault) const;
  cVector3l GetVector3l(const tString& asLevel, const tString& asName, const cVector3l& avDefault) const;
  cColor GetColor(const tString& asLevel, const tString& asName, const cColor& aDefault) const;

  // ---- Writing; a missing section is created at the end ----
  void SetString(const tString& asLevel, const tString& asName, const tString& asVal);
  void SetInt(const tString& asLevel, const tString& asName, int alVal);
  void SetFloat(const tString& asLevel, const tString& asName, float afVal);
  void SetBool(const tString& asLevel, const tString& asName, bool abVal);
  void SetVector2f(const tString& asLevel, const tString& asName, const cVector2f& avVal);
  void SetVector3f(const tString& asLevel, const tString& asName, const cVector3f& avVal);
  void SetVector2l(const tString& asLevel, const tString& asName, const cVector2l& avVal);
  void SetVector3l(const tString& asLevel, const tString& asName, const cVector3l& avVal);
  void SetColor(const tString& asLevel, const tString& asName, const cColor& aVal);

  void EraseSetting(const tString& asLevel);
  void EraseValue(const tString& asLevel, const tString& asName);
  void EraseAll();

  // The background save body.
  int RunThreadedFunc(iThread* apThread) override;
  bool IsSaveFinished() const { return mbSaveFinished.load(); }

 private:
  const char* GetText(const tString& asLevel, const tString& asName) const;
  TiXmlElement* GetOrCreateSection(const tString& asLevel);
  // Prints the document and puts it in the file's place safely; false (logged) on failure.
  bool WriteDocument(const TiXmlDocument& aDocument, const tWString& asFile) const;
  void JoinSaveThread();

  tWString msFile;
  std::unique_ptr<TiXmlDocument> mpDocument;
  // Written by the main thread only while no save thread exists; read by the save thread. The
  // file is the location at the time of the save, so the location may change meanwhile.
  std::unique_ptr<TiXmlDocument> mpSnapshot;
  tWString msSnapshotFile;
  bool mbBackgroundSave;
  iThread* mpSaveThread = nullptr;
  // Written by the save thread when its body ends.
  std::atomic<bool> mbSaveFinished{true};
  // Written by the save (the save thread's body, or Save itself without background saving);
  // read by the main thread after joining the thread.
  std::atomic<bool> mbSaveResult{true};
};

}  // namespace vyke
