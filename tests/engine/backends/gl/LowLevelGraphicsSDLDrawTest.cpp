#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/backends/gl/FrameBufferGL.h"
#include "engine/backends/gl/LowLevelGraphicsSDL.h"
#include "engine/backends/gl/SDLTexture.h"
#include "engine/backends/gl/VertexBufferOGL_VBO.h"
#include "engine/graphics/FrameBuffer.h"
#include "engine/graphics/RenderCounters.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/Bitmap.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cGLDeviceTest;
using test::cGLTestDevice;
using test::cLogCapture;

using tPixel = std::vector<int>;
const tPixel kBlue = {0, 0, 255};
const tPixel kRed = {255, 0, 0};
const tPixel kGreen = {0, 255, 0};

class LowLevelGraphicsSDLDrawTest : public cGLDeviceTest {
 protected:
  void SetUp() override {
    StartFlatBlueFrame();
    Device()->ClearBatch();
    cRenderCounters::Reset();
  }
  void TearDown() override {
    Device()->SetDepthTestActive(true);
    Device()->SetCullActive(true);
  }

  static tPixel ReadPixel(int x, int yTop) {
    unsigned char v[4] = {0, 0, 0, 0};
    glReadPixels(x, cGLTestDevice::kHeight - 1 - yTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
    return {v[0], v[1], v[2]};
  }

  // A square texture's RGBA bytes as read back, looked up by column and bottom-up row.
  class cTexturePixels {
   public:
    cTexturePixels(iTexture* apTexture, int alSize)
        : mlSize(alSize), mvBytes(static_cast<size_t>(alSize * alSize * 4), 0) {
      Device()->CopyTextureToMemory(apTexture, mvBytes.data(), static_cast<int>(mvBytes.size()));
    }
    tPixel operator()(int x, int yBottomUp) const {
      const unsigned char* p = &mvBytes[static_cast<size_t>((yBottomUp * mlSize + x) * 4)];
      return tPixel{p[0], p[1], p[2]};
    }
    const std::vector<unsigned char>& Bytes() const { return mvBytes; }

   private:
    int mlSize;
    std::vector<unsigned char> mvBytes;
  };

  static tVertexVec Square(float afX, float afY, float afSize, const cColor& aCol) {
    return {cVertex(cVector3f(afX, afY, 0), cVector3f(0, 0, 0), aCol),
            cVertex(cVector3f(afX + afSize, afY, 0), cVector3f(1, 0, 0), aCol),
            cVertex(cVector3f(afX + afSize, afY + afSize, 0), cVector3f(1, 1, 0), aCol),
            cVertex(cVector3f(afX, afY + afSize, 0), cVector3f(0, 1, 0), aCol)};
  }

  static const float* QuadArray(eVertexBufferElement aElement) {
    return Device()->GetQuadBuffer()->GetFloatArray(aElement);
  }
};

TEST_F(LowLevelGraphicsSDLDrawTest, TheTwoDrawBuffersHaveTheirElementsSizesAndIndices) {
  struct cLayout {
    const char* msName;
    iVertexBuffer* mpBuffer;
    int mlVertices, mlIndices;
    std::vector<std::pair<eVertexBufferElement, int>> mvElements;
  };
  const cLayout vLayouts[] = {
      {"quad", Device()->GetQuadBuffer(), 256, 256,
       {{eVertexBufferElement_Position, 3}, {eVertexBufferElement_TexCoord0, 3}, {eVertexBufferElement_TexCoord1, 3},
        {eVertexBufferElement_TexCoord2, 3}, {eVertexBufferElement_TexCoord3, 3}, {eVertexBufferElement_TexCoord4, 3},
        {eVertexBufferElement_Normal, 3}, {eVertexBufferElement_Color0, 4}, {eVertexBufferElement_Color1, 0},
        {eVertexBufferElement_Tangent, 0}}},
      {"batch", Device()->GetBatchBuffer(), 4096, 4096,
       {{eVertexBufferElement_Position, 3}, {eVertexBufferElement_TexCoord0, 3}, {eVertexBufferElement_Normal, 3},
        {eVertexBufferElement_Color0, 4}, {eVertexBufferElement_TexCoord1, 0}, {eVertexBufferElement_Color1, 0}}},
  };
  for (const cLayout& layout : vLayouts) {
    SCOPED_TRACE(layout.msName);
    iVertexBuffer* pBuffer = layout.mpBuffer;
    ASSERT_NE(pBuffer, nullptr);
    EXPECT_EQ(pBuffer->GetVertexBufferType(), eVertexBufferType_BufferObject);
    EXPECT_EQ(pBuffer->GetDrawType(), eVertexBufferDrawType_Quad);
    EXPECT_EQ(pBuffer->GetUsage(), eVertexBufferUsage_Stream);
    EXPECT_GE(pBuffer->GetVertexNum(), layout.mlVertices);
    // At least: the batch grows by half when full and keeps what it grew to.
    EXPECT_GE(pBuffer->GetIndexNum(), layout.mlIndices);
    for (const auto& [element, lComponents] : layout.mvElements) {
      EXPECT_EQ(pBuffer->GetElementNum(element), lComponents) << element;
      EXPECT_EQ(pBuffer->GetFloatArray(element) != nullptr, lComponents > 0) << element;
    }
  }
  // The quad buffer counts its indices up from 0 once, for every draw.
  const uint32_t* pIndices = Device()->GetQuadBuffer()->GetIndices();
  for (uint32_t i = 0; i < 256; ++i) ASSERT_EQ(pIndices[i], i);
  EXPECT_EQ(Device()->GetQuadBuffer()->GetVertexNum(), 256);
  EXPECT_EQ(Device()->GetQuadBuffer()->GetIndexNum(), 256);

  // The vertex adds put the normal of the vertex beside the position they compute.
  cVertex vtx(cVector3f(1, 2, 3), cVector3f(0, 0, 0), cColor_Red);
  vtx.mvNorm = cVector3f(0, 0, -1);
  Device()->AddVertexToBatchOffset(vtx, cVector3f(10, 0, 0));
  const float* pNormal = Device()->GetBatchBuffer()->GetFloatArray(eVertexBufferElement_Normal);
  EXPECT_EQ(pNormal[2], -1.0f);
  EXPECT_EQ(Device()->GetBatchBuffer()->GetFloatArray(eVertexBufferElement_Position)[0], 11.0f);
  Device()->ClearBatch();
}

TEST_F(LowLevelGraphicsSDLDrawTest, QuadsAndTrianglesDrawTheirPixels) {
  Device()->DrawQuadRect(cVector3f(10, 10, 0), cVector2f(40, 30), cColor_Red);
  Device()->DrawQuadVertices(Square(100, 10, 30, cColor_Green));
  Device()->DrawQuadColored(Square(150, 10, 30, cColor_Green), cColor_White);
  Device()->DrawTriangle({cVertex(cVector3f(10, 100, 0), cColor_Red), cVertex(cVector3f(60, 100, 0), cColor_Red),
                          cVertex(cVector3f(10, 150, 0), cColor_Red)});
  EXPECT_EQ(ReadPixel(20, 20), kRed);
  EXPECT_EQ(ReadPixel(55, 20), kBlue);
  EXPECT_EQ(ReadPixel(110, 20), (tPixel{0, 255, 0}));
  EXPECT_EQ(ReadPixel(160, 20), (tPixel{255, 255, 255}));
  EXPECT_EQ(ReadPixel(15, 105), kRed);
  EXPECT_EQ(ReadPixel(55, 145), kBlue);
  EXPECT_EQ(cRenderCounters::mlDrawCalls, 4);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LowLevelGraphicsSDLDrawTest, VertexListsOfTheWrongLengthDrawNothing) {
  Device()->DrawTriangle(Square(10, 10, 30, cColor_Red));
  Device()->DrawQuadVertices({cVertex(), cVertex(), cVertex()});
  Device()->DrawQuadAtDepth({cVertex()}, 0.0f);
  Device()->DrawQuadMultiUV({}, tVector3fVec(8));
  // Every list taker: one vertex short and one too many.
  tVertexVec vFive = Square(10, 10, 30, cColor_Red);
  vFive.push_back(vFive.front());
  const tVertexVec vTwo(vFive.begin(), vFive.begin() + 2), vThree(vFive.begin(), vFive.begin() + 3);
  for (const tVertexVec* pList : {&vThree, static_cast<const tVertexVec*>(&vFive)}) {
    Device()->DrawQuadAtDepthColored(*pList, 0.0f, cColor_Red);
    Device()->DrawQuadAtDepth(*pList, 0.0f);
    Device()->DrawQuadColored(*pList, cColor_Red);
    Device()->DrawQuadVertices(*pList);
    Device()->DrawQuadMultiUV(*pList, tVector3fVec(8));
  }
  Device()->DrawTriangle(vTwo);
  EXPECT_EQ(cRenderCounters::mlDrawCalls, 0);
  EXPECT_EQ(ReadPixel(20, 20), kBlue);
}

TEST_F(LowLevelGraphicsSDLDrawTest, QuadAtDepthTakesTheGivenZAndRectUVFillsBothSets) {
  Device()->DrawQuadAtDepthColored(Square(10, 10, 30, cColor_Red), 0.5f, cColor_Green);
  EXPECT_EQ(QuadArray(eVertexBufferElement_Position)[2], 0.5f);
  EXPECT_EQ(QuadArray(eVertexBufferElement_Color0)[1], 1.0f);
  EXPECT_EQ(ReadPixel(20, 20), (tPixel{0, 255, 0}));

  Device()->DrawQuadRectUV(cVector3f(0, 0, 0), cVector2f(4, 4), cVector2f(0.25f, 0.5f), cVector2f(0.75f, 1),
                           cVector2f(2, 3), cVector2f(4, 5), cColor_Red);
  const float* pTex0 = QuadArray(eVertexBufferElement_TexCoord0);
  const float* pTex1 = QuadArray(eVertexBufferElement_TexCoord1);
  EXPECT_EQ(std::vector<float>(pTex0, pTex0 + 12), (std::vector<float>{0.25f, 0.5f, 0, 0.75f, 0.5f, 0, 0.75f, 1, 0,
                                                                      0.25f, 1, 0}));
  EXPECT_EQ(std::vector<float>(pTex1, pTex1 + 12), (std::vector<float>{2, 3, 0, 4, 3, 0, 4, 5, 0, 2, 5, 0}));
}

TEST_F(LowLevelGraphicsSDLDrawTest, MultiUVFillsOnlyWholeGroupsAfterTheFirst) {
  tVector3fVec vCoords;
  for (int i = 0; i < 8; ++i) vCoords.push_back(cVector3f(static_cast<float>(i), 0, 0));
  Device()->DrawQuadMultiUV(Square(0, 0, 4, cColor_Red), vCoords);
  const float* pTex1 = QuadArray(eVertexBufferElement_TexCoord1);
  EXPECT_EQ((std::vector<float>{pTex1[0], pTex1[3], pTex1[6], pTex1[9]}), (std::vector<float>{4, 5, 6, 7}));
  EXPECT_EQ(QuadArray(eVertexBufferElement_TexCoord0)[3], 1.0f);  // from the vertices

  Device()->DrawQuadMultiUV(Square(0, 0, 4, cColor_Red), tVector3fVec(3, cVector3f(9, 9, 9)));
  EXPECT_EQ(pTex1[0], 4.0f);
  EXPECT_EQ(cRenderCounters::mlDrawCalls, 2);
}

// Entry 4 s + i is set s of vertex i for the sets 1 to 4; a sixth group has no set to go to.
TEST_F(LowLevelGraphicsSDLDrawTest, MultiUVFillsSetsOneToFourAndNoMore) {
  const eVertexBufferElement kSets[5] = {eVertexBufferElement_TexCoord0, eVertexBufferElement_TexCoord1,
                                         eVertexBufferElement_TexCoord2, eVertexBufferElement_TexCoord3,
                                         eVertexBufferElement_TexCoord4};
  tVector3fVec vCoords;
  for (int i = 0; i < 24; ++i) vCoords.push_back(cVector3f(static_cast<float>(100 + i), static_cast<float>(i), 1));
  Device()->DrawQuadMultiUV(Square(0, 0, 4, cColor_Red), vCoords);
  EXPECT_EQ(cRenderCounters::mlDrawCalls, 1);
  for (int lSet = 1; lSet < 5; ++lSet) {
    const float* pTex = QuadArray(kSets[lSet]);
    for (int i = 0; i < 4; ++i) {
      const float fEntry = static_cast<float>(4 * lSet + i);
      EXPECT_EQ((std::vector<float>(pTex + 3 * i, pTex + 3 * i + 3)), (std::vector<float>{100 + fEntry, fEntry, 1}))
          << "set " << lSet << " vertex " << i;
    }
  }
  // Set 0 still comes from the vertices: (0, 0), (1, 0), (1, 1), (0, 1).
  const float* pTex0 = QuadArray(kSets[0]);
  EXPECT_EQ((std::vector<float>{pTex0[0], pTex0[1], pTex0[3], pTex0[7]}), (std::vector<float>{0, 0, 1, 1}));
}

TEST_F(LowLevelGraphicsSDLDrawTest, CirclesStepByAngleAndCapTheSegments) {
  Device()->DrawCircleXY(cVector3f(5, 6, 7), 1.0f, cColor_Red, 8);
  const float* pPos = QuadArray(eVertexBufferElement_Position);
  EXPECT_FLOAT_EQ(pPos[0], 6.0f);
  EXPECT_FLOAT_EQ(pPos[1], 6.0f);
  EXPECT_FLOAT_EQ(pPos[2], 7.0f);
  EXPECT_NEAR(pPos[3], 5.0f + std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(pPos[4], 6.0f + std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(pPos[6], 5.0f, 1e-5f);
  EXPECT_NEAR(pPos[7], 7.0f, 1e-5f);
  const int lEight = cRenderCounters::mlVertices;
  EXPECT_TRUE(lEight == 8 || lEight == 9) << lEight;

  cRenderCounters::Reset();
  Device()->DrawCircleYZ(cVector3f(0, 0, 0), 2.0f, cColor_Red, 1000);
  EXPECT_TRUE(cRenderCounters::mlVertices == 128 || cRenderCounters::mlVertices == 129) << cRenderCounters::mlVertices;
  EXPECT_FLOAT_EQ(pPos[2], 2.0f);  // YZ starts at z + r

  cRenderCounters::Reset();
  Device()->DrawSphere(cVector3f(0, 0, 0), 1.0f, cColor_Red, 16);
  EXPECT_EQ(cRenderCounters::mlDrawCalls, 3);

  cLogCapture capture;
  cRenderCounters::Reset();
  Device()->DrawCircleXZ(cVector3f(0, 0, 0), 1.0f, cColor_Red, -4);
  EXPECT_EQ(cRenderCounters::mlDrawCalls, 0);
  EXPECT_EQ(capture.CountContaining("at least 1 segment"), 1);
}

// The number of points of a circle, worked out as the loop of the text runs it in float: the
// step is 2 pi (6.2831855) over the segments, at most 128, and the angle goes from 0 while it is
// not above 2 pi. Whether the point at 2 pi itself is written depends on the rounding.
TEST_F(LowLevelGraphicsSDLDrawTest, CirclesWriteAsManyPointsAsTheFloatAngleLoopTakes) {
  const float kTwoPi = 6.2831855f;
  auto Expected = [&](int alSegments) {
    const float fStep = kTwoPi / static_cast<float>(std::min(alSegments, 128));
    int lCount = 0;
    for (float fAngle = 0.0f; fAngle <= kTwoPi; fAngle += fStep) ++lCount;
    return lCount;
  };
  for (int lSegments : {1, 3, 7, 8, 12, 15, 100, 128, 129, 1000}) {
    SCOPED_TRACE(lSegments);
    const int lExpected = Expected(lSegments);
    ASSERT_GE(lExpected, std::min(lSegments, 128));
    ASSERT_LE(lExpected, std::min(lSegments, 128) + 1);
    for (int lPlane = 0; lPlane < 3; ++lPlane) {
      cRenderCounters::Reset();
      if (lPlane == 0) Device()->DrawCircleYZ(cVector3f(1, 2, 3), 4.0f, cColor_Red, lSegments);
      if (lPlane == 1) Device()->DrawCircleXZ(cVector3f(1, 2, 3), 4.0f, cColor_Red, lSegments);
      if (lPlane == 2) Device()->DrawCircleXY(cVector3f(1, 2, 3), 4.0f, cColor_Red, lSegments);
      EXPECT_EQ(cRenderCounters::mlVertices, lExpected) << "plane " << lPlane;
      EXPECT_EQ(cRenderCounters::mlDrawCalls, 1) << "plane " << lPlane;
    }
  }
}

TEST_F(LowLevelGraphicsSDLDrawTest, BoxesAndLinesDrawAsLineLists) {
  Device()->DrawBoxMinMax(cVector3f(-1, -2, -3), cVector3f(1, 2, 3), cColor_Red);
  EXPECT_EQ(cRenderCounters::mlVertices, 24);
  const float* pPos = QuadArray(eVertexBufferElement_Position);
  // The first edge runs (max, max, max) to (min, max, max); the last join ends at (max, min, min).
  EXPECT_EQ(std::vector<float>(pPos, pPos + 6), (std::vector<float>{1, 2, 3, -1, 2, 3}));
  EXPECT_EQ(std::vector<float>(pPos + 69, pPos + 72), (std::vector<float>{1, -2, -3}));

  cRenderCounters::Reset();
  Device()->DrawLine(cVector3f(10, 50, 0), cVector3f(100, 50, 0), cColor_Red);
  Device()->DrawLineRect(cRect2f(10.5f, 100.5f, 50, 50), 0.0f, cColor_Red);
  EXPECT_EQ(cRenderCounters::mlVertices, 2 + 5);
  EXPECT_EQ(ReadPixel(50, 50), kRed);
  EXPECT_EQ(ReadPixel(10, 120), kRed);
}

// Every vertex of a box, two per edge: the four edges of the far face z = max, the same four of
// the face z = min, then the four joins from z = max to z = min; all in the box's colour. The line
// outlines are their four corners and the first again.
TEST_F(LowLevelGraphicsSDLDrawTest, BoxEdgesAndLineOutlinesWriteTheirCornersInOrder) {
  const cVector3f vMin(-1, -2, -3), vMax(1, 2, 3);
  auto corner = [&](bool bX, bool bY, bool bZ) {
    return std::vector<float>{bX ? vMax.x : vMin.x, bY ? vMax.y : vMin.y, bZ ? vMax.z : vMin.z};
  };
  std::vector<float> vExpected;
  auto edge = [&](std::vector<float> a, std::vector<float> b) {
    vExpected.insert(vExpected.end(), a.begin(), a.end());
    vExpected.insert(vExpected.end(), b.begin(), b.end());
  };
  for (bool bZ : {true, false}) {
    edge(corner(true, true, bZ), corner(false, true, bZ));
    edge(corner(true, true, bZ), corner(true, false, bZ));
    edge(corner(false, true, bZ), corner(false, false, bZ));
    edge(corner(false, false, bZ), corner(true, false, bZ));
  }
  edge(corner(true, true, true), corner(true, true, false));
  edge(corner(false, true, true), corner(false, true, false));
  edge(corner(false, false, true), corner(false, false, false));
  edge(corner(true, false, true), corner(true, false, false));
  const cColor colour(0.25f, 0.5f, 0.75f, 1);
  Device()->DrawBoxMinMax(vMin, vMax, colour);
  const float* pPos = QuadArray(eVertexBufferElement_Position);
  EXPECT_EQ(std::vector<float>(pPos, pPos + 72), vExpected);
  const float* pCol = QuadArray(eVertexBufferElement_Color0);
  for (int i = 0; i < 24; ++i)
    EXPECT_EQ(std::vector<float>(pCol + i * 4, pCol + i * 4 + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}))
        << "vertex " << i;

  const std::vector<float> vQuad = {5, 6, 7, 55, 6, 7, 55, 36, 7, 5, 36, 7, 5, 6, 7};
  Device()->DrawLineQuad(cVector3f(5, 6, 7), cVector2f(50, 30), colour);
  EXPECT_EQ(std::vector<float>(pPos, pPos + 15), vQuad);
  Device()->DrawLineRect(cRect2f(5, 6, 50, 30), 7, colour);
  EXPECT_EQ(std::vector<float>(pPos, pPos + 15), vQuad);
  EXPECT_EQ(cRenderCounters::mlVertices, 24 + 5 + 5);
}

TEST_F(LowLevelGraphicsSDLDrawTest, SphereCirclesTakeTheirAxisColoursAndLinesTheirEndColours) {
  // Deep enough for the circles that leave the z = 0 plane. Centres on pixel centres.
  Device()->SetOrthoProjection(cVector2f(cGLTestDevice::kWidth, cGLTestDevice::kHeight), -100, 100);
  const cColor yellow(1, 1, 0, 1);
  Device()->DrawSphereAxisColors(cVector3f(100.5f, 100.5f, 0), 40, cColor_Red, cColor_Green, yellow, 32);
  // Seen along z the YZ circle is the upright line x = 100.5, the XZ circle the level line
  // y = 100.5, the XY circle the circle itself; each 40 long to either side of the centre.
  EXPECT_EQ(ReadPixel(100, 120), kRed);
  EXPECT_EQ(ReadPixel(100, 80), kRed);
  EXPECT_EQ(ReadPixel(120, 100), (tPixel{0, 255, 0}));
  EXPECT_EQ(ReadPixel(80, 100), (tPixel{0, 255, 0}));
  // The XY circle's point at 45 degrees is a vertex of the 32 segments: (100.5 + 40 cos 45°, ...).
  const int lDiag = static_cast<int>(100.5f + 40 * std::cos(0.785398f));
  bool bYellow = false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) bYellow |= ReadPixel(lDiag + dx, lDiag + dy) == tPixel{255, 255, 0};
  EXPECT_TRUE(bYellow) << "no XY circle near (" << lDiag << ", " << lDiag << ")";
  EXPECT_EQ(ReadPixel(120, 120), kBlue);
  EXPECT_EQ(cRenderCounters::mlDrawCalls, 3);

  // A line blends from its start colour to its end colour: a quarter of the way is 3/4 red.
  Device()->DrawLineColored(cVector3f(10.5f, 200.5f, 0), cColor_Red, cVector3f(110.5f, 200.5f, 0), cColor_Green);
  const tPixel quarter = ReadPixel(35, 200);
  EXPECT_NEAR(quarter[0], 0.75 * 255, 3);
  EXPECT_NEAR(quarter[1], 0.25 * 255, 3);
  EXPECT_EQ(quarter[2], 0);

  // A line quad is a closed outline: its fifth point brings it back along the left side.
  Device()->DrawLineQuad(cVector3f(200.5f, 200.5f, 0), cVector2f(50, 30), cColor_Red);
  EXPECT_EQ(ReadPixel(200, 215), kRed);
  EXPECT_EQ(ReadPixel(250, 215), kRed);
  EXPECT_EQ(ReadPixel(225, 230), kRed);
  EXPECT_EQ(ReadPixel(225, 215), kBlue);
}

TEST_F(LowLevelGraphicsSDLDrawTest, ClientPointArrayLeavesTheNextQuadDrawable) {
  Device()->DrawQuadRect(cVector3f(0, 0, 0), cVector2f(4, 4), cColor_Green);
  const float vPoints[6] = {50, 50, 0, 60, 60, 0};
  Device()->DrawVertexArray(2, 3, vPoints);
  Device()->DrawQuadRect(cVector3f(100, 100, 0), cVector2f(20, 20), cColor_Red);
  EXPECT_EQ(ReadPixel(110, 110), kRed);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The client array draws one point per vertex where its positions put them, and nothing between.
TEST_F(LowLevelGraphicsSDLDrawTest, ClientPointArrayDrawsItsPoints) {
  const float vPoints[6] = {50.5f, 50.5f, 0, 70.5f, 60.5f, 0};
  Device()->DrawVertexArray(2, 3, vPoints);
  EXPECT_NE(ReadPixel(50, 50), kBlue);
  EXPECT_NE(ReadPixel(70, 60), kBlue);
  EXPECT_EQ(ReadPixel(60, 55), kBlue);
  EXPECT_EQ(Device()->GetCurrentVertexBuffer(), nullptr);
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
}

// Clearing empties the counts, keeps the grown capacity and unbinds the batch's arrays only when the
// batch buffer is the one bound.
TEST_F(LowLevelGraphicsSDLDrawTest, ClearBatchUnbindsOnlyTheBoundBatchAndKeepsItsCapacity) {
  for (const cVertex& vtx : Square(10, 10, 30, cColor_Red)) Device()->AddVertexToBatchRaw(vtx);
  for (int i = 0; i < 4; ++i) Device()->AddIndexToBatch(i);
  Device()->FlushQuadBatch(0x2 | 0x4, false);
  ASSERT_EQ(Device()->GetCurrentVertexBuffer(), Device()->GetBatchBuffer());
  const int lCapacity = Device()->GetBatchBuffer()->GetVertexNum();
  Device()->ClearBatch();
  EXPECT_EQ(Device()->GetCurrentVertexBuffer(), nullptr);
  EXPECT_EQ(Device()->GetBatchVertexNum(), 0u);
  EXPECT_EQ(Device()->GetBatchIndexNum(), 0u);
  EXPECT_EQ(Device()->GetBatchBuffer()->GetVertexNum(), lCapacity);

  Device()->DrawQuadRect(cVector3f(100, 100, 0), cVector2f(20, 20), cColor_Red);
  ASSERT_EQ(Device()->GetCurrentVertexBuffer(), Device()->GetQuadBuffer());
  Device()->ClearBatch();
  EXPECT_EQ(Device()->GetCurrentVertexBuffer(), Device()->GetQuadBuffer());
}

TEST_F(LowLevelGraphicsSDLDrawTest, BatchGrowsByHalfWhenFull) {
  const iVertexBuffer* pBatch = nullptr;
  Device()->ClearBatch();
  Device()->AddIndexToBatch(0);
  pBatch = Device()->GetBatchBuffer();
  ASSERT_NE(pBatch, nullptr);
  Device()->ClearBatch();

  for (int i = 0; i < 4095; ++i) Device()->AddVertexToBatchRaw(cVertex());
  EXPECT_EQ(Device()->GetBatchBuffer()->GetVertexNum(), 4096);
  Device()->AddVertexToBatchRaw(cVertex());
  EXPECT_EQ(Device()->GetBatchBuffer()->GetVertexNum(), 6144);
  for (int i = 0; i < 4095; ++i) Device()->AddIndexToBatch(i);
  EXPECT_EQ(Device()->GetBatchBuffer()->GetIndexNum(), 4096);
  Device()->AddIndexToBatch(0);
  EXPECT_EQ(Device()->GetBatchBuffer()->GetIndexNum(), 6144);
  Device()->ClearBatch();
  EXPECT_EQ(Device()->GetBatchVertexNum(), 0u);
  EXPECT_EQ(Device()->GetBatchBuffer()->GetVertexNum(), 6144);
}

// Every growth adds half of what the batch holds then, not a fixed amount: 4,096, 6,144, 9,216.
// The batch is made anew afterwards, as the other tests expect its first capacities.
TEST_F(LowLevelGraphicsSDLDrawTest, BatchGrowsByHalfOfItsCapacityEachTime) {
  Device()->DestroyDefaultObjects(Graphics());
  Device()->InitDefaultObjects(Graphics());
  StartFlatBlueFrame();
  ASSERT_EQ(Device()->GetBatchBuffer()->GetVertexNum(), 4096);
  ASSERT_EQ(Device()->GetBatchBuffer()->GetIndexNum(), 4096);
  for (int lCapacity : {4096, 6144}) {
    SCOPED_TRACE(lCapacity);
    while (Device()->GetBatchVertexNum() + 1 < static_cast<uint64_t>(lCapacity)) Device()->AddVertexToBatchRaw(cVertex());
    EXPECT_EQ(Device()->GetBatchBuffer()->GetVertexNum(), lCapacity);
    Device()->AddVertexToBatchRaw(cVertex());
    EXPECT_EQ(Device()->GetBatchBuffer()->GetVertexNum(), lCapacity * 3 / 2);
    while (Device()->GetBatchIndexNum() + 1 < static_cast<uint64_t>(lCapacity)) Device()->AddIndexToBatch(0);
    EXPECT_EQ(Device()->GetBatchBuffer()->GetIndexNum(), lCapacity);
    Device()->AddIndexToBatch(0);
    EXPECT_EQ(Device()->GetBatchBuffer()->GetIndexNum(), lCapacity * 3 / 2);
  }
  EXPECT_EQ(Device()->GetBatchVertexNum(), 6144u);
  EXPECT_EQ(Device()->GetBatchIndexNum(), 6144u);
  Device()->ClearBatch();
  Device()->DestroyDefaultObjects(Graphics());
  Device()->InitDefaultObjects(Graphics());
}

// Growing keeps what was added before: a batch flushed past its first capacity draws both the
// square added first and the one added after the growth, with indices on both sides of it.
TEST_F(LowLevelGraphicsSDLDrawTest, AGrownBatchKeepsAndDrawsEverythingAddedBeforeTheGrowth) {
  for (const cVertex& vtx : Square(10, 10, 30, cColor_Red)) Device()->AddVertexToBatchRaw(vtx);
  // Vertices 4 to 4095 are off screen; the square after them is added once the batch has grown.
  for (int i = 4; i < 4096; ++i) Device()->AddVertexToBatchRaw(cVertex(cVector3f(-50, -50, 0), cColor_Red));
  ASSERT_EQ(Device()->GetBatchBuffer()->GetVertexNum(), 6144);
  for (const cVertex& vtx : Square(100, 10, 30, cColor_Green)) Device()->AddVertexToBatchRaw(vtx);
  ASSERT_EQ(Device()->GetBatchVertexNum(), 4100u);
  for (int i = 0; i < 4; ++i) Device()->AddIndexToBatch(i);
  // Padding quads of off-screen vertices take the index count past its first capacity too.
  for (int i = 4; i < 4096; ++i) Device()->AddIndexToBatch(i);
  for (int i = 4096; i < 4100; ++i) Device()->AddIndexToBatch(i);
  ASSERT_EQ(Device()->GetBatchBuffer()->GetIndexNum(), 6144);
  const float* pPos = Device()->GetBatchBuffer()->GetFloatArray(eVertexBufferElement_Position);
  EXPECT_EQ(std::vector<float>(pPos, pPos + 3), (std::vector<float>{10, 10, 0}));
  EXPECT_EQ(Device()->GetBatchBuffer()->GetIndices()[3], 3u);
  Device()->FlushQuadBatch(0x2 | 0x4, true);
  EXPECT_EQ(ReadPixel(20, 20), kRed);
  EXPECT_EQ(ReadPixel(110, 20), (tPixel{0, 255, 0}));
  EXPECT_EQ(ReadPixel(60, 20), kBlue);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(LowLevelGraphicsSDLDrawTest, BatchFlushDrawsWhatWasAddedAndClears) {
  cMatrixf mtxMove = cMatrixf_Identity;
  mtxMove.SetTranslation(cVector3f(100, 0, 0));
  for (const cVertex& vtx : Square(10, 10, 30, cColor_Red)) Device()->AddVertexToBatch(vtx, mtxMove);
  for (const cVertex& vtx : Square(10, 100, 30, cColor_Green)) Device()->AddVertexToBatchOffset(vtx, cVector3f(0, 0, 0));
  for (int i = 0; i < 8; ++i) Device()->AddIndexToBatch(i);
  Device()->FlushQuadBatch(0x2 | 0x4 | 0x10);
  EXPECT_EQ(ReadPixel(120, 20), kRed);
  EXPECT_EQ(ReadPixel(20, 20), kBlue);
  EXPECT_EQ(ReadPixel(20, 110), (tPixel{0, 255, 0}));
  EXPECT_EQ(Device()->GetBatchIndexNum(), 0u);
  EXPECT_EQ(cRenderCounters::mlDrawCalls, 1);

  // Upload once, draw one range.
  for (const cVertex& vtx : Square(200, 10, 30, cColor_White)) Device()->AddVertexToBatchRaw(vtx);
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) Device()->AddIndexToBatch(static_cast<int>(i));
  Device()->UpdateBatchBuffer(0x2 | 0x4);
  Device()->DrawBatchRange(eVertexBufferDrawType_Tri, 0, 3);
  EXPECT_EQ(ReadPixel(225, 12), (tPixel{255, 255, 255}));
  EXPECT_EQ(ReadPixel(203, 37), kBlue);
  Device()->ClearBatch();
}

TEST_F(LowLevelGraphicsSDLDrawTest, EmptyFlushStillClearsAndMissingTexSetsAreIgnored) {
  Device()->AddTexCoordToBatch(1, cVector3f(5, 5, 5));
  Device()->AddTexCoordToBatch(7, cVector3f(5, 5, 5));
  Device()->AddTexCoordToBatch(0, cVector3f(0.5f, 0.25f, 0));
  EXPECT_EQ(Device()->GetBatchBuffer()->GetFloatArray(eVertexBufferElement_TexCoord0)[0], 0.5f);
  Device()->AddVertexToBatchSize2D(cVertex(), cVector3f(1, 2, 3), cVector2f(0, 0), 10, 20);
  EXPECT_EQ(Device()->GetBatchBuffer()->GetFloatArray(eVertexBufferElement_Position)[0], 11.0f);
  EXPECT_EQ(Device()->GetBatchBuffer()->GetFloatArray(eVertexBufferElement_Position)[2], 3.0f);
  EXPECT_EQ(Device()->GetBatchVertexNum(), 1u);
  Device()->FlushTriBatch(0x2, true);
  EXPECT_EQ(cRenderCounters::mlDrawCalls, 0);
  EXPECT_EQ(Device()->GetBatchVertexNum(), 0u);
}

// A texture coordinate goes to the slot of the vertex about to be added, not over the ones before it.
TEST_F(LowLevelGraphicsSDLDrawTest, ATexCoordIsWrittenForTheVertexAboutToBeAdded) {
  Device()->ClearBatch();
  Device()->AddVertexToBatchRaw(cVertex(cVector3f(0, 0, 0), cVector3f(0.1f, 0.2f, 0.3f), cColor_White));
  Device()->AddVertexToBatchRaw(cVertex(cVector3f(1, 0, 0), cVector3f(0.4f, 0.5f, 0.6f), cColor_White));
  Device()->AddTexCoordToBatch(0, cVector3f(7, 8, 9));
  ASSERT_EQ(Device()->GetBatchVertexNum(), 2u);
  const float* pTex = Device()->GetBatchBuffer()->GetFloatArray(eVertexBufferElement_TexCoord0);
  EXPECT_EQ(std::vector<float>(pTex, pTex + 9), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 7, 8, 9}));
  Device()->ClearBatch();
}

TEST_F(LowLevelGraphicsSDLDrawTest, EachVertexAddWritesItsNormalColourAndTexCoordAtTheVertexCount) {
  cVertex vtx(cVector3f(1, 2, 3), cVector3f(0.25f, 0.5f, 0.75f), cColor(0.1f, 0.2f, 0.3f, 0.4f));
  vtx.mvNorm = cVector3f(0, 1, 0);
  cMatrixf mtxMove = cMatrixf_Identity;
  mtxMove.SetTranslation(cVector3f(5, 6, 7));
  // A quarter turn about z with scales 2 and 3, then the move: (1, 2, 3) goes to
  // (-2 * 2 + 5, 1 + 6, 3 * 3 + 7).
  const cMatrixf mtxTurn(0, -2, 0, 5, 1, 0, 0, 6, 0, 0, 3, 7, 0, 0, 0, 1);
  const struct {
    const char* msName;
    std::function<void()> mAdd;
    cVector3f mvPos;
  } kCases[] = {
      {"matrix", [&] { Device()->AddVertexToBatch(vtx, mtxMove); }, cVector3f(6, 8, 10)},
      {"turning matrix", [&] { Device()->AddVertexToBatch(vtx, mtxTurn); }, cVector3f(1, 7, 16)},
      {"offset", [&] { Device()->AddVertexToBatchOffset(vtx, cVector3f(10, 20, 30)); }, cVector3f(11, 22, 33)},
      {"raw", [&] { Device()->AddVertexToBatchRaw(vtx); }, cVector3f(1, 2, 3)},
      // x and y replace the vertex's own; the offset's z is the depth.
      {"size 2D", [&] { Device()->AddVertexToBatchSize2D(vtx, cVector3f(1, 2, 3), cVector2f(50, 60), 10, 20); },
       cVector3f(11, 22, 3)},
  };
  cVertex first(cVector3f(-1, -1, -1), cVector3f(0, 0, 0), cColor_Red);
  first.mvNorm = cVector3f(0, 0, 1);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.msName);
    Device()->ClearBatch();
    Device()->AddVertexToBatchRaw(first);
    c.mAdd();
    ASSERT_EQ(Device()->GetBatchVertexNum(), 2u);
    iVertexBuffer* pBatch = Device()->GetBatchBuffer();
    const float* pPos = pBatch->GetFloatArray(eVertexBufferElement_Position) + 3;
    const float* pNormal = pBatch->GetFloatArray(eVertexBufferElement_Normal) + 3;
    const float* pColor = pBatch->GetFloatArray(eVertexBufferElement_Color0) + 4;
    const float* pTex = pBatch->GetFloatArray(eVertexBufferElement_TexCoord0) + 3;
    EXPECT_EQ(std::vector<float>(pPos, pPos + 3), (std::vector<float>{c.mvPos.x, c.mvPos.y, c.mvPos.z}));
    EXPECT_EQ(std::vector<float>(pNormal, pNormal + 3), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(std::vector<float>(pColor, pColor + 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(std::vector<float>(pTex, pTex + 3), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    // The vertex before it keeps its own.
    EXPECT_EQ(pNormal[-1], 1.0f);
    EXPECT_EQ(pPos[-3], -1.0f);
  }

  // The core add writes position, colour and texture coordinate only: the normal slot keeps
  // what was there.
  Device()->ClearBatch();
  Device()->AddVertexToBatchPosColorTex(cVector3f(4, 5, 6), cColor_Green, cVector3f(1, 1, 0));
  const float* pNormal = Device()->GetBatchBuffer()->GetFloatArray(eVertexBufferElement_Normal);
  EXPECT_EQ(std::vector<float>(pNormal, pNormal + 3), (std::vector<float>{0, 0, 1}));
  EXPECT_EQ(Device()->GetBatchBuffer()->GetFloatArray(eVertexBufferElement_Position)[2], 6.0f);
  Device()->ClearBatch();
}

TEST_F(LowLevelGraphicsSDLDrawTest, BatchRangeDrawsFromItsFirstIndex) {
  for (const cVertex& vtx : Square(10, 150, 30, cColor_White)) Device()->AddVertexToBatchRaw(vtx);
  for (const cVertex& vtx : Square(60, 150, 30, cColor_Red)) Device()->AddVertexToBatchRaw(vtx);
  for (int lBase : {0, 4})
    for (int i : {0, 1, 2, 0, 2, 3}) Device()->AddIndexToBatch(lBase + i);
  Device()->UpdateBatchBuffer(0x2 | 0x4);
  // Indices 6 to 11: the second square's two triangles alone.
  Device()->DrawBatchRange(eVertexBufferDrawType_Tri, 6, 12);
  EXPECT_EQ(ReadPixel(75, 165), kRed);
  EXPECT_EQ(ReadPixel(25, 165), kBlue);
  EXPECT_EQ(cRenderCounters::mlDrawCalls, 1);
  // Indices 3 to 5: the first square's second triangle, (10, 150), (40, 180), (10, 180).
  Device()->DrawBatchRange(eVertexBufferDrawType_Tri, 3, 6);
  EXPECT_EQ(ReadPixel(15, 175), (tPixel{255, 255, 255}));
  EXPECT_EQ(ReadPixel(35, 155), kBlue);
  Device()->ClearBatch();
}

// The triangle flush draws its indices three by three, the quad flush four by four; without the
// clear flag the batch stays for more indices and another flush.
TEST_F(LowLevelGraphicsSDLDrawTest, FlushesDrawTheirShapeAndKeepTheBatchWithoutClear) {
  // One triangle of the square at (10, 200): (10, 200), (40, 200), (40, 230), its upper right half.
  for (const cVertex& vtx : Square(10, 200, 30, cColor_Red)) Device()->AddVertexToBatchRaw(vtx);
  for (int i : {0, 1, 2}) Device()->AddIndexToBatch(i);
  Device()->FlushTriBatch(0x2 | 0x4, false);
  EXPECT_EQ(ReadPixel(35, 205), kRed);
  EXPECT_EQ(ReadPixel(15, 225), kBlue);
  EXPECT_EQ(Device()->GetBatchVertexNum(), 4u);
  EXPECT_EQ(Device()->GetBatchIndexNum(), 3u);
  // The other half added to what is kept, then flushed and cleared.
  for (int i : {0, 2, 3}) Device()->AddIndexToBatch(i);
  Device()->FlushTriBatch(0x2 | 0x4, true);
  EXPECT_EQ(ReadPixel(15, 225), kRed);
  EXPECT_EQ(Device()->GetBatchVertexNum(), 0u);
  EXPECT_EQ(Device()->GetBatchIndexNum(), 0u);
  EXPECT_EQ(cRenderCounters::mlDrawCalls, 2);

  // Four indices make one quad: the whole square at (100, 200).
  for (const cVertex& vtx : Square(100, 200, 30, cColor_Green)) Device()->AddVertexToBatchRaw(vtx);
  for (int i : {0, 1, 2, 3}) Device()->AddIndexToBatch(i);
  Device()->FlushQuadBatch(0x2 | 0x4, false);
  EXPECT_EQ(ReadPixel(105, 225), (tPixel{0, 255, 0}));
  EXPECT_EQ(ReadPixel(125, 205), (tPixel{0, 255, 0}));
  EXPECT_EQ(ReadPixel(135, 215), kBlue);
  EXPECT_EQ(Device()->GetBatchIndexNum(), 4u);
  EXPECT_EQ(cRenderCounters::mlDrawCalls, 3);
  Device()->ClearBatch();
}

TEST_F(LowLevelGraphicsSDLDrawTest, ScreenReadsBackWholeViewportAndFlipsToTopRowFirst) {
  Device()->DrawQuadRect(cVector3f(0, 0, 0), cVector2f(cGLTestDevice::kWidth, 1), cColor_Red);
  std::unique_ptr<cBitmap> pFlipped(Device()->CopyFrameBufferToBitmap(cVector2l(0, 0), cVector2l(0, 0), true));
  std::unique_ptr<cBitmap> pRaw(Device()->CopyFrameBufferToBitmap(cVector2l(0, 0), cVector2l(0, 0), false));
  ASSERT_NE(pFlipped, nullptr);
  ASSERT_NE(pRaw, nullptr);
  EXPECT_EQ(pFlipped->GetSize(), cVector3l(cGLTestDevice::kWidth, cGLTestDevice::kHeight, 1));
  const unsigned char* pTop = pFlipped->GetData(0, 0)->mpData;
  EXPECT_EQ((tPixel{pTop[0], pTop[1], pTop[2]}), kRed);
  const unsigned char* pLast = pRaw->GetData(0, 0)->mpData + (cGLTestDevice::kHeight - 1) * cGLTestDevice::kWidth * 4;
  EXPECT_EQ((tPixel{pLast[0], pLast[1], pLast[2]}), kRed);
  EXPECT_EQ((tPixel{pRaw->GetData(0, 0)->mpData[0], pRaw->GetData(0, 0)->mpData[1], pRaw->GetData(0, 0)->mpData[2]}),
            kBlue);

  unsigned char vPixel[4] = {0, 0, 0, 0};
  Device()->ReadPixelsColor(vPixel, cVector2l(5, 0), cVector2l(1, 1));
  EXPECT_EQ((tPixel{vPixel[0], vPixel[1], vPixel[2]}), kRed);
}

// Flipping swaps whole rows and keeps each row's pixels in their order, also for a rectangle away
// from the top left. On the screen's top row three red pixels, on the next row one green one at x 0.
TEST_F(LowLevelGraphicsSDLDrawTest, AFlippedReadSwapsRowsAndKeepsThePixelsOfEachRowInOrder) {
  Device()->DrawQuadRect(cVector3f(0, 0, 0), cVector2f(3, 1), cColor_Red);
  Device()->DrawQuadRect(cVector3f(0, 1, 0), cVector2f(1, 1), cColor(0, 1, 0, 1));
  const auto Pixel = [](const cBitmap& aBitmap, int x, int y) {
    const unsigned char* p = aBitmap.GetData(0, 0)->mpData + (static_cast<size_t>(y) * aBitmap.GetSize().x + x) * 4;
    return tPixel{p[0], p[1], p[2]};
  };
  struct cCase {
    cVector2l mvPos, mvSize;
    bool mbFlip;
    std::vector<std::pair<cVector2l, tPixel>> mvPixels;  // bitmap x, bitmap row
  };
  const int W = cGLTestDevice::kWidth, H = cGLTestDevice::kHeight;
  const cCase vCases[] = {
      {{0, 0}, {0, 0}, true, {{{0, 0}, kRed}, {{2, 0}, kRed}, {{3, 0}, kBlue}, {{W - 1, 0}, kBlue},
                              {{0, 1}, kGreen}, {{1, 1}, kBlue}, {{0, 2}, kBlue}, {{0, H - 1}, kBlue}}},
      {{0, 0}, {0, 0}, false, {{{0, H - 1}, kRed}, {{2, H - 1}, kRed}, {{3, H - 1}, kBlue},
                               {{0, H - 2}, kGreen}, {{1, H - 2}, kBlue}, {{0, 0}, kBlue}}},
      // Columns 1 to 4 of the top two rows: red, red, blue, blue over four blue.
      {{1, 0}, {4, 2}, true, {{{0, 0}, kRed}, {{1, 0}, kRed}, {{2, 0}, kBlue}, {{3, 0}, kBlue},
                              {{0, 1}, kBlue}, {{3, 1}, kBlue}}},
      {{0, 0}, {2, 2}, false, {{{0, 0}, kGreen}, {{1, 0}, kBlue}, {{0, 1}, kRed}, {{1, 1}, kRed}}},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(std::to_string(c.mvPos.x) + " " + std::to_string(c.mvSize.x) + (c.mbFlip ? " flipped" : ""));
    std::unique_ptr<cBitmap> pBitmap(Device()->CopyFrameBufferToBitmap(c.mvPos, c.mvSize, c.mbFlip));
    ASSERT_NE(pBitmap, nullptr);
    const cVector2l vSize(c.mvSize.x > 0 ? c.mvSize.x : W, c.mvSize.y > 0 ? c.mvSize.y : H);
    ASSERT_EQ(pBitmap->GetSize(), cVector3l(vSize.x, vSize.y, 1));
    for (const auto& [vAt, pixel] : c.mvPixels) EXPECT_EQ(Pixel(*pBitmap, vAt.x, vAt.y), pixel) << vAt.x << ", " << vAt.y;
  }
}

TEST_F(LowLevelGraphicsSDLDrawTest, CopyToTextureClipsANegativeTextureOffset) {
  // Columns 0 to 7 of the read rectangle red, the rest blue.
  Device()->DrawQuadRect(cVector3f(0, 0, 0), cVector2f(8, 32), cColor_Red);
  std::unique_ptr<iTexture> pTex(Device()->CreateTexture("copy", eTextureType_2D, eTextureUsage_Normal));
  std::vector<unsigned char> vGreen(64 * 64 * 4, 0);
  for (size_t i = 1; i < vGreen.size(); i += 4) vGreen[i] = 255;
  ASSERT_TRUE(pTex->CreateFromRawData(cVector3l(64, 64, 1), ePixelFormat_RGBA, vGreen.data()));

  Device()->CopyFrameBufferToTexture(pTex.get(), cVector2l(0, 0), cVector2l(32, 32), cVector2l(-8, 0));
  const cTexturePixels texel(pTex.get(), 64);
  // Texture rows are bottom-up: the copy lands in rows 32 to 63, columns 0 to 23, all from x >= 8.
  EXPECT_EQ(texel(0, 40), kBlue);
  EXPECT_EQ(texel(23, 63), kBlue);
  EXPECT_EQ(texel(24, 40), (tPixel{0, 255, 0}));
  EXPECT_EQ(texel(0, 31), (tPixel{0, 255, 0}));

  // A destination too small is left untouched.
  std::vector<unsigned char> vSmall(16, 7);
  Device()->CopyTextureToMemory(pTex.get(), vSmall.data(), static_cast<int>(vSmall.size()));
  EXPECT_EQ(vSmall, std::vector<unsigned char>(16, 7));
  // One byte short of the 64 x 64 x 4 texels is too small as well; the exact size is read.
  std::vector<unsigned char> vShort(64 * 64 * 4, 7);
  Device()->CopyTextureToMemory(pTex.get(), vShort.data(), static_cast<int>(vShort.size()) - 1);
  EXPECT_EQ(vShort, std::vector<unsigned char>(64 * 64 * 4, 7));
  Device()->CopyTextureToMemory(pTex.get(), vShort.data(), static_cast<int>(vShort.size()));
  EXPECT_EQ(vShort, texel.Bytes());
  // No texture or no destination: nothing is read and nothing breaks.
  Device()->CopyTextureToMemory(nullptr, vSmall.data(), static_cast<int>(vSmall.size()));
  EXPECT_EQ(vSmall, std::vector<unsigned char>(16, 7));
  Device()->CopyTextureToMemory(pTex.get(), nullptr, 1 << 20);
}

TEST_F(LowLevelGraphicsSDLDrawTest, BlitCopiesATopLeftRectangleUnscaledAndLeavesTheBindings) {
  // A 64 x 64 frame buffer, blue with a red 16 x 16 block at its top left.
  std::unique_ptr<iTexture> pTarget(Device()->CreateTexture("blit", eTextureType_2D, eTextureUsage_RenderTarget));
  ASSERT_TRUE(pTarget->CreateFromRawData(cVector3l(64, 64, 1), ePixelFormat_RGBA, nullptr));
  std::unique_ptr<iFrameBuffer> pFrameBuffer(Device()->CreateFrameBuffer("blit"));
  pFrameBuffer->SetTexture2D(0, pTarget.get());
  ASSERT_TRUE(pFrameBuffer->CompileAndValidate());
  Device()->SetCurrentFrameBuffer(pFrameBuffer.get());
  Device()->SetOrthoProjection(cVector2f(64, 64), -1, 1);
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  Device()->DrawQuadRect(cVector3f(0, 0, 0), cVector2f(16, 16), cColor_Red);
  StartFlatBlueFrame();
  // The screen turns green, so what the blit brings is told from what was there.
  Device()->SetClearColor(cColor(0, 1, 0, 1));
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);

  // The source's top-left 24 x 20 to screen position (100, 50), top-left based over the screen.
  Device()->BlitFrameBuffer(pFrameBuffer.get(), eClearFrameBufferFlag_Color, nullptr, cVector2l(0, 0),
                            cVector2l(24, 20), cVector2l(100, 50), cVector2l(0, 0));
  GLint lRead = -1, lDraw = -1;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &lRead);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &lDraw);
  EXPECT_EQ(static_cast<GLuint>(lRead), static_cast<cFrameBufferGL*>(pFrameBuffer.get())->GetHandle());
  EXPECT_EQ(lDraw, 0);
  EXPECT_EQ(Device()->GetCurrentFrameBuffer(), nullptr);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  struct cCase {
    int mlX, mlY;
    tPixel mColor;
  };
  const cCase vCases[] = {
      {100, 50, kRed},   {115, 65, kRed},   // the red block, one pixel for one
      {116, 50, kBlue},  {123, 69, kBlue},  // the rest of the rectangle: the source's blue
      {124, 50, kGreen}, {100, 70, kGreen}, {99, 50, kGreen}, {100, 49, kGreen},  // nothing past it
  };
  for (const cCase& c : vCases) EXPECT_EQ(ReadPixel(c.mlX, c.mlY), c.mColor) << c.mlX << ", " << c.mlY;

  // No source size: the whole source frame buffer.
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  Device()->BlitFrameBuffer(pFrameBuffer.get(), eClearFrameBufferFlag_Color, nullptr, cVector2l(0, 0),
                            cVector2l(0, 0), cVector2l(0, 0), cVector2l(0, 0));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  EXPECT_EQ(ReadPixel(0, 0), kRed);
  EXPECT_EQ(ReadPixel(63, 63), kBlue);
  EXPECT_EQ(ReadPixel(64, 63), kGreen);
  EXPECT_EQ(ReadPixel(63, 64), kGreen);

  // No source at all is refused.
  cLogCapture capture;
  Device()->BlitFrameBuffer(nullptr, eClearFrameBufferFlag_Color, nullptr, cVector2l(0, 0), cVector2l(0, 0),
                            cVector2l(0, 0), cVector2l(0, 0));
  EXPECT_EQ(capture.Count("ERROR: Cannot blit from no frame buffer!\n"), 1);
}

TEST_F(LowLevelGraphicsSDLDrawTest, DepthReadsFillThreeOrFourBytesAPixelAsTheFormatIsSized) {
  // Depth cleared to 0.5: Depth24 reads 3 little-endian bytes of 0.5 x (2^24 - 1), the packed
  // depth-stencil format 4 bytes with that depth above a stencil byte, 0 as a depth texture
  // brings no stencil to the frame buffer.
  const uint32_t lHalf24 = 8388608;
  struct cCase {
    ePixelFormat mFormat;
    int mlBytes;
  };
  for (const cCase& c : {cCase{ePixelFormat_Depth24, 3}, cCase{ePixelFormat_Depth24Stencil8, 4}}) {
    std::unique_ptr<iTexture> pDepth(Device()->CreateTexture("depth", eTextureType_2D, eTextureUsage_RenderTarget));
    ASSERT_TRUE(pDepth->CreateFromRawData(cVector3l(4, 4, 1), c.mFormat, nullptr));
    std::unique_ptr<iFrameBuffer> pFrameBuffer(Device()->CreateFrameBuffer("depth"));
    pFrameBuffer->SetDepthTexture2D(pDepth.get());
    ASSERT_TRUE(pFrameBuffer->CompileAndValidate()) << c.mFormat;
    Device()->SetCurrentFrameBuffer(pFrameBuffer.get());
    Device()->SetClearDepth(0.5f);
    Device()->ClearFrameBuffer(eClearFrameBufferFlag_Depth);

    std::vector<unsigned char> vOut(2 * 2 * c.mlBytes + 8, 0xAB);
    Device()->ReadPixelsDepth(vOut.data(), cVector2l(1, 1), cVector2l(2, 2));
    for (int i = 0; i < 4; ++i) {
      const unsigned char* p = &vOut[static_cast<size_t>(i * c.mlBytes)];
      uint32_t lValue = p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
      if (c.mlBytes == 4) {
        lValue |= uint32_t(p[3]) << 24;
        EXPECT_EQ(lValue & 0xFF, 0u) << i;
        lValue >>= 8;
      }
      EXPECT_NEAR(static_cast<double>(lValue), lHalf24, 1.0) << c.mFormat << " @" << i;
    }
    for (size_t i = 4 * c.mlBytes; i < vOut.size(); ++i) EXPECT_EQ(vOut[i], 0xAB) << c.mFormat << " guard " << i;
    Device()->SetCurrentFrameBuffer(nullptr);
    Device()->SetClearDepth(1.0f);
  }
}

// Reads are measured from the viewport's top left: with the viewport at (10, 20) the pixel
// (0, 0) of a read is the screen's (10, 20), and a read of no size covers the viewport alone.
TEST_F(LowLevelGraphicsSDLDrawTest, ReadsStartAtTheViewportAndCoverItWithoutASize) {
  Device()->DrawQuadRect(cVector3f(10, 20, 0), cVector2f(2, 1), cColor_Red);
  Device()->SetFrameBufferViewport(cVector2l(10, 20), cVector2l(100, 50));
  unsigned char vPixel[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  Device()->ReadPixelsColor(vPixel, cVector2l(1, 0), cVector2l(2, 1));
  EXPECT_EQ((tPixel{vPixel[0], vPixel[1], vPixel[2]}), kRed);
  EXPECT_EQ((tPixel{vPixel[4], vPixel[5], vPixel[6]}), kBlue);

  std::unique_ptr<cBitmap> pBitmap(Device()->CopyFrameBufferToBitmap(cVector2l(0, 0), cVector2l(0, 0), true));
  ASSERT_NE(pBitmap, nullptr);
  EXPECT_EQ(pBitmap->GetSize(), cVector3l(100, 50, 1));
  const unsigned char* pData = pBitmap->GetData(0, 0)->mpData;
  EXPECT_EQ((tPixel{pData[0], pData[1], pData[2]}), kRed);
  EXPECT_EQ((tPixel{pData[8], pData[9], pData[10]}), kBlue);
  EXPECT_EQ((tPixel{pData[400], pData[401], pData[402]}), kBlue);

  // A viewport of no pixels gives no bitmap.
  Device()->SetFrameBufferViewport(cVector2l(0, 0), cVector2l(0, 0));
  cLogCapture capture;
  EXPECT_EQ(Device()->CopyFrameBufferToBitmap(cVector2l(0, 0), cVector2l(0, 0), false), nullptr);
  EXPECT_EQ(capture.Count("ERROR: Cannot read a 0 x 0 rectangle of the frame buffer!\n"), 1);
  Device()->SetFrameBufferViewport(cVector2l(0, 0), cVector2l(-1, -1));
}

// A frame buffer's reads come in the format of its colour texture: three bytes a pixel from an
// RGB target.
TEST_F(LowLevelGraphicsSDLDrawTest, ReadsTakeTheFormatOfTheColourTexture) {
  std::unique_ptr<iTexture> pTarget(Device()->CreateTexture("rgb", eTextureType_2D, eTextureUsage_RenderTarget));
  ASSERT_TRUE(pTarget->CreateFromRawData(cVector3l(8, 4, 1), ePixelFormat_RGB, nullptr));
  std::unique_ptr<iFrameBuffer> pFrameBuffer(Device()->CreateFrameBuffer("rgb"));
  pFrameBuffer->SetTexture2D(0, pTarget.get());
  ASSERT_TRUE(pFrameBuffer->CompileAndValidate());
  Device()->SetCurrentFrameBuffer(pFrameBuffer.get());
  Device()->SetClearColor(cColor(1, 0, 1, 1));
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);

  std::unique_ptr<cBitmap> pBitmap(Device()->CopyFrameBufferToBitmap(cVector2l(0, 0), cVector2l(0, 0), false));
  ASSERT_NE(pBitmap, nullptr);
  EXPECT_EQ(pBitmap->GetPixelFormat(), ePixelFormat_RGB);
  EXPECT_EQ(pBitmap->GetSize(), cVector3l(8, 4, 1));
  ASSERT_EQ(pBitmap->GetData(0, 0)->mlSize, 8 * 4 * 3);
  const unsigned char* pData = pBitmap->GetData(0, 0)->mpData;
  EXPECT_EQ((tPixel{pData[93], pData[94], pData[95]}), (tPixel{255, 0, 255}));

  std::vector<unsigned char> vOut(2 * 3 + 2, 7);
  Device()->ReadPixelsColor(vOut.data(), cVector2l(0, 0), cVector2l(2, 1));
  EXPECT_EQ(vOut, (std::vector<unsigned char>{255, 0, 255, 255, 0, 255, 7, 7}));
  Device()->SetCurrentFrameBuffer(nullptr);
  Device()->SetClearColor(cColor(0, 0, 1, 1));
}

// In a frame buffer, reads are flipped over that frame buffer's own height, not the screen's:
// GL row = 8 - viewport y - pos y - height. Texel (x, row) holds red 10 * row + 5, green 10 * x.
TEST_F(LowLevelGraphicsSDLDrawTest, ReadsInAFrameBufferAreFlippedOverItsOwnHeight) {
  std::vector<unsigned char> vTexels(16 * 8 * 4, 255);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      unsigned char* p = &vTexels[static_cast<size_t>((y * 16 + x) * 4)];
      p[0] = static_cast<unsigned char>(10 * y + 5);
      p[1] = static_cast<unsigned char>(10 * x);
      p[2] = 0;
    }
  std::unique_ptr<iTexture> pTarget(Device()->CreateTexture("rows", eTextureType_2D, eTextureUsage_RenderTarget));
  ASSERT_TRUE(pTarget->CreateFromRawData(cVector3l(16, 8, 1), ePixelFormat_RGBA, vTexels.data()));
  std::unique_ptr<iFrameBuffer> pFrameBuffer(Device()->CreateFrameBuffer("rows"));
  pFrameBuffer->SetTexture2D(0, pTarget.get());
  ASSERT_TRUE(pFrameBuffer->CompileAndValidate());
  Device()->SetCurrentFrameBuffer(pFrameBuffer.get());

  auto read = [](const cVector2l& avPos) {
    unsigned char v[4] = {0, 0, 0, 0};
    Device()->ReadPixelsColor(v, avPos, cVector2l(1, 1));
    return tPixel{v[0], v[1], v[2]};
  };
  EXPECT_EQ(read(cVector2l(3, 0)), (tPixel{75, 30, 0}));
  EXPECT_EQ(read(cVector2l(0, 2)), (tPixel{55, 0, 0}));
  // A viewport at (2, 3) of 8 x 4: the read's (1, 0) is texel (3, 8 - 3 - 0 - 1 = 4).
  Device()->SetFrameBufferViewport(cVector2l(2, 3), cVector2l(8, 4));
  EXPECT_EQ(read(cVector2l(1, 0)), (tPixel{45, 30, 0}));
  // The whole viewport, flipped: rows 4 down to 1, columns 2 to 9.
  std::unique_ptr<cBitmap> pBitmap(Device()->CopyFrameBufferToBitmap(cVector2l(0, 0), cVector2l(0, 0), true));
  ASSERT_NE(pBitmap, nullptr);
  ASSERT_EQ(pBitmap->GetSize(), cVector3l(8, 4, 1));
  const unsigned char* pData = pBitmap->GetData(0, 0)->mpData;
  EXPECT_EQ((tPixel{pData[0], pData[1], pData[2]}), (tPixel{45, 20, 0}));
  const unsigned char* pLast = pData + (3 * 8 + 7) * 4;
  EXPECT_EQ((tPixel{pLast[0], pLast[1], pLast[2]}), (tPixel{15, 90, 0}));
  Device()->SetCurrentFrameBuffer(nullptr);
}

// Into a frame buffer a blit is placed top-left based by that frame buffer's own height.
TEST_F(LowLevelGraphicsSDLDrawTest, BlitIntoAFrameBufferIsPlacedByItsHeight) {
  std::unique_ptr<iTexture> pSrcTex(Device()->CreateTexture("src", eTextureType_2D, eTextureUsage_RenderTarget));
  ASSERT_TRUE(pSrcTex->CreateFromRawData(cVector3l(64, 64, 1), ePixelFormat_RGBA, nullptr));
  std::unique_ptr<iFrameBuffer> pSrc(Device()->CreateFrameBuffer("src"));
  pSrc->SetTexture2D(0, pSrcTex.get());
  ASSERT_TRUE(pSrc->CompileAndValidate());
  std::unique_ptr<iTexture> pDestTex(Device()->CreateTexture("dest", eTextureType_2D, eTextureUsage_RenderTarget));
  ASSERT_TRUE(pDestTex->CreateFromRawData(cVector3l(32, 32, 1), ePixelFormat_RGBA, nullptr));
  std::unique_ptr<iFrameBuffer> pDest(Device()->CreateFrameBuffer("dest"));
  pDest->SetTexture2D(0, pDestTex.get());
  ASSERT_TRUE(pDest->CompileAndValidate());

  // The source red, the destination green.
  Device()->SetCurrentFrameBuffer(pSrc.get());
  Device()->SetClearColor(cColor(1, 0, 0, 1));
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  Device()->SetCurrentFrameBuffer(pDest.get());
  Device()->SetClearColor(cColor(0, 1, 0, 1));
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  Device()->SetCurrentFrameBuffer(nullptr);
  Device()->SetClearColor(cColor(0, 0, 1, 1));

  // 16 x 16 to (8, 4) from the top left of the 32-high destination: GL rows 12 to 27.
  Device()->BlitFrameBuffer(pSrc.get(), eClearFrameBufferFlag_Color, pDest.get(), cVector2l(0, 0), cVector2l(16, 16),
                            cVector2l(8, 4), cVector2l(0, 0));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const cTexturePixels texel(pDestTex.get(), 32);
  EXPECT_EQ(texel(8, 27), kRed);
  EXPECT_EQ(texel(23, 12), kRed);
  EXPECT_EQ(texel(7, 27), kGreen);
  EXPECT_EQ(texel(8, 28), kGreen);
  EXPECT_EQ(texel(24, 12), kGreen);
  EXPECT_EQ(texel(23, 11), kGreen);
}

// The source rectangle is measured from the source's top left, a destination height given in the
// size places the copy under that height, and only the buffers named in the mask are carried.
TEST_F(LowLevelGraphicsSDLDrawTest, BlitTakesAnOffsetSourceAndCarriesOnlyTheMaskedBuffers) {
  struct cTarget {
    std::unique_ptr<iTexture> mpColor, mpDepth;
    std::unique_ptr<iFrameBuffer> mpFrameBuffer;
  };
  auto MakeTarget = [](const char* asName, int alSize) {
    cTarget target;
    target.mpColor.reset(Device()->CreateTexture(asName, eTextureType_2D, eTextureUsage_RenderTarget));
    target.mpDepth.reset(Device()->CreateTexture(asName, eTextureType_2D, eTextureUsage_RenderTarget));
    EXPECT_TRUE(target.mpColor->CreateFromRawData(cVector3l(alSize, alSize, 1), ePixelFormat_RGBA, nullptr));
    EXPECT_TRUE(target.mpDepth->CreateFromRawData(cVector3l(alSize, alSize, 1), ePixelFormat_Depth24, nullptr));
    target.mpFrameBuffer.reset(Device()->CreateFrameBuffer(asName));
    target.mpFrameBuffer->SetTexture2D(0, target.mpColor.get());
    target.mpFrameBuffer->SetDepthTexture2D(target.mpDepth.get());
    EXPECT_TRUE(target.mpFrameBuffer->CompileAndValidate());
    return target;
  };

  // A 64 x 64 source, blue with a red 16 x 16 block whose top left is at (8, 8).
  cTarget src = MakeTarget("src", 64);
  Device()->SetCurrentFrameBuffer(src.mpFrameBuffer.get());
  Device()->SetOrthoProjection(cVector2f(64, 64), -1, 1);
  Device()->SetClearColor(cColor(0, 0, 1, 1));
  Device()->SetClearDepth(0.25f);
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color | eClearFrameBufferFlag_Depth);
  Device()->SetDepthTestActive(false);
  Device()->DrawQuadRect(cVector3f(8, 8, 0), cVector2f(16, 16), cColor_Red);
  StartFlatBlueFrame();
  Device()->SetClearColor(cColor(0, 1, 0, 1));
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);

  // 20 x 20 from (8, 8) of the source to the screen's (100, 50): the block, then the source's blue.
  Device()->BlitFrameBuffer(src.mpFrameBuffer.get(), eClearFrameBufferFlag_Color, nullptr, cVector2l(8, 8),
                            cVector2l(20, 20), cVector2l(100, 50), cVector2l(20, 100));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Placed under the height of 100 given in the size: GL rows 30 to 49, 50 rows above the
  // screen's bottom edge.
  const int lTop = cGLTestDevice::kHeight - 50;
  struct cCase {
    int mlX, mlY;
    tPixel mColor;
  };
  const cCase vCases[] = {
      {100, lTop, kRed},        {115, lTop + 15, kRed},  {116, lTop, kBlue},      {119, lTop + 19, kBlue},
      {100, lTop - 1, kGreen},  {120, lTop, kGreen},     {99, lTop + 19, kGreen}, {100, 50, kGreen},
  };
  for (const cCase& c : vCases) EXPECT_EQ(ReadPixel(c.mlX, c.mlY), c.mColor) << c.mlX << ", " << c.mlY;

  // Into a frame buffer of its own depth format: a depth blit leaves the colour, a colour blit
  // the depth.
  cTarget dest = MakeTarget("dest", 64);
  Device()->SetCurrentFrameBuffer(dest.mpFrameBuffer.get());
  Device()->SetClearColor(cColor(0, 1, 0, 1));
  Device()->SetClearDepth(1.0f);
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color | eClearFrameBufferFlag_Depth);
  Device()->SetCurrentFrameBuffer(nullptr);
  auto Texel = [](iTexture* apTex, int alBytes, int alX, int alYBottomUp) {
    std::vector<unsigned char> vOut(static_cast<size_t>(64 * 64 * alBytes), 0);
    Device()->CopyTextureToMemory(apTex, vOut.data(), static_cast<int>(vOut.size()));
    const unsigned char* p = &vOut[static_cast<size_t>((alYBottomUp * 64 + alX) * alBytes)];
    if (alBytes == 3) return tPixel{p[0] | (p[1] << 8) | (p[2] << 16)};
    return tPixel{p[0], p[1], p[2]};
  };
  // 0.25 and 1 of the 24-bit depth range.
  const tPixel kQuarter = {4194304}, kFar = {16777215};
  auto Near = [](const tPixel& aA, const tPixel& aB) { return std::abs(aA[0] - aB[0]) <= 1; };

  Device()->BlitFrameBuffer(src.mpFrameBuffer.get(), eClearFrameBufferFlag_Depth, dest.mpFrameBuffer.get(),
                            cVector2l(0, 0), cVector2l(0, 0), cVector2l(0, 0), cVector2l(0, 0));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(Texel(dest.mpColor.get(), 4, 10, 45), kGreen);
  EXPECT_TRUE(Near(Texel(dest.mpDepth.get(), 3, 10, 45), kQuarter)) << Texel(dest.mpDepth.get(), 3, 10, 45)[0];

  Device()->SetCurrentFrameBuffer(dest.mpFrameBuffer.get());
  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Depth);
  Device()->SetCurrentFrameBuffer(nullptr);
  Device()->BlitFrameBuffer(src.mpFrameBuffer.get(), eClearFrameBufferFlag_Color, dest.mpFrameBuffer.get(),
                            cVector2l(0, 0), cVector2l(0, 0), cVector2l(0, 0), cVector2l(0, 0));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Source top-left (10, 18) is in the red block, row 63 - 18 = 45 counted from the bottom.
  EXPECT_EQ(Texel(dest.mpColor.get(), 4, 10, 45), kRed);
  EXPECT_EQ(Texel(dest.mpColor.get(), 4, 30, 45), kBlue);
  EXPECT_TRUE(Near(Texel(dest.mpDepth.get(), 3, 10, 45), kFar)) << Texel(dest.mpDepth.get(), 3, 10, 45)[0];
  Device()->SetClearColor(cColor(0, 0, 1, 1));
}

// A texture position that reaches below the texture's bottom moves the read up and shortens it,
// and the width stops at the texture's right edge; no texture is no copy.
TEST_F(LowLevelGraphicsSDLDrawTest, CopyToTextureClipsAtTheTexturesBottomAndRightEdge) {
  // Rows 0 to 7 of the screen red, the rest blue.
  Device()->DrawQuadRect(cVector3f(0, 0, 0), cVector2f(32, 8), cColor_Red);
  std::unique_ptr<iTexture> pTex(Device()->CreateTexture("copy", eTextureType_2D, eTextureUsage_Normal));
  std::vector<unsigned char> vGreen(64 * 64 * 4, 0);
  for (size_t i = 1; i < vGreen.size(); i += 4) vGreen[i] = 255;
  ASSERT_TRUE(pTex->CreateFromRawData(cVector3l(64, 64, 1), ePixelFormat_RGBA, vGreen.data()));
  Device()->CopyFrameBufferToTexture(nullptr, cVector2l(0, 0), cVector2l(32, 32), cVector2l(0, 0));

  // The texture rectangle would start at 64 - 40 - 32 = -8: the top 24 rows of the screen land
  // in texture rows 0 to 23 (bottom-up), columns 48 to 63.
  Device()->CopyFrameBufferToTexture(pTex.get(), cVector2l(0, 0), cVector2l(32, 32), cVector2l(48, 40));
  const cTexturePixels texel(pTex.get(), 64);
  EXPECT_EQ(texel(48, 23), kRed);
  EXPECT_EQ(texel(63, 16), kRed);
  EXPECT_EQ(texel(48, 15), kBlue);
  EXPECT_EQ(texel(63, 0), kBlue);
  EXPECT_EQ(texel(47, 10), kGreen);
  EXPECT_EQ(texel(48, 24), kGreen);
}

// A texture position above the texture's top: the rectangle's top rows fall off the texture and
// the rest lands in its top rows. Texture y start 64 - (-8) - 32 = 40, height cut to 64 - 40 = 24,
// so screen rows 8 to 31 fill texture rows 63 down to 40 and rows 0 to 7 are not copied.
TEST_F(LowLevelGraphicsSDLDrawTest, CopyToTextureClipsAtTheTexturesTopEdge) {
  Device()->DrawQuadRect(cVector3f(0, 0, 0), cVector2f(32, 8), cColor_White);
  Device()->DrawQuadRect(cVector3f(0, 8, 0), cVector2f(32, 8), cColor_Red);
  std::unique_ptr<iTexture> pTex(Device()->CreateTexture("copy", eTextureType_2D, eTextureUsage_Normal));
  std::vector<unsigned char> vGreen(64 * 64 * 4, 0);
  for (size_t i = 1; i < vGreen.size(); i += 4) vGreen[i] = 255;
  ASSERT_TRUE(pTex->CreateFromRawData(cVector3l(64, 64, 1), ePixelFormat_RGBA, vGreen.data()));

  Device()->CopyFrameBufferToTexture(pTex.get(), cVector2l(0, 0), cVector2l(32, 32), cVector2l(0, -8));
  const cTexturePixels texel(pTex.get(), 64);
  EXPECT_EQ(texel(0, 63), kRed);
  EXPECT_EQ(texel(31, 56), kRed);
  EXPECT_EQ(texel(0, 55), kBlue);
  EXPECT_EQ(texel(31, 40), kBlue);
  EXPECT_EQ(texel(0, 39), kGreen);
  EXPECT_EQ(texel(32, 50), kGreen);
  // The white rows above the cut reach no texel.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_NE(texel(x, y), (tPixel{255, 255, 255})) << x << "," << y;
}

// The copy reaches its texture through unit 0, as one counted bind, whatever unit was active.
TEST_F(LowLevelGraphicsSDLDrawTest, CopyToTextureBindsTheTextureToUnitZeroOnce) {
  std::unique_ptr<iTexture> pTex(Device()->CreateTexture("unit", eTextureType_2D, eTextureUsage_Normal));
  ASSERT_TRUE(pTex->CreateFromRawData(cVector3l(16, 16, 1), ePixelFormat_RGBA, nullptr));
  Device()->SetActiveTextureUnit(2);
  glBindTexture(GL_TEXTURE_2D, 0);
  cRenderCounters::Reset();
  Device()->CopyFrameBufferToTexture(pTex.get(), cVector2l(0, 0), cVector2l(16, 16), cVector2l(0, 0));
  EXPECT_EQ(cRenderCounters::mlTextureBinds, 1);
  GLint lActive = 0, lBound = -1;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &lActive);
  EXPECT_EQ(lActive, GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBound);
  EXPECT_EQ(static_cast<GLuint>(lBound), static_cast<cSDLTexture*>(pTex.get())->GetCurrentHandle());
  glActiveTexture(GL_TEXTURE2);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &lBound);
  EXPECT_EQ(lBound, 0);
  glActiveTexture(GL_TEXTURE0);
  Device()->SetTexture(0, nullptr);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A quad at a depth takes the given z and keeps its vertices' colours.
TEST_F(LowLevelGraphicsSDLDrawTest, QuadAtDepthKeepsTheVertexColours) {
  Device()->DrawQuadAtDepth(Square(10, 10, 30, cColor_Green), 0.25f);
  const float* pPos = QuadArray(eVertexBufferElement_Position);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pPos[i * 3 + 2], 0.25f) << i;
  EXPECT_EQ(ReadPixel(20, 20), (tPixel{0, 255, 0}));
  EXPECT_EQ(cRenderCounters::mlDrawCalls, 1);
}

TEST_F(LowLevelGraphicsSDLDrawTest, EachCirclePlanePutsSineAndCosineOnItsOwnAxes) {
  // Four segments from angle 0: the points at 0 and 90 degrees tell which axis takes the cosine
  // and which the sine; the axis across the plane keeps the centre.
  struct cCase {
    const char* msName;
    void (cLowLevelGraphicsSDL::*mpDraw)(const cVector3f&, float, const cColor&, int);
    cVector3f mvAt0, mvAt90;
  };
  const cVector3f vC(5, 6, 7);
  const cCase vCases[] = {
      {"YZ", &cLowLevelGraphicsSDL::DrawCircleYZ, cVector3f(5, 6, 9), cVector3f(5, 8, 7)},
      {"XZ", &cLowLevelGraphicsSDL::DrawCircleXZ, cVector3f(7, 6, 7), cVector3f(5, 6, 9)},
      {"XY", &cLowLevelGraphicsSDL::DrawCircleXY, cVector3f(7, 6, 7), cVector3f(5, 8, 7)},
  };
  for (const cCase& c : vCases) {
    SCOPED_TRACE(c.msName);
    (Device()->*c.mpDraw)(vC, 2.0f, cColor_Red, 4);
    const float* pPos = QuadArray(eVertexBufferElement_Position);
    const float* pCol = QuadArray(eVertexBufferElement_Color0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(pPos[i], c.mvAt0[i], 1e-5f) << i;
      EXPECT_NEAR(pPos[3 + i], c.mvAt90[i], 1e-5f) << i;
    }
    EXPECT_EQ((std::vector<float>(pCol + 4, pCol + 8)), (std::vector<float>{1, 0, 0, 1}));
  }
}

TEST_F(LowLevelGraphicsSDLDrawTest, RectQuadsTakeTheirCornersAndUnitOrGivenUVs) {
  // The vertex record the drawing takes is four vectors and a colour, with nothing between.
  static_assert(sizeof(cVertex) == 64);

  const float* pPos = QuadArray(eVertexBufferElement_Position);
  const float* pTex0 = QuadArray(eVertexBufferElement_TexCoord0);
  const float* pCol = QuadArray(eVertexBufferElement_Color0);
  Device()->DrawQuadRect(cVector3f(10, 20, 0.25f), cVector2f(40, 30), cColor_Green);
  EXPECT_EQ(std::vector<float>(pPos, pPos + 12),
            (std::vector<float>{10, 20, 0.25f, 50, 20, 0.25f, 50, 50, 0.25f, 10, 50, 0.25f}));
  EXPECT_EQ(std::vector<float>(pTex0, pTex0 + 12), (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
  EXPECT_EQ(std::vector<float>(pCol + 12, pCol + 16), (std::vector<float>{0, 1, 0, 1}));
  EXPECT_EQ(ReadPixel(30, 35), (tPixel{0, 255, 0}));

  Device()->DrawQuadRectUVColor(cVector3f(100, 100, 0), cVector2f(8, 4), cVector2f(0.125f, 0.25f),
                                cVector2f(0.5f, 0.75f), cColor_Red);
  EXPECT_EQ(std::vector<float>(pPos, pPos + 12),
            (std::vector<float>{100, 100, 0, 108, 100, 0, 108, 104, 0, 100, 104, 0}));
  EXPECT_EQ(std::vector<float>(pTex0, pTex0 + 12),
            (std::vector<float>{0.125f, 0.25f, 0, 0.5f, 0.25f, 0, 0.5f, 0.75f, 0, 0.125f, 0.75f, 0}));
  EXPECT_EQ(ReadPixel(104, 102), kRed);
  EXPECT_EQ(ReadPixel(110, 102), kBlue);
  EXPECT_EQ(cRenderCounters::mlDrawCalls, 2);
}

// The GPU copy of the quad buffer's first four vertices of an element, as the last uploads left it.
std::vector<float> GpuValues(iVertexBuffer* apQuad, eVertexBufferElement aElement) {
  auto* pBuffer = dynamic_cast<cVertexBufferOGL_VBO*>(apQuad);
  if (pBuffer == nullptr) return {};
  const int lNum = pBuffer->GetElementNum(aElement);
  const int64_t lOffset = pBuffer->GetElementOffset(aElement);
  std::vector<float> vValues;
  glBindBuffer(GL_ARRAY_BUFFER, pBuffer->GetArrayBufferHandle());
  for (int v = 0; v < 4; ++v) {
    for (int k = 0; k < lNum; ++k) {
      const int64_t lAt = pBuffer->IsInterleaved() ? lOffset + v * pBuffer->GetStride() + k * 4
                                                   : lOffset + (static_cast<int64_t>(v) * lNum + k) * 4;
      float fValue = 0;
      glGetBufferSubData(GL_ARRAY_BUFFER, lAt, 4, &fValue);
      vValues.push_back(fValue);
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return vValues;
}

// Each draw uploads the arrays it wrote and no others: what a draw did not write keeps, on the
// GPU, what the last draw that wrote it put there.
TEST_F(LowLevelGraphicsSDLDrawTest, EachDrawUploadsOnlyTheArraysItWrites) {
  ASSERT_NE(dynamic_cast<cVertexBufferOGL_VBO*>(Device()->GetQuadBuffer()), nullptr);
  auto QuadGpuValues = [](eVertexBufferElement aElement) { return GpuValues(Device()->GetQuadBuffer(), aElement); };
  auto fillCpu = [](eVertexBufferElement aElement, float afValue) {
    float* pArray = Device()->GetQuadBuffer()->GetFloatArray(aElement);
    for (int i = 0; i < 4 * Device()->GetQuadBuffer()->GetElementNum(aElement); ++i) pArray[i] = afValue;
  };
  const std::vector<float> vSecondUV = {2, 3, 0, 4, 3, 0, 4, 5, 0, 2, 5, 0};
  const std::vector<float> vUnitUV = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};

  // A rectangle with two uv sets uploads set 1; a plain rectangle afterwards leaves it.
  Device()->DrawQuadRectUV(cVector3f(0, 0, 0), cVector2f(4, 4), cVector2f(0, 0), cVector2f(1, 1), cVector2f(2, 3),
                           cVector2f(4, 5), cColor_Red);
  EXPECT_EQ(QuadGpuValues(eVertexBufferElement_TexCoord1), vSecondUV);
  fillCpu(eVertexBufferElement_TexCoord1, 9);
  Device()->DrawQuadRect(cVector3f(0, 0, 0), cVector2f(4, 4), cColor_Red);
  EXPECT_EQ(QuadGpuValues(eVertexBufferElement_TexCoord0), vUnitUV);
  EXPECT_EQ(QuadGpuValues(eVertexBufferElement_TexCoord1), vSecondUV);

  // Lines, boxes and circles upload positions and colours only.
  fillCpu(eVertexBufferElement_TexCoord0, 9);
  Device()->DrawLine(cVector3f(1, 2, 3), cVector3f(4, 5, 6), cColor_Green);
  EXPECT_EQ(QuadGpuValues(eVertexBufferElement_TexCoord0), vUnitUV);
  const std::vector<float> vLine = QuadGpuValues(eVertexBufferElement_Position);
  EXPECT_EQ(std::vector<float>(vLine.begin(), vLine.begin() + 6), (std::vector<float>{1, 2, 3, 4, 5, 6}));
  const std::vector<float> vLineColour = QuadGpuValues(eVertexBufferElement_Color0);
  EXPECT_EQ(std::vector<float>(vLineColour.begin(), vLineColour.begin() + 4), (std::vector<float>{0, 1, 0, 1}));
  fillCpu(eVertexBufferElement_TexCoord0, 9);
  Device()->DrawBoxMinMax(cVector3f(0, 0, 0), cVector3f(1, 1, 1), cColor_Green);
  Device()->DrawCircleXY(cVector3f(0, 0, 0), 1, cColor_Green, 8);
  EXPECT_EQ(QuadGpuValues(eVertexBufferElement_TexCoord0), vUnitUV);

  // Twelve extra coordinates fill sets 1 and 2, and set 3 is left as it was.
  const std::vector<float> vSet3Before = QuadGpuValues(eVertexBufferElement_TexCoord3);
  fillCpu(eVertexBufferElement_TexCoord3, 9);
  tVector3fVec vCoords;
  for (int i = 0; i < 12; ++i) vCoords.push_back(cVector3f(static_cast<float>(i), 0, 0));
  Device()->DrawQuadMultiUV(Square(0, 0, 4, cColor_Red), vCoords);
  EXPECT_EQ(QuadGpuValues(eVertexBufferElement_TexCoord1), (std::vector<float>{4, 0, 0, 5, 0, 0, 6, 0, 0, 7, 0, 0}));
  EXPECT_EQ(QuadGpuValues(eVertexBufferElement_TexCoord2), (std::vector<float>{8, 0, 0, 9, 0, 0, 10, 0, 0, 11, 0, 0}));
  EXPECT_EQ(QuadGpuValues(eVertexBufferElement_TexCoord3), vSet3Before);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace vyke
