// The deferred renderer's translucent pass, depth of field and local reflection on the real
// device, read back from the lit image: overlapping translucent quads blend far first whatever
// order they were made in, the blur spreads an edge beyond the focus range by its Gaussian weights
// and leaves one inside it sharp, the translucent sets fall before and after the blur by their
// blur range, and local reflection adds a bright object's mirror image to a specular floor only.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RenderableContainer.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/resources/Resources.h"
#include "engine/scene/FogArea.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/engine/backends/gl/BoxWorldDrawFixture.h"
#include "tests/engine/backends/gl/TextureFloats.h"
#include "tests/support/DeviceShapes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/TestRenderable.h"

namespace vyke {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr float kFov = 60;
constexpr float kAspect = static_cast<float>(kWidth) / kHeight;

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

// Every texel of the texture set to one value.
void FillTexture(iTexture* apTexture, const cTexel& aValue) {
  const cVector3l& vSize = apTexture->GetSize();
  const std::vector<cTexel> vTexels(static_cast<size_t>(vSize.x * vSize.y), aValue);
  GLint lBound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBound);
  glBindTexture(GL_TEXTURE_2D, apTexture->GetCurrentLowLevelHandle());
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, vSize.x, vSize.y, GL_RGBA, GL_FLOAT, vTexels.data());
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lBound));
}

// The view-space x of a column boundary (0 = the left border) at a depth.
float ColumnX(int alColumn, float afDepth) {
  return (static_cast<float>(alColumn) / (kWidth * 0.5f) - 1) * std::tan(cMath::ToRad(kFov) * 0.5f) * kAspect *
         afDepth;
}
float RowY(int alRow, float afDepth) {
  return (static_cast<float>(alRow) / (kHeight * 0.5f) - 1) * std::tan(cMath::ToRad(kFov) * 0.5f) * afDepth;
}

// The horizontal blur of a step from 1 (columns up to alLastBright) to 0, at full blur: each
// pixel keeps weight 1 and takes the samples of each side the lookup holds weights for (four per
// row, max(samples / 8, 1) rows, at most half the samples), weighted by column 63 of the lookup,
// exp(-4096 i² / (63² σ)) with σ = √2 × samples.
float BlurredStep(int alColumn, int alLastBright, int alSamples) {
  const float fSigma = alSamples == 4 ? 256.0f : std::sqrt(2.0f) * static_cast<float>(alSamples);
  const int lPerSide = std::min(alSamples / 2, 4 * std::max(alSamples / 8, 1));
  float fSum = alColumn <= alLastBright ? 1.0f : 0.0f, fTotal = 1;
  for (int i = 1; i <= lPerSide; ++i) {
    const float w = std::exp(-4096.0f * static_cast<float>(i * i) / (63.0f * 63.0f * fSigma));
    fSum += w * ((alColumn - i <= alLastBright ? 1.0f : 0.0f) + (alColumn + i <= alLastBright ? 1.0f : 0.0f));
    fTotal += 2 * w;
  }
  return fSum / fTotal;
}

class cOpenDeferred : public cRendererDeferred {
 public:
  using cRendererDeferred::cRendererDeferred;
  using cRendererDeferred::mpCurrentFrustum;
  using cRendererDeferred::mpCurrentSettings;
  using cRendererDeferred::mlDOFNumSamples;
  using cRendererDeferred::mpLocalReflectionCombineProgram;
  using cRendererDeferred::mpLocalReflectionCopyTexture;
  using cRendererDeferred::mpLocalReflectionNoiseTexture;
  using cRendererDeferred::mpLocalReflectionProgram;
};

// After the G-buffer: gives every upward-facing surface a white specular colour, the floor being
// the only one the camera sees. The solid type writes no specular, so nothing else reflects.
class cSpecularFloor : public iRendererCallback {
 public:
  explicit cSpecularFloor(cRendererDeferred* apRenderer) : mpRenderer(apRenderer) {}
  void OnPostSolidDraw(cRendererCallbackFunctions*) override {}
  void OnPostTranslucentDraw(cRendererCallbackFunctions*) override {}
  void OnPostGeometryBufferDraw(cRendererCallbackFunctions*) override {
    iTexture* pNormals = mpRenderer->GetGBufferTextureOfKind(0, 1);
    iTexture* pSpecular = mpRenderer->GetGBufferTextureOfKind(0, 2);
    const std::vector<cTexel> vNormals = ReadTexture(pNormals);
    mvSpecular.assign(vNormals.size() * 4, 0);
    for (size_t i = 0; i < vNormals.size(); ++i)
      if (vNormals[i].v[1] > 0.5f)
        for (int k = 0; k < 4; ++k) mvSpecular[i * 4 + static_cast<size_t>(k)] = 255;
    GLint lBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBound);
    glBindTexture(GL_TEXTURE_2D, pSpecular->GetCurrentLowLevelHandle());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pSpecular->GetWidth(), pSpecular->GetHeight(), GL_RGBA, GL_UNSIGNED_BYTE,
                    mvSpecular.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lBound));
  }
  bool IsSpecular(int alX, int alY) const {
    return !mvSpecular.empty() && mvSpecular[static_cast<size_t>((alY * kWidth + alX) * 4)] != 0;
  }

  cRendererDeferred* mpRenderer;
  std::vector<unsigned char> mvSpecular;
};

class TranslucencyDrawTest : public test::cBoxWorldDrawFixture<test::cTestRenderable, kWidth, kHeight> {
 protected:
  static void SetUpTestSuite() { StartDevice("translucency test"); }
  void TearDown() override {
    cBoxWorldDrawFixture::TearDown();
    for (iTexture* pTexture : mvTextures) delete pTexture;
  }

  iTexture* ColorTexture(unsigned char alR, unsigned char alG, unsigned char alB, unsigned char alA = 255) {
    std::vector<unsigned char> vPixels;
    for (int i = 0; i < 16; ++i) vPixels.insert(vPixels.end(), {alR, alG, alB, alA});
    iTexture* pTexture = Device()->CreateTexture("colour", eTextureType_2D, eTextureUsage_Normal);
    EXPECT_TRUE(pTexture->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vPixels.data()));
    mvTextures.push_back(pTexture);
    return pTexture;
  }
  cMaterial* MakeMaterial(const char* asType, const cResourceVarsObject& aVars = cResourceVarsObject()) {
    iMaterialType* pType = Graphics()->GetMaterialType(asType);
    EXPECT_NE(pType, nullptr) << asType;
    auto* pMaterial = new cMaterial(std::string(asType) + ".mat", u"", Graphics(), Resources(), pType);
    pMaterial->SetAutoDestroyTextures(false);
    cResourceVarsObject vars = aVars;
    pType->LoadVariables(pMaterial, &vars);
    mvMaterials.push_back(pMaterial);
    return pMaterial;
  }
  // Alpha blended, the colour and alpha of one texel (channels 0 or 1, so no colour-space
  // conversion can change them).
  cMaterial* Translucent(unsigned char alR, unsigned char alG, unsigned char alB, unsigned char alA,
                         const cResourceVarsObject& aVars = cResourceVarsObject()) {
    cMaterial* pMaterial = MakeMaterial("translucent", aVars);
    pMaterial->SetTexture(eMaterialTexture_Diffuse, ColorTexture(alR, alG, alB, alA));
    pMaterial->SetBlendMode(eMaterialBlendMode_Alpha);
    pMaterial->Compile();
    return pMaterial;
  }
  // Black under the missing lights; with abGlowing it adds its glow (white unless told) in the
  // illumination pass.
  cMaterial* Solid(bool abGlowing, unsigned char alR = 255, unsigned char alG = 255, unsigned char alB = 255) {
    cMaterial* pMaterial = MakeMaterial("soliddiffuse");
    pMaterial->SetTexture(eMaterialTexture_Diffuse, ColorTexture(0, 0, 0));
    if (abGlowing) pMaterial->SetTexture(eMaterialTexture_Illumination, ColorTexture(alR, alG, alB));
    pMaterial->Compile();
    return pMaterial;
  }

  test::cTestRenderable* AddBox(cMaterial* apMaterial, const cVector3f& avMin, const cVector3f& avMax) {
    mvObjects.push_back(std::make_unique<test::cTestRenderable>("object", apMaterial));
    test::cTestRenderable* pObject = mvObjects.back().get();
    const cVector3f vCentre = (avMin + avMax) * 0.5f, vSize = avMax - avMin;
    pObject->mpVertexBuffer = mpBox.get();
    pObject->m_mtxModel = cMath::MatrixMul(cMath::MatrixTranslate(vCentre), cMath::MatrixScale(vSize));
    pObject->mBV.SetLocalMinMax(vSize * -0.5f, vSize * 0.5f);
    pObject->mBV.SetPosition(vCentre);
    mpWorld->GetRenderableContainer(eWorldContainerType_Dynamic)->Add(pObject);
    return pObject;
  }
  // A thin box facing the camera at view depth afDepth, from (x0, y0) to (x1, y1); its back side
  // is culled, so it blends once.
  test::cTestRenderable* AddPane(cMaterial* apMaterial, float afX0, float afY0, float afX1, float afY1,
                                 float afDepth) {
    return AddBox(apMaterial, cVector3f(afX0, afY0, -afDepth - 0.01f), cVector3f(afX1, afY1, -afDepth + 0.01f));
  }

  std::vector<cTexel> RenderAndRead(cRendererDeferred* apRenderer, tRendererCallbackList* apCallbacks = nullptr) {
    apRenderer->Render(0.02f, &mFrustum, mpWorld.get(), &mSettings, &mTarget, false, apCallbacks);
    Device()->FlushRendering();
    return ReadTexture(apRenderer->GetAccumulationTextureOfKind(0));
  }
  static const cTexel& At(const std::vector<cTexel>& avImage, int alX, int alY) {
    return avImage[static_cast<size_t>(alY * kWidth + alX)];
  }

  std::vector<iTexture*> mvTextures;
};

// A red quad of alpha 0.6 at depth 3 in front of a blue one of alpha 0.5 at depth 5, over the
// black lit image: far first, the overlap is red 0.6 and blue 0.5 × (1 − 0.6); near first it
// would be red 0.3 and blue 0.5.
TEST_F(TranslucencyDrawTest, OverlappingQuadsBlendFarFirstWhicheverIsMadeFirst) {
  cMaterial* pNear = Translucent(255, 0, 0, 153);
  cMaterial* pFar = Translucent(0, 0, 255, 128);
  const float fNearAlpha = 153 / 255.0f, fFarAlpha = 128 / 255.0f;
  for (bool bNearFirst : {true, false}) {
    SCOPED_TRACE(bNearFirst ? "near quad made first" : "far quad made first");
    auto addNear = [&] { AddPane(pNear, -0.3f, -0.3f, 0.3f, 0.3f, 3); };
    auto addFar = [&] { AddPane(pFar, -1.5f, -1.5f, 1.5f, 1.5f, 5); };
    if (bNearFirst) {
      addNear();
      addFar();
    } else {
      addFar();
      addNear();
    }
    const std::vector<cTexel> vImage = RenderAndRead(Main());
    const cTexel& overlap = At(vImage, kWidth / 2, kHeight / 2);
    EXPECT_NEAR(overlap.v[0], fNearAlpha, 0.01f);
    EXPECT_NEAR(overlap.v[1], 0, 0.01f);
    EXPECT_NEAR(overlap.v[2], fFarAlpha * (1 - fNearAlpha), 0.01f);
    // Beside the near quad only the far one; outside both the black lit image.
    const cTexel& farOnly = At(vImage, kWidth / 2 + 20, kHeight / 2);
    EXPECT_NEAR(farOnly.v[0], 0, 0.01f);
    EXPECT_NEAR(farOnly.v[2], fFarAlpha, 0.01f);
    const cTexel& outside = At(vImage, 2, 2);
    EXPECT_NEAR(outside.v[0] + outside.v[1] + outside.v[2], 0, 0.01f);
    ClearWorld();
  }
}

// A refracting pane (red, alpha 0.25, no normal offset) over a green glowing wall shows the wall
// through the copy of the image the pass takes just before drawing it: lerp(green, red, 0.25),
// drawn opaque. Beside the pane the wall is untouched.
TEST_F(TranslucencyDrawTest, ARefractingPaneShowsTheImageBehindItThroughAFreshCopy) {
  AddBox(Solid(true, 0, 255, 0), cVector3f(-40, -40, -10.1f), cVector3f(40, 40, -10));
  cResourceVarsObject vars;
  vars.AddVarBool("Refraction", true);
  vars.AddVarBool("RefractionNormals", false);
  vars.AddVarFloat("RefractionScale", 0.1f);
  cMaterial* pGlass = Translucent(255, 0, 0, 64, vars);
  ASSERT_TRUE(pGlass->mbRefraction);
  // Not a sub-mesh, so the plane test has nothing to turn away.
  AddPane(pGlass, -0.5f, -0.5f, 0.5f, 0.5f, 3)->mType = eRenderableType_Billboard;
  const float a = 64 / 255.0f;
  // With the frame log on, the pass opens its own section.
  mSettings.mbLog = true;
  test::cLogCapture log;
  const std::vector<cTexel> vImage = RenderAndRead(Main());
  mSettings.mbLog = false;
  EXPECT_EQ(log.Count("----------\n -- Start Rendering Translucent:\n----------\n"), 1);
  const cTexel& centre = At(vImage, kWidth / 2, kHeight / 2);
  EXPECT_NEAR(centre.v[0], a, 0.01f);
  EXPECT_NEAR(centre.v[1], 1 - a, 0.01f);
  EXPECT_NEAR(centre.v[2], 0, 0.01f);
  const cTexel& beside = At(vImage, 10, kHeight / 2);
  EXPECT_NEAR(beside.v[0], 0, 0.01f);
  EXPECT_NEAR(beside.v[1], 1, 0.01f);
}

// The translucent materials ask the renderer that draws them for their fog-area colour: the
// deferred renderer answers with every fog area in front of the object. Seen from inside a fog box
// of side 20 without its back side, an object 8 away is fogged over the whole 8 > end 4: the full
// linear colour of (0.5, 1, 1).
TEST_F(TranslucencyDrawTest, TheFogAreaColourOfATranslucentObjectComesFromTheAreasInFront) {
  cOpenDeferred renderer(Graphics(), Resources(), nullptr);
  cRenderSettings settings;
  cFogArea area("fog", nullptr);
  area.SetColor(cColor(0.5f, 1, 1, 1));
  area.SetBrightness(1);
  area.SetStart(0);
  area.SetEnd(4);
  area.SetFalloffExp(1);
  area.SetShowBacksideWhenInside(false);
  cFogAreaRenderRecord record;
  record.mpFogArea = &area;
  record.mbInsideNearPlane = true;
  record.mvViewerPosInBox = cVector3f(0, 0, 0);
  record.m_mtxInvBoxSpace = cMath::MatrixScale(cVector3f(1 / 20.0f, 1 / 20.0f, 1 / 20.0f));
  settings.mvFogAreaRecords = {record};
  renderer.mpCurrentSettings = &settings;
  renderer.mpCurrentFrustum = &mFrustum;
  test::cTestRenderable glass("glass", Translucent(255, 255, 255, 255));
  glass.SetPosition(cVector3f(0, 0, -8));
  const cColor c = static_cast<iRenderer&>(renderer).GetFogAreaColor(&glass, 1);
  EXPECT_NEAR(c.r, 0.25f, 1e-5f);
  EXPECT_NEAR(c.g, 1, 1e-5f);
  EXPECT_NEAR(c.b, 1, 1e-5f);
  EXPECT_NEAR(c.a, 1, 1e-5f);
  renderer.mpCurrentSettings = nullptr;
  renderer.mpCurrentFrustum = nullptr;
}

// Focus from 2 to 4 with falloff 1: full blur from 4 + (4 − 2) × 0.5 = 5 on. A glowing box fills
// the left half of the view (its right side on the column boundary 80) in front of a black wall,
// both at one depth: inside the focus range the edge stays a step, beyond the full-blur depth
// each column is the Gaussian-weighted mean of its 2 × 8 neighbours.
TEST_F(TranslucencyDrawTest, DepthOfFieldSpreadsAnEdgeOnlyBeyondTheFocusRange) {
  mpWorld->SetDepthOfFieldActive(true);
  mpWorld->SetDepthOfFieldFocusStart(2);
  mpWorld->SetDepthOfFieldFocusEnd(4);
  mpWorld->SetDepthOfFieldFalloff(1);
  cRendererDeferred* pRenderer = Main();
  const int lSamples = cOpenDeferred::mlDOFNumSamples;
  ASSERT_EQ(lSamples, 8);
  cMaterial* pWall = Solid(false);
  cMaterial* pGlow = Solid(true);
  struct cCase {
    const char* msName;
    float mfDepth;
    bool mbBlurred;
  };
  for (const cCase& c : {cCase{"inside the focus range", 3, false}, cCase{"beyond the focus end", 40, true}}) {
    SCOPED_TRACE(c.msName);
    const float D = c.mfDepth;
    AddBox(pWall, cVector3f(-4 * D, -4 * D, -D - 0.1f), cVector3f(4 * D, 4 * D, -D));
    AddBox(pGlow, cVector3f(-4 * D, -4 * D, -D + 0.05f), cVector3f(0, 4 * D, -D + 0.15f));
    const std::vector<cTexel> vImage = RenderAndRead(pRenderer);
    for (int x = 60; x < 100; ++x) {
      const float fExpected = c.mbBlurred ? BlurredStep(x, 79, lSamples) : (x <= 79 ? 1.0f : 0.0f);
      for (int y : {30, 60, 90}) EXPECT_NEAR(At(vImage, x, y).v[0], fExpected, 0.01f) << x << "," << y;
    }
    ClearWorld();
  }
  mpWorld->SetDepthOfFieldActive(false);
}

// The blur's sample count, rounded up to a multiple of 4 when the renderer loads, reaches the blur
// program: 16 mixes in eight neighbours a side with weights from two lookup rows, 10 (taken as 12)
// four, and 4 two with the lookup's sigma of 256; each edge beyond the focus spreads as its own
// Gaussian says.
TEST_F(TranslucencyDrawTest, DepthOfFieldSpreadsAnEdgeByTheRoundedSampleCount) {
  mpWorld->SetDepthOfFieldActive(true);
  mpWorld->SetDepthOfFieldFocusStart(2);
  mpWorld->SetDepthOfFieldFocusEnd(4);
  mpWorld->SetDepthOfFieldFalloff(1);
  const float D = 40;
  AddBox(Solid(false), cVector3f(-4 * D, -4 * D, -D - 0.1f), cVector3f(4 * D, 4 * D, -D));
  AddBox(Solid(true), cVector3f(-4 * D, -4 * D, -D + 0.05f), cVector3f(0, 4 * D, -D + 0.15f));
  struct tCase {
    int mlSamples, mlRounded;
  };
  for (const tCase& c : {tCase{16, 16}, tCase{10, 12}, tCase{4, 4}}) {
    SCOPED_TRACE(c.mlSamples);
    cOpenDeferred::mlDOFNumSamples = c.mlSamples;
    cOpenDeferred renderer(Graphics(), Resources(), nullptr);
    ASSERT_TRUE(renderer.LoadData());
    ASSERT_TRUE(renderer.LoadRendererData());
    ASSERT_EQ(cOpenDeferred::mlDOFNumSamples, c.mlRounded);
    const std::vector<cTexel> vImage = RenderAndRead(&renderer);
    for (int x = 60; x < 100; ++x)
      for (int y : {30, 90}) EXPECT_NEAR(At(vImage, x, y).v[0], BlurredStep(x, 79, c.mlRounded), 0.01f) << x << "," << y;
    renderer.DestroyData();
  }
  cOpenDeferred::mlDOFNumSamples = 8;
  mpWorld->SetDepthOfFieldActive(false);
}

// A render target without a size of its own (width -1) is the whole frame buffer: the blurred
// image is put back with the full-screen quad, so the edge beyond the focus spreads as the
// Gaussian says in every row, as it does through a target of the screen's size.
TEST_F(TranslucencyDrawTest, DepthOfFieldThroughATargetWithoutSizeCoversTheWholeImage) {
  mpWorld->SetDepthOfFieldActive(true);
  mpWorld->SetDepthOfFieldFocusStart(2);
  mpWorld->SetDepthOfFieldFocusEnd(4);
  mpWorld->SetDepthOfFieldFalloff(1);
  const float D = 40;
  AddBox(Solid(false), cVector3f(-4 * D, -4 * D, -D - 0.1f), cVector3f(4 * D, 4 * D, -D));
  AddBox(Solid(true), cVector3f(-4 * D, -4 * D, -D + 0.05f), cVector3f(0, 4 * D, -D + 0.15f));
  mTarget.mvSize = cVector2l(-1, -1);
  const std::vector<cTexel> vImage = RenderAndRead(Main());
  mTarget.mvSize = cVector2l(kWidth, kHeight);
  const int lSamples = cOpenDeferred::mlDOFNumSamples;
  for (int x = 60; x < 100; ++x)
    for (int y : {2, 30, 60, 90, kHeight - 3})
      EXPECT_NEAR(At(vImage, x, y).v[0], BlurredStep(x, 79, lSamples), 0.01f) << x << "," << y;
  ClearWorld();
  mpWorld->SetDepthOfFieldActive(false);
}

// Through a view over part of the target (same aspect as the frustum, off the target's centre)
// the blurred image goes back onto the pixels it came from: a glowing upper-left quadrant beyond
// the full-blur depth, its corner at the view's centre (texture column boundary 104, row boundary
// 76 from the bottom), spreads as the product of the horizontal and the vertical Gaussian step
// there, and the lit image outside the view keeps what it held. Stretching the whole frame into
// the view would move the vertical edge to column 56 + 104 × 96 / 160.
TEST_F(TranslucencyDrawTest, DepthOfFieldInAViewOverPartOfTheTargetBlursTheViewInPlace) {
  mpWorld->SetDepthOfFieldActive(true);
  mpWorld->SetDepthOfFieldFocusStart(2);
  mpWorld->SetDepthOfFieldFocusEnd(4);
  mpWorld->SetDepthOfFieldFalloff(1);
  cRendererDeferred* pRenderer = Main();
  const float D = 40;
  AddBox(Solid(false), cVector3f(-4 * D, -4 * D, -D - 0.1f), cVector3f(4 * D, 4 * D, -D));
  AddBox(Solid(true), cVector3f(-4 * D, 0, -D + 0.05f), cVector3f(0, 4 * D, -D + 0.15f));
  // The position counts rows from the top: the view covers texture rows 40 to 111.
  const cVector2l vPos(56, 8), vSize(96, 72);
  const int lBottom = kHeight - vPos.y - vSize.y;
  mTarget.mvPos = vPos;
  mTarget.mvSize = vSize;
  FillTexture(pRenderer->GetAccumulationTextureOfKind(0), {{0.5f, 0.5f, 0.5f, 0.5f}});
  const std::vector<cTexel> vImage = RenderAndRead(pRenderer);
  const int lSamples = cOpenDeferred::mlDOFNumSamples;
  const int lLastBrightColumn = vPos.x + vSize.x / 2 - 1, lFirstBrightRow = lBottom + vSize.y / 2;
  for (int y = lFirstBrightRow - 8; y < lFirstBrightRow + 8; ++y)
    for (int x = lLastBrightColumn - 7; x <= lLastBrightColumn + 8; ++x) {
      // Bright from the first bright row up: the step mirrored, -y <= -first.
      const float fWant = BlurredStep(x, lLastBrightColumn, lSamples) * BlurredStep(-y, -lFirstBrightRow, lSamples);
      ASSERT_NEAR(At(vImage, x, y).v[0], fWant, 0.01f) << x << "," << y;
    }
  int lChangedOutside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (x >= vPos.x && x < vPos.x + vSize.x && y >= lBottom && y < lBottom + vSize.y) continue;
      for (int k = 0; k < 4; ++k)
        if (At(vImage, x, y).v[k] != 0.5f) ++lChangedOutside;
    }
  EXPECT_EQ(lChangedOutside, 0);
  ClearWorld();
  mpWorld->SetDepthOfFieldActive(false);
}

// With the wall beyond the full-blur depth, a red translucent quad far behind the focus (its near
// side blurred through) joins the set drawn before the blur and spreads like a lit edge; a green
// one inside the focus joins the set after it and keeps its sharp border over the blurred wall.
TEST_F(TranslucencyDrawTest, TranslucentSetsFallBeforeAndAfterTheBlurByTheirRange) {
  mpWorld->SetDepthOfFieldActive(true);
  mpWorld->SetDepthOfFieldFocusStart(2);
  mpWorld->SetDepthOfFieldFocusEnd(4);
  mpWorld->SetDepthOfFieldFalloff(1);
  cRendererDeferred* pRenderer = Main();
  AddBox(Solid(false), cVector3f(-160, -160, -40.1f), cVector3f(160, 160, -40));
  // Radius 18 at depth 25: blurred from its far side (25 + 18 > 4) to its near side (25 − 18 − 4 > 1).
  AddPane(Translucent(255, 0, 0, 255), -20, -15, 0, 15, 25);
  // Radius 0.4 at depth 3: neither side leaves the focus range.
  const float x110 = ColumnX(110, 3);
  AddPane(Translucent(0, 255, 0, 255), x110, RowY(45, 3), x110 + 0.6f, RowY(75, 3), 3);
  const std::vector<cTexel> vImage = RenderAndRead(pRenderer);
  for (int x = 60; x < 100; ++x)
    EXPECT_NEAR(At(vImage, x, 60).v[0], BlurredStep(x, 79, cOpenDeferred::mlDOFNumSamples), 0.01f) << x;
  EXPECT_NEAR(At(vImage, 109, 60).v[1], 0, 0.01f);
  EXPECT_NEAR(At(vImage, 110, 60).v[1], 1, 0.01f);
  EXPECT_NEAR(At(vImage, 110, 60).v[0], 0, 0.01f);
  mpWorld->SetDepthOfFieldActive(false);
}

// A wide additive pane (red × alpha 0.5) at depth 4.5, radius 14, reaches from inside the focus
// to beyond its end, so the render list puts it into both sets. At its depth the blur is
// k × (4 − 4.5) = 0.5 with k = −1: the draw before the blur adds half its light and the draw after
// it the other half, 0.5 red in all, as one draw would. A material the blur leaves alone is drawn
// once, after the blur, whole.
TEST_F(TranslucencyDrawTest, AnObjectInBothSetsAddsItsLightOnce) {
  mpWorld->SetDepthOfFieldActive(true);
  mpWorld->SetDepthOfFieldFocusStart(2);
  mpWorld->SetDepthOfFieldFocusEnd(4);
  mpWorld->SetDepthOfFieldFalloff(1);
  for (bool bAffected : {true, false}) {
    SCOPED_TRACE(bAffected ? "affected by the blur" : "left alone by the blur");
    AddBox(Solid(false), cVector3f(-160, -160, -40.1f), cVector3f(160, 160, -40));
    cResourceVarsObject vars;
    vars.AddVarBool("AffectedByDepthOfField", bAffected);
    cMaterial* pGlow = Translucent(255, 0, 0, 128, vars);
    pGlow->SetBlendMode(eMaterialBlendMode_Add);
    pGlow->Compile();
    AddPane(pGlow, -10, -10, 10, 10, 4.5f);
    const std::vector<cTexel> vImage = RenderAndRead(Main());
    for (int x : {40, 80, 120}) EXPECT_NEAR(At(vImage, x, kHeight / 2).v[0], 128 / 255.0f, 0.01f) << x;
    ClearWorld();
  }
  mpWorld->SetDepthOfFieldActive(false);
}

// A glowing box hovers over a black floor whose G-buffer says it is a white mirror. With local
// reflection on, the floor below the box shows the box's light; nothing without specular changes,
// and floor pixels whose mirrored ray leaves the view keep their value. Switched off again, the
// renderer that loaded it draws exactly what one that never loaded it draws.
TEST_F(TranslucencyDrawTest, LocalReflectionMirrorsABrightObjectInASpecularFloorOnly) {
  cRendererDeferred::mbLocalReflectionLoaded = true;
  auto pLoaded = std::make_unique<cOpenDeferred>(Graphics(), Resources(), nullptr);
  {
    test::cLogCapture capture;
    ASSERT_TRUE(pLoaded->LoadData());
    ASSERT_TRUE(pLoaded->LoadRendererData());
    for (const std::string& sLine : capture.Lines()) EXPECT_EQ(sLine.find("ERROR"), std::string::npos) << sLine;
  }
  cRendererDeferred::mbLocalReflectionLoaded = false;
  auto pPlain = std::make_unique<cOpenDeferred>(Graphics(), Resources(), nullptr);
  ASSERT_TRUE(pPlain->LoadData());
  ASSERT_TRUE(pPlain->LoadRendererData());

  EXPECT_NE(pLoaded->mpLocalReflectionProgram, nullptr);
  EXPECT_NE(pLoaded->mpLocalReflectionCombineProgram, nullptr);
  EXPECT_NE(pLoaded->mpLocalReflectionNoiseTexture, nullptr);
  ASSERT_NE(pLoaded->mpLocalReflectionCopyTexture, nullptr);
  // 160 × 120 rounds to 2^floor(7.32 + 0.5) × 2^floor(6.91 + 0.5).
  EXPECT_EQ(pLoaded->mpLocalReflectionCopyTexture->GetWidth(), 128);
  EXPECT_EQ(pLoaded->mpLocalReflectionCopyTexture->GetHeight(), 128);
  EXPECT_EQ(pPlain->mpLocalReflectionProgram, nullptr);
  EXPECT_EQ(pPlain->mpLocalReflectionCopyTexture, nullptr);

  AddBox(Solid(false), cVector3f(-10, -1.1f, -25), cVector3f(10, -1, 5));
  AddBox(Solid(true), cVector3f(-0.5f, -0.5f, -6.5f), cVector3f(0.5f, 0.5f, -5.5f));
  cSpecularFloor loadedFloor(pLoaded.get()), plainFloor(pPlain.get());
  tRendererCallbackList loadedCallbacks{&loadedFloor}, plainCallbacks{&plainFloor};

  const std::vector<cTexel> vNever = RenderAndRead(pPlain.get(), &plainCallbacks);
  const std::vector<cTexel> vOff = RenderAndRead(pLoaded.get(), &loadedCallbacks);
  cRendererDeferred::mbLocalReflectionLoaded = true;
  const std::vector<cTexel> vOn = RenderAndRead(pLoaded.get(), &loadedCallbacks);
  cRendererDeferred::mbLocalReflectionLoaded = false;
  int lDifferent = 0, lUnchangedFloor = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      for (int k = 0; k < 4; ++k) ASSERT_EQ(At(vOff, x, y).v[k], At(vNever, x, y).v[k]) << x << "," << y;
      const bool bSame = At(vOn, x, y).v[0] == At(vOff, x, y).v[0] && At(vOn, x, y).v[1] == At(vOff, x, y).v[1] &&
                         At(vOn, x, y).v[2] == At(vOff, x, y).v[2];
      if (!loadedFloor.IsSpecular(x, y)) {
        EXPECT_TRUE(bSame) << "no specular at " << x << "," << y;
      }
      if (!bSame) ++lDifferent;
      if (loadedFloor.IsSpecular(x, y) && bSame) ++lUnchangedFloor;
    }
  }
  EXPECT_GT(lDifferent, 0);
  EXPECT_GT(lUnchangedFloor, 0);
  // The ray through the floor at depth 2.75 below the view centre mirrors to the box's front
  // face centre (0, 0, -5.5): row 60 × (1 − 1 / (2.75 tan 30°)) = 22.2. The box glows white.
  ASSERT_TRUE(loadedFloor.IsSpecular(80, 22));
  EXPECT_NEAR(At(vOff, 80, 22).v[0], 0, 0.01f);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(At(vOn, 80, 22).v[k], 1, 0.05f) << k;
  // Far to the side the mirrored ray finds nothing on screen.
  ASSERT_TRUE(loadedFloor.IsSpecular(8, 10));
  EXPECT_EQ(At(vOn, 8, 10).v[0], At(vOff, 8, 10).v[0]);

  ClearWorld();
  cRendererDeferred::mbLocalReflectionLoaded = true;
  pLoaded->DestroyData();
  cRendererDeferred::mbLocalReflectionLoaded = false;
  pPlain->DestroyData();
}

// The same scene in a view over part of the target (same aspect as the frustum, off the target's
// centre), with a second glowing box reaching out of the view's left border: the floor shows the
// boxes where the mirror puts them in the view, fading by the hit's distance to the view's own
// border, finds nothing where nothing stands above it, and the lit image outside the view keeps
// what it held.
TEST_F(TranslucencyDrawTest, LocalReflectionInAViewOverPartOfTheTargetStaysInTheView) {
  cRendererDeferred::mbLocalReflectionLoaded = true;
  auto pRenderer = std::make_unique<cOpenDeferred>(Graphics(), Resources(), nullptr);
  ASSERT_TRUE(pRenderer->LoadData());
  ASSERT_TRUE(pRenderer->LoadRendererData());

  AddBox(Solid(false), cVector3f(-10, -1.1f, -25), cVector3f(10, -1, 5));
  AddBox(Solid(true), cVector3f(-0.5f, -0.5f, -6.5f), cVector3f(0.5f, 0.5f, -5.5f));
  AddBox(Solid(true), cVector3f(-5, -0.5f, -6.5f), cVector3f(-2.5f, 0.5f, -5.5f));
  cSpecularFloor floor(pRenderer.get());
  tRendererCallbackList callbacks{&floor};

  // The position counts rows from the top: the view covers texture rows 40 to 111.
  const cVector2l vPos(56, 8), vSize(96, 72);
  const int lBottom = kHeight - vPos.y - vSize.y;
  mTarget.mvPos = vPos;
  mTarget.mvSize = vSize;
  // Nothing left over from earlier frames outside the view: no surface there, a grey marker in
  // the lit image.
  FillTexture(pRenderer->GetGBufferTextureOfKind(0, 1), {{0, 0, 0, 0}});
  FillTexture(pRenderer->GetAccumulationTextureOfKind(0), {{0.5f, 0.5f, 0.5f, 0.5f}});
  const std::vector<cTexel> vImage = RenderAndRead(pRenderer.get(), &callbacks);
  cRendererDeferred::mbLocalReflectionLoaded = false;

  // The texture pixel through which the eye sees a view-space point.
  const float fTan = std::tan(cMath::ToRad(kFov) * 0.5f);
  auto pixelOf = [&](const cVector3f& avPoint) {
    const float fX = avPoint.x / (-avPoint.z * fTan * kAspect), fY = avPoint.y / (-avPoint.z * fTan);
    return std::pair{vPos.x + static_cast<int>((fX + 1) * 0.5f * static_cast<float>(vSize.x)),
                     lBottom + static_cast<int>((fY + 1) * 0.5f * static_cast<float>(vSize.y))};
  };
  // Points of the first box's glowing front face (z = -5.5) seen in the floor (y = -1) through
  // their mirror images (x, -2 - y, -5.5), far from the view's borders.
  for (const auto& [fX, fY] : {std::pair{0.0f, 0.0f}, std::pair{0.25f, 0.25f}, std::pair{-0.25f, -0.2f}}) {
    const auto [lX, lY] = pixelOf(cVector3f(fX, -2 - fY, -5.5f));
    ASSERT_TRUE(floor.IsSpecular(lX, lY)) << lX << "," << lY;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(At(vImage, lX, lY).v[k], 1, 0.05f) << fX << "," << fY << " " << k;
  }
  // The mirror keeps a ray's column, so the second box's front face is hit at the floor pixel's
  // own column centre: 3.5 pixels into the view, weight 10 × 3.5 / 96.
  const int lEdgeRow = pixelOf(cVector3f(0, -2, -5.5f)).second;
  ASSERT_TRUE(floor.IsSpecular(vPos.x + 3, lEdgeRow));
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(At(vImage, vPos.x + 3, lEdgeRow).v[k], 10 * 3.5f / 96, 0.01f) << k;
  // Far to the right no box stands above the floor: it stays black.
  ASSERT_TRUE(floor.IsSpecular(vPos.x + 90, lEdgeRow));
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(At(vImage, vPos.x + 90, lEdgeRow).v[k], 0, 1e-3f) << k;
  int lChangedOutside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (x >= vPos.x && x < vPos.x + vSize.x && y >= lBottom && y < lBottom + vSize.y) continue;
      for (int k = 0; k < 4; ++k)
        if (At(vImage, x, y).v[k] != 0.5f) ++lChangedOutside;
    }
  EXPECT_EQ(lChangedOutside, 0);

  ClearWorld();
  cRendererDeferred::mbLocalReflectionLoaded = true;
  pRenderer->DestroyData();
  cRendererDeferred::mbLocalReflectionLoaded = false;
}

}  // namespace
}  // namespace vyke
