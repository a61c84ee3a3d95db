/*
 * Writes small FBX scenes as text files into a temporary folder, loads them through cMeshLoaderFBX
 * with the Assimp importer and checks the meshes, skeletons and animations that come out. Write
 * produces the file and Loader builds a new loader for a load, while cFbxTestDevice supplies
 * vertex buffers whose contents can be read back. Further tests feed in files that cannot be
 * imported and expect a logged error, no result and no cache file. The last one goes through
 * cMeshLoaderHandler and shows that a second load is served from the cache.
 */
#include "engine/backends/assimp/FbxImporterAssimp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/resources/MeshLoaderFBX.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationTrack.h"
#include "engine/scene/Bone.h"
#include "engine/scene/Skeleton.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "tests/support/FbxScenes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

namespace fs = std::filesystem;
using test::cTestVertexBuffer;
using test::CubeScene;
using test::SkinnedScene;

// Makes each vertex buffer a cTestVertexBuffer, which is what allows the tests to cast
// GetVertexBuffer() and read positions and indices.
class cFbxTestDevice : public cRecordingLowLevelGraphics {
 public:
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    return new cTestVertexBuffer();
  }
};

// Takes the first three floats of an element and skips the rest of its stride. Positions are
// stored as four floats, so index 2 with stride 4 reads floats 8, 9 and 10.
cVector3f Vec(const std::vector<float>& av, size_t alIndex, size_t alStride) {
  return cVector3f(av[alIndex * alStride], av[alIndex * alStride + 1], av[alIndex * alStride + 2]);
}

void ExpectNear(const cVector3f& aA, const cVector3f& aB, float afTolerance = 1e-4f) {
  EXPECT_NEAR(aA.x, aB.x, afTolerance);
  EXPECT_NEAR(aA.y, aB.y, afTolerance);
  EXPECT_NEAR(aA.z, aB.z, afTolerance);
}

class FbxImporterAssimpTest : public ::testing::Test {
 protected:
  // Creates the parent folders first, since a name such as "models/cube.fbx" lies in a subfolder.
  // A failed write is only an EXPECT, because ASSERT cannot be used in a function that returns a
  // value; the path is returned either way.
  tWString Write(const cFbxScene& aScene, const std::string& asName) {
    const tWString sFile = mFolder.Path(asName);
    fs::create_directories(fs::path(cString::To8Char(sFile)).parent_path());
    EXPECT_TRUE(WriteFbxAsciiFile(aScene, cString::To8Char(sFile)));
    return sFile;
  }
  // The loader often lives only for the statement that calls it, so the mesh or animation it
  // returns has to outlive it. With abCache false it gets no MSH loader and every load reads the
  // FBX file.
  std::unique_ptr<cMeshLoaderFBX> Loader(bool abCache = false) {
    auto pLoader = std::make_unique<cMeshLoaderFBX>(&mDevice, abCache ? &mMsh : nullptr, abCache,
                                                    std::make_unique<cFbxImporterAssimp>());
    pLoader->SetCacheFolders({cString::To16Char(mFolder.Root().string())});
    return pLoader;
  }

  test::cTempFolder mFolder;
  // Built from mFolder.Root(), so it must stay declared after mFolder; it is then also destroyed
  // before the folder.
  test::cWorkingFolder mWorking{mFolder.Root()};
  cFbxTestDevice mDevice;
  cMeshLoaderMSH mMsh{&mDevice};
};

TEST_F(FbxImporterAssimpTest, WrittenCubeOf36CornersLoadsAs24VerticesWithItsMaterialBesideTheModel) {
  const tWString sFile = Write(CubeScene(cFbxAxisSystem{}, 100, {0, 0, 0}), "models/cube.fbx");
  std::unique_ptr<cMesh> pMesh(Loader()->LoadMesh(sFile, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  auto* pBuffer = static_cast<cTestVertexBuffer*>(pMesh->GetSubMesh(0)->GetVertexBuffer());
  // Twelve triangles have 36 corners. Corners are joined within a face but not across faces, which
  // leaves 6 * 4 = 24 vertices.
  EXPECT_EQ(pBuffer->GetVertexNum(), 24);
  EXPECT_EQ(pBuffer->GetIndexNum(), 36);
  const auto& vPos = pBuffer->mvElements[eVertexBufferElement_Position].mvFloats;
  for (size_t v = 0; v < 24; ++v) {
    const cVector3f p = Vec(vPos, v, 4);
    // Each corner lies at 1 or -1 on every axis, for example (1, -1, 1), so the absolute values
    // add up to 3.
    EXPECT_FLOAT_EQ(std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z), 3.0f);
  }
  // The name is stored even though kMeshLoadFlag_NoMaterials is set, and it carries the folder of
  // the model.
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterialName(), "models/rock.mat");
}

TEST_F(FbxImporterAssimpTest, WrittenQuadsAndFiveCornerFacesLoadWithTheirWholeSurface) {
  cFbxScene scene = CubeScene(cFbxAxisSystem{}, 100, {0, 0, 0});
  scene.mvMeshes[0] = test::QuadCubeMesh();
  const int lFlat = test::AddNode(scene, "flat");
  // The node refers to its mesh by index, and mesh 1 is only added by the push_back below. Both
  // must be in place before Write.
  scene.mvNodes[static_cast<size_t>(lFlat)].mlMesh = 1;
  scene.mvNodes[static_cast<size_t>(lFlat)].mvMaterials = {0};
  scene.mvMeshes.push_back(test::PentagonMesh());
  const tWString sFile = Write(scene, "quads.fbx");
  std::unique_ptr<cMesh> pMesh(Loader()->LoadMesh(sFile, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 2);
  struct Expected {
    const char* msName;
    int mlIndices, mlVertices;
    float mfArea;
  };
  // The box has six quads of two triangles each: 36 indices, 24 vertices and an area of 6 * 2 * 2
  // = 24. The five-corner face becomes three triangles, so 9 indices over 5 vertices.
  for (const Expected& e : {Expected{"box", 36, 24, 24.0f}, Expected{"flat", 9, 5, 8.0f}}) {
    SCOPED_TRACE(e.msName);
    cSubMesh* pSub = pMesh->GetSubMeshName(e.msName);
    ASSERT_NE(pSub, nullptr);
    auto* pBuffer = static_cast<cTestVertexBuffer*>(pSub->GetVertexBuffer());
    EXPECT_EQ(pBuffer->GetIndexNum(), e.mlIndices);
    EXPECT_EQ(pBuffer->GetVertexNum(), e.mlVertices);
    const auto& vPos = pBuffer->mvElements[eVertexBufferElement_Position].mvFloats;
    float fArea = 0;
    // Adds up half the length of each triangle's cross product. Overlapping or missing triangles
    // change this sum even where the index count is right.
    for (size_t t = 0; t + 2 < pBuffer->mvIndices.size(); t += 3) {
      const cVector3f a = Vec(vPos, pBuffer->mvIndices[t], 4);
      fArea += cMath::Vector3Cross(Vec(vPos, pBuffer->mvIndices[t + 1], 4) - a, Vec(vPos, pBuffer->mvIndices[t + 2], 4) - a)
                   .Length() * 0.5f;
    }
    EXPECT_NEAR(fArea, e.mfArea, 1e-3f);
  }
}

TEST_F(FbxImporterAssimpTest, AxesAndUnitFromTheFilesSettingsBecomeYUpMetres) {
  cFbxAxisSystem zUp;
  zUp.mlUpAxis = 2;
  zUp.mlFrontAxis = 1;
  zUp.mlFrontSign = -1;
  struct Case {
    const char* msWhat;
    cFbxAxisSystem mAxis;
    double mfUnit;
    cVector3f mvAt;
    cVector3f mvCentre;
    float mfHalfSide;
  };
  // mfUnit is the number of centimetres in one file unit, so lengths scale by mfUnit / 100. In the
  // last case 100 inches along the file's Y become 100 * 0.0254 = 2.54 metres, and with Z up that
  // axis turns into -Z. The cube's half side of 1 unit shrinks to 0.0254 in the same way.
  const Case vCases[] = {
      {"Y up, centimetres", cFbxAxisSystem{}, 1, {0, 200, 0}, {0, 2, 0}, 0.01f},
      {"Z up, metres", zUp, 100, {0, 0, 3}, {0, 3, 0}, 1},
      {"Z up, inches", zUp, 2.54, {0, 100, 0}, {0, 0, -2.54f}, 0.0254f},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msWhat);
    // Each case overwrites the same file, which works because this loader has its cache off.
    const tWString sFile = Write(CubeScene(c.mAxis, c.mfUnit, c.mvAt), "cube.fbx");
    std::unique_ptr<cMesh> pMesh(Loader()->LoadMesh(sFile, kMeshLoadFlag_NoMaterials));
    ASSERT_NE(pMesh, nullptr);
    ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
    const cSubMesh* pSub = pMesh->GetSubMesh(0);
    ExpectNear((pSub->GetBoundingMin() + pSub->GetBoundingMax()) * 0.5f, c.mvCentre);
    ExpectNear(pSub->GetBoundingMax() - pSub->GetBoundingMin(), cVector3f(2 * c.mfHalfSide));
  }
}

TEST_F(FbxImporterAssimpTest, SkinnedFileGivesSkeletonWeightsAndAnAnimationOfTheStack) {
  const tWString sFile = Write(SkinnedScene(), "legs.fbx");
  std::unique_ptr<cMesh> pMesh(Loader()->LoadMesh(sFile, 0));
  ASSERT_NE(pMesh, nullptr);
  cSkeleton* pSkeleton = pMesh->GetSkeleton();
  ASSERT_NE(pSkeleton, nullptr);
  ASSERT_NE(pSkeleton->GetBoneByName("knee"), nullptr);
  ExpectNear(pSkeleton->GetBoneByName("hip")->GetLocalTransform().GetTranslation(), cVector3f(0, 1, 0));
  ExpectNear(pSkeleton->GetBoneByName("knee")->GetLocalTransform().GetTranslation(), cVector3f(0, 2, 0));
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  EXPECT_EQ(pSub->GetVertexBonePairNum(), 4);
  float fKneeWeight = 0;
  // Pairs hold a bone index, not a name, so the knee's index is looked up in the skeleton. Only
  // the sum of its weights is checked, not how they are spread over the vertices.
  for (int i = 0; i < pSub->GetVertexBonePairNum(); ++i) {
    const cVertexBonePair& pair = pSub->GetVertexBonePair(i);
    if (static_cast<int>(pair.boneIdx) == pSkeleton->GetBoneIndexByName("knee")) fKneeWeight += pair.weight;
  }
  EXPECT_FLOAT_EQ(fKneeWeight, 1.0f);

  std::unique_ptr<cAnimation> pAnim(Loader()->LoadAnimation(sFile, nullptr));
  ASSERT_NE(pAnim, nullptr);
  EXPECT_FLOAT_EQ(pAnim->GetLength(), 2.5f);
  cAnimationTrack* pHip = pAnim->GetTrackByName("hip");
  ASSERT_NE(pHip, nullptr);
  // Two keys are the least that make the first and the last key different ones; more are allowed.
  ASSERT_GE(pHip->GetKeyFrameNum(), 2);
  cKeyFrame* pLast = pHip->GetKeyFrame(pHip->GetKeyFrameNum() - 1);
  EXPECT_FLOAT_EQ(pLast->mfTime, 2.5f);
  ExpectNear(pLast->mvTrans, cVector3f(0, 1, 0));
  ExpectNear(pHip->GetKeyFrame(0)->mvTrans, cVector3f(0, 0, 0));
}

TEST_F(FbxImporterAssimpTest, FilesTheLibraryRefusesGiveALoggedErrorAndNoMesh) {
  // This text has a proper FBX header but breaks off where an array's count should follow.
  const tWString sGarbage = mFolder.Write("junk.fbx", "; FBX 7.4.0 project file\nObjects: {\n  Model: *");
  const tWString sEmpty = mFolder.Write("empty.fbx", "");
  for (const tWString& sFile : {sGarbage, sEmpty, mFolder.Path("missing.fbx")}) {
    test::cLogCapture log;
    // The cache is on here, so that the check below can show that a failed import leaves no .msh
    // file for a later load to pick up.
    EXPECT_EQ(std::unique_ptr<cMesh>(Loader(true)->LoadMesh(sFile, 0)), nullptr);
    EXPECT_GE(log.CountContaining("Couldn't import FBX file"), 1);
    EXPECT_FALSE(fs::exists(cString::To8Char(sFile) + ".msh"));
  }
}

// The skinned file as the writer makes it, with its first skin cluster naming a vertex far past the
// mesh: the import library stops the process with an assertion on it.
std::string ClusterPastTheMesh(const std::string& asText) {
  // Finds the first index list and replaces the single character after "a: ", so a list "a: 0,1"
  // would become "a: 300000,1". If either marker is missing, the test is marked as failed and the
  // text comes back unchanged.
  std::string sText = asText;
  const size_t lIndexes = sText.find("Indexes: *");
  const size_t lValues = sText.find("a: ", lIndexes);
  EXPECT_NE(lIndexes, std::string::npos);
  EXPECT_NE(lValues, std::string::npos);
  if (lValues != std::string::npos) sText.replace(lValues + 3, 1, "300000");
  return sText;
}

TEST_F(FbxImporterAssimpTest, FilesThatStopTheImportLibraryAreRefusedAndTheProgramGoesOn) {
  const tWString sGood = Write(SkinnedScene(), "legs.fbx");
  std::ifstream in(cString::To8Char(sGood), std::ios::binary);
  const std::string sHostile = ClusterPastTheMesh(std::string(std::istreambuf_iterator<char>(in), {}));
  const tWString sFile = mFolder.Write("hostile.fbx", sHostile);

  // The second round shows that a stopped import leaves nothing behind that changes the next one.
  // Each round loads a mesh and an animation, hence two of each message.
  for (int i = 0; i < 2; ++i) {
    test::cLogCapture log;
    EXPECT_EQ(std::unique_ptr<cMesh>(Loader(true)->LoadMesh(sFile, 0)), nullptr);
    EXPECT_EQ(std::unique_ptr<cAnimation>(Loader(true)->LoadAnimation(sFile, nullptr)), nullptr);
    EXPECT_EQ(log.CountContaining("the importer stopped on signal"), 2);
    EXPECT_EQ(log.CountContaining("Couldn't import FBX file"), 2);
    EXPECT_FALSE(fs::exists(cString::To8Char(sFile) + ".msh"));
  }
  {
    test::cLogCapture log;
    cFbxScene scene;
    // Calls the importer without a loader. Data from memory has no path, so the log names it
    // "(memory)".
    EXPECT_FALSE(cFbxImporterAssimp().ImportMemory(sHostile.data(), sHostile.size(), scene));
    EXPECT_EQ(log.CountContaining("FBX import of '(memory)' failed: the importer stopped on signal"), 1);
  }
  // The same program still imports a sound file afterwards.
  EXPECT_NE(std::unique_ptr<cMesh>(Loader()->LoadMesh(sGood, 0)), nullptr);
}

TEST_F(FbxImporterAssimpTest, FbxFilesLoadThroughTheMeshLoaderHandlerAndThenFromTheirMshCache) {
  cMeshLoaderHandler handler(nullptr, nullptr);
  // One MSH loader plays two parts: the handler uses it directly and the FBX loader gets it for
  // its cache.
  auto* pMsh = new cMeshLoaderMSH(&mDevice);
  handler.AddLoader(pMsh);
  auto* pFbx = new cMeshLoaderFBX(&mDevice, pMsh, true, std::make_unique<cFbxImporterAssimp>());
  pFbx->SetCacheFolders({cString::To16Char(mFolder.Root().string())});
  handler.AddLoader(pFbx);
  const tWString sFile = Write(SkinnedScene(), "legs.fbx");
  // Dates the source well back, so that the cache file written next is clearly newer whatever the
  // resolution of file times.
  fs::last_write_time(cString::To8Char(sFile), fs::file_time_type::clock::now() - std::chrono::seconds(100));
  std::unique_ptr<cMesh> pMesh(handler.LoadMesh(sFile, 0));
  ASSERT_NE(pMesh, nullptr);
  const std::string sCache = cString::To8Char(sFile) + ".msh";
  ASSERT_TRUE(fs::exists(sCache));
  // The cache alone serves the next load: the source no longer reads as FBX.
  std::ofstream(cString::To8Char(sFile), std::ios::app) << "\ngarbage";
  // Appending has just given the source a new time, which could make the cache look out of date,
  // so it is set back again.
  fs::last_write_time(cString::To8Char(sFile), fs::file_time_type::clock::now() - std::chrono::seconds(100));
  pMesh.reset(handler.LoadMesh(sFile, 0));
  ASSERT_NE(pMesh, nullptr);
  // The mesh still reports the FBX file as its path, not the .msh file it was read from.
  EXPECT_EQ(pMesh->GetFullPath(), sFile);
  ASSERT_NE(pMesh->GetSkeleton(), nullptr);
  EXPECT_EQ(pMesh->GetSkeleton()->GetBoneNum(), 3);
  // The source is unreadable by now, so this animation has to come from what the first load
  // stored.
  std::unique_ptr<cAnimation> pAnim(handler.LoadAnimation(sFile, nullptr));
  ASSERT_NE(pAnim, nullptr);
  EXPECT_TRUE(fs::exists(cString::To8Char(sFile) + ".anm"));
}

}  // namespace
}  // namespace vyke
