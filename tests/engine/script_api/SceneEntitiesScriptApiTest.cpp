/*
 * Checks the AngelScript bindings of the scene entities: entities, nodes, meshes, billboards,
 * particle systems and lights. A test builds a small script module, passes C++ objects into its
 * functions as raw pointers, and compares what the script returns with what the C++ object then
 * holds. Other checks read the registration manifest, for method counts and type order, or only
 * ask whether a piece of script compiles. The script engine is shared by the whole suite, while
 * the mesh, the world and the current module belong to one test. A module has to be built before
 * its functions are called, and a pointer has to be converted to the declared script type before
 * it is passed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/system/Frustum.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/TextureAnimation.h"
#include "engine/scene/ActorAnimController.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationState.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/BillboardGroup.h"
#include "engine/scene/ParticleEmitter.h"
#include "engine/scene/BoneState.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/LightDirectional.h"
#include "engine/scene/LightMaskBox.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/LightSpot.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/script/ScriptApiRegistry.h"
#include "engine/script/ScriptRegistration.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestPhysics.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

using namespace AngelScript;

// The static part holds the one engine of the suite; the rest is made afresh for each test. Since
// the engine outlives a test, registrations and modules are shared state, and a test must not
// count on an untouched engine.
class SceneEntitiesScriptApiTest : public ::testing::Test {
 protected:
  // Runs once before the first test, not before each one, so the types are registered a single
  // time for the suite.
  static void SetUpTestSuite() { gpEngine = new test::cScriptApiTestEngine(); }
  static void TearDownTestSuite() {
    delete gpEngine;
    gpEngine = nullptr;
  }
  SceneEntitiesScriptApiTest() {
    // Two sub-meshes make 0 and 1 the valid indices. Several tests depend on it: they read
    // sub-mesh entity 1, expect null for index 2 and expect a count of 2.
    mMesh.CreateSubMesh("body");
    mMesh.CreateSubMesh("lid");
  }
  static test::cScriptApiTestEngine& Script() { return *gpEngine; }
  static test::cScriptApiTestEngine* gpEngine;

  // Runs the script function of that declaration with object or handle arguments.
  template <class R>
  R Call(const char* apDecl, std::initializer_list<void*> avArgs) {
    // The context is borrowed from the engine and has to be given back on every path, which is why
    // a missing function skips the call below but does not return early.
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    // The lookup goes by the full declaration, return type and parameters included. Without a
    // module the pointer is null too, so a failed build shows up here as a failed expectation that
    // names the declaration, not as a crash.
    asIScriptFunction* pFunc = mpModule ? mpModule->GetFunctionByDecl(apDecl) : nullptr;
    EXPECT_NE(pFunc, nullptr) << apDecl;
    // Value-initialised, so a function that was not found yields false, 0, a null pointer or an
    // empty string.
    R result{};
    if (pFunc) {
      pContext->Prepare(pFunc);
      asUINT lArg = 0;
      // The pointers go in untyped, so nothing adjusts them. A caller has to convert to the
      // declared type first, for example to iLight* for an iLight@ parameter, or the script works
      // on the wrong part of the object. Numbers cannot be passed this way; tests with an int or
      // float argument prepare a context of their own.
      for (void* pArg : avArgs) pContext->SetArgObject(lArg++, pArg);
      EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED) << apDecl << ": " << pContext->GetExceptionString();
      // The return type picks the getter that matches how the engine stored the value; a bool
      // takes one byte. A void* result stands for a returned handle and also serves void
      // functions, whose result the tests ignore. Strings and IDs are copied out here, because the
      // returned object belongs to the context.
      if constexpr (std::is_same_v<R, bool>) result = pContext->GetReturnByte() != 0;
      else if constexpr (std::is_same_v<R, int>) result = static_cast<int>(pContext->GetReturnDWord());
      else if constexpr (std::is_same_v<R, float>) result = pContext->GetReturnFloat();
      else if constexpr (std::is_same_v<R, void*>) result = pContext->GetReturnObject();
      else if constexpr (std::is_same_v<R, tString>) result = *static_cast<tString*>(pContext->GetReturnObject());
      else if constexpr (std::is_same_v<R, tID>) result = *static_cast<tID*>(pContext->GetReturnObject());
    }
    // Comes after the result has been read, since giving the context back lets go of the object it
    // returned.
    Script().Engine()->ReturnContext(pContext);
    return result;
  }
  // Replaces the current module, so later calls find only the functions of the latest build. The
  // assertion leaves just this function, not the test that called it; a following Call then
  // reports the missing module.
  void Build(const char* apName, const std::string& asCode) {
    mpModule = Script().Build(apName, asCode);
    ASSERT_NE(mpModule, nullptr);
  }
  // Tells whether the code builds, which lets a test demand that something is refused. It leaves
  // the module of the running test alone, so it may be used between calls.
  static bool Compiles(const std::string& asCode) {
    std::string sMessages;
    return Script().Build("probe", asCode, &sMessages) != nullptr;
  }
  // Counts the manifest lines of one type. The space after the name keeps a longer name out:
  // asking for cBillboard does not count the lines of cBillboardGroup. Searching backwards from
  // position 0 means that only a match at the start of the line counts.
  static int MethodLines(const std::string& asType) {
    int lCount = 0;
    for (const tString& sLine : ScriptRegistrationManifest()) {
      if (sLine.rfind("method " + asType + " ", 0) != 0) continue;
      // Casts are left out, so the counts speak of the real methods and do not move when a
      // conversion between two types is added.
      if (sLine.find("opCast()") != tString::npos || sLine.find("opImplCast()") != tString::npos) continue;
      ++lCount;
    }
    return lCount;
  }

  // Declared before the world, so it is destroyed after it: the world goes while the mesh that its
  // mesh entities were made from still exists.
  cMesh mMesh{"box.msh", u"/box.msh", nullptr, nullptr};
  // The world gets a name and null for everything else, so the tests can use only what works
  // without those other objects.
  cWorld mWorld{"test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  // Set by Build and read by Call; null until the first build of the test.
  asIScriptModule* mpModule = nullptr;
};
test::cScriptApiTestEngine* SceneEntitiesScriptApiTest::gpEngine = nullptr;

// Gives the address of the entity part. Passing a light or a mesh entity straight to a void* would
// keep the address of the whole object, which is a different one wherever iEntity3D does not lie
// at its start.
void* E(iEntity3D* apEntity) { return apEntity; }

// The counts are exact, so adding or removing a script method means changing a number here. They
// go by the type name in the manifest line, so a method registered for a base type and again for a
// derived one counts for both.
TEST_F(SceneEntitiesScriptApiTest, RegistersCleanlyWithTheCountsOfEachClass) {
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // log.
  EXPECT_TRUE(Script().RegistrationLog().empty()) << Script().RegistrationLog().front();
  EXPECT_EQ(MethodLines("iEntity3D"), 26);
  EXPECT_EQ(MethodLines("cNode3D"), 40);
  EXPECT_EQ(MethodLines("cBoneState"), 44);
  EXPECT_EQ(MethodLines("iRenderableEntity"), 52);
  EXPECT_EQ(MethodLines("cSubMeshEntity"), 57);
  EXPECT_EQ(MethodLines("cMeshEntity"), 99);
  EXPECT_EQ(MethodLines("cBillboard"), 69);
  // Only the group's own methods are left in this number; conversions to its base types are casts
  // and are not counted.
  EXPECT_EQ(MethodLines("cBillboardGroup"), 2);
  EXPECT_EQ(MethodLines("cParticleSystem"), 46);
  EXPECT_EQ(MethodLines("iLight"), 125);
  EXPECT_EQ(MethodLines("cLightSpot"), 139);
  EXPECT_EQ(MethodLines("cLightPoint"), 125);
  EXPECT_EQ(MethodLines("cLightBox"), 142);
  EXPECT_EQ(MethodLines("cLightDirectional"), 139);
  EXPECT_EQ(MethodLines("cLightMaskBox"), 2);

  // The lights come after the exposure areas and right before the environment particles.
  tStringVec vTypes;
  // Switched by each module line, so the types of other modules are passed over wherever they
  // stand in the manifest.
  bool bInScene = false;
  for (const tString& sLine : ScriptRegistrationManifest()) {
    if (sLine.rfind("module ", 0) == 0) bInScene = sLine == "module scene";
    // Cuts out the word after "type ": for a line that starts "type cBeam " the next space is at
    // 10, so 5 characters from position 5 give "cBeam". If nothing follows the name, substr stops
    // at the end of the line.
    if (bInScene && sLine.rfind("type ", 0) == 0) vTypes.push_back(sLine.substr(5, sLine.find(' ', 5) - 5));
  }
  const tStringVec vSteps = {"cExposureArea", "cLightMaskBox", "iLight", "cLightSpot", "cLightPoint", "cLightBox",
                             "cLightDirectional_ShadowSlice", "cLightDirectional", "cEnvironmentParticles_ClipArea",
                             "cEnvironmentParticles", "cTerrain"};
  const auto itFirst = std::find(vTypes.begin(), vTypes.end(), vSteps.front());
  // Guards the range built below. If cExposureArea is missing, the search gives the end and the
  // distance is 0, less than the 11 names wanted, so the test stops before it reads past the
  // vector.
  ASSERT_GE(vTypes.end() - itFirst, std::ptrdiff_t(vSteps.size()));
  // The names have to stand directly one after the other here; a type registered in between makes
  // this fail.
  EXPECT_EQ(tStringVec(itFirst, itFirst + vSteps.size()), vSteps);

  // Naming a type again only selects it: nothing is registered and nothing logged.
  const asUINT lTypes = Script().Engine()->GetObjectTypeCount();
  test::cLogCapture log;
  BeginScriptRegistration(&Script().Script());
  for (const char* pName : {"iEntity3D", "cNode3D"}) {
    RegisterType(pName, 0, eScriptObj_Ref, 0);
    // The name must still become the current type, although the type itself was known already.
    EXPECT_EQ(GetCurrentScriptTypeName(), pName);
  }
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(Script().Engine()->GetObjectTypeCount(), lTypes);
  // The engine group's scene functions hand out the real types, not bare ones.
  EXPECT_TRUE(Compiles("int N(iEntity3D@ e) { return cScene_ToMeshEntity(e).GetSubMeshEntityNum(); }"));
}

// The scene module's classes come in the order of its steps: the areas and effects right after the
// particle systems, the lights after the exposure areas, the environment particles after them.
TEST_F(SceneEntitiesScriptApiTest, SceneTypesComeInTheOrderOfTheSteps) {
  // The expected order over a longer stretch than the test above covers. Only the relative order
  // matters here: other types may stand between these.
  const std::vector<tString> vOrder = {
      "cMeshEntity", "cBillboard", "cBillboardGroup", "cParticleSystem", "iParticleEmitter", "cFogArea",
      "cForceField", "cBeamEnd", "cBeam", "cClothEntity", "iRopeEntity", "cRopeEntityBillboard", "cRopeEntity3D",
      "cSoundEntity", "cLensFlare", "cGuiSetEntity", "cExposureArea", "cLightMaskBox", "iLight", "cLightSpot",
      "cLightPoint", "cLightBox", "cLightDirectional_ShadowSlice", "cLightDirectional",
      "cEnvironmentParticles_ClipArea", "cEnvironmentParticles", "cTerrain", "cCamera", "cMeshEntityIterator",
      "cWorld", "cViewport"};
  std::vector<tString> vSeen;
  for (const tString& sLine : ScriptRegistrationManifest()) {
    if (sLine.rfind("type ", 0) != 0) continue;
    const tString sName = sLine.substr(5, sLine.find(' ', 5) - 5);
    // Names that are not in the list are dropped, so a new type does not disturb the check, while
    // a missing, moved or doubled one makes the two lists differ.
    if (std::find(vOrder.begin(), vOrder.end(), sName) != vOrder.end()) vSeen.push_back(sName);
  }
  EXPECT_EQ(vSeen, vOrder);
}

// The script functions keep to one question each: an empty list, peeking without moving, two
// iterators over one list, and a single step on an iterator handed in.
TEST_F(SceneEntitiesScriptApiTest, IteratorsWalkTheLiveChildListIndependently) {
  Build("iterators", R"(
    bool EmptyIsDone(iEntity3D@ e) {
      cEntity3DIterator@ it = e.GetChildIterator();
      return !it.HasNext() && it.Next() is null && it.PeekNext() is null;
    }
    bool PeekThenNext(iEntity3D@ e) {
      cEntity3DIterator@ it = e.GetChildIterator();
      iEntity3D@ a = it.PeekNext();
      iEntity3D@ b = it.PeekNext();
      iEntity3D@ c = it.Next();
      return a is b && b is c && it.PeekNext() !is a;
    }
    int Independent(iEntity3D@ e) {
      cEntity3DIterator@ a = e.GetChildIterator();
      cEntity3DIterator@ b = e.GetChildIterator();
      a.Next(); a.Next();
      int n = 0;
      while (b.HasNext()) { b.Next(); ++n; }
      return n * 10 + (a.HasNext() ? 1 : 0) + (b.Next() is null ? 2 : 0);
    }
    iEntity3D@ Next(cEntity3DIterator@ it) { return it.Next(); }
    int NodeChildren(cNode3D@ n) {
      cNode3DIterator@ it = n.GetChildIterator();
      int k = 0;
      while (it.HasNext()) { if (it.Next().GetName() == "b") k += 10; ++k; }
      return k;
    }
  )");
  cLightBox* pParent = mWorld.CreateLightBox("parent", false);
  // Has to run before children are added. On an empty list both Next and PeekNext give null
  // instead of raising a script exception.
  EXPECT_TRUE(Call<bool>("bool EmptyIsDone(iEntity3D@)", {E(pParent)}));
  cLightPoint* pFirst = mWorld.CreateLightPoint("first", "", false);
  cLightPoint* pSecond = mWorld.CreateLightPoint("second", "", false);
  pParent->AddChild(pFirst);
  pParent->AddChild(pSecond);
  EXPECT_TRUE(Call<bool>("bool PeekThenNext(iEntity3D@)", {E(pParent)}));
  // Iterator a is moved past both children first. Iterator b still counts 2 of its own, which
  // gives 20; a has no next, which adds 0; and b gives null after its end, which adds 2: 22 in
  // all.
  EXPECT_EQ(Call<int>("int Independent(iEntity3D@)", {E(pParent)}), 22);

  // The element Next has just returned may be destroyed while the walk goes on.
  cEntity3DIterator* pIt = pParent->GetChildIterator();
  EXPECT_EQ(Call<void*>("iEntity3D@ Next(cEntity3DIterator@)", {pIt}), E(pFirst));
  // Works only if Next has moved the iterator on before it returned the first child; an iterator
  // still resting on that child would now point at a dead entity.
  mWorld.DestroyLight(pFirst);
  EXPECT_EQ(Call<void*>("iEntity3D@ Next(cEntity3DIterator@)", {pIt}), E(pSecond));
  // A step past the end gives null, with the iterator itself still usable.
  EXPECT_EQ(Call<void*>("iEntity3D@ Next(cEntity3DIterator@)", {pIt}), nullptr);
  // The script's handles were let go again: the one reference left is this test's.
  EXPECT_EQ(pIt->GetRefCount(), 1);
  // Lets go of the last reference, so the iterator must not be touched after this line; the count
  // is read before it.
  pIt->Release();

  cNode3D root("root", true);
  root.CreateChild("a");
  root.CreateChild("b");
  // Child "a" adds 1 and child "b" adds 10 and 1, so 12 shows that both were visited and that the
  // names came through.
  EXPECT_EQ(Call<int>("int NodeChildren(cNode3D@)", {&root}), 12);
}

// Covers the declarations of the entity base and of the node that change or read the object
// itself, including the links a tree must refuse.
TEST_F(SceneEntitiesScriptApiTest, EntityBaseAndNodeDeclarationsActOnTheObject) {
  Build("base", R"(
    int UniqueID(iEntity3D@ e) { return e.GetUniqueID(); }
    tID ID(iEntity3D@ e) { return e.GetID(); }
    void WriteLocal(iEntity3D@ e) { e.GetLocalMatrix().SetTranslation(cVector3f(4, 5, 6)); }
    tString Child(cNode3D@ n) { return n.CreateChild("kid").GetName(); }
    bool NullChildren(iEntity3D@ e) { e.AddChild(null); e.RemoveChild(null); return e.IsChild(null); }
    // The node itself, its parent and a child it has already: each would loop or be deleted twice.
    int Loops(cNode3D@ n) {
      cNode3D@ kid = n.CreateChild("loop");
      n.AddChild(n);
      kid.AddChild(n);
      n.AddChild(kid);
      return Count(n) * 10 + Count(kid);
    }
    int EntityLoops(iEntity3D@ e, iEntity3D@ kid) {
      e.AddChild(kid);
      e.AddChild(e);
      kid.AddChild(e);
      return (e.IsChild(kid) ? 1 : 0) + (e.IsChild(e) ? 10 : 0) + (kid.IsChild(e) ? 100 : 0);
    }
    int Count(cNode3D@ n) {
      int k = 0;
      cNode3DIterator@ it = n.GetChildIterator();
      while (it.HasNext()) { it.Next(); ++k; }
      return k;
    }
  )");
  cLightPoint* pLight = mWorld.CreateLightPoint("lamp", "", false);
  // The script's unique ID is the check number of the entity's ID, brought to the script's int.
  EXPECT_EQ(Call<int>("int UniqueID(iEntity3D@)", {E(pLight)}), static_cast<int>(pLight->GetID().mlCheck));
  EXPECT_EQ(Call<tID>("tID ID(iEntity3D@)", {E(pLight)}), pLight->GetID());
  // Remembered so that the checks below can tell a plain write into the matrix from a real
  // transform change.
  const int lUpdates = pLight->GetTransformUpdateCount();
  Call<void*>("void WriteLocal(iEntity3D@)", {E(pLight)});
  // The script writes through the reference that GetLocalMatrix returns, so the light's own matrix
  // changes and not a copy. No transform update goes with it: the update count stays, and the
  // world matrix still has the old position (0, 0, 0).
  EXPECT_EQ(pLight->GetLocalMatrix().GetTranslation(), cVector3f(4, 5, 6));
  EXPECT_EQ(pLight->GetTransformUpdateCount(), lUpdates);
  EXPECT_EQ(pLight->GetWorldMatrix().GetTranslation(), cVector3f(0, 0, 0));
  // Adding and removing null are accepted without an exception, and null is reported as no child.
  EXPECT_FALSE(Call<bool>("bool NullChildren(iEntity3D@)", {E(pLight)}));

  cNode3D root("root", true);
  EXPECT_EQ(Call<tString>("tString Child(cNode3D@)", {&root}), "kid");
  EXPECT_EQ(root.GetChildNum(), 1);
  {
    // A node of its own, because root already has the child "kid" and the count would be off by
    // one.
    cNode3D looped("looped", true);
    test::cLogCapture log;
    // The node ends with one child and the child with none: 1 * 10 + 0. Had one of the three
    // refused calls gone through, the number would differ or the walk might not end.
    EXPECT_EQ(Call<int>("int Loops(cNode3D@)", {&looped}), 10);
    // One line for each refused call: the node under itself, the node under its own child, and the
    // child added a second time.
    EXPECT_EQ(log.CountContaining("cNode3D::AddChild"), 3);
  }
  {
    cLightPoint* pKid = mWorld.CreateLightPoint("kid", "", false);
    test::cLogCapture log;
    // The three questions have the weights 1, 10 and 100, so 1 means that only the proper link,
    // the kid under the light, was made.
    EXPECT_EQ(Call<int>("int EntityLoops(iEntity3D@, iEntity3D@)", {E(pLight), E(pKid)}), 1);
    // The same message covers both refusals: the light under itself and the light under its own
    // child.
    EXPECT_EQ(log.CountContaining("cannot be a child of itself"), 2);
  }
  // The name has no default value, so a call must give it.
  EXPECT_FALSE(Compiles("void F(cNode3D@ n) { n.CreateChild(); }"));
}

// A node a script puts under another knows its parent, so one that goes first leaves no dead
// entry in the parent's list (which the parent walked when it went); a parent that deletes its
// children takes none it does not own.
TEST_F(SceneEntitiesScriptApiTest, NodesPutUnderANodeByAScriptLeaveItsListWhenTheyGo) {
  Build("adopt", R"(
    void Add(cNode3D@ parent, cNode3D@ child) { parent.AddChild(child); }
    void Set(cNode3D@ child, cNode3D@ parent) { child.SetParent(parent); }
    void Clear(cNode3D@ child) { child.SetParent(null); }
  )");
  // Both are made with false, so they do not delete their children, which here live on the stack.
  // They stand outside the blocks so that they outlast the children put under them.
  cNode3D parent("parent", false);
  cNode3D other("other", false);
  {
    cNode3D child("child", false);
    Call<void*>("void Add(cNode3D@, cNode3D@)", {&parent, &child});
    EXPECT_EQ(child.GetParent(), &parent);
    EXPECT_EQ(parent.GetChildNum(), 1);
  }
  // The child was destroyed at the end of the block and took itself out of the list.
  EXPECT_EQ(parent.GetChildNum(), 0);
  {
    cNode3D child("child", false);
    // A new parent takes the node out of the old one's list; null takes it out of any.
    Call<void*>("void Set(cNode3D@, cNode3D@)", {&child, &parent});
    // The child is still under parent at this point, so this call has to remove it there as well
    // as add it to other; in two lists at once it would be reached twice.
    Call<void*>("void Set(cNode3D@, cNode3D@)", {&child, &other});
    EXPECT_EQ(parent.GetChildNum(), 0);
    EXPECT_EQ(other.GetChildNum(), 1);
    EXPECT_EQ(child.GetParent(), &other);
    Call<void*>("void Clear(cNode3D@)", {&child});
    EXPECT_EQ(other.GetChildNum(), 0);
    EXPECT_EQ(child.GetParent(), nullptr);
  }
  {
    // Made with true, so this node deletes its children. A child it did not create, such as one on
    // the stack, must therefore be refused, or it would be destroyed twice.
    cNode3D owner("owner", true);
    cNode3D child("child", false);
    test::cLogCapture log;
    Call<void*>("void Add(cNode3D@, cNode3D@)", {&owner, &child});
    Call<void*>("void Set(cNode3D@, cNode3D@)", {&child, &owner});
    Call<void*>("void Set(cNode3D@, cNode3D@)", {&child, &child});
    // Puts parent under child, which is allowed and makes child an ancestor of parent. That is
    // what turns the next call, child under parent, into a loop.
    Call<void*>("void Set(cNode3D@, cNode3D@)", {&parent, &child});
    Call<void*>("void Set(cNode3D@, cNode3D@)", {&child, &parent});
    // AddChild and SetParent are two ways to the same link, and both are refused for the owner.
    EXPECT_EQ(log.CountContaining("deletes its children"), 2);
    // One line for the child under itself and one for the child under parent, which is by then its
    // own child.
    EXPECT_EQ(log.CountContaining("the node itself or one of its parents"), 2);
    EXPECT_EQ(owner.GetChildNum(), 0);
    EXPECT_EQ(child.GetChildNum(), 1);
    EXPECT_EQ(parent.GetParent(), &child);
    // Takes parent out from under child again, because child ends with this block while parent
    // lives on.
    Call<void*>("void Clear(cNode3D@)", {&parent});
  }
}

// Covers animation states, the conversion between nodes and bones, and what index getters give
// outside their range.
TEST_F(SceneEntitiesScriptApiTest, AnimationStatesAndBoneStates) {
  Build("animation", R"(
    bool FadeStopped(cAnimationState@ s) {
      s.FadeIn(2);
      bool fading = s.IsFading();
      s.SetFadeStep(0);
      return fading && !s.IsFading() && s.GetFadeStep() == 0 && s.DataIsInMeshFile();
    }
    void MoveNode(cNode3D@ n) { n.SetPosition(cVector3f(1, 2, 3)); }
    void MoveBone(cBoneState@ b) { MoveNode(b); b.SetCustomFlags(7); }
    cBoneState@ AsBone(cNode3D@ n) { return cast<cBoneState>(n); }
    bool Bodies(cBoneState@ b, iPhysicsBody@ body, iPhysicsBody@ collider) {
      b.SetBody(body); b.SetColliderBody(collider);
      bool both = b.GetBody() is body && b.GetColliderBody() is collider;
      b.SetColliderBody(null);
      return both && b.GetBody() is body && b.GetColliderBody() is null;
    }
    bool StatesOutside(cMeshEntity@ m) {
      return m.GetAnimationState(-1) is null && m.GetAnimationState(m.GetAnimationStateNum()) is null &&
             m.GetAnimationState(0) !is null && m.GetBoneState(0) is null && m.GetBoneState(-1) is null &&
             m.GetSocketFromIndex(0) is null && m.GetNodeState(0) is null && m.GetNodeState(-5) is null;
    }
  )");
  cAnimation animation("walk", u"/walk.anm", "walk.anm");
  cMeshEntity* pMesh = mWorld.CreateMeshEntity("actor", &mMesh, false);
  cAnimationState* pState = pMesh->AddAnimation(&animation, "walk", 1);
  ASSERT_NE(pState, nullptr);
  // Setting the fade step to 0 ends a running fade, so IsFading must turn from true to false
  // within the one call.
  EXPECT_TRUE(Call<bool>("bool FadeStopped(cAnimationState@)", {pState}));
  // The mesh entity has one animation state, so index 0 is valid while -1 and 1 are outside. It
  // has no bone states, sockets or node states, so even index 0 gives null for those.
  EXPECT_TRUE(Call<bool>("bool StatesOutside(cMeshEntity@)", {pMesh}));

  // One real bone and one plain node: the cast from the node type has to tell them apart by the
  // object, since both arrive as cNode3D handles.
  cBoneState bone("hand", false);
  cNode3D plain("plain", false);
  // MoveBone hands its bone to a function that takes a node, so the implicit conversion to the
  // base type is tried as well as the bone's own setter.
  Call<void*>("void MoveBone(cBoneState@)", {&bone});
  EXPECT_EQ(bone.GetLocalPosition(), cVector3f(1, 2, 3));
  EXPECT_EQ(bone.GetCustomFlags(), 7);
  // The conversion to cNode3D* has to be written out, as the pointer is passed on untyped.
  EXPECT_EQ(Call<void*>("cBoneState@ AsBone(cNode3D@)", {static_cast<cNode3D*>(&bone)}), &bone);
  EXPECT_EQ(Call<void*>("cBoneState@ AsBone(cNode3D@)", {&plain}), nullptr);
  // A cast of a null handle gives null and raises no exception.
  EXPECT_EQ(Call<void*>("cBoneState@ AsBone(cNode3D@)", {nullptr}), nullptr);

  // The physics body and the collider body are two handles kept apart.
  test::cTestPhysicsBody body(1, "body");
  test::cTestPhysicsBody collider(0, "collider");
  EXPECT_TRUE(Call<bool>("bool Bodies(cBoneState@, iPhysicsBody@, iPhysicsBody@)",
                         {&bone, static_cast<iPhysicsBody*>(&body), static_cast<iPhysicsBody*>(&collider)}));
  // The script clears the collider body last, so the physics body still being there shows that the
  // two setters do not share a field.
  EXPECT_EQ(bone.GetBody(), &body);
  EXPECT_EQ(bone.GetColliderBody(), nullptr);
}

// A relative time is a share of the length; an emotion played with a name and a duration alone
// has the weight 1 and fades in over 0.1 s: half its weight after 0.05 s, all of it after 0.1 s.
TEST_F(SceneEntitiesScriptApiTest, RelativeTimeAndTheEmotionDefaults) {
  Build("emotion", R"(
    float Relative(cAnimationState@ s) {
      s.SetLoop(false);
      s.SetLength(4);
      s.SetRelativeTimePosition(0.5f);
      return s.GetTimePosition() == 2.0f ? s.GetRelativeTimePosition() : -1.0f;
    }
    void Emote(cMeshEntity@ m) { m.GetActorAnimController().PlayEmotion("smile", 2); }
  )");
  cAnimation smile("smile", u"/smile.anm", "smile.anm");
  cMeshEntity* pMesh = mWorld.CreateMeshEntity("face", &mMesh, false);
  cAnimationState* pState = pMesh->AddAnimation(&smile, "smile", 1);
  ASSERT_NE(pState, nullptr);
  // Half of the length 4 is the absolute time 2. The script returns -1 if that time is not exactly
  // 2, so a wrong absolute position cannot pass as a correct relative one.
  EXPECT_FLOAT_EQ(Call<float>("float Relative(cAnimationState@)", {pState}), 0.5f);

  Call<void*>("void Emote(cMeshEntity@)", {pMesh});
  cActorAnimController* pController = pMesh->GetActorAnimController();
  EXPECT_TRUE(pState->IsActive());
  // Playing the emotion makes the state active but leaves the weight at 0; the fade moves only
  // when the controller is updated.
  EXPECT_FLOAT_EQ(pState->GetWeight(), 0);
  pController->Update(0.05f);
  EXPECT_FLOAT_EQ(pState->GetWeight(), 0.5f);
  pController->Update(0.05f);
  EXPECT_FLOAT_EQ(pState->GetWeight(), 1);
}

// The entity block runs on the entity part of every class, wherever that part lies.
TEST_F(SceneEntitiesScriptApiTest, EntityBlockReadsTheEntityPartOfEachClass) {
  cMeshEntity* pMesh = mWorld.CreateMeshEntity("mesh", &mMesh, false);
  cParticleSystem particles("smoke", nullptr, nullptr, nullptr);
  cLightDirectional sun("sun", nullptr);
  // A row pairs a script type with one object seen in two ways, so that what the script reads can
  // be held against the right entity.
  struct cCase {
    const char* mpType;
    // The entity whose name, type and saved flag are expected.
    iEntity3D* mpEntity;
    // The object as a pointer to mpType, converted where the table is written, since nothing can
    // adjust it once it is a void*. For the iLight row this is the light part of a spot light and
    // not the spot light's own pointer.
    void* mpHandle;
  };
  cSubMeshEntity* pSub = pMesh->GetSubMeshEntity(1);
  cBillboard* pBillboard = mWorld.CreateBillboard("flare", cVector2f(1, 1), eBillboardType_Point, "", false);
  cLightSpot* pSpot = mWorld.CreateLightSpot("spot", "", false);
  cLightPoint* pPoint = mWorld.CreateLightPoint("point", "", false);
  cLightBox* pBox = mWorld.CreateLightBox("box", false);
  // Checked before the table is used, because the loop reads through these pointers.
  ASSERT_NE(pSub, nullptr);
  ASSERT_NE(pBillboard, nullptr);
  // The two abstract types are tried through a concrete object of a derived class. cBillboardGroup
  // has no row, as a script cannot call entity methods such as GetName on it directly.
  const cCase kCases[] = {
      {"cSubMeshEntity", pSub, pSub},
      {"iRenderableEntity", pSub, static_cast<iRenderableEntity*>(pSub)},
      {"cMeshEntity", pMesh, pMesh},
      {"cBillboard", pBillboard, pBillboard},
      {"cParticleSystem", &particles, &particles},
      {"iLight", pSpot, static_cast<iLight*>(pSpot)},
      {"cLightSpot", pSpot, pSpot},
      {"cLightPoint", pPoint, pPoint},
      {"cLightBox", pBox, pBox},
      {"cLightDirectional", &sun, &sun},
  };
  for (const cCase& c : kCases) {
    const std::string sType = c.mpType;
    // The same four functions are built anew for the type of the row, in a module named after it.
    // Build replaces the current module, so the repeated function names do not clash.
    Build(c.mpType, "tString Name(" + sType + "@ x) { return x.GetName(); }\n" +
                        "int Type(" + sType + "@ x) { return int(x.GetEntityType()); }\n" +
                        "bool Saved(" + sType + "@ x) { return x.GetScriptableIsSaved(); }\n" +
                        "void Unsave(" + sType + "@ x) { x.SetScriptableIsSaved(false); }\n");
    const std::string sArg = "(" + sType + "@)";
    EXPECT_EQ(Call<tString>(("tString Name" + sArg).c_str(), {c.mpHandle}), c.mpEntity->GetName()) << c.mpType;
    EXPECT_EQ(Call<int>(("int Type" + sArg).c_str(), {c.mpHandle}), static_cast<int>(c.mpEntity->GetEntityType()))
        << c.mpType;
    // Set to true from C++ first, so that a false afterwards can come only from the script's call.
    c.mpEntity->SetScriptableIsSaved(true);
    Call<void*>(("void Unsave" + sArg).c_str(), {c.mpHandle});
    EXPECT_FALSE(c.mpEntity->GetScriptableIsSaved()) << c.mpType;
    // Read back through the script too: a getter and a setter that were wrong in the same way
    // would agree with each other but not with the C++ check above.
    EXPECT_FALSE(Call<bool>(("bool Saved" + sArg).c_str(), {c.mpHandle})) << c.mpType;
    // The scriptable-base getter gives the same part.
    const cScriptClassInfo* pInfo = FindScriptClassInfo(c.mpType);
    ASSERT_NE(pInfo, nullptr);
    // The getter takes the untyped handle, so it must know where the base part lies in this type.
    // A wrong offset would give an address other than the one the compiler computes here.
    EXPECT_EQ(pInfo->mpBaseObjectGetter(c.mpHandle), static_cast<iScriptableBaseClass*>(c.mpEntity)) << c.mpType;
  }
}

TEST_F(SceneEntitiesScriptApiTest, RenderableAndMeshEntities) {
  Build("mesh", R"(
    iEntity3D@ Up(cSubMeshEntity@ s) { return s; }
    cSubMeshEntity@ Down(iEntity3D@ e) { return cast<cSubMeshEntity>(e); }
    bool FlagMask(cSubMeshEntity@ s) { s.SetRenderFlagBit(6, true); return s.GetRenderFlagBit(2) && s.GetRenderFlags() == 6; }
    void Hide(cMeshEntity@ m, int i) { m.GetSubMeshEntity(uint(i)).SetVisible(false); }
    bool NoSubMeshPast(cMeshEntity@ m) { return m.GetSubMeshEntity(2) is null; }
    void PlayUnknown(cMeshEntity@ m) { m.ProcPlayName("nothing", 1, false, true); }
    bool ProcHandlesStay(cMeshEntity@ m) {
      cProcAnimation@ first = m.CreateProcAnimation("open");
      for (int i = 0; i < 40; ++i) m.CreateProcAnimation("more" + i);
      return first is m.GetProcAnimation(0) && m.GetProcAnimation(41) is null && m.GetProcAnimation(-1) is null &&
             m.GetProcAnimationNum() == 41;
    }
    int Collide(cMeshEntity@ m) {
      array<cVector3f> positions = { cVector3f(1, 2, 3) };
      array<int> bones = { 9, 8 };
      m.CheckColliderShapeCollision(null, null, cMatrixf_Identity, positions, bones);
      return positions.length() * 10 + bones.length();
    }
  )");
  cMeshEntity* pMesh = mWorld.CreateMeshEntity("crate", &mMesh, false);
  cSubMeshEntity* pSub = pMesh->GetSubMeshEntity(0);
  cLightPoint* pLight = mWorld.CreateLightPoint("lamp", "", false);
  void* pUp = Call<void*>("iEntity3D@ Up(cSubMeshEntity@)", {pSub});
  // The handle that comes back must have the address of the entity part, not that of the sub-mesh
  // entity.
  EXPECT_EQ(pUp, E(pSub));
  EXPECT_EQ(Call<void*>("cSubMeshEntity@ Down(iEntity3D@)", {pUp}), pSub);
  // A light is an entity but no sub-mesh entity, so the cast gives null.
  EXPECT_EQ(Call<void*>("cSubMeshEntity@ Down(iEntity3D@)", {E(pLight)}), nullptr);
  // The argument is a mask and not a bit number: 6 is binary 110, so afterwards the test for 2 is
  // true and the flags are 6. Taken as a bit number it would have set 64.
  EXPECT_TRUE(Call<bool>("bool FlagMask(cSubMeshEntity@)", {pSub}));
  EXPECT_TRUE(Call<bool>("bool NoSubMeshPast(cMeshEntity@)", {pMesh}));

  pMesh->CreateProcAnimation("shake");
  // Leaves an animation running, so that the failed call below has something it could wrongly
  // stop.
  pMesh->ProcPlay(0, 1, true, true);
  {
    test::cLogCapture log;
    Call<void*>("void PlayUnknown(cMeshEntity@)", {pMesh});
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("Can not find proc animation 'nothing' in mesh entity 'crate'"), std::string::npos);
  }
  EXPECT_TRUE(pMesh->GetProcAnimation(0)->IsActive());

  // A second entity, because the first already has the animation "shake" and the script expects a
  // count of exactly 41.
  cMeshEntity* pOther = mWorld.CreateMeshEntity("door", &mMesh, false);
  // One animation and 40 more fill the indices 0 to 40, so 41 and -1 give null. The handle taken
  // first must still be element 0 after the list has grown; a list that moved its elements would
  // leave it pointing at nothing.
  EXPECT_TRUE(Call<bool>("bool ProcHandlesStay(cMeshEntity@)", {pOther}));
  // Without skeleton colliders nothing touches; what the arrays held stays.
  EXPECT_EQ(Call<int>("int Collide(cMeshEntity@)", {pMesh}), 12);
}

// Playing by name takes the first procedural animation of that name, as playing by its index
// does; an index outside the list is logged and stops nothing. The mesh entity's own liquid and
// sleep setters reach every sub-mesh entity and wake the entity.
TEST_F(SceneEntitiesScriptApiTest, ProcAnimationsPlayByNameOrIndexAndMeshSettersReachTheSubMeshes) {
  Build("procplay", R"(
    void PlayName(cMeshEntity@ m, const tString&in s) { m.ProcPlayName(s, 2, true, true); }
    void PlayIndex(cMeshEntity@ m, int i) { m.ProcPlay(i, 2, true, true); }
    void AutoLiquid(cMeshEntity@ m) { m.SetLiquidAmount(0.5f); m.UseAutomaticLiquidAmount(); }
    void NoSleep(cMeshEntity@ m) { m.SetDisableSleep(true); }
  )");
  cMeshEntity* pMesh = mWorld.CreateMeshEntity("crate", &mMesh, false);
  pMesh->CreateProcAnimation("first");
  // Two animations share a name on purpose, so that the test can tell which one playing by name
  // picks.
  pMesh->CreateProcAnimation("second");
  pMesh->CreateProcAnimation("second");
  // Writes one digit for each animation in list order: "010" means that only the one at index 1 is
  // active.
  auto Active = [pMesh] {
    std::string s;
    for (int i = 0; i < pMesh->GetProcAnimationNum(); ++i) s += pMesh->GetProcAnimation(i)->IsActive() ? '1' : '0';
    return s;
  };
  // The string is passed by its address like the handles, so it needs a variable that lives
  // through the call.
  tString sSecond = "second";
  Call<void*>("void PlayName(cMeshEntity@, const tString&in)", {pMesh, &sSecond});
  EXPECT_EQ(Active(), "010");
  // Clears the state, so that the next "010" can come only from playing by index.
  pMesh->ProcStop();
  int lIndex = 1;
  // Call passes objects only, so the int argument needs a context used by hand. It is prepared
  // again for the second call and given back after it.
  asIScriptContext* pContext = Script().Engine()->RequestContext();
  pContext->Prepare(mpModule->GetFunctionByDecl("void PlayIndex(cMeshEntity@, int)"));
  pContext->SetArgObject(0, pMesh);
  pContext->SetArgDWord(1, static_cast<asDWORD>(lIndex));
  ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
  EXPECT_EQ(Active(), "010");
  {
    test::cLogCapture log;
    pContext->Prepare(mpModule->GetFunctionByDecl("void PlayIndex(cMeshEntity@, int)"));
    pContext->SetArgObject(0, pMesh);
    // With three animations, 3 is the first index outside the list.
    pContext->SetArgDWord(1, 3);
    ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
    EXPECT_EQ(log.Count("WARNING: Invalid proc animation index 3 in mesh entity 'crate'\n"), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  Script().Engine()->ReturnContext(pContext);
  // The animation started before is still active, so the bad index was turned away before anything
  // was stopped.
  EXPECT_EQ(Active(), "010");

  Call<void*>("void AutoLiquid(cMeshEntity@)", {pMesh});
  // The value -1 stands for the automatic amount; the script had set 0.5 just before, so the
  // second call must have replaced it.
  EXPECT_EQ(pMesh->GetLiquidAmount(), -1);
  // Without this the loop would pass on an entity that has no sub-mesh entities.
  ASSERT_EQ(pMesh->GetSubMeshEntityNum(), 2);
  for (int i = 0; i < pMesh->GetSubMeshEntityNum(); ++i) {
    EXPECT_EQ(pMesh->GetSubMeshEntity(i)->GetLiquidAmount(), -1) << i;
  }

  // Put to sleep first, so that being awake afterwards is the work of the setter.
  pMesh->MarkAsleep();
  Call<void*>("void NoSleep(cMeshEntity@)", {pMesh});
  EXPECT_TRUE(pMesh->GetDisableSleep());
  EXPECT_TRUE(pMesh->IsAwake());
}

TEST_F(SceneEntitiesScriptApiTest, BillboardsAndParticleSystems) {
  Build("billboards", R"(
    cBillboard@ AsBillboard(iEntity3D@ e) { return cast<cBillboard>(e); }
    cParticleSystem@ AsParticles(iEntity3D@ e) { return cast<cParticleSystem>(e); }
    iEntity3D@ Up(cBillboard@ b) { return b; }
    cBillboard@ FromRenderable(iRenderableEntity@ r) { return cast<cBillboard>(r); }
    void Twice(cBillboardGroup@ g, cBillboard@ b) { g.AddBillboard(b); g.AddBillboard(b); }
    void Remove(cBillboardGroup@ g, cBillboard@ b) { g.RemoveBillboard(b); }
    tString GroupName(cBillboardGroup@ g) { iEntity3D@ e = g; iRenderableEntity@ r = g; r.SetVisible(false); return e.GetName(); }
    bool Axis(cBillboard@ b) { b.SetAxis(cVector3f(0, 2, 0)); return b.GetAxis() == cVector3f(0, 1, 0); }
  )");
  cParticleSystem particles("smoke", nullptr, nullptr, nullptr);
  cBillboard* pBillboard = mWorld.CreateBillboard("flare", cVector2f(1, 1), eBillboardType_Point, "", false);
  cBillboardGroup* pGroup = mWorld.CreateBillboardGroup("group", "", false);
  ASSERT_NE(pBillboard, nullptr);
  ASSERT_NE(pGroup, nullptr);
  EXPECT_EQ(Call<void*>("cBillboard@ AsBillboard(iEntity3D@)", {E(&particles)}), nullptr);
  EXPECT_EQ(Call<void*>("cParticleSystem@ AsParticles(iEntity3D@)", {E(&particles)}), &particles);
  EXPECT_EQ(Call<void*>("cBillboard@ AsBillboard(iEntity3D@)", {nullptr}), nullptr);
  void* pUp = Call<void*>("iEntity3D@ Up(cBillboard@)", {pBillboard});
  EXPECT_EQ(pUp, E(pBillboard));
  // Goes down again from the entity address and must arrive at the billboard's own address, which
  // undoes the conversion made on the way up.
  EXPECT_EQ(Call<void*>("cBillboard@ AsBillboard(iEntity3D@)", {pUp}), pBillboard);
  EXPECT_EQ(Call<void*>("cBillboard@ FromRenderable(iRenderableEntity@)", {static_cast<iRenderableEntity*>(pBillboard)}),
            pBillboard);
  // The axis (0, 2, 0) is stored with unit length as (0, 1, 0).
  EXPECT_TRUE(Call<bool>("bool Axis(cBillboard@)", {pBillboard}));

  Call<void*>("void Twice(cBillboardGroup@, cBillboard@)", {pGroup, pBillboard});
  // The group does not look for duplicates: the same billboard is held twice.
  EXPECT_EQ(pGroup->GetBillboards().size(), 2u);
  Call<void*>("void Remove(cBillboardGroup@, cBillboard@)", {pGroup, pBillboard});
  // A single removal takes out both entries, so no second one stays behind to point at a removed
  // billboard.
  EXPECT_TRUE(pGroup->GetBillboards().empty());
  // The group reaches the entity and the renderable part by implicit conversion. The script also
  // hides it through the renderable handle, which the next check reads.
  EXPECT_EQ(Call<tString>("tString GroupName(cBillboardGroup@)", {pGroup}), "group");
  EXPECT_FALSE(pGroup->GetVisibleVar());

  // To a script a particle system is no renderable entity: neither the implicit conversion nor the
  // explicit cast compiles.
  EXPECT_FALSE(Compiles("void F(cParticleSystem@ p) { iRenderableEntity@ r = p; }"));
  EXPECT_FALSE(Compiles("void F(iRenderableEntity@ r) { cParticleSystem@ p = cast<cParticleSystem>(r); }"));
  // The entity methods are not registered on the group itself; a script has to convert the handle
  // first, as GroupName does.
  EXPECT_FALSE(Compiles("void F(cBillboardGroup@ g) { g.GetName(); }"));
  EXPECT_TRUE(Compiles("void F(iParticleEmitter@ e) {}"));
}

// An emitter of no kind: it only counts particles, so that a kill can be seen.
class cCountingEmitter : public iParticleEmitter {
 public:
  explicit cCountingEmitter(const tString& asName)
      : iParticleEmitter(asName, nullptr, 4, cVector3f(1, 1, 1), nullptr, nullptr) {}
  // Writes the base class's counter without creating particles, so GetParticleNum shows directly
  // what a kill did to it.
  void SetParticleNum(int alNum) { mlNumOfParticles = alNum; }
  float GetMaxLifeSpan() override { return 1; }
  iParticleEmitterData* GetEmitterData() override { return nullptr; }
  void CreateDeathSystems() override {}
  void UpdateParticles(float) override {}
  void InitParticle(cParticle*) override {}
};

// A billboard's accessors store what a script gives them (the axis made unit length, unless it is
// too short to be); a particle system's store their values, its visibility reaches every emitter
// only when it changes, and its kills reach every emitter.
TEST_F(SceneEntitiesScriptApiTest, BillboardAndParticleSystemAccessorsFromAScript) {
  Build("accessors", R"(
    tString Board(cBillboard@ b) {
      b.SetForwardOffset(0.5f); b.SetColor(cColor(0.25f, 0.5f, 1, 1)); b.SetHaloAlpha(0.75f); b.SetBrightness(2);
      b.SetRangeMax(10, 20); b.SetRangeMin(1, 2);
      tString s = "" + int(b.GetType()) + " " + b.GetForwardOffset() + " " + b.GetColor().g + " " + b.GetHaloAlpha() +
                  " " + b.GetBrightness() + " " + b.GetRangeMaxStart() + " " + b.GetRangeMaxEnd() + " " +
                  b.GetRangeMinStart() + " " + b.GetRangeMinEnd();
      b.SetAxis(cVector3f(0, 0, 1e-9f));
      return s + " " + (b.GetAxis() == cVector3f(0, 0, 1e-9f));
    }
    tString Particles(cParticleSystem@ p) {
      p.SetRemoveWhenDead(true); p.SetColor(cColor(1, 0.5f, 0.25f, 1)); p.SetFadeAtDistance(true);
      p.SetMinFadeDistanceStart(1); p.SetMinFadeDistanceEnd(2);
      p.SetMaxFadeDistanceStart(30); p.SetMaxFadeDistanceEnd(40);
      p.SetBrightness(3);
      return "" + p.GetRemoveWhenDead() + " " + p.GetColor().b + " " + p.GetFadeAtDistance() + " " +
             p.GetMinFadeDistanceStart() + " " + p.GetMinFadeDistanceEnd() + " " + p.GetMaxFadeDistanceStart() + " " +
             p.GetMaxFadeDistanceEnd() + " " + p.GetBrightness();
    }
    bool Show(cParticleSystem@ p) { p.SetVisible(true); return p.IsVisible(); }
    bool Hide(cParticleSystem@ p) { p.SetVisible(false); return p.IsVisible(); }
    void Kill(cParticleSystem@ p) { p.Kill(); }
    void KillNow(cParticleSystem@ p) { p.KillInstantly(); }
  )");
  cBillboard* pBillboard = mWorld.CreateBillboard("board", cVector2f(1, 1), eBillboardType_Axis, "", false);
  ASSERT_NE(pBillboard, nullptr);
  // Floats are printed with six decimals. The final true belongs to the axis of length 1e-9, which
  // is too short to be made unit length and is stored as given.
  EXPECT_EQ(Call<tString>("tString Board(cBillboard@)", {pBillboard}),
            std::to_string(static_cast<int>(eBillboardType_Axis)) +
                " 0.500000 0.500000 0.750000 2.000000 10.000000 20.000000 1.000000 2.000000 true");

  cParticleSystem particles("smoke", nullptr, nullptr, nullptr);
  auto* pFirst = new cCountingEmitter("first");
  auto* pSecond = new cCountingEmitter("second");
  particles.AddEmitter(pFirst);
  particles.AddEmitter(pSecond);
  // In the order the script joins them: removal flag, blue part of the colour, distance fading,
  // the near fade from 1 to 2, the far fade from 30 to 40, and brightness.
  EXPECT_EQ(Call<tString>("tString Particles(cParticleSystem@)", {&particles}),
            "true 0.250000 true 1.000000 2.000000 30.000000 40.000000 3.000000");

  // The system is visible: showing it again leaves an emitter hidden on its own as it is.
  ASSERT_TRUE(particles.IsVisible());
  // The qualified call changes this emitter alone and leaves the system's own visibility as it
  // was.
  pSecond->iRenderable::SetVisible(false);
  EXPECT_TRUE(Call<bool>("bool Show(cParticleSystem@)", {&particles}));
  EXPECT_FALSE(pSecond->GetVisibleVar());
  // Now the value does change, so it is passed on to the emitters.
  EXPECT_FALSE(Call<bool>("bool Hide(cParticleSystem@)", {&particles}));
  EXPECT_FALSE(pFirst->GetVisibleVar());
  EXPECT_TRUE(Call<bool>("bool Show(cParticleSystem@)", {&particles}));
  EXPECT_TRUE(pFirst->GetVisibleVar());
  // The system turns visible again and shows both emitters, so the hiding done on this one alone
  // does not last through a hide and show of the system.
  EXPECT_TRUE(pSecond->GetVisibleVar());

  // Kill lets the live particles run out; KillInstantly drops them.
  pFirst->SetParticleNum(3);
  pSecond->SetParticleNum(2);
  Call<void*>("void Kill(cParticleSystem@)", {&particles});
  EXPECT_TRUE(pFirst->IsDying());
  EXPECT_TRUE(pSecond->IsDying());
  // The emitters are marked as dying, yet the count is still 3: Kill itself removes no particles.
  EXPECT_EQ(pFirst->GetParticleNum(), 3);
  Call<void*>("void KillNow(cParticleSystem@)", {&particles});
  EXPECT_EQ(pFirst->GetParticleNum(), 0);
  EXPECT_EQ(pSecond->GetParticleNum(), 0);
  // The system counts as dead once its emitters have been emptied.
  EXPECT_TRUE(particles.IsDead());
}

TEST_F(SceneEntitiesScriptApiTest, LightsAndTheirCasts) {
  Build("lights", R"(
    cLightSpot@ AsSpot(iLight@ l) { return cast<cLightSpot>(l); }
    cLightPoint@ AsPoint(iLight@ l) { return cast<cLightPoint>(l); }
    iLight@ AsLight(iEntity3D@ e) { return cast<iLight>(e); }
    void Radius(iLight@ l, float r) { l.SetRadius(r); }
    bool Flicker(iLight@ l) {
      l.SetFlicker(cColor(0, 0, 0, 1), 1, 0.5, 1, "", "", 0.5, 1, "", "", true, 0.1, 0.2, 0.3, 0.4);
      return l.GetFlickerOnFadeMinLength() == 0.1f && l.GetFlickerOnFadeMaxLength() == 0.2f &&
             l.GetFlickerOffFadeMinLength() == 0.3f && l.GetFlickerOffFadeMaxLength() == 0.4f &&
             l.GetFlickerOnColor() == cColor(0.25, 0.5, 0.75, 1) && l.GetFlickerOnRadius() == 3;
    }
    bool Fade(iLight@ l) {
      l.FadeTo(cColor(1, 1, 1, 1), 10, 2);
      bool fading = l.IsFading();
      l.StopFading();
      return fading && !l.IsFading();
    }
    float NearClip(cLightSpot@ s) { s.SetNearClipPlane(0); return s.GetNearClipPlane(); }
    bool FovAndGobo(cLightSpot@ s) {
      s.SetFOV(1.2);
      s.SetGoboAnimFrameTime(-1);
      return cMath_Abs(s.GetTanHalfFOV() - cMath_Tan(0.6)) < 1e-6 &&
             cMath_Abs(s.GetCosHalfFOV() - cMath_Cos(0.6)) < 1e-6 && s.GetGoboAnimFrameTime() == 0 && s.GetGoboTexture() is null && s.GetGoboNextFrame() == 0;
    }
    void NullAttachments(iLight@ l) {
      l.AttachBillboard(null, cColor(1, 1, 1, 1), 1); l.RemoveBillboard(null);
      l.AttachParticleSystem(null); l.RemoveParticleSystem(null);
      l.SetMask(null);
    }
    bool Specular(iLight@ l) { l.SetSpecularColor(cColor(0.5, 0.25, 1, 1)); return l.GetSpecularColor() == cColor(0.5, 0.25, 1, 1); }
  )");
  cLightPoint* pPoint = mWorld.CreateLightPoint("point", "", false);
  cLightSpot* pSpot = mWorld.CreateLightSpot("spot", "", false);
  cMeshEntity* pMesh = mWorld.CreateMeshEntity("crate", &mMesh, false);
  // The script functions take iLight handles, so the light part is kept as a pointer of that type;
  // passing pPoint itself would give the address of the point light.
  iLight* pPointLight = pPoint;
  EXPECT_EQ(Call<void*>("cLightSpot@ AsSpot(iLight@)", {pPointLight}), nullptr);
  EXPECT_EQ(Call<void*>("cLightPoint@ AsPoint(iLight@)", {pPointLight}), pPoint);
  EXPECT_EQ(Call<void*>("cLightSpot@ AsSpot(iLight@)", {nullptr}), nullptr);
  EXPECT_EQ(Call<void*>("iLight@ AsLight(iEntity3D@)", {E(pSpot)}), static_cast<iLight*>(pSpot));
  EXPECT_EQ(Call<void*>("iLight@ AsLight(iEntity3D@)", {E(pMesh)}), nullptr);

  pSpot->SetRadius(5);
  // The far plane of a spot light's frustum follows its radius. This fixes the starting value, so
  // that the change made by the script below can be seen.
  EXPECT_FLOAT_EQ(pSpot->GetFrustum()->GetFarPlane(), 5);
  {
    // Prepared by hand because the radius is a float, which Call cannot pass.
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    pContext->Prepare(mpModule->GetFunctionByDecl("void Radius(iLight@, float)"));
    pContext->SetArgObject(0, static_cast<iLight*>(pSpot));
    pContext->SetArgFloat(1, 12);
    EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
    Script().Engine()->ReturnContext(pContext);
  }
  EXPECT_FLOAT_EQ(pSpot->GetRadius(), 12);
  // The radius was set through the iLight handle, yet the frustum followed, so the call reached
  // the spot light's own behaviour and did not just store a number.
  EXPECT_FLOAT_EQ(pSpot->GetFrustum()->GetFarPlane(), 12);

  // SetFlicker takes the light's present colour and radius as its "on" state. The script therefore
  // expects these very values back: (0.25, 0.5, 0.75) and 3.
  pPoint->SetDiffuseColor(cColor(0.25f, 0.5f, 0.75f, 1));
  pPoint->SetRadius(3);
  EXPECT_TRUE(Call<bool>("bool Flicker(iLight@)", {pPointLight}));
  EXPECT_TRUE(Call<bool>("bool Fade(iLight@)", {pPointLight}));
  // The script asks for a near plane of 0 and gets 0.001, the lower limit.
  EXPECT_FLOAT_EQ(Call<float>("float NearClip(cLightSpot@)", {pSpot}), 0.001f);
  // The field of view is 1.2, so the stored tangent and cosine must be those of the half angle
  // 0.6. A negative frame time is raised to 0.
  EXPECT_TRUE(Call<bool>("bool FovAndGobo(cLightSpot@)", {pSpot}));
  // Nothing is compared here; the check is the one inside Call, that the script finishes without
  // an exception when the attachments and the mask are null.
  Call<void*>("void NullAttachments(iLight@)", {pPointLight});
  EXPECT_TRUE(Call<bool>("bool Specular(iLight@)", {pPointLight}));

  // A mask box is no entity to a script, so neither the conversion nor the cast compiles.
  EXPECT_FALSE(Compiles("void F(cLightMaskBox@ m) { iEntity3D@ e = m; }"));
  EXPECT_FALSE(Compiles("void F(iEntity3D@ e) { cLightMaskBox@ m = cast<cLightMaskBox>(e); }"));
  EXPECT_TRUE(Compiles("cVector3f F(iLight@ l) { return l.GetMask().GetBoxSize(); }"));
}

// A spot light through its entity handle and back, a fade stopped half way, a mask box given and
// taken away, and every plain setter of the light classes read back by its getter.
TEST_F(SceneEntitiesScriptApiTest, LightsRoundTripsFadesAndMasks) {
  Build("light_trips", R"(
    bool SameSpot(cLightSpot@ s) { iEntity3D@ e = s; cLightSpot@ back = cast<cLightSpot>(e);
                                   return back is s && e.GetName() == s.GetName(); }
    void FadeHalf(iLight@ l) { l.FadeTo(cColor(1, 1, 1, 1), 10, 2); }
    bool Stop(iLight@ l) { l.StopFading(); return l.IsFading(); }
    bool Fading(iLight@ l) { return l.IsFading(); }
    tString Masked(iLight@ l, cLightMaskBox@ m) {
      m.SetBoxSize(cVector3f(1, 2, 3));
      l.SetMask(m);
      tString s = "" + (l.GetMask() is m) + " " + l.GetMask().GetBoxSize().y;
      l.SetMask(null);
      return s + " " + (l.GetMask() is null);
    }
  )");
  cLightSpot* pSpot = mWorld.CreateLightSpot("spot", "", false);
  cLightPoint* pPoint = mWorld.CreateLightPoint("point", "", false);
  cLightMaskBox* pMask = mWorld.CreateLightMaskBox("mask");
  ASSERT_NE(pSpot, nullptr);
  ASSERT_NE(pPoint, nullptr);
  ASSERT_NE(pMask, nullptr);
  EXPECT_TRUE(Call<bool>("bool SameSpot(cLightSpot@)", {pSpot}));

  // From black and radius 2 towards white and 10 over 2 s: after 1 s, half way; stopped there.
  iLight* pLight = pPoint;
  pPoint->SetDiffuseColor(cColor(0, 0, 0, 1));
  pPoint->SetRadius(2);
  Call<void*>("void FadeHalf(iLight@)", {pLight});
  EXPECT_TRUE(Call<bool>("bool Fading(iLight@)", {pLight}));
  pPoint->UpdateLogic(1);
  // The script stops the fade and returns whether the light is still fading, so false is the
  // expected result.
  EXPECT_FALSE(Call<bool>("bool Stop(iLight@)", {pLight}));
  // A second update after the stop must change nothing. Had the fade gone on, the radius would now
  // be 10; it stays at 2 + (10 - 2) / 2 = 6.
  pPoint->UpdateLogic(1);
  EXPECT_FLOAT_EQ(pPoint->GetRadius(), 6);
  EXPECT_FLOAT_EQ(pPoint->GetDiffuseColor().r, 0.5f);
  EXPECT_FLOAT_EQ(pPoint->GetDiffuseColor().a, 1);

  // The mask comes back as the same object, the middle part of its box size (1, 2, 3) is 2, and
  // after setting null the light has no mask.
  EXPECT_EQ(Call<tString>("tString Masked(iLight@, cLightMaskBox@)", {pLight, pMask}), "true 2.000000 true");

  // The sweep below writes many values into the light, so it gets one that no other check uses.
  cLightSpot* pSwept = mWorld.CreateLightSpot("swept", "", false);
  // The pointers are converted to the named type here, because the pair stores them untyped. The
  // point light is swept twice, once through the base type and once through its own.
  for (const auto& c : {std::pair<const char*, void*>{"cLightSpot", pSwept},
                        std::pair<const char*, void*>{"iLight", static_cast<iLight*>(pPoint)},
                        std::pair<const char*, void*>{"cLightPoint", pPoint}}) {
    int lPairs = 0;
    // A light shows as visible only when it gives light; the liquid amount is kept at 0 or above.
    EXPECT_EQ(Script().SetterRoundTrips(c.first, c.second, {"SetVisible", "SetLiquidAmount"}, &lPairs), "")
        << c.first;
    // Keeps the sweep from passing by finding nothing: an empty message alone would also result if
    // no getter and setter pairs had been tried.
    EXPECT_GE(lPairs, 15) << c.first;
  }
}

// A flicker's names, lengths and off state read back as given. The light's member setters,
// those of an enumeration and a colour among them, store their value and do nothing else: a
// sleeping light stays asleep and keeps its colour and radius. A fade, which is no plain setter,
// wakes it and leaves its goal to read back.
TEST_F(SceneEntitiesScriptApiTest, LightMemberSettersOnlyStoreTheirValue) {
  Build("light_members", R"(
    tString Members(iLight@ l) {
      l.SetShadowMapResolution(eShadowMapResolution_Low);
      l.SetDefaultDiffuseColor(cColor(0.1, 0.2, 0.3, 0.4));
      l.SetCastShadows(true); l.SetShadowCastersAffected(6); l.SetOcclusionCullShadowCasters(true);
      l.SetShadowMapBlurAmount(0.5); l.SetShadowMapBiasMul(2); l.SetShadowMapSlopeScaleBiasMul(3);
      l.SetCastTerrainShadow(true); l.SetTranslucency(0.25);
      return "" + int(l.GetShadowMapResolution()) + " " + l.GetDefaultDiffuseColor().b + " " +
             l.GetCastShadows() + " " + l.GetShadowCastersAffected() + " " + l.GetOcclusionCullShadowCasters() +
             " " + l.GetShadowMapBlurAmount() + " " + l.GetShadowMapBiasMul() + " " +
             l.GetShadowMapSlopeScaleBiasMul() + " " + l.GetCastTerrainShadow() + " " + l.GetTranslucency();
    }
    tString Flicker(iLight@ l) {
      l.SetFlicker(cColor(0.5, 0, 0, 1), 2, 0.5, 1, "on.snt", "on.ps", 1.5, 2.5, "off.snt", "off.ps", true,
                   0.1, 0.2, 0.3, 0.4);
      return "" + l.GetFlickerOnSound() + " " + l.GetFlickerOnPS() + " " + l.GetFlickerOffSound() + " " +
             l.GetFlickerOffPS() + " " + l.GetFlickerOnMinLength() + " " + l.GetFlickerOnMaxLength() + " " +
             l.GetFlickerOffMinLength() + " " + l.GetFlickerOffMaxLength() + " " + l.GetFlickerOffColor().r +
             " " + l.GetFlickerOffRadius() + " " + l.GetFlickerFade();
    }
    tString Fade(iLight@ l) {
      l.FadeTo(cColor(1, 0.5, 0.25, 1), 8, 4);
      return "" + l.GetDestColor().g + " " + l.GetDestRadius();
    }
  )");
  cLightPoint* pPoint = mWorld.CreateLightPoint("sleeper", "", false);
  ASSERT_NE(pPoint, nullptr);
  iLight* pLight = pPoint;
  // Values unlike those the script passes, so that a setter touching the colour or the radius
  // would be noticed below.
  pPoint->SetDiffuseColor(cColor(0.25f, 0.5f, 0.75f, 1));
  pPoint->SetRadius(3);
  EXPECT_EQ(Call<tString>("tString Flicker(iLight@)", {pLight}),
            "on.snt on.ps off.snt off.ps 0.500000 1.000000 1.500000 2.500000 0.500000 2.000000 true");
  // Comes after the flicker call, so the sleep check covers the member setters alone.
  pPoint->MarkAsleep();
  // The leading 0 is the number of the low shadow map resolution, and 0.3 is the blue part of the
  // default colour.
  EXPECT_EQ(Call<tString>("tString Members(iLight@)", {pLight}),
            "0 0.300000 true 6 true 0.500000 2.000000 3.000000 true 0.250000");
  EXPECT_FALSE(pPoint->IsAwake());
  EXPECT_EQ(pPoint->GetDiffuseColor(), cColor(0.25f, 0.5f, 0.75f, 1));
  EXPECT_FLOAT_EQ(pPoint->GetRadius(), 3);
  EXPECT_FALSE(pPoint->IsFading());

  // What is read is the goal of the fade, half green and radius 8, before any update has moved the
  // light towards it.
  EXPECT_EQ(Call<tString>("tString Fade(iLight@)", {pLight}), "0.500000 8.000000");
  EXPECT_TRUE(pPoint->IsAwake());
  EXPECT_TRUE(pPoint->IsFading());
}

// The gobo frame stays 0 until an update runs with a gobo texture and an animation mode; then
// it is the frame of the time before that update: floor(time / frame time), wrapped by the count.
TEST_F(SceneEntitiesScriptApiTest, GoboFramesFollowTheUpdatesOnceAnimated) {
  Build("gobo", R"(
    void Animate(iLight@ l, iTexture@ t, int mode) {
      l.SetGoboTexture(t); l.SetGoboAnimMode(eTextureAnimMode(mode)); l.SetGoboAnimFrameTime(1);
    }
    int Frame(iLight@ l) { return l.GetGoboNextFrame(); }
    bool Clear(iLight@ l) { l.SetGoboTexture(null); return l.GetGoboTexture() is null; }
    bool Holds(iLight@ l, iTexture@ t) { return l.GetGoboTexture() is t; }
  )");
  cTestTexture gobo(4, "gobo");
  // Both lights get the same texture and frame time and differ only in the mode, so a frame that
  // stays 0 is due to the missing animation mode.
  cLightSpot* pLooped = mWorld.CreateLightSpot("looped", "", false);
  cLightSpot* pStill = mWorld.CreateLightSpot("still", "", false);
  ASSERT_NE(pLooped, nullptr);
  ASSERT_NE(pStill, nullptr);
  for (const auto& c : {std::pair<cLightSpot*, int>{pLooped, eTextureAnimMode_Loop},
                        std::pair<cLightSpot*, int>{pStill, eTextureAnimMode_None}}) {
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    pContext->Prepare(mpModule->GetFunctionByDecl("void Animate(iLight@, iTexture@, int)"));
    pContext->SetArgObject(0, static_cast<iLight*>(c.first));
    pContext->SetArgObject(1, static_cast<iTexture*>(&gobo));
    // The mode travels as an int and is turned into the enumeration inside the script.
    pContext->SetArgDWord(2, static_cast<asDWORD>(c.second));
    EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
    Script().Engine()->ReturnContext(pContext);
  }
  iLight* pLoopedLight = pLooped;
  iLight* pStillLight = pStill;
  EXPECT_TRUE(Call<bool>("bool Holds(iLight@, iTexture@)", {pLoopedLight, static_cast<iTexture*>(&gobo)}));
  // Texture and mode are set, but no update has run yet, so the frame is still 0.
  EXPECT_EQ(Call<int>("int Frame(iLight@)", {pLoopedLight}), 0);
  // Updates of 1.5 s read the times 0, 1.5, 3 and 4.5: frames 0, 1, 3 and 4 mod 4.
  for (int lExpected : {0, 1, 3, 0}) {
    pLooped->UpdateLogic(1.5f);
    pStill->UpdateLogic(1.5f);
    EXPECT_EQ(Call<int>("int Frame(iLight@)", {pLoopedLight}), lExpected);
    // The light without an animation mode gets the same updates and stays at frame 0.
    EXPECT_EQ(Call<int>("int Frame(iLight@)", {pStillLight}), 0);
  }
  // The lights belong to the world, which outlives the local texture, so both must let go of it
  // before this test ends.
  EXPECT_TRUE(Call<bool>("bool Clear(iLight@)", {pLoopedLight}));
  EXPECT_TRUE(Call<bool>("bool Clear(iLight@)", {pStillLight}));
}

TEST_F(SceneEntitiesScriptApiTest, BoxAndDirectionalLights) {
  Build("box", R"(
    iEntity3D@ AsEntity(cLightBox@ b) { return b; }
    iRenderableEntity@ AsRenderable(cLightBox@ b) { return b; }
    iLight@ AsLight(cLightBox@ b) { return b; }
    cLightBox@ AsBox(iLight@ l) { return cast<cLightBox>(l); }
    cLightDirectional@ AsSun(iLight@ l) { return cast<cLightDirectional>(l); }
    bool Slices(cLightDirectional@ d) {
      cLightDirectional_ShadowSlice@ s = d.GetShadowSliceProperties(2);
      s.mfFarPlane = 77;
      return s is d.GetShadowSliceProperties(2) && d.GetShadowSliceProperties(2).mfFarPlane == 77 &&
             s !is d.GetShadowSliceProperties(1);
    }
    bool SliceOutside(cLightDirectional@ d) { return d.GetShadowSliceProperties(4) is null && d.GetShadowSliceProperties(-1) is null; }
    float BoxSkyAlpha(cLightBox@ b) { b.SetAmbientColorSky(cColor(0.2, 0.4, 0.6, 0.5)); return b.GetAmbientColorSky().a; }
    float SunSkyAlpha(cLightDirectional@ d) { d.SetAmbientColorSky(cColor(0.2, 0.4, 0.6, 0.5)); return d.GetAmbientColorSky().a; }
    int Blend(cLightBox@ b, int v) { b.SetBlendFunc(eLightBoxBlendFunc(v)); return int(b.GetBlendFunc()); }
    bool NullCasts() { iLight@ l = null; return cast<cLightBox>(l) is null && cast<cLightDirectional>(l) is null; }
    // The entity part reached through the base handle is the box light's own.
    void MovedThroughEntity(cLightBox@ b) { iEntity3D@ e = b; e.SetPosition(cVector3f(1, 2, 3)); }
  )");
  cLightBox* pBox = mWorld.CreateLightBox("box", false);
  cLightDirectional sun("sun", nullptr);
  // The three conversions upwards may give three different addresses in one object; each is
  // compared with the one the compiler computes.
  EXPECT_EQ(Call<void*>("iEntity3D@ AsEntity(cLightBox@)", {pBox}), E(pBox));
  EXPECT_EQ(Call<void*>("iRenderableEntity@ AsRenderable(cLightBox@)", {pBox}), static_cast<iRenderableEntity*>(pBox));
  EXPECT_EQ(Call<void*>("iLight@ AsLight(cLightBox@)", {pBox}), static_cast<iLight*>(pBox));
  EXPECT_EQ(Call<void*>("cLightBox@ AsBox(iLight@)", {static_cast<iLight*>(pBox)}), pBox);
  // A box light and a directional light share the base iLight, but a cast from that base to the
  // wrong one gives null.
  EXPECT_EQ(Call<void*>("cLightDirectional@ AsSun(iLight@)", {static_cast<iLight*>(pBox)}), nullptr);
  EXPECT_TRUE(Call<bool>("bool NullCasts()", {}));
  Call<void*>("void MovedThroughEntity(cLightBox@)", {pBox});
  EXPECT_EQ(pBox->GetLocalPosition(), cVector3f(1, 2, 3));
  // The getter hands out the light's own slice and not a copy: a value written through the handle
  // is seen by the next call, and slice 1 is another object than slice 2.
  EXPECT_TRUE(Call<bool>("bool Slices(cLightDirectional@)", {&sun}));
  EXPECT_EQ(sun.GetShadowSliceProperties(2)->mfFarPlane, 77);
  {
    test::cLogCapture log;
    // Index 4 is past the last slice and -1 is before the first; both give null.
    EXPECT_TRUE(Call<bool>("bool SliceOutside(cLightDirectional@)", {&sun}));
  }
  // The script passes an alpha of 0.5 to both kinds of light. The box light makes it 1, while the
  // directional light keeps 0.5, so the two setters must not be taken as the same.
  EXPECT_FLOAT_EQ(Call<float>("float BoxSkyAlpha(cLightBox@)", {pBox}), 1);
  EXPECT_FLOAT_EQ(Call<float>("float SunSkyAlpha(cLightDirectional@)", {&sun}), 0.5f);
  // Used by hand because the blend function is passed as an int.
  asIScriptContext* pContext = Script().Engine()->RequestContext();
  pContext->Prepare(mpModule->GetFunctionByDecl("int Blend(cLightBox@, int)"));
  pContext->SetArgObject(0, pBox);
  pContext->SetArgDWord(1, 1);
  EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
  EXPECT_EQ(static_cast<int>(pContext->GetReturnDWord()), 1);
  // Compared in the C++ object as well, so the value was really stored and not just handed back by
  // the script.
  EXPECT_EQ(static_cast<int>(pBox->GetBlendFunc()), 1);
  Script().Engine()->ReturnContext(pContext);
}

}  // namespace
}  // namespace vyke
