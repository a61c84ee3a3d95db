/*
 * Carries a track through load and save as a plain element tree, looking into it only for object
 * IDs. Read copies the root into mpContent and blocks the IDs found there, Write replays that tree
 * into a root the caller has already given its header, and Merge swaps the tree for the incoming
 * one. IsKeptTrackName is the separate test that picks such files by name.
 */
#include "editor/map/VykeMapFileFormatSplitTrackKept.h"

#include "editor/map/EdKeptElements.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdObjectContainer.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

// The object elements of a track: those of every section's "Objects", or of a root "Objects".
// The IDs outside every pool are held in the map's kept IDs by the track.
void ReserveObjectIDs(cEdObjectContainer* apContainer, cEdKeptIDs& aKeptIDs, const void* apTrack,
                      cXmlElement* apRoot, const tWString& asTrack) {
  if (apContainer == nullptr) return;
  auto ReserveAll = [&](cXmlElement* apObjects) {
    if (apObjects == nullptr) return;
    for (iXmlNode* pNode : apObjects->GetChildren()) {
      cXmlElement* pElem = pNode->ToElement();
      if (pElem == nullptr) continue;
      // An element without an ID reads as 0xFFFFFFFF and is skipped, as is one that stores this
      // value.
      const uint32_t lID = pElem->GetAttributeUInt("ID", 0xFFFFFFFFu);
      if (lID == 0xFFFFFFFFu) continue;
      // The ID goes to the pool that covers it, or else into the map-wide kept IDs under this
      // track. A refusal only gives a warning: the content is still kept and the load goes on.
      const bool bReserved = apContainer->PoolForID(lID) ? apContainer->ReserveID(lID) : aKeptIDs.Hold(lID, apTrack);
      if (!bReserved) {
        Warning("Kept track %s holds ID %u of another object\n", cSystem::WideToUtf8(asTrack).c_str(), lID);
      }
    }
  };
  // Both layouts are tried, and the lambda accepts null, so a root without its own "Objects" needs
  // no check here.
  ReserveAll(apRoot->GetFirstElement("Objects"));
  for (iXmlNode* pNode : apRoot->GetChildren()) {
    cXmlElement* pElem = pNode->ToElement();
    if (pElem && pElem->GetValue() == "Section") ReserveAll(pElem->GetFirstElement("Objects"));
  }
}

}  // namespace

cVykeMapFileFormatSplitTrackKept::cVykeMapFileFormatSplitTrackKept(cVykeMapFileFormatSplit* apFormat,
                                                                   const tWString& asSuffix)
    : iVykeMapFileFormatSplitTrack(apFormat, asSuffix, asSuffix, "") {}

cVykeMapFileFormatSplitTrackKept::~cVykeMapFileFormatSplitTrackKept() = default;

bool cVykeMapFileFormatSplitTrackKept::Read(cXmlElement* apRoot) {
  // The copy has no parent and belongs to this track, so it outlives the document being read. A
  // second read replaces it.
  mpContent = std::make_unique<cXmlElement>(apRoot->GetValue(), nullptr);
  cEdKeptElements::CopyElement(apRoot, mpContent.get());
  Warning("Track %s is of objects this editor knows no type of: kept as read\n",
          cSystem::WideToUtf8(GetName()).c_str());
  ReserveObjectIDs(GetFormat()->GetMap()->GetMainObjectContainer(), GetFormat()->GetKeptIDs(), this, apRoot,
                   GetName());
  return true;
}

bool cVykeMapFileFormatSplitTrackKept::Write(cXmlElement* apRoot) {
  // Before a read there is nothing to replay, which counts as success and leaves the root as the
  // caller made it.
  if (mpContent == nullptr) return true;
  // The header is the map's; everything else as read.
  for (const tXmlAttribute& attribute : mpContent->GetAttributes()) {
    // Copying these two would overwrite the values already on the new root with those from the
    // time of the read.
    if (attribute.msName != "ID" && attribute.msName != "Version") {
      apRoot->SetAttributeString(attribute.msName, attribute.msValue);
    }
  }
  // Elements and text are replayed in one pass, so mixed content keeps its order.
  for (iXmlNode* pNode : mpContent->GetChildren()) {
    if (cXmlElement* pElem = pNode->ToElement()) {
      cEdKeptElements::CopyElement(pElem, apRoot->CreateChildElement(pElem->GetValue()));
    } else if (pNode->GetType() == eXmlNodeType_Text) {
      apRoot->CreateChildText(pNode->GetValue());
    }
  }
  return true;
}

bool cVykeMapFileFormatSplitTrackKept::Merge(cXmlElement* apIncoming, cXmlElement* apBase,
                                             cVykeMapMergeResults& aResults) {
  (void)apBase, (void)aResults;
  // Fails before touching mpContent, so the content held so far survives a missing revision.
  if (apIncoming == nullptr) return false;
  mpContent = std::make_unique<cXmlElement>(apIncoming->GetValue(), nullptr);
  cEdKeptElements::CopyElement(apIncoming, mpContent.get());
  return true;
}

// For the main file "a.vkm", "a.vkm_Foo1" gives the suffix "Foo1", while "a.vkm_" has none and
// "a.vkm_Foo.bak" fails at the dot. Names of kinds that do have a track pass as well, so the
// caller must rule those out. asSuffix is written only on success.
bool cVykeMapFileFormatSplitTrackKept::IsKeptTrackName(const tWString& asMainFileName, const tWString& asFileName,
                                                       tWString& asSuffix) {
  const tWString sPrefix = asMainFileName + u"_";
  if (asFileName.size() <= sPrefix.size() || asFileName.compare(0, sPrefix.size(), sPrefix) != 0) return false;
  const tWString sSuffix = asFileName.substr(sPrefix.size());
  for (char16_t c : sSuffix) {
    const bool bLetterOrDigit = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    if (!bLetterOrDigit) return false;
  }
  asSuffix = sSuffix;
  return true;
}

}  // namespace vyke
