/*
 * Builds a tree of type nodes that mirrors the tree of user classes: the root compiles the class
 * definition and makes nodes for the top-level classes, and a node makes those of its child
 * classes through the root's CreateTypeNode. Root and nodes remember a default child, and
 * following these leads to the leaf that lookups fall back on when a name is unknown.
 */
#include "editor/world/EdUserType.h"

#include "editor/framework/EdUserClass.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/System.h"

namespace vyke {

iUserTypeRoot::iUserTypeRoot(const tWString& asName, const tString& asXmlElementName,
                             const tString& asDefinitionFile, const tWString& asSecondKey,
                             const tWString& asNameRegistryKey)
    : iEdScnObjType(asName, asXmlElementName, false, asSecondKey, asNameRegistryKey),
      mpDefinition(std::make_unique<cEdUserClassDefinition>(asDefinitionFile)) {}

iUserTypeRoot::~iUserTypeRoot() = default;

void iUserTypeRoot::SetCategoryName(int alIndex, const tString& asName) {
  mpDefinition->SetCategoryName(alIndex, asName);
}

bool iUserTypeRoot::Init() {
  if (!mpDefinition->Compile()) return false;
  mpDefaultChild = nullptr;
  // The nodes of the top-level classes make the nodes of their children.
  for (int i = 0; i < mpDefinition->GetTopClassNum(); ++i) {
    cEdUserClass* pClass = mpDefinition->GetTopClass(i);
    iUserTypeNode* pNode = CreateTypeNode(pClass);
    // A top-level class whose node cannot be made or added is skipped and the rest still load; in
    // iUserTypeNode::Init such a failure ends the method with false.
    if (pNode == nullptr || !AddChildType(pNode)) continue;
    if (mpDefaultChild == nullptr) mpDefaultChild = pNode;
    // The default class lies under the first top-level class; this finds it when it is one itself.
    if (pClass == mpDefinition->GetDefaultClass()) mpDefaultChild = pNode;
  }
  return true;
}

iEdObjectType* iUserTypeRoot::FindTypeByName(const tWString& asName) {
  if (iEdObjectType* pType = iEdScnObjType::FindTypeByName(asName)) return pType;
  // When Init has added no node there is no default either, and an unknown name gives null.
  return mpDefaultChild ? mpDefaultChild->GetDefaultLeaf() : nullptr;
}

iEdObjectData* iUserTypeRoot::CreateTypeSpecificData() {
  return mpDefaultChild ? mpDefaultChild->CreateData() : nullptr;
}

iUserTypeNode::iUserTypeNode(iUserTypeRoot* apRoot, cEdUserClass* apClass, const tWString& asSecondKey,
                             const tWString& asNameRegistryKey)
    : iEdScnObjType(apClass ? apClass->GetName() : tWString(), apRoot ? apRoot->GetXmlElementName() : tString(),
                    false, asSecondKey, asNameRegistryKey),
      mpRoot(apRoot),
      mpClass(apClass) {}

bool iUserTypeNode::Init() {
  if (mpClass == nullptr) {
    Error("Class in type %s is NULL\n", cSystem::WideToUtf8(GetName()).c_str());
    return false;
  }
  mpDefaultChild = nullptr;
  for (int i = 0; i < mpClass->GetChildNum(); ++i) {
    auto* pChildClass = dynamic_cast<cEdUserClass*>(mpClass->GetChild(i));
    iUserTypeNode* pNode = mpRoot ? mpRoot->CreateTypeNode(pChildClass) : nullptr;
    if (pNode == nullptr || !AddChildType(pNode)) return false;
    if (mpDefaultChild == nullptr) mpDefaultChild = pNode;
    // The first child is the provisional default; with children A, B, C and default B, the result
    // is B. The null check keeps a failed cast from matching a class without a default child.
    if (pChildClass && pChildClass == mpClass->GetDefaultChild()) mpDefaultChild = pNode;
  }
  return true;
}

iUserTypeNode* iUserTypeNode::GetDefaultLeaf() {
  iUserTypeNode* pNode = this;
  while (pNode->mpDefaultChild) pNode = pNode->mpDefaultChild;
  return pNode;
}

// Unlike the root's lookup, this one never returns null: a node without children is its own
// default leaf.
iEdObjectType* iUserTypeNode::FindTypeByName(const tWString& asName) {
  if (iEdObjectType* pType = iEdScnObjType::FindTypeByName(asName)) return pType;
  return GetDefaultLeaf();
}

}  // namespace vyke
