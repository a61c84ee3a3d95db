/*
 * Builds COLLADA text by plain string joining, from small pieces up to whole documents. The parts
 * fit together through ids alone: a geometry id yields the source, vertices and input names, and
 * the scene, controller and channel strings refer to the same names by hand. Renaming an id
 * therefore means changing every string that points at it. The text is pasted in unescaped, so
 * arguments must already be valid XML. The device is separate from the text: it keeps the
 * arguments of the latest buffer request so a test can check what the loader asked for.
 */
#pragma once

// Small COLLADA documents for the loader's tests, written as text around the parts each test
// varies, and a device whose vertex buffers live on the CPU.

#include <string>

#include "tests/support/RecordingLowLevelGraphics.h"
#include "tests/support/TestVertexBuffer.h"

namespace vyke::test {

// Each request overwrites the one before, so after a load with several buffers only the last
// request can be checked.
class cColladaTestDevice : public cRecordingLowLevelGraphics {
 public:
  iVertexBuffer* CreateVertexBuffer(eVertexBufferType aType, eVertexBufferDrawType aDrawType, eVertexBufferUsage aUsage,
                                    bool abFlag, int alReserveVertices, int alReserveIndices) override {
    mLastType = aType;
    mLastDrawType = aDrawType;
    mLastUsage = aUsage;
    mbLastFlag = abFlag;
    mlLastReserveVertices = alReserveVertices;
    mlLastReserveIndices = alReserveIndices;
    // The buffer is handed out as a raw pointer and the device keeps no reference to it, so it is
    // the receiver's to delete.
    return new cTestVertexBuffer();
  }
  // What the last buffer was asked for with.
  eVertexBufferType mLastType = eVertexBufferType_Array;
  eVertexBufferDrawType mLastDrawType = eVertexBufferDrawType_Quad;
  eVertexBufferUsage mLastUsage = eVertexBufferUsage_Dynamic;
  bool mbLastFlag = false;
  // No real request reserves -1, so this value still standing after a load shows that no buffer
  // was asked for.
  int mlLastReserveVertices = -1;
  int mlLastReserveIndices = -1;
};

// The asset goes before the body; both must be complete elements, because only the root element is
// added here.
inline std::string DaeDocument(const std::string& asAsset, const std::string& asBody) {
  return "<?xml version=\"1.0\"?>\n<COLLADA version=\"1.4.1\">\n" + asAsset + asBody + "</COLLADA>\n";
}

// The unit is passed as a whole element and the up axis as bare text, so a test can vary the
// unit's attributes or drop the element.
inline std::string DaeAsset(const std::string& asUp = "Y_UP", const std::string& asUnit = "<unit meter=\"1\"/>") {
  return "<asset>" + asUnit + "<up_axis>" + asUp + "</up_axis></asset>\n";
}

// The count is in tuples, not in floats: 8 positions with stride 3 need 24 numbers in the values.
// Nothing here checks that they agree.
inline std::string DaeSource(const std::string& asId, const std::string& asValues, int alCount, int alStride) {
  return "<source id=\"" + asId + "\"><float_array id=\"" + asId + "-a\">" + asValues +
         "</float_array><technique_common><accessor count=\"" + std::to_string(alCount) + "\" stride=\"" +
         std::to_string(alStride) + "\"/></technique_common></source>";
}

// One mesh geometry with positions, normals and texture coordinates and one primitive element.
inline std::string DaeGeometry(const std::string& asId, const std::string& asPositions, int alPositions,
                               const std::string& asNormals, int alNormals, const std::string& asUV, int alUV,
                               const std::string& asPrimitive) {
  // The primitive element must be built with the same id, since its inputs look for the "-vtx",
  // "-norm" and "-uv" names made here. The positions are reached through the vertices element
  // rather than directly.
  return "<geometry id=\"" + asId + "\"><mesh>" + DaeSource(asId + "-pos", asPositions, alPositions, 3) +
         DaeSource(asId + "-norm", asNormals, alNormals, 3) + DaeSource(asId + "-uv", asUV, alUV, 2) +
         "<vertices id=\"" + asId + "-vtx\"><input semantic=\"POSITION\" source=\"#" + asId +
         "-pos\"/></vertices>" + asPrimitive + "</mesh></geometry>\n";
}

// The inputs of a primitive element over DaeGeometry's sources: vertex 0, normal 1, uv 2.
inline std::string DaeInputs(const std::string& asId) {
  return "<input semantic=\"VERTEX\" source=\"#" + asId + "-vtx\" offset=\"0\"/><input semantic=\"NORMAL\" source=\"#" +
         asId + "-norm\" offset=\"1\"/><input semantic=\"TEXCOORD\" source=\"#" + asId + "-uv\" offset=\"2\"/>";
}

// The index list holds three numbers per corner in the order of DaeInputs, so one triangle takes
// nine. The material is written as given and must match a material id of the document to be found.
inline std::string DaeTriangles(const std::string& asId, const std::string& asP, const std::string& asMaterial = "") {
  return "<triangles material=\"" + asMaterial + "\">" + DaeInputs(asId) + "<p>" + asP + "</p></triangles>";
}

// A unit cube: 8 corners, 6 face normals, 4 texture corners, 12 triangles.
inline std::string DaeCubeGeometry(const std::string& asId) {
  const std::string sPos = "0 0 0 1 0 0 1 1 0 0 1 0 0 0 1 1 0 1 1 1 1 0 1 1";
  const std::string sNorm = "0 0 -1 0 0 1 0 -1 0 1 0 0 0 1 0 -1 0 0";
  const std::string sUV = "0 0 1 0 1 1 0 1";
  // Each face: two triangles over four corners with uv 0 1 2 / 0 2 3.
  const int vFaces[6][5] = {{0, 3, 2, 1, 0}, {4, 5, 6, 7, 1}, {0, 1, 5, 4, 2},
                            {1, 2, 6, 5, 3}, {2, 3, 7, 6, 4}, {3, 0, 4, 7, 5}};
  // Each row of faces is four corner indices and then the normal's index. The corners run
  // counter-clockwise seen from outside: 0, 3, 2 on the first face gives a normal towards -z,
  // which is normal 0.
  std::string sP;
  for (const auto& f : vFaces) {
    const int vCorners[6] = {0, 1, 2, 0, 2, 3};
    for (int c : vCorners) {
      // The texture index is the corner's place within the face, not its position index. The first
      // face starts "0 0 0 3 0 1 2 0 2"; the six faces together give 36 such triples.
      sP += std::to_string(f[c]) + " " + std::to_string(f[4]) + " " + std::to_string(c == 0 ? 0 : c) + " ";
    }
  }
  return DaeGeometry(asId, sPos, 8, sNorm, 6, sUV, 4, DaeTriangles(asId, sP, "mat"));
}

// The extra text lands inside the visual scene after the nodes, so it must be something that may
// stand there.
inline std::string DaeScene(const std::string& asNodes, const std::string& asExtra = "") {
  return "<library_visual_scenes><visual_scene id=\"scene\">" + asNodes + asExtra +
         "</visual_scene></library_visual_scenes>\n";
}

// The chain runs from material "mat" through effect "fx" to image "img" and its file. The cube's
// triangles name "mat" directly, as its node binds no materials.
inline const std::string kDaeMaterials =
    "<library_images><image id=\"img\"><init_from>maps/wood.png</init_from></image></library_images>"
    "<library_effects><effect id=\"fx\"><profile_COMMON><technique><phong><diffuse><texture texture=\"img\"/>"
    "</diffuse></phong></technique></profile_COMMON></effect></library_effects>"
    "<library_materials><material id=\"mat\"><instance_effect url=\"#fx\"/></material></library_materials>";

// The unit cube with its corners at 0 and 1 of the object, no node transform.
inline std::string UnitCubeDocument() {
  return DaeDocument(DaeAsset(), kDaeMaterials + "<library_geometries>" + DaeCubeGeometry("cube") +
                                     "</library_geometries>" +
                                     DaeScene("<node id=\"cube-node\" name=\"Cube\"><instance_geometry url=\"#cube\"/>"
                                              "</node>"));
}

// The same cube moved by its node: the corners stay at 0 and 1 in the geometry and end up at z 5
// and 6 once the node's translation is applied.
inline std::string CubeDocument() {
  return DaeDocument(DaeAsset(), kDaeMaterials + "<library_geometries>" + test::DaeCubeGeometry("cube") +
                                     "</library_geometries>" +
                                     DaeScene("<node id=\"cube-node\" name=\"Cube\"><translate>0 0 5</translate>"
                                              "<instance_geometry url=\"#cube\"/></node>"));
}

// Two bones up a strip of two quads: the bottom row follows the root, the top row the tip and
// the middle row both by half.
inline std::string SkinnedStripDocument(const std::string& asAsset = DaeAsset()) {
  // Vertices are numbered in rows from the bottom, two per row at y 0, 1 and 2. Texture indices
  // equal vertex indices, and the one normal serves all corners.
  const std::string sGeom =
      DaeGeometry("strip", "0 0 0 1 0 0 0 1 0 1 1 0 0 2 0 1 2 0", 6, "0 0 1", 1, "0 0 1 0 0 0.5 1 0.5 0 1 1 1", 6,
                  DaeTriangles("strip", "0 0 0 1 0 1 2 0 2 1 0 1 3 0 3 2 0 2 2 0 2 3 0 3 4 0 4 3 0 3 5 0 5 4 0 4"));
  // The tip's inverse bind matrix moves down by 1, undoing its node's translation, so the bind
  // pose leaves the strip unchanged. The v list holds joint and weight index pairs, shared out by
  // vcount: vertex 2 takes "0 1 1 1", which is half root and half tip.
  const std::string sCtrl =
      "<library_controllers><controller id=\"ctrl\"><skin source=\"#strip\">"
      "<source id=\"j\"><Name_array count=\"2\">root tip</Name_array></source>"
      "<source id=\"m\"><float_array count=\"32\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 "
      "1 0 0 0 0 1 0 -1 0 0 1 0 0 0 0 1</float_array></source>"
      "<source id=\"w\"><float_array count=\"2\">1 0.5</float_array></source>"
      "<joints><input semantic=\"JOINT\" source=\"#j\"/><input semantic=\"INV_BIND_MATRIX\" source=\"#m\"/></joints>"
      "<vertex_weights count=\"6\"><input semantic=\"JOINT\" source=\"#j\" offset=\"0\"/>"
      "<input semantic=\"WEIGHT\" source=\"#w\" offset=\"1\"/><vcount>1 1 2 2 1 1</vcount>"
      "<v>0 0 0 0 0 1 1 1 0 1 1 1 1 0 1 0</v></vertex_weights></skin></controller></library_controllers>";
  // The channel turns the tip about z from 0 to 90 degrees between times 0 and 1. At time 1 the
  // vertex at (0, 2, 0), which follows the tip alone, has swung round (0, 1, 0) to (-1, 1, 0).
  const std::string sAnim =
      "<library_animations><animation id=\"bend\"><source id=\"bt\"><float_array count=\"2\">0 1</float_array>"
      "</source><source id=\"bv\"><float_array count=\"2\">0 90</float_array></source><sampler id=\"bs\">"
      "<input semantic=\"INPUT\" source=\"#bt\"/><input semantic=\"OUTPUT\" source=\"#bv\"/></sampler>"
      "<channel source=\"#bs\" target=\"tip/rz.ANGLE\"/></animation></library_animations>";
  // The translation stands before the rotation, so the tip turns about its own origin at height 1.
  // The node names must match the joint names of the skin and the target of the channel.
  const std::string sScene = DaeScene(
      "<node id=\"root\" sid=\"root\" type=\"JOINT\"><node id=\"tip\" sid=\"tip\" type=\"JOINT\">"
      "<translate>0 1 0</translate><rotate sid=\"rz\">0 0 1 0</rotate></node></node>"
      "<node id=\"skin\"><instance_controller url=\"#ctrl\"/></node>");
  return DaeDocument(asAsset, kDaeMaterials + "<library_geometries>" + sGeom + "</library_geometries>" + sCtrl +
                                  sAnim + sScene);
}

// Node "box" moves from the origin to (2, 0, 0) between times 0 and 1, three values per key, while
// "still" has no channel and stays at (0, 3, 0). The asset has no default, so each caller picks
// the axis and unit.
inline std::string AnimatedNodeDocument(const std::string& asAsset) {
  return DaeDocument(
      asAsset,
      "<library_animations><animation id=\"move\"><source id=\"t\"><float_array count=\"2\">0 1</float_array>"
      "</source><source id=\"v\"><float_array count=\"6\">0 0 0 2 0 0</float_array></source><sampler id=\"s\">"
      "<input semantic=\"INPUT\" source=\"#t\"/><input semantic=\"OUTPUT\" source=\"#v\"/></sampler>"
      "<channel source=\"#s\" target=\"box/trans\"/></animation></library_animations>" +
          DaeScene("<node id=\"box\"><translate sid=\"trans\">0 0 0</translate></node><node id=\"still\">"
                   "<translate>0 3 0</translate></node>"));
}

}  // namespace vyke::test
