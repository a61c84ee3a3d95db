#pragma once

// cLanguageFile: the translated texts of one or more language files, looked up by category
// and entry name. Owned by the resources module; lookups may come from any thread.

#include <map>
#include <memory>
#include <mutex>

#include "engine/resources/ResourceDirectory.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cFileSearcher;
class cResources;

class cLanguageFile {
 public:
  // None of the arguments is owned. Files are found through the searcher; a file's own
  // resource directories are registered in the list.
  cLanguageFile(cFileSearcher* apFileSearcher, cResourceDirectoryList* apDirectories,
                tXmlDocumentFactory aCreateXmlDocument);
  // The module's own: documents come from its XML list, so one it already holds is reused.
  cLanguageFile(cResources* apResources, cResourceDirectoryList* apDirectories);

  // Adds the file's texts; an entry already known keeps its first text.
  bool LoadFile(const tString& asFilePath, bool abAddResourceDirs);
  // The text, or an empty text when unknown. Valid as long as the language file lives.
  const tWString& Translate(const tString& asCat, const tString& asName, bool abReportFailure = true);

  // Entry text as stored in the files: UTF-8 with the tags "[br]" and "[u<code>]".
  static tWString DecodeText(const tString& asText);

 private:
  using tEntryMap = std::map<tString, tWString>;

  // Finds the file's document; abLoadedHere tells whether it must be given back to the module.
  iXmlDocument* FindDocument(const tString& asFullPath, std::unique_ptr<iXmlDocument>& apOwnDoc, bool& abLoadedHere);

  // Called with mMutex held.
  void ReadCategories(iXmlDocument* apDoc);

  cResources* mpResources = nullptr;
  cFileSearcher* mpFileSearcher;
  cResourceDirectoryList* mpDirectories;
  tXmlDocumentFactory mCreateXmlDocument;

  // Guarded by mMutex.
  std::map<tString, tEntryMap> mmapCategories;
  std::mutex mMutex;
  const tWString msEmptyText;
};

}  // namespace vyke
