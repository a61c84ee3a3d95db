#pragma once

// The undoable changes of the map's groups, static-object combos and detail-mesh range. Each
// keeps IDs only and finds its group, combo and objects again every time it runs; a lookup that
// finds nothing makes that step do nothing. They modify the map's main object container.

#include <cstdint>
#include <vector>

#include "editor/world/EdActionWorldModifier.h"
#include "engine/system/Color.h"

namespace vyke {

class cEdObjectGroup;
class cEdStaticObjectCombo;
class cVykeMap;
class iEdScnObject;

class iEdMapAction : public iEdActionWorldModifier {
 public:
  iEdMapAction(const tWString& asLabel, cVykeMap* apMap);

 protected:
  cVykeMap* mpMap;
};

class cEdActionMapAddGroup : public iEdMapAction {
 public:
  // Takes the next group ID now, so an undone add still uses its number up.
  explicit cEdActionMapAddGroup(cVykeMap* apMap);
  bool Create() override { return true; }
  void DoModify() override;
  void UndoModify() override;
  int GetGroupID() const { return mlID; }

 private:
  int mlID;
  tString msName;
};

class cEdActionMapDeleteGroup : public iEdMapAction {
 public:
  cEdActionMapDeleteGroup(cVykeMap* apMap, int alID);
  bool Create() override { return true; }
  void DoModify() override;
  void UndoModify() override;

 private:
  int mlID;
  bool mbFound = false;
  tString msName;
  bool mbVisible = true;
  std::vector<uint32_t> mvObjectIDs;
};

class cEdActionGroupSetName : public iEdMapAction {
 public:
  cEdActionGroupSetName(cEdObjectGroup* apGroup, const tString& asName);
  bool Create() override { return true; }
  void DoModify() override;
  void UndoModify() override;

 private:
  void Apply(const tString& asName);
  int mlID;
  tString msOld;
  tString msNew;
};

class cEdActionGroupSetVisible : public iEdMapAction {
 public:
  cEdActionGroupSetVisible(cEdObjectGroup* apGroup, bool abX);
  bool Create() override { return true; }
  void DoModify() override;
  void UndoModify() override;

 private:
  void Apply(bool abX);
  int mlID;
  bool mbNew;
  bool mbOld;
};

class cEdActionMapAddStaticObjectCombo : public iEdMapAction {
 public:
  explicit cEdActionMapAddStaticObjectCombo(cVykeMap* apMap);
  bool Create() override { return true; }
  void DoModify() override;
  void UndoModify() override;
  int GetComboID() const { return mlID; }

 private:
  int mlID;
};

class cEdActionMapRemoveStaticObjectCombo : public iEdMapAction {
 public:
  cEdActionMapRemoveStaticObjectCombo(cVykeMap* apMap, int alID);
  bool Create() override { return true; }
  void DoModify() override;
  void UndoModify() override;

 private:
  int mlID = -1;
  cColor mColor;
  std::vector<uint32_t> mvObjectIDs;
  // The members the load kept as read, which are no objects to find again.
  std::vector<uint32_t> mvKeptIDs;
};

class cEdActionComboAddObject : public iEdMapAction {
 public:
  cEdActionComboAddObject(cEdStaticObjectCombo* apCombo, iEdScnObject* apObject);
  bool Create() override { return mlObjectID != -1; }
  void DoModify() override;
  void UndoModify() override;

 private:
  int64_t mlObjectID = -1;
  int mlPreviousID = -1;
  int mlComboID;
};

class cEdActionComboRemoveObject : public iEdMapAction {
 public:
  cEdActionComboRemoveObject(cEdStaticObjectCombo* apCombo, iEdScnObject* apObject);
  bool Create() override { return mlObjectID != -1; }
  void DoModify() override;
  void UndoModify() override;

 private:
  int mlComboID;
  int64_t mlObjectID = -1;
};

class cEdActionComboSetColor : public iEdMapAction {
 public:
  cEdActionComboSetColor(cEdStaticObjectCombo* apCombo, const cColor& aColor);
  bool Create() override { return true; }
  void DoModify() override;
  void UndoModify() override;

 private:
  void Apply(const cColor& aColor);
  int mlComboID;
  cColor mNew;
  cColor mOld;
};

class cEdActionSetDetailMeshMaxRange : public iEdMapAction {
 public:
  cEdActionSetDetailMeshMaxRange(cVykeMap* apMap, float afRange);
  bool Create() override { return true; }
  void DoModify() override;
  void UndoModify() override;

 private:
  float mfNew;
  float mfOld;
};

}  // namespace vyke
