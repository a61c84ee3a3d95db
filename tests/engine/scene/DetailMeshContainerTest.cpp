/*
 * Checks how a detail mesh container files instance records into a square grid, classifies them
 * against a view and merges the sub-meshes of its meshes into one vertex buffer. Records are added
 * first and land in the overflow cell until a compile fits the grid to them; visibility is then
 * updated on the compiled cells and the visible records are collected. The fixture tests use a
 * container without graphics, so they look at cells and counters alone, while the merge test sets
 * up graphics on a CPU buffer device. Cell indices run column first: column + row * 8 for the 8 by
 * 8 grid.
 */
#include "engine/scene/DetailMeshContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBufferCpu.h"
#include "engine/scene/Camera.h"
#include "tests/support/LogCapture.h"
#include "tests/support/CpuBufferDevice.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke {
namespace {

// The grid fills cells 0 to 8 * 8 - 1 = 63, so the overflow cell is the one after them.
constexpr int kOverflow = 64;

// Takes three floats per vertex. The box must be computed before it is copied to the sub-mesh,
// because the container tests read their radii and bounds from it.
void AddSubMesh(cMesh& aMesh, const char* asName, const std::vector<float>& avPositions) {
  auto* pVtx = new test::cTestVertexBuffer();
  pVtx->SetFloats(eVertexBufferElement_Position, 3, avPositions);
  pVtx->ComputeAABB();
  // The box a loaded mesh's compile gives its sub-meshes.
  cSubMesh* pSub = aMesh.CreateSubMesh(asName);
  pSub->SetVertexBuffer(pVtx);
  pSub->SetBoundingBox(pVtx->GetAABBMin(), pVtx->GetAABBMax());
}

// With the default radius of 0 the record is a bare point, so areas and cell bounds built from
// such records end exactly on their positions.
cDetailMeshInstance At(float afX, float afY, float afZ, float afRadius = 0) {
  cDetailMeshInstance instance;
  instance.mvPosition = cVector3f(afX, afY, afZ);
  instance.mfRadius = afRadius;
  return instance;
}

class DetailMeshContainerTest : public ::testing::Test {
 protected:
  cDetailMesh* Add(cMesh& aMesh) { return mContainer.AddDetailMesh(&aMesh); }
  // Finds a position's cell by really adding a record there. The record stays in the container, so
  // later counts include it, and the -1 shows up if no cell was reported.
  int CellOf(cDetailMesh* apMesh, const cDetailMeshInstance& aInstance) {
    int lCell = -1;
    EXPECT_TRUE(mContainer.AddInstance(apMesh, aInstance, &lCell, nullptr));
    return lCell;
  }

  // The meshes are declared before the container so that they are destroyed after it; the
  // container works with pointers to them.
  cMesh mMeshA{"a", u"", nullptr, nullptr};
  cMesh mMeshB{"b", u"", nullptr, nullptr};
  cMesh mMeshC{"c", u"", nullptr, nullptr};
  cDetailMeshContainer mContainer{nullptr, nullptr, 8};
};

TEST_F(DetailMeshContainerTest, DetailMeshRadiusComesFromTheUnionOfItsSubMeshBoxes) {
  AddSubMesh(mMeshA, "one", {-1, 0, 0, 1, 2, 0});
  AddSubMesh(mMeshA, "two", {0, 0, -3, 0, 1, 0.5f});
  cDetailMesh* pMesh = Add(mMeshA);
  ASSERT_NE(pMesh, nullptr);
  EXPECT_EQ(pMesh->GetSubMeshNum(), 2);
  EXPECT_EQ(pMesh->GetSubMesh(1)->GetRenderName(), "two");
  // An index one past the last sub-mesh gives null.
  EXPECT_EQ(pMesh->GetSubMesh(2), nullptr);
  EXPECT_EQ(pMesh->GetSubMesh(0)->GetRenderType(), eRenderableType_DetailMesh);
  // max(|(-1, 0, -3)|, |(1, 2, 0.5)|) = sqrt(10).
  EXPECT_NEAR(pMesh->GetRadius(), 3.1622777f, 1e-5f);
  EXPECT_EQ(pMesh->GetBoundingVolume().GetLocalMin(), cVector3f(-1, 0, -3));

  // Adding a mesh twice returns the detail mesh made the first time, so there is one entry per
  // mesh.
  EXPECT_EQ(Add(mMeshA), pMesh);
  EXPECT_EQ(mContainer.GetDetailMeshNum(), 1);
  EXPECT_EQ(mContainer.AddDetailMesh(nullptr), nullptr);
  // This detail mesh wraps a valid mesh but was not made by the container, so its instance is
  // refused and its counter stays at 0.
  cDetailMesh stranger(&mMeshB, nullptr);
  EXPECT_FALSE(mContainer.AddInstance(&stranger, At(0, 0, 0), nullptr, nullptr));
  EXPECT_EQ(stranger.GetInstanceCount(), 0);
}

TEST_F(DetailMeshContainerTest, InstancesAreFiledIntoTheGridAndItsOverflowCell) {
  cDetailMesh* pMesh = Add(mMeshA);
  EXPECT_EQ(mContainer.GetCellNum(), 65);
  // Before the first compile the area is empty, so everything overflows.
  EXPECT_EQ(CellOf(pMesh, At(0, 0, 0)), kOverflow);
  EXPECT_EQ(CellOf(pMesh, At(80, 1, 80)), kOverflow);
  mContainer.Compile(false);
  EXPECT_EQ(mContainer.GetAreaMin(), cVector3f(0, 0, 0));
  EXPECT_EQ(mContainer.GetAreaMax(), cVector3f(80, 1, 80));
  EXPECT_EQ(mContainer.GetCell(0)->GetInstanceNum(), 1);
  // The record on the area's maximum is kept in the last column and row.
  EXPECT_EQ(mContainer.GetCell(63)->GetInstanceNum(), 1);
  EXPECT_EQ(mContainer.GetCell(kOverflow)->GetInstanceNum(), 0);
  // Moving the two records from the overflow cell into the grid must not count them a second time.
  EXPECT_EQ(pMesh->GetInstanceCount(), 2);

  struct tCase {
    cVector3f mvPos;
    int mlCell;
  };
  // The area is 0 to 80 on x and z, so a cell is 10 units wide. (15, 75) gives column 1, row 7,
  // cell 57. x = -10.5 gives -1.05, which truncates to -1 and overflows. x = 80 gives column 8,
  // one past the end: an added record overflows there, although compiling filed the one at (80,
  // 80) in cell 63.
  const tCase vCases[] = {
      {cVector3f(15, 0, 75), 1 + 7 * 8},
      {cVector3f(-5, 0, 15), 0 + 1 * 8},  // -0.5 truncates to column 0
      {cVector3f(-10.5f, 0, 15), kOverflow},
      {cVector3f(80, 0, 15), kOverflow},
      {cVector3f(79.9f, 0, 0), 7},
  };
  for (const tCase& c : vCases)
    EXPECT_EQ(CellOf(pMesh, At(c.mvPos.x, c.mvPos.y, c.mvPos.z)), c.mlCell) << c.mvPos.x;
  // The cell's bounds come from its records, not its grid square, whose corner would be at x 10, z
  // 70.
  EXPECT_EQ(mContainer.GetCell(57)->GetMin(), cVector3f(15, 0, 75));

  // No overflow and no force: the cells stay.
  cDetailMeshCell* pCell57 = mContainer.GetCell(57);
  // Two of the cases above overflowed. Removing index 0 twice empties the cell, since the
  // remaining record moves down to index 0 after the first call.
  mContainer.RemoveInstance(0, kOverflow);
  mContainer.RemoveInstance(0, kOverflow);
  mContainer.Compile(false);
  EXPECT_EQ(mContainer.GetCell(57), pCell57);

  // Clearing drops the records and their counts. The forced compile then has nothing to measure
  // and falls back to an area from 0 to 1, still with all 65 cells.
  mContainer.ClearInstances();
  EXPECT_EQ(pMesh->GetInstanceCount(), 0);
  mContainer.Compile(true);
  EXPECT_EQ(mContainer.GetAreaMin(), cVector3f(0, 0, 0));
  EXPECT_EQ(mContainer.GetAreaMax(), cVector3f(1, 1, 1));
  EXPECT_EQ(mContainer.GetCellNum(), 65);
}

TEST_F(DetailMeshContainerTest, RemovalSwapsInTheLastRecordAndDestroyedMeshesLeaveTheCells) {
  cDetailMesh* pA = Add(mMeshA);
  cDetailMesh* pB = Add(mMeshB);
  cDetailMesh* pC = Add(mMeshC);
  cDetailMesh* vOwners[] = {pA, pC, pA, pC, pB};
  for (int i = 0; i < 5; ++i) mContainer.AddInstance(vOwners[i], At(float(i), 0, 0), nullptr, nullptr);

  // Both limits are exclusive: with five records index 5 is refused, and with 65 cells so is cell
  // 65.
  EXPECT_FALSE(mContainer.RemoveInstance(5, kOverflow));
  EXPECT_FALSE(mContainer.RemoveInstance(0, 65));
  EXPECT_FALSE(mContainer.RemoveInstance(-1, kOverflow));
  ASSERT_TRUE(mContainer.RemoveInstance(2, kOverflow));
  cDetailMeshCell* pCell = mContainer.GetCell(kOverflow);
  ASSERT_EQ(pCell->GetInstanceNum(), 4);
  // The last record, x = 4, fills the hole at index 2, so an index held for the last record is
  // stale after a removal.
  EXPECT_EQ(pCell->GetInstance(2)->mvPosition.x, 4.0f);
  EXPECT_EQ(pCell->GetInstance(4), nullptr);
  EXPECT_EQ(pA->GetInstanceCount(), 1);

  // Records now: x 0 (a), 1 (c), 4 (b), 3 (c). Destroying a moves c into index 0.
  mContainer.DestroyDetailMesh(pA);
  // The container no longer holds this mesh, so the second call changes nothing, as the count of 2
  // shows.
  mContainer.DestroyDetailMesh(pA);
  EXPECT_EQ(mContainer.GetDetailMeshNum(), 2);
  EXPECT_EQ(mContainer.GetDetailMesh(0), pC);
  EXPECT_EQ(mContainer.GetDetailMeshIndex(pB), 1);
  ASSERT_EQ(pCell->GetInstanceNum(), 3);
  for (int i = 0; i < 3; ++i) {
    const cDetailMeshInstance* pInstance = pCell->GetInstance(i);
    // Records name their mesh by index, so they must be renumbered when the list changes. The list
    // a, b, c becomes c, b: records of c go from 2 to 0, while the one of b, at x = 4, keeps 1.
    EXPECT_EQ(pInstance->mlDetailMesh, pInstance->mvPosition.x == 4.0f ? 1 : 0) << pInstance->mvPosition.x;
    EXPECT_NE(pInstance->mvPosition.x, 0.0f);
  }
}

TEST_F(DetailMeshContainerTest, VisibilityClassifiesCellsThenTheInstancesOfCutCells) {
  cDetailMesh* pMesh = Add(mMeshA);
  // Along the view (-z) from a camera at the origin; the grid rows are 9 units deep over z -51..21.
  const float vZ[] = {-20, -25, -32, -50, 20};
  for (float fZ : vZ) mContainer.AddInstance(pMesh, At(0, 0, fZ, 1), nullptr, nullptr);
  cDetailMeshInstance hidden = At(0, 0, -20, 1);
  hidden.mlFlags = cDetailMeshInstance::kFlag_Hidden;
  // The hidden record shares position and cell with the first one, so only its flag can keep it
  // out of the collected list.
  mContainer.AddInstance(pMesh, hidden, nullptr, nullptr);
  mContainer.Compile(false);
  // Range 30 cuts the row from z -33 to -24, which holds the records at -25 and -32. The one at
  // -32 with radius 1 comes no nearer than 31 and is culled; the one at -25 stays.
  mContainer.SetMaxRange(30);

  cCamera camera;
  mContainer.UpdateVisibility(camera.GetFrustum());
  int lFront = -1, lCut = -1, lFar = -1, lBehind = -1;
  // These four are probes that only report which cell a depth falls in. They are added after the
  // update, so the visibility read below was worked out without them.
  mContainer.AddInstance(pMesh, At(0, 0, -20), &lFront, nullptr);
  mContainer.AddInstance(pMesh, At(0, 0, -25), &lCut, nullptr);
  mContainer.AddInstance(pMesh, At(0, 0, -50), &lFar, nullptr);
  mContainer.AddInstance(pMesh, At(0, 0, 20), &lBehind, nullptr);
  EXPECT_EQ(mContainer.GetCell(lFront)->GetVisibility(), eCollision_Inside);
  EXPECT_EQ(mContainer.GetCell(lCut)->GetVisibility(), eCollision_Intersect);
  EXPECT_EQ(mContainer.GetCell(lFar)->GetVisibility(), eCollision_Outside);
  EXPECT_EQ(mContainer.GetCell(lBehind)->GetVisibility(), eCollision_Outside);
  EXPECT_EQ(mContainer.GetCell(lCut)->GetInstance(1)->mlFlags, cDetailMeshInstance::kFlag_Culled);

  // Classify again without the probes added above, then collect after what is already held.
  for (int lCell : {lBehind, lFar, lCut, lFront})
    mContainer.RemoveInstance(mContainer.GetCell(lCell)->GetInstanceNum() - 1, lCell);
  mContainer.UpdateVisibility(camera.GetFrustum());
  std::vector<cDetailMeshInstance*> vVisible{nullptr};
  mContainer.GetVisibleInstances(vVisible);
  // The null already in the list is kept and two records follow it. The cell of z = -25 is row 2
  // and that of z = -20 is row 3, which gives their order.
  ASSERT_EQ(vVisible.size(), 3u);
  EXPECT_EQ(vVisible[1]->mvPosition.z, -25.0f);
  EXPECT_EQ(vVisible[2]->mvPosition.z, -20.0f);
}

// Buffers that keep their data on the CPU, as the merge needs them.
// One triangle whose three vertices all sit at height afHeight.
void AddTriangleSubMesh(cMesh& aMesh, const char* asName, float afHeight) {
  auto* pVtx = new cVertexBufferCpu(eVertexBufferDrawType_Tri);
  pVtx->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 3);
  for (int k = 0; k < 3; ++k) {
    // The x values 0, 1 and 2 tell the vertices apart and the height tells the sub-meshes apart,
    // so a vertex read back from a merged buffer shows where it came from.
    const float vPos[3] = {float(k), afHeight, 0};
    pVtx->AddVertexVec3f(eVertexBufferElement_Position, vPos);
  }
  for (uint32_t i : {0u, 1u, 2u}) pVtx->AddIndex(i);
  pVtx->Compile(0);
  cSubMesh* pSub = aMesh.CreateSubMesh(asName);
  pSub->SetVertexBuffer(pVtx);
  pSub->SetBoundingBox(cVector3f(0, afHeight, 0), cVector3f(2, afHeight, 0));
}

TEST(DetailMeshContainerMerge, EveryCompileMergesAllSubMeshesIntoOneSharedBuffer) {
  test::cCpuBufferDevice device;
  cGraphics graphics(&device, nullptr);
  {
    test::cLogCapture quiet;
    graphics.Init(0, 0, 0, 0, 0, 0, 0, "", cVector2l(0, 0), nullptr, nullptr, 0);
  }
  ASSERT_NE(graphics.GetMeshCreator(), nullptr);
  cMesh grass("grass", u"", nullptr, nullptr), stone("stone", u"", nullptr, nullptr), twig("twig", u"", nullptr, nullptr);
  AddTriangleSubMesh(grass, "blade", 1);
  AddTriangleSubMesh(stone, "top", 2);
  AddTriangleSubMesh(stone, "bottom", 3);
  AddTriangleSubMesh(twig, "stick", 4);
  {
    cDetailMeshContainer container(&graphics, nullptr, 8);
    cDetailMesh* pGrass = container.AddDetailMesh(&grass);
    container.AddDetailMesh(&stone);
    ASSERT_TRUE(container.AddInstance(pGrass, At(0, 0, 0, 1), nullptr, nullptr));
    ASSERT_TRUE(container.AddInstance(pGrass, At(40, 0, 40, 1), nullptr, nullptr));
    container.Compile(false);

    // Each sub-mesh draws its own triangle out of one buffer.
    auto check = [](const std::vector<cSubMesh*>& avSubMeshes, const std::vector<float>& avHeights) {
      iVertexBuffer* pShared = avSubMeshes[0]->GetVertexBuffer();
      for (size_t i = 0; i < avSubMeshes.size(); ++i) {
        cSubMesh* pSub = avSubMeshes[i];
        ASSERT_EQ(pSub->GetVertexBuffer(), pShared) << i;
        EXPECT_EQ(pSub->GetFirstIndex(), static_cast<int>(3 * i)) << i;
        EXPECT_EQ(pSub->GetIndexNum(), 3) << i;
        // The third index of each range must lead to the vertex (2, height, 0). Going through the
        // index buffer also catches indices that were not shifted to the sub-mesh's place among
        // the merged vertices.
        const uint32_t lVertex = pShared->GetIndices()[pSub->GetFirstIndex() + 2];
        const float* pPos = pShared->GetFloatArray(eVertexBufferElement_Position) +
                            lVertex * pShared->GetElementNum(eVertexBufferElement_Position);
        EXPECT_EQ(cVector3f(pPos[0], pPos[1], pPos[2]), cVector3f(2, avHeights[i], 0)) << i;
      }
      // Every sub-mesh counts as one user of the shared buffer, so three sub-meshes give 3 and,
      // once the twig has joined, four give 4.
      EXPECT_EQ(pShared->GetUserCount(), static_cast<int>(avSubMeshes.size()));
    };
    check({grass.GetSubMesh(0), stone.GetSubMesh(0), stone.GetSubMesh(1)}, {1, 2, 3});

    // A mesh added later is merged by the next compile, which has nothing to re-grid.
    container.AddDetailMesh(&twig);
    ASSERT_TRUE(container.AddInstance(pGrass, At(20, 0, 20, 1), nullptr, nullptr));
    // The new record at (20, 20) lies inside the compiled area of -1 to 41 and goes straight into
    // the grid, so the unforced compile has only the merge left to do.
    ASSERT_EQ(container.GetCell(kOverflow)->GetInstanceNum(), 0);
    container.Compile(false);
    check({grass.GetSubMesh(0), stone.GetSubMesh(0), stone.GetSubMesh(1), twig.GetSubMesh(0)}, {1, 2, 3, 4});
  }
  // The meshes are resources shared by every world: the stone, now drawn from the buffer merged
  // with the grass and the twig (heights 1 to 4), keeps the radius of its own two triangles in
  // the next world's container, max(|(0, 2, 0)|, |(2, 3, 0)|) = sqrt(13).
  cDetailMeshContainer next(&graphics, nullptr, 8);
  // A box taken from the whole shared buffer would span heights 1 to 4 and give sqrt(4 + 16) =
  // 4.47 instead of 3.61, so the bounds have to come from the sub-meshes' own boxes.
  cDetailMesh* pStone = next.AddDetailMesh(&stone);
  ASSERT_NE(pStone, nullptr);
  EXPECT_NEAR(pStone->GetRadius(), std::sqrt(13.0f), 1e-5f);
  EXPECT_EQ(pStone->GetBoundingVolume().GetLocalMin(), cVector3f(0, 2, 0));
  EXPECT_EQ(pStone->GetBoundingVolume().GetLocalMax(), cVector3f(2, 3, 0));
}

}  // namespace
}  // namespace vyke
