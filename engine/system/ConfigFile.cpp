/*
 * Keeps settings in an XML document in memory: getters and setters work on that document, and the
 * file is touched only by Load and Save. Typed setters format their value as text and pass it to
 * SetString; getters fetch the text through GetText and convert it. A background save works on a
 * copy, mpSnapshot, together with the path copied beside it, so the document can be edited while
 * the thread writes. Both copies may be replaced only after JoinSaveThread, which Save,
 * WaitForSave and the destructor call.
 */
#include "engine/system/ConfigFile.h"

#include <cstdio>
#include <cstdlib>
#include <tinyxml.h>
#include <vector>

#include "engine/system/Crc32.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/SafeFileWriter.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/Thread.h"
#include "engine/system/XmlTextChecks.h"

namespace vyke {

namespace {

constexpr uint32_t kCheckPoly = 0x04C11DB7;
// Wide enough for "%f" of every float (the largest takes 46 characters).
constexpr size_t kFloatBufferSize = 64;

// Joins the values with single spaces, six decimals each: 1 and 0.5 become "1.000000 0.500000".
// Anything finer than six decimals is lost on saving.
tString FormatFloats(std::initializer_list<float> alstValues) {
  tString sText;
  for (float fValue : alstValues) {
    char vBuffer[kFloatBufferSize];
    std::snprintf(vBuffer, sizeof(vBuffer), "%f", static_cast<double>(fValue));
    if (!sText.empty()) sText += ' ';
    sText += vBuffer;
  }
  return sText;
}

tString FormatInts(std::initializer_list<int> alstValues) {
  tString sText;
  for (int lValue : alstValues) {
    if (!sText.empty()) sText += ' ';
    sText += std::to_string(lValue);
  }
  return sText;
}

}  // namespace

// Reads nothing: the document stays empty, and getters return their defaults, until Load or a
// setter fills it.
cConfigFile::cConfigFile(const tWString& asFile, bool abBackgroundSave)
    : msFile(asFile), mpDocument(std::make_unique<TiXmlDocument>()), mbBackgroundSave(abBackgroundSave) {}

// The save thread uses this object's snapshot and path, so it has to end before the members are
// destroyed.
cConfigFile::~cConfigFile() { JoinSaveThread(); }

// Only the path is listed; the settings themselves come from the file.
void cConfigFile::AddScriptableMemberVars(tMemberVarInfoList& alstMemberVars, int alLevel) {
  alstMemberVars.emplace_back(GetScriptableClassName(), "msFile", alLevel, MemberOffset(msFile), sizeof(msFile),
                              eSavedVarType_WString);
}

void cConfigFile::LoadScriptableVars(cSavedClassData* apData, const tMemberVarInfoList& alstMemberVars,
                                     int alLevel) {
  // The base class call comes first because it restores msFile, which the next line needs.
  iScriptableBaseClass::LoadScriptableVars(apData, alstMemberVars, alLevel);
  if (!msFile.empty()) Load();
}

// ---- Files ----

bool cConfigFile::Load(tString* apErrorString) {
  // This drops edits made since the last save, as a read of the file would.
  if (mbBackgroundSave && mpSnapshot) {
    // The file may be being written by the save thread; the snapshot holds what was last saved.
    *mpDocument = *mpSnapshot;
    return true;
  }
  FILE* pFile = cSystem::FileOpen(msFile, u"rb");
  // A folder opens for reading too, but has no length to read.
  if (pFile != nullptr && cSystem::GetOpenFileLength(pFile) < 0) {
    std::fclose(pFile);
    pFile = nullptr;
  }
  // Returns before the document is cleared, so the old settings stay, and the error string is not
  // set.
  if (pFile == nullptr) {
    Error(eLogLabel_Resources, "Unable to open config file '%s'! Invalid filepointer returned!\n",
          cString::To8Char(msFile).c_str());
    return false;
  }
  // The text is checked before the parser sees it, so a damaged or hostile file is reported
  // as corrupt instead of exhausting the stack.
  std::vector<unsigned char> vText;
  bool bOk = cSystem::ReadOpenFile(pFile, vText, 1 + kXmlZeroPadding);
  std::fclose(pFile);
  // From here the old settings are gone, even if the read or the parse fails.
  mpDocument->Clear();
  char* pText = reinterpret_cast<char*>(vText.data());
  if (bOk) bOk = PrepareXmlText(pText) == nullptr;
  if (bOk) {
    // Parse gets no length and stops at a zero byte, so the text must be zero-terminated within
    // vText.
    mpDocument->Parse(pText, nullptr, TIXML_DEFAULT_ENCODING);
    bOk = !mpDocument->Error();
  }
  // Set for a failed read or a failed text check as well as for a parse error.
  if (!bOk && apErrorString) *apErrorString = "Corrupt";
  // With background saving on, this line is reached only while no snapshot exists, so no save
  // thread can be reading the one replaced.
  mpSnapshot = std::make_unique<TiXmlDocument>(*mpDocument);
  return bOk;
}

// Runs on the save thread or the caller's, so it works from its arguments and must not read
// mpDocument or msFile, which the main thread may be changing.
bool cConfigFile::WriteDocument(const TiXmlDocument& aDocument, const tWString& asFile) const {
  TiXmlPrinter printer;
  aDocument.Accept(&printer);

  // The new text replaces the file only after it was read back whole, so a failed save
  // leaves the previous file as it was.
  const cCrc32& crc = cCrc32::ForThread(kCheckPoly);
  cSafeFileWriter file(asFile);
  uint32_t lWrittenCrc = 0;
  const size_t lSize = printer.Size();
  // The order matters: each step runs only if the one before succeeded, so Commit is never reached
  // with text that failed its check.
  const bool bOk = file.Write(printer.CStr(), lSize, &crc, &lWrittenCrc) && file.Check(lSize, crc, lWrittenCrc) &&
                   file.Commit();
  if (!bOk && !file.IsOpen()) {
    Error(eLogLabel_Resources, "Unable to save config file '%s'! Invalid filepointer returned!\n",
          cString::To8Char(asFile).c_str());
    // The system's reason on a line of its own, so the user learns what to mend.
    Log(eLogLabel_Resources, "  %s\n", file.GetError().c_str());
  } else if (!bOk) {
    // The file opened but the text did not reach it whole (a full disk, a failed read-back or
    // move): the line says which step failed, as no file pointer was at fault.
    Error(eLogLabel_Resources, "Unable to save config file '%s'! %s\n", cString::To8Char(asFile).c_str(),
          file.GetError().c_str());
  }
  return bOk;
}

bool cConfigFile::Save() {
  if (!mbBackgroundSave) {
    mbSaveResult = WriteDocument(*mpDocument, msFile);
    return mbSaveResult;
  }

  // A save still running reads the snapshot and path replaced below, so a second Save soon after
  // the first waits here.
  JoinSaveThread();
  mpSnapshot = std::make_unique<TiXmlDocument>(*mpDocument);
  msSnapshotFile = msFile;
  // Cleared before the thread exists; cleared afterwards, it could overwrite the true set by a
  // quick save.
  mbSaveFinished = false;
  mpSaveThread = cSystem::CreateThread(this, true, "Config");
  return true;
}

bool cConfigFile::WaitForSave() {
  JoinSaveThread();
  return mbSaveResult;
}

// Waits for the save thread and deletes it. Clearing the pointer makes a second call do nothing.
void cConfigFile::JoinSaveThread() {
  if (mpSaveThread == nullptr) return;
  mpSaveThread->Join();
  delete mpSaveThread;
  mpSaveThread = nullptr;
}

int cConfigFile::RunThreadedFunc(iThread*) {
  if (mbBackgroundSave && mpSnapshot) mbSaveResult = WriteDocument(*mpSnapshot, msSnapshotFile);
  // Set last, so whoever sees the save finished also finds its result stored. The thread object
  // still remains until it is joined.
  mbSaveFinished = true;
  return 0;
}

// ---- Reading ----

const char* cConfigFile::GetText(const tString& asLevel, const tString& asName) const {
  // Null means that the section or key is missing; a key with empty text is found and gives "". If
  // sections share a name, the first one counts. The pointer leads into the document, so it must
  // not be kept across a change to it.
  const TiXmlElement* pSection = mpDocument->FirstChildElement(asLevel.c_str());
  return pSection ? pSection->Attribute(asName.c_str()) : nullptr;
}

tString cConfigFile::GetString(const tString& asLevel, const tString& asName, const tString& asDefault) const {
  const char* pText = GetText(asLevel, asName);
  return pText ? tString(pText) : asDefault;
}

tWString cConfigFile::GetStringW(const tString& asLevel, const tString& asName, const tWString& asDefault) const {
  return cString::To16Char(GetString(asLevel, asName, cString::To8Char(asDefault)));
}

// The default covers only a missing key: atoi turns "12px" into 12 and text without a leading
// number into 0.
int cConfigFile::GetInt(const tString& asLevel, const tString& asName, int alDefault) const {
  const char* pText = GetText(asLevel, asName);
  return pText ? std::atoi(pText) : alDefault;
}

float cConfigFile::GetFloat(const tString& asLevel, const tString& asName, float afDefault) const {
  const char* pText = GetText(asLevel, asName);
  return pText ? cString::ToFloat(pText, afDefault) : afDefault;
}

bool cConfigFile::GetBool(const tString& asLevel, const tString& asName, bool abDefault) const {
  const char* pText = GetText(asLevel, asName);
  return pText ? cString::ToBool(pText, abDefault) : abDefault;
}

// The vector and colour getters pass GetText's result on unchecked, so a missing key reaches the
// conversion as null along with the default.
cVector2f cConfigFile::GetVector2f(const tString& asLevel, const tString& asName, const cVector2f& avDefault) const {
  return cString::ToVector2f(GetText(asLevel, asName), avDefault);
}
cVector3f cConfigFile::GetVector3f(const tString& asLevel, const tString& asName, const cVector3f& avDefault) const {
  return cString::ToVector3f(GetText(asLevel, asName), avDefault);
}
cVector2l cConfigFile::GetVector2l(const tString& asLevel, const tString& asName, const cVector2l& avDefault) const {
  return cString::ToVector2l(GetText(asLevel, asName), avDefault);
}
cVector3l cConfigFile::GetVector3l(const tString& asLevel, const tString& asName, const cVector3l& avDefault) const {
  return cString::ToVector3l(GetText(asLevel, asName), avDefault);
}
cColor cConfigFile::GetColor(const tString& asLevel, const tString& asName, const cColor& aDefault) const {
  return cString::ToColor(GetText(asLevel, asName), aDefault);
}

// ---- Writing ----

TiXmlElement* cConfigFile::GetOrCreateSection(const tString& asLevel) {
  TiXmlElement* pSection = mpDocument->FirstChildElement(asLevel.c_str());
  if (pSection) return pSection;
  // InsertEndChild stores a copy of the temporary element and returns that copy, which is the one
  // to hand out.
  TiXmlNode* pNode = mpDocument->InsertEndChild(TiXmlElement(asLevel.c_str()));
  return pNode ? pNode->ToElement() : nullptr;
}

// Every typed setter ends here. An existing key is overwritten, and the file changes only at the
// next Save.
void cConfigFile::SetString(const tString& asLevel, const tString& asName, const tString& asVal) {
  TiXmlElement* pSection = GetOrCreateSection(asLevel);
  if (pSection) pSection->SetAttribute(asName.c_str(), asVal.c_str());
}
void cConfigFile::SetInt(const tString& asLevel, const tString& asName, int alVal) {
  SetString(asLevel, asName, FormatInts({alVal}));
}
void cConfigFile::SetFloat(const tString& asLevel, const tString& asName, float afVal) {
  SetString(asLevel, asName, FormatFloats({afVal}));
}
void cConfigFile::SetBool(const tString& asLevel, const tString& asName, bool abVal) {
  SetString(asLevel, asName, abVal ? "true" : "false");
}
void cConfigFile::SetVector2f(const tString& asLevel, const tString& asName, const cVector2f& avVal) {
  SetString(asLevel, asName, FormatFloats({avVal.x, avVal.y}));
}
void cConfigFile::SetVector3f(const tString& asLevel, const tString& asName, const cVector3f& avVal) {
  SetString(asLevel, asName, FormatFloats({avVal.x, avVal.y, avVal.z}));
}
void cConfigFile::SetVector2l(const tString& asLevel, const tString& asName, const cVector2l& avVal) {
  SetString(asLevel, asName, FormatInts({avVal.x, avVal.y}));
}
void cConfigFile::SetVector3l(const tString& asLevel, const tString& asName, const cVector3l& avVal) {
  SetString(asLevel, asName, FormatInts({avVal.x, avVal.y, avVal.z}));
}
// Alpha comes last: opaque red is stored as "1.000000 0.000000 0.000000 1.000000".
void cConfigFile::SetColor(const tString& asLevel, const tString& asName, const cColor& aVal) {
  SetString(asLevel, asName, FormatFloats({aVal.r, aVal.g, aVal.b, aVal.a}));
}

// ---- Erasing ----

void cConfigFile::EraseSetting(const tString& asLevel) {
  TiXmlElement* pSection = mpDocument->FirstChildElement(asLevel.c_str());
  // RemoveChild deletes the section with all its keys, so pointers into it end here.
  if (pSection) mpDocument->RemoveChild(pSection);
}

// The section stays, even when its last key goes.
void cConfigFile::EraseValue(const tString& asLevel, const tString& asName) {
  TiXmlElement* pSection = mpDocument->FirstChildElement(asLevel.c_str());
  if (pSection) pSection->RemoveAttribute(asName.c_str());
}

// Empties only the document; the file keeps its content until Save.
void cConfigFile::EraseAll() { mpDocument->Clear(); }

}  // namespace vyke
