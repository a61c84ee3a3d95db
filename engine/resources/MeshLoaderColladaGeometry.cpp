// COLLADA geometries: source arrays and corner indices to vertex and triangle lists, tangents,
// welding of equal vertices and the engine vertex buffer of a record.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numeric>

#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/ColladaXml.h"
#include "engine/resources/MeshLoaderCollada.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/Math.h"

namespace vyke {

using namespace collada;

namespace {

bool StartsWith(const tString& asText, const char* asPrefix) { return asText.rfind(asPrefix, 0) == 0; }

// Appends the corners of one index list: a run of triangles, or polygons of the given corner
// counts, each fanned out from its first corner. Polygons are fanned rather than cut into runs of
// three corners, since exporters write quads there and a quad read three corners at a time loses
// its second half and takes corners of the next. A triangle with a corner outside the arrays is
// left out, and polygon counts past the end of the list end it; both make the answer false.
bool ReadCorners(const tIntVec& avInts, size_t alStride, const tIntVec* apPolygonSizes, const cColladaGeometry& aGeom,
                 size_t alPositions, size_t alNormals, const size_t* apTexCoords,
                 std::vector<cColladaVtxIndex>& avCorners) {
  // Fills one corner from its tuple of indices. With a stride of 3, corner 4 starts at entry 12,
  // and a normal offset of 1 reads entry 13. A negative offset means the input is absent and gives
  // index 0, so an absent part still has to pass the range check below. The reads stay inside the
  // list as long as the offsets are below the stride and the corner is below the corner count.
  const auto Corner = [&](size_t alCorner, cColladaVtxIndex& aOut) {
    const size_t lBase = alCorner * alStride;
    const auto Part = [&](int alOffset) { return alOffset < 0 ? 0 : avInts[lBase + static_cast<size_t>(alOffset)]; };
    aOut.mlVtx = Part(aGeom.mlPosOffset);
    aOut.mlNorm = Part(aGeom.mlNormOffset);
    aOut.mlTex = Part(aGeom.mlTexOffset);
    const auto Inside = [](int alIdx, size_t alSize) { return alIdx >= 0 && static_cast<size_t>(alIdx) < alSize; };
    // Without a texture coordinate array the texture index goes unchecked, since MakeVertex does
    // not look it up then.
    return Inside(aOut.mlVtx, alPositions) && Inside(aOut.mlNorm, alNormals) &&
           (apTexCoords == nullptr || Inside(aOut.mlTex, *apTexCoords));
  };
  bool bAllGood = true;
  const auto Triangle = [&](size_t a, size_t b, size_t c) {
    // All three corners are checked before any is appended, so the output stays a multiple of
    // three and later triangles keep their alignment.
    cColladaVtxIndex vCorners[3];
    if (!Corner(a, vCorners[0]) || !Corner(b, vCorners[1]) || !Corner(c, vCorners[2])) {
      bAllGood = false;
      return;
    }
    avCorners.insert(avCorners.end(), vCorners, vCorners + 3);
  };
  // The division drops an incomplete tuple at the end and needs a stride above zero, which
  // ReadMesh checks before it calls.
  const size_t lCornerNum = avInts.size() / alStride;
  if (apPolygonSizes == nullptr) {
    // One or two corners left over at the end are dropped: 8 corners give 2 triangles.
    for (size_t t = 0; t < lCornerNum / 3; ++t) Triangle(3 * t, 3 * t + 1, 3 * t + 2);
    return bAllGood;
  }
  size_t lFirst = 0;
  for (int lSize : *apPolygonSizes) {
    // Comparing with the corners that remain, rather than adding the size to lFirst, avoids
    // overflow. lFirst cannot pass lCornerNum, so the subtraction does not wrap, and the sign is
    // tested before the cast would turn a negative count into a huge one.
    if (lSize < 0 || static_cast<size_t>(lSize) > lCornerNum - lFirst) return false;
    // A quad starting at corner 4 gives (4, 5, 6) and (4, 6, 7). Sizes 0 to 2 give no triangle,
    // but their corners are still stepped over. Writing k + 1 < size instead of k < size - 1 keeps
    // size 0 from wrapping.
    for (size_t k = 1; k + 1 < static_cast<size_t>(lSize); ++k) Triangle(lFirst, lFirst + k, lFirst + k + 1);
    lFirst += static_cast<size_t>(lSize);
  }
  return bAllGood;
}

// Reads one geometry's mesh into the record; false when the geometry is broken and must go.
bool ReadMesh(cMeshLoaderCollada& aLoader, cXmlElement* apMesh, cColladaGeometry& aGeom, bool abZUp) {
  // The arrays are gathered first because everything after refers to them by position in mvArrays.
  // Nothing is added to that vector later, which keeps the references taken further down valid.
  ForEachChild(apMesh, "source", [&](cXmlElement* pSource) {
    cColladaVtxArray array;
    array.msId = Attr(pSource, "id");
    aLoader.LoadVertexArray(pSource, array.mvArray);
    aGeom.mvArrays.push_back(std::move(array));
  });
  const auto FindArray = [&](const tString& asId) {
    for (size_t i = 0; i < aGeom.mvArrays.size(); ++i) {
      if (aGeom.mvArrays[i].msId == asId) return static_cast<int>(i);
    }
    return -1;
  };

  cXmlElement* pVertices = Child(apMesh, "vertices");
  if (pVertices == nullptr) {
    Error(kLogMask, "Vertices not found!\n");
    return false;
  }
  // The primitive's VERTEX input names the vertices element, not the source behind it. The
  // position array therefore takes over the id of that element, so FindArray can resolve the
  // reference later. From then on its former id no longer finds it.
  ForEachChild(pVertices, "input", [&](cXmlElement* pInput) {
    const int lArray = FindArray(RemoveHash(Attr(pInput, "source")));
    if (lArray < 0) return;
    const tString sSemantic = Attr(pInput, "semantic");
    if (sSemantic == "POSITION") {
      aGeom.mvArrays[static_cast<size_t>(lArray)].msId = Attr(pVertices, "id");
    } else {
      // Marks an array that is indexed together with the positions; the loop after the primitive's
      // inputs acts on the mark.
      aGeom.mvArrays[static_cast<size_t>(lArray)].msType = sSemantic;
      aGeom.mvArrays[static_cast<size_t>(lArray)].mbIsInVertex = true;
    }
  });

  // One primitive element supplies the corners, with triangles preferred to polylist and polylist
  // to polygons. Further elements of the same kind only cause the warning below.
  cXmlElement* pPrimitive = Child(apMesh, "triangles");
  if (pPrimitive == nullptr) pPrimitive = Child(apMesh, "polylist");
  if (pPrimitive == nullptr) pPrimitive = Child(apMesh, "polygons");
  if (pPrimitive == nullptr) {
    Error(kLogMask, "No Polygons found!\n");
    return false;
  }
  const tString sKind = pPrimitive->GetValue();
  if (sKind != "polygons") {
    int lSameKind = 0;
    ForEachChild(apMesh, sKind.c_str(), [&](cXmlElement*) { ++lSameKind; });
    if (lSameKind > 1) Warning("Geometry '%s' seem to have multitexturing!\n", aGeom.msName.c_str());
  }
  aGeom.msMaterial = RemoveHash(Attr(pPrimitive, "material"));

  int lStride = 0;
  ForEachChild(pPrimitive, "input", [&](cXmlElement* pInput) {
    const tString sSemantic = Attr(pInput, "semantic");
    const int lArray = FindArray(RemoveHash(Attr(pInput, "source")));
    int lOffset = -1;
    // A non-negative idx wins over offset. If neither is usable the offset stays -1, and the
    // corner reader takes index 0 for that input.
    if (HasAttr(pInput, "idx") && cString::ToInt(Attr(pInput, "idx").c_str(), -1) >= 0) {
      lOffset = cString::ToInt(Attr(pInput, "idx").c_str(), -1);
    } else if (HasAttr(pInput, "offset")) {
      lOffset = cString::ToInt(Attr(pInput, "offset").c_str(), -1);
    }
    // Offsets beyond any real tuple would make the corner stride overflow.
    if (lOffset > 1024) lOffset = -1;
    if (sSemantic == "VERTEX") {
      aGeom.mlPosOffset = lOffset;
      aGeom.mlPosArrayIdx = lArray;
    } else if (sSemantic == "NORMAL") {
      aGeom.mlNormOffset = lOffset;
      aGeom.mlNormArrayIdx = lArray;
    } else if (sSemantic == "TEXCOORD") {
      aGeom.mlTexOffset = lOffset;
      aGeom.mlTexArrayIdx = lArray;
    }
    // Every input widens the stride, including those whose semantic is not used here, because
    // their indices still occupy a place in each tuple. Offsets 0, 1, 2 and 3 give a stride of 4;
    // an offset of -1 adds nothing.
    lStride = std::max(lStride, lOffset + 1);
  });
  // Normals and texture coordinates listed under vertices share the position index, so they take
  // its offset: an index of 7 then selects position 7 and normal 7. This has to follow the input
  // loop, which sets mlPosOffset, and it overrides what that loop found for the same semantic.
  for (size_t i = 0; i < aGeom.mvArrays.size(); ++i) {
    const cColladaVtxArray& array = aGeom.mvArrays[i];
    if (!array.mbIsInVertex) continue;
    if (array.msType == "NORMAL") {
      aGeom.mlNormArrayIdx = static_cast<int>(i);
      aGeom.mlNormOffset = aGeom.mlPosOffset;
    } else if (array.msType == "TEXCOORD") {
      aGeom.mlTexArrayIdx = static_cast<int>(i);
      aGeom.mlTexOffset = aGeom.mlPosOffset;
    }
  }
  // Returns true before any corner is read, so the record is kept but its vertex and index lists
  // stay empty.
  if (aGeom.mlNormArrayIdx < 0) {
    Warning("No normals for geometry '%s'\n", aGeom.msName.c_str());
    return true;
  }
  // Without texture coordinates the geometry keeps its positions and normals, its corners at
  // texture coordinate 0, which is how exporters write meshes that were never unwrapped.
  if (aGeom.mlTexArrayIdx < 0 && !StartsWith(aGeom.msName, "_")) {
    Warning("No tex coords for geometry '%s'\n", aGeom.msName.c_str());
  }
  // Guards the array lookup just below and the divisions by the stride further on.
  if (aGeom.mlPosArrayIdx < 0 || lStride <= 0) {
    Error(kLogMask, "Geometry '%s' has no position input, it is skipped\n", aGeom.msName.c_str());
    return false;
  }

  std::vector<cVector3f>& vPositions = aGeom.mvArrays[static_cast<size_t>(aGeom.mlPosArrayIdx)].mvArray;
  std::vector<cVector3f>& vNormals = aGeom.mvArrays[static_cast<size_t>(aGeom.mlNormArrayIdx)].mvArray;
  const std::vector<cVector3f>* pTexCoords =
      aGeom.mlTexArrayIdx >= 0 ? &aGeom.mvArrays[static_cast<size_t>(aGeom.mlTexArrayIdx)].mvArray : nullptr;
  // Turns (1, 2, 3) into (-1, 3, 2). Negating x along with the swap of y and z makes this a
  // rotation and not a mirroring, so the triangle winding is unaffected. It must come before
  // MakeVertex copies the values.
  if (abZUp) {
    for (cVector3f& v : vPositions) v = cVector3f(-v.x, v.z, v.y);
    // The normal array may be the position array itself; it is turned only once.
    if (&vNormals != &vPositions) {
      for (cVector3f& v : vNormals) v = cVector3f(-v.x, v.z, v.y);
    }
  }

  bool bPolyList = sKind == "polylist";
  tIntVec vPolygonSizes;
  if (bPolyList) {
    cXmlElement* pVCount = Child(pPrimitive, "vcount");
    if (pVCount == nullptr || Text(pVCount) == nullptr) {
      Warning("Polygon list of geometry '%s' has no vcount, reading it as triangles\n", aGeom.msName.c_str());
      bPolyList = false;
    } else {
      vPolygonSizes = Ints(Text(pVCount));
    }
  }
  const size_t lTexNum = pTexCoords ? pTexCoords->size() : 0;
  const size_t* pTexNum = pTexCoords ? &lTexNum : nullptr;
  bool bBadCorners = false;
  bool bNoText = false;
  ForEachChild(pPrimitive, "p", [&](cXmlElement* pP) {
    // Once a list without text is met, the remaining ones are passed over and the whole geometry
    // is rejected after the loop.
    if (bNoText) return;
    const tString* pText = Text(pP);
    if (pText == nullptr) {
      bNoText = true;
      return;
    }
    const tIntVec vInts = Ints(pText);
    tIntVec vOnePolygon;
    const tIntVec* pSizes = nullptr;
    if (bPolyList) {
      pSizes = &vPolygonSizes;
    } else if (sKind == "polygons") {
      // Each list of a polygons element is one polygon, fanned like those of a polygon list for
      // the same reason: a list of five or more corners read three at a time is torn apart.
      vOnePolygon.push_back(static_cast<int>(vInts.size() / static_cast<size_t>(lStride)));
      pSizes = &vOnePolygon;
    }
    if (!ReadCorners(vInts, static_cast<size_t>(lStride), pSizes, aGeom, vPositions.size(), vNormals.size(), pTexNum,
                     aGeom.mvIndices)) {
      bBadCorners = true;
    }
  });
  if (bNoText) {
    Error(kLogMask, "No tri data found!\n");
    return false;
  }
  // The triangles that passed the checks are already in mvIndices, so the geometry goes on loading
  // with those.
  if (bBadCorners) {
    Error(kLogMask, "Geometry '%s' has corners outside its arrays or polygon counts past its indices, they are skipped\n",
          aGeom.msName.c_str());
  }

  // The first lPositions vertices match the positions one to one, and vertices split off from them
  // are appended after. A position that no corner uses keeps a default vertex, so the numbering
  // has no gaps.
  const size_t lPositions = vPositions.size();
  aGeom.mvExtraVertexVec.assign(lPositions, {});
  aGeom.mvVertexVec.assign(lPositions, cColladaVertex());
  aGeom.mvIndexVec.assign(aGeom.mvIndices.size(), 0);
  const auto MakeVertex = [&](const cColladaVtxIndex& aCorner) {
    cColladaVertex vertex;
    vertex.pos = vPositions[static_cast<size_t>(aCorner.mlVtx)];
    if (pTexCoords) {
      vertex.tex = (*pTexCoords)[static_cast<size_t>(aCorner.mlTex)];
      // Flips the vertical texture axis, so 0.25 becomes 0.75. The fallback (0, 1, 0) is
      // coordinate zero after the same flip.
      vertex.tex.y = 1 - vertex.tex.y;
    } else {
      vertex.tex = cVector3f(0, 1, 0);
    }
    vertex.norm = vNormals[static_cast<size_t>(aCorner.mlNorm)];
    return vertex;
  };
  // Gives each distinct combination of position, normal and texture index one vertex. With 8
  // positions, corner (0, 0, 0) fills vertex 0, corner (0, 1, 0) is appended as vertex 8, and a
  // second (0, 1, 0) finds vertex 8 again. Only the short list kept for that position is searched.
  for (size_t i = 0; i < aGeom.mvIndices.size(); ++i) {
    const cColladaVtxIndex& corner = aGeom.mvIndices[i];
    std::vector<cColladaExtraVertex>& vList = aGeom.mvExtraVertexVec[static_cast<size_t>(corner.mlVtx)];
    if (vList.empty()) {
      vList.push_back({corner.mlVtx, corner.mlNorm, corner.mlTex, corner.mlVtx});
      aGeom.mvVertexVec[static_cast<size_t>(corner.mlVtx)] = MakeVertex(corner);
      aGeom.mvIndexVec[i] = static_cast<uint32_t>(corner.mlVtx);
      continue;
    }
    const auto it = std::find_if(vList.begin(), vList.end(), [&](const cColladaExtraVertex& e) {
      return e.mlNorm == corner.mlNorm && e.mlTex == corner.mlTex;
    });
    if (it != vList.end()) {
      aGeom.mvIndexVec[i] = static_cast<uint32_t>(it->mlNewVtx);
    } else {
      // Taken before the push, so it is the index the appended vertex will have.
      const int lNew = static_cast<int>(aGeom.mvVertexVec.size());
      vList.push_back({corner.mlVtx, corner.mlNorm, corner.mlTex, lNew});
      aGeom.mvVertexVec.push_back(MakeVertex(corner));
      aGeom.mvIndexVec[i] = static_cast<uint32_t>(lNew);
    }
  }
  // The vertices now hold copies of what they need. vPositions, vNormals and pTexCoords refer to
  // the arrays emptied here, so MakeVertex must not be called past this point.
  aGeom.mvIndices.clear();
  aGeom.mvIndices.shrink_to_fit();
  for (cColladaVtxArray& array : aGeom.mvArrays) {
    array.mvArray.clear();
    array.mvArray.shrink_to_fit();
  }
  // Needs the finished vertex and index lists, hence its place at the end.
  cMeshLoaderCollada::CreateTangents(aGeom);
  return true;
}

}  // namespace

void cMeshLoaderCollada::LoadGeometry(cXmlElement* apLibrary, std::vector<cColladaGeometry>& avGeometries) {
  ForEachChild(apLibrary, "geometry", [&](cXmlElement* pGeometry) {
    cXmlElement* pMesh = Child(pGeometry, "mesh");
    if (pMesh == nullptr) return;
    cColladaGeometry geom;
    geom.msId = Attr(pGeometry, "id");
    geom.msName = Attr(pGeometry, "name");
    if (geom.msName.empty()) {
      geom.msName = geom.msId;
      // Cuts at the last dash, so "Box-lid-mesh" becomes "Box-lid". An id whose only dash comes
      // first is kept whole, as cutting it would leave an empty name.
      const size_t lDash = geom.msId.rfind('-');
      if (lDash != tString::npos && lDash > 0) geom.msName = geom.msId.substr(0, lDash);
    }
    // Geometries with these prefixes are recorded by id and name alone; their mesh is not read.
    // The return leaves only the callback for this geometry.
    for (const char* sReserved : {"_ref", "_bb", "_ps", "_sound"}) {
      if (StartsWith(geom.msName, sReserved)) {
        avGeometries.push_back(std::move(geom));
        return;
      }
    }
    // A broken geometry is left out and the rest of the library still loads, so that one bad
    // geometry costs the file that geometry only, not every one written after it.
    if (ReadMesh(*this, pMesh, geom, mbZUp)) {
      avGeometries.push_back(std::move(geom));
    } else {
      // Records that the result lacks a geometry. Skipped corners do not clear the flag, since
      // ReadMesh still returns true for them.
      mbLoadComplete = false;
    }
  });
}

void cMeshLoaderCollada::CreateTangents(cColladaGeometry& aGeom) {
  const size_t lVertices = aGeom.mvVertexVec.size();
  // Four floats per vertex, rebuilt from nothing on each call, so it can be run again after the
  // vertex list has changed.
  aGeom.mvTangents.assign(lVertices * 4, 0.0f);
  if (lVertices == 0) return;
  tFloatVec vPositions(lVertices * 4), vTex(lVertices * 3), vNormals(lVertices * 3);
  for (size_t i = 0; i < lVertices; ++i) {
    const cColladaVertex& v = aGeom.mvVertexVec[i];
    vPositions[i * 4 + 0] = v.pos.x;
    vPositions[i * 4 + 1] = v.pos.y;
    vPositions[i * 4 + 2] = v.pos.z;
    vPositions[i * 4 + 3] = 1;
    for (int c = 0; c < 3; ++c) {
      vTex[i * 3 + c] = v.tex[c];
      vNormals[i * 3 + c] = v.norm[c];
    }
  }
  // The count passed is that of indices, not triangles; the 4 and 3 are the floats per vertex in
  // the position and texture arrays filled above.
  cMath::GenerateTangents(aGeom.mvTangents.data(), aGeom.mvIndexVec.data(), static_cast<int>(aGeom.mvIndexVec.size()),
                          vPositions.data(), 4, vTex.data(), 3, vNormals.data(), static_cast<int>(lVertices));
}

// Merges vertices whose position, normal and texture coordinate match exactly and returns how many
// were removed over all geometries. Colour is not compared. Sorting brings equal vertices
// together, so each needs comparing only with the first of its run. mvTangents is not remapped
// here; CreateTangents has to rebuild it to match the new vertices.
int cMeshLoaderCollada::WeldVertices(std::vector<cColladaGeometry>& avGeometries) {
  int lRemoved = 0;
  for (cColladaGeometry& geom : avGeometries) {
    const size_t lNum = geom.mvVertexVec.size();
    if (lNum == 0) continue;
    const auto Values = [&](size_t i) {
      const cColladaVertex& v = geom.mvVertexVec[i];
      return std::array<float, 9>{v.pos.x, v.pos.y, v.pos.z, v.norm.x, v.norm.y, v.norm.z, v.tex.x, v.tex.y, v.tex.z};
    };
    // Not-a-number sorts after every number, so the order stays strict; such vertices are never
    // equal to another and so are never merged.
    const auto Less = [&](size_t a, size_t b) {
      const std::array<float, 9> vA = Values(a), vB = Values(b);
      for (size_t c = 0; c < 9; ++c) {
        const bool bNanA = std::isnan(vA[c]), bNanB = std::isnan(vB[c]);
        if (bNanA || bNanB) {
          if (bNanA != bNanB) return bNanB;
          continue;
        }
        if (vA[c] != vB[c]) return vA[c] < vB[c];
      }
      return false;
    };
    const auto Equal = [&](size_t a, size_t b) { return Values(a) == Values(b); };
    std::vector<size_t> vOrder(lNum);
    std::iota(vOrder.begin(), vOrder.end(), size_t(0));
    // Stability keeps equal vertices in their old order, so the one kept from each run has the
    // lowest old index.
    std::stable_sort(vOrder.begin(), vOrder.end(), Less);
    std::vector<cColladaVertex> vKept;
    // The map is indexed by old vertex. A merged vertex holds the old index of the one kept for
    // it, and a kept vertex holds the complement of its new index, which is negative even for
    // index 0. For vertices A, B, A with A sorting first, the entries are -1, -2 and 0.
    geom.mvVertexMap.assign(lNum, 0);
    size_t lRunFirst = 0;
    for (size_t k = 0; k < lNum; ++k) {
      const size_t lOld = vOrder[k];
      if (k > 0 && Equal(lOld, vOrder[lRunFirst])) {
        geom.mvVertexMap[lOld] = static_cast<int>(vOrder[lRunFirst]);
        continue;
      }
      lRunFirst = k;
      geom.mvVertexMap[lOld] = ~static_cast<int>(vKept.size());
      // Kept vertices end up in sorted order, not in their old order, so any old vertex number has
      // to go through mvVertexMap to reach its new place.
      vKept.push_back(geom.mvVertexVec[lOld]);
    }
    // One extra step is enough, because a merged entry names the first of a run, which is itself
    // kept. In the A, B, A example, index 2 reads 0, then -1, and becomes 0. An index outside the
    // old list is left as it is.
    for (uint32_t& lIndex : geom.mvIndexVec) {
      if (lIndex >= lNum) continue;
      int lEntry = geom.mvVertexMap[lIndex];
      if (lEntry >= 0) lEntry = geom.mvVertexMap[static_cast<size_t>(lEntry)];
      lIndex = static_cast<uint32_t>(~lEntry);
    }
    lRemoved += static_cast<int>(lNum - vKept.size());
    // Replaced only now, since Values reads the old list during sorting and comparing.
    geom.mvVertexVec = std::move(vKept);
  }
  return lRemoved;
}

iVertexBuffer* cMeshLoaderCollada::CreateVertexBuffer(const cColladaGeometry& aGeom, int alUsage) {
  iLowLevelGraphics* pDevice = GetLowLevelGraphics();
  if (pDevice == nullptr) return nullptr;
  const int lVertices = static_cast<int>(aGeom.mvVertexVec.size());
  // Rounds down to whole triangles, so 7 indices count as 6.
  const int lIndices = static_cast<int>(aGeom.mvIndexVec.size() / 3 * 3);
  iVertexBuffer* pBuffer =
      pDevice->CreateVertexBuffer(eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri,
                                  static_cast<eVertexBufferUsage>(alUsage), true, lVertices, lIndices);
  if (pBuffer == nullptr) return nullptr;
  const struct {
    eVertexBufferElement mType;
    int mlNum;
  } vElements[] = {{eVertexBufferElement_Position, 4},
                   {eVertexBufferElement_Normal, 3},
                   {eVertexBufferElement_TexCoord0, 3},
                   {eVertexBufferElement_Color0, 4},
                   {eVertexBufferElement_Tangent, 4}};
  for (const auto& element : vElements) {
    pBuffer->CreateElementArray(element.mType, eVertexBufferElementFormat_Float, element.mlNum);
    // The tangent array is sized from mvTangents because the copy below writes that whole list;
    // the others follow the vertex count.
    pBuffer->ResizeArray(element.mType, element.mType == eVertexBufferElement_Tangent
                                            ? static_cast<int>(aGeom.mvTangents.size())
                                            : lVertices * element.mlNum);
  }
  float* pPos = pBuffer->GetFloatArray(eVertexBufferElement_Position);
  float* pNorm = pBuffer->GetFloatArray(eVertexBufferElement_Normal);
  float* pTex = pBuffer->GetFloatArray(eVertexBufferElement_TexCoord0);
  float* pCol = pBuffer->GetFloatArray(eVertexBufferElement_Color0);
  float* pTan = pBuffer->GetFloatArray(eVertexBufferElement_Tangent);
  // The pointer tests sit in the loop condition, so if one of the four arrays is missing none of
  // them is filled. Tangents are handled separately.
  for (int i = 0; pPos && pNorm && pTex && pCol && i < lVertices; ++i) {
    const cColladaVertex& v = aGeom.mvVertexVec[static_cast<size_t>(i)];
    const size_t l3 = static_cast<size_t>(i) * 3, l4 = static_cast<size_t>(i) * 4;
    for (int c = 0; c < 3; ++c) {
      pPos[l4 + c] = v.pos[c];
      pNorm[l3 + c] = v.norm[c];
      pTex[l3 + c] = v.tex[c];
    }
    pPos[l4 + 3] = 1;
    pCol[l4 + 0] = v.col.r;
    pCol[l4 + 1] = v.col.g;
    pCol[l4 + 2] = v.col.b;
    pCol[l4 + 3] = v.col.a;
  }
  if (pTan) std::copy(aGeom.mvTangents.begin(), aGeom.mvTangents.end(), pTan);
  // The engine winds its triangles the other way round.
  pBuffer->ResizeIndices(lIndices);
  // Swapping the first and last index turns (0, 1, 2) into (2, 1, 0). Only the buffer is reversed;
  // the record keeps the winding of its own index list.
  if (uint32_t* pIndices = pBuffer->GetIndices()) {
    for (int k = 0; k + 2 < lIndices; k += 3) {
      pIndices[k] = aGeom.mvIndexVec[static_cast<size_t>(k) + 2];
      pIndices[k + 1] = aGeom.mvIndexVec[static_cast<size_t>(k) + 1];
      pIndices[k + 2] = aGeom.mvIndexVec[static_cast<size_t>(k)];
    }
  }
  return pBuffer;
}

}  // namespace vyke
