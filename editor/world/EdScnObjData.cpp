/*
 * Carries a scene object's links between live objects, XML and a three-way merge. In the data a
 * link is an ID held as int, with -1 for no parent or compound, and is cast back to uint32_t for
 * look-ups and saving. CopyFromObject turns pointers into IDs, and CopyToObject turns them back
 * into attachments, on pass 2 only. Children that refuse to attach are remembered on the object,
 * so the next copy from it still lists them.
 */
#include "editor/world/EdScnObjData.h"

#include <algorithm>

#include "editor/world/EdAggregateObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdProp.h"
#include "editor/world/EdScnObjType.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdWorld.h"
#include "engine/system/ID.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {
namespace {

// A plain scene object: what a scene type without a kind of its own makes.
class cEdPlainScnObject : public iEdScnObject {
 public:
  explicit cEdPlainScnObject(iEdObjectData* apData) : iEdScnObject(apData) {}
};

}  // namespace

iEdScnObjData::iEdScnObjData(iEdObjectType* apType) : iEdObjectData(apType) {}

void iEdScnObjData::CopyFromObject(iEdObject* apObject) {
  iEdObjectData::CopyFromObject(apObject);
  auto* pObject = dynamic_cast<iEdScnObject*>(apObject);
  if (pObject == nullptr) return;
  if (pObject->GetParent()) mlParentID = static_cast<int>(pObject->GetParent()->GetID());
  mvChildrenIDs.clear();
  for (iEdScnObject* pChild : pObject->GetChildren()) mvChildrenIDs.push_back(static_cast<int>(pChild->GetID()));
  // Links that could not be made earlier are kept beside the live children, or copying the object
  // and saving it would lose them. The search keeps an ID from being listed twice.
  for (int lID : pObject->GetUnlinkedChildIDs()) {
    if (std::find(mvChildrenIDs.begin(), mvChildrenIDs.end(), lID) == mvChildrenIDs.end()) mvChildrenIDs.push_back(lID);
  }
  // Only an aggregate that is itself a scene object is recorded as the compound.
  if (auto* pCompound = dynamic_cast<iEdScnObject*>(pObject->GetAggregate())) {
    mlCompoundID = static_cast<int>(pCompound->GetID());
  }
}

void iEdScnObjData::ResetScnDataForCopy() {
  ResetDataForCopy();
  // A copy sets the parent and the compound only where the object has them.
  mlCompoundID = -1;
  mlParentID = -1;
  mvChildrenIDs.clear();
}

void iEdScnObjData::CopyToObject(iEdObject* apObject, int alPass) {
  iEdObjectData::CopyToObject(apObject, alPass);
  // Only the last pass needs the object as a scene object.
  if (alPass != 2) return;
  auto* pObject = dynamic_cast<iEdScnObject*>(apObject);
  if (pObject == nullptr) return;
  cEdObjectContainer* pContainer = pObject->GetContainer();
  if (pContainer) {
    // Most objects have no parent: their finish asks the pools nothing.
    auto* pParent = mlParentID == -1
                        ? nullptr
                        : dynamic_cast<iEdScnObject*>(pContainer->GetObjectByID(static_cast<uint32_t>(mlParentID)));
    // Both ends store the link, so the parent may already have attached this object through its
    // own children list.
    if (pParent && pObject->GetParent() != pParent) pParent->AttachChild(pObject);
    std::vector<int> vUnlinked;
    for (int lID : mvChildrenIDs) {
      auto* pChild = dynamic_cast<iEdScnObject*>(pContainer->GetObjectByID(static_cast<uint32_t>(lID)));
      if (pChild == nullptr) continue;
      pObject->AttachChild(pChild);
      // The child's parent tells whether attaching worked. Of children 5, 6 and 7, where 6 is not
      // found and 7 stays with another parent, 5 is linked, 7 goes into the unlinked list and 6
      // into neither.
      if (pChild->GetParent() != pObject) vUnlinked.push_back(lID);
    }
    pObject->SetUnlinkedChildIDs(std::move(vUnlinked));
  }
  iEdWorld* pWorld = pObject->GetWorld();
  // The compound is looked up in the world's main container, while parent and children come from
  // the object's own container.
  cEdObjectContainer* pMain = pWorld ? pWorld->GetMainObjectContainer() : nullptr;
  if (mlCompoundID != -1 && pMain) {
    auto* pCompound = dynamic_cast<iBaseAggregateObject*>(pMain->GetObjectByID(static_cast<uint32_t>(mlCompoundID)));
    if (pCompound) pCompound->AddComponent(pObject);
  }
}

bool iEdScnObjData::SaveSpecificToElement(cXmlElement* apElement) {
  if (apElement == nullptr) return false;
  if (!mvChildrenIDs.empty()) {
    cXmlElement* pChildren = apElement->CreateChildElement("Children");
    for (int lID : mvChildrenIDs) {
      pChildren->CreateChildElement("Child")->SetAttributeUInt("ID", static_cast<uint32_t>(lID));
    }
  }
  // A location of -1 means none, and no UID is written. Otherwise ID 0x81000005 gives the first
  // part 0x81, the top byte, then the whole ID, then the location.
  int lLocation = GetInt(cEdScnObjRoot::eIntProp_Location);
  if (lLocation != -1) {
    uint32_t lID = GetID();
    apElement->SetAttributeID("UID", tID((lID >> 24) & 0xFFu, lID, static_cast<uint32_t>(lLocation)));
  }
  return true;
}

bool iEdScnObjData::LoadSpecificFromElement(const cXmlElement* apElement) {
  if (apElement == nullptr) return false;
  auto* pElement = const_cast<cXmlElement*>(apElement);
  if (cXmlElement* pChildren = pElement->GetFirstElement("Children")) {
    for (iXmlNode* pNode : pChildren->GetChildren()) {
      cXmlElement* pChild = pNode->ToElement();
      if (pChild == nullptr) continue;
      // IDs are unsigned: the pools above 127 have the top bit set.
      const uint32_t lID = pChild->GetAttributeUInt("ID", 0xFFFFFFFFu);
      // 0xFFFFFFFF marks a missing attribute, so such a child is skipped.
      if (lID != 0xFFFFFFFFu) mvChildrenIDs.push_back(static_cast<int>(lID));
    }
  }
  // Only the location is taken from the UID; its other two parts are not used here.
  const tID uid = cString::ToID(apElement->GetAttribute("UID"), tID_Invalid);
  if (uid != tID_Invalid) SetInt(cEdScnObjRoot::eIntProp_Location, static_cast<int>(uid.mlIndex));
  return true;
}

iEdObject* iEdScnObjData::CreateTypeSpecificObject() { return new cEdPlainScnObject(this); }

void iEdScnObjData::MergeChangedValues(iEdObjectData* apOther, iEdObjectData* apBase, bool abThisIsNewer,
                                       bool& abChanged) {
  auto* pTheirs = dynamic_cast<iEdScnObjData*>(apOther);
  auto* pBase = dynamic_cast<iEdScnObjData*>(apBase);
  if (pTheirs == nullptr || pBase == nullptr) return;
  // A link that the other side changed from the base replaces ours when this data is the older:
  // base parent 4, theirs 9 and ours 7 give 9. The children list is compared and replaced as a
  // whole, order included. abChanged is only ever raised here, so a caller can gather it over
  // several merges.
  if (pTheirs->mlParentID != pBase->mlParentID && !abThisIsNewer) {
    mlParentID = pTheirs->mlParentID;
    abChanged = true;
  }
  if (pTheirs->mvChildrenIDs != pBase->mvChildrenIDs && !abThisIsNewer) {
    mvChildrenIDs = pTheirs->mvChildrenIDs;
    abChanged = true;
  }
  if (pTheirs->mlCompoundID != pBase->mlCompoundID && !abThisIsNewer) {
    mlCompoundID = pTheirs->mlCompoundID;
    abChanged = true;
  }
}

}  // namespace vyke
