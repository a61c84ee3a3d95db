/*
 * Runs small scripts against engine objects built in C++ and checks that the script declarations
 * lead to the right engine behaviour. One script engine is created for the whole suite, so types
 * registered by one test stay known to the tests after it. Most tests build a module from script
 * text, pass one object by address through CallWith and compare the returned text with an expected
 * line. Recorder and probe classes stand in for the device, vertex buffer, effect and lipsync
 * result, and keep what reaches them. Others only build the script, call a function without
 * arguments or read the log. Registration goes through a global current registration, which a test
 * opens and has to close again with null.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/PostEffect.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SubMesh.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node3D.h"
#include "engine/scene/ProcAnimation.h"
#include "engine/scene/Skeleton.h"
#include "engine/script/ScriptRegistration.h"
#include "engine/sound/LipsyncResult.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

using namespace AngelScript;

// The graphics module's types on engine objects made here: scripts get the object as their one
// argument and answer in a text.
class GraphicsScriptApiTest : public ::testing::Test {
 protected:
  // Made once per suite, not once per test: module builds and late type registrations add to the
  // same engine, so a test must not count on a type being absent because its own body did not
  // register it.
  static void SetUpTestSuite() { gpEngine = new test::cScriptApiTestEngine(); }
  static void TearDownTestSuite() {
    // Cleared after the delete so that no stale address is left behind once the suite has ended.
    delete gpEngine;
    gpEngine = nullptr;
  }
  static test::cScriptApiTestEngine& Script() { return *gpEngine; }

  // Runs the function with the object as its handle argument; its text result.
  static tString CallWith(asIScriptModule* apModule, const char* apDecl, void* apObject) {
    // A module that failed to build arrives here as null and takes the same path as a missing
    // function: the test fails with the declaration named and gets an empty text instead of
    // crashing. This is why some callers pass the result of Build straight on.
    asIScriptFunction* pFunc = apModule ? apModule->GetFunctionByDecl(apDecl) : nullptr;
    if (pFunc == nullptr) {
      ADD_FAILURE() << "no function " << apDecl;
      return "";
    }
    asIScriptContext* pContext = Script().Engine()->CreateContext();
    pContext->Prepare(pFunc);
    // The address goes in as a bare void*, with no conversion and no added reference. The caller
    // must therefore have cast the object to exactly the type named in the declaration, and must
    // keep it alive during the call.
    pContext->SetArgAddress(0, apObject);
    tString sResult;
    if (pContext->Execute() == asEXECUTION_FINISHED) {
      // The returned string belongs to the context, so it is copied out here, before Release can
      // take it away.
      sResult = *static_cast<tString*>(pContext->GetReturnObject());
    } else {
      // GetExceptionString is null when the run stopped for a reason other than an exception, and
      // streaming a null char pointer is not allowed, so an empty text takes its place.
      ADD_FAILURE() << apDecl << " did not finish: " << (pContext->GetExceptionString() ? pContext->GetExceptionString() : "");
    }
    // Reached after success and failure alike, so a script that throws does not leak its context.
    pContext->Release();
    return sResult;
  }

  static inline test::cScriptApiTestEngine* gpEngine = nullptr;
};

TEST_F(GraphicsScriptApiTest, ModuleRegistersWithoutRefusalsAndNamesTheLaterModulesTypesOnce) {
  // Checked line by line, so a failure prints the refused declaration itself rather than only
  // saying that there was one.
  for (const std::string& sLine : Script().RegistrationLog()) {
    EXPECT_EQ(sLine.find("Could not register"), std::string::npos) << sLine;
  }
  // The early names were completed, not registered a second time.
  asIScriptEngine* pEngine = Script().Engine();
  for (const char* pName : {"cNode3D", "iPhysicsWorld", "iCollideShape", "iTexture", "cRendererCallbackFunctions"}) {
    EXPECT_NE(pEngine->GetTypeInfoByName(pName), nullptr) << pName;
  }
  // A second RegisterType of a known type selects it and logs nothing.
  BeginScriptRegistration(&Script().Script());
  // Registration calls act on the current script, so it has to be opened again before
  // RegisterType. The log capture starts after it and sees just the repeated registration.
  test::cLogCapture log;
  RegisterType("cMesh", 0, eScriptObj_Ref, 0);
  EXPECT_EQ(GetCurrentScriptTypeName(), "cMesh");
  EXPECT_TRUE(log.Lines().empty());
  // The current registration is global. Left open, it would carry over into whatever test runs
  // next.
  BeginScriptRegistration(nullptr);
}

// Scripts see every pixel format but the red-only, unsigned-integer and depth-stencil ones.
TEST_F(GraphicsScriptApiTest, PixelFormatEnumLeavesOutThreeFormats) {
  asITypeInfo* pType = Script().Engine()->GetTypeInfoByName("ePixelFormat");
  ASSERT_NE(pType, nullptr);
  std::vector<int> vValues;
  for (asUINT i = 0; i < pType->GetEnumValueCount(); ++i) {
    int lValue = 0;
    pType->GetEnumValueByIndex(i, &lValue);
    vValues.push_back(lValue);
  }
  // Sorted because the order in which the values were registered does not matter here. A value
  // registered twice would still show, as the list would then be longer than the expected one.
  std::sort(vValues.begin(), vValues.end());
  std::vector<int> vExpected;
  // Of the 32 values from 0 to 31, leaving out 20, 29 and 30 makes 29 expected entries.
  for (int lValue = 0; lValue <= 31; ++lValue) {
    if (lValue != 20 && lValue != 29 && lValue != 30) vExpected.push_back(lValue);
  }
  EXPECT_EQ(vValues, vExpected);
  // Names go with their values.
  asIScriptModule* pModule = Script().Build("formats", "int Call() { return int(ePixelFormat_RG16) * 100 + int(ePixelFormat_LastEnum); }");
  ASSERT_NE(pModule, nullptr);
  // Two values packed in one number: 21 * 100 + 31 = 2131, so ePixelFormat_RG16 is 21 and
  // ePixelFormat_LastEnum is 31. Sorted values alone would not notice two names that had changed
  // places.
  EXPECT_EQ(Script().Call<int>(pModule, "int Call()"), 2131);
}

// Saved data can leave a class information behind for a class that was never registered; the
// type is registered all the same and scripts can name it.
TEST_F(GraphicsScriptApiTest, ClassInfoFromSavedDataDoesNotPassForARegisteredType) {
  // Leaves a class information with no type behind it in the script engine. It must come before
  // RegisterType, since the test is about that call finding the information already there.
  RegisterScriptClassInfo("cOnlySavedBefore");
  BeginScriptRegistration(&Script().Script());
  test::cLogCapture log;
  RegisterType("cOnlySavedBefore", 0, eScriptObj_Ref | eScriptObj_NoCount, 0);
  BeginScriptRegistration(nullptr);
  // The streamed part is evaluated just when the expectation fails, that is when there is at least
  // one line, so front() is not called on an empty list.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
  EXPECT_NE(Script().Engine()->GetTypeInfoByName("cOnlySavedBefore"), nullptr);
  // Looking the type up by name is not enough: a script must also compile with a handle of it as a
  // parameter.
  EXPECT_NE(Script().Build("saved", "bool F(cOnlySavedBefore@ a) { return a is null; }"), nullptr);
}

// Keeps the segment count alone; position, radius and colour are dropped because the default of
// the last argument is what is tested.
class cSphereRecorder : public cRecordingLowLevelGraphics {
 public:
  void DrawSphere(const cVector3f&, float, const cColor&, int alSegments) override { mvSegments.push_back(alSegments); }
  std::vector<int> mvSegments;
};

TEST_F(GraphicsScriptApiTest, DrawSphereWithThreeArgumentsUsesThirtyTwoSegments) {
  asIScriptModule* pModule = Script().Build("sphere", R"(
    tString Draw(iLowLevelGraphics@ g) {
      g.DrawSphere(cVector3f(0, 0, 0), 1, cColor(1, 1));
      g.DrawSphere(cVector3f(0, 0, 0), 1, cColor(1, 1), 5);
      return "";
    }
  )");
  cSphereRecorder device;
  // The cast to iLowLevelGraphics comes before the pointer turns into void*. The script calls
  // through that interface, and an address of another base or of the derived class need not be the
  // same.
  CallWith(pModule, "tString Draw(iLowLevelGraphics@)", static_cast<iLowLevelGraphics*>(&device));
  // The call without a count must arrive as 32, and the explicit 5 shows that the default does not
  // override a count that is given.
  EXPECT_EQ(device.mvSegments, (std::vector<int>{32, 5}));
}

// Records, in call order, what the device is asked for, and answers its reads with set values.
class cDeviceRecorder : public cRecordingLowLevelGraphics {
 public:
  void DrawLine(const cVector3f& avBegin, const cVector3f& avEnd, const cColor& aCol) override {
    Note("line " + Text(avBegin) + Text(avEnd) + Text(aCol));
  }
  void DrawBoxMinMax(const cVector3f& avMin, const cVector3f& avMax, const cColor& aCol) override {
    Note("box " + Text(avMin) + Text(avMax) + Text(aCol));
  }
  // The size is widened to three components with z at 0 to share the vector text, so a size of
  // (40, 50) is noted as (40,50,0).
  void DrawLineQuad(const cVector3f& avPos, const cVector2f& avSize, const cColor& aCol) override {
    Note("quad " + Text(avPos) + Text(cVector3f(avSize.x, avSize.y, 0)) + Text(aCol));
  }
  // Noted in whole hundredths, which keeps float formatting out of the expected text: 0.75 becomes
  // 75.
  void SetBrightness(float afX) override { Note("brightness " + std::to_string(int(afX * 100))); }
  void SetVsyncMode(eVSyncMode aMode) override { Note("vsync " + std::to_string(aMode)); }
  void SetDisplayMode(eDisplayMode aMode) override { Note("display " + std::to_string(aMode)); }
  // Both numbers have a fraction, so a binding that went through whole numbers would show. Both
  // are exact in binary and print without rounding noise.
  cVector2f GetScreenSizeFloat() override { return {640.5f, 480.25f}; }
  tString GetGraphicsInfo() override { return "probe device"; }
  int GetNumDisplays() override { return 3; }

  // All calls go into one string, so a single comparison covers the arguments, the number of calls
  // and their order.
  std::string msCalls;

 private:
  void Note(const std::string& asCall) { msCalls += asCall + ";"; }
  // Fractions are cut off, so scripts using this recorder should pass whole coordinates if a
  // difference is to be seen.
  static std::string Text(const cVector3f& aV) {
    return "(" + std::to_string(int(aV.x)) + "," + std::to_string(int(aV.y)) + "," + std::to_string(int(aV.z)) + ")";
  }
  // Red and alpha in tenths, written with nothing between them: cColor(1, 0.5f) gives 10 and 5, so
  // [105], and cColor(0.2f, 1) gives [210]. Green and blue are not noted.
  static std::string Text(const cColor& aC) { return "[" + std::to_string(int(aC.r * 10)) + std::to_string(int(aC.a * 10)) + "]"; }
};

// The length is the one piece of state. Clear sets it to 0, which lets a script see through
// GetTotalLength that its Clear call arrived; the remaining overrides are there to make the class
// concrete.
class cLipsyncProbe : public iLipsyncResult {
 public:
  cLipsyncProbe() : iLipsyncResult("probe", u"") {}
  void Clear() override { mfLength = 0; }
  float GetTotalLength() const override { return mfLength; }
  float GetMouthShapeAtTime(float, iArticulation**, iArticulation**) override { return 0; }
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}
  float mfLength = 2.5f;
};

// Each device declaration reaches the device's own operation with its arguments in order; the
// lipsync result is read and cleared through its virtual operations.
TEST_F(GraphicsScriptApiTest, DeviceAndLipsyncDeclarationsReachTheirEngineOperations) {
  // The arguments are chosen to differ from one another within each drawing call, so begin and
  // end, minimum and maximum or position and size cannot be swapped unnoticed.
  asIScriptModule* pModule = Script().Build("device", R"(
    tString Device(iLowLevelGraphics@ g) {
      g.DrawLine(cVector3f(1, 2, 3), cVector3f(4, 5, 6), cColor(1, 0.5f));
      g.DrawBoxMinMax(cVector3f(-1, -2, -3), cVector3f(7, 8, 9), cColor(0.2f, 1));
      g.DrawLineQuad(cVector3f(10, 20, 30), cVector2f(40, 50), cColor(0.3f, 0.4f));
      g.SetBrightness(0.75f);
      g.SetVsyncMode(eVSyncMode_Adaptive);
      g.SetDisplayMode(eDisplayMode_Borderless);
      cVector2f size = g.GetScreenSizeFloat();
      return "" + size.x + " " + size.y + " " + g.GetGraphicsInfo() + " " + g.GetNumDisplays();
    }
    tString Lipsync(iLipsyncResult@ r) {
      float before = r.GetTotalLength();
      r.Clear();
      return "" + before + " " + r.GetTotalLength();
    }
  )");
  ASSERT_NE(pModule, nullptr);
  cDeviceRecorder device;
  EXPECT_EQ(CallWith(pModule, "tString Device(iLowLevelGraphics@)", static_cast<iLowLevelGraphics*>(&device)),
            "640.500000 480.250000 probe device 3");
  EXPECT_EQ(device.msCalls,
            "line (1,2,3)(4,5,6)[105];box (-1,-2,-3)(7,8,9)[210];quad (10,20,30)(40,50,0)[34];brightness 75;"
            "vsync " + std::to_string(eVSyncMode_Adaptive) + ";display " + std::to_string(eDisplayMode_Borderless) + ";");
  cLipsyncProbe lipsync;
  // The first number was read before Clear and the second after it, so both operations must have
  // worked on this same object.
  EXPECT_EQ(CallWith(pModule, "tString Lipsync(iLipsyncResult@)", static_cast<iLipsyncResult*>(&lipsync)),
            "2.500000 0.000000");
  // Its scriptable part is its second base, as the depth-stencil buffer's is.
  cScriptClassInfo* pInfo = FindScriptClassInfo("iLipsyncResult");
  ASSERT_NE(pInfo, nullptr);
  iLipsyncResult* pResult = &lipsync;
  // The getter receives an untyped address and must shift it to the iScriptableBaseClass part, as
  // the compiler's own cast does.
  EXPECT_EQ(pInfo->mpBaseObjectGetter(pResult), static_cast<iScriptableBaseClass*>(pResult));
  // Compared as void* because a comparison of typed pointers would adjust them first and hide the
  // offset. Returning the address unchanged would fail here.
  EXPECT_NE(static_cast<void*>(pInfo->mpBaseObjectGetter(pResult)), static_cast<void*>(pResult));
  // Null has to stay null: adding the base offset to it blindly would give a small address that no
  // longer compares equal to null.
  EXPECT_EQ(pInfo->mpBaseObjectGetter(nullptr), nullptr);
}

// Sizes and indices that become allocations: past the largest the engine itself makes, a call is
// refused with a line before it reaches the graphics module; at the largest it passes on.
TEST_F(GraphicsScriptApiTest, BufferAndHeightMapSizesPastTheEnginesLargestAreRefused) {
  struct cCase {
    const char* mpCall;
    bool mbRefused;
  };
  // The cases sit on both sides of each bound. Height map sides pass at 4096 and are refused at
  // 4097, even with the other side at 16; buffer sides pass at 8192, with 8193 refused for the
  // depth-stencil buffer. Zero and negative sizes are refused where tried, and the last argument
  // of GetTempFrameBuffer passes at 15 but not at 16 or -1.
  const cCase vCases[] = {
      {"cGraphics_CreateHeightMapResizedCopy(null, cVector2l(200000, 200000))", true},
      {"cGraphics_CreateHeightMapResizedCopy(null, cVector2l(4097, 16))", true},
      {"cGraphics_CreateHeightMapResizedCopy(null, cVector2l(-1, 16))", true},
      {"cGraphics_CreateHeightMapResizedCopy(null, cVector2l(4096, 4096))", false},
      {"cGraphics_GetTempFrameBuffer(cVector2l(100000, 4), ePixelFormat_RGBA, 0)", true},
      {"cGraphics_GetTempFrameBuffer(cVector2l(0, 4), ePixelFormat_RGBA, 0)", true},
      {"cGraphics_GetTempFrameBuffer(cVector2l(8192, 8192), ePixelFormat_RGBA, 15)", false},
      {"cGraphics_GetTempFrameBuffer(cVector2l(64, 64), ePixelFormat_RGBA, 16)", true},
      {"cGraphics_GetTempFrameBuffer(cVector2l(64, 64), ePixelFormat_RGBA, -1)", true},
      {"cGraphics_CreateDepthStencilBuffer(cVector2l(8193, 64), 24, 8, false)", true},
      {"cGraphics_CreateDepthStencilBuffer(cVector2l(8192, 64), 24, 8, false)", false},
  };
  for (const cCase& aCase : vCases) {
    SCOPED_TRACE(aCase.mpCall);
    asIScriptModule* pModule = Script().Build("sizes", std::string("bool Call() { return ") + aCase.mpCall + " is null; }");
    ASSERT_NE(pModule, nullptr);
    // A new capture for each case, so the count below starts from zero every time.
    test::cLogCapture log;
    // No graphics module here: what passes the bound gives null too.
    EXPECT_TRUE(Script().Call<bool>(pModule, "bool Call()"));
    // Since the result is null either way, the log line is what tells a refusal from a call that
    // was let through.
    EXPECT_EQ(log.CountContaining("; the call is refused"), aCase.mbRefused ? 1 : 0);
  }
}

TEST_F(GraphicsScriptApiTest, MeshListsAnswerOutOfRangeWithNullAndIgnoreNull) {
  cMesh mesh("probe", u"", nullptr, nullptr);
  mesh.CreateSubMesh("first")->SetMaterialName("stone.mat");
  // A plain pointer, because the mesh is to be handed this animation twice below, the second time
  // for the clear that deletes.
  auto* pKept = new cAnimation("walk", u"", "walk.dae");
  asIScriptModule* pModule = Script().Build("mesh", R"(
    tString Lists(cMesh@ m) {
      cSubMesh@ s = m.GetSubMesh(0);
      s.GetMaterialName("other.mat");
      int before = s.GetColliderNum();
      cMeshCollider@ c = s.CreateCollider(eCollideShapeType_Box);
      cMeshCollider@ d = s.CreateCollider(eCollideShapeType_Sphere);
      m.AddAnimation(null);
      m.AddNode(null);
      return "" + (m.GetSubMesh(m.GetSubMeshNum()) is null) + " " + s.GetMaterialName() + " " + before + " " +
             s.GetColliderNum() + " " + (s.GetCollider(s.GetColliderNum() - 1) is d) + " " + (s.GetCollider(0) is c) +
             " " + (s.GetCollider(-1) is null) + " " + (s.GetCollider(2) is null) + " " + m.GetAnimationNum() + " " +
             m.GetNodeNum() + " " + (m.GetAnimation(0) is null) + " " + (m.GetNode(0) is null) + " " +
             (m.GetSubMeshName("first") is s) + " " + m.GetBoneBoundingRadius(3);
    }
    tString Clear(cMesh@ m) {
      m.ClearAnimations(false);
      tString sAfterFalse = "" + m.GetAnimationNum();
      return sAfterFalse;
    }
    tString ClearDeleting(cMesh@ m) {
      m.ClearAnimations(true);
      return "" + m.GetAnimationNum();
    }
  )");
  // Five lookups in Lists are out of range and must each log: GetSubMesh(1) with one sub-mesh,
  // GetCollider(-1) and GetCollider(2) with two colliders, and GetAnimation(0) and GetNode(0) on
  // empty lists. The lookup of bone radius 3 answers 0 without adding to that count.
  test::cLogCapture log;
  // The two zeros after the run of four true answers are the animation and node counts: adding
  // null left both lists empty instead of storing a null entry.
  EXPECT_EQ(CallWith(pModule, "tString Lists(cMesh@)", &mesh), "true stone.mat 0 2 true true true true 0 0 true true true 0.000000");
  // Each refused index is reported.
  EXPECT_EQ(log.CountContaining("out of range"), 5);

  // Held by a unique_ptr to prove that ClearAnimations(false) leaves the objects alone. If it
  // deleted them, this one would be freed a second time at the end of the test.
  std::unique_ptr<cAnimation> pOwned(new cAnimation("run", u"", "run.dae"));
  mesh.AddAnimation(pOwned.get());
  mesh.AddAnimation(pKept);
  EXPECT_EQ(CallWith(pModule, "tString Clear(cMesh@)", &mesh), "0");
  // Only pKept goes back in before the deleting clear. pOwned must stay out of the list, as its
  // unique_ptr still owns it.
  mesh.AddAnimation(pKept);
  EXPECT_EQ(CallWith(pModule, "tString ClearDeleting(cMesh@)", &mesh), "0");
}

// What a script builds and reads on a mesh reaches the mesh and its sub-meshes: names and indices,
// the skeleton, animations by name, nodes, a sub-mesh's transform, flags and collide shape.
TEST_F(GraphicsScriptApiTest, MeshAndSubMeshDeclarationsReachTheirEngineOperations) {
  cMesh mesh("probe", u"", nullptr, nullptr);
  mesh.CreateSubMesh("first");
  auto* pSkeleton = new cSkeleton();
  mesh.SetSkeleton(pSkeleton);
  // The order of adding fixes the indices: walk is 0 and run is 1, which is what the script's
  // GetAnimationIndex("run") and GetAnimation(1) rely on.
  mesh.AddAnimation(new cAnimation("walk", u"", "walk.dae"));
  mesh.AddAnimation(new cAnimation("run", u"", "run.dae"));
  cNode3D door("door", false);
  mesh.AddNode(&door);
  asIScriptModule* pModule = Script().Build("mesh_calls", R"(
    tString Calls(cMesh@ m) {
      cSubMesh@ s = m.CreateSubMesh("second");
      tString r = "" + m.GetSubMeshNum() + " " + m.GetSubMeshIndex("second") + " " + m.GetSubMeshIndex("first") +
                  " " + s.GetName() + " " + (m.GetSubMesh(1) is s) + " " + (m.GetSubMeshName("none") is null);
      r += " " + s.IsCollideShape();
      s.SetIsCollideShape(true);
      r += " " + s.IsCollideShape();
      s.SetLocalTransform(cMath_MatrixTranslate(cVector3f(1, 2, 3)));
      cVector3f t = s.GetLocalTransform().GetTranslation();
      cVector3f scale = s.GetModelScale();
      r += " (" + t.x + "," + t.y + "," + t.z + ") " + scale.x + " " + (s.GetMaterial() is null) + " " +
           (s.GetVertexBuffer() is null) + " " + m.GetTriangleCount();
      s.SetVertexBuffer(null);
      s.Compile();
      s.CreateCollider(eCollideShapeType_Capsule);
      r += " " + (s.CreateCollideShape(null) is null);
      cSkeleton@ k = m.GetSkeleton();
      m.SetSkeleton(null);
      r += " " + (k !is null) + " " + (m.GetSkeleton() is null);
      m.SetSkeleton(k);
      r += " " + (m.GetSkeleton() is k);
      r += " " + m.GetAnimationIndex("run") + " " + (m.GetAnimationFromName("run") is m.GetAnimation(1)) + " " +
           (m.GetAnimationFromName("swim") is null);
      m.AddNode(m.GetRootNode());
      r += " " + m.GetNodeNum() + " " + (m.GetNode(1) is m.GetRootNode()) + " " +
           (m.GetNodeByName("door") is m.GetNode(0)) + " " + (m.GetNodeByName("window") is null);
      return r;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  test::cLogCapture log;
  // The answers follow the script's order. After the triangle count of 0 come the null collide
  // shape, three answers on the skeleton, index 1 of "run" with its two lookups, and then the node
  // count: 2, as the door was added here and the root node by the script.
  EXPECT_EQ(CallWith(pModule, "tString Calls(cMesh@)", &mesh),
            "2 1 0 second true true false true (1.000000,2.000000,3.000000) 1.000000 true true 0 true true true true 1 "
            "true true 2 true true true");
  // The collide shape had no world to be made in.
  EXPECT_EQ(log.CountContaining("no physics world"), 1);
  // The script took the skeleton off with SetSkeleton(null) and put the same handle back, so the
  // mesh must end with the very object it began with.
  EXPECT_EQ(mesh.GetSkeleton(), pSkeleton);
  // The collider made by the script holds the shape type it was made with.
  ASSERT_EQ(mesh.GetSubMesh(1)->GetColliderNum(), 1);
  // Index 1 is the sub-mesh "second" that the script created, behind the "first" made above.
  EXPECT_EQ(mesh.GetSubMesh(1)->GetCollider(0)->mType, eCollideShapeType_Capsule);
}

// Every value a track's setter takes comes back from its getter.
TEST_F(GraphicsScriptApiTest, ProcAnimationTrackAndFlagsReadBackWhatWasSet) {
  // The flags are set to true, read, then set to false and read again, so neither a setter that
  // does nothing nor one that ignores its argument can pass. The offsets are exact in binary and
  // differ in sign and size, which would reveal a swapped pair.
  asIScriptModule* pModule = Script().Build("procanim_track", R"(
    tString Track(cProcAnimationTrack@ t) {
      t.SetOffsetMin(-0.5f); t.SetOffsetMax(1.25f);
      t.SetReverseMotion(true); t.SetApplyNoiseBefore(true);
      tString s = "" + t.GetOffsetMin() + " " + t.GetOffsetMax() + " " + t.GetReverseMotion() + " " +
                  t.GetApplyNoiseBefore();
      t.SetReverseMotion(false); t.SetApplyNoiseBefore(false);
      return s + " " + t.GetReverseMotion() + " " + t.GetApplyNoiseBefore();
    }
    tString Flags(cProcAnimation@ a) {
      a.SetLooping(true); a.SetPaused(true); a.SetActive(true);
      tString s = "" + a.GetLooping() + " " + a.GetPaused() + " " + a.IsActive();
      a.SetLooping(false); a.SetPaused(false); a.SetActive(false);
      return s + " " + a.GetLooping() + " " + a.GetPaused() + " " + a.IsActive();
    }
  )");
  ASSERT_NE(pModule, nullptr);
  cProcAnimation owner("owner");
  // CreateTrack returns a reference, so the owner has to stay alive for as long as the track is
  // used.
  cProcAnimationTrack& track = owner.CreateTrack(2);
  EXPECT_EQ(CallWith(pModule, "tString Track(cProcAnimationTrack@)", &track),
            "-0.500000 1.250000 true true false false");
  EXPECT_EQ(CallWith(pModule, "tString Flags(cProcAnimation@)", &owner), "true true true false false false");
}

TEST_F(GraphicsScriptApiTest, ProcAnimationFadesClampsAndWrapsItsTime) {
  // Every function gets an animation of its own below, because a fade, time or pause left over
  // from one would change the numbers of the next. Results that are not exact in binary are
  // compared with a tolerance inside the script and reported as true or false.
  asIScriptModule* pModule = Script().Build("procanim", R"(
    tString Fade(cProcAnimation@ a) {
      a.SetActive(true); a.SetAmount(1);
      a.FadeAmount(0, 0.5f);
      a.Update(0.25f);
      tString s = "" + a.GetAmount() + " " + a.IsActive();
      a.Update(0.3f);
      return s + " " + a.GetAmount() + " " + a.IsActive();
    }
    tString SetEndsFade(cProcAnimation@ a) {
      a.SetActive(true); a.SetAmount(1);
      a.FadeAmount(0, 0.5f);
      a.SetAmount(0.75f);
      a.Update(0.25f);
      a.SetSpeed(2);
      return "" + a.GetAmount() + " " + a.GetSpeed();
    }
    tString Time(cProcAnimation@ a) {
      a.SetActive(true); a.SetAmount(1); a.SetSpeed(1);
      a.SetTime(1.5f);
      tString s = "" + a.GetTime();
      a.SetLooping(true); a.SetTime(0.9f); a.Update(0.5f);
      float looped = a.GetTime();
      a.SetLooping(false); a.SetTime(0.9f); a.Update(0.5f);
      return s + " " + (cMath_Abs(looped - 0.4f) < 0.001f) + " " + a.GetTime();
    }
    // A set speed shows at once and moves the time only at the next update; a fade over no time
    // reaches its target within that update; an inactive or paused animation keeps its time.
    tString Speeds(cProcAnimation@ a) {
      a.SetActive(true); a.SetAmount(1); a.SetLooping(false);
      a.SetTime(0.25f);
      a.SetSpeed(2);
      tString s = "" + a.GetSpeed() + " " + a.GetTime();
      a.Update(0.1f);
      s += " " + (cMath_Abs(a.GetTime() - 0.45f) < 0.0001f);
      a.FadeSpeed(3, 0);
      a.Update(0.01f);
      s += " " + a.GetSpeed() + " " + (cMath_Abs(a.GetTime() - 0.48f) < 0.0001f);
      a.SetPaused(true); a.Update(0.1f);
      s += " " + (cMath_Abs(a.GetTime() - 0.48f) < 0.0001f);
      a.SetPaused(false); a.SetActive(false); a.Update(0.1f);
      return s + " " + (cMath_Abs(a.GetTime() - 0.48f) < 0.0001f);
    }
    // A fade over a time moves by (target - current) / time per second and stops at its target;
    // SetSpeed ends a speed fade; only a fall to 0 makes the animation inactive.
    tString Rates(cProcAnimation@ a) {
      a.SetActive(true); a.SetPaused(true); a.SetSpeed(1); a.SetAmount(0.5f);
      a.FadeSpeed(3, 0.5f); a.FadeAmount(1, 1);
      a.Update(0.25f);
      tString s = "" + a.GetSpeed() + " " + a.GetAmount();
      a.SetSpeed(1); a.Update(0.25f);
      s += " " + a.GetSpeed();
      a.Update(1);
      s += " " + a.GetAmount() + " " + a.IsActive();
      a.FadeAmount(0.25f, 0.5f); a.Update(1);
      return s + " " + a.GetAmount() + " " + a.IsActive();
    }
    tString Track(cProcAnimationTrack@ t) {
      t.SetNoiseAmount(0.25f); t.SetNoiseFreq(3); t.SetCycles(4); t.SetAxes(5);
      t.SetType(eProcAnimType_Rotate); t.SetEasing(eEasing_QuadIn);
      return "" + t.GetNoiseAmount() + " " + t.GetNoiseFreq() + " " + t.GetCycles(0) + " " + t.GetCycles(99) + " " +
             t.GetAxes() + " " + (t.GetType() == eProcAnimType_Rotate) + " " + (t.GetEasing() == eEasing_QuadIn) + " " +
             t.GetEntityIndex();
    }
  )");
  cProcAnimation fade("fade");
  // Falling from 1 to 0 in 0.5 seconds is a rate of -2 per second: 0.25 seconds leave 0.5. Another
  // 0.3 would lead to -0.1, so the amount stops at 0 and the animation turns inactive.
  EXPECT_EQ(CallWith(pModule, "tString Fade(cProcAnimation@)", &fade), "0.500000 true 0.000000 false");
  cProcAnimation set("set");
  // With the fade still running, the update of 0.25 would have lowered the amount from 0.75. It
  // stays, so SetAmount ended the fade as well as setting the value.
  EXPECT_EQ(CallWith(pModule, "tString SetEndsFade(cProcAnimation@)", &set), "0.750000 2.000000");
  cProcAnimation time("time");
  // Setting 1.5 is held at 1. From 0.9 an update of 0.5 leads to 1.4, which wraps to 0.4 when
  // looping and stops at 1 when not.
  EXPECT_EQ(CallWith(pModule, "tString Time(cProcAnimation@)", &time), "1.000000 true 1.000000");
  cProcAnimation speeds("speeds");
  // At speed 2 an update of 0.1 moves the time from 0.25 to 0.45. The fade to speed 3 over no time
  // counts within the same update, so 0.01 adds 0.03 and gives 0.48; with the old speed it would
  // be 0.47. The last two answers are the paused and the inactive update.
  EXPECT_EQ(CallWith(pModule, "tString Speeds(cProcAnimation@)", &speeds), "2.000000 0.250000 true 3.000000 true true true");
  cProcAnimation rates("rates");
  // Speed goes from 1 to 3 in 0.5 seconds, 4 per second, so 0.25 gives 2; amount gains 0.5 per
  // second and reaches 0.625. Both move although the animation is paused. After SetSpeed(1) the
  // speed stays at 1 while the amount goes on to 0.75 and then stops at 1. The last fade falls by
  // 1.5 per second and stops at 0.25, still active.
  EXPECT_EQ(CallWith(pModule, "tString Rates(cProcAnimation@)", &rates),
            "2.000000 0.625000 1.000000 1.000000 true 0.250000 true");
  cProcAnimation owner("owner");
  // The 7 given to CreateTrack comes back as the entity index. The cycles read 4 for index 0 and
  // for index 99 alike, so an index far beyond any set value still gets an answer.
  EXPECT_EQ(CallWith(pModule, "tString Track(cProcAnimationTrack@)", &owner.CreateTrack(7)),
            "0.250000 3 4 4 5 true true 7");
}

// Counts the calls of an effect's virtual hooks.
class cEffectProbe : public iPostEffect {
 public:
  // The base gets null for all three of its arguments, so the hooks here must manage without any
  // graphics objects.
  cEffectProbe() : iPostEffect(nullptr, nullptr, nullptr) {}
  void CreateBuffers() override {}
  void DestroyBuffers() override {}
  void Reset() override { ++mlResets; }
  // Written as words in sequence, so a test sees the order of the activations as well as their
  // number.
  void OnSetActive(bool abX) override { msHooks += abX ? "on " : "off "; }
  void OnSetParams() override {}
  iPostEffectParams* GetTypeSpecificParams() override { return nullptr; }
  iTexture* RenderEffect(iTexture* apInput, iFrameBuffer*) override { return apInput; }
  std::string msHooks;
  int mlResets = 0;
};

// SetActive runs the effect's activation hook only when the value changes; Reset reaches the
// effect's own reset; a disabled effect reads inactive while its flag stays set.
TEST_F(GraphicsScriptApiTest, EffectActivationHookRunsOnlyOnAChangeAndResetReachesTheEffect) {
  asIScriptModule* pModule = Script().Build("effect_hooks", R"(
    tString Hooks(iPostEffect@ e) {
      e.SetActive(true);
      e.SetActive(false);
      e.SetActive(false);
      e.SetActive(true);
      e.SetDisabled(true);
      tString s = "" + e.IsActive() + " " + e.IsDisabled();
      e.SetDisabled(false);
      e.Reset();
      return s + " " + e.IsActive() + " " + e.IsDisabled();
    }
  )");
  ASSERT_NE(pModule, nullptr);
  cEffectProbe effect;
  // The first pair is read while the effect is disabled: inactive, though the last SetActive was
  // true. Enabling it again makes it active with no further SetActive, so the flag had been kept.
  EXPECT_EQ(CallWith(pModule, "tString Hooks(iPostEffect@)", static_cast<iPostEffect*>(&effect)),
            "false true true false");
  // Active from the start: the first SetActive(true) and the repeated false change nothing.
  EXPECT_EQ(effect.msHooks, "off on ");
  EXPECT_EQ(effect.mlResets, 1);
}

// A material's name and full-scale flag read back through its declarations.
TEST_F(GraphicsScriptApiTest, MaterialDeclarationsReadItsNameAndFullScaleFlag) {
  asIScriptModule* pModule = Script().Build("material", R"(
    tString Read(cMaterial@ m) { return m.GetName() + " " + m.GetForceFullScaleTextures(); }
  )");
  ASSERT_NE(pModule, nullptr);
  cMaterial material("stone.mat", u"", nullptr, nullptr, nullptr);
  EXPECT_EQ(CallWith(pModule, "tString Read(cMaterial@)", &material), "stone.mat false");
  // Changed from C++ between two runs of the same built function, so the second answer has to come
  // from the live object.
  material.SetForceFullScaleTextures(true);
  EXPECT_EQ(CallWith(pModule, "tString Read(cMaterial@)", &material), "stone.mat true");
}

// Every callback declaration called with its fewest arguments; the last unit of SetTextureRange
// defaults to a name scripts do not have, so that call alone does not build.
TEST_F(GraphicsScriptApiTest, RendererCallbackDeclarationsBuildWithTheirFewestArguments) {
  // The calls written as "bool b = ..." also check that the declaration returns something a bool
  // can take. SetScissorRect appears twice, once for its form with two vectors and once for its
  // form with a rectangle.
  const struct {
    const char* mpCall;
    bool mbBuilds;
  } kCases[] = {
      {"f.SetFlatProjection()", true},
      {"f.SetFlatProjectionMinMax(cVector3f(0, 0, 0), cVector3f(1, 1, 1))", true},
      {"f.SetNormalFrustumProjection()", true},
      {"f.SetFrameBuffer(null)", true},
      {"f.ClearFrameBuffer(0, false)", true},
      {"f.DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1))", true},
      {"bool b = f.SetDepthTest(true)", true},
      {"bool b = f.SetDepthWrite(true)", true},
      {"bool b = f.SetDepthTestFunc(eDepthTestFunc_Less)", true},
      {"bool b = f.SetCullActive(true)", true},
      {"bool b = f.SetCullMode(eCullMode_Clockwise)", true},
      {"bool b = f.SetStencilActive(false)", true},
      {"bool b = f.SetScissorActive(false)", true},
      {"bool b = f.SetScissorRect(cVector2l(0, 0), cVector2l(1, 1), true)", true},
      {"bool b = f.SetScissorRect(cRect2l(0, 0, 1, 1), true)", true},
      {"bool b = f.SetChannelMode(eMaterialChannelMode_RGBA)", true},
      {"bool b = f.SetBlendMode(eMaterialBlendMode_None)", true},
      {"bool b = f.SetProgram(null)", true},
      {"f.SetTexture(0, null)", true},
      {"f.SetTextureRange(null, 0, 3)", true},
      {"f.SetTextureRange(null, 0)", false},
      {"f.SetVertexBuffer(null)", true},
      {"f.SetMatrix(cMatrixf_Identity)", true},
      {"f.SetModelViewMatrix(cMatrixf_Identity)", true},
      {"f.DrawCurrent()", true},
      {"f.DrawWireFrame(null, cColor(1, 1))", true},
      {"iLowLevelGraphics@ g = f.GetLowLevelGfx()", true},
  };
  for (const auto& test : kCases) {
    std::string sMessages;
    // The script is built but F is not run, so no renderer is needed and the null arguments are
    // never used.
    asIScriptModule* pModule = Script().Build(
        "callback", std::string("void F(cRendererCallbackFunctions@ f) { ") + test.mpCall + "; }", &sMessages);
    // The compiler's messages are printed with the call, since a false result alone would not say
    // which argument or default was rejected.
    EXPECT_EQ(pModule != nullptr, test.mbBuilds) << test.mpCall << "\n" << sMessages;
  }
}

// Keeps the model-view matrices it is given.
class cMatrixDevice : public cRecordingLowLevelGraphics {
 public:
  void SetMatrix(eMatrix aType, const cMatrixf& aMatrix) override {
    // Other matrix types are let through unrecorded, so the number of entries counts model-view
    // changes alone.
    if (aType == eMatrix_ModelView) mvModelViews.push_back(aMatrix);
  }
  std::vector<cMatrixf> mvModelViews;
};

// Keeps the type, first index and count of each draw exactly as they arrive, with open values such
// as -1 left unresolved.
class cDrawCountingBuffer : public test::cTestVertexBuffer {
 public:
  void Draw(eVertexBufferDrawType aType, int alFirst, int alCount) override {
    mvDraws.push_back(std::to_string(aType) + " " + std::to_string(alFirst) + " " + std::to_string(alCount));
  }
  std::vector<std::string> mvDraws;
};

class cDeviceRenderer : public iRenderer {
 public:
  explicit cDeviceRenderer(iLowLevelGraphics* apDevice) : iRenderer("device", nullptr, nullptr, nullptr) {
    // Gives the renderer the test's device, so what a script asks of the callback functions ends
    // up in the recorder.
    SetupRenderFunctions(apDevice);
  }
};

// A script's model matrix is taken by value: the same variable set again after a change reaches
// the device again with its new value. Drawing the bound buffer defaults to the buffer's own draw
// type from the first index to the last; a start alone keeps the count open.
TEST_F(GraphicsScriptApiTest, RendererCallbackMatricesAreTakenByValueAndDrawsKeepTheirDefaults) {
  asIScriptModule* pModule = Script().Build("callbackcalls", R"(
    tString F(cRendererCallbackFunctions@ f) {
      cMatrixf m = cMath_MatrixTranslate(cVector3f(1, 2, 3));
      f.SetMatrix(m);
      m = cMath_MatrixTranslate(cVector3f(4, 5, 6));
      f.SetMatrix(m);
      f.DrawCurrent();
      f.DrawCurrent(eVertexBufferDrawType_TriStrip, 3);
      return "done";
    }
  )");
  ASSERT_NE(pModule, nullptr);
  cMatrixDevice device;
  cDeviceRenderer renderer(&device);
  cRenderTarget target;
  // Brings the renderer into a render state before any script call. The device already records
  // here, and the total of two matrices expected below includes whatever this call would send.
  renderer.InitRenderState(nullptr, &target, false, false, cVector2l(0, 0), cVector2l(0, 0));
  cDrawCountingBuffer buffer;
  // DrawCurrent names no buffer; it draws the one bound at the time, so this has to be set before
  // the script runs.
  renderer.SetVertexBuffer(&buffer);
  cRendererCallbackFunctions functions(&renderer);
  EXPECT_EQ(CallWith(pModule, "tString F(cRendererCallbackFunctions@)", &functions), "done");
  // Two entries mean that neither SetMatrix was dropped as a repeat. Had the renderer kept the
  // address of m, the changed variable would have looked the same as the matrix already set.
  ASSERT_EQ(device.mvModelViews.size(), 2u);
  EXPECT_EQ(device.mvModelViews[0].GetTranslation(), cVector3f(1, 2, 3));
  EXPECT_EQ(device.mvModelViews[1].GetTranslation(), cVector3f(4, 5, 6));
  // The renderer's own record must agree with the device's last matrix, as a later comparison with
  // a stale one could skip a needed change.
  EXPECT_EQ(renderer.GetModelViewMatrix().GetTranslation(), cVector3f(4, 5, 6));
  // DrawCurrent() arrives as the LastEnum type, first index 0 and count -1.
  // DrawCurrent(eVertexBufferDrawType_TriStrip, 3) passes its type and start on, and the count
  // stays -1 instead of being worked out by the renderer.
  EXPECT_EQ(buffer.mvDraws, (std::vector<std::string>{std::to_string(eVertexBufferDrawType_LastEnum) + " 0 -1",
                                                       std::to_string(eVertexBufferDrawType_TriStrip) + " 3 -1"}));
}

}  // namespace
}  // namespace vyke
