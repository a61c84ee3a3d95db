/*
 * Keeps an ordered list of scene objects in step with the back reference they hold to their group,
 * so adding and removing change both sides. A new name or visibility only marks the map's groups
 * as changed. The selection actions start from a copy of the current selection and build the
 * complete new list, which the caller then runs as one step.
 */
#include "editor/map/EdObjectGroup.h"

#include <algorithm>

#include "editor/map/EdMapActions.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdSelection.h"

namespace vyke {

cEdObjectGroup::cEdObjectGroup(cVykeMap* apMap, int alID, const tString& asName)
    : mpMap(apMap), mlID(alID), msName(asName) {}

cEdObjectGroup::~cEdObjectGroup() {
  // The loop walks mvObjects itself, so SetGroup must not call back into RemoveObject here: an
  // erase would invalidate the iterators.
  for (iEdScnObject* pObject : mvObjects) pObject->SetGroup(nullptr, false);
}

void cEdObjectGroup::AddObject(iEdScnObject* apObject) {
  if (apObject == nullptr) return;
  apObject->SetGroup(this, true);
  // Erasing before the append keeps one entry per object: adding A again to [A, B, C] gives [B, C,
  // A].
  std::erase(mvObjects, apObject);
  mvObjects.push_back(apObject);
}

void cEdObjectGroup::RemoveObject(iEdScnObject* apObject) {
  if (apObject == nullptr) return;
  // An object of another group keeps its reference to that group.
  if (apObject->GetGroup() == this) apObject->SetGroup(nullptr, false);
  std::erase(mvObjects, apObject);
}

iEdAction* cEdObjectGroup::CreateSelectObjectsAction(cEdSelection* apSelection) const {
  if (apSelection == nullptr) return nullptr;
  tEdScnObjList lstObjects = apSelection->GetComponents();
  for (iEdScnObject* pObject : mvObjects) {
    // Skipping what is already selected avoids duplicates: A and B selected with members [B, C]
    // gives A, B, C.
    if (!pObject->IsSelectedBy(apSelection->GetOwner())) lstObjects.push_back(pObject);
  }
  return apSelection->CreateSelectObjectsAction(lstObjects);
}

iEdAction* cEdObjectGroup::CreateDeselectObjectsAction(cEdSelection* apSelection) const {
  if (apSelection == nullptr) return nullptr;
  tEdScnObjList lstObjects = apSelection->GetComponents();
  lstObjects.remove_if([this](iEdScnObject* apObject) { return HasObject(apObject); });
  return apSelection->CreateSelectObjectsAction(lstObjects);
}

void cEdObjectGroup::SetName(const tString& asName) {
  if (asName == msName) return;
  msName = asName;
  if (mpMap) mpMap->SetGroupsChanged();
}

void cEdObjectGroup::SetVisible(bool abX) {
  if (abX == mbVisible) return;
  mbVisible = abX;
  if (mpMap) mpMap->SetGroupsChanged();
}

bool cEdObjectGroup::HasObject(iEdScnObject* apObject) const {
  return apObject && std::find(mvObjects.begin(), mvObjects.end(), apObject) != mvObjects.end();
}

iEdAction* cEdObjectGroup::CreateActionSetName(const tString& asName) { return new cEdActionGroupSetName(this, asName); }

iEdAction* cEdObjectGroup::CreateActionSetVisible(bool abX) { return new cEdActionGroupSetVisible(this, abX); }

}  // namespace vyke
