/*
 * Works out the selection that would follow a pick, without changing the selection itself. Apply
 * has to run before GetResult, which returns the list it built.
 */
#include "editor/editmodes/EdSelectModes.h"

#include "editor/world/EdSelection.h"

namespace vyke {

bool cEdSelectMode_SelectMain::Apply(const tEdScnObjList& alstPicked) {
  mlstResult = alstPicked;
  // With equal counts, one picked object outside the selection proves a change; order does not
  // matter.
  if (static_cast<size_t>(mpSelection->GetComponentNum()) != alstPicked.size()) return true;
  for (iEdScnObject* pObject : alstPicked) {
    if (!mpSelection->HasObject(pObject)) return true;
  }
  return false;
}

bool cEdSelectMode_Toggle::Apply(const tEdScnObjList& alstPicked) {
  mlstResult = mpSelection->GetComponents();
  if (alstPicked.empty()) return false;
  for (iEdScnObject* pObject : alstPicked) {
    // Tests the selection, not the growing result: {A, B} toggled with {B, C} gives {A, C}.
    if (mpSelection->HasObject(pObject)) {
      mlstResult.remove(pObject);
    } else {
      mlstResult.push_back(pObject);
    }
  }
  return true;
}

bool cEdSelectMode_Deselect::Apply(const tEdScnObjList& alstPicked) {
  mlstResult = mpSelection->GetComponents();
  if (alstPicked.empty()) return false;
  bool bChanged = false;
  for (iEdScnObject* pObject : alstPicked) {
    if (!mpSelection->HasObject(pObject)) continue;
    mlstResult.remove(pObject);
    bChanged = true;
  }
  return bChanged;
}

}  // namespace vyke
