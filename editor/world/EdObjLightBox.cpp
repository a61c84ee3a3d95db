/*
 * Keeps a box light in step across three places: its saved data, the live editor object and the
 * engine light. Setters store the value in the object first and pass it on only if an engine light
 * exists, so getters can answer from the object alone. Irradiance is split: the object holds the
 * names of the sets it belongs to, while the coefficients live on the engine light. Loading fills
 * a map in the data, copying to the object joins those sets and hands over the numbers, and
 * copying from the object gathers both again for saving.
 */
#include "editor/world/EdObjLightBox.h"

#include "editor/world/EdIrradianceSet.h"
#include "editor/world/EdObjFogArea.h"
#include "editor/world/EdScnWorld.h"
#include "editor/world/EdManipulator.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/World.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlText.h"

namespace vyke {

// Property IDs are counted separately for each value type, so 80 is the blend function among the
// ints, the size among the vectors and the ground colour among the colours. An ID therefore means
// something only together with the typed accessor it is passed to. Scaling is switched off because
// the size is a property with its own handle.
cTypeBoxLight::cTypeBoxLight() : iLightSubType(u"Box", "BoxLight") {
  SetRotateManipulator(false);
  SetScaleManipulatorMode(eScaleMode_None);
  AddIntProperty(kPropBlendFunc, "BlendFunc", 0, 1, true);
  AddVec3fProperty(kPropSize, "Size", cVector3f(1, 1, 1), 1, true);
  AddColorProperty(kPropGroundColor, "GroundColor", cColor(1, 1, 1, 0), 1, true);
  AddColorProperty(kPropSkyColor, "SkyColor", cColor(1, 1, 1, 0), 1, true);
  AddFloatProperty(kPropWeight, "Weight", 1.0f, 1, true);
  AddFloatProperty(kPropBevel, "Bevel", 0.0f, 1, true);
  AddFloatProperty(kPropFalloffPow, "FalloffPow", 0.0f, 1, true);
  AddBoolProperty(kPropUseSphericalHarmonics, "UseSphericalHarmonics", false, 1, true);
  AddVec3fProperty(kPropProbeOffset, "ProbeOffset", cVector3f(0, 0, 0), 1, true);
}

// The size is the full edge length, not a half extent: a box dragged from (0, 0, 0) to (4, 2, 6)
// arrives as centre (2, 1, 3) and size (4, 2, 6). Null data is ignored.
void cTypeBoxLight::SetUpDataFromBox(iEdObjectData* apData, const cVector3f& avCentre, const cVector3f& avSize) {
  if (apData == nullptr) return;
  apData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, avCentre);
  apData->SetVec3f(kPropSize, avSize);
}

void cTypeBoxLight::CreateManipulators(tEdManipulatorVec& avList) {
  iLightSubType::CreateManipulators(avList);
  AddManipulator(iEdManipulator::Make(iEdManipulator::eKind_LightBoxSize), avList);
}

iEdObjectData* cTypeBoxLight::CreateTypeSpecificData() { return new cEdObjBoxLightData(this); }

// ---- The data ----

void cEdObjBoxLightData::CopyFromObject(iEdObject* apObject) {
  iEdObjLightData::CopyFromObject(apObject);
  // An object of another kind leaves the map as it was; a box light replaces it completely, since
  // GetIrradianceSets clears it first.
  if (auto* pLight = dynamic_cast<cEdObjBoxLight*>(apObject)) pLight->GetIrradianceSets(mmapIrradiance);
}

void cEdObjBoxLightData::CopyToObject(iEdObject* apObject, int alPass) {
  iEdObjLightData::CopyToObject(apObject, alPass);
  auto* pLight = dynamic_cast<cEdObjBoxLight*>(apObject);
  // Limited to one pass because SetIrradianceSets leaves and rejoins every set, work that must not
  // be repeated for each pass of the same copy.
  if (pLight && alPass == 1) pLight->SetIrradianceSets(mmapIrradiance);
}

bool cEdObjBoxLightData::LoadSpecificFromElement(const cXmlElement* apElement) {
  if (!iEdObjLightData::LoadSpecificFromElement(apElement)) return false;
  // Cleared before the early return below, so loading over used data cannot keep sets from the
  // previous element.
  mmapIrradiance.clear();
  cXmlElement* pIrradiance = const_cast<cXmlElement*>(apElement)->GetFirstElement("Irradiance");
  // A light in no set has no such child, so its absence counts as success.
  if (pIrradiance == nullptr) return true;
  for (iXmlNode* pNode : pIrradiance->GetChildren()) {
    cXmlElement* pSet = pNode->ToElement();
    // Child nodes that are not elements are skipped; an element counts as a set whatever its tag
    // is.
    if (pSet == nullptr) continue;
    tFloatVec vValues;
    if (cXmlText* pText = pSet->GetFirstText()) cString::GetFloatVec(pText->GetValue(), vValues);
    // A missing name becomes "Default", and a repeated name overwrites the earlier entry. A set
    // without text is kept with an empty list, which preserves the membership and turns into zeros
    // when copied to the object.
    mmapIrradiance[pSet->GetAttributeString("SetName", "Default")] = std::vector<float>(vValues.begin(), vValues.end());
  }
  return true;
}

bool cEdObjBoxLightData::SaveSpecificToElement(cXmlElement* apElement) {
  if (!iEdObjLightData::SaveSpecificToElement(apElement)) return false;
  // Leaves the child out altogether when there are no sets, which the loader reads back as an
  // empty map.
  if (mmapIrradiance.empty()) return true;
  cXmlElement* pIrradiance = apElement->CreateChildElement("Irradiance");
  for (const auto& [sName, vValues] : mmapIrradiance) {
    cXmlElement* pSet = pIrradiance->CreateChildElement("Set");
    pSet->SetAttributeString("SetName", sName);
    tString sText;
    for (size_t i = 0; i < vValues.size(); ++i) {
      if (i > 0) sText += ' ';
      sText += cString::ToString(vValues[i], -1, true);
    }
    pSet->CreateChildText(sText);
  }
  return true;
}

iEdObject* cEdObjBoxLightData::CreateTypeSpecificObject() { return new cEdObjBoxLight(this); }

// ---- The live object ----

cEdObjBoxLight::~cEdObjBoxLight() {
  iEdScnWorld* pWorld = GetScnWorld();
  // Iterates over a copy because a set answers RemoveLight by calling RemoveFromIrradianceSet,
  // which erases from msetIrradianceSets and would invalidate an iterator into it.
  const std::set<tString> setNames = msetIrradianceSets;
  for (const tString& sName : setNames) {
    if (cEdIrradianceSet* pSet = pWorld ? pWorld->FindIrradianceSetByName(sName) : nullptr) pSet->RemoveLight(this);
  }
}

// Gives null both when there is no engine light yet and when it is of another class, so callers
// have to test the result.
cLightBox* cEdObjBoxLight::GetEngineBoxLight() const { return dynamic_cast<cLightBox*>(GetEngineLight()); }

// The accessors below share this pattern: the box light's own IDs are handled here, and any other
// ID goes to the base, whose result tells whether it was known.
bool cEdObjBoxLight::SetPropertyInt(int alId, int alValue) {
  if (alId != cTypeBoxLight::kPropBlendFunc) return iEdObjLight::SetPropertyInt(alId, alValue);
  SetBlendFunc(alValue);
  return true;
}

bool cEdObjBoxLight::GetPropertyInt(int alId, int& alValue) {
  if (alId != cTypeBoxLight::kPropBlendFunc) return iEdObjLight::GetPropertyInt(alId, alValue);
  alValue = mlBlendFunc;
  return true;
}

bool cEdObjBoxLight::SetPropertyVector3f(int alId, const cVector3f& avValue) {
  if (alId == cTypeBoxLight::kPropSize) {
    SetBoxSize(avValue);
    return true;
  }
  if (alId == cTypeBoxLight::kPropProbeOffset) {
    mvProbeOffset = avValue;
    if (cLightBox* pLight = GetEngineBoxLight()) pLight->SetProbeOffset(avValue);
    return true;
  }
  return iEdObjLight::SetPropertyVector3f(alId, avValue);
}

bool cEdObjBoxLight::GetPropertyVector3f(int alId, cVector3f& avValue) {
  if (alId == cTypeBoxLight::kPropSize) avValue = mvSize;
  else if (alId == cTypeBoxLight::kPropProbeOffset) avValue = mvProbeOffset;
  else return iEdObjLight::GetPropertyVector3f(alId, avValue);
  return true;
}

bool cEdObjBoxLight::SetPropertyColor(int alId, const cColor& aValue) {
  cLightBox* pLight = GetEngineBoxLight();
  // The engine light takes both colours opaque; the object keeps them as given.
  if (alId == cTypeBoxLight::kPropGroundColor) {
    mGroundColor = aValue;
    if (pLight) pLight->SetAmbientColorGround(aValue);
    return true;
  }
  if (alId == cTypeBoxLight::kPropSkyColor) {
    mSkyColor = aValue;
    if (pLight) pLight->SetAmbientColorSky(aValue);
    return true;
  }
  return iEdObjLight::SetPropertyColor(alId, aValue);
}

bool cEdObjBoxLight::GetPropertyColor(int alId, cColor& aValue) {
  if (alId == cTypeBoxLight::kPropGroundColor) aValue = mGroundColor;
  else if (alId == cTypeBoxLight::kPropSkyColor) aValue = mSkyColor;
  else return iEdObjLight::GetPropertyColor(alId, aValue);
  return true;
}

bool cEdObjBoxLight::SetPropertyFloat(int alId, float afValue) {
  cLightBox* pLight = GetEngineBoxLight();
  switch (alId) {
    case cTypeBoxLight::kPropBevel:
      mfBevel = afValue;
      if (pLight) pLight->SetBevel(afValue);
      return true;
    case cTypeBoxLight::kPropFalloffPow:
      mfBoxFalloffPow = afValue;
      if (pLight) pLight->SetFalloffPow(afValue);
      return true;
    case cTypeBoxLight::kPropWeight:
      mfWeight = afValue;
      if (pLight) pLight->SetWeight(afValue);
      return true;
    default: return iEdObjLight::SetPropertyFloat(alId, afValue);
  }
}

// Reads the stored members rather than the engine light, so the values are available before one is
// built.
bool cEdObjBoxLight::GetPropertyFloat(int alId, float& afValue) {
  switch (alId) {
    case cTypeBoxLight::kPropBevel: afValue = mfBevel; return true;
    case cTypeBoxLight::kPropFalloffPow: afValue = mfBoxFalloffPow; return true;
    case cTypeBoxLight::kPropWeight: afValue = mfWeight; return true;
    default: return iEdObjLight::GetPropertyFloat(alId, afValue);
  }
}

bool cEdObjBoxLight::SetPropertyBool(int alId, bool abValue) {
  if (alId != cTypeBoxLight::kPropUseSphericalHarmonics) return iEdObjLight::SetPropertyBool(alId, abValue);
  SetUseSphericalHarmonics(abValue);
  return true;
}

bool cEdObjBoxLight::GetPropertyBool(int alId, bool& abValue) {
  if (alId != cTypeBoxLight::kPropUseSphericalHarmonics) return iEdObjLight::GetPropertyBool(alId, abValue);
  abValue = mbUseSphericalHarmonics;
  return true;
}

void cEdObjBoxLight::SetBlendFunc(int alX) {
  mlBlendFunc = alX;
  // The number is cast without a range test, so callers must pass a value of eLightBoxBlendFunc.
  if (cLightBox* pLight = GetEngineBoxLight()) pLight->SetBlendFunc(static_cast<eLightBoxBlendFunc>(alX));
}

void cEdObjBoxLight::SetUseSphericalHarmonics(bool abX) {
  mbUseSphericalHarmonics = abX;
  if (cLightBox* pLight = GetEngineBoxLight()) pLight->SetUseSphericalHarmonics(abX);
}

void cEdObjBoxLight::SetBoxSize(const cVector3f& avSize) {
  mvSize = avSize;
  if (cLightBox* pLight = GetEngineBoxLight()) pLight->SetSize(avSize);
}

void cEdObjBoxLight::AddToIrradianceSet(const tString& asSetName) {
  // Joining a set twice leaves one entry. The two calls below go through the setters so that the
  // stored values and the engine light change together.
  msetIrradianceSets.insert(asSetName);
  SetUseSphericalHarmonics(true);
  SetBlendFunc(eLightBoxBlendFunc_Blend);
}

void cEdObjBoxLight::RemoveFromIrradianceSet(const tString& asSetName) {
  if (cLightBox* pLight = GetEngineBoxLight()) pLight->RemoveIrradianceSet(asSetName);
  // Erased last because asSetName may refer to the very entry being removed, for instance one
  // taken from GetIrradianceSetNames, and must stay valid for the engine call above.
  msetIrradianceSets.erase(asSetName);
}

void cEdObjBoxLight::SetIrradianceSets(const tEdIrradianceMap& amapSets) {
  iEdScnWorld* pWorld = GetScnWorld();
  // A copy again, as both branches of the loop shrink the member while it runs.
  const std::set<tString> setOld = msetIrradianceSets;
  for (const tString& sName : setOld) {
    cEdIrradianceSet* pSet = pWorld ? pWorld->FindIrradianceSetByName(sName) : nullptr;
    // A set that lists this light is asked to drop it, which updates both sides. If the set is
    // gone or does not know the light, only the light's own record needs removing.
    if (pSet && pSet->HasLight(this)) pSet->RemoveLight(this);
    else RemoveFromIrradianceSet(sName);
  }
  cLightBox* pLight = GetEngineBoxLight();
  for (const auto& [sName, vValues] : amapSets) {
    // Without a document that keeps sets the light still records the name.
    if (cEdIrradianceSet* pSet = pWorld ? pWorld->ObtainIrradianceSet(sName) : nullptr) pSet->AddLight(this);
    else AddToIrradianceSet(sName);
    // A text of any length gives nine whole coefficients: missing numbers are zeros, extra
    // ones are dropped.
    cVector3f vCoeffs[cLightBox::kIrradianceCoefficientNum];
    for (int i = 0; i < cLightBox::kIrradianceCoefficientNum; ++i) {
      for (int c = 0; c < 3; ++c) {
        // Coefficients lie one after another as x, y, z: the y of coefficient 2 is at 2 * 3 + 1 =
        // 7, and the last number at 8 * 3 + 2 = 26. With ten values, indices 0 to 9 fill three
        // coefficients and the x of the fourth, and the rest become zero.
        const size_t lIndex = static_cast<size_t>(i * 3 + c);
        vCoeffs[i][c] = lIndex < vValues.size() ? vValues[lIndex] : 0.0f;
      }
    }
    // The engine light is the only place the numbers are kept on the live side. Without one just
    // the name survives, and GetIrradianceSets then reports zeros, so the engine object should be
    // built before the sets are assigned.
    if (pLight) pLight->SetIrradianceSet(vCoeffs, sName, false);
  }
}

// The recorded names decide which sets are returned and the engine light supplies their numbers;
// an engine set whose name is not recorded is left out.
void cEdObjBoxLight::GetIrradianceSets(tEdIrradianceMap& amapSets) const {
  amapSets.clear();
  cLightBox* pLight = GetEngineBoxLight();
  for (const tString& sName : msetIrradianceSets) {
    // With nothing to read from, each membership is still reported, with 27 zeros.
    if (pLight == nullptr || pLight->GetIrradianceSetNum() == 0) {
      amapSets[sName] = std::vector<float>(cTypeBoxLight::kCoefficientNum, 0.0f);
      continue;
    }
    bool bFound = false;
    for (int i = 0; i < pLight->GetIrradianceSetNum(); ++i) {
      cLightBoxIrradianceSet* pSet = pLight->GetIrradianceSet(i);
      if (pSet == nullptr || pSet->msName != sName) continue;
      std::vector<float> vValues;
      // Flattens to x, y, z per coefficient, the same order SetIrradianceSets reads. The search
      // goes on after a match, so if two engine sets share a name the later one wins.
      for (const cVector3f& vCoeff : pSet->mvIrradiance) vValues.insert(vValues.end(), {vCoeff.x, vCoeff.y, vCoeff.z});
      amapSets[sName] = vValues;
      bFound = true;
    }
    // A set the light joined since its sets were last built has no coefficients on the engine
    // light yet: it is kept with zeros, or the membership would be lost with the next copy or save.
    if (!bFound) amapSets[sName] = std::vector<float>(cTypeBoxLight::kCoefficientNum, 0.0f);
  }
}

void cEdObjBoxLight::DrawSelected(const cEdViewportDrawData* apData) {
  iEdScnObject::DrawSelected(apData);
  if (apData == nullptr) return;
  // The size is applied along the box's own axes before the rotation. The translation is written
  // in afterwards, so it is neither scaled nor turned.
  cMatrixf mtxBox = cMath::MatrixMul(GetRotationMatrix(), cMath::MatrixScale(mvSize));
  mtxBox.SetTranslation(GetTranslation());
  DrawWorldLineBox(apData->mpViewport, mtxBox, GetDiffuseColor());
}

void cEdObjBoxLight::DrawLightHelpers(const cEdViewportDrawData* apData) {
  iLowLevelGraphics* pGfx = apData && apData->mpFunctions ? apData->mpFunctions->GetLowLevelGfx() : nullptr;
  // Uses no rotation: at position (10, 0, 0) with size (4, 2, 2) the box spans (8, -1, -1) to (12,
  // 1, 1).
  if (pGfx) pGfx->DrawBoxMinMax(GetTranslation() - mvSize * 0.5f, GetTranslation() + mvSize * 0.5f, GetDiffuseColor());
}

iTexture* cEdObjBoxLight::LoadGoboTexture(const tString& asFile, const tString& asAnimMode) {
  (void)asFile, (void)asAnimMode;
  return nullptr;
}

iEngineObject* cEdObjBoxLight::BuildEngineObject() { return new cIconBoxLight(this); }

bool cIconBoxLight::Create(const tString& asName) {
  cWorld* pWorld = GetEngineWorld();
  cLightBox* pLight = pWorld ? pWorld->CreateLightBox(asName, false) : nullptr;
  // Called even when creation failed, so the icon then holds null and the setters fall back to
  // storing values only.
  SetLight(pLight);
  return pLight != nullptr;
}

}  // namespace vyke
