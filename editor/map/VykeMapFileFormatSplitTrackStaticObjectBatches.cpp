/*
 * Writes the map's combos as children of one "StaticObjectBatches" element and builds them again
 * from it. Both merge paths empty the map first and then go through Read, so no local combo
 * outlives a merge and the base revision plays no part. The map owns the combos; this code holds
 * one only between its creation and its acceptance by the map.
 */
#include "editor/map/VykeMapFileFormatSplitTrackStaticObjectBatches.h"

#include <memory>
#include <vector>

#include "editor/map/EdStaticObjectCombo.h"
#include "editor/map/VykeMap.h"
#include "engine/system/XmlElement.h"

namespace vyke {

cVykeMapFileFormatSplitTrackStaticObjectBatches::cVykeMapFileFormatSplitTrackStaticObjectBatches(
    cVykeMapFileFormatSplit* apFormat)
    : iVykeMapFileFormatSplitTrack(apFormat, u"StaticObjectBatches", u"StaticObjectBatches", "") {}

bool cVykeMapFileFormatSplitTrackStaticObjectBatches::Write(cXmlElement* apRoot) {
  cXmlElement* pBatches = apRoot->CreateChildElement("StaticObjectBatches");
  for (const auto& pCombo : GetFormat()->GetMap()->GetCombos()) pCombo->Save(pBatches);
  return true;
}

bool cVykeMapFileFormatSplitTrackStaticObjectBatches::Read(cXmlElement* apRoot) {
  cXmlElement* pBatches = apRoot->GetFirstElement("StaticObjectBatches");
  // A track without the element counts as read: the map gets no combos, which after
  // RemoveAllCombos means it has none.
  if (pBatches == nullptr) return true;
  cVykeMap* pMap = GetFormat()->GetMap();
  for (iXmlNode* pNode : pBatches->GetChildren()) {
    cXmlElement* pElem = pNode->ToElement();
    if (pElem == nullptr) continue;
    std::unique_ptr<cEdStaticObjectCombo> pCombo(pMap->CreateCombo(-1));
    if (pCombo == nullptr) continue;
    // A combo the map refuses (no ID, or one already taken) has taken no members; the next
    // elements are still read.
    if (!pCombo->Load(pElem)) continue;
    // Ownership passes only on acceptance. A refused combo is still held by pCombo and is freed at
    // the end of the iteration.
    if (pMap->AddCombo(pCombo.get())) pCombo.release();
  }
  return true;
}

void cVykeMapFileFormatSplitTrackStaticObjectBatches::RemoveAllCombos() {
  cVykeMap* pMap = GetFormat()->GetMap();
  // The IDs are collected first because RemoveCombo changes the very list GetCombos returns, which
  // must not happen while it is looped over.
  std::vector<int> vIDs;
  for (const auto& pCombo : pMap->GetCombos()) vIDs.push_back(pCombo->GetID());
  for (int lID : vIDs) pMap->RemoveCombo(lID);
}

bool cVykeMapFileFormatSplitTrackStaticObjectBatches::Merge(cXmlElement* apIncoming, cXmlElement* apBase,
                                                             cVykeMapMergeResults& aResults) {
  (void)apBase, (void)aResults;
  RemoveAllCombos();
  return Read(apIncoming);
}

void cVykeMapFileFormatSplitTrackStaticObjectBatches::MergeRevisions(cXmlElement* apBase, cXmlElement* apNew,
                                                                      cVykeMapMergeResults& aResults) {
  (void)apBase, (void)aResults;
  RemoveAllCombos();
  Read(apNew);
}

}  // namespace vyke
