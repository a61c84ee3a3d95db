// User-class definition files: every variable element of every category of every class read
// through the variable creators, as the definition does, with values made for them, saved as
// "UserVariables" and read back, and the file's own "UserVariables" read into them. The
// definition's structural faults (no names, twins, unknown parents) end the program by design,
// so the class tree itself is left to the tests.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "editor/framework/EdUserClass.h"
#include "editor/framework/EdVar.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "fuzz/FuzzSupport.h"

using namespace vyke;

namespace {

const char* const kCategories[] = {"EditorSetupVars", "TypeVars", "InstanceVars", "Vars"};

void ReadVariables(cEdUserClass* apClass, cXmlElement* apList, bool abInGroup, cEdClassInstance* apValues,
                   std::vector<std::unique_ptr<iEdVar>>& avVars) {
  for (iXmlNode* pNode : apList->GetChildren()) {
    cXmlElement* pElement = pNode->ToElement();
    if (pElement == nullptr) continue;
    if (!abInGroup && pElement->GetValue() == "Group") {
      ReadVariables(apClass, pElement, true, apValues, avVars);
      continue;
    }
    iEdVar* pVar = apClass->CreateVariable(pElement);
    if (pVar == nullptr) return;
    avVars.emplace_back(pVar);
    apValues->AddVarInstance(new cEdVarInstance(pVar));
    if (auto* pFunction = dynamic_cast<cEdVarFunction*>(pVar)) pFunction->GetDeclaration(pVar->GetName());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InitProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const tWString sPath = fuzz::WriteInput("input.def", apData, alSize);
  cXmlDocumentTiny document;
  if (!document.ParseFile(sPath)) return 0;
  cEdUserClassDefinition definition("input.def");
  // A component of no element: a class that reads nothing itself, to read variables with.
  cEdUserClass reader(&definition, nullptr, u"Fuzz");
  reader.Create();
  std::vector<std::unique_ptr<iEdVar>> vVars;
  cEdUserClassInstance values(&reader, 2);
  for (cXmlElement* pList : {document.GetFirstElement("Classes"), document.GetFirstElement("Components")}) {
    if (pList == nullptr) continue;
    for (iXmlNode* pNode : pList->GetChildren()) {
      cXmlElement* pClass = pNode->ToElement();
      if (pClass == nullptr) continue;
      for (const char* pCategory : kCategories) {
        if (cXmlElement* pVars = pClass->GetFirstElement(pCategory))
          ReadVariables(&reader, pVars, false, &values, vVars);
      }
    }
  }
  cXmlDocumentTiny saved("UserVariables");
  values.SaveValues(&saved);
  cEdUserClassInstance copy(&reader, 2);
  for (const auto& pVar : vVars) copy.AddVarInstance(new cEdVarInstance(pVar.get()));
  copy.LoadValues(&saved);
  if (cXmlElement* pOwn = document.GetFirstElement("UserVariables")) copy.LoadValues(pOwn);
  tWStringMap mapValues;
  copy.GetValueMap(mapValues);
  values.SetValuesFromMap(mapValues);
  values.CopyValuesFrom(&copy);
  return 0;
}
