/*
 * Declares the sound types to scripts: sound data, channels, event data and projects, events and
 * sound entries. Opening a type makes it current, and the methods bound next attach to it, many of
 * them through tables that one template walks. An engine method that fits its script declaration
 * is bound directly; otherwise a small adapter adds a range check, a lasting reference or a type
 * conversion and takes the object as its last argument. Some adapters return references to statics
 * shared by all objects of a type. A type has to be registered before a declaration names it,
 * which fixes the order of the steps.
 */
#include <cstdint>

#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/ScriptApiModules.h"
#include "engine/script_api/ScriptEngineHandleType.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundData.h"
#include "engine/sound/SoundEntityData.h"
#include "engine/sound/SoundEntry.h"
#include "engine/sound/SoundEvent.h"
#include "engine/sound/SoundEventData.h"
#include "engine/sound/SoundEventProject.h"

namespace vyke {

namespace {

// The sound module and its back end own every object: handles count nothing.
template <class T>
void RegisterHandleType(const char* apName) {
  // Besides opening the type, this makes it the current one, so the method registrations that
  // follow belong to it until another type is opened.
  RegisterScriptEngineHandleType<T>(apName);
}

// Gives getters that return a reference something that outlives the call; a temporary string would
// be gone before the script reads it.
const tString& EmptyText() {
  static const tString sEmpty;
  return sEmpty;
}

// ---- iSoundEvent: its parameters are checked against its data's list ----
bool EventHasParam(iSoundEvent* apEvent, int alIdx) {
  // An event without data has no parameter list, so no index is valid for it. With three
  // parameters the indices 0 to 2 pass, while -1 and 3 are turned away.
  iSoundEventData* pData = apEvent->GetData();
  return pData && alIdx >= 0 && alIdx < pData->GetParamNum();
}
// The name belongs to the event's data, not to the event itself, so an event without data reads as
// having an empty name.
const tString& EventName(iSoundEvent* apThis) {
  return apThis->GetData() ? apThis->GetData()->GetName() : EmptyText();
}
// The load state is also read from the data; an event without data counts as not loading.
bool EventIsLoading(iSoundEvent* apThis) {
  return apThis->GetData() && apThis->GetData()->GetLoadState() == eSoundEventLoadState_Loading;
}
// An index outside the list is dropped silently, with no log line and no script exception. The two
// SetParam overloads of the script have adapters with different names, so taking the address of
// either is unambiguous.
void EventSetParamIdx(int alIdx, float afValue, iSoundEvent* apThis) {
  if (EventHasParam(apThis, alIdx)) apThis->SetParam(alIdx, afValue);
}
// The name goes to the engine as it is; unlike the indexed form, nothing is checked here first.
void EventSetParamName(const tString& asName, float afValue, iSoundEvent* apThis) { apThis->SetParam(asName, afValue); }
// A script that reads an index outside the list gets 0, which it cannot tell apart from a
// parameter whose value is 0.
float EventGetParamIdx(int alIdx, iSoundEvent* apThis) { return EventHasParam(apThis, alIdx) ? apThis->GetParam(alIdx) : 0; }
float EventGetParamName(const tString& asName, iSoundEvent* apThis) {
  // The name is looked up in the event's data to find the parameter's index, and the value is then
  // read from the event by that index. The data describes the parameters while the event holds
  // their current values.
  const cSoundEventParamInfo* pInfo = apThis->GetData() ? apThis->GetData()->GetParamFromName(asName) : nullptr;
  // Both an event without data and an unknown name end here as a null description and give 0.
  return pInfo ? apThis->GetParam(pInfo->GetIndex()) : 0;
}
// The event keeps its position behind a virtual getter; the reference stays valid until the next call.
cVector3f gvEventPosition;
// The assignment yields the static itself, so the returned reference points at lasting storage.
// That storage is shared by all events: after asking event A and then event B, a reference kept
// from A reads B's position. A caller that needs both has to copy the first.
const cVector3f& EventPosition(iSoundEvent* apThis) { return gvEventPosition = apThis->GetPosition(); }
// Velocity has its own static, so a script can use an event's position and velocity in one
// expression without one overwriting the other.
cVector3f gvEventVelocity;
const cVector3f& EventVelocity(iSoundEvent* apThis) { return gvEventVelocity = apThis->GetVelocity(); }

// ---- iSoundEventData ----
cSoundEventParamInfo* DataParam(int alIdx, iSoundEventData* apThis) {
  // The script declaration hands out a plain handle, so the const is removed here. The methods
  // registered for cSoundEventParamInfo are getters, so scripts get no way to change the
  // description through it.
  return const_cast<cSoundEventParamInfo*>(apThis->GetParam(alIdx));
}
// The same const removal as in DataParam, for the lookup by name.
cSoundEventParamInfo* DataParamFromName(const tString& asName, iSoundEventData* apThis) {
  return const_cast<cSoundEventParamInfo*>(apThis->GetParamFromName(asName));
}

// ---- iSoundEventProject: the names replace the array's contents ----
void FillNames(void* apArray, const tStringVec& avNames) {
  // Script arrays belong to the script back end, so they are reached through the functions it
  // supplies and not through a C++ type.
  const cScriptArrayFuncs& funcs = GetScriptArrayFuncs();
  // Without an array, or before the back end has supplied both functions, the call leaves
  // everything as it was.
  if (apArray == nullptr || !funcs.mpResize || !funcs.mpAt) return;
  // Resizing comes first so that each index written below exists. It also drops leftovers: an
  // array of five that receives two names ends with two elements, and an empty list leaves it
  // empty.
  funcs.mpResize(apArray, static_cast<uint32_t>(avNames.size()));
  // The element address comes back untyped and is used as a tString, so this may be given nothing
  // but an array<tString>; the declarations that lead here demand that type.
  for (size_t i = 0; i < avNames.size(); ++i) {
    *static_cast<tString*>(funcs.mpAt(apArray, static_cast<uint32_t>(i))) = avNames[i];
  }
}
// The array arrives as an untyped pointer, as the script's array<tString> has no C++ counterpart
// here.
void ProjectGroupNames(const tString& asInternalPath, void* apDestArray, iSoundEventProject* apThis) {
  FillNames(apDestArray, apThis->GetGroupNames(asInternalPath));
}
// The script's uint holds up to 4 GiB; more reads as the largest value.
uint32_t ProjectMemoryUsed(iSoundEventProject* apThis) {
  const size_t lBytes = apThis->GetMemoryUsed();
  // Where size_t has 64 bits, a plain cast would wrap: 5 GiB would read as 1 GiB. Clamping gives
  // 4294967295 instead, so a large use never looks small.
  return lBytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(lBytes);
}
void ProjectEventNames(const tString& asInternalPath, void* apDestArray, iSoundEventProject* apThis) {
  FillNames(apDestArray, apThis->GetEventNames(asInternalPath));
}

// ---- cSoundEntry: indexed parameters outside the list give 0 and change nothing ----
bool EntryHasParam(cSoundEntry* apEntry, int alIdx) { return alIdx >= 0 && alIdx < apEntry->GetParamNum(); }
// As with events, a write to an index outside the list is ignored without a message.
void EntrySetParamIdx(int alIdx, float afValue, cSoundEntry* apThis) {
  if (EntryHasParam(apThis, alIdx)) apThis->SetParam(alIdx, afValue);
}
// The lookup by name is left to the entry; this adapter exists to give the overload a function
// with an address of its own.
void EntrySetParamName(const tString& asName, float afValue, cSoundEntry* apThis) { apThis->SetParam(asName, afValue); }
// Outside the list the result is 0, so a script that must tell a missing parameter from a zero
// value has to compare the index with GetParamNum first.
float EntryParamValue(int alIdx, cSoundEntry* apThis) {
  return EntryHasParam(apThis, alIdx) ? apThis->GetParamValue(alIdx) : 0;
}
// Kept until the next call, as the declaration hands out a reference.
const tString& EntryParamName(int alIdx, cSoundEntry* apThis) {
  static tString sName;
  // One string serves all entries and all indices. A reference kept from index 0 shows the name of
  // index 1 once that has been asked for.
  sName = apThis->GetParamName(alIdx);
  return sName;
}
// Separate from the event's static, so reading an entry's position does not disturb a position
// just read from an event.
cVector3f gvEntryPosition;
const cVector3f& EntryPosition(cSoundEntry* apThis) { return gvEntryPosition = apThis->GetPosition(); }
// Script enumerations hold signed 32-bit numbers, so the value is handed over as an int.
int EntryType(cSoundEntry* apThis) { return static_cast<int>(apThis->GetType()); }

// One row of a method table: how the script sees the method and what is called for it. The
// function and the flag have to agree, as the flag selects the calling form.
struct cSoundDecl {
  // The text scripts are compiled against. Its names, spelling included, are part of the script
  // interface, and its parameter types have to match the bound function.
  const char* mpDecl;
  cScriptFuncPtr mFunc;
  // True for a free function that takes the object after the script's arguments, false for a
  // member function of the class.
  bool mbObjLast;
  // An enumeration the declaration names, or null when it names none that has to be checked.
  const char* mpNeededEnum;
};

// Adds the rows to whichever type is current, so it has to run after that type is opened and
// before another one is. The array's length is deduced, so rows can be added without keeping a
// count.
template <size_t N>
void RegisterDecls(const cSoundDecl (&avDecls)[N]) {
  for (const cSoundDecl& decl : avDecls) {
    // A declaration can name only types that exist. When the enumeration has not been registered,
    // this one method is left out and the remaining rows are still added.
    if (decl.mpNeededEnum && FindScriptEnum(decl.mpNeededEnum) == nullptr) continue;
    // The final true tells the back end that the object is passed last, as the adapters above
    // expect.
    if (decl.mbObjLast) RegisterMethodObj(decl.mpDecl, decl.mFunc, true);
    else RegisterMethod(decl.mpDecl, decl.mFunc);
  }
}

// Channel methods fit their declarations as they are, so the whole table binds members directly,
// including the position and velocity getters that events need adapters for.
void RegisterChannel() {
  RegisterHandleType<iSoundChannel>("iSoundChannel");
  using C = iSoundChannel;
  // GetData in the last row returns an iSoundData handle, so that type has to be registered before
  // this table is walked.
  const cSoundDecl kDecls[] = {
      {"void Play()", ScriptMethod(&C::Play), false, nullptr},
      {"void Stop()", ScriptMethod(&C::Stop), false, nullptr},
      {"void SetPaused(bool abX)", ScriptMethod(&C::SetPaused), false, nullptr},
      {"void SetSpeed(float afSpeed)", ScriptMethod(&C::SetSpeed), false, nullptr},
      {"void SetVolume(float afVolume)", ScriptMethod(&C::SetVolume), false, nullptr},
      {"void SetPan(float afPan)", ScriptMethod(&C::SetPan), false, nullptr},
      {"bool Is3D()", ScriptMethod(&C::Is3D), false, nullptr},
      {"bool IsVirtual()", ScriptMethod(&C::IsVirtual), false, nullptr},
      {"bool IsPriorityReleased()", ScriptMethod(&C::IsPriorityReleased), false, nullptr},
      {"void SetReverbActive(bool abX)", ScriptMethod(&C::SetReverbActive), false, nullptr},
      {"bool GetReverbActive()", ScriptMethod(&C::GetReverbActive), false, nullptr},
      {"void SetReverbAmount(float afX)", ScriptMethod(&C::SetReverbAmount), false, nullptr},
      {"float GetReverbAmount()", ScriptMethod(&C::GetReverbAmount), false, nullptr},
      {"void SetSpeakerSpread(float afX)", ScriptMethod(&C::SetSpeakerSpread), false, nullptr},
      {"float GetSpeakerSpread()", ScriptMethod(&C::GetSpeakerSpread), false, nullptr},
      {"void SetPriority(int alX)", ScriptMethod(&C::SetPriority), false, nullptr},
      {"int GetPriority()", ScriptMethod(&C::GetPriority), false, nullptr},
      {"void SetPostionIsHeadRelative(bool abX)", ScriptMethod(&C::SetPostionIsHeadRelative), false, nullptr},
      {"void SetPosition(const cVector3f &in avPos)", ScriptMethod(&C::SetPosition), false, nullptr},
      {"void SetVelocity(const cVector3f &in avVel)", ScriptMethod(&C::SetVelocity), false, nullptr},
      {"bool GetPostionIsHeadRelative()", ScriptMethod(&C::GetPostionIsHeadRelative), false, nullptr},
      {"const cVector3f& GetPosition()", ScriptMethod(&C::GetPosition), false, nullptr},
      {"const cVector3f& GetVelocity ()", ScriptMethod(&C::GetVelocity), false, nullptr},
      {"void SetMinDistance(float fMin)", ScriptMethod(&C::SetMinDistance), false, nullptr},
      {"void SetMaxDistance(float fMax)", ScriptMethod(&C::SetMaxDistance), false, nullptr},
      {"bool IsPlaying()", ScriptMethod(&C::IsPlaying), false, nullptr},
      {"float GetElapsedTime()", ScriptMethod(&C::GetElapsedTime), false, nullptr},
      {"float GetTotalTime()", ScriptMethod(&C::GetTotalTime), false, nullptr},
      {"void SetElapsedTime(float afTime)", ScriptMethod(&C::SetElapsedTime), false, nullptr},
      {"bool GetPaused()", ScriptMethod(&C::GetPaused), false, nullptr},
      {"float GetSpeed()", ScriptMethod(&C::GetSpeed), false, nullptr},
      {"float GetVolume ()", ScriptMethod(&C::GetVolume), false, nullptr},
      {"float GetPan ()", ScriptMethod(&C::GetPan), false, nullptr},
      {"float GetMinDistance()", ScriptMethod(&C::GetMinDistance), false, nullptr},
      {"float GetMaxDistance()", ScriptMethod(&C::GetMaxDistance), false, nullptr},
      {"iSoundData@ GetData()", ScriptMethod(&C::GetData), false, nullptr},
  };
  RegisterDecls(kDecls);
}

// Registers the description types from the inside out: parameter descriptions first, then the
// event data whose declarations return them, then the project.
void RegisterEventDataAndProject() {
  RegisterHandleType<cSoundEventParamInfo>("cSoundEventParamInfo");
  RegisterMethod("const tString& GetName()const", ScriptMethod(&cSoundEventParamInfo::GetName));
  RegisterMethod("int GetIndex()", ScriptMethod(&cSoundEventParamInfo::GetIndex));
  RegisterMethod("float GetMin()", ScriptMethod(&cSoundEventParamInfo::GetMin));
  RegisterMethod("float GetMax()", ScriptMethod(&cSoundEventParamInfo::GetMax));

  // Opening this type ends the additions to cSoundEventParamInfo; a method of that class
  // registered below this line would land on the wrong type.
  RegisterHandleType<iSoundEventData>("iSoundEventData");
  using D = iSoundEventData;
  // The two parameter lookups go through adapters because the engine returns them as const; the
  // other rows bind members directly.
  const cSoundDecl kData[] = {
      {"const tString& GetName()", ScriptMethod(&D::GetName), false, nullptr},
      {"void IncUserCount()", ScriptMethod(&D::IncUserCount), false, nullptr},
      {"void DecUserCount()", ScriptMethod(&D::DecUserCount), false, nullptr},
      {"bool HasUsers()", ScriptMethod(&D::HasUsers), false, nullptr},
      {"uint GetTimeStamp() const", ScriptMethod(&D::GetTimeStamp), false, nullptr},
      {"int GetParamNum()", ScriptMethod(&D::GetParamNum), false, nullptr},
      // Null outside the list.
      {"cSoundEventParamInfo@ GetParam(int alIdx)", ScriptFunction(&DataParam), true, nullptr},
      {"cSoundEventParamInfo@ GetParamFromName(const tString&in asName)", ScriptFunction(&DataParamFromName), true,
       nullptr},
      {"bool Is3D()", ScriptMethod(&D::Is3D), false, nullptr},
      {"bool IsOneShot()", ScriptMethod(&D::IsOneShot), false, nullptr},
      {"bool IsHeadRelative()", ScriptMethod(&D::IsHeadRelative), false, nullptr},
      {"float GetMinDistance()", ScriptMethod(&D::GetMinDistance), false, nullptr},
      {"float GetMaxDistance()", ScriptMethod(&D::GetMaxDistance), false, nullptr},
      {"void SetDefaultPosition(const cVector3f &in avPostion)", ScriptMethod(&D::SetDefaultPosition), false, nullptr},
      {"void SetDefaultVolume(float afVolume)", ScriptMethod(&D::SetDefaultVolume), false, nullptr},
      {"void SetDefaultOrientation(const cVector3f &in avOrientation)", ScriptMethod(&D::SetDefaultOrientation), false,
       nullptr},
  };
  RegisterDecls(kData);

  // The project has no table, so its methods are added one by one to the type opened here.
  RegisterHandleType<iSoundEventProject>("iSoundEventProject");
  RegisterMethod("const tString& GetName()const", ScriptMethod(&iSoundEventProject::GetName));
  // The array is passed inout, so the script's own array is refilled in place and whatever it held
  // before the call is replaced.
  RegisterMethodObj("void GetGroupNames(const tString&in asInternalPath, array<tString> &inout avDestArray)",
                    ScriptFunction(&ProjectGroupNames), true);
  RegisterMethodObj("void GetEventNames(const tString&in asInternalPath, array<tString> &inout avDestArray)",
                    ScriptFunction(&ProjectEventNames), true);
  // Bound through the adapter because the engine counts bytes in a size_t, which can be wider than
  // the script's uint.
  RegisterMethodObj("uint GetMemoryUsed()", ScriptFunction(&ProjectMemoryUsed), true);
  RegisterMethod("void IncDataCount()", ScriptMethod(&iSoundEventProject::IncDataCount));
  RegisterMethod("void DecDataCount()", ScriptMethod(&iSoundEventProject::DecDataCount));
  RegisterMethod("bool HasData()", ScriptMethod(&iSoundEventProject::HasData));
}

// Has to run after the event data is registered, as GetData returns an iSoundEventData handle.
void RegisterEvent() {
  RegisterHandleType<iSoundEvent>("iSoundEvent");
  using E = iSoundEvent;
  // Rows with an adapter are those that depend on the event's data, pick one of the SetParam or
  // GetParam overloads, or return a position or velocity by reference. The rest call the event
  // directly.
  const cSoundDecl kDecls[] = {
      {"const tString& GetName()", ScriptFunction(&EventName), true, nullptr},
      {"iSoundEventData@ GetData()", ScriptMethod(&E::GetData), false, nullptr},
      {"void Start()", ScriptMethod(&E::Start), false, nullptr},
      {"void Stop(bool abPlayEnd)", ScriptMethod(&E::Stop), false, nullptr},
      {"bool IsPlaying()", ScriptMethod(&E::IsPlaying), false, nullptr},
      {"bool IsLoading()", ScriptFunction(&EventIsLoading), true, nullptr},
      {"void SetPaused(bool abX)", ScriptMethod(&E::SetPaused), false, nullptr},
      {"void SetSpeed(float afSpeed)", ScriptMethod(&E::SetSpeed), false, nullptr},
      {"void SetVolume(float afVolume)", ScriptMethod(&E::SetVolume), false, nullptr},
      {"void SetPostionIsHeadRelative(bool abX)", ScriptMethod(&E::SetPostionIsHeadRelative), false, nullptr},
      {"void SetPosition(const cVector3f &in avPos)", ScriptMethod(&E::SetPosition), false, nullptr},
      {"void SetVelocity(const cVector3f &in avVel)", ScriptMethod(&E::SetVelocity), false, nullptr},
      {"void SetReverbActive(bool abX)", ScriptMethod(&E::SetReverbActive), false, nullptr},
      {"void SetReverbAmount(float afX)", ScriptMethod(&E::SetReverbAmount), false, nullptr},
      {"void SetSpeakerSpread(float afX)", ScriptMethod(&E::SetSpeakerSpread), false, nullptr},
      {"float GetSpeakerSpread()", ScriptMethod(&E::GetSpeakerSpread), false, nullptr},
      {"void SetMinDistance(float fMin)", ScriptMethod(&E::SetMinDistance), false, nullptr},
      {"void SetMaxDistance(float fMax)", ScriptMethod(&E::SetMaxDistance), false, nullptr},
      {"bool Is3D()", ScriptMethod(&E::Is3D), false, nullptr},
      {"bool IsPriorityReleased()", ScriptMethod(&E::IsPriorityReleased), false, nullptr},
      {"bool IsOneShot()", ScriptMethod(&E::IsOneShot), false, nullptr},
      {"float GetAudibility()", ScriptMethod(&E::GetAudibility), false, nullptr},
      {"float GetElapsedTime()", ScriptMethod(&E::GetElapsedTime), false, nullptr},
      {"float GetTotalTime()", ScriptMethod(&E::GetTotalTime), false, nullptr},
      {"void SetParam(int alIdx, float afValue)", ScriptFunction(&EventSetParamIdx), true, nullptr},
      {"void SetParam(const tString&in asName, float afValue)", ScriptFunction(&EventSetParamName), true, nullptr},
      {"float GetParam(int alIdx)", ScriptFunction(&EventGetParamIdx), true, nullptr},
      {"float GetParam(const tString&in asName)", ScriptFunction(&EventGetParamName), true, nullptr},
      {"bool GetPostionIsHeadRelative()", ScriptMethod(&E::GetPostionIsHeadRelative), false, nullptr},
      {"const cVector3f& GetPosition()", ScriptFunction(&EventPosition), true, nullptr},
      {"const cVector3f& GetVelocity()", ScriptFunction(&EventVelocity), true, nullptr},
      {"bool GetReverbActive()", ScriptMethod(&E::GetReverbActive), false, nullptr},
      {"float GetReverbAmount()", ScriptMethod(&E::GetReverbAmount), false, nullptr},
      {"float GetMinDistance()", ScriptMethod(&E::GetMinDistance), false, nullptr},
      {"float GetMaxDistance()", ScriptMethod(&E::GetMaxDistance), false, nullptr},
      {"bool GetPaused()", ScriptMethod(&E::GetPaused), false, nullptr},
      {"float GetSpeed()", ScriptMethod(&E::GetSpeed), false, nullptr},
      {"float GetVolume()", ScriptMethod(&E::GetVolume), false, nullptr},
  };
  RegisterDecls(kDecls);
}

// Entries name no other sound type in their declarations, but two of their getters return
// enumerations that have to be registered beforehand.
void RegisterEntry() {
  RegisterHandleType<cSoundEntry>("cSoundEntry");
  using S = cSoundEntry;
  // The rows for GetType and GetDataType carry the name of their enumeration. If one is missing,
  // scripts lose that getter and keep the rest of the type.
  const cSoundDecl kDecls[] = {
      {"const tString& GetName()", ScriptMethod(&S::GetName), false, nullptr},
      {"eSoundEntryType GetType()", ScriptFunction(&EntryType), true, "eSoundEntryType"},
      {"int GetId()", ScriptMethod(&S::GetId), false, nullptr},
      {"eSoundEntryDataType GetDataType()", ScriptMethod(&S::GetDataType), false, "eSoundEntryDataType"},
      {"bool IsFirstTime()", ScriptMethod(&S::IsFirstTime), false, nullptr},
      {"void SetBlockable(bool abX)", ScriptMethod(&S::SetBlockable), false, nullptr},
      {"void SetBlockVolumeMul(float afX)", ScriptMethod(&S::SetBlockVolumeMul), false, nullptr},
      {"void SetPosition(const cVector3f&in avPosition)", ScriptMethod(&S::SetPosition), false, nullptr},
      {"void SetVelocity(const cVector3f&in avVelocity)", ScriptMethod(&S::SetVelocity), false, nullptr},
      {"const cVector3f& GetPosition()", ScriptFunction(&EntryPosition), true, nullptr},
      {"void SetPostionIsHeadRelative(bool abX)", ScriptMethod(&S::SetPostionIsHeadRelative), false, nullptr},
      {"bool GetPostionIsHeadRelative()", ScriptMethod(&S::GetPostionIsHeadRelative), false, nullptr},
      {"bool IsPlaying()", ScriptMethod(&S::IsPlaying), false, nullptr},
      {"float GetElapsedTime()", ScriptMethod(&S::GetElapsedTime), false, nullptr},
      {"void SetElapsedTime(float afTime)", ScriptMethod(&S::SetElapsedTime), false, nullptr},
      {"float GetTotalTime()", ScriptMethod(&S::GetTotalTime), false, nullptr},
      {"float GetAudibility()", ScriptMethod(&S::GetAudibility), false, nullptr},
      {"void SetParam(const tString &in asName, float afValue)", ScriptFunction(&EntrySetParamName), true, nullptr},
      {"void SetParam(int alIdx, float afValue)", ScriptFunction(&EntrySetParamIdx), true, nullptr},
      {"int GetParamNum()", ScriptMethod(&S::GetParamNum), false, nullptr},
      {"float GetParamValue(int alIdx)", ScriptFunction(&EntryParamValue), true, nullptr},
      {"float GetParamMin(int alIdx)", ScriptMethod(&S::GetParamMin), false, nullptr},
      {"float GetParamMax(int alIdx)", ScriptMethod(&S::GetParamMax), false, nullptr},
      {"const tString& GetParamName(int alIdx)", ScriptFunction(&EntryParamName), true, nullptr},
      {"void SetPaused(bool abX)", ScriptMethod(&S::SetPaused), false, nullptr},
      {"void SetVolume(float afX)", ScriptMethod(&S::SetVolume), false, nullptr},
      {"void SetSpeed(float afX)", ScriptMethod(&S::SetSpeed), false, nullptr},
      {"bool GetPaused()", ScriptMethod(&S::GetPaused), false, nullptr},
      {"float GetVolume()", ScriptMethod(&S::GetVolume), false, nullptr},
      {"float GetSpeed()", ScriptMethod(&S::GetSpeed), false, nullptr},
      {"float GetVolumeMul()", ScriptMethod(&S::GetVolumeMul), false, nullptr},
      {"float GetSpeedMul()", ScriptMethod(&S::GetSpeedMul), false, nullptr},
      {"float GetMinDistance()", ScriptMethod(&S::GetMinDistance), false, nullptr},
      {"float GetMaxDistance()", ScriptMethod(&S::GetMaxDistance), false, nullptr},
      {"void SetReverbActive(bool abX)", ScriptMethod(&S::SetReverbActive), false, nullptr},
      {"bool GetReverbActive()", ScriptMethod(&S::GetReverbActive), false, nullptr},
      {"void SetReverbAmount(float afX)", ScriptMethod(&S::SetReverbAmount), false, nullptr},
      {"float GetReverbAmount()", ScriptMethod(&S::GetReverbAmount), false, nullptr},
      {"void SetSpeakerSpread(float afX)", ScriptMethod(&S::SetSpeakerSpread), false, nullptr},
      {"float GetSpeakerSpread()", ScriptMethod(&S::GetSpeakerSpread), false, nullptr},
      {"bool IsPriorityReleased()", ScriptMethod(&S::IsPriorityReleased), false, nullptr},
      {"bool Is3D()", ScriptMethod(&S::Is3D), false, nullptr},
      {"bool IsOneShot()", ScriptMethod(&S::IsOneShot), false, nullptr},
      {"bool IsVirtual()", ScriptMethod(&S::IsVirtual), false, nullptr},
      {"void Stop(bool abPlayEnd)", ScriptMethod(&S::Stop), false, nullptr},
      {"void SetVolumeMul(float afMul)", ScriptMethod(&S::SetVolumeMul), false, nullptr},
      {"void SetSpeedMul(float afMul)", ScriptMethod(&S::SetSpeedMul), false, nullptr},
      {"void FadeVolumeMulTo(float afDestMul, float afSpeed)", ScriptMethod(&S::FadeVolumeMulTo), false, nullptr},
      {"void FadeSpeedMulTo(float afDestMul, float afSpeed)", ScriptMethod(&S::FadeSpeedMulTo), false, nullptr},
      {"void FadeOut(float afSpeed)", ScriptMethod(&S::FadeOut), false, nullptr},
      {"void FadeIn(float afVolumeMul,float afSpeed)", ScriptMethod(&S::FadeIn), false, nullptr},
      {"void SetStopDisabled(bool abX)", ScriptMethod(&S::SetStopDisabled), false, nullptr},
      {"bool GetStopDisabled()", ScriptMethod(&S::GetStopDisabled), false, nullptr},
  };
  RegisterDecls(kDecls);
}

}  // namespace

// Depends on the enum, math, string and container modules having run, since the declarations use
// their types.
void RegisterSoundScriptApi(iLowLevelScript* apLowLevelScript) {
  // Records the back end that the registration calls below go to, so it has to come first.
  BeginScriptRegistration(apLowLevelScript);
  // A handle without methods of its own here; it exists so that a channel's GetData can name it.
  RegisterHandleType<iSoundData>("iSoundData");
  RegisterChannel();
  // Also opened without methods, so that scripts can hold and pass such a handle.
  RegisterHandleType<cSoundEntityData>("cSoundEntityData");
  // Comes before the events, whose declarations refer to the event data.
  RegisterEventDataAndProject();
  RegisterEvent();
  RegisterEntry();
}

}  // namespace vyke
