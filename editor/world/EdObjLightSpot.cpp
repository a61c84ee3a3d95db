/*
 * Puts spot lights into the editor: the type declares the properties and their defaults, the data
 * makes the live object, and the live object makes the icon that creates the engine light in the
 * world. Property values are kept in the live object's own members and passed on to the engine
 * light when there is one, so reads are answered without it. Drawing goes the other way: the
 * outline comes from the engine light's frustum, and nothing is drawn while that is absent.
 */
#include "editor/world/EdObjLightSpot.h"

#include <numbers>

#include "editor/framework/EdLoader.h"
#include "editor/world/EdManipulator.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"

namespace vyke {

// The spot ids start at 90 in this type's own enum, while FalloffPow uses the id of the shared
// light type and so falls through to the base in the live object's switches.
cTypeSpotLight::cTypeSpotLight() : iLightSubType(u"Spot", "SpotLight") {
  SetScaleManipulatorMode(eScaleMode_None);
  AddFloatProperty(cTypeLight::eFloatProp_FalloffPow, "FalloffPow", 1.0f, 1, true);
  // 60 degrees in radians: 60 / 360 * 2 * pi is about 1.0472, the value mfFOV also starts with.
  AddFloatProperty(eFloatProp_FOV, "FOV", 60.0f / 360.0f * 2.0f * std::numbers::pi_v<float>, 1, true);
  AddFloatProperty(eFloatProp_Aspect, "Aspect", 1.0f, 1, true);
  AddFloatProperty(eFloatProp_NearClipPlane, "NearClipPlane", 0.1f, 1, true);
  AddFloatProperty(eFloatProp_SpotFalloffPow, "SpotFalloffPow", 1.0f, 1, true);
  AddFloatProperty(eFloatProp_ShadowFadeRange, "ShadowFadeRange", -1.0f, 1, true);
  AddFloatProperty(eFloatProp_ShadowBlurAmount, "ShadowBlurAmount", 6.0f, 1, true);
}

// Turns a drag into position, rotation and radius. A drag from (0, 0, 0) to (3, 0, 4) gives a
// radius of 5 with the light at the origin, turned towards the end point. The end point itself is
// not stored.
void cTypeSpotLight::SetUpDataFromVector(iEdObjectData* apData, const cVector3f& avStart, const cVector3f& avEnd) {
  if (apData == nullptr) return;
  apData->SetFloat(cTypeLight::eFloatProp_Radius, cMath::Vector3Dist(avStart, avEnd));
  apData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, avStart);
  apData->SetVec3f(cEdScnObjRoot::eVec3fProp_Rotation, cMath::GetAngleFromPoints3D(avStart, avEnd));
}

void cTypeSpotLight::CreateManipulators(tEdManipulatorVec& avList) {
  iLightSubType::CreateManipulators(avList);
  AddManipulator(iEdManipulator::Make(iEdManipulator::eKind_LightRadius), avList);
}

iEdObjectData* cTypeSpotLight::CreateTypeSpecificData() { return new cEdObjSpotLightData(this); }

iEdObject* cEdObjSpotLightData::CreateTypeSpecificObject() { return new cEdObjSpotLight(this); }

// Null when there is no engine light or it is of another kind, so callers test the result before
// use.
cLightSpot* cEdObjSpotLight::GetEngineSpotLight() const { return dynamic_cast<cLightSpot*>(GetEngineLight()); }

// The member is stored whether or not an engine light exists, so a value set early is still there
// for GetPropertyFloat. Ids not listed here, the radius among them, are left to the base, whose
// answer is returned.
bool cEdObjSpotLight::SetPropertyFloat(int alId, float afValue) {
  cLightSpot* pLight = GetEngineSpotLight();
  switch (alId) {
    case cTypeSpotLight::eFloatProp_FOV:
      mfFOV = afValue;
      if (pLight) pLight->SetFOV(afValue);
      return true;
    case cTypeSpotLight::eFloatProp_SpotFalloffPow: SetSpotFalloffPow(afValue); return true;
    case cTypeSpotLight::eFloatProp_Aspect:
      mfAspect = afValue;
      if (pLight) pLight->SetAspect(afValue);
      return true;
    case cTypeSpotLight::eFloatProp_NearClipPlane: SetNearClipPlane(afValue); return true;
    case cTypeSpotLight::eFloatProp_ShadowFadeRange: SetShadowFadeRange(afValue); return true;
    case cTypeSpotLight::eFloatProp_ShadowBlurAmount: SetShadowBlurAmount(afValue); return true;
    default: return iEdObjLight::SetPropertyFloat(alId, afValue);
  }
}

bool cEdObjSpotLight::GetPropertyFloat(int alId, float& afValue) {
  switch (alId) {
    case cTypeSpotLight::eFloatProp_FOV: afValue = mfFOV; return true;
    case cTypeSpotLight::eFloatProp_SpotFalloffPow: afValue = mfSpotFalloffPow; return true;
    case cTypeSpotLight::eFloatProp_Aspect: afValue = mfAspect; return true;
    case cTypeSpotLight::eFloatProp_NearClipPlane: afValue = mfNearClipPlane; return true;
    case cTypeSpotLight::eFloatProp_ShadowFadeRange: afValue = mfShadowFadeRange; return true;
    case cTypeSpotLight::eFloatProp_ShadowBlurAmount: afValue = mfShadowBlurAmount; return true;
    default: return iEdObjLight::GetPropertyFloat(alId, afValue);
  }
}

// An equal value returns before the engine light is looked up, so the light hears about changes
// alone. The two shadow setters work the same way; FOV, aspect and near clip plane are passed on
// even when equal.
void cEdObjSpotLight::SetSpotFalloffPow(float afX) {
  if (afX == mfSpotFalloffPow) return;
  mfSpotFalloffPow = afX;
  if (cLightSpot* pLight = GetEngineSpotLight()) pLight->SetSpotFalloffPow(afX);
}

void cEdObjSpotLight::SetNearClipPlane(float afX) {
  mfNearClipPlane = afX;
  if (cLightSpot* pLight = GetEngineSpotLight()) pLight->SetNearClipPlane(afX);
}

void cEdObjSpotLight::SetShadowFadeRange(float afX) {
  if (afX == mfShadowFadeRange) return;
  mfShadowFadeRange = afX;
  if (cLightSpot* pLight = GetEngineSpotLight()) pLight->SetShadowFadeRange(afX);
}

void cEdObjSpotLight::SetShadowBlurAmount(float afX) {
  if (afX == mfShadowBlurAmount) return;
  mfShadowBlurAmount = afX;
  if (cLightSpot* pLight = GetEngineSpotLight()) pLight->SetShadowMapBlurAmount(afX);
}

// Nothing of the frustum is drawn here: the object queues itself with the viewport, which comes
// back through DrawHelpers in its overlay pass. The object therefore has to outlive that pass.
void cEdObjSpotLight::DrawSelected(const cEdViewportDrawData* apData) {
  iEdScnObject::DrawSelected(apData);
  if (apData && apData->mpViewport) apData->mpViewport->QueueDrawHelpers(this);
}

void cEdObjSpotLight::DrawHelpers(const cEdViewportDrawData* apData) {
  // The overlay pass runs after other drawables, which may have left their own model matrix.
  if (apData && apData->mpFunctions) apData->mpFunctions->SetMatrix(nullptr);
  // The frustum's vertices are used as they are, with no model matrix, which is why the matrix is
  // cleared before this call.
  DrawLightHelpers(apData);
}

// Needs both a low level graphics and an engine light with a frustum; if one is missing the call
// does nothing.
void cEdObjSpotLight::DrawLightHelpers(const cEdViewportDrawData* apData) {
  iLowLevelGraphics* pGfx = apData && apData->mpFunctions ? apData->mpFunctions->GetLowLevelGfx() : nullptr;
  cLightSpot* pLight = GetEngineSpotLight();
  cFrustum* pFrustum = pLight ? pLight->GetFrustum() : nullptr;
  if (pGfx == nullptr || pFrustum == nullptr) return;
  const cColor white(1, 1, 1, 1);
  // Vertices 0-3 are the near rectangle's corners, 4-7 the far one's in the same order.
  for (int i = 0; i < 4; ++i) {
    // Wraps round to close the rectangles: for i = 3 the next corner is 0, giving the edges 3-0,
    // 7-4 and 3-7. Four rounds of three lines make the twelve edges.
    const int lNext = (i + 1) % 4;
    pGfx->DrawLine(pFrustum->GetVertex(i), pFrustum->GetVertex(lNext), white);
    pGfx->DrawLine(pFrustum->GetVertex(i + 4), pFrustum->GetVertex(lNext + 4), white);
    pGfx->DrawLine(pFrustum->GetVertex(i), pFrustum->GetVertex(i + 4), white);
  }
}

iTexture* cEdObjSpotLight::LoadGoboTexture(const tString& asFile, const tString& asAnimMode) {
  iTexture* pTexture = nullptr;
  // The out pointer counts only when the load reports success; on failure the caller gets null.
  return cEdLoader::LoadTexture(asFile, 1, &pTexture, true, asAnimMode) ? pTexture : nullptr;
}

// The icon comes back without an engine light; that is made in its Create.
iEngineObject* cEdObjSpotLight::BuildEngineObject() { return new cIconObjectLightSpot(this); }

bool cIconObjectLightSpot::Create(const tString& asName) {
  cWorld* pWorld = GetEngineWorld();
  cLightSpot* pLight = pWorld ? pWorld->CreateLightSpot(asName, "", false) : nullptr;
  if (pLight) pLight->SetVisible(true);
  // Runs on failure too, so the base is handed null when there is no world or the world made no
  // light, and the result is then false.
  SetLight(pLight);
  return pLight != nullptr;
}

}  // namespace vyke
