/*
 * Drives the world, camera, terrain, viewport and entity types through their AngelScript
 * declarations and checks the results against the C++ objects behind them. A test usually builds a
 * small script module with global handles, points those handles at engine objects, runs script
 * functions by declaration and then compares the returned values, the log or the objects' own
 * state. The script engine is shared by the suite, while the world and the current module belong
 * to one test. A module has to be built before its globals can be set or its functions run.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/graphics/SubMesh.h"
#include "engine/gui/GuiSet.h"
#include "engine/scene/Beam.h"
#include "engine/scene/Billboard.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ClothEntity.h"
#include "engine/scene/EnvironmentParticles.h"
#include "engine/scene/ExposureArea.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/Node3D.h"
#include "engine/scene/RopeEntity3D.h"
#include "engine/scene/RopeEntityBillboard.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/engine/scene/VerletDrawTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestPhysics.h"

namespace vyke {
namespace {

using namespace AngelScript;

// Absolute slack for the EXPECT_NEAR checks on values that went through float arithmetic, such as
// bounds and fades. Checks with larger numbers or longer sums use a wider slack of their own, for
// example 1e-3 for the glare sum of 621.
constexpr float kTol = 1e-4f;
constexpr float kPi = 3.14159265f;

// Holds what the tests share. The static engine is made once and outlives the tests, so the type
// registrations are made once too. The members are new for each test, since gtest constructs a new
// fixture object per test; entities made in mWorld by one test are therefore not seen by the next.
class SceneWorldScriptApiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpEngine = new test::cScriptApiTestEngine(); }
  static void TearDownTestSuite() {
    delete gpEngine;
    gpEngine = nullptr;
  }
  static test::cScriptApiTestEngine& Script() { return *gpEngine; }
  static test::cScriptApiTestEngine* gpEngine;

  // Builds the module with a handle global "g" + each name of avGlobals in front of the code.
  asIScriptModule* Build(const char* apName, const std::string& asGlobals, const std::string& asCode) {
    // The globals are placed in front of the code, so both are compiled as one script. The result
    // replaces mpModule, and SetGlobal and Call then work on the module built last. A failed build
    // leaves null here, which is why the tests assert on mpModule before they go on.
    mpModule = Script().Build(apName, asGlobals + asCode);
    return mpModule;
  }
  // Writes the raw pointer straight into the storage of a script handle, with no type check and no
  // reference added. The caller must convert the pointer to the type the global is declared with,
  // because the conversion is lost at void*: an iEntity3D handle needs static_cast<iEntity3D*>.
  // The asserts end this helper and not the calling test, so a wrong name is reported as a failure
  // while the test runs on.
  void SetGlobal(const char* apName, void* apObject) {
    ASSERT_NE(mpModule, nullptr);
    const int lIdx = mpModule->GetGlobalVarIndexByName(apName);
    ASSERT_GE(lIdx, 0) << apName;
    *static_cast<void**>(mpModule->GetAddressOfGlobalVar(lIdx)) = apObject;
  }
  // Runs a function of the current module by its full declaration, with T as the C++ counterpart
  // of the script's return type. It passes no arguments; tests that need some prepare a context
  // themselves.
  template <class T>
  T Call(const char* apDecl) {
    return Script().Call<T>(mpModule, apDecl);
  }
  void* CallHandle(const char* apDecl) {
    if (!Script().Run(mpModule, apDecl)) return nullptr;
    return Script().Engine()->RequestContext() ? LastHandle(apDecl) : nullptr;
  }
  // A handle result, through a context of its own.
  void* LastHandle(const char* apDecl) {
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    pContext->Prepare(mpModule->GetFunctionByDecl(apDecl));
    void* pResult = nullptr;
    if (pContext->Execute() == asEXECUTION_FINISHED) pResult = pContext->GetReturnObject();
    Script().Engine()->ReturnContext(pContext);
    return pResult;
  }
  // Builds under a module name of its own and leaves mpModule alone, so a test can check refused
  // code in the middle of its run and go on using its module. The messages land in a local string
  // and are dropped, as a failed build is the expected outcome in many of these checks.
  bool Compiles(const std::string& asCode) {
    std::string sMessages;
    return Script().Build("compile_check", asCode, &sMessages) != nullptr;
  }
  // Gives 0 for an unknown type as well as for a known type without declarations. A caller that
  // expects 0 has to look the type up separately to tell the two apart.
  static size_t MethodNum(const char* apType) {
    const cScriptClassInfo* pInfo = FindScriptClassInfo(apType);
    return pInfo ? pInfo->mvMethodDecls.size() : 0;
  }

  // Takes null for each argument after the name, so entities that need graphics or physics are
  // built by the tests themselves. As a fixture member it is destroyed after the locals of the
  // test body. An entity in it that uses a local mesh or material must therefore be destroyed, or
  // have the pointer cleared, before the test ends.
  cWorld mWorld{"test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  // The module of the last Build call, null before the first one and after a build that failed.
  asIScriptModule* mpModule = nullptr;
};
test::cScriptApiTestEngine* SceneWorldScriptApiTest::gpEngine = nullptr;

// Every declaration is accepted, and each type holds the number of declarations it is known by.
// The entity and renderable blocks come from the scene entities' registration: an entity type
// holds as many more declarations as iEntity3D has, a renderable one as iRenderableEntity has.
TEST_F(SceneWorldScriptApiTest, RegistersEveryDeclaration) {
  // The message is evaluated only when the expectation fails, so front() is not reached on an
  // empty log.
  EXPECT_TRUE(Script().RegistrationLog().empty()) << Script().RegistrationLog().front();
  // The two shared block sizes are measured at run time instead of being written down. A
  // declaration added to iEntity3D then shifts the expected totals of the entity types with it,
  // and the table below changes only when a type's own declarations do.
  const size_t lEntity = MethodNum("iEntity3D");
  const size_t lRenderable = MethodNum("iRenderableEntity");
  // The expected total is mlOwn + mlBlocks: the declarations a type adds itself, plus the size of
  // the block it shares with other entities, which is 0 for a type outside the entity tree.
  struct tCase {
    const char* mpType;
    size_t mlOwn;
    size_t mlBlocks;
  };
  // Adding or removing a script declaration means changing the number here. cBeamEnd, for example,
  // expects 2 more than iEntity3D has, while cBeam expects 13 more than iRenderableEntity has. The
  // cWorld number appears a second time below, in the check on the manifest.
  const tCase vCases[] = {
      {"cWorld", 202, 0},           {"cCamera", 59, 0},
      {"cViewport", 28, 0},         {"cTerrain", 17, 0},
      {"cSoundEntity", 52, lEntity}, {"cLensFlare", 49, lRenderable},
      {"cFogArea", 14, lRenderable}, {"cForceField", 31, lRenderable},
      {"cBeamEnd", 2, lEntity},      {"cBeam", 13, lRenderable},
      {"cClothEntity", 6, lRenderable}, {"iRopeEntity", 6, lRenderable},
      {"cRopeEntityBillboard", 13, lRenderable}, {"cRopeEntity3D", 14, lRenderable},
      {"cGuiSetEntity", 0, lEntity}, {"cExposureArea", 6, lEntity},
      {"cEnvironmentParticles", 30, 0}, {"cEnvironmentParticles_ClipArea", 0, 0},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.mpType);
    // Needed for cEnvironmentParticles_ClipArea, whose expected total is 0: MethodNum would give 0
    // for an unregistered type too, and the count alone would pass.
    ASSERT_NE(FindScriptClassInfo(c.mpType), nullptr);
    EXPECT_EQ(MethodNum(c.mpType), c.mlOwn + c.mlBlocks);
  }
  int lIterators = 0;
  for (const char* pName :
       {"cMeshEntityIterator", "cLightListIterator", "cLightMaskBoxListIterator", "cBillboardIterator",
        "cBillboardGroupIterator", "cLensFlareIterator", "cBeamIterator", "cParticleSystemIterator",
        "cGuiSetEntityIterator", "cRopeEntityIterator", "cClothEntityIterator", "cFogAreaIterator",
        "cExposureAreaIterator", "cForceFieldIterator", "cSoundEntityIterator"}) {
    // An iterator type counts when it holds exactly three declarations; the scripts further down
    // use HasNext, Next and PeekNext on cForceFieldIterator. An unregistered name gives 0 and is
    // left out, so the total falls below 15.
    if (MethodNum(pName) == 3) ++lIterators;
  }
  EXPECT_EQ(lIterators, 15);
  int lWorldLines = 0;
  bool bTabbed = false;
  for (const tString& sLine : ScriptRegistrationManifest()) {
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    // The blank after the name keeps out types whose names merely begin with cWorld.
    if (sLine.rfind("method cWorld ", 0) == 0) ++lWorldLines;
    // The literal holds a backslash followed by the letter t, not a tab character: the manifest
    // spells the tab inside this declaration as an escape. The check fails if the tab is dropped
    // or turned into a blank.
    if (sLine.find("CreateParticleSystem(\\tconst") != tString::npos) bTabbed = true;
  }
  EXPECT_EQ(lWorldLines, 202);
  EXPECT_TRUE(bTabbed);
}

// Casts between the world entities and their bases, and the ones a script cannot write.
TEST_F(SceneWorldScriptApiTest, CastsFollowTheClassTree) {
  // The first six functions go down the class tree with cast<>, which gives null when the object
  // is of another kind. The last three go up by plain assignment, which the compiler accepts only
  // where a conversion is registered.
  Build("casts", "", R"(
    cForceField@ ToField(iRenderableEntity@ r) { return cast<cForceField>(r); }
    cFogArea@ ToFog(iRenderableEntity@ r) { return cast<cFogArea>(r); }
    cRopeEntity3D@ ToTube(iRenderableEntity@ r) { return cast<cRopeEntity3D>(r); }
    cRopeEntityBillboard@ ToStrip(iRenderableEntity@ r) { return cast<cRopeEntityBillboard>(r); }
    cLensFlare@ ToFlare(iRenderableEntity@ r) { return cast<cLensFlare>(r); }
    cExposureArea@ ToExposure(iEntity3D@ e) { return cast<cExposureArea>(e); }
    iEntity3D@ EndAsEntity(cBeamEnd@ e) { iEntity3D@ x = e; return x; }
    iEntity3D@ GuiAsEntity(cGuiSetEntity@ e) { iEntity3D@ x = e; return x; }
    iRenderableEntity@ RopeAsRenderable(iRopeEntity@ r) { iRenderableEntity@ x = r; return x; }
  )");
  ASSERT_NE(mpModule, nullptr);
  cFogArea* pFog = mWorld.CreateFogArea("fog", false);
  cBeam* pBeam = mWorld.CreateBeam("beam", false);
  iRopeEntity* pStrip = mWorld.CreateRopeEntity("strip", eRopeType_Billboard, nullptr, 4);
  iRopeEntity* pTube = mWorld.CreateRopeEntity("tube", eRopeType_3D, nullptr, 4);
  cExposureArea* pExposure = mWorld.CreateExposureArea("exposure");
  ASSERT_NE(pFog, nullptr);
  ASSERT_NE(pBeam, nullptr);

  // Calls a function with one handle argument and hands back its handle result. The result must be
  // read before the context is returned, since the context holds the return value until then. Null
  // comes back for a null handle and also for a call that did not finish.
  auto call = [&](const char* apDecl, void* apArg) {
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    pContext->Prepare(mpModule->GetFunctionByDecl(apDecl));
    pContext->SetArgObject(0, apArg);
    void* pResult = nullptr;
    if (pContext->Execute() == asEXECUTION_FINISHED) pResult = pContext->GetReturnObject();
    Script().Engine()->ReturnContext(pContext);
    return pResult;
  };
  // SetArgObject takes a void pointer, so the conversion to the declared base has to happen first.
  // With several base classes the address of the iRenderableEntity part can differ from the
  // address of the whole object, and the script side would then read the wrong part.
  auto renderable = [](iRenderableEntity* p) { return static_cast<void*>(p); };
  EXPECT_EQ(call("cForceField@ ToField(iRenderableEntity@)", renderable(pFog)), nullptr);
  // The expected pointer is the cFogArea itself. The script is given the address of the renderable
  // part, so the cast has to adjust it back to the whole object, not just pass it through.
  EXPECT_EQ(call("cFogArea@ ToFog(iRenderableEntity@)", renderable(pFog)), pFog);
  EXPECT_EQ(call("cFogArea@ ToFog(iRenderableEntity@)", nullptr), nullptr);
  // Both rope kinds are iRopeEntity objects, so these three checks show that the cast looks at the
  // concrete kind: the strip is refused as a tube and accepted as a strip, and the tube is
  // accepted as a tube.
  EXPECT_EQ(call("cRopeEntity3D@ ToTube(iRenderableEntity@)", renderable(pStrip)), nullptr);
  EXPECT_EQ(call("cRopeEntityBillboard@ ToStrip(iRenderableEntity@)", renderable(pStrip)), pStrip);
  EXPECT_EQ(call("cRopeEntity3D@ ToTube(iRenderableEntity@)", renderable(pTube)), pTube);
  // A beam and, below, a billboard are renderables as a flare is, but neither is a flare, so the
  // cast has to give null for both.
  EXPECT_EQ(call("cLensFlare@ ToFlare(iRenderableEntity@)", renderable(pBeam)), nullptr);
  cBillboard* pBillboard = mWorld.CreateBillboard("board", cVector2f(1, 1), eBillboardType_Point, "", false);
  ASSERT_NE(pBillboard, nullptr);
  EXPECT_EQ(call("cLensFlare@ ToFlare(iRenderableEntity@)", renderable(pBillboard)), nullptr);
  EXPECT_EQ(call("cExposureArea@ ToExposure(iEntity3D@)", static_cast<iEntity3D*>(pExposure)), pExposure);
  // The up-cast of a renderable entity gives its entity part, not the object's address.
  EXPECT_EQ(call("iEntity3D@ EndAsEntity(cBeamEnd@)", pBeam->GetEnd()), static_cast<iEntity3D*>(pBeam->GetEnd()));
  EXPECT_EQ(call("iRenderableEntity@ RopeAsRenderable(iRopeEntity@)", pStrip), renderable(pStrip));

  // Beam ends and GUI set entities are entities without a renderable part. Here the refusal comes
  // at compile time, not as a null at run time, so each piece of code is built on its own.
  EXPECT_FALSE(Compiles("iRenderableEntity@ F(cBeamEnd@ e) { iRenderableEntity@ x = e; return x; }"));
  EXPECT_FALSE(Compiles("iRenderableEntity@ F(cGuiSetEntity@ e) { iRenderableEntity@ x = e; return x; }"));
  // No direct down-cast from iRopeEntity exists for scripts. The way that works goes through
  // iRenderableEntity first, as HugeStrip does in the rope test: it assigns the created rope to an
  // iRenderableEntity handle and casts from there.
  EXPECT_FALSE(Compiles("cRopeEntity3D@ F(iRopeEntity@ r) { return cast<cRopeEntity3D>(r); }"));
  EXPECT_FALSE(Compiles("cRopeEntityBillboard@ F(iRopeEntity@ r) { return cast<cRopeEntityBillboard>(r); }"));
  // Environment particles are created by the world and have a name, yet they are no iEntity3D, so
  // even the up-cast must fail to compile.
  EXPECT_FALSE(Compiles("iEntity3D@ F(cEnvironmentParticles@ p) { iEntity3D@ x = p; return x; }"));
}

// The flare kinds that count as active, the glare and minimum ranges, a fade started part way,
// and the clip areas of environment particles, each entity held once.
TEST_F(SceneWorldScriptApiTest, FlareKindsRangesAndClipAreas) {
  // Kinds returns its whole sequence of answers as one string, so a single comparison covers the
  // order of the steps. Its last lines take the materials off the flare again, which the C++ part
  // relies on.
  Build("flare_kinds", "cLensFlare@ gFlare; cEnvironmentParticles@ gSnow; cMaterial@ gMat; iEntity3D@ gClip;\n", R"(
    int First() { return int(gFlare.GetFirstActiveType()); }
    tString Kinds() {
      gFlare.SetFlareActive(eLensFlareType_AnamorphicFlare, true); gFlare.SetFlareActive(eLensFlareType_Halo, true);
      tString s = "" + First();
      gFlare.SetMaterial(eLensFlareType_AnamorphicFlare, gMat);
      s += " " + First() + " " + gFlare.IsFlareActive(eLensFlareType_AnamorphicFlare) + " " +
           gFlare.IsFlareActive(eLensFlareType_Halo);
      gFlare.SetMaterial(eLensFlareType_Halo, gMat);
      s += " " + First();
      gFlare.SetFlareActive(eLensFlareType_AnamorphicFlare, false); gFlare.SetFlareActive(eLensFlareType_Halo, false);
      gFlare.SetFlareActive(eLensFlareType_MultiIris, true); gFlare.SetMaterial(eLensFlareType_MultiIris, gMat);
      s += " " + First();
      gFlare.SetMaterial(eLensFlareType_AnamorphicFlare, null); gFlare.SetMaterial(eLensFlareType_Halo, null);
      gFlare.SetMaterial(eLensFlareType_MultiIris, null);
      return s + " " + First() + " " + gFlare.IsFlareActive(eLensFlareType_MultiIris);
    }
    float Glare() { gFlare.SetGlareFieldOfView(1); gFlare.SetGlareRange(2, 6); gFlare.SetGlareStareAt(0.5);
                    return gFlare.GetGlareFieldOfView() + gFlare.GetGlareRangeMaxStart() * 10 +
                           gFlare.GetGlareRangeMaxEnd() * 100; }
    float RangeMin() { gFlare.SetRangeMin(3, 7); gFlare.DisableRangeMin();
                       return gFlare.GetRangeMinStart() * 10 + gFlare.GetRangeMinEnd(); }
    float RangeMinAgain() { gFlare.SetRangeMin(2, 5); return gFlare.GetRangeMinStart() * 10 + gFlare.GetRangeMinEnd(); }
    void FadeIn1() { gFlare.FadeIn(1); }
    void Clip(bool sub) { gSnow.AddClipArea(gClip, sub); }
    void Unclip() { gSnow.RemoveClipArea(gClip); }
  )");
  ASSERT_NE(mpModule, nullptr);
  cLensFlare* pFlare = mWorld.CreateLensFlare("kinds", cVector2f(1, 1), "", false);
  ASSERT_NE(pFlare, nullptr);
  SetGlobal("gFlare", pFlare);
  cMaterial material("flare.mat", u"", nullptr, nullptr, nullptr);
  // This material is a local, while the flare lives in mWorld and is destroyed later. The script
  // must have cleared the material from the flare by the time the test ends.
  SetGlobal("gMat", &material);
  // A kind counts only with a material; the halo is preferred and is the answer when none counts.
  const int kAna = eLensFlareType_AnamorphicFlare, kHalo = eLensFlareType_Halo, kIris = eLensFlareType_MultiIris;
  // Traced: halo and anamorphic are switched on without materials, so the answer falls back to the
  // halo. With a material the anamorphic kind is the answer and reads active, while the halo still
  // reads inactive. Once the halo has a material too, it wins. With both switched off and the iris
  // given a material, the iris is the answer. After the materials are cleared the halo is the
  // fallback again, and the iris reads inactive although its flag was left on.
  EXPECT_EQ(Call<std::string>("tString Kinds()"),
            std::to_string(kHalo) + " " + std::to_string(kAna) + " true false " + std::to_string(kHalo) + " " +
                std::to_string(kIris) + " " + std::to_string(kHalo) + " false");
  // Proves that Kinds left no pointer to the local material in any slot of the flare.
  for (int i = 0; i < eLensFlareType_LastEnum; ++i)
    EXPECT_EQ(pFlare->GetFlareMaterial(static_cast<eLensFlareType>(i)), nullptr) << i;

  // The weights 1, 10 and 100 pack three getters into one number: field of view 1, range start 2
  // and range end 6 give 1 + 20 + 600 = 621. Two swapped values would change the sum.
  EXPECT_NEAR(Call<float>("float Glare()"), 1 + 20 + 600, 1e-3f);
  // DisableRangeMin keeps the start of 3 and marks the range as off with an end of -1, which gives
  // 3 * 10 - 1 = 29.
  EXPECT_FLOAT_EQ(Call<float>("float RangeMin()"), 30 - 1);
  // Setting a range after it was disabled brings both ends back: 2 * 10 + 5 = 25.
  EXPECT_FLOAT_EQ(Call<float>("float RangeMinAgain()"), 20 + 5);

  // Faded a quarter of the way in, FadeIn(1) asks for the remaining three quarters in 1.0001 s.
  pFlare->FadeOut(0);
  // A fade time of 0 is carried out as 0.0001 s, so this one step takes the flare all the way to
  // 0. The fade-in below then starts from a known value.
  pFlare->UpdateLogic(0.0001f);
  pFlare->FadeIn(0);
  // A quarter of the 0.0001 s that FadeIn(0) takes, which leaves the fade at about 0.25.
  pFlare->UpdateLogic(0.25f * 0.0001f);
  ASSERT_NEAR(pFlare->GetFade(), 0.25f, 1e-3f);
  // Read before the script call, because the speed that FadeIn sets depends on the fade at that
  // moment. With 0.25 the expected speed is 0.75 / 1.0001, about 0.74993 per second.
  const float fFade = pFlare->GetFade();
  ASSERT_TRUE(Script().Run(mpModule, "void FadeIn1()"));
  EXPECT_NEAR(pFlare->GetFadeSpeed(), (1 - fFade) / 1.0001f, 1e-5f);

  cEnvironmentParticles* pSnow = mWorld.CreateEnvironmentParticles("clipped");
  cExposureArea* pBox = mWorld.CreateExposureArea("clip box");
  cExposureArea* pOther = mWorld.CreateExposureArea("not a clip");
  ASSERT_NE(pSnow, nullptr);
  SetGlobal("gSnow", pSnow);
  SetGlobal("gClip", static_cast<iEntity3D*>(pBox));
  // A bool argument is passed as a byte. Clip reads the entity from the global gClip, so the
  // lambda acts on whatever SetGlobal stored there last.
  auto clip = [&](bool abSubtractive) {
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    pContext->Prepare(mpModule->GetFunctionByDecl("void Clip(bool)"));
    pContext->SetArgByte(0, abSubtractive);
    EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
    Script().Engine()->ReturnContext(pContext);
  };
  // The same entity is added twice with different flags. The list must keep one entry, and the
  // flag of the second call replaces the first, so mbSubtractive ends as false.
  clip(true);
  clip(false);
  ASSERT_EQ(pSnow->GetClipAreas().size(), 1u);
  EXPECT_EQ(pSnow->GetClipAreas().front().m_idEntity, pBox->GetID());
  EXPECT_FALSE(pSnow->GetClipAreas().front().mbSubtractive);
  // This area was not added to the particles. Removing it must leave the list as it is, so the
  // size stays 1; only the removal of pBox afterwards empties it.
  SetGlobal("gClip", static_cast<iEntity3D*>(pOther));
  ASSERT_TRUE(Script().Run(mpModule, "void Unclip()"));
  EXPECT_EQ(pSnow->GetClipAreas().size(), 1u);
  SetGlobal("gClip", static_cast<iEntity3D*>(pBox));
  ASSERT_TRUE(Script().Run(mpModule, "void Unclip()"));
  EXPECT_TRUE(pSnow->GetClipAreas().empty());
}

// Every plain setter of the flare, the exposure area, the environment particles and the rope and
// cloth entities is read back by its getter.
TEST_F(SceneWorldScriptApiTest, SettersOfTheWorldObjectsReadBack) {
  test::cCountingTestDevice device;
  cGraphics graphics(&device, nullptr);
  test::cTestPhysicsCloth cloth(3, 0.1f);
  // Built directly from a test cloth and test graphics, since mWorld was given null for those
  // services. The objects it points to are declared before it and are therefore destroyed after
  // it.
  cClothEntity sheet("sheet", nullptr, &graphics, &cloth);
  // The rope rows are cast to their concrete class before they become void pointers. The round
  // trip works from the type name and the raw address alone, so the address has to be that of the
  // named type.
  const struct {
    const char* mpType;
    void* mpObject;
  } kObjects[] = {
      {"cLensFlare", mWorld.CreateLensFlare("sweep flare", cVector2f(1, 1), "", false)},
      {"cExposureArea", mWorld.CreateExposureArea("sweep area")},
      {"cEnvironmentParticles", mWorld.CreateEnvironmentParticles("sweep snow")},
      {"cRopeEntityBillboard",
       static_cast<cRopeEntityBillboard*>(mWorld.CreateRopeEntity("sweep strip", eRopeType_Billboard, nullptr, 4))},
      {"cRopeEntity3D", static_cast<cRopeEntity3D*>(mWorld.CreateRopeEntity("sweep tube", eRopeType_3D, nullptr, 4))},
      {"cClothEntity", &sheet},
  };
  for (const auto& object : kObjects) {
    ASSERT_NE(object.mpObject, nullptr) << object.mpType;
    // Counts the setter and getter pairs that were tried. An empty result string would also come
    // from a run that found no pairs, so the count must be above 0 for the check to mean
    // something.
    int lPairs = 0;
    // The liquid amount is kept at 0 or above; a ring or segment count at 3 or above. A flare
    // shows as visible only with something to draw, keeps its outer field of view at least as
    // wide as the inner one and its size change within 0 to 1 (tested above).
    std::vector<std::string> vSkip = {"SetLiquidAmount", "SetMaxSegmentNum", "SetRingSegmentNum"};
    if (std::string(object.mpType) == "cLensFlare")
      vSkip.insert(vSkip.end(), {"SetVisible", "SetOuterFieldOfView", "SetInnerFieldOfView",
                                 "SetSizeChangeBasedOnDistance"});
    // The result lists what did not read back, so an empty string is success. The skipped setters
    // change their input on purpose and would not return what was written.
    EXPECT_EQ(Script().SetterRoundTrips(object.mpType, object.mpObject, vSkip, &lPairs), "") << object.mpType;
    EXPECT_GT(lPairs, 0) << object.mpType;
  }
}

// The exposure getters take a number that they do not look at.
TEST_F(SceneWorldScriptApiTest, ExposureGettersIgnoreTheirArgument) {
  Build("exposure", "cExposureArea@ gArea;\n", R"(
    void Set() { gArea.SetExposure(1.5); gArea.SetWhiteCut(4); gArea.SetTransitionTime(2); }
    float Exposure() { return gArea.GetExposure(-7); }
    float WhiteCut() { return gArea.GetWhiteCut(100); }
    float Transition() { return gArea.GetTransitionTime(0); }
  )");
  ASSERT_NE(mpModule, nullptr);
  cExposureArea* pArea = mWorld.CreateExposureArea("area");
  SetGlobal("gArea", pArea);
  // Read before Set runs, so it shows the white cut of a new area, 3.2. The argument of 100 that
  // the script passes has no influence on it.
  EXPECT_FLOAT_EQ(Call<float>("float WhiteCut()"), 3.2f);
  ASSERT_TRUE(Script().Run(mpModule, "void Set()"));
  EXPECT_FLOAT_EQ(Call<float>("float Exposure()"), 1.5f);
  EXPECT_FLOAT_EQ(Call<float>("float WhiteCut()"), 4);
  EXPECT_FLOAT_EQ(Call<float>("float Transition()"), 2);
  // The engine's own getter takes no argument; it confirms that the value written by the script
  // reached the object and was not just remembered by the adapter.
  EXPECT_EQ(pArea->GetTransitionTime(), 2.0f);
}

// Fog areas, force fields and beams through their declarations.
TEST_F(SceneWorldScriptApiTest, FogForceFieldAndBeam) {
  // Several functions set and read in one call, so they also fix the order of the setters. Radius,
  // for instance, sets the pulse range before the radius, and the bounds must come out right in
  // that order.
  Build("areas", "cForceField@ gField; cFogArea@ gFog; cBeam@ gBeam;\n", R"(
    void Fade(float amount, float t) { gField.FadeTo(amount, t); }
    void Radius() { gField.SetPulsateRadiusMulMax(cVector2f(1, 1.5)); gField.SetRadius(3); }
    void Speeds() { gField.SetPulsateIncSpeed(cVector2f(2, 3)); gField.SetPulsateDecSpeed(cVector2f(4, 5)); }
    float IncX() { return gField.GetPulsateIncSpeed().x; }
    float DecX() { return gField.GetPulsateDecSpeed().x; }
    float FinalForce() { gField.SetForce(7); return gField.GetFinalForce(); }
    void Fog() { gFog.SetSize(cVector3f(2, 4, 6)); gFog.SetColor(cColor(0.25, 0.5, 0.75, 1)); gFog.SetStart(1);
                 gFog.SetEnd(9); gFog.SetFalloffExp(2); gFog.SetShowBacksideWhenInside(false); }
    float FogSum() { return gFog.GetSize().y + gFog.GetColor().b + gFog.GetStart() + gFog.GetEnd() +
                            gFog.GetFalloffExp(); }
    bool Inside() { return gFog.GetShowBacksideWhenInside(); }
    bool EndsApart() { gBeam.GetEnd().SetColor(cColor(1, 0, 0, 1)); gBeam.SetColor(cColor(0, 0, 1, 1));
                       return gBeam.GetEnd().GetColor().r == 1 && gBeam.GetColor().r == 0; }
    float BeamSize() { gBeam.SetSize(cVector2f(2, 5)); return gBeam.GetSize().y; }
  )");
  ASSERT_NE(mpModule, nullptr);
  cForceField* pField = mWorld.CreateForceField("field", false, false);
  SetGlobal("gField", pField);
  // The fade speed shows in how far one step moves the fade from 1 toward 0.5.
  struct tCase {
    // mfTime is the fade time given to FadeTo, mfStep the length of the one update that follows,
    // and mfFade the multiplier expected after that update.
    float mfTime, mfStep, mfFade;
  };
  // The numbers fit a speed of 1 / time, independent of how far the fade has to go. Time 2 gives
  // 0.5 per second, so a step of 0.2 s moves 1 to 0.9. Times of 0 and -1 act like 0.001 s: 1000
  // per second over 0.0004 s moves 1 to 0.6.
  for (const tCase& c : {tCase{0, 0.0004f, 0.6f}, tCase{-1, 0.0004f, 0.6f}, tCase{2, 0.2f, 0.9f}}) {
    SCOPED_TRACE(c.mfTime);
    // Each case starts from a new field, whose fade is 1. It is a local, so gField points at it
    // only during the loop and is set back to the world's field afterwards.
    cForceField field("f");
    SetGlobal("gField", &field);
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    pContext->Prepare(mpModule->GetFunctionByDecl("void Fade(float, float)"));
    pContext->SetArgFloat(0, 0.5f);
    pContext->SetArgFloat(1, c.mfTime);
    EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
    Script().Engine()->ReturnContext(pContext);
    field.UpdateLogic(c.mfStep);
    EXPECT_NEAR(field.GetFadeMul(), c.mfFade, kTol);
  }
  SetGlobal("gField", pField);
  ASSERT_TRUE(Script().Run(mpModule, "void Radius()"));
  // The bounds enclose the widest pulse: the diameter 2 * 3 times the upper radius factor 1.5
  // gives 9 on an axis.
  EXPECT_NEAR(pField->GetBoundingVolume()->GetSize().x, 9.0f, kTol);
  EXPECT_NEAR(pField->GetBoundingVolume()->GetSize().z, 9.0f, kTol);
  ASSERT_TRUE(Script().Run(mpModule, "void Speeds()"));
  EXPECT_FLOAT_EQ(Call<float>("float IncX()"), 2);
  EXPECT_FLOAT_EQ(Call<float>("float DecX()"), 4);
  // FadeOut(0) ends within the 0.01 s step, so the fade multiplier is 0 by the time the script
  // asks. A force of 7 then gives a final force of 7 * 0 = 0.
  pField->FadeOut(0);
  pField->UpdateLogic(0.01f);
  EXPECT_FLOAT_EQ(Call<float>("float FinalForce()"), 0);
  // The pulse rises at a speed drawn from the "Inc" range, (2, 3), and falls at one drawn from
  // the "Dec" range, (4, 5).
  {
    // A field of its own, so the fade-out of pField above has no part in this check.
    cForceField pulse("pulse");
    SetGlobal("gField", &pulse);
    ASSERT_TRUE(Script().Run(mpModule, "void Speeds()"));
    pulse.SetPulsateActive(true);
    // A step of no length draws the first rising speed without moving the phase, so the speed can
    // be checked against the range 2 to 3 on its own.
    pulse.UpdateLogic(0);
    EXPECT_GE(pulse.GetPulsateSpeed(), 2.0f);
    EXPECT_LE(pulse.GetPulsateSpeed(), 3.0f);
    // At a speed of at least 2 per second, one second is more than enough to reach the top. The
    // phase stops at exactly 1, and the pulse turns round with a falling speed, which is stored as
    // a negative number between -5 and -4.
    pulse.UpdateLogic(1);
    EXPECT_FLOAT_EQ(pulse.GetPulsateT(), 1);
    EXPECT_GE(pulse.GetPulsateSpeed(), -5.0f);
    EXPECT_LE(pulse.GetPulsateSpeed(), -4.0f);
    // Takes the handle off the local pulse before the block ends and destroys it.
    SetGlobal("gField", pField);
  }

  SetGlobal("gFog", mWorld.CreateFogArea("fog", false));
  ASSERT_TRUE(Script().Run(mpModule, "void Fog()"));
  // 4 from the size's y, 0.75 from the blue channel, then start 1, end 9 and falloff exponent 2:
  // 16.75 in all.
  EXPECT_FLOAT_EQ(Call<float>("float FogSum()"), 4 + 0.75f + 1 + 9 + 2);
  EXPECT_FALSE(Call<bool>("bool Inside()"));
  // The size given by the script also has to reach the bounding volume, whose z extent equals the
  // size's z of 6.
  EXPECT_NEAR(mWorld.GetFogArea("fog")->GetBoundingVolume()->GetSize().z, 6.0f, kTol);

  SetGlobal("gBeam", mWorld.CreateBeam("beam", false));
  // Colours the end red and afterwards the beam blue. The end must still read red, which shows
  // that setting the beam's colour does not write through to its end.
  EXPECT_TRUE(Call<bool>("bool EndsApart()"));
  EXPECT_FLOAT_EQ(Call<float>("float BeamSize()"), 5);
}


// The rest of a force field's and a beam's accessors as a script meets them, the casts between
// fog areas and force fields, and the beam end that is an entity but no renderable.
TEST_F(SceneWorldScriptApiTest, ForceFieldBeamAndBeamEndFromAScript) {
  // Field and Beam return their getters as one string, so a changed or exchanged value shows up at
  // its place in the comparison.
  Build("fieldbeam", "cForceField@ gField; cBeam@ gBeam; iRenderableEntity@ gRenderable;\n", R"(
    tString Field() {
      gField.SetRadius(2); gField.SetFalloffStartRadius(1); gField.SetForce(4); gField.SetFreq(3);
      gField.SetAutoRemove(true); gField.SetPulsateForceMulMin(cVector2f(0.5f, 0.75f));
      gField.SetPulsateForceMulMax(cVector2f(1.5f, 2)); gField.SetPulsateRadiusMulMin(cVector2f(0.25f, 0.5f));
      return "" + gField.GetRadius() + " " + gField.GetFinalRadius() + " " + gField.GetFalloffStartRadius() + " " +
             gField.GetFinalFalloffStartRadius() + " " + gField.GetForce() + " " + gField.GetFinalForce() + " " +
             gField.GetFreq() + " " + gField.GetFinalFreq() + " " + gField.GetAutoRemove() + " " +
             gField.GetPulsateForceMulMin().y + " " + gField.GetPulsateForceMulMax().x + " " +
             gField.GetPulsateRadiusMulMin().x + " " + gField.GetPulsateActive();
    }
    float T() { return gField.GetT(); }
    void Widen() { gField.SetPulsateRadiusMulMax(cVector2f(1, 2)); }
    bool Pulse() { gField.SetPulsateActive(true); return gField.GetPulsateActive(); }
    tString Beam() {
      gBeam.SetBrightness(2); gBeam.SetTileHeight(false); gBeam.SetMultiplyAlphaWithColor(true);
      return "" + gBeam.GetBrightness() + " " + gBeam.GetTileHeight() + " " + gBeam.GetMultiplyAlphaWithColor();
    }
    tString Ends() { iEntity3D@ e = gBeam.GetEnd(); cVector3f a = gBeam.GetAxis(); cVector3f m = gBeam.GetMidPosition();
                     return e.GetName() + " " + a.y + " " + m.y; }
    bool Casts() { return cast<cForceField>(gRenderable) is null && cast<cFogArea>(gRenderable) !is null; }
  )");
  ASSERT_NE(mpModule, nullptr);
  cForceField* pField = mWorld.CreateForceField("field", false, false);
  SetGlobal("gField", pField);
  // The values come in pairs, first the one that was set and then its final form. With no pulse
  // running, the pulse factors that were just set have no effect and each pair is equal, for
  // example radius 2 and final radius 2. Script floats turn into text with six decimals.
  EXPECT_EQ(Call<tString>("tString Field()"),
            "2.000000 2.000000 1.000000 1.000000 4.000000 4.000000 3.000000 3.000000 true 0.750000 1.500000 "
            "0.250000 false");
  // Without a pulse or a fade the phase runs at the frequency.
  pField->UpdateLogic(0.5f);
  EXPECT_FLOAT_EQ(Call<float>("float T()"), 1.5f);
  // The widest pulse sets the bounds: a cube of 2 x radius 2 x 2.
  ASSERT_TRUE(Script().Run(mpModule, "void Widen()"));
  EXPECT_NEAR(pField->GetBoundingVolume()->GetSize().y, 8.0f, kTol);
  EXPECT_TRUE(Call<bool>("bool Pulse()"));

  cBeam* pBeam = mWorld.CreateBeam("beam", false);
  ASSERT_NE(pBeam, nullptr);
  SetGlobal("gBeam", pBeam);
  EXPECT_EQ(Call<tString>("tString Beam()"), "2.000000 false true");
  // With the beam at y = 1 and its end at y = 5, the axis has to be the unit vector pointing up,
  // so its y is 1 and not the distance of 4. The midpoint is (1 + 5) / 2 = 3. The end is named
  // after its beam with "_end" added.
  pBeam->SetPosition(cVector3f(0, 1, 0));
  pBeam->GetEnd()->SetPosition(cVector3f(0, 5, 0));
  pBeam->UpdateGraphicsForFrame(0);
  EXPECT_EQ(Call<tString>("tString Ends()"), "beam_end 1.000000 3.000000");

  // The handle is declared as iRenderableEntity, hence the conversion before the pointer is
  // stored. The same fog area must then be refused as a force field and accepted as a fog area.
  SetGlobal("gRenderable", static_cast<iRenderableEntity*>(mWorld.CreateFogArea("fog", false)));
  EXPECT_TRUE(Call<bool>("bool Casts()"));
  EXPECT_TRUE(Compiles("void F(cBeamEnd@ e) { iEntity3D@ x = e; }"));
  EXPECT_FALSE(Compiles("void F(cBeamEnd@ e) { iRenderableEntity@ r = e; }"));
}

// Ropes and cloth: the reciprocal UV scales, the exchanged texture size and the segment floors.
TEST_F(SceneWorldScriptApiTest, RopesAndCloth) {
  // Most functions set a value and read it straight back, so the C++ side can compare input and
  // output and look at the stored form separately. HugeStrip returns -1 when its cast fails, which
  // keeps that case apart from a wrong segment count.
  Build("ropes", "cClothEntity@ gCloth; cRopeEntity3D@ gTube; cRopeEntityBillboard@ gStrip; iRopeEntity@ gRope;\n",
        R"(
    cVector2f ClothUV(float x, float y) { gCloth.SetUVScale(cVector2f(x, y)); return gCloth.GetUVScale(); }
    cVector2f TubeTexture() { gTube.SetTextureSize(cVector2f(1, 3)); return gTube.GetTextureSize(); }
    float TubeUV() { gTube.SetUVScale(4); return gTube.GetUVScale(); }
    int MaxSegments(int n) { gTube.SetMaxSegmentNum(n); return gTube.GetMaxSegmentNum(); }
    int Rings(int n) { gTube.SetRingSegmentNum(n); return gTube.GetRingSegmentNum(); }
    float LiveColor() { gRope.SetColor(cColor(0.5, 0.5, 0.5, 1));
                        return gRope.GetColor().r; }
    float StripTiles() { gStrip.SetLengthTileAmount(3); gStrip.SetLengthTileSize(0.5);
                         gStrip.SetRadius(0.2); return gStrip.GetLengthTileAmount() + gStrip.GetLengthTileSize() +
                         gStrip.GetRadius() + gStrip.GetMaxSegments(); }
    bool Listed(cWorld@ w) { cRopeEntityIterator@ it = w.GetRopeEntityIterator(); int n = 0;
                             while (it.HasNext()) { if (it.Next() is gRope) ++n; } return n == 1; }
    int HugeStrip(cWorld@ w) { iRenderableEntity@ r = w.CreateRopeEntity("huge", eRopeType_Billboard, null, 2000000000);
                               cRopeEntityBillboard@ s = cast<cRopeEntityBillboard>(r);
                               return s is null ? -1 : s.GetMaxSegments(); }
  )");
  ASSERT_NE(mpModule, nullptr);
  test::cCountingTestDevice device;
  cGraphics graphics(&device, nullptr);
  test::cTestPhysicsCloth cloth(3, 0.1f);
  cClothEntity sheet("sheet", nullptr, &graphics, &cloth);
  SetGlobal("gCloth", &sheet);
  asIScriptContext* pContext = Script().Engine()->RequestContext();
  pContext->Prepare(mpModule->GetFunctionByDecl("cVector2f ClothUV(float, float)"));
  pContext->SetArgFloat(0, 2);
  pContext->SetArgFloat(1, 4);
  ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
  // A value returned by a script lives in the context. It has to be compared before ReturnContext,
  // after which the pointer may no longer be used.
  EXPECT_EQ(*static_cast<cVector2f*>(pContext->GetReturnObject()), cVector2f(2, 4));
  Script().Engine()->ReturnContext(pContext);
  // Saving the entity through its class info gives the test a view of the stored members, which
  // the script getters hide. The same route is used for the tube in the next test.
  RegisterScriptClassInfo("cClothEntity");
  cSavedClassData data("sheet", "cClothEntity", 0, "");
  FindScriptClassInfo("cClothEntity")->Save(&sheet, &data);
  cVector2f vStored(0, 0);
  ASSERT_TRUE(data.GetVar("mvUVScale", eSavedVarType_Vector2f, &vStored));
  // The entity stores the reciprocal of what the script sets: 2 and 4 are kept as 1/2 and 1/4. The
  // getter turns them back, so the script still reads (2, 4).
  EXPECT_EQ(vStored, cVector2f(0.5f, 0.25f));

  test::cTestPhysicsRope rope(5, 0.1f, 4);
  // The last two arguments are the starting segment count of 8 and ring count of 4. The rope must
  // outlive the tube that draws it, and it does, being declared first.
  cRopeEntity3D tube("tube", nullptr, &graphics, &rope, 8, 4);
  SetGlobal("gTube", &tube);
  EXPECT_EQ(Call<cVector2f>("cVector2f TubeTexture()"), cVector2f(1, 3));
  EXPECT_FLOAT_EQ(Call<float>("float TubeUV()"), 4);
  struct tCase {
    const char* mpDecl;
    int mlIn, mlOut;
  };
  // Small counts are raised: 1 segment becomes 3, and a ring count of 1 becomes 2. The inputs 6
  // and 5 lie above those floors and come back unchanged.
  for (const tCase& c : {tCase{"int MaxSegments(int)", 1, 3}, tCase{"int MaxSegments(int)", 6, 6},
                         tCase{"int Rings(int)", 5, 5}, tCase{"int Rings(int)", 1, 2}}) {
    SCOPED_TRACE(std::string(c.mpDecl) + " " + std::to_string(c.mlIn));
    asIScriptContext* pRun = Script().Engine()->RequestContext();
    pRun->Prepare(mpModule->GetFunctionByDecl(c.mpDecl));
    // Integer arguments and results cross the script interface as unsigned 32-bit words, so they
    // are converted on the way in and back again on the way out.
    pRun->SetArgDWord(0, static_cast<asDWORD>(c.mlIn));
    ASSERT_EQ(pRun->Execute(), asEXECUTION_FINISHED);
    EXPECT_EQ(static_cast<int>(pRun->GetReturnDWord()), c.mlOut);
    Script().Engine()->ReturnContext(pRun);
  }
  // Counts whose vertex arrays would not fit are lowered to the limit, with a warning.
  SetGlobal("gTube", mWorld.CreateRopeEntity("long", eRopeType_3D, nullptr, 4));
  // Started only now, after the cases with small counts, so the total below covers just the two
  // oversized requests.
  test::cLogCapture log;
  // Both inputs are far above the limit, the second being the largest 32-bit int, and both come
  // back as 1024.
  for (const tCase& c : {tCase{"int MaxSegments(int)", 2000000000, 1024}, tCase{"int Rings(int)", 2147483647, 1024}}) {
    asIScriptContext* pRun = Script().Engine()->RequestContext();
    pRun->Prepare(mpModule->GetFunctionByDecl(c.mpDecl));
    pRun->SetArgDWord(0, static_cast<asDWORD>(c.mlIn));
    ASSERT_EQ(pRun->Execute(), asEXECUTION_FINISHED);
    EXPECT_EQ(static_cast<int>(pRun->GetReturnDWord()), c.mlOut) << c.mpDecl;
    Script().Engine()->ReturnContext(pRun);
  }
  EXPECT_EQ(log.CountContaining("lowered to 1024"), 2);

  iRopeEntity* pStrip = mWorld.CreateRopeEntity("strip", eRopeType_Billboard, nullptr, 6);
  SetGlobal("gRope", pStrip);
  SetGlobal("gStrip", static_cast<cRopeEntityBillboard*>(pStrip));
  EXPECT_FLOAT_EQ(Call<float>("float LiveColor()"), 0.5f);
  // 3 tiles, a tile size of 0.5, a radius of 0.2 and the 6 segments the strip was created with:
  // 9.7. The segment count is not set by the script, so this also checks that it was handed on at
  // creation.
  EXPECT_NEAR(Call<float>("float StripTiles()"), 3 + 0.5f + 0.2f + 6, kTol);
  // The world holds the rope "long" as well by now. Listed counts just the entries that are gRope,
  // so a result of true means that the strip is in the list exactly once, whatever other ropes are
  // there.
  asIScriptContext* pList = Script().Engine()->RequestContext();
  pList->Prepare(mpModule->GetFunctionByDecl("bool Listed(cWorld@)"));
  pList->SetArgObject(0, &mWorld);
  ASSERT_EQ(pList->Execute(), asEXECUTION_FINISHED);
  EXPECT_TRUE(pList->GetReturnByte());
  Script().Engine()->ReturnContext(pList);

  // A strip's segment count whose vertex count would overflow is lowered like the tube's.
  test::cLogCapture hugeLog;
  // The count is checked at creation here, not in a setter. It has to be lowered before vertex
  // arrays are made for it, so 2000000000 becomes 1024 and the strip is still created.
  asIScriptContext* pHuge = Script().Engine()->RequestContext();
  pHuge->Prepare(mpModule->GetFunctionByDecl("int HugeStrip(cWorld@)"));
  pHuge->SetArgObject(0, &mWorld);
  ASSERT_EQ(pHuge->Execute(), asEXECUTION_FINISHED);
  EXPECT_EQ(static_cast<int>(pHuge->GetReturnDWord()), 1024);
  Script().Engine()->ReturnContext(pHuge);
  EXPECT_EQ(hugeLog.CountContaining("Rope segment number 2000000000 lowered to 1024"), 1);
}

// What the cloth and rope declarations reach in their entities: the physics objects they draw,
// the values a new entity starts with, the cloth's vertex colours, a zero UV component, the
// engine-side UV factor and texture size, and a material taken and cleared without counting.
TEST_F(SceneWorldScriptApiTest, RopeAndClothDeclarationsReachTheirEntities) {
  // Fresh reads the starting values, so it must run before the functions that set something. V2
  // and C turn vectors and colours into text for the single comparison string.
  Build("rope_reach",
        "cClothEntity@ gCloth; cRopeEntity3D@ gTube; cRopeEntityBillboard@ gStrip; iRopeEntity@ gRope; "
        "iPhysicsCloth@ gPhysCloth; iPhysicsRope@ gPhysRope; cMaterial@ gMaterial;\n",
        R"(
    tString V2(const cVector2f &in v) { return v.x + " " + v.y; }
    tString C(const cColor &in c) { return c.r + " " + c.g + " " + c.b + " " + c.a; }
    tString Fresh() {
      return (gCloth.GetPhysicsCloth() is gPhysCloth) + " " + (gRope.GetPhysicsRope() is gPhysRope) + " " +
             (gTube.GetPhysicsRope() is gPhysRope) + " | " + V2(gCloth.GetUVScale()) + " | " + C(gTube.GetColor()) +
             " | " + gTube.GetRadius() + " " + gTube.GetUVScale() + " " + V2(gTube.GetTextureSize()) + " | " +
             gStrip.GetLengthTileAmount() + " " + gStrip.GetLengthTileSize() + " " + gStrip.GetMultiplyAlphaWithColor();
    }
    tString Flags() {
      gStrip.SetMultiplyAlphaWithColor(true);
      tString s = "" + gStrip.GetMultiplyAlphaWithColor();
      gStrip.SetMultiplyAlphaWithColor(false);
      return s + " " + gStrip.GetMultiplyAlphaWithColor();
    }
    void ClothColor(float r, float g, float b, float a) { gCloth.SetColor(cColor(r, g, b, a)); }
    tString ZeroUV() { gCloth.SetUVScale(cVector2f(0, 2)); return V2(gCloth.GetUVScale()); }
    void TubeScales() { gTube.SetUVScale(4); gTube.SetTextureSize(cVector2f(1, 3)); }
    void TubeMaterial(cMaterial@ m) { gTube.SetMaterial(m); }
    void ClothMaterial(cMaterial@ m) { gCloth.SetMaterial(m); }
  )");
  ASSERT_NE(mpModule, nullptr);
  test::cCountingTestDevice device;
  cGraphics graphics(&device, nullptr);
  test::cTestPhysicsCloth cloth(3, 0.1f);
  cClothEntity sheet("sheet", nullptr, &graphics, &cloth);
  // The particle radius of 0.15 differs from the 0.1 used for the cloth, so a tube radius of 0.15
  // in Fresh can be traced to this rope.
  test::cTestPhysicsRope rope(5, 0.15f, 4);
  cRopeEntity3D tube("tube", nullptr, &graphics, &rope, 8, 4);
  iRopeEntity* pStrip = mWorld.CreateRopeEntity("strip", eRopeType_Billboard, nullptr, 6);
  ASSERT_NE(pStrip, nullptr);
  SetGlobal("gCloth", &sheet);
  SetGlobal("gTube", &tube);
  // The same tube is reached through its base type as well. Fresh asks both gRope and gTube for
  // the physics rope, and both must give the one declared above.
  SetGlobal("gRope", static_cast<iRopeEntity*>(&tube));
  SetGlobal("gStrip", static_cast<cRopeEntityBillboard*>(pStrip));
  SetGlobal("gPhysCloth", static_cast<iPhysicsCloth*>(&cloth));
  SetGlobal("gPhysRope", static_cast<iPhysicsRope*>(&rope));
  // Shortens the numbers in a returned text so that the expected strings stay readable. Text
  // without a decimal point passes through unchanged.
  auto text = [&](const char* apDecl) {
    std::string sText = Call<std::string>(apDecl);
    // Floats print with six decimals; "0.150000" reads "0.15".
    std::string sResult;
    for (size_t i = 0; i < sText.size(); ++i) {
      // A point counts as part of a number only when a digit follows it, so a full stop in other
      // text is copied as it is.
      if (sText[i] == '.' && i + 1 < sText.size() && std::isdigit(static_cast<unsigned char>(sText[i + 1]))) {
        size_t lEnd = i + 1;
        while (lEnd < sText.size() && std::isdigit(static_cast<unsigned char>(sText[lEnd]))) ++lEnd;
        // lEnd is one past the last digit, so this is the fraction without its point. Removing the
        // zeros at its end turns "150000" into "15" and "000000" into an empty string.
        std::string sDigits = sText.substr(i + 1, lEnd - i - 1);
        while (!sDigits.empty() && sDigits.back() == '0') sDigits.pop_back();
        // The point is written only if some digits are left: "1.000000" becomes "1" and not "1.".
        if (!sDigits.empty()) sResult += "." + sDigits;
        // Steps onto the last digit, because the loop's own increment then moves to the character
        // behind the number.
        i = lEnd - 1;
        continue;
      }
      sResult += sText[i];
    }
    return sResult;
  };
  // A new tube has the rope's particle radius, white, and no scaling; a new strip tiles once.
  EXPECT_EQ(text("tString Fresh()"), "true true true | 1 1 | 1 1 1 1 | 0.15 1 1 1 | 1 1 false");
  // Sets the flag to true and back to false, so both directions are seen; a getter with a fixed
  // answer would fail one of the two.
  EXPECT_EQ(text("tString Flags()"), "true false");

  // A new colour is written to every vertex as (r², g², b², a); the same colour again writes nothing.
  iVertexBuffer* pVertices = sheet.GetVertexBuffer();
  ASSERT_NE(pVertices, nullptr);
  const int lVertexNum = pVertices->GetVertexNum();
  ASSERT_GT(lVertexNum, 0);
  // Passes four float arguments, one for each colour channel, which the argument-free Call cannot
  // do.
  auto run4 = [&](float r, float g, float b, float a) {
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    pContext->Prepare(mpModule->GetFunctionByDecl("void ClothColor(float, float, float, float)"));
    pContext->SetArgFloat(0, r);
    pContext->SetArgFloat(1, g);
    pContext->SetArgFloat(2, b);
    pContext->SetArgFloat(3, a);
    EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
    Script().Engine()->ReturnContext(pContext);
  };
  run4(0.5f, 0.25f, 1, 0.75f);
  // The colour array holds four floats per vertex, so vertex i starts at i * 4. From (0.5, 0.25,
  // 1, 0.75) the first three are squared to 0.25, 0.0625 and 1, and the alpha stays 0.75.
  const float* pCol = pVertices->GetFloatArray(eVertexBufferElement_Color0);
  ASSERT_NE(pCol, nullptr);
  for (int i = 0; i < lVertexNum; ++i) {
    SCOPED_TRACE("vertex " + std::to_string(i));
    EXPECT_FLOAT_EQ(pCol[i * 4 + 0], 0.25f);
    EXPECT_FLOAT_EQ(pCol[i * 4 + 1], 0.0625f);
    EXPECT_FLOAT_EQ(pCol[i * 4 + 2], 1.0f);
    EXPECT_FLOAT_EQ(pCol[i * 4 + 3], 0.75f);
  }
  // Plants a value that no colour would produce. If setting the same colour again rewrote the
  // buffer, the 9 would turn back into 0.25; finding it still there shows that the second call
  // wrote nothing.
  pVertices->GetFloatArray(eVertexBufferElement_Color0)[0] = 9;
  run4(0.5f, 0.25f, 1, 0.75f);
  EXPECT_EQ(pVertices->GetFloatArray(eVertexBufferElement_Color0)[0], 9);

  // A zero component stores an infinite factor, which reads back as 0.
  EXPECT_EQ(text("tString ZeroUV()"), "0 2");
  RegisterScriptClassInfo("cClothEntity");
  cSavedClassData clothData("sheet", "cClothEntity", 0, "");
  FindScriptClassInfo("cClothEntity")->Save(&sheet, &clothData);
  cVector2f vClothFactor(0, 0);
  ASSERT_TRUE(clothData.GetVar("mvUVScale", eSavedVarType_Vector2f, &vClothFactor));
  // The reciprocal of 0 is stored as infinity, and the getter's reciprocal of infinity is 0 again.
  // The y component is independent of it: 2 is stored as 0.5.
  EXPECT_TRUE(std::isinf(vClothFactor.x));
  EXPECT_FLOAT_EQ(vClothFactor.y, 0.5f);

  // The tube keeps the reciprocal of its UV scale and its texture size with the sides exchanged.
  ASSERT_TRUE(Script().Run(mpModule, "void TubeScales()"));
  RegisterScriptClassInfo("cRopeEntity3D");
  cSavedClassData tubeData("tube", "cRopeEntity3D", 0, "");
  FindScriptClassInfo("cRopeEntity3D")->Save(&tube, &tubeData);
  float fTubeFactor = 0;
  cVector2f vTextureSize(0, 0);
  ASSERT_TRUE(tubeData.GetVar("mfUVScale", eSavedVarType_Float, &fTubeFactor));
  ASSERT_TRUE(tubeData.GetVar("mvTextureSize", eSavedVarType_Vector2f, &vTextureSize));
  // The script set a UV scale of 4 and a texture size of (1, 3). Stored are 1/4 = 0.25 and the
  // pair the other way round, (3, 1), while the script getters undo both.
  EXPECT_FLOAT_EQ(fTubeFactor, 0.25f);
  EXPECT_EQ(vTextureSize, cVector2f(3, 1));

  // A material is taken and cleared; clearing it does not give up a user of it.
  cMaterial material("rope.mat", u"", nullptr, nullptr, nullptr);
  // Runs the same steps for the tube and the sheet. The declaration also tells which entity to
  // look at: it is the tube if the text contains "Tube", otherwise the cloth.
  for (const char* pDecl : {"void TubeMaterial(cMaterial@)", "void ClothMaterial(cMaterial@)"}) {
    SCOPED_TRACE(pDecl);
    auto run = [&](cMaterial* apMaterial) {
      asIScriptContext* pContext = Script().Engine()->RequestContext();
      pContext->Prepare(mpModule->GetFunctionByDecl(pDecl));
      pContext->SetArgObject(0, apMaterial);
      EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
      Script().Engine()->ReturnContext(pContext);
    };
    run(&material);
    // Taken after the material was set, so the comparison at the end of the loop isolates what
    // clearing does. If clearing gave up a user, the count would be one lower there.
    const uint32_t lUsers = material.GetUserCount();
    EXPECT_EQ(std::string(pDecl).find("Tube") != std::string::npos ? tube.GetMaterial() : sheet.GetMaterial(),
              &material);
    // Besides being tested, the clearing is needed: the material is declared after the two
    // entities and destroyed before them, so neither may still point to it when the test ends.
    run(nullptr);
    EXPECT_EQ(std::string(pDecl).find("Tube") != std::string::npos ? tube.GetMaterial() : sheet.GetMaterial(),
              nullptr);
    EXPECT_EQ(material.GetUserCount(), lUsers);
  }
}

// A tube's new segment or ring count rebuilds its triangles: with S segments and V vertices per
// ring the draw count is (6V - 6)(S - 1) + 2(3V - 9), and the buffer holds at least S x V vertices.
TEST_F(SceneWorldScriptApiTest, ATubesCountsRebuildItsTriangles) {
  // The setters return nothing, since the effect is read from the vertex buffer on the C++ side.
  Build("tube_counts", "cRopeEntity3D@ gTube;\n", R"(
    void Segments(int n) { gTube.SetMaxSegmentNum(n); }
    void Rings(int n) { gTube.SetRingSegmentNum(n); }
  )");
  ASSERT_NE(mpModule, nullptr);
  test::cCountingTestDevice device;
  cGraphics graphics(&device, nullptr);
  test::cTestPhysicsRope rope(5, 0.1f, 4);
  cRopeEntity3D tube("counted", nullptr, &graphics, &rope, 8, 4);
  SetGlobal("gTube", &tube);
  // Fetched once and used for all steps, so the test also relies on the tube rebuilding its
  // triangles inside the same buffer object instead of replacing it.
  iVertexBuffer* pBuffer = tube.GetVertexBuffer();
  ASSERT_NE(pBuffer, nullptr);
  // V is the ring count plus one. The new tube has 8 segments and 4 ring segments, so V = 5 and
  // the count is 24 * 7 + 2 * 6 = 180.
  auto drawCount = [](int S, int V) { return (6 * V - 6) * (S - 1) + 2 * (3 * V - 9); };
  EXPECT_EQ(pBuffer->GetElementNumToDraw(), drawCount(8, 5));
  auto run = [&](const char* apDecl, int alValue) {
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    pContext->Prepare(mpModule->GetFunctionByDecl(apDecl));
    pContext->SetArgDWord(0, static_cast<asDWORD>(alValue));
    EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
    Script().Engine()->ReturnContext(pContext);
  };
  // The steps build on each other: a row changes one count, and its last two columns give the
  // state after it. Raised values show up too, since ring count 1 becomes 2 and so 3 ring
  // vertices, and segment count 2 becomes 3. The repeated row checks that setting the same count
  // again changes nothing.
  const struct {
    const char* mpDecl;
    int mlValue, mlSegments, mlRingVertices;
  } kSteps[] = {
      {"void Segments(int)", 6, 6, 5},  {"void Rings(int)", 5, 6, 6},    {"void Segments(int)", 10, 10, 6},
      {"void Segments(int)", 10, 10, 6}, {"void Rings(int)", 1, 10, 3},   {"void Segments(int)", 2, 3, 3},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(std::string(step.mpDecl) + " " + std::to_string(step.mlValue));
    run(step.mpDecl, step.mlValue);
    // For the first rows this gives 24 * 5 + 12 = 132 and then 30 * 5 + 18 = 168. In the last row,
    // with 3 segments and 3 ring vertices, the second term is 0 and 12 * 2 = 24 remains.
    EXPECT_EQ(pBuffer->GetElementNumToDraw(), drawCount(step.mlSegments, step.mlRingVertices));
    // A lower bound and not an equality, so a buffer that keeps more vertices than the present
    // counts need still passes.
    EXPECT_GE(pBuffer->GetVertexNum(), step.mlSegments * step.mlRingVertices);
  }
}

// Lens flares, exposure areas and environment particles through their declarations, with the
// flare kinds out of range ignored.
TEST_F(SceneWorldScriptApiTest, LensFlareExposureAndEnvironmentParticles) {
  // Several functions pack two or three getters into one float with weights of 10 and 100, so the
  // expected sums below can be read digit by digit.
  Build("flares", "cLensFlare@ gFlare; cExposureArea@ gArea; cEnvironmentParticles@ gSnow;\n", R"(
    float Outer() { gFlare.SetInnerFieldOfView(1); gFlare.SetOuterFieldOfView(0.5); return gFlare.GetOuterFieldOfView(); }
    float PointLight() { gFlare.SetAsPointLight();
                         return gFlare.GetInnerFieldOfView() + gFlare.GetOuterFieldOfView() * 10 +
                                gFlare.GetGlareFieldOfView() * 100; }
    void FadeOut0() { gFlare.FadeOut(0); }
    void FadeIn1() { gFlare.FadeIn(1); }
    float RangeMax() { gFlare.SetRangeMax(4, 8); gFlare.DisableRangeMax(); return gFlare.GetRangeMaxStart() * 10 + gFlare.GetRangeMaxEnd(); }
    float SizeChange(float x) { gFlare.SetSizeChangeBasedOnDistance(x); return gFlare.GetSizeChangeBasedOnDistance(); }
    bool HaloActive() { gFlare.SetFlareActive(eLensFlareType_Halo, true); return gFlare.IsFlareActive(eLensFlareType_Halo); }
    float Kinds() { gFlare.SetFlareSize(eLensFlareType_MultiIris, cVector2f(3, 4));
                    gFlare.SetFlareColor(eLensFlareType_MultiIris, cColor(0.25, 0, 0, 1));
                    return gFlare.GetFlareSize(eLensFlareType_MultiIris).y + gFlare.GetFlareColor(eLensFlareType_MultiIris).r; }
    float OutOfRange(int k) { eLensFlareType t = eLensFlareType(k); gFlare.SetFlareSize(t, cVector2f(9, 9));
                              gFlare.SetFlareColor(t, cColor(1, 1, 1, 1)); gFlare.SetFlareActive(t, true);
                              gFlare.SetMaterial(t, null);
                              return gFlare.GetFlareSize(t).x + gFlare.GetFlareColor(t).r + (gFlare.IsFlareActive(t) ? 1 : 0); }
    cVector3f Source() { gFlare.SetFlareSourceSize(cVector3f(1, 2, 3)); return gFlare.GetFlareSourceSize(); }
    cVector2l Grid() { gFlare.SetMultiIrisTextureAtlasGrid(cVector2l(4, 2)); return gFlare.GetMultiIrisTextureAtlasGrid(); }
    float Exposure() { gArea.SetExposure(2); gArea.SetWhiteCut(3); gArea.SetTransitionTime(4);
                       return gArea.GetExposure(123) + gArea.GetWhiteCut(-1) * 10 + gArea.GetTransitionTime(0) * 100; }
    float Iterations(float x) { gSnow.SetIterationNum(x); return gSnow.GetIterationNum() * 100 + gSnow.GetIterationNumInt(); }
    tString Name() { return gSnow.GetName(); }
    cVector3f Wind() { gSnow.SetWindVelocity(cVector3f(1, 0, 2)); return gSnow.GetWindVelocity(); }
    void ClipNull() { gSnow.AddClipArea(null, true); gSnow.RemoveClipArea(null); }
  )");
  ASSERT_NE(mpModule, nullptr);
  cLensFlare* pFlare = mWorld.CreateLensFlare("flare", cVector2f(1, 1), "", false);
  ASSERT_NE(pFlare, nullptr);
  SetGlobal("gFlare", pFlare);
  // The outer field of view may not be narrower than the inner one: with an inner value of 1, the
  // request for 0.5 is raised to 1.
  EXPECT_NEAR(Call<float>("float Outer()"), 1.0f, kTol);
  // A point light shines in all directions, so both fields of view become 2 pi, and the glare
  // field of view becomes 0. The sum is 2 pi + 10 * 2 pi + 100 * 0.
  EXPECT_NEAR(Call<float>("float PointLight()"), 2 * kPi + 20 * kPi, 1e-3f);
  ASSERT_TRUE(Script().Run(mpModule, "void FadeOut0()"));
  // A time of 0 would divide by zero, so the fade runs over 0.0001 s instead. The speed is
  // negative while fading out and depends on the fade at the start, here the full way down to 0.
  EXPECT_NEAR(pFlare->GetFadeSpeed(), -pFlare->GetFade() / 0.0001f, 1e-2f);
  pFlare->UpdateLogic(0.0001f);
  EXPECT_FLOAT_EQ(pFlare->GetFade(), 0);
  ASSERT_TRUE(Script().Run(mpModule, "void FadeIn1()"));
  // Starting from 0, the whole way up is covered in 1.0001 s. The small extra time is added to the
  // requested 1 s, just as it stands in for a requested 0 s.
  EXPECT_NEAR(pFlare->GetFadeSpeed(), 1 / 1.0001f, kTol);
  // As with the minimum range, disabling keeps the start of 4 and sets the end to -1: 40 - 1 = 39.
  EXPECT_FLOAT_EQ(Call<float>("float RangeMax()"), 40 - 1);
  // The size change is held between 0 and 1: 1.5 is lowered to 1, -0.5 is raised to 0, and 0.25
  // passes unchanged.
  for (auto [fIn, fOut] : {std::pair{1.5f, 1.0f}, std::pair{-0.5f, 0.0f}, std::pair{0.25f, 0.25f}}) {
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    pContext->Prepare(mpModule->GetFunctionByDecl("float SizeChange(float)"));
    pContext->SetArgFloat(0, fIn);
    ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
    EXPECT_FLOAT_EQ(pContext->GetReturnFloat(), fOut) << fIn;
    Script().Engine()->ReturnContext(pContext);
  }
  // The flag is set, but this flare has no halo material, and a kind without a material does not
  // read as active.
  EXPECT_FALSE(Call<bool>("bool HaloActive()"));
  // Size y of 4 plus red of 0.25, both read back from the iris kind.
  EXPECT_FLOAT_EQ(Call<float>("float Kinds()"), 4.25f);
  // For these numbers the setters must store nothing and the getters must answer with zeros. A
  // stored size and colour would show as at least 9 + 1 = 10. The -1 keeps its bits on the way
  // through the unsigned argument and arrives in the script as -1 again.
  for (int lKind : {3, -1, 1000}) {
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    pContext->Prepare(mpModule->GetFunctionByDecl("float OutOfRange(int)"));
    pContext->SetArgDWord(0, static_cast<asDWORD>(lKind));
    ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
    EXPECT_FLOAT_EQ(pContext->GetReturnFloat(), 0) << lKind;
    Script().Engine()->ReturnContext(pContext);
  }
  EXPECT_EQ(Call<cVector3f>("cVector3f Source()"), cVector3f(1, 2, 3));
  EXPECT_EQ(Call<cVector2l>("cVector2l Grid()"), cVector2l(4, 2));

  SetGlobal("gArea", mWorld.CreateExposureArea("area"));
  // 2 + 3 * 10 + 4 * 100 = 432. The numbers 123, -1 and 0 that the script passes to the getters do
  // not enter the result.
  EXPECT_FLOAT_EQ(Call<float>("float Exposure()"), 2 + 30 + 400);

  cEnvironmentParticles* pSnow = mWorld.CreateEnvironmentParticles("snow");
  SetGlobal("gSnow", pSnow);
  // The result is the iteration number times 100 plus its whole-number form. 2.2 is rounded up to
  // 3, giving 220 + 3; 50 is lowered to 30, giving 3000 + 30; and -1 is raised to 0.
  for (auto [fIn, fOut] : {std::pair{2.2f, 223.0f}, std::pair{50.0f, 3030.0f}, std::pair{-1.0f, 0.0f}}) {
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    pContext->Prepare(mpModule->GetFunctionByDecl("float Iterations(float)"));
    pContext->SetArgFloat(0, fIn);
    ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
    EXPECT_NEAR(pContext->GetReturnFloat(), fOut, 1e-3f) << fIn;
    Script().Engine()->ReturnContext(pContext);
  }
  EXPECT_EQ(Call<tString>("tString Name()"), "snow");
  EXPECT_EQ(Call<cVector3f>("cVector3f Wind()"), cVector3f(1, 0, 2));
  // Adding and removing a null entity must be harmless to the script, so the call has to finish
  // without an exception, and the list must stay empty.
  EXPECT_TRUE(Script().Run(mpModule, "void ClipNull()"));
  EXPECT_TRUE(pSnow->GetClipAreas().empty());
}

// The terrain's settings, the camera's attachment node and its unchecked mode adapters.
TEST_F(SceneWorldScriptApiTest, TerrainAndCamera) {
  // Each function uses one global camera or terrain and leaves its settings behind, so later calls
  // see what earlier ones set. The C++ part resets some of them in between.
  Build("camera", "cCamera@ gCamera; cTerrain@ gTerrain;\n", R"(
    bool SameNode() { return gCamera.GetAttachmentNode() is gCamera.GetAttachmentNode(); }
    void Attach(iEntity3D@ e) { gCamera.AttachEntity(e); gCamera.AttachEntity(null); }
    int Projection(int x) { gCamera.SetProjectionType(eProjectionType(x)); return int(gCamera.GetProjectionType()); }
    int Modes() { gCamera.SetRotateMode(eCameraRotateMode(1)); gCamera.SetMoveMode(eCameraMoveMode(1));
                  return int(gCamera.GetRotateMode()) * 10 + int(gCamera.GetMoveMode()); }
    float Moved() { gCamera.SetPosition(cVector3f(1, 2, 3)); gCamera.SetFarClipPlane(50);
                    gCamera.SetInifintiveFarPlane(true);
                    return gCamera.GetPosition().z + gCamera.GetFarClipPlane() + (gCamera.GetInifintiveFarPlane() ? 100 : 0); }
    bool UnProjectCentre() { cVector3f p, d; gCamera.SetPosition(cVector3f(0, 0, 0));
                             gCamera.UnProject(p, d, cVector2f(400, 300), cVector2f(800, 600));
                             return d.z < -0.99; }
    bool FrustumOwned() { cFrustum@ f = gCamera.GetFrustum(); return f !is null; }
    float Terrain() { gTerrain.SetUnitSize(2); gTerrain.SetMaxHeight(30); gTerrain.SetChangePatchLevelDist(7);
                      return gTerrain.GetUnitSize() + gTerrain.GetMaxHeight() + gTerrain.GetChangePatchLevelDist() +
                             gTerrain.GetGeometryPatchSize() * 1000; }
  )");
  ASSERT_NE(mpModule, nullptr);
  cCamera camera;
  SetGlobal("gCamera", &camera);
  // The node has to be the same object on each request; otherwise an entity attached through one
  // handle would not be found through another.
  EXPECT_TRUE(Call<bool>("bool SameNode()"));
  cBeam* pBeam = mWorld.CreateBeam("held", false);
  asIScriptContext* pContext = Script().Engine()->RequestContext();
  pContext->Prepare(mpModule->GetFunctionByDecl("void Attach(iEntity3D@)"));
  pContext->SetArgObject(0, static_cast<iEntity3D*>(pBeam));
  ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
  Script().Engine()->ReturnContext(pContext);
  const auto& lstAttached = camera.GetAttachmentNode()->GetEntities();
  // Attach passes the beam and then null. The size of 1 shows that null adds no entry and does not
  // detach what is already there.
  ASSERT_EQ(lstAttached.size(), 1u);
  EXPECT_EQ(lstAttached.front(), static_cast<iEntity3D*>(pBeam));
  // A number of no projection type is refused with a line: the camera keeps the type it had.
  for (auto [lType, lKept] : {std::pair{1, 1}, {0, 0}, {7, 0}}) {
    test::cLogCapture log;
    asIScriptContext* pRun = Script().Engine()->RequestContext();
    pRun->Prepare(mpModule->GetFunctionByDecl("int Projection(int)"));
    pRun->SetArgDWord(0, static_cast<asDWORD>(lType));
    ASSERT_EQ(pRun->Execute(), asEXECUTION_FINISHED);
    EXPECT_EQ(static_cast<int>(pRun->GetReturnDWord()), lKept);
    EXPECT_EQ(log.CountContaining("is no value of eProjectionType"), lType == lKept ? 0 : 1);
    Script().Engine()->ReturnContext(pRun);
  }
  camera.SetProjectionType(eProjectionType_Perspective);
  EXPECT_EQ(Call<int>("int Modes()"), 11);
  // Position z of 3, far plane of 50 and 100 for the flag: 153. Switching on the infinite far
  // plane must not change the stored distance.
  EXPECT_FLOAT_EQ(Call<float>("float Moved()"), 3 + 50 + 100);
  // Undoes what Modes and Moved left on the camera. With Euler angles, yaw 0 and pitch 0 the
  // camera looks along negative z, so the ray through (400, 300), the centre of an 800 by 600
  // screen, must have a z close to -1.
  camera.SetInifintiveFarPlane(false);
  camera.SetRotateMode(eCameraRotateMode_EulerAngles);
  camera.SetYaw(0);
  camera.SetPitch(0);
  EXPECT_TRUE(Call<bool>("bool UnProjectCentre()"));
  // The script takes a handle on the frustum and drops it when its function ends. An equal count
  // afterwards shows that the reference given to the script was paired with a release; an extra
  // one would keep the frustum alive for good.
  const int lFrustumRefs = camera.GetFrustum()->GetRefCount();
  EXPECT_TRUE(Call<bool>("bool FrustumOwned()"));
  EXPECT_EQ(camera.GetFrustum()->GetRefCount(), lFrustumRefs);

  test::cCountingTestDevice device;
  cGraphics graphics(&device, nullptr);
  cTerrain terrain(16, 8, nullptr, &graphics, nullptr);
  SetGlobal("gTerrain", &terrain);
  // 2 + 30 + 7 are the values set by the script. The patch size of 16 comes from the terrain's
  // constructor and is weighted by 1000, so it cannot be confused with them.
  EXPECT_FLOAT_EQ(Call<float>("float Terrain()"), 2 + 30 + 7 + 16000);
}

// The world's creators, lookups and iterators, as a script uses them.
TEST_F(SceneWorldScriptApiTest, WorldCreatesFindsIteratesAndDestroys) {
  // The functions depend on each other's results: Found, ByID, Ropes and Independent look for what
  // Create made, and Destroy removes two of those entities again.
  Build("world", "cWorld@ gWorld; tID gID;\n", R"(
    bool EmptyFog() { return !gWorld.GetFogAreaIterator().HasNext() && gWorld.GetFogAreaIterator().PeekNext() is null; }
    int Create() {
      int n = 0;
      if (gWorld.CreateFogArea("fog", false) !is null) ++n;
      if (gWorld.CreateForceField("field", false, false) !is null) ++n;
      if (gWorld.CreateForceField("field2", true, false) !is null) ++n;
      if (gWorld.CreateBeam("beam", false) !is null) ++n;
      if (gWorld.CreateExposureArea("exposure") !is null) ++n;
      if (gWorld.CreateLensFlare("flare", cVector2f(1, 1), "", false) !is null) ++n;
      if (gWorld.CreateRopeEntity("strip", eRopeType(1), null, 4) !is null) ++n;
      if (gWorld.CreateRopeEntity("tube", eRopeType(0), null, 4) !is null) ++n;
      if (gWorld.CreateLightPoint("point", "", false) !is null) ++n;
      if (gWorld.CreateLightBox("box", false) !is null) ++n;
      return n;
    }
    bool Found() {
      return gWorld.GetFogArea("fog") !is null && gWorld.GetFogArea("field") is null &&
             gWorld.GetForceField("field") !is null && gWorld.GetBeam("beam") !is null &&
             gWorld.GetExposureArea("exposure") !is null && gWorld.GetLensFlare("flare") !is null &&
             gWorld.GetRopeEntity("tube") !is null && gWorld.GetLight("point") !is null;
    }
    bool ByID() { return gWorld.GetFogAreaFromID(gID) is gWorld.GetFogArea("fog") &&
                         gWorld.GetEntityFromID(gID) !is null && gWorld.GetForceFieldFromID(gID) is null; }
    int Ropes() { cRopeEntityIterator@ it = gWorld.GetRopeEntityIterator(); int n = 0;
                  while (it.HasNext()) { iRopeEntity@ r = it.Next(); if (r !is null) ++n; } return n; }
    bool Independent() { cForceFieldIterator@ a = gWorld.GetForceFieldIterator();
                         cForceFieldIterator@ b = gWorld.GetForceFieldIterator();
                         a.Next(); a.Next();
                         return !a.HasNext() && b.HasNext() && b.PeekNext() is gWorld.GetForceField("field"); }
    cForceFieldIterator@ FieldIterator() { return gWorld.GetForceFieldIterator(); }
    void Destroy() { gWorld.DestroyFogArea(gWorld.GetFogArea("fog")); gWorld.DestroyBeam(gWorld.GetBeam("beam")); }
    float FogBrightness() { gWorld.SetSecondaryFogBrightness(3); gWorld.SetFogBrightness(-5);
                            return gWorld.GetFogBrightness(); }
    float FogBrightnessSet() { gWorld.SetFogBrightness(0.5); gWorld.SetSecondaryFogBrightness(2);
                               return gWorld.GetFogBrightness(); }
    bool Particles() { return gWorld.GetEnvironmentParticles(-1) is null &&
                              gWorld.GetEnvironmentParticles(gWorld.GetEnvironmentParticleNum()) is null &&
                              gWorld.GetEnvironmentParticles(0) !is null; }
    bool Settings() { gWorld.Update(5); gWorld.SetDistanceCullFadeSpeed(3); gWorld.SetFogColor(cColor(0.5, 0.25, 1, 1));
                      gWorld.SetSkyBoxColor(cColor(1, 0, 0, 1)); gWorld.SetEnvironmentParticlesActive(false);
                      return gWorld.GetDistanceCullFadeSpeed() == 3 && gWorld.GetFogColor().g == 0.25 &&
                             gWorld.GetSkyBoxColor().r == 1 && !gWorld.GetEnvironmentParticlesActive() &&
                             gWorld.GetName() == "test" && gWorld.IsActive(); }
  )");
  ASSERT_NE(mpModule, nullptr);
  SetGlobal("gWorld", &mWorld);
  // Has to run before Create, while the list is still empty: HasNext must be false and PeekNext
  // must give null instead of reading past the end.
  EXPECT_TRUE(Call<bool>("bool EmptyFog()"));
  EXPECT_EQ(Call<int>("int Create()"), 10);
  // Besides finding entities by name, it asks for a fog area called "field", a name that belongs
  // to a force field. The answer must be null, so names are looked up within one kind.
  EXPECT_TRUE(Call<bool>("bool Found()"));
  *static_cast<tID*>(mpModule->GetAddressOfGlobalVar(mpModule->GetGlobalVarIndexByName("gID"))) =
      mWorld.GetFogArea("fog")->GetID();
  // The ID of the fog area finds it both as a fog area and as a plain entity, while the lookup for
  // force fields refuses the same ID.
  EXPECT_TRUE(Call<bool>("bool ByID()"));
  EXPECT_EQ(Call<int>("int Ropes()"), 2);
  // The two iterators hold their own positions. The first one is moved past both force fields to
  // the end, and the second must still stand on the first of them, "field".
  EXPECT_TRUE(Call<bool>("bool Independent()"));

  // The script's handles on the iterator are gone once its call is over: one release deletes it.
  asIScriptContext* pContext = Script().Engine()->RequestContext();
  pContext->Prepare(mpModule->GetFunctionByDecl("cForceFieldIterator@ FieldIterator()"));
  ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
  auto* pIterator = static_cast<cForceFieldIterator*>(pContext->GetReturnObject());
  ASSERT_NE(pIterator, nullptr);
  // The context owns the reference of the returned handle and gives it up in ReturnContext.
  // Without a reference of its own, the test would read the count of a deleted iterator.
  pIterator->AddRef();
  Script().Engine()->ReturnContext(pContext);
  // The one reference left is the one taken above. A higher count would mean that the script call
  // leaked one, and the Release below would not delete the iterator.
  EXPECT_EQ(pIterator->GetRefCount(), 1);
  pIterator->Release();

  ASSERT_TRUE(Script().Run(mpModule, "void Destroy()"));
  EXPECT_EQ(mWorld.GetFogArea("fog"), nullptr);
  EXPECT_EQ(mWorld.GetBeam("beam"), nullptr);
  // A negative brightness of -5 is raised to 0.0001 and not to 0.
  EXPECT_FLOAT_EQ(Call<float>("float FogBrightness()"), 0.0001f);
  EXPECT_FLOAT_EQ(Call<float>("float FogBrightnessSet()"), 0.5f);
  // Needed before Particles, which expects an entry at index 0. The indices -1 and the number of
  // entries lie just outside the list and must give null.
  mWorld.CreateEnvironmentParticles("snow");
  EXPECT_TRUE(Call<bool>("bool Particles()"));
  EXPECT_TRUE(Call<bool>("bool Settings()"));
}

// Each iterator walks its own list: one entity of each kind is listed once, as the entity the name
// lookup gives, and both mesh lists share one iterator type.
TEST_F(SceneWorldScriptApiTest, EachIteratorWalksItsOwnList) {
  // The walks score 1 for a right entity and 100 for a wrong one, so a result equals the list's
  // length only if each entry is right; one right and one wrong entry give 101. Walk takes the
  // mesh iterator as a parameter, which works for both mesh lists because they share the type.
  Build("iterators", "cWorld@ gWorld;\n", R"(
    int Walk(cMeshEntityIterator@ it, const tString&in name) {
      int n = 0;
      while (it.HasNext()) { cMeshEntity@ e = it.Next(); n += e.GetName() == name ? 1 : 100; }
      return n;
    }
    int Dynamic() { return Walk(gWorld.GetDynamicMeshEntityIterator(), "moving"); }
    int Static() { return Walk(gWorld.GetStaticMeshEntityIterator(), "still"); }
    int Lights() { cLightListIterator@ it = gWorld.GetLightIterator(); int n = 0;
                   while (it.HasNext()) { iLight@ l = it.Next(); n += l is gWorld.GetLight(l.GetName()) ? 1 : 100; }
                   return n; }
    int MaskBoxes() { cLightMaskBoxListIterator@ it = gWorld.GetLightMaskBoxIterator(); int n = 0;
                      while (it.HasNext()) { n += it.Next() !is null ? 1 : 100; } return n; }
    int Billboards() { cBillboardIterator@ it = gWorld.GetBillboardIterator(); int n = 0;
                       while (it.HasNext()) { n += it.Next() is gWorld.GetBillboard("board") ? 1 : 100; } return n; }
    int Groups() { cBillboardGroupIterator@ it = gWorld.GetBillboardGroupIterator(); int n = 0;
                   while (it.HasNext()) { n += it.Next() is gWorld.GetBillboardGroup("group") ? 1 : 100; } return n; }
    int Flares() { cLensFlareIterator@ it = gWorld.GetLensFlareIterator(); int n = 0;
                   while (it.HasNext()) { n += it.Next() is gWorld.GetLensFlare("flare") ? 1 : 100; } return n; }
    int GuiSets() { cGuiSetEntityIterator@ it = gWorld.GetGuiSetEntityIterator(); int n = 0;
                    while (it.HasNext()) { n += it.Next() is gWorld.GetGuiSetEntity("screen") ? 1 : 100; } return n; }
    int Exposures() { cExposureAreaIterator@ it = gWorld.GetExposureAreaIterator(); int n = 0;
                      while (it.HasNext()) { n += it.Next() is gWorld.GetExposureArea("exposure") ? 1 : 100; }
                      return n; }
    int Particles() { cParticleSystemIterator@ it = gWorld.GetParticleSystemIterator(); int n = 0;
                      while (it.HasNext()) { n += it.Next() !is null ? 1 : 100; } return n; }
    int Cloths() { cClothEntityIterator@ it = gWorld.GetClothEntityIterator(); int n = 0;
                   while (it.HasNext()) { n += it.Next() !is null ? 1 : 100; } return n; }
    int Create() {
      int n = 0;
      if (gWorld.CreateLightPoint("point", "", false) !is null) ++n;
      if (gWorld.CreateLightSpot("spot", "", false) !is null) ++n;
      if (gWorld.CreateLightBox("box", false) !is null) ++n;
      if (gWorld.CreateBillboard("board", cVector2f(1, 1), eBillboardType(0), "", false) !is null) ++n;
      if (gWorld.CreateBillboardGroup("group", "", false) !is null) ++n;
      if (gWorld.CreateLensFlare("flare", cVector2f(1, 1), "", false) !is null) ++n;
      if (gWorld.CreateGuiSetEntity("screen", null, false) !is null) ++n;
      if (gWorld.CreateExposureArea("exposure") !is null) ++n;
      return n;
    }
  )");
  ASSERT_NE(mpModule, nullptr);
  SetGlobal("gWorld", &mWorld);
  cMesh mesh("box.msh", u"/box.msh", nullptr, nullptr);
  mesh.CreateSubMesh("body");
  // Empty lists first: every iterator has nothing to give.
  const char* const vWalks[] = {"int Dynamic()",   "int Static()",  "int Lights()",    "int MaskBoxes()",
                                "int Billboards()", "int Groups()",  "int Flares()",    "int GuiSets()",
                                "int Exposures()", "int Particles()", "int Cloths()"};
  for (const char* pWalk : vWalks) EXPECT_EQ(Call<int>(pWalk), 0) << pWalk;

  ASSERT_EQ(Call<int>("int Create()"), 8);
  // The last argument decides the list: false puts the entity among the dynamic meshes and true
  // among the static ones. The two names let the walks notice an entity that ended up in the wrong
  // list.
  cMeshEntity* pMoving = mWorld.CreateMeshEntity("moving", &mesh, false);
  cMeshEntity* pStill = mWorld.CreateMeshEntity("still", &mesh, true);
  ASSERT_NE(mWorld.CreateLightMaskBox("mask"), nullptr);
  struct tCase {
    const char* mpWalk;
    int mlCount;
  };
  // The light walk expects 3 because the point, spot and box lights share one list. No particle
  // system or cloth is created here, so those two walks are checked on empty lists alone.
  const tCase vCases[] = {{"int Dynamic()", 1}, {"int Static()", 1},     {"int Lights()", 3},
                          {"int MaskBoxes()", 1}, {"int Billboards()", 1}, {"int Groups()", 1},
                          {"int Flares()", 1},  {"int GuiSets()", 1},    {"int Exposures()", 1}};
  for (const tCase& c : vCases) EXPECT_EQ(Call<int>(c.mpWalk), c.mlCount) << c.mpWalk;
  // The mesh is a local and is gone before mWorld is, so the two entities that use it have to be
  // destroyed first.
  mWorld.DestroyMeshEntity(pMoving);
  mWorld.DestroyMeshEntity(pStill);
}

// An ID the table already holds for another entity is refused: the entity keeps its old ID and
// the refusal is logged; a null entity gets a logged error and the invalid ID.
TEST_F(SceneWorldScriptApiTest, ARefusedEntityIDKeepsTheOldOneAndIsLogged) {
  // Move tries to give gEntity the ID in gID; Null does the same with a null entity. Both return
  // the ID that holds after the call.
  Build("refused", "cWorld@ gWorld; iEntity3D@ gEntity; tID gID;\n", R"(
    tID Move() { return gWorld.SetEntityID(gEntity, gID); }
    tID Null() { return gWorld.SetEntityID(null, gID); }
  )");
  ASSERT_NE(mpModule, nullptr);
  cFogArea* pTaken = mWorld.CreateFogArea("taken", false);
  cFogArea* pMover = mWorld.CreateFogArea("mover", false);
  ASSERT_NE(pTaken, nullptr);
  ASSERT_NE(pMover, nullptr);
  // Kept so that the refused change can be compared with the ID from before it.
  const tID oldID = pMover->GetID();
  SetGlobal("gWorld", &mWorld);
  SetGlobal("gEntity", static_cast<iEntity3D*>(pMover));
  *static_cast<tID*>(mpModule->GetAddressOfGlobalVar(mpModule->GetGlobalVarIndexByName("gID"))) = pTaken->GetID();
  {
    // The log is captured in a block of its own, so the counts of the two attempts are not mixed.
    test::cLogCapture log;
    EXPECT_EQ(Call<tID>("tID Move()"), oldID);
    EXPECT_EQ(log.CountContaining("Failed adding entity mover at id"), 1);
  }
  EXPECT_EQ(pMover->GetID(), oldID);
  // The refused attempt must not disturb the table either: the contested ID still leads to the
  // entity that had it first.
  EXPECT_EQ(mWorld.GetFogAreaFromID(pTaken->GetID()), pTaken);
  {
    test::cLogCapture log;
    EXPECT_EQ(Call<tID>("tID Null()"), tID_Invalid);
    EXPECT_EQ(log.Count("ERROR: Can't set the id of a null entity!\n"), 1);
  }
}

// Both SetEntityID overloads give the same ID; the area query lists each sub-mesh entity once.
TEST_F(SceneWorldScriptApiTest, EntityIDsAndSubMeshesInArea) {
  // InArea starts with an array of three null slots, so a length of 1 also proves that the query
  // drops old content before filling it. It returns 1 for exactly the right entity and otherwise
  // ten times the length: had the result been added behind the slots, the answer would be 40.
  Build("ids", "cWorld@ gWorld; iEntity3D@ gEntity; tID gID;\n", R"(
    tID ByID() { return gWorld.SetEntityID(gEntity, gID); }
    tID ByFields() { return gWorld.SetEntityID(gEntity, eIDSpace(3), 7, 5); }
    int InArea(float r) { array<cSubMeshEntity@> a(3); gWorld.GetSubMeshEntityInArea(a, cVector3f(-r, -r, -r), cVector3f(r, r, r));
                          return a.length() == 1 && a[0] is gWorld.GetSubMeshEntityFromID(gID) ? 1 : int(a.length()) * 10; }
  )");
  ASSERT_NE(mpModule, nullptr);
  cMesh mesh("box.msh", u"/box.msh", nullptr, nullptr);
  mesh.CreateSubMesh("body");
  // A second world is used because an ID already held by another entity in the same world is
  // refused. In two worlds, both overloads can assign the same ID and be compared.
  cWorld other("other", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cMeshEntity* pMesh = mWorld.CreateMeshEntity("crate", &mesh, false);
  cMeshEntity* pOther = other.CreateMeshEntity("crate", &mesh, false);
  // Points into the module's own storage, so writing through it changes what the script reads. It
  // is used again below for the sub-mesh entity's ID and holds as long as the module does.
  tID* pGlobalID = static_cast<tID*>(mpModule->GetAddressOfGlobalVar(mpModule->GetGlobalVarIndexByName("gID")));
  *pGlobalID = tID(eIDSpace_Manual, 5, 7);
  SetGlobal("gWorld", &mWorld);
  SetGlobal("gEntity", static_cast<iEntity3D*>(pMesh));
  const tID byID = Call<tID>("tID ByID()");
  SetGlobal("gWorld", &other);
  SetGlobal("gEntity", static_cast<iEntity3D*>(pOther));
  const tID byFields = Call<tID>("tID ByFields()");
  // The overload with separate fields is called with 7 before 5, while the tID constructor takes 5
  // before 7. Both must end in the same ID, so the order of the last two arguments differs between
  // the script call and the constructor.
  EXPECT_EQ(byID, tID(eIDSpace_Manual, 5, 7));
  EXPECT_EQ(byFields, byID);

  SetGlobal("gWorld", &mWorld);
  *pGlobalID = pMesh->GetSubMeshEntity(0)->GetID();
  // A radius of 0 makes the box a single point at the origin. It still has to find the entity
  // standing there, so touching bounds count as inside.
  for (auto [fRadius, lExpected] : {std::pair{1.0f, 1}, std::pair{0.0f, 1}}) {
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    pContext->Prepare(mpModule->GetFunctionByDecl("int InArea(float)"));
    pContext->SetArgFloat(0, fRadius);
    ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
    EXPECT_EQ(static_cast<int>(pContext->GetReturnDWord()), lExpected) << fRadius;
    Script().Engine()->ReturnContext(pContext);
  }
  // At x = 100 the entity lies far outside the box from -1 to 1. The expected 0 is ten times the
  // length of an empty array, so the three null slots must have been removed as well.
  pMesh->SetPosition(cVector3f(100, 0, 0));
  asIScriptContext* pContext = Script().Engine()->RequestContext();
  pContext->Prepare(mpModule->GetFunctionByDecl("int InArea(float)"));
  pContext->SetArgFloat(0, 1);
  ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
  EXPECT_EQ(static_cast<int>(pContext->GetReturnDWord()), 0);
  Script().Engine()->ReturnContext(pContext);
  // The mesh is this test's own: its entities go before it does.
  mWorld.DestroyMeshEntity(pMesh);
  other.DestroyMeshEntity(pOther);
}

// Viewports: the default of SetWorld, null effects, and what they refuse from scripts.
TEST_F(SceneWorldScriptApiTest, ViewportRefusesScriptCallbacksAndNullSets) {
  // The two script classes implement the engine's callback interfaces, which the compiler accepts;
  // the refusal happens at run time, when their objects are passed to the viewport.
  Build("viewport", "cViewport@ gViewport;\n", R"(
    class cWatcher : iViewportCallback {}
    class cRenderWatcher : iRendererCallback {}
    bool World(cWorld@ w) { gViewport.SetWorld(w); return gViewport.GetWorld() is w; }
    bool NoEffects() { return gViewport.GetToneMappingEffect() is null && gViewport.GetPostEffectComposite() is null &&
                              gViewport.GetCamera() is null && gViewport.GetRenderSettings() !is null; }
    bool NoToneMappingIn(cPostEffectComposite@ c) { gViewport.SetPostEffectComposite(c);
                                                    return gViewport.GetPostEffectComposite() is c && gViewport.GetToneMappingEffect() is null; }
    void Callbacks() { cWatcher w; cRenderWatcher r; gViewport.AddViewportCallback(w); gViewport.AddViewportCallback(null);
                       gViewport.AddRendererCallback(r); gViewport.RemoveViewportCallback(w); gViewport.AddRendererCallback(r); }
    void NullSet() { gViewport.AddGuiSet(null); gViewport.RemoveGuiSet(null); }
    bool Sizes() { gViewport.SetPosition(cVector2l(3, 4)); gViewport.SetSize(cVector2l(30, 40));
                   return gViewport.GetPosition().y == 4 && gViewport.GetSize().x == 30; }
  )");
  ASSERT_NE(mpModule, nullptr);
  cViewport viewport(nullptr);
  SetGlobal("gViewport", &viewport);
  // The default value belongs to the registered declaration, so it is read from the function's
  // description instead of being seen in a call. Index 1 is the second parameter of SetWorld.
  asIScriptFunction* pSetWorld = Script().Engine()->GetTypeInfoByName("cViewport")->GetMethodByName("SetWorld");
  ASSERT_NE(pSetWorld, nullptr);
  const char* pDefault = nullptr;
  pSetWorld->GetParam(1, nullptr, nullptr, nullptr, &pDefault);
  ASSERT_NE(pDefault, nullptr);
  EXPECT_STREQ(pDefault, "false");
  asIScriptContext* pContext = Script().Engine()->RequestContext();
  pContext->Prepare(mpModule->GetFunctionByDecl("bool World(cWorld@)"));
  pContext->SetArgObject(0, &mWorld);
  ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
  EXPECT_TRUE(pContext->GetReturnByte());
  Script().Engine()->ReturnContext(pContext);
  EXPECT_TRUE(Call<bool>("bool NoEffects()"));
  // A composite without a tone-mapping effect gives none either.
  cPostEffectComposite composite(nullptr);
  pContext = Script().Engine()->RequestContext();
  pContext->Prepare(mpModule->GetFunctionByDecl("bool NoToneMappingIn(cPostEffectComposite@)"));
  pContext->SetArgObject(0, &composite);
  ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
  EXPECT_TRUE(pContext->GetReturnByte());
  Script().Engine()->ReturnContext(pContext);
  // The composite is a local declared after the viewport and is destroyed before it, so the
  // viewport must let go of it first.
  viewport.SetPostEffectComposite(nullptr);

  test::cLogCapture log;
  ASSERT_TRUE(Script().Run(mpModule, "void Callbacks()"));
  // Callbacks makes five calls. Four of them pass a script object, one of those to a remove
  // function, and the fifth passes null; four lines are expected in the log.
  EXPECT_EQ(log.CountContaining("refused"), 4);
  EXPECT_TRUE(viewport.GetRendererCallbackList()->empty());
  // The script objects were locals of a function that has ended. Sending a message now shows that
  // the viewport kept none of them and has nothing to call.
  viewport.RunViewportCallbacks(eViewportMessage_OnPreWorldDraw);
  ASSERT_TRUE(Script().Run(mpModule, "void NullSet()"));
  // Adding a null GUI set must leave no entry behind, since a stored null would be met later by
  // code that walks the list.
  EXPECT_TRUE(viewport.GetGuiSets().empty());
  EXPECT_TRUE(Call<bool>("bool Sizes()"));
}

// A script cannot make a world delete a physics world its owner deletes too: the world takes it
// without its deletion, with a line.
TEST_F(SceneWorldScriptApiTest, AScriptHandsAPhysicsWorldOverWithoutItsDeletion) {
  // Hand passes true, by which a C++ caller would give the world the right to delete the physics
  // world. The tests below check that the object is taken but this right is not.
  Build("physics_owner", "cWorld@ g; iPhysicsWorld@ gPhysics;",
        "void Hand() { g.SetPhysicsWorld(gPhysics, true); }\n"
        "bool Has() { return g.GetPhysicsWorld() is gPhysics; }");
  // Handed to the test physics world to record its deletion. It is declared before the unique_ptr
  // and so still exists when that pointer deletes the physics world at the end.
  int lDeleted = 0;
  auto pPhysics = std::make_unique<test::cTestPhysicsWorld>(&lDeleted);
  {
    // Lives in an inner block so that its destructor runs before the final check. If the world had
    // accepted ownership, the deletion would happen at the closing brace.
    cWorld world{"owner", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    SetGlobal("g", &world);
    SetGlobal("gPhysics", pPhysics.get());
    test::cLogCapture log;
    EXPECT_TRUE(Script().Run(mpModule, "void Hand()"));
    EXPECT_TRUE(Call<bool>("bool Has()"));
    EXPECT_EQ(log.CountContaining("cannot hand the physics world's deletion"), 1);
    // Takes the handle off the world before the block ends, so the module is not left pointing at
    // a destroyed object.
    SetGlobal("g", nullptr);
  }
  // Still the test's to delete.
  EXPECT_EQ(lDeleted, 0);
}

}  // namespace
}  // namespace vyke
