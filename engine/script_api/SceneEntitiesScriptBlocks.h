#pragma once

// The pieces the scene entity registrations share: the opening of a handle type, the casts, and
// the blocks of declarations that several classes register again under their own type name
// (the entity block of iEntity3D, the node block of cNode3D, the renderable block of
// iRenderableEntity). Each step of the scene module that declares entity classes is declared
// here too, in the order the module runs them.

#include "engine/graphics/Renderable.h"
#include "engine/scene/Entity3D.h"
#include "engine/scene/Node3D.h"
#include "engine/script/ScriptRegistration.h"

namespace vyke::scene_script {

// ---- Steps of the entity half of the scene module, in their order ----
void RegisterAnimationState();
void RegisterEntityBase();
void RegisterNode();
void RegisterRenderableEntity();
void RegisterActorAnimController();
void RegisterBoneState();
void RegisterSubMeshEntity();
void RegisterMeshEntity();
void RegisterBillboard();
void RegisterBillboardGroup();
void RegisterParticleSystem();
void RegisterLightMaskBox();
void RegisterLight();
void RegisterLightSpot();
void RegisterLightPoint();
void RegisterLightBox();
void RegisterLightDirectional();

// Scene objects are owned by their world or entity: script handles count nothing.
inline void NoRef(void*) {}

// The object's scriptable base: the object itself for classes whose first base carries it, the
// entity part for the renderable entities. Null stays null.
template <class T>
iScriptableBaseClass* ScriptableBaseOf(void* apObject) {
  return apObject ? static_cast<iScriptableBaseClass*>(static_cast<T*>(apObject)) : nullptr;
}

// Registers (or selects) the type, with no-op counting, its scriptable-base getter and its check.
template <class T>
void OpenHandleType(const char* apName) {
  RegisterType(apName, 0, eScriptObj_Ref, 0);
  RegisterRefCountFunctions(ScriptFunction(&NoRef), ScriptFunction(&NoRef));
  RegisterScriptableBaseGetter(&ScriptableBaseOf<T>);
  RegisterLiveObjectCheckOf<T>();
}

// A base handle as the derived class by the run-time type, null for another class.
template <class tTo, class tFrom>
tTo* DownCast(tFrom* apObject) {
  return apObject ? dynamic_cast<tTo*>(apObject) : nullptr;
}
// The derived object as its base part (the entity part lies inside the renderable entities).
template <class tFrom, class tTo>
tTo* UpCast(tFrom* apObject) {
  return apObject ? static_cast<tTo*>(apObject) : nullptr;
}
// An explicit cast from the base to the current type T and an implicit one back.
template <class T, class tBase>
void RegisterBaseCast(const char* apBaseName) {
  RegisterCast(apBaseName, ScriptFunction(&DownCast<T, tBase>), ScriptFunction(&UpCast<T, tBase>));
}

// ---- The entity block: 26 declarations, each run on the object's iEntity3D part ----
template <class T>
struct cEntityBlock {
  static iEntity3D* E(T* apThis) { return static_cast<iEntity3D*>(apThis); }

  static eEntityType GetEntityType(T* p) { return E(p)->GetEntityType(); }
  static tID GetID(T* p) { return E(p)->GetID(); }
  static int GetUniqueID(T* p) { return E(p)->GetUniqueID(); }
  static void UpdateLogic(float afTimeStep, T* p) { E(p)->UpdateLogic(afTimeStep); }
  static const tString& GetName(T* p) { return E(p)->GetName(); }
  static void SetName(const tString& asName, T* p) { E(p)->SetName(asName); }
  static bool HasParent(T* p) { return E(p)->HasParent(); }
  static bool IsActive(T* p) { return E(p)->IsActive(); }
  static void SetActive(bool abActive, T* p) { E(p)->SetActive(abActive); }
  static cVector3f GetLocalPosition(T* p) { return E(p)->GetLocalPosition(); }
  // Scripts may write the stored matrix directly; no update runs.
  static cMatrixf& GetLocalMatrix(T* p) { return const_cast<cMatrixf&>(E(p)->GetLocalMatrix()); }
  static cVector3f GetWorldPosition(T* p) { return E(p)->GetWorldPosition(); }
  static cMatrixf& GetWorldMatrix(T* p) { return const_cast<cMatrixf&>(E(p)->GetWorldMatrix()); }
  static void SetPosition(const cVector3f& avPos, T* p) { E(p)->SetPosition(avPos); }
  static void SetMatrix(const cMatrixf& a_mtx, T* p) { E(p)->SetMatrix(a_mtx); }
  static void SetWorldPosition(const cVector3f& avPos, T* p) { E(p)->SetWorldPosition(avPos); }
  static void SetWorldMatrix(const cMatrixf& a_mtx, T* p) { E(p)->SetWorldMatrix(a_mtx); }
  static int GetTransformUpdateCount(T* p) { return E(p)->GetTransformUpdateCount(); }
  static cBoundingVolume* GetBoundingVolume(T* p) { return E(p)->GetBoundingVolume(); }
  static bool GetScriptableIsSaved(T* p) { return E(p)->GetScriptableIsSaved(); }
  static void SetScriptableIsSaved(bool abX, T* p) { E(p)->SetScriptableIsSaved(abX); }
  static void AddChild(iEntity3D* apChild, T* p) { E(p)->AddChild(apChild); }
  static void RemoveChild(iEntity3D* apChild, T* p) {
    if (apChild) E(p)->RemoveChild(apChild);
  }
  static bool IsChild(iEntity3D* apChild, T* p) { return apChild && E(p)->IsChild(apChild); }
  static iEntity3D* GetEntityParent(T* p) { return E(p)->GetEntityParent(); }
  static cEntity3DIterator* GetChildIterator(T* p) { return E(p)->GetChildIterator(); }

  static void Register() {
    auto m = [](const char* apDecl, const cScriptFuncPtr& aFunc) { RegisterMethodObj(apDecl, aFunc, true); };
    m("eEntityType GetEntityType()", ScriptFunction(&GetEntityType));
    m("tID GetID()", ScriptFunction(&GetID));
    m("int GetUniqueID()", ScriptFunction(&GetUniqueID));
    m("void UpdateLogic(float afTimeStep)", ScriptFunction(&UpdateLogic));
    m("const tString& GetName()const", ScriptFunction(&GetName));
    m("void SetName(const tString&in asName)", ScriptFunction(&SetName));
    m("bool HasParent()", ScriptFunction(&HasParent));
    m("bool IsActive()const", ScriptFunction(&IsActive));
    m("void SetActive(bool abActive)", ScriptFunction(&SetActive));
    m("cVector3f GetLocalPosition()", ScriptFunction(&GetLocalPosition));
    m("cMatrixf& GetLocalMatrix()", ScriptFunction(&GetLocalMatrix));
    m("cVector3f GetWorldPosition()", ScriptFunction(&GetWorldPosition));
    m("cMatrixf& GetWorldMatrix()", ScriptFunction(&GetWorldMatrix));
    m("void SetPosition(const cVector3f&in avPos)", ScriptFunction(&SetPosition));
    m("void SetMatrix(const cMatrixf&in a_mtxTransform)", ScriptFunction(&SetMatrix));
    m("void SetWorldPosition(const cVector3f&in avWorldPos)", ScriptFunction(&SetWorldPosition));
    m("void SetWorldMatrix(const cMatrixf&in a_mtxWorldTransform)", ScriptFunction(&SetWorldMatrix));
    m("int GetTransformUpdateCount()", ScriptFunction(&GetTransformUpdateCount));
    m("cBoundingVolume@+ GetBoundingVolume()", ScriptFunction(&GetBoundingVolume));
    m("bool GetScriptableIsSaved()", ScriptFunction(&GetScriptableIsSaved));
    m("void SetScriptableIsSaved(bool abX)", ScriptFunction(&SetScriptableIsSaved));
    m("void AddChild(iEntity3D @apEntity)", ScriptFunction(&AddChild));
    m("void RemoveChild(iEntity3D @apEntity)", ScriptFunction(&RemoveChild));
    m("bool IsChild(iEntity3D @apEntity)", ScriptFunction(&IsChild));
    m("iEntity3D @GetEntityParent()", ScriptFunction(&GetEntityParent));
    m("cEntity3DIterator@ GetChildIterator()", ScriptFunction(&GetChildIterator));
  }
};

template <class T>
void RegisterEntityBlock() {
  cEntityBlock<T>::Register();
}

// The 40 declarations of cNode3D, for the node and for the bone state (a node as first base).
void RegisterNodeBlock();

// The renderable block: 26 declarations on the object's iRenderable part, which begins every
// renderable entity class, so the engine's methods bind directly.
void RegisterRenderableBlock();

}  // namespace vyke::scene_script
