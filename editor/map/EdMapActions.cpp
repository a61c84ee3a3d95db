/*
 * Carries out the undoable edits of object groups, static object combos and the detail mesh range.
 * The constructors record IDs and the state to return to, so an action has to be made before the
 * map is changed. DoModify and UndoModify then look up groups, combos and objects by ID on each
 * run, because an undone removal makes a new group or combo under the old ID and pointers would
 * not survive that.
 */
#include "editor/map/EdMapActions.h"

#include "editor/map/EdObjectGroup.h"
#include "editor/map/EdStaticObjectCombo.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdScnObject.h"

namespace vyke {

namespace {

// The 64-bit parameter holds every uint32_t ID and negative values as well, which mean no object.
// The cast also turns an object that is not an iEdScnObject into null.
iEdScnObject* FindObject(cVykeMap* apMap, int64_t alID) {
  if (apMap == nullptr || alID < 0) return nullptr;
  cEdObjectContainer* pMain = apMap->GetMainObjectContainer();
  return pMain ? dynamic_cast<iEdScnObject*>(pMain->GetObjectByID(static_cast<uint32_t>(alID))) : nullptr;
}

cVykeMap* MapOf(cEdObjectGroup* apGroup) { return apGroup ? apGroup->GetMap() : nullptr; }
cVykeMap* MapOf(cEdStaticObjectCombo* apCombo) { return apCombo ? apCombo->GetMap() : nullptr; }

}  // namespace

iEdMapAction::iEdMapAction(const tWString& asLabel, cVykeMap* apMap)
    : iEdActionWorldModifier(asLabel, apMap ? apMap->GetMainObjectContainer() : nullptr), mpMap(apMap) {}

// ---- Groups ----

cEdActionMapAddGroup::cEdActionMapAddGroup(cVykeMap* apMap)
    : iEdMapAction(u"Add group", apMap), mlID(apMap->TakeNextGroupID()), msName("Group " + std::to_string(mlID)) {}

// The ID was taken when the action was made, not here, so a redo makes the group under the same ID
// and later actions that hold it find the group again. ID 4 gives the name "Group 4".
void cEdActionMapAddGroup::DoModify() {
  if (cEdObjectGroup* pGroup = mpMap->AddGroup(mlID)) pGroup->SetName(msName);
}

void cEdActionMapAddGroup::UndoModify() { mpMap->RemoveGroup(mlID); }

// Takes down all that UndoModify needs while the group still exists. Members are noted by ID, as
// their objects may be deleted and made again before the undo.
cEdActionMapDeleteGroup::cEdActionMapDeleteGroup(cVykeMap* apMap, int alID)
    : iEdMapAction(u"Delete group", apMap), mlID(alID) {
  cEdObjectGroup* pGroup = apMap->GetGroup(alID);
  if (pGroup == nullptr) return;
  mbFound = true;
  msName = pGroup->GetName();
  mbVisible = pGroup->IsVisible();
  for (iEdScnObject* pObject : pGroup->GetObjects()) mvObjectIDs.push_back(pObject->GetID());
}

void cEdActionMapDeleteGroup::DoModify() { mpMap->RemoveGroup(mlID); }

void cEdActionMapDeleteGroup::UndoModify() {
  // Without this check, undoing the deletion of an unknown ID would create a group that was not
  // there before.
  if (!mbFound) return;
  cEdObjectGroup* pGroup = mpMap->AddGroup(mlID);
  if (pGroup == nullptr) return;
  pGroup->SetName(msName);
  pGroup->SetVisible(mbVisible);
  for (uint32_t lID : mvObjectIDs) pGroup->AddObject(FindObject(mpMap, lID));
}

// apGroup must not be null, since its ID and name are read here. The old name is the one at this
// moment, not the one at the time of Do.
cEdActionGroupSetName::cEdActionGroupSetName(cEdObjectGroup* apGroup, const tString& asName)
    : iEdMapAction(u"Add group", MapOf(apGroup)), mlID(apGroup->GetID()), msOld(apGroup->GetName()), msNew(asName) {}

// Shared by Do and Undo. If the group is gone, nothing happens.
void cEdActionGroupSetName::Apply(const tString& asName) {
  if (cEdObjectGroup* pGroup = mpMap ? mpMap->GetGroup(mlID) : nullptr) pGroup->SetName(asName);
}
void cEdActionGroupSetName::DoModify() { Apply(msNew); }
void cEdActionGroupSetName::UndoModify() { Apply(msOld); }

cEdActionGroupSetVisible::cEdActionGroupSetVisible(cEdObjectGroup* apGroup, bool abX)
    : iEdMapAction(u"Add group", MapOf(apGroup)), mlID(apGroup->GetID()), mbNew(abX), mbOld(apGroup->IsVisible()) {}

// Like the name, visibility is set on whatever group has the ID now.
void cEdActionGroupSetVisible::Apply(bool abX) {
  if (cEdObjectGroup* pGroup = mpMap ? mpMap->GetGroup(mlID) : nullptr) pGroup->SetVisible(abX);
}
void cEdActionGroupSetVisible::DoModify() { Apply(mbNew); }
void cEdActionGroupSetVisible::UndoModify() { Apply(mbOld); }

// ---- Combos ----

cEdActionMapAddStaticObjectCombo::cEdActionMapAddStaticObjectCombo(cVykeMap* apMap)
    : iEdMapAction(u"Add static object combo", apMap), mlID(apMap->TakeNextComboID()) {}

void cEdActionMapAddStaticObjectCombo::DoModify() {
  cEdStaticObjectCombo* pCombo = mpMap->CreateCombo(mlID);
  // The map owns the combo only once AddCombo returns true; a refused one is still ours to delete.
  if (!mpMap->AddCombo(pCombo)) delete pCombo;
}

void cEdActionMapAddStaticObjectCombo::UndoModify() { mpMap->RemoveCombo(mlID); }

// mlID is set only when the combo is found; UndoModify reads -1 as nothing to restore. Members
// without an object are noted apart from the others, as they can be restored only by ID.
cEdActionMapRemoveStaticObjectCombo::cEdActionMapRemoveStaticObjectCombo(cVykeMap* apMap, int alID)
    : iEdMapAction(u"Remove combo", apMap) {
  cEdStaticObjectCombo* pCombo = apMap->GetCombo(alID);
  if (pCombo == nullptr) return;
  mlID = alID;
  mColor = pCombo->GetColor();
  for (iEdScnObject* pObject : pCombo->GetObjects()) mvObjectIDs.push_back(pObject->GetID());
  mvKeptIDs = pCombo->GetKeptMemberIDs();
}

void cEdActionMapRemoveStaticObjectCombo::DoModify() { mpMap->RemoveCombo(mlID); }

// The combo is filled completely before AddCombo hands it to the map.
void cEdActionMapRemoveStaticObjectCombo::UndoModify() {
  if (mlID == -1) return;
  cEdStaticObjectCombo* pCombo = mpMap->CreateCombo(mlID);
  if (pCombo == nullptr) return;
  pCombo->SetColor(mColor);
  for (uint32_t lID : mvObjectIDs) pCombo->AddObject(FindObject(mpMap, lID));
  // A kept member made an object since (a merge brought its kind) comes back as that object.
  std::vector<uint32_t> vKept;
  // With kept IDs 50 and 51, of which 51 has since become an object, 51 is added as a member and
  // only 50 stays in the kept list.
  for (uint32_t lID : mvKeptIDs) {
    if (iEdScnObject* pObject = FindObject(mpMap, lID)) {
      pCombo->AddObject(pObject);
    } else {
      vKept.push_back(lID);
    }
  }
  pCombo->SetKeptMemberIDs(vKept);
  if (!mpMap->AddCombo(pCombo)) delete pCombo;
}

cEdActionComboAddObject::cEdActionComboAddObject(cEdStaticObjectCombo* apCombo, iEdScnObject* apObject)
    : iEdMapAction(u"Add object to combo", MapOf(apCombo)), mlComboID(apCombo->GetID()) {
  // For an object already in the combo no object ID is recorded, so Undo does not take out a
  // member this action did not add.
  if (apObject == nullptr || apCombo->HasObject(apObject)) return;
  mlObjectID = apObject->GetID();
  // The search stops at the first combo found, as an object is taken to be in one combo at most.
  for (const auto& pCombo : mpMap->GetCombos()) {
    if (pCombo->HasObject(apObject)) {
      mlPreviousID = pCombo->GetID();
      break;
    }
  }
}

// Leaves the previous combo before joining the new one, so the object is not in two at once.
// Moving object 8 from combo 2 to combo 5 takes it out of 2 and adds it to 5; Undo takes it out of
// 5 and returns it to 2.
void cEdActionComboAddObject::DoModify() {
  iEdScnObject* pObject = FindObject(mpMap, mlObjectID);
  if (cEdStaticObjectCombo* pPrevious = mlPreviousID != -1 ? mpMap->GetCombo(mlPreviousID) : nullptr) {
    pPrevious->RemoveObject(pObject);
  }
  if (cEdStaticObjectCombo* pCombo = mpMap->GetCombo(mlComboID)) pCombo->AddObject(pObject);
}

void cEdActionComboAddObject::UndoModify() {
  iEdScnObject* pObject = FindObject(mpMap, mlObjectID);
  if (cEdStaticObjectCombo* pCombo = mpMap->GetCombo(mlComboID)) pCombo->RemoveObject(pObject);
  if (cEdStaticObjectCombo* pPrevious = mlPreviousID != -1 ? mpMap->GetCombo(mlPreviousID) : nullptr) {
    pPrevious->AddObject(pObject);
  }
}

cEdActionComboRemoveObject::cEdActionComboRemoveObject(cEdStaticObjectCombo* apCombo, iEdScnObject* apObject)
    : iEdMapAction(u"Add object to combo", MapOf(apCombo)), mlComboID(apCombo->GetID()) {
  // Only a member's ID is recorded, so Undo cannot add an object that was not in the combo.
  if (apCombo->HasObject(apObject)) mlObjectID = apObject->GetID();
}

void cEdActionComboRemoveObject::DoModify() {
  if (cEdStaticObjectCombo* pCombo = mpMap->GetCombo(mlComboID)) pCombo->RemoveObject(FindObject(mpMap, mlObjectID));
}

void cEdActionComboRemoveObject::UndoModify() {
  if (cEdStaticObjectCombo* pCombo = mpMap->GetCombo(mlComboID)) pCombo->AddObject(FindObject(mpMap, mlObjectID));
}

cEdActionComboSetColor::cEdActionComboSetColor(cEdStaticObjectCombo* apCombo, const cColor& aColor)
    : iEdMapAction(u"Set combo color", MapOf(apCombo)), mlComboID(apCombo->GetID()), mNew(aColor),
      mOld(apCombo->GetColor()) {}

// Finds the combo anew, so the colour also reaches one that was removed and restored in between.
void cEdActionComboSetColor::Apply(const cColor& aColor) {
  if (cEdStaticObjectCombo* pCombo = mpMap ? mpMap->GetCombo(mlComboID) : nullptr) pCombo->SetColor(aColor);
}
void cEdActionComboSetColor::DoModify() { Apply(mNew); }
void cEdActionComboSetColor::UndoModify() { Apply(mOld); }

// ---- Detail-mesh range ----

cEdActionSetDetailMeshMaxRange::cEdActionSetDetailMeshMaxRange(cVykeMap* apMap, float afRange)
    : iEdMapAction(u"Set detail mesh max range", apMap), mfNew(afRange), mfOld(apMap->GetDetailMeshMaxRange()) {}

// The range belongs to the map itself, so no lookup is needed; Undo returns to the value read when
// the action was made.
void cEdActionSetDetailMeshMaxRange::DoModify() { mpMap->SetDetailMeshMaxRange(mfNew); }
void cEdActionSetDetailMeshMaxRange::UndoModify() { mpMap->SetDetailMeshMaxRange(mfOld); }

}  // namespace vyke
