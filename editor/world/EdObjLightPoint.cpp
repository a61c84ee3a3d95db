/*
 * Provides the point light, whose reach is a sphere given by the radius property of the common
 * light type. The radius is set from a dragged sphere or with its own handle, and both drawing
 * methods read it back through GetRadius. The data object creates the live light, which in turn
 * builds the icon that asks the engine world for the actual light.
 */
#include "editor/world/EdObjLightPoint.h"

#include "editor/framework/EdLoader.h"
#include "editor/world/EdManipulator.h"
#include "editor/world/EdObjSound.h"
#include "editor/world/EdViewport.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/World.h"

namespace vyke {

cTypePointLight::cTypePointLight() : iLightSubType(u"Point", "PointLight") {
  SetScaleManipulatorMode(eScaleMode_None);
  // Radius and falloff use IDs from cTypeLight, not IDs private to this type.
  AddFloatProperty(cTypeLight::eFloatProp_FalloffPow, "FalloffPow", 1.0f, 1, true);
}

void cTypePointLight::SetUpDataFromSphere(iEdObjectData* apData, const cVector3f& avCentre, float afRadius) {
  // Null data is ignored. The radius is stored as given, not as a diameter.
  if (apData == nullptr) return;
  apData->SetFloat(cTypeLight::eFloatProp_Radius, afRadius);
  apData->SetVec3f(cEdScnObjRoot::eVec3fProp_Translation, avCentre);
}

void cTypePointLight::CreateManipulators(tEdManipulatorVec& avList) {
  iLightSubType::CreateManipulators(avList);
  AddManipulator(iEdManipulator::Make(iEdManipulator::eKind_LightRadius), avList);
}

iEdObjectData* cTypePointLight::CreateTypeSpecificData() { return new cEdObjPointLightData(this); }

cEdObjPointLightData::cEdObjPointLightData(iEdObjectType* apType) : iEdObjLightData(apType) {
  SetName(u"PointLight");
}

iEdObject* cEdObjPointLightData::CreateTypeSpecificObject() { return new cEdObjPointLight(this); }

void cEdObjPointLight::DrawSelected(const cEdViewportDrawData* apData) {
  iEdScnObject::DrawSelected(apData);
  if (apData) DrawSphereLines(apData->mpViewport, GetTranslation(), GetRadius(), GetDiffuseColor());
}

void cEdObjPointLight::DrawLightHelpers(const cEdViewportDrawData* apData) {
  iLowLevelGraphics* pGfx = apData && apData->mpFunctions ? apData->mpFunctions->GetLowLevelGfx() : nullptr;
  if (pGfx) pGfx->DrawSphere(GetTranslation(), GetRadius(), GetDiffuseColor(), 32);
}

iTexture* cEdObjPointLight::LoadGoboTexture(const tString& asFile, const tString& asAnimMode) {
  iTexture* pTexture = nullptr;
  // A failed load gives null whatever the loader may have written to pTexture.
  return cEdLoader::LoadTexture(asFile, 2, &pTexture, true, asAnimMode) ? pTexture : nullptr;
}

iEngineObject* cEdObjPointLight::BuildEngineObject() { return new cIconPointLight(this); }

bool cIconPointLight::Create(const tString& asName) {
  cWorld* pWorld = GetEngineWorld();
  cLightPoint* pLight = pWorld ? pWorld->CreateLightPoint(asName, "", false) : nullptr;
  // Also runs with null, so after a failure the icon has no light and the caller gets false.
  SetLight(pLight);
  return pLight != nullptr;
}

}  // namespace vyke
