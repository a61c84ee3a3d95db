#include "engine/graphics/VertexBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/graphics/VertexBufferCpu.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;

// Two triangles sharing the edge along x at the origin: the first lies in y = 0, the second is
// folded up about that edge by the given angle.
cVertexBufferCpu* FoldedPair(float afFoldDegrees, eVertexBufferDrawType aDrawType = eVertexBufferDrawType_Tri) {
  auto* pVtx = new cVertexBufferCpu(aDrawType);
  pVtx->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 3);
  const float fAngle = afFoldDegrees * kDegrees;
  const float vPositions[4][3] = {
      {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, std::sin(fAngle), -std::cos(fAngle)}};
  for (const auto& v : vPositions) pVtx->AddVertexVec3f(eVertexBufferElement_Position, v);
  for (uint32_t i : {0u, 1u, 2u, 0u, 3u, 1u}) pVtx->AddIndex(i);
  return pVtx;
}

TEST(VertexBufferPlane, TrianglesWithinTheToleranceOfTheFirstMakeAPlane) {
  const struct {
    float mfFold;
    bool mbPlane;
  } vCases[] = {{0, true}, {15, true}, {20, false}, {90, false}};
  for (const auto& c : vCases) {
    std::unique_ptr<cVertexBufferCpu> pVtx(FoldedPair(c.mfFold));
    ASSERT_TRUE(pVtx->Compile(0, true, false));
    EXPECT_EQ(pVtx->IsPlanar(), c.mbPlane) << c.mfFold;
    if (!c.mbPlane) continue;
    // (C - A) x (B - A) of the flat triangle is +y; the folded one's normal leans by the fold,
    // and the plane's normal lies halfway between the two.
    const float fHalf = c.mfFold * kDegrees / 2;
    const cVector3f vNormal = pVtx->GetPlaneNormal();
    EXPECT_NEAR(vNormal.x, 0, 1e-5f) << c.mfFold;
    EXPECT_NEAR(vNormal.y, std::cos(fHalf), 1e-5f) << c.mfFold;
    EXPECT_NEAR(vNormal.z, std::sin(fHalf), 1e-5f) << c.mfFold;
    // The point is the average of all four vertices.
    const float fTip = std::sin(c.mfFold * kDegrees);
    EXPECT_NEAR(pVtx->GetPlanePosition().x, 0.25f, 1e-6f);
    EXPECT_NEAR(pVtx->GetPlanePosition().y, fTip / 4, 1e-6f);
    EXPECT_NEAR(pVtx->GetPlanePosition().z, (1 - std::cos(c.mfFold * kDegrees)) / 4, 1e-6f);
  }
}

TEST(VertexBufferPlane, OnlyWholeSoundTriangleListsCanHaveAPlane) {
  for (eVertexBufferDrawType type : {eVertexBufferDrawType_TriStrip, eVertexBufferDrawType_TriFan,
                                     eVertexBufferDrawType_Quad}) {
    std::unique_ptr<cVertexBufferCpu> pVtx(FoldedPair(0, type));
    pVtx->Compile(0, true, false);
    EXPECT_FALSE(pVtx->IsPlanar()) << type;
  }

  // A first triangle of no area gives a zero reference that no later triangle matches.
  std::unique_ptr<cVertexBufferCpu> pDegenerate(FoldedPair(0));
  pDegenerate->ResizeIndices(0);
  for (uint32_t i : {0u, 0u, 1u, 0u, 1u, 2u, 0u, 3u, 1u}) pDegenerate->AddIndex(i);
  pDegenerate->Compile(0, true, false);
  EXPECT_FALSE(pDegenerate->IsPlanar());
  // Alone, it names no direction either; without indices there is no triangle at all.
  std::unique_ptr<cVertexBufferCpu> pAlone(FoldedPair(0));
  pAlone->ResizeIndices(0);
  for (uint32_t i : {0u, 0u, 1u}) pAlone->AddIndex(i);
  pAlone->Compile(0, true, false);
  EXPECT_FALSE(pAlone->IsPlanar());
  std::unique_ptr<cVertexBufferCpu> pNoIndices(FoldedPair(0));
  pNoIndices->ResizeIndices(0);
  pNoIndices->Compile(0, true, false);
  EXPECT_FALSE(pNoIndices->IsPlanar());

  // Indices that make no whole triangle, or that name no vertex, are never read past.
  std::unique_ptr<cVertexBufferCpu> pTrailing(FoldedPair(0));
  pTrailing->AddIndex(2);
  pTrailing->Compile(0, true, false);
  EXPECT_TRUE(pTrailing->IsPlanar());
  std::unique_ptr<cVertexBufferCpu> pPast(FoldedPair(0));
  for (uint32_t i : {0u, 1u, 40u}) pPast->AddIndex(i);
  pPast->Compile(0, true, false);
  EXPECT_FALSE(pPast->IsPlanar());
}

TEST(VertexBufferBounds, BoxCoversThePositionsAndNeedsThem) {
  std::unique_ptr<cVertexBufferCpu> pPair(FoldedPair(60));
  ASSERT_TRUE(pPair->ComputeAABB());
  EXPECT_EQ(pPair->GetAABBMin(), cVector3f(0, 0, -std::cos(60 * kDegrees)));
  EXPECT_EQ(pPair->GetAABBMax(), cVector3f(1, std::sin(60 * kDegrees), 1));

  cVertexBufferCpu one;
  one.CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  const float vPoint[3] = {3, -2, 7};
  one.AddVertexVec3fWithW(eVertexBufferElement_Position, vPoint, 1);
  ASSERT_TRUE(one.ComputeAABB());
  EXPECT_EQ(one.GetAABBMin(), cVector3f(3, -2, 7));
  EXPECT_EQ(one.GetAABBMax(), cVector3f(3, -2, 7));
  // Emptied, it keeps the box it had.
  one.ResizeArray(eVertexBufferElement_Position, 0);
  EXPECT_FALSE(one.ComputeAABB());
  EXPECT_EQ(one.GetAABBMax(), cVector3f(3, -2, 7));

  cVertexBufferCpu normalsOnly;
  normalsOnly.CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  normalsOnly.AddVertexVec3f(eVertexBufferElement_Normal, vPoint);
  test::cLogCapture capture;
  EXPECT_FALSE(normalsOnly.ComputeAABB());
  EXPECT_EQ(capture.CountContaining("  because no position element was present!\n"), 1);
  EXPECT_EQ(normalsOnly.GetAABBMin(), cVector3f(0, 0, 0));
}

// A buffer whose GPU copy is the only one: it counts the read-backs of every element and the
// releases of its CPU arrays.
class cReleasingBuffer : public test::cTestVertexBuffer {
 public:
  cReleasingBuffer(bool abRelease, eVertexBufferDrawType aDrawType) {
    mbReleaseCpuData = abRelease;
    mDrawType = aDrawType;
    SetFloats(eVertexBufferElement_Position, 3, {0, 0, 0, 1, 0, 0, 0, 0, 1});
    for (uint32_t i : {0u, 1u, 2u}) AddIndex(i);
  }
  void ReadBackGpuData(int alElements, bool abIndices) override {
    if (alElements == kAllElementBits && abIndices) ++mlReadBacks;
  }
  void DestroyCpuData() override { ++mlReleases; }
  int mlReadBacks = 0;
  int mlReleases = 0;
};

// The plane and the box read every element back first and, when the buffer keeps no CPU copy,
// release the arrays again afterwards, whether a plane was found or not.
TEST(VertexBufferCpuData, PlaneAndBoxReadTheDataBackAndReleaseItWhenTheBufferKeepsNone) {
  struct cCase {
    const char* msName;
    bool mbRelease;
    eVertexBufferDrawType mDrawType;
    int mlPlaneReadBacks;
    int mlPlaneReleases;
  };
  const cCase vCases[] = {
      {"releasing", true, eVertexBufferDrawType_Tri, 1, 1},
      {"keeping", false, eVertexBufferDrawType_Tri, 1, 0},
      {"strip, not examined", true, eVertexBufferDrawType_TriStrip, 0, 0},
  };
  for (const cCase& c : vCases) {
    cReleasingBuffer buffer(c.mbRelease, c.mDrawType);
    buffer.ComputePlane();
    EXPECT_EQ(buffer.IsPlanar(), c.mDrawType == eVertexBufferDrawType_Tri) << c.msName;
    EXPECT_EQ(buffer.mlReadBacks, c.mlPlaneReadBacks) << c.msName;
    EXPECT_EQ(buffer.mlReleases, c.mlPlaneReleases) << c.msName;
    ASSERT_TRUE(buffer.ComputeAABB()) << c.msName;
    EXPECT_EQ(buffer.mlReadBacks, c.mlPlaneReadBacks + 1) << c.msName;
    EXPECT_EQ(buffer.mlReleases, c.mlPlaneReleases + (c.mbRelease ? 1 : 0)) << c.msName;
    EXPECT_EQ(buffer.GetAABBMax(), cVector3f(1, 0, 1)) << c.msName;
  }
  // No plane found: released all the same.
  cReleasingBuffer folded(true, eVertexBufferDrawType_Tri);
  folded.SetFloats(eVertexBufferElement_Position, 3, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0});
  for (uint32_t i : {0u, 1u, 3u}) folded.AddIndex(i);
  folded.ComputePlane();
  EXPECT_FALSE(folded.IsPlanar());
  EXPECT_EQ(folded.mlReleases, 1);
  EXPECT_EQ(folded.GetScriptableClassName(), "iVertexBuffer");
}

}  // namespace
}  // namespace vyke
