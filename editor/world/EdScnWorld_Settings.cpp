// The level settings of the scene world: where each value lives, what it does to the engine
// world and renderer, what it tells the other modules, and its reset value.

#include <algorithm>
#include <cmath>

#include "editor/framework/Editor.h"
#include "editor/world/EdEngineObject.h"
#include "editor/world/EdObjectContainer.h"
#include "editor/world/EdScnObject.h"
#include "editor/world/EdScnWorld.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureAnimation.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/World.h"
#include "engine/setup/Engine.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"

namespace vyke {

namespace {
constexpr int kSliceNum = 4;
// The slice setters and getters ask this before they touch the light: 0 to 3 pass, while -1 and 4
// are turned away.
bool ValidSlice(int alSlice) { return alSlice >= 0 && alSlice < kSliceNum; }
}  // namespace

// The light is fetched from the engine world on each use and not stored. It is null without an
// engine world, so callers test the result.
cLightDirectional* iEdScnWorld::GetDirLight() const {
  return GetEngineWorld() ? GetEngineWorld()->GetDirectionalLight() : nullptr;
}

iTexture* iEdScnWorld::LoadSettingTexture(const tString& asFile, eTextureType aType) {
  // An empty name means that no texture is wanted. It returns null like a failed load, so callers
  // that warn about failures must check the name themselves.
  if (asFile.empty()) return nullptr;
  cEngine* pEngine = GetEditor() ? GetEditor()->GetEngine() : nullptr;
  cResources* pResources = pEngine ? pEngine->GetResources() : nullptr;
  cTextureManager* pTextures = pResources ? pResources->GetTextureManager() : nullptr;
  // Without an editor, an engine or its resources nothing can be loaded, and the caller sees the
  // same null as for a missing file.
  if (pTextures == nullptr) return nullptr;
  switch (aType) {
    case eTextureType_CubeMap: return pTextures->CreateCubeMap(asFile, true, eTextureUsage_Normal, 0, false);
    case eTextureType_3D: return pTextures->Create3D(asFile, false, eTextureUsage_Normal, 0, false);
    // Every type other than cube map and 3D ends up here as a 2D texture.
    default: return pTextures->Create2D(asFile, true, eTextureType_2D, eTextureUsage_Normal, 0, false);
  }
}

// ---- Fog ----

void iEdScnWorld::ApplyFogSwitches() {
  cWorld* pWorld = GetEngineWorld();
  if (pWorld == nullptr) return;
  // The engine gets the level's switch combined with the editor's show switch. With mbFogActive
  // true and mbShowFog false the engine draws no fog, yet the level's own value stays true and
  // comes back when the fog is shown again.
  pWorld->SetFogActive(mbFogActive && mbShowFog);
  pWorld->SetSecondaryFogActive(mbSecondaryFogActive && mbShowFog);
}

void iEdScnWorld::SetFogActive(bool abX) {
  mbFogActive = abX;
  ApplyFogSwitches();
}
void iEdScnWorld::SetSecondaryFogActive(bool abX) {
  mbSecondaryFogActive = abX;
  ApplyFogSwitches();
}
// One show switch covers both fogs, so both engine switches are worked out again.
void iEdScnWorld::SetShowFog(bool abX) {
  mbShowFog = abX;
  ApplyFogSwitches();
}

// Makes a setter and getter pair for a value that lives in the engine world alone. Without that
// world the setter drops the value and the getter returns Default. The reference is removed before
// the const, since const cannot be stripped through a reference: "const cColor&" becomes cColor.
// The getter thus returns by value, and Default may be a temporary.
#define VYKE_WORLD_VALUE(Name, Type, EngineSet, EngineGet, Default)            \
  void iEdScnWorld::Set##Name(Type aX) {                                      \
    if (cWorld* pWorld = GetEngineWorld()) pWorld->EngineSet(aX);             \
  }                                                                           \
  std::remove_cv_t<std::remove_reference_t<Type>> iEdScnWorld::Get##Name() const { \
    cWorld* pWorld = GetEngineWorld();                                        \
    return pWorld ? pWorld->EngineGet() : Default;                            \
  }

// The engine's names differ in places, so both must be given: FogNoiseStrength goes to
// SetFogNoise, for example, and DistanceCullingMinRange to SetDistanceCullMinRange.
VYKE_WORLD_VALUE(FogCulling, bool, SetFogCulling, GetFogCulling, false)
VYKE_WORLD_VALUE(FogUnderwater, bool, SetFogUnderwater, GetFogUnderwater, false)
VYKE_WORLD_VALUE(FogUseSkybox, bool, SetFogUseSkybox, GetFogUseSkybox, false)
VYKE_WORLD_VALUE(FogStart, float, SetFogStart, GetFogStart, 0.0f)
VYKE_WORLD_VALUE(FogEnd, float, SetFogEnd, GetFogEnd, 0.0f)
VYKE_WORLD_VALUE(FogFalloffExp, float, SetFogFalloffExp, GetFogFalloffExp, 0.0f)
VYKE_WORLD_VALUE(FogNoiseStrength, float, SetFogNoise, GetFogNoise, 0.0f)
VYKE_WORLD_VALUE(FogNoiseSize, float, SetFogNoiseSize, GetFogNoiseSize, 0.0f)
VYKE_WORLD_VALUE(FogNoiseTurbulence, const cVector3f&, SetFogTurbulence, GetFogTurbulence, cVector3f(0, 0, 0))
VYKE_WORLD_VALUE(FogColor, const cColor&, SetFogColor, GetFogColor, cColor(0, 0))
VYKE_WORLD_VALUE(FogBrightness, float, SetFogBrightness, GetFogBrightness, 0.0f)
VYKE_WORLD_VALUE(SecondaryFogStart, float, SetSecondaryFogStart, GetSecondaryFogStart, 0.0f)
VYKE_WORLD_VALUE(SecondaryFogEnd, float, SetSecondaryFogEnd, GetSecondaryFogEnd, 0.0f)
VYKE_WORLD_VALUE(SecondaryFogFalloffExp, float, SetSecondaryFogFalloffExp, GetSecondaryFogFalloffExp, 0.0f)
VYKE_WORLD_VALUE(SecondaryFogColor, const cColor&, SetSecondaryFogColor, GetSecondaryFogColor, cColor(0, 0))
VYKE_WORLD_VALUE(DistanceCullingMinRange, float, SetDistanceCullMinRange, GetDistanceCullMinRange, 0.0f)
VYKE_WORLD_VALUE(DistanceCullingScreenSize, float, SetDistanceCullScreenSize, GetDistanceCullScreenSize, 0.0f)
VYKE_WORLD_VALUE(DistanceCullingRandomSize, float, SetDistanceCullRandomSize, GetDistanceCullRandomSize, 0.0f)
#undef VYKE_WORLD_VALUE

// ---- Sky box ----

void iEdScnWorld::SetSkyBoxActive(bool abX) {
  mbSkyBoxActive = abX;
  // UpdateSkyBox does nothing unless this flag is set, so each setter that changes the switch, the
  // colour or the texture raises it before the call.
  mbSkyBoxDirty = true;
  UpdateSkyBox();
}
void iEdScnWorld::SetShowSkyBox(bool abX) {
  // Hiding the sky box changes what the engine shows and leaves mbSkyBoxActive alone.
  mbShowSkyBox = abX;
  mbSkyBoxDirty = true;
  UpdateSkyBox();
}
void iEdScnWorld::SetSkyBoxColor(const cColor& aX) {
  mSkyBoxColor = aX;
  mbSkyBoxDirty = true;
  UpdateSkyBox();
}
void iEdScnWorld::SetSkyBoxTexture(const tString& asFile) {
  // The name is stored whether or not it can be loaded. While the sky box is off or hidden, no
  // load is tried until it is switched on and shown.
  msSkyBoxTexture = asFile;
  mbSkyBoxDirty = true;
  UpdateSkyBox();
}

void iEdScnWorld::SetSkyBoxBrightness(float afX) {
  // An unchanged value returns early, so neither the engine nor the other modules are told.
  // Brightness is set directly on the engine world and needs no sky box rebuild.
  if (afX == mfSkyBoxBrightness) return;
  mfSkyBoxBrightness = afX;
  if (cWorld* pWorld = GetEngineWorld()) pWorld->SetSkyBoxBrightness(afX);
  if (GetEditor()) GetEditor()->BroadcastModuleMsg(eEdModuleMsg_WorldModify);
}

void iEdScnWorld::ApplyBackgroundColor() {
  // While the sky box is active and shown, the engine's sky box colour is mSkyBoxColor, and the
  // base class must not put the background colour over it.
  if (mbSkyBoxActive && mbShowSkyBox) return;
  iEdWorld::ApplyBackgroundColor();
}

void iEdScnWorld::UpdateSkyBox() {
  if (!mbSkyBoxDirty) return;
  mbSkyBoxDirty = false;
  // Starts from the state without a sky box: no texture and the plain background colour. Both are
  // replaced only when the level's switch and the show switch are on.
  cColor col = GetBackgroundColor();
  iTexture* pTexture = nullptr;
  if (mbSkyBoxActive && mbShowSkyBox) {
    pTexture = LoadSettingTexture(msSkyBoxTexture, eTextureType_CubeMap);
    col = mSkyBoxColor;
  }
  if (cWorld* pWorld = GetEngineWorld()) {
    // The texture is passed on even when it is null, which takes away the cube map set before.
    pWorld->SetSkyBox(pTexture, false);
    pWorld->SetSkyBoxColor(col);
  }
}

// ---- Directional light ----

#define VYKE_LIGHT_VALUE(Name, Type, LightSet, LightGet, Default)             \
  void iEdScnWorld::SetDirLight##Name(Type aX) {                             \
    if (cLightDirectional* pLight = GetDirLight()) pLight->LightSet(aX);     \
    SendParamsChange();                                                      \
  }                                                                          \
  std::remove_cv_t<std::remove_reference_t<Type>> iEdScnWorld::GetDirLight##Name() const { \
    cLightDirectional* pLight = GetDirLight();                               \
    return pLight ? pLight->LightGet() : Default;                            \
  }

// These values live in the light. Their setters send the params change even when there is no light
// to receive the value, and their getters then return the last argument.
VYKE_LIGHT_VALUE(Direction, const cVector3f&, SetDirection, GetDirection, cVector3f(0, 0, 0))
VYKE_LIGHT_VALUE(DiffuseColor, const cColor&, SetDiffuseColor, GetDiffuseColor, cColor(0, 0))
VYKE_LIGHT_VALUE(SkyColor, const cColor&, SetAmbientColorSky, GetAmbientColorSky, cColor(0, 0))
VYKE_LIGHT_VALUE(GroundColor, const cColor&, SetAmbientColorGround, GetAmbientColorGround, cColor(0, 0))
VYKE_LIGHT_VALUE(CastShadows, bool, SetCastShadows, GetCastShadows, false)
VYKE_LIGHT_VALUE(AutoShadowSliceSettings, bool, SetAutoShadowSliceSettings, GetAutoShadowSliceSettings, false)
VYKE_LIGHT_VALUE(ShadowCasterDistance, float, SetShadowCasterDistance, GetShadowCasterDistance, 0.0f)
VYKE_LIGHT_VALUE(ShadowMapBiasMul, float, SetShadowMapBiasMul, GetShadowMapBiasMul, 0.0f)
VYKE_LIGHT_VALUE(ShadowMapSlopeScaleBiasMul, float, SetShadowMapSlopeScaleBiasMul, GetShadowMapSlopeScaleBiasMul,
                 0.0f)
VYKE_LIGHT_VALUE(AutoShadowSliceLogTerm, float, SetAutoShadowSliceLogTerm, GetAutoShadowSliceLogTerm, 0.0f)
VYKE_LIGHT_VALUE(GoboScale, const cVector2f&, SetGoboScale, GetGoboScale, cVector2f(0, 0))
VYKE_LIGHT_VALUE(GoboAnimStartTime, float, SetGoboAnimStartTime, GetGoboAnimStartTime, 0.0f)
VYKE_LIGHT_VALUE(GoboAnimFrameTime, float, SetGoboAnimFrameTime, GetGoboAnimFrameTime, 0.0f)
#undef VYKE_LIGHT_VALUE

void iEdScnWorld::SetDirLightActive(bool abX) {
  // The switch belongs to the engine world and not to the light, so it does not go through
  // GetDirLight.
  if (cWorld* pWorld = GetEngineWorld()) pWorld->SetDirectionalLightActive(abX);
  SendParamsChange();
}
bool iEdScnWorld::GetDirLightActive() const {
  return GetEngineWorld() ? GetEngineWorld()->GetDirectionalLightActive() : false;
}

void iEdScnWorld::SetDirLightBrightness(float afX) {
  if (cLightDirectional* pLight = GetDirLight()) {
    pLight->SetBrightness(afX);
    // Must follow SetBrightness, so that whatever is attached to the light is updated from the new
    // value.
    pLight->UpdateAttachedBrightness();
  }
  SendParamsChange();
}
float iEdScnWorld::GetDirLightBrightness() const { return GetDirLight() ? GetDirLight()->GetBrightness() : 0.0f; }

void iEdScnWorld::SetDirLightShadowBlurAmount(float afX) {
  if (cLightDirectional* pLight = GetDirLight()) pLight->SetShadowMapBlurAmount(afX);
}
float iEdScnWorld::GetDirLightShadowBlurAmount() const {
  return GetDirLight() ? GetDirLight()->GetShadowMapBlurAmount() : 0.0f;
}

void iEdScnWorld::SetDirLightGoboAnimMode(const tString& asName) {
  tString sName = cString::ToLowerCase(asName);
  // The name is compared in lower case, so "Loop" and "LOOP" both give 1. Anything else, "None"
  // and the empty string included, gives 0. The numbers are cast straight to eTextureAnimMode and
  // have to agree with its values.
  int lMode = sName == "loop" ? 1 : (sName == "oscillate" ? 2 : 0);
  if (cLightDirectional* pLight = GetDirLight()) pLight->SetGoboAnimMode(static_cast<eTextureAnimMode>(lMode));
  SendParamsChange();
}
int iEdScnWorld::GetDirLightGoboAnimMode() const {
  return GetDirLight() ? static_cast<int>(GetDirLight()->GetGoboAnimMode()) : 0;
}
tString iEdScnWorld::GetDirLightGoboAnimModeName() const {
  // The inverse of SetDirLightGoboAnimMode: a mode saved as "Oscillate" is read back as 2.
  switch (GetDirLightGoboAnimMode()) {
    case 1: return "Loop";
    case 2: return "Oscillate";
    default: return "None";
  }
}

// A gobo that does not load keeps its name, so a map opened where the texture is missing and
// saved again still names it; the light is drawn without gobo meanwhile.
void iEdScnWorld::SetDirLightGobo(const tString& asFile) {
  // The same name is skipped only if it is empty or its texture is loaded. Setting a name again
  // after a failed load tries once more, which picks up a file that has been added since.
  if (asFile == msGoboFile && (asFile.empty() || mbGoboLoaded)) return;
  iTexture* pTexture = LoadSettingTexture(asFile, eTextureType_2D);
  msGoboFile = asFile;
  mbGoboLoaded = pTexture != nullptr;
  // An empty name also yields a null texture, but then it is a wish for no gobo and gives no
  // warning.
  if (pTexture == nullptr && !asFile.empty()) {
    Warning("Directional light gobo '%s' could not be loaded; the light is drawn without it\n", asFile.c_str());
  }
  // On failure this passes null, so the gobo of the previous name does not stay on the light.
  if (cLightDirectional* pLight = GetDirLight()) pLight->SetGoboTexture(pTexture);
}

void iEdScnWorld::SetDirLightShadowSliceFarPlane(int alSlice, float afX) {
  // The index is checked first, and the && keeps GetShadowSliceProperties from being called with a
  // bad one. A bad index changes nothing, but the params change is still sent.
  if (ValidSlice(alSlice) && GetDirLight()) GetDirLight()->GetShadowSliceProperties(alSlice)->mfFarPlane = afX;
  SendParamsChange();
}
float iEdScnWorld::GetDirLightShadowSliceFarPlane(int alSlice) const {
  // A bad index and a missing light both read as 0, which cannot be told apart from a stored 0.
  return ValidSlice(alSlice) && GetDirLight() ? GetDirLight()->GetShadowSliceProperties(alSlice)->mfFarPlane : 0.0f;
}
void iEdScnWorld::SetDirLightShadowSliceOffsetBias(int alSlice, float afX) {
  if (ValidSlice(alSlice) && GetDirLight()) GetDirLight()->GetShadowSliceProperties(alSlice)->mfOffsetBias = afX;
  SendParamsChange();
}
float iEdScnWorld::GetDirLightShadowSliceOffsetBias(int alSlice) const {
  return ValidSlice(alSlice) && GetDirLight() ? GetDirLight()->GetShadowSliceProperties(alSlice)->mfOffsetBias : 0.0f;
}
void iEdScnWorld::SetDirLightShadowSliceSlopeScaleBias(int alSlice, float afX) {
  if (ValidSlice(alSlice) && GetDirLight()) {
    GetDirLight()->GetShadowSliceProperties(alSlice)->mfOffsetSlopeScaleBias = afX;
  }
  SendParamsChange();
}
float iEdScnWorld::GetDirLightShadowSliceSlopeScaleBias(int alSlice) const {
  return ValidSlice(alSlice) && GetDirLight()
             ? GetDirLight()->GetShadowSliceProperties(alSlice)->mfOffsetSlopeScaleBias
             : 0.0f;
}
void iEdScnWorld::SetDirLightShadowSliceAffectedCasters(int alSlice, int alX) {
  // The casters are stored as the plain int that is passed in, without a range check.
  if (ValidSlice(alSlice) && GetDirLight()) GetDirLight()->GetShadowSliceProperties(alSlice)->mCastersAffected = alX;
  SendParamsChange();
}
int iEdScnWorld::GetDirLightShadowSliceAffectedCasters(int alSlice) const {
  return ValidSlice(alSlice) && GetDirLight() ? GetDirLight()->GetShadowSliceProperties(alSlice)->mCastersAffected
                                              : 0;
}

// ---- Tone mapping and colour grading ----

void iEdScnWorld::SetToneMappingKey(float afX) {
  cWorld* pWorld = GetEngineWorld();
  // Returning on an equal value avoids a params change for nothing. Without an engine world the
  // value is dropped, as there is no copy on this side.
  if (pWorld == nullptr || pWorld->GetToneMappingKey() == afX) return;
  pWorld->SetToneMappingKey(afX);
  SendParamsChange();
}
float iEdScnWorld::GetToneMappingKey() const { return GetEngineWorld() ? GetEngineWorld()->GetToneMappingKey() : 0; }

void iEdScnWorld::SetToneMappingExposure(float afX) {
  cWorld* pWorld = GetEngineWorld();
  if (pWorld == nullptr || pWorld->GetToneMappingExposure() == afX) return;
  // The new exposure is handed to the world's fade function, unlike the key, which is set
  // directly.
  pWorld->FadeToneMappingExposure(afX, 0.5f);
  SendParamsChange();
}
float iEdScnWorld::GetToneMappingExposure() const {
  return GetEngineWorld() ? GetEngineWorld()->GetToneMappingExposure() : 0;
}

void iEdScnWorld::SetToneMappingWhiteCut(float afX) {
  cWorld* pWorld = GetEngineWorld();
  if (pWorld == nullptr || pWorld->GetToneMappingWhiteCut() == afX) return;
  // The white cut is faded in the same way as the exposure, with the same second argument.
  pWorld->FadeToneMappingWhiteCut(afX, 0.5f);
  SendParamsChange();
}
float iEdScnWorld::GetToneMappingWhiteCut() const {
  return GetEngineWorld() ? GetEngineWorld()->GetToneMappingWhiteCut() : 0;
}

void iEdScnWorld::SetColorGradingTexture(const tString& asFile) {
  // An empty name clears the stored name and the engine's texture and returns before any load, so
  // no warning is given.
  if (asFile.empty()) {
    msColorGradingFile.clear();
    if (cWorld* pWorld = GetEngineWorld()) pWorld->SetDefaultGradingTexture(nullptr);
    SendParamsChange();
    return;
  }
  iTexture* pTexture = LoadSettingTexture(asFile, eTextureType_3D);
  if (pTexture == nullptr) {
    // Missing on this machine: the name is kept, so that opening and saving the map does not drop
    // it, and the view goes without grading.
    Warning("Colour grading texture '%s' could not be loaded; the view is drawn without grading\n", asFile.c_str());
    msColorGradingFile = asFile;
    if (cWorld* pWorld = GetEngineWorld()) pWorld->SetDefaultGradingTexture(nullptr);
    SendParamsChange();
    return;
  }
  // The stored name comes from the file that was actually found, made relative by the editor, so
  // it can differ from the name passed in.
  msColorGradingFile = GetEditor() ? cString::To8Char(GetEditor()->GetRelativePath(pTexture->GetFullPath()))
                                   : asFile;
  if (cWorld* pWorld = GetEngineWorld()) pWorld->SetDefaultGradingTexture(pTexture);
  SendParamsChange();
}

// ---- SSAO ----

void iEdScnWorld::SetSSAOPower(float afX) { cRendererDeferred::mfSSAOPower = afX; }
// The SSAO values are static members of the renderer. All scene worlds share them, so setting them
// through one changes them for the others, and they work without an engine world.
float iEdScnWorld::GetSSAOPower() const { return cRendererDeferred::mfSSAOPower; }
void iEdScnWorld::SetSSAORadius(float afX) { cRendererDeferred::mfSSAORadius = afX; }
float iEdScnWorld::GetSSAORadius() const { return cRendererDeferred::mfSSAORadius; }
// A divisor below one would ask for a buffer larger than the screen, or divide by zero.
void iEdScnWorld::SetSSAOBufferSizeDiv(int alX) {
  // For example, 0 and -2 are both reported and stored as 1.
  if (alX < 1) {
    Error("SSAO buffer size divisor %d is not a positive number; 1 is used\n", alX);
    alX = 1;
  }
  cRendererDeferred::mlSSAOBufferSizeDiv = alX;
}
int iEdScnWorld::GetSSAOBufferSizeDiv() const { return cRendererDeferred::mlSSAOBufferSizeDiv; }

// ---- Distance culling ----

void iEdScnWorld::SetDistanceCullingActive(bool abX) {
  if (abX == mbDistanceCullingActive) return;
  mbDistanceCullingActive = abX;
  // The engine culls only when the level's switch and the show switch are both on. Turning the
  // level's switch on while culling is hidden stores true and sends false.
  if (cWorld* pWorld = GetEngineWorld()) pWorld->SetDistanceCullActive(abX && mbShowDistanceCulling);
}

void iEdScnWorld::SetShowDistanceCulling(bool abX) {
  // The show switch is not part of the level settings that are read from or written to XML here,
  // so hiding the culling does not alter a saved map.
  if (abX == mbShowDistanceCulling) return;
  mbShowDistanceCulling = abX;
  if (cWorld* pWorld = GetEngineWorld()) pWorld->SetDistanceCullActive(mbDistanceCullingActive && abX);
}

void iEdScnWorld::SetDisabledMeshCoverage(float afX) {
  // This has to come before the clamp. NaN compares false with both limits, so std::clamp would
  // let it through, and the comparison below would never find it equal.
  if (!std::isfinite(afX)) {
    Error("Disabled mesh coverage must be a number\n");
    return;
  }
  // The value is clamped before it is compared, so passing 1.4 twice stores 1.0 the first time and
  // returns early the second time.
  afX = std::clamp(afX, 0.0f, 1.0f);
  if (afX == mfDisabledMeshCoverage) return;
  mfDisabledMeshCoverage = afX;
  cEdObjectContainer* pMain = GetMainObjectContainer();
  // The new coverage is already stored at this point; without a main container there are just no
  // objects to refresh.
  if (pMain == nullptr) return;
  cEdObjectIterator it;
  pMain->GetObjectIterator(it, false);
  while (it.HasNext()) {
    auto* pObject = dynamic_cast<iEdScnObject*>(it.Next());
    // Objects of other classes come out of the dynamic_cast as null and are skipped, as are those
    // without an engine object. The rest are told to work out their enabled state again.
    if (pObject && pObject->GetEngineObject()) pObject->GetEngineObject()->UpdateEnabledState();
  }
}

// ---- Reset ----

namespace {
// One value for the whole program, not per world, and ResetLevelSettings does not touch it.
int gDefaultDecalMaxTriangles = 300;
}  // namespace

int iEdScnWorld::GetDefaultDecalMaxTriangles() { return gDefaultDecalMaxTriangles; }

void iEdScnWorld::SetDefaultDecalMaxTriangles(int alX) { gDefaultDecalMaxTriangles = alX; }

// Goes through the setters for nearly all values, so the engine world, the light and the renderer
// are brought into line at once and the messages of those setters are sent.
void iEdScnWorld::ResetLevelSettings() {
  SetFogActive(false);
  SetFogCulling(true);
  SetFogStart(0);
  SetFogEnd(20);
  SetFogFalloffExp(1);
  SetFogColor(cColor(1, 1, 1, 1));
  SetFogBrightness(1);

  SetSecondaryFogActive(false);
  SetSecondaryFogStart(0);
  SetSecondaryFogEnd(20);
  SetSecondaryFogFalloffExp(1);
  SetSecondaryFogColor(cColor(1, 1, 1, 1));

  // While the sky box is on, each of these calls updates the engine. Switching it off last leaves
  // no texture and the background colour there, while white is kept as the sky box's own colour
  // for when it is switched on.
  SetSkyBoxTexture("");
  SetSkyBoxColor(cColor(1, 1, 1, 1));
  SetSkyBoxBrightness(1);
  SetSkyBoxActive(false);

  SetDirLightActive(false);
  SetDirLightBrightness(1);
  SetDirLightDiffuseColor(cColor(1, 1, 1, 1));
  SetDirLightGroundColor(cColor(1, 1, 1, 1));
  SetDirLightSkyColor(cColor(1, 1, 1, 1));
  SetDirLightDirection(cVector3f(1, -1, 1) / std::sqrt(3.0f));
  // If a gobo was set, its name is cleared and the light gets a null texture; if the name is
  // already empty, the call returns at once.
  SetDirLightGobo("");
  SetDirLightGoboAnimMode("None");
  SetDirLightGoboAnimStartTime(0);
  SetDirLightGoboAnimFrameTime(0);
  SetDirLightGoboScale(cVector2f(1, 1));
  SetDirLightCastShadows(false);
  SetDirLightShadowMapBiasMul(3);
  SetDirLightShadowMapSlopeScaleBiasMul(2.5f);
  SetDirLightAutoShadowSliceSettings(true);
  SetDirLightAutoShadowSliceLogTerm(0.9f);
  SetDirLightShadowCasterDistance(35);

  SetToneMappingExposure(0);
  SetToneMappingKey(0.5f);
  SetToneMappingWhiteCut(3.5f);
  SetColorGradingTexture("");

  SetSSAOPower(4.4f);
  SetSSAORadius(2);
  SetSSAOBufferSizeDiv(2);

  // Done in place, with the same effect as SetDistanceCullingActive(false): the engine is told
  // only if the switch was on, and the show switch is left as it is.
  if (mbDistanceCullingActive) {
    mbDistanceCullingActive = false;
    if (cWorld* pWorld = GetEngineWorld()) pWorld->SetDistanceCullActive(false);
  }
  // The three ranges live in the engine world, so without one these calls have no effect.
  SetDistanceCullingMinRange(0);
  SetDistanceCullingScreenSize(0.05f);
  SetDistanceCullingRandomSize(0.25f);
}

}  // namespace vyke
