// Compiled scripts drive scene entities that the deferred renderer then draws on the real device:
// a white floor made of two sub-meshes of one mesh entity, seen from straight above, lit by a
// point light that the script places, colours and fades, with one sub-mesh hidden by the script.
// The accumulation buffer is compared with the point light's fall-off worked out from its
// parameters: linear colour x cos(incidence) x (1 - d / r) ^ (2 x falloff power).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/LightPoint.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/engine/backends/gl/TextureFloats.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/CoreLightMeshFiles.h"
#include "tests/support/RendererTestDevice.h"

namespace vyke {
namespace {

using namespace AngelScript;

// Width and height of the target in pixels. The square shape matches the aspect of 1 given to the
// frustum, and FloorRed scales by the same number.
constexpr int kSize = 128;
// With a 60 degree field of view, the camera sees 20 x tan(30°), about 11.5 units, to each side of
// the origin at floor level. Samples must stay within that range, and the 40 x 40 floor fills the
// whole view.
constexpr float kCameraHeight = 20;
constexpr float kFov = 1.0471976f;  // 60 degrees
// Absolute tolerance on accumulated red. The sample checks widen it to 3 percent of the expected
// value, which takes over once that value exceeds about 0.33.
constexpr float kTol = 0.01f;

// Each test builds a module, calls Run to let a script change mpFloor and mpLight, then
// RenderFrame to draw and read back the result. FloorRed looks up a floor point in that readback,
// and PointLightOnFloor gives the value to compare it with.
class SceneEntitiesScriptDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gpDevice = new test::cRendererTestDevice(kSize, kSize, "scene script draw test", test::CoreLightMeshFiles());
    gpScript = new test::cScriptApiTestEngine();
  }
  static void TearDownTestSuite() {
    delete gpScript;
    gpScript = nullptr;
    delete gpDevice;
    gpDevice = nullptr;
  }
  void SetUp() override {
    mpRenderer = static_cast<cRendererDeferred*>(gpDevice->mpGraphics->GetRenderer(eRenderer_Main));
    ASSERT_NE(mpRenderer, nullptr);
    mpWorld = std::make_unique<cWorld>("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Straight down from (0, 20, 0): local -z is world -y, local y is world -z.
    const cMatrixf mtxCamera(1, 0, 0, 0, 0, 0, 1, kCameraHeight, 0, -1, 0, 0, 0, 0, 0, 1);
    // Near plane 0.5 and far plane 60 enclose the floor, which lies 20 units below the camera.
    mFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.5f, 60, kFov, 1, false),
                                  cMath::MatrixInverse(mtxCamera), 60, 0.5f, kFov, 1, cVector3f(0, kCameraHeight, 0));
    mTarget.mvSize = cVector2l(kSize, kSize);
    // A black clear colour lets pixels that no geometry covers read as zero, which the hidden-half
    // check relies on.
    mSettings.mClearColor = cColor(0, 0, 0, 0);

    iMaterialType* pSolid = gpDevice->mpGraphics->GetMaterialType("soliddiffuse");
    ASSERT_NE(pSolid, nullptr);
    // 4 x 4 texels of four bytes, all 255. A pure white surface leaves the light's colour
    // unscaled, so the expected value needs no albedo term.
    const std::vector<unsigned char> vTexels(4 * 4 * 4, 255);
    mpWhiteTexture.reset(gpDevice->mpDevice->CreateTexture("white", eTextureType_2D, eTextureUsage_Normal));
    ASSERT_TRUE(mpWhiteTexture->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vTexels.data()));
    mpWhite = std::make_unique<cMaterial>("white.mat", u"", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(),
                                          pSolid);
    // The texture belongs to mpWhiteTexture, so the material must not destroy it as well.
    mpWhite->SetAutoDestroyTextures(false);
    mpWhite->SetTexture(eMaterialTexture_Diffuse, mpWhiteTexture.get());
    mpWhite->Compile();
    mpBox.reset(mpRenderer->LoadVertexBufferFromMesh("core_box.msh", eVertexBufferType_BufferObject, false));
    ASSERT_NE(mpBox, nullptr);

    // The floor: two flat boxes side by side, each 20 x 1 x 40, their tops at y = 0.
    mpMesh = std::make_unique<cMesh>("floor.msh", u"/floor.msh", nullptr, nullptr);
    // Creation order fixes the indices: "left" becomes sub-mesh 0 and "right" sub-mesh 1. The
    // matrices set below and the script's lookups by index depend on this.
    for (float fX : {-10.0f, 10.0f}) {
      cSubMesh* pSubMesh = mpMesh->CreateSubMesh(fX < 0 ? "left" : "right");
      pSubMesh->SetVertexBuffer(mpBox.get());
      pSubMesh->SetMaterial(mpWhite.get());
      pSubMesh->SetBoundingBox(cVector3f(-0.5f), cVector3f(0.5f));
    }
    mpFloor = mpWorld->CreateMeshEntity("floor", mpMesh.get(), false);
    ASSERT_NE(mpFloor, nullptr);
    for (int i = 0; i < 2; ++i) {
      const cVector3f vCenter(i == 0 ? -10.0f : 10.0f, -0.5f, 0);
      // Scale applies first, then translation. The box spans -0.5 to 0.5, so its top lands at 0.5
      // - 0.5 = 0, and the two halves cover x from -20 to 0 and from 0 to 20, meeting at x = 0.
      mpFloor->GetSubMeshEntity(i)->SetMatrix(
          cMath::MatrixMul(cMath::MatrixTranslate(vCenter), cMath::MatrixScale(cVector3f(20, 1, 40))));
    }
    mpLight = mpWorld->CreateLightPoint("lamp", "", false);
    ASSERT_NE(mpLight, nullptr);
  }
  void TearDown() override {
    // The box buffer and the material are the test's; the mesh goes with its entity, through the
    // world's mesh manager.
    for (int i = 0; mpMesh && i < mpMesh->GetSubMeshNum(); ++i) {
      mpMesh->GetSubMesh(i)->SetVertexBuffer(nullptr);
      mpMesh->GetSubMesh(i)->SetMaterial(nullptr);
    }
    // Once the entity exists, the world disposes of the mesh, so the unique_ptr has to let go
    // before the world is reset or the mesh would be deleted twice. Without an entity, the later
    // mpMesh.reset() frees it.
    if (mpFloor) (void)mpMesh.release();
    mpWorld.reset();
    mpMesh.reset();
    if (mpWhite) mpWhite->DestroyData();
  }

  // Calls one script function with the floor and the light as its two arguments. mpModule must
  // already be built, and apDecl must match the full declaration, parameter types included.
  void Run(const char* apDecl) {
    asIScriptContext* pContext = gpScript->Engine()->RequestContext();
    asIScriptFunction* pFunc = mpModule->GetFunctionByDecl(apDecl);
    ASSERT_NE(pFunc, nullptr) << apDecl;
    pContext->Prepare(pFunc);
    pContext->SetArgObject(0, mpFloor);
    // SetArgObject takes a void pointer, so the compiler makes no base-class adjustment there. The
    // cast supplies the address of the iLight part, which is the type the script declares.
    pContext->SetArgObject(1, static_cast<iLight*>(mpLight));
    EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED) << apDecl;
    gpScript->Engine()->ReturnContext(pContext);
  }
  void RenderFrame() {
    iRenderer::IncRenderFrameCount();
    mpRenderer->Render(0.02f, &mFrustum, mpWorld.get(), &mSettings, &mTarget, false, &mlstCallbacks);
    gpDevice->mpDevice->FlushRendering();
    iTexture* pAccum = mpRenderer->GetOutputTexture();
    ASSERT_NE(pAccum, nullptr);
    // Each frame replaces the previous pixels, so FloorRed always answers for the latest render.
    mvPixels = test::ReadTextureFloats(pAccum);
    mlReadWidth = pAccum->GetWidth();
  }
  // The accumulated red where the floor point (x, 0, z) is drawn.
  float FloorRed(float afX, float afZ) const {
    // Projects the point to the -1 to 1 range and then to a pixel. For x = -3 that is about -0.26,
    // then 0.37 x 128, so column 47. Rows grow with NDC y, which here means towards negative world
    // z.
    const cVector3f vNdc = cMath::MatrixMulDivideW(mFrustum.GetViewProjectionMatrix(), cVector3f(afX, 0, afZ));
    const int lX = std::clamp(static_cast<int>((vNdc.x * 0.5f + 0.5f) * kSize), 0, kSize - 1);
    const int lY = std::clamp(static_cast<int>((vNdc.y * 0.5f + 0.5f) * kSize), 0, kSize - 1);
    // The row stride comes from the texture that was read, and the factor 4 steps over RGBA texels
    // to reach red.
    return mvPixels[(static_cast<size_t>(lY) * mlReadWidth + lX) * 4];
  }
  // The exponent 2 holds only for a falloff power of 1, as the script sets. Directly under a light
  // at height 3 with radius 8 and colour 0.96, the result is 0.96 x 1 x (1 - 3/8)^2 = 0.375. The
  // floor normal is +y, so the cosine is simply y over distance.
  static float PointLightOnFloor(const cVector3f& avLight, float afRadius, float afColor, float afX, float afZ) {
    const cVector3f vToLight = avLight - cVector3f(afX, 0, afZ);
    const float fDist = vToLight.Length();
    if (fDist >= afRadius) return 0;
    return afColor * (vToLight.y / fDist) * std::pow(1 - fDist / afRadius, 2.0f);
  }

  static inline test::cRendererTestDevice* gpDevice = nullptr;
  static inline test::cScriptApiTestEngine* gpScript = nullptr;
  cRendererDeferred* mpRenderer = nullptr;
  std::unique_ptr<cWorld> mpWorld;
  std::unique_ptr<iTexture> mpWhiteTexture;
  std::unique_ptr<cMaterial> mpWhite;
  std::unique_ptr<iVertexBuffer> mpBox;
  // Owned here only until TearDown hands it over to the world along with mpFloor.
  std::unique_ptr<cMesh> mpMesh;
  // The floor and the light are created by mpWorld and are not deleted by the fixture.
  cMeshEntity* mpFloor = nullptr;
  cLightPoint* mpLight = nullptr;
  asIScriptModule* mpModule = nullptr;
  cFrustum mFrustum;
  cRenderTarget mTarget;
  cRenderSettings mSettings;
  tRendererCallbackList mlstCallbacks;
  std::vector<float> mvPixels;
  int mlReadWidth = 0;
};

// Fade builds on the state Light leaves behind: brightness 1.5, falloff power 1 and zero
// translucency carry over. Its two updates add up to 0.75 seconds against a fade of 0.5, so the
// second one overshoots the end and the light must settle exactly on its targets.
TEST_F(SceneEntitiesScriptDrawTest, ScriptPlacesAndFadesALightAndHidesASubMesh) {
  mpModule = gpScript->Build("draw", R"(
    void Light(cMeshEntity@ floor, iLight@ l) {
      l.SetPosition(cVector3f(-3, 3, 0));
      l.SetRadius(8);
      l.SetFalloffPow(1);
      l.SetTranslucency(0);
      l.SetDiffuseColor(cColor(0.8, 0.8, 0.8, 0));
      l.SetBrightness(1.5);
      floor.GetSubMeshEntityName("right").SetVisible(false);
    }
    void Fade(cMeshEntity@ floor, iLight@ l) {
      l.SetPosition(cVector3f(-1, 3, 0));
      l.FadeTo(cColor(0.6, 0.6, 0.6, 0), 6, 0.5);
      l.UpdateLogic(0.25);
      l.UpdateLogic(0.5);
      floor.GetSubMeshEntity(1).SetVisible(true);
    }
  )");
  ASSERT_NE(mpModule, nullptr);
  Run("void Light(cMeshEntity@, iLight@)");
  // The script hid the sub-mesh by name; checking index 1 here confirms that both lookups reach
  // the same entity, since Fade shows it again by index.
  ASSERT_FALSE(mpFloor->GetSubMeshEntity(1)->IsVisible());
  RenderFrame();
  const cVector3f vLight(-3, 3, 0);
  // Alpha 0: no specular. The linear colour is the square of 0.8 times the brightness.
  const float fBright = 0.64f * 1.5f;
  const float kLitSamples[][2] = {{-3, 0}, {-1, 2}, {-6, -3}};
  for (const auto& s : kLitSamples) {
    const float fExpected = PointLightOnFloor(vLight, 8, fBright, s[0], s[1]);
    // Keeps the comparison meaningful: an expected value this far above kTol cannot be matched by
    // a black pixel.
    EXPECT_GT(fExpected, 0.05f);
    EXPECT_NEAR(FloorRed(s[0], s[1]), fExpected, std::max(kTol, fExpected * 0.03f)) << s[0] << ", " << s[1];
  }
  // Inside the radius but on the hidden half: nothing is drawn there.
  EXPECT_GT(PointLightOnFloor(vLight, 8, fBright, 1.5f, 0), 0.05f);
  EXPECT_NEAR(FloorRed(1.5f, 0), 0, kTol);

  Run("void Fade(cMeshEntity@, iLight@)");
  EXPECT_FALSE(mpLight->IsFading());
  EXPECT_FLOAT_EQ(mpLight->GetRadius(), 6);
  RenderFrame();
  const float fFaded = 0.36f * 1.5f;
  // The point (1, 0) lies on the right half, so it also proves that the sub-mesh is drawn again.
  const float kFadedSamples[][2] = {{-1, 0}, {1, 0}, {-3, 1}};
  for (const auto& s : kFadedSamples) {
    const float fExpected = PointLightOnFloor(cVector3f(-1, 3, 0), 6, fFaded, s[0], s[1]);
    EXPECT_GT(fExpected, 0.02f);
    EXPECT_NEAR(FloorRed(s[0], s[1]), fExpected, std::max(kTol, fExpected * 0.03f)) << s[0] << ", " << s[1];
  }
  // This point is about 6.7 units from the light, beyond the faded radius of 6, so it stays dark
  // although the floor there is visible.
  EXPECT_NEAR(FloorRed(5, 0), 0, kTol);
}

}  // namespace
}  // namespace vyke
