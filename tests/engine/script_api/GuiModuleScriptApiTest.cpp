// The cGui functions of scripts on a real GUI module: sets and focus, skins, graphics elements and
// immediate-mode GUIs, made by compiled scripts and read back in the module.

#include <angelscript.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiGfxElement.h"
#include "engine/gui/GuiMaterial.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/ImGui.h"
#include "engine/resources/FrameSubImage.h"
#include "engine/resources/ImageManager.h"
#include "engine/resources/Resources.h"
#include "engine/script_api/EngineScriptModules.h"
#include "tests/engine/gui/GuiModuleFixture.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestTexture.h"

namespace vyke::test {
namespace {

// Functions registered with a script engine as plain C calls have no fixture object to work on, so
// the running test's texture and GUI reach them through these two globals. SetUp fills both and
// TearDown sets them back to null, so neither holds an object of an earlier test.
iTexture* gpTestTexture = nullptr;
iTexture* TestTexture() { return gpTestTexture; }
cGui* gpTestGui = nullptr;
// The parameter is an int and the cast does no range check, so a script can also ask for
// eGuiMaterial_LastEnum. GetMaterial then has to answer for a number that is no material, and the
// names test expects null from it.
iGuiMaterial* TestMaterial(int alType) { return gpTestGui->GetMaterial(static_cast<eGuiMaterial>(alType)); }

class GuiModuleScriptApiTest : public GuiModuleFixture {
 protected:
  static void SetUpTestSuite() {
    // The script engine is made once for the suite. Each line of its registration log becomes a
    // failure of its own, so a declaration that did not register shows by its text before any
    // script is built.
    mpEngine = new cScriptApiTestEngine();
    for (const std::string& sLine : mpEngine->RegistrationLog()) ADD_FAILURE() << sLine;
    // Both helper functions have to be registered before the first Build, because the compiler
    // resolves their names while it compiles the scripts.
    mpEngine->Engine()->RegisterGlobalFunction("iTexture@ TestTexture()", AngelScript::asFUNCTION(TestTexture),
                                               AngelScript::asCALL_CDECL);
    mpEngine->Engine()->RegisterGlobalFunction("iGuiMaterial@ TestMaterial(int)",
                                               AngelScript::asFUNCTION(TestMaterial), AngelScript::asCALL_CDECL);
  }
  static void TearDownTestSuite() {
    delete mpEngine;
    mpEngine = nullptr;
  }
  void SetUp() override {
    // The base fixture goes first: the module pointers handed to the scripts below are read from
    // its members.
    GuiModuleFixture::SetUp();
    // Just the GUI and resource modules are filled in. The other pointers stay as a default-made
    // cEngineScriptModules has them, so scripts here should keep to the cGui and cResources
    // functions.
    cEngineScriptModules modules;
    modules.mpGui = mpGui.get();
    modules.mpResources = mpResources.get();
    SetEngineScriptModules(modules);
    gpTestTexture = &mTexture;
    gpTestGui = mpGui.get();
  }
  void TearDown() override {
    gpTestTexture = nullptr;
    gpTestGui = nullptr;
    // The engine lives on after this test, so the bindings are set back to the default modules
    // before the base fixture ends the real ones. In the other order they would for a while point
    // at modules already torn down.
    SetEngineScriptModules(cEngineScriptModules());
    GuiModuleFixture::TearDown();
  }

  // Static because googletest makes a new fixture object for each test, while the registered
  // engine is shared by the suite from SetUpTestSuite to TearDownTestSuite.
  static cScriptApiTestEngine* mpEngine;
  cTestTexture mTexture{1, "grading", cVector3l(8, 8, 1)};
};
cScriptApiTestEngine* GuiModuleScriptApiTest::mpEngine = nullptr;

TEST_F(GuiModuleScriptApiTest, SetsAreMadeFoundFocusedAndDestroyed) {
  // Set B is focused first and A after it, so B no longer has the focus when it is destroyed.
  // Asking for the focus by an unknown name must leave it where it was, on A.
  auto* pModule = mpEngine->Build("sets", R"(
    tString Sets() {
      cGuiSet@ a = cGui_CreateSet("A", null);
      cGuiSet@ b = cGui_CreateSet("B", null);
      tString r = "" + (cGui_GetSetFromName("A") is a) + " " + (cGui_GetSetFromName("none") is null);
      cGui_SetFocus(b);
      r += " " + (cGui_GetFocusedSet() is b);
      cGui_SetFocusByName("A");
      r += " " + (cGui_GetFocusedSet() is a);
      cGui_SetFocusByName("none");
      r += " " + (cGui_GetFocusedSet() is a);
      cGui_DestroySet(b);
      r += " " + (cGui_GetSetFromName("B") is null);
      return r;
    }
    bool MissingSkin() { return cGui_CreateSkin("no_such.skin") is null; }
  )");
  ASSERT_NE(pModule, nullptr);
  // The words stand for these checks in order: A is found, "none" is not, B has the focus, A has
  // it, A keeps it after the unknown name, and B is gone once destroyed.
  EXPECT_EQ(mpEngine->Call<tString>(pModule, "tString Sets()"), "true true true true true true");
  // The script has returned and its handles with it, yet A is still found and focused: the module
  // keeps a set, not the script's handle.
  EXPECT_NE(mpGui->GetSetFromName("A"), nullptr);
  EXPECT_EQ(mpGui->GetFocusedSet(), mpGui->GetSetFromName("A"));
  cLogCapture log;
  EXPECT_TRUE(mpEngine->Call<bool>(pModule, "bool MissingSkin()"));
  EXPECT_EQ(log.CountContaining("Couldn't load skin file 'no_such.skin'!"), 1);
}

// The shorter overloads give white and the full texture; every element is in the live list.
TEST_F(GuiModuleScriptApiTest, GfxElementsGetTheStatedDefaultsAndAreLive) {
  // The image buffer is asked for as "frame.tga", a file that is not written here. Its frames are
  // the numbered files frame00.tga and frame01.tga, which is why the Frames case expects two
  // images.
  WriteImage("pics/dot.tga", 4, 4);
  WriteImage("pics/frame00.tga", 4, 4);
  WriteImage("pics/frame01.tga", 4, 4);
  // The scripts name the files without a folder, so the folder has to be a resource directory
  // before any of them runs.
  mpResources->AddResourceDir(mFolder.Path("pics"), false);
  auto* pModule = mpEngine->Build("gfx", R"(
    cGuiGfxElement@ Rect() { return cGui_CreateGfxFilledRect(cColor(0.5f, 0.25f, 1, 1), eGuiMaterial_Alpha); }
    cGuiGfxElement@ Image() { return cGui_CreateGfxImage("dot.tga", eGuiMaterial_Alpha); }
    cGuiGfxElement@ TintedImage() { return cGui_CreateGfxImage("dot.tga", eGuiMaterial_Alpha, cColor(0, 1, 0, 1)); }
    cGuiGfxElement@ Texture() { return cGui_CreateGfxTexture(TestTexture(), false, eGuiMaterial_Alpha); }
    cGuiGfxElement@ TexturePart() {
      return cGui_CreateGfxTexture(TestTexture(), false, eGuiMaterial_Alpha, cColor(1, 0, 0, 1), cVector2f(0.25f, 0.5f),
                                   cVector2f(0.75f, 1));
    }
    bool FileTexture() { return cGui_CreateGfxTexture("dot.tga", eGuiMaterial_Alpha, eTextureType_2D) is null; }
    bool CubeFileTexture() {
      return cGui_CreateGfxTexture("dot.tga", eGuiMaterial_Alpha, eTextureType_CubeMap, cColor(0, 0, 1, 1), false) is null;
    }
    cGuiGfxElement@ Frames() { return cGui_CreateGfxImageBuffer("frame.tga", eGuiMaterial_Alpha, false, cColor(1, 1, 0, 1)); }
    bool NullTexture() { return cGui_CreateGfxTexture(null, false, eGuiMaterial_Alpha) is null; }
    void Destroy() { cGui_DestroyGfx(cGui_CreateGfxFilledRect(cColor(1, 1, 1, 1), eGuiMaterial_Alpha)); }
  )");
  ASSERT_NE(pModule, nullptr);
  // One row for each script function that returns an element. The UV corners are compared just
  // where mbTexture is set; in the other rows they are filled in but not read.
  struct cCase {
    const char* mpDecl;
    cColor mColor;
    cVector2f mvStartUV, mvEndUV;
    bool mbTexture;
  };
  const cCase kCases[] = {
      {"cGuiGfxElement@ Rect()", cColor(0.5f, 0.25f, 1, 1), {0, 0}, {1, 1}, false},
      {"cGuiGfxElement@ Image()", cColor(1, 1, 1, 1), {0, 0}, {1, 1}, false},
      {"cGuiGfxElement@ TintedImage()", cColor(0, 1, 0, 1), {0, 0}, {1, 1}, false},
      {"cGuiGfxElement@ Texture()", cColor(1, 1, 1, 1), {0, 0}, {1, 1}, true},
      {"cGuiGfxElement@ TexturePart()", cColor(1, 0, 0, 1), {0.25f, 0.5f}, {0.75f, 1}, true},
      {"cGuiGfxElement@ Frames()", cColor(1, 1, 0, 1), {0, 0}, {1, 1}, false},
  };
  // The results are object handles, so the test drives a context itself and reads the returned
  // address from it.
  AngelScript::asIScriptContext* pContext = mpEngine->Engine()->RequestContext();
  for (const cCase& c : kCases) {
    SCOPED_TRACE(c.mpDecl);
    pContext->Prepare(pModule->GetFunctionByDecl(c.mpDecl));
    ASSERT_EQ(pContext->Execute(), AngelScript::asEXECUTION_FINISHED);
    // The address has to be read before the next Prepare, which drops the result of the call
    // before it.
    auto* pGfx = static_cast<cGuiGfxElement*>(pContext->GetReturnAddress());
    ASSERT_NE(pGfx, nullptr);
    EXPECT_TRUE(mpGui->IsGfxLive(pGfx));
    const cVertex& corner = pGfx->GetVertex(0);
    EXPECT_EQ(corner.mCol, c.mColor);
    // Comparing with a std::string compares the characters; two const char pointers would compare
    // addresses.
    if (c.mpDecl == std::string("cGuiGfxElement@ Frames()")) {
      EXPECT_EQ(pGfx->GetImageBufferSize(), 2);
    }
    if (c.mbTexture) {
      EXPECT_EQ(pGfx->GetTexture(0), &mTexture);
      // Left-up, then right-down.
      EXPECT_FLOAT_EQ(pGfx->GetVertex(0).mvTex.x, c.mvStartUV.x);
      EXPECT_FLOAT_EQ(pGfx->GetVertex(2).mvTex.x, c.mvEndUV.x);
      // V may run up or down between the two corners, so the smaller and the larger value are
      // compared instead. TexturePart passes with 0.5 and 1 in either order.
      EXPECT_FLOAT_EQ(std::min(pGfx->GetVertex(0).mvTex.y, pGfx->GetVertex(2).mvTex.y), c.mvStartUV.y);
      EXPECT_FLOAT_EQ(std::max(pGfx->GetVertex(0).mvTex.y, pGfx->GetVertex(2).mvTex.y), c.mvEndUV.y);
    }
  }
  mpEngine->Engine()->ReturnContext(pContext);
  // One capture serves the three failing calls below; each is counted by a text of its own, so
  // they do not disturb one another.
  cLogCapture log;
  EXPECT_TRUE(mpEngine->Call<bool>(pModule, "bool NullTexture()"));
  EXPECT_EQ(log.CountContaining("no texture given"), 1);
  // The test device's textures take no pixels: the file overloads are seen reaching the texture
  // manager with the file and type given.
  EXPECT_TRUE(mpEngine->Call<bool>(pModule, "bool FileTexture()"));
  EXPECT_EQ(log.CountContaining("Could not load texture 'dot.tga'!"), 1);
  EXPECT_TRUE(mpEngine->Call<bool>(pModule, "bool CubeFileTexture()"));
  EXPECT_EQ(log.CountContaining("Texture dot.tga could not be loaded because texture type param was not valid!"), 1);
  mpEngine->Run(pModule, "void Destroy()");
}

// A material or texture type number of no kind is refused with a logged error and null: by the
// call's own check, or, for a number outside the enumeration, where the call is bound.
TEST_F(GuiModuleScriptApiTest, GfxOfNoMaterialOrTextureTypeIsRefused) {
  // The material numbers lie on both sides of the valid range of 0 to 5: 6 is the first past the
  // end and -1 the last before the start. FileType passes a valid material, so that its refusal
  // can come from the texture type alone.
  auto* pModule = mpEngine->Build("gfx_kinds", R"(
    bool Rect() { return cGui_CreateGfxFilledRect(cColor(1, 1, 1, 1), eGuiMaterial(6)) is null; }
    bool Image() { return cGui_CreateGfxImage("dot.tga", eGuiMaterial(-1)) is null; }
    bool Texture() { return cGui_CreateGfxTexture(TestTexture(), false, eGuiMaterial(16711680)) is null; }
    bool FileType() { return cGui_CreateGfxTexture("dot.tga", eGuiMaterial_Alpha, eTextureType(16711680)) is null; }
    bool Frames() { return cGui_CreateGfxImageBuffer("frame.tga", eGuiMaterial(99), false, cColor(1, 1, 1, 1)) is null; }
  )");
  ASSERT_NE(pModule, nullptr);
  for (const char* pDecl : {"bool Rect()", "bool Image()", "bool Texture()", "bool FileType()", "bool Frames()"}) {
    // A new capture for each call keeps the count below to the lines of that one declaration.
    cLogCapture log;
    EXPECT_TRUE(mpEngine->Call<bool>(pModule, pDecl)) << pDecl;
    // Either text will do, but the sum must be 1. A refusal without a line gives 0, and one
    // reported both where the call is bound and in the call itself gives 2.
    EXPECT_EQ(log.CountContaining("is not one of 0 to") + log.CountContaining("is no value of e"), 1) << pDecl;
  }
}

// Scripts name the module's materials by their enumeration values and read each one's name.
TEST_F(GuiModuleScriptApiTest, ScriptsReadTheNameOfEachMaterialByItsValue) {
  // Names checks that each value leads to the right material, Numbers that the values themselves
  // have not moved; either could break alone.
  auto* pModule = mpEngine->Build("materials", R"(
    tString Names() {
      tString r = TestMaterial(eGuiMaterial_Diffuse).GetName();
      r += " " + TestMaterial(eGuiMaterial_Alpha).GetName();
      r += " " + TestMaterial(eGuiMaterial_FontNormal).GetName();
      r += " " + TestMaterial(eGuiMaterial_Additive).GetName();
      r += " " + TestMaterial(eGuiMaterial_Modulative).GetName();
      r += " " + TestMaterial(eGuiMaterial_PremulAlpha).GetName();
      return r + " " + (TestMaterial(eGuiMaterial_LastEnum) is null);
    }
    tString Numbers() {
      return "" + int(eGuiMaterial_Diffuse) + int(eGuiMaterial_Alpha) + int(eGuiMaterial_FontNormal) +
             int(eGuiMaterial_Additive) + int(eGuiMaterial_Modulative) + int(eGuiMaterial_PremulAlpha) + " " +
             int(eGuiMaterial_LastEnum);
    }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(mpEngine->Call<tString>(pModule, "tString Names()"),
            "Diffuse Alpha FontNormal Additive Modulative PremulAlpha true");
  // Skins and saved scripts name materials by these fixed numbers.
  EXPECT_EQ(mpEngine->Call<tString>(pModule, "tString Numbers()"), "012345 6");
}

// A script's images come from the GUI's image manager on any page: one file is one image with a
// user per call, and two files share the one page.
TEST_F(GuiModuleScriptApiTest, ScriptImagesShareTheGuisImagesAndPages) {
  // The two images differ in size, 4 by 4 and 6 by 2, so sharing a page does not hang on equal
  // sizes.
  WriteImage("pics/dot.tga", 4, 4);
  WriteImage("pics/ring.tga", 6, 2);
  mpResources->AddResourceDir(mFolder.Path("pics"), false);
  auto* pModule = mpEngine->Build("images", R"(
    bool Make() {
      cFrameSubImage@ a = cResources_CreateImage("dot.tga");
      cFrameSubImage@ b = cResources_CreateImage("dot.tga");
      return a !is null && a is b && cResources_CreateImage("ring.tga") !is null;
    }
    bool Missing() { return cResources_CreateImage("missing.tga") is null; }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_TRUE(mpEngine->Call<bool>(pModule, "bool Make()"));
  cImageManager* pImages = mpResources->GetImageManager();
  // These calls count as users too. The script asked for dot.tga twice and for ring.tga once, so
  // with one more call each the counts become 3 and 2. They also show that the end of the script's
  // handles takes no user away.
  cFrameSubImage* pDot = pImages->CreateImage("dot.tga");
  cFrameSubImage* pRing = pImages->CreateImage("ring.tga");
  ASSERT_NE(pDot, nullptr);
  ASSERT_NE(pRing, nullptr);
  EXPECT_EQ(pDot->GetUserCount(), 3u);
  EXPECT_EQ(pRing->GetUserCount(), 2u);
  // The same frame bitmap and a frame count of 1 together show that the second file was placed on
  // the existing page instead of opening another.
  EXPECT_EQ(pDot->GetFrameBitmap(), pRing->GetFrameBitmap());
  EXPECT_EQ(pImages->GetFrameNum(), 1);
  cLogCapture log;
  EXPECT_TRUE(mpEngine->Call<bool>(pModule, "bool Missing()"));
  EXPECT_EQ(log.CountContaining("Couldn't load image 'missing.tga'"), 1);
}

TEST_F(GuiModuleScriptApiTest, ImmediateGuisBelongToASet) {
  // The set is made here and not in the script, so the scripts have to find it by its name.
  mpGui->CreateSet("Hud", nullptr);
  auto* pModule = mpEngine->Build("imgui", R"(
    bool MakeAndDestroy() {
      cImGui@ im = cGui_CreateImGui("hud", cGui_GetSetFromName("Hud"));
      if (im is null) return false;
      cGui_DestroyImGui(im);
      cGui_DestroyImGui(null);
      return true;
    }
    cImGui@ Keep() { return cGui_CreateImGui("kept", cGui_GetSetFromName("Hud")); }
    bool WithoutSet() { return cGui_CreateImGui("lost", null) is null; }
  )");
  ASSERT_NE(pModule, nullptr);
  // The script also destroys a null handle. True comes back only when that call returns normally,
  // since a script exception would end the function before its last line.
  EXPECT_TRUE(mpEngine->Call<bool>(pModule, "bool MakeAndDestroy()"));
  AngelScript::asIScriptContext* pContext = mpEngine->Engine()->RequestContext();
  pContext->Prepare(pModule->GetFunctionByDecl("cImGui@ Keep()"));
  ASSERT_EQ(pContext->Execute(), AngelScript::asEXECUTION_FINISHED);
  auto* pKept = static_cast<cImGui*>(pContext->GetReturnAddress());
  // The context can go back before the object is read, because the pointer was taken out above and
  // the GUI module, not the context, keeps the object.
  mpEngine->Engine()->ReturnContext(pContext);
  ASSERT_NE(pKept, nullptr);
  EXPECT_EQ(pKept->GetName(), "kept");
  cLogCapture log;
  // Without a set the call gives null, and its log line names the GUI that was asked for.
  EXPECT_TRUE(mpEngine->Call<bool>(pModule, "bool WithoutSet()"));
  EXPECT_EQ(log.CountContaining("no GUI set given for 'lost'"), 1);
  // The module deletes the kept one when it goes.
}

}  // namespace
}  // namespace vyke::test
