/*
 * Keeps a set of scene objects in step with the back reference each object holds, draws it, and
 * converts it to and from XML. Membership changes go through AddObject, RemoveObject and
 * ClearObjects, which update the list and the reference together; the actions made here wrap such
 * changes for the editor. Load resolves object IDs through the map's main container, so the
 * objects have to be loaded before their combo. IDs that are only reserved are remembered apart
 * from the live members, and Save writes both groups into one attribute.
 */
#include "editor/map/EdStaticObjectCombo.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "editor/map/EdMapActions.h"
#include "editor/map/EdKeptElements.h"
#include "editor/map/VykeMap.h"
#include "editor/map/VykeMapFileFormatSplit.h"
#include "editor/map/VykeMapFileFormatTundraOld.h"
#include "editor/world/EdEngineMesh.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectIdPool.h"
#include "editor/world/EdViewport.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/XmlElement.h"

namespace vyke {

// Both corners of the random range have alpha 1, so only red, green and blue vary.
cEdStaticObjectCombo::cEdStaticObjectCombo(cVykeMap* apMap, int alID)
    : mpMap(apMap), mlID(alID), mColor(cMath::RandRectColor(cColor(0, 0, 0, 1), cColor(1, 1, 1, 1))) {}

cEdStaticObjectCombo::~cEdStaticObjectCombo() { ClearObjects(); }

bool cEdStaticObjectCombo::HasObject(iEdScnObject* apObject) const {
  return apObject && std::find(mvObjects.begin(), mvObjects.end(), apObject) != mvObjects.end();
}

bool cEdStaticObjectCombo::AddObject(iEdScnObject* apObject) {
  // Refusing a member keeps each object in the list once, so Draw and Save handle it once.
  if (apObject == nullptr || HasObject(apObject)) return false;
  mvObjects.push_back(apObject);
  apObject->SetCombo(this, true);
  return true;
}

bool cEdStaticObjectCombo::RemoveObject(iEdScnObject* apObject) {
  if (!HasObject(apObject)) return false;
  // The object leaves the list before its reference changes, so a ReleaseObject arriving during
  // SetCombo finds no member and does nothing.
  std::erase(mvObjects, apObject);
  apObject->SetCombo(nullptr, false);
  return true;
}

void cEdStaticObjectCombo::ClearObjects() {
  // The references go with the list, so no member points at a combo that forgot it.
  for (iEdScnObject* pObject : mvObjects) {
    // An object whose reference already names another combo keeps it; only references to this
    // combo are cleared.
    if (pObject->GetCombo() == this) pObject->SetCombo(nullptr, false);
  }
  mvObjects.clear();
}

void cEdStaticObjectCombo::SetColor(const cColor& aColor) {
  if (!(aColor == mColor)) mColor = aColor;
}

iEdAction* cEdStaticObjectCombo::CreateActionAddObject(iEdScnObject* apObject) {
  if (HasObject(apObject)) return nullptr;
  return new cEdActionComboAddObject(this, apObject);
}

iEdAction* cEdStaticObjectCombo::CreateActionRemoveObject(iEdScnObject* apObject) {
  // HasObject is false for null, so a null object gets no action here, unlike when adding.
  if (!HasObject(apObject)) return nullptr;
  return new cEdActionComboRemoveObject(this, apObject);
}

iEdAction* cEdStaticObjectCombo::CreateActionSetColor(const cColor& aColor) {
  return new cEdActionComboSetColor(this, aColor);
}

// ---- "Combo" element ----

void cEdStaticObjectCombo::Draw(const cEdViewportDrawData* apData) const {
  if (apData == nullptr || apData->mpViewport == nullptr || apData->mlStage == 1) return;
  // The combo's own alpha is replaced, so the meshes below stay visible through the fill.
  const cColor color(mColor.r, mColor.g, mColor.b, 0.5f);
  for (iEdScnObject* pObject : mvObjects) {
    // The cast also gives null for an object that has no engine object or one of another kind, and
    // such members are skipped.
    auto* pMesh = dynamic_cast<iEngineMesh*>(pObject->GetEngineObject());
    if (pMesh == nullptr || pMesh->GetMeshEntity() == nullptr) continue;
    apData->mpViewport->DrawMeshEntityFlat(pMesh->GetMeshEntity(), color, apData->mpFunctions);
  }
}

// Answers for IDs that belong to no pool of the main container: the two file formats keep their
// own record of IDs they hold. Without a map, or with neither format present, nothing counts as
// kept.
bool cEdStaticObjectCombo::IsKeptOutsidePools(uint32_t alID) const {
  auto* pSplit = mpMap ? dynamic_cast<cVykeMapFileFormatSplit*>(mpMap->GetFileFormat("Split")) : nullptr;
  if (pSplit && pSplit->GetKeptIDs().IsHeld(alID)) return true;
  auto* pOld = mpMap ? dynamic_cast<cVykeMapFileFormatTundraOld*>(mpMap->GetFileFormat("Tundra old format")) : nullptr;
  return pOld && pOld->GetKeptIDs().IsHeld(alID);
}

void cEdStaticObjectCombo::Save(cXmlElement* apParent) const {
  if (apParent == nullptr) return;
  cXmlElement* pElem = apParent->CreateChildElement("Combo");
  pElem->SetAttributeInt("ID", mlID);
  pElem->SetAttributeColor("Color", mColor);
  // Live members come first, then the kept ones: members 12 and 40 with kept ID 7 give "12 40 7".
  // A combo without either still writes the attribute, as empty text.
  tString sIDs;
  for (iEdScnObject* pObject : mvObjects) {
    if (!sIDs.empty()) sIDs += ' ';
    sIDs += std::to_string(pObject->GetID());
  }
  for (uint32_t lID : mvKeptMemberIDs) {
    if (!sIDs.empty()) sIDs += ' ';
    sIDs += std::to_string(lID);
  }
  pElem->SetAttributeString("ObjIds", sIDs);
}

bool cEdStaticObjectCombo::Load(const cXmlElement* apElement) {
  if (apElement == nullptr) return false;
  // A combo is only known by its ID: one without cannot be told from the next, and taking the
  // members of another combo's ID would empty that combo.
  if (apElement->GetAttribute("ID") == nullptr) {
    Error("Combo without ID refused\n");
    return false;
  }
  const int lID = apElement->GetAttributeInt("ID", mlID);
  // The map's counter goes one past the largest ID it has seen, and new combos one past that.
  if (lID < 0 || lID > kMaxID) {
    Error("Combo with ID %d refused\n", lID);
    return false;
  }
  // The last check before anything is changed, so a refused element leaves ID, colour and members
  // as they were. Finding this same combo under the ID is no conflict, which allows loading it
  // again.
  cEdStaticObjectCombo* pOther = mpMap ? mpMap->GetCombo(lID) : nullptr;
  if (pOther != nullptr && pOther != this) {
    Error("Combo with ID %d refused: the ID is taken\n", lID);
    return false;
  }
  mlID = lID;
  // Without the attribute the combo keeps the colour it has, for a new one the random colour.
  mColor = apElement->GetAttributeColor("Color", mColor);
  cEdObjectContainer* pMain = mpMap ? mpMap->GetMainObjectContainer() : nullptr;
  // Without a container no ID can be resolved; ID and colour are still taken and the load counts
  // as done.
  if (pMain == nullptr) return true;
  // Only the kept IDs are replaced. Live members stay, and the objects read are added to them.
  mvKeptMemberIDs.clear();
  for (uint32_t lObjectID : ParseObjIds(apElement->GetAttributeString("ObjIds", ""))) {
    auto* pObject = dynamic_cast<iEdScnObject*>(pMain->GetObjectByID(lObjectID));
    if (pObject) {
      AddObject(pObject);
      continue;
    }
    // An ID no object has: a member the load kept as read holds it reserved, or it names nothing.
    cEdObjectIdPool* pPool = pMain->PoolForID(lObjectID);
    // A pool knows its own reservations; the file formats are asked only when no pool covers the
    // ID. An ID that nobody holds is dropped here, so the next Save no longer writes it.
    const bool bKept = pPool ? pPool->IsReserved(lObjectID) : IsKeptOutsidePools(lObjectID);
    if (bKept && std::find(mvKeptMemberIDs.begin(), mvKeptMemberIDs.end(), lObjectID) == mvKeptMemberIDs.end()) {
      mvKeptMemberIDs.push_back(lObjectID);
    }
  }
  return true;
}

// Example: "12, 0x1F 010 -5" gives 12, 31 and 8. The sign makes "-5" fail the digit test, and the
// pieces around it are still read.
std::vector<uint32_t> cEdStaticObjectCombo::ParseObjIds(const tString& asText) {
  std::vector<uint32_t> vIDs;
  const auto IsSeparator = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; };
  size_t lPos = 0;
  while (lPos < asText.size()) {
    while (lPos < asText.size() && IsSeparator(asText[lPos])) ++lPos;
    size_t lEnd = lPos;
    while (lEnd < asText.size() && !IsSeparator(asText[lEnd])) ++lEnd;
    // Only separators were left, so there is no further piece.
    if (lEnd == lPos) break;
    const tString sPiece = asText.substr(lPos, lEnd - lPos);
    lPos = lEnd;
    // strtoul would take a sign, blanks or a trailing rest; an ID is digits only.
    const bool bHex = sPiece.size() > 2 && sPiece[0] == '0' && (sPiece[1] == 'x' || sPiece[1] == 'X');
    // The prefix is left out of the digit test. A bare "0x" is too short to count as hexadecimal
    // and fails on its "x".
    const size_t lDigits = bHex ? 2 : 0;
    const bool bWellFormed = std::all_of(sPiece.begin() + static_cast<long>(lDigits), sPiece.end(), [bHex](char c) {
      return bHex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : (c >= '0' && c <= '9');
    });
    if (!bWellFormed) continue;
    errno = 0;
    char* pEnd = nullptr;
    // Base 0 picks the base from the prefix. "089" passes the digit test but is read as octal and
    // stops at the 8, so the end pointer check drops it. 4294967296 is dropped as one past the
    // 32-bit range.
    const unsigned long long lValue = std::strtoull(sPiece.c_str(), &pEnd, 0);
    if (errno != 0 || pEnd != sPiece.c_str() + sPiece.size() || lValue > 0xFFFFFFFFull) continue;
    vIDs.push_back(static_cast<uint32_t>(lValue));
  }
  return vIDs;
}

}  // namespace vyke
