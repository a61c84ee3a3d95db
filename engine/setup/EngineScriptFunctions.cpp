/*
 * Gives scripts one engine object's controls and measurements as global functions. The wrappers
 * forward to the engine in a pointer shared by the whole file, since each is bound as a plain
 * function address with no object of its own. RegisterEngineScriptFunctions sets that pointer
 * first, then pairs each function with a script declaration while a name prefix is in force. The
 * wrappers don't test the pointer, so none may run before registration or after the engine is
 * deleted.
 */
#include "engine/setup/EngineScriptFunctions.h"

#include "engine/script/ScriptRegistration.h"
#include "engine/setup/Engine.h"

namespace vyke {

namespace {

// The engine whose API registered last; never owned.
cEngine* gpEngine = nullptr;

// Returns to the script at once: the loop ends only at its next test of the exit flag, so the
// statements after the call still run.
void Exit() { gpEngine->Exit(); }
void ResetLogicTimer() { gpEngine->ResetLogicTimer(); }
// A refused rate reaches the script only as a logged error, not as a result; GetUpdatesPerSec
// tells which rate is in force.
void SetUpdatesPerSec(int alUpdatesPerSec) { gpEngine->SetUpdatesPerSec(alUpdatesPerSec); }
int GetUpdatesPerSec() { return gpEngine->GetUpdatesPerSec(); }
float GetStepSize() { return gpEngine->GetStepSize(); }
float GetFPS() { return gpEngine->GetFPS(); }
float GetAvgFrameTimeInMS() { return gpEngine->GetAvgFrameTimeInMS(); }
void SetFPSUpdateRate(float afSec) { gpEngine->SetFPSUpdateRate(afSec); }
float GetFPSUpdateRate() { return gpEngine->GetFPSUpdateRate(); }
float GetFrameTime() { return gpEngine->GetFrameTime(); }
// Double, unlike the float getters around it, so its script declaration must say double too.
double GetGameTime() { return gpEngine->GetGameTime(); }
void SetLimitFPS(bool abX) { gpEngine->SetLimitFPS(abX); }
bool GetLimitFPS() { return gpEngine->GetLimitFPS(); }
void SetWaitIfAppOutOfFocus(bool abX) { gpEngine->SetWaitIfAppOutOfFocus(abX); }
bool GetWaitIfAppOutOfFocus() { return gpEngine->GetWaitIfAppOutOfFocus(); }
void SetUpdaterPaused(const tString& asContainer, const tString& asUpdate, bool abPaused) {
  gpEngine->SetUpdaterPaused(asContainer, asUpdate, abPaused);
}
void SetAllUpdatersPaused(const tString& asContainer, bool abPaused) {
  gpEngine->SetAllUpdatersPaused(asContainer, abPaused);
}
void SetGlobalUpdaterPaused(const tString& asUpdate, bool abPaused) {
  gpEngine->SetGlobalUpdaterPaused(asUpdate, abPaused);
}
void SetAllGlobalUpdatersPaused(bool abPaused) { gpEngine->SetAllGlobalUpdatersPaused(abPaused); }
void SetSceneRenderFlags(uint32_t alFlags) { gpEngine->SetSceneRenderFlags(alFlags); }
uint32_t GetSceneRenderFlags() { return gpEngine->GetSceneRenderFlags(); }
float GetAvgLogicFrameTimeMS() { return gpEngine->GetAvgLogicFrameTimeMS(); }
float GetAvgVariableFrameTimeMS() { return gpEngine->GetAvgVariableFrameTimeMS(); }
float GetAvgRenderFrameTimeMS() { return gpEngine->GetAvgRenderFrameTimeMS(); }
float GetMinMS() { return gpEngine->GetMinMS(); }
float GetMaxMS() { return gpEngine->GetMaxMS(); }
// The engine returns both rates as one pair; it is split here because the script declaration takes
// two output parameters.
void GetFPSMinMax(float& afMin, float& afMax) {
  const auto [fMin, fMax] = gpEngine->GetFPSMinMax();
  afMin = fMin;
  afMax = fMax;
}
// The time of the highest rate first, so the smaller time comes first.
void GetFrameTimeMinMax(float& afMin, float& afMax) {
  // With rates between 50 and 100 frames a second, afMin gets the frame time at 100 and afMax the
  // one at 50.
  const auto [fMin, fMax] = gpEngine->GetFrameTimeMinMax();
  afMin = fMin;
  afMax = fMax;
}

}  // namespace

// A second call points all the wrappers at the new engine, including those bound by an earlier
// call, because they share the one pointer.
void RegisterEngineScriptFunctions(cEngine* apEngine) {
  gpEngine = apEngine;
  // Stays in force until it is cleared at the end, so the declarations in between carry bare
  // names.
  SetGlobalFunctionPrefix("cEngine");
  RegisterGlobalFunction("void Exit()", ScriptFunction(&Exit));
  RegisterGlobalFunction("void ResetLogicTimer()", ScriptFunction(&ResetLogicTimer));
  RegisterGlobalFunction("void SetUpdatesPerSec(int alUpdatesPerSec)", ScriptFunction(&SetUpdatesPerSec));
  RegisterGlobalFunction("int GetUpdatesPerSec()", ScriptFunction(&GetUpdatesPerSec));
  RegisterGlobalFunction("float GetStepSize()", ScriptFunction(&GetStepSize));
  RegisterGlobalFunction("float GetFPS()", ScriptFunction(&GetFPS));
  RegisterGlobalFunction("float GetAvgFrameTimeInMS()", ScriptFunction(&GetAvgFrameTimeInMS));
  RegisterGlobalFunction("void SetFPSUpdateRate(float afSec)", ScriptFunction(&SetFPSUpdateRate));
  RegisterGlobalFunction("float GetFPSUpdateRate()", ScriptFunction(&GetFPSUpdateRate));
  RegisterGlobalFunction("float GetFrameTime()", ScriptFunction(&GetFrameTime));
  RegisterGlobalFunction("double GetGameTime()", ScriptFunction(&GetGameTime));
  RegisterGlobalFunction("void SetLimitFPS(bool abX)", ScriptFunction(&SetLimitFPS));
  RegisterGlobalFunction("bool GetLimitFPS()", ScriptFunction(&GetLimitFPS));
  RegisterGlobalFunction("void SetWaitIfAppOutOfFocus(bool abX)", ScriptFunction(&SetWaitIfAppOutOfFocus));
  RegisterGlobalFunction("bool GetWaitIfAppOutOfFocus()", ScriptFunction(&GetWaitIfAppOutOfFocus));
  // The declaration is text that the C++ compiler can't compare with the function: types and order
  // must be kept equal by hand. Here &in stands for the const references.
  RegisterGlobalFunction(
      "void SetUpdaterPaused(const tString&in asContainer, const tString&in asUpdate, bool abPaused)",
      ScriptFunction(&SetUpdaterPaused));
  RegisterGlobalFunction("void SetAllUpdatersPaused(const tString&in asContainer, bool abPaused)",
                         ScriptFunction(&SetAllUpdatersPaused));
  RegisterGlobalFunction("void SetGlobalUpdaterPaused(const tString&in asUpdate, bool abPaused)",
                         ScriptFunction(&SetGlobalUpdaterPaused));
  RegisterGlobalFunction("void SetAllGlobalUpdatersPaused(bool abPaused)", ScriptFunction(&SetAllGlobalUpdatersPaused));
  // Bound directly, without a wrapper: the method is static and needs no engine object.
  RegisterGlobalFunction("uint GetPerFrameUpdateSteps()", ScriptFunction(&cEngine::GetPerFrameUpdateSteps));
  RegisterGlobalFunction("void SetSceneRenderFlags(uint alFlags)", ScriptFunction(&SetSceneRenderFlags));
  RegisterGlobalFunction("uint GetSceneRenderFlags()", ScriptFunction(&GetSceneRenderFlags));
  RegisterGlobalFunction("float GetAvgLogicFrameTimeMS()", ScriptFunction(&GetAvgLogicFrameTimeMS));
  RegisterGlobalFunction("float GetAvgVariableFrameTimeMS()", ScriptFunction(&GetAvgVariableFrameTimeMS));
  RegisterGlobalFunction("float GetAvgRenderFrameTimeMS()", ScriptFunction(&GetAvgRenderFrameTimeMS));
  RegisterGlobalFunction("float GetMinMS()", ScriptFunction(&GetMinMS));
  RegisterGlobalFunction("float GetMaxMS()", ScriptFunction(&GetMaxMS));
  // &out stands for the non-const references; the script's variables receive the values when the
  // call returns.
  RegisterGlobalFunction("void GetFPSMinMax(float &out afMin, float &out afMax)", ScriptFunction(&GetFPSMinMax));
  RegisterGlobalFunction("void GetFrameTimeMinMax(float &out afMin, float &out afMax)",
                         ScriptFunction(&GetFrameTimeMinMax));
  // Without this, global functions registered afterwards would come under the engine's prefix as
  // well.
  SetGlobalFunctionPrefix("");
}

}  // namespace vyke
