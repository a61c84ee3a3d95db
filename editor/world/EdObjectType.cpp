/*
 * Builds a tree of types, finds types in it by name, index path or XML element name, and turns
 * property declarations into the value layout of object data. AddChildType runs the child's Init
 * before linking it, then SetParent gives the indexed subtree its parents, world and index paths,
 * which FindTypeByIndices and GetCommonAncestor rely on. Declarations and links raise one shared
 * stamp, by which GetPropLayout knows that its cached layout is out of date. Separate children are
 * owned here but take no part in lookups, indices or PostBuild.
 */
#include "editor/world/EdObjectType.h"

#include "engine/system/XmlElement.h"

#include <algorithm>

#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdObjectData.h"
#include "editor/world/EdPropBlock.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"

namespace vyke {

namespace {
// Counts every change of a declaration or a parent anywhere, so that a layout made before it is
// made again; types are declared and used on the main thread only.
uint64_t gPropDeclarationStamp = 1;
}  // namespace

iEdObjectType::iEdObjectType(const tWString& asName, const tString& asXmlElementName, bool abSeparate,
                             const tWString& asSecondKey, const tWString& asNameRegistryKey)
    : msName(asName),
      msXmlElementName(asXmlElementName),
      mbSeparate(abSeparate),
      msSecondKey(asSecondKey),
      msNameRegistryKey(asNameRegistryKey) {}

iEdObjectType::~iEdObjectType() = default;

bool iEdObjectType::PostBuild() {
  // Drops a full name cached while the tree was still being linked, so that it is made again with
  // the final parents.
  msFullName.clear();
  for (auto& pChild : mvChildren) {
    if (!pChild->PostBuild()) return false;
  }
  return true;
}

// Uses up one dotted part per level. From the root, "A.B" goes to child A as "B"; A has another
// name, so it hands "B" on to its own child B, which matches itself.
iEdObjectType* iEdObjectType::FindTypeByName(const tWString& asName) {
  const size_t lDot = asName.find(u'.');
  if (lDot == tWString::npos && asName == msName) return this;
  const tWString sHead = lDot == tWString::npos ? asName : asName.substr(0, lDot);
  const tWString sRest = lDot == tWString::npos ? asName : asName.substr(lDot + 1);
  auto it = mmapChildrenByName.find(sHead);
  return it == mmapChildrenByName.end() ? nullptr : it->second->FindTypeByName(sRest);
}

iEdObjectType* iEdObjectType::FindTypeByIndices(const std::vector<int>& avIndices) {
  iEdObjectType* pType = this;
  for (int lIndex : avIndices) {
    pType = pType->GetChildType(lIndex);
    if (pType == nullptr) return nullptr;
  }
  return pType;
}

// The comparison with this stops the recursion: a match on this type itself would otherwise call
// the same method again without end.
iEdObjectType* iEdObjectType::FindTypeForElement(const cXmlElement* apElement) {
  if (apElement == nullptr) return nullptr;
  iEdObjectType* pType = FindTypeByElementName(apElement->GetValue());
  // The type found may read the element further.
  if (pType && pType != this) return pType->FindTypeForElement(apElement);
  return pType;
}

// Depth first, each type before its children, so of two types sharing an element name the first
// one met wins.
iEdObjectType* iEdObjectType::FindTypeByElementName(const tString& asElementName) {
  if (asElementName == msXmlElementName) return this;
  for (auto& pChild : mvChildren) {
    if (iEdObjectType* pFound = pChild->FindTypeByElementName(asElementName)) return pFound;
  }
  return nullptr;
}

iEdObjectData* iEdObjectType::CreateData() {
  iEdObjectData* pData = CreateTypeSpecificData();
  if (pData) CreatePropValues(pData);
  return pData;
}

bool iEdObjectType::AddChildType(iEdObjectType* apChild) {
  if (apChild == nullptr) {
    Log("Warning: tried to add NULL type!\n");
    return false;
  }
  // Set before Init so that Init can reach the world; SetParent comes later, and not at all for a
  // separate child.
  apChild->mpWorld = mpWorld;
  const bool bInit = apChild->Init();
  if (apChild->mbSeparate) {
    mvSeparateChildren.emplace_back(apChild);
    return true;
  }
  if (!bInit) {
    Error("Could not add Type %s\n", cSystem::WideToUtf8(apChild->msName).c_str());
    // The call owns the child from the start, so after a failed Init the caller's pointer is dead.
    delete apChild;
    return false;
  }
  apChild->SetParent(this, static_cast<int>(mvChildren.size()));
  mvChildren.emplace_back(apChild);
  mmapChildrenByName.emplace(apChild->msName, apChild);
  return true;
}

// Renumbers the subtree too, since a child may have added its own children in Init, before it had
// a path. A grandchild numbered [0] then becomes [2, 0] when its parent is linked at index 2 under
// the root. The own path must be complete before the loop, as each child copies it.
void iEdObjectType::SetParent(iEdObjectType* apParent, int alIndex) {
  ++gPropDeclarationStamp;
  mpParent = apParent;
  mpWorld = apParent->mpWorld;
  mvIndices = apParent->mvIndices;
  mvIndices.push_back(alIndex);
  for (size_t i = 0; i < mvChildren.size(); ++i) mvChildren[i]->SetParent(this, static_cast<int>(i));
}

iEdObjectType* iEdObjectType::GetChildType(int alIndex) const {
  if (alIndex < 0 || alIndex >= static_cast<int>(mvChildren.size())) return nullptr;
  return mvChildren[static_cast<size_t>(alIndex)].get();
}

iEdEditPane* iEdObjectType::MakeEditPane(iEdObject* apObject) {
  if (apObject == nullptr) return nullptr;
  for (iEdObjectType* pType = this; pType; pType = pType->GetParent()) {
    if (pType->mEditPaneMaker) return pType->mEditPaneMaker(apObject);
  }
  return nullptr;
}

bool iEdObjectType::IsA(const iEdObjectType* apType) const {
  for (const iEdObjectType* pType = this; pType; pType = pType->mpParent) {
    if (pType == apType) return true;
  }
  return false;
}

iEdObjectType* iEdObjectType::GetMainType() {
  iEdObjectType* pType = this;
  while (pType->mpParent && pType->mpParent->mpParent) pType = pType->mpParent;
  return pType;
}

// Leaves the root's name out: B under A under the root gives "A.B", and A gives just "A".
const tWString& iEdObjectType::GetFullName() {
  if (msFullName.empty()) {
    if (mpParent && mpParent->mpParent) msFullName = mpParent->GetFullName() + u".";
    msFullName += msName;
  }
  return msFullName;
}

// Reads the name from its end and also accepts an ancestor's name. For B under A, "A.B" matches B
// and then asks A about "A", while plain "A" fails on B and matches one step up.
bool iEdObjectType::MatchesName(const tWString& asName) const {
  for (const iEdObjectType* pType = this; pType; pType = pType->mpParent) {
    const size_t lDot = asName.rfind(u'.');
    if (lDot != tWString::npos && asName.substr(lDot + 1) == pType->msName && pType->mpParent) {
      return pType->mpParent->MatchesName(asName.substr(0, lDot));
    }
    if (asName == pType->msName) return true;
  }
  return false;
}

// Null or a descendant gives this type. Otherwise the shared start of both index paths is walked
// from the root: [0, 2, 1] and [0, 2, 3] share [0, 2]. With nothing shared the path is empty and
// leads to the root.
iEdObjectType* iEdObjectType::GetCommonAncestor(iEdObjectType* apOther) {
  if (apOther == nullptr || apOther == this || apOther->IsA(this)) return this;
  iEdObjectType* pRoot = this;
  while (pRoot->mpParent) pRoot = pRoot->mpParent;
  std::vector<int> vCommon;
  const std::vector<int>& vOther = apOther->mvIndices;
  for (size_t i = 0; i < mvIndices.size() && i < vOther.size() && mvIndices[i] == vOther[i]; ++i) {
    vCommon.push_back(mvIndices[i]);
  }
  iEdObjectType* pFound = pRoot->FindTypeByIndices(vCommon);
  return pFound ? pFound : pRoot;
}

cEdObjectTypeEntry* iEdObjectType::GetContainerEntry(const cEdObjectContainer* apContainer) const {
  for (cEdObjectTypeEntry* pEntry : mvEntries) {
    if (pEntry->GetContainer() == apContainer) return pEntry;
  }
  return nullptr;
}

void iEdObjectType::GetObjectIterator(cEdObjectIterator& aIterator) const {
  aIterator = cEdObjectIterator(GetMainEntry(), true, false);
}

void iEdObjectType::RemoveEntry(cEdObjectTypeEntry* apEntry) {
  mvEntries.erase(std::remove(mvEntries.begin(), mvEntries.end(), apEntry), mvEntries.end());
}

// The body is visible in this file alone, so each value type needs its Add method below to
// instantiate it. A list outside 0 to 2 is logged and the declaration dropped before mvProps is
// indexed.
template <class T>
void iEdObjectType::AddProperty(int alId, const tString& asName, const T& aDefault, int alList, bool abSaved) {
  if (alList < 0 || alList >= kPropListNum) {
    Error("Property '%s' of type %s given apply list %d\n", asName.c_str(), cSystem::WideToUtf8(msName).c_str(),
          alList);
    return;
  }
  mvProps[alList].push_back(std::make_unique<cPropTyped<T>>(this, alId, asName, aDefault, abSaved));
  ++gPropDeclarationStamp;
}

void iEdObjectType::AddIntProperty(int alId, const tString& asName, int alDefault, int alList, bool abSaved) {
  AddProperty<int>(alId, asName, alDefault, alList, abSaved);
}
void iEdObjectType::AddUIntProperty(int alId, const tString& asName, uint32_t alDefault, int alList, bool abSaved) {
  AddProperty<uint32_t>(alId, asName, alDefault, alList, abSaved);
}
void iEdObjectType::AddFloatProperty(int alId, const tString& asName, float afDefault, int alList, bool abSaved) {
  AddProperty<float>(alId, asName, afDefault, alList, abSaved);
}
void iEdObjectType::AddBoolProperty(int alId, const tString& asName, bool abDefault, int alList, bool abSaved) {
  AddProperty<bool>(alId, asName, abDefault, alList, abSaved);
}
void iEdObjectType::AddStringProperty(int alId, const tString& asName, const tString& asDefault, int alList,
                                      bool abSaved) {
  AddProperty<tString>(alId, asName, asDefault, alList, abSaved);
}
void iEdObjectType::AddVec2fProperty(int alId, const tString& asName, const cVector2f& avDefault, int alList,
                                     bool abSaved) {
  AddProperty<cVector2f>(alId, asName, avDefault, alList, abSaved);
}
void iEdObjectType::AddVec3fProperty(int alId, const tString& asName, const cVector3f& avDefault, int alList,
                                     bool abSaved) {
  AddProperty<cVector3f>(alId, asName, avDefault, alList, abSaved);
}
void iEdObjectType::AddColorProperty(int alId, const tString& asName, const cColor& aDefault, int alList,
                                     bool abSaved) {
  AddProperty<cColor>(alId, asName, aDefault, alList, abSaved);
}

iProp* iEdObjectType::GetProperty(ePropType aKind, int alId) const {
  for (const auto& vList : mvProps) {
    for (const auto& pProp : vList) {
      if (pProp->GetKind() == aKind && pProp->GetId() == alId) return pProp.get();
    }
  }
  return nullptr;
}

// The nearest declaration wins, so a type can cover an ancestor's property. Kind and ID form the
// key together: an int and a float property may share an ID.
iProp* iEdObjectType::FindPropertyInChain(ePropType aKind, int alId) const {
  for (const iEdObjectType* pType = this; pType; pType = pType->mpParent) {
    if (iProp* pProp = pType->GetProperty(aKind, alId)) return pProp;
  }
  return nullptr;
}

void iEdObjectType::CreatePropValues(iEdObjectData* apData) {
  if (apData) apData->SetUpPropValues(GetPropLayout());
}

// The stamp is global because a layout also covers the ancestors' properties, so a declaration
// added to one of them must reach the types below it. The reference returned is to the cached
// member, which a later call may refill; copy the pointer to keep a layout.
const std::shared_ptr<const cEdPropLayout>& iEdObjectType::GetPropLayout() const {
  if (mpPropLayout == nullptr || mlPropLayoutStamp != gPropDeclarationStamp) {
    mpPropLayout = std::make_shared<const cEdPropLayout>(this);
    mlPropLayoutStamp = gPropDeclarationStamp;
  }
  return mpPropLayout;
}

// A type at level 2 with path [0, 2] prints two tab-and-bar pairs and then "- Name(0 2)".
void iEdObjectType::DumpTree(tWString& asText, int alLevel) {
  if (alLevel == 0) asText += u"*";
  for (int i = 0; i < alLevel; ++i) asText += u"\t|";
  asText += u"- " + msName + u"(";
  for (size_t i = 0; i < mvIndices.size(); ++i) {
    if (i > 0) asText += u" ";
    asText += cString::ToStringW(mvIndices[i], 0);
  }
  asText += u")\n";
  for (auto& pChild : mvChildren) pChild->DumpTree(asText, alLevel + 1);
}

}  // namespace vyke
