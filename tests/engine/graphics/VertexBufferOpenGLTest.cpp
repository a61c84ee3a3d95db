/*
 * Drives the vertex buffer base class on the CPU through a small subclass that records upload
 * requests instead of making them. The tests create elements, append values to them, edit, copy or
 * compile the buffer, and read the arrays back through the typed getters. Elements must exist
 * before values are added, and array lengths count single components rather than vertices. Several
 * tests compile first so that later size changes start from a known state. Refused operations are
 * checked by both their result and their log text.
 */
#include "engine/graphics/VertexBufferOpenGL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/system/Math.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cLogCapture;

// A CPU-only kind that records the uploads asked of it.
class cTestVertexBuffer : public iVertexBufferOpenGL {
 public:
  // alReserve fills both of the base's last two parameters, so one number serves as the reserve
  // for vertices and for indices.
  explicit cTestVertexBuffer(eVertexBufferDrawType aDrawType = eVertexBufferDrawType_Tri, int alReserve = 0)
      : iVertexBufferOpenGL(nullptr, eVertexBufferType_Array, aDrawType, eVertexBufferUsage_Static, false, alReserve,
                            alReserve) {}

  // Keeps each mask but only the latest index flag, so after several calls mbLastUpdateIndices
  // describes the last one alone.
  void UpdateData(int alElementMask, bool abIndices, int, int) override {
    mvUpdateMasks.push_back(alElementMask);
    mbLastUpdateIndices = abIndices;
  }
  void ReadBackGpuData(int, bool) override {}
  void SubmitBufferData() override { ++mlSubmits; }
  iVertexBufferOpenGL* CreateEmptyOfSameKind(eVertexBufferDrawType aDrawType, eVertexBufferUsage, bool, int alVtx,
                                             int) override {
    // The caller owns the returned buffer; the copy tests put the result of CreateCopy in a
    // unique_ptr. The separate index reserve is ignored and alVtx is used for both.
    return new cTestVertexBuffer(aDrawType, alVtx);
  }

  // One entry per UpdateData call, so a test can check the number of uploads as well as the
  // elements in each.
  std::vector<int> mvUpdateMasks;
  bool mbLastUpdateIndices = false;
  int mlSubmits = 0;
};

// alCount is a number of floats, not vertices, and is not checked against the array, so it must
// not exceed the array's length. A null array gives an empty vector, which makes a comparison fail
// instead of reading through null.
std::vector<float> Floats(iVertexBuffer& aBuffer, eVertexBufferElement aElement, int alCount) {
  const float* p = aBuffer.GetFloatArray(aElement);
  return p ? std::vector<float>(p, p + alCount) : std::vector<float>();
}

// Passes just x, y and z; with a four-component position the buffer itself supplies w = 1.
void AddPos(iVertexBuffer& aBuffer, float x, float y, float z) {
  const float v[3] = {x, y, z};
  aBuffer.AddVertexVec3f(eVertexBufferElement_Position, v);
}

TEST(VertexBufferElements, BitsAndFormatSizesFollowTheSharedTable) {
  // Types 4 to 6 share 0x20, 0x40 and 0x80 with types 8 to 10, so a bit alone does not identify a
  // type. That is why two different types can collide in one buffer.
  const int kBits[16] = {0x1, 0x2, 0x4, 0x8, 0x20, 0x40, 0x80, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(GetElementBit(i), kBits[i]) << "type " << i;
  // Types just past either end of the table map to no bit at all, which leaves a mask unchanged
  // when combined with it.
  EXPECT_EQ(GetElementBit(16), 0);
  EXPECT_EQ(GetElementBit(-1), 0);
  EXPECT_EQ(GetVertexElementFormatSize(eVertexBufferElementFormat_Float), 4);
  EXPECT_EQ(GetVertexElementFormatSize(eVertexBufferElementFormat_Int), 4);
  EXPECT_EQ(GetVertexElementFormatSize(eVertexBufferElementFormat_Byte), 1);
  EXPECT_EQ(GetVertexElementFormatSize(3), 0);
}

TEST(VertexBufferElements, ElementSharingABitOrTypeTwiceIsRefusedWithError) {
  cTestVertexBuffer buffer;
  buffer.CreateElementArray(eVertexBufferElement_Tangent, eVertexBufferElementFormat_Float, 4, 0);
  cLogCapture capture;
  // TexCoord1 is type 8 and Tangent type 4, but both use bit 0x20, so this is refused although the
  // type is new. The next call repeats the type itself. Each refusal logs the type that was asked
  // for.
  buffer.CreateElementArray(eVertexBufferElement_TexCoord1, eVertexBufferElementFormat_Float, 2, 0);
  buffer.CreateElementArray(eVertexBufferElement_Tangent, eVertexBufferElementFormat_Float, 4, 0);
  EXPECT_EQ(capture.CountContaining("Vertex element of type 8 already present in buffer "), 1);
  EXPECT_EQ(capture.CountContaining("Vertex element of type 4 already present in buffer "), 1);
  EXPECT_EQ(buffer.GetElementNum(eVertexBufferElement_TexCoord1), 0);
  EXPECT_EQ(buffer.GetElements().size(), 1u);
  // The mask holds one bit per element; accepting either refused element would have left 0x20
  // standing for two arrays.
  EXPECT_EQ(buffer.GetElementMask(), 0x20);
}

TEST(VertexBufferElements, AbsentElementsAnswerDefaults) {
  cTestVertexBuffer buffer;
  buffer.CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Byte, 4, 7);
  EXPECT_EQ(buffer.GetElementFormat(eVertexBufferElement_Normal), 4);
  EXPECT_EQ(buffer.GetElementNum(eVertexBufferElement_Normal), 0);
  // Index 0 is also a valid value for an existing element, so presence is better judged by the
  // component count, which is 0 only for the absent element here.
  EXPECT_EQ(buffer.GetElementProgramVarIndex(eVertexBufferElement_Normal), 0);
  EXPECT_EQ(buffer.GetElementFormat(eVertexBufferElement_Color0), eVertexBufferElementFormat_Byte);
  EXPECT_EQ(buffer.GetElementProgramVarIndex(eVertexBufferElement_Color0), 7);
  EXPECT_EQ(buffer.GetFloatArray(eVertexBufferElement_Color0), nullptr);  // empty array
  EXPECT_EQ(buffer.GetIndices(), nullptr);
  // There is no position element to count from, and the answer is 0 rather than a failure.
  EXPECT_EQ(buffer.GetVertexNum(), 0);
}

TEST(VertexBufferElements, AddingToAMissingElementLogsAndWritesNothing) {
  cTestVertexBuffer buffer;
  cLogCapture capture;
  const float v[3] = {1, 2, 3};
  buffer.AddVertexVec3f(eVertexBufferElement_Normal, v);
  buffer.AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1, 1, 1));
  EXPECT_EQ(capture.CountContaining("missing vertex element"), 2);
  // Adding a value never creates its element as a side effect; CreateElementArray has to come
  // first.
  EXPECT_TRUE(buffer.GetElements().empty());
}

TEST(VertexBufferAdding, Vec3fFillsByComponentCount) {
  struct cCase {
    int mlComponents;
    std::vector<float> mvExpected;
  };
  // The same three inputs go to each width: two components drop z, three fit exactly, and four get
  // a w of 1.
  const cCase kCases[] = {{2, {1, 2}}, {3, {1, 2, 3}}, {4, {1, 2, 3, 1}}};
  for (const cCase& c : kCases) {
    cTestVertexBuffer buffer;
    buffer.CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, c.mlComponents, 0);
    AddPos(buffer, 1, 2, 3);
    EXPECT_EQ(Floats(buffer, eVertexBufferElement_Position, static_cast<int>(c.mvExpected.size())), c.mvExpected)
        << c.mlComponents << " components";
    // The length counts components: one vertex of four components gives 4, while the vertex count
    // stays 1.
    EXPECT_EQ(buffer.GetElements()[0].GetArrayLength(), static_cast<int64_t>(c.mvExpected.size()));
    EXPECT_EQ(buffer.GetVertexNum(), 1);
  }
}

TEST(VertexBufferAdding, ValuesKeepTheirBitsInIntAndByteElements) {
  cTestVertexBuffer buffer;
  buffer.CreateElementArray(eVertexBufferElement_BoneIndices, eVertexBufferElementFormat_Int, 4, 0);
  buffer.CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Byte, 2, 0);
  const float v[3] = {1.0f, -2.5f, 0.0f};
  // The float's bit pattern is stored, not its rounded value: 1.0f arrives as 0x3F800000, not as
  // 1. Code reading such an element must expect these patterns.
  buffer.AddVertexVec3fWithW(eVertexBufferElement_BoneIndices, v, 3.0f);
  buffer.AddVertexVec2f(eVertexBufferElement_TexCoord0, v);
  const int* pInts = buffer.GetIntArray(eVertexBufferElement_BoneIndices);
  ASSERT_NE(pInts, nullptr);
  EXPECT_EQ(pInts[0], 0x3F800000);
  // The sign bit is set, so the literal needs unsigned type and a cast to compare with the stored
  // int.
  EXPECT_EQ(pInts[1], static_cast<int>(0xC0200000u));
  EXPECT_EQ(pInts[3], 0x40400000);
  const unsigned char* pBytes = buffer.GetByteArray(eVertexBufferElement_TexCoord0);
  ASSERT_NE(pBytes, nullptr);
  EXPECT_EQ(pBytes[0], 0x00);  // low byte of 0x3F800000
  // One byte is kept per component, so two components take two bytes, not the eight of the source
  // floats.
  EXPECT_EQ(buffer.GetElements()[1].GetArrayLength(), 2);
}

TEST(VertexBufferAdding, ColorsByFormat) {
  cTestVertexBuffer buffer;
  buffer.CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Byte, 4, 0);
  buffer.CreateElementArray(eVertexBufferElement_Color1, eVertexBufferElementFormat_Float, 4, 0);
  buffer.CreateElementArray(eVertexBufferElement_BoneIndices, eVertexBufferElementFormat_Int, 4, 0);
  const cColor col(1, 0.5f, 0, 1);
  buffer.AddVertexColor(eVertexBufferElement_Color0, col);
  buffer.AddVertexColor(eVertexBufferElement_Color1, col);
  buffer.AddVertexColor(eVertexBufferElement_BoneIndices, col);
  const unsigned char* pBytes = buffer.GetByteArray(eVertexBufferElement_Color0);
  ASSERT_NE(pBytes, nullptr);
  // Bytes are scaled by 255 and rounded: 0.5 gives 127.5, stored as 128, where truncation would
  // give 127.
  EXPECT_EQ(std::vector<int>(pBytes, pBytes + 4), (std::vector<int>{255, 128, 0, 255}));
  EXPECT_EQ(Floats(buffer, eVertexBufferElement_Color1, 4), (std::vector<float>{1, 0.5f, 0, 1}));
  // A colour is not written to an Int element; its array stays empty and the getter therefore
  // returns null.
  EXPECT_EQ(buffer.GetIntArray(eVertexBufferElement_BoneIndices), nullptr);
}

TEST(VertexBufferEditing, ResizeMarksSizeChangesAndZeroFills) {
  cTestVertexBuffer buffer;
  buffer.CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 3, 0);
  // Compile leaves the size flag false, so whatever sets it afterwards comes from the resizes
  // below.
  buffer.Compile(0);
  EXPECT_FALSE(buffer.GetSizesChanged());
  // The array already has length 0, and a resize to the current length does not count as a change.
  buffer.ResizeArray(eVertexBufferElement_Position, 0);
  EXPECT_FALSE(buffer.GetSizesChanged());
  // The size is in floats: 6 floats at 3 per vertex make the 2 vertices expected below.
  buffer.ResizeArray(eVertexBufferElement_Position, 6);
  EXPECT_TRUE(buffer.GetSizesChanged());
  EXPECT_EQ(Floats(buffer, eVertexBufferElement_Position, 6), std::vector<float>(6, 0.0f));
  EXPECT_EQ(buffer.GetVertexNum(), 2);
  buffer.ResizeIndices(5);
  EXPECT_EQ(buffer.GetIndexNum(), 5);
  EXPECT_EQ(buffer.GetIndices()[4], 0u);
}

TEST(VertexBufferEditing, ResizeForOverwriteSetsTheSizesAndKeepsTheValuesBefore) {
  cTestVertexBuffer buffer;
  buffer.CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 3, 0);
  AddPos(buffer, 1, 2, 3);
  buffer.AddIndex(0);
  // Compiling after the first vertex and index are in place makes the flag checked below report
  // the overwrite resizes alone.
  buffer.Compile(0);
  buffer.ResizeArrayForOverwrite(eVertexBufferElement_Position, 9);
  buffer.ResizeIndicesForOverwrite(3);
  EXPECT_TRUE(buffer.GetSizesChanged());
  EXPECT_EQ(buffer.GetVertexNum(), 3);
  EXPECT_EQ(buffer.GetIndexNum(), 3);
  // Only the first three floats are compared; the six added ones are left out because this resize
  // does not promise their contents.
  EXPECT_EQ(Floats(buffer, eVertexBufferElement_Position, 3), (std::vector<float>{1, 2, 3}));
  // Values added afterwards are cleared as before.
  buffer.ResizeArray(eVertexBufferElement_Position, 0);
  // Shrinking to 0 and growing again must not bring the old 1, 2, 3 back into view.
  buffer.ResizeArray(eVertexBufferElement_Position, 3);
  EXPECT_EQ(Floats(buffer, eVertexBufferElement_Position, 3), std::vector<float>(3, 0.0f));
}

TEST(VertexBufferEditing, DoubledPositionsKeepTheVertexCountAndTransformMovesBothCopies) {
  cTestVertexBuffer buffer;
  buffer.CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4, 0);
  for (int i = 0; i < 4; ++i) AddPos(buffer, static_cast<float>(i), 0, 0);
  // Four vertices of four floats make 16; doubling appends a second block of 16 whose w is 0. The
  // vertex count must stay 4, although 32 / 4 would give 8. The call also asks for one upload, of
  // the position bit only.
  buffer.DoublePositions(true);
  EXPECT_EQ(buffer.GetElements()[0].GetArrayLength(), 32);
  EXPECT_EQ(buffer.GetVertexNum(), 4);
  ASSERT_EQ(buffer.mvUpdateMasks, std::vector<int>{0x2});
  const float* p = buffer.GetFloatArray(eVertexBufferElement_Position);
  // The second block starts at float 16, so vertex 1's copy is at 20 to 23: the same x, y and z,
  // but w = 0.
  EXPECT_EQ(std::vector<float>(p + 16, p + 20), (std::vector<float>{0, 0, 0, 0}));
  EXPECT_EQ(std::vector<float>(p + 20, p + 24), (std::vector<float>{1, 0, 0, 0}));

  // A plain four-component multiply would not translate the copies, since their w is 0. Both
  // blocks have to be moved as points, with each w left as it was.
  buffer.Transform(cMath::MatrixTranslate(cVector3f(0, 5, 0)));
  // Fetched again so the checks do not rely on the array staying at the same address through
  // Transform.
  p = buffer.GetFloatArray(eVertexBufferElement_Position);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p[i * 4 + 1], 5.0f) << "vertex " << i;
    EXPECT_EQ(p[i * 4 + 3], 1.0f);
    EXPECT_EQ(p[16 + i * 4 + 1], 5.0f) << "copy " << i;
    EXPECT_EQ(p[16 + i * 4 + 3], 0.0f);
  }
}

TEST(VertexBufferEditing, TransformUsesInverseTransposeForNormalsAndKeepsTangentW) {
  cTestVertexBuffer buffer;
  buffer.CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4, 0);
  buffer.CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3, 0);
  buffer.CreateElementArray(eVertexBufferElement_Tangent, eVertexBufferElementFormat_Float, 4, 0);
  AddPos(buffer, 1, 1, 0);
  const float n[3] = {1, 1, 0};
  buffer.AddVertexVec3f(eVertexBufferElement_Normal, n);
  const float t[3] = {1, -1, 0};
  // A w of -1 differs from the 1 that is filled in by default, so losing or resetting it would
  // show.
  buffer.AddVertexVec3fWithW(eVertexBufferElement_Tangent, t, -1.0f);

  // Stretch x by 2 and move: the normal of the plane x + y = 2 becomes (1, 2, 0) / |.|.
  cMatrixf mtx = cMath::MatrixScale(cVector3f(2, 1, 1));
  mtx.SetTranslation(cVector3f(10, 0, 0));
  // The inverse transpose turns the normal (1, 1, 0) into (0.5, 1, 0), which normalizes to (1, 2,
  // 0) / sqrt(5). The tangent (1, -1, 0) takes the matrix directly and becomes (2, -1, 0) /
  // sqrt(5), still perpendicular to it. The translation reaches the position alone: 1 * 2 + 10 =
  // 12.
  buffer.Transform(mtx);

  EXPECT_EQ(Floats(buffer, eVertexBufferElement_Position, 4), (std::vector<float>{12, 1, 0, 1}));
  const float* pN = buffer.GetFloatArray(eVertexBufferElement_Normal);
  EXPECT_NEAR(pN[0], 1.0f / std::sqrt(5.0f), 1e-5f);
  EXPECT_NEAR(pN[1], 2.0f / std::sqrt(5.0f), 1e-5f);
  const float* pT = buffer.GetFloatArray(eVertexBufferElement_Tangent);
  EXPECT_NEAR(pT[0], 2.0f / std::sqrt(5.0f), 1e-5f);
  EXPECT_NEAR(pT[1], -1.0f / std::sqrt(5.0f), 1e-5f);
  EXPECT_EQ(pT[3], -1.0f);
  // All three changed elements go out in a single upload with a combined mask, not one upload
  // each.
  ASSERT_EQ(buffer.mvUpdateMasks.size(), 1u);
  EXPECT_EQ(buffer.mvUpdateMasks[0], 0x2 | 0x1 | 0x20);
}

TEST(VertexBufferEditing, MultiplyCyclesTheFactorsAndStaysInsideTheArray) {
  cTestVertexBuffer buffer;
  buffer.CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 3, 0);
  buffer.CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Byte, 4, 0);
  AddPos(buffer, 1, 1, 1);
  AddPos(buffer, 1, 1, 1);
  buffer.AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1, 1, 1));
  buffer.AddVertexColor(eVertexBufferElement_Color0, cColor(1, 1, 1, 1));
  const float vFactors[2] = {2, 3};
  // The factors run over the flat array, not per vertex: float i takes factor i % 2, so the first
  // vertex becomes (2, 3, 2) and the second (3, 2, 3).
  buffer.MultiplyElementData(eVertexBufferElement_Position, vFactors, 2);
  EXPECT_EQ(Floats(buffer, eVertexBufferElement_Position, 6), (std::vector<float>{2, 3, 2, 3, 2, 3}));
  // Eight bytes hold only two floats; the rest must not be touched (the sanitizer run checks the bounds).
  buffer.MultiplyElementData(eVertexBufferElement_Color0, vFactors, 2);
  // A missing element and a factor count of 0 both have to leave the data alone; with no factors
  // there is nothing to cycle through.
  buffer.MultiplyElementData(eVertexBufferElement_Normal, vFactors, 2);
  buffer.MultiplyElementData(eVertexBufferElement_Position, vFactors, 0);
  EXPECT_EQ(Floats(buffer, eVertexBufferElement_Position, 6), (std::vector<float>{2, 3, 2, 3, 2, 3}));
}

// Gives each test 14 vertices whose x and red byte both equal the vertex number, so a copied
// vertex reveals its source. The six indices form two triangles that leave vertices 3 to 9 and 13
// unused.
class VertexBufferCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    mBuffer.CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4, 0);
    mBuffer.CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Byte, 4, 3);
    for (int i = 0; i < 14; ++i) {
      AddPos(mBuffer, static_cast<float>(i), 0, 0);
      // Dividing by 255 cancels the scaling to bytes, so the stored red is exactly i.
      mBuffer.AddVertexColor(eVertexBufferElement_Color0, cColor(static_cast<float>(i) / 255.0f, 0, 0, 1));
    }
    // The second triangle is out of numeric order so that renumbering by position can be told from
    // renumbering by first use.
    for (uint32_t lIndex : {0u, 1u, 2u, 10u, 12u, 11u}) mBuffer.AddIndex(lIndex);
    mBuffer.Compile(0);
  }
  cTestVertexBuffer mBuffer;
};

TEST_F(VertexBufferCopy, IndexRangeCopiesOnlyTheVerticesItUses) {
  // Mask -1 selects every element, and the range covers indices 10, 12 and 11. The copied vertices
  // keep their source order 10, 11, 12, and the indices are rebased to it: 0, 2, 1.
  std::unique_ptr<iVertexBuffer> pCopy(
      mBuffer.CreateCopy(eVertexBufferType_Array, eVertexBufferUsage_Dynamic, false, -1, 3, 3));
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(pCopy->GetVertexNum(), 3);
  ASSERT_EQ(pCopy->GetIndexNum(), 3);
  EXPECT_EQ(std::vector<uint32_t>(pCopy->GetIndices(), pCopy->GetIndices() + 3), (std::vector<uint32_t>{0, 2, 1}));
  EXPECT_EQ(pCopy->GetFloatArray(eVertexBufferElement_Position)[0], 10.0f);
  // Float 8 is the x of the third copied vertex at four floats each; byte 4 below is the red of
  // the second.
  EXPECT_EQ(pCopy->GetFloatArray(eVertexBufferElement_Position)[8], 12.0f);
  EXPECT_EQ(pCopy->GetByteArray(eVertexBufferElement_Color0)[4], 11);
  EXPECT_EQ(pCopy->GetElementProgramVarIndex(eVertexBufferElement_Color0), 3);
  EXPECT_TRUE(pCopy->IsCompiled());
}

TEST_F(VertexBufferCopy, MaskLimitsElementsAndMissingBitsBecomeEmptyElements) {
  // A count of -1 means up to the last index. With the full range all 14 vertices are kept, even
  // vertex 13, which no index names.
  std::unique_ptr<iVertexBuffer> pCopy(
      mBuffer.CreateCopy(eVertexBufferType_Array, eVertexBufferUsage_Static, false, 0x2 | 0x1, 0, -1));
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(pCopy->GetVertexNum(), 14);
  EXPECT_EQ(pCopy->GetIndexNum(), 6);
  EXPECT_EQ(pCopy->GetElementNum(eVertexBufferElement_Color0), 0);
  // The source has no normals, but the requested bit still yields an element: one Float component.
  EXPECT_EQ(pCopy->GetElementNum(eVertexBufferElement_Normal), 1);
  EXPECT_EQ(pCopy->GetElementFormat(eVertexBufferElement_Normal), eVertexBufferElementFormat_Float);
}

TEST_F(VertexBufferCopy, RangeOutsideTheIndicesIsRefused) {
  cLogCapture capture;
  // Starting at 4, three indices would end at 7, past the six there are. The next call has a
  // negative start. Both return null and log instead of copying a shortened range.
  EXPECT_EQ(mBuffer.CreateCopy(eVertexBufferType_Array, eVertexBufferUsage_Static, false, -1, 4, 3), nullptr);
  EXPECT_EQ(mBuffer.CreateCopy(eVertexBufferType_Array, eVertexBufferUsage_Static, false, -1, -1, 2), nullptr);
  EXPECT_EQ(capture.CountContaining("Cannot copy indices"), 2);
}

TEST_F(VertexBufferCopy, DoubledPositionsAreCopiedWithTheirCopies) {
  // A separate buffer without indices, so this also covers copying vertices when there is no index
  // data.
  cTestVertexBuffer doubled;
  doubled.CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4, 0);
  for (int i = 0; i < 3; ++i) AddPos(doubled, static_cast<float>(i), 1, 0);
  doubled.DoublePositions(false);
  std::unique_ptr<iVertexBuffer> pCopy(
      doubled.CreateCopy(eVertexBufferType_Array, eVertexBufferUsage_Static, false, -1, 0, -1));
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(pCopy->GetVertexNum(), 3);
  const float* p = pCopy->GetFloatArray(eVertexBufferElement_Position);
  // Three vertices of four floats put the second block at 12 to 23, and it keeps its w of 0
  // instead of being rebuilt with 1.
  EXPECT_EQ(std::vector<float>(p + 12, p + 24), (std::vector<float>{0, 1, 0, 0, 1, 1, 0, 0, 2, 1, 0, 0}));
}

TEST(VertexBufferCompile, CreatesTangentsCountsMemoryAndFindsBoundsAndPlane) {
  // The total is shared by all buffers, so the test measures against its value beforehand rather
  // than against 0.
  const int64_t lTotalBefore = glVertexBufferMemorySize;
  {
    // The inner scope destroys the buffer before the last check, which expects its bytes to be
    // taken off the total again.
    cTestVertexBuffer buffer;
    buffer.CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4, 0);
    buffer.CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3, 0);
    buffer.CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 2, 0);
    const float vCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const float vNormal[3] = {0, 0, 1};
    for (const auto& c : vCorners) {
      // x is twice the texture u, so u grows along +x and the expected tangent is (1, 0, 0) after
      // normalizing.
      AddPos(buffer, c[0] * 2, c[1], 3);
      buffer.AddVertexVec3f(eVertexBufferElement_Normal, vNormal);
      buffer.AddVertexVec2f(eVertexBufferElement_TexCoord0, c);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) buffer.AddIndex(i);

    // No tangent element was added beforehand; Compile creates it with four components. The second
    // argument asks for the plane and the third for the bounding box.
    ASSERT_TRUE(buffer.Compile(eVertexCompileFlag_CreateTangents, true, true));
    EXPECT_EQ(buffer.mlSubmits, 1);
    EXPECT_TRUE(buffer.IsCompiled());
    ASSERT_EQ(buffer.GetElementNum(eVertexBufferElement_Tangent), 4);
    const float* pT = buffer.GetFloatArray(eVertexBufferElement_Tangent);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(pT[i * 4], 1.0f, 1e-5f);
      // Only the size of w is checked, so either handedness passes.
      EXPECT_NEAR(std::fabs(pT[i * 4 + 3]), 1.0f, 1e-5f);
    }
    // 6 indices × 4 + 4 vertices × (4 + 3 + 2 + 4 floats) × 4 bytes.
    EXPECT_EQ(buffer.GetMemorySize(), 24 + 4 * 13 * 4);
    EXPECT_EQ(glVertexBufferMemorySize, lTotalBefore + buffer.GetMemorySize());
    EXPECT_EQ(buffer.GetAABBMin(), cVector3f(0, 0, 3));
    EXPECT_EQ(buffer.GetAABBMax(), cVector3f(2, 1, 3));
    EXPECT_TRUE(buffer.IsPlanar());
    // The plane normal is (C - A) x (B - A): against the right-hand normal of A, B, C.
    EXPECT_EQ(buffer.GetPlaneNormal(), cVector3f(0, 0, -1));
    // The mean of the four corners: x is (0 + 2 + 2 + 0) / 4 = 1 and y is (0 + 0 + 1 + 1) / 4 =
    // 0.5.
    EXPECT_EQ(buffer.GetPlanePosition(), cVector3f(1, 0.5f, 3));
  }
  EXPECT_EQ(glVertexBufferMemorySize, lTotalBefore);
}

TEST(VertexBufferCompile, TangentsWithoutTheirInputsFailInsteadOfWritingThroughNull) {
  cTestVertexBuffer buffer;
  buffer.CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4, 0);
  // TexCoord1 does not stand in for TexCoord0, and it already holds bit 0x20, which a tangent
  // element would need. Normals are missing as well.
  buffer.CreateElementArray(eVertexBufferElement_TexCoord1, eVertexBufferElementFormat_Float, 2, 0);
  AddPos(buffer, 0, 0, 0);
  cLogCapture capture;
  EXPECT_FALSE(buffer.Compile(eVertexCompileFlag_CreateTangents));
  EXPECT_EQ(capture.CountContaining("Cannot create tangents"), 1);
  // A failed tangent step must not leave the buffer marked as compiled.
  EXPECT_FALSE(buffer.IsCompiled());
}

TEST(VertexBufferCompile, BoundingBoxWithoutPositionsWarns) {
  cTestVertexBuffer buffer;
  buffer.CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3, 0);
  cLogCapture capture;
  // Unlike missing tangent inputs, missing positions cost only the bounding box: Compile logs it
  // and still succeeds.
  EXPECT_TRUE(buffer.Compile(0, false, true));
  EXPECT_EQ(capture.CountContaining("because no position element was present!"), 1);
}

TEST(VertexBufferCompile, NonPlanarTrianglesAreNotPlanar) {
  cTestVertexBuffer buffer;
  buffer.CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 3, 0);
  for (float z : {0.0f, 0.0f, 0.0f}) AddPos(buffer, 0, 0, z);
  AddPos(buffer, 1, 0, 0);
  AddPos(buffer, 0, 1, 0);
  AddPos(buffer, 0, 0, 1);
  // The triangles share the edge from vertex 0 to 3, but one lies in z = 0 and the other in y = 0,
  // so their normals are 90 degrees apart. Vertices 1 and 2 repeat the origin and are not indexed.
  for (uint32_t i : {0u, 3u, 4u, 0u, 3u, 5u}) buffer.AddIndex(i);
  buffer.Compile(0, true, false);
  EXPECT_FALSE(buffer.IsPlanar());
}

}  // namespace
}  // namespace vyke
