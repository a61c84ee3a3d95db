#pragma once

// cEdKeptElements: the object elements a map load could make no object of (a kind this editor
// has no type for, or an element its type could not read), kept as read so that the save of the
// same format writes them back unchanged, each in the section it was read from. Their IDs stay
// reserved in the main container, so no object of the map takes them. Owned by a file format or
// a track; emptied at every load, and brought up to date by the track's merges.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/system/SystemTypes.h"

namespace vyke {

class cEdObjectContainer;
class cEdObjectTextWriter;
class cXmlElement;
class iEdObject;
class iEdObjectType;

// The IDs outside every ID pool that kept elements hold, each with what holds it. No pool
// reserves such an ID, so the stores and kept track files of one map share one of these to never
// hold one ID twice.
class cEdKeptIDs {
 public:
  bool IsHeld(uint32_t alID) const { return mmapHolders.count(alID) > 0; }
  // False, changing nothing, when another holder has the ID.
  bool Hold(uint32_t alID, const void* apHolder);
  // Only the holder lets go.
  void Release(uint32_t alID, const void* apHolder);
  void Clear() { mmapHolders.clear(); }

 private:
  std::map<uint32_t, const void*> mmapHolders;
};

class cEdKeptElements {
 public:
  struct sKept {
    tString msSection;
    // The element's place among the element children of its section when read.
    size_t mlPlace = 0;
    std::unique_ptr<cXmlElement> mpElement;
    // The file index entry the element names by number, when it names one: the index, the
    // group the number was read in and the path the number named then.
    tString msIndexName;
    tString msIndexGroup;
    tString msIndexPath;
  };

  cEdKeptElements();
  ~cEdKeptElements();
  cEdKeptElements(const cEdKeptElements&) = delete;
  cEdKeptElements& operator=(const cEdKeptElements&) = delete;

  // Forgets every element, the IDs it reserved and which names were logged.
  void Clear();
  // The IDs outside every pool are checked against these, shared with the other stores of the
  // map; null gives the store its own.
  void ShareIDs(cEdKeptIDs* apIDs) { mpIDs = apIDs ? apIDs : &mOwnIDs; }
  // Keeps a copy of the element. Its ID is reserved in the container; an ID an object or another
  // kept element holds already is replaced by a new one of the container's current pool, so
  // that no two elements of the map carry one ID. Logs "kept as read" once per element name.
  void Keep(cEdObjectContainer* apContainer, const tString& asSection, size_t alPlace,
            const cXmlElement* apElement);
  // The file index group the numbers of the kept elements are read in; without one, the
  // section's name (the split format's sections are the index groups).
  void SetIndexGroup(const tString& asGroup) { msIndexGroup = asGroup; mbIndexGroupSet = true; }
  // A copy of the kept element to write, its file number the one its file is listed under now:
  // the index renumbers its files at every save, while the element still names the same file.
  // Written into another group (a format's save of what the other format kept), the number is
  // the one of that group; ListFile puts the file in its list before the group is written.
  std::unique_ptr<cXmlElement> WrittenCopy(const cEdObjectContainer* apContainer, const sKept& aKept,
                                           const tString* apGroup = nullptr) const;
  static void ListFile(const cEdObjectContainer* apContainer, const sKept& aKept, const tString& asGroup);
  // The file index attribute of an object element of that name ("FileIndex" of static objects
  // and entities, "MaterialIndex" of decals) and the index it counts in; false for others.
  static bool IndexOfElement(const tString& asElement, tString& asAttribute, tString& asIndex);

  // The kept element that now carries the ID; null when none.
  const sKept* Find(uint32_t alID) const;
  // The kept element of the ID becomes a copy of the given one, in the given section. False when
  // no kept element has the ID.
  bool Replace(uint32_t alID, const tString& asSection, const cXmlElement* apElement);
  // Drops the kept element of the ID, or all. An ID the store reserved in a pool stays reserved
  // (pools only free them at a reset), and an element kept again under it takes it back.
  void Drop(uint32_t alID);
  void DropAll();

  // The links of an object read from an element to elements kept without objects: its "Child"
  // and component entries, which the object cannot hold without their objects. Noted once its
  // object is made, written back by AddKeptLinks while it is still that object.
  void NoteLinks(iEdObject* apObject, const cXmlElement* apElement);
  // The same for an element of the type that a merge takes: the object of its ID is made when
  // the merge's results are applied, so the links wait under the ID, together with those of the
  // object it replaces, until AdoptMergedLinks finds the object made.
  void NoteMergedLinks(iEdObjectType* apType, const cXmlElement* apElement, const iEdObject* apReplaced);
  // The waiting links go to the objects now made of their IDs; those of no object are dropped.
  void AdoptMergedLinks(const cEdObjectContainer* apContainer);
  // The object's noted links to elements still kept (by this store, or by their reserved IDs in
  // the container, whoever keeps them) and to no object, added to the element it was saved as.
  void AddKeptLinks(const cEdObjectContainer* apContainer, iEdObject* apObject, cXmlElement* apSaved) const;
  // Saves the object into the parent with its kept links. An object that does not save itself
  // (an aggregate without live components) but links kept elements, a compound all of whose
  // components are of kinds without a type, is written as it stands all the same: the file
  // read had it. False when the object or its data fails to write.
  bool SaveObject(const cEdObjectContainer* apContainer, iEdObject* apObject, cXmlElement* apParent) const;
  // The same, the element printed by the writer; it stays open to additions until the writer's
  // next object or flush.
  bool SaveObject(const cEdObjectContainer* apContainer, iEdObject* apObject, cEdObjectTextWriter& aWriter) const;

  bool IsEmpty() const { return mvKept.empty(); }
  size_t GetNum() const { return mvKept.size(); }
  // In the order kept.
  const std::vector<sKept>& GetAll() const { return mvKept; }
  // The kept elements of one section, in the order kept.
  std::vector<const sKept*> GetSection(const tString& asSection) const;

  // Copies the attributes (in their order), child elements and texts of one element into another.
  static void CopyElement(const cXmlElement* apFrom, cXmlElement* apTo);

 private:
  struct sLinks {
    uint32_t mlObjectID = 0;
    std::vector<uint32_t> mvChildren;
    tString msComponentElement;
    std::vector<uint32_t> mvComponents;
  };
  bool IsKeptID(const cEdObjectContainer* apContainer, uint32_t alID) const;
  // SaveObject through the given savers of the object and of its data.
  template <class tSaveObject, class tSaveData>
  bool SaveObjectWith(const cEdObjectContainer* apContainer, iEdObject* apObject, bool abHasParent,
                      tSaveObject&& aSaveObject, tSaveData&& aSaveData) const;
  // The "Child" and component entries of an object element of the type.
  static sLinks ReadLinks(iEdObjectType* apType, const cXmlElement* apElement);
  // The object's noted links, when they are still its own; null otherwise.
  const sLinks* LinksOf(const iEdObject* apObject) const;

  // Lets go of the ID of a kept element that goes.
  void Release(uint32_t alID);

  std::vector<sKept> mvKept;
  // By the object as made; the ID tells a later object at the same address from it.
  std::map<const iEdObject*, sLinks> mmapLinks;
  // Of merged elements, by the ID of the object still to be made.
  std::map<uint32_t, sLinks> mmapMergedLinks;
  std::set<tString> msetLoggedNames;
  tString msIndexGroup;
  bool mbIndexGroupSet = false;
  // The IDs the kept elements carry now.
  std::set<uint32_t> msetHeld;
  // The IDs of pools this store reserved, held now or before.
  std::set<uint32_t> msetReserved;
  cEdKeptIDs mOwnIDs;
  cEdKeptIDs* mpIDs = &mOwnIDs;
};

}  // namespace vyke
