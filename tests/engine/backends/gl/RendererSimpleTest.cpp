// The simple and wire-frame renderers draw a compiled world end to end on the real device:
// culled, listed, sorted and drawn unlit into the target. Pixels are read back and compared
// with the texels and the quads' projected edges.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MaterialType.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RenderList.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/ResourceVarsObject.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/World.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/TestRenderable.h"

namespace vyke {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr float kFov = 1.0471976f;  // 60 degrees
const unsigned char kFront[4] = {64, 128, 192, 255};
const unsigned char kBack[4] = {200, 40, 40, 255};

struct cPixel {
  int r, g, b;
};
cPixel ReadPixel(int alX, int alY) {
  unsigned char v[4] = {};
  glReadPixels(alX, alY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
  return {v[0], v[1], v[2]};
}
bool Near(const cPixel& aPixel, const unsigned char* apColor) {
  return std::abs(aPixel.r - apColor[0]) <= 2 && std::abs(aPixel.g - apColor[1]) <= 2 &&
         std::abs(aPixel.b - apColor[2]) <= 2;
}

class RendererSimpleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gpDevice = new test::cRendererTestDevice(kWidth, kHeight, "simple renderer test"); }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }
  static cGraphics* Graphics() { return gpDevice->mpGraphics.get(); }
  static cResources* Resources() { return gpDevice->mpResources.get(); }

  iTexture* MakeTexture(const std::string& asName, const unsigned char* apColor, bool abLeftHalfClear) {
    std::vector<unsigned char> vPixels;
    for (int i = 0; i < 16; ++i) {
      vPixels.insert(vPixels.end(), apColor, apColor + 3);
      vPixels.push_back(abLeftHalfClear && (i % 4) < 2 ? 0 : 255);
    }
    iTexture* pTexture = gpDevice->mpDevice->CreateTexture(asName, eTextureType_2D, eTextureUsage_Normal);
    EXPECT_TRUE(pTexture->CreateFromRawData(cVector3l(4, 4, 1), ePixelFormat_RGBA, vPixels.data()));
    mvTextures.emplace_back(pTexture);
    return pTexture;
  }
  std::unique_ptr<cMaterial> MakeMaterial(const std::string& asName, iTexture* apDiffuse, iTexture* apAlpha) {
    auto pMaterial = std::make_unique<cMaterial>(asName, u"", Graphics(), Resources(),
                                                 Graphics()->GetMaterialType("soliddiffuse"));
    pMaterial->SetAutoDestroyTextures(false);
    pMaterial->SetTexture(eMaterialTexture_Diffuse, apDiffuse);
    if (apAlpha) pMaterial->SetTexture(eMaterialTexture_Alpha, apAlpha);
    pMaterial->Compile();
    return pMaterial;
  }

  void SetUp() override {
    iRenderer* pRenderer = Graphics()->GetRenderer(eRenderer_Simple);
    ASSERT_NE(pRenderer, nullptr);
    // The front quad shows its texture on the right and leaves the left open through its alpha
    // map; the back quad, larger, shows through there.
    mpFront = MakeMaterial("front.mat", MakeTexture("front", kFront, false), MakeTexture("front_alpha", kFront, true));
    mpBack = MakeMaterial("back.mat", MakeTexture("back", kBack, false), nullptr);
    // The quads are made behind the camera and turned round to face it, so that their corners run
    // clockwise on screen as the device's front faces do; turned, u runs from right to left.
    mpFrontQuad.reset(pRenderer->CreateQuadVertexBuffer(eVertexBufferType_BufferObject, cVector3f(-1, -1, 3),
                                                        cVector2f(2, 2), cVector2f(0, 0), cVector2f(1, 1), false));
    mpBackQuad.reset(pRenderer->CreateQuadVertexBuffer(eVertexBufferType_BufferObject, cVector3f(-4, -4, 6),
                                                       cVector2f(8, 8), cVector2f(0, 0), cVector2f(1, 1), false));
    const cMatrixf mtxTurn = cMath::MatrixRotateY(cMath::ToRad(180));
    mFrontObject.m_mtxModel = mtxTurn;
    mBackObject.m_mtxModel = mtxTurn;
    mFrontObject.mpMaterial = mpFront.get();
    mFrontObject.mpVertexBuffer = mpFrontQuad.get();
    mFrontObject.mBV.SetLocalMinMax(cVector3f(-1, -1, -3.01f), cVector3f(1, 1, -2.99f));
    mBackObject.mpMaterial = mpBack.get();
    mBackObject.mpVertexBuffer = mpBackQuad.get();
    mBackObject.mBV.SetLocalMinMax(cVector3f(-4, -4, -6.01f), cVector3f(4, 4, -5.99f));
    // Out of view: culled, never listed.
    mBehind.mpMaterial = mpBack.get();
    mBehind.mpVertexBuffer = mpBackQuad.get();
    mBehind.SetPosition(cVector3f(0, 0, 20));
    mpWorld = std::make_unique<cWorld>("world", Graphics(), Resources(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr);
    for (iRenderable* p : std::initializer_list<iRenderable*>{&mFrontObject, &mBackObject, &mBehind})
      mpWorld->AddRenderable(p);
    mpWorld->CreateRenderableContainerManager();
    const float fAspect = static_cast<float>(kWidth) / kHeight;
    mFrustum.SetupPerspectiveProj(cMath::MatrixPerspectiveProjection(0.1f, 100, kFov, fAspect, false),
                                  cMatrixf_Identity, 100, 0.1f, kFov, fAspect, cVector3f(0, 0, 0));
    mTarget.mvSize = cVector2l(kWidth, kHeight);
    mSettings.mClearColor = cColor(0, 0, 0, 1);
  }
  void TearDown() override {
    mpWorld.reset();
    mvExtraObjects.clear();
    mvExtraQuads.clear();
    mvExtraMaterials.clear();
    mpFront.reset();
    mpBack.reset();
    mvTextures.clear();
  }
  void RenderWith(eRenderer aRenderer) {
    Graphics()->GetRenderer(aRenderer)->Render(0.02f, &mFrustum, mpWorld.get(), &mSettings, &mTarget, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
  }
  // A material of another type (translucent, decal) whose diffuse map is one plain colour.
  cMaterial* TypedMaterial(const char* asType, eMaterialBlendMode aMode, iTexture* apDiffuse) {
    iMaterialType* pType = Graphics()->GetMaterialType(asType);
    auto pMaterial = std::make_unique<cMaterial>(std::string(asType) + ".mat", u"", Graphics(), Resources(), pType);
    cResourceVarsObject vars;
    pType->LoadVariables(pMaterial.get(), &vars);
    pMaterial->SetAutoDestroyTextures(false);
    pMaterial->SetBlendMode(aMode);
    pMaterial->SetTexture(eMaterialTexture_Diffuse, apDiffuse);
    pMaterial->Compile();
    mvExtraMaterials.push_back(std::move(pMaterial));
    return mvExtraMaterials.back().get();
  }
  // A turned quad facing the camera, afHalf on each side of the view axis, afDepth ahead.
  test::cTestRenderable* AddFacingQuad(const std::string& asName, cMaterial* apMaterial, float afHalf,
                                       float afDepth) {
    iRenderer* pRenderer = Graphics()->GetRenderer(eRenderer_Simple);
    mvExtraQuads.emplace_back(pRenderer->CreateQuadVertexBuffer(eVertexBufferType_BufferObject,
                                                                cVector3f(-afHalf, -afHalf, afDepth),
                                                                cVector2f(2 * afHalf, 2 * afHalf), cVector2f(0, 0),
                                                                cVector2f(1, 1), false));
    mvExtraObjects.push_back(std::make_unique<test::cTestRenderable>(asName, apMaterial));
    test::cTestRenderable* pObject = mvExtraObjects.back().get();
    pObject->m_mtxModel = cMath::MatrixRotateY(cMath::ToRad(180));
    pObject->mpVertexBuffer = mvExtraQuads.back().get();
    pObject->mBV.SetLocalMinMax(cVector3f(-afHalf, -afHalf, -afDepth - 0.01f),
                                cVector3f(afHalf, afHalf, -afDepth + 0.01f));
    mpWorld->AddRenderable(pObject);
    return pObject;
  }
  static float ReadDepth(int alX, int alY) {
    float fDepth = -1;
    glReadPixels(alX, alY, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &fDepth);
    return fDepth;
  }

  // Screen column of a point on the front quad's plane, 3 m ahead.
  static float FrontColumn(float afX) {
    const float fHalfWidth = 3.0f * std::tan(kFov * 0.5f) * kWidth / kHeight;
    return (afX / fHalfWidth + 1.0f) * 0.5f * kWidth;
  }

  static inline test::cRendererTestDevice* gpDevice = nullptr;
  std::vector<std::unique_ptr<iTexture>> mvTextures;
  std::unique_ptr<cMaterial> mpFront, mpBack;
  std::unique_ptr<iVertexBuffer> mpFrontQuad, mpBackQuad;
  std::vector<std::unique_ptr<cMaterial>> mvExtraMaterials;
  std::vector<std::unique_ptr<iVertexBuffer>> mvExtraQuads;
  std::vector<std::unique_ptr<test::cTestRenderable>> mvExtraObjects;
  test::cTestRenderable mFrontObject{"front"}, mBackObject{"back"}, mBehind{"behind"};
  std::unique_ptr<cWorld> mpWorld;
  cFrustum mFrustum;
  cRenderTarget mTarget;
  cRenderSettings mSettings;
};

TEST_F(RendererSimpleTest, TheSimpleRendererDrawsTexturesUnlitWithAlphaCutOuts) {
  RenderWith(eRenderer_Simple);
  const int lY = kHeight / 2 + 7;
  // Left half of the front quad (u above 0.5): its texel times the white vertex colour.
  EXPECT_TRUE(Near(ReadPixel(static_cast<int>(FrontColumn(-0.6f)), lY), kFront));
  // Right half: the alpha map kept it out of the depth pass, so the back quad is coloured there.
  EXPECT_TRUE(Near(ReadPixel(static_cast<int>(FrontColumn(0.6f)), lY), kBack));
  // Beside the front quad the back one, and beyond both the clear colour.
  EXPECT_TRUE(Near(ReadPixel(static_cast<int>(FrontColumn(1.0f)) + 4, lY), kBack));
  const unsigned char vClear[4] = {0, 0, 0, 255};
  EXPECT_TRUE(Near(ReadPixel(2, 2), vClear));
  cRenderList* pList = mSettings.mpRenderList.get();
  EXPECT_EQ(pList->mvSolidObjects.size(), 2u);
  EXPECT_EQ(pList->GetCompiledObjects(0).size(), 2u);
}

TEST_F(RendererSimpleTest, TheWireFrameRendererDrawsOnlyTheEdges) {
  RenderWith(eRenderer_WireFrame);
  // Along rows through the front quad's right half, coloured pixels lie on its lines only.
  const int lLeft = static_cast<int>(std::ceil(FrontColumn(0.2f)));
  const int lRight = static_cast<int>(FrontColumn(0.9f));
  int lFront = 0, lInside = 0;
  for (int y = kHeight / 2 - 15; y <= kHeight / 2 + 15; ++y)
    for (int x = lLeft; x <= lRight; ++x, ++lInside) lFront += Near(ReadPixel(x, y), kFront);
  EXPECT_LT(lFront, lInside / 5);
  // The strip over the quad's six indices runs along its left edge.
  const int lEdge = static_cast<int>(FrontColumn(-1.0f));
  int lEdgePixels = 0;
  for (int y = kHeight / 2 - 15; y <= kHeight / 2 + 15; ++y)
    for (int x = lEdge - 1; x <= lEdge + 1; ++x) lEdgePixels += Near(ReadPixel(x, y), kFront);
  EXPECT_GE(lEdgePixels, 25);
}

// With the frame log on, each renderer's pass opens a section under its own name and closes it.
TEST_F(RendererSimpleTest, EachRendererLogsItsPassUnderItsName) {
  mSettings.mbLog = true;
  const std::pair<eRenderer, const char*> vCases[] = {{eRenderer_Simple, "Simple"}, {eRenderer_WireFrame, "WireFrame"}};
  for (const auto& [renderer, sName] : vCases) {
    test::cLogCapture log;
    RenderWith(renderer);
    const std::vector<std::string>& vLines = log.Lines();
    const std::string sStart = "----------\n -- Start Rendering " + std::string(sName) + ":\n----------\n";
    const auto itStart = std::find(vLines.begin(), vLines.end(), sStart);
    ASSERT_NE(itStart, vLines.end()) << sName;
    EXPECT_NE(std::find(itStart + 1, vLines.end(), "----------\n"), vLines.end()) << sName;
  }
  mSettings.mbLog = false;
}

// Copies of one quad share their buffer and material, so the wire-frame renderer draws them in one
// go: each copy's edges stand where its own matrix puts them, in its texture's colour.
TEST_F(RendererSimpleTest, TheWireFrameRendererDrawsCopiesOfOneMeshEachAtItsOwnPlace) {
  const float vOffsets[] = {-1.2f, 1.2f};
  test::cTestRenderable vCopies[2] = {test::cTestRenderable{"left"}, test::cTestRenderable{"right"}};
  auto pWorld = std::make_unique<cWorld>("copies", Graphics(), Resources(), nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr);
  for (int i = 0; i < 2; ++i) {
    vCopies[i].m_mtxModel = cMath::MatrixRotateY(cMath::ToRad(180));
    vCopies[i].m_mtxModel.SetTranslation(cVector3f(vOffsets[i], 0, 0));
    vCopies[i].mpMaterial = mpFront.get();
    vCopies[i].mpVertexBuffer = mpFrontQuad.get();
    vCopies[i].mBV.SetLocalMinMax(cVector3f(vOffsets[i] - 1, -1, -3.01f), cVector3f(vOffsets[i] + 1, 1, -2.99f));
    pWorld->AddRenderable(&vCopies[i]);
  }
  pWorld->CreateRenderableContainerManager();
  Graphics()->GetRenderer(eRenderer_WireFrame)->Render(0.02f, &mFrustum, pWorld.get(), &mSettings, &mTarget, false,
                                                       nullptr);
  gpDevice->mpDevice->FlushRendering();
  EXPECT_EQ(mSettings.mpRenderList->GetCompiledObjects(1).size(), 2u);
  auto frontPixelsAround = [](float afX) {
    const int lColumn = static_cast<int>(FrontColumn(afX));
    int lPixels = 0;
    for (int y = kHeight / 2 - 15; y <= kHeight / 2 + 15; ++y)
      for (int x = lColumn - 1; x <= lColumn + 1; ++x) lPixels += Near(ReadPixel(x, y), kFront);
    return lPixels;
  };
  for (float fOffset : vOffsets) {
    // The strip over the six indices runs along each copy's left edge.
    EXPECT_GE(frontPixelsAround(fOffset - 1), 25) << "copy at " << fOffset;
  }
  // Between the copies, and where a copy without its own matrix would stand, nothing.
  EXPECT_EQ(frontPixelsAround(0.0f), 0);
  EXPECT_EQ(frontPixelsAround(-1.0f) + frontPixelsAround(1.0f), 0);
  pWorld.reset();
}

// Runs of copies and single objects follow one another in the sorted list: each draw, instanced
// or single, puts its edges where the object's own matrix does, in its own texture's colour.
TEST_F(RendererSimpleTest, TheWireFrameRendererDrawsRunsAndSingleObjectsEachAtItsOwnPlace) {
  const unsigned char vColors[3][4] = {{64, 128, 192, 255}, {200, 40, 40, 255}, {40, 200, 60, 255}};
  std::vector<iTexture*> vTextures;
  for (int i = 0; i < 3; ++i) vTextures.push_back(MakeTexture("mixed" + std::to_string(i), vColors[i], false));
  // The list sorts by texture: the lowest and the highest texture get two copies each (two runs),
  // the middle one a single object between them.
  std::vector<int> vOrder = {0, 1, 2};
  std::sort(vOrder.begin(), vOrder.end(),
            [&](int a, int b) { return std::less<iTexture*>()(vTextures[a], vTextures[b]); });
  std::unique_ptr<cMaterial> vMaterials[3];
  for (int i = 0; i < 3; ++i) vMaterials[i] = MakeMaterial("mixed" + std::to_string(i) + ".mat", vTextures[i], nullptr);
  // Quads of 0.6 m, 3 m ahead, 0.9 m apart: group of each object in sort order.
  const float vOffsets[] = {-1.8f, -0.9f, 0.0f, 0.9f, 1.8f};
  const int vGroup[] = {vOrder[0], vOrder[0], vOrder[1], vOrder[2], vOrder[2]};
  std::vector<std::unique_ptr<test::cTestRenderable>> vObjects;
  auto pWorld = std::make_unique<cWorld>("mixed", Graphics(), Resources(), nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr);
  for (int i = 0; i < 5; ++i) {
    auto pObject = std::make_unique<test::cTestRenderable>("mixed" + std::to_string(i));
    pObject->m_mtxModel =
        cMath::MatrixMul(cMath::MatrixRotateY(cMath::ToRad(180)), cMath::MatrixScale(cVector3f(0.3f, 0.3f, 1)));
    pObject->m_mtxModel.SetTranslation(cVector3f(vOffsets[i], 0, 0));
    pObject->mpMaterial = vMaterials[vGroup[i]].get();
    pObject->mpVertexBuffer = mpFrontQuad.get();
    pObject->mBV.SetLocalMinMax(cVector3f(vOffsets[i] - 0.3f, -0.3f, -3.01f),
                                cVector3f(vOffsets[i] + 0.3f, 0.3f, -2.99f));
    pWorld->AddRenderable(pObject.get());
    vObjects.push_back(std::move(pObject));
  }
  pWorld->CreateRenderableContainerManager();
  Graphics()->GetRenderer(eRenderer_WireFrame)->Render(0.02f, &mFrustum, pWorld.get(), &mSettings, &mTarget, false,
                                                       nullptr);
  gpDevice->mpDevice->FlushRendering();
  ASSERT_EQ(mSettings.mpRenderList->GetCompiledObjects(1).size(), 5u);
  // Pixels of a colour in the three columns about a point of the quads' plane, over the quads' rows.
  auto pixelsAround = [](float afX, const unsigned char* apColor) {
    const int lColumn = static_cast<int>(FrontColumn(afX));
    int lPixels = 0;
    for (int y = kHeight / 2 - 8; y <= kHeight / 2 + 8; ++y)
      for (int x = lColumn - 1; x <= lColumn + 1; ++x) lPixels += Near(ReadPixel(x, y), apColor);
    return lPixels;
  };
  for (int i = 0; i < 5; ++i) {
    // The strip over the six indices runs along each quad's left edge, in its texture's colour.
    EXPECT_GE(pixelsAround(vOffsets[i] - 0.3f, vColors[vGroup[i]]), 12) << "object " << i;
    // Half-way to the next quad nothing is drawn.
    for (const auto& color : vColors) EXPECT_EQ(pixelsAround(vOffsets[i] + 0.45f, color), 0) << "after object " << i;
  }
  pWorld.reset();
}

// Reads the frame at the two points the renderers hand to their callbacks.
class cPassProbe : public iRendererCallback {
 public:
  explicit cPassProbe(int alX, int alY) : mlX(alX), mlY(alY) {}
  void OnPostSolidDraw(cRendererCallbackFunctions*) override {
    mvCalls.push_back("solid");
    mPostSolid = ReadPixel(mlX, mlY);
  }
  void OnPostTranslucentDraw(cRendererCallbackFunctions*) override { mvCalls.push_back("translucent"); }
  int mlX, mlY;
  std::vector<std::string> mvCalls;
  cPixel mPostSolid{-1, -1, -1};
};

// The simple renderer multiplies a decal into what the depth pass left, calls back once the solid
// passes are done, then adds a translucent pane over it without writing its depth.
TEST_F(RendererSimpleTest, DecalsAndTranslucentPanesBlendByTheirModesAroundThePostSolidCallback) {
  const unsigned char vDecal[4] = {128, 255, 128, 255};
  const unsigned char vPane[4] = {0, 100, 0, 255};
  // The decal lies just in front of the front quad and covers it; the pane, 2 m ahead and 0.5 m on
  // each side, covers the front quad's plane up to 0.75 m from the axis.
  AddFacingQuad("decal", TypedMaterial("decal", eMaterialBlendMode_Mul, MakeTexture("decal", vDecal, false)), 1.0f,
                2.99f);
  AddFacingQuad("pane", TypedMaterial("translucent", eMaterialBlendMode_Add, MakeTexture("pane", vPane, false)), 0.5f,
                2.0f);
  mpWorld->CreateRenderableContainerManager();
  const int lY = kHeight / 2 + 7;
  const int lUnderPane = static_cast<int>(FrontColumn(-0.6f));
  const int lBesidePane = static_cast<int>(FrontColumn(-0.9f));
  const int lCutOut = static_cast<int>(FrontColumn(0.6f));
  cPassProbe probe(lUnderPane, lY);
  tRendererCallbackList lstCallbacks = {&probe};
  Graphics()->GetRenderer(eRenderer_Simple)->Render(0.02f, &mFrustum, mpWorld.get(), &mSettings, &mTarget, false,
                                                    &lstCallbacks);
  gpDevice->mpDevice->FlushRendering();
  EXPECT_EQ(mSettings.mpRenderList->GetCompiledObjects(2).size(), 1u);
  EXPECT_EQ(mSettings.mpRenderList->GetCompiledObjects(4).size(), 1u);
  EXPECT_EQ(probe.mvCalls, (std::vector<std::string>{"solid", "translucent"}));
  // front × decal: (64, 128, 192) × (128, 255, 128) / 255; back × decal: (200, 40, 40) × the same.
  const unsigned char vFrontDecal[4] = {32, 128, 96, 255};
  EXPECT_TRUE(Near(probe.mPostSolid, vFrontDecal)) << probe.mPostSolid.r << " " << probe.mPostSolid.g;
  EXPECT_TRUE(Near(ReadPixel(lBesidePane, lY), vFrontDecal));
  // The pane adds (0, 100, 0) after the callback, over the front quad and, where that was cut out,
  // over the back quad under the decal, (100, 40, 20).
  const unsigned char vFrontPane[4] = {32, 228, 96, 255};
  const unsigned char vBackPane[4] = {100, 140, 20, 255};
  EXPECT_TRUE(Near(ReadPixel(lUnderPane, lY), vFrontPane));
  EXPECT_TRUE(Near(ReadPixel(lCutOut, lY), vBackPane));
  // Neither the decal nor the pane wrote depth: under the pane the depth is the front quad's, as
  // beside it on the same plane.
  EXPECT_FLOAT_EQ(ReadDepth(lUnderPane, lY), ReadDepth(lBesidePane, lY));
  EXPECT_LT(ReadDepth(lUnderPane, lY), 1.0f);
}

// The wire-frame renderer draws the pane's edges too, after the solid callback, and leaves the
// depth buffer as the solid lines left it: where only the pane's edge lies, it stays clear.
TEST_F(RendererSimpleTest, TheWireFrameRendererDrawsTranslucentEdgesWithoutDepth) {
  const unsigned char vPane[4] = {0, 100, 0, 255};
  AddFacingQuad("pane", TypedMaterial("translucent", eMaterialBlendMode_Add, MakeTexture("pane", vPane, false)), 0.5f,
                2.0f);
  mpWorld->CreateRenderableContainerManager();
  cPassProbe probe(0, 0);
  tRendererCallbackList lstCallbacks = {&probe};
  Graphics()->GetRenderer(eRenderer_WireFrame)->Render(0.02f, &mFrustum, mpWorld.get(), &mSettings, &mTarget, false,
                                                       &lstCallbacks);
  gpDevice->mpDevice->FlushRendering();
  EXPECT_EQ(probe.mvCalls, (std::vector<std::string>{"solid", "translucent"}));
  // The pane's left edge, 0.5 m aside at 2 m, stands where a point 0.75 m aside does at 3 m.
  const int lEdge = static_cast<int>(FrontColumn(-0.75f));
  int lPanePixels = 0, lDepthWritten = 0;
  for (int y = kHeight / 2 - 15; y <= kHeight / 2 + 15; ++y)
    for (int x = lEdge - 1; x <= lEdge + 1; ++x) {
      if (!Near(ReadPixel(x, y), vPane)) continue;
      ++lPanePixels;
      lDepthWritten += ReadDepth(x, y) < 1.0f;
    }
  EXPECT_GE(lPanePixels, 20);
  EXPECT_EQ(lDepthWritten, 0);
}

}  // namespace
}  // namespace vyke
