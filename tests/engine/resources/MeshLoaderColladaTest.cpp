/*
 * Converts small COLLADA documents with the loader under test and checks the meshes, skeletons,
 * colliders, animations and log lines that come out. Data goes from a document, or from a newer
 * ".dae_cache" of its parsed records, into a record set and from there into an engine mesh or
 * animation; a whole load can also leave its result beside the document as ".msh" or ".anm" for
 * the next load. Which file is read depends on modification times, so a test writes a file first
 * and sets its age before loading. The fixture's loader keeps caches, and tests that want them off
 * build a loader of their own.
 */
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
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/MeshLoaderHandler.h"
#include "engine/resources/MeshLoaderMSH.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Animation.h"
#include "engine/scene/AnimationTrack.h"
#include "engine/scene/Bone.h"
#include "engine/scene/Node3D.h"
#include "engine/scene/Skeleton.h"
#include "engine/system/Math.h"
#include "engine/system/String.h"
#include "engine/system/System.h"
#include "tests/support/ColladaDocuments.h"
#include "tests/support/CoreBoxStandIn.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestVertexBuffer.h"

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

// Ages count back from the moment of the call, so two files that are to be compared should be aged
// together. A document aged 100 is older than a cache written by the load that follows, which
// makes that cache count as newer. Writing a file again moves its time to now, so the age has to
// be set after each rewrite, not before.
void SetAge(const tWString& asFile, int alSecondsAgo) {
  fs::last_write_time(fs::path(cString::To8Char(asFile)),
                      fs::file_time_type::clock::now() - std::chrono::seconds(alSecondsAgo));
}

// GoogleTest builds a new fixture for each test, so no cache made in one test reaches the next.
class MeshLoaderColladaTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared and destroyed in reverse. The working folder
  // needs the temporary folder's path, both loaders hold the device's address, and the COLLADA
  // loader also holds the MSH loader's, so this order must be kept.
  test::cTempFolder mFolder;
  test::cWorkingFolder mWorking{mFolder.Root()};
  test::cColladaTestDevice mDevice;
  cMeshLoaderMSH mMsh{&mDevice};
  // The third argument switches the ".msh" and ".anm" caches on. A loader built with false writes
  // neither and refuses to stream, which several tests use to force a conversion.
  cMeshLoaderCollada mLoader{&mDevice, &mMsh, true};

  // The temporary folder is the loader's one resource folder, the only place caches may go.
  MeshLoaderColladaTest() { mLoader.SetCacheFolders({cString::To16Char(mFolder.Root().string())}); }
};

// Loads one path three times: from the document, from the cache while the document is no XML, and
// with neither usable. The second load cannot have parsed anything, so its mesh can only come from
// the ".msh" the first one wrote.
TEST_F(MeshLoaderColladaTest, CubeLoadsAsMeshWithMaterialAndIsThenServedFromItsMshCache) {
  const tWString sDae = mFolder.Write("cube.dae", CubeDocument());
  SetAge(sDae, 100);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  // This line is logged even though no cache exists yet, so it marks any load that went to the
  // document. Later tests count it for that purpose.
  EXPECT_EQ(log.CountContaining("Cache out of date! Reloading collada file"), 1);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  EXPECT_EQ(pSub->GetName(), "Cube");
  EXPECT_EQ(pSub->GetMaterialName(), "wood.mat");
  // The node's translation is found in two places: the sub-mesh's local transform here, and the
  // local matrix of the mesh's node further down.
  EXPECT_FLOAT_EQ(pSub->GetLocalTransform().GetTranslation().z, 5);
  ASSERT_NE(pSub->GetVertexBuffer(), nullptr);
  // Six faces of four corners give 24 vertices, since corners on an edge cannot be shared between
  // faces with different normals. Two triangles a face give 6 x 2 x 3 = 36 indices.
  EXPECT_EQ(pSub->GetVertexBuffer()->GetVertexNum(), 24);
  EXPECT_EQ(pSub->GetVertexBuffer()->GetIndexNum(), 36);
  EXPECT_NEAR(pSub->GetBoundingMax().x, 1, 1e-5f);
  EXPECT_EQ(pMesh->GetSkeleton(), nullptr);
  ASSERT_EQ(pMesh->GetNodeNum(), 1);
  EXPECT_FLOAT_EQ(pMesh->GetNode(0)->GetLocalMatrix().GetTranslation().z, 5);

  // The extension is added to the whole file name, so "cube.dae" gets "cube.dae.msh" in the same
  // folder.
  const tWString sMsh = cMeshLoaderMSH::GetCachePath(sDae, "msh");
  ASSERT_TRUE(cSystem::FileExists(sMsh));
  EXPECT_TRUE(mLoader.CanStreamMesh(sDae));
  // The document is now unreadable, but the newer cache stands in for it.
  mFolder.Write("cube.dae", "not xml");
  // The rewrite made the document newer than its cache. Ageing it again puts the cache ahead;
  // without this step the loader would turn to the broken document and return null.
  SetAge(sDae, 100);
  std::unique_ptr<cMesh> pCached(mLoader.LoadMesh(sDae, 0));
  ASSERT_NE(pCached, nullptr);
  // A mesh read from the cache still carries the document's path, so its origin does not show to a
  // caller that looks it up by path.
  EXPECT_EQ(pCached->GetFullPath(), sDae);
  EXPECT_EQ(pCached->GetSubMeshNum(), 1);
  // Without the cache the broken document gives no mesh.
  fs::remove(cString::To8Char(sMsh));
  EXPECT_EQ(mLoader.LoadMesh(sDae, 0), nullptr);
}

// A ".msh" older than its document is passed over, but once the document is gone it is the mesh,
// whatever its date.
TEST_F(MeshLoaderColladaTest, AnOldMshCacheIsTheMeshOnceItsDocumentIsGone) {
  const tWString sDae = mFolder.Write("cube.dae", CubeDocument());
  SetAge(sDae, 100);
  // The temporary unique_ptr frees the mesh at the end of the statement. This load is wanted only
  // for the cache file it writes.
  ASSERT_NE(std::unique_ptr<cMesh>(mLoader.LoadMesh(sDae, 0)), nullptr);
  const tWString sMsh = cMeshLoaderMSH::GetCachePath(sDae, "msh");
  ASSERT_TRUE(cSystem::FileExists(sMsh));
  // The cache is now 200 seconds old and the document 100, so the cache is behind by 100 seconds
  // and must not be used.
  SetAge(sMsh, 200);
  {
    test::cLogCapture log;
    ASSERT_NE(std::unique_ptr<cMesh>(mLoader.LoadMesh(sDae, 0)), nullptr);
    EXPECT_EQ(log.CountContaining("Cache out of date! Reloading collada file"), 1) << "the document was read";
  }
  // The load in the block above wrote the cache anew with a current time. It is aged once more, so
  // that what follows shows an old cache being accepted and not just a fresh one.
  SetAge(sMsh, 200);
  fs::remove(cString::To8Char(sDae));
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetFullPath(), sDae);
  EXPECT_EQ(pMesh->GetSubMeshNum(), 1);
  // Neither line may appear: the first would mean an attempt at the document that is gone, the
  // second that the cache was turned down.
  EXPECT_EQ(log.CountContaining("Reloading collada file"), 0);
  EXPECT_EQ(log.CountContaining("seems to be corrupt"), 0);
}

TEST_F(MeshLoaderColladaTest, MshCacheIsNeverWrittenThroughASymbolicLink) {
  const tWString sDae = mFolder.Write("cube.dae", CubeDocument());
  const tWString sOutside = mFolder.Write("outside/keep.bin", "precious");
  // The link lies exactly where the cache would be written and leads to a file whose content must
  // survive. create_symlink takes the target first and the link second.
  fs::create_symlink(cString::To8Char(sOutside), cString::To8Char(cMeshLoaderMSH::GetCachePath(sDae, "msh")));
  // Setting the time follows the link, so the file at the cache path looks 1000 seconds old beside
  // a document written just now. That makes it out of date: the loader reads the document and gets
  // as far as wanting to write the cache, which is the step under test.
  SetAge(sOutside, 1000);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  // Reads the whole target file back, since a write through the link would have replaced its
  // content.
  std::ifstream file(cString::To8Char(sOutside));
  std::string sContent((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(sContent, "precious");
  EXPECT_EQ(log.CountContaining("is a symbolic link"), 1);
}

// The image source tells which file was read: the cache says "from_cache.png", the document
// "maps/wood.png". First the cache is newer, then it has the document's own time, then it is newer
// again but unusable in four ways.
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
  // The ControllerRoot element has a size of 2 and no children, and still yields two records. The
  // count comes from the Size attribute, not from the elements found.
  EXPECT_EQ(set.mvControllers.size(), 2u);
  ASSERT_EQ(set.mScene.mlstNodes.size(), 2u);
  // The scene's node list is flat, with a parent ahead of its child; the nesting is kept in
  // mpParent. Node "b" has no Name attribute, so its Id serves as its name.
  EXPECT_EQ(set.mScene.mlstNodes.back()->mpParent, set.mScene.mlstNodes.front());
  EXPECT_EQ(set.mScene.mlstNodes.back()->msName, "b");

  // The same second as the document: not newer, so the document is parsed.
  const auto Time = fs::last_write_time(cString::To8Char(sDae));
  // Copying the document's time gives an exact tie. This cache has to be strictly newer, unlike a
  // ".msh", which is also taken when the times are equal.
  fs::last_write_time(cString::To8Char(sCache), Time);
  cColladaRecordSet parsed;
  test::cLogCapture log;
  ASSERT_TRUE(mLoader.ReadColladaFile(sDae, parsed, true, true, true, true));
  EXPECT_EQ(parsed.mvImages[0].msSource, "maps/wood.png");
  EXPECT_EQ(log.CountContaining("Cache out of date!"), 1);

  // Four caches that cannot be used: text that is no XML; an image without its Name and Source,
  // with none of the other roots after it; a triangle whose indices 0, 1 and 9 point into an empty
  // vertex list; and a root that claims 999999999 images and holds none.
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
    // Both files are aged again on each round because the cache was just rewritten. The gap of 90
    // seconds makes the loader try the cache first, so that the fallback is really exercised.
    SetAge(sDae, 100);
    SetAge(sCache, 10);
    cColladaRecordSet fallback;
    test::cLogCapture brokenLog;
    ASSERT_TRUE(mLoader.ReadColladaFile(sDae, fallback, true, true, true, true)) << sBroken;
    // Exactly one image, and the document's: whatever was read from the cache before it failed
    // must not be left in the record set beside the parsed records.
    ASSERT_EQ(fallback.mvImages.size(), 1u) << sBroken;
    EXPECT_EQ(fallback.mvImages[0].msSource, "maps/wood.png") << sBroken;
    EXPECT_EQ(fallback.mvGeometries.size(), 1u) << sBroken;
    EXPECT_EQ(brokenLog.CountContaining("parsing the document instead"), 1) << sBroken;
  }
}

// A cache holding every kind of record reads back field by field as it is written; what the cache
// does not carry keeps its defaults.
TEST_F(MeshLoaderColladaTest, DaeCacheReadsEveryKindOfRecord) {
  // The values are chosen so that a shifted or swapped field shows: the numbers within a record
  // mostly differ, names and ids differ, and optional attributes are present on one element and
  // absent on another.
  const tWString sCache = mFolder.Write(
      "full.dae_cache",
      "<Cache>"
      "<ImageRoot Size=\"1\"><Image Id=\"img\" Name=\"\" Source=\"maps/a.png\"/></ImageRoot>"
      "<TextureRoot Size=\"1\"><Texture Id=\"fx\" Name=\"\" Image=\"#img\"/></TextureRoot>"
      "<MaterialRoot Size=\"2\"><Material Id=\"m\" Name=\"mat\" Texture=\"#fx\" Color=\"0.5 0.25 1 1\"/>"
      "<Material Id=\"m2\" Name=\"\" Texture=\"\"/></MaterialRoot>"
      "<LightRoot Size=\"1\"><Light Id=\"l\" Name=\"lamp\" Type=\"spot\" Angle=\"45\" Color=\"1 0.5 0 1\"/></LightRoot>"
      "<AnimationRoot Size=\"1\"><Animation Id=\"an\" TargetNode=\"a\">"
      "<ChannelVec Size=\"1\"><Channel Id=\"c\" Target=\"a/rz.ANGLE\" Source=\"s\"/></ChannelVec>"
      "<SamplerVec Size=\"1\"><Sampler Id=\"s\" Target=\"a/rz.ANGLE\" TimeArray=\"t\" ValueArray=\"v\"/></SamplerVec>"
      "<SourceVec Size=\"2\"><Source Id=\"t\" Values=\"0 0.5 1\"/><Source Id=\"v\" Values=\"0 90 180\"/></SourceVec>"
      "</Animation></AnimationRoot>"
      "<ControllerRoot Size=\"1\"><Controller Id=\"skin\" Target=\"geo\" "
      "BindShapeMatrix=\"1 0 0 5 0 1 0 6 0 0 1 7 0 0 0 1\">"
      "<Joints Size=\"2\">root  tip</Joints><Weights Size=\"2\">0.25 0.75</Weights>"
      "<Matrices Size=\"2\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 1 0 0 0 0 1 0 -1 0 0 1 0 0 0 0 1</Matrices>"
      "<PairVec Size=\"3\"><PairNum>1 0 2</PairNum><Pairs Size=\"3\">0 0 0 1 1 1</Pairs></PairVec>"
      "</Controller></ControllerRoot>"
      "<GeometryRoot Size=\"2\"><Geometry Id=\"geo\" Name=\"\" Material=\"wood\">"
      "<IndexVec Size=\"3\"><Indices>0 2 1</Indices></IndexVec>"
      "<VertexVec Size=\"3\"><Positions>0 0 0 1 0 0 0 1 0</Positions><Normals>0 0 1 0 0 1 0 1 0</Normals>"
      "<UV>0 1 0 1 1 0 0 0 0</UV><Tangents>1 0 0 1 1 0 0 1 1 0 0 -1</Tangents></VertexVec>"
      "<ExtraVertexVec Size=\"3\"><ExtraNum>1 0 2</ExtraNum>"
      "<ExtraVertex Size=\"3\">0 0 0 0 2 2 2 1 2 0 0 2</ExtraVertex></ExtraVertexVec></Geometry>"
      "<Geometry Id=\"empty\" Name=\"e\" Material=\"\"><IndexVec Size=\"0\"/><VertexVec Size=\"0\"/>"
      "<ExtraVertexVec Size=\"0\"/></Geometry></GeometryRoot>"
      "<Scene StartTime=\"0.5\" EndTime=\"2\" DeltaTime=\"1.5\"><Root>"
      "<Node Id=\"a\" Type=\"JOINT\" Source=\"\" Transform=\"1 0 0 1 0 1 0 2 0 0 1 3 0 0 0 1\">"
      "<TransformRoot><Transform Sid=\"t\" Type=\"translate\" Values=\"1 2 3\"/></TransformRoot>"
      "<Node Id=\"b\" Sid=\"bs\" Name=\"bee\" Type=\"\" Source=\"geo\" SourceIsFile=\"true\" Scale=\"2 2 2\" "
      "Count=\"4\" InstanceMaterial=\"wood\" WorldTransform=\"1 0 0 1 0 1 0 2 0 0 1 3 0 0 0 1\"><TransformRoot/></Node>"
      "</Node></Root></Scene></Cache>");
  cColladaRecordSet set;
  test::cLogCapture log;
  // Each kind of record has its own output pointer, and a null pointer leaves that kind out, as
  // the next test does. Here all eight are given.
  ASSERT_TRUE(mLoader.ReadCache(sCache, &set.mvImages, &set.mvTextures, &set.mvMaterials, &set.mvLights,
                                &set.mvGeometries, &set.mvControllers, &set.mvAnimations, &set.mScene));

  ASSERT_EQ(set.mvImages.size(), 1u);
  EXPECT_EQ(set.mvImages[0].msSource, "maps/a.png");
  ASSERT_EQ(set.mvTextures.size(), 1u);
  EXPECT_EQ(set.mvTextures[0].msImage, "#img");
  ASSERT_EQ(set.mvMaterials.size(), 2u);
  EXPECT_EQ(set.mvMaterials[0].msTexture, "#fx");
  EXPECT_EQ(set.mvMaterials[0].mColor, cColor(0.5f, 0.25f, 1, 1));
  // The second material has no Color attribute and ends up with four zeros, so its alpha is 0 too
  // and not 1.
  EXPECT_EQ(set.mvMaterials[1].mColor, cColor(0, 0, 0, 0));
  ASSERT_EQ(set.mvLights.size(), 1u);
  EXPECT_EQ(set.mvLights[0].msType, "spot");
  EXPECT_FLOAT_EQ(set.mvLights[0].mfAngle, 45);
  EXPECT_EQ(set.mvLights[0].mDiffuseColor, cColor(1, 0.5f, 0, 1));

  ASSERT_EQ(set.mvAnimations.size(), 1u);
  const cColladaAnimation& anim = set.mvAnimations[0];
  EXPECT_EQ(anim.msTargetNode, "a");
  ASSERT_EQ(anim.mvChannels.size(), 1u);
  EXPECT_EQ(anim.mvChannels[0].msSource, "s");
  ASSERT_EQ(anim.mvSamplers.size(), 1u);
  EXPECT_EQ(anim.mvSamplers[0].msTimeArray, "t");
  EXPECT_EQ(anim.mvSamplers[0].msValueArray, "v");
  ASSERT_NE(anim.GetSource("v"), nullptr);
  // Sources are looked up by id, which is how a sampler's TimeArray and ValueArray names lead to
  // their numbers.
  EXPECT_EQ(*anim.GetSource("v"), (tFloatVec{0, 90, 180}));

  ASSERT_EQ(set.mvControllers.size(), 1u);
  const cColladaController& skin = set.mvControllers[0];
  EXPECT_EQ(skin.msTarget, "geo");
  // Matrices are written row by row with the translation in the fourth column, so the 4th, 8th and
  // 12th numbers, 5, 6 and 7, are the translation.
  EXPECT_EQ(skin.m_mtxBindShape.GetTranslation(), cVector3f(5, 6, 7));
  EXPECT_EQ(skin.mlJointPairIdx, 0);
  EXPECT_EQ(skin.mlWeightPairIdx, 0);
  // The joint names are separated by two spaces in the text. They still give two names, so an
  // empty piece between separators is not counted as a joint.
  EXPECT_EQ(skin.mvJoints, (tStringVec{"root", "tip"}));
  EXPECT_EQ(skin.mvWeights, (tFloatVec{0.25f, 0.75f}));
  ASSERT_EQ(skin.mvMatrices.size(), 2u);
  // The matrices follow each other without a break, 16 numbers each. The second begins at the 17th
  // number, and its fourth column reads 0, -1, 0.
  EXPECT_EQ(skin.mvMatrices[1].GetTranslation(), cVector3f(0, -1, 0));
  // PairNum holds how many pairs each vertex takes from the one running list in Pairs. With counts
  // 1, 0, 2 and pairs (0,0), (0,1), (1,1), vertex 0 gets the first pair, vertex 1 none, and vertex
  // 2 the last two.
  ASSERT_EQ(skin.mvPairs.size(), 3u);
  EXPECT_EQ(skin.mvPairs[0].size(), 1u);
  EXPECT_TRUE(skin.mvPairs[1].empty());
  ASSERT_EQ(skin.mvPairs[2].size(), 2u);
  EXPECT_EQ(skin.mvPairs[2][0].mlJoint, 0);
  EXPECT_EQ(skin.mvPairs[2][0].mlWeight, 1);
  EXPECT_EQ(skin.mvPairs[2][1].mlJoint, 1);
  EXPECT_EQ(skin.mvPairs[2][1].mlWeight, 1);

  ASSERT_EQ(set.mvGeometries.size(), 2u);
  const cColladaGeometry& geo = set.mvGeometries[0];
  EXPECT_EQ(geo.msName, "geo");
  // Count compares the whole logged line with its line end, where CountContaining accepts a part
  // of it. The geometry's Name is empty, so its id takes its place and one warning says so.
  EXPECT_EQ(log.Count("WARNING: ColladaGeometry object with id 'geo' has empty name! Setting id as name\n"), 1);
  EXPECT_EQ(geo.msMaterial, "wood");
  EXPECT_EQ(geo.mvIndexVec, (tUIntVec{0, 2, 1}));
  ASSERT_EQ(geo.mvVertexVec.size(), 3u);
  EXPECT_EQ(geo.mvVertexVec[1].pos, cVector3f(1, 0, 0));
  EXPECT_EQ(geo.mvVertexVec[2].norm, cVector3f(0, 1, 0));
  // Texture coordinates are stored with three numbers a vertex, so vertex 1 takes the 4th to 6th
  // of "0 1 0 1 1 0 0 0 0". Reading them in twos would shift each one after the first.
  EXPECT_EQ(geo.mvVertexVec[1].tex, cVector3f(1, 1, 0));
  // The cache has no vertex colours, and a vertex read from it is opaque black, not white.
  for (const cColladaVertex& v : geo.mvVertexVec) EXPECT_EQ(v.col, cColor(0, 0, 0, 1));
  // Four numbers a vertex: a direction and a sign. The last vertex has -1 as its sign, which would
  // be lost if only three were read.
  EXPECT_EQ(geo.mvTangents, (tFloatVec{1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, -1}));
  // ExtraNum works as PairNum does, with records of four numbers. Counts 1, 0, 2 give (0,0,0,0) to
  // vertex 0, nothing to vertex 1, and (2,2,2,1) and (2,0,0,2) to vertex 2; the first number is
  // mlVtx and the last mlNewVtx.
  ASSERT_EQ(geo.mvExtraVertexVec.size(), 3u);
  EXPECT_EQ(geo.mvExtraVertexVec[0].size(), 1u);
  EXPECT_TRUE(geo.mvExtraVertexVec[1].empty());
  ASSERT_EQ(geo.mvExtraVertexVec[2].size(), 2u);
  EXPECT_EQ(geo.mvExtraVertexVec[2][0].mlNewVtx, 1);
  EXPECT_EQ(geo.mvExtraVertexVec[2][1].mlVtx, 2);
  EXPECT_EQ(geo.mvExtraVertexVec[2][1].mlNewVtx, 2);
  EXPECT_TRUE(geo.mvArrays.empty());
  // Source arrays and input offsets belong to parsing a document. For a geometry from the cache
  // the arrays stay empty and the offset stays at -1.
  EXPECT_EQ(geo.mlPosOffset, -1);
  EXPECT_TRUE(set.mvGeometries[1].mvIndexVec.empty());
  EXPECT_TRUE(set.mvGeometries[1].mvVertexVec.empty());

  EXPECT_FLOAT_EQ(set.mScene.mfStartTime, 0.5f);
  EXPECT_FLOAT_EQ(set.mScene.mfEndTime, 2);
  EXPECT_FLOAT_EQ(set.mScene.mfDeltaTime, 1.5f);
  ASSERT_EQ(set.mScene.mlstNodes.size(), 2u);
  const cColladaNode* pA = set.mScene.mlstNodes.front();
  const cColladaNode* pB = set.mScene.mlstNodes.back();
  // A top-level node points at the root held inside this very scene, and the root itself is not in
  // the node list, which is why the list has two entries and not three.
  EXPECT_EQ(pA->mpParent, &set.mScene.mRoot);
  EXPECT_EQ(set.mScene.mRoot.mlstChildren.size(), 1u);
  // Node "a" has neither Sid nor Name, and both fall back to its Id. Node "b" gives both, so its
  // values below differ from its Id.
  EXPECT_EQ(pA->msSid, "a");
  EXPECT_EQ(pA->msName, "a");
  EXPECT_EQ(pA->msType, "JOINT");
  EXPECT_EQ(pA->m_mtxTransform.GetTranslation(), cVector3f(1, 2, 3));
  // Without a WorldTransform attribute the world matrix keeps a zero translation. It is not worked
  // out from the local Transform, which does move the node to (1, 2, 3).
  EXPECT_EQ(pA->m_mtxWorldTransform.GetTranslation(), cVector3f(0, 0, 0));
  EXPECT_EQ(pA->mvScale, cVector3f(1, 1, 1));
  EXPECT_EQ(pA->mlCount, 1);
  ASSERT_EQ(pA->mlstTransforms.size(), 1u);
  EXPECT_EQ(pA->mlstTransforms.front().msType, "translate");
  EXPECT_EQ(pA->mlstTransforms.front().mvValues, (tFloatVec{1, 2, 3}));
  EXPECT_EQ(pB->mpParent, pA);
  EXPECT_EQ(pB->msSid, "bs");
  EXPECT_EQ(pB->msName, "bee");
  EXPECT_EQ(pB->msSource, "geo");
  EXPECT_TRUE(pB->mbSourceIsFile);
  // A Source naming a geometry does not set this mark when the node comes from a cache.
  EXPECT_FALSE(pB->mbHasGeometry);
  EXPECT_EQ(pB->msInstanceMaterial, "wood");
  EXPECT_EQ(pB->mvScale, cVector3f(2, 2, 2));
  EXPECT_EQ(pB->mlCount, 4);
  EXPECT_EQ(pB->m_mtxWorldTransform.GetTranslation(), cVector3f(1, 2, 3));
}

// A cache that is no XML is reported; a missing one just fails. A kind that is not asked for is
// not read, however it is written.
TEST_F(MeshLoaderColladaTest, DaeCacheFailuresAndKindsNotAskedFor) {
  const tWString sBad = mFolder.Write("bad.dae_cache", "not xml");
  test::cLogCapture log;
  std::vector<cColladaImage> vImages;
  // Only images are asked for, yet the file is opened as XML first, so a file that is no XML fails
  // and is reported whatever kinds are wanted.
  EXPECT_FALSE(mLoader.ReadCache(sBad, &vImages, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(log.Count("WARNING: Couldn't open XML file " + cString::To8Char(sBad) + "\n"), 1);
  log.Clear();
  // An absent cache is the ordinary case for a document, so this failure must stay silent.
  EXPECT_FALSE(mLoader.ReadCache(mFolder.Path("none.dae_cache"), &vImages, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr));
  EXPECT_TRUE(log.Lines().empty());

  // The geometry part would not survive being read: it claims five geometries and holds one empty
  // element. With a null pointer for geometries it has no effect on the result.
  const tWString sOnlyImages = mFolder.Write(
      "images.dae_cache",
      "<Cache><ImageRoot Size=\"1\"><Image Id=\"i\" Name=\"n\" Source=\"s.png\"/></ImageRoot>"
      "<GeometryRoot Size=\"5\"><G/></GeometryRoot></Cache>");
  EXPECT_TRUE(mLoader.ReadCache(sOnlyImages, &vImages, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  ASSERT_EQ(vImages.size(), 1u);
  EXPECT_EQ(vImages[0].msSource, "s.png");
}

// Follows a skinned document through to the engine: joints become bones, controller pairs become
// vertex weights, and the keys of a joint node become a track relative to the bind pose.
TEST_F(MeshLoaderColladaTest, SkinnedStripGetsBonesWeightsAndItsAnimation) {
  const tWString sDae = mFolder.Write("strip.dae", SkinnedStripDocument());
  std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  cSkeleton* pSkeleton = pMesh->GetSkeleton();
  ASSERT_NE(pSkeleton, nullptr);
  // The document has two joints, "root" and "tip". The third bone is the skeleton's own root,
  // which exists before any joint is added.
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
    // Positions have four floats a vertex, so index times 4 plus 1 is y. The strip's rows lie at
    // whole heights 0, 1 and 2, and rounding turns y into a map key free of float error.
    const int lRow = static_cast<int>(std::lround(pPos[pair.vtxIdx * 4 + 1]));
    mapWeights[{lRow, static_cast<int>(pair.boneIdx)}] += pair.weight;
  }
  // Two vertices per row.
  EXPECT_FLOAT_EQ((mapWeights[{0, lRoot}]), 2);
  // The two vertices of the middle row are shared by both bones, and each bone's weights add up to
  // 1 over them. That also explains the 8 pairs: 2 in row 0, 2 x 2 in row 1 and 2 in row 2. The
  // inner parentheses keep the comma in the braces from splitting the macro's arguments.
  EXPECT_FLOAT_EQ((mapWeights[{1, lRoot}]), 1);
  EXPECT_FLOAT_EQ((mapWeights[{1, lTipIdx}]), 1);
  EXPECT_FLOAT_EQ((mapWeights[{2, lTipIdx}]), 2);
  // Asks with count, because indexing would add the entry. It shows that no pair at all was made
  // here, not merely one of weight zero.
  EXPECT_EQ((mapWeights.count({2, lRoot})), 0u);

  ASSERT_EQ(pMesh->GetAnimationNum(), 1);
  cAnimation* pAnim = pMesh->GetAnimation(0);
  EXPECT_EQ(pAnim->GetAnimationName(), "Default");
  EXPECT_FLOAT_EQ(pAnim->GetLength(), 1);
  // Its bounding boxes are sampled from the skeleton, one per quarter second of its second of
  // length: 0, 0.25, 0.5, 0.75 and, when the last step lands on the end, 1.
  EXPECT_GE(pAnim->GetBoundingBoxNum(), 4);
  EXPECT_LE(pAnim->GetBoundingBoxNum(), 5);
  cAnimationTrack* pTrack = pAnim->GetTrackByName("tip");
  ASSERT_NE(pTrack, nullptr);
  ASSERT_EQ(pTrack->GetKeyFrameNum(), 2);
  // Relative to the bind pose: no translation; the last key turned 90 degrees about z.
  EXPECT_NEAR(pTrack->GetKeyFrame(1)->mvTrans.Length(), 0, 1e-5f);
  // A turn of 90 degrees has z = sin(45 degrees), about 0.7071, in its quaternion. The absolute
  // value is taken because a quaternion and its negative are the same turn.
  EXPECT_NEAR(std::fabs(pTrack->GetKeyFrame(1)->GetRotation().v.z), std::sqrt(0.5f), 1e-3f);
  // Bones the document does not animate get one rest key.
  ASSERT_NE(pAnim->GetTrackByName("root"), nullptr);
  // The rest key gives such a bone a pose while this animation plays, so it does not depend on
  // another animation's track.
  EXPECT_EQ(pAnim->GetTrackByName("root")->GetKeyFrameNum(), 1);
}

// Four steps: a conversion scaled by the document's unit, the same animation from its cache, a
// passed skeleton that must come back unchanged, and a document without animation.
TEST_F(MeshLoaderColladaTest, AnimationFileLoadsScaledWritesItsCacheAndLeavesAPassedSkeletonAsItWas) {
  const tWString sDae = mFolder.Write("walk.dae", AnimatedNodeDocument(DaeAsset("Y_UP", "<unit meter=\"0.5\"/>")));
  SetAge(sDae, 100);
  std::unique_ptr<cAnimation> pAnim(mLoader.LoadAnimation(sDae, nullptr));
  ASSERT_NE(pAnim, nullptr);
  EXPECT_FLOAT_EQ(pAnim->GetLength(), 1);
  cAnimationTrack* pTrack = pAnim->GetTrackByName("box");
  ASSERT_NE(pTrack, nullptr);
  ASSERT_EQ(pTrack->GetKeyFrameNum(), 2);
  // At 0.5 metres a unit, an engine distance of 1 stands for 2 document units. Key translations
  // are scaled like node positions.
  EXPECT_NEAR(pTrack->GetKeyFrame(1)->mvTrans.x, 1, 1e-5f);
  ASSERT_NE(pAnim->GetTrackByName("still"), nullptr);
  // The rest key of a node the document does not animate is scaled like the node itself.
  EXPECT_NEAR(pAnim->GetTrackByName("still")->GetKeyFrame(0)->mvTrans.y, 1.5f, 1e-5f);
  const tWString sAnm = cMeshLoaderMSH::GetCachePath(sDae, "anm");
  ASSERT_TRUE(cSystem::FileExists(sAnm));
  // Cutting off the four characters of ".anm" gives the document's path back. The question is
  // asked of the document's path, not of the cache's.
  EXPECT_TRUE(mLoader.CanStreamAnimation(sAnm.substr(0, sAnm.size() - 4)));

  // From here the document cannot be parsed, and its age keeps it behind the ".anm", so an
  // animation can only come from the cache.
  mFolder.Write("walk.dae", "broken");
  SetAge(sDae, 100);
  std::unique_ptr<cAnimation> pCached(mLoader.LoadAnimation(sDae, nullptr));
  ASSERT_NE(pCached, nullptr);
  EXPECT_EQ(pCached->GetFullPath(), sDae);

  // A Z-up document at another scale turns a passed skeleton into its frame and back.
  const tWString sZUp = mFolder.Write("zup.dae", AnimatedNodeDocument(DaeAsset("Z_UP", "<unit meter=\"0.01\"/>")));
  cSkeleton skeleton;
  cBone* pBone = skeleton.GetRootBone()->CreateChildBone("box", "box");
  // The bone is both turned and moved, because a change of axes affects the two in different ways;
  // an error in either would be left behind in the matrix.
  cMatrixf mtxBefore = cMath::MatrixRotateX(0.3f);
  mtxBefore.SetTranslation(cVector3f(1, 2, 3));
  pBone->SetTransform(mtxBefore);
  // With caching off the load has to convert the document, which is what puts the skeleton through
  // the change of frame. The same loader then shows that nothing is streamed and no ".anm" is
  // written.
  cMeshLoaderCollada noCache(&mDevice, &mMsh, false);
  std::unique_ptr<cAnimation> pZUp(noCache.LoadAnimation(sZUp, &skeleton));
  ASSERT_NE(pZUp, nullptr);
  // Turning to Z up at a scale of 0.01 and back costs some float precision, so the entries are
  // compared within 1e-4 and not exactly.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(pBone->GetLocalTransform().m[r][c], mtxBefore.m[r][c], 1e-4f);
  }
  EXPECT_FALSE(cSystem::FileExists(cMeshLoaderMSH::GetCachePath(sZUp, "anm")));
  EXPECT_FALSE(noCache.CanStreamAnimation(sZUp));
  EXPECT_EQ(noCache.CreateMeshForStreaming(sZUp), nullptr);
  EXPECT_EQ(noCache.CreateAnimationForStreaming(sZUp), nullptr);

  const tWString sStill = mFolder.Write("still.dae", CubeDocument());
  // The cube has no animation, so the result is null and no empty cache may be written for later
  // loads to find.
  EXPECT_EQ(mLoader.LoadAnimation(sStill, nullptr), nullptr);
  EXPECT_FALSE(cSystem::FileExists(cMeshLoaderMSH::GetCachePath(sStill, "anm")));
}

// A Z-up document at another scale without any animation: the load gives nothing, and the
// skeleton it was handed, turned into the document's frame on the way, is given back as it was.
TEST_F(MeshLoaderColladaTest, APassedSkeletonComesBackAsItWasFromADocumentWithoutAnimation) {
  const tWString sDae = mFolder.Write(
      "still.dae", DaeDocument(DaeAsset("Z_UP", "<unit meter=\"0.01\"/>"),
                               DaeScene("<node id=\"box\"><translate sid=\"t\">1 2 3</translate></node>")));
  cSkeleton skeleton;
  cBone* pBone = skeleton.GetRootBone()->CreateChildBone("box", "box");
  // A child bone is included because its transform is relative to its parent: restoring only the
  // top bone, or restoring one of them twice, would show here.
  cBone* pChild = pBone->CreateChildBone("lid", "lid");
  cMatrixf mtxBefore = cMath::MatrixRotateX(0.3f);
  mtxBefore.SetTranslation(cVector3f(1, 2, 3));
  pBone->SetTransform(mtxBefore);
  pChild->SetTransform(cMath::MatrixTranslate(cVector3f(0, 0.5f, 0)));
  // The skeleton is not reset between the rounds, so anything the first one leaves behind also
  // counts against the second. Each loader needs its own cache folder, as the fixture's setting
  // belongs to another object.
  for (bool bCache : {false, true}) {
    SCOPED_TRACE(bCache ? "with the caches" : "without the caches");
    cMeshLoaderCollada loader(&mDevice, &mMsh, bCache);
    loader.SetCacheFolders({cString::To16Char(mFolder.Root().string())});
    EXPECT_EQ(loader.LoadAnimation(sDae, &skeleton), nullptr);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(pBone->GetLocalTransform().m[r][c], mtxBefore.m[r][c], 1e-4f);
    const cVector3f vChild = pChild->GetLocalTransform().GetTranslation();
    EXPECT_NEAR(vChild.x, 0, 1e-5f);
    EXPECT_NEAR(vChild.y, 0.5f, 1e-5f);
    EXPECT_NEAR(vChild.z, 0, 1e-5f);
    EXPECT_FALSE(cSystem::FileExists(cMeshLoaderMSH::GetCachePath(sDae, "anm")));
  }
}

TEST_F(MeshLoaderColladaTest, UvRepairLeavesTheGlobalRandomSequenceAlone) {
  // A normal that is not a number gives bad tangents on every vertex of the triangle.
  const std::string sGeom = DaeGeometry("g", "0 0 0 1 0 0 0 1 0", 3, "nan 0 1", 1, "0 0 1 0 0 1", 3,
                                        DaeTriangles("g", "0 0 0 1 0 1 2 0 2"));
  const tWString sDae = mFolder.Write(
      "bad.dae", DaeDocument(DaeAsset(), "<library_geometries>" + sGeom + "</library_geometries>" +
                                             DaeScene("<node id=\"n\"><instance_geometry url=\"#g\"/></node>")));
  // The expected number is the first one drawn after seeding with 77. The sequence is then seeded
  // again, so the draw after the load gives the same number only if the load has neither drawn
  // from the global sequence nor seeded it.
  cMath::Randomize(77);
  const int lExpected = cMath::RandRectl(0, 1000000);
  cMath::Randomize(77);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  // Makes sure that the branch which needs random offsets was taken; without bad tangents the
  // comparison below would prove nothing.
  EXPECT_EQ(log.CountContaining("Bad tangents in mesh"), 1);
  EXPECT_EQ(cMath::RandRectl(0, 1000000), lExpected);
}

// A normal that is not a number is left as it is and counted as a bad normal; the bad tangents it
// gives move every texture coordinate of the geometry by a little in both directions, and the
// mesh stays broken: shown in the broken colour with the debug material only while the switch
// for showing broken meshes is on, and never cached.
TEST_F(MeshLoaderColladaTest, NanNormalIsABadNormalWhoseTangentsGetTheUvNudgeAndStaysBroken) {
  // Builds one triangle whose three corners share a single normal, so one bad normal shows up at
  // three vertices. The corner list is in threes of position, normal and texture index.
  const auto Document = [](const std::string& asNormal) {
    const std::string sGeom = DaeGeometry("g", "0 0 0 1 0 0 0 1 0", 3, asNormal, 1, "0 0 1 0 0 1", 3,
                                          DaeTriangles("g", "0 0 0 1 0 1 2 0 2"));
    return DaeDocument(DaeAsset(), "<library_geometries>" + sGeom + "</library_geometries>" +
                                       DaeScene("<node id=\"n\"><instance_geometry url=\"#g\"/></node>"));
  };
  // Copies the first alCount numbers of each vertex. The stride comes from the buffer, as elements
  // can be wider than what is wanted: texture coordinates are asked for two at a time here. A null
  // array gives an empty list, so callers check the size before indexing.
  const auto Floats = [](cMesh* apMesh, eVertexBufferElement aElement, int alCount) {
    iVertexBuffer* pBuffer = apMesh->GetSubMesh(0)->GetVertexBuffer();
    const float* pData = pBuffer->GetFloatArray(aElement);
    const int lComponents = pBuffer->GetElementNum(aElement);
    std::vector<std::vector<float>> vValues;
    for (int v = 0; pData && v < pBuffer->GetVertexNum(); ++v)
      vValues.emplace_back(pData + v * lComponents, pData + v * lComponents + alCount);
    return vValues;
  };
  // The same triangle with a sound normal is the reference, and its texture coordinates are the
  // ones the nudge is measured against.
  const tWString sGood = mFolder.Write("good.dae", Document("0 0 1"));
  std::unique_ptr<cMesh> pGood(mLoader.LoadMesh(sGood, 0));
  ASSERT_NE(pGood, nullptr);
  const auto vGoodTex = Floats(pGood.get(), eVertexBufferElement_TexCoord0, 2);
  ASSERT_EQ(vGoodTex.size(), 3u);

  for (const bool bShow : {true, false}) {
    SCOPED_TRACE(bShow);
    cMeshLoaderCollada::SetShowBrokenMeshes(bShow);
    // A file of its own for each round keeps them from sharing a cache path.
    const tWString sDae = mFolder.Write(bShow ? "shown.dae" : "hidden.dae", Document("nan 0 1"));
    SetAge(sDae, 100);
    test::cLogCapture log;
    std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sDae, 0));
    // The switch is static and so outlives this loader. It goes back on right after the load and
    // ahead of the first ASSERT, which could leave the test early and pass the changed setting on
    // to later tests.
    cMeshLoaderCollada::SetShowBrokenMeshes(true);
    ASSERT_NE(pMesh, nullptr);
    const std::string sPath = cString::To8Char(sDae);
    EXPECT_EQ(log.Count("ERROR: 3 Bad normals in mesh " + sPath + "!\n"), 1);
    EXPECT_EQ(log.Count("ERROR: 3 Bad tangents in mesh " + sPath + "!(this means that the UV mapping is broken) \n"),
              1);
    EXPECT_EQ(log.Count("ERROR: Mesh '" + sPath +
                        "' is broken and needs to be fixed manually. A '.msh' file will not be saved\n"),
              1);
    EXPECT_FALSE(cSystem::FileExists(cMeshLoaderMSH::GetCachePath(sDae, "msh")));

    // NaN is unequal to everything, itself included, so it has to be asked for with isnan.
    for (const auto& vNormal : Floats(pMesh.get(), eVertexBufferElement_Normal, 3)) EXPECT_TRUE(std::isnan(vNormal[0]));
    const auto vTex = Floats(pMesh.get(), eVertexBufferElement_TexCoord0, 2);
    ASSERT_EQ(vTex.size(), 3u);
    for (size_t v = 0; v < 3; ++v) {
      for (int c = 0; c < 2; ++c) {
        // Each coordinate must have moved by between 1e-5 and 1e-4, up or down. The lower bound
        // catches a coordinate that was left alone, and the one per cent on either side allows for
        // float rounding near 1.
        const float fNudge = std::fabs(vTex[v][c] - vGoodTex[v][c]);
        EXPECT_GE(fNudge, 1e-5f * 0.99f) << v << " " << c;
        EXPECT_LE(fNudge, 1e-4f * 1.01f) << v << " " << c;
      }
    }
    const cColor expected = bShow ? cColor(0, 2, 2, 1) : cColor(1, 1, 1, 1);
    for (const auto& vColour : Floats(pMesh.get(), eVertexBufferElement_Color0, 4))
      EXPECT_EQ(cColor(vColour[0], vColour[1], vColour[2], vColour[3]), expected);
    // Compares two truths, so it covers both rounds: the debug material must be there when broken
    // meshes are shown and must not be there when they are hidden.
    EXPECT_EQ(cString::GetFileName(pMesh->GetSubMesh(0)->GetMaterialName()) == "debug_material.mat", bShow)
        << pMesh->GetSubMesh(0)->GetMaterialName();
  }
}

TEST_F(MeshLoaderColladaTest, AVertexNoTriangleUsesIsReportedAsFreeFloatingAndTheMeshIsStillCached) {
  // Four positions, one triangle over the first three: the fourth belongs to no triangle.
  const std::string sGeom = DaeGeometry("g", "0 0 0 1 0 0 0 1 0 5 5 5", 4, "0 0 1", 1, "0 0 1 0 0 1", 3,
                                        DaeTriangles("g", "0 0 0 1 0 1 2 0 2"));
  const tWString sDae = mFolder.Write(
      "loose.dae", DaeDocument(DaeAsset(), "<library_geometries>" + sGeom + "</library_geometries>" +
                                               DaeScene("<node id=\"n\"><instance_geometry url=\"#g\"/></node>")));
  SetAge(sDae, 100);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(log.Count("ERROR: 1 Free floating vertices in mesh " + cString::To8Char(sDae) +
                      ", this vertex doesn't belong to a triangle!\n"),
            1);
  // The loose vertex has no triangle to take a tangent from. It must not be counted among the bad
  // tangents, which would make the mesh broken.
  EXPECT_EQ(log.CountContaining("Bad tangents"), 0);
  // Nothing else is wrong, so the mesh counts as sound and goes to its cache.
  EXPECT_TRUE(cSystem::FileExists(cMeshLoaderMSH::GetCachePath(sDae, "msh")));
}

// 35 triangles whose corners each have their own position: 105 vertices and 105 indices. With
// every triangle over the same three points the weld leaves three; spread along x it leaves all.
std::string UnweldedDocument(bool abSamePlace, const std::string& asNormals = "0 0 1", int alNormals = 1,
                             int alBadNormalCorner = -1) {
  // sPos gathers the positions and sP the corners, in threes of position, normal and texture
  // index. Position numbers run from 0 to 104 without reuse, which is what gives as many vertices
  // as indices.
  std::string sPos, sP;
  for (int t = 0; t < 35; ++t) {
    // Spread triangles start two units apart and are one unit wide, so they share no point:
    // triangle 0 covers x from 0 to 1, triangle 1 from 2 to 3.
    const int x = abSamePlace ? 0 : 2 * t;
    sPos += std::to_string(x) + " 0 0 " + std::to_string(x + 1) + " 0 0 " + std::to_string(x) + " 1 0 ";
    for (int c = 0; c < 3; ++c) {
      // Corner 4 is t = 1, c = 1, as 3 x 1 + 1 = 4. If it is the bad corner it is written as "4 1
      // 1 ", taking the second normal, while the others take normal 0. The default of -1 matches
      // no corner.
      const int lCorner = 3 * t + c;
      sP += std::to_string(lCorner) + (lCorner == alBadNormalCorner ? " 1 " : " 0 ") + std::to_string(c) + " ";
    }
  }
  const std::string sGeom =
      DaeGeometry("g", sPos, 105, asNormals, alNormals, "0 0 1 0 0 1", 3, DaeTriangles("g", sP));
  return DaeDocument(DaeAsset(), "<library_geometries>" + sGeom + "</library_geometries>" +
                                     DaeScene("<node id=\"n\"><instance_geometry url=\"#g\"/></node>"));
}

// The checks of a loaded document's geometry: what each problem logs, what the weld repairs, and
// which meshes are kept out of the mesh cache and shown in the broken colour.
TEST_F(MeshLoaderColladaTest, GeometryChecksReportRepairOrKeepBrokenMeshesOutOfTheCache) {
  // mlVertices is the count after the weld. mbSound stands for two outcomes that go together: the
  // mesh is cached, and its vertex colours are white and not the broken colour.
  struct tCase {
    const char* msName;
    std::string msDocument;
    std::vector<std::string> mvLines;  // each followed by the document path where %s stands
    int mlVertices;
    bool mbSound;
  };
  // In the welded case 35 copies of one triangle shrink from 105 vertices to 3. In the spread case
  // no two vertices are alike, so all 105 stay and the mesh is broken. In the last case the odd
  // normal keeps one vertex apart from the three shared ones, which makes 4.
  const tCase vCases[] = {
      {"welded", UnweldedDocument(true),
       {"ERROR: Mesh %s has as many indices as vertices and does not seem to be correctly UV-mapped!\n",
        "Optimized Mesh %s and removed 7 kb vertex data\n"},
       3, true},
      {"spread", UnweldedDocument(false),
       {"ERROR: Mesh %s has as many indices as vertices and does not seem to be correctly UV-mapped!\n",
        "ERROR: Could not optimize Mesh %s, the uv-mappin has to be fixed maunally\n",
        "ERROR: Mesh '%s' is broken and needs to be fixed manually. A '.msh' file will not be saved\n"},
       105, false},
      // Corner 4 takes a zero normal: the weld mends the index problem, the normal keeps the mesh
      // broken, and the corner stays a vertex of its own.
      {"badnormal", UnweldedDocument(true, "0 0 1 0 0 0", 2, 4),
       {"ERROR: 1 Bad normals in mesh %s!\n",
        "ERROR: Mesh '%s' is broken and needs to be fixed manually. A '.msh' file will not be saved\n"},
       4, false},
  };
  for (const tCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    const tWString sDae = mFolder.Write(std::string(c.msName) + ".dae", c.msDocument);
    SetAge(sDae, 100);
    test::cLogCapture log;
    std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sDae, 0));
    ASSERT_NE(pMesh, nullptr);
    const std::string sPath = cString::To8Char(sDae);
    for (std::string sLine : c.mvLines) {
      // The path is known only once the file is written, so it is put in here. The loop takes its
      // line by value, which leaves the table's text as it was.
      sLine.replace(sLine.find("%s"), 2, sPath);
      EXPECT_EQ(log.Count(sLine), 1) << sLine;
    }
    EXPECT_EQ(cSystem::FileExists(cMeshLoaderMSH::GetCachePath(sDae, "msh")), c.mbSound);
    ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
    iVertexBuffer* pBuffer = pMesh->GetSubMesh(0)->GetVertexBuffer();
    // An ASSERT, because the colour loop below runs to the expected count and would read past the
    // buffer if it held fewer vertices.
    ASSERT_EQ(pBuffer->GetVertexNum(), c.mlVertices);
    // A mesh that stays broken shows its faulty geometry in the broken colour.
    const float* pColour = pBuffer->GetFloatArray(eVertexBufferElement_Color0);
    ASSERT_NE(pColour, nullptr);
    const cColor expected = c.mbSound ? cColor(1, 1, 1, 1) : cColor(0, 2, 2, 1);
    for (int v = 0; v < c.mlVertices; ++v) {
      ASSERT_EQ(cColor(pColour[v * 4], pColour[v * 4 + 1], pColour[v * 4 + 2], pColour[v * 4 + 3]), expected) << v;
    }
  }
}

// The mesh cache is taken when it is not older than the document, to the second; a corrupt one is
// reported and the document loaded instead.
TEST_F(MeshLoaderColladaTest, MshCacheOfTheSameSecondIsTakenAndACorruptOneIsReported) {
  const tWString sDae = mFolder.Write("strip.dae", SkinnedStripDocument());
  const tWString sMsh = cMeshLoaderMSH::GetCachePath(sDae, "msh");
  // Write takes a name relative to the temporary folder, so only the last part of the cache path
  // is passed.
  mFolder.Write(fs::path(cString::To8Char(sMsh)).filename().string(), "corrupt");
  SetAge(sDae, 100);
  // The corrupt cache is the newer file, so it is chosen first and only then found to be unusable.
  // Were it older it would be passed over without the error line.
  SetAge(sMsh, 10);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(log.Count("ERROR: MSH file for " + cString::To8Char(sDae) +
                      " seems to be corrupt or broken, loading .dae instead!\n"),
            1);
  EXPECT_EQ(pMesh->GetSubMeshNum(), 1);

  // The conversion wrote a sound cache. With the document unreadable, only the cache can give a mesh.
  mFolder.Write("strip.dae", "not xml");
  // The document's time is read back and given to the cache, because two calls of SetAge would not
  // give exactly the same time.
  const auto Time = fs::last_write_time(cString::To8Char(sDae));
  fs::last_write_time(cString::To8Char(sMsh), Time);
  pMesh.reset(mLoader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetFullPath(), sDae);
  // One second behind the document is enough to lose the cache. The document is no XML by now, so
  // nothing is left to load from.
  fs::last_write_time(cString::To8Char(sMsh), Time - std::chrono::seconds(1));
  EXPECT_EQ(mLoader.LoadMesh(sDae, 0), nullptr);
}

// Load flags leave out the geometries or the animations; the loader writes no files of its own.
TEST_F(MeshLoaderColladaTest, FlagsLeaveOutGeometriesOrAnimations) {
  // With caching off each load below is a conversion, so the flags are seen at work and not the
  // content of a ".msh" left by an earlier call.
  cMeshLoaderCollada loader{&mDevice, &mMsh, false};
  EXPECT_EQ(loader.GetSupportedExtensions(), (tStringVec{"dae", "dae_anim"}));
  const tWString sDae = mFolder.Write("strip.dae", SkinnedStripDocument());
  std::unique_ptr<cMesh> pWhole(loader.LoadMesh(sDae, 0));
  ASSERT_NE(pWhole, nullptr);
  EXPECT_EQ(pWhole->GetSubMeshNum(), 1);
  EXPECT_EQ(pWhole->GetAnimationNum(), 1);
  // Flag 0x1 leaves out the geometries and flag 0x4, further down, the animations. Bit 0x2 is
  // kMeshLoadFlag_NoMaterials.
  std::unique_ptr<cMesh> pNoGeometry(loader.LoadMesh(sDae, 0x1));
  ASSERT_NE(pNoGeometry, nullptr);
  EXPECT_EQ(pNoGeometry->GetSubMeshNum(), 0);
  // The document's skins are read with its geometries, so without them there is no skeleton.
  EXPECT_NE(pWhole->GetSkeleton(), nullptr);
  EXPECT_EQ(pNoGeometry->GetSkeleton(), nullptr);
  // A dae_cache carries its skins on their own: read from one, the same load has a skeleton.
  const tWString sCache = mFolder.Write(
      "strip.dae_cache",
      "<Cache><ImageRoot Size=\"0\"/><TextureRoot Size=\"0\"/><MaterialRoot Size=\"0\"/><LightRoot Size=\"0\"/>"
      "<AnimationRoot Size=\"0\"/><ControllerRoot Size=\"1\"><Controller Id=\"skin\" Target=\"strip\">"
      "<Joints Size=\"1\">root</Joints><Weights Size=\"1\">1</Weights>"
      "<Matrices Size=\"1\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</Matrices>"
      "<PairVec Size=\"0\"><PairNum/><Pairs Size=\"0\"/></PairVec></Controller></ControllerRoot>"
      "<Scene><Root><Node Id=\"root\" Type=\"JOINT\" Source=\"\"><TransformRoot/></Node></Root></Scene></Cache>");
  SetAge(sDae, 100);
  SetAge(sCache, 10);
  // The ".dae_cache" is read although this loader was built with its caches off: that argument
  // concerns the ".msh" and ".anm" files, not the record cache. The file has no GeometryRoot,
  // which does no harm as long as geometries are not asked for.
  std::unique_ptr<cMesh> pFromCache(loader.LoadMesh(sDae, 0x1));
  ASSERT_NE(pFromCache, nullptr);
  EXPECT_EQ(pFromCache->GetSubMeshNum(), 0);
  ASSERT_NE(pFromCache->GetSkeleton(), nullptr);
  EXPECT_NE(pFromCache->GetSkeleton()->GetBoneByName("root"), nullptr);
  // This load does ask for geometries. The cache beside the document holds none and has no root
  // for them, so the sub-mesh found below comes from the document.
  std::unique_ptr<cMesh> pNoAnimation(loader.LoadMesh(sDae, 0x4));
  ASSERT_NE(pNoAnimation, nullptr);
  EXPECT_EQ(pNoAnimation->GetSubMeshNum(), 1);
  EXPECT_EQ(pNoAnimation->GetAnimationNum(), 0);
  EXPECT_FALSE(cSystem::FileExists(cMeshLoaderMSH::GetCachePath(sDae, "msh")));

  // Both saves report failure, and no file may appear in spite of the false result.
  EXPECT_FALSE(loader.SaveMesh(pWhole.get(), mFolder.Path("out.dae")));
  EXPECT_FALSE(loader.SaveAnimation(pWhole->GetAnimation(0), mFolder.Path("out.dae_anim")));
  EXPECT_FALSE(cSystem::FileExists(mFolder.Path("out.dae")));
}

// A node named as an event, whose visibility is keyed 0 then 1, beside a node moved along x by
// 2, in documents of either up axis and two units. The move is turned and scaled into the
// engine's frame; the event's values, carried in x, stay 0 and 1, in the mesh's animation, in an
// animation file and in that file's cache.
TEST_F(MeshLoaderColladaTest, EventTracksKeepTheirVisibilityValuesWhateverTheAxesAndUnit) {
  struct sCase {
    const char* msUp;
    float mfMeter;
    cVector3f mvMoved;  // the engine's translation of the document's (2, 0, 0)
  };
  // The Z-up to Y-up change maps (x, y, z) to (-x, z, y), so (2, 0, 0) becomes (-2, 0, 0), and at
  // 0.01 metres a unit (-0.02, 0, 0). An event value treated like a position would come out as -1
  // or -0.01 instead of 1.
  const sCase vCases[] = {
      {"Y_UP", 1, cVector3f(2, 0, 0)},
      {"Z_UP", 1, cVector3f(-2, 0, 0)},
      {"Z_UP", 0.01f, cVector3f(-0.02f, 0, 0)},
  };
  const std::string sGeom = DaeGeometry("g", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0 1 0 0 1", 3,
                                        DaeTriangles("g", "0 0 0 1 0 1 2 0 2"));
  // Two animations with keys at 0 and 1. The move has three numbers a key, the visibility one. The
  // event node has no transform of its own, and the triangle gives the mesh something to hold.
  const std::string sBody =
      "<library_geometries>" + sGeom + "</library_geometries>"
      "<library_animations><animation id=\"move\"><source id=\"t\"><float_array count=\"2\">0 1</float_array>"
      "</source><source id=\"v\"><float_array count=\"6\">0 0 0 2 0 0</float_array></source><sampler id=\"s\">"
      "<input semantic=\"INPUT\" source=\"#t\"/><input semantic=\"OUTPUT\" source=\"#v\"/></sampler>"
      "<channel source=\"#s\" target=\"box/trans\"/></animation>"
      "<animation id=\"open\"><source id=\"et\"><float_array count=\"2\">0 1</float_array></source>"
      "<source id=\"ev\"><float_array count=\"2\">0 1</float_array></source><sampler id=\"es\">"
      "<input semantic=\"INPUT\" source=\"#et\"/><input semantic=\"OUTPUT\" source=\"#ev\"/></sampler>"
      "<channel source=\"#es\" target=\"Door_Event_Open/visibility\"/></animation></library_animations>" +
      DaeScene("<node id=\"n\"><instance_geometry url=\"#g\"/></node>"
               "<node id=\"box\"><translate sid=\"trans\">0 0 0</translate></node>"
               "<node id=\"Door_Event_Open\"></node>");
  for (const sCase& c : vCases) {
    SCOPED_TRACE(std::string(c.msUp) + " " + std::to_string(c.mfMeter));
    // Axis and scale go into the name, so the three documents have different cache paths and no
    // round can be served from another's cache.
    const tString sName = std::string(c.msUp) + "_" + std::to_string(static_cast<int>(c.mfMeter * 100));
    const tWString sDae = mFolder.Write(
        sName + ".dae",
        DaeDocument(DaeAsset(c.msUp, "<unit meter=\"" + std::to_string(c.mfMeter) + "\"/>"), sBody));
    SetAge(sDae, 100);
    // An ASSERT inside the lambda leaves the lambda only, so one failing check does not stop the
    // others; asWhere names the one that failed.
    const auto Check = [&](cAnimation* apAnim, const char* asWhere) {
      ASSERT_NE(apAnim, nullptr) << asWhere;
      cAnimationTrack* pEvent = apAnim->GetTrackByName("Door_Event_Open");
      ASSERT_NE(pEvent, nullptr) << asWhere;
      ASSERT_EQ(pEvent->GetKeyFrameNum(), 2) << asWhere;
      for (int k = 0; k < 2; ++k) {
        const cVector3f& v = pEvent->GetKeyFrame(k)->mvTrans;
        EXPECT_NEAR(v.x, static_cast<float>(k), 1e-5f) << asWhere << " key " << k;
        EXPECT_NEAR(v.y, 0, 1e-5f) << asWhere;
        EXPECT_NEAR(v.z, 0, 1e-5f) << asWhere;
      }
      cAnimationTrack* pBox = apAnim->GetTrackByName("box");
      ASSERT_NE(pBox, nullptr) << asWhere;
      ASSERT_EQ(pBox->GetKeyFrameNum(), 2) << asWhere;
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(pBox->GetKeyFrame(1)->mvTrans[i], c.mvMoved[i], 1e-5f) << asWhere;
    };
    std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sDae, 0));
    ASSERT_NE(pMesh, nullptr);
    ASSERT_EQ(pMesh->GetAnimationNum(), 1);
    Check(pMesh->GetAnimation(0), "mesh");
    // The first animation load converts the document and writes the ".anm", and the second is
    // served from it. An event value changed on the way into the cache or out of it would show
    // only in the second.
    std::unique_ptr<cAnimation> pAnim(mLoader.LoadAnimation(sDae, nullptr));
    Check(pAnim.get(), "animation file");
    ASSERT_TRUE(cSystem::FileExists(cMeshLoaderMSH::GetCachePath(sDae, "anm")));
    std::unique_ptr<cAnimation> pCached(mLoader.LoadAnimation(sDae, nullptr));
    Check(pCached.get(), "animation cache");
  }
}

// A triangle can stand for a whole shape, because a collider is made from the box around its
// geometry: corners (0,0,0), (2,0,0) and (0,4,6) span 2 x 4 x 6.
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
  // The capsule is second although its node comes first in the scene; the colliders stand in the
  // order of their geometries in the library. It belongs to its parent "Body", while the top-level
  // box goes to the first sub-mesh, here the same one.
  cMeshCollider* pCaps = pSub->GetCollider(1);
  EXPECT_EQ(pCaps->mType, eCollideShapeType_Capsule);
  // A capsule has a radius in x and its length in y: a box 2 wide and 4 high gives 1 and 4.
  EXPECT_NEAR(pCaps->mvSize.x, 1, 1e-5f);
  EXPECT_NEAR(pCaps->mvSize.y, 4, 1e-5f);
  cMeshCollider* pBox = pSub->GetCollider(0);
  EXPECT_EQ(pBox->mType, eCollideShapeType_Box);
  EXPECT_NEAR(pBox->mvSize.x, 2, 1e-5f);
  EXPECT_NEAR(pBox->mvSize.y, 4, 1e-5f);
  EXPECT_NEAR(pBox->mvSize.z, 6, 1e-5f);
  // The offset is the node's place plus the centre of the geometry's box. In z that is 10 + 6 / 2
  // = 13, and in y 0 + 4 / 2 = 2.
  EXPECT_NEAR(pBox->m_mtxOffset.GetTranslation().z, 13, 1e-5f);
  EXPECT_NEAR(pBox->m_mtxOffset.GetTranslation().y, 2, 1e-5f);
}

// What a modelling tool's exporter writes: quads in a polygon list, every input at one offset,
// matrices for transforms and an effect without a texture.
TEST_F(MeshLoaderColladaTest, ExporterWrittenCubeLoadsWithItsQuadsFannedIntoOutwardTriangles) {
  std::string sObj = "o Crate\n";
  // The integer divisions walk round a square: for i from 0 to 3 they give (0,0), (2,0), (2,2) and
  // (0,2) at z = 0, and for 4 to 7 the same corners at z = 2.
  for (int i = 0; i < 8; ++i) {
    sObj += "v " + std::to_string(2 * (((i + 1) / 2) % 2)) + " " + std::to_string(2 * ((i / 2) % 2)) + " " +
            std::to_string(2 * (i / 4)) + "\n";
  }
  // OBJ indices start at 1, and each corner is position/texture/normal. The six quads are listed
  // so that their corners run counter-clockwise seen from outside.
  sObj += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 -1\nvn 0 0 1\nvn 0 -1 0\nvn 1 0 0\nvn 0 1 0\nvn -1 0 0\n"
          "f 1/1/1 4/4/1 3/3/1 2/2/1\nf 5/1/2 6/2/2 7/3/2 8/4/2\nf 1/1/3 2/2/3 6/3/3 5/4/3\n"
          "f 2/1/4 3/2/4 7/3/4 6/4/4\nf 3/1/5 4/2/5 8/3/5 7/4/5\nf 4/1/6 1/2/6 5/3/6 8/4/6\n";
  const tWString sObjPath = mFolder.Write("crate.obj", sObj);
  const std::string sDae = cString::To8Char(mFolder.Path("crate.dae"));
  const std::string sCommand =
      "assimp export '" + cString::To8Char(sObjPath) + "' '" + sDae + "' -fcollada > /dev/null 2>&1";
  // The exit code alone is not relied on; the file must be there as well. On a machine without the
  // tool the test is skipped, not failed.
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
  // The quads' corners are joined again after being fanned into triangles: 12 triangles have 36
  // corners, and 24 different vertices remain, four a face.
  EXPECT_EQ(pBuffer->GetVertexNum(), 24);
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(pSub->GetBoundingMin()[c], 0, 1e-5f);
    EXPECT_NEAR(pSub->GetBoundingMax()[c], 2, 1e-5f);
  }
  // Each engine triangle is wound against its face normal, the document's winding reversed.
  const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  const float* pNorm = pBuffer->GetFloatArray(eVertexBufferElement_Normal);
  const uint32_t* pIdx = pBuffer->GetIndices();
  // Positions take four floats a vertex and normals three, so the two arrays need different
  // factors for the same vertex.
  const auto Pos = [&](uint32_t i) { return cVector3f(pPos[4 * i], pPos[4 * i + 1], pPos[4 * i + 2]); };
  for (int t = 0; t < 12; ++t) {
    const cVector3f vA = Pos(pIdx[3 * t]), vB = Pos(pIdx[3 * t + 1]), vC = Pos(pIdx[3 * t + 2]);
    // The cross product of two edges gives the side a triangle faces by its winding. A dot product
    // of -1 with the vertex normal means the two point in opposite directions.
    const cVector3f vFace = cMath::Vector3Normalize(cMath::Vector3Cross(vB - vA, vC - vA));
    const uint32_t i = pIdx[3 * t];
    EXPECT_NEAR(cMath::Vector3Dot(vFace, cVector3f(pNorm[3 * i], pNorm[3 * i + 1], pNorm[3 * i + 2])), -1, 1e-4f) << t;
  }
  EXPECT_EQ(log.CountContaining("Bad normals"), 0);
  EXPECT_EQ(log.CountContaining("Free floating"), 0);
}

// ---- Files as exporters write them ----

// A 2 × 2 plate in z = 0 facing +z: one quad with positions and normals, no texture coordinates.
std::string PlateDocument(const std::string& asAsset = DaeAsset()) {
  // The corner list alternates position and normal index, as the two inputs have offsets 0 and 1:
  // "0 0 1 0 2 0 3 0" is corners 0 to 3, all with normal 0. There is no texture input, which is
  // what the test using it depends on.
  const std::string sGeom =
      "<geometry id=\"plate\" name=\"plate\"><mesh>" + test::DaeSource("plate-pos", "0 0 0 2 0 0 2 2 0 0 2 0", 4, 3) +
      test::DaeSource("plate-norm", "0 0 1", 1, 3) +
      "<vertices id=\"plate-vtx\"><input semantic=\"POSITION\" source=\"#plate-pos\"/></vertices>"
      "<polylist count=\"1\"><input semantic=\"VERTEX\" source=\"#plate-vtx\" offset=\"0\"/>"
      "<input semantic=\"NORMAL\" source=\"#plate-norm\" offset=\"1\"/><vcount>4</vcount>"
      "<p>0 0 1 0 2 0 3 0</p></polylist></mesh></geometry>";
  return DaeDocument(asAsset, "<library_geometries>" + sGeom + "</library_geometries>" +
                                  DaeScene("<node id=\"Plate\"><instance_geometry url=\"#plate\"/></node>"));
}

// The document an exporter writes from a scene, or empty when the machine has no exporter.
std::string Export(test::cTempFolder& aFolder, const std::string& asName, const std::string& asObj) {
  // Returns the path of the written file, not its text. An empty string means the command failed
  // or left no file, and the caller then goes on without it.
  const tWString sObj = aFolder.Write(asName + ".obj", asObj);
  const std::string sDae = cString::To8Char(aFolder.Path(asName + ".dae"));
  const std::string sCommand =
      "assimp export '" + cString::To8Char(sObj) + "' '" + sDae + "' -fcollada > /dev/null 2>&1";
  if (std::system(sCommand.c_str()) != 0 || !fs::exists(sDae)) return "";
  return sDae;
}

TEST_F(MeshLoaderColladaTest, GeometryWithoutTextureCoordinatesLoadsWithUnitTangentsAndIsThenServedFromItsCache) {
  // The hand-written plate is tested on any machine, and the exported one joins it only where the
  // tool exists.
  std::vector<std::pair<std::string, tWString>> vFiles = {{"hand-written", mFolder.Write("plate.dae", PlateDocument())}};
  const std::string sExported =
      Export(mFolder, "exported", "o Plate\nv 0 0 0\nv 2 0 0\nv 2 2 0\nv 0 2 0\nvn 0 0 1\nf 1//1 2//1 3//1 4//1\n");
  if (!sExported.empty()) vFiles.emplace_back("exported", cString::To16Char(sExported));
  for (const auto& [sWhat, sDae] : vFiles) {
    SCOPED_TRACE(sWhat);
    SetAge(sDae, 100);
    test::cLogCapture log;
    std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
    ASSERT_NE(pMesh, nullptr);
    EXPECT_EQ(log.CountContaining("No tex coords for geometry"), 1);
    ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
    // The test's own buffer type shows its element arrays directly, where the interface only hands
    // out pointers without a length.
    auto* pBuffer = static_cast<test::cTestVertexBuffer*>(pMesh->GetSubMesh(0)->GetVertexBuffer());
    ASSERT_NE(pBuffer, nullptr);
    ASSERT_EQ(pBuffer->GetVertexNum(), 4);
    EXPECT_EQ(pBuffer->GetIndexNum(), 6);
    for (int c = 0; c < 2; ++c) {
      EXPECT_NEAR(pMesh->GetSubMesh(0)->GetBoundingMin()[c], 0, 1e-5f);
      EXPECT_NEAR(pMesh->GetSubMesh(0)->GetBoundingMax()[c], 2, 1e-5f);
    }
    const auto& vTex = pBuffer->mvElements[eVertexBufferElement_TexCoord0].mvFloats;
    const auto& vNorm = pBuffer->mvElements[eVertexBufferElement_Normal].mvFloats;
    const auto& vTan = pBuffer->mvElements[eVertexBufferElement_Tangent].mvFloats;
    // Four vertices with four tangent numbers each. The size is asserted first because the loop
    // below indexes the array directly.
    ASSERT_EQ(vTan.size(), 16u);
    for (size_t v = 0; v < 4; ++v) {
      SCOPED_TRACE(v);
      // Texture coordinate 0, stored with v flipped.
      EXPECT_EQ(vTex[v * 3], 0.0f);
      EXPECT_EQ(vTex[v * 3 + 1], 1.0f);
      // With one texture coordinate for the whole plate there are no differences to derive a
      // tangent from. The loader still has to give a usable one: of length 1, at right angles to
      // the normal, with a sign of 1 or -1.
      const cVector3f vT(vTan[v * 4], vTan[v * 4 + 1], vTan[v * 4 + 2]);
      EXPECT_NEAR(vT.Length(), 1.0f, 1e-5f);
      EXPECT_NEAR(cMath::Vector3Dot(vT, cVector3f(vNorm[v * 3], vNorm[v * 3 + 1], vNorm[v * 3 + 2])), 0.0f, 1e-5f);
      EXPECT_EQ(std::fabs(vTan[v * 4 + 3]), 1.0f);
    }
    // kMeshLoadFlag_NoMaterials does not make a load partial: the cache is written all the same.
    ASSERT_TRUE(cSystem::FileExists(cMeshLoaderMSH::GetCachePath(sDae, "msh")));

    // Converted once: the second load is the cache's, which the MSH loader takes as sound.
    test::cLogCapture second;
    pMesh.reset(mLoader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
    ASSERT_NE(pMesh, nullptr);
    EXPECT_EQ(pMesh->GetSubMeshNum(), 1);
    EXPECT_EQ(second.CountContaining("Reloading collada file"), 0);
    EXPECT_EQ(second.CountContaining("broken"), 0);
    EXPECT_EQ(second.CountContaining("version instead"), 0);
    EXPECT_EQ(second.CountContaining("corrupt"), 0);
  }
}

TEST_F(MeshLoaderColladaTest, OnlyAWholeLoadWritesOrReplacesTheMshCache) {
  const tWString sDae = mFolder.Write("strip.dae", SkinnedStripDocument());
  SetAge(sDae, 100);
  const tWString sMsh = cMeshLoaderMSH::GetCachePath(sDae, "msh");
  const fs::path msh(cString::To8Char(sMsh));
  // 0x1 leaves out geometries, 0x4 animations and 0x5 both. A cache written from any of these
  // would later be served as the whole mesh, with parts gone.
  for (uint32_t lFlags : {0x1u, 0x4u, 0x5u}) {
    SCOPED_TRACE(lFlags);
    std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sDae, lFlags));
    ASSERT_NE(pMesh, nullptr);
    EXPECT_FALSE(fs::exists(msh));
  }
  std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_TRUE(fs::exists(msh));

  // An out-of-date cache is left as it is by a partial load, and replaced by the next whole one.
  SetAge(sMsh, 200);
  // The time is read back after ageing, so "unchanged" and "newer" can be tested exactly without
  // depending on the clock.
  const auto oldTime = fs::last_write_time(msh);
  for (uint32_t lFlags : {0x1u, 0x4u}) {
    pMesh.reset(mLoader.LoadMesh(sDae, lFlags));
    ASSERT_NE(pMesh, nullptr);
    EXPECT_EQ(fs::last_write_time(msh), oldTime);
  }
  pMesh.reset(mLoader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_GT(fs::last_write_time(msh), oldTime);
  // The cache was just replaced and is newer than the document, so this load is served from it.
  // Sub-mesh, animation, its name and the skeleton must all have come through the file.
  pMesh.reset(mLoader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetSubMeshNum(), 1);
  ASSERT_EQ(pMesh->GetAnimationNum(), 1);
  EXPECT_EQ(pMesh->GetAnimation(0)->GetAnimationName(), "Default") << "the name a conversion gives";
  ASSERT_NE(pMesh->GetSkeleton(), nullptr);

  // A geometry library that stopped part-way gives a mesh of what was read, and no cache.
  const std::string sBroken = "<geometry id=\"bad\"><mesh>" + test::DaeSource("bad-pos", "0 0 0", 1, 3) +
                              "</mesh></geometry>";
  // The sound cube stands ahead of the broken geometry, so it has been read by the time the
  // library stops. The broken one has a source but no vertices element.
  const tWString sPart = mFolder.Write(
      "part.dae", DaeDocument(DaeAsset(), test::kDaeMaterials + "<library_geometries>" + test::DaeCubeGeometry("cube") +
                                              sBroken + "</library_geometries>" +
                                              DaeScene("<node id=\"c\"><instance_geometry url=\"#cube\"/></node>")));
  SetAge(sPart, 100);
  test::cLogCapture log;
  pMesh.reset(mLoader.LoadMesh(sPart, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetSubMeshNum(), 1);
  EXPECT_EQ(log.CountContaining("Vertices not found!"), 1);
  // A cache written now would make the loss lasting: once the cache was in place, later loads
  // would no longer log the error or try the document.
  EXPECT_FALSE(cSystem::FileExists(cMeshLoaderMSH::GetCachePath(sPart, "msh")));
}

TEST_F(MeshLoaderColladaTest, AnimationFromItsCacheKeepsTheNamesOfItsConversion) {
  const tWString sDae = mFolder.Write("walk.dae", AnimatedNodeDocument(DaeAsset()));
  SetAge(sDae, 100);
  std::unique_ptr<cAnimation> pFirst(mLoader.LoadAnimation(sDae, nullptr));
  ASSERT_NE(pFirst, nullptr);
  // Both names are the document's file name, without folders, and the load from the cache has to
  // give the same ones.
  EXPECT_EQ(pFirst->GetName(), "walk.dae");
  EXPECT_EQ(pFirst->GetAnimationName(), "walk.dae");
  mFolder.Write("walk.dae", "broken");
  SetAge(sDae, 100);
  std::unique_ptr<cAnimation> pCached(mLoader.LoadAnimation(sDae, nullptr));
  ASSERT_NE(pCached, nullptr);
  EXPECT_EQ(pCached->GetName(), pFirst->GetName());
  EXPECT_EQ(pCached->GetAnimationName(), pFirst->GetAnimationName());
  EXPECT_EQ(pCached->GetFullPath(), sDae);
  EXPECT_FLOAT_EQ(pCached->GetLength(), pFirst->GetLength());
  // The shell has its name at once but is still marked as pending. LoadAnimationData then fills in
  // the tracks, which must come from the cache, since the document was overwritten with text that
  // cannot be parsed.
  std::unique_ptr<cAnimation> pShell(mLoader.CreateAnimationForStreaming(sDae));
  ASSERT_NE(pShell, nullptr);
  EXPECT_EQ(pShell->GetName(), pFirst->GetName());
  EXPECT_TRUE(pShell->IsStreamingPending());
  ASSERT_TRUE(mLoader.LoadAnimationData(sDae, pShell.get(), kMeshLoadFlag_StreamData));
  EXPECT_EQ(pShell->GetTrackNum(), pFirst->GetTrackNum());
}

TEST_F(MeshLoaderColladaTest, ZUpHierarchyThreeLevelsDeepPlacesEveryNodeWhereTheDocumentDoes) {
  // Document (Z up): top at (1, 2, 3) turned 90 degrees about z; mid 1 along top's x, which is
  // the document's y; low 2 along z. World: top (1, 2, 3), mid (1, 3, 3), low (1, 3, 5), which
  // Y up are (-x, z, y).
  const std::string sTri = DaeGeometry("tri", "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0 1 0 0 1", 3,
                                       DaeTriangles("tri", "0 0 0 1 0 1 2 0 2"));
  const std::string sNodes =
      "<node id=\"top\"><translate>1 2 3</translate><rotate>0 0 1 90</rotate>"
      "<node id=\"mid\"><translate>1 0 0</translate>"
      "<node id=\"low\"><translate>0 0 2</translate><instance_geometry url=\"#tri\"/></node></node></node>";
  const tWString sDae = mFolder.Write(
      "tower.dae", DaeDocument(DaeAsset("Z_UP"), "<library_geometries>" + sTri + "</library_geometries>" + DaeScene(sNodes)));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetNodeNum(), 3);
  // Looked up with at(), which throws on a node name that is not expected instead of adding an
  // empty entry.
  const std::map<tString, cVector3f> mapExpected = {{"top", {-1, 3, 2}}, {"mid", {-1, 3, 3}}, {"low", {-1, 5, 3}}};
  for (int i = 0; i < pMesh->GetNodeNum(); ++i) {
    cNode3D* pNode = pMesh->GetNode(i);
    SCOPED_TRACE(pNode->GetName());
    const cVector3f vExpected = mapExpected.at(pNode->GetName());
    const cVector3f vAt = pNode->GetWorldPosition();
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(vAt[c], vExpected[c], 1e-4f);
  }
  // The triangle's turned vertices land where the document's do: its corner (1, 0, 0) is at
  // document (1, 4, 5), which is (-1, 5, 4) Y up.
  cNode3D* pLow = nullptr;
  for (int i = 0; i < pMesh->GetNodeNum(); ++i) {
    if (pMesh->GetNode(i)->GetName() == "low") pLow = pMesh->GetNode(i);
  }
  ASSERT_NE(pLow, nullptr);
  // The corner is given in the node's own space, already turned: document (1, 0, 0) becomes (-1,
  // 0, 0). Taking it through the world matrix shows that vertices and nodes were converted in the
  // same way; with only one of them turned the point would land elsewhere.
  const cVector3f vCorner = cMath::MatrixMul(pLow->GetWorldMatrix(), cVector3f(-1, 0, 0));
  EXPECT_NEAR(vCorner.x, -1, 1e-4f);
  EXPECT_NEAR(vCorner.y, 5, 1e-4f);
  EXPECT_NEAR(vCorner.z, 4, 1e-4f);
}

TEST_F(MeshLoaderColladaTest, AnimationKeyedFromFrameOneToThirtyShowsItsLastPoseAtItsEnd) {
  // Keys at frames 1 and 30 of 30 per second, no scene times: the exporter's usual file.
  const std::string sAnim =
      "<library_animations><animation id=\"move\"><source id=\"t\"><float_array count=\"2\">0.0333333 1"
      "</float_array></source><source id=\"v\"><float_array count=\"6\">0 0 0 2 0 0</float_array></source>"
      "<sampler id=\"s\"><input semantic=\"INPUT\" source=\"#t\"/><input semantic=\"OUTPUT\" source=\"#v\"/>"
      "</sampler><channel source=\"#s\" target=\"box/trans\"/></animation></library_animations>";
  const tWString sDae = mFolder.Write(
      "late.dae", DaeDocument(DaeAsset(), sAnim + DaeScene("<node id=\"box\"><translate sid=\"trans\">0 0 0</translate></node>")));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  std::unique_ptr<cAnimation> pAnim(loader.LoadAnimation(sDae, nullptr));
  ASSERT_NE(pAnim, nullptr);
  // The length is the time of the last key, 1, and not the 0.967 seconds between the two keys.
  // With the shorter length, playback would stop before the last pose.
  EXPECT_FLOAT_EQ(pAnim->GetLength(), 1.0f);
  cAnimationTrack* pTrack = pAnim->GetTrackByName("box");
  ASSERT_NE(pTrack, nullptr);
  // The track blends with a small term against equal key times, hence the tolerance.
  EXPECT_NEAR(pTrack->GetInterpolatedKeyFrame(pAnim->GetLength(), false).mvTrans.x, 2.0f, 1e-3f);
}

TEST_F(MeshLoaderColladaTest, CachesAreWrittenOnlyWhereTheRealFolderLiesInsideAResourceFolder) {
  cMeshLoaderCollada loader(&mDevice, &mMsh, true);
  // Only "res" is allowed, which is narrower than the fixture's setting, so other folders inside
  // the temporary one count as outside.
  loader.SetCacheFolders({mFolder.Path("res")});
  mFolder.Write("res/models/cube.dae", CubeDocument());
  mFolder.Write("outside/cube.dae", CubeDocument());
  // "linked" leads out of the resource folder and "alias" to another folder within it. The files
  // are written first because that creates the folders the links point to.
  fs::create_directory_symlink(cString::To8Char(mFolder.Path("outside")), cString::To8Char(mFolder.Path("res/linked")));
  fs::create_directory_symlink(cString::To8Char(mFolder.Path("res/models")), cString::To8Char(mFolder.Path("res/alias")));
  // What counts is where the folder really is, not how the path is spelled: "res/linked" begins
  // with the allowed folder and is refused, while "res/alias" is accepted because its target lies
  // inside.
  const struct {
    const char* msFile;
    bool mbWritten;
  } vCases[] = {{"res/models/cube.dae", true}, {"outside/cube.dae", false}, {"res/linked/cube.dae", false},
                {"res/alias/cube.dae", true}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msFile);
    const tWString sDae = mFolder.Path(c.msFile);
    const fs::path msh(cString::To8Char(cMeshLoaderMSH::GetCachePath(sDae, "msh")));
    // Two of the paths reach the same real file as an earlier case. Without this removal a cache
    // from the first case would still be there for the alias, and the check would pass without a
    // write.
    fs::remove(msh);
    SetAge(sDae, 100);
    test::cLogCapture log;
    std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
    ASSERT_NE(pMesh, nullptr);
    EXPECT_EQ(pMesh->GetSubMeshNum(), 1);
    EXPECT_EQ(fs::exists(msh), c.mbWritten);
    EXPECT_EQ(log.CountContaining("would lie outside the resource folders, not written"), c.mbWritten ? 0 : 1);
  }
  // Looks at the real folder once more, where a cache written through the link would have ended
  // up.
  EXPECT_FALSE(fs::exists(cString::To8Char(mFolder.Path("outside/cube.dae.msh"))));
}

// The engine's way: the loaders under the resources module, whose resource folders are the
// only places caches go.
class cColladaBackEnd : public iLowLevelResources {
 public:
  explicit cColladaBackEnd(iLowLevelGraphics* apDevice) : mpDevice(apDevice) {}
  // The handler gets both loaders, and the COLLADA loader is also given the MSH loader, so the
  // same object serves ".msh" files directly and as its cache reader. The handler's MSH loader
  // must therefore live as long as the COLLADA one.
  void AddMeshLoaders(cMeshLoaderHandler* apHandler) override {
    auto* pMsh = new cMeshLoaderMSH(mpDevice);
    apHandler->AddLoader(pMsh);
    apHandler->AddLoader(new cMeshLoaderCollada(mpDevice, pMsh, true));
  }
  // Borrowed, not owned: the device must outlive this back end and the loaders made with it.
  iLowLevelGraphics* mpDevice;
};

TEST_F(MeshLoaderColladaTest, UnderTheResourcesModuleCachesGoOnlyIntoItsResourceFolders) {
  const tWString sInside = mFolder.Write("res/cube.dae", CubeDocument());
  const tWString sOutside = mFolder.Write("other/cube.dae", CubeDocument());
  // The back end and the system are declared ahead of the resources module, so they are destroyed
  // after it and its pointers to them stay valid to the end.
  cColladaBackEnd backEnd(&mDevice);
  cSystem system(nullptr);
  cResources resources(&backEnd, nullptr);
  resources.AddResourceDir(mFolder.Path("res"), true);
  resources.Init(nullptr, &system, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  for (const auto& [sDae, bWritten] : {std::pair{sInside, true}, std::pair{sOutside, false}}) {
    SCOPED_TRACE(cString::To8Char(sDae));
    SetAge(sDae, 100);
    std::unique_ptr<cMesh> pMesh(resources.GetMeshLoaderHandler()->LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
    ASSERT_NE(pMesh, nullptr);
    // The loaders here were given no cache folders by the test. That the inside file gets a cache
    // and the outside one does not shows that the module passed its own folders on.
    EXPECT_EQ(cSystem::FileExists(cMeshLoaderMSH::GetCachePath(sDae, "msh")), bWritten);
  }
}

TEST_F(MeshLoaderColladaTest, APassedSkeletonsUnanimatedBonesGetOneRestKeyAndABoneWithoutANodeIsReported) {
  // "box" is keyed at 1 and 2 within a scene running from 1 to 3; "still" is at its bind pose;
  // "offset" sits at (1, 2, 3) unturned while its bone is at (0, 2, 0) turned 90 degrees about z.
  const std::string sAnim =
      "<library_animations><animation id=\"move\"><source id=\"t\"><float_array count=\"2\">1 2</float_array>"
      "</source><source id=\"v\"><float_array count=\"6\">0 0 0 2 0 0</float_array></source><sampler id=\"s\">"
      "<input semantic=\"INPUT\" source=\"#t\"/><input semantic=\"OUTPUT\" source=\"#v\"/></sampler>"
      "<channel source=\"#s\" target=\"box/trans\"/></animation></library_animations>";
  const std::string sScene = DaeScene(
      "<node id=\"box\"><translate sid=\"trans\">0 0 0</translate></node>"
      "<node id=\"still\"><translate>0 3 0</translate></node>"
      "<node id=\"offset\"><translate>1 2 3</translate></node>",
      "<extra><technique profile=\"MAYA\"><param name=\"start_time\">1</param><param name=\"end_time\">3</param>"
      "</technique></extra>");
  const tWString sDae = mFolder.Write("rest.dae", DaeDocument(DaeAsset(), sAnim + sScene));
  cSkeleton skeleton;
  // Bones hang directly under the skeleton's root, so each matrix given here is relative to that
  // root. The bone's name is also used as its second argument.
  const auto AddBone = [&](const tString& asName, const cMatrixf& amtx) {
    skeleton.GetRootBone()->CreateChildBone(asName, asName)->SetTransform(amtx);
  };
  AddBone("box", cMatrixf_Identity);
  AddBone("still", cMath::MatrixTranslate(cVector3f(0, 3, 0)));
  cMatrixf mtxTurned = cMath::MatrixRotateZ(cMath::ToRad(90));
  mtxTurned.SetTranslation(cVector3f(0, 2, 0));
  AddBone("offset", mtxTurned);
  AddBone("ghost", cMath::MatrixTranslate(cVector3f(4, 0, 0)));

  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  test::cLogCapture log;
  std::unique_ptr<cAnimation> pAnim(loader.LoadAnimation(sDae, &skeleton));
  ASSERT_NE(pAnim, nullptr);
  // The scene's span, not the keys' (which end 1 after the start).
  EXPECT_FLOAT_EQ(pAnim->GetLength(), 2);
  // A bone without a node has no pose to take from the document, so it is named in the log and
  // gets no track, not even a rest key.
  EXPECT_EQ(log.Count("WARNING: Couldn't find node for bone 'ghost'\n"), 1);
  EXPECT_EQ(pAnim->GetTrackByName("ghost"), nullptr);

  struct cRestCase {
    tString msBone;
    cVector3f mvTrans;
    cQuaternion mqRot;
  };
  const float fHalf = std::sqrt(0.5f);
  // The rest key holds what is left between node and bone. For "offset" that is (1, 2, 3) - (0, 2,
  // 0) = (1, 0, 3), and since the node is unturned, the bone's 90 degrees have to be undone: -90
  // about z is w = 0.7071, z = -0.7071. "still" sits exactly on its bone and leaves nothing.
  const cRestCase vCases[] = {
      {"still", {0, 0, 0}, cQuaternion_Identity},
      // N.t - B.t, and rot(N) x rot(B)^-1: a turn of -90 degrees about z.
      {"offset", {1, 0, 3}, cQuaternion(fHalf, 0, 0, -fHalf)},
  };
  for (const cRestCase& c : vCases) {
    SCOPED_TRACE(c.msBone);
    cAnimationTrack* pTrack = pAnim->GetTrackByName(c.msBone);
    ASSERT_NE(pTrack, nullptr);
    ASSERT_EQ(pTrack->GetKeyFrameNum(), 1);
    const cKeyFrame* pKey = pTrack->GetKeyFrame(0);
    // The rest key lies at the start of the animation and not at the scene's start time, which is
    // 1 here.
    EXPECT_FLOAT_EQ(pKey->mfTime, 0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(pKey->mvTrans[i], c.mvTrans[i], 1e-5f);
    const cQuaternion q = pKey->GetRotation();
    // q and -q are the same turn.
    EXPECT_NEAR(std::fabs(cMath::QuaternionDot(q, c.mqRot)), 1, 1e-4f);
  }
}

TEST_F(MeshLoaderColladaTest, AControllerJointWithoutANodeIsReportedByTheMeshAndByTheAnimationLoad) {
  std::string sDoc = SkinnedStripDocument();
  const std::string sJoints = "<Name_array count=\"2\">root tip</Name_array>";
  // Makes sure the text to be replaced is there. If the shared document changed its wording,
  // replace would get an invalid position and throw, which says less than this failure.
  ASSERT_NE(sDoc.find(sJoints), std::string::npos);
  sDoc.replace(sDoc.find(sJoints), sJoints.size(), "<Name_array count=\"3\">root tip elbow</Name_array>");
  const tWString sDae = mFolder.Write("strip.dae", sDoc);
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(log.Count("Bone 'elbow' does not exist\n"), 1);
  log.Clear();
  std::unique_ptr<cAnimation> pAnim(loader.LoadAnimation(sDae, nullptr));
  ASSERT_NE(pAnim, nullptr);
  // The two loads word this differently: the animation's line ends with a full stop and the mesh's
  // does not. As Count compares whole lines, the two cannot be mistaken for each other.
  EXPECT_EQ(log.Count("Bone 'elbow' does not exist.\n"), 1);
  EXPECT_NE(pAnim->GetTrackByName("tip"), nullptr);
}

TEST_F(MeshLoaderColladaTest, NodeNamesMakeCollidersOrCollideShapesByTheirPrefixAndShapeWord) {
  struct cCase {
    std::string msNode, msPositions;
    bool mbSubMesh, mbCollideShape;  // a sub-mesh, and whether it is a collide shape
    eCollideShapeType mType;         // else the collider's shape and size
    cVector3f mvSize, mvCentre;
    bool mbChar;
  };
  // Each name gives the size of the box around its triangle, so s246 spans 2 x 4 x 6. The centres
  // expected below are half of these.
  const std::string s246 = "0 0 0 2 0 0 0 4 6", s222 = "0 0 0 2 0 0 0 2 2", s242 = "0 0 0 2 0 0 0 4 2";
  // The prefix decides collider or not, and the next piece the shape. "mesh" in lower case keeps
  // the sub-mesh as a collide shape, whereas "Mesh" is not recognised and gives a box. A sphere
  // takes half the width on all three axes; a cylinder or capsule halves x only and keeps y and z.
  // In rows that make a sub-mesh the shape type is a filler that is not checked.
  const std::vector<cCase> vCases = {
      {"Body", s246, true, false, eCollideShapeType_Box, {}, {}, false},
      {"_collider_mesh", s246, true, true, eCollideShapeType_Box, {}, {}, false},
      {"_", s246, true, false, eCollideShapeType_Box, {}, {}, false},
      {"_wall", s246, true, true, eCollideShapeType_Box, {}, {}, false},
      {"_collider", s246, true, true, eCollideShapeType_Box, {}, {}, false},
      {"_collider_Mesh", s246, false, false, eCollideShapeType_Box, {2, 4, 6}, {1, 2, 3}, false},
      {"_Collider_BOX", s246, false, false, eCollideShapeType_Box, {2, 4, 6}, {1, 2, 3}, false},
      {"_charcollider_sphere", s222, false, false, eCollideShapeType_Sphere, {1, 1, 1}, {1, 1, 1}, true},
      {"_collider_cylinder", s242, false, false, eCollideShapeType_Cylinder, {1, 4, 2}, {1, 2, 1}, false},
      {"_collider_Capsule", s242, false, false, eCollideShapeType_Capsule, {1, 4, 2}, {1, 2, 1}, false},
      // Pieces after the shape word are not read, empty pieces are skipped, and the character
      // prefix is lower-cased like the plain one.
      {"_collider_box_1", s246, false, false, eCollideShapeType_Box, {2, 4, 6}, {1, 2, 3}, false},
      {"__collider__sphere", s222, false, false, eCollideShapeType_Sphere, {1, 1, 1}, {1, 1, 1}, false},
      {"_CHARCOLLIDER_Box", s246, false, false, eCollideShapeType_Box, {2, 4, 6}, {1, 2, 3}, true},
      {"_charcollider_mesh", s246, true, true, eCollideShapeType_Box, {}, {}, false},
  };
  // Geometries and nodes are written in the order of the table, so the colliders can later be
  // matched to the rows by counting along.
  std::string sGeometries, sNodes;
  for (size_t i = 0; i < vCases.size(); ++i) {
    const std::string sId = "g" + std::to_string(i);
    sGeometries += DaeGeometry(sId, vCases[i].msPositions, 3, "0 0 1", 1, "0 0", 1, DaeTriangles(sId, "0 0 0 1 0 0 2 0 0"));
    sNodes += "<node id=\"n" + std::to_string(i) + "\" name=\"" + vCases[i].msNode + "\"><instance_geometry url=\"#" +
              sId + "\"/></node>";
  }
  const tWString sDae = mFolder.Write(
      "names.dae", DaeDocument(DaeAsset(), "<library_geometries>" + sGeometries + "</library_geometries>" + DaeScene(sNodes)));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  // Colliders of top-level nodes belong to the first sub-mesh, in document order.
  cSubMesh* pFirst = pMesh->GetSubMesh(0);
  ASSERT_NE(pFirst, nullptr);
  // The two counters tally what the table promises. Compared with the mesh's totals at the end,
  // they catch anything made in addition to it.
  int lSubMeshes = 0, lColliders = 0;
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msNode);
    cSubMesh* pSub = pMesh->GetSubMeshName(c.msNode);
    EXPECT_EQ(pSub != nullptr, c.mbSubMesh);
    if (c.mbSubMesh) {
      ++lSubMeshes;
      if (pSub) {
        EXPECT_EQ(pSub->IsCollideShape(), c.mbCollideShape);
      }
      continue;
    }
    // An ASSERT, so that a collider the loader failed to make ends the test here and is not
    // fetched with an index past the end.
    ASSERT_LT(lColliders, pFirst->GetColliderNum());
    const cMeshCollider* pCollider = pFirst->GetCollider(lColliders++);
    EXPECT_EQ(pCollider->mType, c.mType);
    EXPECT_EQ(pCollider->mbCharCollider, c.mbChar);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(pCollider->mvSize[k], c.mvSize[k], 1e-5f);
    // Placed at the centre of the geometry's box; a cylinder or a capsule is also turned 90
    // degrees about z.
    const cVector3f vAt = pCollider->m_mtxOffset.GetTranslation();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(vAt[k], c.mvCentre[k], 1e-5f);
    const bool bTurned = c.mType == eCollideShapeType_Cylinder || c.mType == eCollideShapeType_Capsule;
    const cMatrixf mtxTurn = bTurned ? cMath::MatrixRotateZ(cMath::ToRad(90)) : cMatrixf_Identity;
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(pCollider->m_mtxOffset.m[r][k], mtxTurn.m[r][k], 1e-5f);
    }
  }
  EXPECT_EQ(pMesh->GetSubMeshNum(), lSubMeshes);
  EXPECT_EQ(pFirst->GetColliderNum(), lColliders);
}

// A document whose only geometry is a collider makes no sub-mesh, so its collider has nowhere to
// go: it is dropped without a line, and the mesh is still returned.
TEST_F(MeshLoaderColladaTest, ACollidersOnlyDocumentKeepsNoColliderAndSaysNothingOfIt) {
  const tWString sDae = mFolder.Write(
      "only_collider.dae",
      DaeDocument(DaeAsset(), "<library_geometries>" +
                                  DaeGeometry("box", "0 0 0 2 0 0 0 4 6", 3, "0 0 1", 1, "0 0", 1,
                                              DaeTriangles("box", "0 0 0 1 0 0 2 0 0")) +
                                  "</library_geometries>" +
                                  DaeScene("<node id=\"c\" name=\"_collider_box\"><instance_geometry url=\"#box\"/></node>")));
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetSubMeshNum(), 0);
  // In contrast to a collider whose parent node is named but has no sub-mesh, which does get this
  // line in the next test.
  EXPECT_EQ(log.CountContaining("for collider was not found"), 0);
}

TEST_F(MeshLoaderColladaTest, GeometriesWithoutNodesAndCollidersWithoutSubMeshesAreDroppedWithTheirLines) {
  const auto Tri = [](const std::string& asId) {
    return DaeGeometry(asId, "0 0 0 1 0 0 0 1 0", 3, "0 0 1", 1, "0 0", 1, DaeTriangles(asId, "0 0 0 1 0 0 2 0 0"));
  };
  // "lost" has no node and there is no controller; "orphan" no node, and the only controller
  // (no target) has no node either; the collider's parent "Nowhere" makes no sub-mesh (its
  // geometry does not exist), so nothing takes the collider.
  const std::string sCtrl =
      "<library_controllers><controller id=\"loose\"><skin><source id=\"j\"><Name_array count=\"1\">Body"
      "</Name_array></source></skin></controller></library_controllers>";
  const std::string sNodes =
      "<node id=\"b\" name=\"Body\"><instance_geometry url=\"#body\"/></node>"
      "<node id=\"p\" name=\"Nowhere\"><instance_geometry url=\"#missing\"/>"
      "<node id=\"c\" name=\"_collider_box\"><instance_geometry url=\"#box\"/></node></node>";
  // "orphan" stands between the other two, so its lines come after those for "body" and ahead of
  // the collider's.
  const std::string sLibrary = "<library_geometries>" + Tri("body") + Tri("orphan") + Tri("box") + "</library_geometries>";
  struct cCase {
    std::string msLabel, msDocument;
    std::vector<std::string> mvLines;
  };
  // The lines are listed in the order in which they must appear, as the order is compared too.
  // Without a controller, "orphan" draws a warning and an error; with one, the loose controller is
  // guessed for both geometries, and its own lack of a node is reported as well.
  const std::vector<cCase> vCases = {
      {"no controller", DaeDocument(DaeAsset(), sLibrary + DaeScene(sNodes)),
       {"WARNING: No controller refered to the geometry!\n", "No node with geometry id 'orphan'\n",
        "Sub mesh 'Nowhere' for collider was not found!\n", "Cannot find submesh 'Nowhere' in node!\n"}},
      // "Body", read first, guesses its skin before "orphan" looks for its node.
      {"guessed controller", DaeDocument(DaeAsset(), sLibrary + sCtrl + DaeScene(sNodes)),
       {"WARNING: Guessing controller as target=''!\n",
        "WARNING: No controller for for geometry orphan, guessing on loose target = ''\n",
        "WARNING: No node for controller 'loose'\n", "No node with geometry id 'orphan'\n",
        "Sub mesh 'Nowhere' for collider was not found!\n"}},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msLabel);
    const tWString sDae = mFolder.Write("lost.dae", c.msDocument);
    cMeshLoaderCollada loader(&mDevice, &mMsh, false);
    test::cLogCapture log;
    std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
    ASSERT_NE(pMesh, nullptr);
    for (const std::string& sLine : c.mvLines) EXPECT_EQ(log.CountContaining(sLine), 1) << sLine;
    // In the order of the steps that give them: geometry after geometry, then the colliders, then
    // the node tree.
    std::vector<std::string> vSeen;
    // Picks the expected lines out of the full log in the order they were logged. This works
    // because no expected text is part of another, so a logged line is added once at most.
    for (const std::string& sLogged : log.Lines()) {
      for (const std::string& sLine : c.mvLines)
        if (sLogged.find(sLine) != std::string::npos) vSeen.push_back(sLine);
    }
    EXPECT_EQ(vSeen, c.mvLines);
    // Whole lines: the geometry without a node is an error, the collider without its sub-mesh a
    // plain line.
    EXPECT_EQ(log.Count("ERROR: No node with geometry id 'orphan'\n"), 1);
    EXPECT_EQ(log.Count("Sub mesh 'Nowhere' for collider was not found!\n"), 1);
    // The errors go under the label mask of graphics and resources.
    EXPECT_EQ(log.LabelsContaining("No node with geometry id 'orphan'"), std::vector<int>{36});
    // The vector has one entry of 36 in the first case and none in the second, where this line is
    // not among those expected.
    EXPECT_EQ(log.LabelsContaining("Cannot find submesh 'Nowhere' in node!\n"),
              std::vector<int>(c.msLabel == "no controller" ? 1 : 0, 36));
    ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
    EXPECT_EQ(pMesh->GetSubMesh(0)->GetName(), "Body");
    EXPECT_EQ(pMesh->GetSubMesh(0)->GetColliderNum(), 0);
  }
}

TEST_F(MeshLoaderColladaTest, AMaterialThatCannotBeMadeLeavesTheSubMeshWithItsNameOnly) {
  test::cCoreBoxBackEnd backEnd;
  cResources resources(&backEnd, &mDevice);
  // Only the parts needed for a material manager are set up; the other modules are passed as null.
  resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(resources.GetMaterialManager(), nullptr);
  const tWString sDae = mFolder.Write("cube.dae", CubeDocument());
  cMeshLoaderCollada loader(&mDevice, &mMsh, false);
  // With a material manager the loader tries to make the material the document names. The other
  // two managers stay null, as the cube gives no cause to use them.
  loader.SetManagers(resources.GetMaterialManager(), nullptr, nullptr);
  test::cLogCapture log;
  std::unique_ptr<cMesh> pMesh(loader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  // The name is kept although the material could not be made, so the sub-mesh still says what it
  // wanted.
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterialName(), "wood.mat");
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterial(), nullptr);
  EXPECT_EQ(log.Count("ERROR: Couldn't create material 'wood.mat' for object 'cube'\n"), 1);
  EXPECT_EQ(log.LabelsContaining("for object 'cube'"), std::vector<int>{36});
  // Load flag 0x2 asks for no material at all.
  log.Clear();
  // The name is filled in under this flag as well. What is left out is the attempt to create the
  // material, and with it the error line.
  std::unique_ptr<cMesh> pBare(loader.LoadMesh(sDae, kMeshLoadFlag_NoMaterials));
  ASSERT_NE(pBare, nullptr);
  EXPECT_EQ(pBare->GetSubMesh(0)->GetMaterialName(), "wood.mat");
  EXPECT_EQ(log.CountContaining("Couldn't create material"), 0);
}

TEST_F(MeshLoaderColladaTest, StreamingAsksTheMeshCacheOnlyWhenItIsNotOlderThanTheDocumentAndNeverWithoutTheCache) {
  const tWString sDae = mFolder.Write("cube.dae", CubeDocument());
  SetAge(sDae, 100);
  std::unique_ptr<cMesh> pMesh(mLoader.LoadMesh(sDae, 0));
  ASSERT_NE(pMesh, nullptr);
  const tWString sMsh = cMeshLoaderMSH::GetCachePath(sDae, "msh");
  ASSERT_TRUE(cSystem::FileExists(sMsh));
  EXPECT_TRUE(mLoader.CanStreamMesh(sDae));
  std::unique_ptr<cMesh> pShell(mLoader.CreateMeshForStreaming(sDae));
  // The shell is an empty mesh: it has the document's path but no sub-meshes until LoadMeshData
  // fills it.
  ASSERT_NE(pShell, nullptr);
  EXPECT_EQ(pShell->GetFullPath(), sDae);
  // The shell is the MSH loader's for the cache: named after the cache file, marked for streaming.
  EXPECT_EQ(pShell->GetName(), cString::To8Char(cString::GetFileNameW(sMsh)));
  EXPECT_TRUE(pShell->IsCreatedForStreaming());
  EXPECT_EQ(pShell->GetSubMeshNum(), 0);

  cMeshLoaderCollada noCache(&mDevice, &mMsh, false);
  EXPECT_EQ(noCache.CreateMeshForStreaming(sDae), nullptr);
  EXPECT_FALSE(noCache.CanStreamMesh(sDae));
  // The refusal must also leave the passed shell untouched, as the same one is filled successfully
  // further down.
  EXPECT_FALSE(noCache.LoadMeshData(sDae, pShell.get(), kMeshLoadFlag_StreamData));
  EXPECT_EQ(pShell->GetSubMeshNum(), 0);

  // A cache older than the document is not streamed; the fill itself compares no dates.
  SetAge(sMsh, 200);
  EXPECT_FALSE(mLoader.CanStreamMesh(sDae));
  // The date is the caller's question to ask first, through CanStreamMesh. Once the fill is called
  // it reads the cache even though that is 100 seconds behind the document.
  EXPECT_TRUE(mLoader.LoadMeshData(sDae, pShell.get(), kMeshLoadFlag_StreamData));
  EXPECT_EQ(pShell->GetSubMeshNum(), 1);
  // Without the document its cache is the answer.
  fs::remove(cString::To8Char(sDae));
  EXPECT_TRUE(mLoader.CanStreamMesh(sDae));

  const tWString sWalk = mFolder.Write("walk.dae", AnimatedNodeDocument(DaeAsset()));
  SetAge(sWalk, 100);
  std::unique_ptr<cAnimation> pAnim(mLoader.LoadAnimation(sWalk, nullptr));
  ASSERT_NE(pAnim, nullptr);
  std::unique_ptr<cAnimation> pAnimShell(mLoader.CreateAnimationForStreaming(sWalk));
  ASSERT_NE(pAnimShell, nullptr);
  // The same rules hold for animations: without caching the fill is refused and the shell stays
  // empty, and an ".anm" older than its document is not streamed.
  EXPECT_FALSE(noCache.LoadAnimationData(sWalk, pAnimShell.get(), kMeshLoadFlag_StreamData));
  EXPECT_EQ(pAnimShell->GetTrackNum(), 0);
  SetAge(cMeshLoaderMSH::GetCachePath(sWalk, "anm"), 200);
  EXPECT_FALSE(mLoader.CanStreamAnimation(sWalk));
}

}  // namespace
}  // namespace vyke
