// The deferred renderer on the real device: its targets for both render kinds, what a red cube
// over a grey floor leaves in the G-buffer and the linear depth, the batches the sort and
// compile jobs make (alone and on workers), a failed target and a resized window.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/gl/BufferObjectGL.h"
#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/sdl/LowLevelResourcesSDL.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/GpuProgram.h"
#include "engine/graphics/LightInstanceData.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/PixelFormat.h"
#include "engine/graphics/ProgramComboManager.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureManager.h"
#include "engine/scene/DetailMeshContainer.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/World.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/Frustum.h"
#include "engine/system/JobManager.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/engine/backends/gl/TextureFloats.h"
#include "tests/support/CoreGraphicsDevice.h"
#include "tests/support/DeviceShapes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderStateLog.h"
#include "tests/support/SixtyDegreeView.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestRenderable.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr float kFar = 100;
constexpr float kFov = 60;

// The device, except that it makes no frame buffer of one name while a test asks so; with a
// number of frame buffers of that name to pass first, only the next of them fails.
class cFailingDevice : public cLowLevelGraphicsSDL {
 public:
  iFrameBuffer* CreateFrameBuffer(const tString& asName) override {
    if (asName == msFailingFrameBuffer && mlFailingPasses-- <= 0) return nullptr;
    return cLowLevelGraphicsSDL::CreateFrameBuffer(asName);
  }
  iGpuBufferObject* CreateBufferObject(const tString& asName, int alSize, eGpuBufferType aType) override {
    if (asName == msFailingBufferObject) return nullptr;
    return cLowLevelGraphicsSDL::CreateBufferObject(asName, alSize, aType);
  }
  tString msFailingFrameBuffer;
  int mlFailingPasses = 0;
  tString msFailingBufferObject;
};

// A graphics module that made its renderers, with the core shaders and textures.
class cDeferredDevice : public test::cCoreGraphicsDevice<cFailingDevice> {
 public:
  cDeferredDevice() : cCoreGraphicsDevice(kWidth, kHeight, "deferred test") {}
};

struct cTexel {
  float v[4];
};

// The texture's texels as floats, row 0 at the bottom.
std::vector<cTexel> ReadTexture(iTexture* apTexture) {
  const cVector3l& vSize = apTexture->GetSize();
  std::vector<cTexel> vTexels(static_cast<size_t>(vSize.x * vSize.y));
  test::ReadTextureFloatsInto(apTexture, vTexels.data());
  return vTexels;
}

using test::CreateColorTexture;

// These tests draw the box with its bounding box computed.
std::unique_ptr<iVertexBuffer> CreateBox(cLowLevelGraphicsSDL* apDevice) { return test::CreateBox(apDevice, true); }

class RendererDeferredDrawTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() { gpDevice = new cDeferredDevice(); }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }
  void SetUp() override {
    mpWorld = std::make_unique<cWorld>("world", Graphics(), Resources(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr);
    const float fAspect = static_cast<float>(kWidth) / kHeight;
    test::SetUpSixtyDegreeView(mFrustum, fAspect);
    mTarget.mvSize = cVector2l(kWidth, kHeight);
    mSettings.mbUseOcclusionCulling = false;
    mSettings.mClearColor = cColor(0, 0, 0, 0);
  }
  void TearDown() override { mpWorld.reset(); }
  static cGraphics* Graphics() { return gpDevice->mpGraphics.get(); }
  static cResources* Resources() { return gpDevice->mpResources.get(); }
  static cFailingDevice* Device() { return gpDevice->mpDevice.get(); }
  static cRendererDeferred* Main() {
    return static_cast<cRendererDeferred*>(Graphics()->GetRenderer(eRenderer_Main));
  }

  std::unique_ptr<cMaterial> CreateSolidMaterial(const char* asName, iTexture* apTexture) {
    auto pMaterial = std::make_unique<cMaterial>(asName, u"", Graphics(), Resources(),
                                                 Graphics()->GetMaterialType("soliddiffuse"));
    pMaterial->SetAutoDestroyTextures(false);
    pMaterial->SetTexture(eMaterialTexture_Diffuse, apTexture);
    pMaterial->Compile();
    return pMaterial;
  }

  void AddToWorld(iRenderable* apObject) {
    mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Add(apObject);
  }
  void RemoveFromWorld(iRenderable* apObject) {
    mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Remove(apObject);
  }

  void RenderFrame(iRenderer* apRenderer) {
    apRenderer->Render(0.02f, &mFrustum, mpWorld.get(), &mSettings, &mTarget, false, nullptr);
    Device()->FlushRendering();
  }

  // The texel of a G-buffer texture of kind 0 hit by the view ray through normalised device
  // coordinates (x, y).
  static cTexel TexelAt(const std::vector<cTexel>& avTexels, iTexture* apTexture, float afX, float afY) {
    const int lX = std::clamp(static_cast<int>((afX + 1) * 0.5f * apTexture->GetWidth()), 0, apTexture->GetWidth() - 1);
    const int lY =
        std::clamp(static_cast<int>((afY + 1) * 0.5f * apTexture->GetHeight()), 0, apTexture->GetHeight() - 1);
    return avTexels[static_cast<size_t>(lY * apTexture->GetWidth() + lX)];
  }

  static inline cDeferredDevice* gpDevice = nullptr;
  std::unique_ptr<cWorld> mpWorld;
  cFrustum mFrustum;
  cRenderTarget mTarget;
  cRenderSettings mSettings;
};

TEST_F(RendererDeferredDrawTest, IsTheMainRendererAndBuildsItsTargetsForBothKinds) {
  for (const std::string& sLine : gpDevice->mvInitLog) EXPECT_EQ(sLine.find("ERROR"), std::string::npos) << sLine;
  cRendererDeferred* pRenderer = Main();
  ASSERT_NE(pRenderer, nullptr);
  EXPECT_EQ(pRenderer->GetName(), "Deferred");
  EXPECT_EQ(pRenderer->GetTargetSize(), cVector2l(kWidth, kHeight));

  struct cTextureCase {
    int mlIdx;
    const char* msName;
    ePixelFormat mFormat;
  };
  const cTextureCase vGBuffer[] = {{0, "G-BufferTexure0", ePixelFormat_RGBA},
                                   {1, "G-BufferTexure1", ePixelFormat_RGBA16},
                                   {2, "G-BufferTexure2", ePixelFormat_RGBA}};
  for (int lKind = 0; lKind < 2; ++lKind) {
    const cVector3l vSize = lKind == 0 ? cVector3l(kWidth, kHeight, 1) : cVector3l(kWidth / 2, kHeight / 2, 1);
    const std::string sSuffix = lKind == 0 ? "" : "_Reflection";
    for (const cTextureCase& c : vGBuffer) {
      iTexture* pTexture = pRenderer->GetGBufferTextureOfKind(lKind, c.mlIdx);
      ASSERT_NE(pTexture, nullptr) << c.msName << sSuffix;
      EXPECT_EQ(pTexture->GetName(), c.msName + sSuffix);
      EXPECT_EQ(pTexture->GetPixelFormat(), c.mFormat) << c.msName;
      EXPECT_EQ(pTexture->GetSize().x, vSize.x) << c.msName << sSuffix;
      EXPECT_EQ(pTexture->GetSize().y, vSize.y) << c.msName << sSuffix;
    }
    EXPECT_EQ(pRenderer->GetGBufferTextureOfKind(lKind, 3), nullptr);
    iTexture* pAccum = pRenderer->GetAccumulationTextureOfKind(lKind);
    ASSERT_NE(pAccum, nullptr);
    EXPECT_EQ(pAccum->GetName(), "AccumBuffer" + sSuffix);
    EXPECT_EQ(pAccum->GetPixelFormat(), ePixelFormat_RGBA16);
    EXPECT_EQ(pAccum->GetSize().x, vSize.x);
    iTexture* pDepth = pRenderer->GetLinearDepthTextureOfKind(lKind);
    ASSERT_NE(pDepth, nullptr);
    EXPECT_EQ(pDepth->GetName(), "DepthOnly" + sSuffix);
    EXPECT_EQ(pDepth->GetPixelFormat(), ePixelFormat_R16);
    ASSERT_NE(pRenderer->GetDepthStencilBuffer(lKind), nullptr);
    EXPECT_EQ(pRenderer->GetDepthStencilBuffer(lKind)->GetDepthBits(), 24);
    EXPECT_EQ(pRenderer->GetDepthStencilBuffer(lKind)->GetStencilBits(), 8);

    const char* vFrameBuffers[] = {"Deferred_GBuffer_Main", "Deferred_GBuffer_ColorDepth", "Deferred_GBuffer_ColorDepth",
                                   "Deferred_GBuffer_Depth", "Deferred_GBuffer_Normals"};
    for (int i = 0; i < 5; ++i) {
      iFrameBuffer* pFrameBuffer = pRenderer->GetGBufferFrameBuffer(lKind, i);
      ASSERT_NE(pFrameBuffer, nullptr) << i;
      EXPECT_EQ(pFrameBuffer->GetName(), vFrameBuffers[i]) << i;
    }
    iFrameBuffer* pMain = pRenderer->GetGBufferFrameBuffer(lKind, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pMain->GetColorAttachment(i), pRenderer->GetGBufferTextureOfKind(lKind, i));
    EXPECT_EQ(pMain->GetDepthAttachment(), pRenderer->GetDepthStencilBuffer(lKind));
    EXPECT_EQ(pRenderer->GetGBufferFrameBuffer(lKind, 4)->GetColorAttachment(0),
              pRenderer->GetGBufferTextureOfKind(lKind, 1));
    EXPECT_EQ(pRenderer->GetGBufferFrameBuffer(lKind, 3)->GetColorAttachment(0), nullptr);
    EXPECT_EQ(pRenderer->GetAccumulationFrameBuffer(lKind)->GetName(), "Deferred_FinalAccumulation" + sSuffix);
    EXPECT_EQ(pRenderer->GetLinearDepthFrameBuffer(lKind)->GetName(), "Deferred_DepthOnly" + sSuffix);
    ASSERT_NE(pRenderer->GetInternalTexture(lKind), nullptr);
    EXPECT_EQ(pRenderer->GetInternalTexture(lKind)->GetPixelFormat(), ePixelFormat_RGBA16);
  }
  EXPECT_EQ(pRenderer->GetOutputTexture(), pRenderer->GetAccumulationTextureOfKind(0));
  EXPECT_EQ(pRenderer->GetExtraTexture(), pRenderer->GetAccumulationTextureOfKind(1));
  EXPECT_NE(pRenderer->GetUnpackDepthProgram(), nullptr);
}

TEST_F(RendererDeferredDrawTest, SpatialGuiScaleFollowsTheRenderWidth) {
  const std::pair<int, int> vCases[] = {{100, 1}, {1535, 1}, {1536, 2}, {3000, 3}, {10000, 4}};
  for (const auto& [lWidth, lScale] : vCases)
    EXPECT_EQ(cRendererDeferred::SpatialGuiScaleForWidth(lWidth), lScale) << lWidth;
}

// The colour a 0-255 texel leaves in an 8-bit G-buffer target: encoded to sRGB when the target
// is sRGB and the device encodes on writes, else as it is.
float StoredColor(int alTexel) {
  const float fLinear = static_cast<float>(alTexel) / 255.0f;
  if (gRendererColorSpaceMode != 3 || !glIsEnabled(GL_FRAMEBUFFER_SRGB)) return fLinear;
  return fLinear <= 0.0031308f ? fLinear * 12.92f : 1.055f * std::pow(fLinear, 1 / 2.4f) - 0.055f;
}

TEST_F(RendererDeferredDrawTest, ARedCubeOverAGreyFloorFillsTheGBuffer) {
  iTexture* pRed = CreateColorTexture(Device(), "red", 255, 0, 0);
  iTexture* pGrey = CreateColorTexture(Device(), "grey", 128, 128, 128);
  auto pRedMaterial = CreateSolidMaterial("red.mat", pRed);
  auto pGreyMaterial = CreateSolidMaterial("grey.mat", pGrey);
  std::unique_ptr<iVertexBuffer> pBox = CreateBox(Device());

  // Two cubes share one instanced draw; the floor is a flat box one unit below the eye.
  test::cTestRenderable leftCube("left", pRedMaterial.get()), rightCube("right", pRedMaterial.get());
  leftCube.mpVertexBuffer = rightCube.mpVertexBuffer = pBox.get();
  leftCube.SetPosition(cVector3f(-1.5f, 0, -5));
  rightCube.SetPosition(cVector3f(1.5f, 0, -5));
  test::cTestRenderable floor("floor", pGreyMaterial.get());
  floor.mpVertexBuffer = pBox.get();
  floor.m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, -1.05f, -20)),
                                      cMath::MatrixScale(cVector3f(100, 0.1f, 40)));
  floor.mBV.SetLocalMinMax(cVector3f(-50, -0.05f, -20), cVector3f(50, 0.05f, 20));
  floor.mBV.SetPosition(cVector3f(0, -1.05f, -20));
  for (iRenderable* pObject : {static_cast<iRenderable*>(&leftCube), static_cast<iRenderable*>(&rightCube),
                               static_cast<iRenderable*>(&floor)})
    AddToWorld(pObject);

  cRendererDeferred* pRenderer = Main();
  RenderFrame(pRenderer);

  const cRenderListContainer& diffuse =
      mSettings.mpRenderList->GetContainer(eRenderListContainerType_Diffuse);
  ASSERT_EQ(diffuse.mvObjectBatches.size(), 2u);
  int lCubeBatches = 0;
  for (const cRenderListObjectBatch& batch : diffuse.mvObjectBatches)
    if (batch.mpMaterial == pRedMaterial.get()) {
      ++lCubeBatches;
      EXPECT_EQ(batch.mlObjectCount, 2);
    }
  EXPECT_EQ(lCubeBatches, 1);

  iTexture* pColor = pRenderer->GetGBufferTextureOfKind(0, 0);
  iTexture* pNormal = pRenderer->GetGBufferTextureOfKind(0, 1);
  iTexture* pSpecular = pRenderer->GetGBufferTextureOfKind(0, 2);
  iTexture* pDepth = pRenderer->GetLinearDepthTextureOfKind(0);
  const std::vector<cTexel> vColor = ReadTexture(pColor), vNormal = ReadTexture(pNormal),
                            vSpecular = ReadTexture(pSpecular), vDepth = ReadTexture(pDepth);

  // Where the view ray through (x, y) meets the cubes' front faces (z = -4.5) and the floor's top
  // (y = -1).
  const float fTan = std::tan(cMath::ToRad(kFov) * 0.5f), fAspect = static_cast<float>(kWidth) / kHeight;
  const float fCubeX = 1.5f / (4.5f * fTan * fAspect);
  // The centre of pixel row 30, where the floor's depth is read.
  const float fFloorY = (30 + 0.5f) / (kHeight * 0.5f) - 1;
  const float fFloorDepth = 1.0f / (-fFloorY * fTan);
  struct cPixelCase {
    const char* msName;
    float mfX, mfY;
    int mvTexel[3];
    cVector3f mvNormal;
    float mfDepth;
  };
  const cPixelCase vCases[] = {
      {"left cube", -fCubeX, 0, {255, 0, 0}, cVector3f(0, 0, 1), 4.5f},
      {"right cube", fCubeX, 0, {255, 0, 0}, cVector3f(0, 0, 1), 4.5f},
      {"floor", 0, fFloorY, {128, 128, 128}, cVector3f(0, 1, 0), fFloorDepth},
  };
  for (const cPixelCase& c : vCases) {
    const cTexel color = TexelAt(vColor, pColor, c.mfX, c.mfY);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(color.v[i], StoredColor(c.mvTexel[i]), 2.5f / 255) << c.msName << " " << i;
    const cTexel normal = TexelAt(vNormal, pNormal, c.mfX, c.mfY);
    EXPECT_NEAR(normal.v[0], c.mvNormal.x, 0.01f) << c.msName;
    EXPECT_NEAR(normal.v[1], c.mvNormal.y, 0.01f) << c.msName;
    EXPECT_NEAR(normal.v[2], c.mvNormal.z, 0.01f) << c.msName;
    // Half floats keep about three decimal digits.
    EXPECT_NEAR(normal.v[3], c.mfDepth / kFar, 0.002f * c.mfDepth / kFar + 1e-4f) << c.msName;
    EXPECT_NEAR(TexelAt(vDepth, pDepth, c.mfX, c.mfY).v[0], c.mfDepth / kFar, 0.002f * c.mfDepth / kFar + 1e-4f)
        << c.msName;
    const cTexel specular = TexelAt(vSpecular, pSpecular, c.mfX, c.mfY);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(specular.v[i], 0, 1e-3f) << c.msName;
  }
  // Between the cubes, above the floor, only the clear colour.
  const cTexel gap = TexelAt(vColor, pColor, 0, 0.5f);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(gap.v[i], 0, 1e-3f) << i;

  for (iRenderable* pObject : {static_cast<iRenderable*>(&leftCube), static_cast<iRenderable*>(&rightCube),
                               static_cast<iRenderable*>(&floor)})
    RemoveFromWorld(pObject);
  pRedMaterial.reset();
  pGreyMaterial.reset();
  delete pRed;
  delete pGrey;
}

// A solid material's normal and specular maps reach the G-buffer: the normal map's texel, turned
// by the tangent frame of the cube's front face (tangent +x along u, bitangent N x T = +y, normal
// +z toward the camera), is the normal target; the specular map's texel is the specular target.
// The back face, turned toward the camera, has its texture mirrored: its tangent runs along -x
// with handedness -1, so the bitangent -(N x T) stays +y and the map's x turns to -x.
TEST_F(RendererDeferredDrawTest, NormalAndSpecularMapsFillTheirGBufferTargets) {
  std::unique_ptr<iVertexBuffer> pBox = test::CreateBox(Device(), true, eVertexCompileFlag_CreateTangents);
  iTexture* pWhite = CreateColorTexture(Device(), "white", 255, 255, 255);
  // Tilted toward +x and -y.
  const unsigned char vNormalTexel[3] = {204, 51, 230};
  iTexture* pNormalMap = CreateColorTexture(Device(), "nmap", vNormalTexel[0], vNormalTexel[1], vNormalTexel[2]);
  std::vector<unsigned char> vSpecularTexels;
  for (int i = 0; i < 16; ++i) vSpecularTexels.insert(vSpecularTexels.end(), {64, 128, 192, 32});
  iTexture* pSpecularMap = Device()->CreateTexture("spec", eTextureType_2D, eTextureUsage_Normal);
  ASSERT_TRUE(pSpecularMap->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vSpecularTexels.data()));

  cVector3f vMapped(vNormalTexel[0] / 255.0f * 2 - 1, vNormalTexel[1] / 255.0f * 2 - 1,
                    vNormalTexel[2] / 255.0f * 2 - 1);
  vMapped.Normalize();
  struct cCase {
    const char* msName;
    bool mbNormalMap, mbSpecularMap, mbBackFace;
    cVector3f mvNormal;
    float mvSpecular[4];
  };
  const cCase vCases[] = {
      {"normal map", true, false, false, vMapped, {0, 0, 0, 0}},
      {"specular map", false, true, false, cVector3f(0, 0, 1), {StoredColor(64), StoredColor(128), StoredColor(192), 32 / 255.0f}},
      {"both", true, true, false, vMapped, {StoredColor(64), StoredColor(128), StoredColor(192), 32 / 255.0f}},
      {"mirrored back face", true, false, true, cVector3f(-vMapped.x, vMapped.y, vMapped.z), {0, 0, 0, 0}},
  };
  cRendererDeferred* pRenderer = Main();
  for (const cCase& c : vCases) {
    auto pMaterial = std::make_unique<cMaterial>("mapped.mat", u"", Graphics(), Resources(),
                                                 Graphics()->GetMaterialType("soliddiffuse"));
    pMaterial->SetAutoDestroyTextures(false);
    pMaterial->SetTexture(eMaterialTexture_Diffuse, pWhite);
    if (c.mbNormalMap) pMaterial->SetTexture(eMaterialTexture_NMap, pNormalMap);
    if (c.mbSpecularMap) pMaterial->SetTexture(eMaterialTexture_Specular, pSpecularMap);
    pMaterial->Compile();
    test::cTestRenderable cube("cube", pMaterial.get());
    cube.mpVertexBuffer = pBox.get();
    if (c.mbBackFace) cube.m_mtxModel = cMath::MatrixRotateY(cMath::ToRad(180));
    cube.SetPosition(cVector3f(0, 0, -5));
    AddToWorld(&cube);
    RenderFrame(pRenderer);
    RemoveFromWorld(&cube);

    iTexture* pNormal = pRenderer->GetGBufferTextureOfKind(0, 1);
    iTexture* pSpecular = pRenderer->GetGBufferTextureOfKind(0, 2);
    const cTexel normal = TexelAt(ReadTexture(pNormal), pNormal, 0, 0);
    EXPECT_NEAR(normal.v[0], c.mvNormal.x, 0.01f) << c.msName;
    EXPECT_NEAR(normal.v[1], c.mvNormal.y, 0.01f) << c.msName;
    EXPECT_NEAR(normal.v[2], c.mvNormal.z, 0.01f) << c.msName;
    EXPECT_NEAR(normal.v[3], 4.5f / kFar, 0.002f * 4.5f / kFar + 1e-4f) << c.msName;
    const cTexel specular = TexelAt(ReadTexture(pSpecular), pSpecular, 0, 0);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(specular.v[i], c.mvSpecular[i], 2.5f / 255) << c.msName << " " << i;
  }
  delete pWhite;
  delete pNormalMap;
  delete pSpecularMap;
}

// The 0-255 texel an 8-bit G-buffer colour read back as.
int StoredTexel(float afStored) {
  int lBest = 0;
  for (int i = 1; i < 256; ++i)
    if (std::fabs(StoredColor(i) - afStored) < std::fabs(StoredColor(lBest) - afStored)) lBest = i;
  return lBest;
}

// A height map moves the texture coordinates of the geometry and the illumination pass along the
// view ray. The cube's front face (z = -4.5, u = x + 0.5, tangent frame x, y, z) carries a diffuse
// and an illumination texture whose red is the texel's column (u × 256), and a height map of one
// height h: the surface lies d = (1 - h) × scale + bias below the face. With the eye vector E (in
// the tangent frame) relief parallax meets it at u - E.x / E.z × d, simple parallax reads u - E.x × d.
TEST_F(RendererDeferredDrawTest, HeightMapsMoveTheTextureCoordinatesAlongTheViewRay) {
  std::unique_ptr<iVertexBuffer> pBox = test::CreateBox(Device(), true, eVertexCompileFlag_CreateTangents);
  std::vector<unsigned char> vRamp;
  for (int i = 0; i < 256; ++i) vRamp.insert(vRamp.end(), {static_cast<unsigned char>(i), 0, 0, 255});
  iTexture* pRamp = Device()->CreateTexture("ramp", eTextureType_2D, eTextureUsage_Normal);
  ASSERT_TRUE(pRamp->CreateFromRawData(cVector3l(256, 1, 1), ePixelFormat_RGBA, vRamp.data()));
  pRamp->SetFilter(eTextureFilter_Nearest);
  pRamp->SetWrapSTR(eTextureWrap_Repeat);
  constexpr int kHeightTexel = 128;
  std::vector<unsigned char> vHeights;
  for (int i = 0; i < 16; ++i) vHeights.insert(vHeights.end(), {0, 0, 0, kHeightTexel});
  iTexture* pHeight = Device()->CreateTexture("height", eTextureType_2D, eTextureUsage_Normal);
  ASSERT_TRUE(pHeight->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vHeights.data()));

  constexpr float kScale = 1.5f, kBias = 0.2f;
  iMaterialType* pType = Graphics()->GetMaterialType("soliddiffuse");
  auto pMaterial = std::make_unique<cMaterial>("relief.mat", u"", Graphics(), Resources(), pType);
  pMaterial->SetAutoDestroyTextures(false);
  cResourceVarsObject vars;
  vars.AddVarFloat("HeightMapScale", kScale);
  vars.AddVarFloat("HeightMapBias", kBias);
  pType->LoadVariables(pMaterial.get(), &vars);
  pMaterial->SetTexture(eMaterialTexture_Diffuse, pRamp);
  pMaterial->SetTexture(eMaterialTexture_Illumination, pRamp);
  pMaterial->SetTexture(eMaterialTexture_Height, pHeight);
  pMaterial->Compile();
  test::cTestRenderable cube("cube", pMaterial.get());
  cube.mpVertexBuffer = pBox.get();
  cube.SetPosition(cVector3f(0, 0, -5));
  AddToWorld(&cube);
  cRendererDeferred* pRenderer = Main();
  RenderFrame(pRenderer);
  RemoveFromWorld(&cube);

  iTexture* pColor = pRenderer->GetGBufferTextureOfKind(0, 0);
  iTexture* pAccumulation = pRenderer->GetAccumulationTextureOfKind(0);
  const std::vector<cTexel> vColor = ReadTexture(pColor), vAccumulation = ReadTexture(pAccumulation);
  const bool bRelief = Device()->GetCaps(eGraphicCaps_ShaderModel_3) != 0;
  const float fDepth = (1 - kHeightTexel / 255.0f) * kScale + kBias;
  const float fTan = std::tan(cMath::ToRad(kFov) * 0.5f), fAspect = static_cast<float>(kWidth) / kHeight;
  // Pixel columns left and right of the middle, on the middle row.
  for (int lColumn : {74, 85}) {
    const float fNdcX = (lColumn + 0.5f) / (kWidth * 0.5f) - 1, fNdcY = (kHeight / 2 + 0.5f) / (kHeight * 0.5f) - 1;
    const cVector3f vOnFace(fNdcX * 4.5f * fTan * fAspect, fNdcY * 4.5f * fTan, -4.5f);
    cVector3f vEye = vOnFace * -1;
    vEye.Normalize();
    const float fU = vOnFace.x + 0.5f - (bRelief ? vEye.x / vEye.z : vEye.x) * fDepth;
    const int lTexel = static_cast<int>(std::floor(fU * 256));
    ASSERT_GT(lTexel, 0);
    ASSERT_LT(lTexel, 255);
    // The coordinates the face has there without parallax lie at least six texels away.
    ASSERT_GT(std::abs(lTexel - static_cast<int>((vOnFace.x + 0.5f) * 256)), 6);
    EXPECT_NEAR(StoredTexel(TexelAt(vColor, pColor, fNdcX, fNdcY).v[0]), lTexel, 1.01f) << "G-buffer, " << lColumn;
    // With no light the accumulation holds the illumination texel alone.
    EXPECT_NEAR(TexelAt(vAccumulation, pAccumulation, fNdcX, fNdcY).v[0] * 255, lTexel, 1.5f)
        << "illumination, " << lColumn;
  }
  pMaterial.reset();
  delete pRamp;
  delete pHeight;
}

// A target the device refuses makes the targets fail as a whole, with the kind in the error, and
// the frame draws nothing until new targets are made.
TEST_F(RendererDeferredDrawTest, ATargetThatCannotBeMadeFailsLoading) {
  cRendererDeferred* pRenderer = Main();
  struct cFailCase {
    const char* msFrameBuffer;
    // Frame buffers of that name made before the one that fails.
    int mlPasses;
    const char* msError;
  };
  // The two of one name are made colour first, then colour and depth; the kinds 0 then 1.
  const cFailCase vCases[] = {
      {"Deferred_GBuffer_Main", 0, "Could not create frame buffer for Deferred renderer type: 0!"},
      {"Deferred_GBuffer_ColorDepth", 0, "Could not create frame buffer with only color Deferred renderer type: 0!"},
      {"Deferred_GBuffer_Depth", 0, "Could not create frame buffer with only depth for Deferred renderer type: 0!"},
      {"Deferred_GBuffer_ColorDepth", 1,
       "Could not create frame buffer with only color and depth for Deferred renderer type: 0!"},
      {"Deferred_GBuffer_Normals", 0, "Could not create frame buffer with only normals for Deferred renderer type: 0!"},
      {"Deferred_GBuffer_ColorDepth", 2, "Could not create frame buffer with only color Deferred renderer type: 1!"},
      {"Deferred_GBuffer_Normals", 1, "Could not create frame buffer with only normals for Deferred renderer type: 1!"},
      {"Deferred_FinalAccumulation_Reflection", 0, "Could not create final accum buffer for Deferred renderer type: 1!"},
      {"Deferred_DepthOnly", 0, "Could not create final depth only buffer for Deferred renderer type: 0!"},
      {"Deferred_DepthOnly_Reflection", 0, "Could not create final depth only buffer for Deferred renderer type: 1!"},
  };
  for (const cFailCase& c : vCases) {
    Device()->msFailingFrameBuffer = c.msFrameBuffer;
    Device()->mlFailingPasses = c.mlPasses;
    {
      test::cLogCapture log;
      EXPECT_FALSE(pRenderer->LoadRendererData()) << c.msFrameBuffer;
      EXPECT_EQ(log.CountContaining(c.msError), 1) << c.msFrameBuffer << " after " << c.mlPasses;
      // Nothing after the failing one is tried.
      EXPECT_EQ(log.CountContaining("Deferred renderer type"), 1) << c.msFrameBuffer << " after " << c.mlPasses;
    }
    RenderFrame(pRenderer);
    Device()->msFailingFrameBuffer.clear();
    EXPECT_TRUE(pRenderer->LoadRendererData()) << c.msFrameBuffer;
  }
  for (int lKind = 0; lKind < 2; ++lKind) {
    EXPECT_NE(pRenderer->GetAccumulationFrameBuffer(lKind), nullptr);
    EXPECT_NE(pRenderer->GetGBufferFrameBuffer(lKind, 0), nullptr);
  }
}

// A resized window draws into targets of its new size, the reflection kind at half of it.
TEST_F(RendererDeferredDrawTest, AResizedWindowRebuildsTheTargets) {
  cRendererDeferred* pRenderer = Main();
  Device()->SetScreenSize(cVector2l(200, 150));
  ASSERT_EQ(Device()->GetScreenSizeInt(), cVector2l(200, 150));
  mTarget.mvSize = cVector2l(-1, -1);
  RenderFrame(pRenderer);
  EXPECT_EQ(pRenderer->GetTargetSize(), cVector2l(200, 150));
  EXPECT_EQ(pRenderer->GetGBufferTextureOfKind(0, 0)->GetWidth(), 200);
  EXPECT_EQ(pRenderer->GetGBufferTextureOfKind(0, 1)->GetSize().y, 150);
  EXPECT_EQ(pRenderer->GetAccumulationTextureOfKind(0)->GetWidth(), 200);
  EXPECT_EQ(pRenderer->GetLinearDepthTextureOfKind(1)->GetWidth(), 100);
  EXPECT_EQ(pRenderer->GetGBufferTextureOfKind(1, 2)->GetSize().y, 75);

  Device()->SetScreenSize(cVector2l(kWidth, kHeight));
  RenderFrame(pRenderer);
  EXPECT_EQ(pRenderer->GetTargetSize(), cVector2l(kWidth, kHeight));
  EXPECT_EQ(pRenderer->GetAccumulationTextureOfKind(0)->GetWidth(), kWidth);
}



// Detail-mesh copies reach the G-buffer through their own instance records: a red box turned a
// quarter about y and drawn at twice its size in front of the eye.
TEST_F(RendererDeferredDrawTest, DetailMeshCopiesDrawWhereTheirRecordsPlaceThem) {
  iTexture* pRed = CreateColorTexture(Device(), "red", 255, 0, 0);
  auto pMaterial = CreateSolidMaterial("red.mat", pRed);
  // The container gives the mesh back to the world's mesh manager, which deletes it.
  auto* pMesh = new cMesh("detail_box", u"", nullptr, nullptr);
  cSubMesh* pSub = pMesh->CreateSubMesh("box");
  pSub->SetVertexBuffer(CreateBox(Device()).release());
  pSub->SetMaterial(pMaterial.get());
  cDetailMeshContainer* pContainer = mpWorld->GetDetailMeshes();
  ASSERT_NE(pContainer, nullptr);
  cDetailMesh* pDetail = pContainer->AddDetailMesh(pMesh);
  ASSERT_NE(pDetail, nullptr);
  cDetailMeshInstance instance;
  instance.mvPosition = cVector3f(0, 0, -6);
  instance.mfRadius = pDetail->GetRadius() * 2;
  instance.mRotation.FromQuaternion(cQuaternion(std::sqrt(0.5f), 0, std::sqrt(0.5f), 0), true);
  ASSERT_TRUE(pContainer->AddInstance(pDetail, instance, nullptr, nullptr));
  pContainer->Compile(true);

  cRendererDeferred* pRenderer = Main();
  RenderFrame(pRenderer);
  const cRenderListDetailMeshSet& set = mSettings.mpRenderList->GetDetailMeshSet(0);
  ASSERT_EQ(set.mvDetailBatches.size(), 1u);
  EXPECT_EQ(set.mvDetailBatches[0].mlInstanceCount, 1);

  iTexture* pColor = pRenderer->GetGBufferTextureOfKind(0, 0);
  iTexture* pNormal = pRenderer->GetGBufferTextureOfKind(0, 1);
  const std::vector<cTexel> vColor = ReadTexture(pColor), vNormal = ReadTexture(pNormal);
  // Scaled by 2 the box's front face lies at z = -5; turned about y it still faces the eye.
  const cTexel color = TexelAt(vColor, pColor, 0, 0);
  EXPECT_NEAR(color.v[0], StoredColor(255), 2.5f / 255);
  EXPECT_NEAR(color.v[1], 0, 2.5f / 255);
  const cTexel normal = TexelAt(vNormal, pNormal, 0, 0);
  EXPECT_NEAR(normal.v[2], 1, 0.01f);
  EXPECT_NEAR(normal.v[3], 5.0f / kFar, 0.002f * 5 / kFar + 1e-4f);
  // Its edge at x = 1 (from the eye at 5 units) is inside, 1.2 outside.
  const float fTan = std::tan(cMath::ToRad(kFov) * 0.5f), fAspect = static_cast<float>(kWidth) / kHeight;
  EXPECT_NEAR(TexelAt(vColor, pColor, 0.9f / (5 * fTan * fAspect), 0).v[0], StoredColor(255), 2.5f / 255);
  EXPECT_NEAR(TexelAt(vColor, pColor, 1.2f / (5 * fTan * fAspect), 0).v[0], 0, 2.5f / 255);

  // While only the occluders are drawn, the detail copies are not.
  cRendererDeferred::mbDebugRenderOccludersOnly = true;
  RenderFrame(pRenderer);
  cRendererDeferred::mbDebugRenderOccludersOnly = false;
  EXPECT_NEAR(TexelAt(ReadTexture(pColor), pColor, 0, 0).v[0], 0, 2.5f / 255) << "occluders only";

  pSub->SetMaterial(nullptr);
  pContainer->DestroyDetailMesh(pDetail);
  pMaterial.reset();
  delete pRed;
}

// Puts a red cube in the world at (0, 0, -5) for one case and takes it out again.
class cCubeScene {
 public:
  cCubeScene(RendererDeferredDrawTest* apTest, cFailingDevice* apDevice) : mpTest(apTest) {
    mpRed = CreateColorTexture(apDevice, "red", 255, 0, 0);
    mpMaterial = apTest->CreateSolidMaterial("red.mat", mpRed);
    mpBox = CreateBox(apDevice);
    mCube.mpVertexBuffer = mpBox.get();
    mCube.mpMaterial = mpMaterial.get();
    mCube.SetPosition(cVector3f(0, 0, -5));
    apTest->AddToWorld(&mCube);
  }
  ~cCubeScene() {
    mpTest->RemoveFromWorld(&mCube);
    mpMaterial.reset();
    delete mpRed;
  }

 private:
  RendererDeferredDrawTest* mpTest;
  iTexture* mpRed = nullptr;
  std::unique_ptr<cMaterial> mpMaterial;
  std::unique_ptr<iVertexBuffer> mpBox;
  test::cTestRenderable mCube{"cube"};
};

// The world's fog and a fog area give the records their flags say: the underwater record first
// (blend Mul), then the normal one; a fog area seen from inside draws its back faces.
TEST_F(RendererDeferredDrawTest, FogRecordsCarryTheirFlagsAndOrder) {
  cRendererDeferred* pRenderer = Main();
  cTextureManager* pTextures = Resources()->GetTextureManager();
  mpWorld->SetFogSkyboxTexture(pTextures->Create2D("core_dissolve.tga", false, eTextureType_2D, eTextureUsage_Normal, 0, false));
  mpWorld->SetFogActive(true);
  mpWorld->SetFogUnderwater(true);
  mpWorld->SetFogUseSkybox(true);
  mpWorld->SetFogNoise(0.5f);
  mpWorld->SetSecondaryFogActive(true);
  mpWorld->SetFogEnd(20);
  mpWorld->SetSecondaryFogEnd(40);
  cFogArea* pInside = mpWorld->CreateFogArea("inside", false);
  pInside->SetSize(cVector3f(10, 10, 10));
  pInside->SetShowBacksideWhenInside(true);
  cFogArea* pOutside = mpWorld->CreateFogArea("outside", false);
  pOutside->SetPosition(cVector3f(0, 0, -20));
  pOutside->SetSize(cVector3f(2, 2, 2));
  RenderFrame(pRenderer);

  auto flagsOf = [&](const cFogDrawRecord& aRecord) {
    for (uint32_t lFlags = 0; lFlags < 128; ++lFlags)
      if (pRenderer->GetFogProgramManager()->GetGeneratedProgramName(0, lFlags) == aRecord.mpProgram->GetName()) return static_cast<int>(lFlags);
    return -1;
  };
  const std::vector<cFogDrawRecord>& vRecords = pRenderer->GetFogDrawRecords();
  ASSERT_EQ(vRecords.size(), 4u);
  EXPECT_TRUE(vRecords[0].mbFullScreen);
  EXPECT_EQ(vRecords[0].mBlendMode, eMaterialBlendMode_Mul);
  EXPECT_EQ(flagsOf(vRecords[0]), 4 | 8 | 32);
  EXPECT_TRUE(vRecords[1].mbFullScreen);
  EXPECT_EQ(vRecords[1].mBlendMode, eMaterialBlendMode_Alpha);
  EXPECT_EQ(flagsOf(vRecords[1]), 16 | 8 | 32);
  // The areas follow far to near; the world's noise turns their noise on too.
  EXPECT_FALSE(vRecords[2].mbFullScreen);
  EXPECT_FALSE(vRecords[2].mbCameraInside);
  EXPECT_EQ(flagsOf(vRecords[2]), 1 | 2 | 8);
  EXPECT_TRUE(vRecords[3].mbCameraInside);
  EXPECT_EQ(flagsOf(vRecords[3]), 2 | 8);
  // Every block has a range of its own in the one buffer the frame's records share.
  std::vector<std::pair<int, int>> vRanges;
  for (const cFogDrawRecord& record : vRecords) {
    EXPECT_EQ(record.mlBlockSizes[0], 192);
    EXPECT_EQ(record.mlBlockSizes[1], 232);
    for (int b = 0; b < 2; ++b) {
      EXPECT_NE(record.mpBlockBuffers[b], nullptr);
      EXPECT_EQ(record.mpBlockBuffers[b], vRecords[0].mpBlockBuffers[0]);
      vRanges.emplace_back(record.mlBlockOffsets[b], record.mlBlockOffsets[b] + record.mlBlockSizes[b]);
    }
  }
  std::sort(vRanges.begin(), vRanges.end());
  for (size_t i = 1; i < vRanges.size(); ++i) EXPECT_LE(vRanges[i - 1].second, vRanges[i].first) << i;
  // Without a fog sky-box texture the world's fog uses no sky box, though it asks for one. From
  // inside, only the inside backside setting counts: the outside one alone adds no backside.
  mpWorld->SetFogSkyboxTexture(nullptr);
  pInside->SetShowBacksideWhenInside(false);
  pInside->SetShowBacksideWhenOutside(true);
  RenderFrame(pRenderer);
  ASSERT_EQ(pRenderer->GetFogDrawRecords().size(), 4u);
  EXPECT_EQ(flagsOf(pRenderer->GetFogDrawRecords()[0]), 4 | 8 | 32);
  EXPECT_EQ(flagsOf(pRenderer->GetFogDrawRecords()[1]), 8 | 32);
  ASSERT_TRUE(pRenderer->GetFogDrawRecords()[3].mbCameraInside);
  EXPECT_EQ(flagsOf(pRenderer->GetFogDrawRecords()[3]), 8);
  mpWorld->DestroyFogArea(pInside);
  mpWorld->DestroyFogArea(pOutside);
  mpWorld->SetFogSkyboxTexture(nullptr);
}

// Both uniform blocks of a fog record, read back from the settings' buffer.
void ReadFogBlocks(const cFogDrawRecord& aRecord, float* apBlock0, float* apBlock1) {
  const int vSizes[2] = {cFogDrawRecord::kBlock0Size, cFogDrawRecord::kBlock1Size};
  float* vDest[2] = {apBlock0, apBlock1};
  for (int b = 0; b < 2; ++b) {
    ASSERT_NE(aRecord.mpBlockBuffers[b], nullptr) << b;
    glBindBuffer(GL_UNIFORM_BUFFER, static_cast<cBufferObjectGL*>(aRecord.mpBlockBuffers[b])->GetHandle());
    glGetBufferSubData(GL_UNIFORM_BUFFER, aRecord.mlBlockOffsets[b], vSizes[b], vDest[b]);
  }
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

// The world's second fog reaches the normal record's second slot (colour squared times its
// brightness, start, length, falloff); when it ends farther than the first fog the two swap, so
// the first slot holds the fog that ends farther away. Read back from the uniform buffer.
TEST_F(RendererDeferredDrawTest, SecondaryFogTakesTheFirstSlotWhenItEndsFarther) {
  cRendererDeferred* pRenderer = Main();
  mpWorld->SetFogActive(true);
  mpWorld->SetFogStart(1);
  mpWorld->SetFogFalloffExp(2);
  mpWorld->SetFogColor(cColor(1, 0, 0, 1));
  mpWorld->SetFogBrightness(1);
  mpWorld->SetSecondaryFogStart(3);
  mpWorld->SetSecondaryFogFalloffExp(3);
  mpWorld->SetSecondaryFogColor(cColor(0, 0.5f, 0, 0.75f));
  mpWorld->SetSecondaryFogBrightness(2);
  struct cSlot {
    float mvColor[4];
    float mfStart, mfLength, mfFalloff;
  };
  const cSlot first = {{1, 0, 0, 1}, 1, 19, 2};            // ends at 20
  const cSlot secondNear = {{0, 0.5f, 0, 0.75f}, 3, 7, 3};  // ends at 10
  const cSlot secondFar = {{0, 0.5f, 0, 0.75f}, 3, 37, 3};  // ends at 40
  const cSlot none = {{0, 0, 0, 0}, 0, 0, 0};
  struct cCase {
    const char* msName;
    bool mbSecondActive;
    float mfSecondEnd;
    cSlot mPrimary, mSecondary;
  };
  const cCase vCases[] = {
      {"second ends nearer", true, 10, first, secondNear},
      {"second ends farther", true, 40, secondFar, first},
      {"second off", false, 40, first, none},
  };
  for (const cCase& c : vCases) {
    mpWorld->SetFogEnd(20);
    mpWorld->SetSecondaryFogActive(c.mbSecondActive);
    mpWorld->SetSecondaryFogEnd(c.mfSecondEnd);
    RenderFrame(pRenderer);
    const std::vector<cFogDrawRecord>& vRecords = pRenderer->GetFogDrawRecords();
    ASSERT_EQ(vRecords.size(), 1u) << c.msName;
    ASSERT_NE(vRecords[0].mpBlockBuffers[1], nullptr) << c.msName;
    float vBlock[cFogDrawRecord::kBlock1Size / 4] = {};
    glBindBuffer(GL_UNIFORM_BUFFER, static_cast<cBufferObjectGL*>(vRecords[0].mpBlockBuffers[1])->GetHandle());
    glGetBufferSubData(GL_UNIFORM_BUFFER, vRecords[0].mlBlockOffsets[1], cFogDrawRecord::kBlock1Size, vBlock);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    auto expectSlot = [&](const cSlot& aWant, int alColor, int alStart, int alFalloff, const char* asSlot) {
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(vBlock[alColor + i], aWant.mvColor[i], 1e-5f) << c.msName << asSlot << i;
      EXPECT_NEAR(vBlock[alStart], aWant.mfStart, 1e-5f) << c.msName << asSlot;
      EXPECT_NEAR(vBlock[alStart + 1], aWant.mfLength, 1e-5f) << c.msName << asSlot;
      EXPECT_NEAR(vBlock[alFalloff], aWant.mfFalloff, 1e-5f) << c.msName << asSlot;
    };
    // Byte offsets 96, 80 and 124 for the first slot; 192, 208 and 216 for the second.
    expectSlot(c.mPrimary, 24, 20, 31, " first slot ");
    expectSlot(c.mSecondary, 48, 52, 54, " second slot ");
  }
  // An underwater world fog: the multiplying record keeps its own fog in the first slot (the red
  // colour's direction squared) and nothing in the second, however far the second fog ends; the
  // blending record after it swaps as above.
  mpWorld->SetFogUnderwater(true);
  mpWorld->SetFogEnd(20);
  mpWorld->SetSecondaryFogActive(true);
  mpWorld->SetSecondaryFogEnd(40);
  RenderFrame(pRenderer);
  const std::vector<cFogDrawRecord>& vRecords = pRenderer->GetFogDrawRecords();
  ASSERT_EQ(vRecords.size(), 2u);
  ASSERT_EQ(vRecords[0].mBlendMode, eMaterialBlendMode_Mul);
  const cSlot vWant[2][2] = {{first, none}, {secondFar, first}};
  for (size_t r = 0; r < 2; ++r) {
    float vBlock0[48] = {}, vBlock[58] = {};
    ReadFogBlocks(vRecords[r], vBlock0, vBlock);
    const char* sRecord = r == 0 ? "underwater record" : "normal record";
    for (int slot = 0; slot < 2; ++slot) {
      const cSlot& want = vWant[r][slot];
      const int lColor = slot == 0 ? 24 : 48, lStart = slot == 0 ? 20 : 52, lFalloff = slot == 0 ? 31 : 54;
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(vBlock[lColor + i], want.mvColor[i], 1e-5f) << sRecord << slot << i;
      EXPECT_NEAR(vBlock[lStart], want.mfStart, 1e-5f) << sRecord << slot;
      EXPECT_NEAR(vBlock[lStart + 1], want.mfLength, 1e-5f) << sRecord << slot;
      EXPECT_NEAR(vBlock[lFalloff], want.mfFalloff, 1e-5f) << sRecord << slot;
    }
  }
  mpWorld->SetFogUnderwater(false);
  mpWorld->SetFogActive(false);
  mpWorld->SetSecondaryFogActive(false);
}

// A fog area seen from outside: the camera in the box's space and its distances to the faces,
// the box's inverse rotation and scale, the colours of the underwater and the normal record,
// the noise matrix drifting with the renderer's clock, and the frame's values.
TEST_F(RendererDeferredDrawTest, AFogAreaSeenFromOutsideCarriesTheCameraInItsBoxSpace) {
  cRendererDeferred* pRenderer = Main();
  const float fAspect = static_cast<float>(kWidth) / kHeight;
  // The camera stands at (-0.5, 0.5, 0), looking down -z.
  const cMatrixf mtxView = cMath::MatrixTranslate(cVector3f(0.5f, -0.5f, 0));
  test::SetUpSixtyDegreeView(mFrustum, fAspect, mtxView);
  mpWorld->SetSkyBoxColor(cColor(0.5f, 0.25f, 1, 0.5f));
  mpWorld->SetSkyBoxBrightness(2);
  cFogArea* pArea = mpWorld->CreateFogArea("box", false);
  pArea->SetPosition(cVector3f(3, 1, -12));
  pArea->SetSize(cVector3f(2, 4, 6));
  pArea->SetIsUnderwater(true);
  pArea->SetShowBacksideWhenOutside(false);
  pArea->SetColor(cColor(0.2f, 0.4f, 0.6f, 0.8f));
  pArea->SetBrightness(2);
  pArea->SetStart(1);
  pArea->SetEnd(5);
  pArea->SetFalloffExp(1.5f);
  pArea->SetNoiseStrength(0.5f);
  pArea->SetNoiseSize(8);
  pArea->SetNoiseTurbulence(cVector3f(1, 2, 3));
  pArea->SetNoiseCameraMovement(0.5f);
  RenderFrame(pRenderer);

  auto flagsOf = [&](const cFogDrawRecord& aRecord) {
    for (uint32_t lFlags = 0; lFlags < 128; ++lFlags)
      if (pRenderer->GetFogProgramManager()->GetGeneratedProgramName(0, lFlags) == aRecord.mpProgram->GetName())
        return static_cast<int>(lFlags);
    return -1;
  };
  const std::vector<cFogDrawRecord>& vRecords = pRenderer->GetFogDrawRecords();
  ASSERT_EQ(vRecords.size(), 2u);
  EXPECT_EQ(vRecords[0].mBlendMode, eMaterialBlendMode_Mul);
  EXPECT_EQ(flagsOf(vRecords[0]), 4 | 8 | 1);
  EXPECT_EQ(vRecords[1].mBlendMode, eMaterialBlendMode_Alpha);
  EXPECT_EQ(flagsOf(vRecords[1]), 8 | 1);

  // The noise drift from the renderer's clock T, turbulence (1, 2, 3) and the area's noise
  // amount as the scale: m = max(0.5 / 4, 1) = 1.
  const float T = pRenderer->GetAnimationTime();
  const float b = T * 0.0625f, c = 4 * b + 1;
  const float f = 0.125f * std::sin(2.5f * c + 13 + 1.13f * b) + 0.25f * std::sin(c + 17 + 1.17f * b) +
                  std::sin(0.5f * c + 103 + b);
  const float e = c + f;
  const float g = 0.125f * std::sin(2.5f * e + 103 + 1.13f * b) + 0.25f * std::sin(e + 13 + 1.17f * b) +
                  std::sin(0.5f * e + 113 + b);
  const cVector3f vDrift(f * 1, 4 * b * 2, g * 3);
  const cVector3f vGot = pRenderer->GetFogNoiseDrift(cVector3f(1, 2, 3), 0.5f);
  EXPECT_NEAR(vGot.x, vDrift.x, 1e-5f);
  EXPECT_NEAR(vGot.y, vDrift.y, 1e-5f);
  EXPECT_NEAR(vGot.z, vDrift.z, 1e-5f);
  // A noise size of 8 as the scale (the world's fog passes it) doubles the drift.
  EXPECT_NEAR(pRenderer->GetFogNoiseDrift(cVector3f(1, 2, 3), 8).y, 2 * vDrift.y, 1e-5f);

  // The camera (-0.5, 0.5, 0) in the box's space: ((-0.5 - 3) / 2, (0.5 - 1) / 4, (0 + 12) / 6).
  const cVector3f vCam(-1.75f, -0.125f, 2);
  const cMatrixf mtxModelView = cMath::MatrixMul(mtxView, *pArea->GetModelMatrix(&mFrustum));
  const cMatrixf mtxProj = mFrustum.GetProjectionMatrix();
  for (size_t r = 0; r < vRecords.size(); ++r) {
    SCOPED_TRACE(r == 0 ? "underwater record" : "normal record");
    float vBlock0[48] = {}, vBlock1[58] = {};
    ReadFogBlocks(vRecords[r], vBlock0, vBlock1);
    auto expectMatrix = [](const float* apGot, const cMatrixf& a_mtx, const char* asWhat) {
      for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
          EXPECT_NEAR(apGot[col * 4 + row], a_mtx.m[row][col], 1e-4f) << asWhat << " " << row << "," << col;
    };
    expectMatrix(vBlock0, cMath::MatrixMul(mtxProj, mtxModelView), "P x MV");
    expectMatrix(vBlock0 + 16, mtxModelView, "MV");
    cMatrixf mtxInvScale = cMatrixf_Identity;
    mtxInvScale.m[0][0] = 0.5f;
    mtxInvScale.m[1][1] = 0.25f;
    mtxInvScale.m[2][2] = 1 / 6.0f;
    expectMatrix(vBlock0 + 32, mtxInvScale, "inverse rotation of MV");
    // Noise: translation(drift) times the inverse view with its translation halved.
    expectMatrix(vBlock1, cMath::MatrixTranslate(vDrift + cVector3f(-0.25f, 0.25f, 0)), "noise");

    const cVector2f& vScale = pRenderer->GetScreenToFarPlaneScale();
    const cVector2f& vOffset = pRenderer->GetScreenToFarPlaneOffset();
    const std::vector<float> vMapping = {vScale.x, vScale.y, vOffset.x, vOffset.y};
    const float vWantColor[2][4] = {{0.04f / 0.56f, 0.16f / 0.56f, 0.36f / 0.56f, 0.8f},
                                    {0.08f, 0.32f, 0.72f, 0.8f}};
    struct tValue {
      int mlIndex;
      float mfWant;
      const char* msWhat;
    };
    const tValue vValues[] = {
        {16, vMapping[0], "mapping scale x"}, {17, vMapping[1], "mapping scale y"},
        {18, vMapping[2], "mapping offset x"}, {19, vMapping[3], "mapping offset y"},
        {20, 1, "start"}, {21, 4, "length"},
        {24, vWantColor[r][0], "colour r"}, {25, vWantColor[r][1], "colour g"},
        {26, vWantColor[r][2], "colour b"}, {27, vWantColor[r][3], "colour a"},
        {28, vCam.x, "camera x"}, {29, vCam.y, "camera y"}, {30, vCam.z, "camera z"},
        {31, 1.5f, "falloff"},
        {32, -(vCam.x + 0.5f), "face -x"}, {33, -(vCam.y + 0.5f), "face -y"}, {34, -(vCam.z + 0.5f), "face -z"},
        {35, -100, "far plane"},
        {36, -(-vCam.x + 0.5f), "face +x"}, {37, -(-vCam.y + 0.5f), "face +y"}, {38, -(-vCam.z + 0.5f), "face +z"},
        {39, 1 / 8.0f, "inverse noise size"}, {40, 0.5f, "noise amount"},
        {44, 0.5f, "sky r"}, {45, 0.125f, "sky g"}, {46, 2, "sky b"}, {47, 0.5f, "sky a"},
        {48, 0, "no secondary fog"}, {52, 0, "no secondary start"},
        {56, 1.0f / kWidth, "inverse target width"}, {57, 1.0f / kHeight, "inverse target height"},
    };
    for (const tValue& v : vValues) EXPECT_NEAR(vBlock1[v.mlIndex], v.mfWant, 1e-5f) << v.msWhat;
  }
  mpWorld->DestroyFogArea(pArea);
}

// The world's fog and a fog area seen from inside have no box to reach from outside: the third
// matrix of block 0 and the camera and face values of block 1 stay zero. The world's record holds
// the quad's own matrices (a shift by half a unit in z and the 1 x 1 orthographic projection).
// While distance culling runs, the area's fog colour fades with the area's distance fade; the
// world's fog never does.
TEST_F(RendererDeferredDrawTest, FogWithoutAnOutsideBoxKeepsItsBoxValuesZeroAndAreasFadeWithDistance) {
  cRendererDeferred* pRenderer = Main();
  mpWorld->SetFogActive(true);
  mpWorld->SetFogUnderwater(false);
  mpWorld->SetFogNoise(0);
  mpWorld->SetFogColor(cColor(1, 1, 1, 0.5f));
  mpWorld->SetFogBrightness(1);
  mpWorld->SetSecondaryFogActive(false);
  cFogArea* pArea = mpWorld->CreateFogArea("around", false);
  pArea->SetSize(cVector3f(10, 10, 10));
  pArea->SetIsUnderwater(false);
  pArea->SetColor(cColor(0.5f, 0.5f, 0.5f, 0.8f));
  pArea->SetBrightness(1);
  // In reach whatever the camera sees: no screen-size limit, no range limits.
  mpWorld->SetDistanceCullScreenSize(0);
  mpWorld->SetDistanceCullMinRange(0);
  mpWorld->SetDistanceCullMaxRange(1e6f);
  mpWorld->SetDistanceCullRandomSize(0);
  mpWorld->SetDistanceCullFadeSpeed(2);
  const float fFadeSpeed = 2;
  struct tCase {
    const char* msName;
    bool mbDistanceCull;
    float mfFadedFor;  // how long before the frame the area started to fade in
  };
  const tCase vCases[] = {{"no distance culling", false, 0.5f}, {"fading in", true, 0.5f}, {"faded in", true, 5}};
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    mpWorld->SetDistanceCullActive(c.mbDistanceCull);
    const float fStamp = pRenderer->GetRenderTime() - c.mfFadedFor;
    pArea->mfDistanceFade = fStamp;
    RenderFrame(pRenderer);
    const float fFade = c.mbDistanceCull ? std::clamp((pRenderer->GetRenderTime() - fStamp) / fFadeSpeed, 0.0f, 1.0f) : 1;
    const std::vector<cFogDrawRecord>& vRecords = pRenderer->GetFogDrawRecords();
    ASSERT_EQ(vRecords.size(), 2u);
    ASSERT_TRUE(vRecords[0].mbFullScreen);
    ASSERT_TRUE(vRecords[1].mbCameraInside);
    for (size_t r = 0; r < vRecords.size(); ++r) {
      SCOPED_TRACE(r == 0 ? "world record" : "area record");
      float vBlock0[48] = {}, vBlock1[58] = {};
      ReadFogBlocks(vRecords[r], vBlock0, vBlock1);
      for (int i = 32; i < 48; ++i) EXPECT_EQ(vBlock0[i], 0.0f) << "third matrix " << i;
      for (int i : {28, 29, 30, 32, 33, 34, 36, 37, 38}) EXPECT_EQ(vBlock1[i], 0.0f) << "box value " << i;
      EXPECT_NEAR(vBlock1[35], -kFar, 1e-4f);
      EXPECT_NEAR(vBlock1[27], r == 0 ? 0.5f : 0.8f * fFade, 1e-5f) << "colour alpha";
      EXPECT_NEAR(vBlock1[24], r == 0 ? 1.0f : 0.25f, 1e-5f) << "colour r";
    }
    // The world's quad: its corners (0, 0) and (1, 1) land on the clip corners (-1, 1) and
    // (1, -1) at depth 0.5 within -100 ... 100.
    float vBlock0[48] = {}, vBlock1[58] = {};
    ReadFogBlocks(vRecords[0], vBlock0, vBlock1);
    cMatrixf mtxMV, mtxPMV;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) {
        mtxPMV.m[row][col] = vBlock0[col * 4 + row];
        mtxMV.m[row][col] = vBlock0[16 + col * 4 + row];
      }
    const cVector3f vShifted = cMath::MatrixMul(mtxMV, cVector3f(0.25f, 0.75f, 0));
    EXPECT_NEAR(vShifted.x, 0.25f, 1e-6f);
    EXPECT_NEAR(vShifted.y, 0.75f, 1e-6f);
    EXPECT_NEAR(vShifted.z, 0.5f, 1e-6f);
    for (const auto& [vCorner, vClip] : {std::pair{cVector3f(0, 0, 0), cVector3f(-1, 1, -0.005f)},
                                         std::pair{cVector3f(1, 1, 0), cVector3f(1, -1, -0.005f)}}) {
      const cVector3f vGot = cMath::MatrixMulDivideW(mtxPMV, vCorner);
      EXPECT_NEAR(vGot.x, vClip.x, 1e-5f);
      EXPECT_NEAR(vGot.y, vClip.y, 1e-5f);
      EXPECT_NEAR(vGot.z, vClip.z, 1e-6f);
    }
  }
  mpWorld->SetDistanceCullActive(false);
  mpWorld->SetFogActive(false);
  mpWorld->DestroyFogArea(pArea);
}

// The world's fog record: its noise drifts with the world's noise size as the scale (not its
// noise amount, which a fog area passes) and follows the camera by the noise camera movement;
// block 1 holds the inverse noise size and the noise amount, and marks the record as the world's
// (its ray runs through the whole view), the unnamed bytes after the mark staying zero.
TEST_F(RendererDeferredDrawTest, TheWorldsFogNoiseDriftsByItsNoiseSizeAndFollowsTheCamera) {
  cRendererDeferred* pRenderer = Main();
  // The camera stands at (2, 4, 6), looking down -z.
  test::SetUpSixtyDegreeView(mFrustum, static_cast<float>(kWidth) / kHeight,
                             cMath::MatrixTranslate(cVector3f(-2, -4, -6)));
  mpWorld->SetFogActive(true);
  mpWorld->SetFogUnderwater(false);
  mpWorld->SetSecondaryFogActive(false);
  mpWorld->SetFogNoise(0.25f);
  mpWorld->SetFogNoiseSize(12);
  mpWorld->SetFogTurbulence(cVector3f(1, 2, 3));
  mpWorld->SetFogNoiseCameraMovement(0.5f);
  RenderFrame(pRenderer);

  const std::vector<cFogDrawRecord>& vRecords = pRenderer->GetFogDrawRecords();
  ASSERT_EQ(vRecords.size(), 1u);
  EXPECT_EQ(pRenderer->GetFogProgramManager()->GetGeneratedProgramName(0, 8), vRecords[0].mpProgram->GetName());
  // m = max(12 / 4, 1) = 3.
  const float T = pRenderer->GetAnimationTime();
  const float b = T * 0.0625f, c = 4 * b + 1;
  const float f = 0.125f * std::sin(2.5f * c + 13 + 1.13f * b) + 0.25f * std::sin(c + 17 + 1.17f * b) +
                  std::sin(0.5f * c + 103 + b);
  const float e = c + f;
  const float g = 0.125f * std::sin(2.5f * e + 103 + 1.13f * b) + 0.25f * std::sin(e + 13 + 1.17f * b) +
                  std::sin(0.5f * e + 113 + b);
  const cVector3f vDrift(f * 1 * 3, 4 * b * 2 * 3, g * 3 * 3);
  // The inverse view moves by the camera (2, 4, 6) times the camera movement 0.5.
  const cMatrixf mtxNoise = cMath::MatrixTranslate(vDrift + cVector3f(1, 2, 3));
  float vBlock0[48] = {}, vBlock1[58] = {};
  ReadFogBlocks(vRecords[0], vBlock0, vBlock1);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      EXPECT_NEAR(vBlock1[col * 4 + row], mtxNoise.m[row][col], 1e-4f) << "noise " << row << "," << col;
  EXPECT_NEAR(vBlock1[39], 1 / 12.0f, 1e-6f);
  EXPECT_NEAR(vBlock1[40], 0.25f, 1e-6f);
  EXPECT_EQ(vBlock1[41], 1.0f);
  for (int i : {42, 43, 55}) EXPECT_EQ(vBlock1[i], 0.0f) << i;
  mpWorld->SetFogActive(false);
  mpWorld->SetFogNoise(0);
}

// Without a settings buffer (the device could not make one) the fog records keep their block
// sizes and are bound with no buffer at offset 0; both fog passes still run.
TEST_F(RendererDeferredDrawTest, FogRecordsWithoutASettingsBufferBindNoBufferAtOffsetZero) {
  cRendererDeferred* pRenderer = Main();
  mpWorld->SetFogActive(true);
  mpWorld->SetFogUnderwater(true);
  cFogArea* pArea = mpWorld->CreateFogArea("ahead", false);
  pArea->SetPosition(cVector3f(0, 0, -12));
  pArea->SetSize(cVector3f(4, 4, 4));
  pArea->SetIsUnderwater(false);
  // Settings of their own, whose buffer ring is still empty.
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  settings.mbLog = true;
  Device()->msFailingBufferObject = "SettingsBuffer";
  {
    test::cLogCapture log;
    pRenderer->Render(0.02f, &mFrustum, mpWorld.get(), &settings, &mTarget, false, nullptr);
    Device()->FlushRendering();
    Device()->msFailingBufferObject.clear();
    EXPECT_EQ(settings.GetCurrentSettingsBuffer(), nullptr);
    const std::vector<cFogDrawRecord>& vRecords = pRenderer->GetFogDrawRecords();
    ASSERT_EQ(vRecords.size(), 3u);
    for (const cFogDrawRecord& record : vRecords) {
      for (int b = 0; b < 2; ++b) {
        EXPECT_EQ(record.mpBlockBuffers[b], nullptr) << b;
        EXPECT_EQ(record.mlBlockOffsets[b], 0) << b;
      }
      EXPECT_EQ(record.mlBlockSizes[0], 192);
      EXPECT_EQ(record.mlBlockSizes[1], 232);
    }
    for (const char* sName : {"FullScreenFog", "Fog", "CopyToFrameBuffer"})
      EXPECT_EQ(log.Count(std::string("----------\n -- Start Rendering ") + sName + ":\n----------\n"), 1) << sName;
  }
  // The next frame on the fixture's settings renders as before.
  RenderFrame(pRenderer);
  EXPECT_NE(pRenderer->GetFogDrawRecords()[0].mpBlockBuffers[0], nullptr);
  mpWorld->DestroyFogArea(pArea);
  mpWorld->SetFogActive(false);
  mpWorld->SetFogUnderwater(false);
}

// Over a black lit image, a red fog from 0 to 10 units with falloff 1 leaves the share of its
// colour that the distance to the surface gives.
// A renderer whose noise and dissolve textures were not found.
class cRendererWithoutTextures : public cRendererDeferred {
 public:
  using cRendererDeferred::cRendererDeferred;
  bool LoadData() override {
    if (!cRendererDeferred::LoadData()) return false;
    std::swap(mpNoiseTexture, mpMissingNoise);
    std::swap(mpDissolveArrayTexture, mpMissingDissolve);
    return true;
  }
  void DestroyData() override {
    std::swap(mpNoiseTexture, mpMissingNoise);
    std::swap(mpDissolveArrayTexture, mpMissingDissolve);
    cRendererDeferred::DestroyData();
  }
  iTexture* mpMissingNoise = nullptr;
  iTexture* mpMissingDissolve = nullptr;
};

// Also when the noise and dissolve files are missing: their units are bound with no texture and
// the cube and the fog draw as before. A view mirrored in x (a frustum that inverts the cull mode,
// as a mirror's does) sees the same symmetric scene, so the same distances: the fog's quad is drawn
// with culling off and is not lost to the inverted winding.
TEST_F(RendererDeferredDrawTest, FullScreenFogAddsItsColourByDistance) {
  cCubeScene scene(this, Device());
  mpWorld->SetFogActive(true);
  mpWorld->SetFogStart(0);
  mpWorld->SetFogEnd(10);
  mpWorld->SetFogFalloffExp(1);
  mpWorld->SetFogColor(cColor(1, 0, 0, 1));
  mpWorld->SetFogBrightness(1);
  cRendererWithoutTextures withoutTextures(Graphics(), Resources(), nullptr);
  ASSERT_TRUE(withoutTextures.LoadData());
  ASSERT_TRUE(withoutTextures.LoadRendererData());
  ASSERT_NE(withoutTextures.mpMissingNoise, nullptr);
  ASSERT_NE(withoutTextures.mpMissingDissolve, nullptr);
  const float fAspectRatio = static_cast<float>(kWidth) / kHeight;
  for (const bool bMirrored : {false, true})
  for (cRendererDeferred* pRenderer : {Main(), static_cast<cRendererDeferred*>(&withoutTextures)}) {
    SCOPED_TRACE(pRenderer == Main() ? "main renderer" : "without noise and dissolve textures");
    SCOPED_TRACE(bMirrored ? "mirrored view" : "plain view");
    test::SetUpSixtyDegreeView(mFrustum, fAspectRatio,
                               bMirrored ? cMath::MatrixScale(cVector3f(-1, 1, 1)) : cMatrixf_Identity);
    mFrustum.SetInvertsCullMode(bMirrored);
    RenderFrame(pRenderer);
    iTexture* pAccum = pRenderer->GetAccumulationTextureOfKind(0);
    const std::vector<cTexel> vAccum = ReadTexture(pAccum);
    const float fTan = std::tan(cMath::ToRad(kFov) * 0.5f), fAspect = static_cast<float>(kWidth) / kHeight;
    for (const auto& [lX, lY] : {std::pair{80, 60}, std::pair{84, 57}}) {
      const float fX = ((lX + 0.5f) / (kWidth * 0.5f) - 1) * fTan * fAspect;
      const float fY = ((lY + 0.5f) / (kHeight * 0.5f) - 1) * fTan;
      const float fDistance = 4.5f * std::sqrt(1 + fX * fX + fY * fY);
      const cTexel& texel = vAccum[static_cast<size_t>(lY * kWidth + lX)];
      EXPECT_NEAR(texel.v[0], fDistance / 10, 0.005f) << lX << "," << lY;
      EXPECT_NEAR(texel.v[1], 0, 1e-3f);
      EXPECT_NEAR(texel.v[2], 0, 1e-3f);
    }
  }
  test::SetUpSixtyDegreeView(mFrustum, fAspectRatio);
  mFrustum.SetInvertsCullMode(false);
  withoutTextures.DestroyData();
  mpWorld->SetFogActive(false);
}

// A fog variant whose program cannot be built loses its record only: once the fog's fragment
// shader is gone, the underwater variant (not built before) fails, and the plain variant, built
// while the shader was there, still adds the red fog by distance over the cube.
TEST_F(RendererDeferredDrawTest, AFogVariantThatCannotBeBuiltDropsItsRecordAndTheRestStillDraws) {
  cCubeScene scene(this, Device());
  mpWorld->SetFogActive(true);
  mpWorld->SetFogUnderwater(false);
  mpWorld->SetFogNoise(0);
  mpWorld->SetSecondaryFogActive(false);
  mpWorld->SetFogStart(0);
  mpWorld->SetFogEnd(10);
  mpWorld->SetFogFalloffExp(1);
  mpWorld->SetFogColor(cColor(1, 0, 0, 1));
  mpWorld->SetFogBrightness(1);
  cRendererDeferred renderer(Graphics(), Resources(), nullptr);
  ASSERT_TRUE(renderer.LoadData());
  ASSERT_TRUE(renderer.LoadRendererData());
  RenderFrame(&renderer);
  ASSERT_EQ(renderer.GetFogDrawRecords().size(), 1u);
  iGpuProgram* pPlain = renderer.GetFogDrawRecords()[0].mpProgram;
  ASSERT_NE(pPlain, nullptr);

  ProgramComboManager* pFog = renderer.GetFogProgramManager();
  const cProgramComboSet set = *pFog->GetProgramSet(0);
  pFog->SetupProgramSet(0, set.msName, set.msVtxShader, "missing_fog_frag.vksl", set.mvFlags.data(),
                        static_cast<int>(set.mvFlags.size()), nullptr);
  mpWorld->SetFogUnderwater(true);
  mSettings.mbLog = true;
  std::vector<std::string> vLines;
  {
    test::cLogCapture log;
    RenderFrame(&renderer);
    vLines = log.Lines();
  }
  mSettings.mbLog = false;
  const std::vector<cFogDrawRecord>& vRecords = renderer.GetFogDrawRecords();
  ASSERT_EQ(vRecords.size(), 1u);
  EXPECT_EQ(vRecords[0].mBlendMode, eMaterialBlendMode_Alpha);
  EXPECT_EQ(vRecords[0].mpProgram, pPlain);
  EXPECT_TRUE(vRecords[0].mbFullScreen);
  const std::vector<test::cPassStates> vPasses = test::ReadPassStates(vLines);
  const test::cPassStates* pPass = test::FindPass(vPasses, "FullScreenFog");
  ASSERT_NE(pPass, nullptr);
  EXPECT_EQ(pPass->mvDraws.size(), 1u);

  const std::vector<cTexel> vAccum = ReadTexture(renderer.GetAccumulationTextureOfKind(0));
  const float fTan = std::tan(cMath::ToRad(kFov) * 0.5f), fAspect = static_cast<float>(kWidth) / kHeight;
  for (const auto& [lX, lY] : {std::pair{80, 60}, std::pair{84, 57}}) {
    const float fX = ((lX + 0.5f) / (kWidth * 0.5f) - 1) * fTan * fAspect;
    const float fY = ((lY + 0.5f) / (kHeight * 0.5f) - 1) * fTan;
    const float fDistance = 4.5f * std::sqrt(1 + fX * fX + fY * fY);
    const cTexel& texel = vAccum[static_cast<size_t>(lY * kWidth + lX)];
    EXPECT_NEAR(texel.v[0], fDistance / 10, 0.005f) << lX << "," << lY;
    EXPECT_NEAR(texel.v[1], 0, 1e-3f) << lX << "," << lY;
    EXPECT_NEAR(texel.v[2], 0, 1e-3f) << lX << "," << lY;
  }
  renderer.DestroyData();
  mpWorld->SetFogActive(false);
  mpWorld->SetFogUnderwater(false);
}

// The floats of the light-pass block from a byte offset.
std::vector<float> BlockFloats(const unsigned char* apBlock, int alOffset, int alCount) {
  std::vector<float> v(static_cast<size_t>(alCount));
  std::memcpy(v.data(), apBlock + alOffset, static_cast<size_t>(alCount) * sizeof(float));
  return v;
}

void ExpectFloats(const std::vector<float>& avGot, const std::vector<float>& avWant, const char* asWhat) {
  ASSERT_EQ(avGot.size(), avWant.size()) << asWhat;
  for (size_t i = 0; i < avGot.size(); ++i)
    EXPECT_NEAR(avGot[i], avWant[i], 1e-4f * std::max(1.0f, std::fabs(avWant[i]))) << asWhat << " [" << i << "]";
}

// The frame's constants from the frustum, the view's rectangle and the world: the far plane's
// corners, pixels mapped onto the far plane, the view's up, the depth-of-field fade and the
// light passes' block with the underwater fog.
TEST_F(RendererDeferredDrawTest, FrameConstantsFollowTheFrustumTheViewAndTheWorld) {
  cRendererDeferred* pRenderer = Main();
  const float fAspect = static_cast<float>(kWidth) / kHeight;
  const cMatrixf mtxView = cMath::MatrixMul(cMath::MatrixRotateX(0.4f), cMath::MatrixRotateY(-0.7f));
  test::SetUpSixtyDegreeView(mFrustum, fAspect, mtxView);
  // A view of 96 x 80 pixels, 16 from the target's left and 8 from its top.
  mTarget.mvPos = cVector2l(16, 8);
  mTarget.mvSize = cVector2l(96, 80);
  mpWorld->SetDepthOfFieldFocusStart(2);
  mpWorld->SetDepthOfFieldFocusEnd(10);
  mpWorld->SetDepthOfFieldFalloff(4);
  mpWorld->SetFogActive(true);
  mpWorld->SetFogUnderwater(true);
  mpWorld->SetFogColor(cColor(0.6f, 0.8f, 0, 0.5f));
  mpWorld->SetFogStart(3);
  mpWorld->SetFogEnd(30);
  mpWorld->SetFogFalloffExp(1.5f);
  RenderFrame(pRenderer);

  const float f = 100, n = 0.1f, t = std::tan(cMath::ToRad(30));
  EXPECT_NEAR(pRenderer->GetFarPlane(), f, 1e-4f);
  EXPECT_NEAR(pRenderer->GetFarPlaneTop(), t * f, 1e-3f);
  EXPECT_NEAR(pRenderer->GetFarPlaneBottom(), -t * f, 1e-3f);
  EXPECT_NEAR(pRenderer->GetFarPlaneRight(), t * f * fAspect, 1e-3f);
  EXPECT_NEAR(pRenderer->GetFarPlaneLeft(), -t * f * fAspect, 1e-3f);

  // Window pixels count from the target's bottom (120 rows): the view's lower left corner
  // (16, 120 - 8 - 80) lands on the far plane's lower left, its upper right (112, 112) on the
  // upper right.
  const cVector2f& vScale = pRenderer->GetScreenToFarPlaneScale();
  const cVector2f& vOffset = pRenderer->GetScreenToFarPlaneOffset();
  auto toFar = [&](float px, float py) { return cVector2f(vOffset.x + px * vScale.x, vOffset.y + py * vScale.y); };
  const cVector2f vLowerLeft = toFar(16, 32), vUpperRight = toFar(112, 112), vCentre = toFar(64, 72);
  EXPECT_NEAR(vLowerLeft.x, -t * f * fAspect, 1e-3f);
  EXPECT_NEAR(vLowerLeft.y, -t * f, 1e-3f);
  EXPECT_NEAR(vUpperRight.x, t * f * fAspect, 1e-3f);
  EXPECT_NEAR(vUpperRight.y, t * f, 1e-3f);
  EXPECT_NEAR(vCentre.x, 0, 1e-3f);
  EXPECT_NEAR(vCentre.y, 0, 1e-3f);

  const cVector3f vUp = cMath::MatrixMul3x3(mtxView, cVector3f(0, 1, 0));
  EXPECT_NEAR(pRenderer->GetViewSpaceUp().x, vUp.x, 1e-5f);
  EXPECT_NEAR(pRenderer->GetViewSpaceUp().y, vUp.y, 1e-5f);
  EXPECT_NEAR(pRenderer->GetViewSpaceUp().z, vUp.z, 1e-5f);
  EXPECT_NEAR(pRenderer->GetViewSpaceUp().y, std::cos(0.4f), 1e-5f);

  // (focus end, 1 / ((start - end) * 0.5 / falloff), 1, -1) = (10, -1, 1, -1).
  const cVector4f& vFade = pRenderer->GetDepthOfFieldFade();
  EXPECT_FLOAT_EQ(vFade.x, 10);
  EXPECT_FLOAT_EQ(vFade.y, -1);
  EXPECT_FLOAT_EQ(vFade.z, 1);
  EXPECT_FLOAT_EQ(vFade.w, -1);

  const unsigned char* pBlock = pRenderer->GetLightPassBlock();
  const cMatrixf& mtxProj = mFrustum.GetProjectionMatrix();
  const cMatrixf mtxViewProj = cMath::MatrixMul(mtxProj, mtxView);
  auto transposed = [](const cMatrixf& m) {
    std::vector<float> v;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) v.push_back(m.m[r][c]);
    return v;
  };
  ExpectFloats(BlockFloats(pBlock, 0, 16), transposed(mtxViewProj), "P x V");
  ExpectFloats(BlockFloats(pBlock, 64, 16), transposed(mtxProj), "P");
  ExpectFloats(BlockFloats(pBlock, 128, 16), transposed(mtxView), "V");
  ExpectFloats(BlockFloats(pBlock, 192, 16), transposed(cMath::MatrixInverse(mtxViewProj)), "inverse P x V");
  ExpectFloats(BlockFloats(pBlock, 256, 16), transposed(cMath::MatrixInverse(mtxProj)), "inverse P");
  ExpectFloats(BlockFloats(pBlock, 320, 16), transposed(cMath::MatrixInverse(mtxView)), "inverse V");
  ExpectFloats(BlockFloats(pBlock, 384, 4), {f, n, n / f, 1 / f}, "planes");
  ExpectFloats(BlockFloats(pBlock, 400, 4), {vScale.x, vScale.y, vOffset.x, vOffset.y}, "screen to far plane");
  const iTexture* pAccum = pRenderer->GetAccumulationTextureOfKind(0);
  ExpectFloats(BlockFloats(pBlock, 416, 2), {1.0f / pAccum->GetWidth(), 1.0f / pAccum->GetHeight()},
               "inverse target size");
  ExpectFloats(BlockFloats(pBlock, 424, 2), {3, 27}, "fog start and length");
  // The fog colour's direction, squared: (0.6, 0.8, 0) has length 1.
  const cColor& fog = mpWorld->GetFogColor();
  const float fLen = std::sqrt(fog.r * fog.r + fog.g * fog.g + fog.b * fog.b + 1e-13f);
  ExpectFloats(BlockFloats(pBlock, 432, 4),
               {(fog.r / fLen) * (fog.r / fLen), (fog.g / fLen) * (fog.g / fLen), (fog.b / fLen) * (fog.b / fLen), fog.a},
               "underwater fog colour");
  ExpectFloats(BlockFloats(pBlock, 448, 3), {vUp.x, vUp.y, vUp.z}, "view up");
  ExpectFloats(BlockFloats(pBlock, 460, 1), {1.5f}, "fog falloff");

  // Fog above water gives white.
  mpWorld->SetFogUnderwater(false);
  RenderFrame(pRenderer);
  ExpectFloats(BlockFloats(pRenderer->GetLightPassBlock(), 432, 4), {1, 1, 1, 1}, "fog above water");
  mpWorld->SetFogActive(false);

  // A focus range of no length gives a flat fade, not an infinite slope.
  mpWorld->SetDepthOfFieldFocusStart(10);
  RenderFrame(pRenderer);
  EXPECT_FLOAT_EQ(pRenderer->GetDepthOfFieldFade().x, 10);
  EXPECT_FLOAT_EQ(pRenderer->GetDepthOfFieldFade().y, 0);
}

// Every texel of the texture set to one value.
void FillTexture(iTexture* apTexture, const cTexel& aValue) {
  const cVector3l& vSize = apTexture->GetSize();
  const std::vector<cTexel> vTexels(static_cast<size_t>(vSize.x * vSize.y), aValue);
  glBindTexture(GL_TEXTURE_2D, apTexture->GetCurrentLowLevelHandle());
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, vSize.x, vSize.y, GL_RGBA, GL_FLOAT, vTexels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
}

// With the frame log on, each pass of a frame without decals, fog or particles names itself
// once, in the frame's order; the empty ones write nothing.
TEST_F(RendererDeferredDrawTest, ThePassesOfAPlainFrameAreLoggedInOrder) {
  cRendererDeferred* pRenderer = Main();
  const char* const vNames[] = {"GBufferSetup", "EarlyZ",  "GBuffer", "Decals", "Illumination", "FullScreenFog",
                                "Fog",          "EnvironmentParticles", "CopyToFrameBuffer"};
  mSettings.mbLog = true;
  test::cLogCapture log;
  RenderFrame(pRenderer);
  mSettings.mbLog = false;
  std::vector<std::string> vPasses;
  for (const std::string& sLine : log.Lines())
    for (const char* sName : vNames)
      if (sLine.find(std::string(" -- Start Rendering ") + sName + ":") != std::string::npos) vPasses.push_back(sName);
  EXPECT_EQ(vPasses, (std::vector<std::string>{"GBufferSetup", "EarlyZ", "GBuffer", "Illumination", "CopyToFrameBuffer"}));
  for (const char* sName : {"GBufferSetup", "EarlyZ", "GBuffer", "Illumination", "CopyToFrameBuffer"})
    EXPECT_EQ(log.Count(std::string("----------\n -- Start Rendering ") + sName + ":\n----------\n"), 1) << sName;
  // Each of them closes with its end line before the next pass (of any name) starts.
  const std::vector<std::string>& vLines = log.Lines();
  std::vector<size_t> vStarts;
  for (size_t i = 0; i < vLines.size(); ++i)
    if (vLines[i].rfind("----------\n -- Start Rendering ", 0) == 0) vStarts.push_back(i);
  int lChecked = 0;
  for (size_t p = 0; p < vStarts.size(); ++p) {
    const std::string& sStart = vLines[vStarts[p]];
    if (std::find_if(std::begin(vNames), std::end(vNames), [&](const char* asName) {
          return sStart.find(std::string(" -- Start Rendering ") + asName + ":") != std::string::npos;
        }) == std::end(vNames))
      continue;
    ++lChecked;
    const auto itFrom = vLines.begin() + static_cast<std::ptrdiff_t>(vStarts[p]) + 1;
    const auto itTo = p + 1 < vStarts.size() ? vLines.begin() + static_cast<std::ptrdiff_t>(vStarts[p + 1]) : vLines.end();
    EXPECT_NE(std::find(itFrom, itTo, "----------\n"), itTo) << sStart;
  }
  EXPECT_EQ(lChecked, 5);
}

// Each debug view names itself in the frame log and ends the frame's own passes: nothing of the
// frame after it runs, only the copy to the target that follows every frame.
TEST_F(RendererDeferredDrawTest, EachDebugViewIsLoggedAndEndsTheFramesPasses) {
  cRendererDeferred* pRenderer = Main();
  const char* const vNames[] = {"GBufferSetup", "EarlyZ",        "GBuffer",  "Decals",         "Illumination",
                                "FullScreenFog", "Fog",          "EnvironmentParticles",     "CopyToFrameBuffer",
                                "LightComplexity", "Overdraw",   "GBufferContent"};
  struct cViewCase {
    bool* mpSwitch;
    std::vector<std::string> mvPasses;
  };
  const cViewCase vCases[] = {
      {&cRendererDeferred::mbDebugRenderGBufferContent,
       {"GBufferSetup", "EarlyZ", "GBuffer", "GBufferContent", "CopyToFrameBuffer"}},
      {&cRendererDeferred::mbDebugRenderLightComplexity,
       {"GBufferSetup", "EarlyZ", "GBuffer", "LightComplexity", "CopyToFrameBuffer"}},
      {&cRendererDeferred::mbDebugRenderOverdraw,
       {"GBufferSetup", "EarlyZ", "GBuffer", "Illumination", "Overdraw", "CopyToFrameBuffer"}},
  };
  mSettings.mbLog = true;
  for (const cViewCase& c : vCases) {
    *c.mpSwitch = true;
    test::cLogCapture log;
    RenderFrame(pRenderer);
    *c.mpSwitch = false;
    std::vector<std::string> vPasses;
    for (const std::string& sLine : log.Lines())
      for (const char* sName : vNames)
        if (sLine.find(std::string(" -- Start Rendering ") + sName + ":\n") != std::string::npos) vPasses.push_back(sName);
    EXPECT_EQ(vPasses, c.mvPasses) << c.mvPasses[3];
    const std::string& sView = c.mvPasses[c.mvPasses.size() - 2];
    EXPECT_EQ(log.Count("----------\n -- Start Rendering " + sView + ":\n----------\n"), 1) << sView;
  }
  mSettings.mbLog = false;
}

// Writes a known picture into the light buffer once the frame's translucent objects are drawn.
class cFillAccumulation : public iRendererCallback {
 public:
  explicit cFillAccumulation(iTexture* apTexture) : mpTexture(apTexture) {}
  void OnPostSolidDraw(cRendererCallbackFunctions*) override {}
  void OnPostTranslucentDraw(cRendererCallbackFunctions*) override {
    const cVector3l& vSize = mpTexture->GetSize();
    std::vector<cTexel> vTexels(static_cast<size_t>(vSize.x * vSize.y));
    for (int y = 0; y < vSize.y; ++y)
      for (int x = 0; x < vSize.x; ++x)
        vTexels[static_cast<size_t>(y * vSize.x + x)] = {{(x + 0.5f) / vSize.x, (y + 0.5f) / vSize.y, 0.25f, 1}};
    glBindTexture(GL_TEXTURE_2D, mpTexture->GetCurrentLowLevelHandle());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, vSize.x, vSize.y, GL_RGBA, GL_FLOAT, vTexels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  iTexture* mpTexture;
};

// The screen cleared to magenta, one frame drawn into it, and the screen read back (row 0 at the
// bottom), 8 bits a channel.
std::vector<unsigned char> RenderOverMagenta(const std::function<void()>& aRender) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(1, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  aRender();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glFinish();
  std::vector<unsigned char> vPixels(static_cast<size_t>(kWidth * kHeight * 4));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
  return vPixels;
}

// The frame's light buffer reaches the render target pixel for pixel: a view over part of the
// screen shows that part of the frame and leaves the rest of the screen alone; a reflection
// frame copies nothing.
TEST_F(RendererDeferredDrawTest, TheCopyToTheTargetPutsEachPixelOfTheFrameInItsPlace) {
  cRendererDeferred* pRenderer = Main();
  cFillAccumulation fill(pRenderer->GetAccumulationTextureOfKind(0));
  tRendererCallbackList lstCallbacks = {&fill};
  struct tCase {
    const char* msName;
    cVector2l mvPos, mvSize;
  };
  // Positions count from the screen's top; a negative size is the whole screen, a view of no
  // size shows nothing (and divides by nothing).
  const tCase vCases[] = {{"whole screen", cVector2l(0, 0), cVector2l(-1, -1)},
                          {"no size", cVector2l(0, 0), cVector2l(0, 0)},
                          {"part of the screen", cVector2l(40, 30), cVector2l(80, 60)}};
  for (const tCase& c : vCases) {
    mTarget.mvPos = c.mvPos;
    mTarget.mvSize = c.mvSize;
    const std::vector<unsigned char> vPixels = RenderOverMagenta([&] {
      pRenderer->Render(0.02f, &mFrustum, mpWorld.get(), &mSettings, &mTarget, false, &lstCallbacks);
    });
    const cVector2l vSize = c.mvSize.x < 0 ? cVector2l(kWidth, kHeight) : c.mvSize;
    const int lBottom = kHeight - c.mvPos.y - vSize.y;
    int lChecked = 0;
    for (int y = 0; y < kHeight; y += 3) {
      for (int x = 0; x < kWidth; x += 3) {
        const unsigned char* p = &vPixels[static_cast<size_t>((y * kWidth + x) * 4)];
        const bool bInside = x >= c.mvPos.x && x < c.mvPos.x + vSize.x && y >= lBottom && y < lBottom + vSize.y;
        if (!bInside) {
          ASSERT_EQ(p[0], 255) << c.msName << " outside at " << x << "," << y;
          ASSERT_EQ(p[1], 0) << c.msName << " outside at " << x << "," << y;
          continue;
        }
        EXPECT_NEAR(p[0] / 255.0f, (x + 0.5f) / kWidth, 1.5f / 255) << c.msName << " at " << x << "," << y;
        EXPECT_NEAR(p[1] / 255.0f, (y + 0.5f) / kHeight, 1.5f / 255) << c.msName << " at " << x << "," << y;
        EXPECT_NEAR(p[2] / 255.0f, 0.25f, 1.5f / 255) << c.msName << " at " << x << "," << y;
        ++lChecked;
      }
    }
    if (vSize.x > 0) {
      EXPECT_GT(lChecked, 400) << c.msName;
    }
  }

  cRenderSettings reflection;
  reflection.mbIsReflection = true;
  reflection.mbUseOcclusionCulling = false;
  mTarget.mvPos = cVector2l(0, 0);
  mTarget.mvSize = cVector2l(-1, -1);
  const std::vector<unsigned char> vReflection = RenderOverMagenta([&] {
    pRenderer->Render(0.02f, &mFrustum, mpWorld.get(), &reflection, &mTarget, false, &lstCallbacks);
  });
  for (int y = 0; y < kHeight; y += 7)
    for (int x = 0; x < kWidth; x += 7)
      ASSERT_EQ(vReflection[static_cast<size_t>((y * kWidth + x) * 4 + 1)], 0) << "reflection frame at " << x << "," << y;
}

// A view over part of the target: the linear depth and the start of the light buffer are made
// for its rectangle, to its edge pixels, and the targets keep what they held outside it. While
// the depth of field reads the depth around its pixels, the whole target is unpacked.
TEST_F(RendererDeferredDrawTest, AViewOverPartOfTheTargetFillsItsRectangleOnly) {
  cCubeScene scene(this, Device());
  cRendererDeferred* pRenderer = Main();
  iTexture* pNormal = pRenderer->GetGBufferTextureOfKind(0, 1);
  iTexture* pDepth = pRenderer->GetLinearDepthTextureOfKind(0);
  iTexture* pAccum = pRenderer->GetAccumulationTextureOfKind(0);
  // Same aspect as the frustum: the cube stands at the view's centre.
  const cVector2l vPos(40, 30), vSize(80, 60);
  struct cViewCase {
    const char* msName;
    bool mbDepthOfField;
    float mfDepthOutside;
  };
  // Markers: depth 0.25 in the normals, 0.75 in the linear depth, 0.5 in the light buffer.
  const cViewCase vCases[] = {{"plain", false, 0.75f}, {"depth of field", true, 0.25f}};
  for (const cViewCase& c : vCases) {
    FillTexture(pNormal, {{0, 0, 1, 0.25f}});
    FillTexture(pDepth, {{0.75f, 0, 0, 1}});
    FillTexture(pAccum, {{0.5f, 0.5f, 0.5f, 0.5f}});
    mpWorld->SetDepthOfFieldActive(c.mbDepthOfField);
    mTarget.mvPos = vPos;
    mTarget.mvSize = vSize;
    RenderFrame(pRenderer);
    const std::vector<cTexel> vDepth = ReadTexture(pDepth), vAccum = ReadTexture(pAccum);
    auto at = [&](const std::vector<cTexel>& avTexels, int alX, int alY) {
      return avTexels[static_cast<size_t>(alY * kWidth + alX)].v[0];
    };
    // The cube's front face at the view's centre, the cleared G-buffer at its corners.
    EXPECT_NEAR(at(vDepth, 80, 60), 4.5f / kFar, 0.002f * 4.5f / kFar) << c.msName;
    const int vInside[4][2] = {{40, 30}, {119, 30}, {40, 89}, {119, 89}};
    for (const auto& v : vInside) EXPECT_NEAR(at(vDepth, v[0], v[1]), 0, 1e-4f) << c.msName << " " << v[0] << "," << v[1];
    const int vOutside[4][2] = {{39, 30}, {120, 89}, {40, 29}, {119, 90}};
    for (const auto& v : vOutside)
      EXPECT_NEAR(at(vDepth, v[0], v[1]), c.mfDepthOutside, 1e-3f) << c.msName << " " << v[0] << "," << v[1];
    if (c.mbDepthOfField) continue;
    // Without lights the view holds the light buffer's minimum, lit cube or not; outside, the marker.
    for (const auto& v : vInside) EXPECT_NEAR(at(vAccum, v[0], v[1]), 1e-5f, 1e-5f) << v[0] << "," << v[1];
    EXPECT_NEAR(at(vAccum, 80, 60), 1e-5f, 1e-5f);
    for (const auto& v : vOutside) EXPECT_NEAR(at(vAccum, v[0], v[1]), 0.5f, 1e-3f) << v[0] << "," << v[1];
  }
}


// The fog passes run in the order the world asks for, and the sky box is left out only while the
// fog is on and stands in for it; a fog area around the camera makes the area pass run. The
// frame log names every pass as it starts.
TEST_F(RendererDeferredDrawTest, FogPassesFollowTheWorldsOrderAndFogOverTheSkyBoxHidesIt) {
  cRendererDeferred* pRenderer = Main();
  mpWorld->SetSkyBoxActive(true);
  mpWorld->SetFogEnd(10);
  cFogArea* pArea = mpWorld->CreateFogArea("around", false);
  pArea->SetSize(cVector3f(20, 20, 20));
  struct cOrderCase {
    bool mbFog, mbAreasFirst, mbFogSkybox;
    std::vector<std::string> mvPasses;
  };
  const cOrderCase vCases[] = {
      {true, false, false, {"FullScreenFog", "Fog", "BasicSkyBox"}},
      {true, true, false, {"Fog", "FullScreenFog", "BasicSkyBox"}},
      {true, false, true, {"FullScreenFog", "Fog"}},
      {false, false, true, {"Fog", "BasicSkyBox"}},
  };
  mSettings.mbLog = true;
  for (const cOrderCase& c : vCases) {
    mpWorld->SetFogActive(c.mbFog);
    mpWorld->SetFogApplyAfterFogAreas(c.mbAreasFirst);
    mpWorld->SetFogUseSkybox(c.mbFogSkybox);
    std::vector<std::string> vPasses;
    {
      test::cLogCapture log;
      RenderFrame(pRenderer);
      for (const std::string& sLine : log.Lines())
        for (const char* sName : {"FullScreenFog", "Fog", "BasicSkyBox"})
          if (sLine.find(std::string(" -- Start Rendering ") + sName + ":") != std::string::npos) vPasses.push_back(sName);
    }
    EXPECT_EQ(vPasses, c.mvPasses) << c.mbFog << c.mbAreasFirst << c.mbFogSkybox;
  }
  mSettings.mbLog = false;
  mpWorld->DestroyFogArea(pArea);
}

// The G-buffer content view lays the three colour targets and the linear depth over the lit
// image in four quarters: colour top left, normals top right, specular bottom left, depth
// bottom right.
TEST_F(RendererDeferredDrawTest, TheGBufferContentViewShowsEachTargetInAQuarter) {
  cCubeScene scene(this, Device());
  cRendererDeferred::mbDebugRenderGBufferContent = true;
  cRendererDeferred* pRenderer = Main();
  RenderFrame(pRenderer);
  cRendererDeferred::mbDebugRenderGBufferContent = false;
  const std::vector<cTexel> vAccum = ReadTexture(pRenderer->GetAccumulationTextureOfKind(0));
  auto at = [&](int alX, int alY) { return vAccum[static_cast<size_t>(alY * kWidth + alX)]; };
  // The cube's centre is the centre of each quarter; row 0 is the bottom.
  const cTexel color = at(kWidth / 4, 3 * kHeight / 4);
  EXPECT_NEAR(color.v[0], StoredColor(255), 0.01f);
  EXPECT_NEAR(color.v[1], 0, 0.01f);
  const cTexel normal = at(3 * kWidth / 4, 3 * kHeight / 4);
  EXPECT_NEAR(normal.v[2], 1, 0.01f);
  EXPECT_NEAR(normal.v[3], 4.5f / kFar, 0.001f);
  const cTexel depth = at(3 * kWidth / 4, kHeight / 4);
  EXPECT_NEAR(depth.v[0], 4.5f / kFar, 0.001f);
  const cTexel specular = at(kWidth / 4, kHeight / 4);
  EXPECT_NEAR(specular.v[0], 0, 0.01f);
}

// Over a view of part of the target the G-buffer content view clears the whole light buffer to
// the settings' clear colour, not only the view, and lays its four quarters within the view:
// each quarter shows a whole target shrunk to a quarter of the view, so the cube at the view's
// centre sits at each quarter's centre.
TEST_F(RendererDeferredDrawTest, TheGBufferContentViewOverPartOfTheTargetKeepsItsQuartersInTheView) {
  cCubeScene scene(this, Device());
  cRendererDeferred* pRenderer = Main();
  iTexture* pAccum = pRenderer->GetAccumulationTextureOfKind(0);
  FillTexture(pAccum, {{0.9f, 0.9f, 0.9f, 0.9f}});
  mSettings.mClearColor = cColor(0.25f, 0.5f, 0.75f, 1);
  // 80 × 60 pixels from (40, 30), counted from the top: rows 30 to 89 counted from the bottom.
  mTarget.mvPos = cVector2l(40, 30);
  mTarget.mvSize = cVector2l(80, 60);
  cRendererDeferred::mbDebugRenderGBufferContent = true;
  RenderFrame(pRenderer);
  cRendererDeferred::mbDebugRenderGBufferContent = false;
  mSettings.mClearColor = cColor(0, 0, 0, 0);
  const std::vector<cTexel> vAccum = ReadTexture(pAccum);
  auto at = [&](int alX, int alY) { return vAccum[static_cast<size_t>(alY * kWidth + alX)]; };
  const int vOutside[][2] = {{5, 5}, {39, 60}, {120, 60}, {80, 29}, {80, 90}, {155, 115}};
  for (const auto& v : vOutside) {
    const cTexel texel = at(v[0], v[1]);
    EXPECT_NEAR(texel.v[0], 0.25f, 0.01f) << v[0] << "," << v[1];
    EXPECT_NEAR(texel.v[1], 0.5f, 0.01f) << v[0] << "," << v[1];
    EXPECT_NEAR(texel.v[2], 0.75f, 0.01f) << v[0] << "," << v[1];
  }
  // Quarter centres of the view: colour top left, normals top right, specular bottom left,
  // linear depth bottom right.
  const cTexel color = at(60, 75);
  EXPECT_NEAR(color.v[0], StoredColor(255), 0.01f);
  EXPECT_NEAR(color.v[1], 0, 0.01f);
  const cTexel normal = at(100, 75);
  EXPECT_NEAR(normal.v[2], 1, 0.01f);
  EXPECT_NEAR(normal.v[3], 4.5f / kFar, 0.001f);
  EXPECT_NEAR(at(60, 45).v[0], 0, 0.01f);
  EXPECT_NEAR(at(100, 45).v[0], 4.5f / kFar, 0.001f);
}

// The overdraw view counts the translucent layers over each pixel and shows the count as a heat
// map: n layers give f = n / 10 (red from ten on), the colour (clamp(2f - 1), 1 - |2f - 1|,
// clamp(1 - 2f)) blended 0.8 over a fifth of the G-buffer colour (black here). Two translucent
// boxes overlap in the middle; only their front faces face the eye. A third box on the right
// has a cube map and no refraction, so it is drawn twice: two layers.
TEST_F(RendererDeferredDrawTest, TheOverdrawViewCountsTranslucentLayers) {
  iTexture* pTexel = CreateColorTexture(Device(), "glass", 255, 255, 255);
  iMaterialType* pType = Graphics()->GetMaterialType("translucent");
  ASSERT_NE(pType, nullptr);
  cMaterial glass("glass.mat", u"", Graphics(), Resources(), pType);
  glass.SetAutoDestroyTextures(false);
  cResourceVarsObject vars;
  pType->LoadVariables(&glass, &vars);
  glass.SetTexture(eMaterialTexture_Diffuse, pTexel);
  glass.SetBlendMode(eMaterialBlendMode_Alpha);
  glass.Compile();
  std::unique_ptr<iVertexBuffer> pBox = CreateBox(Device());
  test::cTestRenderable left("left", &glass), right("right", &glass);
  for (test::cTestRenderable* pObject : {&left, &right}) {
    pObject->mpVertexBuffer = pBox.get();
    AddToWorld(pObject);
  }
  left.SetPosition(cVector3f(-0.3f, 0, -5));
  right.SetPosition(cVector3f(0.3f, 0, -5));
  std::vector<std::unique_ptr<cBitmap>> vBitmaps;
  tBitmapVec vFaces;
  for (int lFace = 0; lFace < 6; ++lFace) {
    vBitmaps.push_back(std::make_unique<cBitmap>());
    vBitmaps.back()->CreateData(cVector3l(4, 4, 1), ePixelFormat_RGBA);
    std::memset(vBitmaps.back()->GetData(0, 0)->mpData, 255, 4 * 4 * 4);
    vFaces.push_back(vBitmaps.back().get());
  }
  std::unique_ptr<iTexture> pCube(Device()->CreateTexture("cube", eTextureType_CubeMap, eTextureUsage_Normal));
  ASSERT_TRUE(pCube->CreateCubeFromBitmapVec(vFaces));
  cMaterial mirror("mirror.mat", u"", Graphics(), Resources(), pType);
  mirror.SetAutoDestroyTextures(false);
  pType->LoadVariables(&mirror, &vars);
  mirror.SetTexture(eMaterialTexture_Diffuse, pTexel);
  mirror.SetTexture(eMaterialTexture_CubeMap, pCube.get());
  mirror.SetBlendMode(eMaterialBlendMode_Alpha);
  mirror.Compile();
  ASSERT_FALSE(mirror.mbRefraction);
  test::cTestRenderable mirrored("mirrored", &mirror);
  mirrored.mpVertexBuffer = pBox.get();
  AddToWorld(&mirrored);
  mirrored.SetPosition(cVector3f(1.6f, 0, -5));

  cRendererDeferred::mbDebugRenderOverdraw = true;
  cRendererDeferred* pRenderer = Main();
  RenderFrame(pRenderer);
  cRendererDeferred::mbDebugRenderOverdraw = false;
  iTexture* pAccum = pRenderer->GetAccumulationTextureOfKind(0);
  const std::vector<cTexel> vAccum = ReadTexture(pAccum);
  const float fTan = std::tan(cMath::ToRad(kFov) * 0.5f), fAspect = static_cast<float>(kWidth) / kHeight;
  auto heat = [](int alLayers) {
    const float f = std::clamp(alLayers / 10.0f, 0.0f, 1.0f);
    return cVector3f(std::clamp(2 * f - 1, 0.0f, 1.0f), 1 - std::fabs(2 * f - 1), std::clamp(1 - 2 * f, 0.0f, 1.0f)) *
           0.8f;
  };
  // Points on the boxes' front faces, 4.5 units ahead.
  const std::pair<float, int> vCases[] = {{0, 2}, {-0.6f, 1}, {0.6f, 1}, {-1.5f, 0}, {1.6f, 2}};
  for (const auto& [fX, lLayers] : vCases) {
    const cTexel texel = TexelAt(vAccum, pAccum, fX / (4.5f * fTan * fAspect), 0);
    const cVector3f vWant = heat(lLayers);
    EXPECT_NEAR(texel.v[0], vWant.x, 0.01f) << fX;
    EXPECT_NEAR(texel.v[1], vWant.y, 0.01f) << fX;
    EXPECT_NEAR(texel.v[2], vWant.z, 0.01f) << fX;
  }
  RemoveFromWorld(&left);
  RemoveFromWorld(&right);
  RemoveFromWorld(&mirrored);
  delete pTexel;
}

// A translucent object whose occlusion query found it hidden.
class cHiddenByQuery : public test::cTestRenderable {
 public:
  using cTestRenderable::cTestRenderable;
  bool RetrieveOcclusionQuery(iRenderer*) override { return false; }
};

// The overdraw view draws each translucent object with its material's own depth test: a glass box
// behind an opaque cube counts nowhere while its material tests depth, and counts its one layer
// over the cube when it does not. An object its occlusion query found hidden is not counted; a
// like box beside it is. Layers turn into the heat map as above (one layer: f = 0.1).
TEST_F(RendererDeferredDrawTest, TheOverdrawViewHonoursTheDepthTestAndSkipsObjectsFoundHidden) {
  iTexture* pTexel = CreateColorTexture(Device(), "glass", 255, 255, 255);
  iMaterialType* pType = Graphics()->GetMaterialType("translucent");
  ASSERT_NE(pType, nullptr);
  cResourceVarsObject vars;
  auto makeGlass = [&](const char* asName, bool abDepthTest) {
    auto pGlass = std::make_unique<cMaterial>(asName, u"", Graphics(), Resources(), pType);
    pGlass->SetAutoDestroyTextures(false);
    pType->LoadVariables(pGlass.get(), &vars);
    pGlass->SetTexture(eMaterialTexture_Diffuse, pTexel);
    pGlass->SetBlendMode(eMaterialBlendMode_Alpha);
    pGlass->SetDepthTest(abDepthTest);
    pGlass->Compile();
    return pGlass;
  };
  std::unique_ptr<cMaterial> pTested = makeGlass("tested.mat", true), pUntested = makeGlass("untested.mat", false);
  std::unique_ptr<iVertexBuffer> pBox = CreateBox(Device());
  // The opaque black cube's front face at 2.5 units hides the middle of the view; black leaves
  // nothing under the heat map.
  iTexture* pBlack = CreateColorTexture(Device(), "black", 0, 0, 0);
  std::unique_ptr<cMaterial> pSolid = CreateSolidMaterial("solid.mat", pBlack);
  test::cTestRenderable cube("cube", pSolid.get());
  cube.mpVertexBuffer = pBox.get();
  cube.SetPosition(cVector3f(0, 0, -3));
  AddToWorld(&cube);
  const float fTan = std::tan(cMath::ToRad(kFov) * 0.5f), fAspect = static_cast<float>(kWidth) / kHeight;
  auto heat = [](int alLayers) {
    const float f = std::clamp(alLayers / 10.0f, 0.0f, 1.0f);
    return cVector3f(std::clamp(2 * f - 1, 0.0f, 1.0f), 1 - std::fabs(2 * f - 1), std::clamp(1 - 2 * f, 0.0f, 1.0f)) *
           0.8f;
  };
  for (bool bDepthTest : {true, false}) {
    SCOPED_TRACE(bDepthTest ? "material tests depth" : "material does not test depth");
    test::cTestRenderable behind("behind", bDepthTest ? pTested.get() : pUntested.get());
    cHiddenByQuery hidden("hidden", pTested.get());
    test::cTestRenderable seen("seen", pTested.get());
    behind.SetPosition(cVector3f(0, 0, -5));
    hidden.SetPosition(cVector3f(-1.5f, 0, -5));
    seen.SetPosition(cVector3f(1.5f, 0, -5));
    for (test::cTestRenderable* pObject : {static_cast<test::cTestRenderable*>(&behind),
                                           static_cast<test::cTestRenderable*>(&hidden), &seen}) {
      pObject->mpVertexBuffer = pBox.get();
      AddToWorld(pObject);
    }
    cRendererDeferred::mbDebugRenderOverdraw = true;
    cRendererDeferred* pRenderer = Main();
    RenderFrame(pRenderer);
    cRendererDeferred::mbDebugRenderOverdraw = false;
    iTexture* pAccum = pRenderer->GetAccumulationTextureOfKind(0);
    const std::vector<cTexel> vAccum = ReadTexture(pAccum);
    struct tPoint {
      const char* msWhere;
      float mfX;  // x of a point 4.5 units ahead
      int mlLayers;
    };
    const tPoint vPoints[] = {{"over the cube", 0, bDepthTest ? 0 : 1}, {"hidden by its query", -1.5f, 0}, {"seen", 1.5f, 1}};
    for (const tPoint& p : vPoints) {
      const cTexel texel = TexelAt(vAccum, pAccum, p.mfX / (4.5f * fTan * fAspect), 0);
      const cVector3f vWant = heat(p.mlLayers);
      EXPECT_NEAR(texel.v[0], vWant.x, 0.01f) << p.msWhere;
      EXPECT_NEAR(texel.v[1], vWant.y, 0.01f) << p.msWhere;
      EXPECT_NEAR(texel.v[2], vWant.z, 0.01f) << p.msWhere;
    }
    RemoveFromWorld(&behind);
    RemoveFromWorld(&hidden);
    RemoveFromWorld(&seen);
  }
  RemoveFromWorld(&cube);
  pSolid.reset();
  delete pBlack;
  pTested.reset();
  pUntested.reset();
  delete pTexel;
}

// The light-complexity view lays the heat map of the lights' summed complexity over a fifth of
// the G-buffer colour: 0.2 x (0.2 x colour) + 0.8 x heat, where the summed count c turns
// f = clamp(10 c, 0, 1) into (clamp(2f - 1), 1 - |2f - 1|, clamp(1 - 2f)). Inside the point
// light's reach the count is the light's complexity; outside it, none.
TEST_F(RendererDeferredDrawTest, TheLightComplexityViewShowsTheHeatOfTheLightsOverTheColour) {
  cCubeScene scene(this, Device());
  mpWorld->SetDirectionalLightActive(false);
  cLightPoint* pLight = mpWorld->CreateLightPoint("point", "", false);
  pLight->SetPosition(cVector3f(0, 0, -3.5f));
  pLight->SetRadius(2);
  pLight->SetDiffuseColor(cColor(1, 1, 1, 0));
  cRendererDeferred* pRenderer = Main();
  cRendererDeferred::mbDebugRenderLightComplexity = true;
  RenderFrame(pRenderer);
  cRendererDeferred::mbDebugRenderLightComplexity = false;
  iTexture* pAccum = pRenderer->GetAccumulationTextureOfKind(0);
  iTexture* pColour = pRenderer->GetGBufferTextureOfKind(0, 0);
  const std::vector<cTexel> vAccum = ReadTexture(pAccum), vColour = ReadTexture(pColour);
  auto heat = [](float afCount) {
    const float f = std::clamp(afCount * 10, 0.0f, 1.0f);
    return cVector3f(std::clamp(2 * f - 1, 0.0f, 1.0f), 1 - std::fabs(2 * f - 1), std::clamp(1 - 2 * f, 0.0f, 1.0f));
  };
  const float fLight = cLightInstanceData::GetLightComplexity(pLight, nullptr);
  ASSERT_GT(fLight, 0.0f);
  struct tCase {
    const char* msWhere;
    float mfX, mfY;
    float mfCount;
  };
  const tCase vCases[] = {{"the cube's face in the light", 0, 0, fLight}, {"the far corner", 0.95f, 0.95f, 0}};
  for (const tCase& c : vCases) {
    const cTexel texel = TexelAt(vAccum, pAccum, c.mfX, c.mfY);
    const cTexel colour = TexelAt(vColour, pColour, c.mfX, c.mfY);
    const cVector3f vHeatVec = heat(c.mfCount);
    const float vHeat[3] = {vHeatVec.x, vHeatVec.y, vHeatVec.z};
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(texel.v[i], 0.04f * colour.v[i] + 0.8f * vHeat[i], 0.01f) << c.msWhere << " channel " << i;
  }
  mpWorld->DestroyLight(pLight);
  mpWorld->SetDirectionalLightActive(true);
}

// A fog area's box is drawn with the faces and the depth test the camera's place asks for. From
// inside, its far faces are drawn over everything, so the fog runs from the camera to the cube
// (4.5 units ahead) or, past it, to the box's far face 6 units ahead. From outside, its near
// faces are drawn behind the scene's depth: the cube in front hides the box, and a ray that
// misses the cube gets the fog of the 4 units it runs through the box before the wall 29.5 units
// ahead. Red fog from 0 to 10 units with falloff 1 over the black unlit image gives
// red = distance / 10.
TEST_F(RendererDeferredDrawTest, AFogAreaIsDrawnFromInsideOverTheSceneAndFromOutsideBehindIt) {
  cCubeScene scene(this, Device());
  iTexture* pGrey = CreateColorTexture(Device(), "grey", 128, 128, 128);
  std::unique_ptr<cMaterial> pWallMaterial = CreateSolidMaterial("wall.mat", pGrey);
  std::unique_ptr<iVertexBuffer> pBox = CreateBox(Device());
  test::cTestRenderable wall("wall", pWallMaterial.get());
  wall.mpVertexBuffer = pBox.get();
  const cVector3f vWallCentre(0, 0, -30), vWallSize(80, 80, 1);
  wall.m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(vWallCentre), cMath::MatrixScale(vWallSize));
  wall.mBV.SetLocalMinMax(vWallSize * -0.5f, vWallSize * 0.5f);
  wall.mBV.SetPosition(vWallCentre);
  AddToWorld(&wall);
  cRendererDeferred* pRenderer = Main();
  const float fTan = std::tan(cMath::ToRad(kFov) * 0.5f), fAspect = static_cast<float>(kWidth) / kHeight;
  // The view ray's length per unit of depth through pixel (x, y).
  auto rayScale = [&](int alX, int alY) {
    const float fX = ((alX + 0.5f) / (kWidth * 0.5f) - 1) * fTan * fAspect;
    const float fY = ((alY + 0.5f) / (kHeight * 0.5f) - 1) * fTan;
    return std::sqrt(1 + fX * fX + fY * fY);
  };
  // Pixel (80, 60) looks at the cube's face; pixel (80, 72) passes just above the cube. A view
  // mirrored in x (a frustum that inverts the cull mode, as a mirror's does) sees the same
  // symmetric scene: the box's faces keep their sides only when the cull mode honours it.
  struct tCase {
    const char* msName;
    cVector3f mvPos, mvSize;
    float mfOnCube, mfAboveCube;
    bool mbMirrored;
  };
  const tCase vCases[] = {
      {"camera inside", cVector3f(0, 0, 0), cVector3f(12, 12, 12), 4.5f * rayScale(80, 60) / 10,
       6 * rayScale(80, 72) / 10, false},
      {"camera outside", cVector3f(0, 0, -12), cVector3f(4, 4, 4), 0, 4 * rayScale(80, 72) / 10, false},
      {"camera inside, mirrored", cVector3f(0, 0, 0), cVector3f(12, 12, 12), 4.5f * rayScale(80, 60) / 10,
       6 * rayScale(80, 72) / 10, true},
      {"camera outside, mirrored", cVector3f(0, 0, -12), cVector3f(4, 4, 4), 0, 4 * rayScale(80, 72) / 10, true},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    test::SetUpSixtyDegreeView(mFrustum, fAspect,
                               c.mbMirrored ? cMath::MatrixScale(cVector3f(-1, 1, 1)) : cMatrixf_Identity);
    mFrustum.SetInvertsCullMode(c.mbMirrored);
    cFogArea* pArea = mpWorld->CreateFogArea("area", false);
    pArea->SetPosition(c.mvPos);
    pArea->SetSize(c.mvSize);
    pArea->SetIsUnderwater(false);
    pArea->SetNoiseStrength(0);
    pArea->SetColor(cColor(1, 0, 0, 1));
    pArea->SetBrightness(1);
    pArea->SetStart(0);
    pArea->SetEnd(10);
    pArea->SetFalloffExp(1);
    RenderFrame(pRenderer);
    ASSERT_EQ(pRenderer->GetFogDrawRecords().size(), 1u);
    EXPECT_EQ(pRenderer->GetFogDrawRecords()[0].mbCameraInside, c.mvPos.z == 0);
    const std::vector<cTexel> vAccum = ReadTexture(pRenderer->GetAccumulationTextureOfKind(0));
    for (const auto& [lY, fWant] : {std::pair{60, c.mfOnCube}, std::pair{72, c.mfAboveCube}}) {
      const cTexel& texel = vAccum[static_cast<size_t>(lY * kWidth + 80)];
      EXPECT_NEAR(texel.v[0], fWant, 0.01f) << "row " << lY;
      EXPECT_NEAR(texel.v[1], 0, 1e-3f) << "row " << lY;
    }
    mpWorld->DestroyFogArea(pArea);
  }
  test::SetUpSixtyDegreeView(mFrustum, fAspect);
  mFrustum.SetInvertsCullMode(false);
  RemoveFromWorld(&wall);
  pWallMaterial.reset();
  delete pGrey;
}

// A decal on the red cube's face is drawn by the decal pass, which names itself once in the frame
// log, blends each decal by its material's own mode and writes the G-buffer colour's RGB only:
// green of alpha a = 128/255 painted with Alpha gives (1 - a, a, 0), cyan with Mul leaves
// red x cyan = black, and the colour target's alpha stays what the cube wrote, as beside the
// decal.
TEST_F(RendererDeferredDrawTest, DecalsBlendByTheirMaterialsModeAndKeepTheColourTargetsAlpha) {
  cCubeScene scene(this, Device());
  cRendererDeferred* pRenderer = Main();
  iMaterialType* pType = Graphics()->GetMaterialType("decal");
  ASSERT_NE(pType, nullptr);
  std::unique_ptr<iVertexBuffer> pBox = CreateBox(Device());
  struct tCase {
    eMaterialBlendMode mMode;
    unsigned char mvPaint[4];
    float mvWant[3];
  };
  const float a = 128 / 255.0f;
  const tCase vCases[] = {{eMaterialBlendMode_Alpha, {0, 255, 0, 128}, {1 - a, a, 0}},
                          {eMaterialBlendMode_Mul, {0, 255, 255, 255}, {0, 0, 0}}};
  for (const tCase& c : vCases) {
    SCOPED_TRACE(static_cast<int>(c.mMode));
    std::vector<unsigned char> vPixels;
    for (int i = 0; i < 16; ++i) vPixels.insert(vPixels.end(), std::begin(c.mvPaint), std::end(c.mvPaint));
    iTexture* pPaint = Device()->CreateTexture("paint", eTextureType_2D, eTextureUsage_Normal);
    ASSERT_TRUE(pPaint->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vPixels.data()));
    cMaterial material("decal.mat", u"", Graphics(), Resources(), pType);
    material.SetAutoDestroyTextures(false);
    cResourceVarsObject vars;
    pType->LoadVariables(&material, &vars);
    material.SetTexture(eMaterialTexture_Diffuse, pPaint);
    material.SetBlendMode(c.mMode);
    material.Compile();
    // A thin square on the cube's face (z = -4.5), covering its middle.
    test::cTestRenderable decal("decal", &material);
    decal.mpVertexBuffer = pBox.get();
    const cVector3f vCentre(0, 0, -4.5f), vSize(0.4f, 0.4f, 0.02f);
    decal.m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(vCentre), cMath::MatrixScale(vSize));
    decal.mBV.SetLocalMinMax(vSize * -0.5f, vSize * 0.5f);
    decal.mBV.SetPosition(vCentre);
    AddToWorld(&decal);
    mSettings.mbLog = true;
    std::vector<std::string> vLines;
    {
      test::cLogCapture log;
      RenderFrame(pRenderer);
      EXPECT_EQ(log.Count("----------\n -- Start Rendering Decals:\n----------\n"), 1);
      vLines = log.Lines();
    }
    mSettings.mbLog = false;
    // The decal is drawn tested (LessOrEqual) without depth writes, RGB only, with its blend mode;
    // the pass gives all four channels back at its end.
    const std::vector<test::cPassStates> vPasses = test::ReadPassStates(vLines);
    const test::cPassStates* pDecals = test::FindPass(vPasses, "Decals");
    ASSERT_NE(pDecals, nullptr);
    ASSERT_EQ(pDecals->mvDraws.size(), 1u);
    EXPECT_EQ(test::PickRenderState(pDecals->mvDraws[0], {"depth test active", "depth write active", "depth func",
                                                          "channel mode", "blend mode"}),
              (test::tRenderState{{"depth test active", "1"},
                                  {"depth write active", "0"},
                                  {"depth func", "LessOrEqual"},
                                  {"channel mode", "RGB"},
                                  {"blend mode", c.mMode == eMaterialBlendMode_Alpha ? "Alpha" : "Mul"}}));
    EXPECT_EQ(test::PickRenderState(pDecals->mAtEnd, {"channel mode"}),
              (test::tRenderState{{"channel mode", "RGBA"}}));
    iTexture* pColour = pRenderer->GetGBufferTextureOfKind(0, 0);
    const std::vector<cTexel> vColour = ReadTexture(pColour);
    const cTexel onDecal = TexelAt(vColour, pColour, 0, 0);
    // Beside the decal, still on the cube's face (0.5 / 4.5 of the half view height is 0.19).
    const cTexel beside = TexelAt(vColour, pColour, 0, 0.16f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(onDecal.v[i], c.mvWant[i], 0.01f) << "channel " << i;
    EXPECT_NEAR(beside.v[0], 1, 0.01f);
    EXPECT_NEAR(beside.v[1], 0, 0.01f);
    EXPECT_EQ(onDecal.v[3], beside.v[3]) << "the colour target's alpha";
    RemoveFromWorld(&decal);
    delete pPaint;
  }
}

// A detail-mesh copy whose material glows is drawn a second time by the illumination pass, at
// exactly the depth its G-buffer draw left: the unlit image gets the white illumination texture
// times the material's IlluminationBrightness where the copy is, and nothing beside it.
TEST_F(RendererDeferredDrawTest, GlowingDetailMeshCopiesAddTheirIlluminationWhereTheyAre) {
  iTexture* pWhite = CreateColorTexture(Device(), "white", 255, 255, 255);
  iMaterialType* pSolid = Graphics()->GetMaterialType("soliddiffuse");
  ASSERT_NE(pSolid, nullptr);
  auto pMaterial = std::make_unique<cMaterial>("glow.mat", u"", Graphics(), Resources(), pSolid);
  pMaterial->SetAutoDestroyTextures(false);
  cResourceVarsObject vars;
  vars.AddVarFloat("IlluminationBrightness", 0.5f);
  pSolid->LoadVariables(pMaterial.get(), &vars);
  pMaterial->SetTexture(eMaterialTexture_Diffuse, pWhite);
  pMaterial->SetTexture(eMaterialTexture_Illumination, pWhite);
  pMaterial->Compile();
  // The container gives the mesh back to the world's mesh manager, which deletes it.
  auto* pMesh = new cMesh("glow_box", u"", nullptr, nullptr);
  cSubMesh* pSub = pMesh->CreateSubMesh("box");
  pSub->SetVertexBuffer(CreateBox(Device()).release());
  pSub->SetMaterial(pMaterial.get());
  cDetailMeshContainer* pContainer = mpWorld->GetDetailMeshes();
  ASSERT_NE(pContainer, nullptr);
  cDetailMesh* pDetail = pContainer->AddDetailMesh(pMesh);
  ASSERT_NE(pDetail, nullptr);
  cDetailMeshInstance instance;
  instance.mvPosition = cVector3f(0, 0, -6);
  instance.mfRadius = pDetail->GetRadius();
  ASSERT_TRUE(pContainer->AddInstance(pDetail, instance, nullptr, nullptr));
  pContainer->Compile(true);

  cRendererDeferred* pRenderer = Main();
  RenderFrame(pRenderer);
  ASSERT_EQ(mSettings.mpRenderList->GetDetailMeshSet(1).mvDetailBatches.size(), 1u);
  iTexture* pAccum = pRenderer->GetAccumulationTextureOfKind(0);
  const std::vector<cTexel> vAccum = ReadTexture(pAccum);
  const cTexel onCopy = TexelAt(vAccum, pAccum, 0, 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(onCopy.v[i], 0.5f, 0.01f) << "channel " << i;
  // The box's face spans 0.5 units at 5.5 units away; 1 unit off the middle is beside it.
  const float fTan = std::tan(cMath::ToRad(kFov) * 0.5f), fAspect = static_cast<float>(kWidth) / kHeight;
  const cTexel beside = TexelAt(vAccum, pAccum, 1.0f / (5.5f * fTan * fAspect), 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(beside.v[i], 0, 0.01f) << "channel " << i;

  // The illumination pass's only draw is the copy's: at equal depth, adding RGB without writing
  // depth. The G-buffer pass draws it with all four channels.
  std::vector<std::string> vLines;
  mSettings.mbLog = true;
  {
    test::cLogCapture log;
    RenderFrame(pRenderer);
    vLines = log.Lines();
  }
  mSettings.mbLog = false;
  const std::vector<test::cPassStates> vPasses = test::ReadPassStates(vLines);
  const test::cPassStates* pIllumination = test::FindPass(vPasses, "Illumination");
  ASSERT_NE(pIllumination, nullptr);
  ASSERT_EQ(pIllumination->mvDraws.size(), 1u);
  EXPECT_EQ(test::PickRenderState(pIllumination->mvDraws[0], {"depth write active", "depth func", "blend mode",
                                                              "channel mode"}),
            (test::tRenderState{{"depth write active", "0"},
                                {"depth func", "Equal"},
                                {"blend mode", "Add"},
                                {"channel mode", "RGB"}}));
  const test::cPassStates* pGBuffer = test::FindPass(vPasses, "GBuffer");
  ASSERT_NE(pGBuffer, nullptr);
  ASSERT_FALSE(pGBuffer->mvDraws.empty());
  EXPECT_EQ(test::PickRenderState(pGBuffer->mvDraws.back(), {"channel mode"}),
            (test::tRenderState{{"channel mode", "RGBA"}}));

  pSub->SetMaterial(nullptr);
  pContainer->DestroyDetailMesh(pDetail);
  pMaterial.reset();
  delete pWhite;
}

// Places a box object of the given size at the given centre.
void PlaceAt(test::cTestRenderable& aObject, const cVector3f& avCentre, const cVector3f& avSize) {
  aObject.m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(avCentre), cMath::MatrixScale(avSize));
  aObject.mBV.SetLocalMinMax(avSize * -0.5f, avSize * 0.5f);
  aObject.mBV.SetPosition(avCentre);
}

// The fog passes' own renderer, to run them one at a time after a frame set up their records.
class cOpenFogDeferred : public cRendererDeferred {
 public:
  using cRendererDeferred::cRendererDeferred;
  using cRendererDeferred::mpFogQuad;
  using cRendererDeferred::mvFogDrawRecords;
  using cRendererDeferred::RenderFullScreenFog;
  using cRendererDeferred::RenderFogAreas;
  using cRendererDeferred::mpNoiseTexture;
};

// Both fog passes read the linear depth on unit 0, the noise on unit 1 and the world's fog sky-box
// texture on unit 2, whatever those units held before them.
TEST_F(RendererDeferredDrawTest, BothFogPassesBindTheLinearDepthTheNoiseAndTheFogSkyBox) {
  cOpenFogDeferred renderer(Graphics(), Resources(), nullptr);
  ASSERT_TRUE(renderer.LoadData());
  ASSERT_TRUE(renderer.LoadRendererData());
  ASSERT_NE(renderer.mpNoiseTexture, nullptr);
  // The world frees its fog sky-box texture through the texture manager.
  iTexture* pSky = Resources()->GetTextureManager()->Create2D("core_dissolve.tga", false, eTextureType_2D,
                                                             eTextureUsage_Normal, 0, false);
  ASSERT_NE(pSky, nullptr);
  iTexture* pOther = CreateColorTexture(Device(), "other", 0, 255, 0);
  mpWorld->SetFogSkyboxTexture(pSky);
  mpWorld->SetFogActive(true);
  mpWorld->SetFogUseSkybox(true);
  cFogArea* pArea = mpWorld->CreateFogArea("ahead", false);
  pArea->SetPosition(cVector3f(0, 0, -12));
  pArea->SetSize(cVector3f(4, 4, 4));
  RenderFrame(&renderer);
  ASSERT_EQ(renderer.mvFogDrawRecords.size(), 2u);

  auto boundOn = [](unsigned int alUnit, GLenum aTarget) {
    glActiveTexture(GL_TEXTURE0 + alUnit);
    GLint lName = 0;
    glGetIntegerv(aTarget == GL_TEXTURE_3D ? GL_TEXTURE_BINDING_3D : GL_TEXTURE_BINDING_2D, &lName);
    return static_cast<GLuint>(lName);
  };
  auto nameOf = [](iTexture* apTexture) { return static_cast<GLuint>(apTexture->GetCurrentLowLevelHandle()); };
  auto targetOf = [](iTexture* apTexture) {
    return apTexture->GetType() == eTextureType_3D ? static_cast<GLenum>(GL_TEXTURE_3D) : GL_TEXTURE_2D;
  };
  iTexture* vWant[3] = {renderer.GetLinearDepthTextureOfKind(0), renderer.mpNoiseTexture, pSky};
  const std::pair<const char*, std::function<void()>> vPasses[] = {
      {"full-screen fog", [&] { renderer.RenderFullScreenFog(); }},
      {"fog areas", [&] { renderer.RenderFogAreas(); }}};
  for (const auto& [sPass, pass] : vPasses) {
    SCOPED_TRACE(sPass);
    for (unsigned int u = 0; u < 3; ++u) renderer.SetTexture(u, pOther);
    pass();
    Device()->FlushRendering();
    for (unsigned int u = 0; u < 3; ++u)
      EXPECT_EQ(boundOn(u, targetOf(vWant[u])), nameOf(vWant[u])) << "unit " << u;
  }
  glActiveTexture(GL_TEXTURE0);
  mpWorld->DestroyFogArea(pArea);
  mpWorld->SetFogActive(false);
  mpWorld->SetFogUseSkybox(false);
  mpWorld->SetFogSkyboxTexture(nullptr);
  renderer.DestroyData();
  delete pOther;
}

// The world's fog, underwater, gives two full-screen records: the Mul one, then the Alpha one. The
// pass draws them over the fog quad with depth test, depth writes, stencil and culling off, all
// four channels written and the depth function LessOrEqual, whatever was set before it; each with
// its own blending. A third full-screen record is never drawn. The pass leaves the depth test and
// culling on. (The state is read from the frame log, which notes each change as it is made.)
TEST_F(RendererDeferredDrawTest, FullScreenFogDrawsAtMostTwoRecordsUntestedUnculledAndLeavesBothOn) {
  cOpenFogDeferred renderer(Graphics(), Resources(), nullptr);
  ASSERT_TRUE(renderer.LoadData());
  ASSERT_TRUE(renderer.LoadRendererData());
  mpWorld->SetFogActive(true);
  mpWorld->SetFogUnderwater(true);
  mpWorld->SetFogStart(0);
  mpWorld->SetFogEnd(10);
  // A frame with the log on leaves the render functions noting each change.
  mSettings.mbLog = true;
  {
    test::cLogCapture quiet;
    renderer.Render(0.02f, &mFrustum, mpWorld.get(), &mSettings, &mTarget, false, nullptr);
    Device()->FlushRendering();
  }
  ASSERT_EQ(renderer.mvFogDrawRecords.size(), 2u);
  ASSERT_TRUE(renderer.mvFogDrawRecords[0].mbFullScreen);
  ASSERT_TRUE(renderer.mvFogDrawRecords[1].mbFullScreen);
  EXPECT_EQ(renderer.mvFogDrawRecords[0].mBlendMode, eMaterialBlendMode_Mul);
  EXPECT_EQ(renderer.mvFogDrawRecords[1].mBlendMode, eMaterialBlendMode_Alpha);
  cFogDrawRecord third = renderer.mvFogDrawRecords[0];
  third.mBlendMode = eMaterialBlendMode_Add;
  renderer.mvFogDrawRecords.push_back(third);

  // The opposite of what the pass wants, so that each of its settings shows in the log.
  renderer.SetDepthTestActive(true);
  renderer.SetDepthWriteActive(true);
  renderer.SetStencilActive(true);
  renderer.SetCullActive(true);
  renderer.SetChannelMode(eMaterialChannelMode_None);
  renderer.SetDepthTestFunc(eDepthTestFunc_Greater);
  renderer.SetBlendMode(eMaterialBlendMode_None);
  std::vector<std::string> vLines;
  {
    test::cLogCapture log;
    renderer.RenderFullScreenFog();
    Device()->FlushRendering();
    vLines = log.Lines();
  }
  mSettings.mbLog = false;

  // The state at each draw, from the changes noted before it, starting from what was set above.
  const std::vector<test::cPassStates> vPasses =
      test::ReadPassStates(vLines, {{"depth test active", "1"}, {"depth write active", "1"}, {"stencil active", "1"},
                                    {"cull active", "1"}, {"channel mode", "None"}, {"depth func", "Greater"},
                                    {"blend mode", "None"}});
  const test::cPassStates* pFog = test::FindPass(vPasses, "FullScreenFog");
  ASSERT_NE(pFog, nullptr);
  const std::vector<test::tRenderState>& vDraws = pFog->mvDraws;
  ASSERT_EQ(vDraws.size(), 2u);
  const char* const vBlends[] = {"Mul", "Alpha"};
  for (size_t i = 0; i < vDraws.size(); ++i) {
    SCOPED_TRACE(vBlends[i]);
    const test::tRenderState want = {
        {"depth test active", "0"}, {"depth write active", "0"}, {"stencil active", "0"}, {"cull active", "0"},
        {"channel mode", "RGBA"},   {"depth func", "LessOrEqual"}, {"blend mode", vBlends[i]}};
    EXPECT_EQ(test::PickRenderState(vDraws[i], {"depth test active", "depth write active", "stencil active",
                                                "cull active", "channel mode", "depth func", "blend mode"}),
              want);
  }
  EXPECT_EQ(renderer.GetCurrentVertexBuffer(), renderer.mpFogQuad);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_EQ(test::PickRenderState(pFog->mAtEnd, {"depth test active", "cull active"}),
            (test::tRenderState{{"depth test active", "1"}, {"cull active", "1"}}));
  mpWorld->SetFogActive(false);
  mpWorld->SetFogUnderwater(false);
  renderer.DestroyData();
}

// Each pass of the G-buffer draws with the state of its own (the frame log notes each change as
// it is made, and the pass before may have left any other): the early-Z pass tests and writes
// depth without blending or writing any colour; the G-buffer pass tests (LessOrEqual) and writes
// depth and writes all four channels unblended. The illumination pass leaves depth writes on and
// the LessOrEqual test behind it; the copy to the target draws untested and unblended.
TEST_F(RendererDeferredDrawTest, EachGeometryPassDrawsWithItsOwnState) {
  cCubeScene scene(this, Device());
  cRendererDeferred* pRenderer = Main();
  // The cube 5 units away lies wholly beyond an opaque fog ending at 2 (but is not culled by it),
  // so the early-Z pass draws it; a grey box 1.5 units away is in the fog and the G-buffer.
  iTexture* pGrey = CreateColorTexture(Device(), "grey", 128, 128, 128);
  std::unique_ptr<cMaterial> pNearMaterial = CreateSolidMaterial("near.mat", pGrey);
  std::unique_ptr<iVertexBuffer> pBox = CreateBox(Device());
  test::cTestRenderable nearBox("near", pNearMaterial.get());
  nearBox.mpVertexBuffer = pBox.get();
  PlaceAt(nearBox, cVector3f(0, 0, -1.5f), cVector3f(0.5f, 0.5f, 0.5f));
  AddToWorld(&nearBox);
  mpWorld->SetFogActive(true);
  mpWorld->SetFogColor(cColor(0.5f, 0.5f, 0.5f, 1));
  mpWorld->SetFogStart(0);
  mpWorld->SetFogEnd(2);
  mpWorld->SetFogCulling(false);
  std::vector<std::string> vLines;
  mSettings.mbLog = true;
  {
    test::cLogCapture log;
    RenderFrame(pRenderer);
    vLines = log.Lines();
  }
  mSettings.mbLog = false;
  const std::vector<test::cPassStates> vPasses = test::ReadPassStates(vLines);
  std::map<std::string, test::tRenderState> firstDraw, atEnd;
  for (const test::cPassStates& pass : vPasses) {
    if (!pass.mvDraws.empty() && !firstDraw.count(pass.msPass)) firstDraw[pass.msPass] = pass.mvDraws.front();
    atEnd[pass.msPass] = pass.mAtEnd;
  }
  using tState = test::tRenderState;
  const auto pick = test::PickRenderState;
  ASSERT_TRUE(firstDraw.count("EarlyZ"));
  EXPECT_EQ(pick(firstDraw["EarlyZ"], {"depth test active", "depth write active", "channel mode", "blend mode"}),
            (tState{{"depth test active", "1"}, {"depth write active", "1"}, {"channel mode", "None"},
                    {"blend mode", "None"}}));
  ASSERT_TRUE(firstDraw.count("GBuffer"));
  EXPECT_EQ(pick(firstDraw["GBuffer"], {"depth test active", "depth write active", "channel mode", "depth func",
                                        "blend mode"}),
            (tState{{"depth test active", "1"}, {"depth write active", "1"}, {"channel mode", "RGBA"},
                    {"depth func", "LessOrEqual"}, {"blend mode", "None"}}));
  ASSERT_TRUE(atEnd.count("Illumination"));
  EXPECT_EQ(pick(atEnd["Illumination"], {"depth write active", "depth func"}),
            (tState{{"depth write active", "1"}, {"depth func", "LessOrEqual"}}));
  ASSERT_TRUE(firstDraw.count("CopyToFrameBuffer"));
  EXPECT_EQ(pick(firstDraw["CopyToFrameBuffer"],
                 {"depth test active", "depth write active", "channel mode", "blend mode"}),
            (tState{{"depth test active", "0"}, {"depth write active", "0"}, {"channel mode", "RGBA"},
                    {"blend mode", "None"}}));
  mpWorld->SetFogActive(false);
  RemoveFromWorld(&nearBox);
  pNearMaterial.reset();
  delete pGrey;
}

// Each fog area is drawn over the unit box with depth writes and stencil off, all four channels
// and the depth function LessOrEqual: one around the camera shows its back faces untested, one in
// front its front faces tested against the scene. The pass leaves counter-clockwise culling and
// the depth test on.
TEST_F(RendererDeferredDrawTest, EachFogAreaDrawsWithTheFacesAndDepthTestOfWhereTheCameraIs) {
  cRendererDeferred* pRenderer = Main();
  cFogArea* pAround = mpWorld->CreateFogArea("around", false);
  pAround->SetSize(cVector3f(6, 6, 6));
  cFogArea* pAhead = mpWorld->CreateFogArea("ahead", false);
  pAhead->SetPosition(cVector3f(0, 0, -10));
  pAhead->SetSize(cVector3f(2, 2, 2));
  for (cFogArea* pArea : {pAround, pAhead}) {
    pArea->SetShowBacksideWhenInside(true);
    pArea->SetShowBacksideWhenOutside(false);
  }
  std::vector<std::string> vLines;
  mSettings.mbLog = true;
  {
    test::cLogCapture log;
    RenderFrame(pRenderer);
    vLines = log.Lines();
  }
  mSettings.mbLog = false;
  const std::vector<cFogDrawRecord>& vRecords = pRenderer->GetFogDrawRecords();
  ASSERT_EQ(vRecords.size(), 2u);
  const std::vector<test::cPassStates> vPasses = test::ReadPassStates(vLines);
  const test::cPassStates* pFog = test::FindPass(vPasses, "Fog");
  ASSERT_NE(pFog, nullptr);
  ASSERT_EQ(pFog->mvDraws.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const bool bInside = vRecords[i].mbCameraInside;
    SCOPED_TRACE(bInside ? "inside" : "outside");
    EXPECT_EQ(test::PickRenderState(pFog->mvDraws[i], {"depth test active", "depth write active", "stencil active",
                                                       "channel mode", "depth func", "cull mode"}),
              (test::tRenderState{{"depth test active", bInside ? "0" : "1"},
                                  {"depth write active", "0"},
                                  {"stencil active", "0"},
                                  {"channel mode", "RGBA"},
                                  {"depth func", "LessOrEqual"},
                                  {"cull mode", bInside ? "Clockwise" : "CounterClockwise"}}));
  }
  EXPECT_NE(vRecords[0].mbCameraInside, vRecords[1].mbCameraInside);
  EXPECT_EQ(test::PickRenderState(pFog->mAtEnd, {"depth test active", "cull mode"}),
            (test::tRenderState{{"depth test active", "1"}, {"cull mode", "CounterClockwise"}}));
  mpWorld->DestroyFogArea(pAround);
  mpWorld->DestroyFogArea(pAhead);
}

}  // namespace
}  // namespace vyke
