/*
 * Keeps named values as text in one map and converts at the edges: the AddVar methods format a
 * value into text, and the GetVar methods look the text up and parse it with the caller's default.
 * LoadVariables fills the same map from XML, so loaded and added variables are read alike.
 */
#include "engine/resources/ResourceVarsObject.h"

#include <algorithm>
#include <cstdio>

#include "engine/system/Color.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

// Number texts are separated by blanks so that the text parsers read them back.
tString ColonsToBlanks(const char* asText) {
  // Works on a copy and puts one blank for each colon, so "1.0 : 2.0" ends with three blanks
  // between its numbers.
  tString sText = asText;
  std::replace(sText.begin(), sText.end(), ':', ' ');
  return sText;
}

}  // namespace

void cResourceVarsObject::LoadVariables(cXmlElement* apElement) {
  // Cleared before the null check, so a failed load leaves no variables from an earlier one.
  mmapVars.clear();
  if (apElement == nullptr) {
    Error(eLogLabel_Resources, "Can't load variables from a null element!\n");
    return;
  }
  for (iXmlNode* pNode : apElement->GetChildren()) {
    cXmlElement* pVar = pNode->ToElement();
    if (pVar == nullptr) continue;
    // emplace leaves an existing entry alone, unlike the assignments in the AddVar methods.
    mmapVars.emplace(pVar->GetAttributeString("Name", ""), pVar->GetAttributeString("Value", ""));
  }
}

const char* cResourceVarsObject::GetVar(const tString& asName) const {
  auto it = mmapVars.find(asName);
  // The pointer leads into the map's own string, so it holds only until that variable is changed
  // or the map is cleared. An empty value gives a pointer to an empty text, not null.
  return it == mmapVars.end() ? nullptr : it->second.c_str();
}

bool cResourceVarsObject::GetVarBool(const tString& asName, bool abDefault) const {
  return cString::ToBool(GetVar(asName), abDefault);
}

int cResourceVarsObject::GetVarInt(const tString& asName, int alDefault) const {
  return cString::ToInt(GetVar(asName), alDefault);
}

float cResourceVarsObject::GetVarFloat(const tString& asName, float afDefault) const {
  return cString::ToFloat(GetVar(asName), afDefault);
}

cVector2f cResourceVarsObject::GetVarVector2f(const tString& asName, const cVector2f& avDefault) const {
  return cString::ToVector2f(GetVar(asName), avDefault);
}

cVector3f cResourceVarsObject::GetVarVector3f(const tString& asName, const cVector3f& avDefault) const {
  return cString::ToVector3f(GetVar(asName), avDefault);
}

cColor cResourceVarsObject::GetVarColor(const tString& asName, const cColor& aDefault) const {
  return cString::ToColor(GetVar(asName), aDefault);
}

tString cResourceVarsObject::GetVarString(const tString& asName, const tString& asDefault) const {
  return cString::ToString(GetVar(asName), asDefault);
}

void cResourceVarsObject::AddVarBool(const tString& asName, bool abValue) {
  mmapVars[asName] = abValue ? "true" : "false";
}

void cResourceVarsObject::AddVarInt(const tString& asName, int alValue) { mmapVars[asName] = std::to_string(alValue); }

void cResourceVarsObject::AddVarFloat(const tString& asName, float afValue) {
  char vBuffer[512];
  std::snprintf(vBuffer, sizeof(vBuffer), "%f", afValue);
  tString sText = vBuffer;
  // "%f" writes six decimals: 1.5 comes as "1.500000" and is cut to "1.5", while 2 comes as
  // "2.000000", is cut to "2." and then loses the point. A positive value too small for six
  // decimals ends as "0". Texts without a point, such as "inf", are left whole.
  if (sText.find('.') != tString::npos) {
    sText.erase(sText.find_last_not_of('0') + 1);
    if (sText.back() == '.') sText.pop_back();
  }
  mmapVars[asName] = sText;
}

void cResourceVarsObject::AddVarVector2f(const tString& asName, const cVector2f& avValue) {
  char vBuffer[512];
  std::snprintf(vBuffer, sizeof(vBuffer), "%f : %f", avValue.x, avValue.y);
  mmapVars[asName] = ColonsToBlanks(vBuffer);
}

void cResourceVarsObject::AddVarVector3f(const tString& asName, const cVector3f& avValue) {
  char vBuffer[512];
  std::snprintf(vBuffer, sizeof(vBuffer), "%f : %f : %f", avValue.x, avValue.y, avValue.z);
  mmapVars[asName] = ColonsToBlanks(vBuffer);
}

void cResourceVarsObject::AddVarColor(const tString& asName, const cColor& aValue) {
  char vBuffer[512];
  std::snprintf(vBuffer, sizeof(vBuffer), "%f : %f : %f : %f", aValue.r, aValue.g, aValue.b, aValue.a);
  mmapVars[asName] = ColonsToBlanks(vBuffer);
}

void cResourceVarsObject::AddVarString(const tString& asName, const tString& asValue) { mmapVars[asName] = asValue; }

}  // namespace vyke
