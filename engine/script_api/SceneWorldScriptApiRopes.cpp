// Cloth entities and the rope entities of both kinds. The physics cloth and rope types are only
// declared here; the physics module completes them.

#include "engine/scene/ClothEntity.h"
#include "engine/scene/RopeEntity.h"
#include "engine/scene/RopeEntity3D.h"
#include "engine/scene/RopeEntityBillboard.h"
#include "engine/script_api/SceneWorldScriptParts.h"
#include "engine/script_api/SceneEntitiesScriptBlocks.h"
#include "engine/graphics/Material.h"
#include "engine/script_api/ScriptMadeObjects.h"

namespace vyke::world_script {

namespace {

// Makes cloth and rope entities usable from scripts by pairing declaration strings with C++ member
// functions. RegisterClothAndRopeTypes does the cloth first, then the ropes. Each entity type is
// opened through one shared template, and the method rows carry no type name, so they land on the
// type opened last; a row moved above its open call would end up on another type. Rows that the
// three rope types share come from two templates, and materials pass through an adapter before
// they reach the entity.
template <class T>
void OpenRopeOrClothType(const char* apName) {
  OpenEngineType(apName, &EntityPart<T>);
  RegisterLiveObjectCheckOf<T>();
  CastWithBase<T, iEntity3D>("iEntity3D");
  CastWithBase<T, iRenderableEntity>("iRenderableEntity");
  scene_script::RegisterEntityBlock<T>();
  scene_script::RegisterRenderableBlock();
}

// A rope or a cloth keeps the material it is given with no user of it: the first a script hands
// over keeps one.
template <class T>
void SetMaterialKeepingIt(cMaterial* apMaterial, T* apThis) {
  // Runs before the entity gets the pointer, so that the material is already kept when the rope or
  // cloth starts to refer to it.
  KeepUserForHolders(apMaterial);
  apThis->SetMaterial(apMaterial);
}

// Rows 1 to 4 of the rope block, bound on the class itself.
template <class T>
void RegisterRopeBlockStart() {
  RegisterMethod("iPhysicsRope @GetPhysicsRope()", ScriptMethod(&T::GetPhysicsRope));
  // The target is a free function, hence RegisterMethodObj; the final true goes with adapters that
  // take the object as their last parameter, as apThis is here.
  RegisterMethodObj("void SetMaterial(cMaterial@ apMaterial)", ScriptFunction(&SetMaterialKeepingIt<T>), true);
  RegisterMethod("void SetColor(const cColor &in aColor)", ScriptMethod(&T::SetColor));
  RegisterMethod("const cColor& GetColor()", ScriptMethod(&T::GetColor));
}
// Kept apart from the start block so that a type can put rows of its own between the two: the
// billboard rope places its two alpha rows there, while the other two ropes call both back to
// back.
template <class T>
void RegisterRopeBlockEnd() {
  RegisterMethod("void SetRadius(float afX)", ScriptMethod(&T::SetRadius));
  RegisterMethod("float GetRadius()", ScriptMethod(&T::GetRadius));
}

void RegisterCloth() {
  // The handle type has to exist before the declaration of GetPhysicsCloth can name it.
  RegisterType("iPhysicsCloth", 0, eScriptObj_Ref, 0);
  OpenRopeOrClothType<cClothEntity>("cClothEntity");
  RegisterMethod("iPhysicsCloth@ GetPhysicsCloth()", ScriptMethod(&cClothEntity::GetPhysicsCloth));
  RegisterMethodObj("void SetMaterial(cMaterial@ apMaterial)", ScriptFunction(&SetMaterialKeepingIt<cClothEntity>),
                    true);
  RegisterMethod("void SetColor(const cColor &in aColor)", ScriptMethod(&cClothEntity::SetColor));
  RegisterMethod("const cColor& GetColor()", ScriptMethod(&cClothEntity::GetColor));
  RegisterByValue<&cClothEntity::SetUVScale>("void SetUVScale(cVector2f avX)");
  RegisterMethod("cVector2f GetUVScale()", ScriptMethod(&cClothEntity::GetUVScale));
}

// The concrete ropes get casts to iEntity3D and iRenderableEntity but none to iRopeEntity here, so
// the common rows are bound again on each of them.
void RegisterRopes() {
  RegisterType("iPhysicsRope", 0, eScriptObj_Ref, 0);
  OpenRopeOrClothType<iRopeEntity>("iRopeEntity");
  RegisterRopeBlockStart<iRopeEntity>();
  RegisterRopeBlockEnd<iRopeEntity>();

  using B = cRopeEntityBillboard;
  OpenRopeOrClothType<B>("cRopeEntityBillboard");
  RegisterRopeBlockStart<B>();
  RegisterMethod("void SetMultiplyAlphaWithColor(bool abX)", ScriptMethod(&B::SetMultiplyAlphaWithColor));
  RegisterMethod("bool GetMultiplyAlphaWithColor()", ScriptMethod(&B::GetMultiplyAlphaWithColor));
  RegisterRopeBlockEnd<B>();
  RegisterMethod("int GetMaxSegments()", ScriptMethod(&B::GetMaxSegments));
  RegisterMethod("void SetLengthTileAmount(float afX)", ScriptMethod(&B::SetLengthTileAmount));
  RegisterMethod("float GetLengthTileAmount()", ScriptMethod(&B::GetLengthTileAmount));
  RegisterMethod("void SetLengthTileSize(float afX)", ScriptMethod(&B::SetLengthTileSize));
  RegisterMethod("float GetLengthTileSize()", ScriptMethod(&B::GetLengthTileSize));

  using R = cRopeEntity3D;
  OpenRopeOrClothType<R>("cRopeEntity3D");
  RegisterRopeBlockStart<R>();
  RegisterRopeBlockEnd<R>();
  RegisterMethod("int GetMaxSegmentNum()", ScriptMethod(&R::GetMaxSegmentNum));
  RegisterMethod("void SetMaxSegmentNum(int alX)", ScriptMethod(&R::SetMaxSegmentNum));
  RegisterMethod("int GetRingSegmentNum()", ScriptMethod(&R::GetRingSegmentNum));
  RegisterMethod("void SetRingSegmentNum(int alX)", ScriptMethod(&R::SetRingSegmentNum));
  // One float here, whereas the cloth method of the same name takes a cVector2f.
  RegisterMethod("void SetUVScale(float afX)", ScriptMethod(&R::SetUVScale));
  RegisterMethod("float GetUVScale()", ScriptMethod(&R::GetUVScale));
  RegisterByValue<&R::SetTextureSize>("void SetTextureSize(cVector2f avX)");
  RegisterMethod("cVector2f GetTextureSize()", ScriptMethod(&R::GetTextureSize));
}

}  // namespace

void RegisterClothAndRopeTypes() {
  RegisterCloth();
  RegisterRopes();
}

}  // namespace vyke::world_script
