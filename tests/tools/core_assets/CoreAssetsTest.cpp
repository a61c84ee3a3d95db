/*
 * Writes the generated core assets to disk and checks them by loading them back through the
 * engine's own mesh and bitmap loaders. The fixture has cCoreAssets::WriteAll fill a fresh
 * temporary folder before each of its tests, and LoadMesh sets up a resource system over that
 * folder when a test first asks for a mesh. Geometry is judged by winding, plane distance and
 * bounds, textures by size, bytes per pixel and a few known texels. The two tests at the end do
 * without the fixture: one looks for the files in the built installation, the other provokes a
 * failed write.
 */
#include "tools/core_assets/CoreAssets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderDevilMisc.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/CpuBufferDevice.h"
#include "tests/support/TempFolder.h"
#include "engine/graphics/VertexBufferCpu.h"

namespace vyke {
namespace {

// Steps by the buffer's own component count instead of 3, because positions may carry a fourth
// component, w; a fixed step of 3 would then read across vertices.
cVector3f Position(iVertexBuffer* apVtx, uint32_t alVertex) {
  const float* p = apVtx->GetFloatArray(eVertexBufferElement_Position) +
                   alVertex * apVtx->GetElementNum(eVertexBufferElement_Position);
  return cVector3f(p[0], p[1], p[2]);
}

// Every triangle of a closed convex shape around the origin faces away from it, its corners
// running clockwise seen from outside (the engine's front faces), and its plane's distance from
// the origin is at least afMinDistance.
void ExpectOutwardFaces(iVertexBuffer* apVtx, float afMinDistance, const std::string& asWhat) {
  // A failed ASSERT leaves only this helper, and the calling test carries on with its next
  // statement.
  const uint32_t* pIdx = apVtx->GetIndices();
  ASSERT_EQ(apVtx->GetIndexNum() % 3, 0) << asWhat;
  for (int i = 0; i < apVtx->GetIndexNum(); i += 3) {
    const cVector3f a = Position(apVtx, pIdx[i]), b = Position(apVtx, pIdx[i + 1]), c = Position(apVtx, pIdx[i + 2]);
    // c comes before b so that a clockwise triangle gives an outward normal. With a = (0,0,1), b =
    // (0,1,1), c = (1,0,1), clockwise seen from +z, the product is (1,0,0) x (0,1,0) = (0,0,1).
    const cVector3f vCross = cMath::Vector3Cross(c - a, b - a);
    // Checked before normalising, since a vector of no length has no direction to compare.
    ASSERT_GT(vCross.Length(), 1e-6f) << asWhat << " triangle " << i / 3 << " has no area";
    const cVector3f vNormal = cMath::Vector3Normalize(vCross);
    // The dot product of a unit normal with any corner is the plane's signed distance from the
    // origin, so a face turned inwards comes out negative and fails as well.
    EXPECT_GE(cMath::Vector3Dot(vNormal, a), afMinDistance - 1e-4f) << asWhat << " triangle " << i / 3;
  }
}

class CoreAssetsTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test reads a half-written folder.
  void SetUp() override { ASSERT_TRUE(cCoreAssets::WriteAll(mFolder.Path("core"))); }
  tWString File(const std::string& asName) { return mFolder.Path("core/" + asName); }

  // Names are given bare although WriteAll puts meshes in a subfolder, so the search has to reach
  // below core. The resource system is kept between calls, as the sphere test loads three meshes
  // in a row.
  cMesh* LoadMesh(const std::string& asName) {
    if (!mpResources) {
      mpResources = std::make_unique<cResources>(&mBackEnd, &mDevice);
      mpResources->AddResourceDir(mFolder.Path("core"), true);
      mpResources->Init(nullptr, &mSystem, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    return mpResources->GetMeshManager()->CreateMesh(asName, 0);
  }

  // mpResources is declared last and so destroyed first, while the device, system and back end
  // whose addresses it was given still exist.
  test::cTempFolder mFolder;
  cSystem mSystem{nullptr};
  test::cCpuBufferDevice mDevice;
  test::cMshResources mBackEnd{&mDevice};
  std::unique_ptr<cResources> mpResources;
};

TEST_F(CoreAssetsTest, BoxLoadsAsAUnitBoxWithOutwardFaces) {
  cMesh* pMesh = LoadMesh("core_box.msh");
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  iVertexBuffer* pVtx = pMesh->GetSubMesh(0)->GetVertexBuffer();
  ASSERT_NE(pVtx, nullptr);
  // Six faces with four corners of their own, as a corner shared by three faces needs three
  // normals: 6 * 4 = 24. Two triangles per face give 6 * 2 * 3 = 36 indices.
  EXPECT_EQ(pVtx->GetVertexNum(), 24);
  EXPECT_EQ(pVtx->GetIndexNum(), 36);
  ASSERT_TRUE(pVtx->ComputeAABB());
  EXPECT_EQ(pVtx->GetAABBMin(), cVector3f(-0.5f));
  EXPECT_EQ(pVtx->GetAABBMax(), cVector3f(0.5f));
  ExpectOutwardFaces(pVtx, 0.5f, "box");
  // What the renderer copies out of it: positions, colours and texture coordinates.
  for (eVertexBufferElement element :
       {eVertexBufferElement_Position, eVertexBufferElement_Color0, eVertexBufferElement_TexCoord0}) {
    EXPECT_GT(pVtx->GetElementNum(element), 0) << element;
  }
  // Normals follow the faces: each vertex's normal is the axis its face lies across.
  const float* pNormals = pVtx->GetFloatArray(eVertexBufferElement_Normal);
  ASSERT_NE(pNormals, nullptr);
  for (int v = 0; v < 24; ++v) {
    const cVector3f vNormal(pNormals[v * 3], pNormals[v * 3 + 1], pNormals[v * 3 + 2]);
    // For the normal (1,0,0) and the corner (0.5,-0.5,0.5) this is 0.5; a normal pointing inwards
    // would give -0.5.
    EXPECT_FLOAT_EQ(cMath::Vector3Dot(vNormal, Position(pVtx, v)), 0.5f) << v;
  }

  // The elements asked for here leave out the normals, so the copy has none, while its indices
  // stay complete.
  iVertexBuffer* pCopy = mpResources->GetMeshManager()->CreateVertexBufferFromMesh("core_box.msh", 22, true, 1, 1);
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(pCopy->GetIndexNum(), 36);
  EXPECT_EQ(pCopy->GetElementNum(eVertexBufferElement_Normal), 0);
  delete pCopy;
}

TEST_F(CoreAssetsTest, LightSpheresEncloseTheirLightAtTheVolumeMargin) {
  const struct {
    const char* msFile;
    int mlSteps;
  } vCases[] = {{"core_5_5_sphere.msh", 5}, {"core_7_7_sphere.msh", 7}, {"core_12_12_sphere.msh", 12}};
  for (const auto& c : vCases) {
    cMesh* pMesh = LoadMesh(c.msFile);
    ASSERT_NE(pMesh, nullptr) << c.msFile;
    iVertexBuffer* pVtx = pMesh->GetSubMesh(0)->GetVertexBuffer();
    // Rows pole to pole, the seam doubled; no triangles of no area at the poles.
    EXPECT_EQ(pVtx->GetVertexNum(), (c.mlSteps + 1) * (c.mlSteps + 1)) << c.msFile;
    // Each segment has two triangles per band but only one in the two bands touching the poles.
    // For 5 steps that is 2 * 5 * 4 = 40 triangles, or 120 indices, over 6 * 6 = 36 vertices.
    EXPECT_EQ(pVtx->GetIndexNum(), 3 * 2 * c.mlSteps * (c.mlSteps - 1)) << c.msFile;
    // Drawn at the margin times the radius, no facet cuts into the light's sphere.
    ExpectOutwardFaces(pVtx, 1.0f / cCoreAssets::kLightVolumeMargin, c.msFile);
    // Never much larger than needed: every vertex lies on one sphere just outside the unit one.
    const float fRadius = Position(pVtx, 0).Length();
    // The generator scales vertices up from the unit sphere or leaves them alone, so the radius
    // can fall below 1 only by rounding.
    EXPECT_GE(fRadius, 1.0f - 1e-5f);
    EXPECT_LT(fRadius, 1.3f);
    for (int v = 0; v < pVtx->GetVertexNum(); ++v) {
      EXPECT_NEAR(Position(pVtx, v).Length(), fRadius, 1e-4f) << c.msFile << " vertex " << v;
    }
  }
}

TEST_F(CoreAssetsTest, PyramidRunsFromTheApexToAUnitBaseAlongMinusZ) {
  cMesh* pMesh = LoadMesh("core_pyramid.msh");
  ASSERT_NE(pMesh, nullptr);
  iVertexBuffer* pVtx = pMesh->GetSubMesh(0)->GetVertexBuffer();
  // Four sides of one triangle and a base of two: 6 * 3 = 18.
  EXPECT_EQ(pVtx->GetIndexNum(), 18);
  ASSERT_TRUE(pVtx->ComputeAABB());
  EXPECT_EQ(pVtx->GetAABBMin(), cVector3f(-0.5f, -0.5f, -1));
  EXPECT_EQ(pVtx->GetAABBMax(), cVector3f(0.5f, 0.5f, 0));
  // Outward from a point inside the pyramid rather than from its apex.
  const uint32_t* pIdx = pVtx->GetIndices();
  // The side planes pass through the origin, where the apex is, so ExpectOutwardFaces would
  // measure 0 for them whichever way they face. Seen from this point each outward face has a
  // positive distance.
  const cVector3f vInside(0, 0, -0.75f);
  for (int i = 0; i < 18; i += 3) {
    const cVector3f a = Position(pVtx, pIdx[i]), b = Position(pVtx, pIdx[i + 1]), c = Position(pVtx, pIdx[i + 2]);
    EXPECT_GT(cMath::Vector3Dot(cMath::Vector3Cross(c - a, b - a), a - vInside), 0.0f) << i / 3;
  }
}

TEST_F(CoreAssetsTest, TexturesLoadBackWithTheirShapesAndTexels) {
  cBitmapLoaderDDS dds;
  cBitmapLoaderDevilMisc image;
  // The expected shapes repeat the arguments in the generator's texture table, so a change there
  // has to be made here too.
  const struct {
    const char* msFile;
    cVector3l mvSize;
    ePixelFormat mFormat;
  } vCases[] = {
      {"textures/core_value_noise.dds", {32, 32, 32}, ePixelFormat_RGBA},
      {"textures/core_noise2D.dds", {64, 64, 1}, ePixelFormat_RGBA},
      {"textures/core_dissolve.tga", {128, 128, 1}, ePixelFormat_Luminance},
      {"textures/core_dissolve_array.dds", {64, 64, 8}, ePixelFormat_Luminance},
      {"textures/grading_default.dds", {16, 16, 16}, ePixelFormat_RGBA},
      {"textures/normal_noise.dds", {64, 64, 1}, ePixelFormat_RGB},
      {"textures/core_nmap.dds", {4, 4, 1}, ePixelFormat_RGB},
      {"textures/core_bokeh.tga", {32, 32, 1}, ePixelFormat_Luminance},
  };
  for (const auto& c : vCases) {
    const bool bDds = cString::GetFileExt(c.msFile) == "dds";
    std::unique_ptr<cBitmap> pBitmap(bDds ? dds.LoadBitmap(File(c.msFile), 0, 0) : image.LoadBitmap(File(c.msFile), 0, 0));
    ASSERT_NE(pBitmap, nullptr) << c.msFile;
    EXPECT_EQ(pBitmap->GetSize(), c.mvSize) << c.msFile;
    // Only the byte count is compared, not the format itself, since a loader may hand back the
    // channels in another order, as the BGRA case below allows for.
    if (c.mFormat == ePixelFormat_Luminance) {
      EXPECT_EQ(pBitmap->GetBytesPerPixel(), 1) << c.msFile;
    } else {
      EXPECT_EQ(pBitmap->GetBytesPerPixel(), c.mFormat == ePixelFormat_RGB ? 3 : 4) << c.msFile;
    }
  }

  // Grading through the default table changes nothing: texel (r, g, b) holds that colour.
  std::unique_ptr<cBitmap> pGrading(dds.LoadBitmap(File("textures/grading_default.dds"), 0, 0));
  ASSERT_NE(pGrading, nullptr);
  const bool bBgr = pGrading->GetPixelFormat() == ePixelFormat_BGRA;
  // The two grey corners look the same with red and blue or two axes swapped; (3, 9, 12) does not,
  // and must give 51, 153 and 204.
  for (const cVector3l& vTexel : {cVector3l(0, 0, 0), cVector3l(15, 15, 15), cVector3l(3, 9, 12)}) {
    unsigned char vPixel[4] = {};
    pGrading->GetPixel(0, 0, vTexel, vPixel);
    const int lRed = bBgr ? vPixel[2] : vPixel[0], lBlue = bBgr ? vPixel[0] : vPixel[2];
    EXPECT_EQ(lRed, std::lround(vTexel.x * 255.0 / 15));
    EXPECT_EQ(vPixel[1], std::lround(vTexel.y * 255.0 / 15));
    EXPECT_EQ(lBlue, std::lround(vTexel.z * 255.0 / 15));
    EXPECT_EQ(vPixel[3], 255);
  }

  // The bokeh is a disc: lit in the middle, dark in the corners.
  std::unique_ptr<cBitmap> pBokeh(image.LoadBitmap(File("textures/core_bokeh.tga"), 0, 0));
  ASSERT_NE(pBokeh, nullptr);
  // Each starts at the opposite of what is expected, so a GetPixel that wrote nothing would fail
  // the test.
  unsigned char lCentre = 0, lCorner = 255;
  pBokeh->GetPixel(0, 0, cVector3l(16, 16, 0), &lCentre);
  pBokeh->GetPixel(0, 0, cVector3l(0, 0, 0), &lCorner);
  EXPECT_EQ(lCentre, 255);
  EXPECT_EQ(lCorner, 0);
}

TEST_F(CoreAssetsTest, NormalNoiseHoldsUnitVectors) {
  std::unique_ptr<cBitmap> pBitmap(cCoreAssets::CreateNormalNoise(16, 7));
  const unsigned char* pData = pBitmap->GetData(0, 0)->mpData;
  for (int i = 0; i < 16 * 16; ++i) {
    // Undoes the generator's mapping of -1..1 to 0..255. Rounding moves a component by at most
    // half a byte, 1/255, so the length is off by at most about 0.007, well inside the tolerance.
    const cVector3f v(pData[i * 3] / 127.5f - 1, pData[i * 3 + 1] / 127.5f - 1, pData[i * 3 + 2] / 127.5f - 1);
    // One step of 8-bit rounding per component.
    EXPECT_NEAR(v.Length(), 1.0f, 0.015f) << i;
  }
}

TEST_F(CoreAssetsTest, DebugMaterialIsAPlainSolidMaterial) {
  cXmlDocumentTiny document;
  ASSERT_TRUE(document.ParseFile(File("materials/debug_material.mat")));
  ASSERT_NE(document.GetFirstElement("Main"), nullptr);
  EXPECT_EQ(document.GetFirstElement("Main")->GetAttributeString("Type"), "SolidDiffuse");
  EXPECT_NE(document.GetFirstElement("TextureUnits"), nullptr);
}

TEST(CoreAssetsInstallationTest, TheBuildWroteEveryCoreFileIntoTheInstallation) {
  // Depends on the build having written the core files beforehand; the test itself creates
  // nothing.
  const std::filesystem::path core = std::filesystem::path(VYKE_TEST_BIN_DIR) / ".." / "bin" / "core";
  for (const tString& sName : cCoreAssets::GetFileNames()) {
    EXPECT_TRUE(std::filesystem::is_regular_file(core / sName)) << sName;
  }
}

TEST(CoreAssetsWriteTest, AFolderThatCannotBeMadeFailsTheWrite) {
  test::cTempFolder folder;
  // A plain file takes the place of the parent folder, so core can't be created below it and
  // WriteAll has to give up.
  folder.Write("blocked", "a file where the folder should go");
  EXPECT_FALSE(cCoreAssets::WriteAll(folder.Path("blocked/core")));
}

}  // namespace
}  // namespace vyke
