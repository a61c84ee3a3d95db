#include "engine/scene/DecalMeshGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererCallback.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "engine/system/Math.h"
#include "tests/support/CoreBoxStandIn.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SkinnedMeshFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTexture.h"

namespace vyke {
namespace {

// A buffer that notes each draw on the device's list of state changes: "draw TYPE FIRST COUNT".
class cDrawnTestVertexBuffer : public test::cCopyableTestVertexBuffer {
 public:
  explicit cDrawnTestVertexBuffer(std::vector<tString>* apStates) : mpStates(apStates) {}
  void Draw(eVertexBufferDrawType aType, int alFirst, int alCount) override {
    mpStates->push_back("draw " + std::to_string(aType) + " " + std::to_string(alFirst) + " " +
                        std::to_string(alCount));
  }
  // Compiled like the device's copies are, so that it has its bounds.
  iVertexBuffer* CreateCopy(eVertexBufferType aType, eVertexBufferUsage aUsage, bool abRelease, int alMask,
                            int alFirstIndex, int alIndexNum) override {
    iVertexBuffer* pCopy =
        test::cCopyableTestVertexBuffer::CreateCopy(aType, aUsage, abRelease, alMask, alFirstIndex, alIndexNum);
    pCopy->Compile(0, true, true);
    return pCopy;
  }
  std::vector<tString>* mpStates;
};

class cDecalDevice : public test::cFakeShaderDevice {
 public:
  bool Init(int, int, int, int, eDisplayMode, int, int, const tString&, const cVector2l&) override { return true; }
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    return new cDrawnTestVertexBuffer(&mvStates);
  }
  // The state changes that reach the device, in order.
  void SetDepthWriteActive(bool abX) override { mvStates.push_back(abX ? "depth write on" : "depth write off"); }
  void SetBlendActive(bool abX) override { mvStates.push_back(abX ? "blend on" : "blend off"); }
  void SetBlendFunc(eBlendFunc aSrc, eBlendFunc aDest, eBlendOp aOp) override {
    mvStates.push_back("blend func " + std::to_string(aSrc) + " " + std::to_string(aDest) + " " + std::to_string(aOp));
  }
  void SetTexture(unsigned int alUnit, iTexture* apTexture) override { mvTextures.push_back({alUnit, apTexture}); }
  std::vector<tString> mvStates;
  std::vector<std::pair<unsigned int, iTexture*>> mvTextures;
  // What the debug drawing leaves on the device: the model-view matrix each line is drawn with.
  void SetMatrix(eMatrix aType, const cMatrixf& aMatrix) override {
    if (aType == eMatrix_ModelView) m_mtxModelView = aMatrix;
  }
  void DrawLine(const cVector3f& avBegin, const cVector3f& avEnd, const cColor& aCol) override {
    cRecordingLowLevelGraphics::DrawLine(avBegin, avEnd, aCol);
    mvLineMatrices.push_back(m_mtxModelView);
  }
  void DrawBoxMinMax(const cVector3f& avMin, const cVector3f& avMax, const cColor&) override {
    mvBoxes.push_back({avMin, avMax});
    mvBoxMatrices.push_back(m_mtxModelView);
  }
  void SetDepthTestActive(bool abX) override {
    mbDepthTest = abX;
    mvStates.push_back(abX ? "depth test on" : "depth test off");
  }
  cMatrixf m_mtxModelView;
  std::vector<cMatrixf> mvLineMatrices, mvBoxMatrices;
  std::vector<std::pair<cVector3f, cVector3f>> mvBoxes;
  bool mbDepthTest = true;
};

class cDebugRenderer : public iRenderer {
 public:
  explicit cDebugRenderer(iLowLevelGraphics* apDevice) : iRenderer("debug", nullptr, nullptr, nullptr) {
    SetupRenderFunctions(apDevice);
  }
};

// The cube from -1 to 1 with one normal per face; each face's triangles are wound so that
// (C - A) x (B - A) is its outward normal, the front-face order the decals keep.
void FillCube(iVertexBuffer* apBuffer) {
  apBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  apBuffer->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  uint32_t lBase = 0;
  for (int lAxis = 0; lAxis < 3; ++lAxis)
    for (float fSign : {1.0f, -1.0f}) {
      cVector3f vN(0, 0, 0), vU(0, 0, 0), vV(0, 0, 0);
      vN[lAxis] = fSign;
      vU[(lAxis + 1) % 3] = 1;
      vV[(lAxis + 2) % 3] = 1;
      // u x v = n for the plus faces; swap for the minus ones.
      if (fSign < 0) std::swap(vU, vV);
      const cVector3f vCorners[4] = {vN - vU - vV, vN + vU - vV, vN + vU + vV, vN - vU + vV};
      for (const cVector3f& vC : vCorners) {
        const float vP[3] = {vC.x, vC.y, vC.z};
        const float vNf[3] = {vN.x, vN.y, vN.z};
        apBuffer->AddVertexVec3fWithW(eVertexBufferElement_Position, vP, 1);
        apBuffer->AddVertexVec3f(eVertexBufferElement_Normal, vNf);
      }
      // (C - A) x (B - A) = -(u x v) for A, B, C in counter-clockwise order: list them clockwise.
      for (uint32_t lIdx : {0u, 2u, 1u, 0u, 3u, 2u}) apBuffer->AddIndex(lBase + lIdx);
      lBase += 4;
    }
  apBuffer->Compile(0, false, true);
}

class cDecalMeshGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder.MakeFolder("data/materials");
    mFolder.Write("data/materials/decal.mat",
                  R"(<Material><Main Type="Decal" UVSubDivs="2 1" /><TextureUnits /></Material>)");
    mFolder.Write("data/materials/plain.mat", R"(<Material><Main Type="Decal" /><TextureUnits /></Material>)");
    mFolder.Write("data/materials/grid.mat",
                  R"(<Material><Main Type="Decal" UVSubDivs="4 2" /><TextureUnits /></Material>)");
    mpResources = std::make_unique<cResources>(&mBackEnd, &mDevice);
    mpGraphics = std::make_unique<cGraphics>(&mDevice, nullptr);
    mpResources->AddResourceDir(mFolder.Path("data"), true);
    mpResources->Init(mpGraphics.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(mpGraphics->Init(64, 64, 32, 60, 0, 0, -1, "", cVector2l(0, 0), mpResources.get(), nullptr,
                                 eEngineSetupFlag_Graphics));
    mpCubeBuffer = new test::cCopyableTestVertexBuffer();
    FillCube(mpCubeBuffer);
    mpMesh = std::make_unique<cMesh>("cube.msh", u"/cube.msh", nullptr, nullptr);
    cSubMesh* pSub = mpMesh->CreateSubMesh("cube");
    pSub->SetVertexBuffer(mpCubeBuffer);
    pSub->SetBoundingBox(cVector3f(-1, -1, -1), cVector3f(1, 1, 1));
    mpCube = std::make_unique<cMeshEntity>("cube", mpMesh.get(), nullptr, nullptr, nullptr);
    mpCube->SetPosition(cVector3f(0, 5, 0));
    mpCube->GetSubMeshEntity(0)->GetBoundingVolume()->UpdateSize();
  }
  void TearDown() override {
    mpGenerator.reset();
    mpCube.reset();
    mpMesh.reset();
    mpGraphics.reset();
    mpResources.reset();
  }
  // A decal over the cube's edge at x = 1, y = 1 (5 + 1 in the world), looking down the diagonal.
  cDecalMeshGenerator& CornerDecal() {
    mpGenerator = std::make_unique<cDecalMeshGenerator>(&mDevice, mpResources.get());
    const float s = std::sqrt(0.5f);
    mpGenerator->SetPosition(cVector3f(1, 6, 0));
    mpGenerator->SetUp(cVector3f(s, s, 0), false);
    mpGenerator->SetForward(cVector3f(s, -s, 0), false);
    mpGenerator->SetRight(cVector3f(0, 0, 1), false);
    mpGenerator->SetOffset(0.01f);
    mpGenerator->SetMaterial("decal.mat");
    EXPECT_TRUE(mpGenerator->AddTarget(mpCube->GetSubMeshEntity(0)));
    return *mpGenerator;
  }

  test::cTempFolder mFolder;
  test::cCoreBoxBackEnd mBackEnd;
  cDecalDevice mDevice;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cGraphics> mpGraphics;
  test::cCopyableTestVertexBuffer* mpCubeBuffer = nullptr;
  std::unique_ptr<cMesh> mpMesh;
  std::unique_ptr<cMeshEntity> mpCube;
  std::unique_ptr<cDecalMeshGenerator> mpGenerator;
};

TEST_F(cDecalMeshGeneratorTest, DecalOverABoxCornerWrapsBothFacesInsideItsBox) {
  cDecalMeshGenerator& gen = CornerDecal();
  ASSERT_TRUE(gen.Compile());
  auto* pBuffer = static_cast<test::cCopyableTestVertexBuffer*>(gen.GetVertexBuffer());
  ASSERT_NE(pBuffer, nullptr);
  ASSERT_GT(gen.GetTriangleNum(), 0);
  const float* pNormals = pBuffer->GetFloatArray(eVertexBufferElement_Normal);
  const uint32_t* pIdx = pBuffer->GetIndices();
  // Each face inside the box is the strip 1 - sqrt(1/2) <= x (or y - 5) <= 1, |z| <= 0.5.
  float fTopArea = 0, fSideArea = 0;
  for (int t = 0; t < gen.GetTriangleNum(); ++t) {
    const cVector3f vA = pBuffer->Position(pIdx[t * 3]), vB = pBuffer->Position(pIdx[t * 3 + 1]);
    const cVector3f vC = pBuffer->Position(pIdx[t * 3 + 2]);
    const float fArea = cMath::Vector3Cross(vB - vA, vC - vA).Length() * 0.5f;
    const float* pN = pNormals + pIdx[t * 3] * 3;
    if (pN[1] > 0.99f) {
      fTopArea += fArea;
      EXPECT_NEAR(vA.y, 6.01f, 1e-4f);  // pushed off the surface by the offset
    } else {
      EXPECT_NEAR(pN[0], 1, 1e-4f);
      fSideArea += fArea;
      EXPECT_NEAR(vA.x, 1.01f, 1e-4f);
    }
  }
  const float fStrip = std::sqrt(0.5f);
  EXPECT_NEAR(fTopArea, fStrip, 1e-3f);
  EXPECT_NEAR(fSideArea, fStrip, 1e-3f);
  // The texture spans cell 0 of a 2 x 1 grid: u in [0.5, 1] read across the right axis.
  const float* pUV = pBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);
  for (int i = 0; i < gen.GetVertexNum(); ++i) {
    const float fExpectedU = 1 - cMath::Clamp((pBuffer->Position(i).z / 1 + 0.5f) / 2, 0.0f, 1.0f);
    EXPECT_NEAR(pUV[i * 3], fExpectedU, 1e-4f);
  }
  // Nothing changed: the build is not redone.
  const iVertexBuffer* pBefore = gen.GetVertexBuffer();
  EXPECT_TRUE(gen.Compile());
  EXPECT_EQ(gen.GetVertexBuffer(), pBefore);

  const uint32_t lUsers = gen.GetMaterial()->GetUserCount();
  std::unique_ptr<cMesh> pMesh(gen.CreateMesh());
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  EXPECT_EQ(pMesh->GetName(), "");
  cSubMesh* pDecal = pMesh->GetSubMesh(0);
  EXPECT_EQ(pDecal->GetName(), "Decal");
  EXPECT_NE(pDecal->GetVertexBuffer(), gen.GetVertexBuffer());
  EXPECT_EQ(pDecal->GetMaterial(), gen.GetMaterial());
  // The mesh holds a user of its own and the bounds of its copy, which are the generated ones.
  EXPECT_EQ(gen.GetMaterial()->GetUserCount(), lUsers + 1);
  EXPECT_EQ(pDecal->GetBoundingMin(), gen.GetVertexBuffer()->GetAABBMin());
  EXPECT_EQ(pDecal->GetBoundingMax(), gen.GetVertexBuffer()->GetAABBMax());
  EXPECT_EQ(pDecal->GetVertexBuffer()->GetIndexNum(), gen.GetVertexBuffer()->GetIndexNum());
  // It outlives the generator.
  const int lVertices = pBuffer->GetVertexNum();
  mpGenerator.reset();
  EXPECT_EQ(pDecal->GetVertexBuffer()->GetVertexNum(), lVertices);
}

TEST_F(cDecalMeshGeneratorTest, DebugDrawingShowsTheWireframeAndTheBoxOnItsAxes) {
  cDecalMeshGenerator& gen = CornerDecal();
  gen.SetSize(cVector3f(2, 1, 4));
  ASSERT_TRUE(gen.Compile());
  cDebugRenderer renderer(&mDevice);
  cRendererCallbackFunctions functions(&renderer);
  gen.RenderDebug(&functions, true, true);

  // The wireframe: three white edges per triangle in world space, then the axes and the box.
  const size_t lEdges = static_cast<size_t>(gen.GetTriangleNum()) * 3;
  ASSERT_EQ(mDevice.mvLines.size(), lEdges + 3);
  for (size_t i = 0; i < lEdges; ++i) {
    EXPECT_EQ(mDevice.mvLines[i].mColor, cColor(1, 1, 1, 1));
    EXPECT_EQ(mDevice.mvLineMatrices[i], cMatrixf_Identity);
  }
  const cColor vAxisColors[3] = {cColor(1, 0, 0, 1), cColor(0, 1, 0, 1), cColor(0, 0, 1, 1)};
  const cVector3f vAxisEnds[3] = {cVector3f(1, 0, 0), cVector3f(0, 0.5f, 0), cVector3f(0, 0, 2)};
  // Box space: x along right (0, 0, 1), y along up, z along forward, about the position (1, 6, 0).
  const float s = std::sqrt(0.5f);
  const cMatrixf mtxBox(0, s, s, 1, 0, s, -s, 6, 1, 0, 0, 0, 0, 0, 0, 1);
  for (int a = 0; a < 3; ++a) {
    const auto& line = mDevice.mvLines[lEdges + a];
    EXPECT_EQ(line.mvBegin, cVector3f(0, 0, 0));
    EXPECT_EQ(line.mvEnd, vAxisEnds[a]);
    EXPECT_EQ(line.mColor, vAxisColors[a]);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(mDevice.mvLineMatrices[lEdges + a].m[r][c], mtxBox.m[r][c], 1e-6f);
  }
  ASSERT_EQ(mDevice.mvBoxes.size(), 1u);
  EXPECT_EQ(mDevice.mvBoxes[0].first, cVector3f(-1, -0.5f, -2));
  EXPECT_EQ(mDevice.mvBoxes[0].second, cVector3f(1, 0.5f, 2));
  EXPECT_EQ(mDevice.m_mtxModelView, cMatrixf_Identity);
  EXPECT_FALSE(mDevice.mbDepthTest);

  // Without the two options nothing is drawn as lines.
  mDevice.mvLines.clear();
  gen.RenderDebug(&functions, false, false);
  EXPECT_TRUE(mDevice.mvLines.empty());
  EXPECT_EQ(mDevice.mvBoxes.size(), 1u);
}

// A unit box on the middle of the cube's top face (y = 6), looking down along -up.
TEST_F(cDecalMeshGeneratorTest, AFloorDecalIsAUnitSquareOnTheSurfaceWithItsTextureRunningBackwards) {
  cDecalMeshGenerator gen(&mDevice, mpResources.get());
  gen.SetPosition(cVector3f(0, 6, 0));
  gen.SetOffset(0.05f);
  gen.SetMaterial("plain.mat");
  ASSERT_TRUE(gen.AddTarget(mpCube->GetSubMeshEntity(0)));
  ASSERT_TRUE(gen.Compile());
  auto* pBuffer = static_cast<test::cCopyableTestVertexBuffer*>(gen.GetVertexBuffer());
  const uint32_t* pIdx = pBuffer->GetIndices();
  float fArea = 0;
  for (int t = 0; t < gen.GetTriangleNum(); ++t) {
    const cVector3f vA = pBuffer->Position(pIdx[t * 3]), vB = pBuffer->Position(pIdx[t * 3 + 1]);
    const cVector3f vC = pBuffer->Position(pIdx[t * 3 + 2]);
    fArea += cMath::Vector3Cross(vB - vA, vC - vA).Length() * 0.5f;
  }
  EXPECT_NEAR(fArea, 1, 1e-4f);
  // Every vertex on the top, pushed up by the offset, inside the square; u = 0.5 - x, v = 0.5 - z.
  const float* pUV = pBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);
  for (int i = 0; i < gen.GetVertexNum(); ++i) {
    const cVector3f vPos = pBuffer->Position(i);
    EXPECT_NEAR(vPos.y, 6.05f, 1e-4f);
    EXPECT_LE(std::fabs(vPos.x), 0.5f + 1e-4f);
    EXPECT_LE(std::fabs(vPos.z), 0.5f + 1e-4f);
    EXPECT_NEAR(pUV[i * 3], 0.5f - vPos.x, 1e-4f);
    EXPECT_NEAR(pUV[i * 3 + 1], 0.5f - vPos.z, 1e-4f);
  }

  // Cell 5 of a 4 x 2 grid is column 1, row 1.
  gen.SetMaterial("grid.mat");
  gen.SetSubDiv(5);
  ASSERT_TRUE(gen.Compile());
  pBuffer = static_cast<test::cCopyableTestVertexBuffer*>(gen.GetVertexBuffer());
  pUV = pBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);
  ASSERT_GT(gen.GetVertexNum(), 0);
  for (int i = 0; i < gen.GetVertexNum(); ++i) {
    const cVector3f vPos = pBuffer->Position(i);
    EXPECT_NEAR(pUV[i * 3], 1 - (vPos.x + 1.5f) / 4, 1e-4f);
    EXPECT_NEAR(pUV[i * 3 + 1], 1 - (vPos.z + 1.5f) / 2, 1e-4f);
  }

  // Turned to look upwards the box sees the top face from behind: nothing is decaled.
  gen.SetUp(cVector3f(0, -1, 0), false);
  gen.Compile();
  EXPECT_EQ(gen.GetTriangleNum(), 0);
  EXPECT_EQ(gen.GetVertexNum(), 0);
}

TEST_F(cDecalMeshGeneratorTest, OnlyAChangeRebuildsAFailedBuildKeepsTheOldGeometryAndAHugeDecalIsInvalid) {
  cDecalMeshGenerator gen(&mDevice, mpResources.get());
  gen.SetPosition(cVector3f(0, 6, 0));
  gen.SetMaterial("plain.mat");
  ASSERT_TRUE(gen.AddTarget(mpCube->GetSubMeshEntity(0)));
  ASSERT_TRUE(gen.Compile());
  const iVertexBuffer* pFirst = gen.GetVertexBuffer();
  // The same values again rebuild nothing.
  gen.SetPosition(cVector3f(0, 6, 0));
  gen.SetSize(cVector3f(1, 1, 1));
  gen.SetOffset(0);
  gen.SetColor(cColor(1, 1, 1, 1));
  gen.SetSubDiv(0);
  gen.SetMaterial("plain.mat");
  ASSERT_TRUE(gen.Compile());
  EXPECT_EQ(gen.GetVertexBuffer(), pFirst);

  // A new size reaches the bounding volume.
  gen.SetSize(cVector3f(0.5f, 1, 2));
  const cVector3f vBoxSize = gen.GetBoundingVolume()->GetSize();
  EXPECT_NEAR(vBoxSize.x, 0.5f, 1e-5f);
  EXPECT_NEAR(vBoxSize.y, 1, 1e-5f);
  EXPECT_NEAR(vBoxSize.z, 2, 1e-5f);
  // A flat box fails and leaves the geometry as it was; the next build tries again.
  gen.SetSize(cVector3f(1, 0, 1));
  EXPECT_FALSE(gen.Compile());
  EXPECT_EQ(gen.GetVertexBuffer(), pFirst);
  gen.SetSize(cVector3f(1, 1, 1));
  EXPECT_TRUE(gen.Compile());
  EXPECT_NE(gen.GetVertexBuffer(), nullptr);

  // The cube grown a millionfold under a box as large: geometry whose diagonal passes 1048576.
  mpCube->SetMatrix(cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(0, 5, 0)),
                                     cMath::MatrixScale(cVector3f(1e6f, 1e6f, 1e6f))));
  mpCube->GetSubMeshEntity(0)->GetBoundingVolume()->UpdateSize();
  gen.ClearTargets();
  gen.SetPosition(cVector3f(0, 5 + 1e6f, 0));
  gen.SetSize(cVector3f(4e6f, 1e5f, 4e6f));
  ASSERT_TRUE(gen.AddTarget(mpCube->GetSubMeshEntity(0)));
  EXPECT_FALSE(gen.Compile());
  EXPECT_GT(gen.GetTriangleNum(), 0);
}

// The preview: the buffer drawn once over all its indices, with the material's textures on
// units 0 to 15, alpha blended and tested against the depth it does not write; then the units
// are emptied and blending and the depth test are turned off again.
TEST_F(cDecalMeshGeneratorTest, ThePreviewDrawsTheBufferOnceWithTheMaterialsTexturesAlphaBlended) {
  cDecalMeshGenerator& gen = CornerDecal();
  ASSERT_TRUE(gen.Compile());
  ASSERT_NE(gen.GetMaterial(), nullptr);
  cTestTexture diffuse(1, "diffuse"), normals(1, "normals");
  gen.GetMaterial()->SetTexture(eMaterialTexture_Diffuse, &diffuse);
  gen.GetMaterial()->SetTexture(eMaterialTexture_NMap, &normals);
  cDebugRenderer renderer(&mDevice);
  renderer.SetDepthTestActive(false);
  cRendererCallbackFunctions functions(&renderer);
  mDevice.mvStates.clear();
  mDevice.mvTextures.clear();
  gen.RenderDebug(&functions, false, false);
  const std::vector<tString> vStates = mDevice.mvStates;
  const std::vector<std::pair<unsigned int, iTexture*>> vTextures = mDevice.mvTextures;
  // The material does not own these two.
  gen.GetMaterial()->SetTexture(eMaterialTexture_Diffuse, nullptr);
  gen.GetMaterial()->SetTexture(eMaterialTexture_NMap, nullptr);

  const std::vector<tString> vExpected = {
      "depth test on",
      "depth write off",
      "blend on",
      "blend func " + std::to_string(eBlendFunc_SrcAlpha) + " " + std::to_string(eBlendFunc_OneMinusSrcAlpha) + " " +
          std::to_string(eBlendOp_Add),
      "draw " + std::to_string(eVertexBufferDrawType_LastEnum) + " 0 -1",
      "blend off",
      "depth test off",
  };
  EXPECT_EQ(vStates, vExpected);
  ASSERT_EQ(vTextures.size(), 32u);
  for (unsigned int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(vTextures[i].first, i);
    EXPECT_EQ(vTextures[i].second, i == 0 ? &diffuse : i == 1 ? &normals : nullptr);
    EXPECT_EQ(vTextures[16 + i].first, i);
    EXPECT_EQ(vTextures[16 + i].second, nullptr);
  }
  EXPECT_TRUE(mDevice.mvLines.empty());
}

TEST_F(cDecalMeshGeneratorTest, TrianglesPastTheBudgetAreDroppedAndReportedOnce) {
  cDecalMeshGenerator& gen = CornerDecal();
  EXPECT_EQ(gen.GetMaxTriangles(), 250);
  ASSERT_TRUE(gen.Compile());
  const int lAll = gen.GetTriangleNum();
  ASSERT_GT(lAll, 2);
  gen.SetMaxTriangles(lAll - 1);
  gen.SetSize(cVector3f(1, 1, 1.0001f));  // asks for a rebuild
  test::cLogCapture log;
  ASSERT_TRUE(gen.Compile());
  EXPECT_LT(gen.GetTriangleNum(), lAll);
  EXPECT_EQ(log.CountContaining("limit of " + std::to_string(lAll - 1) + " triangles"), 1);
}

TEST_F(cDecalMeshGeneratorTest, NothingIsBuiltWithoutMaterialTargetsOrSizeAndMissedTargetsAreRefused) {
  cDecalMeshGenerator gen(&mDevice, mpResources.get());
  EXPECT_FALSE(gen.AddTarget(nullptr));
  gen.SetPosition(cVector3f(50, 0, 0));
  EXPECT_FALSE(gen.AddTarget(mpCube->GetSubMeshEntity(0)));  // far from the cube
  gen.SetPosition(cVector3f(1, 6, 0));
  EXPECT_TRUE(gen.AddTarget(mpCube->GetSubMeshEntity(0)));
  EXPECT_FALSE(gen.Compile());  // no material
  gen.SetMaterial("missing.mat");
  EXPECT_EQ(gen.GetMaterial(), nullptr);
  EXPECT_EQ(gen.GetMaterialFile(), "");
  gen.SetMaterial("decal.mat");
  ASSERT_NE(gen.GetMaterial(), nullptr);
  gen.SetSize(cVector3f(0, 1, 1));
  EXPECT_FALSE(gen.Compile());
  EXPECT_EQ(gen.CreateMesh(), nullptr);
  gen.SetSize(cVector3f(1, 1, 1));
  EXPECT_TRUE(gen.Compile());
  gen.ClearTargets();
  EXPECT_FALSE(gen.Compile());
}

}  // namespace
}  // namespace vyke
