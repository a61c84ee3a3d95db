// Sound entities, lens flares, GUI-set entities, exposure areas and environment particles.

#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/ExposureArea.h"
#include "engine/scene/GuiSetEntity.h"
#include "engine/scene/LensFlare.h"
#include "engine/script_api/SceneWorldScriptParts.h"
#include "engine/script_api/SceneEntitiesScriptBlocks.h"
#include "engine/sound/SoundEntity.h"
#include "engine/scene/LightSpot.h"
#include "engine/graphics/Material.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/script_api/EngineScriptModules.h"

namespace vyke::world_script {

namespace {

// ---- Sound entity adapters ----

void SoundFadeIn(float afSpeed, cSoundEntity* apEntity) { apEntity->FadeIn(afSpeed, 1); }
// Shares the engine's two-argument FadeIn with the overload above, which fixes the target volume
// at 1. FadeIn(2) from a script therefore acts exactly like FadeIn(2, 1).
void SoundFadeInTo(float afSpeed, float afTargetVolume, cSoundEntity* apEntity) {
  apEntity->FadeIn(afSpeed, afTargetVolume);
}
// The loop flag is not applied: only the file name is set.
void SetupSoundFile(const tString& asFile, bool abLoop, cSoundEntity* apEntity) {
  (void)abLoop;
  // Looping has a script method of its own, SetSoundFileLoop, which reaches the entity directly.
  apEntity->SetupSoundFile(asFile);
}
// The declaration hands out a reference: the copy lives until the next call on this thread.
const tString& GetSoundFile(cSoundEntity* apEntity) {
  // One buffer per thread, shared by all sound entities. A reference got from entity A shows the
  // file name of entity B once GetSoundFile has run on B, so a caller that needs both names must
  // copy the first. An ordinary local would be gone by the time the script reads the reference.
  thread_local tString sFile;
  sFile = apEntity->GetSoundFile();
  return sFile;
}
// Scripts pass the enum as a signed int while the entity takes an unsigned number, so the cast
// happens here and GetSoundFileEntryType undoes it on the way back.
void SetSoundFileEntryType(int alType, cSoundEntity* apEntity) {
  apEntity->SetSoundFileEntryType(static_cast<uint32_t>(alType));
}
int GetSoundFileEntryType(cSoundEntity* apEntity) { return static_cast<int>(apEntity->GetSoundFileEntryType()); }
// The script side has a signed hash, so one with the top bit set arrives negative. The cast keeps
// the bits: -1 becomes 4294967295, the same 32-bit pattern the entity expects as an unsigned
// value.
void SetParamHash(int alHash, float afValue, cSoundEntity* apEntity) {
  apEntity->SetParamHash(static_cast<uint32_t>(alHash), afValue);
}
// Filled only while an entry plays; otherwise the array stays as it came.
void GetAverageSpectrum(void* apArray, int alNumValues, cSoundEntity* apEntity) {
  // The values are gathered in an engine vector first, because the script array can be reached
  // only through the function table fetched below.
  tFloatVec vSpectrum;
  apEntity->GetAverageSpectrum(vSpectrum, alNumValues);
  const cScriptArrayFuncs& funcs = GetScriptArrayFuncs();
  // Tested before the resize, so that an empty result does not shrink the caller's array to
  // nothing. A null array, or a table without a resize function, also ends the call with nothing
  // written.
  if (vSpectrum.empty() || apArray == nullptr || funcs.mpResize == nullptr) return;
  // The new length is the number of values that came back, not alNumValues: if 64 were asked for
  // and 32 returned, the array would end up with 32 elements. Resizing must precede the writes,
  // since mpAt is asked for indices up to size - 1 and a resize may move the storage.
  funcs.mpResize(apArray, static_cast<uint32_t>(vSpectrum.size()));
  for (size_t i = 0; i < vSpectrum.size(); ++i)
    *static_cast<float*>(funcs.mpAt(apArray, static_cast<uint32_t>(i))) = vSpectrum[i];
}

// Opens the sound entity type and binds its rows, mostly straight to member functions. Adapters
// step in where the C++ signature differs from the script's: an extra argument, a signed number in
// place of an unsigned one, or a returned reference.
void RegisterSoundEntity() {
  using S = cSoundEntity;
  // Needed ahead of the GetSoundEntry row, whose declaration names this type.
  RegisterType("cSoundEntry", 0, eScriptObj_Ref, 0);
  // Opened with Identity and without a live-object check. In these registrations the check goes
  // with the types opened through EntityPart, so changing one calls for looking at the other.
  OpenEngineType("cSoundEntity", &Identity);
  // Lets a script hand a sound entity to methods that take an iEntity3D handle. No cast to
  // iRenderableEntity is added, and accordingly no renderable block either.
  CastWithBase<S, iEntity3D>("iEntity3D");
  scene_script::RegisterEntityBlock<S>();
  RegisterMethod("void Play()", ScriptMethod(&S::Play));
  RegisterMethod("void Stop(bool abPlayEndSound)", ScriptMethod(&S::Stop));
  // Both FadeIn rows carry the same script name and are told apart by their parameter lists, so
  // each needs its own C++ function.
  RegisterMethodObj("void FadeIn(float afSpeed)", ScriptFunction(&SoundFadeIn), true);
  RegisterMethodObj("void FadeIn(float afSpeed, float afTargetVol)", ScriptFunction(&SoundFadeInTo), true);
  RegisterMethod("void FadeOut(float afSpeed)", ScriptMethod(&S::FadeOut));
  RegisterMethod("bool IsStopped()", ScriptMethod(&S::IsStopped));
  RegisterMethod("bool IsFadingOut()", ScriptMethod(&S::IsFadingOut));
  RegisterMethod("bool GetRemoveWhenOver()", ScriptMethod(&S::GetRemoveWhenOver));
  RegisterMethod("void FadeVolumeMul(float afDest, float afSpeed)", ScriptMethod(&S::FadeVolumeMul));
  RegisterMethod("void FadeSpeedMul(float afDest, float afSpeed)", ScriptMethod(&S::FadeSpeedMul));
  RegisterMethod("float GetElapsedTime()", ScriptMethod(&S::GetElapsedTime));
  RegisterMethod("void SetElapsedTime(float afX)", ScriptMethod(&S::SetElapsedTime));
  // Bound directly although it returns an enum; only the entry type further down needs adapters,
  // because the entity holds it out as an unsigned number.
  RegisterMethod("eSoundEntityDataType GetDataType()", ScriptMethod(&S::GetDataType));
  RegisterMethodObj("void SetupSoundFile(const tString&in asFile, bool abLoop)", ScriptFunction(&SetupSoundFile), true);
  RegisterMethodObj("const tString& GetSoundFile()", ScriptFunction(&GetSoundFile), true);
  RegisterMethod("void SetSoundFileLoop(bool abX)", ScriptMethod(&S::SetSoundFileLoop));
  RegisterMethod("void SetSoundFile3D(bool abX)", ScriptMethod(&S::SetSoundFile3D));
  RegisterMethod("void SetSoundFileStream(bool abX)", ScriptMethod(&S::SetSoundFileStream));
  RegisterMethod("void SetSoundFileBlockable(bool abX)", ScriptMethod(&S::SetSoundFileBlockable));
  RegisterMethod("void SetSoundFileBlockMul(float afX)", ScriptMethod(&S::SetSoundFileBlockMul));
  RegisterMethod("void SetSoundFilePriority(int alX)", ScriptMethod(&S::SetSoundFilePriority));
  // The declaration shows scripts the enum type while the adapter receives an int, the form in
  // which a script enum is passed.
  RegisterMethodObj("void SetSoundFileEntryType(eSoundEntryType aType)", ScriptFunction(&SetSoundFileEntryType), true);
  RegisterMethod("bool GetSoundFileLoop()", ScriptMethod(&S::GetSoundFileLoop));
  RegisterMethod("bool GetSoundFile3D()", ScriptMethod(&S::GetSoundFile3D));
  RegisterMethod("bool GetSoundFileStream()", ScriptMethod(&S::GetSoundFileStream));
  RegisterMethod("bool GetSoundFileBlockable()", ScriptMethod(&S::GetSoundFileBlockable));
  RegisterMethod("float GetSoundFileBlockMul()", ScriptMethod(&S::GetSoundFileBlockMul));
  RegisterMethod("int GetSoundFilePriority()", ScriptMethod(&S::GetSoundFilePriority));
  RegisterMethodObj("eSoundEntryType GetSoundFileEntryType()", ScriptFunction(&GetSoundFileEntryType), true);
  RegisterMethod("void SetVolume(float afX)", ScriptMethod(&S::SetVolume));
  RegisterMethod("float GetVolume()", ScriptMethod(&S::GetVolume));
  RegisterMethod("void SetReverbAmount(float afX)", ScriptMethod(&S::SetReverbAmount));
  RegisterMethod("float GetReverbAmount()", ScriptMethod(&S::GetReverbAmount));
  RegisterMethod("void SetReverbActive(bool abX)", ScriptMethod(&S::SetReverbActive));
  RegisterMethod("bool GetReverbActive()", ScriptMethod(&S::GetReverbActive));
  RegisterMethod("bool IsOneShot()", ScriptMethod(&S::IsOneShot));
  RegisterMethod("float GetMinDistance()", ScriptMethod(&S::GetMinDistance));
  RegisterMethod("float GetMaxDistance()", ScriptMethod(&S::GetMaxDistance));
  RegisterMethod("void SetCustomMinDistance(float afX)", ScriptMethod(&S::SetCustomMinDistance));
  RegisterMethod("void SetCustomMaxDistance(float afX)", ScriptMethod(&S::SetCustomMaxDistance));
  RegisterMethod("float GetCustomMinDistance()", ScriptMethod(&S::GetCustomMinDistance));
  RegisterMethod("float GetCustomMaxDistance()", ScriptMethod(&S::GetCustomMaxDistance));
  RegisterMethod("void SetUseCustomProperties(bool abX)", ScriptMethod(&S::SetUseCustomProperties));
  RegisterMethod("bool GetUseCustomProperties()", ScriptMethod(&S::GetUseCustomProperties));
  // SetParam is overloaded by index and by name, so its address alone is ambiguous. The cast picks
  // the overload, and it must agree with the parameter types in the string beside it.
  RegisterMethod("void SetParam(int alIdx, float afValue)",
                 ScriptMethod(static_cast<void (S::*)(int, float)>(&S::SetParam)));
  RegisterMethod("void SetParam(const tString&in asName, float afValue)",
                 ScriptMethod(static_cast<void (S::*)(const tString&, float)>(&S::SetParam)));
  // Has a name of its own: a third SetParam taking (int, float) would have the same script
  // signature as the index version.
  RegisterMethodObj("void SetParamHash(int alHash, float afValue)", ScriptFunction(&SetParamHash), true);
  // The cast chooses between the index and the name version, as with SetParam.
  RegisterMethod("float GetParam(int alIdx)", ScriptMethod(static_cast<float (S::*)(int)>(&S::GetParam)));
  RegisterMethod("float GetParam(const tString&in asName)",
                 ScriptMethod(static_cast<float (S::*)(const tString&)>(&S::GetParam)));
  RegisterMethod("cSoundEntry@ GetSoundEntry(bool abCheckEntryValidity)", ScriptMethod(&S::GetSoundEntry));
  RegisterMethod("int GetCreationID()", ScriptMethod(&S::GetCreationID));
  // The default of 64 exists only in this string; the adapter always receives a number. The array
  // arrives there as an untyped pointer, and the float element type in the declaration is what
  // makes the adapter's cast to float* right.
  RegisterMethodObj("void GetAverageSpectrum(array<float>&out aDestArray, int alNumValues=64)",
                    ScriptFunction(&GetAverageSpectrum), true);
}

// ---- Lens flare ----

void SetFlareSize(int alType, cVector2f avSize, cLensFlare* apFlare) {
  // The script's number becomes the engine enumerator of the same value, so the enum values
  // registered for scripts have to match eLensFlareType. The other flare adapters rely on the same
  // match.
  apFlare->SetFlareSize(static_cast<eLensFlareType>(alType), avSize);
}
cVector2f GetFlareSize(int alType, cLensFlare* apFlare) {
  return apFlare->GetFlareSize(static_cast<eLensFlareType>(alType));
}
// The colour comes by value, as the script declaration has it, and the flare comes last, as in
// every adapter bound with true.
void SetFlareColor(int alType, cColor aColor, cLensFlare* apFlare) {
  apFlare->SetFlareColor(static_cast<eLensFlareType>(alType), aColor);
}
cColor GetFlareColor(int alType, cLensFlare* apFlare) {
  return apFlare->GetFlareColor(static_cast<eLensFlareType>(alType));
}
void SetFlareActive(int alType, bool abX, cLensFlare* apFlare) {
  apFlare->SetFlareActive(static_cast<eLensFlareType>(alType), abX);
}
bool IsFlareActive(int alType, cLensFlare* apFlare) {
  return apFlare->IsFlareActive(static_cast<eLensFlareType>(alType));
}
// The flare gives back a user of each material it holds when it goes: it takes one of its own of
// a script's material, and gives back the one it held of the material replaced.
void SetFlareMaterial(int alType, cMaterial* apMaterial, cLensFlare* apFlare) {
  // Accepts 0 up to eLensFlareType_LastEnum - 1. Anything else returns before the flare is asked
  // for a slot, so no user count changes.
  if (alType < 0 || alType >= eLensFlareType_LastEnum) return;
  const eLensFlareType type = static_cast<eLensFlareType>(alType);
  // Read before SetMaterial replaces it; afterwards the flare could no longer say which material
  // has to be given back.
  cMaterial* pOld = apFlare->GetFlareMaterial(type);
  // Setting the material already in the slot changes nothing, so neither a user is taken nor one
  // returned. Null over an empty slot ends here too.
  if (pOld == apMaterial) return;
  // Taken before the flare gets the pointer, so the material has its extra user by the time it is
  // held. Null is allowed and empties the slot without any count to raise.
  if (apMaterial) apMaterial->IncUserCount();
  apFlare->SetMaterial(type, apMaterial);
  cResources* pResources = GetEngineScriptModules().mpResources;
  // Last on purpose: the flare has let go of the old material by now. Replacing A with B thus
  // gives B one user more, points the slot at B, then gives back one user of A. With no old
  // material there is nothing to return, and without resources or a material manager the step is
  // skipped.
  if (pOld && pResources && pResources->GetMaterialManager()) pResources->GetMaterialManager()->Destroy(pOld);
}
int GetFirstActiveType(cLensFlare* apFlare) { return static_cast<int>(apFlare->GetFirstActiveType()); }

// Opens the flare type and adds its casts, the shared entity and renderable blocks, and then its
// own rows. Everything that is set per flare type goes through the adapters above; values of the
// flare as a whole are bound directly.
void RegisterLensFlare() {
  using L = cLensFlare;
  OpenEngineType("cLensFlare", &EntityPart<L>);
  // Belongs with the EntityPart opening in the line above, the same pairing the ropes, the cloth
  // and the GUI-set entity use.
  RegisterLiveObjectCheckOf<L>();
  CastWithBase<L, iEntity3D>("iEntity3D");
  CastWithBase<L, iRenderableEntity>("iRenderableEntity");
  scene_script::RegisterEntityBlock<L>();
  // Takes no type argument, unlike the entity block, so it depends on the flare still being the
  // type opened last.
  scene_script::RegisterRenderableBlock();
  RegisterMethod("void FadeIn(float afTime)", ScriptMethod(&L::FadeIn));
  RegisterMethod("void FadeOut(float afTime)", ScriptMethod(&L::FadeOut));
  // Vectors passed by value go through RegisterByValue, which takes the member as a template
  // argument instead of a ScriptMethod. The getter below uses it too, because it hands a vector
  // back by value.
  RegisterByValue<&L::SetFlareSourceSize>("void SetFlareSourceSize(cVector3f avSize)");
  RegisterByValue<&L::GetFlareSourceSize>("cVector3f GetFlareSourceSize()");
  RegisterMethod("void SetOuterFieldOfView(float afAngle)", ScriptMethod(&L::SetOuterFieldOfView));
  RegisterMethod("float GetOuterFieldOfView()", ScriptMethod(&L::GetOuterFieldOfView));
  RegisterMethod("void SetInnerFieldOfView(float afAngle)", ScriptMethod(&L::SetInnerFieldOfView));
  RegisterMethod("float GetInnerFieldOfView()", ScriptMethod(&L::GetInnerFieldOfView));
  RegisterByValue<&L::SetMultiIrisTextureAtlasGrid>("void SetMultiIrisTextureAtlasGrid(cVector2l avMultiIrisGrid)");
  RegisterByValue<&L::GetMultiIrisTextureAtlasGrid>("cVector2l GetMultiIrisTextureAtlasGrid()");
  RegisterMethod("void SetMultiIrisSeed(int alSeed)", ScriptMethod(&L::SetMultiIrisSeed));
  RegisterMethod("int GetMultiIrisSeed()", ScriptMethod(&L::GetMultiIrisSeed));
  RegisterMethod("void SetMultiIrisCount(int alCount)", ScriptMethod(&L::SetMultiIrisCount));
  RegisterMethod("int GetMultiIrisCount()", ScriptMethod(&L::GetMultiIrisCount));
  // The start and end of the range are set in one call but read through two getters.
  RegisterMethod("void SetRangeMax(float afRangeMaxStart, float afRangeMaxEnd)", ScriptMethod(&L::SetRangeMax));
  RegisterMethod("void DisableRangeMax()", ScriptMethod(&L::DisableRangeMax));
  RegisterMethod("float GetRangeMaxStart()", ScriptMethod(&L::GetRangeMaxStart));
  RegisterMethod("float GetRangeMaxEnd()", ScriptMethod(&L::GetRangeMaxEnd));
  RegisterMethod("void SetRangeMin(float afRangeMinStart, float afRangeMinEnd)", ScriptMethod(&L::SetRangeMin));
  RegisterMethod("void DisableRangeMin()", ScriptMethod(&L::DisableRangeMin));
  RegisterMethod("float GetRangeMinStart()", ScriptMethod(&L::GetRangeMinStart));
  RegisterMethod("float GetRangeMinEnd()", ScriptMethod(&L::GetRangeMinEnd));
  RegisterMethod("void SetGlareBrightness(float afBrightness)", ScriptMethod(&L::SetGlareBrightness));
  RegisterMethod("float GetGlareBrightness()", ScriptMethod(&L::GetGlareBrightness));
  RegisterMethod("void SetGlareFieldOfView(float afAngle)", ScriptMethod(&L::SetGlareFieldOfView));
  RegisterMethod("float GetGlareFieldOfView()", ScriptMethod(&L::GetGlareFieldOfView));
  RegisterMethod("void SetGlareStareAt(float afGlare)", ScriptMethod(&L::SetGlareStareAt));
  RegisterMethod("void SetGlareRange(float afRangeMaxStart, float afRangeMaxEnd)", ScriptMethod(&L::SetGlareRange));
  RegisterMethod("float GetGlareRangeMaxStart()", ScriptMethod(&L::GetGlareRangeMaxStart));
  RegisterMethod("float GetGlareRangeMaxEnd()", ScriptMethod(&L::GetGlareRangeMaxEnd));
  RegisterMethod("void SetSizeChangeBasedOnDistance(float afPercent)", ScriptMethod(&L::SetSizeChangeBasedOnDistance));
  RegisterMethod("float GetSizeChangeBasedOnDistance()", ScriptMethod(&L::GetSizeChangeBasedOnDistance));
  // The enum in the declaration reaches the adapter as an int. The text and the adapter have to
  // agree on parameter order, with the flare left out of the text because the script engine
  // supplies it.
  RegisterMethodObj("void SetFlareSize(eLensFlareType aType, cVector2f avSize)", ScriptFunction(&SetFlareSize), true);
  RegisterMethodObj("cVector2f GetFlareSize(eLensFlareType aType)", ScriptFunction(&GetFlareSize), true);
  RegisterMethodObj("void SetFlareColor(eLensFlareType aType, cColor aValue)", ScriptFunction(&SetFlareColor), true);
  RegisterMethodObj("cColor GetFlareColor(eLensFlareType aType)", ScriptFunction(&GetFlareColor), true);
  RegisterMethodObj("void SetFlareActive(eLensFlareType aType, bool abValue)", ScriptFunction(&SetFlareActive), true);
  RegisterMethodObj("bool IsFlareActive(eLensFlareType aType)", ScriptFunction(&IsFlareActive), true);
  RegisterMethod("void SetUseParentMeshForOcclusion(bool abValue)", ScriptMethod(&L::SetUseParentMeshForOcclusion));
  RegisterMethod("bool GetUseParentMeshForOcclusion()", ScriptMethod(&L::GetUseParentMeshForOcclusion));
  RegisterMethod("void SetShrinkWhenOccluded(bool abValue)", ScriptMethod(&L::SetShrinkWhenOccluded));
  RegisterMethod("bool GetShrinkWhenOccluded()", ScriptMethod(&L::GetShrinkWhenOccluded));
  RegisterMethod("void SetMultiplyGlareWithMultiIris(bool abValue)", ScriptMethod(&L::SetMultiplyGlareWithMultiIris));
  RegisterMethod("bool GetMultiplyGlareWithMultiIris()", ScriptMethod(&L::GetMultiplyGlareWithMultiIris));
  RegisterMethod("void SetBrightness(float afX)", ScriptMethod(&L::SetBrightness));
  RegisterMethod("float GetBrightness()", ScriptMethod(&L::GetBrightness));
  RegisterMethodObj("eLensFlareType GetFirstActiveType()", ScriptFunction(&GetFirstActiveType), true);
  RegisterMethod("void SetAsPointLight()", ScriptMethod(&L::SetAsPointLight));
  // Goes through the adapter for the sake of the user count. Bound straight to the member, the
  // flare would later give back a user that was never taken for it.
  RegisterMethodObj("void SetMaterial(eLensFlareType aType, cMaterial@ apMaterial)", ScriptFunction(&SetFlareMaterial),
                    true);
}

// ---- GUI-set entity and exposure area ----

// The getters take an argument that they ignore.
float GetExposure(float afX, cExposureArea* apArea) {
  (void)afX;
  // The result depends on the area alone: GetExposure(0) and GetExposure(5) return the same value.
  return apArea->GetExposure();
}
float GetWhiteCut(float afX, cExposureArea* apArea) {
  (void)afX;
  return apArea->GetWhiteCut();
}
float GetTransitionTime(float afX, cExposureArea* apArea) {
  (void)afX;
  return apArea->GetTransitionTime();
}

// Registers two unrelated entity types one after the other. The order inside each half matters,
// since the casts and rows apply to the type opened just before them.
void RegisterGuiSetEntityAndExposureArea() {
  // An entity only to scripts: no renderable block, no cast to the renderable base.
  OpenEngineType("cGuiSetEntity", &EntityPart<cGuiSetEntity>);
  RegisterLiveObjectCheckOf<cGuiSetEntity>();
  CastWithBase<cGuiSetEntity, iEntity3D>("iEntity3D");
  scene_script::RegisterEntityBlock<cGuiSetEntity>();

  // From here on the rows belong to the exposure area, so anything meant for the GUI-set entity
  // has to stay above this line.
  OpenEngineType("cExposureArea", &Identity);
  CastWithBase<cExposureArea, iEntity3D>("iEntity3D");
  scene_script::RegisterEntityBlock<cExposureArea>();
  RegisterMethod("void SetExposure(float afX)", ScriptMethod(&cExposureArea::SetExposure));
  RegisterMethod("void SetWhiteCut(float afX)", ScriptMethod(&cExposureArea::SetWhiteCut));
  RegisterMethod("void SetTransitionTime(float afX)", ScriptMethod(&cExposureArea::SetTransitionTime));
  // The unused parameter is part of the script signature, so scripts must pass a number, while the
  // matching setters are bound directly. Dropping it from the string would break scripts that call
  // the getter with an argument.
  RegisterMethodObj("float GetExposure(float afX)", ScriptFunction(&GetExposure), true);
  RegisterMethodObj("float GetWhiteCut(float afX)", ScriptFunction(&GetWhiteCut), true);
  RegisterMethodObj("float GetTransitionTime(float afX)", ScriptFunction(&GetTransitionTime), true);
}

}  // namespace

// Registers the three groups in turn. The types their rows name, such as cMaterial, cVector2l and
// eLensFlareType, must be known to the script engine beforehand.
void RegisterSoundFlareGuiExposureTypes() {
  RegisterSoundEntity();
  RegisterLensFlare();
  RegisterGuiSetEntityAndExposureArea();
}

// An entry point of its own, so the caller decides when it runs. That has to be after iEntity3D
// and cLightSpot are registered, because the clip-area and spotlight rows name them.
void RegisterEnvironmentParticlesType() {
  using E = cEnvironmentParticles;
  // Opened only as a type, with no rows. It must come before the next line: opened later, it would
  // draw the particle rows to itself.
  OpenEngineType("cEnvironmentParticles_ClipArea", &Identity);
  OpenEngineType("cEnvironmentParticles", &Identity);
  RegisterMethod("void SetBoxDistance(float afDistance)", ScriptMethod(&E::SetBoxDistance));
  RegisterMethod("void SetFadeInStart(float afX)", ScriptMethod(&E::SetFadeInStart));
  RegisterMethod("void SetFadeInEnd(float afX)", ScriptMethod(&E::SetFadeInEnd));
  RegisterMethod("void SetFadeOutStart(float afX)", ScriptMethod(&E::SetFadeOutStart));
  RegisterMethod("void SetFadeOutEnd(float afX)", ScriptMethod(&E::SetFadeOutEnd));
  // The iteration count is set as a float and can be read back either as a float or, through
  // GetIterationNumInt, as an int.
  RegisterMethod("void SetIterationNum(float afNum)", ScriptMethod(&E::SetIterationNum));
  RegisterMethod("float GetIterationNum()", ScriptMethod(&E::GetIterationNum));
  RegisterMethod("int GetIterationNumInt()", ScriptMethod(&E::GetIterationNumInt));
  RegisterMethod("void SetColor(const cColor &in aCol)", ScriptMethod(&E::SetColor));
  RegisterMethod("void SetBrightness(float afX)", ScriptMethod(&E::SetBrightness));
  RegisterMethod("cColor GetColor()", ScriptMethod(&E::GetColor));
  RegisterMethod("float GetBrightness()", ScriptMethod(&E::GetBrightness));
  RegisterMethod("void SetGravityVelocity(const cVector3f &in  avVel)", ScriptMethod(&E::SetGravityVelocity));
  RegisterMethod("void SetWindVelocity(const cVector3f &in  avVel)", ScriptMethod(&E::SetWindVelocity));
  RegisterMethod("void SetRotateVelocity(const cVector3f &in  avVel)", ScriptMethod(&E::SetRotateVelocity));
  RegisterMethod("void SetVisible(bool abX)", ScriptMethod(&E::SetVisible));
  RegisterMethod("cVector3f GetGravityVelocity()", ScriptMethod(&E::GetGravityVelocity));
  RegisterMethod("cVector3f GetWindVelocity()", ScriptMethod(&E::GetWindVelocity));
  RegisterMethod("cVector3f GetRotateVelocity()", ScriptMethod(&E::GetRotateVelocity));
  RegisterMethod("void SetGravitySpeedRandomAmount(float afX)", ScriptMethod(&E::SetGravitySpeedRandomAmount));
  RegisterMethod("void SetWindSpeedRandomAmount(float afX)", ScriptMethod(&E::SetWindSpeedRandomAmount));
  RegisterMethod("void SetWindDirectionRandomAmount(float afX)", ScriptMethod(&E::SetWindDirectionRandomAmount));
  RegisterMethod("void SetRotateSpeedRandomAmount(float afX)", ScriptMethod(&E::SetRotateSpeedRandomAmount));
  RegisterMethod("void SetRotateSpeedRandomBothDirs(bool abX)", ScriptMethod(&E::SetRotateSpeedRandomBothDirs));
  RegisterMethod("void SetClipActive(bool abX)", ScriptMethod(&E::SetClipActive));
  RegisterMethod("bool GetClipActive()", ScriptMethod(&E::GetClipActive));
  // A clip area is added from an entity and removed by naming that same entity; scripts get no
  // clip-area object back from either call.
  RegisterMethod("void AddClipArea(iEntity3D@ apClipEntity, bool abSubtractive)", ScriptMethod(&E::AddClipArea));
  RegisterMethod("void RemoveClipArea(iEntity3D@ apClipEntity)", ScriptMethod(&E::RemoveClipArea));
  RegisterMethod("const tString& GetName()", ScriptMethod(&E::GetName));
  RegisterMethod("void SetSpotLight(cLightSpot@ apSpotLight, float afMul)", ScriptMethod(&E::SetSpotLight));
}

}  // namespace vyke::world_script
