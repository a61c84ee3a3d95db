#pragma once

// cPrepParserVarContainer: preprocessor variables, name to text value, iterated in name order.
// Material types, renderers and scripts pass one with every shader and program request; the
// preprocessor keeps three of them (environment, caller's, defined by the source).

#include <map>

#include "engine/system/ScriptableBaseClass.h"
#include "engine/system/SystemTypes.h"

namespace vyke {

using tPrepParserVarMap = std::map<tString, tString>;
using tPrepParserIntMap = std::map<tString, int>;

class cPrepParserVarContainer : public iScriptableBaseClass {
 public:
  tString GetScriptableClassName() const override { return "cPrepParserVarContainer"; }

  // An existing name takes the new value.
  void Add(const tString& asName, const tString& asValue = "") { m_mapVars[asName] = asValue; }
  void AddInt(const tString& asName, int alValue);
  void AddFloat(const tString& asName, float afValue);
  // Null when the variable is missing.
  const tString* GetVar(const tString& asName) const;
  bool Exists(const tString& asName) const { return m_mapVars.count(asName) != 0; }
  // Empties the variables and both integer tables.
  void Clear();

  const tPrepParserVarMap& GetVars() const { return m_mapVars; }
  size_t GetVarNum() const { return m_mapVars.size(); }

  // Name to integer tables the shader-language parser hands to a compiled shader's binding lists.
  tPrepParserIntMap& GetSymbolMapA() { return m_mapSymbolsA; }
  tPrepParserIntMap& GetSymbolMapB() { return m_mapSymbolsB; }

 private:
  tPrepParserVarMap m_mapVars;
  tPrepParserIntMap m_mapSymbolsA;
  tPrepParserIntMap m_mapSymbolsB;
};

}  // namespace vyke
