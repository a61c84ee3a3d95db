// The cPhysics and cSound functions of scripts: the physics module's worlds and impact limits,
// the type-tested downcasts of bodies and joints, and the sound handler, music player and event
// system of the sound module. Without its module a function does nothing and answers null,
// false or 0.

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/EngineModuleGroups.h"
#include "engine/script_api/EngineScriptModules.h"
#include "engine/script_api/ScriptMadeObjects.h"
#include "engine/sound/MusicPlayer.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundEventSystem.h"
#include "engine/sound/SoundHandler.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/sound/SoundEvent.h"
#include "engine/sound/SoundEventData.h"

namespace vyke {

namespace {

// ---- cPhysics ----
cPhysics* PhysicsModule() { return GetEngineScriptModules().mpPhysics; }

// MadeForScript records the new world as made by a script, which is what later lets DestroyWorld
// accept it. A world returned without that step could not be given back by the script.
iPhysicsWorld* CreateWorld(bool abAddSurfaceData) {
  return PhysicsModule() ? MadeForScript(PhysicsModule()->CreateWorld(abAddSurfaceData)) : nullptr;
}
// Scripts destroy only the module's own worlds that they made (ScriptMadeObjects.h); a scene
// world's bodies, joints and characters live in its physics world, so that one goes only with the
// scene world.
void DestroyWorld(iPhysicsWorld* apWorld) {
  // The name passed along is the one scripts call the function by, prefix included. Nothing below
  // looks at the world until the handle has passed this test.
  if (PhysicsModule() == nullptr || !ScriptHandleGiven(apWorld, "cPhysics_DestroyWorld")) return;
  // Asks the module by pointer before the world is used for anything else, so a handle to a world
  // the module doesn't list is reported and left alone.
  if (!PhysicsModule()->HasWorld(apWorld)) {
    Error(eLogLabel_Physics, "Can't destroy physics world %p: it isn't one of the physics module's worlds\n",
          static_cast<void*>(apWorld));
    return;
  }
  cScene* pScene = GetEngineScriptModules().mpScene;
  // The search for a user runs only when the running script holds the physics world. Otherwise the
  // decision falls to GiveBackScriptUser below, and the script isn't told about a scene world it
  // has no part in.
  if (pScene && RunningScriptHolds(apWorld)) {
    for (cWorld* pWorld : pScene->GetWorlds()) {
      // One scene world that still points at this physics world is enough to refuse. Destroying it
      // would leave that scene world with a dangling pointer.
      if (pWorld->GetPhysicsWorld() == apWorld) {
        Error(eLogLabel_Physics, "Can't destroy physics world %p: world '%s' uses it\n", static_cast<void*>(apWorld),
              pWorld->GetName().c_str());
        return;
      }
    }
  }
  // Comes last because it gives up the script's hold. Were it done before the checks above, a
  // refused call would leave the world alive but no longer held by the script. The world is
  // destroyed only when this answers true.
  if (GiveBackScriptUser(apWorld, "cPhysics_DestroyWorld", DescribedObject("physics world", apWorld)))
    PhysicsModule()->DestroyWorld(apWorld);
}
// The setter does nothing without the physics module, so a later GetImpactDuration answers 0 and
// not the value that was set.
void SetImpactDuration(float afX) {
  if (PhysicsModule()) PhysicsModule()->SetImpactDuration(afX);
}
float GetImpactDuration() { return PhysicsModule() ? PhysicsModule()->GetImpactDuration() : 0; }
void SetMaxImpacts(int alX) {
  if (PhysicsModule()) PhysicsModule()->SetMaxImpacts(alX);
}
int GetMaxImpacts() { return PhysicsModule() ? PhysicsModule()->GetMaxImpacts() : 0; }

iPhysicsBody* ToBody(iEntity3D* apEntity) {
  // The null test has to come first, since GetEntityType is called on the entity. The type tag is
  // what justifies the static_cast, which checks nothing at run time: a class that reports
  // eEntityType_PhysicsBody must derive from iPhysicsBody.
  return apEntity && apEntity->GetEntityType() == eEntityType_PhysicsBody ? static_cast<iPhysicsBody*>(apEntity)
                                                                           : nullptr;
}
// The class and the tag are separate template arguments, and the compiler doesn't check that they
// belong together. A wrong pair would build and then cast a joint to the wrong class.
template <class J, ePhysicsJointType tType>
J* ToJoint(iPhysicsJoint* apJoint) {
  return apJoint && apJoint->GetType() == tType ? static_cast<J*>(apJoint) : nullptr;
}

// ---- cSound ----
cSoundHandler* Handler() {
  // The module is looked up at each call and not kept, so these functions follow whatever the
  // module table holds at that moment. The null answer is what the functions below test before
  // they use the handler.
  cSound* pSound = GetEngineScriptModules().mpSound;
  return pSound ? pSound->GetSoundHandler() : nullptr;
}
// Separate from Handler, so the music functions need just the music player and the other sound
// functions just the handler.
cMusicPlayer* Music() {
  cSound* pSound = GetEngineScriptModules().mpSound;
  return pSound ? pSound->GetMusicPlayer() : nullptr;
}
// Null has two causes: there is no sound handler, or the handler has no event system. Callers test
// the result of this function, which covers both.
iSoundEventSystem* Events() { return Handler() ? Handler()->GetEventSystem() : nullptr; }

// Calls LoadProject, so what looks like a plain getter to a script can cause loading.
iSoundEventProject* GetEventProject(const tString& asName) { return Events() ? Events()->LoadProject(asName) : nullptr; }
iSoundEventData* GetEventData(const tString& asInternalPath, bool abLoadData, bool abNonBlockingLoad) {
  // The script's bool is passed on as the number 1 or 0. The result isn't marked with
  // MadeForScript, unlike the event in CreateEvent, so this call gives the script nothing to hand
  // back.
  return Events() ? Events()->CreateEventData(asInternalPath, abLoadData ? 1 : 0, abNonBlockingLoad) : nullptr;
}
iSoundEvent* CreateEvent(iSoundEventData* apData, bool abNonBlockingLoad) {
  (void)abNonBlockingLoad;
  // The event system is tested first, so without the sound module the script gets null and its
  // handle isn't looked at.
  if (Events() == nullptr || !ScriptHandleGiven(apData, "cSound_CreateEvent")) return nullptr;
  // Marks the event as made by a script, the counterpart of GiveBackScriptUser in DestroyEvent.
  return MadeForScript(Events()->CreateEvent(apData, nullptr));
}
// A script destroys only the events it made: one a sound entry plays is the entry's.
void DestroyEvent(iSoundEvent* apEvent) {
  if (Events() == nullptr || !ScriptHandleGiven(apEvent, "cSound_DestroyEvent")) return;
  // Follows the same rule as DestroyWorld: the event system destroys the event only if the
  // script's hold was given back and the answer is true. An event that came to the script some
  // other way stays alive.
  if (GiveBackScriptUser(apEvent, "cSound_DestroyEvent", DescribedObject("sound event", apEvent)))
    Events()->DestroyEvent(apEvent);
}
void PreloadProject(const tString& asName, bool abNonBlockingLoad) {
  if (Events()) Events()->PreloadProject(asName, abNonBlockingLoad);
}
void PreloadGroup(const tString& asInternalPath, bool abNonBlockingLoad, bool abSubGroups) {
  if (Events()) Events()->PreloadGroup(asInternalPath, abNonBlockingLoad, abSubGroups);
}
// Both limits are ints next to each other, amount first and age second, so swapped arguments would
// build and run without complaint.
void DestroyUnusedData(int alMaxAmount, int alMaxAge, bool abRemoveUnusedProjects, bool abRemovePreloaded) {
  if (Events()) Events()->DestroyUnusedData(alMaxAmount, alMaxAge, abRemoveUnusedProjects, abRemovePreloaded);
}
// The count is cut to 32 bits because the script declaration returns uint.
uint32_t GetEventSystemMemoryUsed() { return Events() ? static_cast<uint32_t>(Events()->GetMemoryUsed()) : 0; }

// Scripts see aEntryType as eSoundEntryType, which arrives here as an int, while the handler takes
// an unsigned value; hence the cast here and in the other play functions. Null is the answer
// without a handler, so a script has to test the entry before using it.
cSoundEntry* Play(const tString& asName, bool abLoop, float afVolume, const cVector3f& avPos, float afMinDist,
                  float afMaxDist, int aEntryType, bool abRelative, bool ab3D, int alPriorityModifier, bool abStream,
                  bool abNonBlockedLoad) {
  return Handler() ? Handler()->Play(asName, abLoop, afVolume, avPos, afMinDist, afMaxDist,
                                     static_cast<uint32_t>(aEntryType), abRelative, ab3D, alPriorityModifier, abStream,
                                     abNonBlockedLoad)
                   : nullptr;
}
// Has no ab3D argument, so alPriorityModifier directly follows abRelative. A call changed from
// Play to Play3D must drop that argument, or the ones after it move by one place.
cSoundEntry* Play3D(const tString& asName, bool abLoop, float afVolume, const cVector3f& avPos, float afMinDist,
                    float afMaxDist, int aEntryType, bool abRelative, int alPriorityModifier, bool abStream,
                    bool abNonBlockedLoad) {
  return Handler() ? Handler()->Play3D(asName, abLoop, afVolume, avPos, afMinDist, afMaxDist,
                                       static_cast<uint32_t>(aEntryType), abRelative, alPriorityModifier, abStream,
                                       abNonBlockedLoad)
                   : nullptr;
}
// Also the stream form: the file plays as a GUI sound.
cSoundEntry* PlayGui(const tString& asName, bool abLoop, float afVolume, const cVector3f& avPos, int aEntryType) {
  return Handler() ? Handler()->PlayGui(asName, abLoop, afVolume, avPos, static_cast<uint32_t>(aEntryType)) : nullptr;
}
// Here the entry type comes before the position, the reverse of PlayGui. The script declaration
// has the same order and must keep it.
cSoundEntry* PlaySoundEntityGui(const tString& asName, bool abLoop, float afVolume, int aEntryType,
                                const cVector3f& avPos) {
  return Handler() ? Handler()->PlaySoundEntityGui(asName, abLoop, afVolume, static_cast<uint32_t>(aEntryType), avPos)
                   : nullptr;
}
// Takes an event path, a position and an orientation, but no entry type, loop flag or distances,
// unlike the functions above.
cSoundEntry* PlaySoundEvent(const tString& asInternalPath, float afVolume, const cVector3f& avPos,
                            const cVector3f& avOrientation, bool abNonBlockLoad) {
  return Handler() ? Handler()->PlaySoundEvent(asInternalPath, afVolume, avPos, avOrientation, abNonBlockLoad)
                   : nullptr;
}
cSoundEntry* GetEntry(const tString& asName) { return Handler() ? Handler()->GetEntry(asName) : nullptr; }
void SetSilent(bool abX) {
  if (Handler()) Handler()->SetSilent(abX);
}
// False means either that the handler isn't silent or that there is no handler, so a script can't
// tell the two apart.
bool GetSilent() { return Handler() && Handler()->GetSilent(); }
bool Stop(const tString& asName, bool abPlayEnd) { return Handler() && Handler()->Stop(asName, abPlayEnd); }
// The types arrive as a plain uint here, not as eSoundEntryType as in the play functions, so no
// cast is needed on the way to the handler.
void StopAll(uint32_t mTypes, bool abPlayEnd) {
  if (Handler()) Handler()->StopAll(mTypes, abPlayEnd);
}
void PauseAll(uint32_t mTypes) {
  if (Handler()) Handler()->PauseAll(mTypes);
}
void ResumeAll(uint32_t mTypes) {
  if (Handler()) Handler()->ResumeAll(mTypes);
}
void FadeOutAll(uint32_t mTypes, float afFadeSpeed, bool abDisableStop) {
  if (Handler()) Handler()->FadeOutAll(mTypes, afFadeSpeed, abDisableStop);
}
bool IsPlaying(const tString& asName) { return Handler() && Handler()->IsPlaying(asName); }
// The entry pointer is handed on without being read here. The handler gets both the pointer and
// the ID to judge by.
bool IsValid(cSoundEntry* apEntry, int alID) { return Handler() && Handler()->IsValid(apEntry, alID); }
// Without a handler the four functions that take an ID and return one answer -1, not 0.
int SetGlobalVolume(float afVolume, uint32_t mAffectedTypes, int alId) {
  return Handler() ? Handler()->SetGlobalVolume(afVolume, mAffectedTypes, alId) : -1;
}
int SetGlobalSpeed(float afSpeed, uint32_t mAffectedTypes, int alId) {
  return Handler() ? Handler()->SetGlobalSpeed(afSpeed, mAffectedTypes, alId) : -1;
}
// The destination comes before the speed and both are floats, so a swapped pair isn't caught by
// the compiler or the script declaration.
int FadeGlobalVolume(float afDestVolume, float afSpeed, uint32_t mAffectedTypes, int alId, bool abDestroyIdAtDest) {
  return Handler() ? Handler()->FadeGlobalVolume(afDestVolume, afSpeed, mAffectedTypes, alId, abDestroyIdAtDest) : -1;
}
int FadeGlobalSpeed(float afDestSpeed, float afSpeed, uint32_t mAffectedTypes, int alId, bool abDestroyIdAtDest) {
  return Handler() ? Handler()->FadeGlobalSpeed(afDestSpeed, afSpeed, mAffectedTypes, alId, abDestroyIdAtDest) : -1;
}
// Unlike the volume and speed fades, the filter fades take a time instead of a speed and return no
// ID.
void FadeLowPassFilter(float afDestCutOff, float afDestResonance, float afTime, uint32_t mAffectedTypes) {
  if (Handler()) Handler()->FadeLowPassFilter(afDestCutOff, afDestResonance, afTime, mAffectedTypes);
}
void FadeHighPassFilter(float afDestCutOff, float afDestResonance, float afTime, uint32_t mAffectedTypes) {
  if (Handler()) Handler()->FadeHighPassFilter(afDestCutOff, afDestResonance, afTime, mAffectedTypes);
}
// Takes a sound type, while the FromId functions take an ID. Both are ints in C++, and only the
// script declaration, with eSoundEntryType here, keeps them apart. Without a handler the answer is
// 0, which a script can't tell from a real value of 0.
float GetGlobalVolume(int aType) { return Handler() ? Handler()->GetGlobalVolume(static_cast<uint32_t>(aType)) : 0; }
float GetGlobalSpeed(int aType) { return Handler() ? Handler()->GetGlobalSpeed(static_cast<uint32_t>(aType)) : 0; }
float GetGlobalVolumeFromId(int alId) { return Handler() ? Handler()->GetGlobalVolumeFromId(alId) : 0; }
float GetGlobalSpeedFromId(int alId) { return Handler() ? Handler()->GetGlobalSpeedFromId(alId) : 0; }
// Without a handler a sound counts as not blocked.
bool CheckSoundIsBlocked(const cVector3f& avSoundPosition) {
  return Handler() && Handler()->CheckSoundIsBlocked(avSoundPosition);
}
void SetEventCategory_World(const tString& asCat) {
  if (Handler()) Handler()->SetEventCategory_World(asCat);
}
void SetEventCategory_WorldClean(const tString& asCat) {
  if (Handler()) Handler()->SetEventCategory_WorldClean(asCat);
}
void SetEventCategory_Gui(const tString& asCat) {
  if (Handler()) Handler()->SetEventCategory_Gui(asCat);
}
// The category getters return references, so the fallback must outlive the call. A function-local
// static does; a temporary string would be gone before the script read it. It is const because the
// three getters share the one object.
const tString& NoCategory() {
  static const tString sNone;
  return sNone;
}
const tString& GetEventCategory_World() { return Handler() ? Handler()->GetEventCategory_World() : NoCategory(); }
const tString& GetEventCategory_WorldClean() {
  return Handler() ? Handler()->GetEventCategory_WorldClean() : NoCategory();
}
const tString& GetEventCategory_Gui() { return Handler() ? Handler()->GetEventCategory_Gui() : NoCategory(); }

// False covers both a missing music player and a player that itself answers false.
bool PlayMusic(const tString& asFileName, float afVolume, float afVolumeFadeStepSize, float afFreq,
               float afFreqFadeStepSize, bool abLoop, bool abResume) {
  return Music() && Music()->PlayMusic(asFileName, afVolume, afVolumeFadeStepSize, afFreq, afFreqFadeStepSize, abLoop,
                                       abResume);
}
void StopMusic(float afFadeStepSize) {
  if (Music()) Music()->StopMusic(afFadeStepSize);
}
void PauseMusic() {
  if (Music()) Music()->PauseMusic();
}
void ResumeMusic() {
  if (Music()) Music()->ResumeMusic();
}
void FadeMusicVolumeMul(float afDest, float afSpeed) {
  if (Music()) Music()->FadeMusicVolumeMul(afDest, afSpeed);
}
void SetMusicVolumeMul(float afMul) {
  if (Music()) Music()->SetMusicVolumeMul(afMul);
}
float GetMusicVolumeMul() { return Music() ? Music()->GetMusicVolumeMul() : 0; }

// Accepts a class or an enum name, so one test serves both kinds in the guards below.
bool Known(const char* apType) { return FindScriptClassInfo(apType) != nullptr || FindScriptEnum(apType) != nullptr; }

}  // namespace

// Needs the types its declarations name to be registered beforehand, so it has to run after the
// physics and scene types are in place.
void RegisterPhysicsScriptFunctions() {
  // With either type missing, no cPhysics function is registered at all. The return comes before
  // the prefix is set, so there is nothing to put back.
  if (!Known("iPhysicsWorld") || !Known("iEntity3D")) return;
  // The prefix is kept between calls and applies to the registrations that follow. With it,
  // DestroyWorld becomes cPhysics_DestroyWorld for scripts, the name DestroyWorld above passes to
  // its handle checks.
  SetGlobalFunctionPrefix("cPhysics");
  // The declaration is text and the compiler can't compare it with the C++ function. Number, order
  // and types of the arguments must be kept equal by hand in both places.
  RegisterGlobalFunction("iPhysicsWorld@ CreateWorld(bool abAddSurfaceData)", ScriptFunction(&CreateWorld));
  RegisterGlobalFunction("void DestroyWorld(iPhysicsWorld@ apWorld)", ScriptFunction(&DestroyWorld));
  RegisterGlobalFunction("void SetImpactDuration(float afX)", ScriptFunction(&SetImpactDuration));
  RegisterGlobalFunction("float GetImpactDuration()", ScriptFunction(&GetImpactDuration));
  RegisterGlobalFunction("void SetMaxImpacts(int alX)", ScriptFunction(&SetMaxImpacts));
  RegisterGlobalFunction("int GetMaxImpacts()", ScriptFunction(&GetMaxImpacts));
  RegisterGlobalFunction("iPhysicsBody@ ToBody(iEntity3D@ apEntity)", ScriptFunction(&ToBody));
  // Each joint class is paired with its own type tag here. Adding a joint type means adding a line
  // like this one with a matching pair.
  RegisterGlobalFunction("iPhysicsJointBall@ ToJointBall(iPhysicsJoint@ apJoint)",
                         ScriptFunction(&ToJoint<iPhysicsJointBall, ePhysicsJointType_Ball>));
  RegisterGlobalFunction("iPhysicsJointHinge@ ToJointHinge(iPhysicsJoint@ apJoint)",
                         ScriptFunction(&ToJoint<iPhysicsJointHinge, ePhysicsJointType_Hinge>));
  RegisterGlobalFunction("iPhysicsJointSlider@ ToJointSlider(iPhysicsJoint@ apJoint)",
                         ScriptFunction(&ToJoint<iPhysicsJointSlider, ePhysicsJointType_Slider>));
  // Replaces the cPhysics prefix, which would otherwise carry over to whatever global functions
  // are registered next.
  SetGlobalFunctionPrefix("");
}

void RegisterSoundScriptFunctions() {
  // All three names must be known, the last of them an enum. The test looks at types and not at
  // the sound module itself, so the functions can be registered while no module is there; the null
  // tests above handle that at call time.
  if (!Known("cSoundEntry") || !Known("iSoundEvent") || !Known("eSoundEntryType")) return;
  SetGlobalFunctionPrefix("cSound");
  RegisterGlobalFunction("iSoundEventProject@ GetEventProject(const tString&in asName)", ScriptFunction(&GetEventProject));
  RegisterGlobalFunction(
      "iSoundEventData@ GetEventData(const tString&in asInternalPath, bool abLoadData,bool abNonBlockingLoad)",
      ScriptFunction(&GetEventData));
  RegisterGlobalFunction("iSoundEvent@ CreateEvent(iSoundEventData@ apData, bool abNonBlockingLoad)",
                         ScriptFunction(&CreateEvent));
  RegisterGlobalFunction("void DestroyEvent(iSoundEvent@ apEvent)", ScriptFunction(&DestroyEvent));
  RegisterGlobalFunction("void PreloadProject(const tString&in asName, bool abNonBlockingLoad)",
                         ScriptFunction(&PreloadProject));
  RegisterGlobalFunction(
      "void PreloadGroup(const tString&in asInternalPath, bool abNonBlockingLoad, bool abSubGroups)",
      ScriptFunction(&PreloadGroup));
  RegisterGlobalFunction("void DestroyUnusedData(int alMaxAmount, int alMaxAge, bool abRemoveUnusedProjects, bool "
                         "abRemovePreloaded)",
                         ScriptFunction(&DestroyUnusedData));
  // The declared uint matches the 32-bit result of the function, which is why the wrapper narrows
  // the value.
  RegisterGlobalFunction("uint GetEventSystemMemoryUsed()", ScriptFunction(&GetEventSystemMemoryUsed));
  RegisterGlobalFunction("cSoundEntry@ Play(\tconst tString&in  asName,bool abLoop,float afVolume,const cVector3f&in  "
                         "avPos, float afMinDist,float afMaxDist, eSoundEntryType aEntryType, bool abRelative, bool "
                         "ab3D, int alPriorityModifier, bool abStream, bool abNonBlockedLoad)",
                         ScriptFunction(&Play));
  RegisterGlobalFunction("cSoundEntry@ Play3D(const tString&in  asName,bool abLoop,float afVolume,const cVector3f&in  "
                         "avPos,  float afMinDist,float afMaxDist, eSoundEntryType aEntryType, bool abRelative, int "
                         "alPriorityModifier, bool abStream, bool abNonBlockedLoad)",
                         ScriptFunction(&Play3D));
  // Two script names lead to the same C++ function: PlayGuiStream and PlayGui take the same
  // arguments, so a change to PlayGui changes both.
  RegisterGlobalFunction("cSoundEntry@ PlayGuiStream(\tconst tString&in  asFileName,bool abLoop,float afVolume,const "
                         "cVector3f&in  avPos, eSoundEntryType aEntryType)",
                         ScriptFunction(&PlayGui));
  RegisterGlobalFunction("cSoundEntry@ PlayGui(const tString&in  asName,bool abLoop,float afVolume,const cVector3f&in  "
                         "avPos, eSoundEntryType aEntryType)",
                         ScriptFunction(&PlayGui));
  RegisterGlobalFunction("cSoundEntry@ PlaySoundEntityGui(const tString&in  asName,bool abLoop,float afVolume, "
                         "eSoundEntryType aEntryType, const cVector3f&in  avPos)",
                         ScriptFunction(&PlaySoundEntityGui));
  RegisterGlobalFunction("cSoundEntry@ PlaySoundEvent(const tString&in asInternalPath,float afVolume,const "
                         "cVector3f&in avPos,const cVector3f&in avOrientation, bool abNonBlockLoad)",
                         ScriptFunction(&PlaySoundEvent));
  RegisterGlobalFunction("cSoundEntry@ GetEntry(const tString&in asName)", ScriptFunction(&GetEntry));
  RegisterGlobalFunction("void SetSilent(bool abX)", ScriptFunction(&SetSilent));
  RegisterGlobalFunction("bool GetSilent()", ScriptFunction(&GetSilent));
  RegisterGlobalFunction("bool Stop(const tString&in  asName, bool abPlayEnd)", ScriptFunction(&Stop));
  // Declared with uint and not eSoundEntryType, in line with the uint32_t in the C++ function; the
  // pause, resume and fade functions below do the same.
  RegisterGlobalFunction("void StopAll(uint mTypes, bool abPlayEnd)", ScriptFunction(&StopAll));
  RegisterGlobalFunction("void PauseAll(uint mTypes)", ScriptFunction(&PauseAll));
  RegisterGlobalFunction("void ResumeAll(uint mTypes)", ScriptFunction(&ResumeAll));
  RegisterGlobalFunction("void FadeOutAll(uint mTypes,float afFadeSpeed, bool abDisableStop)",
                         ScriptFunction(&FadeOutAll));
  RegisterGlobalFunction("bool IsPlaying(const tString&in  asName)", ScriptFunction(&IsPlaying));
  RegisterGlobalFunction("bool IsValid(cSoundEntry @apEntry, int alID)", ScriptFunction(&IsValid));
  RegisterGlobalFunction("int SetGlobalVolume(float afVolume, uint mAffectedTypes, int alId)",
                         ScriptFunction(&SetGlobalVolume));
  RegisterGlobalFunction("int SetGlobalSpeed(float afSpeed,uint mAffectedTypes, int alId)",
                         ScriptFunction(&SetGlobalSpeed));
  RegisterGlobalFunction("int FadeGlobalVolume(float afDestVolume, float afSpeed,uint mAffectedTypes, int alId, bool "
                         "abDestroyIdAtDest)",
                         ScriptFunction(&FadeGlobalVolume));
  RegisterGlobalFunction("int FadeGlobalSpeed(float afDestSpeed, float afSpeed,uint mAffectedTypes, int alId, bool "
                         "abDestroyIdAtDest)",
                         ScriptFunction(&FadeGlobalSpeed));
  RegisterGlobalFunction("void FadeLowPassFilter(float afDestCutOff, float afDestResonance, float afTime, uint "
                         "mAffectedTypes)",
                         ScriptFunction(&FadeLowPassFilter));
  RegisterGlobalFunction("void FadeHighPassFilter(float afDestCutOff, float afDestResonance, float afTime, uint "
                         "mAffectedTypes)",
                         ScriptFunction(&FadeHighPassFilter));
  RegisterGlobalFunction("float GetGlobalVolume(eSoundEntryType aType)", ScriptFunction(&GetGlobalVolume));
  RegisterGlobalFunction("float GetGlobalSpeed(eSoundEntryType aType)", ScriptFunction(&GetGlobalSpeed));
  RegisterGlobalFunction("float GetGlobalVolumeFromId(int alId)", ScriptFunction(&GetGlobalVolumeFromId));
  RegisterGlobalFunction("float GetGlobalSpeedFromId(int alId)", ScriptFunction(&GetGlobalSpeedFromId));
  RegisterGlobalFunction("bool CheckSoundIsBlocked(const cVector3f&in  avSoundPosition)",
                         ScriptFunction(&CheckSoundIsBlocked));
  RegisterGlobalFunction("void SetEventCategory_World(const tString&in asCat)", ScriptFunction(&SetEventCategory_World));
  RegisterGlobalFunction("void SetEventCategory_WorldClean(const tString&in asCat)",
                         ScriptFunction(&SetEventCategory_WorldClean));
  RegisterGlobalFunction("void SetEventCategory_Gui(const tString&in asCat)", ScriptFunction(&SetEventCategory_Gui));
  // Returned by reference, so the string must still exist after the call. It belongs to the
  // handler or is the static in NoCategory.
  RegisterGlobalFunction("const tString& GetEventCategory_World()", ScriptFunction(&GetEventCategory_World));
  RegisterGlobalFunction("const tString& GetEventCategory_WorldClean()", ScriptFunction(&GetEventCategory_WorldClean));
  RegisterGlobalFunction("const tString& GetEventCategory_Gui()", ScriptFunction(&GetEventCategory_Gui));
  RegisterGlobalFunction("bool PlayMusic(const tString&in asFileName,float afVolume, float afVolumeFadeStepSize, float "
                         "afFreq, float afFreqFadeStepSize, bool abLoop, bool abResume)",
                         ScriptFunction(&PlayMusic));
  RegisterGlobalFunction("void StopMusic(float afFadeStepSize)", ScriptFunction(&StopMusic));
  RegisterGlobalFunction("void PauseMusic()", ScriptFunction(&PauseMusic));
  RegisterGlobalFunction("void ResumeMusic()", ScriptFunction(&ResumeMusic));
  RegisterGlobalFunction("void FadeMusicVolumeMul(float afDest, float afSpeed)", ScriptFunction(&FadeMusicVolumeMul));
  RegisterGlobalFunction("void SetMusicVolumeMul(float afMul)", ScriptFunction(&SetMusicVolumeMul));
  RegisterGlobalFunction("float GetMusicVolumeMul()", ScriptFunction(&GetMusicVolumeMul));
  // Ends the cSound group; a function added to it must be registered above this line to get the
  // prefix.
  SetGlobalFunctionPrefix("");
}

}  // namespace vyke
