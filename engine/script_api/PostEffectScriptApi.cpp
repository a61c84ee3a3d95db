// Post effects and their composite for scripts: the common effect base, the seven effect classes
// with their casts from the base, and the composite of a viewport.

#include "engine/graphics/PostEffect.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/PostEffect_ChromaticAberration.h"
#include "engine/graphics/PostEffect_FXAA.h"
#include "engine/graphics/PostEffect_ImageFadeFX.h"
#include "engine/graphics/PostEffect_ImageTrail.h"
#include "engine/graphics/PostEffect_RadialBlur.h"
#include "engine/graphics/PostEffect_ToneMapping.h"
#include "engine/graphics/PostEffect_VideoDistortion.h"
#include "engine/script_api/GraphicsScriptParts.h"
#include "engine/script_api/ScriptMadeObjects.h"
#include "engine/graphics/Texture.h"

namespace vyke {

namespace {

// An effect counts as active only while it is not disabled.
bool EffectIsActive(iPostEffect* apThis) { return apThis->IsActive() && !apThis->IsDisabled(); }

// The tone mapping and the image fade keep the textures they are given and give back no user of
// them: the first a script hands over keeps one for them.
void ToneMappingFadeGradingTexture(iTexture* apGrading, float afTime, cPostEffect_ToneMapping* apThis) {
  // The user is taken before the effect gets the pointer, so the texture is already held when the
  // fade starts to use it.
  KeepUserForHolders(apGrading);
  apThis->FadeGradingTexture(apGrading, afTime);
}
// The script's arguments come first and the effect last, because the registration below hands over
// the object as the final parameter, as it does for the other wrappers.
void ImageFadeSetParams(float afAmount, iTexture* apFadeTexture, iTexture* apColorTexture, iTexture* apOffsetTexture,
                        cPostEffect_ImageFadeFX* apThis) {
  // All three pointers go through KeepUserForHolders before any of them reaches the effect. A
  // texture passed twice, say as fade and as color texture, is handed to it twice.
  for (iTexture* pTexture : {apFadeTexture, apColorTexture, apOffsetTexture}) KeepUserForHolders(pTexture);
  apThis->SetParams(afAmount, apFadeTexture, apColorTexture, apOffsetTexture);
}

// The two templates are the two directions of a script cast. RegisterEffectClass instantiates both
// for its T, so a new effect class needs no cast code of its own.
template <class T>
T* EffectFromBase(iPostEffect* apEffect) {
  // The check happens at run time: an effect of another class gives null, and so does a null
  // effect. A script that casts the result of GetPostEffect has to test the handle before it uses
  // it.
  return dynamic_cast<T*>(apEffect);
}
template <class T>
iPostEffect* EffectToBase(T* apEffect) {
  // The implicit conversion compiles only when T derives from iPostEffect, and it adjusts the
  // address if the base does not lie at the start of T.
  return apEffect;
}

// The five declarations every effect type repeats, bound to the base's operations.
void RegisterEffectBaseDecls() {
  // No class is named here, so the declarations go to the handle type registered just before. The
  // true marks a function that takes the object as its last parameter; the member pointers do
  // without it.
  RegisterGraphicsDecls({
      {"void SetDisabled(bool abX)", ScriptMethod(&iPostEffect::SetDisabled)},
      {"bool IsDisabled()", ScriptMethod(&iPostEffect::IsDisabled)},
      {"void SetActive(bool abX)", ScriptMethod(&iPostEffect::SetActive)},
      {"bool IsActive()", ScriptFunction(&EffectIsActive), true},
      {"void Reset()", ScriptMethod(&iPostEffect::Reset)},
  });
}

// The order inside matters: the handle type comes first, then the cast and the base declarations
// that attach to it. iPostEffect must already be registered, because the cast names it.
template <class T>
void RegisterEffectClass(const char* apName) {
  RegisterGraphicsHandleType<T>(apName);
  RegisterCast("iPostEffect", ScriptFunction(&EffectFromBase<T>), ScriptFunction(&EffectToBase<T>));
  RegisterEffectBaseDecls();
}

// The shared part is registered first, then the operations that belong to the tone mapping alone.
// FadeGradingTexture is the one bound to a wrapper, because its texture needs a user.
void RegisterToneMapping() {
  using T = cPostEffect_ToneMapping;
  RegisterEffectClass<T>("cPostEffect_ToneMapping");
  // SetParams takes the same seven values in the same order as GetParams, so a script can read
  // them all, change one and write them back. The cast spells out the signature and so selects the
  // overload with separate values.
  RegisterGraphicsDecls({
      {"void FadeGradingTexture(iTexture @apGrading, float afTime)", ScriptFunction(&ToneMappingFadeGradingTexture),
       true},
      {"void FadeExposure(float afExposure, float afWhiteCut, float afTime)", ScriptMethod(&T::FadeExposure)},
      {"void FadeWindowExposure(float afExposure, float afWhiteCut)", ScriptMethod(&T::FadeWindowExposure)},
      {"float GetTransitionTime()", ScriptMethod(&T::GetTransitionTime)},
      {"void SetColorGradingActive(bool abX)", ScriptMethod(&T::SetColorGradingActive)},
      {"void SetBloomActive(bool abX)", ScriptMethod(&T::SetBloomActive)},
      {"void SetFilmGrainActive(bool abX)", ScriptMethod(&T::SetFilmGrainActive)},
      {"bool GetColorGradingActive()", ScriptMethod(&T::GetColorGradingActive)},
      {"bool GetBloomActive()", ScriptMethod(&T::GetBloomActive)},
      {"bool GetFilmGrainActive()", ScriptMethod(&T::GetFilmGrainActive)},
      {"void SetSRGBGamma(bool abX)", ScriptMethod(&T::SetSRGBGamma)},
      {"float GetExposure()", ScriptMethod(&T::GetExposure)},
      {"void GetParams(float &out afKey, float &out afGammaCorrection, float &out afFilmGrainIntensity, float &out "
       "afBrightPass, float &out afBloomWidth, cColor &out avBloomTint, float &out afBloomFalloff)",
       ScriptMethod(&T::GetParams)},
      {"void SetParams(float afKey, float afGammaCorrection, float afFilmGrainIntensity, float afBrightPass, float "
       "afBloomWidth, const cColor&in avBloomTint, float afBloomFalloff)",
       ScriptMethod(static_cast<void (T::*)(float, float, float, float, float, const cColor&, float)>(&T::SetParams))},
  });
}

// Each effect's own declarations must directly follow its RegisterEffectClass call. A registration
// put between the two would attach them to another type.
void RegisterEffectClasses() {
  RegisterToneMapping();

  RegisterEffectClass<cPostEffect_ImageTrail>("cPostEffect_ImageTrail");
  RegisterGraphicsDecls({
      {"void GetParams(float &out afAmount)", ScriptMethod(&cPostEffect_ImageTrail::GetParams)},
      {"void SetParams(float afAmount)", ScriptMethod(static_cast<void (cPostEffect_ImageTrail::*)(float)>(&cPostEffect_ImageTrail::SetParams))},
  });

  RegisterEffectClass<cPostEffect_ChromaticAberration>("cPostEffect_ChromaticAberration");
  RegisterGraphicsDecls({
      {"void GetParams(float &out afAmount, float &out afRotation, float &out afHue, cVector2f &out  avOffset)",
       ScriptMethod(&cPostEffect_ChromaticAberration::GetParams)},
      {"void SetParams(float afAmount, float afRotation, float afHue, const cVector2f&in avOffset)",
       ScriptMethod(static_cast<void (cPostEffect_ChromaticAberration::*)(float, float, float, const cVector2f&)>(
           &cPostEffect_ChromaticAberration::SetParams))},
  });

  // The six values again have the same order in both directions; the last two are vectors, written
  // through out references by the getter and read through in references by the setter.
  RegisterEffectClass<cPostEffect_VideoDistortion>("cPostEffect_VideoDistortion");
  RegisterGraphicsDecls({
      {"void GetParams(float &out afAmount, float&out afRandomSeed, float&out afLineDensity, float&out afOffsetMul, "
       "cVector2f&out avScreenOffset, cVector2f&out avScreenBendAmount)",
       ScriptMethod(&cPostEffect_VideoDistortion::GetParams)},
      {"void SetParams(float afAmount, float afRandomSeed, float afLineDensity, float afOffsetMul, const "
       "cVector2f&in avScreenOffset, const cVector2f&in avScreenBendAmount)",
       ScriptMethod(static_cast<void (cPostEffect_VideoDistortion::*)(float, float, float, float, const cVector2f&,
                                                                    const cVector2f&)>(
           &cPostEffect_VideoDistortion::SetParams))},
  });

  RegisterEffectClass<cPostEffect_ImageFadeFX>("cPostEffect_ImageFadeFX");
  // GetParams gives back the amount alone, so a script that wants to change only the amount has to
  // pass its three textures again. SetParams goes through the wrapper that takes their users.
  RegisterGraphicsDecls({
      {"void GetParams(float &out afAmount)", ScriptMethod(&cPostEffect_ImageFadeFX::GetParams)},
      {"void SetParams(float afAmount, iTexture@ apFadeTexture, iTexture@ apColorTexture, iTexture@ apOffsetTexture)",
       ScriptFunction(&ImageFadeSetParams), true},
  });

  RegisterEffectClass<cPostEffect_RadialBlur>("cPostEffect_RadialBlur");
  RegisterGraphicsDecls({
      {"void GetParams(float &out afSize, float &out afAlpha, float &out afBlurStartDist)",
       ScriptMethod(&cPostEffect_RadialBlur::GetParams)},
      {"void SetParams(float afSize, float afAlpha, float afBlurStartDist)",
       ScriptMethod(
           static_cast<void (cPostEffect_RadialBlur::*)(float, float, float)>(&cPostEffect_RadialBlur::SetParams))},
  });

  // Nothing follows for this class: scripts get the five common operations and the casts, and no
  // parameters.
  RegisterEffectClass<cPostEffect_FXAA>("cPostEffect_FXAA");
}

// The composite hands effects out as iPostEffect handles, which is why that type is registered
// earlier and why the casts exist: a script looks an effect up here and then casts it to its own
// class to set parameters.
void RegisterComposite() {
  RegisterGraphicsHandleType<cPostEffectComposite>("cPostEffectComposite");
  using C = cPostEffectComposite;
  RegisterGraphicsDecls({
      {"void AddPostEffect(iPostEffect@ apPostEffect, int alPrio)", ScriptMethod(&C::AddPostEffect)},
      {"int GetPostEffectNum()", ScriptMethod(&C::GetPostEffectNum)},
      {"iPostEffect@ GetPostEffect(int alIdx)", ScriptMethod(&C::GetPostEffect)},
      {"void RemovePostEffect(iPostEffect@ apPostEffect)", ScriptMethod(&C::RemovePostEffect)},
      {"iPostEffect@ GetPostEffectFromType(const tString&in asType)", ScriptMethod(&C::GetPostEffectFromType)},
      {"bool HasActiveEffects()", ScriptMethod(&C::HasActiveEffects)},
  });
}

}  // namespace

// The base comes before the effect classes, whose casts name it, and before the composite, whose
// declarations take and return it. RegisterEffectBaseDecls directly follows the iPostEffect handle
// so that its declarations land on the base.
void RegisterPostEffectScriptApi() {
  RegisterGraphicsHandleType<iPostEffectType>("iPostEffectType");
  RegisterGraphicsHandleType<iPostEffect>("iPostEffect");
  RegisterEffectBaseDecls();
  RegisterEffectClasses();
  RegisterComposite();
}

}  // namespace vyke
