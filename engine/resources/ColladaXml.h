#pragma once

// Small look-ups over the engine's XML model that every COLLADA reader shares: child elements,
// texts, attributes, references and number lists.

#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlText.h"

namespace vyke::collada {

// Log category of the loader's errors: graphics and resources.
constexpr int kLogMask = 36;

inline cXmlElement* Child(cXmlElement* apElement, const tString& asName) {
  return apElement ? apElement->GetFirstElement(asName) : nullptr;
}
inline cXmlElement* FirstChild(cXmlElement* apElement) { return apElement ? apElement->GetFirstElement() : nullptr; }

// Calls aFunc(cXmlElement*) for every child element, optionally only those of one name.
template <class F>
void ForEachChild(cXmlElement* apElement, const char* asName, F&& aFunc) {
  if (apElement == nullptr) return;
  for (iXmlNode* pNode : apElement->GetChildren()) {
    cXmlElement* pChild = pNode->ToElement();
    if (pChild == nullptr || (asName != nullptr && pChild->GetValue() != asName)) continue;
    aFunc(pChild);
  }
}

// The element's text: its first child node when that is a text, else null.
inline const tString* Text(cXmlElement* apElement) {
  if (apElement == nullptr || apElement->GetChildren().empty()) return nullptr;
  iXmlNode* pFirst = apElement->GetChildren().front();
  return pFirst->GetType() == eXmlNodeType_Text ? &pFirst->GetValue() : nullptr;
}

inline tString Attr(const cXmlElement* apElement, const char* asName) {
  const char* pValue = apElement ? apElement->GetAttribute(asName) : nullptr;
  return pValue ? tString(pValue) : tString();
}
inline bool HasAttr(const cXmlElement* apElement, const char* asName) {
  return apElement && apElement->GetAttribute(asName) != nullptr;
}

inline tString RemoveHash(const tString& asRef) {
  return !asRef.empty() && asRef[0] == '#' ? asRef.substr(1) : asRef;
}

inline tFloatVec Floats(const tString* apText) {
  tFloatVec vValues;
  if (apText) cString::GetFloatVec(*apText, vValues);
  return vValues;
}
inline tIntVec Ints(const tString* apText) {
  tIntVec vValues;
  if (apText) cString::GetIntVec(*apText, vValues);
  return vValues;
}

// The matrix of 16 values from aValues[alStart], rows in order; missing values keep the identity's.
inline cMatrixf MatrixFromValues(const tFloatVec& avValues, size_t alStart) {
  cMatrixf mtx;
  for (size_t i = 0; i < 16 && alStart + i < avValues.size(); ++i) mtx.m[i / 4][i % 4] = avValues[alStart + i];
  return mtx;
}

}  // namespace vyke::collada
