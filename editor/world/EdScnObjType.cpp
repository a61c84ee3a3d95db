/*
 * Gives scene types what they share: which types may be attached, whether they are visible and
 * enabled, and which manipulators and edit pane their objects get. Much of it comes from the
 * ancestors, in two ways. Attachable types are copied from the parent once, in PostBuild, while
 * visibility, enabling and the pane maker are looked up along the parent chain at each call.
 */
#include "editor/world/EdScnObjType.h"

#include "editor/world/EdManipulator.h"
#include "editor/world/EdWorld.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

iEdScnObjType::iEdScnObjType(const tWString& asName, const tString& asXmlElementName, bool abSeparate,
                             const tWString& asSecondKey, const tWString& asNameRegistryKey)
    : iEdObjectType(asName, asXmlElementName, abSeparate, asSecondKey, asNameRegistryKey) {}

bool iEdScnObjType::PostBuild() {
  if (auto* pParent = dynamic_cast<iEdScnObjType*>(GetParent())) {
    // The parent's list is copied as it stands, so the parent must have been through PostBuild
    // before its children. IsAttachable then needs no climb.
    mvAttachableTypes.insert(mvAttachableTypes.end(), pParent->mvAttachableTypes.begin(),
                             pParent->mvAttachableTypes.end());
  }
  for (const tWString& sName : mlstAttachableTypeNames) {
    auto* pType = GetWorld() ? dynamic_cast<iEdScnObjType*>(GetWorld()->GetTypeByName(sName)) : nullptr;
    if (pType == nullptr) {
      FatalError("Type '%s': attachable type '%s' not found!", cString::To8Char(GetName()).c_str(),
                 cString::To8Char(sName).c_str());
    }
    mvAttachableTypes.push_back(pType);
  }
  return iEdObjectType::PostBuild();
}

const iEdScnObjType* iEdScnObjType::GetScnParent() const {
  const iEdObjectType* pParent = GetParent();
  // The cast is repeated only when the parent pointer differs from the one last cast, which keeps
  // the climbs in IsVisible and IsEnabled cheap.
  if (pParent != mpCastParent) {
    mpCastParent = pParent;
    mpScnParent = dynamic_cast<const iEdScnObjType*>(pParent);
  }
  return mpScnParent;
}

bool iEdScnObjType::IsVisible() const {
  const iEdScnObjType* pParent = GetScnParent();
  // A hidden ancestor hides the whole branch without touching mbVisible, so each type's own
  // setting counts again once the ancestor is shown.
  if (pParent && !pParent->IsVisible()) return false;
  return mbVisible;
}

bool iEdScnObjType::IsEnabled() const {
  const iEdScnObjType* pParent = GetScnParent();
  if (pParent && !pParent->IsEnabled()) return false;
  return mbEnabled;
}

bool iEdScnObjType::IsAttachable(const iEdObjectType* apType) const {
  for (iEdScnObjType* pType : mvAttachableTypes) {
    // The match is by exact type: one derived from a listed type is not accepted unless it is
    // listed too.
    if (pType == apType) return true;
  }
  return false;
}

void iEdScnObjType::AddManipulator(iEdManipulator* apManipulator, tEdManipulatorVec& avList) {
  if (apManipulator == nullptr) return;
  apManipulator->Init();
  avList.push_back(apManipulator);
}

void iEdScnObjType::CreateManipulators(tEdManipulatorVec& avList) {
  if (mbTranslateManipulator) AddManipulator(iEdManipulator::Make(iEdManipulator::eKind_Translate), avList);
  if (mbRotateManipulator) AddManipulator(iEdManipulator::Make(iEdManipulator::eKind_Rotate), avList);
  // A uniform-only scale mode is read from the target's type by the manipulator itself.
  if (mlScaleManipulatorMode != eScaleMode_None) {
    AddManipulator(iEdManipulator::Make(iEdManipulator::eKind_Scale), avList);
  }
}

iEdEditPane* iEdScnObjType::CreateGroupEditPane(iEdScnObject* apObject) {
  if (apObject == nullptr) return nullptr;
  // The search starts at this type, so the nearest maker wins and a type without one uses its
  // ancestor's. Null means that none in the chain has one.
  for (iEdObjectType* pType = this; pType; pType = pType->GetParent()) {
    auto* pScnType = dynamic_cast<iEdScnObjType*>(pType);
    if (pScnType && pScnType->mGroupEditPaneMaker) return pScnType->mGroupEditPaneMaker(apObject);
  }
  return nullptr;
}

cEdScnObjRoot::cEdScnObjRoot() : iEdScnObjType(u"Object", "", false, u"__own", u"__own") {
  AddVec3fProperty(eVec3fProp_Translation, "WorldPos", cVector3f(0, 0, 0), 0, true);
  AddVec3fProperty(eVec3fProp_Rotation, "Rotation", cVector3f(0, 0, 0), 0, true);
  AddVec3fProperty(eVec3fProp_Scale, "Scale", cVector3f(1, 1, 1), 0, true);
  // The default -1 is the value for which iEdScnObjData writes no UID.
  AddIntProperty(eIntProp_Location, "Location", -1, 1, false);
  AddIntProperty(eIntProp_CreationStamp, "CreationStamp", -1, 1, false);
  AddStringProperty(eStrProp_Section, "Section", "", 0, false);
}

}  // namespace vyke
