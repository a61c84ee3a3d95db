/*
 * Gives eight value types one set of function names for moving a property between an object, an
 * XML attribute and text, so that code templated on the value type can call them without naming
 * the kind. Overload resolution picks the kind from the variable to fill, the value to store or
 * the default. The object functions return the accessor's own answer unchanged. Neither they nor
 * the attribute functions check their pointer, so the object and the element must not be null.
 * ReadPropText converts text alone and covers seven of the types, strings being left out.
 */
#include "editor/world/EdProp.h"

#include "editor/world/EdObject.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

// The value is a non-const reference, so the variable's type must match exactly: an int variable
// selects this overload and can't slip into the float one by conversion.
bool GetObjectProperty(iEdObject* apObject, int alId, int& aValue) { return apObject->GetPropertyInt(alId, aValue); }
bool SetObjectProperty(iEdObject* apObject, int alId, int aValue) { return apObject->SetPropertyInt(alId, aValue); }
int ReadPropAttribute(const cXmlElement* apElement, const tString& asName, int aDefault) {
  return apElement->GetAttributeInt(asName, aDefault);
}
void WritePropAttribute(cXmlElement* apElement, const tString& asName, int aValue) {
  apElement->SetAttributeInt(asName, aValue);
}

bool GetObjectProperty(iEdObject* apObject, int alId, uint32_t& aValue) { return apObject->GetPropertyUInt(alId, aValue); }
// Unsigned values need their own path because 4000000000 fits uint32_t but not int. A literal 0 is
// an int and picks the int overload; write 0u to get this one.
bool SetObjectProperty(iEdObject* apObject, int alId, uint32_t aValue) { return apObject->SetPropertyUInt(alId, aValue); }
uint32_t ReadPropAttribute(const cXmlElement* apElement, const tString& asName, uint32_t aDefault) {
  return apElement->GetAttributeUInt(asName, aDefault);
}
void WritePropAttribute(cXmlElement* apElement, const tString& asName, uint32_t aValue) {
  apElement->SetAttributeUInt(asName, aValue);
}

bool GetObjectProperty(iEdObject* apObject, int alId, float& aValue) { return apObject->GetPropertyFloat(alId, aValue); }
// Pass 1.5f and not 1.5: a double converts equally well to int, uint32_t, float and bool, which
// makes the call ambiguous.
bool SetObjectProperty(iEdObject* apObject, int alId, float aValue) { return apObject->SetPropertyFloat(alId, aValue); }
float ReadPropAttribute(const cXmlElement* apElement, const tString& asName, float aDefault) {
  return apElement->GetAttributeFloat(asName, aDefault);
}
void WritePropAttribute(cXmlElement* apElement, const tString& asName, float aValue) {
  apElement->SetAttributeFloat(asName, aValue);
}

bool GetObjectProperty(iEdObject* apObject, int alId, cVector2f& aValue) { return apObject->GetPropertyVector2f(alId, aValue); }
bool SetObjectProperty(iEdObject* apObject, int alId, const cVector2f& aValue) { return apObject->SetPropertyVector2f(alId, aValue); }
// Unlike the plain number kinds, this takes the raw attribute text through ReadPropText, so an
// attribute and a loose text share one conversion and one rule for falling back to the default.
// The cVector3f and cColor readers do the same.
cVector2f ReadPropAttribute(const cXmlElement* apElement, const tString& asName, const cVector2f& aDefault) {
  return ReadPropText(apElement->GetAttribute(asName), aDefault);
}
void WritePropAttribute(cXmlElement* apElement, const tString& asName, const cVector2f& aValue) {
  apElement->SetAttributeVector2f(asName, aValue);
}

bool GetObjectProperty(iEdObject* apObject, int alId, cVector3f& aValue) { return apObject->GetPropertyVector3f(alId, aValue); }
bool SetObjectProperty(iEdObject* apObject, int alId, const cVector3f& aValue) { return apObject->SetPropertyVector3f(alId, aValue); }
cVector3f ReadPropAttribute(const cXmlElement* apElement, const tString& asName, const cVector3f& aDefault) {
  return ReadPropText(apElement->GetAttribute(asName), aDefault);
}
void WritePropAttribute(cXmlElement* apElement, const tString& asName, const cVector3f& aValue) {
  apElement->SetAttributeVector3f(asName, aValue);
}

bool GetObjectProperty(iEdObject* apObject, int alId, cColor& aValue) { return apObject->GetPropertyColor(alId, aValue); }
bool SetObjectProperty(iEdObject* apObject, int alId, const cColor& aValue) { return apObject->SetPropertyColor(alId, aValue); }
cColor ReadPropAttribute(const cXmlElement* apElement, const tString& asName, const cColor& aDefault) {
  return ReadPropText(apElement->GetAttribute(asName), aDefault);
}
void WritePropAttribute(cXmlElement* apElement, const tString& asName, const cColor& aValue) {
  apElement->SetAttributeColor(asName, aValue);
}

bool GetObjectProperty(iEdObject* apObject, int alId, tString& aValue) { return apObject->GetPropertyString(alId, aValue); }
bool SetObjectProperty(iEdObject* apObject, int alId, const tString& aValue) { return apObject->SetPropertyString(alId, aValue); }
tString ReadPropAttribute(const cXmlElement* apElement, const tString& asName, const tString& aDefault) {
  return apElement->GetAttributeString(asName, aDefault);
}
void WritePropAttribute(cXmlElement* apElement, const tString& asName, const tString& aValue) {
  apElement->SetAttributeString(asName, aValue);
}

bool GetObjectProperty(iEdObject* apObject, int alId, bool& aValue) { return apObject->GetPropertyBool(alId, aValue); }
// A quoted literal given as the value lands here and not in the tString overload, because pointer
// to bool is a built-in conversion and beats constructing a string. Pass a tString to store text.
bool SetObjectProperty(iEdObject* apObject, int alId, bool aValue) { return apObject->SetPropertyBool(alId, aValue); }
bool ReadPropAttribute(const cXmlElement* apElement, const tString& asName, bool aDefault) {
  return apElement->GetAttributeBool(asName, aDefault);
}
void WritePropAttribute(cXmlElement* apElement, const tString& asName, bool aValue) {
  apElement->SetAttributeBool(asName, aValue);
}

// The attribute getters' own conversions, for a text found without them.
int ReadPropText(const char* asText, int aDefault) { return cString::ToInt(asText, aDefault); }
// The text has the same type in each overload, so the default alone picks the conversion: 5 goes
// to ToInt, 5u to ToUInt and 5.0f to ToFloat.
uint32_t ReadPropText(const char* asText, uint32_t aDefault) { return cString::ToUInt(asText, aDefault); }
float ReadPropText(const char* asText, float aDefault) { return cString::ToFloat(asText, aDefault); }
bool ReadPropText(const char* asText, bool aDefault) { return cString::ToBool(asText, aDefault); }
cVector2f ReadPropText(const char* asText, const cVector2f& aDefault) { return cString::ToVector2f(asText, aDefault); }
cVector3f ReadPropText(const char* asText, const cVector3f& aDefault) { return cString::ToVector3f(asText, aDefault); }
cColor ReadPropText(const char* asText, const cColor& aDefault) { return cString::ToColor(asText, aDefault); }

}  // namespace vyke
