#include "engine/graphics/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/GpuShader.h"
#include "engine/graphics/GpuShaderParser.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/MaterialType_Translucent.h"
#include "engine/graphics/PostEffect.h"
#include "engine/graphics/PostEffectComposite.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/GpuShaderManager.h"
#include "engine/resources/ResourceDirectory.h"
#include "engine/resources/Resources.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/scene/DecalMeshGenerator.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "tests/support/CoreBoxStandIn.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MaterialTypeTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

const char* const kDashes = "--------------------------------------------------------\n";

class cOpeningDevice : public test::cFakeShaderDevice {
 public:
  bool Init(int, int, int, int, eDisplayMode, int, int, const tString&, const cVector2l&) override { return true; }
};

// A module without device and resources: every operation reports the gap instead of crashing.
TEST(GraphicsTest, InitWithoutDeviceOrResources_ReportsTheGapAndCarriesOn) {
  struct cMissingPartsCase {
    int mlSetupFlags;
    bool mbExpectedResult;
    const char* msExpectedError;
  };
  const cMissingPartsCase vCases[] = {
      {0, true, "ERROR: The graphics module has no resources module to find its core files with\n"},
      {eEngineSetupFlag_Graphics, false, "ERROR: The graphics module has no device to initialise\n"},
  };
  for (const cMissingPartsCase& test : vCases) {
    cGraphics graphics(nullptr, nullptr);
    test::cLogCapture capture;
    EXPECT_EQ(graphics.Init(-1, -1, 32, 0, 1, 0, 0, "", cVector2l(-1, -1), nullptr, nullptr, test.mlSetupFlags),
              test.mbExpectedResult)
        << test.mlSetupFlags;
    EXPECT_EQ(capture.Count(test.msExpectedError), 1) << test.mlSetupFlags;
    EXPECT_FALSE(graphics.IsLowLevelInitialized());
    EXPECT_EQ(graphics.CreateGpuProgramFromShaders("nullProgram", "null_vtx.vksl", "null_frag.vksl", nullptr),
              nullptr);
  }
}

class GraphicsInitTest : public ::testing::Test {
 protected:
  void SetUp() override { mResources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }

  cOpeningDevice mDevice;
  test::cCoreBoxBackEnd mBackEnd;
  cResources mResources{&mBackEnd, &mDevice};
};

// Before Init the module holds its two back ends and nothing else; what it is asked for then
// finds nothing, and it goes without having started.
TEST_F(GraphicsInitTest, AConstructedModuleHoldsItsDeviceAndNothingMade) {
  auto pGraphics = std::make_unique<cGraphics>(&mDevice, &mBackEnd);
  EXPECT_EQ(pGraphics->GetLowLevel(), &mDevice);
  EXPECT_EQ(pGraphics->GetResources(), nullptr);
  EXPECT_EQ(pGraphics->GetMeshCreator(), nullptr);
  EXPECT_EQ(pGraphics->GetTextureCreator(), nullptr);
  EXPECT_EQ(pGraphics->GetDecalMeshGenerator(), nullptr);
  EXPECT_FALSE(pGraphics->IsLowLevelInitialized());
  EXPECT_EQ(pGraphics->GetRendererNum(), 0);
  EXPECT_EQ(pGraphics->GetRenderer(eRenderer_Main), nullptr);
  EXPECT_EQ(pGraphics->GetMaterialType("soliddiffuse"), nullptr);
  EXPECT_TRUE(pGraphics->GetPostEffectTypes().empty());
  EXPECT_TRUE(pGraphics->GetPostEffectComposites().empty());
  EXPECT_TRUE(pGraphics->GetTempFrameBuffers().empty());
  EXPECT_EQ(pGraphics->GetTextureNum(), 0u);
  EXPECT_EQ(pGraphics->GetHeightMapNum(), 0u);
  pGraphics->VariableUpdate(0.5f);
  pGraphics->ReloadRendererData();
  pGraphics->ReloadMaterials();
  test::cLogCapture capture;
  pGraphics.reset();
  EXPECT_EQ(capture.Count("Exiting Graphics Module\n"), 1);
  EXPECT_EQ(capture.CountContaining("- "), 0);
  gMaterialTypesAlive = true;
}

TEST_F(GraphicsInitTest, WithTheGraphicsFlag_CreatesRenderersMaterialTypesAndPostEffectTypesInOrder) {
  test::cLogCapture capture;
  auto pGraphics = std::make_unique<cGraphics>(&mDevice, nullptr);
  EXPECT_TRUE(pGraphics->Init(640, 480, 32, 60, 0, 0, -1, "Cap", cVector2l(1, 2), &mResources, nullptr,
                              eEngineSetupFlag_Graphics));
  const std::vector<std::string> vExpected = {
      "Initializing Graphics Module\n",
      kDashes,
      "Init lowlevel graphics: 640x480 bpp:32 rr: 60 fs:0 ms:0 driver: -1 cap:'Cap' pos:(1x2)\n",
      " Adding engine materials\n",
      " Adding engine post effects\n",
      std::string(kDashes) + "\n",
  };
  std::vector<std::string> vLines;
  for (const std::string& sLine : capture.Lines()) {
    if (std::find(vExpected.begin(), vExpected.end(), sLine) != vExpected.end()) vLines.push_back(sLine);
  }
  EXPECT_EQ(vLines, vExpected);
  EXPECT_TRUE(pGraphics->IsLowLevelInitialized());
  EXPECT_EQ(gRendererColorSpaceMode, 1);
  // The shader parser knows its environment before the first program is built.
  ASSERT_NE(mResources.GetGpuShaderManager()->GetParser(), nullptr);
  EXPECT_TRUE(mResources.GetGpuShaderManager()->GetParser()->GetEnvironmentVars()->Exists("Lang_Fake"));

  EXPECT_EQ(pGraphics->GetRendererNum(), 3);
  EXPECT_EQ(pGraphics->GetRenderer(eRenderer_Main)->GetName(), "Deferred");
  EXPECT_EQ(pGraphics->GetRenderer(eRenderer_WireFrame)->GetName(), "WireFrame");
  EXPECT_EQ(pGraphics->GetRenderer(eRenderer_Simple)->GetName(), "Simple");
  EXPECT_EQ(eRenderer_WireFrame, 1);
  EXPECT_EQ(eRenderer_Simple, 2);
  EXPECT_EQ(pGraphics->GetRenderer(3), nullptr);
  pGraphics->VariableUpdate(0.25f);
  EXPECT_FLOAT_EQ(pGraphics->GetRenderer(eRenderer_Simple)->GetTimeCount(), 0.25f);

  EXPECT_NE(pGraphics->GetMaterialType("Translucent"), nullptr);
  EXPECT_TRUE(pGraphics->GetMaterialType("SolidDiffuse")->IsDataLoaded());
  EXPECT_NE(pGraphics->GetMaterialType("projectedUV"), nullptr);
  EXPECT_EQ(pGraphics->GetMaterialType("ProjectedUV"), nullptr);

  std::vector<tString> vTypes;
  for (iPostEffectType* pType : pGraphics->GetPostEffectTypes()) {
    vTypes.push_back(pType->GetName());
    EXPECT_TRUE(pType->GetProgramsCreated());
  }
  EXPECT_EQ(vTypes, (std::vector<tString>{"ImageTrail", "RadialBlur", "ToneMapping", "ChromaticAberration",
                                          "VideoDistortion", "ImageFadeFX", "FXAA"}));

  capture.Clear();
  pGraphics.reset();
  EXPECT_FALSE(gMaterialTypesAlive);
  gMaterialTypesAlive = true;
  // The teardown opens with its heading and a dashed line and closes with a dashed line of its own.
  const std::vector<std::string>& vDown = capture.Lines();
  const auto itExit = std::find(vDown.begin(), vDown.end(), "Exiting Graphics Module\n");
  ASSERT_NE(itExit, vDown.end());
  ASSERT_NE(itExit + 1, vDown.end());
  EXPECT_EQ(*(itExit + 1), kDashes);
  EXPECT_EQ(std::count(vDown.begin(), vDown.end(), "Exiting Graphics Module\n"), 1);
  EXPECT_EQ(vDown.back(), std::string(kDashes) + "\n");
}

TEST_F(GraphicsInitTest, WithoutTheGraphicsFlag_StillLoadsTheShaderCacheButMakesNoRenderer) {
  test::cTempFolder folder;
  folder.Write("_shadersource/shadercache.xml",
               "<ShaderCache><Cache><Shader Name=\"x\" ShaderType=\"0\" Date=\"1/1/2020 0:00:00\" SourceStart=\"0\" "
               "SourceEnd=\"1\"/></Cache><Links/></ShaderCache>");
  folder.Write("_shadersource/shadersource.vkss", "x");
  test::cWorkingFolder working(folder.Root());
  test::cLogCapture capture;
  cGraphics graphics(&mDevice, nullptr);
  graphics.Init(640, 480, 32, 60, 0, 0, -1, "", cVector2l(0, 0), &mResources, nullptr, 0);
  EXPECT_EQ(mResources.GetGpuShaderManager()->GetCacheEntries().size(), 1u);
  EXPECT_NE(graphics.GetMeshCreator(), nullptr);
  EXPECT_NE(graphics.GetTextureCreator(), nullptr);
  EXPECT_NE(graphics.GetDecalMeshGenerator(), nullptr);
  EXPECT_EQ(graphics.GetRendererNum(), 0);
  EXPECT_EQ(graphics.GetMaterialType("soliddiffuse"), nullptr);
  EXPECT_TRUE(graphics.GetPostEffectTypes().empty());
  EXPECT_EQ(capture.Count(" Adding engine materials\n"), 0);
  // The device is not opened: no line for it, and the module does not count it as initialised.
  EXPECT_EQ(capture.CountContaining("Init lowlevel graphics"), 0);
  EXPECT_FALSE(graphics.IsLowLevelInitialized());
  EXPECT_EQ(capture.Count(" Adding engine post effects\n"), 0);
  EXPECT_EQ(capture.Lines().back(), std::string(kDashes) + "\n");
  ASSERT_NE(mResources.GetGpuShaderManager()->GetParser(), nullptr);
  EXPECT_FALSE(mResources.GetGpuShaderManager()->GetParser()->GetEnvironmentVars()->Exists("Lang_Fake"));
}

TEST_F(GraphicsInitTest, InitAddsTheCoreFoldersAndObjectsTheDeviceCannotMakeAreReportedAndNotKept) {
  cGraphics graphics(&mDevice, nullptr);
  {
    test::cLogCapture quiet;
    graphics.Init(640, 480, 32, 60, 0, 0, -1, "", cVector2l(0, 0), &mResources, nullptr, 0);
  }
  std::vector<cResourceDirectory> vCore;
  for (const cResourceDirectory& dir : mResources.GetResourceDirs()) {
    if (dir.msPath.rfind(u"core/", 0) == 0) vCore.push_back(dir);
  }
  EXPECT_EQ(vCore, (std::vector<cResourceDirectory>{{u"core/shaders", true, "*.*", false},
                                                    {u"core/textures", false, "*.*", false},
                                                    {u"core/models", false, "*.*", false}}));
  // The decal generator starts with no material, no buffer and a budget of 250 triangles.
  ASSERT_NE(graphics.GetDecalMeshGenerator(), nullptr);
  EXPECT_EQ(graphics.GetDecalMeshGenerator()->GetMaxTriangles(), 250);
  EXPECT_EQ(graphics.GetDecalMeshGenerator()->GetVertexBuffer(), nullptr);
  EXPECT_TRUE(graphics.GetDecalMeshGenerator()->GetMaterialFile().empty());
  EXPECT_EQ(graphics.GetDecalMeshGenerator()->GetTriangleNum(), 0);
  // Its box starts as a unit cube at the origin along the world axes: right x, up y, forward z,
  // so a new size of (2, 4, 6) spans 2 along x, 4 along y and 6 along z.
  cDecalMeshGenerator* pDecals = graphics.GetDecalMeshGenerator();
  EXPECT_EQ(pDecals->GetBoundingVolume()->GetSize(), cVector3f(1, 1, 1));
  EXPECT_EQ(pDecals->GetBoundingVolume()->GetWorldCenter(), cVector3f(0, 0, 0));
  pDecals->SetSize(cVector3f(2, 4, 6));
  const cVector3f vSpan = pDecals->GetBoundingVolume()->GetSize();
  EXPECT_NEAR(vSpan.x, 2, 1e-5f);
  EXPECT_NEAR(vSpan.y, 4, 1e-5f);
  EXPECT_NEAR(vSpan.z, 6, 1e-5f);

  // The device makes no frame buffers, depth-stencil buffers or textures.
  test::cLogCapture log;
  EXPECT_EQ(graphics.CreateFrameBuffer("fb"), nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not create a frame buffer!\n"), 1);
  EXPECT_EQ(graphics.CreateDepthStencilBuffer(cVector2l(512, 256), 24, 8, true), nullptr);
  EXPECT_EQ(log.Count("ERROR: Could not create a depth stencil buffer size 512x256, depthbits: 24 stencilbits: 8\n"), 1);
  // Both are the graphics module's errors.
  EXPECT_EQ(log.LabelsContaining("Could not create a"), (std::vector<int>{eLogLabel_Graphics, eLogLabel_Graphics}));
  EXPECT_EQ(graphics.FindDepthStencilBuffer(cVector2l(512, 256), 0, 0), nullptr);
  EXPECT_EQ(graphics.GetTempFrameBuffer(cVector2l(64, 64), ePixelFormat_RGBA, 0), nullptr);
  EXPECT_TRUE(graphics.GetTempFrameBuffers().empty());

  // A program is bound to the module's resources.
  iGpuProgram* pProgram = graphics.CreateGpuProgram("bare");
  ASSERT_NE(pProgram, nullptr);
  EXPECT_EQ(pProgram->GetResources(), &mResources);
  graphics.DestroyGpuProgram(pProgram);
}

// A type made with the graphics module and the resources module owns a program-variant manager
// of one set per render mode, nameless until the type is named; without either it has none.
TEST_F(GraphicsInitTest, AMaterialTypeMakesANamelessVariantManagerOfOneSetPerRenderMode) {
  // The module's teardown marks the material types gone; the tests after this one need them back.
  struct cTypesAliveAgain {
    ~cTypesAliveAgain() { gMaterialTypesAlive = true; }
  } typesAliveAgain;
  cGraphics graphics(&mDevice, nullptr);
  test::cLogCapture quiet;
  cMaterialType_Translucent type(&graphics, &mResources);
  ProgramComboManager* pManager = type.GetProgramComboManager();
  ASSERT_NE(pManager, nullptr);
  EXPECT_EQ(pManager->GetName(), "");
  for (int lMode = 0; lMode < kMaterialRenderModeNum; ++lMode) EXPECT_NE(pManager->GetProgramSet(lMode), nullptr) << lMode;
  EXPECT_EQ(kMaterialRenderModeNum, 5);
  EXPECT_EQ(pManager->GetProgramSet(kMaterialRenderModeNum), nullptr);
  type.SetName("glass");
  EXPECT_EQ(pManager->GetName(), "glass");
  EXPECT_EQ(type.GetName(), "glass");
  cMaterialType_Translucent bare(&graphics, nullptr);
  EXPECT_EQ(bare.GetProgramComboManager(), nullptr);
}

// The device's answer to its own Init is not looked at: the module counts it as opened.
TEST_F(GraphicsInitTest, ADeviceThatRefusesItsInitStillCountsAsInitialised) {
  test::cFakeShaderDevice refusing;
  {
    test::cLogCapture quiet;
    cGraphics graphics(&refusing, nullptr);
    EXPECT_TRUE(graphics.Init(640, 480, 32, 60, 0, 0, -1, "", cVector2l(0, 0), &mResources, nullptr,
                              eEngineSetupFlag_Graphics));
    EXPECT_TRUE(graphics.IsLowLevelInitialized());
    EXPECT_EQ(graphics.GetRendererNum(), 3);
  }
  gMaterialTypesAlive = true;
}

// Records what the module opens it with.
class cRecordingDevice : public test::cFakeShaderDevice {
 public:
  bool Init(int alWidth, int alHeight, int alBpp, int alRefreshRate, eDisplayMode aDisplayMode, int alMultisampling,
            int alDriver, const tString& asCaption, const cVector2l& avPos) override {
    mvInts = {alWidth, alHeight, alBpp, alRefreshRate, static_cast<int>(aDisplayMode), alMultisampling, alDriver};
    msCaption = asCaption;
    mvPos = avPos;
    return true;
  }
  std::vector<int> mvInts;
  tString msCaption;
  cVector2l mvPos = cVector2l(0, 0);
};

// The device is opened with the nine values Init was given, in their order; a display mode the
// device does not know opens a window, with a line that says so. No renderer lies below index 0.
TEST_F(GraphicsInitTest, TheDeviceIsOpenedWithTheValuesInitWasGiven) {
  const struct {
    int mlDisplayMode, mlOpenedAs;
    bool mbLine;
  } vCases[] = {{1, 1, false}, {7, static_cast<int>(eDisplayMode_Windowed), true}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.mlDisplayMode);
    cRecordingDevice device;
    {
      test::cLogCapture log;
      cGraphics graphics(&device, nullptr);
      graphics.Init(800, 600, 24, 75, c.mlDisplayMode, 4, 2, "Title", cVector2l(10, 20), &mResources, nullptr,
                    eEngineSetupFlag_Graphics);
      EXPECT_EQ(device.mvInts, (std::vector<int>{800, 600, 24, 75, c.mlOpenedAs, 4, 2}));
      EXPECT_EQ(device.msCaption, "Title");
      EXPECT_EQ(device.mvPos, cVector2l(10, 20));
      EXPECT_EQ(log.CountContaining("Unknown display mode 7, opening a window instead"), c.mbLine ? 1 : 0);
      EXPECT_EQ(log.Count("Init lowlevel graphics: 800x600 bpp:24 rr: 75 fs:" + std::to_string(c.mlDisplayMode) +
                          " ms:4 driver: 2 cap:'Title' pos:(10x20)\n"),
                1);
      EXPECT_EQ(graphics.GetRenderer(-1), nullptr);
    }
    gMaterialTypesAlive = true;
  }
  // Without the graphics flag the device is never opened.
  cRecordingDevice closed;
  {
    test::cLogCapture quiet;
    cGraphics graphics(&closed, nullptr);
    EXPECT_TRUE(graphics.Init(800, 600, 24, 75, 1, 4, 2, "Title", cVector2l(10, 20), &mResources, nullptr, 0));
  }
  EXPECT_TRUE(closed.mvInts.empty());
  EXPECT_TRUE(closed.msCaption.empty());

  // Of the set-up flags only bit 1 is read: every other bit set opens nothing, and with bit 1
  // among others the device is opened and the module made whole.
  EXPECT_EQ(eEngineSetupFlag_Graphics, 1);
  const struct {
    int mlFlags;
    bool mbOpened;
  } vFlagCases[] = {{~1, false}, {1 | 2 | 8 | 0x100, true}};
  for (const auto& c : vFlagCases) {
    SCOPED_TRACE(c.mlFlags);
    cRecordingDevice device;
    {
      test::cLogCapture quiet;
      cGraphics graphics(&device, nullptr);
      EXPECT_TRUE(graphics.Init(800, 600, 24, 75, 1, 4, 2, "Title", cVector2l(10, 20), &mResources, nullptr,
                                c.mlFlags));
      EXPECT_EQ(graphics.IsLowLevelInitialized(), c.mbOpened);
      EXPECT_EQ(graphics.GetRendererNum(), c.mbOpened ? 3 : 0);
      EXPECT_EQ(graphics.GetMaterialType("soliddiffuse") != nullptr, c.mbOpened);
      EXPECT_EQ(graphics.GetPostEffectTypes().size(), c.mbOpened ? 7u : 0u);
    }
    EXPECT_EQ(device.mvInts.empty(), !c.mbOpened);
    gMaterialTypesAlive = true;
  }
}

// Every renderer's clock goes on by the frame's step and starts again from the remainder past
// 10000 seconds; materials animate on the main renderer's clock, whatever step they are given.
TEST_F(GraphicsInitTest, TheRenderersClockWrapsAtTenThousandSecondsAndDrivesMaterialAnimations) {
  {
    test::cLogCapture quiet;
    cGraphics graphics(&mDevice, nullptr);
    graphics.Init(640, 480, 32, 60, 0, 0, -1, "", cVector2l(0, 0), &mResources, nullptr, eEngineSetupFlag_Graphics);
    cMaterial material("m", u"", &graphics, nullptr, nullptr);
    material.AddUvAnimation(eMaterialUvAnimation_Translate, 0.5f, 0, eMaterialAnimationAxis_X);

    graphics.VariableUpdate(9999.5f);
    material.UpdateBeforeRendering(100);
    EXPECT_FLOAT_EQ(cMath::MatrixMul(material.GetUvMatrix(), cVector3f(0, 0, 0)).x, 0.5f * 9999.5f);

    graphics.VariableUpdate(1.0f);
    for (int i = 0; i < graphics.GetRendererNum(); ++i)
      EXPECT_FLOAT_EQ(graphics.GetRenderer(i)->GetTimeCount(), 0.5f) << i;
    material.UpdateBeforeRendering(100);
    EXPECT_FLOAT_EQ(cMath::MatrixMul(material.GetUvMatrix(), cVector3f(0, 0, 0)).x, 0.25f);
  }
  gMaterialTypesAlive = true;
}

// Shows its material's diffuse slot in unit 0 of the diffuse mode.
class cDiffuseUnitMaterialType : public iMaterialType {
 public:
  cDiffuseUnitMaterialType() : iMaterialType(nullptr, nullptr) {}
  iTexture* GetTextureForUnit(cMaterial* apMaterial, eMaterialRenderMode aMode, int alUnit) override {
    return aMode == eMaterialRenderMode_Diffuse && alUnit == 0 ? apMaterial->GetTexture(eMaterialTexture_Diffuse)
                                                               : nullptr;
  }
};

// A material's texture frames follow the main renderer's clock too, not the step it is given:
// at 2.5 seconds a loop of four one-second frames shows frame 2 (the step 100 would give 0).
TEST_F(GraphicsInitTest, TextureAnimationsRunOnTheMainRenderersClock) {
  {
    test::cLogCapture quiet;
    cGraphics graphics(&mDevice, nullptr);
    graphics.Init(640, 480, 32, 60, 0, 0, -1, "", cVector2l(0, 0), &mResources, nullptr, eEngineSetupFlag_Graphics);
    cDiffuseUnitMaterialType type;
    cTestTexture frames(4);
    cMaterial material("m", u"", &graphics, nullptr, &type);
    material.SetAutoDestroyTextures(false);
    material.SetTexture(eMaterialTexture_Diffuse, &frames);
    material.SetTextureAnimMode(eMaterialTexture_Diffuse, eTextureAnimMode_Loop);
    material.SetTextureAnimFrameTime(eMaterialTexture_Diffuse, 1.0f);
    material.Compile();
    ASSERT_TRUE(material.HasAnimatedTextures());
    graphics.VariableUpdate(2.5f);
    material.UpdateBeforeRendering(100);
    EXPECT_EQ(material.GetTextureInUnit(eMaterialRenderMode_Diffuse, 0), frames.GetFrameTexture(2));
    graphics.VariableUpdate(1.0f);
    material.UpdateBeforeRendering(100);
    EXPECT_EQ(material.GetTextureInUnit(eMaterialRenderMode_Diffuse, 0), frames.GetFrameTexture(3));
  }
  gMaterialTypesAlive = true;
}

// A program built from two shaders hands them back to the shader manager when it is destroyed,
// unless told to keep them; when one of the two is missing, the one found goes back at once.
TEST_F(GraphicsInitTest, ProgramsHandTheirShadersBackToTheShaderManager) {
  test::cTempFolder folder;
  folder.Write("shaders/plain_vtx.vksl", "vertex\n");
  folder.Write("shaders/plain_frag.vksl", "fragment\n");
  folder.Write("shaders/broken_frag.vksl", "NOLINK\n");
  mResources.AddResourceDir(folder.Path("shaders"), true);
  test::cLogCapture log;
  cGraphics graphics(&mDevice, nullptr);
  graphics.Init(640, 480, 32, 60, 0, 0, -1, "", cVector2l(0, 0), &mResources, nullptr, 0);

  iGpuProgram* pProgram = graphics.CreateGpuProgramFromShaders("plain", "plain_vtx.vksl", "plain_frag.vksl", nullptr);
  ASSERT_NE(pProgram, nullptr);
  EXPECT_TRUE(pProgram->GetAutoDestroyShaders());
  iGpuShader* pVertex = pProgram->GetShader(eGpuShaderType_Vertex);
  iGpuShader* pFragment = pProgram->GetShader(eGpuShaderType_Fragment);
  ASSERT_TRUE(pVertex && pFragment);
  EXPECT_EQ(pVertex->GetShaderType(), eGpuShaderType_Vertex);
  EXPECT_EQ(pFragment->GetShaderType(), eGpuShaderType_Fragment);
  EXPECT_EQ(pVertex->GetUserCount(), 1u);
  graphics.DestroyGpuProgram(pProgram);
  EXPECT_EQ(pVertex->GetUserCount(), 0u);
  EXPECT_EQ(pFragment->GetUserCount(), 0u);

  pProgram = graphics.CreateGpuProgramFromShaders("kept", "plain_vtx.vksl", "plain_frag.vksl", nullptr);
  ASSERT_NE(pProgram, nullptr);
  pProgram->SetAutoDestroyShaders(false);
  graphics.DestroyGpuProgram(pProgram);
  EXPECT_EQ(pVertex->GetUserCount(), 1u);
  EXPECT_EQ(pFragment->GetUserCount(), 1u);
  // A program that knows no resources module has no manager to hand its shaders to: deleting it
  // leaves them with the users they have.
  iGpuProgram* pLoose = mDevice.CreateGpuProgram("loose");
  ASSERT_NE(pLoose, nullptr);
  ASSERT_EQ(pLoose->GetResources(), nullptr);
  pLoose->SetShader(eGpuShaderType_Vertex, pVertex);
  pLoose->SetShader(eGpuShaderType_Fragment, pFragment);
  delete pLoose;
  EXPECT_EQ(pVertex->GetUserCount(), 1u);
  EXPECT_EQ(pFragment->GetUserCount(), 1u);
  mResources.GetGpuShaderManager()->Destroy(pVertex);
  mResources.GetGpuShaderManager()->Destroy(pFragment);

  const int lPrograms = mDevice.mlLivePrograms;
  log.Clear();
  EXPECT_EQ(graphics.CreateGpuProgramFromShaders("half", "plain_vtx.vksl", "missing_frag.vksl", nullptr), nullptr);
  EXPECT_EQ(pVertex->GetUserCount(), 0u);
  EXPECT_EQ(mDevice.mlLivePrograms, lPrograms);
  // The shader manager names the missing file; the module adds nothing of its own.
  EXPECT_GE(log.CountContaining("missing_frag.vksl"), 1);
  EXPECT_EQ(log.CountContaining("GPU program"), 0);

  // A program whose link fails is handed out all the same, with both shaders, and stays the
  // module's until the module destroys it.
  const int lLive = mDevice.mlLivePrograms;
  iGpuProgram* pBroken = graphics.CreateGpuProgramFromShaders("broken", "plain_vtx.vksl", "broken_frag.vksl", nullptr);
  ASSERT_NE(pBroken, nullptr);
  EXPECT_FALSE(pBroken->Link());
  EXPECT_EQ(pBroken->GetName(), "broken");
  EXPECT_NE(pBroken->GetShader(eGpuShaderType_Vertex), nullptr);
  EXPECT_NE(pBroken->GetShader(eGpuShaderType_Fragment), nullptr);
  EXPECT_EQ(mDevice.mlLivePrograms, lLive + 1);
  graphics.DestroyGpuProgram(pBroken);
  EXPECT_EQ(mDevice.mlLivePrograms, lLive);
}

// Makes textures and frame buffers that never validate, and counts what is still alive.
class cUnfinishedFrameBufferDevice : public cOpeningDevice {
 public:
  class cUnfinishedFrameBuffer : public iFrameBuffer {
   public:
    cUnfinishedFrameBuffer(const tString& asName, int* apLive) : iFrameBuffer(asName, nullptr), mpLive(apLive) {
      ++*mpLive;
    }
    ~cUnfinishedFrameBuffer() override { --*mpLive; }
    void SetTexture2D(int alIdx, iTexture* apTexture, int) override { mpColorAttachments[alIdx] = apTexture; }
    void SetTexture3D(int, iTexture*, int, int) override {}
    void SetTextureCube(int, iTexture*, int, int) override {}
    void SetDepthTexture2D(iTexture*, int) override {}
    void SetDepthTextureCube(iTexture*, int, int) override {}
    void SetDepthStencilBuffer(iDepthStencilBuffer*) override {}
    void SetFrameBufferValue(bool) override {}
    bool GetFrameBufferValue() const override { return false; }
    bool CompileAndValidate() override { return false; }
    void PostBindUpdate() override {}

   private:
    int* mpLive;
  };
  iTexture* CreateTexture(const tString& asName, eTextureType, eTextureUsage) override {
    auto* pTexture = new cTestTexture(1, asName);
    pTexture->mbAcceptsData = true;
    return pTexture;
  }
  iFrameBuffer* CreateFrameBuffer(const tString& asName) override {
    return new cUnfinishedFrameBuffer(asName, &mlLiveFrameBuffers);
  }
  int mlLiveFrameBuffers = 0;
};

TEST_F(GraphicsInitTest, ATempFrameBufferThatDoesNotValidateIsDroppedWithItsTextureAndNoMessage) {
  cUnfinishedFrameBufferDevice device;
  cGraphics graphics(&device, nullptr);
  {
    test::cLogCapture quiet;
    graphics.Init(640, 480, 32, 60, 0, 0, -1, "", cVector2l(0, 0), &mResources, nullptr, 0);
  }
  test::cLogCapture log;
  EXPECT_EQ(graphics.GetTempFrameBuffer(cVector2l(32, 16), ePixelFormat_RGBA, 0), nullptr);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(graphics.GetTempFrameBuffers().empty());
  EXPECT_EQ(graphics.GetTextureNum(), 0u);
  EXPECT_EQ(device.mlLiveFrameBuffers, 0);
}

class cSrgbDevice : public cOpeningDevice {
 public:
  int GetCaps(eGraphicCaps aType) override { return aType == eGraphicCaps_TextureSRGB ? 1 : 0; }
};

TEST_F(GraphicsInitTest, ADeviceWithSrgbTexturesGetsHardwareColourCorrection) {
  cSrgbDevice device;
  {
    test::cLogCapture quiet;
    cGraphics graphics(&device, nullptr);
    graphics.Init(640, 480, 32, 60, 0, 0, -1, "", cVector2l(0, 0), &mResources, nullptr, eEngineSetupFlag_Graphics);
    EXPECT_EQ(gRendererColorSpaceMode, 3);
  }
  gRendererColorSpaceMode = 1;
  gMaterialTypesAlive = true;
}

// A reload gives every material type its data back and loads it again: each ends loaded, with its
// program sets defined anew, and the types stay the ones registered.
TEST_F(GraphicsInitTest, ReloadingMaterialsLeavesEveryTypeLoadedWithItsProgramSets) {
  test::cLogCapture quiet;
  cGraphics graphics(&mDevice, nullptr);
  graphics.Init(640, 480, 32, 60, 0, 0, -1, "", cVector2l(0, 0), &mResources, nullptr, eEngineSetupFlag_Graphics);
  const char* const vNames[] = {"decal", "projectedUV", "soliddiffuse", "terrain", "terraindecal", "translucent",
                                "water"};
  std::vector<iMaterialType*> vTypes;
  for (const char* sName : vNames) {
    vTypes.push_back(graphics.GetMaterialType(sName));
    ASSERT_NE(vTypes.back(), nullptr) << sName;
  }
  graphics.ReloadMaterials();
  for (size_t i = 0; i < vTypes.size(); ++i) {
    SCOPED_TRACE(vNames[i]);
    EXPECT_EQ(graphics.GetMaterialType(vNames[i]), vTypes[i]);
    EXPECT_TRUE(vTypes[i]->IsDataLoaded());
    // Registered under the name as written, which its program sets carry too.
    EXPECT_EQ(vTypes[i]->GetName(), vNames[i]);
    ASSERT_NE(vTypes[i]->GetProgramComboManager(), nullptr);
    EXPECT_EQ(vTypes[i]->GetProgramComboManager()->GetName(), vNames[i]);
  }
  ProgramComboManager* pSolid = graphics.GetMaterialType("soliddiffuse")->GetProgramComboManager();
  ASSERT_NE(pSolid, nullptr);
  EXPECT_EQ(pSolid->GetProgramSet(eMaterialRenderMode_Diffuse)->msName, "Diffuse");
  gMaterialTypesAlive = true;
}

// Materials that fetched their programs before a reload (a script may ask for one at any time)
// fetch them again after it: the reload freed the old ones, which are neither drawn with nor given
// back to the new sets.
TEST_F(GraphicsInitTest, MaterialsFetchTheirProgramsAgainAfterAReload) {
  test::cTempFolder folder;
  for (const char* sFile : {"deferred_base_vtx.vksl", "deferred_base_frag.vksl", "deferred_gbuffer_solid_frag.vksl",
                            "deferred_illumination_solid_frag.vksl", "deferred_gbuffer_decal_frag.vksl"})
    folder.Write(sFile, "x\n");
  mResources.AddResourceDir(folder.Path(), false);
  // An earlier module's teardown may have left the flag down; this module's types are alive.
  gMaterialTypesAlive = true;
  test::cLogCapture quiet;
  cGraphics graphics(&mDevice, nullptr);
  graphics.Init(640, 480, 32, 60, 0, 0, -1, "", cVector2l(0, 0), &mResources, nullptr, eEngineSetupFlag_Graphics);
  struct cReloadCase {
    const char* msType;
    std::vector<eMaterialRenderMode> mvModes;
  };
  const cReloadCase vCases[] = {
      {"decal", {eMaterialRenderMode_Diffuse}},
      {"soliddiffuse", {eMaterialRenderMode_Z, eMaterialRenderMode_Diffuse, eMaterialRenderMode_Illumination}},
  };
  const int lStart = mDevice.mlLivePrograms;
  {
    std::vector<std::unique_ptr<cMaterial>> vMaterials;
    for (const cReloadCase& c : vCases) {
      iMaterialType* pType = graphics.GetMaterialType(c.msType);
      ASSERT_NE(pType, nullptr) << c.msType;
      vMaterials.push_back(test::LoadedMaterial(*pType, c.msType, cResourceVarsObject()));
      vMaterials.back()->Compile();
      for (eMaterialRenderMode mode : c.mvModes) {
        ASSERT_NE(vMaterials.back()->GetProgram(mode), nullptr) << c.msType << " " << mode;
      }
    }
    // Every mode is fetched at once, the named ones and any other the type gives a program for.
    const int lHeld = mDevice.mlLivePrograms - lStart;
    ASSERT_GE(lHeld, 5);

    graphics.ReloadMaterials();
    EXPECT_EQ(mDevice.mlLivePrograms, lStart);
    for (size_t i = 0; i < std::size(vCases); ++i) {
      ProgramComboManager* pManager = graphics.GetMaterialType(vCases[i].msType)->GetProgramComboManager();
      for (eMaterialRenderMode mode : vCases[i].mvModes) {
        iGpuProgram* pProgram = vMaterials[i]->GetProgram(mode);
        ASSERT_NE(pProgram, nullptr) << vCases[i].msType << " " << mode;
        // Its name is read from the program itself: one freed by the reload would be caught here.
        if (mode == eMaterialRenderMode_Diffuse) {
          EXPECT_EQ(pProgram->GetName(), pManager->GetGeneratedProgramName(2, vMaterials[i]->GetVariantFlags(mode)));
        }
      }
    }
    EXPECT_EQ(mDevice.mlLivePrograms, lStart + lHeld);
    // A compile after the reload gives the new programs back as it fetches their successors.
    vMaterials[0]->Compile();
    EXPECT_EQ(mDevice.mlLivePrograms, lStart + lHeld);
    test::cLogCapture destroyLog;
    vMaterials.clear();
    EXPECT_EQ(destroyLog.CountContaining("Could not find and destroy"), 0);
    EXPECT_EQ(mDevice.mlLivePrograms, lStart);
  }
  gMaterialTypesAlive = true;
}

// Counts the vertex buffers and textures it is asked for (it makes none).
class cAskCountingDevice : public cOpeningDevice {
 public:
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    ++mlAsked;
    return nullptr;
  }
  iTexture* CreateTexture(const tString&, eTextureType, eTextureUsage) override {
    ++mlAsked;
    return nullptr;
  }
  int mlAsked = 0;
};

// Reloading the renderers' data has every renderer make its data again, the same each time.
TEST_F(GraphicsInitTest, ReloadingTheRendererDataMakesEveryRenderersDataAgain) {
  cAskCountingDevice device;
  {
    test::cLogCapture quiet;
    cGraphics graphics(&device, nullptr);
    graphics.Init(640, 480, 32, 60, 0, 0, -1, "", cVector2l(0, 0), &mResources, nullptr, eEngineSetupFlag_Graphics);
    const int lBefore = device.mlAsked;
    graphics.ReloadRendererData();
    const int lPerReload = device.mlAsked - lBefore;
    EXPECT_GT(lPerReload, 0);
    graphics.ReloadRendererData();
    EXPECT_EQ(device.mlAsked - lBefore, 2 * lPerReload);
    EXPECT_EQ(graphics.GetRendererNum(), 3);
  }
  gMaterialTypesAlive = true;
}

// Makes textures that count themselves while alive.
class cLiveTextureDevice : public cOpeningDevice {
 public:
  class cCountedTexture : public cTestTexture {
   public:
    cCountedTexture(const tString& asName, int* apLive) : cTestTexture(1, asName), mpLive(apLive) { ++*mpLive; }
    ~cCountedTexture() override { --*mpLive; }

   private:
    int* mpLive;
  };
  iTexture* CreateTexture(const tString& asName, eTextureType, eTextureUsage) override {
    return new cCountedTexture(asName, &mlLiveTextures);
  }
  int mlLiveTextures = 0;
};

// A reload of the renderers' data gives the old data back before making it again: the textures
// alive stay as many however often it runs, and the teardown frees every one.
TEST_F(GraphicsInitTest, ReloadingTheRendererDataFreesTheOldDataFirst) {
  cLiveTextureDevice device;
  {
    test::cLogCapture quiet;
    cGraphics graphics(&device, nullptr);
    graphics.Init(640, 480, 32, 60, 0, 0, -1, "", cVector2l(0, 0), &mResources, nullptr, eEngineSetupFlag_Graphics);
    const int lLive = device.mlLiveTextures;
    ASSERT_GT(lLive, 0);
    for (int i = 0; i < 2; ++i) {
      graphics.ReloadRendererData();
      EXPECT_EQ(device.mlLiveTextures, lLive) << i;
    }
  }
  EXPECT_EQ(device.mlLiveTextures, 0);
  gMaterialTypesAlive = true;
}

// With the effects' shaders at hand every kind builds programs; giving them back frees each one
// through the module, once, and asking again builds them anew, also once.
TEST_F(GraphicsInitTest, PostEffectTypesGiveTheirProgramsBackOnceAndMakeThemAgainOnRequest) {
  test::cTempFolder folder;
  for (const char* sFile :
       {"posteffect_quad_vtx.vksl", "posteffect_copy_frag.vksl", "posteffect_image_trail_frag.vksl",
        "posteffect_radial_blur_frag.vksl", "posteffect_tonemapping_vtx.vksl", "posteffect_tonemapping_frag.vksl",
        "posteffect_bloomhdr_blur_frag.vksl", "posteffect_bloomhdr_brightpass_frag.vksl",
        "posteffect_chromatic_aberration_frag.vksl", "posteffect_video_distortion_frag.vksl",
        "posteffect_image_fade_fx_frag.vksl", "posteffect_fxaa_frag.vksl"})
    folder.Write(sFile, "x\n");
  mResources.AddResourceDir(folder.Path(), false);
  test::cLogCapture quiet;
  cGraphics graphics(&mDevice, nullptr);
  graphics.Init(640, 480, 32, 60, 0, 0, -1, "", cVector2l(0, 0), &mResources, nullptr, eEngineSetupFlag_Graphics);
  ASSERT_FALSE(graphics.GetPostEffectTypes().empty());
  for (iPostEffectType* pType : graphics.GetPostEffectTypes()) {
    SCOPED_TRACE(pType->GetName());
    const int lLive = mDevice.mlLivePrograms;
    pType->DestroyGpuPrograms();
    EXPECT_FALSE(pType->GetProgramsCreated());
    const int lFreed = lLive - mDevice.mlLivePrograms;
    EXPECT_GE(lFreed, 1);
    pType->DestroyGpuPrograms();
    EXPECT_EQ(mDevice.mlLivePrograms, lLive - lFreed);
    pType->CreateGpuPrograms();
    EXPECT_TRUE(pType->GetProgramsCreated());
    EXPECT_EQ(mDevice.mlLivePrograms, lLive);
    pType->CreateGpuPrograms();
    EXPECT_EQ(mDevice.mlLivePrograms, lLive);
  }
  gMaterialTypesAlive = true;
}

// ---- Post effects through the module ----

class cCountingParams : public iPostEffectParams {
 public:
  explicit cCountingParams(const tString& asType) : iPostEffectParams(asType) {}
  void CopyTo(iPostEffectParams*) override {}
  void LoadFrom(iPostEffectParams* apSrc) override { mfValue = static_cast<cCountingParams*>(apSrc)->mfValue; }
  float mfValue = 0;
};

class cCountingEffect : public iPostEffect {
 public:
  cCountingEffect(cGraphics* apGraphics, iPostEffectType* apType) : iPostEffect(apGraphics, nullptr, apType) {}
  void CreateBuffers() override { ++mlBuffersCreated; }
  void DestroyBuffers() override {}
  void OnSetActive(bool) override { ++mlActiveCalls; }
  void OnSetParams() override { ++mlParamCalls; }
  iPostEffectParams* GetTypeSpecificParams() override { return &mParams; }
  iTexture* RenderEffect(iTexture* apInput, iFrameBuffer*) override { return apInput; }

  cCountingParams mParams{"ToneMapping"};
  int mlBuffersCreated = 0;
  int mlActiveCalls = 0;
  int mlParamCalls = 0;
};

TEST_F(GraphicsInitTest, PostEffectsAreMadeByTypeNameAndIgnoreBlocksOfOtherKinds) {
  cGraphics graphics(&mDevice, nullptr);
  {
    test::cLogCapture capture;
    graphics.Init(640, 480, 32, 60, 0, 0, -1, "", cVector2l(0, 0), &mResources, nullptr, eEngineSetupFlag_Graphics);
  }
  cCountingParams unknown("NoSuchEffect");
  test::cLogCapture capture;
  EXPECT_EQ(graphics.CreatePostEffect(&unknown), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Could not find post effect type NoSuchEffect\n"), 1);
  EXPECT_EQ(capture.LabelsContaining("Could not find post effect type"), std::vector<int>{eLogLabel_Graphics});
  // A type is found by its whole name as written.
  cCountingParams lower("tonemapping"), shorter("ToneMap");
  EXPECT_EQ(graphics.CreatePostEffect(&lower), nullptr);
  EXPECT_EQ(graphics.CreatePostEffect(&shorter), nullptr);
  EXPECT_EQ(graphics.CreatePostEffectFromType("TONEMAPPING"), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Could not find post effect type TONEMAPPING\n"), 1);
  iPostEffect* pToneMapping = graphics.CreatePostEffectFromType("ToneMapping");
  ASSERT_NE(pToneMapping, nullptr);
  EXPECT_EQ(pToneMapping->GetType()->GetName(), "ToneMapping");
  graphics.DestroyPostEffect(pToneMapping);

  cCountingEffect effect(&graphics, graphics.GetPostEffectTypes()[2]);
  effect.SetActive(true);
  effect.SetActive(false);
  EXPECT_EQ(effect.mlActiveCalls, 1);
  cCountingParams other("FXAA"), same("ToneMapping");
  other.mfValue = 5;
  same.mfValue = 7;
  effect.SetParams(&other);
  EXPECT_EQ(effect.mlParamCalls, 0);
  effect.SetParams(&same);
  EXPECT_EQ(effect.mlParamCalls, 1);
  EXPECT_EQ(effect.mParams.mfValue, 7);

  // An effect without a type takes no block at all.
  cCountingEffect untyped(&graphics, nullptr);
  untyped.SetParams(&same);
  untyped.SetParams(nullptr);
  EXPECT_EQ(untyped.mlParamCalls, 0);
  EXPECT_EQ(untyped.mParams.mfValue, 0);
}

}  // namespace
}  // namespace vyke
