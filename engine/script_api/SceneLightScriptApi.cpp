// Lights for scripts: light-mask boxes, the light base with its block of 73 declarations, spot,
// point, box and directional lights and the directional light's shadow slices.

#include "engine/graphics/Texture.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/Light.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/script_api/SceneEntitiesScriptBlocks.h"

namespace vyke::scene_script {

namespace {

// Reaches the most derived class's radius setter (a spot light also rebuilds its frustum).
void LightSetRadius(float afX, iLight* apThis) { apThis->SetRadius(afX); }
// Declared with the colour by value.
void LightSetSpecularColor(cColor aColor, iLight* apThis) { apThis->SetSpecularColor(aColor); }
// The light takes over a user with its gobo and gives it up when the gobo is replaced or the
// light goes. A script's texture keeps the script's own user, which the script may still destroy
// while the light draws it, so the light is given one of its own.
void LightSetGoboTexture(iTexture* apTexture, iLight* apThis) {
  // The count goes up before the hand-over, so the light's own user already exists when the light
  // stores the texture. With a script texture at one user, the count is two once this line has
  // run: one for the script and one for the light. Null skips the count, since there is nothing to
  // hold, and is still passed on to the light.
  if (apTexture) apTexture->IncUserCount();
  apThis->SetGoboTexture(apTexture);
}

// These two adapters take the light as their last parameter, the form RegisterMethodObj is used
// with here. They are written for cLightBox itself, so they are registered in RegisterLightBox and
// not in the block that all the light classes share.
void SetBlendFunc(eLightBoxBlendFunc aFunc, cLightBox* apThis) { apThis->SetBlendFunc(aFunc); }
eLightBoxBlendFunc GetBlendFunc(cLightBox* apThis) { return apThis->GetBlendFunc(); }

// The entity, renderable and light blocks: 125 declarations for every light class.
template <class T>
void RegisterLightBlocks() {
  // This is the one block that needs T. The entity part does not begin a renderable entity, so
  // each of its wrappers casts from T to iEntity3D, and the compiler adds the right offset for the
  // class. Binding the iEntity3D methods directly would run them on the wrong address.
  RegisterEntityBlock<T>();
  RegisterRenderableBlock();
  using L = iLight;
  // From here on, the methods are taken from iLight whatever T is, and the adapters receive an
  // iLight pointer too. Nothing converts the script's object on the way, so the block relies on
  // the iLight part lying at the very start of each class it is registered for. A light class that
  // put another base first would need casting wrappers like those of the entity block.
  RegisterMethod("eLightType GetLightType()", ScriptMethod(&L::GetLightType));
  RegisterMethodObj("void SetGoboTexture(iTexture @apTexture)", ScriptFunction(&LightSetGoboTexture), true);
  // Unlike the setter, this is bound straight to the engine method, so the binding adds no user
  // for the script. A script that wants to keep the texture beyond the light's use of it needs a
  // user of its own.
  RegisterMethod("iTexture@ GetGoboTexture()", ScriptMethod(&L::GetGoboTexture));
  RegisterMethod("void SetGoboAnimMode(eTextureAnimMode aMode)", ScriptMethod(&L::SetGoboAnimMode));
  RegisterMethod("eTextureAnimMode GetGoboAnimMode()", ScriptMethod(&L::GetGoboAnimMode));
  RegisterMethod("void SetGoboAnimFrameTime(float afX)", ScriptMethod(&L::SetGoboAnimFrameTime));
  RegisterMethod("float GetGoboAnimFrameTime()", ScriptMethod(&L::GetGoboAnimFrameTime));
  RegisterMethod("void SetGoboAnimStartTime(float afX)", ScriptMethod(&L::SetGoboAnimStartTime));
  RegisterMethod("float GetGoboAnimStartTime()", ScriptMethod(&L::GetGoboAnimStartTime));
  RegisterMethod("int GetGoboNextFrame()", ScriptMethod(&L::GetGoboNextFrame));
  // The declaration is text that names other script types, which have to be known when it is
  // parsed. That is why the module runs the steps for mask boxes, billboards and particle systems
  // before the first light: this line and the attach and remove lines below name all three.
  RegisterMethod("void SetMask(cLightMaskBox @apMask)", ScriptMethod(&L::SetMask));
  RegisterMethod("cLightMaskBox@ GetMask()", ScriptMethod(&L::GetMask));
  RegisterMethod("void AttachBillboard(cBillboard @apBillboard, const cColor &in aBaseColor, float afBaseBrightness)",
                 ScriptMethod(&L::AttachBillboard));
  RegisterMethod("void RemoveBillboard(cBillboard @apBillboard)", ScriptMethod(&L::RemoveBillboard));
  RegisterMethod("void AttachParticleSystem(cParticleSystem @apPS)", ScriptMethod(&L::AttachParticleSystem));
  RegisterMethod("void RemoveParticleSystem(cParticleSystem @apPS)", ScriptMethod(&L::RemoveParticleSystem));
  // A fade changes colour and radius together over one time. The targets can be read back with
  // GetDestColor and GetDestRadius, apart from the current values that GetDiffuseColor and
  // GetRadius give.
  RegisterMethod("void FadeTo(const cColor&in aCol, float afRadius, float afTime)", ScriptMethod(&L::FadeTo));
  RegisterMethod("void StopFading()", ScriptMethod(&L::StopFading));
  RegisterMethod("bool IsFading()", ScriptMethod(&L::IsFading));
  RegisterMethod("const cColor& GetDestColor()", ScriptMethod(&L::GetDestColor));
  RegisterMethod("float GetDestRadius()", ScriptMethod(&L::GetDestRadius));
  RegisterMethod("void SetFlickerActive(bool abX)", ScriptMethod(&L::SetFlickerActive));
  RegisterMethod("bool GetFlickerActive()", ScriptMethod(&L::GetFlickerActive));
  // The fifteen parameters must stay in the order of iLight::SetFlicker: many neighbours are
  // floats or strings, so a swapped pair would still be accepted and merely reach the wrong
  // setting. The compiler joins the literals into one declaration, so the blank at the end of each
  // piece matters; without the first one the text would read "consttString". The colour and radius
  // of the on state are not among the parameters, though both have getters below.
  RegisterMethod(
      "void SetFlicker(const cColor&in aOffCol, float afOffRadius,float afOnMinLength, float afOnMaxLength,const "
      "tString &in asOnSound,const tString &in asOnPS, float afOffMinLength, float afOffMaxLength,const tString &in "
      "asOffSound,const tString &in asOffPS, bool abFade,\tfloat afOnFadeMinLength, float afOnFadeMaxLength, float "
      "afOffFadeMinLength, float afOffFadeMaxLength)",
      ScriptMethod(&L::SetFlicker));
  RegisterMethod("const tString& GetFlickerOffSound()", ScriptMethod(&L::GetFlickerOffSound));
  RegisterMethod("const tString& GetFlickerOnSound()", ScriptMethod(&L::GetFlickerOnSound));
  RegisterMethod("const tString& GetFlickerOffPS()", ScriptMethod(&L::GetFlickerOffPS));
  RegisterMethod("const tString& GetFlickerOnPS()", ScriptMethod(&L::GetFlickerOnPS));
  RegisterMethod("float GetFlickerOnMinLength()", ScriptMethod(&L::GetFlickerOnMinLength));
  RegisterMethod("float GetFlickerOffMinLength()", ScriptMethod(&L::GetFlickerOffMinLength));
  RegisterMethod("float GetFlickerOnMaxLength()", ScriptMethod(&L::GetFlickerOnMaxLength));
  RegisterMethod("float GetFlickerOffMaxLength()", ScriptMethod(&L::GetFlickerOffMaxLength));
  RegisterMethod("const cColor& GetFlickerOffColor()", ScriptMethod(&L::GetFlickerOffColor));
  RegisterMethod("float GetFlickerOffRadius()", ScriptMethod(&L::GetFlickerOffRadius));
  RegisterMethod("bool GetFlickerFade()", ScriptMethod(&L::GetFlickerFade));
  RegisterMethod("float GetFlickerOnFadeMinLength()", ScriptMethod(&L::GetFlickerOnFadeMinLength));
  RegisterMethod("float GetFlickerOnFadeMaxLength()", ScriptMethod(&L::GetFlickerOnFadeMaxLength));
  RegisterMethod("float GetFlickerOffFadeMinLength()", ScriptMethod(&L::GetFlickerOffFadeMinLength));
  RegisterMethod("float GetFlickerOffFadeMaxLength()", ScriptMethod(&L::GetFlickerOffFadeMaxLength));
  RegisterMethod("const cColor& GetFlickerOnColor()", ScriptMethod(&L::GetFlickerOnColor));
  RegisterMethod("float GetFlickerOnRadius()", ScriptMethod(&L::GetFlickerOnRadius));
  RegisterMethod("const cColor& GetDiffuseColor()", ScriptMethod(&L::GetDiffuseColor));
  RegisterMethod("void SetDiffuseColor(const cColor&in aColor)", ScriptMethod(&L::SetDiffuseColor));
  RegisterMethod("const cColor&  GetDefaultDiffuseColor()", ScriptMethod(&L::GetDefaultDiffuseColor));
  RegisterMethod("void SetDefaultDiffuseColor(const cColor&in aColor)", ScriptMethod(&L::SetDefaultDiffuseColor));
  RegisterMethod("const cColor& GetSpecularColor()", ScriptMethod(&L::GetSpecularColor));
  // Declaration and bound function have to agree on how an argument is passed. The diffuse setters
  // declare a const reference and bind directly, while this one declares a value, so it goes
  // through an adapter that takes a cColor by value too. Changing one side alone would make the
  // call read its argument wrongly.
  RegisterMethodObj("void SetSpecularColor(cColor aColor)", ScriptFunction(&LightSetSpecularColor), true);
  RegisterMethod("bool GetCastShadows()", ScriptMethod(&L::GetCastShadows));
  RegisterMethod("void SetCastShadows(bool afX)", ScriptMethod(&L::SetCastShadows));
  RegisterMethod("int GetShadowCastersAffected()", ScriptMethod(&L::GetShadowCastersAffected));
  RegisterMethod("void SetShadowCastersAffected(int alX)", ScriptMethod(&L::SetShadowCastersAffected));
  // The trailing const in a declaration lets scripts call the method through a read-only handle.
  // Getters declared without it, such as GetCastShadows above, are refused there, so adding or
  // dropping the word changes which scripts compile.
  RegisterMethod("eShadowMapResolution GetShadowMapResolution() const", ScriptMethod(&L::GetShadowMapResolution));
  RegisterMethod("void SetShadowMapResolution(eShadowMapResolution aQuality)",
                 ScriptMethod(&L::SetShadowMapResolution));
  RegisterMethod("float GetShadowMapBlurAmount() const", ScriptMethod(&L::GetShadowMapBlurAmount));
  RegisterMethod("void SetShadowMapBlurAmount(float afX)", ScriptMethod(&L::SetShadowMapBlurAmount));
  RegisterMethod("bool GetOcclusionCullShadowCasters() const", ScriptMethod(&L::GetOcclusionCullShadowCasters));
  RegisterMethod("void SetOcclusionCullShadowCasters(bool abX)", ScriptMethod(&L::SetOcclusionCullShadowCasters));
  RegisterMethod("float GetShadowMapBiasMul()", ScriptMethod(&L::GetShadowMapBiasMul));
  RegisterMethod("float GetShadowMapSlopeScaleBiasMul()", ScriptMethod(&L::GetShadowMapSlopeScaleBiasMul));
  RegisterMethod("void SetShadowMapBiasMul(float afX)", ScriptMethod(&L::SetShadowMapBiasMul));
  RegisterMethod("void SetShadowMapSlopeScaleBiasMul(float afX)", ScriptMethod(&L::SetShadowMapSlopeScaleBiasMul));
  // The same adapter serves every class that registers this block. A script holding a spot light
  // through an iLight handle therefore gets the same result as one holding it as cLightSpot.
  RegisterMethodObj("void SetRadius(float afX)", ScriptFunction(&LightSetRadius), true);
  RegisterMethod("float GetRadius()", ScriptMethod(&L::GetRadius));
  RegisterMethod("void SetFalloffPow(float afX)", ScriptMethod(&L::SetFalloffPow));
  RegisterMethod("float GetFalloffPow()", ScriptMethod(&L::GetFalloffPow));
  RegisterMethod("float GetSourceRadius()", ScriptMethod(&L::GetSourceRadius));
  RegisterMethod("void SetSourceRadius(float afX)", ScriptMethod(&L::SetSourceRadius));
  RegisterMethod("void SetBrightness(float afX)", ScriptMethod(&L::SetBrightness));
  RegisterMethod("float GetBrightness()", ScriptMethod(&L::GetBrightness));
  RegisterMethod("void SetCastTerrainShadow(bool abX)", ScriptMethod(&L::SetCastTerrainShadow));
  RegisterMethod("bool GetCastTerrainShadow()", ScriptMethod(&L::GetCastTerrainShadow));
  RegisterMethod("float GetTranslucency()", ScriptMethod(&L::GetTranslucency));
  RegisterMethod("void SetTranslucency(float afX)", ScriptMethod(&L::SetTranslucency));
}

// A light class: its type, the casts to its three bases, the three blocks.
template <class T>
void OpenLightClass(const char* apName) {
  // Opening comes first because it makes T the current type, and the casts and methods that follow
  // attach to whichever type is current. Run after them, they would land on the type opened
  // before.
  OpenHandleType<T>(apName);
  // Each cast works both ways. A cLightSpot handle passes without a cast where an iEntity3D is
  // wanted, and the pointer is moved to the entity part. Going back, the run-time type decides: an
  // iEntity3D that is really a cLightPoint gives null when cast to cLightSpot and the object when
  // cast to cLightPoint.
  RegisterBaseCast<T, iEntity3D>("iEntity3D");
  RegisterBaseCast<T, iRenderableEntity>("iRenderableEntity");
  RegisterBaseCast<T, iLight>("iLight");
  RegisterLightBlocks<T>();
}

}  // namespace

// A mask box gets neither base casts nor the entity block, so scripts can size it and hand it to a
// light's SetMask, but cannot use it through this type as an iEntity3D.
void RegisterLightMaskBox() {
  OpenHandleType<cLightMaskBox>("cLightMaskBox");
  RegisterMethod("void SetBoxSize(const cVector3f&in avSize)", ScriptMethod(&cLightMaskBox::SetBoxSize));
  RegisterMethod("const cVector3f& GetBoxSize()", ScriptMethod(&cLightMaskBox::GetBoxSize));
}

// Written out instead of calling OpenLightClass, which would also register a cast from iLight to
// itself. This step must run before the concrete lights, because their casts name "iLight" as a
// base type.
void RegisterLight() {
  OpenHandleType<iLight>("iLight");
  RegisterBaseCast<iLight, iEntity3D>("iEntity3D");
  RegisterBaseCast<iLight, iRenderableEntity>("iRenderableEntity");
  RegisterLightBlocks<iLight>();
}

void RegisterLightSpot() {
  OpenLightClass<cLightSpot>("cLightSpot");
  using S = cLightSpot;
  // The matrices and the frustum are offered for reading, while the script shapes them through the
  // setters for field of view, aspect, near plane and, from the shared block, radius.
  RegisterMethod("const cMatrixf& GetViewMatrix()", ScriptMethod(&S::GetViewMatrix));
  RegisterMethod("const cMatrixf& GetProjectionMatrix()", ScriptMethod(&S::GetProjectionMatrix));
  RegisterMethod("const cMatrixf& GetViewProjMatrix()", ScriptMethod(&S::GetViewProjMatrix));
  RegisterMethod("void SetFOV(float afAngle)", ScriptMethod(&S::SetFOV));
  RegisterMethod("float GetFOV() const", ScriptMethod(&S::GetFOV));
  RegisterMethod("float GetTanHalfFOV() const", ScriptMethod(&S::GetTanHalfFOV));
  RegisterMethod("float GetCosHalfFOV() const", ScriptMethod(&S::GetCosHalfFOV));
  RegisterMethod("void SetAspect(float afAngle)", ScriptMethod(&S::SetAspect));
  RegisterMethod("float GetAspect()", ScriptMethod(&S::GetAspect));
  RegisterMethod("void SetNearClipPlane(float afX)", ScriptMethod(&S::SetNearClipPlane));
  RegisterMethod("float GetNearClipPlane()", ScriptMethod(&S::GetNearClipPlane));
  // The plus sign asks the script engine to do the reference counting for the returned handle
  // itself, so the engine method can return its plain pointer without adding a reference for the
  // script.
  RegisterMethod("cFrustum@+ GetFrustum()", ScriptMethod(&S::GetFrustum));
  RegisterMethod("void SetSpotFalloffPow(float afX)", ScriptMethod(&S::SetSpotFalloffPow));
  RegisterMethod("float GetSpotFalloffPow()", ScriptMethod(&S::GetSpotFalloffPow));
}

// A point light has no methods of its own here: its reach, falloff and colours all come from the
// shared light block.
void RegisterLightPoint() { OpenLightClass<cLightPoint>("cLightPoint"); }

void RegisterLightBox() {
  OpenLightClass<cLightBox>("cLightBox");
  using B = cLightBox;
  RegisterMethod("void SetSize(const cVector3f&in avSize)", ScriptMethod(&B::SetSize));
  RegisterMethod("const cVector3f& GetSize()", ScriptMethod(&B::GetSize));
  // Both blend calls go through the adapters above, so they use the object form of registration,
  // while the rest of the box's own methods bind directly.
  RegisterMethodObj("void SetBlendFunc(eLightBoxBlendFunc aFunc)", ScriptFunction(&SetBlendFunc), true);
  RegisterMethodObj("eLightBoxBlendFunc GetBlendFunc()", ScriptFunction(&GetBlendFunc), true);
  RegisterMethod("void SetAmbientColorSky(const cColor &in aColor)", ScriptMethod(&B::SetAmbientColorSky));
  RegisterMethod("void SetAmbientColorGround(const cColor &in aColor)", ScriptMethod(&B::SetAmbientColorGround));
  RegisterMethod("const cColor& GetAmbientColorSky()", ScriptMethod(&B::GetAmbientColorSky));
  RegisterMethod("const cColor& GetAmbientColorGround()", ScriptMethod(&B::GetAmbientColorGround));
  RegisterMethod("void SetWeight(float afX)", ScriptMethod(&B::SetWeight));
  RegisterMethod("float GetWeight()", ScriptMethod(&B::GetWeight));
  RegisterMethod("void SetBevel(float afX)", ScriptMethod(&B::SetBevel));
  RegisterMethod("float GetBevel()", ScriptMethod(&B::GetBevel));
  RegisterMethod("void SetUseSphericalHarmonics(bool abX)", ScriptMethod(&B::SetUseSphericalHarmonics));
  RegisterMethod("bool GetUseSphericalHarmonics()", ScriptMethod(&B::GetUseSphericalHarmonics));
  RegisterMethod("void SetProbeOffset(const cVector3f&in avPosition)", ScriptMethod(&B::SetProbeOffset));
  RegisterMethod("const cVector3f& GetProbeOffset()", ScriptMethod(&B::GetProbeOffset));
  RegisterMethod("void FadeIrradianceSet(const tString&in asSetName, float afTime)",
                 ScriptMethod(&B::FadeIrradianceSet));
}

void RegisterLightDirectional() {
  // The slice type has to exist before GetShadowSliceProperties at the end of this function can
  // name it as its result. It also has to be finished before the light is opened, since the
  // properties below attach to the current type.
  OpenHandleType<cLightDirectional_ShadowSlice>("cLightDirectional_ShadowSlice");
  // The slice has a virtual table, so its member offsets are measured on an object.
  const cLightDirectional_ShadowSlice probe;
  // The offset is the distance in bytes from the start of the object to the member. If a float
  // came straight after an eight-byte table pointer, for example, its offset would be 8. Standard
  // offsetof is only guaranteed for simple layouts, which a class with virtual functions is not.
  // The probe is needed just during these calls, because what gets registered is a plain number.
  auto offset = [&probe](const void* apMember) {
    return static_cast<int>(static_cast<const char*>(apMember) - reinterpret_cast<const char*>(&probe));
  };
  // Scripts read and write these fields directly in the slice's memory, with no setter in between.
  // The type in each declaration must match the C++ member exactly, as the script engine has only
  // the offset and this text to go by.
  RegisterProperty("float mfFarPlane", offset(&probe.mfFarPlane));
  RegisterProperty("float mfOffsetBias", offset(&probe.mfOffsetBias));
  RegisterProperty("float mfOffsetSlopeScaleBias", offset(&probe.mfOffsetSlopeScaleBias));
  RegisterProperty("int mCastersAffected", offset(&probe.mCastersAffected));

  // This makes the light the current type; from here on nothing more can be added to the slice
  // without selecting it again.
  OpenLightClass<cLightDirectional>("cLightDirectional");
  using D = cLightDirectional;
  RegisterMethod("void SetDirection(const cVector3f&in avDir)", ScriptMethod(&D::SetDirection));
  RegisterMethod("const cVector3f& GetDirection()", ScriptMethod(&D::GetDirection));
  RegisterMethod("void SetAmbientColorSky(const cColor &in aColor)", ScriptMethod(&D::SetAmbientColorSky));
  RegisterMethod("void SetAmbientColorGround(const cColor &in aColor)", ScriptMethod(&D::SetAmbientColorGround));
  RegisterMethod("const cColor& GetAmbientColorSky()", ScriptMethod(&D::GetAmbientColorSky));
  RegisterMethod("const cColor& GetAmbientColorGround()", ScriptMethod(&D::GetAmbientColorGround));
  RegisterMethod("cFrustum@+ GetFrustum()", ScriptMethod(&D::GetFrustum));
  RegisterMethod("void SetShadowCasterDistance(float afX)", ScriptMethod(&D::SetShadowCasterDistance));
  RegisterMethod("float GetShadowCasterDistance()", ScriptMethod(&D::GetShadowCasterDistance));
  RegisterMethod("void SetAutoShadowSliceSettings(bool abX)", ScriptMethod(&D::SetAutoShadowSliceSettings));
  RegisterMethod("bool GetAutoShadowSliceSettings()", ScriptMethod(&D::GetAutoShadowSliceSettings));
  RegisterMethod("void SetAutoShadowSliceLogTerm(float afX)", ScriptMethod(&D::SetAutoShadowSliceLogTerm));
  RegisterMethod("float GetAutoShadowSliceLogTerm()", ScriptMethod(&D::GetAutoShadowSliceLogTerm));
  // Null, with an error, outside the four slices.
  RegisterMethod("cLightDirectional_ShadowSlice@ GetShadowSliceProperties(int alIdx)",
                 ScriptMethod(&D::GetShadowSliceProperties));
}

}  // namespace vyke::scene_script
