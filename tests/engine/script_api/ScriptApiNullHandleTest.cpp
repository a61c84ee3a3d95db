// Null in every handle parameter of the whole registered API: the calls are made from the script
// engine's own list of global functions, object methods, factories and constructors, so a new
// declaration is swept as soon as it is registered. Each call runs in a script context that
// reports its exception; a crash names the call it was in. The GUI types, which need a GUI
// module for their objects, get the same null sweep in GuiScriptApiCallsTest.

#include <angelscript.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/CollideData.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsCloth.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SurfaceData.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/Beam.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/BillboardGroup.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/Camera.h"
#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/ExposureArea.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Node3D.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/RopeEntity3D.h"
#include "engine/scene/RopeEntityBillboard.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/script/EventDatabase.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using namespace AngelScript;

// The call running now, for the line a crash leaves.
char gsCurrentCall[1024];

// Runs inside a signal handler, so it keeps to write(), strlen(), signal() and raise() and stays
// off stdio and the heap, which the interrupted call may have left half changed. The text comes
// from gsCurrentCall, which Sweep() fills before it compiles and runs a call.
void ReportCrash(int alSignal) {
  const char* const kPrefix = "\nCrashed in the call: ";
  [[maybe_unused]] ssize_t lWritten = write(2, kPrefix, std::strlen(kPrefix));
  lWritten = write(2, gsCurrentCall, std::strlen(gsCurrentCall));
  lWritten = write(2, "\n", 1);
  // With this handler still installed the raise would only lead back here. The default action ends
  // the process with the original signal, so the test runner still sees what kind of crash it was.
  std::signal(alSignal, SIG_DFL);
  std::raise(alSignal);
}

// Objects of the scene and physics types the calls are made on and pass where a handle is not
// the one left null. Types without one here are made by the script when it can (a value type or
// a factory without arguments); the rest are counted as left out.
struct cFixtures {
  // All members are constructed before this body runs, so it can use the world, the meshes and the
  // physics world freely. It makes the objects that need a parent and then lists everything in
  // mapObjects.
  cFixtures() {
    // Index 0 is asked for twice below, of the mesh entity made from this mesh and of the mesh
    // itself, so one sub mesh has to be here.
    mMesh.CreateSubMesh("body");
    cMeshEntity* pMesh = mWorld.CreateMeshEntity("mesh", &mMesh, false);
    // A failed creation isn't followed here: the null goes into mapObjects, and cNullSweep::Run()
    // then fails with the type's name instead of this constructor crashing.
    cAnimationState* pState = pMesh ? pMesh->AddAnimation(&mAnimation, "walk", 1) : nullptr;
    cSubMeshEntity* pSub = pMesh ? pMesh->GetSubMeshEntity(0) : nullptr;
    cLightSpot* pSpot = mWorld.CreateLightSpot("spot", "", false);
    cLightPoint* pPoint = mWorld.CreateLightPoint("point", "", false);
    cLightMaskBox* pMask = mWorld.CreateLightMaskBox("mask");
    mNode.CreateChild("child");
    mViewport.SetWorld(&mWorld);
    mViewport.SetCamera(&mCamera);

    iCollideShape* pBox = mpPhysics->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
    iPhysicsBody* pBody = mpPhysics->CreateBody("body", pBox, 1);
    iPhysicsBody* pOther = mpPhysics->CreateBody("other", pBox, 0);
    iPhysicsJointHinge* pHinge =
        mpPhysics->CreateJointHinge("hinge", cVector3f(0, 1, 0), cVector3f(1, 0, 0), pOther, pBody);
    iPhysicsJointSlider* pSlider =
        mpPhysics->CreateJointSlider("slider", cVector3f(0, 0, 0), cVector3f(0, 1, 0), nullptr, pBody);
    iPhysicsJointBall* pBall =
        mpPhysics->CreateJointBall("ball", cVector3f(0, 2, 0), cVector3f(0, 1, 0), nullptr, pOther);
    iPhysicsRope* pRope = mpPhysics->CreateRope("rope", cVector3f(0, 4, 0), cVector3f(0, 0, 0));
    // The map below takes particle 5 of this cloth, so a change of these arguments has to leave a
    // particle at that index.
    iPhysicsCloth* pCloth = mpPhysics->CreateCloth("cloth", cVector3f(0, 0, 0), cVector2f(1, 1), 4);
    iCharacterBody* pCharacter = mpPhysics->CreateCharacterBody("walker", cVector3f(0.5f, 1.8f, 0.5f));

    cBeam* pBeam = mWorld.CreateBeam("beam", false);
    // The type must stay eRopeType_3D: the map casts this pointer down to cRopeEntity3D with a
    // static_cast, which checks nothing at run time.
    iRopeEntity* pTube = mWorld.CreateRopeEntity("tube", eRopeType_3D, nullptr, 4);
    // The keys are the type names registered with the script engine. The values lose their type in
    // void*, so each pointer must already be of the class registered under its key. That is why
    // the light is cast to iEntity3D first: a base class can lie at another address than the whole
    // object, and the script would call through the wrong one.
    mapObjects = {
        {"cWorld", &mWorld},
        {"cEventDatabase", &mDatabase},
        {"cBeamEnd", pBeam ? pBeam->GetEnd() : nullptr},
        {"iRopeEntity", pTube},
        {"cLensFlare", mWorld.CreateLensFlare("flare", cVector2f(1, 1), "", false)},
        {"cFogArea", mWorld.CreateFogArea("fog", false)},
        {"cForceField", mWorld.CreateForceField("field", false, false)},
        {"cBeam", pBeam},
        {"cExposureArea", mWorld.CreateExposureArea("exposure")},
        {"cRopeEntityBillboard", mWorld.CreateRopeEntity("strip", eRopeType_Billboard, nullptr, 4)},
        {"cRopeEntity3D", static_cast<cRopeEntity3D*>(pTube)},
        {"cEnvironmentParticles", mWorld.CreateEnvironmentParticles("snow")},
        {"cCamera", &mCamera},
        {"cViewport", &mViewport},
        {"iEntity3D", static_cast<iEntity3D*>(pPoint)},
        {"cNode3D", &mNode},
        {"cBoneState", &mBone},
        {"cAnimationState", pState},
        {"iRenderableEntity", static_cast<iRenderableEntity*>(pSub)},
        {"cSubMeshEntity", pSub},
        {"cMeshEntity", pMesh},
        {"cBillboard", mWorld.CreateBillboard("billboard", cVector2f(1, 1), eBillboardType_Point, "", false)},
        {"cBillboardGroup", mWorld.CreateBillboardGroup("group", "", false)},
        {"cParticleSystem", &mParticles},
        {"cLightMaskBox", pMask},
        {"iLight", static_cast<iLight*>(pSpot)},
        {"cLightSpot", pSpot},
        {"cLightPoint", pPoint},
        {"cLightBox", mWorld.CreateLightBox("box", false)},
        {"cLightDirectional", &mSun},
        {"cLightDirectional_ShadowSlice", mSun.GetShadowSliceProperties(0)},
        {"iPhysicsWorld", mpPhysics.get()},
        {"iCollideShape", pBox},
        {"iPhysicsBody", pBody},
        {"iPhysicsJoint", static_cast<iPhysicsJoint*>(pSlider)},
        {"iPhysicsJointHinge", pHinge},
        {"iPhysicsJointSlider", pSlider},
        {"iPhysicsJointBall", pBall},
        {"iPhysicsMaterial", pBody->GetMaterial()},
        {"iVerletParticleContainer", static_cast<iVerletParticleContainer*>(pCloth)},
        {"iPhysicsRope", pRope},
        {"iPhysicsCloth", pCloth},
        {"cVerletParticle", pCloth->GetParticle(5)},
        {"iCharacterBody", pCharacter},
        {"cSurfaceData", &mSurface},
        {"cCollideData", &mCollideData},
        {"cMesh", &mMesh},
        {"cSubMesh", mMesh.GetSubMesh(0)},
    };
  }

  // The order of the members counts: they are built from here down and destroyed from the bottom
  // up. The mesh and the animation therefore outlive the world whose entity was made from them.
  cEventDatabase mDatabase{"sweep"};
  cMesh mMesh{"sweep.msh", u"/sweep.msh", nullptr, nullptr};
  cAnimation mAnimation{"walk", u"/walk.anm", "walk.anm"};
  cWorld mWorld{"sweep", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  cCamera mCamera;
  cViewport mViewport{nullptr};
  cParticleSystem mParticles{"particles", nullptr, nullptr, nullptr};
  cLightDirectional mSun{"sun", nullptr};
  cNode3D mNode{"node", true};
  cBoneState mBone{"bone", false};
  // Has to stand before mpPhysics, whose initialiser calls it; this also destroys the physics
  // world before the low level that made it.
  cLowLevelPhysicsNewton mPhysicsLowLevel;
  std::unique_ptr<iPhysicsWorld> mpPhysics{mPhysicsLowLevel.CreateWorld(false)};
  cSurfaceData mSurface{"sweep", nullptr, nullptr};
  cCollideData mCollideData;
  // Borrowed pointers only; the objects belong to the members above or to the worlds that created
  // them.
  std::map<std::string, void*> mapObjects;
};

// The behaviours of a type mix constructors with other kinds, so the kind is checked first. A
// constructor whose parameters all have default values isn't counted: T(int a = 0) has a parameter
// count of 1.
bool HasDefaultConstructor(asITypeInfo* apType) {
  for (asUINT i = 0; i < apType->GetBehaviourCount(); ++i) {
    asEBehaviours eBehaviour;
    asIScriptFunction* pFunc = apType->GetBehaviourByIndex(i, &eBehaviour);
    if (eBehaviour == asBEHAVE_CONSTRUCT && pFunc->GetParamCount() == 0) return true;
  }
  return false;
}

// The counterpart for reference types, which scripts make through factories and not constructors.
bool HasDefaultFactory(asITypeInfo* apType) {
  for (asUINT i = 0; i < apType->GetFactoryCount(); ++i) {
    if (apType->GetFactoryByIndex(i)->GetParamCount() == 0) return true;
  }
  return false;
}

// The sweep over one engine: the module of fixture globals and the calls compiled into it.
class cNullSweep {
 public:
  cNullSweep(asIScriptEngine* apEngine, cFixtures& aFixtures) : mpEngine(apEngine), mFixtures(aFixtures) {}

  // Works in three stages: build a module with one global for each type an object can be had for,
  // store the fixtures' pointers in the handles, then compile and run the calls against those
  // globals. An ASSERT here leaves only this method; the test goes on with the counts reached so
  // far, and its check on mlCalls then fails as well.
  void Run() {
    mpModule = mpEngine->GetModule("null_sweep", asGM_ALWAYS_CREATE);
    std::string sGlobals;
    for (asUINT i = 0; i < mpEngine->GetObjectTypeCount(); ++i) {
      asITypeInfo* pType = mpEngine->GetObjectTypeByIndex(i);
      // A template's bare form has no concrete subtype, so no global of it can be declared.
      if (pType->GetSubTypeCount() > 0) continue;
      const std::string sType = TypeName(pType->GetTypeId(), true);
      const std::string sGlobal = GlobalName(pType);
      // A fixture wins over an object the script could make itself. cWorld gives "cWorld@
      // g_cWorld;", a handle that stays null until the loop after the build fills it.
      if (mFixtures.mapObjects.count(pType->GetName())) {
        sGlobals += sType + "@ " + sGlobal + ";\n";
      } else if ((pType->GetFlags() & asOBJ_VALUE) && HasDefaultConstructor(pType)) {
        sGlobals += sType + " " + sGlobal + ";\n";
      } else if ((pType->GetFlags() & asOBJ_REF) && HasDefaultFactory(pType)) {
        // The initialiser calls the factory when the module is built, so this object exists before
        // the first call.
        sGlobals += sType + "@ " + sGlobal + " = " + sType + "();\n";
      } else {
        continue;
      }
      // From here on the set means "has a global to use", whether the object comes from cFixtures
      // or from the script. The id is the plain type's, without the handle bit, and the lookups
      // ask for it in the same form.
      msetFixtureTypes.insert(pType->GetTypeId());
    }
    mpModule->AddScriptSection("globals", sGlobals.c_str(), sGlobals.size());
    ASSERT_GE(mpModule->Build(), 0) << sGlobals;
    for (const auto& [sName, pObject] : mFixtures.mapObjects) {
      asITypeInfo* pType = mpEngine->GetTypeInfoByName(sName.c_str());
      // A fixture whose type is not registered, or no longer under that name, fails here and isn't
      // passed over, so the map stays in step with the API.
      ASSERT_NE(pType, nullptr) << sName;
      const int lIdx = mpModule->GetGlobalVarIndexByName(GlobalName(pType).c_str());
      ASSERT_GE(lIdx, 0) << sName;
      ASSERT_NE(pObject, nullptr) << sName;
      // The pointer is written straight into the global's memory, past the script's own counting.
      // The reference is therefore taken by hand; otherwise discarding the module would release
      // one that a counted type never gave.
      mpEngine->AddRefScriptObject(pObject, pType);
      *static_cast<void**>(mpModule->GetAddressOfGlobalVar(static_cast<asUINT>(lIdx))) = pObject;
    }

    // One context serves all calls; Sweep() prepares and unprepares it around each.
    mpContext = mpEngine->CreateContext();
    for (asUINT i = 0; i < mpEngine->GetGlobalFunctionCount(); ++i) {
      asIScriptFunction* pFunc = mpEngine->GetGlobalFunctionByIndex(i);
      const char* pNamespace = pFunc->GetNamespace();
      const std::string sName = pNamespace && *pNamespace ? std::string(pNamespace) + "::" : "";
      // The lambda only puts the call around an argument list. Sweep() picks the arguments and
      // uses it once for each null position it can fill, so one function may give several calls.
      Sweep(pFunc, [&](const std::string& asArgs) {
        return sName + std::string(pFunc->GetName()) + "(" + asArgs + ");";
      });
    }
    for (asUINT i = 0; i < mpEngine->GetObjectTypeCount(); ++i) {
      asITypeInfo* pType = mpEngine->GetObjectTypeByIndex(i);
      if (pType->GetSubTypeCount() > 0) continue;
      const std::string sType = TypeName(pType->GetTypeId(), true);
      const bool bFixture = msetFixtureTypes.count(pType->GetTypeId()) > 0;
      for (asUINT j = 0; j < pType->GetMethodCount(); ++j) {
        asIScriptFunction* pFunc = pType->GetMethodByIndex(j, false);
        // Asked before the fixture, so that methods with no null to pass are not counted as left
        // out.
        if (!HasHandleParam(pFunc)) continue;
        if (!bFixture) {
          mvLeftOutTypes.insert(pType->GetName());
          ++mlLeftOut;
          continue;
        }
        const std::string sGlobal = GlobalName(pType);
        Sweep(pFunc, [&](const std::string& asArgs) {
          return sGlobal + "." + std::string(pFunc->GetName()) + "(" + asArgs + ");";
        });
      }
      // Factories and constructors need no object to be called on, so they are swept for types
      // without a fixture too. Those without a handle parameter fall through Sweep() without a
      // call.
      for (asUINT j = 0; j < pType->GetFactoryCount(); ++j) {
        asIScriptFunction* pFunc = pType->GetFactoryByIndex(j);
        Sweep(pFunc, [&](const std::string& asArgs) { return sType + "@ made = " + sType + "(" + asArgs + ");"; });
      }
      for (asUINT j = 0; j < pType->GetBehaviourCount(); ++j) {
        asEBehaviours eBehaviour;
        asIScriptFunction* pFunc = pType->GetBehaviourByIndex(j, &eBehaviour);
        if (eBehaviour != asBEHAVE_CONSTRUCT) continue;
        Sweep(pFunc, [&](const std::string& asArgs) { return sType + " made(" + asArgs + ");"; });
      }
    }
    mpContext->Release();
    // Gives up the globals with the references they hold. This has to come while the engine and
    // the fixtures live, which the test ensures by declaring both before the sweep.
    mpModule->Discard();
  }

  // Counts the calls that compiled and were executed, those ended by a script exception included.
  int mlCalls = 0;
  int mlLeftOut = 0;  // declarations with a handle parameter whose object or arguments have no fixture
  std::set<std::string> mvLeftOutTypes;
  std::vector<std::string> mvNotCompiled;
  std::vector<std::string> mvExceptions;

 private:
  // The engine returns a pointer into a temporary buffer that a later request may overwrite; the
  // copy into a std::string makes the name lasting.
  std::string TypeName(int alTypeId, bool abNamespace) const {
    return mpEngine->GetTypeDeclaration(alTypeId, abNamespace);
  }

  // Both the declarations and the calls take their names from here, so they agree. The namespace
  // is joined with '_' because "::" can't stand in a variable's name: type T in namespace N
  // becomes g_N_T.
  static std::string GlobalName(asITypeInfo* apType) {
    std::string sName = std::string("g_") + apType->GetName();
    const char* pNamespace = apType->GetNamespace();
    if (pNamespace && *pNamespace) sName = std::string("g_") + pNamespace + "_" + apType->GetName();
    return sName;
  }

  // A handle the function writes to needs a variable, so null can't be its argument. The test
  // covers &inout as well: its flag is 3 and &out is 2, and 3 & 2 is not zero.
  static bool IsInputHandle(int alTypeId, asDWORD alFlags) {
    return (alTypeId & asTYPEID_OBJHANDLE) && !(alFlags & asTM_OUTREF);
  }

  // Uses the same test as Sweep(), so a method passed on by Run() has at least one position for
  // the null.
  bool HasHandleParam(asIScriptFunction* apFunc) const {
    for (asUINT k = 0; k < apFunc->GetParamCount(); ++k) {
      int lTypeId = 0;
      asDWORD lFlags = 0;
      apFunc->GetParam(k, &lTypeId, &lFlags);
      if (IsInputHandle(lTypeId, lFlags)) return true;
    }
    return false;
  }

  // The argument for a parameter that is not the one left null, with the locals it needs; false
  // when there is no fixture for it.
  bool Argument(int alTypeId, asDWORD alFlags, size_t alIndex, std::string& asLocals, std::string& asArg) const {
    // Named after the parameter's index, which keeps the locals of one call apart: parameters 0
    // and 2 get a0 and a2.
    const std::string sLocal = "a" + std::to_string(alIndex);
    // Type ids without an object bit are the primitives, up to asTYPEID_DOUBLE, and the enums
    // above them.
    if (alTypeId == asTYPEID_VOID || (alTypeId & asTYPEID_MASK_OBJECT) == 0) {
      if (alTypeId > asTYPEID_DOUBLE) {  // an enum
        asITypeInfo* pEnum = mpEngine->GetTypeInfoById(alTypeId);
        if (pEnum == nullptr || (pEnum->GetFlags() & asOBJ_ENUM) == 0) return false;
        // A script doesn't turn a plain 0 into an enum by itself, so the conversion is written
        // out. The value 0 is passed whether or not the enum has a name for it.
        asArg = TypeName(alTypeId, true) + "(0)";
      } else if (alTypeId == asTYPEID_VOID) {
        return false;
      } else {
        // AngelScript has no implicit conversion from a number to bool, so bool needs its own
        // literal.
        asArg = alTypeId == asTYPEID_BOOL ? "false" : "0";
      }
      // The function writes through this reference, so a local variable takes the place of the
      // literal.
      if (alFlags & asTM_OUTREF) {
        asLocals += TypeName(alTypeId, true) + " " + sLocal + ";\n";
        asArg = sLocal;
      }
      return true;
    }
    asITypeInfo* pType = mpEngine->GetTypeInfoById(alTypeId);
    if (pType == nullptr) return false;
    // Without the handle bit the name carries no '@'; the lines below add one where they need it.
    const std::string sType = TypeName(alTypeId & ~asTYPEID_OBJHANDLE, true);
    const bool bFixture = msetFixtureTypes.count(pType->GetTypeId()) > 0;
    if (alTypeId & asTYPEID_OBJHANDLE) {
      if (alFlags & asTM_OUTREF) {
        asLocals += sType + "@ " + sLocal + ";\n";
        asArg = sLocal;
      } else {
        // A handle without a fixture gets null too, so a call can hold more nulls than the one
        // being swept, and a missing object never leaves the call out.
        asArg = bFixture ? GlobalName(pType) : "null";
      }
      return true;
    }
    if (pType->GetFlags() & asOBJ_FUNCDEF) return false;
    // The global is shared by all calls, so what one call changes in the object is still there for
    // the next. Value types go on below and get a fresh object.
    if (bFixture && (pType->GetFlags() & asOBJ_REF)) {
      asArg = GlobalName(pType);
      return true;
    }
    const bool bDefault = (pType->GetFlags() & asOBJ_VALUE) ? HasDefaultConstructor(pType) : HasDefaultFactory(pType);
    // Templates pass although they show no default form here, as the next step declares them
    // empty.
    if (!bDefault && pType->GetSubTypeCount() == 0) return false;
    if (pType->GetSubTypeCount() > 0 && !(pType->GetFlags() & asOBJ_VALUE) && !HasDefaultFactory(pType)) {
      // A template such as array<T>: made empty.
      asLocals += sType + " " + sLocal + ";\n";
      asArg = sLocal;
      return true;
    }
    // The mask is 2 | 3 = 3, so &in with its 1 gets a local too, and only a value type passed by
    // value reaches the temporary at the end. A reference type becomes "T@ a1 = T();", a value
    // type "T a1;".
    if (alFlags & (asTM_OUTREF | asTM_INOUTREF) || (pType->GetFlags() & asOBJ_REF)) {
      asLocals += sType + (pType->GetFlags() & asOBJ_REF ? "@ " + sLocal + " = " + sType + "()" : " " + sLocal) + ";\n";
      asArg = sLocal;
      return true;
    }
    asArg = sType + "()";
    return true;
  }

  // Makes one call for each input handle, with null there and usable arguments elsewhere. For
  // f(A@, int, B@) with fixtures for A and B these are f(null, 0, g_B) and f(g_A, 0, null).
  template <class tMakeCall>
  void Sweep(asIScriptFunction* apFunc, tMakeCall aMakeCall) {
    for (asUINT lNull = 0; lNull < apFunc->GetParamCount(); ++lNull) {
      int lNullType = 0;
      asDWORD lNullFlags = 0;
      apFunc->GetParam(lNull, &lNullType, &lNullFlags);
      if (!IsInputHandle(lNullType, lNullFlags)) continue;
      std::string sLocals, sArgs;
      bool bMade = true;
      // Stops at the first parameter without an argument; the half-made list is then dropped.
      for (asUINT k = 0; k < apFunc->GetParamCount() && bMade; ++k) {
        int lTypeId = 0;
        asDWORD lFlags = 0;
        apFunc->GetParam(k, &lTypeId, &lFlags);
        std::string sArg = "null";
        if (k != lNull) bMade = Argument(lTypeId, lFlags, k, sLocals, sArg);
        if (k > 0) sArgs += ", ";
        sArgs += sArg;
      }
      if (!bMade) {
        // Counted for each null position: a function with two handles and a third parameter that
        // can't be filled adds two.
        ++mlLeftOut;
        continue;
      }
      // The result of the call is dropped. Each function can be named "call" because
      // CompileFunction with no flags compiles against the module's globals without adding the
      // function to the module.
      const std::string sCode = "void call() {\n" + sLocals + aMakeCall(sArgs) + "\n}\n";
      const std::string sWhat = std::string(apFunc->GetDeclaration(true, true, true)) + " with null in parameter " +
                                std::to_string(lNull) + ":\n" + sCode;
      // Set before the compile, so a crash there is named as well. Text over 1023 characters is
      // cut; the last byte is never written and stays zero, and strncpy pads a shorter text with
      // zeros, so nothing of the previous call remains.
      std::strncpy(gsCurrentCall, sWhat.c_str(), sizeof(gsCurrentCall) - 1);
      asIScriptFunction* pCall = nullptr;
      if (mpModule->CompileFunction("call", sCode.c_str(), 0, 0, &pCall) < 0) {
        mvNotCompiled.push_back(sWhat);
        continue;
      }
      mpContext->Prepare(pCall);
      const int lResult = mpContext->Execute();
      if (lResult == asEXECUTION_EXCEPTION) {
        // The text is read before Unprepare(), while the context is still in its exception state.
        mvExceptions.push_back(sWhat + "  " + mpContext->GetExceptionString());
      } else if (lResult != asEXECUTION_FINISHED) {
        mvExceptions.push_back(sWhat + "  did not finish");
      }
      // Unprepare() lets go of the function and the call's objects, and Release() gives back the
      // reference CompileFunction handed out. Without both, the compiled functions would pile up
      // over the sweep.
      mpContext->Unprepare();
      pCall->Release();
      ++mlCalls;
    }
  }

  asIScriptEngine* mpEngine;
  cFixtures& mFixtures;
  asIScriptModule* mpModule = nullptr;
  asIScriptContext* mpContext = nullptr;
  std::set<int> msetFixtureTypes;
};

TEST(ScriptApiNullHandleTest, NullInEveryHandleParameterOfTheRegisteredApiIsACallThatReturns) {
  test::cScriptApiTestEngine script;
  cFixtures fixtures;
  // Installed only once the fixtures stand, so a report belongs to the sweep and not to their
  // setup, when gsCurrentCall is still empty.
  for (int lSignal : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT}) std::signal(lSignal, ReportCrash);
  cNullSweep sweep(script.Engine(), fixtures);
  {
    test::cLogCapture log;
    sweep.Run();
  }
  // gsCurrentCall keeps the text of the last call, so a crash in a later test would otherwise be
  // blamed on it.
  for (int lSignal : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT}) std::signal(lSignal, SIG_DFL);
  std::string sLeftOut;
  for (const std::string& sType : sweep.mvLeftOutTypes) sLeftOut += " " + sType;
  std::printf("%d calls with a null handle; %d declarations left out for want of a fixture, on the types:%s\n",
              sweep.mlCalls, sweep.mlLeftOut, sLeftOut.c_str());
  // A call that doesn't compile is a failure and not a left-out one: the declaration went
  // untested, and Argument() built something its parameters don't accept.
  for (const std::string& sCall : sweep.mvNotCompiled) ADD_FAILURE() << "does not compile: " << sCall;
  // A script exception is a refusal the script sees; list them for the reader.
  for (const std::string& sCall : sweep.mvExceptions) std::printf("exception: %s\n", sCall.c_str());
  // The scene and physics fixtures are reached: a sweep that silently shrank would find nothing.
  EXPECT_GT(sweep.mlCalls, 200);
}

// The calls the sweep first found ending the process, each now a logged refusal with its result.
TEST(ScriptApiNullHandleTest, TheSpotLightAndTheWorldsIdsRefuseNull) {
  test::cScriptApiTestEngine script;
  cFixtures fixtures;
  asIScriptModule* pModule = script.Build("nulls", R"(
    cLightSpot@ gSpot; cWorld@ gWorld;
    bool BV() { return gSpot.CollidesWithBV(null); }
    bool Frustum() { return gSpot.CollidesWithFrustum(null); }
    bool Id() { return gWorld.SetEntityID(null, tID()) == tID_Invalid; }
    bool IdParts() { return gWorld.SetEntityID(null, eIDSpace(0), 1, 2) == tID_Invalid; }
  )");
  ASSERT_NE(pModule, nullptr);
  *static_cast<void**>(pModule->GetAddressOfGlobalVar(pModule->GetGlobalVarIndexByName("gSpot"))) =
      fixtures.mapObjects["cLightSpot"];
  *static_cast<void**>(pModule->GetAddressOfGlobalVar(pModule->GetGlobalVarIndexByName("gWorld"))) = &fixtures.mWorld;
  // The names are part of the check. "bool " is five characters, so mpDecl[5] is the first letter
  // of the name: 'I' for Id and IdParts, which must return true, and 'B' or 'F' for the other two,
  // which must return false. A new case has to keep to this.
  const struct {
    const char* mpDecl;
    const char* mpLine;
  } kCases[] = {
      {"bool BV()", "ERROR: Spot light 'spot' can't test a null bounding volume!\n"},
      {"bool Frustum()", "ERROR: Spot light 'spot' can't test a null frustum!\n"},
      {"bool Id()", "ERROR: Can't set the id of a null entity!\n"},
      {"bool IdParts()", "ERROR: Can't set the id of a null entity!\n"},
  };
  for (const auto& c : kCases) {
    // A new capture for each case: Id and IdParts log the same line, and a shared one would count
    // 2 at the second.
    test::cLogCapture log;
    // The spot light's tests answer no collision, the ids are left invalid.
    EXPECT_EQ(script.Call<bool>(pModule, c.mpDecl), c.mpDecl[5] == 'I') << c.mpDecl;
    // Exactly one line: the refusal is neither silent nor logged twice.
    EXPECT_EQ(log.Count(c.mpLine), 1) << c.mpDecl;
  }
}

}  // namespace
}  // namespace vyke
