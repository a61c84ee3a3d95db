/*
 * Checks what cWorld builds from a list of occlusion corners and how it keeps its sort planes. The
 * world asks cBufferDevice for a vertex buffer and fills the cRecordingBuffer it gets, and the
 * test reads the recorded vertices back through mpLast. The device also counts the buffers it
 * hands out, which shows when the world did without one. Sort planes need no device, so their test
 * runs on a world without graphics.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/scene/World.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingLowLevelGraphics.h"

namespace vyke {
namespace {

// Notes what the world writes into its occlusion buffer.
class cRecordingBuffer : public iVertexBuffer {
 public:
  cRecordingBuffer() : iVertexBuffer(false) {}
  void AddVertexVec3f(eVertexBufferElement aType, const float* apVal) override {
    // Only the first three floats are kept, so a fourth component would go unnoticed by the tests.
    if (aType == eVertexBufferElement_Position) mvPositions.emplace_back(apVal[0], apVal[1], apVal[2]);
    if (aType == eVertexBufferElement_Normal) mvNormals.emplace_back(apVal[0], apVal[1], apVal[2]);
  }
  void AddVertexColor(eVertexBufferElement, const cColor& aColor) override { mvColors.push_back(aColor); }
  void AddIndex(uint32_t alIdx) override { mvIndices.push_back(alIdx); }
  bool Compile(tVertexCompileFlag, bool, bool) override { return mbCompiled = true; }
  void DestroyCpuData() override {}
  void ReadBackGpuData(int, bool) override {}
  int GetElementNum(eVertexBufferElement) override { return 0; }
  float* GetFloatArray(eVertexBufferElement) override { return nullptr; }
  uint32_t* GetIndices() override { return mvIndices.data(); }
  int GetVertexNum() override { return static_cast<int>(mvPositions.size()); }
  int GetIndexNum() override { return static_cast<int>(mvIndices.size()); }

  std::vector<cVector3f> mvPositions, mvNormals;
  std::vector<cColor> mvColors;
  std::vector<uint32_t> mvIndices;
  bool mbCompiled = false;
};

class cBufferDevice : public cRecordingLowLevelGraphics {
 public:
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType, eVertexBufferDrawType, eVertexBufferUsage, bool, int,
                                    int) override {
    ++mlCreated;
    // The device keeps a plain pointer to its newest buffer and does not delete it, so mpLast is
    // good only while the world still holds that buffer.
    return mpLast = new cRecordingBuffer();
  }
  int mlCreated = 0;
  cRecordingBuffer* mpLast = nullptr;
};

TEST(WorldOcclusionPlanes, EveryFourCornersMakeAPlaneVisibleFromBothSides) {
  cBufferDevice device;
  cGraphics graphics(&device, nullptr);
  cWorld world("w", &graphics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  std::vector<cVector3f> vCorners;
  for (int i = 0; i < 8; ++i) vCorners.emplace_back(static_cast<float>(i), 0, 0);
  world.SetOcclusionPlanes(vCorners);
  // Comparing the pointers first makes sure that the buffer read below is the one the world really
  // uses.
  ASSERT_EQ(world.GetOcclusionPlaneBuffer(), device.mpLast);
  const cRecordingBuffer& buffer = *device.mpLast;
  EXPECT_EQ(buffer.mvPositions, vCorners);
  EXPECT_EQ(buffer.mvNormals, std::vector<cVector3f>(8, cVector3f(0, 0, 0)));
  EXPECT_EQ(buffer.mvColors, std::vector<cColor>(8, cColor(0, 0, 0, 1)));
  // Each plane takes four vertices and twelve indices: two triangles, then the same two in reverse
  // winding for the other side. The second plane repeats the pattern with 4 added, so 0, 1, 2
  // becomes 4, 5, 6.
  EXPECT_EQ(buffer.mvIndices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0, 2, 1, 0, 0, 3, 2,  //
                                                     4, 5, 6, 6, 7, 4, 6, 5, 4, 4, 7, 6}));
  EXPECT_TRUE(buffer.mbCompiled);

  // Leftover corners are refused with an error; no corners, or clearing, leave no buffer.
  test::cLogCapture log;
  // Five corners make one whole plane, 12 indices, and leave 5 - 4 = 1 corner over.
  vCorners.resize(5);
  world.SetOcclusionPlanes(vCorners);
  EXPECT_EQ(device.mpLast->mvIndices.size(), 12u);
  EXPECT_EQ(log.CountContaining("the last 1 corners of world 'w' are left out"), 1);
  // The sort plane is here to show that ClearOcclusionPlanes drops the sort planes along with the
  // buffer.
  world.AddSortPlane(cPlanef(0, 1, 0, 0));
  world.ClearOcclusionPlanes();
  EXPECT_EQ(world.GetOcclusionPlaneBuffer(), nullptr);
  EXPECT_EQ(world.GetSortPlaneNum(), 0);
  world.SetOcclusionPlanes({});
  EXPECT_EQ(world.GetOcclusionPlaneBuffer(), nullptr);
  // The calls with eight and five corners made one buffer each; the call without corners asked the
  // device for none.
  EXPECT_EQ(device.mlCreated, 2);
}

// Sort planes are kept in the order they came; an index outside them is
// an error that gives an empty plane. Setting occlusion planes leaves the sort planes alone.
TEST(WorldOcclusionPlanes, SortPlanesKeepTheirOrderAndABadIndexGivesAnEmptyPlane) {
  cWorld world("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  world.AddSortPlane(cPlanef(0, 1, 0, -5));
  world.AddSortPlane(cPlanef(1, 0, 0, 2));
  world.SetOcclusionPlanes({});
  ASSERT_EQ(world.GetSortPlaneNum(), 2);
  EXPECT_EQ(world.GetSortPlane(0), cPlanef(0, 1, 0, -5));
  EXPECT_EQ(world.GetSortPlane(1), cPlanef(1, 0, 0, 2));

  test::cLogCapture log;
  // With two planes, 2 is the first index past the end and -1 lies just below the start. The
  // message holds the index, so each is counted on its own.
  for (int lIdx : {2, -1}) {
    EXPECT_EQ(world.GetSortPlane(lIdx), cPlanef()) << lIdx;
    EXPECT_EQ(log.Count("ERROR: Sort plane " + std::to_string(lIdx) + " is out of range (2 planes)\n"), 1) << lIdx;
  }
}

}  // namespace
}  // namespace vyke
