// Procedural animations and their tracks for scripts; the mesh entity that owns them applies
// the tracks to its parts in its own update.

#include "engine/scene/ProcAnimation.h"
#include "engine/script_api/GraphicsScriptParts.h"

namespace vyke {

namespace {

// The argument is not used.
int TrackCycles(int alX, cProcAnimationTrack* apThis) {
  (void)alX;
  // The script declaration of GetCycles has an int parameter while the track's own getter is
  // called without one. The wrapper bridges the two signatures, so GetCycles(0) and GetCycles(5)
  // give the same result.
  return apThis->GetCycles();
}

// The animation does not know its entity's parts: a script's update steps its fades and time,
// the tracks apply to nothing here.
void AnimationUpdate(float afTimeStep, cProcAnimation* apThis) {
  // The empty list is a local that lives for the call. With no entities in it, stepping an
  // animation from a script moves no part of a mesh.
  tProcAnimationEntityVec vNoEntities;
  apThis->Update(afTimeStep, vNoEntities);
}

// The handle type has to come first, since the declarations after it name no class and attach to
// the type registered last.
void RegisterTrack() {
  RegisterGraphicsHandleType<cProcAnimationTrack>("cProcAnimationTrack");
  using T = cProcAnimationTrack;
  // The fourth field names the script enum that the declaration's text uses, here eProcAnimType or
  // eEasing. A new declaration that mentions an enum should carry its name in the same way; the
  // false before it only fills the third field for a member function.
  RegisterGraphicsDecls({
      {"int GetEntityIndex()", ScriptMethod(&T::GetEntityIndex)},
      {"void SetType(eProcAnimType aType)", ScriptMethod(&T::SetType), false, "eProcAnimType"},
      {"void SetAxes(uint alAxisFlags)", ScriptMethod(&T::SetAxes)},
      {"void SetOffsetMin(float afX)", ScriptMethod(&T::SetOffsetMin)},
      {"void SetOffsetMax(float afX)", ScriptMethod(&T::SetOffsetMax)},
      {"void SetReverseMotion(bool abX)", ScriptMethod(&T::SetReverseMotion)},
      {"void SetEasing(eEasing aFunc)", ScriptMethod(&T::SetEasing), false, "eEasing"},
      {"void SetCycles(int alX)", ScriptMethod(&T::SetCycles)},
      {"void SetNoiseAmount(float afX)", ScriptMethod(&T::SetNoiseAmount)},
      {"void SetNoiseFreq(int alX)", ScriptMethod(&T::SetNoiseFreq)},
      {"void SetApplyNoiseBefore(bool abX)", ScriptMethod(&T::SetApplyNoiseBefore)},
      {"eProcAnimType GetType()", ScriptMethod(&T::GetType), false, "eProcAnimType"},
      {"uint GetAxes()", ScriptMethod(&T::GetAxes)},
      {"float GetOffsetMin()", ScriptMethod(&T::GetOffsetMin)},
      {"float GetOffsetMax()", ScriptMethod(&T::GetOffsetMax)},
      {"bool GetReverseMotion()", ScriptMethod(&T::GetReverseMotion)},
      {"eEasing GetEasing()", ScriptMethod(&T::GetEasing), false, "eEasing"},
      {"int GetCycles(int alX)", ScriptFunction(&TrackCycles), true},
      {"float GetNoiseAmount()", ScriptMethod(&T::GetNoiseAmount)},
      {"int GetNoiseFreq()", ScriptMethod(&T::GetNoiseFreq)},
      {"bool GetApplyNoiseBefore()", ScriptMethod(&T::GetApplyNoiseBefore)},
  });
}

// Speed and amount each have a direct setter and a fade that takes a time as well. The fades
// advance in Update, which is bound to the wrapper above because the animation's own Update also
// wants an entity list.
void RegisterAnimation() {
  RegisterGraphicsHandleType<cProcAnimation>("cProcAnimation");
  using A = cProcAnimation;
  RegisterGraphicsDecls({
      {"void SetActive(bool abX)", ScriptMethod(&A::SetActive)},
      {"bool IsActive()", ScriptMethod(&A::IsActive)},
      {"void SetLooping(bool abX)", ScriptMethod(&A::SetLooping)},
      {"bool GetLooping()", ScriptMethod(&A::GetLooping)},
      {"void SetPaused(bool abX)", ScriptMethod(&A::SetPaused)},
      {"bool GetPaused()", ScriptMethod(&A::GetPaused)},
      {"void SetTime(float afX)", ScriptMethod(&A::SetTime)},
      {"float GetTime()", ScriptMethod(&A::GetTime)},
      {"void SetSpeed(float afX)", ScriptMethod(&A::SetSpeed)},
      {"void FadeSpeed(float afX, float afTime)", ScriptMethod(&A::FadeSpeed)},
      {"float GetSpeed()", ScriptMethod(&A::GetSpeed)},
      {"void SetAmount(float afX)", ScriptMethod(&A::SetAmount)},
      {"void FadeAmount(float afX, float afTime)", ScriptMethod(&A::FadeAmount)},
      {"float GetAmount()", ScriptMethod(&A::GetAmount)},
      {"void Update(float afTimeStep)", ScriptFunction(&AnimationUpdate), true},
  });
}

}  // namespace

// Neither set of declarations mentions the other's type, and each function begins with its own
// handle type, so the two calls do not depend on each other's order.
void RegisterProcAnimationScriptApi() {
  RegisterTrack();
  RegisterAnimation();
}

}  // namespace vyke
