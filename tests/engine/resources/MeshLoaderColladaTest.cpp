#include "engine/resources/MeshLoaderCollada.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationTrack.h"
#include "engine/scene/Bone.h"
#include "engine/scene/Node3D.h"
#include "engine/scene/Skeleton.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::DaeAsset;
using test::DaeDocument;
using test::DaeGeometry;
using test::DaeScene;
using test::DaeTriangles;
using test::AnimatedNodeDocument;
using test::CubeDocument;
using test::SkinnedStripDocument;
namespace fs = std::filesystem;

void SetAge(const tWString& asFile, int alSecondsAgo) {
  fs::last_write_time(fs::path(cString::To8Char(asFile)),
                      fs::file_time_type::clock::now() - std::chrono::seconds(alSecondsAgo));
}

class MeshLoaderColladaTest : public ::testing::Test {
 protected:
  test::cTempFolder mFolder;
  test::cWorkingFolder mWorking{mFolder.Root()};
  test::cColladaTestDevice mDevice;
  cMeshLoaderMSH mMsh{&mDevice};
  cMeshLoaderCollada mLoader{&mDevice, &mMsh, true};

  // The temporary folder is the loader's one resource folder, the only place caches may go.
  MeshLoaderColladaTest() { mLoader.SetCacheFolders({cString::To16Char(mFolder.Root().string())}); }
};

TEST_F(MeshLoaderColladaTest, CubeLoadsAsMeshWithMaterialAndIsThenServedFromItsMshCache) {
  const tWString sDae = mFolder.Write("cube.dae", CubeDocument());
  SetAge(sDae, 100);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(log.CountContaining("Cache out of date! Reloading collada file"), 1);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  EXPECT_EQ(pSub->GetName(), "Cube");
  EXPECT_EQ(pSub->GetMaterialName(), "wood.mat");
  EXPECT_FLOAT_EQ(pSub->GetLocalTransform().GetTranslation().z, 5);
  ASSERT_NE(pSub->GetVertexBuffer(), nullptr);
  EXPECT_EQ(pSub->GetVertexBuffer()->GetVertexNum(), 24);
  EXPECT_EQ(pSub->GetVertexBuffer()->GetIndexNum(), 36);
  EXPECT_NEAR(pSub->GetBoundingMax().x, 1, 1e-5f);
  EXPECT_EQ(pMesh->GetSkeleton(), nullptr);
  ASSERT_EQ(pMesh->GetNodeNum(), 1);
  EXPECT_FLOAT_EQ(pMesh->GetNode(0)->GetLocalMatrix().GetTranslation().z, 5);

  const tWString sMsh = cMeshLoaderMSH::GetCachePath(sDae, "msh");
  ASSERT_TRUE(cSystem::FileExists(sMsh));
  EXPECT_TRUE(mLoader.CanStreamMesh(sDae));
  // The document is now unreadable, but the newer cache stands in for it.
  mFolder.Write("cube.dae", "not xml");
  SetAge(sDae, 100);
  std::unique_ptr<cMesh> pCached(mLoader.LoadMesh(sDae, 0));
  ASSERT_NE(pCached, nullptr);
  EXPECT_EQ(pCached->GetFullPath(), sDae);
  EXPECT_EQ(pCached->GetSubMeshNum(), 1);
  // Without the cache the broken document gives no mesh.
  fs::remove(cString::To8Char(sMsh));
  EXPECT_EQ(mLoader.LoadMesh(sDae, 0), nullptr);
}

TEST_F(MeshLoaderColladaTest, MshCacheIsNeverWrittenThroughASymbolicLink) {
  const tWString sDae = mFolder.Write("cube.dae", CubeDocument());
  const tWString sOutside = mFolder.Write("outside/keep.bin", "precious");
  fs::create_symlink(cString::To8Char(sOutside), cString::To8Char(cMeshLoaderMSH::GetCachePath(sDae, "msh")));
  SetAge(sOutside, 1000);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  std::ifstream file(cString::To8Char(sOutside));
  std::string sContent((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(sContent, "precious");
  EXPECT_EQ(log.CountContaining("is a symbolic link"), 1);
}

TEST_F(MeshLoaderColladaTest, DaeCacheIsTrustedOnlyWhenNewerAndAnUnreadableOneFallsBackToTheDocument) {
  const tWString sDae = mFolder.Write("cube.dae", CubeDocument());
  const tWString sCache = mFolder.Write(
      "cube.dae_cache",
      "<Cache><ImageRoot Size=\"1\"><Image Id=\"i\" Name=\"n\" Source=\"from_cache.png\"/></ImageRoot>"
      "<TextureRoot Size=\"0\"/><MaterialRoot Size=\"0\"/><LightRoot Size=\"0\"/><AnimationRoot Size=\"0\"/>"
      "<ControllerRoot Size=\"2\"/><GeometryRoot Size=\"0\"/><Scene><Root><Node Id=\"a\" Type=\"\" Source=\"\">"
      "<TransformRoot/><Node Id=\"b\" Type=\"\" Source=\"\"><TransformRoot/></Node></Node></Root></Scene></Cache>");
  SetAge(sDae, 100);
  SetAge(sCache, 10);
  cColladaRecordSet set;
  ASSERT_TRUE(mLoader.ReadColladaFile(sDae, set, true, true, true, true));
  ASSERT_EQ(set.mvImages.size(), 1u);
  EXPECT_EQ(set.mvImages[0].msSource, "from_cache.png");
  EXPECT_EQ(set.mvControllers.size(), 2u);
  ASSERT_EQ(set.mScene.mlstNodes.size(), 2u);
  EXPECT_EQ(set.mScene.mlstNodes.back()->mpParent, set.mScene.mlstNodes.front());
  EXPECT_EQ(set.mScene.mlstNodes.back()->msName, "b");

  // The same second as the document: not newer, so the document is parsed.
  const auto Time = fs::last_write_time(cString::To8Char(sDae));
  fs::last_write_time(cString::To8Char(sCache), Time);
  cColladaRecordSet parsed;
  test::cLogCapture log;
  ASSERT_TRUE(mLoader.ReadColladaFile(sDae, parsed, true, true, true, true));
  EXPECT_EQ(parsed.mvImages[0].msSource, "maps/wood.png");
  EXPECT_EQ(log.CountContaining("Cache out of date!"), 1);

  const char* vBroken[] = {
      "not xml",
      "<Cache><ImageRoot Size=\"1\"><Image Id=\"i\"/></ImageRoot></Cache>",
      "<Cache><ImageRoot Size=\"0\"/><TextureRoot Size=\"0\"/><MaterialRoot Size=\"0\"/><LightRoot Size=\"0\"/>"
      "<AnimationRoot Size=\"0\"/><ControllerRoot Size=\"0\"/><GeometryRoot Size=\"1\"><G Id=\"g\" Name=\"g\" "
      "Material=\"\"><IndexVec Size=\"3\"><Indices>0 1 9</Indices></IndexVec><VertexVec Size=\"0\"/>"
      "<ExtraVertexVec Size=\"0\"/></G></GeometryRoot></Cache>",
      "<Cache><ImageRoot Size=\"999999999\"/></Cache>",
  };
  for (const char* sBroken : vBroken) {
    mFolder.Write("cube.dae_cache", sBroken);
    SetAge(sDae, 100);
    SetAge(sCache, 10);
    cColladaRecordSet fallback;
    test::cLogCapture brokenLog;
    ASSERT_TRUE(mLoader.ReadColladaFile(sDae, fallback, true, true, true, true)) << sBroken;
    ASSERT_EQ(fallback.mvImages.size(), 1u) << sBroken;
    EXPECT_EQ(fallback.mvImages[0].msSource, "maps/wood.png") << sBroken;
    EXPECT_EQ(fallback.mvGeometries.size(), 1u) << sBroken;
    EXPECT_EQ(brokenLog.CountContaining("parsing the document instead"), 1) << sBroken;
  }
}

TEST_F(MeshLoaderColladaTest, SkinnedStripGetsBonesWeightsAndItsAnimation) {
  const tWString sDae = mFolder.Write("strip.dae", SkinnedStripDocument());
  std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  cSkeleton* pSkeleton = pMesh->GetSkeleton();
  ASSERT_NE(pSkeleton, nullptr);
  EXPECT_EQ(pSkeleton->GetBoneNum(), 3);
  cBone* pTip = pSkeleton->GetBoneByName("tip");
  ASSERT_NE(pTip, nullptr);
  EXPECT_NEAR(pTip->GetLocalTransform().GetTranslation().y, 1, 1e-5f);
  EXPECT_NEAR(pTip->GetWorldTransform().GetTranslation().y, 1, 1e-5f);
  EXPECT_EQ(pMesh->GetNodeNum(), 0);

  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  EXPECT_EQ(pSub->GetName(), "skin");
  iVertexBuffer* pBuffer = pSub->GetVertexBuffer();
  ASSERT_EQ(pBuffer->GetVertexNum(), 6);
  const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  const int lRoot = pSkeleton->GetBoneIndexByName("root"), lTipIdx = pSkeleton->GetBoneIndexByName("tip");
  // Expected weight of each bone by the row (y) of the vertex.
  std::map<std::pair<int, int>, float> mapWeights;
  ASSERT_EQ(pSub->GetVertexBonePairNum(), 8);
  for (int i = 0; i < pSub->GetVertexBonePairNum(); ++i) {
    const cVertexBonePair& pair = pSub->GetVertexBonePair(i);
    const int lRow = static_cast<int>(std::lround(pPos[pair.vtxIdx * 4 + 1]));
    mapWeights[{lRow, static_cast<int>(pair.boneIdx)}] += pair.weight;
  }
  // Two vertices per row.
  EXPECT_FLOAT_EQ((mapWeights[{0, lRoot}]), 2);
  EXPECT_FLOAT_EQ((mapWeights[{1, lRoot}]), 1);
  EXPECT_FLOAT_EQ((mapWeights[{1, lTipIdx}]), 1);
  EXPECT_FLOAT_EQ((mapWeights[{2, lTipIdx}]), 2);
  EXPECT_EQ((mapWeights.count({2, lRoot})), 0u);

  ASSERT_EQ(pMesh->GetAnimationNum(), 1);
  cAnimation* pAnim = pMesh->GetAnimation(0);
  EXPECT_EQ(pAnim->GetAnimationName(), "Default");
  EXPECT_FLOAT_EQ(pAnim->GetLength(), 1);
  cAnimationTrack* pTrack = pAnim->GetTrackByName("tip");
  ASSERT_NE(pTrack, nullptr);
  ASSERT_EQ(pTrack->GetKeyFrameNum(), 2);
  // Relative to the bind pose: no translation; the last key turned 90 degrees about z.
  EXPECT_NEAR(pTrack->GetKeyFrame(1)->mvTrans.Length(), 0, 1e-5f);
  EXPECT_NEAR(std::fabs(pTrack->GetKeyFrame(1)->GetRotation().v.z), std::sqrt(0.5f), 1e-3f);
  // Bones the document does not animate get one rest key.
  ASSERT_NE(pAnim->GetTrackByName("root"), nullptr);
  EXPECT_EQ(pAnim->GetTrackByName("root")->GetKeyFrameNum(), 1);
}

TEST_F(MeshLoaderColladaTest, AnimationFileLoadsScaledWritesItsCacheAndLeavesAPassedSkeletonAsItWas) {
  const tWString sDae = mFolder.Write("walk.dae", AnimatedNodeDocument(DaeAsset("Y_UP", "<unit meter=\"0.5\"/>")));
  SetAge(sDae, 100);
  std::unique_ptr<cAnimation> pAnim(mLoader.LoadAnimation(sDae, nullptr));
  ASSERT_NE(pAnim, nullptr);
  EXPECT_FLOAT_EQ(pAnim->GetLength(), 1);
  cAnimationTrack* pTrack = pAnim->GetTrackByName("box");
  ASSERT_NE(pTrack, nullptr);
  ASSERT_EQ(pTrack->GetKeyFrameNum(), 2);
  EXPECT_NEAR(pTrack->GetKeyFrame(1)->mvTrans.x, 1, 1e-5f);
  ASSERT_NE(pAnim->GetTrackByName("still"), nullptr);
  // The rest key of a node the document does not animate is scaled like the node itself.
  EXPECT_NEAR(pAnim->GetTrackByName("still")->GetKeyFrame(0)->mvTrans.y, 1.5f, 1e-5f);
  const tWString sAnm = cMeshLoaderMSH::GetCachePath(sDae, "anm");
  ASSERT_TRUE(cSystem::FileExists(sAnm));
  EXPECT_TRUE(mLoader.CanStreamAnimation(sAnm.substr(0, sAnm.size() - 4)));

  mFolder.Write("walk.dae", "broken");
  SetAge(sDae, 100);
  std::unique_ptr<cAnimation> pCached(mLoader.LoadAnimation(sDae, nullptr));
  ASSERT_NE(pCached, nullptr);
  EXPECT_EQ(pCached->GetFullPath(), sDae);

  // A Z-up document at another scale turns a passed skeleton into its frame and back.
  const tWString sZUp = mFolder.Write("zup.dae", AnimatedNodeDocument(DaeAsset("Z_UP", "<unit meter=\"0.01\"/>")));
  cSkeleton skeleton;
  cBone* pBone = skeleton.GetRootBone()->CreateChildBone("box", "box");
  cMatrixf mtxBefore = cMath::MatrixRotateX(0.3f);
  mtxBefore.SetTranslation(cVector3f(1, 2, 3));
  pBone->SetTransform(mtxBefore);
  cMeshLoaderCollada noCache(&mDevice, &mMsh, false);
  std::unique_ptr<cAnimation> pZUp(noCache.LoadAnimation(sZUp, &skeleton));
  ASSERT_NE(pZUp, nullptr);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(pBone->GetLocalTransform().m[r][c], mtxBefore.m[r][c], 1e-4f);
  }
  EXPECT_FALSE(cSystem::FileExists(cMeshLoaderMSH::GetCachePath(sZUp, "anm")));
  EXPECT_FALSE(noCache.CanStreamAnimation(sZUp));
  EXPECT_EQ(noCache.CreateMeshForStreaming(sZUp), nullptr);
  EXPECT_EQ(noCache.CreateAnimationForStreaming(sZUp), nullptr);

  const tWString sStill = mFolder.Write("still.dae", CubeDocument());
  EXPECT_EQ(mLoader.LoadAnimation(sStill, nullptr), nullptr);
  EXPECT_FALSE(cSystem::FileExists(cMeshLoaderMSH::GetCachePath(sStill, "anm")));
}

TEST_F(MeshLoaderColladaTest, UvRepairLeavesTheGlobalRandomSequenceAlone) {
  // A normal that is not a number gives bad tangents on every vertex of the triangle.
  const std::string sGeom = DaeGeometry("g", "0 0 0 1 0 0 0 1 0", 3, "nan 0 1", 1, "0 0 1 0 0 1", 3,
                                        DaeTriangles("g", "0 0 0 1 0 1 2 0 2"));
  const tWString sDae = mFolder.Write(
      "bad.dae", DaeDocument(DaeAsset(), "<library_geometries>" + sGeom + "</library_geometries>" +
                                             DaeScene("<node id=\"n\"><instance_geometry url=\"#g\"/></node>")));
  cMath::Randomize(77);
  const int lExpected = cMath::RandRectl(0, 1000000);
  cMath::Randomize(77);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(log.CountContaining("Bad tangents in mesh"), 1);
  EXPECT_EQ(cMath::RandRectl(0, 1000000), lExpected);
}

TEST_F(MeshLoaderColladaTest, CollidersComeFromNamedNodesAndAttachToTheirSubMesh) {
  const std::string sBody = DaeGeometry("body", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0", 1,
                                        DaeTriangles("body", "0 0 0 1 0 0 2 0 0"));
  const std::string sBox = DaeGeometry("boxgeom", "0 0 0 2 0 0 0 4 6", 3, "0 0 1", 1, "0 0", 1,
                                       DaeTriangles("boxgeom", "0 0 0 1 0 0 2 0 0"));
  const std::string sCaps = DaeGeometry("capgeom", "0 0 0 2 0 0 0 4 2", 3, "0 0 1", 1, "0 0", 1,
                                        DaeTriangles("capgeom", "0 0 0 1 0 0 2 0 0"));
  const tWString sDae = mFolder.Write(
      "col.dae", DaeDocument(DaeAsset(), "<library_geometries>" + sBody + sBox + sCaps + "</library_geometries>" +
                                             DaeScene("<node id=\"b\" name=\"Body\"><instance_geometry url=\"#body\"/>"
                                                      "<node id=\"c2\" name=\"_Collider_capsule\"><instance_geometry "
                                                      "url=\"#capgeom\"/></node></node>"
                                                      "<node id=\"c1\" name=\"_collider_box_1\"><translate>0 0 10"
                                                      "</translate><instance_geometry url=\"#boxgeom\"/></node>")));
  std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  ASSERT_EQ(pSub->GetColliderNum(), 2);
  cMeshCollider* pCaps = pSub->GetCollider(1);
  EXPECT_EQ(pCaps->mType, eCollideShapeType_Capsule);
  EXPECT_NEAR(pCaps->mvSize.x, 1, 1e-5f);
  EXPECT_NEAR(pCaps->mvSize.y, 4, 1e-5f);
  cMeshCollider* pBox = pSub->GetCollider(0);
  EXPECT_EQ(pBox->mType, eCollideShapeType_Box);
  EXPECT_NEAR(pBox->mvSize.x, 2, 1e-5f);
  EXPECT_NEAR(pBox->mvSize.y, 4, 1e-5f);
  EXPECT_NEAR(pBox->mvSize.z, 6, 1e-5f);
  EXPECT_NEAR(pBox->m_mtxOffset.GetTranslation().z, 13, 1e-5f);
  EXPECT_NEAR(pBox->m_mtxOffset.GetTranslation().y, 2, 1e-5f);
}

// What a modelling tool's exporter writes: quads in a polygon list, every input at one offset,
// matrices for transforms and an effect without a texture.
TEST_F(MeshLoaderColladaTest, ExporterWrittenCubeLoadsWithItsQuadsFannedIntoOutwardTriangles) {
  std::string sObj = "o Crate\n";
  for (int i = 0; i < 8; ++i) {
    sObj += "v " + std::to_string(2 * (((i + 1) / 2) % 2)) + " " + std::to_string(2 * ((i / 2) % 2)) + " " +
            std::to_string(2 * (i / 4)) + "\n";
  }
  sObj += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 -1\nvn 0 0 1\nvn 0 -1 0\nvn 1 0 0\nvn 0 1 0\nvn -1 0 0\n"
          "f 1/1/1 4/4/1 3/3/1 2/2/1\nf 5/1/2 6/2/2 7/3/2 8/4/2\nf 1/1/3 2/2/3 6/3/3 5/4/3\n"
          "f 2/1/4 3/2/4 7/3/4 6/4/4\nf 3/1/5 4/2/5 8/3/5 7/4/5\nf 4/1/6 1/2/6 5/3/6 8/4/6\n";
  const tWString sObjPath = mFolder.Write("crate.obj", sObj);
  const std::string sDae = cString::To8Char(mFolder.Path("crate.dae"));
  const std::string sCommand =
      "assimp export '" + cString::To8Char(sObjPath) + "' '" + sDae + "' -fcollada > /dev/null 2>&1";
  if (std::system(sCommand.c_str()) != 0 || !fs::exists(sDae)) GTEST_SKIP() << "no COLLADA exporter on this machine";

  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(cString::To16Char(sDae), 0));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  EXPECT_EQ(pSub->GetName(), "Crate");
  EXPECT_EQ(pSub->GetMaterialName(), "");
  iVertexBuffer* pBuffer = pSub->GetVertexBuffer();
  ASSERT_EQ(pBuffer->GetIndexNum(), 36);
  EXPECT_EQ(pBuffer->GetVertexNum(), 24);
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(pSub->GetBoundingMin()[c], 0, 1e-5f);
    EXPECT_NEAR(pSub->GetBoundingMax()[c], 2, 1e-5f);
  }
  // Each engine triangle is wound against its face normal, the document's winding reversed.
  const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  const float* pNorm = pBuffer->GetFloatArray(eVertexBufferElement_Normal);
  const uint32_t* pIdx = pBuffer->GetIndices();
  const auto Pos = [&](uint32_t i) { return cVector3f(pPos[4 * i], pPos[4 * i + 1], pPos[4 * i + 2]); };
  for (int t = 0; t < 12; ++t) {
    const cVector3f vA = Pos(pIdx[3 * t]), vB = Pos(pIdx[3 * t + 1]), vC = Pos(pIdx[3 * t + 2]);
    const cVector3f vFace = cMath::Vector3Normalize(cMath::Vector3Cross(vB - vA, vC - vA));
    const uint32_t i = pIdx[3 * t];
    EXPECT_NEAR(cMath::Vector3Dot(vFace, cVector3f(pNorm[3 * i], pNorm[3 * i + 1], pNorm[3 * i + 2])), -1, 1e-4f) << t;
  }
  EXPECT_EQ(log.CountContaining("Bad normals"), 0);
  EXPECT_EQ(log.CountContaining("Free floating"), 0);
}

}  // namespace
}  // namespace vyke
