/*
 * Loads the index and the source text, then turns them into records and links. Load has both files
 * in memory before Read appends anything, so a false result leaves the caller's data as it was.
 * Links refer to records by position, so the records are built first, and aData has to come in
 * empty for the positions to fit.
 */
#include "engine/resources/GpuShaderCache.h"

#include <cstdio>

#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

// Shader types the device knows: vertex, fragment, geometry and the two tessellation stages.
constexpr int kShaderTypeNum = 5;

bool ReadWholeFile(const tWString& asPath, tString& asText) {
  FILE* pFile = cSystem::FileOpen(asPath, u"rb");
  if (pFile == nullptr) return false;
  std::vector<unsigned char> vData;
  bool bRead = cSystem::ReadOpenFile(pFile, vData);
  // Closed before the result is looked at, so a failed read leaks no handle; asText then keeps its
  // old content.
  std::fclose(pFile);
  if (!bRead) return false;
  asText.assign(vData.begin(), vData.end());
  return true;
}

}  // namespace

bool cGpuShaderCacheFile::ParseDate(const tString& asText, cDate& aDate) {
  int lDay = 0, lMonth = 0, lYear = 0, lHours = 0, lMinutes = 0, lSeconds = 0;
  char cEnd = 0;
  // The %c after the seconds catches trailing text: 1/2/2014 10:20:30 converts 6 fields and
  // passes, the same with an x behind it converts 7 and fails, as does a date with fewer.
  if (std::sscanf(asText.c_str(), "%d/%d/%d %d:%d:%d%c", &lDay, &lMonth, &lYear, &lHours, &lMinutes, &lSeconds,
                  &cEnd) != 6)
    return false;
  if (lDay < 1 || lDay > 31 || lMonth < 1 || lMonth > 12 || lYear < 0 || lYear > 65535 || lHours < 0 ||
      lHours > 23 || lMinutes < 0 || lMinutes > 59 || lSeconds < 0 || lSeconds > 60)
    return false;
  // aDate is written only once all fields have passed. The month is stored from 0, so 31/12/2014
  // gives month 11.
  aDate = cDate();
  aDate.month_day = static_cast<uint8_t>(lDay);
  aDate.month = static_cast<uint8_t>(lMonth - 1);
  aDate.year = static_cast<uint16_t>(lYear);
  aDate.hours = static_cast<uint8_t>(lHours);
  aDate.minutes = static_cast<uint8_t>(lMinutes);
  aDate.seconds = static_cast<uint8_t>(lSeconds);
  return true;
}

void cGpuShaderCacheFile::Read(cXmlElement* apRoot, const tString& asSource, cGpuShaderCacheData& aData) {
  if (apRoot == nullptr) return;
  if (cXmlElement* pCache = apRoot->GetFirstElement("Cache")) {
    for (iXmlNode* pNode : pCache->GetChildren()) {
      cXmlElement* pShader = pNode->ToElement();
      if (pShader == nullptr) continue;
      cGpuShaderCacheRecord record;
      record.msKey = pShader->GetAttributeString("Name", "");
      record.mlType = pShader->GetAttributeInt("ShaderType", 0);
      const int lStart = pShader->GetAttributeInt("SourceStart", 0);
      const int lEnd = pShader->GetAttributeInt("SourceEnd", 0);
      // The end is exclusive: 10 to 25 takes 15 bytes. Absent attributes give 0 to 0, which is
      // refused as empty. Because 0 <= lStart < lEnd is tested first, the cast to size_t cannot
      // wrap.
      const bool bRange = lStart >= 0 && lStart < lEnd && static_cast<size_t>(lEnd) <= asSource.size();
      const bool bDate = ParseDate(pShader->GetAttributeString("Date", ""), record.mDate);
      const bool bType = record.mlType >= 0 && record.mlType < kShaderTypeNum;
      if (bRange && bDate && bType && !record.msKey.empty()) {
        record.msText = asSource.substr(static_cast<size_t>(lStart), static_cast<size_t>(lEnd - lStart));
      } else {
        Warning("Shader cache entry '%s' is broken and is ignored\n", record.msKey.c_str());
        record.mDate = cDate();
      }
      // Broken elements keep their place: links count positions among all "Shader" elements.
      aData.mvRecords.push_back(std::move(record));
    }
  }
  if (cXmlElement* pLinks = apRoot->GetFirstElement("Links")) {
    for (iXmlNode* pNode : pLinks->GetChildren()) {
      cXmlElement* pLink = pNode->ToElement();
      if (pLink == nullptr) continue;
      const int lRecord = pLink->GetAttributeInt("Shader", -1);
      const tString sKey = pLink->GetAttributeString("Name", "");
      // An absent Shader attribute reads as -1 and is dropped here, so users of a link can index
      // mvRecords without a test of their own.
      if (lRecord < 0 || static_cast<size_t>(lRecord) >= aData.mvRecords.size() || sKey.empty()) continue;
      aData.mvLinks.push_back({sKey, static_cast<size_t>(lRecord)});
    }
  }
}

bool cGpuShaderCacheFile::Load(const tWString& asFolder, cGpuShaderCacheData& aData) {
  const tWString sBase = cString::RemoveSlashAtEndW(cSystem::GetFullFilePath(asFolder));
  const tWString sIndexPath = sBase + u"/shadercache.xml";
  if (!cSystem::FileExists(sIndexPath)) return false;

  cXmlDocumentTiny document;
  if (!document.CreateFromFile(sIndexPath)) return false;
  tString sSource;
  if (!ReadWholeFile(sBase + u"/shadersource.vkss", sSource)) return false;
  Read(&document, sSource, aData);
  return true;
}

}  // namespace vyke
