/*
 * Hands scripts the constants for XML nodes, world streaming, events, AI paths and noise, one
 * table per enum, through RegisterScriptEnum. A row pairs the text a script writes with the C++
 * constant, so the compiler supplies the number but doesn't check the spelling of the text.
 * RegisterEnumsScriptApi calls the three functions after BeginScriptRegistration, without which
 * RegisterScriptEnum only logs an error.
 */
#include "engine/script_api/ScriptEnumRegistration.h"

#include "engine/scene/AINodeContainer.h"
#include "engine/script/Event.h"
#include "engine/system/FractalNoiseParams.h"
#include "engine/system/XmlNode.h"
#include "engine/world_loading/WorldStreamer.h"

namespace vyke {

void RegisterXmlAndStreamingEnums() {
  // LastEnum is registered like a real value, so script code that loops over an enum can use it as
  // the bound.
  RegisterScriptEnum("eXmlNodeType", {
      {"eXmlNodeType_Element", eXmlNodeType_Element},
      {"eXmlNodeType_LastEnum", eXmlNodeType_LastEnum},
  });
  // Values come from the header, not from row order, so moving a row changes nothing for scripts.
  RegisterScriptEnum("eWorldStreamPriority", {
      {"eWorldStreamPriority_Paused", eWorldStreamPriority_Paused},
      {"eWorldStreamPriority_Low", eWorldStreamPriority_Low},
      {"eWorldStreamPriority_Normal", eWorldStreamPriority_Normal},
      {"eWorldStreamPriority_High", eWorldStreamPriority_High},
      {"eWorldStreamPriority_VeryHigh", eWorldStreamPriority_VeryHigh},
      {"eWorldStreamPriority_LastEnum", eWorldStreamPriority_LastEnum},
  });
}

void RegisterEventAndAIEnums() {
  // A comparison added in Event.h stays unknown to scripts until it gets a row here.
  RegisterScriptEnum("eEventCompareType", {
      {"eEventCompareType_Equal", eEventCompareType_Equal},
      {"eEventCompareType_NotEqual", eEventCompareType_NotEqual},
      {"eEventCompareType_Greater", eEventCompareType_Greater},
      {"eEventCompareType_GreaterOrEqual", eEventCompareType_GreaterOrEqual},
      {"eEventCompareType_Lesser", eEventCompareType_Lesser},
      {"eEventCompareType_LesserOrEqual", eEventCompareType_LesserOrEqual},
      {"eEventCompareType_InsideInterval", eEventCompareType_InsideInterval},
      {"eEventCompareType_InsideOrEqualInterval", eEventCompareType_InsideOrEqualInterval},
      {"eEventCompareType_LastEnum", eEventCompareType_LastEnum},
  });
  RegisterScriptEnum("eEventOpType", {
      {"eEventOpType_Set", eEventOpType_Set},
      {"eEventOpType_Add", eEventOpType_Add},
      {"eEventOpType_Mul", eEventOpType_Mul},
      {"eEventOpType_Div", eEventOpType_Div},
      {"eEventOpType_LastEnum", eEventOpType_LastEnum},
  });
  RegisterScriptEnum("eEventFactValue", {
      {"eEventFactValue_Int", eEventFactValue_Int},
      {"eEventFactValue_Float", eEventFactValue_Float},
      {"eEventFactValue_String", eEventFactValue_String},
      {"eEventFactValue_LastEnum", eEventFactValue_LastEnum},
  });
  // The one table of this file without a LastEnum row, so scripts have no bound to loop up to.
  RegisterScriptEnum("eAIFreePathFlag", {
      {"eAIFreePathFlag_SkipStatic", eAIFreePathFlag_SkipStatic},
      {"eAIFreePathFlag_SkipDynamic", eAIFreePathFlag_SkipDynamic},
      {"eAIFreePathFlag_SkipVolatile", eAIFreePathFlag_SkipVolatile},
  });
}

void RegisterNoiseEnums() {
  // Renaming the quoted text breaks scripts that use it, even though the C++ still builds.
  RegisterScriptEnum("eNoiseType", {
      {"eNoiseType_Cosine", eNoiseType_Cosine},
      {"eNoiseType_Cubic", eNoiseType_Cubic},
      {"eNoiseType_Perlin", eNoiseType_Perlin},
      {"eNoiseType_LastEnum", eNoiseType_LastEnum},
  });
}

}  // namespace vyke
