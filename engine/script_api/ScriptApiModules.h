#pragma once

// The modules that declare the engine API to scripts, called by the script back end's
// RegisterScriptApi in its fixed order: each may use only the types of the modules before it.

namespace vyke {

class cEngine;
class iLowLevelScript;

void RegisterEnumsScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterMathTypesScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterColorScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterDateAndIdScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterStringTypesScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterContainersScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterGraphicsScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterSoundScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterInputScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterGuiScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterSceneScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterPhysicsScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterDataScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterAiAndEventsScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterMathScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterStringScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterSystemScriptApi(iLowLevelScript* apLowLevelScript);
void RegisterEngineScriptApi(iLowLevelScript* apLowLevelScript, cEngine* apEngine);
void RegisterScriptModuleScriptApi(iLowLevelScript* apLowLevelScript, cEngine* apEngine);

}  // namespace vyke
