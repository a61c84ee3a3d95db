// The deferred renderer's world reflection and SSAO switch on the real device. A water surface
// with the world reflection on mirrors a red glowing box standing above it: the nested frame
// draws the box into the half-size reflection target where the main camera would see the box's
// mirror image, the water shows it there by its Fresnel term and fade weight, a fade end nearer
// than the mirror image leaves the box out, a reflection frame never starts another, and with
// the view's reflection off the target is only cleared. The glare grid made by the same loader
// as SSAO keeps each triangle inside its cell. With SSAO loaded but switched off in the view,
// the lit image is the one of a renderer that never loaded SSAO; switched on, each pixel loses
// light by its occlusion factor to the power 8, so an open floor keeps its light while the foot
// of a wall darkens.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/scene/LightBox.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/engine/backends/gl/TextureFloats.h"
#include "tests/support/CoreLightMeshFiles.h"
#include "tests/support/DeviceShapes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/TestRenderable.h"
#include "tools/core_assets/CoreAssets.h"

namespace vyke {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr float kFov = 1.0471976f;  // 60 degrees
constexpr float kAspect = static_cast<float>(kWidth) / kHeight;
constexpr float kCameraHeight = 2;
constexpr float kFresnelBias = 0.75f;
constexpr float kFrameTime = 0.1f;

using test::CoreLightMeshFiles;

// The floats of a render texture, and one texel of them where a frustum sees a world point.
class cTexels {
 public:
  explicit cTexels(iTexture* apTexture)
      : mlWidth(apTexture->GetWidth()), mlHeight(apTexture->GetHeight()), mvData(test::ReadTextureFloats(apTexture)) {}
  cColor At(const cFrustum& aFrustum, const cVector3f& avPoint) const {
    const cVector3f vNdc = cMath::MatrixMulDivideW(aFrustum.GetViewProjectionMatrix(), avPoint);
    const int lX = std::clamp(static_cast<int>((vNdc.x * 0.5f + 0.5f) * mlWidth), 0, mlWidth - 1);
    const int lY = std::clamp(static_cast<int>((vNdc.y * 0.5f + 0.5f) * mlHeight), 0, mlHeight - 1);
    const float* p = &mvData[(static_cast<size_t>(lY) * mlWidth + lX) * 4];
    return cColor(p[0], p[1], p[2], p[3]);
  }
  const std::vector<float>& Data() const { return mvData; }

 private:
  int mlWidth, mlHeight;
  std::vector<float> mvData;
};

// Counts the frames the renderer starts, nested ones included, and notes the occlusion culling
// a reflection frame runs with and the outer view's frustum each frame sees.
class cFrameCounter : public iRendererCallback {
 public:
  void OnPostSolidDraw(cRendererCallbackFunctions*) override {}
  void OnPostTranslucentDraw(cRendererCallbackFunctions*) override {}
  void OnFrameStart(cRendererCallbackFunctions* apFunctions) override {
    ++mlFrames;
    cRenderSettings* pSettings = apFunctions->GetRenderer()->GetCurrentSettings();
    cFrustum* pMainFrustum = apFunctions->GetRenderer()->GetMainFrustum();
    if (pSettings && pSettings->mbIsReflection) {
      mpReflectionOcclusionData = pSettings->mpOcclusionCullingData.get();
      mbReflectionOcclusionCulling = pSettings->mbUseOcclusionCulling;
      mpReflectionMainFrustum = pMainFrustum;
    } else if (pMainFrustum) {
      ++mlOuterFramesWithAMainFrustum;
    }
  }
  int mlFrames = 0;
  cOcclusionCullingData* mpReflectionOcclusionData = nullptr;
  bool mbReflectionOcclusionCulling = false;
  cFrustum* mpReflectionMainFrustum = nullptr;
  int mlOuterFramesWithAMainFrustum = 0;
};

void ExpectColorNear(const cColor& aColor, float afR, float afG, float afB, float afTol, const std::string& asWhat) {
  EXPECT_NEAR(aColor.r, afR, afTol) << asWhat;
  EXPECT_NEAR(aColor.g, afG, afTol) << asWhat;
  EXPECT_NEAR(aColor.b, afB, afTol) << asWhat;
}

class RendererReflectionDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gpDevice = new test::cRendererTestDevice(kWidth, kHeight, "reflection test", CoreLightMeshFiles());
  }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }

  void SetUp() override {
    mpWorld = std::make_unique<cWorld>("world", Graphics(), gpDevice->mpResources.get(), nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr);
    mpBox = test::CreateBox(gpDevice->mpDevice.get());
    mpWhite = Texture("white", 255, 255, 255);
    mpBlack = Texture("black", 0, 0, 0);
    mpRed = Texture("red", 255, 0, 0);
    mpFlat = Texture("flat", 128, 128, 255);
    // Camera 2 above the water, looking level along -z.
    const cMatrixf mtxView = cMath::MatrixTranslate(cVector3f(0, -kCameraHeight, 0));
    mFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, kFov, kAspect, false), mtxView, 100,
                                  0.1f, kFov, kAspect, cVector3f(0, kCameraHeight, 0));
    mTarget.mvSize = cVector2l(kWidth, kHeight);
    mSettings.mClearColor = cColor(0, 0, 0, 0);
    mlstCallbacks.push_back(&mCounter);
  }
  void TearDown() override {
    iRenderableContainer* pContainer = mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic);
    for (auto& pObject : mvObjects) pContainer->Remove(pObject.get());
    if (mpWaterEntity) pContainer->Remove(mpWaterEntity->GetSubMeshEntity(0));
    mpWaterEntity.reset();
    mpWaterMesh.reset();
    mvObjects.clear();
    mpWorld.reset();
    for (cMaterial* pMaterial : mvMaterials) delete pMaterial;
    for (iTexture* pTexture : mvTextures) delete pTexture;
  }

  static cGraphics* Graphics() { return gpDevice->mpGraphics.get(); }
  static cRendererDeferred* Renderer() {
    return static_cast<cRendererDeferred*>(Graphics()->GetRenderer(eRenderer_Main));
  }
  iTexture* Texture(const char* asName, unsigned char alR, unsigned char alG, unsigned char alB) {
    mvTextures.push_back(test::CreateColorTexture(gpDevice->mpDevice.get(), asName, alR, alG, alB));
    return mvTextures.back();
  }
  cMaterial* Material(const char* asType, const cResourceVarsObject& aVars) {
    iMaterialType* pType = Graphics()->GetMaterialType(asType);
    EXPECT_NE(pType, nullptr) << asType;
    auto* pMaterial = new cMaterial(std::string(asType) + ".mat", u"", Graphics(), gpDevice->mpResources.get(), pType);
    pMaterial->SetAutoDestroyTextures(false);
    cResourceVarsObject vars = aVars;
    if (pType) pType->LoadVariables(pMaterial, &vars);
    mvMaterials.push_back(pMaterial);
    return pMaterial;
  }
  // A solid box that only glows: black diffuse, the illumination texture's colour added.
  test::cTestRenderable* GlowingBox(const char* asName, iTexture* apGlow, const cVector3f& avCentre,
                                    const cVector3f& avSize) {
    cMaterial* pMaterial = Material("soliddiffuse", cResourceVarsObject());
    pMaterial->SetTexture(eMaterialTexture_Diffuse, mpBlack);
    pMaterial->SetTexture(eMaterialTexture_Illumination, apGlow);
    pMaterial->Compile();
    auto pBox = std::make_unique<test::cTestRenderable>(asName, pMaterial);
    pBox->mpVertexBuffer = mpBox.get();
    pBox->m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(avCentre), cMath::MatrixScale(avSize));
    pBox->mBV.SetLocalMinMax(avSize * -0.5f, avSize * 0.5f);
    pBox->mBV.SetPosition(avCentre);
    mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Add(pBox.get());
    mvObjects.push_back(std::move(pBox));
    return mvObjects.back().get();
  }
  // A level water square of half side afHalf round avCentre, in a mesh of its own, as the map
  // loader makes it: a sub-mesh entity of a mesh entity, its buffer knowing its plane.
  cSubMeshEntity* Water(const cVector3f& avCentre, float afHalf, float afFadeEnd) {
    cResourceVarsObject vars;
    vars.AddVarBool("HasReflection", true);
    vars.AddVarFloat("FrenselBias", kFresnelBias);
    // The Fresnel term is its bias wherever the camera looks less than steeply down.
    vars.AddVarFloat("FrenselPow", 1000);
    vars.AddVarFloat("FadeWhenShallowMul", 0);
    vars.AddVarFloat("ReflectionFadeEnd", afFadeEnd);
    cMaterial* pWater = Material("water", vars);
    pWater->SetTexture(eMaterialTexture_Diffuse, mpWhite);
    pWater->SetTexture(eMaterialTexture_NMap, mpFlat);
    pWater->Compile();
    EXPECT_TRUE(pWater->mbUseWorldReflection);

    iVertexBuffer* pQuad = gpDevice->mpDevice->CreateVertexBuffer(
        eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, false, 4, 6);
    pQuad->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
    pQuad->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
    pQuad->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
    const float vUp[3] = {0, 1, 0};
    for (const auto& [fX, fZ] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
      const float vPos[3] = {fX * afHalf, 0, fZ * afHalf};
      const float vUv[3] = {fX * 0.5f + 0.5f, fZ * 0.5f + 0.5f, 0};
      pQuad->AddVertexVec3f(eVertexBufferElement_Position, vPos);
      pQuad->AddVertexVec3f(eVertexBufferElement_TexCoord0, vUv);
      pQuad->AddVertexVec3f(eVertexBufferElement_Normal, vUp);
    }
    // Clockwise seen from above: the front faces up.
    for (uint32_t lIdx : {0u, 1u, 2u, 0u, 2u, 3u}) pQuad->AddIndex(lIdx);
    pQuad->Compile(0, true, true);
    EXPECT_TRUE(pQuad->IsPlanar());

    mpWaterMesh = std::make_unique<cMesh>("water", u"", nullptr, nullptr);
    cSubMesh* pSub = mpWaterMesh->CreateSubMesh("surface");
    pSub->SetVertexBuffer(pQuad);
    pSub->SetMaterial(pWater);
    pSub->SetBoundingBox(cVector3f(-afHalf, 0, -afHalf), cVector3f(afHalf, 0, afHalf));
    mpWaterEntity = std::make_unique<cMeshEntity>("water", mpWaterMesh.get(), nullptr, nullptr, nullptr);
    mpWaterEntity->SetPosition(avCentre);
    cSubMeshEntity* pSurface = mpWaterEntity->GetSubMeshEntity(0);
    mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Add(pSurface);
    return pSurface;
  }
  void RenderFrame() {
    iRenderer::IncRenderFrameCount();
    Renderer()->Render(kFrameTime, &mFrustum, mpWorld.get(), &mSettings, &mTarget, false, &mlstCallbacks);
    gpDevice->mpDevice->FlushRendering();
  }

  static inline test::cRendererTestDevice* gpDevice = nullptr;
  std::unique_ptr<cWorld> mpWorld;
  std::unique_ptr<iVertexBuffer> mpBox;
  iTexture* mpWhite = nullptr;
  iTexture* mpBlack = nullptr;
  iTexture* mpRed = nullptr;
  iTexture* mpFlat = nullptr;
  std::vector<std::unique_ptr<test::cTestRenderable>> mvObjects;
  std::unique_ptr<cMesh> mpWaterMesh;
  std::unique_ptr<cMeshEntity> mpWaterEntity;
  std::vector<cMaterial*> mvMaterials;
  std::vector<iTexture*> mvTextures;
  cFrustum mFrustum;
  cRenderTarget mTarget;
  cRenderSettings mSettings;
  cFrameCounter mCounter;
  tRendererCallbackList mlstCallbacks;
};

// The scene: a glowing white floor 1 below the water, which covers the view from 1 to 39 ahead,
// and a red glowing unit box standing 0.5 above the water 8 ahead. The main camera sees the
// box's mirror image round (0, -1, -8); the reflection frame draws the box there.
const cVector3f kBoxCentre(0, 1, -8);
const cVector3f kMirroredCentre(0, -1, -8);

TEST_F(RendererReflectionDrawTest, WaterShowsTheHalfSizeMirrorImageOfABoxAboveIt) {
  GlowingBox("floor", mpWhite, cVector3f(0, -1.05f, -20), cVector3f(60, 0.1f, 60));
  GlowingBox("box", mpRed, kBoxCentre, cVector3f(1, 1, 1));
  cSubMeshEntity* pWater = Water(cVector3f(0, 0, -20), 19, 0);

  const int lNestedBefore = Renderer()->GetReflectionRenderCount();
  // The reflection weight rises by 3 x frame time a frame; the water mixes the reflection in by
  // its Fresnel term times the smoothed weight.
  const float vWeights[] = {0.3f, 0.6f, 0.9f, 1.0f};
  for (int lFrame = 0; lFrame < 4; ++lFrame) {
    RenderFrame();
    const std::string sFrame = "frame " + std::to_string(lFrame);
    EXPECT_EQ(mSettings.mpReflectionObject, pWater) << sFrame;
    EXPECT_NEAR(mSettings.mfReflectionWeight, vWeights[lFrame], 1e-4f) << sFrame;
    // Exactly one nested frame each: the main frame and its reflection start, nothing more.
    EXPECT_EQ(Renderer()->GetReflectionRenderCount() - lNestedBefore, lFrame + 1) << sFrame;
    EXPECT_EQ(mCounter.mlFrames, 2 * (lFrame + 1)) << sFrame;

    const float w = cMath::SigmoidCurve(vWeights[lFrame]);
    const cTexels output(Renderer()->GetOutputTexture());
    // Below the surface where the mirror image lies: the floor seen through the water (white,
    // times the white refraction copy), mixed towards red by the Fresnel bias.
    ExpectColorNear(output.At(mFrustum, kMirroredCentre), 1, 1 - kFresnelBias * w, 1 - kFresnelBias * w, 0.03f,
                    "mirror image, " + sFrame);
    // Beside it, and far out where only the placed surface reaches, the reflection holds only
    // the clear colour.
    for (const cVector3f& vPoint : {cVector3f(3, -1, -8), cVector3f(-6, 0, -25)})
      ExpectColorNear(output.At(mFrustum, vPoint), 1 - kFresnelBias * w, 1 - kFresnelBias * w, 1 - kFresnelBias * w,
                      0.03f, "water at z " + std::to_string(vPoint.z) + ", " + sFrame);
    ExpectColorNear(output.At(mFrustum, kBoxCentre), 1, 0, 0, 0.02f, "the box itself, " + sFrame);
  }

  // The nested frame culls with the occlusion memory the water's material keeps for this
  // surface, and hands it back when it ends.
  EXPECT_TRUE(mCounter.mbReflectionOcclusionCulling);
  EXPECT_NE(mCounter.mpReflectionOcclusionData, nullptr);
  EXPECT_EQ(mCounter.mpReflectionOcclusionData, pWater->GetMaterial()->GetRenderableData(pWater));
  EXPECT_EQ(mSettings.mpReflectionSettings->mpOcclusionCullingData, nullptr);
  // The nested frame sees the outer view's frustum as the main one (the terrain's levels of
  // detail follow it); an outer frame sees none, and none is left set after the frame.
  EXPECT_EQ(mCounter.mpReflectionMainFrustum, &mFrustum);
  EXPECT_EQ(mCounter.mlOuterFramesWithAMainFrustum, 0);
  EXPECT_EQ(Renderer()->GetMainFrustum(), nullptr);

  // The reflection target is half the render size in each direction, and holds the box where
  // the mirrored camera sees it, which is where the main camera sees the mirror image.
  iTexture* pReflection = Renderer()->GetAccumulationTextureOfKind(1);
  ASSERT_NE(pReflection, nullptr);
  EXPECT_EQ(pReflection->GetWidth(), kWidth / 2);
  EXPECT_EQ(pReflection->GetHeight(), kHeight / 2);
  const cTexels reflection(pReflection);
  ExpectColorNear(reflection.At(mFrustum, kMirroredCentre), 1, 0, 0, 0.02f, "reflection at the mirror image");
  for (const cVector3f& vPoint : {kBoxCentre, cVector3f(0, -2.3f, -8), cVector3f(0, 0.2f, -8)})
    EXPECT_LT(reflection.At(mFrustum, vPoint).r, 0.02f) << vPoint.x << " " << vPoint.y << " " << vPoint.z;

  // With the view's world reflection off no nested frame runs, the target is cleared instead,
  // and the water shows only what lies below it.
  mSettings.mbRenderWorldReflection = false;
  const int lNested = Renderer()->GetReflectionRenderCount();
  RenderFrame();
  EXPECT_EQ(Renderer()->GetReflectionRenderCount(), lNested);
  EXPECT_TRUE(Renderer()->IsReflectionTargetCleared());
  EXPECT_LT(cTexels(pReflection).At(mFrustum, kMirroredCentre).r, 0.02f);
  ExpectColorNear(cTexels(Renderer()->GetOutputTexture()).At(mFrustum, kMirroredCentre), 1, 1, 1, 0.03f,
                  "water without the reflection");
}

// The glare grid's triangles each stay inside one cell of its 20 x 20 vertices.
TEST_F(RendererReflectionDrawTest, GlareGridTrianglesStayInsideTheirCells) {
  struct cOpen : cRendererDeferred {
    static iVertexBuffer* Grid(cRendererDeferred* apRenderer) { return apRenderer->*(&cOpen::mpGlareGrid); }
  };
  iVertexBuffer* pGrid = cOpen::Grid(Renderer());
  ASSERT_NE(pGrid, nullptr);
  pGrid->EnsureCpuData();
  const uint32_t* pIndices = pGrid->GetIndices();
  ASSERT_EQ(pGrid->GetIndexNum(), 19 * 19 * 6);
  for (int i = 0; i < pGrid->GetIndexNum(); i += 3) {
    int lMinRow = 20, lMaxRow = -1, lMinCol = 20, lMaxCol = -1;
    for (int k = 0; k < 3; ++k) {
      const uint32_t lIdx = pIndices[i + k];
      ASSERT_LT(lIdx, 400u) << i;
      lMinRow = std::min(lMinRow, static_cast<int>(lIdx / 20));
      lMaxRow = std::max(lMaxRow, static_cast<int>(lIdx / 20));
      lMinCol = std::min(lMinCol, static_cast<int>(lIdx % 20));
      lMaxCol = std::max(lMaxCol, static_cast<int>(lIdx % 20));
    }
    EXPECT_EQ(lMaxRow - lMinRow, 1) << "triangle " << i / 3;
    EXPECT_EQ(lMaxCol - lMinCol, 1) << "triangle " << i / 3;
  }
}

// The fade-end plane of the reflection frame passes through the mirrored camera and the water's
// line at the fade-end depth: the box's mirror image reaches the water between 4.3 and 6.8
// ahead, so a fade end of 7 keeps it and one of 4 leaves it out, though the water itself still
// reaches nearer than 4 and is reflected.
TEST_F(RendererReflectionDrawTest, AFadeEndNearerThanTheMirrorImageLeavesItOut) {
  GlowingBox("floor", mpWhite, cVector3f(0, -1.05f, -20), cVector3f(60, 0.1f, 60));
  GlowingBox("box", mpRed, kBoxCentre, cVector3f(1, 1, 1));
  // The material may also keep occlusion culling out of its reflection frame.
  struct tCase {
    float mfFadeEnd;
    bool mbDrawn;
    bool mbOcclusionCull;
  };
  for (const tCase& c : {tCase{0, true, true}, tCase{7, true, false}, tCase{4, false, true}}) {
    const std::string sCase = "fade end " + std::to_string(c.mfFadeEnd);
    if (mpWaterEntity) mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Remove(mpWaterEntity->GetSubMeshEntity(0));
    mpWaterEntity.reset();
    mpWaterMesh.reset();
    mSettings.ResetHistory(Renderer());
    Water(cVector3f(0, 0, -20), 19, c.mfFadeEnd)->GetMaterial()->mbOcclusionCullWorldReflection = c.mbOcclusionCull;
    const int lNestedBefore = Renderer()->GetReflectionRenderCount();
    for (int lFrame = 0; lFrame < 4; ++lFrame) RenderFrame();
    EXPECT_EQ(Renderer()->GetReflectionRenderCount() - lNestedBefore, 4) << sCase;
    EXPECT_EQ(mCounter.mbReflectionOcclusionCulling, c.mbOcclusionCull) << sCase;
    const cTexels reflection(Renderer()->GetAccumulationTextureOfKind(1));
    const cColor mirror = reflection.At(mFrustum, kMirroredCentre);
    if (c.mbDrawn) {
      ExpectColorNear(mirror, 1, 0, 0, 0.02f, sCase);
    } else {
      EXPECT_LT(mirror.r, 0.02f) << sCase;
    }
  }
}

// With frame logging on, a frame that reflects a small pool (its screen rectangle inside every
// screen edge) logs the set-up, its clip limits and scissor rectangle and the nested frame's
// bounds once each; once nothing is reflected, the target's clearing is logged on the first
// such frame only.
TEST_F(RendererReflectionDrawTest, FrameLoggingTellsTheReflectionAndTheClearing) {
  GlowingBox("box", mpRed, cVector3f(0, 0.5f, -10), cVector3f(1, 1, 1));
  cSubMeshEntity* pWater = Water(cVector3f(0, 0, -10), 3, 0);
  RenderFrame();
  ASSERT_EQ(mSettings.mpReflectionObject, pWater);
  mSettings.mbLog = true;
  auto count = [](const test::cLogCapture& aLog, const std::string& asPattern) {
    const std::regex pattern(asPattern);
    return static_cast<int>(std::count_if(aLog.Lines().begin(), aLog.Lines().end(),
                                          [&](const std::string& s) { return std::regex_match(s, pattern); }));
  };
  {
    test::cLogCapture log;
    const int lNested = Renderer()->GetReflectionRenderCount();
    RenderFrame();
    ASSERT_EQ(Renderer()->GetReflectionRenderCount(), lNested + 1);
    EXPECT_EQ(log.Count("------------- Setting up Reflection rendering -----------\n"), 1);
    const std::string sFloat = "-?[0-9]+\\.[0-9]{6}";
    const std::string sCorner = sFloat + " : " + sFloat + " : " + sFloat;
    EXPECT_EQ(count(log, "  Normalized Clip limits: \\(" + sCorner + "\\) -> \\(" + sCorner + "\\)\n"), 1);
    EXPECT_EQ(count(log, "  Setting up scissor rect\\. pos: \\([0-9]+, [0-9]+\\)  [0-9]+ x [0-9]+\n"), 1);
    EXPECT_EQ(log.Count("\n==============================\n= BEGIN RENDER REFLECTION\n==============================\n\n"), 1);
    EXPECT_EQ(log.Count("\n==============================\n= END RENDER REFLECTION\n==============================\n\n"), 1);
    EXPECT_EQ(log.CountContaining("Clear reflection"), 0);
    // The nested frame runs the passes too, but only the outer one copies its image to the target:
    // a reflection's image stays in its own texture.
    EXPECT_EQ(log.Count("----------\n -- Start Rendering GBuffer:\n----------\n"), 2);
    EXPECT_EQ(log.Count("----------\n -- Start Rendering CopyToFrameBuffer:\n----------\n"), 1);
  }
  mSettings.mbRenderWorldReflection = false;
  {
    test::cLogCapture log;
    RenderFrame();
    EXPECT_EQ(log.Count("- Clear reflection Begin!\n"), 1);
    EXPECT_EQ(log.Count("- Clear reflection End!\n"), 1);
    EXPECT_EQ(log.CountContaining("Setting up Reflection rendering"), 0);
  }
  test::cLogCapture log;
  RenderFrame();
  EXPECT_EQ(log.CountContaining("Clear reflection"), 0);
  mSettings.mbLog = false;
}

// Depth of field belongs to the outer view: with it on, the outer frame draws the environment
// particles before and after the blur, but the reflection frame nested in it draws them once.
TEST_F(RendererReflectionDrawTest, AReflectionFrameDrawsTheEnvironmentParticlesOnceEvenWithDepthOfField) {
  GlowingBox("box", mpRed, cVector3f(0, 0.5f, -10), cVector3f(1, 1, 1));
  cSubMeshEntity* pWater = Water(cVector3f(0, 0, -10), 3, 0);
  mpWorld->SetEnvParticlesActive(true);
  mpWorld->CreateEnvironmentParticles("particles");
  RenderFrame();
  ASSERT_EQ(mSettings.mpReflectionObject, pWater);
  const std::string sPass = "----------\n -- Start Rendering EnvironmentParticles:\n----------\n";
  const std::string sBegin = "\n==============================\n= BEGIN RENDER REFLECTION\n==============================\n\n";
  const std::string sEnd = "\n==============================\n= END RENDER REFLECTION\n==============================\n\n";
  for (bool bDepthOfField : {true, false}) {
    mpWorld->SetDepthOfFieldActive(bDepthOfField);
    mSettings.mbLog = true;
    std::vector<std::string> vLines;
    {
      test::cLogCapture log;
      RenderFrame();
      vLines = log.Lines();
    }
    mSettings.mbLog = false;
    int lInside = 0, lOutside = 0, lReflections = 0;
    bool bInReflection = false;
    for (const std::string& sLine : vLines) {
      if (sLine == sBegin) {
        bInReflection = true;
        ++lReflections;
      } else if (sLine == sEnd) {
        bInReflection = false;
      } else if (sLine == sPass) {
        ++(bInReflection ? lInside : lOutside);
      }
    }
    const std::string sWhat = bDepthOfField ? "with depth of field" : "without";
    EXPECT_EQ(lReflections, 1) << sWhat;
    EXPECT_EQ(lInside, 1) << sWhat;
    EXPECT_EQ(lOutside, bDepthOfField ? 2 : 1) << sWhat;
  }
  mpWorld->SetDepthOfFieldActive(false);
}

// ---- SSAO switched off and on ----

// A white floor meeting a back wall, lit by a box light whose sky and ground colours are equal.
class SSAOSwitchDrawTest : public RendererReflectionDrawTest {
 protected:
  void BuildScene() {
    cMaterial* pMaterial = Material("soliddiffuse", cResourceVarsObject());
    pMaterial->SetTexture(eMaterialTexture_Diffuse, mpWhite);
    pMaterial->Compile();
    for (const auto& [vCentre, vSize] : {std::pair{cVector3f(0, -1.05f, -6), cVector3f(20, 0.1f, 12)},
                                         std::pair{cVector3f(0, 1, -6), cVector3f(20, 4, 0.2f)}}) {
      auto pBox = std::make_unique<test::cTestRenderable>("solid", pMaterial);
      pBox->mpVertexBuffer = mpBox.get();
      pBox->m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(vCentre), cMath::MatrixScale(vSize));
      pBox->mBV.SetLocalMinMax(vSize * -0.5f, vSize * 0.5f);
      pBox->mBV.SetPosition(vCentre);
      mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Add(pBox.get());
      mvObjects.push_back(std::move(pBox));
    }
    cLightBox* pLight = mpWorld->CreateLightBox("ambient", false);
    pLight->SetPosition(cVector3f(0, 0, -9.75f));
    pLight->SetSize(cVector3f(30, 10, 21.5f));
    pLight->SetDiffuseColor(cColor(1, 1, 1, 1));
    pLight->SetAmbientColorSky(cColor(0.8f, 0.8f, 0.8f, 1));
    pLight->SetAmbientColorGround(cColor(0.8f, 0.8f, 0.8f, 1));
    pLight->SetBevel(0.01f);
    pLight->SetBlendFunc(eLightBoxBlendFunc_Replace);
    mFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, kFov, kAspect, false),
                                  cMath::MatrixTranslate(cVector3f(0, 0, -1)), 100, 0.1f, kFov, kAspect,
                                  cVector3f(0, 0, 1));
  }
  // Two frames of a renderer of its own, made with SSAO loaded or not; the lit image after them.
  std::vector<float> LitImage(bool abLoaded, bool abActive) {
    cRendererDeferred::mbSSAOLoaded = abLoaded;
    std::vector<float> vImage;
    {
      cRendererDeferred renderer(Graphics(), gpDevice->mpResources.get(), nullptr);
      EXPECT_TRUE(renderer.LoadData());
      EXPECT_TRUE(renderer.LoadRendererData());
      EXPECT_EQ(renderer.GetSSAOTexture() != nullptr, abLoaded);
      cRenderSettings settings;
      settings.mClearColor = cColor(0, 0, 0, 0);
      settings.mbSSAOActive = abActive;
      for (int i = 0; i < 2; ++i) {
        iRenderer::IncRenderFrameCount();
        renderer.Render(0.02f, &mFrustum, mpWorld.get(), &settings, &mTarget, false, nullptr);
      }
      gpDevice->mpDevice->FlushRendering();
      vImage = cTexels(renderer.GetOutputTexture()).Data();
      if (abLoaded && abActive) mpSSAO = std::make_unique<cTexels>(renderer.GetSSAOTexture());
      mlImageWidth = renderer.GetOutputTexture()->GetWidth();
      renderer.DestroyData();
    }
    cRendererDeferred::mbSSAOLoaded = false;
    return vImage;
  }
  cColor Pixel(const std::vector<float>& avImage, const cVector3f& avPoint) const {
    const cVector3f vNdc = cMath::MatrixMulDivideW(mFrustum.GetViewProjectionMatrix(), avPoint);
    const int lX = std::clamp(static_cast<int>((vNdc.x * 0.5f + 0.5f) * kWidth), 0, kWidth - 1);
    const int lY = std::clamp(static_cast<int>((vNdc.y * 0.5f + 0.5f) * kHeight), 0, kHeight - 1);
    const float* p = &avImage[(static_cast<size_t>(lY) * mlImageWidth + lX) * 4];
    return cColor(p[0], p[1], p[2], p[3]);
  }
  int mlImageWidth = kWidth;
  // The occlusion factors of the last frame that ran SSAO.
  std::unique_ptr<cTexels> mpSSAO;
};

TEST_F(SSAOSwitchDrawTest, SwitchedOffItLeavesTheLitImageAloneAndOnItDarkensOnlyTheCorner) {
  BuildScene();
  const std::vector<float> vNever = LitImage(false, true);
  const std::vector<float> vOff = LitImage(true, false);
  const std::vector<float> vOn = LitImage(true, true);
  ASSERT_EQ(vNever.size(), vOff.size());
  ASSERT_EQ(vNever.size(), vOn.size());

  // The box light on the white floor: its sky colour, squared into linear space.
  const cVector3f vOpen(0, -1, -2.5f), vFoot(0, -0.9f, -5.8f);
  EXPECT_NEAR(Pixel(vNever, vOpen).r, 0.64f, 0.01f);
  size_t lDiffering = 0;
  for (size_t i = 0; i < vNever.size(); ++i)
    if (std::abs(vNever[i] - vOff[i]) > 1.0f / 255) ++lDiffering;
  EXPECT_EQ(lDiffering, 0u);

  // Applied, each pixel's light is multiplied by its occlusion factor raised to the power 8. The
  // open floor sees its whole hemisphere (factor above 0.98), the foot of the wall loses more.
  ASSERT_NE(mpSSAO, nullptr);
  const float fOpenFactor = mpSSAO->At(mFrustum, vOpen).r, fFootFactor = mpSSAO->At(mFrustum, vFoot).r;
  EXPECT_GT(fOpenFactor, 0.98f);
  const float fOpen = Pixel(vOn, vOpen).r / Pixel(vNever, vOpen).r;
  const float fFoot = Pixel(vOn, vFoot).r / Pixel(vNever, vFoot).r;
  EXPECT_NEAR(fOpen, std::pow(fOpenFactor, cRendererDeferred::mfSSAOPower), 0.02f);
  EXPECT_NEAR(fFoot, std::pow(fFootFactor, cRendererDeferred::mfSSAOPower), 0.02f);
  EXPECT_LT(fFoot, fOpen - 0.1f);
}

}  // namespace
}  // namespace vyke
