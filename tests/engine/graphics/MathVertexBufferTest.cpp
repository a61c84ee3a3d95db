/*
 * Checks cMath::CheckLineVertexBufferIntersection against a small in-memory buffer, both for the
 * hit it reports and for how it treats the buffer's CPU copies. The fake starts out released, so
 * its arrays read as null until the function asks for a read-back. Its counters then show whether
 * the copies were given up again, on success and on refusal alike. Each test builds its own
 * buffer, so the counts start from zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/VertexBuffer.h"
#include "engine/system/Math.h"

using namespace vyke;

namespace {

// A buffer whose CPU copies can be released and read back, counting both.
class cFakeVertexBuffer : public iVertexBuffer {
 public:
  explicit cFakeVertexBuffer(bool abRelease) : iVertexBuffer(abRelease) {}

  void DestroyCpuData() override {
    ++mlDestroyed;
    mbReleased = true;
  }
  // Only a read-back that includes the indices ends the released state; without them both arrays
  // stay null.
  void ReadBackGpuData(int alElementMask, bool abIndices) override {
    ++mlReadBacks;
    mlLastMask = alElementMask;
    if (abIndices) mbReleased = false;
  }
  // Answers from the stored positions even while released, unlike the array getters.
  int GetElementNum(eVertexBufferElement aElement) override {
    return aElement == eVertexBufferElement_Position && !mvPositions.empty() ? 4 : 0;
  }
  float* GetFloatArray(eVertexBufferElement aElement) override {
    if (mbReleased || aElement != eVertexBufferElement_Position || mvPositions.empty()) return nullptr;
    return mvPositions.data();
  }
  uint32_t* GetIndices() override { return mbReleased || mvIndices.empty() ? nullptr : mvIndices.data(); }
  int GetVertexNum() override { return static_cast<int>(mvPositions.size() / 4); }
  int GetIndexNum() override { return static_cast<int>(mvIndices.size()); }

  // Two triangles, at z = 0.7 (first) and z = 0.3; four floats per vertex.
  std::vector<float> mvPositions = {0, 0, 0.7f, 1, 1, 0, 0.7f, 1, 0, 1, 0.7f, 1,
                                    0, 0, 0.3f, 1, 1, 0, 0.3f, 1, 0, 1, 0.3f, 1};
  // Three indices per triangle, so the nearer one, at z = 0.3, starts at index 3.
  std::vector<uint32_t> mvIndices = {0, 1, 2, 3, 4, 5};
  bool mbReleased = true;
  int mlDestroyed = 0;
  int mlReadBacks = 0;
  int mlLastMask = 0;
};

// Runs along z inside both triangles, as 0.2 + 0.2 < 1. Its length is 1, so the hit fraction
// equals the z of the hit.
const cVector3f kStart(0.2f, 0.2f, 0), kEnd(0.2f, 0.2f, 1);

}  // namespace

TEST(LineVertexBufferIntersection, ReadsBackHitsTheNearestTriangleAndReleasesAgain) {
  cFakeVertexBuffer buffer(true);
  float fT = 0;
  int lTri = -1;
  cVector3f vPos;
  ASSERT_TRUE(cMath::CheckLineVertexBufferIntersection(kStart, kEnd, cMatrixf(), &buffer, &vPos, &fT, &lTri, false, 0,
                                                       -1));
  EXPECT_NEAR(fT, 0.3f, 1e-5f);
  // The triangle is reported by the position of its first index, not as triangle number 1.
  EXPECT_EQ(lTri, 3);
  EXPECT_NEAR(vPos.z, 0.3f, 1e-5f);
  EXPECT_EQ(buffer.mlReadBacks, 1);
  EXPECT_EQ(buffer.mlLastMask, iVertexBuffer::kAllElementBits);
  EXPECT_EQ(buffer.mlDestroyed, 1);
}

TEST(LineVertexBufferIntersection, KeepsCpuCopiesOfABufferMadeToKeepThem) {
  cFakeVertexBuffer buffer(false);
  // The buffer still starts released, so a hit needs the read-back here too. All three outputs may
  // be null.
  EXPECT_TRUE(cMath::CheckLineVertexBufferIntersection(kStart, kEnd, cMatrixf(), &buffer, nullptr, nullptr, nullptr,
                                                       false, 0, 3));
  EXPECT_EQ(buffer.mlDestroyed, 0);
}

TEST(LineVertexBufferIntersection, RefusesMissingDataAndRangesPastTheIndices) {
  EXPECT_FALSE(cMath::CheckLineVertexBufferIntersection(kStart, kEnd, cMatrixf(), nullptr, nullptr, nullptr, nullptr,
                                                        false, 0, -1));
  cFakeVertexBuffer buffer(true);
  // Start 3 plus count 6 ends at 9, past the six indices.
  EXPECT_FALSE(cMath::CheckLineVertexBufferIntersection(kStart, kEnd, cMatrixf(), &buffer, nullptr, nullptr, nullptr,
                                                        false, 3, 6));
  // Released again even when refused.
  EXPECT_EQ(buffer.mlDestroyed, 1);

  cFakeVertexBuffer empty(true);
  // The six indices remain, but there are now no vertices for them to name.
  empty.mvPositions.clear();
  EXPECT_FALSE(cMath::CheckLineVertexBufferIntersection(kStart, kEnd, cMatrixf(), &empty, nullptr, nullptr, nullptr,
                                                        false, 0, -1));
}

TEST(LineVertexBufferIntersection, RefusesIndicesPastTheVertices) {
  cFakeVertexBuffer buffer(true);
  // Six vertices: index 6 would read the positions past the end of the array.
  buffer.mvIndices = {0, 1, 2, 3, 4, 6};
  // No hit on this line can give -5, so finding it unchanged shows that a refusal leaves the
  // output alone.
  float fT = -5;
  EXPECT_FALSE(cMath::CheckLineVertexBufferIntersection(kStart, kEnd, cMatrixf(), &buffer, nullptr, &fT, nullptr,
                                                        false, 0, -1));
  EXPECT_EQ(fT, -5);
  EXPECT_EQ(buffer.mlDestroyed, 1);

  // The bad index lies outside the range asked for, so the first triangle is still tested.
  EXPECT_TRUE(cMath::CheckLineVertexBufferIntersection(kStart, kEnd, cMatrixf(), &buffer, nullptr, &fT, nullptr,
                                                       false, 0, 3));
  // The triangle at 0.3 is outside the range, so the farther one is the hit.
  EXPECT_NEAR(fT, 0.7f, 1e-5f);
}
