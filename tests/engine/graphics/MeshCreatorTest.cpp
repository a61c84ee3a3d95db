#include "engine/graphics/MeshCreator.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

using test::cTestVertexBuffer;

class cCpuBufferDevice : public cRecordingLowLevelGraphics {
 public:
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    return new cTestVertexBuffer();
  }
};

class MeshCreatorTest : public ::testing::Test {
 protected:
  cCpuBufferDevice mDevice;
  cMeshCreator mCreator{&mDevice, nullptr};
};

iVertexBuffer* Buffer(cMesh* apMesh) { return apMesh->GetSubMesh(0)->GetVertexBuffer(); }

TEST_F(MeshCreatorTest, CylindersAndConesHaveTheirVertexAndIndexCounts) {
  std::unique_ptr<cMesh> pCylinder(mCreator.CreateCylinder("cyl", cVector2f(1, 2), 6, "", false));
  ASSERT_NE(pCylinder, nullptr);
  EXPECT_EQ(pCylinder->GetSubMesh(0)->GetName(), "Main");
  EXPECT_EQ(Buffer(pCylinder.get())->GetVertexNum(), 14);
  EXPECT_EQ(Buffer(pCylinder.get())->GetIndexNum(), 72);
  std::unique_ptr<cMesh> pCone(mCreator.CreateCone("cone", cVector2f(1, 2), 4, "", false));
  ASSERT_NE(pCone, nullptr);
  EXPECT_EQ(Buffer(pCone.get())->GetVertexNum(), 6);
  EXPECT_EQ(Buffer(pCone.get())->GetIndexNum(), 24);

  // Every index names a vertex, and the cylinder's ring lies on its radius at both ends.
  iVertexBuffer* pVtx = Buffer(pCylinder.get());
  const uint32_t* pIndices = pVtx->GetIndices();
  for (int i = 0; i < pVtx->GetIndexNum(); ++i) EXPECT_LT(pIndices[i], 14u);
  const float* pPos = pVtx->GetFloatArray(eVertexBufferElement_Position);
  for (int v = 1; v <= 12; ++v) {
    const float* p = pPos + v * 4;
    EXPECT_NEAR(p[0] * p[0] + p[2] * p[2], 1.0f, 1e-5f) << v;
    EXPECT_FLOAT_EQ(std::fabs(p[1]), 1.0f) << v;
  }
}

TEST_F(MeshCreatorTest, FanAndBandIndicesCloseTheirRings) {
  cTestVertexBuffer band, fan;
  cMeshCreator::AddRingBandIndices(&band, 1, 3);
  EXPECT_EQ(band.mvIndices, (std::vector<uint32_t>{1, 4, 2, 2, 4, 5, 2, 5, 3, 3, 5, 6, 3, 6, 1, 1, 6, 4}));
  cMeshCreator::AddFanIndices(&fan, 0, 1, 3);
  EXPECT_EQ(fan.mvIndices, (std::vector<uint32_t>{0, 2, 1, 0, 3, 2, 0, 1, 3}));
}

TEST_F(MeshCreatorTest, PlanesLieOnACoordinatePlaneOrAreRefused) {
  std::unique_ptr<cMesh> pFloor(mCreator.CreatePlane("floor", cVector3f(0, 0, 0), cVector3f(2, 0, 3), cVector2f(0, 0),
                                                     cVector2f(1, 0), cVector2f(1, 1), cVector2f(0, 1), "", false));
  ASSERT_NE(pFloor, nullptr);
  iVertexBuffer* pVtx = Buffer(pFloor.get());
  ASSERT_EQ(pVtx->GetVertexNum(), 4);
  const float* pPos = pVtx->GetFloatArray(eVertexBufferElement_Position);
  // Slot order: (p low, q high), (low, low), (high, low), (high, high); relative to (0, 0, 0).
  const float vExpected[4][3] = {{0, 0, 3}, {0, 0, 0}, {2, 0, 0}, {2, 0, 3}};
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(pPos[i * 4 + c], vExpected[i][c]) << i << " " << c;
  EXPECT_EQ(pVtx->GetIndexNum(), 6);

  test::cLogCapture capture;
  EXPECT_EQ(mCreator.CreatePlane("cube", cVector3f(0, 0, 0), cVector3f(1, 1, 1), {}, {}, {}, {}, "", false), nullptr);
  EXPECT_EQ(mCreator.CreatePlane("line", cVector3f(0, 0, 0), cVector3f(0, 0, 5), {}, {}, {}, {}, "", false), nullptr);
  EXPECT_EQ(mCreator.CreatePlane("dot", cVector3f(1, 1, 1), cVector3f(1, 1, 1), {}, {}, {}, {}, "", false), nullptr);
  EXPECT_EQ(capture.Count("ERROR: CreatePlane failed: plane corners are not coplanar. Plane name: cube\n"), 1);
  EXPECT_EQ(capture.Count("ERROR: CreatePlane failed: plane corners are not coplanar. Plane name: line\n"), 1);
  EXPECT_EQ(capture.Count("ERROR: CreatePlane failed: plane corners are coincident. Plane name: dot\n"), 1);
}

}  // namespace
}  // namespace vyke
