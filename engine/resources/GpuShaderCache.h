#pragma once

// The shader cache on disk: translated shader sources of an earlier run, each under its request
// key with the date of the source file it was made from. "shadercache.xml" indexes the byte
// ranges of "shadersource.vkss". The engine only reads it; nothing here is trusted as it comes:
// ranges, types, dates and links are checked against the files before anything is kept.

#include <vector>

#include "engine/system/Date.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cXmlElement;

class cGpuShaderCacheRecord {
 public:
  tString msKey;
  int mlType = 0;
  cDate mDate;
  // Empty for an element whose range or fields were unusable: it never matches anything.
  tString msText;
};

class cGpuShaderCacheLink {
 public:
  tString msKey;
  size_t mlRecord = 0;
};

class cGpuShaderCacheData {
 public:
  std::vector<cGpuShaderCacheRecord> mvRecords;
  std::vector<cGpuShaderCacheLink> mvLinks;
};

class cGpuShaderCacheFile {
 public:
  // Reads both files of the folder; false, with nothing read, when either is missing or the
  // index does not parse.
  static bool Load(const tWString& asFolder, cGpuShaderCacheData& aData);
  // The index tree and the concatenated texts to records and links; bad parts are skipped.
  static void Read(cXmlElement* apRoot, const tString& asSource, cGpuShaderCacheData& aData);
  // "day/month/year hours:minutes:seconds" with a month of 1 to 12; false for anything else.
  static bool ParseDate(const tString& asText, cDate& aDate);
};

}  // namespace vyke
