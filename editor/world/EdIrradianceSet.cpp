/*
 * Keeps a set's lights and the set names those lights carry in step, hands the settings to the
 * harmonics generator and reads and writes the set as XML. Lights know the set by its name, so
 * joining, leaving and renaming each update both sides. Load puts aside what it has no field for,
 * and Save appends that after the known attributes.
 */
#include "editor/world/EdIrradianceSet.h"

#include <array>

#include "editor/world/EdObjLightBox.h"
#include "engine/graphics/SphericalHarmonicsGenerator.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/World.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlNode.h"

namespace vyke {

namespace {

// Must list each attribute that Load reads into a field. One left out would also be kept in
// mpUnknown, and Save would write its old value after the current one.
constexpr std::array<const char*, 10> kKnownAttributes = {"Name",        "Priority", "LightBoost",      "MaxDistance",
                                                          "BounceNum",   "Quality",  "UseFog",          "UseDepthOfField",
                                                          "UseSkybox",   "Preview"};

bool IsKnownAttribute(const tString& asName) {
  for (const char* sKnown : kKnownAttributes)
    if (asName == sKnown) return true;
  return false;
}

// Recurses depth first and keeps document order. Only elements, with their attributes, and text
// are copied; nodes of other kinds, such as comments, are dropped.
void CopyChildren(const cXmlElement* apFrom, cXmlElement* apTo) {
  for (iXmlNode* pNode : apFrom->GetChildren()) {
    if (cXmlElement* pElement = pNode->ToElement()) {
      cXmlElement* pCopy = apTo->CreateChildElement(pElement->GetValue());
      for (const tXmlAttribute& attribute : pElement->GetAttributes())
        pCopy->SetAttributeString(attribute.msName, attribute.msValue);
      CopyChildren(pElement, pCopy);
    } else if (pNode->GetType() == eXmlNodeType_Text) {
      apTo->CreateChildText(pNode->GetValue());
    }
  }
}

}  // namespace

cEdIrradianceSet::cEdIrradianceSet(cVykeMap* apMap, const tString& asName, int alID)
    : mpMap(apMap), msName(asName), mlID(alID) {}

void cEdIrradianceSet::StartBuild(cSphericalHarmonicsGenerator* apGenerator, int alQuality,
                                  const std::vector<cEdObjBoxLight*>& avLights) const {
  if (apGenerator == nullptr) return;
  apGenerator->SetLightBoost(mfLightBoost);
  apGenerator->SetMaxDistance(mfMaxDistance);
  apGenerator->SetBounceNum(mlBounceNum);
  // With 3 a set of quality 0 builds at 0; with 2 the same set builds at 2 and its own setting
  // stays unchanged.
  apGenerator->SetQuality(alQuality == 3 ? mlQuality : alQuality);
  apGenerator->SetUseFog(mbUseFog);
  apGenerator->SetUseDepthOfField(mbUseDepthOfField);
  apGenerator->SetUseSkybox(mbUseSkybox);
  std::vector<cLightBox*> vEngineLights;
  const auto Take = [&vEngineLights](cEdObjBoxLight* apLight) {
    // Null lights and lights without an engine box light are passed over, so the generator may be
    // started with fewer lights than were given, or with none.
    if (cLightBox* pBox = apLight ? apLight->GetEngineBoxLight() : nullptr) vEngineLights.push_back(pBox);
  };
  // The choice rests on the list as given, not on what Take keeps: a list whose lights have no
  // engine box light does not fall back to the members.
  if (avLights.empty()) {
    for (cEdObjBoxLight* pLight : msetLights) Take(pLight);
  } else {
    for (cEdObjBoxLight* pLight : avLights) Take(pLight);
  }
  apGenerator->Start(vEngineLights, msName);
}

void cEdIrradianceSet::ApplyPreview(cWorld* apWorld) const {
  if (mbPreview && apWorld) apWorld->FadeInIrradianceSet(msName, 0);
}

cEdIrradianceSet::~cEdIrradianceSet() {
  // The loop runs over a copy and the set is emptied first, so a light that calls back into
  // RemoveLight finds nothing to erase and cannot disturb the loop.
  const std::set<cEdObjBoxLight*> setLights = msetLights;
  msetLights.clear();
  for (cEdObjBoxLight* pLight : setLights) pLight->RemoveFromIrradianceSet(msName);
}

void cEdIrradianceSet::AddLight(cEdObjBoxLight* apLight) {
  // The light is inserted before it is told, so a nested AddLight for the same light ends here
  // instead of recursing.
  if (apLight == nullptr || !msetLights.insert(apLight).second) return;
  apLight->AddToIrradianceSet(msName);
}

void cEdIrradianceSet::RemoveLight(cEdObjBoxLight* apLight) {
  // Erased before the light is told, for the same reason as in AddLight.
  if (apLight == nullptr || msetLights.erase(apLight) == 0) return;
  apLight->RemoveFromIrradianceSet(msName);
}

void cEdIrradianceSet::SetName(const tString& asName) {
  for (cEdObjBoxLight* pLight : msetLights) pLight->RemoveFromIrradianceSet(msName);
  // Must stand between the two loops: the lights can only drop the old name while msName still
  // holds it.
  msName = asName;
  for (cEdObjBoxLight* pLight : msetLights) pLight->AddToIrradianceSet(msName);
}

tString cEdIrradianceSet::GetPropertyText(int alIndex) const {
  if (alIndex == 0) return msName;
  if (alIndex == 1) return GetQualityText();
  return "";
}

tString cEdIrradianceSet::GetQualityText() const {
  switch (mlQuality) {
    case 0: return "Production";
    case 2: return "Test";
    // Covers every value but 0 and 2, so a quality of 3 is saved as "Normal" and read back as 1.
    default: return "Normal";
  }
}

int cEdIrradianceSet::QualityFromText(const tString& asText) {
  const tString sText = cString::ToLowerCase(asText);
  if (sText == "production") return 0;
  if (sText == "test") return 2;
  return 1;
}

void cEdIrradianceSet::Save(cXmlElement* apParent) const {
  if (apParent == nullptr) return;
  cXmlElement* pSet = apParent->CreateChildElement("Set");
  pSet->SetAttributeString("Name", msName);
  pSet->SetAttributeInt("Priority", mlPriority);
  pSet->SetAttributeFloat("LightBoost", mfLightBoost);
  pSet->SetAttributeFloat("MaxDistance", mfMaxDistance);
  pSet->SetAttributeInt("BounceNum", mlBounceNum);
  pSet->SetAttributeString("Quality", GetQualityText());
  pSet->SetAttributeBool("UseFog", mbUseFog);
  pSet->SetAttributeBool("UseDepthOfField", mbUseDepthOfField);
  pSet->SetAttributeBool("UseSkybox", mbUseSkybox);
  pSet->SetAttributeBool("Preview", mbPreview);
  // Null until the first Load, so a set made in the editor writes only the attributes above.
  if (mpUnknown) {
    for (const tXmlAttribute& attribute : mpUnknown->GetAttributes())
      pSet->SetAttributeString(attribute.msName, attribute.msValue);
    CopyChildren(mpUnknown.get(), pSet);
  }
}

void cEdIrradianceSet::Load(const cXmlElement* apElement) {
  if (apElement == nullptr) return;
  // Assigned without the leaving and joining that SetName does, so lights should be added after
  // loading. Name and Priority fall back to fixed defaults, while the numbers and switches from
  // LightBoost on keep their current values.
  msName = apElement->GetAttributeString("Name", kDefaultName);
  mlPriority = apElement->GetAttributeInt("Priority", 0);
  mfLightBoost = apElement->GetAttributeFloat("LightBoost", mfLightBoost);
  mfMaxDistance = apElement->GetAttributeFloat("MaxDistance", mfMaxDistance);
  mlBounceNum = apElement->GetAttributeInt("BounceNum", mlBounceNum);
  mlQuality = QualityFromText(apElement->GetAttributeString("Quality", ""));
  mbUseFog = apElement->GetAttributeBool("UseFog", mbUseFog);
  mbUseDepthOfField = apElement->GetAttributeBool("UseDepthOfField", mbUseDepthOfField);
  mbUseSkybox = apElement->GetAttributeBool("UseSkybox", mbUseSkybox);
  mbPreview = apElement->GetAttributeBool("Preview", mbPreview);

  // A fresh element on each load, so nothing from an earlier one is written back. Children are
  // copied unfiltered because the set reads none of them itself.
  mpUnknown = std::make_unique<cXmlElement>("Set", nullptr);
  for (const tXmlAttribute& attribute : apElement->GetAttributes())
    if (!IsKnownAttribute(attribute.msName)) mpUnknown->SetAttributeString(attribute.msName, attribute.msValue);
  CopyChildren(apElement, mpUnknown.get());
}

}  // namespace vyke
