/*
 * Keeps the default switches of static objects in a map by mesh path and mirrors it in an XML
 * list. Load merges the file in when its date is later than the remembered one, GetEntry adds
 * missing paths, and Save writes the whole map if something changed. The remembered date and the
 * dirty flag tie these together.
 */
#include "editor/world/EdStaticObjectDefaults.h"

#include <tuple>

#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {
namespace {

constexpr int kCrcPoly = 100;
constexpr int kRetries = 4;

// Compares from year down to second, so 23:59:59 on 31 December comes before 00:00:00 on 1 January
// of the next year. Equal dates give false, which keeps an unchanged file from being read again.
bool Earlier(const cDate& a, const cDate& b) {
  return std::tie(a.year, a.month, a.month_day, a.hours, a.minutes, a.seconds) <
         std::tie(b.year, b.month, b.month_day, b.hours, b.minutes, b.seconds);
}

const char* BoolText(bool abX) { return abX ? "true" : "false"; }

}  // namespace

cEdStaticObjectDefaults::tEntry& cEdStaticObjectDefaults::GetEntry(const tWString& asPath) {
  auto it = mmapEntries.find(asPath);
  if (it != mmapEntries.end()) return it->second;
  // Asking for an unknown path is a change to be saved, except while Load is filling the map.
  if (!mbLoading) mbDirty = true;
  return mmapEntries[asPath];
}

void cEdStaticObjectDefaults::Load() {
  mbLoading = true;
  const bool bWasDirty = mbDirty;
  cXmlDocumentTiny doc;
  if (cSystem::FileExists(msFile) && doc.ParseFile(msFile)) {
    const cDate fileDate = cSystem::FileModifiedDate(msFile);
    cXmlElement* pList = doc.GetFirstElement("List");
    if (Earlier(mDate, fileDate)) {
      // Entries in the file overwrite those in memory, missing attributes count as on, and paths
      // the file lacks are kept.
      if (pList) {
        for (iXmlNode* pNode : pList->GetChildren()) {
          cXmlElement* pEntry = pNode->ToElement();
          if (pEntry == nullptr) continue;
          tEntry& entry = GetEntry(cString::To16Char(pEntry->GetAttributeString("File", "")));
          entry.mbCastShadows = pEntry->GetAttributeBool("CastShadows", true);
          entry.mbCollides = pEntry->GetAttributeBool("Collides", true);
          entry.mbIsOccluder = pEntry->GetAttributeBool("IsOccluder", true);
          entry.mbCulledByDistance = pEntry->GetAttributeBool("CulledByDistance", true);
          entry.mbCulledByFog = pEntry->GetAttributeBool("CulledByFog", true);
        }
      }
      mDate = fileDate;
    }
  }
  // Reading is no edit, but unsaved changes from before stay marked.
  mbDirty = bWasDirty;
  mbLoading = false;
}

bool cEdStaticObjectDefaults::Save() {
  if (!mbDirty) return true;
  cXmlDocumentTiny doc("Defaults");
  cXmlElement* pList = doc.CreateChildElement("List");
  for (const auto& [sPath, entry] : mmapEntries) {
    cXmlElement* pEntry = pList->CreateChildElement("Entry");
    pEntry->SetAttributeString("File", cString::To8Char(sPath));
    pEntry->SetAttributeString("CastShadows", BoolText(entry.mbCastShadows));
    pEntry->SetAttributeString("Collides", BoolText(entry.mbCollides));
    pEntry->SetAttributeString("IsOccluder", BoolText(entry.mbIsOccluder));
    // Every switch the list holds is kept, not only the three the pane fetches.
    pEntry->SetAttributeString("CulledByDistance", BoolText(entry.mbCulledByDistance));
    pEntry->SetAttributeString("CulledByFog", BoolText(entry.mbCulledByFog));
  }
  if (!doc.SafeSaveToFile(msFile, kCrcPoly, kRetries)) {
    Error("Could not save static object defaults to %s\n", cSystem::WideToUtf8(msFile).c_str());
    return false;
  }
  // Taking the date of our own write stops the next Load from reading it back.
  mDate = cSystem::FileModifiedDate(msFile);
  mbDirty = false;
  return true;
}

}  // namespace vyke
