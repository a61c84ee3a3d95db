#pragma once

// cEdObjectGroup: a named, numbered collection of the map's scene objects that lives only in the
// open document (no map file keeps groups). Members keep a back reference to their one group;
// the group does not own them. Main thread only.

#include <vector>

#include "editor/world/EdScnObject.h"

namespace vyke {

class cEdSelection;
class cVykeMap;
class iEdAction;

class cEdObjectGroup : public iEdScnObjectSet {
 public:
  cEdObjectGroup(cVykeMap* apMap, int alID, const tString& asName);
  // Every member's reference is cleared first.
  ~cEdObjectGroup() override;
  cEdObjectGroup(const cEdObjectGroup&) = delete;
  cEdObjectGroup& operator=(const cEdObjectGroup&) = delete;

  // Takes the object out of its previous group and appends it at the end.
  void AddObject(iEdScnObject* apObject);
  void RemoveObject(iEdScnObject* apObject);
  void ReleaseObject(iEdScnObject* apObject) override { RemoveObject(apObject); }
  bool HasObject(iEdScnObject* apObject) const;

  // Actions for the caller to hand to iEditor::AddAction; made also when nothing would change.
  iEdAction* CreateActionSetName(const tString& asName);
  iEdAction* CreateActionSetVisible(bool abX);

  // Selection steps on the given selection (the Select mode's): the selected objects plus the
  // members its mode has not selected, in member order, or minus every member.
  iEdAction* CreateSelectObjectsAction(cEdSelection* apSelection) const;
  iEdAction* CreateDeselectObjectsAction(cEdSelection* apSelection) const;

  int GetID() const { return mlID; }
  const tString& GetName() const { return msName; }
  // A new name or visibility is a change of the map's groups: the map tells the editor at its
  // next update.
  void SetName(const tString& asName);
  bool IsVisible() const { return mbVisible; }
  void SetVisible(bool abX);
  const std::vector<iEdScnObject*>& GetObjects() const { return mvObjects; }
  cVykeMap* GetMap() const { return mpMap; }

 private:
  cVykeMap* mpMap;
  int mlID;
  tString msName;
  bool mbVisible = true;
  std::vector<iEdScnObject*> mvObjects;
};

}  // namespace vyke
