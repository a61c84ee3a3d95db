/*
 * Builds the meshes of the editor's transform handles from simple solids and writes them as
 * COLLADA text, along with a small material file. cShape collects vertices and triangles from its
 * primitives; Geometry turns one shape into XML, Document wraps one or more of them into a scene,
 * and WriteText stores the result. CreateDocument picks the shapes by file name, and WriteAll
 * calls it for each name in MeshNames. The straight handles run from the origin along +Y to a
 * length of 1, and the rings have radius 1 around the origin.
 */
#include "tools/editor_assets/GizmoMeshes.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/resources/XmlDocumentTiny.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"
#include "engine/system/System.h"

namespace vyke {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// One geometry: a vertex per position with its normal, and triangles over them.
struct cShape {
  // Positions and normals run in parallel: Add appends to both, so a single index in mvIndices
  // addresses the pair. Appending to one array alone would break that.
  std::vector<cVector3f> mvPositions;
  std::vector<cVector3f> mvNormals;
  std::vector<uint32_t> mvIndices;

  // Returns the index of the new vertex. The normal is normalised here, so callers may pass any
  // length, as Mantle does.
  uint32_t Add(const cVector3f& avPos, const cVector3f& avNormal) {
    mvPositions.push_back(avPos);
    mvNormals.push_back(cMath::Vector3Normalize(avNormal));
    return static_cast<uint32_t>(mvPositions.size() - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) { mvIndices.insert(mvIndices.end(), {a, b, c}); }
  // The corners must go around the edge in order; the quad is split along a to c, and both
  // triangles keep the same winding.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  // A disc facing along ±Y at that height.
  void Disc(float afRadius, float afY, bool abUp, int alSides) {
    // Every vertex of the disc has the flat normal, so it shares none with a mantle at the same
    // height and the edge between them stays sharp.
    const cVector3f vN(0, abUp ? 1.0f : -1.0f, 0);
    const uint32_t lCentre = Add(cVector3f(0, afY, 0), vN);
    std::vector<uint32_t> vRim;
    for (int i = 0; i < alSides; ++i) {
      const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(alSides);
      vRim.push_back(Add(cVector3f(std::cos(a) * afRadius, afY, std::sin(a) * afRadius), vN));
    }
    for (int i = 0; i < alSides; ++i) {
      const uint32_t l0 = vRim[i], l1 = vRim[(i + 1) % alSides];
      // The rim runs from +X towards +Z, which is clockwise seen from above. The upward disc
      // therefore swaps the two rim vertices, so that its triangles wind counter-clockwise seen
      // from the side they face.
      if (abUp) {
        Triangle(lCentre, l1, l0);
      } else {
        Triangle(lCentre, l0, l1);
      }
    }
  }

  // The mantle of a cylinder (radii equal) or cone from afY0 to afY1 along +Y.
  void Mantle(float afRadius0, float afRadius1, float afY0, float afY1, int alSides) {
    // How far the normals tilt along Y: 0 for a cylinder, and for the arrow head (0.07 - 0) / (1 -
    // 0.78) = 0.32. afY1 must be above afY0; equal heights would divide by zero.
    const float fSlope = (afRadius0 - afRadius1) / (afY1 - afY0);
    std::vector<uint32_t> vBottom, vTop;
    for (int i = 0; i < alSides; ++i) {
      const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(alSides);
      const cVector3f vN(std::cos(a), fSlope, std::sin(a));
      vBottom.push_back(Add(cVector3f(std::cos(a) * afRadius0, afY0, std::sin(a) * afRadius0), vN));
      // With a top radius of 0 these vertices all lie on the tip but keep their own normals, so
      // each side of the cone is shaded in its own direction.
      vTop.push_back(Add(cVector3f(std::cos(a) * afRadius1, afY1, std::sin(a) * afRadius1), vN));
    }
    for (int i = 0; i < alSides; ++i) {
      const int j = (i + 1) % alSides;
      Quad(vBottom[i], vTop[i], vTop[j], vBottom[j]);
    }
  }

  // An axis-aligned box around the centre.
  void Box(const cVector3f& avCentre, float afHalf) {
    const cVector3f vNormals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const cVector3f& vN : vNormals) {
      // vU must not be parallel to the normal, or the cross product below would be zero and the
      // face would collapse; the faces along Y therefore use X instead of Y.
      const cVector3f vU = std::fabs(vN.y) > 0.5f ? cVector3f(1, 0, 0) : cVector3f(0, 1, 0);
      const cVector3f vV = cMath::Vector3Cross(vN, vU);
      const cVector3f vC = avCentre + vN * afHalf;
      // Each face gets its own four vertices, 24 for the box, because a corner shared between
      // faces could hold only one normal.
      const uint32_t l0 = Add(vC - vU * afHalf - vV * afHalf, vN), l1 = Add(vC + vU * afHalf - vV * afHalf, vN);
      const uint32_t l2 = Add(vC + vU * afHalf + vV * afHalf, vN), l3 = Add(vC - vU * afHalf + vV * afHalf, vN);
      Quad(l0, l1, l2, l3);
    }
  }

  // A ring of radius 1 whose circle lies across the axis.
  void Ring(int alAxis, float afTube, int alSegments, int alTubeSides) {
    // The two axes the circle lies in, taken in cyclic order: axis 1 gives 2 and 0. Keeping the
    // cycle makes the triangles of all three rings face outwards.
    const int lU = (alAxis + 1) % 3, lV = (alAxis + 2) % 3;
    const uint32_t lFirst = static_cast<uint32_t>(mvPositions.size());
    for (int s = 0; s < alSegments; ++s) {
      const float a = kTwoPi * static_cast<float>(s) / static_cast<float>(alSegments);
      for (int t = 0; t < alTubeSides; ++t) {
        const float b = kTwoPi * static_cast<float>(t) / static_cast<float>(alTubeSides);
        cVector3f vN(0, 0, 0);
        // a goes around the ring and b around the tube. The normal points from the tube's centre
        // line to the vertex, so the position is that centre plus the normal times the tube
        // radius.
        vN[lU] = std::cos(a) * std::cos(b);
        vN[lV] = std::sin(a) * std::cos(b);
        vN[alAxis] = std::sin(b);
        cVector3f vCentre(0, 0, 0);
        vCentre[lU] = std::cos(a);
        vCentre[lV] = std::sin(a);
        Add(vCentre + vN * afTube, vN);
      }
    }
    const auto Index = [&](int s, int t) {
      // Both counters wrap, so the last segment joins the first without doubled vertices. lFirst
      // offsets the indices past vertices the shape already held.
      return lFirst + static_cast<uint32_t>((s % alSegments) * alTubeSides + (t % alTubeSides));
    };
    for (int s = 0; s < alSegments; ++s) {
      for (int t = 0; t < alTubeSides; ++t) Quad(Index(s, t), Index(s + 1, t), Index(s + 1, t + 1), Index(s, t + 1));
    }
  }
};

// Six significant digits keep three floats and their separators well within the 64 characters of
// the buffer.
std::string Floats(const std::vector<cVector3f>& avValues) {
  std::string s;
  char vBuffer[64];
  for (const cVector3f& v : avValues) {
    std::snprintf(vBuffer, sizeof(vBuffer), "%s%.6g %.6g %.6g", s.empty() ? "" : " ", v.x, v.y, v.z);
    s += vBuffer;
  }
  return s;
}

// The array's count is in floats and the accessor's in elements: the 74 vertices of the translate
// arrow give 222 and 74 with a stride of 3. The id goes into the XML unescaped, so it must not
// contain quotes, "&" or "<".
std::string Source(const std::string& asId, const std::string& asValues, size_t alCount, int alStride) {
  return "<source id=\"" + asId + "\"><float_array id=\"" + asId + "-a\" count=\"" +
         std::to_string(alCount * static_cast<size_t>(alStride)) + "\">" + asValues +
         "</float_array><technique_common><accessor source=\"#" + asId + "-a\" count=\"" + std::to_string(alCount) +
         "\" stride=\"" + std::to_string(alStride) + "\"/></technique_common></source>";
}

std::string Geometry(const std::string& asId, const cShape& aShape) {
  std::string sP;
  for (uint32_t l : aShape.mvIndices) {
    const std::string s = std::to_string(l);
    // Each corner lists position, normal and texture coordinate, matching offsets 0 to 2 below.
    // The first two are the same index, and the third is 0 because all corners share one texture
    // coordinate: index 5 becomes "5 5 0".
    sP += (sP.empty() ? "" : " ") + s + " " + s + " 0";
  }
  return "<geometry id=\"" + asId + "\" name=\"" + asId + "\"><mesh>" +
         Source(asId + "-pos", Floats(aShape.mvPositions), aShape.mvPositions.size(), 3) +
         Source(asId + "-norm", Floats(aShape.mvNormals), aShape.mvNormals.size(), 3) +
         Source(asId + "-uv", "0 0", 1, 2) + "<vertices id=\"" + asId + "-vtx\"><input semantic=\"POSITION\" source=\"#" +
         asId + "-pos\"/></vertices><triangles count=\"" + std::to_string(aShape.mvIndices.size() / 3) +
         "\"><input semantic=\"VERTEX\" source=\"#" + asId + "-vtx\" offset=\"0\"/><input semantic=\"NORMAL\" source=\"#" +
         asId + "-norm\" offset=\"1\"/><input semantic=\"TEXCOORD\" source=\"#" + asId +
         "-uv\" offset=\"2\" set=\"0\"/><p>" + sP + "</p></triangles></mesh></geometry>\n";
}

// One node per geometry, in order, so the sub-meshes follow the list.
std::string Document(const std::vector<std::pair<std::string, cShape>>& avParts) {
  // Part names become the ids that the nodes refer to, so they must differ within one document.
  std::string sGeometries, sNodes;
  for (const auto& [sName, shape] : avParts) {
    sGeometries += Geometry(sName, shape);
    sNodes += "<node id=\"" + sName + "-node\" name=\"" + sName + "\"><instance_geometry url=\"#" + sName +
              "\"/></node>";
  }
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA version=\"1.4.1\">\n<asset><unit meter=\"1\"/>"
         "<up_axis>Y_UP</up_axis></asset>\n<library_geometries>\n" +
         sGeometries + "</library_geometries>\n<library_visual_scenes><visual_scene id=\"scene\">" + sNodes +
         "</visual_scene></library_visual_scenes>\n<scene><instance_visual_scene url=\"#scene\"/></scene>\n"
         "</COLLADA>\n";
}

bool WriteText(const tWString& asPath, const std::string& asText) {
  std::ofstream file(cSystem::WideToUtf8(asPath), std::ios::binary | std::ios::trunc);
  file << asText;
  // Closing before the test flushes the buffered text, so an error that shows up only then, such
  // as a full disk, is caught too. A file that never opened fails the same test.
  file.close();
  if (!file) {
    Error("Could not write the editor mesh '%s'\n", cSystem::WideToUtf8(asPath).c_str());
    return false;
  }
  return true;
}

// The squares between two arrows are see-through and always drawn over the scene.
bool WriteRectMaterial(const tWString& asPath) {
  cXmlDocumentTiny document("Material");
  cXmlElement* pMain = document.CreateChildElement("Main");
  pMain->SetAttributeString("Type", "Translucent");
  pMain->SetAttributeString("BlendMode", "Alpha");
  pMain->SetAttributeBool("DepthTest", false);
  document.CreateChildElement("TextureUnits");
  if (document.SaveToFile(asPath)) return true;
  Error("Could not write the editor material '%s'\n", cSystem::WideToUtf8(asPath).c_str());
  return false;
}

}  // namespace

// A name added here needs a branch in CreateDocument, which returns an empty string for names it
// doesn't know.
const tStringVec& cGizmoMeshes::MeshNames() {
  static const tStringVec kNames = {"translate_axis.dae", "rotation_tool.dae", "scale_axis.dae"};
  return kNames;
}

std::string cGizmoMeshes::CreateDocument(const tString& asName) {
  if (asName == "translate_axis.dae") {
    cShape arrow;
    arrow.Disc(0.02f, 0, false, 12);
    arrow.Mantle(0.02f, 0.02f, 0, 0.78f, 12);
    // Closes the underside of the head. It also covers the open top of the shaft, whose radius is
    // only 0.02 against 0.07.
    arrow.Disc(0.07f, 0.78f, false, 12);
    arrow.Mantle(0.07f, 0, 0.78f, 1, 12);
    return Document({{"TranslateAxis", arrow}});
  }
  if (asName == "scale_axis.dae") {
    cShape axis;
    axis.Disc(0.02f, 0, false, 12);
    axis.Mantle(0.02f, 0.02f, 0, 0.9f, 12);
    // The box spans 0.9 to 1 along Y, so it sits on the end of the shaft and closes it.
    axis.Box(cVector3f(0, 0.95f, 0), 0.05f);
    return Document({{"ScaleAxis", axis}});
  }
  if (asName == "rotation_tool.dae") {
    std::vector<std::pair<std::string, cShape>> vRings;
    const char* vNames[3] = {"RingX", "RingY", "RingZ"};
    for (int i = 0; i < 3; ++i) {
      cShape ring;
      // The loop index is the axis the ring turns around, so it has to match the order of the
      // names: 48 segments of 6 sides, 576 triangles per ring.
      ring.Ring(i, kRingTubeRadius, 48, 6);
      vRings.emplace_back(vNames[i], ring);
    }
    return Document(vRings);
  }
  return std::string();
}

bool cGizmoMeshes::WriteAll(const tWString& asFolder) {
  std::error_code error;
  std::filesystem::create_directories(cSystem::WideToUtf8(asFolder), error);
  bool bOk = true;
  for (const tString& sName : MeshNames()) {
    // WriteText comes first in the expression, so one failed mesh doesn't stop the others from
    // being written; the material below follows the same order.
    bOk = WriteText(asFolder + u"/" + cSystem::Utf8ToWide(sName), CreateDocument(sName)) && bOk;
  }
  return WriteRectMaterial(asFolder + u"/editor_rect.mat") && bOk;
}

}  // namespace vyke
