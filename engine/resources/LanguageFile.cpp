/*
 * Reads language files into a map of categories and entries and answers text lookups from it.
 * LoadFile gets the XML document through FindDocument, registers the resource folders it names if
 * asked to, then ReadCategories decodes each new entry with DecodeText and stores it. Category and
 * entry names are lower-cased on storing and on lookup, so case does not matter. mMutex guards the
 * map; stored texts are never changed or removed, which lets Translate hand out references that
 * outlive the lock.
 */
#include "engine/resources/LanguageFile.h"

#include <memory>

#include "engine/resources/FileSearcher.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"
#include "engine/system/XmlText.h"

namespace vyke {

namespace {

// Longest tag text looked at after a '[', so a lone bracket does not send the scan through the
// whole text.
constexpr size_t kMaxTagLength = 15;
constexpr tWChar kReplacementChar = 0xFFFD;

// Writes UTF-16: a code above 0xFFFF becomes a surrogate pair. 0x1F600 less 0x10000 is 0xF600; its
// upper ten bits give 0xD83D, its lower ten 0xDE00.
void AppendCodePoint(tWString& asOut, unsigned long alCode) {
  if (alCode <= 0xFFFF) {
    asOut.push_back(static_cast<tWChar>(alCode));
  } else if (alCode <= 0x10FFFF) {
    alCode -= 0x10000;
    asOut.push_back(static_cast<tWChar>(0xD800 + (alCode >> 10)));
    asOut.push_back(static_cast<tWChar>(0xDC00 + (alCode & 0x3FF)));
  } else {
    asOut.push_back(kReplacementChar);
  }
}

// The leading decimal digits of a 'u' tag; no digits give 0.
unsigned long TagCode(const tString& asTag) {
  unsigned long lCode = 0;
  for (size_t i = 1; i < asTag.size() && asTag[i] >= '0' && asTag[i] <= '9'; ++i) {
    // Fourteen digits at most fit the tag, but stop growing once the value is out of range.
    if (lCode <= 0x10FFFF) lCode = lCode * 10 + static_cast<unsigned long>(asTag[i] - '0');
  }
  return lCode;
}

}  // namespace

cLanguageFile::cLanguageFile(cFileSearcher* apFileSearcher, cResourceDirectoryList* apDirectories,
                             tXmlDocumentFactory aCreateXmlDocument)
    : mpFileSearcher(apFileSearcher), mpDirectories(apDirectories), mCreateXmlDocument(std::move(aCreateXmlDocument)) {}

cLanguageFile::cLanguageFile(cResources* apResources, cResourceDirectoryList* apDirectories)
    : mpResources(apResources), mpFileSearcher(apResources->GetFileSearcher()), mpDirectories(apDirectories) {}

iXmlDocument* cLanguageFile::FindDocument(const tString& asFullPath, std::unique_ptr<iXmlDocument>& apOwnDoc,
                                          bool& abLoadedHere) {
  // With a resources module, a document it already holds is used as it is, and one loaded for this
  // call sets abLoadedHere so that LoadFile gives it back. Without a module, apOwnDoc owns the
  // document and frees it when LoadFile returns.
  abLoadedHere = false;
  if (mpResources) {
    iXmlDocument* pDoc = mpResources->GetLoadedXmlDocument(asFullPath);
    if (pDoc) return pDoc;
    pDoc = mpResources->LoadXmlDocument(asFullPath);
    abLoadedHere = pDoc != nullptr;
    return pDoc;
  }

  tWString sFoundPath = mpFileSearcher->GetFilePath(asFullPath);
  if (!sFoundPath.empty() && mCreateXmlDocument) apOwnDoc.reset(mCreateXmlDocument(""));
  if (!apOwnDoc || !apOwnDoc->CreateFromFile(sFoundPath)) return nullptr;
  return apOwnDoc.get();
}

tWString cLanguageFile::DecodeText(const tString& asText) {
  tWString sOut;
  const size_t lLength = asText.size();
  size_t i = 0;
  while (i < lLength) {
    unsigned char c = static_cast<unsigned char>(asText[i]);
    if (c == '[') {
      size_t lTagStart = i + 1;
      size_t lTagEnd = lTagStart;
      while (lTagEnd < lLength && asText[lTagEnd] != ']' && lTagEnd - lTagStart < kMaxTagLength) ++lTagEnd;
      tString sTag = asText.substr(lTagStart, lTagEnd - lTagStart);

      if (sTag == "br") {
        sOut.push_back(u'\n');
      } else if (!sTag.empty() && sTag[0] == 'u') {
        AppendCodePoint(sOut, TagCode(sTag));
      } else {
        // An unknown tag is plain text: for "[x]" only the '[' is written here and the scan goes
        // on at 'x', so the text comes out unchanged.
        sOut.push_back(u'[');
        ++i;
        continue;
      }
      // Skips the closing ']', or the character that stood where it should have been.
      i = lTagEnd + 1;
    } else if (c >= 128) {
      // A lead byte without its second byte is broken text; nothing past the end is read.
      if (i + 1 >= lLength) {
        sOut.push_back(kReplacementChar);
        break;
      }
      unsigned char c2 = static_cast<unsigned char>(asText[i + 1]);
      // Joins five bits of the lead byte and six of the next: 0xC3 0xA9 gives 0xC0 | 0x29 = 0xE9.
      sOut.push_back(static_cast<tWChar>(((c & 0x1F) << 6) | (c2 & 0x3F)));
      i += 2;
    } else {
      sOut.push_back(static_cast<tWChar>(c));
      ++i;
    }
  }
  return sOut;
}

bool cLanguageFile::LoadFile(const tString& asFilePath, bool abAddResourceDirs) {
  // The folders of the absolute path choose among indexed files of the same name.
  tString sFullPath = cString::To8Char(cSystem::GetFullFilePath(cString::To16Char(asFilePath)));
  std::unique_ptr<iXmlDocument> pOwnDoc;
  bool bLoadedHere = false;
  iXmlDocument* pDoc = FindDocument(sFullPath, pOwnDoc, bLoadedHere);
  if (pDoc == nullptr) {
    Error(eLogLabel_Resources, "Couldn't load language file '%s'\n", asFilePath.c_str());
    return false;
  }

  if (abAddResourceDirs) {
    cXmlElement* pResources = pDoc->GetFirstElement("RESOURCES");
    if (pResources == nullptr) {
      Warning("No resources element found in '%s'\n", asFilePath.c_str());
    } else {
      for (iXmlNode* pNode : pResources->GetChildren()) {
        cXmlElement* pDir = pNode->ToElement();
        if (pDir == nullptr || pDir->GetValue() != "Directory") continue;
        tString sPath = pDir->GetAttributeString("Path", "");
        if (sPath.empty()) continue;
        // One leading separator is dropped, so "/maps" is checked and registered as "maps".
        if (sPath[0] == '/' || sPath[0] == '\\') sPath.erase(0, 1);
        const tWString sDir = cString::To16Char(sPath);
        if (!cResourceDirectoryList::StaysInsideBase(sDir)) {
          Error(eLogLabel_Resources, "Resource folder '%s' in '%s' leaves the program's folders; skipped!\n",
                sPath.c_str(), asFilePath.c_str());
          continue;
        }
        if (mpDirectories) mpDirectories->AddResourceDir(sDir, pDir->GetAttributeBool("AddSubDirs", true), "*.*", false);
      }
    }
  }

  {
    // Locked only for the fill, so finding and parsing the file above does not hold up lookups
    // from other threads.
    std::lock_guard<std::mutex> lock(mMutex);
    ReadCategories(pDoc);
  }
  if (bLoadedHere) mpResources->DestroyXmlDocument(pDoc);
  return true;
}

void cLanguageFile::ReadCategories(iXmlDocument* apDoc) {
  for (iXmlNode* pNode : apDoc->GetChildren()) {
    cXmlElement* pCat = pNode->ToElement();
    if (pCat == nullptr || pCat->GetValue() != "CATEGORY") continue;
    // A category spread over several elements or files fills one and the same map.
    tEntryMap& mapEntries = mmapCategories[cString::ToLowerCase(pCat->GetAttributeString("Name", ""))];

    for (iXmlNode* pEntryNode : pCat->GetChildren()) {
      cXmlElement* pEntry = pEntryNode->ToElement();
      if (pEntry == nullptr || pEntry->GetValue() != "Entry") continue;
      tString sName = cString::ToLowerCase(pEntry->GetAttributeString("Name", ""));
      // The first text of a name stays, across files and within one. Overwriting it would also
      // change texts that callers of Translate hold by reference.
      if (mapEntries.count(sName)) continue;
      cXmlText* pText = pEntry->GetFirstText();
      mapEntries.emplace(sName, pText ? DecodeText(pText->GetValue()) : tWString());
    }
  }
}

// Both misses return the member msEmptyText and not a temporary, so the reference outlives the
// call.
const tWString& cLanguageFile::Translate(const tString& asCat, const tString& asName, bool abReportFailure) {
  tString sCat = cString::ToLowerCase(asCat);
  tString sName = cString::ToLowerCase(asName);
  std::lock_guard<std::mutex> lock(mMutex);

  auto itCat = mmapCategories.find(sCat);
  if (itCat == mmapCategories.end()) {
    if (abReportFailure) Error(eLogLabel_Resources, "Could not find language file category '%s'\n", sCat.c_str());
    return msEmptyText;
  }
  auto itEntry = itCat->second.find(sName);
  if (itEntry == itCat->second.end()) {
    if (abReportFailure) Error(eLogLabel_Resources, "Could not find language file entry '%s'\n", sName.c_str());
    return msEmptyText;
  }
  return itEntry->second;
}

}  // namespace vyke
