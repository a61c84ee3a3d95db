// STAND-IN until the scene entities', graphics' and physics' script registrations are merged.

#include "engine/script_api/SceneWorldScriptStandIns.h"

#include "engine/script/ScriptFuncPtr.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/script_api/SceneWorldScriptParts.h"
#include "engine/system/ScriptClassInfo.h"

namespace vyke::world_script {

// Gives the handle types named by the world declarations a bare form that holds nothing but
// do-nothing reference counting.
void RegisterWorldStandInTypes() {
  for (const char* pName :
       {"iEntity3D", "iRenderableEntity", "cNode3D", "cMeshEntity", "cSubMeshEntity", "iLight", "cLightPoint",
        "cLightSpot", "cLightBox", "cLightDirectional", "cLightMaskBox", "cBillboard", "cBillboardGroup",
        "cParticleSystem", "cMesh", "cMaterial", "iTexture", "iVertexBuffer", "iPhysicsWorld", "iRenderer",
        "cRenderSettings", "iFrameBuffer", "cPostEffectComposite", "cPostEffect_ToneMapping"}) {
    // A name already registered is skipped, so a fuller registration made earlier keeps its own
    // behaviours.
    if (FindScriptClassInfo(pName) != nullptr) continue;
    RegisterType(pName, 0, eScriptObj_Ref, 0);
    RegisterRefCountFunctions(ScriptFunction(&NoRef), ScriptFunction(&NoRef));
  }
}

void CompleteDeclaredPhysicsTypes() {
  for (const char* pName : {"iPhysicsRope", "iPhysicsCloth"}) {
    // The lookup is a test for existence; a type that no step has declared is not created here.
    const cScriptClassInfo* pInfo = FindScriptClassInfo(pName);
    if (pInfo == nullptr) continue;
    // Naming the declared type again makes it current, so the counting functions on the next line
    // attach to it.
    RegisterType(pName, 0, eScriptObj_Ref, 0);
    RegisterRefCountFunctions(ScriptFunction(&NoRef), ScriptFunction(&NoRef));
  }
}

}  // namespace vyke::world_script
