#pragma once

// cResourceVarsObject: named variables kept as text, read from the child elements of an XML
// element ("Name", "Value") and read back as typed values with defaults. Base of the map-data
// loaders; the material reader uses it too.

#include <map>

#include "engine/system/MathTypes.h"
#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

class cColor;
class cXmlElement;

class cResourceVarsObject : public iScriptableBaseClass {
 public:
  tString GetScriptableClassName() const override { return "cResourceVarsObject"; }

  // Replaces every variable by the element's children; a repeated name keeps its first value.
  void LoadVariables(cXmlElement* apElement);

  bool GetVarBool(const tString& asName, bool abDefault) const;
  int GetVarInt(const tString& asName, int alDefault) const;
  float GetVarFloat(const tString& asName, float afDefault) const;
  cVector2f GetVarVector2f(const tString& asName, const cVector2f& avDefault) const;
  cVector3f GetVarVector3f(const tString& asName, const cVector3f& avDefault) const;
  cColor GetVarColor(const tString& asName, const cColor& aDefault) const;
  tString GetVarString(const tString& asName, const tString& asDefault) const;

  // Each stores the value, replacing one of the same name.
  void AddVarBool(const tString& asName, bool abValue);
  void AddVarInt(const tString& asName, int alValue);
  void AddVarFloat(const tString& asName, float afValue = 0);
  void AddVarVector2f(const tString& asName, const cVector2f& avValue);
  void AddVarVector3f(const tString& asName, const cVector3f& avValue);
  void AddVarColor(const tString& asName, const cColor& aValue);
  void AddVarString(const tString& asName, const tString& asValue);

 private:
  // Null when the variable is missing.
  const char* GetVar(const tString& asName) const;

  std::map<tString, tString> mmapVars;
};

}  // namespace vyke
