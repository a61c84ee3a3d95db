#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/MathTypesScriptParts.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/Frustum.h"

namespace vyke {

namespace {

iScriptableBaseClass* VolumeBase(void* apObject) { return static_cast<cBoundingVolume*>(apObject); }
iScriptableBaseClass* FrustumBase(void* apObject) { return static_cast<cFrustum*>(apObject); }

cBoundingVolume* NewVolume() { return new cBoundingVolume(); }
cBoundingVolume* NewVolumeMinMax(const cVector3f& avMin, const cVector3f& avMax) {
  cBoundingVolume* pBV = new cBoundingVolume();
  pBV->SetLocalMinMax(avMin, avMax, true);
  return pBV;
}
cBoundingVolume* NewVolumeSize(const cVector3f& avSize) {
  cBoundingVolume* pBV = new cBoundingVolume();
  pBV->SetSize(avSize, true);
  return pBV;
}
// The destination keeps its own reference count (the reference class's assignment does so).
cBoundingVolume& VolumeAssign(const cBoundingVolume& aOther, cBoundingVolume* apThis) { return *apThis = aOther; }

}  // namespace

void RegisterBoundingVolumeScriptType() {
  RegisterType("cBoundingVolume", 0, eScriptObj_Ref, 0);
  RegisterFactoryDefault(ScriptFunction(&NewVolume));
  RegisterFactory("const cVector3f &in avMin, const cVector3f &in avMax", ScriptFunction(&NewVolumeMinMax));
  RegisterFactory("const cVector3f &in avSize", ScriptFunction(&NewVolumeSize));
  RegisterRefCountMethods(ScriptMethod(&iScriptableReferenceClass::AddRef),
                          ScriptMethod(&iScriptableReferenceClass::Release));
  RegisterScriptableBaseGetter(&VolumeBase);
  RegisterMethod("cVector3f GetMax()", ScriptMethod(&cBoundingVolume::GetMax));
  RegisterMethod("cVector3f GetMin()", ScriptMethod(&cBoundingVolume::GetMin));
  RegisterMethod("const cVector3f& GetLocalMax()", ScriptMethod(&cBoundingVolume::GetLocalMax));
  RegisterMethod("const cVector3f& GetLocalMin()", ScriptMethod(&cBoundingVolume::GetLocalMin));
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
}

void RegisterFrustumScriptType() {
  (void)&FrustumBase;
}

}  // namespace vyke
