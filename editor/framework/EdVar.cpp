/*
 * Reads variables and enum types from XML elements and keeps one object's values as text. The Load
 * overrides of the variable types first run iEdVar::Load, which stops them when there is no name,
 * and then read their own attributes. Enum variables search a shared list of global types, filled
 * from the globals file on first use, before falling back to a type of their own. A
 * cEdClassInstance owns its values and matches them by variable name when copying, saving, loading
 * or exchanging them with a map.
 */
#include "editor/framework/EdVar.h"

#include "editor/framework/EdUserClass.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "engine/system/XmlDocument.h"

namespace vyke {

namespace {

tWStringVec Split(const tWString& asText, const tWString& asSeparators) {
  tWStringVec vPieces;
  cString::GetStringVecW(asText, vPieces, &asSeparators);
  return vPieces;
}

// Null means not read yet. The list holds pointers to its types, so a type keeps its address while
// the list grows. Enum variables keep such raw addresses in mpEnumType, so the list must outlive
// their use.
std::unique_ptr<tEdEnumTypeList> gpGlobalEnums;

// Values are written as UTF-8; files saved before that hold one byte per character, which
// reads back as that character instead of being mangled.
tWString ReadSavedText(const tString& asText) {
  // The text counts as UTF-8 only if it survives the trip to wide characters and back unchanged.
  // Plain ASCII always reads the same either way; a lone byte such as 0xE9 is not valid UTF-8 and
  // is meant for the per-character path.
  tWString sWide = cSystem::Utf8ToWide(asText);
  if (cSystem::WideToUtf8(sWide) == asText) return sWide;
  return cString::To16Char(asText);
}

}  // namespace

// ---- Variables ----

bool iEdVar::Load(cXmlElement* apElement) {
  if (apElement == nullptr) return false;
  msName = apElement->GetAttributeStringW("Name", u"");
  if (msName.empty()) return false;
  msDefaultValue = apElement->GetAttributeStringW("DefaultValue", GetTypeDefault());
  msDescription = apElement->GetAttributeStringW("Description", u"");
  // The older files name the default "Value".
  if (msDefaultValue.empty()) msDefaultValue = apElement->GetAttributeStringW("Value", u"");
  return true;
}

bool cEdVarFloat::Load(cXmlElement* apElement) {
  if (!iEdVar::Load(apElement)) return false;
  mfMin = apElement->GetAttributeFloat("Min", 0);
  mfMax = apElement->GetAttributeFloat("Max", 0);
  // A slider needs a real range and a log scale a minimum above zero. Min 0 and Max 10 can have a
  // slider but no log scale; without Min and Max both are 0, and both options stay off whatever
  // the element says.
  mbSlider = mfMin != mfMax ? apElement->GetAttributeBool("Slider", false) : false;
  mbLogScale = mfMin > 0 ? apElement->GetAttributeBool("UseLogScale", false) : false;
  mbStrictRange = apElement->GetAttributeBool("StrictRange", false);
  return true;
}

int cEdVarFile::ReadResType(cXmlElement* apElement) {
  static const char* const kTypes[] = {"Texture1D", "Texture2D", "Texture3D", "CubeMap",
                                       "Material",  "Sound",     "ParticleSystem", "Custom"};
  const tString sType = apElement->GetAttributeString("ResType", "Custom");
  // The loop stops before "Custom", so that name and an unknown one both end at the return below.
  // "Sound" gives 5. The order must match the cases in cEdVarInputFile::CreateInputWidget.
  for (int i = 0; i < kResTypeCustom; ++i)
    if (sType == kTypes[i]) return i;
  return kResTypeCustom;
}

bool cEdVarFile::Load(cXmlElement* apElement) {
  if (!iEdVar::Load(apElement)) return false;
  mlResType = ReadResType(apElement);
  if (mlResType == kResTypeCustom) {
    for (const tWString& s : Split(cString::To16Char(apElement->GetAttributeString("Extensions", "")), u"\t\n\r ,"))
      mvExtensions.push_back(s);
  }
  return true;
}

bool cEdVarFunction::Load(cXmlElement* apElement) {
  if (!iEdVar::Load(apElement)) return false;
  msPrefix = apElement->GetAttributeStringW("Prefix", u"");
  msSuffix = apElement->GetAttributeStringW("Suffix", u"");
  msReturnType = apElement->GetAttributeStringW("ReturnType", u"void");
  for (const tWString& sParam : Split(apElement->GetAttributeStringW("Params", u""), u",")) {
    tWStringVec vWords = Split(sParam, u" \t\n");
    // A lone "void" is the C way to write an empty parameter list, so it adds nothing.
    if (vWords.size() == 1 && vWords[0] == u"void") continue;
    if (vWords.size() < 2) return false;
    tWString sType;
    // The last word is the name and all before it the type, joined by single spaces: "const
    // tString &in asName" gives the type "const tString &in" and the name "asName".
    for (size_t i = 0; i + 1 < vWords.size(); ++i) sType += (i ? u" " : u"") + vWords[i];
    mvParamTypes.push_back(sType);
    mvParamNames.push_back(vWords.back());
  }
  return true;
}

// With return type "int" and one parameter "int alX", the name "Foo" gives "int Foo(int alX)" and
// a body of "return 0;". The search for "int" also covers "uint". A void function gets an empty
// body.
tWString cEdVarFunction::GetDeclaration(const tWString& asFunctionName) const {
  tWString s = msReturnType + u" " + asFunctionName + u"(";
  for (size_t i = 0; i < mvParamTypes.size(); ++i) s += (i ? u", " : u"") + mvParamTypes[i] + u" " + mvParamNames[i];
  s += u")\n{\n";
  if (msReturnType != u"void") {
    tWString sReturn;
    if (msReturnType.find(u"int") != tWString::npos)
      sReturn = u"0";
    else if (msReturnType == u"float")
      sReturn = u"0.0f";
    else if (msReturnType == u"bool")
      sReturn = u"true";
    s += u"\treturn " + sReturn + u";\n";
  }
  return s + u"}";
}

bool cEdVarConnection::Load(cXmlElement* apElement) {
  if (!iEdVar::Load(apElement)) return false;
  mvConnectableTypes = Split(apElement->GetAttributeStringW("ConnectableTypes", u""), u",");
  mlMaxConnections = static_cast<unsigned int>(apElement->GetAttributeInt("MaxConnections", 0));
  return true;
}

// ---- Enums ----

bool cEdEnumType::Load(cXmlElement* apElement) {
  msName = apElement->GetAttributeStringW("Name", u"");
  // Children that are not elements are skipped. The tag of a child is not checked, so each child
  // element adds a value, even one without a name.
  for (iXmlNode* pNode : apElement->GetChildren())
    if (cXmlElement* pValue = pNode->ToElement()) mvValues.push_back(pValue->GetAttributeStringW("Name", u""));
  return !mvValues.empty();
}

cEdEnumType* cEdVarEnum::CreateEnumType(tEdEnumTypeList* apGlobalList, cXmlElement* apElement, bool abGlobal) {
  auto pType = std::make_unique<cEdEnumType>();
  if (!pType->Load(apElement)) {
    Error("Could not create Enum type %s, no enum values found\n", cSystem::WideToUtf8(pType->GetName()).c_str());
    return nullptr;
  }
  pType->SetGlobal(abGlobal);
  // A global type with no list to hold it is handed to the caller, just like a local one.
  if (abGlobal && apGlobalList) {
    apGlobalList->push_back(std::move(pType));
    return apGlobalList->back().get();
  }
  return pType.release();
}

tEdEnumTypeList& cEdVarEnum::GetGlobalEnums() {
  if (gpGlobalEnums) return *gpGlobalEnums;
  // The list is made before the file is opened, so a failed read leaves an empty list that later
  // calls return without trying again, until DestroyGlobalEnums.
  gpGlobalEnums = std::make_unique<tEdEnumTypeList>();
  std::unique_ptr<iXmlDocument> pDoc(cEdUserClassDefinition::LoadResourceDocument("editor/userclasses/globals.def"));
  if (pDoc == nullptr) {
    Error("Could not create user variable globals");
    return *gpGlobalEnums;
  }
  if (cXmlElement* pEnums = pDoc->GetFirstElement("Enums")) {
    for (iXmlNode* pNode : pEnums->GetChildren()) {
      cXmlElement* pElement = pNode->ToElement();
      if (pElement == nullptr) continue;
      // The first type without values ends the reading; the types before it stay usable.
      if (CreateEnumType(gpGlobalEnums.get(), pElement, true) == nullptr) {
        Error("Could not create global Enum type\n");
        Error("Could not create user variable globals");
        break;
      }
    }
  }
  return *gpGlobalEnums;
}

void cEdVarEnum::DestroyGlobalEnums() { gpGlobalEnums.reset(); }

cEdEnumType* cEdVarEnum::FindEnumType(const tEdEnumTypeList& avList, const tWString& asName) {
  for (const auto& pType : avList)
    if (pType->GetName() == asName) return pType.get();
  return nullptr;
}

bool cEdVarEnum::Load(cXmlElement* apElement) {
  if (!iEdVar::Load(apElement)) return false;
  mpEnumType = FindEnumType(GetGlobalEnums(), apElement->GetAttributeStringW("EnumType", u""));
  if (mpEnumType == nullptr) {
    // The values are the element's children and the type takes the variable's name.
    mpLocalType.reset(CreateEnumType(nullptr, apElement, false));
    mpEnumType = mpLocalType.get();
  }
  if (mpEnumType == nullptr) return false;
  const tWStringVec& vValues = mpEnumType->GetValues();
  // A default that is not among the values is replaced by the first one: with values "Low" and
  // "High", a default of "Mid" becomes "Low".
  for (const tWString& s : vValues)
    if (s == GetDefaultValue()) return true;
  if (!vValues.empty()) SetDefaultValue(vValues.front());
  return true;
}

// ---- Instances ----

bool cEdVarInstance::SetValue(const tWString& asValue) {
  if (asValue == msValue) return false;
  msValue = asValue;
  return true;
}

void cEdClassInstance::AddVarInstance(cEdVarInstance* apVar) {
  if (apVar == nullptr) return;
  for (auto& pVar : mvVars) {
    if (pVar->GetName() == apVar->GetName()) {
      // Replacing in place keeps the order and lets a later class override an earlier value. The
      // old instance is deleted here, so pointers to it become invalid.
      pVar.reset(apVar);
      return;
    }
  }
  mvVars.emplace_back(apVar);
}

cEdVarInstance* cEdClassInstance::GetVarInstance(int alIndex) const {
  if (alIndex < 0 || alIndex >= GetVarInstanceNum()) return nullptr;
  return mvVars[static_cast<size_t>(alIndex)].get();
}

cEdVarInstance* cEdClassInstance::GetVarInstanceByName(const tWString& asName) const {
  for (const auto& pVar : mvVars)
    if (pVar->GetName() == asName) return pVar.get();
  return nullptr;
}

bool cEdClassInstance::SetVarValue(const tWString& asName, const tWString& asValue) {
  cEdVarInstance* pVar = GetVarInstanceByName(asName);
  return pVar && pVar->SetValue(asValue);
}

void cEdClassInstance::CopyValuesFrom(const cEdClassInstance* apOther) {
  if (apOther == nullptr) return;
  // Only names are compared, not variable types; values the other instance lacks stay as they are.
  for (const auto& pVar : mvVars)
    if (cEdVarInstance* pTheirs = apOther->GetVarInstanceByName(pVar->GetName())) pVar->SetValue(pTheirs->GetValue());
}

void cEdClassInstance::SaveValues(cXmlElement* apElement) const {
  if (apElement == nullptr) return;
  // Children are added without removing those already there, so a second save into the same
  // element would list the values twice.
  for (const auto& pVar : mvVars) {
    cXmlElement* pElement = apElement->CreateChildElement("Var");
    pElement->SetAttributeString("Name", cSystem::WideToUtf8(pVar->GetName()));
    pElement->SetAttributeString("Value", cSystem::WideToUtf8(pVar->GetValue()));
  }
}

void cEdClassInstance::LoadValues(cXmlElement* apElement) {
  if (apElement == nullptr) return;
  for (iXmlNode* pNode : apElement->GetChildren()) {
    cXmlElement* pElement = pNode->ToElement();
    if (pElement == nullptr) continue;
    const tWString sValue = ReadSavedText(pElement->GetAttributeString("Value", ""));
    // When a name occurs twice in the element, the later value wins.
    if (cEdVarInstance* pVar = GetVarInstanceByName(ReadSavedText(pElement->GetAttributeString("Name", ""))))
      pVar->SetValue(sValue);
  }
}

void cEdClassInstance::GetValueMap(tWStringMap& amapValues) const {
  // Entries of other names stay in the map, so the values of several instances can be gathered in
  // one.
  for (const auto& pVar : mvVars) amapValues[pVar->GetName()] = pVar->GetValue();
}

void cEdClassInstance::SetValuesFromMap(const tWStringMap& amapValues) {
  for (const auto& pVar : mvVars) {
    auto it = amapValues.find(pVar->GetName());
    if (it != amapValues.end()) pVar->SetValue(it->second);
  }
}

}  // namespace vyke
