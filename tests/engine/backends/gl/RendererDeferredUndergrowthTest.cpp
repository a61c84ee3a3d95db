// The deferred renderer's undergrowth on the real device: materials read from their files with a
// real base mesh and texture, an area over a flat terrain, a frame that generates the cells near
// the camera and draws their instances into the G-buffer, read back and compared with where the
// generator placed them.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backends/gl/SDLTexture.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/RenderSettings.h"
#include "engine/graphics/RendererDeferred.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/scene/ForceField.h"
#include "engine/scene/HeightMap.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/UndergrowthArea.h"
#include "engine/scene/UndergrowthCacheEntry.h"
#include "engine/scene/UndergrowthMaterial.h"
#include "engine/scene/World.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/Frustum.h"
#include "engine/system/Math.h"
#include "tests/engine/backends/gl/TopDownTerrainView.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MshTestFiles.h"
#include "tests/support/RendererTestDevice.h"
#include "tests/support/SolidDdsFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr float kFov = 1.0471976f;  // 60 degrees
constexpr float kPi = 3.14159265f;
// Half the side of the grass mesh's square, and its height above the instance's foot.
constexpr float kHalfSide = 0.5f;
constexpr float kSquareHeight = 0.2f;

// The bytes of a 4 x 4 DDS texture of one opaque colour, written through the project's writer.
std::string SolidDdsBytes(unsigned char r, unsigned char g, unsigned char b) {
  test::cTempFolder folder;
  EXPECT_TRUE(test::SaveSolidDds(folder.Path("solid.dds"), r, g, b));
  std::ifstream file(cString::To8Char(folder.Path("solid.dds")), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> FixtureFiles() {
  const float s = kHalfSide, y = kSquareHeight;
  // A reed: a vertical quad whose quad radius is twice its height (l = 2.4494898 / 1.2247449).
  const float a = 2.4494898f;
  const std::string sGrass =
      test::QuadMeshBytes({cVector3f(-s, y, s), cVector3f(s, y, s), cVector3f(s, y, -s), cVector3f(-s, y, -s)});
  const std::string sReed =
      test::QuadMeshBytes({cVector3f(-a, 0, 0), cVector3f(a, 0, 0), cVector3f(a, 1, 0), cVector3f(-a, 1, 0)});
  // A tent: a triangle in the plane z = 0 as wide at its foot as the reed, its apex at (1, 1, 0);
  // the quad's fourth corner repeats the apex, so the second triangle is empty.
  const std::string sTent =
      test::QuadMeshBytes({cVector3f(-a, 0, 0), cVector3f(a, 0, 0), cVector3f(1, 1, 0), cVector3f(1, 1, 0)});
  // A sliver: as wide as the reed and a thousandth of a metre high, too flat for a picture
  // (512 / 2^11 rows), yet not flat.
  const std::string sSliver =
      test::QuadMeshBytes({cVector3f(-a, 0, 0), cVector3f(a, 0, 0), cVector3f(a, 0.001f, 0), cVector3f(-a, 0.001f, 0)});
  EXPECT_FALSE(sGrass.empty());
  EXPECT_FALSE(sReed.empty());
  EXPECT_FALSE(sTent.empty());
  EXPECT_FALSE(sSliver.empty());
  return {
      {"grass_square.msh", sGrass},
      {"reed_blade.msh", sReed},
      {"red.dds", SolidDdsBytes(255, 0, 0)},
      {"grass.tum", "<UndergrowthMaterial BaseMesh=\"grass_square.msh\" DiffuseTex=\"red.dds\" MaxDensity=\"0.5\" />\n"},
      {"reed.tum", "<UndergrowthMaterial BaseMesh=\"reed_blade.msh\" DiffuseTex=\"red.dds\" />\n"},
      {"tent_blade.msh", sTent},
      {"sliver_blade.msh", sSliver},
      {"sliver.tum", "<UndergrowthMaterial BaseMesh=\"sliver_blade.msh\" DiffuseTex=\"red.dds\" />\n"},
      {"tent.tum", "<UndergrowthMaterial BaseMesh=\"tent_blade.msh\" DiffuseTex=\"red.dds\" />\n"},
  };
}

// The colour target of the G-buffer, bottom row first.
std::vector<float> ReadColorTarget(iTexture* apTexture) {
  std::vector<float> vPixels(static_cast<size_t>(kWidth * kHeight * 4));
  glGetTextureImage(static_cast<cSDLTexture*>(apTexture)->GetCurrentHandle(), 0, GL_RGBA, GL_FLOAT,
                    static_cast<GLsizei>(vPixels.size() * sizeof(float)), vPixels.data());
  return vPixels;
}

class RendererDeferredUndergrowthTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gpDevice = new test::cRendererTestDevice(kWidth, kHeight, "deferred undergrowth test", FixtureFiles());
  }
  static void TearDownTestSuite() {
    delete gpDevice;
    gpDevice = nullptr;
  }
  void SetUp() override {
    mpMain = static_cast<cRendererDeferred*>(gpDevice->mpGraphics->GetRenderer(eRenderer_Main));
    ASSERT_NE(mpMain, nullptr);
    mpWorld = std::make_unique<cWorld>("world", gpDevice->mpGraphics.get(), gpDevice->mpResources.get(), nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // 256 texels of 1 m, flat at 5 m; cells of 8 m, all of the terrain within the fade range.
    mpTerrain = test::MakeFlatTerrain(mpWorld.get(), gpDevice->mpGraphics.get());
    ASSERT_NE(mpTerrain, nullptr);
    mpTerrain->SetUndergrowthGridSize(8);
    mpTerrain->SetUndergrowthFadeStart(50);
    mpTerrain->SetUndergrowthFadeEnd(60);
    mTarget.mvSize = cVector2l(kWidth, kHeight);
    // 12 m above the ground at (4, 4), looking straight down.
    test::LookStraightDown(mFrustum, cVector3f(4, 17, 4), 200, kFov, static_cast<float>(kWidth) / kHeight);
  }
  void TearDown() override {
    gbUseSimplifiedUndergrowth = false;
    mpWorld.reset();
  }
  void RenderFrame(cRenderSettings& aSettings) {
    iRenderer::IncRenderFrameCount();
    aSettings.mClearColor = cColor(0, 0, 0, 0);
    mpMain->Render(0.02f, &mFrustum, mpWorld.get(), &aSettings, &mTarget, false, nullptr);
    gpDevice->mpDevice->FlushRendering();
  }
  cUndergrowthMaterial* ReadGrass() {
    cUndergrowthMaterial* pGrass = CreateUndergrowthMaterialFromFile("grass.tum", mpTerrain, gpDevice->mpResources.get());
    EXPECT_NE(pGrass, nullptr);
    return pGrass;
  }
  // Pixel position of a world point, rows counted from the bottom as GL reads them.
  cVector2f ToPixel(const cVector3f& avWorld) const {
    const cMatrixf mtxViewProj = cMath::MatrixMul(mFrustum.GetProjectionMatrix(), mFrustum.GetViewMatrix());
    const float* m = &mtxViewProj.m[0][0];
    const float x = m[0] * avWorld.x + m[1] * avWorld.y + m[2] * avWorld.z + m[3];
    const float y = m[4] * avWorld.x + m[5] * avWorld.y + m[6] * avWorld.z + m[7];
    const float w = m[12] * avWorld.x + m[13] * avWorld.y + m[14] * avWorld.z + m[15];
    return cVector2f((x / w + 1) * 0.5f * kWidth, (y / w + 1) * 0.5f * kHeight);
  }

  static inline test::cRendererTestDevice* gpDevice = nullptr;
  cRendererDeferred* mpMain = nullptr;
  std::unique_ptr<cWorld> mpWorld;
  cTerrain* mpTerrain = nullptr;
  cFrustum mFrustum;
  cRenderTarget mTarget;
};

// Signed distance in pixels of p inside the convex quad (positive inside), either winding.
float InsideDistance(const std::vector<cVector2f>& avQuad, const cVector2f& p) {
  float fArea = 0;
  for (size_t i = 0; i < 4; ++i) {
    const cVector2f& a = avQuad[i];
    const cVector2f& b = avQuad[(i + 1) % 4];
    fArea += a.x * b.y - b.x * a.y;
  }
  const float fSign = fArea > 0 ? 1.0f : -1.0f;
  float fMin = 1e9f;
  for (size_t i = 0; i < 4; ++i) {
    const cVector2f& a = avQuad[i];
    const cVector2f& b = avQuad[(i + 1) % 4];
    const cVector2f e(b.x - a.x, b.y - a.y);
    const float fLen = std::sqrt(e.x * e.x + e.y * e.y);
    fMin = std::min(fMin, fSign * (e.x * (p.y - a.y) - e.y * (p.x - a.x)) / fLen);
  }
  return fMin;
}

TEST_F(RendererDeferredUndergrowthTest, UndergrowthCoversTheGBufferWhereItWasPlacedAndNowhereElse) {
  cUndergrowthMaterial* pGrass = ReadGrass();
  ASSERT_NE(pGrass, nullptr);
  // The real fixture: four corners, two triangles, and the texture.
  ASSERT_NE(pGrass->GetBaseMesh(), nullptr);
  EXPECT_EQ(pGrass->GetBaseMesh()->mvPositions.size(), 4u);
  EXPECT_EQ(pGrass->GetBaseMesh()->mvIndices.size(), 6u);
  EXPECT_NE(pGrass->mpDiffuseTexture, nullptr);
  cUndergrowthArea_Circle* pCircle = mpTerrain->CreateUndergrowthAreaCircle(pGrass);
  pCircle->SetCenter(cVector2f(4, 4));
  pCircle->SetRadius(3);

  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  {
    test::cLogCapture log;
    RenderFrame(settings);
    EXPECT_EQ(log.CountContaining("ERROR"), 0);
    EXPECT_EQ(log.CountContaining("WARNING"), 0);
  }
  // Cell (16, 16) holds x and z from 0 to 8: four candidates a side, the nine within 3 m of the
  // centre grow.
  ASSERT_EQ(mpMain->GetVisibleUndergrowthBatches().size(), 1u);
  const cUndergrowthBatch* pBatch = mpMain->GetVisibleUndergrowthBatches()[0];
  ASSERT_EQ(pBatch->mvInstances.size(), 9u);
  ASSERT_EQ(mpMain->GetUndergrowthDrawRecords().size(), 1u);
  const cUndergrowthDrawRecord& record = mpMain->GetUndergrowthDrawRecords()[0];
  EXPECT_EQ(record.mlInstanceCount, 9);
  EXPECT_EQ(record.mlIndexCount, 6);
  EXPECT_NE(record.mpProgram, nullptr);
  EXPECT_NE(record.mpUniformBuffer, nullptr);

  // Each instance's square, turned about y by its angle, on screen.
  std::vector<std::vector<cVector2f>> vQuads;
  for (const cUndergrowthInstance& instance : pBatch->mvInstances) {
    const float c = std::cos(instance.mfAngle), s = std::sin(instance.mfAngle);
    std::vector<cVector2f> vQuad;
    for (const auto& [fX, fZ] : {std::pair{-kHalfSide, kHalfSide}, {kHalfSide, kHalfSide}, {kHalfSide, -kHalfSide},
                                 {-kHalfSide, -kHalfSide}}) {
      // The rotation about y of the quaternion the generator wrote (x' = c x + s z, z' = -s x + c z).
      const cVector3f vWorld(instance.mvPosition.x + c * fX + s * fZ, instance.mvPosition.y + kSquareHeight,
                             instance.mvPosition.z - s * fX + c * fZ);
      vQuad.push_back(ToPixel(vWorld));
    }
    vQuads.push_back(vQuad);
  }
  const std::vector<float> vPixels = ReadColorTarget(mpMain->GetGBufferTextureOfKind(0, 0));
  int lInside = 0, lWrong = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const cVector2f p(x + 0.5f, y + 0.5f);
      float fBest = -1e9f;
      for (const auto& vQuad : vQuads) fBest = std::max(fBest, InsideDistance(vQuad, p));
      // Pixels within one of a square's edge are left out.
      if (std::fabs(fBest) < 1.0f) continue;
      const float* pPixel = &vPixels[static_cast<size_t>((y * kWidth + x) * 4)];
      const bool bRed = pPixel[0] > 0.9f && pPixel[1] < 0.1f && pPixel[2] < 0.1f;
      if (fBest > 0) ++lInside;
      if (bRed != (fBest > 0)) {
        if (lWrong < 5) ADD_FAILURE() << "pixel " << x << "," << y << " " << pPixel[0] << " " << pPixel[1] << " inside " << fBest;
        ++lWrong;
      }
    }
  }
  EXPECT_EQ(lWrong, 0);
  // Nine squares of 1 m at 12 m, about 8.7 pixels a side, overlapping in part.
  EXPECT_GT(lInside, 300);
}

// Batches of materials A, B, A in cell order become one record per material; each record's
// instances follow the previous record's in the instance array, five entries apiece.
TEST_F(RendererDeferredUndergrowthTest, BatchesOfOneMaterialShareOneRecord) {
  cUndergrowthMaterial* pGrass = ReadGrass();
  ASSERT_NE(pGrass, nullptr);
  cUndergrowthMaterial* pClover = mpTerrain->CreateUndergrowthMaterial("clover");
  auto pMesh = std::make_unique<cUndergrowthBaseMesh>(3);
  pMesh->mvPositions = {cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(0, 1, 0)};
  pMesh->mvTexCoords = {cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(0, 1, 0)};
  pMesh->mvIndices = {0, 1, 2};
  pClover->SetBaseMesh(std::move(pMesh));
  pClover->mfMaxDensity = pGrass->mfMaxDensity;
  // One circle in each of the cells (16, 16), (17, 16) and (18, 16).
  for (const auto& [pMaterial, fX] : {std::pair{pGrass, 4.0f}, {pClover, 12.0f}, {pGrass, 20.0f}}) {
    cUndergrowthArea_Circle* pCircle = mpTerrain->CreateUndergrowthAreaCircle(pMaterial);
    pCircle->SetCenter(cVector2f(fX, 4));
    pCircle->SetRadius(2);
  }
  test::LookStraightDown(mFrustum, cVector3f(12, 40, 4), 200, kFov, static_cast<float>(kWidth) / kHeight);
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  RenderFrame(settings);

  int lGrassInstances = 0, lCloverInstances = 0, lGrassBatches = 0;
  for (const cUndergrowthBatch* pBatch : mpMain->GetVisibleUndergrowthBatches()) {
    if (pBatch->mpMaterial == pGrass) {
      lGrassInstances += static_cast<int>(pBatch->mvInstances.size());
      ++lGrassBatches;
    } else if (pBatch->mpMaterial == pClover) {
      lCloverInstances += static_cast<int>(pBatch->mvInstances.size());
    }
  }
  ASSERT_EQ(lGrassBatches, 2);
  ASSERT_GT(lGrassInstances, 0);
  ASSERT_GT(lCloverInstances, 0);
  const auto& vRecords = mpMain->GetUndergrowthDrawRecords();
  ASSERT_EQ(vRecords.size(), 2u);
  const cUndergrowthDrawRecord& grass = vRecords[0].mpMaterial == pGrass ? vRecords[0] : vRecords[1];
  const cUndergrowthDrawRecord& clover = vRecords[0].mpMaterial == pGrass ? vRecords[1] : vRecords[0];
  EXPECT_EQ(grass.mlInstanceCount, lGrassInstances);
  EXPECT_EQ(clover.mlInstanceCount, lCloverInstances);
  EXPECT_EQ(vRecords[1].mlFirstEntry, vRecords[0].mlFirstEntry + 5 * vRecords[0].mlInstanceCount);
  // Each material's own range of the merged buffer and its own texture.
  EXPECT_EQ(grass.mlFirstIndex, pGrass->mlFirstIndex);
  EXPECT_EQ(grass.mlIndexCount, pGrass->mlIndexCount);
  EXPECT_EQ(clover.mlFirstIndex, pClover->mlFirstIndex);
  EXPECT_EQ(clover.mlIndexCount, 3);
  EXPECT_NE(grass.mlFirstIndex, clover.mlFirstIndex);
  EXPECT_EQ(grass.mpDiffuseTexture, pGrass->mpDiffuseTexture);
  // A block of 420 bytes each, uploaded apart.
  for (const cUndergrowthDrawRecord& record : vRecords) {
    EXPECT_EQ(record.mlUniformSize, 420);
    EXPECT_NE(record.mpUniformBuffer, nullptr);
    EXPECT_NE(record.mpProgram, nullptr);
  }
  EXPECT_NE(vRecords[0].mlUniformOffset, vRecords[1].mlUniformOffset);
}

// The wind and force-field variants of the program build and draw.
TEST_F(RendererDeferredUndergrowthTest, WindAndForceFieldVariantsDraw) {
  cUndergrowthMaterial* pGrass = ReadGrass();
  ASSERT_NE(pGrass, nullptr);
  pGrass->mbWindActive = true;
  pGrass->mfWindAmplitude = 0.05f;
  cUndergrowthArea_Circle* pCircle = mpTerrain->CreateUndergrowthAreaCircle(pGrass);
  pCircle->SetCenter(cVector2f(4, 4));
  pCircle->SetRadius(3);
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  for (int lFields : {1, 2}) {
    SCOPED_TRACE(lFields);
    cForceField* pField = mpWorld->CreateForceField("push" + std::to_string(lFields), false, false);
    pField->SetRadius(2);
    pField->SetForce(1);
    pField->SetPosition(cVector3f(static_cast<float>(lFields), 5, 4));
    test::cLogCapture log;
    RenderFrame(settings);
    EXPECT_EQ(log.CountContaining("ERROR"), 0);
    ASSERT_EQ(mpMain->GetUndergrowthDrawRecords().size(), 1u);
    EXPECT_NE(mpMain->GetUndergrowthDrawRecords()[0].mpProgram, nullptr);
    const std::vector<float> vPixels = ReadColorTarget(mpMain->GetGBufferTextureOfKind(0, 0));
    int lRed = 0;
    for (size_t i = 0; i < vPixels.size(); i += 4) lRed += vPixels[i] > 0.9f && vPixels[i + 1] < 0.1f ? 1 : 0;
    EXPECT_GT(lRed, 200);
  }
}

// More instances than the frame's instance array holds: the excess is left out, with one warning.
TEST_F(RendererDeferredUndergrowthTest, InstancesBeyondTheInstanceArrayAreDroppedWithAWarning) {
  cUndergrowthMaterial* pGrass = ReadGrass();
  ASSERT_NE(pGrass, nullptr);
  // 256 candidates a side per cell of 8 m, about 460,000 within 12 m of (4, 4).
  pGrass->mfMaxDensity = 1000;
  cUndergrowthArea_Circle* pCircle = mpTerrain->CreateUndergrowthAreaCircle(pGrass);
  pCircle->SetCenter(cVector2f(4, 4));
  pCircle->SetRadius(12);
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  test::cLogCapture log;
  RenderFrame(settings);
  EXPECT_EQ(log.CountContaining("Undergrowth has run out of instance data"), 1);
  uint64_t lDrawn = 0;
  for (const cUndergrowthDrawRecord& record : mpMain->GetUndergrowthDrawRecords()) lDrawn += record.mlInstanceCount;
  uint64_t lGenerated = 0;
  for (const cUndergrowthBatch* pBatch : mpMain->GetVisibleUndergrowthBatches()) lGenerated += pBatch->mvInstances.size();
  EXPECT_GT(lGenerated, iRenderer::kInstanceDataElements / 5);
  EXPECT_GT(lDrawn, 100000u);
  EXPECT_LE(lDrawn * 5, iRenderer::kInstanceDataElements);
  EXPECT_LE(mpMain->GetInstanceDataCount(), iRenderer::kInstanceDataElements);
}

TEST_F(RendererDeferredUndergrowthTest, WithoutTerrainOrUndergrowthThePassDoesNothing) {
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  settings.mbLog = true;
  // A terrain whose materials have no areas: nothing drawn, nothing logged.
  ReadGrass();
  {
    test::cLogCapture log;
    RenderFrame(settings);
    EXPECT_EQ(log.CountContaining("UndergrowthGBuffer"), 0);
    EXPECT_TRUE(mpMain->GetUndergrowthDrawRecords().empty());
  }
  // With an area the pass runs and logs its header once.
  cUndergrowthArea_Circle* pCircle = mpTerrain->CreateUndergrowthAreaCircle(mpTerrain->GetUndergrowthMaterial("grass"));
  pCircle->SetCenter(cVector2f(4, 4));
  pCircle->SetRadius(3);
  {
    test::cLogCapture log;
    RenderFrame(settings);
    EXPECT_EQ(log.Count("----------\n -- Start Rendering UndergrowthGBuffer:\n----------\n"), 1);
  }
  // An inactive terrain: no records, no pass.
  mpWorld->SetTerrainActive(false);
  {
    test::cLogCapture log;
    RenderFrame(settings);
    EXPECT_EQ(log.CountContaining("UndergrowthGBuffer"), 0);
    EXPECT_TRUE(mpMain->GetUndergrowthDrawRecords().empty());
    EXPECT_TRUE(mpMain->GetVisibleUndergrowthBatches().empty());
  }
}

TEST_F(RendererDeferredUndergrowthTest, SimplifiedCopiesArePicturesOfTheMeshAndFlatMeshesGetNone) {
  cUndergrowthMaterial* pGrass = ReadGrass();
  cUndergrowthMaterial* pReed = CreateUndergrowthMaterialFromFile("reed.tum", mpTerrain, gpDevice->mpResources.get());
  ASSERT_NE(pReed, nullptr);
  ASSERT_NE(pReed->GetBaseMesh(), nullptr);
  gbUseSimplifiedUndergrowth = true;
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  test::cLogCapture log;
  RenderFrame(settings);
  RenderFrame(settings);
  // The grass square is flat: refused once, not every frame.
  EXPECT_EQ(pGrass->GetSimplifiedMaterial(), nullptr);
  EXPECT_TRUE(pGrass->mbSimplifiedCopyFailed);
  EXPECT_EQ(log.CountContaining("Undergrowth material 'grass' has a flat base mesh"), 1);
  EXPECT_EQ(log.CountContaining("ERROR"), 0);

  const cUndergrowthMaterial* pCopy = pReed->GetSimplifiedMaterial();
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(pCopy->GetName(), "reed_Simple");
  EXPECT_TRUE(pCopy->IsSimplifiedCopy());
  ASSERT_NE(pCopy->GetBaseMesh(), nullptr);
  EXPECT_EQ(pCopy->GetBaseMesh()->mvPositions.size(), 12u);
  EXPECT_EQ(pCopy->GetBaseMesh()->mvIndices.size(), 18u);
  // Quad radius twice the height: a 512 x 256 picture.
  ASSERT_NE(pCopy->mpDiffuseTexture, nullptr);
  EXPECT_EQ(pCopy->mpDiffuseTexture->GetSize(), cVector3l(512, 256, 1));
  // Corner 1 of the first quad: 15 degrees round the circle of radius 2, at the top.
  const cVector3f& vCorner = pCopy->GetBaseMesh()->mvPositions[1];
  EXPECT_NEAR(vCorner.x, 2 * std::cos(kPi / 12), 1e-4f);
  EXPECT_NEAR(vCorner.y, 1, 1e-6f);
  EXPECT_NEAR(vCorner.z, 2 * std::sin(kPi / 12), 1e-4f);
}

// A picture that cannot be made (no row to draw into): logged with the material's name, the
// texture made for it destroyed again, no copy; the failure is remembered, so the next frames
// neither log again nor make another texture.
TEST_F(RendererDeferredUndergrowthTest, APictureThatCannotBeMadeLeavesTheMaterialWithoutACopy) {
  cUndergrowthMaterial* pSliver = CreateUndergrowthMaterialFromFile("sliver.tum", mpTerrain, gpDevice->mpResources.get());
  ASSERT_NE(pSliver, nullptr);
  ASSERT_NE(pSliver->mpDiffuseTexture, nullptr);
  gbUseSimplifiedUndergrowth = true;
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  RenderFrame(settings);  // the frame's own textures and targets are made
  const size_t lTextures = gpDevice->mpGraphics->GetTextureNum();
  EXPECT_EQ(pSliver->GetSimplifiedMaterial(), nullptr);
  EXPECT_TRUE(pSliver->mbSimplifiedCopyFailed);
  pSliver->mbSimplifiedCopyFailed = false;  // ask once more, as the first frame did
  test::cLogCapture log;
  RenderFrame(settings);
  RenderFrame(settings);
  EXPECT_EQ(log.Count("ERROR: Could not create the projected undergrowth texture for mesh sliver\n"), 1);
  EXPECT_EQ(log.CountContaining("flat base mesh"), 0);
  EXPECT_EQ(pSliver->GetSimplifiedMaterial(), nullptr);
  EXPECT_EQ(gpDevice->mpGraphics->GetTextureNum(), lTextures);
}

TEST_F(RendererDeferredUndergrowthTest, TheProjectedPictureShowsTheMeshFromTheFirstQuadsFront) {
  cUndergrowthMaterial* pTent = CreateUndergrowthMaterialFromFile("tent.tum", mpTerrain, gpDevice->mpResources.get());
  ASSERT_NE(pTent, nullptr);
  gbUseSimplifiedUndergrowth = true;
  cRenderSettings settings;
  settings.mbUseOcclusionCulling = false;
  {
    test::cLogCapture log;
    RenderFrame(settings);
    EXPECT_EQ(log.CountContaining("ERROR"), 0);
  }
  const cUndergrowthMaterial* pCopy = pTent->GetSimplifiedMaterial();
  ASSERT_NE(pCopy, nullptr);
  ASSERT_NE(pCopy->mpDiffuseTexture, nullptr);
  // l = 2.4494898 / 1.2247449 = 2 and h = 1: 512 x 256.
  ASSERT_EQ(pCopy->mpDiffuseTexture->GetSize(), cVector3l(512, 256, 1));
  constexpr int kW = 512, kH = 256;
  std::vector<float> vPixels(static_cast<size_t>(kW * kH * 4));
  glGetTextureImage(static_cast<cSDLTexture*>(pCopy->mpDiffuseTexture)->GetCurrentHandle(), 0, GL_RGBA, GL_FLOAT,
                    static_cast<GLsizei>(vPixels.size() * sizeof(float)), vPixels.data());

  // The foot's points carry nearly all the weight and lie at radius l·√1.5, so the bottom angle
  // equals the top angle (15 degrees): the first quad is upright, facing +z. Its normal N = +z
  // gives R = N × up = -x and U = +y, and the picture spans view x from -l to l over the columns
  // and y from y_max (row 0, v = 0) down to y_min. So column c shows the mesh's
  // x = l - 2l (c + 0.5) / 512 and row r its y = 1 - (r + 0.5) / 256.
  const float a = 2.4494898f, l = 2;
  int lWrong = 0, lInside = 0, lOutside = 0;
  for (int r = 0; r < kH; ++r) {
    const float y = 1 - (r + 0.5f) / kH;
    const float fLeft = -a + y * (1 + a), fRight = a + y * (1 - a);
    for (int c = 0; c < kW; ++c) {
      const float x = l - 2 * l * (c + 0.5f) / kW;
      const float fMargin = std::min(x - fLeft, fRight - x);  // positive inside the tent
      if (std::abs(fMargin) < 0.03f) continue;                // two texels either side of an edge
      const float* p = &vPixels[static_cast<size_t>((r * kW + c) * 4)];
      const bool bInside = fMargin > 0;
      const float vWant[4] = {bInside ? 1.0f : 0.0f, 0, 0, bInside ? 1.0f : 0.0f};
      bool bOk = true;
      for (int k = 0; k < 4; ++k) bOk = bOk && std::abs(p[k] - vWant[k]) < 0.02f;
      if (!bOk) ++lWrong;
      ++(bInside ? lInside : lOutside);
    }
  }
  EXPECT_EQ(lWrong, 0);
  // The tent covers about half the picture, the rest stays cleared.
  EXPECT_GT(lInside, kW * kH / 3);
  EXPECT_GT(lOutside, kW * kH / 3);
  // The apex is on the left: mesh x = 1 lands at column 128 of the top rows.
  const float* pApexSide = &vPixels[static_cast<size_t>((10 * kW + 128) * 4)];
  const float* pOtherSide = &vPixels[static_cast<size_t>((10 * kW + 383) * 4)];
  EXPECT_GT(pApexSide[3], 0.98f);
  EXPECT_LT(pOtherSide[3], 0.02f);
}

}  // namespace
}  // namespace vyke
