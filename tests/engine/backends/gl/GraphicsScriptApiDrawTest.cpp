/*
 * Runs AngelScript snippets against the graphics and resource modules on a real renderer, then
 * checks what the scripts return and what the engine holds afterwards. One device and one script
 * engine serve the whole suite through static pointers, while SetUp hands the modules to the
 * script functions before a test and TearDown takes them away again. A test builds a module from
 * source text and calls its functions by their exact declaration. The drawing tests give the
 * module's Draw function to cCallbackFrame, which renders a frame and returns its pixels. Because
 * the managers outlive a test, whatever a test changes in them carries over unless it is undone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderTarget.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/FileSearcher.h"
#include "engine/resources/FontData.h"
#include "engine/resources/FontManager.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/World.h"
#include "engine/script_api/EngineScriptModules.h"
#include "engine/system/Frustum.h"
#include "engine/system/ScriptClassInfo.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/SixtyDegreeView.h"

namespace vyke {
namespace {

using namespace AngelScript;

// Script text and probe tables repeat numbers that follow from this size, such as cVector2l(160,
// 120) and the scissor rectangles, so a change here has to be carried over to them by hand.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A program that shows the quad's texture coordinates: red is u times the vertex colour's red,
// green v times its green, blue and alpha the colour's own. Positions are the flat projection's
// unit square with y down, mapped onto the clip square.
const char* const kUvVertexShader = R"(
void main(in cVector4f vtx_vPosition,
          in cVector3f vtx_vTexCoord0,
          in cVector4f vtx_vColor,
          out cVector4f px_vPosition,
          out cVector3f px_vUv,
          out cVector4f px_vColor)
{
	px_vPosition = cVector4f(vtx_vPosition.x * 2.0 - 1.0, 1.0 - vtx_vPosition.y * 2.0, 0.0, 1.0);
	px_vUv = vtx_vTexCoord0;
	px_vColor = vtx_vColor;
}
)";
// With a white vertex colour a pixel shows u in red and v in green. The constant blue tells a
// drawn pixel from the black background even where u and v are close to 0.
const char* const kUvFragmentShader = R"(
void main(in cVector3f px_vUv,
          in cVector4f px_vColor,
          out cVector4f out_vColor : 0)
{
	out_vColor = cVector4f(px_vUv.x * px_vColor.x, px_vUv.y * px_vColor.y, px_vColor.z, px_vColor.w);
}
)";

// A font of three glyphs ('a', 'b' and the space) on a 4 x 2 page.
std::string FontFile() {
  // The three glyphs share one 2 x 2 rectangle and one advance of 10, so the width of a text
  // follows from its number of characters. The word-wrap test depends on that when it adds up
  // lengths.
  std::string sChars;
  for (int lId : {32, 97, 98}) {
    sChars += "<char id=\"" + std::to_string(lId) +
              "\" x=\"0\" y=\"0\" width=\"2\" height=\"2\" xoffset=\"0\" yoffset=\"0\" xadvance=\"10\" page=\"0\"/>";
  }
  // The page size of 4 x 2 and the name probe_font_0.dds must agree with the bitmap that
  // SetUpTestSuite writes. The line height of 16 is the value the font test expects from
  // GetHeight.
  return "<?xml version=\"1.0\"?>\n<font>\n  <info face=\"x\" size=\"16\" outline=\"0\"/>\n"
         "  <common lineHeight=\"16\" base=\"12\" scaleW=\"4\" scaleH=\"2\" pages=\"1\"/>\n"
         "  <pages><page id=\"0\" file=\"probe_font_0.dds\"/></pages>\n  <chars>" +
         sChars + "</chars>\n</font>\n";
}

// Runs a script function of the renderer's callbacks after the translucent objects.
class cScriptCallback : public iRendererCallback {
 public:
  // The engine and the function are kept as plain pointers without taking a reference, so the
  // script module has to outlive this object.
  cScriptCallback(asIScriptEngine* apEngine, asIScriptFunction* apFunc) : mpEngine(apEngine), mpFunc(apFunc) {}
  void OnPostSolidDraw(cRendererCallbackFunctions*) override {}
  void OnPostTranslucentDraw(cRendererCallbackFunctions* apFunctions) override {
    // A context of its own for the call, released afterwards. Prepare has to come before the
    // argument is set, and the argument before Execute. If the declaration was not found and
    // mpFunc is null, Prepare fails and Execute then returns an error code instead of
    // asEXECUTION_FINISHED.
    asIScriptContext* pContext = mpEngine->CreateContext();
    pContext->Prepare(mpFunc);
    pContext->SetArgAddress(0, apFunctions);
    mlResult = pContext->Execute();
    pContext->Release();
  }
  asIScriptEngine* mpEngine;
  asIScriptFunction* mpFunc;
  // asEXECUTION_FINISHED is 0, so starting at -1 keeps a frame in which the callback was not
  // called from passing as a successful run.
  int mlResult = -1;
};

// The graphics module's script API on the real device and deferred renderer: resources come
// through the managers from the test's folder, effects and buffers from the graphics module.
class GraphicsScriptApiDrawTest : public ::testing::Test {
 protected:
  // The device and script engine are built once for the suite. The three materials differ in a
  // single attribute each from the plain one, so a difference in what a script reads comes from
  // that attribute.
  static void SetUpTestSuite() {
    gpDevice = new test::cRendererTestDevice(kWidth, kHeight, "Graphics script API",
                                             {{"uv_quad_vtx.vksl", kUvVertexShader},
                                              {"uv_quad_frag.vksl", kUvFragmentShader},
                                              {"plain.mat", R"(<Material><Main Type="SolidDiffuse" /><TextureUnits /></Material>)"},
                                              {"rock.mat", R"(<Material><Main Type="SolidDiffuse" PhysicsMaterial="Rock" /><TextureUnits /></Material>)"},
                                              {"full.mat", R"(<Material><Main Type="SolidDiffuse" ForceFullScaleTextures="true" /><TextureUnits /></Material>)"},
                                              {"probe_font.fnt", FontFile()}});
    // The font's page beside it, written through the project's DDS writer; the font reads it by
    // its path.
    cBitmap page;
    // The size matches scaleW and scaleH in the font file. No pixel values are filled in, as the
    // tests use this page for its presence and the font for its metrics, not for its picture.
    page.CreateData(cVector3l(4, 2, 1), ePixelFormat_RGBA);
    cBitmapLoaderDDS writer;
    EXPECT_TRUE(writer.SaveBitmap(&page, gpDevice->mFolder.Path("core/probe_font_0.dds"), 0));
    // The file is written after the device was set up, so it is registered separately. The texture
    // test later finds it by its bare name.
    Resources()->AddResourceFile(gpDevice->mFolder.Path("core/probe_font_0.dds"), false);
    gpScript = new test::cScriptApiTestEngine();
  }
  static void TearDownTestSuite() {
    // Taken down in the reverse order of creation, so the script engine is gone before the modules
    // its functions work on.
    delete gpScript;
    gpScript = nullptr;
    delete gpDevice;
    gpDevice = nullptr;
  }
  void SetUp() override {
    // Only these two modules are filled in; the other members keep their defaults. The script
    // functions reach the modules through this registration, so it must be in place before a
    // script runs.
    cEngineScriptModules modules;
    modules.mpResources = Resources();
    modules.mpGraphics = Graphics();
    SetEngineScriptModules(modules);
  }
  void TearDown() override { SetEngineScriptModules(cEngineScriptModules()); }

  // The accessors are static because the nested cCallbackFrame calls them without having a fixture
  // object. They dereference the suite's pointers and so work only between SetUpTestSuite and
  // TearDownTestSuite.
  static cResources* Resources() { return gpDevice->mpResources.get(); }
  static cGraphics* Graphics() { return gpDevice->mpGraphics.get(); }
  static test::cScriptApiTestEngine& Script() { return *gpScript; }

  // One frame of the main renderer over an empty world with the module's
  // "void Draw(cRendererCallbackFunctions@)" called after the translucent pass.
  class cCallbackFrame {
   public:
    // GetFunctionByDecl matches the whole signature, so a module's Draw must be declared exactly
    // like this; otherwise the callback gets null and Result reports a failed run.
    explicit cCallbackFrame(asIScriptModule* apModule)
        : mCallback(Script().Engine(), apModule->GetFunctionByDecl("void Draw(cRendererCallbackFunctions@)")),
          mWorld("world", Graphics(), Resources(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr) {
      // With fog and sky off and no objects in the world, what shows up in the image comes from
      // the script, and the rest stays at the clear colour set below.
      mWorld.SetFogActive(false);
      mWorld.SetSkyBoxActive(false);
      test::SetUpSixtyDegreeView(mFrustum, static_cast<float>(kWidth) / kHeight);
      mTarget.mvSize = cVector2l(kWidth, kHeight);
      mSettings.mbUseOcclusionCulling = false;
      // The pixel tests expect 0 wherever the script drew nothing, which rests on this black clear
      // colour.
      mSettings.mClearColor = cColor(0, 0, 0, 0);
    }
    // Renders the frame and reads its pixels back, RGBA rows from the bottom.
    std::vector<unsigned char> Render() {
      // The steps have to stay in this order: render, flush the queued work, select the null frame
      // buffer, read. Reading earlier could return the pixels from before the script's draws.
      iLowLevelGraphics* pDevice = gpDevice->mpDevice.get();
      Graphics()->GetRenderer(eRenderer_Main)->Render(0.02f, &mFrustum, &mWorld, &mSettings, &mTarget, false,
                                                      &mCallbacks);
      pDevice->FlushRendering();
      // 160 * 120 * 4 = 76800 bytes, zeroed so that a read which delivers nothing gives black
      // pixels instead of leftovers.
      std::vector<unsigned char> vPixels(static_cast<size_t>(kWidth * kHeight * 4), 0);
      pDevice->SetCurrentFrameBuffer(nullptr);
      pDevice->ReadPixelsColor(vPixels.data(), cVector2l(0, 0), cVector2l(kWidth, kHeight));
      return vPixels;
    }
    // The script's result at the last frame.
    int Result() const { return mCallback.mlResult; }

   private:
    cScriptCallback mCallback;
    // The list stores the address of this frame's own mCallback. A copied frame would therefore
    // still call the callback of the one it was copied from, so use a frame in place and do not
    // copy it.
    tRendererCallbackList mCallbacks{&mCallback};
    cWorld mWorld;
    cFrustum mFrustum;
    cRenderTarget mTarget;
    cRenderSettings mSettings;
  };

  // Set in SetUpTestSuite and deleted in TearDownTestSuite, so both are null outside the suite's
  // run.
  static inline test::cRendererTestDevice* gpDevice = nullptr;
  static inline test::cScriptApiTestEngine* gpScript = nullptr;
};

// Creating a material twice under one name gives the same object with two users, which is why the
// script destroys it twice. Physics names are found with or without the file extension: a material
// that names none gives "Default", and a missing file gives an empty name. Destroying null is
// accepted.
TEST_F(GraphicsScriptApiDrawTest, MaterialsAndTranslationsComeThroughTheResourceManagers) {
  asIScriptModule* pModule = Script().Build("resources", R"(
    tString Materials() {
      cMaterial@ a = cResources_CreateMaterial("plain.mat");
      cMaterial@ b = cResources_CreateMaterial("plain.mat");
      tString s = "" + (a !is null) + " " + (a is b) + " " + a.GetName() + " " +
                  cResources_GetMaterialPhysicsName("plain") + " " + cResources_GetMaterialPhysicsName("rock.mat") +
                  " [" + cResources_GetMaterialPhysicsName("missing") + "] " +
                  (cResources_CreateMaterial("missing.mat") is null);
      cResources_DestroyMaterial(a);
      cResources_DestroyMaterial(b);
      cResources_DestroyMaterial(null);
      return s;
    }
    tString FullScale() {
      cMaterial@ plain = cResources_CreateMaterial("plain.mat");
      cMaterial@ full = cResources_CreateMaterial("full.mat");
      tString s = "" + plain.GetForceFullScaleTextures() + " " + full.GetForceFullScaleTextures();
      cResources_DestroyMaterial(plain);
      cResources_DestroyMaterial(full);
      return s;
    }
    tWString Translated() { return cResources_Translate("Menu", "Start"); }
    tString Mesh() {
      cMesh@ m = cResources_CreateMesh("core_box.msh");
      if (m is null) return "no mesh";
      tString s = "" + m.GetSubMeshNum() + " " + (m.GetSubMesh(m.GetSubMeshNum()) is null) + " " +
                  (m.GetSubMesh(0).GetVertexBuffer() !is null) + " " + (m is cResources_CreateMesh("core_box.msh"));
      cResources_DestroyMesh(m);
      cResources_DestroyMesh(m);
      return s;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Materials()"), "true true plain.mat Default Rock [] true");
  // A count of zero shows that the two destroys matched the two creates, and that the look-ups of
  // physics names left no material behind.
  EXPECT_EQ(Resources()->GetMaterialManager()->GetResourceNum(), 0u);
  // A script reads the file's full-scale switch: off unless the file turns it on.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString FullScale()"), "false true");
  EXPECT_EQ(Resources()->GetMaterialManager()->GetResourceNum(), 0u);
  // The suite shares one resource module, so this makes sure the empty translation below comes
  // from having no language file and not from a missing entry.
  ASSERT_EQ(Resources()->GetLanguageFile(), nullptr);
  EXPECT_EQ(Script().Call<tWString>(pModule, "tWString Translated()"), u"");
  // The mesh has one submesh, so asking for index 1, the count itself, gives null. The comparison
  // at the end of the script creates the mesh a second time, which is why Mesh destroys it twice.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Mesh()"), "1 true true true");
}

// The material textures' settings through the script functions: each reads back what was set;
// a filter outside the enum is refused with an error, an anisotropy below 1 is ignored, and one
// the device allows is taken.
TEST_F(GraphicsScriptApiDrawTest, MaterialTextureSettingsReadBackWhatScriptsSet) {
  asIScriptModule* pModule = Script().Build("materialsettings", R"(
    tString Settings() {
      tString s = "" + cResources_GetMaterialTextureFilter() + " " + cResources_GetMaterialTextureSizeDownScaleLevel();
      cResources_SetMaterialTextureFilter(0);
      cResources_SetMaterialTextureSizeDownScaleLevel(1);
      s += " " + cResources_GetMaterialTextureFilter() + " " + cResources_GetMaterialTextureSizeDownScaleLevel();
      cResources_SetMaterialTextureFilter(3);
      cResources_SetMaterialTextureFilter(-1);
      s += " " + cResources_GetMaterialTextureFilter();
      cResources_SetMaterialTextureFilter(2);
      cResources_SetMaterialTextureSizeDownScaleLevel(0);
      return s + " " + cResources_GetMaterialTextureFilter() + " " + cResources_GetMaterialTextureSizeDownScaleLevel();
    }
    float Anisotropy(float afX) {
      cResources_SetMaterialTextureAnisotropy(afX);
      return cResources_GetMaterialTextureAnisotropy();
    }
    float Half() { return Anisotropy(0.5f); }
    float Two() { return Anisotropy(2.0f); }
  )");
  ASSERT_NE(pModule, nullptr);
  // The capture has to start before the script runs, since the two refused filters are reported
  // during the call.
  test::cLogCapture log;
  // In order: filter 2 and level 0 at the start, 0 and 1 after setting them, filter 0 still there
  // after 3 and -1 were refused, then 2 and 0 once the script has put the starting values back.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Settings()"), "2 0 0 1 0 2 0");
  EXPECT_EQ(log.CountContaining("Texture filter 3 is not one of 0 to 2!"), 1);
  EXPECT_EQ(log.CountContaining("Texture filter -1 is not one of 0 to 2!"), 1);

  cMaterialManager* pMaterials = Resources()->GetMaterialManager();
  EXPECT_FLOAT_EQ(pMaterials->GetTextureAnisotropy(), 1.0f);
  EXPECT_FLOAT_EQ(Script().Call<float>(pModule, "float Half()"), 1.0f);
  iLowLevelGraphics* pDevice = Graphics()->GetLowLevel();
  // What counts as allowed depends on the machine: the device must support anisotropic filtering
  // and go up to at least 2. Where it does not, the value has to stay at 1, so the test holds on
  // both kinds of device.
  const bool bTwoAllowed = pDevice->GetCaps(eGraphicCaps_AnisotropicFiltering) != 0 &&
                           pDevice->GetCaps(eGraphicCaps_MaxAnisotropicFiltering) >= 2;
  EXPECT_FLOAT_EQ(Script().Call<float>(pModule, "float Two()"), bTwoAllowed ? 2.0f : 1.0f);
  // The setting lives in the shared material manager, so it goes back to 1 for the tests that
  // follow.
  pMaterials->SetTextureAnisotropy(1.0f);
  EXPECT_FLOAT_EQ(pMaterials->GetTextureAnisotropy(), 1.0f);
}

// A language file's table is made by the first file added; a missing category or entry is logged
// and reads empty; cleared translations read empty again.
TEST_F(GraphicsScriptApiDrawTest, LanguageFilesTranslateUntilCleared) {
  // Written while the suite is already running, so the file has to be registered on the next line
  // before it can be found.
  gpDevice->mFolder.Write("core/menu.lang", "<LANGUAGE><CATEGORY Name=\"Menu\"><Entry Name=\"Start\">Go</Entry>"
                                            "</CATEGORY></LANGUAGE>\n");
  Resources()->AddResourceFile(gpDevice->mFolder.Path("core/menu.lang"), false);
  asIScriptModule* pModule = Script().Build("language", R"(
    bool Add(const tString &in asPath) { return cResources_AddLanguageFile(asPath, false); }
    tWString Start() { return cResources_Translate("Menu", "Start"); }
    tWString Missing() { return cResources_Translate("Menu", "Stop") + cResources_Translate("Nowhere", "Start"); }
    void Clear() { cResources_ClearTranslations(); }
  )");
  ASSERT_NE(pModule, nullptr);
  ASSERT_EQ(Resources()->GetLanguageFile(), nullptr);
  // Add takes a parameter, so the context is driven by hand here, unlike the parameterless
  // functions that go through Script().Call.
  asIScriptContext* pContext = Script().Engine()->CreateContext();
  pContext->Prepare(pModule->GetFunctionByDecl("bool Add(const tString &in)"));
  // A named local, because the context is given its address and the string has to stay alive until
  // Execute has returned.
  tString sPath = cString::To8Char(gpDevice->mFolder.Path("core/menu.lang"));
  pContext->SetArgObject(0, &sPath);
  ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
  // A script bool comes back as a single byte. It must be read before Release, which may destroy
  // the context along with its result.
  EXPECT_TRUE(pContext->GetReturnByte() != 0);
  pContext->Release();
  EXPECT_NE(Resources()->GetLanguageFile(), nullptr);
  EXPECT_EQ(Script().Call<tWString>(pModule, "tWString Start()"), u"Go");
  test::cLogCapture log;
  // The first look-up has a category without that entry, the second has no such category. Both
  // give an empty text, so the joined result is empty and the log alone tells them apart. The log
  // shows the names in lower case, although the script wrote "Stop" and "Nowhere".
  EXPECT_EQ(Script().Call<tWString>(pModule, "tWString Missing()"), u"");
  EXPECT_EQ(log.Count("ERROR: Could not find language file entry 'stop'\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Could not find language file category 'nowhere'\n"), 1);
  // Clearing drops the language file object itself and not just its entries, so the module is back
  // in the state the test started from.
  EXPECT_TRUE(Script().Run(pModule, "void Clear()"));
  EXPECT_EQ(Resources()->GetLanguageFile(), nullptr);
  EXPECT_EQ(Script().Call<tWString>(pModule, "tWString Start()"), u"");
}

// Scripts add only folders below the game's root; a resource-folder file is found by its name.
TEST_F(GraphicsScriptApiDrawTest, ScriptsAddOnlyFoldersBelowTheRoot) {
  gpDevice->mFolder.Write("root/below/found.txt", "x");
  // The working directory belongs to the whole process and serves as the game's root here, so the
  // old one is kept and set again at the end.
  const tWString sOldWorkingDir = cSystem::GetWorkingDir();
  ASSERT_TRUE(cSystem::SetWorkingDir(gpDevice->mFolder.Path("root")));
  // Three folders must be refused: an absolute path, even though it lies inside the root; a path
  // that enters "below" and then climbs out past the root; and one that climbs out with a
  // backslash. Plain "below" is the one accepted. The last two calls ask for a list file by an
  // absolute path and by a name that does not exist.
  asIScriptModule* pModule = Script().Build("dirs", R"(
    tString Add(const tString &in asAbsolute) {
      return "" + cResources_AddResourceDir(cString_To16Char(asAbsolute), false, "*.*") + " " +
             cResources_AddResourceDir(cString_To16Char("below/../../up"), false, "*.*") + " " +
             cResources_AddResourceDir(cString_To16Char("..\\up"), false, "*.*") + " " +
             cResources_AddResourceDir(cString_To16Char("below"), false, "*.*") + " " +
             cResources_LoadResourceDirsFile("/etc/passwd") + " " + cResources_LoadResourceDirsFile("nothere.cfg");
    }
  )");
  ASSERT_NE(pModule, nullptr);
  test::cLogCapture log;
  asIScriptContext* pContext = Script().Engine()->CreateContext();
  pContext->Prepare(pModule->GetFunctionByDecl("tString Add(const tString &in)"));
  tString sAbsolute = cString::To8Char(gpDevice->mFolder.Path("root/below"));
  pContext->SetArgObject(0, &sAbsolute);
  ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
  // The returned string belongs to the context, so it is compared before the context is released.
  EXPECT_EQ(*static_cast<tString*>(pContext->GetReturnObject()), "false false false true false false");
  pContext->Release();
  // Three refused folders and two list files that were not found: each false in the result has its
  // own line in the log.
  EXPECT_EQ(log.CountContaining("only folders below the game's root are allowed"), 3);
  EXPECT_EQ(log.CountContaining("is not in the resource folders"), 2);
  EXPECT_FALSE(Resources()->GetFileSearcher()->GetFilePath("found.txt").empty());
  // The file searcher is shared by the suite, so the folder is taken out again, by the same
  // relative name the script added it under.
  Resources()->RemoveResourceDir(u"below");
  EXPECT_TRUE(cSystem::SetWorkingDir(sOldWorkingDir));
}

// The buffer has 24 depth bits and no stencil. Asking for 8 stencil bits finds nothing, asking for
// 16 and 0 finds it because it holds at least that much, and a width of 38 instead of 37 finds
// nothing. The uneven size keeps buffers made elsewhere from matching by chance.
TEST_F(GraphicsScriptApiDrawTest, BuffersRenderersAndTheDepthStencilBase) {
  asIScriptModule* pModule = Script().Build("buffers", R"(
    tString Buffers() {
      iDepthStencilBuffer@ noStencil = cGraphics_CreateDepthStencilBuffer(cVector2l(37, 29), 24, 0, false);
      tString s = "" + (cGraphics_FindDepthStencilBuffer(cVector2l(37, 29), 24, 8) is null) + " " +
                  (cGraphics_FindDepthStencilBuffer(cVector2l(37, 29), 16, 0) is noStencil) + " " +
                  (cGraphics_FindDepthStencilBuffer(cVector2l(38, 29), 16, 0) is null) + " " +
                  (cGraphics_GetRenderer(eRenderer_Main) !is null) + " " +
                  (cGraphics_GetRenderer(eRenderer_LastEnum) is null) + " " +
                  (cGraphics_GetLowLevel().GetScreenSizeInt() == cVector2l(160, 120));
      cGraphics_DestoroyDepthStencilBuffer(noStencil);
      return s;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Buffers()"), "true true true true true true");

  cScriptClassInfo* pInfo = FindScriptClassInfo("iDepthStencilBuffer");
  ASSERT_NE(pInfo, nullptr);
  ASSERT_NE(pInfo->mpBaseObjectGetter, nullptr);
  iDepthStencilBuffer* pBuffer = Graphics()->CreateDepthStencilBuffer(cVector2l(33, 17), 24, 8, false);
  ASSERT_NE(pBuffer, nullptr);
  // The scriptable base does not sit at the start of the buffer object, so its address differs
  // from the buffer's own. The getter has to convert the pointer properly; passing the raw address
  // through would hand scripts a wrong base object. The checks cover the right value, the
  // difference and null, which stays null.
  iScriptableBaseClass* pBase = pInfo->mpBaseObjectGetter(pBuffer);
  EXPECT_EQ(pBase, static_cast<iScriptableBaseClass*>(pBuffer));
  EXPECT_NE(static_cast<void*>(pBase), static_cast<void*>(pBuffer));
  EXPECT_EQ(pInfo->mpBaseObjectGetter(nullptr), nullptr);
  Graphics()->DestroyDepthStencilBuffer(pBuffer);
}

TEST_F(GraphicsScriptApiDrawTest, TexturesFrameBuffersAndHeightMapsComeFromTheirModules) {
  // The counts are taken first and compared at the end, because other tests in the suite may leave
  // objects in these shared modules.
  const size_t lTextures = Graphics()->GetTextureNum();
  const size_t lManagedTextures = Resources()->GetTextureManager()->GetResourceNum();
  const size_t lHeightMaps = Graphics()->GetHeightMapNum();
  // Loading one texture file twice gives one object with two users, hence the two destroys. The
  // missing texture and the height map asked for by an absolute path give null, and destroying a
  // null texture is accepted.
  asIScriptModule* pModule = Script().Build("textures", R"(
    tString Make() {
      iTexture@ loaded = cResources_CreateTexture2D("probe_font_0.dds", false);
      iTexture@ again = cResources_CreateTexture2D("probe_font_0.dds", false);
      iTexture@ missing = cResources_CreateTexture2D("no_such_texture.dds", false);
      iFrameBuffer@ fb = cGraphics_CreateFrameBuffer("probe");
      iTexture@ made = cGraphics_CreateTexture("probe", eTextureType_2D, eTextureUsage_RenderTarget);
      cHeightMap@ map = cGraphics_CreateHeightMap();
      cHeightMap@ refused = cGraphics_LoadHeightMapRaw("/etc/passwd", cVector2l(4, 4));
      tString s = "" + (loaded !is null) + " " + (loaded is again) + " " + (missing is null) + " " + (fb !is null) +
                  " " + (made !is null) + " " + (map !is null) + " " + (refused is null);
      cResources_DestroyTexture(loaded);
      cResources_DestroyTexture(again);
      cResources_DestroyTexture(null);
      cGraphics_DestroyFrameBuffer(fb);
      cGraphics_DestroyTexture(made);
      cGraphics_DestroyHeightMap(map);
      return s;
    }
    bool Temp() { return cGraphics_GetTempFrameBuffer(cVector2l(16, 16), ePixelFormat_RGBA, 0) !is null; }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Make()"), "true true true true true true true");
  // Back to the starting counts: the failed loads left nothing registered, and each object the
  // script made went back to the module it came from.
  EXPECT_EQ(Resources()->GetTextureManager()->GetResourceNum(), lManagedTextures);
  EXPECT_EQ(Graphics()->GetTextureNum(), lTextures);
  EXPECT_EQ(Graphics()->GetHeightMapNum(), lHeightMaps);
  // Called after the counts were compared, because a temporary frame buffer brings a colour
  // texture of its own and this script does not release it.
  EXPECT_TRUE(Script().Call<bool>(pModule, "bool Temp()"));
}

// The material-type look-up, the reload of the material types, the empty program and the height
// maps' copy and packed load reach the module from scripts as from the engine: a type name in any
// case but the last type's, which only its own spelling finds; every type loaded again once; a
// resized copy held by the module like the map it was made from (an empty map copies only to an
// empty size, any other is refused with its error); a packed map that is not there null with its
// error.
TEST_F(GraphicsScriptApiDrawTest, MaterialTypesProgramsAndHeightMapCopiesComeFromTheModule) {
  // The maps are kept in script globals so that they survive from Maps to DropMaps and can be
  // counted from C++ in between. DropMaps also clears the handles, since they would otherwise
  // point at destroyed maps.
  asIScriptModule* pModule = Script().Build("types", R"(
    cHeightMap@ gMap;
    cHeightMap@ gCopy;
    tString Types() {
      return "" + (cGraphics_GetMaterialType("Translucent") !is null) + " " +
             (cGraphics_GetMaterialType("ProjectedUV") is null) + " " +
             (cGraphics_GetMaterialType("projectedUV") !is null) + " " +
             (cGraphics_GetMaterialType("nosuchtype") is null);
    }
    void Reload() { cGraphics_ReloadMaterials(); }
    bool Program() {
      iGpuProgram@ program = cGraphics_CreateGpuProgram("probe_program");
      bool bMade = program !is null;
      cGraphics_DestroyGpuProgram(program);
      return bMade;
    }
    tString Maps() {
      @gMap = cGraphics_CreateHeightMap();
      @gCopy = cGraphics_CreateHeightMapResizedCopy(gMap, cVector2l(0, 0));
      return "" + (gCopy !is null) + " " + (cGraphics_CreateHeightMapResizedCopy(gMap, cVector2l(8, 4)) is null) + " " +
             (cGraphics_LoadHeightMapPackedRGB("no_such_map.dds") is null);
    }
    void DropMaps() {
      cGraphics_DestroyHeightMap(gCopy);
      cGraphics_DestroyHeightMap(gMap);
      @gCopy = null;
      @gMap = null;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Types()"), "true true true true");

  // The load counts are noted before the reload, as earlier tests may already have raised them.
  // What matters is the difference and not the absolute number.
  std::vector<std::pair<iMaterialType*, int>> vLoads;
  for (const char* sName : {"soliddiffuse", "translucent", "water", "decal", "terrain", "terraindecal", "projectedUV"}) {
    iMaterialType* pType = Graphics()->GetMaterialType(sName);
    ASSERT_NE(pType, nullptr) << sName;
    vLoads.emplace_back(pType, pType->GetDataLoadCount());
  }
  ASSERT_TRUE(Script().Run(pModule, "void Reload()"));
  for (const auto& [pType, lLoads] : vLoads) {
    // Adds the type's name to a failure inside the loop, where the two checks would otherwise read
    // the same for each type.
    SCOPED_TRACE(pType->GetName());
    // Exactly one more: a type skipped by the reload stays at its old count, and one loaded twice
    // ends at two more.
    EXPECT_EQ(pType->GetDataLoadCount(), lLoads + 1);
    EXPECT_TRUE(pType->IsDataLoaded());
  }

  EXPECT_TRUE(Script().Call<bool>(pModule, "bool Program()"));

  const size_t lHeightMaps = Graphics()->GetHeightMapNum();
  test::cLogCapture log;
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Maps()"), "true true true");
  // Two more maps: the empty one and its copy at size 0 x 0. The refused copy at 8 x 4 and the
  // packed map that was not found must not stay in the module's list.
  EXPECT_EQ(Graphics()->GetHeightMapNum(), lHeightMaps + 2);
  EXPECT_EQ(log.Count("ERROR: Cannot resize an empty height map to 8 x 4!\n"), 1);
  EXPECT_EQ(log.Count("ERROR: Could not find height map packed rgb file 'no_such_map.dds'\n"), 1);
  ASSERT_TRUE(Script().Run(pModule, "void DropMaps()"));
  EXPECT_EQ(Graphics()->GetHeightMapNum(), lHeightMaps);
}

// Being active needs both switches: the blur is set active but also disabled, so IsActive answers
// false through either handle and the composite has no active effect. Enabling it turns the
// composite's answer to true. Adding null leaves the count at 1. The image trail is off at amount
// 0 and on at 0.5.
TEST_F(GraphicsScriptApiDrawTest, PostEffectsCastSwitchAndSitInTheirComposite) {
  asIScriptModule* pModule = Script().Build("effects", R"(
    tString Effects() {
      cPostEffect_RadialBlur@ blur = cGraphics_CreatePostEffect_RadialBlur();
      iPostEffect@ base = blur;
      cPostEffect_FXAA@ fxaa = cast<cPostEffect_FXAA>(base);
      cPostEffect_RadialBlur@ back = cast<cPostEffect_RadialBlur>(base);
      cPostEffectComposite@ comp = cGraphics_CreatePostEffectComposite();
      blur.SetActive(true); blur.SetDisabled(true);
      comp.AddPostEffect(blur, 1);
      comp.AddPostEffect(null, 2);
      tString s = "" + (fxaa is null) + " " + (back is blur) + " " + blur.IsActive() + " " + base.IsActive() + " " +
                  comp.HasActiveEffects() + " " + comp.GetPostEffectNum() + " " + (comp.GetPostEffect(1) is null) +
                  " " + (comp.GetPostEffect(-1) is null) + " " + (comp.GetPostEffectFromType("NoSuchEffect") is null) +
                  " " + (comp.GetPostEffectFromType("RadialBlur") is base);
      blur.SetDisabled(false);
      s += " " + comp.HasActiveEffects();
      cPostEffect_ImageTrail@ trail = cGraphics_CreatePostEffect_ImageTrail();
      trail.SetParams(0);
      bool off = trail.IsActive();
      trail.SetParams(0.5f);
      float amount = -1;
      trail.GetParams(amount);
      s += " " + off + " " + trail.IsActive() + " " + (amount == 0.5f);
      comp.RemovePostEffect(blur);
      s += " " + comp.GetPostEffectNum();
      cGraphics_DestroyPostEffectComposite(comp);
      cGraphics_DestroyPostEffect(blur);
      cGraphics_DestroyPostEffect(trail);
      return s;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  test::cLogCapture log;
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Effects()"),
            "true true false false false 1 true true true true true false true true 0");
  // The two bad indices, 1 with a single effect in the composite and -1, each leave a line. The
  // look-up of an unknown type gives null without adding to this count.
  EXPECT_EQ(log.CountContaining("outside the composite"), 2);
}

// Each effect's parameters come back from GetParams in the order SetParams took them; the
// composite indexes its effects in the order they were added, whatever their priority.
TEST_F(GraphicsScriptApiDrawTest, EffectParametersComeBackInOrderAndTheCompositeIndexesByAddition) {
  // The raw string needs its own delimiter, because V's closing parenthesis in quotes contains the
  // two characters that would end a plain raw string. Neighbouring parameters get different
  // values, so a pair swapped between SetParams and GetParams shows in the result.
  asIScriptModule* pModule = Script().Build("effect_params", R"script(
    tString V(const cVector2f &in v) { return "(" + v.x + "," + v.y + ")"; }
    tString Params() {
      cPostEffect_ChromaticAberration@ ca = cGraphics_CreatePostEffect_ChromaticAberration();
      ca.SetParams(0.25f, 0.5f, 0.75f, cVector2f(1, 2));
      float a, b, c; cVector2f o;
      ca.GetParams(a, b, c, o);
      tString s = "ca " + a + " " + b + " " + c + " " + V(o);
      cPostEffect_VideoDistortion@ vd = cGraphics_CreatePostEffect_VideoDistortion();
      vd.SetParams(1, 2, 3, 4, cVector2f(5, 6), cVector2f(7, 8));
      float d, e; cVector2f p, q;
      vd.GetParams(a, b, c, d, p, q);
      s += "|vd " + a + " " + b + " " + c + " " + d + " " + V(p) + " " + V(q);
      cPostEffect_RadialBlur@ rb = cGraphics_CreatePostEffect_RadialBlur();
      rb.SetParams(0.5f, 0.25f, 3);
      rb.GetParams(a, b, c);
      s += "|rb " + a + " " + b + " " + c;
      cPostEffect_ImageFadeFX@ fade = cGraphics_CreatePostEffect_ImageFadeFX();
      fade.SetParams(0, null, null, null);
      bool off = fade.IsActive();
      fade.SetParams(0.5f, null, null, null);
      fade.GetParams(a);
      s += "|fade " + off + " " + fade.IsActive() + " " + a;
      cPostEffect_ToneMapping@ tm = cGraphics_CreatePostEffect_ToneMapping();
      tm.SetParams(0.5f, 2.2f, 0.125f, 0.75f, 4, cColor(0.5f, 0.25f, 1, 1), 6);
      cColor tint;
      tm.GetParams(a, b, c, d, e, tint, o.x);
      s += "|tm " + a + " " + b + " " + c + " " + d + " " + e + " " + tint.r + " " + tint.g + " " + o.x;
      tm.SetColorGradingActive(false); tm.SetBloomActive(true); tm.SetFilmGrainActive(false);
      s += " " + tm.GetColorGradingActive() + " " + tm.GetBloomActive() + " " + tm.GetFilmGrainActive();
      tm.SetColorGradingActive(true); tm.SetBloomActive(false); tm.SetFilmGrainActive(true);
      s += " " + tm.GetColorGradingActive() + " " + tm.GetBloomActive() + " " + tm.GetFilmGrainActive();

      cPostEffectComposite@ comp = cGraphics_CreatePostEffectComposite();
      comp.AddPostEffect(ca, 9);
      comp.AddPostEffect(rb, 1);
      comp.AddPostEffect(vd, 5);
      s += "|comp " + comp.GetPostEffectNum() + " " + (comp.GetPostEffect(0) is ca) + " " + (comp.GetPostEffect(1) is rb) +
           " " + (comp.GetPostEffect(2) is vd);
      cGraphics_DestroyPostEffectComposite(comp);
      cGraphics_DestroyPostEffect(ca); cGraphics_DestroyPostEffect(vd); cGraphics_DestroyPostEffect(rb);
      cGraphics_DestroyPostEffect(fade); cGraphics_DestroyPostEffect(tm);
      return s;
    }
  )script");
  ASSERT_NE(pModule, nullptr);
  // Floats joined to a string print with six decimals. The two runs of switch values are
  // opposites, "false true false" then "true false true", so a getter stuck on one value fails.
  // The effects are added with priorities 9, 1 and 5 and still sit at indices 0, 1 and 2.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Params()"),
            "ca 0.250000 0.500000 0.750000 (1.000000,2.000000)"
            "|vd 1.000000 2.000000 3.000000 4.000000 (5.000000,6.000000) (7.000000,8.000000)"
            "|rb 0.500000 0.250000 3.000000"
            "|fade false true 0.500000"
            "|tm 0.500000 2.200000 0.125000 0.750000 4.000000 0.500000 0.250000 6.000000 false true false true false true"
            "|comp 3 true true true");
}

// Covers how parameters affect the active switch. Tone mapping stays off after SetParams;
// aberration, distortion and fade follow their amount; the radial blur follows its second value,
// so a size of 5 with 0 there stays off. Reset differs too: the aberration keeps running at amount
// 0, while the blur goes off with its size back at 0.06. FadeExposure sets the transition time at
// once, but the exposure still reads 0 as no frame has passed.
TEST_F(GraphicsScriptApiDrawTest, ScriptsSetAndReadEachEffectsParameters) {
  // Each check that fails adds its name; the values are exact in binary.
  asIScriptModule* pModule = Script().Build("effect_params_each", R"(
    tString s = "";
    void Check(bool abOk, const tString&in asName) { if (!abOk) s += asName + " "; }
    tString Params() {
      cPostEffect_ToneMapping@ tone = cGraphics_CreatePostEffect_ToneMapping();
      tone.SetActive(false);
      tone.SetParams(0.25f, 1.5f, 0.75f, 0.5f, 64, cColor(0.5f, 0.25f, 1, 1), 0.125f);
      float k, g, i, b, w, f;
      cColor t;
      tone.GetParams(k, g, i, b, w, t, f);
      Check(!tone.IsActive(), "tone.SetParams switched it on");
      Check(k == 0.25f && g == 1.5f && i == 0.75f && b == 0.5f && w == 64 && f == 0.125f, "tone.GetParams");
      Check(t.r == 0.5f && t.g == 0.25f && t.b == 1 && t.a == 1, "tone tint");
      tone.FadeExposure(2, 5, 4);
      Check(tone.GetTransitionTime() == 4, "tone.GetTransitionTime");
      Check(tone.GetExposure() == 0, "tone.GetExposure");
      tone.SetColorGradingActive(false); tone.SetBloomActive(false); tone.SetFilmGrainActive(true);
      Check(!tone.GetColorGradingActive() && !tone.GetBloomActive() && tone.GetFilmGrainActive(), "tone switches");

      cPostEffect_ChromaticAberration@ chroma = cGraphics_CreatePostEffect_ChromaticAberration();
      Check(!chroma.IsActive(), "a new chromatic aberration is on");
      chroma.SetParams(0.5f, 1.5f, 30, cVector2f(0.25f, -0.5f));
      float ca, cr, ch;
      cVector2f co;
      chroma.GetParams(ca, cr, ch, co);
      Check(chroma.IsActive() && ca == 0.5f && cr == 1.5f && ch == 30 && co.x == 0.25f && co.y == -0.5f, "chroma");
      chroma.Reset();
      chroma.GetParams(ca, cr, ch, co);
      Check(chroma.IsActive() && ca == 0, "chroma.Reset");
      chroma.SetParams(0, 1.5f, 30, cVector2f(0.25f, -0.5f));
      Check(!chroma.IsActive(), "chroma at amount 0");

      cPostEffect_VideoDistortion@ video = cGraphics_CreatePostEffect_VideoDistortion();
      video.SetParams(0.5f, 3, 0.25f, 2, cVector2f(1, 2), cVector2f(3, 4));
      float va, vs, vl, vm;
      cVector2f vo, vb;
      video.GetParams(va, vs, vl, vm, vo, vb);
      Check(video.IsActive() && va == 0.5f && vs == 3 && vl == 0.25f && vm == 2 && vo.x == 1 && vo.y == 2 &&
            vb.x == 3 && vb.y == 4, "video");
      video.SetParams(0, 3, 0.25f, 2, cVector2f(1, 2), cVector2f(3, 4));
      Check(!video.IsActive(), "video at amount 0");

      cPostEffect_RadialBlur@ blur = cGraphics_CreatePostEffect_RadialBlur();
      blur.SetParams(5, 0, 1);
      Check(!blur.IsActive(), "blur at alpha 0");
      blur.SetParams(0.125f, 0.5f, 0.25f);
      float bs, ba, bd;
      blur.GetParams(bs, ba, bd);
      Check(blur.IsActive() && bs == 0.125f && ba == 0.5f && bd == 0.25f, "blur");
      blur.Reset();
      blur.GetParams(bs, ba, bd);
      Check(!blur.IsActive() && bs == 0.06f && ba == 0 && bd == 0, "blur.Reset");

      cPostEffect_ImageFadeFX@ fade = cGraphics_CreatePostEffect_ImageFadeFX();
      fade.SetParams(0, null, null, null);
      Check(!fade.IsActive(), "fade at amount 0");
      fade.SetParams(0.5f, null, null, null);
      float fa;
      fade.GetParams(fa);
      Check(fade.IsActive() && fa == 0.5f, "fade");

      cGraphics_DestroyPostEffect(tone);
      cGraphics_DestroyPostEffect(chroma);
      cGraphics_DestroyPostEffect(video);
      cGraphics_DestroyPostEffect(blur);
      cGraphics_DestroyPostEffect(fade);
      return s;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // An empty string means that no check failed; otherwise the message lists the names of those
  // that did.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Params()"), "");
}

TEST_F(GraphicsScriptApiDrawTest, WordWrapRowsReplaceTheArrayAndLengthsMatchTheFont) {
  iFontData* pFont = Resources()->GetFontManager()->CreateFontData("probe_font.fnt", 16, 32, 255);
  ASSERT_NE(pFont, nullptr);
  // The wrap length below is the midpoint between two measured lengths, which keeps it clear of
  // rounding at either end. With equal advances "ab" is two wide and "ab a" four, so the limit is
  // three.
  const cVector2f vSize(16, 16);
  // Room for "ab" and not for "ab a": two rows.
  const float fLength = pFont->GetLength(vSize, u"ab") + 0.5f * (pFont->GetLength(vSize, u"ab a") -
                                                                 pFont->GetLength(vSize, u"ab"));
  // Wrapped from C++ first: if the font or the length did not give two rows, the test stops here,
  // before the script's version is judged.
  tWStringVec vCppRows;
  pFont->GetWordWrapRows(fLength, vSize, u"ab ab", vCppRows);
  ASSERT_EQ(vCppRows.size(), 2u);
  // The array starts with five strings, more than the two rows expected. Appending would give 7
  // and overwriting from the front would leave 5, so a length of 2 shows that the old contents
  // were replaced.
  asIScriptModule* pModule = Script().Build("font", R"(
    tString Wrap(float afLength) {
      iFontData@ f = cResources_CreateFontData("probe_font.fnt");
      array<tWString> rows = {cString_To16Char("1"), cString_To16Char("2"), cString_To16Char("3"),
                              cString_To16Char("4"), cString_To16Char("5")};
      f.GetWordWrapRows(afLength, cVector2f(16, 16), cString_To16Char("ab ab"), rows);
      tString s = "" + rows.length();
      for (uint i = 0; i < rows.length(); ++i) s += " [" + cString_To8Char(rows[i]) + "]";
      s += " " + (f.GetLength(cVector2f(16, 16), cString_To16Char("ab ab")) ==
                  f.GetLength(cVector2f(16, 16), cString_To16Char("ab")) * 2 +
                  f.GetLength(cVector2f(16, 16), cString_To16Char(" ")));
      cResources_DestroyFontData(f);
      return s;
    }
    float Height() {
      iFontData@ f = cResources_CreateFontData("probe_font.fnt");
      float fHeight = f.GetHeight();
      cResources_DestroyFontData(f);
      return fHeight;
    }
    float Length() {
      iFontData@ f = cResources_CreateFontData("probe_font.fnt");
      float fLength = f.GetLength(cVector2f(16, 16), cString_To16Char("ab ab"));
      cResources_DestroyFontData(f);
      return fLength;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  // Wrap takes the length as a float argument, which is set on the context by hand between Prepare
  // and Execute.
  asIScriptContext* pContext = Script().Engine()->CreateContext();
  pContext->Prepare(pModule->GetFunctionByDecl("tString Wrap(float)"));
  pContext->SetArgFloat(0, fLength);
  ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
  EXPECT_EQ(*static_cast<tString*>(pContext->GetReturnObject()), "2 [ab] [ab] true");
  pContext->Release();
  // Compares the script's answer with the direct C++ call on the same text and size, so a size or
  // text changed on the way through the binding would show.
  EXPECT_FLOAT_EQ(Script().Call<float>(pModule, "float Length()"), pFont->GetLength(vSize, u"ab ab"));
  // The file's line height of 16 with no outline.
  EXPECT_FLOAT_EQ(Script().Call<float>(pModule, "float Height()"), 16.0f);
  // Gives back the font created at the top of the test; the script functions destroy the handles
  // they create themselves.
  Resources()->GetFontManager()->Destroy(pFont);
}

// A script callback of the deferred renderer draws two quads with only a position and a size:
// the device's own program shows the colour, the test's program the texture coordinates.
TEST_F(GraphicsScriptApiDrawTest, CallbackQuadWithPositionAndSizeIsOpaqueWhiteWithUnitUvs) {
  // The first quad covers x from 0 to 0.25 of the screen and the second from 0.5 to 1. gbAgain
  // starts out true and must end up false, so the later check also fails if Draw did not run.
  asIScriptModule* pModule = Script().Build("callback", R"(
    iGpuProgram@ gProgram;
    bool gbFirst = true;
    bool gbAgain = true;
    bool Setup() {
      @gProgram = cGraphics_CreateGpuProgramFromShaders("uv_quad", "uv_quad_vtx.vksl", "uv_quad_frag.vksl", null);
      return gProgram !is null;
    }
    void Draw(cRendererCallbackFunctions@ f) {
      f.SetFlatProjection();
      gbFirst = f.SetDepthTest(false);
      gbAgain = f.SetDepthTest(false);
      f.SetBlendMode(eMaterialBlendMode_None);
      f.SetProgram(null);
      f.DrawQuad(cVector3f(0, 0, 0), cVector2f(0.25f, 1));
      f.SetProgram(gProgram);
      f.DrawQuad(cVector3f(0.5f, 0, 0), cVector2f(0.5f, 1));
      f.SetProgram(null);
    }
    bool Again() { return gbAgain; }
  )");
  ASSERT_NE(pModule, nullptr);
  // Has to run before the frame is rendered, because Draw uses the program made here. If the
  // program could not be created, the test ends before drawing.
  ASSERT_TRUE(Script().Call<bool>(pModule, "bool Setup()"));

  cCallbackFrame frame(pModule);
  const std::vector<unsigned char> vPixels = frame.Render();
  // Checked ahead of the pixels, since a script that stopped halfway would otherwise show up as
  // nothing more than wrong colours.
  ASSERT_EQ(frame.Result(), asEXECUTION_FINISHED);
  // Depth testing was already off at the second call, so that call reports no change.
  EXPECT_FALSE(Script().Call<bool>(pModule, "bool Again()"));

  auto pixel = [&](int alX, int alYFromTop) {
    // The rows were read from the bottom up, so the row is flipped: for x 5 and y 2 from the top
    // it is row 120 - 1 - 2 = 117, at byte (117 * 160 + 5) * 4 = 74900.
    const size_t lIdx = static_cast<size_t>(((kHeight - 1 - alYFromTop) * kWidth + alX) * 4);
    return std::vector<int>{vPixels[lIdx], vPixels[lIdx + 1], vPixels[lIdx + 2]};
  };
  // The first quad covers x below a quarter of the screen in white; the space up to the middle
  // keeps the clear colour.
  for (int lY : {2, kHeight / 2, kHeight - 3}) {
    EXPECT_EQ(pixel(5, lY), (std::vector<int>{255, 255, 255})) << "row " << lY;
    // Column 45 lies in the gap between the first quad, which ends at 40, and the second, which
    // starts at 80.
    EXPECT_EQ(pixel(kWidth / 4 + 5, lY), (std::vector<int>{0, 0, 0})) << "row " << lY;
  }
  // The second: u runs from 0 at the middle to 1 at the right edge, v from 0 at the top to 1 at
  // the bottom, both sampled at pixel centres.
  for (int lX : {kWidth / 2 + 1, kWidth / 2 + 20, kWidth - 2}) {
    for (int lY : {1, kHeight / 3, kHeight - 2}) {
      // The half moves from the pixel's edge to its centre. Column 100 gives (100.5 - 80) / 80 =
      // 0.256, about 65 in red; row 1 gives 1.5 / 120 = 0.0125, about 3 in green. The tolerance of
      // 2 below leaves room for rounding to 8 bits.
      const float fU = (lX + 0.5f - kWidth / 2.0f) / (kWidth / 2.0f);
      const float fV = (lY + 0.5f) / kHeight;
      const std::vector<int> vPixel = pixel(lX, lY);
      EXPECT_NEAR(vPixel[0], fU * 255, 2) << lX << "," << lY;
      EXPECT_NEAR(vPixel[1], fV * 255, 2) << lX << "," << lY;
      // Blue is the vertex colour's own, so 255 shows that a quad drawn without a colour argument
      // is given white.
      EXPECT_EQ(vPixel[2], 255) << lX << "," << lY;
    }
  }
}

// A script callback's on/off setters answer true only when they change the state; its scissor
// rectangle, given as a position and a size or as a rectangle, bounds a full-screen quad; the
// device it is handed is the graphics module's.
TEST_F(GraphicsScriptApiDrawTest, CallbackSwitchesAnswerChangesAndBothScissorFormsClipTheQuad) {
  // Pattern ignores the first answer, as it depends on what the renderer left set. The second
  // SetScissorRect replaces the first, so the second quad must not fill the first rectangle's
  // surroundings. Passing true turns the scissor test on, which is why the last
  // SetScissorActive(false) counts as a change.
  asIScriptModule* pModule = Script().Build("callback_state", R"(
    tString gsSwitches;
    bool gbDevice = false;
    // Set (a change or not, by the state the renderer left), set again, set the other way, set that
    // again: the repeats answer false, the change true.
    tString Pattern(bool, bool b, bool c, bool d) { return "" + (!b && c && !d); }
    void Draw(cRendererCallbackFunctions@ f) {
      f.SetFlatProjection();
      gbDevice = f.GetLowLevelGfx() is cGraphics_GetLowLevel();
      bool a = f.SetDepthTest(false); bool b = f.SetDepthTest(false);
      bool c = f.SetDepthTest(true); bool d = f.SetDepthTest(true);
      gsSwitches += Pattern(a, b, c, d);
      a = f.SetDepthWrite(false); b = f.SetDepthWrite(false); c = f.SetDepthWrite(true); d = f.SetDepthWrite(true);
      gsSwitches += " " + Pattern(a, b, c, d);
      a = f.SetCullActive(false); b = f.SetCullActive(false); c = f.SetCullActive(true); d = f.SetCullActive(true);
      gsSwitches += " " + Pattern(a, b, c, d);
      a = f.SetStencilActive(true); b = f.SetStencilActive(true); c = f.SetStencilActive(false);
      d = f.SetStencilActive(false);
      gsSwitches += " " + Pattern(a, b, c, d);
      a = f.SetScissorActive(true); b = f.SetScissorActive(true); c = f.SetScissorActive(false);
      d = f.SetScissorActive(false);
      gsSwitches += " " + Pattern(a, b, c, d);
      f.SetDepthTest(false);
      f.SetCullActive(false);
      f.SetBlendMode(eMaterialBlendMode_None);
      f.SetProgram(null);
      f.SetScissorRect(cVector2l(40, 30), cVector2l(40, 60), true);
      f.DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1));
      f.SetScissorRect(cRect2l(120, 45, 20, 30), true);
      f.DrawQuad(cVector3f(0, 0, 0), cVector2f(1, 1));
      gsSwitches += " " + f.SetScissorActive(false);
    }
    tString Switches() { return gsSwitches + " " + gbDevice; }
  )");
  ASSERT_NE(pModule, nullptr);
  cCallbackFrame frame(pModule);
  const std::vector<unsigned char> vPixels = frame.Render();
  ASSERT_EQ(frame.Result(), asEXECUTION_FINISHED);
  // Five switch patterns, then the change reported by the last scissor switch, then the comparison
  // of the two device handles.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Switches()"), "true true true true true true true");

  // Both rectangles are centred vertically, so they cover the same rows from either edge.
  auto red = [&](int alX, int alY) { return static_cast<int>(vPixels[static_cast<size_t>((alY * kWidth + alX) * 4)]); };
  struct cProbe {
    int mlX, mlY, mlRed;
  };
  // With 120 rows, 30 to 89 mirrors onto itself because 119 - 89 = 30, and so does 45 to 74. The
  // probes stay a pixel or two away from each edge, inside and outside. Column 100 lies between
  // the rectangles and catches a quad that was drawn without clipping.
  const cProbe vProbes[] = {
      {41, 31, 255}, {78, 88, 255}, {60, 60, 255},  // inside the first rectangle (40..79, 30..89)
      {38, 60, 0},   {81, 60, 0},   {60, 28, 0},   {60, 91, 0},
      {121, 46, 255}, {138, 73, 255},  // inside the second (120..139, 45..74)
      {118, 60, 0},  {141, 60, 0},  {130, 43, 0},  {130, 76, 0}, {100, 60, 0},
  };
  for (const cProbe& probe : vProbes) {
    EXPECT_EQ(red(probe.mlX, probe.mlY), probe.mlRed) << probe.mlX << "," << probe.mlY;
  }
}

// The FXAA type casts to and from the base and answers the five base declarations; of two
// effects of one type, the composite's look-up by type gives the one added first, whatever the
// priorities.
TEST_F(GraphicsScriptApiDrawTest, FxaaAnswersTheBaseDeclarationsAndTypeLookUpGivesTheFirstAdded) {
  // Made from C++ and passed in as a base handle, so the script has to cast it down to the FXAA
  // type itself.
  iPostEffect* pFxaa = Graphics()->CreatePostEffectFromType("FXAA");
  ASSERT_NE(pFxaa, nullptr);
  // The effect added first has priority 9 and the later one priority 1. A look-up that followed
  // priority would therefore give the wrong one of the two. Once the first is removed, the same
  // look-up has to find the second.
  asIScriptModule* pModule = Script().Build("fxaa", R"(
    tString Fxaa(iPostEffect@ base) {
      cPostEffect_FXAA@ fxaa = cast<cPostEffect_FXAA>(base);
      tString s = "" + (fxaa !is null) + " " + (cast<cPostEffect_RadialBlur>(base) is null);
      iPostEffect@ again = fxaa;
      s += " " + (again is base);
      fxaa.SetActive(false);
      s += " " + fxaa.IsActive();
      fxaa.SetActive(true);
      s += " " + fxaa.IsActive() + " " + fxaa.IsDisabled();
      fxaa.SetDisabled(true);
      s += " " + fxaa.IsActive() + " " + fxaa.IsDisabled() + " " + base.IsActive();
      fxaa.SetDisabled(false);
      fxaa.Reset();
      s += " " + fxaa.IsActive();

      cPostEffect_RadialBlur@ late = cGraphics_CreatePostEffect_RadialBlur();
      cPostEffect_RadialBlur@ early = cGraphics_CreatePostEffect_RadialBlur();
      cPostEffectComposite@ comp = cGraphics_CreatePostEffectComposite();
      comp.AddPostEffect(late, 9);
      comp.AddPostEffect(early, 1);
      comp.AddPostEffect(fxaa, 5);
      s += " " + (comp.GetPostEffectFromType("RadialBlur") is late) + " " + (comp.GetPostEffectFromType("FXAA") is fxaa);
      comp.RemovePostEffect(late);
      s += " " + (comp.GetPostEffectFromType("RadialBlur") is early) + " " + comp.GetPostEffectNum();
      comp.RemovePostEffect(fxaa);
      cGraphics_DestroyPostEffectComposite(comp);
      cGraphics_DestroyPostEffect(late);
      cGraphics_DestroyPostEffect(early);
      return s;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  asIScriptContext* pContext = Script().Engine()->CreateContext();
  pContext->Prepare(pModule->GetFunctionByDecl("tString Fxaa(iPostEffect@)"));
  pContext->SetArgAddress(0, pFxaa);
  ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
  // Reading along the script: three true for the casts, then off, on and not disabled. Disabled,
  // it is inactive through both handles although it was set active; after enabling and Reset it is
  // active again. The rest are the look-ups and the two effects left after the removal.
  EXPECT_EQ(*static_cast<tString*>(pContext->GetReturnObject()),
            "true true true false true false false true false true true true true 2");
  pContext->Release();
  // The script takes this effect out of its composite but does not destroy it, so that is left to
  // the test that created it.
  Graphics()->DestroyPostEffect(pFxaa);
}

// A script callback draws the bound vertex buffer: with no arguments the whole of it in its own
// draw type, with a start and a count only that part. Texture units outside the device's are
// refused with a line.
TEST_F(GraphicsScriptApiDrawTest, CallbackDrawsTheCurrentBufferWholeOrInPartAndRefusesUnitsPastTheDevices) {
  // Two quads of the flat projection's unit square: indices 0 to 5 cover x 0 to 0.25, indices 6
  // to 11 cover x 0.5 to 0.75, both the full height; white through the test's program.
  iLowLevelGraphics* pDevice = gpDevice->mpDevice.get();
  // Sized for two quads: 8 vertices and 12 indices. The test owns the buffer while the script
  // merely keeps a handle in gBuffer, so the buffer has to stay alive through both frames.
  std::unique_ptr<iVertexBuffer> pBuffer(pDevice->CreateVertexBuffer(
      eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, false, 8, 12));
  ASSERT_NE(pBuffer, nullptr);
  // Positions are declared with four components but filled from three values. The test's vertex
  // program reads x and y and writes its own z and w, so the fourth component has no effect on the
  // picture.
  pBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  pBuffer->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  pBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  // The program multiplies the coordinates into the colour, so u and v of 1 at each corner keep
  // the white vertex colour white all over the quad.
  const float vUv[3] = {1, 1, 0};
  for (const float fLeft : {0.0f, 0.5f}) {
    // Corners run around the quad: left top, right top, right bottom, left bottom. The index list
    // below relies on this order.
    for (const auto& [fX, fY] : {std::pair{fLeft, 0.0f}, {fLeft + 0.25f, 0.0f}, {fLeft + 0.25f, 1.0f}, {fLeft, 1.0f}}) {
      const float vPos[3] = {fX, fY, 0};
      pBuffer->AddVertexVec3f(eVertexBufferElement_Position, vPos);
      pBuffer->AddVertexVec3f(eVertexBufferElement_TexCoord0, vUv);
      pBuffer->AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1));
    }
  }
  // Two triangles per quad, sharing the diagonal from its first to its third corner. The second
  // quad's indices start at position 6, which is the start that the partial draw passes along with
  // a count of 6.
  for (uint32_t lIdx : {0u, 1u, 2u, 0u, 2u, 3u, 4u, 5u, 6u, 4u, 6u, 7u}) pBuffer->AddIndex(lIdx);
  ASSERT_TRUE(pBuffer->Compile(0, false, true));

  // Three of the texture calls name a unit or a first unit outside 0 to 15 and must be reported.
  // The range of 1000 starts at a valid unit and must leave no such line. gbPart is a script
  // global, so the choice made by DrawPart holds for the next frame.
  asIScriptModule* pModule = Script().Build("callback_buffer", R"(
    iGpuProgram@ gProgram;
    iVertexBuffer@ gBuffer;
    bool gbPart = false;
    bool Setup(iVertexBuffer@ apBuffer) {
      @gBuffer = apBuffer;
      @gProgram = cGraphics_CreateGpuProgramFromShaders("uv_quad", "uv_quad_vtx.vksl", "uv_quad_frag.vksl", null);
      return gProgram !is null;
    }
    void Draw(cRendererCallbackFunctions@ f) {
      f.SetTexture(-1, null);
      f.SetTexture(16, null);
      f.SetTextureRange(null, -1, 3);
      f.SetTexture(0, null);
      f.SetTextureRange(null, 0, 1000);
      f.SetDepthTest(false);
      f.SetCullActive(false);
      f.SetBlendMode(eMaterialBlendMode_None);
      f.SetProgram(gProgram);
      f.SetVertexBuffer(gBuffer);
      if (gbPart) f.DrawCurrent(eVertexBufferDrawType_Tri, 6, 6);
      else f.DrawCurrent();
      f.SetVertexBuffer(null);
      f.SetProgram(null);
    }
    bool DrawPart() { gbPart = true; return gbPart; }
    tString Box() {
      cVector3f a = gBuffer.GetAABBMin(), b = gBuffer.GetAABBMax();
      return "" + a.x + " " + a.y + " " + a.z + " " + b.x + " " + b.y + " " + b.z;
    }
  )");
  ASSERT_NE(pModule, nullptr);
  {
    // Setup needs the buffer as an argument, so it is called through a context. It stores the
    // handle and creates the program, and both must be in place before the first frame calls Draw.
    asIScriptContext* pContext = Script().Engine()->CreateContext();
    pContext->Prepare(pModule->GetFunctionByDecl("bool Setup(iVertexBuffer@)"));
    pContext->SetArgAddress(0, pBuffer.get());
    ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
    ASSERT_TRUE(pContext->GetReturnByte() != 0);
    pContext->Release();
  }
  // The box of the buffer's positions.
  EXPECT_EQ(Script().Call<tString>(pModule, "tString Box()"),
            "0.000000 0.000000 0.000000 0.750000 1.000000 0.000000");
  // One frame object serves both renders, so the first and the second image differ just in the
  // part of the buffer that the script draws.
  cCallbackFrame frame(pModule);
  // The red channel across a middle row: the x ranges of the quads are white, the rest black.
  auto renderRow = [&]() {
    const std::vector<unsigned char> vPixels = frame.Render();
    std::vector<int> vRow;
    // The columns are 2, 38, 42, 78, 82, 118, 122 and 158: two near the ends of each quarter of
    // the width, so an edge that is off by more than two pixels at 40, 80 or 120 changes the row.
    for (int lX : {2, kWidth / 4 - 2, kWidth / 4 + 2, kWidth / 2 - 2, kWidth / 2 + 2, kWidth * 3 / 4 - 2,
                   kWidth * 3 / 4 + 2, kWidth - 2}) {
      // Red of the pixel in row 60; for column 2 that is byte (60 * 160 + 2) * 4 = 38408.
      vRow.push_back(vPixels[static_cast<size_t>(((kHeight / 2) * kWidth + lX) * 4)]);
    }
    return vRow;
  };
  test::cLogCapture log;
  EXPECT_EQ(renderRow(), (std::vector<int>{255, 255, 0, 0, 255, 255, 0, 0}));
  ASSERT_EQ(frame.Result(), asEXECUTION_FINISHED);
  // The messages are counted before the second render, because Draw makes the same refused calls
  // in each frame and the counts would double. The total of 3 also shows that the range of 1000
  // units left no line of this kind.
  EXPECT_EQ(log.CountContaining("SetTexture: texture unit -1 is not one of 0 to 15!"), 1);
  EXPECT_EQ(log.CountContaining("SetTexture: texture unit 16 is not one of 0 to 15!"), 1);
  EXPECT_EQ(log.CountContaining("SetTextureRange: texture unit -1 is not one of 0 to 15!"), 1);
  EXPECT_EQ(log.CountContaining("is not one of 0 to"), 3);

  // Switches the script to drawing from index 6 with a count of 6. In the next row the first
  // quad's two columns must turn black while the second quad's stay white.
  ASSERT_TRUE(Script().Call<bool>(pModule, "bool DrawPart()"));
  EXPECT_EQ(renderRow(), (std::vector<int>{0, 0, 0, 0, 255, 255, 0, 0}));
  ASSERT_EQ(frame.Result(), asEXECUTION_FINISHED);
}

}  // namespace
}  // namespace vyke
