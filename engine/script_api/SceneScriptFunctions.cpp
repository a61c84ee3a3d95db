/*
 * Gives scripts a set of global functions for the scene: making and destroying viewports, cameras
 * and worlds, and narrowing an entity or light handle to its concrete class. Registration first
 * makes sure that each class named in a declaration exists as a type, then binds the wrappers
 * under a shared name prefix. At run time a wrapper looks up the scene module and does nothing, or
 * returns null or false, when there is none. Objects made here are marked as the script's, and the
 * destroy functions give that mark back before they let the scene delete anything.
 */
#include "engine/graphics/Texture.h"
#include "engine/scene/Beam.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Entity3D.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/Light.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/RopeEntity.h"
#include "engine/scene/RopeEntity3D.h"
#include "engine/scene/RopeEntityBillboard.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/script/LowLevelScript.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/EngineModuleGroups.h"
#include "engine/script_api/EngineScriptModules.h"
#include "engine/script_api/ScriptMadeObjects.h"
#include "engine/sound/SoundEntity.h"

namespace vyke {

namespace {

// Looked up again on each call and not cached, so the wrappers follow whatever module is set at
// that moment. The result can be null, and each wrapper that uses it tests it first.
cScene* SceneModule() { return GetEngineScriptModules().mpScene; }

void ResetScene() {
  if (SceneModule()) SceneModule()->Reset();
}
// A script destroys only the viewports, cameras and worlds it made (ScriptMadeObjects.h): the
// engine's main viewport or the world it loaded for the map are refused.
cViewport* CreateViewport(cCamera* apCamera, cWorld* apWorld, bool abAddLast) {
  // The new viewport passes through MadeForScript before the script sees it. That step pairs with
  // GiveBackScriptUser in DestroyViewport; a viewport returned without it would count as the
  // engine's own and could not be destroyed from a script.
  return SceneModule() ? MadeForScript(SceneModule()->CreateViewport(apCamera, apWorld, abAddLast)) : nullptr;
}
void DestroyViewport(cViewport* apViewport) {
  // The module test comes first, so without a scene the handle is not looked at. The function name
  // goes along as text and has to be kept in step with the name that the script calls.
  if (SceneModule() == nullptr || !ScriptHandleGiven(apViewport, "cScene_DestroyViewport")) return;
  // The scene deletes the viewport only if the script's claim on it could be given back. On a
  // refusal the viewport stays as it was.
  if (GiveBackScriptUser(apViewport, "cScene_DestroyViewport", DescribedObject("viewport", apViewport)))
    SceneModule()->DestroyViewport(apViewport);
}
// Answers false when there is no scene module. The handle is only passed on to the scene, so this
// wrapper itself reads nothing from it.
bool ViewportExists(cViewport* apViewport) { return SceneModule() && SceneModule()->ViewportExists(apViewport); }
void SetCurrentListener(cViewport* apViewport) {
  if (SceneModule()) SceneModule()->SetCurrentListener(apViewport);
}
cCamera* CreateCamera(eCameraMoveMode aMoveMode) {
  return SceneModule() ? MadeForScript(SceneModule()->CreateCamera(aMoveMode)) : nullptr;
}
// The scene takes the camera from the viewports and character bodies that follow it.
void DestroyCamera(cCamera* apCamera) {
  if (SceneModule() == nullptr || !ScriptHandleGiven(apCamera, "cScene_DestroyCamera")) return;
  // Same two gates as for viewports: the handle must be given, and the script must have a claim on
  // the camera to give back. Only then does the scene destroy it.
  if (GiveBackScriptUser(apCamera, "cScene_DestroyCamera", DescribedObject("camera", apCamera)))
    SceneModule()->DestroyCamera(apCamera);
}
// Every load makes a new world, so the loaded world is the script's.
cWorld* LoadWorld(const tString& asFile, int alFlags) {
  // The scene's third argument is fixed to null here, because the script declaration offers only
  // the file and the flags.
  return SceneModule() ? MadeForScript(SceneModule()->LoadWorld(asFile, alFlags, nullptr)) : nullptr;
}
cWorld* CreateWorld(const tString& asName) {
  return SceneModule() ? MadeForScript(SceneModule()->CreateWorld(asName)) : nullptr;
}
// The scene takes the world from the viewports and the sound handler that show or hear it.
void DestroyWorld(cWorld* apWorld) {
  if (SceneModule() == nullptr || !ScriptHandleGiven(apWorld, "cScene_DestroyWorld")) return;
  // The description reads the world's name, and it is built before GiveBackScriptUser runs. The
  // handle check above therefore has to stay in front of this line, or a null world would be
  // dereferenced.
  if (GiveBackScriptUser(apWorld, "cScene_DestroyWorld", "world '" + apWorld->GetName() + "'"))
    SceneModule()->DestroyWorld(apWorld);
}
// Declared without a result: the script receives nothing.
void WorldExists(cWorld* apWorld) {
  if (SceneModule()) (void)SceneModule()->WorldExists(apWorld);
}
// The world's tone mapping keeps the table and gives back no user of it.
void FadeGradingTexture(cWorld* apWorld, iTexture* apGrading, float afTime) {
  // A null grading texture fades to none; a null world is refused.
  if (SceneModule() == nullptr || !ScriptHandleGiven(apWorld, "cScene_FadeGradingTexture")) return;
  // Taken only after the world has been accepted, so a refused call leaves no extra user on the
  // texture, and before the fade hands the texture over.
  KeepUserForHolders(apGrading);
  SceneModule()->FadeGradingTexture(apWorld, apGrading, afTime);
}

// The same object as the target class when its type matches, else null.
template <class T, eEntityType... Types>
T* EntityAs(iEntity3D* apEntity) {
  // A null handle gives null back, so a script can chain a conversion onto a lookup that found
  // nothing.
  if (apEntity == nullptr) return nullptr;
  const eEntityType type = apEntity->GetEntityType();
  // The type tag alone decides, as static_cast checks nothing at run time. The fold accepts any of
  // the listed types: for ToRopeEntity, an entity tagged eEntityType_RopeEntity3D fails the first
  // comparison, passes the second and is returned as iRopeEntity. A class that is missing from the
  // list comes back as null even if it derives from T.
  return ((type == Types) || ...) ? static_cast<T*>(apEntity) : nullptr;
}
// The counterpart of EntityAs for lights, which carry their own type tag. It takes exactly one
// type, so each light class needs its own instantiation.
template <class T, eLightType Type>
T* LightAs(iLight* apLight) {
  return apLight && apLight->GetLightType() == Type ? static_cast<T*>(apLight) : nullptr;
}

// Used for both the add and the release function of a bare type. Script handles to such a type
// count nothing, so holding one does not keep the object alive.
template <class T>
void NoRef(T*) {}

// Scene classes not registered by the graphics and scene modules yet are registered as bare
// handle types, so the functions that name them exist.
void RegisterBareType(const char* apName) {
  // Saved data can have left a class information of the name; only the back end knows the type.
  iLowLevelScript* pLowLevel = GetCurrentScriptRegistration();
  // A non-negative id means that the back end already knows the type, perhaps with its full set of
  // methods. Returning here avoids registering the name a second time.
  if (pLowLevel != nullptr && pLowLevel->FindScriptTypeId(apName) >= 0) return;
  RegisterType(apName, 0, eScriptObj_Ref, 0);
  RegisterRefCountFunctions(ScriptFunction(&NoRef<void>), ScriptFunction(&NoRef<void>));
}

}  // namespace

void RegisterSceneScriptFunctions() {
  // These have to come before the functions below, whose declarations name them. A class that
  // appears in a new declaration must be added to this list, unless another module is sure to have
  // registered it earlier.
  for (const char* pName : {"cViewport", "cCamera", "cWorld", "iTexture", "iEntity3D", "cSubMeshEntity", "cMeshEntity",
                            "cBillboard", "cBeam", "iRopeEntity", "cRopeEntityBillboard", "cRopeEntity3D",
                            "cSoundEntity", "cLensFlare", "cForceField", "iLight", "cLightBox", "cLightPoint",
                            "cLightSpot", "cLightDirectional"}) {
    RegisterBareType(pName);
  }
  // The prefix is shared state that applies to the global functions registered from here on. The
  // names quoted in the handle checks, such as cScene_DestroyViewport, show the resulting form.
  SetGlobalFunctionPrefix("cScene");
  RegisterGlobalFunction("void Reset()", ScriptFunction(&ResetScene));
  RegisterGlobalFunction("cViewport@ CreateViewport(cCamera @apCamera, cWorld @apWorld, bool abAddLast)",
                         ScriptFunction(&CreateViewport));
  RegisterGlobalFunction("void DestroyViewport(cViewport@ apViewPort)", ScriptFunction(&DestroyViewport));
  RegisterGlobalFunction("bool ViewportExists(cViewport@ apViewPort)", ScriptFunction(&ViewportExists));
  RegisterGlobalFunction("void SetCurrentListener(cViewport@ apViewPort)", ScriptFunction(&SetCurrentListener));
  // The loop above supplies classes only, not enums. If the enum is not known yet, this one
  // function is left out, since its declaration could not be resolved, and the rest are still
  // registered.
  if (FindScriptEnum("eCameraMoveMode")) {
    RegisterGlobalFunction("cCamera@ CreateCamera(eCameraMoveMode aMoveMode)", ScriptFunction(&CreateCamera));
  }
  RegisterGlobalFunction("void DestroyCamera(cCamera@ apCam)", ScriptFunction(&DestroyCamera));
  RegisterGlobalFunction("cWorld@ LoadWorld(const tString&in asFile, int aFlags)", ScriptFunction(&LoadWorld));
  RegisterGlobalFunction("cWorld@ CreateWorld(const tString&in asName)", ScriptFunction(&CreateWorld));
  RegisterGlobalFunction("void DestroyWorld(cWorld@ apWorld)", ScriptFunction(&DestroyWorld));
  RegisterGlobalFunction("void WorldExists(cWorld@ apWorld)", ScriptFunction(&WorldExists));
  RegisterGlobalFunction("void FadeGradingTexture(cWorld@ apWorld, iTexture@ apGrading, float afTime)",
                         ScriptFunction(&FadeGradingTexture));
  RegisterGlobalFunction("cSubMeshEntity@ ToSubMeshEntity(iEntity3D@ apEntity)",
                         ScriptFunction(&EntityAs<cSubMeshEntity, eEntityType_SubMeshEntity>));
  RegisterGlobalFunction("cMeshEntity@ ToMeshEntity(iEntity3D@ apEntity)",
                         ScriptFunction(&EntityAs<cMeshEntity, eEntityType_MeshEntity>));
  RegisterGlobalFunction("cBillboard@ ToBillboard(iEntity3D@ apEntity)",
                         ScriptFunction(&EntityAs<cBillboard, eEntityType_Billboard>));
  RegisterGlobalFunction("cBeam@ ToBeam(iEntity3D@ apEntity)", ScriptFunction(&EntityAs<cBeam, eEntityType_Beam>));
  // The only conversion with two accepted types, because iRopeEntity is the common base of the
  // billboard rope and the 3D rope. The two conversions that follow tell them apart.
  RegisterGlobalFunction(
      "iRopeEntity@ ToRopeEntity(iEntity3D@ apEntity)",
      ScriptFunction(&EntityAs<iRopeEntity, eEntityType_RopeEntityBillboard, eEntityType_RopeEntity3D>));
  RegisterGlobalFunction("cRopeEntityBillboard@ ToRopeEntityBillboard(iEntity3D@ apEntity)",
                         ScriptFunction(&EntityAs<cRopeEntityBillboard, eEntityType_RopeEntityBillboard>));
  RegisterGlobalFunction("cRopeEntity3D@ ToRopeEntity3D(iEntity3D@ apEntity)",
                         ScriptFunction(&EntityAs<cRopeEntity3D, eEntityType_RopeEntity3D>));
  RegisterGlobalFunction("cSoundEntity@ ToSoundEntity(iEntity3D@ apEntity)",
                         ScriptFunction(&EntityAs<cSoundEntity, eEntityType_SoundEntity>));
  RegisterGlobalFunction("cLensFlare@ ToLensFlare(iEntity3D@ apEntity)",
                         ScriptFunction(&EntityAs<cLensFlare, eEntityType_LensFlare>));
  RegisterGlobalFunction("cForceField@ ToForceField(iEntity3D@ apEntity)",
                         ScriptFunction(&EntityAs<cForceField, eEntityType_ForceField>));
  // From here the conversions take an iLight handle, not an iEntity3D one, and compare the light
  // type.
  RegisterGlobalFunction("cLightBox@ ToLightBox(iLight@ apLight)", ScriptFunction(&LightAs<cLightBox, eLightType_Box>));
  RegisterGlobalFunction("cLightPoint@ ToLightPoint(iLight@ apLight)",
                         ScriptFunction(&LightAs<cLightPoint, eLightType_Point>));
  RegisterGlobalFunction("cLightSpot@ ToLightSpot(iLight@ apLight)", ScriptFunction(&LightAs<cLightSpot, eLightType_Spot>));
  RegisterGlobalFunction("cLightDirectional@ ToLightDirectional(iLight@ apLight)",
                         ScriptFunction(&LightAs<cLightDirectional, eLightType_Directional>));
  // Cleared so that global functions registered later by other code do not pick up this prefix.
  SetGlobalFunctionPrefix("");
}

}  // namespace vyke
