#pragma once

// cVykeMapFileFormatSplitTrackType: the track of one top-level object type. It holds the live
// objects of the type and of its descendants, grouped in one "Section" per registered user so
// that users editing the same track never clash, each section in ascending unsigned ID. The
// static-object, entity and decal tracks carry their section's part of the file index, and the
// light track the irradiance sets. Conflicts and new revisions are merged object by object on
// "ModStamp".

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "editor/map/EdKeptElements.h"
#include "editor/map/VykeMapFileFormatSplit.h"

namespace vyke {

class cEdFileIndex;
class cEdObjectContainer;
class cEdObjectIdPool;
class iEdObject;
class iEdObjectType;

class cVykeMapFileFormatSplitTrackType : public iVykeMapFileFormatSplitTrack {
 public:
  cVykeMapFileFormatSplitTrackType(cVykeMapFileFormatSplit* apFormat, const tWString& asTypeName);

  bool NeedsSave() override;
  bool Read(cXmlElement* apRoot) override;
  bool Write(cXmlElement* apRoot) override;
  bool Merge(cXmlElement* apIncoming, cXmlElement* apBase, cVykeMapMergeResults& aResults) override;
  void MergeRevisions(cXmlElement* apBase, cXmlElement* apNew, cVykeMapMergeResults& aResults) override;
  // The values of the document's objects (older layout) onto the live objects of their IDs,
  // which keep their place, orientation, size and name.
  bool ApplyToObjects(cXmlElement* apRoot) override;

  void Reset() override {
    mKept.Clear();
    mbKeptChanged = false;
  }
  void OnSaved() override { mbKeptChanged = false; }
  void OnMergeApplied() override;

  iEdObjectType* GetType() const { return mpType; }
  // The elements of the last read that made no object, by section; written back in ID order.
  const cEdKeptElements& GetKeptElements() const { return mKept; }
  // The elements of the track's kind the old format kept at its last load.
  std::vector<const cEdKeptElements::sKept*> OldFormatKeptElements() const;
  // "StaticObjects", "Entities" or "Decals" for the three types with one; null otherwise.
  cEdFileIndex* GetFileIndex() const { return mpFileIndex; }

 private:
  bool MergeSections(cXmlElement* apBase, cXmlElement* apIncoming, cVykeMapMergeResults& aResults);
  // An incoming element no type reads, merged with the element kept of its ID (or the object of
  // it) on "ModStamp" and kept as the load keeps it.
  void MergeKeptElement(cXmlElement* apElement, const tString& asSection,
                        const std::function<bool(uint32_t, uint64_t&)>& aBaseStamp,
                        std::set<iEdObject*>& asetCandidates, std::set<uint32_t>& asetKeptCandidates,
                        cVykeMapMergeResults& aResults);
  void Replace(cXmlElement* apIncoming);
  void ReadSection(cXmlElement* apSection, const tString& asName, bool abRedirect);
  // The element as an object, or kept as read when no type of the track knows it or its object
  // cannot be made.
  // Room in the type's entry of the container for that many objects about to be read.
  void ReserveObjects(cEdObjectContainer* apContainer, size_t alCount) const;
  void ReadElement(cXmlElement* apElement, const tString& asSection, cEdObjectIdPool* apPool, bool abRedirect,
                   bool abNoLocation);
  void ReadOlderLayout(cXmlElement* apRoot);
  // The element's type among the track's type and its descendants, or null.
  iEdObjectType* FindElementType(const cXmlElement* apElement) const;
  tString FirstSectionName() const;

  iEdObjectType* mpType = nullptr;
  cEdFileIndex* mpFileIndex = nullptr;
  bool mbIrradianceSets = false;
  cEdKeptElements mKept;
  // A merge changed what is kept since the last read or save: the file must be written.
  bool mbKeptChanged = false;
};

}  // namespace vyke
