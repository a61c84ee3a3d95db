/*
 * Makes undoable edits of the world's fog, sky box, directional light, tone mapping, color
 * grading, ambient occlusion and distance culling. Each class supplies a Read that fetches the
 * current setting and an Apply that stores a given one; the shared base holds the world, the new
 * value and the kind number that picks the setting where a class covers several. The numbers have
 * meaning only within their class, and Read and Apply must map them alike, or an undo would put
 * one setting's old value into another.
 */
#include "editor/world/EdActionWorldSettings.h"

#include "editor/world/EdScnWorld.h"

namespace vyke {

// The world's main object container is looked up once, here, and handed to the modifier base, so a
// settings edit takes its stamp from the same container as the object edits made there. A null
// world leaves the container null, and Do and UndoChecked then do nothing.
template <class T>
iEdActionWorldSetting<T>::iEdActionWorldSetting(const tWString& asLabel, iEdScnWorld* apWorld, int alKind,
                                                bool abSecondary, const T& aNew, bool abCompare, bool abOldInCreate)
    : iEdActionWorldModifier(asLabel, apWorld ? apWorld->GetMainObjectContainer() : nullptr),
      mpWorld(apWorld),
      mlKind(alKind),
      mbSecondary(abSecondary),
      mNew(aNew),
      mbCompare(abCompare),
      mbOldInCreate(abOldInCreate) {}

// The constructor is defined in this file, so code elsewhere can link only against the value types
// instantiated here. A setting class of a further type, built in another file, needs its own line.
template class iEdActionWorldSetting<bool>;
template class iEdActionWorldSetting<int>;
template class iEdActionWorldSetting<float>;
template class iEdActionWorldSetting<cVector2f>;
template class iEdActionWorldSetting<cVector3f>;
template class iEdActionWorldSetting<cColor>;
template class iEdActionWorldSetting<tString>;

// The generated constructors differ in value type, label and two policy flags: fog and sky box
// pass false, false, the directional light true, false, and the rest true, true. TakeOldValue is
// called in the derived constructor's body because a virtual call reaches the class's own
// overrides by then; inside the base constructor it would not.
#define VYKE_CTOR(Class, Type, Label, Compare, OldInCreate)                                    \
  Class::Class(iEdScnWorld* apWorld, int alKind, const Type& aNew, bool abSecondary)          \
      : iEdActionWorldSetting<Type>(Label, apWorld, alKind, abSecondary, aNew, Compare, OldInCreate) { \
    TakeOldValue();                                                                           \
  }

// ---- Fog: the old value when made, always done ----

VYKE_CTOR(cEdActionWorldSetFogBool, bool, u"Set Fog bool", false, false)
bool cEdActionWorldSetFogBool::Read() const {
  if (mbSecondary) return mlKind == 0 ? mpWorld->GetSecondaryFogActive() : false;
  switch (mlKind) {
    case 0: return mpWorld->GetFogActive();
    case 1: return mpWorld->GetFogCulling();
    case 2: return mpWorld->GetFogUnderwater();
    case 3: return mpWorld->GetFogUseSkybox();
    default: return false;
  }
}
void cEdActionWorldSetFogBool::Apply(const bool& aX) {
  // The return keeps a secondary edit away from the main fog: kind 1 with the flag set changes
  // nothing, while without the flag it switches fog culling.
  if (mbSecondary) {
    if (mlKind == 0) mpWorld->SetSecondaryFogActive(aX);
    return;
  }
  switch (mlKind) {
    case 0: mpWorld->SetFogActive(aX); break;
    case 1: mpWorld->SetFogCulling(aX); break;
    case 2: mpWorld->SetFogUnderwater(aX); break;
    case 3: mpWorld->SetFogUseSkybox(aX); break;
    default: break;
  }
}

VYKE_CTOR(cEdActionWorldSetFogFloat, float, u"Set Fog float", false, false)
float cEdActionWorldSetFogFloat::Read() const {
  // The secondary fog keeps the main fog's numbers, so kind 2 is the fog end in both. Kinds 0, 4
  // and 5 have no secondary counterpart and read as 0.
  if (mbSecondary) {
    switch (mlKind) {
      case 1: return mpWorld->GetSecondaryFogStart();
      case 2: return mpWorld->GetSecondaryFogEnd();
      case 3: return mpWorld->GetSecondaryFogFalloffExp();
      default: return 0;
    }
  }
  switch (mlKind) {
    case 0: return mpWorld->GetFogBrightness();
    case 1: return mpWorld->GetFogStart();
    case 2: return mpWorld->GetFogEnd();
    case 3: return mpWorld->GetFogFalloffExp();
    case 4: return mpWorld->GetFogNoiseStrength();
    case 5: return mpWorld->GetFogNoiseSize();
    default: return 0;
  }
}
void cEdActionWorldSetFogFloat::Apply(const float& aX) {
  // With the flag set, kind 2 and value 40 set the secondary fog's end to 40 and skip the main
  // fog; kind 4 falls to the default and stores nothing.
  if (mbSecondary) {
    switch (mlKind) {
      case 1: mpWorld->SetSecondaryFogStart(aX); break;
      case 2: mpWorld->SetSecondaryFogEnd(aX); break;
      case 3: mpWorld->SetSecondaryFogFalloffExp(aX); break;
      default: break;
    }
    return;
  }
  switch (mlKind) {
    case 0: mpWorld->SetFogBrightness(aX); break;
    case 1: mpWorld->SetFogStart(aX); break;
    case 2: mpWorld->SetFogEnd(aX); break;
    case 3: mpWorld->SetFogFalloffExp(aX); break;
    case 4: mpWorld->SetFogNoiseStrength(aX); break;
    case 5: mpWorld->SetFogNoiseSize(aX); break;
    default: break;
  }
}

VYKE_CTOR(cEdActionWorldSetFogVec3, cVector3f, u"Set Fog vec3", false, false)
cVector3f cEdActionWorldSetFogVec3::Read() const {
  // Kind 0 is the noise turbulence; another kind reads as a zero vector, and Apply then stores
  // nothing.
  return mlKind == 0 ? mpWorld->GetFogNoiseTurbulence() : cVector3f(0, 0, 0);
}
void cEdActionWorldSetFogVec3::Apply(const cVector3f& aX) {
  if (mlKind == 0) mpWorld->SetFogNoiseTurbulence(aX);
}

VYKE_CTOR(cEdActionWorldSetFogColor, cColor, u"Set Fog color", false, false)
cColor cEdActionWorldSetFogColor::Read() const {
  // The kind number plays no part for the color. The secondary flag alone picks the fog, and Apply
  // has to split the same way.
  return mbSecondary ? mpWorld->GetSecondaryFogColor() : mpWorld->GetFogColor();
}
void cEdActionWorldSetFogColor::Apply(const cColor& aX) {
  if (mbSecondary) {
    mpWorld->SetSecondaryFogColor(aX);
  } else {
    mpWorld->SetFogColor(aX);
  }
}

// ---- Sky box ----

VYKE_CTOR(cEdActionWorldSetSkyboxActive, bool, u"Set Skybox active", false, false)
bool cEdActionWorldSetSkyboxActive::Read() const { return mpWorld->GetSkyBoxActive(); }
void cEdActionWorldSetSkyboxActive::Apply(const bool& aX) { mpWorld->SetSkyBoxActive(aX); }

// The texture is carried as a string, so the action itself holds no texture object while it waits
// in the undo history.
VYKE_CTOR(cEdActionWorldSetSkyboxTexture, tString, u"Set Skybox texture", false, false)
tString cEdActionWorldSetSkyboxTexture::Read() const { return mpWorld->GetSkyBoxTexture(); }
void cEdActionWorldSetSkyboxTexture::Apply(const tString& aX) { mpWorld->SetSkyBoxTexture(aX); }

VYKE_CTOR(cEdActionWorldSetSkyboxColor, cColor, u"Set Skybox color", false, false)
cColor cEdActionWorldSetSkyboxColor::Read() const { return mpWorld->GetSkyBoxColor(); }
void cEdActionWorldSetSkyboxColor::Apply(const cColor& aX) { mpWorld->SetSkyBoxColor(aX); }

VYKE_CTOR(cEdActionWorldSetSkyboxFloat, float, u"Set Skybox float", false, false)
float cEdActionWorldSetSkyboxFloat::Read() const { return mlKind == 0 ? mpWorld->GetSkyBoxBrightness() : 0; }
void cEdActionWorldSetSkyboxFloat::Apply(const float& aX) {
  // Brightness is the one number this class knows; a further sky box float needs a case here and
  // in Read.
  if (mlKind == 0) mpWorld->SetSkyBoxBrightness(aX);
}

// ---- Directional light: the old value when made, refused when unchanged ----

VYKE_CTOR(cEdActionSetDirLightBool, bool, u"Set Directional Light bool", true, false)
bool cEdActionSetDirLightBool::Read() const {
  // The numbers are this class's own: kind 1 is shadow casting here but culling in the fog class.
  switch (mlKind) {
    case 0: return mpWorld->GetDirLightActive();
    case 1: return mpWorld->GetDirLightCastShadows();
    case 2: return mpWorld->GetDirLightAutoShadowSliceSettings();
    default: return false;
  }
}
void cEdActionSetDirLightBool::Apply(const bool& aX) {
  switch (mlKind) {
    case 0: mpWorld->SetDirLightActive(aX); break;
    case 1: mpWorld->SetDirLightCastShadows(aX); break;
    case 2: mpWorld->SetDirLightAutoShadowSliceSettings(aX); break;
    default: break;
  }
}

VYKE_CTOR(cEdActionSetDirLightDirection, cVector3f, u"Set Directional Light direction", true, false)
cVector3f cEdActionSetDirLightDirection::Read() const { return mpWorld->GetDirLightDirection(); }
// The vector is passed on as given, without being normalized here.
void cEdActionSetDirLightDirection::Apply(const cVector3f& aX) { mpWorld->SetDirLightDirection(aX); }

VYKE_CTOR(cEdActionSetDirLightFloat, float, u"Set Directional Light float", true, false)
float cEdActionSetDirLightFloat::Read() const {
  // Kinds 1 to 5 tune the shadows, 6 and 7 the gobo's animation. A new float belongs at 8, in both
  // switches, since renumbering would send existing callers to another setting.
  switch (mlKind) {
    case 0: return mpWorld->GetDirLightBrightness();
    case 1: return mpWorld->GetDirLightShadowMapBiasMul();
    case 2: return mpWorld->GetDirLightShadowMapSlopeScaleBiasMul();
    case 3: return mpWorld->GetDirLightShadowCasterDistance();
    case 4: return mpWorld->GetDirLightShadowBlurAmount();
    case 5: return mpWorld->GetDirLightAutoShadowSliceLogTerm();
    case 6: return mpWorld->GetDirLightGoboAnimFrameTime();
    case 7: return mpWorld->GetDirLightGoboAnimStartTime();
    default: return 0;
  }
}
void cEdActionSetDirLightFloat::Apply(const float& aX) {
  switch (mlKind) {
    case 0: mpWorld->SetDirLightBrightness(aX); break;
    case 1: mpWorld->SetDirLightShadowMapBiasMul(aX); break;
    case 2: mpWorld->SetDirLightShadowMapSlopeScaleBiasMul(aX); break;
    case 3: mpWorld->SetDirLightShadowCasterDistance(aX); break;
    case 4: mpWorld->SetDirLightShadowBlurAmount(aX); break;
    case 5: mpWorld->SetDirLightAutoShadowSliceLogTerm(aX); break;
    case 6: mpWorld->SetDirLightGoboAnimFrameTime(aX); break;
    case 7: mpWorld->SetDirLightGoboAnimStartTime(aX); break;
    default: break;
  }
}

VYKE_CTOR(cEdActionSetDirLightVec2, cVector2f, u"Set Directional Light vector2", true, false)
cVector2f cEdActionSetDirLightVec2::Read() const { return mpWorld->GetDirLightGoboScale(); }
void cEdActionSetDirLightVec2::Apply(const cVector2f& aX) {
  if (mlKind == 0) mpWorld->SetDirLightGoboScale(aX);
}

VYKE_CTOR(cEdActionSetDirLightStr, tString, u"Set Directional Light str", true, false)
tString cEdActionSetDirLightStr::Read() const {
  return mlKind == 0 ? mpWorld->GetDirLightGobo() : mpWorld->GetDirLightGoboAnimModeName();
}
void cEdActionSetDirLightStr::Apply(const tString& aX) {
  // Kind 1 is tested by itself, so a kind of 2 stores nothing instead of setting an animation
  // mode.
  if (mlKind == 0) {
    mpWorld->SetDirLightGobo(aX);
  } else if (mlKind == 1) {
    mpWorld->SetDirLightGoboAnimMode(aX);
  }
}

VYKE_CTOR(cEdActionSetDirLightCol, cColor, u"Set Directional Light Color", true, false)
cColor cEdActionSetDirLightCol::Read() const {
  // An unknown kind reads as black with a fourth component of 1, and Apply ignores it.
  switch (mlKind) {
    case 0: return mpWorld->GetDirLightDiffuseColor();
    case 1: return mpWorld->GetDirLightSkyColor();
    case 2: return mpWorld->GetDirLightGroundColor();
    default: return cColor(0, 0, 0, 1);
  }
}
void cEdActionSetDirLightCol::Apply(const cColor& aX) {
  switch (mlKind) {
    case 0: mpWorld->SetDirLightDiffuseColor(aX); break;
    case 1: mpWorld->SetDirLightSkyColor(aX); break;
    case 2: mpWorld->SetDirLightGroundColor(aX); break;
    default: break;
  }
}

// ---- Tone mapping, grading, SSAO, distance culling: the old value just before doing ----

VYKE_CTOR(cEdActionSetToneMappingFloat, float, u"Set ToneMapping float", true, true)
float cEdActionSetToneMappingFloat::Read() const {
  // Reading the old value late matters when the setting moves in between: with an exposure of 1.0
  // when the action was built and 1.5 just before it is done, undo returns to 1.5.
  switch (mlKind) {
    case 0: return mpWorld->GetToneMappingKey();
    case 1: return mpWorld->GetToneMappingExposure();
    case 2: return mpWorld->GetToneMappingWhiteCut();
    default: return 0;
  }
}
void cEdActionSetToneMappingFloat::Apply(const float& aX) {
  switch (mlKind) {
    case 0: mpWorld->SetToneMappingKey(aX); break;
    case 1: mpWorld->SetToneMappingExposure(aX); break;
    case 2: mpWorld->SetToneMappingWhiteCut(aX); break;
    default: break;
  }
}

VYKE_CTOR(cEdActionSetColorGradingTexture, tString, u"Set Colorgrading texture", true, true)
tString cEdActionSetColorGradingTexture::Read() const { return mpWorld->GetColorGradingTexture(); }
void cEdActionSetColorGradingTexture::Apply(const tString& aX) { mpWorld->SetColorGradingTexture(aX); }

// NormalMap has no storage: the action is kept for undo and applies nothing.
VYKE_CTOR(cEdActionWorldSetSSAOBool, bool, u"Set SSAO bool", true, true)
bool cEdActionWorldSetSSAOBool::Read() const { return false; }
void cEdActionWorldSetSSAOBool::Apply(const bool& aX) { (void)aX; }

VYKE_CTOR(cEdActionWorldSetSSAOFloat, float, u"Set SSAO float", true, true)
float cEdActionWorldSetSSAOFloat::Read() const {
  // The floats start at kind 1; kind 0 reads as 0 and stores nothing.
  switch (mlKind) {
    case 1: return mpWorld->GetSSAOPower();
    case 2: return mpWorld->GetSSAORadius();
    default: return 0;
  }
}
void cEdActionWorldSetSSAOFloat::Apply(const float& aX) {
  if (mlKind == 1) mpWorld->SetSSAOPower(aX);
  if (mlKind == 2) mpWorld->SetSSAORadius(aX);
}

VYKE_CTOR(cEdActionWorldSetSSAOInt, int, u"Set SSAO int", true, true)
int cEdActionWorldSetSSAOInt::Read() const { return mlKind == 2 ? mpWorld->GetSSAOBufferSizeDiv() : 0; }
void cEdActionWorldSetSSAOInt::Apply(const int& aX) {
  // The buffer size divisor shares number 2 with the radius of the float class. They do not clash,
  // because each class interprets its own kind.
  if (mlKind == 2) mpWorld->SetSSAOBufferSizeDiv(aX);
}

VYKE_CTOR(cEdActionWorldSetDistanceCullActive, bool, u"Set DistCull active", true, true)
bool cEdActionWorldSetDistanceCullActive::Read() const { return mpWorld->GetDistanceCullingActive(); }
void cEdActionWorldSetDistanceCullActive::Apply(const bool& aX) { mpWorld->SetDistanceCullingActive(aX); }

VYKE_CTOR(cEdActionWorldSetDistanceCullFloat, float, u"Set DistCull float", true, true)
float cEdActionWorldSetDistanceCullFloat::Read() const {
  switch (mlKind) {
    case 0: return mpWorld->GetDistanceCullingMinRange();
    case 1: return mpWorld->GetDistanceCullingScreenSize();
    case 2: return mpWorld->GetDistanceCullingRandomSize();
    default: return 0;
  }
}
void cEdActionWorldSetDistanceCullFloat::Apply(const float& aX) {
  // Kind 2 and value 0.25 store 0.25 as the random size, and neither of the other two setters is
  // called.
  switch (mlKind) {
    case 0: mpWorld->SetDistanceCullingMinRange(aX); break;
    case 1: mpWorld->SetDistanceCullingScreenSize(aX); break;
    case 2: mpWorld->SetDistanceCullingRandomSize(aX); break;
    default: break;
  }
}

#undef VYKE_CTOR

}  // namespace vyke
