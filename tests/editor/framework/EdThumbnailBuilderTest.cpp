#include "editor/framework/EdThumbnailBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/resources/Bitmap.h"
#include "engine/resources/BitmapLoaderDDS.h"
#include "engine/resources/BitmapLoaderHandler.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/MeshManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/MeshEntity.h"
#include "engine/scene/SubMeshEntity.h"
#include "engine/scene/World.h"
#include "engine/system/System.h"
#include "tests/editor/framework/EdResourceTree.h"
#include "tests/editor/framework/EdWindowFixture.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

// A unit cube with its corners at 0 and 1 of the object, no node transform.
std::string UnitCube() {
  return test::DaeDocument(test::DaeAsset(), test::kDaeMaterials + "<library_geometries>" +
                                                 test::DaeCubeGeometry("cube") + "</library_geometries>" +
                                                 test::DaeScene("<node id=\"n\" name=\"Cube\">"
                                                                "<instance_geometry url=\"#cube\"/></node>"));
}

struct cRgb {
  int r, g, b;
};

class EdThumbnailBuilderTest : public test::cEdWindowTest {
 protected:
  void SetUp() override {
    cEdWindowTest::SetUp();
    if (HasFatalFailure()) return;
    mpBuilder = mpEditor->GetThumbnailBuilder();
    ASSERT_NE(mpBuilder, nullptr);
    ASSERT_NE(mpBuilder->GetWorld(), nullptr);
    mRes.MakeFolder("res");
    mRes.Write("res/unit.dae", UnitCube());
    // The same cube whose image names "none.mat", which is nowhere.
    std::string sUnmade = UnitCube();
    sUnmade.replace(sUnmade.find("maps/wood.png"), 13, "maps/none.png");
    mRes.Write("res/unmade.dae", sUnmade);
    // The cube's image "maps/wood.png" names its material "wood.mat": a plain grey texture.
    test::SaveGreyDds(mRes.Path("res/wood.dds"));
    mRes.Write("res/wood.mat", R"(<Material><Main Type="SolidDiffuse" /><TextureUnits><Diffuse File="wood.dds" />)"
                               R"(</TextureUnits></Material>)");
    mpEngine->GetResources()->AddResourceDir(mRes.Path("res"), true);
  }
  void TearDown() override {
    if (mpBuilder) mpBuilder->CleanUp();
    cEdWindowTest::TearDown();
  }

  cMeshEntity* MakeCube(const tString& asName) {
    cMesh* pMesh = mpEngine->GetResources()->GetMeshManager()->CreateMesh("unit.dae", 0);
    if (!pMesh) return nullptr;
    return mpBuilder->GetWorld()->CreateMeshEntity(asName, pMesh, false);
  }

  std::unique_ptr<cBitmap> Read(const tWString& asPath) {
    return std::unique_ptr<cBitmap>(mpEngine->GetResources()->GetBitmapLoaderHandler()->LoadBitmap(asPath, 0, 0));
  }
  static cRgb Pixel(cBitmap* apBitmap, int alX, int alY) {
    const unsigned char* p = apBitmap->GetData(0, 0)->mpData +
                             (static_cast<size_t>(alY) * apBitmap->GetWidth() + alX) * apBitmap->GetBytesPerPixel();
    return {p[0], p[1], p[2]};
  }

  test::cTempFolder mRes;
  cEdThumbnailBuilder* mpBuilder = nullptr;
};

TEST_F(EdThumbnailBuilderTest, PictureNamesComeFromTheSha1OfTheExactPath) {
  const tWString sFolder = mpEditor->GetThumbnailDir();
  // SHA-1 of "/data/static/rock01.dae": 03EABD81 01956 8C265131 F1338CDE B5B614570B6 with the
  // leading zeros of each word dropped.
  EXPECT_EQ(mpBuilder->GetThumbnailPath(u"/data/static/rock01.dae"),
            sFolder + u"3EABD81019568C265131F1338CDEB5B614570B6.jpg");
  // The hash is reset between names: the same path gives the same name again.
  EXPECT_EQ(mpBuilder->GetThumbnailPath(u"/data/static/rock01.dae"),
            sFolder + u"3EABD81019568C265131F1338CDEB5B614570B6.jpg");
  EXPECT_NE(mpBuilder->GetThumbnailPath(u"\\data\\static\\rock01.dae"),
            mpBuilder->GetThumbnailPath(u"/data/static/rock01.dae"));
  EXPECT_NE(mpBuilder->GetThumbnailPath(u"/data/static/Rock01.dae"),
            mpBuilder->GetThumbnailPath(u"/data/static/rock01.dae"));
}

// An entity without sub-meshes: its picture is the background alone.
cMeshEntity* MakeEmpty(cEdThumbnailBuilder* apBuilder, cMesh* apMesh) {
  return apBuilder->GetWorld()->CreateMeshEntity("Nothing", apMesh, false);
}

TEST_F(EdThumbnailBuilderTest, TheStagedEntityIsPicturedCentredAndAnEmptyOneFramesWithoutNaN) {
  // First the background: an empty entity frames a least size, so the camera gets no NaN.
  cMesh* pEmpty = new cMesh("empty", u"empty", mpEngine->GetResources()->GetMaterialManager(), nullptr);
  cMeshEntity* pNothing = MakeEmpty(mpBuilder, pEmpty);
  ASSERT_NE(pNothing, nullptr);
  ASSERT_TRUE(mpBuilder->BuildEntityThumbnail(pNothing, mRes.Path("nothing.jpg")));
  const cVector3f vPos = mpBuilder->GetCamera()->GetPosition();
  EXPECT_TRUE(std::isfinite(vPos.x) && std::isfinite(vPos.y) && std::isfinite(vPos.z));
  EXPECT_TRUE(std::isfinite(mpBuilder->GetCamera()->GetFOV()));
  std::unique_ptr<cBitmap> pBackground = Read(mRes.Path("nothing.jpg"));
  ASSERT_NE(pBackground, nullptr);
  const cRgb sky = Pixel(pBackground.get(), 64, 64);
  EXPECT_NEAR(sky.r, sky.g, 3);
  EXPECT_NEAR(sky.g, sky.b, 3);
  EXPECT_GT(sky.r, 20) << "the grey sky box, tone mapped";

  // The cube, 1 x 1 x 1: the camera at twice that along a diagonal, aimed at the box centre.
  cMeshEntity* pCube = MakeCube("Cube");
  ASSERT_NE(pCube, nullptr);
  const tWString sPath = mRes.Path("cube.jpg");
  ASSERT_TRUE(mpBuilder->BuildEntityThumbnail(pCube, sPath));
  EXPECT_TRUE(mpBuilder->GetStaged().empty()) << "unstaged after the picture";
  EXPECT_EQ(mpBuilder->GetCreated().size(), 2u);
  std::unique_ptr<cBitmap> pPicture = Read(sPath);
  ASSERT_NE(pPicture, nullptr);
  ASSERT_EQ(pPicture->GetWidth(), 128);
  ASSERT_EQ(pPicture->GetHeight(), 128);
  auto IsSky = [&](const cRgb& p) {
    return std::abs(p.r - sky.r) < 10 && std::abs(p.g - sky.g) < 10 && std::abs(p.b - sky.b) < 10;
  };
  for (auto [x, y] : {std::pair{2, 2}, {125, 2}, {2, 125}, {125, 125}})
    EXPECT_TRUE(IsSky(Pixel(pPicture.get(), x, y))) << "corner " << x << "," << y;
  EXPECT_FALSE(IsSky(Pixel(pPicture.get(), 64, 64))) << "the cube fills the middle";
  // The view runs along a diagonal with the camera's right level, so the cube's outline is
  // symmetric left to right about the middle. The field of view is 1.6 times the widest corner
  // angle, so half of it is 0.8 of that angle: the outer corners fall just outside the picture
  // and the cube reaches past half-way in every direction.
  int vExtent[4] = {0, 0, 0, 0};
  const int vDx[4] = {-1, 1, 0, 0}, vDy[4] = {0, 0, -1, 1};
  for (int d = 0; d < 4; ++d) {
    for (int s = 1; s < 64; ++s) {
      if (IsSky(Pixel(pPicture.get(), 64 + vDx[d] * s, 64 + vDy[d] * s))) break;
      vExtent[d] = s;
    }
  }
  EXPECT_NEAR(vExtent[0], vExtent[1], 3) << "left and right";
  for (int d = 0; d < 4; ++d) EXPECT_GT(vExtent[d], 32) << "direction " << d;

  // The first pictures' entities stay in the world until the clean-up.
  mpBuilder->CleanUp();
  EXPECT_TRUE(mpBuilder->GetCreated().empty());
  // The entities gave their meshes back to the mesh manager as they were destroyed.
}

// A cube whose image names a material that cannot be made is pictured as the views draw it:
// with the debug material, as a cube given that material outright is.
TEST_F(EdThumbnailBuilderTest, AMeshWithoutItsMaterialIsPicturedWithTheDebugMaterial) {
  cMesh* pMesh = mpEngine->GetResources()->GetMeshManager()->CreateMesh("unmade.dae", 0);
  ASSERT_NE(pMesh, nullptr);
  cMeshEntity* pUnmade = mpBuilder->GetWorld()->CreateMeshEntity("Unmade", pMesh, false);
  ASSERT_NE(pUnmade, nullptr);
  ASSERT_GT(pUnmade->GetSubMeshEntityNum(), 0);
  ASSERT_EQ(pUnmade->GetSubMeshEntity(0)->GetMaterial(), nullptr) << "the material was made after all";
  ASSERT_TRUE(mpBuilder->BuildEntityThumbnail(pUnmade, mRes.Path("unmade.jpg")));

  cMeshEntity* pDebug = MakeCube("Debug");
  ASSERT_NE(pDebug, nullptr);
  // Each sub-mesh entity holds a user of its material and gives it back as it goes.
  for (int i = 0; i < pDebug->GetSubMeshEntityNum(); ++i) {
    cMaterial* pMaterial = mpEngine->GetResources()->GetMaterialManager()->CreateMaterial("debug_material.mat");
    ASSERT_NE(pMaterial, nullptr);
    pDebug->GetSubMeshEntity(i)->SetCustomMaterial(pMaterial);
  }
  ASSERT_TRUE(mpBuilder->BuildEntityThumbnail(pDebug, mRes.Path("debug.jpg")));

  std::unique_ptr<cBitmap> pSeen = Read(mRes.Path("unmade.jpg")), pExpected = Read(mRes.Path("debug.jpg"));
  ASSERT_TRUE(pSeen && pExpected);
  cMeshEntity* pNothing = MakeEmpty(mpBuilder, new cMesh("empty", u"empty", mpEngine->GetResources()->GetMaterialManager(), nullptr));
  ASSERT_TRUE(mpBuilder->BuildEntityThumbnail(pNothing, mRes.Path("sky.jpg")));
  std::unique_ptr<cBitmap> pSky = Read(mRes.Path("sky.jpg"));
  ASSERT_NE(pSky, nullptr);
  const cRgb sky = Pixel(pSky.get(), 64, 64);
  for (auto [x, y] : {std::pair{64, 64}, {50, 70}, {78, 70}, {64, 45}}) {
    const cRgb seen = Pixel(pSeen.get(), x, y), expected = Pixel(pExpected.get(), x, y);
    EXPECT_GT(std::abs(seen.r - sky.r) + std::abs(seen.g - sky.g) + std::abs(seen.b - sky.b), 30)
        << "the cube is missing at " << x << "," << y;
    EXPECT_NEAR(seen.r, expected.r, 6) << x << "," << y;
    EXPECT_NEAR(seen.g, expected.g, 6) << x << "," << y;
    EXPECT_NEAR(seen.b, expected.b, 6) << x << "," << y;
  }
}

TEST_F(EdThumbnailBuilderTest, AnImageIsStretchedUprightOverThePicture) {
  // 4 x 2 pixels: the top row red, the bottom row blue (BGRA bytes, first row on top).
  cBitmap bitmap;
  bitmap.SetUpData(1, 1);
  bitmap.SetPixelFormat(ePixelFormat_BGRA);
  bitmap.SetSize(cVector3l(4, 2, 1));
  std::vector<unsigned char> vBytes;
  for (int i = 0; i < 4; ++i) vBytes.insert(vBytes.end(), {0, 0, 255, 255});
  for (int i = 0; i < 4; ++i) vBytes.insert(vBytes.end(), {255, 0, 0, 255});
  bitmap.GetData(0, 0)->SetData(vBytes.data(), static_cast<int>(vBytes.size()));
  const tWString sImage = mRes.Path("res/banner.dds");
  cBitmapLoaderDDS writer;
  ASSERT_TRUE(writer.SaveBitmap(&bitmap, sImage, 0));

  ASSERT_TRUE(mpBuilder->BuildTextureThumbnail(sImage));
  std::unique_ptr<cBitmap> pPicture = Read(mpBuilder->GetThumbnailPath(sImage));
  ASSERT_NE(pPicture, nullptr);
  ASSERT_EQ(pPicture->GetWidth(), 128);
  ASSERT_EQ(pPicture->GetHeight(), 128);
  for (int x : {4, 64, 123}) {
    const cRgb top = Pixel(pPicture.get(), x, 16), bottom = Pixel(pPicture.get(), x, 111);
    EXPECT_GT(top.r, 200) << x;
    EXPECT_LT(top.b, 60) << x;
    EXPECT_GT(bottom.b, 200) << x;
    EXPECT_LT(bottom.r, 60) << x;
  }
  EXPECT_FALSE(mpBuilder->BuildTextureThumbnail(mRes.Path("res/missing.dds")));
}

TEST(EdThumbnailBuilderDiagonal, SignsOfTheWeightedNormalSum) {
  const float k = 1.0f / std::sqrt(3.0f);
  struct tCase {
    cVector3f mvSum, mvDiagonal;
  };
  const tCase vCases[] = {
      {cVector3f(0, 0, 0), cVector3f(k, k, k)},     // nothing faces anywhere: +++
      {cVector3f(0, -5, 0), cVector3f(k, -k, k)},   // all faces down: seen from below
      {cVector3f(-1, 2, 0.5f), cVector3f(-k, k, k)},
      {cVector3f(3, 1, -2), cVector3f(k, k, -k)},
  };
  for (const tCase& c : vCases) {
    const cVector3f v = cEdThumbnailBuilder::GetViewDiagonal(c.mvSum);
    EXPECT_NEAR(v.x, c.mvDiagonal.x, 1e-5f);
    EXPECT_NEAR(v.y, c.mvDiagonal.y, 1e-5f);
    EXPECT_NEAR(v.z, c.mvDiagonal.z, 1e-5f);
  }
}

}  // namespace
}  // namespace vyke
