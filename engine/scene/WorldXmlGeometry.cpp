/*
 * Builds undergrowth areas and decal meshes from map XML. An area takes its material from a file
 * list by index, is created on the terrain as a circle or polygon, and then gets the settings both
 * shapes share. A decal passes through stages that must keep their order: the declared counts are
 * checked, the arrays are read at exactly those counts, the indices are checked against the vertex
 * count, and then a vertex buffer is filled and handed to a new mesh. Failures return null, and
 * those found in the decal's data leave nothing allocated on the graphics side.
 */
#include "engine/scene/WorldXmlGeometry.h"

#include <memory>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/LowLevelGraphics.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/SubMesh.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/resources/MaterialManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Terrain.h"
#include "engine/scene/UndergrowthArea.h"
#include "engine/scene/UndergrowthMaterial.h"
#include "engine/system/LowLevelSystem.h"
#include "engine/system/String.h"
#include "engine/system/XmlElement.h"

namespace vyke {

namespace {

// The parsers take the separator by pointer, so it has to be an object with an address and not a
// bare literal.
const tString kArraySeparator = " ";

// The numbers of a child's "Array", padded with zeros to the count the decal needs.
tFloatVec ReadFloats(cXmlElement* apElement, const char* asChild, size_t alCount) {
  // The result has exactly alCount numbers, which lets the caller index it by vertex without
  // further checks. For 2 vertices with 4 floats each, alCount is 8: an array of 5 numbers gets
  // three zeros, one of 10 loses its last two, and a missing child gives eight zeros.
  tFloatVec vValues;
  vValues.reserve(alCount);
  if (cXmlElement* pChild = apElement->GetFirstElement(asChild))
    cString::GetFloatVec(pChild->GetAttributeString("Array", ""), vValues, &kArraySeparator);
  vValues.resize(alCount, 0.0f);
  return vValues;
}

}  // namespace

// The comparison ignores case, so "Sub" and "SUB" read as "sub". The error prints the word as the
// map spelled it, not the lowered copy.
int StringToUndergrowthBlendType(const tString& asType) {
  const tString sType = cString::ToLowerCase(asType);
  if (sType == "sub") return eUndergrowthBlendType_Sub;
  // Any other word still reads as add, as maps expect; the line only points at a likely typo.
  if (!sType.empty() && sType != "add")
    Error("Unknown undergrowth blend type '%s', using add\n", asType.c_str());
  return eUndergrowthBlendType_Add;
}

iUndergrowthArea* CreateUndergrowthAreaFromElement(cXmlElement* apElement, cTerrain* apTerrain, cResources* apResources,
                                                   const std::vector<tString>& avMaterialFiles) {
  if (apElement == nullptr || apTerrain == nullptr) return nullptr;
  // Any negative index is as missing as -1; it would otherwise index before the list.
  const int lFileIndex = apElement->GetAttributeInt("FileIndex", -1);
  // With three files, indices 0 to 2 pass and 3 takes the error path. The sign is tested before
  // the cast, so the unsigned comparison sees no negative value.
  if (lFileIndex < 0 || static_cast<size_t>(lFileIndex) >= avMaterialFiles.size()) {
    Error("FileIndex not found for UndergrowthArea with name %s and ID %d\n",
          apElement->GetAttributeString("Name", "").c_str(), apElement->GetAttributeInt("ID", 0));
    return nullptr;
  }
  cUndergrowthMaterial* pMaterial =
      CreateUndergrowthMaterialFromFile(avMaterialFiles[lFileIndex], apTerrain, apResources);
  // The material comes before the area because both creation calls on the terrain take it as their
  // argument.
  if (pMaterial == nullptr) return nullptr;

  iUndergrowthArea* pArea = nullptr;
  const tString& sType = apElement->GetValue();
  if (sType == "Circle") {
    cUndergrowthArea_Circle* pCircle = apTerrain->CreateUndergrowthAreaCircle(pMaterial);
    pCircle->SetCenter(apElement->GetAttributeVector2f("Center", cVector2f(0, 0)));
    pCircle->SetRadius(apElement->GetAttributeFloat("Radius", 0.5f));
    pArea = pCircle;
  } else if (sType == "Polygon") {
    std::vector<cVector2f> vPoints;
    // Each child that is an element counts as a point, whatever its tag; other nodes, such as
    // text, are skipped. A point without "Coords" lands at (0, 0).
    for (iXmlNode* pNode : apElement->GetChildren()) {
      cXmlElement* pPoint = pNode->ToElement();
      if (pPoint == nullptr) continue;
      // The test runs before the push, so exactly 4096 points are accepted without a message. The
      // next one logs a single error and ends the loop, and the area is still built from the
      // points read so far.
      if (static_cast<int>(vPoints.size()) == kMaxUndergrowthPolygonPoints) {
        Error("Undergrowth area %s has more than %d points; the rest are left out\n",
              apElement->GetAttributeString("Name", "").c_str(), kMaxUndergrowthPolygonPoints);
        break;
      }
      vPoints.push_back(pPoint->GetAttributeVector2f("Coords", cVector2f(0, 0)));
    }
    cUndergrowthArea_ConvexPoly* pPoly = apTerrain->CreateUndergrowthAreaConvexPoly(pMaterial);
    pPoly->SetPoints(vPoints);
    pArea = pPoly;
  } else {
    Error("Unknown undergrowth area type '%s'\n", sType.c_str());
    return nullptr;
  }
  // Both shapes meet here through the base pointer, so a setting common to all areas belongs below
  // this line and not in a branch.
  pArea->SetName(apElement->GetAttributeString("Name", ""));
  pArea->SetMaxInfluence(apElement->GetAttributeFloat("MaxInfluence", 1));
  pArea->SetFadeBorder(apElement->GetAttributeFloat("FadeBorder", 0));
  pArea->SetBlendType(
      static_cast<eUndergrowthBlendType>(StringToUndergrowthBlendType(apElement->GetAttributeString("BlendType", ""))));
  return pArea;
}

cMesh* CreateDecalMeshFromElement(cXmlElement* apElement, cGraphics* apGraphics, cResources* apResources,
                                  const tString& asName, const tString& asMaterialFile, const cColor& aColor) {
  if (apElement == nullptr) return nullptr;
  const int lVertexNum = apElement->GetAttributeInt("NumVerts", 0);
  const int lIndexNum = apElement->GetAttributeInt("NumInds", 0);
  // Both counts must be positive before they are cast to unsigned sizes; a count of -1 would
  // become a huge allocation.
  if (lVertexNum <= 0 || lIndexNum <= 0) {
    Warning("Decal %s is missing geometry, skipping!\n", asName.c_str());
    return nullptr;
  }
  // The caps bound the reservations below: at the limit of 1048576 vertices, the positions take
  // 4194304 floats.
  if (lVertexNum > kMaxDecalVertices || lIndexNum > kMaxDecalIndices) {
    Error("Decal %s has %d vertices and %d indices, more than the %d and %d a decal may have\n", asName.c_str(),
          lVertexNum, lIndexNum, kMaxDecalVertices, kMaxDecalIndices);
    return nullptr;
  }

  const size_t lVerts = static_cast<size_t>(lVertexNum);
  const tFloatVec vPositions = ReadFloats(apElement, "Positions", lVerts * 4);
  const tFloatVec vNormals = ReadFloats(apElement, "Normals", lVerts * 3);
  const tFloatVec vTexCoords = ReadFloats(apElement, "TexCoords", lVerts * 3);
  const tFloatVec vTangents = ReadFloats(apElement, "Tangents", lVerts * 4);
  tIntVec vIndices;
  vIndices.reserve(static_cast<size_t>(lIndexNum));
  if (cXmlElement* pChild = apElement->GetFirstElement("Indices"))
    cString::GetIntVec(pChild->GetAttributeString("Array", ""), vIndices, &kArraySeparator);
  // Indices are not padded as the floats are, since added zeros would draw triangles to vertex 0
  // that the map never described. Numbers beyond the declared count are ignored by the loops
  // below.
  if (vIndices.size() < static_cast<size_t>(lIndexNum)) {
    Error("Decal %s has %d of its %d indices\n", asName.c_str(), static_cast<int>(vIndices.size()), lIndexNum);
    return nullptr;
  }
  for (int i = 0; i < lIndexNum; ++i) {
    if (vIndices[i] < 0 || vIndices[i] >= lVertexNum) {
      Error("Decal %s has index %d outside its %d vertices\n", asName.c_str(), vIndices[i], lVertexNum);
      return nullptr;
    }
  }

  // Graphics is asked for after the data has been checked, so a broken decal is reported even when
  // no graphics is present.
  iLowLevelGraphics* pLowLevel = apGraphics ? apGraphics->GetLowLevel() : nullptr;
  if (pLowLevel == nullptr) return nullptr;
  // The smart pointer owns the buffer until the sub-mesh takes it, so leaving early frees it.
  std::unique_ptr<iVertexBuffer> pBuffer(pLowLevel->CreateVertexBuffer(
      eVertexBufferType_BufferObject, eVertexBufferDrawType_Tri, eVertexBufferUsage_Static, true, lVertexNum,
      lIndexNum));
  if (pBuffer == nullptr) {
    Error("Decal %s could not get a vertex buffer\n", asName.c_str());
    return nullptr;
  }
  // The component counts here must match the strides used in the loop: 4 for position and tangent,
  // whose fourth number is passed as w, and 3 for normal and texture coordinate.
  pBuffer->CreateElementArray(eVertexBufferElement_Position, eVertexBufferElementFormat_Float, 4);
  pBuffer->CreateElementArray(eVertexBufferElement_Normal, eVertexBufferElementFormat_Float, 3);
  pBuffer->CreateElementArray(eVertexBufferElement_TexCoord0, eVertexBufferElementFormat_Float, 3);
  pBuffer->CreateElementArray(eVertexBufferElement_Tangent, eVertexBufferElementFormat_Float, 4);
  pBuffer->CreateElementArray(eVertexBufferElement_Color0, eVertexBufferElementFormat_Float, 4);
  for (size_t i = 0; i < lVerts; ++i) {
    pBuffer->AddVertexVec3fWithW(eVertexBufferElement_Position, &vPositions[i * 4], vPositions[i * 4 + 3]);
    pBuffer->AddVertexVec3f(eVertexBufferElement_Normal, &vNormals[i * 3]);
    pBuffer->AddVertexVec3f(eVertexBufferElement_TexCoord0, &vTexCoords[i * 3]);
    pBuffer->AddVertexVec3fWithW(eVertexBufferElement_Tangent, &vTangents[i * 4], vTangents[i * 4 + 3]);
    // The decal has one colour, repeated on each vertex.
    pBuffer->AddVertexColor(eVertexBufferElement_Color0, aColor);
  }
  for (int i = 0; i < lIndexNum; ++i) pBuffer->AddIndex(static_cast<uint32_t>(vIndices[i]));
  // The bounds need all vertices in place, and the sub-mesh reads them further down.
  pBuffer->ComputeAABB();
  pBuffer->Compile(0);

  // Without resources the mesh is still built, with null managers and no material, but the
  // sub-mesh keeps the material's file name.
  cMaterialManager* pMaterials = apResources ? apResources->GetMaterialManager() : nullptr;
  auto* pMesh = new cMesh(asName, u"", pMaterials, apResources ? apResources->GetAnimationManager() : nullptr);
  pMesh->SetBuiltInCode(true);
  cSubMesh* pSubMesh = pMesh->CreateSubMesh("Main");
  if (pMaterials && !asMaterialFile.empty()) pSubMesh->SetMaterial(pMaterials->CreateMaterial(asMaterialFile));
  pSubMesh->SetBoundingBox(pBuffer->GetAABBMin(), pBuffer->GetAABBMax());
  pSubMesh->SetMaterialName(asMaterialFile);
  // This has to stay the last use of pBuffer: release empties the smart pointer, so reading the
  // bounds after it would dereference null.
  pSubMesh->SetVertexBuffer(pBuffer.release(), 0, lIndexNum);
  return pMesh;
}

}  // namespace vyke
