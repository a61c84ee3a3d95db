#include "engine/script/Event.h"
#include "engine/script/LowLevelScript.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptApiModules.h"

namespace vyke {

namespace {
struct cEnumValue {
  const char* mpName;
  int mlValue;
};

template <size_t N>
void RegisterEnumWithValues(iLowLevelScript* apLowLevelScript, const char* apName, const cEnumValue (&avValues)[N]) {
  if (!apLowLevelScript->RegisterEnum(apName)) return;
  for (const cEnumValue& value : avValues) apLowLevelScript->RegisterEnumValue(apName, value.mpName, value.mlValue);
}
}  // namespace

void RegisterEnumsScriptApi(iLowLevelScript* apLowLevelScript) {
  BeginScriptRegistration(apLowLevelScript);

  static const cEnumValue kCompareTypes[] = {
      {"eEventCompareType_Equal", eEventCompareType_Equal},
      {"eEventCompareType_NotEqual", eEventCompareType_NotEqual},
      {"eEventCompareType_Greater", eEventCompareType_Greater},
      {"eEventCompareType_GreaterOrEqual", eEventCompareType_GreaterOrEqual},
      {"eEventCompareType_Lesser", eEventCompareType_Lesser},
      {"eEventCompareType_LesserOrEqual", eEventCompareType_LesserOrEqual},
      {"eEventCompareType_InsideInterval", eEventCompareType_InsideInterval},
      {"eEventCompareType_InsideOrEqualInterval", eEventCompareType_InsideOrEqualInterval},
      {"eEventCompareType_LastEnum", eEventCompareType_LastEnum},
  };
  RegisterEnumWithValues(apLowLevelScript, "eEventCompareType", kCompareTypes);

  static const cEnumValue kOpTypes[] = {
      {"eEventOpType_Set", eEventOpType_Set}, {"eEventOpType_Add", eEventOpType_Add},
      {"eEventOpType_Mul", eEventOpType_Mul}, {"eEventOpType_Div", eEventOpType_Div},
      {"eEventOpType_LastEnum", eEventOpType_LastEnum},
  };
  RegisterEnumWithValues(apLowLevelScript, "eEventOpType", kOpTypes);

  static const cEnumValue kFactValues[] = {
      {"eEventFactValue_Int", eEventFactValue_Int},
      {"eEventFactValue_Float", eEventFactValue_Float},
      {"eEventFactValue_String", eEventFactValue_String},
      {"eEventFactValue_LastEnum", eEventFactValue_LastEnum},
  };
  RegisterEnumWithValues(apLowLevelScript, "eEventFactValue", kFactValues);
}

}  // namespace vyke
