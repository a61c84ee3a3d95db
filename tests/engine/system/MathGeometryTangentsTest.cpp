#include <gtest/gtest.h>

#include <cmath>
#include <random>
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

// A seam between a quad and its mirror image: the seam vertices' accumulated directions point
// apart. They are summed only while their dot product is at least -1. With unit texture steps a
// one-triangle corner carries a direction of length 1 and a two-triangle corner one of length 2
// (dot -2: kept apart); with the mirrored coordinate stretched to 0..2 those lengths halve (dot
// -0.5: summed, so both take the longer one's side). Seam pairs (1, 4) and (2, 7); vertices 1
// and 7 lie in one triangle of their quad, 2 and 4 in both.
TEST(GenerateTangents, SeamAcrossAMirrorMergesOnlyWhileTheDirectionsDoNotOpposeTooMuch) {
  struct Case {
    const char* msName;
    void (*mpFirst)(float, float, float&, float&);
    void (*mpSecond)(float, float, float&, float&);
    // Tangent x and w at vertices 1, 4, 2 and 7 (the tangents lie along ±x).
    float mvTangentX[4], mvW[4];
  };
  const Case vCases[] = {
      // tan1: (1, 0, 0) and (-2, 0, 0) at (1, 4), (2, 0, 0) and (-1, 0, 0) at (2, 7): kept apart.
      {"MirroredUKeptApart", [](float x, float y, float& u, float& v) { u = x, v = y; },
       [](float x, float y, float& u, float& v) { u = 1 - x, v = y; }, {1, -1, 1, -1}, {1, -1, 1, -1}},
      // tan1: (0.5, 0, 0) and (-1, 0, 0) at (1, 4), (1, 0, 0) and (-0.5, 0, 0) at (2, 7): summed.
      {"MirroredUMerged", [](float x, float y, float& u, float& v) { u = 2 * x, v = y; },
       [](float x, float y, float& u, float& v) { u = 2 - 2 * x, v = y; }, {-1, -1, 1, 1}, {-1, -1, 1, 1}},
      // tan1 merges (same u); tan2: (0, 1, 0) and (0, -2, 0) at (1, 4): kept apart, so the
      // handedness stays each quad's own.
      {"MirroredVKeptApart", [](float x, float y, float& u, float& v) { u = x, v = y; },
       [](float x, float y, float& u, float& v) { u = x, v = 1 - y; }, {1, 1, 1, 1}, {1, -1, 1, -1}},
      // tan2: (0, 0.5, 0) and (0, -1, 0) at (1, 4), (0, 1, 0) and (0, -0.5, 0) at (2, 7): summed.
      {"MirroredVMerged", [](float x, float y, float& u, float& v) { u = x, v = 2 * y; },
       [](float x, float y, float& u, float& v) { u = x, v = 2 - 2 * y; }, {1, 1, 1, 1}, {-1, -1, 1, 1}},
  };
  for (const Case& c : vCases) {
    SCOPED_TRACE(c.msName);
    QuadMesh mesh;
    mesh.AddQuad(0, c.mpFirst);
    mesh.AddQuad(1, c.mpSecond);
    std::vector<float> vOut;
    ASSERT_TRUE(mesh.Generate(vOut));
    const int vVertices[4] = {1, 4, 2, 7};
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(vVertices[i]);
      const float* pT = &vOut[static_cast<size_t>(vVertices[i]) * 4];
      EXPECT_NEAR(pT[0], c.mvTangentX[i], 1e-5f);
      EXPECT_NEAR(pT[1], 0.0f, 1e-5f);
      EXPECT_NEAR(pT[2], 0.0f, 1e-5f);
      EXPECT_EQ(pT[3], c.mvW[i]);
    }
  }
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

  // Strides too short for a position or a texture coordinate, and negative counts, are refused
  // the same way: reading with them would run outside the caller's arrays.
  struct BadShape {
    const char* msName;
    int mlIndexNum, mlVertexStride, mlTexStride, mlVertexNum;
  };
  const BadShape vShapes[] = {
      {"PositionStride2", 3, 2, 3, 4}, {"TexStride1", 3, 5, 1, 4}, {"NegativeVertices", 3, 5, 3, -1},
      {"NegativeIndices", -3, 5, 3, 4},
  };
  for (const BadShape& c : vShapes) {
    SCOPED_TRACE(c.msName);
    std::vector<float> vOut(16, -42.0f);
    EXPECT_FALSE(cMath::GenerateTangents(vOut.data(), mesh.mvIndices.data(), c.mlIndexNum, mesh.mvPositions.data(),
                                         c.mlVertexStride, mesh.mvTexCoords.data(), c.mlTexStride,
                                         mesh.mvNormals.data(), c.mlVertexNum));
    for (float f : vOut) EXPECT_EQ(f, -42.0f);
  }
}

TEST(GenerateTangents, WithoutTextureCoordinatesEveryVertexGetsAUnitTangentAcrossItsNormal) {
  // A cube's six faces, every corner at texture coordinate 0: no triangle gives a direction.
  const cVector3f vNormals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0.6f, -0.8f}};
  std::vector<float> vPositions, vTex, vNormalArray;
  std::vector<unsigned int> vIndices;
  for (int f = 0; f < 6; ++f) {
    for (int c = 0; c < 3; ++c) {
      vPositions.insert(vPositions.end(), {static_cast<float>(f), static_cast<float>(c), static_cast<float>(c * c)});
      vTex.insert(vTex.end(), {0, 0});
      vNormalArray.insert(vNormalArray.end(), {vNormals[f].x, vNormals[f].y, vNormals[f].z});
      vIndices.push_back(static_cast<unsigned int>(f * 3 + c));
    }
  }
  std::vector<float> vOut(18 * 4, -42.0f);
  ASSERT_TRUE(cMath::GenerateTangents(vOut.data(), vIndices.data(), 18, vPositions.data(), 3, vTex.data(), 2,
                                      vNormalArray.data(), 18));
  for (int i = 0; i < 18; ++i) {
    SCOPED_TRACE(i);
    const cVector3f vT(vOut[i * 4], vOut[i * 4 + 1], vOut[i * 4 + 2]);
    EXPECT_NEAR(vT.Length(), 1.0f, 1e-5f);
    EXPECT_NEAR(cMath::Vector3Dot(vT, vNormals[i / 3]), 0.0f, 1e-5f);
    EXPECT_TRUE(vOut[i * 4 + 3] == 1.0f || vOut[i * 4 + 3] == -1.0f);
  }
}

// The seam merge of every pair of vertices, in index order, as the generator must still give it.
void MergeAllPairs(const std::vector<float>& avPos, const std::vector<float>& avNorm, std::vector<cVector3f>& avTan) {
  const int lNum = static_cast<int>(avTan.size());
  for (int i = 0; i < lNum; ++i) {
    for (int j = i + 1; j < lNum; ++j) {
      bool bSame = true;
      for (int k = 0; k < 3; ++k) bSame = bSame && avPos[i * 3 + k] == avPos[j * 3 + k] && avNorm[i * 3 + k] == avNorm[j * 3 + k];
      if (bSame && cMath::Vector3Dot(avTan[j], avTan[i]) >= -1.0f) avTan[i] = avTan[j] = avTan[i] + avTan[j];
    }
  }
}

TEST(GenerateTangents, SeamMergeByGroupsGivesWhatTheMergeOfEveryPairGives) {
  // Vertices on few positions and normals, +0 beside -0 and one normal that is no number, each
  // in a triangle of its own with random texture coordinates.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, 2);
  std::uniform_real_distribution<float> uv(0, 1);
  const float vValues[3] = {0.0f, -0.0f, 1.0f};
  const int lTriangles = 60;
  std::vector<float> vPos, vNorm, vTex;
  std::vector<unsigned int> vIndices;
  for (int t = 0; t < lTriangles; ++t) {
    for (int c = 0; c < 3; ++c) {
      // The first corner sits on a shared spot; the others spread the triangle out.
      vPos.insert(vPos.end(), {c == 0 ? vValues[pick(random)] : static_cast<float>(t + c), c == 2 ? 1.0f : 0.0f,
                               c == 0 ? vValues[pick(random)] : 0.0f});
      const bool bNan = t == 5 && c == 0;
      vNorm.insert(vNorm.end(), {bNan ? std::nanf("") : 0.0f, 0.0f, pick(random) == 0 ? -1.0f : 1.0f});
      vTex.insert(vTex.end(), {uv(random), uv(random)});
      vIndices.push_back(static_cast<unsigned int>(t * 3 + c));
    }
  }
  const int lVertices = lTriangles * 3;
  std::vector<float> vOut(static_cast<size_t>(lVertices) * 4);
  ASSERT_TRUE(cMath::GenerateTangents(vOut.data(), vIndices.data(), lVertices, vPos.data(), 3, vTex.data(), 2,
                                      vNorm.data(), lVertices));
  // The reference: the accumulated tangents, merged over all pairs, then projected.
  std::vector<cVector3f> vTan1(static_cast<size_t>(lVertices)), vTan2(static_cast<size_t>(lVertices));
  for (int t = 0; t < lTriangles; ++t) {
    const int a = t * 3, b = a + 1, c = a + 2;
    const auto P = [&](int i) { return cVector3f(vPos[i * 3], vPos[i * 3 + 1], vPos[i * 3 + 2]); };
    const cVector3f vE1 = P(b) - P(a), vE2 = P(c) - P(a);
    const float fS1 = vTex[b * 2] - vTex[a * 2], fS2 = vTex[c * 2] - vTex[a * 2];
    const float fT1 = vTex[b * 2 + 1] - vTex[a * 2 + 1], fT2 = vTex[c * 2 + 1] - vTex[a * 2 + 1];
    const float fR = 1.0f / (fS1 * fT2 - fS2 * fT1);
    for (int i : {a, b, c}) {
      vTan1[static_cast<size_t>(i)] += (vE1 * fT2 - vE2 * fT1) * fR;
      vTan2[static_cast<size_t>(i)] += (vE2 * fS1 - vE1 * fS2) * fR;
    }
  }
  MergeAllPairs(vPos, vNorm, vTan1);
  MergeAllPairs(vPos, vNorm, vTan2);
  for (int i = 0; i < lVertices; ++i) {
    if (i == 15) continue;  // the vertex whose normal is no number
    SCOPED_TRACE(i);
    const cVector3f vN(vNorm[i * 3], vNorm[i * 3 + 1], vNorm[i * 3 + 2]);
    cVector3f vT = vTan1[static_cast<size_t>(i)] - vN * cMath::Vector3Dot(vN, vTan1[static_cast<size_t>(i)]);
    vT.Normalize();
    const float fW = cMath::Vector3Dot(cMath::Vector3Cross(vN, vTan1[static_cast<size_t>(i)]), vTan2[static_cast<size_t>(i)]) >= 0 ? 1.0f : -1.0f;
    EXPECT_NEAR(vOut[i * 4], vT.x, 1e-4f);
    EXPECT_NEAR(vOut[i * 4 + 1], vT.y, 1e-4f);
    EXPECT_NEAR(vOut[i * 4 + 2], vT.z, 1e-4f);
    EXPECT_EQ(vOut[i * 4 + 3], fW);
  }
}
