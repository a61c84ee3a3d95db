/*
 * Holds a map's environment particle settings, passes them to the engine's particle object, stores
 * them in XML and makes undoable edits of them. A changed value is either sent straight to the
 * particles or, when it belongs to their construction, kept in a field and applied by Setup.
 * Generic access goes by value type plus index, and the edit actions use it to read the old value
 * and write either the old or the new one. Reset and Load store the construction values directly
 * and depend on SetActive to run Setup when the particles are switched on.
 */
#include "editor/world/EdEnvParticlesSettings.h"

#include <type_traits>

#include "editor/framework/EdModule.h"
#include "editor/framework/Editor.h"
#include "editor/world/EdScnWorld.h"
#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/World.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

// The particles are created before Reset so that the setters it calls can reach them. Without an
// engine world the settings still work as plain stored values, which is why the uses of
// mpParticles are guarded.
cEdEnvParticlesSettings::cEdEnvParticlesSettings(iEdScnWorld* apWorld) : mpWorld(apWorld) {
  cWorld* pWorld = mpWorld ? mpWorld->GetEngineWorld() : nullptr;
  if (pWorld) mpParticles = pWorld->CreateEnvironmentParticles("");
  Reset();
}

cEdEnvParticlesSettings::~cEdEnvParticlesSettings() = default;

// Hands over the values the particles take together: box size, count, particle size, UV
// subdivision and lighting. The particles' own current texture is passed back in, so a rebuild
// does not lose it. The counter goes up even when there are no particles to build.
void cEdEnvParticlesSettings::Setup() {
  ++mlSetupCount;
  if (mpParticles) {
    mpParticles->Setup(mfBoxSize, mlParticleNum, mvParticleSize, mvSubDivUV, mbAffectedByLight,
                       mpParticles->GetTexture());
  }
}

// ---- Setters ----

void cEdEnvParticlesSettings::SetActive(bool abX) {
  // Setting the present state again neither touches the world nor rebuilds.
  if (abX == mbActive) return;
  mbActive = abX;
  // The on/off switch belongs to the world, not to the particle object. Setup follows only when
  // switching on, and picks up construction values that were stored while the particles were off.
  if (cWorld* pWorld = mpWorld ? mpWorld->GetEngineWorld() : nullptr) pWorld->SetEnvParticlesActive(abX);
  if (abX) Setup();
}

void cEdEnvParticlesSettings::SetColor(const cColor& aX) {
  if (aX == mColor) return;
  mColor = aX;
  if (mpParticles) mpParticles->SetColor(aX);
}

// GetFloat serves as both the index check and the source of the current value, so an index it does
// not know ends here. Setting a box size of 30 over 30 also returns early and avoids a rebuild. A
// new float setting therefore needs a case in both switches.
void cEdEnvParticlesSettings::SetFloat(int alIndex, float afX) {
  float fCurrent = 0;
  if (!GetFloat(alIndex, fCurrent) || fCurrent == afX) return;
  switch (alIndex) {
    case eFloat_Brightness:
      mfBrightness = afX;
      if (mpParticles) mpParticles->SetBrightness(afX);
      break;
    // The one float that is part of the construction, so it goes through Setup; the others have a
    // setter on the particles.
    case eFloat_BoxSize:
      mfBoxSize = afX;
      Setup();
      break;
    case eFloat_BoxDistance:
      mfBoxDistance = afX;
      if (mpParticles) mpParticles->SetBoxDistance(afX);
      break;
    case eFloat_IterationNum:
      mfIterationNum = afX;
      if (mpParticles) mpParticles->SetIterationNum(afX);
      break;
    case eFloat_GravitySpeedRandom:
      mfGravitySpeedRandom = afX;
      if (mpParticles) mpParticles->SetGravitySpeedRandomAmount(afX);
      break;
    case eFloat_WindSpeedRandom:
      mfWindSpeedRandom = afX;
      if (mpParticles) mpParticles->SetWindSpeedRandomAmount(afX);
      break;
    case eFloat_WindDirRandom:
      mfWindDirRandom = afX;
      if (mpParticles) mpParticles->SetWindDirectionRandomAmount(afX);
      break;
    case eFloat_RotateSpeedRandom:
      mfRotateSpeedRandom = afX;
      if (mpParticles) mpParticles->SetRotateSpeedRandomAmount(afX);
      break;
    default: break;
  }
}

// False means the index is unknown and afX is left as it was. SetFloat and the actions' Create
// depend on both.
bool cEdEnvParticlesSettings::GetFloat(int alIndex, float& afX) const {
  switch (alIndex) {
    case eFloat_Brightness: afX = mfBrightness; return true;
    case eFloat_BoxSize: afX = mfBoxSize; return true;
    case eFloat_BoxDistance: afX = mfBoxDistance; return true;
    case eFloat_IterationNum: afX = mfIterationNum; return true;
    case eFloat_GravitySpeedRandom: afX = mfGravitySpeedRandom; return true;
    case eFloat_WindSpeedRandom: afX = mfWindSpeedRandom; return true;
    case eFloat_WindDirRandom: afX = mfWindDirRandom; return true;
    case eFloat_RotateSpeedRandom: afX = mfRotateSpeedRandom; return true;
    default: return false;
  }
}

// Each case compares against its own field before writing, because the subdivision is kept in
// whole numbers and the others as floats.
void cEdEnvParticlesSettings::SetVec2(int alIndex, const cVector2f& avX) {
  switch (alIndex) {
    case eVec2_ParticleSize:
      if (avX == mvParticleSize) return;
      mvParticleSize = avX;
      Setup();
      break;
    case eVec2_SubDivUV: {
      // The fraction is cut off before comparing: (2.9, 4.2) becomes (2, 4), and if that is
      // already stored nothing is rebuilt.
      cVector2l vX(static_cast<int>(avX.x), static_cast<int>(avX.y));
      if (vX == mvSubDivUV) return;
      mvSubDivUV = vX;
      Setup();
      break;
    }
    // For both fades x is the start and y the end, and the particles take them through separate
    // calls.
    case eVec2_FadeIn:
      if (avX == mvFadeIn) return;
      mvFadeIn = avX;
      if (mpParticles) {
        mpParticles->SetFadeInStart(avX.x);
        mpParticles->SetFadeInEnd(avX.y);
      }
      break;
    case eVec2_FadeOut:
      if (avX == mvFadeOut) return;
      mvFadeOut = avX;
      if (mpParticles) {
        mpParticles->SetFadeOutStart(avX.x);
        mpParticles->SetFadeOutEnd(avX.y);
      }
      break;
    default: break;
  }
}

bool cEdEnvParticlesSettings::GetVec2(int alIndex, cVector2f& avX) const {
  switch (alIndex) {
    case eVec2_ParticleSize: avX = mvParticleSize; return true;
    // Kept as integers, returned as floats, so a stored (2, 4) reads back as (2.0, 4.0).
    case eVec2_SubDivUV: avX = cVector2f(static_cast<float>(mvSubDivUV.x), static_cast<float>(mvSubDivUV.y)); return true;
    case eVec2_FadeIn: avX = mvFadeIn; return true;
    case eVec2_FadeOut: avX = mvFadeOut; return true;
    default: return false;
  }
}

void cEdEnvParticlesSettings::SetBool(int alIndex, bool abX) {
  switch (alIndex) {
    // Goes through SetActive because the world has to be told as well, and because switching on
    // must run Setup.
    case eBool_Active: SetActive(abX); break;
    case eBool_AffectedByLight:
      if (abX == mbAffectedByLight) return;
      mbAffectedByLight = abX;
      Setup();
      break;
    case eBool_RotateBothDirs:
      if (abX == mbRotateBothDirs) return;
      mbRotateBothDirs = abX;
      if (mpParticles) mpParticles->SetRotateSpeedRandomBothDirs(abX);
      break;
    default: break;
  }
}

bool cEdEnvParticlesSettings::GetBool(int alIndex, bool& abX) const {
  switch (alIndex) {
    case eBool_Active: abX = mbActive; return true;
    case eBool_AffectedByLight: abX = mbAffectedByLight; return true;
    case eBool_RotateBothDirs: abX = mbRotateBothDirs; return true;
    default: return false;
  }
}

// Like the wind and rotation setters below, this needs no rebuild: the particles take the new
// velocity directly.
void cEdEnvParticlesSettings::SetGravityVelocity(const cVector3f& avX) {
  if (avX == mvGravityVelocity) return;
  mvGravityVelocity = avX;
  if (mpParticles) mpParticles->SetGravityVelocity(avX);
}
void cEdEnvParticlesSettings::SetWindVelocity(const cVector3f& avX) {
  if (avX == mvWindVelocity) return;
  mvWindVelocity = avX;
  if (mpParticles) mpParticles->SetWindVelocity(avX);
}
void cEdEnvParticlesSettings::SetRotateVelocity(const cVector3f& avX) {
  if (avX == mvRotateVelocity) return;
  mvRotateVelocity = avX;
  if (mpParticles) mpParticles->SetRotateVelocity(avX);
}

void cEdEnvParticlesSettings::SetVec3(int alIndex, const cVector3f& avX) {
  switch (alIndex) {
    case eVec3_Gravity: SetGravityVelocity(avX); break;
    case eVec3_Wind: SetWindVelocity(avX); break;
    case eVec3_Rotate: SetRotateVelocity(avX); break;
    default: break;
  }
}

bool cEdEnvParticlesSettings::GetVec3(int alIndex, cVector3f& avX) const {
  switch (alIndex) {
    case eVec3_Gravity: avX = mvGravityVelocity; return true;
    case eVec3_Wind: avX = mvWindVelocity; return true;
    case eVec3_Rotate: avX = mvRotateVelocity; return true;
    default: return false;
  }
}

// The same name is skipped only when it is empty or its texture did load. Setting a name that
// failed before tries the load again, so a file that has since appeared is picked up.
void cEdEnvParticlesSettings::SetTexture(const tString& asPath) {
  if (asPath == msTexture && (asPath.empty() || mbTextureLoaded)) return;
  iTexture* pTexture = mpWorld ? mpWorld->LoadSettingTexture(asPath, eTextureType_2D) : nullptr;
  // A texture missing on this machine keeps its name, so that opening and saving the map does not
  // drop it; the particles go without it until it loads.
  msTexture = asPath;
  // Records the result of this load, which the test at the top reads on the next call.
  mbTextureLoaded = pTexture != nullptr;
  // An empty name also gives no texture here, but that is a deliberate clearing and gets no
  // warning.
  if (pTexture == nullptr && !asPath.empty()) {
    Warning("Environment particle texture '%s' could not be loaded; the particles are drawn without it\n",
            asPath.c_str());
  }
  // Passed on even when null, so that the previous texture does not stay on the particles under
  // the new name.
  if (mpParticles) mpParticles->SetTexture(pTexture);
}

// The count is part of the construction, so a change rebuilds the particles.
void cEdEnvParticlesSettings::SetParticleNum(int alX) {
  if (alX == mlParticleNum) return;
  mlParticleNum = alX;
  Setup();
}

// ---- Reset, load and save ----

void cEdEnvParticlesSettings::Reset() {
  // Switched off first, so the values below change while the particles are inactive.
  SetActive(false);
  SetColor(cColor(1, 1, 1, 1));
  SetFloat(eFloat_Brightness, 1);
  SetFloat(eFloat_BoxDistance, 2);
  SetTexture("");
  SetGravityVelocity(cVector3f(0, 0, 0));
  SetWindVelocity(cVector3f(0, 0, 0));
  SetRotateVelocity(cVector3f(0, 0, 0));
  SetFloat(eFloat_GravitySpeedRandom, 0);
  SetFloat(eFloat_WindSpeedRandom, 0);
  SetFloat(eFloat_WindDirRandom, 0);
  SetFloat(eFloat_RotateSpeedRandom, 0);
  SetBool(eBool_RotateBothDirs, false);
  SetFloat(eFloat_IterationNum, 1);
  SetVec2(eVec2_FadeIn, cVector2f(0.2f, 1));
  SetVec2(eVec2_FadeOut, cVector2f(10, 20));
  // These five are written to their fields directly, since their setters would each run Setup. The
  // next switch from off to on hands them over together.
  mfBoxSize = 30;
  mlParticleNum = 100;
  mvParticleSize = cVector2f(1, 1);
  mvSubDivUV = cVector2l(1, 1);
  mbAffectedByLight = false;
}

// Without an EnvParticles element the present settings stay as they are. With one, a missing
// attribute takes the default given in its call, not the value held before.
void cEdEnvParticlesSettings::Load(cXmlElement* apParent) {
  cXmlElement* pEl = apParent ? apParent->GetFirstElement("EnvParticles") : nullptr;
  if (pEl == nullptr) return;
  SetColor(pEl->GetAttributeColor("Color", cColor(1, 1, 1, 1)));
  SetFloat(eFloat_Brightness, pEl->GetAttributeFloat("Brightness", 1));
  SetFloat(eFloat_BoxDistance, pEl->GetAttributeFloat("BoxDistance", 30));
  SetGravityVelocity(pEl->GetAttributeVector3f("GravityVelocity", cVector3f(0, 0, 0)));
  SetFloat(eFloat_GravitySpeedRandom, pEl->GetAttributeFloat("GravitySpeedRandomAmount", 0));
  SetWindVelocity(pEl->GetAttributeVector3f("WindVelocity", cVector3f(0, 0, 0)));
  SetFloat(eFloat_WindSpeedRandom, pEl->GetAttributeFloat("WindSpeedRandomAmount", 0));
  SetFloat(eFloat_WindDirRandom, pEl->GetAttributeFloat("WindDirRandomAmount", 0));
  SetRotateVelocity(pEl->GetAttributeVector3f("RotateVelocity", cVector3f(0, 0, 0)));
  SetFloat(eFloat_RotateSpeedRandom, pEl->GetAttributeFloat("RotateSpeedRandomAmount", 0));
  SetBool(eBool_RotateBothDirs, pEl->GetAttributeBool("RotateBothDirs", false));
  SetFloat(eFloat_IterationNum, pEl->GetAttributeFloat("NumIterations", 1));
  // Each fade is one vector here but two attributes in the file, with separate defaults: a file
  // holding only FadeInEnd 3 gives (0.2, 3).
  SetVec2(eVec2_FadeIn, cVector2f(pEl->GetAttributeFloat("FadeInStart", 0.2f), pEl->GetAttributeFloat("FadeInEnd", 1)));
  SetVec2(eVec2_FadeOut,
          cVector2f(pEl->GetAttributeFloat("FadeOutStart", 10), pEl->GetAttributeFloat("FadeOutEnd", 20)));
  SetTexture(pEl->GetAttributeString("Texture", ""));
  // Stored without building: switching on below builds once with everything read.
  mfBoxSize = pEl->GetAttributeFloat("BoxSize", 30);
  mlParticleNum = pEl->GetAttributeInt("NumParticles", 100);
  mvParticleSize = pEl->GetAttributeVector2f("ParticleSize", cVector2f(1, 1));
  mvSubDivUV = pEl->GetAttributeVector2l("SubDivUV", cVector2l(1, 1));
  mbAffectedByLight = pEl->GetAttributeBool("AffectedByLight", false);
  SetActive(pEl->GetAttributeBool("Active", false));
}

// The attribute names must match those Load reads. A new setting needs a line here, in Load and in
// Reset.
void cEdEnvParticlesSettings::Save(cXmlElement* apParent) {
  if (apParent == nullptr) return;
  cXmlElement* pEl = apParent->CreateChildElement("EnvParticles");
  pEl->SetAttributeColor("Color", mColor);
  pEl->SetAttributeFloat("Brightness", mfBrightness);
  pEl->SetAttributeFloat("BoxDistance", mfBoxDistance);
  pEl->SetAttributeVector3f("GravityVelocity", mvGravityVelocity);
  pEl->SetAttributeFloat("GravitySpeedRandomAmount", mfGravitySpeedRandom);
  pEl->SetAttributeVector3f("WindVelocity", mvWindVelocity);
  pEl->SetAttributeFloat("WindSpeedRandomAmount", mfWindSpeedRandom);
  pEl->SetAttributeFloat("WindDirRandomAmount", mfWindDirRandom);
  pEl->SetAttributeVector3f("RotateVelocity", mvRotateVelocity);
  pEl->SetAttributeFloat("RotateSpeedRandomAmount", mfRotateSpeedRandom);
  pEl->SetAttributeBool("RotateBothDirs", mbRotateBothDirs);
  pEl->SetAttributeFloat("NumIterations", mfIterationNum);
  pEl->SetAttributeFloat("FadeInStart", mvFadeIn.x);
  pEl->SetAttributeFloat("FadeInEnd", mvFadeIn.y);
  pEl->SetAttributeFloat("FadeOutStart", mvFadeOut.x);
  pEl->SetAttributeFloat("FadeOutEnd", mvFadeOut.y);
  pEl->SetAttributeFloat("BoxSize", mfBoxSize);
  pEl->SetAttributeInt("NumParticles", mlParticleNum);
  pEl->SetAttributeVector2f("ParticleSize", mvParticleSize);
  pEl->SetAttributeVector2l("SubDivUV", mvSubDivUV);
  pEl->SetAttributeBool("AffectedByLight", mbAffectedByLight);
  // As the editor stores a found file (relative to its working folder); a name the resources
  // don't find is written as it is.
  iEditor* pEditor = mpWorld ? mpWorld->GetEditor() : nullptr;
  // The path call works on wide strings, hence the conversion both ways. An empty name, or
  // settings without an editor, skips it and writes the stored text.
  pEl->SetAttributeString("Texture", pEditor && !msTexture.empty()
                                         ? cString::To8Char(pEditor->GetRelativePath(cString::To16Char(msTexture)))
                                         : msTexture);
  pEl->SetAttributeBool("Active", mbActive);
}

// ---- Actions ----

iEdActionEnvParticlesModifier::iEdActionEnvParticlesModifier(const tWString& asLabel,
                                                             cEdEnvParticlesSettings* apSettings)
    : iEdActionWorldModifier(asLabel, apSettings && apSettings->GetWorld()
                                          ? apSettings->GetWorld()->GetMainObjectContainer()
                                          : nullptr),
      mpSettings(apSettings) {}

namespace {

// Overloads that let the action template reach the right getter from its value type alone. They
// answer false, leaving v untouched, for an index the type does not have.
bool ReadValue(cEdEnvParticlesSettings* s, int i, float& v) { return s->GetFloat(i, v); }
// The particle count is the only integer setting, so only index 0 is valid; the texture and colour
// overloads work the same way.
bool ReadValue(cEdEnvParticlesSettings* s, int i, int& v) {
  if (i != 0) return false;
  v = s->GetParticleNum();
  return true;
}
bool ReadValue(cEdEnvParticlesSettings* s, int i, bool& v) { return s->GetBool(i, v); }
bool ReadValue(cEdEnvParticlesSettings* s, int i, cVector2f& v) { return s->GetVec2(i, v); }
bool ReadValue(cEdEnvParticlesSettings* s, int i, cVector3f& v) { return s->GetVec3(i, v); }
bool ReadValue(cEdEnvParticlesSettings* s, int i, tString& v) {
  if (i != 0) return false;
  v = s->GetTexture();
  return true;
}
bool ReadValue(cEdEnvParticlesSettings* s, int i, cColor& v) {
  if (i != 0) return false;
  v = s->GetColor();
  return true;
}

// The writing side, which must accept the same indices as ReadValue. Values go through the
// setters, so an edit also rebuilds or reloads where its setting requires it.
void WriteValue(cEdEnvParticlesSettings* s, int i, float v) { s->SetFloat(i, v); }
void WriteValue(cEdEnvParticlesSettings* s, int i, int v) {
  if (i == 0) s->SetParticleNum(v);
}
void WriteValue(cEdEnvParticlesSettings* s, int i, bool v) { s->SetBool(i, v); }
void WriteValue(cEdEnvParticlesSettings* s, int i, const cVector2f& v) { s->SetVec2(i, v); }
void WriteValue(cEdEnvParticlesSettings* s, int i, const cVector3f& v) { s->SetVec3(i, v); }
void WriteValue(cEdEnvParticlesSettings* s, int i, const tString& v) {
  if (i == 0) s->SetTexture(v);
}
void WriteValue(cEdEnvParticlesSettings* s, int i, const cColor& v) {
  if (i == 0) s->SetColor(v);
}

}  // namespace

// An index the type does not list keeps the old value equal to the new one, so it is refused.
template <class T>
bool cEdActionSetEnvParticlesProperty<T>::Create() {
  // The old value is read before anything is modified, as it is what undo puts back. False also
  // results when the new value equals the current one, for example brightness 1 over 1, or when
  // there are no settings.
  mOld = mNew;
  if (mpSettings) ReadValue(mpSettings, mlIndex, mOld);
  return !(mOld == mNew);
}

// Shared by doing and undoing, so both directions send the world parameter message after the value
// is written, and listeners read the new state.
template <class T>
void cEdActionSetEnvParticlesProperty<T>::Apply(const T& aX) {
  if (mpSettings == nullptr) return;
  WriteValue(mpSettings, mlIndex, aX);
  iEdScnWorld* pWorld = mpSettings->GetWorld();
  if (pWorld && pWorld->GetEditor()) pWorld->GetEditor()->BroadcastModuleMsg(eEdModuleMsg_WorldParamsChange);
}

template <class T>
void cEdActionSetEnvParticlesProperty<T>::DoModify() {
  Apply(mNew);
}

// Undo writes the old value through the same setters, so undoing a box size change runs Setup
// again.
template <class T>
void cEdActionSetEnvParticlesProperty<T>::UndoModify() {
  Apply(mOld);
}

// The template's members are defined in this source file, so code elsewhere can link only to the
// value types instantiated here. Each type needs its own ReadValue and WriteValue overload.
template class cEdActionSetEnvParticlesProperty<float>;
template class cEdActionSetEnvParticlesProperty<int>;
template class cEdActionSetEnvParticlesProperty<bool>;
template class cEdActionSetEnvParticlesProperty<cVector2f>;
template class cEdActionSetEnvParticlesProperty<cVector3f>;
template class cEdActionSetEnvParticlesProperty<tString>;
template class cEdActionSetEnvParticlesProperty<cColor>;

// Defines one factory overload per parameter type. The reference is removed before the const,
// since const on a referred type cannot be stripped through the reference: const tString& becomes
// const tString, then tString. The action is only constructed here; its Create is not called.
#define VYKE_FACTORY(Type)                                                                      \
  iEdAction* cEdEnvParticlesSettings::CreateSetPropertyAction(int alIndex, Type aX) {           \
    return new cEdActionSetEnvParticlesProperty<std::remove_cv_t<std::remove_reference_t<Type>>>(this, alIndex, aX); \
  }
// Small types are passed by value and the rest by const reference, but the action's template
// argument is the plain type in both cases.
VYKE_FACTORY(float)
VYKE_FACTORY(int)
VYKE_FACTORY(bool)
VYKE_FACTORY(const cVector2f&)
VYKE_FACTORY(const cVector3f&)
VYKE_FACTORY(const tString&)
VYKE_FACTORY(const cColor&)
#undef VYKE_FACTORY

}  // namespace vyke
