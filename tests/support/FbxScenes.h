/*
 * Builds small cFbxScene values in memory, from polygon meshes up to a skinned body with an
 * animation stack. AddNode grows the node tree and returns an index, through which the scene
 * builders place the node and attach meshes, materials, clusters or curves. Normals, and texture
 * coordinates where a mesh has them, are stored per polygon corner in the order of
 * mvPolygonVertices, so corners sharing a control point can differ.
 */
#pragma once

// FBX scenes made in code: the files the FBX tests and the fuzz seeds write through the
// library's writer.

#include "engine/resources/FbxScene.h"
#include "engine/system/Math.h"

namespace vyke::test {

inline int64_t Ms(int64_t alMs) { return alMs * kFbxTicksPerMillisecond; }

// Links parent and child both ways by index, which stays valid when mvNodes reallocates, unlike a
// reference. alParent must name a node already in the scene: with an empty list the new node would
// get index 0 and become its own child.
inline int AddNode(cFbxScene& aScene, const tString& asName, int alParent = 0) {
  const int lIndex = static_cast<int>(aScene.mvNodes.size());
  aScene.mvNodes.emplace_back();
  aScene.mvNodes.back().msName = asName;
  aScene.mvNodes.back().mlParent = alParent;
  aScene.mvNodes[static_cast<size_t>(alParent)].mvChildren.push_back(lIndex);
  return lIndex;
}

// A cube of side 2 around its node: 12 triangles with face normals and per-face texture coordinates.
inline cFbxMesh CubeMesh() {
  cFbxMesh mesh;
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose the sign of x, y and z, so point 5 is (1, -1, 1).
    mesh.mvControlPoints.emplace_back(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
  }
  // Corners run counter-clockwise seen from outside, which makes the winding agree with vNormals;
  // reordering a row can flip its face.
  const int vFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  const cVector3f vNormals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
  const cVector2f vUV[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Splits each quad along its first diagonal: face {0, 2, 3, 1} becomes 0, 2, 3 and 0, 3, 1.
  const int vTris[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (int f = 0; f < 6; ++f) {
    for (const auto& tri : vTris) {
      mesh.mvPolygonSizes.push_back(3);
      mesh.mvMaterialIndices.push_back(0);
      for (int c : tri) {
        mesh.mvPolygonVertices.push_back(vFaces[f][c]);
        mesh.mvNormals.push_back(vNormals[f]);
        mesh.mvUVs.push_back(vUV[c]);
      }
    }
  }
  return mesh;
}

// The same cube as an exporter writes it: six quads, one normal and texture corner per face corner.
inline cFbxMesh QuadCubeMesh() {
  cFbxMesh mesh;
  for (int i = 0; i < 8; ++i) {
    mesh.mvControlPoints.emplace_back(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
  }
  const int vFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  const cVector3f vNormals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
  const cVector2f vUV[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Four entries per face give 24 corners, against 36 in the triangulated cube.
  for (int f = 0; f < 6; ++f) {
    mesh.mvPolygonSizes.push_back(4);
    mesh.mvMaterialIndices.push_back(0);
    for (int c = 0; c < 4; ++c) {
      mesh.mvPolygonVertices.push_back(vFaces[f][c]);
      mesh.mvNormals.push_back(vNormals[f]);
      mesh.mvUVs.push_back(vUV[c]);
    }
  }
  return mesh;
}

// One convex five-corner polygon of area 8 in the z = 0 plane, facing +z, without texture
// coordinates.
inline cFbxMesh PentagonMesh() {
  cFbxMesh mesh;
  mesh.mvControlPoints = {{0, 0, 0}, {2, 0, 0}, {3, 2, 0}, {1, 3, 0}, {-1, 2, 0}};
  mesh.mvPolygonSizes = {5};
  mesh.mvPolygonVertices = {0, 1, 2, 3, 4};
  mesh.mvNormals.assign(5, cVector3f(0, 0, 1));
  mesh.mvMaterialIndices = {0};
  return mesh;
}

inline cFbxScene CubeScene(const cFbxAxisSystem& aAxis, double afUnit, const cVector3f& avAt) {
  cFbxScene scene;
  scene.mAxis = aAxis;
  scene.mfUnitScaleFactor = afUnit;
  const int lNode = AddNode(scene, "box");
  // Index 0 is the mesh pushed below, the first in the scene.
  scene.mvNodes[static_cast<size_t>(lNode)].mlMesh = 0;
  scene.mvNodes[static_cast<size_t>(lNode)].mvTranslation = avAt;
  scene.mvNodes[static_cast<size_t>(lNode)].mvMaterials = {0};
  scene.mvMeshes.push_back(CubeMesh());
  scene.mvMaterials.push_back({"stone", eFbxTexture::File, "../textures/rock.dds"});
  return scene;
}

// Two bones and a skinned strip under a mesh node, with a stack that moves the hip.
inline cFbxScene SkinnedScene() {
  cFbxScene scene;
  scene.mfUnitScaleFactor = 100;
  const int lHip = AddNode(scene, "hip");
  const int lKnee = AddNode(scene, "knee", lHip);
  scene.mvNodes[static_cast<size_t>(lHip)].mvTranslation = cVector3f(0, 1, 0);
  // Relative to the hip, so the knee stands at height 1 + 2 = 3, matching the translation in its
  // cluster's link matrix.
  scene.mvNodes[static_cast<size_t>(lKnee)].mvTranslation = cVector3f(0, 2, 0);
  const int lBody = AddNode(scene, "legs");
  cFbxMesh mesh;
  mesh.mvControlPoints = {{0, 0, 0}, {1, 0, 0}, {0, 3, 0}, {1, 3, 0}};
  mesh.mvPolygonSizes = {3, 3};
  mesh.mvPolygonVertices = {0, 1, 2, 1, 3, 2};
  mesh.mvNormals.assign(6, cVector3f(0, 0, 1));
  cFbxCluster hip, knee;
  hip.mlLinkNode = lHip;
  hip.m_mtxTransformLink = cMath::MatrixTranslate(cVector3f(0, 1, 0));
  hip.mvControlPoints = {0, 1};
  hip.mvWeights = {1.0, 1.0};
  knee.mlLinkNode = lKnee;
  knee.m_mtxTransformLink = cMath::MatrixTranslate(cVector3f(0, 3, 0));
  knee.mvControlPoints = {2, 3};
  // No other cluster holds points 2 and 3, so their weights sum to 0.5, not 1.
  knee.mvWeights = {0.5, 0.5};
  mesh.mvSkins = {cFbxSkin{{hip, knee}}};
  scene.mvMeshes.push_back(mesh);
  scene.mvNodes[static_cast<size_t>(lBody)].mlMesh = 0;
  cFbxAnimStack stack;
  stack.msName = "Walk";
  stack.mlStop = Ms(2500);
  cFbxNodeCurves curves;
  curves.mlNode = lHip;
  // The first key repeats the hip's rest translation; the hip then rises one unit in two seconds,
  // ending at the stack's stop time.
  curves.mvTranslation = {{Ms(500), {0, 1, 0}}, {Ms(2500), {0, 2, 0}}};
  stack.mvCurves = {curves};
  scene.mvStacks = {stack};
  return scene;
}

}  // namespace vyke::test
