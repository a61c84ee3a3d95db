/*
 * Exposes cBoundingVolume and cFrustum to scripts as reference types and settles which script
 * handles count. The factories enter new objects in one mutex-guarded set. When a handle is added
 * or dropped, CountedFor checks that the object is live, maps an embedded volume to its owning
 * frustum and looks the result up in that set, so only script-made objects have their count
 * changed. The two Register functions pair script declarations with engine methods, or with small
 * wrappers where arguments are fixed, a handle may be null or a const result must become a handle.
 */
#include <mutex>
#include <type_traits>
#include <unordered_set>

#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/MathTypesScriptParts.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"
#include "engine/system/LowLevelSystem.h"

namespace vyke {

namespace {

// The cast goes through cBoundingVolume first because a void pointer carries no type: only from
// the exact class can the compiler find where the base part lies. FrustumBase does the same for
// its type.
iScriptableBaseClass* VolumeBase(void* apObject) { return static_cast<cBoundingVolume*>(apObject); }

// The volumes and frusta scripts made, which their handles count. Every other one a script holds
// is part of another object (a light's volume, a camera's frustum) and lives and dies with it: its
// handles count nothing, so one kept past its owner, or released when its module goes, touches
// nothing, even where a new object took the freed address. Guarded by its mutex.
struct cScriptMade {
  // Held for single lookups, inserts and erases, never across an AddRef or Release.
  std::mutex mMutex;
  // Base-class pointers let volumes and frusta share one set. The set takes no reference itself,
  // so HandleRelease must remove an entry before its object goes.
  std::unordered_set<const iScriptableReferenceClass*> mSet;
};
cScriptMade& ScriptMade() {
  // Built on first use and never deleted, so a handle released while static objects are torn down
  // at exit still finds a valid mutex and set.
  static cScriptMade* gpMade = new cScriptMade();
  return *gpMade;
}
// Called once for each new object, by the factories. It returns its argument so that they can wrap
// the new expression. An object left out of the set would have handles that count nothing, and its
// script could never free it.
template <class T>
T* MadeByScript(T* apObject) {
  std::lock_guard<std::mutex> lock(ScriptMade().mMutex);
  ScriptMade().mSet.insert(apObject);
  return apObject;
}

// The object whose count a handle of apThis holds: a script-made one, or the script-made frustum
// a volume is embedded in; null for a part.
template <class T>
iScriptableReferenceClass* CountedFor(T* apThis) {
  // Comes first because apThis may point at memory already freed: nothing may be read through it,
  // GetReferenceOwner included, until it is known to be a live T.
  if (!script_live::IsLiveAs(apThis)) return nullptr;
  iScriptableReferenceClass* pCounted = apThis;
  if constexpr (std::is_same_v<T, cBoundingVolume>) {
    // For a volume embedded in a script-made frustum F, pCounted becomes F, which is in the set,
    // so the volume's handle counts on F. If F is a camera's frustum it is not in the set and the
    // result is null. A volume without an owner is looked up as itself.
    if (apThis->GetReferenceOwner() != nullptr) pCounted = apThis->GetReferenceOwner();
  }
  // The lock ends with this function, so callers change the count without it. HandleRelease relies
  // on that when it locks the same non-recursive mutex again.
  std::lock_guard<std::mutex> lock(ScriptMade().mMutex);
  return ScriptMade().mSet.count(pCounted) ? pCounted : nullptr;
}
template <class T>
void HandleAddRef(T* apThis) {
  // HandleRelease asks CountedFor the same question, so a handle of an embedded volume raises and
  // lowers the count of the same frustum.
  if (iScriptableReferenceClass* pCounted = CountedFor(apThis)) pCounted->AddRef();
}
template <class T>
void HandleRelease(T* apThis) {
  iScriptableReferenceClass* pCounted = CountedFor(apThis);
  if (pCounted == nullptr) return;
  // A count of 1 means this handle holds the last reference. The entry has to go before Release,
  // as a stale address would make a later object placed there pass for script-made. At a count of
  // 2 the entry stays and Release leaves 1.
  if (pCounted->GetRefCount() == 1) {
    std::lock_guard<std::mutex> lock(ScriptMade().mMutex);
    ScriptMade().mSet.erase(pCounted);
  }
  // Runs after the block above has freed the mutex, so destruction set off here could take it
  // again without a deadlock.
  pCounted->Release();
}

iScriptableBaseClass* FrustumBase(void* apObject) { return static_cast<cFrustum*>(apObject); }

cBoundingVolume* NewVolume() { return MadeByScript(new cBoundingVolume()); }
// The true is abUpdateSize, the same value the script declaration of SetLocalMinMax uses by
// default. NewVolumeSize does likewise with SetSize.
cBoundingVolume* NewVolumeMinMax(const cVector3f& avMin, const cVector3f& avMax) {
  cBoundingVolume* pBV = MadeByScript(new cBoundingVolume());
  pBV->SetLocalMinMax(avMin, avMax, true);
  return pBV;
}
cBoundingVolume* NewVolumeSize(const cVector3f& avSize) {
  cBoundingVolume* pBV = MadeByScript(new cBoundingVolume());
  pBV->SetSize(avSize, true);
  return pBV;
}
// The destination keeps its own reference count (the reference class's assignment does so).
cBoundingVolume& VolumeAssign(const cBoundingVolume& aOther, cBoundingVolume* apThis) { return *apThis = aOther; }

}  // namespace

void RegisterBoundingVolumeScriptType() {
  // Opens the type that the following calls add to, as none of them names it. The size is 0
  // because scripts hold handles to objects the factories allocate, not the object's bytes.
  RegisterType("cBoundingVolume", 0, eScriptObj_Ref, 0);
  RegisterFactoryDefault(ScriptFunction(&NewVolume));
  RegisterFactory("const cVector3f &in avMin, const cVector3f &in avMax", ScriptFunction(&NewVolumeMinMax));
  RegisterFactory("const cVector3f &in avSize", ScriptFunction(&NewVolumeSize));
  // Counting goes through the checking wrappers rather than AddRef and Release directly, because
  // scripts also get handles to volumes that belong to engine objects.
  RegisterRefCountFunctions(ScriptFunction(&HandleAddRef<cBoundingVolume>),
                            ScriptFunction(&HandleRelease<cBoundingVolume>));
  RegisterScriptableBaseGetter(&VolumeBase);
  RegisterMethod("cVector3f GetMax()", ScriptMethod(&cBoundingVolume::GetMax));
  RegisterMethod("cVector3f GetMin()", ScriptMethod(&cBoundingVolume::GetMin));
  RegisterMethod("const cVector3f& GetLocalMax()", ScriptMethod(&cBoundingVolume::GetLocalMax));
  RegisterMethod("const cVector3f& GetLocalMin()", ScriptMethod(&cBoundingVolume::GetLocalMin));
  // VolumeAssign takes its object as the last parameter, after the script's argument. The frustum
  // wrappers below keep to the same order.
  RegisterOperatorObj("cBoundingVolume&opAssign(const cBoundingVolume &in)", ScriptFunction(&VolumeAssign), true);
  RegisterMethod("void SetLocalMinMax(const cVector3f&in mvMin,const cVector3f&in mvMax, bool abUpdateSize = true)",
                 ScriptMethod(&cBoundingVolume::SetLocalMinMax));
  RegisterMethod("void SetPosition(const cVector3f&in avPos)", ScriptMethod(&cBoundingVolume::SetPosition));
  RegisterMethod("cVector3f GetPosition()", ScriptMethod(&cBoundingVolume::GetPosition));
  RegisterMethod("void SetSize(const cVector3f&in avSize, bool abUpdateSize = true)",
                 ScriptMethod(&cBoundingVolume::SetSize));
  RegisterMethod("cVector3f GetSize()", ScriptMethod(&cBoundingVolume::GetSize));
  RegisterMethod("void SetTransform(const cMatrixf &in a_mtxTransform, bool abUpdateSize = true)",
                 ScriptMethod(&cBoundingVolume::SetTransform));
  RegisterMethod("const cMatrixf& GetTransform()", ScriptMethod(&cBoundingVolume::GetTransform));
  RegisterMethod("cVector3f GetLocalCenter()", ScriptMethod(&cBoundingVolume::GetLocalCenter));
  RegisterMethod("cVector3f GetWorldCenter()", ScriptMethod(&cBoundingVolume::GetWorldCenter));
  RegisterMethod("float GetRadius()", ScriptMethod(&cBoundingVolume::GetRadius));
  // A frustum hands out its volume as a const handle: the read-only methods are callable on one
  // too, beside the declarations above that scripts already use.
  using BV = cBoundingVolume;
  // The setters and opAssign have no const twin, so a script holding the const handle from
  // GetBoundingVolume can measure the volume but not change it. A getter added above needs a
  // second declaration here to be callable on such a handle.
  RegisterMethod("cVector3f GetMax() const", ScriptMethod(&BV::GetMax));
  RegisterMethod("cVector3f GetMin() const", ScriptMethod(&BV::GetMin));
  RegisterMethod("const cVector3f& GetLocalMax() const", ScriptMethod(&BV::GetLocalMax));
  RegisterMethod("const cVector3f& GetLocalMin() const", ScriptMethod(&BV::GetLocalMin));
  RegisterMethod("cVector3f GetPosition() const", ScriptMethod(&BV::GetPosition));
  RegisterMethod("cVector3f GetSize() const", ScriptMethod(&BV::GetSize));
  RegisterMethod("const cMatrixf& GetTransform() const", ScriptMethod(&BV::GetTransform));
  RegisterMethod("cVector3f GetLocalCenter() const", ScriptMethod(&BV::GetLocalCenter));
  RegisterMethod("cVector3f GetWorldCenter() const", ScriptMethod(&BV::GetWorldCenter));
  RegisterMethod("float GetRadius() const", ScriptMethod(&BV::GetRadius));
}

namespace {

// Only the frustum is entered in the set, not its embedded volumes: CountedFor reaches it through
// their owner.
cFrustum* NewFrustum() { return MadeByScript(new cFrustum()); }
// Every reference count stays: the frustum's own and those of its embedded volumes.
cFrustum& FrustumAssign(const cFrustum& aOther, cFrustum* apThis) { return *apThis = aOther; }

void SetupPerspectiveProj(const cMatrixf& a_mtxProj, const cMatrixf& a_mtxView, float afFarPlane, float afNearPlane,
                          float afFOV, float afAspect, const cVector3f& avOrigin, cFrustum* apThis) {
  // Scripts give seven values and the last three arguments are fixed here. The far plane comes
  // before the near one; both are floats, so a swapped pair would compile unnoticed.
  apThis->SetupPerspectiveProj(a_mtxProj, a_mtxView, afFarPlane, afNearPlane, afFOV, afAspect, avOrigin, false,
                               nullptr, false);
}
void SetupOrthoProj(const cMatrixf& a_mtxProj, const cMatrixf& a_mtxView, float afFarPlane, float afNearPlane,
                    const cVector2f& avViewSize, const cVector3f& avOrigin, cFrustum* apThis) {
  // Only the final argument is fixed here, and a view size takes the place of the field of view
  // and aspect.
  apThis->SetupOrthoProj(a_mtxProj, a_mtxView, afFarPlane, afNearPlane, avViewSize, avOrigin, false);
}

// A null handle from a script is logged and counts as no contact.
bool HandleGiven(const void* apHandle, const char* apMethod) {
  if (apHandle != nullptr) return true;
  Error(eLogLabel_Script, "cFrustum::%s called with a null handle!\n", apMethod);
  return false;
}
// A null apBV never reaches the engine: the log names cFrustum::CollideBoundingVolume and the
// script gets eCollision_Outside.
eCollision CollideBoundingVolume(cBoundingVolume* apBV, cFrustum* apThis) {
  return HandleGiven(apBV, "CollideBoundingVolume") ? apThis->CollideBoundingVolume(apBV) : eCollision_Outside;
}
eCollision CollideFrustum(cFrustum* apFrustum, cFrustum* apThis) {
  return HandleGiven(apFrustum, "CollideFrustum") ? apThis->CollideFrustum(apFrustum) : eCollision_Outside;
}
bool CheckBVNearPlaneIntersection(cBoundingVolume* apBV, cFrustum* apThis) {
  // The engine method takes a reference, so the null test must come before *apBV. The && stops
  // there and the script gets false.
  return HandleGiven(apBV, "CheckBVNearPlaneIntersection") && apThis->CheckBVNearPlaneIntersection(*apBV);
}
bool CheckFrustumNearPlaneIntersection(cFrustum* apFrustum, cFrustum* apThis) {
  return HandleGiven(apFrustum, "CheckFrustumNearPlaneIntersection") &&
         apThis->CheckFrustumNearPlaneIntersection(*apFrustum);
}
bool CheckPyramidNearPlaneIntersection(cFrustum* apFrustum, cFrustum* apThis) {
  return HandleGiven(apFrustum, "CheckPyramidNearPlaneIntersection") &&
         apThis->CheckPyramidNearPlaneIntersection(*apFrustum);
}
// The embedded volumes: their references are the frustum's, so a handle keeps the frustum alive.
cBoundingVolume* GetBoundingVolume(cFrustum* apThis) {
  // The engine hands the volume out as const. The cast gives the plain pointer this signature
  // needs, and the script declaration puts const back on the handle. No reference is added here,
  // as the @+ in that declaration leaves it to the script library.
  return const_cast<cBoundingVolume*>(&apThis->GetBoundingVolume());
}
cBoundingVolume* GetOriginBV(cFrustum* apThis) { return const_cast<cBoundingVolume*>(&apThis->GetOriginBV()); }

}  // namespace

// The declarations name cBoundingVolume and the math types, so those must be registered before
// this runs.
void RegisterFrustumScriptType() {
  RegisterType("cFrustum", 0, eScriptObj_Ref, 0);
  RegisterFactoryDefault(ScriptFunction(&NewFrustum));
  RegisterRefCountFunctions(ScriptFunction(&HandleAddRef<cFrustum>), ScriptFunction(&HandleRelease<cFrustum>));
  RegisterScriptableBaseGetter(&FrustumBase);
  RegisterOperatorObj("cFrustum&opAssign(const cFrustum &in)", ScriptFunction(&FrustumAssign), true);
  RegisterMethodObj("void SetupPerspectiveProj(const cMatrixf&in a_mtxProj, const cMatrixf&in a_mtxView, "
                    "float afFarPlane,float afNearPlane,float afFOV, float afAspect, const cVector3f &in avOrigin)",
                    ScriptFunction(&SetupPerspectiveProj), true);
  RegisterMethodObj("void SetupOrthoProj( const cMatrixf&in a_mtxProj, const cMatrixf&in a_mtxView, "
                    "float afFarPlane,float afNearPlane,const cVector2f &in avViewSize, const cVector3f &in avOrigin)",
                    ScriptFunction(&SetupOrthoProj), true);
  // The declarations naming the engine's enums come with the enums module.
  const bool bPlanes = FindScriptEnum("eFrustumPlane") != nullptr;
  // Looked up once, at this point: an enum registered later would not bring its methods back. Each
  // enum is tested on its own, so without eCollision scripts lose the five methods returning it
  // but keep CollidePoint.
  const bool bCollisions = FindScriptEnum("eCollision") != nullptr;
  // Out-of-range indexes give a shared zero plane or corner (logged).
  if (bPlanes) RegisterMethod("const cPlanef& GetPlane(eFrustumPlane aType)", ScriptMethod(&cFrustum::GetPlane));
  RegisterMethod("const cVector3f& GetVertex(int alIdx)", ScriptMethod(&cFrustum::GetVertex));
  RegisterMethod("bool CollidePoint(const cVector3f&in avPoint)", ScriptMethod(&cFrustum::CollidePoint));
  if (bCollisions) {
    RegisterMethodObj("eCollision CollideBoundingVolume(cBoundingVolume@+ apBV)",
                      ScriptFunction(&CollideBoundingVolume), true);
    RegisterMethodObj("eCollision CollideFrustum(cFrustum@+ apFrustum)", ScriptFunction(&CollideFrustum), true);
    RegisterMethod("eCollision CollideFustrumSphere(const cVector3f&in avCenter, float afRadius)",
                   ScriptMethod(&cFrustum::CollideFustrumSphere));
    // Both test at most the frustum's own planes, whatever alMaxPlanes asks.
    RegisterMethod("eCollision CollideSphere(const cVector3f&in avCenter, float afRadius, int alMaxPlanes)",
                   ScriptMethod(&cFrustum::CollideSphere));
    RegisterMethod("eCollision CollideAABB(const cVector3f&in avMin,const cVector3f&in avMax, int alMaxPlanes)",
                   ScriptMethod(&cFrustum::CollideAABB));
  }
  RegisterMethod("const cMatrixf& GetProjectionMatrix()", ScriptMethod(&cFrustum::GetProjectionMatrix));
  RegisterMethod("const cMatrixf& GetViewMatrix()const", ScriptMethod(&cFrustum::GetViewMatrix));
  RegisterMethod("float GetFarPlane()const", ScriptMethod(&cFrustum::GetFarPlane));
  RegisterMethod("float GetNearPlane()const", ScriptMethod(&cFrustum::GetNearPlane));
  RegisterMethod("float GetAspect() const", ScriptMethod(&cFrustum::GetAspect));
  RegisterMethod("float GetFOV() const", ScriptMethod(&cFrustum::GetFOV));
  RegisterMethod("bool GetInfFarPlane()", ScriptMethod(&cFrustum::GetInfFarPlane));
  RegisterMethod("void SetInvertsCullMode(bool abX)", ScriptMethod(&cFrustum::SetInvertsCullMode));
  RegisterMethod("bool GetInvertsCullMode()", ScriptMethod(&cFrustum::GetInvertsCullMode));
  if (FindScriptEnum("eProjectionType") != nullptr) {
    RegisterMethod("eProjectionType GetProjectionType() const", ScriptMethod(&cFrustum::GetProjectionType));
  }
  RegisterMethod("const cVector2f& GetOrthoViewSize() const", ScriptMethod(&cFrustum::GetOrthoViewSize));
  RegisterMethod("bool CheckSphereNearPlaneIntersection(const cVector3f &in avCenter, float afRadius)",
                 ScriptMethod(&cFrustum::CheckSphereNearPlaneIntersection));
  RegisterMethod("bool CheckAABBNearPlaneIntersection(const cVector3f &in avMin, const cVector3f &in avMax)",
                 ScriptMethod(&cFrustum::CheckAABBNearPlaneIntersection));
  // With @+ on a parameter the script library releases the passed handle after the call, so the
  // wrappers change no count.
  RegisterMethodObj("bool CheckBVNearPlaneIntersection(cBoundingVolume@+ aBV)",
                    ScriptFunction(&CheckBVNearPlaneIntersection), true);
  RegisterMethodObj("bool CheckFrustumNearPlaneIntersection(cFrustum@+ aFrustum)",
                    ScriptFunction(&CheckFrustumNearPlaneIntersection), true);
  RegisterMethodObj("bool CheckPyramidNearPlaneIntersection(cFrustum@+ aFrustum)",
                    ScriptFunction(&CheckPyramidNearPlaneIntersection), true);
  // The script library passes an &out value as a fresh default one and copies it back after the
  // call, so a miss leaves the zero vector in the script's variable rather than its former value.
  RegisterMethod("bool CheckLineIntersection(const cVector3f&in avStart, const cVector3f &in avEnd, "
                 "cVector3f &out avIntersection)",
                 ScriptMethod(&cFrustum::CheckLineIntersection));
  // Either volume handle, kept by a script, holds a script-made frustum alive, since HandleAddRef
  // counts on the owner.
  RegisterMethodObj("const cBoundingVolume@+ GetBoundingVolume()", ScriptFunction(&GetBoundingVolume), true);
  RegisterMethodObj("cBoundingVolume@+ GetOriginBV()", ScriptFunction(&GetOriginBV), true);
  RegisterMethod("const cVector3f& GetOrigin()", ScriptMethod(&cFrustum::GetOrigin));
  RegisterMethod("cVector3f GetForward()", ScriptMethod(&cFrustum::GetForward));
}

}  // namespace vyke
