/*
 * Checks both OpenGL vertex buffer kinds, buffer objects and client arrays, by drawing squares and
 * reading pixels, by reading GPU memory back and by comparing render counters. MakeSquare fills
 * and compiles a buffer, a draw puts it on a blue frame, and ReadPixel looks at chosen points. The
 * device remembers the current vertex buffer and GL keeps its bindings between calls, so tests
 * that draw call UnBindArrays before they let go of their buffers. Several tests repeat their
 * steps for static and dynamic usage, because the two store vertices in different layouts.
 */
#include "engine/backends/gl/VertexBufferOGL_VBO.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/backends/gl/VertexBufferOGL_Array.h"
#include "engine/graphics/RenderCounters.h"
#include "engine/system/Math.h"
#include "tests/support/GLTestDevice.h"
#include "tests/support/LogCapture.h"

namespace vyke {
namespace {

using test::cGLDeviceTest;
using test::cGLTestDevice;
using test::cLogCapture;

using tPixel = std::vector<int>;
// The colour of the cleared frame: a pixel that reads this was not drawn on.
const tPixel kBlue = {0, 0, 255};

class VertexBufferOGLTest : public cGLDeviceTest {
 protected:
  void SetUp() override {
    // The counters are static and keep their values between tests, so they start from zero here
    // together with the frame.
    StartFlatBlueFrame();
    cRenderCounters::Reset();
  }
  void TearDown() override {
    // Depth test and culling are device state that outlives the test, so both are switched back on
    // for whatever runs next.
    Device()->SetDepthTestActive(true);
    Device()->SetCullActive(true);
  }

  // A square of two triangles at (x, y) in top-left screen pixels; release as asked.
  static std::unique_ptr<iVertexBuffer> MakeSquare(eVertexBufferType aType, eVertexBufferUsage aUsage, float afX,
                                                   float afY, float afSize, const cColor& aColor,
                                                   bool abRelease = false) {
    std::unique_ptr<iVertexBuffer> pBuffer(
        Device()->CreateVertexBuffer(aType, eVertexBufferDrawType_Tri, aUsage, abRelease, 4, 6));
    pBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4, 0);
    pBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4, 0);
    // Clockwise on screen from the top left, since y runs downwards here: top left, top right,
    // bottom right, bottom left.
    const float vCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : vCorners) {
      const float vPos[3] = {afX + c[0] * afSize, afY + c[1] * afSize, 0};
      // Three values go into a four-float element; the fourth, w, becomes 1, as the read-back of
      // doubled positions further down shows.
      pBuffer->AddVertexVec3f(eVertexBufferElement_Position, vPos);
      pBuffer->AddVertexColor(eVertexBufferElement_Color0, aColor);
    }
    // Triangle 0, 1, 2 is the upper right half and 0, 2, 3 the lower left, with the diagonal from
    // corner 0 to corner 2 in common.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) pBuffer->AddIndex(i);
    // Not a fatal check: those return without a value, which a function with a result does not
    // allow.
    EXPECT_TRUE(pBuffer->Compile(0));
    return pBuffer;
  }

  static tPixel ReadPixel(int x, int yTop) {
    unsigned char v[4] = {0, 0, 0, 0};
    // GL counts rows from the bottom. Screen row 0 is therefore GL row kHeight - 1, and row 50 is
    // kHeight - 51.
    glReadPixels(x, cGLTestDevice::kHeight - 1 - yTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
    return {v[0], v[1], v[2]};
  }

  // Rows come bottom first, which does not matter for comparing two screens with each other. Four
  // bytes a pixel also fit GL's default row alignment, so there is no padding.
  static std::vector<unsigned char> ReadScreen() {
    std::vector<unsigned char> v(static_cast<size_t>(cGLTestDevice::kWidth * cGLTestDevice::kHeight * 4));
    glReadPixels(0, 0, cGLTestDevice::kWidth, cGLTestDevice::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, v.data());
    return v;
  }
};

TEST_F(VertexBufferOGLTest, DeviceMakesTheKindAskedFor) {
  std::unique_ptr<iVertexBuffer> pVbo(Device()->CreateVertexBuffer(
      eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, false, 0, 0));
  std::unique_ptr<iVertexBuffer> pArray(Device()->CreateVertexBuffer(
      eVertexBufferType_Array, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, false, 0, 0));
  // The cast checks the class that was really made, and the type getter checks what the buffer
  // reports about itself.
  EXPECT_NE(dynamic_cast<cVertexBufferOGL_VBO*>(pVbo.get()), nullptr);
  EXPECT_EQ(pVbo->GetVertexBufferType(), eVertexBufferType_BufferObject);
  EXPECT_NE(dynamic_cast<cVertexBufferOGL_Array*>(pArray.get()), nullptr);
  EXPECT_EQ(pArray->GetVertexBufferType(), eVertexBufferType_Array);
}

TEST_F(VertexBufferOGLTest, StaticBuffersInterleaveAndOthersKeepOneBlockPerElement) {
  struct cCase {
    eVertexBufferUsage mUsage;
    int mlStride;
    int64_t mvOffsets[3];
  };
  // Static: 16 bytes of position, 12 of normal and 8 of texture coordinate make a row of 36. The
  // others have no stride; for ten vertices the position block takes 40 * 4 = 160 bytes, and the
  // normals' 30 * 4 = 120 bytes put the texture coordinates at 280.
  const cCase kCases[] = {{eVertexBufferUsage_Static, 36, {0, 16, 28}},
                          {eVertexBufferUsage_Dynamic, 0, {0, 160, 280}},
                          {eVertexBufferUsage_Stream, 0, {0, 160, 280}}};
  for (const cCase& c : kCases) {
    cVertexBufferOGL_VBO buffer(Device(), eVertexBufferDrawType_Tri, c.mUsage, false, 10, 0);
    buffer.CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4, 0);
    buffer.CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3, 0);
    buffer.CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 2, 0);
    // Sizes are counted in floats, not in vertices: ten positions of four floats are 40.
    buffer.ResizeArray(eVertexBufferElement_Position, 40);
    buffer.ResizeArray(eVertexBufferElement_Normal, 30);
    buffer.ResizeArray(eVertexBufferElement_TexCoord0, 20);
    EXPECT_EQ(buffer.GetStride(), c.mlStride) << "usage " << c.mUsage;
    EXPECT_EQ(buffer.GetElementOffset(eVertexBufferElement_Position), c.mvOffsets[0]);
    EXPECT_EQ(buffer.GetElementOffset(eVertexBufferElement_Normal), c.mvOffsets[1]);
    EXPECT_EQ(buffer.GetElementOffset(eVertexBufferElement_TexCoord0), c.mvOffsets[2]);
    // -1 stands for an element the buffer does not have, as 0 is a real offset.
    EXPECT_EQ(buffer.GetElementOffset(eVertexBufferElement_Color0), -1);
  }
}

// A large static buffer compiled in parts of 1000 bytes: one call allocates, then rows of
// 1000 / 36 = 27 vertices and runs of 1000 index bytes follow; the GPU then holds the bytes a
// whole compile gives. A buffer within the budget compiles at the first call.
TEST_F(VertexBufferOGLTest, CompilingInPartsUploadsWhatAWholeCompileUploads) {
  // Builds the same buffer on each call for a given vertex number, so that the whole and the
  // partial compile start from equal data.
  auto make = [](int alVertices) {
    auto pBuffer = std::make_unique<cVertexBufferOGL_VBO>(Device(), eVertexBufferDrawType_Tri, eVertexBufferUsage_Static,
                                                          false, alVertices, alVertices * 3);
    pBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4, 0);
    pBuffer->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3, 0);
    pBuffer->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 2, 0);
    for (int i = 0; i < alVertices; ++i) {
      const float f = static_cast<float>(i);
      const float vPos[3] = {f, f + 0.25f, -f};
      const float vNormal[3] = {0, 1, f};
      const float vUv[2] = {f * 0.5f, 1 - f};
      pBuffer->AddVertexVec3f(eVertexBufferElement_Position, vPos);
      pBuffer->AddVertexVec3f(eVertexBufferElement_Normal, vNormal);
      pBuffer->AddVertexVec2f(eVertexBufferElement_TexCoord0, vUv);
    }
    // Steps of 7 make neighbouring indices differ, so a run uploaded to the wrong place would show
    // in the byte comparison.
    for (int i = 0; i < alVertices * 3; ++i) pBuffer->AddIndex(static_cast<uint32_t>((i * 7) % alVertices));
    return pBuffer;
  };
  auto read = [](GLuint alHandle, int64_t alBytes) {
    std::vector<unsigned char> v(static_cast<size_t>(alBytes));
    // Reads by handle without binding the buffer, so the check does not disturb the bindings.
    glGetNamedBufferSubData(alHandle, 0, static_cast<GLsizeiptr>(alBytes), v.data());
    return v;
  };
  auto pWhole = make(1000);
  ASSERT_TRUE(pWhole->Compile(0));
  auto pParts = make(1000);
  // Starts at 1 because the call that returns true ends the loop without being counted in its
  // body. The upper bound keeps a compile that never finishes from looping forever.
  int lCalls = 1;
  while (!pParts->CompilePart(1000) && lCalls < 1000) {
    EXPECT_FALSE(pParts->IsCompiled());
    ++lCalls;
  }
  // One call allocates, 1000 vertices in rows of 27 take 38 calls (37 full and one of a single
  // vertex), and 12000 index bytes take 12, which makes 51.
  EXPECT_EQ(lCalls, 1 + (1000 + 26) / 27 + 12);
  EXPECT_TRUE(pParts->IsCompiled());
  // 1000 vertices of 36 bytes, and below it 3000 indices of 4 bytes each.
  EXPECT_EQ(read(pParts->GetArrayBufferHandle(), 36000), read(pWhole->GetArrayBufferHandle(), 36000));
  EXPECT_EQ(read(pParts->GetIndexBufferHandle(), 12000), read(pWhole->GetIndexBufferHandle(), 12000));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Both draw alike: the parts' buffer is a compiled buffer like any other.
  EXPECT_EQ(pParts->GetVertexNum(), 1000);
  EXPECT_EQ(pParts->GetIndexNum(), 3000);

  auto pSmall = make(10);
  // Ten vertices take 360 bytes and thirty indices 120; 480 bytes fit into the 1000 allowed, so
  // the first call does everything.
  EXPECT_TRUE(pSmall->CompilePart(1000));
  EXPECT_TRUE(pSmall->IsCompiled());
}

TEST_F(VertexBufferOGLTest, ReleasedCopiesComeBackFromTheGpuInEitherLayout) {
  for (eVertexBufferUsage usage : {eVertexBufferUsage_Static, eVertexBufferUsage_Dynamic}) {
    cVertexBufferOGL_VBO buffer(Device(), eVertexBufferDrawType_Tri, usage, true, 0, 0);
    buffer.CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 3, 0);
    buffer.CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Byte, 4, 0);
    for (int i = 0; i < 3; ++i) {
      const float v[3] = {static_cast<float>(i), 2.0f * i, -1.0f};
      buffer.AddVertexVec3f(eVertexBufferElement_Position, v);
      // Dividing by 255 makes the red byte of vertex i equal to i, so that each vertex can be told
      // apart after the read-back.
      buffer.AddVertexColor(eVertexBufferElement_Color0, cColor(i / 255.0f, 1, 0, 1));
      buffer.AddIndex(2 - i);
    }
    buffer.CreateElementArray(eVertexBufferElement_BoneIndices, eVertexBufferElementFormat_Int, 4, 0);
    // Four indices for each of the three vertices. The array is sized first and then filled
    // through the pointer, unlike the elements above.
    buffer.ResizeArray(eVertexBufferElement_BoneIndices, 12);
    int* pBones = buffer.GetIntArray(eVertexBufferElement_BoneIndices);
    ASSERT_NE(pBones, nullptr);
    for (int i = 0; i < 12; ++i) pBones[i] = 100 + i;
    // Compiling uploads the data and, since release was asked for at creation, drops the CPU
    // copies. The vertex and index counts must survive this, because draws depend on them.
    ASSERT_TRUE(buffer.Compile(0));
    EXPECT_TRUE(buffer.IsCpuDataReleased());
    EXPECT_EQ(buffer.GetVertexNum(), 3);
    EXPECT_EQ(buffer.GetIndexNum(), 3);
    {
      cLogCapture capture;
      // After a release the getters give null and log one message each, instead of handing out a
      // pointer to freed data.
      EXPECT_EQ(buffer.GetFloatArray(eVertexBufferElement_Position), nullptr);
      EXPECT_EQ(buffer.GetByteArray(eVertexBufferElement_Color0), nullptr);
      EXPECT_EQ(capture.CountContaining("Getting float data from destroyed array in vertexbuffer.\n"), 1);
      EXPECT_EQ(capture.CountContaining("Getting byte data from destroyed array in vertexbuffer.\n"), 1);
      EXPECT_EQ(buffer.GetIntArray(eVertexBufferElement_BoneIndices), nullptr);
      EXPECT_EQ(capture.CountContaining("Getting int data from destroyed array in vertexbuffer.\n"), 1);
    }

    // Fetches the data from the GPU again, which has to undo the interleaving for static usage and
    // copy separate blocks for dynamic usage. Both must give the same arrays.
    buffer.EnsureCpuData();
    ASSERT_FALSE(buffer.IsCpuDataReleased());
    const float* pPos = buffer.GetFloatArray(eVertexBufferElement_Position);
    const unsigned char* pCol = buffer.GetByteArray(eVertexBufferElement_Color0);
    ASSERT_NE(pPos, nullptr);
    ASSERT_NE(pCol, nullptr);
    // Vertex i was written as (i, 2i, -1), with three floats a vertex and so without a w.
    EXPECT_EQ(std::vector<float>(pPos, pPos + 9), (std::vector<float>{0, 0, -1, 1, 2, -1, 2, 4, -1}))
        << "usage " << usage;
    // Bytes 4 to 7 belong to vertex 1: red 1, green 255, blue 0, alpha 255.
    EXPECT_EQ(std::vector<int>(pCol + 4, pCol + 8), (std::vector<int>{1, 255, 0, 255}));
    EXPECT_EQ(std::vector<uint32_t>(buffer.GetIndices(), buffer.GetIndices() + 3), (std::vector<uint32_t>{2, 1, 0}));
    const int* pBack = buffer.GetIntArray(eVertexBufferElement_BoneIndices);
    ASSERT_NE(pBack, nullptr);
    EXPECT_EQ(std::vector<int>(pBack, pBack + 12), (std::vector<int>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
                                                                      110, 111}));
    // Drops the copies without another compile, as the GPU still has the data.
    buffer.DestroyCpuDataIfEnabled();
    EXPECT_TRUE(buffer.IsCpuDataReleased());
  }
}

TEST_F(VertexBufferOGLTest, KeepSwitchAndClientArraysNeverRelease) {
  // On just while this square is made. The array square below is built with the switch off again,
  // so it keeps its data because of its kind alone.
  gbKeepVertexCpuData = true;
  auto pKept = MakeSquare(eVertexBufferType_BufferObject, eVertexBufferUsage_Static, 0, 0, 8, cColor_Red, true);
  gbKeepVertexCpuData = false;
  auto pArray = MakeSquare(eVertexBufferType_Array, eVertexBufferUsage_Static, 0, 0, 8, cColor_Red, true);
  EXPECT_FALSE(pKept->IsCpuDataReleased());
  // GL reads client arrays from CPU memory at each draw, so releasing them would leave nothing to
  // draw from.
  EXPECT_FALSE(pArray->IsCpuDataReleased());
  EXPECT_NE(pArray->GetFloatArray(eVertexBufferElement_Position), nullptr);
}

TEST_F(VertexBufferOGLTest, BufferObjectsAndClientArraysDrawTheSamePixels) {
  std::vector<std::vector<unsigned char>> vScreens;
  for (eVertexBufferType type : {eVertexBufferType_BufferObject, eVertexBufferType_Array}) {
    for (eVertexBufferUsage usage : {eVertexBufferUsage_Static, eVertexBufferUsage_Stream}) {
      Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
      // Covers x from 20 to 60 and y from 30 to 70. (40, 50) is its centre and (10, 50) lies to
      // the left of it.
      auto pBuffer = MakeSquare(type, usage, 20, 30, 40, cColor(1, 0.5f, 0, 1));
      pBuffer->Bind();
      pBuffer->Draw();
      EXPECT_EQ(ReadPixel(40, 50), (tPixel{255, 128, 0})) << "kind " << type << " usage " << usage;
      EXPECT_EQ(ReadPixel(10, 50), kBlue);
      vScreens.push_back(ReadScreen());
      pBuffer->UnBindArrays();
    }
  }
  // Compares whole screens, so a difference along an edge is found as well, and reports the
  // screen's index rather than thousands of bytes.
  for (size_t i = 1; i < vScreens.size(); ++i) EXPECT_TRUE(vScreens[i] == vScreens[0]) << "screen " << i;
}

// The usage asked for is the hint GL gets for both buffers, and a draw type given to a draw
// replaces the buffer's own: lines along the square's edges and diagonal leave its inside bare.
TEST_F(VertexBufferOGLTest, BuffersTellGLTheirUsageAndDrawTheTypeAskedFor) {
  const std::pair<eVertexBufferUsage, GLint> vUsages[] = {{eVertexBufferUsage_Static, GL_STATIC_DRAW},
                                                          {eVertexBufferUsage_Dynamic, GL_DYNAMIC_DRAW},
                                                          {eVertexBufferUsage_Stream, GL_STREAM_DRAW}};
  for (const auto& [usage, lGLUsage] : vUsages) {
    auto pBuffer = MakeSquare(eVertexBufferType_BufferObject, usage, 20, 30, 40, cColor_Red);
    auto* pVbo = static_cast<cVertexBufferOGL_VBO*>(pBuffer.get());
    GLint lArrayUsage = 0, lIndexUsage = 0;
    // Looks up the hint through a plain array buffer binding and removes it again, so that the
    // next steps do not run with it.
    glBindBuffer(GL_ARRAY_BUFFER, pVbo->GetArrayBufferHandle());
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &lArrayUsage);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The index buffer binding is part of the vertex-array object's state, so the buffer is bound
    // as a whole before its index buffer is asked for the hint.
    pBuffer->Bind();
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_USAGE, &lIndexUsage);
    pBuffer->UnBindArrays();
    EXPECT_EQ(lArrayUsage, lGLUsage) << "usage " << usage;
    EXPECT_EQ(lIndexUsage, lGLUsage) << "usage " << usage;
  }

  for (eVertexBufferType type : {eVertexBufferType_BufferObject, eVertexBufferType_Array}) {
    auto pBuffer = MakeSquare(type, eVertexBufferUsage_Static, 20, 30, 40, cColor_Red);
    Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
    // As lines the six indices pair up to 0-1, 2-0 and 2-3: the top edge, the diagonal and the
    // bottom edge. At x = 50 the diagonal runs at y = 60, well below the pixel read.
    pBuffer->Draw(eVertexBufferDrawType_Line);
    // Inside the upper right triangle, away from every line drawn.
    EXPECT_EQ(ReadPixel(50, 40), kBlue) << "kind " << type;
    Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
    // LastEnum means no type of the draw's own, so the buffer falls back to its triangles and
    // fills the same pixel.
    pBuffer->Draw(eVertexBufferDrawType_LastEnum);
    EXPECT_EQ(ReadPixel(50, 40), (tPixel{255, 0, 0})) << "kind " << type;
    pBuffer->UnBindArrays();
  }
}

TEST_F(VertexBufferOGLTest, DrawsNeverUseAnotherBuffersVertexArray) {
  // The squares lie apart and differ in colour, so a pixel shows which buffer's data a draw really
  // used.
  auto pLeft = MakeSquare(eVertexBufferType_BufferObject, eVertexBufferUsage_Static, 10, 10, 30, cColor_Red);
  auto pRight = MakeSquare(eVertexBufferType_BufferObject, eVertexBufferUsage_Static, 100, 10, 30, cColor_Green);
  auto pClient = MakeSquare(eVertexBufferType_Array, eVertexBufferUsage_Static, 200, 10, 30, cColor_White);

  pLeft->Bind();
  pRight->Bind();
  pLeft->Draw();  // the right square's vertex-array object is bound
  EXPECT_EQ(ReadPixel(20, 20), (tPixel{255, 0, 0}));
  EXPECT_EQ(ReadPixel(110, 20), kBlue);

  pRight->Bind();
  // Compiling another buffer binds no vertex-array object; the next draw must still bind its own.
  auto pLater = MakeSquare(eVertexBufferType_BufferObject, eVertexBufferUsage_Static, 10, 100, 30, cColor_Red);
  pRight->Draw();
  EXPECT_EQ(ReadPixel(110, 20), (tPixel{0, 255, 0}));

  pLeft->Bind();
  pClient->Draw();  // a client-array draw with a buffer object still bound
  EXPECT_EQ(ReadPixel(210, 20), (tPixel{255, 255, 255}));
  // This square was compiled but never bound, and a client-array draw came just before it, so the
  // draw has to set up its own state completely.
  pLater->Draw();
  EXPECT_EQ(ReadPixel(20, 110), (tPixel{255, 0, 0}));
  pLater->UnBindArrays();
}

TEST_F(VertexBufferOGLTest, RangeDrawsClampAndCountStatistics) {
  struct cCase {
    eVertexBufferType mType;
    // A count of -1 means up to the end: from index 30 of 36 that leaves 6 indices, or 2
    // triangles. A first index of 40 lies past the end, so nothing is drawn and nothing is
    // counted.
    int mlInstances, mlFirst, mlCount;
    // The two kinds count differently. Buffer objects scale the vertices by the share of indices
    // drawn, so 30 indices give 20 vertices and four instances 80. Client arrays count 6 for 6
    // indices but 24, the whole vertex number, for 30, which makes 96 for four, and they leave the
    // instance counter at 0.
    int mlDrawCalls, mlInstancesCounted, mlTriangles, mlVertices;
  };
  // 36 indices over 24 vertices.
  const cCase kCases[] = {
      {eVertexBufferType_BufferObject, 1, 30, -1, 1, 1, 2, 4},   // 6 of 36 → ⌊6/36 × 24⌋
      {eVertexBufferType_BufferObject, 4, 0, 30, 1, 4, 40, 80},  // 4 × ⌊30/36 × 24⌋
      {eVertexBufferType_Array, 1, 30, -1, 1, 0, 2, 6},
      {eVertexBufferType_Array, 4, 0, 30, 1, 0, 40, 96},
      {eVertexBufferType_BufferObject, 1, 40, -1, 0, 0, 0, 0},  // nothing left to draw
  };
  for (const cCase& c : kCases) {
    std::unique_ptr<iVertexBuffer> pBuffer(Device()->CreateVertexBuffer(
        c.mType, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, false, 24, 36));
    pBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4, 0);
    pBuffer->ResizeArray(eVertexBufferElement_Position, 24 * 4);
    // Wraps at 24, so that no index points past the last vertex. The positions themselves do not
    // matter here, as only counters and errors are checked.
    for (uint32_t i = 0; i < 36; ++i) pBuffer->AddIndex(i % 24);
    ASSERT_TRUE(pBuffer->Compile(0));
    // Comes after the compile and directly before the draw, so the counters hold this one draw.
    cRenderCounters::Reset();
    while (glGetError() != GL_NO_ERROR) {
    }
    pBuffer->DrawInstanced(c.mlInstances, eVertexBufferDrawType_LastEnum, c.mlFirst, c.mlCount);
    EXPECT_EQ(cRenderCounters::mlDrawCalls, c.mlDrawCalls) << "kind " << c.mType << " first " << c.mlFirst;
    EXPECT_EQ(cRenderCounters::mlInstances, c.mlInstancesCounted);
    EXPECT_EQ(cRenderCounters::mlTriangles, c.mlTriangles);
    EXPECT_EQ(cRenderCounters::mlVertices, c.mlVertices);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    pBuffer->UnBindArrays();
  }
}

TEST_F(VertexBufferOGLTest, BindCountsOnlyForBufferObjects) {
  auto pVbo = MakeSquare(eVertexBufferType_BufferObject, eVertexBufferUsage_Static, 0, 0, 8, cColor_Red);
  auto pArray = MakeSquare(eVertexBufferType_Array, eVertexBufferUsage_Static, 0, 0, 8, cColor_Red);
  cRenderCounters::Reset();
  pVbo->Bind();
  EXPECT_EQ(Device()->GetCurrentVertexBuffer(), pVbo.get());
  // Becomes the device's current buffer like the other, but leaves the bind counter at 1.
  pArray->Bind();
  EXPECT_EQ(Device()->GetCurrentVertexBuffer(), pArray.get());
  EXPECT_EQ(cRenderCounters::mlVertexBufferBinds, 1);
  // Destroying the current buffer has to clear the device's pointer, which would otherwise point
  // to freed memory.
  pArray.reset();
  EXPECT_EQ(Device()->GetCurrentVertexBuffer(), nullptr);
}

TEST_F(VertexBufferOGLTest, UpdateBeforeCompileDoesNothingAndSizeChangesRebuildTheLayout) {
  cVertexBufferOGL_VBO fresh(Device(), eVertexBufferDrawType_Tri, eVertexBufferUsage_Dynamic, false, 0, 0);
  fresh.CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4, 0);
  // Nothing has been compiled, so there are no GL buffers to update; the handles stay 0 and none
  // are made on the side.
  fresh.UpdateData(iVertexBuffer::kAllElementBits, true);
  EXPECT_EQ(fresh.GetArrayBufferHandle(), 0u);
  EXPECT_EQ(fresh.GetIndexBufferHandle(), 0u);

  for (eVertexBufferUsage usage : {eVertexBufferUsage_Static, eVertexBufferUsage_Dynamic}) {
    Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
    auto pBuffer = MakeSquare(eVertexBufferType_BufferObject, usage, 10, 10, 20, cColor_Red);
    auto* pVbo = static_cast<cVertexBufferOGL_VBO*>(pBuffer.get());
    pVbo->Bind();
    // Binding built the vertex-array object. The test needs it to exist so that it can see the
    // update discard it.
    ASSERT_TRUE(pVbo->HasVertexArrayObject());

    // Three more vertices: a green triangle to the right.
    pVbo->ResizeArray(eVertexBufferElement_Position, 7 * 4);
    pVbo->ResizeArray(eVertexBufferElement_Color0, 7 * 4);
    // Fetched after the resize, because growing an array can move it and leave older pointers
    // invalid.
    float* pPos = pVbo->GetFloatArray(eVertexBufferElement_Position);
    float* pCol = pVbo->GetFloatArray(eVertexBufferElement_Color0);
    const float vExtra[3][2] = {{100, 10}, {160, 10}, {100, 70}};
    for (int i = 0; i < 3; ++i) {
      pPos[(4 + i) * 4 + 0] = vExtra[i][0];
      pPos[(4 + i) * 4 + 1] = vExtra[i][1];
      // Written by hand here, since the new rows bypass AddVertexVec3f; w must be 1 for a point.
      pPos[(4 + i) * 4 + 3] = 1;
      // Channels 1 and 3 are green and alpha.
      for (int k = 0; k < 4; ++k) pCol[(4 + i) * 4 + k] = k == 1 || k == 3 ? 1.0f : 0.0f;
    }
    pVbo->ResizeIndices(9);
    uint32_t* pIndices = pVbo->GetIndices();
    pIndices[6] = 4;
    pIndices[7] = 5;
    pIndices[8] = 6;
    EXPECT_TRUE(pVbo->GetSizesChanged());
    // With dynamic usage the colour block moves from byte 64 to byte 112, as seven positions of 16
    // bytes now lie before it. A vertex-array object with the old offset would read positions as
    // colours, so the update drops it and the next draw builds a new one.
    pVbo->UpdateData(iVertexBuffer::kAllElementBits, true);
    EXPECT_FALSE(pVbo->GetSizesChanged());
    EXPECT_FALSE(pVbo->HasVertexArrayObject());

    pVbo->Draw();
    EXPECT_TRUE(pVbo->HasVertexArrayObject());
    EXPECT_EQ(ReadPixel(15, 15), (tPixel{255, 0, 0})) << "usage " << usage;
    EXPECT_EQ(ReadPixel(110, 20), (tPixel{0, 255, 0}));

    // An in-place update of the colours only.
    for (int i = 0; i < 7; ++i) pCol[i * 4 + 2] = 1.0f;
    // The sizes are unchanged, so the colours can be overwritten where they are. Adding blue turns
    // the red square magenta.
    pVbo->UpdateData(GetElementBit(eVertexBufferElement_Color0), false);
    Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
    pVbo->Draw();
    EXPECT_EQ(ReadPixel(15, 15), (tPixel{255, 0, 255}));
    pVbo->UnBindArrays();
  }
}

TEST_F(VertexBufferOGLTest, TransformOfAReleasedBufferReadsBackMovesAndReleasesAgain) {
  auto pBuffer = MakeSquare(eVertexBufferType_BufferObject, eVertexBufferUsage_Static, 10, 10, 20, cColor_Red, true);
  ASSERT_TRUE(pBuffer->IsCpuDataReleased());
  // The positions live on the GPU alone at this point. They have to be read back, moved, uploaded
  // and released once more, and the flag checked next shows the last of these steps.
  pBuffer->Transform(cMath::MatrixTranslate(cVector3f(100, 0, 0)));
  EXPECT_TRUE(pBuffer->IsCpuDataReleased());
  pBuffer->Draw();
  EXPECT_EQ(ReadPixel(115, 15), (tPixel{255, 0, 0}));
  EXPECT_EQ(ReadPixel(15, 15), kBlue);

  std::unique_ptr<iVertexBuffer> pCopy(
      pBuffer->CreateCopy(eVertexBufferType_Array, eVertexBufferUsage_Static, false, -1, 0, -1));
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(pCopy->GetVertexBufferType(), eVertexBufferType_Array);
  // The first corner started at x = 10 and was moved by 100. Copying also needs the source's data
  // on the CPU, yet the source is released again afterwards.
  EXPECT_EQ(pCopy->GetFloatArray(eVertexBufferElement_Position)[0], 110.0f);
  EXPECT_TRUE(pBuffer->IsCpuDataReleased());
  pBuffer->UnBindArrays();
}

TEST_F(VertexBufferOGLTest, ElementsWithoutAnAttributeLocationDrawWithoutGLErrors) {
  GLint lMaxAttribs = 0;
  // Goes into the failure message alone, to tell how many attribute locations the driver at hand
  // has.
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &lMaxAttribs);
  for (eVertexBufferType type : {eVertexBufferType_BufferObject, eVertexBufferType_Array}) {
    Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
    std::unique_ptr<iVertexBuffer> pBuffer(
        Device()->CreateVertexBuffer(type, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, false, 4, 6));
    pBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4, 0);
    // The last coordinate set sits at location 16, one past what many GLs offer.
    pBuffer->CreateElementArray(eVertexBufferElement_TexCoord8, eVertexBufferElementFormat_Float, 2, 0);
    // Added last on purpose: in the interleaved row the colour follows 16 bytes of position and 8
    // of texture coordinate, so skipping the unplaceable element must still count its bytes.
    pBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4, 0);
    const float vCorners[4][2] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
    for (const auto& c : vCorners) {
      const float vPos[3] = {c[0], c[1], 0};
      const float vTex[2] = {0.5f, 0.5f};
      pBuffer->AddVertexVec3f(eVertexBufferElement_Position, vPos);
      pBuffer->AddVertexVec2f(eVertexBufferElement_TexCoord8, vTex);
      pBuffer->AddVertexColor(eVertexBufferElement_Color0, cColor_Red);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) pBuffer->AddIndex(i);
    ASSERT_TRUE(pBuffer->Compile(0));
    // Clears earlier errors, so that one found below comes from this draw.
    while (glGetError() != GL_NO_ERROR) {
    }

    pBuffer->Draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "kind " << type << ", " << lMaxAttribs << " attributes";
    // The colour after the unplaceable element still comes from its own place.
    EXPECT_EQ(ReadPixel(15, 15), (tPixel{255, 0, 0})) << "kind " << type;
    // Unbinding has to skip the same element, because GL reports an error for disabling a location
    // beyond its maximum.
    pBuffer->UnBindArrays();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "kind " << type;
  }
}

TEST_F(VertexBufferOGLTest, InPlaceUpdatesOfDoubledPositionsUploadTheCopiesToo) {
  for (eVertexBufferUsage usage : {eVertexBufferUsage_Static, eVertexBufferUsage_Dynamic}) {
    std::unique_ptr<iVertexBuffer> pBuffer(Device()->CreateVertexBuffer(
        eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri, usage, true, 4, 6));
    pBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4, 0);
    for (float x : {10.0f, 30.0f, 30.0f, 10.0f}) {
      const float vPos[3] = {x, 20, 0};
      pBuffer->AddVertexVec3f(eVertexBufferElement_Position, vPos);
    }
    for (uint32_t i : {0u, 1u, 2u}) pBuffer->AddIndex(i);
    // Appends a copy of the four positions with w = 0, making eight rows. The buffer is not
    // compiled yet, so the compile that follows uploads both halves.
    pBuffer->DoublePositions(false);
    ASSERT_TRUE(pBuffer->Compile(0));
    ASSERT_TRUE(pBuffer->IsCpuDataReleased());

    // Reads back, moves both copies, uploads in place and releases again.
    pBuffer->Transform(cMath::MatrixTranslate(cVector3f(100, 0, 0)));
    ASSERT_TRUE(pBuffer->IsCpuDataReleased());
    // Takes the values from GPU memory, so the checks see what was uploaded and not a CPU copy
    // that happened to be right.
    pBuffer->ReadBackGpuData(iVertexBuffer::kAllElementBits, true);
    const float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
    ASSERT_NE(pPos, nullptr);
    for (int i = 0; i < 8; ++i) {
      // Rows 0 and 3 of each half started at x = 10 and the other two at 30. The copies must move
      // as well, although a plain matrix product would drop the translation for w = 0.
      EXPECT_EQ(pPos[i * 4], (i % 4 == 0 || i % 4 == 3) ? 110.0f : 130.0f) << "usage " << usage << " row " << i;
      EXPECT_EQ(pPos[i * 4 + 3], i < 4 ? 1.0f : 0.0f) << "usage " << usage << " row " << i;
    }
  }
}

TEST_F(VertexBufferOGLTest, ArraysGrownByAppendingAreReallocatedOnUpdate) {
  for (eVertexBufferUsage usage : {eVertexBufferUsage_Static, eVertexBufferUsage_Dynamic}) {
    Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
    auto pBuffer = MakeSquare(eVertexBufferType_BufferObject, usage, 10, 10, 20, cColor_Red, true);
    auto* pVbo = static_cast<cVertexBufferOGL_VBO*>(pBuffer.get());
    // Builds a vertex-array object for the old layout, which the growth below makes out of date.
    pVbo->Draw();
    ASSERT_TRUE(pVbo->HasVertexArrayObject());

    // Appends four w = 0 copies behind the positions without flagging a size change.
    pVbo->DoublePositions(true);
    // Asks GL for the real size of its buffer: writing the longer data into the old allocation
    // would not fit, so it must have been made anew.
    GLint lBytes = 0;
    glBindBuffer(GL_ARRAY_BUFFER, pVbo->GetArrayBufferHandle());
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &lBytes);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Interleaved: eight rows of position and colour; blocks: 32 position and 16 colour floats.
    EXPECT_EQ(lBytes, pVbo->IsInterleaved() ? 8 * 32 : (32 + 16) * 4) << "usage " << usage;

    // The colours kept their place, and the layout follows the moved blocks.
    Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
    // The indices still use the first four vertices. In the block layout the colours now start at
    // byte 128 instead of 64, so the right colour shows that the new offset is in use.
    pVbo->Draw();
    EXPECT_EQ(ReadPixel(15, 15), (tPixel{255, 0, 0})) << "usage " << usage;

    ASSERT_TRUE(pVbo->IsCpuDataReleased());
    pVbo->ReadBackGpuData(iVertexBuffer::kAllElementBits, true);
    const float* pPos = pVbo->GetFloatArray(eVertexBufferElement_Position);
    ASSERT_NE(pPos, nullptr);
    // The copy of vertex 0 at (10, 10) with w = 0, behind the four vertices.
    EXPECT_EQ(pPos[16], 10.0f);
    EXPECT_EQ(pPos[17], 10.0f);
    // Four floats a row put row 4 at 16 to 19, so 19 is its w.
    EXPECT_EQ(pPos[19], 0.0f);
    EXPECT_EQ(pPos[4 * 7 + 0], 10.0f) << "usage " << usage;  // the copy of vertex 3 at (10, 30)
    EXPECT_EQ(pPos[4 * 7 + 1], 30.0f);
    // The first colour is still red, so the longer position data did not run over the colours.
    EXPECT_EQ(pVbo->GetFloatArray(eVertexBufferElement_Color0)[0], 1.0f);
    pVbo->UnBindArrays();
  }
}

TEST_F(VertexBufferOGLTest, RecompileRebuildsTheLayoutOfMovedElements) {
  auto pBuffer = MakeSquare(eVertexBufferType_BufferObject, eVertexBufferUsage_Dynamic, 10, 10, 20, cColor_Red);
  auto* pVbo = static_cast<cVertexBufferOGL_VBO*>(pBuffer.get());
  pVbo->Draw();
  ASSERT_TRUE(pVbo->HasVertexArrayObject());

  // Three more positions move the colour block further into the array buffer.
  pVbo->ResizeArray(eVertexBufferElement_Position, 7 * 4);
  // No indices are added, so the draw stays the same square and just the place of its colours
  // changes.
  pVbo->ResizeArray(eVertexBufferElement_Color0, 7 * 4);
  float* pCol = pVbo->GetFloatArray(eVertexBufferElement_Color0);
  for (int i = 4; i < 7; ++i) pCol[i * 4 + 3] = 1.0f;
  // Compiling a second time must also discard the old vertex-array object. The colours move from
  // byte 64 to byte 112, and the old offset would now fall among the positions.
  ASSERT_TRUE(pVbo->Compile(0));
  EXPECT_FALSE(pVbo->HasVertexArrayObject());

  Device()->ClearFrameBuffer(eClearFrameBufferFlag_Color);
  pVbo->Draw();
  EXPECT_EQ(ReadPixel(15, 15), (tPixel{255, 0, 0}));
  pVbo->UnBindArrays();
}

}  // namespace
}  // namespace vyke
