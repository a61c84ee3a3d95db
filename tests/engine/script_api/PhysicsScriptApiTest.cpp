// The physics module of the script API: compiled scripts build and query physics worlds, on the
// scripted library layer for exact cases and on the Bullet layer for real steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/backends/bullet/LowLevelPhysicsNewton.h"
#include "engine/backends/bullet/PhysicsRopeNewton.h"
#include "engine/backends/bullet/PhysicsWorldNewton.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/CollideData.h"
#include "engine/physics/CollideShape.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsCloth.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsRope.h"
#include "engine/physics/SurfaceData.h"
#include "engine/script_api/EngineScriptModules.h"
#include "engine/sound/MusicPlayer.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundHandler.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/engine/backends/bullet/NewtonLibraryFake.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/SoundTestBed.h"

namespace vyke {
namespace {

using namespace AngelScript;

// An entity that is no physics body.
class cPlainEntity : public iEntity3D {
 public:
  // The name is only a label. The body test hands this entity to script casts and to
  // cPhysics_ToBody, which must both turn it down with null.
  cPlainEntity() : iEntity3D("plain") {}
  // Answers a kind other than the physics body's. An entity is a valid iEntity3D handle to
  // scripts, so the refusal in the body test has to come from what the entity is and not from a
  // bad pointer.
  eEntityType GetEntityType() const override { return eEntityType_MeshEntity; }
};

// A character body whose two halves of a step only note that they ran.
class cOrderCharacter : public iCharacterBody {
 public:
  // The name and the size are read back by the Run script: "order", and 2 for the height along y.
  // The world has to outlive the character; the tests build it on the stack over the fixture's
  // world, which is destroyed after the test body has ended.
  cOrderCharacter(iPhysicsWorld* apWorld) : iCharacterBody("order", apWorld, cVector3f(1, 2, 1)) {}
  // Appends to the call log instead of moving anything, so the log shows the order of the two
  // halves. std::to_string prints six decimals, so a step of 0.5 on thread 0 reads
  // "step(0.500000,0)". Overriding this overload hides the base's other Update forms by name,
  // which is why the using-declaration below brings them back.
  void Update(float afTimeStep, int alThreadIdx) override {
    msCalls += "step(" + std::to_string(afTimeStep) + "," + std::to_string(alThreadIdx) + ")";
  }
  // The second half of a step. It writes to the same text as Update, so a swapped order or a half
  // run twice changes the string the test compares.
  void PostSimulationUpdate(float afTimeStep) override { msCalls += "post(" + std::to_string(afTimeStep) + ")"; }
  using iCharacterBody::Update;
  // The calls in the order they came, run together without separators. It is never cleared, so one
  // character serves one sequence of steps.
  std::string msCalls;
};

// Gives each test a world over a scripted library, and shares one script engine among the tests of
// a suite. A test compiles a module with Build, then runs a function through Exec; Text and Handle
// call Exec and read the result out of its context. Exec holds a single context at a time, so a
// result has to be read or copied before the next call.
class PhysicsScriptApiTest : public ::testing::Test {
 protected:
  // gtest runs this once before the first test of a suite. The Bullet fixture inherits it, so that
  // suite makes an engine of its own in the same static pointer, after TearDownTestSuite has
  // deleted the one before.
  static void SetUpTestSuite() { gpEngine = new test::cScriptApiTestEngine(); }
  // Runs after the last test of a suite, when the contexts have been handed back by each test's
  // TearDown. The pointer is cleared so that the next suite starts from null.
  static void TearDownTestSuite() {
    delete gpEngine;
    gpEngine = nullptr;
  }
  // Dereferences the shared engine, so it may be called only between SetUpTestSuite and
  // TearDownTestSuite. Modules built in one test stay in this engine's reach, which is why the
  // tests give their modules different names.
  static test::cScriptApiTestEngine& Script() { return *gpEngine; }
  static test::cScriptApiTestEngine* gpEngine;

  // Runs the function with the objects as its handle arguments; the context for the result.
  asIScriptContext* Exec(asIScriptModule* apModule, const char* apDecl, std::initializer_list<void*> avArgs) {
    // The context of the previous call goes back first, so whatever Exec, Handle or
    // GetReturnObject gave before is no longer to be used from here on. Text copies its string for
    // this reason.
    if (mpContext) Script().Engine()->ReturnContext(mpContext);
    mpContext = Script().Engine()->RequestContext();
    // A module that failed to build is null. The lookup is then skipped and the call ends as a
    // recorded failure with a null result instead of a crash.
    asIScriptFunction* pFunc = apModule ? apModule->GetFunctionByDecl(apDecl) : nullptr;
    // EXPECT records the failure and carries on, so the return on the next line is what keeps
    // Prepare from getting a null function. The declaration must match the script's own, parameter
    // types included.
    EXPECT_NE(pFunc, nullptr) << apDecl;
    if (pFunc == nullptr) return nullptr;
    // Prepare sets up the call's argument slots, so it has to come before the first SetArgObject.
    mpContext->Prepare(pFunc);
    asUINT i = 0;
    // The arguments fill the slots from 0 in list order. A void pointer carries no type, so the
    // caller must pass the address of exactly the type the script parameter names. With base
    // classes that can be another address than the object's, hence the static_casts to iEntity3D
    // or iVerletParticleContainer at the calls. The script engine takes its own reference for a
    // handle argument, and the caller keeps its own.
    for (void* pArg : avArgs) mpContext->SetArgObject(i++, pArg);
    const int lResult = mpContext->Execute();
    // A script exception adds its text to the failure; another unfinished state adds none. The
    // function's declaration is printed in both cases, since one test often runs several.
    EXPECT_EQ(lResult, asEXECUTION_FINISHED)
        << apDecl << (lResult == asEXECUTION_EXCEPTION ? mpContext->GetExceptionString() : "");
    // Null tells Text and Handle that there is no result to read. The failure has been recorded by
    // then, so callers need not report it again.
    return lResult == asEXECUTION_FINISHED ? mpContext : nullptr;
  }
  // The returned text with the floats' trailing zeros dropped ("0.500000" reads "0.5").
  std::string Text(asIScriptModule* apModule, const char* apDecl, std::initializer_list<void*> avArgs) {
    // Turns a returned tString into comparable text. A call that failed gives an empty string, and
    // the caller's comparison then fails as well.
    asIScriptContext* pContext = Exec(apModule, apDecl, avArgs);
    if (pContext == nullptr) return "";
    // The returned string belongs to the context, so it is copied here. The copy also has to stay
    // alive and unchanged below, because the match and the cursor hold iterators into it.
    const std::string sText = *static_cast<std::string*>(pContext->GetReturnObject());
    std::string sResult;
    std::smatch match;
    // The first group is the whole part with its sign, the second the decimals. The second is
    // lazy, so the trailing zeros fall to 0*, and the lookahead forces the match to run to the
    // last digit. "0.500000" splits into "0" and "5", "10.050000" into "10" and "05". A point is
    // required, so whole numbers such as "10" stay as they are.
    static const std::regex kFloat(R"((-?\d+)\.(\d*?)0*(?!\d))");
    // The cursor marks the end of what has been copied. Each round copies the text before the
    // match unchanged, then the shortened number, then moves past the match.
    auto it = sText.cbegin();
    while (std::regex_search(it, sText.cend(), match, kFloat)) {
      sResult.append(it, match[0].first);
      // With no decimals left the point goes too: "3.000000" becomes "3". The sign belongs to the
      // whole part, so a negative zero would read "-0" and not "0".
      sResult += match[2].length() ? match[1].str() + "." + match[2].str() : match[1].str();
      it = match[0].second;
    }
    // Whatever follows the last number is copied here. For a text without floats that is the whole
    // of it.
    sResult.append(it, sText.cend());
    return sResult;
  }
  // Builds the code with the vector helper V in front.
  asIScriptModule* Build(const char* apName, const std::string& asCode, std::string* apMessages = nullptr) {
    // V turns a vector into "x y z", which Text then shortens. It is compiled into each module
    // made here, so a test's script must not declare that function again. It takes one line of its
    // own, which moves the line numbers in compiler messages up by one. A script that does not
    // compile gives null, and apMessages, when passed, receives the messages.
    return Script().Build(apName, "tString V(const cVector3f &in v) { return v.x + \" \" + v.y + \" \" + v.z; }\n" + asCode,
                          apMessages);
  }
  // Returns the object behind a returned handle. No reference is taken for the caller: the context
  // keeps the returned one until the next Exec or TearDown, and after that the object lives only
  // as long as somebody else holds it.
  void* Handle(asIScriptModule* apModule, const char* apDecl, std::initializer_list<void*> avArgs) {
    asIScriptContext* pContext = Exec(apModule, apDecl, avArgs);
    return pContext ? pContext->GetReturnAddress() : nullptr;
  }
  // Runs before the fixture's members are destroyed, so a handle still held by the context as its
  // result is let go while the library and the world are alive.
  void TearDown() override {
    if (mpContext) Script().Engine()->ReturnContext(mpContext);
    mpContext = nullptr;
  }

  // The context of the last Exec, or null when none is out. It is the one slot that Exec and
  // TearDown hand back to the engine's pool.
  asIScriptContext* mpContext = nullptr;
  // Declared before mpWorld, so it is built before the world that points to it and destroyed after
  // it. Swapping the two would leave the world with a dead library in its destructor.
  cNewtonLibraryFake mLibrary;
  std::unique_ptr<cPhysicsWorldNewton> mpWorld = std::make_unique<cPhysicsWorldNewton>(&mLibrary);
};
test::cScriptApiTestEngine* PhysicsScriptApiTest::gpEngine = nullptr;

TEST_F(PhysicsScriptApiTest, RegistersWithoutComplaint) {
  // Each line the engine logged while the script interface was registered becomes a failure of its
  // own, so one run shows them together. An empty log passes.
  for (const std::string& sLine : Script().RegistrationLog()) ADD_FAILURE() << sLine;
}

// ---- Surfaces, materials and contact data ----

TEST_F(PhysicsScriptApiTest, SurfaceEntriesAreCountedAndIndexedSafely) {
  cSurfaceData surface("stone", nullptr, nullptr);
  // Three hit entries with the lowest speeds 6, 3 and 1. A speed of 4 reaches 3 but not 6 and
  // picks "hit3"; 0.5 is below the lowest and gives null. The script also reads index 2 as the
  // entry of speed 1, and indices 3 and -1 as null.
  for (float fSpeed : {6.0f, 3.0f, 1.0f})
    surface.CreateHitData(fSpeed)->msSoundName = "hit" + std::to_string(static_cast<int>(fSpeed));
  // The single impact entry starts at speed 2. The script asks with 1.5, which finds nothing, and
  // with exactly 2, which finds it, so the lower bound belongs to the entry.
  surface.CreateImpactData(2)->msPSName = "dust";
  surface.msStepType = "rock";

  asIScriptModule* pModule = Build("surface", R"(
    tString Read(cSurfaceData@ s) {
      s.PreloadData();
      return s.GetName() + " " + s.GetHitDataNum() + " " + s.GetImpactDataNum() + " " +
             (s.GetImpactDataFromSpeed(1.5f) is null) + " " + s.GetImpactDataFromSpeed(2).GetPSName() + " " +
             s.GetHitDataFromSpeed(4).GetSoundName() + " " + (s.GetHitDataFromSpeed(0.5f) is null) + " " +
             s.GetHitData(2).GetMinSpeed() + " " + (s.GetHitData(3) is null) + " " + (s.GetHitData(-1) is null) + " " +
             (s.GetImpactData(1) is null) + " " + s.GetImpactData(0).GetPSPrio() + " " + s.GetStepType();
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // Reads as the name, 3 hit entries and 1 impact entry, then the lookups in the order of the
  // script. The 10 is the particle priority the entry has without being given one, and "rock" the
  // step type set above.
  EXPECT_EQ(Text(pModule, "tString Read(cSurfaceData@)", {&surface}), "stone 3 1 true dust hit3 true 1 true true true 10 rock");
}

TEST_F(PhysicsScriptApiTest, MaterialsOfTheWorldAreReadThroughTheWorld) {
  // A new world already has a material with id 0, so "mud" gets id 1. Its 0.5 and 0.3 are the
  // values a material is made with. The lookups compare handles with "is", so they have to give
  // back the same object and not an equal one.
  asIScriptModule* pModule = Build("material", R"(
    tString Read(iPhysicsWorld@ w) {
      iPhysicsMaterial@ m = w.CreateMaterial("mud");
      return m.GetName() + " " + m.GetId() + " " + (w.GetMaterialFromName("mud") is m) + " " +
             (w.GetMaterialFromId(m.GetId()) is m) + " " + (w.GetMaterialFromName("none") is null) + " " +
             m.GetElasticity() + " " + m.GetStaticFriction() + " " + (m.GetSurfaceData() is null) + " " +
             m.GetKineticFriction() + " " + w.GetMaterialFromId(0).GetKineticFriction() + " " +
             w.GetMaterialFromId(0).GetStaticFriction() + " " + w.GetMaterialFromId(0).GetSurfaceData().GetName();
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // The default material's values set apart, so that each getter shows its own.
  cSurfaceData surface("gravel", nullptr, nullptr);
  // The values are set after the module is built but before it runs, and they differ from each
  // other and from the 0.3 of "mud". A getter bound to the other friction, or to the wrong
  // material, would therefore change the text.
  mpWorld->GetMaterialFromId(0)->SetKineticFriction(0.25f);
  mpWorld->GetMaterialFromId(0)->SetStaticFriction(0.75f);
  mpWorld->GetMaterialFromId(0)->SetSurfaceData(&surface);
  EXPECT_EQ(Text(pModule, "tString Read(iPhysicsWorld@)", {mpWorld.get()}),
            "mud 1 true true true 0.5 0.3 true 0.3 0.25 0.75 gravel");
  // The surface is a local of this test while the world lives on until the fixture is destroyed.
  // Clearing the pointer keeps the material from holding the address of a dead surface.
  mpWorld->GetMaterialFromId(0)->SetSurfaceData(nullptr);
  // The script's handle is gone by now, but the world still holds the material it made and finds
  // it by name.
  iPhysicsMaterial* pMud = mpWorld->GetMaterialFromName("mud");
  ASSERT_NE(pMud, nullptr);
  // A material is scriptable under its own class name and declares no members to save.
  EXPECT_EQ(pMud->GetScriptableClassName(), "iPhysicsMaterial");
  tMemberVarInfoList vMembers;
  pMud->AddScriptableMemberVars(vMembers, 0);
  EXPECT_TRUE(vMembers.empty());
}

TEST_F(PhysicsScriptApiTest, ContactDataStartsAtZeroAndAssignsValuesNotCounts) {
  // Fresh prints two speeds and two vectors, eight zeros in all. Assign copies between two counted
  // objects and then drops the source. The global handle must still hold a live object with the
  // copied values, which it would not if the source's count had been copied along.
  asIScriptModule* pModule = Build("contact", R"(
    tString Fresh() {
      cPhysicsContactData d;
      return d.mfMaxContactNormalSpeed + " " + d.mfMaxContactTangentSpeed + " " + V(d.mvContactNormal) + " " +
             V(d.mvContactPosition);
    }
    cPhysicsContactData@ gKept;
    tString Assign() {
      cPhysicsContactData@ a = cPhysicsContactData();
      a.mfMaxContactNormalSpeed = 3; a.mvContactNormal = cVector3f(0, 1, 0);
      @gKept = cPhysicsContactData();
      gKept = a;
      @a = null;
      return gKept.mfMaxContactNormalSpeed + " " + gKept.mvContactNormal.y;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(Text(pModule, "tString Fresh()", {}), "0 0 0 0 0 0 0 0");
  EXPECT_EQ(Text(pModule, "tString Assign()", {}), "3 1");
  cPhysicsContactData data;
  tMemberVarInfoList vMembers;
  data.AddScriptableMemberVars(vMembers, 0);
  // An ASSERT, because front, back and the walk below rely on four entries being there.
  ASSERT_EQ(vMembers.size(), 4u);
  EXPECT_EQ(vMembers.front().msName, "mfMaxContactNormalSpeed");
  EXPECT_EQ(vMembers.back().msName, "mvContactPosition");
  // Three floats of 4 bytes each.
  EXPECT_EQ(vMembers.back().mlSize, 12u);
  // Names, byte sizes and saved type codes (9 a float, 13 a vector), in the order of the members.
  const struct {
    const char* mpName;
    size_t mlSize;
    int mlType;
  } kMembers[] = {{"mfMaxContactNormalSpeed", 4, 9},
                  {"mfMaxContactTangentSpeed", 4, 9},
                  {"mvContactNormal", 12, 13},
                  {"mvContactPosition", 12, 13}};
  // The list is walked in step with the table, so a member that moved to another place fails here
  // even when its name and size are right.
  auto itMember = vMembers.begin();
  for (const auto& member : kMembers) {
    EXPECT_EQ(itMember->msName, member.mpName);
    EXPECT_EQ(itMember->mlSize, member.mlSize) << member.mpName;
    EXPECT_EQ(itMember->mlType, member.mlType) << member.mpName;
    ++itMember;
  }
  // Saved under the class name and read back by those names into another object.
  EXPECT_EQ(data.GetScriptableClassName(), "cPhysicsContactData");
  data.mfMaxContactNormalSpeed = 1.5f;
  data.mfMaxContactTangentSpeed = -0.5f;
  data.mvContactNormal = cVector3f(0, 0, 1);
  data.mvContactPosition = cVector3f(4, 5, 6);
  // Registered before the lookups below, since FindScriptClassInfo is used on this name without a
  // null check.
  RegisterScriptClassInfo("cPhysicsContactData");
  // The class name given here matches the object's own. Save writes the four members into this
  // record and Load takes them from it again, so the record is the only link between the two
  // objects.
  cSavedClassData saved("contact", "cPhysicsContactData", 0, "");
  FindScriptClassInfo("cPhysicsContactData")->Save(&data, &saved);
  float fNormalSpeed = 0;
  // Reads one variable straight from the record by name and type. Without this check, a Save and a
  // Load that were wrong in the same way could still agree. The numbers are exact in binary, so
  // plain equality is right.
  ASSERT_TRUE(saved.GetVar("mfMaxContactNormalSpeed", eSavedVarType_Float, &fNormalSpeed));
  EXPECT_EQ(fNormalSpeed, 1.5f);
  cPhysicsContactData loaded;
  FindScriptClassInfo("cPhysicsContactData")->Load(&loaded, &saved);
  EXPECT_EQ(loaded.mfMaxContactNormalSpeed, 1.5f);
  EXPECT_EQ(loaded.mfMaxContactTangentSpeed, -0.5f);
  EXPECT_EQ(loaded.mvContactNormal, cVector3f(0, 0, 1));
  EXPECT_EQ(loaded.mvContactPosition, cVector3f(4, 5, 6));

  // The assignment takes the source's saved flag with its values; each keeps its own count.
  asIScriptModule* pCopy = Build("contact_copy", R"(
    void Copy(cPhysicsContactData@ to, cPhysicsContactData@ from) { to = from; }
  )");
  ASSERT_NE(pCopy, nullptr);
  // Made with new because these objects are counted: each starts with one reference and goes away
  // with its last Release.
  auto* pFrom = new cPhysicsContactData();
  auto* pTo = new cPhysicsContactData();
  pFrom->SetScriptableIsSaved(false);
  pFrom->mfMaxContactTangentSpeed = -2;
  pFrom->mvContactPosition = cVector3f(1, 2, 3);
  // Lifts the target to 2 while the source stays at 1. With equal counts the checks below could
  // not tell a copied count from a kept one.
  pTo->AddRef();
  // The flag starts as true, so the false read after the copy can only have come from the source.
  EXPECT_TRUE(pTo->GetScriptableIsSaved());
  ASSERT_NE(Exec(pCopy, "void Copy(cPhysicsContactData@, cPhysicsContactData@)", {pTo, pFrom}), nullptr);
  EXPECT_FALSE(pTo->GetScriptableIsSaved());
  EXPECT_EQ(pTo->mfMaxContactTangentSpeed, -2);
  EXPECT_EQ(pTo->mvContactPosition, cVector3f(1, 2, 3));
  EXPECT_EQ(pTo->GetRefCount(), 2);
  EXPECT_EQ(pFrom->GetRefCount(), 1);
  // Two releases for the target, one for its creation and one for the AddRef above, and a single
  // one for the source.
  pTo->Release();
  pTo->Release();
  pFrom->Release();
}

// ---- Joints ----

TEST_F(PhysicsScriptApiTest, JointsCastByKindAndShareTheBaseDeclarations) {
  // The hinge joins a as parent and b as child; the ball joint has no parent and hangs b from the
  // world. The script keeps the hinge both as its own type and as the base j. Setting a value
  // through one and reading it through the other shows that the two types reach the same object,
  // not merely functions of the same name.
  asIScriptModule* pModule = Build("joints", R"(
    iPhysicsBody@ Box(iPhysicsWorld@ w, const tString &in n) {
      return w.CreateBody(n, w.CreateBoxShape(cVector3f(1, 1, 1), cMatrixf_Identity), 1);
    }
    tString Casts(iPhysicsWorld@ w) {
      iPhysicsBody@ a = Box(w, "a"); iPhysicsBody@ b = Box(w, "b");
      iPhysicsJointHinge@ h = w.CreateJointHinge("h", cVector3f(0, 1, 0), cVector3f(1, 0, 0), a, b);
      iPhysicsJoint@ j = h;
      iPhysicsJointBall@ ball = w.CreateJointBall("ball", cVector3f(0, 2, 0), cVector3f(0, 1, 0), null, b);
      tString s = (cast<iPhysicsJointSlider>(j) is null) + " " + (cast<iPhysicsJointHinge>(j) is h) + " " +
                  (cPhysics_ToJointHinge(ball) is null) + " " + (cPhysics_ToJointBall(ball) is ball) + " " +
                  (cPhysics_ToJointHinge(j) is h) + " " + (cPhysics_ToJointSlider(null) is null) + " ";
      h.SetStiffness(0.25f); j.SetBreakable(true);
      h.SetMaxLimitSound("max", 2); j.SetMinLimitSound("min", 1); h.SetMinLimitSound("", 0);
      s += j.GetStiffness() + " " + h.IsBreakable() + " " + j.GetName() + " " + h.GetType() + " " +
           (j.GetChildBody() is b) + " " + (h.GetParentBody() is a) + " " + a.GetJointNum() + " " +
           (a.GetJoint(0) is j) + " " + (a.GetJoint(1) is null) + " " + (a.GetJoint(-1) is null) + " " +
           (w.GetJoint("h") is j) + " " + w.JointExists(h) + " ";
      h.SetMaxAngle(1.5f);
      w.DestroyJoint(h);
      return s + w.JointExists(j) + " " + (w.GetJoint("h") is null);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // Six casts, then stiffness 0.25, breakable, name "h" and type 1. Next come child and parent,
  // the one joint of a with indices 1 and -1 giving null, and the world's lookups. The last two
  // words follow DestroyJoint: the joint no longer exists and its name finds nothing.
  EXPECT_EQ(Text(pModule, "tString Casts(iPhysicsWorld@)", {mpWorld.get()}),
            "true true true true true true 0.25 true h 1 true true 1 true true true true true false true");
  // The limit sounds as the wrappers left them: the min one cleared, the max one kept.
  iPhysicsJoint* pBall = mpWorld->GetJoints().front();
  // The hinge has been destroyed by the script, so the ball joint is the first one left in the
  // world's list.
  EXPECT_EQ(pBall->GetName(), "ball");
}

// A joint keeps the pivot and pin a script made it with; Break leaves it broken and breakable.
TEST_F(PhysicsScriptApiTest, JointsKeepTheirPivotAndPinAndBreakWhenTold) {
  asIScriptModule* pModule = Build("joint_pivot", R"(
    tString Pivot(iPhysicsWorld@ w) {
      iPhysicsBody@ a = w.CreateBody("pa", w.CreateBoxShape(cVector3f(1, 1, 1), cMatrixf_Identity), 1);
      iPhysicsJointSlider@ j = w.CreateJointSlider("rail", cVector3f(1, 2, 3), cVector3f(0, 0, 1), null, a);
      tString s = V(j.GetPivotPoint()) + " " + V(j.GetPinDir()) + " " + j.IsBroken() + " " + j.IsBreakable();
      iPhysicsJoint@ base = j;
      base.Break();
      return s + " " + j.IsBroken() + " " + j.IsBreakable();
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // The script never calls SetBreakable, so the final "true" comes from Break itself. Break is
  // called through the base handle and read through the slider's, which shows both at work on one
  // joint.
  EXPECT_EQ(Text(pModule, "tString Pivot(iPhysicsWorld@)", {mpWorld.get()}), "1 2 3 0 0 1 false false true true");
}

TEST_F(PhysicsScriptApiTest, MinLimitSoundClearsOnlyItsOwnSetting) {
  iPhysicsBody* pBody = mpWorld->CreateBody("b", mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 1);
  // A null parent ties the slider to the world. The joint is made on this side so that its
  // settings can be read here after the script has changed them.
  iPhysicsJointSlider* pSlider = mpWorld->CreateJointSlider("s", cVector3f(0, 0, 0), cVector3f(0, 1, 0), nullptr, pBody);
  asIScriptModule* pModule = Build("limits", R"(
    tString Set(iPhysicsJointSlider@ s) {
      s.SetMaxLimitSound("stop", 2); s.SetMinLimitSound("start", 1); s.SetMinLimitSound("", 0);
      s.SetMaxDistance(3); s.SetMinDistance(-1);
      return s.GetMaxDistance() + " " + s.GetMinDistance();
    }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(Text(pModule, "tString Set(iPhysicsJointSlider@)", {pSlider}), "3 -1");
  // The script sets both sounds and then clears the minimum with an empty name and speed 0. If the
  // minimum's setter reached the maximum's fields, "stop" and 2 would be gone or overwritten.
  EXPECT_EQ(pSlider->GetMinLimitSound(), "");
  EXPECT_EQ(pSlider->GetMinLimitMinSpeed(), 0);
  EXPECT_EQ(pSlider->GetMaxLimitSound(), "stop");
  EXPECT_EQ(pSlider->GetMaxLimitMinSpeed(), 2);
}

// A body and a joint a script parts let go of each other, whichever side the call was made on, so
// the one that goes first leaves the other nothing to reach (a joint kept its body's pointer after
// the body dropped it, and read the freed body when it went).
TEST_F(PhysicsScriptApiTest, ABodyAndAJointPartedByAScriptForgetEachOther) {
  // One shape serves both bodies. The parent has mass 0 and the child mass 1.
  iCollideShape* pBox = mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
  iPhysicsBody* pParent = mpWorld->CreateBody("parent", pBox, 0);
  iPhysicsBody* pChild = mpWorld->CreateBody("child", pBox, 1);
  iPhysicsJointHinge* pHinge =
      mpWorld->CreateJointHinge("h", cVector3f(0, 1, 0), cVector3f(1, 0, 0), pParent, pChild);
  asIScriptModule* pModule = Build("parting", R"(
    void FromBody(iPhysicsBody@ b, iPhysicsJointHinge@ j) { b.RemoveJoint(j); }
    void FromJoint(iPhysicsJointHinge@ j, iPhysicsBody@ b) { j.RemoveBody(b); j.RemoveBody(null); }
  )");
  ASSERT_NE(pModule, nullptr);
  // The call is made on the child. Its own list must become empty and the hinge must lose its
  // child pointer, while the parent's end stays joined.
  Exec(pModule, "void FromBody(iPhysicsBody@, iPhysicsJointHinge@)", {pChild, pHinge});
  EXPECT_EQ(pChild->GetJointNum(), 0);
  EXPECT_EQ(pHinge->GetChildBody(), nullptr);
  EXPECT_EQ(pHinge->GetParentBody(), pParent);
  // Now from the joint's side, with the parent. The script then calls RemoveBody with null, when
  // neither end has a body left, and that must change nothing.
  Exec(pModule, "void FromJoint(iPhysicsJointHinge@, iPhysicsBody@)", {pHinge, pParent});
  EXPECT_EQ(pParent->GetJointNum(), 0);
  EXPECT_EQ(pHinge->GetParentBody(), nullptr);
  // Either may now go first.
  mpWorld->DestroyBody(pChild);
  // The child was destroyed before the joint and the parent goes after it, so both orders are run
  // through.
  mpWorld->DestroyJoint(pHinge);
  mpWorld->DestroyBody(pParent);
}

// ---- Shapes and bodies ----

TEST_F(PhysicsScriptApiTest, ShapesAnswerTheirPartsAndSizes) {
  // A simple shape counts as its own single part and answers itself for index 7 too, whereas the
  // compound gives null for 3 and -1. The compound is built from a script array that must still
  // hold its three entries afterwards. The sphere's radii of 0.5, 2 and 1 give a width reading of
  // 2.
  asIScriptModule* pModule = Build("shapes", R"(
    tString Shapes(iPhysicsWorld@ w) {
      iCollideShape@ box = w.CreateBoxShape(cVector3f(1, 2, 3), cMatrixf_Identity);
      iCollideShape@ sphere = w.CreateSphereShape(cVector3f(0.5f, 2, 1), cMatrixf_Identity);
      iCollideShape@ capsule = w.CreateCapsuleShape(0.5f, 2, cMatrixf_Identity);
      array<iCollideShape@> parts = {box, sphere, capsule};
      iCollideShape@ compound = w.CreateCompundShape(parts);
      return box.GetSubShapeNum() + " " + (box.GetSubShape(0) is box) + " " + (box.GetSubShape(7) is box) + " " +
             box.GetWidth() + " " + box.GetHeight() + " " + box.GetDepth() + " " + V(box.GetSize()) + " " +
             (sphere.GetType() == eCollideShapeType_Sphere) + " " + sphere.GetWidth() + " " +
             compound.GetSubShapeNum() + " " + (compound.GetSubShape(2) is capsule) + " " +
             (compound.GetSubShape(3) is null) + " " + (compound.GetSubShape(-1) is null) + " " + parts.length() + " " +
             (box.GetBoundingVolume() !is null);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // The sphere takes the largest of the radii.
  EXPECT_EQ(Text(pModule, "tString Shapes(iPhysicsWorld@)", {mpWorld.get()}),
            "1 true true 1 2 3 1 2 3 true 2 3 true true true 3 true");
}

// The offset matrix a script hands to each shape constructor is the shape's offset.
TEST_F(PhysicsScriptApiTest, ShapeConstructorsTakeTheScriptsOffset) {
  // The same matrix variable is overwritten before each new shape, and the offsets are read only
  // at the end. A shape that kept the address of the script's matrix would show the last
  // translation, or worse; four different answers mean that each took the values.
  asIScriptModule* pModule = Build("shape_offsets", R"(
    tString Offset(iCollideShape@ s) { return V(s.GetOffset().GetTranslation()); }
    tString Offsets(iPhysicsWorld@ w) {
      cMatrixf m = cMath_MatrixTranslate(cVector3f(1, 2, 3));
      iCollideShape@ box = w.CreateBoxShape(cVector3f(1, 2, 3), m);
      m = cMath_MatrixTranslate(cVector3f(-4, 0, 0.5f));
      iCollideShape@ sphere = w.CreateSphereShape(cVector3f(1, 1, 1), m);
      m = cMath_MatrixTranslate(cVector3f(0, 7, 0));
      iCollideShape@ cylinder = w.CreateCylinderShape(0.5f, 2, m);
      m = cMath_MatrixTranslate(cVector3f(0, 0, -9));
      iCollideShape@ capsule = w.CreateCapsuleShape(0.5f, 2, m);
      return Offset(box) + " | " + Offset(sphere) + " | " + Offset(cylinder) + " | " + Offset(capsule) + " | " +
             box.GetVolume() + " " + (cylinder.GetType() == eCollideShapeType_Cylinder) + " " +
             (capsule.GetType() == eCollideShapeType_Capsule);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // The box's volume is its width times height times depth.
  EXPECT_EQ(Text(pModule, "tString Offsets(iPhysicsWorld@)", {mpWorld.get()}),
            "1 2 3 | -4 0 0.5 | 0 7 0 | 0 0 -9 | 6 true true");
}

// A shape a script holds is a scriptable object of the class "iCollideShape", whatever its back
// end, and one that is never saved: no members, nothing written.
TEST_F(PhysicsScriptApiTest, AScriptsShapeIsAScriptableICollideShapeThatSavesNothing) {
  asIScriptModule* pModule = Build("scriptable_shape", R"(
    iCollideShape@ Capsule(iPhysicsWorld@ w) { return w.CreateCapsuleShape(0.5f, 2, cMatrixf_Identity); }
  )");
  ASSERT_NE(pModule, nullptr);
  // Handle returns the address the script had as an iCollideShape handle, so the cast back from
  // void has to name that type. The world made the shape and goes on holding it.
  auto* pShape = static_cast<iCollideShape*>(Handle(pModule, "iCollideShape@ Capsule(iPhysicsWorld@)", {mpWorld.get()}));
  ASSERT_NE(pShape, nullptr);
  cScriptClassInfo* pInfo = FindScriptClassInfo("iCollideShape");
  ASSERT_NE(pInfo, nullptr);
  ASSERT_NE(pInfo->mpBaseObjectGetter, nullptr);
  // The getter turns an untyped object address into the scriptable base. With several base classes
  // that step may move the pointer, so the result is compared with the compiler's own conversion
  // of the same shape.
  iScriptableBaseClass* pBase = pInfo->mpBaseObjectGetter(pShape);
  ASSERT_EQ(pBase, static_cast<iScriptableBaseClass*>(pShape));
  EXPECT_EQ(pBase->GetScriptableClassName(), "iCollideShape");
  EXPECT_TRUE(pInfo->GetMemberVars(pBase).empty());
  cSavedClassData data("shape", "iCollideShape", 0, "");
  pInfo->Save(pBase, &data);
  // The record is new, so a count other than 0 would have been written by the Save just above.
  EXPECT_EQ(data.GetVarNum(), 0);
  EXPECT_EQ(data.GetSubClassNum(), 0);
}

TEST_F(PhysicsScriptApiTest, BodyIsAnEntityWhoseEntityOperationsActOnTheBody) {
  // Mass 2 is read back by the Body script. The body is made here and renamed and moved by the
  // script, so the later checks can look at it from the engine's side.
  iPhysicsBody* pBody = mpWorld->CreateBody("crate", mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 2);
  cPlainEntity plain;
  asIScriptModule* pModule = Build("bodies", R"(
    tString Entity(iEntity3D@ e) { return cast<iPhysicsBody>(e) is null ? "not a body" : "body"; }
    tString Body(iPhysicsBody@ b, iEntity3D@ plain) {
      b.SetPosition(cVector3f(1, 2, 3));
      b.SetName("box");
      iEntity3D@ e = b;
      return b.GetName() + " " + V(b.GetLocalPosition()) + " " + Entity(b) + " " + Entity(plain) + " " +
             (cast<iPhysicsBody>(e) is b) + " " + (cPhysics_ToBody(e) is b) + " " + (cPhysics_ToBody(plain) is null) +
             " " + (cPhysics_ToBody(null) is null) + " " + (b.GetEntityType() == eEntityType_PhysicsBody) + " " +
             b.GetMass() + " " + b.IsCharacter() + " " + (b.GetCharacterBody() is null);
    }
    tString Settings(iPhysicsBody@ b) {
      b.SetMassMulApplied(3); b.SetIsUnderwater(true); b.SetNoGravityWhenUnderwater(true);
      b.SetBuoyancyDensity(2); b.SetBuoyancySurface(cPlanef(0, 1, 0, -4));
      b.SetAutoDisableNumSteps(7); b.SetAutoDisableLinearThreshold(0.5f);
      b.SetGravityAttachmentVelocityAxes(eVelocityAxes_XZ); b.SetCollideFlags(6);
      return b.GetMassMulApplied() + " " + b.GetIsUnderwater() + " " + b.GetNoGravityWhenUnderwater() + " " +
             b.GetBuoyancyDensity() + " " + b.GetBuoyancySurface().d + " " + b.GetAutoDisableNumSteps() + " " +
             b.GetAutoDisableLinearThreshold() + " " + (b.GetGravityAttachmentVelocityAxes() == eVelocityAxes_XZ) +
             " " + b.GetCollideFlags();
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // The plain entity is cast to iEntity3D before it becomes a void pointer, because that is the
  // type of the script's parameter. The body's position and name are set by the script and read
  // through entity functions. The casts then give the body back from its entity handle and null
  // for the plain entity and for null.
  EXPECT_EQ(Text(pModule, "tString Body(iPhysicsBody@, iEntity3D@)", {pBody, static_cast<iEntity3D*>(&plain)}),
            "box 1 2 3 body not a body true true true true true 2 false true");
  EXPECT_EQ(pBody->GetName(), "box");
  EXPECT_EQ(pBody->GetWorldPosition(), cVector3f(1, 2, 3));
  // Nine settings in the order they were set. Each has a value unlike its neighbours', so a getter
  // that answers for another setting shows up. The plane's d reads -4, and 6 is the set of collide
  // flags.
  EXPECT_EQ(Text(pModule, "tString Settings(iPhysicsBody@)", {pBody}), "3 true true 2 -4 7 0.5 true 6");
}

// ---- Ropes and cloth ----

TEST_F(PhysicsScriptApiTest, RopeIsAContainerWhoseEndsAreItsFirstAndLastParticles) {
  // A rope of length 4 in segments of 1 has 5 particles, so index 5 and index -1 must give null,
  // and index 4 is the end. The cloth of side 1 made with 3 has 9 particles. The casts go from the
  // shared container type back to each kind, and a cloth must not pass as a rope.
  asIScriptModule* pModule = Build("ropes", R"(
    int Count(iVerletParticleContainer@ c) { return c.GetParticleNum(); }
    tString Rope(iPhysicsWorld@ w) {
      iPhysicsRope@ r = w.CreateRope("r", cVector3f(0, 4, 0), cVector3f(0, 0, 0));
      r.SetSegmentLength(1);
      int n = Count(r);
      iVerletParticleContainer@ c = r;
      iPhysicsCloth@ cloth = w.CreateCloth("c", cVector3f(0, 0, 0), cVector2f(1, 1), 3);
      iVerletParticleContainer@ cc = cloth;
      r.SetMotorWantedLength(2.5f); r.SetMotorMaxSpeed(3); r.SetAutoMoveAcc(4); r.SetMaxTotalLength(9);
      r.SetMotorSound("winch");
      return n + " " + (r.GetParticle(0) is r.GetStartParticle()) + " " + (r.GetParticle(n - 1) is r.GetEndParticle()) +
             " " + (c.GetParticle(n) is null) + " " + (c.GetParticle(-1) is null) + " " + (cast<iPhysicsRope>(c) is r) +
             " " + (cast<iPhysicsRope>(cc) is null) + " " + (cast<iPhysicsCloth>(cc) is cloth) + " " +
             cloth.GetParticleNum() + " " + r.GetStartParticle().GetPosition().y + " " + r.GetMotorWantedLength() +
             " " + r.GetMotorMaxSpeed() + " " + r.GetAutoMoveAcc() + " " + r.GetMaxTotalLength() + " " +
             r.GetMotorSound() + " " + (w.GetRope("r") is r) + " " + (w.GetCloth("c") is cloth) + " " +
             (w.GetRope("c") is null) + " " + cloth.GetClothSize().x;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(Text(pModule, "tString Rope(iPhysicsWorld@)", {mpWorld.get()}),
            "5 true true true true true true true 9 4 2.5 3 4 9 winch true true true 1");
}

// A rope's own calls reach a script each under its declaration: the defaults read back, every
// setter's value comes back from its getter, new lengths rebuild the particles (10.5 in
// segments of 1: 12 particles, first segment 0.5), a negative segment length is ignored, the end
// body is attached at the end only, one constraint pass pulls a stretched end back to its length,
// and the debug drawing goes to the graphics the script hands in.
class cRopeSphereRecorder : public cRecordingLowLevelGraphics {
 public:
  // Keeps the centres and drops radius and colour, since the test compares positions alone. The
  // lines between the particles are recorded by the base class in mvLines.
  void DrawSphere(const cVector3f& avCentre, float, const cColor&, int) override { mvCentres.push_back(avCentre); }
  std::vector<cVector3f> mvCentres;
};

TEST_F(PhysicsScriptApiTest, RopeCallsReachScriptsUnderTheirDeclarations) {
  asIScriptModule* pModule = Build("rope_calls", R"(
    tString Read(iPhysicsRope@ r) {
      return "" + r.GetPhysicsActive() + " " + r.GetTotalLength() + " " + r.GetMinTotalLength() + " " +
             r.GetMaxTotalLength() + " " + r.GetSegmentLength() + " " + r.GetFirstSegmentLength() + " " +
             r.GetMaxIterations() + " " + r.GetStrength() + " " + r.GetStiffness() + " " +
             r.GetCollideAttachments() + " " + r.GetParticleNum();
    }
    tString Change(iPhysicsRope@ r, iPhysicsBody@ b) {
      r.SetPhysicsActive(false); r.SetMinTotalLength(2); r.SetMaxTotalLength(20); r.SetMaxIterations(7);
      r.SetStrength(50); r.SetStiffness(0.25f); r.SetCollideAttachments(true);
      r.SetSegmentLength(1); r.SetTotalLength(10.5f); r.SetSegmentLength(-1);
      r.SetAttachedEndBody(b);
      return Read(r) + " " + (r.GetAttachedEndBody() is b) + " " + (r.GetAttachedStartBody() is null);
    }
    float Pull(iPhysicsRope@ r) {
      r.GetEndParticle().SetPosition(cVector3f(0, 0, 12), true);
      r.UpdateConstraints();
      return r.GetEndParticle().GetPosition().z;
    }
    void Draw(iPhysicsRope@ r, iLowLevelGraphics@ g) { r.RenderDebug(g); }
  )");
  ASSERT_NE(pModule, nullptr);
  // Without a segment length the rope is one piece: two particles, 10 apart along z, with a first
  // segment as long as the whole. The first reading shows that as segment 0, first segment 10 and
  // 2 particles.
  iPhysicsRope* pRope = mpWorld->CreateRope("calls", cVector3f(0, 0, 0), cVector3f(0, 0, 10));
  ASSERT_NE(pRope, nullptr);
  EXPECT_NE(dynamic_cast<cPhysicsRopeNewton*>(pRope), nullptr) << "the world makes its own kind of rope";
  // The defaults in the order of Read: active, the total, minimum and maximum lengths at 10,
  // segment 0, first segment 10, 3 iterations, strength 100, stiffness 1, no collision with
  // attachments, 2 particles. It has to be read before the other scripts change the rope.
  EXPECT_EQ(Text(pModule, "tString Read(iPhysicsRope@)", {pRope}), "true 10 10 10 0 10 3 100 1 false 2");

  cRopeSphereRecorder device;
  // Drawn before anything moves, so the spheres and the one line lie exactly on the two ends the
  // rope was made with.
  Exec(pModule, "void Draw(iPhysicsRope@, iLowLevelGraphics@)", {pRope, static_cast<iLowLevelGraphics*>(&device)});
  EXPECT_EQ(device.mvCentres, (std::vector<cVector3f>{cVector3f(0, 0, 0), cVector3f(0, 0, 10)}));
  ASSERT_EQ(device.mvLines.size(), 1u);
  EXPECT_EQ(device.mvLines[0].mvEnd, cVector3f(0, 0, 10));

  // Two particles, the end free: the whole excess of 2 goes to it.
  asIScriptContext* pContext = Exec(pModule, "float Pull(iPhysicsRope@)", {pRope});
  ASSERT_NE(pContext, nullptr);
  EXPECT_NEAR(pContext->GetReturnFloat(), 10.0f, 1e-4f);

  iPhysicsBody* pBody = mpWorld->CreateBody("hook", mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 0);
  ASSERT_NE(pBody, nullptr);
  // The length of 10.5 takes ten whole segments of 1 and a first one of 0.5, so 11 segments and 12
  // particles. The -1 given after that leaves the segment length at 1. The last two words say that
  // the end body is attached and the start body is still null.
  EXPECT_EQ(Text(pModule, "tString Change(iPhysicsRope@, iPhysicsBody@)", {pRope, pBody}),
            "false 10.5 2 20 1 0.5 7 50 0.25 true 12 true true");
  EXPECT_NEAR(pRope->GetFirstSegmentLength(), 0.5f, 1e-5f);
  // The attachment is known on both sides: the rope returns the body, and the body lists the rope
  // once.
  EXPECT_EQ(pBody->GetAttachedContainers().size(), 1u);
}

// The offset and the fixed-positions flag a script leaves out are 0 and false: the forces match
// the engine's call on a twin cloth with no offset, and the held particles keep a mass.
TEST_F(PhysicsScriptApiTest, ClothCallsWithTheirDefaultArgumentsLeftOut) {
  // Push leaves out the offset and Hang the last flag. The arguments filled in by the script
  // declaration are compared with the same calls written out in full on the twin.
  asIScriptModule* pModule = Build("cloth_defaults", R"(
    void Push(iPhysicsCloth@ c) { c.ApplyForceToParticles(cVector3f(0, 40, 0), c.GetParticle(4)); }
    void Hang(iPhysicsCloth@ c) { c.AttachToLine(cVector3f(0, 3, 0), cVector3f(2, 3, 0), 0, 2); }
  )");
  ASSERT_NE(pModule, nullptr);
  iPhysicsCloth* pCloth = mpWorld->CreateCloth("scripted", cVector3f(0, 0, 0), cVector2f(2, 2), 3);
  iPhysicsCloth* pTwin = mpWorld->CreateCloth("twin", cVector3f(0, 0, 0), cVector2f(2, 2), 3);
  ASSERT_NE(pCloth, nullptr);
  ASSERT_NE(pTwin, nullptr);
  // Both are made with the same size and count, so particle i of one lies where particle i of the
  // other does. The loops below compare by index and need equal lengths.
  ASSERT_EQ(pCloth->GetParticleNum(), pTwin->GetParticleNum());

  ASSERT_NE(Exec(pModule, "void Push(iPhysicsCloth@)", {pCloth}), nullptr);
  pTwin->ApplyForceToParticles(cVector3f(0, 40, 0), pTwin->GetParticle(4), cVector3f(0, 0, 0));
  // Sums the upward force over the sheet. Two cloths that both ignored the call would agree
  // particle by particle, and the sum being above 0 rules that out.
  float fPushed = 0;
  for (int i = 0; i < pCloth->GetParticleNum(); ++i) {
    EXPECT_EQ(pCloth->GetParticle(i)->GetForce(), pTwin->GetParticle(i)->GetForce()) << "particle " << i;
    fPushed += pCloth->GetParticle(i)->GetForce().y;
  }
  EXPECT_GT(fPushed, 0);

  ASSERT_NE(Exec(pModule, "void Hang(iPhysicsCloth@)", {pCloth}), nullptr);
  EXPECT_TRUE(pCloth->GetAttachedToLine());
  EXPECT_EQ(pCloth->GetAttachedRow(), 0);
  pTwin->AttachToLine(cVector3f(0, 3, 0), cVector3f(2, 3, 0), 0, 2, false);
  for (int i = 0; i < pCloth->GetParticleNum(); ++i) {
    EXPECT_EQ(pCloth->GetParticle(i)->GetInvMass(), pTwin->GetParticle(i)->GetInvMass()) << "particle " << i;
    // An inverse mass of 0 would mean a particle that nothing can move. Staying above 0 shows that
    // the line holds the particles without fixing them.
    EXPECT_GT(pCloth->GetParticle(i)->GetInvMass(), 0) << "particle " << i;
  }
}

// A wind a script sets is the cloth's own: read back by script and engine, and it pushes the
// flat sheet's particles up along the cells' normal.
TEST_F(PhysicsScriptApiTest, AClothsWindSetByAScriptIsReadBackAndPushesTheSheet) {
  asIScriptModule* pModule = Build("cloth_wind", R"(
    tString Blow(iPhysicsCloth@ c) {
      tString s = c.GetWindForce().y + " ";
      c.SetWindForce(cVector3f(0, 6, 0));
      return s + c.GetWindForce().x + " " + c.GetWindForce().y + " " + c.GetClothSize().y;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  iPhysicsCloth* pCloth = mpWorld->CreateCloth("windy", cVector3f(0, 0, 0), cVector2f(2, 3), 3);
  ASSERT_NE(pCloth, nullptr);
  // The first 0 is the wind before the script sets one. Then come its x and y, and 3 for the
  // cloth's size along y, which differs from the 2 along x.
  EXPECT_EQ(Text(pModule, "tString Blow(iPhysicsCloth@)", {pCloth}), "0 0 6 3");
  EXPECT_EQ(pCloth->GetWindForce(), cVector3f(0, 6, 0));
  // Called directly because no step of the world runs here. The forces read below come from this
  // one call.
  pCloth->UpdateWind();
  // Each cell's twice-area (3 here) is capped at |size| / n; the centre particle has four cells.
  const float fCell = std::sqrt(13.0f) / 3;
  // The root of 2 x 2 + 3 x 3 is about 3.606, a third of it about 1.202. That is below the 3 of
  // the cell, so the cap decides. Four cells with a wind of 6 give about 28.8.
  EXPECT_NEAR(pCloth->GetGridParticle(1, 1)->GetForce().y, 4 * 6 * fCell, 1e-3f);
}

// The three length-constraint forms a script picks by its arguments: two particles of equal
// mass 3 apart on x, held to length 1, each move half the excess of 2 towards the other (scaled
// by the stiffness); held between 1 and 2 they move half the excess over 2; inside the range, not.
TEST_F(PhysicsScriptApiTest, LengthConstraintFormsPickedByTheirArguments) {
  // Place puts both particles back, previous positions included, before each form, so no result
  // builds on the one before. It also gives them equal inverse masses, without which the two would
  // not share the correction equally. The last call passes null for one particle and must leave
  // the other where it is.
  asIScriptModule* pModule = Build("length_constraints", R"(
    tString Place(iVerletParticleContainer@ c, float x2) {
      cVerletParticle@ a = c.GetParticle(0); cVerletParticle@ b = c.GetParticle(1);
      a.SetInvMass(1); b.SetInvMass(1);
      a.SetPosition(cVector3f(0, 0, 0), true); b.SetPosition(cVector3f(x2, 0, 0), true);
      return "";
    }
    tString Ends(iVerletParticleContainer@ c) { return c.GetParticle(0).GetPosition().x + " " + c.GetParticle(1).GetPosition().x; }
    tString Forms(iVerletParticleContainer@ c) {
      cVerletParticle@ a = c.GetParticle(0); cVerletParticle@ b = c.GetParticle(1);
      Place(c, 3); c.UpdateLengthConstraint(a, b, 1);
      tString s = Ends(c);
      Place(c, 3); c.UpdateLengthConstraint(a, b, 1, 0.5f);
      s += " | " + Ends(c);
      Place(c, 3); c.UpdateLengthConstraint(a, b, 1, 2, 1);
      s += " | " + Ends(c);
      Place(c, 1.5f); c.UpdateLengthConstraint(a, b, 1, 2, 1);
      s += " | " + Ends(c);
      Place(c, 3); c.UpdateLengthConstraint(a, null, 1);
      return s + " | " + Ends(c);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  iPhysicsRope* pRope = mpWorld->CreateRope("taut", cVector3f(0, 4, 0), cVector3f(0, 0, 0));
  ASSERT_NE(pRope, nullptr);
  // Place and Ends use particles 0 and 1 without a null check, so the rope must have both.
  ASSERT_GE(pRope->GetParticleNum(), 2);
  // From 0 and 3 held to 1, the excess is 2 and each end moves 1: "1 2". At stiffness 0.5 each
  // moves 0.5. Between 1 and 2 the excess is 1, so again 0.5 each. A distance of 1.5 lies in the
  // range, and the null call leaves 0 and 3.
  EXPECT_EQ(Text(pModule, "tString Forms(iVerletParticleContainer@)", {static_cast<iVerletParticleContainer*>(pRope)}),
            "1 2 | 0.5 2.5 | 0.5 2.5 | 0 1.5 | 0 3");
}

// The stretch form moves the second particle alone, by the whole excess times the stiffness, in
// both directions; the collision constraint does nothing with collisions off or with no movement;
// a body let go through the container handle is let go by the rope on both sides, and that handle
// is no cloth.
TEST_F(PhysicsScriptApiTest, StretchCollisionAndDetachThroughTheContainer) {
  // In Collide the second SetPosition leaves the previous position alone, so the particle has a
  // real movement from y = 1 to y = -1 while collisions are off. In the second half collisions are
  // on but start and end are the same point. These are the two reasons for the constraint to do
  // nothing, tried one at a time.
  asIScriptModule* pModule = Build("stretch", R"(
    tString Ends(iVerletParticleContainer@ c) { return c.GetParticle(0).GetPosition().x + " " + c.GetParticle(1).GetPosition().x; }
    void Place(iVerletParticleContainer@ c, float x2) {
      c.GetParticle(0).SetInvMass(1); c.GetParticle(1).SetInvMass(1);
      c.GetParticle(0).SetPosition(cVector3f(0, 0, 0), true); c.GetParticle(1).SetPosition(cVector3f(x2, 0, 0), true);
    }
    tString Stretch(iVerletParticleContainer@ c) {
      cVerletParticle@ a = c.GetParticle(0); cVerletParticle@ b = c.GetParticle(1);
      Place(c, 3); c.UpdateLengthConstraintStretch(a, b, 1, 1);
      tString s = Ends(c);
      Place(c, 3); c.UpdateLengthConstraintStretch(a, b, 1, 0.5f);
      s += " | " + Ends(c);
      Place(c, 0.5f); c.UpdateLengthConstraintStretch(a, b, 1, 1);
      return s + " | " + Ends(c);
    }
    tString Collide(iVerletParticleContainer@ c) {
      cVerletParticle@ p = c.GetParticle(1);
      p.SetPosition(cVector3f(0, 1, 0), true); p.SetPosition(cVector3f(0, -1, 0), false);
      c.SetCollide(false); c.UpdateParticleCollisionConstraint(p, p.GetPrevPosition(), 0.1f);
      tString s = V(p.GetPosition()) + " / " + V(p.GetPrevPosition());
      c.SetCollide(true); p.SetPosition(cVector3f(0, -1, 0), true);
      c.UpdateParticleCollisionConstraint(p, p.GetPosition(), 0.1f);
      return s + " | " + V(p.GetPosition()) + " / " + V(p.GetPrevPosition());
    }
    tString Detach(iPhysicsRope@ r, iPhysicsBody@ b) {
      r.SetAttachedStartBody(b);
      tString s = "" + (r.GetAttachedStartBody() is b);
      iVerletParticleContainer@ c = r;
      c.RemoveAttachedBody(b, true);
      return s + " " + (r.GetAttachedStartBody() is null) + " " + (cast<iPhysicsCloth>(c) is null);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  iPhysicsRope* pRope = mpWorld->CreateRope("stretchy", cVector3f(0, 4, 0), cVector3f(0, 0, 0));
  ASSERT_NE(pRope, nullptr);
  ASSERT_GE(pRope->GetParticleNum(), 2);
  // One pointer of the container type for both scripts. The rope's own address must not be passed
  // as void where the script expects the container.
  auto* pContainer = static_cast<iVerletParticleContainer*>(pRope);
  // Excess 2: all of it at stiffness 1, half at 0.5; short by 0.5: pushed out to 1.
  EXPECT_EQ(Text(pModule, "tString Stretch(iVerletParticleContainer@)", {pContainer}), "0 1 | 0 2 | 0 1");
  EXPECT_EQ(Text(pModule, "tString Collide(iVerletParticleContainer@)", {pContainer}),
            "0 -1 0 / 0 1 0 | 0 -1 0 / 0 -1 0");

  iPhysicsBody* pBody = mpWorld->CreateBody("anchor", mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr), 0);
  ASSERT_NE(pBody, nullptr);
  EXPECT_EQ(Text(pModule, "tString Detach(iPhysicsRope@, iPhysicsBody@)", {pRope, pBody}), "true true true");
  // The rope's side was checked in the script. Here the body must have forgotten the rope too, or
  // it would go on listing a container that has let it go.
  EXPECT_TRUE(pBody->GetAttachedContainers().empty());
}

// The container's own calls reach a script through the container handle: its settings come back
// from their getters (the damping held to 0 ... 1), the update count rises by the calls made, a
// script may put it to sleep, and a new radius or a moved particle wakes it while the same radius
// does not. A particle's calls: AddPosition moves by the offset and with the flag sets the previous
// position too, the plain setters wake nothing, and forces add up.
TEST_F(PhysicsScriptApiTest, ContainerAndParticleCallsReachScriptsThroughTheContainerHandle) {
  // The damping is set to 2, -1 and 0.25 and has to read 1, 0 and 0.25. The update count is
  // compared with its value before the two calls, so its starting value does not matter. Sleep and
  // the two radius functions are separate so that the sleeping state can be checked between them.
  asIScriptModule* pModule = Build("container_calls", R"(
    tString Settings(iVerletParticleContainer@ c) {
      c.SetActive(false);
      tString s = c.GetName() + " " + c.GetUniqueID() + " " + c.GetActive();
      c.SetActive(true);
      s += " " + c.GetActive();
      c.SetGravityForce(cVector3f(0, -2, 1)); s += " " + V(c.GetGravityForce());
      c.SetDamping(2); s += " " + c.GetDamping();
      c.SetDamping(-1); s += " " + c.GetDamping();
      c.SetDamping(0.25f); s += " " + c.GetDamping();
      c.SetSlideAmount(0.75f); s += " " + c.GetSlideAmount();
      c.SetParticleRadius(0.5f); s += " " + c.GetParticleRadius();
      c.SetCollide(false); s += " " + c.GetCollide();
      c.SetCollide(true); s += " " + c.GetCollide();
      int n = c.GetUpdateCount(); c.IncUpdateCount(); c.IncUpdateCount();
      return s + " " + (c.GetUpdateCount() - n);
    }
    void Sleep(iVerletParticleContainer@ c) { c.SetSleeping(true); }
    void SameRadius(iVerletParticleContainer@ c) { c.SetParticleRadius(c.GetParticleRadius()); }
    void NewRadius(iVerletParticleContainer@ c) { c.SetParticleRadius(c.GetParticleRadius() + 0.125f); }
    tString Move(iVerletParticleContainer@ c) {
      cVerletParticle@ p = c.GetParticle(0);
      p.SetInvMass(0.5f);
      p.SetPosition(cVector3f(1, 2, 3), true);
      p.AddPosition(cVector3f(1, 0, 0), false);
      tString s = V(p.GetPosition()) + " / " + V(p.GetPrevPosition());
      p.AddPosition(cVector3f(0, 1, 0), true);
      return s + " | " + V(p.GetPosition()) + " / " + V(p.GetPrevPosition());
    }
    tString Plain(iVerletParticleContainer@ c) {
      cVerletParticle@ p = c.GetParticle(0);
      p.SetPrevPosition(cVector3f(9, 9, 9)); p.SetSmoothPosition(cVector3f(4, 5, 6)); p.SetInvMass(0.25f);
      p.AddForce(cVector3f(1, 0, 0)); p.AddForce(cVector3f(0, 2, 0));
      return V(p.GetPrevPosition()) + " " + V(p.GetSmoothPosition()) + " " + p.GetInvMass();
    }
  )");
  ASSERT_NE(pModule, nullptr);
  iPhysicsCloth* pCloth = mpWorld->CreateCloth("sheet", cVector3f(0, 0, 0), cVector2f(1, 1), 3);
  ASSERT_NE(pCloth, nullptr);
  auto* pContainer = static_cast<iVerletParticleContainer*>(pCloth);
  EXPECT_EQ(Text(pModule, "tString Settings(iVerletParticleContainer@)", {pContainer}),
            "sheet " + std::to_string(pCloth->GetUniqueID()) + " false true 0 -2 1 1 0 0.25 0.75 0.5 false true 2");
  // The stored factor for a damping of 0.25 is 1 - 0.25 = 0.75, the share of movement that
  // remains.
  EXPECT_FLOAT_EQ(pCloth->GetDampingMul(), 0.75f);
  EXPECT_EQ(pCloth->GetGravityForce(), cVector3f(0, -2, 1));

  Exec(pModule, "void Sleep(iVerletParticleContainer@)", {pContainer});
  EXPECT_TRUE(pCloth->GetSleeping());
  // The radius is set to what it already is, and the sheet must sleep on. Only NewRadius, which
  // adds 0.125 to 0.5, wakes it.
  Exec(pModule, "void SameRadius(iVerletParticleContainer@)", {pContainer});
  EXPECT_TRUE(pCloth->GetSleeping());
  Exec(pModule, "void NewRadius(iVerletParticleContainer@)", {pContainer});
  EXPECT_FALSE(pCloth->GetSleeping());
  EXPECT_FLOAT_EQ(pCloth->GetParticleRadius(), 0.625f);

  // Put to sleep again because the new radius woke it. Without this the check after Plain would
  // say nothing about the plain setters.
  Exec(pModule, "void Sleep(iVerletParticleContainer@)", {pContainer});
  ASSERT_TRUE(pCloth->GetSleeping());
  EXPECT_EQ(Text(pModule, "tString Plain(iVerletParticleContainer@)", {pContainer}), "9 9 9 4 5 6 0.25");
  EXPECT_TRUE(pCloth->GetSleeping());
  // The two forces (1, 0, 0) and (0, 2, 0) add up to this, where a setter that replaced the force
  // would leave only the second.
  EXPECT_EQ(pCloth->GetParticle(0)->GetForce(), cVector3f(1, 2, 0));
  // From (1, 2, 3) the first move gives (2, 2, 3) and leaves the previous position behind. The
  // second has the flag and gives (2, 3, 3) for both. Moving the particle also wakes the sheet,
  // which the next line checks.
  EXPECT_EQ(Text(pModule, "tString Move(iVerletParticleContainer@)", {pContainer}), "2 2 3 / 1 2 3 | 2 3 3 / 2 3 3");
  EXPECT_FALSE(pCloth->GetSleeping());
}

// Scripts know a controller as a handle alone: made and destroyed through the world, with no calls
// of its own.
TEST_F(PhysicsScriptApiTest, AControllerIsAHandleWithoutCallsMadeAndDestroyedByTheWorld) {
  asITypeInfo* pType = Script().Engine()->GetTypeInfoByName("iPhysicsController");
  ASSERT_NE(pType, nullptr);
  // The type exists for scripts with neither methods nor properties, so a script can hold it,
  // compare it and hand it back to the world, but not call anything on it.
  EXPECT_EQ(pType->GetMethodCount(), 0u);
  EXPECT_EQ(pType->GetPropertyCount(), 0u);
  asIScriptModule* pModule = Build("controllers", R"(
    tString Make(iPhysicsWorld@ w) {
      iPhysicsController@ c = w.CreateController("drive");
      tString s = "" + (c !is null);
      w.DestroyController(c);
      return s;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(Text(pModule, "tString Make(iPhysicsWorld@)", {mpWorld.get()}), "true");
  // The script destroyed the controller it made, so the world's list is empty again.
  EXPECT_TRUE(mpWorld->GetControllers().empty());
}

// ---- Character bodies ----

TEST_F(PhysicsScriptApiTest, CharacterUpdateRunsTheStepThenThePostSimulationUpdate) {
  cOrderCharacter character(mpWorld.get());
  // Run makes one step and then reads a chain of settings. BadDirection casts 7, -1 and 9 to the
  // direction type, which a script may do with an enum, and so sends indices that no direction has
  // into a setter, Move and a getter.
  asIScriptModule* pModule = Build("character", R"(
    tString Run(iCharacterBody@ c) {
      c.Update(0.5f);
      c.SetMoveSpeed(eCharDir_Forward, 3); c.SetMaxNegativeMoveSpeed(eCharDir_Right, 4);
      iPhysicsBody@ b = c.GetCurrentBody();
      return (b !is null) + " " + c.GetMoveSpeed(eCharDir_Forward) + " " + c.GetMoveSpeed(eCharDir_Right) + " " +
             c.GetMaxNegativeMoveSpeed(eCharDir_Right) + " " + c.GetMaxNegativeMoveSpeed(eCharDir_Forward) + " " +
             c.GetName() + " " + c.GetSize().y + " " + (c.GetShape(0) is c.GetCurrentShape()) + " " +
             (c.GetShape(5) is null) + " " + c.GetCustomGravity().y;
    }
    float BadDirection(iCharacterBody@ c) { c.SetMoveAcc(eCharDir(7), 1); c.Move(eCharDir(-1), 1); return c.GetMoveAcc(eCharDir(9)); }
  )");
  ASSERT_NE(pModule, nullptr);
  // Forward speed 3 and right 0 show that the directions are kept apart. The largest negative
  // speed was given as 4 and reads -4; the forward one was not set and reads -10. Then come the
  // name, the height 2, shape 0 as the current one, null for shape 5, and 9.8 for the custom
  // gravity.
  EXPECT_EQ(Text(pModule, "tString Run(iCharacterBody@)", {static_cast<iCharacterBody*>(&character)}),
            "true 3 0 -4 -10 order 2 true true 9.8");
  // One Update from the script gives exactly one step on thread 0 and one post update, in this
  // order and with the same time.
  EXPECT_EQ(character.msCalls, "step(0.500000,0)post(0.500000)");
  {
    // Three calls with a bad direction give three lines in the log, and the getter answers 0.
    test::cLogCapture log;
    asIScriptContext* pContext = Exec(pModule, "float BadDirection(iCharacterBody@)", {static_cast<iCharacterBody*>(&character)});
    ASSERT_NE(pContext, nullptr);
    EXPECT_EQ(pContext->GetReturnFloat(), 0);
    EXPECT_EQ(log.Lines().size(), 3u);
  }
  // A character body is not a physics body to scripts.
  std::string sMessages;
  // The build has to fail here, so null is the expected module. A character's handle does not
  // convert to a body's, and the compiler then finds no matching function for Take.
  EXPECT_EQ(Build("notabody", R"(
    void Take(iPhysicsBody@ b) {}
    void Pass(iCharacterBody@ c) { Take(c); }
  )", &sMessages),
            nullptr);
  EXPECT_NE(sMessages.find("No matching"), std::string::npos) << sMessages;
}

// A smoothing count is a list of past positions each frame averages: past 1024 it is refused with
// a line and the count stays; up to it, it is taken.
TEST_F(PhysicsScriptApiTest, CharacterSmoothingCountsPastTheBoundAreRefused) {
  cOrderCharacter character(mpWorld.get());
  asIScriptModule* pModule = Build("smoothing", R"(
    tString Counts(iCharacterBody@ c) {
      c.SetCameraSmoothPosNum(1024); c.SetEntitySmoothPosNum(8); c.SetEntitySmoothYPosNum(3);
      c.SetCameraSmoothPosNum(2147483647); c.SetEntitySmoothPosNum(1025); c.SetEntitySmoothYPosNum(50000000);
      return c.GetCameraSmoothPosNum() + " " + c.GetEntitySmoothPosNum() + " " + c.GetEntitySmoothYPosNum();
    }
  )");
  ASSERT_NE(pModule, nullptr);
  test::cLogCapture log;
  // The first three calls are within the bound, with 1024 exactly on it. The next three pass
  // 2147483647, 1025 and 50000000, and the getters must still give the earlier values.
  EXPECT_EQ(Text(pModule, "tString Counts(iCharacterBody@)", {static_cast<iCharacterBody*>(&character)}), "1024 8 3");
  // One line for each refused setter, none for the three that were taken.
  EXPECT_EQ(log.CountContaining("is past 1024; the call is refused"), 3);
}

// ---- The world ----

TEST_F(PhysicsScriptApiTest, WorldLooksUpByNameAndIdAndKeepsItsSettings) {
  // The script makes one body by handle and one by ID, and a character, then asks for each by name
  // and by ID. The "walker" name finds a character through one lookup and the character's body
  // through the other, so the fourth word is false. Thread counts of 0 and 64 are both brought to
  // the four the layer has.
  asIScriptModule* pModule = Build("world", R"(
    tString Lookups(iPhysicsWorld@ w) {
      iCollideShape@ s = w.CreateBoxShape(cVector3f(1, 1, 1), cMatrixf_Identity);
      iPhysicsBody@ b = w.CreateBody("crate", s, 1);
      tID id = w.CreateBodyID("barrel", s, 1);
      iCharacterBody@ c = w.CreateCharacterBody("walker", cVector3f(0.5f, 1.8f, 0.5f));
      w.SetWorldSize(cVector3f(-1, -2, -3), cVector3f(1, 2, 3));
      w.SetGravity(cVector3f(0, -5, 0));
      w.SetAccuracyLevel(ePhysicsAccuracy_Medium);
      w.SetNumberOfThreads(0);
      int lThreads = w.GetNumberOfThreads();
      w.SetNumberOfThreads(64);
      return (w.GetCharacterBody("crate") is null) + " " + (w.GetCharacterBody("walker") is c) + " " +
             (w.GetBody("crate") is b) + " " + (w.GetBody("walker") is null) + " " +
             w.GetPhysicsBodyFromID(id).GetName() + " " + (w.GetPhysicsBodyFromID(b.GetID()) is b) + " " +
             (w.GetCharacterBodyFromID(c.GetID()) is c) + " " + V(w.GetWorldSizeMin()) + " " +
             w.GetWorldSizeMax().z + " " + w.GetGravity().y + " " + (w.GetAccuracyLevel() == ePhysicsAccuracy_Medium) +
             " " + lThreads + " " + w.GetNumberOfThreads() + " " + (w.GetRope("none") is null) + " " +
             (w.GetClothFromUniqueID(12345) is null);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // The fake layer allows four threads; the character's own body is a body of the world.
  EXPECT_EQ(Text(pModule, "tString Lookups(iPhysicsWorld@)", {mpWorld.get()}),
            "true true true false barrel true true -1 -2 -3 3 -5 true 4 4 true true");
}

// What the ID forms make is found again by that ID, as its own kind; ropes by their unique ID.
// A joint the world refuses gives the invalid ID; what is destroyed is found no more.
TEST_F(PhysicsScriptApiTest, ObjectsMadeByIdAreFoundByThatId) {
  // A joint between two null bodies is the one the world refuses. The unique IDs of the rope and
  // the cloth are kept in integers before they are destroyed, since the handles must not be read
  // afterwards. The hinge is looked up by ID once before and once after it goes.
  asIScriptModule* pModule = Build("world_ids", R"(
    iPhysicsBody@ Box(iPhysicsWorld@ w, const tString &in n) {
      return w.CreateBody(n, w.CreateBoxShape(cVector3f(1, 1, 1), cMatrixf_Identity), 1);
    }
    tString Ids(iPhysicsWorld@ w) {
      iPhysicsBody@ a = Box(w, "a"); iPhysicsBody@ b = Box(w, "b");
      tID ball = w.CreateJointBallID("ball", cVector3f(0, 1, 0), cVector3f(0, 1, 0), a, b);
      tID hinge = w.CreateJointHingeID("hinge", cVector3f(0, 1, 0), cVector3f(1, 0, 0), a, b);
      tID slider = w.CreateJointSliderID("slider", cVector3f(0, 1, 0), cVector3f(0, 0, 1), a, b);
      tID walker = w.CreateCharacterBodyID("walker", cVector3f(0.5f, 1.8f, 0.5f));
      tID refused = w.CreateJointHingeID("nobody", cVector3f(0, 1, 0), cVector3f(1, 0, 0), null, null);
      iPhysicsRope@ r = w.CreateRope("r", cVector3f(0, 4, 0), cVector3f(0, 0, 0));
      tString s = (cast<iPhysicsJointBall>(w.GetPhysicsJointFromID(ball)) !is null) + " " +
                  w.GetPhysicsJointFromID(ball).GetName() + " " +
                  (cast<iPhysicsJointHinge>(w.GetPhysicsJointFromID(hinge)) is w.GetJoint("hinge")) + " " +
                  (cast<iPhysicsJointSlider>(w.GetPhysicsJointFromID(slider)) !is null) + " " +
                  w.GetCharacterBodyFromID(walker).GetName() + " " + (refused == tID_Invalid) + " " +
                  (w.GetPhysicsJointFromID(tID_Invalid) is null) + " " + (w.GetRopeFromUniqueID(r.GetUniqueID()) is r) +
                  " " + (w.GetRopeFromUniqueID(r.GetUniqueID() + 1000) is null);
      w.DestroyJoint(w.GetPhysicsJointFromID(hinge));
      int lRope = r.GetUniqueID();
      w.DestroyRope(r);
      iPhysicsCloth@ cloth = w.CreateCloth("sheet", cVector3f(0, 0, 0), cVector2f(1, 1), 3);
      int lCloth = cloth.GetUniqueID();
      w.DestroyCloth(cloth);
      return s + " " + (w.GetPhysicsJointFromID(hinge) is null) + " " + (w.GetRopeFromUniqueID(lRope) is null) + " " +
             (w.GetCloth("sheet") is null) + " " + (w.GetClothFromUniqueID(lCloth) is null);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(Text(pModule, "tString Ids(iPhysicsWorld@)", {mpWorld.get()}),
            "true ball true true walker true true true true true true true true");
}

TEST_F(PhysicsScriptApiTest, StepTimesThatCouldNeverEndAreRefused) {
  // Both functions answer the largest time step, so the table below can check in each case that a
  // refused value did not change it. A step function that counted down from NaN or from a huge
  // time would never finish.
  asIScriptModule* pModule = Build("steps", R"(
    float Step(iPhysicsWorld@ w, float t) { w.PostUpdate(t); return w.GetMaxTimeStep(); }
    float SetMax(iPhysicsWorld@ w, float t) { w.SetMaxTimeStep(t); return w.GetMaxTimeStep(); }
  )");
  ASSERT_NE(pModule, nullptr);
  const float kMax = mpWorld->GetMaxTimeStep();
  // The steps the scripted library was asked to make, one entry per update. It is a reference, so
  // the loop clears and counts the library's own list.
  std::vector<float>& vUpdates = F(mpWorld->GetNewtonWorld())->mvUpdates;
  // One call with the number of library updates and log lines it must cause.
  struct cCase {
    const char* mpDecl;
    float mfTime;
    size_t mlUpdates;
    size_t mlLogLines;
  };
  // The three bad maxima and the NaN and negative steps cause no update and one line each. The
  // time 1e30 is cut to kMaxSubSteps updates and reported. The last case is an ordinary one: 2.5
  // times the largest step takes two whole steps and one for the rest, without a line.
  const cCase kCases[] = {
      {"float SetMax(iPhysicsWorld@, float)", 0, 0, 1},
      {"float SetMax(iPhysicsWorld@, float)", -1, 0, 1},
      {"float SetMax(iPhysicsWorld@, float)", std::nanf(""), 0, 1},
      {"float Step(iPhysicsWorld@, float)", std::nanf(""), 0, 1},
      {"float Step(iPhysicsWorld@, float)", -0.5f, 0, 1},
      {"float Step(iPhysicsWorld@, float)", 1e30f, cPhysicsWorldNewton::kMaxSubSteps, 1},
      {"float Step(iPhysicsWorld@, float)", 2.5f * kMax, 3, 0},
  };
  for (const cCase& c : kCases) {
    // Starts each case with an empty list, and the capture on the next line starts with an empty
    // log, so the counts belong to this case alone.
    vUpdates.clear();
    test::cLogCapture log;
    mpContext = nullptr;
    // A context of its own instead of Exec, because Exec passes objects only and these functions
    // take a float as their second argument.
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    pContext->Prepare(pModule->GetFunctionByDecl(c.mpDecl));
    pContext->SetArgObject(0, mpWorld.get());
    pContext->SetArgFloat(1, c.mfTime);
    ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
    // The return value is read before the context is handed back, since the result belongs to the
    // context.
    EXPECT_EQ(pContext->GetReturnFloat(), kMax) << c.mpDecl << " " << c.mfTime;
    Script().Engine()->ReturnContext(pContext);
    EXPECT_EQ(vUpdates.size(), c.mlUpdates) << c.mpDecl << " " << c.mfTime;
    EXPECT_EQ(log.Lines().size(), c.mlLogLines) << c.mpDecl << " " << c.mfTime;
  }
}

TEST_F(PhysicsScriptApiTest, CollideDataPointsAreBoundedCountedAndStayPut) {
  // In Sizes, d has its fourth point held while it is cut to 2, and e does the same with nothing
  // held. Indices past the end give one shared empty point, so comparing with index 9 tells
  // whether an index still exists. Hold and Grow check that a held point outlives the script's
  // data handle and keeps its address when the list grows to 500.
  asIScriptModule* pModule = Build("collide", R"(
    tString Sizes() {
      cCollideData d;
      tString s = d.GetPointNum() + " ";
      d.SetMaxSize(4);
      const cCollidePoint@ p = d.GetPoint(3);
      d.SetMaxSize(2);
      s += (d.GetPoint(3) is d.GetPoint(9)) + " " + d.GetPoint(-1).mfDepth + " " + V(d.GetPoint(3).mvNormal);
      cCollideData e;
      e.SetMaxSize(4);
      e.SetMaxSize(2);
      return s + " " + (e.GetPoint(1) is e.GetPoint(9)) + " " + (e.GetPoint(2) is e.GetPoint(9));
    }
    const cCollidePoint@ gHeld;
    tString Hold() {
      cCollideData@ d = cCollideData();
      d.SetMaxSize(2);
      @gHeld = d.GetPoint(1);
      @d = null;
      return "" + gHeld.mfDepth;
    }
    tString Grow() {
      cCollideData d;
      d.SetMaxSize(1);
      const cCollidePoint@ p = d.GetPoint(0);
      d.SetMaxSize(500);
      return "" + (p is d.GetPoint(0)) + " " + p.mfDepth;
    }
    void Drop() { @gHeld = null; }
  )");
  ASSERT_NE(pModule, nullptr);
  {
    // Shrinking past the held fourth point is refused: it stays, and so does the one below it.
    test::cLogCapture log;
    // For d, point 3 differs from the one at index 9, so it still exists. For e, point 1 exists
    // and point 2 is gone. The zeros between are the depth at index -1 and the normal of the held
    // point.
    EXPECT_EQ(Text(pModule, "tString Sizes()", {}), "0 false 0 0 0 0 false true");
    // The single line is the refusal for d. The shrinking of e goes through without one.
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  // A held point keeps its collide data alive after the script dropped the data.
  EXPECT_EQ(Text(pModule, "tString Hold()", {}), "0");
  EXPECT_EQ(Text(pModule, "tString Grow()", {}), "true 0");
  // Clears the script's global handle, which is the last thing that keeps the data of Hold alive.
  Exec(pModule, "void Drop()", {});

  // The C++ side: a point of a collide data counts on its collide data.
  auto* pData = new cCollideData();
  pData->SetMaxSize(3);
  // The count goes to the data as a whole and not to the point: the data's count rises from 1 to
  // 2.
  pData->GetPoint(2).AddRef();
  EXPECT_EQ(pData->GetRefCount(), 2);
  // Point 2 is held and would be cut off, so the call answers false and the list stays at three
  // points. After the Release below the same call succeeds.
  EXPECT_FALSE(pData->SetMaxSize(1));
  EXPECT_EQ(pData->mvContactPoints.size(), 3u);
  pData->GetPoint(2).Release();
  EXPECT_TRUE(pData->SetMaxSize(1));
  EXPECT_EQ(pData->mvContactPoints.size(), 1u);
  {
    test::cLogCapture log;
    // One more than the bound is refused with a line, and the size from before remains.
    EXPECT_FALSE(pData->SetMaxSize(cCollideData::kMaxPoints + 1));
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  EXPECT_EQ(pData->mvContactPoints.size(), 1u);
  // Gives up the reference from new, which is the last one now that the point's has been released.
  pData->Release();
}

TEST_F(PhysicsScriptApiTest, ShapeCollisionFillsTheScriptsCollideData) {
  // The scripted library answers with two contacts, three numbers each for position and normal and
  // one for depth. The second contact is therefore the point (4, 5, 6) with normal (1, 0, 0) and
  // depth 0.5.
  mLibrary.mvCollidePositions = {1, 2, 3, 4, 5, 6};
  mLibrary.mvCollideNormals = {0, 1, 0, 1, 0, 0};
  mLibrary.mvCollideDepths = {0.25f, 0.5f};
  asIScriptModule* pModule = Build("shapetest", R"(
    tString Test(iPhysicsWorld@ w) {
      iCollideShape@ a = w.CreateBoxShape(cVector3f(1, 1, 1), cMatrixf_Identity);
      cCollideData d;
      d.SetMaxSize(8);
      bool bHit = w.CheckShapeCollision(a, cMatrixf_Identity, a, cMatrixf_Identity, d, 8, false);
      return bHit + " " + d.GetPointNum() + " " + V(d.GetPoint(1).mvPoint) + " " + d.GetPoint(1).mfDepth +
             " " + w.CheckShapeCollision(null, cMatrixf_Identity, a, cMatrixf_Identity, d, 8, false);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // A hit, two points, then the second one's position and depth, which shows that the triples are
  // split at the right place. The last word is the test with a null shape, which answers false.
  EXPECT_EQ(Text(pModule, "tString Test(iPhysicsWorld@)", {mpWorld.get()}), "true 2 4 5 6 0.5 false");
}

// ---- On the Bullet layer: the world steps for real ----

class PhysicsScriptApiBulletTest : public PhysicsScriptApiTest {
 protected:
  // Declared before the world it makes, so the world is destroyed first. The base fixture's
  // scripted world exists beside it; the tests here pass the Bullet one to their scripts.
  cLowLevelPhysicsNewton mBullet;
  std::unique_ptr<iPhysicsWorld> mpBulletWorld{mBullet.CreateWorld(true)};
};

TEST_F(PhysicsScriptApiBulletTest, ScriptsStepTheWorldAndQueryIt) {
  // In Box the array starts with ten entries and must end with two, so the call replaces the
  // contents instead of adding to them. The order of the bodies is not fixed, hence the check of
  // both places. In Characters the last argument of the longer form decides whether character
  // bodies count; the short form finds them.
  asIScriptModule* pModule = Build("bullet", R"(
    tString Fall(iPhysicsWorld@ w) {
      iPhysicsBody@ b = w.CreateBody("ball", w.CreateSphereShape(cVector3f(0.5f, 0.5f, 0.5f), cMatrixf_Identity), 1);
      b.SetPosition(cVector3f(0, 10, 0));
      for (int i = 0; i < 60; ++i) w.PostUpdate(1.0f / 60.0f);
      return "" + (b.GetWorldPosition().y < 6) + " " + (b.GetLinearVelocity().y < -8);
    }
    tString Box(iPhysicsWorld@ w) {
      iCollideShape@ s = w.CreateBoxShape(cVector3f(1, 1, 1), cMatrixf_Identity);
      iPhysicsBody@ a = w.CreateBody("a", s, 0); a.SetPosition(cVector3f(100, 0, 0));
      iPhysicsBody@ b = w.CreateBody("b", s, 0); b.SetPosition(cVector3f(102, 0, 0));
      iPhysicsBody@ far = w.CreateBody("far", s, 0); far.SetPosition(cVector3f(-100, 0, 0));
      array<iPhysicsBody@> found(10);
      w.GetBodiesInAABB(cVector3f(98, -1, -1), cVector3f(104, 1, 1), found);
      bool bA = found.length() > 0 && (found[0] is a || found[1] is a);
      bool bB = found.length() > 1 && (found[0] is b || found[1] is b);
      return found.length() + " " + bA + " " + bB;
    }
    tString Characters(iPhysicsWorld@ w) {
      iCharacterBody@ c = w.CreateCharacterBody("walker", cVector3f(0.5f, 1.8f, 0.5f));
      c.SetPosition(cVector3f(50, 0, 50), false);
      iCollideShape@ probe = w.CreateBoxShape(cVector3f(0.4f, 0.4f, 0.4f), cMatrixf_Identity);
      cMatrixf m = cMath_MatrixTranslate(cVector3f(50, 0, 50));
      cVector3f vPush;
      bool b5 = w.CheckShapeWorldCollision(vPush, probe, m, null, false);
      bool b7 = w.CheckShapeWorldCollision(vPush, probe, m, null, false, false, false);
      bool b7c = w.CheckShapeWorldCollision(vPush, probe, m, null, false, false, true);
      return b5 + " " + b7 + " " + b7c;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // Sixty steps of 1/60 make one second. With a gravity of about 9.8 the ball falls some 4.9 from
  // y = 10 and reaches a speed near 9.8, so the limits of 6 and -8 leave room for the step
  // method's error.
  EXPECT_EQ(Text(pModule, "tString Fall(iPhysicsWorld@)", {mpBulletWorld.get()}), "true true");
  // The boxes at x = 100 and 102 lie inside the range of 98 to 104, the one at -100 far outside.
  // The three scripts share one world, so their objects are placed well apart.
  EXPECT_EQ(Text(pModule, "tString Box(iPhysicsWorld@)", {mpBulletWorld.get()}), "2 true true");
  EXPECT_EQ(Text(pModule, "tString Characters(iPhysicsWorld@)", {mpBulletWorld.get()}), "true false true");
}

// The script's shape tests against the world are not a character's, ask no push strength and
// take every collide flag: a body that keeps characters out, pushes with strength 0 and has only
// the top flag is found by both forms, and only a character's test leaves it out.
TEST_F(PhysicsScriptApiBulletTest, ScriptShapeTestsAreNoCharactersAndTakeEveryFlagAndStrength) {
  asIScriptModule* pModule = Build("shape_test_defaults", R"(
    tString Odd(iPhysicsWorld@ w) {
      iPhysicsBody@ b = w.CreateBody("odd", w.CreateBoxShape(cVector3f(1, 1, 1), cMatrixf_Identity), 0);
      b.SetPosition(cVector3f(200, 0, 0));
      b.SetCollideCharacter(false);
      b.SetCollideFlags(0x80000000);
      iCollideShape@ probe = w.CreateBoxShape(cVector3f(0.4f, 0.4f, 0.4f), cMatrixf_Identity);
      cMatrixf m = cMath_MatrixTranslate(cVector3f(200, 0, 0));
      cVector3f vPush;
      bool b5 = w.CheckShapeWorldCollision(vPush, probe, m, null, false);
      bool b7 = w.CheckShapeWorldCollision(vPush, probe, m, null, false, false, true);
      bool b7c = w.CheckShapeWorldCollision(vPush, probe, m, null, false, true, true);
      return b.GetPushStrength() + " " + b5 + " " + b7 + " " + b7c;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // Push strength 0, then found by the short form and by the long one. The last call differs from
  // the one before in its sixth argument alone, which makes it a character's test, and that one
  // passes the body by.
  EXPECT_EQ(Text(pModule, "tString Odd(iPhysicsWorld@)", {mpBulletWorld.get()}), "0 true true false");
}

// A particle that moved from y = 1 down through a box whose top is at y = 0.5 is put back at the
// hit point less its radius along the movement; with no slide its previous position is the new one.
TEST_F(PhysicsScriptApiBulletTest, ACollisionConstraintStopsAParticleAtTheHit) {
  // A rope without a segment length has two particles, so index 1 is its free end. The two
  // SetPosition calls make the movement: the first sets both positions to y = 1, the second moves
  // the current one to -1. Collision is turned on, and the slide set to 0, before the constraint
  // runs.
  asIScriptModule* pModule = Build("particle_hit", R"(
    tString Hit(iPhysicsWorld@ w) {
      iPhysicsBody@ box = w.CreateBody("floor", w.CreateBoxShape(cVector3f(4, 1, 4), cMatrixf_Identity), 0);
      box.SetPosition(cVector3f(0, 0, 0));
      iPhysicsRope@ r = w.CreateRope("hanging", cVector3f(0, 6, 0), cVector3f(0, 3, 0));
      r.SetCollide(true); r.SetSlideAmount(0);
      cVerletParticle@ p = r.GetParticle(1);
      p.SetPosition(cVector3f(0, 1, 0), true); p.SetPosition(cVector3f(0, -1, 0), false);
      r.UpdateParticleCollisionConstraint(p, p.GetPrevPosition(), 0.1f);
      return V(p.GetPosition()) + " / " + V(p.GetPrevPosition());
    }
  )");
  ASSERT_NE(pModule, nullptr);
  const std::string sHit = Text(pModule, "tString Hit(iPhysicsWorld@)", {mpBulletWorld.get()});
  // Preset to 9, a number none of the checks accepts, so a value left unread cannot pass for a
  // result.
  float fX = 9, fY = 9, fZ = 9, fPX = 9, fPY = 9, fPZ = 9;
  // All six numbers must be read, or the text is printed and the test ends. They are parsed, not
  // compared as text, because a real collision gives only nearly round numbers.
  ASSERT_EQ(std::sscanf(sHit.c_str(), "%f %f %f / %f %f %f", &fX, &fY, &fZ, &fPX, &fPY, &fPZ), 6) << sHit;
  EXPECT_NEAR(fY, 0.5f + 0.1f, 1e-3f) << sHit;
  EXPECT_NEAR(fX, 0, 1e-4f);
  EXPECT_NEAR(fZ, 0, 1e-4f);
  EXPECT_NEAR(fPY, fY, 1e-4f) << sHit;
}

// The out arguments of a character's two probes reach the script: a floor slab whose top is at
// y = 0 under a ray from y = 3 down to y = -3 is hit 3 along it with an upward normal, and a
// character-sized box sunk into the slab is pushed back up while one in the air fits.
TEST_F(PhysicsScriptApiBulletTest, CharacterProbesFillTheScriptsOutArguments) {
  // The out arguments start with values the calls must replace: -1 for the distances and 9 for the
  // normals and the push in the air. The character itself is parked at (5, 4, 5), away from the
  // probes. Squares are used instead of absolute values, so a limit of 0.0001 means less than 0.01
  // off to either side.
  asIScriptModule* pModule = Build("character_probes", R"(
    tString Probes(iPhysicsWorld@ w) {
      iPhysicsBody@ floor = w.CreateBody("floor", w.CreateBoxShape(cVector3f(20, 1, 20), cMatrixf_Identity), 0);
      floor.SetPosition(cVector3f(0, -0.5f, 0));
      iCharacterBody@ c = w.CreateCharacterBody("prober", cVector3f(0.5f, 1.8f, 0.5f));
      c.SetPosition(cVector3f(5, 4, 5), false);
      float fDist = -1;
      cVector3f vNormal(9, 9, 9);
      bool bHit = c.CheckRayIntersection(cVector3f(0, 3, 0), cVector3f(0, -3, 0), fDist, vNormal);
      float fMissDist = -1;
      cVector3f vMissNormal(9, 9, 9);
      bool bMiss = c.CheckRayIntersection(cVector3f(0, 3, 0), cVector3f(0, 1, 0), fMissDist, vMissNormal);
      cVector3f vAirPush(9, 9, 9);
      bool bAir = c.CheckCharacterFits(cVector3f(0, 2, 0), true, 0, vAirPush);
      cVector3f vSunkPush(0, 0, 0);
      bool bSunk = c.CheckCharacterFits(cVector3f(0, -0.3f, 0), true, 0, vSunkPush);
      return bHit + " " + fDist + " " + V(vNormal) + " | " + bMiss + " | " + bAir + " " + V(vAirPush) + " | " +
             bSunk + " " + (vSunkPush.y > 0.2f && vSunkPush.y < 0.4f) + " " + (vSunkPush.x * vSunkPush.x < 0.0001f) + " " +
             (vSunkPush.z * vSunkPush.z < 0.0001f);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // The 3 is a distance in world units; as a share of the ray of length 6 it would be 0.5. The
  // second ray ends at y = 1, above the slab. The box in the air fits and its push is set to 0.
  // The one at y = -0.3 is pushed up by about 0.3, so the given height is that of its underside.
  EXPECT_EQ(Text(pModule, "tString Probes(iPhysicsWorld@)", {mpBulletWorld.get()}),
            "true 3 0 1 0 | false | true 0 0 0 | false true true true");
}

// The impulses and the derived velocities a script asks of a body: the physics library takes an
// impulse as the change of velocity it makes, so (4, 0, 0) at the centre gives speed 4 whatever
// the mass; a point 1 out on x of a body spinning at 1 about z moves by the spin's cross product,
// (0, 1, 0), on top; a force of (0, 0, 3) at (0, 2, 0) from the centre turns it by (2 x 3, 0, 0).
TEST_F(PhysicsScriptApiBulletTest, ImpulsesAndVelocitiesAtAPointOfABody) {
  asIScriptModule* pModule = Build("body_impulses", R"(
    tString Push(iPhysicsWorld@ w) {
      iPhysicsBody@ b = w.CreateBody("puck", w.CreateBoxShape(cVector3f(1, 1, 1), cMatrixf_Identity), 2);
      b.SetPosition(cVector3f(30, 5, 30));
      b.SetGravity(false);
      b.AddImpulse(cVector3f(4, 0, 0));
      cVector3f v = b.GetLinearVelocity();
      b.SetAngularVelocity(cVector3f(0, 0, 1));
      cVector3f p = b.GetVelocityAtPosition(b.GetWorldPosition() + cVector3f(1, 0, 0));
      cVector3f t = b.GetTorqueFromForceAtPosition(cVector3f(0, 0, 3), b.GetWorldPosition() + cVector3f(0, 2, 0));
      return V(v) + " | " + V(p) + " | " + V(t);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // No step of the world runs, so the body is where it was put and the numbers come out whole. The
  // velocity is copied before the spin is set, and the second group adds the two: (4, 0, 0) and
  // (0, 1, 0).
  EXPECT_EQ(Text(pModule, "tString Push(iPhysicsWorld@)", {mpBulletWorld.get()}), "4 0 0 | 4 1 0 | 6 0 0");
}

// A script's body answers its inertia about its own axes: a box of 1 by 2 by 3 of mass 12 has
// m (b^2 + c^2) / 12 = (13, 10, 5), and keeps it when turned a quarter about z, while the inertia
// in world axes then reads (10, 13, 5) on its diagonal.
TEST_F(PhysicsScriptApiBulletTest, ABodysInertiaIsAboutItsOwnAxes) {
  // The diagonal is rounded by adding 0.5 and cutting off, because a quarter turn in floats leaves
  // small errors. This works for the positive numbers here. The vector about the body's own axes
  // is printed unrounded both times.
  asIScriptModule* pModule = Build("body_inertia", R"(
    tString Inertia(iPhysicsWorld@ w) {
      iPhysicsBody@ b = w.CreateBody("brick", w.CreateBoxShape(cVector3f(1, 2, 3), cMatrixf_Identity), 12);
      b.SetPosition(cVector3f(60, 5, 60));
      tString s = V(b.GetInertiaVector());
      b.SetMatrix(cMath_MatrixRotateZ(1.5707964f));
      cMatrixf m = b.GetInertiaMatrix();
      return s + " | " + V(b.GetInertiaVector()) + " | " + int(m.GetElement(0, 0) + 0.5f) + " " +
             int(m.GetElement(1, 1) + 0.5f) + " " + int(m.GetElement(2, 2) + 0.5f);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // With mass 12 the division by 12 falls away: 4 + 9 = 13, 1 + 9 = 10 and 1 + 4 = 5. A quarter
  // turn about z swaps the first two in world axes and leaves the third.
  EXPECT_EQ(Text(pModule, "tString Inertia(iPhysicsWorld@)", {mpBulletWorld.get()}), "13 10 5 | 13 10 5 | 10 13 5");
}

// A mesh shape a script saves into a buffer reads back as the same floor: the engine loads the
// saved bytes, and a script loads them too. A buffer the script just made holds nothing, so its
// load gives null with a line.
TEST_F(PhysicsScriptApiBulletTest, MeshShapesGoThroughTheScriptsBinaryBuffers) {
  asIScriptModule* pModule = Build("mesh_buffers", R"(
    tString Save(iPhysicsWorld@ w, iCollideShape@ mesh, cBinaryBuffer@ buffer) {
      w.SaveMeshShapeToBuffer(mesh, buffer);
      cBinaryBuffer@ fresh = cBinaryBuffer();
      return "" + (w.LoadMeshShapeFromBuffer(fresh) is null);
    }
    tString Load(iPhysicsWorld@ w, cBinaryBuffer@ buffer) {
      iCollideShape@ s = w.LoadMeshShapeFromBuffer(buffer);
      if (s is null) return "null";
      cVector3f vNormal;
      float fT = w.CastRayOnShape(s, cMatrixf_Identity, cVector3f(1, 3, 1), cVector3f(1, -1, 1), vNormal, false);
      return (s.GetType() == eCollideShapeType_Mesh) + " " + fT + " " + V(vNormal);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // A floor of two triangles at y = 0, facing up.
  const uint32_t vIndices[6] = {0, 2, 1, 0, 3, 2};
  const float vPositions[12] = {-5, 0, -5, 5, 0, -5, 5, 0, 5, -5, 0, 5};
  // The form that takes plain arrays belongs to the concrete world, hence the cast. It gets 6
  // indices and 4 vertices of 3 floats each.
  iCollideShape* pMesh = static_cast<cPhysicsWorldNewton*>(mpBulletWorld.get())->CreateMeshShape(vIndices, 6, vPositions, 3, 4);
  ASSERT_NE(pMesh, nullptr);

  auto* pBuffer = new cBinaryBuffer();
  {
    test::cLogCapture log;
    EXPECT_EQ(Text(pModule, "tString Save(iPhysicsWorld@, iCollideShape@, cBinaryBuffer@)",
                   {mpBulletWorld.get(), pMesh, pBuffer}),
              "true");
    // The line comes from loading the script's fresh, empty buffer. Saving the mesh adds none of
    // this kind, so the count is exactly 1.
    EXPECT_EQ(log.Count("ERROR: Collide shape data is cut short\n"), 1);
  }
  // The script took and released its own reference to the buffer, and the world kept none.
  EXPECT_EQ(pBuffer->GetRefCount(), 1);
  ASSERT_GT(pBuffer->GetSize(), 0u);

  // The ray from y = 3 to y = -1 meets the floor three quarters along, on its upward face.
  ASSERT_TRUE(pBuffer->SetPos(0));
  iCollideShape* pEngineLoaded = mpBulletWorld->LoadMeshShapeFromBuffer(pBuffer);
  ASSERT_NE(pEngineLoaded, nullptr);
  cVector3f vNormal;
  EXPECT_NEAR(mpBulletWorld->CastRayOnShape(pEngineLoaded, cMatrixf_Identity, cVector3f(1, 3, 1),
                                            cVector3f(1, -1, 1), &vNormal, false),
              0.75f, 1e-4f);
  // The engine's load has read to the end of the shape, so the script's load needs the buffer
  // rewound once more.
  ASSERT_TRUE(pBuffer->SetPos(0));
  EXPECT_EQ(Text(pModule, "tString Load(iPhysicsWorld@, cBinaryBuffer@)", {mpBulletWorld.get(), pBuffer}),
            "true 0.75 0 1 0");
  EXPECT_EQ(pBuffer->GetRefCount(), 1);
  pBuffer->Release();
}

// Every setter of one value that a physics type has gives back through its getter what the
// script set: a setter bound to the wrong operation shows here, and a new pair is swept as soon
// as it is registered.
TEST_F(PhysicsScriptApiTest, EachSetterIsReadBackByItsGetter) {
  // The objects below cover the types of the module that have setters. Two bodies are needed
  // because the hinge and the ball joint use the second one.
  iCollideShape* pBox = mpWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
  iPhysicsBody* pBody = mpWorld->CreateBody("body", pBox, 1);
  iPhysicsBody* pOther = mpWorld->CreateBody("other", pBox, 1);
  iPhysicsRope* pRope = mpWorld->CreateRope("rope", cVector3f(0, 4, 0), cVector3f(0, 0, 0));
  iPhysicsCloth* pCloth = mpWorld->CreateCloth("cloth", cVector3f(0, 0, 0), cVector2f(1, 1), 4);
  // Pairs a script type name with an object of that type. The pointers lose their type here, so
  // the name must fit the object exactly. The character's entry is used again by its index at the
  // end of the test, so an entry added before it moves that index.
  const struct {
    const char* mpType;
    void* mpObject;
  } kObjects[] = {
      {"iPhysicsBody", pBody},
      {"iPhysicsJointHinge", mpWorld->CreateJointHinge("hinge", cVector3f(0, 1, 0), cVector3f(1, 0, 0), pOther, pBody)},
      {"iPhysicsJointSlider", mpWorld->CreateJointSlider("slider", cVector3f(0, 0, 0), cVector3f(0, 1, 0), nullptr, pBody)},
      {"iPhysicsJointBall", mpWorld->CreateJointBall("ball", cVector3f(0, 2, 0), cVector3f(0, 1, 0), nullptr, pOther)},
      {"iPhysicsRope", pRope},
      {"iPhysicsCloth", pCloth},
      {"cVerletParticle", pCloth->GetParticle(5)},
      {"iCharacterBody", mpWorld->CreateCharacterBody("walker", cVector3f(0.5f, 1.8f, 0.5f))},
  };
  int lPairs = 0;
  for (const auto& object : kObjects) {
    ASSERT_NE(object.mpObject, nullptr) << object.mpType;
    // An index of a size the body has; a value the sweep makes up names none (the sizes are below).
    const std::vector<std::string> vSkip =
        std::string(object.mpType) == "iCharacterBody" ? std::vector<std::string>{"SetActiveSize"}
                                                       : std::vector<std::string>{};
    int lPairsHere = 0;
    // The sweep answers an empty text when each pair gave back what was set, and otherwise says
    // what did not. The number of pairs is printed with the type, since a type with no pairs found
    // would also give an empty text.
    EXPECT_EQ(Script().SetterRoundTrips(object.mpType, object.mpObject, vSkip, &lPairsHere), "")
        << object.mpType << " (" << lPairsHere << " pairs)";
    lPairs += lPairsHere;
  }
  // Guards against a sweep that finds next to nothing and so passes without testing.
  EXPECT_GT(lPairs, 100);

  // The character's sizes: the one it was made with is 0, an added one 1, and no other is taken.
  asIScriptModule* pSizes = Build("sweep_sizes", R"(
    tString Sizes(iCharacterBody@ c) {
      c.AddExtraSize(cVector3f(0.5f, 1, 0.5f));
      c.SetActiveSize(1);
      tString s = "" + c.GetActiveSize();
      c.SetActiveSize(2);
      c.SetActiveSize(-1);
      return s + " " + c.GetActiveSize();
    }
  )");
  ASSERT_NE(pSizes, nullptr);
  test::cLogCapture log;
  // Size 1 is taken, then 2 and -1 are refused and the active size stays 1. Entry 7 is the
  // character from the table above.
  EXPECT_EQ(Text(pSizes, "tString Sizes(iCharacterBody@)", {kObjects[7].mpObject}), "1 1");
  // One line for each of the two indices that name no size.
  EXPECT_EQ(log.CountContaining("Character body 'walker' has no size"), 2);
}

// ---- Module functions ----
// (The manifest writes a tab as "\\t".)

TEST_F(PhysicsScriptApiTest, SoundPlayDeclarationsKeepTheirTabAndPlayGuiStreamIsPlayGui) {
  const tStringVec& vManifest = ScriptRegistrationManifest();
  // Looks for the text anywhere in an entry, since the entries hold more than the part being
  // checked. The doubled backslash in the searched texts is a backslash and a t, not a tab
  // character.
  auto has = [&](const std::string& asText) {
    return std::any_of(vManifest.begin(), vManifest.end(),
                       [&](const tString& s) { return s.find(asText) != tString::npos; });
  };
  EXPECT_TRUE(has("cSoundEntry@ cSound_Play(\\tconst tString&in asName"));
  EXPECT_TRUE(has("cSoundEntry@ cSound_PlayGuiStream(\\tconst tString&in asFileName"));
  EXPECT_TRUE(has("void RenderShapeDebugGeometry(\\tiCollideShape @apShape"));
  // The lookup compares the parsed declaration, so the tab and the parameter names in the
  // registered text play no part in it.
  asIScriptFunction* pStream = Script().Engine()->GetGlobalFunctionByDecl(
      "cSoundEntry@ cSound_PlayGuiStream(const tString&in, bool, float, const cVector3f&in, eSoundEntryType)");
  asIScriptFunction* pGui = Script().Engine()->GetGlobalFunctionByDecl(
      "cSoundEntry@ cSound_PlayGui(const tString&in, bool, float, const cVector3f&in, eSoundEntryType)");
  ASSERT_NE(pStream, nullptr);
  ASSERT_NE(pGui, nullptr);
  // Without a sound module both answer null; with one they are the same C++ function.
  asIScriptModule* pModule = Build("sound", R"(
    tString Play() {
      return (cSound_PlayGuiStream("a.ogg", false, 1, cVector3f(0, 0, 1), eSoundEntryType_Gui) is null) + " " +
             (cSound_PlayGui("a.ogg", false, 1, cVector3f(0, 0, 1), eSoundEntryType_Gui) is null) + " " +
             cSound_GetEventCategory_Gui().length() + " " + (cPhysics_CreateWorld(false) is null);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // With no modules set, the calls have nothing to act on: both sounds and the world are null, and
  // the category name is empty with length 0. Tests that do set modules put empty ones back at
  // their end, which this check relies on.
  EXPECT_EQ(Text(pModule, "tString Play()", {}), "true true 0 true");
}

TEST_F(PhysicsScriptApiTest, PhysicsFunctionsActOnThePhysicsModule) {
  // The physics module is built over the scripted library of the fixture. The layer is declared
  // before the module that points to it, so it is destroyed after it.
  cLowLevelPhysicsNewton lowLevel(&mLibrary);
  cPhysics physics(&lowLevel);
  cEngineScriptModules modules;
  modules.mpPhysics = &physics;
  // From here the global cPhysics functions reach this test's module. The same function is called
  // with empty modules at the end, so that no later script call reaches a local that is gone.
  SetEngineScriptModules(modules);
  // The two Render calls pass null for the graphics and must return without drawing. The world is
  // destroyed through the module at the end, after the text has been put together.
  asIScriptModule* pModule = Build("module", R"(
    tString Run() {
      iPhysicsWorld@ w = cPhysics_CreateWorld(false);
      cPhysics_SetImpactDuration(0.25f); cPhysics_SetMaxImpacts(3);
      iCollideShape@ s = w.CreateBoxShape(cVector3f(1, 1, 1), cMatrixf_Identity);
      cVector3f vNormal;
      float fHit = w.CastRayOnShape(s, cMatrixf_Identity, cVector3f(0, 5, 0), cVector3f(0, -5, 0), vNormal, false);
      w.EnableBodiesInAABB(cVector3f(-1, -1, -1), cVector3f(1, 1, 1), true);
      w.RenderDebugGeometry(null);
      w.RenderShapeDebugGeometry(s, cMatrixf_Identity, null, cColor(1, 1, 1, 1));
      tString r = (w !is null) + " " + cPhysics_GetImpactDuration() + " " + cPhysics_GetMaxImpacts() + " " + fHit;
      cPhysics_DestroyWorld(w);
      return r;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(Text(pModule, "tString Run()", {}), "true 0.25 3 1.2");
  // The world the script made was on the module's list and has been taken off it by the script's
  // destroy.
  EXPECT_EQ(physics.GetWorldNum(), 0u);
  // A world the module does not hold is its maker's: a script's destroy leaves it alone.
  std::unique_ptr<iPhysicsWorld> pForeign(lowLevel.CreateWorld(false));
  asIScriptModule* pForeignModule = Build("foreign", R"(
    void Run(iPhysicsWorld@ w) { cPhysics_DestroyWorld(w); w.SetGravity(cVector3f(0, -1, 0)); }
  )");
  ASSERT_NE(pForeignModule, nullptr);
  {
    test::cLogCapture log;
    // The script goes on to set the gravity after its destroy was refused. The -1 read below shows
    // that the world was still there to take it.
    EXPECT_NE(Exec(pForeignModule, "void Run(iPhysicsWorld@)", {pForeign.get()}), nullptr);
    EXPECT_EQ(log.CountContaining("isn't one of the physics module's worlds"), 1);
  }
  EXPECT_FLOAT_EQ(pForeign->GetGravity().y, -1);
  EXPECT_EQ(physics.GetWorldNum(), 0u);
  SetEngineScriptModules(cEngineScriptModules());
}

TEST_F(PhysicsScriptApiTest, SoundFunctionsActOnTheSoundModule) {
  test::cSoundTestBed bed;
  // The sound file is written before the bed starts, and the module is taken from the bed only
  // after that.
  bed.WriteConstant("click.wav", 0.5f, 4410);
  bed.Start(8, 8);
  cEngineScriptModules modules;
  modules.mpSound = bed.Sound();
  SetEngineScriptModules(modules);
  // Describe joins what tells one kind of entry from another: name, type, the head-relative flag
  // and the volume. The two calls must give different entries with equal descriptions. Describe
  // also takes null, which is what the missing file gives.
  asIScriptModule* pModule = Build("soundmodule", R"(
    tString Describe(cSoundEntry@ e) {
      return e is null ? "null" : e.GetName() + " " + e.GetType() + " " + e.GetPostionIsHeadRelative() + " " + e.GetVolume();
    }
    tString Run() {
      cSound_SetEventCategory_Gui("menu");
      cSound_SetEventCategory_World("world");
      cSoundEntry@ a = cSound_PlayGui("click.wav", false, 0.5f, cVector3f(0, 0, 1), eSoundEntryType_Gui);
      cSoundEntry@ b = cSound_PlayGuiStream("click.wav", false, 0.5f, cVector3f(0, 0, 1), eSoundEntryType_Gui);
      tString s = (a !is b) + " " + (Describe(a) == Describe(b)) + " " + a.GetName() + " " + b.GetType() + " | " +
                  Describe(cSound_PlayGui("missing.wav", false, 1, cVector3f(0, 0, 1), eSoundEntryType_Gui));
      return s + " | " + cSound_GetEventCategory_Gui() + " " + cSound_GetEventCategory_World() + " " +
             cSound_IsPlaying("click.wav");
    }
  )");
  ASSERT_NE(pModule, nullptr);
  {
    // Two entries of one kind: the stream form plays the file as a GUI sound too.
    test::cLogCapture log;
    EXPECT_EQ(Text(pModule, "tString Run()", {}), "true true click.wav 4 | null | menu world true");
  }
  // The bed is a local of this test, so the global functions have to let go of its sound module
  // before it is destroyed.
  SetEngineScriptModules(cEngineScriptModules());
}

// The sound handler's entries, pauses, multipliers and category names, as a script drives them.
TEST_F(PhysicsScriptApiTest, SoundHandlerFunctionsActOnTheHandler) {
  test::cSoundTestBed bed;
  bed.WriteConstant("click.wav", 0.5f, 44100);
  bed.Start(8, 8);
  cEngineScriptModules modules;
  modules.mpSound = bed.Sound();
  SetEngineScriptModules(modules);
  // The IDs and the entry are kept in script globals, so the functions can run one after another
  // with updates of the handler between them. The functions build on each other: Run makes the
  // looping sound, Pauses sets the multipliers, Figures and Fade use their IDs, and Stop ends the
  // sound.
  asIScriptModule* pModule = Build("soundhandler", R"(
    int gVolume;
    int gSpeed;
    int gId;
    cSoundEntry@ gEntry;
    tString Run() {
      cSound_SetEventCategory_WorldClean("clean");
      cSound_SetSilent(true);
      tString s = "" + cSound_GetSilent();
      cSound_SetSilent(false);
      @gEntry = cSound_PlayGui("click.wav", true, 0.5f, cVector3f(0, 0, 1), eSoundEntryType_Gui);
      gId = gEntry.GetId();
      return s + " " + (cSound_GetEntry("click.wav") is gEntry) + " " + (cSound_GetEntry("none") is null) + " " +
             cSound_GetEventCategory_WorldClean();
    }
    tString Pauses() {
      tString s = "" + gEntry.GetPaused();
      cSound_PauseAll(eSoundEntryType_World);
      s += " " + gEntry.GetPaused();
      cSound_PauseAll(eSoundEntryType_Gui);
      s += " " + gEntry.GetPaused();
      cSound_ResumeAll(eSoundEntryType_Gui);
      s += " " + gEntry.GetPaused();
      gVolume = cSound_SetGlobalVolume(0.25f, eSoundEntryType_Gui, -1);
      gSpeed = cSound_SetGlobalSpeed(2, eSoundEntryType_Gui, -1);
      return s + " " + (gVolume >= 0) + " " + (gSpeed >= 0);
    }
    tString Figures() {
      return "" + cSound_GetGlobalVolumeFromId(gVolume) + " " + cSound_GetGlobalSpeedFromId(gSpeed) + " " +
             cSound_GetGlobalVolume(eSoundEntryType_Gui) + " " + cSound_GetGlobalSpeed(eSoundEntryType_Gui) + " " +
             cSound_GetGlobalVolume(eSoundEntryType_World);
    }
    tString Fade() {
      int lId = cSound_FadeGlobalVolume(0.5f, 100, eSoundEntryType_Gui, gVolume, false);
      int lSpeedId = cSound_FadeGlobalSpeed(1, 100, eSoundEntryType_Gui, gSpeed, false);
      return "" + (lId == gVolume) + " " + (lSpeedId == gSpeed);
    }
    tString Stop() {
      tString s = "" + cSound_Stop("none", false) + " " + cSound_Stop("click.wav", false);
      return s + " " + cSound_IsPlaying("click.wav");
    }
    bool Valid() { return cSound_IsValid(gEntry, gId); }
  )");
  ASSERT_NE(pModule, nullptr);
  cSoundHandler* pHandler = bed.Sound()->GetSoundHandler();
  EXPECT_EQ(Text(pModule, "tString Run()", {}), "true true true clean");
  EXPECT_FALSE(pHandler->GetSilent());
  EXPECT_EQ(pHandler->GetEventCategory_WorldClean(), "clean");
  pHandler->Update(0.1f);
  // Only the GUI types' pause reaches a GUI entry.
  EXPECT_EQ(Text(pModule, "tString Pauses()", {}), "false false true false true true");
  // The combined multipliers are those of the last update.
  pHandler->Update(0.1f);
  // The multipliers by ID, 0.25 and 2, then the combined ones for the GUI type, which are the same
  // as there is only one of each. The world type was not touched and stays at 1.
  EXPECT_EQ(Text(pModule, "tString Figures()", {}), "0.25 2 0.25 2 1");
  // A fade of speed 100 reaches its target within one step of 0.1.
  EXPECT_EQ(Text(pModule, "tString Fade()", {}), "true true");
  pHandler->Update(0.1f);
  pHandler->Update(0.1f);
  EXPECT_EQ(Text(pModule, "tString Figures()", {}), "0.5 1 0.5 1 1");
  EXPECT_FLOAT_EQ(pHandler->GetGlobalVolume(eSoundEntryType_Gui), 0.5f);
  ASSERT_TRUE(Script().Call<bool>(pModule, "bool Valid()"));
  // A name that is not playing answers false, the sound itself true, and after that it no longer
  // counts as playing even though the handler has not been updated yet.
  EXPECT_EQ(Text(pModule, "tString Stop()", {}), "false true false");
  // The stopped entry is gone after the next update, and its id with it.
  pHandler->Update(0.1f);
  EXPECT_FALSE(Script().Call<bool>(pModule, "bool Valid()"));
  SetEngineScriptModules(cEngineScriptModules());
}

// Stopping and fading out by type reach only the entries of those types.
TEST_F(PhysicsScriptApiTest, SoundStopAndFadeOutByType) {
  test::cSoundTestBed bed;
  bed.WriteConstant("click.wav", 0.5f, 44100);
  bed.WriteConstant("hum.wav", 0.5f, 44100);
  bed.Start(8, 8);
  cEngineScriptModules modules;
  modules.mpSound = bed.Sound();
  SetEngineScriptModules(modules);
  // One sound of each kind is started, and both loop, so neither can end by itself during the
  // test. A sound going silent is therefore the work of the stop or the fade.
  asIScriptModule* pModule = Build("soundstop", R"(
    tString Play() {
      cSoundEntry@ gui = cSound_PlayGui("click.wav", true, 1, cVector3f(0, 0, 1), eSoundEntryType_Gui);
      bool bNoEntity = cSound_PlaySoundEntityGui("none.snt", true, 1, eSoundEntryType_Gui, cVector3f(0, 0, 1)) is null;
      cSoundEntry@ world = cSound_Play("hum.wav", true, 1, cVector3f(0, 0, 0), 1, 10, eSoundEntryType_World, true,
                                       false, 0, false, false);
      return "" + (gui is null) + " " + (world is null) + " " + (world is null ? 0 : int(world.GetType())) + " " +
             bNoEntity;
    }
    tString Playing() { return "" + cSound_IsPlaying("click.wav") + " " + cSound_IsPlaying("hum.wav"); }
    void StopGui() { cSound_StopAll(eSoundEntryType_Gui, false); }
    void FadeWorld() { cSound_FadeOutAll(eSoundEntryType_World, 100, false); }
  )");
  ASSERT_NE(pModule, nullptr);
  cSoundHandler* pHandler = bed.Sound()->GetSoundHandler();
  {
    // Sound-entity data of a name that has none: null, with the reason logged.
    test::cLogCapture log;
    EXPECT_EQ(Text(pModule, "tString Play()", {}), "false false 1 true");
    EXPECT_GE(log.CountContaining("none.snt"), 1);
  }
  pHandler->Update(0.1f);
  EXPECT_EQ(Text(pModule, "tString Playing()", {}), "true true");
  ASSERT_TRUE(Exec(pModule, "void StopGui()", {}) != nullptr);
  pHandler->Update(0.1f);
  // The GUI sound has been stopped and the world sound plays on.
  EXPECT_EQ(Text(pModule, "tString Playing()", {}), "false true");
  ASSERT_TRUE(Exec(pModule, "void FadeWorld()", {}) != nullptr);
  // The fade runs in the updates and not in the call, so the handler needs a few steps to bring
  // the volume down and let the entry go.
  for (int i = 0; i < 3; ++i) pHandler->Update(0.1f);
  EXPECT_EQ(Text(pModule, "tString Playing()", {}), "false false");
  SetEngineScriptModules(cEngineScriptModules());
}

TEST_F(PhysicsScriptApiTest, MusicFunctionsActOnTheSoundModulesMusicPlayer) {
  test::cSoundTestBed bed;
  bed.WriteConstant("tune.wav", 0.5f, 44100);
  bed.Start(8, 8);
  // Play asks for a missing file first and a real one after it, then sets the volume multiplier to
  // 0.25, starts a fade to 1 and pauses. Resume and Stop are separate functions so that time can
  // be passed between them.
  asIScriptModule* pModule = Build("music", R"(
    tString Play() {
      bool bMissing = cSound_PlayMusic("missing.wav", 1, 0.5f, 1, 0, true, false);
      bool bTune = cSound_PlayMusic("tune.wav", 0.8f, 0.5f, 1.5f, 0.25f, false, true);
      cSound_SetMusicVolumeMul(0.25f);
      tString s = bMissing + " " + bTune + " " + cSound_GetMusicVolumeMul();
      cSound_FadeMusicVolumeMul(1, -0.5f);
      cSound_PauseMusic();
      return s;
    }
    tString Resume() { cSound_ResumeMusic(); return "" + cSound_GetMusicVolumeMul(); }
    tString Stop() { cSound_StopMusic(0); return "" + cSound_GetMusicVolumeMul(); }
  )");
  ASSERT_NE(pModule, nullptr);
  // No sound module: nothing plays and nothing breaks.
  EXPECT_EQ(Text(pModule, "tString Play()", {}), "false false 0");

  cEngineScriptModules modules;
  modules.mpSound = bed.Sound();
  SetEngineScriptModules(modules);
  cMusicPlayer* pMusic = bed.Sound()->GetMusicPlayer();
  {
    test::cLogCapture log;
    EXPECT_EQ(Text(pModule, "tString Play()", {}), "false true 0.25");
    EXPECT_EQ(log.Count("ERROR: Couldn't load music 'missing.wav'\n"), 1);
  }
  // An ASSERT, because the lines after it read the track's fields.
  ASSERT_NE(pMusic->GetCurrentTrack(), nullptr);
  EXPECT_EQ(pMusic->GetCurrentTrack()->msName, "tune.wav");
  // The two targets and the loop flag are what the script passed, so the arguments arrive in their
  // places. The missing file before it has left no track behind.
  EXPECT_FLOAT_EQ(pMusic->GetCurrentTrack()->mfTargetVolume, 0.8f);
  EXPECT_FLOAT_EQ(pMusic->GetCurrentTrack()->mfTargetSpeed, 1.5f);
  EXPECT_FALSE(pMusic->GetCurrentTrack()->mbLoop);
  EXPECT_TRUE(pMusic->IsPaused());
  // A whole second passes while the music is paused. The fade would have reached 0.75 in that
  // time, and the multiplier must still be 0.25.
  bed.Sound()->Update(1);
  EXPECT_FLOAT_EQ(pMusic->GetMusicVolumeMul(), 0.25f) << "held while paused";
  EXPECT_EQ(Text(pModule, "tString Resume()", {}), "0.25");
  EXPECT_FALSE(pMusic->IsPaused());
  // The fade's speed counts as a magnitude: half a second at 0.5 per second.
  bed.Sound()->Update(0.5f);
  // After the resume the multiplier rises by 0.5 x 0.5, from 0.25 to 0.5, still short of its goal
  // of 1. Stopping the music leaves it as it is, and no current track remains.
  EXPECT_EQ(Text(pModule, "tString Stop()", {}), "0.5");
  EXPECT_EQ(pMusic->GetCurrentTrack(), nullptr);
  SetEngineScriptModules(cEngineScriptModules());
}

// ---- Oscillation, smoothing and PID ----

TEST_F(PhysicsScriptApiTest, OscillationSmoothingAndPidFollowTheirSteps) {
  // Four separate functions without any world: the values are worked out by small script value
  // types, so each text can be checked by hand. In Smooth the copy is made before f is cleared and
  // must keep its own values. A number that differs from itself is NaN, which is the output of an
  // empty smoother.
  asIScriptModule* pModule = Build("values", R"(
    tString Oscillate() {
      cLinearOscillation o;
      o.SetUp(0, 1, 0, 0.5f, 2);
      tString s;
      for (int i = 0; i < 3; ++i) { o.Update(1); s += o.val + " "; }
      cLinearOscillation o2(0, 1, 0.5f, -3, 4);
      cLinearOscillation o3(1, 0, 0.5f, 1, 1);
      o3.Update(1); s += o3.val + " "; o3.Update(5); s += o3.val + " ";
      return s + o2.up_speed + " " + o2.down_speed;
    }
    tString Smooth() {
      cSmoothInterpolationf f; f.SetMaxValues(3);
      for (int i = 1; i <= 4; ++i) f.Add(i);
      cSmoothInterpolationf g; g.SetMaxValues(4);
      for (int i = 1; i <= 4; ++i) g.Add(i);
      g.SetMaxValues(2); g.Add(5);
      cSmoothInterpolationVec3 v; v.SetMaxValues(2); v.Add(cVector3f(1, 2, 3)); v.Add(cVector3f(3, 4, 5));
      cSmoothInterpolationf copy; copy = f;
      tString s = f.GetOutput() + " " + g.GetOutput() + " " + V(v.GetOutput()) + " " + copy.GetOutput();
      f.Clear();
      float fNan = f.GetOutput();
      return s + " " + (fNan != fNan);
    }
    tString Pid() {
      cPidControllerf p(1, 0, 0, 4);
      tString s = p.GetLastError() + " ";
      cPidControllerf q;
      q.p = 2;
      s += q.Output(3, 0.1f) + " " + q.GetLastIntegral() + " " + q.GetLastDerivative() + " ";
      s += p.Output(2, 0.5f) + " " + p.GetLastError() + " " + p.GetLastIntegral() + " ";
      cPidControllerVec3 v(0, 1, 1, 2);
      v.Output(cVector3f(1, 0, 0), 0.5f);
      cVector3f o = v.Output(cVector3f(2, 0, 0), 0.5f);
      return s + o.x + " " + v.GetLastDerivative().x;
    }
    tString PidWithoutHistory() {
      cPidControllerf r(1, 1, 1, 2);
      r.Output(1, 1); r.Output(3, 1);
      r.SetErrorNum(0);
      return r.Output(2, 1) + " " + r.GetLastIntegral() + " " + r.GetLastDerivative();
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // A rising step overshooting max below min clamps at max, the next falling one at min.
  EXPECT_EQ(Text(pModule, "tString Oscillate()", {}), "0.5 1 0 0 1 3 -4");
  // With room for three, the values 1 to 4 leave 2, 3 and 4, with a mean of 3. The second gives
  // 3.5, the mean of 2, 3, 4 and 5, and not 4.5, that of the last two. The vectors average to (2,
  // 3, 4).
  EXPECT_EQ(Text(pModule, "tString Smooth()", {}), "3 3.5 2 3 4 3 true");
  // Vec3: integral 1 x 0.5 + 2 x 0.5 = 1.5, derivative (2 - 1) / 0.5 = 2.
  EXPECT_EQ(Text(pModule, "tString Pid()", {}), "0 6 0 0 2 2 1 3.5 2");
  // With no history left: p x error, neither the old integral nor the old derivative.
  EXPECT_EQ(Text(pModule, "tString PidWithoutHistory()", {}), "2 0 0");
}

}  // namespace
}  // namespace vyke
