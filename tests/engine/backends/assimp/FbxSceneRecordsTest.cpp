/*
 * Writes import results to the record stream and reads them back, then cuts, lengthens and damages
 * the bytes to see what the reader refuses. Encode and Decode wrap writer and reader round a
 * binary buffer, so the tests can handle a stream as a plain byte vector. FullResult supplies a
 * filled scene; a default result gives the short stream for the header cases.
 */
#include "engine/backends/assimp/FbxSceneRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/system/BinaryBuffer.h"
#include "tests/support/FbxScenes.h"

namespace vyke {
namespace {

std::vector<unsigned char> Encode(const cFbxImportResult& aResult) {
  cBinaryBuffer buffer;
  cFbxSceneRecords::Write(aResult, buffer);
  std::vector<unsigned char> vBytes(buffer.GetSize());
  buffer.SetPos(0);
  if (!vBytes.empty()) buffer.GetData(vBytes.data(), vBytes.size());
  return vBytes;
}

// aResult may still hold an earlier result, as the tests decode several streams into one object.
bool Decode(const std::vector<unsigned char>& avBytes, cFbxImportResult& aResult) {
  cBinaryBuffer buffer;
  buffer.AddData(avBytes.data(), avBytes.size());
  buffer.SetPos(0);
  return cFbxSceneRecords::Read(buffer, aResult);
}

// Every kind of record once, with values that are not their defaults.
cFbxImportResult FullResult() {
  cFbxImportResult result;
  result.mbImported = true;
  result.mvWarnings = {"first\n", ""};
  result.mScene = test::SkinnedScene();
  cFbxScene& scene = result.mScene;
  scene.mAxis = {2, -1, 1, -1, 0, -1};
  scene.mvNodes[1].mbSkeleton = true;
  scene.mvNodes[1].mqRotation = cQuaternion(0.5f, 0.5f, -0.5f, 0.5f);
  scene.mvNodes[1].mvGeometricRotation = cVector3f(10, 20, 30);
  // Material 0 is the one pushed a few lines below; the round trip test finds it at that index.
  scene.mvNodes[3].mvMaterials = {0};
  scene.mvMeshes[0].mvUVs.assign(6, cVector2f(0.25f, 0.75f));
  scene.mvMeshes[0].mvMaterialIndices = {0, 0};
  scene.mvMaterials.push_back({"skin", eFbxTexture::File, "textures/skin.dds"});
  scene.mvStacks[0].mbHasTakeInfo = false;
  scene.mvStacks[0].mvCurves[0].mvRotation = {{test::Ms(5), cQuaternion(0, 1, 0, 0)}};
  scene.mvStacks[0].mvCurves[0].mvScaling = {{test::Ms(6), cVector3f(2, 2, 2)}};
  scene.mvStacks[0].mvCurves[0].mvVisibility = {{test::Ms(7), 0.5f}};
  return result;
}

TEST(FbxSceneRecordsTest, AWrittenSceneReadsBackWhole) {
  const std::vector<unsigned char> vBytes = Encode(FullResult());
  cFbxImportResult read;
  ASSERT_TRUE(Decode(vBytes, read));
  // Written again, the read scene gives the same bytes: every field came back.
  EXPECT_EQ(Encode(read), vBytes);
  // Equal bytes would not reveal a field that Write leaves out, so chosen fields are compared with
  // their known values too.
  EXPECT_TRUE(read.mbImported);
  EXPECT_EQ(read.mvWarnings, (tStringVec{"first\n", ""}));
  const cFbxScene& scene = read.mScene;
  // The node count, the knee, the weights, the stop time and the unit scale come from
  // test::SkinnedScene, so a change there shows up here.
  ASSERT_EQ(scene.mvNodes.size(), 4u);
  EXPECT_EQ(scene.mvNodes[2].msName, "knee");
  EXPECT_EQ(scene.mvNodes[2].mlParent, 1);
  EXPECT_TRUE(scene.mvNodes[1].mbSkeleton);
  ASSERT_EQ(scene.mvMeshes.size(), 1u);
  ASSERT_EQ(scene.mvMeshes[0].mvSkins.size(), 1u);
  EXPECT_EQ(scene.mvMeshes[0].mvSkins[0].mvClusters[1].mvWeights, (std::vector<double>{0.5, 0.5}));
  EXPECT_EQ(scene.mvMeshes[0].mvSkins[0].mvClusters[1].m_mtxTransformLink.m[1][3], 3.f);
  EXPECT_EQ(scene.mvMaterials[0].mDiffuse, eFbxTexture::File);
  EXPECT_EQ(scene.mvMaterials[0].msDiffuseFile, "textures/skin.dds");
  EXPECT_EQ(scene.mvStacks[0].mlStop, test::Ms(2500));
  EXPECT_FALSE(scene.mvStacks[0].mbHasTakeInfo);
  EXPECT_EQ(scene.mvStacks[0].mvCurves[0].mvVisibility[0].mValue, 0.5f);
  EXPECT_EQ(scene.mAxis, (cFbxAxisSystem{2, -1, 1, -1, 0, -1}));
  EXPECT_EQ(scene.mfUnitScaleFactor, 100.0);
  tString sError;
  EXPECT_TRUE(scene.Check(sError)) << sError;

  cFbxImportResult refused;
  refused.msError = "no such file";
  // read still holds the full scene, so its mbImported has to go from true to false.
  ASSERT_TRUE(Decode(Encode(refused), read));
  EXPECT_FALSE(read.mbImported);
  EXPECT_EQ(read.msError, "no such file");
}

TEST(FbxSceneRecordsTest, CutDamagedOrOverlongStreamsAreRefused) {
  const std::vector<unsigned char> vBytes = Encode(FullResult());
  cFbxImportResult read;
  // Tries each prefix, from the empty stream to one byte short. The flag is checked besides the
  // return value because the stream carries it as true near its start: a late cut comes after that
  // point, and the result must still not count as imported.
  for (size_t lSize = 0; lSize < vBytes.size(); ++lSize) {
    const std::vector<unsigned char> vCut(vBytes.begin(), vBytes.begin() + static_cast<long>(lSize));
    EXPECT_FALSE(Decode(vCut, read)) << lSize;
    EXPECT_FALSE(read.mbImported) << lSize;
  }
  std::vector<unsigned char> vLonger = vBytes;
  // One byte too many is refused as well, so the reader has to end exactly where the stream does.
  vLonger.push_back(0);
  EXPECT_FALSE(Decode(vLonger, read));

  // Any one word set to a huge count or an odd value: refused or read, never a crash or a
  // reservation of what the count claims.
  for (size_t lAt = 0; lAt + 4 <= vBytes.size(); ++lAt) {
    std::vector<unsigned char> vDamaged = vBytes;
    const uint32_t lHuge = 0xFFFFFFF0u;
    // The offset moves by single bytes, so the word is often unaligned and is copied with memcpy.
    // Read as a signed number it is -16, which tries negative counts too.
    std::memcpy(vDamaged.data() + lAt, &lHuge, 4);
    Decode(vDamaged, read);
  }
  struct cCase {
    const char* msWhat;
    size_t mlAt;
    unsigned char mlByte;
  };
  // Offsets in the refused-result stream: magic 0, version 4, flag 8, error length 9.
  cFbxImportResult refused;
  const std::vector<unsigned char> vRefused = Encode(refused);
  const cCase vCases[] = {
      {"magic", 0, 'X'},
      {"version", 4, 9},
      {"flag that is neither 0 nor 1", 8, 2},
      {"error longer than the stream", 9, 200},
  };
  for (const cCase& c : vCases) {
    std::vector<unsigned char> vDamaged = vRefused;
    vDamaged[c.mlAt] = c.mlByte;
    EXPECT_FALSE(Decode(vDamaged, read)) << c.msWhat;
  }
  // The undamaged stream is accepted, so the refusals above come from the one changed byte.
  ASSERT_TRUE(Decode(vRefused, read));

  // A material whose texture kind is none of the known ones.
  cFbxImportResult badMaterial = FullResult();
  // The bad kind goes in through Write, which leaves the rest of the stream well formed.
  badMaterial.mScene.mvMaterials[0].mDiffuse = static_cast<eFbxTexture>(7);
  EXPECT_FALSE(Decode(Encode(badMaterial), read));
}

}  // namespace
}  // namespace vyke
