// The world and the iterators over its entity lists.

#include <set>

#include "engine/graphics/Renderable.h"
#include "engine/gui/GuiSet.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/BillboardGroup.h"
#include "engine/scene/ClothEntity.h"
#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/ExposureArea.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/GuiSetEntity.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/Light.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RopeEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/scene/Beam.h"
#include "engine/script_api/SceneWorldScriptParts.h"
#include "engine/sound/SoundEntity.h"
#include "engine/graphics/Mesh.h"
#include "engine/physics/PhysicsCloth.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/graphics/Texture.h"
#include "engine/script_api/ScriptMadeObjects.h"

namespace vyke::world_script {

namespace {

// A script owns no physics world: the physics module or whoever made it deletes it, so a world
// told to delete it as well would delete it twice.
void SetPhysicsWorldKeepingOwner(iPhysicsWorld* apPhysicsWorld, bool abAutoDelete, cWorld* apThis) {
  // The script's flag only decides whether the warning is printed. The physics world is set either
  // way, so a script passing true still gets a working world and finds the refusal in the log.
  if (abAutoDelete) {
    // GetName() gives a string object, and the %s in the format needs a plain character pointer,
    // hence c_str(). The message names the world because several can be registered against the
    // same physics module.
    Warning("cWorld::SetPhysicsWorld: a script cannot hand the physics world's deletion to world '%s'; its "
            "owner keeps it\n",
            apThis->GetName().c_str());
  }
  // The literal false is what keeps ownership outside the world. Forwarding abAutoDelete here
  // would bring back the double deletion described above.
  apThis->SetPhysicsWorld(apPhysicsWorld, false);
}

// A mesh entity gives one of its mesh's users back when it is destroyed. Made in code, it takes
// the one its maker got with the mesh; a script may make several from one mesh and still destroy
// the mesh itself, so each one it makes takes a user of its own, and the mesh stays for the others.
cMeshEntity* CreateMeshEntityTakingAUser(const tString& asName, cMesh* apMesh, bool abStatic, cWorld* apThis) {
  // The world makes the entity from the mesh pointer without this adapter touching the count
  // first, so everything that concerns the extra user happens after the result is known.
  cMeshEntity* pEntity = apThis->CreateMeshEntity(asName, apMesh, abStatic);
  // The user is added only once an entity exists, because only an entity will give it back. A
  // failed creation leaves the count as it was. For example, a mesh with one user and two entities
  // made here stands at three; destroying both entities brings it back to one, which is still the
  // script's own.
  if (pEntity) apMesh->IncUserCount();
  return pEntity;
}
// Goes through the pointer version instead of the world's own ID version, so the rule about the
// extra user lives in one place. When no entity was made the script gets tID_Invalid, and there is
// no entity to ask for an ID.
tID CreateMeshEntityIDTakingAUser(const tString& asName, cMesh* apMesh, bool abStatic, cWorld* apThis) {
  cMeshEntity* pEntity = CreateMeshEntityTakingAUser(asName, apMesh, abStatic, apThis);
  return pEntity ? pEntity->GetID() : tID_Invalid;
}

// The world gives up a user of its sky box (when told to destroy it) and of its fog sky box when
// they are replaced or the world goes. The texture a script hands over keeps the script's own
// user, which the script may still destroy while the world draws it, so the world takes one of
// its own and always gives that one up.
void SetSkyBoxTakingAUser(iTexture* apTexture, bool abAutoDestroy, cWorld* apThis) {
  (void)abAutoDestroy;
  // The user is taken before the world is called, because replacing a sky box gives up a user of
  // the old one. With the same texture set twice, the count goes from the script's 1 to 2, then to
  // 3 and back to 2, so it does not pass through a value that leaves out one of the holders. A
  // null texture has no count to raise.
  if (apTexture) apTexture->IncUserCount();
  // Passing true matches the user taken just above: the world has to give it up later, whatever
  // the script asked for. Forwarding a false from the script would leave that user on the texture
  // for good.
  apThis->SetSkyBox(apTexture, true);
}
// Follows the same rule as the sky box, but the world's setter has no destroy flag, since it gives
// up the fog sky box's user in any case.
void SetFogSkyboxTextureTakingAUser(iTexture* apTexture, cWorld* apThis) {
  // Null is allowed here and is passed on to the world as it is. For a real texture the count must
  // go up before the setter runs, so that letting go of the previous fog texture cannot use up the
  // script's own user when both are the same.
  if (apTexture) apTexture->IncUserCount();
  apThis->SetFogSkyboxTexture(apTexture);
}

// The world keeps the bokeh and the default grading table it is given, with no user of them.
void SetBokehTextureKeepingIt(iTexture* apTexture, cWorld* apThis) {
  // Unlike the sky boxes, this texture is not given up by the world, so a plain IncUserCount
  // paired with the world's release would not fit here. The helper has to run before the world
  // stores the pointer, since the world takes no user to keep the texture alive.
  KeepUserForHolders(apTexture);
  apThis->SetDepthOfFieldBokehTexture(apTexture);
}
void SetDefaultGradingTextureKeepingIt(iTexture* apGrading, cWorld* apThis) {
  // Handled like the bokeh texture: the world only stores the pointer, so the holding is arranged
  // through the helper first. A new setter whose world side takes no user belongs with these two,
  // and one whose world side gives a user up belongs with the sky box adapters.
  KeepUserForHolders(apGrading);
  apThis->SetDefaultGradingTexture(apGrading);
}

// Registers one iterator class as a script type with the same three methods. apName is the name
// scripts see and may differ from the C++ class; apElement is the script name of what the iterator
// yields. The class needs HasNext, Next and PeekNext, or the template does not compile.
template <class tIterator>
void RegisterIterator(const char* apName, const char* apElement) {
  // The calls below name no type of their own, so they apply to the type registered here. This
  // call has to come first, and no other type may be registered before the last method is in.
  RegisterType(apName, sizeof(tIterator), eScriptObj_Ref, 0);
  // Scripts hold iterators by counted reference, and the count lives in iScriptableReferenceClass.
  // An iterator class added to the list has to derive from it, because AddRef and Release are
  // called on the iterator object itself.
  RegisterRefCountMethods(ScriptMethod(&iScriptableReferenceClass::AddRef),
                          ScriptMethod(&iScriptableReferenceClass::Release));
  RegisterScriptableBaseGetter(&Identity);
  RegisterMethod("bool HasNext()", ScriptMethod(&tIterator::HasNext));
  // The declaration is put together from the element name: "cBeam" gives "cBeam@ Next()", a method
  // returning a handle. A misspelt element name is therefore not caught by the C++ compiler, as it
  // is only text here.
  RegisterMethod(tString(apElement) + "@ Next()", ScriptMethod(&tIterator::Next));
  // PeekNext has the same return type as Next and differs only in the member it calls, so both
  // declarations must be built from the same element name.
  RegisterMethod(tString(apElement) + "@ PeekNext()", ScriptMethod(&tIterator::PeekNext));
}

// Each line ties a C++ iterator to its script name and element. The names must match the text of
// the world's Get...Iterator declarations further down, since nothing but the spelling connects
// them.
void RegisterIterators() {
  RegisterIterator<cMeshEntityIterator>("cMeshEntityIterator", "cMeshEntity");
  // The script name here is cLightListIterator while the C++ class is cLightIterator, and the
  // light mask box iterator below differs in the same way. GetLightIterator and
  // GetLightMaskBoxIterator are declared with the script names, so changing one side means
  // changing the other.
  RegisterIterator<cLightIterator>("cLightListIterator", "iLight");
  RegisterIterator<cLightMaskBoxIterator>("cLightMaskBoxListIterator", "cLightMaskBox");
  RegisterIterator<cBillboardIterator>("cBillboardIterator", "cBillboard");
  RegisterIterator<cBillboardGroupIterator>("cBillboardGroupIterator", "cBillboardGroup");
  RegisterIterator<cLensFlareIterator>("cLensFlareIterator", "cLensFlare");
  RegisterIterator<cBeamIterator>("cBeamIterator", "cBeam");
  RegisterIterator<cParticleSystemIterator>("cParticleSystemIterator", "cParticleSystem");
  RegisterIterator<cGuiSetEntityIterator>("cGuiSetEntityIterator", "cGuiSetEntity");
  // The element is the base type iRopeEntity, as iLight is for the light iterator, because one
  // list can hold several kinds. A script that needs a specific kind has to cast what Next gives
  // it.
  RegisterIterator<cRopeEntityIterator>("cRopeEntityIterator", "iRopeEntity");
  RegisterIterator<cClothEntityIterator>("cClothEntityIterator", "cClothEntity");
  RegisterIterator<cFogAreaIterator>("cFogAreaIterator", "cFogArea");
  RegisterIterator<cExposureAreaIterator>("cExposureAreaIterator", "cExposureArea");
  RegisterIterator<cForceFieldIterator>("cForceFieldIterator", "cForceField");
  RegisterIterator<cSoundEntityIterator>("cSoundEntityIterator", "cSoundEntity");
}

// ---- Adapters ----

tString GetName(cWorld* apWorld) { return apWorld->GetName(); }

// Each sub-mesh entity overlapping the box, once; the array is replaced by them.
void GetSubMeshEntityInArea(void* apArray, const cVector3f& avMin, const cVector3f& avMax, cWorld* apWorld) {
  // The set is what makes each object appear once, even if the world reports it more than once. It
  // is ordered by pointer value, so the results come in no meaningful order and may come in a
  // different one on another run.
  std::set<iRenderable*> setObjects;
  apWorld->GetRenderablesInAABB(setObjects, avMin, avMax);
  std::vector<cSubMeshEntity*> vKept;
  for (iRenderable* pObject : setObjects) {
    // The query returns renderables of any type, so the type is checked before the static_cast,
    // which does no check of its own. With five objects in the box of which two are sub-meshes,
    // vKept ends up with two entries.
    if (pObject->GetRenderType() == eRenderableType_SubMesh) vKept.push_back(static_cast<cSubMeshEntity*>(pObject));
  }
  const cScriptArrayFuncs& funcs = GetScriptArrayFuncs();
  // With no array, or no resize function to work with, the call ends here and the script's array
  // keeps its former contents.
  if (apArray == nullptr || funcs.mpResize == nullptr) return;
  // The array is sized before any slot is written, as the loop stores into existing slots. When
  // nothing was found this resizes it to zero, so entries from an earlier call do not survive.
  funcs.mpResize(apArray, static_cast<uint32_t>(vKept.size()));
  // mpAt gives the address of slot i, and the slot holds a handle, so it is written as a pointer
  // to a cSubMeshEntity pointer. This relies on the array being declared as
  // array<cSubMeshEntity@>; an array of another element type would have its slots overwritten with
  // the wrong kind of data.
  for (size_t i = 0; i < vKept.size(); ++i)
    *static_cast<cSubMeshEntity**>(funcs.mpAt(apArray, static_cast<uint32_t>(i))) = vKept[i];
}

// Two adapters with different names serve the two script overloads of SetEntityID. Giving each its
// own C++ name lets its address be taken without choosing between overloads.
tID SetEntityIDFromID(iEntity3D* apEntity, tID alID, cWorld* apWorld) { return apWorld->SetEntityID(apEntity, alID); }
tID SetEntityIDFromFields(iEntity3D* apEntity, eIDSpace aSpace, uint32_t alLocation, uint32_t alInner,
                          cWorld* apWorld) {
  // Mind the order: the script passes the location before the inner part, while the tID is built
  // with the inner part before the location. Both are 32-bit unsigned values, so the compiler
  // would not notice if they were swapped.
  return apWorld->SetEntityID(apEntity, tID(aSpace, alInner, alLocation));
}

// The world holds the set only as an opaque pointer; the renderer's GUI texture cache draws an
// entity from its render source, which here is the set itself.
cGuiSetEntity* CreateGuiSetEntity(const tString& asName, cGuiSet* apSet, bool abStatic, cWorld* apWorld) {
  // The set is passed to the world as usual; the render source is a separate step, because the
  // world cannot tell what kind of object its opaque pointer refers to.
  cGuiSetEntity* pEntity = apWorld->CreateGuiSetEntity(asName, apSet, abStatic);
  // Both pointers are checked, so a failed creation is returned as null and an entity made without
  // a set simply keeps the render source it was created with.
  if (pEntity && apSet) pEntity->SetRenderSource(apSet);
  return pEntity;
}
// Does the same job for scripts that want an ID. It uses the world's ID version and then looks the
// entity up again, since the render source can only be set on the entity itself.
tID CreateGuiSetEntityID(const tString& asName, cGuiSet* apSet, bool abStatic, cWorld* apWorld) {
  const tID id = apWorld->CreateGuiSetEntityID(asName, apSet, abStatic);
  // The lookup may find nothing if creation failed, so its result is tested before use. The ID is
  // returned unchanged in either case, and what a failed creation yields is the world's decision
  // here.
  cGuiSetEntity* pEntity = apWorld->GetGuiSetEntityFromID(id);
  if (pEntity && apSet) pEntity->SetRenderSource(apSet);
  return id;
}

// Gives scripts one fixed signature with a plain int index and lets C++ convert the argument and
// result as needed. The index goes to the world as it comes; scripts can ask
// GetEnvironmentParticleNum for the count.
cEnvironmentParticles* GetEnvironmentParticles(int alIdx, cWorld* apWorld) {
  return apWorld->GetEnvironmentParticles(alIdx);
}

// Adds methods to whichever type is open, so it must run after cWorld has been opened. In each
// call the text is what the script compiler believes and the pointer is what gets called. The C++
// compiler does not compare the two, so a changed parameter in cWorld has to be changed in the
// text as well, or arguments are read wrongly.
void RegisterWorldStateAndSettings() {
  using W = cWorld;
  RegisterMethod("void Update(float afTimeStep)", ScriptMethod(&W::Update));
  RegisterMethod("void SetActive(bool abX)", ScriptMethod(&W::SetActive));
  RegisterMethod("bool IsActive()  const", ScriptMethod(&W::IsActive));
  RegisterMethod("const cVector3f& GetWorldSize()", ScriptMethod(&W::GetWorldSize));
  // Registered through an adapter that returns a tString by value, so the script receives its own
  // copy. The adapters used with RegisterMethodObj all take the world as their last parameter, and
  // each is registered with true as the final argument; a new one should follow that shape.
  RegisterMethodObj("tString GetName()", ScriptFunction(&GetName), true);
  RegisterMethod("void Compile(bool abCalcPhysicsWorldSize)", ScriptMethod(&W::Compile));
  RegisterMethod("void SetMainRenderableContainerVisible(bool abX)", ScriptMethod(&W::SetMainRenderableContainerVisible));
  // The array reaches the adapter as an untyped pointer, so this declaration is the only place
  // where its element type is fixed. It must stay in step with the pointer type the adapter writes
  // into the slots.
  RegisterMethodObj(
      "void GetSubMeshEntityInArea(array<cSubMeshEntity@> &inout avObjects, const cVector3f&in avMin, const "
      "cVector3f&in avMax)",
      ScriptFunction(&GetSubMeshEntityInArea), true);
  RegisterMethod("eIDSpace GetCurrentIDSpace()", ScriptMethod(&W::GetCurrentIDSpace));
  RegisterMethod("void SetCurrentIDSpace(eIDSpace aSpace)", ScriptMethod(&W::SetCurrentIDSpace));
  // This and the next registration share one script name and are told apart by their parameters:
  // two arguments pick the ready-made ID, four pick the one built from its fields.
  RegisterMethodObj("tID SetEntityID(iEntity3D@ apEntity, tID alID)", ScriptFunction(&SetEntityIDFromID), true);
  RegisterMethodObj("tID SetEntityID(iEntity3D@ apEntity, eIDSpace aSpace, uint alLocation, uint alInner)",
                    ScriptFunction(&SetEntityIDFromFields), true);
  // Lookups that take a tID by value go through RegisterByValue, with the member given as a
  // template argument, instead of RegisterMethod. The other ...FromID lookups that take a tID
  // below do the same, so a new one should too.
  RegisterByValue<&W::GetEntityFromID>("iEntity3D@ GetEntityFromID(tID aID)");

  RegisterMethod("void SetDistanceCullActive(bool abX)", ScriptMethod(&W::SetDistanceCullActive));
  RegisterMethod("void SetDistanceCullMinRange(float afX)", ScriptMethod(&W::SetDistanceCullMinRange));
  RegisterMethod("void SetDistanceCullScreenSize(float afX)", ScriptMethod(&W::SetDistanceCullScreenSize));
  RegisterMethod("void SetDistanceCullRandomSize(float afX)", ScriptMethod(&W::SetDistanceCullRandomSize));
  RegisterMethod("void SetDistanceCullMaxRange(float afX)", ScriptMethod(&W::SetDistanceCullMaxRange));
  RegisterMethod("void SetDistanceCullFadeSpeed(float afX)", ScriptMethod(&W::SetDistanceCullFadeSpeed));
  RegisterMethod("bool GetDistanceCullActive()", ScriptMethod(&W::GetDistanceCullActive));
  RegisterMethod("float GetDistanceCullMinRange()", ScriptMethod(&W::GetDistanceCullMinRange));
  RegisterMethod("float GetDistanceCullScreenSize()", ScriptMethod(&W::GetDistanceCullScreenSize));
  RegisterMethod("float GetDistanceCullRandomSize()", ScriptMethod(&W::GetDistanceCullRandomSize));
  RegisterMethod("float GetDistanceCullMaxRange()", ScriptMethod(&W::GetDistanceCullMaxRange));
  RegisterMethod("float GetDistanceCullFadeSpeed()", ScriptMethod(&W::GetDistanceCullFadeSpeed));

  // Scripts see the usual two-argument form, but the deletion flag has no effect beyond a warning.
  // The adapter replaces the direct member so that a script cannot make the world delete a physics
  // world owned elsewhere.
  RegisterMethodObj("void SetPhysicsWorld(iPhysicsWorld@ apWorld, bool abAutoDelete)",
                    ScriptFunction(&SetPhysicsWorldKeepingOwner), true);
  RegisterMethod("iPhysicsWorld@ GetPhysicsWorld()", ScriptMethod(&W::GetPhysicsWorld));
  RegisterMethod("cTerrain@ GetTerrain()", ScriptMethod(&W::GetTerrain));
  RegisterMethod("void SetTerrainActive(bool abX)", ScriptMethod(&W::SetTerrainActive));
  RegisterMethod("bool GetTerrainActive()", ScriptMethod(&W::GetTerrainActive));
  // abAutoDestroy stays in the declaration so that calls with two arguments are accepted, though
  // its value is ignored. Registering cWorld::SetSkyBox directly would let the world give up a
  // user that belongs to the script.
  RegisterMethodObj("void SetSkyBox(iTexture @apTexture, bool abAutoDestroy)", ScriptFunction(&SetSkyBoxTakingAUser),
                    true);
  RegisterMethod("void SetSkyBoxActive(bool abX)", ScriptMethod(&W::SetSkyBoxActive));
  RegisterMethod("void SetSkyBoxColor(const cColor&in aColor)", ScriptMethod(&W::SetSkyBoxColor));
  RegisterMethod("void SetSkyBoxBrightness(float afX)", ScriptMethod(&W::SetSkyBoxBrightness));
  // Registered directly, so nothing here adds a user for the script. A script that reads the
  // texture back should not destroy it as if it had been handed one of its own.
  RegisterMethod("iTexture@ GetSkyBoxTexture()", ScriptMethod(&W::GetSkyBoxTexture));
  RegisterMethod("iVertexBuffer @GetSkyBoxVertexBuffer()", ScriptMethod(&W::GetSkyBoxVertexBuffer));
  RegisterMethod("bool GetSkyBoxActive()", ScriptMethod(&W::GetSkyBoxActive));
  RegisterMethod("const cColor& GetSkyBoxColor()", ScriptMethod(&W::GetSkyBoxColor));
  RegisterMethod("float GetSkyBoxBrightness()", ScriptMethod(&W::GetSkyBoxBrightness));
  RegisterMethod("cLightDirectional@ GetDirectionalLight()", ScriptMethod(&W::GetDirectionalLight));
  RegisterMethod("void SetDirectionalLightActive(bool abX)", ScriptMethod(&W::SetDirectionalLightActive));
  RegisterMethod("bool GetDirectionalLightActive()", ScriptMethod(&W::GetDirectionalLightActive));

  RegisterMethod("void SetFogActive(bool abX)", ScriptMethod(&W::SetFogActive));
  RegisterMethod("void SetFogStart(float afX)", ScriptMethod(&W::SetFogStart));
  RegisterMethod("void SetFogEnd(float afX)", ScriptMethod(&W::SetFogEnd));
  RegisterMethod("void SetFogFalloffExp(float afX)", ScriptMethod(&W::SetFogFalloffExp));
  RegisterMethod("void SetFogColor(const cColor&in aCol)", ScriptMethod(&W::SetFogColor));
  RegisterMethod("void SetFogBrightness(float afX)", ScriptMethod(&W::SetFogBrightness));
  RegisterMethod("void SetSecondaryFogActive(bool abX)", ScriptMethod(&W::SetSecondaryFogActive));
  RegisterMethod("void SetSecondaryFogStart(float afX)", ScriptMethod(&W::SetSecondaryFogStart));
  RegisterMethod("void SetSecondaryFogEnd(float afX)", ScriptMethod(&W::SetSecondaryFogEnd));
  RegisterMethod("void SetSecondaryFogFalloffExp(float afX)", ScriptMethod(&W::SetSecondaryFogFalloffExp));
  RegisterMethod("void SetSecondaryFogColor(const cColor&in aCol)", ScriptMethod(&W::SetSecondaryFogColor));
  RegisterMethod("void SetSecondaryFogBrightness(float afX)", ScriptMethod(&W::SetSecondaryFogBrightness));
  RegisterMethod("void SetFogCulling(bool abX)", ScriptMethod(&W::SetFogCulling));
  RegisterMethod("void SetFogUnderwater(bool abX)", ScriptMethod(&W::SetFogUnderwater));
  RegisterMethod("void SetFogUseSkybox(bool abX)", ScriptMethod(&W::SetFogUseSkybox));
  // The other fog setters pass plain values and go straight to the world. This one hands over a
  // counted texture, which is why it alone needs an adapter.
  RegisterMethodObj("void SetFogSkyboxTexture(iTexture@ apTexture)", ScriptFunction(&SetFogSkyboxTextureTakingAUser),
                    true);
  RegisterMethod("void SetFogApplyAfterFogAreas(bool abX)", ScriptMethod(&W::SetFogApplyAfterFogAreas));
  RegisterMethod("bool GetFogActive()", ScriptMethod(&W::GetFogActive));
  RegisterMethod("float GetFogStart()", ScriptMethod(&W::GetFogStart));
  RegisterMethod("float GetFogEnd()", ScriptMethod(&W::GetFogEnd));
  RegisterMethod("float GetFogFalloffExp()", ScriptMethod(&W::GetFogFalloffExp));
  RegisterMethod("float GetFogBrightness()", ScriptMethod(&W::GetFogBrightness));
  RegisterMethod("const cColor& GetFogColor()", ScriptMethod(&W::GetFogColor));
  RegisterMethod("bool GetSecondaryFogActive()", ScriptMethod(&W::GetSecondaryFogActive));
  RegisterMethod("float GetSecondaryFogStart()", ScriptMethod(&W::GetSecondaryFogStart));
  RegisterMethod("float GetSecondaryFogEnd()", ScriptMethod(&W::GetSecondaryFogEnd));
  RegisterMethod("float GetSecondaryFogFalloffExp()", ScriptMethod(&W::GetSecondaryFogFalloffExp));
  RegisterMethod("float GetSecondaryFogBrightness()", ScriptMethod(&W::GetSecondaryFogBrightness));
  RegisterMethod("const cColor& GetSecondaryFogColor()", ScriptMethod(&W::GetSecondaryFogColor));
  RegisterMethod("bool GetFogCulling()", ScriptMethod(&W::GetFogCulling));
  RegisterMethod("bool GetFogUnderwater()", ScriptMethod(&W::GetFogUnderwater));
  RegisterMethod("bool GetFogUseSkybox()", ScriptMethod(&W::GetFogUseSkybox));
  RegisterMethod("bool GetFogApplyAfterFogAreas()", ScriptMethod(&W::GetFogApplyAfterFogAreas));
  RegisterMethod("iTexture@ GetFogSkyboxTexture()", ScriptMethod(&W::GetFogSkyboxTexture));
}

// Continues on the same open type. Creators that take only names, sizes and flags are bound
// directly; those that receive a counted resource from the script, like the mesh ones, need an
// adapter to settle its users.
void RegisterWorldMeshesLightsAndBillboards() {
  using W = cWorld;
  // Both mesh creators must stay on their adapters. If either were bound to the world directly,
  // destroying its entity would take away the script's own user of the mesh, and the mesh could go
  // while other entities still draw it.
  RegisterMethodObj("cMeshEntity@ CreateMeshEntity(const tString &in asName,cMesh@ apMesh, bool abStatic)",
                    ScriptFunction(&CreateMeshEntityTakingAUser), true);
  RegisterMethodObj("tID CreateMeshEntityID(const tString &in asName,cMesh@ apMesh, bool abStatic)",
                    ScriptFunction(&CreateMeshEntityIDTakingAUser), true);
  // Bound directly, because destroying the entity already gives back the one user taken when it
  // was made. Lowering the count here as well would give it back twice.
  RegisterMethod("void DestroyMeshEntity(cMeshEntity@ apMesh)", ScriptMethod(&W::DestroyMeshEntity));
  // Among mesh entities only dynamic ones can be found by name from a script. Static ones are
  // reached through their ID or through GetStaticMeshEntityIterator, as the two kinds have
  // separate iterators.
  RegisterMethod("cMeshEntity@ GetDynamicMeshEntity(const tString&in asName)", ScriptMethod(&W::GetDynamicMeshEntity));
  RegisterMethod("cMeshEntityIterator@ GetDynamicMeshEntityIterator()", ScriptMethod(&W::GetDynamicMeshEntityIterator));
  RegisterMethod("cMeshEntityIterator@ GetStaticMeshEntityIterator()", ScriptMethod(&W::GetStaticMeshEntityIterator));
  RegisterByValue<&W::GetMeshEntityFromID>("cMeshEntity@ GetMeshEntityFromID(tID aID)");
  RegisterByValue<&W::GetSubMeshEntityFromID>("cSubMeshEntity@ GetSubMeshEntityFromID(tID aID)");
  RegisterMethod("cLightPoint@ CreateLightPoint(const tString &in asName,const tString &in asGobo, bool abStatic)",
                 ScriptMethod(&W::CreateLightPoint));
  RegisterMethod("cLightSpot@ CreateLightSpot(const tString &in asName, const tString &in asGobo, bool abStatic)",
                 ScriptMethod(&W::CreateLightSpot));
  RegisterMethod("cLightBox@ CreateLightBox(const tString &in asName, bool abStatic)", ScriptMethod(&W::CreateLightBox));
  RegisterMethod("tID CreateLightPointID(const tString &in asName,const tString &in asGobo, bool abStatic)",
                 ScriptMethod(&W::CreateLightPointID));
  RegisterMethod("tID CreateLightSpotID(const tString &in asName, const tString &in asGobo, bool abStatic)",
                 ScriptMethod(&W::CreateLightSpotID));
  RegisterMethod("tID CreateLightBoxID(const tString &in asName, bool abStatic)", ScriptMethod(&W::CreateLightBoxID));
  RegisterMethod("void DestroyLight(iLight@ apLight)", ScriptMethod(&W::DestroyLight));
  // The lookups return the base handle iLight, while the creators return the specific light type.
  // A script that needs the spot or box methods has to cast the result.
  RegisterMethod("iLight@ GetLight(const tString&in asName)", ScriptMethod(&W::GetLight));
  RegisterByValue<&W::GetLightFromID>("iLight@ GetLightFromID(tID aID)");
  RegisterMethod("void FadeInIrradianceSet(const tString&in asSetName, float afTime)",
                 ScriptMethod(&W::FadeInIrradianceSet));
  RegisterMethod("cLightListIterator@ GetLightIterator()", ScriptMethod(&W::GetLightIterator));
  // Light mask boxes are only exposed through this iterator; no creator, destroyer or lookup for
  // them is registered on the world here.
  RegisterMethod("cLightMaskBoxListIterator@ GetLightMaskBoxIterator()", ScriptMethod(&W::GetLightMaskBoxIterator));

  RegisterMethod(
      "cBillboard@ CreateBillboard(const tString&in  asName, const cVector2f&in  avSize,eBillboardType aType,const "
      "tString&in  asMaterial,bool abStatic)",
      ScriptMethod(&W::CreateBillboard));
  RegisterMethod(
      "tID CreateBillboardID(const tString&in  asName, const cVector2f&in  avSize,eBillboardType aType,const "
      "tString&in  asMaterial,bool abStatic)",
      ScriptMethod(&W::CreateBillboardID));
  RegisterMethod("void DestroyBillboard(cBillboard@ apObject)", ScriptMethod(&W::DestroyBillboard));
  RegisterMethod("cBillboard@ GetBillboard(const tString&in  asName)", ScriptMethod(&W::GetBillboard));
  RegisterByValue<&W::GetBillboardFromID>("cBillboard@ GetBillboardFromID(tID alID)");
  RegisterMethod("cBillboardIterator@ GetBillboardIterator()", ScriptMethod(&W::GetBillboardIterator));
  RegisterMethod(
      "cBillboardGroup@ CreateBillboardGroup(const tString&in asName, const tString&in asMaterial, bool abStatic)",
      ScriptMethod(&W::CreateBillboardGroup));
  RegisterMethod("tID CreateBillboardGroupID(const tString&in asName, const tString&in asMaterial, bool abStatic)",
                 ScriptMethod(&W::CreateBillboardGroupID));
  RegisterMethod("void DestroyBillboardGroup(cBillboardGroup@ apObject)", ScriptMethod(&W::DestroyBillboardGroup));
  RegisterMethod("cBillboardGroup@ GetBillboardGroup(const tString&in asName)", ScriptMethod(&W::GetBillboardGroup));
  RegisterByValue<&W::GetBillboardGroupFromID>("cBillboardGroup@ GetBillboardGroupFromID(tID alID)");
  // Both group calls take the billboard first and the group second. The order in the text has to
  // match the C++ members, since both arguments are handles and a mix-up would show only when a
  // script runs.
  RegisterMethod("void RemoveBillboardFromGroup(cBillboard @apObject, cBillboardGroup @apGroup)",
                 ScriptMethod(&W::RemoveBillboardFromGroup));
  RegisterMethod("void AddBillboardToGroup(cBillboard @apObject, cBillboardGroup @apGroup)",
                 ScriptMethod(&W::AddBillboardToGroup));
  RegisterMethod("cBillboardGroupIterator@ GetBillboardGroupIterator()", ScriptMethod(&W::GetBillboardGroupIterator));
  RegisterMethod("cFogArea@ CreateFogArea(const tString&in  asName, bool abStatic)", ScriptMethod(&W::CreateFogArea));
  RegisterMethod("tID CreateFogAreaID(const tString&in  asName, bool abStatic)", ScriptMethod(&W::CreateFogAreaID));
  RegisterMethod("void DestroyFogArea(cFogArea@ apFogArea)", ScriptMethod(&W::DestroyFogArea));
  RegisterMethod("cFogArea@ GetFogArea(const tString&in  asName)", ScriptMethod(&W::GetFogArea));
  RegisterByValue<&W::GetFogAreaFromID>("cFogArea@ GetFogAreaFromID(tID alID)");
  RegisterMethod("cFogAreaIterator@ GetFogAreaIterator()", ScriptMethod(&W::GetFogAreaIterator));
  RegisterMethod("cForceField@ CreateForceField(const tString&in  asName,bool abAutoRemove, bool abStatic)",
                 ScriptMethod(&W::CreateForceField));
  RegisterMethod("tID CreateForceFieldID(const tString&in  asName,bool abAutoRemove, bool abStatic)",
                 ScriptMethod(&W::CreateForceFieldID));
  RegisterMethod("void DestroyForceField(cForceField@ apForce)", ScriptMethod(&W::DestroyForceField));
  RegisterMethod("cForceField@ GetForceField(const tString&in  asName)", ScriptMethod(&W::GetForceField));
  RegisterByValue<&W::GetForceFieldFromID>("cForceField@ GetForceFieldFromID(tID alID)");
  RegisterMethod("cForceFieldIterator@ GetForceFieldIterator()", ScriptMethod(&W::GetForceFieldIterator));
}

// Registers on the same open type as the two functions before it. The split into several functions
// only keeps them readable; their order among themselves does not matter as long as cWorld stays
// the current type.
void RegisterWorldEffectsAndRopes() {
  using W = cWorld;
  RegisterMethod(
      "cParticleSystem@ CreateParticleSystem(\tconst tString&in  asName,const tString&in  asType, const cVector3f&in  "
      "avSize, bool abRemoveWhenDead, bool abStatic)",
      ScriptMethod(&W::CreateParticleSystem));
  RegisterMethod(
      "tID CreateParticleSystemID(\tconst tString&in  asName,const tString&in  asType, const cVector3f&in  avSize, "
      "bool abRemoveWhenDead, bool abStatic)",
      ScriptMethod(&W::CreateParticleSystemID));
  RegisterMethod("void DestroyParticleSystem(cParticleSystem@ apPS)", ScriptMethod(&W::DestroyParticleSystem));
  RegisterMethod("cParticleSystem@ GetParticleSystem(const tString&in  asName)", ScriptMethod(&W::GetParticleSystem));
  RegisterByValue<&W::GetParticleSystemFromID>("cParticleSystem@ GetParticleSystemFromID(tID alID)");
  // Takes the handle alone, unlike SoundEntityExists further down, which also wants a creation ID.
  RegisterMethod("bool ParticleSystemExists(cParticleSystem@ apPS)", ScriptMethod(&W::ParticleSystemExists));
  RegisterMethod("cParticleSystemIterator@ GetParticleSystemIterator()", ScriptMethod(&W::GetParticleSystemIterator));
  RegisterMethod("void DestroyAllParticleSystems()", ScriptMethod(&W::DestroyAllParticleSystems));
  RegisterMethodObj("cEnvironmentParticles@ GetEnvironmentParticles(int i)", ScriptFunction(&GetEnvironmentParticles),
                    true);
  // The script name spells out Environment while the C++ member is SetEnvParticlesActive, and the
  // getter below differs in the same way. Searching the C++ code for the script name will not lead
  // to the member.
  RegisterMethod("void SetEnvironmentParticlesActive(bool abX)", ScriptMethod(&W::SetEnvParticlesActive));
  RegisterMethod("bool GetEnvironmentParticlesActive()", ScriptMethod(&W::GetEnvParticlesActive));
  RegisterMethod("int GetEnvironmentParticleNum()", ScriptMethod(&W::GetEnvironmentParticleNum));
  RegisterMethod("cBeam@ CreateBeam(const tString&in  asName, bool abStatic)", ScriptMethod(&W::CreateBeam));
  RegisterMethod("tID CreateBeamID(const tString&in  asName, bool abStatic)", ScriptMethod(&W::CreateBeamID));
  RegisterMethod("void DestroyBeam(cBeam@ apObject)", ScriptMethod(&W::DestroyBeam));
  RegisterMethod("cBeam@ GetBeam(const tString&in  asName)", ScriptMethod(&W::GetBeam));
  RegisterByValue<&W::GetBeamFromID>("cBeam@ GetBeamFromID(tID alID)");
  RegisterMethod("cBeamIterator@ GetBeamIterator()", ScriptMethod(&W::GetBeamIterator));
  // Both GUI set creators go through adapters so that the entity gets its render source. Bound
  // directly, the entity would exist but the renderer's texture cache would have no set to draw it
  // from.
  RegisterMethodObj("cGuiSetEntity@ CreateGuiSetEntity(const tString&in asName, cGuiSet @apSet, bool abStatic)",
                    ScriptFunction(&CreateGuiSetEntity), true);
  RegisterMethodObj("tID CreateGuiSetEntityID(const tString&in asName, cGuiSet @apSet, bool abStatic)",
                    ScriptFunction(&CreateGuiSetEntityID), true);
  RegisterMethod("void DestroyGuiSetEntity(cGuiSetEntity@ apObject)", ScriptMethod(&W::DestroyGuiSetEntity));
  RegisterMethod("cGuiSetEntity@ GetGuiSetEntity(const tString&in asName)", ScriptMethod(&W::GetGuiSetEntity));
  RegisterByValue<&W::GetGuiSetEntityFromID>("cGuiSetEntity@ GetGuiSetEntityFromID(tID alID)");
  RegisterMethod("cGuiSetEntityIterator@ GetGuiSetEntityIterator()", ScriptMethod(&W::GetGuiSetEntityIterator));
  // The default for alRingSegments exists only in this text: a script call with four arguments
  // passes 3 as the fifth. The C++ function always receives all five, so a default changed in
  // cWorld does not reach scripts unless both rope declarations are changed too.
  RegisterMethod(
      "iRopeEntity@ CreateRopeEntity(const tString&in asName, eRopeType aRopeType, iPhysicsRope @apRope, int "
      "alMaxSegments, int alRingSegments = 3)",
      ScriptMethod(&W::CreateRopeEntity));
  RegisterMethod(
      "tID CreateRopeEntityID(const tString&in asName, eRopeType aRopeType, iPhysicsRope @apRope, int alMaxSegments, "
      "int alRingSegments = 3)",
      ScriptMethod(&W::CreateRopeEntityID));
  RegisterMethod("void DestroyRopeEntity(iRopeEntity@ apRope)", ScriptMethod(&W::DestroyRopeEntity));
  RegisterMethod("iRopeEntity@ GetRopeEntity(const tString&in asName)", ScriptMethod(&W::GetRopeEntity));
  RegisterByValue<&W::GetRopeEntityFromID>("iRopeEntity@ GetRopeEntityFromID(tID alID)");
  RegisterMethod("cRopeEntityIterator@ GetRopeEntityIterator()", ScriptMethod(&W::GetRopeEntityIterator));
  // Here too the default for the material is part of the declaration and is filled in by the
  // script side. The ID version below repeats it and should be kept the same.
  RegisterMethod(
      "cClothEntity@ CreateClothEntity(const tString&in asName, iPhysicsCloth @apCloth, const tString&in asMaterial "
      "= \"\")",
      ScriptMethod(&W::CreateClothEntity));
  RegisterMethod(
      "tID CreateClothEntityID(const tString&in asName, iPhysicsCloth @apCloth, const tString&in asMaterial = \"\")",
      ScriptMethod(&W::CreateClothEntityID));
  RegisterMethod("void DestroyClothEntity(cClothEntity@ apCloth)", ScriptMethod(&W::DestroyClothEntity));
  RegisterMethod("cClothEntity@ GetClothEntity(const tString&in asName)", ScriptMethod(&W::GetClothEntity));
  RegisterByValue<&W::GetClothEntityFromID>("cClothEntity@ GetClothEntityFromID(tID alID)");
  RegisterMethod("cClothEntityIterator@ GetClothEntityIterator()", ScriptMethod(&W::GetClothEntityIterator));
}

// The last group for cWorld. Textures passed as handles need care with their users, while sounds
// and grading textures given by name are bound directly.
void RegisterWorldSoundsAndPostEffects() {
  using W = cWorld;
  // Four sound creators cover two choices: handle or ID as the result, and with or without
  // abNonBlockLoad. The Ex forms carry the extra flag, and the ID suffix comes after Ex in the
  // name.
  RegisterMethod(
      "cSoundEntity@ CreateSoundEntity(const tString &in asName,const tString &in asSoundDataFile, bool "
      "abRemoveWhenOver)",
      ScriptMethod(&W::CreateSoundEntity));
  RegisterMethod(
      "cSoundEntity@ CreateSoundEntityEx(const tString &in asName,const tString &in asSoundDataFile, bool "
      "abRemoveWhenOver, bool abNonBlockLoad)",
      ScriptMethod(&W::CreateSoundEntityEx));
  RegisterMethod(
      "tID CreateSoundEntityID(const tString &in asName,const tString &in asSoundDataFile, bool abRemoveWhenOver)",
      ScriptMethod(&W::CreateSoundEntityID));
  RegisterMethod(
      "tID CreateSoundEntityExID(const tString &in asName,const tString &in asSoundDataFile, bool abRemoveWhenOver, "
      "bool abNonBlockLoad)",
      ScriptMethod(&W::CreateSoundEntityExID));
  RegisterMethod("void DestroySoundEntity(cSoundEntity@ apEntity)", ScriptMethod(&W::DestroySoundEntity));
  RegisterMethod("cSoundEntity@ GetSoundEntity(const tString&in  asName)", ScriptMethod(&W::GetSoundEntity));
  RegisterByValue<&W::GetSoundEntityFromID>("cSoundEntity@ GetSoundEntityFromID(tID alID)");
  // The creation ID is a plain int and not a tID, so this lookup uses the ordinary RegisterMethod
  // and must not be confused with GetSoundEntityFromID.
  RegisterMethod("cSoundEntity@ GetSoundEntityFromCreationID(int alID)", ScriptMethod(&W::GetSoundEntityFromCreationID));
  RegisterMethod("void DestroyAllSoundEntities()", ScriptMethod(&W::DestroyAllSoundEntities));
  // The creation ID travels with the handle because an address alone does not identify an entity:
  // a new one may be given the memory of one that was destroyed.
  RegisterMethod("bool SoundEntityExists(cSoundEntity@ apEntity, int alCreationID)", ScriptMethod(&W::SoundEntityExists));
  RegisterMethod("cSoundEntityIterator@ GetSoundEntityIterator()", ScriptMethod(&W::GetSoundEntityIterator));
  RegisterMethod("bool IsValid(cSoundEntity@ apEntity)", ScriptMethod(&W::IsValid));

  RegisterMethod("void SetDepthOfFieldActive(bool abX)", ScriptMethod(&W::SetDepthOfFieldActive));
  RegisterMethod("void SetDepthOfFieldFocusStart(float afX)", ScriptMethod(&W::SetDepthOfFieldFocusStart));
  RegisterMethod("void SetDepthOfFieldFocusEnd(float afX)", ScriptMethod(&W::SetDepthOfFieldFocusEnd));
  RegisterMethod("float GetDepthOfFieldFocusStart()", ScriptMethod(&W::GetDepthOfFieldFocusStart));
  RegisterMethod("float GetDepthOfFieldFocusEnd()", ScriptMethod(&W::GetDepthOfFieldFocusEnd));
  RegisterMethod("bool IsDepthOfFieldActive()", ScriptMethod(&W::IsDepthOfFieldActive));
  // Goes through the adapter because the world keeps this texture without a user of its own. The
  // remaining depth of field setters take plain values and need none.
  RegisterMethodObj("void SetDepthOfFieldBokehTexture(iTexture@ apTexture)", ScriptFunction(&SetBokehTextureKeepingIt),
                    true);
  RegisterMethod("iTexture@ GetDepthOfFieldBokehTexture()", ScriptMethod(&W::GetDepthOfFieldBokehTexture));
  RegisterMethod("void SetDepthOfFieldFalloff(float afX)", ScriptMethod(&W::SetDepthOfFieldFalloff));
  RegisterMethod("float GetDepthOfFieldFalloff()", ScriptMethod(&W::GetDepthOfFieldFalloff));
  // Scripts change exposure and white cut only through fades with a time, while the key has a
  // plain setter. No direct setter for the first two is registered here.
  RegisterMethod("void FadeToneMappingExposure(float afX, float afTime)", ScriptMethod(&W::FadeToneMappingExposure));
  RegisterMethod("void SetToneMappingKey(float afX)", ScriptMethod(&W::SetToneMappingKey));
  RegisterMethod("void FadeToneMappingWhiteCut(float afX, float afTime)", ScriptMethod(&W::FadeToneMappingWhiteCut));
  RegisterMethod("float GetToneMappingExposure()", ScriptMethod(&W::GetToneMappingExposure));
  RegisterMethod("float GetToneMappingKey()", ScriptMethod(&W::GetToneMappingKey));
  RegisterMethod("float GetToneMappingWhiteCut()", ScriptMethod(&W::GetToneMappingWhiteCut));
  RegisterMethod("float GetToneMappingFadeTime()", ScriptMethod(&W::GetToneMappingFadeTime));
  RegisterMethod("void FadeGradingTexture(const tString&in asTexture, float afTime)",
                 ScriptMethod(&W::FadeGradingTexture));
  // The fade above takes a texture name, but the default is given as a texture handle, so only
  // this one has to arrange for the texture to outlive the script's own use of it.
  RegisterMethodObj("void SetDefaultGradingTexture(iTexture@ apGrading)",
                    ScriptFunction(&SetDefaultGradingTextureKeepingIt), true);
  RegisterMethod("iTexture@ GetDefaultGradingTexture()", ScriptMethod(&W::GetDefaultGradingTexture));

  // Exposure areas have no abStatic argument, unlike most of the other creators, so a declaration
  // copied from one of those would not match the member.
  RegisterMethod("cExposureArea@ CreateExposureArea(const tString&in asName)", ScriptMethod(&W::CreateExposureArea));
  RegisterMethod("tID CreateExposureAreaID(const tString&in asName)", ScriptMethod(&W::CreateExposureAreaID));
  RegisterMethod("void DestroyExposureArea(cExposureArea@ apExposureArea)", ScriptMethod(&W::DestroyExposureArea));
  RegisterMethod("cExposureArea@ GetExposureArea(const tString&in asName)", ScriptMethod(&W::GetExposureArea));
  RegisterByValue<&W::GetExposureAreaFromID>("cExposureArea@ GetExposureAreaFromID(tID alID)");
  RegisterMethod("cExposureAreaIterator@ GetExposureAreaIterator()", ScriptMethod(&W::GetExposureAreaIterator));
  RegisterMethod(
      "cLensFlare@ CreateLensFlare(const tString &in asName, const cVector2f &in avSize,const tString &in "
      "asMaterial,bool abStatic)",
      ScriptMethod(&W::CreateLensFlare));
  RegisterMethod(
      "tID CreateLensFlareID(const tString &in asName, const cVector2f &in avSize,const tString &in asMaterial,bool "
      "abStatic)",
      ScriptMethod(&W::CreateLensFlareID));
  RegisterMethod("void DestroyLensFlare(cLensFlare@ apObject)", ScriptMethod(&W::DestroyLensFlare));
  RegisterMethod("cLensFlare@ GetLensFlare(const tString &in asName)", ScriptMethod(&W::GetLensFlare));
  RegisterByValue<&W::GetLensFlareFromID>("cLensFlare@ GetLensFlareFromID(tID alID)");
  RegisterMethod("cLensFlareIterator@ GetLensFlareIterator()", ScriptMethod(&W::GetLensFlareIterator));
}

}  // namespace

// The only function here visible outside the file, and the one that fixes the order of
// registration. Calling it needs the other script types named in the declarations to be known to
// the script engine by whatever rules the registration helpers follow.
void RegisterWorldAndIteratorTypes() {
  // Iterators come first for two reasons: the world's methods name them as return types, and
  // registering them changes the current type. Placed after the next line, this call would make
  // the world's methods land on the last iterator.
  RegisterIterators();
  // Makes cWorld the current type. The four calls below add their methods to it without naming it,
  // so no other type may be opened between them.
  OpenEngineType("cWorld", &Identity);
  RegisterWorldStateAndSettings();
  RegisterWorldMeshesLightsAndBillboards();
  RegisterWorldEffectsAndRopes();
  RegisterWorldSoundsAndPostEffects();
}

}  // namespace vyke::world_script
