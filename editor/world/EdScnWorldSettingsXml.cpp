/*
 * Moves the level settings between an iEdScnWorld and six XML elements, with one reader and one
 * writer for each. A reader finds the first child of its name and hands every attribute it knows
 * to a setter of the world; the writer does the reverse with the getters. The two sides share
 * nothing but the element and attribute names, so a name changed on one side alone loses that
 * value on the next save and load. The functions keep no state of their own. The setters act at
 * once on the engine world, the light or the renderer and may load textures, so reading changes
 * the live scene.
 */
#include "editor/world/EdScnWorldSettingsXml.h"

#include <cmath>

#include "editor/world/EdScnWorld.h"
#include "engine/system/XmlElement.h"

namespace vyke {

// ---- Fog ----

bool ReadFogElement(iEdScnWorld* apWorld, cXmlElement* apParent) {
  // A null parent is treated like a missing element, so the caller may pass on the result of a
  // failed lookup.
  cXmlElement* pEl = apParent ? apParent->GetFirstElement("Fog") : nullptr;
  // True here means that there was nothing to read. The world keeps its present values, which is
  // different from an element that is present but lacks attributes: those get the fallbacks below.
  if (pEl == nullptr || apWorld == nullptr) return true;
  apWorld->SetFogActive(pEl->GetAttributeBool("Active", false));
  apWorld->SetFogCulling(pEl->GetAttributeBool("Culling", false));
  // The fallbacks are not the values of ResetLevelSettings. A Fog element without "Color" gives
  // transparent black, and one without "Culling" turns culling off, while the reset uses white and
  // turns culling on.
  apWorld->SetFogColor(pEl->GetAttributeColor("Color", cColor(0, 0, 0, 0)));
  apWorld->SetFogBrightness(pEl->GetAttributeFloat("Brightness", 1));
  apWorld->SetFogStart(pEl->GetAttributeFloat("FadeStart", 0));
  // With both "FadeStart" and "FadeEnd" missing the fog runs from 0 to 0, whereas a reset level
  // has 0 to 20.
  apWorld->SetFogEnd(pEl->GetAttributeFloat("FadeEnd", 0));
  apWorld->SetFogFalloffExp(pEl->GetAttributeFloat("FalloffExp", 0));
  apWorld->SetFogUnderwater(pEl->GetAttributeBool("Underwater", false));
  apWorld->SetFogUseSkybox(pEl->GetAttributeBool("UseSkybox", false));
  apWorld->SetFogNoiseStrength(pEl->GetAttributeFloat("NoiseStrength", 0));
  apWorld->SetFogNoiseSize(pEl->GetAttributeFloat("NoiseSize", 0));
  apWorld->SetFogNoiseTurbulence(pEl->GetAttributeVector3f("NoiseTurbulence", cVector3f(0, 0, 0)));
  // The secondary fog is stored in the same element under prefixed names. It has its own switch,
  // colour, range and falloff, but no brightness or noise.
  apWorld->SetSecondaryFogActive(pEl->GetAttributeBool("SecondaryActive", false));
  apWorld->SetSecondaryFogColor(pEl->GetAttributeColor("SecondaryColor", cColor(0, 0, 0, 0)));
  apWorld->SetSecondaryFogStart(pEl->GetAttributeFloat("SecondaryFadeStart", 0));
  apWorld->SetSecondaryFogEnd(pEl->GetAttributeFloat("SecondaryFadeEnd", 0));
  apWorld->SetSecondaryFogFalloffExp(pEl->GetAttributeFloat("SecondaryFalloffExp", 0));
  return true;
}

void WriteFogElement(iEdScnWorld* apWorld, cXmlElement* apParent) {
  if (apWorld == nullptr || apParent == nullptr) return;
  // The element is created on each call, so a parent should be written once: the reader looks at
  // the first "Fog" child and would pass over a second.
  cXmlElement* pEl = apParent->CreateChildElement("Fog");
  pEl->SetAttributeBool("Active", apWorld->GetFogActive());
  pEl->SetAttributeBool("Culling", apWorld->GetFogCulling());
  pEl->SetAttributeColor("Color", apWorld->GetFogColor());
  // Without an engine world the getter answers 0 here, not the 1 that the reader falls back to, so
  // a world should have its engine world when it is written.
  pEl->SetAttributeFloat("Brightness", apWorld->GetFogBrightness());
  pEl->SetAttributeFloat("FadeStart", apWorld->GetFogStart());
  pEl->SetAttributeFloat("FadeEnd", apWorld->GetFogEnd());
  pEl->SetAttributeFloat("FalloffExp", apWorld->GetFogFalloffExp());
  pEl->SetAttributeBool("Underwater", apWorld->GetFogUnderwater());
  pEl->SetAttributeBool("UseSkybox", apWorld->GetFogUseSkybox());
  pEl->SetAttributeFloat("NoiseStrength", apWorld->GetFogNoiseStrength());
  pEl->SetAttributeFloat("NoiseSize", apWorld->GetFogNoiseSize());
  pEl->SetAttributeVector3f("NoiseTurbulence", apWorld->GetFogNoiseTurbulence());
  pEl->SetAttributeBool("SecondaryActive", apWorld->GetSecondaryFogActive());
  pEl->SetAttributeColor("SecondaryColor", apWorld->GetSecondaryFogColor());
  pEl->SetAttributeFloat("SecondaryFadeStart", apWorld->GetSecondaryFogStart());
  pEl->SetAttributeFloat("SecondaryFadeEnd", apWorld->GetSecondaryFogEnd());
  pEl->SetAttributeFloat("SecondaryFalloffExp", apWorld->GetSecondaryFogFalloffExp());
}

// ---- Sky box ----

bool ReadSkyBoxElement(iEdScnWorld* apWorld, cXmlElement* apParent) {
  cXmlElement* pEl = apParent ? apParent->GetFirstElement("SkyBox") : nullptr;
  if (pEl == nullptr || apWorld == nullptr) return true;
  // The setters for the switch, the colour and the texture each rebuild the sky box at once. The
  // texture comes last of the three, so the final rebuild already has the new switch and colour.
  apWorld->SetSkyBoxActive(pEl->GetAttributeBool("Active", false));
  apWorld->SetSkyBoxColor(pEl->GetAttributeColor("Color", cColor(0, 0, 0, 0)));
  apWorld->SetSkyBoxTexture(pEl->GetAttributeString("Texture", ""));
  apWorld->SetSkyBoxBrightness(pEl->GetAttributeFloat("Brightness", 1));
  return true;
}

void WriteSkyBoxElement(iEdScnWorld* apWorld, cXmlElement* apParent) {
  if (apWorld == nullptr || apParent == nullptr) return;
  cXmlElement* pEl = apParent->CreateChildElement("SkyBox");
  pEl->SetAttributeBool("Active", apWorld->GetSkyBoxActive());
  pEl->SetAttributeColor("Color", apWorld->GetSkyBoxColor());
  // This is the stored name, so a cube map that is not in use at the moment is still written.
  pEl->SetAttributeString("Texture", apWorld->GetSkyBoxTexture());
  pEl->SetAttributeFloat("Brightness", apWorld->GetSkyBoxBrightness());
}

// ---- Directional light ----

bool ReadDirLightElement(iEdScnWorld* apWorld, cXmlElement* apParent) {
  cXmlElement* pEl = apParent ? apParent->GetFirstElement("DirLight") : nullptr;
  if (pEl == nullptr || apWorld == nullptr) return true;
  apWorld->SetDirLightActive(pEl->GetAttributeBool("Active", false));
  // Dividing by the square root of 3 makes the fallback a unit vector: (1, -1, 1) has length
  // 1.732, and the result is about (0.577, -0.577, 0.577). ResetLevelSettings uses the same
  // direction.
  apWorld->SetDirLightDirection(pEl->GetAttributeVector3f("Direction", cVector3f(1, -1, 1) / std::sqrt(3.0f)));
  // Ground and sky fall back to opaque black, so an element without these two gets no ambient
  // light, while a reset level has both at white.
  apWorld->SetDirLightGroundColor(pEl->GetAttributeColor("GroundCol", cColor(0, 0, 0, 1)));
  apWorld->SetDirLightDiffuseColor(pEl->GetAttributeColor("DiffuseColor", cColor(1, 1, 1, 1)));
  apWorld->SetDirLightSkyColor(pEl->GetAttributeColor("SkyCol", cColor(0, 0, 0, 1)));
  // Written as four numbers; the brightness is the first.
  apWorld->SetDirLightBrightness(pEl->GetAttributeFloat("Brightness", 1));
  apWorld->SetDirLightGobo(pEl->GetAttributeString("Gobo", ""));
  // The mode is stored by name. An empty or unknown name selects mode 0, which is written back as
  // "None".
  apWorld->SetDirLightGoboAnimMode(pEl->GetAttributeString("GoboAnimMode", ""));
  // For the start time, the frame time and the scale the fallback is the light's present value, so
  // a missing attribute leaves them as they were instead of resetting them.
  apWorld->SetDirLightGoboAnimStartTime(
      pEl->GetAttributeFloat("GoboAnimStartTime", apWorld->GetDirLightGoboAnimStartTime()));
  apWorld->SetDirLightGoboAnimFrameTime(
      pEl->GetAttributeFloat("GoboAnimFrameTime", apWorld->GetDirLightGoboAnimFrameTime()));
  apWorld->SetDirLightGoboScale(pEl->GetAttributeVector2f("GoboScale", apWorld->GetDirLightGoboScale()));
  apWorld->SetDirLightCastShadows(pEl->GetAttributeBool("CastShadows", false));
  // The fallback of 10 applies to an element without the attribute; a level that was reset has 35.
  apWorld->SetDirLightShadowCasterDistance(pEl->GetAttributeFloat("ShadowCasterDist", 10));
  // This fallback and the next three match the values set by ResetLevelSettings.
  apWorld->SetDirLightShadowMapBiasMul(pEl->GetAttributeFloat("ShadowMapBiasMul", 3));
  apWorld->SetDirLightShadowMapSlopeScaleBiasMul(pEl->GetAttributeFloat("ShadowMapSlopeScaleBiasMul", 2.5f));
  apWorld->SetDirLightAutoShadowSliceSettings(pEl->GetAttributeBool("AutoShadowSliceSettings", true));
  apWorld->SetDirLightAutoShadowSliceLogTerm(pEl->GetAttributeFloat("AutoShadowSliceLogTerm", 0.9f));
  apWorld->SetDirLightShadowBlurAmount(pEl->GetAttributeFloat("ShadowBlurAmount", 6));
  return true;
}

void WriteDirLightElement(iEdScnWorld* apWorld, cXmlElement* apParent) {
  if (apWorld == nullptr || apParent == nullptr) return;
  cXmlElement* pEl = apParent->CreateChildElement("DirLight");
  pEl->SetAttributeBool("Active", apWorld->GetDirLightActive());
  pEl->SetAttributeFloat("ShadowCasterDist", apWorld->GetDirLightShadowCasterDistance());
  pEl->SetAttributeColor("DiffuseColor", apWorld->GetDirLightDiffuseColor());
  float fB = apWorld->GetDirLightBrightness();
  // The brightness goes out as a grey colour with alpha 1, so 1.5 becomes the four numbers 1.5,
  // 1.5, 1.5 and 1. The first must stay the brightness, since the reader asks for a single float
  // under this name.
  pEl->SetAttributeColor("Brightness", cColor(fB, fB, fB, 1));
  pEl->SetAttributeString("Gobo", apWorld->GetDirLightGobo());
  pEl->SetAttributeString("GoboAnimMode", apWorld->GetDirLightGoboAnimModeName());
  pEl->SetAttributeFloat("GoboAnimStartTime", apWorld->GetDirLightGoboAnimStartTime());
  pEl->SetAttributeFloat("GoboAnimFrameTime", apWorld->GetDirLightGoboAnimFrameTime());
  pEl->SetAttributeVector2f("GoboScale", apWorld->GetDirLightGoboScale());
  // The order differs from the reader's, which does no harm because attributes are looked up by
  // name.
  pEl->SetAttributeVector3f("Direction", apWorld->GetDirLightDirection());
  pEl->SetAttributeBool("CastShadows", apWorld->GetDirLightCastShadows());
  pEl->SetAttributeColor("SkyCol", apWorld->GetDirLightSkyColor());
  pEl->SetAttributeColor("GroundCol", apWorld->GetDirLightGroundColor());
  pEl->SetAttributeFloat("ShadowMapBiasMul", apWorld->GetDirLightShadowMapBiasMul());
  pEl->SetAttributeFloat("ShadowMapSlopeScaleBiasMul", apWorld->GetDirLightShadowMapSlopeScaleBiasMul());
  pEl->SetAttributeBool("AutoShadowSliceSettings", apWorld->GetDirLightAutoShadowSliceSettings());
  pEl->SetAttributeFloat("AutoShadowSliceLogTerm", apWorld->GetDirLightAutoShadowSliceLogTerm());
  pEl->SetAttributeFloat("ShadowBlurAmount", apWorld->GetDirLightShadowBlurAmount());
}

// ---- SSAO ----

bool ReadSSAOElement(iEdScnWorld* apWorld, cXmlElement* apParent) {
  cXmlElement* pEl = apParent ? apParent->GetFirstElement("SSAO") : nullptr;
  if (pEl == nullptr || apWorld == nullptr) return true;
  // "NormalMap", "NumOfDirections", "NumOfSteps" and "AngleBias" have no storage.
  apWorld->SetSSAOPower(pEl->GetAttributeFloat("Power", 4.4f));
  apWorld->SetSSAORadius(pEl->GetAttributeFloat("Radius", 2));
  // A divisor below 1 in the file is reported by the setter and replaced by 1.
  apWorld->SetSSAOBufferSizeDiv(pEl->GetAttributeInt("BufferSizeDiv", 2));
  return true;
}

void WriteSSAOElement(iEdScnWorld* apWorld, cXmlElement* apParent) {
  if (apWorld == nullptr || apParent == nullptr) return;
  cXmlElement* pEl = apParent->CreateChildElement("SSAO");
  // These four are constants because the world keeps no such values. An element that was read with
  // "NumOfSteps" 8 is written back with 0.
  pEl->SetAttributeBool("NormalMap", false);
  pEl->SetAttributeInt("NumOfDirections", 0);
  pEl->SetAttributeInt("NumOfSteps", 0);
  pEl->SetAttributeFloat("AngleBias", 0);
  pEl->SetAttributeFloat("Power", apWorld->GetSSAOPower());
  pEl->SetAttributeFloat("Radius", apWorld->GetSSAORadius());
  pEl->SetAttributeInt("BufferSizeDiv", apWorld->GetSSAOBufferSizeDiv());
}

// ---- Post effects ----

bool ReadPostEffectsElement(iEdScnWorld* apWorld, cXmlElement* apParent) {
  cXmlElement* pEl = apParent ? apParent->GetFirstElement("PostEffects") : nullptr;
  if (pEl == nullptr || apWorld == nullptr) return true;
  apWorld->SetToneMappingKey(pEl->GetAttributeFloat("ToneMappingKey", 0.5f));
  // The exposure and the white cut go through the world's fade functions, while the key is set
  // directly.
  apWorld->SetToneMappingExposure(pEl->GetAttributeFloat("ToneMappingExposure", 0.5f));
  apWorld->SetToneMappingWhiteCut(pEl->GetAttributeFloat("ToneMappingWhiteCut", 3.5f));
  // An empty name removes the grading texture; a name that does not load is still kept by the
  // world.
  apWorld->SetColorGradingTexture(pEl->GetAttributeString("ColorGradingTexture", ""));
  return true;
}

void WritePostEffectsElement(iEdScnWorld* apWorld, cXmlElement* apParent) {
  if (apWorld == nullptr || apParent == nullptr) return;
  cXmlElement* pEl = apParent->CreateChildElement("PostEffects");
  pEl->SetAttributeFloat("ToneMappingKey", apWorld->GetToneMappingKey());
  pEl->SetAttributeFloat("ToneMappingExposure", apWorld->GetToneMappingExposure());
  pEl->SetAttributeFloat("ToneMappingWhiteCut", apWorld->GetToneMappingWhiteCut());
  pEl->SetAttributeString("ColorGradingTexture", apWorld->GetColorGradingTexture());
}

// ---- Distance culling ----

bool ReadDistanceCullingElement(iEdScnWorld* apWorld, cXmlElement* apParent) {
  cXmlElement* pEl = apParent ? apParent->GetFirstElement("DistanceCulling") : nullptr;
  if (pEl == nullptr || apWorld == nullptr) return true;
  // All four fallbacks are the present values, so an element with just "MinRange" changes the
  // range and nothing else.
  apWorld->SetDistanceCullingActive(pEl->GetAttributeBool("Active", apWorld->GetDistanceCullingActive()));
  apWorld->SetDistanceCullingMinRange(pEl->GetAttributeFloat("MinRange", apWorld->GetDistanceCullingMinRange()));
  apWorld->SetDistanceCullingScreenSize(
      pEl->GetAttributeFloat("ScreenSize", apWorld->GetDistanceCullingScreenSize()));
  apWorld->SetDistanceCullingRandomSize(
      pEl->GetAttributeFloat("RandomSize", apWorld->GetDistanceCullingRandomSize()));
  return true;
}

void WriteDistanceCullingElement(iEdScnWorld* apWorld, cXmlElement* apParent) {
  if (apWorld == nullptr || apParent == nullptr) return;
  cXmlElement* pEl = apParent->CreateChildElement("DistanceCulling");
  // This is the level's own switch, which is kept apart from the editor's show switch.
  pEl->SetAttributeBool("Active", apWorld->GetDistanceCullingActive());
  pEl->SetAttributeFloat("MinRange", apWorld->GetDistanceCullingMinRange());
  pEl->SetAttributeFloat("ScreenSize", apWorld->GetDistanceCullingScreenSize());
  pEl->SetAttributeFloat("RandomSize", apWorld->GetDistanceCullingRandomSize());
}

}  // namespace vyke
