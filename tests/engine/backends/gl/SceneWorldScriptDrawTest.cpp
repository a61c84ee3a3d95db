// Worlds set up by compiled scripts through the world's declarations and drawn by the deferred
// renderer on the real device: the world's fog and a lens flare made and set up by a script show
// in the pixels as the formulas give them, and so does a GUI set the script places in the world.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSet.h"
#include "engine/gui/Widget.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/scene/GuiSetEntity.h"
#include "engine/scene/LensFlare.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/engine/backends/gl/TextureFloats.h"
#include "tests/engine/script_api/ScriptApiTestEngine.h"
#include "tests/support/DeviceShapes.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/SixtyDegreeView.h"
#include "tests/support/TestRenderable.h"

namespace vyke {
namespace {

using namespace AngelScript;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr float kFov = 60;
constexpr float kAspect = static_cast<float>(kWidth) / kHeight;

const char* kScript = R"(
  void Fog(cWorld@ w) {
    w.SetFogActive(true); w.SetFogStart(0); w.SetFogEnd(10); w.SetFogFalloffExp(1);
    w.SetFogColor(cColor(1, 0, 0, 1)); w.SetFogBrightness(1);
  }
  cLensFlare@ Flare(cWorld@ w, cMaterial@ m) {
    cLensFlare@ f = w.CreateLensFlare("flare", cVector2f(0.125, 0.125), "", false);
    f.SetAsPointLight(); f.SetShrinkWhenOccluded(false); f.SetGlareStareAt(0);
    f.SetMaterial(eLensFlareType_Halo, m); f.SetFlareActive(eLensFlareType_Halo, true);
    f.SetFlareColor(eLensFlareType_Halo, cColor(0.9, 0.7, 0.5, 1));
    return f;
  }
  // The set's quad, scaled to (sx, sy) and moved to t.
  cGuiSetEntity@ Panel(cWorld@ w, cGuiSet@ s, float sx, float sy, cVector3f t) {
    cGuiSetEntity@ e = w.CreateGuiSetEntity("panel", s, false);
    cMatrixf m = cMath_MatrixScale(cVector3f(sx, sy, 1)); m.SetTranslation(t); e.SetMatrix(m);
    return e;
  }
)";

// Fills its rectangle with one colour through the GUI's white rectangle.
class cRectWidget : public iWidget {
 public:
  cRectWidget(cGuiSet* apSet, const cColor& aColor) : iWidget(eWidgetType_User, apSet, nullptr), mColor(aColor) {}

 protected:
  void OnDraw(float afTimeStep, cGuiClipArea* apClipArea) override {
    (void)afTimeStep;
    (void)apClipArea;
    mpSet->DrawGfx(mpGui->GetWhiteRectGfx(), GetGlobalPosition(), mvSize, mColor);
  }

 private:
  cColor mColor;
};

class SceneWorldScriptDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gpDevice = new test::cRendererTestDevice(kWidth, kHeight, "world script test");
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
    test::SetUpSixtyDegreeView(mFrustum, kAspect);
    mTarget.mvSize = cVector2l(kWidth, kHeight);
    mSettings.mbUseOcclusionCulling = false;
    mSettings.mClearColor = cColor(0, 0, 0, 0);
    mpModule = gpScript->Build("draw", kScript);
    ASSERT_NE(mpModule, nullptr);
  }
  void TearDown() override {
    mpWorld.reset();
    mvMaterials.clear();
  }

  cMaterial* Material(const char* apType, iTexture* apTexture) {
    auto pMaterial = std::make_unique<cMaterial>("m.mat", u"", gpDevice->mpGraphics.get(),
                                                 gpDevice->mpResources.get(),
                                                 gpDevice->mpGraphics->GetMaterialType(apType));
    pMaterial->SetAutoDestroyTextures(false);
    pMaterial->SetTexture(eMaterialTexture_Diffuse, apTexture);
    mvMaterials.push_back(std::move(pMaterial));
    return mvMaterials.back().get();
  }
  // Runs asDecl with the world (and apSecond) as handle arguments; the returned handle.
  void* Run(const char* apDecl, void* apSecond = nullptr) {
    asIScriptContext* pContext = gpScript->Engine()->RequestContext();
    pContext->Prepare(mpModule->GetFunctionByDecl(apDecl));
    pContext->SetArgObject(0, mpWorld.get());
    if (apSecond) pContext->SetArgObject(1, apSecond);
    EXPECT_EQ(pContext->Execute(), asEXECUTION_FINISHED) << apDecl;
    void* pResult = pContext->GetReturnObject();
    gpScript->Engine()->ReturnContext(pContext);
    return pResult;
  }
  std::vector<float> Render(iTexture* (*apTarget)(cRendererDeferred*)) {
    iRenderer::IncRenderFrameCount();
    mpRenderer->Render(1.0f / 120, &mFrustum, mpWorld.get(), &mSettings, &mTarget, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
    return test::ReadTextureFloats(apTarget(mpRenderer));
  }

  static inline test::cRendererTestDevice* gpDevice = nullptr;
  static inline test::cScriptApiTestEngine* gpScript = nullptr;
  cRendererDeferred* mpRenderer = nullptr;
  std::unique_ptr<cWorld> mpWorld;
  asIScriptModule* mpModule = nullptr;
  cFrustum mFrustum;
  cRenderTarget mTarget;
  cRenderSettings mSettings;
  std::vector<std::unique_ptr<cMaterial>> mvMaterials;
};

// Over an unlit cube whose front face lies 4.5 units away, a red fog from 0 to 10 units with
// falloff 1 leaves distance / 10 of its colour.
TEST_F(SceneWorldScriptDrawTest, AScriptsWorldFogAddsItsColourByDistance) {
  iTexture* pRed = test::CreateColorTexture(gpDevice->mpDevice.get(), "red", 255, 0, 0);
  cMaterial* pMaterial = Material("soliddiffuse", pRed);
  pMaterial->Compile();
  std::unique_ptr<iVertexBuffer> pBox = test::CreateBox(gpDevice->mpDevice.get(), true);
  test::cTestRenderable cube("cube", pMaterial);
  cube.mpVertexBuffer = pBox.get();
  cube.SetPosition(cVector3f(0, 0, -5));
  mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Add(&cube);

  Run("void Fog(cWorld@)");
  const std::vector<float> vPixels = Render([](cRendererDeferred* p) { return p->GetAccumulationTextureOfKind(0); });
  const float fTan = std::tan(cMath::ToRad(kFov) * 0.5f);
  for (const auto& [lX, lY] : {std::pair{80, 60}, std::pair{84, 57}}) {
    const float fX = ((lX + 0.5f) / (kWidth * 0.5f) - 1) * fTan * kAspect;
    const float fY = ((lY + 0.5f) / (kHeight * 0.5f) - 1) * fTan;
    const float fDistance = 4.5f * std::sqrt(1 + fX * fX + fY * fY);
    const float* p = &vPixels[(static_cast<size_t>(lY) * kWidth + lX) * 4];
    EXPECT_NEAR(p[0], fDistance / 10, 0.005f) << lX << "," << lY;
    EXPECT_NEAR(p[1], 0, 1e-3f);
    EXPECT_NEAR(p[2], 0, 1e-3f);
  }
  mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Remove(&cube);
  delete pRed;
}

// A halo made by a script through the world shows at its source, once its visibility record has
// caught up, as its colour squared into linear space; the pixels between stay black.
TEST_F(SceneWorldScriptDrawTest, AScriptsLensFlareShowsItsHalo) {
  const std::vector<unsigned char> vWhite(4 * 4 * 4, 255);
  iTexture* pWhite = gpDevice->mpDevice->CreateTexture("white", eTextureType_2D, eTextureUsage_Normal);
  ASSERT_TRUE(pWhite->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vWhite.data()));
  cMaterial* pPart = Material("translucent", pWhite);
  cResourceVarsObject vars;
  gpDevice->mpGraphics->GetMaterialType("translucent")->LoadVariables(pPart, &vars);
  pPart->SetBlendMode(eMaterialBlendMode_Add);
  pPart->SetDepthTest(false);
  pPart->Compile();
  // A flare of a world with resources gives its materials back to the material manager when it
  // goes: the world's flare owns this one.
  for (auto& pOwned : mvMaterials)
    if (pOwned.get() == pPart) (void)pOwned.release();

  // The view and settings of the renderer's own flare tests: occlusion queries on.
  mFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, cMath::ToRad(kFov), kAspect, false),
                                cMatrixf_Identity, 100, 0.1f, cMath::ToRad(kFov), kAspect, cVector3f(0, 0, 0));
  mSettings.mbUseOcclusionCulling = true;
  auto* pFlare = static_cast<cLensFlare*>(Run("cLensFlare@ Flare(cWorld@, cMaterial@)", pPart));
  ASSERT_NE(pFlare, nullptr);
  // NDC (-0.5, 0.5) at depth 5.
  const float fX = 0.5f * 5 * std::tan(cMath::ToRad(kFov) / 2) * kAspect;
  const float fY = 0.5f * 5 * std::tan(cMath::ToRad(kFov) / 2);
  pFlare->SetPosition(cVector3f(-fX, fY, -5));
  std::vector<float> vPixels;
  for (int i = 0; i < 48; ++i) vPixels = Render([](cRendererDeferred* p) { return p->GetOutputTexture(); });
  auto pixel = [&](int alX, int alY) { return &vPixels[(static_cast<size_t>(alY) * kWidth + alX) * 4]; };
  const float* pHalo = pixel(40, 90);
  EXPECT_NEAR(pHalo[0], 0.9f * 0.9f, 0.01f);
  EXPECT_NEAR(pHalo[1], 0.7f * 0.7f, 0.01f);
  EXPECT_NEAR(pHalo[2], 0.5f * 0.5f, 0.01f);
  const float* pBetween = pixel(120, 30);
  EXPECT_NEAR(pBetween[0] + pBetween[1] + pBetween[2], 0, 0.002f);
  mpWorld.reset();
  delete pWhite;
}

// A GUI set of 1024 × 1024 virtual units, cleared to blue, with a red rectangle over its top-left
// quarter, put in the world by a script as an entity scaled to 1.2 × 0.8 and moved to
// (−0.6, 0.3, −4): the quad spans x ± 1.2 and y ± 0.8 about that point. The texture matrix takes
// the quad's texture coordinate v = 0, its local −y edge, to the set's first row, so the set's top
// lies along the quad's lower edge and its left along the left edge. Each quarter's centre shows
// the set's colour there; beside the quad the black clear stays.
TEST_F(SceneWorldScriptDrawTest, AScriptsGuiSetEntityShowsItsSetOnTheQuad) {
  cGui gui;
  gui.Init(gpDevice->mpResources.get(), gpDevice->mpGraphics.get(), nullptr, nullptr, nullptr);
  cGuiSet* pSet = gui.CreateSet("panel", nullptr);
  ASSERT_NE(pSet, nullptr);
  pSet->SetVirtualSize(cVector2f(1024, 1024), -1000, 1000);
  pSet->SetRenderClearColor(cColor(0, 0, 1, 1));
  auto* pRect = new cRectWidget(pSet, cColor(1, 0, 0, 1));
  pSet->AddWidget(pRect, nullptr);
  pRect->SetPosition(cVector3f(0, 0, 1));
  pRect->SetSize(cVector2f(512, 512));

  const float fSx = 1.2f, fSy = 0.8f;
  const cVector3f vT(-0.6f, 0.3f, -4);
  asIScriptContext* pContext = gpScript->Engine()->RequestContext();
  pContext->Prepare(mpModule->GetFunctionByDecl("cGuiSetEntity@ Panel(cWorld@, cGuiSet@, float, float, cVector3f)"));
  pContext->SetArgObject(0, mpWorld.get());
  pContext->SetArgObject(1, pSet);
  pContext->SetArgFloat(2, fSx);
  pContext->SetArgFloat(3, fSy);
  pContext->SetArgObject(4, const_cast<cVector3f*>(&vT));
  ASSERT_EQ(pContext->Execute(), asEXECUTION_FINISHED);
  auto* pEntity = static_cast<cGuiSetEntity*>(pContext->GetReturnObject());
  gpScript->Engine()->ReturnContext(pContext);
  ASSERT_NE(pEntity, nullptr);
  EXPECT_EQ(pEntity->GetRenderSource(), static_cast<iGuiSetRenderSource*>(pSet));

  // The quad adds what its texture shows; the entity gives the material back when the world goes.
  const std::vector<unsigned char> vWhite(4 * 4 * 4, 255);
  iTexture* pWhite = gpDevice->mpDevice->CreateTexture("white", eTextureType_2D, eTextureUsage_Normal);
  ASSERT_TRUE(pWhite->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vWhite.data()));
  cMaterial* pMaterial = Material("translucent", pWhite);
  cResourceVarsObject vars;
  gpDevice->mpGraphics->GetMaterialType("translucent")->LoadVariables(pMaterial, &vars);
  pMaterial->SetBlendMode(eMaterialBlendMode_Add);
  pMaterial->Compile();
  for (auto& pOwned : mvMaterials)
    if (pOwned.get() == pMaterial) (void)pOwned.release();
  pEntity->SetMaterial(pMaterial);

  const std::vector<float> vPixels = Render([](cRendererDeferred* p) { return p->GetOutputTexture(); });
  // A world point's pixel, rows counted from the bottom.
  const float fTan = std::tan(cMath::ToRad(kFov) * 0.5f);
  auto pixel = [&](float afX, float afY) {
    const float fDepth = -vT.z;
    const int lX = static_cast<int>((afX / (fDepth * fTan * kAspect) + 1) * kWidth * 0.5f);
    const int lY = static_cast<int>((afY / (fDepth * fTan) + 1) * kHeight * 0.5f);
    return &vPixels[(static_cast<size_t>(lY) * kWidth + lX) * 4];
  };
  struct tCase {
    const char* mpWhere;
    float mfX, mfY;
    cColor mColor;
  };
  const tCase vCases[] = {
      {"top left", vT.x - fSx / 2, vT.y + fSy / 2, cColor(0, 0, 1, 1)},
      {"top right", vT.x + fSx / 2, vT.y + fSy / 2, cColor(0, 0, 1, 1)},
      {"bottom left", vT.x - fSx / 2, vT.y - fSy / 2, cColor(1, 0, 0, 1)},
      {"bottom right", vT.x + fSx / 2, vT.y - fSy / 2, cColor(0, 0, 1, 1)},
      {"left of the quad", vT.x - fSx * 1.25f, vT.y, cColor(0, 0, 0, 1)},
      {"above the quad", vT.x, vT.y + fSy * 1.25f, cColor(0, 0, 0, 1)},
  };
  for (const tCase& c : vCases) {
    const float* p = pixel(c.mfX, c.mfY);
    EXPECT_NEAR(p[0], c.mColor.r, 0.02f) << c.mpWhere;
    EXPECT_NEAR(p[1], c.mColor.g, 0.02f) << c.mpWhere;
    EXPECT_NEAR(p[2], c.mColor.b, 0.02f) << c.mpWhere;
  }
  mpWorld.reset();
  delete pWhite;
}

}  // namespace
}  // namespace vyke
