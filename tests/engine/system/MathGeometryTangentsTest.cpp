#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/system/Math.h"

using namespace vyke;

namespace {

// A unit quad in the z = 0 plane facing +z, two triangles, positions padded to a stride of 5 floats
// and texture coordinates to a stride of 3 so that wrong strides show.
struct QuadMesh {
  std::vector<float> mvPositions;
  std::vector<float> mvTexCoords;
  std::vector<float> mvNormals;
  std::vector<unsigned int> mvIndices;
  int mlVertexNum = 0;

  void AddVertex(float afX, float afY, float afU, float afV) {
    mvPositions.insert(mvPositions.end(), {afX, afY, 0, 7, 7});
    mvTexCoords.insert(mvTexCoords.end(), {afU, afV, 9});
    mvNormals.insert(mvNormals.end(), {0, 0, 1});
    ++mlVertexNum;
  }
  // Four vertices counter-clockwise from (x0, 0); aUV maps a corner (x, y) of the unit square to (u, v).
  template <class tUV>
  void AddQuad(float afX0, tUV aUV) {
    const unsigned int lBase = static_cast<unsigned int>(mlVertexNum);
    const float vCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : vCorners) {
      float u, v;
      aUV(c[0], c[1], u, v);
      AddVertex(afX0 + c[0], c[1], u, v);
    }
    mvIndices.insert(mvIndices.end(), {lBase, lBase + 1, lBase + 2, lBase, lBase + 2, lBase + 3});
  }
  bool Generate(std::vector<float>& avOut) const {
    avOut.assign(static_cast<size_t>(mlVertexNum) * 4, -42.0f);
    return cMath::GenerateTangents(avOut.data(), mvIndices.data(), static_cast<int>(mvIndices.size()),
                                   mvPositions.data(), 5, mvTexCoords.data(), 3, mvNormals.data(), mlVertexNum);
  }
};

struct TangentCase {
  const char* msName;
  void (*mpUV)(float, float, float&, float&);
  cVector3f mvTangent;
  float mfW;
};

class GenerateTangentsQuad : public ::testing::TestWithParam<TangentCase> {};

}  // namespace

TEST_P(GenerateTangentsQuad, GivesTheTangentAndHandednessAtEveryVertex) {
  const TangentCase& c = GetParam();
  QuadMesh mesh;
  mesh.AddQuad(0, c.mpUV);
  std::vector<float> vOut;
  ASSERT_TRUE(mesh.Generate(vOut));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(vOut[i * 4 + 0], c.mvTangent.x, 1e-5f);
    EXPECT_NEAR(vOut[i * 4 + 1], c.mvTangent.y, 1e-5f);
    EXPECT_NEAR(vOut[i * 4 + 2], c.mvTangent.z, 1e-5f);
    EXPECT_EQ(vOut[i * 4 + 3], c.mfW);
  }
}

INSTANTIATE_TEST_SUITE_P(
    TextureLayouts, GenerateTangentsQuad,
    ::testing::Values(
        TangentCase{"UAlongXVAlongY", [](float x, float y, float& u, float& v) { u = x, v = y; }, {1, 0, 0}, 1.0f},
        TangentCase{"MirroredV", [](float x, float y, float& u, float& v) { u = x, v = 1 - y; }, {1, 0, 0}, -1.0f},
        TangentCase{"MirroredU", [](float x, float y, float& u, float& v) { u = 1 - x, v = y; }, {-1, 0, 0}, -1.0f},
        TangentCase{"UAlongY", [](float x, float y, float& u, float& v) { u = y, v = 1 - x; }, {0, 1, 0}, 1.0f},
        // Scaled coordinates change the lengths, not the unit tangent.
        TangentCase{"ScaledUV", [](float x, float y, float& u, float& v) { u = 4 * x, v = 0.5f * y; }, {1, 0, 0},
                    1.0f}),
    [](const ::testing::TestParamInfo<TangentCase>& info) { return info.param.msName; });

TEST(GenerateTangents, VerticesSplitByATextureSeamShareOneTangent) {
  // Two quads side by side; the second's texture is turned, so the shared edge is a seam.
  QuadMesh mesh;
  mesh.AddQuad(0, [](float x, float y, float& u, float& v) { u = x, v = y; });
  mesh.AddQuad(1, [](float x, float y, float& u, float& v) { u = y, v = 1 - x; });
  std::vector<float> vOut;
  ASSERT_TRUE(mesh.Generate(vOut));

  // Seam pairs: (1, 4) at (1, 0) and (2, 7) at (1, 1).
  for (auto [a, b] : {std::pair{1, 4}, std::pair{2, 7}}) {
    SCOPED_TRACE(a);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(vOut[a * 4 + k], vOut[b * 4 + k]);
    // Merged, the tangent lies between the two quads' own tangents.
    EXPECT_GT(vOut[a * 4 + 0], 0.1f);
    EXPECT_GT(vOut[a * 4 + 1], 0.1f);
    EXPECT_NEAR(cVector3f(vOut[a * 4], vOut[a * 4 + 1], vOut[a * 4 + 2]).Length(), 1.0f, 1e-5f);
  }
  // Away from the seam each quad keeps its own tangent.
  EXPECT_NEAR(vOut[0], 1.0f, 1e-5f);
  EXPECT_NEAR(vOut[5 * 4 + 1], 1.0f, 1e-5f);
}

TEST(GenerateTangents, DegenerateTextureCoordinatesDoNotSpoilTheMesh) {
  QuadMesh mesh;
  mesh.AddQuad(0, [](float x, float y, float& u, float& v) { u = x, v = y; });
  // A third triangle whose three corners share one texture coordinate.
  mesh.AddVertex(5, 5, 0.5f, 0.5f);
  mesh.AddVertex(6, 5, 0.5f, 0.5f);
  mesh.AddVertex(6, 6, 0.5f, 0.5f);
  mesh.mvIndices.insert(mesh.mvIndices.end(), {4, 5, 6});
  std::vector<float> vOut;
  ASSERT_TRUE(mesh.Generate(vOut));
  for (float f : vOut) EXPECT_TRUE(std::isfinite(f));
  EXPECT_NEAR(vOut[0], 1.0f, 1e-5f);
}

TEST(GenerateTangents, MissingOrBadInputReturnsFalseAndWritesNothing) {
  QuadMesh mesh;
  mesh.AddQuad(0, [](float x, float y, float& u, float& v) { u = x, v = y; });
  const std::vector<unsigned int> vBadIndices = {0, 1, 4};

  struct BadInput {
    const char* msName;
    bool mbNullDest;
    const unsigned int* mpIndices;
    const float* mpPositions;
    const float* mpTexCoords;
    const float* mpNormals;
  };
  const BadInput vCases[] = {
      {"NullIndices", false, nullptr, mesh.mvPositions.data(), mesh.mvTexCoords.data(), mesh.mvNormals.data()},
      {"NullPositions", false, mesh.mvIndices.data(), nullptr, mesh.mvTexCoords.data(), mesh.mvNormals.data()},
      {"NullTexCoords", false, mesh.mvIndices.data(), mesh.mvPositions.data(), nullptr, mesh.mvNormals.data()},
      {"NullNormals", false, mesh.mvIndices.data(), mesh.mvPositions.data(), mesh.mvTexCoords.data(), nullptr},
      {"NullDestination", true, mesh.mvIndices.data(), mesh.mvPositions.data(), mesh.mvTexCoords.data(),
       mesh.mvNormals.data()},
      {"IndexPastTheVertices", false, vBadIndices.data(), mesh.mvPositions.data(), mesh.mvTexCoords.data(),
       mesh.mvNormals.data()},
  };
  for (const BadInput& c : vCases) {
    SCOPED_TRACE(c.msName);
    std::vector<float> vOut(16, -42.0f);
    EXPECT_FALSE(cMath::GenerateTangents(c.mbNullDest ? nullptr : vOut.data(), c.mpIndices, 3, c.mpPositions, 5,
                                         c.mpTexCoords, 3, c.mpNormals, 4));
    for (float f : vOut) EXPECT_EQ(f, -42.0f);
  }
}
