#include "engine/graphics/MeshCreator.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBufferCpu.h"
#include "engine/resources/LowLevelResources.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/system/LowLevelEngineSetup.h"
#include "tests/support/CoreBoxStandIn.h"
#include "tests/support/FakeShaderDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

using test::cTestVertexBuffer;

// Buffers with the GL kinds' CPU arrays; remembers how each was asked for.
class cCpuBufferDevice : public test::cFakeShaderDevice {
 public:
  bool Init(int, int, int, int, eDisplayMode, int, int, const tString&, const cVector2l&) override { return true; }
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType aType, eVertexBufferDrawType aDrawType,
                                    eVertexBufferUsage aUsage, bool abFlag, int alVertices, int alIndices) override {
    mvRequests.push_back({aType, aDrawType, aUsage, abFlag, alVertices, alIndices});
    return new cVertexBufferCpu(aDrawType);
  }
  struct tRequest {
    eVertexBufferType mType;
    eVertexBufferDrawType mDrawType;
    eVertexBufferUsage mUsage;
    bool mbFlag;
    int mlVertices, mlIndices;
  };
  std::vector<tRequest> mvRequests;
};

class MeshCreatorTest : public ::testing::Test {
 protected:
  cCpuBufferDevice mDevice;
  cMeshCreator mCreator{&mDevice, nullptr};
};

iVertexBuffer* Buffer(cMesh* apMesh) { return apMesh->GetSubMesh(0)->GetVertexBuffer(); }

cVector3f Vec3(iVertexBuffer* apVtx, eVertexBufferElement aElement, int alVertex) {
  const int lNum = apVtx->GetElementNum(aElement);
  const float* p = apVtx->GetFloatArray(aElement) + alVertex * lNum;
  return cVector3f(p[0], lNum > 1 ? p[1] : 0, lNum > 2 ? p[2] : 0);
}

std::vector<uint32_t> Indices(iVertexBuffer* apVtx, int alFirst = 0, int alCount = -1) {
  if (alCount < 0) alCount = apVtx->GetIndexNum() - alFirst;
  return std::vector<uint32_t>(apVtx->GetIndices() + alFirst, apVtx->GetIndices() + alFirst + alCount);
}

TEST_F(MeshCreatorTest, CylindersAndConesHaveTheirVertexAndIndexCounts) {
  std::unique_ptr<cMesh> pCylinder(mCreator.CreateCylinder("cyl", cVector2f(1, 2), 6, "", false));
  ASSERT_NE(pCylinder, nullptr);
  EXPECT_EQ(pCylinder->GetSubMesh(0)->GetName(), "Main");
  EXPECT_TRUE(pCylinder->IsBuiltInCode());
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

// Points at k × step round the circle, each coordinate rounded to six decimals; a step past a
// whole turn gives none.
TEST_F(MeshCreatorTest, CirclePointsAreRoundedToSixDecimals) {
  tVector3fVec vPoints;
  const float fStep = 6.28318530717958647692f / 4;
  cMeshCreator::GetCirclePoints(2, fStep, 0.1234567f, vPoints);
  ASSERT_EQ(vPoints.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    const float fAngle = static_cast<float>(k) * fStep;
    EXPECT_FLOAT_EQ(vPoints[k].x, std::round(std::cos(fAngle) * 2 * 1e6f) / 1e6f) << k;
    EXPECT_FLOAT_EQ(vPoints[k].y, 0.123457f) << k;
    EXPECT_FLOAT_EQ(vPoints[k].z, std::round(std::sin(fAngle) * 2 * 1e6f) / 1e6f) << k;
  }
  // cos(pi / 2) is not exactly 0 in float; rounded it is.
  EXPECT_EQ(vPoints[1].x, 0.0f);
  // A step that does not divide the turn gives the whole steps within it: 2π / 1 → 6 points.
  vPoints.clear();
  cMeshCreator::GetCirclePoints(1, 1, 0, vPoints);
  ASSERT_EQ(vPoints.size(), 6u);
  EXPECT_FLOAT_EQ(vPoints[5].x, std::round(std::cos(5.0f) * 1e6f) / 1e6f);
  EXPECT_FLOAT_EQ(vPoints[5].z, std::round(std::sin(5.0f) * 1e6f) / 1e6f);
  vPoints.clear();
  cMeshCreator::GetCirclePoints(1, 7, 0, vPoints);
  EXPECT_TRUE(vPoints.empty());
  // A step of a whole turn leaves 2π − step at 0, not below: one point, at angle 0.
  cMeshCreator::GetCirclePoints(3, 6.28318530717958647692f, 0.5f, vPoints);
  ASSERT_EQ(vPoints.size(), 1u);
  EXPECT_EQ(vPoints[0], cVector3f(3, 0.5f, 0));
  // A step of 0 or less would never get round the circle: no points, and the list keeps what it had.
  for (const float fBad : {0.0f, -1.0f, std::nanf("")}) {
    cMeshCreator::GetCirclePoints(1, fBad, 0, vPoints);
    EXPECT_EQ(vPoints.size(), 1u) << fBad;
  }
}

TEST_F(MeshCreatorTest, PlanesLieOnACoordinatePlaneOrAreRefused) {
  std::unique_ptr<cMesh> pFloor(mCreator.CreatePlane("floor", cVector3f(0, 0, 0), cVector3f(2, 0, 3), cVector2f(0, 0),
                                                     cVector2f(1, 0), cVector2f(1, 1), cVector2f(0, 1), "", false));
  ASSERT_NE(pFloor, nullptr);
  EXPECT_TRUE(pFloor->IsBuiltInCode());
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

TEST_F(MeshCreatorTest, PlaneVerticesTakeTheCallersCoordinatesInSlotOrderAndAlwaysFaceUp) {
  // A wall: flat on x, in-plane axes y and z.
  std::unique_ptr<cMesh> pWall(mCreator.CreatePlane("wall", cVector3f(1, 0, 0), cVector3f(1, 2, 3), cVector2f(0.1f, 0.2f),
                                                    cVector2f(0.3f, 0.4f), cVector2f(0.5f, 0.6f), cVector2f(0.7f, 0.8f),
                                                    "", true));
  ASSERT_NE(pWall, nullptr);
  EXPECT_EQ(pWall->GetSubMesh(0)->GetName(), "Main");
  iVertexBuffer* pVtx = Buffer(pWall.get());
  ASSERT_EQ(pVtx->GetVertexNum(), 4);
  EXPECT_EQ(pVtx->GetElementNum(eVertexBufferElement_Position), 4);
  EXPECT_EQ(pVtx->GetElementNum(eVertexBufferElement_Normal), 3);
  EXPECT_EQ(pVtx->GetElementNum(eVertexBufferElement_Color0), 4);
  EXPECT_EQ(pVtx->GetElementNum(eVertexBufferElement_TexCoord0), 3);
  // Corners C = (1, 0, 3) and D = (1, 2, 0); slots by (y, z) against the centre (1, 1, 1.5), all
  // relative to A, the corner low on both.
  const cVector3f vPositions[4] = {{0, 0, 3}, {0, 0, 0}, {0, 2, 0}, {0, 2, 3}};
  const cVector3f vUvs[4] = {{0.1f, 0.2f, 0}, {0.3f, 0.4f, 0}, {0.5f, 0.6f, 0}, {0.7f, 0.8f, 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Vec3(pVtx, eVertexBufferElement_Position, i), vPositions[i]);
    EXPECT_EQ(pVtx->GetFloatArray(eVertexBufferElement_Position)[i * 4 + 3], 1.0f);
    EXPECT_EQ(Vec3(pVtx, eVertexBufferElement_Normal, i), cVector3f(0, 1, 0));
    EXPECT_EQ(Vec3(pVtx, eVertexBufferElement_TexCoord0, i), vUvs[i]);
    const float* pColour = pVtx->GetFloatArray(eVertexBufferElement_Color0) + i * 4;
    EXPECT_EQ(std::vector<float>(pColour, pColour + 4), (std::vector<float>{1, 1, 1, 1}));
  }
  EXPECT_EQ(Indices(pVtx), (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
  ASSERT_EQ(mDevice.mvRequests.size(), 1u);
  const cCpuBufferDevice::tRequest& request = mDevice.mvRequests[0];
  EXPECT_EQ(request.mType, eVertexBufferType_BufferObject);
  EXPECT_EQ(request.mDrawType, eVertexBufferDrawType_Tri);
  EXPECT_EQ(request.mUsage, eVertexBufferUsage_Dynamic);
  EXPECT_TRUE(request.mbFlag);
  EXPECT_EQ(request.mlVertices, 4);
  EXPECT_EQ(request.mlIndices, 6);
}

// The corners may come in any order: each goes to its slot by the signs of its offset from the
// centre on the two in-plane axes, and all are moved so the corner low on both is the origin.
TEST_F(MeshCreatorTest, PlaneSlotsFollowTheCornersSignsWhicheverCornerComesFirst) {
  const struct {
    const char* msName;
    cVector3f mvA, mvB;
    cVector3f mvSlots[4];
  } vCases[] = {
      // A high on x and low on z, B the other way; C = (5, 1, 6), D = (3, 1, 2) is the origin.
      {"crossed", {5, 1, 2}, {3, 1, 6}, {{0, 0, 4}, {0, 0, 0}, {2, 0, 0}, {2, 0, 4}}},
      // B low on both: it is the origin.
      {"reversed", {3, 1, 7}, {1, 1, 4}, {{0, 0, 3}, {0, 0, 0}, {2, 0, 0}, {2, 0, 3}}},
      // Flat on z, in-plane axes x and y, with negative coordinates.
      {"facade", {-1, 2, 4}, {-3, -2, 4}, {{0, 4, 0}, {0, 0, 0}, {2, 0, 0}, {2, 4, 0}}},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msName);
    std::unique_ptr<cMesh> pPlane(mCreator.CreatePlane(c.msName, c.mvA, c.mvB, {}, {}, {}, {}, "", false));
    ASSERT_NE(pPlane, nullptr);
    EXPECT_EQ(pPlane->GetName(), c.msName);
    iVertexBuffer* pVtx = Buffer(pPlane.get());
    ASSERT_EQ(pVtx->GetVertexNum(), 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Vec3(pVtx, eVertexBufferElement_Position, i), c.mvSlots[i]) << i;
      EXPECT_EQ(Vec3(pVtx, eVertexBufferElement_Normal, i), cVector3f(0, 1, 0)) << i;
    }
  }
}

TEST_F(MeshCreatorTest, CylinderAndConeVerticesPointOutwardAndTheirTrianglesFollowTheRings) {
  // Radius 1, height 2, four segments: rings at y = 1 and -1, ring vertex k at angle k × 90°.
  std::unique_ptr<cMesh> pCylinder(mCreator.CreateCylinder("cyl", cVector2f(1, 2), 4, "", false));
  ASSERT_NE(pCylinder, nullptr);
  iVertexBuffer* pVtx = Buffer(pCylinder.get());
  ASSERT_EQ(pVtx->GetVertexNum(), 10);
  const float r = std::sqrt(0.5f);
  struct tVertex {
    int mlIdx;
    cVector3f mvPos, mvNormal;
  };
  for (const tVertex& v : {tVertex{0, {0, 1, 0}, {0, 1, 0}}, tVertex{1, {1, 1, 0}, {r, r, 0}},
                           tVertex{2, {0, 1, 1}, {0, r, r}}, tVertex{5, {1, -1, 0}, {r, -r, 0}},
                           tVertex{7, {-1, -1, 0}, {-r, -r, 0}}, tVertex{9, {0, -1, 0}, {0, -1, 0}}}) {
    SCOPED_TRACE(v.mlIdx);
    const cVector3f vPos = Vec3(pVtx, eVertexBufferElement_Position, v.mlIdx);
    const cVector3f vNormal = Vec3(pVtx, eVertexBufferElement_Normal, v.mlIdx);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(vPos[c], v.mvPos[c], 1e-6f);
      EXPECT_NEAR(vNormal[c], v.mvNormal[c], 1e-6f);
    }
    EXPECT_EQ(Vec3(pVtx, eVertexBufferElement_TexCoord0, v.mlIdx), cVector3f(0, 0, 0));
  }
  EXPECT_EQ(Indices(pVtx), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1,            // top fan
                                                  1, 5, 2, 2, 5, 6, 2, 6, 3, 3, 6, 7, 3, 7, 4,  // side band
                                                  4, 7, 8, 4, 8, 1, 1, 8, 5,
                                                  9, 6, 5, 9, 7, 6, 9, 8, 7, 9, 5, 8}));        // bottom fan
  ASSERT_EQ(mDevice.mvRequests.size(), 1u);
  EXPECT_EQ(mDevice.mvRequests[0].mUsage, eVertexBufferUsage_Static);

  std::unique_ptr<cMesh> pCone(mCreator.CreateCone("cone", cVector2f(1, 2), 4, "", false));
  ASSERT_NE(pCone, nullptr);
  EXPECT_EQ(pCone->GetSubMesh(0)->GetName(), "Main");
  pVtx = Buffer(pCone.get());
  for (const tVertex& v : {tVertex{0, {0, 1, 0}, {0, 1, 0}}, tVertex{1, {1, -1, 0}, {r, -r, 0}},
                           tVertex{4, {0, -1, -1}, {0, -r, -r}}, tVertex{5, {0, -1, 0}, {0, -1, 0}}}) {
    SCOPED_TRACE(v.mlIdx);
    const cVector3f vPos = Vec3(pVtx, eVertexBufferElement_Position, v.mlIdx);
    const cVector3f vNormal = Vec3(pVtx, eVertexBufferElement_Normal, v.mlIdx);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(vPos[c], v.mvPos[c], 1e-6f);
      EXPECT_NEAR(vNormal[c], v.mvNormal[c], 1e-6f);
    }
  }
  EXPECT_EQ(Indices(pVtx), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1,  // apex fan
                                                  5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4}));  // base fan
}

// Buffers that will not compile, counting their deletion.
class cFailingBuffer : public cVertexBufferCpu {
 public:
  explicit cFailingBuffer(int* apDeleted) : mpDeleted(apDeleted) {}
  ~cFailingBuffer() override { ++*mpDeleted; }
  bool Compile(tVertexCompileFlag, bool, bool) override { return false; }
  int* mpDeleted;
};

class cFailingBufferDevice : public cCpuBufferDevice {
 public:
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    return new cFailingBuffer(&mlDeleted);
  }
  int mlDeleted = 0;
};

// A cylinder or cone whose buffer does not compile deletes it: the cone's buffer is null, and
// each shape's mesh is made with its sub-mesh and no buffer.
TEST(MeshCreatorFailureTest, ShapesDeleteABufferThatDoesNotCompile) {
  cFailingBufferDevice device;
  cMeshCreator creator(&device, nullptr);
  EXPECT_EQ(creator.CreateConeVertexBuffer(cVector2f(1, 2), 4, false), nullptr);
  EXPECT_EQ(device.mlDeleted, 1);
  std::unique_ptr<cMesh> pCylinder(creator.CreateCylinder("cyl", cVector2f(1, 2), 6, "", false));
  ASSERT_NE(pCylinder, nullptr);
  EXPECT_EQ(device.mlDeleted, 2);
  std::unique_ptr<cMesh> pCone(creator.CreateCone("cone", cVector2f(1, 2), 4, "", false));
  ASSERT_NE(pCone, nullptr);
  EXPECT_EQ(device.mlDeleted, 3);
  for (cMesh* pMesh : {pCylinder.get(), pCone.get()}) {
    ASSERT_EQ(pMesh->GetSubMeshNum(), 1) << pMesh->GetName();
    EXPECT_EQ(pMesh->GetSubMesh(0)->GetName(), "Main");
    EXPECT_EQ(pMesh->GetSubMesh(0)->GetVertexBuffer(), nullptr) << pMesh->GetName();
  }
  pCylinder.reset();
  pCone.reset();
  EXPECT_EQ(device.mlDeleted, 3);
}

// Materials come from a real material manager reading the test's own material files.
class MeshCreatorMaterialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFolder.Write("data/stone.mat", "<Material><Main Type=\"SolidDiffuse\" /><TextureUnits /></Material>");
    mFolder.Write("data/moss.mat", "<Material><Main Type=\"SolidDiffuse\" /><TextureUnits /></Material>");
    mpResources = std::make_unique<cResources>(&mBackEnd, &mDevice);
    mpGraphics = std::make_unique<cGraphics>(&mDevice, nullptr);
    mpResources->AddResourceDir(mFolder.Path("data"), true);
    mpResources->Init(mpGraphics.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(mpGraphics->Init(64, 64, 32, 60, 0, 0, -1, "", cVector2l(0, 0), mpResources.get(), nullptr,
                                 eEngineSetupFlag_Graphics));
    mpCreator = std::make_unique<cMeshCreator>(&mDevice, mpResources.get());
  }
  void TearDown() override {
    mpGraphics.reset();
    mpResources.reset();
  }
  cMaterialManager* Materials() { return mpResources->GetMaterialManager(); }

  test::cTempFolder mFolder;
  test::cCoreBoxBackEnd mBackEnd;
  cCpuBufferDevice mDevice;
  std::unique_ptr<cResources> mpResources;
  std::unique_ptr<cGraphics> mpGraphics;
  std::unique_ptr<cMeshCreator> mpCreator;
};

TEST_F(MeshCreatorMaterialTest, GridPlaneCutsItsCellsAndClampsTheLastToTheEdge) {
  std::unique_ptr<cMesh> pMesh(
      mpCreator->CreateGridPlane("grid", false, "stone.mat", "", cVector2f(10, 10), 3, 2, false));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 1);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  EXPECT_EQ(pSub->GetName(), "Upper");
  ASSERT_NE(pSub->GetMaterial(), nullptr);
  EXPECT_EQ(pSub->GetMaterial()->GetName(), "stone.mat");
  iVertexBuffer* pVtx = pSub->GetVertexBuffer();
  ASSERT_NE(pVtx, nullptr);
  // 10 / 3 rounds up to 4 × 4 cells; the last column and row stop on the edge at 5.
  EXPECT_EQ(pVtx->GetVertexNum(), 25);
  EXPECT_EQ(pVtx->GetIndexNum(), 96);
  const float vExpected[5] = {-5, -2, 1, 4, 5};
  for (int c = 0; c < 5; ++c) {
    EXPECT_FLOAT_EQ(Vec3(pVtx, eVertexBufferElement_Position, c).x, vExpected[c]) << c;
    EXPECT_FLOAT_EQ(Vec3(pVtx, eVertexBufferElement_Position, c * 5).z, vExpected[c]) << c;
  }
  // Texture coordinates step by cell / texture size, clamped to size / texture size.
  EXPECT_FLOAT_EQ(Vec3(pVtx, eVertexBufferElement_TexCoord0, 1).x, 1.5f);
  EXPECT_FLOAT_EQ(Vec3(pVtx, eVertexBufferElement_TexCoord0, 4).x, 5.0f);
  EXPECT_FLOAT_EQ(Vec3(pVtx, eVertexBufferElement_TexCoord0, 20).y, 5.0f);
  EXPECT_EQ(Vec3(pVtx, eVertexBufferElement_Normal, 7), cVector3f(0, 1, 0));
  EXPECT_EQ(Indices(pVtx, 0, 6), (std::vector<uint32_t>{0, 1, 5, 5, 1, 6}));
  EXPECT_EQ(pSub->GetBoundingMin(), cVector3f(-5, 0, -5));
  EXPECT_EQ(pSub->GetBoundingMax(), cVector3f(5, 0, 5));
  ASSERT_FALSE(mDevice.mvRequests.empty());
  EXPECT_EQ(mDevice.mvRequests.back().mUsage, eVertexBufferUsage_Static);
  EXPECT_EQ(mDevice.mvRequests.back().mlVertices, 25);
  EXPECT_EQ(mDevice.mvRequests.back().mlIndices, 96);
  EXPECT_EQ(mDevice.mvRequests.back().mType, eVertexBufferType_BufferObject);
  EXPECT_EQ(mDevice.mvRequests.back().mDrawType, eVertexBufferDrawType_Tri);
  // Three-float positions and normals, colours of four, coordinates of two; tangents generated.
  EXPECT_EQ(pVtx->GetElementNum(eVertexBufferElement_Position), 3);
  EXPECT_EQ(pVtx->GetElementNum(eVertexBufferElement_Normal), 3);
  EXPECT_EQ(pVtx->GetElementNum(eVertexBufferElement_Color0), 4);
  EXPECT_EQ(pVtx->GetElementNum(eVertexBufferElement_TexCoord0), 2);
  EXPECT_EQ(pVtx->GetElementNum(eVertexBufferElement_Tangent), 4);
  const float* pColour = pVtx->GetFloatArray(eVertexBufferElement_Color0) + 7 * 4;
  EXPECT_EQ(std::vector<float>(pColour, pColour + 4), (std::vector<float>{1, 1, 1, 1}));
}

TEST_F(MeshCreatorMaterialTest, ShapesAskTheManagerForTheirMaterialAndKeepItsName) {
  std::unique_ptr<cMesh> pPlane(mpCreator->CreatePlane("p", cVector3f(0, 0, 0), cVector3f(1, 0, 1), {}, {}, {}, {},
                                                       "stone.mat", false));
  ASSERT_NE(pPlane, nullptr);
  EXPECT_EQ(pPlane->GetSubMesh(0)->GetMaterialName(), "stone.mat");
  ASSERT_NE(pPlane->GetSubMesh(0)->GetMaterial(), nullptr);
  EXPECT_EQ(pPlane->GetSubMesh(0)->GetMaterial()->GetName(), "stone.mat");
  EXPECT_EQ(pPlane->GetMaterialManager(), Materials());
  // A material that cannot be had is not a failure of the shape: the sub-mesh goes without.
  std::unique_ptr<cMesh> pCone(mpCreator->CreateCone("c", cVector2f(1, 2), 4, "missing.mat", false));
  ASSERT_NE(pCone, nullptr);
  EXPECT_EQ(pCone->GetSubMesh(0)->GetMaterialName(), "missing.mat");
  EXPECT_EQ(pCone->GetSubMesh(0)->GetMaterial(), nullptr);
  EXPECT_NE(pCone->GetSubMesh(0)->GetVertexBuffer(), nullptr);
  // The same holds for a plane and a cylinder.
  std::unique_ptr<cMesh> pMissingPlane(mpCreator->CreatePlane("mp", cVector3f(0), cVector3f(1, 0, 1), {}, {}, {}, {},
                                                              "missing.mat", false));
  std::unique_ptr<cMesh> pCylinder(mpCreator->CreateCylinder("cyl", cVector2f(1, 2), 4, "missing.mat", false));
  for (cMesh* pMesh : {pMissingPlane.get(), pCylinder.get()}) {
    ASSERT_NE(pMesh, nullptr);
    SCOPED_TRACE(pMesh->GetName());
    EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterialName(), "missing.mat");
    EXPECT_EQ(pMesh->GetSubMesh(0)->GetMaterial(), nullptr);
    EXPECT_NE(pMesh->GetSubMesh(0)->GetVertexBuffer(), nullptr);
  }
}

TEST_F(MeshCreatorMaterialTest, GridPlaneSidesFollowTheirMaterials) {
  // Without cells: one quad, the lower side turned to face down.
  std::unique_ptr<cMesh> pBoth(mpCreator->CreateGridPlane("both", true, "stone.mat", "moss.mat", cVector2f(4, 2), 0,
                                                          2, false));
  ASSERT_NE(pBoth, nullptr);
  ASSERT_EQ(pBoth->GetSubMeshNum(), 2);
  iVertexBuffer* pUpper = pBoth->GetSubMesh(0)->GetVertexBuffer();
  iVertexBuffer* pLower = pBoth->GetSubMesh(1)->GetVertexBuffer();
  EXPECT_EQ(pBoth->GetSubMesh(1)->GetName(), "Lower");
  EXPECT_EQ(pBoth->GetSubMesh(1)->GetMaterial()->GetName(), "moss.mat");
  EXPECT_EQ(Vec3(pUpper, eVertexBufferElement_Position, 0), cVector3f(2, 0, -1));
  EXPECT_EQ(Vec3(pUpper, eVertexBufferElement_Position, 2), cVector3f(-2, 0, 1));
  EXPECT_EQ(Vec3(pUpper, eVertexBufferElement_TexCoord0, 2), cVector3f(2, 1, 0));
  EXPECT_EQ(Indices(pUpper), (std::vector<uint32_t>{0, 1, 3, 1, 2, 3}));
  EXPECT_EQ(Indices(pLower), (std::vector<uint32_t>{0, 3, 1, 1, 3, 2}));
  EXPECT_EQ(Vec3(pLower, eVertexBufferElement_Normal, 0), cVector3f(0, -1, 0));

  std::unique_ptr<cMesh> pLowerOnly(mpCreator->CreateGridPlane("lower", true, "", "moss.mat", cVector2f(4, 2), 1, 2,
                                                               false));
  ASSERT_NE(pLowerOnly, nullptr);
  ASSERT_EQ(pLowerOnly->GetSubMeshNum(), 1);
  EXPECT_EQ(pLowerOnly->GetSubMesh(0)->GetName(), "Lower");
  // One-sided, the lower material is never asked for: not even one that cannot be had fails it.
  std::unique_ptr<cMesh> pUpperOnly(mpCreator->CreateGridPlane("upper", false, "stone.mat", "missing.mat",
                                                               cVector2f(4, 2), 1, 2, false));
  ASSERT_NE(pUpperOnly, nullptr);
  ASSERT_EQ(pUpperOnly->GetSubMeshNum(), 1);
  EXPECT_EQ(pUpperOnly->GetSubMesh(0)->GetName(), "Upper");
  // Neither side named: a mesh of no sub-mesh, and no buffer asked for.
  const size_t lRequests = mDevice.mvRequests.size();
  std::unique_ptr<cMesh> pBare(mpCreator->CreateGridPlane("bare", true, "", "", cVector2f(4, 2), 1, 2, false));
  ASSERT_NE(pBare, nullptr);
  EXPECT_EQ(pBare->GetName(), "bare");
  EXPECT_EQ(pBare->GetSubMeshNum(), 0);
  EXPECT_EQ(mDevice.mvRequests.size(), lRequests);

  // A lower material that fails gives the upper one back and no mesh.
  const int lUsers = Materials()->CreateMaterial("stone.mat")->GetUserCount();
  test::cLogCapture capture;
  EXPECT_EQ(mpCreator->CreateGridPlane("broken", true, "stone.mat", "missing.mat", cVector2f(4, 2), 1, 2, false),
            nullptr);
  EXPECT_EQ(capture.Count("ERROR: Could not create gridplane 'broken'!\n"), 1);
  EXPECT_EQ(Materials()->CreateMaterial("stone.mat")->GetUserCount(), lUsers + 1);
  // Texture coordinates divide by the texture size.
  EXPECT_EQ(mpCreator->CreateGridPlane("flat", false, "stone.mat", "", cVector2f(4, 2), 1, 0, false), nullptr);

  // An upper material that fails stops the plane before the lower one is asked for.
  const int lMossUsers = Materials()->CreateMaterial("moss.mat")->GetUserCount();
  const size_t lRequestsBefore = mDevice.mvRequests.size();
  EXPECT_EQ(mpCreator->CreateGridPlane("roofless", true, "missing.mat", "moss.mat", cVector2f(4, 2), 1, 2, false),
            nullptr);
  EXPECT_EQ(capture.Count("ERROR: Could not create gridplane 'roofless'!\n"), 1);
  EXPECT_EQ(Materials()->CreateMaterial("moss.mat")->GetUserCount(), lMossUsers + 1);
  EXPECT_EQ(mDevice.mvRequests.size(), lRequestsBefore);
}

// Sizes that give no grid of cells, or more cells than a buffer can count, and a texture size that
// would divide by 0, are refused with a line and no buffer is asked for.
TEST_F(MeshCreatorTest, GridPlanesWithoutAGridAreRefusedWithALine) {
  const struct {
    cVector2f mvSize;
    float mfCell, mfTexture;
    const char* msLine;
  } vCases[] = {
      {{10, 10}, 1e-9f, 1, "ERROR: Could not create gridplane 'g'! Size 10 x 10 with cells of 1e-09 is no grid.\n"},
      {{-4, 2}, 1, 1, "ERROR: Could not create gridplane 'g'! Size -4 x 2 with cells of 1 is no grid.\n"},
      {{4, std::nanf("")}, 1, 1, "ERROR: Could not create gridplane 'g'! Size 4 x nan with cells of 1 is no grid.\n"},
      {{4, 2}, 1, 0, "ERROR: Could not create gridplane 'g'! The texture size must be above 0.\n"},
      {{4, 2}, 0, -2, "ERROR: Could not create gridplane 'g'! The texture size must be above 0.\n"},
  };
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msLine);
    test::cLogCapture capture;
    EXPECT_EQ(mCreator.CreateGridPlane("g", true, "stone.mat", "moss.mat", c.mvSize, c.mfCell, c.mfTexture, false),
              nullptr);
    EXPECT_EQ(capture.Count(c.msLine), 1);
    EXPECT_TRUE(mDevice.mvRequests.empty());
  }
}

TEST_F(MeshCreatorTest, PatchHasItsGridAndNineStitchingIndexSets) {
  tIndexRangeVec vRanges;
  std::unique_ptr<iVertexBuffer> pVtx(mCreator.CreatePatchVertexBuffer(
      cVector3f(0, 2, 10), cVector3f(4, 9, 14), 4, vRanges, eVertexBufferType_Array, eVertexBufferUsage_Dynamic, true));
  ASSERT_NE(pVtx, nullptr);
  EXPECT_EQ(pVtx->GetVertexNum(), 25);
  EXPECT_EQ(Vec3(pVtx.get(), eVertexBufferElement_Position, 7), cVector3f(2, 2, 11));
  EXPECT_EQ(Vec3(pVtx.get(), eVertexBufferElement_TexCoord0, 7), cVector3f(0.5f, 0.25f, 0));
  EXPECT_EQ(pVtx->GetElementNum(eVertexBufferElement_Normal), 0);
  EXPECT_EQ(pVtx->GetElementNum(eVertexBufferElement_Color0), 4);
  // The caller's kind, usage and flag, with room for every vertex and index.
  ASSERT_EQ(mDevice.mvRequests.size(), 1u);
  EXPECT_EQ(mDevice.mvRequests[0].mType, eVertexBufferType_Array);
  EXPECT_EQ(mDevice.mvRequests[0].mUsage, eVertexBufferUsage_Dynamic);
  EXPECT_TRUE(mDevice.mvRequests[0].mbFlag);
  EXPECT_EQ(mDevice.mvRequests[0].mlVertices, 25);
  EXPECT_EQ(mDevice.mvRequests[0].mlIndices, 96);
  // Every vertex is black and opaque, its position with w = 1.
  ASSERT_EQ(pVtx->GetElementNum(eVertexBufferElement_Position), 4);
  for (int i = 0; i < 25; ++i) {
    const float* pColour = pVtx->GetFloatArray(eVertexBufferElement_Color0) + i * 4;
    EXPECT_EQ(std::vector<float>(pColour, pColour + 4), (std::vector<float>{0, 0, 0, 1})) << i;
    EXPECT_EQ(pVtx->GetFloatArray(eVertexBufferElement_Position)[i * 4 + 3], 1.0f) << i;
  }
  ASSERT_EQ(vRanges.size(), 9u);
  // The whole patch: two triangles per cell. Each stitched edge of 4 cells drops one triangle
  // per pair of cells; two stitched edges share the corner cell.
  const int vCounts[9] = {96, 90, 90, 90, 90, 84, 84, 84, 84};
  int lNext = 0;
  for (int v = 0; v < 9; ++v) {
    EXPECT_EQ(vRanges[v].first, lNext) << v;
    EXPECT_EQ(vRanges[v].second, vCounts[v]) << v;
    lNext += vRanges[v].second;
  }
  EXPECT_EQ(pVtx->GetIndexNum(), lNext);
  EXPECT_EQ(Indices(pVtx.get(), 0, 6), (std::vector<uint32_t>{0, 1, 6, 0, 6, 5}));
  // Stitched first row (variant 2): the first cell pair spans vertices 0 to 2 of the edge.
  EXPECT_EQ(Indices(pVtx.get(), vRanges[3].first, 9), (std::vector<uint32_t>{0, 2, 6, 0, 6, 5, 6, 2, 7}));

  // Every variant covers the patch's area exactly once and never names a left-out edge vertex.
  const float* pPos = pVtx->GetFloatArray(eVertexBufferElement_Position);
  const uint32_t* pIdx = pVtx->GetIndices();
  const int vStitched[9][4] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1},
                               {0, 1, 1, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}, {0, 1, 0, 1}};  // rows 0/4, cols 0/4
  for (int v = 0; v < 9; ++v) {
    double fArea = 0;
    for (int i = vRanges[v].first; i < vRanges[v].first + vRanges[v].second; i += 3) {
      const float* a = pPos + pIdx[i] * 4;
      const float* b = pPos + pIdx[i + 1] * 4;
      const float* c = pPos + pIdx[i + 2] * 4;
      // Every triangle, stitched or not, turns the way the ordinary cell's do.
      const double fSigned = ((b[0] - a[0]) * (c[2] - a[2]) - (c[0] - a[0]) * (b[2] - a[2])) / 2.0;
      EXPECT_GT(fSigned, 0.0) << "variant " << v - 1 << " triangle at " << i;
      fArea += std::fabs(fSigned);
      for (int k = 0; k < 3; ++k) {
        const int lVertex = static_cast<int>(pIdx[i + k]), r = lVertex / 5, col = lVertex % 5;
        const bool bOdd = (r == 0 && vStitched[v][0]) || (r == 4 && vStitched[v][1]) ? col % 2 == 1
                          : (col == 0 && vStitched[v][2]) || (col == 4 && vStitched[v][3]) ? r % 2 == 1
                                                                                              : false;
        EXPECT_FALSE(bOdd) << "variant " << v - 1 << " uses left-out vertex " << lVertex;
      }
    }
    EXPECT_NEAR(fArea, 16.0, 1e-4) << "variant " << v - 1;
  }

  test::cLogCapture capture;
  EXPECT_EQ(mCreator.CreatePatchVertexBuffer(cVector3f(0), cVector3f(1), 3, vRanges, eVertexBufferType_Array,
                                             eVertexBufferUsage_Static, false),
            nullptr);
  EXPECT_EQ(capture.Count("ERROR: CreatePatchVertexBuffer: 3 cells per side is not an even count from 2 to 4096\n"), 1);
  // No cells, a negative count and one past the largest are refused the same way, with no buffer.
  const size_t lRequests = mDevice.mvRequests.size();
  for (const int lCells : {0, -2, 4098}) {
    EXPECT_EQ(mCreator.CreatePatchVertexBuffer(cVector3f(0), cVector3f(1), lCells, vRanges, eVertexBufferType_Array,
                                               eVertexBufferUsage_Static, false),
              nullptr);
    EXPECT_EQ(capture.Count("ERROR: CreatePatchVertexBuffer: " + std::to_string(lCells) +
                            " cells per side is not an even count from 2 to 4096\n"),
              1)
        << lCells;
  }
  EXPECT_EQ(mDevice.mvRequests.size(), lRequests);
}

// A patch of 2 × 2 cells puts every cell on an edge, so each variant's index set walks each
// stitching rule: vertex (r, c) is 3r + c, and each list below is the text's triangles cell by
// cell, (0, 0), (0, 1), (1, 0), (1, 1).
TEST_F(MeshCreatorTest, EachPatchVariantStitchesItsEdgesCellByCell) {
  tIndexRangeVec vRanges;
  std::unique_ptr<iVertexBuffer> pVtx(mCreator.CreatePatchVertexBuffer(
      cVector3f(0), cVector3f(2, 0, 2), 2, vRanges, eVertexBufferType_Array, eVertexBufferUsage_Static, false));
  ASSERT_NE(pVtx, nullptr);
  ASSERT_EQ(vRanges.size(), 9u);
  const std::vector<uint32_t> vExpected[9] = {
      // -1: no edge stitched.
      {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4, 3, 4, 7, 3, 7, 6, 4, 5, 8, 4, 8, 7},
      // 0: the last row; its even cell spans two columns and keeps its upper triangle.
      {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4, 6, 4, 8, 3, 4, 6, 4, 5, 8},
      // 1: the first column; the even row spans two rows, the odd one closes the cell.
      {0, 4, 6, 0, 1, 4, 1, 2, 5, 1, 5, 4, 4, 7, 6, 4, 5, 8, 4, 8, 7},
      // 2: the first row.
      {0, 2, 4, 0, 4, 3, 4, 2, 5, 3, 4, 7, 3, 7, 6, 4, 5, 8, 4, 8, 7},
      // 3: the last column.
      {0, 1, 4, 0, 4, 3, 2, 8, 4, 1, 2, 4, 3, 4, 7, 3, 7, 6, 4, 8, 7},
      // 4: the last row and the first column: the corner cell keeps only its spanning triangle.
      {0, 4, 6, 0, 1, 4, 1, 2, 5, 1, 5, 4, 6, 4, 8, 4, 5, 8},
      // 5: the first row and the first column: the corner's second triangle reaches (2, 0).
      {0, 2, 4, 0, 4, 6, 4, 2, 5, 4, 7, 6, 4, 5, 8, 4, 8, 7},
      // 6: the first row and the last column: the odd corner cell reaches (2, 2).
      {0, 2, 4, 0, 4, 3, 2, 8, 4, 3, 4, 7, 3, 7, 6, 4, 8, 7},
      // 7: the last row and the last column: the odd corner cell gives nothing.
      {0, 1, 4, 0, 4, 3, 2, 8, 4, 1, 2, 4, 6, 4, 8, 3, 4, 6},
  };
  int lNext = 0;
  for (int v = 0; v < 9; ++v) {
    SCOPED_TRACE(v - 1);
    EXPECT_EQ(vRanges[v].first, lNext);
    EXPECT_EQ(Indices(pVtx.get(), vRanges[v].first, vRanges[v].second), vExpected[v]);
    lNext += static_cast<int>(vExpected[v].size());
  }
  EXPECT_EQ(pVtx->GetIndexNum(), lNext);
}

// A buffer of n quads (4 vertices, 6 indices each) whose vertex k holds position (k, base, 0).
iVertexBuffer* QuadStrip(cCpuBufferDevice& aDevice, int alQuads, float afBase, bool abColours) {
  iVertexBuffer* pVtx = aDevice.CreateVertexBuffer(eVertexBufferType_Array, eVertexBufferDrawType_Tri,
                                                   eVertexBufferUsage_Static, false, 0, 0);
  pVtx->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, abColours ? 4 : 3);
  if (abColours) pVtx->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  for (int k = 0; k < alQuads * 4; ++k) {
    const float vPos[3] = {float(k), afBase, 0};
    if (abColours) {
      pVtx->AddVertexVec3fWithW(eVertexBufferElement_Position, vPos, 1);
      pVtx->AddVertexColor(eVertexBufferElement_Color0, cColor(afBase, 0, 0, 1));
    } else {
      pVtx->AddVertexVec3f(eVertexBufferElement_Position, vPos);
    }
  }
  for (int q = 0; q < alQuads; ++q)
    for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) pVtx->AddIndex(q * 4 + i);
  pVtx->Compile(0);
  return pVtx;
}

// The shapes' buffers are compiled with tangents and their box, which becomes the sub-mesh's
// bounds; each sub-mesh draws all its buffer's indices from the first, and the mesh has no file.
// A patch is compiled without tangents but with its box; merged buffers with neither.
TEST_F(MeshCreatorTest, ShapesCompileWithTangentsAndTakeTheirBoxPatchesAndMergesWithout) {
  std::vector<std::unique_ptr<cMesh>> vMeshes;
  vMeshes.emplace_back(mCreator.CreatePlane("wall", cVector3f(1, 0, 0), cVector3f(1, 2, 3), {}, {}, {}, {}, "", false));
  vMeshes.emplace_back(mCreator.CreateCylinder("cyl", cVector2f(1, 2), 4, "", false));
  vMeshes.emplace_back(mCreator.CreateCone("cone", cVector2f(1, 4), 4, "", false));
  const struct {
    cVector3f mvMin, mvMax;
  } vBounds[] = {{{0, 0, 0}, {0, 2, 3}}, {{-1, -1, -1}, {1, 1, 1}}, {{-1, -2, -1}, {1, 2, 1}}};
  for (size_t i = 0; i < vMeshes.size(); ++i) {
    ASSERT_NE(vMeshes[i], nullptr) << i;
    SCOPED_TRACE(vMeshes[i]->GetName());
    EXPECT_TRUE(vMeshes[i]->GetFullPath().empty());
    ASSERT_EQ(vMeshes[i]->GetSubMeshNum(), 1);
    cSubMesh* pSub = vMeshes[i]->GetSubMesh(0);
    iVertexBuffer* pVtx = pSub->GetVertexBuffer();
    EXPECT_EQ(pVtx->GetElementNum(eVertexBufferElement_Tangent), 4);
    ASSERT_NE(pVtx->GetFloatArray(eVertexBufferElement_Tangent), nullptr);
    EXPECT_EQ(pSub->GetFirstIndex(), 0);
    EXPECT_EQ(pSub->GetIndexNum(), -1);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(pSub->GetBoundingMin()[c], vBounds[i].mvMin[c], 1e-6f) << c;
      EXPECT_NEAR(pSub->GetBoundingMax()[c], vBounds[i].mvMax[c], 1e-6f) << c;
    }
    EXPECT_EQ(pSub->GetBoundingMin(), pVtx->GetAABBMin());
    EXPECT_EQ(pSub->GetBoundingMax(), pVtx->GetAABBMax());
  }

  tIndexRangeVec vRanges;
  std::unique_ptr<iVertexBuffer> pPatch(mCreator.CreatePatchVertexBuffer(
      cVector3f(0, 2, 10), cVector3f(4, 9, 14), 2, vRanges, eVertexBufferType_Array, eVertexBufferUsage_Static, false));
  ASSERT_NE(pPatch, nullptr);
  // The caller's kind and usage, triangles, the flag, room for (n + 1)² vertices and n² × 6 indices.
  const cCpuBufferDevice::tRequest& patchRequest = mDevice.mvRequests.back();
  EXPECT_EQ(patchRequest.mType, eVertexBufferType_Array);
  EXPECT_EQ(patchRequest.mUsage, eVertexBufferUsage_Static);
  EXPECT_EQ(patchRequest.mDrawType, eVertexBufferDrawType_Tri);
  EXPECT_FALSE(patchRequest.mbFlag);
  EXPECT_EQ(patchRequest.mlVertices, 9);
  EXPECT_EQ(patchRequest.mlIndices, 24);
  EXPECT_EQ(pPatch->GetElementNum(eVertexBufferElement_Position), 4);
  EXPECT_EQ(pPatch->GetElementNum(eVertexBufferElement_TexCoord0), 3);
  EXPECT_EQ(pPatch->GetElementNum(eVertexBufferElement_Color0), 4);
  for (int v = 0; v < 9; ++v) {
    const float* pColour = pPatch->GetFloatArray(eVertexBufferElement_Color0) + v * 4;
    EXPECT_EQ(std::vector<float>(pColour, pColour + 4), (std::vector<float>{0, 0, 0, 1})) << v;
  }
  EXPECT_EQ(pPatch->GetElementNum(eVertexBufferElement_Tangent), 0);
  EXPECT_EQ(pPatch->GetAABBMin(), cVector3f(0, 2, 10));
  EXPECT_EQ(pPatch->GetAABBMax(), cVector3f(4, 2, 14));

  tVertexBufferPieceVec vPieces;
  for (int p = 0; p < 2; ++p) vPieces.push_back({QuadStrip(mDevice, 1, float(p + 1), false), 0, -1});
  ASSERT_TRUE(mCreator.MergeVertexBuffers(vPieces, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, 0, -1, true));
  iVertexBuffer* pMerged = vPieces[0].mpVtxBuffer;
  ASSERT_EQ(pMerged, vPieces[1].mpVtxBuffer);
  EXPECT_EQ(pMerged->GetElementNum(eVertexBufferElement_Tangent), 0);
  // No box was computed: the merged buffer keeps the box a new buffer has.
  const cVertexBufferCpu fresh;
  EXPECT_EQ(pMerged->GetAABBMin(), fresh.GetAABBMin());
  EXPECT_EQ(pMerged->GetAABBMax(), fresh.GetAABBMax());
  delete pMerged;
}

// Pieces of 1, 2 and 1 quads: 72, 144 and 72 bytes (4 vertices of 12 bytes and 6 indices of 4
// bytes a quad). A buffer takes a piece only while it stays within the byte limit; a piece larger
// than the limit has a buffer of its own.
TEST_F(MeshCreatorTest, MergingStartsANewBufferBeforeThePieceThatPassesTheByteLimit) {
  struct tCase {
    int64_t mlMaxBytes;
    std::array<int, 3> mvBuffer;  // which merged buffer takes each piece, in order
  };
  for (const tCase& c : {tCase{0, {0, 0, 0}}, tCase{288, {0, 0, 0}}, tCase{287, {0, 0, 1}}, tCase{216, {0, 0, 1}},
                         tCase{215, {0, 1, 2}}, tCase{100, {0, 1, 2}}, tCase{50, {0, 1, 2}}}) {
    tVertexBufferPieceVec vPieces;
    for (int p = 0; p < 3; ++p) vPieces.push_back({QuadStrip(mDevice, p == 1 ? 2 : 1, float(p), false), 0, -1});
    ASSERT_TRUE(mCreator.MergeVertexBuffers(vPieces, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, 0, -1, true,
                                            c.mlMaxBytes));
    std::vector<iVertexBuffer*> vMerged;
    for (int p = 0; p < 3; ++p) {
      if (std::find(vMerged.begin(), vMerged.end(), vPieces[p].mpVtxBuffer) == vMerged.end())
        vMerged.push_back(vPieces[p].mpVtxBuffer);
      EXPECT_EQ(vPieces[p].mpVtxBuffer, vMerged[c.mvBuffer[p]]) << c.mlMaxBytes << " piece " << p;
      // Each piece still draws its own vertices.
      for (uint32_t lIdx : Indices(vPieces[p].mpVtxBuffer, vPieces[p].mlIndexStart, vPieces[p].mlIndexCount))
        EXPECT_FLOAT_EQ(Vec3(vPieces[p].mpVtxBuffer, eVertexBufferElement_Position, int(lIdx)).y, float(p));
    }
    EXPECT_EQ(vMerged.size(), static_cast<size_t>(c.mvBuffer[2] + 1)) << c.mlMaxBytes;
    for (iVertexBuffer* pVtx : vMerged) delete pVtx;
  }
}

TEST_F(MeshCreatorTest, MergingSplitsAtTheIndexLimitAndRebasesEachPiece) {
  for (const int lLimit : {6, 0}) {
    tVertexBufferPieceVec vPieces;
    for (int p = 0; p < 3; ++p) vPieces.push_back({QuadStrip(mDevice, 1, float(p), false), 0, -1});
    ASSERT_TRUE(mCreator.MergeVertexBuffers(vPieces, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, lLimit, -1,
                                            true));
    std::set<iVertexBuffer*> vMerged;
    for (const cVertexBufferPiece& piece : vPieces) vMerged.insert(piece.mpVtxBuffer);
    if (lLimit == 6) {
      // The limit is passed by one piece before a new buffer starts.
      ASSERT_EQ(vMerged.size(), 2u);
      EXPECT_EQ(vPieces[0].mpVtxBuffer, vPieces[1].mpVtxBuffer);
      EXPECT_EQ(vPieces[0].mpVtxBuffer->GetIndexNum(), 12);
      EXPECT_EQ(vPieces[0].mpVtxBuffer->GetUserCount(), 2);
      EXPECT_EQ(vPieces[2].mlIndexStart, 0);
    } else {
      ASSERT_EQ(vMerged.size(), 1u);
      EXPECT_EQ(vPieces[2].mlIndexStart, 12);
      EXPECT_EQ(vPieces[2].mpVtxBuffer->GetUserCount(), 3);
    }
    EXPECT_EQ(vPieces[1].mlIndexStart, 6);
    for (int p = 0; p < 3; ++p) {
      const cVertexBufferPiece& piece = vPieces[p];
      EXPECT_EQ(piece.mlIndexCount, 6);
      // The piece's triangles name its own copied vertices.
      for (uint32_t lIdx : Indices(piece.mpVtxBuffer, piece.mlIndexStart, piece.mlIndexCount))
        EXPECT_FLOAT_EQ(Vec3(piece.mpVtxBuffer, eVertexBufferElement_Position, int(lIdx)).y, float(p)) << lLimit;
    }
    for (iVertexBuffer* pVtx : vMerged) delete pVtx;
  }
}

TEST_F(MeshCreatorTest, MergingCopiesARangeIntoTheWidestLayoutOfTheMask) {
  iVertexBuffer* pWide = QuadStrip(mDevice, 2, 5, true);
  iVertexBuffer* pNarrow = QuadStrip(mDevice, 1, 7, false);
  // The second quad of the wide buffer only: its vertices 4 to 7.
  tVertexBufferPieceVec vPieces = {{pWide, 6, 6}, {pNarrow, 0, -1}};
  ASSERT_TRUE(mCreator.MergeVertexBuffers(vPieces, eVertexBufferDrawType_Tri, eVertexBufferUsage_Dynamic, -1,
                                          GetElementBit(eVertexBufferElement_Position), false));
  iVertexBuffer* pMerged = vPieces[0].mpVtxBuffer;
  ASSERT_EQ(pMerged, vPieces[1].mpVtxBuffer);
  EXPECT_EQ(pMerged->GetVertexNum(), 8);
  EXPECT_EQ(pMerged->GetElementNum(eVertexBufferElement_Position), 4);
  EXPECT_EQ(pMerged->GetElementNum(eVertexBufferElement_Color0), 0);  // not in the mask
  EXPECT_EQ(Indices(pMerged), (std::vector<uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
  EXPECT_EQ(Vec3(pMerged, eVertexBufferElement_Position, 0), cVector3f(4, 5, 0));
  // Narrower pieces fill their own components; the rest stay 0.
  const float* pFourth = pMerged->GetFloatArray(eVertexBufferElement_Position) + 4 * 4;
  EXPECT_EQ(cVector3f(pFourth[0], pFourth[1], pFourth[2]), cVector3f(0, 7, 0));
  EXPECT_EQ(pFourth[3], 0.0f);
  EXPECT_EQ(mDevice.mvRequests.back().mUsage, eVertexBufferUsage_Dynamic);
  EXPECT_EQ(mDevice.mvRequests.back().mlVertices, 8);
  // Without release the sources stay whole.
  EXPECT_EQ(pWide->GetIndexNum(), 12);
  delete pWide;
  delete pNarrow;
  delete pMerged;
}

// The layout takes each element's format from the first piece that has it. A piece without the
// element, or with it in another format, leaves its vertices' share of that array at 0.
TEST_F(MeshCreatorTest, MergingLeavesZerosWhereAPieceLacksAnElementOrHasItInAnotherFormat) {
  iVertexBuffer* pColoured = QuadStrip(mDevice, 1, 5, true);
  iVertexBuffer* pBare = QuadStrip(mDevice, 1, 6, false);
  iVertexBuffer* pIntColours = QuadStrip(mDevice, 1, 7, false);
  pIntColours->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Int, 4);
  pIntColours->ResizeArray(eVertexBufferElement_Color0, 16);
  for (int i = 0; i < 16; ++i) pIntColours->GetIntArray(eVertexBufferElement_Color0)[i] = 9;
  tVertexBufferPieceVec vPieces = {{pColoured, 0, -1}, {pBare, 0, -1}, {pIntColours, 0, -1}};
  ASSERT_TRUE(mCreator.MergeVertexBuffers(vPieces, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, 0, -1, false));
  iVertexBuffer* pMerged = vPieces[0].mpVtxBuffer;
  ASSERT_EQ(pMerged, vPieces[2].mpVtxBuffer);
  ASSERT_EQ(pMerged->GetVertexNum(), 12);
  EXPECT_EQ(pMerged->GetElementFormat(eVertexBufferElement_Color0), eVertexBufferElementFormat_Float);
  ASSERT_EQ(pMerged->GetElementNum(eVertexBufferElement_Color0), 4);
  const float* pColour = pMerged->GetFloatArray(eVertexBufferElement_Color0);
  ASSERT_NE(pColour, nullptr);
  for (int v = 0; v < 12; ++v) {
    SCOPED_TRACE(v);
    const std::vector<float> vExpected = v < 4 ? std::vector<float>{5, 0, 0, 1} : std::vector<float>{0, 0, 0, 0};
    EXPECT_EQ(std::vector<float>(pColour + v * 4, pColour + v * 4 + 4), vExpected);
    // Every piece's positions are there, widened to four components.
    EXPECT_FLOAT_EQ(Vec3(pMerged, eVertexBufferElement_Position, v).y, float(5 + v / 4));
  }
  for (iVertexBuffer* pVtx : {pColoured, pBare, pIntColours, pMerged}) delete pVtx;
}

TEST_F(MeshCreatorTest, MergingRefusesPiecesOutsideTheirBuffersAndChangesNothing) {
  iVertexBuffer* pVtx = QuadStrip(mDevice, 1, 0, false);
  const struct {
    cVertexBufferPiece mBad;
    const char* msMessage;
  } vCases[] = {
      {{nullptr, 0, -1}, "ERROR: MergeVertexBuffers: piece 1 has no vertex buffer\n"},
      {{pVtx, 4, 6}, "ERROR: MergeVertexBuffers: piece 1's indices 4 + 6 lie outside its buffer\n"},
      {{pVtx, -1, 3}, "ERROR: MergeVertexBuffers: piece 1's indices -1 + 3 lie outside its buffer\n"},
  };
  for (const auto& c : vCases) {
    test::cLogCapture capture;
    tVertexBufferPieceVec vPieces = {{pVtx, 0, -1}, c.mBad};
    const size_t lRequests = mDevice.mvRequests.size();
    EXPECT_FALSE(mCreator.MergeVertexBuffers(vPieces, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, -1, -1,
                                             true));
    EXPECT_EQ(capture.Count(c.msMessage), 1) << c.msMessage;
    EXPECT_EQ(vPieces[0].mpVtxBuffer, pVtx);
    EXPECT_EQ(vPieces[0].mlIndexCount, -1);
    EXPECT_EQ(mDevice.mvRequests.size(), lRequests);
  }
  // An index past the buffer's vertices would be copied from beyond its arrays.
  pVtx->AddIndex(9);
  test::cLogCapture capture;
  tVertexBufferPieceVec vPieces = {{pVtx, 0, -1}};
  EXPECT_FALSE(mCreator.MergeVertexBuffers(vPieces, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, -1, -1,
                                           true));
  EXPECT_EQ(capture.Count("ERROR: MergeVertexBuffers: piece 0 names vertex 9 of 4\n"), 1);
  delete pVtx;

  // A buffer listed by two pieces without users of its own is deleted once.
  iVertexBuffer* pShared = QuadStrip(mDevice, 2, 1, false);
  tVertexBufferPieceVec vShared = {{pShared, 0, 6}, {pShared, 6, 6}};
  ASSERT_TRUE(mCreator.MergeVertexBuffers(vShared, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, -1, -1,
                                          true));
  EXPECT_EQ(vShared[1].mlIndexStart, 6);
  delete vShared[0].mpVtxBuffer;
}


// A CPU buffer that counts how often its CPU data is made valid and given back, and says when it
// is deleted.
class cCountingCpuBuffer : public cVertexBufferCpu {
 public:
  explicit cCountingCpuBuffer(bool* apDeleted) : mpDeleted(apDeleted) {}
  ~cCountingCpuBuffer() override {
    if (mpDeleted) *mpDeleted = true;
  }
  void SetReleaseCpuData(bool abRelease) { mbReleaseCpuData = abRelease; }
  void ReadBackGpuData(int, bool) override { ++mlReadBacks; }
  void DestroyCpuData() override { ++mlCpuReleases; }
  int mlReadBacks = 0;
  int mlCpuReleases = 0;
  bool* mpDeleted;
};

cCountingCpuBuffer* CountingQuad(bool* apDeleted, bool abReleaseCpuData) {
  auto* pVtx = new cCountingCpuBuffer(apDeleted);
  pVtx->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 3);
  for (int k = 0; k < 4; ++k) {
    const float vPos[3] = {float(k), 0, 0};
    pVtx->AddVertexVec3f(eVertexBufferElement_Position, vPos);
  }
  for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) pVtx->AddIndex(i);
  pVtx->SetReleaseCpuData(abReleaseCpuData);
  return pVtx;
}

// Merging makes each source's CPU data valid first. Without release, a source made to give back
// its CPU data gives it back again and one that keeps it keeps it; with release, each piece takes
// one user from its source, which is deleted only when no user is left. An empty list makes
// nothing.
TEST_F(MeshCreatorTest, MergingReleasesItsSourcesByTheirUsersOrGivesBackTheirCpuData) {
  tVertexBufferPieceVec vNone;
  EXPECT_TRUE(mCreator.MergeVertexBuffers(vNone, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, 0, -1, true));
  EXPECT_TRUE(mDevice.mvRequests.empty());

  bool bKeptDeleted = false, bGivenDeleted = false;
  cCountingCpuBuffer* pKeeps = CountingQuad(&bKeptDeleted, false);
  cCountingCpuBuffer* pGives = CountingQuad(&bGivenDeleted, true);
  tVertexBufferPieceVec vPieces = {{pKeeps, 0, -1}, {pGives, 0, -1}};
  ASSERT_TRUE(mCreator.MergeVertexBuffers(vPieces, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, 0, -1, false));
  EXPECT_GE(pKeeps->mlReadBacks, 1);
  EXPECT_GE(pGives->mlReadBacks, 1);
  EXPECT_EQ(pKeeps->mlCpuReleases, 0);
  EXPECT_EQ(pGives->mlCpuReleases, 1);
  EXPECT_FALSE(bKeptDeleted);
  EXPECT_FALSE(bGivenDeleted);
  delete vPieces[0].mpVtxBuffer;

  // Released: the shared source loses one user per piece and lives on with the one left; the
  // other had none and goes.
  pKeeps->IncUserCount();
  pKeeps->IncUserCount();
  pKeeps->IncUserCount();
  tVertexBufferPieceVec vReleased = {{pKeeps, 0, 3}, {pKeeps, 3, 3}, {pGives, 0, -1}};
  ASSERT_TRUE(
      mCreator.MergeVertexBuffers(vReleased, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, 0, -1, true));
  EXPECT_FALSE(bKeptDeleted);
  EXPECT_EQ(pKeeps->GetUserCount(), 1);
  EXPECT_TRUE(bGivenDeleted);
  EXPECT_EQ(vReleased[2].mpVtxBuffer->GetIndexNum(), 12);
  delete vReleased[0].mpVtxBuffer;
  delete pKeeps;
}


// A device that makes no buffers.
class cNoBufferDevice : public cCpuBufferDevice {
 public:
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    return nullptr;
  }
};

// Without a device, or when the device makes no buffer, merging fails with its line and leaves the
// pieces and their sources as they were; an empty list needs no device.
TEST_F(MeshCreatorTest, MergingWithoutBuffersToMakeFailsAndKeepsThePieces) {
  iVertexBuffer* pSource = QuadStrip(mDevice, 1, 3, false);
  cNoBufferDevice noBuffers;
  cMeshCreator withoutDevice(nullptr, nullptr), withoutBuffers(&noBuffers, nullptr);
  const struct {
    cMeshCreator* mpCreator;
    const char* msLine;
  } vCases[] = {{&withoutDevice, "ERROR: MergeVertexBuffers: no graphics device to make buffers with\n"},
                {&withoutBuffers, "ERROR: MergeVertexBuffers: could not make a buffer of 4 vertices\n"}};
  for (const auto& c : vCases) {
    SCOPED_TRACE(c.msLine);
    tVertexBufferPieceVec vNone;
    EXPECT_TRUE(c.mpCreator->MergeVertexBuffers(vNone, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, 0, -1,
                                                true));
    test::cLogCapture capture;
    tVertexBufferPieceVec vPieces = {{pSource, 0, -1}};
    EXPECT_FALSE(c.mpCreator->MergeVertexBuffers(vPieces, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, 0, -1,
                                                 true));
    EXPECT_EQ(capture.Count(c.msLine), 1);
    EXPECT_EQ(vPieces[0].mpVtxBuffer, pSource);
    EXPECT_EQ(vPieces[0].mlIndexStart, 0);
    EXPECT_EQ(vPieces[0].mlIndexCount, -1);
    // The source was neither released nor emptied.
    EXPECT_EQ(pSource->GetIndexNum(), 6);
    EXPECT_FLOAT_EQ(Vec3(pSource, eVertexBufferElement_Position, 2).y, 3.0f);
  }
  delete pSource;
}

// A merged buffer is made only when its pieces have a vertex: a piece of no indices that ends up
// alone makes no buffer and keeps nothing to draw, while its source is still given up.
TEST_F(MeshCreatorTest, MergingMakesNoBufferForPiecesWithoutVertices) {
  bool bFirstDeleted = false, bEmptyDeleted = false;
  cCountingCpuBuffer* pFirst = CountingQuad(&bFirstDeleted, false);
  cCountingCpuBuffer* pEmpty = CountingQuad(&bEmptyDeleted, false);
  // 6 indices pass a limit of 5, so the empty piece would open a buffer of its own.
  tVertexBufferPieceVec vPieces = {{pFirst, 0, -1}, {pEmpty, 0, 0}};
  ASSERT_TRUE(mCreator.MergeVertexBuffers(vPieces, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, 5, -1, true));
  ASSERT_EQ(mDevice.mvRequests.size(), 1u);
  EXPECT_EQ(mDevice.mvRequests[0].mlVertices, 4);
  ASSERT_NE(vPieces[0].mpVtxBuffer, nullptr);
  EXPECT_EQ(vPieces[0].mpVtxBuffer->GetIndexNum(), 6);
  EXPECT_EQ(vPieces[1].mpVtxBuffer, nullptr);
  EXPECT_EQ(vPieces[1].mlIndexStart, 0);
  EXPECT_EQ(vPieces[1].mlIndexCount, 0);
  EXPECT_TRUE(bFirstDeleted);
  EXPECT_TRUE(bEmptyDeleted);
  delete vPieces[0].mpVtxBuffer;
}

// Each builder hands the caller's flag to the device unchanged, in both values; a merged buffer
// always asks for it. The shapes reserve nothing, the plane its 4 vertices and 6 indices, and a
// merged buffer has the kind, draw type and counts it was asked for.
TEST_F(MeshCreatorTest, BuildersPassTheCallersBufferFlagOnAndMergedBuffersAskForIt) {
  for (const bool bFlag : {false, true}) {
    SCOPED_TRACE(bFlag);
    std::vector<std::unique_ptr<cMesh>> vMeshes;
    vMeshes.emplace_back(mCreator.CreatePlane("p", cVector3f(0), cVector3f(1, 0, 1), {}, {}, {}, {}, "", bFlag));
    vMeshes.emplace_back(mCreator.CreateCylinder("cyl", cVector2f(1, 2), 4, "", bFlag));
    vMeshes.emplace_back(mCreator.CreateCone("cone", cVector2f(1, 2), 4, "", bFlag));
    tIndexRangeVec vRanges;
    std::unique_ptr<iVertexBuffer> pPatch(mCreator.CreatePatchVertexBuffer(
        cVector3f(0), cVector3f(1), 2, vRanges, eVertexBufferType_BufferObject, eVertexBufferUsage_Stream, bFlag));
    ASSERT_NE(pPatch, nullptr);
    const struct {
      eVertexBufferUsage mUsage;
      int mlVertices, mlIndices;
    } vExpected[] = {{eVertexBufferUsage_Dynamic, 4, 6},
                     {eVertexBufferUsage_Static, 0, 0},
                     {eVertexBufferUsage_Static, 0, 0},
                     {eVertexBufferUsage_Stream, 9, 24}};
    ASSERT_EQ(mDevice.mvRequests.size(), std::size(vExpected));
    for (size_t i = 0; i < std::size(vExpected); ++i) {
      SCOPED_TRACE(i);
      const cCpuBufferDevice::tRequest& request = mDevice.mvRequests[i];
      EXPECT_EQ(request.mbFlag, bFlag);
      EXPECT_EQ(request.mType, eVertexBufferType_BufferObject);
      EXPECT_EQ(request.mDrawType, eVertexBufferDrawType_Tri);
      EXPECT_EQ(request.mUsage, vExpected[i].mUsage);
      EXPECT_EQ(request.mlVertices, vExpected[i].mlVertices);
      EXPECT_EQ(request.mlIndices, vExpected[i].mlIndices);
    }
    mDevice.mvRequests.clear();
  }

  tVertexBufferPieceVec vPieces = {{QuadStrip(mDevice, 1, 1, false), 0, -1}, {QuadStrip(mDevice, 2, 2, false), 0, 9}};
  mDevice.mvRequests.clear();
  ASSERT_TRUE(
      mCreator.MergeVertexBuffers(vPieces, eVertexBufferDrawType_TriStrip, eVertexBufferUsage_Stream, 0, -1, true));
  ASSERT_EQ(mDevice.mvRequests.size(), 1u);
  const cCpuBufferDevice::tRequest& merged = mDevice.mvRequests[0];
  EXPECT_TRUE(merged.mbFlag);
  EXPECT_EQ(merged.mType, eVertexBufferType_BufferObject);
  EXPECT_EQ(merged.mDrawType, eVertexBufferDrawType_TriStrip);
  EXPECT_EQ(merged.mUsage, eVertexBufferUsage_Stream);
  // 4 vertices and 6 indices, then the first 9 indices of the second strip: its vertices 0 to 6.
  EXPECT_EQ(merged.mlVertices, 4 + 7);
  EXPECT_EQ(merged.mlIndices, 6 + 9);
  EXPECT_EQ(vPieces[0].mpVtxBuffer->GetDrawType(), eVertexBufferDrawType_TriStrip);
  delete vPieces[0].mpVtxBuffer;
}

// Every vertex of a cylinder and a cone is white with w = 1 in the layout of four-float
// positions, three-float normals, four-float colours and three-float coordinates.
TEST_F(MeshCreatorTest, CylinderAndConeVerticesAreWhiteWithWOfOne) {
  std::unique_ptr<cMesh> pCylinder(mCreator.CreateCylinder("cyl", cVector2f(2, 3), 6, "", false));
  std::unique_ptr<cMesh> pCone(mCreator.CreateCone("cone", cVector2f(2, 3), 6, "", false));
  for (cMesh* pMesh : {pCylinder.get(), pCone.get()}) {
    ASSERT_NE(pMesh, nullptr);
    SCOPED_TRACE(pMesh->GetName());
    iVertexBuffer* pVtx = Buffer(pMesh);
    EXPECT_EQ(pVtx->GetElementNum(eVertexBufferElement_Position), 4);
    EXPECT_EQ(pVtx->GetElementNum(eVertexBufferElement_Normal), 3);
    EXPECT_EQ(pVtx->GetElementNum(eVertexBufferElement_Color0), 4);
    EXPECT_EQ(pVtx->GetElementNum(eVertexBufferElement_TexCoord0), 3);
    EXPECT_EQ(pVtx->GetVertexNum(), pMesh == pCylinder.get() ? 14 : 8);
    const float* pPos = pVtx->GetFloatArray(eVertexBufferElement_Position);
    const float* pColour = pVtx->GetFloatArray(eVertexBufferElement_Color0);
    for (int v = 0; v < pVtx->GetVertexNum(); ++v) {
      EXPECT_EQ(pPos[v * 4 + 3], 1.0f) << v;
      EXPECT_EQ(std::vector<float>(pColour + v * 4, pColour + v * 4 + 4), (std::vector<float>{1, 1, 1, 1})) << v;
      // Half the height above and below the middle.
      EXPECT_FLOAT_EQ(std::fabs(pPos[v * 4 + 1]), 1.5f) << v;
      EXPECT_NEAR(Vec3(pVtx, eVertexBufferElement_Normal, v).Length(), 1.0f, 1e-5f) << v;
    }
  }
}

// The plane and the patch are compiled with their plane found; a cylinder has none, and a merged
// buffer is not asked for one even when all its pieces lie on one plane.
TEST_F(MeshCreatorTest, PlanesAndPatchesFindTheirPlaneAndMergedBuffersDoNot) {
  std::unique_ptr<cMesh> pFloor(mCreator.CreatePlane("floor", cVector3f(0, 1, 0), cVector3f(2, 1, 3), {}, {}, {}, {},
                                                     "", false));
  ASSERT_NE(pFloor, nullptr);
  iVertexBuffer* pVtx = Buffer(pFloor.get());
  EXPECT_TRUE(pVtx->IsPlanar());
  EXPECT_NEAR(std::fabs(pVtx->GetPlaneNormal().y), 1.0f, 1e-6f);
  tIndexRangeVec vRanges;
  std::unique_ptr<iVertexBuffer> pPatch(mCreator.CreatePatchVertexBuffer(
      cVector3f(0, 2, 0), cVector3f(4, 2, 4), 2, vRanges, eVertexBufferType_Array, eVertexBufferUsage_Static, false));
  ASSERT_NE(pPatch, nullptr);
  EXPECT_TRUE(pPatch->IsPlanar());
  std::unique_ptr<cMesh> pCylinder(mCreator.CreateCylinder("cyl", cVector2f(1, 2), 6, "", false));
  EXPECT_FALSE(Buffer(pCylinder.get())->IsPlanar());

  // The unstitched triangles of two patches side by side on the plane y = 2.
  tVertexBufferPieceVec vPieces;
  for (float fX : {0.0f, 4.0f}) {
    iVertexBuffer* pSource = mCreator.CreatePatchVertexBuffer(cVector3f(fX, 2, 0), cVector3f(fX + 4, 2, 4), 2, vRanges,
                                                              eVertexBufferType_Array, eVertexBufferUsage_Static, false);
    ASSERT_NE(pSource, nullptr);
    ASSERT_TRUE(pSource->IsPlanar());
    vPieces.push_back({pSource, vRanges[0].first, vRanges[0].second});
  }
  ASSERT_TRUE(mCreator.MergeVertexBuffers(vPieces, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, 0, -1, true));
  EXPECT_FALSE(vPieces[0].mpVtxBuffer->IsPlanar());
  delete vPieces[0].mpVtxBuffer;
}

// Failed planes and grid planes log as graphics errors (label mask 4).
TEST_F(MeshCreatorMaterialTest, FailuresLogUnderTheGraphicsLabel) {
  test::cLogCapture capture;
  EXPECT_EQ(mpCreator->CreatePlane("dot", cVector3f(1), cVector3f(1), {}, {}, {}, {}, "", false), nullptr);
  EXPECT_EQ(mpCreator->CreatePlane("cube", cVector3f(0), cVector3f(1), {}, {}, {}, {}, "", false), nullptr);
  // An upper material that cannot be had fails the grid plane before the lower one is asked for.
  const int lMoss = Materials()->CreateMaterial("moss.mat")->GetUserCount();
  EXPECT_EQ(mpCreator->CreateGridPlane("top", true, "missing.mat", "moss.mat", cVector2f(4, 2), 1, 2, false), nullptr);
  EXPECT_EQ(Materials()->CreateMaterial("moss.mat")->GetUserCount(), lMoss + 1);
  EXPECT_EQ(capture.Count("ERROR: Could not create gridplane 'top'!\n"), 1);
  for (const char* sLine : {"plane corners are coincident. Plane name: dot", "plane corners are not coplanar. Plane name: cube",
                            "Could not create gridplane 'top'!"}) {
    EXPECT_EQ(capture.LabelsContaining(sLine), (std::vector<int>{eLogLabel_Graphics})) << sLine;
  }
  EXPECT_EQ(eLogLabel_Graphics, 4);
}

// A grid plane that is not square: columns from its width, rows from its depth, vertex (r, c)
// numbered r × (cols + 1) + c, the last row and column clamped to the edge and their texture
// coordinates to size / texture size. The lower side turns each cell's triangles the other way.
TEST_F(MeshCreatorMaterialTest, GridPlaneTakesColumnsFromItsWidthAndRowsFromItsDepth) {
  // 4 / 1.5 + 0.99 = 3.66: 3 columns; 2 / 1.5 + 0.99 = 2.32: 2 rows.
  std::unique_ptr<cMesh> pMesh(
      mpCreator->CreateGridPlane("wide", true, "stone.mat", "moss.mat", cVector2f(4, 2), 1.5f, 2, false));
  ASSERT_NE(pMesh, nullptr);
  ASSERT_EQ(pMesh->GetSubMeshNum(), 2);
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetName(), "Upper");
  iVertexBuffer* pUpper = pMesh->GetSubMesh(0)->GetVertexBuffer();
  iVertexBuffer* pLower = pMesh->GetSubMesh(1)->GetVertexBuffer();
  ASSERT_EQ(pUpper->GetVertexNum(), 4 * 3);
  ASSERT_EQ(pUpper->GetIndexNum(), 3 * 2 * 6);
  const struct {
    int mlVertex;
    cVector3f mvPos, mvUv;
  } vVertices[] = {{0, {-2, 0, -1}, {0, 0, 0}},        {1, {-0.5f, 0, -1}, {0.75f, 0, 0}},
                   {3, {2, 0, -1}, {2, 0, 0}},          {6, {1, 0, 0.5f}, {1.5f, 0.75f, 0}},
                   {8, {-2, 0, 1}, {0, 1, 0}},          {11, {2, 0, 1}, {2, 1, 0}}};
  for (const auto& v : vVertices) {
    SCOPED_TRACE(v.mlVertex);
    for (iVertexBuffer* pVtx : {pUpper, pLower}) {
      EXPECT_EQ(Vec3(pVtx, eVertexBufferElement_Position, v.mlVertex), v.mvPos);
      EXPECT_EQ(Vec3(pVtx, eVertexBufferElement_TexCoord0, v.mlVertex), v.mvUv);
    }
  }
  // The first cell and the last, cell (1, 2).
  EXPECT_EQ(Indices(pUpper, 0, 6), (std::vector<uint32_t>{0, 1, 4, 4, 1, 5}));
  EXPECT_EQ(Indices(pUpper, 30, 6), (std::vector<uint32_t>{6, 7, 10, 10, 7, 11}));
  EXPECT_EQ(Indices(pLower, 0, 6), (std::vector<uint32_t>{0, 4, 1, 4, 5, 1}));
  EXPECT_EQ(Indices(pLower, 30, 6), (std::vector<uint32_t>{6, 10, 7, 10, 11, 7}));
  EXPECT_EQ(pMesh->GetSubMesh(1)->GetBoundingMin(), cVector3f(-2, 0, -1));
  EXPECT_EQ(pMesh->GetSubMesh(1)->GetBoundingMax(), cVector3f(2, 0, 1));
  // Both sides are compiled with their plane found: the floor's, facing either way.
  for (iVertexBuffer* pVtx : {pUpper, pLower}) {
    EXPECT_TRUE(pVtx->IsPlanar());
    EXPECT_NEAR(std::fabs(pVtx->GetPlaneNormal().y), 1.0f, 1e-6f);
  }

  // A negative cell size is the single quad, as 0 is.
  std::unique_ptr<cMesh> pQuad(mpCreator->CreateGridPlane("quad", false, "stone.mat", "", cVector2f(4, 2), -1, 2, false));
  ASSERT_NE(pQuad, nullptr);
  iVertexBuffer* pVtx = pQuad->GetSubMesh(0)->GetVertexBuffer();
  ASSERT_EQ(pVtx->GetVertexNum(), 4);
  const cVector3f vQuad[4][2] = {{{2, 0, -1}, {0, 0, 0}}, {{2, 0, 1}, {2, 0, 0}}, {{-2, 0, 1}, {2, 1, 0}},
                                 {{-2, 0, -1}, {0, 1, 0}}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Vec3(pVtx, eVertexBufferElement_Position, i), vQuad[i][0]) << i;
    EXPECT_EQ(Vec3(pVtx, eVertexBufferElement_TexCoord0, i), vQuad[i][1]) << i;
  }
  EXPECT_EQ(Indices(pVtx), (std::vector<uint32_t>{0, 1, 3, 1, 2, 3}));
}

// Each side of a grid plane asks the device for a static triangle buffer of all the grid's
// vertices and indices, with the caller's flag unchanged in both values.
TEST_F(MeshCreatorMaterialTest, GridPlaneSidesPassTheCallersBufferFlagOn) {
  for (const bool bFlag : {false, true}) {
    SCOPED_TRACE(bFlag);
    mDevice.mvRequests.clear();
    std::unique_ptr<cMesh> pMesh(
        mpCreator->CreateGridPlane("flagged", true, "stone.mat", "moss.mat", cVector2f(4, 2), 1, 2, bFlag));
    ASSERT_NE(pMesh, nullptr);
    ASSERT_EQ(pMesh->GetSubMeshNum(), 2);
    // 4 × 2 cells: 5 × 3 vertices and 8 × 6 indices on each side.
    ASSERT_EQ(mDevice.mvRequests.size(), 2u);
    for (const cCpuBufferDevice::tRequest& request : mDevice.mvRequests) {
      EXPECT_EQ(request.mbFlag, bFlag);
      EXPECT_EQ(request.mType, eVertexBufferType_BufferObject);
      EXPECT_EQ(request.mDrawType, eVertexBufferDrawType_Tri);
      EXPECT_EQ(request.mUsage, eVertexBufferUsage_Static);
      EXPECT_EQ(request.mlVertices, 15);
      EXPECT_EQ(request.mlIndices, 48);
    }
  }
}

// The graphics module makes its own creator at initialisation, with its device and the resources.
TEST_F(MeshCreatorMaterialTest, TheGraphicsModulesCreatorBuildsWithItsDeviceAndResources) {
  cMeshCreator* pCreator = mpGraphics->GetMeshCreator();
  ASSERT_NE(pCreator, nullptr);
  mDevice.mvRequests.clear();
  std::unique_ptr<cMesh> pPlane(
      pCreator->CreatePlane("p", cVector3f(0), cVector3f(1, 0, 1), {}, {}, {}, {}, "stone.mat", false));
  ASSERT_NE(pPlane, nullptr);
  EXPECT_EQ(mDevice.mvRequests.size(), 1u);
  EXPECT_EQ(pPlane->GetMaterialManager(), Materials());
  ASSERT_NE(pPlane->GetSubMesh(0)->GetMaterial(), nullptr);
  EXPECT_EQ(pPlane->GetSubMesh(0)->GetMaterial()->GetName(), "stone.mat");
}

// Grid coordinates are summed cell by cell in float, as the build walks the rows and columns,
// not multiplied out; with cells of 0.1 the two differ along the way.
TEST_F(MeshCreatorMaterialTest, GridCoordinatesAreSummedCellByCell) {
  const float fCell = 0.1f, fHalf = 1.5f, fTexture = 0.5f;
  std::unique_ptr<cMesh> pMesh(
      mpCreator->CreateGridPlane("fine", false, "stone.mat", "", cVector2f(3, 3), fCell, fTexture, false));
  ASSERT_NE(pMesh, nullptr);
  iVertexBuffer* pVtx = pMesh->GetSubMesh(0)->GetVertexBuffer();
  const int lCols = static_cast<int>(std::trunc(3 * (1.0f / fCell) + 0.99f));
  ASSERT_EQ(pVtx->GetVertexNum(), (lCols + 1) * (lCols + 1));
  float fX = -fHalf, fU = 0;
  int lDiffering = 0;
  for (int c = 0; c <= lCols; ++c, fX += fCell, fU += fCell / fTexture) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Vec3(pVtx, eVertexBufferElement_Position, c).x, std::min(fX, fHalf));
    EXPECT_EQ(Vec3(pVtx, eVertexBufferElement_Position, c * (lCols + 1)).z, std::min(fX, fHalf));
    EXPECT_EQ(Vec3(pVtx, eVertexBufferElement_TexCoord0, c).x, std::min(fU, 3 / fTexture));
    if (std::min(fX, fHalf) != std::min(-fHalf + static_cast<float>(c) * fCell, fHalf)) ++lDiffering;
  }
  EXPECT_GT(lDiffering, 0);
}

// Meshes made here use the resources' material and animation managers.
TEST_F(MeshCreatorMaterialTest, MeshesUseTheResourcesManagers) {
  std::vector<std::unique_ptr<cMesh>> vMeshes;
  vMeshes.emplace_back(mpCreator->CreatePlane("p", cVector3f(0), cVector3f(1, 0, 1), {}, {}, {}, {}, "", false));
  vMeshes.emplace_back(mpCreator->CreateGridPlane("g", false, "stone.mat", "", cVector2f(2, 2), 1, 1, false));
  vMeshes.emplace_back(mpCreator->CreateCylinder("cyl", cVector2f(1, 2), 4, "", false));
  vMeshes.emplace_back(mpCreator->CreateCone("cone", cVector2f(1, 2), 4, "", false));
  const char* vNames[] = {"p", "g", "cyl", "cone"};
  for (size_t i = 0; i < vMeshes.size(); ++i) {
    const auto& pMesh = vMeshes[i];
    ASSERT_NE(pMesh, nullptr);
    // Each is named as the caller asked.
    EXPECT_EQ(pMesh->GetName(), vNames[i]);
    SCOPED_TRACE(pMesh->GetName());
    EXPECT_EQ(pMesh->GetMaterialManager(), Materials());
    EXPECT_EQ(pMesh->GetAnimationManager(), mpResources->GetAnimationManager());
    ASSERT_NE(pMesh->GetAnimationManager(), nullptr);
    EXPECT_TRUE(pMesh->GetFullPath().empty());
  }
}

}  // namespace
}  // namespace vyke
