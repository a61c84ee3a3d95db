// The physics module of the script API: its entry, the declaration guard, the engine-object
// behaviours, and the surfaces, materials, contact data and controllers.

#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsController.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/SurfaceData.h"
#include "engine/scene/Entity3D.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script_api/GuiScriptParts.h"
#include "engine/script_api/PhysicsScriptParts.h"
#include "engine/script_api/ScriptApiModules.h"

namespace vyke {

// A declaration that fails the test is dropped without a message, so a method missing from scripts
// can mean that a type it names was registered too late.
void PhysicsMethod(const tString& asDecl, const cScriptFuncPtr& aMethod) {
  if (GuiDeclTypesKnown(asDecl)) RegisterMethod(asDecl, aMethod);
}
// The true marks the object as the last argument, which is why the wrappers below take apThis
// after the script's own arguments.
void PhysicsMethodObj(const tString& asDecl, const cScriptFuncPtr& aFunc) {
  if (GuiDeclTypesKnown(asDecl)) RegisterMethodObj(asDecl, aFunc, true);
}

// Serves as both the add and the release behaviour, so copying or dropping a script handle never
// changes the lifetime of the engine object.
void PhysicsNoRef(void*) {}

void RegisterPhysicsHandleBehaviours(tScriptBaseObjectGetter apGetter) {
  RegisterRefCountFunctions(ScriptFunction(&PhysicsNoRef), ScriptFunction(&PhysicsNoRef));
  RegisterScriptableBaseGetter(apGetter);
}

namespace {

// ---- Surfaces: an index outside the list gives null ----
cSurfaceImpactData* ImpactData(int alIdx, cSurfaceData* apThis) {
  // Both ends are tested because the index comes straight from a script. With 3 entries, 0 to 2
  // pass, while -1 and 3 give null; an empty list gives null for any index.
  if (alIdx < 0 || alIdx >= apThis->GetImpactDataNum()) return nullptr;
  return const_cast<cSurfaceImpactData*>(apThis->GetImpactData(alIdx));
}
cSurfaceImpactData* HitData(int alIdx, cSurfaceData* apThis) {
  if (alIdx < 0 || alIdx >= apThis->GetHitDataNum()) return nullptr;
  return const_cast<cSurfaceImpactData*>(apThis->GetHitData(alIdx));
}
// The choice of entry is left to the surface. The wrapper exists to take off the const, since the
// script declaration returns a plain handle.
cSurfaceImpactData* ImpactDataFromSpeed(float afSpeed, cSurfaceData* apThis) {
  return const_cast<cSurfaceImpactData*>(apThis->GetImpactDataFromSpeed(afSpeed));
}
cSurfaceImpactData* HitDataFromSpeed(float afSpeed, cSurfaceData* apThis) {
  return const_cast<cSurfaceImpactData*>(apThis->GetHitDataFromSpeed(afSpeed));
}

void RegisterSurfaces() {
  using I = cSurfaceImpactData;
  // Selects the type that the following PhysicsMethod calls add to. It comes before cSurfaceData
  // because the guard would otherwise leave out the methods there that return a cSurfaceImpactData
  // handle.
  RegisterPhysicsEngineObject<I>("cSurfaceImpactData");
  PhysicsMethod("float GetMinSpeed()", ScriptMethod(&I::GetMinSpeed));
  PhysicsMethod("const tString& GetSoundName()", ScriptMethod(&I::GetSoundName));
  PhysicsMethod("const tString& GetPSName()", ScriptMethod(&I::GetPSName));
  PhysicsMethod("int GetPSPrio()", ScriptMethod(&I::GetPSPrio));

  using S = cSurfaceData;
  RegisterPhysicsEngineObject<S>("cSurfaceData");
  PhysicsMethod("const tString& GetName() const", ScriptMethod(&S::GetName));
  PhysicsMethod("void PreloadData()", ScriptMethod(&S::PreloadData));
  PhysicsMethodObj("cSurfaceImpactData@ GetImpactData(int alIdx)", ScriptFunction(&ImpactData));
  PhysicsMethod("int GetImpactDataNum()", ScriptMethod(&S::GetImpactDataNum));
  PhysicsMethodObj("cSurfaceImpactData@ GetImpactDataFromSpeed(float afSpeed)", ScriptFunction(&ImpactDataFromSpeed));
  PhysicsMethodObj("cSurfaceImpactData@ GetHitData(int alIdx)", ScriptFunction(&HitData));
  PhysicsMethod("int GetHitDataNum()", ScriptMethod(&S::GetHitDataNum));
  PhysicsMethodObj("cSurfaceImpactData@ GetHitDataFromSpeed(float afSpeed)", ScriptFunction(&HitDataFromSpeed));
  PhysicsMethod("const tString& GetStepType()", ScriptMethod(&S::GetStepType));
}

void RegisterMaterial() {
  using M = iPhysicsMaterial;
  RegisterPhysicsEngineObject<M>("iPhysicsMaterial");
  PhysicsMethod("const tString& GetName() const", ScriptMethod(&M::GetName));
  PhysicsMethod("int GetId() const", ScriptMethod(&M::GetId));
  PhysicsMethod("float GetElasticity()", ScriptMethod(&M::GetElasticity));
  PhysicsMethod("float GetStaticFriction()", ScriptMethod(&M::GetStaticFriction));
  PhysicsMethod("float GetKineticFriction()", ScriptMethod(&M::GetKineticFriction));
  // Relies on RegisterSurfaces having run: cSurfaceData must be known by now or the guard drops
  // this method.
  PhysicsMethod("cSurfaceData@ GetSurfaceData()", ScriptMethod(&M::GetSurfaceData));
}

// ---- cPhysicsContactData: made and counted by scripts ----
cPhysicsContactData* NewContactData() { return new cPhysicsContactData(); }
// The values and the scriptable flags; each object keeps its own count.
cPhysicsContactData& AssignContactData(const cPhysicsContactData& aOther, cPhysicsContactData* apThis) {
  *apThis = aOther;
  return *apThis;
}
// The void pointer goes back to its real class first, so that the second cast can adjust it to the
// base part. A direct cast from void to the base would skip that adjustment.
iScriptableBaseClass* ContactDataBase(void* apObject) {
  return static_cast<iScriptableBaseClass*>(static_cast<cPhysicsContactData*>(apObject));
}

template <class M>
int ContactOffset(M cPhysicsContactData::*apMember) {
  // A real object is used so that the member's address can be taken without a null pointer. There
  // is one such object per member type, so the two float fields share one and the two vectors
  // another.
  static const cPhysicsContactData kObject;
  return static_cast<int>(reinterpret_cast<const char*>(&(kObject.*apMember)) -
                          reinterpret_cast<const char*>(&kObject));
}

// Unlike the engine objects above, this type has its real size, a factory and working AddRef and
// Release methods, because scripts create the objects themselves.
void RegisterContactData() {
  using C = cPhysicsContactData;
  RegisterType("cPhysicsContactData", sizeof(C), eScriptObj_Ref, 0);
  RegisterFactoryDefault(ScriptFunction(&NewContactData));
  RegisterRefCountMethods(ScriptMethod(&C::AddRef), ScriptMethod(&C::Release));
  RegisterScriptableBaseGetter(&ContactDataBase);
  RegisterMethodObj("cPhysicsContactData&opAssign(const cPhysicsContactData &in)", ScriptFunction(&AssignContactData),
                    true);
  // Scripts read and write the field directly at this offset. The type in the string isn't checked
  // against the C++ member, so the two must be changed together.
  RegisterProperty("float mfMaxContactNormalSpeed", ContactOffset(&C::mfMaxContactNormalSpeed));
  RegisterProperty("float mfMaxContactTangentSpeed", ContactOffset(&C::mfMaxContactTangentSpeed));
  RegisterProperty("cVector3f mvContactNormal", ContactOffset(&C::mvContactNormal));
  RegisterProperty("cVector3f mvContactPosition", ContactOffset(&C::mvContactPosition));
}

}  // namespace

// The order matters: the guard leaves out methods whose types aren't registered yet, so surfaces
// come before the materials that return them.
void RegisterPhysicsScriptApi(iLowLevelScript* apLowLevelScript) {
  // Names the script engine that the registrations below go to, so it has to come first.
  BeginScriptRegistration(apLowLevelScript);
  RegisterSurfaces();
  RegisterMaterial();
  RegisterContactData();
  RegisterPhysicsEngineObject<iPhysicsController>("iPhysicsController");
  RegisterPhysicsJointScriptApi();
  RegisterCollideShapeScriptApi();
  RegisterPhysicsBodyScriptApi();
  RegisterVerletScriptApi();
  RegisterCharacterBodyScriptApi();
  RegisterCollideDataScriptApi();
  RegisterPhysicsWorldScriptApi();
}

}  // namespace vyke
