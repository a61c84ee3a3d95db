/*
 * Checks the script functions that narrow an entity or light handle to a derived class. A test
 * builds a small AngelScript module of one-line wrappers, makes engine objects, sends their
 * addresses through Cast and compares what comes back with the C++ pointer. The script engine is
 * created once for the suite and shared, while the mesh, the world and the module pointer are new
 * for each test. mpModule has to be set from Build before Cast is used, since Cast looks the
 * wrapper up there.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/scene/Beam.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/Entity3D.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/RopeEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"

namespace vyke {
namespace {

using namespace AngelScript;

class SceneScriptApiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpEngine = new test::cScriptApiTestEngine(); }
  static void TearDownTestSuite() {
    delete gpEngine;
    gpEngine = nullptr;
  }
  // Has to happen before a mesh entity is made: the first test takes submesh entity 0 from one and
  // stops if it is null.
  SceneScriptApiTest() { mMesh.CreateSubMesh("body"); }
  static test::cScriptApiTestEngine& Script() { return *gpEngine; }
  static test::cScriptApiTestEngine* gpEngine;

  // The handle the script function asDecl returns for the one handle argument.
  void* Cast(const char* apDecl, void* apArgument) {
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    asIScriptFunction* pFunc = mpModule->GetFunctionByDecl(apDecl);
    EXPECT_NE(pFunc, nullptr) << apDecl;
    void* pResult = nullptr;
    // A missing function has already been recorded as a failure, so the null returned then cannot
    // let a test pass that expects null.
    if (pFunc) {
      pContext->Prepare(pFunc);
      pContext->SetArgObject(0, apArgument);
      EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED) << apDecl;
      // Read before the context goes back to the engine, as the context holds the return value.
      // Callers only compare the address.
      pResult = pContext->GetReturnObject();
    }
    Script().Engine()->ReturnContext(pContext);
    return pResult;
  }

  // Declared before mWorld and so destroyed after it: the mesh is still there while the world
  // goes, along with the entity made from it.
  cMesh mMesh{"box.msh", u"/box.msh", nullptr, nullptr};
  cWorld mWorld{"test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  asIScriptModule* mpModule = nullptr;
};
test::cScriptApiTestEngine* SceneScriptApiTest::gpEngine = nullptr;

// A downcast gives the same object as the target class when its type matches, else null.
TEST_F(SceneScriptApiTest, DowncastsTestTheEntityAndLightType) {
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty log.
  EXPECT_TRUE(Script().RegistrationLog().empty()) << Script().RegistrationLog().front();
  // The declarations must match the strings given to Cast below. NoResult is never run; compiling
  // it shows that cScene_WorldExists can be called as a statement.
  mpModule = Script().Build("scene", R"(
    cMeshEntity@ ToMesh(iEntity3D@ e) { return cScene_ToMeshEntity(e); }
    cSubMeshEntity@ ToSubMesh(iEntity3D@ e) { return cScene_ToSubMeshEntity(e); }
    iRopeEntity@ ToRope(iEntity3D@ e) { return cScene_ToRopeEntity(e); }
    cRopeEntity3D@ ToRope3D(iEntity3D@ e) { return cScene_ToRopeEntity3D(e); }
    cRopeEntityBillboard@ ToRopeBillboard(iEntity3D@ e) { return cScene_ToRopeEntityBillboard(e); }
    cBeam@ ToBeam(iEntity3D@ e) { return cScene_ToBeam(e); }
    cLightSpot@ ToSpot(iLight@ l) { return cScene_ToLightSpot(l); }
    cLightPoint@ ToPoint(iLight@ l) { return cScene_ToLightPoint(l); }
    void NoResult(cWorld@ w) { cScene_WorldExists(w); }
  )");
  ASSERT_NE(mpModule, nullptr);
  cMeshEntity* pMesh = mWorld.CreateMeshEntity("crate", &mMesh, false);
  cSubMeshEntity* pSub = pMesh->GetSubMeshEntity(0);
  iRopeEntity* pBillboardRope = mWorld.CreateRopeEntity("rope", eRopeType_Billboard, nullptr, 8);
  iRopeEntity* p3DRope = mWorld.CreateRopeEntity("tube", eRopeType_3D, nullptr, 8);
  cBeam* pBeam = mWorld.CreateBeam("beam", false);
  cLightSpot* pSpot = mWorld.CreateLightSpot("spot", "", false);
  ASSERT_NE(pSub, nullptr);

  // Cast takes a void*, so the conversion to the interface has to happen first: the script expects
  // an iEntity3D or iLight address, which can differ from the start of the object if the class has
  // several bases. The expected values convert the derived pointer directly.
  auto entity = [](iEntity3D* apEntity) { return static_cast<void*>(apEntity); };
  auto light = [](iLight* apLight) { return static_cast<void*>(apLight); };
  EXPECT_EQ(Cast("cMeshEntity@ ToMesh(iEntity3D@)", entity(pSub)), nullptr);
  EXPECT_EQ(Cast("cMeshEntity@ ToMesh(iEntity3D@)", entity(pMesh)), static_cast<void*>(pMesh));
  EXPECT_EQ(Cast("cSubMeshEntity@ ToSubMesh(iEntity3D@)", entity(pSub)), static_cast<void*>(pSub));
  EXPECT_EQ(Cast("iRopeEntity@ ToRope(iEntity3D@)", entity(pBillboardRope)), static_cast<void*>(pBillboardRope));
  EXPECT_EQ(Cast("iRopeEntity@ ToRope(iEntity3D@)", entity(p3DRope)), static_cast<void*>(p3DRope));
  // Both ropes pass as iRopeEntity, but a concrete rope class must accept only the rope made with
  // its own type.
  EXPECT_EQ(Cast("cRopeEntity3D@ ToRope3D(iEntity3D@)", entity(pBillboardRope)), nullptr);
  // p3DRope is an iRopeEntity*, so only a non-null answer is checked, not the address of the
  // derived object.
  EXPECT_NE(Cast("cRopeEntity3D@ ToRope3D(iEntity3D@)", entity(p3DRope)), nullptr);
  EXPECT_EQ(Cast("cRopeEntityBillboard@ ToRopeBillboard(iEntity3D@)", entity(p3DRope)), nullptr);
  EXPECT_EQ(Cast("cBeam@ ToBeam(iEntity3D@)", entity(pBeam)), static_cast<void*>(pBeam));
  EXPECT_EQ(Cast("cBeam@ ToBeam(iEntity3D@)", entity(pMesh)), nullptr);
  EXPECT_EQ(Cast("cLightSpot@ ToSpot(iLight@)", light(pSpot)), static_cast<void*>(pSpot));
  EXPECT_EQ(Cast("cLightSpot@ ToSpot(iLight@)", nullptr), nullptr);
  EXPECT_EQ(Cast("cLightPoint@ ToPoint(iLight@)", light(pSpot)), nullptr);
  // cScene_WorldExists gives a script nothing to use.
  std::string sMessages;
  // Build gives null for a script that does not compile, which is what returning the call as a
  // bool must lead to. The result is not stored, so mpModule keeps the first module.
  EXPECT_EQ(Script().Build("scene_result", "bool Exists(cWorld@ w) { return cScene_WorldExists(w); }", &sMessages),
            nullptr);
}

// The other downcasts: each gives the object as its own class, at that class's start, for its own
// type and null for another type or null.
TEST_F(SceneScriptApiTest, EveryDowncastAnswersItsOwnTypeOnly) {
  mpModule = Script().Build("scene_casts", R"(
    cBillboard@ ToBillboard(iEntity3D@ e) { return cScene_ToBillboard(e); }
    cForceField@ ToForceField(iEntity3D@ e) { return cScene_ToForceField(e); }
    cLensFlare@ ToLensFlare(iEntity3D@ e) { return cScene_ToLensFlare(e); }
    cSoundEntity@ ToSoundEntity(iEntity3D@ e) { return cScene_ToSoundEntity(e); }
    cLightBox@ ToBox(iLight@ l) { return cScene_ToLightBox(l); }
    cLightDirectional@ ToDirectional(iLight@ l) { return cScene_ToLightDirectional(l); }
    cLightPoint@ ToPoint(iLight@ l) { return cScene_ToLightPoint(l); }
  )");
  ASSERT_NE(mpModule, nullptr);
  cBillboard* pBillboard = mWorld.CreateBillboard("sign", cVector2f(1, 1), eBillboardType_Point, "", false);
  cForceField* pField = mWorld.CreateForceField("wind", false, false);
  cLensFlare* pFlare = mWorld.CreateLensFlare("sun", cVector2f(1, 1), "", false);
  cLightBox* pBox = mWorld.CreateLightBox("box", false);
  cLightPoint* pPoint = mWorld.CreateLightPoint("bulb", "", false);
  cLightDirectional directional("sky", nullptr);
  // Without these checks a failed creation could go unnoticed: its row would compare a null answer
  // with a null expectation and pass.
  ASSERT_NE(pBillboard, nullptr);
  ASSERT_NE(pField, nullptr);
  ASSERT_NE(pFlare, nullptr);

  // A matching row converts its pointer twice, to iEntity3D* for the argument and straight to
  // void* for the expected result, so a cast that does not adjust the address fails where the two
  // differ. cSoundEntity has rows for a wrong type and for null only.
  const struct {
    const char* mpDecl;
    iEntity3D* mpArgument;
    void* mpExpected;
  } kEntities[] = {
      {"cBillboard@ ToBillboard(iEntity3D@)", pBillboard, pBillboard},
      {"cBillboard@ ToBillboard(iEntity3D@)", pField, nullptr},
      {"cForceField@ ToForceField(iEntity3D@)", pField, pField},
      {"cForceField@ ToForceField(iEntity3D@)", pFlare, nullptr},
      {"cLensFlare@ ToLensFlare(iEntity3D@)", pFlare, pFlare},
      {"cLensFlare@ ToLensFlare(iEntity3D@)", nullptr, nullptr},
      {"cSoundEntity@ ToSoundEntity(iEntity3D@)", pBillboard, nullptr},
      {"cSoundEntity@ ToSoundEntity(iEntity3D@)", nullptr, nullptr},
  };
  for (const auto& c : kEntities) EXPECT_EQ(Cast(c.mpDecl, c.mpArgument), c.mpExpected) << c.mpDecl;
  // The same scheme with iLight* as the argument type. ToPoint gets a real point light here; the
  // first test gives it a spot light.
  const struct {
    const char* mpDecl;
    iLight* mpArgument;
    void* mpExpected;
  } kLights[] = {
      {"cLightBox@ ToBox(iLight@)", pBox, pBox},
      {"cLightBox@ ToBox(iLight@)", pPoint, nullptr},
      {"cLightDirectional@ ToDirectional(iLight@)", &directional, &directional},
      {"cLightDirectional@ ToDirectional(iLight@)", pBox, nullptr},
      {"cLightPoint@ ToPoint(iLight@)", pPoint, pPoint},
      {"cLightPoint@ ToPoint(iLight@)", &directional, nullptr},
      {"cLightPoint@ ToPoint(iLight@)", nullptr, nullptr},
  };
  for (const auto& c : kLights) EXPECT_EQ(Cast(c.mpDecl, c.mpArgument), c.mpExpected) << c.mpDecl;
}

}  // namespace
}  // namespace vyke
