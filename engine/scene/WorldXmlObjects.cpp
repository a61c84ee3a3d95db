/*
 * Turns map XML elements into world entities: lights, billboards, particle systems, sound
 * entities, lens flares, areas and mask boxes. Each creation function returns null without an
 * element or a world, has the world create the entity under a prefixed name, copies the attributes
 * over with defaults for missing ones, and then calls SetEntityTransformFromElement to place it
 * and give it the map's identifier. Links between objects are not resolved here but appended to
 * lists the caller may pass. A link that stores an entity's ID must be recorded after the
 * transform step, because that step can replace the ID. Unknown words are logged and replaced by a
 * default, so a typo does not stop the entity from loading.
 */
#include "engine/scene/WorldXmlObjects.h"

#include <cmath>
#include <numbers>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureAnimation.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/ExposureArea.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/World.h"
#include "engine/sound/SoundEntity.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"
#include "engine/system/XmlText.h"

namespace vyke {

namespace {

// Joins prefix and name without a separator: prefix "room1_" and name "Lamp" give "room1_Lamp",
// and an element without a name gets the bare prefix.
tString NameOf(const cXmlElement* apElement, const tString& asPrefix) {
  return asPrefix + apElement->GetAttributeString("Name", "");
}

// Both kinds of culling are on unless the map turns them off.
void SetCullingFromElement(iRenderable* apRenderable, const cXmlElement* apElement) {
  apRenderable->SetCulledByDistance(apElement->GetAttributeBool("CulledByDistance", true));
  apRenderable->SetCulledByFog(apElement->GetAttributeBool("CulledByFog", true));
}

// Records that an object follows a light, by the light's name and the object's ID, so the light
// need not exist yet. The light's name gets the same prefix as NameOf gives the light itself; with
// prefix "room1_", "Lamp" is stored as "room1_Lamp". Call it after the object has its final ID.
void AddLightConnection(tWorldLightConnectionList* apList, const cXmlElement* apElement, const tString& asPrefix,
                        const iEntity3D* apObject) {
  if (apList == nullptr) return;
  const tString sLight = apElement->GetAttributeString("ConnectLight", "");
  if (!sLight.empty()) apList->push_back({asPrefix + sLight, apObject->GetID()});
}

// Loads a gobo through the texture manager only, so a name reaches just the indexed files.
iTexture* LoadGoboTexture(cResources* apResources, const tString& asFile, bool abCubeMap, eTextureAnimMode aMode) {
  // A null result means no gobo, and the caller then leaves the light's gobo settings untouched.
  if (apResources == nullptr || apResources->GetTextureManager() == nullptr) return nullptr;
  cTextureManager* pManager = apResources->GetTextureManager();
  const eTextureType type = abCubeMap ? eTextureType_CubeMap : eTextureType_2D;
  // Animation is tested first because an animated gobo may also be a cube map; the type argument
  // carries that, while the two calls below handle still images.
  if (aMode != eTextureAnimMode_None) return pManager->CreateAnim(asFile, true, type, eTextureUsage_Normal, 0, false);
  if (abCubeMap) return pManager->CreateCubeMap(asFile, true, eTextureUsage_Normal, 0, false);
  return pManager->Create2D(asFile, true, eTextureType_2D, eTextureUsage_Normal, 0, false);
}

// Adds the precomputed irradiance sets of a box light. A set that is malformed is passed over
// without a message, and the remaining sets are still read.
void ReadIrradianceSets(cLightBox* apLight, cXmlElement* apElement) {
  cXmlElement* pIrradiance = apElement->GetFirstElement("Irradiance");
  if (pIrradiance == nullptr) return;
  // The numbers may be spread over several lines and divided by commas, tabs or spaces.
  static const tString kSeparators = "\t\n\r ,";
  constexpr size_t kFloatNum = cLightBox::kIrradianceCoefficientNum * 3;
  for (iXmlNode* pNode : pIrradiance->GetChildren()) {
    cXmlElement* pSet = pNode->ToElement();
    // The check for an empty child list has to come before front(), which is undefined on an empty
    // container.
    if (pSet == nullptr || pSet->GetValue() != "Set" || pSet->GetChildren().empty()) continue;
    cXmlText* pText = pSet->GetChildren().front()->ToText();
    if (pText == nullptr) continue;
    tFloatVec vNumbers;
    cString::GetFloatVec(pText->GetValue(), vNumbers, &kSeparators);
    // Each coefficient takes three numbers, so the size must match exactly; a shorter list would
    // make the loop below read past its end.
    if (vNumbers.size() != kFloatNum) continue;
    cVector3f vCoeffs[cLightBox::kIrradianceCoefficientNum];
    for (int i = 0; i < cLightBox::kIrradianceCoefficientNum; ++i)
      vCoeffs[i] = cVector3f(vNumbers[i * 3], vNumbers[i * 3 + 1], vNumbers[i * 3 + 2]);
    apLight->SetIrradianceSet(vCoeffs, pSet->GetAttributeString("SetName", ""), false);
  }
}

// The map stores the blend function as a number, which is checked against the enum's range before
// the cast; LastEnum itself is outside it. Anything else is logged with the light's name and
// becomes add.
eLightBoxBlendFunc BlendFuncFromElement(const cXmlElement* apElement, const tString& asLight) {
  const int lFunc = apElement->GetAttributeInt("BlendFunc", eLightBoxBlendFunc_Add);
  if (lFunc >= eLightBoxBlendFunc_Replace && lFunc < eLightBoxBlendFunc_LastEnum)
    return static_cast<eLightBoxBlendFunc>(lFunc);
  Error("Unknown blend function %d of box light '%s'\n", lFunc, asLight.c_str());
  return eLightBoxBlendFunc_Add;
}

// Reads one of the flare's three parts. The attribute names are built from a stem and the part's
// word: with "MultiIris" the function reads "ActiveMultiIris", "SizeMultiIris", "ColorMultiIris"
// and "MaterialMultiIris". The size multiplier applies to the default size too, so 0.125 with a
// multiplier of 2 gives 0.25.
void LoadLensFlarePartFromElement(cLensFlare* apFlare, const cXmlElement* apElement, eLensFlareType aType,
                                  const tString& asWord, cResources* apResources, float afSizeMul) {
  apFlare->SetFlareActive(aType, apElement->GetAttributeBool("Active" + asWord, false));
  apFlare->SetFlareSize(aType, apElement->GetAttributeVector2f("Size" + asWord, cVector2f(0.125f, 0.125f)) * afSizeMul);
  apFlare->SetFlareColor(aType, apElement->GetAttributeColor("Color" + asWord, cColor(1, 1, 1, 1)));
  const tString sMaterial = apElement->GetAttributeString("Material" + asWord, "");
  // Stays null when the map names no material or there is no manager, and the part is then set to
  // have none.
  cMaterial* pMaterial = nullptr;
  if (!sMaterial.empty() && apResources && apResources->GetMaterialManager())
    pMaterial = apResources->GetMaterialManager()->CreateMaterial(sMaterial);
  // The flare releases only the materials it holds at the end, so the one it replaces goes now.
  cMaterial* pOld = apFlare->GetFlareMaterial(aType);
  // The comparison of pointers matters when the manager hands back the material the part already
  // holds: destroying it here would leave the flare with a dead pointer.
  if (pOld && pOld != pMaterial && apResources && apResources->GetMaterialManager())
    apResources->GetMaterialManager()->Destroy(pOld);
  apFlare->SetMaterial(aType, pMaterial);
}

}  // namespace

// ---- Word parsers ----

eBillboardType StringToBillboardType(const tString& asType) {
  // Unlike the other word parsers here, this one is case-sensitive: "axis" is logged as unknown
  // and gives a point billboard.
  if (asType == "Point" || asType.empty()) return eBillboardType_Point;
  if (asType == "Axis") return eBillboardType_Axis;
  if (asType == "FixedAxis") return eBillboardType_FixedAxis;
  Error("Unknown billboard type '%s'\n", asType.c_str());
  return eBillboardType_Point;
}

// Ignores case. An empty word counts as high without a message, while an unknown word also gives
// high but is logged.
eShadowMapResolution StringToShadowMapResolution(const tString& asType) {
  const tString sType = cString::ToLowerCase(asType);
  if (sType == "low") return eShadowMapResolution_Low;
  if (sType == "medium") return eShadowMapResolution_Medium;
  if (sType == "high" || sType.empty()) return eShadowMapResolution_High;
  Error("Unknown shadow map resolution '%s'\n", asType.c_str());
  return eShadowMapResolution_High;
}

// Ignores case; an empty word means a still texture, which sends LoadGoboTexture down its paths
// without animation.
eTextureAnimMode StringToTextureAnimMode(const tString& asType) {
  const tString sType = cString::ToLowerCase(asType);
  if (sType == "none" || sType.empty()) return eTextureAnimMode_None;
  if (sType == "loop") return eTextureAnimMode_Loop;
  if (sType == "oscillate") return eTextureAnimMode_Oscillate;
  Error("Unknown texture animation mode '%s'\n", asType.c_str());
  return eTextureAnimMode_None;
}

// Gives the number that SetLightMode takes: 1 for diffuse, 2 for specular and 3, their sum, for
// both. An empty word counts as diffuse.
int StringToLightMode(const tString& asType) {
  const tString sType = cString::ToLowerCase(asType);
  if (sType == "diffuse" || sType.empty()) return 1;
  if (sType == "specular") return 2;
  if (sType == "diffusespecular") return 3;
  Error("Unknown light mode '%s'\n", asType.c_str());
  return 1;
}

// ---- Transform and identifier ----

void SetEntityTransformFromElement(iEntity3D* apEntity, cXmlElement* apElement, cWorld* apWorld) {
  // Does nothing without an entity or an element, but a missing world is allowed: the entity is
  // then placed and keeps the ID it has.
  if (apEntity == nullptr || apElement == nullptr) return;
  const cVector3f vPos = apElement->GetAttributeVector3f("WorldPos", cVector3f(0, 0, 0));
  const cVector3f vScale = apElement->GetAttributeVector3f("Scale", cVector3f(1, 1, 1));
  const cVector3f vRotation = apElement->GetAttributeVector3f("Rotation", cVector3f(0, 0, 0));
  // Scale is combined with rotation first and the translation is written in afterwards, so
  // "WorldPos" is the final position, neither rotated nor scaled. The scale passed to a light's
  // creation is not applied here either.
  cMatrixf mtxTransform =
      cMath::MatrixMul(cMath::MatrixRotate(vRotation, eEulerRotationOrder_XYZ), cMath::MatrixScale(vScale));
  mtxTransform.SetTranslation(vPos);
  apEntity->SetMatrix(mtxTransform);

  if (apWorld == nullptr) return;
  // Starts from the ID the entity already has, so an element with neither "UID" nor "ID" sets that
  // same ID again.
  tID id = apEntity->GetID();
  const tID uid = apElement->GetAttributeID("UID", tID_Invalid);
  // A full "UID" wins over "ID". The attribute must both exist and hold a valid value; otherwise
  // the older, shorter form below is tried.
  if (apElement->GetAttribute("UID") != nullptr && uid != tID_Invalid) {
    id = uid;
  } else {
    const int lInner = apElement->GetAttributeInt("ID", -1);
    // Replaces just the check part and keeps the rest of the entity's current ID. Since -1 marks a
    // missing attribute, other negative numbers pass and wrap: -5 becomes 4294967291.
    if (lInner != -1) id.mlCheck = static_cast<uint32_t>(lInner);
  }
  apWorld->SetEntityID(apEntity, id);
}

// ---- Lights ----

iLight* CreateLightFromElement(cXmlElement* apElement, const tString& asNamePrefix, cWorld* apWorld,
                               cResources* apResources, bool abStatic, tWorldLightMaskLinkList* apMaskLinks,
                               const cVector3f& avScale) {
  if (apElement == nullptr || apWorld == nullptr) return nullptr;
  const tString sName = NameOf(apElement, asNamePrefix);
  const tString& sType = apElement->GetValue();
  // Radius and near clip plane are single lengths and cannot follow a scale that differs by axis,
  // so they use the mean. A scale of (1, 2, 3) gives 2, and a radius of 5 becomes 10.
  const float fScale = (avScale.x + avScale.y + avScale.z) * (1.0f / 3.0f);

  iLight* pLight = nullptr;
  // The default falloff depends on the type: 1 for spot and point lights, 0 for box lights. It
  // applies when the map has no "FalloffPow".
  float fDefaultFalloff = 1;
  if (sType == "BoxLight") {
    cLightBox* pBox = apWorld->CreateLightBox(sName, abStatic);
    if (pBox == nullptr) return nullptr;
    const cVector3f vSize = apElement->GetAttributeVector3f("Size", cVector3f(1, 1, 1));
    // A box has a length on each axis, so it is scaled by axis and not by the mean: size (2, 2, 2)
    // with scale (1, 2, 3) gives (2, 4, 6).
    pBox->SetSize(cVector3f(vSize.x * avScale.x, vSize.y * avScale.y, vSize.z * avScale.z));
    pBox->SetBlendFunc(BlendFuncFromElement(apElement, sName));
    pBox->SetAmbientColorGround(apElement->GetAttributeColor("GroundColor", cColor(0, 0)));
    pBox->SetAmbientColorSky(apElement->GetAttributeColor("SkyColor", cColor(0, 0)));
    pBox->SetWeight(apElement->GetAttributeFloat("Weight", 1));
    pBox->SetBevel(apElement->GetAttributeFloat("Bevel", 0));
    pBox->SetProbeOffset(apElement->GetAttributeVector3f("ProbeOffset", cVector3f(0, 0, 0)));
    pBox->SetUseSphericalHarmonics(apElement->GetAttributeBool("UseSphericalHarmonics", false));
    // Must run before pBox goes out of scope, since the sets belong to box lights and the common
    // code below sees just the base type.
    ReadIrradianceSets(pBox, apElement);
    pLight = pBox;
    fDefaultFalloff = 0;
  } else if (sType == "SpotLight") {
    cLightSpot* pSpot = apWorld->CreateLightSpot(sName, "", abStatic);
    if (pSpot == nullptr) return nullptr;
    pSpot->SetFOV(apElement->GetAttributeFloat("FOV", 1));
    pSpot->SetAspect(apElement->GetAttributeFloat("Aspect", 1));
    // A length like the radius, so it takes the mean scale as well; the field of view and aspect
    // are ratios or angles and stay as written.
    pSpot->SetNearClipPlane(apElement->GetAttributeFloat("NearClipPlane", 0.1f) * fScale);
    pSpot->SetSpotFalloffPow(apElement->GetAttributeFloat("SpotFalloffPow", 1));
    pSpot->SetShadowFadeRange(apElement->GetAttributeFloat("ShadowFadeRange", -1));
    pLight = pSpot;
  } else if (sType == "PointLight") {
    pLight = apWorld->CreateLightPoint(sName, "", abStatic);
    if (pLight == nullptr) return nullptr;
  } else {
    // An unknown tag is refused before anything has been created in the world.
    Error("Unknown light type '%s'\n", sType.c_str());
    return nullptr;
  }

  const tString sGobo = apElement->GetAttributeString("Gobo", "");
  // Box lights take no gobo, so the attribute is ignored on them. Point lights shine in all
  // directions and need a cube map, while spot lights use a flat texture.
  if (!sGobo.empty() && pLight->GetLightType() != eLightType_Box) {
    // The words are parsed before the texture is loaded, so a misspelled mode is logged even if
    // the gobo file cannot be found.
    const eTextureAnimMode mode = StringToTextureAnimMode(apElement->GetAttributeString("GoboAnimMode", ""));
    const int lLightMode = StringToLightMode(apElement->GetAttributeString("GoboType", ""));
    const float fFrameTime = apElement->GetAttributeFloat("GoboAnimFrameTime", 1);
    const float fStartTime = apElement->GetAttributeFloat("GoboAnimStartTime", 0);
    if (iTexture* pTexture =
            LoadGoboTexture(apResources, sGobo, pLight->GetLightType() == eLightType_Point, mode)) {
      // The gobo settings are applied together and only with a texture; when loading fails, the
      // light keeps the light mode it was created with, even if "GoboType" names another.
      pLight->SetGoboTexture(pTexture);
      pLight->SetGoboAnimMode(mode);
      pLight->SetGoboAnimFrameTime(fFrameTime);
      pLight->SetGoboAnimStartTime(fStartTime);
      pLight->SetLightMode(lLightMode);
      pTexture->SetAnisotropyDegree(16);
    }
  }

  pLight->SetCastShadows(apElement->GetAttributeBool("CastShadows", false));
  const cColor diffuse = apElement->GetAttributeColor("DiffuseColor", cColor(1, 1, 1, 1));
  pLight->SetDiffuseColor(diffuse);
  // The colour is stored twice, as the current and as the default diffuse colour, so both must be
  // set from the same value here.
  pLight->SetDefaultDiffuseColor(diffuse);
  pLight->SetRadius(apElement->GetAttributeFloat("Radius", 1) * fScale);
  pLight->SetFalloffPow(apElement->GetAttributeFloat("FalloffPow", fDefaultFalloff));
  pLight->SetBrightness(apElement->GetAttributeFloat("Brightness", 1));
  pLight->SetShadowMapBlurAmount(apElement->GetAttributeFloat("ShadowBlurAmount", 12));
  pLight->SetShadowMapResolution(StringToShadowMapResolution(apElement->GetAttributeString("ShadowResolution", "High")));
  SetCullingFromElement(pLight, apElement);
  const bool bDynamic = apElement->GetAttributeBool("ShadowsAffectDynamic", true);
  const bool bStaticCasters = apElement->GetAttributeBool("ShadowsAffectStatic", true);
  // Packs two switches into one number: 2 for dynamic objects and 1 for static ones. Both default
  // to true, which gives 3; turning off "ShadowsAffectDynamic" leaves 1.
  pLight->SetShadowCastersAffected((bDynamic ? 2 : 0) + (bStaticCasters ? 1 : 0));
  pLight->SetFlickerActive(apElement->GetAttributeBool("FlickerActive", false));

  // The single fade lengths serve as defaults for the ranges below. With "FlickerOnFadeLength" 0.5
  // and "FlickerOnFadeMaxLength" 2, the fade lasts from 0.5 to 2; with the first alone, minimum
  // and maximum are both 0.5.
  const float fOnFade = apElement->GetAttributeFloat("FlickerOnFadeLength", 0);
  const float fOffFade = apElement->GetAttributeFloat("FlickerOffFadeLength", 0);
  // The arguments are positional and many share a type, so a swapped pair would compile without
  // complaint. The on values come before the off values in each group.
  pLight->SetFlicker(apElement->GetAttributeColor("FlickerOffColor", cColor(0, 0)),
                     apElement->GetAttributeFloat("FlickerOffRadius", 0),
                     apElement->GetAttributeFloat("FlickerOnMinLength", 0),
                     apElement->GetAttributeFloat("FlickerOnMaxLength", 0),
                     apElement->GetAttributeString("FlickerOnSound", ""),
                     apElement->GetAttributeString("FlickerOnPS", ""),
                     apElement->GetAttributeFloat("FlickerOffMinLength", 0),
                     apElement->GetAttributeFloat("FlickerOffMaxLength", 0),
                     apElement->GetAttributeString("FlickerOffSound", ""),
                     apElement->GetAttributeString("FlickerOffPS", ""),
                     apElement->GetAttributeBool("FlickerFade", false),
                     apElement->GetAttributeFloat("FlickerOnFadeMinLength", fOnFade),
                     apElement->GetAttributeFloat("FlickerOnFadeMaxLength", fOnFade),
                     apElement->GetAttributeFloat("FlickerOffFadeMinLength", fOffFade),
                     apElement->GetAttributeFloat("FlickerOffFadeMaxLength", fOffFade));

  if (apMaskLinks) {
    // All bits set stands for no mask, so that ID cannot be linked. The entry pairs the light's
    // "ID" attribute from the XML, not its entity ID, with the mask's ID, and therefore does not
    // depend on the transform step below.
    const uint32_t lMask = apElement->GetAttributeUInt("ConnectedLightMaskID", 0xFFFFFFFFu);
    if (lMask != 0xFFFFFFFFu) apMaskLinks->push_back({apElement->GetAttributeUInt("ID", 0), lMask});
  }
  SetEntityTransformFromElement(pLight, apElement, apWorld);
  return pLight;
}

// ---- Billboards ----

cBillboard* CreateBillboardFromElement(cXmlElement* apElement, const tString& asNamePrefix, cWorld* apWorld,
                                       cResources* apResources, bool abStatic,
                                       tWorldLightConnectionList* apLightConnections, float afSizeMul) {
  (void)apResources;
  if (apElement == nullptr || apWorld == nullptr) return nullptr;
  // The size defaults to zero, so a billboard without "BillboardSize" has no extent whatever the
  // multiplier is.
  const cVector2f vSize = apElement->GetAttributeVector2f("BillboardSize", cVector2f(0, 0)) * afSizeMul;
  const tString sMaterial = apElement->GetAttributeString("MaterialFile", "");
  // An empty or unknown type still yields a point billboard, so a bad word does not lose the
  // entity.
  const eBillboardType type = StringToBillboardType(apElement->GetAttributeString("BillboardType", ""));
  cBillboard* pBillboard = apWorld->CreateBillboard(NameOf(apElement, asNamePrefix), vSize, type, sMaterial, abStatic);
  if (pBillboard == nullptr) return nullptr;

  pBillboard->SetForwardOffset(apElement->GetAttributeFloat("BillboardOffset", 0));
  pBillboard->SetColor(apElement->GetAttributeColor("BillboardColor", cColor(1, 1, 1, 1)));
  pBillboard->SetIsHalo(apElement->GetAttributeBool("IsHalo", false));
  pBillboard->SetHaloSourceSize(apElement->GetAttributeVector3f("HaloSourceSize", cVector3f(1, 1, 1)));
  pBillboard->SetBrightness(apElement->GetAttributeFloat("Brightness", 1));
  // The range attributes default to -1, which differs from an explicit 0 in the map.
  pBillboard->SetRangeMin(apElement->GetAttributeFloat("RangeMinStart", -1),
                          apElement->GetAttributeFloat("RangeMinEnd", -1));
  pBillboard->SetRangeMax(apElement->GetAttributeFloat("RangeMaxStart", -1),
                          apElement->GetAttributeFloat("RangeMaxEnd", -1));
  SetCullingFromElement(pBillboard, apElement);
  SetEntityTransformFromElement(pBillboard, apElement, apWorld);
  // Comes after the transform step, which may have changed the ID that the connection stores.
  AddLightConnection(apLightConnections, apElement, asNamePrefix, pBillboard);
  return pBillboard;
}

// ---- Particle systems and sound entities ----

cParticleSystem* CreateParticleSystemFromElement(cXmlElement* apElement, const tString& asNamePrefix, cWorld* apWorld,
                                                 bool abStatic, tWorldLightConnectionList* apLightConnections) {
  if (apElement == nullptr || apWorld == nullptr) return nullptr;
  const tString sFile = apElement->GetAttributeString("File", "");
  // The two last arguments are opposites, both taken from abStatic, and must be kept that way when
  // one is changed. The size is passed as ones because scaling comes from the element's "Scale"
  // through the transform.
  cParticleSystem* pPS = apWorld->CreateParticleSystem(NameOf(apElement, asNamePrefix), sFile, cVector3f(1, 1, 1),
                                                       !abStatic, abStatic);
  if (pPS == nullptr) return nullptr;
  pPS->SetColor(apElement->GetAttributeColor("Color", cColor(1, 1, 1, 1)));
  pPS->SetFadeAtDistance(apElement->GetAttributeBool("FadeAtDistance", false));
  pPS->SetMinFadeDistanceStart(apElement->GetAttributeFloat("MinFadeDistanceStart", 0));
  pPS->SetMinFadeDistanceEnd(apElement->GetAttributeFloat("MinFadeDistanceEnd", 0));
  pPS->SetMaxFadeDistanceStart(apElement->GetAttributeFloat("MaxFadeDistanceStart", 0));
  pPS->SetMaxFadeDistanceEnd(apElement->GetAttributeFloat("MaxFadeDistanceEnd", 0));
  pPS->SetBrightness(apElement->GetAttributeFloat("Brightness", 1));
  // Reads the same two attributes with the same defaults as SetCullingFromElement; a change to
  // either default should be made in both places.
  pPS->SetCulledByDistance(apElement->GetAttributeBool("CulledByDistance", true));
  pPS->SetCulledByFog(apElement->GetAttributeBool("CulledByFog", true));
  SetEntityTransformFromElement(pPS, apElement, apWorld);
  // Recorded last for the same reason as with billboards: the list keeps the particle system's
  // final ID.
  AddLightConnection(apLightConnections, apElement, asNamePrefix, pPS);
  return pPS;
}

cSoundEntity* CreateSoundEntityFromElement(cXmlElement* apElement, const tString& asNamePrefix, cWorld* apWorld) {
  if (apElement == nullptr || apWorld == nullptr) return nullptr;
  const tString sFile = apElement->GetAttributeString("SoundEntityFile", "");
  cSoundEntity* pSound = apWorld->CreateSoundEntity(NameOf(apElement, asNamePrefix), sFile, false);
  if (pSound == nullptr) return nullptr;
  // The distances are stored whether or not "UseCustomProperties" is on, so the map's values are
  // present on the entity in both cases.
  pSound->SetCustomMinDistance(apElement->GetAttributeFloat("MinDistance", 0));
  pSound->SetCustomMaxDistance(apElement->GetAttributeFloat("MaxDistance", 0));
  pSound->SetUseCustomProperties(apElement->GetAttributeBool("UseCustomProperties", false));
  pSound->SetVolume(apElement->GetAttributeFloat("Volume", 0));
  // The sound is created first and then stopped if the map marks it inactive; without the
  // attribute it is left as created.
  if (!apElement->GetAttributeBool("Active", true)) pSound->Stop(false);
  SetEntityTransformFromElement(pSound, apElement, apWorld);
  return pSound;
}

// ---- Lens flares ----

cLensFlare* CreateLensFlareFromElement(cXmlElement* apElement, const tString& asNamePrefix, cWorld* apWorld,
                                       cResources* apResources, bool abStatic, float afSizeMul) {
  if (apElement == nullptr || apWorld == nullptr) return nullptr;
  // Created with a placeholder size and no material, since size, colour and material belong to the
  // parts and are filled in next.
  cLensFlare* pFlare = apWorld->CreateLensFlare(NameOf(apElement, asNamePrefix), cVector2f(1, 1), "", abStatic);
  if (pFlare == nullptr) return nullptr;

  LoadLensFlarePartFromElement(pFlare, apElement, eLensFlareType_AnamorphicFlare, "Anamorphic", apResources,
                               afSizeMul);
  // The halo part uses the word "Flare" in the map, not "Halo", so its attributes are
  // "ActiveFlare", "SizeFlare" and so on.
  LoadLensFlarePartFromElement(pFlare, apElement, eLensFlareType_Halo, "Flare", apResources, afSizeMul);
  LoadLensFlarePartFromElement(pFlare, apElement, eLensFlareType_MultiIris, "MultiIris", apResources, afSizeMul);

  // Without a stored seed, the iris pattern can differ from one load to the next. The random
  // number is drawn even when the map has a seed, because the default is evaluated before the
  // call.
  pFlare->SetMultiIrisSeed(apElement->GetAttributeInt("MultiIrisSeed", cMath::RandRectl(0, 32767)));
  pFlare->SetMultiIrisCount(apElement->GetAttributeInt("MultiIrisCount", 16));
  pFlare->SetMultiIrisTextureAtlasGrid(apElement->GetAttributeVector2l("MultiIrisTextureAtlasGrid", cVector2l(1, 1)));
  pFlare->SetSizeChangeBasedOnDistance(apElement->GetAttributeFloat("SizeChangeBasedOnDistance", 0));
  pFlare->SetUseParentMeshForOcclusion(apElement->GetAttributeBool("UseParentMeshForOcclusion", true));
  pFlare->SetShrinkWhenOccluded(apElement->GetAttributeBool("ShrinkWhenOccluded", true));
  pFlare->SetMultiplyGlareWithMultiIris(apElement->GetAttributeBool("MulGlareWithMultiIris", false));
  // The default for both cones, in radians. Its cosine is -1, the lowest a cosine can be, so a
  // flare without these attributes is not narrowed by direction.
  const float fHalfTurn = std::numbers::pi_v<float>;
  // Inner first: against the new flare's inner cosine of -1 the outer cone would be lost.
  pFlare->SetInnerFieldOfView(apElement->GetAttributeFloat("InnerFOV", fHalfTurn));
  pFlare->SetOuterFieldOfView(apElement->GetAttributeFloat("OuterFOV", fHalfTurn));
  pFlare->SetGlareBrightness(apElement->GetAttributeFloat("GlareBrightness", 0.5f));
  pFlare->SetGlareFieldOfView(apElement->GetAttributeFloat("GlareFOV", 0));
  pFlare->SetGlareStareAt(apElement->GetAttributeFloat("GlareStareAt", 0.5f));
  // The ranges come as pairs in one attribute, x first and y second, unlike the billboard's
  // separate start and end attributes.
  const cVector2f vGlareRange = apElement->GetAttributeVector2f("GlareRange", cVector2f(0, 0));
  pFlare->SetGlareRange(vGlareRange.x, vGlareRange.y);
  const cVector2f vRangeMax = apElement->GetAttributeVector2f("RangeMax", cVector2f(-1, -1));
  pFlare->SetRangeMax(vRangeMax.x, vRangeMax.y);
  const cVector2f vRangeMin = apElement->GetAttributeVector2f("RangeMin", cVector2f(-1, -1));
  pFlare->SetRangeMin(vRangeMin.x, vRangeMin.y);
  pFlare->SetFlareSourceSize(apElement->GetAttributeVector3f("SourceSize", cVector3f(0.5f, 0.5f, 0.5f)));
  pFlare->SetBrightness(apElement->GetAttributeFloat("Brightness", 1));
  SetCullingFromElement(pFlare, apElement);
  // The flare is placed after its settings are complete; the size multiplier has gone into the
  // parts' sizes and does not affect the source size or the transform.
  SetEntityTransformFromElement(pFlare, apElement, apWorld);
  return pFlare;
}

// ---- Areas and mask boxes ----

cFogArea* CreateFogAreaFromElement(cXmlElement* apElement, const tString& asNamePrefix, cWorld* apWorld,
                                   bool abStatic) {
  // Fog areas have no size attribute here: their extent can come just from "Scale", through the
  // transform step.
  if (apElement == nullptr || apWorld == nullptr) return nullptr;
  cFogArea* pFog = apWorld->CreateFogArea(NameOf(apElement, asNamePrefix), abStatic);
  if (pFog == nullptr) return nullptr;
  pFog->SetColor(apElement->GetAttributeColor("Color", cColor(1, 1, 1, 1)));
  pFog->SetStart(apElement->GetAttributeFloat("Start", 0));
  pFog->SetEnd(apElement->GetAttributeFloat("End", 0));
  pFog->SetFalloffExp(apElement->GetAttributeFloat("FalloffExp", 0));
  // The attribute names begin with "Shown" although the setters say "Show"; the strings must match
  // the map's spelling, or the default of true would silently apply.
  pFog->SetShowBacksideWhenInside(apElement->GetAttributeBool("ShownBacksideWhenInside", true));
  pFog->SetShowBacksideWhenOutside(apElement->GetAttributeBool("ShownBacksideWhenOutside", true));
  pFog->SetIsUnderwater(apElement->GetAttributeBool("Underwater", false));
  pFog->SetBrightness(apElement->GetAttributeFloat("Brightness", 1));
  pFog->SetFogSkybox(apElement->GetAttributeBool("Skybox", false));
  pFog->SetNoiseStrength(apElement->GetAttributeFloat("NoiseStrength", 0));
  pFog->SetNoiseCameraMovement(apElement->GetAttributeFloat("NoiseCameraMovement", 0.25f));
  pFog->SetNoiseSize(apElement->GetAttributeFloat("NoiseSize", 8));
  pFog->SetNoiseTurbulence(apElement->GetAttributeVector3f("NoiseTurbulence", cVector3f(0.5f, 0.5f, 0.5f)));
  SetCullingFromElement(pFog, apElement);
  SetEntityTransformFromElement(pFog, apElement, apWorld);
  return pFog;
}

// Takes no static flag, unlike fog areas. A missing attribute reads as 0, so an element with no
// attributes gives an area with zero exposure, white cut and transition time.
cExposureArea* CreateExposureAreaFromElement(cXmlElement* apElement, const tString& asNamePrefix, cWorld* apWorld) {
  if (apElement == nullptr || apWorld == nullptr) return nullptr;
  cExposureArea* pArea = apWorld->CreateExposureArea(NameOf(apElement, asNamePrefix));
  if (pArea == nullptr) return nullptr;
  pArea->SetExposure(apElement->GetAttributeFloat("Exposure", 0));
  pArea->SetWhiteCut(apElement->GetAttributeFloat("WhiteCut", 0));
  pArea->SetTransitionTime(apElement->GetAttributeFloat("TransitionTime", 0));
  SetEntityTransformFromElement(pArea, apElement, apWorld);
  return pArea;
}

// The target of the links that CreateLightFromElement records. Those hold the XML's ID numbers, so
// lights and mask boxes may be loaded in either order.
cLightMaskBox* CreateLightMaskBoxFromElement(cXmlElement* apElement, const tString& asNamePrefix, cWorld* apWorld) {
  if (apElement == nullptr || apWorld == nullptr) return nullptr;
  cLightMaskBox* pBox = apWorld->CreateLightMaskBox(NameOf(apElement, asNamePrefix));
  if (pBox == nullptr) return nullptr;
  // The size defaults to zero on each axis, not one as for a box light, so a mask box without
  // "Size" encloses no volume.
  pBox->SetBoxSize(apElement->GetAttributeVector3f("Size", cVector3f(0, 0, 0)));
  SetEntityTransformFromElement(pBox, apElement, apWorld);
  return pBox;
}

}  // namespace vyke
