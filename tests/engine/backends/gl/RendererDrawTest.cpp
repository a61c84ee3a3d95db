// The renderer base on the real device: what it makes when created, one frame's steps, the sky
// box, a solid material's textured quad, the uniform-block bindings of its programs, the
// instance texture, and draws made without a program. Pixels are read back.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/backends/gl/GLSLProgram.h"
#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/sdl/LowLevelResourcesSDL.h"
#include "engine/graphics/GpuBufferObject.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/GraphicsFormatTables.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/MaterialType_Translucent.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/SixtyDegreeView.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestRenderable.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

// One size serves the device, the render target and the pixel positions the tests read, so all
// three change together. The position beside the solid quad is worked out from kWidth too.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A device and a graphics module that made its renderers: one per test program.
class cRendererDevice : public test::cRendererTestDevice {
 public:
  cRendererDevice() : cRendererTestDevice(kWidth, kHeight, "renderer test") {}
};

// Records the steps of its frames; RenderObjects runs what the test gives it.
class cStepRenderer : public iRenderer {
 public:
  cStepRenderer(cGraphics* apGraphics, cResources* apResources)
      : iRenderer("Steps", apGraphics, apResources, nullptr, 0) {}

  void SetupRenderList() override {
    mvSteps.push_back("setup");
    // The base class's own set-up still runs, so the current render list is the real one and a
    // test can look at it after the frame.
    SetupRenderListForFrame();
  }
  void RenderObjects() override {
    mvSteps.push_back("objects");
    // A test that gives no drawing leaves mDraw empty, and calling an empty std::function throws
    // std::bad_function_call.
    if (mDraw) mDraw();
  }
  // Records the step and moves no pixels, so what a test reads back is what the frame itself
  // cleared and drew.
  void CopyToFrameBuffer() override { mvSteps.push_back("copy"); }

  using iRenderer::mpCurrentRenderList;
  std::vector<std::string> mvSteps;
  // The tests put lambdas here that capture by reference, often their own locals. It is called
  // during a frame only, so those locals have to live as long as frames are rendered with it.
  std::function<void()> mDraw;
};

// Writes into the same vector as the renderer's steps, so one comparison proves how the callbacks
// fall between the steps. The vector is borrowed and has to outlive the callback.
class cStepCallback : public iRendererCallback {
 public:
  explicit cStepCallback(std::vector<std::string>* apSteps) : mpSteps(apSteps) {}
  void OnPostSolidDraw(cRendererCallbackFunctions*) override { mpSteps->push_back("post solid"); }
  void OnPostTranslucentDraw(cRendererCallbackFunctions*) override { mpSteps->push_back("post translucent"); }
  void OnPostPostEffectDraw(cRendererCallbackFunctions*) override { mpSteps->push_back("post post effect"); }

  std::vector<std::string>* mpSteps;
};

// Reads one pixel, with y counted upwards from the bottom row as OpenGL does, and drops the alpha.
// Rendering has to be done before the call; RenderFrame flushes at its end.
std::vector<int> ReadPixel(int alX, int alY) {
  unsigned char v[4] = {0, 0, 0, 0};
  glReadPixels(alX, alY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
  return {v[0], v[1], v[2]};
}

// Turns each expected component into a byte by rounding, so 0.25 becomes 63.75 and then 64, and
// accepts a difference of up to 2. Alpha is not compared, and asWhat names the case in a failure.
void ExpectPixelNear(const std::vector<int>& avPixel, const cColor& aExpected, const std::string& asWhat) {
  const float vExpected[3] = {aExpected.r, aExpected.g, aExpected.b};
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(avPixel[static_cast<size_t>(i)], std::lround(vExpected[i] * 255.0f), 2) << asWhat << " channel " << i;
}

// The device is shared by the whole suite, while the renderer, world, frustum, target and settings
// are new for each test. Textures made on the device are therefore removed by the test that made
// them.
class RendererDrawTest : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the suite's first SetUp, which already needs the graphics
  // and resources modules that the device holds.
  static void SetUpTestSuite() { gpDevice = new cRendererDevice(); }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }
  void SetUp() override {
    mpRenderer = std::make_unique<cStepRenderer>(Graphics(), Resources());
    mpWorld = std::make_unique<cWorld>("world", Graphics(), Resources(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr);
    test::SetUpSixtyDegreeView(mFrustum);
    mTarget.mvSize = cVector2l(kWidth, kHeight);
  }
  // The world and then the renderer go after each test, while the device and the modules they were
  // built with still exist. The device itself is deleted once, after the last test.
  void TearDown() override {
    mpWorld.reset();
    mpRenderer.reset();
  }
  static cGraphics* Graphics() { return gpDevice->mpGraphics.get(); }
  static cResources* Resources() { return gpDevice->mpResources.get(); }
  static cLowLevelGraphicsSDL* Device() { return gpDevice->mpDevice.get(); }

  // Renders with the fixture's members, so a test changes the settings, frustum or callbacks
  // between calls and the next frame uses them. With abToPostEffects false the frame ends with the
  // copy step; with true that step is left out.
  void RenderFrame(bool abToPostEffects = false) {
    mpRenderer->Render(0.02f, &mFrustum, mpWorld.get(), &mSettings, &mTarget, abToPostEffects, &mlstCallbacks);
    Device()->FlushRendering();
  }

  static inline cRendererDevice* gpDevice = nullptr;
  std::unique_ptr<cStepRenderer> mpRenderer;
  std::unique_ptr<cWorld> mpWorld;
  cFrustum mFrustum;
  cRenderTarget mTarget;
  cRenderSettings mSettings;
  // Holds plain pointers to callbacks that are locals of a test. That works because each test gets
  // a new fixture object, and with it an empty list.
  tRendererCallbackList mlstCallbacks;
};

TEST_F(RendererDrawTest, CreatedWithItsProgramsBoxBufferAndDefaultTextures) {
  for (const std::string& sLine : gpDevice->mvInitLog) {
    EXPECT_EQ(sLine.find("ERROR"), std::string::npos) << sLine;
  }
  ASSERT_EQ(Graphics()->GetRendererNum(), 3);
  iRenderer* pRenderer = mpRenderer.get();
  EXPECT_NE(pRenderer->GetSkyBoxProgram(), nullptr);
  EXPECT_NE(pRenderer->GetDepthOnlyProgram(), nullptr);
  EXPECT_NE(pRenderer->GetClearBufferProgram(), nullptr);
  ASSERT_NE(pRenderer->GetMatrixUniformBuffer(), nullptr);
  EXPECT_EQ(pRenderer->GetMatrixUniformBuffer()->GetName(), "Default Vertex Buffer Data");
  iVertexBuffer* pBox = pRenderer->GetShapeBoxVertexBuffer();
  ASSERT_NE(pBox, nullptr);
  // A box has 6 faces of 2 triangles with 3 indices each: 6 * 2 * 3 = 36.
  EXPECT_EQ(pBox->GetIndexNum(), 36);

  struct cTexelCase {
    int mlIndex;
    const char* msName;
    // The bytes in red, green, blue, alpha order. A half component is 127.5 and so is expected as
    // 127, not 128.
    unsigned char mvTexel[4];
  };
  // Each component times 255, truncated.
  const cTexelCase vCases[] = {{0, "DefaultTexture_Black", {0, 0, 0, 0}},
                               {1, "DefaultTexture_White", {255, 255, 255, 255}},
                               {2, "DefaultTexture_Grey", {127, 127, 127, 255}},
                               {3, "DefaultTexture_NormalMapYW", {127, 127, 127, 127}},
                               {6, "DefaultTexture_TerrainWhite", {127, 127, 0, 255}},
                               {7, "DefaultTexture_TerrainNormal", {127, 127, 0, 127}}};
  for (const cTexelCase& c : vCases) {
    iTexture* pTexture = pRenderer->GetDefaultTexture(c.mlIndex);
    ASSERT_NE(pTexture, nullptr) << c.msName;
    EXPECT_EQ(pTexture->GetName(), c.msName);
    EXPECT_EQ(pTexture->GetWidth(), 4);
    // 4 x 4 texels of 4 bytes make 64. The buffer starts filled with 1, a value no expected texel
    // has, so a copy that writes nothing fails the comparison.
    std::vector<unsigned char> vBytes(64, 1);
    Device()->CopyTextureToMemory(pTexture, vBytes.data(), static_cast<int>(vBytes.size()));
    // Every texel has to be the same, so byte i is compared with channel i % 4: byte 6, for
    // instance, is the blue of the second texel.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(vBytes[static_cast<size_t>(i)], c.mvTexel[i % 4]) << c.msName << " " << i;
  }
  // Indices 4 and 5 are left out of the table because they are not plain four-byte textures; only
  // the cube map's type and the other's alpha format are checked.
  ASSERT_NE(pRenderer->GetDefaultTexture(4), nullptr);
  EXPECT_EQ(pRenderer->GetDefaultTexture(4)->GetType(), eTextureType_CubeMap);
  ASSERT_NE(pRenderer->GetDefaultTexture(5), nullptr);
  EXPECT_EQ(pRenderer->GetDefaultTexture(5)->GetPixelFormat(), ePixelFormat_Alpha);
}

TEST_F(RendererDrawTest, AFrameRunsItsStepsAndCallbacksInOrder) {
  cStepCallback callback(&mpRenderer->mvSteps);
  mlstCallbacks.push_back(&callback);
  mpRenderer->mDraw = [&] {
    mpRenderer->RunCallbacks(eRendererMessage_PostSolid);
    mpRenderer->RunCallbacks(eRendererMessage_PostTranslucent);
    // A message number that matches no callback. The expected steps below have nothing for it, so
    // it has to pass without effect.
    mpRenderer->RunCallbacks(7);
  };
  RenderFrame();
  EXPECT_EQ(mpRenderer->mvSteps,
            (std::vector<std::string>{"setup", "objects", "post solid", "post translucent", "copy"}));
  // The renderer works on the list held by the settings rather than one of its own, so the
  // settings have to live as long as that list is looked at.
  EXPECT_EQ(mpRenderer->GetCurrentRenderList(), mSettings.mpRenderList.get());
  EXPECT_EQ(mpRenderer->mpCurrentRenderList->GetFrustum(), &mFrustum);

  // Sent on to the post effects, the frame is not copied; callbacks switched off hear nothing.
  mpRenderer->mvSteps.clear();
  mSettings.mbUseCallbacks = false;
  RenderFrame(true);
  // Two things are tested at once: the missing "copy" comes from the argument, the missing
  // callback steps from the setting, since mDraw still sends its three messages.
  EXPECT_EQ(mpRenderer->mvSteps, (std::vector<std::string>{"setup", "objects"}));

  // After the post effects, only when the settings ask for it.
  mpRenderer->mvSteps.clear();
  mSettings.mbUseCallbacks = true;
  // This call takes no callback list. It depends on the list handed over by the last rendered
  // frame, so it has to come after a RenderFrame. The pass is off by default, hence no step yet.
  mpRenderer->RenderPostPostEffect(&mFrustum, &mTarget, &mSettings);
  EXPECT_TRUE(mpRenderer->mvSteps.empty());
  mSettings.mbUsePostPostEffectPass = true;
  mSettings.mbPostPostEffectInOutput = false;
  mpRenderer->RenderPostPostEffect(&mFrustum, &mTarget, &mSettings);
  EXPECT_EQ(mpRenderer->mvSteps, (std::vector<std::string>{"post post effect"}));
}

TEST_F(RendererDrawTest, TheFrameClearsToTheSettingsColour) {
  mSettings.mClearColor = cColor(0.25f, 0.5f, 0.75f, 1);
  // No mDraw is set, so the clear alone gives the pixels their colour.
  RenderFrame();
  ExpectPixelNear(ReadPixel(kWidth / 2, kHeight / 2), mSettings.mClearColor, "cleared");
  // Row kHeight - 3 is near the top, as rows count from the bottom. With the centre it shows that
  // the clear reaches the edge of the target.
  ExpectPixelNear(ReadPixel(3, kHeight - 3), mSettings.mClearColor, "corner");
}

TEST_F(RendererDrawTest, TheSkyBoxShowsTheCubeFaceLookedAt) {
  // +X, -X, +Y, -Y, +Z, -Z in the device's face order, each its own colour.
  const cColor vFaces[6] = {cColor(1, 0, 0, 1), cColor(0, 1, 0, 1),       cColor(0, 0, 1, 1),
                            cColor(1, 1, 0, 1), cColor(0, 1, 1, 1), cColor(1, 0, 1, 1)};
  std::vector<std::unique_ptr<cBitmap>> vBitmaps;
  tBitmapVec vFacePtrs;
  for (const cColor& c : vFaces) {
    // The bitmaps are owned through pointers, so they stay where they are while vBitmaps grows,
    // and the plain pointers kept in vFacePtrs stay valid.
    vBitmaps.push_back(std::make_unique<cBitmap>());
    vBitmaps.back()->CreateData(cVector3l(4, 4, 1), ePixelFormat_RGBA);
    unsigned char* pData = vBitmaps.back()->GetData(0, 0)->mpData;
    for (int i = 0; i < 16; ++i) {
      pData[i * 4 + 0] = static_cast<unsigned char>(c.r * 255);
      pData[i * 4 + 1] = static_cast<unsigned char>(c.g * 255);
      pData[i * 4 + 2] = static_cast<unsigned char>(c.b * 255);
      pData[i * 4 + 3] = 255;
    }
    vFacePtrs.push_back(vBitmaps.back().get());
  }
  iTexture* pSky = Device()->CreateTexture("sky", eTextureType_CubeMap, eTextureUsage_Normal);
  ASSERT_TRUE(pSky->CreateCubeFromBitmapVec(vFacePtrs));
  // The test keeps ownership of the texture: it takes it out of the world and deletes it at the
  // end.
  mpWorld->SetSkyBox(pSky, false);
  mpWorld->SetSkyBoxActive(true);
  mpRenderer->mDraw = [&] { mpRenderer->RenderSkyBox(); };

  struct cViewCase {
    const char* msName;
    cMatrixf m_mtxView;
  };
  const cViewCase vViews[] = {
      {"ahead", cMatrixf_Identity},
      {"turned left", cMath::MatrixRotateY(cMath::ToRad(90))},
      {"turned right", cMath::MatrixRotateY(cMath::ToRad(-90))},
      {"turned round", cMath::MatrixRotateY(cMath::ToRad(180))},
      {"looking up", cMath::MatrixRotateX(cMath::ToRad(90))},
      {"looking down", cMath::MatrixRotateX(cMath::ToRad(-90))},
  };
  for (const cViewCase& c : vViews) {
    // Only the frustum changes from case to case; the sky texture and mDraw stay as set above.
    test::SetUpSixtyDegreeView(mFrustum, 1, c.m_mtxView);
    // The camera looks down its view space's -z; in the world that is minus the view's third row.
    const cVector3f vLook(-c.m_mtxView.m[2][0], -c.m_mtxView.m[2][1], -c.m_mtxView.m[2][2]);
    // The face to expect is derived from the matrix instead of being listed, so the table needs no
    // face numbers. For the identity view the third row is (0, 0, 1), which gives a look direction
    // of (0, 0, -1).
    const float vComponents[3] = {vLook.x, vLook.y, vLook.z};
    // The axis with the largest absolute component wins. Testing for exact zeros would not do,
    // because the sine and cosine of a rotation by 90 degrees leave tiny remainders in the other
    // components.
    int lAxis = 0;
    for (int i = 1; i < 3; ++i)
      if (std::abs(vComponents[i]) > std::abs(vComponents[lAxis])) lAxis = i;
    // Faces come in pairs per axis, the positive one first. The identity view has axis 2 with a
    // negative component, so 2 * 2 + 1 = 5, the -Z face, and magenta is expected.
    const int lFace = lAxis * 2 + (vComponents[lAxis] > 0 ? 0 : 1);
    RenderFrame();
    ExpectPixelNear(ReadPixel(kWidth / 2, kHeight / 2), vFaces[lFace], c.msName);
  }
  // The world lives until TearDown, so it lets go of the texture before the texture is destroyed.
  mpWorld->SetSkyBox(nullptr, false);
  Graphics()->DestroyTexture(pSky);
  delete pSky;
}


TEST_F(RendererDrawTest, TheSkyBoxIsTintedByItsColourInLinearSpaceTimesItsBrightness) {
  std::vector<std::unique_ptr<cBitmap>> vBitmaps;
  tBitmapVec vFacePtrs;
  for (int lFace = 0; lFace < 6; ++lFace) {
    vBitmaps.push_back(std::make_unique<cBitmap>());
    vBitmaps.back()->CreateData(cVector3l(4, 4, 1), ePixelFormat_RGBA);
    unsigned char* pData = vBitmaps.back()->GetData(0, 0)->mpData;
    // With every byte of every face at 255, the pixel read is the tint alone, whichever face is
    // seen.
    for (int i = 0; i < 64; ++i) pData[i] = 255;
    vFacePtrs.push_back(vBitmaps.back().get());
  }
  iTexture* pSky = Device()->CreateTexture("white sky", eTextureType_CubeMap, eTextureUsage_Normal);
  ASSERT_TRUE(pSky->CreateCubeFromBitmapVec(vFacePtrs));
  mpWorld->SetSkyBox(pSky, false);
  mpWorld->SetSkyBoxActive(true);
  mpRenderer->mDraw = [&] { mpRenderer->RenderSkyBox(); };
  test::SetUpSixtyDegreeView(mFrustum, 1, cMatrixf_Identity);

  // Each channel squared, then times the brightness; a colour and brightness set again change nothing.
  struct cTintCase {
    cColor mColor;
    float mfBrightness;
    cColor mExpected;
  };
  // In the first row 0.8 * 0.8 * 1.5 = 0.96, 0.6 * 0.6 * 1.5 = 0.54 and 0.4 * 0.4 * 1.5 = 0.24.
  // Every expected component stays below 1, so none is clamped when it is written as a pixel. The
  // last row repeats the one before it to set equal values again.
  const cTintCase vCases[] = {
      {cColor(0.8f, 0.6f, 0.4f, 1), 1.5f, cColor(0.96f, 0.54f, 0.24f, 1)},
      {cColor(0.8f, 0.6f, 0.4f, 1), 0.5f, cColor(0.32f, 0.18f, 0.08f, 1)},
      {cColor(0.5f, 1, 0.9f, 0.25f), 0.5f, cColor(0.125f, 0.5f, 0.405f, 1)},
      {cColor(0.5f, 1, 0.9f, 0.25f), 0.5f, cColor(0.125f, 0.5f, 0.405f, 1)},
  };
  for (const cTintCase& c : vCases) {
    mpWorld->SetSkyBoxColor(c.mColor);
    mpWorld->SetSkyBoxBrightness(c.mfBrightness);
    RenderFrame();
    ExpectPixelNear(ReadPixel(kWidth / 2, kHeight / 2), c.mExpected, "tinted sky");
  }
  mpWorld->SetSkyBox(nullptr, false);
  Graphics()->DestroyTexture(pSky);
  delete pSky;
}
// The sky box is drawn with a screen quad from (-1, -1, -1) of size 2 x 2, its texture coordinates
// flipped vertically, whose four vertices carry the sky colour squared and scaled by the brightness,
// alpha as set. The quad is read back from the device: a colour or brightness set again leaves
// what the device holds alone, a new one rewrites it.
TEST_F(RendererDrawTest, TheSkyBoxQuadHoldsItsCornersAndTheColourItWasLastGiven) {
  // Brings the buffer's data back from the device, then gathers positions, texture coordinates and
  // colours in that order: 4 * 4 + 4 * 3 + 4 * 4 = 44 floats. The memory copy is dropped at the
  // end, so each call reads what the device holds at that time.
  auto ReadQuad = [](iVertexBuffer* apBuffer) {
    apBuffer->ReadBackGpuData(iVertexBuffer::kAllElementBits, true);
    std::vector<float> vOut;
    for (eVertexBufferElement element :
         {eVertexBufferElement_Position, eVertexBufferElement_TexCoord0, eVertexBufferElement_Color0}) {
      const float* pData = apBuffer->GetFloatArray(element);
      const int lNum = apBuffer->GetElementNum(element);
      // An element without an array adds nothing, and the size comparison in ExpectQuad then
      // reports it.
      for (int i = 0; pData && i < apBuffer->GetVertexNum() * lNum; ++i) vOut.push_back(pData[i]);
    }
    apBuffer->DestroyCpuData();
    return vOut;
  };
  mpWorld->Compile(false);
  iVertexBuffer* pQuad = mpWorld->GetSkyBoxVertexBuffer();
  ASSERT_NE(pQuad, nullptr);
  ASSERT_EQ(pQuad->GetVertexNum(), 4);
  ASSERT_EQ(pQuad->GetElementNum(eVertexBufferElement_Position), 4);
  ASSERT_EQ(pQuad->GetElementNum(eVertexBufferElement_TexCoord0), 3);
  ASSERT_EQ(pQuad->GetElementNum(eVertexBufferElement_Color0), 4);

  // Builds the floats in the same order as ReadQuad, so that the two can be compared index by
  // index. The corner (-1, -1) gets u = 0 and v = (1 + 1) / 2 = 1, which is the vertical flip.
  auto Expected = [](const cColor& aColor) {
    std::vector<float> vOut;
    const float vCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& v : vCorners) vOut.insert(vOut.end(), {v[0], v[1], -1, 1});
    // u runs with x; v runs against y.
    for (const auto& v : vCorners) vOut.insert(vOut.end(), {(v[0] + 1) / 2, (1 - v[1]) / 2, 0});
    for (int i = 0; i < 4; ++i) vOut.insert(vOut.end(), {aColor.r, aColor.g, aColor.b, aColor.a});
    return vOut;
  };
  auto ExpectQuad = [&](const cColor& aColor, const char* asWhat) {
    const std::vector<float> vRead = ReadQuad(pQuad);
    const std::vector<float> vExpected = Expected(aColor);
    // A failed ASSERT leaves only this lambda, so the loop below never indexes past the shorter
    // vector, and the test goes on with its next step.
    ASSERT_EQ(vRead.size(), vExpected.size()) << asWhat;
    for (size_t i = 0; i < vRead.size(); ++i) EXPECT_NEAR(vRead[i], vExpected[i], 1e-5f) << asWhat << " " << i;
  };
  // Before any colour is set, the quad is white at brightness 1.
  ExpectQuad(cColor(1, 1, 1, 1), "compiled");

  mpWorld->SetSkyBoxColor(cColor(0.5f, 0.25f, 0.8f, 0.4f));
  // 0.5, 0.25 and 0.8 squared are 0.25, 0.0625 and 0.64; the alpha of 0.4 is neither squared nor
  // scaled.
  ExpectQuad(cColor(0.25f, 0.0625f, 0.64f, 0.4f), "coloured");
  mpWorld->SetSkyBoxBrightness(2);
  // The blue of 1.28 shows that the vertex colours are floats kept above 1, not clamped in the
  // buffer.
  ExpectQuad(cColor(0.5f, 0.125f, 1.28f, 0.4f), "brightened");

  // What the device holds is overwritten by hand; setting the same values again keeps it.
  pQuad->ReadBackGpuData(iVertexBuffer::kAllElementBits, true);
  // The read back just before is needed because ReadQuad dropped the copy in memory, and the
  // colours are changed there.
  float* pColors = pQuad->GetFloatArray(eVertexBufferElement_Color0);
  for (int i = 0; i < 16; ++i) pColors[i] = 0.75f;
  // Sends only the colours to the device; positions and texture coordinates keep what they had.
  pQuad->UpdateData(GetVertexElementFlag(eVertexBufferElement_Color0), false);
  pQuad->DestroyCpuData();
  mpWorld->SetSkyBoxColor(cColor(0.5f, 0.25f, 0.8f, 0.4f));
  mpWorld->SetSkyBoxBrightness(2);
  // 0.75 matches none of the four values the settings would give, so a rewrite would show in each
  // component, alpha included.
  ExpectQuad(cColor(0.75f, 0.75f, 0.75f, 0.75f), "set again");
  mpWorld->SetSkyBoxBrightness(1);
  // A brightness that differs writes all the colours anew from the colour the world remembers,
  // which also replaces the 0.75 in the alpha.
  ExpectQuad(cColor(0.25f, 0.0625f, 0.64f, 0.4f), "dimmed");
  // The colour changes above were made within one buffer object, so a pointer to it stays good
  // across them.
  EXPECT_EQ(mpWorld->GetSkyBoxVertexBuffer(), pQuad);
}

TEST_F(RendererDrawTest, ASolidMaterialDrawsItsTexturedQuad) {
  iMaterialType* pSolid = Graphics()->GetMaterialType("soliddiffuse");
  ASSERT_NE(pSolid, nullptr);
  const unsigned char vTexel[4] = {64, 128, 192, 255};
  std::vector<unsigned char> vPixels;
  // All 16 texels are alike, so neither filtering nor the exact texture coordinate affects the
  // colour read.
  for (int i = 0; i < 16; ++i) vPixels.insert(vPixels.end(), vTexel, vTexel + 4);
  iTexture* pTexture = Device()->CreateTexture("stone", eTextureType_2D, eTextureUsage_Normal);
  ASSERT_TRUE(pTexture->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vPixels.data()));

  cMaterial material("stone.mat", u"", Graphics(), Resources(), pSolid);
  // The test deletes pTexture itself at the end; a material that destroyed it too would free it
  // twice.
  material.SetAutoDestroyTextures(false);
  material.SetTexture(eMaterialTexture_Diffuse, pTexture);
  // Comes after the type and textures are set and before the program and texture units are asked
  // for below.
  material.Compile();
  ASSERT_NE(material.GetProgram(eMaterialRenderMode_Diffuse), nullptr);
  EXPECT_EQ(material.GetTextureInUnit(eMaterialRenderMode_Diffuse, 0), pTexture);

  // Owned here and declared before the renderable that borrows it, so it is destroyed after that
  // renderable.
  std::unique_ptr<iVertexBuffer> pQuad(mpRenderer->CreateQuadVertexBuffer(
      eVertexBufferType_BufferObject, cVector3f(-1, -1, -3), cVector2f(2, 2), cVector2f(0, 0), cVector2f(1, 1), false));
  ASSERT_NE(pQuad, nullptr);
  test::cTestRenderable quad("quad", &material);
  quad.mpVertexBuffer = pQuad.get();

  mSettings.mClearColor = cColor(0, 0, 0, 1);
  mpRenderer->mDraw = [&] {
    mpRenderer->SetDepthTestActive(false);
    mpRenderer->SetCullActive(false);
    mpRenderer->SetMaterialTextures(eMaterialRenderMode_Diffuse, &material);
    mpRenderer->SetProgramForRenderable(eMaterialRenderMode_Diffuse, &quad);
    // With no model matrix the quad stays at its own coordinates, which the edge computed further
    // down counts on. It is set before the matrix block is filled, so that the block holds this
    // draw's matrices.
    mpRenderer->SetModelMatrix(nullptr);
    mpRenderer->SetVertexBuffer(pQuad.get());
    // Fills the block for the program chosen above, and has to be done before the draw that reads
    // it.
    mpRenderer->UpdateMatrixUniformBuffer(eRendererUniformBlock_VertexArguments,
                                          material.GetProgram(eMaterialRenderMode_Diffuse));
    mpRenderer->DrawCurrentRenderable(eMaterialRenderMode_Diffuse, &quad, -1);
  };
  RenderFrame();
  // The texel times the quad's white vertex colour.
  ExpectPixelNear(ReadPixel(kWidth / 2, kHeight / 2), cColor(64 / 255.0f, 128 / 255.0f, 192 / 255.0f, 1), "quad");
  // The quad spans 2 at a depth of 3 with a 60 degree view: its edge sits at 1 / (3 tan 30) of the half width.
  const float fEdge = 1.0f / (3.0f * std::tan(cMath::ToRad(30)));
  ASSERT_LT(fEdge, 1.0f);
  // The edge is at 1 / (3 * 0.577) = 0.577 of the half width, so at (1 + 0.577) * 0.5 * 160 =
  // 126.2 pixels. That rounds up to 127, and 2 more pixels of margin give column 129, still inside
  // the 160.
  const int lOutside = static_cast<int>(std::ceil((1.0f + fEdge) * 0.5f * kWidth)) + 2;
  ExpectPixelNear(ReadPixel(lOutside, kHeight / 2), cColor(0, 0, 0, 1), "beside the quad");
  EXPECT_EQ(mpRenderer->GetCurrentMaterialMode(), eMaterialRenderMode_Diffuse);

  // Without a program the device's own program draws the vertex colours.
  mpRenderer->mDraw = [&] {
    mpRenderer->SetDepthTestActive(false);
    mpRenderer->SetCullActive(false);
    // With a null program there is no uniform block to fill, so this drawing leaves out the matrix
    // block update of the one before.
    mpRenderer->SetMaterialProgram(eMaterialRenderMode_Diffuse, nullptr, nullptr);
    mpRenderer->SetModelMatrix(nullptr);
    mpRenderer->SetVertexBuffer(pQuad.get());
    mpRenderer->DrawCurrentRenderable(eMaterialRenderMode_Diffuse, &quad, -1);
  };
  RenderFrame();
  // White instead of the texel's colour shows that the program and texture of the frame before no
  // longer take part.
  ExpectPixelNear(ReadPixel(kWidth / 2, kHeight / 2), cColor(1, 1, 1, 1), "no program");

  // The material still points at the texture, so it releases its data first.
  material.DestroyData();
  delete pTexture;
}

// Builds the variants of every set of a program family that the device accepts: the plain one
// and one per flag, so each block behind a flag is declared by some program.
void GenerateSingleFlagVariants(ProgramComboManager* apManager) {
  if (apManager == nullptr) return;
  // The sets have no count to ask for here; the loop ends at the first index for which the manager
  // returns null.
  for (int lSet = 0; const cProgramComboSet* pSet = apManager->GetProgramSet(lSet); ++lSet) {
    if (pSet->msVtxShader.empty()) continue;
    apManager->GenerateProgram(lSet, 0);
    // Each variant has one bit set: three flags give the masks 1, 2 and 4 after the plain 0, and
    // no combinations. The limit of 32 keeps the shift within an unsigned int, as a larger one is
    // undefined.
    for (size_t f = 0; f < pSet->mvFlags.size() && f < 32; ++f) apManager->GenerateProgram(lSet, 1u << f);
  }
}

// Every uniform block of every program the renderers and material types build has the binding
// point of its name, and no point serves two blocks. The translucent type's per-view block is the
// one exception by design: it reads the same per-view buffer as the standard block, past its end.
TEST_F(RendererDrawTest, UniformBlocksNeverShareABindingPoint) {
  const std::map<std::string, GLint> kBindings = {
      {"cVertexArguments", eRendererUniformBlock_VertexArguments},
      {"cFrameArguments", eRendererUniformBlock_FrameArguments},
      {"cTranslucentFrameArguments", eRendererUniformBlock_FrameArguments},
      {"cMaterialArguments", eRendererUniformBlock_MaterialArguments},
      {"cBatchArguments", eRendererUniformBlock_BatchArguments},
      {"cFogMatrices", eRendererUniformBlock_FogMatrices},
      {"cFogValues", eRendererUniformBlock_FogValues},
      {"cLightArguments", eRendererUniformBlock_LightArguments},
      {"cDirectionalLightArguments", eRendererUniformBlock_DirectionalLightArguments},
      // The terrain's programs read their own block in place of the matrix block.
      {"cTerrainVertexArguments", eRendererUniformBlock_VertexArguments},
  };
  // Matches the two names in either order, since the callers meet a pair both ways round.
  auto pairIs = [](const std::string& a, const std::string& b, const char* asFirst, const char* asSecond) {
    return (a == asFirst && b == asSecond) || (b == asFirst && a == asSecond);
  };
  auto sharesByDesign = [&](const std::string& a, const std::string& b) {
    return pairIs(a, b, "cFrameArguments", "cTranslucentFrameArguments") ||
           pairIs(a, b, "cVertexArguments", "cTerrainVertexArguments");
  };
  // Checks the table itself before any program, so an enum change that puts two blocks on one
  // point fails here even if no single program declares both.
  for (const auto& [sA, lA] : kBindings)
    for (const auto& [sB, lB] : kBindings)
      if (sA != sB && lA == lB) {
        EXPECT_TRUE(sharesByDesign(sA, sB)) << sA << " and " << sB << " share " << lA;
      }

  {
    // The capture lasts to the end of these braces, so only messages from building the variants
    // are caught.
    test::cLogCapture quiet;  // variants the device refuses are not built by any renderer
    for (const char* sType : {"soliddiffuse", "translucent", "water", "decal", "terrain", "terraindecal", "projectedUV"})
      if (iMaterialType* pType = Graphics()->GetMaterialType(sType)) GenerateSingleFlagVariants(pType->GetProgramComboManager());
    // The translucent type builds its programs in one family per blend mode.
    if (auto* pTranslucent = static_cast<cMaterialType_Translucent*>(Graphics()->GetMaterialType("translucent")))
      for (int i = 0; i < cMaterialType_Translucent::kBlendManagerNum; ++i)
        GenerateSingleFlagVariants(pTranslucent->GetBlendManager(i));
    for (int r = 0; r < Graphics()->GetRendererNum(); ++r) {
      iRenderer* pRenderer = Graphics()->GetRenderer(r);
      GenerateSingleFlagVariants(pRenderer->GetProgramManager());
      // The cast relies on the renderer in the main slot being the deferred one, which has a
      // second program family for fog.
      if (r == eRenderer_Main) GenerateSingleFlagVariants(static_cast<cRendererDeferred*>(pRenderer)->GetFogProgramManager());
    }
    GenerateSingleFlagVariants(mpRenderer->GetProgramManager());
  }

  // Every program object of the context: the fixed programs of the renderers, passes and post
  // effects and every variant built so far.
  const GLuint lLast = glCreateProgram();
  // The handle is wanted only as the upper end of the walk below, so the program is deleted at
  // once.
  glDeleteProgram(lLast);
  std::set<std::string> setSeen;
  int lPrograms = 0;
  for (GLuint lHandle = 1; lHandle < lLast; ++lHandle) {
    // Shaders take their names from the same range as programs, and deleted programs leave gaps,
    // so not every number is a program.
    if (!glIsProgram(lHandle)) continue;
    GLint lLinked = GL_FALSE;
    glGetProgramiv(lHandle, GL_LINK_STATUS, &lLinked);
    if (lLinked != GL_TRUE) continue;
    ++lPrograms;
    GLint lBlocks = 0;
    glGetProgramiv(lHandle, GL_ACTIVE_UNIFORM_BLOCKS, &lBlocks);
    std::map<GLint, std::string> mapInProgram;
    for (GLint i = 0; i < lBlocks; ++i) {
      char sName[128] = {};
      glGetActiveUniformBlockName(lHandle, static_cast<GLuint>(i), sizeof(sName), nullptr, sName);
      // Starts at -1, which is no binding point, so a query that fails to write a value cannot
      // pass as a match.
      GLint lBinding = -1, lSize = 0;
      glGetActiveUniformBlockiv(lHandle, static_cast<GLuint>(i), GL_UNIFORM_BLOCK_BINDING, &lBinding);
      glGetActiveUniformBlockiv(lHandle, static_cast<GLuint>(i), GL_UNIFORM_BLOCK_DATA_SIZE, &lSize);
      setSeen.insert(sName);
      auto it = kBindings.find(sName);
      if (it == kBindings.end()) {
        ADD_FAILURE() << "block " << sName << " of program " << lHandle << " has no binding point of its own";
        // ADD_FAILURE does not leave the test, and the checks below would read through the end
        // iterator.
        continue;
      }
      EXPECT_EQ(lBinding, it->second) << sName << " in program " << lHandle;
      if (std::string(sName) == "cVertexArguments") {
        // The block's size as the linked program sees it has to equal the constant on the C++
        // side, or the two would disagree about its layout.
        EXPECT_EQ(lSize, iRenderer::kMatrixBlockSize) << lHandle;
      }
      // emplace keeps the first block found on a point and returns it. A second block on the same
      // point gives bNew false, and the pair has to be one of the two that share by design.
      auto [itOther, bNew] = mapInProgram.emplace(lBinding, sName);
      if (!bNew) {
        EXPECT_TRUE(sharesByDesign(itOther->second, sName))
            << itOther->second << " and " << sName << " in program " << lHandle;
      }
    }
  }
  // Guards against a walk that finds few programs or none, in which the checks above would pass
  // without testing anything.
  EXPECT_GT(lPrograms, 50);
  // Catches a name in the table that no shader uses any more. Blocks that sit behind a flag are
  // seen only because the variants were generated first.
  for (const auto& [sName, lBinding] : kBindings) EXPECT_TRUE(setSeen.count(sName)) << sName << " is declared by no program";
}

TEST_F(RendererDrawTest, TheInstanceTextureGrowsInStepsOf512Texels) {
  // With a ring of one, each frame comes back to the same instance texture, so its width can be
  // followed from frame to frame.
  mSettings.SetGpuDataRingSize(1);
  uint32_t lStart = 0;
  mpRenderer->mDraw = [&] {
    // 513 is one more than a single step holds, so the width goes up to two steps, 2 * 512 = 1024.
    ASSERT_NE(mpRenderer->AllocateInstanceData(513, lStart), nullptr);
    mpRenderer->UploadFrameGpuData();
  };
  RenderFrame();
  ASSERT_NE(mpRenderer->GetCurrentInstanceBuffer(), nullptr);
  EXPECT_EQ(mpRenderer->GetCurrentInstanceBuffer()->GetName(), "InstanceBuffer");
  EXPECT_EQ(mpRenderer->GetCurrentInstanceBuffer()->GetWidth(), 1024);

  mpRenderer->mDraw = [&] {
    ASSERT_NE(mpRenderer->AllocateInstanceData(100, lStart), nullptr);
    mpRenderer->UploadFrameGpuData();
  };
  RenderFrame();
  // The first frame took 513 entries, yet this one starts at 0 again: the places are handed out
  // anew for each frame.
  EXPECT_EQ(lStart, 0u);
  // 100 entries would fit in 512 texels, but the texture keeps its 1024; it grows and does not
  // shrink.
  EXPECT_EQ(mpRenderer->GetCurrentInstanceBuffer()->GetWidth(), 1024);

  // A frame without instance data leaves the texture as it is.
  mpRenderer->mDraw = [&] { mpRenderer->UploadFrameGpuData(); };
  RenderFrame();
  EXPECT_EQ(mpRenderer->GetCurrentInstanceBuffer()->GetWidth(), 1024);
}

}  // namespace
}  // namespace vyke
