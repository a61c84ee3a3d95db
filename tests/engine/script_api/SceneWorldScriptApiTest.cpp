#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/gui/GuiSet.h"
#include "engine/scene/Beam.h"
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
#include "engine/scene/Viewport.h"
#include "engine/scene/World.h"
#include "engine/system/BoundingVolume.h"
#include "engine/system/SavedClassData.h"
#include "engine/system/ScriptClassInfo.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using namespace AngelScript;

constexpr float kTol = 1e-4f;
constexpr float kPi = 3.14159265f;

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
    mpModule = Script().Build(apName, asGlobals + asCode);
    return mpModule;
  }
  void SetGlobal(const char* apName, void* apObject) {
    ASSERT_NE(mpModule, nullptr);
    const int lIdx = mpModule->GetGlobalVarIndexByName(apName);
    ASSERT_GE(lIdx, 0) << apName;
    *static_cast<void**>(mpModule->GetAddressOfGlobalVar(lIdx)) = apObject;
  }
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
  bool Compiles(const std::string& asCode) {
    std::string sMessages;
    return Script().Build("compile_check", asCode, &sMessages) != nullptr;
  }
  static size_t MethodNum(const char* apType) {
    const cScriptClassInfo* pInfo = FindScriptClassInfo(apType);
    return pInfo ? pInfo->mvMethodDecls.size() : 0;
  }

  cWorld mWorld{"test", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  asIScriptModule* mpModule = nullptr;
};
test::cScriptApiTestEngine* SceneWorldScriptApiTest::gpEngine = nullptr;

// Every declaration is accepted, and each type holds the number of declarations it is known by.
// The entity and renderable blocks come from the scene entities' registration: an entity type
// holds as many more declarations as iEntity3D has, a renderable one as iRenderableEntity has.
TEST_F(SceneWorldScriptApiTest, RegistersEveryDeclaration) {
  EXPECT_TRUE(Script().RegistrationLog().empty()) << Script().RegistrationLog().front();
  const size_t lEntity = MethodNum("iEntity3D");
  const size_t lRenderable = MethodNum("iRenderableEntity");
  struct tCase {
    const char* mpType;
    size_t mlOwn;
    size_t mlBlocks;
  };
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
    ASSERT_NE(FindScriptClassInfo(c.mpType), nullptr);
    EXPECT_EQ(MethodNum(c.mpType), c.mlOwn + c.mlBlocks);
  }
  int lIterators = 0;
  for (const char* pName :
       {"cMeshEntityIterator", "cLightListIterator", "cLightMaskBoxListIterator", "cBillboardIterator",
        "cBillboardGroupIterator", "cLensFlareIterator", "cBeamIterator", "cParticleSystemIterator",
        "cGuiSetEntityIterator", "cRopeEntityIterator", "cClothEntityIterator", "cFogAreaIterator",
        "cExposureAreaIterator", "cForceFieldIterator", "cSoundEntityIterator"}) {
    if (MethodNum(pName) == 3) ++lIterators;
  }
  EXPECT_EQ(lIterators, 15);
  int lWorldLines = 0;
  bool bTabbed = false;
  for (const tString& sLine : ScriptRegistrationManifest()) {
    if (sLine.rfind("method cWorld ", 0) == 0) ++lWorldLines;
    if (sLine.find("CreateParticleSystem(\\tconst") != tString::npos) bTabbed = true;
  }
  EXPECT_EQ(lWorldLines, 202);
  EXPECT_TRUE(bTabbed);
}

// Casts between the world entities and their bases, and the ones a script cannot write.
TEST_F(SceneWorldScriptApiTest, CastsFollowTheClassTree) {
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

  auto call = [&](const char* apDecl, void* apArg) {
    asIScriptContext* pContext = Script().Engine()->RequestContext();
    pContext->Prepare(mpModule->GetFunctionByDecl(apDecl));
    pContext->SetArgObject(0, apArg);
    void* pResult = nullptr;
    if (pContext->Execute() == asEXECUTION_FINISHED) pResult = pContext->GetReturnObject();
    Script().Engine()->ReturnContext(pContext);
    return pResult;
  };
  auto renderable = [](iRenderableEntity* p) { return static_cast<void*>(p); };
  EXPECT_EQ(call("cForceField@ ToField(iRenderableEntity@)", renderable(pFog)), nullptr);
  EXPECT_EQ(call("cFogArea@ ToFog(iRenderableEntity@)", renderable(pFog)), pFog);
  EXPECT_EQ(call("cFogArea@ ToFog(iRenderableEntity@)", nullptr), nullptr);
  EXPECT_EQ(call("cRopeEntity3D@ ToTube(iRenderableEntity@)", renderable(pStrip)), nullptr);
  EXPECT_EQ(call("cRopeEntityBillboard@ ToStrip(iRenderableEntity@)", renderable(pStrip)), pStrip);
  EXPECT_EQ(call("cRopeEntity3D@ ToTube(iRenderableEntity@)", renderable(pTube)), pTube);
  EXPECT_EQ(call("cLensFlare@ ToFlare(iRenderableEntity@)", renderable(pBeam)), nullptr);
  EXPECT_EQ(call("cExposureArea@ ToExposure(iEntity3D@)", static_cast<iEntity3D*>(pExposure)), pExposure);
  // The up-cast of a renderable entity gives its entity part, not the object's address.
  EXPECT_EQ(call("iEntity3D@ EndAsEntity(cBeamEnd@)", pBeam->GetEnd()), static_cast<iEntity3D*>(pBeam->GetEnd()));
  EXPECT_EQ(call("iRenderableEntity@ RopeAsRenderable(iRopeEntity@)", pStrip), renderable(pStrip));

  EXPECT_FALSE(Compiles("iRenderableEntity@ F(cBeamEnd@ e) { iRenderableEntity@ x = e; return x; }"));
  EXPECT_FALSE(Compiles("iRenderableEntity@ F(cGuiSetEntity@ e) { iRenderableEntity@ x = e; return x; }"));
  EXPECT_FALSE(Compiles("cRopeEntity3D@ F(iRopeEntity@ r) { return cast<cRopeEntity3D>(r); }"));
  EXPECT_FALSE(Compiles("cRopeEntityBillboard@ F(iRopeEntity@ r) { return cast<cRopeEntityBillboard>(r); }"));
  EXPECT_FALSE(Compiles("iEntity3D@ F(cEnvironmentParticles@ p) { iEntity3D@ x = p; return x; }"));
}

// Fog areas, force fields and beams through their declarations.
TEST_F(SceneWorldScriptApiTest, FogForceFieldAndBeam) {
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
    float mfTime, mfStep, mfFade;
  };
  for (const tCase& c : {tCase{0, 0.0004f, 0.6f}, tCase{-1, 0.0004f, 0.6f}, tCase{2, 0.2f, 0.9f}}) {
    SCOPED_TRACE(c.mfTime);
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
  EXPECT_NEAR(pField->GetBoundingVolume()->GetSize().x, 9.0f, kTol);
  EXPECT_NEAR(pField->GetBoundingVolume()->GetSize().z, 9.0f, kTol);
  ASSERT_TRUE(Script().Run(mpModule, "void Speeds()"));
  EXPECT_FLOAT_EQ(Call<float>("float IncX()"), 2);
  EXPECT_FLOAT_EQ(Call<float>("float DecX()"), 4);
  pField->FadeOut(0);
  pField->UpdateLogic(0.01f);
  EXPECT_FLOAT_EQ(Call<float>("float FinalForce()"), 0);

  SetGlobal("gFog", mWorld.CreateFogArea("fog", false));
  ASSERT_TRUE(Script().Run(mpModule, "void Fog()"));
  EXPECT_FLOAT_EQ(Call<float>("float FogSum()"), 4 + 0.75f + 1 + 9 + 2);
  EXPECT_FALSE(Call<bool>("bool Inside()"));
  EXPECT_NEAR(mWorld.GetFogArea("fog")->GetBoundingVolume()->GetSize().z, 6.0f, kTol);

  SetGlobal("gBeam", mWorld.CreateBeam("beam", false));
  EXPECT_TRUE(Call<bool>("bool EndsApart()"));
  EXPECT_FLOAT_EQ(Call<float>("float BeamSize()"), 5);
}

}  // namespace
}  // namespace vyke
