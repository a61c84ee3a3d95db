#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshReaderMSH.h"
#include "engine/graphics/MeshWriterMSH.h"
#include "engine/graphics/SubMesh.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Node3D.h"
#include "engine/scene/Skeleton.h"
#include "engine/system/BinaryBuffer.h"
#include "engine/system/FileReader.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Mutex.h"
#include "engine/system/System.h"
#include "tests/support/TestVertexBuffer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace vyke {
namespace {

using test::cTestVertexBuffer;

std::vector<unsigned char> Bytes(cBinaryBuffer& aBuffer) {
  std::vector<unsigned char> vBytes(aBuffer.GetSize());
  aBuffer.SetPos(0);
  aBuffer.GetData(vBytes.data(), vBytes.size());
  return vBytes;
}

void Fill(cBinaryBuffer& aBuffer, const std::vector<unsigned char>& avBytes) {
  aBuffer.AddData(avBytes.data(), avBytes.size());
  aBuffer.SetPos(0);
}

int32_t IntAt(const std::vector<unsigned char>& avBytes, size_t alPos) {
  int32_t lX;
  std::memcpy(&lX, &avBytes[alPos], 4);
  return lX;
}

cMeshReaderMSH MakeReader() {
  return cMeshReaderMSH([] { return new cTestVertexBuffer(); });
}

cMatrixf Translation(float afX, float afY, float afZ) {
  cMatrixf mtx;
  mtx.SetTranslation(cVector3f(afX, afY, afZ));
  return mtx;
}

// A mesh that holds one of every element of the format.
std::unique_ptr<cMesh> MakeFullMesh() {
  auto pMesh = std::make_unique<cMesh>("full.msh", u"/data/full.msh", nullptr, nullptr);
  auto* pSkeleton = new cSkeleton();
  cBone* pHip = pSkeleton->GetRootBone()->CreateChildBone("hip", "sid_hip");
  pHip->SetTransform(Translation(0, 1, 0));
  pHip->CreateChildBone("leg", "sid_leg")->SetTransform(Translation(0, -1, 0));
  pSkeleton->GetRootBone()->CreateChildBone("head", "sid_head");
  pMesh->SetSkeleton(pSkeleton);

  cNode3D* pA = pMesh->GetRootNode()->CreateChild("A", true);
  pMesh->AddNode(pA);
  pA->SetMatrix(Translation(1, 2, 3));
  pA->SetCustomFlags(7);
  pMesh->AddNode(pA->CreateChild("B", true));
  pMesh->AddNode(pA->CreateChild("C", true));

  cSubMesh* pSub = pMesh->CreateSubMesh("body");
  pSub->SetMaterialName("skin.mat");
  pSub->SetLocalTransform(Translation(4, 5, 6));
  pSub->SetModelScale(cVector3f(2, 2, 2));
  pSub->SetIsCollideShape(true);
  cMeshCollider* pBox = pSub->CreateCollider(eCollideShapeType_Box);
  pBox->mvSize = cVector3f(1, 2, 3);
  pBox->m_mtxOffset = Translation(0, 0, 1);
  pSub->CreateCollider(eCollideShapeType_Capsule)->mbCharCollider = true;
  pSub->AddVertexBonePair(cVertexBonePair(0, 1, 0.75f));
  pSub->AddVertexBonePair(cVertexBonePair(2, 0, 1e-6f));

  auto* pVtx = new cTestVertexBuffer();
  pVtx->SetFloats(eVertexBufferElement_Position, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0});
  pVtx->SetFloats(eVertexBufferElement_Normal, 3, {0, 0, 1, 0, 0, 1, 0, 0, 1});
  pVtx->SetFloats(eVertexBufferElement_TexCoord0, 2, {0, 0, 1, 0, 0, 1});
  pVtx->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Byte, 4, 2);
  pVtx->mvElements[eVertexBufferElement_Color0].mvBytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  pVtx->CreateElementArray(eVertexBufferElement_TexCoord5, eVertexBufferElementFormat_Int, 1, 3);
  pVtx->mvElements[eVertexBufferElement_TexCoord5].mvInts = {-1, 70000, 3};
  pVtx->SetFloats(eVertexBufferElement_BoneWeight, 4, std::vector<float>(12, 0.5f));
  pVtx->SetFloats(eVertexBufferElement_BoneIndices, 4, std::vector<float>(12, 1.0f));
  pVtx->mvIndices = {0, 1, 2};
  pSub->SetVertexBuffer(pVtx);

  auto* pAnim = new cAnimation("walk", u"", "walk");
  pAnim->SetLength(2.5f);
  cAnimationTrack* pTrack = pAnim->CreateTrack("hip", 3);
  cKeyFrame* pKey = pTrack->CreateKeyFrame(0.5f);
  pKey->mvTrans = cVector3f(1, 1e-8f, 3);
  pKey->SetRotation(cQuaternion(0.0f, 0.0f, 1.0f, 0.0f));
  pTrack->CreateKeyFrame(0.0f);
  cAnimationBoundingBox sample;
  sample.mfTime = 0.25f;
  sample.mvMin = cVector3f(-1, -1, -1);
  sample.mvMax = cVector3f(1, 2, 3);
  pAnim->AddBoundingBox(sample);
  pMesh->AddAnimation(pAnim);
  return pMesh;
}

std::vector<unsigned char> WriteFullMesh() {
  auto pMesh = MakeFullMesh();
  cBinaryBuffer buffer;
  EXPECT_TRUE(cMeshWriterMSH::WriteMesh(pMesh.get(), buffer));
  return Bytes(buffer);
}

// Where the reader takes the bytes from: a buffer, or the file itself, whole or in pieces of
// 7 bytes that cut across every field and array.
enum class eSource { Buffer, File, FileInPieces };

std::unique_ptr<cMesh> ReadBytes(const std::vector<unsigned char>& avBytes, bool* apOk, bool* apBroken = nullptr,
                                 eSource aSource = eSource::Buffer) {
  auto pMesh = std::make_unique<cMesh>("read.msh", u"/data/read.msh", nullptr, nullptr);
  if (aSource == eSource::Buffer) {
    cBinaryBuffer buffer;
    Fill(buffer, avBytes);
    *apOk = MakeReader().ReadMesh(buffer, pMesh.get(), apBroken);
    return pMesh;
  }
  test::cTempFolder folder;
  const tWString sPath = folder.Write("read.msh", std::string(avBytes.begin(), avBytes.end()));
  *apOk = MakeReader().ReadMeshFile(sPath, pMesh.get(), aSource == eSource::FileInPieces ? 7 : 0, apBroken);
  return pMesh;
}

class MshSourceTest : public ::testing::TestWithParam<eSource> {};

TEST(MshWriter, EmptyMeshIsHeaderCountsAndNothingElse) {
  cMesh mesh("e", u"", nullptr, nullptr);
  mesh.CreateSubMesh("s");
  cBinaryBuffer buffer;
  ASSERT_TRUE(cMeshWriterMSH::WriteMesh(&mesh, buffer));
  const auto vBytes = Bytes(buffer);
  ASSERT_GE(vBytes.size(), 12u);
  EXPECT_EQ((std::vector<unsigned char>(vBytes.begin(), vBytes.begin() + 4)),
            (std::vector<unsigned char>{0x69, 0x45, 0x03, 0x76}));
  EXPECT_EQ(IntAt(vBytes, 4), 8);
  EXPECT_EQ(IntAt(vBytes, 8), 3);
  EXPECT_EQ(IntAt(vBytes, 12), 1);  // sub-meshes
  EXPECT_EQ(IntAt(vBytes, 16), 0);  // animations
  EXPECT_EQ(vBytes[20], 0);         // no skeleton
  EXPECT_EQ(IntAt(vBytes, 21), 0);  // no nodes
  // The one sub-mesh record, without vertex buffer: "s", an empty material name, its matrix and
  // scale, the collide flag 0, no colliders, no pairs, no vertices, no element arrays and one
  // empty index set; then the animation count 0, and nothing after it.
  const size_t lSub = 25;
  ASSERT_EQ(vBytes.size(), lSub + 3 + 64 + 12 + 1 + 4 * 7 + 4);
  EXPECT_EQ(vBytes[lSub], 's');
  EXPECT_EQ(vBytes[lSub + 1], 0);
  EXPECT_EQ(vBytes[lSub + 2], 0);
  const size_t lFlag = lSub + 3 + 64 + 12;
  EXPECT_EQ(vBytes[lFlag], 0);
  const int32_t vCounts[] = {0, 0, 0, 0, 1, 0};  // colliders, pairs, vertices, elements, sets, indices
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(IntAt(vBytes, lFlag + 1 + 4 * i), vCounts[i]) << i;
  float fSetFloat = 1;
  std::memcpy(&fSetFloat, &vBytes[lFlag + 1 + 24], 4);
  EXPECT_EQ(fSetFloat, 0.0f);
  EXPECT_EQ(IntAt(vBytes, lFlag + 1 + 28), 0);
}

// The numbers the file gives the element types and formats are fixed: 0 normals, 1 positions,
// 2 and 3 colours, 4 tangents, 7 to 15 texture coordinates; formats 0 float, 1 int32, 2 byte
// (one byte a value). The bone streams 5 and 6 never appear.
TEST(MshWriter, ElementTypesAndFormatsCarryTheirFileNumbers) {
  cMesh mesh("n", u"", nullptr, nullptr);
  auto* pVtx = new cTestVertexBuffer();
  pVtx->SetFloats(eVertexBufferElement_TexCoord8, 1, {8});
  pVtx->SetFloats(eVertexBufferElement_TexCoord1, 2, {1, 2});
  pVtx->SetFloats(eVertexBufferElement_TexCoord0, 2, {3, 4});
  pVtx->SetFloats(eVertexBufferElement_Tangent, 4, {1, 0, 0, 1});
  pVtx->CreateElementArray(eVertexBufferElement_Color1, eVertexBufferElementFormat_Int, 1, 0);
  pVtx->mvElements[eVertexBufferElement_Color1].mvInts = {-5};
  pVtx->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Byte, 4, 0);
  pVtx->mvElements[eVertexBufferElement_Color0].mvBytes = {1, 2, 3, 4};
  pVtx->SetFloats(eVertexBufferElement_Position, 3, {1, 2, 3});
  pVtx->SetFloats(eVertexBufferElement_Normal, 3, {0, 0, 1});
  pVtx->SetFloats(eVertexBufferElement_BoneWeight, 4, {1, 0, 0, 0});
  pVtx->SetFloats(eVertexBufferElement_BoneIndices, 4, {0, 0, 0, 0});
  mesh.CreateSubMesh("s")->SetVertexBuffer(pVtx);
  cBinaryBuffer buffer;
  ASSERT_TRUE(cMeshWriterMSH::WriteMesh(&mesh, buffer));

  const auto vBytes = Bytes(buffer);
  const size_t lVertexCount = 25 + 2 + 1 + 64 + 12 + 1 + 4 + 4;
  ASSERT_GT(vBytes.size(), lVertexCount + 8);
  EXPECT_EQ(IntAt(vBytes, lVertexCount), 1);
  ASSERT_EQ(IntAt(vBytes, lVertexCount + 4), 8);
  struct tRecord {
    int mlType, mlFormat, mlComponents, mlValueSize;
  };
  const tRecord vExpected[] = {{0, 0, 3, 4}, {1, 0, 3, 4}, {2, 2, 4, 1}, {3, 1, 1, 4},
                               {4, 0, 4, 4}, {7, 0, 2, 4}, {8, 0, 2, 4}, {15, 0, 1, 4}};
  size_t lPos = lVertexCount + 8;
  for (const tRecord& r : vExpected) {
    ASSERT_LE(lPos + 12 + r.mlComponents * r.mlValueSize, vBytes.size()) << r.mlType;
    EXPECT_EQ(vBytes[lPos] | (vBytes[lPos + 1] << 8), r.mlType);
    EXPECT_EQ(vBytes[lPos + 2] | (vBytes[lPos + 3] << 8), r.mlFormat) << r.mlType;
    EXPECT_EQ(IntAt(vBytes, lPos + 8), r.mlComponents) << r.mlType;
    lPos += 12 + r.mlComponents * r.mlValueSize;
  }
  // The colours' values as written: four single bytes, and one int32.
  const size_t lColor0 = lVertexCount + 8 + 2 * (12 + 12) + 12;
  EXPECT_EQ((std::vector<unsigned char>(vBytes.begin() + lColor0, vBytes.begin() + lColor0 + 4)),
            (std::vector<unsigned char>{1, 2, 3, 4}));
  EXPECT_EQ(IntAt(vBytes, lColor0 + 4 + 12), -5);
  // Then the one index set, empty, and no animations.
  ASSERT_EQ(vBytes.size(), lPos + 12 + 4);
}

// A buffer whose vertices live on the device alone: writing reads them back first and lets
// them go again afterwards, so the file holds them and the buffer stays as light as it was.
TEST(MshWriter, VerticesAreReadBackBeforeWritingAndReleasedAfter) {
  class cDeviceOnlyBuffer : public cTestVertexBuffer {
   public:
    cDeviceOnlyBuffer() { mbReleaseCpuData = true; }
    void ReadBackGpuData(int, bool abIndices) override {
      mvCalls.push_back("read back");
      SetFloats(eVertexBufferElement_Position, 3, {1, 2, 3, 4, 5, 6});
      if (abIndices) mvIndices = {0, 1, 1};
    }
    void DestroyCpuData() override {
      mvCalls.push_back("released");
      mvElements[eVertexBufferElement_Position].mvFloats.clear();
      mvIndices.clear();
    }
    std::vector<std::string> mvCalls;
  };
  cMesh mesh("d", u"", nullptr, nullptr);
  auto* pVtx = new cDeviceOnlyBuffer();
  pVtx->SetFloats(eVertexBufferElement_Position, 3, {0, 0, 0, 0, 0, 0});
  pVtx->DestroyCpuData();
  pVtx->mvCalls.clear();
  mesh.CreateSubMesh("s")->SetVertexBuffer(pVtx);

  cBinaryBuffer buffer;
  ASSERT_TRUE(cMeshWriterMSH::WriteMesh(&mesh, buffer));
  EXPECT_EQ(pVtx->mvCalls, (std::vector<std::string>{"read back", "released"}));
  EXPECT_EQ(pVtx->GetFloatArray(eVertexBufferElement_Position), nullptr);

  bool bOk = false;
  auto pRead = ReadBytes(Bytes(buffer), &bOk);
  ASSERT_TRUE(bOk);
  auto* pReadVtx = static_cast<cTestVertexBuffer*>(pRead->GetSubMesh(0)->GetVertexBuffer());
  EXPECT_EQ(pReadVtx->mvElements[eVertexBufferElement_Position].mvFloats, (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(pReadVtx->mvIndices, (std::vector<uint32_t>{0, 1, 1}));
}

TEST(MshWriter, NodeTreeIsWrittenInPreOrderWithChildCounts) {
  cMesh mesh("n", u"", nullptr, nullptr);
  cNode3D* pA = mesh.GetRootNode()->CreateChild("A", true);
  pA->CreateChild("B", true);
  pA->CreateChild("C", true);
  cBinaryBuffer buffer;
  cMeshWriterMSH::WriteMesh(&mesh, buffer);
  const auto vBytes = Bytes(buffer);
  const size_t lRecord = 2 + 64 + 4 + 4;  // one-letter name, matrix, flags, child count
  EXPECT_EQ(IntAt(vBytes, 21), 1);
  EXPECT_EQ(vBytes[25], 'A');
  EXPECT_EQ(IntAt(vBytes, 25 + lRecord - 4), 2);
  EXPECT_EQ(vBytes[25 + lRecord], 'B');
  EXPECT_EQ(IntAt(vBytes, 25 + 2 * lRecord - 4), 0);
  EXPECT_EQ(vBytes[25 + 2 * lRecord], 'C');
}

TEST(MshWriter, BoneStreamsAreLeftOutAndElementsGoInTypeOrder) {
  auto pMesh = MakeFullMesh();
  cBinaryBuffer buffer;
  cMeshWriterMSH::WriteMesh(pMesh.get(), buffer);
  bool bOk;
  auto pRead = ReadBytes(Bytes(buffer), &bOk);
  ASSERT_TRUE(bOk);
  auto* pVtx = static_cast<cTestVertexBuffer*>(pRead->GetSubMesh(0)->GetVertexBuffer());
  EXPECT_FALSE(pVtx->Has(eVertexBufferElement_BoneIndices));
  EXPECT_FALSE(pVtx->Has(eVertexBufferElement_BoneWeight));
  EXPECT_TRUE(pVtx->Has(eVertexBufferElement_Normal));
  EXPECT_TRUE(pVtx->Has(eVertexBufferElement_TexCoord0));
}

// Element records follow in type order with the bone streams left out; an element whose format
// the file cannot hold is written as its header alone, with the two lines that say so.
TEST(MshWriter, ElementRecordsGoInTypeOrderAndAnUnwritableFormatKeepsOnlyItsHeader) {
  cMesh mesh("e", u"", nullptr, nullptr);
  auto* pVtx = new cTestVertexBuffer();
  pVtx->SetFloats(eVertexBufferElement_TexCoord0, 2, {1, 2, 3, 4});
  pVtx->SetFloats(eVertexBufferElement_Position, 3, {1, 2, 3, 4, 5, 6});
  pVtx->SetFloats(eVertexBufferElement_Normal, 3, {0, 0, 1, 0, 1, 0});
  pVtx->SetFloats(eVertexBufferElement_BoneWeight, 4, {1, 0, 0, 0, 1, 0, 0, 0});
  pVtx->CreateElementArray(eVertexBufferElement_BoneIndices, eVertexBufferElementFormat_Byte, 4);
  pVtx->mvElements[eVertexBufferElement_BoneIndices].mvBytes.assign(8, 0);
  pVtx->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_LastEnum, 4, 9);
  mesh.CreateSubMesh("s")->SetVertexBuffer(pVtx);
  test::cLogCapture log;
  cBinaryBuffer buffer;
  cMeshWriterMSH::WriteMesh(&mesh, buffer);
  EXPECT_EQ(log.Count(
                "ERROR: Vertex buffer has incorrect format when getting vertexbuffer data during loading of MSH file!\n"),
            1);
  EXPECT_EQ(log.Count("ERROR: Vertex buffer has incorrect format when adding binary data during loading of MSH file!\n"),
            1);
  // Both under the label mask of the file loaders' errors.
  for (const char* sLine : {"when getting vertexbuffer data", "when adding binary data"})
    EXPECT_EQ(log.LabelsContaining(sLine), std::vector<int>{36}) << sLine;
  // The two lines in this order, and nothing else written for the element.
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{
                "ERROR: Vertex buffer has incorrect format when getting vertexbuffer data during loading of MSH file!\n",
                "ERROR: Vertex buffer has incorrect format when adding binary data during loading of MSH file!\n"}));

  const auto vBytes = Bytes(buffer);
  // 25 header bytes; the sub-mesh "s" without material: name, material, matrix, scale, flag,
  // collider count and pair count come before the vertex count.
  const size_t lVertexCount = 25 + 2 + 1 + 64 + 12 + 1 + 4 + 4;
  ASSERT_GT(vBytes.size(), lVertexCount + 8);
  EXPECT_EQ(IntAt(vBytes, lVertexCount), 2);
  ASSERT_EQ(IntAt(vBytes, lVertexCount + 4), 4);
  struct tRecord {
    int mlType, mlFormat, mlProgramVar, mlComponents;
  };
  const tRecord vExpected[] = {{eVertexBufferElement_Normal, 0, 0, 3},
                               {eVertexBufferElement_Position, 0, 0, 3},
                               {eVertexBufferElement_Color0, eVertexBufferElementFormat_LastEnum, 9, 4},
                               {eVertexBufferElement_TexCoord0, 0, 0, 2}};
  size_t lPos = lVertexCount + 8;
  for (const tRecord& r : vExpected) {
    ASSERT_LE(lPos + 12, vBytes.size());
    EXPECT_EQ(vBytes[lPos] | (vBytes[lPos + 1] << 8), r.mlType);
    EXPECT_EQ(vBytes[lPos + 2] | (vBytes[lPos + 3] << 8), r.mlFormat);
    EXPECT_EQ(IntAt(vBytes, lPos + 4), r.mlProgramVar);
    EXPECT_EQ(IntAt(vBytes, lPos + 8), r.mlComponents);
    lPos += 12 + (r.mlFormat == 0 ? 2 * r.mlComponents * 4 : 0);
  }
  // Then the one index set, empty, and no animations.
  ASSERT_EQ(vBytes.size(), lPos + 12 + 4);
  EXPECT_EQ(IntAt(vBytes, lPos), 1);
  EXPECT_EQ(IntAt(vBytes, lPos + 4), 0);
  EXPECT_EQ(IntAt(vBytes, lPos + 12), 0);
}

// An element array that holds no components per vertex is not written: only the positions after
// it in the buffer's own order of creation make a record.
TEST(MshWriter, AnElementOfNoComponentsIsLeftOut) {
  cMesh mesh("z", u"", nullptr, nullptr);
  auto* pVtx = new cTestVertexBuffer();
  pVtx->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 0);
  pVtx->SetFloats(eVertexBufferElement_Position, 3, {1, 2, 3});
  pVtx->CreateElementArray(eVertexBufferElement_Color1, eVertexBufferElementFormat_Byte, 0);
  mesh.CreateSubMesh("s")->SetVertexBuffer(pVtx);
  cBinaryBuffer buffer;
  ASSERT_TRUE(cMeshWriterMSH::WriteMesh(&mesh, buffer));
  const auto vBytes = Bytes(buffer);
  const size_t lVertexCount = 25 + 2 + 1 + 64 + 12 + 1 + 4 + 4;  // as in the test above
  ASSERT_EQ(vBytes.size(), lVertexCount + 8 + 12 + 3 * 4 + 12 + 4);
  EXPECT_EQ(IntAt(vBytes, lVertexCount), 1);
  EXPECT_EQ(IntAt(vBytes, lVertexCount + 4), 1);
  EXPECT_EQ(vBytes[lVertexCount + 8], eVertexBufferElement_Position);
}

TEST(MshWriter, TinyValuesAndNaNsBecomeZeroAndNaNsAreClearedInTheMesh) {
  EXPECT_EQ(cMeshWriterMSH::CleanFloat(1e-8f), 0.0f);
  EXPECT_EQ(cMeshWriterMSH::CleanFloat(1e-6f), 1e-6f);
  EXPECT_EQ(cMeshWriterMSH::CleanFloat(-3.0f), -3.0f);
  EXPECT_EQ(cMeshWriterMSH::CleanFloat(std::numeric_limits<float>::quiet_NaN()), 0.0f);

  cMesh mesh("nan", u"", nullptr, nullptr);
  auto* pVtx = new cTestVertexBuffer();
  pVtx->SetFloats(eVertexBufferElement_Position, 3, {std::numeric_limits<float>::quiet_NaN(), 1e-8f, 1e-6f});
  pVtx->SetFloats(eVertexBufferElement_TexCoord0, 2, {-1e-8f, 0.5f});
  mesh.CreateSubMesh("s")->SetVertexBuffer(pVtx);
  cBinaryBuffer buffer;
  cMeshWriterMSH::WriteMesh(&mesh, buffer);
  // The mesh's own arrays hold the zeros after saving ...
  EXPECT_EQ(pVtx->mvElements[eVertexBufferElement_Position].mvFloats, (std::vector<float>{0, 0, 1e-6f}));
  EXPECT_EQ(pVtx->mvElements[eVertexBufferElement_TexCoord0].mvFloats, (std::vector<float>{0, 0.5f}));

  // ... and so does the file: after the 25 header bytes, the sub-mesh "s" without material up to
  // its vertex count, then the element count and the position record's 12-byte header.
  const auto vBytes = Bytes(buffer);
  const size_t lVertexCount = 25 + 2 + 1 + 64 + 12 + 1 + 4 + 4;
  ASSERT_GT(vBytes.size(), lVertexCount + 8 + 12 + 12 + 12 + 8);
  EXPECT_EQ(IntAt(vBytes, lVertexCount), 1);
  EXPECT_EQ(IntAt(vBytes, lVertexCount + 4), 2);
  const size_t lPositions = lVertexCount + 8 + 12;
  const float vPositions[] = {0, 0, 1e-6f};
  for (size_t i = 0; i < 3; ++i) {
    float fX;
    std::memcpy(&fX, &vBytes[lPositions + 4 * i], 4);
    EXPECT_EQ(fX, vPositions[i]) << i;
  }
  const size_t lTexCoords = lPositions + 12 + 12;
  const float vTexCoords[] = {0, 0.5f};
  for (size_t i = 0; i < 2; ++i) {
    float fX;
    std::memcpy(&fX, &vBytes[lTexCoords + 4 * i], 4);
    EXPECT_EQ(fX, vTexCoords[i]) << i;
  }
}

// The same rule reaches the bone pair weights, the keys' translations and every value of a
// bounding-box sample as they are written, without changing the mesh; a key's time is written as
// it stands however small.
TEST(MshWriter, TinyOrNaNWeightsTranslationsAndSamplesAreWrittenAsZeroButKeyTimesStay) {
  const float fNaN = std::numeric_limits<float>::quiet_NaN();
  cMesh mesh("tiny", u"", nullptr, nullptr);
  cSubMesh* pSub = mesh.CreateSubMesh("s");
  for (float fWeight : {1e-8f, 1e-6f, fNaN, -1e-8f}) pSub->AddVertexBonePair(cVertexBonePair(0, 0, fWeight));
  auto* pVtx = new cTestVertexBuffer();
  pVtx->SetFloats(eVertexBufferElement_Position, 3, {0, 0, 0});
  pVtx->mvIndices = {0};
  pSub->SetVertexBuffer(pVtx);
  auto* pAnim = new cAnimation("a", u"", "a");
  pAnim->SetLength(1);
  pAnim->CreateTrack("t", 3)->CreateKeyFrame(1e-8f)->mvTrans = cVector3f(1e-8f, fNaN, 1e-6f);
  cAnimationBoundingBox sample;
  sample.mfTime = 1e-8f;
  sample.mvMin = cVector3f(1e-8f, fNaN, -2);
  sample.mvMax = cVector3f(3, -1e-8f, 1e-6f);
  pAnim->AddBoundingBox(sample);
  mesh.AddAnimation(pAnim);
  cBinaryBuffer buffer;
  ASSERT_TRUE(cMeshWriterMSH::WriteMesh(&mesh, buffer));
  EXPECT_EQ(pSub->GetVertexBonePair(0).weight, 1e-8f);
  EXPECT_TRUE(std::isnan(pSub->GetVertexBonePair(2).weight));

  bool bOk = false;
  auto pRead = ReadBytes(Bytes(buffer), &bOk);
  ASSERT_TRUE(bOk);
  ASSERT_EQ(pRead->GetSubMeshNum(), 1);
  cSubMesh* pReadSub = pRead->GetSubMesh(0);
  ASSERT_EQ(pReadSub->GetVertexBonePairNum(), 4);
  const float vWeights[] = {0, 1e-6f, 0, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pReadSub->GetVertexBonePair(i).weight, vWeights[i]) << i;
  ASSERT_EQ(pRead->GetAnimationNum(), 1);
  cAnimation* pReadAnim = pRead->GetAnimation(0);
  ASSERT_EQ(pReadAnim->GetTrackNum(), 1);
  ASSERT_EQ(pReadAnim->GetTrack(0)->GetKeyFrameNum(), 1);
  const cKeyFrame* pKey = pReadAnim->GetTrack(0)->GetKeyFrame(0);
  EXPECT_EQ(pKey->mfTime, 1e-8f);
  EXPECT_EQ(pKey->mvTrans, cVector3f(0, 0, 1e-6f));
  ASSERT_EQ(pReadAnim->GetBoundingBoxNum(), 1);
  EXPECT_EQ(pReadAnim->GetBoundingBox(0).mfTime, 0.0f);
  EXPECT_EQ(pReadAnim->GetBoundingBox(0).mvMin, cVector3f(0, 0, -2));
  EXPECT_EQ(pReadAnim->GetBoundingBox(0).mvMax, cVector3f(3, 0, 1e-6f));
}

TEST_P(MshSourceTest, EveryElementReadsBackAsWritten) {
  bool bOk = false;
  auto pMesh = ReadBytes(WriteFullMesh(), &bOk, nullptr, GetParam());
  ASSERT_TRUE(bOk);

  cSkeleton* pSkeleton = pMesh->GetSkeleton();
  ASSERT_NE(pSkeleton, nullptr);
  ASSERT_EQ(pSkeleton->GetBoneNum(), 3);
  EXPECT_EQ(pSkeleton->GetBoneByIndex(0)->GetName(), "hip");
  EXPECT_EQ(pSkeleton->GetBoneByIndex(1)->GetName(), "leg");
  EXPECT_EQ(pSkeleton->GetBoneByIndex(1)->GetParent(), pSkeleton->GetBoneByIndex(0));
  EXPECT_EQ(pSkeleton->GetBoneBySid("sid_head"), pSkeleton->GetBoneByIndex(2));
  EXPECT_EQ(pSkeleton->GetBoneByIndex(0)->GetLocalTransform(), Translation(0, 1, 0));
  // Each bone its own transform and sid, not its parent's.
  EXPECT_EQ(pSkeleton->GetBoneByIndex(1)->GetLocalTransform(), Translation(0, -1, 0));
  EXPECT_EQ(pSkeleton->GetBoneByIndex(1)->GetSid(), "sid_leg");
  EXPECT_EQ(pSkeleton->GetBoneByIndex(2)->GetParent(), pSkeleton->GetRootBone());

  ASSERT_EQ(pMesh->GetNodeNum(), 3);
  EXPECT_EQ(pMesh->GetNode(0)->GetName(), "A");
  EXPECT_EQ(pMesh->GetNode(0)->GetCustomFlags(), 7);
  EXPECT_EQ(pMesh->GetNode(0)->GetLocalMatrix(), Translation(1, 2, 3));
  EXPECT_EQ(pMesh->GetNode(2)->GetParent(), pMesh->GetNode(0));
  EXPECT_EQ(pMesh->GetNode(0)->GetParent(), pMesh->GetRootNode());
  // Read nodes take their children with them when deleted.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pMesh->GetNode(i)->GetAutoDeleteChildren()) << i;
  EXPECT_EQ(pMesh->GetNode(1)->GetName(), "B");
  EXPECT_EQ(pMesh->GetNode(2)->GetName(), "C");

  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  EXPECT_EQ(pSub->GetName(), "body");
  EXPECT_EQ(pSub->GetMaterialName(), "skin.mat");
  EXPECT_EQ(pSub->GetLocalTransform(), Translation(4, 5, 6));
  EXPECT_EQ(pSub->GetModelScale(), cVector3f(2, 2, 2));
  EXPECT_TRUE(pSub->IsCollideShape());
  ASSERT_EQ(pSub->GetColliderNum(), 2);
  EXPECT_EQ(pSub->GetCollider(0)->mType, eCollideShapeType_Box);
  EXPECT_EQ(pSub->GetCollider(0)->mvSize, cVector3f(1, 2, 3));
  EXPECT_EQ(pSub->GetCollider(0)->m_mtxOffset, Translation(0, 0, 1));
  EXPECT_FALSE(pSub->GetCollider(0)->mbCharCollider);
  EXPECT_EQ(pSub->GetCollider(1)->mType, eCollideShapeType_Capsule);
  EXPECT_TRUE(pSub->GetCollider(1)->mbCharCollider);
  ASSERT_EQ(pSub->GetVertexBonePairNum(), 2);
  EXPECT_EQ(pSub->GetVertexBonePair(0).boneIdx, 1u);
  EXPECT_FLOAT_EQ(pSub->GetVertexBonePair(0).weight, 0.75f);
  EXPECT_EQ(pSub->GetVertexBonePair(1).vtxIdx, 2u);
  EXPECT_EQ(pSub->GetVertexBonePair(1).weight, 1e-6f);

  auto* pVtx = static_cast<cTestVertexBuffer*>(pSub->GetVertexBuffer());
  EXPECT_EQ(pVtx->GetVertexNum(), 3);
  EXPECT_EQ(pVtx->mvElements[eVertexBufferElement_Position].mvFloats,
            (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
  EXPECT_EQ(pVtx->mvElements[eVertexBufferElement_Normal].mvFloats,
            (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(pVtx->mvElements[eVertexBufferElement_TexCoord0].mvFloats, (std::vector<float>{0, 0, 1, 0, 0, 1}));
  // Each array keeps its format and component count; the bone streams are not in the file.
  const struct {
    eVertexBufferElement mType;
    int mlFormat, mlComponents;
  } vArrays[] = {{eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 3},
                 {eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3},
                 {eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 2},
                 {eVertexBufferElement_Color0, eVertexBufferElementFormat_Byte, 4},
                 {eVertexBufferElement_TexCoord5, eVertexBufferElementFormat_Int, 1},
                 {eVertexBufferElement_BoneWeight, eVertexBufferElementFormat_Float, 0},
                 {eVertexBufferElement_BoneIndices, eVertexBufferElementFormat_Float, 0}};
  for (const auto& a : vArrays) {
    EXPECT_EQ(pVtx->GetElementNum(a.mType), a.mlComponents) << a.mType;
    if (a.mlComponents > 0) {
      EXPECT_EQ(pVtx->GetElementFormat(a.mType), a.mlFormat) << a.mType;
    }
  }
  EXPECT_EQ(pVtx->mvElements[eVertexBufferElement_Color0].mvBytes,
            (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(pVtx->GetElementProgramVarIndex(eVertexBufferElement_Color0), 2);
  EXPECT_EQ(pVtx->mvElements[eVertexBufferElement_TexCoord5].mvInts, (std::vector<int>{-1, 70000, 3}));
  EXPECT_EQ(pVtx->mvIndices, (std::vector<uint32_t>{0, 1, 2}));

  ASSERT_EQ(pMesh->GetAnimationNum(), 1);
  cAnimation* pAnim = pMesh->GetAnimation(0);
  EXPECT_EQ(pAnim->GetName(), "/data/read.msh");  // named after the mesh file
  EXPECT_EQ(pAnim->GetAnimationName(), "read.msh");
  EXPECT_FLOAT_EQ(pAnim->GetLength(), 2.5f);
  ASSERT_EQ(pAnim->GetTrackNum(), 1);
  cAnimationTrack* pTrack = pAnim->GetTrack(0);
  EXPECT_EQ(pTrack->GetName(), "hip");
  EXPECT_EQ(pTrack->GetTransformFlags(), 3);
  ASSERT_EQ(pTrack->GetKeyFrameNum(), 2);
  EXPECT_EQ(pTrack->GetKeyFrame(0)->mfTime, 0.0f);
  EXPECT_EQ(pTrack->GetKeyFrame(1)->mvTrans, cVector3f(1, 0, 3));  // 1e-8 written as 0
  // Packed in 16 bits twice: when the fixture was built and when it was read.
  EXPECT_NEAR(pTrack->GetKeyFrame(1)->GetRotation().v.y, 1.0f, 2.0f / 32768);
  ASSERT_EQ(pAnim->GetBoundingBoxNum(), 1);
  EXPECT_EQ(pAnim->GetBoundingBox(0).mvMax, cVector3f(1, 2, 3));
  EXPECT_EQ(pAnim->GetBoundingBox(0).mfTime, 0.25f);
}

TEST(MshFormat, ContentFlagsZeroReadsWithoutAnimationsAndIsBrokenWithOne) {
  auto vBytes = WriteFullMesh();
  std::memset(&vBytes[8], 0, 4);
  bool bOk = false, bBroken = false;
  auto pMesh = ReadBytes(vBytes, &bOk, &bBroken);
  EXPECT_TRUE(bOk);
  EXPECT_TRUE(bBroken);
  EXPECT_EQ(pMesh->GetAnimationNum(), 0);
  // What comes before the animations is read as ever.
  EXPECT_EQ(pMesh->GetNodeNum(), 3);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetName(), "body");

  // Without animations the flags 0 do not matter: the mesh reads whole, not broken.
  cMesh plain("p", u"", nullptr, nullptr);
  plain.GetRootNode()->CreateChild("n", true)->SetCustomFlags(4);
  auto* pVtx = new cTestVertexBuffer();
  pVtx->SetFloats(eVertexBufferElement_Position, 3, {1, 2, 3});
  pVtx->mvIndices = {0};
  plain.CreateSubMesh("s")->SetVertexBuffer(pVtx);
  cBinaryBuffer buffer;
  cMeshWriterMSH::WriteMesh(&plain, buffer);
  auto vPlain = Bytes(buffer);
  std::memset(&vPlain[8], 0, 4);
  auto pPlain = ReadBytes(vPlain, &bOk, &bBroken);
  EXPECT_TRUE(bOk);
  EXPECT_FALSE(bBroken);
  ASSERT_EQ(pPlain->GetNodeNum(), 1);
  EXPECT_EQ(pPlain->GetNode(0)->GetCustomFlags(), 4);
  ASSERT_EQ(pPlain->GetSubMeshNum(), 1);
  auto* pReadVtx = static_cast<cTestVertexBuffer*>(pPlain->GetSubMesh(0)->GetVertexBuffer());
  ASSERT_NE(pReadVtx, nullptr);
  EXPECT_EQ(pReadVtx->mvElements[eVertexBufferElement_Position].mvFloats, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(pReadVtx->mvIndices, (std::vector<uint32_t>{0}));
}

// The animation count is written twice, after the sub-mesh count and before the animations; only
// the second is read, whatever the first says.
TEST(MshFormat, TheFirstAnimationCountIsWrittenButOnlyTheSecondIsRead) {
  auto vBytes = WriteFullMesh();
  EXPECT_EQ(IntAt(vBytes, 16), 1);
  for (int32_t lFirst : {0, 5, -3}) {
    SCOPED_TRACE(lFirst);
    std::memcpy(&vBytes[16], &lFirst, 4);
    bool bOk = false, bBroken = true;
    auto pMesh = ReadBytes(vBytes, &bOk, &bBroken);
    EXPECT_TRUE(bOk);
    EXPECT_FALSE(bBroken);
    ASSERT_EQ(pMesh->GetAnimationNum(), 1);
    EXPECT_FLOAT_EQ(pMesh->GetAnimation(0)->GetLength(), 2.5f);
  }
}

TEST(MshFormat, AnimationFileIsEightByteHeaderAndRecord) {
  cAnimation anim("a", u"", "a");
  anim.SetLength(1);
  anim.CreateTrack("t", 3)->CreateKeyFrame(0.5f)->mvTrans = cVector3f(1, 2, 3);
  cBinaryBuffer buffer;
  ASSERT_TRUE(cMeshWriterMSH::WriteAnimation(&anim, buffer));
  const auto vBytes = Bytes(buffer);
  EXPECT_EQ(IntAt(vBytes, 0), 0x76034569);
  EXPECT_EQ(IntAt(vBytes, 4), 10);
  EXPECT_EQ(vBytes[8], 'a');
  EXPECT_EQ(vBytes[9], 0);

  cBinaryBuffer in;
  Fill(in, vBytes);
  cAnimation read("r", u"", "r");
  ASSERT_TRUE(MakeReader().ReadAnimation(in, &read));
  ASSERT_EQ(read.GetTrackNum(), 1);
  EXPECT_EQ(read.GetTrack(0)->GetKeyFrame(0)->mvTrans, cVector3f(1, 2, 3));
}

TEST(MshFormat, WrongMagicOrVersionIsRefused) {
  auto vBytes = WriteFullMesh();
  test::cLogCapture log;
  bool bOk = true;
  auto vWrongVersion = vBytes;
  vWrongVersion[4] = 10;
  ReadBytes(vWrongVersion, &bOk);
  EXPECT_FALSE(bOk);
  EXPECT_EQ(log.CountContaining("does not have right MSH version!"), 1);
  auto vWrongMagic = vBytes;
  vWrongMagic[0] = 0;
  ReadBytes(vWrongMagic, &bOk);
  EXPECT_FALSE(bOk);
  EXPECT_EQ(log.CountContaining("does not have right MSH magic number! Invalid header!"), 1);

  cBinaryBuffer meshAsAnim;
  Fill(meshAsAnim, vBytes);
  cAnimation anim("a", u"", "a");
  EXPECT_FALSE(MakeReader().ReadAnimation(meshAsAnim, &anim));
  EXPECT_EQ(log.CountContaining("does not have right MSH version!"), 2);

  // An animation file is held to the same magic number, and nothing of a refused one is read.
  cAnimation written("w", u"", "w");
  written.SetLength(1);
  written.CreateTrack("t", 3)->CreateKeyFrame(0.5f);
  cBinaryBuffer out;
  ASSERT_TRUE(cMeshWriterMSH::WriteAnimation(&written, out));
  auto vAnim = Bytes(out);
  vAnim[3] = 0;
  cBinaryBuffer wrongMagic;
  Fill(wrongMagic, vAnim);
  EXPECT_FALSE(MakeReader().ReadAnimation(wrongMagic, &anim));
  EXPECT_EQ(log.CountContaining("does not have right MSH magic number! Invalid header!"), 2);
  EXPECT_EQ(anim.GetTrackNum(), 0);
}

// Read in pieces, the file reader pauses a millisecond after each piece, which a busy machine
// stretches to several: the lengths are read by eight threads at once, whose pauses overlap.
// Their refusals are logged under the log lock, as the program's low-level system sets it.
TEST_P(MshSourceTest, FileCutShortAnywhereIsRefusedWithoutCrashing) {
  const auto vBytes = WriteFullMesh();
  test::cLogCapture log;
  std::unique_ptr<iMutex> pLogLock(cSystem::CreateMutex());
  SetLogMutex(pLogLock.get());
  constexpr size_t kThreads = 8;
  std::vector<std::vector<size_t>> vvRead(kThreads);
  std::vector<std::thread> vThreads;
  for (size_t t = 0; t < kThreads; ++t) {
    vThreads.emplace_back([&, t] {
      for (size_t lLen = t; lLen < vBytes.size(); lLen += kThreads) {
        bool bOk = true;
        ReadBytes(std::vector<unsigned char>(vBytes.begin(), vBytes.begin() + lLen), &bOk, nullptr, GetParam());
        if (bOk) vvRead[t].push_back(lLen);
      }
    });
  }
  for (std::thread& thread : vThreads) thread.join();
  SetLogMutex(nullptr);
  for (const std::vector<size_t>& vRead : vvRead) {
    for (size_t lLen : vRead) ADD_FAILURE() << "a file cut to " << lLen << " of " << vBytes.size() << " bytes was read";
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, MshSourceTest,
                         ::testing::Values(eSource::Buffer, eSource::File, eSource::FileInPieces),
                         [](const ::testing::TestParamInfo<eSource>& aInfo) {
                           return aInfo.param == eSource::Buffer ? "Buffer"
                                  : aInfo.param == eSource::File ? "File"
                                                                 : "FileInPieces";
                         });

TEST(MshFormat, MissingOrEmptyFileIsRefusedWithItsMessage) {
  test::cTempFolder folder;
  cMesh mesh("read.msh", u"/data/read.msh", nullptr, nullptr);
  test::cLogCapture log;
  EXPECT_FALSE(MakeReader().ReadMeshFile(folder.Path("missing.msh"), &mesh, 0));
  EXPECT_EQ(log.CountContaining("Could not open binary file '"), 1);
  EXPECT_FALSE(MakeReader().ReadMeshFile(folder.Write("empty.msh"), &mesh, 0));
  EXPECT_EQ(log.CountContaining("is 0-byte sized"), 1);
}

// Every public reading and writing call given no mesh or animation refuses it with one line of
// category 36 and touches neither the buffer nor anything else; the body and record readers the
// loaders call after their own header check included.
TEST(MshFormat, NoMeshOrAnimationGivenIsRefusedWithItsLineByEveryCall) {
  test::cTempFolder folder;
  const std::vector<unsigned char> vFile = WriteFullMesh();
  const tWString sPath = folder.Write("full.msh", std::string(vFile.begin(), vFile.end()));
  struct sCase {
    const char* msName;
    const char* msLine;
    std::function<bool(cBinaryBuffer&)> mCall;
  };
  const char* sReadMesh = "ERROR: No mesh given to read as MSH!\n";
  const char* sReadAnim = "ERROR: No animation given to read as MSH!\n";
  const char* sWriteAnim = "ERROR: No animation given to write as MSH!\n";
  const std::vector<sCase> vCases = {
      {"ReadMesh", sReadMesh, [](cBinaryBuffer& b) { return MakeReader().ReadMesh(b, nullptr); }},
      {"ReadMeshBody", sReadMesh, [](cBinaryBuffer& b) { return MakeReader().ReadMeshBody(b, nullptr); }},
      {"ReadMeshFile", sReadMesh, [&](cBinaryBuffer&) { return MakeReader().ReadMeshFile(sPath, nullptr, 0); }},
      {"ReadMeshFile reader", sReadMesh,
       [&](cBinaryBuffer&) {
         cFileReader reader(sPath, 0);
         return MakeReader().ReadMeshFile(reader, sPath, nullptr);
       }},
      {"ReadAnimation", sReadAnim, [](cBinaryBuffer& b) { return MakeReader().ReadAnimation(b, nullptr); }},
      {"ReadAnimationRecord", sReadAnim,
       [](cBinaryBuffer& b) { return MakeReader().ReadAnimationRecord(b, nullptr); }},
      {"WriteMesh", "ERROR: No mesh given to write as MSH!\n",
       [](cBinaryBuffer& b) { return cMeshWriterMSH::WriteMesh(nullptr, b); }},
      {"WriteAnimation", sWriteAnim, [](cBinaryBuffer& b) { return cMeshWriterMSH::WriteAnimation(nullptr, b); }},
      {"WriteAnimationRecord", sWriteAnim,
       [](cBinaryBuffer& b) {
         cMeshWriterMSH::WriteAnimationRecord(nullptr, b);
         return false;
       }},
  };
  for (const sCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    const bool bWriter = std::string(c.msName).rfind("Write", 0) == 0;
    cBinaryBuffer buffer;
    if (!bWriter) Fill(buffer, vFile);
    test::cLogCapture log;
    EXPECT_FALSE(c.mCall(buffer));
    EXPECT_EQ(log.Count(c.msLine), 1);
    EXPECT_EQ(log.LabelsContaining("given to"), std::vector<int>{36});
    if (bWriter) {
      EXPECT_EQ(buffer.GetSize(), 0u);
    }
  }
}

// Offsets into the file of MakeFullMesh, counted from its layout.
constexpr size_t kTopBoneCount = 21;
constexpr size_t kFirstBoneChildCount = kTopBoneCount + 4 + 4 + 8 + 64;  // "hip", "sid_hip", matrix

TEST(MshFormat, HostileCountsAreRefusedBeforeAnythingIsMade) {
  const auto vBytes = WriteFullMesh();
  struct Case {
    const char* name;
    size_t pos;
    int32_t value;
  } cases[] = {
      {"negative sub-mesh count", 12, -1},
      {"huge sub-mesh count", 12, 0x7fffffff},
      {"negative bone count", kTopBoneCount, -5},
      {"huge bone count", kTopBoneCount, 100000000},
      {"huge child bone count", kFirstBoneChildCount, 0x40000000},
  };
  test::cLogCapture log;
  for (const Case& c : cases) {
    auto vBad = vBytes;
    std::memcpy(&vBad[c.pos], &c.value, 4);
    bool bOk = true;
    auto pMesh = ReadBytes(vBad, &bOk);
    EXPECT_FALSE(bOk) << c.name;
    EXPECT_EQ(pMesh->GetSubMeshNum(), 0) << c.name;
  }
  EXPECT_GE(log.CountContaining("is refused"), 5);
}

// A file whose bone tree is one chain of alDepth bones.
std::vector<unsigned char> ChainFile(int alDepth) {
  cBinaryBuffer buffer;
  buffer.AddInt32(kMshMagic);
  buffer.AddInt32(kMshMeshVersion);
  buffer.AddInt32(3);
  buffer.AddInt32(0);
  buffer.AddInt32(0);
  buffer.AddBool(true);
  buffer.AddInt32(1);
  for (int i = 0; i < alDepth; ++i) {
    buffer.AddString("b");
    buffer.AddString("");
    buffer.AddMatrixf(cMatrixf_Identity);
    buffer.AddInt32(i + 1 < alDepth ? 1 : 0);
  }
  buffer.AddInt32(0);  // nodes
  buffer.AddInt32(0);  // animations
  return Bytes(buffer);
}

TEST(MshFormat, BoneChainsAreReadUpToADepthLimitAndRefusedBeyond) {
  bool bOk = false;
  auto pMesh = ReadBytes(ChainFile(200), &bOk);
  EXPECT_TRUE(bOk);
  EXPECT_EQ(pMesh->GetSkeleton()->GetBoneNum(), 200);
  test::cLogCapture log;
  ReadBytes(ChainFile(5000), &bOk);
  EXPECT_FALSE(bOk);
  EXPECT_EQ(log.CountContaining("nested too deeply"), 1);
}

// A one-sub-mesh file with 2 vertices, the given pair vertex and index values.
std::vector<unsigned char> SmallFile(int32_t alPairVertex, uint32_t alIndex, int16_t alFormat = 0) {
  cBinaryBuffer buffer;
  buffer.AddInt32(kMshMagic);
  buffer.AddInt32(kMshMeshVersion);
  buffer.AddInt32(3);
  buffer.AddInt32(1);
  buffer.AddInt32(0);
  buffer.AddBool(false);
  buffer.AddInt32(0);
  buffer.AddString("s");
  buffer.AddString("");
  buffer.AddMatrixf(cMatrixf_Identity);
  buffer.AddVector3f(cVector3f(1, 1, 1));
  buffer.AddBool(false);
  buffer.AddInt32(0);
  buffer.AddInt32(1);
  buffer.AddInt32(alPairVertex);
  buffer.AddInt32(0);
  buffer.AddFloat32(1);
  buffer.AddInt32(2);  // vertices
  buffer.AddInt32(1);
  buffer.AddInt16(eVertexBufferElement_Position);
  buffer.AddInt16(alFormat);
  buffer.AddInt32(0);
  buffer.AddInt32(3);
  for (int i = 0; i < 6; ++i) buffer.AddFloat32(float(i));
  buffer.AddInt32(1);
  buffer.AddInt32(1);
  buffer.AddFloat32(0);
  buffer.AddInt32(static_cast<int32_t>(alIndex));
  buffer.AddInt32(0);
  return Bytes(buffer);
}

TEST(MshFormat, OutOfRangeIndicesAndPairVerticesAreCaught) {
  bool bOk = false;
  auto pGood = ReadBytes(SmallFile(1, 1), &bOk);
  EXPECT_TRUE(bOk);
  EXPECT_EQ(pGood->GetSubMesh(0)->GetVertexBonePairNum(), 1);

  test::cLogCapture log;
  ReadBytes(SmallFile(1, 2), &bOk);
  EXPECT_FALSE(bOk);
  EXPECT_EQ(log.CountContaining("an index points past the vertices"), 1);

  auto pBadPair = ReadBytes(SmallFile(-1, 0), &bOk);
  EXPECT_TRUE(bOk);
  EXPECT_EQ(pBadPair->GetSubMesh(0)->GetVertexBonePairNum(), 0);
  EXPECT_EQ(log.CountContaining("bone pairs on vertices it does not have"), 1);
}

TEST(MshFormat, UnknownElementFormatLogsAndReadsNoData) {
  test::cLogCapture log;
  bool bOk = true;
  ReadBytes(SmallFile(0, 0, 7), &bOk);
  EXPECT_EQ(log.CountContaining("Vertex buffer has incorrect format when getting vertexbuffer data"), 1);
  EXPECT_EQ(log.Count("ERROR: Vertex buffer has incorrect format when getting binary data during loading of MSH file!\n"), 1);
  for (const char* sLine : {"when getting vertexbuffer data", "when getting binary data"})
    EXPECT_EQ(log.LabelsContaining(sLine), std::vector<int>{36}) << sLine;
  EXPECT_FALSE(bOk);  // the unread data makes the rest of the file unreadable
}

// The header alone that the writer leaves for an element of a format the file cannot hold reads
// back with the reader's two lines, as an element without data: the arrays before and after it,
// the indices and the animation that follow are read as written.
TEST(MshFormat, HeaderOnlyElementOfTheWriterReadsBackWithoutDataAndTheRestWhole) {
  cMesh mesh("h", u"", nullptr, nullptr);
  cSubMesh* pSub = mesh.CreateSubMesh("s");
  auto* pVtx = new cTestVertexBuffer();
  pVtx->SetFloats(eVertexBufferElement_Normal, 3, {0, 0, 1, 0, 1, 0});
  pVtx->SetFloats(eVertexBufferElement_Position, 3, {1, 2, 3, 4, 5, 6});
  pVtx->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_LastEnum, 4, 9);
  pVtx->SetFloats(eVertexBufferElement_TexCoord0, 2, {0.25f, 0.5f, 0.75f, 1});
  pVtx->mvIndices = {1, 0, 1};
  pSub->SetVertexBuffer(pVtx);
  auto* pAnim = new cAnimation("a", u"", "a");
  pAnim->SetLength(3);
  mesh.AddAnimation(pAnim);
  cBinaryBuffer buffer;
  ASSERT_TRUE(cMeshWriterMSH::WriteMesh(&mesh, buffer));

  test::cLogCapture log;
  bool bOk = false, bBroken = true;
  auto pRead = ReadBytes(Bytes(buffer), &bOk, &bBroken);
  ASSERT_TRUE(bOk);
  EXPECT_FALSE(bBroken);
  EXPECT_EQ(log.Count("ERROR: Vertex buffer has incorrect format when getting vertexbuffer data during loading of MSH file!\n"),
            1);
  EXPECT_EQ(log.Count("ERROR: Vertex buffer has incorrect format when getting binary data during loading of MSH file!\n"), 1);
  // The reader's two lines in this order, and no other.
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{
                "ERROR: Vertex buffer has incorrect format when getting vertexbuffer data during loading of MSH file!\n",
                "ERROR: Vertex buffer has incorrect format when getting binary data during loading of MSH file!\n"}));
  for (const char* sLine : {"when getting vertexbuffer data", "when getting binary data"})
    EXPECT_EQ(log.LabelsContaining(sLine), std::vector<int>{36}) << sLine;
  ASSERT_EQ(pRead->GetSubMeshNum(), 1);
  auto* pReadVtx = static_cast<cTestVertexBuffer*>(pRead->GetSubMesh(0)->GetVertexBuffer());
  EXPECT_EQ(pReadVtx->GetElementNum(eVertexBufferElement_Color0), 0);
  EXPECT_EQ(pReadVtx->mvElements[eVertexBufferElement_Normal].mvFloats, (std::vector<float>{0, 0, 1, 0, 1, 0}));
  EXPECT_EQ(pReadVtx->mvElements[eVertexBufferElement_Position].mvFloats, (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(pReadVtx->mvElements[eVertexBufferElement_TexCoord0].mvFloats,
            (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(pReadVtx->mvIndices, (std::vector<uint32_t>{1, 0, 1}));
  ASSERT_EQ(pRead->GetAnimationNum(), 1);
  EXPECT_EQ(pRead->GetAnimation(0)->GetLength(), 3.0f);
}

// A file made by hand with what this format's own writer never puts there: a bool byte of 2, a
// second index set, keys out of time order and a rotation that is not of unit length.
TEST(MshFormat, ForeignFileReadsBoolsAsSetAndOnlyTheFirstIndexSetAndSortsAndNormalisesKeys) {
  cBinaryBuffer buffer;
  buffer.AddInt32(kMshMagic);
  buffer.AddInt32(kMshMeshVersion);
  buffer.AddInt32(1);  // content flags: bit 0 alone lets the animation be read
  buffer.AddInt32(1);
  buffer.AddInt32(7);  // the first animation count, which the one after the sub-meshes overrides
  buffer.AddInt8(0);   // no skeleton
  buffer.AddInt32(0);  // nodes
  buffer.AddString("s");
  buffer.AddString("");
  buffer.AddMatrixf(cMatrixf_Identity);
  buffer.AddVector3f(cVector3f(1, 1, 1));
  buffer.AddInt8(2);   // collide shape
  buffer.AddInt32(1);  // one collider, a character collider stored as 255
  buffer.AddInt16(eCollideShapeType_Box);
  buffer.AddMatrixf(cMatrixf_Identity);
  buffer.AddVector3f(cVector3f(1, 2, 3));
  buffer.AddInt8(255);
  buffer.AddInt32(0);  // pairs
  buffer.AddInt32(2);  // vertices
  buffer.AddInt32(1);
  buffer.AddInt16(eVertexBufferElement_Position);
  buffer.AddInt16(eVertexBufferElementFormat_Float);
  buffer.AddInt32(0);
  buffer.AddInt32(3);
  for (int i = 0; i < 6; ++i) buffer.AddFloat32(float(i));
  buffer.AddInt32(2);  // index sets: the first with its indices, the second only its count
  buffer.AddInt32(2);
  buffer.AddFloat32(0);
  buffer.AddInt32(1);
  buffer.AddInt32(0);
  buffer.AddInt32(2);
  buffer.AddFloat32(0.5f);
  buffer.AddInt32(1);  // animations
  buffer.AddString("stored");
  buffer.AddFloat32(1.0f);
  buffer.AddInt32(1);
  buffer.AddInt32(0);
  buffer.AddString("t");
  buffer.AddInt16(3);
  buffer.AddInt32(2);
  const float vKeys[2][8] = {{0.75f, 1, 2, 3, 0, 0, 1.2f, 1.6f}, {0.25f, 4, 5, 6, 0, 0, 0, 1}};
  for (const auto& vKey : vKeys)
    for (float f : vKey) buffer.AddFloat32(f);

  bool bOk = false, bBroken = true;
  auto pMesh = ReadBytes(Bytes(buffer), &bOk, &bBroken);
  ASSERT_TRUE(bOk);
  EXPECT_FALSE(bBroken);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  EXPECT_TRUE(pSub->IsCollideShape());
  ASSERT_EQ(pSub->GetColliderNum(), 1);
  EXPECT_TRUE(pSub->GetCollider(0)->mbCharCollider);
  EXPECT_EQ(pSub->GetCollider(0)->mvSize, cVector3f(1, 2, 3));
  auto* pVtx = static_cast<cTestVertexBuffer*>(pSub->GetVertexBuffer());
  EXPECT_EQ(pVtx->mvIndices, (std::vector<uint32_t>{1, 0}));

  ASSERT_EQ(pMesh->GetAnimationNum(), 1);
  cAnimation* pAnim = pMesh->GetAnimation(0);
  EXPECT_EQ(pAnim->GetAnimationName(), "read.msh");
  cAnimationTrack* pTrack = pAnim->GetTrack(0);
  ASSERT_EQ(pTrack->GetKeyFrameNum(), 2);
  EXPECT_EQ(pTrack->GetKeyFrame(0)->mfTime, 0.25f);
  EXPECT_EQ(pTrack->GetKeyFrame(0)->mvTrans, cVector3f(4, 5, 6));
  EXPECT_EQ(pTrack->GetKeyFrame(1)->mfTime, 0.75f);
  EXPECT_EQ(pTrack->GetKeyFrame(1)->mvTrans, cVector3f(1, 2, 3));
  // (0, 0, 1.2, 1.6) is twice the unit (0, 0, 0.6, 0.8); the key packs it in 16 bits.
  const cQuaternion q = pTrack->GetKeyFrame(1)->GetRotation();
  EXPECT_NEAR(q.v.x, 0.0f, 1e-4f);
  EXPECT_NEAR(q.v.y, 0.0f, 1e-4f);
  EXPECT_NEAR(q.v.z, 0.6f, 1e-4f);
  EXPECT_NEAR(q.w, 0.8f, 1e-4f);
}

// A further index set carries no indices, so its count says nothing about the bytes after it:
// a large one at the end of the file is set aside like any other.
TEST_P(MshSourceTest, FurtherIndexSetWithALargeCountAtTheEndStillReads) {
  cBinaryBuffer buffer;
  buffer.AddInt32(kMshMagic);
  buffer.AddInt32(kMshMeshVersion);
  buffer.AddInt32(3);
  buffer.AddInt32(1);
  buffer.AddInt32(0);
  buffer.AddInt8(0);   // no skeleton
  buffer.AddInt32(0);  // nodes
  buffer.AddString("s");
  buffer.AddString("");
  buffer.AddMatrixf(cMatrixf_Identity);
  buffer.AddVector3f(cVector3f(1, 1, 1));
  buffer.AddInt8(0);
  buffer.AddInt32(0);  // colliders
  buffer.AddInt32(0);  // pairs
  buffer.AddInt32(3);  // vertices
  buffer.AddInt32(1);
  buffer.AddInt16(eVertexBufferElement_Position);
  buffer.AddInt16(eVertexBufferElementFormat_Float);
  buffer.AddInt32(0);
  buffer.AddInt32(3);
  for (int i = 0; i < 9; ++i) buffer.AddFloat32(float(i));
  buffer.AddInt32(2);  // index sets
  buffer.AddInt32(3);
  buffer.AddFloat32(0);
  for (int32_t lIndex : {2, 0, 1}) buffer.AddInt32(lIndex);
  buffer.AddInt32(1000000);  // far more than the four bytes left
  buffer.AddFloat32(0);
  buffer.AddInt32(0);  // animations

  bool bOk = false, bBroken = true;
  auto pMesh = ReadBytes(Bytes(buffer), &bOk, &bBroken, GetParam());
  ASSERT_TRUE(bOk);
  EXPECT_FALSE(bBroken);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  auto* pVtx = static_cast<cTestVertexBuffer*>(pMesh->GetSubMesh(0)->GetVertexBuffer());
  EXPECT_EQ(pVtx->mvIndices, (std::vector<uint32_t>{2, 0, 1}));
  EXPECT_EQ(pVtx->GetVertexNum(), 3);
}

float FloatAt(const std::vector<unsigned char>& avBytes, size_t alPos) {
  float fX;
  std::memcpy(&fX, &avBytes[alPos], 4);
  return fX;
}

// The 16 floats of a matrix at alPos are those of Translation(avAt): the identity, row after
// row, with the translation in the fourth float of each of the first three rows.
void ExpectTranslationMatrixAt(const std::vector<unsigned char>& avBytes, size_t alPos, const cVector3f& avAt) {
  ASSERT_LE(alPos + 64, avBytes.size());
  const float vExpected[16] = {1, 0, 0, avAt.x, 0, 1, 0, avAt.y, 0, 0, 1, avAt.z, 0, 0, 0, 1};
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(FloatAt(avBytes, alPos + 4 * i), vExpected[i]) << "float " << i;
}

// The bone and node records as bytes: the skeleton flag written as 1, a bone's name, then its
// sid, then its transform and its child count; a node's name, matrix, custom flags and child count.
TEST(MshWriter, BoneAndNodeRecordsAreWrittenFieldByFieldWithMatricesRowAfterRow) {
  cMesh mesh("b", u"", nullptr, nullptr);
  auto* pSkeleton = new cSkeleton();
  pSkeleton->GetRootBone()->CreateChildBone("hip", "s")->SetTransform(Translation(1, 2, 3));
  mesh.SetSkeleton(pSkeleton);
  cNode3D* pNode = mesh.GetRootNode()->CreateChild("A", true);
  mesh.AddNode(pNode);
  pNode->SetMatrix(Translation(4, 5, 6));
  pNode->SetCustomFlags(9);
  cBinaryBuffer buffer;
  ASSERT_TRUE(cMeshWriterMSH::WriteMesh(&mesh, buffer));
  const auto vBytes = Bytes(buffer);
  ASSERT_GT(vBytes.size(), 21u + 4 + 6 + 64 + 4 + 4 + 2 + 64 + 8);
  EXPECT_EQ(vBytes[20], 1);         // has skeleton
  EXPECT_EQ(IntAt(vBytes, 21), 1);  // top-level bones
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&vBytes[25]), 6), std::string("hip\0s\0", 6));
  ExpectTranslationMatrixAt(vBytes, 31, cVector3f(1, 2, 3));
  EXPECT_EQ(IntAt(vBytes, 95), 0);   // the bone's children
  EXPECT_EQ(IntAt(vBytes, 99), 1);   // top-level nodes
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&vBytes[103]), 2), std::string("A\0", 2));
  ExpectTranslationMatrixAt(vBytes, 105, cVector3f(4, 5, 6));
  EXPECT_EQ(IntAt(vBytes, 169), 9);  // custom flags
  EXPECT_EQ(IntAt(vBytes, 173), 0);  // the node's children
}

// A sub-mesh record as bytes: name, material name, local transform, model scale, the collide
// flag as 1; a collider as an int16 shape type, its offset matrix, its size and its character
// flag; a pair as two int32s and a float; element data of bytes one byte a value and of int32s
// four; one index set of its count, the float 0 and the indices.
TEST(MshWriter, SubMeshRecordsAreWrittenFieldByField) {
  cMesh mesh("s", u"", nullptr, nullptr);
  cSubMesh* pSub = mesh.CreateSubMesh("s");
  pSub->SetMaterialName("m.mat");
  pSub->SetLocalTransform(Translation(4, 5, 6));
  pSub->SetModelScale(cVector3f(2, 3, 4));
  pSub->SetIsCollideShape(true);
  cMeshCollider* pCollider = pSub->CreateCollider(eCollideShapeType_Capsule);
  pCollider->m_mtxOffset = Translation(0, 0, 1);
  pCollider->mvSize = cVector3f(1, 2, 3);
  pCollider->mbCharCollider = true;
  pSub->AddVertexBonePair(cVertexBonePair(5, 1, 0.75f));
  auto* pVtx = new cTestVertexBuffer();
  pVtx->SetFloats(eVertexBufferElement_Position, 3, {7, 8, 9});
  pVtx->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Byte, 4, 2);
  pVtx->mvElements[eVertexBufferElement_Color0].mvBytes = {1, 2, 3, 250};
  pVtx->CreateElementArray(eVertexBufferElement_TexCoord5, eVertexBufferElementFormat_Int, 1, 3);
  pVtx->mvElements[eVertexBufferElement_TexCoord5].mvInts = {-2};
  pVtx->mvIndices = {0, 0, 0};
  pSub->SetVertexBuffer(pVtx);
  cBinaryBuffer buffer;
  ASSERT_TRUE(cMeshWriterMSH::WriteMesh(&mesh, buffer));
  const auto vBytes = Bytes(buffer);
  const auto Int16At = [&](size_t alPos) { return static_cast<int16_t>(vBytes[alPos] | (vBytes[alPos + 1] << 8)); };
  size_t lPos = 25;  // after the header of a mesh without skeleton and nodes
  const size_t lSize = lPos + 2 + 6 + 64 + 12 + 1 + 4 + (2 + 64 + 12 + 1) + 4 + 12 + 4 + 4 + (12 + 12) + (12 + 4) +
                       (12 + 4) + 4 + 4 + 4 + 12 + 4;
  ASSERT_EQ(vBytes.size(), lSize);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&vBytes[lPos]), 8), std::string("s\0m.mat\0", 8));
  lPos += 8;
  ExpectTranslationMatrixAt(vBytes, lPos, cVector3f(4, 5, 6));
  lPos += 64;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(FloatAt(vBytes, lPos + 4 * k), static_cast<float>(k + 2));
  lPos += 12;
  EXPECT_EQ(vBytes[lPos++], 1);  // collide shape
  EXPECT_EQ(IntAt(vBytes, lPos), 1);
  lPos += 4;
  EXPECT_EQ(Int16At(lPos), eCollideShapeType_Capsule);
  lPos += 2;
  ExpectTranslationMatrixAt(vBytes, lPos, cVector3f(0, 0, 1));
  lPos += 64;
  for (int k = 0; k < 3; ++k) EXPECT_EQ(FloatAt(vBytes, lPos + 4 * k), static_cast<float>(k + 1));
  lPos += 12;
  EXPECT_EQ(vBytes[lPos++], 1);  // character collider
  EXPECT_EQ(IntAt(vBytes, lPos), 1);
  EXPECT_EQ(IntAt(vBytes, lPos + 4), 5);
  EXPECT_EQ(IntAt(vBytes, lPos + 8), 1);
  EXPECT_EQ(FloatAt(vBytes, lPos + 12), 0.75f);
  lPos += 16;
  EXPECT_EQ(IntAt(vBytes, lPos), 1);  // vertices
  EXPECT_EQ(IntAt(vBytes, lPos + 4), 3);
  lPos += 8;
  EXPECT_EQ(Int16At(lPos), eVertexBufferElement_Position);
  EXPECT_EQ(Int16At(lPos + 2), 0);
  EXPECT_EQ(IntAt(vBytes, lPos + 8), 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(FloatAt(vBytes, lPos + 12 + 4 * static_cast<size_t>(k)), static_cast<float>(k + 7));
  lPos += 24;
  EXPECT_EQ(Int16At(lPos), eVertexBufferElement_Color0);
  EXPECT_EQ(Int16At(lPos + 2), 2);
  EXPECT_EQ(IntAt(vBytes, lPos + 4), 2);
  EXPECT_EQ(IntAt(vBytes, lPos + 8), 4);
  EXPECT_EQ((std::vector<unsigned char>(vBytes.begin() + static_cast<std::ptrdiff_t>(lPos + 12),
                                        vBytes.begin() + static_cast<std::ptrdiff_t>(lPos + 16))),
            (std::vector<unsigned char>{1, 2, 3, 250}));
  lPos += 16;
  EXPECT_EQ(Int16At(lPos), eVertexBufferElement_TexCoord5);
  EXPECT_EQ(Int16At(lPos + 2), 1);
  EXPECT_EQ(IntAt(vBytes, lPos + 4), 3);
  EXPECT_EQ(IntAt(vBytes, lPos + 8), 1);
  EXPECT_EQ(IntAt(vBytes, lPos + 12), -2);
  lPos += 16;
  EXPECT_EQ(IntAt(vBytes, lPos), 1);  // index sets
  EXPECT_EQ(IntAt(vBytes, lPos + 4), 3);
  EXPECT_EQ(FloatAt(vBytes, lPos + 8), 0.0f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(IntAt(vBytes, lPos + 12 + 4 * static_cast<size_t>(i)), 0);
  EXPECT_EQ(IntAt(vBytes, lPos + 24), 0);  // animations
}

// An animation record carries the animation's resource name, not its animation name; a record
// made by hand reads its bounding-box samples as time, minimum and maximum.
TEST(MshFormat, AnimationRecordsCarryTheResourceNameAndSamplesReadTimeMinimumMaximum) {
  cAnimation anim("res_name", u"", "file_name");
  anim.SetAnimationName("anim_name");
  anim.SetLength(1);
  cBinaryBuffer out;
  ASSERT_TRUE(cMeshWriterMSH::WriteAnimation(&anim, out));
  const auto vBytes = Bytes(out);
  ASSERT_GT(vBytes.size(), 17u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&vBytes[8]), 9), std::string("res_name\0", 9));

  cBinaryBuffer in;
  in.AddInt32(kMshMagic);
  in.AddInt32(kMshAnimationVersion);
  in.AddString("stored");
  in.AddFloat32(3.0f);  // length
  in.AddInt32(0);       // tracks
  in.AddInt32(2);       // samples
  const float vSamples[2][7] = {{0.5f, 1, 2, 3, 4, 5, 6}, {1.5f, -1, -2, -3, 7, 8, 9}};
  for (const auto& vSample : vSamples)
    for (float f : vSample) in.AddFloat32(f);
  in.SetPos(0);
  cAnimation read("r", u"", "r");
  ASSERT_TRUE(MakeReader().ReadAnimation(in, &read));
  EXPECT_EQ(read.GetName(), "r");  // the stored name is not applied
  EXPECT_FLOAT_EQ(read.GetLength(), 3.0f);
  ASSERT_EQ(read.GetBoundingBoxNum(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(read.GetBoundingBox(i).mfTime, vSamples[i][0]) << i;
    EXPECT_EQ(read.GetBoundingBox(i).mvMin, cVector3f(vSamples[i][1], vSamples[i][2], vSamples[i][3])) << i;
    EXPECT_EQ(read.GetBoundingBox(i).mvMax, cVector3f(vSamples[i][4], vSamples[i][5], vSamples[i][6])) << i;
  }
}

// An animation filled again from a file (as a background load does) holds the file's samples
// alone: the sample list is set to the file's count, not added to.
TEST(MshFormat, AnimationReadAgainHoldsOnlyTheFilesSamples) {
  cAnimation anim("a", u"", "a");
  anim.SetLength(1);
  for (float fTime : {0.0f, 0.25f}) {
    cAnimationBoundingBox sample;
    sample.mfTime = fTime;
    sample.mvMin = cVector3f(-1, -1, -1);
    sample.mvMax = cVector3f(1, 1, 1);
    anim.AddBoundingBox(sample);
  }
  cBinaryBuffer out;
  ASSERT_TRUE(cMeshWriterMSH::WriteAnimation(&anim, out));

  cAnimation read("r", u"", "r");
  for (int lTime = 0; lTime < 3; ++lTime) {
    cAnimationBoundingBox old;
    old.mfTime = 9.0f;
    read.AddBoundingBox(old);
  }
  for (int lPass = 0; lPass < 2; ++lPass) {
    SCOPED_TRACE(lPass);
    out.SetPos(0);
    ASSERT_TRUE(MakeReader().ReadAnimation(out, &read));
    ASSERT_EQ(read.GetBoundingBoxNum(), 2);
    EXPECT_EQ(read.GetBoundingBox(0).mfTime, 0.0f);
    EXPECT_EQ(read.GetBoundingBox(1).mfTime, 0.25f);
    EXPECT_EQ(read.GetBoundingBox(1).mvMin, cVector3f(-1, -1, -1));
    EXPECT_EQ(read.GetBoundingBox(1).mvMax, cVector3f(1, 1, 1));
  }
}

// A track record as bytes: its name, the transform flags as an int16, the key count, then per key
// its time, the translation x, y, z and the rotation x, y, z, w; the samples follow the tracks as
// time, minimum and maximum.
TEST(MshWriter, TrackRecordsAreWrittenFieldByFieldWithRotationsXyzw) {
  cAnimation anim("a", u"", "a");
  anim.SetLength(2);
  cAnimationTrack* pTrack = anim.CreateTrack("t", 5);
  cKeyFrame* pKey = pTrack->CreateKeyFrame(0.5f);
  pKey->mvTrans = cVector3f(1, 2, 3);
  // (x, y, z, w) = (0.6, 0, 0, 0.8) is of unit length and kept exactly enough by the key.
  pKey->SetRotation(cQuaternion(0.8f, 0.6f, 0.0f, 0.0f));
  cAnimationBoundingBox sample;
  sample.mfTime = 1.5f;
  sample.mvMin = cVector3f(-1, -2, -3);
  sample.mvMax = cVector3f(4, 5, 6);
  anim.AddBoundingBox(sample);
  cBinaryBuffer buffer;
  ASSERT_TRUE(cMeshWriterMSH::WriteAnimation(&anim, buffer));
  const auto vBytes = Bytes(buffer);
  // Header 8, "a" 2, length 4, track count 4, sample count 4; "t" 2, flags 2, key count 4,
  // key 4 + 12 + 16, sample 4 + 12 + 12.
  ASSERT_EQ(vBytes.size(), 8u + 2 + 4 + 4 + 4 + 2 + 2 + 4 + 32 + 28);
  EXPECT_EQ(FloatAt(vBytes, 10), 2.0f);
  EXPECT_EQ(IntAt(vBytes, 14), 1);
  EXPECT_EQ(IntAt(vBytes, 18), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&vBytes[22]), 2), std::string("t\0", 2));
  EXPECT_EQ(vBytes[24] | (vBytes[25] << 8), 5);
  EXPECT_EQ(IntAt(vBytes, 26), 1);
  EXPECT_EQ(FloatAt(vBytes, 30), 0.5f);
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(FloatAt(vBytes, 34 + 4 * k), static_cast<float>(k + 1)) << k;
  const float vRotation[] = {0.6f, 0, 0, 0.8f};
  for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(FloatAt(vBytes, 46 + 4 * k), vRotation[k], 1e-4f) << k;
  const float vSample[] = {1.5f, -1, -2, -3, 4, 5, 6};
  for (size_t k = 0; k < 7; ++k) EXPECT_EQ(FloatAt(vBytes, 62 + 4 * k), vSample[k]) << k;
}

// Either bit of the content flags lets a mesh file's animations be read; with neither they are
// not read and the mesh is broken.
TEST(MshFormat, EitherContentFlagBitLetsTheAnimationsBeRead) {
  const auto vBytes = WriteFullMesh();
  const struct {
    int32_t mlFlags;
    bool mbBroken;
  } vCases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {4, true}};
  for (const auto& c : vCases) {
    auto vFlagged = vBytes;
    std::memcpy(&vFlagged[8], &c.mlFlags, 4);
    bool bOk = false, bBroken = !c.mbBroken;
    auto pMesh = ReadBytes(vFlagged, &bOk, &bBroken);
    EXPECT_TRUE(bOk) << c.mlFlags;
    EXPECT_EQ(bBroken, c.mbBroken) << c.mlFlags;
    EXPECT_EQ(pMesh->GetAnimationNum(), c.mbBroken ? 0 : 1) << c.mlFlags;
  }
}

// Two sub-meshes and three animations, every count and value unlike its neighbours: the vertex
// count unlike the index count, the scale's components unlike each other, the track flags unlike
// the content flags. Each sub-mesh comes back in its place with its own vertex buffer, and each
// animation in the mesh's order.
TEST(MshFormat, SubMeshesAndAnimationsReadBackInTheirOrderEachWithItsOwnValues) {
  cMesh mesh("two", u"", nullptr, nullptr);
  const struct {
    const char* msName;
    const char* msMaterial;
    cVector3f mvScale;
    int mlProgramVar;
    std::vector<float> mvPositions;
    std::vector<uint32_t> mvIndices;
  } vSubs[] = {{"first", "a.mat", cVector3f(2, 3, 4), 4, {1, 2, 3, 4, 5, 6}, {1, 0, 1, 1}},
               {"second", "", cVector3f(5, 6, 7), 6, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, {3, 2}}};
  for (const auto& s : vSubs) {
    cSubMesh* pSub = mesh.CreateSubMesh(s.msName);
    pSub->SetMaterialName(s.msMaterial);
    pSub->SetModelScale(s.mvScale);
    auto* pVtx = new cTestVertexBuffer();
    pVtx->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 3, s.mlProgramVar);
    pVtx->mvElements[eVertexBufferElement_Position].mvFloats = s.mvPositions;
    pVtx->mvIndices = s.mvIndices;
    pSub->SetVertexBuffer(pVtx);
  }
  for (int i = 0; i < 3; ++i) {
    auto* pAnim = new cAnimation("anim" + std::to_string(i), u"", "anim" + std::to_string(i));
    pAnim->SetLength(static_cast<float>(i + 1));
    pAnim->CreateTrack("track" + std::to_string(i), 5)->CreateKeyFrame(0.5f * static_cast<float>(i));
    mesh.AddAnimation(pAnim);
  }
  cBinaryBuffer buffer;
  ASSERT_TRUE(cMeshWriterMSH::WriteMesh(&mesh, buffer));
  const auto vBytes = Bytes(buffer);
  EXPECT_EQ(IntAt(vBytes, 8), 3);   // content flags
  EXPECT_EQ(IntAt(vBytes, 12), 2);  // sub-meshes
  EXPECT_EQ(IntAt(vBytes, 16), 3);  // animations, the first time

  for (eSource source : {eSource::Buffer, eSource::File}) {
    SCOPED_TRACE(static_cast<int>(source));
    bool bOk = false, bBroken = true;
    auto pRead = ReadBytes(vBytes, &bOk, &bBroken, source);
    ASSERT_TRUE(bOk);
    EXPECT_FALSE(bBroken);
    ASSERT_EQ(pRead->GetSubMeshNum(), 2);
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      cSubMesh* pSub = pRead->GetSubMesh(static_cast<unsigned int>(i));
      EXPECT_EQ(pSub->GetName(), vSubs[i].msName);
      EXPECT_EQ(pSub->GetMaterialName(), vSubs[i].msMaterial);
      EXPECT_EQ(pSub->GetModelScale(), vSubs[i].mvScale);
      auto* pVtx = static_cast<cTestVertexBuffer*>(pSub->GetVertexBuffer());
      ASSERT_NE(pVtx, nullptr);
      EXPECT_EQ(pVtx->GetVertexNum(), static_cast<int>(vSubs[i].mvPositions.size() / 3));
      EXPECT_EQ(pVtx->mvElements[eVertexBufferElement_Position].mvFloats, vSubs[i].mvPositions);
      EXPECT_EQ(pVtx->GetElementProgramVarIndex(eVertexBufferElement_Position), vSubs[i].mlProgramVar);
      EXPECT_EQ(pVtx->mvIndices, vSubs[i].mvIndices);
    }
    EXPECT_NE(pRead->GetSubMesh(0)->GetVertexBuffer(), pRead->GetSubMesh(1)->GetVertexBuffer());
    ASSERT_EQ(pRead->GetAnimationNum(), 3);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      cAnimation* pAnim = pRead->GetAnimation(i);
      EXPECT_FLOAT_EQ(pAnim->GetLength(), static_cast<float>(i + 1));
      ASSERT_EQ(pAnim->GetTrackNum(), 1);
      EXPECT_EQ(pAnim->GetTrack(0)->GetName(), "track" + std::to_string(i));
      EXPECT_EQ(pAnim->GetTrack(0)->GetTransformFlags(), 5);
      ASSERT_EQ(pAnim->GetTrack(0)->GetKeyFrameNum(), 1);
      EXPECT_FLOAT_EQ(pAnim->GetTrack(0)->GetKeyFrame(0)->mfTime, 0.5f * static_cast<float>(i));
    }
  }
}

}  // namespace
}  // namespace vyke
