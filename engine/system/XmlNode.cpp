/*
 * Searches, fills and empties the child list that elements and texts share. Children are plain
 * pointers owned by the list, so the destructor and TakeChildrenOf both free them through
 * DestroyChildren. Searches look at direct children only, in document order, and return null when
 * none matches.
 */
#include "engine/system/XmlNode.h"

#include "engine/system/XmlElement.h"
#include "engine/system/XmlText.h"

namespace vyke {

iXmlNode::iXmlNode(eXmlNodeType aType, cXmlElement* apParent, const tString& asValue)
    : mType(aType), msValue(asValue), mpParent(apParent) {}

iXmlNode::~iXmlNode() { DestroyChildren(); }

cXmlElement* iXmlNode::ToElement() {
  // The cast relies on mType alone, so a class must pass its own type to the constructor.
  return mType == eXmlNodeType_Element ? static_cast<cXmlElement*>(this) : nullptr;
}

cXmlText* iXmlNode::ToText() { return mType == eXmlNodeType_Text ? static_cast<cXmlText*>(this) : nullptr; }

iXmlNode* iXmlNode::GetFirstNode(eXmlNodeType aType) {
  for (iXmlNode* pNode : mlstChildren) {
    if (pNode->GetType() == aType) return pNode;
  }
  return nullptr;
}

cXmlElement* iXmlNode::GetFirstElement() {
  iXmlNode* pNode = GetFirstNode(eXmlNodeType_Element);
  return pNode ? pNode->ToElement() : nullptr;
}

cXmlElement* iXmlNode::GetFirstElement(const tString& asName) {
  for (iXmlNode* pNode : mlstChildren) {
    if (pNode->GetType() == eXmlNodeType_Element && pNode->GetValue() == asName) return pNode->ToElement();
  }
  return nullptr;
}

cXmlText* iXmlNode::GetFirstText() {
  iXmlNode* pNode = GetFirstNode(eXmlNodeType_Text);
  return pNode ? pNode->ToText() : nullptr;
}

cXmlText* iXmlNode::GetFirstText(const tString& asText) {
  for (iXmlNode* pNode : mlstChildren) {
    if (pNode->GetType() == eXmlNodeType_Text && pNode->GetValue() == asText) return pNode->ToText();
  }
  return nullptr;
}

cXmlElement* iXmlNode::CreateChildElement(const tString& asName) {
  // A parent is always an element; a child made under a text has none.
  cXmlElement* pElement = new cXmlElement(asName, ToElement());
  AddChild(pElement);
  return pElement;
}

cXmlText* iXmlNode::CreateChildText(const tString& asText) {
  cXmlText* pText = new cXmlText(ToElement(), asText);
  AddChild(pText);
  return pText;
}

void iXmlNode::AddChild(iXmlNode* apNode) {
  // Null is dropped here, so the loops over the list can use its pointers unchecked.
  if (apNode != nullptr) mlstChildren.push_back(apNode);
}

void iXmlNode::DestroyChildren() {
  for (iXmlNode* pNode : mlstChildren) delete pNode;
  mlstChildren.clear();
}

void iXmlNode::TakeChildrenOf(iXmlNode& aOther) {
  // Without this, DestroyChildren would delete the very children to be kept.
  if (&aOther == this) return;
  DestroyChildren();
  // This list is empty by now, so the swap leaves aOther with none and no node has two owners.
  mlstChildren.swap(aOther.mlstChildren);
  cXmlElement* pThis = ToElement();
  for (iXmlNode* pNode : mlstChildren) pNode->mpParent = pThis;
}

}  // namespace vyke
