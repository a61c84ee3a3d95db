#pragma once

// cEdStaticObjectCombo: a numbered, coloured set of the map's static objects and primitives that
// the batcher treats as one batch. The map files keep each combo as a "Combo" element with its ID,
// colour and the object IDs of its members. Members keep a back reference to their one combo; the
// combo does not own them. Main thread only.

#include <cstdint>
#include <vector>

#include "editor/world/EdScnObject.h"
#include "engine/system/Color.h"

namespace vyke {

class cEdViewportDrawData;
class cVykeMap;
class cXmlElement;
class iEdAction;

class cEdStaticObjectCombo : public iEdScnObjectSet {
 public:
  // The largest ID a read combo may have, so the IDs counted on from it stay ints.
  static constexpr int kMaxID = 0x7FFFFFFF - 2;

  // A new combo gets a random opaque colour.
  cEdStaticObjectCombo(cVykeMap* apMap, int alID);
  // Every member's reference is cleared first.
  ~cEdStaticObjectCombo() override;
  cEdStaticObjectCombo(const cEdStaticObjectCombo&) = delete;
  cEdStaticObjectCombo& operator=(const cEdStaticObjectCombo&) = delete;

  bool HasObject(iEdScnObject* apObject) const;
  // False for null or a member; otherwise the object moves here from its previous combo.
  bool AddObject(iEdScnObject* apObject);
  // False unless the object is a member.
  bool RemoveObject(iEdScnObject* apObject);
  void ReleaseObject(iEdScnObject* apObject) override { RemoveObject(apObject); }
  void ClearObjects();

  // Null when the object is a member (adding) or is not one (removing); for a null object the
  // add action is made and refuses itself when handed over.
  iEdAction* CreateActionAddObject(iEdScnObject* apObject);
  iEdAction* CreateActionRemoveObject(iEdScnObject* apObject);
  iEdAction* CreateActionSetColor(const cColor& aColor);

  // Fills the members' meshes in the combo's colour, half transparent, in the viewport of the
  // draw; nothing in stage 1. Members without a mesh entity are skipped.
  void Draw(const cEdViewportDrawData* apData) const;

  // Writes a "Combo" child of the parent.
  void Save(cXmlElement* apParent) const;
  // Reads ID, Color and ObjIds and adds the objects that exist. Refused (false, logged, no member
  // taken from anywhere) without an "ID", for a negative ID, or when another combo of the map has
  // the ID.
  bool Load(const cXmlElement* apElement);

  // The numbers of an ObjIds text: pieces between blanks, tabs, line breaks and commas, each an
  // unsigned 32-bit number in decimal, hexadecimal after "0x" or octal after a leading 0. Pieces
  // that are not such a number are skipped.
  static std::vector<uint32_t> ParseObjIds(const tString& asText);

  int GetID() const { return mlID; }
  void SetID(int alID) { mlID = alID; }
  const cColor& GetColor() const { return mColor; }
  void SetColor(const cColor& aColor);
  const std::vector<iEdScnObject*>& GetObjects() const { return mvObjects; }
  // The members the load kept as read rather than made (see mvKeptMemberIDs), by ID.
  const std::vector<uint32_t>& GetKeptMemberIDs() const { return mvKeptMemberIDs; }
  void SetKeptMemberIDs(const std::vector<uint32_t>& avIDs) { mvKeptMemberIDs = avIDs; }
  cVykeMap* GetMap() const { return mpMap; }

 private:
  bool IsKeptOutsidePools(uint32_t alID) const;

  cVykeMap* mpMap;
  int mlID;
  cColor mColor;
  std::vector<iEdScnObject*> mvObjects;
  // Members read whose objects the load kept as read instead of making them (a kind or a mesh
  // this machine lacks): written back after the live members, so the save keeps them in.
  std::vector<uint32_t> mvKeptMemberIDs;
};

}  // namespace vyke
