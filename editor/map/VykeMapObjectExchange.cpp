/*
 * Turns a list of objects into one XML document and back. Export gathers every element in memory
 * and writes the file last. Import runs in two passes under one transaction: first it creates each
 * object's data in the main container, undoing everything if one element fails, then it finishes
 * the created objects and selects them. The transaction goes to the editor only at the end, so
 * creation and selection are undone together.
 */
#include "editor/map/VykeMapObjectExchange.h"

#include <memory>

#include "editor/framework/EdEditMode.h"
#include "editor/framework/EdEditModeHandler.h"
#include "editor/framework/Editor.h"
#include "editor/map/EdMapUsers.h"
#include "editor/map/VykeMap.h"
#include "editor/world/EdObject.h"
#include "editor/world/EdObjectActions.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdObjectType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdSelection.h"
#include "editor/world/EdTransaction.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {
constexpr int kCrcPoly = 1;
constexpr int kRetries = 4;
}  // namespace

// False when an object cannot write itself or the file cannot be written: the export command
// tells the user, where a true would have the user trust a file that is not there.
bool cVykeMapObjectExchange::ExportObjects(const std::vector<iEdObject*>& avObjects, const tWString& asPath) {
  cXmlDocumentTiny doc;
  doc.SetValue(kRootName);
  for (iEdObject* pObject : avObjects) {
    // A null entry fails the export just as an object that can't write itself does. The file is
    // written after this loop, so stopping here leaves whatever was at the path as it was.
    if (pObject == nullptr || !pObject->SaveToElement(&doc)) {
      Error("Could not export object '%s'\n", pObject ? cSystem::WideToUtf8(pObject->GetName()).c_str() : "");
      return false;
    }
  }
  if (!doc.SafeSaveToFile(asPath, kCrcPoly, kRetries)) {
    Error("Could not write exported objects to '%s'\n", cSystem::WideToUtf8(asPath).c_str());
    return false;
  }
  return true;
}

bool cVykeMapObjectExchange::ImportObjects(cVykeMap* apMap, const tWString& asPath,
                                           std::vector<iEdObject*>& avObjects) {
  cEdObjectContainer* pMain = apMap ? apMap->GetMainObjectContainer() : nullptr;
  if (pMain == nullptr) return false;
  cXmlDocumentTiny doc;
  if (!doc.ParseFile(asPath)) return false;
  if (doc.GetValue() != kRootName) {
    Error("'%s' is no exported-objects file\n", cSystem::WideToUtf8(asPath).c_str());
    return false;
  }
  // Empty when the map has no current user. It replaces the section each element carries from the
  // file, and is set before the type lookup and the load, so both see the importing user's
  // section.
  const tString sSection = apMap->GetCurrentUser() ? cSystem::WideToUtf8(apMap->GetCurrentUser()->GetID()) : "";
  cEdObjectIdPool* pPool = pMain->GetPoolForNewIDs();

  auto pTransaction = std::make_unique<cEdTransaction>(u"Import");
  std::vector<iEdObjectData*> vCreated;
  bool bStopped = false;
  std::vector<cXmlElement*> vElements;
  for (iXmlNode* pNode : doc.GetChildren())
    if (cXmlElement* pElem = pNode ? pNode->ToElement() : nullptr) vElements.push_back(pElem);
  for (cXmlElement* pElem : vElements) {
    pElem->SetAttributeString("Section", sSection);
    iEdObjectType* pType = apMap->GetTypeByXmlElement(pElem);
    if (pType == nullptr) {
      tStringVec vUID;
      // The second part of the UID is logged as the ID; with fewer than two parts the log says 0.
      cString::GetStringVec(pElem->GetAttributeString("UID", ""), vUID);
      Error("Couldn't find object type for xml object <%s>, name \"%s\", ID %d\n", pElem->GetValue().c_str(),
            pElem->GetAttributeString("Name", "").c_str(), vUID.size() > 1 ? cString::ToInt(vUID[1].c_str(), 0) : 0);
      bStopped = true;
      break;
    }
    iEdObjectData* pData = pType->CreateData();
    if (pData == nullptr || !pData->LoadFromElement(pElem)) {
      Error("Could not read imported object '%s'\n", pElem->GetAttributeString("Name", "").c_str());
      // No action holds the data yet, so it is freed here; delete does nothing when CreateData
      // gave null.
      delete pData;
      bStopped = true;
      break;
    }
    pData->SetEntry(pType->GetContainerEntry(pMain));
    // IDs come from the importing user's pool, whatever pool the file's IDs were of.
    size_t lBefore = pTransaction->GetPendingNum();
    pTransaction->AddAction(new cEdActionCreateObject(pData, false, true, pPool));
    // An unchanged pending count means the transaction did not take the create action, so there is
    // nothing to run for this element and the import stops.
    if (pTransaction->GetPendingNum() == lBefore) {
      bStopped = true;
      break;
    }
    // Each create runs at once, not at the end of the loop. When the third element fails, two
    // actions are done and the undo loop below takes back exactly those two.
    pTransaction->DoNextAction();
    vCreated.push_back(pData);
  }
  if (bStopped) {
    // Nothing of a stopped import stays in the map.
    while (pTransaction->GetDoneNum() > 0) pTransaction->UndoLastAction();
    return false;
  }

  // Objects are looked up again by ID because the data, not the object, was kept from the first
  // pass. One that can't be found is left out of avObjects without failing the import.
  for (iEdObjectData* pData : vCreated) {
    iEdObject* pObject = pMain->GetObjectByID(pData->GetID());
    if (pObject == nullptr) continue;
    pObject->FinishCreation(false);
    avObjects.push_back(pObject);
  }
  // Once all are finished: an aggregate takes its components as it finishes, which may come
  // after them in the file.
  tEdScnObjList lstSelect;
  for (iEdObject* pObject : avObjects) {
    auto* pScn = dynamic_cast<iEdScnObject*>(pObject);
    // A component of an aggregate is left out, so only the aggregate itself is selected; objects
    // that are not scene objects are left out too.
    if (pScn && pScn->GetAggregate() == nullptr) lstSelect.push_back(pScn);
  }
  iEditor* pEditor = apMap->GetEditor();
  cEdEditModeHandler* pModes = pEditor ? pEditor->GetEditModeHandler() : nullptr;
  auto* pHolder = pModes ? dynamic_cast<iEdSelectionHolder*>(pModes->GetEditMode(u"Select")) : nullptr;
  // The selection joins the import's own transaction. With no editor, no "Select" mode or no
  // selection, the import goes on without it.
  if (cEdSelection* pSelection = pHolder ? pHolder->GetSelection() : nullptr)
    pTransaction->AddAction(pSelection->CreateSelectObjectsAction(lstSelect));
  // A file with no object elements can end here: the import succeeds and no empty step is added to
  // the editor.
  if (pTransaction->IsEmpty()) return true;
  if (pEditor) pEditor->AddAction(pTransaction.release());
  return true;
}

}  // namespace vyke
