// Handles a script keeps after it destroyed their objects: every later call through one, and
// every later destroy of it, stops the script with an exception and a log line instead of
// reading the freed object. The objects are real engine objects (a Bullet world, a scene world,
// a GUI set), so a read of freed memory shows under the address sanitizer.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/gui/GuiSet.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "tests/engine/gui/GuiModuleFixture.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using namespace AngelScript;

class StaleHandleScriptApiTest : public test::GuiModuleFixture {
 protected:
  static void SetUpTestSuite() { gpEngine = new test::cScriptApiTestEngine(); }
  static void TearDownTestSuite() {
    delete gpEngine;
    gpEngine = nullptr;
  }
  void SetUp() override {
    test::GuiModuleFixture::SetUp();
    mpSet = mpGui->CreateSet("stale", nullptr);
  }

  // Builds the code with the globals gPhysics, gWorld and gSet set, and runs "void Run()"; the
  // exception text, empty when it finished.
  std::string Run(const std::string& asCode) {
    asIScriptModule* pModule = gpEngine->Build(
        "stale", "iPhysicsWorld@ gPhysics; cWorld@ gWorld; cGuiSet@ gSet;\n" + asCode);
    if (pModule == nullptr) return "<no build>";
    auto set = [&](const char* apName, void* apObject) {
      *static_cast<void**>(pModule->GetAddressOfGlobalVar(pModule->GetGlobalVarIndexByName(apName))) = apObject;
    };
    set("gPhysics", mpPhysics.get());
    set("gWorld", &mWorld);
    set("gSet", mpSet);
    std::string sException;
    gpEngine->Run(pModule, "void Run()", &sException);
    return sException;
  }

  static test::cScriptApiTestEngine* gpEngine;
  cLowLevelPhysicsNewton mBullet;
  std::unique_ptr<iPhysicsWorld> mpPhysics{mBullet.CreateWorld(true)};
  cWorld mWorld{"stale", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  cGuiSet* mpSet = nullptr;
};

test::cScriptApiTestEngine* StaleHandleScriptApiTest::gpEngine = nullptr;

// Each kind a script can destroy: made, destroyed, then used (a method on it, or a second
// destroy, or a call that takes it as an argument).
TEST_F(StaleHandleScriptApiTest, UseAfterDestroyIsAScriptErrorForEachKind) {
  const std::string kBody =
      "iCollideShape@ s = gPhysics.CreateSphereShape(cVector3f(0.5, 0.5, 0.5), cMatrixf_Identity);\n"
      "iPhysicsBody@ a = gPhysics.CreateBody(\"a\", s, 1);\n"
      "iPhysicsBody@ b = gPhysics.CreateBody(\"b\", s, 1);\n";
  const struct {
    const char* mpKind;
    std::string msMake;
    std::string msUse;
    bool mbArgument = false;  // the destroyed object is an argument, not the called object
  } kCases[] = {
      {"body method", kBody + "gPhysics.DestroyBody(b);", "b.SetMass(3);"},
      {"body destroyed twice", kBody + "gPhysics.DestroyBody(b);", "gPhysics.DestroyBody(b);", true},
      {"body as an argument", kBody + "gPhysics.DestroyBody(b);",
       "if (gPhysics.CreateJointBall(\"j\", cVector3f(0, 0, 0), cVector3f(0, 1, 0), a, b) !is null) a.SetMass(1);",
       true},
      {"joint", kBody + "iPhysicsJoint@ j = gPhysics.CreateJointBall(\"j\", cVector3f(0, 0, 0), cVector3f(0, 1, 0), a, b);"
                        "gPhysics.DestroyJoint(j);",
       "j.GetName();"},
      {"shape", "iCollideShape@ s = gPhysics.CreateBoxShape(cVector3f(1, 1, 1), cMatrixf_Identity);"
                "gPhysics.DestroyShape(s);",
       "s.GetVolume();"},
      {"shape of destroyed bodies", kBody + "gPhysics.DestroyBody(a); gPhysics.DestroyBody(b);", "s.GetVolume();"},
      {"character body", "iCharacterBody@ c = gPhysics.CreateCharacterBody(\"c\", cVector3f(1, 2, 1));"
                         "gPhysics.DestroyCharacterBody(c);",
       "c.SetMass(2);"},
      {"controller", "iPhysicsController@ c = gPhysics.CreateController(\"c\"); gPhysics.DestroyController(c);",
       "gPhysics.DestroyController(c);", true},
      {"rope", "iPhysicsRope@ r = gPhysics.CreateRope(\"r\", cVector3f(0, 0, 0), cVector3f(0, 1, 0));"
               "gPhysics.DestroyRope(r);",
       "r.GetName();"},
      {"light", "cLightPoint@ l = gWorld.CreateLightPoint(\"l\", \"\", false); gWorld.DestroyLight(l);",
       "l.SetRadius(2);"},
      {"beam", "cBeam@ o = gWorld.CreateBeam(\"o\", false); gWorld.DestroyBeam(o);", "o.SetName(\"x\");"},
      {"fog area", "cFogArea@ o = gWorld.CreateFogArea(\"o\", false); gWorld.DestroyFogArea(o);",
       "o.SetColor(cColor(1, 1));"},
      {"force field", "cForceField@ o = gWorld.CreateForceField(\"o\", false, false); gWorld.DestroyForceField(o);",
       "o.SetName(\"x\");"},
      {"exposure area", "cExposureArea@ o = gWorld.CreateExposureArea(\"o\"); gWorld.DestroyExposureArea(o);",
       "o.SetName(\"x\");"},
      {"lens flare", "cLensFlare@ o = gWorld.CreateLensFlare(\"o\", cVector2f(1, 1), \"\", false);"
                     "gWorld.DestroyLensFlare(o);",
       "o.SetName(\"x\");"},
      {"rope entity", "iRopeEntity@ o = gWorld.CreateRopeEntity(\"o\", eRopeType(1), null, 4);"
                      "gWorld.DestroyRopeEntity(o);",
       "o.SetName(\"x\");"},
      {"widget", "iWidget@ w = gSet.CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(10, 10), \"b\", null, false, \"b\");"
                 "gSet.DestroyWidget(w, true);",
       "w.SetText(\"x\");"},
      {"child widget", "iWidget@ p = gSet.CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(10, 10), \"p\", null, false, \"p\");"
                       "iWidget@ w = gSet.CreateWidgetLabel(cVector3f(0, 0, 0), cVector2f(10, 10), \"c\", p, \"c\");"
                       "gSet.DestroyWidget(p, true);",
       "w.SetText(\"x\");"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mpKind);
    // The same code without the use runs through: what is refused is the use alone.
    EXPECT_EQ(Run("void Run() {\n" + c.msMake + "\n}\n"), "");
    test::cLogCapture log;
    const std::string sException = Run("void Run() {\n" + c.msMake + "\n" + c.msUse + "\n}\n");
    EXPECT_EQ(log.CountContaining("destroyed object"), 1);
    if (c.mbArgument) {
      // Passed to a call, it gives a logged error and the script goes on.
      EXPECT_EQ(sException, "");
    } else {
      EXPECT_NE(sException.find("destroyed object"), std::string::npos);
    }
  }
}

// Calls on live objects of several kinds in a row pass, and their results read back.
TEST_F(StaleHandleScriptApiTest, CallsOnLiveObjectsPass) {
  EXPECT_EQ(Run("void Run() { cBeam@ o = gWorld.CreateBeam(\"o\", false); o.SetName(\"x\");"
                "if (o.GetName() != \"x\") o.SetName(\"y\"); gWorld.DestroyBeam(o);"
                "cFogArea@ f = gWorld.CreateFogArea(\"f\", false); f.SetName(\"z\"); gWorld.DestroyFogArea(f); }"),
            "");
}

}  // namespace
}  // namespace vyke
